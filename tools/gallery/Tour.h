#pragma once
// The way through every screen of the program: each stop names the screen it shows.

#include "Frame.h"
#include "ScreenDriver.h"

#include <functional>
#include <string>

namespace Gallery
{
// Calls `shoot` with each screen's name and frame, in a fixed order that both display paths share.
void TakeTour(cScreenDriver& driver, const std::function<void(const std::string&, const sFrame&)>& shoot);
}
