// Context-menu events and attribute bindings of the control-polygon tool.
// Each of the fourteen attributes is bound to a dialog parameter by name
// through an invisible support handle; a change of such a parameter reaches
// the tool and its point handle. The context frame posts one event per
// entry; the curve commands among them act only on a tool that edits its
// stored curve.
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/cptools/HevKrUI3DSymmetryPlaneSave.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

constexpr int kBool = HevKrUI3DSupportHandle::kBool;
constexpr int kInt = HevKrUI3DSupportHandle::kInt;

}  // namespace

// ---------------------------------------------------------------- binders

void HevKrUI3DPolyTool::BindAttributeHandle(int index, const char* attributeName, int kind,
                                            const HevKrWString& parameterName) {
    // The stored name is what OnSupportBool and OnSupportInt compare with later. The index must be
    // one of the attribute constants, as it addresses both arrays directly.
    m_attributeParameterNames[static_cast<size_t>(index)] = parameterName;
    HevKrRefPtr<HevKrUI3DSupportHandle>& cell = m_attributeSupportHandles[static_cast<size_t>(index)];
    // An attribute can be bound again. The old support handle is taken out of the children while
    // the cell still holds it, and only then released; otherwise two handles would serve one
    // attribute.
    if (cell) {
        RemoveChild(cell.Get());
        cell.Reset();
    }
    cell = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(attributeName), parameterName, kind, -1, false);
}

// The kind given by each binder has to fit the handler that looks for the attribute: kBool
// attributes are tested in OnSupportBool and kInt ones in OnSupportInt. A mismatch would find no
// branch there.
void HevKrUI3DPolyTool::BindSymmetrySwitch(const HevKrWString& n) {
    BindAttributeHandle(kSymmetrySwitch, "ASymmetrySwitch", kBool, n);
}
void HevKrUI3DPolyTool::BindSymmetryPlane(const HevKrWString& n) {
    BindAttributeHandle(kSymmetryPlane, "ASymmetryPlane", kInt, n);
}
// Not to be confused with the attribute bound by BindCoorMode: this one updates the constraint of
// the point handle, the other one sets the move mode.
void HevKrUI3DPolyTool::BindCoorModelMode(const HevKrWString& n) {
    BindAttributeHandle(kCoorModelMode, "ACoorModelMode", kInt, n);
}
// The order attribute is a switch: it shows or hides the order label and does not carry the order
// of the curve.
void HevKrUI3DPolyTool::BindOrder(const HevKrWString& n) { BindAttributeHandle(kOrder, "AOrder", kBool, n); }
void HevKrUI3DPolyTool::BindPolyMode(const HevKrWString& n) { BindAttributeHandle(kPolyMode, "APolyMode", kInt, n); }
void HevKrUI3DPolyTool::BindCoorMode(const HevKrWString& n) { BindAttributeHandle(kCoorMode, "ACoorMode", kInt, n); }
void HevKrUI3DPolyTool::BindFixAreaVisible(const HevKrWString& n) {
    BindAttributeHandle(kFixAreaVisible, "AFixAreaVisible", kBool, n);
}
void HevKrUI3DPolyTool::BindExtrapolVisible(const HevKrWString& n) {
    BindAttributeHandle(kExtrapolVisible, "AExtrapolVisible", kBool, n);
}
void HevKrUI3DPolyTool::BindExtrapolMode(const HevKrWString& n) {
    BindAttributeHandle(kExtrapolMode, "AExtrapolMode", kInt, n);
}
void HevKrUI3DPolyTool::BindPlanarMode(const HevKrWString& n) {
    BindAttributeHandle(kPlanarMode, "APlanarMode", kInt, n);
}
void HevKrUI3DPolyTool::BindAlignPlaneTypeMode(const HevKrWString& n) {
    BindAttributeHandle(kAlignPlaneTypeMode, "AAlignPlaneTypeMode", kInt, n);
}
void HevKrUI3DPolyTool::BindMarkerSymbol(const HevKrWString& n) {
    BindAttributeHandle(kMarkerSymbol, "AMarkerSymbol", kInt, n);
}
void HevKrUI3DPolyTool::BindRotateMode(const HevKrWString& n) {
    BindAttributeHandle(kRotateMode, "ARotateMode", kInt, n);
}
void HevKrUI3DPolyTool::BindUsePreHighlight(const HevKrWString& n) {
    BindAttributeHandle(kUsePreHighlight, "AUsePreHighlight", kBool, n);
}

// ---------------------------------------------------------------- attribute changes

namespace {

// Whether the incoming parameter name is the one bound to the attribute (an
// unbound attribute matches nothing).
bool Bound(const HevKrWString& bound, const HevKrWString& name) {
    // Without the length test an empty incoming name would equal the empty name of the first
    // unbound attribute and set it off.
    return bound.GetLength() > 0 && bound == name;
}

}  // namespace

// The attribute is found by comparing the parameter name along one else-if chain. If two
// attributes were bound to the same parameter, only the first in the chain would hear of a change.
void HevKrUI3DPolyTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    auto is = [&](int attribute) { return Bound(m_attributeParameterNames[static_cast<size_t>(attribute)], name); };
    if (is(kSymmetrySwitch)) {
        // On a surface the incoming value is ignored, so switching on also ends as off, both here
        // and in the point handle.
        if (m_onSurface) {
            // A curve on a surface has no mirror image on it.
            m_symmetryOn = false;
            if (poly != nullptr) {
                poly->SetSymmetrySwitch(false);
            }
        } else {
            m_symmetryOn = value;
            if (poly != nullptr) {
                poly->SetSymmetrySwitch(value);
                std::vector<Krx3DPoint> polygon;
                poly->GetPolygonPoints(polygon);
                // Planarity is judged anew after the switch has reached the point handle, from the
                // polygon as it stands then.
                DetectPlanarity(true, polygon, static_cast<int>(polygon.size()));
            }
        }
        Redraw();
    } else if (is(kOrder)) {
        // The wish is remembered even when there is no stored curve or no label yet, so that
        // CopyAttributeStateFrom can pass it on.
        m_orderHandleShown = value;
        if (m_curveBound && m_orderHandle) {
            m_orderHandle->Show(value);
            // Only the container of the label is redrawn here, not the whole tool as in the
            // branches below.
            if (m_orderContainer) {
                m_orderContainer->Redraw();
            }
        }
    } else if (is(kFixAreaVisible)) {
        if (value != m_fixAreaVisible) {
            m_fixAreaVisible = value;
            // Either label may be missing, so each is tested before it is shown or hidden.
            for (HevKrUI3DOptionHandle* label : {m_fixMinHandle.Get(), m_fixMaxHandle.Get()}) {
                if (label != nullptr) {
                    label->Show(value);
                }
            }
            Redraw();
        }
    } else if (is(kExtrapolVisible)) {
        // The tool of a joined polygon never shows its arrows this way.
        if (value != m_extrapolVisible && (!value || m_curveBound)) {
            // Hiding gets through without a stored curve as well, so the flag can be cleared on
            // any tool, while showing needs the stored curve.
            m_extrapolVisible = value;
            for (HevKrUI3DExtrapolationHandle* arrow : {m_extrapolMinHandle.Get(), m_extrapolMaxHandle.Get()}) {
                if (arrow != nullptr) {
                    arrow->Show(value);
                }
            }
            Redraw();
        }
    } else if (is(kUsePreHighlight)) {
        if (value != m_usePreHighlight) {
            m_usePreHighlight = value;
            if (poly != nullptr) {
                poly->SetPreHighlightEnabled(value);
            }
        }
    }
}

void HevKrUI3DPolyTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    auto is = [&](int attribute) { return Bound(m_attributeParameterNames[static_cast<size_t>(attribute)], name); };
    if (is(kSymmetryPlane)) {
        m_symmetryPlaneKind = value;
        if (poly != nullptr) {
            // Choice 5 lets the point handle find the plane itself, and the link to the compass is
            // cut. Every other choice yields a fixed plane, and the helper's result tells whether
            // that plane should go on following the compass.
            if (value == 5) {
                poly->UseAutomaticSymmetryPlane();
                poly->SetSymmetryPlaneFollowsCompass(false);
            } else {
                KrxMatPlane plane;
                const bool compass = HevKrSymmetryPlaneOfChoice(value, plane);
                poly->SetSymmetryPlaneFollowsCompass(compass);
                poly->SetSymmetryPlane(plane);
            }
            // A new plane can change the outcome of the planarity check, so it is repeated with
            // the current points, as after the symmetry switch.
            std::vector<Krx3DPoint> polygon;
            poly->GetPolygonPoints(polygon);
            DetectPlanarity(true, polygon, static_cast<int>(polygon.size()));
        }
        Redraw();
    } else if (is(kCoorModelMode)) {
        m_coorModelMode = value;
        if (poly != nullptr) {
            poly->UpdateConstraint(value);
        }
    } else if (is(kCoorMode)) {
        m_moveMode = value;
        // SetMoveMode also passes the mode to the point handle and brings the cursor labels up to
        // date.
        SetMoveMode(value);
    } else if (is(kPolyMode)) {
        m_polyMode = value;
        if (poly != nullptr) {
            poly->SetPolyMode(value);
        }
    } else if (is(kExtrapolMode)) {
        // Nothing is recomputed here. The mode is read when an arrow is next dragged, by the
        // projection and by ExtendCurve alike.
        m_extrapolMode = value;
    } else if (is(kAlignPlaneTypeMode)) {
        m_alignPlaneType = value;
        if (poly != nullptr) {
            poly->SetAlignPlaneTypeMode(value);
        }
    } else if (is(kPlanarMode)) {
        // The test compares the requested value, not the one that will be stored. In join mode a
        // request for 2 differs from 0 and so passes, m_planarMode still ends as 0, and the
        // refresh below runs all the same.
        if (value != m_planarMode) {
            // Planar modelling stays off while the polygon may be joined.
            m_planarMode = m_joinMode ? 0 : value;
            if (poly != nullptr) {
                poly->RefreshFromTool(false);
            }
            m_planarLatched = false;
            if (m_contextFrame) {
                // Planar mode 0 is free modelling in space, so the menu's 3D entry is checked for
                // 0 and unchecked for any other mode.
                m_contextFrame->SetForce3D(m_planarMode == 0);
            }
            UpdateForceEntry();
        }
    } else if (is(kMarkerSymbol)) {
        m_markerSymbol = value;
        if (poly != nullptr) {
            HevKrRefPtr<HevKrUI3DHandleRep> rep;
            poly->GetRep(rep);
            if (rep) {
                rep->ResetTransform(value);
            }
        }
        // The frame takes the symbol silently; the drawable above shows it.
        if (m_contextFrame) {
            m_contextFrame->SetMarkerSymbol(value);
        }
        Redraw();
    } else if (is(kRotateMode)) {
        // Polygons rotate about one axis only, whatever the dialog says.
        m_rotateMode = 2;
        // The member and the point handle both get the fixed 2, so they cannot drift apart
        // whatever value comes in.
        if (poly != nullptr) {
            poly->SetRotateMode(2);
        }
        Redraw();
    }
}

// Reached from the dialog attribute and from OnCoorModeStep, so the base tool, the point handle
// and m_moveMode are all set here and stay equal.
void HevKrUI3DPolyTool::SetMoveMode(int mode) {
    HevKrUI3DTool::SetMoveMode(mode);
    if (m_polyHandle) {
        m_polyHandle->SetMoveMode(mode);
    }
    m_moveMode = mode;
    // A negative context mode leaves the cursor labels alone.
    if (m_cursorContextMode >= 0 && m_polyHandle) {
        m_polyHandle->UpdateCursorLabels(false);
    }
}

// Replays the other tool's values through the change handlers, under the parameter names of this
// tool, so that labels, arrows and point handle follow as if the dialog had changed. An attribute
// that is not bound here has an empty name, matches nothing and keeps its value.
void HevKrUI3DPolyTool::CopyAttributeStateFrom(const HevKrUI3DPolyTool* other) {
    if (other == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    auto name = [this](int attribute) { return m_attributeParameterNames[static_cast<size_t>(attribute)]; };
    OnSupportInt(name(kPolyMode), other->m_polyMode, -1);
    OnSupportBool(name(kOrder), other->m_orderHandleShown, -1);
    OnSupportInt(name(kCoorMode), other->m_moveMode, -1);
    // The plane goes before the switch, so that symmetry, once turned on, already works with the
    // copied plane.
    OnSupportInt(name(kSymmetryPlane), other->m_symmetryPlaneKind, -1);
    OnSupportBool(name(kSymmetrySwitch), other->m_symmetryOn, -1);
    OnSupportBool(name(kExtrapolVisible), other->m_extrapolVisible, -1);
    OnSupportInt(name(kExtrapolMode), other->m_extrapolMode, -1);
    // The rules of this tool still apply to copied values: in join mode the planar mode ends as 0
    // whatever the source had, just as symmetry stays off on a surface.
    OnSupportInt(name(kPlanarMode), other->m_planarMode, -1);
    OnSupportInt(name(kCoorModelMode), other->m_coorModelMode, -1);
    OnSupportBool(name(kFixAreaVisible), other->m_fixAreaVisible, -1);
    OnSupportInt(name(kMarkerSymbol), other->m_markerSymbol, -1);
    OnSupportInt(name(kRotateMode), other->m_rotateMode, -1);
    OnSupportBool(name(kUsePreHighlight), other->m_usePreHighlight, -1);
    // The align plane type stays this tool's own. The filters go the other
    // way: the source takes this tool's filters.
    const_cast<HevKrUI3DPolyTool*>(other)->CopyFiltersFrom(this);
}

// Joining forces modelling in space. Leaving the join mode does not bring the former planar mode
// back; it stays 0 until it is set again.
void HevKrUI3DPolyTool::SetJoinMode(bool on) {
    m_joinMode = on;
    if (on) {
        // Set before the refresh, so that the point handle reads the new mode when it is refreshed
        // from the tool.
        m_planarMode = 0;
        if (m_polyHandle) {
            m_polyHandle->RefreshFromTool(false);
        }
        m_planarLatched = false;
        if (m_contextFrame) {
            m_contextFrame->SetForce3D(true);
        }
    }
    // Needed in both directions, because the entry depends on the join mode even when the planar
    // mode did not change.
    UpdateForceEntry();
}

// ---------------------------------------------------------------- context-menu events

void HevKrUI3DPolyTool::SubscribeContextEvents(HevKrEventSubscriber* frame, HevKrEventSubscriber* pointHandle) {
    // The two senders are independent: either may be null, and the events of the other are still
    // subscribed.
    if (frame != nullptr) {
        Subscribe(frame, HevKrMeshPlaneAdjustEvent(), &HevKrUI3DPolyTool::OnPlaneAdjust, 0);
        Subscribe(frame, HevKrPolyForce3DEvent(), &HevKrUI3DPolyTool::OnForce3D, 0);
        Subscribe(frame, HevKrMarkerSymbolEvent(), &HevKrUI3DPolyTool::OnMarkerSymbol, 0);
        Subscribe(frame, HevKrPolyMatchEvent(), &HevKrUI3DPolyTool::OnMatch, 0);
        Subscribe(frame, HevKrPolyHarmonizeEvent(), &HevKrUI3DPolyTool::OnHarmonize, 0);
        Subscribe(frame, HevKrPolyHarmonizeAnglesEvent(), &HevKrUI3DPolyTool::OnHarmonizeAngles, 0);
        Subscribe(frame, HevKrPolyInvertEvent(), &HevKrUI3DPolyTool::OnInvert, 0);
        Subscribe(frame, HevKrPolyInsertPointEvent(), &HevKrUI3DPolyTool::OnInsertPoint, 0);
        Subscribe(frame, HevKrPolyRemovePointEvent(), &HevKrUI3DPolyTool::OnRemovePoint, 0);
        Subscribe(frame, HevKrPolyInsertKnotEvent(), &HevKrUI3DPolyTool::OnInsertKnot, 0);
        Subscribe(frame, HevKrPolyAlignCompassEvent(), &HevKrUI3DPolyTool::OnAlignCompass, 0);
        Subscribe(frame, HevKrPolySaveSymmetryPlaneEvent(), &HevKrUI3DPolyTool::OnSaveSymmetryPlane, 0);
    }
    if (pointHandle != nullptr) {
        // This event of the point handle steps the move mode and has nothing to do with the
        // context menu.
        Subscribe(pointHandle, HevKrUIDlgChangeValueEvent(), &HevKrUI3DPolyTool::OnCoorModeStep, 0);
    }
}

// Closes an edit made by a menu command. The point handle first writes its polygon into the curve,
// and only then is the deferred commit flushed; the other way round the commit would miss that
// write.
void HevKrUI3DPolyTool::FinishCommand() {
    if (m_polyHandle) {
        m_polyHandle->NotifyEditState(HevKrUI3DEditState());
    }
    HevKrUIBase::FlushDeferredCommit();
}

void HevKrUI3DPolyTool::OnPlaneAdjust(HevKrMeshPlaneAdjustEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshPlaneAdjustEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    // Adjusting to a plane turns planar modelling on. A mode of 2 is kept, and both 0 and 1 become
    // 1.
    if (m_planarMode != 2) {
        m_planarMode = 1;
        if (m_contextFrame) {
            m_contextFrame->SetForce3D(false);
            // The 2D entry is offered only for a stored curve that is neither on a surface nor in
            // join mode.
            m_contextFrame->EnableForce2D(!m_onSurface && !m_joinMode && m_curveBound);
        }
    }
    m_polyHandle->PlaneAdjust(event.mode);
    Redraw();
    // A stored curve is written and committed by the tool itself. A joined polygon only gets a
    // change event, and its owner has to act on it.
    if (m_curveBound) {
        FinishCommand();
    } else {
        Publish(HevKrMeshChangeEvent(0, 0, false), 0);
    }
}

void HevKrUI3DPolyTool::OnForce3D(HevKrPolyForce3DEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrPolyForce3DEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    // Going to 3D also drops the planar latch. Going to 2D sets mode 1 and leaves the latch as it
    // is.
    if (event.force3D) {
        m_planarLatched = false;
        m_planarMode = 0;
    } else {
        m_planarMode = 1;
    }
    m_polyHandle->RefreshFromTool(false);
}

void HevKrUI3DPolyTool::OnMarkerSymbol(HevKrMarkerSymbolEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMarkerSymbolEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    // The change takes the same way as one from the dialog. If the attribute is unbound, its name
    // is empty, the handler matches nothing and the support handle below is null, so the event has
    // no effect on the symbol.
    OnSupportInt(m_attributeParameterNames[kMarkerSymbol], event.symbol, -1);
    if (HevKrUI3DSupportHandle* support = m_attributeSupportHandles[kMarkerSymbol].Get()) {
        // Writes the choice back to the dialog parameter, so that the dialog shows the symbol
        // picked in the menu.
        support->WriteInt(event.symbol, 0, 0);
    }
}

void HevKrUI3DPolyTool::OnMatch(HevKrPolyMatchEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrPolyMatchEvent::StaticTypeDescriptor()) || !m_polyHandle || !m_curveBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    const int end = m_polyHandle->GetPickedEnd();
    if (end < 0) {
        return;  // no end of the polygon is chosen
    }
    // The tool does not match the curve itself: it asks for it with an event that carries the
    // chosen end. The command is finished after that, so that whatever the listeners changed
    // during the event is included in the commit.
    Publish(HevKrPolyRequestMatchEvent(end, event.withTangent, event.bothEnds), 0);
    FinishCommand();
}

void HevKrUI3DPolyTool::OnHarmonize(HevKrPolyHarmonizeEvent& event, HevKrEventSender&, int) {
    // Stricter than the other curve commands here: a curve on a surface is left out as well.
    if (event.IsA(HevKrPolyHarmonizeEvent::StaticTypeDescriptor()) && m_polyHandle && m_curveBound && !m_onSurface) {
        Harmonize();
    }
}

void HevKrUI3DPolyTool::OnHarmonizeAngles(HevKrPolyHarmonizeAnglesEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrPolyHarmonizeAnglesEvent::StaticTypeDescriptor()) || !m_polyHandle || !m_curveBound) {
        return;
    }
    // Angles take precedence. If both flags are set, only HarmonizeAngles runs, and with neither
    // set the event does nothing.
    if (event.angles) {
        HarmonizeAngles();
    } else if (event.monotoneCurvature) {
        MakeMonotoneCurvature();
    }
}

void HevKrUI3DPolyTool::OnInvert(HevKrPolyInvertEvent& event, HevKrEventSender&, int) {
    if (event.IsA(HevKrPolyInvertEvent::StaticTypeDescriptor()) && m_polyHandle && m_curveBound) {
        Invert();
    }
}

void HevKrUI3DPolyTool::OnInsertPoint(HevKrPolyInsertPointEvent& event, HevKrEventSender&, int) {
    if (event.IsA(HevKrPolyInsertPointEvent::StaticTypeDescriptor()) && m_polyHandle && m_curveBound) {
        InsertPoint();
    }
}

void HevKrUI3DPolyTool::OnRemovePoint(HevKrPolyRemovePointEvent& event, HevKrEventSender&, int) {
    if (event.IsA(HevKrPolyRemovePointEvent::StaticTypeDescriptor()) && m_polyHandle && m_curveBound) {
        RemovePoint();
    }
}

void HevKrUI3DPolyTool::OnInsertKnot(HevKrPolyInsertKnotEvent& event, HevKrEventSender&, int) {
    if (event.IsA(HevKrPolyInsertKnotEvent::StaticTypeDescriptor()) && m_polyHandle && m_curveBound) {
        InsertKnot();
    }
}

void HevKrUI3DPolyTool::OnAlignCompass(HevKrPolyAlignCompassEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrPolyAlignCompassEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    // There is no test for a stored curve, because only the compass moves and the polygon stays as
    // it is. The command therefore works for a joined polygon too.
    Krx3DAxis frame;
    m_polyHandle->ComputeAlignCompassAxis(event.toRow, event.toPlane, frame);
    HevKrCurrentCompass compass;
    compass.SetAxis(frame, true);
}

void HevKrUI3DPolyTool::OnSaveSymmetryPlane(HevKrPolySaveSymmetryPlaneEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrPolySaveSymmetryPlaneEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    KrxMatPlane plane;
    // The plane comes from the point handle and not from m_symmetryPlaneKind, so what is saved is
    // the plane actually in use, also when it was found automatically.
    m_polyHandle->GetSymmetryPlane(plane);
    SaveSymmetryPlaneAsWorkPlane(plane);
}

void HevKrUI3DPolyTool::OnCoorModeStep(HevKrUIDlgChangeValueEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrUIDlgChangeValueEvent::StaticTypeDescriptor()) || !m_polyHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    HevKrRefPtr<HevKrParBase> found;
    // The step starts from the value in the dialog parameter, not from m_moveMode. If the
    // attribute is unbound or the parameter is of another type, the mode stays unchanged.
    FindParameter(m_attributeParameterNames[kCoorMode], found, -1);
    auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
    if (value == nullptr) {
        return;
    }
    // Keeps the parameter alive through SetMoveMode and the notification, both of which run other
    // code before value is used for the last time.
    const HevKrRefPtr<HevKrParBase> keepValue(found);
    const int current = value->GetInt();
    // Steps in a ring: 0 goes to 5, 5 to 1 and 1 to 0. Any other value enters the ring at 1.
    const int next = current == 0 ? 5 : current == 1 ? 0 : 1;
    SetMoveMode(next);
    // The tool already has the new mode when the parameter changes, so listeners told by
    // PublishModify find the two in agreement.
    value->SetInt(next);
    value->PublishModify();
}
