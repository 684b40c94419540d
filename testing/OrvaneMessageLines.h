// The message files read line by line, for tests that check what a message
// group holds: every `Key = "text"` line, a key met twice counted twice.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace orvane_test {

// Resources/NlsFiles of the source tree: from the test's data folder
// (ORVANE_TEST_DATA, inside a test folder three levels below the root) when
// it is set, else from this header's place.
inline std::filesystem::path NlsFolder()
{
    if (const char* data = std::getenv("ORVANE_TEST_DATA")) {
        return std::filesystem::path(data).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles";
    }
    return std::filesystem::path(__FILE__).parent_path() / ".." / "Resources" / "NlsFiles";
}

// Key = "text" lines; everything else is comment.
inline std::multimap<std::string, std::string> ReadMessageLines(const std::filesystem::path& file)
{
    std::multimap<std::string, std::string> table;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find(" = \"");
        if (eq == std::string::npos || line.back() != '"') continue;
        table.emplace(line.substr(0, eq), line.substr(eq + 4, line.size() - eq - 5));
    }
    return table;
}

// The placeholders a message text uses (/P1, /P2, ...), as a set.
inline std::set<std::u16string> MessagePlaceholders(const std::u16string& text)
{
    std::set<std::u16string> found;
    for (std::size_t at = text.find(u"/P"); at != std::u16string::npos; at = text.find(u"/P", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') {
            ++end;
        }
        found.insert(text.substr(at, end - at));
    }
    return found;
}

}  // namespace orvane_test
