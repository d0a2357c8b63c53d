// The portrayal of the troop-gathering phase, the barbarian hordes, the battles and the obelisk's strikes:
// an invisible barbarian king that stands at the horde's cell, the horde's crowd and count around it,
// the zoom onto battles, the defenders' crowd, fighting sounds, sacked cities burning and the smites.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Engine/ResourceManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/Minions.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/TileMap.h"
#include "Gui/ImageModels.h"
#include "Gui/TextModels.h"
#include "Objects/Tasks.h"
#include "Util/InternedName.h"

// Runs once when the king reaches a sacked city: the city burns and its treasures fade.
class cSackCityTask final : public IObjectAgent
{
public:
    // Intensity is the number of fire and smoke pairs Update makes; PortrayalHandler_SackCity
    // passes 1 to 3.
    cSackCityTask(int cellX, int cellY, int intensity) : m_cellX(cellX), m_cellY(cellY), m_intensity(intensity) {}
    int Update(IObject* object, float dt) override;

private:
    int m_cellX;
    int m_cellY;
    int m_intensity;
};

namespace
{
// Limits the sprites, not the numbers: a larger crowd is still covered to its full size, because
// CrowdCount spreads the members' counts over the whole total.
constexpr int kMaxCrowd = 200;

sInternedName g_pulseFrame{"PulseFrame"};
sInternedName g_pulsingFrameImage{"pulsing_frame"};
sInternedName g_number16{"Number16"};
sInternedName g_arial12Bold{"Arial12B"};
sInternedName g_arial50Bold{"Arial50B"};
sInternedName g_fire{"fire"};
sInternedName g_smoke{"smoke"};

// Tried in this order when the king picks the side of a battle to stand on.
constexpr sPoint kBattleNeighbours[8] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}};

void Post(const char* row, const sPopupRequest& request)
{
    GetPortrayalState().messageTable.Post(InternName(row), request);
}

// Gives the new king's object id, or 0 when the sprite cannot be made. A king left from an earlier
// horde is sent away first, so two hordes never share the name.
int CreateBarbarianKing(int cellX, int cellY)
{
    {
        cNamedObject old(PortrayalNames().barbarianKing);
        if (old) {
            // The old king leaves once the zoom is back at the whole map.
            StartZoom(1.0f, 1.0f);
            old->AddTask(new cWaitForZoomTask);
            AddPauseUntilHere(old.Get());
            old->AddTask(CreateSelfDestructTask());
            // The old sprite lives on until its queued tasks have run. Taking its name away now
            // lets the lookups by name in the other handlers find the new king, who gets the same
            // name below.
            GetObjectDB()->SetObjectName(old.Id(), nullptr);
        }
    }
    const sVector2 centre = GetCellCenter(cellX, cellY);
    sSpriteDesc desc;
    // No model is among the flags, so the king has a place and a name but no picture; the crowd
    // and the camera use him as a point to follow.
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_STATE | SPRITE_DESC_NAME;
    desc.x = centre.x;
    desc.y = centre.y;
    desc.state.depth = 21.0f;
    desc.objectName = PortrayalNames().barbarianKing;
    IObject* king = CreateSprite(&desc);
    return king != nullptr ? CommitSprite(king) : 0;
}

// The horde's own sprite with the barbarians' count, and their weapon bonus once the tutorial has come to it.
void CreateBarbarianHorde(int cellX, int cellY)
{
    IGraphicsModel* count = CreateTextModelForText(g_number16, new cBarbarianText, kCenteredOutlinedText, nullptr);
    int horde = 0;
    // Count 0 puts this sprite at the cell's centre and makes it the last of the horde to leave,
    // so the number stays visible as long as any barbarian does.
    CreateMinion(&horde, 0, cellX, cellY, MINION_BARBARIAN, count);
    if (GetTutorialStep() >= 8) {
        IGraphicsModel* bonus = CreateTextModelForText(g_arial12Bold, new cBarbarianBonusText, kDefaultTextModelFlags, nullptr);
        // The id is still 0 if the minion could not be made, and the reference then tests false.
        // The bonus model is released below in either case, as is the count model.
        if (cObjectRef sprite(horde); sprite)
            sprite->AddAgent(new cSatelliteModelAgent(bonus, 18.0f, 18.0f));
        if (bonus != nullptr)
            bonus->Release();
    }
    if (count != nullptr)
        count->Release();
}

// 60 pixels short of the battle cell, on the side of the neighbour nearest the king.
sVector2 ComputeBattleStandPoint(IObject* king, int cellX, int cellY)
{
    sVector2 at;
    GetObjectPosition(king, &at);
    const sPoint from = ScreenToCell(at);
    const sPoint* best = &kBattleNeighbours[0];
    // -1 means nothing has been measured yet. Distances are squared cell distances, and the strict
    // comparison leaves a tie with the earlier table entry. With the king in cell (5, 5) and a
    // battle at (8, 5), the left neighbour (7, 5) scores 4, (7, 4) scores 5 and (8, 4) scores 10,
    // so he stands on the left.
    int bestDistance = -1;
    for (const sPoint& offset : kBattleNeighbours) {
        const int dx = cellX + offset.x - from.x;
        const int dy = cellY + offset.y - from.y;
        const int distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = &offset;
            bestDistance = distance;
        }
    }
    // The 60 pixels are counted from the neighbour's centre towards the battle cell, so the gap
    // that remains depends on the size of a cell.
    const sVector2 side = GetCellCenter(cellX + best->x, cellY + best->y);
    const sVector2 towards = Normalized(Minus(GetCellCenter(cellX, cellY), side));
    return Plus(side, Scaled(towards, 60.0f));
}

// The frame model over the image "pulsing_frame": the four sides of a 512 x 512 frame.
void MakePulseFrameModel()
{
    // The lookup only asks whether an earlier call has registered the model; the reference it
    // gives is released at once. This makes repeated calls harmless.
    if (IGraphicsModel* made = GetGraphicsModel(g_pulseFrame)) {
        made->Release();
        return;
    }
    IResourceManager* resources = GetResourceManager();
    Image* image = resources != nullptr ? resources->GetImage(g_pulsingFrameImage) : nullptr;
    if (image == nullptr)
        return;
    // Each entry is x, y, width, height. The left side takes the full height, the top and right
    // sides start where the previous one ends, and the bottom fills the 384 pixels between left
    // and right. No corner is covered twice and the 384 x 384 middle stays open.
    static const sRect kSides[4] = {{0, 0, 64, 512}, {64, 0, 448, 64}, {448, 64, 64, 448}, {64, 448, 384, 64}};
    if (IGraphicsModel* model = CreateChoppedImageModel(image, kSides, 4, g_pulseFrame)) {
        RegisterGraphicsModel(model);
        model->Release();
    }
}

// Pulses through the gathering phase and fades once the assault's message reaches it.
void ShowPulseFrame()
{
    // Must come before the sprite is made, since the description refers to the model only by its
    // registered name.
    MakePulseFrameModel();
    const sVector2 centre = GetMapCenter();
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
    desc.x = centre.x;
    desc.y = centre.y;
    desc.modelName = g_pulseFrame;
    desc.state.depth = 25.1f;
    desc.lifetime = 0.5f;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return;
    // The pulse runs beside the task queue, so the wait queued next does not hold it up. The first
    // argument is 170 degrees in radians, about 2.97.
    sprite->AddParallelTask(new cPulseTask(170.0f * GetPi() / 180.0f, 0.0f));
    sprite->AddTask(new cWaitForEventTask(GetGameEventNames().StartBarbarianAssault));
    CommitSprite(sprite);
}

// The obelisk's glyph flies to the horde and strikes; the barbarian counter drops as it hits.
void ObeliskSmite(int destroyed)
{
    sVector2 horde;
    {
        cNamedObject king(PortrayalNames().barbarianKing);
        // Without a horde to hit, the function leaves before the glyph has been given any task.
        if (!king || !GetObjectPosition(king.Get(), &horde))
            return;
    }
    cNamedObject glyph(PortrayalNames().glyph);
    if (!glyph)
        return;
    // Queued tasks run one after another: a wait of 1 second, the first sound, a flight of 0.75, a
    // hold of 0.5, then the second sound and the counter. The number therefore drops about 2.25
    // seconds after the glyph starts on these tasks; moving the counter task forward would show
    // the loss before the blow.
    glyph->AddTask(CreateTimeDelayTask(1.0f));
    glyph->AddTask(new cPlaySoundTask(nullptr, 37));
    AddLocationGoal(glyph.Get(), Plus(horde, {25.0f, 25.0f}), 0.75f, EASE_SMOOTHSTEP);
    glyph->AddTask(CreateTimeDelayTask(0.5f));
    glyph->AddTask(new cPlaySoundTask(nullptr, 4));
    glyph->AddTask(new cUpdateGameStatTask(HUD_BARBARIANS, -destroyed));
    AddParallelScaleGoal(glyph.Get(), 1.5f, 0.5f, EASE_SMOOTHSTEP);
    AddPauseUntilHere(glyph.Get());
    AddEphemeralAgent(glyph.Get(), 0.5f);
}

// Every so many lost health one sound, the threshold a twentieth of the side's health within bounds.
bool CountHits(float* accumulator, int amount, int health, float lowest, bool reachedIsEnough)
{
    // Losses arrive as negative amounts, so subtracting them makes the accumulator grow. With
    // health 200 the threshold is 10: a loss of 6 gives no hit, and another 6 brings the sum to
    // 12, gives a hit and leaves 2. Health 1000 would give 50 and is held to 30. The lower bound
    // must not exceed 30, or std::clamp is undefined.
    const float threshold = std::clamp(static_cast<float>(health) * 0.05f, lowest, 30.0f);
    *accumulator -= static_cast<float>(amount);
    const bool hit = reachedIsEnough ? *accumulator >= threshold : *accumulator > threshold;
    // The threshold is taken off once per call, so a heavy loss gives one sound now and carries
    // the rest into later rounds. A loss of 35 at a threshold of 10 leaves 25.
    if (hit)
        *accumulator -= threshold;
    return hit;
}

// The count for member i of a crowd, rising evenly with i. A total of 1000 shared by 200 members
// gives 5 for i = 1 and 995 for i = 199; when total and members are equal the count is simply i.
// The 64-bit total keeps the product from overflowing before the division. Members must not be 0,
// which holds because the callers' loops only run from two members up.
int CrowdCount(std::int64_t total, int i, int members)
{
    return static_cast<int>(total * i / members);
}

int PortrayalHandler_StartGatherPhase(const sGameEvent* event)
{
    if (event->value > 1) {
        Post("GatherTroopsScout", sPopupRequest());
    } else {
        sPopupRequest request;
        request.anchorKind = POPUP_ANCHOR_LEFT_PANEL;
        Post("GatherTroops", request);
    }
    SetVCRSpeed(1);
    ShowPulseFrame();
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_StartGatherTroopsClock(const sGameEvent*)
{
    if (IZarunSound* sound = GetGameSound())
        sound->StopAll();
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_TickGatherTroopsClock(const sGameEvent* event)
{
    // The event counts down to 0 while the player sees one more: 9 shows "10" and 0 shows "1".
    // Larger values show nothing. The sounds below test the raw value, so they fall on the shown
    // 9, 4 and 1.
    const int shown = event->value + 1;
    if (shown > 10)
        return PORTRAYAL_GO_ON;
    char text[16];
    std::snprintf(text, sizeof text, "%d", shown);
    ShowFloatingText(text, kWarningColor, -1, -1, g_arial50Bold, 0.5f);
    if (event->value == 8)
        PlaySoundById(52);
    else if (event->value == 3)
        PlaySoundById(5);
    else if (event->value == 0)
        PlaySoundById(48);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_StartBarbarianAssault(const sGameEvent* event)
{
    // The king comes first because the barbarians gather around him; this call also sends any
    // earlier king away.
    CreateBarbarianKing(event->x, event->y);
    CreateBarbarianHorde(event->x, event->y);
    // Each minion of the crowd stands for a share of the horde.
    const int members = std::min(event->value, kMaxCrowd);
    // Starts at 1 because CreateBarbarianHorde has already made the sprite with count 0. A horde
    // of 3 adds counts 1 and 2, and a horde of 1 adds none.
    for (int i = 1; i < members; ++i) {
        int id = 0;
        CreateMinion(&id, CrowdCount(event->value, i, members), event->x, event->y, MINION_BARBARIAN, nullptr);
    }
    IZarunGame* game = PortrayedGame();
    const std::vector<sPoint>* obelisks = game != nullptr ? &game->GetTileMap()->GetLandmarks(LANDMARK_OBELISK) : nullptr;
    if (obelisks != nullptr && !obelisks->empty())
        MoveScarabKing(obelisks->front().x, obelisks->front().y);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_MoveBarbarianHorde(const sGameEvent* event)
{
    cNamedObject king(PortrayalNames().barbarianKing);
    if (king) {
        king->AddTask(CreateTimeDelayTask(1.0f));
        king->AddTask(new cBarbarianLocationGoal(GetCellCenter(event->x, event->y)));
        king->AddTask(CreateTimeDelayTask(1.0f));
        // The counter holds while the king moves.
        king->AddTask(new cUpdateGameStatTask(HUD_BARBARIANS, 0));
        AddPauseUntilHere(king.Get());
    }
    return PORTRAYAL_STOP_READING;
}

int PortrayalHandler_StartBattle(const sGameEvent* event)
{
    {
        cNamedObject king(PortrayalNames().barbarianKing);
        if (king) {
            GetPortrayalState().zoomFocusObject = king.Id();
            king->AddTask(CreateVoidFunctionTask(&StartZoomOut));
            // The stand point is worked out now, from where the king is as the event is read, not
            // when the queued move begins.
            king->AddTask(new cBarbarianLocationGoal(ComputeBattleStandPoint(king.Get(), event->x, event->y)));
            king->AddTask(CreateVoidFunctionTask(&StartZoomIn));
            AddPauseUntilHere(king.Get());
        }
    }
    IZarunGame* game = PortrayedGame();
    // The defenders' number comes from the running battle, not from the event. Without a game it
    // is 0 and no soldiers are made.
    const int defenders = game != nullptr ? static_cast<int>(game->GetBattle()->defenders.health) : 0;
    const int members = std::min(defenders, kMaxCrowd);
    for (int i = 1; i < members; ++i) {
        int id = 0;
        CreateMinion(&id, CrowdCount(defenders, i, members), event->x, event->y, MINION_SOLDIER, nullptr);
    }
    PlaySoundById(1);
    return PORTRAYAL_STOP_READING;
}

int PortrayalHandler_StartObeliskBattle(const sGameEvent* event)
{
    cNamedObject king(PortrayalNames().barbarianKing);
    if (king) {
        // Drops whatever the king still had queued, so he sets off for the obelisk at once.
        // PortrayalHandler_StartBattle instead adds its move behind the tasks already there.
        king->ClearTasks();
        king->AddTask(CreateVoidFunctionTask(&StartZoomOut));
        king->AddTask(new cBarbarianLocationGoal(ComputeBattleStandPoint(king.Get(), event->x, event->y)));
        king->AddTask(CreateTimeDelayTask(1.0f));
        AddPauseUntilHere(king.Get());
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_EndBattleRoundBarbarians(const sGameEvent* event)
{
    // The loss must exceed the threshold, which is at least 6. At health 100 a twentieth would be
    // 5, so 6 applies and a summed loss of exactly 6 stays silent.
    if (CountHits(&GetPortrayalState().barbarianHits, event->amount, event->value, 6.0f, false)) {
        static const char* const kSounds[3] = {"barbarians_fighting5a", "barbarians_fighting5b", "barbarians_fighting5c"};
        // The min keeps the index inside the table even if the random number comes out as 1.
        PlaySoundByName(InternName(kSounds[std::min(static_cast<int>(3.0f * NextPortrayalRandom()), 2)]));
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_EndBattleRoundDefenders(const sGameEvent* event)
{
    // Reaching the threshold is enough here and it may be as low as 3: at health 40 a summed loss
    // of 3 already sounds.
    if (CountHits(&GetPortrayalState().defenderHits, event->amount, event->value, 3.0f, true)) {
        static const char* const kSounds[2] = {"barbarians_being_hit2", "barbarians_being_hit3"};
        PlaySoundByName(InternName(kSounds[std::min(static_cast<int>(2.0f * NextPortrayalRandom()), 1)]));
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_SackCity(const sGameEvent* event)
{
    // The difference sets the size of the fire: 50 still gives 1, 51 to 100 give 2, and 101 or
    // more gives 3. A value of 80 with an amount of 20 makes 60, so two fires.
    const int lost = event->value - event->amount;
    const int intensity = lost <= 50 ? 1 : lost <= 100 ? 2 : 3;
    cNamedObject king(PortrayalNames().barbarianKing);
    if (king) {
        king->ClearTasks();
        AddLocationGoal(king.Get(), GetCellCenter(event->x, event->y), 0.3f, EASE_SMOOTHSTEP);
        // Queued behind the move, so the city catches fire when the king arrives and not when the
        // event is read.
        king->AddTask(new cSackCityTask(event->x, event->y, intensity));
        // The fire starts crackling at the horde's first sack.
        IZarunGame* game = PortrayedGame();
        if (game != nullptr && game->GetLevelState()->citiesSacked == 1)
            king->AddTask(new cPlaySoundTask(InternName("fire_loop"), -1));
        AddPauseUntilHere(king.Get());
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_SmiteBarbariansWithObelisk(const sGameEvent* event)
{
    // The event carries the loss as a negative amount, while ObeliskSmite expects the number
    // destroyed: -12 becomes 12.
    ObeliskSmite(-event->amount);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_SmiteBarbariansWithScarab(const sGameEvent* event)
{
    PlaySoundById(2);
    // The position is copied out while the king is held, and the reference is let go before the
    // zaps are sent.
    sVector2 horde;
    bool found = false;
    {
        cNamedObject king(PortrayalNames().barbarianKing);
        found = king && GetObjectPosition(king.Get(), &horde);
    }
    if (found)
        SendScarabZaps(-event->amount, horde, false);
    return PORTRAYAL_GO_ON;
}

// The handlers have no direct callers here and are reached through this table, so a new one needs
// a row to take effect. ContinueObeliskBattle has a row that shows nothing.
const sEventHandlerRecord kBattleHandlers[] = {
    {&PortrayalHandler_StartGatherPhase, GetGameEventNames().StartGatherPhase},
    {&PortrayalHandler_StartGatherTroopsClock, GetGameEventNames().StartGatherTroopsClock},
    {&PortrayalHandler_TickGatherTroopsClock, GetGameEventNames().TickGatherTroopsClock},
    {&PortrayalHandler_StartBarbarianAssault, GetGameEventNames().StartBarbarianAssault},
    {&PortrayalHandler_MoveBarbarianHorde, GetGameEventNames().MoveBarbarianHorde},
    {&PortrayalHandler_StartBattle, GetGameEventNames().StartBattle},
    {&PortrayalHandler_EndBattleRoundBarbarians, GetGameEventNames().EndBattleRoundBarbarians},
    {&PortrayalHandler_EndBattleRoundDefenders, GetGameEventNames().EndBattleRoundDefenders},
    {&PortrayalHandler_SackCity, GetGameEventNames().SackCity},
    {&PortrayalHandler_StartObeliskBattle, GetGameEventNames().StartObeliskBattle},
    {&ReturnZero, GetGameEventNames().ContinueObeliskBattle},
    {&PortrayalHandler_SmiteBarbariansWithObelisk, GetGameEventNames().SmiteBarbariansWithObelisk},
    {&PortrayalHandler_SmiteBarbariansWithScarab, GetGameEventNames().SmiteBarbariansWithScarab},
};
// Must stay below the array: objects in one source file are initialized in the order they are
// defined, and this one reads the rows.
const cPortrayalHandlerTable g_battleHandlers(kBattleHandlers);
} // namespace

// Does all its work in one call and finishes on every path, so the king's next task can follow. It
// uses neither the object nor the time step.
int cSackCityTask::Update(IObject*, float)
{
    PlaySoundById(58);
    const sFloatRect cell = GetCellRect(m_cellX, m_cellY);
    const sVector2 base = Plus(RectCenter(cell), {0.0f, -15.0f});
    // The first fire burns at the base point itself; only the second and third are scattered.
    sVector2 offset{0.0f, 0.0f};
    for (int i = 0; i < m_intensity; ++i) {
        sSpriteDesc fire;
        fire.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_RATE | SPRITE_DESC_STATE | SPRITE_DESC_TIME;
        fire.x = base.x + offset.x;
        fire.y = base.y + offset.y;
        fire.modelName = g_fire;
        fire.animationRate = 1.0f;
        // A random starting time keeps several fires from flickering in step.
        fire.time = NextPortrayalRandom();
        // The offset is at most a quarter of the cell's height, so the depth shifts by no more
        // than 0.0025, just enough to order overlapping fires. The height test avoids a division
        // by zero.
        fire.state.depth = 6.1f - (cell.height > 0.0f ? offset.y * 0.01f / cell.height : 0.0f);
        if (IObject* sprite = CreateSprite(&fire))
            CommitSprite(sprite);
        sSpriteDesc smoke;
        smoke.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_RATE | SPRITE_DESC_STATE;
        smoke.x = fire.x + 26.0f;
        smoke.y = fire.y - 39.0f;
        smoke.modelName = g_smoke;
        smoke.animationRate = 0.5f;
        smoke.state.depth = fire.state.depth - 1.0f;
        if (IObject* sprite = CreateSprite(&smoke))
            CommitSprite(sprite);
        // Chosen for the next round of the loop: up to a quarter of the cell to either side, so a
        // cell 100 pixels wide gives -25 to 25.
        offset = {(0.5f * NextPortrayalRandom() - 0.25f) * cell.width, (0.5f * NextPortrayalRandom() - 0.25f) * cell.height};
    }
    // The city's treasures fade, all but a waiting advisor.
    IZarunGame* game = PortrayedGame();
    // Tested only after the fires are made, so the city burns even when there is no game to ask
    // for its treasures.
    if (game == nullptr)
        return AGENT_FINISHED;
    const cTileMap& map = *game->GetTileMap();
    const sPortrayalState& state = GetPortrayalState();
    for (auto item = map.CityItemsBegin(m_cellX, m_cellY); item != map.CityItemsEnd(m_cellX, m_cellY); ++item) {
        // The id indexes itemSpriteIds below, so values outside the array must be skipped before
        // that.
        if (item->kind == ITEM_ADVISOR || item->id < 0 || item->id >= kPortrayalCityItems)
            continue;
        // An item may have no live sprite; the reference then tests false and the item is passed
        // over.
        if (cObjectRef sprite(state.itemSpriteIds[item->id]); sprite)
            AddEphemeralAgent(sprite.Get(), 0.5f);
    }
    return AGENT_FINISHED;
}
