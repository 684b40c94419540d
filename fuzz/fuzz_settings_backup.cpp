// Fuzz target: the restore of a backup of the host's settings. Any bytes are
// taken as the backup file; a refused backup leaves every setting as it was,
// and settings a backup was applied to, backed up again, restore to
// themselves.
//
// Built with ZH_SETTINGS_BACKUP_SEEDS, the same source is a program that
// writes the seed corpus (backups from the backup writer) into the folder
// given.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "host/plugin/ZorSettingsBackup.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

// The plug-in's identity, which the backup's idle watcher registers under.
ON_UUID GetPlugInUuid() { return ON_nil_uuid; }

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

[[maybe_unused]] std::string SettingsNow() {
    BackupWriter writer;
    RhinoApp().AppSettings().SaveProfile(writer);
    return writer.FileBytes();
}

[[maybe_unused]] std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_settings_backup_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

[[maybe_unused]] void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

#ifndef ZH_SETTINGS_BACKUP_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The refusals go to standard error: not read here.
    static std::streambuf* quiet = std::cerr.rdbuf(nullptr);
    (void)quiet;
    RhinoApp().AppSettings() = CRhinoAppSettings();
    const std::string before = SettingsNow();
    const std::string path = Folder() + "/backup.ini";
    WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    if (!RestoreSettingsBackup(Wide(path))) {
        Require(SettingsNow() == before, "a refused backup changed a setting");
        return 0;
    }
    const std::string restored = SettingsNow();
    const std::string again = Folder() + "/again.ini";
    Require(WriteSettingsBackup(Wide(again)), "applied settings cannot be backed up");
    RhinoApp().AppSettings() = CRhinoAppSettings();
    Require(RestoreSettingsBackup(Wide(again)), "a backup of applied settings is refused");
    Require(SettingsNow() == restored, "a backup of applied settings restores others");
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    CRhinoAppSettings& s = RhinoApp().AppSettings();
    int n = 0;
    auto seed = [&] {
        Require(WriteSettingsBackup(Wide(folder + "/seed-" + std::to_string(n++))), "a seed cannot be written");
    };
    seed();
    CRhinoAppGeneralSettings general = s.GeneralSettings();
    general.m_middle_mouse_macro = u"!_Zoom \"all\"\n_Enter [x]\\";
    general.m_middle_mouse_mode = 2;
    s.SetGeneralSettings(general);
    CRhinoAppAppearanceSettings appearance = s.AppearanceSettings();
    appearance.m_language_identifier = 1031;
    s.SetAppearanceSettings(appearance);
    s.EnableGridSnap(true);
    s.SetOsnapMode(0x2A, true);
    seed();
    general.m_middle_mouse_macro = u"  padded  ";
    s.SetGeneralSettings(general);
    seed();
    return 0;
}

#endif
