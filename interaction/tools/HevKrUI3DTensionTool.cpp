/*
 * Four handles are arranged around one support line, which is held as a point, a direction and a
 * length. Drags enter through HandleDrag and placements from outside through SetSupport, which
 * OnSupportMoved also uses. The length handle is given the line by SetBase and returns its end
 * point, and PlaceAux then sets the invert and value handles from that end. ShowHandles alone
 * decides which handles are visible, from the tool's state, the constructor's switches and the
 * length. Disconnect releases the handles but leaves the stored line readable.
 */
#include "interaction/tools/HevKrUI3DTensionTool.h"

#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DTensionHandles.h"
#include "model/parameters/HevKrParUIToolAttr.h"

HevKrUI3DTensionTool::HevKrUI3DTensionTool(const HevKrString& name, const HevKrWString& lengthParameter,
                                           const HevKrWString& supportParameter,
                                           const HevKrWString& invertParameter, int labelKind, bool supportShown,
                                           bool frameSnapping, bool millimetreUnit, bool invertShown,
                                           bool valueShown)
    : HevKrUI3DTool(name, 6, 0),
      m_lengthParameter(lengthParameter),
      m_supportParameter(supportParameter),
      m_invertParameter(invertParameter),
      m_labelKind(labelKind),
      m_supportShown(supportShown),
      m_frameSnapping(frameSnapping),
      m_frameSnappingFollowsAttributes(frameSnapping),
      m_millimetreUnit(millimetreUnit),
      m_invertShown(invertShown),
      m_valueShown(valueShown) {
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    const HevKrUI3DHandleAttrImpl attributes;
    auto supportRep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), attributes, 0, false);
    m_support = HevKrMakeRef<HevKrUI3DTensionSupportHandle>(this, HevKrString("TensionSupport"), supportRep.Get(),
                                                            supportParameter);
    // An unwanted support handle is still built and then suppressed, so m_support exists in both
    // cases until Disconnect.
    if (!supportShown) {
        m_support->SetSuppressed(true);
    }
    auto lengthRep = HevKrMakeRef<HevKrUI3DLengthHandleRep>(container.Get(), attributes, labelKind);
    lengthRep->SetName(HevKrString("HevTensionTool"));
    // The length handle and the value handle below are both given lengthParameter: one edits it by
    // dragging, the other as text.
    m_lengthHandle = HevKrMakeRef<HevKrUI3DLengthHandle>(this, HevKrString("LengthHandle"), lengthRep.Get(),
                                                         lengthParameter);
    m_lengthHandle->passToolAttributes = false;
    auto invertRep = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), attributes, 0, 1, true, false);
    invertRep->SetName(HevKrString("HevTensionTool"));
    invertRep->SetPosition(Krx3DPoint(0, 0, 1));
    invertRep->SetLabel(HevKrString("INV"));
    m_invert = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("InvertHandle"), HevKrUI3DActionHandle::kToggle,
                                                   invertRep.Get(), invertParameter, true, false);
    // Without a parameter name the toggle has nothing to write to, so the "INV" text is
    // suppressed.
    if (invertParameter.GetLength() == 0) {
        m_invert->Suppress(true);
    }
    auto valueRep = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), attributes, 0, 1, true, false);
    valueRep->SetName(HevKrString("HevTensionTool"));
    valueRep->SetPosition(Krx3DPoint(0, 0, 1));
    valueRep->SetTextDirection(Krx3DVector(0, 0, 1), 0);
    valueRep->SetLabel(HevKrString("1.0"));
    // The last argument runs against the flag: true passes 0 and false passes 1.
    m_value = HevKrMakeRef<HevKrUI3DValueHandle>(this, HevKrString("ValueHandle"), valueRep.Get(), lengthParameter,
                                                 millimetreUnit ? 0 : 1);
    m_value->passToolAttributes = false;
    Krx3DAxis frame;
    int state = 0;
    // Needs all four handles to exist. A null handle takes the last branch of HandleDrag, which
    // puts the invert and value handles at the default frame's origin; the cast selects the
    // overload for plain handles.
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    Show(IsVisible());
    ApplyCursorType();
}

HevKrUI3DTensionTool::~HevKrUI3DTensionTool() = default;

void HevKrUI3DTensionTool::PlaceAux(const Krx3DPoint& lengthPoint) {
    // With the support at (0,0,0), the length point at (10,0,0) and the fraction 0.33, the invert
    // handle goes to (3.3,0,0).
    const Krx3DPoint third = m_supportPoint + (lengthPoint - m_supportPoint) * m_invertFraction;
    if (m_invert) {
        m_invert->PlaceWithArrow(third, Krx3DVector(1, 0, 0), 0.0, 0.3);
    }
    if (m_value) {
        m_value->PlaceAt(lengthPoint);
    }
}

bool HevKrUI3DTensionTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // The base step comes first for every handle, and its result is not used: the return value
    // depends only on the branch taken below.
    HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    // These two handles only follow the line, so a drag on them leaves the point, direction and
    // length as they are.
    if (handle != nullptr && (handle == m_value.Get() || handle == m_invert.Get())) {
        return false;
    }
    if (handle != nullptr && handle == m_support.Get()) {
        frame.GetOrigin(m_supportPoint);
        Krx3DVector z;
        frame.GetZAxis(z);
        // A frame turned more than a right angle keeps the line on its side.
        if (z.Dot(m_supportDirection) < 0.0) {
            // With a stored direction of (1,0,0), a frame whose z axis is (-1,0,0) gives a product
            // of -1 and is turned back to (1,0,0). At exactly a right angle the product is 0 and
            // the new axis is taken as it comes.
            z = -z;
        }
        m_supportDirection = z;
        Krx3DPoint end;
        if (m_lengthHandle) {
            // The stored length goes in unchanged, so moving the support carries the whole line
            // along without stretching it.
            m_lengthHandle->SetBase(m_supportPoint, m_supportDirection, m_length);
            m_lengthHandle->GetLengthPoint(end);
        }
        PlaceAux(end);
        return false;
    }
    Krx3DPoint p;
    frame.GetOrigin(p);
    if (handle != nullptr && handle == m_lengthHandle.Get()) {
        // Length and end point are read back from the handle instead of the frame, so the two
        // texts sit where the handle places its end. For other handles, or none, p stays the
        // frame's origin.
        m_length = m_lengthHandle->GetLength();
        m_lengthHandle->GetLengthPoint(p);
    }
    PlaceAux(p);
    Redraw();
    return true;
}

void HevKrUI3DTensionTool::SetSupport(const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    // The direction is taken as given; the turn towards the old side is made only for drags in
    // HandleDrag.
    m_supportPoint = point;
    m_supportDirection = direction;
    m_length = length;
    // Once the length handle is released, the support point itself serves as the end.
    Krx3DPoint end = point;
    if (m_lengthHandle) {
        m_lengthHandle->SetBase(point, direction, length);
        m_lengthHandle->GetLengthPoint(end);
    }
    PlaceAux(end);
    // The new length may cross zero, which changes whether the invert and value handles are shown.
    ShowHandles();
}

void HevKrUI3DTensionTool::OnSupportMoved(const Krx3DPoint& point, const Krx3DVector& direction, double tension) {
    m_supportTension = tension;
    // If the line is 5 long and the support reports 2, m_supportTension becomes 2 and the line
    // stays 5 long. The handle's own length is preferred; m_length serves once the handle is gone.
    SetSupport(point, direction, m_lengthHandle ? m_lengthHandle->GetLength() : m_length);
}

void HevKrUI3DTensionTool::ShowHandles() {
    const bool a = IsVisible() && IsAttached();
    if (m_lengthHandle) {
        // m_invertShown switches the length handle as well as the invert handle.
        m_lengthHandle->Show(a && m_invertShown);
    }
    if (m_support) {
        m_support->Show(a);
    }
    if (m_invert) {
        // At length zero the end falls on the support point, so this handle and the value text are
        // hidden until the length is positive.
        m_invert->Show(a && m_invertShown && m_length > 0.0);
    }
    if (m_value) {
        m_value->Show(a && m_valueShown && m_length > 0.0);
    }
    Redraw();
}

void HevKrUI3DTensionTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    // Runs after the base call because it reads IsVisible and not the argument.
    ShowHandles();
}

void HevKrUI3DTensionTool::Connect(HevKrParBase* group) {
    HevKrUI3DTool::Connect(group);
    // ShowHandles needs IsAttached, so visibility is worked out again after the base has
    // connected.
    Show(IsVisible());
}

void HevKrUI3DTensionTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    // Later calls still update the stored line; each use of a handle is guarded by a null test.
    m_lengthHandle.Reset();
    m_support.Reset();
    m_invert.Reset();
    m_value.Reset();
}

void HevKrUI3DTensionTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // m_supportShown is passed as it stands now, so a copy made after ApplyToolAttr has removed
    // the support handle is built without it too. The current support line and length are not
    // passed.
    out = HevKrMakeRef<HevKrUI3DTensionTool>(GetName(), m_lengthParameter, m_supportParameter, m_invertParameter,
                                             m_labelKind, m_supportShown, m_frameSnappingFollowsAttributes,
                                             m_millimetreUnit, true, true);
}

// The support handle goes for good with the first attributes that ask so.
void HevKrUI3DTensionTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    if (attributes == nullptr) {
        return;
    }
    Redraw();
    if (m_supportShown && attributes->GetSpareSwitch() && m_support) {
        // Clearing the flag keeps this branch from running twice and tells Clone and
        // IsSupportShown that the handle is gone.
        m_supportShown = false;
        m_support->SetSuppressed(true);
    }
}

void HevKrUI3DTensionTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    // The value itself is left to the base; this tool keeps no copy and only redraws.
    HevKrUI3DTool::OnSupportInt(name, value, index);
    Redraw();
}

// The switch is ignored: this override does nothing and does not call the base.
void HevKrUI3DTensionTool::SetSpecialVertexSnapping(bool) {}
