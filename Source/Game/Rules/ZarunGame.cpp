/*
 * Creates the game object and answers questions about it: pause state, difficulty, the advisor's
 * term and the variant's name and texts. Difficulty and advisor answers are computed afresh from
 * the progress and settings on each call. Variant texts come from the game variant first, and
 * names are resolved through the registry before any script is loaded.
 */
#include "Game/Rules/ZarunGame.h"

#include <algorithm>

#include "Game/Rules/RulesServices.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kZarunRewards[15] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5};
constexpr int kFirstStepWithRetiringAdvisors = 13;
} // namespace

int GetZarunReward(int zarunFound)
{
    // Any count is accepted: -1 reads the first entry, 1, and 20 reads the last, 5.
    return kZarunRewards[std::clamp(zarunFound, 0, 14)];
}

cZarunGame* CreateZarunGame(const sGameSettings& settings)
{
    return new cZarunGame(settings);
}

cZarunGame::cZarunGame(const sGameSettings& settings)
    : m_settings(settings), m_baseSettings(settings), m_level(std::make_unique<sLevelState>(settings))
{
}

cZarunGame::~cZarunGame() = default;

float cZarunGame::Random() const
{
    return NextRulesRandom();
}

int cZarunGame::Pause()
{
    ++m_pauseCount;
    return 0;
}

int cZarunGame::Resume()
{
    // Open pauses are undone first and give 0. Only when none is left is a deferred resume used
    // up, giving 1; with both counters at 0 nothing changes and the result is -1.
    if (m_pauseCount > 0) {
        --m_pauseCount;
        return 0;
    }
    if (m_deferredResumeCount > 0) {
        --m_deferredResumeCount;
        return 1;
    }
    return -1;
}

int cZarunGame::GetInitialScarabPower() const
{
    const sDifficultyRow& row = GetDifficultyRow(m_progress.gameType);
    const float levels = static_cast<float>(m_progress.levelsCompleted);
    const float factor = row.t0 + row.t1 * levels + row.t2 * levels * levels;
    // The factor scales only the per-level part: a factor of 2 with 10 per level and a base of 50
    // gives 70. Glyphs play no part here, unlike in ComputeLevelDifficulty.
    return SaturatingInt(factor * static_cast<float>(m_settings.initialScarabPowerPerLevel) +
                         static_cast<float>(m_settings.initialScarabPower));
}

float cZarunGame::ComputeLevelDifficulty() const
{
    const sDifficultyRow& row = GetDifficultyRow(m_progress.gameType);
    const float levels = static_cast<float>(m_progress.levelsCompleted);
    return row.t0 + row.t1 * levels + row.t2 * levels * levels + row.t3 * static_cast<float>(m_progress.glyphs);
}

bool cZarunGame::IsAdvisorRetiring() const
{
    if (m_progress.advisor == ADVISOR_NONE || GetTutorialStep() < kFirstStepWithRetiringAdvisors)
        return false;
    int glyphLimit = m_settings.advisorGlyphLimit;
    if (m_progress.gameType == GAME_TYPE_INSANE)
        --glyphLimit;
    // Service is the difference between the progress now and the copy kept for the advisor, and
    // reaching either limit is enough. With a glyph limit of 3, an insane game retires the advisor
    // after 2 glyphs.
    const int glyphsServed = m_progress.glyphs - m_advisorProgress.glyphs;
    const int levelsServed = m_progress.levelsCompleted - m_advisorProgress.levelsCompleted;
    return glyphsServed >= glyphLimit || levelsServed >= m_settings.advisorLevelLimit;
}

const char* cZarunGame::GetVariantName() const
{
    return GetVariantInCharge()->GetName();
}

int cZarunGame::SetDefaultVariantName(const char* name)
{
    // Only the pointer is kept, so the string has to outlive its use here.
    m_defaultVariantName = name;
    return 0;
}

const char* cZarunGame::GetGameVariantName() const
{
    return m_gameVariant ? m_gameVariant->GetName() : nullptr;
}

int cZarunGame::GetVariantTitle(const char** title, const char** abstract) const
{
    IZarunGameVariant* variant = m_gameVariant ? m_gameVariant : cNullVariant::Get();
    return variant->GetTitle(title, abstract);
}

int cZarunGame::GetLevelText(sLevelText* text)
{
    *text = sLevelText{};
    int result = 1;
    if (m_gameVariant)
        result = m_gameVariant->GetLevelText(this, text);
    // A result of 1 passes the question on to the level's variant. It gets the same text object,
    // so whatever the game variant filled in is still there.
    if (result == 1 && m_level->levelVariant)
        result = m_level->levelVariant->GetLevelText(this, text);
    return result;
}

IZarunGameVariant* cZarunGame::FindVariant(const char* internedName)
{
    if (internedName == nullptr)
        return nullptr;
    // The first match wins, so a registered variant hides a script of the same name.
    if (IZarunGameVariant* variant = FindGameVariant(internedName))
        return variant;
    if (IZarunGameVariant* scenario = LoadScriptedScenario(internedName))
        return scenario;
    return LoadScriptedVariantSet(internedName);
}
