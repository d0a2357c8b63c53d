#pragma once
// The game clock in milliseconds, advanced by every game step. The game shell supplies it.

#include <cstdint>

std::uint32_t GetGameTimeMs();
