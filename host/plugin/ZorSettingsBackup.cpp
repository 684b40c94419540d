/*
 * Saves the host's settings to an INI-like UTF-16 file and loads them back on an idle call after
 * start-up. For saving, the host writes its settings into a BackupWriter, whose bytes go to a
 * temporary file that then takes the backup's name. For restoring, the file is read, checked line
 * by line, compared with the names the host saves now, tried on a copy of the settings and only
 * then loaded for real. ZorSetUpSettingsBackup stores the path that the idle watcher and
 * RemoveSettingsBackup use later, so it has to run first. Failures are printed to the error stream
 * and returned as false.
 */
#include "host/plugin/ZorSettingsBackup.h"
#include "framework/HevKrUserFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

// Larger files are no backup of host settings.
constexpr std::uintmax_t kMaxBackupBytes = 16u * 1024u * 1024u;

std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(zh::Utf16ToUtf8(path));
}

std::string Narrow(const std::u16string& text) { return zh::Utf16ToUtf8(text); }

// Writes the low byte first, matching the FF FE mark that FileBytes puts in front: u'A' (0x0041)
// becomes 41 00.
void AppendUtf16(std::string& out, const std::u16string& text) {
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A value the reader would change: written quoted and escaped.
bool NeedsQuotes(const std::u16string& value) {
    // An empty value is written as a bare "name=", which needs no quotes.
    if (value.empty()) {
        return false;
    }
    // Blanks at the ends could be trimmed by a reader, and a leading bracket or quote could be
    // taken for syntax. A blank inside, as in "two words", needs no quotes.
    if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == u'[' || value.front() == u'"') {
        return true;
    }
    for (char16_t c : value) {
        if (c == u'\n' || c == u'\r' || c == u'"' || c == u'\\') {
            return true;
        }
    }
    return false;
}

// Escaping keeps a value on one line, which BackupText relies on when it splits the file at line
// feeds. The value C:\a is written as "C:\\a", with the quotes.
std::u16string Quoted(const std::u16string& value) {
    std::u16string out = u"\"";
    for (char16_t c : value) {
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default: out.push_back(c);
        }
    }
    out += u"\"";
    return out;
}

// A section or entry name the file can hold so that it reads back the same.
bool SoundName(const std::u16string& name, bool section) {
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) {
        return false;
    }
    for (char16_t c : name) {
        // A section name ends at its closing bracket and an entry name at the first equals sign,
        // so neither may contain its own end mark. The other one is allowed: "a=b" is a sound
        // section name but not a sound entry name.
        if (c == u'\n' || c == u'\r' || c == 0 || (section ? c == u']' : c == u'=')) {
            return false;
        }
    }
    // An entry that starts with a bracket would be read as a section line, and INI files commonly
    // use the other two characters to start a comment.
    return section || (name.front() != u'[' && name.front() != u';' && name.front() != u'#');
}

// Restores the backup once, on the first idle call it gets. The path is read at that moment, not
// when the watcher is registered.
class RestoreBackupOnIdle : public CRhinoIsIdle {
public:
    RestoreBackupOnIdle() : CRhinoIsIdle(GetPlugInUuid()) {}
    ~RestoreBackupOnIdle() override { UnRegister(); }
    void Notify(const CParameters&) override {
        RestoreSettingsBackup(BackupFilePath());
        // Switched off whatever the restore returned, so a missing or refused backup is not tried
        // again on each idle call.
        Enable(false);
    }
};

}  // namespace

// Holds the path for the whole process. It is a reference so that ZorSetUpSettingsBackup can
// assign it, and it stays empty until then.
std::u16string& BackupFilePath() {
    static std::u16string path;
    return path;
}

// Collects one setting in memory. Sections and entries keep the order in which they first appear,
// which BackupText later compares with the host's own order. The answer is true even for a setting
// left out, so one bad name is reported but does not count as a failed save.
bool BackupWriter::SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t* value) {
    if (section == nullptr || entry == nullptr || value == nullptr) {
        return true;
    }
    const std::u16string sectionName(section);
    const std::u16string entryName(entry);
    if (!SoundName(sectionName, true) || !SoundName(entryName, false)) {
        ReportProblem("setting \"" + Narrow(sectionName) + "/" + Narrow(entryName) +
                      "\" has a name the backup cannot hold; left out");
        return true;
    }
    Section* target = nullptr;
    for (Section& s : m_sections) {
        if (s.name == sectionName) {
            target = &s;
            break;
        }
    }
    if (target == nullptr) {
        m_sections.push_back(Section{sectionName, {}});
        // Taken after push_back, because growing the vector can move its elements and leave older
        // pointers dangling.
        target = &m_sections.back();
    }
    for (Entry& e : target->entries) {
        if (e.name == entryName) {
            // A setting saved twice keeps its first place and takes the later value.
            e.value = value;
            return true;
        }
    }
    target->entries.push_back(Entry{entryName, value});
    return true;
}

// The writer only collects, so it has no value to give back.
bool BackupWriter::LoadProfileString(const char16_t*, const char16_t*, ON_wString&) const { return false; }

std::string BackupWriter::FileBytes() const {
    std::string out = "\xFF\xFE";
    for (const Section& s : m_sections) {
        // The line feed goes in front of each line, not after it. The text therefore starts with
        // an empty line and ends without a line feed.
        AppendUtf16(out, u"\n[" + s.name + u"]");
        for (const Entry& e : s.entries) {
            AppendUtf16(out, u"\n" + e.name + u"=" + (NeedsQuotes(e.value) ? Quoted(e.value) : e.value));
        }
    }
    return out;
}

bool WriteBackupFile(const BackupWriter& writer, const std::u16string& path) {
    const std::filesystem::path target = PathOf(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    // The bytes go to a file beside the target first, so a failed write leaves an earlier backup
    // as it was. Being in the same folder, it can be renamed without copying.
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string bytes = writer.FileBytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close, since buffered bytes may reach the disk only then. A file that could
        // not be opened is caught here too, because the stream stays in its failed state.
        if (!out) {
            std::filesystem::remove(temporary, ec);
            std::cerr << "Cant write backup of rhino config: " << target.string() << "\n\ncannot write the file\n";
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        std::cerr << "Cant write backup of rhino config: " << target.string() << "\n\n" << ec.message() << "\n";
        return false;
    }
    return true;
}

bool WriteSettingsBackup(const std::u16string& path) {
    try {
        BackupWriter writer;
        RhinoApp().AppSettings().SaveProfile(writer);
        // Settings the writer left out are listed, but the rest is still written.
        for (const std::string& problem : writer.Problems()) {
            std::cerr << "Backup of rhino config: " << problem << "\n";
        }
        return WriteBackupFile(writer, path);
    } catch (const std::exception& e) {
        const char* what = e.what();
        std::cerr << "Cant write backup of rhino config: " << Narrow(path) << "\n\n"
                  << (what != nullptr && *what != '\0' ? what : "Unknown exception") << "\n";
    }
    return false;
}

bool RemoveSettingsBackup() {
    std::error_code ec;
    std::filesystem::remove(PathOf(BackupFilePath()), ec);
    // The error code is tested rather than the result of remove, which is also false when there
    // was no file. Having nothing to remove counts as success.
    if (ec) {
        std::cerr << "Cant remove backup of rhino config: " << Narrow(BackupFilePath()) << ": " << ec.message()
                  << "\n";
        return false;
    }
    return true;
}

namespace {

// The sections and entries the host saves, in the order it saves them.
class SavedNames : public CRhinoProfileContext {
public:
    bool SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t*) override {
        if (section != nullptr && entry != nullptr) {
            names.emplace_back(section, entry);
        }
        return true;
    }
    using CRhinoProfileContext::SaveProfileString;
    bool LoadProfileString(const char16_t*, const char16_t*, ON_wString&) const override { return false; }
    std::vector<std::pair<std::u16string, std::u16string>> names;
};

// Whether a value the writer put in quotes ends with its closing quote (one
// not escaped by a backslash).
bool QuotesClosed(const std::u16string& value) {
    if (value.empty() || value.front() != u'"') {
        return true;
    }
    if (value.size() < 2 || value.back() != u'"') {
        return false;
    }
    std::size_t slashes = 0;
    // Counts the backslashes just before the last quote, stopping short of the opening one. An odd
    // count means that quote is escaped: "a\" has one and is still open, "a\\" has two and is
    // closed.
    for (std::size_t i = value.size() - 1; i > 1 && value[i - 1] == u'\\'; --i) {
        ++slashes;
    }
    return slashes % 2 == 0;
}

// The backup's text as UTF-8 when the bytes are a sound backup; else empty
// with the reason.
bool BackupText(const std::string& bytes, std::string& text, std::string& why) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        why = "no UTF-16 byte-order mark";
        return false;
    }
    // Half a character at the end points to a cut file. The check also keeps bytes[i + 1] inside
    // the string in the loop below.
    if (bytes.size() % 2 != 0) {
        why = "an odd number of bytes";
        return false;
    }
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        // The casts to unsigned char matter: where char is signed, a byte such as E9 would be
        // widened with set high bits and spoil the character.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) {
                why = "a lone surrogate";
                return false;
            }
            // Steps over the second half of a valid pair such as D83D DE00, which the next round
            // would otherwise report as lone.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            why = "a lone surrogate";
            return false;
        } else if (c == 0) {
            why = "a zero character";
            return false;
        }
    }
    // Every line is empty (the first), a section or an entry.
    std::size_t pos = 0;
    bool inSection = false;
    std::u16string section;
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    // Runs while pos is at most the size, so the last line is handled although no line feed
    // follows it. Setting pos to end + 1 then ends the loop.
    while (pos <= wide.size()) {
        std::size_t end = wide.find(u'\n', pos);
        if (end == std::u16string::npos) end = wide.size();
        const std::u16string line = wide.substr(pos, end - pos);
        if (!line.empty()) {
            if (line.front() == u'[') {
                // Three characters is the least for a section with a name, so "[]" is refused. A
                // line ending in a carriage return fails as well, because the bracket is no longer
                // last.
                if (line.back() != u']' || line.size() < 3) {
                    why = "a broken section line";
                    return false;
                }
                inSection = true;
                section = line.substr(1, line.size() - 2);
            } else if (line.find(u'=') == std::u16string::npos || line.front() == u'=' || !inSection) {
                why = "a line that is neither a section nor an entry";
                return false;
            } else {
                // Splits at the first equals sign, since names cannot contain one but values can:
                // "Path=a=b" has the name "Path" and the value "a=b".
                const std::size_t equals = line.find(u'=');
                if (!QuotesClosed(line.substr(equals + 1))) {
                    why = "a value cut inside its quotes";
                    return false;
                }
                entries.emplace_back(section, line.substr(0, equals));
            }
        }
        pos = end + 1;
    }
    // A backup holds every setting the host saves, in the host's order. One
    // that holds the first of them in that order and stops before the last
    // was cut, maybe inside its last value ("LanguageIdentifier=10" of
    // 1033): nothing of it is trusted.
    SavedNames saved;
    RhinoApp().AppSettings().SaveProfile(saved);
    // The size comparison comes first and keeps std::equal within the shorter list. A file without
    // entries matches trivially and is refused whenever the host saves at least one setting. A
    // shorter list that departs from the host's order is not refused here.
    if (entries.size() < saved.names.size() &&
        std::equal(entries.begin(), entries.end(), saved.names.begin())) {
        why = "it ends before the last setting the host saves (a cut file)";
        return false;
    }
    text = zh::Utf16ToUtf8(wide);
    return true;
}

}  // namespace

bool RestoreSettingsBackup(const std::u16string& path) {
    const std::filesystem::path file = PathOf(path);
    // A user's file: a pipe, a device or a folder in the backup's place is
    // refused at once, before anything is read; no backup there is no
    // backup to restore.
    std::string why;
    std::string text;
    std::string bytes;
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    if (!HevKrReadUserFile(file, kMaxBackupBytes, "settings backup", bytes, why, &code)) {
        // A missing file is the ordinary case of no backup and ends without a message; other
        // failures to read are reported.
        if (code != HevKrUserFileCode::Missing) {
            std::cerr << "Backup of rhino config not restored: " << why << "; no setting was changed\n";
        }
        return false;
    } else {
        why.clear();
        BackupText(bytes, text, why);
    }
    // The reason doubles as the result: BackupText sets it on each refusal and leaves it empty for
    // a sound file.
    if (!why.empty()) {
        std::cerr << "Backup of rhino config not restored: " << HevKrPrintableName(file) << ": " << why << "\n";
        return false;
    }
    // All or nothing: every value is tried on a copy of the settings first;
    // one refused value leaves the host's settings as they were.
    CRhinoIniProfileContext context;
    context.SetIniFileName(path.c_str());
    // A copy, not a reference, so loading into it does not touch the live settings.
    CRhinoAppSettings trial = RhinoApp().AppSettings();
    if (!trial.LoadProfile(context)) {
        std::cerr << "Backup of rhino config not restored: " << HevKrPrintableName(file) << ":";
        for (const std::string& problem : context.Problems()) {
            std::cerr << " " << problem << ";";
        }
        std::cerr << " no setting was changed\n";
        return false;
    }
    return RhinoApp().AppSettings().LoadProfile(context);
}

void RegisterBackupRestore() {
    // Static, so the watcher lives until the process ends and its destructor unregisters it. A
    // second call finds it registered and adds nothing.
    static RestoreBackupOnIdle watcher;
    if (!watcher.IsRegistered()) {
        watcher.Register();
    }
}

bool ZorSetUpSettingsBackup() {
    const char* appData = std::getenv("APPDATA");
    // With APPDATA unset or empty the folder is empty, and the path below becomes relative to the
    // current directory.
    const std::filesystem::path folder =
        appData != nullptr && *appData != '\0' ? std::filesystem::path(appData) : std::filesystem::path();
    const std::filesystem::path file = folder / "ZorSettings" / "rhinoSettingsBackup.ini";
    // Set before the watcher is registered, because its idle call reads this path.
    BackupFilePath() = zh::Utf8ToUtf16(file.string());
    RegisterBackupRestore();
    return true;
}
