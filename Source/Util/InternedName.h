#pragma once
// Interned names: one character pointer per text for the life of the process, found without regard to
// case and keeping the spelling of the first call, so identifiers compare by pointer.

#include <cstddef>

// Copies of texts in 64 KiB blocks that are never freed; a text too long for the block gets its own.
class cStringArena
{
public:
    const char* Copy(const char* text);

private:
    static constexpr std::size_t kBlockSize = 65536;
    char* m_block = nullptr;
    std::size_t m_used = kBlockSize;
};

// Null for null; safe to call from any thread.
const char* InternName(const char* text);

struct sInternedName
{
    sInternedName() = default;
    explicit sInternedName(const char* text) : name(InternName(text)) {}
    operator const char*() const { return name; }
    bool operator==(const sInternedName& other) const { return name == other.name; }
    const char* name = nullptr;
};

// Formats (at most 4095 characters) and interns the result.
void InternNameF(sInternedName& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
