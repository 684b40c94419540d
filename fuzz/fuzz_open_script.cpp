// Fuzz target: a file name from outside (a recent-files list, a dropped
// file, a test part's folder) opened through the host's command line, as the
// system controller does: the script _-Open "<name>" _Enter. Whatever the
// name holds, the script is either refused whole or runs Open alone, on
// exactly that name; never a command of the name's own. A name the
// controller lets through (no double quote, line break or NUL) is never
// refused by the command line: the controller's check and the command
// line's reading agree.
//
// Every name is put under a folder that does not exist, so that no name,
// "../" or not, reaches a file: the fuzzer reads and writes nothing.
//
// Built with ZH_OPEN_SCRIPT_SEEDS, the same source is a program that writes
// the seed corpus into the folder given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"

namespace {

#ifndef ZH_OPEN_SCRIPT_SEEDS

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A command a name might try to smuggle in ("x" _Trap "y").
int g_trapRuns = 0;
class TrapCommand : public CRhinoCommand {
public:
    TrapCommand() : CRhinoCommand(u"Trap", ON_UuidFromString("0b6e2f71-8c4d-4a39-9e15-6d7f2a8c3b40")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        ++g_trapRuns;
        return success;
    }
};

bool ValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            more = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (s.size() - i < more + 1) return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return false;
        }
        i += more + 1;
    }
    return true;
}

#endif

}  // namespace

#ifndef ZH_OPEN_SCRIPT_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TrapCommand trap;
    static const bool once = [] {
        Require(zh::App::NewDocument() != nullptr, "no document");
        return true;
    }();
    (void)once;
    const std::string name = "zh-fuzz-no-such-folder/" + std::string(reinterpret_cast<const char*>(data), size);
    const bool controllerLetsThrough = name.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos;

    zh::ClearInputLog();
    zh::ClearScriptRecord();
    g_trapRuns = 0;
    const std::u16string script = zh::Utf8ToUtf16("_-Open \"" + name + "\" _Enter");
    const bool ran = RhinoApp().RunScript(script.c_str(), 0);

    Require(g_trapRuns == 0, "a file name ran a command of its own");
    Require(RhinoApp().InCommand() == 0, "a command still runs after the script");
    Require(zh::WaitingGetterCount() == 0, "a prompt still waits after the script");
    int opens = 0, refusals = 0, others = 0;
    const std::string refused = "\" cannot be opened; the document is left as it was";
    const std::string opened = "Open: \"" + name + refused;
    for (const std::string& line : zh::InputLog()) {
        if (line.rfind("Open: \"", 0) == 0 && line.size() > refused.size() + 2 &&
            line.compare(line.size() - refused.size(), refused.size(), refused) == 0) {
            ++opens;
            // A name with a quote may split into a shorter name and a quoted
            // Enter: the controller never hands such a name on.
            if (controllerLetsThrough && ValidUtf8(name)) {
                Require(line == opened, "Open ran on another name than the one given");
            }
        } else if (line.find("is refused") != std::string::npos) {
            ++refusals;
        } else if (line.find("Unknown command") != std::string::npos || line.find("Open:") == 0) {
            ++others;
        }
    }
    Require(others == 0, "the script ran something besides Open on the name");
    Require(opens + refusals == 1, "the script neither opened the name once nor was refused whole");
    Require(ran == (opens == 1), "the script's answer does not say whether it ran");
    if (controllerLetsThrough) Require(opens == 1, "a name the controller lets through is refused");
    return 0;
}

#else

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const char* const names[] = {
        "model.zh3dm",
        "../parts/car door.zh3dm",
        "x\" _Trap \"y",
        "x\" _Trap",
        "a\nTrap",
        "trailing space .zh3dm ",
        "\xc3\xa4rmel/\xe2\x82\xac.zh3dm",
        "Enter\" \"Enter",
        "\t_Trap\t",
    };
    int n = 0;
    for (const char* name : names) {
        std::ofstream out(folder + "/seed-" + std::to_string(n++), std::ios::binary);
        out << name;
    }
    return 0;
}

#endif
