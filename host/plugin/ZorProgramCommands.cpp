#include "host/plugin/ZorProgramCommands.h"

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorGenRhToolbar.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorToolCommandStart.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkGet.h"

namespace {

std::string ProgramCaption(const char* text) {
    HevKrString out;
    TranslateText(out, HevKrTranslationContexts::ZorTranslateCommand, text);
    return std::string(out.GetData(), static_cast<std::size_t>(out.GetLength()));
}

// The blanks a script or a typist leaves around the path.
bool IsProgramBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

CRhinoCommand::result StartUiCommandBody(const CRhinoCommandContext&) {
    CRhinoGetString get;
    get.SetCommandPrompt(u"Enter Orvane command name");
    get.GetString();
    if (get.CommandResult() != CRhinoCommand::success) {
        return get.CommandResult();
    }
    return ZorStartUiCommand(get.String());
}

CRhinoCommand::result AboutBody(const CRhinoCommandContext&) {
    // The About dialog is the UI command's; without it there is nothing to
    // show, and the command still ends normally.
    if (const HevKrRefPtr<HevKrUiCommand> about = HevKrUiCommandList::GetInstance().FindCommand("help/aboutOrvane")) {
        about->Execute();
    }
    return CRhinoCommand::success;
}

void RegisterProgramUiCommand(const char* path, HevKrRefPtr<HevKrUiCommand> command) {
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    if (!registry.FindCommand(path)) {
        registry.AddCommand(path, command);
    }
}

}  // namespace

CRhinoCommand::result ZorStartUiCommand(const std::u16string& typed) {
    std::size_t begin = 0;
    std::size_t end = typed.size();
    while (begin < end && IsProgramBlank(typed[begin])) {
        ++begin;
    }
    while (end > begin && IsProgramBlank(typed[end - 1])) {
        --end;
    }
    if (begin == end) {
        RhinoApp().Print(u"StartCommand: no command name given\n");
        return CRhinoCommand::failure;
    }
    // The registry's paths are UTF-8: a text outside ASCII is compared as
    // it stands, never cut down to one that happens to be registered.
    const std::string path = zh::Utf16ToUtf8(typed.substr(begin, end - begin));
    const HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    if (!command || command->IsA(HevKrUiCommandList::StaticTypeDescriptor())) {
        RhinoApp().Print("StartCommand: \"%s\" is not an Orvane command\n", path.c_str());
        return CRhinoCommand::failure;
    }
    command->Execute();
    return CRhinoCommand::success;
}

bool ZorShowHelpWindow() {
    if (!RunStartupService(ZorService::ShowHelp)) {
        RhinoApp().Print(u"Help: not available yet\n");
        return false;
    }
    return true;
}

// The category records of the commands registered now go to the tool-bar
// file writer, which asks for the file name and writes the file; its answer
// is the command's.
CRhinoCommand::result ZorGenerateToolbars() {
    return static_cast<CRhinoCommand::result>(ZorGenerateRhinoToolbars());
}

void ZorInstallProgramCommands() {
    ZorSetCommandBody("Help", [](const CRhinoCommandContext&) {
        return ZorShowHelpWindow() ? CRhinoCommand::success : CRhinoCommand::failure;
    });
    ZorSetCommandBody("About", AboutBody);
    ZorSetCommandBody("GenerateToolbars", [](const CRhinoCommandContext&) { return ZorGenerateToolbars(); });
    ZorSetCommandBody("StartCommand", StartUiCommandBody);

    // The options entry starts the options tool through its host command,
    // as typing "ZorOptions" does.
    RegisterProgramUiCommand("program/options",
                             HevKrMakeRef<HevKrUiCommandFunct>(
                                 ProgramCaption("Options"), ":/icons/general/preferences.svg",
                                 [] { ZorCommandObject<ZorOptionsCmd>().ExecuteCommand(CRhinoCommandContext()); }));
    RegisterProgramUiCommand("help/orvaneHelpWindow",
                             HevKrMakeRef<HevKrUiCommandFunct>(ProgramCaption("Help"), ":/icons/commands/Help.svg",
                                                               [] { ZorShowHelpWindow(); }));
    RegisterProgramUiCommand("rhino/generateToolbars",
                             HevKrMakeRef<HevKrUiCommandFunct>(ProgramCaption("Generate Toolbars"), "",
                                                               [] { ZorGenerateToolbars(); }));
}
