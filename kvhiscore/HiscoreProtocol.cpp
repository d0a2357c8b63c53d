// The score server's requests and replies.

#include "kvhiscore/KvHiscores.h"

#include "kvhiscore/HiscoreReplies.h"
#include "kvhiscore/HiscoreState.h"
#include "kvhiscore/XmlElement.h"

#include <cstring>

namespace {

const char kProtocolVersion[] = "1.0";
const int kRequestedScores = 500;
const char kConnectMessage[] = "Unable to connect to server. Please try again later.";
// The two Reply constants are searched for in the server's answer, whereas the Message constants
// are texts handed to the caller.
const char kModeMissingReply[] = "Missing required parameter: type";
const char kModeMissingMessage[] = "Score request failed because game mode is not valid";
const char kNoCategoriesMessage[] = "Score request failed because no category information has been received yet";
const char kInvalidLoginReply[] = "hiscore.error.invalidUsernameOrPassword";

TRefString XmlEscape(const char* text)
{
    TRefString escaped;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&': escaped.Append("&amp;"); break;
        case '<': escaped.Append("&lt;"); break;
        case '>': escaped.Append("&gt;"); break;
        case '"': escaped.Append("&quot;"); break;
        case '\'': escaped.Append("&apos;"); break;
        // Characters other than the five special ones pass through unchanged, so a<b&c becomes
        // a&lt;b&amp;c.
        default: escaped.Append(p, 1); break;
        }
    }
    return escaped;
}

void AppendAttribute(TRefString& document, const char* name, const TRefString& value)
{
    // Unlike the helper of the same name for the local file, this writes the attribute even for an
    // empty value. BuildSubmitDocument therefore tests the optional ones itself.
    document.Append(name);
    document.Append("=\"");
    document.Append(value.c_str());
    document.Append("\" ");
}

// One line: the declaration, then "<score" with its attributes, each followed by a space.
// The guid and score attributes keep the extra spaces that the server has always been sent.
TRefString BuildSubmitDocument(const THiscoreState& state, const TScoreRow& row, const char* name,
                               const char* password)
{
    TRefString document("<?xml version=\"1.0\"?><score ");
    document.Append(" ");
    AppendAttribute(document, "guid", row.guid);
    if (name)
        AppendAttribute(document, "name", XmlEscape(name));
    // A null or an empty password leaves the attribute out, while a name is left out only when
    // null.
    if (password && password[0])
        AppendAttribute(document, "password", XmlEscape(password));
    AppendAttribute(document, "type", state.gameMode);
    if (!state.gameId.IsEmpty())
        AppendAttribute(document, "game", state.gameId);
    document.Append(TRefString::Format(" score =\"%d\" ", row.score).c_str());
    if (!row.gameData.IsEmpty())
        AppendAttribute(document, "data", XmlEscape(row.gameData.c_str()));
    if (!row.version.IsEmpty())
        AppendAttribute(document, "ver", XmlEscape(row.version.c_str()));
    document.Append(" />");
    return document;
}

const TScoreRow* FindEligibleRow(const TScoreTable* table, const TRefString& player)
{
    if (!table)
        return nullptr;
    // Tables are kept in descending score order, so the first match is the player's best score not
    // yet submitted. The pointer leads into the table's rows and holds only until they change.
    for (const TScoreRow& row : table->rows)
        if (row.name == player && !row.submitted)
            return &row;
    return nullptr;
}

void StartRequest(THiscoreState& state, const char* action)
{
    // Despite the name, nothing is sent here: this sets the address and the shared parameters, and
    // the caller adds its own before calling Start.
    state.request.SetUrl(state.serverAddress.c_str(), nullptr);
    state.request.AddParameter("lang", state.language.c_str());
    state.request.AddParameter("ver", kProtocolVersion);
    state.request.AddParameter("action", action);
    state.request.AddParameter("game", state.gameId.c_str());
}

// Looked up by game mode: the table may have been replaced or cleared while the submit ran.
void MarkPlayersRowsSubmitted(THiscoreState& state)
{
    TScoreTable* table = state.FindLocalTable(state.submitMode.c_str());
    if (!table)
        return;
    // Every row of the player is marked, not just the one sent, so the lower scores are not
    // offered for submission afterwards.
    for (TScoreRow& row : table->rows)
        if (row.name == state.playerName)
            row.submitted = 1;
}

} // namespace

void TKvHiscores::RequestCategoryInformation() noexcept
{
    StartRequest(*m_state, "tables");
    m_state->request.Start(HTTP_FLAG_NO_CACHE_WRITE);
    // The kind decides which parser GetServerRequestStatus applies to the reply, so it has to
    // match the action just sent.
    m_state->requestKind = REQUEST_CATEGORIES;
}

void TKvHiscores::RequestScores(int categoryIndex) noexcept
{
    THiscoreState& state = *m_state;
    StartRequest(state, "get");
    state.request.AddParameter("type", state.gameMode.c_str());
    // An index outside the list, such as -1, sends the request without a table. Testing the sign
    // first keeps a negative index from turning into a huge size_t.
    if (categoryIndex >= 0 && size_t(categoryIndex) < state.categories.size())
        state.request.AddParameter("table", state.categories[categoryIndex].tableId.c_str());
    state.request.AddIntParameter("numScores", kRequestedScores);
    if (!state.accountName.IsEmpty())
        state.request.AddParameter("username", state.accountName.c_str());
    state.request.Start(HTTP_FLAG_NO_CACHE_WRITE);
    state.requestKind = REQUEST_SCORES;
}

bool TKvHiscores::SubmitScore(const char* name, const char* password, bool remember) noexcept
{
    THiscoreState& state = *m_state;
    const TScoreRow* row = FindEligibleRow(state.CurrentLocalTable(), state.playerName);
    // With nothing to submit, no request starts and the remembered users stay as they are.
    if (!row)
        return false;
    const TRefString document = BuildSubmitDocument(state, *row, name, password);
    // Unlike the local file, the text is enciphered without its terminating zero.
    const TRefString score =
        EncryptToBase64(state.cipher, reinterpret_cast<const unsigned char*>(document.c_str()), document.Length());
    // The submit request names its game before its action.
    state.request.SetUrl(state.serverAddress.c_str(), nullptr);
    state.request.AddParameter("lang", state.language.c_str());
    state.request.AddParameter("ver", kProtocolVersion);
    state.request.AddParameter("game", state.gameId.c_str());
    state.request.AddParameter("action", "submit");
    state.request.AddParameter("score", score.c_str());
    state.request.Start(HTTP_FLAG_NO_CACHE_WRITE);
    state.requestKind = REQUEST_SUBMIT;
    // Kept because the game mode may change before the reply arrives; the rows are then marked in
    // the table that was submitted.
    state.submitMode = state.gameMode;

    const bool withPassword = password && password[0];
    // Only a submit with a password leaves an account name behind, which RequestScores later sends
    // as the username.
    state.accountName = withPassword ? name : nullptr;
    if (remember) {
        // Users are filed under the player name, so an existing entry is updated in place. Not
        // remembering removes an earlier entry. Neither is saved here; a successful reply triggers
        // the save.
        TRememberedUser* user = state.FindRememberedUser(state.playerName.c_str());
        if (!user) {
            user = new TRememberedUser{state.playerName, {}, {}};
            state.rememberedUsers.Set(state.playerName.c_str(), user);
        }
        user->accountName = name;
        user->password = password;
    } else {
        state.rememberedUsers.Remove(state.playerName.c_str());
    }
    return true;
}

TKvHiscores::EStatus TKvHiscores::GetServerRequestStatus(char* message, int length, bool* gotScore) noexcept
{
    THiscoreState& state = *m_state;
    // Meant to be called repeatedly: while the worker runs, it returns at once and leaves the
    // message and gotScore untouched.
    switch (state.request.GetStatus()) {
    case WORKER_RUNNING:
        return STATUS_PENDING;
    case WORKER_DONE:
        break;
    default:
        CopyText(message, length, kConnectMessage);
        return STATUS_FAILED;
    }
    // The state holds on to the reply, so the character pointer below stays usable while the
    // parsers run.
    state.lastReply = state.request.GetReply();
    const char* reply = state.lastReply.c_str();
    switch (state.requestKind) {
    case REQUEST_SCORES:
        if (ParseScoreData(reply))
            return STATUS_DONE;
        // These two cases replace the server's text with a clearer one. The missing mode is tested
        // first and so wins when no categories are held either.
        if (std::strstr(reply, kModeMissingReply))
            state.errorText = kModeMissingMessage;
        else if (state.categories.empty())
            state.errorText = kNoCategoriesMessage;
        break;
    case REQUEST_CATEGORIES:
        if (ParseCategoryData(reply))
            return STATUS_DONE;
        break;
    case REQUEST_SUBMIT:
        if (ParseReturnForErrors(reply)) {
            // The rows are marked before saving, so that the file records them as submitted and
            // they are not sent again after a restart.
            MarkPlayersRowsSubmitted(state);
            SavePreferences();
            // The caller may pass null here. The flag is written only for an accepted submit and
            // tells whether the reply held a score element.
            if (gotScore) {
                TXmlElement document;
                *gotScore = FindReplyElement(document, reply, "score") != nullptr;
            }
            return STATUS_DONE;
        }
        // A refused login also drops the credentials remembered for this player.
        if (std::strstr(reply, kInvalidLoginReply))
            state.rememberedUsers.Remove(state.playerName.c_str());
        break;
    default:
        return STATUS_DONE;
    }
    // Each parser clears the error text before reading, so a text found here belongs to this
    // reply. A reply with a protocolError but no message leaves it empty and falls back to the
    // connection message.
    CopyText(message, length, state.errorText.IsEmpty() ? kConnectMessage : state.errorText.c_str());
    return STATUS_FAILED;
}

bool TKvHiscores::ParseReturnForErrors(const char* reply)
{
    return ReadReplyErrors(*m_state, reply);
}

bool TKvHiscores::ParseCategoryData(const char* reply)
{
    // ReadCategoryReply only appends, so the old categories must go first. This happens before the
    // reply is checked, so a failed reply does not bring them back.
    DeleteCurrentHiscoreCategories();
    return ReadCategoryReply(*m_state, reply);
}

bool TKvHiscores::ParseScoreData(const char* reply)
{
    DeleteCurrentHiscores();
    return ReadScoreReply(*m_state, reply);
}
