// Line input and number lines shared by the kernel's text dump blocks.
//
// Numbers go through the framework's "C"-locale formatting and parsing, so a
// dump reads back whatever locale the process runs under.
#pragma once

#include "framework/HevKrString.h"

#include <string>
#include <vector>

class HevKrFile;

// Line input of one block: each call gives the next line, empty when
// nothing could be read. A reader that reports a negative length has handed
// out its unterminated rest (and would hand it out again): nothing follows.
class KrxDumpLineReader {
public:
    explicit KrxDumpLineReader(HevKrFile& file) : m_file(file) {}
    // The next line; its length as the file reported it (0 once the input
    // has ended).
    int Next(std::string& line);
    void Next(HevKrString& line);

private:
    HevKrFile& m_file;
    bool m_ended = false;
};

// Longest chunk one ReadLine call of a file hands out; a longer line comes
// in several chunks.
constexpr int kKrxDumpLinePiece = 119;

// Reads one line of `count` numbers, each followed by ", ", and appends
// them to `out`. A line longer than a read chunk is put together from its
// chunks. False when the numbers are not all there.
bool KrxReadDumpValueLine(KrxDumpLineReader& reader, int count, std::vector<double>& out);

// The first `count` values (at most all of them), each printed with
// `format`, which ends in the separator ", ".
std::string KrxFormatDumpValueLine(const std::vector<double>& values, int count, const char* format);
