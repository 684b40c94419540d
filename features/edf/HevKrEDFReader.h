// The EDF reader: text into the entities of a HevKrEDFContent.
//
// The reader is tolerant: text that no rule recognises is skipped one
// character at a time, so reading never fails on content. A record starts at
// its keyword ("ENT CP", "ENT CA", "ENT CQ", "ENT SC", matched exactly) and
// ends at the next "ENT" or the end of the text; inside it the lists "NS=",
// "NX=", "NI=", "NV=" and "NR=" (not "NI=" in a point record) are read as a
// count and exactly that many numbers (a count of zero or less gives an
// empty list); a list that cannot be read whole is skipped. Integers are
// signed 32-bit ("+"/"-" and digits; out of range is no number); reals follow
// the usual real syntax with "nan", "inf" and "infinity" in any letter case.
// White space is space, tab, LF, VT, FF and CR only; a UTF-8 byte-order mark
// and other bytes are skipped like any unknown text.
//
// The parse is linear in the length of the text: every position is tried
// once by each rule, and a list's values are scanned once. Files are read up
// to kEdfMaxFileBytes, and at most kEdfMaxRecords records are taken from
// one text; above either the whole input is refused with a message, so a
// hostile file can neither exhaust memory nor be half imported.
#pragma once

#include "features/edf/HevKrEDFEntity.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Largest file the reader takes (64 MiB).
constexpr std::uint64_t kEdfMaxFileBytes = 64ull * 1024 * 1024;
// Most records taken from one text.
constexpr std::uint64_t kEdfMaxRecords = 1000000;

// Result of reading a whole file or text.
enum class HevKrEDFReadCode {
    Ok = 0,
    Missing,       // no such file
    NotAFile,      // a folder or another non-regular file
    Unreadable,    // cannot be opened or read
    TooLarge,      // above kEdfMaxFileBytes
    TooManyRecords, // above kEdfMaxRecords
    Cancelled       // the progress callback answered cancel
};

struct HevKrEDFReadStatus {
    HevKrEDFReadCode code = HevKrEDFReadCode::Ok;
    // English text of a failure's reason, without the file's name, which
    // the caller's message gives (empty when Ok), e.g. "larger than 64 MiB".
    std::string message;
};

// The reader's entry points of the grammar's own contract: they append to
// the content and return true for every text (the record limit aside, where
// they return false and append nothing).
bool ParseEdfText(const char* first, const char* last, HevKrEDFContent& content);
bool ParseEdfText(std::string_view text, HevKrEDFContent& content);
// Reads the stream to its end (at most kEdfMaxFileBytes; false above, or on
// the record limit, appending nothing) and parses it.
bool ParseEdfStream(std::istream& in, HevKrEDFContent& content);
// One list each, from the start of the range; false when it does not match.
bool ParseEdfNcList(const char* first, const char* last, std::string& out);
bool ParseEdfNiList(const char* first, const char* last, std::vector<int>& out);
bool ParseEdfNrList(const char* first, const char* last, std::vector<double>& out);

// The same with a status: the reason why nothing was read. With a progress
// callback the parse reports the part of the text read (every 64 KiB or
// so); when the callback answers cancel, nothing is appended and the status
// is Cancelled.
bool ParseEdfText(std::string_view text, HevKrEDFContent& content, HevKrEDFReadStatus& status,
                  HevKrCallback* progress = nullptr);
// Reads a file: checked to exist, to be a regular file of at most
// kEdfMaxFileBytes and to be readable, then read whole and parsed (the
// reading the first tenth of the progress, the parse the rest). On any
// failure the content is left unchanged.
bool ReadEdfFile(const std::filesystem::path& path, HevKrEDFContent& content, HevKrEDFReadStatus& status,
                 HevKrCallback* progress = nullptr);

// One real of the reader's syntax filling the whole range; false otherwise.
bool HevKrEDFParseReal(const char* first, const char* last, double& value);
