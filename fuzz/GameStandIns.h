#pragma once
// The services a game needs around it when no shell runs: seeded random streams, the rules tests'
// tutorial and portrayal stand-ins, real statistics, and a game made with the default settings. The
// services record is filled while the object lives.

#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/RandomPolicy.h"
#include "Game/Rules/ScriptFixture.h"
#include "Game/Rules/ZarunGame.h"
#include "Game/Rules/ZarunStats.h"
#include "Util/FileStream.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Fuzz
{
struct sGameStandIns
{
    sGameStandIns()
    {
        sGameGlobals& globals = GetGameGlobals();
        globals.randomStreams[0] = &random;
        globals.randomStreams[1] = &player;
        globals.tutorial = &tutorial;
        globals.portrayal = &portrayal;
        globals.stats = &stats;
        globals.game = game.get();
        stats.AttachGame(game.get());
    }
    ~sGameStandIns() { GetGameGlobals() = sGameGlobals{}; }

    cMTRandomNumberStream random{1};
    cMTRandomNumberStream player{2};
    cFakeTutorial tutorial;
    cRecordingPortrayal portrayal;
    cZarunStats stats;
    std::unique_ptr<cZarunGame> game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
};

// Keeps what is written.
class cMemoryOutput : public IOutputStream
{
public:
    std::size_t Write(const void* data, std::size_t count) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return count;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads the bytes given, then reports the end.
class cMemoryInput : public IInputStream
{
public:
    cMemoryInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = std::min(count, m_size - m_position);
        if (n > 0)
            std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        return n;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
}
