// The progress window of a macro run: nobody sits at the window while a
// macro drives the host, so the progress of long work goes to the command
// history as lines ("<title>: <label> <n> %", one line whenever the label
// changes or the work passes another tenth), and Cancel is never pressed.
#pragma once

#include <memory>
#include <string>

#include "framework/HevKrCallback.h"

class HevKrMacroProgress : public HevKrProgressCallbackInterface {
public:
    bool SetProgress(double fraction) override;
    void SetTitle(const char* title) override;
    void SetLabel(const char* label) override;
    void DisableCancel() override {}

private:
    void PrintLine(int percent);

    std::string m_title;
    std::string m_label;
    int m_printed = -1;  // the tenth last printed; -1 after a new label
};

// A progress window writing to the command history; null when no macro runs.
std::unique_ptr<HevKrProgressCallbackInterface> HevKrCreateMacroProgress();
