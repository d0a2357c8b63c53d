/*
 * Turns the game's events into sound, popups and object messages, one Update per frame. AttachGame
 * opens the stream that Update drains, and each event goes to the sound player, then to its
 * registered handler, then to the objects unless it was consumed. Handlers and zoom work on one
 * process-wide state, while queued texts belong to the portrayal and are tied to the generation of
 * the game's event log. Texts are shown after the events are read, so one queued during the
 * reading can appear in the same frame.
 */
#include "Game/Presentation/ZarunGamePortrayal.h"

#include <algorithm>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/Minions.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/StreetWalkers.h"
#include "Game/Rules/EventHandlerRecord.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/ZarunGame.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Util/HashTable.h"
#include "Util/InternedName.h"

namespace
{
using PortrayalHandlerMap = cHashTable<const char*, const sEventHandlerRecord*>;

// Made by the first registration; registrations run during static initialisation.
PortrayalHandlerMap& HandlerMap()
{
    static PortrayalHandlerMap map(16, 16, nullptr);
    return map;
}

void EaseZoom(float dt)
{
    sPortrayalState& state = GetPortrayalState();
    state.zoomClock += dt;
    // A duration of zero or less jumps straight to the target, and the clamp holds the zoom there
    // once time is up. Zooming from 1.0 to 2.0 over 8 s, a clock of 2 s gives t = 0.25 and a zoom
    // of 1.25.
    const float t = state.zoomDuration > 0.0f ? std::min(state.zoomClock / state.zoomDuration, 1.0f) : 1.0f;
    state.zoomCurrent = state.zoomStart + t * (state.zoomTarget - state.zoomStart);
}

// The generation of the game's event log: it changes at every new game and every load.
int EventLogGeneration(const IZarunGame* game)
{
    // The cast yields null for a null game as well as for another implementation, and both count
    // as generation 0.
    const cZarunGame* zarunGame = dynamic_cast<const cZarunGame*>(game);
    return zarunGame != nullptr ? zarunGame->GetEventLog().GetGeneration() : 0;
}

int CurrentPhase(const IZarunGame* game)
{
    return game != nullptr ? game->GetLevelState()->phase : PHASE_LEVEL_START;
}

bool IsModalMessageShowing()
{
    return IsPopupOpen() && GetPopupModalState() == 1;
}

void BroadcastEvent(const sGameEvent& event)
{
    sGameEventMessage message;
    message.type = GetZarunGameEventType();
    message.name = event.name;
    message.x = event.x;
    message.y = event.y;
    message.amount = event.amount;
    message.value = event.value;
    GetObjectDB()->BroadcastMessage(&message);
}
} // namespace

const char* GetZarunGameEventType()
{
    static const char* const type = InternName("ZarunGameEvent");
    return type;
}

sPortrayalState& GetPortrayalState()
{
    static sPortrayalState state;
    return state;
}

unsigned* GetAnimationSemaphoreClock()
{
    static unsigned clock = 0;
    return &clock;
}

int RegisterPortrayalHandler(const sEventHandlerRecord* record)
{
    // The map keeps the pointer, not a copy, so the record must live as long as events are read.
    HandlerMap().Set(record->eventName, record);
    return 0;
}

int ReturnZero(const sGameEvent*)
{
    return PORTRAYAL_GO_ON;
}

void StartZoom(float target, float duration)
{
    sPortrayalState& state = GetPortrayalState();
    // Starting from the current zoom keeps the picture from jumping when a new zoom interrupts a
    // running one.
    state.zoomStart = state.zoomCurrent;
    state.zoomTarget = target;
    state.zoomClock = 0.0f;
    state.zoomDuration = duration;
}

void StartZoomOut()
{
    StartZoom(1.0f, 2.0f);
}

void StartZoomIn()
{
    StartZoom(2.0f, 8.0f);
}

cZarunPortrayal::~cZarunPortrayal()
{
    delete m_events;
}

int cZarunPortrayal::AttachGame(IZarunGame* game)
{
    // The old stream goes before the game pointer changes. A null game leaves no stream, and
    // Update then reads no events.
    delete m_events;
    m_events = nullptr;
    m_game = game;
    if (m_game != nullptr)
        m_events = m_game->NewEventStream();
    m_queueGeneration = EventLogGeneration(m_game);
    return 0;
}

int cZarunPortrayal::SetRenderer(IZarunGameRenderer* renderer)
{
    m_renderer = renderer;
    return 0;
}

int cZarunPortrayal::Update(float dt)
{
    BeginMinionFrame(dt);
    UpdateStreetWalkers(dt);
    EaseZoom(dt);
    // A pause leaves events unread, but the zoom, the minions and the pending messages still go
    // on.
    if (m_game != nullptr && m_events != nullptr && !m_game->IsPaused())
        ReadEvents();
    ShowPendingMessages();
    return 0;
}

void cZarunPortrayal::ReadEvents()
{
    IZarunSound* sound = GetGameSound();
    while (const sGameEvent* event = m_events->Next()) {
        if (sound != nullptr)
            sound->Play(event->name);
        const sEventHandlerRecord* record = HandlerMap().Get(event->name);
        // An event without a handler is still broadcast: only PORTRAYAL_CONSUMED keeps it from the
        // objects, and its sound has been played by then.
        const int result = record != nullptr ? record->handler(event) : PORTRAYAL_NO_ANIMATION;
        if (result == PORTRAYAL_CONSUMED)
            continue;
        BroadcastEvent(*event);
        // Events after this one stay in the stream for the next Update.
        if (result == PORTRAYAL_STOP_READING)
            return;
    }
}

void cZarunPortrayal::ShowPendingMessages()
{
    if (!IsModalMessageShowing())
        GetPortrayalState().messageTable.ShowPending();
    // Dropping stale texts must come before the queue is tested, or a text of the replaced game
    // could still be shown. The modal test is repeated because the table's message may just have
    // opened a popup.
    ForgetEarlierGamesMessages();
    // One queued text a frame, and a modal one holds the next until it is closed.
    if (!IsModalMessageShowing() && !m_queuedMessages.empty())
        ShowQueuedMessage();
}

void cZarunPortrayal::ShowQueuedMessage()
{
    // Needs a non-empty queue. The request borrows the characters of the front text.
    sPopupRequest request(m_queuedMessages.front().c_str());
    request.SetPicture(PortrayalNames().vizierPortrait);
    if (CurrentPhase(m_game) >= PHASE_LEVEL_END) {
        request.modal = 0;
        request.anchorKind = POPUP_ANCHOR_MAP_RAISED;
    }
    ShowPopup(request);
    // The popup's request points at the text: it stays until the next one has replaced it.
    m_shownMessage.clear();
    // Splicing moves the list node itself, so the character pointer stays good even for a short
    // text stored inside the string object.
    m_shownMessage.splice(m_shownMessage.begin(), m_queuedMessages, m_queuedMessages.begin());
}

bool cZarunPortrayal::GetZoomFocus(sZoomFocus* focus)
{
    const int phase = CurrentPhase(m_game);
    // Without a game the phase reads as PHASE_LEVEL_START, so there is no focus then either.
    if (phase == PHASE_LEVEL_START || phase == PHASE_EXPLORE || phase == PHASE_GATHER_TROOPS)
        return false;
    const sPortrayalState& state = GetPortrayalState();
    IObjectDB* database = GetObjectDB();
    if (!database->IsObjectAlive(state.zoomFocusObject))
        return false;
    IObject* object = database->LockObject(state.zoomFocusObject);
    // A null focus asks only whether there is something to zoom on. An object without a position
    // leaves focusX and focusY as the caller set them.
    if (focus != nullptr) {
        if (cObjectPosition* position = GetPositionComponent(object)) {
            focus->focusX = position->State().x;
            focus->focusY = position->State().y;
        }
        focus->currentZoom = state.zoomCurrent;
        focus->targetZoom = state.zoomTarget;
    }
    // Every path after LockObject has to come through here to pair the lock.
    database->UnlockObject(object);
    return true;
}

int cZarunPortrayal::LoadTexts()
{
    sPortrayalState& state = GetPortrayalState();
    state.barbarianHits = 0.0f;
    state.defenderHits = 0.0f;
    state.messageTable.LoadCsv(".\\Text\\Portrayal.csv");
    state.messageTable.LoadCsv(".\\Text\\Hints.csv");
    // The hints are numbered from 1; the first gap ends them.
    state.hintCount = 0;
    // Both tables must be loaded by now. With Hint_1 to Hint_3 and Hint_5 present, the count is 3
    // and Hint_5 is not counted.
    for (int k = 1;; ++k) {
        sInternedName name;
        InternNameF(name, "Hint_%d", k);
        if (state.messageTable.FindEntry(name) == nullptr)
            break;
        state.hintCount = k;
    }
    return 0;
}

cMessageManager* cZarunPortrayal::GetMessageTable()
{
    return &GetPortrayalState().messageTable;
}

int cZarunPortrayal::QueueMessage(const char* text)
{
    if (text == nullptr)
        return 0;
    // Must precede the append: otherwise the first check after a load would clear this new text
    // along with the old ones.
    ForgetEarlierGamesMessages();
    m_queuedMessages.emplace_back(text);
    return 0;
}

void cZarunPortrayal::ForgetEarlierGamesMessages()
{
    const int generation = EventLogGeneration(m_game);
    if (generation == m_queueGeneration)
        return;
    m_queuedMessages.clear();
    m_queueGeneration = generation;
}

IZarunGamePortrayal* CreateZarunPortrayal()
{
    return new cZarunPortrayal;
}
