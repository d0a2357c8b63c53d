#pragma once
// The statistics as the rest of the program sees them: named integers for the game and for its current
// level, counted from the game's events.

class IZarunGame;

class IZarunStats
{
public:
    virtual ~IZarunStats() = default;
    // Reads every new event of the game's log.
    virtual int Update(float dt) = 0;
    // Empties both tables.
    virtual void Clear() = 0;
    // Takes a new event cursor from the game.
    virtual void AttachGame(IZarunGame* game) = 0;
    // 0 for a name never stored.
    virtual int GetGameStat(const char* name) const = 0;
    virtual int GetLevelStat(const char* name) const = 0;
    virtual void SetGameStat(const char* name, int value) = 0;
    virtual void SetLevelStat(const char* name, int value) = 0;
};
