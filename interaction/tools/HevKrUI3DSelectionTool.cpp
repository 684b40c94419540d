/*
 * Each tool builds its handle and label in the constructor and from then on answers calls from
 * handles, parameters and the dialog. The selection tool ignores drags and turns a click into an
 * "Edit" request for the feature behind the first selected object. In the order tool a drag moves
 * the option handle's choice, which is written as an order through m_orderSupport, while
 * OnSupportInt moves the choice when the parameter changes. Its enabled flag decides both the
 * label's colour and whether a drag may write. Disconnect drops the handles, so methods that use
 * them test them first.
 */
#include "interaction/tools/HevKrUI3DSelectionTool.h"

#include <cstdio>

#include "analysis/shading/HevKrShadingFacades.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"

// ---------------------------------------------------------------------------
// Selection tool

HevKrUI3DSelectionTool::HevKrUI3DSelectionTool(const HevKrString& name, const HevKrWString& selectionParameter)
    : HevKrUI3DTool(name, 8, 0), m_parameter(selectionParameter) {
    SetFollowDrags(true);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(244, 13, 45);
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    auto rep = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), attributes, 0, 1, true, true);
    rep->SetName(HevKrString("HevSelectionTool"));
    rep->SetPosition(Krx3DPoint(0, 0, 1));
    rep->SetLabel(HevKrString("Text"));
    m_handle = HevKrMakeRef<HevKrUI3DSelectionHandle>(this, HevKrString("Selection"), rep.Get(), selectionParameter);
    // The tool starts hidden; a later Show(true) brings the handle up, and only while the tool is
    // attached.
    SetVisibleFlag(false);
    m_handle->Show(false);
    Redraw();
    ApplyCursorType();
}

HevKrUI3DSelectionTool::~HevKrUI3DSelectionTool() = default;

void HevKrUI3DSelectionTool::SetTexts(const HevKrString& messageTable, const HevKrString& label) {
    if (m_handle) {
        m_handle->SetTableAndLabel(messageTable, label);
    }
}

void HevKrUI3DSelectionTool::MoveToPoint(const Krx3DPoint& point) {
    Krx3DAxis frame(point);
    int state = 0;
    // The qualified name bypasses this class's own HandleDrag, which does nothing, and runs the
    // base step. The cast picks the overload for a filter handle, as a bare nullptr would not tell
    // the overloads apart.
    HevKrUI3DTool::HandleDrag(static_cast<HevKrUI3DFilterHandle*>(nullptr), frame, state, 0);
}

// The base step is not run, and frame and state go back to the caller unchanged.
bool HevKrUI3DSelectionTool::HandleDrag(HevKrUI3DHandle*, Krx3DAxis&, int&, int) { return false; }

// The dialog starts the modelling command of the first selected object's
// feature; an empty selection asks for nothing.
void HevKrUI3DSelectionTool::OnHandleClick(HevKrUI3DHandle*) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(m_parameter, found, -1);
    // The cast gives null both for a parameter that was not found and for one of another type, so
    // both end quietly like an empty selection.
    auto* selection = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    if (selection == nullptr || selection->GetBRepAccessCount() < 1) {
        return;
    }
    const HevKrRefPtr<HevKrBRepAccess> first = selection->GetBRepAccess(0);
    HevKrFeatureInfo* info = first ? first->GetFeatureInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    // Holds a reference to the tool itself, so that it outlives the request even if the action
    // releases the last other reference.
    const HevKrRefPtr<HevKrUIBase> keep(this);
    RequestAction(HevKrString("Edit"), 3, info);
}

void HevKrUI3DSelectionTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    if (m_handle) {
        m_handle->Show(visible && IsAttached());
    }
    Redraw();
}

void HevKrUI3DSelectionTool::Disconnect() {
    // The base disconnects while the handle still exists; only then is the handle released.
    HevKrUI3DTool::Disconnect();
    m_handle.Reset();
}

// Only the name and the parameter name are handed on; the copy starts hidden, as the constructor
// leaves it.
void HevKrUI3DSelectionTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    out = HevKrMakeRef<HevKrUI3DSelectionTool>(GetName(), m_parameter);
}

// ---------------------------------------------------------------------------
// Order tool

HevKrUI3DOrderTool::HevKrUI3DOrderTool(const HevKrString& name, const HevKrWString& orderParameter,
                                       const HevKrWString& positionParameter)
    : HevKrUI3DTool(name, 48, 0),
      m_orderParameter(orderParameter),
      m_positionParameter(positionParameter),
      m_ownContainer(HevKrMakeRef<HevKrUI3DToolCont>(0, true)) {
    m_orderSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AAction"), orderParameter,
                                                          HevKrUI3DSupportHandle::kInt, -1, true);
    m_positionSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("BAction"), positionParameter,
                                                             HevKrUI3DSupportHandle::kAxis, -1, true);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(m_colour[0], m_colour[1], m_colour[2]);
    // The label lives in the tool's own container, not in the one GetContainer gives. That is why
    // the colour and visibility methods redraw m_ownContainer themselves.
    m_label = HevKrMakeRef<HevKrUI3DTextHandleRep>(m_ownContainer.Get(), attributes, 1, 1, true, true);
    m_label->SetPosition(Krx3DPoint(0, 0, 0));
    m_label->SetTextDirection(Krx3DVector(0, 0, 1), 0);
    // A bare number on the model says nothing: the label names what it is.
    m_label->SetCaption(HevKrString("HevOrderTool"), HevKrString("Order"));
    m_label->SetLabel(HevKrString("2"));
    m_option = HevKrMakeRef<HevKrUI3DOptionHandle>(this, HevKrString("MeshOrderHandle"), m_label.Get(), HevKrWString());
    m_option->Show(true);
    // Has to follow the creation of m_option: without it SetOrderRange would store the first order
    // and add no choices.
    SetOrderRange(2, 16);
}

HevKrUI3DOrderTool::~HevKrUI3DOrderTool() = default;

// Option indices count from 0, so m_firstOrder is the offset between index and order. With 2 to 16
// there are 15 options: index 0 is order 2 and index 14 is order 16. A last below first leaves the
// list empty.
void HevKrUI3DOrderTool::SetOrderRange(int first, int last) {
    m_firstOrder = first;
    if (!m_option) {
        return;
    }
    m_option->ClearOptions();
    for (int order = first; order <= last; ++order) {
        char text[16];
        std::snprintf(text, sizeof text, "%2d", order);
        m_option->AddOption(HevKrString(text));
    }
}

// The option handle's own rule moves its choice only while the tool is
// enabled; the chosen order goes out through the order setting.
bool HevKrUI3DOrderTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // The base step runs for every handle, even when the tool is disabled, and its result is
    // returned whatever the option handle does.
    const bool result =
        HevKrUI3DTool::HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    auto* option = dynamic_cast<HevKrUI3DOptionHandle*>(handle);
    // Handles of other kinds give a null option and stop here. An option handle other than
    // m_option is accepted if it has the same name.
    if (IsEnabled() && option != nullptr && m_option &&
        (option == m_option.Get() || option->HasSameName(m_option.Get()))) {
        option->DragTo(frame);
        if (m_orderSupport) {
            // DragTo must come first, since it settles the index read here. Index 3 with
            // m_firstOrder 2 writes order 5.
            m_orderSupport->WriteInt(option->GetCurrentIndex() + m_firstOrder, state, modifiers);
        }
    }
    return result;
}

void HevKrUI3DOrderTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    // The reverse of the sum in HandleDrag: value 4 with first order 2 is index 2. A value that
    // matches the current choice is skipped, so an order just chosen by a drag does not set the
    // option again.
    if (m_option && name == m_orderParameter && value - m_firstOrder != m_option->GetCurrentIndex()) {
        m_option->SetCurrentOption(value - m_firstOrder);
    }
}

void HevKrUI3DOrderTool::OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point,
                                       const Krx3DVector& direction, int) {
    if (m_option && name == m_positionParameter) {
        m_option->PlaceAt(point, direction);
    }
}

void HevKrUI3DOrderTool::OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int) {
    // Serves a position that arrives without a direction; OnSupportAxis handles one that has both.
    if (m_option && name == m_positionParameter) {
        m_option->PlaceAt(point);
    }
}

void HevKrUI3DOrderTool::ApplyColour() {
    if (!m_label) {
        return;
    }
    if (IsEnabled()) {
        m_label->SetColor(m_colour[0], m_colour[1], m_colour[2]);
    } else {
        unsigned char r = 0, g = 0, b = 0;
        // The map returns its colour as bytes, hence the separate variables instead of the int
        // array m_colour, which keeps the enabled colour for later.
        HevKrCurrentColorMapImpl::GetColor(9, r, g, b);
        m_label->SetColor(r, g, b);
    }
    m_ownContainer->Redraw();
}

void HevKrUI3DOrderTool::SetHandleColor(int red, int green, int blue) {
    // Stored as well as applied, because ApplyColour takes the colour from here when the tool is
    // enabled again.
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
    if (m_label) {
        m_label->SetColor(red, green, blue);
    }
    m_ownContainer->Redraw();
}

void HevKrUI3DOrderTool::OnSupportHighlight(bool state) {
    // The flag is set first because ApplyColour chooses the colour by IsEnabled.
    SetEnabledFlag(state);
    ApplyColour();
}

void HevKrUI3DOrderTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    if (m_option) {
        m_option->Show(visible && IsAttached());
    }
    m_ownContainer->Redraw();
}

void HevKrUI3DOrderTool::Connect(HevKrParBase* group) {
    HevKrUI3DTool::Connect(group);
    // Show depends on IsAttached, so the stored visibility is applied again once the base has
    // connected.
    Show(IsVisible());
}

void HevKrUI3DOrderTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    // m_label and m_ownContainer are kept, so colour changes and redraws still work after this.
    m_option.Reset();
    m_orderSupport.Reset();
    m_positionSupport.Reset();
}

void HevKrUI3DOrderTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The range and the colour are not passed on: the copy begins with orders 2 to 16 and the
    // default colour.
    out = HevKrMakeRef<HevKrUI3DOrderTool>(GetName(), m_orderParameter, m_positionParameter);
}
