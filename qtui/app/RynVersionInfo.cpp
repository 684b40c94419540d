/*
 * Serves the build stamp's identifier and time; two macro steps let the identifier expand before u
 * is pasted on.
 */
#include "qtui/app/RynVersionInfo.h"

#include "OrvaneBuildStamp.h"

#define ORVANE_WIDEN2(x) u##x
#define ORVANE_WIDEN(x) ORVANE_WIDEN2(x)

const char16_t* RynVersionInfo::RynBuildIdentifier()
{
    return ORVANE_WIDEN(ORVANE_BUILD_IDENTIFIER);
}

std::uint32_t RynVersionInfo::RynBuildTime()
{
    return ORVANE_BUILD_TIME;
}
