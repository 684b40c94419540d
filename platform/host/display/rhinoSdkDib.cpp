// Stands in for the host SDK: CRhinoDib and its BMP reader.
#include "platform/host/display/rhinoSdkDib.h"

#include <fstream>
#include <filesystem>

#include "platform/host/base/opennurbs_string.h"

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

void CRhinoDib::Clear()
{
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

bool CRhinoDib::ReadFromFile(const char16_t* path)
{
    if (!path) {
        Clear();
        return false;
    }
    return ReadFromFile(ON_wString(path).ToUtf8());
}

bool CRhinoDib::ReadFromFile(const std::string& utf8_path)
{
    Clear();
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::u8path(utf8_path);
    const auto size = std::filesystem::file_size(p, ec);
    // A BMP's sizes are 32-bit: anything larger is not one.
    if (ec || size < 54 || size > 0xFFFFFFFFull) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) return false;
    return ReadFromMemory(bytes.data(), bytes.size());
}

bool CRhinoDib::ReadFromMemory(const std::uint8_t* b, std::size_t size)
{
    Clear();
    if (!b || size < 14 + 40) return false;
    if (b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t data_offset = U32(b + 10);
    const std::uint32_t info_size = U32(b + 14);
    if (info_size != 40 && info_size != 52 && info_size != 56 && info_size != 108 && info_size != 124) return false;
    if (14ull + info_size > size) return false;
    const std::int32_t width = static_cast<std::int32_t>(U32(b + 18));
    const std::int32_t raw_height = static_cast<std::int32_t>(U32(b + 22));
    const std::uint16_t planes = U16(b + 26);
    const std::uint16_t bits = U16(b + 28);
    const std::uint32_t compression = U32(b + 30);
    const std::uint32_t colors_used = U32(b + 46);
    if (planes != 1 || compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // The smallest int has no positive counterpart: refuse it before negating.
    if (width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return false;
    const bool top_down = raw_height < 0;
    const std::int64_t height = top_down ? -static_cast<std::int64_t>(raw_height) : raw_height;
    if (width > kMaxEdge || height > kMaxEdge) return false;

    // Palette.
    std::vector<ON_Color> palette;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        const std::uint32_t entries = colors_used == 0 ? full : colors_used;
        if (entries > full) return false;
        const std::uint64_t start = 14ull + info_size;
        if (start + 4ull * entries > size) return false;
        palette.reserve(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint8_t* q = b + start + 4ull * i;
            palette.emplace_back(q[2], q[1], q[0]);
        }
    }

    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    if (data_offset < 14ull + info_size) return false;
    if (data_offset > size || stride * static_cast<std::uint64_t>(height) > size - data_offset) return false;

    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (std::int64_t row = 0; row < height; ++row) {
        // File rows run bottom-up unless the height was negative.
        const std::int64_t top_row = top_down ? row : height - 1 - row;
        const std::uint8_t* src = b + data_offset + stride * static_cast<std::uint64_t>(row);
        std::uint8_t* dst = pixels.data() + static_cast<size_t>(top_row) * static_cast<size_t>(width) * 4;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t r = 0, g = 0, bl = 0;
            if (bits == 24 || bits == 32) {
                const std::uint8_t* p = src + static_cast<size_t>(x) * (bits / 8);
                bl = p[0];
                g = p[1];
                r = p[2];
            } else {
                const std::uint32_t bit = static_cast<std::uint32_t>(x) * bits;
                const std::uint8_t byte = src[bit / 8];
                const unsigned shift = 8 - bits - (bit % 8);
                const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
                if (index >= palette.size()) {
                    Clear();
                    return false;
                }
                r = static_cast<std::uint8_t>(palette[index].Red());
                g = static_cast<std::uint8_t>(palette[index].Green());
                bl = static_cast<std::uint8_t>(palette[index].Blue());
            }
            dst[4 * x + 0] = r;
            dst[4 * x + 1] = g;
            dst[4 * x + 2] = bl;
            dst[4 * x + 3] = 0;
        }
    }
    m_width = width;
    m_height = static_cast<int>(height);
    m_pixels = std::move(pixels);
    return true;
}

bool CRhinoDib::CreateFromPixels(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    Clear();
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(width) * height * 4));
    // Held with alpha 0 opaque.
    for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = static_cast<std::uint8_t>(255 - m_pixels[i]);
    return true;
}

bool CRhinoDib::GetPixel(int x, int y, ON_Color& color) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const std::uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + x) * 4;
    color = ON_Color(p[0], p[1], p[2], p[3]);
    return true;
}

ON_Color CRhinoDib::GetPixel(int x, int y) const
{
    ON_Color c(0, 0, 0);
    GetPixel(x, y, c);
    return c;
}
