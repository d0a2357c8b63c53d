/*
 * Shows the splashes and the progress picture while a worker thread loads resources, then asks for
 * the main menu. Enter sets up the pictures and starts the thread; Update reports a thread failure
 * first, waits for the loader and the splashes, then plays the closing transition. Leave joins the
 * thread before it runs the post-load set-up and releases the loader. The main thread and the
 * worker share the loader through g_loader, which is set before the thread starts and cleared
 * after it has been joined.
 */
#include "Game/LoadingScreen.h"

#include "Engine/Application.h"
#include "Engine/Window.h"
#include "Engine/ResourceManager.h"
#include "Game/GameServices.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/ZarunApplication.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Platform/DebugOutput.h"
#include "Platform/WindowSystem.h"
#include "Util/InternedName.h"

#include <algorithm>

namespace
{
// Frames longer than about 67 ms end a fade or the closing transition at once instead of showing
// it in jumps.
constexpr float kSlowFrame = 1.0f / 15.0f;
// Equals the length of the fade: alpha is twice the time left, so at 0.5 s it is still exactly 1
// and the fade starts from there.
constexpr float kCutShortSeconds = 0.5f;
constexpr float kTransitionRate = 0.75f;  // per second
constexpr int kArrowCursor = 32512;

const char* const kLoadingGroup = InternName("LoadingThread");
const char* const kMusicIntro = "music_intro";

struct sSplashTiming
{
    const char* imageName;
    float seconds;
    float depth;
};
// By splash: publisher, developer, vendor. All count down together, so the one in front ends first.
const sSplashTiming kSplashes[3] = {
    {"publisher_splash", 4.0f, 3.0f},
    {"developer_splash", 8.0f, 2.0f},
    {"vendor_splash", 12.0f, 1.0f},
};

// The order matters: SetUpEntries gives the first three the sliding flags, and the bar must stay
// at kProgressEntry (6), where Draw sets its fraction.
const char* const kWidgetImages[cLoadingWidget::kEntryCount] = {
    "main_menu_left", "main_menu_right", "loading", "loading_title", "loading_subtitle", "loading_bar_frame",
    "loading_bar",
};

IResourceLoader* g_loader = nullptr;

bool AllLoaded(IResourceLoader* loader)
{
    return loader->GetLoadedCount() == loader->GetTotalCount();
}

// Draws an image with the current draw state, its opacity (the alpha of an image's colour) as given.
void DrawImageAt(Image* image, float x, float y, const sRect* source, const float* alpha)
{
    // Pushing a copy of the current state keeps the changes below local; the pop at the end
    // restores what the caller had set.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    if (source) {
        state.params.sourceRect = *source;
        state.params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
    }
    if (alpha)
        state.params.tint = {1.0f, 1.0f, 1.0f, *alpha};
    Graphics2d::DrawImage(image, x, y, state.params, state.canvas);
    Graphics2d::PopDrawState();
}

// The loading thread's procedure: the loader's items one by one until none is left or a stop is asked.
int LoadingThreadProc(const std::atomic<bool>& stopRequested, std::exception_ptr& failure, std::atomic<bool>& failed)
{
    // An exception that left a std::thread's function would end the program. It is stored before
    // the flag is set, so a main thread that sees the flag also sees the exception.
    try {
        while (!stopRequested.load() && g_loader->LoadNext() == 2) {
        }
    } catch (...) {
        failure = std::current_exception();
        failed.store(true);
    }
    return 0;
}
}

IResourceLoader* GetLoadingScreenLoader()
{
    return g_loader;
}

IAppMode* CreateLoadingScreen()
{
    return new cLoadingScreen;
}

// --- splash ------------------------------------------------------------------------------------------------

void cSplashScreen::Start(const char* imageName, float seconds)
{
    IResourceManager* resources = GetResourceManager();
    m_image = resources ? resources->GetImage(InternName(imageName)) : nullptr;
    if (m_image) {
        const float width = static_cast<float>(m_image->getWidth());
        const float height = static_cast<float>(m_image->getHeight());
        // Centres the image: 400 by 300 on an 800 by 600 screen is placed at (200, 150).
        const sFloatRect bounds{(GetScreenSize()[0] - width) * 0.5f, (GetScreenSize()[1] - height) * 0.5f, width,
                                height};
        SetRect(&bounds);
    }
    m_timeLeft = seconds;
}

int cSplashScreen::Update(float dt)
{
    m_timeLeft -= dt;
    // Opaque until half a second is left, then linear: 0.25 s left gives an alpha of 0.5.
    m_alpha = std::min(1.0f, 2.0f * m_timeLeft);
    if (m_alpha < 1.0f) {
        PopGuiElement(this, GUI_LIST_COVER);  // what lies behind is drawn again
        if (dt > kSlowFrame)
            m_timeLeft = -1.0f;  // a slow frame skips the rest of the fade
    }
    if (m_timeLeft < 0.0f)
        HideGuiElement(this);
    return 0;
}

int cSplashScreen::Draw()
{
    if (!m_image)
        return 1;
    DrawImageAt(m_image, m_bounds.x, m_bounds.y, nullptr, &m_alpha);
    return 0;
}

void cSplashScreen::Show()
{
    m_alpha = 1.0f;
    PushGuiElement(this, GUI_LIST_FOCUS);
    PushGuiElement(this, GUI_LIST_MODAL);
    // Without an image nothing hides what lies behind, so the splash stays off the cover list.
    if (m_image)
        PushGuiElement(this, GUI_LIST_COVER);
}

void cSplashScreen::Hide()
{
    PopGuiElement(this, GUI_LIST_FOCUS);
    PopGuiElement(this, GUI_LIST_MODAL);
}

int cSplashScreen::HandleEvent(const sGuiEvent* event)
{
    // The test on the time left keeps a second press during the fade from setting the clock back
    // to half a second.
    if ((event->type == GUI_BUTTON_DOWN || event->type == GUI_KEY_DOWN) && m_timeLeft > kCutShortSeconds)
        m_timeLeft = kCutShortSeconds;
    return 0;
}

// --- loading widget ----------------------------------------------------------------------------------------

cLoadingWidget::cLoadingWidget()
{
    const sFloatRect screen{0.0f, 0.0f, GetScreenSize()[0], GetScreenSize()[1]};
    SetRect(&screen);
}

// Called on entry and again when the transition starts, because images not found the first time
// may have been loaded since. A missing image leaves a null entry, which Draw skips.
void cLoadingWidget::SetUpEntries()
{
    IResourceManager* resources = GetResourceManager();
    for (int i = 0; i < kEntryCount; ++i) {
        const char* name = InternName(kWidgetImages[i]);
        sEntry& entry = m_entries[i];
        entry.image = resources ? resources->GetImage(name) : nullptr;
        entry.x = resources ? static_cast<float>(ReadNumberAttribute(resources->GetImageAttribute(name, "x", "0"))) : 0.0f;
        entry.y = resources ? static_cast<float>(ReadNumberAttribute(resources->GetImageAttribute(name, "y", "0"))) : 0.0f;
        entry.fraction = 1.0f;
        entry.flags = i <= 2 ? kNotFaded | kSlides : 0;
    }
}

int cLoadingWidget::Draw()
{
    if (IResourceLoader* loader = g_loader) {
        const int total = loader->GetTotalCount();
        m_entries[kProgressEntry].fraction =
            total == 0 ? 0.0f : static_cast<float>(loader->GetLoadedCount()) / static_cast<float>(total);
    }
    for (const sEntry& entry : m_entries) {
        if (!entry.image)
            continue;
        sRect source{0, 0, entry.image->getWidth(), entry.image->getHeight()};
        // Cuts the image from the right: with 30 of 40 items loaded, a 200 pixel bar is drawn 150
        // pixels wide.
        source.width = static_cast<int>(static_cast<float>(source.width) * entry.fraction);
        const bool slides = (entry.flags & kSlides) != 0;
        const float x = m_bounds.x + entry.x + (slides ? m_slideX : 0.0f);
        const float y = m_bounds.y + entry.y + (slides ? m_slideY : 0.0f);
        DrawImageAt(entry.image, x, y, entry.fraction != 1.0f ? &source : nullptr,
                    (entry.flags & kNotFaded) != 0 ? nullptr : &m_alpha);
    }
    return 0;
}

// --- loading screen ----------------------------------------------------------------------------------------

cLoadingScreen::~cLoadingScreen()
{
    StopLoadingThread();
}

void cLoadingScreen::Enter()
{
    Platform::DebugOutput("cLoadingScreen::Enter()\n");
    m_transition = 0.0f;
    m_widget.SetUpEntries();
    m_widget.SetDepth(0.0f);
    m_widget.SetAlpha(1.0f);
    m_widget.SetSlideOffset(0.0f, 0.0f);
    ShowGuiElement(&m_widget);
    // The vendor splash is shown first, so the publisher's, in front, is pushed last onto the cover list.
    for (int i = 2; i >= 0; --i) {
        m_splashes[i].Start(kSplashes[i].imageName, kSplashes[i].seconds);
        m_splashes[i].SetDepth(kSplashes[i].depth);
        ShowGuiElement(&m_splashes[i]);
    }
    StartLoadingThread();
    if (IZarunSound* sound = GetGameSound())
        sound->PlayMusic(kMusicIntro);
    SetGameCursor(kArrowCursor);
}

int cLoadingScreen::Update(float dt)
{
    PassOnLoadingFailure();
    // The loaded count changes on the other thread, so the widget is redrawn every frame to keep
    // the bar current.
    m_widget.Invalidate();
    if (!g_loader || !AllLoaded(g_loader))
        return 0;
    sGuiCursor cursor;
    IGuiLayout* layout = GetGuiLayout();
    // The widget has depth 0 and the splashes 1 to 3, so it is the front element only when no
    // splash remains.
    if (!layout || layout->FirstFromFront(&cursor) != &m_widget)
        return 0;  // a splash is still shown
    if (m_transition == 0.0f)
        m_widget.SetUpEntries();  // what the thread loaded is found now
    m_transition += dt * kTransitionRate;
    if (dt > kSlowFrame || m_transition > 1.0f)
        m_transition = 1.0f;
    // Smoothstep easing: a transition of 0.25 moves the picture about 0.16 of the screen height,
    // 0.5 moves it half.
    const float s = m_transition * m_transition * (3.0f - 2.0f * m_transition);
    m_widget.SetSlideOffset(0.0f, s * GetScreenSize()[1]);
    m_widget.SetAlpha(1.0f - s);
    if (m_transition >= 1.0f)
        RequestAppModeTransition(MODE_TRANSITION_REPLACE, GetAppMode(MODE_MAIN_MENU));
    return 0;
}

void cLoadingScreen::Leave()
{
    HideGuiElement(&m_widget);
    for (cSplashScreen& splash : m_splashes)
        HideGuiElement(&splash);
    if (!g_loader)
        return;
    // The thread is done or stopped, and joined, before anything it touched is used or released.
    const bool complete = AllLoaded(g_loader);
    StopLoadingThread();
    // The set-up depends on the loaded resources, so it is skipped when the screen is left before
    // the loader has finished.
    if (complete) {
        Window* window = Application::GetMainWindow();
        InitGameAfterLoad(window ? window->GetHandle() : nullptr);
        SetGameCursor(kArrowCursor);
    }
    g_loader->Release();
    g_loader = nullptr;
}

void cLoadingScreen::StartLoadingThread()
{
    IResourceManager* resources = GetResourceManager();
    // Assigning to a std::thread that is still joinable would end the program, so a second start
    // is ignored.
    if (!resources || m_thread.joinable())
        return;
    g_loader = resources->CreateLoader(kLoadingGroup);
    m_stopRequested.store(false);
    m_failed.store(false);
    m_failure = nullptr;
    // std::thread copies its arguments, hence the reference wrappers. The referenced members
    // outlive the thread because the destructor joins it first.
    m_thread = std::thread(LoadingThreadProc, std::cref(m_stopRequested), std::ref(m_failure), std::ref(m_failed));
}

void cLoadingScreen::StopLoadingThread()
{
    if (!m_thread.joinable())
        return;
    m_stopRequested.store(true);
    m_thread.join();
}

void cLoadingScreen::PassOnLoadingFailure()
{
    if (!m_failed.load())
        return;
    // The thread is joined before its exception is read, and the stored failure is cleared before
    // the rethrow so that the next update does not throw it again.
    StopLoadingThread();
    std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    m_failed.store(false);
    std::rethrow_exception(failure);
}
