// The game's part of a saved-game file: a header, then the settings, the progress with its advisor copy,
// the level's outcome and the game variant's name, little-endian and field by field.

#include <bit>
#include <cstring>

#include "Game/Rules/GameBounds.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/FileStream.h"
#include "Util/InternedName.h"

namespace
{
constexpr std::uint32_t kSavedGameMagic = 0x3D72E1A7;
constexpr std::uint16_t kSavedGameVersion = 3;
constexpr std::size_t kHeaderSize = 8;
// The parts are 22 settings words (88 bytes), two progress records of 72 words (288 bytes each), 4
// bytes of outcome and 256 of name: 924 in all. A change of layout that keeps this size still
// needs a new kSavedGameVersion, or older files would pass the header check and be misread.
constexpr std::size_t kBodySize = 924;
constexpr std::size_t kVariantNameSize = 256;
constexpr std::size_t kWordSize = 4;
constexpr std::size_t kProgressWords = 72;
// Settings, progress, advisor progress, the outcome word and the name.
static_assert(kBodySize == kGameSettingsWordCount * kWordSize + 2 * kProgressWords * kWordSize + kWordSize +
                               kVariantNameSize);

// Appends values at a moving pointer, low byte first whatever the machine's own byte order. It
// checks no bounds, so the caller's buffer must hold everything written.
class cByteWriter
{
public:
    explicit cByteWriter(std::uint8_t* out) : m_out(out) {}
    void U16(std::uint16_t value)
    {
        *m_out++ = static_cast<std::uint8_t>(value);
        *m_out++ = static_cast<std::uint8_t>(value >> 8);
    }
    void U32(std::uint32_t value)
    {
        // The low half goes first: 0x01020304 is stored as the bytes 04 03 02 01.
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Bytes(const void* data, std::size_t count)
    {
        std::memcpy(m_out, data, count);
        m_out += count;
    }

private:
    std::uint8_t* m_out;
};

// The mirror of cByteWriter: its calls must come in the same order and widths as the writes, and
// the buffer must hold all that is read.
class cByteReader
{
public:
    explicit cByteReader(const std::uint8_t* in) : m_in(in) {}
    std::uint16_t U16()
    {
        const std::uint16_t value = static_cast<std::uint16_t>(m_in[0] | (m_in[1] << 8));
        m_in += 2;
        return value;
    }
    std::uint32_t U32()
    {
        // The low half is read in its own statement because the operands of | have no fixed order
        // of evaluation, and both calls move the pointer.
        const std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    void Bytes(void* data, std::size_t count)
    {
        std::memcpy(data, m_in, count);
        m_in += count;
    }

private:
    const std::uint8_t* m_in;
};

// The body as it stands in the file.
struct sSavedGameBody
{
    sGameSettings settings;
    sGameProgress progress;
    sGameProgress advisorProgress;
    std::int32_t outcome = 0;
    char variantName[kVariantNameSize] = {};
};

// The order of GetGameSettingsWord is the file's order, and ReadSettings walks the same indices. A
// word without an int field is taken to be a float one.
void WriteSettings(cByteWriter& out, const sGameSettings& settings)
{
    for (int i = 0; i < kGameSettingsWordCount; ++i) {
        const sGameSettingsWord& word = GetGameSettingsWord(i);
        if (word.intField)
            out.I32(settings.*word.intField);
        else
            out.F32(settings.*word.floatField);
    }
}

void ReadSettings(cByteReader& in, sGameSettings& settings)
{
    for (int i = 0; i < kGameSettingsWordCount; ++i) {
        const sGameSettingsWord& word = GetGameSettingsWord(i);
        if (word.intField)
            settings.*word.intField = in.I32();
        else
            settings.*word.floatField = in.F32();
    }
}

// ForEachProgressWord sets the order for writing and reading alike; it must visit kProgressWords
// words, as the body size counts on that.
void WriteProgress(cByteWriter& out, const sGameProgress& progress)
{
    ForEachProgressWord(progress, [&out](std::int32_t word) { out.I32(word); });
}

void ReadProgress(cByteReader& in, sGameProgress& progress)
{
    ForEachProgressWord(progress, [&in](std::int32_t& word) { word = in.I32(); });
}

void ReadBody(const std::uint8_t* bytes, sSavedGameBody& body)
{
    cByteReader in(bytes);
    ReadSettings(in, body.settings);
    ReadProgress(in, body.progress);
    ReadProgress(in, body.advisorProgress);
    body.outcome = in.I32();
    in.Bytes(body.variantName, kVariantNameSize);
}

bool IsVariantNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The name becomes a script's path: letters, digits, '_' and '-' only, terminated inside its field.
bool IsValidVariantName(const char (&name)[kVariantNameSize])
{
    // The search stops at the field's end, so a name that fills all 256 bytes without a terminator
    // is refused before anything treats it as a C string. An empty name passes and means no game
    // variant.
    const void* end = std::memchr(name, '\0', kVariantNameSize);
    if (end == nullptr)
        return false;
    for (const char* c = name; c != end; ++c)
        if (!IsVariantNameCharacter(*c))
            return false;
    return true;
}

// Every number within the range the rules compute with (GameBounds.cpp), and a name fit for a path.
bool IsValidBody(const sSavedGameBody& body)
{
    return IsInRange(body.settings) && IsInRange(body.progress) && IsInRange(body.advisorProgress) &&
           IsValidVariantName(body.variantName);
}

// The header and body, read and checked; -1 for a short, foreign or damaged file.
int ReadSavedGame(IInputStream& stream, sSavedGameBody& body)
{
    std::uint8_t header[kHeaderSize];
    if (stream.Read(header, kHeaderSize) < kHeaderSize)
        return -1;
    cByteReader headerIn(header);
    const std::uint32_t magic = headerIn.U32();
    const std::uint16_t bodySize = headerIn.U16();
    const std::uint16_t version = headerIn.U16();
    // Checked before the body is read, because the bytes that follow have a known length and
    // meaning only for this size and version.
    if (magic != kSavedGameMagic || bodySize != kBodySize || version != kSavedGameVersion)
        return -1;
    std::uint8_t bytes[kBodySize];
    if (stream.Read(bytes, kBodySize) < kBodySize)
        return -1;
    ReadBody(bytes, body);
    return IsValidBody(body) ? 0 : -1;
}
} // namespace

int cZarunGame::Save(IOutputStream& stream)
{
    std::uint8_t header[kHeaderSize];
    cByteWriter headerOut(header);
    headerOut.U32(kSavedGameMagic);
    headerOut.U16(static_cast<std::uint16_t>(kBodySize));
    headerOut.U16(kSavedGameVersion);
    if (stream.Write(header, kHeaderSize) < kHeaderSize)
        return -1;

    std::uint8_t body[kBodySize];
    cByteWriter out(body);
    WriteSettings(out, m_settings);
    WriteProgress(out, m_progress);
    WriteProgress(out, m_advisorProgress);
    out.I32(m_level->outcome);
    // Zero-filled, so the bytes after the name are defined and the last one stays a terminator, as
    // strncpy copies at most 255.
    char name[kVariantNameSize] = {};
    if (const char* variantName = GetGameVariantName())
        std::strncpy(name, variantName, kVariantNameSize - 1);
    out.Bytes(name, kVariantNameSize);
    return stream.Write(body, kBodySize) < kBodySize ? -1 : 0;
}

// Runs the same checks as Load without touching the game. It consumes the 932 bytes of a good
// file, so Load needs the stream back at the start.
int cZarunGame::CheckLoad(IInputStream& stream)
{
    sSavedGameBody body;
    return ReadSavedGame(stream, body);
}

int cZarunGame::Load(IInputStream& stream)
{
    // Nothing of the game changes before the whole body has been checked.
    sSavedGameBody body;
    if (ReadSavedGame(stream, body) < 0)
        return -1;

    m_progress = body.progress;
    m_settings = body.settings;
    m_advisorProgress = body.advisorProgress;
    m_gameVariant = body.variantName[0] ? FindVariant(InternName(body.variantName)) : nullptr;
    ClearEventLog();
    ResetBattleTimer();
    // The loaded game's variant hears "ContinueGame", not the level variant of whatever ran before.
    m_level->levelVariant = nullptr;
    // Raised once the settings and the variant are in place, since a scripted scenario's handler
    // lays its overrides over the restored settings; BeginLevel comes after that.
    RaiseEvent(GetGameEventNames().ContinueGame, -1, -1, 0, 0);
    m_gameOverState = GAME_RUNNING;
    BeginLevel();
    return 0;
}
