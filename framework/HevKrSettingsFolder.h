// The folder "ZorSettings" that holds the user's settings files: under
// "APPDATA" where it is set, else under $XDG_CONFIG_HOME, else under
// ~/.config. Empty when none of them is known.
#pragma once

#include <filesystem>

std::filesystem::path HevKrSettingsFolder();
