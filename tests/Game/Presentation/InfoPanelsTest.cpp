/*
 * Checks the three side panels that show the level, the vizier and the advisors. A subject is
 * given to a free panel, which takes its texts, portrait and frame, slides in from the left, and
 * slides out again before it shows anything else. The panels move on only through Update, so the
 * tests step time by hand and look at the state in between. Panels and texts are shared by all
 * tests and are reset before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Presentation/InfoPanels.h"
#include "Graphics/ImageManager.h"
#include "Gui/RecordingCanvas.h"
#include "PresentationFixture.h"

namespace
{
class InfoPanelsTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        // The two frame heights, 40 and 80, decide where the panels below are stacked.
        smallFrame = RegisterSizedModel(InternName("panel_small"), 120.0f, 40.0f);
        RegisterSizedModel(InternName("panel_big"), 120.0f, 80.0f);
        RegisterSizedModel(InternName("vizier"), 30.0f, 30.0f);
        RegisterSizedModel(InternName("scout"), 20.0f, 20.0f);
        RegisterSizedModel(InternName("scout_portrait"), 30.0f, 30.0f);
        // The keys are a prefix followed by the advisor's name: one text sums up what the advisor
        // does, the other announces that he joins.
        portrayal.table.LoadCsv(WriteTable("Text/Portrayal.csv", {{"AdvisorSummaryscout", "The scout finds the cairns."},
                                                                 {"GainAdvisorscout", "The scout joins you."}})
                                    .c_str());
        game.variantTitle = "Classic";
        game.levelText.title = "The first level";
        game.levelText.message = "Explore the desert.";
        ResetInfoPanels();
        ShowInfoPanels();
    }
    void TearDown() override
    {
        ResetInfoPanels();
        cPresentationTest::TearDown();
    }

    // Goes in small steps because a change of state takes an update of its own: one long update
    // would end the slide out but not begin the next slide in. Summing floats can add one step
    // more, so the tests allow some spare time.
    static void Run(cInfoPanel* panel, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            panel->Update(0.05f);
    }

    static sFloatRect Rect(cInfoPanel* panel)
    {
        sFloatRect rect;
        panel->GetRect(&rect);
        return rect;
    }

    cSizedModel* smallFrame = nullptr;
};

TEST_F(InfoPanelsTest, TheLevelPanelSlidesInWithTheTitles)
{
    cInfoPanel* panel = ShowInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_REFRESH);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SLIDING_IN);
    EXPECT_EQ(panel->GetPanelText(), "Classic\nThe first level");
    EXPECT_EQ(panel->GetPopupText(), "Explore the desert.");
    EXPECT_EQ(panel->GetFrame(), smallFrame);

    // An update of zero seconds places the panel without moving it on: one and a half frame widths
    // left of its resting place, 10 - 180 = -170.
    panel->Update(0.0f);
    EXPECT_FLOAT_EQ(Rect(panel).x, 10.0f - 120.0f * 1.5f) << "starts fully out to the left";
    EXPECT_FLOAT_EQ(Rect(panel).y, 100.0f);
    Run(panel, 0.4f);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SHOWN);
    EXPECT_FLOAT_EQ(Rect(panel).x, 10.0f);
    EXPECT_EQ(panel->Update(0.05f), 1) << "nothing left to do";

    game.levelText.title = nullptr;
    // A panel already shown does not change its text in place. It slides out first, and the new
    // text is taken when it is filled again, which 0.6 seconds are enough to reach.
    panel = ShowInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_REFRESH);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SLIDING_OUT);
    Run(panel, 0.6f);
    EXPECT_EQ(panel->GetPanelText(), "Classic") << "refreshed after sliding out and in";
}

TEST_F(InfoPanelsTest, ALevelWithoutAVariantTitleLeavesNoPanel)
{
    // Without a variant title no panel may be taken, not even an empty one. The three calls at the
    // end prove it, since they need all three panels.
    game.variantTitle = nullptr;
    EXPECT_EQ(ShowInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_REFRESH), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetInfoPanel(i).GetSubject(), -1);
    EXPECT_NE(ShowInfoPanel(INFO_PANEL_VIZIER, 0), nullptr);
    EXPECT_NE(ShowInfoPanel(INFO_PANEL_ADVISOR, 0), nullptr);
    EXPECT_NE(ShowInfoPanel(INFO_PANEL_NEXT_ADVISOR, 0), nullptr) << "all three panels were still free";
}

TEST_F(InfoPanelsTest, PanelsStackDownwardsAndAFourthSubjectFindsNone)
{
    game.progress.advisor = ADVISOR_SCOUT;
    game.level->advisorCandidate = ADVISOR_SCOUT;
    cInfoPanel* level = ShowInfoPanel(INFO_PANEL_LEVEL, 0);
    cInfoPanel* advisor = ShowInfoPanel(INFO_PANEL_ADVISOR, 0);
    cInfoPanel* next = ShowInfoPanel(INFO_PANEL_NEXT_ADVISOR, 0);
    // Each panel starts where the frame above it ends: 100, then 100 + 40 = 140, then 140 + 80 =
    // 220.
    EXPECT_FLOAT_EQ(level->GetTargetY(), 100.0f);
    EXPECT_FLOAT_EQ(advisor->GetTargetY(), 140.0f);
    EXPECT_FLOAT_EQ(next->GetTargetY(), 220.0f) << "below the big advisor frame";
    EXPECT_EQ(ShowInfoPanel(INFO_PANEL_VIZIER, 0), nullptr);
    EXPECT_EQ(ShowInfoPanel(INFO_PANEL_ADVISOR, 0), advisor) << "a subject already shown keeps its panel";
}

// The current advisor gets the big frame and the large portrait, while the retiring and the next
// one get the small frame and the small picture. The popup holds the other text: the joining line
// for the current advisor, the summary for the other two. The number of cities in the sentence is
// the level's citiesToKeep.
TEST_F(InfoPanelsTest, AdvisorTextsAndPortraits)
{
    game.progress.advisor = ADVISOR_SCOUT;
    game.level->advisorCandidate = ADVISOR_SCOUT;
    game.level->citiesToKeep = 3;
    struct sCase
    {
        int subject;
        const char* panelText;
        const char* popupText;
        const char* portrait;
        float frameHeight;
    } cases[] = {
        {INFO_PANEL_ADVISOR, "The scout finds the cairns.", "The scout joins you.", "scout_portrait", 80.0f},
        {INFO_PANEL_RETIRING_ADVISOR, "The Scout will retire after this level.", "The scout finds the cairns.", "scout", 40.0f},
        {INFO_PANEL_NEXT_ADVISOR, "The Scout will join you if 3 cities survive.", "The scout finds the cairns.", "scout", 40.0f},
    };
    for (const sCase& c : cases) {
        // Each row starts with free panels, so that no earlier subject affects where the next one
        // goes.
        ResetInfoPanels();
        cInfoPanel* panel = ShowInfoPanel(c.subject, 0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetPanelText(), c.panelText) << c.subject;
        EXPECT_EQ(panel->GetPopupText(), c.popupText) << c.subject;
        const char* portrait = nullptr;
        ASSERT_NE(panel->GetPortrait(), nullptr) << c.subject;
        EXPECT_STREQ(panel->GetPortrait()->GetName(&portrait), c.portrait) << c.subject;
        EXPECT_FLOAT_EQ(panel->FrameHeight(), c.frameHeight) << c.subject;
    }
}

TEST_F(InfoPanelsTest, AnotherSubjectSlidesThePanelOutAndInAgain)
{
    game.progress.advisor = ADVISOR_SCOUT;
    game.level->advisorCandidate = ADVISOR_SCOUT;
    cInfoPanel* panel = ShowInfoPanel(INFO_PANEL_NEXT_ADVISOR, 0);
    Run(panel, 0.4f);
    ASSERT_EQ(panel->GetState(), INFO_PANEL_SHOWN);

    // The same panel is kept and the new subject only waits in it; the old one stays until the
    // slide out is over.
    EXPECT_EQ(ReplaceInfoPanel(INFO_PANEL_NEXT_ADVISOR, INFO_PANEL_ADVISOR), panel);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SLIDING_OUT);
    EXPECT_EQ(panel->GetPending(), INFO_PANEL_ADVISOR);
    // 0.3 seconds do not finish the slide out, 0.4 do. The panel then rests idle for one update,
    // and the next one takes the waiting subject and starts the slide in.
    panel->Update(0.3f);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SLIDING_OUT);
    panel->Update(0.1f);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_IDLE);
    panel->Update(0.05f);
    EXPECT_EQ(panel->GetSubject(), INFO_PANEL_ADVISOR);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SLIDING_IN);
    Run(panel, 0.4f);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_SHOWN);
}

TEST_F(InfoPanelsTest, ADismissedPanelSlidesOutAndIsFreeAgain)
{
    // All three panels are filled, so the last call can succeed only with the panel that was
    // dismissed.
    cInfoPanel* level = ShowInfoPanel(INFO_PANEL_LEVEL, 0);
    ShowInfoPanel(INFO_PANEL_VIZIER, 0);
    ShowInfoPanel(INFO_PANEL_ADVISOR, 0);
    Run(level, 0.4f);
    DismissInfoPanel(INFO_PANEL_LEVEL);
    EXPECT_EQ(level->GetState(), INFO_PANEL_SLIDING_OUT);
    Run(level, 0.6f);
    EXPECT_EQ(level->GetSubject(), -1);
    EXPECT_EQ(ShowInfoPanel(INFO_PANEL_NEXT_ADVISOR, 0), level) << "the dismissed panel was the one free";
}

TEST_F(InfoPanelsTest, DismissingAPendingSubjectKeepsItOut)
{
    cInfoPanel* panel = ShowInfoPanel(INFO_PANEL_LEVEL, 0);
    Run(panel, 0.4f);
    ReplaceInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_VIZIER);
    // The vizier is not on show yet, only waiting. Dismissing him removes him from the queue,
    // while the slide out already begun goes on and leaves the panel empty.
    DismissInfoPanel(INFO_PANEL_VIZIER);
    Run(panel, 0.6f);
    EXPECT_EQ(panel->GetSubject(), -1);
    EXPECT_EQ(panel->GetState(), INFO_PANEL_IDLE);
}

TEST_F(InfoPanelsTest, TheVizierKeepsItsTextsAndDrawsThemInBlack)
{
    // The canvas is not passed to the panel, yet the text drawn by Draw is recorded in it, so it
    // has to be alive at that point.
    cRecordingCanvas canvas;
    cInfoPanel* panel = ShowInfoPanel(INFO_PANEL_VIZIER, 0);
    SetInfoPanelText(INFO_PANEL_VIZIER, "Click here for help", "The whole lesson.");
    EXPECT_EQ(panel->GetPanelText(), "Click here for help");
    // The offsets are the starts of the lines, closed by the length of the text: "Click " ends at
    // 6, "here for " at 15, and the whole text has 19 characters.
    EXPECT_EQ(panel->GetLines().offsets, (std::vector<int>{0, 6, 15, 19})) << "120 - 8 - (30 - 4) = 86 pixels a line";

    // The texts come back when the panel is filled again.
    ReplaceInfoPanel(INFO_PANEL_VIZIER, INFO_PANEL_LEVEL);
    // The level is only waiting in the panel at this moment, so a replacement must also find a
    // subject that is not yet shown. The vizier's texts belong to the subject, not to the panel,
    // and so survive the change.
    ReplaceInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_VIZIER);
    Run(panel, 0.6f);
    EXPECT_EQ(panel->GetSubject(), INFO_PANEL_VIZIER);
    EXPECT_EQ(panel->GetPopupText(), "The whole lesson.");

    EXPECT_EQ(panel->Draw(), 0);
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].text, "Click");
    EXPECT_EQ(canvas.calls[1].text, "here for");
    EXPECT_EQ(canvas.calls[2].text, "help");
    // From the left: panel edge 10, margin 4, portrait 30, gap 2. Three lines of 12 pixels make
    // 36, which centred in the frame of 40 begin 2 pixels below its top.
    EXPECT_FLOAT_EQ(canvas.calls[0].x, 10.0f + 4.0f + 30.0f + 2.0f);
    EXPECT_FLOAT_EQ(canvas.calls[0].y, 100.0f + (40.0f - 36.0f) / 2.0f);
    EXPECT_FLOAT_EQ(canvas.calls[1].y, canvas.calls[0].y + 12.0f);
    EXPECT_FLOAT_EQ(canvas.calls[0].params.color.r, 0.0f);
    EXPECT_FLOAT_EQ(canvas.calls[0].params.color.a, 1.0f);
}

TEST_F(InfoPanelsTest, TextsAreCutToTheirBuffers)
{
    cInfoPanel* panel = ShowInfoPanel(INFO_PANEL_VIZIER, 0);
    const std::string longText(2000, 'x');
    // Overlong text is cut without an error. The lengths kept are one less than 256 and 1024,
    // which leaves room for the closing zero.
    SetInfoPanelText(INFO_PANEL_VIZIER, longText.c_str(), longText.c_str());
    EXPECT_EQ(panel->GetPanelText().size(), 255u);
    EXPECT_EQ(panel->GetPopupText().size(), 1023u);
}

TEST_F(InfoPanelsTest, ASingleClickOpensThePortraitPopup)
{
    Image vizierPortrait("vizier_portrait", 30, 30);
    Image scoutPortrait("scout_portrait", 30, 30);
    // The popup looks its picture up by name among the images, so both must be registered before
    // the click. It uses the large portrait also for the next advisor, whose panel shows the small
    // one.
    resources.images[InternName("vizier_portrait")] = &vizierPortrait;
    resources.images[InternName("scout_portrait")] = &scoutPortrait;
    game.progress.advisor = ADVISOR_SCOUT;
    game.level->advisorCandidate = ADVISOR_SCOUT;
    const sGuiEvent doubleClick{GUI_BUTTON_DOWN, 0, 20, 110, 2};
    const sGuiEvent click{GUI_BUTTON_DOWN, 1, 20, 110, 1};

    struct sCase
    {
        int subject;
        Image* picture;
    } cases[] = {{INFO_PANEL_LEVEL, &vizierPortrait}, {INFO_PANEL_ADVISOR, &scoutPortrait}, {INFO_PANEL_NEXT_ADVISOR, &scoutPortrait}};
    for (const sCase& c : cases) {
        ResetInfoPanels();
        cInfoPanel* panel = ShowInfoPanel(c.subject, 0);
        // The last value of the event is the number of clicks; the double click must leave the
        // popup closed.
        panel->HandleEvent(&doubleClick);
        EXPECT_FALSE(IsPopupOpen()) << c.subject;
        panel->HandleEvent(&click);
        ASSERT_TRUE(IsPopupOpen()) << c.subject;
        EXPECT_EQ(GetPopupModalState(), 1);
        EXPECT_STREQ(GetMessagePopup().GetText(), panel->GetPopupText().c_str());
        EXPECT_EQ(GetMessagePopup().GetRequest().picture, c.picture) << c.subject;
        // Closed again, because the next row begins by expecting no open popup.
        CloseAllPopups();
    }

    ResetInfoPanels();
    // A fresh vizier panel has no popup text, and a click then opens nothing instead of an empty
    // popup.
    ShowInfoPanel(INFO_PANEL_VIZIER, 0)->HandleEvent(&click);
    EXPECT_FALSE(IsPopupOpen()) << "nothing to say yet";
}
} // namespace
