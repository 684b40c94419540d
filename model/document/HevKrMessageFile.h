// Message files: every text shown to the user as a message, caption or undo
// label is addressed by a key within a message group. A group's texts live in
// the plain-text file "<group>.ZorNls" in the message folder chosen at load.
// Files are read once, on the first lookup in their group, and kept for the
// life of the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/HevKrString.h"

class HevKrErrorMessage;

// A message file's texts by key (keys compare exactly, case-sensitive).
using HevKrNlsTable = std::unordered_map<std::string, HevKrWString>;

// Sets the process-wide message folder used by every later lookup.
void SetNlsFolder(const HevKrWString& folder);
void SetNlsFolder(const std::filesystem::path& folder);
std::filesystem::path GetNlsFolder();

// The largest message file read (the project's own are a few kilobytes).
constexpr std::uint64_t kMaxNlsFileBytes = 1024 * 1024;

// Reads one message file. A file that is missing, cannot be opened, is no
// regular file or is larger than kMaxNlsFileBytes gives an empty table.
HevKrNlsTable LoadNlsFile(const std::filesystem::path& path);
// Parses the bytes of a message file (LF or CRLF line ends).
HevKrNlsTable ParseNlsText(const std::string& bytes);

// The lines of a key-value text that define nothing (not empty, without
// "="): how many, and the first of their line numbers (from 1).
struct HevKrNlsSkippedLines {
    std::size_t count = 0;
    std::vector<std::size_t> first;
    static constexpr std::size_t kListed = 5;
    // "2, 5, 9" or "2, 5, 9, 11, 12, ..."
    std::string Where() const;
};
HevKrNlsTable ParseNlsText(const std::string& bytes, HevKrNlsSkippedLines* skipped);
// Reads a key-value file of at most `largest` bytes under the checks of every
// user file (HevKrReadUserFile): false with the refusal naming the path in
// `why` and an empty table; otherwise the table and the lines that defined
// nothing.
bool ReadNlsFile(const std::filesystem::path& path, std::uint64_t largest, const char* what, HevKrNlsTable& table,
                 std::string& why, HevKrNlsSkippedLines* skipped = nullptr);

// The cached table of a file, read on the first request (an empty table when
// the file cannot be read); never read again.
HevKrNlsTable& FindNlsFile(const std::filesystem::path& path);
// The cached table of a file when it was read or stored before, else null
// (nothing is read).
HevKrNlsTable* FindCachedNlsFile(const std::filesystem::path& path);
// Caches a table read elsewhere as the file's table (replacing any) and
// answers it.
HevKrNlsTable& StoreNlsFile(const std::filesystem::path& path, HevKrNlsTable table);
// Enters a text under a key in a cached file's table.
void StoreNlsFallback(const std::filesystem::path& path, const std::string& key, const HevKrWString& text);

// The text of the key in the group; true when the group's file defines it.
// Otherwise the text is the fallback (the key from its last "." on, or the
// whole key without a dot), remembered for later lookups, and false.
bool LookupNlsText(const HevKrString& group, const HevKrString& key, HevKrWString& text);

// The key's text (or its fallback) with the placeholders "/P01", "/P02", ...
// ("/P100" on from the hundredth) filled with the first count arguments. The
// text is scanned once, so an argument's own text is never rewritten by a
// later argument. A placeholder without argument stays as it is.
void FormatNlsText(const HevKrString& group, const HevKrString& key, const HevKrWString* arguments, int count,
                   HevKrWString& text);
// Fills placeholders of a given text (the step above, without lookup).
HevKrWString FillNlsPlaceholders(const HevKrWString& text, const HevKrWString* arguments, int count);

// Title and text of a posted message for the message display: the title is
// "InformationMessage" (kind 1), "WarningMessage" (kind 2) or "ErrorMessage"
// of the group "ZorFeatureNLS"; the text is the message's key formatted with
// its arguments, or the message's own text when it carries one.
void FormatErrorMessage(const HevKrErrorMessage& message, HevKrWString& text, HevKrWString& title);

// Entry points for the rest of the system.
bool GetNlsText(const char* group, const char* key, HevKrWString& text);
// An empty key gives the empty text and false.
bool GetNlsText(const char* group, const HevKrString& key, HevKrWString& text);
void FormatNlsText(const char* group, const char* key, const std::vector<HevKrWString>& arguments,
                   HevKrWString& text);
void GetErrorMessageText(const HevKrErrorMessage& message, HevKrWString& text, HevKrWString& title);
// Accepts a text for tracing; does nothing.
void TraceNlsText(const HevKrWString& text);
