// The arrow at an edge of a control net or an end of a control polygon that
// the user drags to extrapolate beyond it. It writes no value: its tool
// computes the extrapolation from the dragged point. It snaps the dragged
// point to model geometry by itself and shows the snapped point with a
// marker.
#pragma once

#include "interaction/handles/HevKrUI3DCursorHandleRep.h"
#include "interaction/handles/HevKrUI3DPositionHandle.h"

class HevKrUI3DExtrapolationHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DExtrapolationHandle, HevKrUI3DPositionHandle)
    HevKrUI3DExtrapolationHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DExtrapolHandleRep* rep,
                                 const HevKrWString& parameterName);
    ~HevKrUI3DExtrapolationHandle() override;

    // drawableOnly: only the arrow moves; otherwise the handle's point and
    // edge direction too.
    void SetGeometry(const Krx3DPoint& point, const Krx3DVector& direction, bool drawableOnly);
    // The snapped point (the input when nothing snaps); the marker shows a
    // snap and hides otherwise.
    bool TrySnap(const Krx3DPoint& point, Krx3DPoint& snapped);
    bool TrySnapObject(const Krx3DPoint& point, Krx3DPoint& snapped, HevKrRefPtr<HevKrBaseUnknown>& object);
    void MoveSnapMarker(bool on, const Krx3DPoint& point);
    void HideSnapMarker();

    void Show(bool visible) override;
    void Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor) override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    void UpdatePositionRep() override;
    void UpdateRepState(bool onObject) override;

    const Krx3DVector& GetEdgeDirection() const { return m_edgeDirection; }
    HevKrUI3DCursorHandleRep* GetSnapMarker() const { return m_snapMarker.Get(); }

private:
    bool Snap(const Krx3DPoint& point, Krx3DPoint& snapped, HevKrRefPtr<HevKrBaseUnknown>& object);
    HevKrUI3DExtrapolHandleRep* Arrow() const;

    HevKrRefPtr<HevKrUI3DCursorHandleRep> m_snapMarker;
    Krx3DVector m_edgeDirection{1, 0, 0};
};
