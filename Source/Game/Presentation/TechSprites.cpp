/*
 * Builds the technology sprites and queues their animations. A sprite made for the technology box
 * carries an agent that waits for the matching acquire event and then flies it by way of the map
 * centre to its slot. For battles, the log of the round is read entry by entry, the dice are
 * recomputed without a side's bonus where a roll was involved, and a short-lived sprite is shown
 * for a technology that side owns. The sprites share one descriptor helper and a model table
 * indexed by technology key.
 */
#include "Game/Presentation/TechSprites.h"

#include <cstdint>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/StreetWalkers.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Objects/Goals.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"

namespace
{
// The position in this table is the technology key, so the entries must stay in the order of the
// TECH_ values. The sound of a battle effect is looked up by the same name.
const char* const kTechModels[] = {
    "tech_Bow", "tech_helmet", "tech_spikes", "tech_catapult", "tech_armor", "tech_crossbow",
    "tech_ballista", "tech_trap", "tech_pike", "tech_map", "zap", "tech_sword",
};
constexpr int kTechModelCount = static_cast<int>(sizeof(kTechModels) / sizeof(kTechModels[0]));

constexpr float kSpriteDepth = 26.0f;
constexpr float kBoxScale = 0.3f;
constexpr float kPeakScale = 3.0f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kEffectScale = 0.15f;
constexpr float kEffectDepth = 24.0f;
constexpr float kEffectRise = 25.0f;
constexpr float kEffectFade = 0.5f;
constexpr float kNoBonus = 25.0f;  // the attack and defence of a side without technologies
constexpr int kEffectLessonStep = 5;

struct sBattleNames
{
    sInternedName automatic{"TakeAutomaticDamage"};
    sInternedName weapon{"TakeWeaponDamage"};
    sInternedName deflect{"DeflectWeaponDamage"};
    sInternedName opening{"TakeOpeningDamage"};
};
// The names are built on the first call and kept from then on.
const sBattleNames& BattleNames()
{
    static const sBattleNames names;
    return names;
}

const sInternedName kBarbarianKing{"BarbarianKing"};

sSpriteDesc TechSpriteDesc(int key, float x, float y, float scale, float depth)
{
    return ModelSpriteDesc(x, y, GetTechSpriteModelName(key), scale, depth);
}

// A technology key is also its bit number: key 3 is tested with mask 8.
bool HasTech(int bits, int tech)
{
    return (bits & (1 << tech)) != 0;
}

// The first of the two technologies the side has, or -1.
int EitherTech(int bits, int preferred, int other)
{
    return HasTech(bits, preferred) ? preferred : HasTech(bits, other) ? other : -1;
}

// Shows at most one sprite: when the side has both technologies, only the preferred one appears.
void ShowEitherTech(int bits, int preferred, int other, const sFloatRect& box, float duration)
{
    if (const int tech = EitherTech(bits, preferred, other); tech >= 0)
        ShowTechEffect(tech, box, duration);
}

const sBattleSide& Side(const sBattle& battle, int side)
{
    return side == BATTLE_DEFENDERS ? battle.defenders : battle.barbarians;
}

// Whether the hit on side d would have failed with the attacker's bonus taken off its attack total.
bool WeaponHitNeededTheBonus(const sBattle& battle, int d)
{
    // Sides are numbered 0 and 1, so 1 - d is the opponent, here the attacker.
    const int o = 1 - d;
    const std::int64_t bonus = static_cast<int>(Side(battle, o).attack - kNoBonus);
    if (bonus <= 0)
        return false;
    const std::int64_t attack = battle.rolls[o].attackTotal;
    const std::int64_t defence = battle.rolls[d].defenceTotal;
    // The roll is scaled to the sum of both totals and the hit fails when it reaches the attack.
    // With totals of 100 and 100, a bonus of 25 and a roll of 30000, 175 * 30000 / 65536 gives 80,
    // which is at least 75, so the bonus was needed. A roll of 27000 gives 72 and the hit would
    // have landed anyway. The 64-bit operands keep the product from overflowing.
    return (attack - bonus + defence) * battle.rolls[o].random / 65536 >= attack - bonus;
}

// Whether side d's deflection needed its defence bonus.
bool DeflectionNeededTheBonus(const sBattle& battle, int d)
{
    const int o = 1 - d;
    const std::int64_t bonus = static_cast<int>(Side(battle, d).defense - kNoBonus);
    if (bonus <= 0)
        return false;
    const std::int64_t attack = battle.rolls[o].attackTotal;
    const std::int64_t sum = attack + battle.rolls[d].defenceTotal;
    // Two zero totals would make the division below divide by zero.
    if (sum == 0)
        return false;
    const std::int64_t t = attack * 65536 / sum - battle.rolls[o].random + 65536;
    return (sum - bonus) * t / 65536 < attack;
}
}

const char* GetTechSpriteModelName(int key)
{
    // A key outside the table gives null instead of reading past its end.
    return key >= 0 && key < kTechModelCount ? InternName(kTechModels[key]) : nullptr;
}

int CreateTechSprite(int key)
{
    const sVector2 box = GetRegionCenter(7);
    sSpriteDesc desc = TechSpriteDesc(key, box.x - 0.5f, box.y - 0.5f, key == TECH_SCARAB_POWER ? 1.0f : kBoxScale,
                                      kSpriteDepth);
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return 0;
    // The agent holds the key, which is how the sprite later recognises its own acquire event.
    sprite->AddAgent(new cTechSpriteAgent(key));
    return CommitSprite(sprite);
}

sVector2 GetTechSlotPosition(int key)
{
    const sFloatRect bar = GetScreenRegion(6);
    // Key 0 lies at 22.5% of the bar's width and each further key adds a ninth of 75%, so key 3
    // lies at 47.5% and key 9 at 97.5%.
    return {bar.x + bar.width * (static_cast<float>(key) / 9.0f * 0.75f + 0.225f), bar.y + bar.height * 0.5f + 25.0f};
}

int cTechSpriteAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    // The cast below is valid only for game events, so other message types leave first.
    if (message->type != GetZarunGameEventType())
        return 1;
    const auto* event = static_cast<const sGameEventMessage*>(message);
    // For an acquire event the amount carries the technology key. Sprites of other technologies
    // ignore it.
    if (event->name != GetGameEventNames().AcquireTech || event->amount != m_key)
        return 0;
    if (m_key == TECH_SCARAB_POWER) {
        AddEphemeralAgent(object, kEffectFade);
        return AGENT_FINISHED;
    }
    if (cObjectRender* render = GetRenderComponent(object)) {
        // Adding the key gives each technology its own depth, so sprites that cross in flight do
        // not share one.
        render->ModelState().depth = kSpriteDepth + static_cast<float>(m_key);
        render->ModelState().color = {1.0f, 1.0f, 1.0f, 1.0f};
        render->MarkDirty();
    }
    // The order of these calls is the order of the show: a wait, growth to triple scale on the way
    // to the map centre, a pause of half a second, then shrinking on the way to the slot.
    object->AddTask(CreateTimeDelayedSemaphoreTask(GetAnimationSemaphoreClock(), 0.7f));
    AddParallelScaleGoal(object, kPeakScale, kFlightSeconds, EASE_SMOOTHSTEP);
    AddLocationGoal(object, GetMapCenter(), kFlightSeconds, EASE_SMOOTHSTEP);
    object->AddTask(CreateTimeDelayTask(kFlightSeconds));
    AddParallelScaleGoal(object, kBoxScale, kFlightSeconds, EASE_EXPONENTIAL);
    AddLocationGoal(object, GetTechSlotPosition(m_key), kFlightSeconds, EASE_SMOOTHSTEP);
    return 0;
}

// The mark starts invisible at scale 0 and fades in while it grows to 0.25. It holds for a quarter
// of a second, shrinks to half that size and rests for one second more.
int ShowMapTechTile(sPoint cell)
{
    const sFloatRect rect = GetCellRect(cell.x, cell.y);
    sSpriteDesc desc =
        TechSpriteDesc(TECH_MAP, rect.x + 0.2f * rect.width, rect.y + 0.2f * rect.height, 0.0f, 9.0f);
    desc.state.color = kInvisibleWhite;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return 0;
    sprite->AddParallelTask(CreateAlphaColorGoal(&kOpaqueWhite, 0.25f, EASE_SMOOTHSTEP));
    sprite->AddTask(CreateScaleGoal(0.25f, 0.25f, EASE_SMOOTHSTEP));
    sprite->AddTask(CreateTimeDelayTask(0.25f));
    sprite->AddTask(CreateScaleGoal(0.125f, 0.25f, EASE_SMOOTHSTEP));
    sprite->AddTask(CreateTimeDelayTask(1.0f));
    return CommitSprite(sprite);
}

sFloatRect GetBarbarianKingBox()
{
    cNamedObject king(kBarbarianKing);
    sVector2 position;
    if (!king || !GetObjectPosition(king.Get(), &position))
        return {};
    // A square of 50 pixels centred on the king's position.
    return {position.x - 25.0f, position.y - 25.0f, 50.0f, 50.0f};
}

void ShowTechBattleEffects()
{
    IZarunTutorial* tutorial = GetTutorial();
    const IZarunGame* game = GetGame();
    // Without a tutorial the step counts as 14, which passes the test. In a tutorial nothing is
    // shown before step 5.
    if (game == nullptr || (tutorial != nullptr ? tutorial->GetStep() : 14) < kEffectLessonStep)
        return;
    const sBattle& battle = *game->GetBattle();
    const sLevelState& level = *game->GetLevelState();
    // Index 0 is the defenders and index 1 the barbarians, here and in the technology masks,
    // matching d and o below.
    const sFloatRect boxes[2] = {GetCellRect(battle.tileX, battle.tileY), GetBarbarianKingBox()};
    const int techs[2] = {level.techs, level.barbarianTechs};
    const sBattleNames& names = BattleNames();
    // Both limits are needed: the count alone could run past the array if it exceeded the log's
    // size.
    for (int i = 0; i < battle.logCount && i < kBattleLogSize; ++i) {
        const sBattleLogEntry& entry = battle.log[i];
        // The entry names the side that was struck, so damage is credited to the opponent o and a
        // deflection to d itself.
        const int d = entry.side == BATTLE_BARBARIANS ? 1 : 0;
        const int o = 1 - d;
        if (entry.name == names.automatic) {
            // Automatic and opening damage are credited without recomputing a roll, unlike weapon
            // hits and deflections.
            ShowEitherTech(techs[o], TECH_BALLISTA, TECH_CATAPULT, boxes[o], 2.0f);
        } else if (entry.name == names.weapon) {
            if (WeaponHitNeededTheBonus(battle, d))
                ShowEitherTech(techs[o], TECH_CROSSBOW, TECH_BOW, boxes[o], 1.0f);
        } else if (entry.name == names.deflect) {
            if (DeflectionNeededTheBonus(battle, d))
                ShowEitherTech(techs[d], TECH_ARMOR, TECH_HELMET, boxes[d], 1.0f);
        } else if (entry.name == names.opening) {
            ShowEitherTech(techs[o], TECH_TRAP, TECH_SPIKE, boxes[o], 2.0f);
            // The pike is tested apart from the trap and spike, so one opening entry can show two
            // sprites.
            if (HasTech(techs[o], TECH_PIKE))
                ShowTechEffect(TECH_PIKE, boxes[o], 2.0f);
        }
    }
}

int ShowTechEffect(int key, const sFloatRect& box, float duration)
{
    // The vertical draw comes first; swapping the two would change where effects land for the same
    // random sequence.
    const float ry = NextPortrayalRandom();
    const float rx = NextPortrayalRandom();
    // Keeps the start point off the edges. For a 50 by 50 box at (100, 200), x falls between 105
    // and 145 and y between 212.5 and 237.5.
    const float x = box.x + box.width * (0.8f * rx + 0.1f);
    const float y = box.y + box.height * (0.5f * ry + 0.25f);
    sSpriteDesc desc = TechSpriteDesc(key, x, y, kEffectScale, kEffectDepth);
    desc.flags |= SPRITE_DESC_LIFETIME;
    desc.lifetime = kEffectFade;
    IObject* sprite = CreateSprite(&desc);
    if (sprite == nullptr)
        return 0;
    AddLocationGoal(sprite, {x, y - kEffectRise}, duration, EASE_EXPONENTIAL);
    sprite->AddParallelTask(CreateAlphaColorGoal(&kInvisibleWhite, duration, EASE_SMOOTHSTEP));
    const int id = CommitSprite(sprite);
    PlaySoundByName(desc.modelName);
    return id;
}
