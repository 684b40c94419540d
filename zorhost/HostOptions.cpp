/*
 * Reads the command line into a HostOptions and checks each value as it comes, so a bad size, time
 * or screenshot path is reported before anything uses it. ParseHostOptions fills a copy of its
 * own, tests the combinations of options after the last argument and only then hands the copy
 * over; on failure the caller's options stay as they were and error holds the reason. The helpers
 * accept plain digits only, with no signs or spaces.
 */
#include "zorhost/HostOptions.h"
#include <cstdlib>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace zorhost {

namespace {

// Five digits at most keep std::stoi within range, so it cannot throw. The value is written even
// when it is then refused for its size, which is why ParseWindowSize reads into locals.
bool ParseSide(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    value = std::stoi(text);
    return value >= 64 && value <= 16384;
}

bool EndsWithPng(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // Any case passes, as in "a.PNG". The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// A number of seconds in (0, 86400], read without regard to the locale:
// digits with at most one decimal point.
bool ParseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || text.size() > 12) return false;
    // A scale of 0 means that no point has been seen yet; a second point finds it above 0 and is
    // refused.
    double whole = 0.0, scale = 0.0;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && scale == 0.0) {
            scale = 1.0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            if (scale == 0.0) {
                whole = whole * 10.0 + (c - '0');
            } else {
                // For "1.25" the whole is 1, then 1 + 0.1 * 2 = 1.2, then 1.2 + 0.01 * 5 = 1.25.
                scale *= 0.1;
                whole += scale * (c - '0');
            }
        } else {
            return false;
        }
    }
    // Refuses a lone "." and also 0, which HostOptions uses for "none".
    if (!digits || whole <= 0.0 || whole > 86400.0) return false;
    seconds = whole;
    return true;
}

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    // Splits at the first x, so "1024x768x2" fails: its second part, "768x2", is not all digits.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    if (!ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// Only asks the file system and creates nothing. An existing file needs write access itself; for a
// new one the folder is tested instead. why is set only on failure.
bool CanWriteFile(const std::string& path, std::string& why)
{
    if (path.empty()) {
        why = "no file name";
        return false;
    }
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "\"" + path + "\" is a folder";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            why = "\"" + path + "\" cannot be written";
            return false;
        }
        return true;
    }
    const size_t slash = path.find_last_of('/');
    // "shot.png" gives ".", "/shot.png" gives "/" and "out/shot.png" gives "out".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "the folder \"" + folder + "\" does not exist";
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        why = "the folder \"" + folder + "\" cannot be written";
        return false;
    }
    return true;
}

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error)
{
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option. Whatever comes next
        // is taken, even with a leading dash: "--script --timing" names a script called
        // "--timing".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--plugin") {
            if (!value(o.plugin)) return false;
        } else if (a == "--no-plugin") {
            o.noPlugin = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
            if (!EndsWithPng(o.screenshot)) {
                error = "--screenshot takes a .png file name";
                return false;
            }
            std::string why;
            if (!CanWriteFile(o.screenshot, why)) {
                error = "--screenshot: " + why;
                return false;
            }
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return false;
            struct stat st{};
            if (stat(o.screenshotDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                error = "--screenshot-dir: the folder \"" + o.screenshotDir + "\" does not exist";
                return false;
            }
            if (access(o.screenshotDir.c_str(), W_OK | X_OK) != 0) {
                error = "--screenshot-dir: the folder \"" + o.screenshotDir + "\" cannot be written";
                return false;
            }
        } else if (a == "--time-limit") {
            std::string text;
            if (!value(text)) return false;
            if (!ParseSeconds(text, o.timeLimit)) {
                error = "--time-limit takes seconds, more than 0 and at most 86400 (got \"" + text + "\")";
                return false;
            }
        } else if (a == "--script-pause") {
            std::string text;
            if (!value(text)) return false;
            // ParseSeconds allows up to 86400, so the lower bound for a pause is tested here.
            if (!ParseSeconds(text, o.scriptPause) || o.scriptPause > 60.0) {
                error = "--script-pause takes seconds, more than 0 and at most 60 (got \"" + text + "\")";
                return false;
            }
        } else if (a == "--size") {
            std::string size;
            if (!value(size)) return false;
            if (!ParseWindowSize(size, o.width, o.height)) {
                error = "--size takes WxH, each from 64 to 16384 (got \"" + size + "\")";
                return false;
            }
        } else if (a == "--language") {
            std::string text;
            if (!value(text)) return false;
            char* end = nullptr;
            // strtoul sets errno on overflow but does not clear it on success, so an old error
            // would be mistaken for one.
            errno = 0;
            const unsigned long id = std::strtoul(text.c_str(), &end, 10);
            // strtoul itself skips spaces and accepts a sign, turning "-1" into a huge number; the
            // test of the first character refuses both. The test of *end refuses "1031x".
            if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || end == nullptr || *end != '\0' ||
                errno != 0 || id < 1 || id > 0xFFFF) {
                error = "--language takes a language identifier from 1 to 65535, as 1031 for German or 1033 for "
                        "English (got \"" + text + "\")";
                return false;
            }
            o.language = static_cast<unsigned>(id);
        } else if (a == "--list-commands") {
            o.listCommands = true;
        } else if (a == "--exit-after-script") {
            o.exitAfterScript = true;
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--help" || a == "-h") {
            // Reading goes on, so a bad option after --help still makes the call fail.
            o.help = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here; it is taken as the model's name.
            error = "unknown option " + a;
            return false;
        } else {
            if (!o.model.empty()) {
                error = "only one model can be opened (got \"" + o.model + "\" and \"" + a + "\")";
                return false;
            }
            o.model = a;
        }
    }
    // Tested after the loop, so the order in which the options were given does not matter.
    if (o.noPlugin && !o.plugin.empty()) {
        error = "--plugin and --no-plugin exclude each other";
        return false;
    }
    if (o.exitAfterScript && o.script.empty()) {
        error = "--exit-after-script needs --script";
        return false;
    }
    if (o.scriptPause > 0.0 && o.script.empty()) {
        error = "--script-pause needs --script";
        return false;
    }
    options = o;
    return true;
}

std::string UsageText()
{
    // The exit codes are written out as text, so a change to the ExitCode enum has to be carried
    // over here by hand.
    return "usage: zorhost [--plugin PATH] [--no-plugin] [--script FILE] [--script-pause SECONDS]\n"
           "               [--screenshot FILE.png] [--screenshot-dir DIR] [--time-limit SECONDS]\n"
           "               [--size WxH] [--language ID] [--list-commands] [--exit-after-script] [--timing]\n"
           "               [MODEL.zh3dm]\n"
           "--language: the host language, 1031 German or 1033 English (default: the profile's\n"
           "            [Appearance] LanguageIdentifier, else English)\n"
           "exit codes: 0 success, 1 load, script failure or time limit, 2 bad options\n";
}

}  // namespace zorhost
