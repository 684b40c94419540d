/*
 * Builds the drawables and handles of one matching pair in two containers, whose frames PlaceMatch
 * puts at points A and B. The constructor makes the containers first, then the drawables that live
 * in them, then the handles that take those drawables, and shows the handles last. PlaceMatch sets
 * the drawables in local coordinates but gives the handles world frames for picking. The flag
 * m_swapArrowDrawn, set from B's direction, is applied by ApplySwapArrowLook after handles have
 * been shown, so that a missing direction keeps the arrow hidden. The continuity setting reaches
 * the label through OnSupportInt.
 */
#include "interaction/tools/HevKrUI3DMatchingTool.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DMatchHandleReps.h"
#include "interaction/handles/HevKrUI3DMatchSupportHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"

HevKrUI3DMatchingTool::HevKrUI3DMatchingTool(HevKrUIList* parent, const HevKrString& name,
                                             const HevKrWString& matchSupport, const HevKrWString& swap,
                                             const HevKrWString& continuity, const HevKrWString& action,
                                             const HevKrWString& selection)
    : HevKrUI3DTool(name, 7, 0),
      m_continuityName(continuity),
      m_matchSupportName(matchSupport),
      m_swapName(swap),
      m_actionName(action),
      m_selectionName(selection) {
    if (parent != nullptr) {
        // Only the link: the handles are made below and shown once they are.
        HevKrUIList::SetParent(parent);
    }
    // Both containers must exist before the drawables below, which take them as parents, and
    // before RedrawAll, which uses them without a null check.
    m_containerA = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    m_containerB = HevKrMakeRef<HevKrUI3DToolCont>(0, true);

    m_matchSupport = HevKrMakeRef<HevKrUI3DMatchSupportHandle>(this, HevKrString("AMatchSupport"), matchSupport);
    m_continuitySupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AContSupport"), continuity,
                                                               HevKrUI3DSupportHandle::kInt, -1, false);

    HevKrUI3DHandleAttrImpl yellow;
    yellow.ResetState();
    yellow.SetColor(255, 255, 0);
    m_swapRep = HevKrMakeRef<HevKrUI3DArrowHandleRep>(m_containerB.Get(), yellow, false, false);
    m_swapRep->SetOrigin(Krx3DPoint(0, 0, 0), false);
    m_swapRep->SetDirection(Krx3DVector(1, 0, 0), false);
    m_swapRep->SetLength(5.0, true);
    m_swap = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("InvertHandle"), HevKrUI3DActionHandle::kToggle,
                                                 m_swapRep.Get(), swap, true, false);
    // The arrow keeps its yellow whatever the tool attributes say.
    m_swap->SetOwnColour(true);

    m_matchRep = HevKrMakeRef<HevKrUI3DMatchHandleRep>(m_containerA.Get(), HevKrUI3DHandleAttrImpl());
    m_action = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("ActionHandle"), HevKrUI3DActionHandle::kToggle,
                                                   m_matchRep.Get(), action, true, false);
    m_action->SetTableAndLabel(HevKrString("HevMatchingTool"), HevKrString("G0"));
    m_matchRep->SetMessageGroup(HevKrString("HevMatchingTool"));
    m_matchRep->SetLabel(HevKrString("G0"));

    HevKrUI3DHandleAttrImpl grey;
    grey.SetColor(124, 124, 124);
    m_selectRep = HevKrMakeRef<HevKrUI3DSelectHandleRep>(m_containerA.Get(), grey, false);
    m_select = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("SelectHandle"), HevKrUI3DActionHandle::kToggle,
                                                   m_selectRep.Get(), selection, true, false);

    const bool shown = IsVisible() && IsAttached();
    m_matchSupport->Show(shown);
    m_swap->Show(shown);
    m_action->Show(shown);
    m_select->Show(shown);
    ApplySwapArrowLook();
    RedrawAll();
    ApplyCursorType();
}

HevKrUI3DMatchingTool::~HevKrUI3DMatchingTool() = default;

void HevKrUI3DMatchingTool::RedrawAll() {
    m_containerA->Redraw();
    m_containerB->Redraw();
    Redraw();
}

// Without a direction at B the arrow would be a degenerate one: it is not
// drawn, while its handle stays where B is.
void HevKrUI3DMatchingTool::ApplySwapArrowLook() {
    // This only ever hides, so it has to run after a Show on the swap handle; bringing the arrow
    // back is done in PlaceMatch.
    if (m_swapRep && !m_swapArrowDrawn) {
        m_swapRep->Show(false);
    }
}

void HevKrUI3DMatchingTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    const bool shown = visible && IsAttached();
    for (HevKrUI3DHandle* handle : {static_cast<HevKrUI3DHandle*>(m_matchSupport.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_swap.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_action.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_select.Get())}) {
        // Disconnect empties these references, so a later Show finds null here and skips it.
        if (handle != nullptr) {
            handle->Show(shown);
        }
    }
    ApplySwapArrowLook();
    RedrawAll();
}

void HevKrUI3DMatchingTool::SetHandleColor(int red, int green, int blue) {
    // The values are kept as well as applied, because Clone and GetToolColor read them from
    // m_color.
    m_color[0] = red;
    m_color[1] = green;
    m_color[2] = blue;
    if (m_action) {
        m_action->SetRepColor(red, green, blue);
    }
    RedrawAll();
}

void HevKrUI3DMatchingTool::PlaceMatch(const Krx3DPoint& pointA, const Krx3DVector& directionA,
                                       const Krx3DPoint& pointB, const Krx3DVector& directionB) {
    // The handle reads only finite pairs; a caller that passes another
    // leaves the tool where it is.
    if (!KrxIsFinite(pointA) || !KrxIsFinite(directionA) || !KrxIsFinite(pointB) || !KrxIsFinite(directionB)) {
        return;
    }
    // The frames are built from the points alone, and the directions and pointB - pointA go into
    // them unconverted, so the containers must keep the world's orientation.
    Krx3DAxis frameA(pointA);
    Krx3DAxis frameB(pointB);
    m_containerA->SetFrame(frameA);
    m_containerB->SetFrame(frameB);
    const Krx3DPoint origin(0, 0, 0);
    if (m_matchRep) {
        if (HevKrUI3DHandleRepHost* host = m_matchRep->GetImpl()) {
            host->SetTextSize(12.0);
        }
        // The link runs in A's frame, so its far end is the difference of the points: with A at
        // (10, 0, 0) and B at (10, 5, 0) it goes from (0, 0, 0) to (0, 5, 0).
        m_matchRep->SetMatch(origin, directionA, Krx3DPoint(0, 0, 0) + (pointB - pointA));
    }
    if (m_action) {
        Krx3DAxis at(pointA);
        m_action->SetAxis(at);
    }
    if (m_swap) {
        // The flag is set before ApplySwapArrowLook below reads it; a zero directionB has length 0
        // and gives false.
        m_swapArrowDrawn = directionB.Length() > 0.0;
        m_swap->PlaceWithArrow(origin, directionB, 5.0, 0.5);
        // The drawable sits in B's frame; the handle's own frame is in the
        // world, at B, where a click finds it.
        Krx3DAxis at(pointB);
        m_swap->SetAxis(at);
        // An earlier placement with a zero direction may have hidden the arrow, and
        // ApplySwapArrowLook does not show it again. The two handle tests keep it from appearing
        // while its handle is hidden or suppressed.
        if (m_swapArrowDrawn && m_swap->IsHandleVisible() && !m_swap->IsSuppressedHandle()) {
            m_swapRep->Show(true);
        }
        ApplySwapArrowLook();
    }
    if (m_select) {
        if (m_selectRep) {
            m_selectRep->SetMarker(origin, directionA, 0.0);
        }
        m_select->PlaceWithArrow(origin, directionA, 0.0, 0.3);
        Krx3DAxis at(pointA);
        m_select->SetAxis(at);
    }
    RedrawAll();
}

bool HevKrUI3DMatchingTool::HandleDrag(HevKrUI3DHandle*, Krx3DAxis&, int&, int) { return false; }

void HevKrUI3DMatchingTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    // The range test guards the index into the four labels: value 2 gives "G2", while 4 or -1
    // leaves the label as it was.
    if (name == m_continuityName && value >= 0 && value <= 3 && m_matchRep) {
        static const char* const kLabels[4] = {"G0", "G1", "G2", "G3"};
        m_matchRep->SetLabel(HevKrString(kLabels[value]));
    }
    RedrawAll();
}

void HevKrUI3DMatchingTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    // The supports and handles are dropped but the containers and drawables stay, since RedrawAll
    // uses both containers unchecked and may still be called afterwards.
    m_matchSupport.Reset();
    m_continuitySupport.Reset();
    m_action.Reset();
    m_swap.Reset();
    m_select.Reset();
}

void HevKrUI3DMatchingTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The names go in the constructor's order, with swap before continuity. They share one string
    // type, so a wrong order would still compile.
    auto copy = HevKrMakeRef<HevKrUI3DMatchingTool>(GetParent(), GetName(), m_matchSupportName, m_swapName,
                                                    m_continuityName, m_actionName, m_selectionName);
    copy->SetHandleColor(m_color[0], m_color[1], m_color[2]);
    if (copy->m_swapRep) {
        copy->m_swapRep->SetHighlight(1, 1);
    }
    copy->m_containerB->Redraw();
    CopyStateTo(copy.Get());
    out = copy;
}
