#pragma once
// The tutorial service. The game attaches it at a new game and asks it whether a tutorial game runs
// and which lesson it is in.

class IZarunGame;

enum eTutorialMode : int
{
    TUTORIAL_OFF = 0,
    TUTORIAL_HINTS = 1,
    TUTORIAL_GAME = 2,
};

class IZarunTutorial
{
public:
    virtual ~IZarunTutorial() = default;
    virtual int AttachGame(IZarunGame* game) = 0;
    virtual int Update(float dt) = 0;
    virtual int LoadTexts(void* windowHandle) = 0;
    virtual int ResetMessages() = 0;
    virtual int GetMode() = 0;
    virtual int SetMode(int mode) = 0;
    // 14 when the mode is off, 13 for hints only, else the current lesson.
    virtual int GetStep() = 0;
    virtual int AdvanceStep() = 0;
    virtual int Restart() = 0;
    virtual int GetSavedStep() = 0;
    virtual int SetSavedStep(int lesson) = 0;
    virtual bool IsMessageDone(const char* name) = 0;
};
