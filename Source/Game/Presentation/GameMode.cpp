/*
 * Runs the screen on which a level is played: it turns pointer and key events into calls on the
 * game, draws the reticule and ticks the game's services. The GUI keeps a hovered and a selected
 * cell; the pointer moves both, except that during a Shift selection it leaves the selected one to
 * the arrow keys. Show fetches the game and renderer pointers that the GUI's handlers use, so they
 * are as old as the last Show. Enter and Resume share ShowGameScreen, and Leave takes the screen
 * down again, switching the object database and the quit dialog's kind back.
 */
#include "Game/Presentation/GameMode.h"

#include <limits>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/InfoPanels.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Presentation/Tooltips.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/IZarunStats.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectDB.h"
#include "Platform/VirtualKeys.h"
#include "Platform/WindowMessages.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kCursorGather = 153;
constexpr int kCursorMine = 157;
constexpr int kCursorRoad = 158;
constexpr int kCursorSearch = 1000;
constexpr int kCursorArrow = 32512;
constexpr int kCursorNo = 32648;
constexpr int kCursorWait = 32650;

constexpr int kMapRegion = 0;
constexpr float kGameGuiDepth = 9.0f;
constexpr float kMenuButtonDepth = 26.0f;
constexpr int kMenuButtonSound = 57;  // "gametype_buttonover"
constexpr int kPresentationStream = 1;
// The gather clock must have run below this before Tab plays for the player.
constexpr float kTabGatherTime = 10.0f;
// Quit confirmations for a game, a tutorial game and outside a game.
constexpr int kQuitInGame = 0;
constexpr int kQuitInTutorial = 1;
constexpr int kQuitOutsideGame = 2;

const sInternedName kReticuleIllegal{"reticule_illegal"};
const sInternedName kReticuleFree{"reticule_free"};
const sInternedName kReticulePotent{"reticule_potent"};

bool IsKeyHeld(int virtualKey)
{
    // The key state has its top bit set while the key is down, which makes the signed result
    // negative.
    return Platform::GetAsyncKeyState(virtualKey) < 0;
}

int Phase(const IZarunGame* game)
{
    // Without a game this gives the level's start, which is neither exploring nor gathering;
    // cGameGui::Draw relies on that to leave a null game alone.
    return game ? game->GetLevelState()->phase : PHASE_LEVEL_START;
}

bool InMapRegion(IZarunGameRenderer* renderer, const sVector2& point)
{
    const sFloatRect* map = renderer ? renderer->GetScreenRegion(kMapRegion) : nullptr;
    return map != nullptr && RectContains(*map, point.x, point.y);
}

sPoint CellAt(IZarunGameRenderer* renderer, const sVector2& point)
{
    sPoint cell{-1, -1};
    if (renderer != nullptr)
        renderer->ScreenToCell(&cell, point);
    return cell;
}

// Walks the layout front to back and hides every element still in it.
void HideAllGuiElements()
{
    IGuiLayout* layout = GetGuiLayout();
    if (layout == nullptr)
        return;
    sGuiCursor cursor;
    for (IGuiElement* element = layout->FirstFromFront(&cursor); element; element = layout->NextFromFront(&cursor))
        HideGuiElement(element);
}
} // namespace

const int kMoveCursors[9] = {kCursorNo,   kCursorArrow, kCursorArrow,  kCursorRoad, kCursorSearch,
                             kCursorMine, kCursorArrow, kCursorGather, kCursorArrow};

// Picks in one pass over the map, without storing the candidates. The loop ends when NextPosition
// leaves the map.
void PlayRandomMove(IZarunGame* game)
{
    const cTileMap* map = game->GetTileMap();
    IRandomNumberStream* random = GetRandomStream(kPresentationStream);
    sPoint choice{-1, -1};
    int count = 0;
    for (sPoint at{0, 0}; map->Contains(at.x, at.y); at = map->NextPosition(at.x, at.y)) {
        const int type = game->GetMoveType(at.x, at.y);
        if (type == MOVE_NONE || type == MOVE_FREE)
            continue;
        ++count;
        // The nth candidate replaces the choice with chance 1/n, which leaves all equally likely.
        // With three candidates the first is taken for certain, then survives the second with 1/2
        // and the third with 2/3, so it ends with 1/3.
        if (static_cast<int>(random->NextFloat() * static_cast<float>(count)) == 0)
            choice = at;
    }
    game->PlayTile(choice.x, choice.y);
}

// --- the game GUI ---------------------------------------------------------------------------------

cGameMode::cGameGui::cGameGui()
{
    const float* screen = GetScreenSize();
    m_bounds = {0.0f, 0.0f, screen[0], screen[1]};
}

void cGameMode::cGameGui::Show()
{
    cBaseGuiElement::Show();
    m_game = GetGame();
    m_renderer = GetGameRenderer();
    // Drops a Shift selection left over from before, which the next Update would otherwise turn
    // into a free move.
    m_keyboardSelection = false;
}

int cGameMode::cGameGui::HandleEvent(const sGuiEvent* event)
{
    switch (event->type) {
    case GUI_MOUSE_MOVE:
        OnMouseMove(event->x, event->y);
        break;
    case GUI_BUTTON_DOWN:
        OnMapClick(event->x, event->y);
        break;
    case GUI_KEY_DOWN:
        OnKey(event->code);
        break;
    default:
        break;
    }
    return HandleToolTipInput(event);
}

// The GUI covers the whole screen, so clicks outside the map region have to be dropped here. Shift
// asks for a free move on the cell; without it the tile is played.
void cGameMode::cGameGui::OnMapClick(int x, int y)
{
    const sVector2 point{static_cast<float>(x), static_cast<float>(y)};
    if (m_game == nullptr || !InMapRegion(m_renderer, point))
        return;
    const sPoint cell = CellAt(m_renderer, point);
    if (IsKeyHeld(VK_SHIFT))
        m_game->PlayFreeMove(cell.x, cell.y);
    else
        m_game->PlayTile(cell.x, cell.y);
}

bool cGameMode::cGameGui::IsInputHeld() const
{
    IGuiElement* modal = GetGuiLayout() ? GetGuiLayout()->GetListFront(GUI_LIST_MODAL) : nullptr;
    return (modal != nullptr && modal != this) || (m_game != nullptr && m_game->IsPaused());
}

int cGameMode::cGameGui::CursorFor(int x, int y, const sVector2& point) const
{
    // The phases are ordered, so the latest is tested first; with the first two tests swapped, the
    // wait cursor would also show after the level's end.
    const int phase = Phase(m_game);
    if (phase >= PHASE_LEVEL_END)
        return kCursorArrow;
    if (phase >= PHASE_ASSAULT)
        return kCursorWait;
    if (!InMapRegion(m_renderer, point))
        return kCursorArrow;
    const int type = m_game->GetMoveType(x, y);
    // Guards the table, which has entries for types 0 to 8 only.
    return type >= 0 && type < 9 ? kMoveCursors[type] : kCursorArrow;
}

void cGameMode::cGameGui::OnMouseMove(int x, int y)
{
    const sVector2 point{static_cast<float>(x), static_cast<float>(y)};
    const sPoint cell = CellAt(m_renderer, point);
    // The selection follows the pointer only when it enters another cell, so a small movement
    // within one cell does not pull back a selection that the keyboard has left elsewhere.
    if (!m_keyboardSelection && !(cell == m_hovered))
        m_selection = cell;
    // Kept up to date even while input is held, since only the cursor change below is skipped
    // then.
    m_hovered = cell;
    if (m_game == nullptr || IsInputHeld())
        return;
    SetGameCursor(CursorFor(cell.x, cell.y, point));
}

void cGameMode::cGameGui::OnKey(int virtualKey)
{
    if (m_game == nullptr)
        return;
    switch (virtualKey) {
    case VK_TAB:
        // Alt+Tab switches windows and must not play a move.
        if (IsKeyHeld(VK_MENU))
            return;
        // While troops gather, Tab does nothing at 10 seconds or more on the clock; at 9.9 it
        // plays.
        if (Phase(m_game) == PHASE_GATHER_TROOPS && m_game->GetLevelState()->settings.gatherTroopsTime >= kTabGatherTime)
            return;
        PlayRandomMove(m_game);
        return;
    case VK_RETURN:
    case VK_SPACE: {
        const sPoint last = m_game->GetLastMove();
        m_game->PlayTile(last.x, last.y);
        return;
    }
    case VK_SHIFT:
        BeginKeyboardSelection();
        return;
    case VK_ESCAPE:
        OpenPopupMenu();
        return;
    case VK_LEFT:
        MoveSelection(3);
        return;
    case VK_UP:
        MoveSelection(0);
        return;
    case VK_RIGHT:
        MoveSelection(2);
        return;
    case VK_DOWN:
        MoveSelection(1);
        return;
    default:
        return;
    }
}

void cGameMode::cGameGui::BeginKeyboardSelection()
{
    // From here the arrow keys move only the reticule, starting at the last move; the move itself
    // is made in EndKeyboardSelection.
    m_keyboardSelection = true;
    m_selection = m_game->GetLastMove();
}

// Update calls this on each tick with Shift up, and the flag makes it act once per selection. The
// selection then returns to the last move, whether or not the game accepted the free move.
void cGameMode::cGameGui::EndKeyboardSelection()
{
    if (!m_keyboardSelection || m_game == nullptr)
        return;
    m_game->PlayFreeMove(m_selection.x, m_selection.y);
    m_keyboardSelection = false;
    m_selection = m_game->GetLastMove();
}

void cGameMode::cGameGui::MoveSelection(int direction)
{
    if (Phase(m_game) == PHASE_GATHER_TROOPS)
        SelectCityInDirection(direction);
    else
        StepSelection(direction);
}

// During a Shift selection an arrow only shifts the selected cell and stops at the map's edge.
// Otherwise it plays the neighbour of the last move at once: first as a free move and, if that
// returns a negative value, as a tile.
void cGameMode::cGameGui::StepSelection(int direction)
{
    const sPoint offset = kDirectionOffsets[direction];
    if (m_keyboardSelection) {
        const sPoint next{m_selection.x + offset.x, m_selection.y + offset.y};
        if (m_game->GetTileMap()->Contains(next.x, next.y))
            m_selection = next;
        return;
    }
    const sPoint last = m_game->GetLastMove();
    const sPoint target{last.x + offset.x, last.y + offset.y};
    if (m_game->PlayFreeMove(target.x, target.y) < 0)
        m_game->PlayTile(target.x, target.y);
}

// Plays the cheapest city on the pressed side of the last move, where sideways distance weighs 20
// times as much as forward distance. Going right from (10, 10), a city at (16, 10) costs 36, while
// the nearer one at (12, 12) costs 4 + 80 = 84, so the first wins. Equal costs keep the city found
// first, and with no city on that side nothing is played.
void cGameMode::cGameGui::SelectCityInDirection(int direction)
{
    const sPoint d = kDirectionOffsets[direction];
    const sPoint from = m_game->GetLastMove();
    const sPoint* best = nullptr;
    long long bestCost = std::numeric_limits<long long>::max();
    for (const sPoint& city : m_game->GetTileMap()->GetLandmarks(LANDMARK_CITY)) {
        if (city == from)
            continue;
        const long long a = city.x - from.x;
        const long long b = city.y - from.y;
        // The dot product with the direction is positive only for cities ahead; those behind or
        // exactly level with the last move are skipped. Going up from y = 10, a city at y = 5
        // gives -1 * -5 = 5 and stays.
        if (d.x * a + d.y * b <= 0)
            continue;
        const long long along = d.x != 0 ? a : b;
        const long long across = d.x != 0 ? b : a;
        const long long cost = along * along + 20 * across * across;
        if (cost < bestCost) {
            bestCost = cost;
            best = &city;
        }
    }
    if (best != nullptr)
        m_game->PlayFreeMove(best->x, best->y);
}

int cGameMode::cGameGui::Update(float)
{
    // HandleEvent has no case for a key's release, so letting go of Shift is noticed by polling
    // here.
    if (!IsKeyHeld(VK_SHIFT))
        EndKeyboardSelection();
    // OnMouseMove leaves the cursor alone while input is held, so the arrow has to be set here.
    if (IsInputHeld())
        SetGameCursor(kCursorArrow);
    return 0;
}

int cGameMode::cGameGui::Draw()
{
    const int phase = Phase(m_game);
    if ((phase == PHASE_EXPLORE || phase == PHASE_GATHER_TROOPS) && !m_game->IsPaused())
        DrawReticule();
    return 0;
}

void cGameMode::cGameGui::DrawReticule()
{
    const cTileMap* map = m_game->GetTileMap();
    // The selection can be off the map, as (-1, -1) is before any pointer move, so this test must
    // come before the tile is looked up.
    if (m_renderer == nullptr || !map->Contains(m_selection.x, m_selection.y))
        return;
    int type = m_game->GetMoveType(m_selection.x, m_selection.y);
    // A Shift selection ends in a free move, so the reticule shows only whether the tile is
    // revealed and ignores the move type the tile offers.
    if (m_keyboardSelection)
        type = map->GetTile(m_selection.x, m_selection.y)->IsRevealed() ? MOVE_FREE : MOVE_NONE;
    const char* name = type == MOVE_NONE ? kReticuleIllegal : type == MOVE_FREE ? kReticuleFree : kReticulePotent;
    IGraphicsModel* model = GetGraphicsModel(name);
    if (model == nullptr)
        return;
    sFloatRect cell;
    m_renderer->GetCellRect(m_selection.x, m_selection.y, &cell);
    const float centre[2] = {cell.x + cell.width * 0.5f, cell.y + cell.height * 0.5f};
    const sGraphicsModelState state;
    model->Draw(centre, 0.0f, &state);
    // Gives back the reference that GetGraphicsModel took for this one draw.
    model->Release();
}

// --- the mode -------------------------------------------------------------------------------------

int cGameMode::Init()
{
    m_gui.SetDepth(kGameGuiDepth);
    m_menuButton.Setup(true, 115, 546, 1, 54, kMenuButtonSound, "menu_button_up", "menu_button_over", "menu_button_down",
                       "menu_button_disabled");
    m_menuButton.SetListener(this);
    m_menuButton.SetBaseDepth(kMenuButtonDepth);
    LoadToolTips();
    InitializeVCR();
    RegisterModalFrameModel();
    return 0;
}

int cGameMode::Shutdown()
{
    m_menuButton.ReleaseModels();
    ShutdownVCR();
    return 0;
}

void cGameMode::ShowGameScreen()
{
    ShowGuiElement(&m_menuButton);
    ShowGuiElement(&m_gui);
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->ShowLayers();
    ShowInfoPanels();
    SelectObjectDB(0);
    IZarunTutorial* tutorial = GetTutorial();
    SetQuitDialogKind(tutorial && tutorial->GetMode() != TUTORIAL_OFF ? kQuitInTutorial : kQuitInGame);
}

// Unlike Resume, this starts afresh: it releases all pauses, shows a pending story and empties the
// object database. The deletion must follow ShowGameScreen, which selects database 0; before it,
// another database might be the one emptied.
void cGameMode::Enter()
{
    ResumeAllPauses();
    ShowGameScreen();
    ShowPendingStory();
    ::GetObjectDB()->DeleteAllObjects();
}

void cGameMode::Resume()
{
    ShowGameScreen();
}

void cGameMode::Leave()
{
    HideInfoPanels();
    ShowVCR(false);
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->HideLayers();
    HideGuiElement(&m_gui);
    HideGuiElement(&m_menuButton);
    CloseAllPopups();
    HideToolTip();
    // Sweeps up whatever the calls above have not hidden by name.
    HideAllGuiElements();
    SetGameCursor(kCursorArrow);
    SelectObjectDB(1);
    if (IZarunSound* sound = GetGameSound())
        sound->StopEffects();
    SetQuitDialogKind(kQuitOutsideGame);
}

IObjectDB* cGameMode::GetObjectDB()
{
    // The :: picks the global function; without it this method would call itself for ever.
    return ::GetObjectDB();
}

void cGameMode::OnClick(cButton* button)
{
    if (button == &m_menuButton)
        OpenPopupMenu();
}

int cGameMode::Update(float dt)
{
    IZarunGame* game = GetGame();
    IZarunTutorial* tutorial = GetTutorial();
    // Read before the game is updated, so the speed panel follows the phase in which the tick
    // began.
    const int phase = Phase(game);
    // Outside these phases, and in a tutorial, the panel is hidden. Setting the speed back to play
    // also resumes a game that was paused through the panel, which the player could no longer do
    // there.
    if (phase < PHASE_NEXT_HORDE || phase > PHASE_OBELISK_BATTLE || (tutorial && tutorial->GetMode() != TUTORIAL_OFF)) {
        ShowVCR(false);
        SetVCRSpeed(VCR_PLAY);
    } else {
        ShowVCR(true);
    }
    // The rules advance before the services below, so those work with this tick's state.
    if (game)
        game->Update(dt);
    if (IZarunStats* stats = GetGameStats())
        stats->Update(dt);
    if (IZarunGamePortrayal* portrayal = GetGamePortrayal())
        portrayal->Update(dt);
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->Update(dt);
    if (tutorial)
        tutorial->Update(dt);
    UpdateToolTips(dt);
    ResetIdleCountdown();
    return 0;
}

IZarunGameMode* CreateGameMode()
{
    return new cGameMode;
}
