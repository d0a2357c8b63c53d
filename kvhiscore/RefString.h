#pragma once

#include <cstddef>

// A shared text: copies share the characters under a reference count, and a change to a
// shared text first takes a copy of its own. Not for sharing between threads.
class TRefString
{
public:
    TRefString() = default;
    TRefString(const char* text);
    TRefString(const char* text, size_t length);
    TRefString(const TRefString& other);
    TRefString& operator=(const TRefString& other);
    TRefString& operator=(const char* text);
    ~TRefString();

    // printf-style, through a buffer of 4096 characters: the result holds at most 4095.
    static TRefString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* c_str() const;
    size_t Length() const;
    bool IsEmpty() const;

    void Append(const char* text);
    void Append(const char* text, size_t length);
    TRefString operator+(const char* text) const;

    // Bytewise; a null text equals "".
    bool operator==(const char* text) const;
    bool operator==(const TRefString& other) const;

private:
    // The characters follow the header in the same block.
    struct TBuffer
    {
        int references;
        size_t capacity;
        size_t length;

        char* Characters() { return reinterpret_cast<char*>(this + 1); }
    };

    static TBuffer* Allocate(size_t capacity);
    void Release();

    TBuffer* m_buffer = nullptr;
};
