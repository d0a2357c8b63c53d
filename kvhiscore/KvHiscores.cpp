/*
 * Implements the caller-facing side of the high-score client: setup, score and category queries,
 * remembered accounts and encryption. The constructor fills one private state object, which the
 * other members read or change. Player name and game mode select the local rows that count, while
 * the global rows, ownRow and the categories are held separately and cleared by their own helpers.
 * Finding the user's best score relies on local rows being in descending score order.
 */
#include "kvhiscore/KvHiscores.h"

#include "kvhiscore/HiscoreFile.h"
#include "kvhiscore/HiscoreState.h"
#include "kvhiscore/LibraryPaths.h"
#include "kvhiscore/base64.h"

#include <cstring>
#include <vector>

namespace {

const char kPublisherFolder[] = "Kelvarin/";

// Keys the cipher with the decoded bytes, not the base64 text. Base64DecodedLength sizes the
// buffer; the count that Base64Decode returns is the key length used.
void KeyCipher(TBlowfish& cipher, const char* key)
{
    const size_t length = std::strlen(key);
    std::vector<unsigned char> bytes(Base64DecodedLength(length));
    cipher.SetKey(bytes.data(), Base64Decode(bytes.data(), key, length));
}

// The user's data folder, "Kelvarin/" and the game id, each created when missing.
TRefString LocalFolder(const char* gameId)
{
    TRefString folder = UserDataFolder();
    // An empty result stands for "no local folder". A failure at any later step returns it too,
    // rather than a partly created path.
    if (folder.IsEmpty())
        return folder;
    folder.Append(kPublisherFolder);
    if (!MakeFolder(folder.c_str()))
        return TRefString();
    // Without a game id the publisher folder itself is the result.
    if (gameId && gameId[0]) {
        folder.Append(gameId);
        folder.Append("/");
        if (!MakeFolder(folder.c_str()))
            return TRefString();
    }
    return folder;
}

const TScoreRow* FindRow(const TScoreTable* table, int index)
{
    if (!table || index < 0 || size_t(index) >= table->rows.size())
        return nullptr;
    return &table->rows[index];
}

// Null score and rank pointers are skipped. Unlike CopyNonEmpty, this terminates the data buffer
// even when the row has no game data.
void CopyScore(const TScoreRow& row, int* score, int* rank, char* data, int length)
{
    if (score)
        *score = row.score;
    if (rank)
        *rank = row.rank;
    CopyText(data, length, row.gameData.c_str());
}

// An empty text leaves the caller's buffer untouched, so whatever the caller put there beforehand
// remains.
void CopyNonEmpty(char* buffer, int length, const TRefString& text)
{
    if (!text.IsEmpty())
        CopyText(buffer, length, text.c_str());
}

} // namespace

TKvHiscores::TKvHiscores(const char* gameId, const char* key, const char* gameVersion) noexcept
    : m_state(new THiscoreState)
{
    THiscoreState& state = *m_state;
    // The built-in address must be in place before ReadServerOverride receives a pointer to it at
    // the end; setting it later would undo an override.
    state.serverAddress = KVHISCORE_SERVER_ADDRESS;
    state.gameId = gameId;
    state.gameVersion = gameVersion;
    if (key)
        KeyCipher(state.cipher, key);
    state.localFolder = LocalFolder(gameId);
    LoadPreferences();
    ReadServerOverride(LibraryFolder().c_str(), &state.serverAddress);
}

TKvHiscores::~TKvHiscores()
{
    DeleteCurrentHiscores();
    DeleteCurrentHiscoreCategories();
    // Deleting the state also destroys its request, which abandons a running worker instead of
    // waiting for the network.
    delete m_state;
}

void TKvHiscores::SetProperty(EProperty property, const char* value) noexcept
{
    switch (property) {
    case PROPERTY_LANGUAGE:
        m_state->language = value;
        break;
    case PROPERTY_PLAYER_NAME:
        m_state->playerName = value;
        // The account belonged to the previous player. If it were kept, GetUserGlobalScore could
        // look for that account's rows under the new name.
        m_state->accountName = TRefString();
        break;
    case PROPERTY_GAME_MODE:
        // Changes the table that later local queries see; global rows already loaded stay as they
        // are.
        m_state->gameMode = value;
        break;
    }
}

int TKvHiscores::GetCategoryCount() noexcept
{
    return static_cast<int>(m_state->categories.size());
}

bool TKvHiscores::GetCategoryName(int index, char* buffer, int length) noexcept
{
    const std::vector<TCategory>& categories = m_state->categories;
    if (!buffer || index < 0 || size_t(index) >= categories.size())
        return false;
    CopyText(buffer, length, categories[index].displayName.c_str());
    return true;
}

int TKvHiscores::GetScoreCount(bool local) noexcept
{
    // A mode without a local table gives null and counts as zero rows; the global table always
    // exists.
    const TScoreTable* table = local ? m_state->CurrentLocalTable() : &m_state->globalScores;
    return table ? static_cast<int>(table->rows.size()) : 0;
}

bool TKvHiscores::GetScore(bool local, int index, int* rank, char* name, int nameLength, bool* flag, int* score,
                           char* data, int dataLength) noexcept
{
    const TScoreRow* row = FindRow(local ? m_state->CurrentLocalTable() : &m_state->globalScores, index);
    if (!row)
        return false;
    if (rank)
        *rank = row->rank;
    CopyNonEmpty(name, nameLength, row->name);
    if (flag)
        *flag = row->flag != 0;
    if (score)
        *score = row->score;
    CopyNonEmpty(data, dataLength, row->gameData);
    return true;
}

bool TKvHiscores::GetUserBestScore(EUserScore which, int* score, int* rank, char* data, int length) noexcept
{
    switch (which) {
    case USER_SCORE_ELIGIBLE:
        return GetUserEligibleScore(score, rank, data, length);
    case USER_SCORE_GLOBAL:
        return GetUserGlobalScore(score, rank, data, length);
    }
    return false;
}

bool TKvHiscores::GetRememberedUserInfo(char* name, int nameLength, char* password, int passwordLength) noexcept
{
    const TRememberedUser* user = m_state->FindRememberedUser(m_state->playerName.c_str());
    if (!user)
        return false;
    CopyText(name, nameLength, user->accountName.c_str());
    CopyText(password, passwordLength, user->password.c_str());
    return true;
}

int TKvHiscores::EncryptData(const void* data, int length, char* out, int outLength) noexcept
{
    // Null data or a length below 1 is treated as empty input, which also keeps a negative length
    // from turning into a huge size_t.
    const size_t size = data && length > 0 ? size_t(length) : 0;
    const TRefString text = EncryptToBase64(m_state->cipher, static_cast<const unsigned char*>(data), size);
    const int needed = static_cast<int>(text.Length() + 1);
    // A null out serves as a size query. For a text of 24 characters needed is 25, so an outLength
    // of 24 returns 25 and writes nothing.
    if (!out || outLength < needed)
        return needed;
    std::memcpy(out, text.c_str(), needed);
    return 0;
}

// The bytes handed back are those the text decodes to, padding included.
int TKvHiscores::DecryptData(const char* text, void* out, int outLength) noexcept
{
    const size_t length = text ? std::strlen(text) : 0;
    std::vector<unsigned char> decoded(Base64DecodedLength(length));
    const size_t count = Base64Decode(decoded.data(), text, length);
    // Null text and text that decodes to nothing also return 0, with out left untouched.
    if (count == 0)
        return 0;
    // The sign is tested before the cast: -1 as size_t would pass for a buffer large enough. Sizes
    // are settled before any decryption is done.
    if (!out || outLength < 0 || size_t(outLength) < count)
        return static_cast<int>(count);
    const std::vector<unsigned char> plain = m_state->cipher.DecryptBuffer(decoded.data(), count);
    std::memcpy(out, plain.data(), count);
    return 0;
}

bool TKvHiscores::GetUserEligibleScore(int* score, int* rank, char* data, int length)
{
    const TScoreTable* table = m_state->CurrentLocalTable();
    if (!table)
        return false;
    for (const TScoreRow& row : table->rows) {
        // Rows descend by score, so the first unsubmitted row of this player is also the best one.
        if (row.name == m_state->playerName && !row.submitted) {
            CopyScore(row, score, rank, data, length);
            return true;
        }
    }
    return false;
}

bool TKvHiscores::GetUserGlobalScore(int* score, int* rank, char* data, int length)
{
    const THiscoreState& state = *m_state;
    const std::vector<TScoreRow>& global = state.globalScores.rows;
    // A row marked by the server wins outright. The range check covers both -1 and an index beyond
    // the current list.
    if (state.ownRow >= 0 && size_t(state.ownRow) < global.size()) {
        CopyScore(global[state.ownRow], score, rank, data, length);
        return true;
    }
    // Global rows may carry an account name instead of the player name. The remembered account is
    // preferred, then the account of the last submit, then the player name.
    TRefString name = state.playerName;
    const TRememberedUser* user = state.FindRememberedUser(state.playerName.c_str());
    if (user && !user->accountName.IsEmpty())
        name = user->accountName;
    else if (!state.accountName.IsEmpty())
        name = state.accountName;
    const TScoreTable* local = state.CurrentLocalTable();
    if (!local)
        return false;
    for (const TScoreRow& globalRow : global) {
        if (!(globalRow.name == name))
            continue;
        for (const TScoreRow& localRow : local->rows) {
            // Local rows descend, so once one is below the global score the rest are too. For a
            // global score of 500 and local scores 900, 500 and 300, the guids of the first two
            // are compared and the loop stops at 300.
            if (localRow.score < globalRow.score)
                break;
            if (localRow.guid == globalRow.guid) {
                CopyScore(globalRow, score, rank, data, length);
                return true;
            }
        }
    }
    return false;
}

void TKvHiscores::DeleteCurrentHiscores()
{
    m_state->globalScores.rows.clear();
    // ownRow indexes the rows just cleared; kept, it could point at a stranger's row in the next
    // list.
    m_state->ownRow = -1;
}

void TKvHiscores::DeleteCurrentHiscoreCategories()
{
    m_state->categories.clear();
}
