// Line input and number lines shared by the kernel's text dump blocks.
#include "kernel/curves/KrxDumpText.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"

#include <cstring>

namespace {

const char kSeparator[] = ", ";

int CountSeparators(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find(kSeparator); at != std::string::npos; at = text.find(kSeparator, at + 2)) {
        ++count;
    }
    return count;
}

}  // namespace

int KrxDumpLineReader::Next(std::string& line) {
    line.clear();
    if (m_ended) {
        return 0;
    }
    HevKrString chunk;
    const int length = m_file.ReadLine(chunk);
    if (length < 0) {
        m_ended = true;
    }
    if (chunk.GetData() != nullptr && chunk.GetLength() > 0) {
        line.assign(chunk.GetData(), static_cast<std::size_t>(chunk.GetLength()));
    }
    return length;
}

void KrxDumpLineReader::Next(HevKrString& line) {
    line.Reset(0);
    if (m_ended) {
        return;
    }
    if (m_file.ReadLine(line) < 0) {
        m_ended = true;
    }
}

bool KrxReadDumpValueLine(KrxDumpLineReader& reader, int count, std::vector<double>& out) {
    std::string line;
    int length = reader.Next(line);
    while (length == kKrxDumpLinePiece && CountSeparators(line) < count) {
        std::string more;
        length = reader.Next(more);
        line += more;
    }
    const char* p = line.c_str();
    for (int c = 0; c < count; ++c) {
        double value = 0.0;
        if (HevKrScanC(p, "%lg", &value) != 1) {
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

std::string KrxFormatDumpValueLine(const std::vector<double>& values, int count, const char* format) {
    std::string line;
    for (int c = 0; c < count && c < static_cast<int>(values.size()); ++c) {
        line += HevKrFormatC(format, values[static_cast<std::size_t>(c)]);
    }
    return line;
}
