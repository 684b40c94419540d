#include "host/services/HevKrParSettingsImpl.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrSettingsFolder.h"
#include "framework/HevKrUserFile.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParArray.h"

namespace {

namespace fs = std::filesystem;

std::string NameOf(const HevKrParBase& parameter) {
    return ToUtf8StdString(parameter.GetName());
}

// True when the regular file at the path holds exactly these bytes.
bool HoldsExactly(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec) {
        return false;
    }
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::string held(bytes.size(), '\0');
    const bool read = std::fread(held.data(), 1, held.size(), f) == held.size() && std::fgetc(f) == EOF;
    std::fclose(f);
    return read && held == bytes;
}

constexpr int kOwnFileFlag = 2;
constexpr int kVariantFlag = 4;

// Paths whose cached table was made while the file could not be read: read
// again once the file is there.
std::set<std::string>& UnreadPaths() {
    static std::set<std::string> paths;
    return paths;
}

// The size and modification time of a file as its cached table last saw
// it: a file replaced since (by another program, or by the user between two
// imports of one options file) is read again instead of answering what it
// held before.
struct FileStamp {
    std::uintmax_t size = 0;
    fs::file_time_type time{};
    bool operator==(const FileStamp& other) const { return size == other.size && time == other.time; }
};

std::map<std::string, FileStamp>& SeenStamps() {
    static std::map<std::string, FileStamp> stamps;
    return stamps;
}

bool StampOf(const fs::path& path, FileStamp& stamp) {
    std::error_code ec;
    stamp.size = fs::file_size(path, ec);
    if (ec) return false;
    stamp.time = fs::last_write_time(path, ec);
    return !ec;
}

void RememberStamp(const fs::path& path) {
    FileStamp stamp;
    if (StampOf(path, stamp)) {
        SeenStamps()[path.string()] = stamp;
    }
}

// The lines of each cached file that held no value, as its last read found
// them: every read of the file reports them, not only the first.
std::map<std::string, HevKrNlsSkippedLines>& SkippedLinesOf() {
    static std::map<std::string, HevKrNlsSkippedLines> lines;
    return lines;
}

// Reads the file into the table under the checks of every user file; the
// refusal or the skipped lines go to the report.
bool LoadChecked(const fs::path& path, HevKrNlsTable& table, HevKrParSettings::ReadReport* report) {
    std::string why;
    HevKrNlsSkippedLines skipped;
    const bool read =
        ReadNlsFile(path, HevKrParSettingsImpl::kMaxFileBytes, "settings file", table, why, &skipped);
    if (!read) {
        if (report != nullptr) {
            report->refused = why;
        }
        return false;
    }
    SkippedLinesOf()[path.string()] = skipped;
    return true;
}

HevKrNlsTable& CachedTable(const fs::path& path, HevKrParSettings::ReadReport* report = nullptr) {
    // Checked before anything is read: a pipe, a device or a folder is
    // refused at once, and so is a file larger than a settings file can be.
    std::string why;
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    const bool readable = HevKrCheckUserFile(path, HevKrParSettingsImpl::kMaxFileBytes, "settings file", why, &code);
    if (!readable && code != HevKrUserFileCode::Missing && report != nullptr) {
        report->refused = HevKrPrintableName(path) + ": " + why;
    }
    const std::string key = path.string();
    HevKrNlsTable* cached = FindCachedNlsFile(path);
    if (cached == nullptr) {
        HevKrNlsTable fresh;
        if (readable && LoadChecked(path, fresh, report)) {
            RememberStamp(path);
        } else {
            UnreadPaths().insert(key);
        }
        cached = &StoreNlsFile(path, std::move(fresh));
    } else if (!readable) {
        UnreadPaths().insert(key);
    } else if (UnreadPaths().count(key) != 0) {
        // What was saved meanwhile stays over what the file says.
        HevKrNlsTable fresh;
        if (LoadChecked(path, fresh, report)) {
            UnreadPaths().erase(key);
            for (auto& entry : *cached) {
                fresh[entry.first] = entry.second;
            }
            cached->swap(fresh);
            RememberStamp(path);
        }
    } else {
        FileStamp now;
        const auto seen = SeenStamps().find(key);
        if (StampOf(path, now) && seen != SeenStamps().end() && !(seen->second == now)) {
            HevKrNlsTable fresh;
            if (LoadChecked(path, fresh, report)) {
                cached->swap(fresh);
            }
        }
        if (seen == SeenStamps().end() || !(seen->second == now)) {
            SeenStamps()[key] = now;
        }
    }
    if (report != nullptr && report->refused.empty() && readable) {
        const auto lines = SkippedLinesOf().find(key);
        if (lines != SkippedLinesOf().end()) {
            report->skippedLines = lines->second.count;
            report->skippedWhere = lines->second.Where();
        }
    }
    return *cached;
}

}  // namespace

HevKrParSettingsImpl::HevKrParSettingsImpl(const HevKrRefPtr<HevKrParList>& list) : m_list(list) {
    m_path = DefaultPath();
}

HevKrParSettingsImpl::~HevKrParSettingsImpl() = default;

fs::path HevKrParSettingsImpl::DefaultFolder() {
    return HevKrSettingsFolder();
}

fs::path HevKrParSettingsImpl::DefaultPath() const {
    const fs::path folder = DefaultFolder();
    if (folder.empty() || !m_list) {
        return fs::path();
    }
    return folder / (NameOf(*m_list) + ".settings");
}

void HevKrParSettingsImpl::SetPath(const HevKrWString& path) {
    // A name that is not UTF-8 comes as its bytes' surrogates: the file it
    // names is the one read and written.
    m_path = fs::path(HevKrWideToPath(path.ToStdWString()));
}

void HevKrParSettingsImpl::NoteRead() {
    if (!m_lastRead.refused.empty()) {
        m_problems.push_back(m_lastRead.refused + "; nothing was read");
    } else if (m_lastRead.skippedLines > 0) {
        m_problems.push_back(HevKrPrintableName(m_path) + ": " + std::to_string(m_lastRead.skippedLines) +
                             (m_lastRead.skippedLines == 1 ? " line holds" : " lines hold") +
                             " no value (line " + m_lastRead.skippedWhere + "); skipped");
    }
}

bool HevKrParSettingsImpl::ReadAll() {
    m_lastRead = HevKrParSettings::ReadReport();
    if (!m_list || m_path.empty()) {
        return false;
    }
    // The file's table is looked up once for the whole read.
    m_table = &CachedTable(m_path, &m_lastRead);
    NoteRead();
    if (!m_lastRead.refused.empty()) {
        m_table = nullptr;
        return false;
    }
    const bool found = ReadAll(*m_list);
    m_table = nullptr;
    return found;
}

bool HevKrParSettingsImpl::ReadAll(HevKrParList& list) {
    bool found = false;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        found |= ReadParameter(list.GetChildAt(i));
    }
    return found;
}

bool HevKrParSettingsImpl::ReadFlagged() {
    m_lastRead = HevKrParSettings::ReadReport();
    if (!m_list || m_path.empty()) {
        return false;
    }
    m_table = &CachedTable(m_path, &m_lastRead);
    NoteRead();
    if (!m_lastRead.refused.empty()) {
        // Nothing of a refused file is taken, not even what an earlier read
        // of the same path left in the cache.
        m_table = nullptr;
        return false;
    }
    bool found = false;
    for (int i = 0; i < m_list->GetChildCount(); ++i) {
        auto* ui = dynamic_cast<HevKrParUIValue*>(m_list->GetChildAt(i));
        if (ui != nullptr && (ui->GetDisplayHint() & kVariantFlag) != 0) {
            found |= ReadValue(*ui);
        }
    }
    m_table = nullptr;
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
    const HevKrNlsTable& table = m_table != nullptr ? *m_table : CachedTable(m_path);
    const std::string name = NameOf(value);
    const auto found = table.find(name);
    if (found == table.end()) {
        return false;
    }
    const auto mark = table.find(kEscapesKey);
    const bool escaped = mark != table.end() && ToUtf8StdString(mark->second) == kEscapesText;
    std::string why;
    if (!ParseValue(value, ToUtf8StdString(found->second), why, escaped)) {
        // The file's name, the value's and its text printed as names are:
        // nothing of them reaches a terminal raw.
        const std::string shown = HevKrPrintableName(ToUtf8StdString(found->second), 40);
        m_problems.push_back(HevKrPrintableName(m_path) + ": " + HevKrPrintableName(name) + "=\"" + shown + "\": " + why +
                             "; the value is kept");
    }
    return true;
}

void HevKrParSettingsImpl::WriteValue(const HevKrParValue& value, std::string& out) {
    std::string text;
    m_needsEscapes = m_needsEscapes || NeedsEscapes(value);
    if (!FormatValue(value, text, m_escaped)) {
        return;
    }
    const std::string name = NameOf(value);
    m_written.emplace_back(name, Utf8ToWString(text));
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

bool HevKrParSettingsImpl::WriteFile(void (HevKrParSettingsImpl::*values)(std::string&)) {
    m_written.clear();
    m_escaped = false;
    m_needsEscapes = false;
    std::string out;
    (this->*values)(out);
    if (m_needsEscapes) {
        // A line break would end its line and the rest read as lines of
        // their own: the whole file is written again in the escaped form.
        m_written.clear();
        m_escaped = true;
        out = std::string(kEscapesKey) + "=\"" + kEscapesText + "\"\r\n";
        m_written.emplace_back(kEscapesKey, Utf8ToWString(kEscapesText));
        (this->*values)(out);
        m_escaped = false;
    }
    return Commit(out);
}

bool HevKrParSettingsImpl::WriteAll() {
    return WriteFile(&HevKrParSettingsImpl::WriteAllValues);
}

bool HevKrParSettingsImpl::WriteFlagged() {
    return WriteFile(&HevKrParSettingsImpl::WriteFlaggedValues);
}

void HevKrParSettingsImpl::WriteAllValues(std::string& out) {
    if (m_list) {
        for (int i = 0; i < m_list->GetChildCount(); ++i) {
            WriteParameter(m_list->GetChildAt(i), out);
        }
    }
}

void HevKrParSettingsImpl::WriteFlaggedValues(std::string& out) {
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
        // A dialog stores its settings at every OK, mostly unchanged: a file
        // that already holds these bytes is left as it is, which spares the
        // flush to disk that a replacement needs.
        const bool unchanged = HoldsExactly(m_path, text);
        std::FILE* f = unchanged ? nullptr : std::fopen(temp.c_str(), "wb");
        if (unchanged) {
            ok = true;
        } else if (f == nullptr) {
            m_problems.push_back(HevKrPrintableName(m_path) + ": cannot be written (" + std::strerror(errno) + ")");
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
                m_problems.push_back(HevKrPrintableName(m_path) + ": cannot be written; the old file is kept");
            }
        }
    }
    // Later reads see what was written, also when the file could not be.
    if (!m_path.empty()) {
        HevKrNlsTable& table = CachedTable(m_path);
        // The mark goes with the file: a plain file read from the cache must
        // not be taken for an escaped one written before.
        table.erase(kEscapesKey);
        for (const auto& entry : m_written) {
            table[entry.first] = entry.second;
        }
        if (ok) {
            RememberStamp(m_path);
            SkippedLinesOf().erase(m_path.string());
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
    ReadReport LastRead() const override { return m_impl->LastRead(); }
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
