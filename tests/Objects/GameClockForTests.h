#pragma once
// The game clock that the game shell supplies to the engine; the engine's tests set it by hand.

#include <cstdint>

void SetGameTimeMsForTests(std::uint32_t ms);
