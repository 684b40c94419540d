// Registration of the dialog classes under the names the dialog definitions
// ask for. Each registration is a static initialiser that runs when the
// library is loaded: it makes the class's creator, registers it in the full
// or the reduced registry and keeps the answer in a static flag. A name is
// registered once; a second registration is refused and its creator deleted.
//
// Each registration's flag is named by a counter of its translation unit, so
// the sources of a unity batch may register at any line.
//
// The registrations must reach the final module: a static library's object
// file that nothing else references is left out by the linker, so modules
// link this library whole.
#pragma once

#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/ZorUiDialog.h"

#define ZOR_UI_DIALOG_CONCAT_(a, b) a##b
#define ZOR_UI_DIALOG_CONCAT(a, b) ZOR_UI_DIALOG_CONCAT_(a, b)

// Registers Class in the full registry under Name (a narrow string).
#define ZOR_REGISTER_UI_DIALOG(Name, Class)                                                  \
    static const bool ZOR_UI_DIALOG_CONCAT(zorUiDialogRegistered_, __COUNTER__) [[maybe_unused]] = \
        UiDlgFactoryQt::RegisterDialog(Name, new ZorUiQt::SimpleUiDlgCreator<Class>)

// Registers Class in the reduced registry under Name.
#define ZOR_REGISTER_UI_DIALOG_LITE(Name, Class)                                             \
    static const bool ZOR_UI_DIALOG_CONCAT(zorUiDialogRegistered_, __COUNTER__) [[maybe_unused]] = \
        UiDlgFactoryLiteQt::RegisterDialog(Name, new ZorUiQt::SimpleUiDlgCreator<Class>)
