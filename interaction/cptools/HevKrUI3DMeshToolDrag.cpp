// Drag handling of the control-net tool. Every handle of the tool hands its
// drag steps here: the fix labels change the number of fixed rows at one
// boundary, the order labels change an order of the surface as it was when
// the drag began, the extrapolation arrows grow or shorten the surface at one
// boundary, and every other step goes to the point handle, which moves the
// picked control points. A tool bound to the surface parameters applies the
// results itself; the tool of a joined net reports them to its listeners.
#include <cstdint>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUI3DFilter.h"

namespace {

bool SameHandle(const HevKrUI3DHandle* a, const HevKrUI3DHandle* b) {
    return a != nullptr && b != nullptr && (a == b || a->HasSameName(b));
}

}  // namespace

bool HevKrUI3DMeshTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    const HevKrRefPtr<HevKrUI3DHandle> keepHandle(handle);
    HevKrUI3DMeshPosHandle* net = m_meshHandle.Get();
    const bool isArrow = handle != nullptr && handle->IsA(HevKrUI3DExtrapolationHandle::StaticTypeDescriptor());

    PrepareStaticFilter(handle, state);
    if ((modifiers & 3) != 0 && net != nullptr) {
        net->HideSnapMarker();
    }
    // The filters only: each handle is moved below, by what it is, so that a
    // label steps once per click.
    HevKrUI3DTool::HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    if (net != nullptr && handle == net) {
        net->HideSnapMarker();
        net->UpdateCursor();
    }

    if (state == 1) {
        if (handle != nullptr && net != nullptr && !isArrow) {
            const bool onPoint = net->IsOnPoint();
            handle->controlPointEdit = onPoint;
            // The geometry filter acts on a single point, or on the
            // selection the last plain click made.
            handle->geoFilterOn = onPoint && (net->GetSelectedCount() == 0 || net->HasClickSelection());
        }
        m_dragMoved = false;
    } else if (state == 2) {
        m_dragMoved = true;
    }
    // A press and release without any step on a symmetric net is no end of
    // a drag: the point handle must not mirror a net nobody moved.
    if (state == 3 && m_symmetryOn && !m_dragMoved && handle != nullptr &&
        handle->IsA(HevKrUI3DMeshPosHandle::StaticTypeDescriptor())) {
        state = 0;
    }
    // The point handle re-places the auxiliary handles after a net change;
    // while an arrow is dragged only their drawables, so that the arrow is
    // not pulled away from under the pointer.
    if (net != nullptr) {
        net->extrapolationDrag = isArrow;
    }

    bool result = false;
    if (auto* label = dynamic_cast<HevKrUI3DOptionHandle*>(handle)) {
        result = DragOptionHandle(label, frame, state, modifiers);
    } else if (isArrow) {
        auto* arrow = static_cast<HevKrUI3DExtrapolationHandle*>(handle);
        arrow->DragTo(frame);
        result = DragExtrapolationHandle(arrow, state, modifiers);
    } else if (net != nullptr) {
        net->DragTo(frame);
        result = true;
        Redraw();
    }
    return result;
}

void HevKrUI3DMeshTool::PrepareStaticFilter(HevKrUI3DHandle* handle, int state) {
    auto* filter = dynamic_cast<HevKrUI3DStaticFilter*>(GetFilter(1));
    HevKrUI3DMeshPosHandle* net = m_meshHandle.Get();
    if (filter == nullptr || net == nullptr) {
        return;
    }
    // The static offset is measured from the point the net was picked at.
    filter->SetReferenceVector(net->GetPickOffset());
    if (state != 3) {
        return;
    }
    // The next drag's static filter works along what the net offers now:
    // the normal at the picked point, the rotation axis and the chosen
    // align direction.
    filter->SetCustomDirection(net->GetCurrentNetNormal());
    filter->SetAxisLine(net->GetRotationAxis());
    Krx3DVector direction;
    net->GetStoredAlignDirection(direction);
    filter->SetToolDirection(direction);
    filter->RestoreDirectionIndex();
    bool ownHandle = handle == nullptr || handle == net;
    for (const auto& arrow : m_extrapol) {
        ownHandle = ownHandle || (handle != nullptr && handle == arrow.Get());
    }
    if (ownHandle) {
        CenterOnNet();
    }
}

bool HevKrUI3DMeshTool::DragOptionHandle(HevKrUI3DOptionHandle* label, Krx3DAxis& frame, int& state, int modifiers) {
    for (const auto& fix : m_fix) {
        if (SameHandle(label, fix.Get())) {
            label->DragTo(frame);
            return DragFixHandle(label, state, modifiers);
        }
    }
    const bool isOrderU = SameHandle(label, m_orderU.Get());
    const bool isOrderV = SameHandle(label, m_orderV.Get());
    if (m_surfaceBound) {
        if (!isOrderU && !isOrderV) {
            return false;
        }
        if (state == 1) {
            TakeStartSurface(m_edgeModelingStartSurface);
        }
        label->DragTo(frame);
        if (!label->IsChangedInDrag() || state != 3) {
            return false;
        }
        // The handle's own end of drag would write its index into a
        // parameter: the step no longer counts as part of a drag.
        state = 0;
        if (!m_edgeModelingStartSurface) {
            return false;
        }
        // The choice applies to the surface as the drag found it, however
        // often the label moved in between.
        auto copy = HevKrMakeRef<KrxNurbsDiPar>(*m_edgeModelingStartSurface);
        if (isOrderU) {
            const int count = label->GetCurrentIndex() + m_minOrderU - m_edgeModelingStartSurface->GetOrderU();
            if (count != 0) {
                copy->ElevateOrderU(count);
            }
        } else {
            const int count = label->GetCurrentIndex() + m_minOrderV - m_edgeModelingStartSurface->GetOrderV();
            if (count != 0) {
                copy->ElevateOrderV(count);
            }
        }
        if (m_surfaceAccess) {
            WriteSurface(*copy, true);
            m_surface = copy;
        }
        if (m_sizeHandle) {
            m_sizeHandle->ReloadFromParameter();
        }
        if (m_meshHandle) {
            m_meshHandle->RefreshFromParameter(true, false);
        }
        Redraw();
        return true;
    }
    // The segment order labels of a joined net: the array applies the order.
    label->DragTo(frame);
    if (!label->IsChangedInDrag() || state != 3) {
        return false;
    }
    state = 0;
    HevKrMeshOrderChangeEvent event;
    event.state = 0;
    event.modifiers = static_cast<std::uint32_t>(modifiers);
    bool found = false;
    for (const bool alongU : {true, false}) {
        const auto& list = alongU ? m_segmentOrderU : m_segmentOrderV;
        for (size_t k = 0; k < list.size() && !found; ++k) {
            if (SameHandle(label, list[k].Get())) {
                event.alongU = alongU;
                event.segment = static_cast<std::int32_t>(k);
                // The segment labels offer " 2" to "16".
                event.order = label->GetCurrentIndex() + 2;
                found = true;
            }
        }
        if (found) {
            break;
        }
    }
    if (found) {
        Publish(event, 0);
    }
    return false;
}

bool HevKrUI3DMeshTool::DragFixHandle(HevKrUI3DOptionHandle* label, int state, int modifiers) {
    if (state != 3) {
        return false;
    }
    int index = 0;
    for (int k = 0; k < 4; ++k) {
        if (SameHandle(label, m_fix[k].Get())) {
            index = k;
            break;
        }
    }
    const int value = label->GetCurrentIndex();
    if ((modifiers & 2) != 0) {
        // Shift: both boundaries of the direction take the count.
        const int first = index < 2 ? 0 : 2;
        m_fixRows[first] = value;
        m_fixRows[first + 1] = value;
        HevKrUI3DOptionHandle* other = m_fix[index ^ 1].Get();
        if (other != nullptr) {
            other->SetCurrentOption(value);
        }
    } else {
        m_fixRows[index] = value;
    }
    auto applyToNet = [this](bool all, int only) {
        HevKrUI3DMeshPosHandle* net = m_meshHandle.Get();
        if (net == nullptr) {
            return;
        }
        if (all) {
            net->SetEdgeModelingDisplay(m_edgeModeling);
        }
        // Rows run along U: the U counts are the handle's rows, the V
        // counts its columns.
        if (all || only == 0) net->SetFixedRowsAtStart(m_fixRows[0]);
        if (all || only == 1) net->SetFixedRowsAtEnd(m_fixRows[1]);
        if (all || only == 2) net->SetFixedColumnsAtStart(m_fixRows[2]);
        if (all || only == 3) net->SetFixedColumnsAtEnd(m_fixRows[3]);
    };
    if ((modifiers & 2) != 0) {
        const int first = index < 2 ? 0 : 2;
        applyToNet(false, first);
        applyToNet(false, first + 1);
    } else {
        applyToNet(false, index);
    }
    if (RebuildFixOptions()) {
        applyToNet(true, -1);
    }
    if (m_surfaceBound) {
        WriteFixRows();
    } else {
        Publish(HevKrMeshFixAreaEvent(3, static_cast<std::uint32_t>(modifiers)), 0);
    }
    if (m_meshHandle) {
        m_meshHandle->RefreshFixedRowsAndColumns();
    }
    return false;
}

bool HevKrUI3DMeshTool::DragExtrapolationHandle(HevKrUI3DExtrapolationHandle* arrow, int& state, int modifiers) {
    // Sides: 0 U start, 1 V end, 2 U end, 3 V start.
    int side = -1;
    if (arrow == m_extrapol[0].Get()) {
        side = 0;
    } else if (arrow == m_extrapol[1].Get()) {
        side = 2;
    } else if (arrow == m_extrapol[2].Get()) {
        side = 3;
    } else if (arrow == m_extrapol[3].Get()) {
        side = 1;
    }
    bool result = false;
    HevKrUI3DMeshPosHandle* net = m_meshHandle.Get();
    if (m_surfaceBound) {
        // A drag begins with the mirror direction decided again for the net
        // as it is now.
        if (net != nullptr && net->GetManipData().symmetryOn && state == 1) {
            net->RedetermineSymmetrySide();
        }
        const HevKrUI3DMeshManipData* data = net != nullptr ? &net->GetManipData() : nullptr;
        // The mirror partner of (i, j) is (i, last - j) when the symmetry
        // mirrors columns: the V direction is then the symmetric one.
        const bool uSymmetric = data != nullptr && data->symmetryOn && !data->symmetryMirrorsColumns;
        const bool vSymmetric = data != nullptr && data->symmetryOn && data->symmetryMirrorsColumns;
        const Krx3DPoint at = arrow->GetPosition();
        result = ExtrapolateToPoint(state, at, side, true, uSymmetric, vSymmetric);
        if ((modifiers & 1) == 0) {
            arrow->HideSnapMarker();
        } else if (result) {
            // Ctrl: the moved side snaps onto model geometry by one of its
            // corners, the one nearer to the arrow when both snap.
            Krx3DPoint first;
            Krx3DPoint second;
            GetEdgeCornerPoint(side, true, first);
            GetEdgeCornerPoint(side, false, second);
            Krx3DPoint firstSnapped;
            Krx3DPoint secondSnapped;
            const bool firstSnaps = arrow->TrySnap(first, firstSnapped);
            const bool secondSnaps = arrow->TrySnap(second, secondSnapped);
            bool haveTarget = false;
            Krx3DPoint target;
            if (firstSnaps && (!secondSnaps || first.DistanceTo(at) < second.DistanceTo(at))) {
                // Snapped once more, so that the marker shows this corner.
                haveTarget = arrow->TrySnap(first, target);
            } else if (secondSnaps) {
                target = secondSnapped;
                haveTarget = true;
            }
            if (haveTarget) {
                ExtrapolateToPoint(state, target, side, false, uSymmetric, vSymmetric);
            }
        }
        HevKrRefPtr<HevKrUI3DToolCont> display;
        GetContainer(display);
        if (display) {
            display->Redraw();
        }
    } else {
        const Krx3DPoint& at = arrow->GetPosition();
        HevKrMeshExtrapolateEvent event(state, static_cast<std::uint32_t>(modifiers), side);
        event.x = at[0];
        event.y = at[1];
        event.z = at[2];
        Publish(event, 0);
    }
    // A symmetric net is mirrored again from the half of the dragged arrow.
    if (net != nullptr && net->GetManipData().symmetryOn) {
        net->ResymmetrizeNet(arrow == m_extrapol[1].Get() || arrow == m_extrapol[3].Get());
    }
    if (result) {
        Redraw();
    }
    return result;
}
