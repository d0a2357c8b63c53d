#pragma once
// The game object as the rest of the program sees it: read access for presentation, shell and
// statistics (IZarunGame), write access for variants, event handlers and the high-score screen
// (IMutableZarunGame, reached by a dynamic cast).

#include <cstdint>

#include "Util/Geometry.h"

struct sGameSettings;
struct sGameProgress;
struct sLevelState;
struct sBattle;
struct sLevelText;
class cTileMap;
class cUnionFindGrid;
class IZarunGameEventStream;
class IInputStream;
class IOutputStream;

enum eGameOverState : int
{
    GAME_RUNNING = 0,
    GAME_WON = 1,
    GAME_LOST = 2,
};

enum eMoveType : int
{
    MOVE_NONE = 0,
    MOVE_FREE = 1,
    MOVE_EXPLORE = 2,
    MOVE_BUILD_ROAD = 3,
    MOVE_USE_LANDMARK = 4,
    MOVE_ADD_MINERS = 5,
    MOVE_NEVER_OFFERED = 6,
    MOVE_SEND_TROOPS = 7,
    MOVE_CLEAR_FOREST = 8,
};

// Why a tile offers nothing, for the interface's cursor.
enum eTileCursor : int
{
    CURSOR_NONE = 0,
    CURSOR_HIDDEN = 1,
    CURSOR_NO_FOLLOWERS_FOR_MINE = 2,
    CURSOR_NO_FOLLOWERS_FOR_ROAD = 3,
    CURSOR_EXHAUSTED_CITY = 4,
    CURSOR_NOTHING_TO_DO = 5,
    CURSOR_CITY_FULL = 6,
    CURSOR_CITY_UNREACHABLE = 7,
};

class IZarunGame
{
public:
    virtual int NewGame(int gameType, const char* variantName) = 0;
    virtual int Save(IOutputStream& stream) = 0;
    virtual int Load(IInputStream& stream) = 0;
    // Reads a saved game's part as Load does and changes nothing: 0 when Load would take it, else -1.
    virtual int CheckLoad(IInputStream& stream) = 0;
    virtual const sGameSettings* GetSettings() const = 0;
    virtual const sGameProgress* GetProgress() const = 0;
    virtual const sLevelState* GetLevelState() const = 0;
    virtual const sBattle* GetBattle() const = 0;
    virtual const cTileMap* GetTileMap() const = 0;
    virtual const cUnionFindGrid* GetConnectivityGrid() const = 0;
    virtual sPoint GetLastMove() const = 0;
    virtual const sGameProgress* GetAdvisorProgress() const = 0;
    virtual int GetMoveType(int x, int y) const = 0;
    virtual int GetTileCursor(int x, int y) const = 0;
    virtual int PlayTile(int x, int y) = 0;
    virtual int PlayFreeMove(int x, int y) = 0;
    virtual int GetGameOverState() const = 0;
    // 1 when nothing was done (no time passed, or paused).
    virtual int Update(float dt) = 0;
    virtual int Pause() = 0;
    // 0 lowered the pause count, 1 absorbed a resume owed by an abandoned game, -1 nothing to resume.
    virtual int Resume() = 0;
    virtual bool IsPaused() const = 0;
    virtual int AdvanceLevel() = 0;
    virtual float GetCityWeaponBonus(int x, int y) const = 0;
    virtual int GetInitialScarabPower() const = 0;
    virtual bool IsAdvisorRetiring() const = 0;
    // The name of the variant in charge of events now; null for none.
    virtual const char* GetVariantName() const = 0;
    virtual int SetDefaultVariantName(const char* name) = 0;
    // A new cursor on the log's start; the caller owns it.
    virtual IZarunGameEventStream* NewEventStream() const = 0;
    // 1 when there is no title.
    virtual int GetVariantTitle(const char** title, const char** abstract) const = 0;
    // 1 when nobody supplied a text.
    virtual int GetLevelText(sLevelText* text) = 0;
    virtual ~IZarunGame() = default;
};

class IMutableZarunGame : public IZarunGame
{
public:
    using IZarunGame::GetAdvisorProgress;
    using IZarunGame::GetBattle;
    using IZarunGame::GetLevelState;
    using IZarunGame::GetProgress;
    using IZarunGame::GetSettings;
    using IZarunGame::GetTileMap;

    virtual sLevelState* GetLevelState() = 0;
    virtual sGameProgress* GetProgress() = 0;
    virtual cTileMap* GetTileMap() = 0;
    virtual sGameSettings* GetSettings() = 0;
    // A negative phase asks for the current phase + 1; the change happens at the next Update.
    virtual int RequestPhase(int phase) = 0;
    virtual sGameProgress* GetAdvisorProgress() = 0;
    // The 256 bytes of per-level variant data.
    virtual std::uint8_t* GetVariantData() = 0;
    virtual sBattle* GetBattle() = 0;
    virtual sLevelState* GetMutableLevelState() = 0;
    virtual void RaiseEvent(const char* name, int x, int y, int amount, int value) = 0;
    virtual void RevealTile(int x, int y) = 0;
    // Null when the game has no game variant.
    virtual const char* GetGameVariantName() const = 0;
};
