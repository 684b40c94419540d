// Over-crowning of ruled flange surfaces: the crowned cross-sections are
// measured on the evaluated surfaces (a least-squares circle through the
// samples, bulges against the base plane), the raised radius's warning is
// read from the message queue.
#include "operators/flange/HevKrRadiusOverCrowning.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

using CrownSurface = HevKrRefPtr<KrxNurbsDiPar>;
using CrownList = std::vector<CrownSurface>;

constexpr double kCrownApproxTolerance = 0.01;
constexpr double kCrownNormalTolerance = 0.00872664626;

// A ruled surface (V order 2) with `columns` control columns along U on a
// uniform cubic (or linear for two columns) knot vector: the base row at
// base(t), the flange row at edge(t), t = column / (columns - 1).
CrownSurface CrownRuled(int columns, const std::function<Krx3DPoint(double)>& base,
                        const std::function<Krx3DPoint(double)>& edge) {
    KrxKnotVector ku = columns == 2 ? KrxKnotVector(2, 0.0, 1.0, 0.001) : KrxKnotVector();
    if (columns > 2) {
        // Order min(4, columns) with evenly spread inner knots.
        ku = KrxTestCurves::UniformKnots(std::min(4, columns), columns);
    }
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    CrownSurface s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < columns; ++i) {
        const double t = static_cast<double>(i) / (columns - 1);
        s->SetControlPoint(i, 0, base(t));
        s->SetControlPoint(i, 1, edge(t));
    }
    return s;
}

// A flat strip in z = 0 along x over [x0, x1], flange edge at y = width.
CrownSurface CrownFlat(double x0, double x1, double width, int columns = 5) {
    return CrownRuled(
        columns, [=](double t) { return Krx3DPoint(x0 + (x1 - x0) * t, 0.0, 0.0); },
        [=](double t) { return Krx3DPoint(x0 + (x1 - x0) * t, width, 0.0); });
}

Krx3DPoint CrownAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

Krx3DVector CrownNormal(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    Krx3DVector n;
    s.EvaluatePointNormalTo(uv, p, n);
    return n;
}

double CrownU(const KrxNurbsDiPar& s, double t) { return s.GetStartU() + t * (s.GetEndU() - s.GetStartU()); }
double CrownV(const KrxNurbsDiPar& s, double t) { return s.GetStartV() + t * (s.GetEndV() - s.GetStartV()); }

// Least-squares circle through planar points (the plane through the first,
// middle and last point): the radius and the largest distance of a point
// from that circle (out of plane distances included).
struct CrownCircleFit {
    double radius = -1.0;
    double worst = 1e30;
};

CrownCircleFit CrownFitCircle(const std::vector<Krx3DPoint>& points) {
    const Krx3DPoint& a = points.front();
    const Krx3DPoint& m = points[points.size() / 2];
    const Krx3DPoint& b = points.back();
    const Krx3DVector ex = (b - a).GetNormalized();
    const Krx3DVector normal = ex.Cross(m - a).GetNormalized();
    const Krx3DVector ey = normal.Cross(ex);
    // x^2 + y^2 + D x + E y + F = 0 by the normal equations.
    double ata[3][3] = {};
    double atb[3] = {};
    for (const Krx3DPoint& p : points) {
        const double x = (p - a).Dot(ex);
        const double y = (p - a).Dot(ey);
        const double row[3] = {x, y, 1.0};
        const double rhs = -(x * x + y * y);
        for (int r = 0; r < 3; ++r) {
            atb[r] += row[r] * rhs;
            for (int c = 0; c < 3; ++c) ata[r][c] += row[r] * row[c];
        }
    }
    // Gaussian elimination of the 3 x 3 system.
    for (int k = 0; k < 3; ++k) {
        for (int r = k + 1; r < 3; ++r) {
            const double f = ata[r][k] / ata[k][k];
            for (int c = k; c < 3; ++c) ata[r][c] -= f * ata[k][c];
            atb[r] -= f * atb[k];
        }
    }
    double x[3];
    for (int k = 2; k >= 0; --k) {
        double sum = atb[k];
        for (int c = k + 1; c < 3; ++c) sum -= ata[k][c] * x[c];
        x[k] = sum / ata[k][k];
    }
    const double cx = -x[0] / 2.0;
    const double cy = -x[1] / 2.0;
    CrownCircleFit fit;
    fit.radius = std::sqrt(cx * cx + cy * cy - x[2]);
    fit.worst = 0.0;
    for (const Krx3DPoint& p : points) {
        const double px = (p - a).Dot(ex);
        const double py = (p - a).Dot(ey);
        const double off = (p - a).Dot(normal);
        const double inPlane = std::hypot(px - cx, py - cy) - fit.radius;
        fit.worst = std::max(fit.worst, std::hypot(inPlane, off));
    }
    return fit;
}

std::vector<Krx3DPoint> CrownSection(const KrxNurbsDiPar& s, double t, int samples = 41) {
    std::vector<Krx3DPoint> points;
    for (int k = 0; k < samples; ++k) {
        points.push_back(CrownAt(s, CrownU(s, t), CrownV(s, static_cast<double>(k) / (samples - 1))));
    }
    return points;
}

std::vector<HevKrRefPtr<HevKrErrorMessage>> CrownMessages(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    std::vector<HevKrRefPtr<HevKrErrorMessage>> found;
    for (const HevKrRefPtr<HevKrErrorMessage>& m : all) {
        if (m->GetId() != nullptr && std::string(m->GetId()) == id) {
            found.push_back(m);
        }
    }
    return found;
}

void CrownApply(int type, double start, double end, int closed, const std::vector<double>& angles, CrownList& list,
                CrownList* secondSide = nullptr, int bothMode = 0, int bothLengthMode = 0, double bothValue = 0.0,
                const CrownList& oneSided = {}, const HevKrRefPtr<HevKrTopObject>& flangeCurve = {}) {
    CrownList ignored;
    ApplyOvercrowning(HevKrMakeRef<HevKrConfig>(), 1, type, start, end, closed, angles, oneSided, list,
                      secondSide != nullptr ? *secondSide : ignored, kCrownApproxTolerance, kCrownNormalTolerance,
                      bothMode, bothLengthMode, bothValue, flangeCurve, 1.0);
}

HevKrRefPtr<HevKrTopObject> CrownLineBody(const Krx3DPoint& a, const Krx3DPoint& b) {
    const double values[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    HevKrRefPtr<KrxCurve> curve = HevKrRefPtr<KrxCurve>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curve, false);
}

// Smallest distance of the section at t to the point, by dense sampling.
double CrownSectionDistance(const KrxNurbsDiPar& s, double t, const Krx3DPoint& point) {
    double best = 1e30;
    for (int k = 0; k <= 2000; ++k) {
        best = std::min(best, CrownAt(s, CrownU(s, t), CrownV(s, k / 2000.0)).DistanceTo(point));
    }
    return best;
}

class RadiusOverCrowning : public ::testing::Test {
protected:
    void SetUp() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
};

TEST_F(RadiusOverCrowning, RadiusBelowHalfTheLongestChordIsRaisedAndEverySectionIsThatCircle) {
    struct Case {
        double radius;
        double expected;
        const char16_t* argument;
    };
    for (const Case c : {Case{5.0, 6.0, u"  6.00"}, Case{-5.0, -6.0, u" -6.00"}}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Two strips along x with the flange edge 12 from the base.
        CrownList list = {CrownFlat(0.0, 10.0, 12.0), CrownFlat(10.0, 20.0, 12.0)};
        const Krx3DVector n = CrownNormal(*list[0], 0.5, 0.0);
        CrownApply(kOvercrowningRadius, c.radius, c.radius, 0, {0.0}, list);
        const auto updated = CrownMessages("RadiusOverCrowningUpdated");
        ASSERT_EQ(updated.size(), 1u) << c.radius;
        EXPECT_EQ(updated[0]->GetKind(), HevKrMessageWarning);
        EXPECT_STREQ(updated[0]->GetGroup(), "ZorFlangeDlgWnd");
        ASSERT_EQ(updated[0]->GetArgumentCount(), 1);
        EXPECT_TRUE(updated[0]->GetArgumentList()[0] == c.argument);
        for (const CrownSurface& s : list) {
            ASSERT_EQ(s->GetOrderV(), 6);
            for (int station = 0; station < 20; ++station) {
                const double t = station / 19.0;
                const CrownCircleFit fit = CrownFitCircle(CrownSection(*s, t));
                EXPECT_NEAR(fit.radius, std::fabs(c.expected), kCrownApproxTolerance) << c.radius << " " << t;
                EXPECT_LT(fit.worst, kCrownApproxTolerance) << c.radius << " " << t;
                // A half circle: its top lies the radius off the base plane,
                // on the normal's side for a positive radius.
                const Krx3DPoint top = CrownAt(*s, CrownU(*s, t), CrownV(*s, 0.5));
                EXPECT_NEAR(top[2] * n[2], c.expected, kCrownApproxTolerance);
                // The base and the free edge stay where they were.
                EXPECT_NEAR(CrownAt(*s, CrownU(*s, t), s->GetStartV())[1], 0.0, 1e-9);
                EXPECT_NEAR(CrownAt(*s, CrownU(*s, t), s->GetEndV())[1], 12.0, 1e-9);
            }
        }
    }
}

TEST_F(RadiusOverCrowning, RadiusLargeEnoughIsKeptWithoutWarning) {
    // Radius 10 over a chord of 12: an arc with the sagitta 10 - 8 = 2.
    CrownList list = {CrownFlat(0.0, 10.0, 12.0)};
    const Krx3DVector n = CrownNormal(*list[0], 0.5, 0.0);
    CrownApply(kOvercrowningRadius, 10.0, 10.0, 0, {}, list);
    EXPECT_TRUE(CrownMessages("RadiusOverCrowningUpdated").empty());
    for (double t : {0.0, 0.37, 1.0}) {
        const CrownCircleFit fit = CrownFitCircle(CrownSection(*list[0], t));
        EXPECT_NEAR(fit.radius, 10.0, kCrownApproxTolerance);
        EXPECT_LT(fit.worst, kCrownApproxTolerance);
        EXPECT_NEAR(CrownAt(*list[0], CrownU(*list[0], t), CrownV(*list[0], 0.5))[2] * n[2], 2.0,
                    kCrownApproxTolerance);
    }
}

TEST_F(RadiusOverCrowning, BothSidesCheckTheRadiusAgainstOneSidesHalfChord) {
    // The extended section runs 24 from the far side to the free edge; with
    // factor 1 one side is 12, its half 6.
    CrownList list = {CrownFlat(0.0, 10.0, 24.0)};
    CrownList second;
    CrownApply(kOvercrowningRadius, 5.0, 5.0, 0, {}, list, &second, 2, 0, 1.0);
    const auto updated = CrownMessages("RadiusOverCrowningUpdated");
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_TRUE(updated[0]->GetArgumentList()[0] == u"  6.00");
}

TEST_F(RadiusOverCrowning, OnlyTheStartValueIsReported) {
    CrownList list = {CrownFlat(0.0, 10.0, 12.0)};
    CrownApply(kOvercrowningRadius, 8.0, 4.0, 0, {}, list);
    const auto updated = CrownMessages("RadiusOverCrowningUpdated");
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_TRUE(updated[0]->GetArgumentList()[0] == u"  8.00");
}

TEST_F(RadiusOverCrowning, SurfaceNotLinearAcrossMakesItANoOp) {
    CrownSurface cubicAcross = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                           KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) cubicAcross->SetControlPoint(i, j, Krx3DPoint(10.0 * i, 6.0 * j, 0.0));
    for (const int type : {kOvercrowningLength, kOvercrowningChordFraction, kOvercrowningRadius}) {
        const CrownSurface ruled = CrownFlat(10.0, 20.0, 12.0);
        CrownList list = {ruled, cubicAcross};
        CrownList second;
        CrownApply(type, 5.0, 5.0, 0, {0.0}, list, &second);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].Get(), ruled.Get());
        EXPECT_EQ(list[0]->GetOrderV(), 2) << type;
        EXPECT_EQ(list[1]->GetOrderV(), 3) << type;
        EXPECT_NEAR(CrownAt(*list[0], 0.5, 0.5)[2], 0.0, 1e-15);
        EXPECT_NEAR(CrownAt(*list[1], 0.5, 0.5)[2], 0.0, 1e-15);
        EXPECT_TRUE(second.empty());
    }
    EXPECT_TRUE(CrownMessages("RadiusOverCrowningUpdated").empty());
}

TEST_F(RadiusOverCrowning, FractionOfTheChordBulgesEachSectionByItsShareAndAZeroChordStaysStraight) {
    // A triangle-like strip: the chord runs from 8 at the start down to 0
    // at the end (a linear strip along U, so the chord is linear in u).
    CrownList list = {CrownRuled(
        2, [](double t) { return Krx3DPoint(10.0 * t, 0.0, 0.0); },
        [](double t) { return Krx3DPoint(10.0 * t, 8.0 * (1.0 - t), 0.0); })};
    const Krx3DVector n = CrownNormal(*list[0], 0.2, 0.0);
    CrownApply(kOvercrowningChordFraction, 0.1, 0.1, 0, {}, list);
    const KrxNurbsDiPar& s = *list[0];
    ASSERT_EQ(s.GetOrderV(), 3);
    for (double t : {0.0, 0.25, 0.5, 0.9}) {
        const Krx3DPoint base = CrownAt(s, CrownU(s, t), s.GetStartV());
        const Krx3DPoint edge = CrownAt(s, CrownU(s, t), s.GetEndV());
        const double chord = (edge - base).Length();
        EXPECT_NEAR(chord, 8.0 * (1.0 - t), 1e-9);
        const Krx3DPoint middle = CrownAt(s, CrownU(s, t), CrownV(s, 0.5));
        EXPECT_NEAR((middle - base).Dot(n), 0.1 * chord, 1e-9) << t;
    }
    // The section of zero chord is a point.
    const Krx3DPoint tip = CrownAt(s, s.GetEndU(), s.GetStartV());
    for (double v : {0.25, 0.5, 0.75, 1.0}) {
        EXPECT_NEAR(CrownAt(s, s.GetEndU(), CrownV(s, v)).DistanceTo(tip), 0.0, 1e-12) << v;
    }
}

TEST_F(RadiusOverCrowning, LengthCrowningOfOneOpenSurfaceCrownsEveryColumnWithoutJoints) {
    // Varying lengths 1 -> 3 along one strip: the bulge at the middle of a
    // column's section is its share; both end columns included.
    CrownList list = {CrownFlat(0.0, 10.0, 4.0, 2)};
    const Krx3DVector n = CrownNormal(*list[0], 0.5, 0.0);
    CrownApply(kOvercrowningLength, 1.0, 3.0, 0, {}, list);
    const KrxNurbsDiPar& s = *list[0];
    for (double t : {0.0, 0.5, 1.0}) {
        const Krx3DPoint middle = CrownAt(s, CrownU(s, t), CrownV(s, 0.5));
        EXPECT_NEAR(middle[2] * n[2], 1.0 + 2.0 * t, 1e-9) << t;
    }
}

TEST_F(RadiusOverCrowning, EqualLengthsCrownJointColumnsByTheSameValue) {
    // Two strips meeting at x = 10: collinear (a smooth joint) or turned
    // about the joint line by 30 degrees (a sharp joint), open and closed.
    const double turn = 30.0 * M_PI / 180.0;
    for (const bool sharp : {false, true}) {
        const double a = sharp ? turn : 0.0;
        // The second strip is turned in the base plane about the joint, so
        // that the flange curve turns by `a` there.
        CrownList list = {CrownFlat(0.0, 10.0, 4.0),
                          CrownRuled(
                              5,
                              [=](double t) {
                                  return Krx3DPoint(10.0 + 10.0 * t * std::cos(a), 10.0 * t * std::sin(a), 0.0);
                              },
                              [=](double t) {
                                  return Krx3DPoint(10.0 + 10.0 * t * std::cos(a) - 4.0 * std::sin(a),
                                                    10.0 * t * std::sin(a) + 4.0 * std::cos(a), 0.0);
                              })};
        const Krx3DVector n0 = CrownNormal(*list[0], 0.5, 0.0);
        const Krx3DVector n1 = CrownNormal(*list[1], 0.5, 0.0);
        ASSERT_GT(n0.Dot(n1), 0.0);
        CrownApply(kOvercrowningLength, 1.5, 1.5, 0, {a}, list);
        // Every section of both strips bulges 1.5 off the plane at its
        // middle, joint columns included.
        for (int j = 0; j < 2; ++j) {
            for (int station = 0; station <= 10; ++station) {
                const double t = station / 10.0;
                const Krx3DPoint middle = CrownAt(*list[j], CrownU(*list[j], t), CrownV(*list[j], 0.5));
                EXPECT_NEAR(middle[2] * n0[2], 1.5, 1e-9) << sharp << " " << j << " " << t;
            }
        }
        // Along a smooth joint the common boundary still agrees (at a sharp
        // corner the two free edges leave the base in different directions).
        for (double v : {0.0, 0.3, 0.5, 0.8, 1.0}) {
            const double gap = CrownAt(*list[0], list[0]->GetEndU(), CrownV(*list[0], v))
                                   .DistanceTo(CrownAt(*list[1], list[1]->GetStartU(), CrownV(*list[1], v)));
            if (!sharp) {
                EXPECT_LT(gap, 1e-9) << v;
            }
        }
    }
}

TEST_F(RadiusOverCrowning, ClosedFlangeTreatsTheJointOfLastAndFirst) {
    // Eight upright strips round a regular octagon (base on the octagon,
    // flange edge 3 above). Each corner turns the flange curve by 45 degrees,
    // a sharp joint: its columns are crowned by the joint value along the
    // average of both strips' normals. The first column of the first strip
    // is such a joint only when the flange is closed.
    for (const int closed : {1, 0}) {
        CrownList list;
        std::vector<Krx3DVector> normals;
        for (int k = 0; k < 8; ++k) {
            const double a0 = k * M_PI / 4.0;
            const double a1 = (k + 1) * M_PI / 4.0;
            const Krx3DPoint p(10.0 * std::cos(a0), 10.0 * std::sin(a0), 0.0);
            const Krx3DPoint q(10.0 * std::cos(a1), 10.0 * std::sin(a1), 0.0);
            list.push_back(CrownRuled(
                5, [=](double t) { return p + (q - p) * t; },
                [=](double t) { return p + (q - p) * t + Krx3DVector(0, 0, 3.0); }));
            normals.push_back(CrownNormal(*list.back(), 0.5, 0.0));
        }
        CrownApply(kOvercrowningLength, 0.5, 0.5, closed, std::vector<double>(8, M_PI / 4.0), list);
        for (int j = 0; j < 8; ++j) {
            for (double t : {0.0, 0.5, 1.0}) {
                const Krx3DPoint base = CrownAt(*list[j], CrownU(*list[j], t), list[j]->GetStartV());
                const Krx3DPoint middle = CrownAt(*list[j], CrownU(*list[j], t), CrownV(*list[j], 0.5));
                const Krx3DVector off = middle - (base + Krx3DVector(0, 0, 1.5));
                Krx3DVector expected = normals[j] * 0.5;
                const bool atStart = t == 0.0 && (j > 0 || closed == 1);
                const bool atEnd = t == 1.0 && (j < 7 || closed == 1);
                if (atStart) {
                    expected = (normals[j] + normals[(j + 7) % 8]) * 0.25;
                } else if (atEnd) {
                    expected = (normals[j] + normals[(j + 1) % 8]) * 0.25;
                }
                EXPECT_LT((off - expected).Length(), 1e-9) << closed << " " << j << " " << t;
            }
        }
    }
}

TEST_F(RadiusOverCrowning, BothSidesRadiusCarriesTheArcBeyondTheFlangeCurve) {
    // The extended section runs from y = -12 to the free edge at y = 12;
    // with factor 1 the flange curve lies at y = 0. Radius 10 over the
    // one-sided chord of 12, an opening of 2 asin(0.6); the part beyond the
    // flange curve continues the same circle by the same angle.
    for (const int bothMode : {1, 2}) {
        CrownList list = {CrownFlat(0.0, 10.0, 24.0)};
        for (int i = 0; i < list[0]->GetNumberOfControlPointsU(); ++i) {
            Krx3DPoint p;
            list[0]->GetControlPoint(i, 0, p);
            list[0]->SetControlPoint(i, 0, p + Krx3DVector(0, -12.0, 0));
            list[0]->GetControlPoint(i, 1, p);
            list[0]->SetControlPoint(i, 1, p + Krx3DVector(0, -12.0, 0));
        }
        CrownList second;
        CrownApply(kOvercrowningRadius, 10.0, 10.0, 0, {}, list, &second, bothMode, 0, 1.0);
        EXPECT_TRUE(CrownMessages("RadiusOverCrowningUpdated").empty());
        const KrxNurbsDiPar& s = *list[0];
        for (double t : {0.0, 0.4, 1.0}) {
            // The section's station along x, read at its free edge.
            const double x = CrownAt(s, CrownU(s, t), s.GetEndV())[0];
            const Krx3DPoint onCurve(x, 0.0, 0.0);
            const CrownCircleFit fit = CrownFitCircle(CrownSection(s, t));
            EXPECT_NEAR(fit.radius, 10.0, kCrownApproxTolerance) << bothMode << " " << t;
            EXPECT_LT(fit.worst, kCrownApproxTolerance) << bothMode << " " << t;
            EXPECT_LT(CrownAt(s, CrownU(s, t), s.GetEndV()).DistanceTo(Krx3DPoint(x, 12.0, 0.0)), 1e-9);
            EXPECT_LT(CrownSectionDistance(s, t, onCurve), 1e-6) << bothMode << " " << t;
            const Krx3DPoint start = CrownAt(s, CrownU(s, t), s.GetStartV());
            if (bothMode == 1) {
                // One arc over both sides: it starts beyond the flange curve,
                // as far round the circle as the flange side reaches.
                EXPECT_LT(start[1], -1.0) << t;
                EXPECT_NEAR(start.DistanceTo(onCurve), 12.0, kCrownApproxTolerance) << t;
            } else {
                // The flange side only; the rest is a second-side surface.
                EXPECT_LT(start.DistanceTo(onCurve), 1e-9) << t;
            }
        }
        if (bothMode == 1) {
            EXPECT_TRUE(second.empty());
        } else {
            ASSERT_EQ(second.size(), 1u);
            const KrxNurbsDiPar& beyond = *second[0];
            for (double t : {0.0, 0.4, 1.0}) {
                const Krx3DPoint onCurve(CrownAt(beyond, CrownU(beyond, t), beyond.GetEndV())[0], 0.0, 0.0);
                const CrownCircleFit fit = CrownFitCircle(CrownSection(beyond, t));
                EXPECT_NEAR(fit.radius, 10.0, kCrownApproxTolerance) << t;
                EXPECT_LT(fit.worst, kCrownApproxTolerance) << t;
                EXPECT_LT(CrownAt(beyond, CrownU(beyond, t), beyond.GetEndV()).DistanceTo(onCurve), 1e-9) << t;
                EXPECT_NEAR(CrownAt(beyond, CrownU(beyond, t), beyond.GetStartV()).DistanceTo(onCurve), 12.0,
                            kCrownApproxTolerance);
            }
        }
    }
}

TEST_F(RadiusOverCrowning, BothSidesSectionsAreTurnedBackOntoTheFlangeCurve) {
    // The extended strip runs across from y = -4 (beyond the flange curve,
    // factor 0.5 of the side of 8) to the free edge at y = 8; the flange
    // curve is the line y = 0. A crowned section no longer passes through
    // the flange curve until it is turned about its free-edge point.
    HevKrTopFactory::ReleaseInstance();
    const HevKrRefPtr<HevKrTopObject> flangeCurve = CrownLineBody(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    ASSERT_TRUE(flangeCurve);
    for (const int bothMode : {1, 2}) {
        CrownList list = {CrownRuled(
            4, [](double t) { return Krx3DPoint(10.0 * t, -4.0, 0.0); },
            [](double t) { return Krx3DPoint(10.0 * t, 8.0, 0.0); })};
        CrownList second;
        CrownApply(kOvercrowningLength, 1.0, 1.0, 0, {}, list, &second, bothMode, 0, 0.5, {}, flangeCurve);
        ASSERT_EQ(list.size(), 1u);
        const KrxNurbsDiPar& s = *list[0];
        for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
            const Krx3DPoint onCurve(10.0 * t, 0.0, 0.0);
            // The section passes through the flange curve and keeps its
            // free edge.
            EXPECT_LT(CrownSectionDistance(s, t, onCurve), kCrownApproxTolerance) << bothMode << " " << t;
            EXPECT_LT(CrownAt(s, CrownU(s, t), s.GetEndV()).DistanceTo(Krx3DPoint(10.0 * t, 8.0, 0.0)),
                      kCrownApproxTolerance);
            if (bothMode == 2) {
                // The part beyond the flange curve went to a surface of its
                // own: the section starts on the flange curve.
                EXPECT_LT(CrownAt(s, CrownU(s, t), s.GetStartV()).DistanceTo(onCurve), kCrownApproxTolerance) << t;
            }
        }
        if (bothMode == 2) {
            ASSERT_EQ(second.size(), 1u);
            const KrxNurbsDiPar& beyond = *second[0];
            for (double t : {0.0, 0.5, 1.0}) {
                const Krx3DPoint onCurve(10.0 * t, 0.0, 0.0);
                const double toStart = CrownAt(beyond, CrownU(beyond, t), beyond.GetStartV()).DistanceTo(onCurve);
                const double toEnd = CrownAt(beyond, CrownU(beyond, t), beyond.GetEndV()).DistanceTo(onCurve);
                EXPECT_LT(std::min(toStart, toEnd), kCrownApproxTolerance) << t;
            }
        } else {
            EXPECT_TRUE(second.empty());
        }
    }
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace
