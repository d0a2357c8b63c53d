#pragma once
// The game object: the whole state of a game and its rules. One exists for the life of the program;
// every new game, continued game and level reuses it.

#include <deque>
#include <memory>

#include "Game/Rules/Battle.h"
#include "Game/Rules/EventLog.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"

struct sMapParams;
class cMapGenerator;

class cZarunGame : public IMutableZarunGame
{
public:
    explicit cZarunGame(const sGameSettings& settings);
    ~cZarunGame() override;
    cZarunGame(const cZarunGame&) = delete;
    cZarunGame& operator=(const cZarunGame&) = delete;

    // IZarunGame
    int NewGame(int gameType, const char* variantName) override;
    int Save(IOutputStream& stream) override;
    int Load(IInputStream& stream) override;
    int CheckLoad(IInputStream& stream) override;
    const sGameSettings* GetSettings() const override { return &m_settings; }
    const sGameProgress* GetProgress() const override { return &m_progress; }
    const sLevelState* GetLevelState() const override { return m_level.get(); }
    const sBattle* GetBattle() const override { return &m_battle; }
    const cTileMap* GetTileMap() const override { return &m_level->tileMap; }
    const cUnionFindGrid* GetConnectivityGrid() const override { return &m_level->connectivity; }
    sPoint GetLastMove() const override { return m_level->lastMove; }
    const sGameProgress* GetAdvisorProgress() const override { return &m_advisorProgress; }
    int GetMoveType(int x, int y) const override;
    int GetTileCursor(int x, int y) const override;
    int PlayTile(int x, int y) override;
    int PlayFreeMove(int x, int y) override;
    int GetGameOverState() const override { return m_gameOverState; }
    int Update(float dt) override;
    int Pause() override;
    int Resume() override;
    bool IsPaused() const override { return m_pauseCount > 0; }
    int AdvanceLevel() override;
    float GetCityWeaponBonus(int x, int y) const override;
    int GetInitialScarabPower() const override;
    bool IsAdvisorRetiring() const override;
    const char* GetVariantName() const override;
    int SetDefaultVariantName(const char* name) override;
    IZarunGameEventStream* NewEventStream() const override { return m_eventLog.NewStream(); }
    int GetVariantTitle(const char** title, const char** abstract) const override;
    int GetLevelText(sLevelText* text) override;

    // IMutableZarunGame
    sLevelState* GetLevelState() override { return m_level.get(); }
    sGameProgress* GetProgress() override { return &m_progress; }
    cTileMap* GetTileMap() override { return &m_level->tileMap; }
    sGameSettings* GetSettings() override { return &m_settings; }
    int RequestPhase(int phase) override;
    sGameProgress* GetAdvisorProgress() override { return &m_advisorProgress; }
    std::uint8_t* GetVariantData() override { return m_level->variantData; }
    sBattle* GetBattle() override { return &m_battle; }
    sLevelState* GetMutableLevelState() override { return m_level.get(); }
    void RaiseEvent(const char* name, int x, int y, int amount, int value) override;
    void RevealTile(int x, int y) override;
    const char* GetGameVariantName() const override;

    // --- events ---
    // Raises the event. An outermost raise writes the event back as its handler left it; a raise made
    // while another event is being dispatched is queued and leaves the event as raised (result 1).
    int RaiseAndReadBack(sGameEvent& event);
    void ClearEventLog();
    const cZarunGameEventLog& GetEventLog() const { return m_eventLog; }
    const sGameEvent& GetLastEvent() const { return m_lastEvent; }
    int GetLastEventResult() const { return m_lastResult; }
    // The level's variant while the game runs and the level has one, else the game variant, else the null
    // variant.
    IZarunGameVariant* GetVariantInCharge() const;

    // --- variants ---
    // The registry, then a scenario script, then a variant-set script; null when all fail.
    static IZarunGameVariant* FindVariant(const char* internedName);
    IZarunGameVariant* GetGameVariant() const { return m_gameVariant; }

    // --- levels (their flow, with the hordes and the level end) ---
    void BeginLevel();
    void StartLevelVariant();
    void GenerateLevelMap();
    // Unless a tutorial game runs: cairns enough for the hordes the barbarians are expected to form.
    void AddMissingCairns(cMapGenerator& generator);
    void AddItemsByDifficulty(sMapParams& params);
    // Whether an advisor was chosen to be offered in this level.
    bool ChooseAdvisorCandidate();
    void ApplyAdvisorAtLevelStart();
    void ComputeStartingBarbarians();
    void StartNextHorde();
    // The entry point, then the revealed living cities, nearest first from wherever the horde stands.
    void ComputeBarbarianPath(sPoint entry);
    bool CrossesMountain(sPoint from, sPoint to) const;
    void StartBarbarianAssault();
    void EndLevel();
    bool CanAdvisorJoin() const;
    void AwardLevelEndItems();
    // t0 + t1 x L + t2 x L x L + t3 x G for the progress's game type.
    float ComputeLevelDifficulty() const;

    // --- battles ---
    void StartBattle();
    // The technologies' bonuses, in their fixed order, each from the side's health at that moment.
    static void ApplyBattleBonuses(sBattleSide& side, int techs);
    void SabotageCity(int x, int y);
    // The round timer of phase 5: a round whenever it runs out.
    void StepBattleTimer(float dt);
    void PlayBattleRound();
    // Between games, so that no game inherits the last one's round timing.
    void ResetBattleTimer();
    float GetBattleTimer() const { return m_battleTimer; }
    void StepObeliskBattle();
    void StartObeliskBattle();

    // --- phases ---
    int GetRequestedPhase() const { return m_requestedPhase; }
    int GetPreviousPhase() const { return m_previousPhase; }

    // --- moves ---
    bool IsTroopTarget(int x, int y) const;
    void EndTurn(bool free);
    void GainFollowers(int count, int x, int y);
    int SpendFollowers(int count, int x, int y);
    // These gains give false when a variant consumed the event.
    bool GainScarabPower(int amount, int x, int y);
    void ConnectRoad(int x, int y);
    bool UpdateCityConnections();
    void TakeObeliskGift(int x, int y);
    void SearchCity(int x, int y);
    void FindTreasure(int x, int y, const sCityItem& item);
    void TakeVillageFollowers(int x, int y);
    void GrowCity();

    // --- discoveries ---
    void RevealAround(int x, int y);
    void FindZarunTile(int x, int y);
    bool GainZarunLetter(int x, int y);
    void RevealMapTechTiles();

    // --- mining ---
    void ComputeMiningRate();
    void WorkInMines();
    void AcquireTech(int tech);
    void StartMining();

    // --- gathering troops ---
    void StartGatherPhase();
    void TickGatherTroopsClock(float dt);
    void SendTroops(int x, int y);

private:
    int DispatchEvent(sGameEvent& event);
    void EnterPhase(int phase);
    void StepPhase(float dt);
    void ExploreTile(int x, int y);
    void BuildRoad(int x, int y);
    void UseLandmark(int x, int y);
    void AddMiners(int x, int y);
    void ClearForest(int x, int y);
    void FreeMove(int x, int y);
    bool GainBonusTech(int x, int y, int work);
    bool GainBonusTurns(int x, int y, int turns);
    void GrowOneCity(sTile& city, int x, int y);
    float Random() const;

    sGameProgress m_progress;
    sGameProgress m_advisorProgress;
    sGameSettings m_settings;
    sGameSettings m_baseSettings;
    IZarunGameVariant* m_gameVariant = nullptr;
    std::unique_ptr<sLevelState> m_level;
    int m_gameOverState = GAME_RUNNING;
    int m_requestedPhase = PHASE_LEVEL_START;
    int m_previousPhase = PHASE_LEVEL_START;
    sBattle m_battle;
    float m_battleTimer = 0.0f;
    cZarunGameEventLog m_eventLog;
    std::deque<sGameEvent> m_pendingEvents;
    bool m_pendingOverflowLogged = false;
    sGameEvent m_lastEvent;
    int m_lastResult = EVENT_HANDLED;
    int m_pauseCount = 0;
    int m_deferredResumeCount = 0;
    const char* m_defaultVariantName = nullptr;
};

// Made once at start-up with the default settings.
cZarunGame* CreateZarunGame(const sGameSettings& settings);

// The zarun table: scarab power for the n-th zarun tile found (n capped at 14).
int GetZarunReward(int zarunFound);
