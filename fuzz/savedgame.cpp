// Saved games: the game's body and the level-over block read as the shell reads an autosave, then a
// few moves played and the level scored. The shell checks the whole file before it restores anything,
// so the checks must agree with the restores, and a refused game part must leave the game as it was.

#include "FuzzSupport.h"
#include "GameStandIns.h"

#include "Game/Presentation/LevelOverDisplay.h"

namespace
{
std::vector<std::uint8_t> SavedBytes(cZarunGame& game)
{
    Fuzz::cMemoryOutput out;
    game.Save(out);
    return out.Bytes();
}

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::sGameStandIns services;
    cLevelOverDisplay display;
    Fuzz::cMemoryInput check(data, size);
    const bool accepted = services.game->CheckLoad(check) == 0 && display.CheckRestore(check) == 0;
    const std::vector<std::uint8_t> before = SavedBytes(*services.game);
    Fuzz::cMemoryInput stream(data, size);
    if (services.game->Load(stream) < 0) {
        Require(!accepted && SavedBytes(*services.game) == before);
        return 0;
    }
    const bool restored = display.Restore(stream) == 0;
    Require(restored == accepted);
    if (!restored)
        return 0;
    RandomPolicy::PlayLevel(*services.game, services.player, 0.1f, 40);
    display.ComputeLevelScore(services.stats);
    return 0;
}
