// Parameter settings files: the values a user last chose in a parameter
// list, kept in a small text file and read back into the same list.
//
// Format: one line per value, <name>="<text>" ending in CR LF, in the order
// the list holds its values (depth first into sub-lists); read with the
// message files' key-value reader and its process-wide cache. Texts by the
// value's category:
//   bool             "1" / "0"; read: "0" or "false" false, "1" or "true"
//                    true (ASCII case ignored), anything else is refused
//   int              decimal; read: the whole text an int
//   double           "%f" when that text reads back to the same double, else
//                    the shortest text that does; read in double precision
//   wide string      UTF-8
//   int, double vectors  each element followed by "|"; an empty piece
//                    refuses the value
//   narrow-string vector  each element in double quotes (backslash doubled,
//                    then a quote written \"), joined by ";"
//   narrow string    as it stands
// A file whose values hold a line break (a carriage return or a line feed,
// in a string or a vector's element) begins with the line
// #ZorSettingsText="escaped": in such a file every wide and narrow string is
// written with a backslash before a double quote and before a backslash,
// and its line breaks as \n and \r; a vector's elements write their line
// breaks the same way. Files without that line are read as they stand, so
// the files written before keep their texts.
// A value whose text is refused keeps its value and the refusal is reported
// (GetProblems). Numbers never depend on the process locale.
//
// Which values go where: a UI value with storage flag 2 (its display hint)
// goes to the list's own file, with 4 to variant and export files (the
// flagged operations); plain values are read but never written.
//
// A path is read only when it names a regular file of at most kMaxFileBytes
// (checked before anything is read: no wait on a pipe, no device read to
// its end); a refused file reads nothing and the read answers false. Lines
// that are not empty and hold no "=" are counted and reported (LastRead,
// GetProblems), never passed over in silence.
//
// Writing goes through a temporary file renamed over the old one, so a
// failed write leaves the old file whole and answers false. A file that
// could not be read is read again once it can be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/features/HevKrParSettings.h"

class HevKrParBase;
class HevKrParList;
class HevKrParValue;

class HevKrParSettingsImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParSettingsImpl, HevKrBaseUnknown)
    // The list must not be null. The path starts as the default path.
    explicit HevKrParSettingsImpl(const HevKrRefPtr<HevKrParList>& list);
    ~HevKrParSettingsImpl() override;

    virtual HevKrParSettingsImpl* Self() { return this; }

    // "ZorSettings" in the user's settings folder: "APPDATA" where set, else
    // $XDG_CONFIG_HOME, else ~/.config; empty when none is known.
    static std::filesystem::path DefaultFolder();
    // The folder above joined with the list's name and ".settings".
    std::filesystem::path DefaultPath() const;

    void SetPath(const HevKrWString& path);
    void SetPath(const std::filesystem::path& path) { m_path = path; }
    const std::filesystem::path& GetPath() const { return m_path; }

    // True when the file held at least one key of the values read.
    bool ReadAll();
    bool ReadAll(HevKrParList& list);
    bool ReadFlagged();
    // False when the file could not be written (the old file stays).
    bool WriteAll();
    bool WriteFlagged();

    // What was refused or failed since the object was made.
    const std::vector<std::string>& GetProblems() const { return m_problems; }
    // What the last read refused or skipped.
    const HevKrParSettings::ReadReport& LastRead() const { return m_lastRead; }

    // The largest settings file read: a settings or options file holds a
    // few kilobytes, a variant with long lists some tens.
    static constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;

    // The key of the line that marks a file of escaped texts, and its text.
    static constexpr const char* kEscapesKey = "#ZorSettingsText";
    static constexpr const char* kEscapesText = "escaped";
    // Whether the value's text holds what only the escaped form can carry.
    static bool NeedsEscapes(const HevKrParValue& value);
    // The text a value is written as (in the escaped form of a marked file
    // when escaped is set); false for categories without one.
    static bool FormatValue(const HevKrParValue& value, std::string& text, bool escaped = false);
    // Sets the value from a text (of a marked file when escaped is set);
    // false (value unchanged, why set) when the text is refused. Categories
    // without a text form change nothing (true).
    static bool ParseValue(HevKrParValue& value, const std::string& text, std::string& why, bool escaped = false);

private:
    // Notes the last read's refusal or skipped lines among the problems.
    void NoteRead();
    bool ReadParameter(HevKrParBase* parameter);
    bool ReadValue(HevKrParValue& value);
    void WriteParameter(HevKrParBase* parameter, std::string& out);
    void WriteValue(const HevKrParValue& value, std::string& out);
    void WriteAllValues(std::string& out);
    void WriteFlaggedValues(std::string& out);
    // Writes the values through one of the two above: plain when no value
    // needs the escapes, else marked and escaped.
    bool WriteFile(void (HevKrParSettingsImpl::*values)(std::string&));
    bool Commit(const std::string& text);

    HevKrRefPtr<HevKrParList> m_list;
    std::filesystem::path m_path;
    std::vector<std::pair<std::string, HevKrWString>> m_written;
    // While a write runs: whether the values are written escaped, and
    // whether one of them needs it.
    bool m_escaped = false;
    bool m_needsEscapes = false;
    // The file's table while a read runs.
    std::unordered_map<std::string, HevKrWString>* m_table = nullptr;
    std::vector<std::string> m_problems;
    HevKrParSettings::ReadReport m_lastRead;
};

// Installs the settings files as the parameter settings every list opens
// (HevKrParSettings::Open), LoadVariant being the flagged read of a file.
void HevKrInstallParSettings();
