// Stands in for the host SDK: CRhinoDib, a device-independent bitmap, here
// read from Windows BMP files by our own reader and held as 32-bit pixels.
//
// Accepted: a "BM" file header, an info header of 40, 52, 56, 108 or 124
// bytes, one plane, 1, 4, 8, 24 or 32 bits per pixel, no compression, rows
// bottom-up (positive height) or top-down (negative height), palettes for 1,
// 4 and 8 bits. Refused (ReadFromFile false, the bitmap left empty): any
// other header, compression or depth, a width or height of 0, more than
// kMaxEdge pixels along an edge, pixel data or a palette running past the end
// of the file, a palette index beyond the palette. Nothing is allocated
// before the file's size shows it holds the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/base/opennurbs_color.h"

class CRhinoDib {
public:
    static constexpr int kMaxEdge = 1 << 15;

    CRhinoDib() = default;

    // The file at the path (UTF-16 or UTF-8). False, and the bitmap emptied,
    // on any failure.
    bool ReadFromFile(const char16_t* path);
    bool ReadFromFile(const std::string& utf8_path);
    // The same from the bytes of a file.
    bool ReadFromMemory(const std::uint8_t* bytes, std::size_t size);

    // A bitmap of the given size from pixels set one by one (as the host's
    // pixel processing does): rows from the top, 4 bytes each, red, green,
    // blue and alpha with 255 opaque. False (and emptied) for a size outside
    // 1 .. kMaxEdge or too few bytes.
    bool CreateFromPixels(int width, int height, const std::vector<std::uint8_t>& rgba);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 32 once read (0 when empty).
    int BitsPerPixel() const { return m_width > 0 ? 32 : 0; }
    bool IsEmpty() const { return m_width == 0; }

    // The pixel at column x, row y counted from the top; opaque black
    // outside the bitmap.
    ON_Color GetPixel(int x, int y) const;
    // Same; false outside.
    bool GetPixel(int x, int y, ON_Color& color) const;

private:
    void Clear();
    int m_width = 0;
    int m_height = 0;
    // Rows from the top, 4 bytes per pixel: red, green, blue, alpha (0
    // opaque, as ON_Color counts it).
    std::vector<std::uint8_t> m_pixels;
};
