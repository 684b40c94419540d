// A 64-bit hash of words and bytes for the display's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/host/base/opennurbs_color.h"

class CDisplayAttributeMaterial;

namespace zh {

// A 64-bit sum of words: the keys of the views' kept object blocks and the
// signatures of what an object's drawing depends on.
class KeyHash {
public:
    void Word(std::uint64_t w)
    {
        m_h ^= w;
        m_h *= 0x9E3779B97F4A7C15ull;
        m_h ^= m_h >> 31;
    }
    void Double(double d)
    {
        std::uint64_t w = 0;
        std::memcpy(&w, &d, sizeof w);
        Word(w);
    }
    void Bytes(const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        Word(bytes);
        size_t i = 0;
        // Four lanes side by side: the points of a large frame go through
        // here every frame, and one chain of multiplies would wait on itself.
        std::uint64_t lane[4] = {m_h, m_h ^ 0x452821E638D01377ull, m_h ^ 0xBE5466CF34E90C6Cull, m_h ^ 0xC0AC29B7C97C50DDull};
        for (; i + 32 <= bytes; i += 32) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t w = 0;
                std::memcpy(&w, p + i + 8 * k, 8);
                lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
                lane[k] ^= lane[k] >> 31;
            }
        }
        for (std::uint64_t l : lane) Word(l);
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p + i, 8);
            Word(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, p + i, bytes - i);
        Word(tail);
    }
    void Color(const ON_Color& c)
    {
        Word(static_cast<std::uint64_t>(c.Red()) | static_cast<std::uint64_t>(c.Green()) << 8 |
             static_cast<std::uint64_t>(c.Blue()) << 16 | static_cast<std::uint64_t>(c.Alpha()) << 24);
    }
    std::uint64_t Value() const { return m_h; }

private:
    std::uint64_t m_h = 0x243F6A8885A308D3ull;
};

// Every field of a material that changes what it draws.
void HashMaterial(KeyHash& k, const CDisplayAttributeMaterial& m);

}  // namespace zh
