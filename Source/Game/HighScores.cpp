/*
 * Keeps the local score tables, shows them on the high-score screen, and fetches or submits global
 * scores through a TKvHiscores client. The nested panel forwards the screen's events to
 * cHighScores, which runs as a state machine on m_state: a click starts a server request, Poll
 * asks after it at each update, and the outcome leads to the next request, the table or a message.
 * m_state also decides whether counts and rows come from the local or the global table, so it is
 * set before they are read. m_category picks the local table and is selected before a game's score
 * is logged. The client lives from PanelBuild to PanelRelease.
 */
#include "Game/HighScores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "Engine/AppMode.h"
#include "Engine/Application.h"
#include "Engine/Log.h"
#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Globals/UserProgress.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Game/UserProfile.h"
#include "Gui/GuiLayout.h"
#include "Gui/TextModels.h"
#include "Platform/SettingsStore.h"
#include "Util/InternedName.h"
#include "kvhiscore/KvHiscores.h"

namespace
{
constexpr int kMessageBytes = 260;
constexpr int kNameBytes = 64;
constexpr int kDataBytes = 64;
constexpr int kLastCategory = kHighScoreCategoryCount - 1;
constexpr int kClassicCategories = 4;
const char* const kGameId = "zarun";
const char* const kBuiltInKey = "5IKPGnGiGro26hWnqlsulije7pJmLX6SrDaHdDgUfp8Cu5d1mC3g7Sf/";
const char* const kKeySetting = "HiscoreKey";

const sFloatRect kTable{50.0f, 300.0f, 700.0f, 255.0f};
const sColorARGB kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const sColorARGB kRed{1.0f, 1.0f, 0.0f, 0.0f};
constexpr int kCentred = TEXT_CENTER_X | TEXT_CENTER_Y;

const sColorARGB& ParchmentBrown()
{
    static const sColorARGB brown{1.0f, 0.2784f, 0.1059f, 0.0f};
    return brown;
}

// A button's position here is the index that GetButton and OnButtonClicked work with, so the order
// has to agree with the HS_BUTTON_ constants. The global and local buttons share one spot, and the
// views never show both.
const sButtonDesc kButtons[] = {
    STATE_BUTTON_DESC("button_sky_ok", 400, 550, 0, 42),
    STATE_BUTTON_DESC("button_clear", 650, 550, 0, 42),
    STATE_BUTTON_DESC("arrowleft", 225, 65, 0, 0),
    STATE_BUTTON_DESC("arrowright", 575, 65, 0, 0),
    STATE_BUTTON_DESC("arrowup", 750, 300, 28, 36),
    STATE_BUTTON_DESC("arrowdown", 750, 555, 28, -46),
    STATE_BUTTON_DESC("button_global", 600, 143, 0, 55),
    STATE_BUTTON_DESC("button_local", 600, 143, 0, 55),
    STATE_BUTTON_DESC("arrowleft", 225, 256, 0, 0),
    STATE_BUTTON_DESC("arrowright", 575, 256, 0, 0),
    STATE_BUTTON_DESC("button_sky_submit", 600, 185, 0, 0),
};

const sButtonPanelLayout kLayout = {"highscores_back", false, {}, static_cast<int>(std::size(kButtons)), kButtons,
                                    "highscores_title", false, {}, 400.0f, 38.5f};

struct sTextButton
{
    const char* frame;
    const char* name;
    const char* label;
};
// The names repeat those in kButtons; PanelBuild registers a labelled model under each before the
// panel itself is built.
const sTextButton kTextButtons[] = {
    {"sky_button_frame", "button_sky_ok", "OK"},
    {"button_frame", "button_clear", "Reset"},
    {"button_frame", "button_global", "View Global Scores"},
    {"button_frame", "button_local", "View Local Scores"},
    {"sky_button_frame", "button_sky_submit", "Submit"},
};

struct sClassicCategory
{
    const char* id;
    const char* label;
};
// In game type order from easy up, because LogGameScore finds the entry by subtracting
// GAME_TYPE_EASY from the game type: normal, 2, gives index 1.
const sClassicCategory kClassicCategoryTable[kClassicCategories] = {
    {"zarun_classic_easy", "Zarun Easy"},
    {"zarun_classic_normal", "Zarun Normal"},
    {"zarun_classic_hard", "Zarun Hard"},
    {"zarun_classic_insane", "Zarun Insane"},
};

// The players under whom an empty table's ten rows stand.
const char* const kPlaceholderNames[10] = {"Khufu",    "Hatshepsut", "Ramesses", "Nefertari", "Thutmose",
                                           "Akhenaten", "Tiye",      "Seti",     "Ahmose",    "Merneith"};
// Each seeded row is a normal game ended at level 10 with 12 glyphs, the first worth 10000 and each next
// 1000 fewer.
constexpr int kSeededLevel = 10;
constexpr int kSeededGlyphs = 12;

int SeededScore(int row)
{
    return 10000 - 1000 * row;
}

// The score file has no mark of its own for seeded rows, so they are known by all that the seeding writes:
// a placeholder name with that name's own score and the seeded game. A player of the same name never
// earned such a row.
bool IsSeededRow(const char* name, int score, const char* data)
{
    int gameType = 0;
    int level = 0;
    int glyphs = 0;
    unsigned time = 0;
    if (std::sscanf(data, "%d,%d,%d,%u", &gameType, &level, &glyphs, &time) != 4 || gameType != GAME_TYPE_NORMAL ||
        level != kSeededLevel || glyphs != kSeededGlyphs)
        return false;
    for (int row = 0; row < 10; ++row)
        if (std::strcmp(name, kPlaceholderNames[row]) == 0)
            return score == SeededScore(row);
    return false;
}

const char* const kInformationLines[] = {"Global high scores allow you to safely", "and securely compare your scores",
                                         "with people across the globe."};

// Cuts longer text to 63 characters and the terminator. The text goes in as an argument, not as
// the format, so a percent sign in it does no harm.
void CopyText(char (&out)[64], const std::string& text)
{
    std::snprintf(out, sizeof(out), "%s", text.c_str());
}

std::uint32_t SecondsSince1970()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

std::string ProgramVersion()
{
    std::string version = "0.0";
    try {
        Application::Instance()->GetProductVersion(version);
    } catch (const std::runtime_error&) {
        // no application in this process: the default version
    }
    return version;
}

void DrawRightAligned(IGraphicsFont* font, const char* text, float right, float y, const sColorARGB& colour)
{
    DrawFontText(font, text, right - GetTextWidth(font, text), y, colour, 0);
}

// An x position as a fraction of the table's width: 0.5 gives 50 + 700 * 0.5 = 400, the middle of
// the screen.
float Column(float fraction)
{
    return kTable.x + kTable.width * fraction;
}

// Gives month/day/year in local time. tm_mon counts from 0, hence the added 1, and tm_year counts
// from 1900, so the remainder by 100 leaves the last two digits: 109 prints as 09.
std::string FormatDate(std::uint32_t seconds)
{
    const std::time_t time = seconds;
    std::tm local{};
    localtime_r(&time, &local);
    char text[40];
    std::snprintf(text, sizeof(text), "%d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}
} // namespace

// A key in the current user's settings takes the place of the built-in one; an empty stored value
// counts as none.
std::string GetHiscoreKey()
{
    const auto stored = Platform::cSettingsStore::ForCurrentUser().Read(kSettingsKeyPath, kKeySetting);
    return stored && !stored->empty() ? *stored : kBuiltInKey;
}

std::string FormatScore(int score)
{
    // Widened before the sign is changed, because the lowest int has no positive counterpart in an
    // int.
    const std::string digits = std::to_string(score < 0 ? -static_cast<long long>(score) : score);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one with 6 left and one with 3 left, giving 1,234,567. The test on i keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return score < 0 ? "-" + text : text;
}

// --- cSubmitHighScoreDialog -----------------------------------------------------------------------------
namespace
{
constexpr std::size_t kMaxPlayerNameLength = 20;
} // namespace

cSubmitHighScoreDialog::cSubmitHighScoreDialog()
    : cOkDialog(MakeOkDialogDesc("Submit Your High Score", 3, "Submit", "Cancel", 50.0f))
{
    // The dialog listens to its own editor, which is how FilterChar gets to judge the typed
    // characters.
    m_editor.SetListener(this);
}

int cSubmitHighScoreDialog::Build()
{
    cOkDialog::Build();
    sTextEditorSettings settings;
    settings.x = 308;
    settings.y = 275;
    settings.width = 305;
    settings.height = 30;
    settings.fontName = InternName("Papyrus10");
    settings.flags = TEXT_EDITOR_CLICK_FOCUS | TEXT_EDITOR_TAB_FOCUS;
    settings.colors[TEXT_EDITOR_TEXT] = ParchmentBrown();
    settings.colors[TEXT_EDITOR_BACKGROUND] = {0.0f, 0.0f, 0.0f, 0.0f};
    settings.colors[TEXT_EDITOR_BORDER] = ParchmentBrown();
    settings.colors[TEXT_EDITOR_CARET] = {1.0f, 1.0f, 0.0f, 0.0f};
    m_editor.Setup(&settings);
    return 0;
}

// The editor is a GUI element of its own, so it has to be shown and focused separately. Its depth
// is taken anew from the dialog's at each showing, one step further, because the owner may have
// changed the dialog's depth in between.
void cSubmitHighScoreDialog::Show()
{
    cOkDialog::Show();
    m_editor.SetDepth(m_depth + 1.0f);
    ShowGuiElement(&m_editor);
    PushGuiElement(&m_editor, GUI_LIST_FOCUS);
}

// Undoes Show for the editor as well: its focus entry is taken off before the element is hidden,
// so the focus list does not keep an editor that is no longer on screen.
void cSubmitHighScoreDialog::Hide()
{
    cOkDialog::Hide();
    PopGuiElement(&m_editor, -1);
    HideGuiElement(&m_editor);
}

int cSubmitHighScoreDialog::Draw()
{
    cOkDialog::Draw();
    sFloatRect editor;
    m_editor.GetRect(&editor);
    DrawFontText(GetFrontEndFont("Papyrus20"), "Player:", 206.0f, editor.y + 4.0f, ParchmentBrown(), 0);
    return 0;
}

// The length is tested before the character goes in: at 19 characters one more is accepted, at 20
// each further one is refused.
bool cSubmitHighScoreDialog::FilterChar(cTextEditor*, char character)
{
    return character != '\0' && std::strchr("\"&<>\\", character) == nullptr &&
           std::strlen(m_editor.GetText()) < kMaxPlayerNameLength;
}

// --- the panel ------------------------------------------------------------------------------------------
cHighScores::cPanel::cPanel(cHighScores* owner) : cButtonPanel(&kLayout, owner), m_owner(owner)
{
}

int cHighScores::cPanel::Update(float dt)
{
    // Polled ahead of the base update, so a finished request has already changed the view when the
    // buttons are updated.
    m_owner->Poll();
    return cButtonPanel::Update(dt);
}

int cHighScores::cPanel::Draw()
{
    cButtonPanel::Draw();
    m_owner->Draw();
    return 0;
}

// Enter, Build and Release go to the owner, which in turn calls the cButtonPanel version by its
// qualified name. Without the qualification that call would come straight back here and never end.
void cHighScores::cPanel::Enter()
{
    m_owner->PanelEnter();
}

int cHighScores::cPanel::Build()
{
    return m_owner->PanelBuild();
}

int cHighScores::cPanel::Release()
{
    return m_owner->PanelRelease();
}

// --- cHighScores ----------------------------------------------------------------------------------------
cHighScores::cHighScores() : m_panel(this)
{
}

// Defined here, where TKvHiscores is a complete type, as the unique_ptr that owns the client needs
// in order to delete it.
cHighScores::~cHighScores() = default;

int cHighScores::PanelBuild()
{
    FillCategories();
    for (const sTextButton& button : kTextButtons)
        RegisterTextButtonModels(button.frame, button.label, button.name);
    m_panel.cButtonPanel::Build();
    m_highlightedRow = -1;
    m_submitDialog.SetListener(this);
    m_submitDialog.Build();
    // Until this line there is no client, and the score methods answer as for an empty table: a
    // count of 0, a best score of -1, and 1 from LogScore.
    m_client = std::make_unique<TKvHiscores>(kGameId, GetHiscoreKey().c_str(), ProgramVersion().c_str());
    m_client->SetProperty(TKvHiscores::PROPERTY_LANGUAGE, "en");
    // Whole rows only: a line height of 30 gives 255 / 30 = 8. The inner max guards against
    // dividing by zero, the outer one keeps at least one row when a line is taller than the table.
    m_rowsPerPage = std::max(1, static_cast<int>(kTable.height) / std::max(1, GetLineHeight(GetFrontEndFont("Papyrus20"))));
    return 0;
}

int cHighScores::PanelRelease()
{
    m_submitDialog.Release();
    m_client.reset();
    return m_panel.cButtonPanel::Release();
}

// The classic tables come first, then one table for each scenario slot from 1 up. Slot 0 is
// skipped, being the classic game, so slot 1 lands at index 4 - 1 + 1 = 4, right behind the four
// classic ones. Only the classic tables have a global counterpart, and only the scenario tables
// need a difficulty column, because they mix game types.
void cHighScores::FillCategories()
{
    for (int i = 0; i < kClassicCategories; ++i) {
        sHighScoreCategory& category = m_categories[i];
        CopyText(category.id, kClassicCategoryTable[i].id);
        CopyText(category.label, kClassicCategoryTable[i].label);
        category.available = category.global = true;
        category.difficultyColumn = false;
    }
    for (int slot = 1; slot < kProgressVariantSlots; ++slot) {
        sHighScoreCategory& category = m_categories[kClassicCategories - 1 + slot];
        const char* name = GetProgressVariantName(slot);
        std::string abstract;
        CopyText(category.id, std::string("zarun_") + (name ? name : ""));
        CopyText(category.label, GetVariantTitleOrName(name, &abstract));
        category.global = false;
        category.difficultyColumn = true;
    }
    RefreshScenarioCategories();
}

// Asking about easy is enough for scenarios opened by winning, since RecordGameResult opens the
// next scenario at every game type from easy up to the one won. Run again at each entry, as
// progress may have changed since the build. A slot without a name stays unavailable.
void cHighScores::RefreshScenarioCategories()
{
    const sUserProgress& progress = *GetUserProgress();
    for (int slot = 1; slot < kProgressVariantSlots; ++slot)
        m_categories[kClassicCategories - 1 + slot].available =
            GetProgressVariantName(slot) != nullptr && progress.IsVariantUnlocked(slot, GAME_TYPE_EASY);
}

void cHighScores::PanelEnter()
{
    // The base comes first, because SetButtonShown ignores every call until the panel's background
    // is shown.
    m_panel.cButtonPanel::Enter();
    RefreshScenarioCategories();
    m_submitDialog.SetDepth(1000.0f);
    SetButtonShown(HS_BUTTON_NEXT, true);
    SetButtonShown(HS_BUTTON_PREVIOUS, true);
    if (m_client)
        m_client->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, GetCurrentUserName());
    // Selecting may continue a global view left open at the last visit; the call after it brings
    // the screen back to the local table. A row highlighted by LogScore survives both unless the
    // table had to be seeded, so the player sees the new score in red.
    SelectCategory(m_category);
    ShowLocalView();
}

void cHighScores::SetButtonShown(int index, bool shown)
{
    // Scores logged while another screen is current leave its GUI alone; entering applies the view.
    if (!m_panel.IsBuilt() || !IsGuiElementShown(m_panel.GetBackgroundElement()))
        return;
    cButton* button = m_panel.GetButton(index);
    if (shown)
        ShowGuiElement(button);
    else
        HideGuiElement(button);
}

bool cHighScores::IsButtonShown(int index)
{
    return m_panel.IsBuilt() && IsGuiElementShown(m_panel.GetButton(index));
}

// --- scores ---------------------------------------------------------------------------------------------
int cHighScores::GetScoreCount()
{
    // Only HS_LOCAL reads the local table; every other state reads the global one. Code that
    // changes the view therefore sets m_state before it asks for counts or scroll limits.
    return m_client ? m_client->GetScoreCount(m_state == HS_LOCAL) : 0;
}

sHighScoreEntry cHighScores::GetScore(int index)
{
    sHighScoreEntry entry{};
    char data[kDataBytes] = {};
    bool anonymous = false;
    // A failed read returns a fresh zeroed entry instead of whatever the call may have filled in
    // so far.
    if (m_client == nullptr ||
        !m_client->GetScore(m_state == HS_LOCAL, index, &entry.rank, entry.name, kNameBytes, &anonymous, &entry.score,
                            data, kDataBytes))
        return sHighScoreEntry{};
    entry.named = !anonymous;
    // Fields that the data string lacks keep the zeros they started with.
    std::sscanf(data, "%d,%d,%d,%u", &entry.gameType, &entry.level, &entry.glyphs, &entry.time);
    return entry;
}

// Gives -1 when there is no client, no eligible score, or only a seeded row. The last case matters
// for a user who shares a placeholder's name: without the check that row would count as the user's
// own and could be submitted.
int cHighScores::GetBestScore()
{
    int score = 0;
    int rank = 0;
    char data[kMessageBytes] = {};
    if (m_client && m_client->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, &rank, data, kMessageBytes) &&
        !IsSeededRow(GetCurrentUserName(), score, data))
        return score;
    return -1;
}

bool cHighScores::HasBestScore()
{
    return GetBestScore() != -1;
}

// Logs into the table selected last and returns 1 if nothing was logged, which includes any score
// below 1. The client's player name stays set to the given name, so a caller logging for somebody
// else has to restore it, as SeedEmptyTable does.
int cHighScores::LogScore(const char* name, int gameType, int level, int score, int glyphs, std::uint32_t time)
{
    if (score < 1 || m_client == nullptr)
        return 1;
    m_client->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, name);
    LOG_INFO_F("Logging %s - %d\n", name, score);
    char data[kDataBytes];
    std::snprintf(data, sizeof(data), "%d,%d,%d,%u", gameType, level, glyphs, time);
    LOG_INFO_F("Logging %s\n", data);
    m_client->LogScore(score, data);
    m_highlightedRow = -1;
    const int count = m_client->GetScoreCount(true);
    for (int i = 0; i < count; ++i) {
        char rowName[kNameBytes] = {};
        char rowData[kDataBytes] = {};
        int rowScore = 0;
        // The new row is found by comparing score, name and data, where the time inside the data
        // tells apart two equal results from different moments. If several rows match, the last is
        // highlighted; if the score did not make the table, the highlight stays at -1.
        if (m_client->GetScore(true, i, nullptr, rowName, kNameBytes, nullptr, &rowScore, rowData, kDataBytes) &&
            rowScore == score && std::strcmp(rowName, name) == 0 && std::strcmp(rowData, data) == 0)
            m_highlightedRow = i;
    }
    return 0;
}

int cHighScores::LogGameScore(const sLevelScoreRecord& record)
{
    if (record.score <= 0)
        return 1;
    auto* game = dynamic_cast<IMutableZarunGame*>(GetGame());
    // The table has to be selected before logging, since LogScore writes to the current one.
    // Scenario 3 goes to index 3 + 4 - 1 = 6; a classic game on hard, game type 3, goes to index
    // 2.
    const int scenario = FindProgressVariantIndex(game ? game->GetGameVariantName() : nullptr);
    if (scenario > 0)
        SelectCategory(scenario + kClassicCategories - 1);
    else if (record.gameType >= GAME_TYPE_EASY && record.gameType <= GAME_TYPE_INSANE)
        SelectCategory(record.gameType - GAME_TYPE_EASY);
    return LogScore(GetCurrentUserName(), record.gameType, record.level, record.score, record.glyphs,
                    SecondsSince1970());
}

int cHighScores::ResetLocalScores()
{
    if (m_client == nullptr)
        return 1;
    m_client->ClearScores();
    SeedEmptyTable();
    UpdateScrollArrows();
    return 0;
}

// Needs a client. Each LogScore call changes the client's player name and may highlight a row, so
// both are put right at the end; otherwise the best score would be looked up for the last
// placeholder instead of the current user.
void cHighScores::SeedEmptyTable()
{
    const std::uint32_t now = SecondsSince1970();
    for (int i = 0; i < 10; ++i)
        LogScore(kPlaceholderNames[i], GAME_TYPE_NORMAL, kSeededLevel, SeededScore(i), kSeededGlyphs, now);
    m_highlightedRow = -1;
    m_client->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, GetCurrentUserName());
}

// --- categories and views -------------------------------------------------------------------------------
void cHighScores::SelectCategory(int index)
{
    m_category = index;
    const sHighScoreCategory& category = m_categories[index];
    if (m_client == nullptr)
        return;
    m_client->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, category.id);
    LOG_INFO_F("High Scores Table: %s\n", category.id);
    if (m_client->GetScoreCount(true) == 0)
        SeedEmptyTable();
    // Someone looking at global scores stays with them when the new table has a global
    // counterpart; the same global category is requested again, or 0 if none was chosen. In all
    // other cases the local view opens.
    if (category.global && m_state != HS_LOCAL && m_state != HS_MESSAGE)
        RequestGlobalScores(std::max(m_globalCategory, 0));
    else
        ShowLocalView();
}

// This and NextLocalCategory expect the available tables to lie together from index 0. With 0 to 5
// available, next from 5 finds 6 closed and wraps to 0, and previous from 0 searches out 5.
int cHighScores::PreviousLocalCategory() const
{
    if (m_category > 0)
        return m_category - 1;
    int last = 0;
    for (int i = 0; i < kHighScoreCategoryCount; ++i) {
        if (m_categories[i].available)
            last = i;
    }
    return last;
}

int cHighScores::NextLocalCategory() const
{
    // The bound is tested first, so the element after the last one is never read.
    return m_category < kLastCategory && m_categories[m_category + 1].available ? m_category + 1 : 0;
}

void cHighScores::UpdateScrollArrows()
{
    const bool scrolls = GetScoreCount() > m_rowsPerPage;
    SetButtonShown(HS_BUTTON_SCROLL_UP, scrolls);
    SetButtonShown(HS_BUTTON_SCROLL_DOWN, scrolls);
}

void cHighScores::Scroll(int rows)
{
    // The last offset still fills the page: 10 rows at 8 to a page can scroll from 0 to 2, and a
    // table shorter than a page stays at 0.
    const int last = std::max(0, GetScoreCount() - m_rowsPerPage);
    m_scrollOffset = std::clamp(m_scrollOffset + rows, 0, last);
}

void cHighScores::ShowLocalView()
{
    // Set before everything else, because the score counts used below depend on it.
    m_state = HS_LOCAL;
    m_globalCategory = -1;
    SetButtonShown(HS_BUTTON_PREVIOUS_GLOBAL, false);
    SetButtonShown(HS_BUTTON_NEXT_GLOBAL, false);
    m_scrollOffset = 0;
    UpdateScrollArrows();
    // Leaves two rows visible above the highlighted one, as far as the end of the table allows:
    // row 7 of 10 at 8 to a page asks for 5 and gets 2. Row 0 needs nothing, being visible at
    // offset 0.
    if (m_highlightedRow > 0)
        m_scrollOffset = std::clamp(m_highlightedRow - 2, 0, std::max(0, GetScoreCount() - m_rowsPerPage));
    const bool global = m_categories[m_category].global;
    // Where a global table exists, a user with a score of their own is offered the submit button,
    // and anyone else the button that opens the global view.
    const bool best = global && HasBestScore();
    SetButtonShown(HS_BUTTON_SUBMIT, best);
    SetButtonShown(HS_BUTTON_GLOBAL, global && !best);
    SetButtonShown(HS_BUTTON_LOCAL, false);
    if (m_panel.IsBuilt())
        m_panel.SetButtonEnabled(HS_BUTTON_RESET, true);
}

// Starts a chain that Poll carries on: once the category list has arrived it requests the scores
// of category 0, and once those have arrived it shows the table. Needs a client. Reset is disabled
// meanwhile, as it acts on the local scores.
void cHighScores::ShowGlobalView()
{
    m_client->RequestCategoryInformation();
    m_state = HS_REQUESTING_CATEGORIES;
    SetButtonShown(HS_BUTTON_SUBMIT, false);
    SetButtonShown(HS_BUTTON_GLOBAL, false);
    SetButtonShown(HS_BUTTON_LOCAL, true);
    m_panel.SetButtonEnabled(HS_BUTTON_RESET, false);
}

void cHighScores::RequestGlobalScores(int category)
{
    SetButtonShown(HS_BUTTON_PREVIOUS_GLOBAL, true);
    SetButtonShown(HS_BUTTON_NEXT_GLOBAL, true);
    SetButtonShown(HS_BUTTON_SUBMIT, false);
    SetButtonShown(HS_BUTTON_GLOBAL, false);
    m_panel.SetButtonEnabled(HS_BUTTON_RESET, false);
    m_globalCategory = category;
    m_client->RequestScores(category);
    m_state = HS_REQUESTING_SCORES;
}

// The text is copied, so a caller's local buffer will do. The message stands in place of the table
// until something else changes m_state.
void cHighScores::ShowMessage(const char* text)
{
    m_message = text;
    m_state = HS_MESSAGE;
    if (!HasBestScore())
        SetButtonShown(HS_BUTTON_SUBMIT, false);
    SetButtonShown(HS_BUTTON_SCROLL_UP, false);
    SetButtonShown(HS_BUTTON_SCROLL_DOWN, false);
}

void cHighScores::Poll()
{
    // Relies on the three waiting states being neighbours in the enum, from HS_SUBMITTING to
    // HS_REQUESTING_SCORES. In any other state no request is awaited and the client is not asked.
    if (m_client == nullptr || m_state < HS_SUBMITTING || m_state > HS_REQUESTING_SCORES)
        return;
    char message[kMessageBytes] = {};
    bool gotScore = false;
    const TKvHiscores::EStatus status = m_client->GetServerRequestStatus(message, kMessageBytes, &gotScore);
    if (status == TKvHiscores::STATUS_FAILED) {
        ShowMessage(message);
        return;
    }
    if (status != TKvHiscores::STATUS_DONE)
        return;  // polled again next frame
    switch (m_state) {
    case HS_SUBMITTING:
        // A finished submission is not yet an accepted one: gotScore tells whether to go on to the
        // global scores or to explain that the score did not qualify.
        if (gotScore)
            ShowGlobalView();
        else
            ShowMessage("Your high score does not qualify for a global high score.");
        break;
    case HS_REQUESTING_CATEGORIES: RequestGlobalScores(0); break;
    default:
        m_state = HS_GLOBAL;
        UpdateScrollArrows();
        break;
    }
}

// --- input ----------------------------------------------------------------------------------------------
int cHighScores::OnButtonClicked(IButtonPanel*, int index)
{
    // Scrolling keeps the red row, any other click drops it. This happens ahead of the switch,
    // because ShowLocalView would otherwise scroll to the old row, perhaps in a different table.
    if (index != HS_BUTTON_SCROLL_UP && index != HS_BUTTON_SCROLL_DOWN)
        m_highlightedRow = -1;
    const int categories = m_client ? m_client->GetCategoryCount() : 0;
    switch (index) {
    case HS_BUTTON_OK: RequestAppModeTransition(MODE_TRANSITION_POP_TO, GetAppMode(MODE_MAIN_MENU)); break;
    case HS_BUTTON_RESET: ResetLocalScores(); break;
    case HS_BUTTON_PREVIOUS: SelectCategory(PreviousLocalCategory()); break;
    case HS_BUTTON_NEXT: SelectCategory(NextLocalCategory()); break;
    case HS_BUTTON_SCROLL_UP: Scroll(-1); break;
    case HS_BUTTON_SCROLL_DOWN: Scroll(1); break;
    case HS_BUTTON_GLOBAL: ShowGlobalView(); break;
    case HS_BUTTON_LOCAL: ShowLocalView(); break;
    case HS_BUTTON_PREVIOUS_GLOBAL:
        // Both directions wrap: with 3 categories, previous from 0 gives 2 and next from 2 gives
        // 0. With no categories known, the max turns -1 into 0.
        RequestGlobalScores(m_globalCategory > 0 ? m_globalCategory - 1 : std::max(0, categories - 1));
        break;
    case HS_BUTTON_NEXT_GLOBAL: RequestGlobalScores(m_globalCategory + 1 < categories ? m_globalCategory + 1 : 0); break;
    case HS_BUTTON_SUBMIT: OpenSubmitDialog(); break;
    default: break;
    }
    return 0;
}

void cHighScores::OpenSubmitDialog()
{
    m_submitDialog.GetEditor()->SetText(GetCurrentUserName());
    ShowOkDialog(&m_submitDialog);
}

void cHighScores::OnDialogClosed(cOkDialog* dialog, int button)
{
    // Button 0 is Submit; any other way of closing leaves the screen as it was.
    if (dialog != &m_submitDialog || button != 0 || m_client == nullptr)
        return;
    const char* player = m_submitDialog.GetPlayerName();
    if (player[0] == '\0')
        ShowMessage("You must specify a player name.");
    else if (m_client->SubmitScore(player, nullptr, false))
        m_state = HS_SUBMITTING;
    else
        ShowMessage("Unable to submit high score.");
}

// --- drawing --------------------------------------------------------------------------------------------
void cHighScores::Draw()
{
    DrawCategoryNames();
    DrawInformation();
    IGraphicsFont* font = GetFrontEndFont("Papyrus20");
    switch (m_state) {
    case HS_SUBMITTING: DrawFontText(font, "Submitting score...", 400.0f, 440.0f, kWhite, kCentred); break;
    case HS_REQUESTING_CATEGORIES: DrawFontText(font, "Requesting categories...", 400.0f, 440.0f, kWhite, kCentred); break;
    case HS_REQUESTING_SCORES: DrawFontText(font, "Requesting scores...", 400.0f, 440.0f, kWhite, kCentred); break;
    case HS_MESSAGE: DrawFontText(font, m_message.c_str(), 400.0f, 440.0f, kWhite, kCentred); break;
    default: DrawTable(); break;
    }
}

void cHighScores::DrawCategoryNames()
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus20");
    DrawFontText(font, m_categories[m_category].label, 400.0f, 95.0f, kWhite, kCentred);
    if (m_globalCategory >= 0) {
        char name[kMessageBytes] = "Unknown Category";
        // The fallback is written again after a failed call, so the text drawn does not depend on
        // what that call left in the buffer.
        if (m_client == nullptr || !m_client->GetCategoryName(m_globalCategory, name, kMessageBytes))
            std::snprintf(name, sizeof(name), "Unknown Category");
        DrawFontText(font, name, 400.0f, 256.0f, kWhite, kCentred);
    } else if (m_state == HS_LOCAL) {
        DrawFontText(font, "Local High Scores", 400.0f, 256.0f, kWhite, kCentred);
    }
}

void cHighScores::DrawInformation()
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus12");
    const float h = static_cast<float>(GetLineHeight(font));
    // The text belongs to the offer of global scores, so it follows the two buttons that make it
    // and disappears with them.
    if (IsButtonShown(HS_BUTTON_GLOBAL) || IsButtonShown(HS_BUTTON_SUBMIT)) {
        float y = 155.0f;
        for (const char* line : kInformationLines) {
            DrawFontText(font, line, 200.0f, y, kWhite, TEXT_CENTER_X);
            y += h;
        }
    }
    if (m_state != HS_LOCAL && m_state != HS_MESSAGE)
        return;
    if (const int best = GetBestScore(); best != -1) {
        char text[64];
        std::snprintf(text, sizeof(text), "Your Best Score: %d", best);
        DrawFontText(font, text, 600.0f, 155.0f, kWhite, TEXT_CENTER_X);
    }
}

void cHighScores::DrawTable()
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus20");
    const float h = static_cast<float>(GetLineHeight(font));
    const bool difficulty = m_categories[m_category].difficultyColumn;
    // The difficulty column takes the date's usual place at 0.575, and the date moves left to
    // 0.425 to make room.
    const float dateColumn = Column(difficulty ? 0.425f : 0.575f);
    float y = kTable.y - h;
    DrawFontText(font, "Name", kTable.x, y, kWhite, 0);
    DrawFontText(font, "Date", dateColumn, y, kWhite, TEXT_CENTER_X);
    if (difficulty)
        DrawFontText(font, "Difficulty", Column(0.575f), y, kWhite, TEXT_CENTER_X);
    DrawRightAligned(font, "Level", Column(0.725f), y, kWhite);
    DrawFontText(font, "Glyphs", Column(0.825f) - 10.0f, y, kWhite, TEXT_CENTER_X);
    DrawRightAligned(font, "Score", Column(0.975f), y, kWhite);

    const int count = GetScoreCount();
    y = kTable.y;
    // Stops at the end of the table or of the page, whichever comes first; a short table leaves
    // the rest of the page empty.
    for (int row = m_scrollOffset; row < count && row < m_scrollOffset + m_rowsPerPage; ++row, y += h) {
        const sHighScoreEntry entry = GetScore(row);
        const sColorARGB& colour = row == m_highlightedRow ? kRed : kWhite;
        // The rank ends at x = 30 and the dot starts there, so the dots line up under each other
        // for ranks 9 and 10 alike.
        DrawRightAligned(font, std::to_string(entry.rank).c_str(), 30.0f, y, colour);
        DrawFontText(font, ".", 30.0f, y, colour, 0);
        DrawFontText(font, entry.name, kTable.x, y, colour, 0);
        DrawFontText(font, FormatDate(entry.time).c_str(), dateColumn, y, colour, TEXT_CENTER_X);
        if (difficulty)
            DrawFontText(font, GetGameTypeName(entry.gameType), Column(0.575f), y, colour, TEXT_CENTER_X);
        DrawRightAligned(font, std::to_string(entry.level).c_str(), Column(0.725f), y, colour);
        DrawRightAligned(font, std::to_string(entry.glyphs).c_str(), Column(0.825f), y, colour);
        DrawRightAligned(font, FormatScore(entry.score).c_str(), Column(0.975f), y, colour);
    }
}

IHighScores* CreateHighScores()
{
    return new cHighScores;
}
