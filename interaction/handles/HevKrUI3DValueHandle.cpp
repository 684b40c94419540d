/*
 * Shows a parameter's number as a text label and lets the user edit it in a window instead of by
 * dragging. A new value is kept and, if the rep is a text, formatted by LabelOf according to the
 * unit selector. PlaceAt moves text and frame together, while DragTo refuses the drag. OnEdit
 * looks the parameter up by name at the time of the edit, so no pointer to it is held in between.
 */
#include "interaction/handles/HevKrUI3DValueHandle.h"

#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUIDlgUnit.h"

// A virtual call from the base constructor cannot reach this class's UpdateFromValue, so the label
// has to be made once more here.
HevKrUI3DValueHandle::HevKrUI3DValueHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                           const HevKrWString& parameterName, int unitSelector,
                                           bool visibilityFromParameter)
    : HevKrUI3DHandle(parent, name, 22, rep, parameterName, 0, false, false, visibilityFromParameter, false),
      m_unitSelector(unitSelector) {
    // The base constructor showed the value before the selector was set.
    InitFromParameter();
}

HevKrUI3DValueHandle::~HevKrUI3DValueHandle() = default;

int HevKrUI3DValueHandle::UnitKindOf(int unitSelector) {
    switch (unitSelector) {
    case 0:
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 3;
    }
}

// Selector 3 with 1.5707963 maps to kind 2, is multiplied by 180/pi and reads 90.00 deg after the
// leading space when the fallback formats it.
HevKrString HevKrUI3DValueHandle::LabelOf(int unitSelector, double value) {
    const int kind = UnitKindOf(unitSelector);
    HevKrWString formatted;
    if (!HevKrUIDlgUnit::FormatValue(kind, value, formatted)) {
        // Without the host's formatter the same format it uses.
        const double shown = kind == 2 ? value * 57.29577951308232 : value;
        const char* suffix = kind == 1 ? " mm" : (kind == 2 ? " deg" : "");
        formatted = HevKrWString(HevKrFormatC("%.2f%s", shown, suffix).c_str());
    }
    HevKrWString label(u" ");
    label += formatted;
    return HevKrString(label);
}

void HevKrUI3DValueHandle::PlaceAt(const Krx3DPoint& point) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get()) != nullptr) {
        rep->SetPosition(point);
    }
    Krx3DAxis axis;
    GetAxis(axis);
    axis.SetOrigin(point);
    SetAxis(axis);
    RequestRedraw();
}

void HevKrUI3DValueHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value == nullptr) {
        return;
    }
    // The number is kept even when no text rep exists to show it.
    m_value = value->GetDouble();
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get()) != nullptr) {
        m_text = LabelOf(m_unitSelector, m_value);
        rep->SetLabel(m_text);
    }
    RequestRedraw();
}

void HevKrUI3DValueHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, passToolAttributes);
}

void HevKrUI3DValueHandle::OnEdit(HevKrUIEditEvent&, HevKrEventSender&, int) {
    // The handle holds a reference to itself, so it outlives the call even if the edit releases it
    // elsewhere.
    const HevKrRefPtr<HevKrUI3DHandle> keep(this);
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* ui = dynamic_cast<HevKrParUIValue*>(found.Get())) {
        HevKrUIDlgEditValueWindow window(ui);
    }
}

bool HevKrUI3DValueHandle::DragTo(const Krx3DAxis&) { return false; }
