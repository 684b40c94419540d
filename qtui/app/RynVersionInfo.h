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
    // Seconds since 1970-01-01 UTC. The start: 2022-01-25 11:12:35. The
    // build time is the commit time of the revision the build identifier
    // names, so a build of one revision always shows one build day; the
    // About dialog shows it.
    std::uint32_t m_startTime = 1643109155u;
    std::uint32_t m_buildTime = RynBuildTime();

    // The identifier of this build: the source revision it was made from.
    static const char16_t* RynBuildIdentifier();
    // That revision's commit time (0 when the build had no revision).
    static std::uint32_t RynBuildTime();
};
