// zorhost's command line options.
//
//   zorhost [--plugin PATH] [--no-plugin] [--script FILE] [--script-pause SECONDS]
//           [--screenshot FILE.png] [--screenshot-dir DIR] [--time-limit SECONDS]
//           [--size WxH] [--list-commands] [--exit-after-script] [--timing] [MODEL.zh3dm]
//
// --screenshot-dir: where the script's "screenshot <name>" items put the
// active view's pixels, as <name>.png. --time-limit: the run ends with exit
// code 1 when it has not ended after that many seconds (a script that hangs
// cannot hold a test run). --script-pause: before each item of the script
// the window is drawn and the run waits that long, so that a person can
// follow the script as it plays (the demo).
//
// Exit codes: 0 success, 1 a load failure (plug-in or model), a script
// failure or the time limit run out, 2 bad options (an unknown option, a
// missing value, a bad --size, --time-limit or --script-pause, a screenshot path or folder
// that cannot be written, two models).
#pragma once

#include <string>
#include <vector>

namespace zorhost {

enum ExitCode { kExitOk = 0, kExitLoadOrScriptFailure = 1, kExitBadOptions = 2 };

struct HostOptions {
    std::string plugin;  // empty: ZorPlugin.so beside the executable
    bool noPlugin = false;
    std::string script;
    std::string screenshot;
    std::string screenshotDir;
    double timeLimit = 0.0;  // seconds; 0: none
    double scriptPause = 0.0;  // seconds before each script item; 0: none
    int width = 1024;  // the main window's size
    int height = 768;
    bool listCommands = false;
    bool exitAfterScript = false;
    bool timing = false;
    // The host language as a Windows language identifier (1031 German,
    // 1033 English); 0: the profile's, else English.
    unsigned language = 0;
    bool help = false;
    std::string model;
};

// Reads the options (without the program name). False with the reason in
// error for bad options.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

// "WxH" with each side from 64 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Whether a file can be created or replaced at the path (its folder exists
// and is writable, and the path is no folder).
bool CanWriteFile(const std::string& path, std::string& why);

std::string UsageText();

}  // namespace zorhost
