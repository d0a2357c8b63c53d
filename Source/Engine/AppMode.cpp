/*
 * Carries a screen change from request to effect. A request only fills one pending slot; the next
 * Update takes it, runs the leave, suspend, enter or resume calls it needs, and only then makes
 * the new mode current. That update goes on with the current mode's objects and then the mode
 * itself. The free functions at the end forward to one shared stack.
 */
#include "Engine/AppMode.h"

#include "Engine/FrameServices.h"
#include "Objects/ObjectDB.h"


void cAppModeStack::Request(eModeTransition kind, IAppMode* mode)
{
    // Pushing or popping to no mode would leave the program without a screen.
    if (!mode && (kind == MODE_TRANSITION_PUSH || kind == MODE_TRANSITION_POP_TO))
        return;
    m_pendingKind = kind;
    m_pending = mode;
}

void cAppModeStack::RequestPrevious()
{
    if (!m_suspended.empty())
        Request(MODE_TRANSITION_POP_TO, m_suspended.front());
}

int cAppModeStack::Update(float dt)
{
    ApplyTransition();
    if (!m_current)
        return 1;
    if (IObjectDB* objects = m_current->GetObjectDB())
        objects->UpdateObjects(dt);
    return m_current->Update(dt);
}

void cAppModeStack::ApplyTransition()
{
    // The request is taken first: one made while the modes enter or leave is carried out next time.
    const eModeTransition kind = m_pendingKind;
    IAppMode* const mode = m_pending;
    m_pendingKind = MODE_TRANSITION_NONE;
    m_pending = nullptr;
    switch (kind) {
    case MODE_TRANSITION_REPLACE: Replace(mode); break;
    case MODE_TRANSITION_PUSH: Push(mode); break;
    case MODE_TRANSITION_POP_TO: PopTo(mode); break;
    default: return;
    }
    // Set after the calls above, so GetCurrent still gives the old mode while they run. With
    // nothing pending the switch has already returned and the current mode stays.
    m_current = mode;
}

// Modes suspended below stay suspended. A null mode is allowed and leaves no current mode, which
// makes Update return 1.
void cAppModeStack::Replace(IAppMode* mode)
{
    if (m_current)
        m_current->Leave();
    GetFrameTextures().InvalidateAll();
    if (mode)
        mode->Enter();
}

void cAppModeStack::Push(IAppMode* mode)
{
    m_suspended.remove(mode);  // a mode is suspended once at most
    if (m_current) {
        m_current->Suspend();
        m_suspended.push_front(m_current);
    }
    GetFrameTextures().InvalidateAll();
    mode->Enter();
}

// With D current and C, B, A suspended, newest first, popping to A makes D, C and B leave and then
// resumes A. A mode that is not in the list empties it.
void cAppModeStack::PopTo(IAppMode* mode)
{
    if (m_current)
        m_current->Leave();
    bool resumed = false;
    while (!m_suspended.empty() && !resumed) {
        IAppMode* taken = m_suspended.front();
        m_suspended.pop_front();
        if (taken == mode) {
            taken->Resume();
            resumed = true;
        } else {
            taken->Leave();
        }
    }
    GetFrameTextures().InvalidateAll();
    if (!resumed)
        mode->Enter();  // it was never pushed: it starts as a new screen
}

void cAppModeStack::ExitAll()
{
    if (m_current)
        m_current->Leave();
    while (!m_suspended.empty()) {
        IAppMode* taken = m_suspended.front();
        m_suspended.pop_front();
        taken->Leave();
    }
    // Cleared after the loop, so a request made by one of the Leave calls is dropped too.
    m_current = nullptr;
    m_pending = nullptr;
    m_pendingKind = MODE_TRANSITION_NONE;
}

cAppModeStack& GetAppModeStack()
{
    static cAppModeStack stack;
    return stack;
}

void RequestAppModeTransition(eModeTransition kind, IAppMode* mode) { GetAppModeStack().Request(kind, mode); }
void RequestPreviousAppMode() { GetAppModeStack().RequestPrevious(); }
IAppMode* GetCurrentAppMode() { return GetAppModeStack().GetCurrent(); }
int UpdateAppModes(float dt) { return GetAppModeStack().Update(dt); }
void ExitAllAppModes() { GetAppModeStack().ExitAll(); }
