// Files and names from the user's disk: every reader of a path a user gives
// (a model, a macro, an options or settings file, a message file, an import)
// checks the path the same way before it reads, and every message that names
// a file prints the name the same way.
//
// A name is bytes, as the system gave it. Printed, it never acts on the
// terminal, the history or a box that shows it, and never reads as two
// messages: control characters (C0, DEL and the C1 range) and ESC are
// written as \xNN, bytes that are not UTF-8 as \xNN, characters that turn or
// break a line (direction marks and overrides, line and paragraph
// separators, the byte-order mark) as \uXXXX, a backslash doubled; printable
// non-ASCII stays as it is. A name longer than the limit is cut after that
// many characters, followed by "... (N characters)".
//
// A path is read only when it names a regular file (after links) of at most
// the reader's bound: a folder, a device, a pipe or a socket is refused before
// a byte is read, and opening never waits for a pipe's writer. The bound holds
// also for a file that grows while it is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The longest name printed whole, in characters.
constexpr std::size_t kHevKrShownNameLength = 240;

// The name's bytes, printable (rules above).
std::string HevKrPrintableName(std::string_view bytes, std::size_t limit = kHevKrShownNameLength);
// A wide name: printed as above; a lone surrogate U+DC80..U+DCFF is the byte
// of a name that is not UTF-8 (its value less 0xDC00) and written \xNN, any
// other unpaired surrogate \uXXXX.
std::string HevKrPrintableName(const std::u16string& name, std::size_t limit = kHevKrShownNameLength);
inline std::string HevKrPrintableName(const std::filesystem::path& path,
                                      std::size_t limit = kHevKrShownNameLength) {
    return HevKrPrintableName(std::string_view(path.native()), limit);
}
inline std::string HevKrPrintableName(const char* name, std::size_t limit = kHevKrShownNameLength) {
    return HevKrPrintableName(std::string_view(name != nullptr ? name : ""), limit);
}
inline std::string HevKrPrintableName(const std::string& name, std::size_t limit = kHevKrShownNameLength) {
    return HevKrPrintableName(std::string_view(name), limit);
}

// A file name is bytes: these two carry a name that is not UTF-8 through a
// wide string and back unchanged. Each byte that starts no well-formed UTF-8
// sequence becomes the lone surrogate U+DC80..U+DCFF (its value plus
// 0xDC00), and back; every other character converts as UTF-8 does (a lone
// surrogate that stands for no byte becomes U+FFFD).
std::u16string HevKrPathToWide(std::string_view bytes);
std::string HevKrWideToPath(const std::u16string& name);

// Whether printing would escape anything of the bytes but a backslash: a
// text of no such character may be shown as it is.
bool HevKrHasUnsafeText(std::string_view bytes);

// Why a path was refused (Read when it was not).
enum class HevKrUserFileCode { Read, Missing, BrokenLink, Folder, NotRegular, TooLarge, Unreadable };

// A bound in words: "64 MiB", "256 KiB" or "1000 bytes".
std::string HevKrByteCount(std::uint64_t bytes);

// Checks that the path names a regular file of at most `largest` bytes,
// without reading it. `what` names the kind of file in the refusal ("options
// file"): "larger than the largest options file read (1 MiB)". On refusal
// false, `why` the reason without the path ("a folder, not a file") and
// `code` set; on success the file's size in `size`.
bool HevKrCheckUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                        std::string& why, HevKrUserFileCode* code = nullptr, std::uint64_t* size = nullptr);

// Reads the whole file under the same rules. On refusal false, `bytes`
// empty, `why` the whole message naming the printable path ("cannot open
// <path>: no regular file (a device, pipe or socket)").
bool HevKrReadUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                       std::string& bytes, std::string& why, HevKrUserFileCode* code = nullptr);
bool HevKrReadUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                       std::vector<std::uint8_t>& bytes, std::string& why, HevKrUserFileCode* code = nullptr);
