/*
 * Holds a block of 8-bit samples with its layout and turns it into a 24-bit bitmap file. The
 * layout members are set first, then MakeData sizes and zeroes the buffer from them, for the
 * sizing constructor and Allocate alike. WriteBmp checks layout and buffer, builds the whole file
 * as a string in memory and hands it to WriteFileReplacing, the one function here that touches the
 * disk. Failed checks and file errors come back as false.
 */
#include "framework/HevKrDspTexture.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

int NextTextureId() {
    static int counter = 0;
    return counter++;
}

// Bytes of data for a layout; 0 for a layout without data.
std::size_t DataSize(int width, int height, int dimension, int bytesPerSample) {
    // Negative values would turn into huge sizes in the casts to size_t below, so they count as no
    // data.
    if (width < 0 || height < 0 || bytesPerSample < 0) {
        return 0;
    }
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerSample);
    if (dimension == 2) {
        return row * static_cast<std::size_t>(height);
    }
    if (dimension == 1) {
        return row;
    }
    return 0;
}

// Low byte first, as bitmap headers need, whatever the byte order of the machine: 54 is written as
// 36 00 in hexadecimal.
void PutUInt16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void PutUInt32(std::string& out, std::uint32_t value) {
    PutUInt16(out, value & 0xFFFFu);
    PutUInt16(out, value >> 16);
}

// Writes the bytes to a fresh file beside the target and renames it over the
// target, so that a failed write never leaves a truncated or partial bitmap.
bool WriteFileReplacing(const std::filesystem::path& target, const std::string& bytes) {
    // Process id and serial together keep names apart between processes and between threads. A
    // name left over from an earlier run is met with EEXIST and the next serial is tried, up to 16
    // times.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder = target.parent_path();
    std::filesystem::path temporary;
    std::FILE* stream = nullptr;
    for (int attempt = 0; attempt < 16 && stream == nullptr; ++attempt) {
        std::string name = target.filename().string();
        name += ".tmp";
        name += std::to_string(static_cast<long>(::getpid()));
        name += "_";
        name += std::to_string(serial.fetch_add(1));
        temporary = folder / name;
        // "x": never reuse or follow an existing file.
        stream = std::fopen(temporary.c_str(), "wbx");
        // Only a name clash is worth another attempt; a missing folder or denied access would fail
        // the same way again.
        if (stream == nullptr && errno != EEXIST) {
            return false;
        }
    }
    if (stream == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // The call stands left of && so that it runs even after a failed write; fclose in particular
    // must run to release the stream.
    ok = (std::fflush(stream) == 0) && ok;
    ok = (std::ferror(stream) == 0) && ok;
    ok = (std::fclose(stream) == 0) && ok;
    std::error_code error;
    if (ok) {
        // The temporary file lies in the target's own folder, so the rename does not have to cross
        // file systems.
        std::filesystem::rename(temporary, target, error);
        ok = !error;
    }
    if (!ok) {
        std::filesystem::remove(temporary, error);
    }
    return ok;
}

}  // namespace

HevKrDspTexture::HevKrDspTexture()
    : m_changed(true),
      m_sharesData(false),
      m_width(0),
      m_height(0),
      m_bytesPerSample(3),
      m_dimension(1),
      m_valid(true),
      m_dataSize(0),
      m_id(NextTextureId()) {}

HevKrDspTexture::HevKrDspTexture(int width, int height, int dimension, int bytesPerSample)
    : m_changed(true),
      m_sharesData(false),
      m_width(width),
      m_height(height),
      m_bytesPerSample(bytesPerSample),
      m_dimension(dimension),
      m_valid(true),
      m_dataSize(0),
      m_id(NextTextureId()) {
    MakeData();
}

HevKrDspTexture::HevKrDspTexture(const HevKrDspTexture& other)
    : HevKrBaseUnknown(other),
      m_changed(true),
      m_sharesData(other.m_sharesData),
      m_width(other.m_width),
      m_height(other.m_height),
      m_bytesPerSample(other.m_bytesPerSample),
      m_dimension(other.m_dimension),
      m_valid(other.m_valid),
      m_dataSize(0),
      m_id(NextTextureId()) {
    // When the source shares its data, the copy takes over the flag but no samples: its data stays
    // null and its size 0.
    if (!other.m_sharesData && other.m_data) {
        m_dataSize = other.m_dataSize;
        m_data.reset(new std::uint8_t[m_dataSize]);
        std::memcpy(m_data.get(), other.m_data.get(), m_dataSize);
    }
}

HevKrDspTexture::~HevKrDspTexture() {
    m_data.reset();
    m_id = -1;
}

void HevKrDspTexture::MakeData() {
    m_data.reset();
    m_dataSize = 0;
    if (m_dimension != 1 && m_dimension != 2) {
        return;
    }
    m_dataSize = DataSize(m_width, m_height, m_dimension, m_bytesPerSample);
    // The trailing parentheses zero the samples. A width of 0 gives a non-null buffer of length 0,
    // so a non-null pointer does not prove that there are samples.
    m_data.reset(new std::uint8_t[m_dataSize]());
}

void HevKrDspTexture::Allocate(int width, int height, int dimension, int bytesPerSample) {
    m_width = width;
    m_height = height;
    m_dimension = dimension;
    m_bytesPerSample = bytesPerSample;
    m_changed = true;
    // MakeData reads the layout members, so they must be assigned before this call.
    MakeData();
    m_sharesData = false;
}

void HevKrDspTexture::SetValid(bool valid) {
    if (valid != m_valid) {
        m_changed = true;
    }
    m_valid = valid;
}

bool HevKrDspTexture::WriteBmp(const HevKrWString& path) const {
    // Everything is checked before the file system is touched.
    const int rows = m_dimension == 2 ? m_height : 1;
    if (!m_valid || (m_bytesPerSample * 8 != 24 && m_bytesPerSample * 8 != 32) || m_width <= 0 ||
        rows <= 0) {
        return false;
    }
    const std::size_t need = static_cast<std::size_t>(m_width) * m_bytesPerSample * rows;
    // The layout alone does not prove that samples exist: a copy of a texture that shares its data
    // has a layout and no buffer.
    if (!m_data || m_dataSize < need) {
        return false;
    }
    // Rounds a row up to a multiple of 4: width 5 gives 15 bytes, (15 + 3) / 4 * 4 = 16. Two such
    // rows make a file of 54 + 32 = 86 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(m_width) * 3 + 3) / 4 * 4;
    const std::uint64_t fileSize = 54 + stride * static_cast<std::uint64_t>(rows);
    if (fileSize > 0xFFFFFFFFu) {
        return false;  // beyond what the bitmap header can describe
    }

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(fileSize));
    bytes += "BM";
    PutUInt32(bytes, static_cast<std::uint32_t>(fileSize));
    PutUInt16(bytes, 0);
    PutUInt16(bytes, 0);
    PutUInt32(bytes, 54);

    PutUInt32(bytes, 40);
    PutUInt32(bytes, static_cast<std::uint32_t>(m_width));
    // A positive height tells readers that rows run from bottom to top, which is why the first row
    // of samples ends up lowest.
    PutUInt32(bytes, static_cast<std::uint32_t>(rows));
    PutUInt16(bytes, 1);
    PutUInt16(bytes, 24);
    for (int field = 0; field < 6; ++field) {
        PutUInt32(bytes, 0);  // compression, image size, resolutions, colours
    }

    const std::size_t padding = static_cast<std::size_t>(stride) - static_cast<std::size_t>(m_width) * 3;
    const std::uint8_t* sample = m_data.get();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < m_width; ++column) {
            // Bitmaps store blue, green, red, the reverse of the sample order. With 4 bytes per
            // sample the step below passes over the fourth.
            bytes.push_back(static_cast<char>(sample[2]));
            bytes.push_back(static_cast<char>(sample[1]));
            bytes.push_back(static_cast<char>(sample[0]));
            sample += m_bytesPerSample;
        }
        bytes.append(padding, '\0');
    }

    if (path.GetData() == nullptr || path.GetLength() == 0) {
        return false;
    }
    return WriteFileReplacing(std::filesystem::path(ToUtf8StdString(path)), bytes);
}
