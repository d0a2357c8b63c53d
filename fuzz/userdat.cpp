// The profile "user.dat": its 72-byte record decoded as the profile reader decodes it, and the progress
// it carries asked about every scenario and game type, then changed and written back.

#include "FuzzSupport.h"

#include "Game/UserProfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kUserProfileBytes)
        return 0;
    sUserProfile profile;
    profile.Decode(data);
    if (!profile.HasMagic())
        return 0;
    sUserProgress& progress = profile.progress;
    for (int scenario = -1; scenario <= kProgressScenarioCount; ++scenario) {
        progress.WasVariantPlayed(scenario);
        for (int gameType = -1; gameType <= kGameTypeCount; ++gameType) {
            progress.IsVariantUnlocked(scenario, gameType);
            progress.IsVariantWon(scenario, gameType);
            progress.WasDifficultyPlayed(gameType);
        }
    }
    for (int gameType = 0; gameType < kGameTypeCount; ++gameType) {
        progress.MarkPlayed(gameType, gameType);
        progress.RecordGameResult(kProgressScenarioCount - 1, gameType, 1);
        progress.Unlock(kProgressScenarioCount - 1, gameType);
    }
    std::uint8_t bytes[kUserProfileBytes];
    profile.Encode(bytes);
    Fuzz::Touch(bytes, sizeof bytes);
    return 0;
}
