// Fuzz target: the headless host's macro reader, and the INI reader of its
// profiles. Any bytes read to items and messages, the same way twice; every
// item written back reads as one item that writes the same text. INI text
// reads into a profile whose written text reads back to the same text, and
// settings loaded from it load again from their own saved text.
//
// Built with ZH_MACRO_SEEDS, the same source is a program that writes the
// seed corpus (macros and profiles from the writers) into the folder given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_macro.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

[[maybe_unused]] std::string Written(const zh::MacroParseResult& r)
{
    std::string text;
    for (const zh::InputItem& item : r.items) text += zh::WriteMacroItem(item) + "\n";
    return text;
}

[[maybe_unused]] void CheckMacro(const std::string& bytes)
{
    const zh::MacroParseResult r = zh::ParseMacro(bytes, "fuzz");
    const zh::MacroParseResult again = zh::ParseMacro(bytes, "fuzz");
    Require(r.items.size() == again.items.size() && r.messages == again.messages, "macro read differently twice");
    for (const zh::InputItem& item : r.items) {
        Require(item.line >= 1, "an item without its line");
        (void)item.Describe();
        const std::string line = zh::WriteMacroItem(item);
        const zh::MacroParseResult back = zh::ParseMacro(line, "back");
        Require(back.messages.empty(), "a written item does not read back");
        Require(back.items.size() == 1, "a written item reads as more or fewer items");
        Require(zh::WriteMacroItem(back.items[0]) == line, "a written item reads back different");
    }
}

[[maybe_unused]] void CheckProfile(const std::string& bytes)
{
    CRhinoIniProfileContext ini;
    ini.ReadText(bytes);
    const std::string text = ini.WriteText();
    CRhinoIniProfileContext back;
    back.ReadText(text);
    Require(back.Problems().empty(), "a written profile has problems");
    Require(back.WriteText() == text, "a written profile reads back different");
    CRhinoAppSettings settings;
    settings.LoadProfile(ini);
    CRhinoIniProfileContext saved;
    saved.SetIniFileName(u"");
    // Saving into a context without a file fails at the flush only; what
    // was saved is still held.
    settings.SaveProfile(saved);
    CRhinoAppSettings reloaded;
    Require(reloaded.LoadProfile(saved), "saved settings do not load");
    CRhinoIniProfileContext resaved;
    resaved.SetIniFileName(u"");
    reloaded.SaveProfile(resaved);
    Require(resaved.WriteText() == saved.WriteText(), "settings change on a second round");
}

}  // namespace

#ifndef ZH_MACRO_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckMacro(bytes);
    CheckProfile(bytes);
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
    std::vector<std::string> seeds;
    // A macro with every kind of item, written by the writer.
    const zh::MacroParseResult all = zh::ParseMacro(
        "!_Open \"a b.zh3dm\"\n_SetDisplayMode _Viewport=_Active _Mode=Shaded\npick \"Front plate\" face 2 at "
        "1.5,-2,3e2\npick 6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a01 vertex 0\npoint 1,2,3\noption Mode=High\noption "
        "Both\nnumber -0.25\nstring \"say \\\"hi\\\"\"\nenter\n!\nkey 70\nmouse dbl middle 10 -20 +shift +alt\n"
        "dialog Apply\nset Radius=5.25\nbox Surface3\nidle\nscreenshot shot-1\nscreenshot whole screen\naction "
        "zorCmd/surfaces/Fillet\naction \"view/mode/orvane Shading\"\n",
        "seed");
    seeds.push_back(Written(all));
    seeds.push_back("\xEF\xBB\xBF" "# comment\r\npick Box edge 3\r\nenter\r\n");
    // Profiles written by the writer.
    CRhinoAppSettings settings;
    CRhinoAppAppearanceSettings a;
    a.m_language_identifier = 1031;
    a.SetViewportTabsVisibleAtStart(false);
    settings.SetAppearanceSettings(a);
    CRhinoAppGeneralSettings g;
    g.m_middle_mouse_mode = 2;
    g.m_middle_mouse_macro = u"ZorUndoRedoToggle \"x\"";
    settings.SetGeneralSettings(g);
    settings.SetOsnapMode(0x200000, true);
    CRhinoIniProfileContext ini;
    ini.SetIniFileName(u"");
    settings.SaveProfile(ini);
    seeds.push_back(ini.WriteText());
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder + "/seed-" + std::to_string(i), std::ios::binary);
        out << seeds[i];
    }
    return 0;
}

#endif
