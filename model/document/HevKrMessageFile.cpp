#include "model/document/HevKrMessageFile.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrUserFile.h"

namespace {

// Used on the user-interface thread only, like the rest of the document
// services: no locking.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

// A cached file: its texts, and which of them stand in for keys the file
// does not define (so that their lookups keep answering false).
struct CachedFile {
    HevKrNlsTable table;
    std::unordered_set<std::string> fallbacks;
};

std::unordered_map<std::string, CachedFile>& Cache() {
    static std::unordered_map<std::string, CachedFile> cache;
    return cache;
}

CachedFile& FindCachedFile(const std::filesystem::path& path) {
    auto& cache = Cache();
    const std::string name = path.string();
    auto found = cache.find(name);
    if (found == cache.end()) {
        found = cache.emplace(name, CachedFile{LoadNlsFile(path), {}}).first;
    }
    return found->second;
}

std::string ToBytes(const HevKrString& text) {
    if (text.GetData() == nullptr || text.GetLength() <= 0) {
        return std::string();
    }
    return std::string(text.GetData(), static_cast<std::size_t>(text.GetLength()));
}

// Texts are decoded once per value while a file is parsed, so the common
// case, plain ASCII, widens straight into the result through one buffer that
// the parse reuses; anything else goes through the general UTF-8 decoder.
// The buffer belongs to the parse, not to the thread: settings are also
// written from destructors that run at exit, after the thread's own objects
// are gone.
HevKrWString Decode(std::string_view bytes, std::u16string& wide) {
    wide.clear();
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            const std::u16string decoded =
                Utf8ToStdWString(HevKrString(bytes.data(), static_cast<int>(bytes.size())));
            return HevKrWString(decoded.data(), static_cast<int>(decoded.size()));
        }
        wide.push_back(static_cast<char16_t>(b));
    }
    return HevKrWString(wide.data(), static_cast<int>(wide.size()));
}

// Each byte one character: the form in which a missing key stands in for its
// text.
HevKrWString Widen(const std::string& bytes) {
    std::u16string wide;
    wide.reserve(bytes.size());
    for (unsigned char c : bytes) {
        wide.push_back(static_cast<char16_t>(c));
    }
    return HevKrWString(wide.data(), static_cast<int>(wide.size()));
}

// Splits into lines at LF; a CR before the LF is dropped. A final line
// without LF is a line; a final LF starts no further line. The lines are
// views into the bytes.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool hasLf = end != std::string_view::npos;
        if (!hasLf) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (hasLf && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = hasLf ? end + 1 : bytes.size();
    }
    return lines;
}

std::filesystem::path GroupFile(const HevKrString& group) {
    std::filesystem::path path = Folder() / ToBytes(group);
    path += ".ZorNls";
    return path;
}

}  // namespace

void SetNlsFolder(const HevKrWString& folder) {
    Folder() = std::filesystem::path(ToUtf8StdString(folder));
}

void SetNlsFolder(const std::filesystem::path& folder) {
    Folder() = folder;
}

std::filesystem::path GetNlsFolder() {
    return Folder();
}

std::string HevKrNlsSkippedLines::Where() const {
    std::string where;
    for (const std::size_t line : first) {
        where += (where.empty() ? "" : ", ") + std::to_string(line);
    }
    if (count > first.size()) {
        where += ", ...";
    }
    return where;
}

HevKrNlsTable ParseNlsText(const std::string& bytes) {
    return ParseNlsText(bytes, nullptr);
}

HevKrNlsTable ParseNlsText(const std::string& bytes, HevKrNlsSkippedLines* skipped) {
    if (skipped != nullptr) {
        *skipped = HevKrNlsSkippedLines();
    }
    HevKrNlsTable table;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    table.reserve(lines.size());
    std::string key;
    std::u16string wide;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (skipped != nullptr && line.find_first_not_of(" \t") != std::string_view::npos) {
                ++skipped->count;
                if (skipped->first.size() < HevKrNlsSkippedLines::kListed) {
                    skipped->first.push_back(i + 1);
                }
            }
            continue;
        }
        key.clear();
        for (std::size_t k = 0; k < equals; ++k) {
            if (line[k] != ' ') {
                key.push_back(line[k]);
            }
        }
        const std::string_view rest = line.substr(equals + 1);
        const std::size_t first = rest.find('"');
        HevKrWString text;
        if (first == std::string_view::npos) {
            text = Decode(rest, wide);
        } else {
            const std::size_t last = rest.rfind('"');
            if (last != first) {
                text = Decode(rest.substr(first + 1, last - first - 1), wide);
            } else {
                // One quote opens a text over several lines, closed by the
                // last quote of a later line. Without any closing quote the
                // text ends with its own line: the lines after it stay
                // definitions of their own instead of vanishing into it.
                text = Decode(rest.substr(first + 1), wide);
                std::size_t close = i + 1;
                while (close < lines.size() && lines[close].find('"') == std::string_view::npos) {
                    ++close;
                }
                if (close < lines.size()) {
                    const HevKrWString lineBreak(u"\n");
                    for (std::size_t j = i + 1; j < close; ++j) {
                        text += lineBreak;
                        text += Decode(lines[j], wide);
                    }
                    text += lineBreak;
                    text += Decode(lines[close].substr(0, lines[close].rfind('"')), wide);
                    i = close;
                }
            }
        }
        // A key defined again takes its last text.
        const auto placed = table.try_emplace(key, std::move(text));
        if (!placed.second) {
            placed.first->second = std::move(text);
        }
    }
    return table;
}

bool ReadNlsFile(const std::filesystem::path& path, std::uint64_t largest, const char* what, HevKrNlsTable& table,
                 std::string& why, HevKrNlsSkippedLines* skipped) {
    table.clear();
    if (skipped != nullptr) {
        *skipped = HevKrNlsSkippedLines();
    }
    std::string bytes;
    if (!HevKrReadUserFile(path, largest, what, bytes, why)) {
        return false;
    }
    table = ParseNlsText(bytes, skipped);
    return true;
}

HevKrNlsTable LoadNlsFile(const std::filesystem::path& path) {
    HevKrNlsTable table;
    std::string why;
    ReadNlsFile(path, kMaxNlsFileBytes, "message file", table, why);
    return table;
}

HevKrNlsTable& FindNlsFile(const std::filesystem::path& path) {
    return FindCachedFile(path).table;
}

HevKrNlsTable* FindCachedNlsFile(const std::filesystem::path& path) {
    const auto found = Cache().find(path.string());
    return found != Cache().end() ? &found->second.table : nullptr;
}

HevKrNlsTable& StoreNlsFile(const std::filesystem::path& path, HevKrNlsTable table) {
    CachedFile& file = Cache()[path.string()];
    file.table = std::move(table);
    file.fallbacks.clear();
    return file.table;
}

void StoreNlsFallback(const std::filesystem::path& path, const std::string& key, const HevKrWString& text) {
    CachedFile& file = FindCachedFile(path);
    file.table[key] = text;
    file.fallbacks.insert(key);
}

bool LookupNlsText(const HevKrString& group, const HevKrString& key, HevKrWString& text) {
    const std::filesystem::path path = GroupFile(group);
    CachedFile& file = FindCachedFile(path);
    const std::string name = ToBytes(key);
    const auto found = file.table.find(name);
    if (found != file.table.end()) {
        // A remembered fallback gives the same text again, but the file still
        // does not define the key.
        text = found->second;
        return file.fallbacks.count(name) == 0;
    }
    const std::size_t dot = name.rfind('.');
    const HevKrWString fallback = Widen(dot == std::string::npos ? name : name.substr(dot));
    StoreNlsFallback(path, name, fallback);
    text = fallback;
    return false;
}

HevKrWString FillNlsPlaceholders(const HevKrWString& text, const HevKrWString* arguments, int count) {
    if (arguments == nullptr || count <= 0) {
        return text;
    }
    const char16_t* data = text.GetData();
    const int length = text.GetLength();
    HevKrWString result;
    int i = 0;
    while (i < length) {
        if (data[i] == u'/' && i + 1 < length && data[i + 1] == u'P') {
            // The longest run of digits that names an existing argument:
            // two digits up to the 99th, all digits (no leading zero) on.
            int digits = 0;
            while (i + 2 + digits < length && digits < 9 && data[i + 2 + digits] >= u'0' &&
                   data[i + 2 + digits] <= u'9') {
                ++digits;
            }
            int chosen = 0;
            int chosenDigits = 0;
            for (int n = digits; n >= 2 && chosen == 0; --n) {
                const char16_t* d = data + i + 2;
                if (n > 2 && d[0] == u'0') {
                    continue;
                }
                long value = 0;
                for (int k = 0; k < n; ++k) {
                    value = value * 10 + (d[k] - u'0');
                }
                const bool wellFormed = n == 2 ? value >= 1 : value >= 100;
                if (wellFormed && value <= count) {
                    chosen = static_cast<int>(value);
                    chosenDigits = n;
                }
            }
            if (chosen > 0) {
                result += arguments[chosen - 1];
                i += 2 + chosenDigits;
                continue;
            }
        }
        result.Append(data + i, 1);
        ++i;
    }
    return result;
}

void FormatNlsText(const HevKrString& group, const HevKrString& key, const HevKrWString* arguments, int count,
                   HevKrWString& text) {
    HevKrWString raw;
    LookupNlsText(group, key, raw);
    text = FillNlsPlaceholders(raw, arguments, count);
}

void FormatErrorMessage(const HevKrErrorMessage& message, HevKrWString& text, HevKrWString& title) {
    const char* titleKey = message.GetKind() == HevKrMessageInformation ? "InformationMessage"
                           : message.GetKind() == HevKrMessageWarning  ? "WarningMessage"
                                                                       : "ErrorMessage";
    LookupNlsText("ZorFeatureNLS", titleKey, title);
    if (message.GetId() == nullptr) {
        // A message that carries its own ready text.
        text = message.GetText();
        return;
    }
    const std::vector<HevKrWString>& arguments = message.GetArgumentList();
    FormatNlsText(HevKrString(message.GetGroup()), HevKrString(message.GetId()), arguments.data(),
                  static_cast<int>(arguments.size()), text);
}

bool GetNlsText(const char* group, const char* key, HevKrWString& text) {
    return LookupNlsText(HevKrString(group), HevKrString(key), text);
}

bool GetNlsText(const char* group, const HevKrString& key, HevKrWString& text) {
    if (key.GetLength() <= 0) {
        text = HevKrWString();
        return false;
    }
    return LookupNlsText(HevKrString(group), key, text);
}

void FormatNlsText(const char* group, const char* key, const std::vector<HevKrWString>& arguments,
                   HevKrWString& text) {
    FormatNlsText(HevKrString(group), HevKrString(key), arguments.data(), static_cast<int>(arguments.size()), text);
}

void GetErrorMessageText(const HevKrErrorMessage& message, HevKrWString& text, HevKrWString& title) {
    FormatErrorMessage(message, text, title);
}

void TraceNlsText(const HevKrWString& /*text*/) {}
