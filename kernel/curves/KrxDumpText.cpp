// Line input and number lines shared by the kernel's text dump blocks.
#include "kernel/curves/KrxDumpText.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"

#include <cmath>
#include <cstring>

namespace {

const char kSeparator[] = ", ";

// Longest line put together from chunks: far above any line the kernel
// writes, so that a damaged file cannot make one line take all memory.
constexpr std::size_t kMaxJoinedLine = std::size_t{1} << 24;

}  // namespace

KrxDumpLineReader::KrxDumpLineReader(HevKrFile& file)
    : m_file(file), m_chunked(dynamic_cast<HevKrFileReadBuffer*>(&file) == nullptr) {}

int KrxDumpLineReader::Next(std::string& line) {
    line.clear();
    if (m_ended) {
        return 0;
    }
    HevKrString chunk;
    int length = m_file.ReadLine(chunk);
    if (length < 0) {
        m_ended = true;
    }
    if (chunk.GetData() != nullptr && chunk.GetLength() > 0) {
        line.assign(chunk.GetData(), static_cast<std::size_t>(chunk.GetLength()));
    }
    // A file's chunk of full length may continue on the next call; the
    // line ends with the first shorter chunk (an empty one when the line
    // had exactly a chunk's length).
    while (m_chunked && length == kKrxDumpLinePiece && line.size() < kMaxJoinedLine) {
        length = m_file.ReadLine(chunk);
        if (length < 0) {
            m_ended = true;
        }
        if (chunk.GetData() != nullptr && chunk.GetLength() > 0) {
            line.append(chunk.GetData(), static_cast<std::size_t>(chunk.GetLength()));
        }
    }
    return line.size() > static_cast<std::size_t>(kKrxDumpLinePiece) ? static_cast<int>(line.size()) : length;
}

void KrxDumpLineReader::Next(HevKrString& line) {
    std::string text;
    Next(text);
    line.Reset(0);
    line.Assign(text.data(), static_cast<int>(text.size()));
}

bool KrxReadDumpValueLine(KrxDumpLineReader& reader, int count, std::vector<double>& out) {
    std::string line;
    reader.Next(line);
    return KrxParseDumpValues(line.c_str(), count, out);
}

bool KrxParseDumpValues(const char* text, int count, std::vector<double>& out) {
    const char* p = text;
    for (int c = 0; c < count; ++c) {
        double value = 0.0;
        if (HevKrScanC(p, "%lg", &value) != 1 || !std::isfinite(value)) {
            return false;
        }
        out.push_back(value);
        const char* separator = std::strstr(p, kSeparator);
        if (separator == nullptr) {
            return false;
        }
        p = separator + 2;
    }
    return true;
}

std::string KrxFormatDumpNumber(double value, int width) {
    const std::string shorter = HevKrFormatC("%*.16lg", width, value);
    double back = 0.0;
    if (!std::isfinite(value) || (HevKrScanC(shorter.c_str(), "%lg", &back) == 1 && back == value)) {
        return shorter;
    }
    return HevKrFormatC("%*.17lg", width, value);
}

std::string KrxFormatDumpValueLine(const std::vector<double>& values, int count, const char* format) {
    std::string line;
    for (int c = 0; c < count && c < static_cast<int>(values.size()); ++c) {
        line += HevKrFormatC(format, values[static_cast<std::size_t>(c)]);
    }
    return line;
}

std::string KrxFormatDumpValueLineExact(const std::vector<double>& values, int count, int width) {
    std::string line;
    for (int c = 0; c < count && c < static_cast<int>(values.size()); ++c) {
        line += KrxFormatDumpNumber(values[static_cast<std::size_t>(c)], width);
        line += kSeparator;
    }
    return line;
}
