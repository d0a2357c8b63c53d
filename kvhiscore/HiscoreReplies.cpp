/*
 * Turns the score server's XML replies into categories, global scores and an error text in the
 * shared state. The category and score readers first let ReadReplyErrors judge the reply, then
 * parse it again to reach their list. Rows are appended in the order of the reply, so the caller
 * has to clear old ones beforehand.
 */
#include "kvhiscore/HiscoreReplies.h"

#include "kvhiscore/XmlElement.h"

#include <cstring>

namespace {

TScoreRow ReadGlobalRow(const TXmlElement& element)
{
    TScoreRow row;
    row.name = element.GetAttribute("name");
    row.gameData = element.GetAttribute("data");
    row.version = element.GetAttribute("ver");
    row.guid = element.GetAttribute("guid");
    row.flag = std::strcmp(element.GetAttribute("anonymous"), "true") == 0 ? 1 : 0;
    row.score = ParseDecimal(element.GetAttribute("score"));
    row.rank = ParseDecimal(element.GetAttribute("rank"));
    return row;
}

} // namespace

TXmlElement* FindReplyElement(TXmlElement& document, const char* reply, const char* name)
{
    document.Parse(reply);
    // The result points into the caller's document, which must outlive its use.
    TXmlElement* hiscore = document.FindChild("hiscore");
    return hiscore ? hiscore->FindChild(name) : nullptr;
}

bool ReadReplyErrors(THiscoreState& state, const char* reply)
{
    // Clearing first keeps an earlier error from being reported for this reply.
    state.errorText = TRefString();
    TXmlElement document;
    document.Parse(reply);
    const TXmlElement* hiscore = document.FindChild("hiscore");
    if (!hiscore)
        return false;
    // A message means failure whatever else the reply holds.
    if (const TXmlElement* message = hiscore->FindChild("message")) {
        state.errorText = message->GetText();
        return false;
    }
    return hiscore->FindChild("protocolError") == nullptr;
}

bool ReadCategoryReply(THiscoreState& state, const char* reply)
{
    if (!ReadReplyErrors(state, reply))
        return false;
    TXmlElement document;
    TXmlElement* tables = FindReplyElement(document, reply, "tables");
    if (!tables)
        return false;
    tables->ResetChildren();
    while (const TXmlElement* category = tables->NextChild())
        state.categories.push_back({category->GetAttribute("table"), category->GetAttribute("name")});
    return true;
}

bool ReadScoreReply(THiscoreState& state, const char* reply)
{
    if (!ReadReplyErrors(state, reply))
        return false;
    TXmlElement document;
    TXmlElement* scores = FindReplyElement(document, reply, "scores");
    if (!scores)
        return false;
    scores->ResetChildren();
    while (const TXmlElement* element = scores->NextChild()) {
        // The size before appending is the index this row will get: a third row in an empty table
        // gives 2. Only the first match counts, and only if ownRow was negative beforehand.
        if (state.ownRow < 0 && std::strcmp(element->GetAttribute("account"), "true") == 0)
            state.ownRow = static_cast<int32_t>(state.globalScores.rows.size());
        state.globalScores.rows.push_back(ReadGlobalRow(*element));
    }
    return true;
}
