/*
 * Answers lookups by game type and advisor number from constant tables and keeps numbers out of
 * range from indexing past them: a game type is clamped, an advisor number falls back to none. The
 * advisor ids are interned together, at the first request that passes the range check.
 */
#include "Game/Rules/GameProgress.h"

#include <algorithm>

#include "Util/InternedName.h"

namespace
{
// The game type is the index, so the rows must keep the order of eGameType.
constexpr sDifficultyRow kDifficulty[GAME_TYPE_COUNT] = {
    {1.0f, 0.0f, 0.0f, 0.5f},
    {1.0f, 0.0f, 0.01f, 1.0f},
    {11.0f, 0.0f, 0.025f, 1.0f},
    {21.0f, 0.5f, 0.025f, 1.0f},
    {31.0f, 1.0f, 0.05f, 1.0f},
};

constexpr const char* kAdvisorIdTexts[ADVISOR_COUNT] = {
    nullptr, "pilgrim", "alchemist", "scout", "general", "architect", "engineer",
};

constexpr const char* kAdvisorDisplayNames[ADVISOR_COUNT] = {
    "None", "Mother Sepabee", "The Alchemist", "The Scout", "The General", "The Architect", "The Engineer",
};

bool IsAdvisorNumber(int advisor)
{
    return advisor >= 0 && advisor < ADVISOR_COUNT;
}

struct sAdvisorIds
{
    sAdvisorIds()
    {
        for (int i = 0; i < ADVISOR_COUNT; ++i)
            ids[i] = InternName(kAdvisorIdTexts[i]);
    }
    const char* ids[ADVISOR_COUNT];
};
const sAdvisorIds& AdvisorIds()
{
    static const sAdvisorIds ids;
    return ids;
}
} // namespace

const sDifficultyRow& GetDifficultyRow(int gameType)
{
    // Type 7 gives row 4 and type -3 gives row 0.
    return kDifficulty[std::clamp(gameType, 0, GAME_TYPE_COUNT - 1)];
}

const char* GetAdvisorId(int advisor)
{
    return IsAdvisorNumber(advisor) ? AdvisorIds().ids[advisor] : nullptr;
}

const char* GetAdvisorDisplayName(int advisor)
{
    return kAdvisorDisplayNames[IsAdvisorNumber(advisor) ? advisor : ADVISOR_NONE];
}
