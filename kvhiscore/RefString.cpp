/*
 * Implements a string whose copies share one reference-counted buffer. Copying and assigning just
 * adjust the count; Append is where characters change, and it moves to a buffer of its own first
 * when the current one is shared or too small. A null buffer stands for the empty string, so empty
 * strings need no allocation.
 */
#include "kvhiscore/RefString.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

const size_t kMinimumCapacity = 16;
const size_t kFormatBufferSize = 4096;

} // namespace

TRefString::TRefString(const char* text) : TRefString(text, text ? std::strlen(text) : 0)
{
}

TRefString::TRefString(const char* text, size_t length)
{
    Append(text, length);
}

TRefString::TRefString(const TRefString& other) : m_buffer(other.m_buffer)
{
    if (m_buffer)
        ++m_buffer->references;
}

TRefString& TRefString::operator=(const TRefString& other)
{
    // Counted up before Release, so assigning a string to itself cannot free the buffer it is
    // about to keep.
    if (other.m_buffer)
        ++other.m_buffer->references;
    Release();
    m_buffer = other.m_buffer;
    return *this;
}

TRefString& TRefString::operator=(const char* text)
{
    // The temporary copies the text first, so it may point into this string's own characters.
    return *this = TRefString(text);
}

TRefString::~TRefString()
{
    Release();
}

TRefString TRefString::Format(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // Output beyond 4095 characters is cut off; a formatting error gives an empty string.
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return written < 0 ? TRefString() : TRefString(buffer);
}

const char* TRefString::c_str() const
{
    return m_buffer ? m_buffer->Characters() : "";
}

size_t TRefString::Length() const
{
    return m_buffer ? m_buffer->length : 0;
}

bool TRefString::IsEmpty() const
{
    return Length() == 0;
}

void TRefString::Append(const char* text)
{
    Append(text, text ? std::strlen(text) : 0);
}

void TRefString::Append(const char* text, size_t length)
{
    if (length == 0)
        return;
    const size_t oldLength = Length();
    const size_t needed = oldLength + length + 1;
    // Writing in place needs a sole owner, or the other copies would change as well. The capacity
    // includes the terminator.
    if (m_buffer && m_buffer->references == 1 && m_buffer->capacity >= needed) {
        std::memmove(m_buffer->Characters() + oldLength, text, length);
    } else {
        // Doubling keeps a long run of appends linear.
        size_t capacity = m_buffer ? m_buffer->capacity : 0;
        // With 10 characters in a capacity of 16, appending 10 needs 21, and doubling gives 32. A
        // shared buffer that is large enough is copied at its present capacity.
        if (capacity < needed)
            capacity = std::max({needed, capacity * 2, kMinimumCapacity});
        // The text may lie inside the old characters, so they are released last.
        TBuffer* grown = Allocate(capacity);
        std::memcpy(grown->Characters(), c_str(), oldLength);
        std::memcpy(grown->Characters() + oldLength, text, length);
        Release();
        m_buffer = grown;
    }
    m_buffer->length = oldLength + length;
    m_buffer->Characters()[m_buffer->length] = '\0';
}

TRefString TRefString::operator+(const char* text) const
{
    TRefString joined(c_str(), Length());
    joined.Append(text);
    return joined;
}

bool TRefString::operator==(const char* text) const
{
    return std::strcmp(c_str(), text ? text : "") == 0;
}

bool TRefString::operator==(const TRefString& other) const
{
    // Compares by length and bytes, so characters after an embedded '\0' count here, while the
    // const char* overload stops at it.
    return Length() == other.Length() && std::memcmp(c_str(), other.c_str(), Length()) == 0;
}

TRefString::TBuffer* TRefString::Allocate(size_t capacity)
{
    // Header and characters share one block, which is why Release calls the destructor by hand and
    // then frees the raw memory.
    void* memory = ::operator new(sizeof(TBuffer) + capacity);
    TBuffer* buffer = new (memory) TBuffer{1, capacity, 0};
    buffer->Characters()[0] = '\0';
    return buffer;
}

void TRefString::Release()
{
    if (m_buffer && --m_buffer->references == 0) {
        m_buffer->~TBuffer();
        ::operator delete(m_buffer);
    }
    m_buffer = nullptr;
}
