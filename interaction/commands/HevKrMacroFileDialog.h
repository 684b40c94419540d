// The file dialog of a macro run: while a macro drives the host nobody sits
// at the window, so every file dialog asked for then is answered by the
// macro's next item (a path, or a cancel) instead of being shown. The rule
// and the items are the host's (its macro grammar).
#pragma once

#include <memory>

#include "interaction/tools/HevKrUiServiceWindows.h"

class HevKrMacroFileDialog : public HevKrFileDialogInterface {
public:
    // The path the macro gives; empty when it cancels, does not answer, or
    // no macro runs any more.
    HevKrWString ChooseFile() override;
    // The folder the macro gives (UTF-8); empty as above.
    std::string ChooseFolder() override;
};

// A file dialog answered by the running macro; null when no macro runs.
std::unique_ptr<HevKrFileDialogInterface> HevKrCreateMacroFileDialog();
