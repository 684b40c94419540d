#include "interaction/commands/HevKrMacroProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"

void HevKrMacroProgress::Note(double fraction) {
    if (!std::isfinite(fraction)) {
        fraction = 0.0;
    }
    const int percent = static_cast<int>(std::floor(100.0 * std::max(0.0, std::min(1.0, fraction))));
    // Every tenth passed is printed, also those a jump skipped: work spread
    // over threads reports its counts as the threads happen to finish, and
    // the history a macro leaves must not depend on that.
    // A new label under a title that already printed continues the same
    // work (reading, then creating): it starts at the tenth reached.
    if (percent / 10 < m_printed) {
        m_printed = -1;  // the work starts over under the same label
    } else if (m_printed < 0 && m_continues) {
        m_printed = percent / 10 - 1;
    }
    m_continues = false;
    for (int tenth = m_printed + 1; tenth <= percent / 10; ++tenth) {
        PrintLine(10 * tenth);
    }
}

bool HevKrMacroProgress::SetProgress(double fraction) {
    Note(fraction);
    return m_shown != nullptr && m_shown->SetProgress(fraction);
}

bool HevKrMacroProgress::SetProgressSteps(int done, int total) {
    Note(total >= 1 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
    return m_shown != nullptr && m_shown->SetProgressSteps(done, total);
}

void HevKrMacroProgress::SetTitle(const char* title) {
    m_title = title != nullptr ? title : "";
    m_printed = -1;
    m_continues = false;
    if (m_shown != nullptr) {
        m_shown->SetTitle(title);
    }
}

void HevKrMacroProgress::SetLabel(const char* label) {
    const std::string text = label != nullptr ? label : "";
    if (text != m_label) {
        m_label = text;
        m_continues = m_continues || m_printed >= 0;
        m_printed = -1;
    }
    if (m_shown != nullptr) {
        m_shown->SetLabel(label);
    }
}

void HevKrMacroProgress::DisableCancel() {
    if (m_shown != nullptr) {
        m_shown->DisableCancel();
    }
}

void HevKrMacroProgress::PrintLine(int percent) {
    m_printed = percent / 10;
    // A label that already starts with the title ("Create Meshes ..." in
    // the window "Create Meshes") is not prefixed with it a second time.
    const bool labelSaysTitle = !m_title.empty() && m_label.compare(0, m_title.size(), m_title) == 0;
    const std::string head = m_title.empty() || labelSaysTitle ? m_label
                             : m_label.empty()                 ? m_title
                                                               : m_title + ": " + m_label;
    RhinoApp().Print("%s %d %%\n", head.c_str(), percent);
}

std::unique_ptr<HevKrProgressCallbackInterface> HevKrCreateMacroProgress(
    std::unique_ptr<HevKrProgressCallbackInterface>& shown) {
    if (!zh::MacroRuns()) {
        return nullptr;
    }
    return std::make_unique<HevKrMacroProgress>(std::move(shown));
}
