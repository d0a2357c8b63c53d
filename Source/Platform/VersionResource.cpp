/*
 * Returns text from macros the build may define; a key whose macro is absent yields nothing, like
 * an unknown key.
 */
#include "Platform/VersionResource.h"

namespace Platform
{
std::optional<std::string> GetVersionResourceString(const std::string& key)
{
#ifdef ZARUN_PRODUCT_NAME
    if (key == "ProductName")
        return std::string(ZARUN_PRODUCT_NAME);
#endif
#ifdef ZARUN_PRODUCT_VERSION
    if (key == "ProductVersion")
        return std::string(ZARUN_PRODUCT_VERSION);
#endif
    (void)key;
    return std::nullopt;
}
}
