/*
 * Keeps the look and the handle switches of a 3D tool and reports changes through the inherited
 * MarkChanged. The on/off setters go through StoreSwitch, which stays silent when the value is
 * already stored; nothing here clears the changed state. A new record ends its construction with
 * the colour from the global options, and Assign takes over another record's fields. The last part
 * hands two factory functions, for tool and topology records, to the UI value framework while
 * static objects are built.
 */
#include "model/parameters/HevKrParUIToolAttr.h"

#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUITopoAttr.h"

HevKrParUIToolAttr::HevKrParUIToolAttr() { ReadColorOption(); }

HevKrParUIToolAttr::~HevKrParUIToolAttr() = default;

// The cast yields null both for a null argument and for a record of another type, so either leaves
// this record unmarked. Assigning a record to itself skips the copy but still marks it changed.
void HevKrParUIToolAttr::Assign(const HevKrParUIAttrInterface* other) {
    const auto* source = dynamic_cast<const HevKrParUIToolAttr*>(other);
    if (source == nullptr) {
        return;
    }
    if (source != this) {
        m_orientationFixed = source->m_orientationFixed;
        m_positionFixed = source->m_positionFixed;
        m_xFixed = source->m_xFixed;
        m_yFixed = source->m_yFixed;
        m_zFixed = source->m_zFixed;
        m_spareSwitch = source->m_spareSwitch;
        m_geometrySnapping = source->m_geometrySnapping;
        m_planeSelectionMode = source->m_planeSelectionMode;
        m_planeToolMode = source->m_planeToolMode;
        m_red = source->m_red;
        m_green = source->m_green;
        m_blue = source->m_blue;
    }
    MarkChanged();
}

void HevKrParUIToolAttr::GetColor(int& red, int& green, int& blue) const {
    red = m_red;
    green = m_green;
    blue = m_blue;
}

void HevKrParUIToolAttr::StoreSwitch(bool& field, bool on) {
    if (field != on) {
        field = on;
        MarkChanged();
    }
}

void HevKrParUIToolAttr::SetOrientationFixed(bool on) {
    StoreSwitch(m_orientationFixed, on);
    // Written past the comparison, so a mode chosen earlier through SetPlaneSelectionMode is
    // replaced even when the switch already had this value.
    m_planeSelectionMode = on ? 1 : 2;
}

void HevKrParUIToolAttr::SetPositionFixed(bool on) { StoreSwitch(m_positionFixed, on); }
void HevKrParUIToolAttr::SetXFixed(bool on) { StoreSwitch(m_xFixed, on); }
void HevKrParUIToolAttr::SetYFixed(bool on) { StoreSwitch(m_yFixed, on); }
void HevKrParUIToolAttr::SetZFixed(bool on) { StoreSwitch(m_zFixed, on); }
void HevKrParUIToolAttr::SetGeometrySnapping(bool on) { StoreSwitch(m_geometrySnapping, on); }
void HevKrParUIToolAttr::SetSpareSwitch(bool on) { StoreSwitch(m_spareSwitch, on); }

void HevKrParUIToolAttr::SetPlaneSelectionMode(int mode) {
    if (m_planeSelectionMode != mode) {
        m_planeSelectionMode = mode;
        MarkChanged();
    }
}

void HevKrParUIToolAttr::SetPlaneToolMode(int mode) {
    if (m_planeToolMode != mode || mode != 0) {
        m_planeToolMode = mode;
        MarkChanged();
    }
}

void HevKrParUIToolAttr::SetColor(int red, int green, int blue, bool force) {
    if (force || red != m_red || green != m_green || blue != m_blue) {
        m_red = red;
        m_green = green;
        m_blue = blue;
        MarkChanged();
    }
}

void HevKrParUIToolAttr::ReadColorOption() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return;
    }
    static const char16_t key[] = u"UI3DToolColor";
    // The length is in UTF-16 units without the terminator: 28 bytes / 2 - 1 = 13.
    const HevKrRefPtr<HevKrParUIValue> option = options->GetOption(key, static_cast<int>(sizeof(key) / 2 - 1));
    // Only an option that really holds three integers gives a colour.
    if (!option || option->GetKind() != HevKrParKindInts) {
        return;
    }
    const std::vector<std::int32_t>& rgb = option->GetInts();
    if (rgb.size() < 3) {
        return;
    }
    // Without force, an option of 0, 255, 0 equals the defaults and leaves a new record unmarked,
    // while 255, 0, 0 marks it.
    SetColor(rgb[0], rgb[1], rgb[2], false);
}

HevKrParUIToolAttr* HevKrParUIToolAttr::Of(const HevKrParUIValue& value) {
    return value.GetToolAttr<HevKrParUIToolAttr>();
}

namespace {

HevKrParUIAttrInterface* NewToolRecord() { return new HevKrParUIToolAttr(); }
HevKrParUIAttrInterface* NewTopoRecord() { return new HevKrParUITopoAttr(); }

// Installed while static objects are built, so every UI value made by a
// program that links the record classes gets real records.
const bool g_makerInstalled = (HevKrInstallParUIAttrMaker(), true);

}  // namespace

// Calling this again passes the same two functions, so a repeated call changes nothing about which
// records get made.
void HevKrInstallParUIAttrMaker() {
    HevKrParUIAttrMaker maker;
    maker.newToolAttr = &NewToolRecord;
    maker.newTopoAttr = &NewTopoRecord;
    HevKrSetParUIAttrMaker(maker);
}
