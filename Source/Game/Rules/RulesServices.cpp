/*
 * Answers the rules' calls for random numbers and tutorial state, asking GetTutorial afresh each
 * time and keeping no pointer, so a missing tutorial gets a fixed answer.
 */
#include "Game/Rules/RulesServices.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kStepWithoutTutorial = 14;
}

float NextRulesRandom()
{
    return GetRandomStream(0)->NextFloat();
}

int GetTutorialStep()
{
    IZarunTutorial* tutorial = GetTutorial();
    return tutorial ? tutorial->GetStep() : kStepWithoutTutorial;
}

int GetTutorialMode()
{
    IZarunTutorial* tutorial = GetTutorial();
    return tutorial ? tutorial->GetMode() : TUTORIAL_OFF;
}
