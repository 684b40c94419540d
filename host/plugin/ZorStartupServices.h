// The services the load sequence installs on behalf of other parts of the
// system (the Qt application, the command starter, the dialog factories,
// the host input services...). Each is reached by name: whoever provides a
// service installs its function here before the plug-in loads; a step whose
// service is not installed answers "not installed" and the load goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

class HevKrUiDlgFactory;

namespace ZorService {
// Step 3: the Qt application inside the host.
inline constexpr const char* QtApplication = "QtApplication";
// Step 4: the user-interaction service.
inline constexpr const char* UserInteraction = "UserInteraction";
// Step 6: the host event handler's hidden message window.
inline constexpr const char* MessageWindow = "MessageWindow";
// Step 7: the translator and the notifier.
inline constexpr const char* TranslatorAndNotifier = "TranslatorAndNotifier";
// Step 9: the command starter.
inline constexpr const char* CommandStarter = "CommandStarter";
// Step 12: the edit-value window and the window factories.
inline constexpr const char* ToolWindows = "ToolWindows";
// Step 14: the host mouse-event listener (switched on at load, off at unload).
inline constexpr const char* MouseListenerOn = "MouseListenerOn";
inline constexpr const char* MouseListenerOff = "MouseListenerOff";
// Step 14: the 3D view manipulator (on at load, off at unload).
inline constexpr const char* ViewManipulatorOn = "ViewManipulatorOn";
inline constexpr const char* ViewManipulatorOff = "ViewManipulatorOff";
// Step 18: the radial-menu factory.
inline constexpr const char* RadialMenuFactory = "RadialMenuFactory";
// Step 22: the GUI icon provider.
inline constexpr const char* GuiIconProvider = "GuiIconProvider";
// Step 24, full mode: view compass, symmetry visualisation and current
// lights (the light tool is not installed by it).
inline constexpr const char* FullModeViewServices = "FullModeViewServices";
// Step 25: the host settings backup path and its restore at the first idle.
inline constexpr const char* SettingsBackup = "SettingsBackup";
// Steps 26 and 27 (full mode): the dock bar and its command's check mark.
inline constexpr const char* DockBar = "DockBar";
// The help window of the plug-in's help entry.
inline constexpr const char* ShowHelp = "ShowHelp";
// Functions of the UI command table: quit through the system controller,
// the About dialog and the command starter's repeat.
inline constexpr const char* ProgramExit = "ProgramExit";
inline constexpr const char* ShowAbout = "ShowAbout";
inline constexpr const char* RepeatLastCommand = "RepeatLastCommand";
}  // namespace ZorService

using ZorServiceFunction = std::function<bool()>;

// Installs the service's function (an empty one removes it).
void SetStartupService(const std::string& name, ZorServiceFunction function);
bool HasStartupService(const std::string& name);
// Runs the service: false when it is not installed or answered false.
bool RunStartupService(const std::string& name);

// The dialog factory of a mode (reduced: true). Installed by the Qt dialogs.
using ZorDialogFactoryMaker = std::function<std::shared_ptr<HevKrUiDlgFactory>(bool reduced)>;
void SetDialogFactoryMaker(ZorDialogFactoryMaker maker);
// Step 24: makes the mode's factory and installs it for the command bodies
// (SetCommandDialogFactory); false when no maker is installed or it made
// none. The class asked for is kept (RequestedDialogFactory).
bool InstallModeDialogFactory(bool reduced);
// "UiDlgFactoryLiteQt" or "UiDlgFactoryQt" after step 24; empty before.
const std::string& RequestedDialogFactory();
