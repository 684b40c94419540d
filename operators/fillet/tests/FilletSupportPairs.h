// Support pairs of the fillet operator tests, with an operator set up on
// them: two planes at 90 degrees, a cylinder standing on a plane, and two
// bicubic patches meeting along an edge at 70 to 110 degrees.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace fillet_pairs {

// The corner (a, b, c) of the box [0, a] x [0, b] x [0, c]: its top z = c
// and its sides x = a and y = b, each as one face.
struct Cube {
    HevKrTopFilletOperator::ObjectHolder top, sideX, sideY;
};

inline Cube SizedCube(double a, double b, double c) {
    using Holder = HevKrTopFilletOperator::ObjectHolder;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, c}, yOrigin[3] = {0, b, 0}, xOrigin[3] = {a, 0, 0};
    Cube cube;
    cube.top = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, a, 0, b)));
    cube.sideY = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(yOrigin, uz, ux, 0, c, 0, a)));
    cube.sideX = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(xOrigin, uy, uz, 0, b, 0, c)));
    return cube;
}

struct Supports {
    const char* name = "";
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    int sign1 = 1, sign2 = 1;
    // Along the common edge from start to end (for a spine).
    double edgeStart[3] = {0, 0, 0};
    double edgeEnd[3] = {0, 0, 0};
};

// z = 0 and y = 0, both x in [0, size], the fillet in y, z > 0.
inline Supports Planes(double size) {
    using namespace fillet_test;
    Supports p;
    p.name = "planes at 90 degrees";
    p.s1 = FirstHalfPlane(size, size);
    p.s2 = SecondHalfPlane(M_PI / 2, size, size);
    p.sign1 = Keep(*p.s1, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keep(*p.s2, 0, 1, 0) ? 1 : -1;
    p.edgeEnd[0] = size;
    return p;
}

inline Supports CylinderOnPlane() {
    using namespace fillet_test;
    Supports p;
    p.name = "cylinder on plane";
    const double o[3] = {-12, -12, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    p.s1 = MakePlane(o, du, dv, 0.0, 30.0, 0.0, 30.0);
    p.s2 = QuarterCylinder(10.0, 8.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    p.sign1 = KeepsSide(*p.s1, 10, 10, up) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 0.5, 1.0, out) ? 1 : -1;
    p.edgeStart[0] = 10.0;
    p.edgeEnd[1] = 10.0;
    return p;
}

inline Supports BicubicPatches() {
    using namespace fillet_test;
    Supports p;
    p.name = "bicubic patches";
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    std::vector<double> floor, wall;
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = 20.0 * i / 3.0, w = 15.0 * j / 3.0;
            const double bump = j == 0 ? 0.0 : 0.6 * std::sin(1.3 * i + 0.7 * j);
            floor.insert(floor.end(), {x, w, bump});
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.insert(wall.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
    p.s1 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(floor, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.s2 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(wall, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.sign1 = KeepsSide(*p.s1, 10, 7, std::vector<double>{0, 0, 1}.data()) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 10, 7, std::vector<double>{0, 1, 0}.data()) ? 1 : -1;
    p.edgeEnd[0] = 20.0;
    return p;
}

// The whole cylinder of radius R about the axis through `origin` along
// the unit `along`, from h0 to h1 along it: a closed rational quadratic
// circle in u (its seam in the direction `first`, running towards `second`;
// the three unit vectors right-handed), v along the axis; its normal points
// away from the axis.
inline HevKrRefPtr<KrxNurbsDiPar> WholeCylinder(const Krx3DPoint& origin, const Krx3DVector& along,
                                                const Krx3DVector& first, const Krx3DVector& second, double R,
                                                double h0, double h1) {
    using namespace fillet_test;
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int k = 0; k <= 8; ++k) {
        const double angle = k * M_PI / 4.0;
        const double reach = k % 2 == 0 ? R : R * std::sqrt(2.0);
        const double weight = k % 2 == 0 ? 1.0 : w;
        const Krx3DVector radial = first * (reach * std::cos(angle)) + second * (reach * std::sin(angle));
        for (double h : {h0, h1}) {
            const Krx3DPoint p = origin + radial + along * h;
            net.insert(net.end(), {weight * p[0], weight * p[1], weight * p[2], weight});
        }
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {3, 2, 2, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 5, knots, mult), BezierKnots(2, h0, h1), 4, true));
}

// A post standing on a floor: the floor z = 0 over [-half, half]^2 (normal
// +z) and the whole cylinder of radius R about the z axis from z = 0 to h
// (its seam at (R, 0), v = z, normal outwards). The fillet between them is
// a ring around the post: a closed chain.
inline HevKrRefPtr<KrxNurbsDiPar> PostSurface(double R, double h) {
    return WholeCylinder(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), R,
                         0.0, h);
}

// A bicubic patch of 6 x 6 control points (uniform inner knots), point
// (i, j) at the form's value at u = i/5, v = j/5.
inline HevKrRefPtr<KrxNurbsDiPar> BicubicPatch(const std::function<Krx3DPoint(double, double)>& at) {
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const Krx3DPoint p = at(i / 5.0, j / 5.0);
            net.insert(net.end(), {p[0], p[1], p[2]});
        }
    }
    const double knots[4] = {0, 1.0 / 3.0, 2.0 / 3.0, 1};
    const int mult[4] = {4, 1, 1, 4};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(4, 4, knots, mult), KrxKnotVector(4, 4, knots, mult), 3, false));
}

inline Supports PostOnFloor(double R = 20.0, double h = 60.0, double half = 100.0) {
    using namespace fillet_test;
    Supports p;
    p.name = "post on floor";
    const double o[3] = {-half, -half, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    p.s1 = MakePlane(o, du, dv, 0.0, 2 * half, 0.0, 2 * half);
    p.s2 = PostSurface(R, h);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    p.sign1 = KeepsSide(*p.s1, half, half, up) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 0.125, 0.5 * h, out) ? 1 : -1;
    p.edgeStart[0] = R;
    p.edgeEnd[0] = R;
    return p;
}

// Whether a message of that key is among the posted ones.
inline bool Posted(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    for (auto& m : messages) {
        if (m->GetId() != nullptr && std::strcmp(m->GetId(), id) == 0) return true;
    }
    return false;
}

// Distance from the point to the body's faces as trimmed, or -1.
inline double FaceDistance(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point) {
    if (!body) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double best = -1.0;
    for (auto& face : faces) {
        const double d = face->ClosestPoint(point);
        if (d >= 0.0 && (best < 0.0 || d < best)) best = d;
    }
    return best;
}

inline double FaceDistance(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& point) {
    return FaceDistance(HevKrRefPtr<HevKrTopBody>(object), point);
}

// The floor of a post on a floor already holed where the post of radius R
// stands: the floor cut along the post's foot circle, the piece outside
// kept. Null when the cut fails.
inline HevKrRefPtr<HevKrTopBody> HoledFloor(const Supports& pair, double R) {
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopBody> floor(UtilityTest::SurfaceBody(pair.s1));
    KrxNurbsMonoForm* foot = pair.s2->GetIsoCurve(0.0, false);
    if (!factory || !floor || foot == nullptr) return HevKrRefPtr<HevKrTopBody>();
    HevKrRefPtr<HevKrTopBody> circle =
        factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>::Adopt(foot), false);
    if (!circle) return HevKrRefPtr<HevKrTopBody>();
    HevKrTopTrimBodyAtWire cut(floor, circle, nullptr, config.Get(), true, false, false);
    cut.SetSide(0);
    cut.SetTolerances(0.001, 0.001);
    if (!cut.Execute()) return HevKrRefPtr<HevKrTopBody>();
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    cut.GetResults(pieces);
    for (auto& piece : pieces) {
        if (FaceDistance(piece, Krx3DPoint(R + 10.0, 0.0, 0.0)) < 1e-6 &&
            FaceDistance(piece, Krx3DPoint(0.0, 0.0, 0.0)) > R - 0.01) {
            return piece;
        }
    }
    return HevKrRefPtr<HevKrTopBody>();
}

// The objects joined where they meet as a designer's join does it
// (tolerances 0.01 and 0.001), side by side where they do not; count, where
// asked, is how many bodies that gives.
inline HevKrRefPtr<HevKrTopObject> JoinedObjects(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                                 int* count = nullptr) {
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int bodies = 0;
    join.GetResultInfo(result, bodies);
    if (count) *count = bodies;
    return result;
}

// One body of the surfaces' faces, joined where they meet as a designer's
// join does it (tolerances 0.01 and 0.001); side by side where they do not.
inline HevKrRefPtr<HevKrTopObject> JoinedFaces(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (const auto& s : surfaces) objects.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(s)));
    if (objects.size() == 1) return objects.front();
    return JoinedObjects(objects);
}

// The planes at 90 degrees with the first cut across the edge into n strip
// faces of equal width, joined into one body.
inline HevKrRefPtr<HevKrTopObject> StripedFirstPlane(double size, int n) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips;
    for (int i = 0; i < n; ++i) {
        const double o[3] = {size * i / n, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        strips.push_back(fillet_test::MakePlane(o, du, dv, 0.0, size / n, 0.0, size));
    }
    return JoinedFaces(strips);
}

// The three pairs in turn, for tests run on each: 0 the planes at 90
// degrees, 1 the cylinder on a plane, else the bicubic patches.
inline Supports PairOf(int which) {
    switch (which) {
        case 0:
            return Planes(100.0);
        case 1:
            return CylinderOnPlane();
        default:
            return BicubicPatches();
    }
}

// Puts the operator on the pair with a constant radius, for a first attempt.
inline void PlaceOnPair(HevKrTopFilletOperator310& op, const Supports& p, double radius) {
    op.SetRadii(radius, radius, 1.5, 0);
    op.support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s1));
    op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s2));
    op.support1Orientation = p.sign1;
    op.support2Orientation = p.sign2;
    op.firstAttempt = true;
}

// An operator of the revision on the pair with a constant radius.
inline HevKrRefPtr<HevKrTopFilletOperator310> MakeOperator(const Supports& p, double radius) {
    HevKrRefPtr<HevKrTopFilletOperator310> op(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    PlaceOnPair(*op, p, radius);
    return op;
}

// The chain between the supports, as the run computes it.
inline void ComputeChain(HevKrTopFilletOperator310& op, HevKrTopFilletOperator310::RunLists& lists) {
    op.ComputeFilletSegments(lists.segments, lists.junctionFlags, lists.transitions, lists.closed,
                             lists.referenceLength, lists.directionA, lists.directionB, lists.gapSegments,
                             lists.faces1, lists.faces2);
}

// The chain, which must not be empty, fitted one segment at a time or
// globally (for ASSERT_NO_FATAL_FAILURE).
inline void ComputeAndFit(HevKrTopFilletOperator310& op, HevKrTopFilletOperator310::RunLists& lists, bool global) {
    ComputeChain(op, lists);
    ASSERT_FALSE(lists.segments.empty());
    if (global) {
        op.FitSegmentsGlobally(lists);
    } else {
        op.FitSegmentsSingly(lists);
    }
}

}  // namespace fillet_pairs
