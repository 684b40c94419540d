// A position handle that tells its tool where its point went after every
// stored position: the tools that draw from their support points (the
// coupling tool's line, the position tool's window, the ruler's drawing)
// take the stored point through HevKrUI3DPositionStoredListener; any other
// tool (the flange tool) gets a plain drag step of state 0 with the handle's
// frame, as though the handle had been dragged there.
#pragma once

#include "interaction/handles/HevKrUI3DPositionHandle.h"

class HevKrUI3DCouplingSupportHandle;

// The tool side of a coupling support handle: a tool that derives from it is
// told the stored point instead of getting a drag step.
class HevKrUI3DPositionStoredListener {
public:
    virtual ~HevKrUI3DPositionStoredListener() = default;
    // Called after the handle stored a position (the point the value took,
    // snapped where snapping applied).
    virtual void OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) = 0;
};

class HevKrUI3DCouplingSupportHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DCouplingSupportHandle, HevKrUI3DPositionHandle)
    // Fixed (the host side does not move it on its own), frame moves enabled,
    // visibility from the parameter.
    HevKrUI3DCouplingSupportHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                   const HevKrWString& parameterName);
    ~HevKrUI3DCouplingSupportHandle() override;

    void StorePosition() override;
    void UpdateRepState(bool onObject) override;

    // The frame a tool without a listener is given: the own frame when the
    // value carries one, else the handle's frame with the position as origin.
    void GetStoredFrame(Krx3DAxis& frame) const;
};
