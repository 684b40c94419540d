/*
 * Helpers for tests: scratch directories, whole-file byte access, a switch to a comma-decimal
 * locale and a CI check. A scratch directory lives as long as its object. The locale switch
 * affects the whole process, other threads included.
 */
#include "testing/OrvaneTesting.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>
#include <unistd.h>

namespace OrvaneTesting {

namespace {
std::atomic<unsigned> g_counter{0};
}

TempDir::TempDir() {
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::string name = "orvane-test-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(g_counter.fetch_add(1));
        m_path = base / name;
        std::error_code ec;
        // False also means the name already exists, perhaps left by an earlier process with the
        // same pid; the next counter value is then tried.
        if (std::filesystem::create_directory(m_path, ec)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(m_path, ec);
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // An unopenable file reads the same as an empty one.
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

CommaDecimalLocale::CommaDecimalLocale() {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because later setlocale calls may overwrite the returned string.
    m_previousC = previous ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            try {
                std::locale::global(std::locale(name));
            } catch (const std::exception&) {
                // The C locale alone is what printf and scanf read.
            }
            m_active = true;
            return;
        }
    }
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_ALL, m_previousC.c_str());
    std::locale::global(std::locale::classic());
}

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    // Exact match: "1" or "TRUE" gives false.
    return ci != nullptr && std::string(ci) == "true";
}

}  // namespace OrvaneTesting
