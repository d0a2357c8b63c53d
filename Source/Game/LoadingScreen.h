#pragma once
// The loading screen, the game's first app mode: three timed splash images over a loading picture with a
// progress bar, while a second thread loads every item of the group "LoadingThread" that is not loaded
// yet. When all is loaded and the splashes are gone, the picture slides away and fades, and the main menu
// takes over; leaving runs the post-load set-up. Left early (the program closing during loading), it stops
// the thread after the item in hand and skips the set-up.

#include "Engine/AppMode.h"
#include "Gui/GuiElement.h"

#include <atomic>
#include <exception>
#include <thread>

class Image;
class IResourceLoader;

// A timed, centred splash image that fades out during its last half second.
class cSplashScreen final : public cBaseGuiElement
{
public:
    // The image of that name (none when it is missing), centred on the screen, shown for that long.
    void Start(const char* imageName, float seconds);

    int Update(float dt) override;
    int Draw() override;
    void Show() override;
    void Hide() override;
    // A press or a key cuts what is left to half a second.
    int HandleEvent(const sGuiEvent* event) override;

    float GetTimeLeft() const { return m_timeLeft; }
    float GetAlpha() const { return m_alpha; }

private:
    Image* m_image = nullptr;
    float m_timeLeft = 0.0f;
    float m_alpha = 1.0f;
};

// The loading picture with its title, the progress bar and the two halves of the main menu behind it.
class cLoadingWidget final : public cBaseGuiElement
{
public:
    static constexpr int kEntryCount = 7;
    static constexpr int kProgressEntry = 6;
    static constexpr unsigned kNotFaded = 0x1;
    static constexpr unsigned kSlides = 0x2;

    struct sEntry
    {
        Image* image = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float fraction = 1.0f;  // of the image's width that is drawn
        unsigned flags = 0;
    };

    cLoadingWidget();
    // Looks every image up again, with its place from the resource list.
    void SetUpEntries();
    int Draw() override;

    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetSlideOffset(float x, float y)
    {
        m_slideX = x;
        m_slideY = y;
    }
    const sEntry& GetEntry(int index) const { return m_entries[index]; }

private:
    sEntry m_entries[kEntryCount];
    float m_alpha = 1.0f;
    float m_slideX = 0.0f;
    float m_slideY = 0.0f;
};

class cLoadingScreen final : public IAppMode
{
public:
    cLoadingScreen() = default;
    // Stops and joins a loading thread that still runs.
    ~cLoadingScreen() override;
    cLoadingScreen(const cLoadingScreen&) = delete;
    cLoadingScreen& operator=(const cLoadingScreen&) = delete;

    int Update(float dt) override;
    int Draw() override { return 0; }
    void Enter() override;
    void Leave() override;

    cLoadingWidget& GetWidget() { return m_widget; }
    cSplashScreen& GetSplash(int index) { return m_splashes[index]; }
    float GetTransition() const { return m_transition; }

private:
    void StartLoadingThread();
    void StopLoadingThread();
    // An error of the loading thread reaches the main thread's caller, as it would have without the thread.
    void PassOnLoadingFailure();

    cLoadingWidget m_widget;
    cSplashScreen m_splashes[3];  // publisher, developer, vendor
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::exception_ptr m_failure;
    std::atomic<bool> m_failed{false};
    float m_transition = 0.0f;
};

// The loader of the loading in progress, shared with the loading thread; null when none runs.
IResourceLoader* GetLoadingScreenLoader();
