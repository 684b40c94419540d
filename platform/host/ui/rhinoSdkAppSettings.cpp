// Stands in for the host SDK: application settings and profile contexts.
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "framework/HevKrUserFile.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"
#include "platform/host/ui/zh_macro.h"

namespace {

// Settings live in CRhinoAppSettings and travel as strings to and from a profile context, which
// CRhinoIniProfileContext holds in memory as sections of entries. EnsureLoaded reads the file at
// the first load, save or WriteText, not when the context is made. Saved values stay in memory
// until Flush writes them all to a temporary file and renames it over the old one. Unreadable
// input goes to ReportProblem and is skipped, so one bad line or value does not stop the rest. The
// setters call zh::NotifyAppSettingsChanged after the change, while LoadProfile assigns the
// members directly.
std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::u16string U16(const char16_t* s)
{
    // A null pointer becomes an empty string, since building a std::u16string from null is
    // undefined.
    return s ? std::u16string(s) : std::u16string();
}

std::string Utf8(const std::u16string& s)
{
    return zh::Utf16ToUtf8(s);
}

// A quoted value's unescaped text; false for an open quote or text after the
// closing one.
bool Unquote(const std::string& v, std::string& out)
{
    out.clear();
    // Reading starts behind the opening quote, so the caller must have checked that v[0] is one.
    size_t i = 1;
    while (i < v.size()) {
        const char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            const char n = v[i + 1];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
            i += 2;
        } else if (c == '"') {
            // The closing quote must be the last character: "a" closes at index 2 of 3 and passes,
            // while "a" b closes at index 2 of 5 and fails.
            return i + 1 == v.size();
        } else {
            out += c;
            ++i;
        }
    }
    return false;
}

std::string Quote(const std::string& v)
{
    std::string q = "\"";
    // The reverse of Unquote. Backslashes are escaped too, as a value ending in one would
    // otherwise escape its closing quote. Line breaks must become two plain characters because
    // ReadText splits lines before it looks at quotes.
    for (char c : v) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (c == '\n') {
            q += "\\n";
        } else if (c == '\r') {
            q += "\\r";
        } else {
            q += c;
        }
    }
    return q + "\"";
}

bool ReadInt(const ON_wString& text, long long lower, long long upper, long long& value)
{
    double v = 0;
    const std::string s = text.ToUtf8();
    // Whole numbers only: digits with an optional sign (no exponent, no point).
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (i == 0 && (c == '-' || c == '+')))) return false;
    }
    // The range is tested on the double before the cast, since casting a double that does not fit
    // a long long is undefined. On failure the caller's value is left alone.
    if (!zh::ParseMacroNumber(s, v) || v < static_cast<double>(lower) || v > static_cast<double>(upper)) return false;
    value = static_cast<long long>(v);
    return true;
}

// The digits must match exactly, the words in any case. Other text, such as "yes" or an empty
// value, returns false and leaves the caller's value as it was.
bool ReadBool(const ON_wString& text, bool& value)
{
    if (text == ON_wString(u"1") || text.CompareNoCase(u"true") == 0) {
        value = true;
        return true;
    }
    if (text == ON_wString(u"0") || text.CompareNoCase(u"false") == 0) {
        value = false;
        return true;
    }
    return false;
}

}  // namespace

// CRhinoProfileContext --------------------------------------------------------

CRhinoProfileContext::~CRhinoProfileContext() = default;

bool CRhinoProfileContext::SaveProfileString(const char16_t* section, const char16_t* entry, const char* value)
{
    // A null value is saved as an empty one. The wide overload called here is virtual, so a
    // derived context has to implement only that one to get both.
    const std::u16string w = zh::Utf8ToUtf16(value ? value : "");
    return SaveProfileString(section, entry, w.c_str());
}

void CRhinoProfileContext::ReportProblem(const std::string& problem)
{
    // Problems add up over the life of the context; the class has no way to clear them.
    m_problems.push_back(problem);
}

bool CRhinoProfileContext::Flush()
{
    // A context that keeps nothing outside memory has nothing to write, so this counts as success.
    return true;
}

// CRhinoIniProfileContext -----------------------------------------------------

CRhinoIniProfileContext::CRhinoIniProfileContext()
{
    ON_wString folder;
    // The name is joined without a separator, so the folder text has to end in one. Without a
    // folder m_path stays empty: saving and loading then work in memory only, and Flush fails.
    if (CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder(folder)) m_path = folder.ToUtf8() + "zorhost.ini";
}

CRhinoIniProfileContext::~CRhinoIniProfileContext() = default;

void CRhinoIniProfileContext::SetIniFileName(const char16_t* path)
{
    m_path = Utf8(U16(path));
    // Clearing the flag makes the next access read the new file. Values saved for the old name but
    // not flushed are dropped with the sections.
    m_loaded = false;
    m_sections.clear();
}

std::string CRhinoIniProfileContext::IniFileName() const
{
    return m_path;
}

// Finds the section or adds an empty one at the end. The reference points into m_sections, so it
// holds only until another section is added.
CRhinoIniProfileContext::Section& CRhinoIniProfileContext::SectionFor(const std::u16string& name)
{
    for (Section& s : m_sections) {
        if (s.name == name) return s;
    }
    m_sections.push_back(Section{name, {}});
    return m_sections.back();
}

void CRhinoIniProfileContext::ReadText(const std::string& text)
{
    // The text stands for the file: the file is not read after it.
    m_loaded = true;
    // Entries are looked up by name while reading, so that many entries (or
    // many repeats of one) read in linear time.
    std::unordered_map<std::u16string, size_t> sectionIndex;
    // The maps hold positions rather than pointers, since a push_back may move the sections or
    // entries. They start with what is already held, so the text's entries replace those values
    // instead of doubling them.
    for (size_t i = 0; i < m_sections.size(); ++i) sectionIndex[m_sections[i].name] = i;
    std::unordered_map<std::u16string, std::unordered_map<std::u16string, size_t>> entryIndex;
    for (const Section& s : m_sections) {
        auto& m = entryIndex[s.name];
        for (size_t i = 0; i < s.entries.size(); ++i) m[s.entries[i].name] = i;
    }
    size_t pos = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNo = 0;
    // The position of the section that takes the entries; -1 while there is none, either before
    // the first header or after a broken one.
    long current = -1;
    const std::string where = m_path.empty() ? std::string("profile") : m_path;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its line break; pos then ends one past the text, which stops the
        // loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto problem = [&](const std::string& why) {
            ReportProblem(where + ":" + std::to_string(lineNo) + ": " + why);
        };
        // Checked line by line and before any conversion to UTF-16, so a bad line costs only
        // itself.
        if (!zh::IsValidUtf8(line) || line.find('\0') != std::string::npos) {
            problem("invalid text; line skipped");
            continue;
        }
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // "[General]" passes. "[", "[ ]" and "[General] x" do not, as a header needs a closing
            // bracket at its end and a name that is not blank.
            if (line.back() != ']' || Trim(line.substr(1, line.size() - 2)).empty()) {
                problem("broken section header; its entries are skipped");
                // Leaving the old section current would file the entries below under the wrong
                // name. With -1 each of them is reported and skipped.
                current = -1;
                continue;
            }
            const std::u16string name = zh::Utf8ToUtf16(Trim(line.substr(1, line.size() - 2)));
            // A header seen before leads back to its first section, so a section split over the
            // file is gathered into one.
            auto it = sectionIndex.find(name);
            if (it == sectionIndex.end()) {
                m_sections.push_back(Section{name, {}});
                it = sectionIndex.emplace(name, m_sections.size() - 1).first;
            }
            current = static_cast<long>(it->second);
            continue;
        }
        const size_t eq = line.find('=');
        // The line is already trimmed, so an equals sign at position 0 means an entry without a
        // name.
        if (eq == std::string::npos || eq == 0) {
            problem("not an entry; line skipped");
            continue;
        }
        if (current < 0) {
            problem("entry outside any section; skipped");
            continue;
        }
        // Only the first equals sign splits: "a=b=c" is the entry a with the value b=c.
        const std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        // A bare value is taken whole, including any ';' or '#' in it, because comments count only
        // at the start of a line.
        if (!value.empty() && value[0] == '"') {
            std::string unquoted;
            if (!Unquote(value, unquoted)) {
                problem("open quote in the value of \"" + key.substr(0, 40) + "\"; entry skipped");
                continue;
            }
            value = unquoted;
        }
        Section& s = m_sections[static_cast<size_t>(current)];
        const std::u16string wkey = zh::Utf8ToUtf16(key);
        auto& index = entryIndex[s.name];
        auto found = index.find(wkey);
        // A repeated entry changes the value in place, so it keeps the position of its first
        // appearance.
        if (found != index.end()) {
            s.entries[found->second].value = zh::Utf8ToUtf16(value);
        } else {
            index.emplace(wkey, s.entries.size());
            s.entries.push_back(Entry{wkey, zh::Utf8ToUtf16(value)});
        }
    }
}

std::string CRhinoIniProfileContext::WriteText() const
{
    // Needed here because Flush may be the first call on a context; the file's own entries would
    // be missing from the new text otherwise.
    EnsureLoaded();
    std::string out;
    for (const Section& s : m_sections) {
        out += "[" + Utf8(s.name) + "]\n";
        // Every value is quoted, which keeps its leading and trailing blanks; ReadText trims bare
        // ones.
        for (const Entry& e : s.entries) out += Utf8(e.name) + "=" + Quote(Utf8(e.value)) + "\n";
    }
    return out;
}

namespace {
// The largest profile read: the host's own settings are a few kilobytes; the
// bound is that of a settings backup, which is a profile too.
constexpr std::uint64_t kMaxProfileBytes = 16u * 1024u * 1024u;
}  // namespace

void CRhinoIniProfileContext::EnsureLoaded() const
{
    if (m_loaded) return;
    auto* self = const_cast<CRhinoIniProfileContext*>(this);
    // Set before reading, so a file that is missing or refused is not tried again until
    // SetIniFileName clears the flag.
    self->m_loaded = true;
    if (m_path.empty()) return;
    // A profile is a user's file: a pipe, a device or a folder in its place
    // is refused before anything is read, and so is a file far larger than
    // any profile.
    std::string text;
    std::string why;
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    if (!HevKrReadUserFile(m_path, kMaxProfileBytes, "profile", text, why, &code)) {
        // A missing file is the normal state before the first Flush and is passed over without a
        // report.
        if (code != HevKrUserFileCode::Missing) self->ReportProblem(why + "; not read");
        return;
    }
    // A UTF-16 little-endian file (the mark FF FE) is read as its UTF-8
    // text; broken UTF-16 is not read at all.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        std::u16string wide;
        // Each unit takes two bytes, so an odd size cannot be whole. The loop starts behind the
        // mark and puts the low byte first: 41 00 becomes 0x0041.
        bool sound = text.size() % 2 == 0;
        for (size_t i = 2; sound && i + 1 < text.size(); i += 2) {
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                                 (static_cast<unsigned char>(text[i + 1]) << 8)));
        }
        for (size_t i = 0; sound && i < wide.size(); ++i) {
            const char16_t c = wide[i];
            if (c >= 0xD800 && c <= 0xDBFF) {
                // A high surrogate needs a low one right behind it. The step below then skips that
                // low half, which would be taken for a lone one by the next turn.
                sound = i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
                ++i;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                sound = false;
            }
        }
        if (!sound) {
            self->ReportProblem(m_path + ": broken UTF-16 text; not read");
            return;
        }
        text = zh::Utf16ToUtf8(wide);
    }
    // Entries saved before the file was read win over the file's.
    std::vector<Section> saved;
    saved.swap(self->m_sections);
    self->ReadText(text);
    for (const Section& s : saved) {
        for (const Entry& e : s.entries) {
            Section& target = self->SectionFor(s.name);
            bool replaced = false;
            for (Entry& t : target.entries) {
                if (t.name == e.name) {
                    t.value = e.value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) target.entries.push_back(e);
        }
    }
}

bool CRhinoIniProfileContext::SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t* value)
{
    // An empty value is allowed. Empty section or entry names are not, as ReadText would refuse
    // "[]" and "=value" on the way back.
    if (!section || !entry || !value || !*section || !*entry) return false;
    // The file is read before the value is stored, so that the saved value replaces the one from
    // the file and not the other way round.
    EnsureLoaded();
    Section& s = SectionFor(section);
    for (Entry& e : s.entries) {
        if (e.name == entry) {
            e.value = value;
            return true;
        }
    }
    s.entries.push_back(Entry{entry, value});
    return true;
}

bool CRhinoIniProfileContext::LoadProfileString(const char16_t* section, const char16_t* entry,
                                                ON_wString& value) const
{
    if (!section || !entry) return false;
    EnsureLoaded();
    for (const Section& s : m_sections) {
        // Names are compared exactly, including case, just as ReadText and SaveProfileString do.
        if (s.name != section) continue;
        for (const Entry& e : s.entries) {
            if (e.name == entry) {
                value = ON_wString(e.value);
                return true;
            }
        }
    }
    return false;
}

bool CRhinoIniProfileContext::Flush()
{
    if (m_path.empty()) {
        ReportProblem("no profile file (no profile folder)");
        return false;
    }
    const std::string text = WriteText();
    const std::filesystem::path target(m_path);
    std::error_code ec;
    // The error is not tested here: if the folder cannot be made, opening the temporary file fails
    // and is reported.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    // The process id keeps two processes from writing the same one.
    const std::string temp = m_path + ".tmp-" + std::to_string(static_cast<long>(getpid()));
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        ReportProblem(m_path + ": cannot be written (" + std::strerror(errno) + ")");
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fflush hands the C library's buffer to the system and fsync sends it to the disk. Both come
    // before the rename, so the new name does not point at unwritten data.
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    // Closed whatever happened before, so a failed write does not leak the handle; closing can
    // fail too and counts.
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temp.c_str());
        ReportProblem(m_path + ": cannot be written");
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        ReportProblem(m_path + ": cannot be replaced (" + ec.message() + ")");
        return false;
    }
    return true;
}

// CRhinoAppSettings -----------------------------------------------------------

void CRhinoAppSettings::SetOsnapMode(unsigned int osnap_bits, bool bEnable)
{
    // With the mode 0x200001, clearing 0x200000 leaves 0x1; bits outside the argument keep their
    // state.
    if (bEnable) m_osnap_mode |= osnap_bits;
    else m_osnap_mode &= ~osnap_bits;
    zh::NotifyAppSettingsChanged();
}

void CRhinoAppSettings::SetUiPaintColorSettings(const CRhinoUiPaintColorSettings& s)
{
    m_paint_colors = s;
    zh::NotifyAppSettingsChanged();
}

void CRhinoAppSettings::SetAppearanceSettings(const CRhinoAppAppearanceSettings& s)
{
    m_appearance = s;
    zh::NotifyAppSettingsChanged();
}

void CRhinoAppSettings::SetGeneralSettings(const CRhinoAppGeneralSettings& s)
{
    m_general = s;
    zh::NotifyAppSettingsChanged();
}

void CRhinoAppSettings::EnableOsnaps(bool bEnable)
{
    m_osnaps_on = bEnable;
    zh::NotifyAppSettingsChanged();
}

void CRhinoAppSettings::EnableGridSnap(bool bEnable)
{
    m_grid_snap = bEnable;
    zh::NotifyAppSettingsChanged();
}

bool CRhinoAppSettings::SaveProfile(CRhinoProfileContext& context) const
{
    auto number = [](long long v) { return std::to_string(v); };
    // The &= does not short-circuit, so an entry that fails does not keep the later ones from
    // being saved. The paint colours are not among the entries.
    bool ok = true;
    ok &= context.SaveProfileString(u"Appearance", u"LanguageIdentifier",
                                    number(m_appearance.m_language_identifier).c_str());
    ok &= context.SaveProfileString(u"Appearance", u"ViewportTabsVisibleAtStart",
                                    m_appearance.ViewportTabsVisibleAtStart() ? "1" : "0");
    ok &= context.SaveProfileString(u"General", u"MiddleMouseMode", number(m_general.m_middle_mouse_mode).c_str());
    ok &= context.SaveProfileString(u"General", u"MiddleMouseMacro", m_general.m_middle_mouse_macro.Array());
    ok &= context.SaveProfileString(u"ModelAids", u"OsnapMode", number(m_osnap_mode).c_str());
    ok &= context.SaveProfileString(u"ModelAids", u"ObjectSnap", m_osnaps_on ? "1" : "0");
    ok &= context.SaveProfileString(u"ModelAids", u"GridSnap", m_grid_snap ? "1" : "0");
    // Flush stands first so that it runs even when an entry failed.
    return context.Flush() && ok;
}

bool CRhinoAppSettings::LoadProfile(CRhinoProfileContext& context)
{
    bool ok = true;
    // Reports the text, cut to 40 bytes, and marks the load as failed without ending it; the
    // entries after it are still read.
    auto refuse = [&](const char* section, const char* entry, const ON_wString& text) {
        std::string shown = text.ToUtf8();
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
        context.ReportProblem(std::string("[") + section + "] " + entry + ": \"" + shown +
                              "\" cannot be read; the value is kept");
        ok = false;
    };
    ON_wString text;
    long long v = 0;
    bool b = false;
    if (context.LoadProfileString(u"Appearance", u"LanguageIdentifier", text)) {
        // The range is 1 to 65535. The shared v is used only after ReadInt returned true, so no
        // value of an earlier entry slips in.
        if (ReadInt(text, 1, 0xFFFF, v)) m_appearance.m_language_identifier = static_cast<unsigned int>(v);
        else refuse("Appearance", "LanguageIdentifier", text);
    }
    if (context.LoadProfileString(u"Appearance", u"ViewportTabsVisibleAtStart", text)) {
        if (ReadBool(text, b)) m_appearance.SetViewportTabsVisibleAtStart(b);
        else refuse("Appearance", "ViewportTabsVisibleAtStart", text);
    }
    if (context.LoadProfileString(u"General", u"MiddleMouseMode", text)) {
        if (ReadInt(text, 0, 2, v)) m_general.m_middle_mouse_mode = static_cast<int>(v);
        else refuse("General", "MiddleMouseMode", text);
    }
    // Any text is a valid macro, so this entry cannot be refused.
    if (context.LoadProfileString(u"General", u"MiddleMouseMacro", text)) m_general.m_middle_mouse_macro = text;
    if (context.LoadProfileString(u"ModelAids", u"OsnapMode", text)) {
        // The upper bound is that of 32 bits, so a mode with its highest bit set, saved as an
        // unsigned decimal, reads back.
        if (ReadInt(text, 0, 0xFFFFFFFFLL, v)) m_osnap_mode = static_cast<unsigned int>(v);
        else refuse("ModelAids", "OsnapMode", text);
    }
    if (context.LoadProfileString(u"ModelAids", u"ObjectSnap", text)) {
        if (ReadBool(text, b)) m_osnaps_on = b;
        else refuse("ModelAids", "ObjectSnap", text);
    }
    if (context.LoadProfileString(u"ModelAids", u"GridSnap", text)) {
        if (ReadBool(text, b)) m_grid_snap = b;
        else refuse("ModelAids", "GridSnap", text);
    }
    return ok;
}

ON_Color CRhinoUiPaintColorSettings::ColorAt(int position) const
{
    // The order must follow the numbers in the header, as callers pass them: position 7 reads
    // colors[6], the button face.
    const ON_Color* colors[] = {&m_window,          &m_window_frame,         &m_title_bar,
                                &m_title_bar_inactive, &m_title_text,       &m_title_text_inactive,
                                &m_button_face,     &m_button_face_disabled, &m_button_highlight,
                                &m_button_shadow,   &m_edit_background,      &m_selection,
                                &m_text,            &m_text_disabled,        &m_selection_text};
    // The bound comes from the array itself, so a colour added to the list is reachable at once.
    // Positions 0 and 16 give black.
    if (position < 1 || position > static_cast<int>(sizeof(colors) / sizeof(colors[0]))) return ON_Color(0, 0, 0);
    return *colors[position - 1];
}
