// Shared helpers of the plug-in shell tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/host/base/opennurbs_uuid.h"

namespace PlugInTest {

inline std::string UuidText(const ON_UUID& id) {
    char text[64] = {};
    ON_UuidToString(id, text);
    std::string s(text);
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// The folder a test child made; removed when the child finishes.
inline std::filesystem::path& ChildFolder() {
    static std::filesystem::path folder;
    return folder;
}

// A fresh, empty folder under the system's temporary folder.
inline std::filesystem::path FreshFolder(const std::string& stem) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ChildFolder() = folder;
    return folder;
}

// Ends a forked test child: 0 when the report is empty, else prints it.
[[noreturn]] inline void FinishChild(const std::string& report) {
    if (!ChildFolder().empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ChildFolder(), ignored);
    }
    if (!report.empty()) {
        std::fprintf(stderr, "%s\n", report.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

// A fresh folder for a child that loads the plug-in under an offscreen Qt:
// its settings folder under "appdata" (APPDATA), the offscreen platform, a
// runtime folder of its own (XDG_RUNTIME_DIR) and no source tree
// (ZOR_SRC_DIR unset). Answers the folder.
inline std::filesystem::path FreshQtChildEnvironment(const std::string& stem) {
    const std::filesystem::path folder = FreshFolder(stem);
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::unsetenv("ZOR_SRC_DIR");
    return folder;
}

// Forked test children start from a fresh run of the test program, so that
// what earlier tests of the same run registered does not reach them.
inline void UseFreshChildren() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

}  // namespace PlugInTest
