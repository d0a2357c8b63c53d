/*
 * Decides when a tooltip appears, which text it shows and where it is placed. A clock counts the
 * time the pointer has rested; each frame either resets it, hides the popup or, past the delay,
 * looks for something to explain. The lookup tries objects first, then screen regions, then the
 * map cell, and each yields an id whose text comes from the loaded table. One popup and one state
 * record, both created on first use, serve all of this. The table must be loaded before any lookup
 * can find a text.
 */
#include "Game/Presentation/Tooltips.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Engine/Window.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Util/InternedName.h"

namespace
{
constexpr int kRegionCount = 23;
constexpr int kMapRegion = 0;
constexpr float kHoverDelay = 1.0f;
// So far below zero that adding frame times does not change the float, so the clock cannot reach
// the delay until it is set to 0 again.
constexpr float kNoHover = -1e30f;
// A squared distance, compared without taking a root.
constexpr int kOpenAllowance = 625;  // 25 pixels
constexpr unsigned kToolTipOption = 0x4;
constexpr float kPopupWidth = 450.0f;
constexpr float kScreenMargin = 40.0f;
constexpr float kAnchorGap = 20.0f;
// Only objects with a depth above this can supply a tooltip.
constexpr float kLowestObjectDepth = -1.0f;
constexpr int kRightButton = 1;
// Compared by address in GetMapToolTip, so MapToolTipId has to return this very array and not an
// equal literal.
constexpr char kCampId[] = "MAP_Camp";  // its text formats the camp's followers

struct sToolTipState
{
    cMessageManager table;
    float clock = 0.0f;
    int lastX = 0;
    int lastY = 0;
};

sToolTipState& State()
{
    static sToolTipState state;
    return state;
}

bool Contains(const sFloatRect& rect, const sVector2& point)
{
    return RectContains(rect, point.x, point.y);
}

bool InMapRegion(const sVector2& point)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    const sFloatRect* map = renderer ? renderer->GetScreenRegion(kMapRegion) : nullptr;
    return map != nullptr && Contains(*map, point);
}

// The id of a screen region, or null for a region without a tooltip.
const char* RegionToolTipId(int region)
{
    switch (region) {
    case 1:
        return "RECT_Level";
    case 2:
        return "RECT_Turns";
    case 3:
        return "RECT_Followers";
    case 4:
        return "RECT_Scarab";
    case 6: {
        IZarunGame* game = GetGame();
        // The same region has two texts, chosen by whether anything is being mined at the moment.
        return game && game->GetLevelState()->miningRate > 0 ? "RECT_Tech_Miners" : "RECT_Tech_NoMiners";
    }
    default:
        return region >= 10 && region <= 21 ? "RECT_Glyph" : nullptr;
    }
}

// The id of a revealed landmark, or null for the kinds without one.
const char* LandmarkToolTipId(int landmark)
{
    switch (landmark) {
    case LANDMARK_OBELISK:
        return "MAP_Obelisk";
    case LANDMARK_MINE:
        return "MAP_Mine";
    case LANDMARK_CITY:
        return "MAP_City";
    case LANDMARK_CAIRN:
        return "MAP_BarbarianEntrance";
    case LANDMARK_RUIN:
        return "MAP_Ruin";
    case LANDMARK_VILLAGE:
        return "MAP_Village";
    default:
        return nullptr;
    }
}

// The text with its first "%d" replaced by the number and "%%" by "%"; anything else after a '%' stays as
// it is, so a table's text can never make the formatting read what is not there.
const char* FormatCount(const char* format, int number)
{
    // The buffer is reused, so a returned pointer holds its text only until the next call.
    static std::string text;
    text.clear();
    bool numbered = false;
    for (const char* at = format; *at != '\0'; ++at) {
        // With 12, the text "%d of %d, 50%%" becomes "12 of %d, 50%". A lone '%' at the end is
        // copied, since the character after it is the terminator and matches neither case.
        if (at[0] == '%' && at[1] == '%') {
            text += '%';
            ++at;
        } else if (at[0] == '%' && at[1] == 'd' && !numbered) {
            text += std::to_string(number);
            numbered = true;
            ++at;
        } else {
            text += *at;
        }
    }
    if (text.size() > 1023)
        text.resize(1023);
    return text.c_str();
}

// The first match wins, so the order of the tests is the priority. Landmarks come before terrain,
// a tile reached by two cities before a camp, and an offered road before an existing one.
const char* MapToolTipId(const IZarunGame& game, const sTile& tile, int x, int y)
{
    // Unrevealed tiles return here, so the tooltip never gives away what lies under the storm.
    if (!tile.IsRevealed()) {
        if (tile.HasFlag(TILE_HINT))
            return "MAP_Hint";
        return tile.HasFlag(TILE_EXPLORABLE) ? "MAP_ClickableStorm" : "MAP_Storm";
    }
    if (const char* landmark = LandmarkToolTipId(tile.landmark))
        return landmark;
    if (tile.type == TILE_MOUNTAIN)
        return "MAP_Mountain";
    if (tile.type == TILE_ZARUN)
        return "MAP_Zarun";
    if (tile.cityCount >= 2)
        return "MAP_DarkField";
    // The followers are later shown as a whole number, cut off rather than rounded: 3.5 counts as
    // a camp and reads 3.
    if (tile.value > 3.0f)
        return kCampId;
    if (game.GetMoveType(x, y) == MOVE_BUILD_ROAD)
        return "MAP_BuildRoad";
    if (tile.HasFlag(TILE_ROAD))
        return "MAP_Road";
    if (tile.cityCount == 1)
        return "MAP_Field";
    if (game.GetLastMove() == sPoint{x, y})
        return "MAP_Scarab";
    return "MAP_Desert";
}
} // namespace

void LoadToolTips()
{
    State().table.LoadCsv(".\\Text\\ToolTip.csv");
    State().clock = 0.0f;
}

const char* FindToolTipText(const char* id)
{
    const sMessageEntry* entry = State().table.FindEntry(id);
    return entry ? entry->message : nullptr;
}

cModalPopup& GetToolTipPopup()
{
    static cModalPopup popup;
    return popup;
}

float GetToolTipClock()
{
    return State().clock;
}

void HideToolTip()
{
    cModalPopup& popup = GetToolTipPopup();
    if (IsGuiElementShown(&popup))
        HideGuiElement(&popup);
    // Set even when no popup was open. A tooltip therefore stays away after a key press or a
    // disallowed phase until the pointer moves.
    State().clock = kNoHover;
}

bool AreToolTipsAllowed()
{
    // The game pointer is tested before the progress and phase are read through it.
    IZarunGame* game = GetGame();
    return !IsGamePaused() && game != nullptr && game->GetProgress()->gameType != GAME_TYPE_TUTORIAL &&
           game->GetLevelState()->phase == PHASE_EXPLORE && GetPopupModalState() != 1;
}

void UpdateToolTips(float dt)
{
    sToolTipState& state = State();
    state.clock += dt;
    if (!AreToolTipsAllowed()) {
        HideToolTip();
        return;
    }
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    const bool open = IsGuiElementShown(&GetToolTipPopup());
    const long dx = x - state.lastX;
    const long dy = y - state.lastY;
    // While closed, the reference point follows the pointer, so any movement restarts the wait.
    // While open it stays where the tooltip was asked for, so slow drifting adds up and closes it
    // in the end.
    if (!open) {
        state.lastX = x;
        state.lastY = y;
    }
    // With an open popup a move of (15, 20) gives exactly 625 and is tolerated, while (16, 20)
    // gives 656 and closes it.
    if (dx * dx + dy * dy > (open ? kOpenAllowance : 0)) {
        HideToolTip();
        // Must follow HideToolTip, which leaves the clock at its far negative value.
        state.clock = 0.0f;
    }
    // The user's option controls only this hover path; a click can show a tooltip without it. When
    // nothing is found the clock is left running, so the lookup is repeated each frame until the
    // pointer moves.
    if (state.clock > kHoverDelay && GetOptionFlag(kToolTipOption) && !IsGuiElementShown(&GetToolTipPopup()))
        ShowToolTipAt(x, y);
}

int HandleToolTipInput(const sGuiEvent* event)
{
    if (event->type == GUI_KEY_DOWN) {
        HideToolTip();
        return 0;
    }
    if (event->type != GUI_BUTTON_DOWN || !AreToolTipsAllowed() || IsGuiElementShown(&GetToolTipPopup()))
        return 0;
    const sVector2 point{static_cast<float>(event->x), static_cast<float>(event->y)};
    // The right button asks for a tooltip anywhere, the other buttons only outside the map region.
    if (event->code == kRightButton || !InMapRegion(point))
        ShowToolTipAt(event->x, event->y);
    return 0;
}

void ShowToolTipAt(int x, int y)
{
    if (IsGuiElementShown(&GetToolTipPopup()))
        return;
    // Recorded before the lookup, as the point from which UpdateToolTips measures drift while the
    // popup is open.
    State().lastX = x;
    State().lastY = y;
    const sVector2 point{static_cast<float>(x), static_cast<float>(y)};
    const char* text = nullptr;
    sFloatRect anchor;
    // The order sets the priority: an object hides the region under it, and the map cell is asked
    // last and only inside the map region.
    const bool found = GetObjectToolTip(point, &text, &anchor) || GetRegionToolTip(point, &text, &anchor) ||
                       (InMapRegion(point) && GetMapToolTip(point, &text, &anchor));
    if (!found || text == nullptr)
        return;
    CloseAllPopups();
    ShowToolTip(text, anchor);
}

bool GetObjectToolTip(const sVector2& point, const char** text, sFloatRect* anchor)
{
    IObjectDB* database = GetObjectDB();
    if (database == nullptr)
        return false;
    float bestDepth = kLowestObjectDepth;
    bool found = false;
    int id = 0;
    int cursor = 0;
    for (database->FirstObjectId(&id, &cursor); id != 0; database->NextObjectId(&id, &cursor)) {
        IObject* object = database->LockObject(id);
        // An object that could not be locked is skipped without an unlock. Every locked one must
        // reach the unlock at the end of the loop body, so no early exit belongs in between.
        if (object == nullptr)
            continue;
        cObjectRender* render = GetRenderComponent(object);
        cObjectPosition* position = GetPositionComponent(object);
        IGraphicsModel* model = render ? render->Model() : nullptr;
        const char* name = nullptr;
        // The model's name serves as the tooltip id, so an object is explained only if the table
        // has a row of that name.
        const char* objectText = model && position ? FindToolTipText(model->GetName(&name)) : nullptr;
        if (objectText != nullptr) {
            const sGraphicsModelState& modelState = render->ModelState();
            float width = 0.0f;
            float height = 0.0f;
            model->GetSize(&width, &height, &modelState);
            const sFloatRect rect{position->State().x - 0.5f * width, position->State().y - 0.5f * height, width, height};
            // Among overlapping objects the greatest depth wins; at equal depth the one found
            // first stays.
            if (Contains(rect, point) && modelState.depth > bestDepth) {
                bestDepth = modelState.depth;
                *text = objectText;
                *anchor = rect;
                found = true;
            }
        }
        database->UnlockObject(object);
    }
    return found;
}

bool GetRegionToolTip(const sVector2& point, const char** text, sFloatRect* anchor)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return false;
    for (int region = 0; region < kRegionCount; ++region) {
        const sFloatRect* rect = renderer->GetScreenRegion(region);
        if (rect == nullptr || !Contains(*rect, point))
            continue;
        const char* id = RegionToolTipId(region);
        const char* regionText = id ? FindToolTipText(id) : nullptr;
        // The first region that contains the point settles the search, even without a text. For
        // the map region, which is number 0 and has no id, this passes the point on to the map
        // lookup.
        if (regionText == nullptr)
            return false;
        *text = regionText;
        *anchor = *rect;
        return true;
    }
    return false;
}

bool GetMapToolTip(const sVector2& point, const char** text, sFloatRect* anchor)
{
    IZarunGame* game = GetGame();
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (game == nullptr || renderer == nullptr)
        return false;
    sPoint cell;
    renderer->ScreenToCell(&cell, point);
    const cTileMap* map = game->GetTileMap();
    // The point can convert to a cell beyond the map, so this test must precede the tile access.
    if (!map->Contains(cell.x, cell.y))
        return false;
    const sTile& tile = *map->GetTile(cell.x, cell.y);
    const char* id = MapToolTipId(*game, tile, cell.x, cell.y);
    const char* mapText = FindToolTipText(id);
    if (mapText == nullptr)
        return false;
    if (id == kCampId)
        mapText = FormatCount(mapText, static_cast<int>(tile.value));
    renderer->GetCellRect(cell.x, cell.y, anchor);
    *text = mapText;
    return true;
}

void ShowToolTip(const char* text, const sFloatRect& anchor)
{
    const float* screen = GetScreenSize();
    cModalPopup& popup = GetToolTipPopup();
    sPopupRequest request(text);
    request.modal = 0;
    request.anchorKind = POPUP_ANCHOR_GIVEN;
    // The first layout runs with height 0 to find out how tall the text becomes at the fixed
    // width. The position depends on that height, so the popup is laid out a second time below.
    request.rect = {0.0f, 0.0f, kPopupWidth, 0.0f};
    popup.SetRequest(request);
    popup.Layout();
    const float height = popup.GetRequest().rect.height;

    const float centreX = anchor.x + 0.5f * anchor.width;
    const float centreY = anchor.y + 0.5f * anchor.height;
    const float direction = centreY <= 0.5f * screen[1] ? 1.0f : -1.0f;
    float x = centreX - 0.5f * kPopupWidth;
    // Leaves 20 pixels between the anchor and the popup. An anchor from 100 to 140 in the upper
    // half and a popup 60 high give 120 + 70 - 30 = 160.
    float y = centreY + direction * (anchor.height + height + 2.0f * kAnchorGap) * 0.5f - 0.5f * height;
    x = std::clamp(x, kScreenMargin, screen[0] - kPopupWidth - kScreenMargin);
    // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
    // requires. A popup too tall for the screen starts at the top margin.
    y = std::clamp(y, kScreenMargin, std::max(kScreenMargin, screen[1] - height - kScreenMargin));

    request.rect = {x, y, kPopupWidth, height};
    popup.SetRequest(request);
    popup.Layout();
    popup.Open();
    popup.Update(0.0f);
}
