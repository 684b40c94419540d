// The progress window of a macro run: nobody sits at the window while a
// macro drives the host, so the progress of long work goes to the command
// history as lines ("<title>: <label> <n> %", one line whenever the label
// changes or the work passes another tenth). The window the interface
// would have shown, when there is one, is shown beside the lines: it never
// waits, and only a person at it can cancel.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "framework/HevKrCallback.h"

class HevKrMacroProgress : public HevKrProgressCallbackInterface {
public:
    explicit HevKrMacroProgress(std::unique_ptr<HevKrProgressCallbackInterface> shown = nullptr)
        : m_shown(std::move(shown)) {}
    bool SetProgress(double fraction) override;
    bool SetProgressSteps(int done, int total) override;
    void SetTitle(const char* title) override;
    void SetLabel(const char* label) override;
    void DisableCancel() override;

private:
    void PrintLine(int percent);
    // Prints a line when the fraction passed another tenth.
    void Note(double fraction);

    std::unique_ptr<HevKrProgressCallbackInterface> m_shown;
    std::string m_title;
    std::string m_label;
    int m_printed = -1;  // the tenth last printed; -1 after a new label
    bool m_continues = false;  // a new label goes on from the last one's tenth
};

// A progress window writing to the command history and showing the given
// window (may be null) beside it; null when no macro runs.
std::unique_ptr<HevKrProgressCallbackInterface> HevKrCreateMacroProgress(
    std::unique_ptr<HevKrProgressCallbackInterface>& shown);
