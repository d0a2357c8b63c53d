// Saved games: the game's body and the level-over block read as the shell reads an autosave, then a
// few moves played and the level scored.

#include "FuzzSupport.h"
#include "GameStandIns.h"

#include "Game/Presentation/LevelOverDisplay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::sGameStandIns services;
    Fuzz::cMemoryInput stream(data, size);
    if (services.game->Load(stream) < 0)
        return 0;
    cLevelOverDisplay display;
    if (display.Restore(stream) < 0)
        return 0;
    RandomPolicy::PlayLevel(*services.game, services.player, 0.1f, 40);
    display.ComputeLevelScore(services.stats);
    return 0;
}
