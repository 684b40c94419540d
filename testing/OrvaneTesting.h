// Helpers shared by the test executables.
#pragma once

#include <filesystem>
#include <string>

namespace OrvaneTesting {

// A fresh folder for one test, removed when the object goes. Names are unique
// per process and per call, so tests may run in parallel under `ctest -j`.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path File(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes bytes exactly as given (no newline translation).
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole file as bytes; empty when it cannot be opened.
std::string ReadFileBytes(const std::filesystem::path& path);

// Switches the process to a comma-decimal locale for its lifetime (C and C++
// global locale), restoring the previous ones after. When the locale is not
// installed, Active() is false: a test then skips, except under CI=true,
// where the machine must have it and the test fails.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return m_active; }

private:
    bool m_active = false;
    std::string m_previousC;
};

// True when running under CI (the variable CI is "true").
bool RunningUnderCi();

}  // namespace OrvaneTesting

// Use at the top of a test body that needs the comma-decimal locale.
#define ORVANE_REQUIRE_COMMA_LOCALE(guard)                                                  \
    ::OrvaneTesting::CommaDecimalLocale guard;                                              \
    if (!guard.Active()) {                                                                  \
        if (::OrvaneTesting::RunningUnderCi()) {                                            \
            FAIL() << "locale de_DE.UTF-8 is missing; scripts/install-deps.sh generates it"; \
        }                                                                                   \
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";                              \
    }
