// Measures and searches on breps (areas, nearest trims, closest point and
// normal), the order a kernel surface needs for a host surface, and the cut
// of a brep with fences raised along a kernel wire.
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrTopBodyImpl.h"

#include "testing/KrxCurveBruteForce.h"
#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

double OcctArea(const TopoDS_Shape& shape) {
    // The adaptive integration: the default one is too coarse on rational surfaces.
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

// Distance from p to the host curve by a dense grid refined by golden section.
double BruteCurveDistance(const ON_Curve& curve, const ON_3dPoint& p) {
    const ON_Interval d = curve.Domain();
    return KrxCurveBruteForce::BruteMinimum([&](double t) { return curve.PointAt(t).DistanceTo(p); }, d[0], d[1], 800);
}

// A cubic NURBS surface on [0, 1]^2, optionally rational with the given weights.
OrvaneTestBreps::Surface Cubic(const std::vector<double>& weights = {}) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.poles.push_back({1.0 * i, 1.0 * j, 0.3 * std::sin(1.0 * i + 0.5 * j)});
        }
    }
    s.weights = weights;
    return s;
}

HevKrRefPtr<KrxCurve> LineForm(const Krx3DPoint& a, const Krx3DPoint& b) {
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(a, b)));
}

TEST(BrepToolsMeasures, AreaAgreesWithOpenCascade) {
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        const OrvaneTestBreps::Description description = OrvaneTestBreps::Describe(kind);
        for (int i = 0; i < twins.brep->FaceCount(); ++i) {
            const ON_BrepFace* face = twins.brep->Face(i);
            // The face measures its trimmed area.
            const double trimmed = OcctArea(twins.faces[static_cast<std::size_t>(i)]);
            EXPECT_NEAR(GetSurfaceArea(face), trimmed, 1e-5 * trimmed);
            // Its bare surface measures the whole domain.
            const OrvaneTestBreps::Surface& s = description.faces[static_cast<std::size_t>(i)].surface;
            const double whole = OcctArea(BRepBuilderAPI_MakeFace(OrvaneTestBreps::ToOcctSurface(s), 1e-7).Face());
            EXPECT_NEAR(GetSurfaceArea(face->SurfaceOf()), whole, 1e-5 * whole);
        }
    }
    EXPECT_EQ(GetSurfaceArea(nullptr), 0.0);
}

TEST(BrepToolsMeasures, NearestTrimOfAFaceAgainstDenseSearch) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep);
    std::mt19937 rng(1412);
    std::uniform_real_distribution<double> uv(0.0, 1.0);
    std::uniform_real_distribution<double> lift(-0.4, 0.4);
    for (int sample = 0; sample < 12; ++sample) {
        const ON_3dPoint onSurface = face->PointAt(uv(rng), uv(rng));
        const ON_3dPoint p(onSurface.x, onSurface.y, onSurface.z + lift(rng));
        for (bool outerOnly : {false, true}) {
            SCOPED_TRACE(outerOnly);
            double expected = 1e59;
            for (int li = 0; li < face->LoopCount(); ++li) {
                const ON_BrepLoop* loop = face->Loop(li);
                if (outerOnly && loop != face->OuterLoop()) {
                    continue;
                }
                for (int ti = 0; ti < loop->TrimCount(); ++ti) {
                    expected = std::min(expected, BruteCurveDistance(*loop->Trim(ti)->Edge(), p));
                }
            }
            ON_3dPoint closest;
            ON_3dVector inFace;
            GeometryRef<ON_BrepEdge> edge;
            double t = 0.0;
            const double d = FindClosestFaceTrim(outerOnly, p, face, closest, inFace, edge, t);
            EXPECT_NEAR(d, expected, 1e-7);
            ASSERT_TRUE(edge);
            EXPECT_EQ(edge.holder, brep.holder);
            EXPECT_NEAR(closest.DistanceTo(p), d, 1e-9);
            EXPECT_LT(edge->PointAt(t).DistanceTo(closest), 1e-9);
            // The in-face direction is a unit vector across the boundary,
            // pointing into the face's material (checked off the corners,
            // where the material is a wedge).
            EXPECT_NEAR(inFace.Length(), 1.0, 1e-9);
            ON_3dVector tangent = edge->TangentAt(t);
            EXPECT_NEAR(inFace * tangent, 0.0, 1e-9);
            const ON_Interval domain = edge->Domain();
            if (t - domain[0] < 1e-6 || domain[1] - t < 1e-6) {
                continue;
            }
            double u = 0.0;
            double v = 0.0;
            ASSERT_TRUE(face->GetClosestPoint(closest + 0.01 * inFace, &u, &v));
            EXPECT_TRUE(RhinoIsPointOnFace(*face, 1e-9, false, u, v));
            ASSERT_TRUE(face->GetClosestPoint(closest - 0.01 * inFace, &u, &v));
            EXPECT_FALSE(RhinoIsPointOnFace(*face, 1e-9, false, u, v));
        }
    }
    ON_3dPoint closest;
    ON_3dVector inFace;
    GeometryRef<ON_BrepEdge> edge;
    double t = 0.0;
    EXPECT_EQ(FindClosestFaceTrim(false, ON_3dPoint(0, 0, 0), GeometryRef<ON_BrepFace>(), closest, inFace, edge, t),
              -1.0);
}

TEST(BrepToolsMeasures, NearestTrimOfALoopByEdgesAndByTrims) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepFace* face = twins.brep->Face(0);
    const ON_3dPoint p = face->PointAt(0.3, 0.52) + ON_3dVector(0, 0, 0.1);
    for (int li = 0; li < face->LoopCount(); ++li) {
        const ON_BrepLoop* loop = face->Loop(li);
        double expected = 1e59;
        for (int ti = 0; ti < loop->TrimCount(); ++ti) {
            expected = std::min(expected, BruteCurveDistance(*loop->Trim(ti)->Edge(), p));
        }
        ON_3dPoint byEdges;
        ON_3dVector edgeVector;
        ON_3dPoint byTrims;
        ON_3dVector trimVector;
        const double dEdges = FindClosestLoopTrim(p, loop, byEdges, &edgeVector, false);
        const double dTrims = FindClosestLoopTrim(p, loop, byTrims, &trimVector, true);
        EXPECT_NEAR(dEdges, expected, 1e-7);
        // A trim's point is its surface point; the test B-reps' edges follow
        // their trims closely.
        EXPECT_NEAR(dTrims, expected, 1e-4);
        EXPECT_LT(byEdges.DistanceTo(byTrims), 1e-3);
        // Both vectors run along the loop.
        EXPECT_GT(edgeVector * trimVector, 0.0);
    }
    ON_3dPoint q;
    EXPECT_EQ(FindClosestLoopTrim(p, nullptr, q, nullptr, false), -1.0);
}

TEST(BrepToolsMeasures, ClosestPointAndNormalOnABox) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const ON_Brep& box = *twins.brep;
    const double X = 2.0, Y = 1.5, Z = 1.0;
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> coordinate(-1.0, 3.0);
    for (int sample = 0; sample < 40; ++sample) {
        const ON_3dPoint p(coordinate(rng), coordinate(rng), coordinate(rng));
        // Independent: the distance to an axis-aligned box.
        const double dx = std::max({0.0, -p.x, p.x - X});
        const double dy = std::max({0.0, -p.y, p.y - Y});
        const double dz = std::max({0.0, -p.z, p.z - Z});
        const bool inside = dx == 0.0 && dy == 0.0 && dz == 0.0;
        const double expected = inside ? std::min({p.x, X - p.x, p.y, Y - p.y, p.z, Z - p.z})
                                       : std::sqrt(dx * dx + dy * dy + dz * dz);
        ON_3dPoint q;
        ON_3dVector normal(0, 0, 0);
        const double d = BrepClosestPointAndNormal(p, &box, q, &normal);
        EXPECT_NEAR(d, expected, 1e-9);
        EXPECT_NEAR(q.DistanceTo(p), d, 1e-12);
        const int outsideAxes = (dx > 0) + (dy > 0) + (dz > 0);
        // A face or an edge gives a unit normal; a corner vertex leaves it.
        EXPECT_NEAR(normal.Length(), outsideAxes == 3 ? 0.0 : 1.0, 1e-9);
        // The box's faces point out: from outside, the normal at the foot of
        // a point over a face interior points back at the point.
        if (outsideAxes == 1) {
            EXPECT_NEAR(normal * (p - q), d, 1e-9);
        }
    }
    ON_3dPoint q;
    EXPECT_EQ(BrepClosestPointAndNormal(ON_3dPoint(0, 0, 0), nullptr, q, nullptr), -1.0);
    // A reversed face gives the negated normal.
    ON_Brep flipped(box);
    flipped.Flip();
    const ON_3dPoint above(1.0, 0.75, 2.0);
    ON_3dVector n0;
    ON_3dVector n1;
    BrepClosestPointAndNormal(above, &box, q, &n0);
    BrepClosestPointAndNormal(above, &flipped, q, &n1);
    EXPECT_NEAR(n0 * n1, -1.0, 1e-12);
}

TEST(BrepToolsMeasures, NearestBrepVertex) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Brep> box = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    GeometryRef<ON_BrepVertex> vertex;
    const double d = FindNearestBrepVertex(Krx3DPoint(2.1, 1.6, 1.2), box, vertex);
    ASSERT_TRUE(vertex);
    EXPECT_LT(vertex->Point().DistanceTo(ON_3dPoint(2.0, 1.5, 1.0)), 1e-12);
    EXPECT_NEAR(d, std::sqrt(0.01 + 0.01 + 0.04), 1e-12);
    EXPECT_EQ(vertex.holder, box.holder);
    GeometryRef<ON_BrepVertex> none;
    EXPECT_EQ(FindNearestBrepVertex(Krx3DPoint(0, 0, 0), GeometryRef<ON_Brep>(), none), 1e59);
    EXPECT_FALSE(none);
}

TEST(BrepToolsMeasures, SurfaceOrderTable) {
    std::unique_ptr<ON_NurbsSurface> cubic(OrvaneTestBreps::ToOnSurface(Cubic()));
    // Weights that vary along the first U iso-curve (v = 0): pole (i, 0).
    std::vector<double> spread(16, 1.0);
    spread[1 * 4 + 0] = 1.5;
    std::vector<double> flat(16, 1.0);
    flat[1 * 4 + 0] = 1.0005;  // a spread below 0.001
    std::unique_ptr<ON_NurbsSurface> rational(OrvaneTestBreps::ToOnSurface(Cubic(spread)));
    std::unique_ptr<ON_NurbsSurface> nearlyPolynomial(OrvaneTestBreps::ToOnSurface(Cubic(flat)));
    ASSERT_TRUE(rational->IsRational());
    ON_PlaneSurface plane(ON_Plane::World_xy);
    ON_OffsetSurface offset(OrvaneTestBreps::ToOnSurface(Cubic()), 0.5);

    struct Case {
        const char* name;
        const ON_Surface* surface;
        int direction;
        bool keepOffset;
        int minimum;
        int expected;
    };
    const Case cases[] = {
        {"plane m1", &plane, 1, false, 1, 2},
        {"plane m3", &plane, 0, false, 3, 3},
        {"cubic", cubic.get(), 1, false, 2, 4},
        {"cubic V", cubic.get(), 0, false, 2, 4},
        {"cubic m6", cubic.get(), 1, false, 6, 6},
        {"rational spread", rational.get(), 1, false, 2, 7},
        {"rational spread m9", rational.get(), 1, false, 9, 9},
        {"rational tiny spread", nearlyPolynomial.get(), 1, false, 2, 4},
        {"offset of cubic", &offset, 1, false, 4, 5},
        {"offset of cubic m2", &offset, 1, false, 2, 5},
        {"offset kept", &offset, 1, true, 2, 4},
        {"null", nullptr, 1, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int spans = -1;
        EXPECT_EQ(SurfaceOrderFromON(c.direction, c.surface, c.keepOffset, &spans, c.minimum), c.expected);
        if (c.surface == cubic.get()) {
            EXPECT_EQ(spans, 1);  // one Bezier span: two distinct knots
        }
        if (c.surface == nullptr || c.surface == &plane) {
            EXPECT_EQ(spans, 0);
        }
    }
    // The rational test reads the iso-curve across the asked direction: in V
    // the first iso-curve (u = 0) has equal weights.
    EXPECT_EQ(SurfaceOrderFromON(0, rational.get(), false, nullptr, 2), 4);
}

TEST(BrepToolsMeasures, TrimBrepByWireWithoutAHostTrimKeepsTheBrep) {
    zh::ClearPreparedResults();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_Brep* brep = twins.brep.get();
    KrxWire single;
    single.AddCurve(LineForm(Krx3DPoint(0.2, -0.5, 0.0), Krx3DPoint(0.2, 4.0, 0.0)));
    GeometryRef<ON_Brep> result;
    const int joins = zh::CallCount(zh::HostOp::JoinBreps);
    const int trims = zh::CallCount(zh::HostOp::BrepTrim);
    EXPECT_EQ(TrimBrepByWire(brep, &single, result, 0.001, 0.02, 1.0), 1);
    EXPECT_FALSE(result);
    // One fence needs no join; the host trim was asked and gave nothing.
    EXPECT_EQ(zh::CallCount(zh::HostOp::JoinBreps), joins);
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 1);

    EXPECT_EQ(TrimBrepByWire(nullptr, &single, result, 0.001, 0.02, 1.0), 1);
    EXPECT_EQ(TrimBrepByWireRef(brep, HevKrRefPtr<KrxWire>(), result, 0.001, 0.02, 1.0), 1);
    KrxWire empty;
    EXPECT_EQ(TrimBrepByWire(brep, &empty, result, 0.001, 0.02, 1.0), 1);
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 1);  // no fence, no trim
}

// Through the host's real trim: a fence along +y across the box's top face
// (normal +z) faces +x, and the trim keeps what lies behind it.
TEST(BrepToolsMeasures, TrimBrepByWireKeepsThePieceBehindTheFence) {
    zh::ClearPreparedResults();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    std::unique_ptr<ON_Brep> top(twins.brep->DuplicateFace(1, false));
    ASSERT_NE(top, nullptr);
    for (bool reversed : {false, true}) {
        KrxWire wire;
        if (reversed) {
            wire.AddCurve(LineForm(Krx3DPoint(0.5, 2.0, 1.0), Krx3DPoint(0.5, -0.5, 1.0)));
        } else {
            wire.AddCurve(LineForm(Krx3DPoint(0.5, -0.5, 1.0), Krx3DPoint(0.5, 2.0, 1.0)));
        }
        GeometryRef<ON_Brep> result;
        ASSERT_EQ(TrimBrepByWire(top.get(), &wire, result, 0.001, 0.02, 1.0), 0) << reversed;
        ASSERT_TRUE(result);
        auto piece = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(result)));
        const Krx3DPoint left(0.25, 0.75, 1.0), right(1.5, 0.75, 1.0);
        EXPECT_LT(piece->ClosestPoint(reversed ? right : left), 1e-6) << reversed;
        EXPECT_GT(piece->ClosestPoint(reversed ? left : right), 0.1) << reversed;
    }
    // The input face is unchanged.
    EXPECT_EQ(top->FaceCount(), 1);
}

TEST(BrepToolsMeasures, TrimBrepByWireWithoutFencesAsksNoHost) {
    // No fence can be made when the brep gives no direction to raise it
    // along (no face) or the fences would have no height: the answer is 1,
    // the holder keeps what it had, and neither the join nor the trim is asked.
    zh::ClearPreparedResults();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    std::unique_ptr<ON_Brep> top(twins.brep->DuplicateFace(1, false));
    ASSERT_NE(top, nullptr);
    ON_Brep edgesOnly;
    const int c3 = edgesOnly.AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    edgesOnly.NewEdge(edgesOnly.NewVertex(ON_3dPoint(0, 0, 0)), edgesOnly.NewVertex(ON_3dPoint(1, 0, 0)), c3);
    ASSERT_EQ(edgesOnly.FaceCount(), 0);
    ON_Brep empty;
    KrxWire triangle;
    const Krx3DPoint corners[3] = {Krx3DPoint(0.5, 0.5, 1.0), Krx3DPoint(1.5, 0.5, 1.0), Krx3DPoint(1.0, 1.2, 1.0)};
    for (int i = 0; i < 3; ++i) {
        triangle.AddCurve(LineForm(corners[i], corners[(i + 1) % 3]));
    }
    KrxWire single;
    single.AddCurve(LineForm(corners[0], corners[1]));
    struct Case {
        const char* name;
        const ON_Brep* brep;
        const KrxWire* wire;
        double halfHeight;
    };
    const Case cases[] = {
        {"edges only, three curves", &edgesOnly, &triangle, 1.0},
        {"edges only, one curve", &edgesOnly, &single, 1.0},
        {"empty brep", &empty, &triangle, 1.0},
        {"zero height", top.get(), &triangle, 0.0},
        {"height not a number", top.get(), &single, std::nan("")},
    };
    GeometryRef<ON_Brep> held = GeometryRef<ON_Brep>::Owning(new ON_Brep(*top));
    const ON_Brep* before = held.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int joins = zh::CallCount(zh::HostOp::JoinBreps);
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        EXPECT_EQ(TrimBrepByWire(c.brep, c.wire, held, 0.001, 0.02, c.halfHeight), 1);
        EXPECT_EQ(zh::CallCount(zh::HostOp::JoinBreps), joins);
        EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
        EXPECT_EQ(held.Get(), before);
    }
}

TEST(BrepToolsMeasures, TrimBrepByWireRaisesFencesJoinsThemAndTakesTheFirstPiece) {
    zh::ClearPreparedResults();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // The top face alone: its normal is +z at the middle.
    std::unique_ptr<ON_Brep> top(twins.brep->DuplicateFace(1, false));
    ASSERT_NE(top, nullptr);
    const Krx3DPoint corners[3] = {Krx3DPoint(0.5, 0.5, 1.0), Krx3DPoint(1.5, 0.5, 1.0), Krx3DPoint(1.0, 1.2, 1.0)};
    KrxWire triangle;
    for (int i = 0; i < 3; ++i) {
        triangle.AddCurve(LineForm(corners[i], corners[(i + 1) % 3]));
    }
    const double halfHeight = 0.75;
    int fencesSeen = 0;
    zh::PreparedResult join;
    join.breps.Append(new ON_Brep(*top));  // stands for the joined cutter
    join.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& inputs) {
        fencesSeen = inputs.Count();
        for (int i = 0; i < inputs.Count(); ++i) {
            // Each fence is the ruled surface from curve - h n to curve + h n:
            // its middle iso-curve is the wire's curve, its height 2 h.
            const ON_BrepFace* fence = inputs[i]->Face(0);
            ASSERT_NE(fence, nullptr);
            const ON_Interval du = fence->Domain(0);
            const ON_Interval dv = fence->Domain(1);
            for (double s : {0.0, 0.5, 1.0}) {
                const double u = du[0] + s * (du[1] - du[0]);
                const ON_3dPoint low = fence->PointAt(u, dv[0]);
                const ON_3dPoint high = fence->PointAt(u, dv[1]);
                EXPECT_NEAR(high.z - low.z, 2.0 * halfHeight, 1e-9);
                EXPECT_NEAR(0.5 * (high.z + low.z), 1.0, 1e-9);
                const Krx3DPoint a = corners[i];
                const Krx3DPoint b = corners[(i + 1) % 3];
                const Krx3DPoint expected = a + (b - a) * s;
                EXPECT_NEAR(low.x, expected[0], 1e-9);
                EXPECT_NEAR(low.y, expected[1], 1e-9);
            }
        }
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(join));
    // Two pieces that differ (the top face and the bottom face), so that
    // keeping any piece but the first shows.
    std::unique_ptr<ON_Brep> bottom(twins.brep->DuplicateFace(0, false));
    ASSERT_NE(bottom, nullptr);
    const ON_BoundingBox topBox = top->BoundingBox();
    const ON_BoundingBox bottomBox = bottom->BoundingBox();
    ASSERT_GT(topBox.m_min.DistanceTo(bottomBox.m_min) + topBox.m_max.DistanceTo(bottomBox.m_max), 0.5);
    zh::PreparedResult trim;
    trim.value = 2;
    ON_Brep* first = new ON_Brep(*top);
    trim.breps.Append(first);
    trim.breps.Append(bottom.release());
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(trim));

    GeometryRef<ON_Brep> result;
    EXPECT_EQ(TrimBrepByWire(top.get(), &triangle, result, 0.001, 0.02, halfHeight), 0);
    EXPECT_EQ(fencesSeen, 3);
    ASSERT_TRUE(result);
    EXPECT_NE(result.Get(), top.get());
    EXPECT_EQ(result.Get(), first);
    const ON_BoundingBox kept = result->BoundingBox();
    EXPECT_LT(kept.m_min.DistanceTo(topBox.m_min) + kept.m_max.DistanceTo(topBox.m_max), 1e-9);
    // The piece is owned by its reference (the second piece was freed).
    EXPECT_FALSE(result.holder->notOwned);
    EXPECT_EQ(result.UseCount(), 1);
    zh::ClearPreparedResults();
}

}  // namespace
