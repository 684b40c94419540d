/*
 * Reads user-chosen files under a size bound and turns their names into printable or wide text.
 * Both the check and the read open the path through OpenChecked, which classifies the target from
 * the open descriptor; a refusal becomes a code and a sentence. The name functions share
 * DecodeOne, which tells well-formed UTF-8 from stray bytes. Stray bytes are printed as escapes,
 * or carried through wide text as the surrogates 0xDC80 to 0xDCFF so that they can be turned back
 * into the same bytes.
 */
#include "framework/HevKrUserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

// Named, not anonymous: the framework builds as one unity source.
namespace hevkr_user_file {

// Covers control characters, direction marks and overrides, line and paragraph separators, the
// byte order mark and surrogates. Printed raw, these could break a line, reorder the text around
// them or stay invisible.
bool IsUnsafeToPrint(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || (c >= 0xD800 && c <= 0xDFFF);
}

// The length of the well-formed UTF-8 sequence at the start of the bytes and
// its code point; 0 when the first byte starts none (a stray continuation, an
// overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t DecodeOne(std::string_view bytes, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    // The first byte is read without a bounds check, so callers must pass a position below the
    // size.
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t n = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
    // 0x80.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, c = b0 & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + n > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (byte(k) & 0x3F);
    }
    // The lead byte alone does not settle validity: E0 80 80 decodes to 0, below the least value
    // 0x800, and ED A0 80 decodes to the surrogate 0xD800. Both are refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return n;
}

void AppendEscape(std::string& out, char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, c < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
    out += text;
}

// Does not check the code point: the caller must keep surrogates and values above 0x10FFFF out, or
// the bytes are not valid UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, unsigned cp) {
    if (cp < 0x10000u) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // For 0x1F600 the remainder is 0xF600; its upper ten bits give 0xD83D and its lower ten
        // give 0xDE00.
        cp -= 0x10000u;
        out.push_back(static_cast<char16_t>(0xD800u + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00u + (cp & 0x3FFu)));
    }
}

// One shown character: what it prints as.
struct Shown {
    std::string text;
};

// Calls next until it answers false, even past the limit, because the suffix needs the full count.
// The limit counts source characters, not printed ones, so an escape is never cut: "abcde" with
// limit 3 gives "abc... (5 characters)".
template <typename Next>
std::string Print(Next next, std::size_t limit) {
    std::string out;
    std::size_t shown = 0;
    std::size_t total = 0;
    Shown one;
    while (next(one)) {
        ++total;
        if (shown < limit) {
            ++shown;
            out += one.text;
        }
    }
    if (total > limit) {
        out += "... (" + std::to_string(total) + " characters)";
    }
    return out;
}

void ShowCodePoint(char32_t c, Shown& one) {
    one.text.clear();
    // A real backslash is doubled so that a name containing the characters \x1B cannot be mistaken
    // for an escaped control character.
    if (c == U'\\') {
        one.text = "\\\\";
    } else if (IsUnsafeToPrint(c)) {
        AppendEscape(one.text, c);
    } else {
        AppendUtf8(one.text, c);
    }
}

// The error number matters only for Unreadable, and the bound and the noun only for TooLarge. Read
// gives an empty text, which HevKrCheckUserFile passes on as its reason on success.
std::string Refusal(HevKrUserFileCode code, const char* what, std::uint64_t largest, int error) {
    switch (code) {
    case HevKrUserFileCode::Missing:
        return std::strerror(ENOENT);
    case HevKrUserFileCode::BrokenLink:
        return "a broken link (what it names does not exist)";
    case HevKrUserFileCode::Folder:
        return "a folder, not a file";
    case HevKrUserFileCode::NotRegular:
        return "not a regular file (a device, pipe or socket)";
    case HevKrUserFileCode::TooLarge:
        return std::string("larger than the largest ") + (what != nullptr ? what : "file") + " read (" +
               HevKrByteCount(largest) + ")";
    case HevKrUserFileCode::Unreadable:
        return std::strerror(error);
    case HevKrUserFileCode::Read:
        break;
    }
    return std::string();
}

// Opens the path for reading without waiting on a pipe and checks what it
// names; -1 with the refusal's code and errno otherwise.
int OpenChecked(const std::string& path, std::uint64_t largest, HevKrUserFileCode& code, int& error,
                std::uint64_t& size) {
    code = HevKrUserFileCode::Read;
    error = 0;
    size = 0;
    // O_NONBLOCK keeps the open from waiting for a pipe's writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. O_CLOEXEC keeps the descriptor out of programs started by
    // exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        struct stat link;
        // open follows links, so a link to nothing also reports ENOENT. lstat looks at the link
        // itself and tells the two cases apart.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            code = HevKrUserFileCode::BrokenLink;
        } else if (error == ENOENT) {
            code = HevKrUserFileCode::Missing;
        } else if (error == EISDIR) {
            code = HevKrUserFileCode::Folder;
        } else {
            code = HevKrUserFileCode::Unreadable;
        }
        return -1;
    }
    struct stat st;
    // The checks use the descriptor, not the path, so they describe the very file that is read
    // later, even if the path is renamed or replaced meanwhile. A folder can be opened read-only,
    // so it is recognised here.
    if (::fstat(fd, &st) != 0) {
        error = errno;
        code = HevKrUserFileCode::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        code = HevKrUserFileCode::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        code = HevKrUserFileCode::NotRegular;
    } else if (static_cast<std::uint64_t>(st.st_size) > largest) {
        // A file of exactly the largest size is accepted.
        code = HevKrUserFileCode::TooLarge;
    }
    if (code != HevKrUserFileCode::Read) {
        ::close(fd);
        return -1;
    }
    // Reads block from here on: a regular file never waits, and a file
    // system that reports EAGAIN would otherwise end the read early.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    // The size is set only on success; a refusal leaves it 0.
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Serves both the string and the byte vector. On failure the buffer is empty and why holds the
// whole sentence with the printable path; on success why is empty.
template <typename Bytes>
bool ReadUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what, Bytes& bytes,
                  std::string& why, HevKrUserFileCode* codeOut) {
    bytes.clear();
    why.clear();
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    int error = 0;
    std::uint64_t size = 0;
    const int fd = OpenChecked(path.native(), largest, code, error, size);
    // Captures by reference, so it reports the code as it stands when called. It also discards
    // whatever part of the file was already read.
    const auto refuse = [&](const char* verb, const std::string& reason) {
        bytes.clear();
        why = std::string(verb) + " " + HevKrPrintableName(path) + ": " + reason;
        if (codeOut != nullptr) {
            *codeOut = code;
        }
        return false;
    };
    if (fd < 0) {
        return refuse("cannot open", Refusal(code, what, largest, error));
    }
    try {
        // Only a hint from the size at opening. The loop runs to the end of the file, so one that
        // has since shrunk or grown within the bound is read as it then is.
        bytes.reserve(static_cast<std::size_t>(size));
        char block[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            // A signal interrupted the read before any data arrived, so the same read is tried
            // again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = errno;
                code = HevKrUserFileCode::Unreadable;
                break;
            }
            if (n == 0) {
                break;
            }
            // A file that grows while it is read is held to the bound too.
            if (static_cast<std::uint64_t>(n) > largest - bytes.size()) {
                // The bytes held never exceed the bound, so the subtraction above cannot wrap.
                // With a bound of 100 and 90 bytes held, a block of 20 exceeds the remaining 10
                // and is refused before it is added.
                code = HevKrUserFileCode::TooLarge;
                break;
            }
            bytes.insert(bytes.end(), block, block + n);
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        // The descriptor has no owning object, so this path closes it separately from the normal
        // one. The reason is given directly because no errno belongs to it.
        code = HevKrUserFileCode::Unreadable;
        return refuse("cannot read", "out of memory");
    }
    ::close(fd);
    if (code != HevKrUserFileCode::Read) {
        return refuse("cannot read", Refusal(code, what, largest, error));
    }
    if (codeOut != nullptr) {
        *codeOut = HevKrUserFileCode::Read;
    }
    return true;
}

}  // namespace hevkr_user_file


std::string HevKrPrintableName(std::string_view bytes, std::size_t limit) {
    std::size_t at = 0;
    return hevkr_user_file::Print(
        [&](hevkr_user_file::Shown& one) {
            if (at >= bytes.size()) {
                return false;
            }
            char32_t c = 0;
            const std::size_t n = hevkr_user_file::DecodeOne(bytes, at, c);
            if (n == 0) {
                one.text.clear();
                // The cast keeps a byte such as 0xFF from being sign-extended, so it prints as
                // \xFF. Advancing by one byte lets decoding resume at the next valid sequence.
                hevkr_user_file::AppendEscape(one.text, static_cast<unsigned char>(bytes[at]));
                ++at;
            } else {
                hevkr_user_file::ShowCodePoint(c, one);
                at += n;
            }
            return true;
        },
        limit);
}

std::string HevKrPrintableName(const std::u16string& name, std::size_t limit) {
    std::size_t i = 0;
    return hevkr_user_file::Print(
        [&](hevkr_user_file::Shown& one) {
            if (i >= name.size()) {
                return false;
            }
            char32_t c = name[i++];
            // A complete pair counts as one character towards the limit. A high surrogate without
            // its partner falls through to ShowCodePoint and is escaped.
            if (c >= 0xD800 && c <= 0xDBFF && i < name.size() && name[i] >= 0xDC00 && name[i] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (name[i] - 0xDC00);
                ++i;
            } else if (c >= 0xDC80 && c <= 0xDCFF) {
                // The byte of a name that is not UTF-8, carried as its
                // surrogate.
                one.text.clear();
                // 0xDCFF becomes 0xFF and prints as \xFF, the same text the byte overload gives
                // for that byte.
                hevkr_user_file::AppendEscape(one.text, c - 0xDC00);
                return true;
            }
            hevkr_user_file::ShowCodePoint(c, one);
            return true;
        },
        limit);
}

// Loses nothing: a byte that starts no valid sequence is at least 0x80 and so lands in 0xDC80 to
// 0xDCFF, a range DecodeOne never returns. The bytes 61 FF become 0x0061 0xDCFF, and
// HevKrWideToPath restores them.
std::u16string HevKrPathToWide(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) {
        char32_t c = 0;
        const std::size_t n = hevkr_user_file::DecodeOne(s, at, c);
        if (n == 0) {
            // One byte, kept as the surrogate that stands for it.
            out.push_back(static_cast<char16_t>(0xDC00u + static_cast<unsigned char>(s[at])));
            ++at;
        } else {
            hevkr_user_file::AppendUtf16(out, c);
            at += n;
        }
    }
    return out;
}

std::string HevKrWideToPath(const std::u16string& s) {
    std::string out;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned c = s[i];
        // Pairs must be tested before single carried bytes, because a pair's second half can lie
        // in the same range: 0xD83D 0xDC80 is the character 0x1F480, not a stray byte 0x80.
        if (c >= 0xD800u && c <= 0xDBFFu && i + 1 < n && s[i + 1] >= 0xDC00u && s[i + 1] <= 0xDFFFu) {
            c = 0x10000u + ((c - 0xD800u) << 10) + (static_cast<unsigned>(s[i + 1]) - 0xDC00u);
            ++i;
        } else if (c >= 0xDC80u && c <= 0xDCFFu) {
            out.push_back(static_cast<char>(c - 0xDC00u));
            continue;
        } else if (c >= 0xD800u && c <= 0xDFFFu) {
            // This case cannot be reversed: the replacement character is written as three ordinary
            // bytes.
            c = 0xFFFDu;  // a lone surrogate that stands for no byte
        }
        hevkr_user_file::AppendUtf8(out, c);
    }
    return out;
}

// Malformed UTF-8 counts as unsafe too, and an empty text does not. A backslash passes, although
// HevKrPrintableName doubles it.
bool HevKrHasUnsafeText(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = hevkr_user_file::DecodeOne(bytes, at, c);
        if (n == 0 || hevkr_user_file::IsUnsafeToPrint(c)) {
            return true;
        }
        at += n;
    }
    return false;
}

// A larger unit is used only when it divides evenly, so no figure is rounded: 2048 gives "2 KiB",
// but 1536 gives "1536 bytes".
std::string HevKrByteCount(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = kKiB * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

// Opens the file and closes it again without reading its content. Here why holds only the reason,
// without the path or a verb, unlike the sentence from HevKrReadUserFile. A later read opens the
// path anew and repeats the checks, as the file may have changed.
bool HevKrCheckUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                        std::string& why, HevKrUserFileCode* code, std::uint64_t* size) {
    HevKrUserFileCode found = HevKrUserFileCode::Read;
    int error = 0;
    std::uint64_t bytes = 0;
    const int fd = hevkr_user_file::OpenChecked(path.native(), largest, found, error, bytes);
    if (fd >= 0) {
        ::close(fd);
    }
    if (code != nullptr) {
        *code = found;
    }
    if (size != nullptr) {
        *size = bytes;
    }
    why = hevkr_user_file::Refusal(found, what, largest, error);
    return found == HevKrUserFileCode::Read;
}

bool HevKrReadUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                       std::string& bytes, std::string& why, HevKrUserFileCode* code) {
    return hevkr_user_file::ReadUserFile(path, largest, what, bytes, why, code);
}

bool HevKrReadUserFile(const std::filesystem::path& path, std::uint64_t largest, const char* what,
                       std::vector<std::uint8_t>& bytes, std::string& why, HevKrUserFileCode* code) {
    return hevkr_user_file::ReadUserFile(path, largest, what, bytes, why, code);
}
