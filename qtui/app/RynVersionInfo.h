// The version information the About dialog shows.
#pragma once

#include <cstdint>

class RynVersionInfo {
public:
    RynVersionInfo() = default;
    virtual ~RynVersionInfo() = default;

    const char16_t* m_version = u"1.3.4.1";
    // The build identifier: the source revision the build was made from.
    const char16_t* m_buildHash = RynBuildIdentifier();
    // Seconds since 1970-01-01 UTC: 2022-01-25 11:12:35 and 11:16:25. The
    // About dialog shows the second as the build day.
    std::uint32_t m_startTime = 1643109155u;
    std::uint32_t m_buildTime = 1643109385u;

    // The identifier of this build (fixed when the build was configured).
    static const char16_t* RynBuildIdentifier();
};
