// The dialog factory through which the interaction layer asks for the Qt
// dialog of a command by name, and the owning handle it answers.
#pragma once

#include <memory>
#include <string>

class HevKrParUI;
class HevKrUiDlgDescription;
class HevKrUiDlgPresenterInterface;

// The part of a Qt dialog through which the interaction layer drives it.
class HevKrUiDlgInterface {
public:
    virtual ~HevKrUiDlgInterface() = default;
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
HevKrUiDlgHandle NullUiDlgHandle();
