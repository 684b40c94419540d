#include "framework/HevKrFile.h"

#include <cstring>
#include <utility>

namespace {

const char* OpenMode(bool forReading, bool binary, bool modeFlag) {
    if (forReading) {
        return binary ? "rb" : "r";
    }
    if (binary) {
        return modeFlag ? "wb" : "ab";
    }
    return modeFlag ? "a" : "w";
}

// Length of the text up to its first zero, within the view.
std::size_t TextLength(std::string_view text) {
    if (text.data() == nullptr) {
        return 0;
    }
    const void* zero = std::memchr(text.data(), 0, text.size());
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()) : text.size();
}

// Longest piece ReadLine returns at once: the line reader's 120-byte buffer
// less its terminator.
constexpr int kLinePiece = 119;

}  // namespace

HevKrFile::HevKrFile() : m_path(""), m_stream(nullptr), m_forReading(false) {}

HevKrFile::HevKrFile(const HevKrString& path, bool forReading, bool binary, bool modeFlag)
    : m_path(path), m_forReading(forReading) {
    if (path.GetData() != nullptr) {
        m_stream = std::fopen(path.GetData(), OpenMode(forReading, binary, modeFlag));
    }
}

HevKrFile::HevKrFile(const char* path, bool forReading, bool binary, bool modeFlag)
    : HevKrFile(HevKrString(path), forReading, binary, modeFlag) {}

HevKrFile::~HevKrFile() { Close(); }

bool HevKrFile::Close() {
    if (m_stream == nullptr) {
        return !m_writeError;
    }
    // fclose writes out what is buffered; its failure is a lost write.
    const bool streamFine = std::ferror(m_stream) == 0;
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (m_forReading) {
        return closed;
    }
    if (!streamFine || !closed) {
        m_writeError = true;
    }
    return !m_writeError;
}

void HevKrFile::Reopen() {
    if (m_stream == nullptr && m_path.GetData() != nullptr && m_path.GetLength() > 0) {
        m_stream = std::fopen(m_path.GetData(), m_forReading ? "rb" : "w");
        m_writeError = false;
    }
}

bool HevKrFile::CheckWrite(bool written) {
    if (!written || std::ferror(m_stream) != 0) {
        m_writeError = true;
    }
    return !m_writeError;
}

bool HevKrFile::IsAtEnd() const {
    if (m_stream == nullptr) {
        return true;
    }
    if (!m_forReading) {
        return std::feof(m_stream) != 0;
    }
    const int c = std::getc(m_stream);
    if (c == EOF) {
        return true;
    }
    std::ungetc(c, m_stream);
    return false;
}

bool HevKrFile::Flush() {
    if (m_stream == nullptr) {
        return !m_writeError;
    }
    if (m_forReading) {
        return true;
    }
    return CheckWrite(std::fflush(m_stream) == 0);
}

bool HevKrFile::Write(const HevKrString& text) {
    if (m_stream == nullptr || m_forReading) {
        return false;
    }
    if (text.GetData() == nullptr) {
        return !m_writeError;
    }
    return CheckWrite(std::fputs(text.GetData(), m_stream) >= 0);
}

bool HevKrFile::WriteLine(std::string_view text) {
    if (m_stream == nullptr || m_forReading) {
        return false;
    }
    const std::size_t n = TextLength(text);
    if (n > 0 && std::fwrite(text.data(), 1, n, m_stream) != n) {
        return CheckWrite(false);
    }
    return CheckWrite(std::fputc('\n', m_stream) != EOF);
}

// Reads up to the next line feed, at most 119 characters at once. A carriage
// return directly before a line feed is folded into it before counting, so a
// CR LF file gives the same lines and pieces as an LF one.
int HevKrFile::ReadLine(HevKrString& line) {
    if (m_stream == nullptr || !m_forReading) {
        line.Reset(0);
        return 0;
    }
    char buffer[kLinePiece + 1];
    int n = 0;
    while (n < kLinePiece) {
        int c = std::getc(m_stream);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            const int next = std::getc(m_stream);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, m_stream);
            }
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    if (n > 0 && buffer[n - 1] == '\n') {
        --n;
    }
    line.Assign(buffer, n);
    return n;
}

bool HevKrFile::ReadBytes(unsigned char* bytes, int count) {
    if (m_stream == nullptr || !m_forReading) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int c = std::getc(m_stream);
        if (c == EOF) {
            return false;
        }
        bytes[i] = static_cast<unsigned char>(c);
    }
    return true;
}

int HevKrFile::ReadByte(std::uint8_t& value) {
    unsigned char b[1];
    if (!ReadBytes(b, 1)) {
        return 0;
    }
    value = b[0];
    return 1;
}

int HevKrFile::ReadUInt16(int& value) {
    unsigned char b[2];
    if (!ReadBytes(b, 2)) {
        return 0;
    }
    value = static_cast<int>(b[0] | (static_cast<unsigned>(b[1]) << 8));
    return 1;
}

int HevKrFile::ReadInt32(int& value) {
    unsigned char b[4];
    if (!ReadBytes(b, 4)) {
        return 0;
    }
    const std::uint32_t bits = b[0] | (static_cast<std::uint32_t>(b[1]) << 8) |
                               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    std::int32_t v;
    std::memcpy(&v, &bits, sizeof v);
    value = v;
    return 1;
}

int HevKrFile::ReadFloat(float& value) {
    unsigned char b[4];
    if (!ReadBytes(b, 4)) {
        return 0;
    }
    const std::uint32_t bits = b[0] | (static_cast<std::uint32_t>(b[1]) << 8) |
                               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    static_assert(sizeof(float) == sizeof(std::uint32_t), "32-bit float expected");
    std::memcpy(&value, &bits, sizeof value);
    return 1;
}

// ---------------------------------------------------------------------------
// HevKrFileReadBuffer

HevKrFileReadBuffer::HevKrFileReadBuffer(const char* data, std::uint64_t size)
    : m_data(data), m_size(data != nullptr ? size : 0) {}

HevKrFileReadBuffer::HevKrFileReadBuffer(std::string content) : m_content(std::move(content)) { UseContent(); }

void HevKrFileReadBuffer::UseContent() {
    m_data = m_content.data();
    m_size = m_content.size();
}

bool HevKrFileReadBuffer::Write(const HevKrString& text) {
    if (text.GetData() != nullptr) {
        m_content.append(text.GetData(), static_cast<std::size_t>(text.GetLength()));
    }
    UseContent();
    return true;
}

bool HevKrFileReadBuffer::WriteLine(std::string_view text) {
    m_content.push_back('\n');
    m_content.append(text.data() != nullptr ? text.data() : "", TextLength(text));
    UseContent();
    return true;
}

// A read position past the end (possible once a write has replaced a longer
// text being read) reads as the end: an empty rest and -1.
int HevKrFileReadBuffer::ReadLine(HevKrString& line) {
    if (m_data == nullptr || m_position >= m_size) {
        line.Reset(0);
        return -1;
    }
    const char* start = m_data + m_position;
    const std::uint64_t rest = m_size - m_position;
    const void* feed = std::memchr(start, '\n', static_cast<std::size_t>(rest));
    if (feed == nullptr) {
        line.Assign(start, static_cast<int>(rest));
        return -1;
    }
    const std::uint64_t k = static_cast<std::uint64_t>(static_cast<const char*>(feed) - start);
    m_position += k + 1;
    std::uint64_t length = k;
    // A CR LF line end reads as LF, as in files.
    if (length > 0 && start[length - 1] == '\r') {
        --length;
    }
    line.Assign(start, static_cast<int>(length));
    return static_cast<int>(length);
}

// ---------------------------------------------------------------------------
// List texts

namespace {

template <class T>
HevKrString ListText(const std::vector<T>& values, const HevKrString& separator) {
    if (values.empty()) {
        return HevKrString("-");
    }
    HevKrString text("");
    for (const T& value : values) {
        text.Append(HevKrString(static_cast<double>(value)));
        text.Append(separator);
    }
    return text;
}

}  // namespace

HevKrString ListToString(const std::vector<std::int8_t>& values) { return ListText(values, HevKrString(" ")); }
HevKrString ListToString(const std::vector<std::int8_t>& values, const HevKrString& separator) {
    return ListText(values, separator);
}
HevKrString ListToString(const std::vector<int>& values) { return ListText(values, HevKrString(" ")); }
HevKrString ListToString(const std::vector<int>& values, const HevKrString& separator) {
    return ListText(values, separator);
}
HevKrString ListToString(const std::vector<float>& values) { return ListText(values, HevKrString(" ")); }
HevKrString ListToString(const std::vector<float>& values, const HevKrString& separator) {
    return ListText(values, separator);
}
HevKrString ListToString(const std::vector<double>& values) { return ListText(values, HevKrString(" ")); }
HevKrString ListToString(const std::vector<double>& values, const HevKrString& separator) {
    return ListText(values, separator);
}
