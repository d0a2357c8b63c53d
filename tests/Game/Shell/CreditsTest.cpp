/*
 * Checks the credits screen: its page buttons, its place on the stack of application modes and the
 * position of the text on its three pages. The fixture adds fonts with characters 10 pixels wide
 * before building the screen, so text widths can be counted from the letters. Layout tests draw
 * once into a recording canvas and look up the text calls by content. Mode tests make requests and
 * then run UpdateAppModes, which is when a change takes effect.
 */
#include <cmath>

#include "Engine/AppMode.h"
#include "Game/Credits.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"

namespace
{
// Plays the mode beneath the credits. Counting the entries shows that it is entered afresh when
// the credits are closed.
class cCountingMode : public IAppMode
{
public:
    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    void Enter() override { ++entered; }
    void Leave() override { ++left; }
    int entered = 0;
    int left = 0;
};

class CreditsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        AddFont("Papyrus12", 10, 14);
        AddFont("Papyrus20", 10, 20);
        credits.Build();
    }
    void TearDown() override
    {
        // The mode stack may still hold the credits, so it is emptied before they are released.
        ExitAllAppModes();
        credits.Release();
        ShellFixture::TearDown();
    }
    std::vector<int> Modes()
    {
        std::vector<int> modes;
        for (int i = 0; i < 4; ++i)
            modes.push_back(credits.GetButton(i)->GetMode());
        return modes;
    }
    // The recorded text calls of one draw.
    std::vector<cRecordingCanvas::sCall> DrawnTexts()
    {
        // Never passed to Draw: from its construction on, the canvas receives what is drawn.
        cRecordingCanvas canvas;
        credits.Draw();
        // Copied out because the canvas and its calls end with this function.
        std::vector<cRecordingCanvas::sCall> texts;
        for (const auto& call : canvas.calls)
            if (call.op == "text")
                texts.push_back(call);
        return texts;
    }
    // Gives the first call with exactly this text, or null. The pointer leads into the given
    // vector, so the caller must keep that vector alive while using it.
    const cRecordingCanvas::sCall* Find(const std::vector<cRecordingCanvas::sCall>& calls, const char* text)
    {
        for (const auto& call : calls)
            if (call.text == text)
                return &call;
        return nullptr;
    }

    cZarunCredits credits;
    cCountingMode menu;
};

TEST_F(CreditsTest, BuildMakesTheButtonPicturesAndLatchesTheFirstPage)
{
    // Four buttons, each with a different state suffix, stand as samples for the whole set of
    // pictures.
    for (const char* name : {"button_sky_ok_up", "button_vx_over", "button_kv_down", "button_legal_disabled"}) {
        cRefPtr<IGraphicsModel> model(GetGraphicsModel(InternName(name)));
        EXPECT_TRUE(model) << name;
    }
    EXPECT_EQ(credits.GetPage(), CREDITS_MAKER);
    // Button 0 is OK and chooses no page, so it stays enabled; the latch sits on button 1, the
    // page shown at first.
    EXPECT_EQ(Modes(), (std::vector<int>{BUTTON_ENABLED, BUTTON_LATCHED, BUTTON_ENABLED, BUTTON_ENABLED}));
}

TEST_F(CreditsTest, ThePageButtonsChooseThePageAndLatchOnlyTheCreditPages)
{
    Click(credits.GetButton(2));
    EXPECT_EQ(credits.GetPage(), CREDITS_PUBLISHER);
    EXPECT_EQ(Modes(), (std::vector<int>{BUTTON_ENABLED, BUTTON_ENABLED, BUTTON_LATCHED, BUTTON_ENABLED}));
    Click(credits.GetButton(3));
    EXPECT_EQ(credits.GetPage(), CREDITS_LEGAL);
    // The legal page latches nothing, but choosing it must still take the latch off button 2.
    EXPECT_EQ(Modes(), (std::vector<int>{BUTTON_ENABLED, BUTTON_ENABLED, BUTTON_ENABLED, BUTTON_ENABLED}));
}

TEST_F(CreditsTest, OkReturnsToTheModeThatPushedTheCreditsAndThePageIsKept)
{
    RequestAppModeTransition(MODE_TRANSITION_REPLACE, &menu);
    // A request is only noted; this call carries it out, so one follows each request before its
    // result is checked.
    UpdateAppModes(0.0f);
    RequestAppModeTransition(MODE_TRANSITION_PUSH, &credits);
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &credits);
    // Picks a page other than the first, otherwise a kept page could not be told from a reset one.
    Click(credits.GetButton(2));
    Click(credits.GetButton(0));
    UpdateAppModes(0.0f);
    FlushGuiRemovals();
    EXPECT_EQ(GetCurrentAppMode(), &menu);
    // Once when it replaced the empty stack and once more when the credits above it went away.
    EXPECT_EQ(menu.entered, 2);
    EXPECT_FALSE(IsShown(credits.GetBackgroundElement()));

    RequestAppModeTransition(MODE_TRANSITION_PUSH, &credits);
    UpdateAppModes(0.0f);
    EXPECT_EQ(credits.GetPage(), CREDITS_PUBLISHER);
}

TEST_F(CreditsTest, TheMakerPageIsATableOfRolesAndNamesFollowedByTheThanks)
{
    const auto texts = DrawnTexts();
    const auto* design = Find(texts, "Design");
    const auto* designer = Find(texts, "Ilsa Marendt");
    ASSERT_TRUE(design && designer);
    // Six letters of 10 pixels make 60, so the text ends at 390, and the names start 20 pixels
    // further right.
    EXPECT_EQ(design->x, 390.0f - 60.0f);  // right-aligned on 390
    EXPECT_EQ(design->y, 125.0f);
    EXPECT_EQ(designer->x, 410.0f);
    // Two acknowledgement lines from 125 + 14 h (h = 14), the heading 1.8 h below the last.
    const auto* heading = Find(texts, "Special Thanks");
    ASSERT_TRUE(heading);
    const float lastAcknowledgement = 125.0f + 15 * 14.0f;
    // 335 + 25.2 = 360.2, which is rounded down to a whole pixel: 360.
    const float headingCentre = std::floor(lastAcknowledgement + 1.8f * 14.0f);
    EXPECT_EQ(heading->y, headingCentre - 7.0f);  // drawn centred on it
    EXPECT_EQ(heading->x, 400.0f - 70.0f);
    // Five names: two pairs on 300 and 500, the last alone on 400.
    const auto* last = Find(texts, "Eira Lomax");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->x, 400.0f - 50.0f);
    // The fifth name stands in the third row below the heading: 360 + 42 - 7 = 395.
    EXPECT_EQ(last->y, headingCentre + 3 * 14.0f - 7.0f);
    const auto* first = Find(texts, "Alia Dunmore");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 300.0f - 60.0f);
}

TEST_F(CreditsTest, ThePublisherPagePutsItsHeadingBelowItsFiveRows)
{
    credits.SetPage(CREDITS_PUBLISHER);
    const auto texts = DrawnTexts();
    const auto* heading = Find(texts, "Special Thanks");
    ASSERT_TRUE(heading);
    // The heading is centred on its line while the rows are placed by their top: 210 + 84 - 7 =
    // 287.
    EXPECT_EQ(heading->y, 210.0f + 6 * 14.0f - 7.0f);
    const auto* producer = Find(texts, "Producer");
    ASSERT_TRUE(producer);
    EXPECT_EQ(producer->y, 210.0f);
    // Rows of the maker page must not appear here.
    EXPECT_EQ(Find(texts, "Design"), nullptr);
}

TEST_F(CreditsTest, TheLegalPageSpacesStatementsOneAndAHalfLinesApart)
{
    credits.SetPage(CREDITS_LEGAL);
    const auto texts = DrawnTexts();
    ASSERT_GE(texts.size(), 3u);
    // This page uses the font of height 20: the first line is centred one line height below 125,
    // so its top is at 135.
    EXPECT_EQ(texts[0].y, 125.0f + 20.0f - 10.0f);
    EXPECT_EQ(texts[1].y - texts[0].y, 20.0f);
    // 1.5 times 20 between two statements, against 20 between lines of the same statement.
    EXPECT_EQ(texts[2].y - texts[1].y, 30.0f);
    for (const auto& text : texts)
        EXPECT_EQ(text.params.color, (sColorRGBA{1.0f, 1.0f, 1.0f, 1.0f}));
}
} // namespace
