/*
 * Carries out the plug-in's UI commands: each DoExecute runs a macro, calls a function, runs a
 * host command's body or changes the display, and answers whether that worked as far as it can
 * tell. Tool events flow from the publisher singleton to the wrappers, which pick out their own
 * tool by name and derive the check mark from a running count. The highlight toggle likewise takes
 * its check mark from the shared shading state and not from its own clicks.
 */
#include "host/plugin/ZorUiCommands.h"

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorBaseCommand.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"

std::string ZorUtf8(const std::u16string& text) {
    return HevKrString::FromWideUtf8(text.data(), static_cast<std::int64_t>(text.size())).ToStdString();
}

namespace {
std::string TranslateUi(const char* text) {
    // The length leaves out the terminating zero: sizeof gives 15 for this literal, the name has
    // 14 characters.
    static constexpr HevKrTypeDescriptor context = HevKrMakeTypeDescriptor("HevKrUiCommand", sizeof("HevKrUiCommand") - 1);
    HevKrString translated;
    TranslateText(translated, context, text);
    return translated.ToStdString();
}
}  // namespace

// ---------------------------------------------------------------- checkable

ZorCheckableUiCommand::ZorCheckableUiCommand(std::string caption, std::string iconPath)
    : HevKrUiCommand(std::move(caption), std::move(iconPath)) {}


// ---------------------------------------------------------------- macros

ZorRhinoCommand::ZorRhinoCommand(std::string caption, std::string iconPath, std::u16string macro)
    : ZorCheckableUiCommand(std::move(caption), std::move(iconPath)), m_macro(std::move(macro)) {}

// Hands on the host's own answer, in contrast to the idle variant below, which returns before its
// macro has run.
bool ZorRhinoCommand::DoExecute() { return RhinoApp().RunScript(0, m_macro.c_str(), 0); }

ZorRhinoCommandDeleaed::ZorRhinoCommandDeleaed(std::string caption, std::string iconPath, std::u16string macro)
    : ZorRhinoCommand(std::move(caption), std::move(iconPath), std::move(macro)) {}

bool ZorRhinoCommandDeleaed::DoExecute() {
    // Cancels the running command first; the macro waits for the host to be
    // idle, when that command has ended.
    RhinoApp().RunScript(u"!\n", 1);
    // The posted function holds its own copy of the text and not this object, so the macro can
    // still run if the command is destroyed before the idle call.
    const std::u16string macro = m_macro;
    HevKrOnIdle::Instance().Post([macro] { RhinoApp().RunScript(macro.c_str(), 1); });
    // Tells only that the macro was posted; its outcome is not known yet.
    return true;
}

// ---------------------------------------------------------------- function

HevKrUiCommandFunct::HevKrUiCommandFunct(std::string caption, std::string iconPath, std::function<void()> function)
    : ZorCheckableUiCommand(std::move(caption), std::move(iconPath)), m_function(std::move(function)) {}

bool HevKrUiCommandFunct::DoExecute() {
    // Calling an empty std::function would throw, so a command without a function does nothing and
    // still answers true.
    if (m_function) {
        m_function();
    }
    return true;
}

// ---------------------------------------------------------------- tool events

ZorToolCommandEvents& ZorToolCommandEvents::Instance() {
    static ZorToolCommandEvents* events = [] {
        auto* made = new ZorToolCommandEvents();
        made->AddRef();  // never released: listeners may outlive any static
        return made;
    }();
    return *events;
}

void ZorToolCommandEvents::PublishStarted(const std::string& name) {
    ZorToolCommandStarted event(name);
    Publish(event, 0);
}

void ZorToolCommandEvents::PublishStopped(const std::string& name) {
    ZorToolCommandStopped event(name);
    Publish(event, 0);
}

// ---------------------------------------------------------------- wrapper

namespace {
// Only a null path leads to the derived icon: a command named "Fillet" then gets
// ":/icons/commands/Fillet.svg". An empty path is returned as it is.
std::string WrapperIcon(const ZorBaseCommand* command) {
    if (command->IconPath() != nullptr) {
        return command->IconPath();
    }
    return ":/icons/commands/" + command->PlainEnglishName() + ".svg";
}
}  // namespace

// The command must not be null, since the base class arguments already read its name and icon. The
// pointer is kept without ownership and used again on execution, so the host command has to
// outlive its wrapper.
CommandoCommand::CommandoCommand(ZorBaseCommand* command)
    // The caption is the translated name in UTF-8, so that any character
    // survives; the name that matches the tool events keeps the low bytes.
    : ZorCheckableUiCommand(ZorUtf8(command->TranslatedName()), WrapperIcon(command)),
      m_command(command),
      m_englishName(command->PlainEnglishName()) {
    SetCheckable(true);
    // The publisher sends the events of all tools to each wrapper; the handlers compare the name.
    Subscribe(&ZorToolCommandEvents::Instance(), ZorToolCommandStarted(), &CommandoCommand::OnStarted, 0);
    Subscribe(&ZorToolCommandEvents::Instance(), ZorToolCommandStopped(), &CommandoCommand::OnStopped, 0);
    PublishChange();
}

CommandoCommand::~CommandoCommand() = default;

bool CommandoCommand::DoExecute() {
    if (m_command == nullptr) {
        return false;
    }
    // Anything but success, a cancel included, becomes false. The check mark is not touched here,
    // as it follows the tool events alone.
    return m_command->ExecuteCommand(CRhinoCommandContext()) == CRhinoCommand::success;
}

// Counts starts instead of setting a flag, because a tool may start again before its earlier stop
// arrives. Two starts give 2, the first stop leaves 1 and the mark stays, the second stop gives 0
// and clears it. The name has to match exactly, case included.
void CommandoCommand::OnStarted(ZorToolCommandStarted& event, HevKrEventSender&, int) {
    if (event.commandName == m_englishName) {
        ++m_running;
        SetChecked(m_running > 0);
    }
}

void CommandoCommand::OnStopped(ZorToolCommandStopped& event, HevKrEventSender&, int) {
    if (event.commandName == m_englishName) {
        --m_running;
        SetChecked(m_running > 0);
    }
}

// ---------------------------------------------------------------- highlights

HighlightsToggleCmd::HighlightsToggleCmd()
    : ZorCheckableUiCommand(TranslateUi("Toggle Highlights"), ":/icons/commands/HighlightsShow.svg") {
    SetCheckable(true);
    // Takes the present state once, because the subscription below reports only later changes.
    UpdateChecked();
    Subscribe(&HevKrGlobalShadingInfo::GetInstance(), HevKrEventsGeneral::VisibleChanged(),
              &HighlightsToggleCmd::OnVisibleChanged, 0);
}

HighlightsToggleCmd::~HighlightsToggleCmd() = default;

void HighlightsToggleCmd::UpdateChecked() {
    const HevKrGlobalShadingInfo& info = HevKrGlobalShadingInfo::GetInstance();
    const int index = info.GetCurrentIndex();
    // The range test has to come first, as it keeps GetEntryAt from being asked for an index
    // outside the list. With no entries the count is 0, so no index passes and the command stays
    // unchecked even while the analyses are visible.
    const bool current = index >= 0 && index < info.GetEntryCount() && info.GetEntryAt(index);
    SetChecked(info.IsVisible() && current);
}

void HighlightsToggleCmd::OnVisibleChanged(HevKrEventsGeneral::VisibleChanged&, HevKrEventSender&, int) {
    UpdateChecked();
}

bool HighlightsToggleCmd::DoExecute() {
    HevKrGlobalShadingInfo& info = HevKrGlobalShadingInfo::GetInstance();
    // The check mark is left to OnVisibleChanged, so that a change of visibility made elsewhere
    // updates it in the same way.
    info.SetVisible(!info.IsVisible());
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Regen();
    }
    return true;
}

// ---------------------------------------------------------------- display variants

namespace {
// Changes only the active viewport of the active view. Without a view nothing happens and the
// answer is false; a view without a document still gets the mode, only the redraw is left out.
bool ShowMode(const ON_UUID& mode) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    view->ActiveViewport().SetDisplayModeId(mode);
    if (CRhinoDoc* doc = view->GetDocument()) {
        doc->Redraw();
    }
    return true;
}
}  // namespace

OrvaneShadingCommand::OrvaneShadingCommand(std::string caption, std::string iconPath)
    : ZorCheckableUiCommand(std::move(caption), std::move(iconPath)) {}

bool OrvaneShadingCommand::DoExecute() { return ShowMode(HevKrDisplayManagerAttributes::GetShadedModeId()); }

OrvaneWireframeCommand::OrvaneWireframeCommand(std::string caption, std::string iconPath)
    : ZorCheckableUiCommand(std::move(caption), std::move(iconPath)) {}

bool OrvaneWireframeCommand::DoExecute() { return ShowMode(HevKrDisplayManagerAttributes::GetWireframeModeId()); }

ShadingWireToggleCommand::ShadingWireToggleCommand() : ZorCheckableUiCommand(TranslateUi("Swap Display Variant")) {}

bool ShadingWireToggleCommand::DoExecute() {
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    // The classification 1 is the wireframe case. Any other result, a host mode foreign to the
    // plug-in included, leads to wireframe first, so reaching the shaded mode from there takes two
    // executions.
    const bool wireframe =
        HevKrDisplayManagerAttributes::ClassifyDisplayMode(view->ActiveViewport().DisplayModeId()) == 1;
    return ShowMode(wireframe ? HevKrDisplayManagerAttributes::GetShadedModeId()
                              : HevKrDisplayManagerAttributes::GetWireframeModeId());
}

// ---------------------------------------------------------------- prompt

CommandPromtCmd::CommandPromtCmd(std::string caption) : ZorCheckableUiCommand(std::move(caption)) {
    SetCheckable(true);
}

bool CommandPromtCmd::DoExecute() {
    SetChecked(!IsChecked());
    return true;
}
