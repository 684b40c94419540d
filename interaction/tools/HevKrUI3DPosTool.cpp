/*
 * Keeps a point handle, its marker and a coordinate window in step. A typed value goes from the
 * window through OnWindowValueChanged into the handle's frame, then through HandleDrag and
 * OnHandleEditState. A stored position comes back through OnPositionStored, which moves the marker
 * and rewrites the window. Because the window is both source and target, m_writingWindow marks the
 * tool's own writes so that they are not taken as typed input. After Disconnect the handle is
 * null, and the methods that use it check for that.
 */
#include "interaction/tools/HevKrUI3DPosTool.h"

#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "model/parameters/HevKrParUIToolAttr.h"

HevKrUI3DPosTool::HevKrUI3DPosTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& positionSetting)
    : HevKrUI3DTool(name, 1, 0), m_setting(positionSetting) {
    if (parent != nullptr) {
        // Only the link: the tool's own SetParent would show a handle that
        // does not exist yet.
        HevKrUIList::SetParent(parent);
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.ResetState();
    auto rep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), attributes, 0, false);
    m_marker = rep;
    m_position = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(this, HevKrString("PositionHandle"), rep.Get(),
                                                              positionSetting);
    // The constructor only linked the parent, so the handle's visibility is worked out here by the
    // same rule as in Show.
    m_position->Show(IsVisible() && IsAttached());
    Redraw();
    ApplyCursorType();
}

HevKrUI3DPosTool::~HevKrUI3DPosTool() = default;

void HevKrUI3DPosTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    if (m_position) {
        m_position->Show(visible && IsAttached());
    }
    FollowPositionHandle();
    Redraw();
}

void HevKrUI3DPosTool::FollowPositionHandle() {
    if (!m_position) {
        return;
    }
    Krx3DAxis frame;
    m_position->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    if (m_marker) {
        m_marker->SetPosition(origin);
    }
}

void HevKrUI3DPosTool::Disconnect() {
    // Holds the tool alive to the end of the function, since the base Disconnect may release the
    // last outside reference while m_position still has to be reset.
    const HevKrRefPtr<HevKrUI3DPosTool> keep(this);
    if (m_window) {
        // Unsubscribing comes first, so nothing the window sends while it hides reaches this tool.
        Unsubscribe(m_window.Get());
        m_window->Hide();
        m_window.Reset();
    }
    HevKrUI3DTool::Disconnect();
    m_position.Reset();
}

void HevKrUI3DPosTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    auto copy = HevKrMakeRef<HevKrUI3DPosTool>(GetParent(), GetName(), m_setting);
    CopyStateTo(copy.Get());
    out = copy;
}

void HevKrUI3DPosTool::SetHandleColor(int red, int green, int blue) {
    if (m_position) {
        m_position->SetRepColor(red, green, blue);
    }
    Redraw();
}

void HevKrUI3DPosTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    if (attributes == nullptr) {
        return;
    }
    int red = 0, green = 0, blue = 0;
    attributes->GetColor(red, green, blue);
    SetHandleColor(red, green, blue);
}

void HevKrUI3DPosTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    // The position handle's own edit state is not sent back to it. A null handle, as passed by
    // OnWindowValueChanged, gets through.
    if (!m_position || handle == m_position.Get()) {
        return;
    }
    m_position->NotifyEditState(edit);
    Redraw();
}

void HevKrUI3DPosTool::SetSpecialVertexSnapping(bool) {
    if (m_position) {
        m_position->ApplySnapMode();
    }
}

void HevKrUI3DPosTool::OnHandleClick(HevKrUI3DHandle*) { OpenPositionWindow(); }

void HevKrUI3DPosTool::OpenPositionWindow() {
    if (!m_position) {
        return;
    }
    if (!m_window) {
        m_window = HevKrMakeRef<HevKrUIDlgEditToolPosWindow>();
    }
    Krx3DAxis frame;
    m_position->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    m_writingWindow = true;
    m_window->SetPosition(origin);
    m_writingWindow = false;
    Subscribe(m_window.Get(), HevKrParModifyEvent(), &HevKrUI3DPosTool::OnWindowValueChanged, 0);
    m_window->Show();
}

void HevKrUI3DPosTool::OnPositionStored(HevKrUI3DCouplingSupportHandle*, const Krx3DPoint&) {
    FollowPositionHandle();
    if (m_window) {
        OpenPositionWindow();
    }
    Redraw();
}

void HevKrUI3DPosTool::OnWindowValueChanged(HevKrParModifyEvent&, HevKrEventSender& sender, int) {
    if (m_writingWindow || !m_window || !m_position || sender.Get() != m_window.Get()) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPosTool> keep(this);
    // A second reference to the handle: even if storing the value leads to Disconnect, the last
    // line can still restore the binding flag.
    const HevKrRefPtr<HevKrUI3DCouplingSupportHandle> handle = m_position;
    Krx3DPoint typed;
    m_window->GetPosition(typed);
    // A typed position is stored as typed: no binding to geometry.
    const bool binding = handle->IsObjectBindingAllowed();
    handle->SetObjectBindingAllowed(false);
    // Only the origin is replaced. With the handle at (10, 0, 5) and (12, 0, 5) typed, the frame
    // moves by 2 in x and keeps its axes.
    Krx3DAxis frame;
    handle->GetAxis(frame);
    frame.SetOrigin(typed);
    handle->SetAxis(frame);
    int state = 3;
    HandleDrag(handle.Get(), frame, state, 0);
    HevKrUIEditState edit;
    edit.state = 3;
    OnHandleEditState(nullptr, edit);
    handle->SetObjectBindingAllowed(binding);
}
