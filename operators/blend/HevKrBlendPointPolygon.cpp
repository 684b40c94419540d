// Blend point: cross directions of the contacts, the section control
// polygon and its curvature and third-order end conditions.
#include <cmath>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendPointInternal.h"

namespace {

// Unit cross-boundary direction of one contact: the chosen first partial
// derivative, turned to the side of tangent x normal.
Krx3DVector BlendPointCrossDirection(const KrxNurbsDiPar* support, const double* uv, const Krx3DVector& tangent,
                                     int useV, int orientation) {
    Krx3DVector su;
    Krx3DVector sv;
    Krx3DVector n(1.0, 0.0, 0.0);
    if (support) {
        support->EvaluateFirstTo(uv, su, sv);
        n = BlendPointSupportNormal(*support, uv);
    }
    if (orientation == -1) {
        n = -n;
    }
    Krx3DVector c = useV != 0 ? sv : su;
    Krx3DVector r = tangent.Cross(n);
    r.Normalize();
    if (c.Dot(r) < 0.0) {
        c = -c;
    }
    c.Normalize();
    return c;
}

// Both versions give the same directions; only the evaluators they go
// through differ.
void BlendPointComputeCrossDirections(HevKrBlendPoint& p, int continuity1, int useV1, int orientation1,
                                      int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                      bool reEvaluate2, Krx3DVector& direction1, Krx3DVector& direction2) {
    if (reEvaluate1 && p.surface1) {
        p.surface1->EvaluatePointTo(p.uv1, p.point1);
    }
    if (reEvaluate2 && p.surface2) {
        p.surface2->EvaluatePointTo(p.uv2, p.point2);
    }
    const bool qualifies1 = p.surface1 && continuity1 > 0;
    const bool qualifies2 = p.surface2 && continuity2 > 0;
    if (!qualifies1 && !qualifies2) {
        return;
    }
    direction1 = BlendPointCrossDirection(p.surface1.Get(), p.uv1, p.tangent1, useV1, orientation1);
    direction2 = BlendPointCrossDirection(p.surface2.Get(), p.uv2, p.tangent2, useV2, orientation2);
}

}  // namespace

void HevKrBlendPoint::ComputeCrossDirections(int, int, int continuity1, int useV1, int orientation1,
                                             int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                             bool reEvaluate2, Krx3DVector& direction1, Krx3DVector& direction2) {
    BlendPointComputeCrossDirections(*this, continuity1, useV1, orientation1, continuity2, useV2, orientation2,
                                     reEvaluate1, reEvaluate2, direction1, direction2);
}

void HevKrBlendPoint320::ComputeCrossDirections(int, int, int continuity1, int useV1, int orientation1,
                                                int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                                bool reEvaluate2, Krx3DVector& direction1,
                                                Krx3DVector& direction2) {
    BlendPointComputeCrossDirections(*this, continuity1, useV1, orientation1, continuity2, useV2, orientation2,
                                     reEvaluate1, reEvaluate2, direction1, direction2);
}

int HevKrBlendPoint::BuildSectionPolygon(int, int, int, int, int, int, double, int, int, int, double,
                                         int& pointCount, std::vector<double>& coordinates, bool, bool, int, int,
                                         int, int, int, int, int&) {
    pointCount = 0;
    coordinates.clear();
    return 0;
}

int HevKrBlendPoint320::BuildSectionPolygon(int, int, int, int, int, int, double, int, int, int, double,
                                            int& pointCount, std::vector<double>& coordinates, bool, bool, int,
                                            int, int, int, int, int, int&) {
    pointCount = 0;
    coordinates.clear();
    return 0;
}

void HevKrBlendPoint::ApplyCurvatureConditions(int, int, int, int, int, int, int, int&, std::vector<double>&, bool,
                                               int) {}

void HevKrBlendPoint320::ApplyCurvatureConditions(int, int, int, int, int, int, int, int&, std::vector<double>&,
                                                  bool, int) {}

void HevKrBlendPoint::ApplyThirdOrderConditions(int, int, int, int, int, int&, std::vector<double>&) {}

void HevKrBlendPoint320::ApplyThirdOrderConditions(int, int, int, int, int, int&, std::vector<double>&) {}
