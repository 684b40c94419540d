// Line input and number lines shared by the kernel's text dump blocks.
//
// Numbers go through the framework's "C"-locale formatting and parsing, so a
// dump reads back whatever locale the process runs under.
#pragma once

#include "framework/HevKrString.h"

#include <string>
#include <vector>

class HevKrFile;

// Longest chunk one ReadLine call of a file hands out; a longer line comes
// in several chunks. The in-memory file hands out whole lines.
constexpr int kKrxDumpLinePiece = 119;

// Line input of one block: each call gives the next whole line, empty when
// nothing could be read. The chunks of a file's long line are put together
// here, so that a line of exactly one chunk's length (whose line end comes
// back as an empty chunk of its own) reads as one line, not as two. A
// reader that reports a negative length has handed out its unterminated
// rest (and would hand it out again): nothing follows.
class KrxDumpLineReader {
public:
    explicit KrxDumpLineReader(HevKrFile& file);
    // The next line; its length as the file reported it for the last chunk
    // (0 once the input has ended), the length of the whole line when it
    // came in several chunks.
    int Next(std::string& line);
    void Next(HevKrString& line);

private:
    HevKrFile& m_file;
    bool m_chunked = true;
    bool m_ended = false;
};

// Reads one line of `count` numbers, each followed by ", ", and appends
// them to `out`. False when the numbers are not all there or one of them is
// not finite (nothing built from such a value could be used).
bool KrxReadDumpValueLine(KrxDumpLineReader& reader, int count, std::vector<double>& out);
// The same for the numbers at the start of `text`.
bool KrxParseDumpValues(const char* text, int count, std::vector<double>& out);

// printf conversion (without the '%') of `value` with `width` as the field
// width and the fewest significant digits, 16 or 17, that read back as the
// same double: "%20.16lg" where 16 digits suffice, "%20.17lg" otherwise.
// Lines written so read back exactly, and rewriting them gives the same text.
std::string KrxFormatDumpNumber(double value, int width);

// The first `count` values (at most all of them), each printed with
// `format`, which ends in the separator ", ".
std::string KrxFormatDumpValueLine(const std::vector<double>& values, int count, const char* format);
// The same with each value printed by KrxFormatDumpNumber(value, width) and
// followed by ", ".
std::string KrxFormatDumpValueLineExact(const std::vector<double>& values, int count, int width);
