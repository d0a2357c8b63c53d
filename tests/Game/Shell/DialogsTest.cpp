/*
 * Checks the modal OK dialog, the quit questions built on it and the dialog that asks for a user
 * name. Descriptions are filled with defaults, the text is wrapped, and the height follows from
 * text, margin and buttons; the expected positions are worked out from a font of 10 by 20 pixels
 * and button models of 100 by 40. Showing a dialog puts it at the front of the modal list, and
 * closing it reports a button index to the listener. Dialogs are built before they are shown and
 * hidden before they are released.
 */
#include "Game/Dialogs.h"
#include "Game/FrontEnd.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"

namespace
{
class DialogTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        AddFont("Papyrus14", 10, 20);
        // A button model 100 wide for every label used here.
        for (const char* name : {"button_OK", "button_Cancel", "button_Yes", "button_No"})
            for (const char* state : {"_up", "_over", "_down", "_disabled"})
                RegisterSizedModel((std::string(name) + state).c_str(), 100.0f, 40.0f);
    }
    // Sets only text and buttons. The other fields stay unset and take their defaults, such as the
    // margin of 5 and the width of 400 that the tests count on.
    sOkDialogDesc Desc(const char* text, int mask)
    {
        sOkDialogDesc desc;
        desc.text = text;
        desc.buttonMask = mask;
        return desc;
    }
};

TEST(OkDialogDescTest, UnsetFieldsTakeTheDefaultsAndTheCentreOnlyWhenBothAreZero)
{
    sOkDialogDesc desc;
    desc.text = "Hello";
    desc.ApplyDefaults();
    EXPECT_STREQ(desc.text, "Hello");
    // One bit for each button: 1 is the first button alone, 3 is both.
    EXPECT_EQ(desc.buttonMask, 3);
    EXPECT_STREQ(desc.buttonLabels[0], "OK");
    EXPECT_STREQ(desc.buttonLabels[1], "Cancel");
    EXPECT_EQ(desc.bottomMargin, 5.0f);
    EXPECT_EQ(desc.textWidth, 400.0f);
    EXPECT_STREQ(desc.frameModelName, "DialogFrame");
    EXPECT_EQ(desc.centerX, 400);
    EXPECT_EQ(desc.centerY, 300);

    sOkDialogDesc set;
    set.buttonMask = 1;
    // Only the second label is set; the first still gets its default, so labels are filled in one
    // by one.
    set.buttonLabels[1] = "No";
    set.bottomMargin = 40.0f;
    set.textWidth = 300.0f;
    // One coordinate is enough to make the centre count as given, so centerX must stay 0 and not
    // become 400.
    set.centerY = 250;
    set.ApplyDefaults();
    EXPECT_EQ(set.buttonMask, 1);
    EXPECT_STREQ(set.buttonLabels[0], "OK");
    EXPECT_STREQ(set.buttonLabels[1], "No");
    EXPECT_EQ(set.bottomMargin, 40.0f);
    EXPECT_EQ(set.textWidth, 300.0f);
    EXPECT_EQ(set.centerX, 0);
    EXPECT_EQ(set.centerY, 250);
}

TEST(OkDialogDescTest, ButtonNamesReplaceWhiteSpaceWithUnderscores)
{
    EXPECT_EQ(MakeButtonName("Cancel"), "button_Cancel");
    EXPECT_EQ(MakeButtonName("Keep Playing"), "button_Keep_Playing");
    // A tab counts as white space too, not just the blank.
    EXPECT_EQ(MakeButtonName("a\tb c"), "button_a_b_c");
}

TEST_F(DialogTest, TwoButtonsSitApartBelowTheTextAndOneIsCentred)
{
    // 35 characters of 10 pixels wrap into one line of the 400-pixel width: H = 20 + 5 + 40.
    cOkDialog two(Desc("Are you sure you want to quit? Yes.", 3));
    two.Build();
    EXPECT_EQ(GetLineCount(two.GetWrappedText()), 1);
    EXPECT_EQ(two.GetFrameHeight(), 65.0f);
    // The buttons stand on the lower edge of the dialog: 267.5 + 65 - 40 = 292.5, which the cast
    // below cuts to 292.
    const float top = 300.0f - 32.5f + 65.0f - 40.0f;
    // Two buttons are centred 150 to the left and right of the middle; half the model width of 100
    // gives the left edge, 200.
    EXPECT_EQ(two.GetButton(0)->GetButtonRect().x, 400.0f - 150.0f - 50.0f);
    EXPECT_EQ(two.GetButton(1)->GetButtonRect().x, 400.0f + 150.0f - 50.0f);
    EXPECT_EQ(two.GetButton(0)->GetButtonRect().y, static_cast<float>(static_cast<int>(top)));
    sFloatRect bounds;
    two.GetRect(&bounds);
    EXPECT_EQ(bounds.width, 400.0f);
    EXPECT_EQ(bounds.x, 200.0f);

    cOkDialog one(Desc("Short", 1));
    one.Build();
    // A single button is centred on 400 itself, so its left edge is 350.
    EXPECT_EQ(one.GetButton(0)->GetButtonRect().x, 350.0f);
    two.Release();
    one.Release();
}

TEST_F(DialogTest, MissingButtonPicturesAreMadeFromTheLabel)
{
    sOkDialogDesc desc = Desc("Leave?", 3);
    // Neither of these labels has a model in the fixture, so Build has to make the pictures.
    desc.buttonLabels[0] = "Leave";
    desc.buttonLabels[1] = "Keep Playing";
    cOkDialog dialog(desc);
    dialog.Build();
    // The odd spellings are deliberate: the lookup ignores case. The blank in the second label has
    // become an underscore.
    for (const char* name : {"button_leave_up", "button_Leave_over", "BUTTON_LEAVE_DOWN", "button_Keep_Playing_disabled"}) {
        cRefPtr<IGraphicsModel> model(GetGraphicsModel(InternName(name)));
        EXPECT_TRUE(model) << name;
    }
    dialog.Release();
}

TEST_F(DialogTest, ShowMakesTheDialogModalWithItsButtonsInFrontAndHideTakesThemAway)
{
    cOkDialog dialog(Desc("Text", 3));
    dialog.Build();
    ShowOkDialog(&dialog);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), &dialog);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), &dialog);
    EXPECT_TRUE(IsShown(dialog.GetButton(0)));
    EXPECT_TRUE(IsShown(dialog.GetButton(1)));
    EXPECT_EQ(dialog.GetButton(1)->GetDepth(), 100001.0f);
    // The buttons are shown as elements of their own, so hiding the dialog has to take them away
    // as well.
    HideGuiElement(&dialog);
    EXPECT_FALSE(IsShown(&dialog));
    EXPECT_FALSE(IsShown(dialog.GetButton(0)));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);
    dialog.Release();
}

TEST_F(DialogTest, ButtonsAndEscapeCloseTheDialogWithTheirIndex)
{
    struct sCase
    {
        int mask;
        const char* action;
        int reported;
    };
    // Escape reports 1 even with mask 1, where no second button exists: it means cancel, not a
    // press of a button. Enter and space report 0.
    const sCase cases[] = {{3, "first", 0}, {3, "second", 1}, {3, "escape", 1}, {1, "escape", 1},
                           {1, "enter", 0}, {3, "space", 0}};
    for (const sCase& c : cases) {
        // A new dialog and listener for each case, so a closing from an earlier case cannot be
        // counted here.
        cOkDialog dialog(Desc("Text", c.mask));
        cClosings closings;
        dialog.SetListener(&closings);
        dialog.Build();
        ShowOkDialog(&dialog);
        const std::string action = c.action;
        if (action == "first" || action == "second") {
            Click(dialog.GetButton(action == "first" ? 0 : 1));
        } else {
            // The key codes of Escape, Enter and the space bar.
            const int key = action == "escape" ? 27 : action == "enter" ? 13 : 32;
            PressKey(&dialog, key);
            // The release follows the press, so the case holds whichever of the two closes the
            // dialog.
            const sGuiEvent up{GUI_KEY_UP, key, 0, 0, 1};
            dialog.HandleEvent(&up);
            FlushGuiRemovals();
        }
        // Compares the whole list, so a second report for the same closing would fail too.
        EXPECT_EQ(closings.buttons, std::vector<int>{c.reported}) << c.mask << " " << c.action;
        EXPECT_FALSE(IsShown(&dialog)) << c.mask << " " << c.action;
        dialog.Release();
    }
}

TEST_F(DialogTest, MouseEventsOnTheDialogItselfDoNothing)
{
    cOkDialog dialog(Desc("Text", 3));
    cClosings closings;
    dialog.SetListener(&closings);
    dialog.Build();
    ShowOkDialog(&dialog);
    Click(&dialog);
    EXPECT_TRUE(closings.buttons.empty());
    EXPECT_TRUE(IsShown(&dialog));
    // Nothing closed the dialog, and it is a local, so it must leave the layout before it is
    // destroyed.
    HideGuiElement(&dialog);
    dialog.Release();
}

TEST_F(DialogTest, DrawsTheFrameAtTheTextSizeAndTheLinesLeftAlignedFromItsTop)
{
    // The size of 0 plays no part: the dialog passes its own size as the scale.
    cSizedModel* frame = RegisterSizedModel("DialogFrame", 0.0f, 0.0f);
    // At 300 pixels the 18 characters would fit on one line, so the second line comes from the
    // line break alone.
    sOkDialogDesc desc = Desc("one two three\nfour", 1);
    desc.textWidth = 300.0f;
    cOkDialog dialog(desc);
    dialog.Build();
    cRecordingCanvas canvas;
    dialog.Draw();
    ASSERT_EQ(frame->draws.size(), 1u);
    EXPECT_EQ(frame->draws[0].state.scaleX, 300.0f);
    // Two lines of 20, the margin of 5 and the buttons of 40 make 85.
    EXPECT_EQ(frame->draws[0].state.scaleY, 2 * 20.0f + 5.0f + 40.0f);
    std::vector<std::string> texts;
    for (const auto& call : canvas.calls) {
        ASSERT_EQ(call.op, "text");
        texts.push_back(call.text);
        // The block is centred by its widest line and both lines start at its left edge: 13
        // characters are 130 wide, so x is 335 for the short line too.
        EXPECT_EQ(call.x, 400.0f - static_cast<float>(dialog.GetWrappedText().widest) / 2);
        EXPECT_EQ(call.params.color, ToDrawColor(sColorARGB::FromBytes(255, 71, 27, 0)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"one two three", "four"}));
    // Half of the height of 85 above the centre, so the text begins at the top of the frame.
    EXPECT_EQ(canvas.calls[0].y, 300.0f - 42.5f);
    EXPECT_EQ(canvas.calls[1].y, 300.0f - 42.5f + 20.0f);
    dialog.Release();
}

TEST_F(DialogTest, TheCloseRequestShowsTheQuestionOfTheSituationOnceTheDialogsAreBuilt)
{
    SetQuitDialogKind(QUIT_DIALOG_FRONT_END);
    ShowQuitDialog();  // before loading ended: no dialog (the program ends at once)
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);

    BuildQuitDialogs();
    EXPECT_TRUE(AreQuitDialogsBuilt());
    EXPECT_EQ(GetQuitDialog(QUIT_DIALOG_FRONT_END)->GetDesc().textWidth, 300.0f);
    EXPECT_EQ(GetQuitDialog(QUIT_DIALOG_GAME)->GetDesc().textWidth, 400.0f);
    // Changed after the dialogs were built: the kind is looked at when the question is shown, not
    // when it is made.
    SetQuitDialogKind(QUIT_DIALOG_TUTORIAL);
    ShowQuitDialog();
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), GetQuitDialog(QUIT_DIALOG_TUTORIAL));
    EXPECT_TRUE(std::string(GetQuitDialog(QUIT_DIALOG_TUTORIAL)->GetDesc().text).find("tutorial") !=
                std::string::npos);
    // Cancel only closes it.
    Click(GetQuitDialog(QUIT_DIALOG_TUTORIAL)->GetButton(1));
    EXPECT_FALSE(IsShown(GetQuitDialog(QUIT_DIALOG_TUTORIAL)));

    ReleaseQuitDialogs();
    EXPECT_FALSE(AreQuitDialogsBuilt());
    // The kind does not belong to the fixture, so it is set back for the tests that follow.
    SetQuitDialogKind(QUIT_DIALOG_FRONT_END);
}

class CreateUserDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        dialog.SetListener(&closings);
        dialog.Build();
    }
    void TearDown() override
    {
        // Some tests end with the dialog still open, and it must be off the layout before its
        // parts are released.
        HideGuiElement(&dialog);
        dialog.Release();
        DialogTest::TearDown();
    }

    cCreateUserDialog dialog;
    cClosings closings;
};

TEST_F(CreateUserDialogTest, TheEditorFillsTheRoomAboveTheButtonsAndTakesTheKeysWhileShown)
{
    EXPECT_STREQ(dialog.GetDesc().text, "Enter your name:");
    sFloatRect bounds;
    dialog.GetEditor()->GetRect(&bounds);
    EXPECT_EQ(bounds.x, 200.0f);
    EXPECT_EQ(bounds.width, 400.0f);
    // The editor is 30 high and starts 35 above the buttons, which leaves the margin of 5 between
    // them.
    EXPECT_EQ(bounds.y, dialog.GetButton(0)->GetButtonRect().y - 35.0f);
    EXPECT_EQ(bounds.height, 30.0f);

    // Old text that showing the dialog has to clear, so that a name typed earlier does not come
    // back.
    dialog.GetEditor()->SetText("old");
    ShowOkDialog(&dialog);
    EXPECT_STREQ(dialog.GetName(), "");
    // Unlike the plain dialog, this one gives the focus to its editor, so that typed keys reach
    // it.
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), dialog.GetEditor());
    EXPECT_EQ(dialog.GetEditor()->GetDepth(), 100001.0f);
    HideGuiElement(&dialog);
    EXPECT_FALSE(IsShown(dialog.GetEditor()));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), nullptr);
}

TEST_F(CreateUserDialogTest, TheFilterRefusesWhatAFolderNameCannotHoldAndLongNames)
{
    // The nine characters Windows refuses in file names, and the ampersand.
    for (const char c : std::string("\"&*/:<>?\\|"))
        EXPECT_FALSE(dialog.FilterChar(dialog.GetEditor(), c)) << c;
    for (const char c : std::string("aZ09 _-.!"))
        EXPECT_TRUE(dialog.FilterChar(dialog.GetEditor(), c)) << c;
    // The filter is asked before the character goes in: with 19 there is room for a twentieth,
    // with 20 even a plain letter is refused.
    dialog.GetEditor()->SetText("abcdefghijklmnopqrs");  // 19
    EXPECT_TRUE(dialog.FilterChar(dialog.GetEditor(), 't'));
    dialog.GetEditor()->SetText("abcdefghijklmnopqrst");  // 20
    EXPECT_FALSE(dialog.FilterChar(dialog.GetEditor(), 'u'));
}

TEST_F(CreateUserDialogTest, EnterActsAsOkOnlyForNamesOfTwoOrMoreCharacters)
{
    ShowOkDialog(&dialog);
    dialog.GetEditor()->SetText("a");
    dialog.OnEnter(dialog.GetEditor());
    // A single character is too short, so Enter is ignored and nothing is reported.
    EXPECT_TRUE(closings.buttons.empty());
    dialog.GetEditor()->SetText("ab");
    dialog.OnEnter(dialog.GetEditor());
    FlushGuiRemovals();
    // Index 0, the same as a click on OK.
    EXPECT_EQ(closings.buttons, std::vector<int>{0});
    EXPECT_FALSE(IsShown(&dialog));
}
} // namespace
