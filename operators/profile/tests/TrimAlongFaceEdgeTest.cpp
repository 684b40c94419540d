// A cut that lies along a lone face's own boundary: the trim answers "no cut"
// without asking the host, and the host, asked directly with a cutter made the
// way the trim makes one, finds nothing to cut either. A cut that leaves the
// boundary somewhere still cuts.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

constexpr double kUMax = 12.0, kVMax = 8.0;
constexpr double kTolerance = 0.01;

// A bicubic patch over u in [0, 12], v in [0, 8] whose edges bend in space.
HevKrRefPtr<KrxNurbsDiPar> Patch() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, kUMax, 0.001), KrxKnotVector(4, 0.0, kVMax, 0.001), 3,
                                        false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s->SetControlPoint(i, j, Krx3DPoint(4.0 * i + 0.3 * j * j, 8.0 * j / 3.0 + 0.2 * i * i,
                                                0.8 * std::sin(1.0 * i + 0.7 * j)));
    return s;
}

// The control points of the patch's iso-curve at u = a (alongV) or v = a: the
// rows of the net blended by the cubic Bernstein weights at a.
std::vector<Krx3DPoint> IsoCurvePoints(const KrxNurbsDiPar& s, bool alongV, double a) {
    const double t = a / (alongV ? kUMax : kVMax);
    const double b[4] = {(1 - t) * (1 - t) * (1 - t), 3 * t * (1 - t) * (1 - t), 3 * t * t * (1 - t), t * t * t};
    std::vector<Krx3DPoint> points;
    for (int k = 0; k < 4; ++k) {
        Krx3DPoint q(0, 0, 0);
        for (int m = 0; m < 4; ++m) {
            Krx3DPoint c;
            if (alongV) {
                s.GetControlPoint(m, k, c);
            } else {
                s.GetControlPoint(k, m, c);
            }
            for (int z = 0; z < 3; ++z) q[z] += b[m] * c[z];
        }
        points.push_back(q);
    }
    return points;
}

struct Cut {
    bool alongV;  // the iso-curve u = a, else v = a
    double a;
    bool reversed;
};

// The host's cutter along one iso-curve: the ruled surface between the curve
// moved by the patch's unit normal both ways at its Greville points.
ON_Brep* Cutter(const KrxNurbsDiPar& s, const Cut& c) {
    const std::vector<Krx3DPoint> points = IsoCurvePoints(s, c.alongV, c.a);
    ON_NurbsCurve plus(3, false, 4, 4), minus(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) plus.m_knot[k] = minus.m_knot[k] = knots[k];
    for (int k = 0; k < 4; ++k) {
        const double g = k / 3.0;
        const double uv[2] = {c.alongV ? c.a : kUMax * g, c.alongV ? kVMax * g : c.a};
        Krx3DVector n;
        s.EvaluateNormal(uv, n);
        n.Normalize();
        const Krx3DPoint& q = points[std::size_t(k)];
        plus.SetCV(k, ON_3dPoint(q[0] + n[0], q[1] + n[1], q[2] + n[2]));
        minus.SetCV(k, ON_3dPoint(q[0] - n[0], q[1] - n[1], q[2] - n[2]));
    }
    std::unique_ptr<ON_NurbsSurface> ruled(ON_NurbsSurface::CreateRuledSurface(plus, minus));
    ON_Brep* brep = nullptr;
    if (ruled) CreateSurfaceFaceBrep(brep, ruled.get(), 1);
    return brep;
}

// The largest distance from the iso-curve to the patch's boundary, searched
// densely on both.
double LargestDistanceToBoundary(const KrxNurbsDiPar& s, const std::vector<Cut>& cuts) {
    std::vector<Krx3DPoint> boundary;
    for (int k = 0; k <= 4000; ++k) {
        const double t = k / 4000.0;
        const double uvs[4][2] = {{kUMax * t, 0}, {kUMax * t, kVMax}, {0, kVMax * t}, {kUMax, kVMax * t}};
        for (const auto& uv : uvs) {
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            boundary.push_back(p);
        }
    }
    double largest = 0.0;
    for (const Cut& c : cuts) {
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const double uv[2] = {c.alongV ? c.a : kUMax * t, c.alongV ? kVMax * t : c.a};
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            double nearest = HUGE_VAL;
            for (const Krx3DPoint& q : boundary) nearest = std::min(nearest, p.DistanceTo(q));
            largest = std::max(largest, nearest);
        }
    }
    return largest;
}

double Area(const HevKrRefPtr<HevKrTopBodyImpl>& body) {
    HevKrTopBodyImpl::FaceList faces;
    body->GetFaces(faces);
    double a = 0.0;
    for (const auto& f : faces) a += f->GetArea();
    return a;
}

class TrimAlongFaceEdge : public TrimPlateTest {};

TEST_F(TrimAlongFaceEdge, ACutAlongTheLoneFacesBoundaryIsNoCutAsForTheHost) {
    const HevKrRefPtr<KrxNurbsDiPar> s = Patch();
    const HevKrRefPtr<HevKrTopBody> patchBody = UtilityTest::SurfaceBody(s);
    const HevKrRefPtr<HevKrTopBodyImpl> patch(patchBody->GetBodyImpl());
    const ON_Brep& brep = *GeometryRef<ON_Brep>(patch->GetBrep()).Get();
    const double whole = Area(patch);
    // Along an edge, or a hair to a few tenths of the tolerance inside it; along
    // two edges through a corner.
    const std::vector<std::vector<Cut>> cases = {
        {{false, 0.0, false}},         {{false, 2e-4, false}},        {{true, 0.0, true}},
        {{true, 1e-3, false}},         {{false, kVMax - 3e-3, true}}, {{true, kUMax - 4e-3, false}},
        {{false, 0.0, false}, {true, kUMax, false}},
    };
    for (const std::vector<Cut>& cuts : cases) {
        const double off = LargestDistanceToBoundary(*s, cuts);
        ASSERT_LT(off, 0.45 * kTolerance);
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        ON_SimpleArray<ON_Brep*> cutterParts;
        for (const Cut& c : cuts) {
            std::vector<Krx3DPoint> points = IsoCurvePoints(*s, c.alongV, c.a);
            if (c.reversed) std::reverse(points.begin(), points.end());
            curves.push_back(UtilityTest::Bezier(points));
            cutterParts.Append(Cutter(*s, c));
        }
        std::unique_ptr<ON_Brep> cutter(cutterParts.Count() == 1 ? new ON_Brep(*cutterParts[0])
                                                                  : RhinoJoinBreps(cutterParts, kTolerance));
        for (int i = 0; i < cutterParts.Count(); ++i) delete cutterParts[i];
        ASSERT_TRUE(cutter);
        const HevKrRefPtr<HevKrTopBody> wireBody = UtilityTest::WireBody(curves);
        const HevKrRefPtr<HevKrTopBodyImpl> wire(wireBody->GetBodyImpl());
        for (int side : {1, -1, 0}) {
            SCOPED_TRACE(testing::Message() << cuts.size() << " curve(s), first at " << cuts[0].a << ", " << off
                                            << " off the boundary, side " << side);
            // The host, asked directly, keeps the whole face or nothing.
            ON_SimpleArray<ON_Brep*> hostPieces;
            if (side == 0) {
                RhinoBrepSplit(brep, *cutter, kTolerance, hostPieces);
            } else {
                RhinoBrepTrim(brep, *cutter, kTolerance, hostPieces);
            }
            double hostArea = 0.0;
            for (int i = 0; i < hostPieces.Count(); ++i) {
                HevKrRefPtr<HevKrTopBody> piece = UtilityTest::BrepBody(*hostPieces[i]);
                hostArea += Area(HevKrRefPtr<HevKrTopBodyImpl>(piece->GetBodyImpl()));
                delete hostPieces[i];
            }
            EXPECT_TRUE(hostPieces.Count() == 0 || (hostPieces.Count() == 1 && hostArea > whole - kTolerance * kTolerance))
                << hostPieces.Count() << " pieces, " << hostArea << " of " << whole;
            // The trim: no cut, no piece, and no call of the host.
            const int trims = zh::CallCount(zh::HostOp::BrepTrim), splits = zh::CallCount(zh::HostOp::BrepSplit);
            HevKrTopTrimBodyAtWireImpl op(patch.Get(), wire.Get(), nullptr, true, false);
            op.SetSide(side);
            op.SetTolerances(kTolerance, kTolerance);
            const bool cut = op.Run();
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            op.GetResults(pieces);
            if (cut) {
                // The face trim may take off a sliver a hair wide; it never
                // takes off more than that.
                double area = 0.0;
                for (const auto& p : pieces) area += Area(p);
                EXPECT_GT(off, 0.0);
                EXPECT_TRUE(side == 0 ? std::fabs(area - whole) < 1e-6 : std::fabs(area - whole) < 20.0 * off || area < 20.0 * off)
                    << area << " of " << whole;
            } else {
                EXPECT_TRUE(pieces.empty());
            }
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepSplit), splits);
        }
    }
}

// A cut along an edge that dips into the face on the way, or runs a little way
// inside it beyond half the tolerance, is a cut: both sides are kept apart.
TEST_F(TrimAlongFaceEdge, ACutLeavingTheBoundaryStillCuts) {
    const HevKrRefPtr<KrxNurbsDiPar> s = Patch();
    const HevKrRefPtr<HevKrTopBody> patchBody = UtilityTest::SurfaceBody(s);
    const HevKrRefPtr<HevKrTopBodyImpl> patch(patchBody->GetBodyImpl());
    const double whole = Area(patch);
    // The edge v = 0 with its middle points pulled a way into the face; the
    // iso-curve v = 0.5 inside it.
    std::vector<Krx3DPoint> dipping = IsoCurvePoints(*s, false, 0.0);
    const std::vector<Krx3DPoint> inner = IsoCurvePoints(*s, false, 1.5);
    for (int k = 1; k <= 2; ++k) dipping[std::size_t(k)] = inner[std::size_t(k)];
    const std::vector<std::vector<Krx3DPoint>> cases = {dipping, IsoCurvePoints(*s, false, 0.5)};
    for (const std::vector<Krx3DPoint>& points : cases) {
        const HevKrRefPtr<HevKrTopBody> wireBody = UtilityTest::WireBody({UtilityTest::Bezier(points)});
        const HevKrRefPtr<HevKrTopBodyImpl> wire(wireBody->GetBodyImpl());
        HevKrTopTrimBodyAtWireImpl op(patch.Get(), wire.Get(), nullptr, true, false);
        op.SetSide(0);
        op.SetTolerances(kTolerance, kTolerance);
        ASSERT_TRUE(op.Run());
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
        op.GetResults(pieces);
        ASSERT_EQ(pieces.size(), 2u);
        const double a = Area(pieces[0]), b = Area(pieces[1]);
        EXPECT_NEAR(a + b, whole, 1e-3 * whole);
        EXPECT_GT(std::min(a, b), 0.01 * whole);
    }
}

}  // namespace
