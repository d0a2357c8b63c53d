/*
 * Keeps the remembered users and local score tables on disk and in memory. Saving builds a text
 * document from both maps, enciphers it, appends a check block and replaces the file in one step;
 * loading reverses this and parses the document twice, once for users and once for tables. Logging
 * or clearing a score changes the table of the current game mode and saves at once. The maps hold
 * untyped pointers, so the parsers must store the same types that the document builder casts back
 * to.
 */
#include "kvhiscore/HiscoreFile.h"

#include "kvhiscore/KvHiscores.h"
#include "kvhiscore/XmlElement.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kHiscoreFileName[] = "hiscore.dat";
const char kServerOverrideFileName[] = "hiscoreserver.txt";

namespace {

const size_t kCheckBlockSize = 8;
const int kMaximumOverrideLength = 511;

void FillRandom(unsigned char* bytes, size_t length)
{
    size_t filled = 0;
    while (filled < length) {
        // getrandom may deliver fewer bytes than asked for, so the loop continues from where it
        // stopped. An interrupted call is repeated; another error leaves the rest to the fallback
        // below.
        const ssize_t got = getrandom(bytes + filled, length - filled, 0);
        if (got > 0)
            filled += got;
        else if (errno != EINTR)
            break;
    }
    // Without the kernel's source a clock-seeded generator still keeps the GUIDs apart.
    if (filled < length) {
        std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (; filled < length; ++filled)
            bytes[filled] = static_cast<unsigned char>(std::rand());
    }
}

void AppendAttribute(TRefString& line, const char* name, const TRefString& value)
{
    // An empty value leaves out the whole attribute, not just its text.
    if (value.IsEmpty())
        return;
    line.Append(name);
    line.Append("=\"");
    line.Append(value.c_str());
    line.Append("\" ");
}

void AppendUserLine(TRefString& document, const TRememberedUser& user)
{
    document.Append("<user player=\"");
    document.Append(user.playerName.c_str());
    document.Append("\" name=\"");
    document.Append(user.accountName.c_str());
    document.Append("\" pass=\"");
    document.Append(user.password.c_str());
    document.Append("\" />\n");
}

void AppendTable(TRefString& document, const TScoreTable& table)
{
    document.Append("<score name=\"");
    document.Append(table.name.c_str());
    document.Append("\">\n");
    for (const TScoreRow& row : table.rows) {
        document.Append(TRefString::Format("<row rank=\"%d\" score=\"%d\" submit=\"%d\" ", row.rank, row.score,
                                           row.submitted ? 1 : 0)
                            .c_str());
        AppendAttribute(document, "guid", row.guid);
        AppendAttribute(document, "name", row.name);
        AppendAttribute(document, "gameData", row.gameData);
        AppendAttribute(document, "version", row.version);
        document.Append("/>\n");
    }
    document.Append("</score>\n");
}

TScoreRow ReadLocalRow(const TXmlElement& element)
{
    TScoreRow row;
    // A logged score raises the ranks behind it by one, so a rank beyond the table is held at its end.
    row.rank = std::clamp(ParseDecimal(element.GetAttribute("rank")), 0, kMaximumLocalRows);
    row.score = ParseDecimal(element.GetAttribute("score"));
    // Reduces the stored number to 0 or 1: a positive value counts as submitted, zero or a
    // negative one does not.
    row.submitted = ParseDecimal(element.GetAttribute("submit")) > 0 ? 1 : 0;
    row.guid = element.GetAttribute("guid");
    row.name = element.GetAttribute("name");
    row.gameData = element.GetAttribute("gameData");
    row.version = element.GetAttribute("version");
    row.flag = 1;
    return row;
}

} // namespace

uint32_t XorFold32(const unsigned char* data, size_t length)
{
    // The bytes 1, 2, 3, 4, 5 fold to 4, 2, 3, 4, as the fifth is XOR-ed into the first, and give
    // 0x04030204.
    unsigned char folded[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < length; ++i)
        folded[i % 4] ^= data[i];
    return uint32_t(folded[0]) | (uint32_t(folded[1]) << 8) | (uint32_t(folded[2]) << 16) |
           (uint32_t(folded[3]) << 24);
}

TRefString NewGuidString()
{
    uint32_t words[4];
    FillRandom(reinterpret_cast<unsigned char*>(words), sizeof(words));
    // The zero-padded width keeps the string at 32 digits even when a word is small.
    return TRefString::Format("%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
}

std::vector<unsigned char> EncipherHiscoreFile(const TBlowfish& cipher, const char* document)
{
    std::vector<unsigned char> file =
        cipher.EncryptBuffer(reinterpret_cast<const unsigned char*>(document), std::strlen(document) + 1);
    // The check covers the enciphered bytes, so the reader can compute it without deciphering the
    // body.
    const uint32_t check = XorFold32(file.data(), file.size());
    const unsigned char checkBytes[4] = {static_cast<unsigned char>(check), static_cast<unsigned char>(check >> 8),
                                         static_cast<unsigned char>(check >> 16),
                                         static_cast<unsigned char>(check >> 24)};
    // Four check bytes plus four of padding make exactly one block, the size the reader cuts off
    // the end. A 15-character document thus takes 16 bytes with its zero, 24 with padding and 32
    // with the check block.
    const std::vector<unsigned char> checkBlock = cipher.EncryptBuffer(checkBytes, sizeof(checkBytes));
    file.insert(file.end(), checkBlock.begin(), checkBlock.end());
    return file;
}

bool DecipherHiscoreFile(const TBlowfish& cipher, const std::vector<unsigned char>& file, TRefString* document)
{
    // A file no longer than the check block has no body to decipher.
    if (file.size() <= kCheckBlockSize)
        return false;
    const size_t bodySize = file.size() - kCheckBlockSize;
    const uint32_t check = XorFold32(file.data(), bodySize);
    const std::vector<unsigned char> body = cipher.DecryptBuffer(file.data(), bodySize);
    const std::vector<unsigned char> checkBlock = cipher.DecryptBuffer(file.data() + bodySize, kCheckBlockSize);
    const uint32_t stored = uint32_t(checkBlock[0]) | (uint32_t(checkBlock[1]) << 8) |
                            (uint32_t(checkBlock[2]) << 16) | (uint32_t(checkBlock[3]) << 24);
    if (stored != check)
        return false;
    // DecryptBuffer keeps the padding, so the zero enciphered with the document marks its end.
    // Without one the whole body is taken.
    const void* end = std::memchr(body.data(), '\0', body.size());
    const size_t length = end ? static_cast<const unsigned char*>(end) - body.data() : body.size();
    *document = TRefString(reinterpret_cast<const char*>(body.data()), length);
    return true;
}

TRefString BuildHiscoreDocument(TStringMap& rememberedUsers, TStringMap& localTables)
{
    TRefString document("<?xml version=\"1.0\"?>");
    const char* key = nullptr;
    void* value = nullptr;
    // The position is kept by the map itself, so each walk has to restart it.
    rememberedUsers.StartIteration();
    while (rememberedUsers.Next(&key, &value))
        AppendUserLine(document, *static_cast<TRememberedUser*>(value));
    localTables.StartIteration();
    while (localTables.Next(&key, &value))
        AppendTable(document, *static_cast<TScoreTable*>(value));
    return document;
}

void InsertLocalScore(TScoreTable& table, const TScoreRow& row)
{
    const std::vector<TScoreRow>& old = table.rows;
    // One more row than before, but never above 500. Once a table is full, either its last row or
    // the new one drops out.
    const size_t room = std::min(old.size() + 1, size_t(kMaximumLocalRows));
    std::vector<TScoreRow> rows;
    rows.reserve(room);
    size_t next = 0;
    // Rows with an equal score stay ahead of the new one, so the earlier score keeps the better
    // place.
    while (next < old.size() && rows.size() < room && old[next].score >= row.score)
        rows.push_back(old[next++]);
    // No room is left here when a full table holds only scores at least as high; the new row is
    // then dropped.
    if (rows.size() < room) {
        rows.push_back(row);
        // The new row takes the rank of the row it pushes down, or its own position at the end.
        // Adding 70 to scores 90, 70, 50 ranked 1, 2, 3 gives it rank 3, and 50 moves to rank 4.
        rows.back().rank = next < old.size() ? old[next].rank : static_cast<int32_t>(rows.size());
    }
    for (; next < old.size() && rows.size() < room; ++next) {
        rows.push_back(old[next]);
        ++rows.back().rank;
    }
    table.rows.swap(rows);
}

bool ReadServerOverride(const char* folder, TRefString* address)
{
    // The name is joined on directly, so the folder must already end with its separator.
    const TRefString path = TRefString(folder) + kServerOverrideFileName;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    char line[kMaximumOverrideLength + 1];
    const bool read = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    // An empty file yields no line and counts as no override; the address stays untouched.
    if (!read)
        return false;
    // Without a line end, strcspn returns the index of the terminator, so the write stays inside
    // the buffer.
    line[std::strcspn(line, "\r\n")] = '\0';
    *address = line;
    return true;
}

bool WriteFileReplacing(const char* path, const std::vector<unsigned char>& bytes)
{
    TRefString temporary = TRefString(path) + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so it needs a writable copy that includes
    // the terminator.
    std::vector<char> name(temporary.c_str(), temporary.c_str() + temporary.Length() + 1);
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return false;
    size_t written = 0;
    // write may accept only part of the data, so it is repeated from the first unwritten byte.
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    // The data is flushed to disk before the rename, so that after a crash the final name does not
    // stand for content that was never stored.
    const bool whole = written == bytes.size() && fsync(descriptor) == 0;
    // Closing happens whether or not the writing succeeded, so the descriptor is released on
    // either path.
    const bool closed = close(descriptor) == 0;
    if (whole && closed && std::rename(name.data(), path) == 0)
        return true;
    // On failure only the temporary file is removed; the old file still stands under its own name.
    unlink(name.data());
    return false;
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>* bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bytes->clear();
    unsigned char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + count);
    // fread returns zero both at the end and on an error; only ferror tells them apart. After an
    // error the vector may hold part of the file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

void TKvHiscores::SavePreferences()
{
    THiscoreState& state = *m_state;
    // An empty folder turns saving off, just as it turns loading off.
    if (state.localFolder.IsEmpty())
        return;
    const TRefString document = BuildHiscoreDocument(state.rememberedUsers, state.localTables);
    const TRefString path = state.localFolder + kHiscoreFileName;
    WriteFileReplacing(path.c_str(), EncipherHiscoreFile(state.cipher, document.c_str()));
}

void TKvHiscores::LoadPreferences()
{
    THiscoreState& state = *m_state;
    if (state.localFolder.IsEmpty())
        return;
    std::vector<unsigned char> file;
    TRefString document;
    const TRefString path = state.localFolder + kHiscoreFileName;
    // A missing, unreadable or mismatching file leaves the users and tables as they were, since
    // parsing starts only after the check.
    if (!ReadWholeFile(path.c_str(), &file) || !DecipherHiscoreFile(state.cipher, file, &document))
        return;
    ParseRememberedUserPreferences(document.c_str());
    ParseSavedLocalScores(document.c_str());
}

// Only the "user" lines hold users: the declaration and the tables would otherwise land
// as a made-up user under the empty player name and be written back on every save.
void TKvHiscores::ParseRememberedUserPreferences(const char* document)
{
    TXmlElement root;
    root.Parse(document);
    root.ResetChildren();
    while (const TXmlElement* element = root.NextChild()) {
        if (std::strcmp(element->GetName(), "user") != 0)
            continue;
        TRememberedUser* user = new TRememberedUser{element->GetAttribute("player"), element->GetAttribute("name"),
                                                    element->GetAttribute("pass")};
        m_state->rememberedUsers.Set(user->playerName.c_str(), user);
    }
}

void TKvHiscores::ParseSavedLocalScores(const char* document)
{
    TXmlElement root;
    root.Parse(document);
    root.ResetChildren();
    while (TXmlElement* element = root.NextChild()) {
        // Only elements with children are taken as tables, which passes over the user lines. A
        // table saved without rows is therefore not restored.
        if (element->GetChildCount() == 0)
            continue;
        TScoreTable* table = new TScoreTable{element->GetAttribute("name"), {}};
        element->ResetChildren();
        while (const TXmlElement* row = element->NextChild())
            table->rows.push_back(ReadLocalRow(*row));
        m_state->localTables.Set(table->name.c_str(), table);
    }
}

void TKvHiscores::LogScore(int score, const char* gameData) noexcept
{
    THiscoreState& state = *m_state;
    TScoreRow row;
    // This rank holds for the first row of a new table; InsertLocalScore replaces it when the
    // table already exists.
    row.rank = 1;
    row.score = score;
    row.name = state.playerName;
    row.gameData = gameData;
    row.version = state.gameVersion;
    row.flag = 1;
    row.guid = NewGuidString();
    if (TScoreTable* table = state.CurrentLocalTable())
        InsertLocalScore(*table, row);
    else
        state.localTables.Set(state.gameMode.c_str(), new TScoreTable{state.gameMode, {row}});
    SavePreferences();
}

void TKvHiscores::ClearScores() noexcept
{
    // Only the current mode's table goes; the save then rewrites the file with the other tables
    // and the users.
    m_state->localTables.Remove(m_state->gameMode.c_str());
    SavePreferences();
}
