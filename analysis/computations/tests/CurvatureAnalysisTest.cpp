// The curvature quick analysis: spikes against the OpenCASCADE normal
// curvature of the surface, against closed-form curvatures of Bezier
// curves, section planes where the box puts them, and bounded results for
// bad options and broken faces.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>

#include <cmath>
#include <limits>
#include <set>

#include "analysis/computations/HevKrTopCurvatureAnalysis.h"
#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "analysis/computations/tests/QuickAnalysisTestSupport.h"
#include "framework/HevKrGlobalOptions.h"

namespace {

using namespace QuickTest;

// The four colours tell the comb's elements apart in the checks below: red for base lines and
// spikes, green for tips lines and the diagram, white for the diagram's frame and for the curve
// line in derivative mode, cyan for derivative spikes.
const int kCurvRed = MakeTmpDataColor(255, 0, 0);
const int kCurvGreen = MakeTmpDataColor(0, 255, 0);
const int kCurvWhite = MakeTmpDataColor(255, 255, 255);
const int kCurvCyan = MakeTmpDataColor(0, 255, 255);

// Tests read their results from the process-wide container, so it is emptied both before and after
// a test; elements left by another test would otherwise be counted. The options are a member and
// start fresh, since gtest builds a new fixture object for each test.
class Curvature : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        // Active through the local switch; no iso-curves or sections unless
        // a test asks; fixed scale.
        options.Bool(u"QuickCurvatureLocalSwitch", true);
        // With a fixed scale the tips in the comb points are already scaled, so a test can compare
        // the distance from base to tip directly with curvature times scale.
        options.Bool(u"QuickCurvatureAutoScale", false);
    }
    void TearDown() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }

    QuickOptions options;
};

// Normal curvature of the OpenCASCADE surface along u (alongU) or v, by the
// surface's own derivatives: N.Suu / |Su|^2.
double CurvPeerNormalCurvature(const Handle(Geom_BSplineSurface)& s, double u, double v, bool alongU, gp_Pnt& point) {
    // Derivative order 2 is required for D2U and D2V below.
    GeomLProp_SLProps props(s, u, v, 2, 1e-12);
    point = props.Value();
    // Normal() throws where the normal is undefined, so callers must pass regular points; the
    // sphere test with its collapsed edge does not use this helper.
    const gp_Vec N(props.Normal());
    const gp_Vec d1 = alongU ? props.D1U() : props.D1V();
    const gp_Vec d2 = alongU ? props.D2U() : props.D2V();
    // The dot product with N drops the tangential part of the second derivative, and dividing by
    // the squared speed removes the parametrization. The result therefore does not depend on how
    // fast u or v runs. Its sign follows the direction of N, which is why the caller compares
    // absolute values.
    return N.Dot(d2) / d1.SquareMagnitude();
}

TEST_F(Curvature, CylinderSpikesAreTheNormalCurvatureAlongTheIsoDirection) {
    const double R = 50.0, H = 30.0, scale = 1000.0;
    const int samples = 25;
    const FaceBody face = MakeFaceBody(OrvaneTestBreps::CylinderSurface(R, H));
    // The value 3 asks for iso-curves in both directions, so the count of 3 set next gives six
    // combs.
    options.Int(u"QuickIsolinesLocalSwitch", 3);
    options.Int(u"QuickCurvatureIsolines", 3);
    options.Int(u"QuickCurvatureDiscretize", samples);
    options.Double(u"QuickCurvatureScale", scale);
    HevKrTopCurvatureAnalysis analysis({face.body}, {}, options.root.Get(), false);
    ASSERT_EQ(analysis.Run(), 1);

    const std::vector<Krx3DPoint>& comb = analysis.GetCombPoints();
    // Six combs of 25 samples with a base and a tip for each sample: 300 points.
    ASSERT_EQ(comb.size(), 6u * 2u * samples);
    // Iso-curves of constant u at 0, 2, 4 run along v (the rulings); those of
    // constant v at 0, H/2, H along u (the circles).
    const double isoU[3] = {0.0, 2.0, 4.0};
    const double isoV[3] = {0.0, 0.5 * H, H};
    for (int c = 0; c < 6; ++c) {
        const bool alongV = c < 3;
        for (int i = 0; i < samples; ++i) {
            // Dividing by samples - 1 puts the last sample exactly on the end of the curve: i = 24
            // gives 24 / 24 = 1.
            const double s = static_cast<double>(i) / (samples - 1);
            const double u = alongV ? isoU[c] : 4.0 * s;
            const double v = alongV ? H * s : isoV[c - 3];
            gp_Pnt P;
            const double kn = CurvPeerNormalCurvature(face.peer, u, v, !alongV, P);
            // Points are stored comb after comb, base and tip alternating. For c = 1 and i = 3 the
            // base is at 2 * (25 + 3) = 56 and the tip at 57.
            const Krx3DPoint& base = comb[static_cast<std::size_t>(2 * (c * samples + i))];
            const Krx3DPoint& tip = comb[static_cast<std::size_t>(2 * (c * samples + i) + 1)];
            EXPECT_LT(base.DistanceTo(Krx3DPoint(P.X(), P.Y(), P.Z())), 1e-9);
            const double length = tip.DistanceTo(base);
            // The absolute term 1e-12 is needed for the rulings, where kn is zero or nearly so and
            // a purely relative tolerance would shrink to nothing.
            EXPECT_NEAR(length, std::fabs(kn) * scale, 1e-9 * scale * std::fabs(kn) + 1e-12) << c << " " << i;
            if (alongV) {
                // A ruling is straight, so its spikes must collapse onto their bases.
                EXPECT_LT(length, 1e-9);
            } else {
                // On the circles the expected length is 1000 / 50 = 20.
                EXPECT_NEAR(length, scale / R, 1e-9 * scale / R);
                // On the convex side: away from the axis.
                const Krx3DVector radial(base.GetX(), base.GetY(), 0.0);
                // This is the cosine between spike and radius: the base lies on the cylinder about
                // the z axis, so radial has length R. It stays in this branch because on a ruling
                // the length is near zero and the division would be meaningless.
                EXPECT_GT((tip - base).Dot(radial) / (length * R), 1.0 - 1e-9);
            }
        }
    }
    // The maximum is the plain curvature, 1 / 50 = 0.02, and not the scaled spike length of 20.
    EXPECT_NEAR(analysis.GetMaximumValue(), 1.0 / R, 1e-12);

    // Per comb a tips line (green) and a base line (red), then one spike
    // polyline of segments holding every comb point.
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    // Two lines for each of six combs plus the shared spike polyline give 13. The checks below
    // rely on the order in which the elements were added.
    ASSERT_EQ(lines.size(), 6u * 2u + 1u);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(lines[static_cast<std::size_t>(2 * c)]->color, kCurvGreen);
        EXPECT_EQ(lines[static_cast<std::size_t>(2 * c + 1)]->color, kCurvRed);
        EXPECT_EQ(lines[static_cast<std::size_t>(2 * c)]->GetPointCount(), samples);
    }
    const auto& spikes = lines.back();
    EXPECT_EQ(spikes->GetSegments(), 1);
    // Mode 0 belongs to points that already carry the scale; the auto scale test expects mode 3
    // together with a factor.
    EXPECT_EQ(spikes->GetMode(), 0);
    EXPECT_EQ(spikes->color, kCurvRed);
    EXPECT_EQ(spikes->lineWidth, 1);
    ASSERT_EQ(spikes->GetPointCount(), static_cast<int>(comb.size()));
}

// A sphere octant of radius R about the origin whose u = 0 edge collapses to
// the pole (0, 0, R): rational quadratic both ways.
OrvaneTestBreps::Surface CurvSphereOctant(double R) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 2;
    s.countU = s.countV = 3;
    // These are full clamped knot vectors of count + degree + 1 = 6 knots, unlike the openNURBS
    // arc further down, which takes 4 for the same degree and count.
    s.knotsU = s.knotsV = {0, 0, 0, 1, 1, 1};
    // The middle weight of a quadratic 90 degree arc is cos 45 degrees; with any other value the
    // curve would not be a circle and the expected curvature would be wrong.
    const double h = std::sqrt(0.5);
    // The profile in the (rho, z) plane is a quarter circle from the pole (0, R) over the corner
    // (R, R) to the equator (R, 0). The zero in rho[0] is what collapses the u = 0 edge.
    const double rho[3] = {0.0, R, R}, z[3] = {R, R, 0.0}, wu[3] = {1.0, h, 1.0};
    // The same arc with radius 1 in the xy plane, from (1, 0) over (1, 1) to (0, 1), sweeps the
    // profile around z.
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, wv[3] = {1.0, h, 1.0};
    // The inner loop runs over v, so poles of equal u lie next to each other; the first three are
    // all (0, 0, R).
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            s.poles.push_back({rho[i] * cx[j], rho[i] * cy[j], z[i]});
            // Weights multiply as the two arcs do, which makes the centre weight 0.5. The poles
            // themselves are pushed without their weight.
            s.weights.push_back(wu[i] * wv[j]);
        }
    }
    return s;
}

TEST_F(Curvature, SphereOctantSpikesHaveTheSphereCurvatureUpToThePole) {
    // Every spike, those at the pole included (where the tangent plane
    // collapses and the curvature is its limit from inside), is 1 / R long
    // times the scale and points away from the centre.
    const double R = 40.0, scale = 1000.0;
    const int samples = 9;
    const FaceBody face = MakeFaceBody(CurvSphereOctant(R));
    options.Int(u"QuickIsolinesLocalSwitch", 3);
    options.Int(u"QuickCurvatureIsolines", 3);
    options.Int(u"QuickCurvatureDiscretize", samples);
    options.Double(u"QuickCurvatureScale", scale);
    HevKrTopCurvatureAnalysis analysis({face.body}, {}, options.root.Get(), false);
    ASSERT_EQ(analysis.Run(), 1);
    const std::vector<Krx3DPoint>& comb = analysis.GetCombPoints();
    // The bound is kept loose: 36 points are two combs of nine. Three iso-curves each way would
    // give six combs, but the one at u = 0 shrinks to a single point.
    ASSERT_GE(comb.size(), 4u * samples);
    int atPole = 0;
    for (std::size_t i = 0; i + 1 < comb.size(); i += 2) {
        const Krx3DPoint& base = comb[i];
        const Krx3DPoint& tip = comb[i + 1];
        const Krx3DVector radial(base.GetX(), base.GetY(), base.GetZ());
        // This must hold before the direction check below, which uses R as the length of radial.
        // It also proves that the base lies on the sphere.
        ASSERT_NEAR(radial.Length(), R, 1e-9 * R);
        // Any curve on a sphere has normal curvature 1 / R, small circles included, so one length
        // of 1000 / 40 = 25 fits every spike in both directions.
        EXPECT_NEAR(tip.DistanceTo(base), scale / R, 1e-7 * scale / R) << "spike " << i / 2;
        // A spike of zero length would make this quotient NaN, and since a comparison with NaN is
        // false the check fails rather than passes.
        EXPECT_GT((tip - base).Dot(radial) / (tip.DistanceTo(base) * R), 1.0 - 1e-9) << "spike " << i / 2;
        atPole += base.DistanceTo(Krx3DPoint(0.0, 0.0, R)) < 1e-9;
    }
    // The three iso-curves of constant v run along u and so start at the pole, which gives at
    // least three spikes there.
    EXPECT_GE(atPole, 3);
    EXPECT_NEAR(analysis.GetMaximumValue(), 1.0 / R, 1e-9 / R);
}

TEST_F(Curvature, AutoScaleGivesEachCombItsOwnPairOfScaledLines) {
    const double R = 50.0;
    const int samples = 11;
    const FaceBody face = MakeFaceBody(OrvaneTestBreps::CylinderSurface(R, 30.0));
    // The value 2 selects only the curves of constant v, here circles, so both combs have
    // curvature 1 / R and share one factor.
    options.Int(u"QuickIsolinesLocalSwitch", 2);
    options.Int(u"QuickCurvatureIsolines", 2);
    options.Int(u"QuickCurvatureDiscretize", samples);
    options.Double(u"QuickCurvatureScale", 123.0);  // not used with auto scale
    options.Bool(u"QuickCurvatureAutoScale", true);
    HevKrTopCurvatureAnalysis analysis({face.body}, {}, options.root.Get(), false);
    ASSERT_EQ(analysis.Run(), 1);
    EXPECT_EQ(analysis.GetCurrentScale(), -10000.0);
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    // Two base lines, then a segment and a connected line per comb.
    ASSERT_EQ(lines.size(), 2u + 4u);
    // The factor falls as the largest curvature grows. Here 0.02 * 10000 = 200 and 87.5 / 200 =
    // 0.4375.
    const double factor = 87.5 / ((1.0 / R) * 10000.0);
    for (std::size_t k = 2; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k]->GetMode(), 3);
        EXPECT_NEAR(lines[k]->GetFactor(), factor, 1e-9 * factor);
        EXPECT_EQ(lines[k]->GetPointCount(), 2 * samples);
        EXPECT_EQ(lines[k]->GetSegments(), (k % 2 == 0) ? 1 : 0);
        EXPECT_EQ(lines[k]->color, (k % 2 == 0) ? kCurvRed : kCurvGreen);
    }
}

// A closed box [0, size]^3 of six bilinear faces.
FaceBody CurvCubeBody(double size) {
    using OrvaneTestBreps::Bilinear;
    const double S = size;
    // Each row holds a corner and two edge vectors, ordered so that their cross product points out
    // of the box. In the second row (S, 0, 0) x (0, S, 0) points to +z on the face z = S; swapping
    // the two vectors would turn that face inside out.
    const std::array<std::array<std::array<double, 3>, 3>, 6> planes = {{
        {{{0, 0, 0}, {0, S, 0}, {S, 0, 0}}},
        {{{0, 0, S}, {S, 0, 0}, {0, S, 0}}},
        {{{0, 0, 0}, {S, 0, 0}, {0, 0, S}}},
        {{{0, S, 0}, {0, 0, S}, {S, 0, 0}}},
        {{{0, 0, 0}, {0, 0, S}, {0, S, 0}}},
        {{{S, 0, 0}, {0, S, 0}, {0, 0, S}}},
    }};
    OrvaneTestBreps::Description d;
    d.name = "cube";
    for (const auto& p : planes) {
        OrvaneTestBreps::Face f;
        f.surface = Bilinear(p[0], p[1], p[2]);
        f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
        d.faces.push_back(f);
    }
    FaceBody out;
    out.twins = OrvaneTestBreps::Build(d);
    // release() gives up the brep held in the twins, and the body's owning reference takes it
    // over, so out.twins.brep must not be used afterwards.
    out.body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(out.twins.brep.release()));
    return out;
}

// The distinct values (to 1e-6) of one coordinate over the base points of
// the combs.
std::set<long> CurvBaseLevels(const std::vector<Krx3DPoint>& comb, int axis, double& worst) {
    // Levels are rounded to whole numbers, so the helper suits only planes at integer coordinates.
    // The caller has to check worst as well: a base at 10.4 would count as level 10 and show up
    // only as worst = 0.4.
    std::set<long> levels;
    worst = 0.0;
    // Steps of two visit the bases and leave out the tips.
    for (std::size_t k = 0; k < comb.size(); k += 2) {
        const double c = axis == 0 ? comb[k].GetX() : axis == 1 ? comb[k].GetY() : comb[k].GetZ();
        levels.insert(std::lround(c));
        worst = std::max(worst, std::fabs(c - std::round(c)));
    }
    return levels;
}

TEST_F(Curvature, SectionsCutTheBoxOfTheFacesEvenlyOrOnceThroughTheLocalPlane) {
    const FaceBody cube = CurvCubeBody(40.0);
    options.Int(u"QuickSectionsLocalSwitch", 2);
    // Three planes split the box into four equal parts, 40 / 4 = 10 apart, so they stand at 10, 20
    // and 30 and none falls on a side of the box. With switch value 2 they are spaced along y.
    options.Int(u"QuickCurvatureSections", 3);
    options.Int(u"QuickCurvatureDiscretize", 5);
    {
        HevKrTopCurvatureAnalysis analysis({cube.body}, {}, options.root.Get(), false);
        ASSERT_EQ(analysis.Run(), 1);
        double worst = 0.0;
        EXPECT_EQ(CurvBaseLevels(analysis.GetCombPoints(), 1, worst), (std::set<long>{10, 20, 30}));
        EXPECT_LT(worst, 1e-6);
        // Four faces are crossed by each plane, each section a straight line.
        EXPECT_EQ(analysis.GetCombPoints().size(), 3u * 4u * 2u * 5u);
        // The faces are planar, so the section curves have no curvature however they are cut.
        EXPECT_LT(analysis.GetMaximumValue(), 1e-9);
    }
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    options.Int(u"QuickSectionsLocalSwitch", 4);
    // The count of 5 must have no effect with the local plane: the size check at the end expects
    // 40 points for one plane, where five would give 200.
    options.Int(u"QuickCurvatureSections", 5);
    // Three numbers for the origin, then three for the normal. The normal has length 2 on purpose
    // of the check: the section must still lie at z = 17, the origin's height.
    options.Doubles(u"QuickSectionsLocalPlane", {3.0, 4.0, 17.0, 0.0, 0.0, 2.0});
    HevKrTopCurvatureAnalysis analysis({cube.body}, {}, options.root.Get(), false);
    ASSERT_EQ(analysis.Run(), 1);
    double worst = 0.0;
    EXPECT_EQ(CurvBaseLevels(analysis.GetCombPoints(), 2, worst), (std::set<long>{17}));
    EXPECT_LT(worst, 1e-6);
    EXPECT_EQ(analysis.GetCombPoints().size(), 1u * 4u * 2u * 5u);
}

// A planar cubic Bezier and its closed-form derivatives on [0, 1].
struct CurvBezier {
    // The methods index b[0] to b[3] unchecked, so exactly four control points have to be given.
    std::vector<ON_3dPoint> b;
    ON_3dPoint P(double t) const {
        const double s = 1 - t;
        return s * s * s * b[0] + 3 * s * s * t * b[1] + 3 * s * t * t * b[2] + t * t * t * b[3];
    }
    ON_3dVector D1(double t) const {
        const double s = 1 - t;
        return 3 * s * s * (b[1] - b[0]) + 6 * s * t * (b[2] - b[1]) + 3 * t * t * (b[3] - b[2]);
    }
    // The derivative blends the two second differences of the control points linearly, so it is
    // cheap to see where it vanishes.
    ON_3dVector D2(double t) const {
        return 6 * (1 - t) * ((b[2] - b[1]) - (b[1] - b[0])) + 6 * t * ((b[3] - b[2]) - (b[2] - b[1]));
    }
    // Signed curvature about +z and the unit vector towards the centre.
    double SignedCurvature(double t) const {
        // Only the z component of the cross product is used, so the formula holds for curves in a
        // plane of constant z. A positive value means that the curve turns left.
        const ON_3dVector d1 = D1(t), d2 = D2(t);
        return ON_CrossProduct(d1, d2).z / std::pow(d1.Length(), 3);
    }
    ON_3dVector TowardsCentre(double t) const {
        ON_3dVector d1 = D1(t);
        d1.Unitize();
        // Subtracting the part of the second derivative along the unit tangent leaves the part
        // towards the centre; d1 must be unitized first. At an inflection nothing is left to
        // unitize, so callers have to skip such points.
        ON_3dVector n = D2(t) - (D2(t) * d1) * d1;
        n.Unitize();
        return n;
    }
};

TEST_F(Curvature, SCurveDiagramChangesSideAtTheInflectionItsSpikesDoNot) {
    // The inflection lies off the middle of the domain, where the diagram
    // takes its reference normal.
    const CurvBezier curve{{{0, 0, 0}, {1, 1.5, 0}, {2, -0.5, 0}, {3, 0, 0}}};
    // The reference normal needs a clear curvature at t = 0.5. There d1 = (3, -1.5) and d2 = (0,
    // -3), so the curvature is -9 / 11.25^1.5, about -0.24. The inflection is at t = 3.5 / 6,
    // about 0.583, between samples 23 and 24.
    ASSERT_GT(std::fabs(curve.SignedCurvature(0.5)), 0.05);
    const int samples = 41;
    options.Int(u"QuickCurvatureDiscretize", samples);
    options.Double(u"QuickCurvatureScale", 10.0);
    options.Bool(u"QuickCurvatureDiagramSwitch", true);
    HevKrTopCurvatureAnalysis analysis({CurveBody(HostCurve(3, curve.b))}, {}, options.root.Get(), false);
    ASSERT_EQ(analysis.Run(), 1);
    const std::vector<Krx3DPoint>& comb = analysis.GetCombPoints();
    ASSERT_EQ(comb.size(), 2u * samples);

    // Elements of the comb: tips line, frame, diagram; then the spikes.
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]->color, kCurvWhite);
    EXPECT_EQ(lines[1]->GetPointCount(), 4);
    const auto& diagram = lines[2];
    EXPECT_EQ(diagram->color, kCurvGreen);
    ASSERT_EQ(diagram->GetPointCount(), samples);

    std::set<int> diagramSides;
    std::set<int> relativeSides;
    Krx3DVector reference;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const double k = curve.SignedCurvature(t);
        const Krx3DVector spike = comb[static_cast<std::size_t>(2 * i + 1)] - comb[static_cast<std::size_t>(2 * i)];
        EXPECT_NEAR(spike.Length(), 10.0 * std::fabs(k), 1e-9 * (1.0 + 10.0 * std::fabs(k))) << i;
        Krx3DPoint D;
        ASSERT_TRUE(diagram->GetPoint(i, D));
        // The diagram stands off its point of the chord (from the first to
        // the last curve point) by the curvature, always along one line.
        const ON_3dPoint q = curve.P(0) + t * (curve.P(1) - curve.P(0));
        const Krx3DVector off = D - Krx3DPoint(q.x, q.y, q.z);
        EXPECT_NEAR(off.Length(), 10.0 * std::fabs(k), 1e-9 * (1.0 + 10.0 * std::fabs(k))) << i;
        if (std::fabs(k) < 1e-6) {
            continue;  // the inflection itself
        }
        if (reference.Length() == 0.0) {
            // The first sample with a clear curvature fixes the direction that later offsets are
            // measured against, so its own side is 1 by definition.
            reference = off * (1.0 / off.Length());
        }
        // The absolute value lets the diagram lie on either side of the chord while still holding
        // it to one line.
        EXPECT_GT(std::fabs(off.Dot(reference)) / off.Length(), 1.0 - 1e-9) << i;
        const ON_3dVector c = curve.TowardsCentre(t);
        // Every spike stands on the convex side, away from the centre.
        EXPECT_LT((spike[0] * c.x + spike[1] * c.y + spike[2] * c.z) / spike.Length(), -1.0 + 1e-9) << i;
        const int side = off.Dot(reference) > 0.0 ? 1 : -1;
        diagramSides.insert(side);
        // The product stays the same only if the side flips exactly where the curvature does. The
        // first sample has side 1 and negative curvature, giving -1; past the inflection side -1
        // and positive curvature give -1 again.
        relativeSides.insert(side * (k > 0.0 ? 1 : -1));
    }
    // The diagram takes the sign of the curvature: both sides, each with one
    // sign of it.
    EXPECT_EQ(diagramSides.size(), 2u);
    // The diagram may pick either side for positive curvature, so the set's size is checked and
    // not its value.
    EXPECT_EQ(relativeSides.size(), 1u);
}

TEST_F(Curvature, ExtremeLabelsStandAtTheEndsAndThePeak) {
    // A symmetric arch: one curvature peak in the middle.
    const CurvBezier arch{{{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}}};
    // The count must be odd so that samples / 2 = 10 falls on t = 0.5, where the peak is.
    const int samples = 21;
    options.Int(u"QuickCurvatureDiscretize", samples);
    options.Double(u"QuickCurvatureScale", 5.0);
    options.Bool(u"QuickCurvatureExtremesSwitch", true);
    for (int type : {1, 0}) {
        SCOPED_TRACE(type);
        // Labels are read from the shared container, so without this the second pass would find
        // six instead of three.
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        options.Int(u"QuickCurvatureExtremesType", type);
        HevKrTopCurvatureAnalysis analysis({CurveBody(HostCurve(3, arch.b))}, {}, options.root.Get(), false);
        ASSERT_EQ(analysis.Run(), 1);
        const auto labels = Elements<HevKrTmpDataText>();
        ASSERT_EQ(labels.size(), 3u);
        // In the order of the samples: the first end, the peak, the last end.
        const int at[3] = {0, samples / 2, samples - 1};
        for (int k = 0; k < 3; ++k) {
            const double t = static_cast<double>(at[k]) / (samples - 1);
            const double curvature = std::fabs(arch.SignedCurvature(t));
            // Type 0 shows the radius and type 1 the curvature. At the peak d1 = (3, 0) and d2 =
            // (0, -12), so the curvature is 36 / 27 = 1.333 and the radius 0.75.
            const double expected = type == 0 ? 1.0 / curvature : curvature;
            double value = 0.0;
            int digits = 0;
            labels[static_cast<std::size_t>(k)]->GetNumber(value, digits);
            EXPECT_TRUE(labels[static_cast<std::size_t>(k)]->IsNumber());
            EXPECT_NEAR(value, expected, 1e-9 * expected);
            EXPECT_EQ(digits, 1);
            EXPECT_EQ(labels[static_cast<std::size_t>(k)]->GetKind(), 4);
            EXPECT_EQ(labels[static_cast<std::size_t>(k)]->GetSize(), 5.0);
            EXPECT_EQ(labels[static_cast<std::size_t>(k)]->color, kCurvRed);
            // At the spike tips.
            EXPECT_LT(labels[static_cast<std::size_t>(k)]->GetPosition().DistanceTo(
                          analysis.GetCombPoints()[static_cast<std::size_t>(2 * at[k] + 1)]),
                      1e-12);
        }
    }
    // Labels at every sample, showing the radius.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    // The extremes switch is still on from above; type 2 only changes which samples get a label
    // and what it shows.
    options.Int(u"QuickCurvatureExtremesType", 2);
    {
        HevKrTopCurvatureAnalysis analysis({CurveBody(HostCurve(3, arch.b))}, {}, options.root.Get(), false);
        ASSERT_EQ(analysis.Run(), 1);
        const auto labels = Elements<HevKrTmpDataText>();
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i) {
            const double radius = 1.0 / std::fabs(arch.SignedCurvature(static_cast<double>(i) / (samples - 1)));
            double value = 0.0;
            int digits = 0;
            labels[static_cast<std::size_t>(i)]->GetNumber(value, digits);
            EXPECT_NEAR(value, radius, 1e-9 * radius) << i;
        }
    }
    options.Int(u"QuickCurvatureExtremesType", 0);
    // A straight segment in radius mode labels 0.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    // The radius of a straight line would be 1 / 0, so the label has to hold 0 instead of
    // infinity. With no peak inside, only the two ends are labelled.
    HevKrTopCurvatureAnalysis straight({CurveBody(HostCurve(1, {{0, 0, 0}, {5, 1, 0}}))}, {}, options.root.Get(),
                                       false);
    straight.Run();
    const auto labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 2u);
    for (const auto& label : labels) {
        // Starting from 1 makes sure that the zero checked below was written by GetNumber.
        double value = 1.0;
        int digits = 0;
        label->GetNumber(value, digits);
        EXPECT_EQ(value, 0.0);
    }
}

TEST_F(Curvature, DerivativeModeOnACircleGivesZeroCyanSpikes) {
    auto* arc = new ON_NurbsCurve(3, true, 3, 3);
    const double c = std::sqrt(0.5);
    // openNURBS leaves out the outermost knot at each end, so order 3 with three control points
    // takes 3 + 3 - 2 = 4 knots.
    const double knots[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) arc->SetKnot(i, knots[i]);
    arc->SetCV(0, ON_4dPoint(5, 0, 0, 1));
    // Rational control points are given in homogeneous form: the corner (5, 5, 0) is multiplied by
    // its weight c. Without that factor the curve would leave the circle of radius 5.
    arc->SetCV(1, ON_4dPoint(5 * c, 5 * c, 0, c));
    arc->SetCV(2, ON_4dPoint(0, 5, 0, 1));
    // Type 3 turns on derivative mode, in which spikes show the change of curvature along the
    // curve. On a circle that change is zero, although the curvature is 0.2.
    options.Int(u"QuickCurvatureExtremesType", 3);
    options.Int(u"QuickCurvatureDiscretize", 9);
    HevKrTopCurvatureAnalysis analysis({CurveBody(arc)}, {}, options.root.Get(), false);
    ASSERT_TRUE(analysis.GetDerivativeMode());
    ASSERT_EQ(analysis.Run(), 1);
    const std::vector<Krx3DPoint>& comb = analysis.GetCombPoints();
    for (std::size_t k = 0; k < comb.size(); k += 2) {
        EXPECT_LT(comb[k].DistanceTo(comb[k + 1]), 1e-6);
        EXPECT_NEAR(comb[k].DistanceTo(Krx3DPoint()), 5.0, 1e-9);
    }
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->color, kCurvWhite);
    EXPECT_EQ(lines[1]->color, kCurvCyan);
}

TEST_F(Curvature, SubObjectsAreAnalysedUnlessTheTrimmedReferenceSwitchIsOn) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    HevKrQuickCells faces;
    body->GetCellsOfDimension(2, faces);
    ASSERT_EQ(faces.size(), 6u);
    options.Int(u"QuickIsolinesLocalSwitch", 1);
    options.Int(u"QuickCurvatureIsolines", 1);
    options.Int(u"QuickCurvatureDiscretize", 4);
    // With the switch off only the selected face is analysed, 1 * 2 * 4 = 8 points; with it on the
    // selection is passed over for the whole box, 6 * 2 * 4 = 48 points.
    for (bool trimmedRef : {false, true}) {
        SCOPED_TRACE(trimmedRef);
        options.Bool(u"QuickConnectTrimmedRefSwitch", trimmedRef);
        HevKrTopCurvatureAnalysis analysis({body}, {faces[3]}, options.root.Get(), true);
        ASSERT_EQ(analysis.Run(), 1);
        EXPECT_EQ(analysis.GetCombPoints().size(), (trimmedRef ? 6u : 1u) * 2u * 4u);
    }
}

TEST_F(Curvature, InactiveSettingsAddNothing) {
    // A separate set of options is needed because SetUp has already turned the local switch on in
    // the fixture's own.
    QuickOptions off;
    const FaceBody face = MakeFaceBody(OrvaneTestBreps::CylinderSurface(10.0, 5.0));
    HevKrTopCurvatureAnalysis analysis({face.body}, {}, off.root.Get(), false);
    EXPECT_FALSE(analysis.IsActive());
    EXPECT_EQ(analysis.Run(), 0);
    EXPECT_EQ(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0);
    // No options at all: inactive as well.
    HevKrTopCurvatureAnalysis none({face.body}, {}, nullptr, false);
    EXPECT_EQ(none.Run(), 0);
}

TEST_F(Curvature, OutOfRangeOrMistypedOptionsGiveBoundedCombs) {
    const FaceBody face = MakeFaceBody(OrvaneTestBreps::CylinderSurface(10.0, 5.0));
    options.Int(u"QuickIsolinesLocalSwitch", 1);
    options.Int(u"QuickCurvatureIsolines", 1);
    struct Row {
        int samples;
        std::size_t expected;
    };
    // Counts below 2 are raised to 2, the two ends of the curve, and huge ones are cut to
    // kMaxSamples. The points are twice that number, a base and a tip for each sample.
    for (const Row& r : {Row{0, 2}, Row{1, 2}, Row{-5, 2}, Row{1000000000, HevKrTopCurvatureAnalysis::kMaxSamples}}) {
        SCOPED_TRACE(r.samples);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        options.Int(u"QuickCurvatureDiscretize", r.samples);
        HevKrTopCurvatureAnalysis analysis({face.body}, {}, options.root.Get(), false);
        ASSERT_EQ(analysis.Run(), 1);
        EXPECT_EQ(analysis.GetCombPoints().size(), 2 * r.expected);
        EXPECT_TRUE(AllElementsFinite());
    }
    // Counts of iso-curves and sections beyond reason, or below zero.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    options.Int(u"QuickCurvatureDiscretize", 3);
    options.Int(u"QuickCurvatureIsolines", 1000000000);
    // The iso-curve switch is still 1, so a single direction is cut off at kMaxCurves. A section
    // count of -1 must add no combs, which the exact total below proves.
    options.Int(u"QuickSectionsLocalSwitch", 3);
    options.Int(u"QuickCurvatureSections", -1);
    {
        HevKrTopCurvatureAnalysis analysis({face.body}, {}, options.root.Get(), false);
        analysis.Run();
        EXPECT_EQ(analysis.GetCombPoints().size(), 2u * 3u * HevKrTopCurvatureAnalysis::kMaxCurves);
    }
    // Options of the wrong kind, and scales that are not finite, keep the
    // defaults.
    LooseOptions loose;
    loose.Add(u"QuickCurvatureLocalSwitch", HevKrParKindBool).SetBool(true);
    loose.Add(u"QuickIsolinesLocalSwitch", HevKrParKindInt).SetInt(1);
    loose.Add(u"QuickSectionsLocalSwitch", HevKrParKindInt).SetInt(0);
    // The double 7.0 must not be converted: the sample count stays at its default of 100. In the
    // same way the infinite scale leaves -10000.
    loose.Add(u"QuickCurvatureDiscretize", HevKrParKindDouble).SetDouble(7.0);
    loose.Add(u"QuickCurvatureIsolines", HevKrParKindBool).SetBool(true);
    loose.Add(u"QuickCurvatureAutoScale", HevKrParKindBool).SetBool(false);
    loose.Add(u"QuickCurvatureScale", HevKrParKindDouble).SetDouble(std::numeric_limits<double>::infinity());
    // A plane takes six numbers, so this list of two is rejected whole and the plane keeps its
    // origin at zero.
    loose.Add(u"QuickSectionsLocalPlane", HevKrParKindDoubles).SetDoubles({1.0, 2.0});
    HevKrTopCurvatureAnalysis analysis({face.body}, {}, loose.list.Get(), false);
    EXPECT_EQ(analysis.GetSamples(), 100);
    EXPECT_EQ(analysis.GetIsolinesCount(), 1);
    EXPECT_EQ(analysis.GetFixedScale(), -10000.0);
    // A start away from zero shows that GetOrigin really wrote the default origin.
    Krx3DPoint origin(1, 1, 1);
    analysis.GetLocalPlane().GetOrigin(origin);
    EXPECT_EQ(origin.DistanceTo(Krx3DPoint()), 0.0);
    ASSERT_EQ(analysis.Run(), 1);
    EXPECT_TRUE(AllElementsFinite());
}

TEST_F(Curvature, BrokenFacesGiveOnlyFiniteElements) {
    options.Int(u"QuickIsolinesLocalSwitch", 3);
    options.Int(u"QuickCurvatureIsolines", 4);
    options.Int(u"QuickCurvatureDiscretize", 17);
    options.Bool(u"QuickCurvatureDiagramSwitch", true);
    options.Bool(u"QuickCurvatureExtremesSwitch", true);
    const OrvaneTestBreps::Surface net = ClampedSurface(3, 2, 3, 2, [](int i, int j) {
        return std::array<double, 3>{2.0 * i, 2.0 * j, 0.3 * i * j};
    });
    OrvaneTestBreps::Surface pole = net;
    // The first countV poles form the row i = 0, so this pulls one whole edge of the surface into
    // a single point.
    for (int j = 0; j < pole.countV; ++j) pole.poles[static_cast<std::size_t>(j)] = {0.0, 0.0, 1.0};
    // One control point with a NaN coordinate spoils only the part of the surface it influences,
    // so finite and non-finite samples can meet in one comb.
    const auto poison = [](ON_Surface& s) {
        ON_NurbsSurface::Cast(&s)->SetCV(2, 2, ON_3dPoint(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0));
    };
    const ON_NurbsSurface netHost = HostSurface(net);
    const ON_NurbsSurface poleHost = HostSurface(pole);
    const HevKrRefPtr<HevKrTopBody> bodies[2] = {HostOnlyFaceBody(netHost, poison), HostOnlyFaceBody(poleHost)};
    for (const HevKrRefPtr<HevKrTopBody>& body : bodies) {
        ASSERT_TRUE(body);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        HevKrTopCurvatureAnalysis analysis({body}, {}, options.root.Get(), false);
        // The return value is left unchecked, since how many combs a broken face yields is not
        // fixed; what counts is that nothing non-finite gets through.
        analysis.Run();
        EXPECT_TRUE(AllElementsFinite());
        for (const Krx3DPoint& p : analysis.GetCombPoints()) {
            EXPECT_TRUE(Finite(p));
        }
    }
}

// Through the viewer's entry point, with the switches in the process-wide
// options: the elements reach the process-wide container.
class CurvatureThroughViewer : public ::testing::Test {
protected:
    void SetUp() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
    // The global options outlive the test, and TearDown also runs after a failed ASSERT, so the
    // switches are reset here. A test that sets any other global option has to be added to this
    // list.
    void TearDown() override {
        for (const char16_t* key : {u"QuickCurvatureLocalSwitch", u"QuickGeoInfoLocalSwitch"}) {
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))->SetBool(false);
        }
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    }
};

TEST_F(CurvatureThroughViewer, EachLocalSwitchBringsItsElements) {
    const FaceBody face = MakeFaceBody(OrvaneTestBreps::CylinderSurface(20.0, 10.0));
    HevKrRefPtr<HevKrGlobalOptions>& global = HevKrGlobalOptions::Instance();
    // With both switches off the viewer's entry point must add nothing, which gives the later
    // counts a clean start.
    RunQuickAnalysesForViewer({face.body}, {});
    EXPECT_TRUE(Elements<HevKrTmpDataPolyLine>().empty());
    EXPECT_TRUE(Elements<HevKrTmpDataArrow>().empty());

    // The local switch alone draws no iso-curves (the global iso-curve type
    // applies with the global switch only), but the edges of a body without
    // faces get their combs.
    global->GetOption(HevKrWString(u"QuickCurvatureLocalSwitch"))->SetBool(true);
    RunQuickAnalysesForViewer({CurveBody(HostCurve(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}))}, {});
    // The options' default scaling is the display's: the comb's spikes and
    // their connected companion, both drawn with the display scale.
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    // Two lines only: the combs of these edges come without the base line that iso-curves get
    // under auto scale.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetSegments(), 1);
    EXPECT_EQ(lines[0]->GetMode(), 3);
    EXPECT_EQ(lines[1]->GetSegments(), 0);
    // The default of 100 samples, with a base and a tip for each, makes 200 points.
    EXPECT_EQ(lines[0]->GetPointCount(), 200);

    // Curvature goes off before the other analysis comes on, so the empty polyline check at the
    // end shows that the two switches work independently.
    global->GetOption(HevKrWString(u"QuickCurvatureLocalSwitch"))->SetBool(false);
    global->GetOption(HevKrWString(u"QuickGeoInfoLocalSwitch"))->SetBool(true);
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    RunQuickAnalysesForViewer({face.body}, {});
    EXPECT_EQ(Elements<HevKrTmpDataArrow>().size(), 2u);
    EXPECT_EQ(Elements<HevKrTmpDataText>().size(), 2u);
    EXPECT_TRUE(Elements<HevKrTmpDataPolyLine>().empty());
}

}  // namespace
