#include "framework/HevKrSettingsFolder.h"

#include <cstdlib>

std::filesystem::path HevKrSettingsFolder() {
    const char* const variables[] = {"APPDATA", "XDG_CONFIG_HOME"};
    for (const char* name : variables) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return std::filesystem::path(value) / "ZorSettings";
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".config" / "ZorSettings";
    }
    return std::filesystem::path();
}
