// Version pair that decides which generation of an algorithm a feature is
// built with, and the process-wide current configuration installed while a
// feature builds.
#pragma once

#include <cstdint>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrConfig, HevKrBaseUnknown)

    // The pair of a newly created feature: (1, 1), packed 65537.
    HevKrConfig();
    // A second of 0 means "equal to the first".
    HevKrConfig(int first, int second);
    // First from the low 16 bits, second from the high 16 bits; high bits of
    // 0 stand for a second equal to the first.
    explicit HevKrConfig(std::uint32_t packed);

    int GetFirst() const { return m_first; }
    int GetSecond() const { return m_second; }
    std::uint32_t GetPacked() const { return m_packed; }
    void SetFirst(int first) { m_first = first; }
    void SetSecond(int second) { m_second = second; }
    void SetPacked(std::uint32_t packed) { m_packed = packed; }

    // Recomputes first and second from the packed value (rule of the packed
    // constructor).
    void Unpack();
    // Recomputes the packed value from first and second (a second of 0
    // becomes the first) and returns it.
    std::uint32_t Pack();

private:
    int m_first;
    int m_second;
    std::uint32_t m_packed;
};

// The configuration installed by the running feature build; empty when none.
HevKrRefPtr<HevKrConfig> GetCurrentConfig();
// Installs the configuration (may be empty); the previous one loses the
// process-wide reference.
void SetCurrentConfig(HevKrRefPtr<HevKrConfig> config);
