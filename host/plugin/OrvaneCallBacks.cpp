/*
 * Binds the workbench's snap options to the host's settings and its activation to the keyboard
 * shortcuts. The options built once in the callback constructor read and write the host at each
 * use, so they keep no state that could go stale.
 */
#include "host/plugin/OrvaneCallBacks.h"

#include <utility>

#include "framework/HevKrTranslator.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

struct OrvaneSnapRow {
    const char* caption;
    std::uint32_t bit;
};

// In the order the snapping widgets list them.
constexpr OrvaneSnapRow kOrvaneSnapRows[] = {
    {"End", 0x20000u},
    {"Near", 0x2u},
    {"Point", 0x8000000u},
    {"Midpoint", 0x800u},
    {"Center", 0x20u},
    {"Intersection", 0x2000u},
    {"Perpendicular", 0x80000u},
    {"Tangent", 0x200000u},
    {"Quadrant", 0x200u},
    {"Knot", 0x80u},
    {"Vertex", 0x40u},
};

// The caption is looked up under the type descriptor of OrvaneCallBacksRhino, so translations must
// be filed under that type.
std::string OrvaneCallBacksCaption(const char* source) {
    HevKrString text;
    TranslateText(text, OrvaneCallBacksRhino::StaticTypeDescriptor(), source);
    return text.ToStdString();
}

}  // namespace

bool HevKrRhinoSnapOption::GetValue() const {
    // With a mode of 0x20002, End (0x20000) and Near (0x2) read true, while Midpoint (0x800) masks
    // to 0 and reads false.
    return (RhinoApp().AppSettings().OsnapMode() & m_snapBit) != 0;
}

void HevKrRhinoSnapOption::SetValue(bool on) {
    RhinoApp().AppSettings().SetOsnapMode(m_snapBit, on);
}

OrvaneCallBacksRhino::OrvaneCallBacksRhino() {
    const HevKrRefPtr<ZorCreateCmdCatList> categories =
        HevKrRefPtr<ZorCreateCmdCatList>::Adopt(new ZorCreateCmdCatList());
    m_categories = categories->Categories();
    for (const OrvaneSnapRow& row : kOrvaneSnapRows) {
        m_snapOptions.push_back(std::make_unique<HevKrRhinoSnapOption>(OrvaneCallBacksCaption(row.caption), row.bit));
    }
    // Grid snap has its own pair of host calls instead of a mode bit, so it comes after the table
    // rows.
    m_snapOptions.push_back(std::make_unique<HevKrUiBoolOptionFun>(
        OrvaneCallBacksCaption("Grid"), [] { return RhinoApp().AppSettings().GridSnap(); },
        [](bool on) { RhinoApp().AppSettings().EnableGridSnap(on); }));
}

void OrvaneWindowCallback::WindowActive(bool active) {
    if (HevKrShortcutHandler* handler = m_handler.Get()) {
        handler->SetEnabled(active);
    }
}
