// Drag handling of the control-polygon tool: point drags go to the point
// handle, fix labels change the fixed counts at the curve ends, the order
// label raises or lowers the order of the curve as it was when the drag
// began, and the arrows extend the curve beyond one of its ends (with Ctrl
// snapped onto other geometry). A tool that edits its stored curve writes
// every result itself; the tool of a joined polygon reports instead.
#include <cmath>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The snapped end is accepted this near to the snapped object, and this
// near to the dragged end on the screen.
constexpr double kSnapDistance = 0.02;
constexpr double kSnapPixels = 12.0;
// This only limits how far the distance search looks. A hit must still pass kSnapDistance, so an
// object found 3.0 away is inside the search but is turned down.
constexpr double kSnapSearchDistance = 5000.0;

// Identity is tried first and the name second, so a different handle object with the same name
// counts as the same handle. A null on either side gives false, which is why a label or arrow that
// does not exist never matches.
bool SameHandle(const HevKrUI3DHandle* a, const HevKrUI3DHandle* b) {
    return a != nullptr && b != nullptr && (a == b || a->HasSameName(b));
}

}  // namespace

// The state is 1 as a drag begins, 2 while it moves and 3 as it ends. It is passed by reference
// and can come back as 0, either for a click that is no edit or once a label's release has been
// taken over by DragLabel. The result says whether something changed that needs a redraw.
bool HevKrUI3DPolyTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // Holds a reference until the return, so the members stay valid even if a step of the drag
    // releases the tool elsewhere.
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(this);
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    const bool isArrow = handle != nullptr && handle->IsA(HevKrUI3DExtrapolationHandle::StaticTypeDescriptor());

    if (state == 3) {
        PrepareStaticFilter();
        // The bounding sphere follows the polygon as a drag of it ends.
        if (poly != nullptr && (handle == nullptr || SameHandle(handle, poly) || isArrow)) {
            UpdateBoundingSphere();
        }
    }
    // Bit 1 is Ctrl, which snaps the arrows, and bit 2 is Shift, which couples the fix labels.
    // Either one takes the point handle's snap marker away.
    if ((modifiers & 3) != 0 && poly != nullptr) {
        poly->HideSnapMarker();
    }
    // The filters only: each handle is moved below, by what it is.
    HevKrUI3DTool::HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    if (poly != nullptr && SameHandle(handle, poly)) {
        poly->HideSnapMarker();
        poly->UpdateCursor();
    }

    // DragLabel and ExtrapolateToPoint both start from this stored curve and not from the result
    // of the step before, so the steps of one drag do not pile up.
    if (m_curveBound && state == 1) {
        ReadCurve(m_dragStartCurve);
    }
    if (state == 1) {
        if (poly != nullptr && handle != nullptr && !isArrow) {
            // A drag counts as a point edit only when the handle stands on a point with a valid
            // index. With three points selected controlPointEdit can still be true, but
            // geoFilterOn is false because the selected count is 3.
            const bool currentPoint = poly->IsOnPoint() && poly->GetPickIndex() >= 0;
            handle->controlPointEdit = currentPoint;
            // The geometry filter acts on single-point drags only.
            handle->geoFilterOn = currentPoint && poly->GetSelectedCount() == 0;
        }
        // Cleared as the drag begins, set by any movement and read at the end. A sequence 1, 3
        // therefore leaves it false, while 1, 2, 3 leaves it true.
        m_dragMoved = false;
    } else if (state == 2) {
        m_dragMoved = true;
    }
    // A click without movement on a symmetric polygon is no edit.
    if (state == 3 && m_symmetryOn && !m_dragMoved && handle != nullptr &&
        handle->IsA(HevKrUI3DPolyPosHandle::StaticTypeDescriptor())) {
        // The caller sees this 0 as well, so a plain click reaches it as the states 1 and then 0,
        // without the closing 3.
        state = 0;
    }

    bool result = false;
    // The cast of a null handle gives null and isArrow is false for it, so a null handle ends up
    // at the point handle below, like a handle of any other type.
    if (auto* label = dynamic_cast<HevKrUI3DOptionHandle*>(handle)) {
        result = DragLabel(label, frame, state, modifiers);
    } else if (isArrow) {
        // The static cast relies on the IsA test behind isArrow, so the two must stay together.
        result = DragArrow(static_cast<HevKrUI3DExtrapolationHandle*>(handle), frame, state, modifiers);
    } else if (poly != nullptr) {
        result = poly->DragTo(frame);
    }
    if (result) {
        Redraw();
    }
    return result;
}

// Runs when a drag ends, so the filter is already set up when the next one starts. Nothing happens
// unless filter 1 is a static filter and the point handle exists.
void HevKrUI3DPolyTool::PrepareStaticFilter() {
    // The next drag's static filter works along what the point handle
    // offers now: its vector at the current point, its drag line and its
    // constraint direction (about it in the rotation mode, along it else).
    auto* filter = dynamic_cast<HevKrUI3DStaticFilter*>(GetFilter(1));
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    if (filter == nullptr || poly == nullptr) {
        return;
    }
    // Without a polygon representation there is no current point to ask for a normal, so the z
    // direction stands in for it.
    filter->SetReferenceVector(poly->GetPolyRep() != nullptr ? poly->GetCurrentPointNormal() : Krx3DVector(0, 0, 1));
    filter->SetAxisLine(poly->GetRotationAxis());
    Krx3DVector direction;
    const int kind = poly->GetStoredAlignDirection(direction);
    filter->SetToolDirection(direction);
    // A kind of 0 means that no constraint direction is stored, and the filter gets its former
    // direction index back. Otherwise index 5 is used in the rotation mode and 4 outside it.
    if (kind != 0) {
        filter->SetDirectionIndex(poly->IsRotationMode() ? 5 : 4);
    } else {
        filter->RestoreDirectionIndex();
    }
}

// Fix labels take effect on release, whether the tool stores a curve or not. The part after them
// needs a stored curve and a changed label, and builds the new curve from the one read as the drag
// began.
bool HevKrUI3DPolyTool::DragLabel(HevKrUI3DOptionHandle* label, Krx3DAxis& frame, int& state, int modifiers) {
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    const bool isFixMin = SameHandle(label, m_fixMinHandle.Get());
    const bool isFixMax = SameHandle(label, m_fixMaxHandle.Get());
    // The label moves first because its index and its changed flag are read below.
    label->DragTo(frame);
    if ((isFixMin || isFixMax) && state == 3) {
        // The index of a fix label is itself the count: option 2 means two fixed points at that
        // end.
        const int f = label->GetCurrentIndex();
        if ((modifiers & 2) != 0) {
            // Shift: both ends take the released count.
            HevKrUI3DOptionHandle* other = isFixMin ? m_fixMaxHandle.Get() : m_fixMinHandle.Get();
            if (other != nullptr) {
                // The other label must show the shared count too. If the start label is released
                // at 2 with Shift held, both labels and both members become 2.
                other->SetCurrentOption(f);
            }
            m_fixMin = f;
            m_fixMax = f;
        } else if (isFixMin) {
            m_fixMin = f;
        } else {
            m_fixMax = f;
        }
        if (poly != nullptr) {
            poly->SetFixedPointsAtStart(m_fixMin);
            poly->SetFixedPointsAtEnd(m_fixMax);
        }
        // When the options were rebuilt, the counts are read from the members again and handed to
        // the point handle a second time, so that the two agree.
        if (RebuildFixOptions() && poly != nullptr) {
            poly->SetFixedPointsAtStart(m_fixMin);
            poly->SetFixedPointsAtEnd(m_fixMax);
        }
        if (m_curveBound) {
            WriteFixCounts();
        } else {
            Publish(HevKrMeshFixAreaEvent(state, static_cast<std::uint32_t>(modifiers)), 0);
        }
    }
    if (!m_curveBound || !m_dragStartCurve) {
        return false;
    }
    const int kind = m_dragStartCurve->GetKind();
    if (kind != KrxCurve::kMonoForm && kind != KrxCurve::kPCurve) {
        return false;
    }
    // Until the release only the label itself moves; the curve is left alone and the caller does
    // not redraw.
    if (!label->IsChangedInDrag() || state != 3) {
        return false;
    }
    // The label's choice applies to the curve as the drag found it, however
    // often the label moved in between.
    state = 0;
    // The state is already 0 here, so the caller gets 0 even when one of the steps below fails and
    // returns false.
    HevKrParCurveAccess* access = EnsureCurveAccess();
    if (access == nullptr) {
        return false;
    }
    const bool isOrder = SameHandle(label, m_orderHandle.Get());
    // The options start at the lowest order allowed: with m_minOrder 2, index 3 asks for order 5.
    const int wanted = label->GetCurrentIndex() + m_minOrder;
    if (kind == KrxCurve::kMonoForm) {
        KrxNurbsMonoForm copy(static_cast<const KrxNurbsMonoForm&>(*m_dragStartCurve));
        // ElevateOrder takes the difference and not the new order. Going from 4 to 5 passes 1, and
        // going from 4 to 3 passes -1. Equal orders skip the call, and a failure leaves the stored
        // curve as it was, since only the copy was touched.
        if (isOrder && wanted != copy.GetOrder() && !copy.ElevateOrder(wanted - copy.GetOrder())) {
            return false;
        }
        if (!access->SetNurbsCurve(copy, false, true)) {
            return false;
        }
        if (poly != nullptr) {
            poly->RefreshFromTool(true);
        }
        return true;
    }
    KrxNurbsPCurve copy(static_cast<const KrxNurbsPCurve&>(*m_dragStartCurve));
    if (isOrder) {
        // For a curve on a surface the order belongs to its parameter curve. The pointer leads
        // into the copy, so raising the order here changes the copy in place, ready to be written
        // below.
        KrxNurbsMonoForm* parameterCurve = copy.GetParameterCurvePtr();
        if (parameterCurve == nullptr) {
            return false;
        }
        const int order = parameterCurve->GetOrder();
        if (wanted != order && !parameterCurve->ElevateOrder(wanted - order)) {
            return false;
        }
    }
    if (!access->SetCurveOnSurface(copy, false)) {
        return false;
    }
    if (poly != nullptr) {
        poly->RefreshFromTool(false);
    }
    return true;
}

bool HevKrUI3DPolyTool::DragArrow(HevKrUI3DExtrapolationHandle* arrow, Krx3DAxis& frame, int& state, int modifiers) {
    // End 0 is the start of the curve and end 1 its end. A handle that matches neither arrow gives
    // -1, for which ExtrapolateToPoint keeps the old interval.
    const int end = SameHandle(arrow, m_extrapolMinHandle.Get())   ? 0
                    : SameHandle(arrow, m_extrapolMaxHandle.Get()) ? 1
                                                                   : -1;
    Krx3DPoint target;
    frame.GetOrigin(target);
    if (!m_curveBound) {
        // The array of a joined polygon hears of every step, with the point
        // the arrow was dragged to.
        arrow->DragTo(frame);
        HevKrMeshExtrapolateEvent event(state, static_cast<std::uint32_t>(modifiers), end);
        event.x = target[0];
        event.y = target[1];
        event.z = target[2];
        Publish(event, 0);
        return false;
    }
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadCurve(curve)) {
        return false;
    }
    // A polygon edited symmetrically grows at both ends alike.
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    const bool symmetric = poly != nullptr && poly->GetPolyRep() != nullptr && poly->GetPolyRep()->IsSymmetricEditing();
    const bool changed = ExtrapolateToPoint(state, target, end, true, symmetric);
    // The curve is read again because the call above has written a longer or shorter one, and the
    // snap has to start from the new end.
    ReadCurve(curve);
    if ((modifiers & 1) != 0 && changed && curve) {
        SnapExtrapolatedEnd(arrow, curve, end, state, symmetric);
    }
    if (state == 3) {
        arrow->HideSnapMarker();
    }
    Redraw();
    if (changed) {
        PlaceAuxHandles(state == 2);
    }
    return changed;
}

// Looks for an object near the end just reached and, if FindEndSnap accepts it, extrapolates a
// second time to the closest point found there.
void HevKrUI3DPolyTool::SnapExtrapolatedEnd(HevKrUI3DExtrapolationHandle* arrow, const HevKrRefPtr<KrxCurve>& curve,
                                            int end, int& state, bool symmetric) {
    double p[3];
    curve->Evaluate(end == 1 ? curve->GetEndParameter() : curve->GetStartParameter(), p);
    Krx3DPoint snapped;
    HevKrRefPtr<HevKrBaseUnknown> object;
    if (!arrow->TrySnapObject(Krx3DPoint(p), snapped, object)) {
        return;
    }
    Krx3DPoint closest;
    const bool accepted = FindEndSnap(curve, end, dynamic_cast<HevKrTopObject*>(object.Get()), closest);
    arrow->MoveSnapMarker(accepted, closest);
    if (accepted) {
        // With useStart false the snapped parameter is not stored, so the next step of the drag
        // searches on from where the arrow itself was and not from the snap.
        ExtrapolateToPoint(state, closest, end, false, symmetric);
    }
}

bool HevKrUI3DPolyTool::FindEndSnap(const HevKrRefPtr<KrxCurve>& curve, int end, HevKrTopObject* target,
                                    Krx3DPoint& closest) {
    if (!curve || target == nullptr) {
        return false;
    }
    const double t0 = curve->GetStartParameter();
    const double t1 = curve->GetEndParameter();
    double p[3];
    curve->Evaluate(end == 1 ? t1 : t0, p);
    const Krx3DPoint endPoint(p);
    // The piece of the curve around the dragged end, reaching beyond it.
    KrxCurve* raw = nullptr;
    // Clone hands out a raw pointer, and Adopt takes over that reference without adding another
    // one.
    curve->Clone(raw);
    HevKrRefPtr<KrxCurve> piece = HevKrRefPtr<KrxCurve>::Adopt(raw);
    const double span = t1 - t0;
    double a = t0;
    double b = t1;
    // The piece covers a fifth of the curve and reaches three tenths beyond it. For a domain of 0
    // to 1 that is -0.3 to 0.2 at the start and 0.8 to 1.3 at the end.
    if (end == 0) {
        a = t0 - 0.3 * span;
        b = t0 + 0.2 * span;
    } else if (end == 1) {
        a = t1 - 0.2 * span;
        b = t1 + 0.3 * span;
    }
    if (!piece) {
        return false;
    }
    ExtendCurve(piece, t0, t1, a, b);
    const HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(target);
    if (!factory) {
        return false;
    }
    HevKrConfig config;
    const HevKrRefPtr<HevKrTopBody> pieceBody = factory->CreateBodyFromKernelCurve(&config, piece, false);
    HevKrRefPtr<HevKrTopObject> targetBody;
    // A body is measured as it is, and a cell is first turned into a body of its own. Any other
    // object leaves targetBody empty and is refused.
    if (auto* body = dynamic_cast<HevKrTopBody*>(target)) {
        targetBody = HevKrRefPtr<HevKrTopObject>(body);
    } else if (auto* cell = dynamic_cast<HevKrTopCell*>(target)) {
        targetBody =
            HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cell), 0).Get());
    }
    if (!pieceBody || !targetBody) {
        return false;
    }
    HevKrTopDistMinOperator distance(HevKrRefPtr<HevKrTopObject>(pieceBody.Get()), targetBody, nullptr);
    distance.SetMaxDistance(kSnapSearchDistance);
    // A negative distance counts as no result, like a failed run. The closest point is only
    // fetched after this test.
    if (!distance.Execute() || distance.GetDistance() < 0.0 || distance.GetDistance() > kSnapDistance) {
        return false;
    }
    distance.GetClosestPoint(closest);
    // Near on the screen too: the snap must not jump across the view.
    HevKrCurrentView view;
    Krx2DPoint onScreen;
    Krx2DPoint endOnScreen;
    view.WorldToScreen(closest, onScreen);
    view.WorldToScreen(endPoint, endOnScreen);
    return onScreen.DistanceTo(endOnScreen) <= kSnapPixels;
}

// Projects the target onto the prolonged start curve and makes the parameter found the new end.
// The result is true only if the curve access took the new curve.
bool HevKrUI3DPolyTool::ExtrapolateToPoint(int& state, const Krx3DPoint& target, int end, bool useStart,
                                           bool symmetric) {
    if (state == 1) {
        ReadCurve(m_dragStartCurve);
    }
    bool changed = false;
    HevKrParCurveAccess* access = EnsureCurveAccess();
    if (m_dragStartCurve && access != nullptr && std::isfinite(target[0]) && std::isfinite(target[1]) &&
        std::isfinite(target[2])) {
        KrxCurve* raw = nullptr;
        m_dragStartCurve->Clone(raw);
        HevKrRefPtr<KrxCurve> c = HevKrRefPtr<KrxCurve>::Adopt(raw);
        if (c) {
            // The projection has to see the same kind of prolongation that ExtendCurve builds
            // later, otherwise the parameter found would not lead to the target.
            c->SetExtensionMode(m_extrapolMode);
            const double t0 = c->GetStartParameter();
            const double t1 = c->GetEndParameter();
            const double span = t1 - t0;
            KrxNormalProjOnCrv projection(c);
            projection.SetSearchBounds(t0 - 100.0 * span, t1 + 100.0 * span);
            double h = 0.0;
            bool found;
            // After the first step the search starts from the last parameter, which keeps the end
            // from leaping to a far branch when the prolonged curve comes near the target more
            // than once.
            if (m_lastProjectionValid && useStart) {
                h = m_lastProjectionParameter;
                found = projection.ProjectPointFrom(target, h);
            } else {
                found = projection.ProjectPoint(target, h);
            }
            if (found && std::isfinite(h)) {
                if (useStart) {
                    m_lastProjectionParameter = h;
                    m_lastProjectionValid = true;
                }
                double a = t0;
                double b = t1;
                // The symmetric case moves the other end by the same amount. For a domain of 0 to
                // 1 and end 0, h = -0.25 gives a = -0.25 and b = 0 + 0.25 + 1 = 1.25; an inward h
                // = 0.1 gives 0.1 and 0.9.
                if (end == 0) {
                    a = h;
                    b = symmetric ? t0 - h + t1 : t1;
                } else if (end == 1) {
                    b = h;
                    a = symmetric ? t0 - (h - t1) : t0;
                }
                const double width = b - a;
                // Keeps the new interval between a hundredth and a hundred times the old one. An
                // end dragged past the other gives a negative width and is refused here, as is a
                // curve with no span at all.
                if (width > 0.01 * span && width < 100.0 * span) {
                    ExtendCurve(c, t0, t1, a, b);
                    if (access->SetCurve(c, false)) {
                        if (m_polyHandle) {
                            m_polyHandle->RefreshFromTool(false);
                        }
                        changed = true;
                    }
                }
            }
        }
    }
    // Cleared on every release, even if nothing was changed, so the next drag begins with a full
    // search.
    if (state == 3) {
        m_lastProjectionValid = false;
    }
    return changed;
}

// Replaces the curve by one covering a to b, which may also be shorter than before. On any failure
// the reference is left as it came in, so callers must not take a return for success.
void HevKrUI3DPolyTool::ExtendCurve(HevKrRefPtr<KrxCurve>& curve, double t0, double t1, double a, double b) {
    if (!curve) {
        return;
    }
    KrxNurbsMonoForm* form = nullptr;
    KrxNurbsDiPar* surface = nullptr;
    if (curve->GetKind() == KrxCurve::kMonoForm) {
        form = static_cast<KrxNurbsMonoForm*>(curve.Get());
    } else if (curve->GetKind() == KrxCurve::kPCurve) {
        auto* onSurface = static_cast<KrxNurbsPCurve*>(curve.Get());
        form = onSurface->GetParameterCurvePtr();
        surface = onSurface->GetSurfacePtr();
        if (surface == nullptr) {
            return;
        }
    }
    if (form == nullptr) {
        return;
    }
    KrxMonoFormExtrapolation extrapolation(form, a, b, 1, m_extrapolMode);
    // No knots at the old ends: the extended curve stays one clean span set.
    extrapolation.SetJunctionKnots(0);
    extrapolation.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    extrapolation.GetResult(result);
    // The new curve gets its old parameter range back: a curve extended to -0.25 to 1 again runs
    // from 0 to 1, so later code can rely on unchanged bounds.
    if (!result || !result->SetDomainChecked(t0, t1)) {
        return;
    }
    if (surface == nullptr) {
        curve = HevKrRefPtr<KrxCurve>(result.Get());
    } else {
        // The surface pointer comes from the old curve, which this assignment lets go. The new
        // object is built before that happens, so the order inside this line matters.
        curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*result, *surface));
    }
}

void HevKrUI3DPolyTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    HevKrUI3DPolyPosHandle* poly = m_polyHandle.Get();
    if (m_curveBound) {
        // The point handle writes the polygon into the curve; its own report
        // has done so already.
        if (poly != nullptr && !SameHandle(handle, poly)) {
            poly->NotifyEditState(edit);
        }
        return;
    }
    bool endPoint = false;
    if (poly != nullptr && poly->IsOnPoint()) {
        const int index = poly->GetPickIndex();
        // With six points the indices 0 and 5 are ends. The index must be tested first, because a
        // point handle without a picked point can report a negative one.
        endPoint = index >= 0 && (index == 0 || index == poly->GetPointCount() - 1);
    }
    HevKrPublishMeshChange(*this, edit, endPoint);
}
