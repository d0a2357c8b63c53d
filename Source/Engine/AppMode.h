#pragma once
// Application modes, the screens of the program, and the one mode stack: a current mode, the modes
// suspended under it, and one pending change that is carried out at the start of the next update of the
// modes, so that a mode never goes away while its own code runs. The stack never owns a mode.

#include <list>

class IObjectDB;

class IAppMode
{
public:
    virtual ~IAppMode() = default;
    virtual int Update(float dt) = 0;
    virtual int Draw() = 0;
    // Becomes current as a new screen.
    virtual void Enter() = 0;
    // Stops being current and is not kept.
    virtual void Leave() = 0;
    // Pushed under a new mode.
    virtual void Suspend() { Leave(); }
    // Current again after a pop back to it.
    virtual void Resume() { Enter(); }
    // The objects updated before the mode; none by default.
    virtual IObjectDB* GetObjectDB() { return nullptr; }
};

enum eModeTransition
{
    MODE_TRANSITION_NONE = 0,
    MODE_TRANSITION_REPLACE = 1,
    MODE_TRANSITION_PUSH = 2,
    MODE_TRANSITION_POP_TO = 3,
};

class cAppModeStack
{
public:
    // A request not yet carried out is replaced. A push or pop-to of no mode is ignored.
    void Request(eModeTransition kind, IAppMode* mode);
    // Pop back to the most recently suspended mode; nothing when none is suspended.
    void RequestPrevious();
    IAppMode* GetCurrent() const { return m_current; }
    // Carries out the pending request; 1 when no mode is then current, else the current mode's Update
    // after its objects were updated.
    int Update(float dt);
    // Every mode leaves, the current one first; a pending request is dropped.
    void ExitAll();

private:
    void ApplyTransition();
    void Replace(IAppMode* mode);
    void Push(IAppMode* mode);
    void PopTo(IAppMode* mode);

    IAppMode* m_current = nullptr;
    IAppMode* m_pending = nullptr;
    eModeTransition m_pendingKind = MODE_TRANSITION_NONE;
    std::list<IAppMode*> m_suspended;  // the most recently suspended first
};

// The program's one stack.
cAppModeStack& GetAppModeStack();

void RequestAppModeTransition(eModeTransition kind, IAppMode* mode);
void RequestPreviousAppMode();
IAppMode* GetCurrentAppMode();
int UpdateAppModes(float dt);
void ExitAllAppModes();
