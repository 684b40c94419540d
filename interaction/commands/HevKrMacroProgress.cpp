#include "interaction/commands/HevKrMacroProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"

bool HevKrMacroProgress::SetProgress(double fraction) {
    if (!std::isfinite(fraction)) {
        fraction = 0.0;
    }
    const int percent = static_cast<int>(std::floor(100.0 * std::max(0.0, std::min(1.0, fraction))));
    if (percent / 10 != m_printed) {
        PrintLine(percent);
    }
    return false;
}

void HevKrMacroProgress::SetTitle(const char* title) { m_title = title != nullptr ? title : ""; }

void HevKrMacroProgress::SetLabel(const char* label) {
    const std::string text = label != nullptr ? label : "";
    if (text != m_label) {
        m_label = text;
        m_printed = -1;
    }
}

void HevKrMacroProgress::PrintLine(int percent) {
    m_printed = percent / 10;
    const std::string head = m_title.empty() ? m_label : (m_label.empty() ? m_title : m_title + ": " + m_label);
    RhinoApp().Print("%s %d %%\n", head.c_str(), percent);
}

std::unique_ptr<HevKrProgressCallbackInterface> HevKrCreateMacroProgress() {
    if (!zh::MacroRuns()) {
        return nullptr;
    }
    return std::make_unique<HevKrMacroProgress>();
}
