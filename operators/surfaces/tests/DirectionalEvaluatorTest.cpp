// The directional evaluator against closed forms: the foot point and normal
// of a tilted plane, the normal curvature of a cylinder by Euler's formula,
// derivatives against finite differences of the surface, and the face order
// it keeps between queries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/surfaces/HevKrTopDirectionalEvaluator.h"
#include "testing/OrvaneCurvedPatches.h"

namespace {

// A bilinear patch over four corners (u from c00 to c10, v from c00 to c01).
HevKrRefPtr<KrxNurbsDiPar> EvaluatorTestPatch(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01,
                                              const Krx3DPoint& c11) {
    std::vector<double> net;
    for (const Krx3DPoint* p : {&c00, &c01, &c10, &c11}) net.insert(net.end(), {(*p)[0], (*p)[1], (*p)[2]});
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

Krx3DVector EvaluatorTestVec(const Krx3DPoint& a, const Krx3DPoint& b) {
    return Krx3DVector(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

double EvaluatorTestDot(const Krx3DVector& a, const Krx3DVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double EvaluatorTestNorm(const Krx3DVector& a) { return std::sqrt(EvaluatorTestDot(a, a)); }

Krx3DVector EvaluatorTestCross(const Krx3DVector& a, const Krx3DVector& b) {
    return Krx3DVector(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

Krx3DVector EvaluatorTestScaled(const Krx3DVector& a, double s) { return Krx3DVector(a[0] * s, a[1] * s, a[2] * s); }

Krx3DVector EvaluatorTestSum(const Krx3DVector& a, const Krx3DVector& b) {
    return Krx3DVector(a[0] + b[0], a[1] + b[1], a[2] + b[2]);
}

HevKrRefPtr<HevKrTopDirectionalEvaluator> EvaluatorOn(const HevKrRefPtr<HevKrTopBody>& body) {
    return HevKrMakeRef<HevKrTopDirectionalEvaluator>(HevKrMakeRef<HevKrConfig>(), body);
}

}  // namespace

// A tilted plane: the foot is the orthogonal projection, the normal the
// plane's (oriented by u x v), the second derivative zero, and the first
// derivative the direction's part in the plane.
TEST(DirectionalEvaluator, PlaneGivesOrthogonalFootAndInPlaneFirstDerivative) {
    const Krx3DPoint c00(0.0, 0.0, 0.0), c10(4.0, 0.0, 1.0), c01(0.0, 3.0, -0.5);
    const Krx3DPoint c11(4.0, 3.0, 0.5);  // c10 + c01 - c00: the patch is planar
    auto body = OrvaneCurvedPatches::Body({EvaluatorTestPatch(c00, c10, c01, c11)});
    ASSERT_TRUE(body);
    const Krx3DVector e1 = EvaluatorTestVec(c00, c10), e2 = EvaluatorTestVec(c00, c01);
    const Krx3DVector n = EvaluatorTestScaled(EvaluatorTestCross(e1, e2), 1.0 / EvaluatorTestNorm(EvaluatorTestCross(e1, e2)));

    struct Case {
        double s, t, height;
        Krx3DVector direction;
    };
    const Krx3DVector inPlane = EvaluatorTestSum(EvaluatorTestScaled(e1, 0.6), EvaluatorTestScaled(e2, -0.8));
    const Krx3DVector slanted = EvaluatorTestSum(EvaluatorTestScaled(e2, 0.5), EvaluatorTestScaled(n, 2.0));
    const Case cases[] = {
        {0.3, 0.7, 0.5, inPlane},
        {0.8, 0.2, -1.2, inPlane},
        {0.5, 0.5, 0.0, e2},
        {0.1, 0.9, 0.3, slanted},
    };
    for (const Case& c : cases) {
        const Krx3DPoint foot = c00 + EvaluatorTestSum(EvaluatorTestScaled(e1, c.s), EvaluatorTestScaled(e2, c.t));
        const Krx3DPoint query = foot + EvaluatorTestScaled(n, c.height);
        auto evaluator = EvaluatorOn(body);
        evaluator->SetInput(query, c.direction);
        ASSERT_TRUE(evaluator->Evaluate()) << c.s << " " << c.t;

        Krx3DPoint p;
        evaluator->GetPoint(p);
        EXPECT_LT(foot.DistanceTo(p), 1e-9);
        Krx3DDirection normal;
        evaluator->GetNormal(normal);
        EXPECT_NEAR(EvaluatorTestDot(normal, n), 1.0, 1e-12);

        Krx3DVector first, second;
        evaluator->GetDerivatives(first, second);
        EXPECT_LT(EvaluatorTestNorm(second), 1e-12);
        // The direction's part in the plane.
        const Krx3DVector tangential =
            EvaluatorTestSum(c.direction, EvaluatorTestScaled(n, -EvaluatorTestDot(c.direction, n)));
        ASSERT_GT(EvaluatorTestNorm(first), 1e-6);
        EXPECT_LT(EvaluatorTestNorm(EvaluatorTestCross(first, tangential)),
                  1e-9 * EvaluatorTestNorm(first) * EvaluatorTestNorm(tangential));
        EXPECT_GT(EvaluatorTestDot(first, tangential), 0.0);
        EXPECT_NEAR(EvaluatorTestDot(first, n), 0.0, 1e-12);
    }
}

// A cylinder of radius R about z: along a tangent at angle phi to the
// circumference the normal part of the second derivative is
// cos^2(phi) |first|^2 / R (Euler), towards the axis; along the circumference
// the derivatives are those of the surface along its v lines (central
// differences of the surface points).
TEST(DirectionalEvaluator, CylinderNormalCurvatureAndFiniteDifferences) {
    const double R = 7.5;
    const double centre[3] = {1.0, -2.0, 0.5};
    HevKrRefPtr<KrxNurbsDiPar> surface = OrvaneCurvedPatches::CylinderPatch(R, centre, 0.7, 4.0);
    auto body = OrvaneCurvedPatches::Body({surface});
    ASSERT_TRUE(body);

    const double angles[] = {-0.5, 0.0, 0.31, 0.62};
    const double phis[] = {0.0, 0.4, 1.0, -0.9};
    for (double theta : angles) {
        for (double phi : phis) {
            const Krx3DVector radial(std::cos(theta), std::sin(theta), 0.0);
            const Krx3DVector circumferential(-std::sin(theta), std::cos(theta), 0.0);
            const Krx3DVector axis(0.0, 0.0, 1.0);
            const double z = 1.3;
            const Krx3DPoint foot(centre[0] + R * radial[0], centre[1] + R * radial[1], centre[2] + z);
            const Krx3DPoint query = foot + EvaluatorTestScaled(radial, 0.4);
            const Krx3DVector direction = EvaluatorTestSum(EvaluatorTestScaled(circumferential, 2.0 * std::cos(phi)),
                                                           EvaluatorTestScaled(axis, 2.0 * std::sin(phi)));
            auto evaluator = EvaluatorOn(body);
            evaluator->SetInput(query, direction);
            ASSERT_TRUE(evaluator->Evaluate());
            Krx3DPoint p;
            evaluator->GetPoint(p);
            EXPECT_LT(foot.DistanceTo(p), 1e-8) << theta;
            Krx3DDirection normal;
            evaluator->GetNormal(normal);
            // u runs along +z, v counter-clockwise: u x v points to the axis.
            EXPECT_NEAR(EvaluatorTestDot(normal, radial), -1.0, 1e-9);

            Krx3DVector first, second;
            evaluator->GetDerivatives(first, second);
            const double f2 = EvaluatorTestDot(first, first);
            ASSERT_GT(f2, 1e-6);
            EXPECT_LT(EvaluatorTestNorm(EvaluatorTestCross(first, direction)), 1e-8 * std::sqrt(f2) * 2.0);
            const double cos2 = std::cos(phi) * std::cos(phi);
            EXPECT_NEAR(EvaluatorTestDot(second, normal), cos2 * f2 / R, 1e-9 * (1.0 + f2 / R))
                << "theta " << theta << " phi " << phi;
        }
    }

    // Along the circumference the parameter direction is v: compare with
    // central differences of the surface points along v.
    const double theta = 0.2;
    const Krx3DVector radial(std::cos(theta), std::sin(theta), 0.0);
    const Krx3DVector circumferential(-std::sin(theta), std::cos(theta), 0.0);
    const Krx3DPoint query(centre[0] + (R + 0.25) * radial[0], centre[1] + (R + 0.25) * radial[1], centre[2] - 2.0);
    auto evaluator = EvaluatorOn(body);
    evaluator->SetInput(query, circumferential);
    ASSERT_TRUE(evaluator->Evaluate());
    Krx3DPoint foot;
    evaluator->GetPoint(foot);
    Krx3DVector first, second;
    evaluator->GetDerivatives(first, second);
    // The foot's parameters: u from the height (linear), v by bisection on
    // the angle, which grows with v.
    const double u = (foot[2] - centre[2] + 4.0) / 8.0;
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        std::vector<double> S;
        const double uv[2] = {u, mid};
        surface->EvaluatePoint(uv, S);
        if (std::atan2(S[1] - centre[1], S[0] - centre[0]) < theta) lo = mid; else hi = mid;
    }
    const double v = 0.5 * (lo + hi), h = 1e-4;
    std::vector<double> Sm, S0, Sp;
    const double uvm[2] = {u, v - h}, uv0[2] = {u, v}, uvp[2] = {u, v + h};
    surface->EvaluatePoint(uvm, Sm);
    surface->EvaluatePoint(uv0, S0);
    surface->EvaluatePoint(uvp, Sp);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(first[k], (Sp[k] - Sm[k]) / (2.0 * h), 1e-6 * EvaluatorTestNorm(first));
        EXPECT_NEAR(second[k], (Sp[k] - 2.0 * S0[k] + Sm[k]) / (h * h), 1e-4 * (1.0 + EvaluatorTestNorm(second)));
    }
}

// On the common edge of two faces the earlier face of the list wins; the face
// found last leads the list at the next query and so wins the next tie.
TEST(DirectionalEvaluator, CommonEdgeTakesEarlierFaceAndMovesItToTheFront) {
    auto left = EvaluatorTestPatch(Krx3DPoint(-2, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(-2, 2, 0),
                                   Krx3DPoint(0, 2, 0));
    auto right = EvaluatorTestPatch(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(0, 2, 0),
                                    Krx3DPoint(2, 2, 0));
    auto body = OrvaneCurvedPatches::Body({left, right});
    ASSERT_TRUE(body);
    const std::vector<HevKrRefPtr<HevKrTopFace>> faces = OrvaneCurvedPatches::Faces(body.Get());
    ASSERT_EQ(faces.size(), 2u);
    const Krx3DPoint onEdge(0.0, 0.7, 0.3);
    const Krx3DVector along(0.0, 1.0, 0.0);

    auto evaluator = EvaluatorOn(body);
    evaluator->SetInput(onEdge, along);
    ASSERT_TRUE(evaluator->Evaluate());
    HevKrRefPtr<HevKrTopFace> found;
    evaluator->GetFace(found);
    EXPECT_TRUE(found->HasSameImpl(faces[0].Get()));

    // A point on the right face only, then the edge again: the right face
    // was found last, leads the list and wins the tie.
    evaluator->SetInput(Krx3DPoint(1.5, 1.0, 0.2), along);
    ASSERT_TRUE(evaluator->Evaluate());
    evaluator->GetFace(found);
    EXPECT_TRUE(found->HasSameImpl(faces[1].Get()));
    evaluator->SetInput(onEdge, along);
    ASSERT_TRUE(evaluator->Evaluate());
    evaluator->GetFace(found);
    EXPECT_TRUE(found->HasSameImpl(faces[1].Get()));
    ASSERT_EQ(evaluator->faces.size(), 2u);
    EXPECT_TRUE(evaluator->faces[0]->HasSameImpl(faces[1].Get()));
    Krx3DPoint p;
    evaluator->GetPoint(p);
    EXPECT_LT(p.DistanceTo(Krx3DPoint(0.0, 0.7, 0.0)), 1e-9);

    // A preferred face set before the first run wins the first tie.
    auto preferring = EvaluatorOn(body);
    preferring->SetPreferredFace(faces[1]);
    preferring->SetInput(onEdge, along);
    ASSERT_TRUE(preferring->Evaluate());
    preferring->GetFace(found);
    EXPECT_TRUE(found->HasSameImpl(faces[1].Get()));
}

// No foot within the widened domain: false, and the results of the last
// successful run stay. A body without faces never answers.
TEST(DirectionalEvaluator, PointOutOfReachAnswersFalseAndKeepsResults) {
    auto body = OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Square(1.0, 0.0)});
    ASSERT_TRUE(body);
    auto evaluator = EvaluatorOn(body);
    evaluator->SetInput(Krx3DPoint(0.2, -0.3, 0.5), Krx3DVector(1.0, 0.0, 0.0));
    ASSERT_TRUE(evaluator->Evaluate());
    Krx3DPoint before;
    evaluator->GetPoint(before);
    HevKrRefPtr<HevKrTopFace> faceBefore;
    evaluator->GetFace(faceBefore);

    // The square spans [-1, 1]^2; the search reaches 0.4 beyond it.
    const Krx3DPoint farPoints[] = {Krx3DPoint(12.0, 0.0, 0.5), Krx3DPoint(0.0, -3.0, 0.0),
                                    Krx3DPoint(-2.0, 2.0, 4.0)};
    for (const Krx3DPoint& far : farPoints) {
        evaluator->SetInput(far, Krx3DVector(0.0, 1.0, 0.0));
        EXPECT_FALSE(evaluator->Evaluate());
        Krx3DPoint after;
        evaluator->GetPoint(after);
        EXPECT_EQ(after.DistanceTo(before), 0.0);
        HevKrRefPtr<HevKrTopFace> faceAfter;
        evaluator->GetFace(faceAfter);
        EXPECT_EQ(faceAfter.Get(), faceBefore.Get());
    }

    auto empty = EvaluatorOn(HevKrRefPtr<HevKrTopBody>());
    empty->SetInput(Krx3DPoint(0.0, 0.0, 0.0), Krx3DVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(empty->Evaluate());
}

// A face of another body is refused as preferred face once one is stored; a
// face of the body (by its implementation) is taken.
TEST(DirectionalEvaluator, PreferredFaceOfAnotherBodyIsRefused) {
    auto body = OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Square(1.0, 0.0), OrvaneCurvedPatches::Square(1.0, 2.0)});
    auto other = OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Square(1.0, 0.0)});
    ASSERT_TRUE(body);
    ASSERT_TRUE(other);
    const auto faces = OrvaneCurvedPatches::Faces(body.Get());
    const auto foreign = OrvaneCurvedPatches::Faces(other.Get());
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(foreign.size(), 1u);

    auto evaluator = EvaluatorOn(body);
    evaluator->SetPreferredFace(faces[0]);
    HevKrRefPtr<HevKrTopFace> stored;
    evaluator->GetFace(stored);
    EXPECT_EQ(stored.Get(), faces[0].Get());
    evaluator->SetPreferredFace(foreign[0]);
    evaluator->GetFace(stored);
    EXPECT_EQ(stored.Get(), faces[0].Get());
    // A fresh handle of the body's second face is accepted.
    const auto again = OrvaneCurvedPatches::Faces(body.Get());
    evaluator->SetPreferredFace(again[1]);
    evaluator->GetFace(stored);
    EXPECT_EQ(stored.Get(), again[1].Get());
    // The preferred face leads: a point midway between the two squares.
    evaluator->SetInput(Krx3DPoint(0.1, 0.2, 1.0), Krx3DVector(1.0, 0.0, 0.0));
    ASSERT_TRUE(evaluator->Evaluate());
    evaluator->GetFace(stored);
    EXPECT_TRUE(stored->HasSameImpl(faces[1].Get()));

    // A foreign face stored while none was (taken unchecked) is reported
    // and the faces are searched in their own order.
    auto unlisted = EvaluatorOn(body);
    unlisted->SetPreferredFace(foreign[0]);
    unlisted->SetInput(Krx3DPoint(0.1, 0.2, 1.0), Krx3DVector(1.0, 0.0, 0.0));
    testing::internal::CaptureStdout();
    const bool answered = unlisted->Evaluate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "result face not found\n");
    ASSERT_TRUE(answered);
    unlisted->GetFace(stored);
    EXPECT_TRUE(stored->HasSameImpl(faces[0].Get()));
}
