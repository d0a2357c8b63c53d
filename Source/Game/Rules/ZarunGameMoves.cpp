/*
 * Decides what a play on a tile means and carries it out. GetMoveType picks a move from the phase,
 * the tile's flags and the followers; PlayTile passes it to the matching action, which changes the
 * level and closes with EndTurn. In the exploring phase EndTurn takes a turn, grows the cities and
 * works the mines. Gains are offered as events first, so a handler can alter the amount or consume
 * the event and so refuse the gain. Roads join tiles into connected sets, and the number of cities
 * in a set drives growth.
 */
#include <algorithm>
#include <cmath>

#include "Game/Rules/GameBounds.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kMaxMinersPerMove = 10;
constexpr int kGrowthInterval = 5;
constexpr float kGrowthExponent = 5.0f;
constexpr int kLetterCount = 5;
constexpr int kObeliskGiftRange = 1000;
constexpr int kObeliskScarabGift = 100;

// A city drops out once it is exhausted, while villages and obelisks can be used repeatedly.
bool IsUsableLandmark(const sTile& tile)
{
    return (tile.landmark == LANDMARK_CITY && !tile.HasFlag(TILE_EXHAUSTED)) || tile.landmark == LANDMARK_VILLAGE ||
           tile.landmark == LANDMARK_OBELISK;
}
} // namespace

// --- classification --------------------------------------------------------

bool cZarunGame::IsTroopTarget(int x, int y) const
{
    const cTileMap& map = m_level->tileMap;
    const sTile* tile = map.GetTile(x, y);
    if (tile->landmark != LANDMARK_CITY)
        return false;
    // With followers in hand, a city counts as a target even when it is full.
    if (m_level->followers > 0)
        return true;
    // Without followers the troops must come from another city, so this one needs room. The
    // negated test also turns away a NaN.
    if (!(tile->value < tile->limit))
        return false;
    const int set = m_level->connectivity.Find(x, y);
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        if (city == sPoint{x, y})
            continue;
        // The other city must share the road network and hold more than 10 people; exactly 10 is
        // not enough.
        if (m_level->connectivity.Find(city.x, city.y) == set && map.GetTile(city.x, city.y)->value > 10.0f)
            return true;
    }
    return false;
}

int cZarunGame::GetMoveType(int x, int y) const
{
    // Once another phase is requested, no move is possible until Update has entered it.
    if (m_requestedPhase != m_level->phase)
        return MOVE_NONE;
    const sTile* tile = m_level->tileMap.GetTile(x, y);
    if (m_level->phase == PHASE_GATHER_TROOPS) {
        if (IsTroopTarget(x, y))
            return MOVE_SEND_TROOPS;
        return tile->landmark == LANDMARK_MINE ? MOVE_ADD_MINERS : MOVE_NONE;
    }
    if (m_level->phase != PHASE_EXPLORE)
        return MOVE_NONE;
    if (!tile->IsRevealed())
        return tile->HasFlag(TILE_EXPLORABLE) ? MOVE_EXPLORE : MOVE_NONE;
    // Forest comes first: on a revealed tile it must be cleared before a road, mine or landmark
    // there can be played.
    if (tile->HasFlag(TILE_FOREST) && !tile->HasFlag(TILE_FOREST_CLEARED))
        return MOVE_CLEAR_FOREST;
    // A nonzero roadMask means there is something to connect to. With too few followers the tile
    // isn't refused but falls through to the later moves.
    if (!tile->HasFlag(TILE_ROAD) && tile->HasProperty(TILE_PROPERTY_ROAD) && tile->roadMask != 0 &&
        m_level->followers >= m_level->settings.roadCost)
        return MOVE_BUILD_ROAD;
    if (tile->landmark == LANDMARK_MINE && m_level->followers > 0)
        return MOVE_ADD_MINERS;
    if (IsUsableLandmark(*tile))
        return MOVE_USE_LANDMARK;
    // A revealed tile with nothing else to offer gives a move that costs no turn.
    return MOVE_FREE;
}

// Picks the hint that tells why a tile offers nothing. It doesn't ask GetMoveType, and the road
// case doesn't compare the followers with the cost; GetMoveType makes that test.
int cZarunGame::GetTileCursor(int x, int y) const
{
    const sTile* tile = m_level->tileMap.GetTile(x, y);
    const bool mineWithoutFollowers = tile->landmark == LANDMARK_MINE && m_level->followers == 0;
    if (m_level->phase == PHASE_GATHER_TROOPS) {
        // A city that is no target here implies that there are no followers, so the reason is
        // either a full city or no connected city able to send people.
        if (tile->landmark == LANDMARK_CITY && !IsTroopTarget(x, y))
            return tile->value >= tile->limit ? CURSOR_CITY_FULL : CURSOR_CITY_UNREACHABLE;
        return mineWithoutFollowers ? CURSOR_NO_FOLLOWERS_FOR_MINE : CURSOR_NONE;
    }
    if (m_level->phase != PHASE_EXPLORE || tile->IsImpassable())
        return CURSOR_NONE;
    if (!tile->IsRevealed() && !tile->HasFlag(TILE_EXPLORABLE))
        return CURSOR_HIDDEN;
    if (!tile->HasFlag(TILE_ROAD) && tile->HasProperty(TILE_PROPERTY_ROAD) && tile->roadMask != 0)
        return CURSOR_NO_FOLLOWERS_FOR_ROAD;
    if (mineWithoutFollowers)
        return CURSOR_NO_FOLLOWERS_FOR_MINE;
    if (tile->HasProperty(TILE_PROPERTY_OPEN) || tile->landmark != LANDMARK_NONE)
        return tile->landmark == LANDMARK_CITY && tile->HasFlag(TILE_EXHAUSTED) ? CURSOR_EXHAUSTED_CITY : CURSOR_NONE;
    return CURSOR_NOTHING_TO_DO;
}

// --- playing ---------------------------------------------------------------

int cZarunGame::PlayTile(int x, int y)
{
    // A paused play raises no event and doesn't start the gathering clock.
    if (IsPaused())
        return MOVE_NONE;
    const auto& ev = GetGameEventNames();
    // The move is settled before BeginTurn is raised, so a handler that changes the tile doesn't
    // change which action runs.
    int type = GetMoveType(x, y);
    RaiseEvent(ev.BeginTurn, x, y, 0, type);
    switch (type) {
    case MOVE_FREE:
        // A free move is announced as invalid too, yet it is still played and returned as
        // MOVE_FREE.
        RaiseEvent(ev.InvalidMove, x, y, 0, 0);
        FreeMove(x, y);
        break;
    case MOVE_EXPLORE:
        ExploreTile(x, y);
        break;
    case MOVE_BUILD_ROAD:
        BuildRoad(x, y);
        break;
    case MOVE_USE_LANDMARK:
        UseLandmark(x, y);
        break;
    case MOVE_ADD_MINERS:
        AddMiners(x, y);
        break;
    case MOVE_SEND_TROOPS:
        SendTroops(x, y);
        break;
    case MOVE_CLEAR_FOREST:
        ClearForest(x, y);
        break;
    default:
        RaiseEvent(ev.InvalidMove, x, y, 0, 0);
        type = MOVE_NONE;
        break;
    }
    // Any play, valid or not, starts the gathering clock.
    if (m_level->phase == PHASE_GATHER_TROOPS && !m_level->clockStarted) {
        RaiseEvent(ev.StartGatherTroopsClock, -1, -1, 0, 0);
        // StepPhase runs the clock only while this is set.
        m_level->clockStarted = true;
    }
    return type;
}

// Bypasses GetMoveType and the pause test, so any revealed tile is accepted in any phase; a hidden
// one returns -1 and changes nothing.
int cZarunGame::PlayFreeMove(int x, int y)
{
    if (!m_level->tileMap.GetTile(x, y)->IsRevealed())
        return -1;
    FreeMove(x, y);
    return 0;
}

void cZarunGame::FreeMove(int x, int y)
{
    m_level->lastMove = {x, y};
    RaiseEvent(GetGameEventNames().FreeMove, x, y, 0, 0);
    EndTurn(true);
}

void cZarunGame::ExploreTile(int x, int y)
{
    // Set before anything else, because EndTurn reports this tile in its event.
    m_level->lastMove = {x, y};
    RevealTile(x, y);
    EndTurn(false);
}

void cZarunGame::BuildRoad(int x, int y)
{
    m_level->lastMove = {x, y};
    // GetMoveType offered the road only with enough followers, so the full cost is normally paid;
    // SpendFollowers itself would take less without complaint.
    SpendFollowers(m_level->settings.roadCost, x, y);
    // Set before ConnectRoad, whose events then find the road already on the tile.
    m_level->tileMap.GetTile(x, y)->flags |= TILE_ROAD;
    ConnectRoad(x, y);
    RaiseEvent(GetGameEventNames().BuildRoad, x, y, 0, 0);
    EndTurn(false);
}

void cZarunGame::UseLandmark(int x, int y)
{
    m_level->lastMove = {x, y};
    switch (m_level->tileMap.GetTile(x, y)->landmark) {
    case LANDMARK_OBELISK:
        TakeObeliskGift(x, y);
        break;
    case LANDMARK_CITY:
        SearchCity(x, y);
        break;
    case LANDMARK_VILLAGE:
        TakeVillageFollowers(x, y);
        break;
    default:
        break;
    }
    // The turn is taken after the landmark has paid out, so an obelisk gift of 5 turns leaves a
    // net gain of 4.
    EndTurn(false);
}

void cZarunGame::AddMiners(int x, int y)
{
    m_level->lastMove = {x, y};
    // Fewer than ten followers all go into the mine, and only the number really spent is added to
    // it.
    const int spent = SpendFollowers(kMaxMinersPerMove, x, y);
    sTile* mine = m_level->tileMap.GetTile(x, y);
    mine->value += static_cast<float>(spent);
    // Outside the exploring phase nothing is dug here, so this alone brings the stored rate up to
    // date with the new miners.
    ComputeMiningRate();
    // In the exploring phase the new miners dig at once, beside the dig at the turn's end.
    if (m_level->phase == PHASE_EXPLORE)
        WorkInMines();
    RaiseEvent(GetGameEventNames().AddMiners, x, y, spent, SaturatingInt(mine->value));
    EndTurn(false);
}

void cZarunGame::ClearForest(int x, int y)
{
    m_level->lastMove = {x, y};
    const auto& ev = GetGameEventNames();
    RaiseEvent(ev.ClearForest, x, y, 0, 0);
    // The 100 may push the work left to zero or below without granting the tech here. The dig in
    // EndTurn settles it: 60 left becomes -40, a rate of 5 makes it -45, and the tech is acquired.
    sGameEvent work{ev.WorkInMines, x, y, -100, m_level->miningLeft - 100};
    if (RaiseAndReadBack(work) != EVENT_CONSUMED)
        m_level->miningLeft = work.value;
    // Set even when the work event was consumed. TILE_FOREST itself stays, so a forest counts as
    // standing only when this flag is absent.
    m_level->tileMap.GetTile(x, y)->flags |= TILE_FOREST_CLEARED;
    EndTurn(false);
}

// --- the end of a move -----------------------------------------------------

void cZarunGame::EndTurn(bool free)
{
    const auto& ev = GetGameEventNames();
    // Done before the events below, so their handlers work with neighbour data that reflects the
    // move.
    m_level->tileMap.UpdateNeighbourInfo();
    RaiseEvent(ev.EnforceMapInvariants, -1, -1, 0, 0);
    if (!free && m_level->phase == PHASE_EXPLORE) {
        // Counted down before GrowCity, which decides from the new number whether this is a growth
        // turn.
        --m_level->turnsLeft;
        GrowCity();
        WorkInMines();
        RaiseEvent(ev.EndTurn, m_level->lastMove.x, m_level->lastMove.y, -1, m_level->turnsLeft);
        // Tested after the events, so turns that a handler adds can still prevent the end. The
        // phase itself changes in a later Update.
        if (m_level->turnsLeft < 1)
            RequestPhase(-1);
    }
    // Runs after free moves and in other phases as well, so tiles that have just become explorable
    // are marked at once.
    if (m_progress.advisor == ADVISOR_SCOUT) {
        cTileMap& map = m_level->tileMap;
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                if (map.GetTile(x, y)->HasFlag(TILE_EXPLORABLE))
                    map.GetTile(x, y)->flags |= TILE_KNOWN;
    }
}

void cZarunGame::GrowCity()
{
    // Refreshed every turn, not only on growth turns, so that lost and new connections are
    // announced promptly and growth uses current counts.
    UpdateCityConnections();
    // Growth falls on the turns that leave a multiple of five, such as 10, 5 and 0.
    if (m_level->turnsLeft % kGrowthInterval != 0)
        return;
    cTileMap& map = m_level->tileMap;
    const std::vector<sPoint>& cities = map.GetLandmarks(LANDMARK_CITY);
    // By index: a handler may change the city list.
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // Copied, because the growth events may change the list behind the reference.
        const sPoint city = cities[i];
        sTile* tile = map.GetTile(city.x, city.y);
        if (tile->connectedCities >= 1)
            GrowOneCity(*tile, city.x, city.y);
    }
}

void cZarunGame::GrowOneCity(sTile& city, int x, int y)
{
    const auto& ev = GetGameEventNames();
    const int connected = city.connectedCities;
    // Asks the handlers first; if one consumes this event, the city skips its growth and GrowCity
    // is not raised for it.
    sGameEvent permit{ev.PermitCityGrowth, x, y, 0, connected};
    if (RaiseAndReadBack(permit) == EVENT_CONSUMED)
        return;
    const float population = city.value;
    // Five turns of growth compounded at once, matching the interval: 2 connections at 0.01 give
    // 1.02 to the fifth, about 1.104, so 100 people become about 110.4.
    const float factor = powf(1.0f + static_cast<float>(connected) * m_level->settings.populationGrowth, kGrowthExponent);
    float grown = population * factor;
    // Also pulls a city already above its limit back down to it, and a NaN ends up at the limit
    // too.
    if (!(grown < city.limit))
        grown = city.limit;
    const int whole = SaturatingInt(grown);
    // Handlers see whole people: growth from 100 to 110.4 is sent as amount 10 and value 110. If
    // one sets 120, the city ends at 120.4.
    sGameEvent growth{ev.GrowCity, x, y, SaturateToInt(std::int64_t{whole} - SaturatingInt(population)), whole};
    // A handler sets the whole part; the fraction is kept.
    if (RaiseAndReadBack(growth) != EVENT_CONSUMED)
        city.value = (grown - floorf(grown)) + static_cast<float>(growth.value);
}

// --- followers and scarab power ---------------------------------------------

void cZarunGame::GainFollowers(int count, int x, int y)
{
    // Nothing gained means no event either.
    if (count < 1)
        return;
    m_level->followers += count;
    RaiseEvent(GetGameEventNames().GainFollowers, x, y, count, m_level->followers);
}

// Takes at most what is there and returns the number really taken: 10 asked with 7 left gives 7.
// The inner max keeps the clamp's bounds in order if the count of followers is negative. The event
// carries the amount as a negative number, even when it is 0.
int cZarunGame::SpendFollowers(int count, int x, int y)
{
    // A negative cost (from a script) spends nothing rather than giving followers.
    count = std::clamp(count, 0, std::max(m_level->followers, 0));
    m_level->followers -= count;
    RaiseEvent(GetGameEventNames().SpendFollowers, x, y, -count, m_level->followers);
    return count;
}

// Returns false when a handler consumed the gain, which lets TakeObeliskGift go on to another
// gift.
bool cZarunGame::GainScarabPower(int amount, int x, int y)
{
    sGameEvent event{GetGameEventNames().GainScarabPower, x, y, amount, SaturatingSum(m_progress.scarabPower, amount)};
    if (RaiseAndReadBack(event) == EVENT_CONSUMED)
        return false;
    m_progress.scarabPower = event.value;
    // The level's sum follows the event's amount and the player's total its value, so a handler
    // that changes one must change the other to keep them in step.
    m_level->scarabGained = SaturatingSum(m_level->scarabGained, event.amount);
    return true;
}

// --- roads and city connections -------------------------------------------

void cZarunGame::ConnectRoad(int x, int y)
{
    cTileMap& map = m_level->tileMap;
    const int roadMask = map.GetTile(x, y)->roadMask;
    // Bit k stands for neighbour k, so a mask of 5 joins neighbours 0 and 2. The mask must hold no
    // bit that points off the map, because this loop doesn't check.
    for (int k = 0; k < kOrthogonalDirections; ++k)
        if (roadMask & (1 << k))
            m_level->connectivity.Union(x, y, x + kNeighbourOffsets[k].x, y + kNeighbourOffsets[k].y);
    // A road built next to these tiles counts for them at once.
    for (int k = 0; k < kOrthogonalDirections; ++k) {
        const int nx = x + kNeighbourOffsets[k].x;
        const int ny = y + kNeighbourOffsets[k].y;
        // At the map's edge some neighbours don't exist. The rest get the bit that points back
        // here, whether or not they carry a road, which is what lets GetMoveType offer one there.
        if (map.Contains(nx, ny))
            map.GetTile(nx, ny)->roadMask |= 1 << kOppositeDirection[k];
    }
    if (UpdateCityConnections())
        RaiseEvent(GetGameEventNames().CreateCityConnection, x, y, 0, 0);
}

bool cZarunGame::UpdateCityConnections()
{
    const auto& ev = GetGameEventNames();
    cTileMap& map = m_level->tileMap;
    // A copy, and the sets are gathered before any event is raised, so handlers can't shift the
    // indices that tie the two lists together.
    const std::vector<sPoint> cities = map.GetLandmarks(LANDMARK_CITY);
    std::vector<int> sets;
    sets.reserve(cities.size());
    for (const sPoint& city : cities)
        sets.push_back(m_level->connectivity.Find(city.x, city.y));
    bool newConnection = false;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // Counts the cities in the same set, less the city itself: sets 3, 7, 3 give 1, 0, 1.
        const int count = static_cast<int>(std::count(sets.begin(), sets.end(), sets[i])) - 1;
        sTile* tile = map.GetTile(cities[i].x, cities[i].y);
        const int old = tile->connectedCities;
        if (count > old) {
            RaiseEvent(ev.NewCityConnection, cities[i].x, cities[i].y, count - old, count);
            newConnection = true;
        } else if (count < old) {
            RaiseEvent(ev.CityConnectionDestroyed, cities[i].x, cities[i].y, count - old, count);
        }
        // Stored after the event, so a handler still finds the old count on the tile and the new
        // one in the event.
        tile->connectedCities = count;
    }
    return newConnection;
}

// --- landmarks -------------------------------------------------------------

bool cZarunGame::GainZarunLetter(int x, int y)
{
    // The event proposes the new count of letters, and whatever value comes back is stored.
    sGameEvent letter{GetGameEventNames().GainZarunLetter, x, y, 1, m_progress.letters + 1};
    if (RaiseAndReadBack(letter) == EVENT_CONSUMED)
        return false;
    m_progress.letters = letter.value;
    return true;
}

bool cZarunGame::GainBonusTech(int x, int y, int work)
{
    // The work left may drop below zero, as 150 less 200 gives -50; the next WorkInMines then
    // grants the tech and carries the surplus over.
    sGameEvent bonus{GetGameEventNames().GainBonusTech, x, y, -work, m_level->miningLeft - work};
    if (RaiseAndReadBack(bonus) == EVENT_CONSUMED)
        return false;
    m_level->miningLeft = bonus.value;
    return true;
}

bool cZarunGame::GainBonusTurns(int x, int y, int turns)
{
    sGameEvent bonus{GetGameEventNames().GainBonusTurns, x, y, turns, SaturatingSum(m_level->turnsLeft, turns)};
    if (RaiseAndReadBack(bonus) == EVENT_CONSUMED)
        return false;
    m_level->turnsLeft = bonus.value;
    return true;
}

void cZarunGame::TakeObeliskGift(int x, int y)
{
    // More turns left narrow the range and so favour the rare gifts with low limits: 100 turns
    // give a range of 700, no turns the full 1000. The product is taken in 64 bits so that it
    // can't overflow.
    const int r = RandomIndex(Random(), SaturateToInt(kObeliskGiftRange - 3 * std::int64_t{m_level->turnsLeft}));
    const int requirement = m_level->settings.miningRequirement;
    // The first gift whose test passes; a consumed gift lets the later tests run with the same draw.
    if (r <= 0 && m_progress.letters < kLetterCount && GainZarunLetter(x, y))
        return;
    // The limits are cumulative, so their order sets the odds: a draw of 15 skips this test and
    // wins a whole requirement of work, while 60 wins five turns.
    if (r <= 10 && GainScarabPower(kObeliskScarabGift, x, y))
        return;
    if (r <= 20 && GainBonusTech(x, y, requirement))
        return;
    if (r <= 40 && GainBonusTech(x, y, requirement / 2))
        return;
    if (r <= 90 && GainBonusTurns(x, y, 5))
        return;
    if (r <= 190 && GainBonusTech(x, y, requirement / 10))
        return;
    if (r <= 290 && GainBonusTurns(x, y, 2))
        return;
    // The last resort isn't checked, so if a handler consumes it, the visit yields nothing.
    GainScarabPower(GetZarunReward(m_level->zarunFound), x, y);
}

void cZarunGame::SearchCity(int x, int y)
{
    cTileMap& map = m_level->tileMap;
    sTile* city = map.GetTile(x, y);
    const int found = city->itemsFound;
    if (found < city->itemCounter)
        city->itemsFound = found + 1;
    // An unchanged count means the city was already empty. It is marked exhausted by the search
    // after the last item, so a counter of 2 allows three searches.
    if (city->itemsFound == found) {
        GainScarabPower(GetZarunReward(m_level->zarunFound), x, y);
        map.GetTile(x, y)->flags |= TILE_EXHAUSTED;
        return;
    }
    // Hands out the items whose sequence matches the count before this search, starting at 0.
    // Several items may share a number and are then found together.
    for (auto item = map.CityItemsBegin(x, y); item != map.CityItemsEnd(x, y); ++item)
        if (item->sequence >= found && item->sequence < found + 1)
            FindTreasure(x, y, *item);
}

void cZarunGame::FindTreasure(int x, int y, const sCityItem& item)
{
    const auto& ev = GetGameEventNames();
    // Sequence numbers start at 0, but the event reports them from 1.
    RaiseEvent(ev.FindTreasure, x, y, 1, item.sequence + 1);
    if (item.kind != ITEM_SABOTEUR)
        return;
    // The current turn hasn't been taken off yet. With a deadline of 10, finding the saboteur at
    // 10 turns left is in time and at 9 is too late.
    if (m_level->turnsLeft < m_level->settings.saboteurDeadline) {
        RaiseEvent(ev.FindSaboteurTooLate, x, y, 0, item.id);
    } else {
        RaiseEvent(ev.ThwartSaboteur, x, y, 0, item.id);
        m_level->tileMap.GetTile(x, y)->flags |= TILE_SABOTEUR_THWARTED;
    }
}

void cZarunGame::TakeVillageFollowers(int x, int y)
{
    sTile* village = m_level->tileMap.GetTile(x, y);
    const int followers = SaturatingInt(village->value);
    // Each visit lowers the next yield by one until it rests at 3: a village of 5 gives 5, 4, 3, 3
    // and so on.
    if (followers > 3)
        village->value = static_cast<float>(followers - 1);
    GainFollowers(followers, x, y);
}
