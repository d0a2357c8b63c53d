/*
 * Two doubles that tests put into the global services in place of a played game and a real
 * tutorial. The game keeps the real class's progress, and writes and reads three bytes of it as
 * its whole saved game, so saving and loading can be followed through real streams. Both keep
 * their records in public members, which tests read and also set beforehand.
 */
#pragma once
// The real game object with new games and loads recorded instead of played, and a tutorial that records
// what the front end asks of it.

#include <string>
#include <vector>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/FileStream.h"

class cRecordingGame : public cZarunGame
{
public:
    struct sNewGame
    {
        int gameType;
        // The pointer is kept, not the text, so the name has to outlive the record.
        const char* variantName;
    };

    cRecordingGame() : cZarunGame(GetDefaultGameSettings()) {}
    int NewGame(int gameType, const char* variantName) override
    {
        newGames.push_back({gameType, variantName});
        return 0;
    }
    // A saved game here is its progress's level, game type and glyphs, one byte each.
    int Save(IOutputStream& stream) override
    {
        const sGameProgress* progress = GetProgress();
        const unsigned char bytes[3] = {static_cast<unsigned char>(progress->levelsCompleted),
                                        static_cast<unsigned char>(progress->gameType),
                                        static_cast<unsigned char>(progress->glyphs)};
        // Attempts are counted, failed ones included. With failSaves set nothing is written and
        // the result is -1. Each value is cut to one byte, so a level of 256 would come back as 0.
        ++saves;
        return !failSaves && stream.Write(bytes, 3) == 3 ? 0 : -1;
    }
    // Uses up the three bytes without touching the progress; a Load after it needs the stream at
    // the start again.
    int CheckLoad(IInputStream& stream) override
    {
        unsigned char bytes[3] = {};
        return stream.Read(bytes, 3) == 3 ? 0 : -1;
    }
    int Load(IInputStream& stream) override
    {
        unsigned char bytes[3] = {};
        // A short stream returns before the progress is changed or the load counted.
        if (stream.Read(bytes, 3) != 3)
            return -1;
        sGameProgress* progress = GetProgress();
        progress->levelsCompleted = bytes[0];
        progress->gameType = bytes[1];
        progress->glyphs = bytes[2];
        ++loads;
        return 0;
    }
    const char* GetVariantName() const override { return variantName; }
    const char* GetGameVariantName() const override { return variantName; }

    std::vector<sNewGame> newGames;
    int loads = 0;
    int saves = 0;
    bool failSaves = false;
    const char* variantName = nullptr;
};

class cShellTutorial : public IZarunTutorial
{
public:
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float) override { return 0; }
    int LoadTexts(void*) override { return 0; }
    int ResetMessages() override { return 0; }
    int GetMode() override { return mode; }
    int SetMode(int newMode) override
    {
        mode = newMode;
        // Calls are logged as text in the order they arrive. A test that sets the mode member
        // directly leaves no entry.
        calls.push_back("mode " + std::to_string(newMode));
        return 0;
    }
    int GetStep() override { return 14; }
    int AdvanceStep() override { return 0; }
    int Restart() override
    {
        calls.push_back("restart");
        return 0;
    }
    int GetSavedStep() override { return savedStep; }
    int SetSavedStep(int lesson) override
    {
        savedStep = lesson;
        calls.push_back("saved step " + std::to_string(lesson));
        return 0;
    }
    bool IsMessageDone(const char*) override { return false; }

    int mode = TUTORIAL_OFF;
    int savedStep = 0;
    std::vector<std::string> calls;
};
