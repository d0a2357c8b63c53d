#pragma once
// The front end's screens over fakes: on top of the shell core's test set-up (temporary user folders, a
// quiet display, the services record restored), a resource manager with the test's images and fonts, the
// model and font registries, a recording game sound service, an empty GUI layout and no high-score file.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fonts/FontManager.h"
#include "Game/ButtonPanel.h"
#include "Game/Dialogs.h"
#include "Game/Globals/GameGlobals.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShellForTests.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Game/UserProfile.h"
#include "Gui/SizedModel.h"
#include "ShellCoreSupport.h"
#include "Util/InternedName.h"

// Records what the screens ask of the game sound service.
class cShellSound : public cRecordingGameSound
{
public:
    int PlayMusic(const char* name) override
    {
        music.push_back(name);
        return 0;
    }
    int Mute() override
    {
        muted = true;
        return 0;
    }
    int Unmute() override
    {
        muted = false;
        return 0;
    }
    bool IsMuted() override { return muted; }

    std::vector<std::string> music;
    bool muted = false;
};

// Records the buttons that closed a dialog.
class cClosings : public IOkDialogListener
{
public:
    void OnDialogClosed(cOkDialog*, int button) override { buttons.push_back(button); }
    std::vector<int> buttons;
};

// A panel with nothing on it, to stand for another screen.
inline const sButtonPanelLayout kBareLayout = {"no_such_back", false, {}, 0, nullptr, nullptr, false, {}, 0.0f, 0.0f};

class ShellFixture : public ShellCoreTest
{
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        std::error_code error;
        std::filesystem::remove_all(ShellTestFolder() / "data" / "Kelvarin", error);
        // The display bits follow the quiet display (a window in 2D).
        ReadDisplayOptions(OPTION_FULLSCREEN | OPTION_CUSTOM_CURSORS | OPTION_HARDWARE_3D);
        GetGameGlobals().resourceManager = &resources;
        GetGameGlobals().sound = &sound;
        m_savedLayout = SetGuiLayout(&layout);
        InitGraphicsModels();
        InitGraphicsFonts();
    }
    void TearDown() override
    {
        FlushGuiRemovals();
        ReleaseGraphicsModels();
        ShutdownGraphicsFonts();
        SetGuiLayout(m_savedLayout);
        ShellCoreTest::TearDown();
    }

    // A transparent image under its name.
    Image* AddImage(const char* name, int width, int height)
    {
        images.push_back(std::make_unique<Image>(name, width, height));
        resources.images[InternName(name)] = images.back().get();
        return images.back().get();
    }
    // A font whose every character is `width` pixels wide and `height` high, over a glyph image.
    Font* AddFont(const char* name, int width = 10, int height = 20)
    {
        std::istringstream in("0 " + std::to_string(height) + " " + std::to_string(width) + " 0 " +
                              std::to_string(width) + " 0");
        sFontMetrics metrics;
        EXPECT_TRUE(ParseFontMetrics(in, metrics));
        fonts.push_back(std::make_unique<Font>(metrics, nullptr, AddImage((std::string(name) + " glyphs").c_str(), 64, 64)));
        resources.fonts[InternName(name)] = fonts.back().get();
        return fonts.back().get();
    }
    // Each of the names as a sized model.
    void AddModels(std::initializer_list<const char*> names, float width = 10.0f, float height = 10.0f)
    {
        for (const char* name : names)
            RegisterSizedModel(name, width, height);
    }
    cSizedModel* Model(const char* name)
    {
        IGraphicsModel* model = GetGraphicsModel(InternName(name));
        if (model)
            model->Release();  // the registry keeps it
        return dynamic_cast<cSizedModel*>(model);
    }
    bool IsShown(IGuiElement* element) { return layout.ContainsElement(element); }
    void Click(IGuiElement* element)
    {
        const sGuiEvent events[] = {{GUI_MOUSE_ENTER, 0, 0, 0, 0}, {GUI_BUTTON_DOWN, 0, 0, 0, 1},
                                    {GUI_BUTTON_UP, 0, 0, 0, 1}, {GUI_MOUSE_LEAVE, 0, 0, 0, 0}};
        for (const sGuiEvent& event : events)
            element->HandleEvent(&event);
        FlushGuiRemovals();
    }
    void PressKey(IGuiElement* element, int key)
    {
        const sGuiEvent event{GUI_KEY_DOWN, key, 0, 0, 1};
        element->HandleEvent(&event);
        FlushGuiRemovals();
    }

    cFakeResourceManager resources;
    cShellSound sound;
    cGuiLayout layout;
    std::vector<std::unique_ptr<Image>> images;
    std::vector<std::unique_ptr<Font>> fonts;

private:
    IGuiLayout* m_savedLayout = nullptr;
};
