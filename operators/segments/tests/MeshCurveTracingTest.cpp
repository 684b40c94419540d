// Tracing of an edge's projection onto a triangle mesh along a direction,
// checked against the mesh itself (nearest points by brute force), against
// the exact cylinder the mesh was tessellated from, and against the closed
// forms of planes and strips.
#include "operators/segments/HevKrTopProjectCurveSTLTracing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "operators/base/HevKrSTLOperatorSet.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxSTLModel.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxMeshBruteForce.h"
#include "testing/KrxScanCylinder.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

namespace {

// A journal that keeps every relation with its kind and tag.
class MeshTraceJournal : public HevKrJournal {
public:
    struct Entry {
        bool flag;
        ObjectList inputs, results;
        int tag;
    };
    void Record(bool flag, const ObjectList& inputs, const ObjectList& results, int tag) override {
        entries.push_back({flag, inputs, results, tag});
    }
    std::vector<Entry> entries;
};

HevKrRefPtr<KrxCurve> MeshTraceCurve(const std::vector<Krx3DPoint>& control, double a = 0.0, double b = 1.0) {
    std::vector<double> values;
    for (const Krx3DPoint& p : control)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    const int order = static_cast<int>(control.size());
    return HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(order, a, b, 0.001), 3, 1, false));
}

struct MeshTraceInput {
    HevKrRefPtr<HevKrTopBody> wire;
    HevKrRefPtr<HevKrTopEdge> edge;
};

MeshTraceInput MeshTraceEdge(const HevKrRefPtr<KrxCurve>& curve) {
    MeshTraceInput in;
    in.wire = UtilityTest::WireBody({curve});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (in.wire) in.wire->GetEdges(edges);
    if (!edges.empty()) in.edge = edges.front();
    return in;
}

Krx3DPoint MeshTraceAt(const KrxCurve& c, double t, Krx3DVector* d = nullptr) {
    double p[3], q[3];
    c.Evaluate(t, p, d ? q : nullptr);
    if (d) *d = Krx3DVector(q[0], q[1], q[2]);
    return Krx3DPoint(p[0], p[1], p[2]);
}

const Krx3DDirection kDown(0.0, 0.0, -1.0);

struct Traced {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    double deviation = 0.0;
    int spans = 0;
    std::vector<std::pair<int, int>> levels;
};

// One tracer over the edge along -z with the given search settings.
Traced MeshTraceRun(HevKrTopEdge* edge, KrxSTLModel* mesh, HevKrJournal* journal, int maximumPoints = 120,
                    bool iterate = true, int order = 6, int orderFromInput = 1, bool mode = false,
                    const Krx3DDirection& direction = kDown) {
    HevKrRefPtr<HevKrTopProjectCurveSTLTracing> tracer = HevKrMakeRef<HevKrTopProjectCurveSTLTracing>(nullptr);
    tracer->SetInput(edge, mesh, journal);
    tracer->SetTolerances(0.005, 0.5, 0.008726646259971648, 0.0001, true, iterate);
    tracer->SetProjection(mode, direction, order, orderFromInput);
    tracer->SetDisplay(false);
    tracer->SetSearchParameters(maximumPoints, 3, 2.0);
    tracer->Run();
    Traced out;
    tracer->GetResultBodies(out.bodies);
    tracer->GetResultCurves(out.curves);
    out.deviation = tracer->GetDeviation();
    out.spans = tracer->GetSpanCount();
    out.levels = tracer->GetPieceLevels();
    return out;
}

ScanCylinder::Shape MeshTraceCylinder(bool hole) {
    ScanCylinder::Shape s;
    if (hole) {
        s.holeA0 = 50;
        s.holeA1 = 70;
        s.holeY0 = 50;
        s.holeY1 = 70;
    }
    return s;
}

// A C-shaped curve 30 above the cylinder's top: it runs from y = -45 to
// y = 45, bulging to x = 3.75 at y = 0, through the hole when there is one.
HevKrRefPtr<KrxCurve> MeshTraceArc() {
    return MeshTraceCurve({Krx3DPoint(-30, -45, 80), Krx3DPoint(15, -15, 80), Krx3DPoint(15, 15, 80),
                           Krx3DPoint(-30, 45, 80)});
}

// The projection of the input's point (x, y) onto the exact cylinder and
// the tangent there, from the input's parameter.
Krx3DVector MeshTraceCylinderTangent(const KrxCurve& input, double t, double radius) {
    Krx3DVector d;
    const Krx3DPoint p = MeshTraceAt(input, t, &d);
    const double z = std::sqrt(radius * radius - p[0] * p[0]);
    return Krx3DVector(d[0], d[1], -p[0] * d[0] / z);
}

// The input parameter whose (x, y) is nearest to the point's.
double MeshTraceParameterUnder(const KrxCurve& input, const Krx3DPoint& q) {
    double best = 0.0, bestDistance = 1e300;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        const Krx3DPoint p = MeshTraceAt(input, t);
        const double d = std::hypot(p[0] - q[0], p[1] - q[1]);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

}  // namespace

// Every traced point lies on the mesh within the fit tolerance and the
// mesh's chord error, and one piece covers the whole curve; its journal
// relates the edge to the piece's edges (tag 1) and the input's end
// vertices to the piece's end vertices (tags 2 and 3).
TEST(MeshCurveTracing, PiecesLieOnTheMeshWithinToleranceAndChordError) {
    const ScanCylinder::Shape shape = MeshTraceCylinder(false);
    std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
    HevKrRefPtr<KrxSTLModel> mesh = MakeSTLModelFromMesh(*host);
    const HevKrRefPtr<KrxCurve> input = MeshTraceArc();
    MeshTraceInput in = MeshTraceEdge(input);
    ASSERT_TRUE(in.edge);
    HevKrRefPtr<MeshTraceJournal> journal = HevKrMakeRef<MeshTraceJournal>();

    const Traced traced = MeshTraceRun(in.edge.Get(), mesh.Get(), journal.Get());
    ASSERT_EQ(traced.curves.size(), 1u);
    ASSERT_EQ(traced.bodies.size(), 1u);
    const double bound = 0.005 + ScanCylinder::ChordError(shape) + 1e-5;
    KrxCurve& piece = *traced.curves[0];
    for (int i = 0; i <= 60; ++i) {
        const double t = piece.GetStartParameter() + (piece.GetEndParameter() - piece.GetStartParameter()) * i / 60;
        const Krx3DPoint p = MeshTraceAt(piece, t);
        Krx3DPoint foot;
        EXPECT_LE(MeshBruteForce::Nearest(*mesh, p, foot), bound) << "at " << t;
    }
    EXPECT_LE(traced.deviation, 0.005 + 1e-9);
    EXPECT_EQ(traced.spans, piece.GetKnotVector()->GetNumberOfSpans());
    // The piece runs under the whole input.
    for (const double t : {0.0, 1.0}) {
        const Krx3DPoint q = MeshTraceAt(*input, t);
        const Krx3DPoint p = MeshTraceAt(piece, t == 0.0 ? piece.GetStartParameter() : piece.GetEndParameter());
        EXPECT_LE(std::hypot(p[0] - q[0], p[1] - q[1]), 0.005);
    }

    // Curve bodies of this topology layer hand out no vertices: the piece's
    // relations are those of its edges.
    ASSERT_EQ(journal->entries.size(), 1u);
    std::vector<HevKrRefPtr<HevKrTopEdge>> pieceEdges;
    traced.bodies[0]->GetEdges(pieceEdges);
    const MeshTraceJournal::Entry& edges = journal->entries[0];
    EXPECT_FALSE(edges.flag);
    EXPECT_EQ(edges.tag, 1);
    ASSERT_EQ(edges.inputs.size(), 1u);
    EXPECT_EQ(edges.inputs[0].Get(), in.edge.Get());
    EXPECT_EQ(edges.results.size(), pieceEdges.size());
    EXPECT_TRUE(edges.results[0]->IsEqual(pieceEdges[0].Get()));

    // A second run gives the same again.
    HevKrRefPtr<HevKrTopProjectCurveSTLTracing> tracer = HevKrMakeRef<HevKrTopProjectCurveSTLTracing>(nullptr);
    tracer->SetInput(in.edge.Get(), mesh.Get(), nullptr);
    tracer->SetProjection(false, kDown, 6, 1);
    tracer->Run();
    const int spans = tracer->GetSpanCount();
    tracer->Run();
    std::vector<HevKrRefPtr<KrxCurve>> again;
    tracer->GetResultCurves(again);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(tracer->GetSpanCount(), spans);
}

// Across a rectangular hole: a piece before and a piece after it, each
// ending on the hole's rim seen along the direction; the second starts with
// its own tangent, not the first's end tangent; the journal numbers them.
TEST(MeshCurveTracing, HoleSplitsTheProjectionIntoTwoPiecesEndingAtItsRim) {
    const ScanCylinder::Shape shape = MeshTraceCylinder(true);
    std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
    HevKrRefPtr<KrxSTLModel> mesh = MakeSTLModelFromMesh(*host);
    const HevKrRefPtr<KrxCurve> input = MeshTraceArc();
    MeshTraceInput in = MeshTraceEdge(input);
    ASSERT_TRUE(in.edge);
    HevKrRefPtr<MeshTraceJournal> journal = HevKrMakeRef<MeshTraceJournal>();

    const Traced traced = MeshTraceRun(in.edge.Get(), mesh.Get(), journal.Get());
    ASSERT_EQ(traced.curves.size(), 2u);
    const KrxCurve& before = *traced.curves[0];
    const KrxCurve& after = *traced.curves[1];
    const ScanCylinder::Box rim = ScanCylinder::HoleBox(shape);
    Krx3DVector endTangent, startTangent;
    const Krx3DPoint end = MeshTraceAt(before, before.GetEndParameter(), &endTangent);
    const Krx3DPoint start = MeshTraceAt(after, after.GetStartParameter(), &startTangent);
    EXPECT_LE(ScanCylinder::DistanceToRim(rim, end[0], end[1]), 0.001);
    EXPECT_LE(ScanCylinder::DistanceToRim(rim, start[0], start[1]), 0.001);
    EXPECT_LT(end[1], rim.y0 + 0.001);
    EXPECT_GT(start[1], rim.y1 - 0.001);
    // Both pieces on the mesh.
    const double bound = 0.005 + ScanCylinder::ChordError(shape) + 1e-5;
    for (const KrxCurve* c : {&before, &after}) {
        for (int i = 0; i <= 25; ++i) {
            const Krx3DPoint p =
                MeshTraceAt(*c, c->GetStartParameter() + (c->GetEndParameter() - c->GetStartParameter()) * i / 25);
            Krx3DPoint foot;
            EXPECT_LE(MeshBruteForce::Nearest(*mesh, p, foot), bound);
        }
    }
    // The curve turns by some 37 degrees over the hole: the second piece
    // follows the projection at its own start.
    const Krx3DVector exact = MeshTraceCylinderTangent(*input, MeshTraceParameterUnder(*input, start), shape.radius);
    EXPECT_LT(startTangent.AngleTo(exact), 3.0 * M_PI / 180.0);
    EXPECT_GT(startTangent.AngleTo(endTangent), 25.0 * M_PI / 180.0);

    // Tag n for piece n: the input edge against the piece's edges.
    ASSERT_EQ(journal->entries.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const MeshTraceJournal::Entry& e = journal->entries[k];
        EXPECT_FALSE(e.flag);
        EXPECT_EQ(e.tag, static_cast<int>(k) + 1);
        ASSERT_EQ(e.inputs.size(), 1u);
        EXPECT_EQ(e.inputs[0].Get(), in.edge.Get());
        std::vector<HevKrRefPtr<HevKrTopEdge>> pieceEdges;
        traced.bodies[k]->GetEdges(pieceEdges);
        ASSERT_EQ(e.results.size(), pieceEdges.size());
        EXPECT_TRUE(e.results[0]->IsEqual(pieceEdges[0].Get()));
    }
}

// Above a wall (a chain of feet within 45 degrees of the direction) the
// piece is fitted on chord lengths: its domain runs from 0 to the length of
// the straight foot chain. Above a gentle slope it keeps the curve's own.
TEST(MeshCurveTracing, WallIsFittedOnChordLengthParameters) {
    struct Case {
        double slope;
        bool wall;
    };
    for (const Case c : {Case{3.0, true}, Case{0.2, false}}) {
        std::unique_ptr<KrxSTLModel> plane(MeshBruteForce::GridMesh(
            20, 4, [&](double u, double v) { return Krx3DPoint(100.0 * u, -20.0 + 40.0 * v, c.slope * 100.0 * u); }));
        MeshTraceInput in = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(5, 0, 400), Krx3DPoint(95, 0, 400)}));
        ASSERT_TRUE(in.edge);
        const Traced traced = MeshTraceRun(in.edge.Get(), plane.get(), nullptr);
        ASSERT_EQ(traced.curves.size(), 1u) << c.slope;
        const KrxCurve& piece = *traced.curves[0];
        const double length = 90.0 * std::sqrt(1.0 + c.slope * c.slope);
        EXPECT_NEAR(MeshTraceAt(piece, piece.GetStartParameter()).DistanceTo(MeshTraceAt(piece, piece.GetEndParameter())),
                    length, 1e-3);
        if (c.wall) {
            EXPECT_EQ(piece.GetStartParameter(), 0.0);
            EXPECT_NEAR(piece.GetEndParameter(), length, 1e-5 * length);
        } else {
            EXPECT_EQ(piece.GetStartParameter(), 0.0);
            EXPECT_EQ(piece.GetEndParameter(), 1.0);
        }
    }
}

// The first sampling level follows the maximum points: 6 above 120, 5
// above 60, 4 above 30, else 1.
TEST(MeshCurveTracing, FirstLevelFollowsTheMaximumPoints) {
    std::unique_ptr<KrxSTLModel> plane(MeshBruteForce::GridMesh(
        10, 4, [](double u, double v) { return Krx3DPoint(100.0 * u, -20.0 + 40.0 * v, 0.2 * 100.0 * u); }));
    MeshTraceInput in = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(5, 0, 40), Krx3DPoint(95, 0, 40)}));
    ASSERT_TRUE(in.edge);
    const int cases[][2] = {{120, 5}, {121, 6}, {60, 4}, {61, 5}, {30, 1}, {31, 4}};
    for (const auto& c : cases) {
        const Traced traced = MeshTraceRun(in.edge.Get(), plane.get(), nullptr, c[0]);
        ASSERT_FALSE(traced.levels.empty()) << c[0];
        EXPECT_EQ(traced.levels[0].first, c[1]) << c[0];
        EXPECT_EQ(traced.curves.size(), 1u) << c[0];
    }
}

// A curve over twenty wavy plates stops once its pieces hold 500 spans:
// one piece per plate, plate after plate, the last one taking the count to
// 500 or beyond, and the plates after it left alone.
TEST(MeshCurveTracing, StopsAtFiveHundredSpans) {
    std::vector<Krx3DPoint> points;
    std::vector<std::array<int, 3>> triangles;
    const int plates = 20, cells = 200;
    const double pitch = 150.0, width = 100.0;
    for (int k = 0; k < plates; ++k) {
        const int b = static_cast<int>(points.size());
        for (int i = 0; i <= cells; ++i) {
            const double x = pitch * k + width * i / cells;
            const double z = 2.0 * std::sin(2.0 * M_PI * x / 10.0);
            points.emplace_back(x, -5.0, z);
            points.emplace_back(x, 5.0, z);
        }
        for (int i = 0; i < cells; ++i) {
            const int a = b + 2 * i;
            triangles.push_back({a, a + 2, a + 3});
            triangles.push_back({a, a + 3, a + 1});
        }
    }
    std::unique_ptr<KrxSTLModel> mesh(MeshBruteForce::FromTriangles(points, triangles));
    MeshTraceInput in = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(1, 0, 10), Krx3DPoint(pitch * plates, 0, 10)}));
    ASSERT_TRUE(in.edge);
    const Traced traced = MeshTraceRun(in.edge.Get(), mesh.get(), nullptr);
    ASSERT_FALSE(traced.curves.empty());
    ASSERT_LT(traced.curves.size(), static_cast<std::size_t>(plates));
    int spans = 0;
    for (std::size_t i = 0; i < traced.curves.size(); ++i) {
        KrxCurve& c = *traced.curves[i];
        if (i + 1 == traced.curves.size()) {
            EXPECT_LT(spans, HevKrTopProjectCurveSTLTracing::kSpanLimit);
        }
        spans += c.GetKnotVector()->GetNumberOfSpans();
        const Krx3DPoint a = MeshTraceAt(c, c.GetStartParameter()), e = MeshTraceAt(c, c.GetEndParameter());
        const double plate = pitch * static_cast<double>(i);
        EXPECT_NEAR(a[0], i == 0 ? 1.0 : plate, 1e-3) << i;
        EXPECT_NEAR(e[0], plate + width, 1e-3) << i;
    }
    EXPECT_EQ(spans, traced.spans);
    EXPECT_GE(traced.spans, HevKrTopProjectCurveSTLTracing::kSpanLimit);
}

// Input the tracing cannot work with gives no piece and no crash.
TEST(MeshCurveTracing, BadInputGivesNoPiece) {
    const HevKrRefPtr<KrxCurve> line = MeshTraceCurve({Krx3DPoint(5, 0, 40), Krx3DPoint(95, 0, 40)});
    MeshTraceInput in = MeshTraceEdge(line);
    ASSERT_TRUE(in.edge);
    std::unique_ptr<KrxSTLModel> plane(MeshBruteForce::GridMesh(
        10, 4, [](double u, double v) { return Krx3DPoint(100.0 * u, -20.0 + 40.0 * v, 0.0); }));
    HevKrRefPtr<KrxSTLModel> empty = HevKrRefPtr<KrxSTLModel>::Adopt(new KrxSTLModel(0, 0));
    // Triangles without area only: every corner on one line.
    std::unique_ptr<KrxSTLModel> slivers(MeshBruteForce::FromTriangles(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(100, 0, 0)},
        {{0, 1, 2}, {1, 2, 3}, {0, 0, 2}}));

    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), nullptr, nullptr).curves.empty());
    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), empty.Get(), nullptr).curves.empty());
    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), slivers.get(), nullptr).curves.empty());
    EXPECT_TRUE(MeshTraceRun(nullptr, plane.get(), nullptr).curves.empty());
    // The mesh answers only along a direction, and only a direction of a
    // length.
    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), plane.get(), nullptr, 120, true, 6, 1, true).curves.empty());
    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), plane.get(), nullptr, 120, true, 6, 1, false, Krx3DDirection(0, 0, 0))
                    .curves.empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(MeshTraceRun(in.edge.Get(), plane.get(), nullptr, 120, true, 6, 1, false, Krx3DDirection(nan, 0, 1))
                    .curves.empty());
    // A curve of one point projects onto one foot: no piece of a length.
    MeshTraceInput point = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(50, 0, 40), Krx3DPoint(50, 0, 40),
                                                         Krx3DPoint(50, 0, 40), Krx3DPoint(50, 0, 40)}));
    ASSERT_TRUE(point.edge);
    {
        const Traced traced = MeshTraceRun(point.edge.Get(), plane.get(), nullptr);
        EXPECT_TRUE(traced.curves.empty());
        EXPECT_EQ(traced.spans, 0);
    }
    // Degenerate triangles among good ones are passed over.
    {
        std::vector<Krx3DPoint> points;
        std::vector<std::array<int, 3>> triangles;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 1; ++j) points.emplace_back(10.0 * i, -20.0 + 40.0 * j, 0.0);
        for (int i = 0; i < 10; ++i) {
            const int a = 2 * i, b = 2 * i + 2;
            triangles.push_back({a, b, b + 1});
            triangles.push_back({a, a, b});  // no area
            triangles.push_back({a, b + 1, a + 1});
        }
        std::unique_ptr<KrxSTLModel> mixed(MeshBruteForce::FromTriangles(points, triangles));
        const Traced traced = MeshTraceRun(in.edge.Get(), mixed.get(), nullptr);
        ASSERT_EQ(traced.curves.size(), 1u);
        const KrxCurve& piece = *traced.curves[0];
        for (int i = 0; i <= 20; ++i) {
            const Krx3DPoint p = MeshTraceAt(
                piece, piece.GetStartParameter() + (piece.GetEndParameter() - piece.GetStartParameter()) * i / 20);
            EXPECT_LE(std::fabs(p[2]), 0.005 + 1e-6);
        }
    }
}

// The tracer holds its mesh: a run after every other owner let the mesh go
// works on the mesh it was given (AddressSanitizer finds no freed memory).
TEST(MeshCurveTracing, TracerHoldsItsMeshForTheRun) {
    const ScanCylinder::Shape shape = MeshTraceCylinder(true);
    MeshTraceInput in = MeshTraceEdge(MeshTraceArc());
    ASSERT_TRUE(in.edge);
    HevKrRefPtr<HevKrTopProjectCurveSTLTracing> tracer = HevKrMakeRef<HevKrTopProjectCurveSTLTracing>(nullptr);
    {
        std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
        HevKrRefPtr<KrxSTLModel> mesh = MakeSTLModelFromMesh(*host);
        tracer->SetInput(in.edge.Get(), mesh.Get(), nullptr);
    }
    tracer->SetProjection(false, kDown, 6, 1);
    tracer->Run();
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    tracer->GetResultCurves(curves);
    EXPECT_EQ(curves.size(), 2u);
    // A tracer given a new mesh lets the old one go.
    std::unique_ptr<ON_Mesh> other = ScanCylinder::Make(MeshTraceCylinder(false));
    HevKrRefPtr<KrxSTLModel> replacement = MakeSTLModelFromMesh(*other);
    tracer->SetInput(in.edge.Get(), replacement.Get(), nullptr);
    replacement.Reset();
    tracer->Run();
    tracer->GetResultCurves(curves);
    EXPECT_EQ(curves.size(), 1u);
}

TEST(MeshCurveTracing, IntersectionPointsFindNothing) {
    MeshTraceInput a = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)}));
    MeshTraceInput b = MeshTraceEdge(MeshTraceCurve({Krx3DPoint(5, -5, 0), Krx3DPoint(5, 5, 0)}));
    const HevKrIntersectionPointOptions options;
    EXPECT_FALSE(options.flag);
    std::vector<Krx3DPoint> points{Krx3DPoint(1, 2, 3)};
    EXPECT_EQ(ComputeIntersectionPoints(options, a.wire.Get(), b.wire.Get(), points), -1);
    EXPECT_EQ(ComputeIntersectionPoints(options, nullptr, b.wire.Get(), points), -1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0][2], 3.0);
}
