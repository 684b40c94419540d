// The control-net tool's attributes bound to dialog parameters. Each of the
// 23 attributes has an invisible support handle that carries the value of
// its parameter to the tool; the tool recognises the attribute by the
// parameter name that comes with the value, stores it and passes it on to
// the point handle, the context frame or its auxiliary handles.
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUIToolAttr.h"

#include <cmath>

namespace {

// The enumerators are indexes, not just labels: the same number picks the row in kRows, the entry
// in kBinders and the slots in m_attributeNames and m_attributeSupportHandles. The order must
// therefore agree in all of them. kCoorModelMode is 3, for example, and so leads to
// "ACoorModelMode" with kInt and to BindCoorModelMode. A new attribute has to go to the same
// position everywhere.
enum Attribute {
    kSymmetrySwitch,
    kSymmetryPlane,
    kSymmetryExplicit,
    kCoorModelMode,
    kFixAreaVisible,
    kExtrapolVisible,
    kExtrapolMode,
    kEdgeConditionMode,
    kAlignPlaneType,
    kAlignOptionBlend,
    kAlignOptionIntersect,
    kMarkerSymbol,
    kRotateMode,
    kImplicitFixOnPlane,
    kEdgeModeling,
    kEdgeModelingSmoothingFactor,
    kEdgeModelingMaxDistance,
    kEdgeModelingExtrapolFactor,
    kMeshVisible,
    kExtrapolNoScaleMode,
    kOvercrowningType,
    kOvercrowningLength,
    kUsePreHighlight
};

// The kind must fit the callback that tests for the attribute: a kBool row is looked for in
// OnSupportBool, kInt in OnSupportInt, kDouble in OnSupportDouble and kAxis in OnSupportAxis. A
// row with another kind would send its value to a callback that does not know the name.
struct AttributeRow {
    const char* element;
    int kind;
};

constexpr int kBool = HevKrUI3DSupportHandle::kBool;
constexpr int kInt = HevKrUI3DSupportHandle::kInt;
constexpr int kDouble = HevKrUI3DSupportHandle::kDouble;
constexpr int kAxis = HevKrUI3DSupportHandle::kAxis;

// Rows stand in the order of Attribute. The array size is fixed by kAttributeCount, so a row too
// many does not compile, but a row too few does and leaves a null element name at the end.
const AttributeRow kRows[HevKrUI3DMeshTool::kAttributeCount] = {
    {"ASymmetrySwitch", kBool},
    {"ASymmetryPlane", kInt},
    {"ASymmetryExplicit", kAxis},
    {"ACoorModelMode", kInt},
    {"AFixAreaVisible", kBool},
    {"AExtrapolVisible", kBool},
    {"AExtrapolMode", kInt},
    {"AEdgeConditionMode", kInt},
    {"AAlignPlaneType", kInt},
    {"AAlignOptionBlend", kBool},
    {"AAlignOptionIntersect", kBool},
    {"AMarkerSymbol", kInt},
    {"ARotateMode", kInt},
    {"AImplicitFixOnPlane", kBool},
    {"AEdgeModeling", kBool},
    {"AEdgeModelingSmoothingFactor", kDouble},
    {"AEdgeModelingMaxDistance", kDouble},
    {"AEdgeModelingExtrapolFactor", kDouble},
    {"AMeshVisible", kBool},
    {"AExtrapolNoScaleMode", kBool},
    {"AOvercrowningType", kInt},
    {"AOvercrowningLength", kDouble},
    {"AUsePreHighlight", kBool},
};

// A stored double takes a new value when they differ; NaN against anything
// counts as different.
bool TakeDouble(double& member, double value) {
    // Equality is exact, without a tolerance, so even the smallest change is stored. Since -0.0
    // equals 0.0, a change of sign on zero leaves the stored value as it was.
    if (member == value) {
        return false;
    }
    member = value;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- binders

const char* HevKrUI3DMeshTool::GetAttributeElementName(int index) {
    // An index outside the table gives an empty string instead of null, so the result can be read
    // without a test: both -1 and 23 give "".
    return index >= 0 && index < kAttributeCount ? kRows[index].element : "";
}

// Null means either an index out of range or an attribute without a handle so far. The pointer is
// borrowed from the tool, and binding the same index again releases the tool's reference to that
// handle.
HevKrUI3DSupportHandle* HevKrUI3DMeshTool::GetAttributeSupportHandle(int index) const {
    return index >= 0 && index < kAttributeCount ? m_attributeSupportHandles[static_cast<size_t>(index)].Get()
                                                 : nullptr;
}

// The index is used unchecked, so callers must pass an enumerator; BindAttribute tests the range
// for numbers from outside. The name stored here is what IsAttributeName later compares with
// arriving values.
void HevKrUI3DMeshTool::BindAttributeHandle(int index, const HevKrWString& parameterName) {
    m_attributeNames[static_cast<size_t>(index)] = parameterName;
    HevKrRefPtr<HevKrUI3DSupportHandle>& cell = m_attributeSupportHandles[static_cast<size_t>(index)];
    // Binding again replaces the handle. The old one is taken out of the tool's children first,
    // while the cell still gives its pointer; after Reset it could no longer be named, and the
    // tool would keep a stale child for the old parameter.
    if (cell) {
        RemoveChild(cell.Get());
        cell.Reset();
    }
    // Element name and kind come from the same row, so the index alone settles what the handle is
    // called and which type of value it carries.
    cell = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(kRows[index].element), parameterName,
                                                kRows[index].kind, -1, false);
}

// Binding by number goes through the named binders, so both ways end in BindAttributeHandle. A
// number out of range is ignored without a report.
void HevKrUI3DMeshTool::BindAttribute(int index, const HevKrWString& parameterName) {
    using Binder = void (HevKrUI3DMeshTool::*)(const HevKrWString&);
    // The entries follow the order of Attribute. Two swapped entries would compile, as the
    // signatures are the same, and would bind a parameter to the wrong attribute.
    static const Binder kBinders[kAttributeCount] = {
        &HevKrUI3DMeshTool::BindSymmetrySwitch,
        &HevKrUI3DMeshTool::BindSymmetryPlane,
        &HevKrUI3DMeshTool::BindSymmetryExplicit,
        &HevKrUI3DMeshTool::BindCoorModelMode,
        &HevKrUI3DMeshTool::BindFixAreaVisible,
        &HevKrUI3DMeshTool::BindExtrapolVisible,
        &HevKrUI3DMeshTool::BindExtrapolMode,
        &HevKrUI3DMeshTool::BindEdgeConditionMode,
        &HevKrUI3DMeshTool::BindAlignPlaneType,
        &HevKrUI3DMeshTool::BindAlignOptionBlend,
        &HevKrUI3DMeshTool::BindAlignOptionIntersect,
        &HevKrUI3DMeshTool::BindMarkerSymbol,
        &HevKrUI3DMeshTool::BindRotateMode,
        &HevKrUI3DMeshTool::BindImplicitFixOnPlane,
        &HevKrUI3DMeshTool::BindEdgeModeling,
        &HevKrUI3DMeshTool::BindEdgeModelingSmoothingFactor,
        &HevKrUI3DMeshTool::BindEdgeModelingMaxDistance,
        &HevKrUI3DMeshTool::BindEdgeModelingExtrapolFactor,
        &HevKrUI3DMeshTool::BindMeshVisible,
        &HevKrUI3DMeshTool::BindExtrapolNoScaleMode,
        &HevKrUI3DMeshTool::BindOvercrowningType,
        &HevKrUI3DMeshTool::BindOvercrowningLength,
        &HevKrUI3DMeshTool::BindUsePreHighlight,
    };
    if (index >= 0 && index < kAttributeCount) {
        (this->*kBinders[index])(parameterName);
    }
}

// The named binders differ only in the enumerator they pass on; storing the name and replacing the
// handle happen in BindAttributeHandle.
void HevKrUI3DMeshTool::BindSymmetrySwitch(const HevKrWString& n) { BindAttributeHandle(kSymmetrySwitch, n); }
void HevKrUI3DMeshTool::BindSymmetryPlane(const HevKrWString& n) { BindAttributeHandle(kSymmetryPlane, n); }
void HevKrUI3DMeshTool::BindSymmetryExplicit(const HevKrWString& n) { BindAttributeHandle(kSymmetryExplicit, n); }
void HevKrUI3DMeshTool::BindCoorModelMode(const HevKrWString& n) { BindAttributeHandle(kCoorModelMode, n); }
void HevKrUI3DMeshTool::BindFixAreaVisible(const HevKrWString& n) { BindAttributeHandle(kFixAreaVisible, n); }
void HevKrUI3DMeshTool::BindExtrapolVisible(const HevKrWString& n) { BindAttributeHandle(kExtrapolVisible, n); }
void HevKrUI3DMeshTool::BindExtrapolMode(const HevKrWString& n) { BindAttributeHandle(kExtrapolMode, n); }
void HevKrUI3DMeshTool::BindEdgeConditionMode(const HevKrWString& n) { BindAttributeHandle(kEdgeConditionMode, n); }
void HevKrUI3DMeshTool::BindAlignPlaneType(const HevKrWString& n) { BindAttributeHandle(kAlignPlaneType, n); }
void HevKrUI3DMeshTool::BindAlignOptionBlend(const HevKrWString& n) { BindAttributeHandle(kAlignOptionBlend, n); }
void HevKrUI3DMeshTool::BindAlignOptionIntersect(const HevKrWString& n) {
    BindAttributeHandle(kAlignOptionIntersect, n);
}
void HevKrUI3DMeshTool::BindMarkerSymbol(const HevKrWString& n) { BindAttributeHandle(kMarkerSymbol, n); }
void HevKrUI3DMeshTool::BindRotateMode(const HevKrWString& n) { BindAttributeHandle(kRotateMode, n); }
void HevKrUI3DMeshTool::BindImplicitFixOnPlane(const HevKrWString& n) { BindAttributeHandle(kImplicitFixOnPlane, n); }
void HevKrUI3DMeshTool::BindEdgeModeling(const HevKrWString& n) { BindAttributeHandle(kEdgeModeling, n); }
void HevKrUI3DMeshTool::BindEdgeModelingSmoothingFactor(const HevKrWString& n) {
    BindAttributeHandle(kEdgeModelingSmoothingFactor, n);
}
void HevKrUI3DMeshTool::BindEdgeModelingMaxDistance(const HevKrWString& n) {
    BindAttributeHandle(kEdgeModelingMaxDistance, n);
}
void HevKrUI3DMeshTool::BindEdgeModelingExtrapolFactor(const HevKrWString& n) {
    BindAttributeHandle(kEdgeModelingExtrapolFactor, n);
}
void HevKrUI3DMeshTool::BindMeshVisible(const HevKrWString& n) { BindAttributeHandle(kMeshVisible, n); }
void HevKrUI3DMeshTool::BindExtrapolNoScaleMode(const HevKrWString& n) {
    BindAttributeHandle(kExtrapolNoScaleMode, n);
}
void HevKrUI3DMeshTool::BindOvercrowningType(const HevKrWString& n) { BindAttributeHandle(kOvercrowningType, n); }
void HevKrUI3DMeshTool::BindOvercrowningLength(const HevKrWString& n) { BindAttributeHandle(kOvercrowningLength, n); }
void HevKrUI3DMeshTool::BindUsePreHighlight(const HevKrWString& n) { BindAttributeHandle(kUsePreHighlight, n); }

// ---------------------------------------------------------------- values

bool HevKrUI3DMeshTool::IsAttributeName(int index, const HevKrWString& name) const {
    // An attribute that was never bound matches nothing: copying the state
    // of a tool passes the empty names of its unbound attributes, which
    // must not land in another unbound attribute of the same kind.
    const HevKrWString& bound = m_attributeNames[static_cast<size_t>(index)];
    // Binding an attribute to an empty name thus switches it off: its member keeps the last value
    // and no arriving value matches.
    return bound.GetLength() > 0 && bound == name;
}

namespace {

// Null containers are skipped. Callers pass the two order containers when the symmetry changes and
// null for both when a redraw of the tool's own container is enough.
void RedrawContainers(HevKrUI3DTool& tool, HevKrUI3DToolCont* orderU, HevKrUI3DToolCont* orderV) {
    HevKrRefPtr<HevKrUI3DToolCont> display;
    tool.GetContainer(display);
    if (display) {
        display->Redraw();
    }
    if (orderU != nullptr) {
        orderU->Redraw();
    }
    if (orderV != nullptr) {
        orderV->Redraw();
    }
}

}  // namespace

// The base class sees the value first. The attributes up to the mesh visibility form one else-if
// chain, so if two of them share a parameter name only the earlier one takes the value; the last
// two are tested on their own. Members are set even while there is no point handle.
void HevKrUI3DMeshTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
    // The calls below reach handles and containers. This reference keeps the tool alive until the
    // method returns, even if one of them drops the last other reference.
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    HevKrUI3DMeshPosHandle* handle = m_meshHandle.Get();
    // There is no test for a change here: a repeated value is passed on again and the highlight of
    // the net is refreshed.
    if (IsAttributeName(kSymmetrySwitch, name)) {
        m_symmetryOn = value;
        if (handle != nullptr) {
            handle->SetSymmetrySwitch(value);
            handle->UpdateNetHighlight(m_symmetryOn);
        }
        RedrawContainers(*this, m_orderUCont.Get(), m_orderVCont.Get());
    } else if (IsAttributeName(kFixAreaVisible, name)) {
        // The member is set before the update, which takes no argument and has to find the new
        // value in the tool. An unchanged value costs nothing.
        if (value != m_fixAreaVisible) {
            m_fixAreaVisible = value;
            UpdateFixHandlesVisibility();
        }
    } else if (IsAttributeName(kExtrapolVisible, name)) {
        if (value != m_extrapolVisible) {
            m_extrapolVisible = value;
            UpdateExtrapolHandlesVisibility();
        }
    } else if (IsAttributeName(kImplicitFixOnPlane, name)) {
        if (value != m_implicitFixOnPlane) {
            m_implicitFixOnPlane = value;
            if (handle != nullptr) {
                handle->SetImplicitFixOnPlane(value);
            }
            // The frame changes its entry silently; SetForce2D redraws.
            SetForce2D(value);
        }
    } else if (IsAttributeName(kEdgeModeling, name)) {
        if (value != m_edgeModeling) {
            m_edgeModeling = value;
            if (handle != nullptr) {
                handle->SetEdgeModeling(value);
                handle->SetEdgeModelingDisplay(value);
            }
            // Edge modeling also has a bearing on the fix handles, so their visibility is worked
            // out again before the redraw.
            UpdateFixHandlesVisibility();
            Redraw();
        }
    } else if (IsAttributeName(kAlignOptionBlend, name)) {
        m_alignOptionBlend = value;
        if (handle != nullptr) {
            handle->SetAlignOptionBlend(value);
        }
    } else if (IsAttributeName(kAlignOptionIntersect, name)) {
        m_alignOptionIntersect = value;
        if (handle != nullptr) {
            handle->SetAlignOptionIntersect(value);
        }
    } else if (IsAttributeName(kMeshVisible, name)) {
        // The net and its size handle are shown and hidden together, so that no size handle stays
        // behind for a hidden net.
        if (value != m_meshVisible) {
            m_meshVisible = value;
            if (handle != nullptr) {
                handle->Show(value);
            }
            if (m_sizeHandle) {
                m_sizeHandle->Show(value);
            }
            RedrawContainers(*this, nullptr, nullptr);
        }
    }
    // Only the flag takes the new value; Show gets m_meshVisible. With the mesh hidden, turning
    // this mode on calls Show(false), so the net is not brought back by accident.
    if (IsAttributeName(kExtrapolNoScaleMode, name) && value != m_extrapolNoScaleMode) {
        m_extrapolNoScaleMode = value;
        if (handle != nullptr) {
            handle->Show(m_meshVisible);
        }
        if (m_sizeHandle) {
            m_sizeHandle->Show(m_meshVisible);
        }
        RedrawContainers(*this, nullptr, nullptr);
    }
    if (IsAttributeName(kUsePreHighlight, name) && value != m_usePreHighlight) {
        m_usePreHighlight = value;
        if (handle != nullptr) {
            handle->SetPreHighlightEnabled(value);
        }
    }
}

// The tests are separate ifs, so two integer attributes bound to the same parameter both take its
// value. None of them compares with the old value: a repeated value is applied again.
void HevKrUI3DMeshTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    HevKrUI3DMeshPosHandle* handle = m_meshHandle.Get();
    if (IsAttributeName(kSymmetryPlane, name)) {
        m_symmetryPlaneKind = value;
        // Choice 5 leaves the plane to the point handle, which finds it itself, and ends any
        // following of the compass. For other choices the plane is computed here.
        if (value == 5) {
            if (handle != nullptr) {
                handle->UseAutomaticSymmetryPlane();
                handle->SetSymmetryPlaneFollowsCompass(false);
            }
        } else {
            KrxMatPlane plane;
            // One call gives two results: it fills the plane and returns whether that plane has to
            // follow the compass. The handle needs both, so the plane is handed over even when it
            // follows the compass.
            const bool compass = HevKrSymmetryPlaneOfChoice(value, plane);
            if (handle != nullptr) {
                handle->SetSymmetryPlaneFollowsCompass(compass);
                handle->SetSymmetryPlane(plane);
            }
        }
        RedrawContainers(*this, m_orderUCont.Get(), m_orderVCont.Get());
    }
    // This is where the point handle learns the mode. SetCoorModelMode only stores it and writes
    // the parameter, without calling the handle.
    if (IsAttributeName(kCoorModelMode, name)) {
        m_coorModelMode = value;
        if (handle != nullptr) {
            handle->UpdateConstraint(value);
        }
    }
    // The mode is only stored; no handle is told and nothing is redrawn. The overcrowning type
    // below is treated the same way.
    if (IsAttributeName(kExtrapolMode, name)) {
        m_extrapolMode = value;
    }
    if (IsAttributeName(kAlignPlaneType, name)) {
        m_alignPlaneType = value;
        if (handle != nullptr) {
            handle->SetAlignPlaneType(value);
        }
    }
    if (IsAttributeName(kMarkerSymbol, name)) {
        m_markerSymbol = value;
        // The net drawable takes the symbol and the frame's entry the value;
        // then the tool redraws.
        SetMarkerSymbol(m_markerSymbol);
    }
    if (IsAttributeName(kRotateMode, name)) {
        // A net always rotates by its second variant, whatever the dialog says.
        m_rotateMode = 2;
        // The handle gets the same fixed 2 as the member, so the two cannot differ. The dialog's
        // own value, 0 for example, is dropped, and the parameter is not written back here.
        if (handle != nullptr) {
            handle->SetRotateMode(2);
        }
        Redraw();
    }
    if (IsAttributeName(kEdgeConditionMode, name)) {
        m_edgeConditionMode = value;
        if (handle != nullptr) {
            handle->SetEdgeConditionMode(value);
        }
        Redraw();
    }
    if (IsAttributeName(kOvercrowningType, name)) {
        m_overcrowningType = value;
    }
}

// These values are only stored: no handle is called and nothing is redrawn, so a new factor does
// not show by itself. The result of TakeDouble is not needed here.
void HevKrUI3DMeshTool::OnSupportDouble(const HevKrWString& name, double value, int index) {
    HevKrUI3DTool::OnSupportDouble(name, value, index);
    if (IsAttributeName(kEdgeModelingSmoothingFactor, name)) {
        TakeDouble(m_edgeModelingSmoothingFactor, value);
    }
    if (IsAttributeName(kEdgeModelingMaxDistance, name)) {
        TakeDouble(m_edgeModelingMaxDistance, value);
    }
    if (IsAttributeName(kEdgeModelingExtrapolFactor, name)) {
        TakeDouble(m_edgeModelingExtrapolFactor, value);
    }
    if (IsAttributeName(kOvercrowningLength, name)) {
        m_overcrowningLength = value;
    }
}

// The point and direction describe the mirror plane: it passes through the point and has the
// direction as its normal. Point (0, 0, 10) with direction (0, 0, 1) means the plane z = 10. Both
// are stored even without a point handle.
void HevKrUI3DMeshTool::OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                                      int) {
    if (!IsAttributeName(kSymmetryExplicit, name)) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    m_explicitSymmetryOrigin = point;
    m_explicitSymmetryNormal = direction;
    const KrxMatPlane plane(point, direction);
    if (HevKrUI3DMeshPosHandle* handle = m_meshHandle.Get()) {
        // An earlier plane choice may have left the handle following the compass. That is ended
        // before the explicit plane is set, so that the compass does not take its place.
        handle->SetSymmetryPlaneFollowsCompass(false);
        handle->SetSymmetryPlane(plane);
    }
    RedrawContainers(*this, m_orderUCont.Get(), m_orderVCont.Get());
}

// ---------------------------------------------------------------- setting overrides

void HevKrUI3DMeshTool::SetCoorModelMode(int mode) {
    m_coorModelMode = mode;
    if (HevKrUI3DSupportHandle* support = m_attributeSupportHandles[kCoorModelMode].Get()) {
        // Writing a parameter can set off further work, and binding the attribute again would
        // release the cell's reference. This one keeps the handle alive until WriteInt has
        // returned.
        const HevKrRefPtr<HevKrUI3DSupportHandle> keep(support);
        support->WriteInt(mode, 0, 0);
    }
}

// The handle must have the new mode before its constraint plane is computed, and the labels come
// last so that they show the finished state. A negative cursor context mode, such as -1, leaves
// the labels alone.
void HevKrUI3DMeshTool::SetMoveMode(int mode) {
    HevKrUI3DTool::SetMoveMode(mode);
    if (HevKrUI3DMeshPosHandle* handle = m_meshHandle.Get()) {
        handle->SetMoveMode(mode);
        handle->ComputeConstraintPlane();
        if (m_cursorContextMode >= 0) {
            handle->UpdateCursorLabels(true);
        }
    }
}

// Only a tool bound to the surface parameters switches its two order labels; otherwise the call
// comes down to a redraw.
void HevKrUI3DMeshTool::HighlightHandles(bool on) {
    if (m_surfaceBound) {
        for (HevKrUI3DOptionHandle* label : {m_orderU.Get(), m_orderV.Get()}) {
            if (label != nullptr) {
                label->SetEnabledState(on, true);
            }
        }
    }
    Redraw();
}

void HevKrUI3DMeshTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    if (attributes == nullptr) {
        return;
    }
    // The arrows are coloured together or not at all: a single missing one ends the method. The
    // second loop can therefore use each arrow without a test.
    for (const auto& arrow : m_extrapol) {
        if (!arrow) {
            return;
        }
    }
    int red = 0;
    int green = 0;
    int blue = 0;
    attributes->GetColor(red, green, blue);
    for (const auto& arrow : m_extrapol) {
        arrow->SetRepColor(red, green, blue);
    }
}

// The flag is stored before the two visibility updates, which take no argument. They run even
// without a point handle; only the draw scale, 100 when on and 10 when off, needs one.
void HevKrUI3DMeshTool::SetStaticSwitch(bool on) {
    HevKrUI3DTool::SetStaticSwitch(on);
    m_staticSwitchOn = on;
    if (m_meshHandle) {
        m_meshHandle->SetDrawScale(on ? 100.0 : 10.0);
    }
    UpdateExtrapolHandlesVisibility();
    UpdateOrderHandlesVisibility();
}
