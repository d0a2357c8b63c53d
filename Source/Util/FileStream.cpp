/*
 * Wraps a C file pointer that may be null, so a failed open shows up as IsOpen being false or as
 * zero bytes moved.
 */
#include "Util/FileStream.h"

cFileStream::~cFileStream() { Close(); }

std::size_t cFileStream::Read(void* buffer, std::size_t count)
{
    return m_file ? std::fread(buffer, 1, count, m_file) : 0;
}

std::size_t cFileStream::Write(const void* data, std::size_t count)
{
    return m_file ? std::fwrite(data, 1, count, m_file) : 0;
}

bool cFileStream::Close()
{
    if (!m_file)
        return true;
    const bool ok = std::fclose(m_file) == 0;
    // Cleared even when fclose fails, since the pointer is unusable either way and the destructor
    // calls Close again.
    m_file = nullptr;
    return ok;
}

std::unique_ptr<cFileStream> OpenFileInputStream(const char* path)
{
    return std::make_unique<cFileStream>(path ? std::fopen(path, "rb") : nullptr);
}

std::unique_ptr<cFileStream> OpenFileOutputStream(const char* path)
{
    return std::make_unique<cFileStream>(path ? std::fopen(path, "wb") : nullptr);
}
