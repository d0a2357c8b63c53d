#pragma once
// The portrayal: every frame it reads the game's new events, plays the sound named like each, runs the
// handler registered for it and passes what the handler does not consume on to the objects as a
// "ZarunGameEvent" message. It also owns the map zoom, the portrayal message table and the queue of
// scripted texts shown one per frame.

#include <cstdint>
#include <list>
#include <string>

#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/MessageManager.h"
// sGameEventMessage and GetZarunGameEventType, which the agents compare message types with.
#include "Game/Presentation/ZarunPortrayal.h"

class IZarunGameEventStream;
struct sEventHandlerRecord;
struct sGameEvent;

// Results of the portrayal's handlers.
enum ePortrayalResult : int
{
    PORTRAYAL_GO_ON = 0,
    PORTRAYAL_NO_ANIMATION = 1,
    PORTRAYAL_CONSUMED = 2,
    // Passed on, and the pump reads no further event this frame.
    PORTRAYAL_STOP_READING = 3,
};

inline constexpr int kPortrayalCityItems = 64;
inline constexpr int kCellTextGrid = 32;

// What the pump, the zoom and the handlers share.
struct sPortrayalState
{
    float barbarianHits = 0.0f;
    float defenderHits = 0.0f;
    // Zoom factors (1.0 is the whole map) and the easing between them.
    float zoomStart = 1.0f;
    float zoomCurrent = 1.0f;
    float zoomTarget = 1.0f;
    float zoomDuration = 1.0f;  // seconds
    float zoomClock = 1.0f;     // seconds
    int zoomFocusObject = 0;    // 0 for none
    // By city-item index: the item's sprite and its slot in the item bar; by slot: items still shown.
    int itemSpriteIds[kPortrayalCityItems] = {};
    int itemSlots[kPortrayalCityItems] = {};
    int slotCounts[kPortrayalCityItems] = {};
    cMessageManager messageTable;  // the rows of Portrayal.csv, then Hints.csv
    int hintCount = 0;
    int lastMoveType = 0;
    // Per cell of a 32 x 32 grid (x * 32 + y): the game-clock time in ms before which the next floating
    // text over that cell waits.
    unsigned cellTextClocks[kCellTextGrid * kCellTextGrid] = {};
};

sPortrayalState& GetPortrayalState();
// The shared clock that spaces the big flying animations 0.7 s apart.
unsigned* GetAnimationSemaphoreClock();

// Files the record under its event name; a later record of the same name replaces the earlier one.
int RegisterPortrayalHandler(const sEventHandlerRecord* record);
// The handler that passes its event on with nothing shown.
int ReturnZero(const sGameEvent* event);

// The zoom eases linearly from wherever it stands to the target over the seconds.
void StartZoom(float target, float duration);
// Out to the whole map over 2 s, or in to twice over 8 s.
void StartZoomOut();
void StartZoomIn();

class cZarunPortrayal final : public IZarunGamePortrayal
{
public:
    cZarunPortrayal() = default;
    ~cZarunPortrayal() override;
    cZarunPortrayal(const cZarunPortrayal&) = delete;
    cZarunPortrayal& operator=(const cZarunPortrayal&) = delete;

    int AttachGame(IZarunGame* game) override;
    int SetRenderer(IZarunGameRenderer* renderer) override;
    int Update(float dt) override;
    bool GetZoomFocus(sZoomFocus* focus) override;
    int LoadTexts() override;
    // Keeps a copy: the scripts hand out texts of a record that a later load replaces.
    int QueueMessage(const char* text) override;
    cMessageManager* GetMessageTable() override;

private:
    void ReadEvents();
    void ShowPendingMessages();
    void ShowQueuedMessage();
    // Texts queued for a game that a new game or a load has since replaced are dropped.
    void ForgetEarlierGamesMessages();

    IZarunGame* m_game = nullptr;
    IZarunGameEventStream* m_events = nullptr;  // owned
    IZarunGameRenderer* m_renderer = nullptr;
    // Lists keep each text where it is while it moves from the queue to the popup it is shown in.
    std::list<std::string> m_queuedMessages;
    std::list<std::string> m_shownMessage;
    int m_queueGeneration = 0;  // the event log's generation the queued texts belong to
};

// The caller owns it.
IZarunGamePortrayal* CreateZarunPortrayal();
