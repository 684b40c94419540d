// A body of many faces cut along one long wire, as a fillet run cuts its
// supports along the contact: strips of a wall leaning at 60, 90 and 120
// degrees from a floor, cut along a line at a height up the wall (its
// pieces joined on the strips' common edges, or in their middles), a half
// cylinder of faces cut along an arc at a height, and a closed ring of 4 and
// of 16 cylinder faces cut along its whole circle. What the crossing search
// keeps of the cut's curves from face to face answers as a search that
// measures them afresh for every face; the crossings lie where a dense search
// along the cut in space finds it passing the faces' side edges; the body
// trimmed as a whole holds the faces and the area that each face trimmed on
// its own gives, its area and free boundary against their closed forms.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

namespace tb = OrvaneTestBreps;
using Point = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

double Distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

HevKrRefPtr<HevKrTopBodyImpl> ImplOf(const HevKrRefPtr<HevKrTopBody>& body) {
    return body ? HevKrRefPtr<HevKrTopBodyImpl>(body->GetBodyImpl()) : nullptr;
}

HevKrRefPtr<HevKrTopBodyImpl> BodyOf(const tb::Description& description) {
    const tb::Twins twins = tb::Build(description);
    return ImplOf(UtilityTest::BrepBody(*twins.brep));
}

// The single-face bodies joined into one body.
HevKrRefPtr<HevKrTopBodyImpl> Joined(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& parts) {
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    factory->GetOrCreateImpl(true);
    for (const auto& p : parts) bodies.emplace_back(factory->WrapBody(p.Get()));
    HevKrTopAssembleOperator assemble(bodies, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    if (!assemble.Execute()) return nullptr;
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    return count == 1 ? ImplOf(HevKrRefPtr<HevKrTopBody>(joined)) : nullptr;
}

// A circle arc of radius R about the z axis at height z, from angle a0 to a1,
// as rational quadratic pieces of at most a quarter turn each.
std::vector<HevKrRefPtr<KrxCurve>> Arc(double R, double z, double a0, double a1) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    const int pieces = std::max(1, int(std::ceil((a1 - a0) / (0.5 * kPi) - 1e-9)));
    for (int k = 0; k < pieces; ++k) {
        const double s = a0 + (a1 - a0) * k / pieces, e = a0 + (a1 - a0) * (k + 1) / pieces, m = 0.5 * (s + e);
        const double w = std::cos(0.5 * (e - s)), far = R / w;
        const std::vector<double> values = {R * std::cos(s),       R * std::sin(s),       z,     1.0,
                                            w * far * std::cos(m), w * far * std::sin(m), w * z, w,
                                            R * std::cos(e),       R * std::sin(e),       z,     1.0};
        curves.push_back(HevKrRefPtr<KrxCurve>(
            HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true)));
    }
    return curves;
}

// The face boundary as the trim builds it: the outer loop's curves on the face.
HevKrRefPtr<KrxWire> BoundaryWire(HevKrTopFaceImpl* face) {
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    std::vector<int> senses;
    face->GetOuterLoopEdgesAndSenses(edges, senses, 0.01);
    auto boundary = HevKrMakeRef<KrxWire>();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        if (!edges[i] || !edges[i]->GetKernelCurveWithOptions(curve, face, nullptr, true, true, 0.001) || !curve) {
            continue;
        }
        KrxCurve* copy = nullptr;
        curve->Clone(copy);
        HevKrRefPtr<KrxCurve> held = HevKrRefPtr<KrxCurve>::Adopt(copy);
        if (senses[i] == -1 && held->GetKind() != KrxCurve::kPCurve) held->Reverse();
        boundary->AddCurve(held);
    }
    boundary->UpdateClosed(0.01, 2.0 * kPi);
    return boundary;
}

double FaceArea(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, int* faceCount = nullptr) {
    double a = 0.0;
    int count = 0;
    for (const auto& piece : pieces) {
        HevKrTopBodyImpl::FaceList faces;
        piece->GetFaces(faces);
        for (const auto& f : faces) a += f->GetArea();
        count += int(faces.size());
    }
    if (faceCount != nullptr) *faceCount = count;
    return a;
}

// The length of the edges of one face only.
double FreeBoundary(const HevKrTopBodyImpl& body) {
    const ON_Brep* brep = body.GetBrep().object;
    double length = 0.0;
    for (int ei = 0; brep != nullptr && ei < brep->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep->m_E[ei];
        double l = 0.0;
        if (edge.m_ti.Count() == 1 && edge.GetLength(&l)) length += l;
    }
    return length;
}

bool Contains(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, const Krx3DPoint& p) {
    for (const auto& piece : pieces) {
        const double d = piece->ClosestPoint(p);
        if (d >= 0.0 && d < 1e-6) return true;
    }
    return false;
}

// One chain: its faces (each a body of its own, and the same faces joined),
// the cut, each face's side point and the direction off it that keeps the
// part below the cut, the closed forms, and the side edges of each face
// (where the cut passes from one face to the next) as a signed measure of a
// point against each: a crossing is where the measure changes sign along
// the cut within the face's extent.
struct Chain {
    std::string name;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> faces;
    std::vector<HevKrRefPtr<KrxCurve>> cut;
    bool closed = false;
    std::vector<Krx3DPoint> sidePoints;
    std::vector<Krx3DVector> keepBelow;
    // A point of the cut at s in [0, 1] (its closed form).
    std::function<Point(double)> cutAt;
    // The measures of the side edges of face f, and whether a point lies
    // over the face's extent between them.
    std::function<std::vector<std::function<double(const Point&)>>(int)> sides;
    std::function<bool(int, const Point&)> within;
    Krx3DPoint below, above;  // a point of each part
    double areaBelow = 0.0, areaAbove = 0.0, boundaryBelow = 0.0, boundaryAbove = 0.0;
};

Chain Fold(double degrees, int strips, bool jointsOnEdges) {
    const double a = degrees * kPi / 180.0, h = 30.0, size = 100.0;
    const tb::FilletPair pair = tb::Fold(degrees, strips, size);
    Chain c;
    c.name = pair.name + (jointsOnEdges ? ", joints on the edges" : ", joints mid-strip");
    const auto at = [&](double x, double up) { return Krx3DPoint(x, up * std::cos(a), up * std::sin(a)); };
    const Krx3DVector normal(0, std::sin(a), -std::cos(a));
    for (int k = 0; k < strips; ++k) {
        tb::Description one{pair.second.name, {pair.second.faces[std::size_t(k)]}};
        c.faces.push_back(BodyOf(one));
        c.sidePoints.push_back(at(size * (k + 0.5) / strips, 0.5 * h));
        c.keepBelow.push_back(normal);
    }
    std::vector<double> xs{-1.0};
    for (int k = 1; k < strips; ++k) xs.push_back(size * (k - (jointsOnEdges ? 0.0 : 0.5)) / strips);
    if (!jointsOnEdges) xs.push_back(size * (strips - 0.5) / strips);
    xs.push_back(size + 1.0);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) c.cut.push_back(UtilityTest::Segment(at(xs[i], h), at(xs[i + 1], h)));
    c.cutAt = [=](double s) {
        const double x = -1.0 + (size + 2.0) * s;
        return Point{x, h * std::cos(a), h * std::sin(a)};
    };
    c.sides = [=](int f) {
        const double x0 = size * f / strips, x1 = size * (f + 1) / strips;
        return std::vector<std::function<double(const Point&)>>{[=](const Point& p) { return p[0] - x0; },
                                                                [=](const Point& p) { return p[0] - x1; }};
    };
    c.within = [=](int f, const Point& p) {
        const double x0 = size * f / strips, x1 = size * (f + 1) / strips;
        return p[0] >= x0 - 1e-6 && p[0] <= x1 + 1e-6;
    };
    c.below = at(50.0, 0.5 * h);
    c.above = at(50.0, 0.5 * (h + size));
    c.areaBelow = size * h;
    c.areaAbove = size * (size - h);
    c.boundaryBelow = 2.0 * (size + h);
    c.boundaryAbove = 2.0 * (size + size - h);
    return c;
}

// Faces 0..count-1 of a ring of n cylinder faces (radius 30, height 60) cut
// at height 20: the whole ring along its circle, or a part of it along an
// arc running on past both of its ends.
Chain Cylinder(int n, int count) {
    const double R = 30.0, height = 60.0, z = 20.0;
    tb::Curve2d wall = tb::Line2d(R, 0.0, R, height);
    wall.knots = {0.0, 0.0, height, height};
    const tb::Description ring = tb::RevolvedBand("post", n, wall);
    Chain c;
    c.closed = count == n;
    c.name = c.closed ? "a closed ring of " + std::to_string(n) + " cylinder faces"
                      : std::to_string(count) + " of a ring of " + std::to_string(n) + " cylinder faces";
    const double step = 2.0 * kPi / n;
    // The faces run round from angle 0 (the ring's seam).
    for (int k = 0; k < count; ++k) {
        tb::Description one{ring.name, {ring.faces[std::size_t(k)]}};
        c.faces.push_back(BodyOf(one));
        const double m = step * (k + 0.5);
        c.sidePoints.push_back(Krx3DPoint(R * std::cos(m), R * std::sin(m), 0.5 * z));
        c.keepBelow.push_back(Krx3DVector(std::cos(m), std::sin(m), 0.0));
    }
    // A closed cut starts clear of the faces' joints.
    const double a0 = c.closed ? 0.3 : -0.2, a1 = c.closed ? 0.3 + 2.0 * kPi : step * count + 0.2;
    c.cut = Arc(R, z, a0, a1);
    c.cutAt = [=](double s) {
        const double t = a0 + (a1 - a0) * s;
        return Point{R * std::cos(t), R * std::sin(t), z};
    };
    // The side edges: the half-planes at the faces' end angles (the measure
    // across the plane through the axis, a point on the far half told apart
    // by `within`).
    c.sides = [=](int f) {
        std::vector<std::function<double(const Point&)>> out;
        for (const double t : {step * f, step * (f + 1)}) {
            out.push_back([=](const Point& p) { return -std::sin(t) * p[0] + std::cos(t) * p[1]; });
        }
        return out;
    };
    c.within = [=](int f, const Point& p) {
        const double m = step * (f + 0.5);
        const double along = std::cos(m) * p[0] + std::sin(m) * p[1];
        return along >= R * std::cos(0.5 * step) - 1e-6;
    };
    const double m = 0.5 * step * count;
    c.below = Krx3DPoint(R * std::cos(m), R * std::sin(m), 0.5 * z);
    c.above = Krx3DPoint(R * std::cos(m), R * std::sin(m), 0.5 * (z + height));
    const double arc = R * step * count;
    c.areaBelow = arc * z;
    c.areaAbove = arc * (height - z);
    c.boundaryBelow = c.closed ? 2.0 * arc : 2.0 * (arc + z);
    c.boundaryAbove = c.closed ? 2.0 * arc : 2.0 * (arc + height - z);
    return c;
}

// Where the cut passes a side edge of face f, by a dense search along its
// closed form: a change of the edge's sign between two of 20000 samples,
// halved down to the rounding, over the face's extent.
std::vector<Point> DenseCrossings(const Chain& c, int f) {
    std::vector<Point> found;
    const int samples = 20000;
    for (const auto& side : c.sides(f)) {
        for (int i = 0; i < samples; ++i) {
            double s0 = double(i) / samples, s1 = double(i + 1) / samples;
            const double m0 = side(c.cutAt(s0)), m1 = side(c.cutAt(s1));
            if (!(m0 == 0.0 || (m0 < 0.0) != (m1 < 0.0))) continue;
            if (m1 == 0.0 && i + 1 < samples) continue;  // taken at the next sample's start
            if (m0 == 0.0) s1 = s0;
            for (int k = 0; k < 60 && s1 > s0; ++k) {
                const double mid = 0.5 * (s0 + s1);
                if ((side(c.cutAt(mid)) < 0.0) == (m0 < 0.0)) {
                    s0 = mid;
                } else {
                    s1 = mid;
                }
            }
            const Point p = c.cutAt(0.5 * (s0 + s1));
            if (c.within(f, p)) found.push_back(p);
        }
    }
    return found;
}

class TrimChainCutMeasures : public TrimPlateTest {};

std::vector<Chain> Chains() {
    std::vector<Chain> chains;
    for (const double degrees : {60.0, 90.0, 120.0}) {
        for (const int strips : {4, 16}) chains.push_back(Fold(degrees, strips, true));
    }
    chains.push_back(Fold(90.0, 16, false));
    chains.push_back(Cylinder(16, 8));
    chains.push_back(Cylinder(4, 4));
    chains.push_back(Cylinder(16, 16));
    return chains;
}

// Face by face, the crossings found with the cut's measures kept from the
// faces before are the crossings found with them measured afresh (the same
// curves and parameters), and lie where the dense search finds the cut
// passing the face's side edges: one crossing each.
TEST_F(TrimChainCutMeasures, KeptMeasuresFindTheCrossingsOfFreshOnesAndOfADenseSearch) {
    for (const Chain& c : Chains()) {
        SCOPED_TRACE(c.name);
        const HevKrRefPtr<HevKrTopBodyImpl> body = Joined(c.faces);
        ASSERT_TRUE(body);
        HevKrTopBodyImpl::FaceList faces;
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), c.faces.size());
        auto cut = HevKrMakeRef<KrxWire>(c.cut);
        cut->UpdateClosed(0.01, 2.0 * kPi);
        ASSERT_EQ(cut->IsClosed(), c.closed);
        HevKrTrimCutMeasures kept;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            // The joined body's faces in their own order: each is told by the
            // side point of the single face it lies at.
            int which = -1;
            for (std::size_t k = 0; k < c.faces.size(); ++k) {
                const double d = faces[f]->ClosestPoint(c.sidePoints[k]);
                if (d >= 0.0 && d < 1e-6) which = int(k);
            }
            ASSERT_GE(which, 0);
            SCOPED_TRACE(testing::Message() << "face " << which);
            const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[f].Get());
            ASSERT_GE(boundary->GetCurveCount(), 4);
            const ON_BrepFace* host = faces[f]->GetFace().Get();
            const std::vector<HevKrTrimCrossing> fresh = FindTrimCrossings(*cut, *boundary, host, 0.01);
            const std::vector<HevKrTrimCrossing> withKept = FindTrimCrossings(*cut, *boundary, host, 0.01, true, &kept);
            ASSERT_EQ(withKept.size(), fresh.size());
            for (std::size_t k = 0; k < fresh.size(); ++k) {
                EXPECT_EQ(withKept[k].cutCurve, fresh[k].cutCurve);
                EXPECT_EQ(withKept[k].cutParameter, fresh[k].cutParameter);
                EXPECT_EQ(withKept[k].boundaryCurve, fresh[k].boundaryCurve);
                EXPECT_EQ(withKept[k].boundaryParameter, fresh[k].boundaryParameter);
            }
            const std::vector<Point> dense = DenseCrossings(c, which);
            ASSERT_EQ(dense.size(), 2u);
            std::vector<int> matched(dense.size(), 0);
            for (const HevKrTrimCrossing& x : withKept) {
                double p[3];
                cut->GetCurves()[std::size_t(x.cutCurve)]->Evaluate(x.cutParameter, p);
                double q[3];
                boundary->GetCurves()[std::size_t(x.boundaryCurve)]->Evaluate(x.boundaryParameter, q);
                const Point onCut{p[0], p[1], p[2]};
                EXPECT_LT(Distance(onCut, {q[0], q[1], q[2]}), 1e-3);
                for (std::size_t k = 0; k < dense.size(); ++k) {
                    if (Distance(onCut, dense[k]) < 1e-3) ++matched[k];
                }
            }
            for (std::size_t k = 0; k < dense.size(); ++k) EXPECT_EQ(matched[k], 1) << "dense crossing " << k;
        }
    }
}

// The joined body trimmed as a whole, on either side of the cut: its piece
// holds as many faces and as much area (within 1e-9 of it) as the faces
// trimmed one by one on their own, and the part's area and free boundary are
// the closed forms'.
TEST_F(TrimChainCutMeasures, AWholeBodyTrimHoldsWhatItsFacesTrimmedAloneHold) {
    for (const Chain& c : Chains()) {
        SCOPED_TRACE(c.name);
        const HevKrRefPtr<HevKrTopBodyImpl> body = Joined(c.faces);
        ASSERT_TRUE(body);
        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::WireBody(c.cut));
        ASSERT_TRUE(wire);
        int belowKept = 0;
        for (const double towards : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "side direction " << towards);
            const std::size_t middle = c.faces.size() / 2;
            HevKrTopTrimBodyAtWireImpl whole(body.Get(), wire.Get(), nullptr, false, false);
            whole.SetSidePoint(c.sidePoints[middle], c.keepBelow[middle] * towards, 0);
            ASSERT_TRUE(whole.Run());
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            whole.GetResults(pieces);
            ASSERT_EQ(pieces.size(), 1u);
            const bool below = Contains(pieces, c.below);
            ASSERT_NE(Contains(pieces, c.above), below);
            belowKept += below ? 1 : 0;
            int faceCount = 0;
            const double area = FaceArea(pieces, &faceCount);
            double alone = 0.0;
            int aloneFaces = 0;
            for (std::size_t k = 0; k < c.faces.size(); ++k) {
                HevKrTopTrimBodyAtWireImpl one(c.faces[k].Get(), wire.Get(), nullptr, false, false);
                one.SetSidePoint(c.sidePoints[k], c.keepBelow[k] * towards, 0);
                ASSERT_TRUE(one.Run()) << "face " << k;
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> part;
                one.GetResults(part);
                int n = 0;
                alone += FaceArea(part, &n);
                aloneFaces += n;
            }
            EXPECT_EQ(faceCount, aloneFaces);
            EXPECT_NEAR(area, alone, 1e-9 * alone);
            const double closedArea = below ? c.areaBelow : c.areaAbove;
            const double closedBoundary = below ? c.boundaryBelow : c.boundaryAbove;
            EXPECT_NEAR(area, closedArea, 1e-6 * closedArea);
            EXPECT_NEAR(FreeBoundary(*pieces[0]), closedBoundary, 1e-6 * closedBoundary);
        }
        // One side each way.
        EXPECT_EQ(belowKept, 1);
    }
}

}  // namespace
