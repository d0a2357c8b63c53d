#pragma once
// Byte streams over C files. A stream exists even when its file could not be opened; it then moves nothing.
// Read and Write report how many bytes moved, so callers can see a short read.

#include <cstddef>
#include <cstdio>
#include <memory>

class IInputStream
{
public:
    virtual ~IInputStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

class IOutputStream
{
public:
    virtual ~IOutputStream() = default;
    virtual std::size_t Write(const void* data, std::size_t count) = 0;
};

class cFileStream : public IInputStream, public IOutputStream
{
public:
    explicit cFileStream(std::FILE* file) : m_file(file) {}
    ~cFileStream() override;
    cFileStream(const cFileStream&) = delete;
    cFileStream& operator=(const cFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* data, std::size_t count) override;
    bool IsOpen() const { return m_file != nullptr; }
    // Flushes and closes; false when the data may not have reached the file.
    bool Close();

private:
    std::FILE* m_file;
};

std::unique_ptr<cFileStream> OpenFileInputStream(const char* path);
std::unique_ptr<cFileStream> OpenFileOutputStream(const char* path);
