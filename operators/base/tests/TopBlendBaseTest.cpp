// The base blend between the rails of the blend operator: the pairing of
// the rail curves (one to one, at coupling points, at matching arc-length
// positions), the simple blend faces joined into one body, the faces turned
// to follow the first rail, and the relative direction of two edge chains.
// Expected answers come from the rails the tests build: the faces must pass
// through the rails (nearest distance by brute force), neighbouring faces
// share their edge, and cut positions are fractions of the rails' lengths.
#include "operators/base/HevKrTopBlendBase.h"
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include "FreshFactoryTest.h"
#include "OperatorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace blend_base_test {

using ObjectHolder = HevKrTopBlendOperator::ObjectHolder;
using CurveList = HevKrTopBlendOperator::CurveList;
using CouplingList = HevKrTopBlendOperator::CouplingList;

// ---- rails ----------------------------------------------------------------

// A cubic Bezier curve through its four control points.
ON_Curve* Bezier(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, const ON_3dPoint& d) {
    auto* curve = new ON_NurbsCurve(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        curve->SetKnot(i, knots[i]);
    }
    curve->SetCV(0, a);
    curve->SetCV(1, b);
    curve->SetCV(2, c);
    curve->SetCV(3, d);
    return curve;
}

ON_Curve* Line(const ON_3dPoint& a, const ON_3dPoint& b) { return new ON_LineCurve(a, b); }

// An edge chain: a body of one wire over the curves, each along its own
// direction.
HevKrRefPtr<HevKrTopObject> Chain(const std::vector<ON_Curve*>& curves) {
    std::vector<GeometryRef<ON_Curve>> refs;
    for (ON_Curve* curve : curves) {
        refs.push_back(GeometryRef<ON_Curve>::Owning(curve));
    }
    HevKrRefPtr<HevKrTopWireImpl> wire =
        HevKrMakeRef<HevKrTopWireImpl>(std::move(refs), std::vector<int>(curves.size(), 1), 0.001);
    HevKrRefPtr<HevKrTopBodyImpl> impl =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire});
    return HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>(impl.Get()));
}

// An edge chain as a brep of edges only (no faces): its vertex count is the
// brep's, whatever its edges' curves are.
HevKrRefPtr<HevKrTopObject> BrepChain(const std::vector<ON_Curve*>& curves, bool closed) {
    auto* brep = new ON_Brep();
    std::vector<int> vertices;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        vertices.push_back(brep->NewVertex(curves[i]->PointAtStart(), 0.0).m_vertex_index);
    }
    if (!closed) {
        vertices.push_back(brep->NewVertex(curves.back()->PointAtEnd(), 0.0).m_vertex_index);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const int c3 = brep->AddEdgeCurve(curves[i]);
        brep->NewEdge(brep->m_V[vertices[i]], brep->m_V[vertices[(i + 1) % vertices.size()]], c3);
    }
    return HevKrRefPtr<HevKrTopObject>(OperatorTest::BodyOver(brep));
}

// A polyline chain of straight edges through the points.
HevKrRefPtr<HevKrTopObject> Polyline(const std::vector<ON_3dPoint>& points) {
    std::vector<ON_Curve*> curves;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        curves.push_back(Line(points[i], points[i + 1]));
    }
    return Chain(curves);
}

// Rail 1 of two curved edges in the plane y = 0 and rail 2 of two curved
// edges 30 further in y, both from x = 0 to x = 100.
HevKrRefPtr<HevKrTopObject> CurvedRail(double y, bool reversed) {
    std::vector<ON_3dPoint> p = {{0, y, 0}, {20, y, 15}, {35, y, 10}, {50, y, 5},
                                 {65, y, 0}, {80, y, -5}, {100, y, 5}};
    if (reversed) {
        std::reverse(p.begin(), p.end());
    }
    return Chain({Bezier(p[0], p[1], p[2], p[3]), Bezier(p[3], p[4], p[5], p[6])});
}

HevKrRefPtr<KrxWire> WireOf(const HevKrRefPtr<HevKrTopObject>& chain) {
    HevKrRefPtr<KrxWire> wire;
    if (auto* body = dynamic_cast<HevKrTopBody*>(chain.Get())) {
        body->GetOrientedEdgeWire(wire);
    }
    return wire;
}

HevKrTopBody* BodyOf(const ObjectHolder& holder) { return dynamic_cast<HevKrTopBody*>(holder.Get()); }

// ---- measures -------------------------------------------------------------

std::vector<HevKrRefPtr<KrxNurbsDiPar>> SurfacesOf(const ObjectHolder& holder) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (HevKrTopBody* body = BodyOf(holder)) {
        body->GetSurfaces(surfaces);
    }
    return surfaces;
}

// Nearest distance from the point to any of the surfaces, by brute force.
double DistanceToSurfaces(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const Krx3DPoint& point) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& surface : surfaces) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        surface->GetDomain(u0, u1, v0, v1);
        const double rect[4] = {u0, u1, v0, v1};
        best = std::min(best, KrxSurfaceBruteForce::NearestDistance(*surface, point.GetData(), rect));
    }
    return best;
}

// The largest distance from samples of every curve of the chain to the
// surfaces.
double RailDistance(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const HevKrRefPtr<HevKrTopObject>& chain,
                    int samplesPerCurve = 15) {
    HevKrRefPtr<KrxWire> wire = WireOf(chain);
    double worst = 0.0;
    for (int i = 0; wire && i < wire->GetCurveCount(); ++i) {
        for (int k = 0; k <= samplesPerCurve; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveNormalized(static_cast<double>(k) / samplesPerCurve, i, p);
            worst = std::max(worst, DistanceToSurfaces(surfaces, p));
        }
    }
    return worst;
}

// The edges of the result brep that two faces share.
std::vector<const ON_BrepEdge*> SharedEdges(const ObjectHolder& holder) {
    std::vector<const ON_BrepEdge*> shared;
    const ON_Brep* brep = OperatorTest::BrepOf(holder.Get());
    if (brep == nullptr) {
        return shared;
    }
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep->m_E[ei];
        if (edge.TrimCount() == 2 && edge.Trim(0)->Face() != edge.Trim(1)->Face()) {
            shared.push_back(&edge);
        }
    }
    return shared;
}

int FaceCount(const ObjectHolder& holder) {
    const ON_Brep* brep = OperatorTest::BrepOf(holder.Get());
    return brep != nullptr ? brep->m_F.Count() : 0;
}

// The longest cross line (u fixed, v from start to end) of the surfaces,
// over 41 values of u each: a ruled surface between two rails that is not
// twisted has cross lines no longer than the widest gap between the rails.
double LongestCrossLine(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    double longest = 0.0;
    for (const auto& surface : surfaces) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        surface->GetDomain(u0, u1, v0, v1);
        for (int k = 0; k <= 40; ++k) {
            const double u = u0 + (u1 - u0) * k / 40.0;
            const double a[2] = {u, v0};
            const double b[2] = {u, v1};
            std::vector<double> pa, pb;
            surface->EvaluatePoint(a, pa);
            surface->EvaluatePoint(b, pb);
            longest = std::max(longest, std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]));
        }
    }
    return longest;
}

Krx3DPoint StartOf(const KrxCurve& curve) {
    Krx3DPoint s, e;
    curve.GetEndPointsAndTangents(s, e, nullptr, nullptr);
    return s;
}

Krx3DPoint EndOf(const KrxCurve& curve) {
    Krx3DPoint s, e;
    curve.GetEndPointsAndTangents(s, e, nullptr, nullptr);
    return e;
}

void ExpectNear(const Krx3DPoint& p, const Krx3DPoint& q, double tolerance) {
    EXPECT_LT(p.DistanceTo(q), tolerance) << "(" << p[0] << ", " << p[1] << ", " << p[2] << ") against (" << q[0]
                                          << ", " << q[1] << ", " << q[2] << ")";
}

// ---- operators ------------------------------------------------------------

// An operator that records the pair lists handed to BuildBaseSurface and
// hands out prepared coupling objects.
class RecordingBlendOperator : public HevKrTopBlendOperator {
public:
    RecordingBlendOperator() : HevKrTopBlendOperator(HevKrRefPtr<HevKrConfig>()) {}

    void BuildBaseSurface(const CurveList& curves1, const CurveList& curves2, ObjectHolder& out) override {
        pairs1 = curves1;
        pairs2 = curves2;
        ++surfaceCalls;
        HevKrTopBlendOperator::BuildBaseSurface(curves1, curves2, out);
    }
    void ComputeCoupling(const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int, const HevKrRefPtr<KrxWire>&,
                         const ObjectHolder&, int orientation, double, int, CouplingList& list, int) override {
        ++couplingCalls;
        couplingOrientation = orientation;
        list = couplings;
    }

    CurveList pairs1;
    CurveList pairs2;
    CouplingList couplings;
    int surfaceCalls = 0;
    int couplingCalls = 0;
    int couplingOrientation = 0;
};

struct BaseRun {
    ObjectHolder out;
    CouplingList coupling;
    int orientation1 = 7;
    int orientation2 = 7;
};

BaseRun BuildBase(HevKrTopBlendOperator& op, const HevKrRefPtr<HevKrTopObject>& chain1,
              const HevKrRefPtr<HevKrTopObject>& chain2) {
    BaseRun run;
    // Something held before: the base blend replaces it.
    run.out = Polyline({{0, 0, 0}, {1, 0, 0}});
    op.edgeChain1 = chain1;
    op.edgeChain2 = chain2;
    op.BuildBaseBlend(run.out, chain1, nullptr, 0, 0, 0, chain2, nullptr, 0, 0, 0, run.coupling, run.orientation1,
                      run.orientation2, CouplingList());
    return run;
}

class BlendBase : public UtilityTest::FreshFactoryTest {};

// ---- the tests ------------------------------------------------------------

TEST_F(BlendBase, CouplingModesWithoutABaseBlendStillWriteTheOrientations) {
    for (const int mode : {1, 3, -1}) {
        SCOPED_TRACE(mode);
        for (const bool reversed : {false, true}) {
            RecordingBlendOperator op;
            op.couplingMode = mode;
            const BaseRun run = BuildBase(op, CurvedRail(0, false), CurvedRail(30, reversed));
            EXPECT_FALSE(run.out);
            EXPECT_EQ(run.orientation1, 1);
            EXPECT_EQ(run.orientation2, reversed ? -1 : 1);
            EXPECT_EQ(op.couplingCalls, 0);
            EXPECT_EQ(op.surfaceCalls, 0);
        }
    }
}

TEST_F(BlendBase, PairedModeJoinsOneSimpleBlendFacePerEdgePairIntoOneBody) {
    // Rail 2 along the rail or against it: rail 2 is turned first, so the
    // faces join the facing edges and are not twisted.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
        op.couplingMode = 2;
        const HevKrRefPtr<HevKrTopObject> rail1 = CurvedRail(0, false);
        const HevKrRefPtr<HevKrTopObject> rail2 = CurvedRail(30, reversed);
        const BaseRun run = BuildBase(op, rail1, rail2);
        ASSERT_TRUE(run.out);
        EXPECT_EQ(run.orientation1, 1);
        EXPECT_EQ(run.orientation2, reversed ? -1 : 1);
        EXPECT_EQ(FaceCount(run.out), 2);
        // One body: the two faces share the edge across the rails at x = 50.
        const std::vector<const ON_BrepEdge*> shared = SharedEdges(run.out);
        ASSERT_EQ(shared.size(), 1u);
        const ON_3dPoint a = shared[0]->PointAtStart();
        const ON_3dPoint b = shared[0]->PointAtEnd();
        EXPECT_NEAR(a.x, 50.0, 1e-3);
        EXPECT_NEAR(b.x, 50.0, 1e-3);
        EXPECT_NEAR(std::fabs(a.y - b.y), 30.0, 1e-3);
        const auto surfaces = SurfacesOf(run.out);
        ASSERT_EQ(surfaces.size(), 2u);
        EXPECT_LT(RailDistance(surfaces, rail1), 1e-3);
        EXPECT_LT(RailDistance(surfaces, rail2), 1e-3);
        // The rails are 30 apart everywhere: a twisted face would cross
        // from one end of a rail to the other end of the other.
        EXPECT_LT(LongestCrossLine(surfaces), 30.0 + 1e-3);
        // As a strip: two faces, the rails running along their first
        // parameter, joined tangentially (the rails are tangent-continuous
        // at x = 50 and the faces linear across).
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> strip;
        std::vector<int> senses, directions, junctions;
        bool closed = true;
        BodyOf(run.out)->GetFaceStrip(faces, strip, senses, directions, junctions, closed);
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_EQ(directions, (std::vector<int>{1, 1}));
        EXPECT_EQ(junctions, std::vector<int>{2});
        EXPECT_FALSE(closed);
    }
}

TEST_F(BlendBase, PairedModeNeedsOneWireCurvePerEdge) {
    // Rail 1 has two edges, but its first edge is a polyline with a corner,
    // so its wire has three curves: the counts do not fit, no base blend.
    auto* corner = new ON_NurbsCurve(3, false, 2, 3);
    const double knots[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        corner->SetKnot(i, knots[i]);
    }
    corner->SetCV(0, ON_3dPoint(0, 0, 0));
    corner->SetCV(1, ON_3dPoint(25, 0, 5));
    corner->SetCV(2, ON_3dPoint(50, 0, 0));
    const HevKrRefPtr<HevKrTopObject> rail1 = BrepChain({corner, Line({50, 0, 0}, {100, 0, 0})}, false);
    const HevKrRefPtr<HevKrTopObject> rail2 =
        BrepChain({Line({0, 30, 0}, {50, 30, 0}), Line({50, 30, 0}, {100, 30, 0})}, false);
    ASSERT_EQ(WireOf(rail1)->GetCurveCount(), 3);
    ASSERT_EQ(dynamic_cast<HevKrTopBody*>(rail1.Get())->GetNumberOfVertices(), 3);
    RecordingBlendOperator op;
    op.couplingMode = 2;
    const BaseRun run = BuildBase(op, rail1, rail2);
    EXPECT_FALSE(run.out);
    EXPECT_EQ(run.orientation1, 1);
    EXPECT_EQ(run.orientation2, 1);
    EXPECT_EQ(op.couplingCalls, 0);

    // The same rails in coupling mode pair by length instead.
    op.couplingMode = 0;
    const BaseRun coupled = BuildBase(op, rail1, rail2);
    ASSERT_TRUE(coupled.out);
    EXPECT_EQ(op.couplingCalls, 1);
    EXPECT_EQ(FaceCount(coupled.out), static_cast<int>(op.pairs1.size()));
}

TEST_F(BlendBase, RailsOfThreeAndTwoCurvesAreSplitAtEachOthersRelativeJunctions) {
    // Rail 1: three edges of 30 along x (junctions at 1/3 and 2/3 of 90);
    // rail 2: two edges of 60 (junction at 1/2 of 120). Rail 2's first curve
    // is split at 1/3 of its rail (x = 40), rail 1's second at 1/2 (x = 45),
    // rail 2's third piece at 2/3 (x = 80): four pairs.
    const HevKrRefPtr<HevKrTopObject> rail1 = Polyline({{0, 0, 0}, {30, 0, 0}, {60, 0, 0}, {90, 0, 0}});
    const HevKrRefPtr<HevKrTopObject> rail2 = Polyline({{0, 30, 10}, {60, 30, 10}, {120, 30, 10}});
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        RecordingBlendOperator op;
        op.couplingMode = mode;  // mode 2 with different vertex counts couples too
        const BaseRun run = BuildBase(op, rail1, rail2);
        EXPECT_EQ(op.couplingCalls, 1);
        EXPECT_EQ(op.couplingOrientation, 1);
        ASSERT_EQ(op.pairs1.size(), 4u);
        ASSERT_EQ(op.pairs2.size(), 4u);
        const double cuts1[5] = {0, 30, 45, 60, 90};
        const double cuts2[5] = {0, 40, 60, 80, 120};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(op.pairs1[i]);
            ASSERT_TRUE(op.pairs2[i]);
            ExpectNear(StartOf(*op.pairs1[i]), Krx3DPoint(cuts1[i], 0, 0), 1e-6);
            ExpectNear(EndOf(*op.pairs1[i]), Krx3DPoint(cuts1[i + 1], 0, 0), 1e-6);
            ExpectNear(StartOf(*op.pairs2[i]), Krx3DPoint(cuts2[i], 30, 10), 1e-6);
            ExpectNear(EndOf(*op.pairs2[i]), Krx3DPoint(cuts2[i + 1], 30, 10), 1e-6);
        }
        // Four faces in one body, joined across the three cuts.
        ASSERT_TRUE(run.out);
        EXPECT_EQ(FaceCount(run.out), 4);
        const std::vector<const ON_BrepEdge*> shared = SharedEdges(run.out);
        ASSERT_EQ(shared.size(), 3u);
        std::vector<std::pair<double, double>> joins;
        for (const ON_BrepEdge* edge : shared) {
            ON_3dPoint a = edge->PointAtStart();
            ON_3dPoint b = edge->PointAtEnd();
            if (a.y > b.y) {
                std::swap(a, b);
            }
            joins.emplace_back(a.x, b.x);
        }
        std::sort(joins.begin(), joins.end());
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(joins[k].first, cuts1[k + 1], 1e-3);
            EXPECT_NEAR(joins[k].second, cuts2[k + 1], 1e-3);
        }
        const auto surfaces = SurfacesOf(run.out);
        EXPECT_LT(RailDistance(surfaces, rail1), 1e-3);
        EXPECT_LT(RailDistance(surfaces, rail2), 1e-3);
    }
}

TEST_F(BlendBase, CouplingObjectsCutBothRailsInTheirOrderAlongRailOne) {
    // Rail 1: four edges of 25; rail 2: three edges (40, 20, 40) running
    // the other way. Couplings at rail 1's x = 50 / rail 2's x = 40 and at
    // rail 1's x = 75 / rail 2's x = 60, handed out last one first.
    const HevKrRefPtr<HevKrTopObject> rail1 =
        Polyline({{0, 0, 0}, {25, 0, 0}, {50, 0, 0}, {75, 0, 0}, {100, 0, 0}});
    const HevKrRefPtr<HevKrTopObject> rail2 = Polyline({{100, 20, 0}, {60, 20, 0}, {40, 20, 0}, {0, 20, 0}});
    RecordingBlendOperator op;
    op.couplingMode = 0;
    const auto far = HevKrMakeRef<HevKrBlendCoupling>(Krx3DPoint(75, 0, 0), 2, 1.0, Krx3DPoint(60, 20, 0), 1, 1.0);
    const auto near = HevKrMakeRef<HevKrBlendCoupling>(Krx3DPoint(50, 0, 0), 1, 1.0, Krx3DPoint(40, 20, 0), 0, 1.0);
    op.couplings = {far, near};
    const BaseRun run = BuildBase(op, rail1, rail2);
    EXPECT_EQ(op.couplingOrientation, -1);
    EXPECT_EQ(run.orientation2, -1);
    // The walk took the nearer object first and removed it; the last one
    // taken stays in the list.
    ASSERT_EQ(run.coupling.size(), 1u);
    EXPECT_EQ(run.coupling[0].Get(), far.Get());
    // Pieces [0, 50] | [50, 75] | [75, 100] of rail 1 against [0, 40] |
    // [40, 60] | [60, 100] of rail 2 (turned): the first pair of pieces has
    // two curves against one, so rail 2's first curve is cut at its half.
    const double cuts1[5] = {0, 25, 50, 75, 100};
    const double cuts2[5] = {0, 20, 40, 60, 100};
    ASSERT_EQ(op.pairs1.size(), 4u);
    ASSERT_EQ(op.pairs2.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(StartOf(*op.pairs1[i]), Krx3DPoint(cuts1[i], 0, 0), 1e-6);
        ExpectNear(EndOf(*op.pairs1[i]), Krx3DPoint(cuts1[i + 1], 0, 0), 1e-6);
        ExpectNear(StartOf(*op.pairs2[i]), Krx3DPoint(cuts2[i], 20, 0), 1e-6);
        ExpectNear(EndOf(*op.pairs2[i]), Krx3DPoint(cuts2[i + 1], 20, 0), 1e-6);
    }
    ASSERT_TRUE(run.out);
    EXPECT_EQ(FaceCount(run.out), 4);
    EXPECT_EQ(SharedEdges(run.out).size(), 3u);
}

TEST_F(BlendBase, TheFacesAreTurnedToFollowTheFirstRail) {
    HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
    op.couplingMode = 0;
    const HevKrRefPtr<HevKrTopObject> rail1 = Polyline({{0, 0, 0}, {30, 0, 0}, {60, 0, 5}, {90, 0, 0}});
    const HevKrRefPtr<HevKrTopObject> rail2 = Polyline({{0, 30, 0}, {45, 30, 5}, {90, 30, 0}});
    const BaseRun run = BuildBase(op, rail1, rail2);
    ASSERT_TRUE(run.out);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<int> senses, directions, junctions;
    bool closed = true;
    BodyOf(run.out)->GetFaceStrip(faces, surfaces, senses, directions, junctions, closed);
    ASSERT_EQ(faces.size(), 4u);
    ASSERT_EQ(junctions.size(), 3u);
    EXPECT_FALSE(closed);

    // A rail curve running against the strip as it is found: the first
    // edge of rail 1 turned round when the strip runs along x, else as it is.
    HevKrRefPtr<KrxCurve> railCurve;
    WireOf(rail1)->GetCurve(railCurve, 0);
    {
        const ON_BrepFace* f = nullptr;
        HevKrRefPtr<HevKrTopObjectImpl> impl;
        faces.front()->GetImpl(impl);
        f = ON_BrepFace::Cast(impl->GetONObject().object);
        ASSERT_NE(f, nullptr);
        ON_3dPoint first;
        f->EvPoint(f->Domain(0).Mid(), f->Domain(1).Mid(), first);
        // The strip runs along +x when its first face is the one at x < 30.
        if (first.x < 30.0) {
            railCurve->Reverse();
        }
    }
    const auto facesBefore = faces;
    const auto sensesBefore = senses;
    const auto directionsBefore = directions;
    const auto junctionsBefore = junctions;
    EXPECT_EQ(op.OrientFacesAlongRail(railCurve, 1, faces, surfaces, senses, junctions, directions), -1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(faces[i].Get(), facesBefore[3 - i].Get());
        EXPECT_EQ(senses[i], -sensesBefore[3 - i]);
        EXPECT_EQ(directions[i], directionsBefore[3 - i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(junctions[i], junctionsBefore[2 - i]);
    }
    // Every face now runs along the rail curve: its parameter along the
    // strip, with its sense, points the way the rail curve runs.
    Krx3DPoint mid;
    Krx3DVector tangent;
    railCurve->GetMidPointAndTangent(mid, tangent);
    for (std::size_t i = 0; i < 4; ++i) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        surfaces[i]->GetDomain(u0, u1, v0, v1);
        const double uv[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
        Krx3DVector su, sv;
        surfaces[i]->EvaluateFirstTo(uv, su, sv);
        const Krx3DVector along = (directions[i] == 1 ? su : sv) * static_cast<double>(senses[i]);
        EXPECT_GT(along.Dot(tangent), 0.0) << i;
    }
    // A second call finds nothing to turn.
    const auto facesAfter = faces;
    EXPECT_EQ(op.OrientFacesAlongRail(railCurve, 1, faces, surfaces, senses, junctions, directions), 1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(faces[i].Get(), facesAfter[i].Get());
    }
    // The other direction turns them back.
    EXPECT_EQ(op.OrientFacesAlongRail(railCurve, -1, faces, surfaces, senses, junctions, directions), -1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(faces[i].Get(), facesBefore[i].Get());
        EXPECT_EQ(senses[i], sensesBefore[i]);
    }
    // Without rail curve nothing is decided.
    EXPECT_EQ(op.OrientFacesAlongRail(nullptr, 1, faces, surfaces, senses, junctions, directions), 1);
}

TEST_F(BlendBase, TurningARingKeepsEachJunctionBetweenItsFaces) {
    // Three planar patches along x with no faces to measure: the middle of
    // the first surface decides. Junction codes 0, 2, 3 (the last closing
    // the ring) and an open strip's 0, 2.
    auto patch = [](double x) {
        auto* brep = OperatorTest::PlanarFace(ON_3dPoint(x, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 10, 5);
        HevKrRefPtr<HevKrTopBody> body = OperatorTest::BodyOver(brep);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        return surfaces.front();
    };
    const HevKrRefPtr<KrxCurve> against = [] {
        HevKrRefPtr<KrxCurve> curve;
        WireOf(Polyline({{30, 0, 0}, {0, 0, 0}}))->GetCurve(curve, 0);
        return curve;
    }();
    HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
    for (const bool ring : {true, false}) {
        SCOPED_TRACE(ring);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = {patch(0), patch(10), patch(20)};
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>> before = surfaces;
        std::vector<int> senses = {1, 1, 1};
        std::vector<int> directions = {1, 1, 1};
        std::vector<int> junctions = ring ? std::vector<int>{0, 2, 3} : std::vector<int>{0, 2};
        EXPECT_EQ(op.OrientFacesAlongRail(against, 1, faces, surfaces, senses, junctions, directions), -1);
        EXPECT_EQ(surfaces[0].Get(), before[2].Get());
        EXPECT_EQ(surfaces[2].Get(), before[0].Get());
        EXPECT_EQ(senses, (std::vector<int>{-1, -1, -1}));
        // Old junctions: 0 between surfaces 0 and 1, 2 between 1 and 2, 3
        // between 2 and 0. In the new order 2-1-0 the join of new 0 and 1 is
        // the old 2, of new 1 and 2 the old 0, and of new 2 and 0 the old 3.
        EXPECT_EQ(junctions, ring ? (std::vector<int>{2, 0, 3}) : (std::vector<int>{2, 0}));
    }
}

TEST_F(BlendBase, AFaceThatMeasuresNoDistanceIsNotTheNearest) {
    // Face 0 has no implementation (its distance answers -1); face 1 is a
    // plane under the rail. Surface 0 with sense -1 runs against the rail,
    // surface 1 along it: only face 1 may decide.
    HevKrRefPtr<HevKrTopBody> plane = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, -5, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 30, 10));
    std::vector<HevKrRefPtr<HevKrTopFace>> planeFaces;
    plane->GetFaces(planeFaces);
    ASSERT_EQ(planeFaces.size(), 1u);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> planeSurfaces;
    plane->GetSurfaces(planeSurfaces);
    ASSERT_EQ(planeSurfaces.size(), 1u);
    HevKrRefPtr<KrxCurve> rail;
    WireOf(Polyline({{0, 0, 1}, {30, 0, 1}}))->GetCurve(rail, 0);

    std::vector<HevKrRefPtr<HevKrTopFace>> faces = {HevKrMakeRef<HevKrTopFace>(), planeFaces[0]};
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = {planeSurfaces[0], planeSurfaces[0]};
    std::vector<int> senses = {-1, 1};
    std::vector<int> directions = {1, 1};
    std::vector<int> junctions = {2};
    HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
    EXPECT_EQ(op.OrientFacesAlongRail(rail, 1, faces, surfaces, senses, junctions, directions), 1);
    EXPECT_EQ(faces[1].Get(), planeFaces[0].Get());
    EXPECT_EQ(senses, (std::vector<int>{-1, 1}));
    // Against the rail's other direction the same face turns the strip.
    EXPECT_EQ(op.OrientFacesAlongRail(rail, -1, faces, surfaces, senses, junctions, directions), -1);
    EXPECT_EQ(faces[0].Get(), planeFaces[0].Get());
    EXPECT_EQ(senses, (std::vector<int>{-1, 1}));
}

TEST_F(BlendBase, BaseSurfacePairsCurveForCurveAndSkipsMissingCurves) {
    HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
    HevKrRefPtr<KrxWire> wire1 = WireOf(Polyline({{0, 0, 0}, {40, 0, 0}, {80, 0, 10}}));
    HevKrRefPtr<KrxWire> wire2 = WireOf(Polyline({{0, 25, 0}, {40, 25, 0}, {80, 25, 10}}));
    auto mono = [](const HevKrRefPtr<KrxWire>& wire, int i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
    };
    const CurveList curves1 = {mono(wire1, 0), mono(wire1, 1)};
    const CurveList curves2 = {mono(wire2, 0), mono(wire2, 1)};
    ObjectHolder out = Polyline({{0, 0, 0}, {1, 0, 0}});
    op.BuildBaseSurface(curves1, curves2, out);
    ASSERT_TRUE(out);
    EXPECT_EQ(FaceCount(out), 2);
    EXPECT_EQ(SharedEdges(out).size(), 1u);

    // A missing curve contributes no face: one face, no join needed.
    op.BuildBaseSurface({curves1[0], nullptr}, {curves2[0], curves2[1]}, out);
    ASSERT_TRUE(out);
    EXPECT_EQ(FaceCount(out), 1);
    // Lists of different or no length give nothing, and the holder is
    // emptied.
    op.BuildBaseSurface(curves1, {curves2[0]}, out);
    EXPECT_FALSE(out);
    out = Polyline({{0, 0, 0}, {1, 0, 0}});
    op.BuildBaseSurface({}, {}, out);
    EXPECT_FALSE(out);
}

TEST_F(BlendBase, BadRailsGiveNoBaseBlendAndNoCrash) {
    const HevKrRefPtr<HevKrTopObject> good = Polyline({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    const HevKrRefPtr<HevKrTopObject> empty = HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>());
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Missing rails: nothing at all, the orientation outputs untouched.
        for (const auto& [a, b] : std::vector<std::pair<HevKrRefPtr<HevKrTopObject>, HevKrRefPtr<HevKrTopObject>>>{
                 {nullptr, good}, {good, nullptr}, {empty, good}, {good, empty}, {nullptr, nullptr}}) {
            HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
            op.couplingMode = mode;
            const BaseRun run = BuildBase(op, a, b);
            EXPECT_FALSE(run.out);
            EXPECT_EQ(run.orientation1, 7);
            EXPECT_EQ(run.orientation2, 7);
        }
        // Rails of zero length, and rails whose curves do not chain (a gap of
        // 20 in each): the outputs are written; no face is made of nothing,
        // and faces that leave a gap are not one body.
        HevKrTopBlendOperator op{HevKrRefPtr<HevKrConfig>()};
        op.couplingMode = mode;
        const HevKrRefPtr<HevKrTopObject> point1 = Polyline({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
        const HevKrRefPtr<HevKrTopObject> point2 = Polyline({{5, 9, 5}, {5, 9, 5}, {5, 9, 5}});
        const bool wires = WireOf(point1) && WireOf(point2);
        const BaseRun degenerate = BuildBase(op, point1, point2);
        EXPECT_EQ(degenerate.orientation1, wires ? 1 : 7);
        EXPECT_FALSE(degenerate.out);
        const HevKrRefPtr<HevKrTopObject> gap1 = Chain({Line({0, 0, 0}, {40, 0, 0}), Line({60, 0, 0}, {100, 0, 0})});
        const HevKrRefPtr<HevKrTopObject> gap2 =
            Chain({Line({0, 30, 0}, {40, 30, 0}), Line({60, 30, 0}, {100, 30, 0})});
        const BaseRun gaps = BuildBase(op, gap1, gap2);
        EXPECT_EQ(gaps.orientation1, 1);
        EXPECT_EQ(gaps.orientation2, 1);
        EXPECT_FALSE(gaps.out);
    }
}

TEST(ChainRelativeOrientation, FollowsTheDirectionOfTheSecondChainAtTheFirstCurve) {
    const HevKrRefPtr<HevKrTopObject> along = Polyline({{0, 0, 0}, {40, 0, 0}, {80, 0, 0}});
    const HevKrRefPtr<HevKrTopObject> empty = HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>());
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopObject> chain1, chain2;
        int expected;
    };
    const std::vector<Case> cases = {
        {"parallel, same way", along, Polyline({{0, 20, 5}, {80, 20, 5}}), 1},
        {"parallel, the other way", along, Polyline({{80, 20, 5}, {0, 20, 5}}), -1},
        {"curved, the other way", CurvedRail(0, false), CurvedRail(30, true), -1},
        {"curved, same way", CurvedRail(0, false), CurvedRail(30, false), 1},
        // A hook: from its start far out to its end chain 2 runs back along
        // x, and its end lies nearer chain 1's start than its start does,
        // but where it passes chain 1's first curve it runs the same way.
        {"hook", Polyline({{0, 0, 0}, {40, 0, 0}}),
         Polyline({{100, 60, 0}, {-10, 60, 0}, {-10, 10, 0}, {40, 10, 0}}), 1},
        {"no second chain", along, nullptr, 1},
        {"empty first chain", empty, along, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sign = 0;
        GetChainRelativeOrientation(c.chain1, c.chain2, sign);
        EXPECT_EQ(sign, c.expected);
    }
}

}  // namespace blend_base_test
