// Level scripts: the input read as a scenario and as a variant set, then each played as a game for a
// bounded number of updates across its levels.

#include "FuzzSupport.h"
#include "GameStandIns.h"

#include "Game/Rules/ScriptedScenario.h"
#include "Util/InternedName.h"

namespace
{
void ClearScripts()
{
    cScriptedScenario::GetScript().Clear();
    cScriptedVariantSet::GetScript().Clear();
}

void Play(const char* name)
{
    Fuzz::sGameStandIns services;
    cZarunGame& game = *services.game;
    if (game.NewGame(GAME_TYPE_NORMAL, InternName(name)) < 0)
        return;
    for (int level = 0; level < 3; ++level) {
        RandomPolicy::PlayLevel(game, services.player, 0.1f, 60);
        if (!RandomPolicy::IsLevelOver(game) || game.GetGameOverState() != 0)
            break;
        game.AdvanceLevel();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::WriteScratchFile("Scripts/fuzzscript.xml", data, size);
    // Scripts are read from the working folder, as the game reads them from its own.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Fuzz::ScratchFolder());
    ClearScripts();
    Play("fuzzscript");
    ClearScripts();
    std::filesystem::current_path(previous);
    return 0;
}
