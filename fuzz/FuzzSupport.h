#pragma once
// What the harnesses share: a scratch folder of the process's own for inputs that are read from files,
// message boxes answered at once, and reads that touch every byte of a result so the sanitizers see it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Fuzz
{
// Created on first use and removed when the process ends.
const std::filesystem::path& ScratchFolder();
// Writes the bytes to the path below the scratch folder (folders made as needed); returns the full path.
std::filesystem::path WriteScratchFile(const std::string& relativePath, const std::uint8_t* data, std::size_t size);
// Boxes get their default answer (OK, Ignore for asserts) and the log goes into the scratch folder.
void SilenceDialogs();
// A read-only stream over the bytes, which must outlive it.
std::FILE* OpenMemory(const std::uint8_t* data, std::size_t size);
// The input as text up to its first zero byte.
std::string AsText(const std::uint8_t* data, std::size_t size);

// Reads every byte, so that a result pointing outside its memory is caught where it is made.
void Touch(const void* data, std::size_t size);
}
