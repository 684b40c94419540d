// Fuzz target: macro files run through the headless host. Any bytes run as a
// macro on a small document, with a command whose getters and message box
// take the macro's items; afterwards no command runs and no prompt or box
// waits, and the same bytes on the same document log the same messages.
// Scripts that would touch files (open, save, read another macro) are not
// run: the fuzzer must not write or read files outside its corpus.
//
// Built with ZH_MACRO_RUN_SEEDS, the same source is a program that writes the
// seed corpus (macros written item by item by the macro writer) into the
// folder given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/host/ui/zh_message_box.h"

namespace {

#ifndef ZH_MACRO_RUN_SEEDS

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Asks for a point, an object, an option and a string, then a question, as
// a tool of the plug-in does.
class FuzzTool : public CRhinoCommand {
public:
    FuzzTool() : CRhinoCommand(u"FuzzTool", ON_UuidFromString("5d1c0e9a-2b3f-4a6d-8e7c-9f0a1b2c3d4e")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoGetPoint point;
        point.SetCommandPrompt(u"Point");
        if (point.GetPoint() == CRhinoGet::cancel) return cancel;
        CRhinoGetObject object;
        object.SetCommandPrompt(u"Object");
        if (object.GetObjects(1, 2) == CRhinoGet::cancel) return cancel;
        CRhinoGetOption option;
        option.SetCommandPrompt(u"Mode");
        option.AddCommandOption(ON_wString(u"Fast"));
        option.AddCommandOption(ON_wString(u"Fine"));
        if (option.GetOption() == CRhinoGet::cancel) return cancel;
        CRhinoGetString text;
        text.SetCommandPrompt(u"Name");
        if (text.GetString() == CRhinoGet::cancel) return cancel;
        zh::MessageBoxRequest box;
        box.icon = zh::BoxIcon::Question;
        box.title = "Fuzz";
        box.text = "Go on?";
        box.buttons = {zh::BoxButton::Yes, zh::BoxButton::No, zh::BoxButton::Cancel};
        box.defaultButton = zh::BoxButton::Cancel;
        return zh::ShowMessageBox(box, {}) == zh::BoxButton::Yes ? success : nothing;
    }
};

// A line and a point: objects to pick and select, cheap to add (a B-rep's
// checks would cost more than the macro's run).
void BuildDocument()
{
    CRhinoDoc* doc = zh::App::NewDocument();
    Require(doc != nullptr, "no document");
    ON_3dmObjectAttributes a;
    a.SetName(ON_wString(u"Rail"), true);
    doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0)), &a);
    a.SetName(ON_wString(u"Pin"), true);
    doc->AddPointObject(ON_3dPoint(1, 2, 3), &a);
}

std::string Lower(const std::string& s)
{
    std::string l = s;
    for (char& c : l) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return l;
}

std::vector<std::string> RunOnce(const std::string& bytes)
{
    BuildDocument();
    zh::ClearInputLog();
    zh::App::ClearPrintedTexts();
    zh::HeadlessQueue().Clear();
    zh::RunMacro(bytes, "fuzz");
    Require(RhinoApp().InCommand() == 0, "a command still runs after the macro");
    Require(zh::WaitingGetterCount() == 0, "a prompt still waits after the macro");
    Require(zh::WaitingIn() == "no command", "the host still waits in something");
    return zh::InputLog();
}

#endif

}  // namespace

#ifndef ZH_MACRO_RUN_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzTool tool;
    static const bool once = [] {
        zh::SetMaxMacroFileBytes(1 << 16);
        return true;
    }();
    (void)once;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string lower = Lower(bytes);
    for (const char* word : {"open", "save", "readcommandfile"}) {
        if (lower.find(word) != std::string::npos) return 0;
    }
    const std::vector<std::string> first = RunOnce(bytes);
    const std::vector<std::string> second = RunOnce(bytes);
    Require(first == second, "the same macro logs differently on the same document");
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
    // Macros as the writer writes their items: the tool answered in full,
    // answered in part, cancelled, and the host's own commands.
    const char* const texts[] = {
        "!FuzzTool\npoint 1,2,3\npick Pin\nenter\noption Fine\nstring \"a b\"\nanswer Yes\n",
        "_FuzzTool\npoint 0,0,0\npick Rail\npick Pin\noption Fast\nstring \"x\"\nanswer No\n_Undo\n",
        "!FuzzTool\npoint 1,2,3\n!\nidle\n!FuzzTool\nenter\nenter\n",
        "_FuzzTool\npoint 1,1,1\nselect Rail\npick Rail edge 0\nenter\nkey 27\noption Fine\nstring \"\"\n",
        "_New\n_Undo\n_Redo\n_ViewportTabs _Hide\n_SetDisplayMode _Viewport=_Active _Mode=Shaded\n'_Zoom _Extents\n",
        "answer OK\ndialog OK\nset Radius=5\nbox Surface3\nmenu 7\ncursor 3 4\nmouse down left 10 20 +shift\n",
    };
    int n = 0;
    for (const char* text : texts) {
        const zh::MacroParseResult r = zh::ParseMacro(text, "seed");
        std::string written;
        for (const zh::InputItem& item : r.items) written += zh::WriteMacroItem(item) + "\n";
        std::ofstream out(folder + "/seed-" + std::to_string(n++), std::ios::binary);
        out << written;
    }
    return 0;
}

#endif
