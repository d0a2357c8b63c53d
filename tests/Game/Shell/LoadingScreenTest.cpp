/*
 * Runs the loading screen against fake loaders and checks when it waits, when it leaves and what
 * it does on leaving. The loading thread works through the loader in real time, while the splashes
 * and the transition advance only by the ticks a test hands out, so tests wait for the thread
 * first and then tick. Leaving with everything loaded runs the post-load set-up; leaving early
 * stops the thread after its current item and skips the set-up. The remaining tests take single
 * splashes and the loading widget without entering the screen.
 */
#include "Game/LoadingScreen.h"

#include "Engine/AppMode.h"
#include "Engine/ResourceManager.h"
#include "Game/Dialogs.h"
#include "Game/GameServices.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShellForTests.h"
#include "Gui/GuiLayout.h"
#include "ShellCoreSupport.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A loader whose items take a while each; it records whether an item was ever cut off or the loader
// released while the thread was still in it.
class cSlowLoader final : public IResourceLoader
{
public:
    cSlowLoader(int total, std::chrono::milliseconds perItem) : m_total(total), m_perItem(perItem) {}
    // The test deletes it; the loading screen only releases it.
    ~cSlowLoader() override = default;

    int GetTotalCount() override { return m_total; }
    int GetLoadedCount() override { return finished.load(); }
    // Returns 2 while items remain and 0 once the last is done or there was none. The started
    // count rises before the sleep and the finished count after it, so the two differ exactly
    // while an item is in hand.
    int LoadNext() override
    {
        if (finished.load() == m_total)
            return 0;
        started.fetch_add(1);
        std::this_thread::sleep_for(m_perItem);
        finished.fetch_add(1);
        return finished.load() < m_total ? 2 : 0;
    }
    // Only takes notes, so that the test can still read the counters afterwards. With 3 items
    // started and 2 finished, it records a release in the middle of an item.
    void Release() override
    {
        releasedWhileLoading = started.load() != finished.load();
        released = true;
    }

    // Atomic because the loading thread counts while the test thread polls.
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    bool released = false;
    bool releasedWhileLoading = false;

private:
    int m_total;
    std::chrono::milliseconds m_perItem;
};

class cLoaderResources : public cFakeResourceManager
{
public:
    IResourceLoader* CreateLoader(const char* group) override
    {
        // Keeps the pointer itself rather than a copy of the text, so a test can check that the
        // name was interned.
        requestedGroup = group;
        return loader;
    }
    IResourceLoader* loader = nullptr;
    const char* requestedGroup = nullptr;
};

class cMusicSound : public cRecordingGameSound
{
public:
    int PlayMusic(const char* name) override
    {
        music.push_back(name);
        return 0;
    }
    std::vector<std::string> music;
};

// Polls for up to 2000 sleeps of at least a millisecond, so a stuck thread fails the test instead
// of hanging it. The condition must be cheap and repeatable: it is evaluated once more for the
// result.
template <class Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}
}

class LoadingScreenTest : public ShellCoreTest
{
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        m_savedLayout = SetGuiLayout(&layout);
        sGameGlobals& globals = GetGameGlobals();
        // Starts from fresh globals, since several tests check whether the initialised flag was
        // set by their own run.
        globals = sGameGlobals{};
        globals.resourceManager = &resources;
        globals.sound = &sound;
        globals.loadingScreen = &screen;
    }
    void TearDown() override
    {
        // Comes first, because leaving the screen stops the loading thread while the loader,
        // resources and layout it works with still exist.
        ExitAllAppModes();
        FlushGuiRemovals();
        SetGuiLayout(m_savedLayout);
        ShellCoreTest::TearDown();
    }

    // The fixture owns the image and the resource manager gets a plain pointer. Growing the vector
    // moves the owning pointers but not the images, so earlier addresses stay valid.
    Image* AddImage(const char* name, int width, int height)
    {
        images.push_back(std::make_unique<Image>(name, width, height));
        resources.images[InternName(name)] = images.back().get();
        return images.back().get();
    }

    void Enter()
    {
        // The request only queues the change; the tick of zero length carries it out without using
        // up any splash time.
        RequestAppModeTransition(MODE_TRANSITION_REPLACE, &screen);
        UpdateAppModes(0.0f);
    }

    // Game ticks as the game step runs them, until the loading screen is no longer current.
    int TickUntilLeft(float dt, int limit = 1000)
    {
        int ticks = 0;
        // The limit keeps a screen that never leaves from looping forever. Callers check the
        // current mode rather than rely on the count.
        while (GetCurrentAppMode() == &screen && ticks < limit) {
            UpdateGuiElements(dt);
            UpdateAppModes(dt);
            ++ticks;
        }
        return ticks;
    }

    void CutSplashesShort()
    {
        // One key press leaves a splash half a second at most, so the longest wait of 12 s shrinks
        // to a few ticks.
        const sGuiEvent key{GUI_KEY_DOWN, 32, 0, 0, 1};
        for (int i = 0; i < 3; ++i)
            screen.GetSplash(i).HandleEvent(&key);
    }

    cGuiLayout layout;
    cLoaderResources resources;
    cMusicSound sound;
    cLoadingScreen screen;
    std::vector<std::unique_ptr<Image>> images;

private:
    IGuiLayout* m_savedLayout = nullptr;
};

TEST_F(LoadingScreenTest, TheLoaderIsDrivenToTheEndAndTheSetUpRunsOnLeaving)
{
    auto* loader = new cSlowLoader(4, std::chrono::milliseconds(1));
    resources.loader = loader;
    Enter();
    // EXPECT_EQ on two character pointers compares addresses, so this holds only for the interned
    // name.
    EXPECT_EQ(resources.requestedGroup, InternName("LoadingThread"));
    EXPECT_EQ(GetLoadingScreenLoader(), loader);
    EXPECT_EQ(sound.music, (std::vector<std::string>{"music_intro"}));

    CutSplashesShort();
    // Ticks pass simulated time but the thread needs real time, so the loader has to finish before
    // the ticking starts.
    ASSERT_TRUE(WaitFor([&] { return loader->finished.load() == 4; }));
    TickUntilLeft(0.05f);
    EXPECT_EQ(GetCurrentAppMode(), nullptr) << "the main menu (none here) replaced it";
    EXPECT_EQ(loader->started.load(), 4);
    EXPECT_TRUE(loader->released);
    EXPECT_FALSE(loader->releasedWhileLoading);
    EXPECT_EQ(GetLoadingScreenLoader(), nullptr);
    EXPECT_TRUE(GetGameGlobals().initialised);
    // The screen has let go of the loader by now; deleting it earlier would pull it from under the
    // thread.
    delete loader;
}

TEST_F(LoadingScreenTest, LeavingEarlyStopsTheThreadAfterTheItemInHand)
{
    // 50 items of 20 ms take at least a second, so the exit after the first start comes well
    // before the end.
    auto* loader = new cSlowLoader(50, std::chrono::milliseconds(20));
    resources.loader = loader;
    Enter();
    ASSERT_TRUE(WaitFor([&] { return loader->started.load() >= 1; }));
    ExitAllAppModes();  // the program closes during loading
    EXPECT_TRUE(loader->released);
    EXPECT_FALSE(loader->releasedWhileLoading) << "no item is left half loaded";
    EXPECT_LT(loader->finished.load(), 50);
    EXPECT_FALSE(GetGameGlobals().initialised) << "no post-load set-up";
    EXPECT_EQ(GetLoadingScreenLoader(), nullptr);
    const int finished = loader->finished.load();
    // 50 ms is longer than two items, so a thread still running would have started another by
    // then.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(loader->started.load(), finished) << "the thread is gone";
    delete loader;
}

TEST_F(LoadingScreenTest, ClosingOnceAllIsLoadedSetsUpAndShutsDownWhole)
{
    auto* loader = new cSlowLoader(2, std::chrono::milliseconds(1));
    resources.loader = loader;
    Enter();
    ASSERT_TRUE(WaitFor([&] { return loader->finished.load() == 2; }));
    GetGameGlobals().currentUserName = "Closer";
    // Shuts down while the loading screen is still current. As all items are loaded, the set-up
    // runs on the way out, and the user file is written under the name set above.
    ShutdownGameGlobals();  // the splashes are still shown
    EXPECT_TRUE(GetGameGlobals().initialised);
    EXPECT_FALSE(AreQuitDialogsBuilt()) << "the dialogs built on leaving are released";
    EXPECT_TRUE(fs::exists(UsersFolder() / "Closer" / "user.dat"));
    delete loader;
}

TEST_F(LoadingScreenTest, AFailureOnTheLoadingThreadReachesTheMainThread)
{
    class cThrowingLoader final : public IResourceLoader
    {
    public:
        int GetTotalCount() override { return 2; }
        int GetLoadedCount() override { return 0; }
        int LoadNext() override { throw std::runtime_error("Unable to open resource.box"); }
        // Deletes itself on release, unlike cSlowLoader, so this test has no delete of its own.
        void Release() override { delete this; }
    };
    resources.loader = new cThrowingLoader;
    Enter();
    bool thrown = false;
    // Generous: on a machine loaded by a parallel test run the loading thread may start late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // An exception cannot leave its thread by itself; the screen has to carry it over and throw it
    // from a tick on this one. The loop ticks until that happens, and an error with another text
    // does not count.
    while (!thrown && std::chrono::steady_clock::now() < deadline) {
        try {
            UpdateAppModes(0.001f);
        } catch (const std::runtime_error& error) {
            thrown = std::string(error.what()) == "Unable to open resource.box";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(thrown);
}

TEST_F(LoadingScreenTest, WithNothingToLoadTheTransitionFollowsTheSplashes)
{
    auto* loader = new cSlowLoader(0, std::chrono::milliseconds(0));
    resources.loader = loader;
    AddImage("publisher_splash", 800, 600);
    Enter();

    screen.GetWidget().Draw();
    // With a total of 0 a plain division of loaded by total would give NaN, which equals nothing;
    // the bar must read 0.
    EXPECT_EQ(screen.GetWidget().GetEntry(cLoadingWidget::kProgressEntry).fraction, 0.0f);

    // The splashes run 4, 8 and 12 s from the same moment.
    int ticks = 0;
    while (screen.GetTransition() == 0.0f && ticks < 1000) {
        UpdateGuiElements(0.05f);
        UpdateAppModes(0.05f);
        ++ticks;
    }
    // The longest splash decides: 12 s are 240 ticks of 0.05 s, and the tolerance allows two ticks
    // more or less.
    EXPECT_NEAR(ticks * 0.05f, 12.0f, 0.11f);
    // The transition grows by 0.75 a second, so its first tick gives 0.0375.
    EXPECT_FLOAT_EQ(screen.GetTransition(), 0.05f * 0.75f);

    UpdateGuiElements(0.1f);
    // At the normal rate this tick would only reach 0.0375 + 0.075 = 0.1125; a tick this long
    // jumps to the end instead.
    UpdateAppModes(0.1f);  // a slow tick ends the transition
    EXPECT_EQ(screen.GetTransition(), 1.0f);
    EXPECT_EQ(GetCurrentAppMode(), &screen);
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), nullptr) << "replaced on the next tick";
    delete loader;
}

TEST_F(LoadingScreenTest, AKeyCutsASplashToHalfASecond)
{
    AddImage("publisher_splash", 400, 300);
    cSplashScreen& publisher = screen.GetSplash(0);
    publisher.Start("publisher_splash", 4.0f);
    sFloatRect bounds;
    publisher.GetRect(&bounds);
    // The image is centred on the 800 by 600 screen: (800 - 400) / 2 = 200 and (600 - 300) / 2 =
    // 150.
    EXPECT_EQ(bounds.x, 200.0f);
    EXPECT_EQ(bounds.y, 150.0f);
    ShowGuiElement(&publisher);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_COVER), &publisher);

    const sGuiEvent press{GUI_BUTTON_DOWN, 0, 10, 10, 1};
    publisher.HandleEvent(&press);
    EXPECT_FLOAT_EQ(publisher.GetTimeLeft(), 0.5f);
    publisher.HandleEvent(&press);
    EXPECT_FLOAT_EQ(publisher.GetTimeLeft(), 0.5f) << "less is never raised";

    publisher.Update(0.05f);
    // 0.45 s of the last 0.5 s remain, and 0.45 / 0.5 = 0.9.
    EXPECT_FLOAT_EQ(publisher.GetAlpha(), 0.9f);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_COVER), nullptr) << "what lies behind shows through the fade";
    EXPECT_TRUE(IsGuiElementShown(&publisher));
    // By the clock 0.35 s would still be left, so it is the length of the frame that ends it. The
    // removal takes effect at the flush.
    publisher.Update(0.1f);  // a slow frame during the fade ends the splash
    FlushGuiRemovals();
    EXPECT_FALSE(IsGuiElementShown(&publisher));
}

TEST_F(LoadingScreenTest, ASplashWithoutItsImageCoversNothingAndStillCountsDown)
{
    cSplashScreen& vendor = screen.GetSplash(2);
    vendor.Start("vendor_splash", 1.0f);
    ShowGuiElement(&vendor);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_COVER), nullptr);
    // Without a picture it hides nothing behind it, but it stays in the modal list until its time
    // is up.
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), &vendor);
    EXPECT_EQ(vendor.Draw(), 1);
    // 25 steps of 0.05 s make 1.25 s, safely past the splash's one second.
    for (int i = 0; i < 25; ++i)
        vendor.Update(0.05f);
    FlushGuiRemovals();
    EXPECT_FALSE(IsGuiElementShown(&vendor));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);
}

TEST_F(LoadingScreenTest, TheWidgetTakesItsPlacesFromTheResourceList)
{
    AddImage("loading", 440, 280);
    // Positions come as text attributes keyed by the interned image name and are turned into
    // numbers by SetUpEntries, so they must be set before that call.
    resources.imageAttributes[{InternName("loading"), "x"}] = "180";
    resources.imageAttributes[{InternName("loading"), "y"}] = "170";
    cLoadingWidget& widget = screen.GetWidget();
    widget.SetUpEntries();
    const cLoadingWidget::sEntry& picture = widget.GetEntry(2);
    EXPECT_NE(picture.image, nullptr);
    EXPECT_EQ(picture.x, 180.0f);
    EXPECT_EQ(picture.y, 170.0f);
    EXPECT_EQ(picture.flags, cLoadingWidget::kNotFaded | cLoadingWidget::kSlides);
    EXPECT_EQ(widget.GetEntry(3).flags, 0u);
    // No image was added for this entry, so its pointer stays null.
    EXPECT_EQ(widget.GetEntry(6).image, nullptr);
    sFloatRect bounds;
    widget.GetRect(&bounds);
    // The widget spans the whole screen, whatever the size of its pictures; the only one here is
    // 440 by 280.
    EXPECT_EQ(bounds.width, 800.0f);
    EXPECT_EQ(bounds.height, 600.0f);
}
