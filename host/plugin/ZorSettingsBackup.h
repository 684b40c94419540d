// The backup of the host's own settings around a full-window workbench run:
// written when a run starts, removed when it ends normally, and restored at
// the first idle of every host start while it is there (a host that ended
// inside the workbench comes back with its normal settings).
//
// File: "rhinoSettingsBackup.ini" in "ZorSettings" under APPDATA; the bytes
// FF FE, then UTF-16 little-endian text: "\n[section]" per section and
// "\nname=value" per entry, no final line feed. A value that the host's INI
// reader would not give back as it is (a line break, a double quote or
// backslash, blanks at either end, a leading "[") is written in double
// quotes with \" \\ \n \r escaped, which that reader undoes; names that
// cannot stand in such a file are left out and reported.
#pragma once

#include <string>

#include "platform/host/ui/rhinoSdkAppSettings.h"

// The process-wide path (empty until the load sets it).
std::u16string& BackupFilePath();

// Collects what the host saves.
class BackupWriter : public CRhinoProfileContext {
public:
    bool SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t* value) override;
    using CRhinoProfileContext::SaveProfileString;
    // The writer only collects: it cannot load.
    bool LoadProfileString(const char16_t* section, const char16_t* entry, ON_wString& value) const override;

    // The file's bytes: the mark, then the sections and entries in the order
    // first saved (a key saved again keeps its place and takes the value).
    std::string FileBytes() const;

private:
    struct Entry {
        std::u16string name;
        std::u16string value;
    };
    struct Section {
        std::u16string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> m_sections;
};

// Writes the bytes through a temporary file renamed over the target,
// making the folder when it is missing. False (reported on stderr) when it
// cannot; an old file then stays as it was.
bool WriteBackupFile(const BackupWriter& writer, const std::u16string& path);
// Saves every host setting into the backup at the path.
bool WriteSettingsBackup(const std::u16string& path);
// Removes the backup; a missing file is no error. A refused removal is
// reported on stderr and answers false: it never throws.
bool RemoveSettingsBackup();
// Applies the backup at the path to the host settings when it is there and
// sound; a file that is not a backup (no mark, an odd size, broken UTF-16,
// a line that is neither a section nor an entry, too large), one cut short
// (a quoted value left open, or the host's first settings in its order
// without the last) or one holding a value the host refuses is refused and
// reported, and the settings stay untouched: all of it or nothing. True
// when applied.
bool RestoreSettingsBackup(const std::u16string& path);
// The restore at the first idle, registered once per process.
void RegisterBackupRestore();
// Step 25 of the load: the path under APPDATA and the restore.
bool ZorSetUpSettingsBackup();
