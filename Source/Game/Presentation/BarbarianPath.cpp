/*
 * Puts marker sprites on the horde's path. ShowBarbarianPath tests the state of the game and
 * passes the whole path to CreateBarbarianPathMarker, which gives a sprite one location goal per
 * cell and an agent that listens for game events. From then on the marker runs by itself: the
 * goals carry it from cell to cell, and the agent ends the walk early by clearing them.
 */
#include "Game/Presentation/BarbarianPath.h"

#include <algorithm>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/StreetWalkers.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Objects/Object.h"
#include "Objects/SpriteObject.h"

namespace
{
const float kThresholds[GAME_TYPE_COUNT] = {10000.0f, 10.0f, 8.0f, 5.0f, 2.0f};
constexpr float kMarkerSpeed = 200.0f;  // pixels per second
constexpr float kMarkerScale = 0.7f;
constexpr float kMarkerDepth = 7.0f;
constexpr float kMarkerFade = 0.5f;
const sInternedName kMarkerModel{"barbarian_path"};
}

float GetBarbarianPathThreshold(int gameType)
{
    // A game type outside the table takes the nearest entry, so -1 reads 10000 and the index stays
    // in range.
    return kThresholds[std::clamp(gameType, 0, GAME_TYPE_COUNT - 1)];
}

void ShowBarbarianPath()
{
    const IZarunGame* game = GetGame();
    if (game == nullptr || game->IsPaused())
        return;
    const sLevelState& level = *game->GetLevelState();
    const sPointList32& path = level.hordePath;
    // The count must be tested before points[0] is read below. A clock exactly at the threshold
    // still shows no marker.
    if (level.settings.gatherTroopsTime >= GetBarbarianPathThreshold(game->GetProgress()->gameType) || path.count < 1)
        return;
    const sPoint& entry = path.points[0];
    if (game->GetTileMap()->GetTile(entry.x, entry.y)->landmark == LANDMARK_CAIRN)
        CreateBarbarianPathMarker(path, path.count - 1);
}

int CreateBarbarianPathMarker(const sPointList32& path, int k)
{
    const sVector2 start = GetCellCenter(path.points[0].x, path.points[0].y);
    sSpriteDesc desc = ModelSpriteDesc(start.x, start.y, kMarkerModel, kMarkerScale, kMarkerDepth);
    desc.flags |= SPRITE_DESC_LIFETIME;
    desc.lifetime = kMarkerFade;
    IObject* marker = CreateSprite(&desc);
    if (marker == nullptr)
        return 0;
    marker->AddAgent(new cBarbarianPathAgent());
    const int last = std::min(k, kMaxHordePath - 1);
    // Starts at 1 because the marker already stands on cell 0; with k = 0 it gets no goal at all.
    for (int i = 1; i <= last; ++i)
        AddLocationGoalAtSpeed(marker, GetCellCenter(path.points[i].x, path.points[i].y), kMarkerSpeed, EASE_LINEAR);
    return CommitSprite(marker);
}

int cBarbarianPathAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    // The type is tested first because the cast is valid only for a game event message.
    if (message->type == GetZarunGameEventType() &&
        static_cast<const sGameEventMessage*>(message)->name == GetGameEventNames().StartBattle)
        object->ClearTasks();
    return 0;
}
