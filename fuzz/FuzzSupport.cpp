/*
 * Turns one fuzz input into what a parser wants to read (a file, a stream or text) and reads
 * results back byte by byte. One static scratch folder serves the file writer and the log alike
 * and is made on the first request. SilenceDialogs belongs in a harness's initialisation, ahead of
 * any code that may log or raise a box.
 */
#include "FuzzSupport.h"

#include "Engine/Log.h"
#include "Platform/MessageBox.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace Fuzz
{
namespace
{
struct sScratch
{
    sScratch()
    {
        // In memory where the system offers it: the harnesses write a file or more for every input.
        std::error_code error;
        const std::filesystem::path parent =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "zarun-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern, so the new name is there only after the call
        // succeeds; otherwise a fixed name is used, which create_directories below then makes.
        path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                       : parent / "zarun-fuzz";
        std::filesystem::create_directories(path);
    }
    ~sScratch()
    {
        // The overload with an error code does not throw for a failed removal; an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};
}

const std::filesystem::path& ScratchFolder()
{
    static const sScratch scratch;
    return scratch.path;
}

std::filesystem::path WriteScratchFile(const std::string& relativePath, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = ScratchFolder() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the caller opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

void SilenceDialogs()
{
    Platform::SetMessageBoxHandler([](const Platform::sMessageBoxRequest& request) {
        return request.buttons == Platform::MessageBoxButtons::Ok ? Platform::MessageBoxAnswer::Ok
                                                                  : Platform::MessageBoxAnswer::Ignore;
    });
    ReopenLogForTest((ScratchFolder() / "LOG.TXT").c_str());
}

std::FILE* OpenMemory(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer; an empty file reads the same.
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

std::string AsText(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Without a zero byte find gives npos and the whole text is kept.
    return text.substr(0, text.find('\0'));
}

void Touch(const void* data, std::size_t size)
{
    // Volatile reads cannot be optimised away, even though the sum has no use.
    const auto* bytes = static_cast<const volatile std::uint8_t*>(data);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    static volatile std::uint8_t sink;
    sink = sum;
}
}
