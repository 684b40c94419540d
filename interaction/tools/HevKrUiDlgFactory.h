// The dialog factory through which the interaction layer asks for the Qt
// dialog of a command by name, the owning handle it answers, what a dialog
// definition tells its Qt dialog, and the presenter's side of the dialog.
// Only the interface lives here, so that the interaction layer needs nothing
// of the Qt layer; the Qt factories implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The window interface the presenter drives; one declaration for the
// interaction layer and the Qt dialogs.
#include "interaction/tools/HevKrUiDlgInterface.h"

class HevKrParUI;
class HevKrUIDialog;

// What a command's dialog definition tells its Qt dialog; read by the
// dialog's constructor only, never kept.
class HevKrUiDlgDescription {
public:
    // UTF-8 texts with their lengths.
    const char* name = nullptr;
    std::int64_t nameLength = 0;
    const char* context = nullptr;
    std::int64_t contextLength = 0;
    // A resource path; length 0: no window icon.
    const char* iconPath = nullptr;
    std::int64_t iconPathLength = 0;
    const char16_t* title = nullptr;
    std::int64_t titleLength = 0;
    // Every parameter the dialog frame binds is found by name on it.
    HevKrUIDialog* dialog = nullptr;
    // Button flags: 1 OK, 2 Cancel, 4 Apply, 8 Preview, 16 Close,
    // 32 parametric switch, 64 remove morphing, 128 variants.
    std::int32_t buttons = 0;
};

// How a Qt dialog reports its buttons and a close request to its presenter.
class HevKrUiDlgPresenterInterface {
public:
    virtual void OnOk() = 0;
    virtual void OnApply() = 0;
    virtual void OnCancel() = 0;
    virtual void OnPreview() = 0;
    // True: the window may close.
    virtual bool QueryClose() = 0;

protected:
    ~HevKrUiDlgPresenterInterface() = default;
};

// Owns a dialog: disposing of it hides the dialog and deletes it on the next
// turn of the Qt event loop. Holds null when no dialog was made.
using HevKrUiDlgDisposer = void (*)(HevKrUiDlgInterface*);
using HevKrUiDlgHandle = std::unique_ptr<HevKrUiDlgInterface, HevKrUiDlgDisposer>;

class HevKrUiDlgFactory {
public:
    virtual ~HevKrUiDlgFactory() = default;
    // The dialog registered under the name (compared byte-wise and exactly),
    // made from the description and the presenter; a null handle when none
    // is registered or its creator made none. The parameter group is not
    // used by the Qt factories.
    virtual HevKrUiDlgHandle CreateDialog(const std::string& name, const HevKrUiDlgDescription* description,
                                          HevKrParUI* group, HevKrUiDlgPresenterInterface* presenter) = 0;
};

// A handle holding nothing.
inline HevKrUiDlgHandle NullUiDlgHandle()
{
    return HevKrUiDlgHandle(nullptr, [](HevKrUiDlgInterface*) {});
}
