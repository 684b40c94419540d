// Mirroring a body at a plane. A surface body has every face mirrored and,
// on request, first aligned to the plane: the row of control points nearest
// the plane is moved onto it and, when the surface already meets the plane
// almost at a right angle, the next row is set exactly perpendicular, so that
// the face and its mirror image join with tangent continuity. A curve body
// has its curves (each segment of a poly-curve) mirrored and joined again.
//
// The work is done on copies of the host's NURBS forms, control point by
// control point; the input is never changed.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopObject.h"

// Inputs and outputs of one mirroring run.
class HevKrTopSymmetryParameter : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopSymmetryParameter, HevKrBaseUnknown)

public:
    // The run's status codes. 1 and 2 are warnings: there is a result.
    static constexpr int kAligned = 0;
    static constexpr int kAbsoluteToleranceNotMet = 1;
    static constexpr int kAngleToleranceNotMet = 2;
    // No input, or an input holding neither a brep nor a curve.
    static constexpr int kNothingToMirror = 3;
    // Nothing of the input could be mirrored (no valid face or curve).
    static constexpr int kNoResult = 4;

    HevKrRefPtr<HevKrTopObject> m_input;
    KrxMatPlane m_plane;
    // Align each face to the plane before mirroring it ("Align").
    bool m_align = false;
    // Largest distance a boundary control point may move onto the plane
    // ("AbsTol").
    double m_absoluteTolerance = 10.0;
    // Largest angle, in degrees, between the cross-boundary direction and the
    // plane normal for the perpendicular correction ("AngTol"; stored files
    // hold degrees, 5.0 by default).
    double m_angleTolerance = 5.0;
    // 1 moves boundary control points along the surface's derivative across
    // the boundary; any other value projects them perpendicularly.
    int m_projectionMode = 0;
    // Output: some face was aligned.
    bool m_alignSuccess = false;
    // Output: one of the codes above. Of the warnings, the last one raised
    // during the run is kept.
    int m_status = kAligned;
    // Output: the mirrored body (with alignment also the aligned faces);
    // null unless the status is below 3.
    HevKrRefPtr<HevKrTopObject> m_result;
};

class HevKrTopSymmetryOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopSymmetryOperator, HevKrBaseUnknown)

public:
    // Fills the record's outputs and answers its status: below 3 when a
    // result was made (0, or a warning), 3 or 4 when not (see the codes).
    virtual int Run(HevKrTopSymmetryParameter& parameter);
};
