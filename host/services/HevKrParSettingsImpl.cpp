#include "host/services/HevKrParSettingsImpl.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParArray.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOwnFileFlag = 2;
constexpr int kVariantFlag = 4;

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

std::string NameOf(const HevKrParBase& parameter) {
    return ToUtf8StdString(parameter.GetName());
}

HevKrWString Widen(const std::string& utf8) {
    const std::u16string w = Utf8ToStdWString(HevKrString(utf8.c_str(), static_cast<int>(utf8.size())));
    return HevKrWString(w.c_str(), static_cast<int>(w.size()));
}

bool ParseInt(const std::string& text, std::int32_t& value) {
    const std::string s = Trim(text);
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') {
        ++b;
    }
    const auto r = std::from_chars(b, e, value);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

bool ParseDouble(const std::string& text, double& value) {
    const std::string s = Trim(text);
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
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
    const std::string fixed = HevKrFormatC("%f", v);
    double back = 0;
    if (!std::isfinite(v) || (ParseDouble(fixed, back) && back == v)) {
        return fixed;
    }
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

std::string QuoteElement(const std::string& element) {
    std::string doubled;
    for (char c : element) {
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

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
}

// Elements between pairs of unescaped double quotes (a quote is escaped when
// an odd number of backslashes stands right before it). False for an
// element left open.
bool SplitQuoted(const std::string& text, std::vector<std::string>& elements) {
    elements.clear();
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
        const size_t open = unescapedQuote(at);
        if (open == std::string::npos) {
            return true;
        }
        const size_t close = unescapedQuote(open + 1);
        if (close == std::string::npos) {
            return false;
        }
        std::string element = text.substr(open + 1, close - open - 1);
        ReplaceAll(element, "\\\"", "\"");
        ReplaceAll(element, "\\\\", "\\");
        elements.push_back(element);
        at = close + 1;
    }
}

// Paths whose cached table was made while the file could not be read: read
// again once the file is there.
std::set<std::string>& UnreadPaths() {
    static std::set<std::string> paths;
    return paths;
}

HevKrNlsTable& CachedTable(const fs::path& path) {
    std::error_code ec;
    const bool readable = fs::is_regular_file(path, ec);
    const std::string key = path.string();
    HevKrNlsTable& table = FindNlsFile(path);
    if (!readable) {
        UnreadPaths().insert(key);
    } else if (UnreadPaths().erase(key) != 0) {
        // What was saved meanwhile stays over what the file says.
        HevKrNlsTable fresh = LoadNlsFile(path);
        for (auto& entry : table) {
            fresh[entry.first] = entry.second;
        }
        table.swap(fresh);
    }
    return table;
}

}  // namespace

HevKrParSettingsImpl::HevKrParSettingsImpl(const HevKrRefPtr<HevKrParList>& list) : m_list(list) {
    m_path = DefaultPath();
}

HevKrParSettingsImpl::~HevKrParSettingsImpl() = default;

fs::path HevKrParSettingsImpl::DefaultFolder() {
    if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && *appdata != '\0') {
        return fs::path(appdata) / "ZorSettings";
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        return fs::path(xdg) / "ZorSettings";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".config" / "ZorSettings";
    }
    return fs::path();
}

fs::path HevKrParSettingsImpl::DefaultPath() const {
    const fs::path folder = DefaultFolder();
    if (folder.empty() || !m_list) {
        return fs::path();
    }
    return folder / (NameOf(*m_list) + ".settings");
}

void HevKrParSettingsImpl::SetPath(const HevKrWString& path) {
    m_path = fs::path(ToUtf8StdString(path));
}

bool HevKrParSettingsImpl::FormatValue(const HevKrParValue& value, std::string& text) {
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
        return true;
    case HevKrParKindInts:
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
            text += (i ? ";" : "") + QuoteElement(elements[i]);
        }
        return true;
    }
    case HevKrParKindString: {
        const HevKrString& s = value.GetString();
        text.assign(s.GetData(), static_cast<size_t>(s.GetLength()));
        return true;
    }
    default:
        return false;
    }
}

bool HevKrParSettingsImpl::ParseValue(HevKrParValue& value, const std::string& text, std::string& why) {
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
        value.SetWString(Widen(text));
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
        if (!SplitQuoted(text, elements)) {
            why = "an element is not closed";
            return false;
        }
        value.SetStdStrings(elements);
        return true;
    }
    case HevKrParKindString:
        value.SetString(HevKrString(text.c_str(), static_cast<int>(text.size())));
        return true;
    default:
        return true;
    }
}

bool HevKrParSettingsImpl::ReadAll() {
    return m_list ? ReadAll(*m_list) : false;
}

bool HevKrParSettingsImpl::ReadAll(HevKrParList& list) {
    bool found = false;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        found |= ReadParameter(list.GetChildAt(i));
    }
    return found;
}

bool HevKrParSettingsImpl::ReadFlagged() {
    if (!m_list) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < m_list->GetChildCount(); ++i) {
        auto* ui = dynamic_cast<HevKrParUIValue*>(m_list->GetChildAt(i));
        if (ui != nullptr && (ui->GetDisplayHint() & kVariantFlag) != 0) {
            found |= ReadValue(*ui);
        }
    }
    return found;
}

bool HevKrParSettingsImpl::ReadParameter(HevKrParBase* parameter) {
    if (parameter == nullptr) {
        return false;
    }
    // Held while it reads: listeners run inside the setters.
    const HevKrRefPtr<HevKrParBase> hold(parameter);
    if (auto* ui = dynamic_cast<HevKrParUIValue*>(parameter)) {
        return (ui->GetDisplayHint() & kOwnFileFlag) != 0 ? ReadValue(*ui) : false;
    }
    if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
        return ReadValue(*value);
    }
    if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        return ReadAll(*list);
    }
    if (auto* array = dynamic_cast<HevKrParArray*>(parameter)) {
        HevKrRefPtr<HevKrParBase> prototype;
        array->GetPrototype(prototype);
        const bool found = ReadParameter(prototype.Get());
        if (prototype) {
            array->OnChildChanged(prototype.Get(), prototype->GetFirstId(), -1, false);
        }
        return found;
    }
    return false;
}

bool HevKrParSettingsImpl::ReadValue(HevKrParValue& value) {
    if (m_path.empty()) {
        return false;
    }
    const HevKrNlsTable& table = CachedTable(m_path);
    const std::string name = NameOf(value);
    const auto found = table.find(name);
    if (found == table.end()) {
        return false;
    }
    std::string why;
    if (!ParseValue(value, ToUtf8StdString(found->second), why)) {
        std::string shown = ToUtf8StdString(found->second);
        if (shown.size() > 40) {
            shown = shown.substr(0, 40) + "...";
        }
        m_problems.push_back(m_path.string() + ": " + name + "=\"" + shown + "\": " + why + "; the value is kept");
    }
    return true;
}

void HevKrParSettingsImpl::WriteValue(const HevKrParValue& value, std::string& out) {
    std::string text;
    if (!FormatValue(value, text)) {
        return;
    }
    const std::string name = NameOf(value);
    m_written.emplace_back(name, Widen(text));
    out += name + "=\"" + text + "\"\r\n";
}

void HevKrParSettingsImpl::WriteParameter(HevKrParBase* parameter, std::string& out) {
    if (parameter == nullptr) {
        return;
    }
    if (auto* ui = dynamic_cast<HevKrParUIValue*>(parameter)) {
        if ((ui->GetDisplayHint() & kOwnFileFlag) != 0) {
            WriteValue(*ui, out);
        }
    } else if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            WriteParameter(list->GetChildAt(i), out);
        }
    } else if (auto* array = dynamic_cast<HevKrParArray*>(parameter)) {
        WriteParameter(array->GetCurrentElement(), out);
    }
}

bool HevKrParSettingsImpl::WriteAll() {
    m_written.clear();
    std::string out;
    if (m_list) {
        for (int i = 0; i < m_list->GetChildCount(); ++i) {
            WriteParameter(m_list->GetChildAt(i), out);
        }
    }
    return Commit(out);
}

bool HevKrParSettingsImpl::WriteFlagged() {
    m_written.clear();
    std::string out;
    if (m_list) {
        for (int i = 0; i < m_list->GetChildCount(); ++i) {
            HevKrParBase* child = m_list->GetChildAt(i);
            if (auto* ui = dynamic_cast<HevKrParUIValue*>(child)) {
                if ((ui->GetDisplayHint() & kVariantFlag) != 0) {
                    WriteValue(*ui, out);
                }
            } else if (auto* list = dynamic_cast<HevKrParList*>(child)) {
                for (int k = 0; k < list->GetChildCount(); ++k) {
                    WriteParameter(list->GetChildAt(k), out);
                }
            } else if (auto* array = dynamic_cast<HevKrParArray*>(child)) {
                WriteParameter(array->GetCurrentElement(), out);
            }
        }
    }
    return Commit(out);
}

bool HevKrParSettingsImpl::Commit(const std::string& text) {
    bool ok = false;
    if (m_path.empty()) {
        m_problems.push_back("no settings folder (APPDATA, XDG_CONFIG_HOME and HOME unset); nothing written");
    } else {
        std::error_code ec;
        if (m_path.has_parent_path()) {
            fs::create_directories(m_path.parent_path(), ec);
        }
        const std::string temp = m_path.string() + ".tmp-" + std::to_string(static_cast<long>(getpid()));
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (f == nullptr) {
            m_problems.push_back(m_path.string() + ": cannot be written (" + std::strerror(errno) + ")");
        } else {
            const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
            const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
            const bool closed = std::fclose(f) == 0;
            if (written && flushed && closed) {
                fs::rename(temp, m_path, ec);
                ok = !ec;
            }
            if (!ok) {
                std::remove(temp.c_str());
                m_problems.push_back(m_path.string() + ": cannot be written; the old file is kept");
            }
        }
    }
    // Later reads see what was written, also when the file could not be.
    if (!m_path.empty()) {
        HevKrNlsTable& table = CachedTable(m_path);
        for (const auto& entry : m_written) {
            table[entry.first] = entry.second;
        }
    }
    return ok;
}

namespace {

// The host's settings over a list: forwards to one HevKrParSettingsImpl.
class HostParSettings : public HevKrParSettings {
public:
    explicit HostParSettings(HevKrParList* list)
        : HevKrParSettings(list), m_impl(HevKrMakeRef<HevKrParSettingsImpl>(HevKrRefPtr<HevKrParList>(list))) {}

    bool LoadVariant(const HevKrWString& fileName) override { return ReadFlagged(fileName); }
    bool ReadAll() override { return m_impl->ReadAll(); }
    bool WriteAll() override { return m_impl->WriteAll(); }
    bool ReadAll(const HevKrWString& path) override {
        m_impl->SetPath(path);
        return m_impl->ReadAll();
    }
    bool WriteAll(const HevKrWString& path) override {
        m_impl->SetPath(path);
        return m_impl->WriteAll();
    }
    bool ReadFlagged(const HevKrWString& path) override {
        m_impl->SetPath(path);
        return m_impl->ReadFlagged();
    }
    bool WriteFlagged(const HevKrWString& path) override {
        m_impl->SetPath(path);
        return m_impl->WriteFlagged();
    }

private:
    HevKrRefPtr<HevKrParSettingsImpl> m_impl;
};

}  // namespace

void HevKrInstallParSettings() {
    HevKrParSettings::SetMaker([](HevKrParList* list) -> HevKrRefPtr<HevKrParSettings> {
        if (list == nullptr) {
            return HevKrRefPtr<HevKrParSettings>();
        }
        return HevKrRefPtr<HevKrParSettings>::Adopt(new HostParSettings(list));
    });
}
