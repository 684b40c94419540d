// Supports, curves and a ready operator for the tests of the flange
// operator's class and laws.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace FlangeLawsTestSupport {

constexpr double kPi = 3.14159265358979323846;

inline double Degrees(double d) { return d * kPi / 180.0; }

// A Bezier curve through the control points on [0, 1].
inline HevKrRefPtr<KrxNurbsMonoForm> Bezier(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    }
    const int n = static_cast<int>(points.size());
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false);
}

// The straight line from a to b on [0, 1].
inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) { return Bezier({a, b}); }

// The plane patch origin + u du + v dv, u and v in [0, 1].
inline HevKrRefPtr<KrxNurbsDiPar> PlanePatch(const Krx3DPoint& origin, const Krx3DVector& du, const Krx3DVector& dv) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, origin + du * double(i) + dv * double(j));
    }
    return s;
}

inline HevKrRefPtr<HevKrTopBody> SurfaceBody(const HevKrRefPtr<KrxNurbsDiPar>& s) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, s, 1);
}

inline HevKrRefPtr<HevKrTopBody> CurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& c) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(c), false);
}

// The plane z = 0 over [-5, 15] x [-5, 5] (normal +z): the line y = 0 runs
// along its u direction at v = 0.5.
inline HevKrRefPtr<HevKrTopBody> GroundPlane() {
    return SurfaceBody(PlanePatch(Krx3DPoint(-5, -5, 0), Krx3DVector(20, 0, 0), Krx3DVector(0, 10, 0)));
}

inline HevKrRefPtr<HevKrTopFlangeOperator> MakeOperator() {
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>());
    return op;
}

// An operator over the line (0,0,0)-(10,0,0) with the given laws over
// positions 0 and 1 (law type 2), the law built over the line's length 10,
// and the support (may be empty).
inline HevKrRefPtr<HevKrTopFlangeOperator> OperatorOnLine(const HevKrRefPtr<HevKrTopBody>& support,
                                                          const std::vector<double>& lengths,
                                                          const std::vector<double>& angles) {
    auto op = MakeOperator();
    auto line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    op->SetInputs(HevKrTopFlangeOperator::ObjectHolder(CurveBody(line)), HevKrTopFlangeOperator::ObjectHolder(support),
                  HevKrTopFlangeOperator::ObjectHolder(), HevKrRefPtr<HevKrJournal>());
    std::vector<double> positions;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        positions.push_back(lengths.size() > 1 ? double(i) / double(lengths.size() - 1) : 0.0);
    }
    op->SetLaws(positions, lengths, angles);
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(line);
    op->BuildLaw(10.0);
    return op;
}

// The outputs of one flange point.
struct FlangePoint {
    int result = -1;
    Krx3DPoint base;
    Krx3DPoint point;
    Krx3DVector normal;
    Krx3DVector direction;
    Krx3DVector supportNormal;
    Krx3DVector curveTangent;
    Krx3DPoint basePointCopy;
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> targetSurface;
    int sense = 0;
    double supportDistance = 0.0;
    double length = 0.0;
    double angle = 0.0;
    Krx2DPoint supportUV;
    Krx2DPoint targetUV;
};

// The flange point at parameter t with the law read at the arc length
// lawParameter (t itself when negative).
inline FlangePoint Evaluate(HevKrTopFlangeOperator& op, double t, double lawParameter = -1.0,
                            const Krx3DVector* reference = nullptr) {
    FlangePoint f;
    double reserved = 0.0;
    const HevKrTopFlangeOperator::FaceHolder none;
    f.result = op.ComputeFlangePoint(reference, t, &f.base, f.point, f.normal, f.direction,
                                     lawParameter >= 0.0 ? &lawParameter : nullptr, f.face, f.sense, -1,
                                     f.supportDistance, reserved, f.supportUV, &f.targetUV, f.targetSurface, none,
                                     nullptr, nullptr, &f.length, &f.angle, &f.basePointCopy, &f.supportNormal,
                                     nullptr, &f.curveTangent);
    return f;
}

}  // namespace FlangeLawsTestSupport
