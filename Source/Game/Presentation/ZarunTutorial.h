#pragma once
// The tutorial: thirteen lessons, each a level with bent rules. It reads the game's events through its own
// cursor, shows the lesson's messages from ".\Text\Tutorial.csv" (in the message popup, or in its own goal
// popup), decides when a lesson is won, lost or may end early, marks playable cells with sparkles when the
// player hesitates, and moves on to the next lesson.

#include "Game/Presentation/IZarunTutorial.h"

class cImageFactory;
class cMessageManager;
class cModalPopup;
struct sEventHandlerRecord;
struct sMessageEntry;
struct sPopupRequest;

enum eTutorialLesson : int
{
    LESSON_ROADS = 0,
    LESSON_STORM = 1,
    LESSON_FOLLOWERS = 2,
    LESSON_FIELDS = 3,
    LESSON_ZARUN = 4,
    LESSON_MOUNTAINS = 5,
    LESSON_TREASURES = 6,
    LESSON_ADVISORS = 7,
    LESSON_POST_ADVISOR = 8,
    LESSON_SCARAB_POWER = 9,
    LESSON_MULTI_HORDE = 10,
    LESSON_MULTI_CAIRN = 11,
    LESSON_GRADUATION = 12,
    LESSON_HINTS = 13,
    LESSON_COUNT = 14,
};

// "Roads", "Storm", ... "Hints"; null outside 0 to 13.
const char* GetLessonName(int lesson);

class cZarunTutorial : public IZarunTutorial
{
public:
    cZarunTutorial();
    ~cZarunTutorial() override;
    cZarunTutorial(const cZarunTutorial&) = delete;
    cZarunTutorial& operator=(const cZarunTutorial&) = delete;

    int AttachGame(IZarunGame* game) override;
    int Update(float dt) override;
    int LoadTexts(void* windowHandle) override;
    int ResetMessages() override;
    int GetMode() override { return m_mode; }
    int SetMode(int mode) override;
    int GetStep() override;
    int AdvanceStep() override;
    int Restart() override;
    int GetSavedStep() override { return m_savedLesson; }
    int SetSavedStep(int lesson) override;
    bool IsMessageDone(const char* name) override;

    int GetLesson() const { return m_lesson; }

private:
    int m_mode = TUTORIAL_OFF;
    int m_lesson = LESSON_ROADS;
    int m_savedLesson = LESSON_ROADS;
};

// The one instance of the program.
IZarunTutorial* CreateZarunTutorial();

// Files the handler under its event name; a later record for the same name replaces it. Returns 0.
int RegisterTutorialHandler(const sEventHandlerRecord* record);

// The tutorial's table, its goal popup and its sparkles.
cMessageManager& GetTutorialMessages();
cModalPopup& GetTutorialGoalPopup();
int GetLiveSparkleCount();

// The row of the name followed by "_" and the current lesson's name, else the row of the name, else null.
const sMessageEntry* FindTutorialMessage(const char* name);
// Either row was shown.
bool IsTutorialMessageDone(const char* name);
// 0 when requested (or shown in the goal popup), non-zero when there is no row, it was shown or the
// manager refused it. Takes over the factory in every case.
int ShowTutorialMessage(const char* name, const sPopupRequest& request, cImageFactory* factory);
int ShowTutorialMessageByName(const char* name);
// 1 without a row.
int ShowTutorialGoal(const sMessageEntry* row);
