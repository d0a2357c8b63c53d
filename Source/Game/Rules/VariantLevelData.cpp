/*
 * Gives the variants access to what a level stores for them: words and points in a fixed block of
 * bytes, and the attributes of a scripted level. Words outside the block read as 0 and writes to
 * them are dropped, so callers need no range check. It also asks the renderer where a map cell
 * lies on the screen.
 */
#include "Game/Rules/VariantLevelData.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/ScriptedScenario.h"

namespace
{
constexpr int kWordCount = kVariantDataSize / 4;
}

std::int32_t GetVariantWord(const std::uint8_t* data, int index)
{
    if (index < 0 || index >= kWordCount)
        return 0;
    const std::uint8_t* bytes = data + index * 4;
    // Assembled byte by byte, so neither alignment nor the machine's byte order matters: the bytes
    // 2C 01 00 00 give 0x12C = 300.
    const std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                               (static_cast<std::uint32_t>(bytes[2]) << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(word);
}

void SetVariantWord(std::uint8_t* data, int index, std::int32_t value)
{
    if (index < 0 || index >= kWordCount)
        return;
    const std::uint32_t word = static_cast<std::uint32_t>(value);
    std::uint8_t* bytes = data + index * 4;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

sPoint GetVariantPoint(const std::uint8_t* data, int index)
{
    return {GetVariantWord(data, index), GetVariantWord(data, index + 1)};
}

void SetVariantPoint(std::uint8_t* data, int index, sPoint point)
{
    // Each word is checked on its own: at the last word index x is stored and y is dropped.
    SetVariantWord(data, index, point.x);
    SetVariantWord(data, index + 1, point.y);
}

bool GetLevelAttribute(IMutableZarunGame* game, const char* name, int* value)
{
    const sScriptLevel* level = game->GetMutableLevelState()->scriptLevel;
    return level != nullptr && level->GetAttribute(name, value);
}

int GetLevelAttributeOr(IMutableZarunGame* game, const char* name, int fallback)
{
    int value = fallback;
    return GetLevelAttribute(game, name, &value) ? value : fallback;
}

// On false the centre is left as it was, so callers have to test the result.
bool GetCellCentre(int x, int y, sVector2* centre)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return false;
    sFloatRect cell;
    renderer->GetCellRect(x, y, &cell);
    *centre = {cell.x + cell.width * 0.5f, cell.y + cell.height * 0.5f};
    return true;
}
