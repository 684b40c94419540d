// The edits of a control polygon on its drawable: every moved point checked
// against the weight the test computes itself from the chord-length
// parameters of the active range, the rigid law, fixed ends, rotation about
// the axis line in closed form, the alignments onto planes and lines, the
// parabola fit against the quadratic through the fit points, the single-point
// projections and mirroring.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

namespace poly_edits_test {

constexpr double kPi = 3.14159265358979323846;

std::vector<Krx3DPoint> EquallySpaced(int n) {
    std::vector<Krx3DPoint> p;
    for (int i = 0; i < n; ++i) {
        p.emplace_back(2.0 * i, 1.0, -0.5);
    }
    return p;
}

// Uneven legs in space.
std::vector<Krx3DPoint> Uneven(int n) {
    std::vector<Krx3DPoint> p;
    double x = 0.0;
    for (int i = 0; i < n; ++i) {
        x += 0.5 + 0.37 * ((i * 7) % 5);
        p.emplace_back(x, 2.0 * std::sin(0.6 * x), 0.3 * x * std::cos(0.4 * x));
    }
    return p;
}

// The weight of point i when index p is dragged (its second end with the end
// flag), worked out from the chord lengths of the active range first..last.
double ExpectedWeight(const std::vector<Krx3DPoint>& P, int first, int last, int p, double e, int law, int i) {
    const int n = static_cast<int>(P.size());
    auto parameter = [&](int k) {
        if (k <= first) {
            return 0.0;
        }
        if (k >= last) {
            return 1.0;
        }
        double along = 0.0, total = 0.0;
        for (int j = first + 1; j <= last; ++j) {
            const double leg = P[j].DistanceTo(P[j - 1]);
            total += leg;
            if (j <= k) {
                along += leg;
            }
        }
        return along / total;
    };
    if (i < first || i > last) {
        return 0.0;
    }
    const int r = e > 0.5 && p + 1 < n ? p + 1 : p;
    const double f = parameter(r), h = parameter(i);
    double w = f >= h ? (f > 0 ? h / f : 1.0) : (1 - f > 0 ? (1 - h) / (1 - f) : 1.0);
    if (law == 3) {
        w = std::sqrt(w);
    } else if (law == 4) {
        w = w * w;
    } else if (law == 5) {
        w = (1 - std::cos(kPi * w)) / 2;
    }
    return w;
}

class PolyEdits : public ::testing::Test {
protected:
    void SetUp() override {
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        poly = HevKrMakeRef<HevKrUI3DPolyHandleRep>(container.Get(), attributes);
    }
    void TearDown() override {
        poly->Refresh();
        poly->DetachParts();
        poly.Reset();
        container.Reset();
    }
    std::vector<Krx3DPoint> Points() const {
        std::vector<Krx3DPoint> p;
        poly->GetPoints(p);
        return p;
    }
    // A leg drag of leg p from its end on the side of the end flag by d.
    std::vector<Krx3DPoint> DragLeg(int p, double e, const Krx3DVector& d) {
        const std::vector<Krx3DPoint> before = Points();
        const Krx3DPoint from = before[e > 0.5 ? p + 1 : p];
        poly->SetEndFlag(e);
        poly->SetPickedPoint(from);
        poly->MovePolygon(p, from + d, true);
        return Points();
    }

    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrUI3DHandleAttrImpl attributes;
    HevKrRefPtr<HevKrUI3DPolyHandleRep> poly;
};

}  // namespace poly_edits_test

using poly_edits_test::PolyEdits;
using poly_edits_test::kPi;

TEST_F(PolyEdits, FivePointsLegOneLinearWeightsAreTheChordFractions) {
    const std::vector<Krx3DPoint> start = poly_edits_test::EquallySpaced(5);
    poly->SetPoints(start);
    poly->SetCurrentIndex(1);
    const Krx3DVector d(0.0, 3.0, 1.0);
    const std::vector<Krx3DPoint> after = DragLeg(1, 0.0, d);
    const double weights[5] = {0.0, 1.0, 2.0 / 3.0, 1.0 / 3.0, 0.0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT((after[i] - (start[i] + d * weights[i])).Length(), 1e-9) << i;
    }
    EXPECT_NEAR(poly->GetParameters()[1], 0.25, 1e-12);

    // Through the second end of leg 1 (f = 0.5) point 1 has weight 0.5 under
    // the linear law and under the cosine law alike.
    for (int law : {2, 5}) {
        poly->SetPoints(start);
        poly->SetAttenuationLaw(law);
        const std::vector<Krx3DPoint> moved = DragLeg(1, 1.0, d);
        EXPECT_LT((moved[1] - (start[1] + d * 0.5)).Length(), 1e-9) << law;
        EXPECT_LT((moved[2] - (start[2] + d)).Length(), 1e-9) << law;
    }
}

TEST_F(PolyEdits, EveryLawWeightsEveryPointByItsChordParameter) {
    struct Case {
        int n, leading, trailing, leg;
        double endFlag;
    };
    const Case cases[] = {{5, 0, 0, 1, 0.0}, {7, 0, 0, 3, 1.0}, {7, 1, 1, 2, 0.0},
                          {7, 2, 0, 4, 1.0}, {9, 0, 3, 0, 1.0}, {6, 0, 0, 4, 1.0}};
    const Krx3DVector d(0.4, -1.1, 2.3);
    for (const Case& c : cases) {
        for (int law : {2, 3, 4, 5}) {
            const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(c.n);
            poly->SetPoints(start);
            poly->SetFixedLeadingCount(c.leading);
            poly->SetFixedTrailingCount(c.trailing);
            poly->SetAttenuationLaw(law);
            poly->SetCurrentIndex(c.leg + (c.endFlag > 0.5 ? 1 : 0));
            const std::vector<Krx3DPoint> after = DragLeg(c.leg, c.endFlag, d);
            const int first = c.leading, last = c.n - c.trailing - 1;
            for (int i = 0; i < c.n; ++i) {
                const double w = poly_edits_test::ExpectedWeight(start, first, last, c.leg, c.endFlag, law, i);
                EXPECT_LT((after[i] - (start[i] + d * w)).Length(), 1e-9)
                    << "n " << c.n << " leg " << c.leg << " law " << law << " point " << i;
            }
            poly->SetFixedLeadingCount(0);
            poly->SetFixedTrailingCount(0);
        }
    }
}

TEST_F(PolyEdits, LawZeroLeavesThePolygonAndLawOneMovesTheActiveRangeRigidly) {
    const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(6);
    const Krx3DVector d(1.0, 2.0, -0.5);
    poly->SetPoints(start);
    poly->SetAttenuationLaw(0);
    EXPECT_EQ(DragLeg(2, 0.0, d), start);
    // A point drag under law 0 moves the picked point alone.
    poly->SelectAll();
    poly->SetPickedPoint(start[3]);
    poly->MoveSelectedPoints(3, start[3] + d, true, false);
    std::vector<Krx3DPoint> after = Points();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(after[i], i == 3 ? start[3] + d : start[i]) << i;
    }

    // Law 1 with an interior current index: rigid, fixed points stay.
    poly->SetPoints(start);
    poly->ClearSelection();
    poly->SetAttenuationLaw(1);
    poly->SetFixedLeadingCount(2);
    poly->SetCurrentIndex(3);
    after = DragLeg(3, 0.0, d);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LT((after[i] - (i < 2 ? start[i] : start[i] + d)).Length(), 1e-12) << i;
    }
    // With the first point as the current index it weights like law 2.
    poly->SetPoints(start);
    poly->SetCurrentIndex(0);
    after = DragLeg(0, 0.0, d);
    for (int i = 0; i < 6; ++i) {
        const double w = poly_edits_test::ExpectedWeight(start, 2, 5, 0, 0.0, 2, i);
        EXPECT_LT((after[i] - (start[i] + d * w)).Length(), 1e-9) << i;
    }
}

TEST_F(PolyEdits, APointDragMovesTheSelectionByTheLawAndFixedPointsNever) {
    const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(7);
    const Krx3DVector d(-0.7, 0.2, 1.5);
    poly->SetPoints(start);
    poly->SetFixedLeadingCount(2);
    poly->SelectAll();
    poly->DeselectPoint(5);
    poly->SetPickedPoint(start[3]);
    poly->SetEndFlag(0.0);
    poly->SetCurrentIndex(3);
    poly->MoveSelectedPoints(3, start[3] + d, true, false);
    const std::vector<Krx3DPoint> after = Points();
    EXPECT_TRUE(poly->IsMultiMove());
    for (int i = 0; i < 7; ++i) {
        const double w = i == 5 ? 0.0 : i == 3 ? 1.0 : poly_edits_test::ExpectedWeight(start, 2, 6, 3, 0.0, 2, i);
        EXPECT_LT((after[i] - (start[i] + d * w)).Length(), 1e-9) << i;
    }
    EXPECT_EQ(after[0], start[0]);
    EXPECT_EQ(after[1], start[1]);
    // A leg drag with several points selected moves only those.
    poly->SetPoints(start);
    poly->SelectRange(3, 4);
    const std::vector<Krx3DPoint> legAfter = DragLeg(3, 0.0, d);
    for (int i = 0; i < 7; ++i) {
        const double w = i == 3 || i == 4 ? poly_edits_test::ExpectedWeight(start, 2, 6, 3, 0.0, 2, i) : 0.0;
        EXPECT_LT((legAfter[i] - (start[i] + d * w)).Length(), 1e-9) << i;
    }
}

TEST_F(PolyEdits, RotationAboutTheAxisLine) {
    poly->SetAxisLine(Krx3DLine(Krx3DPoint(1, 1, 0), Krx3DVector(0, 0, 2)));
    Krx3DPoint p(2, 1, 5);
    poly->RotateAboutAxis(p, kPi / 2);
    EXPECT_LT((p - Krx3DPoint(1, 2, 5)).Length(), 1e-12);
    EXPECT_NEAR(poly->RotationAngle(Krx3DPoint(2, 1, 0), Krx3DPoint(1, 2, 3)), kPi / 2, 1e-12);
    EXPECT_NEAR(poly->RotationAngle(Krx3DPoint(1, 2, 3), Krx3DPoint(2, 1, 0)), -kPi / 2, 1e-12);
    // A turn below 0.001 degree stays unsigned.
    const double tiny = 1e-6;
    EXPECT_GE(poly->RotationAngle(Krx3DPoint(1, 2, 0), Krx3DPoint(1 + tiny, 2, 0)), 0.0);
    // Points on the axis (within 0.001) stay where they are.
    Krx3DPoint onAxis(1.0005, 1, 3);
    poly->RotateAboutAxis(onAxis, 1.0);
    EXPECT_EQ(onAxis, Krx3DPoint(1.0005, 1, 3));

    // A rigid Rotation drag: every point turned by the angle of the drag.
    const std::vector<Krx3DPoint> start = {{3, 1, 0}, {3, 3, 1}, {1, 4, 2}, {-1, 2, 3}};
    poly->SetPoints(start);
    poly->SetAttenuationLaw(1);
    poly->SetMoveMode(8);
    poly->SetCurrentIndex(1);
    poly->SetEndFlag(0.0);
    poly->SetPickedPoint(start[1]);
    // The target: point 1 turned by 0.3 about the axis.
    const double angle = 0.3;
    const Krx3DPoint target(1 + 2 * std::cos(angle) - 2 * std::sin(angle), 1 + 2 * std::sin(angle) + 2 * std::cos(angle),
                            1);
    poly->MovePolygon(1, target, true);
    const std::vector<Krx3DPoint> after = Points();
    for (int i = 0; i < 4; ++i) {
        const double x = start[i][0] - 1, y = start[i][1] - 1;
        const Krx3DPoint expected(1 + x * std::cos(angle) - y * std::sin(angle),
                                  1 + x * std::sin(angle) + y * std::cos(angle), start[i][2]);
        EXPECT_LT((after[i] - expected).Length(), 1e-9) << i;
    }
}

TEST_F(PolyEdits, RotateSideByThePivotAndByTheAngleToTheReference) {
    // The pivot (point 2 at the axis point): during a leg drag the side is
    // stored, and the recomputing call itself answers false.
    const std::vector<Krx3DPoint> start = {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    poly->SetPoints(start);
    poly->SetAxisLine(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
    poly->SetMoveMode(8);
    poly->SetRotateSideCheck(true);
    poly->SetAttenuationLaw(1);
    poly->SetCurrentIndex(3);
    poly->SetPickedPoint(start[3]);
    poly->SetEndFlag(0.0);
    poly->MovePolygon(3, Krx3DPoint(0, 1, 0), true);  // recomputes: nothing turns
    EXPECT_EQ(Points(), start);
    // The next step turns the side of the reference (points 3 and 4) by a
    // quarter turn; the pivot and the other side stay.
    poly->MovePolygon(3, Krx3DPoint(0, 1, 0), false);
    const std::vector<Krx3DPoint> after = Points();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i], start[i]) << i;
    }
    EXPECT_LT((after[3] - Krx3DPoint(0, 1, 0)).Length(), 1e-12);
    EXPECT_LT((after[4] - Krx3DPoint(0, 2, 0)).Length(), 1e-12);
    // In a point drag the side is the angle to the reference, up to 90°.
    poly->SetPoints(start);
    poly->SelectAll();
    poly->SetPickedPoint(start[3]);
    poly->MoveSelectedPoints(3, start[3], true, true);
    EXPECT_TRUE(poly->IsOnRotatingSide(4, 3, start[3], start[4]));
    EXPECT_FALSE(poly->IsOnRotatingSide(0, 3, start[3], start[0]));
    EXPECT_TRUE(poly->IsOnRotatingSide(2, 3, start[3], Krx3DPoint(1, 1, 0)));
}

TEST_F(PolyEdits, DisplacementsRedirectedAlongThePointDirections) {
    poly->SetPoints(poly_edits_test::Uneven(3));
    const std::vector<Krx3DVector> along(3, Krx3DVector(0, 0, 2)), across(3, Krx3DVector(0, 3, 0));
    poly->SetPointDirections(along, along);
    poly->SetBackwardDirections(across);
    poly->SetForwardDirections(along);
    struct Case {
        int mode, parity;
        Krx3DVector expected;
    };
    const Krx3DVector d(3, 0, -4);  // length 5, against +z
    const Case cases[] = {{3, 1, {0, 0, -5}}, {5, 0, {0, 5, 0}}, {5, 1, {0, 0, -5}},
                          {9, 0, {0, 5, 0}},  {0, 1, d},         {4, 0, d}};
    for (const Case& c : cases) {
        poly->SetMoveMode(c.mode);
        poly->SetAlignDirectionParity(c.parity);
        Krx3DVector v = d;
        poly->AdjustDisplacement(1, v);
        EXPECT_LT((v - c.expected).Length(), 1e-12) << c.mode << " " << c.parity;
    }
    // Arrays of another length leave d unchanged.
    poly->SetPointDirections(std::vector<Krx3DVector>(2, Krx3DVector(1, 0, 0)), {});
    poly->SetMoveMode(3);
    Krx3DVector v = d;
    poly->AdjustDisplacement(1, v);
    EXPECT_EQ(v, d);
}

TEST_F(PolyEdits, AlignmentOntoPlanesAndLinesKeepsFixedPoints) {
    const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(6);
    // The best-fit plane: origin P0, spanned by the chord and the centroid of
    // the inner points.
    Krx3DVector sum;
    for (int k = 1; k <= 4; ++k) {
        sum = sum + (start[k] - Krx3DPoint());
    }
    const Krx3DPoint centroid = Krx3DPoint() + sum * 0.25;
    Krx3DVector normal = (start[5] - start[0]).Cross(centroid - start[0]);
    normal.Normalize();
    poly->SetPoints(start);
    poly->SetFixedLeadingCount(2);
    poly->SetAlignPlaneType(2);
    poly->AlignPolygon(1);
    std::vector<Krx3DPoint> after = Points();
    EXPECT_EQ(poly->GetAlignKind(), 1);
    EXPECT_EQ(after[0], start[0]);
    EXPECT_EQ(after[1], start[1]);
    for (int i = 2; i < 6; ++i) {
        EXPECT_NEAR((after[i] - start[0]).Dot(normal), 0.0, 1e-9) << i;
        // Moved along the normal only.
        EXPECT_LT((after[i] - start[i]).Cross(normal).Length(), 1e-9) << i;
    }

    // Type 0 with two points cannot make a plane: nothing moves.
    poly->SetFixedLeadingCount(0);
    const std::vector<Krx3DPoint> two = {{0, 0, 0}, {1, 2, 3}};
    poly->SetPoints(two);
    poly->SetAlignPlaneType(0);
    poly->AlignPolygon(1);
    EXPECT_EQ(Points(), two);

    // Type 6 from the first point: every active point onto the chord line.
    poly->SetPoints(start);
    poly->SetAlignPlaneType(6);
    poly->SetCurrentIndex(0);
    poly->SetEndFlag(0.0);
    poly->AlignPolygon(1);
    after = Points();
    const Krx3DLine chord(start[0], start[5]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LT(chord.DistanceTo(after[i]), 1e-9) << i;
    }
    // Align kind 3: only the selected points.
    poly->SetPoints(start);
    poly->SelectOnly(2);
    poly->AlignPolygon(3);
    after = Points();
    EXPECT_LT(chord.DistanceTo(after[2]), 1e-9);
    EXPECT_EQ(after[3], start[3]);
}

TEST_F(PolyEdits, TheParabolaFitKeepsItsFitPointsAndPutsTheOthersOnTheQuadratic) {
    // Three points: the middle one is a fit point and stays.
    const std::vector<Krx3DPoint> three = {{0, 0, 0}, {1, 2, 0.5}, {3, 0, 1}};
    poly->SetPoints(three);
    poly->FitParabola(1);
    std::vector<Krx3DPoint> after = Points();
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT((after[i] - three[i]).Length(), 1e-9) << i;
    }
    // Five points fitted through P0, P2 and P4: the quadratic through them at
    // their chord parameters, sampled by the test.
    const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(5);
    poly->SetPoints(start);
    poly->FitParabola(2);
    after = Points();
    EXPECT_EQ(after[0], start[0]);
    EXPECT_EQ(after[4], start[4]);
    EXPECT_LT((after[2] - start[2]).Length(), 1e-7);
    const double u1 = start[2].DistanceTo(start[0]), u2 = u1 + start[4].DistanceTo(start[2]);
    auto quadratic = [&](double u) {
        const double l0 = (u - u1) * (u - u2) / (u1 * u2);
        const double l1 = u * (u - u2) / (u1 * (u1 - u2));
        const double l2 = u * (u - u1) / (u2 * (u2 - u1));
        return Krx3DPoint() + (start[0] - Krx3DPoint()) * l0 + (start[2] - Krx3DPoint()) * l1 +
               (start[4] - Krx3DPoint()) * l2;
    };
    for (int i : {1, 3}) {
        // Coarse samples, then a ternary search about the nearest one.
        const int samples = 20000;
        int best = 0;
        for (int k = 1; k <= samples; ++k) {
            if (after[i].DistanceTo(quadratic(u2 * k / samples)) < after[i].DistanceTo(quadratic(u2 * best / samples))) {
                best = k;
            }
        }
        double a = u2 * std::max(best - 1, 0) / samples, b = u2 * std::min(best + 1, samples) / samples;
        for (int step = 0; step < 200; ++step) {
            const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
            if (after[i].DistanceTo(quadratic(m1)) < after[i].DistanceTo(quadratic(m2))) {
                b = m2;
            } else {
                a = m1;
            }
        }
        EXPECT_LT(after[i].DistanceTo(quadratic(0.5 * (a + b))), 1e-7) << i;
        // The point moved: it was not on the quadratic before.
        EXPECT_GT((after[i] - start[i]).Length(), 1e-3) << i;
    }
    // Type 14 alignment is the fit at the current index.
    poly->SetPoints(start);
    poly->SetAlignPlaneType(14);
    poly->SetCurrentIndex(2);
    poly->AlignPolygon(1);
    std::vector<Krx3DPoint> aligned = Points();
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT((aligned[i] - after[i]).Length(), 1e-9) << i;
    }
}

TEST_F(PolyEdits, MirroringHalvesInTheSymmetryPlane) {
    const std::vector<Krx3DPoint> start = {{-4, 1, 0}, {-2, 3, 1}, {0.5, 4, 2}, {2.5, 3, 1}, {4, 0, 0}};
    poly->SetPoints(start);
    poly->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)));
    poly->MirrorHalf(true);
    std::vector<Krx3DPoint> after = Points();
    auto mirror = [](const Krx3DPoint& p) { return Krx3DPoint(-p[0], p[1], p[2]); };
    EXPECT_LT((after[0] - mirror(start[4])).Length(), 1e-12);
    EXPECT_LT((after[1] - mirror(start[3])).Length(), 1e-12);
    EXPECT_LT((after[2] - Krx3DPoint(0, 4, 2)).Length(), 1e-12);
    EXPECT_EQ(after[3], start[3]);
    EXPECT_EQ(after[4], start[4]);
    // The first half of four points.
    const std::vector<Krx3DPoint> four = {{-3, 0, 0}, {-1, 2, 0}, {1.5, 2, 1}, {3.5, 0, 1}};
    poly->SetPoints(four);
    poly->MirrorHalf(false);
    after = Points();
    EXPECT_LT((after[3] - mirror(four[0])).Length(), 1e-12);
    EXPECT_LT((after[2] - mirror(four[1])).Length(), 1e-12);

    // Symmetric editing with the automatic plane: a drag step keeps the
    // polygon symmetric.
    poly->SetPoints(poly_edits_test::EquallySpaced(5));
    poly->RequestSymmetryPlane();
    poly->SetSymmetricEditing(true);
    poly->SelectOnly(3);
    const Krx3DPoint from = poly->GetPoint(3);
    poly->SetPickedPoint(from);
    poly->MoveSelectedPoints(3, from + Krx3DVector(0.3, 2, 1), false, false);
    EXPECT_TRUE(poly->IsSymmetric());
    EXPECT_LT(poly->GetPoint(1).DistanceTo(poly->MirrorPoint(from + Krx3DVector(0.3, 2, 1))), 1e-12);
}

TEST_F(PolyEdits, SinglePointProjectionsAndEndPoints) {
    const std::vector<Krx3DPoint> start = poly_edits_test::Uneven(6);
    // The nearer end of a picked leg onto the line of the leg beyond.
    poly->SetPoints(start);
    poly->AlignPointToLine(1, 2, true);
    EXPECT_LT(Krx3DLine(start[0], start[1]).DistanceTo(poly->GetPoint(2)), 1e-9);
    EXPECT_EQ(poly->GetPoint(1), start[1]);
    poly->SetPoints(start);
    poly->AlignPointToLine(2, 2, true);
    EXPECT_LT(Krx3DLine(start[3], start[4]).DistanceTo(poly->GetPoint(2)), 1e-9);
    // Without the neighbour flag it needs exactly two selected points.
    poly->SetPoints(start);
    poly->SelectOnly(0);
    poly->AlignPointToLine(0, 3, false);
    EXPECT_EQ(poly->GetPoint(3), start[3]);
    poly->SelectPoint(5);
    poly->AlignPointToLine(0, 3, false);
    EXPECT_LT(Krx3DLine(start[0], start[5]).DistanceTo(poly->GetPoint(3)), 1e-9);
    // The plane of three selected points; another count does nothing.
    poly->SetPoints(start);
    poly->SelectRange(0, 1);
    poly->ProjectPointToSelectionPlane(4);
    EXPECT_EQ(poly->GetPoint(4), start[4]);
    poly->SelectPoint(3);
    poly->ProjectPointToSelectionPlane(4);
    Krx3DVector n = (start[1] - start[0]).Cross(start[3] - start[0]);
    n.Normalize();
    EXPECT_NEAR((poly->GetPoint(4) - start[0]).Dot(n), 0.0, 1e-9);
    // The plane of all points: first, last and the inner centroid.
    poly->SetPoints(start);
    poly->ProjectPointToBestPlane(2);
    Krx3DVector sum;
    for (int k = 1; k <= 4; ++k) {
        sum = sum + (start[k] - Krx3DPoint());
    }
    Krx3DVector m = (start[5] - start[0]).Cross(Krx3DPoint() + sum * 0.25 - start[0]);
    m.Normalize();
    EXPECT_NEAR((poly->GetPoint(2) - start[0]).Dot(m), 0.0, 1e-9);
    // The ends replaced, the rest kept.
    poly->SetPoints(start);
    poly->SetEndPoints(Krx3DPoint(-1, -1, -1), Krx3DPoint(9, 9, 9));
    EXPECT_EQ(poly->GetPoint(0), Krx3DPoint(-1, -1, -1));
    EXPECT_EQ(poly->GetPoint(5), Krx3DPoint(9, 9, 9));
    EXPECT_EQ(poly->GetPoint(3), start[3]);
}

TEST_F(PolyEdits, BadPolygonsAreEditedWithoutACrash) {
    const Krx3DVector d(1, 1, 1);
    // Coincident points: the parameters spread by index, finite, and a drag
    // falls off to the ends.
    poly->SetPoints(std::vector<Krx3DPoint>(5, Krx3DPoint(1, 1, 1)));
    poly->ComputeParameters();
    const std::vector<double> expected = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(poly->GetParameters()[i], expected[i]) << i;
    }
    const std::vector<Krx3DPoint> after = DragLeg(1, 0.0, d);
    EXPECT_EQ(after[0], Krx3DPoint(1, 1, 1));
    EXPECT_LT((after[1] - Krx3DPoint(2, 2, 2)).Length(), 1e-12);
    for (const auto& p : after) {
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }
    poly->SetPoints(std::vector<Krx3DPoint>(5, Krx3DPoint(1, 1, 1)));
    poly->FitParabola(2);
    poly->FitParabola(0);
    poly->AlignPointToLine(1, 2, true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(poly->GetPoint(i), Krx3DPoint(1, 1, 1)) << i;
    }
    poly->SetPoints(after);
    poly->SetAlignPlaneType(2);
    poly->AlignPolygon(1);  // no best-fit plane: nothing changes
    poly->FitParabola(2);
    poly->ProjectPointToBestPlane(2);
    EXPECT_EQ(poly->GetPoint(4), Krx3DPoint(1, 1, 1));
    // One point: a drag moves it, the fits do nothing.
    poly->SetPoints({{0, 0, 0}});
    poly->SetPickedPoint(Krx3DPoint(0, 0, 0));
    poly->SelectAll();
    poly->MoveSelectedPoints(0, Krx3DPoint(1, 0, 0), true, false);
    EXPECT_EQ(poly->GetPoint(0), Krx3DPoint(1, 0, 0));
    poly->MovePolygon(0, Krx3DPoint(2, 0, 0), true);
    poly->FitParabola(0);
    poly->MirrorHalf(true);
    poly->AlignPolygon(1);
    // Seventeen points work like any other count.
    const std::vector<Krx3DPoint> many = poly_edits_test::Uneven(17);
    poly->SetPoints(many);
    const std::vector<Krx3DPoint> moved = DragLeg(8, 1.0, d);
    for (int i = 0; i < 17; ++i) {
        const double w = poly_edits_test::ExpectedWeight(many, 0, 16, 8, 1.0, 2, i);
        EXPECT_LT((moved[i] - (many[i] + d * w)).Length(), 1e-9) << i;
    }
    // Indices outside the polygon and targets that are not finite change
    // nothing.
    poly->SetPoints(many);
    const double nan = std::nan("");
    poly->SelectAll();
    poly->SetPickedPoint(many[3]);
    poly->MovePolygon(3, Krx3DPoint(nan, 0, 0), true);
    poly->MoveSelectedPoints(3, Krx3DPoint(0, HUGE_VAL, 0), true, false);
    poly->ClearSelection();
    poly->MovePolygon(17, Krx3DPoint(), true);
    poly->MoveSelectedPoints(-1, Krx3DPoint(), true, false);
    poly->AlignPointToLine(0, 40, true);
    poly->ProjectPointToSelectionPlane(-2);
    Krx3DPoint out;
    EXPECT_FALSE(poly->ComputeMovedPosition(30, 0, d, 0.0, out, 0.0));
    EXPECT_EQ(Points(), many);
    // An empty polygon.
    poly->SetPoints({});
    poly->MirrorHalf(false);
    poly->SetEndPoints(Krx3DPoint(), Krx3DPoint());
    poly->AlignPolygon(1);
    poly->ComputeParameters();
    EXPECT_TRUE(poly->GetParameters().empty());
}
