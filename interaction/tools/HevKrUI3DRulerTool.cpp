/*
 * Shows a ruler that can be moved by one handle and measured with by another, plus a context menu
 * frame that controls it. The menu frame turns each choice into an event; the tool republishes the
 * position and hide choices for its own listeners and handles the coordinate mode itself. Dragging
 * the position handle moves the ruler and writes its origin to the parameter, while dragging the
 * ruler handle only updates the measure. The mode, 0 for view and 1 for model, is held by both
 * menu and tool, and SetCoorMode of the tool sets both.
 */
#include "interaction/tools/HevKrUI3DRulerTool.h"

#include <cmath>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DRulerHandle.h"
#include "model/features/HevKrParValueAccess.h"

namespace {

// One NaN or infinite coordinate is enough to reject the whole point.
bool Finite(const Krx3DPoint& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

Krx3DPoint OriginOf(const Krx3DAxis& frame) {
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    return origin;
}

}  // namespace

// ---------------------------------------------------------------------------
// Context-menu frame

HevKrUIRulerToolContext::HevKrUIRulerToolContext(HevKrUIList* parentMenu, const HevKrString& name)
    : HevKrUIContextMenuFrame(parentMenu, name) {
    // The two command values carry no information: UpdateDepFromUI looks only at the name of the
    // parameter, not at its value. They exist so that FindParameter has something to return for
    // their entries.
    m_selectPosition = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"SelectPosition"), HevKrParKindBool);
    m_selectPosition->SetBool(false);
    m_coorMode = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CoorMode"), HevKrParKindInt);
    m_coorMode->SetInt(m_mode);
    m_hide = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Hide"), HevKrParKindBool);
    m_hide->SetBool(false);
    SetMessageTable("HevKrEditRulerTool");
    AddCommandEntry("SelectPosition", HevKrWString(u"SelectPosition"));
    AddSeparator();
    AddRadioGroup("CoorMode", HevKrWString(u"CoorMode"));
    // The numbers are the values stored in CoorMode, and the tool compares against them: 0 turns
    // the ruler's view mode on, 1 turns it off.
    AddRadioKeyChoice("View", 0);
    AddRadioKeyChoice("Model", 1);
    AddSeparator();
    AddCommandEntry("Hide", HevKrWString(u"Hide"));
    InitFromParameter();
}

HevKrUIRulerToolContext::~HevKrUIRulerToolContext() = default;

// An unknown name leaves the out reference as the caller passed it.
void HevKrUIRulerToolContext::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int) {
    if (name == HevKrWString(u"CoorMode")) {
        out = HevKrRefPtr<HevKrParBase>(m_coorMode.Get());
    } else if (name == HevKrWString(u"Hide")) {
        out = HevKrRefPtr<HevKrParBase>(m_hide.Get());
    } else if (name == HevKrWString(u"SelectPosition")) {
        out = HevKrRefPtr<HevKrParBase>(m_selectPosition.Get());
    }
}

void HevKrUIRulerToolContext::UpdateDepFromUI(HevKrParBase* parameter, int, int, bool, int) {
    if (parameter == nullptr) {
        return;
    }
    // A listener may drop the menu while it handles the event, so the frame keeps itself alive
    // until Publish has returned.
    const HevKrRefPtr<HevKrUIRulerToolContext> keep(this);
    const HevKrWString& name = parameter->GetName();
    if (name == HevKrWString(u"CoorMode")) {
        // The mode is stored before it is published. Choosing Model makes m_mode 1 and sends 1; a
        // tool still at 0 then calls SetMoveMode(1) and SetViewMode(false).
        m_mode = m_coorMode->GetInt();
        Publish(HevKrUI3DRulerCoorModeEvent(m_mode), 0);
    } else if (name == HevKrWString(u"Hide")) {
        Publish(HevKrUI3DRulerHideEvent(), 0);
    } else if (name == HevKrWString(u"SelectPosition")) {
        Publish(HevKrUI3DRulerPositionEvent(), 0);
    }
}

// Sets the mode from code: the radio group is refreshed, but no mode event is published here,
// unlike a choice made in the menu.
void HevKrUIRulerToolContext::SetCoorMode(int mode) {
    m_mode = mode;
    m_coorMode->SetInt(mode);
    InitFromParameter();
}

void HevKrUIRulerToolContext::Disconnect() {
    RemoveAllListeners();
    HevKrUIContextMenuFrame::Disconnect();
}

// ---------------------------------------------------------------------------
// Ruler tool

HevKrUI3DRulerTool::HevKrUI3DRulerTool(HevKrUIList* parent, const HevKrString& name,
                                       const HevKrWString& parameterName)
    : HevKrUI3DTool(name, 28, 0), m_parameterName(parameterName) {
    if (parent != nullptr) {
        // Only the link: the handles are shown once they are made.
        HevKrUIList::SetParent(parent);
    }
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"UI3DRulerColor"))) {
            const auto& values = option->GetInts();
            // The option counts only with exactly three values, such as 255, 128, 0; otherwise
            // m_colour keeps its initial values.
            if (values.size() == 3) {
                for (int i = 0; i < 3; ++i) {
                    m_colour[i] = values[static_cast<size_t>(i)];
                }
            }
        }
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(m_colour[0], m_colour[1], m_colour[2]);
    attributes.SetLineWidth(1);
    m_rep = HevKrMakeRef<HevKrUI3DRulerHandleRep>(container.Get(), attributes);
    m_rep->SetAxes(m_axes[0], m_axes[1], m_axes[2]);
    m_rep->SetPosition(Krx3DPoint(0, 0, 0));
    m_rep->SetViewMode(m_mode == 0);

    // Both handles are bound to the same parameter name, but each has its own drawable. HandleDrag
    // tells them apart by pointer.
    m_rulerHandle = HevKrMakeRef<HevKrUI3DRulerHandle>(this, HevKrString("RulerHandle"), m_rep.Get(), parameterName);
    m_positionRep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, false);
    m_positionHandle = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(this, HevKrString("PositionHandle"),
                                                                    m_positionRep.Get(), parameterName);
    // Three conditions must hold together: the tool is visible, the ruler is switched on and the
    // tool is attached. Show applies the same rule later.
    const bool shown = IsVisible() && m_rulerShown && IsAttached();
    m_rulerHandle->Show(shown);
    m_positionHandle->Show(shown);
    Redraw();
    SetMoveMode(m_mode);
    ApplyCursorType();
    BuildContextMenu();
}

HevKrUI3DRulerTool::~HevKrUI3DRulerTool() = default;

void HevKrUI3DRulerTool::BuildContextMenu() {
    HevKrRefPtr<HevKrUIContextMenu> menu;
    GetContextMenu(menu, HevKrString());
    // Without a menu m_context stays null, which SetCoorMode and Disconnect allow for.
    if (!menu) {
        return;
    }
    m_context = HevKrMakeRef<HevKrUIRulerToolContext>(menu.Get(), HevKrString("RulerToolContextFrame"));
    menu->AddFrame(m_context.Get());
    // The current mode goes into the menu before the tool subscribes, so this first write cannot
    // come back as a user's choice.
    m_context->SetCoorMode(m_mode);
    Subscribe(m_context.Get(), HevKrUI3DRulerPositionEvent(), &HevKrUI3DRulerTool::OnPositionChosen, 0);
    Subscribe(m_context.Get(), HevKrUI3DRulerHideEvent(), &HevKrUI3DRulerTool::OnHideChosen, 0);
    Subscribe(m_context.Get(), HevKrUI3DRulerCoorModeEvent(), &HevKrUI3DRulerTool::OnCoorMode, 0);
}

void HevKrUI3DRulerTool::OnPositionChosen(HevKrUI3DRulerPositionEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUIBase> keep(this);
    Publish(HevKrUI3DRulerPositionEvent(), 0);
}

// Only passes the choice on under the tool's own name; the handles are not hidden here. A listener
// of the tool decides what follows, and may release the tool while doing so, hence the reference.
void HevKrUI3DRulerTool::OnHideChosen(HevKrUI3DRulerHideEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUIBase> keep(this);
    Publish(HevKrUI3DRulerHideEvent(), 0);
}

void HevKrUI3DRulerTool::OnCoorMode(HevKrUI3DRulerCoorModeEvent& event, HevKrEventSender&, int) {
    const int mode = event.mode;
    // Choosing the mode already in force does nothing. The menu is not written back, as the choice
    // came from there.
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    if (mode == 0) {
        SetMoveMode(0);
        if (m_rep) {
            m_rep->SetViewMode(true);
        }
    } else if (mode == 1) {
        SetMoveMode(1);
        if (m_rep) {
            m_rep->SetViewMode(false);
        }
    }
}

void HevKrUI3DRulerTool::SetCoorMode(int mode) {
    m_mode = mode;
    if (m_context) {
        m_context->SetCoorMode(mode);
    }
    if (m_rep) {
        m_rep->SetViewMode(mode == 0);
    }
    SetMoveMode(mode);
}

void HevKrUI3DRulerTool::SetPosition(const Krx3DPoint& point) {
    // A point that is not finite is dropped before either the handle or the ruler changes, so the
    // two stay together.
    if (!Finite(point)) {
        return;
    }
    if (m_positionHandle) {
        m_positionHandle->SetPosition(point);
    }
    if (m_rep) {
        m_rep->SetPosition(point);
    }
}

// Moves the drawing alone. OnPositionStored uses it because the position handle is the one
// reporting the point.
void HevKrUI3DRulerTool::MoveRulerTo(const Krx3DPoint& point) {
    if (m_rep) {
        m_rep->SetPosition(point);
    }
}

// Without a position handle, as after Disconnect, the caller's point is left unchanged.
void HevKrUI3DRulerTool::GetPosition(Krx3DPoint& point) const {
    if (m_positionHandle) {
        point = m_positionHandle->GetPosition();
    }
}

void HevKrUI3DRulerTool::SetRulerShown(bool shown) {
    m_rulerShown = shown;
    // Runs Show again with the visibility unchanged, so the ruler can be switched off and on
    // without altering whether the tool itself counts as visible.
    Show(IsVisible());
}

void HevKrUI3DRulerTool::UpdateMeasure(const Krx3DPoint& point, int state) {
    if (m_rep) {
        // Only state 2 passes true to the drawable; every other state passes false.
        m_rep->UpdateMeasure(point, state == 2);
    }
    Redraw();
}

void HevKrUI3DRulerTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    const bool shown = visible && m_rulerShown && IsAttached();
    if (m_rulerHandle) {
        m_rulerHandle->Show(shown);
    }
    if (m_positionHandle) {
        m_positionHandle->Show(shown);
    }
    Redraw();
}

void HevKrUI3DRulerTool::Disconnect() {
    const HevKrRefPtr<HevKrUIBase> keep(this);
    // The members below are still reset after the base Disconnect, which may give up the last
    // outside reference to the tool.
    if (m_context) {
        UnsubscribeEvent(m_context.Get(), HevKrUI3DRulerPositionEvent());
        UnsubscribeEvent(m_context.Get(), HevKrUI3DRulerHideEvent());
        UnsubscribeEvent(m_context.Get(), HevKrUI3DRulerCoorModeEvent());
    }
    HevKrUI3DTool::Disconnect();
    // The handles go before the drawables they were built on, and the ruler's drawables are
    // removed while m_rep can still be reached.
    m_rulerHandle.Reset();
    m_positionHandle.Reset();
    if (m_rep) {
        m_rep->RemoveDrawables();
    }
    m_rep.Reset();
    m_positionRep.Reset();
}

void HevKrUI3DRulerTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    const auto clone = HevKrMakeRef<HevKrUI3DRulerTool>(GetParent(), GetName(), m_parameterName);
    CopyStateTo(clone.Get());
    out = clone;
}

void HevKrUI3DRulerTool::SetHandleColor(int red, int green, int blue) {
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
}

void HevKrUI3DRulerTool::HighlightHandles(bool active) {
    m_highlight = active;
    if (m_rulerHandle) {
        m_rulerHandle->SetEnabledState(active, true);
    }
    if (m_positionHandle) {
        m_positionHandle->SetEnabledState(active, true);
    }
    Redraw();
}

void HevKrUI3DRulerTool::OnHandleEditState(HevKrUI3DHandle*, const HevKrUIEditState&) {}

void HevKrUI3DRulerTool::OnPositionStored(HevKrUI3DCouplingSupportHandle*, const Krx3DPoint& point) {
    MoveRulerTo(point);
}

// For the ruler this ends the running measure.
void HevKrUI3DRulerTool::HideSnapMarkers() {
    if (m_rep) {
        m_rep->StopMeasure();
    }
}

bool HevKrUI3DRulerTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    const HevKrRefPtr<HevKrUIBase> keep(this);
    // Frame and state are passed by reference, so the code below works with whatever the base
    // class leaves in them.
    HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    if (handle == nullptr) {
        return true;
    }
    if (handle == m_positionHandle.Get()) {
        const Krx3DPoint origin = OriginOf(frame);
        if (!Finite(origin)) {
            return true;  // nothing half-written from a degenerate frame
        }
        if (m_rep) {
            m_rep->SetPosition(origin);
        }
        HevKrRefPtr<HevKrParBase> found;
        if (HevKrUIList* parent = GetParent()) {
            parent->FindParameter(m_parameterName, found, -1);
        }
        // If no parameter is found, or it is not a HevKrParValue, the cast gives null: the ruler
        // has moved but nothing is written.
        if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
            HevKrRefPtr<HevKrParValue> held(value);
            HevKrParValueAccess access(held);
            access.SetPoint(origin);
        }
    } else if (handle == m_rulerHandle.Get()) {
        Krx3DAxis measured;
        // After a vertex snap the measured point comes from the geometry filter's result,
        // otherwise from the handle's own frame; the frame argument is not used for measuring.
        if (IsVertexSnapped()) {
            GetFilter(HevKrUI3DFilter::kGeo)->GetResultAxis(measured);
        } else {
            handle->GetAxis(measured);
        }
        // The 3D cursor's reset and point passing belong to a cursor this
        // system does not draw: skipped.
        UpdateMeasure(OriginOf(measured), state);
        // The snap mark is used up by this step, so the next one does not read an old filter
        // result unless it snaps again.
        ClearVertexSnapped();
    }
    return true;
}
