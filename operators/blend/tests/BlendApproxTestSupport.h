// Scenes for the blend approximation's tests: plane supports, straight rail
// curves on them and ruled patches of a base blend between the rails, with
// an approximation made from them as the operator makes it.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"

namespace BlendApproxTestSupport {

// A polynomial curve through the control points on [t0, t1] (one span).
inline HevKrRefPtr<KrxNurbsMonoForm> BezierCurve(const std::vector<Krx3DPoint>& points, double t0 = 0.0,
                                                 double t1 = 1.0) {
    const KrxKnotVector knots(static_cast<int>(points.size()), t0, t1, 0.001);
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) { return BezierCurve({a, b}); }

// The plane origin + s du + t dv, (s, t) in [0, 1] x [0, 1].
inline HevKrRefPtr<KrxNurbsDiPar> Plane(const Krx3DPoint& origin, const Krx3DVector& du, const Krx3DVector& dv) {
    const KrxKnotVector k(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(k, k, 3, false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            s->SetControlPoint(i, j, origin + du * double(i) + dv * double(j));
        }
    }
    return s;
}

// The ruled patch from the segment a0 a1 (V start) to b0 b1 (V end); U runs
// along the segments over [u0, u1] in `spans` equal linear spans.
inline HevKrRefPtr<KrxNurbsDiPar> RuledPatch(const Krx3DPoint& a0, const Krx3DPoint& a1, const Krx3DPoint& b0,
                                             const Krx3DPoint& b1, double u0, double u1, int spans = 3) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(u0 + (u1 - u0) * i / spans);
        multiplicities.push_back(i == 0 || i == spans ? 2 : 1);
    }
    const KrxKnotVector ku(2, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i <= spans; ++i) {
        const double f = double(i) / spans;
        s->SetControlPoint(i, 0, a0 * (1.0 - f) + a1 * f);
        s->SetControlPoint(i, 1, b0 * (1.0 - f) + b1 * f);
    }
    return s;
}

// The side data of one side of a scene.
struct Side {
    HevKrBlendApprox::CurveList curves;
    std::vector<double> ranges;
    std::vector<int> senses;
    HevKrBlendApprox::SurfaceList supports;
    std::vector<int> supportIndices;
    int sense = 1;

    void Add(const HevKrRefPtr<KrxNurbsMonoForm>& curve, int supportIndex) {
        curves.push_back(curve);
        ranges.push_back(curve->GetStartParameter());
        ranges.push_back(curve->GetEndParameter());
        senses.push_back(1);
        supportIndices.push_back(supportIndex);
    }
};

struct Scene {
    HevKrBlendApprox::SurfaceList patches;
    std::vector<int> directions;
    std::vector<int> codes;
    std::vector<int> isoKinds;
    std::vector<int> sideOrder;
    Side side1;
    Side side2;

    void AddPatch(const HevKrRefPtr<KrxNurbsDiPar>& patch) {
        patches.push_back(patch);
        directions.push_back(1);
        isoKinds.push_back(1);
        sideOrder.push_back(1);
    }

    HevKrRefPtr<HevKrBlendApprox310> Make() const {
        return HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
            patches, directions, codes, isoKinds, sideOrder, side1.curves, side1.ranges, side1.senses,
            side1.supports, side1.sense, side1.supportIndices, side2.curves, side2.ranges, side2.senses,
            side2.supports, side2.sense, side2.supportIndices, HevKrMakeRef<HevKrConfig>()));
    }
};

// The floor z = 0 (side 1, rail along y = 0) and a wall through the line
// (x, 10, 5) turned by `wallAngle` about it from the plane y = 10 (side 2).
inline HevKrRefPtr<KrxNurbsDiPar> Floor() {
    return Plane(Krx3DPoint(-1.0, -10.0, 0.0), Krx3DVector(12.0, 0.0, 0.0), Krx3DVector(0.0, 10.0, 0.0));
}

inline HevKrRefPtr<KrxNurbsDiPar> Wall(double wallAngle) {
    return Plane(Krx3DPoint(-1.0, 10.0, 5.0), Krx3DVector(12.0, 0.0, 0.0),
                 Krx3DVector(0.0, 10.0 * std::sin(wallAngle), 10.0 * std::cos(wallAngle)));
}

// The floor turned by `angle` about the rail y = 0, z = 0.
inline HevKrRefPtr<KrxNurbsDiPar> TurnedFloor(double angle) {
    return Plane(Krx3DPoint(-1.0, -10.0 * std::cos(angle), -10.0 * std::sin(angle)), Krx3DVector(12.0, 0.0, 0.0),
                 Krx3DVector(0.0, 10.0 * std::cos(angle), 10.0 * std::sin(angle)));
}

// A straight blend chain from x = 0 to x = 10 cut at the given stations,
// one patch per piece with U over [x_k, x_k+1]; the rails are cut likewise.
// The wall (side 2) of piece k is turned by wallAngles[k] (0 when missing),
// the floor (side 1) by floorAngles[k]; pieces with equal angles share one
// support surface.
inline Scene StraightChain(const std::vector<double>& stations, const std::vector<double>& wallAngles = {},
                           const std::vector<double>& floorAngles = {}) {
    Scene scene;
    std::vector<double> floors;
    std::vector<double> walls;
    auto supportIndex = [](std::vector<double>& angles, HevKrBlendApprox::SurfaceList& supports, double angle,
                           bool floor) {
        for (std::size_t i = 0; i < angles.size(); ++i) {
            if (angles[i] == angle) {
                return static_cast<int>(i);
            }
        }
        angles.push_back(angle);
        supports.push_back(floor ? (angle == 0.0 ? Floor() : TurnedFloor(angle)) : Wall(angle));
        return static_cast<int>(angles.size() - 1);
    };
    for (std::size_t k = 0; k + 1 < stations.size(); ++k) {
        const double x0 = stations[k];
        const double x1 = stations[k + 1];
        const double wall = k < wallAngles.size() ? wallAngles[k] : 0.0;
        const double floor = k < floorAngles.size() ? floorAngles[k] : 0.0;
        const Krx3DPoint a0(x0, 0.0, 0.0), a1(x1, 0.0, 0.0), b0(x0, 10.0, 5.0), b1(x1, 10.0, 5.0);
        scene.AddPatch(RuledPatch(a0, a1, b0, b1, x0, x1));
        scene.side1.Add(Line(a0, a1), supportIndex(floors, scene.side1.supports, floor, true));
        scene.side2.Add(Line(b0, b1), supportIndex(walls, scene.side2.supports, wall, false));
        if (k + 2 < stations.size()) {
            scene.codes.push_back(0);
        }
    }
    return scene;
}

}  // namespace BlendApproxTestSupport
