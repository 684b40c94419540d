#include "interaction/tools/HevKrUiServiceWindows.h"

#include "interaction/commands/HevKrMacroFileDialog.h"
#include "interaction/commands/HevKrMacroProgress.h"

namespace {

// Function-local statics: a window may be asked for during static
// initialisation of another unit.
std::unique_ptr<HevKrEditValueWindowInterface>& EditValueSlot() {
    static std::unique_ptr<HevKrEditValueWindowInterface> slot;
    return slot;
}
template <class Factory>
std::unique_ptr<Factory>& FactorySlot() {
    static std::unique_ptr<Factory> slot;
    return slot;
}

template <class Factory, class... Args>
auto CreateFrom(Args... args) {
    auto& factory = FactorySlot<Factory>();
    using Product = std::remove_pointer_t<decltype(factory->Create(args...))>;
    return std::unique_ptr<Product>(factory ? factory->Create(args...) : nullptr);
}

}  // namespace

void SetEditValueWindow(HevKrEditValueWindowInterface* window) {
    // The old window goes after the new one is in place, so a window that
    // asks for the current one while it is deleted sees the new one.
    std::unique_ptr<HevKrEditValueWindowInterface> old(EditValueSlot().release());
    EditValueSlot().reset(window);
}

HevKrEditValueWindowInterface* GetEditValueWindow() { return EditValueSlot().get(); }

void SetEditVectorWindowFactory(HevKrEditVectorWindowFactory* factory) {
    FactorySlot<HevKrEditVectorWindowFactory>().reset(factory);
}
void SetEditPlaneWindowFactory(HevKrEditPlaneWindowFactory* factory) {
    FactorySlot<HevKrEditPlaneWindowFactory>().reset(factory);
}
void SetFileDialogFactory(HevKrFileDialogFactory* factory) { FactorySlot<HevKrFileDialogFactory>().reset(factory); }
void SetProgressWindowFactory(HevKrProgressWindowFactory* factory) {
    FactorySlot<HevKrProgressWindowFactory>().reset(factory);
}
void SetRadialMenuFactory(HevKrRadialMenuFactory* factory) { FactorySlot<HevKrRadialMenuFactory>().reset(factory); }

std::unique_ptr<HevKrEditVectorWindowInterface> CreateEditVectorWindow(HevKrEditPresenterInterface* presenter) {
    return CreateFrom<HevKrEditVectorWindowFactory>(presenter);
}
std::unique_ptr<HevKrEditPlaneWindowInterface> CreateEditPlaneWindow(HevKrEditPresenterInterface* presenter) {
    return CreateFrom<HevKrEditPlaneWindowFactory>(presenter);
}
std::unique_ptr<HevKrFileDialogInterface> CreateFileDialog(HevKrEditPresenterInterface* presenter) {
    // While a macro runs nobody is at the window: the macro answers the
    // dialog, with or without a factory installed.
    if (std::unique_ptr<HevKrFileDialogInterface> scripted = HevKrCreateMacroFileDialog()) return scripted;
    return CreateFrom<HevKrFileDialogFactory>(presenter);
}
std::unique_ptr<HevKrProgressCallbackInterface> CreateProgressWindow() {
    // While a macro runs the progress goes to the command history too, and
    // nobody is asked to wait.
    std::unique_ptr<HevKrProgressCallbackInterface> shown = CreateFrom<HevKrProgressWindowFactory>();
    if (std::unique_ptr<HevKrProgressCallbackInterface> scripted = HevKrCreateMacroProgress(shown)) return scripted;
    return shown;
}
std::unique_ptr<HevKrRadialMenuInterface> CreateRadialMenu() { return CreateFrom<HevKrRadialMenuFactory>(); }
