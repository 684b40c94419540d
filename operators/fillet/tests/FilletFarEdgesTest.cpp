// The segments on faces skip the contact-to-edge distance solves of edges that
// lie provably far from the contact. Checked two ways: the boxes that decide
// the skip hold the curves (the contact's rails and the faces' trim edges
// sampled densely, nearest the boxes' walls included), and a run with the
// skip gives the very same result as the run that solves every edge (every
// surface and curve of the fillet and of the joined shape equal bit for bit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/fitting/KrxInterpol.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

namespace tb = OrvaneTestBreps;

class FilletFarEdges : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrTopFilletOperator::skipFarEdges = true;
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

std::vector<HevKrRefPtr<HevKrTopFace>> FacesOfBrep(const ON_Brep& brep) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(brep);
    if (body) body->GetFaces(faces);
    return faces;
}

bool Inside(const double* p, const double* lo, const double* hi) {
    for (int k = 0; k < 3; ++k) {
        if (!(lo[k] <= p[k] && p[k] <= hi[k])) return false;
    }
    return true;
}

// Every trim edge of every face that gets a box holds in it its points at 400
// parameters; returns the number of edges boxed.
int ExpectEdgesInTheirBoxes(const ON_Brep& brep) {
    int boxed = 0;
    for (const auto& face : FacesOfBrep(brep)) {
        std::vector<HevKrRefPtr<HevKrCurve>> edges;
        face->GetTrimCurves(edges);
        for (const auto& edge : edges) {
            double lo[3], hi[3];
            if (!HevKrTopFilletOperator::EdgeCurveBox(edge.Get(), lo, hi)) continue;
            ++boxed;
            const double a = edge->GetStartParameter(), b = edge->GetEndParameter();
            for (int i = 0; i <= 400; ++i) {
                HevKrDoubleList p;
                edge->EvaluatePoint(a + (b - a) * i / 400.0, p);
                if (p.size() < 3) {
                    ADD_FAILURE() << "no point";
                    continue;
                }
                EXPECT_TRUE(Inside(p.data(), lo, hi)) << "edge point " << i << " at " << p[0] << " " << p[1] << " "
                                                      << p[2];
            }
        }
    }
    return boxed;
}

// The rails of every solution of the fillet lie in their span boxes (and so
// in the whole box), 40 points a span.
void ExpectRailsInTheirBoxes(KrxGeoFillet& fillet) {
    for (int segment = 0; segment < fillet.GetSegmentCount(); ++segment) {
        ASSERT_TRUE(fillet.SetCurrentSegment(segment));
        const KrxInterpol* table = fillet.GetSegmentInterpol(segment);
        ASSERT_NE(table, nullptr);
        for (bool side : {true, false}) {
            std::vector<double> boxes;
            double lo[3], hi[3];
            ASSERT_TRUE(HevKrTopFilletOperator::ContactSpanBoxes(side, &fillet, boxes));
            ASSERT_TRUE(HevKrTopFilletOperator::ContactCurveBox(side, &fillet, lo, hi));
            ASSERT_EQ(boxes.size(), static_cast<std::size_t>(6 * (table->GetCount() - 1)));
            for (int i = 0; i + 1 < table->GetCount(); ++i) {
                const double t0 = table->GetParameter(i), t1 = table->GetParameter(i + 1);
                for (int k = 0; k <= 40; ++k) {
                    double p[3], d[3], dd[3];
                    const double t = t0 + (t1 - t0) * k / 40.0;
                    if (side) {
                        fillet.EvaluateFirstRail(t, p, d, dd);
                    } else {
                        fillet.EvaluateSecondRail(t, p, d, dd);
                    }
                    EXPECT_TRUE(Inside(p, &boxes[6 * i], &boxes[6 * i + 3])) << "span " << i << " t " << t;
                    EXPECT_TRUE(Inside(p, lo, hi)) << "t " << t;
                }
            }
        }
    }
}

void ExpectSameSurfaces(const ON_Brep& a, const ON_Brep& b) {
    ASSERT_EQ(a.m_S.Count(), b.m_S.Count());
    ASSERT_EQ(a.m_F.Count(), b.m_F.Count());
    ASSERT_EQ(a.m_E.Count(), b.m_E.Count());
    for (int i = 0; i < a.m_S.Count(); ++i) {
        const auto* sa = dynamic_cast<const ON_NurbsSurface*>(*a.m_S.At(i));
        const auto* sb = dynamic_cast<const ON_NurbsSurface*>(*b.m_S.At(i));
        ASSERT_EQ(sa == nullptr, sb == nullptr);
        if (sa == nullptr) continue;
        EXPECT_EQ(sa->m_cv, sb->m_cv) << "surface " << i;
        EXPECT_EQ(sa->m_knot[0], sb->m_knot[0]) << "surface " << i;
        EXPECT_EQ(sa->m_knot[1], sb->m_knot[1]) << "surface " << i;
    }
    // The edges' and trims' curves at 50 parameters each.
    for (const ON_CurveArray* curves : {&a.m_C3, &a.m_C2}) {
        const ON_CurveArray& other = curves == &a.m_C3 ? b.m_C3 : b.m_C2;
        ASSERT_EQ(curves->Count(), other.Count());
        for (int i = 0; i < curves->Count(); ++i) {
            const ON_Curve* ca = *curves->At(i);
            const ON_Curve* cb = *other.At(i);
            ASSERT_EQ(ca == nullptr, cb == nullptr);
            if (ca == nullptr) continue;
            ASSERT_EQ(ca->Domain()[0], cb->Domain()[0]);
            ASSERT_EQ(ca->Domain()[1], cb->Domain()[1]);
            for (int k = 0; k <= 50; ++k) {
                const double t = ca->Domain().ParameterAt(k / 50.0);
                const ON_3dPoint pa = ca->PointAt(t), pb = cb->PointAt(t);
                EXPECT_TRUE(pa.x == pb.x && pa.y == pb.y && pa.z == pb.z) << "curve " << i << " at " << t;
            }
        }
    }
}

struct RunResult {
    bool built = false;
    int trimmed = 0;
    HevKrTopFilletOperator::ObjectHolder fillet, joined;
};

RunResult RunTwin(const tb::FilletPair& pair, double r, bool heldEnds, bool skip) {
    HevKrTopFilletOperator::skipFarEdges = skip;
    const tb::FilletTwins twins = tb::BuildPair(pair);
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, heldEnds);
    RunResult out;
    out.built = op->Run(out.trimmed);
    out.fillet = op->resultCopy;
    op->GetAssembledResult(out.joined);
    HevKrTopFilletOperator::skipFarEdges = true;
    return out;
}

// Posts in 1 to 16 faces in a holed floor (the contact round a closed face,
// most of the floor's and the post's edges far from it), a sphere band and a
// cap on floors, folds in one and three strips, the bicubic pair, and the box
// corner (three edges, contacts ending on edges).
struct TwinCase {
    tb::FilletPair pair;
    double r;
    bool heldEnds;
};

std::vector<TwinCase> TwinCases() {
    return {
        {tb::PostInHoledFloor(1, 12.0, 30.0, 100.0), 4.0, false},
        {tb::PostInHoledFloor(4, 12.0, 30.0, 100.0), 4.0, false},
        {tb::PostInHoledFloor(16, 12.0, 30.0, 100.0), 4.0, false},
        {tb::PostInHoledFloor(1, 15.0, 40.0, 80.0), 10.0, false},
        {tb::SphereCapOnFloor(1, 20.0, 10.0), 4.0, false},
        {tb::SphereCapOnFloor(4, 25.0, 5.0), 6.0, false},
        {tb::SphereCapOnFloor(1, 20.0, 10.0), 10.0, false},
        {tb::Fold(60.0, 1), 5.0, false},
        {tb::Fold(120.0, 3), 4.0, false},
        {tb::BicubicOnSEdge(), 5.0, true},
        {tb::BoxCorner(), 10.0, false},
    };
}

TEST_F(FilletFarEdges, TheSkipLeavesTheResultBitForBit) {
    for (const TwinCase& c : TwinCases()) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        const RunResult full = RunTwin(c.pair, c.r, c.heldEnds, false);
        const RunResult skipped = RunTwin(c.pair, c.r, c.heldEnds, true);
        ASSERT_EQ(full.built, skipped.built);
        EXPECT_EQ(full.trimmed, skipped.trimmed);
        ASSERT_EQ(static_cast<bool>(full.fillet), static_cast<bool>(skipped.fillet));
        ASSERT_EQ(static_cast<bool>(full.joined), static_cast<bool>(skipped.joined));
        for (const auto& pair : {std::make_pair(&full.fillet, &skipped.fillet),
                                 std::make_pair(&full.joined, &skipped.joined)}) {
            if (!*pair.first) continue;
            const ON_Brep* a = OperatorTest::BrepOf(pair.first->Get());
            const ON_Brep* b = OperatorTest::BrepOf(pair.second->Get());
            ASSERT_TRUE(a != nullptr && b != nullptr);
            ExpectSameSurfaces(*a, *b);
        }
    }
}

TEST_F(FilletFarEdges, TheSupportsEdgesLieInTheirBoxes) {
    int boxed = 0;
    for (const TwinCase& c : TwinCases()) {
        SCOPED_TRACE(c.pair.name);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        boxed += ExpectEdgesInTheirBoxes(*twins.first.brep);
        boxed += ExpectEdgesInTheirBoxes(*twins.second.brep);
    }
    // The supports' trim edges are curves on their surfaces: they must be
    // boxed for the skip to act at all.
    EXPECT_GT(boxed, 0);
}

TEST_F(FilletFarEdges, TheContactsLieInTheirSpanBoxes) {
    // The kernel fillets of the runs' face pairs: on the post (a contact round
    // a closed face), the sphere band and the bicubic pair.
    for (const TwinCase& c : {TwinCases()[2], TwinCases()[4], TwinCases()[8]}) {
        SCOPED_TRACE(c.pair.name);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        const auto faces1 = FacesOfBrep(*twins.first.brep);
        const auto faces2 = FacesOfBrep(*twins.second.brep);
        int fillets = 0;
        for (const auto& f1 : faces1) {
            for (const auto& f2 : faces2) {
                HevKrRefPtr<KrxNurbsDiPar> s1, s2;
                if (!f1->GetSurface(s1, true) || !f2->GetSurface(s2, true) || !s1 || !s2) continue;
                int i1 = 0, i2 = 0, count = 0, sign1 = twins.sign1, sign2 = twins.sign2;
                double total = 0.0, empty = 0.0;
                HevKrTopFilletOperator::SegmentList segments;
                op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, sign1,
                                        s1.Get(), f1, HevKrRefPtr<KrxNurbsPCurve>(), sign2, s2.Get(), f2,
                                        HevKrRefPtr<KrxNurbsPCurve>(), segments);
                for (const auto& segment : segments) {
                    int index = 0;
                    HevKrRefPtr<KrxGeoFillet> fillet =
                        HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
                    if (!fillet) continue;
                    ++fillets;
                    ExpectRailsInTheirBoxes(*fillet);
                }
            }
        }
        EXPECT_GT(fillets, 0);
    }
}

// The skip of the point-to-edge searches (whether a contact point lies on
// a face's boundary, which edge a contact leaving its hold curve crosses):
// where the squared distance from the point to an edge's box is above 0.001
// (with the skip's margin of 1 %), the edge is not searched, the searches
// taking a point as on an edge only under 0.001. Checked on the supports'
// trim edges of the twin cases: for points on each edge moved off it by
// distances either side of that figure, and points scattered over the
// edge's box grown, every point the skip passes by lies farther than that
// from the edge by a dense scan (4,001 points, the scan's chord error far
// below the margin) and by the search itself. Both kinds of points occur.
TEST_F(FilletFarEdges, APointTheSkipPassesByIsNoBoundaryPointOfThatEdge) {
    const double kOnEdge = 0.001, kSkipped = 0.001 * 1.01;
    int passed = 0, searched = 0;
    std::uint32_t seed = 12345u;
    const auto random = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (const TwinCase& c : TwinCases()) {
        SCOPED_TRACE(c.pair.name);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        for (const ON_Brep* brep : {twins.first.brep.get(), twins.second.brep.get()}) {
            for (const auto& face : FacesOfBrep(*brep)) {
                std::vector<HevKrRefPtr<HevKrCurve>> edges;
                face->GetTrimCurves(edges);
                for (const auto& edge : edges) {
                    double lo[3], hi[3];
                    if (!HevKrTopFilletOperator::EdgeCurveBox(edge.Get(), lo, hi)) continue;
                    const double a = edge->GetStartParameter(), b = edge->GetEndParameter();
                    std::vector<Krx3DPoint> dense;
                    for (int i = 0; i <= 4000; ++i) {
                        HevKrDoubleList p;
                        edge->EvaluatePoint(a + (b - a) * i / 4000.0, p);
                        ASSERT_GE(p.size(), 3u);
                        dense.emplace_back(p[0], p[1], p[2]);
                    }
                    std::vector<Krx3DPoint> points;
                    for (int i = 0; i <= 12; ++i) {
                        const Krx3DPoint& on = dense[size_t(i) * 4000 / 12];
                        for (double off : {0.0, 0.01, 0.03, 0.0316, 0.0318, 0.033, 0.05, 0.3, 3.0}) {
                            const double z = 2.0 * random() - 1.0, phi = 2.0 * M_PI * random();
                            const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
                            points.emplace_back(on.GetX() + off * r * std::cos(phi), on.GetY() + off * r * std::sin(phi),
                                                on.GetZ() + off * z);
                        }
                    }
                    for (int i = 0; i < 60; ++i) {
                        double q[3];
                        for (int k = 0; k < 3; ++k) q[k] = lo[k] - 0.1 + (hi[k] - lo[k] + 0.2) * random();
                        points.emplace_back(q[0], q[1], q[2]);
                    }
                    for (const Krx3DPoint& p : points) {
                        const double x[3] = {p.GetX(), p.GetY(), p.GetZ()};
                        double gap = 0.0;
                        for (int k = 0; k < 3; ++k) {
                            const double d = std::max({0.0, lo[k] - x[k], x[k] - hi[k]});
                            gap += d * d;
                        }
                        if (!(gap > kSkipped)) {
                            ++searched;
                            continue;
                        }
                        ++passed;
                        double nearest = HUGE_VAL;
                        for (const Krx3DPoint& q : dense) nearest = std::min(nearest, q.DistanceTo(p));
                        EXPECT_GT(nearest * nearest, kOnEdge) << "point " << x[0] << " " << x[1] << " " << x[2];
                        double foot = 0.0;
                        EXPECT_GE(HevKrTopFilletOperator::DistanceToEdgeCurve(edge.Get(), x, &foot), kOnEdge)
                            << "point " << x[0] << " " << x[1] << " " << x[2];
                    }
                }
            }
        }
    }
    EXPECT_GT(passed, 100);
    EXPECT_GT(searched, 100);
}

HevKrRefPtr<HevKrTopFace> FirstFace(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces[0];
}

// A face of the surface trimmed to the polygon in (u, v).
HevKrRefPtr<HevKrTopFace> PolygonFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, const std::vector<Krx2DPoint>& c) {
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (std::size_t i = 0; i < c.size(); ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(c[i], c[(i + 1) % c.size()])), surface.Get())));
    }
    return FirstFace(GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1));
}

std::vector<Krx2DPoint> Box2(double u0, double u1, double v0, double v1) {
    return {Krx2DPoint(u0, v0), Krx2DPoint(u1, v0), Krx2DPoint(u1, v1), Krx2DPoint(u0, v1)};
}

struct SegmentFigures {
    double range[2], first[2], second[2];
    Krx3DVector exits[4];
};

std::vector<SegmentFigures> FiguresOf(const HevKrTopFilletOperator::SegmentList& segments) {
    std::vector<SegmentFigures> out;
    for (const auto& segment : segments) {
        SegmentFigures f;
        segment->GetRange(&f.range[0], &f.range[1]);
        segment->GetFirstContactRange(&f.first[0], &f.first[1]);
        segment->GetSecondContactRange(&f.second[0], &f.second[1]);
        segment->GetFirstExits(&f.exits[0], &f.exits[1]);
        segment->GetSecondExits(&f.exits[2], &f.exits[3]);
        out.push_back(f);
    }
    return out;
}

// Face pairs whose contacts cross trim edges, run along one within the
// tolerance, touch one at a single point, cross slanted edges or end on
// one where the other face ends before, beside edges far from them: the segments of every solution with and without
// the skip are the same (ranges, contact ranges, exit directions).
TEST_F(FilletFarEdges, TheSegmentsOfTrimmedFacePairsAreTheSame) {
    using namespace fillet_test;
    const HevKrRefPtr<KrxNurbsDiPar> plane1 = FirstHalfPlane(10.0, 10.0);
    const HevKrRefPtr<KrxNurbsDiPar> plane2 = SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const int sign1 = Keep(*plane1, 0, 0, 1) ? 1 : -1, sign2 = Keep(*plane2, 0, 1, 0) ? 1 : -1;
    const double o[3] = {-12, -12, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    const HevKrRefPtr<KrxNurbsDiPar> floor = MakePlane(o, du, dv, 0.0, 30.0, 0.0, 30.0);
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = QuarterCylinder(10.0, 8.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    const int floorSign = KeepsSide(*floor, 10, 10, up) ? 1 : -1;
    const int cylinderSign = KeepsSide(*cylinder, 0.5, 1.0, out) ? 1 : -1;
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> s1, s2;
        int sign1, sign2;
        std::vector<Krx2DPoint> face1, face2;  // empty: the whole surface
        bool startOnEdge = false;              // face 1 cut where the solution starts
    };
    // On the wedge the first contact runs along v = 5 (the radius).
    const Case cases[] = {
        {"crossing two edges", plane1, plane2, sign1, sign2, Box2(2, 8, 0, 10), {}},
        {"both faces trimmed", plane1, plane2, sign1, sign2, Box2(2, 8, 0, 10), Box2(1, 9, 0, 10)},
        {"along an edge", plane1, plane2, sign1, sign2, Box2(0, 10, 0, 5.0 + 1e-4), {}},
        {"touching at a point", plane1, plane2, sign1, sign2,
         {Krx2DPoint(0, 0), Krx2DPoint(10, 0), Krx2DPoint(10, 8), Krx2DPoint(6, 8), Krx2DPoint(5, 5),
          Krx2DPoint(4, 8), Krx2DPoint(0, 8)},
         {}},
        {"slanted edges", plane1, plane2, sign1, sign2,
         {Krx2DPoint(0, 0), Krx2DPoint(10, 0), Krx2DPoint(7, 10), Krx2DPoint(1, 10)},
         {}},
        {"cylinder on a cut floor", floor, cylinder, floorSign, cylinderSign, Box2(0, 20, 0, 30), {}},
        // The solution's start on an edge of the first face (the face cut
        // there below), the second face starting later.
        {"ending on an edge", plane1, plane2, sign1, sign2, {}, Box2(2, 10, 0, 10), true},
    };
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<KrxGeoFillet> fillet;
        op->CreateKernelFillet(fillet, 0, 5.0, HevKrRefPtr<KrxNurbsBlendLaw>());
        fillet->SetFirstSurface(c.s1.Get(), c.sign1);
        fillet->SetSecondSurface(c.s2.Get(), c.sign2);
        ASSERT_TRUE(fillet->Compute());
        ASSERT_GT(fillet->GetSegmentCount(), 0);
        std::vector<Krx2DPoint> polygon1 = c.face1.empty() ? Box2(0, 30, 0, 30) : c.face1;
        if (c.startOnEdge) {
            ASSERT_TRUE(fillet->SetCurrentSegment(0));
            double t0 = 0.0, t1 = 0.0, uv[2], d[2], dd[2];
            fillet->GetDomain(&t0, &t1);
            fillet->EvaluateFirstContact(t0, uv, d, dd);
            polygon1 = Box2(uv[0], 8, 0, 10);
        }
        HevKrRefPtr<HevKrTopFace> f1 = PolygonFace(c.s1, polygon1);
        HevKrRefPtr<HevKrTopFace> f2 = c.face2.empty() ? FirstFace(UtilityTest::SurfaceBody(c.s2))
                                                       : PolygonFace(c.s2, c.face2);
        ASSERT_TRUE(f1 && f2);
        int made = 0;
        for (int solution = 0; solution < fillet->GetSegmentCount(); ++solution) {
            HevKrTopFilletOperator::SegmentList full, skipped;
            HevKrTopFilletOperator::skipFarEdges = false;
            const bool a = op->CreateSegmentsOnFaces(fillet, solution, c.s1.Get(), c.s2.Get(), f1, f2, nullptr,
                                                     nullptr, nullptr, nullptr, full);
            HevKrTopFilletOperator::skipFarEdges = true;
            const bool b = op->CreateSegmentsOnFaces(fillet, solution, c.s1.Get(), c.s2.Get(), f1, f2, nullptr,
                                                     nullptr, nullptr, nullptr, skipped);
            EXPECT_EQ(a, b);
            const auto x = FiguresOf(full), y = FiguresOf(skipped);
            ASSERT_EQ(x.size(), y.size());
            made += static_cast<int>(x.size());
            for (std::size_t i = 0; i < x.size(); ++i) {
                for (int k = 0; k < 2; ++k) {
                    EXPECT_EQ(x[i].range[k], y[i].range[k]);
                    EXPECT_EQ(x[i].first[k], y[i].first[k]);
                    EXPECT_EQ(x[i].second[k], y[i].second[k]);
                }
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(x[i].exits[k].GetX(), y[i].exits[k].GetX());
                    EXPECT_EQ(x[i].exits[k].GetY(), y[i].exits[k].GetY());
                    EXPECT_EQ(x[i].exits[k].GetZ(), y[i].exits[k].GetZ());
                }
            }
        }
        EXPECT_GT(made, 0);
    }
}

}  // namespace
