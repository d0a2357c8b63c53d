#pragma once
// The program's version resource, fixed at compile time: product name and product version.

#include <optional>
#include <string>

namespace Platform
{
// "ProductName" or "ProductVersion"; nothing for other keys or when the build set none.
std::optional<std::string> GetVersionResourceString(const std::string& key);
}
