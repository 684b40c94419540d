/*
 * Searches and replaces text and turns a list of strings into one line of quoted items and back.
 * JoinQuoted escapes backslashes and quotes with ReplaceAll, and SplitQuoted finds the unescaped
 * quotes and undoes the escapes, so a change to the escaping on one side must be matched on the
 * other.
 */
#include "framework/HevKrQuotedList.h"

#include <utility>

std::ptrdiff_t FindText(const std::string& text, const std::string& pattern, std::ptrdiff_t start) {
    if (start < 0) {
        return -1;
    }
    const auto from = static_cast<std::size_t>(start);
    // A start equal to the size is still allowed: an empty pattern is found there, so in a text of
    // 3 characters start 3 gives 3 and start 4 gives -1.
    if (from > text.size()) {
        return -1;
    }
    const std::size_t at = text.find(pattern, from);
    return at == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::string ReplaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement) {
    // An empty pattern would match at every position without advancing.
    if (pattern.empty()) {
        return text;
    }
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string::npos) {
            break;
        }
        result.append(text, from, at - from);
        result += replacement;
        // The search goes on behind the match in the source text, so inserted text is never
        // searched again and a replacement may contain the pattern. Matches do not overlap:
        // replacing aa by b in aaa gives ba.
        from = at + pattern.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string ReplaceFirst(const std::string& text, const std::string& pattern,
                         const std::string& replacement) {
    if (pattern.empty()) {
        return text;
    }
    const std::size_t at = text.find(pattern);
    if (at == std::string::npos) {
        return text;
    }
    std::string result(text, 0, at);
    result += replacement;
    result.append(text, at + pattern.size(), std::string::npos);
    return result;
}

std::string JoinQuoted(const std::vector<std::string>& items) {
    std::string result;
    for (const std::string& item : items) {
        // Backslashes must be doubled before quotes are escaped; otherwise the backslash added in
        // front of a quote would be doubled too, and the quote would then end the item.
        std::string escaped = ReplaceAll(item, "\\", "\\\\");
        escaped = ReplaceAll(escaped, "\"", "\\\"");
        // Each item adds at least its two quotes, so the result is empty only before the first
        // one, even when that item is an empty string.
        if (!result.empty()) {
            result += ';';
        }
        result += '"';
        result += escaped;
        result += '"';
    }
    return result;
}

namespace {

// A quote is escaped when an odd number of backslashes directly precede it.
bool IsEscapedQuote(const std::string& text, std::size_t quote) {
    std::size_t backslashes = 0;
    // With two backslashes in front, as at the end of an item whose last character is a backslash,
    // the quote counts as unescaped and closes the item.
    while (backslashes < quote && text[quote - 1 - backslashes] == '\\') {
        ++backslashes;
    }
    return (backslashes % 2) == 1;
}

// Position of the next unescaped quote at or after from, or npos.
std::size_t NextQuote(const std::string& text, std::size_t from) {
    for (std::size_t at = text.find('"', from); at != std::string::npos;
         at = text.find('"', at + 1)) {
        if (!IsEscapedQuote(text, at)) {
            return at;
        }
    }
    return std::string::npos;
}

}  // namespace

// Whatever stands between a closing and the next opening quote is skipped without a check,
// separators included. An item without a closing quote is dropped, and the items before it are
// kept.
std::vector<std::string> SplitQuoted(const std::string& text) {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = NextQuote(text, from);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = NextQuote(text, open + 1);
        if (close == std::string::npos) {
            break;
        }
        std::string raw = text.substr(open + 1, close - open - 1);
        // Inside an item every quote has an odd run of backslashes before it. The last one goes
        // with the quote here, and the even rest is halved by the next step: three backslashes and
        // a quote become one backslash and a quote.
        raw = ReplaceAll(raw, "\\\"", "\"");
        raw = ReplaceAll(raw, "\\\\", "\\");
        items.push_back(std::move(raw));
        from = close + 1;
    }
    return items;
}
