// The internal reference between two bicubic patches that share a boundary:
// its sections against the patches' control nets (evaluated here by their
// Bernstein polynomials), the curvature placement of mode 0, and the
// match-both operator leaving both patches G1 across the boundary
// (measured with OpenCASCADE's surface properties).
#include "operators/surfaces/HevKrTopInternalReference.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/surfaces/HevKrMatchBothOperator.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Net = std::vector<std::vector<Krx3DPoint>>;  // net[i][j], i along U, j along V

// A bicubic Bezier patch over the net.
HevKrRefPtr<KrxNurbsDiPar> RefPatch(const Net& net) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s->SetControlPoint(i, j, net[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return s;
}

// The cubic Bernstein combination of the row's four points at t.
Krx3DPoint Bernstein(const std::vector<Krx3DPoint>& row, double t) {
    const double s = 1.0 - t;
    const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    Krx3DVector sum(0, 0, 0);
    for (int j = 0; j < 4; ++j) sum = sum + (row[static_cast<std::size_t>(j)] - Krx3DPoint(0, 0, 0)) * b[j];
    return Krx3DPoint(0, 0, 0) + sum;
}

// Patch 1 over x in [0, 10], patch 2 over [10, 20], y in [0, 10]; both share
// the boundary x = 10 whose heights are `edge`. Each row i of a patch is
// lifted by lift[i] over that boundary height.
struct Pair {
    Net a, b;
};

Pair MakePair(const double liftA[4], const double liftB[4]) {
    const double edge[4] = {0.0, 0.6, 0.3, 0.0};
    Pair p;
    p.a.assign(4, std::vector<Krx3DPoint>(4));
    p.b.assign(4, std::vector<Krx3DPoint>(4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double y = 10.0 * j / 3.0;
            p.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                Krx3DPoint(10.0 * i / 3.0, y, edge[j] + liftA[i]);
            p.b[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                Krx3DPoint(10.0 + 10.0 * i / 3.0, y, edge[j] + liftB[i]);
        }
    return p;
}

HevKrRefPtr<HevKrTopObject> FaceBody(const HevKrRefPtr<KrxNurbsDiPar>& s) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, s, 1);
}

HevKrRefPtr<HevKrTopObject> BoundaryBody(const Net& net, int row) {
    std::vector<double> values;
    for (const Krx3DPoint& p : net[static_cast<std::size_t>(row)]) values.insert(values.end(), {p[0], p[1], p[2]});
    HevKrRefPtr<KrxCurve> curve(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false));
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curve, false);
}

struct RefInputs {
    explicit RefInputs(const Pair& p) : pair(p) {
        face1 = FaceBody(RefPatch(p.a));
        face2 = FaceBody(RefPatch(p.b));
        edge1 = BoundaryBody(p.a, 3);
        edge2 = BoundaryBody(p.b, 0);
    }
    Pair pair;
    HevKrRefPtr<HevKrTopObject> face1, face2, edge1, edge2;
};

HevKrRefPtr<HevKrTopInternalReference> Reference(const RefInputs& in, int mode, int continuity) {
    HevKrRefPtr<HevKrTopInternalReference> r;
    CreateInternalReference(r, HevKrMakeRef<HevKrConfig>());
    r->SetInputs(in.edge1, in.face1, in.edge2, in.face2);
    r->SetMode(mode, continuity);
    EXPECT_FALSE(r->Execute());
    return r;
}

Krx3DPoint Start(const KrxNurbsMonoForm& c) {
    Krx3DPoint p;
    c.GetControlPoint(0, 0, p);
    return p;
}
Krx3DPoint End(const KrxNurbsMonoForm& c) {
    Krx3DPoint p;
    c.GetControlPoint(0, c.GetNumberOfControlPoints() - 1, p);
    return p;
}

HevKrRefPtr<KrxNurbsDiPar> SurfaceOf(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (body != nullptr) body->GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces.front();
}

double DistanceTo(const KrxNurbsDiPar& s, const Krx3DPoint& p) {
    const double P[3] = {p[0], p[1], p[2]};
    const double rect[4] = {s.GetKnotVectorU().GetFirstKnot(), s.GetKnotVectorU().GetLastKnot(),
                            s.GetKnotVectorV().GetFirstKnot(), s.GetKnotVectorV().GetLastKnot()};
    return KrxSurfaceBruteForce::NearestDistance(s, P, rect);
}

class InternalReference : public UtilityTest::FreshHostResultsTest {};

// A crease along the shared boundary: patch 1 rises towards it, patch 2
// falls away from it more steeply.
const double kRise[4] = {-1.0, -0.6, -0.3, 0.0};
const double kFall[4] = {0.0, -0.8, -1.4, -2.0};

TEST_F(InternalReference, ModeOneSectionsStartOnTheBoundaryAlongTheTangentStep) {
    const RefInputs in(MakePair(kRise, kFall));
    const auto r = Reference(in, 1, 1);
    const auto& sections = r->GetSections();
    const auto& parameters = r->GetSectionParameters();
    ASSERT_GE(sections.size(), 4u);
    ASSERT_EQ(sections.size(), parameters.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const double t = parameters[k];
        // From the nets: the boundary point and the two tangent control
        // points (the rows next to the boundary) at t.
        const Krx3DPoint boundary = Bernstein(in.pair.a[3], t);
        const Krx3DPoint tangent1 = Bernstein(in.pair.a[2], t);
        const Krx3DPoint tangent2 = Bernstein(in.pair.b[1], t);
        EXPECT_LT(Start(*sections[k]).DistanceTo(boundary), 1e-4) << t;
        EXPECT_LT(Start(*sections[k]).DistanceTo(Bernstein(in.pair.b[0], t)), 1e-4) << t;
        const Krx3DVector step = End(*sections[k]) - Start(*sections[k]);
        const Krx3DVector want = tangent2 - tangent1;
        EXPECT_NEAR(step.Length(), want.Length(), 1e-4) << t;
        EXPECT_LT(std::fabs(step.AngleTo(want)), 1e-5) << t;
    }
    EXPECT_EQ(r->GetPlacementStatus(), 0);
    // The reference surface holds the sections, the curve is the boundary.
    HevKrRefPtr<HevKrTopObject> surface, curve;
    r->GetResults(surface, curve);
    const auto R = SurfaceOf(surface);
    ASSERT_TRUE(R);
    ASSERT_TRUE(curve);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        EXPECT_LT(DistanceTo(*R, Start(*sections[k])), 0.02);
        EXPECT_LT(DistanceTo(*R, End(*sections[k])), 0.02);
    }
}

TEST_F(InternalReference, ModeZeroPlacesSectionsOnlyForCurvatureAndKeepsTheFirstFitWhenAPlacementFails) {
    // Third rows: both patches bend the same way across the boundary, or
    // opposite ways (an S across it).
    const double bendUpA[4] = {1.5, 0.3, -0.3, 0.0};
    const double bendUpB[4] = {0.0, 0.3, 2.0, 4.0};
    const double bendDownB[4] = {0.0, 0.3, -0.6, -2.5};
    struct Case {
        const char* name;
        const double* liftB;
        int continuity;
        int status;
        bool printed;
    } cases[] = {
        {"continuity 1: no placement", bendUpB, 1, 0, false},
        {"same bend, continuity 2: placed", bendUpB, 2, 1, false},
        {"opposite bends: abandoned", bendDownB, 2, -1, true},
    };
    for (const Case& c : cases) {
        const RefInputs in(MakePair(bendUpA, c.liftB));
        testing::internal::CaptureStdout();
        const auto r = Reference(in, 0, c.continuity);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r->GetPlacementStatus(), c.status) << c.name;
        EXPECT_EQ(printed.find(" a1 : ") != std::string::npos, c.printed) << c.name << ": " << printed;
        HevKrRefPtr<HevKrTopObject> surface, curve;
        r->GetResults(surface, curve);
        const auto R = SurfaceOf(surface);
        ASSERT_TRUE(R) << c.name;
        // Mode 0 sections run through the line of the tangent control
        // points with the step between them.
        const auto& sections = r->GetSections();
        for (std::size_t k = 0; k < sections.size(); ++k) {
            const double t = r->GetSectionParameters()[k];
            const Krx3DPoint tangent1 = Bernstein(in.pair.a[2], t), tangent2 = Bernstein(in.pair.b[1], t);
            const Krx3DVector want = tangent2 - tangent1;
            const Krx3DVector off = Start(*sections[k]) - tangent1;
            EXPECT_LT(off.Cross(want).Length() / want.Length(), 1e-6) << c.name << " " << t;
            EXPECT_LT((End(*sections[k]) - Start(*sections[k]) - want).Length(), 1e-6) << c.name << " " << t;
            // The first fit stays unless the sections were placed.
            if (c.status <= 0) {
                EXPECT_LT(DistanceTo(*R, Start(*sections[k])), 0.02) << c.name << " " << t;
            }
        }
    }
}

TEST_F(InternalReference, CurvatureStartsTheSectionsWithTheMeanOfBothFaces) {
    // Both patches tangent across the boundary and bent the same way: with
    // continuity 2 every section of mode 1 starts with the mean of the two
    // faces' normal curvatures across the boundary. For a cubic cross curve
    // c0, c1, c2 that is 2/3 h / b^2, with b = |c1 - c0| and h the height of
    // c2 over the tangent plane (closed form, from the nets).
    const double bendA[4] = {1.5, 0.3, -0.3, 0.0};
    const double bendB[4] = {0.0, 0.3, 2.0, 4.0};
    const RefInputs in(MakePair(bendA, bendB));
    const auto r = Reference(in, 1, 2);
    HevKrRefPtr<HevKrTopObject> surface, curve;
    r->GetResults(surface, curve);
    const auto R = SurfaceOf(surface);
    ASSERT_TRUE(R);
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*R);
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    ASSERT_FALSE(r->GetSectionParameters().empty());
    for (double t : r->GetSectionParameters()) {
        const Krx3DPoint c0 = Bernstein(in.pair.a[3], t);
        const Krx3DPoint t1 = Bernstein(in.pair.a[2], t), h1 = Bernstein(in.pair.a[1], t);
        const Krx3DPoint t2 = Bernstein(in.pair.b[1], t), h2 = Bernstein(in.pair.b[2], t);
        // The tangent plane: along the boundary and across it.
        const Krx3DPoint ahead = Bernstein(in.pair.a[3], std::min(t + 1e-6, 1.0));
        const Krx3DPoint behind = Bernstein(in.pair.a[3], std::max(t - 1e-6, 0.0));
        Krx3DVector n = (ahead - behind).Cross(t2 - t1);
        n = n * (1.0 / n.Length());
        const double k1 = 2.0 / 3.0 * (h1 - c0).Dot(n) / (t1 - c0).Dot(t1 - c0);
        const double k2 = 2.0 / 3.0 * (h2 - c0).Dot(n) / (t2 - c0).Dot(t2 - c0);
        const double want = 0.5 * (k1 + k2);
        GeomLProp_SLProps props(twin, t, v0, 2, 1e-9);
        ASSERT_TRUE(props.IsNormalDefined());
        const gp_Vec d1 = props.D1V(), d2 = props.D2V();
        const gp_Dir N = props.Normal();
        const double sign = (N.X() * n[0] + N.Y() * n[1] + N.Z() * n[2]) > 0.0 ? 1.0 : -1.0;
        const double measured = sign * d2.Dot(gp_Vec(N)) / d1.SquareMagnitude();
        EXPECT_NEAR(measured, want, 0.02 * std::fabs(want) + 1e-6) << t;
    }
}

// The unit normal of the OpenCASCADE twin of the surface at (u, v).
gp_Dir TwinNormal(const Handle(Geom_BSplineSurface)& s, double u, double v) {
    GeomLProp_SLProps props(s, u, v, 1, 1e-9);
    EXPECT_TRUE(props.IsNormalDefined());
    return props.Normal();
}

TEST_F(InternalReference, MatchBothLeavesBothPatchesTangentAcrossTheBoundary) {
    const double newNormalTolerance = 0.00872664626;  // "NewNormalTolerance", half a degree
    const RefInputs in(MakePair(kRise, kFall));
    // The crease before: the two patches' normals part along the boundary.
    {
        const Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(*RefPatch(in.pair.a));
        const Handle(Geom_BSplineSurface) b = OrvaneOcctTwins::SurfaceTwin(*RefPatch(in.pair.b));
        EXPECT_GT(TwinNormal(a, 1.0, 0.5).Angle(TwinNormal(b, 0.0, 0.5)), 10 * newNormalTolerance);
    }
    for (int mode : {1, 2, 3}) {
        const HevKrRefPtr<HevKrMatchBothOperator> op = CreateMatchBothOperator(HevKrMakeRef<HevKrConfig>());
        op->SetInput(in.edge1, in.face1, in.edge2, in.face2);
        op->SetMode(mode);
        op->SetContinuity(1);
        op->Run();
        HevKrRefPtr<KrxNurbsDiPar> r1, r2;
        op->GetResults(r1, r2);
        ASSERT_TRUE(r1) << mode;
        ASSERT_TRUE(r2) << mode;
        const Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(*r1);
        const Handle(Geom_BSplineSurface) b = OrvaneOcctTwins::SurfaceTwin(*r2);
        double ua0, ua1, va0, va1;
        a->Bounds(ua0, ua1, va0, va1);
        double worstAngle = 0.0, worstGap = 0.0;
        for (int k = 0; k <= 40; ++k) {
            const double v = va0 + (va1 - va0) * k / 40.0;
            const gp_Pnt p = a->Value(ua1, v);
            GeomAPI_ProjectPointOnSurf foot(p, b);
            ASSERT_GT(foot.NbPoints(), 0) << mode << " " << k;
            double ub = 0.0, vb = 0.0;
            foot.LowerDistanceParameters(ub, vb);
            worstGap = std::max(worstGap, foot.LowerDistance());
            worstAngle = std::max(worstAngle, TwinNormal(a, ua1, v).Angle(TwinNormal(b, ub, vb)));
        }
        EXPECT_LT(worstGap, 0.01) << mode;
        EXPECT_LT(worstAngle, newNormalTolerance) << mode;
    }
}

TEST_F(InternalReference, MissingInputsGiveNoReference) {
    const RefInputs in(MakePair(kRise, kFall));
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopObject> edge1, face1, edge2, face2;
        int mode;
    } cases[] = {
        {"no first face", in.edge1, nullptr, in.edge2, in.face2, 1},
        {"no second edge", in.edge1, in.face1, nullptr, in.face2, 1},
        {"an edge for a face", in.edge1, in.edge1, in.edge2, in.face2, 1},
        {"a mode that builds no sections", in.edge1, in.face1, in.edge2, in.face2, 7},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopInternalReference> r;
        CreateInternalReference(r, HevKrMakeRef<HevKrConfig>());
        r->SetInputs(c.edge1, c.face1, c.edge2, c.face2);
        r->SetMode(c.mode, 1);
        EXPECT_FALSE(r->Execute()) << c.name;
        HevKrRefPtr<HevKrTopObject> surface = in.face1, curve = in.edge1;
        r->GetResults(surface, curve);
        EXPECT_FALSE(surface) << c.name;
        EXPECT_FALSE(curve) << c.name;
    }
}

}  // namespace
