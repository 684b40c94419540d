// Stand-in host: the macro reader (grammar in the header).
#include "platform/host/ui/zh_macro.h"
#include "framework/HevKrUserFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zh {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int cp = 0;
        unsigned int min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        if (n - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits at blanks; a double-quoted part is one token, with the escapes of
// a quote and a backslash undone. False (reason set) for an unterminated quote.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& reason)
{
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) break;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    t.text += line[i + 1];
                    i += 2;
                } else if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t.text += c;
                    ++i;
                }
            }
            if (!closed) {
                reason = "unterminated string";
                return false;
            }
            if (i < n && !IsBlank(line[i])) {
                reason = "text right after a closing quote";
                return false;
            }
        } else {
            while (i < n && !IsBlank(line[i])) t.text += line[i++];
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, e, value);
    return r.ec == std::errc() && r.ptr == e && b != e;
}

std::string Join(const std::vector<Token>& tokens, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to && i < tokens.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += tokens[i].text;
    }
    return s;
}

const char* ComponentWord(PickComponent c)
{
    switch (c) {
    case PickComponent::Vertex: return "vertex";
    case PickComponent::Edge: return "edge";
    case PickComponent::Face: return "face";
    case PickComponent::Trim: return "trim";
    default: return "";
    }
}

std::string FormatNumber(double v)
{
    char buf[64];
    // The shortest text that reads back to the same double.
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Quote(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

const char* const kDialogButtons[] = {"OK", "Apply", "Preview", "Cancel", "Close"};
const char* const kAnswerButtons[] = {"OK", "Yes", "No", "Cancel", "Retry", "Ignore"};

// Parses one item line (trimmed, not a script or comment). False with a
// reason when it breaks the grammar.
bool ParseItem(const std::string& line, InputItem& item, std::string& reason)
{
    // "set" takes the rest of the line as it stands (a value may hold
    // quotes and blanks), so it is read before the line is split.
    const size_t firstBlank = line.find_first_of(" \t");
    if (Lower(line.substr(0, firstBlank)) == "set") {
        item.kind = InputKind::Set;
        const std::string rest = firstBlank == std::string::npos ? std::string() : Trim(line.substr(firstBlank));
        const size_t eq = rest.find('=');
        if (eq == std::string::npos || eq == 0) {
            reason = "set: expected <parameter>=<value>";
            return false;
        }
        item.name = Trim(rest.substr(0, eq));
        if (item.name.empty() || item.name.find('"') != std::string::npos) {
            reason = "set: expected <parameter>=<value> with a name without quotes";
            return false;
        }
        std::string value = Trim(rest.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            std::vector<Token> vt;
            std::string why;
            if (Tokenize(value, vt, why) && vt.size() == 1 && vt[0].quoted) value = vt[0].text;
        }
        item.value = value;
        return true;
    }
    std::vector<Token> t;
    if (!Tokenize(line, t, reason)) return false;
    if (t.empty()) {
        reason = "empty item";
        return false;
    }
    if (t[0].quoted) {
        reason = "a line cannot start with a string";
        return false;
    }
    const std::string kw = Lower(t[0].text);
    const size_t argc = t.size() - 1;
    auto needArgs = [&](size_t n) {
        if (argc != n) {
            reason = kw + ": expected " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    if (kw == "enter" || kw == "idle" || kw == "!") {
        if (!needArgs(0)) return false;
        item.kind = kw == "enter" ? InputKind::Enter : kw == "idle" ? InputKind::Idle : InputKind::Cancel;
        return true;
    }
    if (kw == "cursor") {
        if (!needArgs(2)) return false;
        item.kind = InputKind::Cursor;
        if (!ParseInt(t[1].text, item.x) || !ParseInt(t[2].text, item.y)) {
            reason = "cursor: x and y must be whole numbers";
            return false;
        }
        return true;
    }
    if (kw == "pick" || kw == "select") {
        if (argc < 1) {
            reason = kw + ": no object";
            return false;
        }
        item.kind = kw == "pick" ? InputKind::Pick : InputKind::Select;
        item.object = t[1].text;
        if (item.object.empty()) {
            reason = kw + ": empty object name";
            return false;
        }
        size_t i = 2;
        if (i < t.size() && !t[i].quoted) {
            const std::string w = Lower(t[i].text);
            PickComponent c = PickComponent::None;
            if (w == "face") c = PickComponent::Face;
            else if (w == "edge") c = PickComponent::Edge;
            else if (w == "vertex") c = PickComponent::Vertex;
            else if (w == "trim") c = PickComponent::Trim;
            if (c != PickComponent::None) {
                if (i + 1 >= t.size() || !ParseInt(t[i + 1].text, item.componentIndex) || item.componentIndex < 0) {
                    reason = kw + ": " + ComponentWord(c) + " needs an index of 0 or more";
                    return false;
                }
                item.component = c;
                i += 2;
            }
        }
        if (i < t.size()) {
            if (Lower(t[i].text) != "at" || t[i].quoted || item.kind == InputKind::Select) {
                reason = kw + ": unexpected \"" + t[i].text.substr(0, 40) + "\"";
                return false;
            }
            if (!ParseMacroPoint(Join(t, i + 1, t.size()), item.at)) {
                reason = "pick: \"at\" needs a point x,y,z";
                return false;
            }
            item.hasAt = true;
        }
        return true;
    }
    if (kw == "point") {
        item.kind = InputKind::Point;
        if (argc < 1 || !ParseMacroPoint(Join(t, 1, t.size()), item.point)) {
            reason = "point: expected x,y,z";
            return false;
        }
        return true;
    }
    if (kw == "option") {
        if (!needArgs(1)) return false;
        if (t[1].quoted) {
            reason = "option: names are written without quotes";
            return false;
        }
        item.kind = InputKind::Option;
        const std::string& a = t[1].text;
        const size_t eq = a.find('=');
        item.name = eq == std::string::npos ? a : a.substr(0, eq);
        item.value = eq == std::string::npos ? std::string() : a.substr(eq + 1);
        if (item.name.empty() || (eq != std::string::npos && item.value.empty())) {
            reason = "option: expected <name> or <name>=<value>";
            return false;
        }
        return true;
    }
    if (kw == "number") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Number;
        if (!ParseMacroNumber(t[1].text, item.number)) {
            reason = "number: \"" + t[1].text.substr(0, 40) + "\" is not a number";
            return false;
        }
        return true;
    }
    if (kw == "string") {
        if (!needArgs(1)) return false;
        if (!t[1].quoted) {
            reason = "string: the text must be in double quotes";
            return false;
        }
        item.kind = InputKind::String;
        item.text = t[1].text;
        return true;
    }
    if (kw == "key") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Key;
        const std::string& a = t[1].text;
        if (a.size() == 1 && ((a[0] >= 'a' && a[0] <= 'z') || (a[0] >= 'A' && a[0] <= 'Z') ||
                              (a[0] >= '0' && a[0] <= '9'))) {
            item.key = (a[0] >= 'a' && a[0] <= 'z') ? a[0] - 'a' + 'A' : a[0];
            return true;
        }
        if (!ParseInt(a, item.key) || item.key < 1 || item.key > 254) {
            reason = "key: expected a virtual-key number 1..254, a letter or a digit";
            return false;
        }
        return true;
    }
    if (kw == "mouse") {
        if (argc < 4) {
            reason = "mouse: expected <down|move|up|dbl> <left|right|middle> x y";
            return false;
        }
        item.kind = InputKind::Mouse;
        const std::string a = Lower(t[1].text);
        if (a == "down") item.mouseAction = MouseAction::Down;
        else if (a == "move") item.mouseAction = MouseAction::Move;
        else if (a == "up") item.mouseAction = MouseAction::Up;
        else if (a == "dbl") item.mouseAction = MouseAction::DoubleClick;
        else {
            reason = "mouse: unknown action \"" + t[1].text.substr(0, 20) + "\"";
            return false;
        }
        const std::string b = Lower(t[2].text);
        if (b == "left") item.mouseButton = MouseButton::Left;
        else if (b == "right") item.mouseButton = MouseButton::Right;
        else if (b == "middle") item.mouseButton = MouseButton::Middle;
        else {
            reason = "mouse: unknown button \"" + t[2].text.substr(0, 20) + "\"";
            return false;
        }
        if (!ParseInt(t[3].text, item.x) || !ParseInt(t[4].text, item.y)) {
            reason = "mouse: x and y must be whole numbers";
            return false;
        }
        for (size_t i = 5; i < t.size(); ++i) {
            const std::string m = Lower(t[i].text);
            if (m == "+shift") item.shift = true;
            else if (m == "+ctrl") item.ctrl = true;
            else if (m == "+alt") item.alt = true;
            else {
                reason = "mouse: unknown modifier \"" + t[i].text.substr(0, 20) + "\"";
                return false;
            }
        }
        return true;
    }
    if (kw == "dialog") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Dialog;
        for (const char* b : kDialogButtons) {
            if (Lower(t[1].text) == Lower(b)) {
                item.name = b;
                return true;
            }
        }
        reason = "dialog: expected OK, Apply, Preview, Cancel or Close";
        return false;
    }
    if (kw == "answer") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Answer;
        for (const char* b : kAnswerButtons) {
            if (Lower(t[1].text) == Lower(b)) {
                item.name = b;
                return true;
            }
        }
        reason = "answer: expected OK, Yes, No, Cancel, Retry or Ignore";
        return false;
    }
    if (kw == "menu") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Menu;
        int id = -1;
        if (!ParseInt(t[1].text, id) || id < 0 || id > 0xFFFF) {
            reason = "menu: the id must be a whole number from 0 to 65535";
            return false;
        }
        item.menuId = static_cast<unsigned int>(id);
        return true;
    }
    if (kw == "box") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Box;
        if (t[1].quoted || t[1].text.empty()) {
            reason = "box: expected the name of a selection input, without quotes";
            return false;
        }
        item.name = t[1].text;
        return true;
    }
    if (kw == "screenshot") {
        if (argc != 1 && argc != 2) {
            reason = "screenshot: expected 1 argument (the name), or the name and \"screen\"";
            return false;
        }
        item.kind = InputKind::Screenshot;
        if (!IsScreenshotName(t[1].text)) {
            reason = "screenshot: the name takes 1 to 64 letters, digits, '-' or '_'";
            return false;
        }
        item.name = t[1].text;
        if (argc == 2) {
            if (t[2].quoted || Lower(t[2].text) != "screen") {
                reason = "screenshot: expected 1 argument (the name), or the name and \"screen\"; not \"" +
                         t[2].text.substr(0, 40) + "\"";
                return false;
            }
            item.wholeScreen = true;
        }
        return true;
    }
    if (kw == "action") {
        if (!needArgs(1)) return false;
        item.kind = InputKind::Action;
        if (t[1].text.empty()) {
            reason = "action: expected a UI command path";
            return false;
        }
        item.text = t[1].text;
        return true;
    }
    reason = "unknown keyword \"" + t[0].text.substr(0, 40) + "\"";
    return false;
}

}  // namespace

std::string InputItem::Where() const
{
    if (line <= 0) return source.empty() ? std::string("input") : source;
    return (source.empty() ? std::string("macro") : source) + ":" + std::to_string(line);
}

std::string InputItem::Describe() const
{
    std::string d = WriteMacroItem(*this);
    if (d.size() > 80) d = d.substr(0, 77) + "...";
    return d;
}

bool IsScreenshotName(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

bool ParseMacroNumber(const std::string& text, double& value)
{
    const std::string s = Trim(text);
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || b == e || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseMacroPoint(const std::string& text, double point[3])
{
    double p[3];
    size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t comma = text.find(',', start);
        if ((k < 2) != (comma != std::string::npos)) return false;
        const std::string part = text.substr(start, k < 2 ? comma - start : std::string::npos);
        if (!ParseMacroNumber(part, p[k])) return false;
        start = comma + 1;
    }
    point[0] = p[0];
    point[1] = p[1];
    point[2] = p[2];
    return true;
}

std::string WriteMacroItem(const InputItem& item)
{
    auto pt = [](const double* p) { return FormatNumber(p[0]) + "," + FormatNumber(p[1]) + "," + FormatNumber(p[2]); };
    switch (item.kind) {
    case InputKind::Script:
    case InputKind::Token:
        return item.text;
    case InputKind::Pick: {
        std::string s = "pick " + Quote(item.object);
        if (item.component != PickComponent::None) {
            s += std::string(" ") + ComponentWord(item.component) + " " + std::to_string(item.componentIndex);
        }
        if (item.hasAt) s += " at " + pt(item.at);
        return s;
    }
    case InputKind::Select: {
        std::string s = "select " + Quote(item.object);
        if (item.component != PickComponent::None) {
            s += std::string(" ") + ComponentWord(item.component) + " " + std::to_string(item.componentIndex);
        }
        return s;
    }
    case InputKind::Cursor: return "cursor " + std::to_string(item.x) + " " + std::to_string(item.y);
    case InputKind::Point: return "point " + pt(item.point);
    case InputKind::Option: return "option " + item.name + (item.value.empty() ? "" : "=" + item.value);
    case InputKind::Number: return "number " + FormatNumber(item.number);
    case InputKind::String: return "string " + Quote(item.text);
    case InputKind::Enter: return "enter";
    case InputKind::Cancel: return "!";
    case InputKind::Key:
        // A lone digit names the digit's key: codes below 10 keep a leading zero.
        return "key " + std::string(item.key >= 0 && item.key < 10 ? "0" : "") + std::to_string(item.key);
    case InputKind::Mouse: {
        static const char* const actions[] = {"down", "move", "up", "dbl"};
        static const char* const buttons[] = {"left", "right", "middle"};
        std::string s = std::string("mouse ") + actions[static_cast<int>(item.mouseAction)] + " " +
                        buttons[static_cast<int>(item.mouseButton)] + " " + std::to_string(item.x) + " " +
                        std::to_string(item.y);
        if (item.shift) s += " +shift";
        if (item.ctrl) s += " +ctrl";
        if (item.alt) s += " +alt";
        return s;
    }
    case InputKind::Dialog: return "dialog " + item.name;
    case InputKind::Set: return "set " + item.name + "=" + Quote(item.value);
    case InputKind::Idle: return "idle";
    case InputKind::Screenshot: return "screenshot " + item.name + (item.wholeScreen ? " screen" : "");
    case InputKind::Action: {
        // Written bare when it reads back as one token.
        bool bare = !item.text.empty() && item.text[0] != '"';
        for (const char c : item.text) bare = bare && !IsBlank(c);
        return "action " + (bare ? item.text : Quote(item.text));
    }
    case InputKind::Menu: return "menu " + std::to_string(item.menuId);
    case InputKind::Answer: return "answer " + item.name;
    case InputKind::Box: return "box " + item.name;
    }
    return std::string();
}

MacroParseResult ParseMacro(const std::string& text, const std::string& source)
{
    MacroParseResult result;
    size_t pos = 0;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        pos = 3;
    }
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (last && raw.empty()) break;
        auto fail = [&](const std::string& reason) {
            result.messages.push_back((source.empty() ? std::string("macro") : source) + ":" +
                                      std::to_string(lineNo) + ": " + reason + "; line ignored");
            if (result.rejectedLine == 0) {
                result.rejectedLine = lineNo;
                // Shown as the name printer shows a name: the control
                // character or the byte that is not UTF-8 written out.
                result.rejectedText = HevKrPrintableName(Trim(raw), 80);
                result.rejectedReason = reason;
            }
        };
        if (!IsValidUtf8(raw)) {
            fail("invalid UTF-8");
            continue;
        }
        bool control = false;
        for (char c : raw) control |= (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
        if (control) {
            fail("control character in the line");
            continue;
        }
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        InputItem item;
        item.source = source;
        item.line = lineNo;
        if (line == "!") {
            item.kind = InputKind::Cancel;
            result.items.push_back(std::move(item));
            continue;
        }
        if (line[0] == '!' || line[0] == '_') {
            item.kind = InputKind::Script;
            item.text = line;
            result.items.push_back(std::move(item));
            continue;
        }
        std::string reason;
        if (!ParseItem(line, item, reason)) {
            fail(reason);
            continue;
        }
        result.items.push_back(std::move(item));
        if (last) break;
    }
    return result;
}

}  // namespace zh
