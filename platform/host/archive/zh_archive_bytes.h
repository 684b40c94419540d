// Stand-in only (namespace zh): the little-endian byte order every archive
// record is stored in, for 32- and 64-bit unsigned values.
#pragma once

#include <cstdint>

namespace zh {

inline void StoreU32(std::uint8_t* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t LoadU32(const std::uint8_t* b)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return v;
}

inline void StoreU64(std::uint8_t* b, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint64_t LoadU64(const std::uint8_t* b)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return v;
}

}  // namespace zh
