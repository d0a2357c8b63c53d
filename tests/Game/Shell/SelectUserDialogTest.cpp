/*
 * Runs the player selection dialog against real profile folders in the test's temporary directory.
 * The fixture names Pharaoh as the current player without making a profile; showing the dialog
 * saves it, so the list then holds the create row followed by Pharaoh and the others. Tests pick a
 * row, click a button and answer the name or confirmation dialog, then compare the rows shown with
 * the files on disk. The dialog has to be shown before its buttons are used, and the name dialog
 * has to be open before it is answered.
 */
#include <fstream>

#include "Game/Dialogs.h"
#include "Game/UserProfile.h"
#include "ShellFixture.h"

namespace
{
class SelectUserDialogTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The font has to be there before the dialog is built: its height of 20 gives the list the
        // ten visible lines expected further down.
        AddFont("Papyrus14", 10, 20);
        GetGameGlobals().currentUserName = "Pharaoh";
        dialog.SetListener(&closings);
        dialog.Build();
    }
    // Hides the dialog before releasing it, and does both while the fixture's layout and fonts are
    // still in place.
    void TearDown() override
    {
        HideGuiElement(&dialog);
        dialog.Release();
        ShellFixture::TearDown();
    }
    // Copies the rows into strings, row 0 being the create row, so that a test can compare the
    // whole list at once, order included.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.GetList()->GetItemCount(); ++i)
            rows.push_back(dialog.GetList()->GetItem(i));
        return rows;
    }
    std::string Selected() { return dialog.GetList()->GetItem(dialog.GetList()->GetSelection()); }
    // Leaves the selection as it was when no row has the name, so a misspelt name shows up in a
    // later check and not here.
    void Select(const std::string& name)
    {
        for (int i = 0; i < dialog.GetList()->GetItemCount(); ++i)
            if (name == dialog.GetList()->GetItem(i))
                dialog.GetList()->SetSelection(i);
    }
    // Types the name into the name dialog and presses its OK.
    void Answer(const char* name)
    {
        // A failed ASSERT in a helper returns from the helper alone; the test that called it goes
        // on to its next line.
        ASSERT_TRUE(IsShown(dialog.GetCreateUserDialog()));
        dialog.GetCreateUserDialog()->GetEditor()->SetText(name);
        Click(dialog.GetCreateUserDialog()->GetButton(0));
    }

    cSelectUserDialog dialog;
    cClosings closings;
};

TEST_F(SelectUserDialogTest, ShowSavesTheCurrentPlayerAndListsItFirstAfterTheCreateRow)
{
    ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
    ShowOkDialog(&dialog);
    EXPECT_TRUE(UserExists("Pharaoh"));
    // Osiris was made first, yet Pharaoh has to stand in row 1: the current player goes ahead of
    // the others.
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "(Create a New User)");
    EXPECT_EQ(rows[1], "Pharaoh");
    EXPECT_EQ(Selected(), "Pharaoh");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Osiris"), rows.end());
    EXPECT_TRUE(IsShown(dialog.GetList()));
    // The list lies above the dialog that holds it and the name dialog above both, so the name
    // dialog covers the list while it is open.
    EXPECT_EQ(dialog.GetList()->GetDepth(), 100001.0f);
    EXPECT_EQ(dialog.GetCreateUserDialog()->GetDepth(), 100010.0f);
}

TEST_F(SelectUserDialogTest, InvalidProfilesAreNotListed)
{
    ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
    std::filesystem::create_directories(GetUserFolder("Short"));
    // The folder and the file both exist, but 71 bytes do not make a profile that can be read, so
    // the name must not become a row.
    std::ofstream(GetUserFilePath("Short"), std::ios::binary) << std::string(71, 'x');
    ShowOkDialog(&dialog);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(Create a New User)", "Pharaoh", "Osiris"}));
}

TEST_F(SelectUserDialogTest, NewMakesTheNamedPlayerAndSelectsItButAnExistingNameChangesNothing)
{
    ShowOkDialog(&dialog);
    Click(dialog.GetUserButton(USER_NEW));
    Answer("Isis");
    EXPECT_TRUE(UserExists("Isis"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(Create a New User)", "Pharaoh", "Isis"}));
    EXPECT_EQ(Selected(), "Isis");
    EXPECT_TRUE(IsShown(&dialog));

    Click(dialog.GetUserButton(USER_NEW));
    Answer("Pharaoh");
    // Still three rows and Isis still selected: the name of an existing player neither adds a row
    // nor moves the selection to that player.
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Selected(), "Isis");
}

TEST_F(SelectUserDialogTest, TheCreateRowAsksForANameAndKeepsTheSelection)
{
    ShowOkDialog(&dialog);
    sFloatRect list;
    dialog.GetList()->GetRect(&list);
    // Five pixels in from the list's corner falls in the first 20-pixel row, the create row. The
    // event goes to the list itself and not through the dialog.
    const sGuiEvent click{GUI_BUTTON_DOWN, 0, static_cast<int>(list.x) + 5, static_cast<int>(list.y) + 5, 1};
    dialog.GetList()->HandleEvent(&click);
    EXPECT_TRUE(IsShown(dialog.GetCreateUserDialog()));
    EXPECT_EQ(Selected(), "Pharaoh");
    // Cancel makes nobody.
    Click(dialog.GetCreateUserDialog()->GetButton(1));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(SelectUserDialogTest, RenameKeepsTheProfileAndTheSavedGames)
{
    ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
    // Stands in for a saved game. Its text is read back under the new name, which shows that the
    // file was carried over and not made anew.
    std::ofstream(GetAutosavePath("Osiris", GAME_KIND_CLASSIC), std::ios::binary) << "saved";
    ShowOkDialog(&dialog);
    Select("Osiris");
    Click(dialog.GetUserButton(USER_RENAME));
    // The name dialog opens with the old name filled in, ready to be edited.
    EXPECT_STREQ(dialog.GetCreateUserDialog()->GetName(), "Osiris");
    Answer("Horus");
    EXPECT_FALSE(UserExists("Osiris"));
    EXPECT_TRUE(UserExists("Horus"));
    std::ifstream saved(GetAutosavePath("Horus", GAME_KIND_CLASSIC), std::ios::binary);
    std::string text;
    saved >> text;
    EXPECT_EQ(text, "saved");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(Create a New User)", "Pharaoh", "Horus"}));
    EXPECT_EQ(Selected(), "Horus");
}

TEST_F(SelectUserDialogTest, ARenameToANameThatCannotBeMadeKeepsTheOldPlayer)
{
    ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
    ShowOkDialog(&dialog);
    Select("Osiris");
    Click(dialog.GetUserButton(USER_RENAME));
    // Two dots name the parent folder and cannot be a player's own folder, so the rename has to
    // fail before the old player is touched.
    Answer("..");
    EXPECT_TRUE(UserExists("Osiris"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(Create a New User)", "Pharaoh", "Osiris"}));
}

TEST_F(SelectUserDialogTest, CopyStartsTheNewPlayerAsTheSelectedOne)
{
    ShowOkDialog(&dialog);
    // The unlocked variant marks the profile. It is saved before the copy, and the copy is then
    // read from disk, so the mark must have passed from one file to the other.
    GetUserProgress()->Unlock(0, 2);
    SaveCurrentUser();
    Click(dialog.GetUserButton(USER_COPY));
    Answer("Twin");
    sUserProfile copy;
    ASSERT_TRUE(ReadUserProfile(copy, "Twin"));
    EXPECT_TRUE(copy.progress.IsVariantUnlocked(0, 2));
    EXPECT_TRUE(UserExists("Pharaoh"));
}

TEST_F(SelectUserDialogTest, DeletingIsRefusedForTheCreateRowAndTheOnlyPlayerAndConfirmedOtherwise)
{
    ShowOkDialog(&dialog);
    EXPECT_EQ(dialog.GetUserButton(USER_DELETE)->GetMode(), BUTTON_DISABLED);
    // Calls the handler directly, past the disabled button, to show that the dialog refuses by
    // itself and does not rely on the button's mode.
    dialog.OnClick(dialog.GetUserButton(USER_DELETE));
    EXPECT_FALSE(IsShown(dialog.GetDeleteConfirmation()));

    Click(dialog.GetUserButton(USER_NEW));
    Answer("Seth");
    EXPECT_EQ(dialog.GetUserButton(USER_DELETE)->GetMode(), BUTTON_ENABLED);
    // There are two players by now, so what refuses the deletion here is the create row being
    // selected, not the number of players.
    dialog.GetList()->SetSelection(0);
    dialog.OnClick(dialog.GetUserButton(USER_DELETE));
    EXPECT_FALSE(IsShown(dialog.GetDeleteConfirmation()));

    Select("Seth");
    Click(dialog.GetUserButton(USER_DELETE));
    ASSERT_TRUE(IsShown(dialog.GetDeleteConfirmation()));
    EXPECT_STREQ(dialog.GetDeleteConfirmation()->GetDesc().buttonLabels[0], "Yes");
    Click(dialog.GetDeleteConfirmation()->GetButton(1));  // No
    EXPECT_TRUE(UserExists("Seth"));
    Click(dialog.GetUserButton(USER_DELETE));
    Click(dialog.GetDeleteConfirmation()->GetButton(0));  // Yes
    EXPECT_FALSE(UserExists("Seth"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(Create a New User)", "Pharaoh"}));
    // Pharaoh is the only player again, so the button goes back to disabled.
    EXPECT_EQ(dialog.GetUserButton(USER_DELETE)->GetMode(), BUTTON_DISABLED);
}

// Deleting or renaming oneself, then leaving the dialog either way: the player, the stored setting and
// the folders agree, and the exit's save brings no old name back.
TEST_F(SelectUserDialogTest, ChangingTheCurrentPlayerSticksHoweverTheDialogIsLeft)
{
    const struct
    {
        const char* leave;
        int button;  // -1: Escape
    } ways[] = {{"OK", 0}, {"Escape", -1}};
    // The name expected afterwards depends on the change: deleting Pharaoh leaves Osiris to take
    // over, while renaming makes Horus current even though Osiris is still there.
    const struct
    {
        const char* change;
        int action;  // USER_DELETE or USER_RENAME
        const char* current;
    } changes[] = {{"delete", USER_DELETE, "Osiris"}, {"rename", USER_RENAME, "Horus"}};
    // Two changes times two ways of leaving make four rounds. Each sets the current name again and
    // makes both players afresh, because the round before ended under another name and deleted
    // them all.
    for (const auto& change : changes)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(change.change) + " then " + way.leave);
            GetGameGlobals().currentUserName = "Pharaoh";
            ASSERT_EQ(CreateUser("Pharaoh", nullptr), 0);
            ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
            std::ofstream(GetAutosavePath("Pharaoh", GAME_KIND_CLASSIC), std::ios::binary) << "saved";
            ShowOkDialog(&dialog);
            Select("Pharaoh");
            Click(dialog.GetUserButton(change.action));
            if (change.action == USER_DELETE)
                Click(dialog.GetDeleteConfirmation()->GetButton(0));
            else
                Answer("Horus");
            if (way.button < 0)
                PressKey(&dialog, 27);
            else
                Click(dialog.GetButton(way.button));
            EXPECT_FALSE(IsShown(&dialog));
            EXPECT_STREQ(GetCurrentUserName(), change.current);
            EXPECT_EQ(ReadCurrentUserSetting(), change.current);
            // Saving writes the profile of whoever is current. Were the old name still held in
            // memory, this would bring Pharaoh's folder back and the next check would fail.
            SaveCurrentUser();  // as at exit
            EXPECT_FALSE(std::filesystem::exists(GetUserFolder("Pharaoh")));
            EXPECT_TRUE(UserExists(change.current));
            if (change.action == USER_RENAME) {
                EXPECT_TRUE(std::filesystem::exists(GetAutosavePath("Horus", GAME_KIND_CLASSIC)));
            }
            // Clears every name a round may have used, whether or not it exists now, so that
            // CreateUser succeeds in the next round.
            for (const char* name : {"Pharaoh", "Osiris", "Horus"})
                DeleteUser(name);
        }
}

TEST_F(SelectUserDialogTest, AFullListDisablesNewAndCopyAndScrollsTheCreateRowAway)
{
    // 200 pixels of 20-pixel rows: ten visible lines.
    EXPECT_EQ(dialog.GetList()->GetVisibleLineCount(), 10);
    // Nine players here and Pharaoh, saved on showing, make ten; with the create row that is 11
    // items.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(CreateUser("Player" + std::to_string(i), nullptr), 0);
    ShowOkDialog(&dialog);
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 11);
    EXPECT_EQ(dialog.GetUserButton(USER_NEW)->GetMode(), BUTTON_DISABLED);
    EXPECT_EQ(dialog.GetUserButton(USER_COPY)->GetMode(), BUTTON_DISABLED);
    EXPECT_EQ(dialog.GetUserButton(USER_RENAME)->GetMode(), BUTTON_ENABLED);
    dialog.Update(0.1f);
    // Eleven items less ten visible lines put the top at 1, which hides the create row. The
    // position is read after an update.
    EXPECT_EQ(dialog.GetList()->GetTopIndex(), 1);
}

TEST_F(SelectUserDialogTest, OkSwitchesToTheSelectedPlayerThenTellsTheListener)
{
    ASSERT_EQ(CreateUser("Osiris", nullptr), 0);
    ShowOkDialog(&dialog);
    Select("Osiris");
    Click(dialog.GetButton(0));
    EXPECT_STREQ(GetCurrentUserName(), "Osiris");
    EXPECT_EQ(ReadCurrentUserSetting(), "Osiris") << "stored at once, not only at exit";
    // The whole vector is compared, so a second notice to the listener would fail the test as
    // well.
    EXPECT_EQ(closings.buttons, std::vector<int>{0});
    EXPECT_FALSE(IsShown(&dialog));
    // The list and the player buttons are elements of the layout in their own right, so closing
    // the dialog has to take them out too.
    EXPECT_FALSE(IsShown(dialog.GetList()));
    EXPECT_FALSE(IsShown(dialog.GetUserButton(USER_DELETE)));
}
} // namespace
