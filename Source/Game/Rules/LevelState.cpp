/*
 * Builds a level from its own copy of the settings, with both grids sized alike.
 */
#include "Game/Rules/LevelState.h"

sLevelState::sLevelState(const sGameSettings& levelSettings)
    : turnsLeft(levelSettings.turnsPerLevel), settings(levelSettings),
      tileMap(levelSettings.mapWidth, levelSettings.mapHeight),
      connectivity(levelSettings.mapWidth, levelSettings.mapHeight)
{
}
