#pragma once
// What the presentation asks of the game shell, which defines these functions.

#include <cstdint>
#include <string>

// The app modes by id (AppModeId, GetAppMode) come with the services record.
#include "Game/Globals/GameGlobals.h"

class IAppMode;
class IButtonPanel;
struct sLevelScoreRecord;

// Shows a cursor of the table; an id the table lacks shows the arrow.
void SetGameCursor(int cursorId);

// Whether any bit of the mask is set among the user's options (0x4: tooltips).
bool GetOptionFlag(unsigned mask);
// The option bit that makes the map renderer draw the move markers.
constexpr unsigned kOptionShowMoveMarkers = 0x8;
// The profile's idle countdown back to its start.
int ResetIdleCountdown();

// Which quit confirmation the close request opens: 0 in a game, 1 in a tutorial game, 2 outside a game.
void SetQuitDialogKind(int kind);
// The in-game popup menu.
void OpenPopupMenu();
// The story panels asked for before a game, when they are pending.
void ShowPendingStory();

// Writes the game and the level-over block behind it: 0, or negative on failure.
int SaveGameFile(const char* path);
// The autosave of the current user and game kind.
std::string GetCurrentAutosavePath();
// Deletes that autosave (a won or lost game): 0, or -1 when there was none to delete.
int DeleteCurrentAutosave();

// A row of a high-score table; all zero for a missing row.
struct sHighScoreEntry
{
    char name[64] = {};
    std::int32_t rank = 0;
    std::int32_t score = 0;
    bool named = false;  // not marked anonymous
    std::int32_t gameType = 0;
    std::int32_t level = 0;
    std::int32_t glyphs = 0;
    std::uint32_t time = 0;  // seconds since 1970
};

// The high-score screen, reached through the services record.
class IHighScores
{
public:
    virtual IButtonPanel* GetButtonPanel() = 0;
    virtual int GetScoreCount() = 0;
    virtual sHighScoreEntry GetScore(int index) = 0;
    // 1 for a score of 0 or less, which is not logged.
    virtual int LogGameScore(const sLevelScoreRecord& record) = 0;
    virtual int ResetLocalScores() = 0;
    // The game-wide shutdown deletes the screen through this interface.
    virtual ~IHighScores() = default;
};
