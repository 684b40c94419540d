/*
 * Builds a clickable square for one construction plane from a drawable representation, an action
 * handle that takes the clicks and two support handles bound to the plane and the selected flag.
 * New values arrive in OnSupportPlane and OnSupportBool, are stored in m_plane and m_selected and
 * go on to the action handle together through SetPlane. The square is shown when the tool is both
 * visible and attached.
 */
#include "interaction/tools/HevKrUI3DWorkPlaneTool.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

// A plane that can be drawn: finite origin and two independent axes.
bool Drawable(const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    // The cross product tests independence and overflow at once: x (1,0,0) with y (2,0,0) gives
    // (0,0,0), whose length 0 fails, and huge finite axes can give an infinite n, which the finite
    // test on n rejects.
    const Krx3DVector n = x.Cross(y);
    return KrxIsFinite(Krx3DVector(o.GetX(), o.GetY(), o.GetZ())) && KrxIsFinite(x) && KrxIsFinite(y) && KrxIsFinite(n) &&
           n.Length() > 0.0;
}

Krx3DAxis FrameOf(const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    // The third axis is x cross y, so (1,0,0) and (0,1,0) give (0,0,1). The plane must have passed
    // Drawable, or this axis could be zero.
    return Krx3DAxis(o, x, y, x.Cross(y));
}

}  // namespace

HevKrUI3DWorkPlaneTool::HevKrUI3DWorkPlaneTool(HevKrUIList* parent, const HevKrString& name,
                                               const HevKrWString& actionParameter,
                                               const HevKrWString& planeParameter,
                                               const HevKrWString& selectedParameter)
    : HevKrUI3DTool(name, 3, 0),
      m_actionParameter(actionParameter),
      m_planeParameter(planeParameter),
      m_selectedParameter(selectedParameter) {
    if (parent != nullptr) {
        // Only the link: the handles are made below and shown once they are.
        HevKrUIList::SetParent(parent);
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(255, 255, 255);
    m_rep = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, attributes, 0, 0);
    m_rep->AddWorkPlane(m_plane);
    m_action = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("WorkPlaneAction"),
                                                   HevKrUI3DActionHandle::kToggle, m_rep.Get(), actionParameter, true,
                                                   true);
    m_action->SetToggleOnClick();
    m_planeSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AWorkPlaneAction"), planeParameter,
                                                          HevKrUI3DSupportHandle::kPlane, -1, true);
    m_selectedSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AWorkPlaneSelected"),
                                                             selectedParameter, HevKrUI3DSupportHandle::kBool, -1,
                                                             false);
    m_action->Show(IsVisible() && IsAttached());
    Redraw();
    ApplyCursorType();
}

HevKrUI3DWorkPlaneTool::~HevKrUI3DWorkPlaneTool() {
    m_action.Reset();
    m_planeSupport.Reset();
    m_selectedSupport.Reset();
}

void HevKrUI3DWorkPlaneTool::OnSupportPlane(const HevKrWString&, const KrxMatPlane& plane, int) {
    // A plane with NaN or parallel axes would draw nothing sound: the square
    // stays where it was.
    if (!Drawable(plane)) {
        return;
    }
    m_plane = plane;
    // Without the handle the plane is just kept in m_plane, which the next SetPlane call passes
    // on.
    if (!m_action) {
        return;
    }
    m_action->SetPlane(m_plane, m_selected);
    Krx3DAxis frame = FrameOf(m_plane);
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(m_action.Get()), frame, state, 0);
}

void HevKrUI3DWorkPlaneTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    // Stored before the base call, so whatever that call sets off reads the new flag from
    // IsSelected.
    m_selected = value;
    HevKrUI3DTool::OnSupportBool(name, value, index);
    if (m_action) {
        m_action->SetPlane(m_plane, m_selected);
    }
}

void HevKrUI3DWorkPlaneTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    if (m_action) {
        // An unattached tool keeps its square hidden even when shown; the constructor ends with
        // the same condition.
        m_action->Show(visible && IsAttached());
    }
    Redraw();
}

void HevKrUI3DWorkPlaneTool::SetHandleColor(int red, int green, int blue) {
    if (m_action) {
        m_action->SetRepColor(red, green, blue);
    }
    Redraw();
}

void HevKrUI3DWorkPlaneTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    if (attributes != nullptr) {
        int red = 0, green = 0, blue = 0;
        attributes->GetColor(red, green, blue);
    }
}

void HevKrUI3DWorkPlaneTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The copy starts with this tool's name and parent. Where that name is already listed, the
    // parent links the copy without listing it, until HevKrUIArray::AddItem renames it and calls
    // SetParent again.
    auto copy = HevKrMakeRef<HevKrUI3DWorkPlaneTool>(GetParent(), GetName(), m_actionParameter, m_planeParameter,
                                                     m_selectedParameter);
    CopyStateTo(copy.Get());
    out = copy;
}
