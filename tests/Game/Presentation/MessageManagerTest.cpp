/*
 * Checks the path of a message from a table row to the popup on screen. Rows are loaded from CSV
 * files into a cMessageManager, Post leaves one request pending, and ShowPending opens the popup
 * with it. The tests of placement, growth and pausing skip the manager and call ShowPopup
 * directly, then move the popup on with Update. They share the one popup behind GetMessagePopup
 * and read the game's pause counters to see that each modal popup gives its pause back.
 */
#include <gtest/gtest.h>

#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ImageFactory.h"
#include "Graphics/ImageManager.h"
#include "Gui/RecordingCanvas.h"
#include "PresentationFixture.h"

namespace
{
class MessageManagerTest : public cPresentationTest
{
protected:
    // The base goes first, so the button's model is registered in a fixture that is already set
    // up. Its height of 20 enters the box heights expected below.
    void SetUp() override
    {
        cPresentationTest::SetUp();
        RegisterSizedModel(InternName("button_ok_up"), 60.0f, 20.0f);
    }

    // Clicks the popup's OK button as the mouse would.
    static void ClickOk(cButton& button)
    {
        // The click lands one pixel inside the button's top left corner, so the popup must have
        // been laid out before its rectangle is read.
        const sFloatRect& rect = button.GetButtonRect();
        const int x = static_cast<int>(rect.x + 1.0f);
        const int y = static_cast<int>(rect.y + 1.0f);
        // The pointer first goes to a far corner, so that the next hover enters the button anew
        // when a test clicks the same spot twice. Press and release then share one position.
        UpdateGuiHover(0, 599);
        UpdateGuiHover(x, y);
        PostGuiEvent(GUI_BUTTON_DOWN, 0, x, y, 1);
        PostGuiEvent(GUI_BUTTON_UP, 0, x, y, 1);
    }

    cMessageManager manager;
};

TEST_F(MessageManagerTest, RowsByNameWithTheirFlagsAndPicture)
{
    // The fields are name, text, modal flag, repeat flag and picture. The comma inside the first
    // text must not split it into two columns.
    manager.LoadCsv(WriteTable("Text/Portrayal.csv", {{"Plain", "A plain text, with a comma"},
                                                      {"Boxed", "Wait for me", true, false, "#vizier_portrait"},
                                                      {"Again", "Any number of times", false, true}})
                        .c_str());

    const sMessageEntry* plain = manager.FindEntry("plain");  // names ignore case
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, InternName("Plain"));
    EXPECT_STREQ(plain->message, "A plain text, with a comma");
    EXPECT_EQ(plain->modal, 0);
    EXPECT_EQ(plain->repeat, 0);
    // A row without a picture holds an empty string, not null, so the field can be read without a
    // check.
    EXPECT_STREQ(plain->meta, "");
    const sMessageEntry* boxed = manager.FindEntry("Boxed");
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->modal, 1);
    EXPECT_STREQ(boxed->meta, "#vizier_portrait");
    EXPECT_EQ(manager.FindEntry("Again")->repeat, 1);
    EXPECT_EQ(manager.FindEntry("Missing"), nullptr);
}

TEST_F(MessageManagerTest, LaterFilesReplaceRowsAndBrokenFilesAddNothing)
{
    // This header has no Name column, so its row cannot be looked up and must add nothing.
    folder.Write("Text/NoName.csv", "Row,Message\nFirst,never\n");
    folder.Write("Text/HeaderOnly.csv", "Name,Message\n");
    manager.LoadCsv(WriteTable("Text/Portrayal.csv", {{"Shared", "from the first"}, {"Own", "only here"}}).c_str());
    // Loading adds to the table: a name that is already there takes the later text, while a row
    // found only in the first file stays. The order of the calls therefore decides which text
    // wins.
    manager.LoadCsv(WriteTable("Text/Hints.csv", {{"Shared", "from the second"}}).c_str());
    manager.LoadCsv((folder / "Text/NoName.csv").c_str());
    manager.LoadCsv((folder / "Text/HeaderOnly.csv").c_str());
    manager.LoadCsv((folder / "Text/Missing.csv").c_str());

    EXPECT_STREQ(manager.FindEntry("Shared")->message, "from the second");
    EXPECT_STREQ(manager.FindEntry("Own")->message, "only here");
    EXPECT_EQ(manager.FindEntry("First"), nullptr);
    EXPECT_EQ(manager.FindEntry(""), nullptr);  // the blank line after the last row is no row
}

TEST_F(MessageManagerTest, TablesAreFoundWithoutRegardToLetterCaseBelowTheRoot)
{
    // The file's path and the requested one differ in letter case, and the request uses
    // backslashes and a leading dot. The lookup has to settle all of this even where file names
    // are case-sensitive.
    WriteTable("text/TOOLTIP.csv", {{"RECT_Turns", "Turns left"}});
    manager.LoadCsv(".\\Text\\ToolTip.csv");
    ASSERT_NE(manager.FindEntry("RECT_Turns"), nullptr);
    EXPECT_STREQ(manager.FindEntry("RECT_Turns")->message, "Turns left");
}

TEST_F(MessageManagerTest, RequestRulesForOnceAndRepeatRows)
{
    manager.LoadCsv(WriteTable("t.csv", {{"Once", "once"}, {"Other", "other"}, {"Always", "always", false, true}}).c_str());
    const sPopupRequest request;

    // Post answers -1 for an unknown name, 0 when the request is taken and 1 when it is refused.
    // There is one pending place: a once-only row cannot push another out, but a repeat row can.
    EXPECT_EQ(manager.Post("Nobody", request), -1);
    EXPECT_EQ(manager.Post("Once", request), 0);
    EXPECT_EQ(manager.Post("Other", request), 1) << "another row is pending";
    EXPECT_EQ(manager.Post("Always", request), 0) << "a repeat row replaces the pending one";
    manager.ShowPending();
    EXPECT_EQ(manager.GetLastShownName(), InternName("Always"));
    EXPECT_FALSE(manager.WasShown("Always")) << "repeat rows leave no mark";
    EXPECT_FALSE(manager.WasShown("Once")) << "replaced before it was shown";

    // Being posted leaves no mark, only being shown does, so the row that was replaced earlier can
    // be posted again.
    EXPECT_EQ(manager.Post("Once", request), 0);
    manager.ShowPending();
    EXPECT_TRUE(manager.WasShown("Once"));
    EXPECT_EQ(manager.Post("Once", request), 1) << "shown rows are refused";
    EXPECT_EQ(manager.Post("Always", request), 0);
}

TEST_F(MessageManagerTest, MarksOfTheCurrentSequenceCanBeForgotten)
{
    manager.LoadCsv(WriteTable("t.csv", {{"Early", "early"}, {"Late", "late"}, {"Pending", "pending"}}).c_str());
    // Early is marked in sequence 0, and Late in the one after AdvanceSequence. Forgetting drops
    // only the marks of the current sequence, so the two part ways below.
    manager.SetShown("Early", true);
    manager.AdvanceSequence();
    manager.SetShown("Late", true);
    EXPECT_EQ(manager.Post("Pending", sPopupRequest()), 0);

    manager.ForgetRecentShown();
    EXPECT_TRUE(manager.WasShown("Early")) << "marks of earlier lessons stay";
    EXPECT_FALSE(manager.WasShown("Late"));
    // The row was posted before ForgetRecentShown but is shown after it. Forgetting therefore also
    // reaches the request still waiting, not just the marks already made.
    manager.ShowPending();
    EXPECT_FALSE(manager.WasShown("Pending")) << "the pending row, once shown, leaves no mark that counts";
    EXPECT_EQ(manager.Post("Late", sPopupRequest()), 0);

    // Unlike forgetting, this clears the marks of every sequence and starts again at 0.
    manager.ResetShown();
    EXPECT_EQ(manager.GetSequence(), 0);
    EXPECT_FALSE(manager.WasShown("Early"));
    manager.SetShown("Early", true);
    manager.SetShown("Early", false);
    EXPECT_FALSE(manager.WasShown("Early"));
}

TEST_F(MessageManagerTest, ShowPendingOpensThePopupWithTheRowsTextFlagAndPicture)
{
    Image portrait("vizier_portrait", 30, 30);
    // The picture is found under the name that follows the # in the row's last field.
    resources.images[InternName("vizier_portrait")] = &portrait;
    manager.LoadCsv(WriteTable("t.csv", {{"Boxed", "Wait for me", true, false, "#vizier_portrait"}, {"Free", "Go on"}}).c_str());

    manager.Post("Boxed", sPopupRequest());
    EXPECT_FALSE(IsPopupOpen()) << "nothing shows before the frame's ShowPending";
    manager.ShowPending();
    ASSERT_TRUE(IsPopupOpen());
    EXPECT_EQ(GetPopupModalState(), 1);
    EXPECT_STREQ(GetMessagePopup().GetText(), "Wait for me");
    EXPECT_EQ(GetMessagePopup().GetRequest().picture, &portrait);

    sPopupRequest modalRequest;
    modalRequest.modal = 1;  // the row's flag decides
    // The request asks for a modal popup, but the row Free is not modal, so the state becomes 0.
    // Its missing picture also replaces the portrait of the popup before it.
    manager.Post("Free", modalRequest);
    manager.ShowPending();
    EXPECT_EQ(GetPopupModalState(), 0);
    EXPECT_EQ(GetMessagePopup().GetRequest().picture, nullptr);
    EXPECT_FALSE(manager.HasPending());
}

TEST_F(MessageManagerTest, AModalPopupHoldsOnePauseUntilItsOkButtonIsPressed)
{
    sPopupRequest request("Read this");
    ShowPopup(request);
    cModalPopup& popup = GetMessagePopup();
    EXPECT_EQ(game.pauseCount, 1);
    EXPECT_TRUE(IsGuiListFront(&popup.GetOkButton(), GUI_LIST_FOCUS));

    // The popup's time reaches 0.3 here, so the first click is ignored and the pause stays.
    // Another 0.25 makes 0.55, past the half second, and the same click closes the popup.
    popup.Update(0.0f);
    popup.Update(0.3f);
    ClickOk(popup.GetOkButton());
    EXPECT_TRUE(IsPopupOpen()) << "the OK button stays disabled for the first half second";

    popup.Update(0.25f);
    EXPECT_EQ(popup.GetOkButton().GetMode(), BUTTON_ENABLED);
    ClickOk(popup.GetOkButton());
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_EQ(game.pauseCalls, 1);
    EXPECT_EQ(game.resumeCalls, 1);
}

TEST_F(MessageManagerTest, ReplacingOrClosingAModalPopupGivesItsPauseBackOnce)
{
    ShowPopup(sPopupRequest("first"));
    // Replacing gives one pause back and takes a new one, so the count stays at 1 while the calls
    // add up to two pauses and one resume.
    ShowPopup(sPopupRequest("second"));
    EXPECT_EQ(game.pauseCount, 1) << "the first popup's pause went back when the second replaced it";
    EXPECT_STREQ(GetMessagePopup().GetText(), "second");

    EXPECT_FALSE(CloseAllPopups());
    // The second close finds nothing open and must not resume again, which would take the count
    // below zero; resumeCalls stays at 2.
    CloseAllPopups();
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_EQ(game.resumeCalls, 2);
    EXPECT_EQ(GetPopupModalState(), 0);

    sPopupRequest free("no pause");
    // A popup that is not modal takes no pause, so pauseCalls stays at the 2 from before.
    free.modal = 0;
    ShowPopup(free);
    CloseAllPopups();
    EXPECT_EQ(game.pauseCalls, 2);
}

TEST_F(MessageManagerTest, AnchorsPlaceTheBox)
{
    // Only the first anchor looks at the modal flag: 1 picks the map box and 0 the left panel. The
    // map and left panel rows carry the opposite flag to show that a fixed anchor ignores it. The
    // raised box stands 90 higher, at 40 - 90 = -50.
    struct sCase
    {
        int anchor;
        int modal;
        sFloatRect expected;  // before the height is fitted
    } cases[] = {
        {POPUP_ANCHOR_BY_MODAL, 1, {240.0f, 40.0f, 320.0f, 400.0f}},
        {POPUP_ANCHOR_BY_MODAL, 0, {0.0f, 100.0f, 190.0f, 400.0f}},
        {POPUP_ANCHOR_MAP, 0, {240.0f, 40.0f, 320.0f, 400.0f}},
        {POPUP_ANCHOR_LEFT_PANEL, 1, {0.0f, 100.0f, 190.0f, 400.0f}},
        {POPUP_ANCHOR_MAP_RAISED, 1, {240.0f, -50.0f, 320.0f, 400.0f}},
        {POPUP_ANCHOR_GIVEN, 1, {5.0f, 6.0f, 7.0f, 8.0f}},
    };
    for (const sCase& c : cases) {
        sPopupRequest request;
        request.anchorKind = c.anchor;
        request.modal = c.modal;
        // A start that matches none of the computed boxes shows whether the anchor replaced it;
        // only POPUP_ANCHOR_GIVEN keeps it.
        request.rect = {5.0f, 6.0f, 7.0f, 8.0f};
        request.PlaceByAnchor();
        EXPECT_FLOAT_EQ(request.rect.x, c.expected.x) << c.anchor << " " << c.modal;
        EXPECT_FLOAT_EQ(request.rect.y, c.expected.y) << c.anchor << " " << c.modal;
        EXPECT_FLOAT_EQ(request.rect.width, c.expected.width) << c.anchor << " " << c.modal;
        EXPECT_FLOAT_EQ(request.rect.height, c.expected.height) << c.anchor << " " << c.modal;
    }
}

TEST_F(MessageManagerTest, LayoutFitsTheHeightAndPlacesTheOkButton)
{
    struct sCase
    {
        int alignment;
        // The fitted box is 42 high inside the anchor's span from 40 to 440. Centred it starts at
        // 240 - 21 = 219, at the top at 40, and at the bottom at 440 - 42 = 398.
        float expectedY;
    } cases[] = {{POPUP_ALIGN_CENTRE, 40.0f + 200.0f - 21.0f}, {POPUP_ALIGN_TOP, 40.0f}, {POPUP_ALIGN_BOTTOM, 440.0f - 42.0f}};
    for (const sCase& c : cases) {
        sPopupRequest request("aaaa bbbb");
        request.verticalAlignment = c.alignment;
        ShowPopup(request);
        const sFloatRect& rect = GetMessagePopup().GetRequest().rect;
        EXPECT_EQ(GetMessagePopup().GetLineCount(), 1);
        EXPECT_FLOAT_EQ(rect.height, 12.0f + 20.0f + 10.0f) << "one line, the button and the gap";
        EXPECT_FLOAT_EQ(rect.y, c.expectedY) << c.alignment;
        const sFloatRect& button = GetMessagePopup().GetOkButton().GetButtonRect();
        EXPECT_FLOAT_EQ(button.x + 0.5f * button.width, 400.0f);
        // The button is 20 high, so a centre 10 above the box's lower edge puts it flush with that
        // edge.
        EXPECT_FLOAT_EQ(button.y + 0.5f * button.height, rect.y + rect.height - 10.0f);
    }
}

TEST_F(MessageManagerTest, APictureTallerThanTheTextSetsTheHeightAndNarrowsTheLinesBesideIt)
{
    Image picture("picture", 30, 30);
    sPopupRequest request("abcdefghij");
    request.modal = 0;
    request.anchorKind = POPUP_ANCHOR_GIVEN;
    request.rect = {0.0f, 0.0f, 100.0f, 0.0f};
    request.verticalAlignment = POPUP_ALIGN_TOP;
    request.picture = &picture;
    ShowPopup(request);

    cModalPopup& popup = GetMessagePopup();
    // The picture and a gap of 2 leave 100 - 30 - 2 = 68 pixels, room for six of the ten
    // characters, so the text alone needs two lines.
    EXPECT_EQ(popup.GetWrappedText().offsets, (std::vector<int>{0, 6, 10})) << "68 pixels beside the picture";
    EXPECT_EQ(popup.GetLineCount(), 3) << "ceil(30 / 12) lines stand beside the picture";
    // Three lines of 12 make 36. No button is added, because the request is not modal.
    EXPECT_FLOAT_EQ(popup.GetRequest().rect.height, 36.0f);
    EXPECT_EQ(popup.GetLineWidth(2, 100), 68);
    EXPECT_EQ(popup.GetLineWidth(3, 100), 100);
    EXPECT_EQ(popup.GetLineWidth(0, 20), 0) << "never below 0";
}

TEST_F(MessageManagerTest, TheBoxGrowsOpenWithAnOvershoot)
{
    ShowPopup(sPopupRequest("grow"));
    cModalPopup& popup = GetMessagePopup();
    const sFloatRect anchor = popup.GetRequest().rect;
    popup.Update(0.0f);
    EXPECT_FLOAT_EQ(popup.GetScale(), 0.0f);
    // The scale passes its final size, reaches 1.1 at 0.35 seconds and settles at 1 after 0.5. The
    // later Update of a whole second shows that it stays there.
    popup.Update(0.35f);
    EXPECT_NEAR(popup.GetScale(), 1.1f, 1e-4f);
    popup.Update(0.15f);
    EXPECT_NEAR(popup.GetScale(), 1.0f, 1e-5f);
    popup.Update(1.0f);
    sFloatRect bounds;
    popup.GetRect(&bounds);
    EXPECT_FLOAT_EQ(bounds.x, anchor.x);
    EXPECT_FLOAT_EQ(bounds.width, anchor.width);
}

TEST_F(MessageManagerTest, ALeftPanelRequestSlidesFromTheMapOnlyWhileExploring)
{
    for (int phase : {PHASE_EXPLORE, PHASE_GATHER_TROOPS}) {
        game.level->phase = phase;
        sPopupRequest request("slide");
        request.modal = 0;
        request.anchorKind = POPUP_ANCHOR_LEFT_PANEL;
        ShowPopup(request);
        cModalPopup& popup = GetMessagePopup();
        const sFloatRect anchor = popup.GetRequest().rect;
        popup.Update(0.0f);
        sFloatRect bounds;
        popup.GetRect(&bounds);
        const float centreX = bounds.x + 0.5f * bounds.width;
        if (phase == PHASE_EXPLORE) {
            // ShowPopup sets slide from the level's phase, so the phase has to be in place before
            // the popup opens.
            EXPECT_EQ(popup.GetRequest().slide, 1);
            EXPECT_FLOAT_EQ(centreX, 400.0f) << "grows at the map's centre";
            // The panel's centre is at 95, so half way from the map's centre is (400 + 95) / 2 =
            // 247.5. The next 0.2 seconds carry the box to its place.
            popup.Update(0.625f);  // timer 0.375: half way
            popup.GetRect(&bounds);
            EXPECT_FLOAT_EQ(bounds.x + 0.5f * bounds.width, 0.5f * (400.0f + anchor.x + 0.5f * anchor.width));
            popup.Update(0.2f);
            popup.GetRect(&bounds);
        } else {
            EXPECT_EQ(popup.GetRequest().slide, 0);
        }
        // For the other phase no further Update has run, so the box is centred on the panel from
        // its first frame.
        EXPECT_FLOAT_EQ(bounds.x + 0.5f * bounds.width, anchor.x + 0.5f * anchor.width);
    }
}

TEST_F(MessageManagerTest, DrawsTheFrameThenTheLinesFadingIn)
{
    cSizedModel* frame = RegisterSizedModel(InternName("PopUpFrame"), 0.0f, 0.0f);
    cRecordingCanvas canvas;
    sPopupRequest request("one two");
    request.modal = 0;
    ShowPopup(request);
    cModalPopup& popup = GetMessagePopup();
    // Half of the half-second opening has passed, so the text has alpha 0.5. The frame does not
    // follow the growth and is drawn at full width.
    popup.Update(0.25f);  // u = 0.5
    popup.Draw();

    ASSERT_EQ(frame->draws.size(), 1u);
    EXPECT_FLOAT_EQ(frame->draws[0].state.scaleX, popup.GetRequest().rect.width) << "the frame stands at full size";
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].text, "one two");
    EXPECT_FLOAT_EQ(canvas.calls[0].params.color.a, 0.5f);
    EXPECT_FLOAT_EQ(canvas.calls[0].params.color.r, 0.0f);
}

TEST_F(MessageManagerTest, PictureFactoriesAreDeletedWithTheirRequests)
{
    Image portrait("p", 4, 4);
    resources.images[InternName("p")] = &portrait;
    manager.LoadCsv(WriteTable("t.csv", {{"Again", "again", false, true}}).c_str());
    sPopupRequest withFactory;
    // Post takes over the factory, and the request replaced by the second Post takes its own
    // along. The local copy would then hold a dead pointer, so each Post gets a new factory.
    withFactory.pictureFactory = CreatePictureFactory("#p");
    manager.Post("Again", withFactory);
    withFactory.pictureFactory = CreatePictureFactory("#p");
    manager.Post("Again", withFactory);  // the replaced request's factory goes
    manager.ShowPending();
    EXPECT_EQ(GetMessagePopup().GetRequest().picture, &portrait);
    CloseAllPopups();
    // Closing deletes the factory and clears the pointer, so a later close or replacement cannot
    // delete it twice.
    EXPECT_EQ(GetMessagePopup().GetRequest().pictureFactory, nullptr);

    cMessageManager leftPending;
    leftPending.LoadCsv((folder / "t.csv").c_str());
    withFactory.pictureFactory = CreatePictureFactory("#p");
    leftPending.Post("Again", withFactory);  // deleted with the manager
}
} // namespace
