/*
 * Looks up score tables and remembered users by key, and supplies the helpers that parse numbers
 * and copy text out. The two string maps hold untyped pointers; the constructor gives each one a
 * free function for its value type, and the finders cast back to that same type, so a map must
 * hold nothing else.
 */
#include "kvhiscore/HiscoreState.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
void FreeValue(void* value, void*)
{
    delete static_cast<T*>(value);
}

} // namespace

THiscoreState::THiscoreState()
    : language("en"), localTables(FreeValue<TScoreTable>), rememberedUsers(FreeValue<TRememberedUser>)
{
}

TScoreTable* THiscoreState::FindLocalTable(const char* mode) const
{
    return static_cast<TScoreTable*>(localTables.Find(mode));
}

TScoreTable* THiscoreState::CurrentLocalTable() const
{
    return FindLocalTable(gameMode.c_str());
}

TRememberedUser* THiscoreState::FindRememberedUser(const char* player) const
{
    return static_cast<TRememberedUser*>(rememberedUsers.Find(player));
}

int32_t ParseDecimal(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held one above INT32_MAX, so value * 10 cannot overflow 64 bits and "-2147483648" still
        // parses exactly, while "2147483648" is clamped to 2147483647.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void CopyText(char* buffer, int length, const char* text)
{
    if (!buffer || length < 1)
        return;
    const size_t count = std::min(std::strlen(text), size_t(length - 1));
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
    buffer[length - 1] = '\0';
}
