// What the context-menu tests of the net and polygon tools share: the menu
// id of a frame's entry by its text, the cursor aimed at the middle of a
// net line or polygon leg until the handle is hovered, and the host
// services stopped after a test.
#pragma once

#include <cmath>
#include <string>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"

namespace tool_menu_test {

inline std::string MenuText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// The menu id of the frame's entry with that text; -1 when none.
template <typename Frame>
int EntryId(Frame* frame, const char* text) {
    for (const auto& e : frame->GetEntries()) {
        if (!e->separator && MenuText(e->name) == text) {
            return e->firstId;
        }
    }
    return -1;
}

// Moves the cursor over the middle of the segment from a to b, stepping
// round it until the handle's host is hovered.
inline bool AimAtSegment(CRhinoView& view, HevKrUI3DHandleHostImpl* host, const Krx3DPoint& a, const Krx3DPoint& b,
                         int& x, int& y) {
    if (host == nullptr) return false;
    const ON_3dPoint s = host_test::ScreenOf(view, a + (b - a) * 0.5);
    for (int r = 0; r < 6; ++r) {
        for (int k = 0; k < 8; ++k) {
            x = static_cast<int>(std::lround(s.x + r * std::cos(k * 0.785398)));
            y = static_cast<int>(std::lround(s.y + r * std::sin(k * 0.785398)));
            zh::RunMacro("mouse move left " + std::to_string(x) + " " + std::to_string(y) + "\n", "aim");
            if (host->GetImpl()->IsHovered()) return true;
        }
    }
    return false;
}

// The popup window, the menu presenter, the mouse listener and the host
// services taken away again.
inline void StopMenuServices() {
    HevKrUIContextMenuMFC::Uninstall();
    zh::SetMenuPresenter(nullptr);
    HevKrMouseEventListenerRHN::GetInstance().Disable();
    HevKrRemoveUIHostServices();
    zh::ResetInputState();
}

}  // namespace tool_menu_test
