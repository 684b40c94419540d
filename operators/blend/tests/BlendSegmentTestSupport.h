// Segments and their blend points for the blend segment's tests: points
// placed on given supports at given contact parameters, with rail data that
// the test chooses.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

namespace BlendSegmentTestSupport {

struct StationSpec {
    double parameter = 0.0;
    double uv1[2] = {0.0, 0.0};
    double uv2[2] = {0.0, 0.0};
    // Used where a side has no support.
    Krx3DPoint point1;
    Krx3DPoint point2;
    Krx3DVector tangent1{0.0, 1.0, 0.0};
    Krx3DVector tangent2{0.0, 1.0, 0.0};
    double railCurvature1 = 0.0;
    double railCurvature2 = 0.0;
    double railParameter1 = 0.0;
    double railParameter2 = 0.0;
    Krx3DVector railNormal1{0.0, 0.0, 0.0};
    Krx3DVector railNormal2{0.0, 0.0, 0.0};
};

// A blend point on the given supports (either may be empty).
inline HevKrRefPtr<HevKrBlendPoint> MakeStation(const HevKrRefPtr<KrxNurbsDiPar>& support1,
                                                const HevKrRefPtr<KrxNurbsDiPar>& support2,
                                                const StationSpec& spec) {
    Krx3DPoint p1 = spec.point1;
    Krx3DPoint p2 = spec.point2;
    Krx3DVector n1(0.0, 0.0, 1.0);
    Krx3DVector n2(0.0, 0.0, 1.0);
    if (support1) {
        support1->EvaluatePointTo(spec.uv1, p1);
        support1->EvaluateNormal(spec.uv1, n1);
    }
    if (support2) {
        support2->EvaluatePointTo(spec.uv2, p2);
        support2->EvaluateNormal(spec.uv2, n2);
    }
    HevKrRefPtr<HevKrBlendPoint> handle;
    MakeBlendPoint(handle, spec.parameter, support1.Get(), spec.uv1, p1, spec.tangent1, n1, 1.0,
                   spec.railCurvature1, spec.railNormal1, nullptr, spec.railParameter1, support2.Get(), spec.uv2, p2,
                   spec.tangent2, n2, 1.0, spec.railCurvature2, spec.railNormal2, nullptr, spec.railParameter2, 1);
    return handle;
}

inline HevKrRefPtr<HevKrBlendSegment> MakeSegment(const HevKrRefPtr<KrxNurbsDiPar>& support1,
                                                  const HevKrRefPtr<KrxNurbsDiPar>& support2) {
    HevKrRefPtr<HevKrBlendSegment> segment;
    MakeBlendSegment(segment, HevKrMakeRef<HevKrConfig>());
    segment->SetInputs(nullptr, support1, support2, 1, 1);
    return segment;
}

// The plane z = 0 (u along x, v along y) on [0, 1]^2 scaled by size, and the
// plane x = gap (u along y, v along z) scaled the same.
inline HevKrRefPtr<KrxNurbsDiPar> FloorPlane(double size = 10.0) {
    return BlendPointTestSupport::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(size, 0, 0), Krx3DVector(0, size, 0));
}
inline HevKrRefPtr<KrxNurbsDiPar> WallPlane(double gap = 5.0, double size = 10.0) {
    return BlendPointTestSupport::PlanePatch(Krx3DPoint(gap, 0, 0), Krx3DVector(0, size, 0),
                                             Krx3DVector(0, 0, size));
}

// A station between FloorPlane() and WallPlane() of size 10: its floor
// contact at (x1, y, 0), its wall contact at (5, y, z2).
inline HevKrRefPtr<HevKrBlendPoint> FloorWallStation(const HevKrRefPtr<KrxNurbsDiPar>& floor,
                                                     const HevKrRefPtr<KrxNurbsDiPar>& wall, double parameter,
                                                     double x1, double y, double z2) {
    StationSpec spec;
    spec.parameter = parameter;
    spec.uv1[0] = x1 / 10.0;
    spec.uv1[1] = y / 10.0;
    spec.uv2[0] = y / 10.0;
    spec.uv2[1] = z2 / 10.0;
    return MakeStation(floor, wall, spec);
}

}  // namespace BlendSegmentTestSupport
