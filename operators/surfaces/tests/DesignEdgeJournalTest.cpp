// The design-edge journal on faces trimmed by the test on a curved bicubic
// sheet whose domain is not the unit square (u in [2, 5], v in [-1, 1]).
// Polygons are given in the normalised parameter plane; what the journal
// should answer is found by the test on its own: each edge's end points are
// taken in space, brought back to the surface by the kernel's closest point
// and normalised, and the side is the iso-line of the domain boundary both
// lie on, or the nearest side by end points where the journal's simple path
// asks for it.
#include "operators/surfaces/HevKrTopDesignEdgeJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/segments/HevKrTopUntrimOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Info = HevKrTopDesignEdgeJournalInfo;
using Edges = std::vector<HevKrRefPtr<HevKrTopEdge>>;

constexpr double kU0 = 2.0, kU1 = 5.0, kV0 = -1.0, kV1 = 1.0;

struct St {
    double s, t;
};

HevKrRefPtr<KrxNurbsDiPar> CurvedSheet() {
    auto sheet = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, kU0, kU1, 0.001), KrxKnotVector(4, kV0, kV1, 0.001), 3,
                                            false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = 0.8 * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j) + 0.15 * i * j;
            sheet->SetControlPoint(i, j, Krx3DPoint(4.0 * i / 3.0, 3.0 * j / 3.0, z));
        }
    }
    return sheet;
}

Krx2DPoint ToUV(const St& p) { return Krx2DPoint(kU0 + p.s * (kU1 - kU0), kV0 + p.t * (kV1 - kV0)); }

// A face of the sheet trimmed to the polygon, in the given order.
HevKrRefPtr<HevKrTopFace> PolygonFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, const std::vector<St>& polygon) {
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(
            KrxNurbsMonoForm(Krx2DLine(ToUV(polygon[i]), ToUV(polygon[(i + 1) % polygon.size()]))), surface.Get())));
    }
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
}

Edges LoopEdges(const HevKrRefPtr<HevKrTopFace>& face) {
    Edges edges;
    face->GetOuterLoopEdges(edges);
    return edges;
}

// The edge's end points brought back to the sheet and normalised.
struct EdgeEnds {
    St a, b;
};

EdgeEnds MeasuredEnds(KrxNurbsDiPar& surface, const HevKrTopEdge& edge) {
    Krx3DPoint p0, p1;
    edge.GetEndPoints(p0, p1);
    EdgeEnds ends{};
    St* out[2] = {&ends.a, &ends.b};
    const Krx3DPoint* in[2] = {&p0, &p1};
    for (int k = 0; k < 2; ++k) {
        double uv[2] = {0.5 * (kU0 + kU1), 0.5 * (kV0 + kV1)};
        surface.ClosestPoint(*in[k], uv, false);
        *out[k] = St{(uv[0] - kU0) / (kU1 - kU0), (uv[1] - kV0) / (kV1 - kV0)};
    }
    return ends;
}

// The side of the domain boundary whose iso-line both end points lie on
// (0 u start, 1 v start, 2 v end, 3 u end); -1 for none.
int IsoSide(const EdgeEnds& e) {
    constexpr double eps = 1e-7;
    auto on = [](double x, double c) { return std::fabs(x - c) < eps; };
    if (on(e.a.s, 0) && on(e.b.s, 0)) return 0;
    if (on(e.a.t, 0) && on(e.b.t, 0)) return 1;
    if (on(e.a.t, 1) && on(e.b.t, 1)) return 2;
    if (on(e.a.s, 1) && on(e.b.s, 1)) return 3;
    return -1;
}

// The side nearest by the sum of the squared end-point distances, in the
// better orientation; the first side on equal sums.
int NearestSide(const EdgeEnds& e) {
    const St corners[4][2] = {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{1, 0}, {1, 1}}};
    auto d2 = [](const St& p, const St& q) { return (p.s - q.s) * (p.s - q.s) + (p.t - q.t) * (p.t - q.t); };
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    for (int side = 0; side < 4; ++side) {
        const St& c0 = corners[side][0];
        const St& c1 = corners[side][1];
        const double d = std::min(d2(e.a, c0) + d2(e.b, c1), d2(e.a, c1) + d2(e.b, c0));
        if (d < bestD) {
            bestD = d;
            best = side;
        }
    }
    return best;
}

std::string Describe(const EdgeEnds& e) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)-(%.3f, %.3f)", e.a.s, e.a.t, e.b.s, e.b.t);
    return text;
}

class DesignEdgeJournalTest : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        UtilityTest::FreshFactoryTest::SetUp();
        sheet = CurvedSheet();
    }

    // A face of the polygon, its loop edges and a journal over them and the
    // sheet, already updated as the untrim operator does.
    struct Run {
        HevKrRefPtr<HevKrTopFace> face;
        Edges edges;
        std::vector<EdgeEnds> ends;
        HevKrRefPtr<HevKrTopDesignEdgeJournal> journal;
        bool updated = false;
    };

    // With invertInputs every input info is turned round before the update:
    // the input loop then runs against the sides' loop.
    Run Build(const std::vector<St>& polygon, bool simpleOnly = false, bool invertInputs = false) {
        Run run;
        run.face = PolygonFace(sheet, polygon);
        if (!run.face) return run;
        run.edges = LoopEdges(run.face);
        for (const auto& edge : run.edges) run.ends.push_back(MeasuredEnds(*sheet, *edge));
        run.journal = HevKrMakeRef<HevKrTopDesignEdgeJournal>();
        run.journal->SetInputEdgesAndResultSurface(run.edges, run.face.Get(), sheet.Get());
        if (invertInputs) {
            for (const auto& info : run.journal->GetInputInfos()) info->Invert();
        }
        run.updated = run.journal->UpdateRelations(simpleOnly, 1e-8);
        return run;
    }

    HevKrRefPtr<KrxNurbsDiPar> sheet;
};

}  // namespace

// A boundary side: its end points are the corners of the normalised domain
// (the stored start of sides 0 and 2 is the side curve's end), and the
// sheet evaluated there gives the ends of the sheet's own boundary curve.
TEST_F(DesignEdgeJournalTest, BoundarySidesAreNormalisedCorners) {
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        Info info;
        info.setEdge(sheet.Get(), side);
        EXPECT_EQ(info.GetEdgeNb(), side);
        ASSERT_TRUE(info.HasEndPoints());
        EXPECT_EQ(info.IsInverted(), side == 0 || side == 2);
        HevKrRefPtr<KrxNurbsMonoForm> boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(sheet->GetBoundaryCurve(side));
        ASSERT_TRUE(boundary);
        double c0[4] = {0, 0, 0, 0}, c1[4] = {0, 0, 0, 0};
        boundary->Evaluate(boundary->GetStartParameter(), c0);
        boundary->Evaluate(boundary->GetEndParameter(), c1);
        const double* curveStart = info.IsInverted() ? c1 : c0;
        const double* curveEnd = info.IsInverted() ? c0 : c1;
        for (const auto& [uv, expected] : {std::make_pair(info.GetStartUV(), curveStart),
                                           std::make_pair(info.GetEndUV(), curveEnd)}) {
            // Corners of the unit square.
            EXPECT_TRUE(std::fabs(uv[0]) < 1e-12 || std::fabs(uv[0] - 1) < 1e-12) << uv[0];
            EXPECT_TRUE(std::fabs(uv[1]) < 1e-12 || std::fabs(uv[1] - 1) < 1e-12) << uv[1];
            const double back[2] = {kU0 + uv[0] * (kU1 - kU0), kV0 + uv[1] * (kV1 - kV0)};
            Krx3DPoint p;
            sheet->EvaluatePointTo(back, p);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint(expected[0], expected[1], expected[2])), 0.0, 1e-12);
        }
        // Along v for sides 0 and 3, along u for 1 and 2; exact either way.
        bool onU = true, positive = false;
        EXPECT_TRUE(info.GetIsoDirection(onU, positive));
        EXPECT_EQ(onU, side == 1 || side == 2);
        // After inversion the chain runs 0 down, 1 right, 3 up, 2 left.
        EXPECT_EQ(positive, side == 1 || side == 3);
        double dV = 0, dU = 0;
        EXPECT_TRUE(info.GetUVDeltas(onU, dV, dU));
        EXPECT_EQ(onU, side == 1 || side == 2);
        EXPECT_NEAR(info.ChordSquared(), 1.0, 1e-12);
    }
    // A side number outside 0 to 3 leaves no curve.
    Info none;
    none.setEdge(sheet.Get(), 4);
    EXPECT_EQ(none.GetEdgeNb(), -1);
    EXPECT_FALSE(none.HasEndPoints());
}

// A surface whose u span is below 1e-8 keeps u unscaled, only shifted by
// its start (a sheet that reports such a domain; v spans 4 and is scaled).
TEST_F(DesignEdgeJournalTest, ATinySpanIsOnlyShifted) {
    struct ThinSheet : KrxNurbsDiPar {
        ThinSheet() : KrxNurbsDiPar(KrxKnotVector(2, 3.0, 4.0, 0.001), KrxKnotVector(2, 0.0, 4.0, 0.001), 3, false) {}
        double GetEndU() const override { return GetStartU() + 5e-9; }
    };
    HevKrRefPtr<ThinSheet> thin = HevKrMakeRef<ThinSheet>();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) thin->SetControlPoint(i, j, Krx3DPoint(i, j, 0));
    Info side;
    side.setEdge(thin.Get(), 1);  // v at its start, running in +u
    ASSERT_TRUE(side.HasEndPoints());
    EXPECT_EQ(side.GetStartUV()[0], 0.0);
    EXPECT_NEAR(side.GetEndUV()[0], 5e-9, 1e-15);  // not 1: not scaled
    EXPECT_EQ(side.GetEndUV()[1], 0.0);
    Info top;
    top.setEdge(thin.Get(), 2);  // v at its end: scaled to 1
    ASSERT_TRUE(top.HasEndPoints());
    EXPECT_NEAR(top.GetStartUV()[1], 1.0, 1e-15);
}

// An input edge's end points are those of its trim on the face; its middle
// point (PointAt 0.5) lies on the edge in space. An edge handed with another
// face, a missing edge and no face give no end points.
TEST_F(DesignEdgeJournalTest, InputEdgesAreReadThroughTheirTrims) {
    const std::vector<St> polygon = {{0.1, 0.2}, {0.9, 0.1}, {0.7, 0.8}, {0.2, 0.6}};
    HevKrRefPtr<HevKrTopFace> face = PolygonFace(sheet, polygon);
    HevKrRefPtr<HevKrTopFace> other = PolygonFace(sheet, {{0.3, 0.3}, {0.6, 0.3}, {0.5, 0.6}});
    ASSERT_TRUE(face);
    ASSERT_TRUE(other);
    HevKrRefPtr<KrxNurbsDiPar> faceSurface;
    face->GetSurfaceCached(faceSurface, true, false);
    ASSERT_TRUE(faceSurface);
    const Edges edges = LoopEdges(face);
    ASSERT_EQ(edges.size(), 4u);
    for (const auto& edge : edges) {
        Info info;
        info.SetTopologyEdge(edge.Get(), face.Get(), faceSurface.Get(), true);
        ASSERT_TRUE(info.HasEndPoints());
        EXPECT_FALSE(info.IsInverted());
        EXPECT_EQ(info.GetEdgeNb(), -1);
        const EdgeEnds measured = MeasuredEnds(*sheet, *edge);
        const auto& s = info.GetStartUV();
        const auto& e = info.GetEndUV();
        // The same two points, in one orientation or the other.
        const double same = std::hypot(s[0] - measured.a.s, s[1] - measured.a.t) +
                            std::hypot(e[0] - measured.b.s, e[1] - measured.b.t);
        const double swapped = std::hypot(s[0] - measured.b.s, s[1] - measured.b.t) +
                               std::hypot(e[0] - measured.a.s, e[1] - measured.a.t);
        EXPECT_LT(std::min(same, swapped), 1e-7) << Describe(measured);
        std::vector<double> middle;
        ASSERT_TRUE(info.PointAt(0.5, middle));
        const double back[2] = {kU0 + middle[0] * (kU1 - kU0), kV0 + middle[1] * (kV1 - kV0)};
        Krx3DPoint p;
        sheet->EvaluatePointTo(back, p);
        EXPECT_LT(edge->ClosestPoint(p), 1e-7);
        // PointAt runs from the stored start to the stored end.
        std::vector<double> first, last;
        info.PointAt(-1.0, first);
        info.PointAt(2.0, last);
        EXPECT_LT(SquaredDistance2D(first, s), 1e-24);
        EXPECT_LT(SquaredDistance2D(last, e), 1e-24);
        info.Invert();
        info.PointAt(0.0, first);
        EXPECT_LT(SquaredDistance2D(first, info.GetStartUV()), 1e-24);
    }
    struct Case {
        const char* what;
        HevKrRefPtr<HevKrTopEdge> edge;
        HevKrRefPtr<HevKrTopFace> face;
    };
    const Case refused[] = {
        {"edge of another face", LoopEdges(other)[0], face},
        {"edge given with another face", edges[0], other},
        {"no edge", HevKrRefPtr<HevKrTopEdge>(), face},
        {"no face", edges[1], HevKrRefPtr<HevKrTopFace>()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Info info;
        info.SetTopologyEdge(c.edge.Get(), c.face.Get(), faceSurface.Get(), true);
        EXPECT_FALSE(info.HasEndPoints());
        std::vector<double> uv = {7, 7};
        EXPECT_FALSE(info.PointAt(0.5, uv));
        EXPECT_TRUE(uv.empty());
        bool onU = true, positive = true;
        EXPECT_FALSE(info.GetIsoDirection(onU, positive));
        EXPECT_TRUE(std::isinf(info.ChordSquared()));
    }
}

// A loop edge that is a whole side is related with it by the strict pass,
// in either orientation of the loop; no other edge is.
TEST_F(DesignEdgeJournalTest, AWholeSideIsRelatedByTheStrictPass) {
    const std::vector<St> ccw = {{0, 0}, {1, 0}, {0.8, 0.7}, {0.2, 0.9}};
    std::vector<St> cw(ccw.rbegin(), ccw.rend());
    for (const auto& polygon : {ccw, cw}) {
        SCOPED_TRACE(&polygon == &ccw ? "counter-clockwise" : "clockwise");
        HevKrRefPtr<HevKrTopFace> face = PolygonFace(sheet, polygon);
        ASSERT_TRUE(face);
        const Edges edges = LoopEdges(face);
        ASSERT_EQ(edges.size(), 4u);
        HevKrTopDesignEdgeJournal journal;
        journal.SetInputEdgesAndResultSurface(edges, face.Get(), sheet.Get());
        EXPECT_EQ(journal.CreateExactRelations(true, 1e-8), 1);
        int whole = 0;
        for (const auto& edge : edges) {
            const int expected = IsoSide(MeasuredEnds(*sheet, *edge));
            whole += expected >= 0 ? 1 : 0;
            EXPECT_EQ(journal.GetRelatedEdgeNb(edge.Get()), expected);
        }
        EXPECT_EQ(whole, 1);
    }
}

// One side split in two, the three others exact: every one of the five
// edges is given the side whose iso-line its end points lie on, whichever
// side is split, where the loop starts and which way it runs (the inputs
// turned round make the walk follow the sides' loop backwards).
TEST_F(DesignEdgeJournalTest, ASplitSideAndThreeExactSides) {
    const St corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int split = 0; split < 4; ++split) {
        for (int start = 0; start < 4; start += 3) {
            for (int way = 0; way < 3; ++way) {
                const bool reversed = way == 1;
                const bool inverted = way == 2;
                std::vector<St> polygon;
                for (int k = 0; k < 4; ++k) {
                    const int i = (start + k) % 4;
                    polygon.push_back(corners[i]);
                    if (i == split) {
                        const St& a = corners[i];
                        const St& b = corners[(i + 1) % 4];
                        polygon.push_back({a.s + 0.37 * (b.s - a.s), a.t + 0.37 * (b.t - a.t)});
                    }
                }
                if (reversed) std::reverse(polygon.begin(), polygon.end());
                SCOPED_TRACE("split " + std::to_string(split) + " start " + std::to_string(start) +
                             (reversed ? " reversed" : inverted ? " inverted" : ""));
                Run run = Build(polygon, false, inverted);
                ASSERT_TRUE(run.face);
                ASSERT_EQ(run.edges.size(), 5u);
                EXPECT_TRUE(run.updated);
                EXPECT_EQ(run.journal->GetInputLoopCount(), 1);
                EXPECT_EQ(run.journal->GetResultLoopCount(), 1);
                int onSplitSide = 0;
                for (std::size_t i = 0; i < run.edges.size(); ++i) {
                    const int expected = IsoSide(run.ends[i]);
                    ASSERT_GE(expected, 0) << Describe(run.ends[i]);
                    onSplitSide += expected == (split == 0 ? 1 : split == 1 ? 3 : split == 2 ? 2 : 0) ? 1 : 0;
                    EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), expected) << Describe(run.ends[i]);
                }
                EXPECT_EQ(onSplitSide, 2);
            }
        }
    }
}

// More edges than sides along a stretch: the edge between the bottom and
// the right side goes with the right side when it rises at least as much
// as it advances, with the bottom side otherwise. The other edges lie on
// their sides' iso-lines.
TEST_F(DesignEdgeJournalTest, TheDiagonalEdgeOfAStretch) {
    struct Case {
        double from;  // the diagonal starts at (from, 0) ...
        double rise;  // ... and ends at (1, rise)
    };
    const Case cases[] = {{0.5, 0.7}, {0.75, 0.25}, {0.25, 0.5}, {0.6, 0.2}};
    for (const Case& c : cases) {
      for (bool inverted : {false, true}) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.rise) + (inverted ? " inverted" : ""));
        Run run = Build({{0, 1}, {0, 0}, {c.from, 0}, {1, c.rise}, {1, 1}}, false, inverted);
        ASSERT_TRUE(run.face);
        ASSERT_EQ(run.edges.size(), 5u);
        EXPECT_TRUE(run.updated);
        const double advance = 1.0 - c.from;
        const int diagonalSide = (c.rise > 0 && advance <= c.rise) ? 3 : 1;
        int diagonals = 0;
        for (std::size_t i = 0; i < run.edges.size(); ++i) {
            int expected = IsoSide(run.ends[i]);
            if (expected < 0) {
                expected = diagonalSide;
                ++diagonals;
            }
            EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), expected) << Describe(run.ends[i]);
        }
        EXPECT_EQ(diagonals, 1);
      }
    }
}

// An input loop that does not close takes the simple path: every input
// goes with its nearest side by end points. On this face the walk over the
// closed loop puts the last edge of the stretch on the right side although
// the top side is nearer to it; without the left edge the loop is open and
// the nearest side wins. The simple flag does the same on the closed loop.
TEST_F(DesignEdgeJournalTest, AnOpenLoopTakesTheSimplePath) {
    const std::vector<St> polygon = {{0, 1}, {0, 0}, {0.5, 0}, {0.7, 0.95}, {1, 1}};
    Run closed = Build(polygon);
    ASSERT_TRUE(closed.face);
    ASSERT_EQ(closed.edges.size(), 5u);
    int walkedApart = 0;
    for (std::size_t i = 0; i < closed.edges.size(); ++i) {
        const EdgeEnds& e = closed.ends[i];
        const bool lastOfStretch = std::fabs(e.b.s - 1) + std::fabs(e.b.t - 1) < 1e-7 && IsoSide(e) < 0;
        if (lastOfStretch) {
            EXPECT_EQ(closed.journal->GetRelatedEdgeNb(closed.edges[i].Get()), 3);
            EXPECT_EQ(NearestSide(e), 2);
            ++walkedApart;
        }
    }
    EXPECT_EQ(walkedApart, 1);

    // Open: every edge but the left one.
    Edges open;
    std::vector<EdgeEnds> openEnds;
    for (std::size_t i = 0; i < closed.edges.size(); ++i) {
        if (IsoSide(closed.ends[i]) != 0) {
            open.push_back(closed.edges[i]);
            openEnds.push_back(closed.ends[i]);
        }
    }
    ASSERT_EQ(open.size(), 4u);
    HevKrTopDesignEdgeJournal journal;
    journal.SetInputEdgesAndResultSurface(open, closed.face.Get(), sheet.Get());
    EXPECT_TRUE(journal.UpdateRelations(false, 1e-8));
    for (std::size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(journal.GetRelatedEdgeNb(open[i].Get()), NearestSide(openEnds[i])) << Describe(openEnds[i]);
    }
    // The removed edge is no input.
    for (std::size_t i = 0; i < closed.edges.size(); ++i) {
        if (IsoSide(closed.ends[i]) == 0) {
            EXPECT_EQ(journal.GetRelatedEdgeNb(closed.edges[i].Get()), -1);
        }
    }

    Run simple = Build(polygon, true);
    EXPECT_TRUE(simple.updated);
    for (std::size_t i = 0; i < simple.edges.size(); ++i) {
        EXPECT_EQ(simple.journal->GetRelatedEdgeNb(simple.edges[i].Get()), NearestSide(simple.ends[i]))
            << Describe(simple.ends[i]);
    }
}

// No edge matches a side exactly: the non-strict pass gives every edge its
// nearest side and the update succeeds.
TEST_F(DesignEdgeJournalTest, WithoutExactSidesEveryEdgeTakesItsNearest) {
    Run run = Build({{0.3, 0.05}, {0.95, 0.3}, {0.8, 0.85}, {0.3, 0.9}, {0.05, 0.5}});
    ASSERT_TRUE(run.face);
    EXPECT_TRUE(run.updated);
    for (std::size_t i = 0; i < run.edges.size(); ++i) {
        EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), NearestSide(run.ends[i]))
            << Describe(run.ends[i]);
    }
}

// The edge of a triangle opposite its two exact sides lies against the two
// other sides at once: it is related with both and answers -1.
TEST_F(DesignEdgeJournalTest, AnEdgeRelatedWithTwoSidesAnswersMinusOne) {
    Run run = Build({{0, 1}, {0, 0}, {1, 0}});
    ASSERT_TRUE(run.face);
    ASSERT_EQ(run.edges.size(), 3u);
    EXPECT_TRUE(run.updated);
    int diagonals = 0;
    for (std::size_t i = 0; i < run.edges.size(); ++i) {
        const int side = IsoSide(run.ends[i]);
        EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), side) << Describe(run.ends[i]);
        if (side < 0) {
            ++diagonals;
            Edges related;
            EXPECT_TRUE(run.journal->GetResultEdgesOfInput(run.edges[i].Get(), related));
            EXPECT_EQ(related.size(), 2u);
        }
    }
    EXPECT_EQ(diagonals, 1);
}

// A second update gives the same answers: the loop search unlinks every
// info, relations included, so none is counted twice.
TEST_F(DesignEdgeJournalTest, UpdatingTwiceGivesTheSameSides) {
    Run run = Build({{0, 0}, {0.4, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_TRUE(run.face);
    std::vector<int> first;
    for (const auto& edge : run.edges) first.push_back(run.journal->GetRelatedEdgeNb(edge.Get()));
    EXPECT_TRUE(run.journal->UpdateRelations(false, 1e-8));
    for (std::size_t i = 0; i < run.edges.size(); ++i) {
        EXPECT_GE(first[i], 0);
        EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), first[i]);
    }
}

// Bad input: edges of another face give no end points, never link and are
// never related (-1), while the face's own edges beside them keep their
// sides; a missing entry is skipped the same way; a journal given only
// edges of another face relates nothing and its update answers false.
TEST_F(DesignEdgeJournalTest, EdgesOfAnotherFaceAreSkipped) {
    Run run = Build({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_TRUE(run.face);
    HevKrRefPtr<HevKrTopFace> other = PolygonFace(sheet, {{0.2, 0.2}, {0.6, 0.3}, {0.4, 0.7}});
    ASSERT_TRUE(other);
    const Edges foreign = LoopEdges(other);
    ASSERT_EQ(foreign.size(), 3u);

    Edges mixed = run.edges;
    mixed.insert(mixed.begin() + 2, foreign[1]);
    mixed.push_back(HevKrRefPtr<HevKrTopEdge>());
    HevKrTopDesignEdgeJournal journal;
    journal.SetInputEdgesAndResultSurface(mixed, run.face.Get(), sheet.Get());
    EXPECT_TRUE(journal.UpdateRelations(false, 1e-8));
    for (std::size_t i = 0; i < run.edges.size(); ++i) {
        EXPECT_EQ(journal.GetRelatedEdgeNb(run.edges[i].Get()), IsoSide(run.ends[i]));
    }
    EXPECT_EQ(journal.GetRelatedEdgeNb(foreign[1].Get()), -1);
    EXPECT_EQ(journal.GetRelatedEdgeNb(foreign[0].Get()), -1);
    EXPECT_EQ(journal.GetRelatedEdgeNb(nullptr), -1);

    HevKrTopDesignEdgeJournal onlyForeign;
    onlyForeign.SetInputEdgesAndResultSurface(foreign, run.face.Get(), sheet.Get());
    EXPECT_FALSE(onlyForeign.UpdateRelations(false, 1e-8));
    for (const auto& edge : foreign) EXPECT_EQ(onlyForeign.GetRelatedEdgeNb(edge.Get()), -1);

    // No result surface: no sides to relate with.
    HevKrTopDesignEdgeJournal noSurface;
    noSurface.SetInputEdgesAndResultSurface(run.edges, run.face.Get(), nullptr);
    EXPECT_FALSE(noSurface.UpdateRelations(false, 1e-8));
    for (const auto& edge : run.edges) EXPECT_EQ(noSurface.GetRelatedEdgeNb(edge.Get()), -1);
}

// A journal destroyed after its update leaves nothing behind: the infos
// held by the test are then held by the test alone, and the edges and the
// face are back at the reference counts they had before (LeakSanitizer
// checks the rest in the sanitizer build).
TEST_F(DesignEdgeJournalTest, ADestroyedJournalLeavesNothingBehind) {
    HevKrRefPtr<HevKrTopFace> face = PolygonFace(sheet, {{0, 0}, {0.4, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_TRUE(face);
    const Edges edges = LoopEdges(face);
    std::vector<int> edgeCounts;
    for (const auto& edge : edges) edgeCounts.push_back(edge->GetRefCount());
    const int faceCount = face->GetRefCount();
    const int sheetCount = sheet->GetRefCount();
    HevKrTopDesignEdgeJournal::InfoList kept;
    {
        HevKrRefPtr<HevKrTopDesignEdgeJournal> journal = HevKrMakeRef<HevKrTopDesignEdgeJournal>();
        journal->SetInputEdgesAndResultSurface(edges, face.Get(), sheet.Get());
        // The ids restart at 0: the inputs, then the four sides.
        EXPECT_EQ(Info::GetNextId(), static_cast<int>(edges.size()) + 4);
        EXPECT_TRUE(journal->UpdateRelations(false, 1e-8));
        kept = journal->GetInputInfos();
        kept.insert(kept.end(), journal->GetResultInfos().begin(), journal->GetResultInfos().end());
        for (const auto& info : kept) EXPECT_GT(info->GetRefCount(), 2);
    }
    for (const auto& info : kept) {
        EXPECT_EQ(info->GetRefCount(), 1);
        EXPECT_EQ(info->GetRelationCount(), 0);
    }
    kept.clear();
    for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(edges[i]->GetRefCount(), edgeCounts[i]);
    EXPECT_EQ(face->GetRefCount(), faceCount);
    EXPECT_EQ(sheet->GetRefCount(), sheetCount);
}

// The small rules of the info: infos with equal ids count as one; unmarking
// empties the relations but keeps the mark; the first and the last
// relation; a side along v is exact with onU false.
TEST_F(DesignEdgeJournalTest, InfoRelationsAndIds) {
    Info::ResetIdCounter();
    HevKrRefPtr<Info> a = HevKrMakeRef<Info>();
    Info::ResetIdCounter();
    HevKrRefPtr<Info> b = HevKrMakeRef<Info>();
    HevKrRefPtr<Info> c = HevKrMakeRef<Info>();
    EXPECT_TRUE(a->HasSameId(b.Get()));
    EXPECT_TRUE(a->HasOtherId(c.Get()));
    EXPECT_EQ(c->GetId(), b->GetId() + 1);

    a->setRelation(b.Get());
    a->setRelation(c.Get());
    EXPECT_TRUE(a->IsRelationsChecked());
    HevKrRefPtr<Info> out;
    a->GetRelation(true, out);
    EXPECT_EQ(out.Get(), b.Get());
    a->GetRelation(false, out);
    EXPECT_EQ(out.Get(), c.Get());
    a->setRelationsChecked(false);
    EXPECT_EQ(a->GetRelationCount(), 0);
    EXPECT_TRUE(a->IsRelationsChecked());
    a->GetRelation(true, out);
    EXPECT_EQ(out.Get(), c.Get());  // untouched without relations
    a->SetNext(b.Get());
    b->SetPrevious(a.Get());
    a->ClearLinks();
    b->ClearLinks();
    EXPECT_FALSE(a->IsRelationsChecked());
    EXPECT_EQ(a->NextInfo(), nullptr);

    Info alongV;
    alongV.setEdge(sheet.Get(), 3);
    bool onU = true;
    double dV = 0, dU = 1;
    EXPECT_TRUE(alongV.GetUVDeltas(onU, dV, dU));
    EXPECT_FALSE(onU);
    EXPECT_EQ(dU, 0.0);
    EXPECT_NEAR(dV, 1.0, 1e-12);
}

// The relations into a journal: one record per input with the tags counted
// on from the caller's counter and the input's related sides (boundary
// sides have no edge: no results listed), then one per result left alone.
TEST_F(DesignEdgeJournalTest, RelationsAreRecordedIntoAJournal) {
    struct Recording : HevKrJournal {
        struct Entry {
            bool kind;
            std::size_t inputs, results;
            int tag;
        };
        std::vector<Entry> entries;
        void Record(bool kind, const ObjectList& in, const ObjectList& out, int tag) override {
            entries.push_back({kind, in.size(), out.size(), tag});
        }
    };
    Run run = Build({{0, 0}, {1, 0}, {1, 1}});  // sides 1 and 3, the diagonal against 0 and 2
    ASSERT_TRUE(run.face);
    HevKrRefPtr<Recording> recording = HevKrMakeRef<Recording>();
    int counter = 10;
    run.journal->RecordRelations(recording.Get(), true, counter);
    EXPECT_EQ(counter, 13);
    ASSERT_EQ(recording->entries.size(), 3u);  // every side is related
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(recording->entries[i].kind);
        EXPECT_EQ(recording->entries[i].inputs, 1u);
        EXPECT_EQ(recording->entries[i].results, 0u);
        EXPECT_EQ(recording->entries[i].tag, 11 + static_cast<int>(i));
    }
    run.journal->RecordRelations(nullptr, true, counter);
    EXPECT_EQ(counter, 13);
}

// Two inputs against two results (edges of another face), loops open: the
// simple path relates each input with the result nearest to it by end
// points, also when the nearer one comes second in the result list.
TEST_F(DesignEdgeJournalTest, TwoAgainstTwoTakesTheNearerResult) {
    HevKrRefPtr<HevKrTopFace> square = PolygonFace(sheet, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    HevKrRefPtr<HevKrTopFace> inner = PolygonFace(sheet, {{0.1, 0.05}, {0.9, 0.05}, {0.9, 0.95}, {0.1, 0.95}});
    ASSERT_TRUE(square);
    ASSERT_TRUE(inner);
    auto pick = [this](const HevKrRefPtr<HevKrTopFace>& face, double t) {
        for (const auto& edge : LoopEdges(face)) {
            const EdgeEnds e = MeasuredEnds(*sheet, *edge);
            if (std::fabs(e.a.t - t) < 1e-7 && std::fabs(e.b.t - t) < 1e-7) return edge;
        }
        return HevKrRefPtr<HevKrTopEdge>();
    };
    const Edges inputs = {pick(square, 0.0), pick(square, 1.0)};
    const Edges results = {pick(inner, 0.95), pick(inner, 0.05)};
    for (const auto& edge : inputs) ASSERT_TRUE(edge);
    for (const auto& edge : results) ASSERT_TRUE(edge);
    HevKrTopDesignEdgeJournal journal;
    journal.SetEdges(inputs, square.Get(), results, inner.Get());
    EXPECT_TRUE(journal.UpdateRelations(false, 1e-8));
    const HevKrRefPtr<HevKrTopEdge> expected[2] = {results[1], results[0]};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Edges related;
        ASSERT_TRUE(journal.GetResultEdgesOfInput(inputs[i].Get(), related));
        ASSERT_EQ(related.size(), 1u);
        EXPECT_TRUE(related[0]->HasSameImpl(expected[i].Get()));
        // Edges of a face, not sides of a surface: no side number.
        EXPECT_EQ(journal.GetRelatedEdgeNb(inputs[i].Get()), -1);
    }
}

// The untrim operator's four-side search files the five edges of a face by
// the journal: the side bodies, in side order, run between the corners that
// the rise-or-advance rule gives the diagonal edge.
TEST_F(DesignEdgeJournalTest, TheFourSideSearchFilesTheEdgesByTheJournal) {
    struct Case {
        double from, rise;
    };
    for (const Case& c : {Case{0.5, 0.7}, Case{0.25, 0.5}}) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.rise));
        HevKrRefPtr<HevKrTopFace> face = PolygonFace(sheet, {{0, 1}, {0, 0}, {c.from, 0}, {1, c.rise}, {1, 1}});
        ASSERT_TRUE(face);
        HevKrRefPtr<HevKrTopUntrimOperator> op;
        CreateTopUntrimOperator(op, nullptr, false);
        ASSERT_TRUE(op);
        op->SetFace(face.Get());
        std::vector<HevKrRefPtr<HevKrTopObject>> sides;
        op->FindFourSides(sides);
        ASSERT_EQ(sides.size(), 4u);
        const bool diagonalOnRight = 1.0 - c.from <= c.rise;
        const St bottomEnd = diagonalOnRight ? St{c.from, 0} : St{1, c.rise};
        const std::pair<St, St> expected[4] = {
            {{0, 1}, {0, 0}}, {{0, 0}, bottomEnd}, {{1, 1}, {0, 1}}, {bottomEnd, {1, 1}}};
        for (int side = 0; side < 4; ++side) {
            HevKrRefPtr<HevKrTopBody> body = sides[side];
            ASSERT_TRUE(body);
            Krx3DPoint p[2];
            body->GetEndPoints(p[0], p[1]);
            St got[2];
            for (int k = 0; k < 2; ++k) {
                double uv[2] = {0.5 * (kU0 + kU1), 0.5 * (kV0 + kV1)};
                sheet->ClosestPoint(p[k], uv, false);
                got[k] = St{(uv[0] - kU0) / (kU1 - kU0), (uv[1] - kV0) / (kV1 - kV0)};
            }
            auto near = [](const St& a, const St& b) { return std::hypot(a.s - b.s, a.t - b.t) < 1e-6; };
            const bool joins = (near(got[0], expected[side].first) && near(got[1], expected[side].second)) ||
                               (near(got[1], expected[side].first) && near(got[0], expected[side].second));
            EXPECT_TRUE(joins) << "side " << side << ": " << Describe({got[0], got[1]});
        }
    }
}

// The further operations on a face of four whole sides: relating by index
// pairs input i with side i (and refuses arrays of other lengths); new
// result sides drop every link; the input edges read again on another face
// lose their end points; the inputs of a result are handed out, and the
// answer stays false.
TEST_F(DesignEdgeJournalTest, FurtherOperations) {
    Run run = Build({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_TRUE(run.face);
    ASSERT_EQ(run.edges.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), IsoSide(run.ends[i]));
    }

    HevKrTopDesignEdgeJournal byIndex;
    byIndex.SetInputEdgesAndResultSurface(run.edges, run.face.Get(), sheet.Get());
    EXPECT_TRUE(byIndex.RelateByIndex());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(byIndex.GetRelatedEdgeNb(run.edges[i].Get()), static_cast<int>(i));
    HevKrTopDesignEdgeJournal threeEdges;
    threeEdges.SetInputEdgesAndResultSurface({run.edges[0], run.edges[1], run.edges[2]}, run.face.Get(), sheet.Get());
    EXPECT_FALSE(threeEdges.RelateByIndex());

    // New result sides: the relations are gone, the sides are those of the
    // new surface, and an update relates again.
    run.journal->SetResultSurface(sheet.Get());
    for (const auto& edge : run.edges) EXPECT_EQ(run.journal->GetRelatedEdgeNb(edge.Get()), -1);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(run.journal->GetResultInfos()[side]->GetEdgeNb(), side);
    EXPECT_TRUE(run.journal->UpdateRelations(false, 1e-8));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.journal->GetRelatedEdgeNb(run.edges[i].Get()), IsoSide(run.ends[i]));
    }

    // Results that are edges of a face: the inputs of each.
    HevKrTopDesignEdgeJournal edgesOnly;
    edgesOnly.SetEdges(run.edges, run.face.Get(), run.edges, run.face.Get());
    EXPECT_TRUE(edgesOnly.UpdateRelations(false, 1e-8));
    for (const auto& edge : run.edges) {
        Edges inputs;
        EXPECT_FALSE(edgesOnly.GetInputEdgesOfResult(edge.Get(), inputs));
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_TRUE(inputs[0]->HasSameImpl(edge.Get()));
    }

    // Read again on another face: no end points, nothing related.
    HevKrRefPtr<HevKrTopFace> other = PolygonFace(sheet, {{0.2, 0.2}, {0.6, 0.3}, {0.4, 0.7}});
    ASSERT_TRUE(other);
    run.journal->RefreshInputCurves(other.Get());
    for (const auto& info : run.journal->GetInputInfos()) EXPECT_FALSE(info->HasEndPoints());
    EXPECT_FALSE(run.journal->UpdateRelations(false, 1e-8));
}
