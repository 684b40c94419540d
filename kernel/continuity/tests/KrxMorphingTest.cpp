// Surface-to-surface morphing: the point map (heights along normals or an
// axis, normal signs, mapped parameters), the point transforms, the guide
// correction and its foot search, and the re-fit of whole surfaces and
// curves. Expected positions are computed here from plain evaluation.
#include "kernel/continuity/KrxMorphing.h"
#include "kernel/continuity/tests/MorphTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

HevKrRefPtr<KrxMorphing> MorphingCreate() {
    HevKrRefPtr<KrxMorphing> morphing;
    CreateMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    return morphing;
}

// A graph surface (u, v, z(u, v)) on [a, b]^2: control points at the
// Greville abscissae reproduce the first two coordinates exactly.
HevKrRefPtr<KrxNurbsDiPar> Graph(int order, double a, double b, const std::vector<double>& inner,
                                 const std::function<double(double, double)>& z) {
    const KrxKnotVector k = MorphTestSupport::Knots(order, a, b, inner);
    return MorphTestSupport::Surface(k, k, [&](double s, double t) {
        const double u = a + s * (b - a), v = a + t * (b - a);
        return Krx3DPoint(u, v, z(u, v));
    });
}

double Hill(double u, double v) { return 0.2 * std::sin(1.3 * u) * std::cos(0.9 * v) + 0.05 * u * v; }

}  // namespace

TEST(KrxMorphing, FactoryRefusesAnEmptyConfigurationAndMissingSurfacesMapPointsOntoThemselves) {
    HevKrRefPtr<KrxMorphing> none;
    CreateMorphing(none, HevKrRefPtr<HevKrConfig>());
    EXPECT_FALSE(none);
    auto morphing = MorphingCreate();
    ASSERT_TRUE(morphing);
    EXPECT_STREQ(morphing->GetTypeDescriptor()->name, "KrxMorphing");
    const Krx3DPoint p(1.0, 2.0, 3.0);
    Krx3DPoint out;
    EXPECT_EQ(morphing->MorphPoint(p, out, 0), 0.0);
    EXPECT_EQ(out, p);
}

TEST(KrxMorphing, IdenticalSurfacesLeavePointsWhereTheyAre) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy());
    auto morphing = MorphingCreate();
    morphing->SetDirection(0);
    morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.1, 0.9), height(-0.05, 0.05);
    for (int k = 0; k < 20; ++k) {
        const double u = unit(rng), v = unit(rng);
        const Krx3DPoint p = MorphTestSupport::At(*s, u, v) + MorphTestSupport::NormalAt(*s, u, v) * height(rng);
        EXPECT_LT(morphing->Deviation(p), 1e-7);
        EXPECT_LT(morphing->GetLastMorphedPoint().DistanceTo(p), 1e-7);
    }
}

// Points at height h above the source land at height h above the target at
// the mapped parameters (below for negative h, and mirrored for a source
// normal sign of -1).
TEST(KrxMorphing, HeightsAlongNormalsCarryOverToMappedParameters) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto t = MorphTestSupport::Surface(MorphTestSupport::Knots(5, 2.0, 4.0, {0.3}), MorphTestSupport::Knots(4, -1.0, 1.0, {0.6}), MorphTestSupport::Bumpy(1.5, 1.0));
    struct Case {
        double h;
        int sourceSign, targetSign;
    };
    const Case cases[] = {{0.0, 1, 1}, {0.04, 1, 1}, {-0.04, 1, 1}, {0.04, -1, 1}, {0.03, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.sourceSign << " " << c.targetSign);
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(s.Get(), c.sourceSign, t.Get(), c.targetSign);
        for (const auto& uv : {std::pair<double, double>{0.3, 0.6}, {0.7, 0.2}, {0.5, 0.5}}) {
            const Krx3DPoint p = MorphTestSupport::At(*s, uv.first, uv.second) + MorphTestSupport::NormalAt(*s, uv.first, uv.second) * c.h;
            Krx3DPoint out;
            morphing->MorphPoint(p, out, 0);
            const double u = 2.0 + 2.0 * uv.first, v = -1.0 + 2.0 * uv.second;
            const double signedHeight = c.h * c.sourceSign * c.targetSign;
            const Krx3DPoint expected = MorphTestSupport::At(*t, u, v) + MorphTestSupport::NormalAt(*t, u, v) * signedHeight;
            EXPECT_LT(out.DistanceTo(expected), 1e-7);
        }
    }
}

// A target that is the source moved by w moves every point by w, to the
// rounding, wherever the projection's iteration happened to stop within its
// tolerance: points high above a curved source (where the distance is flat
// along the surface and the foot is pinned least) and near it, in normal
// and axis mode, the target a translated copy or an equal copy.
TEST(KrxMorphing, ATranslatedTargetMovesEveryPointByTheTranslation) {
    struct Member {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> source;
        int direction;
    };
    const Member members[] = {
        {"bumpy, normals", MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}),
                                                     MorphTestSupport::Knots(4, 0.0, 1.0, {0.4, 0.7}),
                                                     MorphTestSupport::Bumpy(10.0)),
         0},
        {"quintic, normals", MorphTestSupport::Surface(MorphTestSupport::Knots(6, 0.0, 3.0, {0.3}),
                                                       MorphTestSupport::Knots(3, -1.0, 1.0, {0.5}),
                                                       MorphTestSupport::Bumpy(25.0, 0.7)),
         0},
        {"graph, axis", Graph(4, 0.0, 20.0, {0.5}, [](double u, double v) { return 10.0 * Hill(0.1 * u, 0.1 * v); }),
         3},
    };
    for (const Member& m : members) {
        const KrxNurbsDiPar& s = *m.source;
        for (const Krx3DVector& w : {Krx3DVector(0.0, 0.0, 0.0), Krx3DVector(3.0, -2.0, 7.0),
                                     Krx3DVector(-0.125, 40.0, 0.001)}) {
            SCOPED_TRACE(testing::Message() << m.name << " moved by " << w[0] << " " << w[1] << " " << w[2]);
            auto target = MorphTestSupport::Moved(s, w);
            auto morphing = MorphingCreate();
            morphing->SetDirection(m.direction);
            morphing->SetSurfaces(m.source.Get(), 1, target.Get(), 1);
            const double size = MorphTestSupport::Size(*m.source) + w.Length();
            std::mt19937 rng(29);
            std::uniform_real_distribution<double> unit(0.2, 0.8);
            double worst = 0.0;
            int index = 0;
            for (double h : {0.0, 0.01, 0.5, 2.0, 4.0}) {
                for (int k = 0; k < 12; ++k) {
                    const double u = s.GetStartU() + (s.GetEndU() - s.GetStartU()) * unit(rng);
                    const double v = s.GetStartV() + (s.GetEndV() - s.GetStartV()) * unit(rng);
                    const Krx3DVector along = m.direction == 0 ? MorphTestSupport::NormalAt(s, u, v)
                                                               : Krx3DVector(0.0, 0.0, 1.0);
                    const Krx3DPoint p = MorphTestSupport::At(s, u, v) + along * h;
                    Krx3DPoint out;
                    morphing->MorphPoint(p, out, index++);
                    worst = std::max(worst, out.DistanceTo(p + w));
                }
            }
            EXPECT_LT(worst, 1e-12 * size);
        }
    }
}

TEST(KrxMorphing, DirectionalModeMeasuresHeightsAlongTheAxis) {
    auto s = Graph(4, 0.0, 2.0, {0.5}, Hill);
    auto t = Graph(4, 0.0, 2.0, {0.3}, [](double u, double v) { return 0.3 * u - 0.1 * v * v; });
    auto morphing = MorphingCreate();
    morphing->SetDirection(3);
    EXPECT_FALSE(morphing->IsNormalMode());
    morphing->SetSurfaces(s.Get(), 1, t.Get(), 1);
    // The graphs reproduce (u, v) exactly; their heights are evaluated.
    const Krx3DPoint onSource = MorphTestSupport::At(*s, 0.7, 1.2), onTarget = MorphTestSupport::At(*t, 0.7, 1.2);
    ASSERT_LT(onSource.DistanceTo(Krx3DPoint(0.7, 1.2, onSource[2])), 1e-12);
    for (double h : {0.3, -0.2}) {
        Krx3DPoint out;
        morphing->MorphPoint(onSource + Krx3DVector(0.0, 0.0, h), out, 0);
        // The graph's normal has a positive z: heights run along +Z.
        EXPECT_LT(out.DistanceTo(onTarget + Krx3DVector(0.0, 0.0, h)), 1e-7);
    }
}

TEST(KrxMorphing, TranslationAndScalingTransforms) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    const Krx3DPoint anchor = MorphTestSupport::At(*s, 0.3, 0.3);
    const Krx3DVector w(1.0, 2.0, 3.0);
    const Krx3DPoint p = MorphTestSupport::At(*s, 0.6, 0.4) + MorphTestSupport::NormalAt(*s, 0.6, 0.4) * 0.02;
    {
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
        morphing->SetPointTransform(anchor, anchor, anchor + w, anchor + w, true, false, false, false, false, false,
                                    1.0, 1.0, 1.0, KrxMatPlane());
        Krx3DPoint out;
        morphing->MorphPoint(p, out, 0);
        EXPECT_LT(out.DistanceTo(p + w), 1e-7);
    }
    {
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
        morphing->SetPointTransform(anchor, anchor, anchor + w, anchor + w, false, false, true, false, true, false,
                                    2.0, 5.0, 0.5, KrxMatPlane());
        Krx3DPoint out;
        morphing->MorphPoint(p, out, 0);
        const Krx3DPoint expected(anchor[0] + 2.0 * (p[0] - anchor[0]), p[1], anchor[2] + 0.5 * (p[2] - anchor[2]));
        EXPECT_LT(out.DistanceTo(expected), 1e-7);
    }
    {
        const KrxMatPlane plane(Krx3DPoint(0.5, 0.5, 0.0), Krx3DVector(0.0, 1.0, 0.0), Krx3DVector(0.0, 0.0, 1.0));
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
        morphing->SetPointTransform(anchor, anchor, anchor, anchor, false, true, false, false, false, false, 1.0, 1.0,
                                    1.0, plane);
        Krx3DPoint out;
        morphing->MorphPoint(p, out, 0);
        // Columns Y, Z, X: (x, y, z) - O goes to (z, x, y) - O's frame.
        const Krx3DVector d = p - Krx3DPoint(0.5, 0.5, 0.0);
        const Krx3DPoint expected = Krx3DPoint(0.5, 0.5, 0.0) + Krx3DVector(d[2], d[0], d[1]);
        EXPECT_LT(out.DistanceTo(expected), 1e-7);
    }
}

// A frame transform between segments of equal length is a rigid motion that
// takes the mapped anchor segment onto the guide segment.
TEST(KrxMorphing, FrameTransformOfEqualSegmentsIsRigid) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    const Krx3DPoint a1 = MorphTestSupport::At(*s, 0.2, 0.2), a2 = MorphTestSupport::At(*s, 0.8, 0.6);
    const double c = std::cos(0.7), sn = std::sin(0.7);
    auto rigid = [&](const Krx3DPoint& q) {
        return Krx3DPoint(c * q[0] - sn * q[1] + 1.0, sn * q[0] + c * q[1] - 2.0, q[2] + 0.5);
    };
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
    morphing->SetPointTransform(a1, a2, rigid(a1), rigid(a2), false, false, false, false, false, true, 1.0, 1.0, 1.0,
                                KrxMatPlane());
    Krx3DPoint m1, m2;
    morphing->MorphPoint(a1, m1, 0);
    morphing->MorphPoint(a2, m2, 0);
    EXPECT_LT(m1.DistanceTo(rigid(a1)), 1e-7);
    EXPECT_LT(m2.DistanceTo(rigid(a2)), 1e-7);
    std::vector<Krx3DPoint> points, moved;
    for (const auto& uv : {std::pair<double, double>{0.3, 0.7}, {0.6, 0.1}, {0.9, 0.9}, {0.4, 0.4}}) {
        points.push_back(MorphTestSupport::At(*s, uv.first, uv.second) + MorphTestSupport::NormalAt(*s, uv.first, uv.second) * 0.03);
        Krx3DPoint out;
        morphing->MorphPoint(points.back(), out, 0);
        moved.push_back(out);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(moved[i].DistanceTo(m1), points[i].DistanceTo(a1), 1e-6);
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            EXPECT_NEAR(moved[i].DistanceTo(moved[j]), points[i].DistanceTo(points[j]), 1e-6);
        }
    }
}

TEST(KrxMorphing, TheSameGuidesOnBothSidesLeaveAPointWhereItIs) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto guide = Graph(3, -1.0, 3.0, {}, [](double u, double v) { return 0.1 * u + 0.05 * v + 1.0; });
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(s.Get(), 1, s.Get(), 1);
    morphing->SetGuidesWithSigns({guide.Get()}, {1}, {guide.Get()}, {1});
    const Krx3DPoint p = MorphTestSupport::At(*s, 0.4, 0.6) + MorphTestSupport::NormalAt(*s, 0.4, 0.6) * 0.02;
    Krx3DPoint out;
    morphing->MorphPoint(p, out, 0);
    EXPECT_LT(out.DistanceTo(p), 1e-7);
}

// The foot search stops at the first guide whose foot lies within 0.001 of
// the point; otherwise the nearest foot over the list wins.
TEST(KrxMorphing, GuideFootSearchStopsAtTheFirstCloseGuide) {
    auto flatAt = [](double z) { return Graph(2, -1.0, 2.0, {}, [z](double, double) { return z; }); };
    auto near = flatAt(0.0005), exact = flatAt(0.0), far = flatAt(0.01);
    auto morphing = MorphingCreate();
    const Krx3DPoint q(0.5, 0.5, 0.0);
    Krx3DPoint foot;
    Krx3DVector direction;
    ASSERT_TRUE(morphing->FindGuideFoot(q, {near, exact}, {}, foot, direction));
    EXPECT_NEAR(foot[2], 0.0005, 1e-12);
    ASSERT_TRUE(morphing->FindGuideFoot(q, {far, exact}, {1, -1}, foot, direction));
    EXPECT_NEAR(foot[2], 0.0, 1e-12);
    EXPECT_NEAR(direction[2], -1.0, 1e-12);
    EXPECT_FALSE(morphing->FindGuideFoot(q, {}, {}, foot, direction));
}

// A patch above a plane is carried onto a hill: each re-fitted sample is the
// hill point at the sample's plane position, lifted by the sample's height
// along the hill's normal.
TEST(KrxMorphing, MorphSurfaceCarriesAPatchOntoTheTarget) {
    auto plane = Graph(2, 0.0, 2.0, {}, [](double, double) { return 0.0; });
    auto hill = Graph(4, 0.0, 2.0, {0.5}, Hill);
    auto patch = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(3, 0.0, 1.0), [](double s, double t) {
        return Krx3DPoint(0.5 + s, 0.5 + t, 0.05 + 0.03 * s * t);
    });
    for (bool changeOrder : {false, true}) {
        SCOPED_TRACE(changeOrder);
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(plane.Get(), 1, hill.Get(), 1);
        EXPECT_EQ(morphing->GetOrderIncrementU(), 2);
        morphing->SetReferenceSurface(patch.Get());
        EXPECT_EQ(morphing->MorphSurface(patch.Get(), changeOrder), kMorphFitted);
        auto result = morphing->GetResultSurface();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetOrderU(), changeOrder ? 6 : 4);
        EXPECT_EQ(result->GetOrderV(), changeOrder ? 5 : 3);
        const KrxKnotVector& ku = result->GetKnotVectorU();
        const KrxKnotVector& kv = result->GetKnotVectorV();
        for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
            for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
                const double u = ku.GetGrevilleAbscissa(i), v = kv.GetGrevilleAbscissa(j);
                const Krx3DPoint p = MorphTestSupport::At(*patch, u, v);
                const Krx3DPoint expected = MorphTestSupport::At(*hill, p[0], p[1]) + MorphTestSupport::NormalAt(*hill, p[0], p[1]) * p[2];
                EXPECT_LT(MorphTestSupport::At(*result, u, v).DistanceTo(expected), 1e-7);
            }
        }
    }
}

// With a refit tolerance the morphed surface follows the morph of its points
// within it at every point (measured between the refit's own samples, where
// a fit strays most), with more knots where the target bends more than the
// reference's knots can carry; a tolerance it cannot reach leaves no result.
TEST(KrxMorphing, ARefitToleranceRefinesTheKnotsUntilTheMorphIsFollowed) {
    auto plane = Graph(2, 0.0, 2.0, {}, [](double, double) { return 0.0; });
    auto wave = Graph(4, 0.0, 2.0, {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875},
                      [](double u, double v) { return 0.3 * std::sin(4.0 * u) * std::cos(3.0 * v); });
    auto patch = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0),
                                           [](double s, double t) { return Krx3DPoint(0.2 + 1.6 * s, 0.3 + 1.4 * t, 0.1); });
    auto largestOff = [&](const KrxNurbsDiPar& result) {
        double worst = 0.0;
        for (int i = 0; i <= 47; ++i) {
            for (int j = 0; j <= 47; ++j) {
                const double u = (i + 0.37) / 48.0, v = (j + 0.61) / 48.0;
                const Krx3DPoint p = MorphTestSupport::At(*patch, u, v);
                const Krx3DPoint expected =
                    MorphTestSupport::At(*wave, p[0], p[1]) + MorphTestSupport::NormalAt(*wave, p[0], p[1]) * p[2];
                worst = std::max(worst, MorphTestSupport::At(result, u, v).DistanceTo(expected));
            }
        }
        return worst;
    };
    double once = 0.0;
    for (const double tolerance : {0.0, 0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        auto morphing = MorphingCreate();
        morphing->SetSurfaces(plane.Get(), 1, wave.Get(), 1);
        morphing->SetRefitTolerance(tolerance);
        morphing->SetReferenceSurface(patch.Get());
        ASSERT_EQ(morphing->MorphSurface(patch.Get(), false), kMorphFitted);
        auto result = morphing->GetResultSurface();
        ASSERT_TRUE(result);
        const double off = largestOff(*result);
        if (tolerance == 0.0) {
            // One fit on the patch's single span is far off.
            once = off;
            EXPECT_GT(off, 0.05);
            EXPECT_EQ(result->GetNumberOfControlPointsU(), 4);
            continue;
        }
        EXPECT_LT(off, tolerance);
        EXPECT_LT(off, once);
        EXPECT_GT(result->GetNumberOfControlPointsU(), 4);
        EXPECT_LE(morphing->GetRefitDeviation(), tolerance);
    }
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(plane.Get(), 1, wave.Get(), 1);
    morphing->SetRefitTolerance(1e-13);
    morphing->SetReferenceSurface(patch.Get());
    EXPECT_EQ(morphing->MorphSurface(patch.Get(), false), kMorphOutsideTolerance);
    EXPECT_FALSE(morphing->GetResultSurface());
    EXPECT_GT(morphing->GetRefitDeviation(), 1e-13);
}

TEST(KrxMorphing, UnmovedSurfacesAreCopiedWithTheirOrders) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto raised = MorphTestSupport::Elevated(*s, 1, 0);
    // An order-2 direction: a copy keeps it, a re-fit samples it with order 3.
    auto reference = MorphTestSupport::Surface(MorphTestSupport::Knots(2, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), [&](double a, double b) {
        return MorphTestSupport::At(*s, 0.2 + 0.6 * a, 0.2 + 0.6 * b);
    });
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(s.Get(), 1, raised.Get(), 1);
    EXPECT_EQ(morphing->GetOrderIncrementU(), 1);
    morphing->SetReferenceSurface(reference.Get());
    EXPECT_EQ(morphing->MorphSurface(reference.Get(), false), kMorphCopied);
    auto copy = morphing->GetResultSurface();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetOrderU(), 2);
    EXPECT_EQ(MorphTestSupport::GridDistance(*reference, *copy), 0.0);
    EXPECT_EQ(morphing->MorphSurface(reference.Get(), true), kMorphCopied);
    EXPECT_EQ(morphing->GetResultSurface()->GetOrderU(), 3);
    EXPECT_LT(MorphTestSupport::GridDistance(*reference, *morphing->GetResultSurface()), 1e-9);

    // Another surface is not the reference: the result stays as it was.
    auto before = morphing->GetResultSurface();
    EXPECT_EQ(morphing->MorphSurface(s.Get(), false), kMorphNotReference);
    EXPECT_EQ(morphing->GetResultSurface(), before);

    // A moved target re-fits: the order-2 direction comes out with order 3.
    auto lifted = MorphTestSupport::Moved(*s, Krx3DVector(0.0, 0.0, 0.1));
    auto moving = MorphingCreate();
    moving->SetSurfaces(s.Get(), 1, lifted.Get(), 1);
    moving->SetReferenceSurface(reference.Get());
    EXPECT_EQ(moving->MorphSurface(reference.Get(), false), kMorphFitted);
    EXPECT_EQ(moving->GetResultSurface()->GetOrderU(), 3);
}

TEST(KrxMorphing, MorphCurveRaisesOrdersUpToSixteen) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto raised = MorphTestSupport::Elevated(*s, 1, 0);
    auto onSurface = [&](double x) { return MorphTestSupport::At(*s, 0.1 + 0.8 * x, 0.3 + 0.4 * x * x); };
    auto curve16 = MorphTestSupport::Curve(MorphTestSupport::Knots(16, 0.0, 1.0), onSurface);
    auto curve4 = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), onSurface);
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(s.Get(), 1, raised.Get(), 1);
    morphing->SetReferenceCurve(curve16.Get());
    EXPECT_EQ(morphing->MorphCurve(curve16.Get(), true), kMorphCopied);
    ASSERT_TRUE(morphing->GetResultCurve());
    EXPECT_EQ(morphing->GetResultCurve()->GetOrder(), 16);

    // An equal copy of the reference is accepted; another curve is not.
    morphing->SetReferenceCurve(curve4.Get());
    auto twin = HevKrMakeRef<KrxNurbsMonoForm>(*curve4);
    EXPECT_EQ(morphing->MorphCurve(twin.Get(), true), kMorphCopied);
    EXPECT_EQ(morphing->GetResultCurve()->GetOrder(), 5);
    EXPECT_EQ(morphing->MorphCurve(curve16.Get(), true), kMorphNotReference);

    // A moved target: the re-fitted curve's samples lie on the lifted surface.
    auto lifted = MorphTestSupport::Moved(*s, Krx3DVector(0.0, 0.0, 0.1));
    auto moving = MorphingCreate();
    moving->SetSurfaces(s.Get(), 1, lifted.Get(), 1);
    moving->SetReferenceCurve(curve4.Get());
    EXPECT_EQ(moving->MorphCurve(curve4.Get(), false), kMorphFitted);
    auto result = moving->GetResultCurve();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetOrder(), 4);
    for (int i = 0; i < result->GetNumberOfControlPoints(); ++i) {
        const double x = result->GetGrevilleAbscissa(i);
        EXPECT_LT(MorphTestSupport::CurveAt(*result, x).DistanceTo(MorphTestSupport::CurveAt(*curve4, x) + Krx3DVector(0.0, 0.0, 0.1)), 1e-7);
    }
}

TEST(KrxMorphing, SurfacesThatAreNotFiniteAreRefused) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto lifted = MorphTestSupport::Moved(*s, Krx3DVector(0.0, 0.0, 0.1));
    auto reference = MorphTestSupport::Moved(*s, Krx3DVector(0.0, 0.0, 0.01));
    auto morphing = MorphingCreate();
    morphing->SetSurfaces(s.Get(), 1, lifted.Get(), 1);
    morphing->SetReferenceSurface(reference.Get());
    ASSERT_EQ(morphing->MorphSurface(reference.Get(), false), kMorphFitted);
    ASSERT_TRUE(morphing->GetResultSurface());
    // The earlier result is not handed out for a morph that fails.
    reference->SetControlPoint(1, 1, Krx3DPoint(std::nan(""), 0.0, 0.0));
    EXPECT_EQ(morphing->MorphSurface(reference.Get(), false), kMorphBadInput);
    EXPECT_FALSE(morphing->GetResultSurface());
    EXPECT_EQ(morphing->MorphSurface(nullptr, false), kMorphNotReference);
}

// The projectors follow the source surface: after a new source is set, feet
// are found on it, not on the surface the projectors were first made for.
TEST(KrxMorphing, ANewSourceSurfaceIsProjectedOntoFromThenOn) {
    auto first = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto second = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(1.2, 2.0));
    auto target = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(0.8, 1.0));
    for (int direction : {0, 3}) {
        SCOPED_TRACE(direction);
        auto morphing = MorphingCreate();
        morphing->SetDirection(direction);
        morphing->SetSurfaces(first.Get(), 1, target.Get(), 1);
        Krx3DPoint out;
        morphing->MorphPoint(MorphTestSupport::At(*first, 0.4, 0.6), out, 0);
        EXPECT_LT(out.DistanceTo(MorphTestSupport::At(*target, 0.4, 0.6)), 1e-7);
        morphing->SetSurfaces(second.Get(), 1, target.Get(), 1);
        morphing->MorphPoint(MorphTestSupport::At(*second, 0.3, 0.7), out, 0);
        EXPECT_LT(out.DistanceTo(MorphTestSupport::At(*target, 0.3, 0.7)), 1e-7);
    }
}
