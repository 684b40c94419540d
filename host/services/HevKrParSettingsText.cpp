// The texts of parameter values in settings files (see HevKrParSettingsImpl.h).
// Kept apart from the files so the fuzz target reads them without the model.
#include "host/services/HevKrParSettingsImpl.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "framework/HevKrNumberText.h"
#include "framework/HevKrParValue.h"

namespace {

// Strips spaces and tabs at both ends but leaves line breaks alone. For a text of blanks alone b
// reaches e, the second loop does not run and the result is empty.
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) {
        ++b;
    }
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) {
        --e;
    }
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// True when the whole trimmed text is one decimal number that fits 32 bits. For "12x" from_chars
// stores 12 but stops at the x, so the result is false although value has changed: use value only
// after true.
bool ParseInt(const std::string& text, std::int32_t& value) {
    const std::string s = Trim(text);
    const char* b = s.data();
    const char* e = b + s.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
    if (b != e && *b == '+') {
        ++b;
    }
    const auto r = std::from_chars(b, e, value);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

bool ParseDouble(const std::string& text, double& value) {
    const std::string s = Trim(text);
    // An empty text has to be refused here, because the end test below would hold for it.
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    // A successful conversion does not reset errno, so an ERANGE left by an earlier call would
    // make a good number look out of range.
    errno = 0;
    const double v = HevKrStrtodC(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

// "%f" when it reads back to the same double (the files the format has always
// had); otherwise the shortest text that does, so small and precise values
// survive.
std::string FormatDouble(double v) {
    // For 0.5 the fixed text "0.500000" reads back equal and is kept. For 1e-7 it is "0.000000",
    // which reads back as 0, so the shortest text "1e-07" is used.
    const std::string fixed = HevKrFormatC("%f", v);
    double back = 0;
    if (!std::isfinite(v) || (ParseDouble(fixed, back) && back == v)) {
        return fixed;
    }
    // The shortest text of a double has at most 24 characters, so the buffer suffices and r.ec
    // needs no test. to_chars writes no closing zero, hence the end taken from r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Pieces between "|"; a final "|" ends the list; an empty text is an empty
// list. False for an empty piece.
bool SplitBars(const std::string& text, std::vector<std::string>& pieces) {
    pieces.clear();
    if (text.empty()) {
        return true;
    }
    size_t start = 0;
    // "1|2|" gives start 0, 2 and then 4, the size, so the loop ends without an empty third piece.
    // "1||2" and a lone "|" meet an empty piece and fail.
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        const std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (Trim(piece).empty()) {
            return false;
        }
        pieces.push_back(piece);
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    return true;
}

// Works in two passes: backslashes are doubled first, then a backslash goes before each double
// quote. A quote inside therefore follows an odd run of backslashes and the closing quote an even
// one, which is how SplitQuoted tells them apart.
std::string QuoteElement(const std::string& element, bool escaped) {
    std::string doubled;
    for (char c : element) {
        if (escaped && c == '\n') {
            doubled += "\\n";
            continue;
        }
        if (escaped && c == '\r') {
            doubled += "\\r";
            continue;
        }
        doubled += c;
        if (c == '\\') {
            doubled += '\\';
        }
    }
    std::string out = "\"";
    for (char c : doubled) {
        if (c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Goes on after the inserted text, so a result is not matched again: four backslashes become two,
// not one. from must not be empty, since an empty text is found at any position and the loop would
// not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
}

// The escaped form of a text for files that carry the escapes' mark: a line
// break, a carriage return, a double quote and the backslash itself each
// become a backslash pair, so the text stays on its line and between its
// quotes whatever it holds.
std::string EscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes EscapeText in one pass; a backslash before any other character (or
// at the end) stands as written.
std::string UnescapeText(const std::string& text) {
    // One pass matters: for two backslashes followed by n, the pair gives one backslash and the n
    // stays a letter. Separate replacements could take the second backslash and the n for a line
    // break.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[i + 1]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        // The continue belongs to the for loop and skips the ++i below, so the character after the
        // backslash is looked at on its own in the next round.
        default: out += c; continue;
        }
        ++i;
    }
    return out;
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Elements between pairs of unescaped double quotes (a quote is escaped when
// an odd number of backslashes stands right before it). False for an
// element left open.
bool SplitQuoted(const std::string& text, std::vector<std::string>& elements, bool escaped) {
    elements.clear();
    // Position of the next unescaped quote at or after from, or npos. Backslashes are counted
    // backwards from the quote: two are an escaped backslash, so the quote counts; three leave one
    // for the quote, so it is passed over.
    auto unescapedQuote = [&](size_t from) {
        for (size_t i = from; i < text.size(); ++i) {
            if (text[i] != '"') {
                continue;
            }
            size_t slashes = 0;
            while (slashes < i && text[i - 1 - slashes] == '\\') {
                ++slashes;
            }
            if (slashes % 2 == 0) {
                return i;
            }
        }
        return std::string::npos;
    };
    size_t at = 0;
    for (;;) {
        // What stands between a closing quote and the next opening one is skipped unchecked, so
        // the ";" from FormatValue needs no handling. A text without quotes gives an empty list
        // and true.
        const size_t open = unescapedQuote(at);
        if (open == std::string::npos) {
            return true;
        }
        const size_t close = unescapedQuote(open + 1);
        if (close == std::string::npos) {
            return false;
        }
        std::string element = text.substr(open + 1, close - open - 1);
        if (escaped) {
            element = UnescapeText(element);
        } else {
            ReplaceAll(element, "\\\"", "\"");
            ReplaceAll(element, "\\\\", "\\");
        }
        elements.push_back(element);
        at = close + 1;
    }
}

}  // namespace

// True for a value whose text has a line feed or carriage return, which the plain form would write
// out raw. FormatValue and ParseValue must get the same escaped flag: a backslash and n written
// plain would come back as a line break if read as escaped.
bool HevKrParSettingsImpl::NeedsEscapes(const HevKrParValue& value) {
    switch (value.GetCategory()) {
    case HevKrParKindWString:
        return HoldsLineBreak(ToUtf8StdString(value.GetWString()));
    case HevKrParKindString: {
        const HevKrString& s = value.GetString();
        return HoldsLineBreak(std::string(s.GetData(), static_cast<size_t>(s.GetLength())));
    }
    case HevKrParKindStdStrings:
        for (const std::string& element : value.GetStdStrings()) {
            if (HoldsLineBreak(element)) {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool HevKrParSettingsImpl::FormatValue(const HevKrParValue& value, std::string& text, bool escaped) {
    text.clear();
    switch (value.GetCategory()) {
    case HevKrParKindBool:
        text = value.GetBool() ? "1" : "0";
        return true;
    case HevKrParKindInt:
        text = std::to_string(value.GetInt());
        return true;
    case HevKrParKindDouble:
        text = FormatDouble(value.GetDouble());
        return true;
    case HevKrParKindWString:
        text = ToUtf8StdString(value.GetWString());
        if (escaped) {
            text = EscapeText(text);
        }
        return true;
    case HevKrParKindInts:
        // The bar follows the number, so {1, 2} becomes "1|2|" and an empty list an empty text,
        // both of which SplitBars accepts.
        for (std::int32_t v : value.GetInts()) {
            text += std::to_string(v) + "|";
        }
        return true;
    case HevKrParKindDoubles:
        for (double v : value.GetDoubles()) {
            text += FormatDouble(v) + "|";
        }
        return true;
    case HevKrParKindStdStrings: {
        const std::vector<std::string>& elements = value.GetStdStrings();
        for (size_t i = 0; i < elements.size(); ++i) {
            text += (i ? ";" : "") + QuoteElement(elements[i], escaped);
        }
        return true;
    }
    case HevKrParKindString: {
        const HevKrString& s = value.GetString();
        text.assign(s.GetData(), static_cast<size_t>(s.GetLength()));
        if (escaped) {
            text = EscapeText(text);
        }
        return true;
    }
    default:
        return false;
    }
}

// Reads the text by the category the value already has. The setters run after the whole text has
// been read, so on false the value is as before and why holds the reason.
bool HevKrParSettingsImpl::ParseValue(HevKrParValue& value, const std::string& text, std::string& why,
                                      bool escaped) {
    switch (value.GetCategory()) {
    case HevKrParKindBool: {
        const std::string t = Lower(Trim(text));
        if (t == "0" || t == "false") {
            value.SetBool(false);
        } else if (t == "1" || t == "true") {
            value.SetBool(true);
        } else {
            why = "not a truth value";
            return false;
        }
        return true;
    }
    case HevKrParKindInt: {
        std::int32_t v = 0;
        if (!ParseInt(text, v)) {
            why = "not a whole number";
            return false;
        }
        value.SetInt(v);
        return true;
    }
    case HevKrParKindDouble: {
        double v = 0;
        if (!ParseDouble(text, v)) {
            why = "not a finite number";
            return false;
        }
        value.SetDouble(v);
        return true;
    }
    case HevKrParKindWString:
        // Texts are not trimmed, unlike numbers and truth values: blanks at the ends belong to the
        // value.
        value.SetWString(Utf8ToWString(escaped ? UnescapeText(text) : text));
        return true;
    case HevKrParKindInts: {
        std::vector<std::string> pieces;
        std::vector<std::int32_t> values;
        if (!SplitBars(text, pieces)) {
            why = "an empty element";
            return false;
        }
        for (const std::string& p : pieces) {
            std::int32_t v = 0;
            if (!ParseInt(p, v)) {
                why = "an element is not a whole number";
                return false;
            }
            values.push_back(v);
        }
        value.SetInts(values);
        return true;
    }
    case HevKrParKindDoubles: {
        std::vector<std::string> pieces;
        std::vector<double> values;
        if (!SplitBars(text, pieces)) {
            why = "an empty element";
            return false;
        }
        for (const std::string& p : pieces) {
            double v = 0;
            if (!ParseDouble(p, v)) {
                why = "an element is not a finite number";
                return false;
            }
            values.push_back(v);
        }
        value.SetDoubles(values);
        return true;
    }
    case HevKrParKindStdStrings: {
        std::vector<std::string> elements;
        if (!SplitQuoted(text, elements, escaped)) {
            why = "an element is not closed";
            return false;
        }
        value.SetStdStrings(elements);
        return true;
    }
    case HevKrParKindString: {
        const std::string plain = escaped ? UnescapeText(text) : text;
        value.SetString(HevKrString(plain.c_str(), static_cast<int>(plain.size())));
        return true;
    }
    default:
        // A category without a text form counts as read and keeps its value, where FormatValue
        // returns false.
        return true;
    }
}

