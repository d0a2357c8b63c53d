// The portrayal of the events that frame a game and a level and of glyphs, zarun letters, advisors and
// the treasures kept in cities: the level's standing sprites (scarab king, item bar, title letters, glyph
// stones), the flights of letters, glyphs and treasures, and the ending sounds.

#include <algorithm>
#include <cstdio>
#include <map>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunInfoPanels.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/InfoPanels.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/MiningBar.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Game/Rules/TileMap.h"
#include "Game/Presentation/ShellServices.h"
#include "Objects/ObjectRender.h"
#include "Objects/Tasks.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kStandingDepth = 26.0f;
// Letters are drawn at 4/7 of the model's size; LetterCenter's factor 2/7 is half of this and has
// to change with it.
constexpr float kLetterScale = 4.0f / 7.0f;
constexpr float kGlyphScale = 14.0f / 43.0f;
constexpr int kMaxGlyphs = 13;  // glyph n stands in region 9 + n, regions 10 to 22
// The number of rows in kItemLooks; a kind is checked against it before it is used as an index.
constexpr int kItemKinds = 10;
sInternedName g_nextAdvisor{"NextAdvisor"};
// Given to the advisor's sprite when it is found in a city, so that the loss of the advisor can
// find that sprite again.
sInternedName g_cityAdvisor{"CityAdvisor"};
sInternedName g_zarunTitle{"zarun_title"};
sInternedName g_treasureFrame{"treasure_frame"};
sInternedName g_treasureFrameAdvisor{"treasure_frame_advisor"};
sInternedName g_foundTreasure{"found_treasure"};
sInternedName g_bonusLevel{"BonusLevel"};
sInternedName g_musicGame{"music_game"};

// By city-item kind: the model of its sprite and the name the sprite bears.
struct sItemLook
{
    sInternedName model;
    sInternedName objectName;
};
// Rows are picked by position with the item's kind, so their order must follow the kinds' values.
const sItemLook kItemLooks[kItemKinds] = {
    {sInternedName("scarab"), {}},
    {sInternedName("treasure_sword"), {}},
    {sInternedName("treasure_spear"), {}},
    {sInternedName("treasure_hammer"), {}},
    {sInternedName("scarab"), {}},
    {sInternedName("Advisor"), sInternedName("MysteryAdvisor")},
    {sInternedName("treasure_lamp"), {}},
    {sInternedName("treasure_lamp"), {}},
    {sInternedName("treasure_gem"), {}},
    {sInternedName("spy"), sInternedName("Saboteur")},
};

// The top-left corners of the five letters of the title, at their drawn scale.
constexpr sVector2 kLetterPlaces[5] = {{6.0f, -6.0f}, {43.0f, -4.0f}, {77.0f, -6.0f}, {106.0f, -6.0f}, {126.0f, -2.0f}};

// Null text counts as empty. The caller receives the interned characters after the local name is
// gone, so this relies on them outliving it.
const char* Formatted(const char* format, const char* text)
{
    sInternedName name;
    InternNameF(name, format, text != nullptr ? text : "");
    return name;
}

// With "glyph_stone_%02d" and 3 this gives "glyph_stone_03".
const char* Numbered(const char* format, int n)
{
    sInternedName name;
    InternNameF(name, format, n);
    return name;
}

cMessageManager& Table()
{
    return GetPortrayalState().messageTable;
}

// Guards item ids and slots alike, since both index the fixed arrays of the portrayal state.
bool IsItemIndex(int index)
{
    return index >= 0 && index < kPortrayalCityItems;
}

// Measures the model in a default state, so the size does not include the scale a sprite is drawn
// with; a null model measures 0 by 0.
sVector2 ModelSize(IGraphicsModel* model)
{
    const sGraphicsModelState state;
    sVector2 size{0.0f, 0.0f};
    if (model != nullptr)
        model->GetSize(&size.x, &size.y, &state);
    return size;
}

// Queued ahead of a flight's goals, so that they wait for this task on the clock shared by the
// animations.
void AddAnimationSemaphore(IObject* object)
{
    object->AddTask(CreateTimeDelayedSemaphoreTask(GetAnimationSemaphoreClock(), 0.7f));
}

// A sprite of a model by name at a place, with a depth and a scale.
int ShowStandingSprite(const char* modelName, const sVector2& at, float depth)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
    desc.x = at.x;
    desc.y = at.y;
    desc.modelName = modelName;
    // Only the depth is set, so the rest of the state keeps its defaults.
    desc.state.depth = depth;
    IObject* sprite = CreateSprite(&desc);
    return sprite != nullptr ? CommitSprite(sprite) : 0;
}

// Slot 0 at the map's centre, then alternately 49 pixels further left and right.
float GetItemSlotX(int slot)
{
    // Integer division pairs the slots: 1 and 2 give one step, 3 and 4 two. Slot 3 thus lies 98
    // pixels left of the centre and slot 4 98 pixels right.
    const float step = 49.0f * static_cast<float>((slot + 1) / 2);
    return GetMapCenter().x + (slot % 2 == 1 ? -step : step);
}

// Spreads a city's items along the bottom of its cell by their sequence. In a cell 80 wide with up
// to 8 items, sequence 2 lands 10 + 2 * 80 / 8 = 30 pixels from the left edge and 8 - 6 = 2 above
// the bottom.
sVector2 GetItemCityPoint(const sCityItem& item)
{
    IZarunGame* game = PortrayedGame();
    const sFloatRect cell = GetCellRect(item.x, item.y);
    // The coordinates must name a tile of the map, as the tile is read without a check.
    const int counter = game != nullptr ? game->GetTileMap()->GetTile(item.x, item.y)->itemCounter : 0;
    const float s = static_cast<float>(item.sequence);
    // At least 8 places are assumed, which avoids a division by zero and keeps a few items close
    // together; more items narrow the spacing.
    return {cell.x + 10.0f + s * cell.width / static_cast<float>(std::max(counter, 8)),
            cell.y + cell.height - (8.0f - 3.0f * s)};
}

// The final centre of letter n (1 to 5) of the title for its model.
sVector2 LetterCenter(int n, IGraphicsModel* model)
{
    // The places are corners but sprites are positioned by their centres, so half the drawn size
    // is added: a model 70 wide is drawn 40 wide and its centre lies 20 right of the corner. The
    // caller keeps n within 1 to 5.
    const sVector2 size = ModelSize(model);
    return Plus(kLetterPlaces[n - 1], Scaled(size, 2.0f / 7.0f));
}

// The caller releases the model when it is not null.
IGraphicsModel* LetterModel(int n)
{
    return GetGraphicsModel(Numbered("glowing_letter%02d", n));
}

// A new sprite of a title letter at its drawn scale.
IObject* CreateLetterSprite(IGraphicsModel* model, const sVector2& at)
{
    // The sprite is returned uncommitted, so that the caller can queue tasks on it first; it may
    // be null.
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL | SPRITE_DESC_STATE;
    desc.x = at.x;
    desc.y = at.y;
    desc.model = model;
    desc.state.scaleX = desc.state.scaleY = kLetterScale;
    desc.state.depth = kStandingDepth;
    return CreateSprite(&desc);
}

// Builds the item bar at the top of the screen and fills the three tables, sprite by item, slot by
// item and item count by slot, that AnimateTreasureFound later uses to take items off it.
void ShowItemSprites(const IZarunGame& game)
{
    sPortrayalState& state = GetPortrayalState();
    // Ids from the previous level name deleted objects, and the slot counts below are built up by
    // increments, so both start from zero.
    std::fill(std::begin(state.itemSpriteIds), std::end(state.itemSpriteIds), 0);
    std::fill(std::begin(state.slotCounts), std::end(state.slotCounts), 0);
    const cTileMap::CityItemSet& items = game.GetTileMap()->GetCityItems();
    // With many items, the items of one kind share a slot, ranked by the kind's first appearance.
    std::map<int, int> kindRanks;
    // Up to 9 items each take the slot of their own id; from 10 on they are grouped by kind.
    const bool shareSlots = items.size() > 9;
    for (const sCityItem& item : items) {
        // The size is read before the insertion, so a new kind gets the next free rank and a known
        // kind keeps its own. Kinds 3, 3, 7, 3 give the slots 0, 0, 1, 0.
        const int slot = shareSlots ? kindRanks.try_emplace(item.kind, static_cast<int>(kindRanks.size())).first->second
                                    : item.id;
        // An item with an id, slot or kind out of range gets no sprite, though its kind has
        // already claimed a rank.
        if (!IsItemIndex(item.id) || !IsItemIndex(slot) || item.kind < 0 || item.kind >= kItemKinds)
            continue;
        // Counted whether or not the sprite can be made, matching the decrement in
        // AnimateTreasureFound, which comes before its own sprite check.
        ++state.slotCounts[slot];
        state.itemSlots[item.id] = slot;
        const sItemLook& look = kItemLooks[item.kind];
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL | SPRITE_DESC_STATE | SPRITE_DESC_NAME;
        desc.model = GetGraphicsModel(look.model);
        desc.x = GetItemSlotX(slot);
        desc.y = ModelSize(desc.model).y * 0.5f;  // its top edge on the top of the screen
        desc.state.depth = kStandingDepth;
        desc.objectName = look.objectName;
        if (IObject* sprite = CreateSprite(&desc))
            state.itemSpriteIds[item.id] = CommitSprite(sprite);
        // The bar's own reference is given back once the sprite has been created from the model.
        if (desc.model != nullptr)
            desc.model->Release();
    }
}

// Moves the advisor panel through its stages: the next advisor becomes the current one on the
// first level served, and the current one becomes the retiring one on the last.
void ShowAdvisorTexts(const IZarunGame& game)
{
    const sGameProgress& progress = *game.GetProgress();
    if (progress.advisor == ADVISOR_NONE)
        return;
    const char* advisor = GetAdvisorId(progress.advisor);
    // The advisor joined at the end of the previous level.
    if (progress.levelsCompleted == game.GetAdvisorProgress()->levelsCompleted) {
        Table().Post(Formatted("GainAdvisor%s", advisor), sPopupRequest());
        ReplaceInfoPanel(INFO_PANEL_NEXT_ADVISOR, INFO_PANEL_ADVISOR);
    }
    // Shown on every level with an advisor, and before the retirement check, which replaces this
    // very panel.
    ShowInfoPanel(INFO_PANEL_ADVISOR, 0);
    if (game.IsAdvisorRetiring()) {
        Table().Post(Formatted("LastLevelAdvisor%s", advisor), sPopupRequest());
        // PortrayalHandler_EndLevel dismisses the retiring panel when the level is over.
        ReplaceInfoPanel(INFO_PANEL_ADVISOR, INFO_PANEL_RETIRING_ADVISOR);
    }
}

void ShowTitleLetters(const IZarunGame& game)
{
    ShowStandingSprite(g_zarunTitle, {89.5f, 34.0f}, 25.5f);
    // kLetterPlaces has five entries, so a higher count must not reach LetterCenter.
    const int letters = std::min(game.GetProgress()->letters, 5);
    for (int n = 1; n <= letters; ++n) {
        IGraphicsModel* model = LetterModel(n);
        if (model == nullptr)
            continue;
        if (IObject* sprite = CreateLetterSprite(model, LetterCenter(n, model)))
            CommitSprite(sprite);
        model->Release();
    }
}

// Sets up at once the stones already won, in the same regions where PortrayalHandler_WinObelisk
// lets a new one fall.
void ShowGlyphStones(const IZarunGame& game)
{
    // The cap keeps the last stone in region 9 + 13 = 22.
    const int glyphs = std::min(game.GetProgress()->glyphs, kMaxGlyphs);
    for (int n = 1; n <= glyphs; ++n)
        ShowStandingSprite(Numbered("glyph_stone_%02d", n), GetRegionCenter(9 + n), kStandingDepth);
}

void ShowLevelText(IZarunGame& game)
{
    sLevelText text;
    // A result of 1 ends the matter without any text, not even that of the variant.
    if (game.GetLevelText(&text) == 1)
        return;
    // Null and empty differ: a null message falls back on the variant's entry in the message
    // table, while an empty one shows nothing.
    if (text.message == nullptr) {
        if (const char* variant = game.GetVariantName())
            Table().Post(Formatted("Variant_%s", variant), sPopupRequest());
        return;
    }
    if (*text.message == '\0')
        return;
    sPopupRequest request(text.message);
    request.SetPicture(PortrayalNames().vizierPortrait);
    ShowPopup(request);
}

// Serves both won and lost games, since the game-over state passed along tells them apart.
void RecordGameOutcome(const IZarunGame& game)
{
    if (sUserProgress* progress = GetUserProgress())
        progress->RecordGameResult(FindProgressVariantIndex(game.GetVariantName()), game.GetProgress()->gameType,
                                   game.GetGameOverState());
}

void DeleteAutosave()
{
    DeleteCurrentAutosave();
}

// The item of the city with the sequence; false when there is none.
bool FindCityItem(const cTileMap& map, int x, int y, int sequence, sCityItem* found)
{
    // The item is copied out, and the output stays untouched when no sequence matches.
    for (auto item = map.CityItemsBegin(x, y); item != map.CityItemsEnd(x, y); ++item)
        if (item->sequence == sequence) {
            *found = *item;
            return true;
        }
    return false;
}

// Gives the first item of that kind in the city's order, if it holds several.
bool FindCityItemOfKind(const cTileMap& map, int x, int y, int kind, sCityItem* found)
{
    for (auto item = map.CityItemsBegin(x, y); item != map.CityItemsEnd(x, y); ++item)
        if (item->kind == kind) {
            *found = *item;
            return true;
        }
    return false;
}

// The treasure's sprite leaves its slot, grows over the map and settles in its city.
void AnimateTreasureFound(const sCityItem& item)
{
    // Items also arrive here from PortrayalHandler_ThwartSaboteur with an id taken straight from
    // the event, so the id is checked before it indexes the tables.
    if (!IsItemIndex(item.id))
        return;
    sPortrayalState& state = GetPortrayalState();
    const int slot = state.itemSlots[item.id];
    // The count drops before the sprite is checked, so a missing sprite does not upset it. With
    // three items in a slot it goes 3, 2, 1, 0, and only the third find is the last.
    const bool last = IsItemIndex(slot) && --state.slotCounts[slot] == 0;
    cObjectRef sprite(state.itemSpriteIds[item.id]);
    cObjectRender* render = sprite ? GetRenderComponent(sprite.Get()) : nullptr;
    // The place in the bar is kept before the flight starts, because the inset is put there at the
    // end.
    sVector2 before;
    if (render == nullptr || !GetObjectPosition(sprite.Get(), &before))
        return;
    // Drops whatever the sprite was still doing, so that the new flight starts from an empty
    // queue.
    sprite->ClearTasks();
    // The advisor's sprite takes the name that PortrayalHandler_LoseNextAdvisor looks up; for the
    // other kinds the name passed is null.
    GetObjectDB()->SetObjectName(state.itemSpriteIds[item.id], item.kind == ITEM_ADVISOR ? g_cityAdvisor.name : nullptr);

    // Read before the advisor's model is swapped below, so the inset is named after the model that
    // stood in the bar, as in "treasure_gem_inset".
    const char* modelName = nullptr;
    if (render->Model() != nullptr)
        render->Model()->GetName(&modelName);
    sGraphicsModelState& look = render->ModelState();
    // Sets the flying sprite apart in depth from the others in the bar, which share one depth.
    look.depth += 0.1f;
    look.color = kOpaqueWhite;
    float startScale = 1.0f;
    float peakScale = 4.0f;
    // An advisor switches to the wide picture of the level's candidate and grows from 0.25 to 2;
    // the other kinds keep their model and grow from 1 to 4. Both end at 1 in the city.
    if (item.kind == ITEM_ADVISOR) {
        IZarunGame* game = PortrayedGame();
        const int candidate = game != nullptr ? game->GetLevelState()->advisorCandidate : ADVISOR_NONE;
        render->SetModel(GetGraphicsModel(Formatted("%s_wide", GetAdvisorId(candidate))));
        startScale = 0.25f;
        peakScale = 2.0f;
        IGraphicsModel* frame = GetGraphicsModel(g_treasureFrameAdvisor);
        sprite->AddParallelTask(new cSatelliteModelAgent(frame, 0.0f, 0.0f));
        if (frame != nullptr)
            frame->Release();
    } else {
        IGraphicsModel* frame = GetGraphicsModel(g_treasureFrame);
        sprite->AddAgent(new cSatelliteModelAgent(frame, 0.0f, 0.0f));
        if (frame != nullptr)
            frame->Release();
    }
    render->MarkDirty();
    // Set directly, so that the first scale goal grows from this value.
    look.scaleX = look.scaleY = startScale;

    // After the semaphore the flight takes 1.5 s: half a second growing on the way up, half a
    // second held, and half a second shrinking into the city. Each scale goal is queued before its
    // move so that the two run together.
    const sFloatRect map = GetScreenRegion(0);
    AddAnimationSemaphore(sprite.Get());
    AddParallelScaleGoal(sprite.Get(), peakScale, 0.5f, EASE_SMOOTHSTEP);
    // The held picture is centred across the map, 15 percent down from its top: y is 160 for a map
    // 400 high that starts at 100.
    AddLocationGoal(sprite.Get(), {RectCenter(map).x, map.y + 0.15f * map.height}, 0.5f, EASE_SMOOTHSTEP);
    sprite->AddTask(CreateTimeDelayTask(0.5f));
    AddParallelScaleGoal(sprite.Get(), 1.0f, 0.5f, EASE_EXPONENTIAL);
    AddLocationGoal(sprite.Get(), GetItemCityPoint(item), 0.5f, EASE_SMOOTHSTEP);
    // Queued behind the last move, so the depth changes only on arrival. The sequence separates
    // the items of one city: sequence 3 lies at 10.3.
    sprite->AddTask(new cSetLayerTask(10.0f + 0.1f * static_cast<float>(item.sequence)));
    sprite->SetAgent(g_foundTreasure, new IObjectAgent);

    // The last item of a slot leaves the slot's inset behind.
    if (last && modelName != nullptr)
        ShowStandingSprite(Formatted("%s_inset", modelName), before, look.depth - 0.5f);
}

// Tells the caller whether a popup was shown; only advisors, lamps and gems have one.
bool ShowTreasurePopup(const sCityItem& item)
{
    // Static because the request is given the buffer itself, which therefore has to outlive this
    // call. Each call overwrites the previous text, and formatting cuts it off at 511 characters.
    static char text[512];
    IZarunGame* game = PortrayedGame();
    if (game == nullptr)
        return false;
    sPopupRequest request;
    switch (item.kind) {
    case ITEM_ADVISOR: {
        const sLevelState& level = *game->GetLevelState();
        std::snprintf(text, sizeof text,
                      "Greetings!\n\nI am known as %s.\n\nIf at least %d cities survive, I will join your cause.",
                      GetAdvisorDisplayName(level.advisorCandidate), level.citiesToKeep);
        request.SetPicture(Formatted("%s_portrait", GetAdvisorId(level.advisorCandidate)));
        break;
    }
    case ITEM_SMALL_LAMP:
    case ITEM_LARGE_LAMP: {
        // The small lamp is worth half the initial power in whole numbers, so 25 gives 12.
        const int power = game->GetInitialScarabPower();
        std::snprintf(text, sizeof text,
                      "Lamp of the Gods:\n\nThe lamp gives a bonus of %d scarab power, but only if its city survives.",
                      item.kind == ITEM_SMALL_LAMP ? power / 2 : power);
        break;
    }
    case ITEM_GEM:
        std::snprintf(text, sizeof text, "%s",
                      "Jewel of the Pharaohs:\n\nThe gem adds 1000 points to your final score, but only if its city "
                      "survives.");
        break;
    default:
        return false;
    }
    request.text = text;
    ShowPopup(request);
    return true;
}

// Clears the objects and panels left from before and marks the variant and game type as played,
// which needs both a game and a progress record.
int PortrayalHandler_NewGame(const sGameEvent*)
{
    GetObjectDB()->DeleteAllObjects();
    ResetInfoPanels();
    IZarunGame* game = PortrayedGame();
    sUserProgress* progress = GetUserProgress();
    if (game != nullptr && progress != nullptr)
        progress->MarkPlayed(FindProgressVariantIndex(game->GetVariantName()), game->GetProgress()->gameType);
    return PORTRAYAL_GO_ON;
}

// Unlike a new game, this neither deletes objects nor marks anything as played.
int PortrayalHandler_ContinueGame(const sGameEvent*)
{
    ResetInfoPanels();
    return PORTRAYAL_GO_ON;
}

// Rebuilds the whole scene from the game's state. Everything standing is deleted first and then
// made anew, so no sprite of the last level survives and none may be created before the deletion.
int PortrayalHandler_BeginLevel(const sGameEvent*)
{
    if (IZarunSound* sound = GetGameSound()) {
        sound->StopEffects();
        sound->PlayMusic(g_musicGame);
    }
    ShowInfoPanel(INFO_PANEL_LEVEL, INFO_PANEL_REFRESH);
    sPortrayalState& state = GetPortrayalState();
    // With start, current and target all at 1, no zoom is carried over from the level before.
    state.zoomStart = state.zoomCurrent = state.zoomTarget = state.zoomClock = state.zoomDuration = 1.0f;
    // The focus is dropped before the deletion below, so that it does not keep the id of an object
    // that is gone.
    state.zoomFocusObject = 0;
    GetObjectDB()->DeleteAllObjects();
    IZarunGame* game = PortrayedGame();
    // Without a game the screen stays cleared and nothing is built.
    if (game == nullptr)
        return PORTRAYAL_STOP_READING;

    const sPoint start = game->GetLastMove();
    const sVector2 centre = GetCellCenter(start.x, start.y);
    sSpriteDesc king;
    king.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_NAME;
    king.x = centre.x;
    king.y = centre.y;
    king.modelName = PortrayalNames().scarab;
    // This name lets the other handlers find the king through cNamedObject.
    king.objectName = PortrayalNames().scarabKing;
    if (IObject* sprite = CreateSprite(&king))
        CommitSprite(sprite);
    PlaySoundById(55);

    ShowItemSprites(*game);
    ShowAdvisorTexts(*game);
    CreateTechMessageSink();
    ShowTitleLetters(*game);
    ShowGlyphStones(*game);
    // Compares pointers, not characters; this works only because equal interned names share one
    // address.
    if (game->GetVariantName() == g_bonusLevel.name)
        Table().Post(g_bonusLevel, sPopupRequest());
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->ClearHighlights();
    ShowLevelText(*game);
    return PORTRAYAL_STOP_READING;
}

// Winds the level down: the zoom, the speed and the glyph left by PortrayalHandler_FoundObelisk
// are dealt with on every end, while the hint at the bottom has conditions of its own.
int PortrayalHandler_EndLevel(const sGameEvent*)
{
    StartZoomOut();
    SetVCRSpeed(1);
    // The lock on the glyph lasts only for this statement.
    if (cNamedObject glyph(PortrayalNames().glyph); glyph)
        AddEphemeralAgent(glyph.Get(), 0.5f);
    DismissInfoPanel(INFO_PANEL_RETIRING_ADVISOR);
    // A hint not shown before, outside the tutorial and while no modal message waits.
    IZarunGame* game = PortrayedGame();
    if (game == nullptr || game->GetProgress()->gameType == GAME_TYPE_TUTORIAL ||
        game->GetGameOverState() != GAME_RUNNING || GetPopupModalState() == 1)
        return PORTRAYAL_GO_ON;
    const int hints = GetPortrayalState().hintCount;
    // The limit ends the search when all hints have been shown. Draws may repeat, so a hint still
    // unseen can be missed as well, and then none is posted.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Hints are numbered from 1: a draw of 0.5 with 20 hints gives 10 + 1, hence "Hint_11".
        const char* hint = Numbered("Hint_%d", static_cast<int>(NextPortrayalRandom() * static_cast<float>(hints)) + 1);
        if (!Table().WasShown(hint)) {
            sPopupRequest request;
            request.anchorKind = POPUP_ANCHOR_MAP_RAISED;
            Table().Post(hint, request);
            break;
        }
    }
    return PORTRAYAL_GO_ON;
}

// The sound plays in any case; the falling stone needs a valid glyph number.
int PortrayalHandler_WinObelisk(const sGameEvent*)
{
    PlaySoundByName(InternName("level_win_glyph"));
    IZarunGame* game = PortrayedGame();
    // The number of glyphs held also names the newest one, so the count picks both the stone's
    // model and its region.
    const int n = game != nullptr ? game->GetProgress()->glyphs : 0;
    // This also covers the missing game, for which n is 0.
    if (n < 1 || n > kMaxGlyphs)
        return PORTRAYAL_GO_ON;
    const sVector2 slot = GetRegionCenter(9 + n);
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
    desc.x = slot.x;
    // Starts at the top edge of the screen, straight above its slot, and falls to the slot's
    // height.
    desc.y = 0.0f;
    desc.modelName = Numbered("glyph_stone_%02d", n);
    desc.state.depth = kStandingDepth;
    if (IObject* sprite = CreateSprite(&desc)) {
        sprite->AddTask(new cFallingGlyphAgent(0.0f, 0.0f, slot.y));
        CommitSprite(sprite);
    }
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_DefeatBarbariansWithoutObelisk(const sGameEvent*)
{
    PlaySoundByName(InternName("level_win_noglyph"));
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_DefeatBarbariansWithObelisk(const sGameEvent*)
{
    PlaySoundByName(InternName("lose_level"));
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_WinGame(const sGameEvent*)
{
    // The autosave is deleted whether or not there is a game whose result can be recorded.
    DeleteAutosave();
    if (IZarunGame* game = PortrayedGame())
        RecordGameOutcome(*game);
    PlaySoundById(56);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_LoseGame(const sGameEvent*)
{
    DeleteAutosave();
    PlaySoundById(20);
    if (IZarunGame* game = PortrayedGame())
        RecordGameOutcome(*game);
    return PORTRAYAL_GO_ON;
}

// The obelisk's glyph grows over the map and settles into its slot, where it stays as the level's "Glyph".
int PortrayalHandler_FoundObelisk(const sGameEvent* event)
{
    const int n = event->value;
    // Numbers outside 1 to 13 have neither a slot region nor an animation.
    if (n < 1 || n > kMaxGlyphs)
        return PORTRAYAL_NO_ANIMATION;
    const sVector2 centre = GetCellCenter(event->x, event->y);
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_NAME;
    desc.x = centre.x;
    desc.y = centre.y;
    desc.modelName = Numbered("glyph_%02d", n);
    desc.state.scaleX = desc.state.scaleY = kGlyphScale;
    desc.state.depth = kStandingDepth;
    // PortrayalHandler_EndLevel finds the glyph under this name and removes it, so the name has to
    // match there.
    desc.objectName = PortrayalNames().glyph;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return PORTRAYAL_NO_ANIMATION;
    AddAnimationSemaphore(sprite);
    // The peak is twelve times the resting scale, 12 * 14 / 43. As with treasures, the glyph
    // grows, holds and shrinks for half a second each.
    AddParallelScaleGoal(sprite, 168.0f / 43.0f, 0.5f, EASE_SMOOTHSTEP);
    AddLocationGoal(sprite, GetMapCenter(), 0.5f, EASE_SMOOTHSTEP);
    sprite->AddTask(CreateTimeDelayTask(0.5f));
    AddParallelScaleGoal(sprite, kGlyphScale, 0.5f, EASE_EXPONENTIAL);
    AddLocationGoal(sprite, GetRegionCenter(9 + n), 0.5f, EASE_SMOOTHSTEP);
    // Committed only after its queue is complete.
    CommitSprite(sprite);
    return PORTRAYAL_GO_ON;
}

// Letter n grows over the map and settles into its place in the title.
void AnimateLetterGain(int n, int x, int y)
{
    // Checked here because LetterCenter indexes its table with n - 1 unchecked.
    if (n < 1 || n > 5)
        return;
    IGraphicsModel* model = LetterModel(n);
    if (model == nullptr)
        return;
    // Worked out while the model is still held, since the place depends on its size.
    const sVector2 place = LetterCenter(n, model);
    IObject* sprite = CreateLetterSprite(model, GetCellCenter(x, y));
    model->Release();
    if (sprite == nullptr)
        return;
    AddAnimationSemaphore(sprite);
    // Six times the resting scale of 4/7; the second goal brings the letter back to exactly the
    // scale that ShowTitleLetters uses.
    AddParallelScaleGoal(sprite, 24.0f / 7.0f, 0.5f, EASE_SMOOTHSTEP);
    AddLocationGoal(sprite, GetMapCenter(), 0.5f, EASE_SMOOTHSTEP);
    sprite->AddTask(CreateTimeDelayTask(0.5f));
    AddParallelScaleGoal(sprite, kLetterScale, 0.5f, EASE_EXPONENTIAL);
    AddLocationGoal(sprite, place, 0.5f, EASE_SMOOTHSTEP);
    CommitSprite(sprite);
}

int PortrayalHandler_GainZarunLetter(const sGameEvent* event)
{
    AnimateLetterGain(event->value, event->x, event->y);
    PlaySoundById(12);
    // The fifth letter completes the title and gets a second sound.
    if (event->value == 5)
        PlaySoundById(43);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_GainAdvisor(const sGameEvent*)
{
    cNamedObject advisor(g_nextAdvisor);
    // Without the advisor's object there is no flight and no sound either.
    if (!advisor)
        return PORTRAYAL_NO_ANIMATION;
    AddLocationGoal(advisor.Get(), kAdvisorPoint, 2.0f, EASE_SMOOTHSTEP);
    PlaySoundById(13);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_LoseNextAdvisor(const sGameEvent*)
{
    DismissInfoPanel(INFO_PANEL_NEXT_ADVISOR);
    // Two objects may stand for the advisor: the one named "NextAdvisor" and the city sprite
    // renamed in AnimateTreasureFound. Either may be missing, and each is unlocked before the next
    // is looked up.
    for (const char* name : {g_nextAdvisor.name, g_cityAdvisor.name})
        if (cNamedObject advisor(name); advisor)
            AddEphemeralAgent(advisor.Get(), 0.5f);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_FindTreasure(const sGameEvent* event)
{
    IZarunGame* game = PortrayedGame();
    // An event without a positive amount has nothing to show.
    if (event->amount <= 0 || game == nullptr)
        return PORTRAYAL_NO_ANIMATION;
    sCityItem item;
    // The event counts items from 1 and the city's sequences from 0, so value 1 finds sequence 0.
    if (!FindCityItem(*game->GetTileMap(), event->x, event->y, event->value - 1, &item))
        return PORTRAYAL_GO_ON;
    AnimateTreasureFound(item);
    const bool popup = ShowTreasurePopup(item);
    if (item.kind == ITEM_ADVISOR)
        ShowInfoPanel(INFO_PANEL_NEXT_ADVISOR, 0);
    // The sound is named after the model, as in "find_treasure_gem", so kinds that share a model
    // share the sound.
    if (item.kind >= 0 && item.kind < kItemKinds)
        PlaySoundByName(Formatted("find_%s", kItemLooks[item.kind].model));
    // A popup stops the reading of further events.
    return popup ? PORTRAYAL_STOP_READING : PORTRAYAL_GO_ON;
}

// The spy is caught: its sprite flies off to one of the level's barbarian entry points.
int PortrayalHandler_ThwartSaboteur(const sGameEvent* event)
{
    // Posted before anything is checked, so the message comes even when there is no entry point to
    // fly to.
    Table().Post(InternName("ThwartSaboteur"), sPopupRequest());
    IZarunGame* game = PortrayedGame();
    const sPointList32* entries = game != nullptr ? &game->GetLevelState()->entryPoints : nullptr;
    if (entries == nullptr || entries->count <= 0)
        return PORTRAYAL_GO_ON;
    // The clamp keeps the index inside the array: with 4 entries a draw of 0.8 gives 3, and a draw
    // of 1.0 would give 4 but is held at 3. A count above kMaxEntryPoints is limited too.
    const int index = std::min(static_cast<int>(NextPortrayalRandom() * static_cast<float>(entries->count)),
                               std::min(entries->count, kMaxEntryPoints) - 1);
    // An item composed only to reuse the treasure flight: its cell is the entry point rather than
    // a city, and its id picks the sprite in the bar.
    sCityItem spy;
    spy.x = entries->points[index].x;
    spy.y = entries->points[index].y;
    spy.kind = ITEM_SABOTEUR;
    spy.id = event->value;
    spy.sequence = 0;
    AnimateTreasureFound(spy);
    return PORTRAYAL_GO_ON;
}

int PortrayalHandler_FindSaboteurTooLate(const sGameEvent*)
{
    Table().Post(InternName("FindSaboteurTooLate"), sPopupRequest());
    return PORTRAYAL_GO_ON;
}

// The saboteur slips into the city and vanishes.
int PortrayalHandler_SabotageCity(const sGameEvent* event)
{
    IZarunGame* game = PortrayedGame();
    sCityItem saboteur;
    // The saboteur must still be listed in the city on the tile map when this event is portrayed,
    // or there is no animation.
    if (game == nullptr || !FindCityItemOfKind(*game->GetTileMap(), event->x, event->y, ITEM_SABOTEUR, &saboteur))
        return PORTRAYAL_NO_ANIMATION;
    if (!IsItemIndex(saboteur.id))
        return PORTRAYAL_GO_ON;
    cObjectRef sprite(GetPortrayalState().itemSpriteIds[saboteur.id]);
    if (!sprite)
        return PORTRAYAL_GO_ON;
    // The sprite may still be on its flight into the city, and those goals would otherwise come
    // first.
    sprite->ClearTasks();
    const sVector2 centre = GetCellCenter(event->x, event->y);
    // A quarter second to the middle of the cell, then a second of sinking 25 pixels while the
    // colour fades to zero alpha.
    AddLocationGoal(sprite.Get(), centre, 0.25f, EASE_SMOOTHSTEP);
    AddParallelAlphaGoal(sprite.Get(), kInvisibleWhite, 1.0f, EASE_SMOOTHSTEP);
    AddLocationGoal(sprite.Get(), Plus(centre, {0.0f, 25.0f}), 1.0f, EASE_EXPONENTIAL);
    // The game pauses now and resumes behind both moves, about 1.25 s later.
    AddPauseUntilHere(sprite.Get());
    AddEphemeralAgent(sprite.Get(), 0.5f);
    return PORTRAYAL_GO_ON;
}

// The table files the address of each record, so the array must live as long as the program. A
// handler receives its event only through its row here.
const sEventHandlerRecord kLevelHandlers[] = {
    {&PortrayalHandler_NewGame, GetGameEventNames().NewGame},
    {&PortrayalHandler_ContinueGame, GetGameEventNames().ContinueGame},
    {&PortrayalHandler_BeginLevel, GetGameEventNames().BeginLevel},
    {&PortrayalHandler_EndLevel, GetGameEventNames().EndLevel},
    {&PortrayalHandler_WinObelisk, GetGameEventNames().WinObelisk},
    {&PortrayalHandler_DefeatBarbariansWithoutObelisk, GetGameEventNames().DefeatBarbariansWithoutObelisk},
    {&PortrayalHandler_DefeatBarbariansWithObelisk, GetGameEventNames().DefeatBarbariansWithObelisk},
    {&PortrayalHandler_WinGame, GetGameEventNames().WinGame},
    {&PortrayalHandler_LoseGame, GetGameEventNames().LoseGame},
    {&PortrayalHandler_FoundObelisk, GetGameEventNames().FoundObelisk},
    {&PortrayalHandler_GainZarunLetter, GetGameEventNames().GainZarunLetter},
    {&PortrayalHandler_GainAdvisor, GetGameEventNames().GainAdvisor},
    {&PortrayalHandler_LoseNextAdvisor, GetGameEventNames().LoseNextAdvisor},
    {&PortrayalHandler_FindTreasure, GetGameEventNames().FindTreasure},
    {&PortrayalHandler_ThwartSaboteur, GetGameEventNames().ThwartSaboteur},
    {&PortrayalHandler_FindSaboteurTooLate, GetGameEventNames().FindSaboteurTooLate},
    {&PortrayalHandler_SabotageCity, GetGameEventNames().SabotageCity},
};
// Its constructor does the registration. It has to stay below the array, because objects of one
// unit are initialised in the order of their definitions.
const cPortrayalHandlerTable g_levelHandlers(kLevelHandlers);
} // namespace
