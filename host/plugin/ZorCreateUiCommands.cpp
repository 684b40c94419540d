/*
 * Fills the process-wide UI command registry once, when the table singleton is first asked for.
 * Wrappers for the registered host commands come first, then the group captions, then a fixed
 * table of host macros, service calls and symmetry switches, and last the captions of lists that
 * exist by then. The host commands must already be registered and linked, and the display modes
 * set up, because both are read once during construction.
 */
#include "host/plugin/ZorCreateUiCommands.h"

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUserQuestions.h"
#include "interaction/commands/HevKrViewController.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/document/rhinoSdkApp.h"

namespace {

std::string Translate(const HevKrTypeDescriptor& context, const char* text) {
    HevKrString translated;
    TranslateText(translated, context, text);
    return translated.ToStdString();
}

// Texts are translated when the table is built, so a later change of language does not reach the
// captions stored here.
std::string Caption(const char* text) {
    return Translate(ZorCreateUiCommandsZorPlugin::StaticTypeDescriptor(), text);
}

// Adopt takes over the reference the new object starts with, so callers pass a fresh object and do
// not delete it.
void Add(const std::string& path, HevKrUiCommand* command) {
    HevKrUiCommandList::GetInstance().AddCommand(path, HevKrRefPtr<HevKrUiCommand>::Adopt(command));
}

// A table function whose service is provided elsewhere; until it is, the
// command says so on the command line.
std::function<void()> ServiceFunction(const char* service, std::string caption) {
    // The service is looked up on each execution, so one that is registered after this table still
    // gets called. The name is captured as a bare pointer and must outlive the command; the
    // caption is copied.
    return [service, caption] {
        if (!RunStartupService(service)) {
            RhinoApp().Print("%s: not available yet\n", caption.c_str());
        }
    };
}

void AddMacro(const char* path, const char* caption, const char* icon, const char16_t* macro) {
    Add(path, new ZorRhinoCommand(Caption(caption), icon, macro));
}

void AddFunction(const char* path, const char* caption, const char* icon, const char* service) {
    const std::string translated = Caption(caption);
    Add(path, new HevKrUiCommandFunct(translated, icon, ServiceFunction(service, translated)));
}

// Sets the view controller's bool "Symmetry", after the int "SymmetryMode"
// when a mode is given (negative: none), each as a change from the user
// interface so that it reaches the views. A missing parameter is left out.
void SetViewSymmetry(bool on, int mode) {
    const HevKrRefPtr<HevKrParUI> list = HevKrViewController::GetInstance().GetParameterList();
    if (!list) {
        return;
    }
    // The mode goes first so that views reacting to Symmetry being switched on already find the
    // right mode.
    if (mode >= 0) {
        if (const HevKrRefPtr<HevKrParValue> value = list->GetValue(HevKrWString(u"SymmetryMode"))) {
            value->SetInt(mode);
            value->UpdateDependencies(value->GetFirstId(), true);
        }
    }
    if (const HevKrRefPtr<HevKrParValue> value = list->GetValue(HevKrWString(u"Symmetry"))) {
        value->SetBool(on);
        value->UpdateDependencies(value->GetFirstId(), true);
    }
}

// The lambda copies both values and fetches the view controller's parameters at execution time,
// not now.
void AddSymmetry(const char* path, const char* caption, bool on, int mode) {
    Add(path, new HevKrUiCommandFunct(Caption(caption), "", [on, mode] { SetViewSymmetry(on, mode); }));
}

void CaptionList(const char* path, const std::string& caption) {
    // Looks the list up without creating it, so a group that has no commands does not appear just
    // because of its caption.
    if (HevKrUiCommandList* list = HevKrUiCommandList::GetInstance().FindChildList(path)) {
        list->SetCaption(caption);
    }
}

}  // namespace

// The first call decides the contents; host commands registered after it get no wrapper.
ZorCreateUiCommandsZorPlugin& ZorCreateUiCommandsZorPlugin::GetInstance() {
    static ZorCreateUiCommandsZorPlugin table;
    return table;
}

ZorCreateUiCommandsZorPlugin::ZorCreateUiCommandsZorPlugin() {
    HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();

    // 1. A wrapper per host command, and one for its partner.
    for (ZorBaseCommand* command : ZorCommandList()) {
        Add(command->CategoryPath(), new CommandoCommand(command));
        // A linked partner is missing from the command list, so without this step it would have no
        // UI command.
        if (ZorBaseCommand* partner = command->GetPartner()) {
            Add(partner->CategoryPath(), new CommandoCommand(partner));
        }
    }

    // 2 and 3. The captions of the command groups.
    root.CreateChildLists("zorCmd")->SetCaption(Caption("Orvane Commands"));
    // Codes 0 and 1 both lead to zorCmd/other, so that list is captioned twice and keeps the name
    // of category 1.
    for (int category : {0, 1, 2, 4, 3, 5}) {
        root.CreateChildLists(std::string("zorCmd/") + CommandCategoryWord(category))
            ->SetCaption(GetCommandCategoryName(category));
    }

    // 4. The table.
    AddMacro("program/grasshopper", "Launch Grasshopper", ":/icons/rhino/grasshopper.svg", u"!_Grasshopper");
    Add("document/new", new ZorRhinoCommandDeleaed(Caption("New"), ":/icons/general/documentNew.svg", u"!_New"));
    Add("document/open", new ZorRhinoCommandDeleaed(Caption("Open"), ":/icons/general/documentOpen.svg", u"!_Open"));
    AddMacro("document/save", "Save", ":/icons/general/documentSave.svg", u"!_Save");
    AddMacro("document/saveAs", "Save as", "", u"!_SaveAs");
    AddFunction("program/exit", "Exit", "", ZorService::ProgramExit);
    AddMacro("document/undo", "Undo", ":/icons/general/undo.svg", u"!_Undo");
    AddMacro("document/redo", "Redo", ":/icons/general/redo.svg", u"!_Redo");
    // Runs the plug-in's own host command, so the name carries the prefix added by the naming
    // strategy.
    AddMacro("document/undoRedo", "Undo/Redo", ":/icons/general/undo_redo.svg", u"!ZorUndoRedoToggle");
    AddMacro("document/undoMultiple", "Undo Multiple", "", u"!_UndoMultiple");
    AddMacro("document/redoMultiple", "Redo Multiple", "", u"!_RedoMultiple");
    AddMacro("document/print", "Print", ":/icons/general/print.svg", u"!_Print");
    AddMacro("document/importObjects", "Import", ":/icons/general/import.svg", u"!_Import");
    AddMacro("document/exportObjects", "Export", ":/icons/general/export.svg", u"!_Export");
    AddMacro("document/cut", "Cut", "", u"!_Cut");
    AddMacro("document/copy", "Copy", "", u"!_CopyToClipboard");
    AddMacro("document/paste", "Paste", "", u"!_Paste");
    // The host program these captions name is zorhost; the macros keep the
    // host's command names.
    AddMacro("tools/options", "zorhost Options", "", u"!_Options");
    Add("tools/commandprompt", new CommandPromtCmd(Caption("zorhost Command Prompt")));
    AddMacro("help/aboutCadSystem", "About zorhost", ":/icons/rhino/rhino.svg", u"!_AboutRhino");
    AddFunction("help/aboutOrvane", "About Orvane", ":/icons/ui/orvane_logo.svg", ZorService::ShowAbout);
    // The apostrophe runs the command nested, so zooming does not end a command that is in
    // progress.
    AddMacro("view/zoom", "Zoom", ":/icons/general/ZoomToSelection.svg", u"'_Zoom");
    AddMacro("view/zoomTarget", "Zoom targets", ":/icons/general/ZoomToSelection.svg", u"'_Zoom _Target");
    AddMacro("view/zoomExtents", "Zoom extents", ":/icons/general/Zoom_to_and_Min-Max.svg", u" _Zoom _Extents");
    AddMacro("view/undo", "Undo View", ":/icons/general/undoView.svg", u"'_UndoView");
    AddMacro("view/redo", "Redo View", ":/icons/general/undoView.svg", u"'_RedoView");
    AddMacro("view/mode/wireframe", "Wireframe", ":/icons/general/displayvariants/wireframe.svg",
             u"_SetDisplayMode _Viewport=_Active _Mode=_Wireframe");
    AddMacro("view/mode/shaded", "Shaded", ":/icons/general/displayvariants/shading.svg",
             u"_SetDisplayMode _Viewport=_Active _Mode=_Shaded");
    AddMacro("view/mode/rendered", "Rendered", ":/icons/general/displayvariants/rendered.svg",
             u"_SetDisplayMode _Viewport=_Active _Mode=_Rendered");
    AddMacro("view/MaxViewport", "Maximize Viewport", "", u"_MaxViewport");
    // False after a registration in reduced mode that set up no display modes; these three paths
    // then do not exist.
    if (HevKrDisplayManagerAttributes::GetInstance().AreDisplayModesSetUp()) {
        Add("view/mode/orvaneWireframe",
            new OrvaneWireframeCommand(Caption("Orvane Wireframe"), ":/icons/general/displayvariants/wireframe.svg"));
        Add("view/mode/orvaneShading",
            new OrvaneShadingCommand(Caption("Orvane Shading"), ":/icons/general/displayvariants/shading.svg"));
        Add("view/mode/ToggleViewMode", new ShadingWireToggleCommand());
    }
    AddMacro("selection/chain", "Select chain with G1 continuity", ":/icons/general/selChainG1.svg",
             u"'_SelChain _ChainContinuity=_Tangency _AutoChain=_Yes");
    AddMacro("selection/fence", "Select with fence", ":/icons/general/selFence.svg", u"'_SelFence");
    AddMacro("selection/All", "Select All", "", u"'_SelAll");
    AddMacro("view/hideSwap", "Swap hidden and visible objects", ":/icons/ui/hideswap.svg", u"!_HideSwap");
    AddMacro("view/hideObjects", "Hide objects", ":/icons/general/hide.svg", u"!_Hide");
    AddMacro("view/showObjects", "Show objects", ":/icons/general/show.svg", u"!_Show");
    AddMacro("view/isolateObjects", "Isolate objects", ":/icons/general/ViewIsolate.svg", u"!_Isolate");
    AddMacro("view/unisolateObjects", "Unisolate objects", ":/icons/general/ViewIsolate.svg", u"!_Unisolate");
    // Mode -1 leaves SymmetryMode alone and only sets Symmetry to false, so the last mode is kept.
    AddSymmetry("view/symmetry/deactivate", "Symmetry deactivate", false, -1);
    // Sets SymmetryMode to 0 and then Symmetry to true; the next entry does the same with mode 1.
    AddSymmetry("view/symmetry/mirrored", "Symmetry mirrored", true, 0);
    AddSymmetry("view/symmetry/both", "Symmetry both", true, 1);
    // The category list looks this exact path up to pair the toggle with Highlights.
    Add("zorCmd/analyses/toggleHighlights", new HighlightsToggleCmd());
    AddFunction("zorCmd/repeatLastCommand", "Repeat Last Command", ":/icons/commands/Repeat.svg",
                ZorService::RepeatLastCommand);

    // 5. The captions of the lists that exist.
    CaptionList("document", Caption("Document"));
    CaptionList("help", Caption("Help"));
    // Nothing in this table adds a command under parametric, so the caption takes effect only if
    // the list was created elsewhere.
    CaptionList("parametric", Caption("Features"));
    CaptionList("program", Caption("Program"));
    CaptionList("view", Caption("View"));
    CaptionList("view/mode", Caption("Display variants"));

    // 6.
    if (HevKrUiCommandList* selection = root.FindChildList("selection")) {
        // The hidden mark goes on the list, while its commands stay registered under their paths.
        selection->SetHidden(true);
    }
}
