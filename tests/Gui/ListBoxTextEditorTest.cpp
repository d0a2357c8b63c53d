#include "Gui/GuiLayout.h"
#include "Gui/ListBox.h"
#include "Gui/TextEditor.h"
#include "ModelFixture.h"
#include "Platform/VirtualKeys.h"
#include "RecordingCanvas.h"

namespace
{
// A proportional font 10 high whose listed characters are 10 pixels wide, over a glyph image.
class TextWidgetTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        std::string text = "0 10 0 1 4 ";
        const std::string characters = "abcdefghijklmnopqrstuvwxyzA*";
        text += std::to_string(characters.size());
        for (std::size_t i = 0; i < characters.size(); ++i)
            text += " " + std::string(1, characters[i]) + " " + std::to_string(i * 10) + " 10";
        font = AddFont("Small", text.c_str(), AddImage("glyphs", 280, 10));
    }

    Font* font = nullptr;
};

class cSelections : public IListBoxListener
{
public:
    void OnSelect(cListBox*, int newIndex, int oldIndex) override { calls.emplace_back(newIndex, oldIndex); }
    std::vector<std::pair<int, int>> calls;
};

class ListBoxTest : public TextWidgetTest
{
protected:
    void SetUp() override
    {
        TextWidgetTest::SetUp();
        sListBoxSettings settings;
        settings.x = 20;
        settings.y = 30;
        settings.width = 100;
        settings.height = 45;
        settings.fontName = InternName("small");
        for (int i = 0; i < 5; ++i)
            settings.colors[i] = {1.0f, 0.1f * static_cast<float>(i), 0.0f, 0.0f};
        box.Setup(&settings);
        box.SetListener(&listener);
        for (const char* row : {"one", "two", "three", "four", "five", "six"})
            box.AddItem(row);
    }
    void Click(int y, int button = 0)
    {
        const sGuiEvent event{GUI_BUTTON_DOWN, button, 25, y, 1};
        box.HandleEvent(&event);
    }

    cSelections listener;
    cListBox box;
};

TEST_F(ListBoxTest, ClicksSelectTheRowUnderThePointer)
{
    EXPECT_EQ(box.GetVisibleLineCount(), 4);
    Click(42);  // row 1
    box.SetTopIndex(2);
    Click(32);  // row 0 of the view: index 2
    Click(45, 1);
    box.SetTopIndex(5);
    Click(52);  // past the last row
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, int>>{{1, -1}, {2, 1}}));
    EXPECT_EQ(box.GetSelection(), 2);
    box.SetTopIndex(6);
    EXPECT_EQ(box.GetTopIndex(), 5);
    box.SetSelection(-1);
    EXPECT_EQ(box.GetSelection(), 2);
    EXPECT_STREQ(box.GetItem(2), "three");
    EXPECT_EQ(box.GetItem(6), nullptr);
    box.ClearFont();
    EXPECT_EQ(box.GetVisibleLineCount(), 0);
}

TEST_F(ListBoxTest, RemovingTheSelectedLastRowSelectsTheNewLastRow)
{
    box.SetSelection(5);
    box.RemoveItem(5);
    EXPECT_EQ(box.GetSelection(), 4);
    box.RemoveItem(9);
    EXPECT_EQ(box.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i)
        box.RemoveItem(0);
    EXPECT_EQ(box.GetSelection(), -1);
}

TEST_F(ListBoxTest, DrawsBackgroundRowsSelectionAndBorder)
{
    cRecordingCanvas canvas;
    box.SetTopIndex(1);
    box.SetSelection(2);
    EXPECT_EQ(box.Draw(), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"fill", "text", "fill", "text", "text", "text", "line", "line",
                                                      "line", "line"}));
    EXPECT_EQ(canvas.calls[0].rect, (sRect{20, 30, 100, 45}));
    EXPECT_EQ(canvas.calls[0].params.color.r, 0.1f);
    EXPECT_EQ(canvas.calls[1].text, "two");
    EXPECT_EQ(canvas.calls[1].x, 21.0f);
    EXPECT_EQ(canvas.calls[1].y, 31.0f);
    EXPECT_EQ(canvas.calls[1].params.color.r, 0.0f);
    EXPECT_EQ(canvas.calls[2].rect, (sRect{20, 41, 100, 10}));
    EXPECT_FLOAT_EQ(canvas.calls[2].params.color.r, 0.4f);
    EXPECT_EQ(canvas.calls[3].text, "three");
    EXPECT_FLOAT_EQ(canvas.calls[3].params.color.r, 0.3f);
    EXPECT_EQ(canvas.calls[5].text, "five");
    EXPECT_FLOAT_EQ(canvas.calls[6].params.color.r, 0.2f);
    EXPECT_EQ(canvas.calls[1].params.font, font);
}

class cEditorListener : public ITextEditorListener
{
public:
    void OnEnter(cTextEditor*) override { ++enters; }
    bool FilterChar(cTextEditor*, char character) override { return character != 'x'; }
    int enters = 0;
};

class TextEditorTest : public TextWidgetTest
{
protected:
    void SetUp() override
    {
        TextWidgetTest::SetUp();
        Platform::SetSyncKeyDown(0x10, false);
        for (int i = 0; i < 3; ++i)
            SetupEditor(editors[i], i * 100, 35, TEXT_EDITOR_TAB_FOCUS | TEXT_EDITOR_CLICK_FOCUS);
        editors[0].SetListener(&listener);
    }
    void TearDown() override
    {
        Platform::SetSyncKeyDown(0x10, false);
        TextWidgetTest::TearDown();
    }
    void SetupEditor(cTextEditor& editor, int x, int width, unsigned flags)
    {
        sTextEditorSettings settings;
        settings.x = x;
        settings.y = 10;
        settings.width = width;
        settings.height = 25;
        settings.fontName = InternName("Small");
        settings.flags = flags;
        settings.colors[TEXT_EDITOR_CARET] = {1.0f, 1.0f, 0.0f, 0.0f};
        editor.Setup(&settings);
    }
    void Type(cTextEditor& editor, const std::vector<int>& keys)
    {
        for (int key : keys) {
            const sGuiEvent event{GUI_KEY_DOWN, key, 0, 0, 1};
            editor.HandleEvent(&event);
        }
    }

    cEditorListener listener;
    cTextEditor editors[3];
};

TEST_F(TextEditorTest, TypedKeysBecomeCharactersUntilTheWidthIsReached)
{
    cTextEditor& editor = editors[0];
    Type(editor, {8, 'A', 'B', 'X', 'C', 'D'});  // Backspace on empty text, then 'x' refused
    EXPECT_STREQ(editor.GetText(), "abc");        // "abc" + 10 + 2 is not below 35
    Type(editor, {8});
    Platform::SetSyncKeyDown(0x10, true);
    Type(editor, {'A', '1'});                     // '!' is not in the font
    EXPECT_STREQ(editor.GetText(), "abA");
    Type(editor, {13});
    EXPECT_EQ(listener.enters, 1);
    editor.SetFlags(TEXT_EDITOR_READ_ONLY);
    Type(editor, {8});
    EXPECT_STREQ(editor.GetText(), "abA");
}

TEST_F(TextEditorTest, PasswordsShowAsterisksAndTheCaretFollowsThem)
{
    cTextEditor& editor = editors[1];
    editor.SetText("hello");
    editor.SetFlags(TEXT_EDITOR_PASSWORD);
    EXPECT_EQ(editor.GetShownText(), "*****");
    PushGuiElement(&editor, GUI_LIST_FOCUS);
    cRecordingCanvas canvas;
    EXPECT_EQ(editor.Draw(), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"fill", "text", "line", "line", "line", "line", "line"}));
    EXPECT_EQ(canvas.calls[1].text, "*****");
    EXPECT_EQ(canvas.calls[1].x, 101.0f);
    EXPECT_EQ(canvas.calls[1].y, 17.0f);  // (25 - 10) div 2 below the top
    EXPECT_EQ(canvas.calls[2].rect, (sRect{152, 17, 152, 27}));
    EXPECT_EQ(canvas.calls[2].params.color, (sColorRGBA{1.0f, 0.0f, 0.0f, 1.0f}));
    PopGuiElement(&editor, GUI_LIST_FOCUS);
    canvas.calls.clear();
    editor.Draw();
    EXPECT_EQ(canvas.calls.size(), 6u);  // no caret without the focus
}

TEST_F(TextEditorTest, TabMovesTheFocusToTheNextEditorAndFromTheLastToTheFirst)
{
    for (auto& editor : editors)
        ShowGuiElement(&editor);
    HandleGuiMessage(nullptr, 513, 0, (15 << 16) | 205);  // a click on the third
    EXPECT_TRUE(editors[2].HasFocus());
    HandleGuiMessage(nullptr, 513, 0, (15 << 16) | 205);
    HandleGuiMessage(nullptr, 256, 9, 1);
    EXPECT_TRUE(editors[0].HasFocus());
    HandleGuiMessage(nullptr, 256, 9, 1);
    EXPECT_TRUE(editors[1].HasFocus());
    HandleGuiMessage(nullptr, 256, 'A', 1);
    EXPECT_STREQ(editors[1].GetText(), "a");
    EXPECT_EQ(PopGuiElement(&editors[1], GUI_LIST_FOCUS), 0);
    EXPECT_EQ(GetGuiLayout()->GetListFront(GUI_LIST_FOCUS), nullptr);  // no copies left behind
    for (auto& editor : editors)
        HideGuiElement(&editor);
}
}
