#include "qtui/app/RynVersionInfo.h"

#ifndef ORVANE_BUILD_IDENTIFIER
#define ORVANE_BUILD_IDENTIFIER "unknown"
#endif

#define ORVANE_WIDEN2(x) u##x
#define ORVANE_WIDEN(x) ORVANE_WIDEN2(x)

const char16_t* RynVersionInfo::RynBuildIdentifier()
{
    return ORVANE_WIDEN(ORVANE_BUILD_IDENTIFIER);
}
