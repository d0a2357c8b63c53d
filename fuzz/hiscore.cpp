// The local file "hiscore.dat": the input as the file itself, then as the document inside a sound
// envelope. Each is loaded, its tables read back, and new scores logged into it.

#include "FuzzSupport.h"
#include "HiscoreKey.h"

#include "kvhiscore/HiscoreFile.h"
#include "kvhiscore/KvHiscores.h"

#include <cstdlib>
#include <vector>

namespace
{
std::filesystem::path LocalFile()
{
    return std::filesystem::path("data") / "Kelvarin" / Fuzz::kHiscoreGame / kHiscoreFileName;
}

void ReadTables(TKvHiscores& hiscores)
{
    for (const bool local : {true, false}) {
        const int count = hiscores.GetScoreCount(local);
        for (int i = 0; i < count; ++i) {
            int rank = 0;
            int score = 0;
            bool flag = false;
            char name[64];
            char data[64];
            hiscores.GetScore(local, i, &rank, name, sizeof name, &flag, &score, data, sizeof data);
        }
    }
    int score = 0;
    int rank = 0;
    char data[64];
    hiscores.GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, &rank, data, sizeof data);
    char account[64];
    char password[64];
    hiscores.GetRememberedUserInfo(account, sizeof account, password, sizeof password);
}

// Modes and players as the files written by the library name them; each logged score saves the file.
void LoadAndLog(const std::vector<int>& scores)
{
    TKvHiscores hiscores(Fuzz::kHiscoreGame, Fuzz::kHiscoreKey, "1.0");
    for (const char* mode : {"m", "Normal", ""}) {
        hiscores.SetProperty(TKvHiscores::PROPERTY_GAME_MODE, mode);
        for (const char* player : {"", "p0", "Bob"}) {
            hiscores.SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, player);
            ReadTables(hiscores);
        }
    }
    hiscores.SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
    for (const int score : scores) {
        hiscores.LogScore(score, "data");
        ReadTables(hiscores);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("XDG_DATA_HOME", (Fuzz::ScratchFolder() / "data").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t seed = 0;
    for (std::size_t i = 0; i < size; ++i)
        seed = seed * 31 + data[i];
    Fuzz::WriteScratchFile(LocalFile().string(), data, size);
    LoadAndLog({});  // a file that is not the library's own almost never passes its check

    const std::vector<unsigned char> file =
        EncipherHiscoreFile(Fuzz::HiscoreCipher(), Fuzz::AsText(data, size).c_str());
    Fuzz::WriteScratchFile(LocalFile().string(), file.data(), file.size());
    LoadAndLog({static_cast<int>(seed), 2147483647, -2147483647 - 1});
    return 0;
}
