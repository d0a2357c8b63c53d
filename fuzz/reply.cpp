// The score server's replies: the error check, the category list and the score list, each read into a
// fresh state and then walked.

#include "FuzzSupport.h"

#include "kvhiscore/HiscoreReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply = Fuzz::AsText(data, size);
    {
        THiscoreState state;
        ReadReplyErrors(state, reply.c_str());
        Fuzz::Touch(state.errorText.c_str(), state.errorText.Length());
    }
    {
        THiscoreState state;
        ReadCategoryReply(state, reply.c_str());
        for (const TCategory& category : state.categories)
            Fuzz::Touch(category.displayName.c_str(), category.displayName.Length());
    }
    THiscoreState state;
    ReadScoreReply(state, reply.c_str());
    for (const TScoreRow& row : state.globalScores.rows) {
        Fuzz::Touch(row.name.c_str(), row.name.Length());
        Fuzz::Touch(row.gameData.c_str(), row.gameData.Length());
    }
    if (state.ownRow >= 0 && static_cast<std::size_t>(state.ownRow) >= state.globalScores.rows.size())
        __builtin_trap();
    return 0;
}
