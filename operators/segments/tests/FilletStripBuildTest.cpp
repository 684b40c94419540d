// The strip surface build on the fillet of two perpendicular planes, whose
// closed form is known: centre at (x, r, r), contacts at (x, r, 0) and
// (x, 0, r). The planes carry chosen knot vectors along the edge so that the
// alignment of sections with knot lines can be checked against the knots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

const double kApprox = 0.01;

// Plane origin + s du + t dv, s in [0, length] of the given order with the
// given simple inner knots (ascending, inside (0, length); control points at
// the Greville abscissae so the parametrisation is the distance along du),
// t in [0, width] linear.
HevKrRefPtr<KrxNurbsDiPar> KnottedPlaneAt(const double* du, const double* dv, double length, double width, int order,
                                          const std::vector<double>& inner) {
    std::vector<double> distinct{0.0};
    std::vector<int> mult{order};
    for (double knot : inner) {
        distinct.push_back(knot);
        mult.push_back(1);
    }
    distinct.push_back(length);
    mult.push_back(order);
    std::vector<double> full;
    for (size_t i = 0; i < distinct.size(); ++i)
        for (int j = 0; j < mult[i]; ++j) full.push_back(distinct[i]);
    const int controls = static_cast<int>(full.size()) - order;
    std::vector<double> net;
    for (int i = 0; i < controls; ++i) {
        double s = 0.0;
        for (int j = 1; j < order; ++j) s += full[i + j];
        s /= (order - 1);
        for (double t : {0.0, width})
            for (int k = 0; k < 3; ++k) net.push_back(s * du[k] + t * dv[k]);
    }
    KrxKnotVector ku(order, static_cast<int>(distinct.size()), distinct.data(), mult.data());
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, ku, fillet_test::BezierKnots(2, 0.0, width), 3, false));
}

// The same plane over `spans` uniform spans.
HevKrRefPtr<KrxNurbsDiPar> KnottedPlane(const double* du, const double* dv, double length, double width, int order,
                                        int spans) {
    std::vector<double> inner;
    for (int i = 1; i < spans; ++i) inner.push_back(length * i / spans);
    return KnottedPlaneAt(du, dv, length, width, order, inner);
}

// The same plane with the parameters exchanged: u across (linear), v along
// du with the knots.
HevKrRefPtr<KrxNurbsDiPar> KnottedPlaneAlongV(const double* du, const double* dv, double length, double width,
                                              int order, int spans) {
    std::vector<double> distinct;
    std::vector<int> mult;
    for (int i = 0; i <= spans; ++i) {
        distinct.push_back(length * i / spans);
        mult.push_back(i == 0 || i == spans ? order : 1);
    }
    std::vector<double> full;
    for (size_t i = 0; i < distinct.size(); ++i)
        for (int j = 0; j < mult[i]; ++j) full.push_back(distinct[i]);
    const int controls = static_cast<int>(full.size()) - order;
    std::vector<double> net;
    for (double t : {0.0, width}) {
        for (int i = 0; i < controls; ++i) {
            double s = 0.0;
            for (int j = 1; j < order; ++j) s += full[i + j];
            s /= (order - 1);
            for (int k = 0; k < 3; ++k) net.push_back(s * du[k] + t * dv[k]);
        }
    }
    KrxKnotVector kv(order, static_cast<int>(distinct.size()), distinct.data(), mult.data());
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, width), kv, 3, false));
}

class SpineFillet : public KrxRadiusOrChordFillet {
public:
    double GetSpineParameter(double t) override { return t; }
};

// Fillet of radius r between z = 0 (kept side +z) and y = 0 (kept side +y),
// both running along x over [0, 10].
void FinishWedge(fillet_pair::Pair& s, double r) {
    const double y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    s.f->SetFirstSurface(s.a.Get(), fillet_test::KeepsSide(*s.a, 5, 5, z) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::KeepsSide(*s.b, 5, 5, y) ? 1 : -1);
    fillet_pair::Finish(s, r);
}

fillet_pair::Pair KnottedWedge(double r, int order1, int spans1, int order2, int spans2, bool spine = false) {
    fillet_pair::Pair s;
    if (spine) s.f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new SpineFillet());
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    s.a = KnottedPlane(x, y, 10.0, 10.0, order1, spans1);
    s.b = KnottedPlane(x, z, 10.0, 10.0, order2, spans2);
    FinishWedge(s, r);
    return s;
}

// The same wedge with chosen inner knots along the edge.
fillet_pair::Pair WedgeWithKnots(double r, int order1, const std::vector<double>& inner1, int order2,
                                 const std::vector<double>& inner2) {
    fillet_pair::Pair s;
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    s.a = KnottedPlaneAt(x, y, 10.0, 10.0, order1, inner1);
    s.b = KnottedPlaneAt(x, z, 10.0, 10.0, order2, inner2);
    FinishWedge(s, r);
    return s;
}

HevKrRefPtr<HevKrTopFilletSegment> FilletStripBuildSegment(fillet_pair::Pair& s, double a, double b) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, config.Get());
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(a, b);
    seg->SetSecondContactRange(a, b);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

HevKrTopFilletSegment310* Revision(const HevKrRefPtr<HevKrTopFilletSegment>& s) {
    return static_cast<HevKrTopFilletSegment310*>(s.Get());
}

// Point and the first two derivatives of a 3-D Bezier polygon, by finite
// differences of de Casteljau points (independent of the code under test).
void BezierPoint(const double* p, int n, double u, double* out) {
    std::vector<double> w(p, p + 3 * n);
    for (int level = n - 1; level >= 1; --level)
        for (int j = 0; j < level; ++j)
            for (int c = 0; c < 3; ++c) w[3 * j + c] = (1 - u) * w[3 * j + c] + u * w[3 * (j + 1) + c];
    for (int c = 0; c < 3; ++c) out[c] = w[c];
}

// Signed curvature at the start along the unit direction `normal`.
double StartCurvature(const double* p, int n, const double* normal) {
    const double h = 1e-4;
    double a[3], b[3], c[3];
    BezierPoint(p, n, 0.0, a);
    BezierPoint(p, n, h, b);
    BezierPoint(p, n, 2 * h, c);
    double e[3];
    BezierPoint(p, n, 3 * h, e);
    // Second-order one-sided differences.
    double d1[3], d2[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = (-3 * a[k] + 4 * b[k] - c[k]) / (2 * h);
        d2[k] = (2 * a[k] - 5 * b[k] + 4 * c[k] - e[k]) / (h * h);
    }
    const double s2 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
    const double along = (d2[0] * d1[0] + d2[1] * d1[1] + d2[2] * d1[2]) / s2;
    double perp[3];
    for (int k = 0; k < 3; ++k) perp[k] = d2[k] - along * d1[k];
    return (perp[0] * normal[0] + perp[1] * normal[1] + perp[2] * normal[2]) / s2;
}

// The x of every knot section (the trace may run either way along x) against
// the inner knots j * 10 / spans, each hit once.
void ExpectOnInnerKnots(std::vector<double> xs, int spans) {
    ASSERT_EQ(xs.size(), static_cast<size_t>(spans - 1));
    std::sort(xs.begin(), xs.end());
    for (int j = 1; j < spans; ++j) EXPECT_NEAR(xs[j - 1], 10.0 * j / spans, 1e-6) << "knot " << j;
}

}  // namespace

TEST(FilletStripBuild, SectionsStartOnBothSupportsTangentlyAndFollowTheCircleOfTheClosedForm) {
    const double r = 2.0;
    fillet_pair::Pair s = KnottedWedge(r, 4, 6, 4, 5);
    ASSERT_TRUE(s.ok);
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    const int code = Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    EXPECT_LT(code, 2);
    ASSERT_GT(strip.sectionCount, 30);
    const int n = strip.pointsPerSection;
    const int d = strip.dimension;
    ASSERT_EQ(d, 3);
    ASSERT_EQ(strip.controlPoints.size(), static_cast<size_t>(strip.sectionCount * n * 3));
    ASSERT_EQ(strip.parameters.size(), static_cast<size_t>(strip.sectionCount));
    ASSERT_EQ(strip.firstTraceLengths.size(), static_cast<size_t>(strip.sectionCount));
    ASSERT_EQ(strip.normals.size(), static_cast<size_t>(6 * strip.sectionCount));
    double worst = 0.0;
    for (int k = 0; k < strip.sectionCount; ++k) {
        const double* p = &strip.controlPoints[static_cast<size_t>(k) * n * 3];
        const double* q = p + 3 * (n - 1);
        EXPECT_NEAR(p[2], 0.0, 1e-6);  // on z = 0
        EXPECT_NEAR(q[1], 0.0, 1e-6);  // on y = 0
        EXPECT_NEAR(p[1], r, 1e-4);
        EXPECT_NEAR(q[2], r, 1e-4);
        EXPECT_NEAR(p[5] - p[2], 0.0, 1e-6);            // end leg in the plane z = 0
        EXPECT_NEAR(q[-2] - q[1], 0.0, 1e-6);           // end leg in the plane y = 0
        if (k > 0) {
            EXPECT_GT(strip.parameters[k], strip.parameters[k - 1]);
        }
        for (int i = 0; i <= 20; ++i) {
            double x[3];
            BezierPoint(p, n, i / 20.0, x);
            EXPECT_NEAR(x[0], p[0], 1e-6);  // the section is planar across the edge
            worst = std::max(worst, std::fabs(std::hypot(x[1] - r, x[2] - r) - r));
        }
    }
    EXPECT_LT(worst, kApprox);
    // The trace lengths run along u = x on both planes.
    const double* first = &strip.controlPoints[0];
    const double* last = &strip.controlPoints[static_cast<size_t>(strip.sectionCount - 1) * n * 3];
    EXPECT_NEAR(strip.firstTraceLengths.back() - strip.firstTraceLengths.front(), std::fabs(last[0] - first[0]), 1e-6);
    EXPECT_NEAR(strip.secondTraceLengths.back() - strip.secondTraceLengths.front(), std::fabs(last[0] - first[0]),
                1e-6);
    // End tangents are the unit contact directions (along the edge).
    EXPECT_NEAR(std::fabs(strip.endTangents[0]), 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(strip.endTangents[9]), 1.0, 1e-6);
    // Chord and width extremes: the chord of a radius-2 quarter circle.
    double minWidth, maxWidth;
    int index;
    seg->GetWidthExtremes(&minWidth, &maxWidth, &index);
    EXPECT_NEAR(minWidth, r * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(maxWidth, r * std::sqrt(2.0), 1e-4);
}

TEST(FilletStripBuild, SectionsLieOnTheKnotLinesOfBothSupports) {
    fillet_pair::Pair s = KnottedWedge(2.0, 4, 6, 3, 5);
    ASSERT_TRUE(s.ok);
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    const int n = strip.pointsPerSection;
    auto checkSide = [&](const std::vector<int>& sections, const std::vector<int>& values, int spans, int order,
                         bool first) {
        ASSERT_EQ(values.size(), sections.size());
        std::vector<double> xs;
        for (size_t i = 0; i < sections.size(); ++i) {
            const double* p = &strip.controlPoints[static_cast<size_t>(sections[i]) * n * 3];
            xs.push_back(first ? p[0] : p[3 * (n - 1)]);
            EXPECT_EQ(values[i], order - 2);
        }
        ExpectOnInnerKnots(xs, spans);
    };
    checkSide(strip.firstKnotSections, strip.firstKnotValues, 6, 4, true);
    checkSide(strip.secondKnotSections, strip.secondKnotValues, 5, 3, false);
    for (int k = 1; k < strip.sectionCount; ++k) EXPECT_GT(strip.parameters[k], strip.parameters[k - 1]);
}

namespace {

// The u of the first (second) contact at t: the x of the contact point on
// these planes.
double ContactU(fillet_pair::Pair& s, bool first, double t) {
    double uv[2] = {0, 0};
    if (first) {
        s.f->EvaluateFirstContact(t, uv, nullptr, nullptr);
    } else {
        s.f->EvaluateSecondContact(t, uv, nullptr, nullptr);
    }
    return uv[0];
}

// The strip of the whole trace of the pair with circular sections.
HevKrFilletStrip WholeStrip(fillet_pair::Pair& s) {
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    return strip;
}

// Where the sections go without inner knots: the plain samples.
std::vector<double> PlainSamples(double r) {
    fillet_pair::Pair plain = WedgeWithKnots(r, 4, {}, 2, {});
    if (!plain.ok) return {};
    return WholeStrip(plain).parameters;
}

}  // namespace

// A knot line of the first support crossed between two samples: just
// after the first of them (a tenth and a fifth of a step), the section
// before the crossing is moved onto the knot line; just before the second
// (0.0005 of the parameter, within the 0.001 by which that sample's section
// stays, 0.002 past it, and a fifth of a step), the sample's own section
// moves back onto it, so that no two sections lie more than one and a half
// steps apart. Either way the knot section's contact has the knot's u, and
// every other section stays at its sample.
TEST(FilletStripBuild, TheSectionNearestAKnotCrossingMovesOntoTheKnotLine) {
    const double r = 2.0;
    const std::vector<double> samples = PlainSamples(r);
    ASSERT_EQ(samples.size(), 31u);
    const int at = 15;
    const double step = samples[at] - samples[at - 1];
    const struct {
        double where;  // the crossing's parameter
        int moved;     // the section moved onto it
    } cases[] = {{samples[at] - 0.0005, at},        {samples[at] - 0.002, at},
                 {samples[at] - 0.2 * step, at},    {samples[at - 1] + 0.1 * step, at - 1},
                 {samples[at - 1] + 0.2 * step, at - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "crossing at " << c.where);
        fillet_pair::Pair plain = WedgeWithKnots(r, 4, {}, 2, {});
        ASSERT_TRUE(plain.ok);
        const double knot = ContactU(plain, true, c.where);
        fillet_pair::Pair s = WedgeWithKnots(r, 4, {knot}, 2, {});
        ASSERT_TRUE(s.ok);
        const HevKrFilletStrip strip = WholeStrip(s);
        ASSERT_EQ(strip.parameters.size(), samples.size());
        ASSERT_EQ(strip.firstKnotSections.size(), 1u);
        EXPECT_TRUE(strip.secondKnotSections.empty());
        const int index = strip.firstKnotSections[0];
        EXPECT_EQ(index, c.moved);
        EXPECT_NEAR(ContactU(s, true, strip.parameters[size_t(index)]), knot, 1e-9);
        // The section's first control point is the contact on the plane,
        // whose u is the distance along x.
        const int n = strip.pointsPerSection;
        EXPECT_NEAR(strip.controlPoints[size_t(index) * n * 3], knot, 1e-9);
        EXPECT_NEAR(strip.parameters[size_t(index)], c.where, 1e-6);
        for (size_t k = 0; k < samples.size(); ++k) {
            if (int(k) == index) continue;
            EXPECT_NEAR(strip.parameters[k], samples[k], 1e-9) << k;
        }
        for (size_t k = 1; k < strip.parameters.size(); ++k) {
            EXPECT_LE(strip.parameters[k] - strip.parameters[k - 1], 1.5 * step + 1e-9) << k;
        }
    }
}

// Both supports cross a knot line between the same two samples, the second
// halfway between the first's crossing and the sample. The earlier crossing
// takes the nearer section: the one before, where it lies farther than a
// quarter step before the sample; else the sample's own. The first support
// counts it as its knot section; the second too where the section moved
// farther than 0.001 or is the sample's own, else (within 0.001 of the
// sample, the second's knot already passed) it gets none.
TEST(FilletStripBuild, TwoCrossingsInOneStepShareTheSectionOnlyFartherThanTheLimitBeforeTheSample) {
    const double r = 2.0;
    const std::vector<double> samples = PlainSamples(r);
    ASSERT_EQ(samples.size(), 31u);
    const int at = 15;
    const double step = samples[at] - samples[at - 1];
    for (double before : {0.0008, 0.004, 0.5 * step, 0.8 * step}) {
        SCOPED_TRACE(testing::Message() << "first crossing " << before << " before the sample");
        fillet_pair::Pair plain = WedgeWithKnots(r, 4, {}, 2, {});
        ASSERT_TRUE(plain.ok);
        const double knot1 = ContactU(plain, true, samples[at] - before);
        const double knot2 = ContactU(plain, false, samples[at] - 0.5 * before);
        fillet_pair::Pair s = WedgeWithKnots(r, 4, {knot1}, 2, {knot2});
        ASSERT_TRUE(s.ok);
        const HevKrFilletStrip strip = WholeStrip(s);
        ASSERT_EQ(strip.firstKnotSections.size(), 1u);
        const int index = strip.firstKnotSections[0];
        EXPECT_EQ(index, before < 0.25 * step ? at : at - 1);
        EXPECT_NEAR(ContactU(s, true, strip.parameters[size_t(index)]), knot1, 1e-9);
        if (before > 0.001 || before < 0.25 * step) {
            ASSERT_EQ(strip.secondKnotSections.size(), 1u);
            EXPECT_EQ(strip.secondKnotSections[0], index);
            // Order 2, simple knot: order - multiplicity - 1.
            ASSERT_EQ(strip.secondKnotValues.size(), 1u);
            EXPECT_EQ(strip.secondKnotValues[0], 0);
        } else {
            EXPECT_TRUE(strip.secondKnotSections.empty());
        }
    }
}

TEST(FilletStripBuild, DenseKnotsGetAtLeastAnOrderOfIntervalsBetweenKnotSections) {
    fillet_pair::Pair s = KnottedWedge(2.0, 4, 60, 2, 1);
    ASSERT_TRUE(s.ok);
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    const int n = strip.pointsPerSection;
    ASSERT_EQ(strip.firstKnotSections.size(), 59u);
    std::vector<int> marks{0};
    marks.insert(marks.end(), strip.firstKnotSections.begin(), strip.firstKnotSections.end());
    marks.push_back(strip.sectionCount - 1);
    for (size_t i = 0; i + 1 < marks.size(); ++i) EXPECT_GE(marks[i + 1] - marks[i], 4) << i;
    std::vector<double> xs;
    for (int index : strip.firstKnotSections) xs.push_back(strip.controlPoints[static_cast<size_t>(index) * n * 3]);
    ExpectOnInnerKnots(xs, 60);
    for (int k = 1; k < strip.sectionCount; ++k) EXPECT_GT(strip.parameters[k], strip.parameters[k - 1]);
    EXPECT_EQ(strip.parameters.size(), static_cast<size_t>(strip.sectionCount));
}

TEST(FilletStripBuild, SectionCountsFromTheSupportsRefinementAndSpineBreaks) {
    // Single-span supports of 40 control points: 2 * 40 + 1 samples.
    {
        fillet_pair::Pair s = KnottedWedge(2.0, 40, 1, 2, 1);
        auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
        HevKrFilletStrip strip;
        Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
        EXPECT_EQ(strip.sectionCount, 81);
        EXPECT_TRUE(strip.firstKnotSections.empty());
    }
    // Supports of 10 points and refinement 5: 31 + 50.
    {
        fillet_pair::Pair s = KnottedWedge(2.0, 4, 7, 4, 7);
        auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
        seg->SetRefinementLevel(5);
        HevKrFilletStrip strip;
        Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
        EXPECT_EQ(strip.sectionCount, 81);
    }
    // Spine breaks: two inner values strictly inside the range double the
    // count, one leaves it.
    for (int inside : {1, 2}) {
        fillet_pair::Pair s = KnottedWedge(2.0, 2, 1, 2, 1, true);
        auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
        const double mid = 0.5 * (s.t0 + s.t1);
        std::vector<double> special{s.t0 - 1.0, mid};
        if (inside == 2) special.push_back(mid + 0.1);
        special.push_back(s.t1 + 1.0);
        seg->SetSpecialParameters(special);
        HevKrFilletStrip strip;
        Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
        EXPECT_EQ(strip.sectionCount, inside == 2 ? 62 : 31);
    }
}

TEST(FilletStripBuild, PointsPerSectionFollowTheContinuities) {
    struct Case {
        int first, second, arc, points;
    };
    for (const Case& c : {Case{1, 1, 0, 6}, Case{2, 2, 1, 6}, Case{2, 3, 1, 7}}) {
        fillet_pair::Pair s = KnottedWedge(2.0, 2, 1, 2, 1);
        auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
        HevKrFilletStrip strip;
        const int code = Revision(seg)->BuildSurface(nullptr, false, 0, 0, c.first, c.second, 1, c.arc, strip);
        EXPECT_LT(code, 2) << c.first << c.second;
        EXPECT_EQ(strip.pointsPerSection, c.points) << c.first << c.second;
        // Curvature ends: the ramps add sections near both ends of the 31.
        EXPECT_EQ(strip.sectionCount > 31, c.first > 1 || c.second > 1);
        EXPECT_EQ(strip.controlPoints.size(), static_cast<size_t>(strip.sectionCount * c.points * 3));
        // Every section still starts on z = 0 and ends on y = 0.
        for (int k = 0; k < strip.sectionCount; ++k) {
            const double* p = &strip.controlPoints[static_cast<size_t>(k) * c.points * 3];
            EXPECT_NEAR(p[2], 0.0, 1e-6);
            EXPECT_NEAR(p[3 * (c.points - 1) + 1], 0.0, 1e-6);
        }
    }
}

TEST(FilletStripBuild, AChainOfThreeSegmentsGivesOneContinuousStrip) {
    fillet_pair::Pair s = KnottedWedge(2.0, 4, 6, 4, 6);
    ASSERT_TRUE(s.ok);
    const double a = s.t0, b = s.t1;
    // Joints away from the knot lines (x = 10 j / 6).
    const double m1 = a + 0.3 * (b - a), m2 = a + 0.62 * (b - a);
    auto s1 = FilletStripBuildSegment(s, a, m1), s2 = FilletStripBuildSegment(s, m1, m2), s3 = FilletStripBuildSegment(s, m2, b);
    s2->LinkAtStart(s1.Get(), 0, nullptr);
    s3->LinkAtStart(s2.Get(), 0, nullptr);
    ASSERT_EQ(s3->GetStartNeighbour(), s2.Get());
    ASSERT_EQ(s2->GetStartNeighbour(), s1.Get());
    HevKrFilletStrip strip;
    Revision(s3)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    const int n = strip.pointsPerSection;
    ASSERT_EQ(strip.parameters.size(), static_cast<size_t>(strip.sectionCount));
    ASSERT_EQ(strip.firstTraceLengths.size(), static_cast<size_t>(strip.sectionCount));
    EXPECT_NEAR(strip.parameters.front(), a, 1e-12);
    EXPECT_NEAR(strip.parameters.back(), b, 1e-12);
    for (int k = 1; k < strip.sectionCount; ++k) {
        EXPECT_GE(strip.parameters[k], strip.parameters[k - 1]);
        EXPECT_GE(strip.firstTraceLengths[k], strip.firstTraceLengths[k - 1]);
        // Each trace length is the distance run along the edge.
        const double* p = &strip.controlPoints[static_cast<size_t>(k) * n * 3];
        EXPECT_NEAR(strip.firstTraceLengths[k] - strip.firstTraceLengths[0], std::fabs(p[0] - strip.controlPoints[0]), 1e-6);
    }
    // Knot sections of all three segments, indexed in the whole strip.
    std::vector<double> xs;
    for (int index : strip.firstKnotSections) xs.push_back(strip.controlPoints[static_cast<size_t>(index) * n * 3]);
    ExpectOnInnerKnots(xs, 6);
    double start, end;
    s3->GetRange(&start, &end);
    EXPECT_EQ(end, b);
}

TEST(FilletStripBuild, KnotsOnTheJointsOfAChainDoNotHoldUpTheKnotsBehindThem) {
    // Joints exactly on the knot lines x = 10/3 and 20/3: the knots strictly
    // inside the three segments are still found.
    fillet_pair::Pair s = KnottedWedge(2.0, 4, 6, 4, 6);
    ASSERT_TRUE(s.ok);
    const double a = s.t0, b = s.t1;
    auto s1 = FilletStripBuildSegment(s, a, a + (b - a) / 3), s2 = FilletStripBuildSegment(s, a + (b - a) / 3, a + 2 * (b - a) / 3),
         s3 = FilletStripBuildSegment(s, a + 2 * (b - a) / 3, b);
    s2->LinkAtStart(s1.Get(), 0, nullptr);
    s3->LinkAtStart(s2.Get(), 0, nullptr);
    HevKrFilletStrip strip;
    Revision(s3)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    const int n = strip.pointsPerSection;
    std::vector<double> xs;
    for (int index : strip.firstKnotSections) xs.push_back(strip.controlPoints[static_cast<size_t>(index) * n * 3]);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 10.0 / 6.0, 1e-6);
    EXPECT_NEAR(xs[1], 5.0, 1e-6);
    EXPECT_NEAR(xs[2], 50.0 / 6.0, 1e-6);
}

TEST(FilletStripBuild, CurvatureMatchingBendsTheLinkedEndAndFadesAlongTheStrip) {
    fillet_pair::Pair s = KnottedWedge(2.0, 2, 1, 2, 1);
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    ASSERT_LT(Revision(seg)->BuildSurface(nullptr, false, 0, 0, 2, 2, 1, 1, strip), 2);
    const int n = strip.pointsPerSection;
    const size_t stride = static_cast<size_t>(3 * n);
    const std::vector<double> before = strip.controlPoints;
    const double up[3] = {0, 0, 1};
    const int count = strip.sectionCount;
    // The plane's own curvature is 0: curvature sections start straight.
    EXPECT_NEAR(StartCurvature(&before[0], n, up), 0.0, 1e-3);
    const double reference = 0.05;
    ASSERT_TRUE(MatchSectionCurvature(true, reference, up, strip.firstTraceLengths, strip.normals, n,
                                      strip.controlPoints));
    EXPECT_NEAR(StartCurvature(&strip.controlPoints[0], n, up), reference, 1e-3 * reference + 1e-5);
    // The end point and the end tangent stay; only the third point moved.
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < n; ++i) {
            if (i == 2) continue;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(strip.controlPoints[k * stride + 3 * i + c], before[k * stride + 3 * i + c]);
        }
    }
    // Halfway along the strip half the change; none at the far end.
    const double total = strip.firstTraceLengths.back() - strip.firstTraceLengths.front();
    for (int k : {count / 2, count - 1}) {
        const double share = 1.0 - (strip.firstTraceLengths[k] - strip.firstTraceLengths.front()) / total;
        EXPECT_NEAR(StartCurvature(&strip.controlPoints[k * stride], n, up),
                    StartCurvature(&before[k * stride], n, up) + share * reference, 2e-4);
    }
    // A reference direction against the section's bend flips the sense.
    std::vector<double> flipped = before;
    const double down[3] = {0, 0, -1};
    const std::vector<double> noNormals;
    ASSERT_TRUE(MatchSectionCurvature(false, reference, down, strip.firstTraceLengths, noNormals, n, flipped));
    EXPECT_NEAR(StartCurvature(&flipped[(count - 1) * stride], n, up), -reference, 1e-3 * reference + 1e-5);
    // Nothing to match on polygons of two points or without sections.
    std::vector<double> empty;
    EXPECT_FALSE(MatchSectionCurvature(true, reference, up, strip.firstTraceLengths, strip.normals, n, empty));
}

TEST(FilletStripBuild, SupportsRunningAlongVAreKnotAlignedOnTheirVCoordinate) {
    // Both planes carry the edge direction as their v: the traces run along
    // v and the sections still land on the inner knot lines.
    fillet_pair::Pair s;
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    s.a = KnottedPlaneAlongV(x, y, 10.0, 10.0, 4, 6);
    s.b = KnottedPlaneAlongV(x, z, 10.0, 10.0, 4, 5);
    s.f->SetFirstSurface(s.a.Get(), fillet_test::KeepsSide(*s.a, 5, 5, z) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::KeepsSide(*s.b, 5, 5, y) ? 1 : -1);
    fillet_pair::Finish(s, 2.0);
    ASSERT_TRUE(s.ok);
    auto seg = FilletStripBuildSegment(s, s.t0, s.t1);
    HevKrFilletStrip strip;
    Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip);
    int first, second;
    seg->GetIsoDirections(&first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    const int n = strip.pointsPerSection;
    std::vector<double> xs, ys;
    for (int index : strip.firstKnotSections) xs.push_back(strip.controlPoints[static_cast<size_t>(index) * n * 3]);
    for (int index : strip.secondKnotSections)
        ys.push_back(strip.controlPoints[static_cast<size_t>(index) * n * 3 + 3 * (n - 1)]);
    ExpectOnInnerKnots(xs, 6);
    ExpectOnInnerKnots(ys, 5);
    for (int k = 1; k < strip.sectionCount; ++k) EXPECT_GT(strip.parameters[k], strip.parameters[k - 1]);
}

TEST(FilletStripBuild, WithoutAKernelFilletNothingIsBuilt) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto seg = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, config.Get());
    HevKrFilletStrip strip;
    strip.controlPoints.assign(5, 1.0);
    EXPECT_GE(Revision(seg)->BuildSurface(nullptr, false, 0, 0, 1, 1, 1, 0, strip), 2);
    EXPECT_EQ(strip.sectionCount, 0);
    EXPECT_TRUE(strip.controlPoints.empty());
    EXPECT_TRUE(strip.parameters.empty());
    HevKrRefPtr<HevKrTopFilletSegment> piece;
    EXPECT_EQ(Revision(seg)->ComputeExtrapolationLimits(true, true, true, &piece), 0);
    EXPECT_FALSE(piece);
}

namespace {
double g_hookAnswer = 0.0;
int g_hookCalls = 0;
double AnswerHook(HevKrTopFilletSegment310*, bool) {
    ++g_hookCalls;
    return g_hookAnswer;
}
}  // namespace

TEST(FilletStripBuild, AStartLimitBeyondTheExtensionIsPulledBackByTheSegmentsTrimParameter) {
    // Contacts on [t0 + 1, t1 - 1], base limits on [t0, t1]: with start
    // mode 2 the start is handed to the trim parameter. Without a hook the
    // segment's own pull-back answers; a hook stands in for it.
    const double r = 2.0;
    fillet_pair::Pair s = KnottedWedge(r, 4, 6, 4, 5);
    ASSERT_TRUE(s.ok);
    auto own = FilletStripBuildSegment(s, s.t0 + 1.0, s.t1 - 1.0);
    auto reference = FilletStripBuildSegment(s, s.t0 + 1.0, s.t1 - 1.0);
    const double expected = Revision(reference)->ComputeTrimParameter(true);
    HevKrFilletStrip strip;
    HevKrTopFilletSegment310::SetTrimParameterHook(nullptr);
    Revision(own)->BuildSurface(nullptr, false, 2, 0, 1, 1, 1, 0, strip);
    ASSERT_FALSE(strip.parameters.empty());
    const auto low = std::min_element(strip.parameters.begin(), strip.parameters.end());
    EXPECT_NEAR(*low, expected, 1e-9);

    auto hooked = FilletStripBuildSegment(s, s.t0 + 1.0, s.t1 - 1.0);
    g_hookAnswer = s.t0 + 2.5;
    g_hookCalls = 0;
    HevKrTopFilletSegment310::SetTrimParameterHook(&AnswerHook);
    HevKrFilletStrip hookedStrip;
    Revision(hooked)->BuildSurface(nullptr, false, 2, 0, 1, 1, 1, 0, hookedStrip);
    HevKrTopFilletSegment310::SetTrimParameterHook(nullptr);
    EXPECT_EQ(g_hookCalls, 1);
    ASSERT_FALSE(hookedStrip.parameters.empty());
    EXPECT_NEAR(*std::min_element(hookedStrip.parameters.begin(), hookedStrip.parameters.end()), s.t0 + 2.5, 1e-9);
}
