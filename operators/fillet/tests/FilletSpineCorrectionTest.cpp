// The spine correction of the fillet run: planes across the fillet at the
// chain's ends, the spine bent through them normal to each and extended
// straight, the chain computed again along it. Checked on the corrected
// spine itself (positions and finite-difference tangents at its joints,
// against the planes) and on the fillet that comes out of the run (the
// rolling-ball properties at 50 stations of every fitted surface, measured
// with the supports' own global closest points).
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kSpineApprox = 0.01;
constexpr double kSpineNormalTolerance = 0.5 * M_PI / 180.0;

// The run keeping a copy of its fitted surfaces.
class SpineCorrectionRun : public HevKrTopFilletOperator310 {
public:
    SpineCorrectionRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    bool FinishRun(RunLists& lists, int& trimStatus) override {
        fitted = lists.surfaces;
        segmentCount = lists.segments.size();
        return HevKrTopFilletOperator310::FinishRun(lists, trimStatus);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
    size_t segmentCount = 0;
};

HevKrRefPtr<SpineCorrectionRun> SpineCorrectionOperator(const fillet_pairs::Supports& p, double radius) {
    HevKrRefPtr<SpineCorrectionRun> op = HevKrMakeRef<SpineCorrectionRun>();
    op->SetRadii(radius, radius, 1.5, 0);
    op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s1));
    op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s2));
    op->support1Orientation = p.sign1;
    op->support2Orientation = p.sign2;
    op->SetTrimOptions(1, 1, 0);
    return op;
}

// A cubic Bezier piece through four points.
HevKrRefPtr<KrxCurve> SpineCubic(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& q : points) values.insert(values.end(), {q[0], q[1], q[2]});
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false));
}

// The spine as a body of the pieces, made by the supports' factory.
HevKrRefPtr<HevKrTopObject> SpineBody(const HevKrTopFilletOperator& op, std::vector<HevKrRefPtr<KrxCurve>> pieces) {
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(std::move(pieces));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    if (!factory) return {};
    return HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromWire(op.config.Get(), wire, true, 0.01, 0.001));
}

// Point of curve i of the wire at the fraction f of its domain.
Krx3DPoint SpinePointAt(const KrxWire& wire, int i, double f) {
    double a = 0, b = 0;
    wire.GetCurveDomain(i, a, b);
    Krx3DPoint p;
    wire.EvaluateCurveAt(a + (b - a) * f, i, p);
    return p;
}

// Unit tangent at the start (end) of curve i by a one-sided finite
// difference over a millionth of its domain.
Krx3DVector SpineDifferenceTangent(const KrxWire& wire, int i, bool atEnd) {
    const double h = 1e-6;
    Krx3DVector d = atEnd ? SpinePointAt(wire, i, 1.0) - SpinePointAt(wire, i, 1.0 - h)
                          : SpinePointAt(wire, i, h) - SpinePointAt(wire, i, 0.0);
    d.Normalize();
    return d;
}

double SpineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

// Distance from the point to the wire by dense sampling refined by golden
// sections on each curve.
double SpineSampledDistance(const KrxWire& wire, const Krx3DPoint& q) {
    double best = 1e300;
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        const int n = 400;
        int bestK = 0;
        double bestD = 1e300;
        for (int k = 0; k <= n; ++k) {
            const double d = SpinePointAt(wire, i, double(k) / n).DistanceTo(q);
            if (d < bestD) {
                bestD = d;
                bestK = k;
            }
        }
        double lo = std::max(0.0, (bestK - 1.0) / n), hi = std::min(1.0, (bestK + 1.0) / n);
        for (int it = 0; it < 80; ++it) {
            const double m1 = lo + (hi - lo) * 0.381966, m2 = hi - (hi - lo) * 0.381966;
            if (SpinePointAt(wire, i, m1).DistanceTo(q) < SpinePointAt(wire, i, m2).DistanceTo(q)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        best = std::min({best, bestD, SpinePointAt(wire, i, 0.5 * (lo + hi)).DistanceTo(q)});
    }
    return best;
}

Krx3DPoint SpineSurfacePoint(const KrxNurbsDiPar& s, double u, double v, Krx3DVector* normal) {
    const double uv[2] = {u, v};
    std::vector<double> p, su, sv;
    s.EvaluateFirst(uv, p, su, sv);
    if (normal != nullptr) {
        *normal = Krx3DVector(su[0], su[1], su[2]).Cross(Krx3DVector(sv[0], sv[1], sv[2]));
        normal->Normalize();
    }
    return Krx3DPoint(p[0], p[1], p[2]);
}

double SpineSupportFoot(KrxNurbsDiPar& support, const Krx3DPoint& p, Krx3DVector* normal) {
    double uv[2] = {0, 0};
    const double d = support.ClosestPoint(p, uv, false);
    if (normal != nullptr) SpineSurfacePoint(support, uv[0], uv[1], normal);
    return d;
}

struct SpineWorst {
    double contact = 0, circle = 0, centre = 0, angle = 0;
    int stations = 0;
};

// At 50 stations of the fitted surface the cross curve ends on both
// supports, runs on the circle through its ends and middle, that circle's
// centre lies at the radius from both supports, and the normals agree at
// the contacts.
void SpineCheckRails(const KrxNurbsDiPar& surface, fillet_pairs::Supports& p, double radius, SpineWorst& w) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    for (int i = 0; i < 50; ++i) {
        const double u = u0 + (u1 - u0) * (i + 0.5) / 50.0;
        Krx3DVector f1, f2, n1, n2;
        const Krx3DPoint a = SpineSurfacePoint(surface, u, v0, &f1), b = SpineSurfacePoint(surface, u, v1, &f2);
        const Krx3DPoint m = SpineSurfacePoint(surface, u, 0.5 * (v0 + v1), nullptr);
        w.contact = std::max({w.contact, SpineSupportFoot(*p.s1, a, &n1), SpineSupportFoot(*p.s2, b, &n2)});
        const Krx3DVector ab = m - a, ac = b - a, n = ab.Cross(ac);
        const Krx3DVector t = n.Cross(ab) * ac.SquaredLength() + ac.Cross(n) * ab.SquaredLength();
        const Krx3DPoint c = a + t * (0.5 / n.SquaredLength());
        const double r = a.DistanceTo(c);
        const Krx3DVector pn = n.GetNormalized();
        for (int j = 1; j < 20; ++j) {
            const Krx3DPoint q = SpineSurfacePoint(surface, u, v0 + (v1 - v0) * j / 20.0, nullptr);
            w.circle = std::max(w.circle, std::hypot((q - c).Dot(pn), q.DistanceTo(c) - r));
        }
        w.centre = std::max({w.centre, std::fabs(SpineSupportFoot(*p.s1, c, nullptr) - radius),
                             std::fabs(SpineSupportFoot(*p.s2, c, nullptr) - radius)});
        w.angle = std::max({w.angle, std::acos(std::min(1.0, std::fabs(f1.Dot(n1)))),
                            std::acos(std::min(1.0, std::fabs(f2.Dot(n2))))});
        ++w.stations;
    }
}

class FilletSpineCorrection : public UtilityTest::FreshFactoryTest {};

}  // namespace

// On the 90-degree planes (radius 5, x from 0 to 100) the spine runs near
// the fillet's centre line the way the chain runs, a little too long at
// both ends and turned by about half a degree there. The one-segment open
// chain gives one plane at each end; both construction modes bend the spine
// through them. (The spine's own joint between the planes is not held: the
// bending spreads along the curves beside a plane.)
TEST_F(FilletSpineCorrection, TheCorrectedSpineMeetsThePlanesNormallyAndStaysTangentContinuous) {
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
        HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, 5.0);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetOrientationsAndKind(p.sign1, p.sign2, 0, 1, 3, mode);
        const std::vector<HevKrRefPtr<KrxCurve>> pieces = {
            SpineCubic({Krx3DPoint(104, 5, 5), Krx3DPoint(86, 4.9, 5.2), Krx3DPoint(68, 5, 5), Krx3DPoint(50, 5, 5)}),
            SpineCubic({Krx3DPoint(50, 5, 5), Krx3DPoint(32, 5, 5), Krx3DPoint(14, 5.2, 5.1), Krx3DPoint(-4, 5, 5)})};
        HevKrRefPtr<KrxWire> original = HevKrMakeRef<KrxWire>(pieces);
        HevKrRefPtr<HevKrTopObject> spine = SpineBody(*op, pieces);
        ASSERT_TRUE(spine);
        // The caller's spine guides the sections and is the one corrected.
        op->SetInput(spine);
        op->SetSecondSpine(spine);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        EXPECT_EQ(op->recomputeFlag, 0);

        // One plane at each end of the chain, on the spine, across the
        // fillet (it holds the direction from one contact to the other,
        // (0, 1, -1) on these planes) and near the edge's direction, at the
        // contacts' ends x = 0 and 100.
        ASSERT_EQ(op->spinePlanes.size(), 2u);
        std::vector<double> ends;
        for (size_t k = 0; k < 2; ++k) {
            const auto& plane = op->spinePlanes[k];
            EXPECT_EQ(plane.tag, 0);
            EXPECT_LT(SpineSampledDistance(*original, plane.origin), 1e-6) << k;
            EXPECT_LT(std::fabs(plane.normal.GetNormalized().Dot(Krx3DVector(0, 1, -1).GetNormalized())), 1e-6) << k;
            EXPECT_LT(std::min(SpineAngle(plane.normal, Krx3DVector(1, 0, 0)),
                               SpineAngle(plane.normal, Krx3DVector(-1, 0, 0))),
                      0.02)
                << k;
            ends.push_back(plane.origin[0]);
        }
        std::sort(ends.begin(), ends.end());
        EXPECT_NEAR(ends[0], 0.0, 0.05);
        EXPECT_NEAR(ends[1], 100.0, 0.05);

        // The operator keeps the corrected spine: straight pieces of 10 at
        // both ends, joints without gap, tangent continuous throughout.
        ASSERT_TRUE(op->spineWire);
        EXPECT_EQ(op->spineSource, 2);
        EXPECT_NE(op->spineInput2.Get(), spine.Get());
        const KrxWire& corrected = *op->spineWire;
        ASSERT_GE(corrected.GetCurveCount(), 3);
        const int last = corrected.GetCurveCount() - 1;
        EXPECT_NEAR(SpinePointAt(corrected, 0, 0.0).DistanceTo(SpinePointAt(corrected, 0, 1.0)), 10.0, 1e-9);
        EXPECT_NEAR(SpinePointAt(corrected, last, 0.0).DistanceTo(SpinePointAt(corrected, last, 1.0)), 10.0, 1e-9);
        for (int i = 0; i < last; ++i) {
            EXPECT_LT(SpinePointAt(corrected, i, 1.0).DistanceTo(SpinePointAt(corrected, i + 1, 0.0)), 1e-9) << i;
        }
        auto tangentContinuousAt = [&](int i) {
            return SpineAngle(SpineDifferenceTangent(corrected, i, true), SpineDifferenceTangent(corrected, i + 1, false));
        };
        EXPECT_LT(tangentContinuousAt(0), 1e-4);
        EXPECT_LT(tangentContinuousAt(last - 1), 1e-4);
        // Where the planes are, the spine passes through them along their
        // normals.
        for (const auto& plane : op->spinePlanes) {
            int joint = -1;
            double best = 1e300;
            for (int i = 0; i < last; ++i) {
                const double d = std::fabs((SpinePointAt(corrected, i, 1.0) - plane.origin).Dot(plane.normal));
                if (d < best) {
                    best = d;
                    joint = i;
                }
            }
            EXPECT_LT(best, 1e-9);
            EXPECT_LT(tangentContinuousAt(joint), 1e-4);
            const Krx3DVector t = SpineDifferenceTangent(corrected, joint, true);
            EXPECT_LT(std::min(SpineAngle(t, plane.normal), SpineAngle(t, -plane.normal)), 1e-4);
            // Near the fillet's centre line, where the spine was.
            EXPECT_LT(SpineSampledDistance(*original, SpinePointAt(corrected, joint, 1.0)), 0.3);
        }

        // The caller's spine body itself is left as it was.
        HevKrRefPtr<KrxWire> given;
        HevKrRefPtr<HevKrTopBody>(spine)->GetOrientedEdgeWire(given);
        ASSERT_TRUE(given);
        ASSERT_EQ(given->GetCurveCount(), 2);
        for (double f : {0.0, 0.3, 1.0}) {
            EXPECT_LT(SpinePointAt(*given, 0, f).DistanceTo(SpinePointAt(*original, 0, f)), 1e-9) << f;
            EXPECT_LT(SpinePointAt(*given, 1, f).DistanceTo(SpinePointAt(*original, 1, f)), 1e-9) << f;
        }

        // The fillet along the corrected spine is the rolling ball's.
        ASSERT_FALSE(op->fitted.empty());
        SpineWorst w;
        for (const auto& s : op->fitted) SpineCheckRails(*s, p, 5.0, w);
        EXPECT_LT(w.contact, kSpineApprox);
        EXPECT_LT(w.circle, kSpineApprox);
        EXPECT_LT(w.centre, kSpineApprox);
        EXPECT_LT(w.angle, kSpineNormalTolerance);
        EXPECT_EQ(w.stations, 50 * static_cast<int>(op->fitted.size()));
    }
}

// The bicubic pair (edge along x from 0 to 20, walls leaning 70 to 110
// degrees), the strip over the contacts' common range: the run with the
// spine corrected still gives the rolling ball's fillet.
TEST_F(FilletSpineCorrection, TheBicubicPairsFilletAlongTheCorrectedSpineIsTheRollingBalls) {
    fillet_pairs::Supports p = fillet_pairs::BicubicPatches();
    HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, 5.0);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetOrientationsAndKind(p.sign1, p.sign2, 0, 1, 3, 2);
    HevKrRefPtr<HevKrTopObject> spine = SpineBody(
        *op, {SpineCubic({Krx3DPoint(24, 5, 5), Krx3DPoint(15, 5, 5.1), Krx3DPoint(6, 5.1, 5), Krx3DPoint(-3, 5, 5)})});
    ASSERT_TRUE(spine);
    op->SetInput(spine);
    op->SetSecondSpine(spine);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(op->spinePlanes.size(), 2u);
    EXPECT_EQ(op->spineSource, 2);
    EXPECT_NE(op->spineInput2.Get(), spine.Get());
    ASSERT_FALSE(op->fitted.empty());
    SpineWorst w;
    for (const auto& s : op->fitted) SpineCheckRails(*s, p, 5.0, w);
    EXPECT_LT(w.contact, kSpineApprox);
    EXPECT_LT(w.circle, kSpineApprox);
    EXPECT_LT(w.centre, kSpineApprox);
    EXPECT_LT(w.angle, kSpineNormalTolerance);
}

namespace {

// The path of the rolling ball's centre between the two support faces,
// found apart from the run: in planes x = const from x0 to x1 (steps of
// `step`), the point at the radius from both surfaces by OpenCASCADE's
// projections (Newton steps on the two distances, differences of 1e-5),
// kept where it converges and both feet lie inside their surfaces.
std::vector<gp_Pnt> SpineBallCentres(const Handle(Geom_Surface) & s1, const Handle(Geom_Surface) & s2, double r,
                                     double x0, double x1, double step) {
    double a0, a1, b0, b1, c0, c1, d0, d1;
    s1->Bounds(a0, a1, b0, b1);
    s2->Bounds(c0, c1, d0, d1);
    GeomAPI_ProjectPointOnSurf p1, p2;
    p1.Init(s1, a0, a1, b0, b1);
    p2.Init(s2, c0, c1, d0, d1);
    const auto inside = [](double u, double v, double u0, double u1, double v0, double v1) {
        const double eu = 1e-6 * (u1 - u0), ev = 1e-6 * (v1 - v0);
        return u > u0 + eu && u < u1 - eu && v > v0 + ev && v < v1 - ev;
    };
    // The two distances less r; false where a foot is not inside its
    // surface.
    const auto residual = [&](double x, double y, double z, double f[2]) {
        const gp_Pnt c(x, y, z);
        p1.Perform(c);
        p2.Perform(c);
        if (p1.NbPoints() == 0 || p2.NbPoints() == 0) return false;
        double u, v;
        p1.LowerDistanceParameters(u, v);
        if (!inside(u, v, a0, a1, b0, b1)) return false;
        p2.LowerDistanceParameters(u, v);
        if (!inside(u, v, c0, c1, d0, d1)) return false;
        f[0] = p1.LowerDistance() - r;
        f[1] = p2.LowerDistance() - r;
        return true;
    };
    std::vector<gp_Pnt> centres;
    double y = r, z = r;
    for (double x = x0; x <= x1 + 1e-9; x += step) {
        bool converged = false;
        for (int it = 0; it < 30; ++it) {
            double f[2], fy[2], fz[2];
            const double h = 1e-5;
            if (!residual(x, y, z, f) || !residual(x, y + h, z, fy) || !residual(x, y, z + h, fz)) break;
            if (std::hypot(f[0], f[1]) < 1e-10) {
                converged = true;
                break;
            }
            const double j11 = (fy[0] - f[0]) / h, j12 = (fz[0] - f[0]) / h, j21 = (fy[1] - f[1]) / h,
                         j22 = (fz[1] - f[1]) / h, det = j11 * j22 - j12 * j21;
            if (!(std::fabs(det) > 1e-14)) break;
            y -= (f[0] * j22 - f[1] * j12) / det;
            z -= (j11 * f[1] - j21 * f[0]) / det;
        }
        if (converged) {
            centres.emplace_back(x, y, z);
        } else {
            y = z = r;
        }
    }
    return centres;
}

// The same path, found once per program for the same pair of surfaces (the
// same bounds and the same points on a grid over them), radius and planes:
// several members share their supports and radius.
const std::vector<gp_Pnt>& SpineBallCentresOnce(const Handle(Geom_Surface) & s1, const Handle(Geom_Surface) & s2,
                                                double r, double x0, double x1, double step) {
    std::vector<double> key{r, x0, x1, step};
    for (const Handle(Geom_Surface)& s : {s1, s2}) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        key.insert(key.end(), {u0, u1, v0, v1});
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const gp_Pnt q = s->Value(u0 + (u1 - u0) * i / 4.0, v0 + (v1 - v0) * j / 4.0);
                key.insert(key.end(), {q.X(), q.Y(), q.Z()});
            }
        }
    }
    static std::map<std::vector<double>, std::vector<gp_Pnt>> found;
    const auto it = found.find(key);
    if (it != found.end()) return it->second;
    return found.emplace(key, SpineBallCentres(s1, s2, r, x0, x1, step)).first->second;
}

}  // namespace

// As the host's dialog sets the run up (the ends cut at the supports'
// limits, one domain, parameter correction, single spans, ...), the run
// with the spine corrected: on the planes at 90 degrees and on the bicubic
// pair, the caller's spine or the implicit one, both construction modes,
// radii 3 to 5. The fitted surfaces run over the contacts' whole range and
// the ends are cut back to the supports' limits, so the result's fillet
// faces are measured, not the fitted surfaces: one valid shell with both
// supports trimmed, and every point of the fillet faces (a 41 x 41 grid
// over each face, the points inside its trims) lies the radius
// (within the tolerance) from the ball's centre path found apart from the
// run (SpineBallCentres), except past where one support ends (points
// nearest the path's ends, counted).
TEST_F(FilletSpineCorrection, AsTheHostsDialogSetsTheRunUpTheFilletsFacesLieOnTheRollingBall) {
    struct Member {
        bool bicubic, givenSpine;
        double r;
        int mode;
    };
    const Member members[] = {{false, true, 5.0, 2}, {false, true, 5.0, 0}, {false, false, 3.0, 2},
                              {true, true, 5.0, 2},  {true, true, 5.0, 0},  {true, false, 5.0, 2},
                              {true, false, 3.0, 2}, {true, false, 4.0, 0}};
    for (const Member& m : members) {
        SCOPED_TRACE(testing::Message() << (m.bicubic ? "bicubic pair" : "planes") << ", r " << m.r
                                        << (m.givenSpine ? ", the caller's spine" : ", the implicit spine")
                                        << ", mode " << m.mode);
        fillet_pairs::Supports p = m.bicubic ? fillet_pairs::BicubicPatches() : fillet_pairs::Planes(100.0);
        HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, m.r);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetOrientationsAndKind(p.sign1, p.sign2, 0, 1, 3, m.mode);
        if (m.givenSpine) {
            const std::vector<HevKrRefPtr<KrxCurve>> pieces =
                m.bicubic ? std::vector<HevKrRefPtr<KrxCurve>>{SpineCubic(
                                {Krx3DPoint(24, 5, 5), Krx3DPoint(15, 5, 5.1), Krx3DPoint(6, 5.1, 5), Krx3DPoint(-3, 5, 5)})}
                          : std::vector<HevKrRefPtr<KrxCurve>>{
                                SpineCubic({Krx3DPoint(104, 5, 5), Krx3DPoint(86, 4.9, 5.2), Krx3DPoint(68, 5, 5),
                                            Krx3DPoint(50, 5, 5)}),
                                SpineCubic({Krx3DPoint(50, 5, 5), Krx3DPoint(32, 5, 5), Krx3DPoint(14, 5.2, 5.1),
                                            Krx3DPoint(-4, 5, 5)})};
            HevKrRefPtr<HevKrTopObject> spine = SpineBody(*op, pieces);
            ASSERT_TRUE(spine);
            op->SetInput(spine);
            op->SetSecondSpine(spine);
        }
        fillet_feature::AsTheHostsDialog(*op);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed)) << fillet_feature::ErrorsSaid();
        EXPECT_EQ(trimmed, 3);
        EXPECT_EQ(op->spinePlanes.size(), 2u);
        const fillet_figures::Figures f = fillet_figures::FiguresOf(op->filletResult);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        std::string why;
        const TopoDS_Shape shape1 = fillet_peer::ShapeOfBody(op->support1, why),
                           shape2 = fillet_peer::ShapeOfBody(op->support2, why);
        TopExp_Explorer e1(shape1, TopAbs_FACE), e2(shape2, TopAbs_FACE);
        ASSERT_TRUE(e1.More() && e2.More()) << why;
        const Handle(Geom_Surface) s1 = BRep_Tool::Surface(TopoDS::Face(e1.Current())),
                                   s2 = BRep_Tool::Surface(TopoDS::Face(e2.Current()));
        const double length = m.bicubic ? 20.0 : 100.0;
        const std::vector<gp_Pnt>& centres =
            SpineBallCentresOnce(s1, s2, m.r, -1.0, length + 1.0, (length + 2.0) / 800.0);
        ASSERT_GT(centres.size(), 300u);
        double a0, a1, b0, b1, c0, c1, d0, d1;
        s1->Bounds(a0, a1, b0, b1);
        s2->Bounds(c0, c1, d0, d1);
        GeomAPI_ProjectPointOnSurf p1, p2;
        p1.Init(s1, a0, a1, b0, b1);
        p2.Init(s2, c0, c1, d0, d1);
        double offBall = 0.0;
        gp_Pnt offAt;
        int nodes = 0, past = 0;
        for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            // A 41 x 41 grid over the face's parameter box, the points
            // inside its trims.
            const BRepAdaptor_Surface surface(face);
            BRepTopAdaptor_FClass2d inside(face, 1e-7);
            double fu0, fu1, fv0, fv1;
            BRepTools::UVBounds(face, fu0, fu1, fv0, fv1);
            std::vector<gp_Pnt> points;
            bool onSupport = true;
            for (int a = 0; a <= 40; ++a) {
                for (int b = 0; b <= 40; ++b) {
                    const gp_Pnt2d uv(fu0 + (fu1 - fu0) * a / 40.0, fv0 + (fv1 - fv0) * b / 40.0);
                    if (inside.Perform(uv) == TopAbs_OUT) continue;
                    const gp_Pnt q = surface.Value(uv.X(), uv.Y());
                    points.push_back(q);
                    // Once a point lies on neither support the face is the
                    // fillet's: the other points need no projection.
                    if (!onSupport) continue;
                    p1.Perform(q);
                    const bool on1 = p1.NbPoints() > 0 && p1.LowerDistance() < 1e-3;
                    if (on1) continue;
                    p2.Perform(q);
                    const bool on2 = p2.NbPoints() > 0 && p2.LowerDistance() < 1e-3;
                    onSupport = on2;
                }
            }
            if (onSupport) continue;  // a trimmed support
            for (const gp_Pnt& q : points) {
                ++nodes;
                double nearest = 1e300;
                bool atEnd = false;
                for (size_t k = 0; k + 1 < centres.size(); ++k) {
                    const gp_Vec along(centres[k], centres[k + 1]);
                    const double share = gp_Vec(centres[k], q).Dot(along) / along.SquareMagnitude();
                    const double d = q.Distance(centres[k].Translated(along * std::clamp(share, 0.0, 1.0)));
                    if (d < nearest) {
                        nearest = d;
                        atEnd = (k == 0 && share < 0.0) || (k + 2 == centres.size() && share > 1.0);
                    }
                }
                if (atEnd) {
                    ++past;
                    continue;
                }
                if (std::fabs(nearest - m.r) > offBall) offBall = std::fabs(nearest - m.r), offAt = q;
            }
        }
        std::printf("%s, r %.0f, %s spine, mode %d: trimmed %d, %zu faces, valid %d; %d fillet points (%d past a "
                    "support's end), off the ball %.5f at (%.2f, %.2f, %.2f)\n",
                    m.bicubic ? "bicubic pair" : "planes", m.r, m.givenSpine ? "the caller's" : "the implicit", m.mode,
                    trimmed, f.areas.size(), int(f.valid), nodes, past, offBall, offAt.X(), offAt.Y(), offAt.Z());
        EXPECT_GT(nodes - past, 100);
        EXPECT_LT(offBall, kSpineApprox);
    }
}

// Without arc orientation or orthogonal mode the stage sets no plane and
// the spine stays the one given (none, or the caller's).
TEST_F(FilletSpineCorrection, TheStageRunsOnlyWithBothModes) {
    struct Case {
        int arcOrientation, orthogonal;
        bool spine;
    } cases[] = {{0, 3, true}, {1, 0, true}, {0, 3, false}, {1, 0, false}};
    for (const Case& c : cases) {
        fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
        HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, 5.0);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetOrientationsAndKind(p.sign1, p.sign2, 0, c.arcOrientation, c.orthogonal, 2);
        HevKrRefPtr<HevKrTopObject> spine;
        if (c.spine) {
            spine = SpineBody(*op, {SpineCubic({Krx3DPoint(-4, 5, 5), Krx3DPoint(30, 5, 5), Krx3DPoint(70, 5, 5),
                                                Krx3DPoint(104, 5, 5)})});
            op->SetSecondSpine(spine);
        }
        int trimmed = -1;
        EXPECT_TRUE(op->Run(trimmed));
        EXPECT_TRUE(op->spinePlanes.empty());
        EXPECT_EQ(op->recomputeFlag, 1);
        EXPECT_EQ(op->spineInput2.Get(), spine.Get());
    }
}

// A spine running against the chain puts the planes on its joints in
// falling order: the planes do not bend it and no pieces are added, but the
// chain is still computed again along the spine's own body.
TEST_F(FilletSpineCorrection, ASpineAgainstTheChainIsRebuiltUnbent) {
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, 5.0);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetOrientationsAndKind(p.sign1, p.sign2, 0, 1, 3, 2);
    const std::vector<HevKrRefPtr<KrxCurve>> pieces = {
        SpineCubic({Krx3DPoint(-4, 5, 5), Krx3DPoint(14, 5.2, 5.1), Krx3DPoint(32, 5, 5), Krx3DPoint(50, 5, 5)}),
        SpineCubic({Krx3DPoint(50, 5, 5), Krx3DPoint(68, 5, 5), Krx3DPoint(86, 4.9, 5.2), Krx3DPoint(104, 5, 5)})};
    HevKrRefPtr<HevKrTopObject> spine = SpineBody(*op, pieces);
    ASSERT_TRUE(spine);
    op->SetInput(spine);
    op->SetSecondSpine(spine);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    ASSERT_EQ(op->spinePlanes.size(), 2u);
    EXPECT_GT(op->spinePlanes[0].origin[0], op->spinePlanes[1].origin[0]);
    EXPECT_EQ(op->recomputeFlag, 0);
    EXPECT_NE(op->spineInput2.Get(), spine.Get());
    ASSERT_TRUE(op->spineWire);
    ASSERT_EQ(op->spineWire->GetCurveCount(), 2);
    EXPECT_LT(SpinePointAt(*op->spineWire, 0, 0.0).DistanceTo(Krx3DPoint(-4, 5, 5)), 1e-9);
    EXPECT_LT(SpinePointAt(*op->spineWire, 1, 1.0).DistanceTo(Krx3DPoint(104, 5, 5)), 1e-9);
    for (double f : {0.2, 0.5, 0.8}) {
        EXPECT_LT(SpineSampledDistance(*op->spineWire, SpinePointAt(*HevKrMakeRef<KrxWire>(pieces), 0, f)), 1e-6);
    }
}

// Without a spine of the caller's, the implicit spine that the spine fillet
// builds is the one corrected, and the fillet along it stays the rolling
// ball's.
TEST_F(FilletSpineCorrection, TheImplicitSpineIsCorrectedWhenNoSpineIsGiven) {
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    HevKrRefPtr<SpineCorrectionRun> op = SpineCorrectionOperator(p, 5.0);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetOrientationsAndKind(p.sign1, p.sign2, 0, 1, 3, 2);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    EXPECT_EQ(op->spinePlanes.size(), 2u);
    EXPECT_EQ(op->recomputeFlag, 0);
    ASSERT_TRUE(op->spineWire);
    // Extended by 10 beyond the planes at x = 0 and 100.
    const KrxWire& spine = *op->spineWire;
    const int last = spine.GetCurveCount() - 1;
    double x0 = SpinePointAt(spine, 0, 0.0)[0], x1 = SpinePointAt(spine, last, 1.0)[0];
    if (x0 > x1) std::swap(x0, x1);
    EXPECT_NEAR(x0, -10.0, 0.05);
    EXPECT_NEAR(x1, 110.0, 0.05);
    SpineWorst w;
    for (const auto& s : op->fitted) SpineCheckRails(*s, p, 5.0, w);
    EXPECT_GT(w.stations, 0);
    EXPECT_LT(w.contact, kSpineApprox);
    EXPECT_LT(w.circle, kSpineApprox);
    EXPECT_LT(w.centre, kSpineApprox);
    EXPECT_LT(w.angle, kSpineNormalTolerance);
}
