/*
 * Shows pages of text over a button panel, with the texts and positions held in static tables. The
 * screen is its own listener: a click reaches OnButtonClicked, which goes back to the previous
 * mode for button 0 and otherwise stores the button's index as the page. Draw lets the panel paint
 * its pictures and then writes the page that m_page names. The order of the button table and the
 * page numbers are therefore tied together.
 */
#include "Game/Credits.h"

#include <cmath>

#include "Game/FrontEnd.h"
#include "Gui/TextModels.h"

namespace
{
// The order matters: entry 0 is OK, and entries 1 to 3 have the eCreditsPage values as their
// indices.
const sButtonDesc kCreditsButtons[] = {
    STATE_BUTTON_DESC("button_sky_ok", 400, 550, 0, 42),
    STATE_BUTTON_DESC("button_vx", 200, 75, 0, 42),
    STATE_BUTTON_DESC("button_kv", 400, 75, 0, 42),
    STATE_BUTTON_DESC("button_legal", 600, 75, 0, 42),
};

const sButtonPanelLayout kCreditsLayout = {
    "credits_back", true, {1.0f, 1.0f, 1.0f, 1.0f}, 4, kCreditsButtons,
    "credits_title", true, {1.0f, 1.0f, 1.0f, 1.0f}, 400.0f, 38.5f};

struct sTextButton
{
    const char* name;
    const char* label;
};
// The names must match the stems used in kCreditsButtons, since the models registered under them
// are what the buttons ask for.
const sTextButton kTextButtons[] = {
    {"button_sky_ok", "OK"}, {"button_vx", "Vorbelandix"}, {"button_kv", "Kelvarin"}, {"button_legal", "Legal Notices"}};

// --- the texts ------------------------------------------------------------------------------------------
struct sCreditRow
{
    const char* role;
    const char* name;
};

// The array is taken by reference, so its length is known at compile time; a plain pointer does
// not compile.
template <class T, std::size_t N>
constexpr int Count(const T (&)[N])
{
    return static_cast<int>(N);
}

const sCreditRow kMakerRows[] = {
    {"Design", "Ilsa Marendt"},
    {"Programming", "Tomas Kehler"},
    {"Additional Programming", "Ruvan Ostrey"},
    {"Art Direction", "Neela Saradin"},
    {"Illustration", "Pell Varga"},
    {"Interface Art", "Orin Blaskett"},
    {"Music", "Dara Feln"},
    {"Sound Effects", "Juno Akerby"},
    {"Level Design", "Maren Tollich"},
    {"Writing", "Caius Wendorp"},
    {"Quality Assurance", "Tess Arnhold"},
    {"Production", "Evan Moraze"},
    {"Vorbelandix Software", "www.vorbelandix.example"},
};
const char* const kMakerAcknowledgements[] = {
    "Built with our own 2D engine.",
    "Thanks to every player who tested the desert before it was finished.",
};
const char* const kMakerThanks[] = {"Alia Dunmore", "Brannoc Hale", "Cela Imbry", "Doran Fisk", "Eira Lomax"};

const sCreditRow kPublisherRows[] = {
    {"Producer", "Hana Relgate"},
    {"Associate Producer", "Milo Strand"},
    {"Marketing", "Sefa Orlin"},
    {"Web Development", "Yuri Castell"},
    {"Kelvarin", "www.kelvarin.example"},
};
const char* const kPublisherThanks[] = {"The Kelvarin test team", "Our families", "Everyone who plays"};

struct sCreditPageText
{
    const sCreditRow* rows;
    int rowCount;
    float top;
    const char* const* acknowledgements;
    int acknowledgementCount;
    const char* const* thanks;
    int thanksCount;
};
const sCreditPageText kMakerPage = {kMakerRows, Count(kMakerRows), 125.0f, kMakerAcknowledgements,
                                    Count(kMakerAcknowledgements), kMakerThanks, Count(kMakerThanks)};
const sCreditPageText kPublisherPage = {kPublisherRows, Count(kPublisherRows), 210.0f, nullptr, 0,
                                        kPublisherThanks, Count(kPublisherThanks)};

// Statements of the legal page, each a few lines.
const char* const kOwnershipNotice[] = {"Zarun (c) Vorbelandix Software. All rights reserved.",
                                        "Published by Kelvarin."};
const char* const kTrademarkNotice[] = {"Zarun, Vorbelandix and Kelvarin are trademarks of their owners.",
                                        "All other trademarks belong to their respective holders."};
const char* const kLicenceNotice[] = {"This program is licensed, not sold. You may not copy,",
                                      "distribute or change it except as its licence allows."};
const char* const kSoundNotice[] = {"Sound output through SDL2 (zlib licence);",
                                    "MP3 decoding by libmpg123 (LGPL 2.1)."};
struct sStatement
{
    const char* const* lines;
    int lineCount;
};
const sStatement kLegalStatements[] = {{kOwnershipNotice, Count(kOwnershipNotice)},
                                       {kTrademarkNotice, Count(kTrademarkNotice)},
                                       {kLicenceNotice, Count(kLicenceNotice)},
                                       {kSoundNotice, Count(kSoundNotice)}};

const sColorARGB kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kCentred = TEXT_CENTER_X | TEXT_CENTER_Y;

void DrawCreditPage(const sCreditPageText& page)
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus12");
    const float h = static_cast<float>(GetLineHeight(font));
    float y = page.top;
    for (int i = 0; i < page.rowCount; ++i, y += h) {
        // The role ends at x 390 and the name starts at 410: a role 100 pixels wide starts at 290.
        DrawFontText(font, page.rows[i].role, 390.0f - GetTextWidth(font, page.rows[i].role), y, kWhite, 0);
        DrawFontText(font, page.rows[i].name, 410.0f, y, kWhite, 0);
    }
    y += h;
    float headingY = y;
    for (int i = 0; i < page.acknowledgementCount; ++i, y += h) {
        DrawFontText(font, page.acknowledgements[i], 400.0f, y, kWhite, kCentred);
        headingY = std::floor(y + 1.8f * h);
    }
    DrawFontText(font, "Special Thanks", 400.0f, headingY, kWhite, kCentred);
    y = headingY + h;
    // Names go in pairs at x 300 and 500; an odd last one is centred at 400. Five names make two
    // pairs and one single line.
    for (int i = 0; i < page.thanksCount; i += 2, y += h) {
        if (i + 1 == page.thanksCount) {
            DrawFontText(font, page.thanks[i], 400.0f, y, kWhite, kCentred);
        } else {
            DrawFontText(font, page.thanks[i], 300.0f, y, kWhite, kCentred);
            DrawFontText(font, page.thanks[i + 1], 500.0f, y, kWhite, kCentred);
        }
    }
}

void DrawLegalPage()
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus20");
    const float h = static_cast<float>(GetLineHeight(font));
    float y = 125.0f + h;
    for (const sStatement& statement : kLegalStatements) {
        for (int i = 0; i < statement.lineCount; ++i) {
            DrawFontText(font, statement.lines[i], 400.0f, y, kWhite, kCentred);
            // Lines of a statement are one line height apart and the next statement follows after
            // one and a half: with h 20, the first two-line statement stands at 145 and 165 and
            // the second starts at 195.
            y += i + 1 < statement.lineCount ? h : 1.5f * h;
        }
    }
}
} // namespace

// The base constructor stores the listener pointer and does not call it; the listener part of this
// object is constructed after it.
cZarunCredits::cZarunCredits() : cButtonPanel(&kCreditsLayout, this)
{
}

int cZarunCredits::Build()
{
    // The models are registered first because the base Build hands their names to the buttons.
    for (const sTextButton& button : kTextButtons)
        RegisterTextButtonModels("sky_button_frame", button.label, button.name);
    cButtonPanel::Build();
    // Build makes new buttons, while m_page outlives Release, so the latch is set again for the
    // page last shown.
    GetButton(m_page)->SetMode(BUTTON_LATCHED);
    return 0;
}

int cZarunCredits::OnButtonClicked(IButtonPanel*, int index)
{
    if (index == 0)
        RequestPreviousAppMode();
    else
        SetPage(index);
    return 0;
}

void cZarunCredits::SetPage(int page)
{
    m_page = page;
    // The buttons must exist by now, so Build comes before the first SetPage.
    GetButton(1)->SetMode(page == CREDITS_MAKER ? BUTTON_LATCHED : BUTTON_ENABLED);
    GetButton(2)->SetMode(page == CREDITS_PUBLISHER ? BUTTON_LATCHED : BUTTON_ENABLED);
}

int cZarunCredits::Draw()
{
    // The pictures come first; the text would otherwise be covered.
    cButtonPanel::Draw();
    if (m_page == CREDITS_LEGAL)
        DrawLegalPage();
    else
        DrawCreditPage(m_page == CREDITS_MAKER ? kMakerPage : kPublisherPage);
    return 0;
}

IButtonPanel* CreateZarunCredits()
{
    return new cZarunCredits;
}
