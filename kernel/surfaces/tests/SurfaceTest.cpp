// The kernel surface object: construction, copies and moves, control points,
// bounding box, settings, degenerated zone and the checks of the control net.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mult) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

KrxKnotVector Bezier(int order, double a = 0.0, double b = 1.0) { return KrxKnotVector(order, a, b, 0.001); }

// Net value (i, j, c) = 100 i + 10 j + c: every stored value tells where it
// came from.
std::vector<double> IndexedValues(int nU, int nV, int dim) {
    std::vector<double> v;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            for (int c = 0; c < dim; ++c) {
                v.push_back(100.0 * i + 10.0 * j + c);
            }
        }
    }
    return v;
}

void ExpectPoint(const Krx3DPoint& p, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(p.GetX(), x);
    EXPECT_DOUBLE_EQ(p.GetY(), y);
    EXPECT_DOUBLE_EQ(p.GetZ(), z);
}

// A rational 3-D surface on a 2 x 3 net with weights 1, 2, 4, ...
KrxNurbsDiPar RationalSurface() {
    std::vector<double> values;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = std::pow(2.0, i * 3 + j);
            values.insert(values.end(), {(i + 1.0) * w, (j - 1.0) * w, (i * j + 0.5) * w, w});
        }
    }
    return KrxNurbsDiPar(values, Bezier(2), Bezier(3), 4, true);
}

}  // namespace

TEST(Surface, DefaultIsTheTwistedBilinearPatch) {
    const KrxNurbsDiPar s;
    EXPECT_EQ(s.GetOrderU(), 2);
    EXPECT_EQ(s.GetOrderV(), 2);
    EXPECT_EQ(s.GetNumberOfControlPointsU(), 2);
    EXPECT_EQ(s.GetNumberOfControlPointsV(), 2);
    EXPECT_EQ(s.GetDimension(), 3);
    EXPECT_EQ(s.GetStorageDimension(), 3);
    EXPECT_FALSE(s.IsRational());
    EXPECT_EQ(s.GetStartU(), 0.0);
    EXPECT_EQ(s.GetEndU(), 1.0);
    EXPECT_EQ(s.GetStartV(), 0.0);
    EXPECT_EQ(s.GetEndV(), 1.0);
    Krx3DPoint p;
    s.GetControlPoint(0, 0, p);
    ExpectPoint(p, 0, 0, 0);
    s.GetControlPoint(0, 1, p);
    ExpectPoint(p, 1, 0, 0);
    s.GetControlPoint(1, 0, p);
    ExpectPoint(p, 1, 1, 1);
    s.GetControlPoint(1, 1, p);
    ExpectPoint(p, 0, 1, 1);
    EXPECT_TRUE(s.IsDegenerationSet());
    EXPECT_EQ(s.GetDegeneratedEdge(), 0);
    EXPECT_TRUE(s.GetExtrapolation());
    double lu = 0, lv = 0;
    s.GetLambda(lu, lv);
    EXPECT_EQ(lu, 1.0);
    EXPECT_EQ(lv, 1.0);
    EXPECT_FALSE(s.IsBoundingBoxValid());
    EXPECT_EQ(s.GetSpanBoxGrid(nullptr), nullptr);
    // The middle of the patch is the mean of the four corners.
    std::vector<double> centre;
    const double uv[2] = {0.5, 0.5};
    s.EvaluatePoint(uv, centre);
    EXPECT_DOUBLE_EQ(centre[0], 0.5);
    EXPECT_DOUBLE_EQ(centre[1], 0.5);
    EXPECT_DOUBLE_EQ(centre[2], 0.5);
}

TEST(Surface, TypeRecordNamesTheClass) {
    const KrxNurbsDiPar s;
    EXPECT_STREQ(s.GetTypeDescriptor()->name, "KrxNurbsDiPar");
    EXPECT_TRUE(HevKrIsA<KrxNurbsDiPar>(&s));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(&s));
}

TEST(Surface, ConstructorsFillTheNetAndSettings) {
    const KrxKnotVector ku = Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3});  // 4 points
    const KrxKnotVector kv = Bezier(2, 2.0, 5.0);                   // 2 points
    const std::vector<double> values = IndexedValues(4, 2, 3);

    const KrxNurbsDiPar zeros(ku, kv, 3, false);
    EXPECT_EQ(zeros.GetControlArray().GetCount(), 24);
    EXPECT_EQ(zeros.GetControlArray().Get(3, 1, 2), 0.0);
    EXPECT_TRUE(zeros.IsDegenerationSet());

    const KrxNurbsDiPar fromVector(values, ku, kv, 3, false);
    const KrxNurbsDiPar fromArray(Krx3AxesArray(values.data(), 4, 2, 3), ku, kv, 3, false);
    const KrxNurbsDiPar fromPointer(values.data(), ku, kv, 3, false);
    for (const KrxNurbsDiPar* s : {&fromVector, &fromArray, &fromPointer}) {
        EXPECT_FALSE(s->IsDegenerationSet());
        EXPECT_TRUE(s->GetExtrapolation());
        EXPECT_EQ(s->GetNumberOfControlPointsU(), 4);
        EXPECT_EQ(s->GetNumberOfControlPointsV(), 2);
        EXPECT_EQ(s->GetStartV(), 2.0);
        EXPECT_EQ(s->GetEndV(), 5.0);
        Krx3DPoint p;
        s->GetControlPoint(2, 1, p);
        ExpectPoint(p, 210, 211, 212);
        EXPECT_TRUE(s->IsEqual(fromVector, 0.0));
    }
    // A short vector fills what it has and leaves the rest 0.
    const std::vector<double> shortValues(values.begin(), values.begin() + 5);
    const KrxNurbsDiPar partial(shortValues, ku, kv, 3, false);
    EXPECT_EQ(partial.GetControlArray().Get(0, 1, 1), 11.0);
    EXPECT_EQ(partial.GetControlArray().Get(0, 1, 2), 0.0);
    EXPECT_EQ(partial.GetControlArray().Get(3, 1, 2), 0.0);
}

// The constructor that takes the knot vectors over gives the surface the
// copying one gives, knots and all (bit for bit), keeps a vector's own
// minimal spacing, and leaves the sources valid and empty.
TEST(Surface, ConstructorTakingTheKnotVectorsOverCopiesNothing) {
    // Made afresh where used: a copy of a knot vector applies the default
    // spacing.
    struct Case {
        std::function<KrxKnotVector()> u, v;
        int dimension;
        bool rational;
        double spacingU;
    };
    const std::vector<Case> cases{
        {[] { return Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3}); }, [] { return Bezier(2, 2.0, 5.0); }, 3, false, 0.001},
        {[] { return Knots(4, {-1.0, 0.25, 0.75, 3.0}, {4, 2, 1, 4}); },
         [] { return Knots(2, {0.0, 0.1, 1.0}, {2, 1, 2}); }, 4, true, 0.001},
        // Distinct knots closer than the default spacing: a copy pushes
        // them apart, the vector taken over keeps them.
        {[] {
             return KrxKnotVector(4, 4, std::vector<double>{0.0, 0.4, 0.4 + 2e-6, 1.0}, std::vector<int>{4, 1, 1, 4},
                                  1e-8);
         },
         [] { return Bezier(3); }, 3, false, 1e-8}};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        KrxKnotVector u = cases[c].u(), v = cases[c].v();
        const std::vector<double> knotsU = u.GetKnots(), knotsV = v.GetKnots();
        const std::vector<int> multU = u.GetMultiplicities();
        const int nU = u.GetNumberOfControlPoints(), nV = v.GetNumberOfControlPoints();
        const int size = cases[c].dimension;
        const std::vector<double> values = IndexedValues(nU, nV, size);
        KrxNurbsDiPar taken(std::move(u), std::move(v), size, cases[c].rational);
        // Taken over exactly: the same knot values, multiplicities and spacing.
        EXPECT_EQ(taken.GetKnotVectorU().GetKnots(), knotsU);
        EXPECT_EQ(taken.GetKnotVectorU().GetMultiplicities(), multU);
        EXPECT_EQ(taken.GetKnotVectorV().GetKnots(), knotsV);
        EXPECT_EQ(taken.GetKnotVectorU().GetMinimalSpacing(), cases[c].spacingU);
        EXPECT_EQ(taken.GetNumberOfControlPointsU(), nU);
        EXPECT_EQ(taken.GetNumberOfControlPointsV(), nV);
        EXPECT_EQ(taken.GetControlArray().GetCount(), nU * nV * size);
        EXPECT_TRUE(taken.IsDegenerationSet());
        // The sources: valid, empty, and usable again.
        for (KrxKnotVector* source : {&u, &v}) {
            EXPECT_EQ(source->GetNumberOfKnots(), 0);
            EXPECT_EQ(source->GetNumberOfControlPoints(), 0);
            EXPECT_TRUE(source->GetKnots().empty());
            EXPECT_TRUE(source->GetMultiplicities().empty());
            *source = Bezier(3, 1.0, 2.0);
            EXPECT_EQ(source->GetNumberOfControlPoints(), 3);
            EXPECT_EQ(source->GetLastKnot(), 2.0);
        }
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                taken.SetControlPointRaw(i, j, &values[static_cast<std::size_t>((i * nV + j) * size)]);
            }
        }
        const KrxNurbsDiPar copied(values, cases[c].u(), cases[c].v(), size, cases[c].rational);
        if (c < 2) {
            // Where a copy keeps the knots, the surface is the one made from
            // copies, bit for bit.
            EXPECT_TRUE(taken.GetControlArray() == copied.GetControlArray());
            EXPECT_TRUE(taken.IsEqual(copied, 0.0));
            for (double su : {0.0, 0.3, 0.77, 1.0}) {
                for (double sv : {0.0, 0.5, 1.0}) {
                    const double uv[2] = {taken.GetStartU() + su * (taken.GetEndU() - taken.GetStartU()),
                                          taken.GetStartV() + sv * (taken.GetEndV() - taken.GetStartV())};
                    std::vector<double> a, b;
                    taken.EvaluatePoint(uv, a);
                    copied.EvaluatePoint(uv, b);
                    EXPECT_EQ(a, b);
                }
            }
        } else {
            EXPECT_EQ(taken.GetKnotVectorU().GetKnot(2), 0.4 + 2e-6);
            EXPECT_GE(copied.GetKnotVectorU().GetKnot(2), 0.401 - 1e-12);
        }
        const double corner[2] = {taken.GetStartU(), taken.GetStartV()};
        std::vector<double> p;
        taken.EvaluatePoint(corner, p);
        const double w = cases[c].rational ? values[static_cast<std::size_t>(size - 1)] : 1.0;
        for (int k = 0; k < taken.GetDimension(); ++k) {
            EXPECT_NEAR(p[static_cast<std::size_t>(k)], values[static_cast<std::size_t>(k)] / w, 1e-12);
        }
    }
}

TEST(Surface, ConstructorFromCurveFamilyInBothDirections) {
    // A family of 3 curves of 4 control points each, values (point, curve, c).
    const KrxKnotVector family = Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3});
    std::vector<double> values;
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 3; ++k) {
            values.insert(values.end(), {1.0 * p, 1.0 * k, 7.0});
        }
    }
    const KrxNurbsMonoForm forms(values, family, 3, 3, false);
    const KrxKnotVector other = Bezier(3, 0.0, 2.0);  // 3 points

    // Direction 0: U from the family, curve k holds V index k.
    const KrxNurbsDiPar alongU(forms, other, 0);
    EXPECT_EQ(alongU.GetNumberOfControlPointsU(), 4);
    EXPECT_EQ(alongU.GetNumberOfControlPointsV(), 3);
    EXPECT_EQ(alongU.GetEndV(), 2.0);
    Krx3DPoint p;
    alongU.GetControlPoint(3, 1, p);
    ExpectPoint(p, 3, 1, 7);
    EXPECT_FALSE(alongU.IsDegenerationSet());

    // Direction 1: V from the family, curve k holds U index k.
    const KrxNurbsDiPar alongV(forms, other, 1);
    EXPECT_EQ(alongV.GetNumberOfControlPointsU(), 3);
    EXPECT_EQ(alongV.GetNumberOfControlPointsV(), 4);
    EXPECT_EQ(alongV.GetEndU(), 2.0);
    alongV.GetControlPoint(1, 3, p);
    ExpectPoint(p, 3, 1, 7);
}

TEST(Surface, DimensionOfRationalAndPolynomialNets) {
    const KrxNurbsDiPar rational(Bezier(2), Bezier(2), 4, true);
    const KrxNurbsDiPar wide(Bezier(2), Bezier(2), 4, false);
    EXPECT_EQ(rational.GetDimension(), 3);
    EXPECT_EQ(rational.GetStorageDimension(), 4);
    EXPECT_EQ(wide.GetDimension(), 4);
}

TEST(Surface, RationalControlPointsAreDividedAndKeepTheirWeight) {
    KrxNurbsDiPar s = RationalSurface();
    Krx3DPoint p;
    s.GetControlPoint(1, 2, p);  // weight 32
    ExpectPoint(p, 2.0, 1.0, 2.5);
    s.SetControlPoint(1, 2, Krx3DPoint(1.0, 2.0, 3.0));
    std::vector<double> raw;
    s.GetControlPoint(1, 2, raw);
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_DOUBLE_EQ(raw[0], 32.0);
    EXPECT_DOUBLE_EQ(raw[1], 64.0);
    EXPECT_DOUBLE_EQ(raw[2], 96.0);
    EXPECT_DOUBLE_EQ(raw[3], 32.0);
    // A longer vector keeps its length.
    std::vector<double> longer(6, -1.0);
    s.GetControlPoint(0, 0, longer);
    EXPECT_EQ(longer.size(), 6u);
    EXPECT_EQ(longer[5], -1.0);
    EXPECT_EQ(longer[3], 1.0);
    double buffer[4];
    s.GetControlPointRaw(0, 1, buffer);
    EXPECT_EQ(buffer[3], 2.0);
}

TEST(Surface, PointAccessActsOnlyOnThreeDimensionalNets) {
    KrxNurbsDiPar planar(IndexedValues(2, 2, 2), Bezier(2), Bezier(2), 2, false);
    Krx3DPoint p(-1, -2, -3);
    planar.GetControlPoint(1, 1, p);
    ExpectPoint(p, -1, -2, -3);
    planar.ComputeBoundingBox();
    planar.SetControlPoint(1, 1, Krx3DPoint(5, 5, 5));
    EXPECT_TRUE(planar.IsBoundingBoxValid());
    EXPECT_EQ(planar.GetControlArray().Get(1, 1, 0), 110.0);
}

TEST(Surface, BoundingBoxValidity) {
    KrxNurbsDiPar s = RationalSurface();
    const Krx3DBox& box = s.ComputeBoundingBox();
    double xmin, xmax, ymin, ymax, zmin, zmax;
    box.GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_DOUBLE_EQ(xmin, 1.0);
    EXPECT_DOUBLE_EQ(xmax, 2.0);
    EXPECT_DOUBLE_EQ(ymin, -1.0);
    EXPECT_DOUBLE_EQ(ymax, 1.0);
    EXPECT_DOUBLE_EQ(zmin, 0.5);
    EXPECT_DOUBLE_EQ(zmax, 2.5);
    EXPECT_TRUE(s.IsBoundingBoxValid());

    // A short vector changes nothing and keeps the box valid.
    s.SetControlPoint(0, 0, std::vector<double>{1.0, 2.0});
    EXPECT_TRUE(s.IsBoundingBoxValid());
    EXPECT_EQ(s.GetControlArray().Get(0, 0, 0), 1.0);
    // A full vector stores unchanged and invalidates.
    s.SetControlPoint(0, 0, std::vector<double>{10.0, 0.0, 1.0, 2.0});
    EXPECT_FALSE(s.IsBoundingBoxValid());
    s.ComputeBoundingBox().GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_DOUBLE_EQ(xmax, 5.0);

    // The raw setter leaves the box marked valid until invalidated.
    const double far[4] = {100.0, 0.0, 0.0, 1.0};
    s.SetControlPointRaw(1, 1, far);
    EXPECT_TRUE(s.IsBoundingBoxValid());
    s.ComputeBoundingBox().GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_DOUBLE_EQ(xmax, 5.0);
    s.InvalidateBoundingBox();
    s.ComputeBoundingBox().GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_DOUBLE_EQ(xmax, 100.0);

    // A net without points: the inverted box, marked valid.
    KrxNurbsDiPar empty(Krx3AxesArray(), Bezier(2), Bezier(2), 3, false);
    empty.ComputeBoundingBox().GetLimits(xmin, xmax, ymin, ymax, zmin, zmax);
    EXPECT_EQ(xmin, 1e30);
    EXPECT_EQ(xmax, -1e30);
    EXPECT_TRUE(empty.IsBoundingBoxValid());
}

TEST(Surface, LambdaBelowTheThresholdIsStoredAsZero) {
    KrxNurbsDiPar s;
    s.SetLambda(-2.0, 5e-9);
    double lu = 1, lv = 1;
    s.GetLambda(lu, lv);
    EXPECT_EQ(lu, 0.0);
    EXPECT_EQ(lv, 0.0);
    s.SetLambda(0.25, 3.0);
    s.GetLambda(lu, lv);
    EXPECT_EQ(lu, 0.25);
    EXPECT_EQ(lv, 3.0);
    s.SetExtrapolation(false);
    EXPECT_FALSE(s.GetExtrapolation());
}

TEST(Surface, DegeneratedZone) {
    KrxNurbsDiPar s;
    s.SetDegeneration(false, 7, 0.1);
    EXPECT_EQ(s.GetDegeneratedEdge(), 0);
    EXPECT_EQ(s.GetDegeneratedZoneSize(), 0.0);
    const double inside[2] = {0.95, 0.5};
    const double border[2] = {0.9, 0.5};
    EXPECT_EQ(s.IsInDegeneratedZone(inside), 7);  // answers by the stored code
    EXPECT_EQ(s.IsInDegeneratedZone(border), 0);  // strict
    s.SetDegeneration(true, 7, 0.1);
    EXPECT_EQ(s.GetDegeneratedEdge(), 7);
    EXPECT_EQ(s.GetDegeneratedZoneSize(), 0.1);
    struct Case {
        int edge;
        double u, v;
        int expected;
    };
    const Case cases[] = {{2, 0.05, 0.5, 2}, {2, 0.1, 0.5, 0},  {4, 0.5, 0.05, 4}, {4, 0.05, 0.5, 0},
                          {5, 0.5, 0.95, 5}, {5, 0.95, 0.5, 0}, {3, 0.0, 0.0, 0},  {0, 0.0, 0.0, 0}};
    for (const Case& c : cases) {
        s.SetDegeneration(true, c.edge, 0.1);
        const double uv[2] = {c.u, c.v};
        EXPECT_EQ(s.IsInDegeneratedZone(uv), c.expected) << "edge " << c.edge;
    }
}

// The zone lies along the collapsed boundary of the surface's own domain,
// whatever that domain is.
TEST(Surface, DegeneratedZoneFollowsTheDomain) {
    KrxNurbsDiPar s;
    ASSERT_TRUE(s.SetDomainChecked(2.0, 3.0, 0));
    ASSERT_TRUE(s.SetDomainChecked(-5.0, 5.0, 1));
    struct Case {
        int edge;
        double u, v;
        int expected;
    };
    const Case cases[] = {{2, 2.05, 0.0, 2}, {2, 0.05, 0.0, 2}, {2, 2.2, 0.0, 0},   {7, 2.95, 0.0, 7},
                          {7, 0.95, 0.0, 0}, {4, 2.5, -4.95, 4}, {4, 2.5, 0.05, 0}, {5, 2.5, 4.95, 5},
                          {5, 2.5, 0.95, 0}};
    for (const Case& c : cases) {
        s.SetDegeneration(true, c.edge, 0.1);
        const double uv[2] = {c.u, c.v};
        EXPECT_EQ(s.IsInDegeneratedZone(uv), c.expected) << "edge " << c.edge << " at " << c.u << ", " << c.v;
    }
}

TEST(Surface, CheckControlPointsFindsNotANumber) {
    KrxNurbsDiPar s;
    EXPECT_TRUE(s.CheckControlPoints());
    s.SetControlPoint(1, 0, Krx3DPoint(std::numeric_limits<double>::infinity(), 0.0, 0.0));
    EXPECT_TRUE(s.CheckControlPoints());
    s.SetControlPoint(1, 1, Krx3DPoint(0.0, std::numeric_limits<double>::quiet_NaN(), 0.0));
    EXPECT_FALSE(s.CheckControlPoints());
    // Other dimensions are checked on their stored values.
    std::vector<double> values = IndexedValues(2, 2, 2);
    values[5] = std::nan("");
    const KrxNurbsDiPar planar(values, Bezier(2), Bezier(2), 2, false);
    EXPECT_FALSE(planar.CheckControlPoints());
}

TEST(Surface, CheckControlPolygonsVisitsTheAskedPolygons) {
    // 5 x 4 net, monotone along both indices: no backward step anywhere.
    const KrxNurbsDiPar s(IndexedValues(5, 4, 3), Knots(2, {0, 1, 2, 3, 4}, {2, 1, 1, 1, 2}),
                          Knots(2, {0, 1, 2, 3}, {2, 1, 1, 2}), 3, false);
    struct Case {
        bool allRows;
        bool skipBoundary;
        int visited;  // polygons of fixed U index (direction 1): 5 of them
    };
    const Case cases[] = {{true, false, 5}, {false, false, 2}, {true, true, 3}, {false, true, 1}};
    for (const Case& c : cases) {
        std::vector<int> counts(8, -1);
        int total = -5;
        EXPECT_TRUE(s.CheckControlPolygons(1, &total, c.allRows, c.skipBoundary, nullptr, counts.data(), 8));
        EXPECT_EQ(total, 0);
        int written = 0;
        while (written < 8 && counts[static_cast<std::size_t>(written)] == 0) {
            ++written;
        }
        EXPECT_EQ(written, c.visited) << "allRows " << c.allRows << " skipBoundary " << c.skipBoundary;
        EXPECT_EQ(counts[static_cast<std::size_t>(written)], -1);
    }
}

TEST(Surface, CheckControlPolygonsReportsABackwardStep) {
    // Polygons along U (direction 0), one per V index; V index 1 turns back:
    // (0,0,0), (1,0,0), (0.5,0,0).
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double x = (j == 1 && i == 2) ? 0.5 : 1.0 * i;
            values.insert(values.end(), {x, 1.0 * j, 0.0});
        }
    }
    const KrxNurbsDiPar s(values, Bezier(3), Bezier(2), 3, false);
    int position[2] = {-1, -1};
    int total = 0;
    int counts[2] = {-1, -1};
    EXPECT_FALSE(s.CheckControlPolygons(0, &total, true, false, position, counts, 8));
    EXPECT_EQ(total, 1);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(position[0], 1);  // U index of the turning point
    EXPECT_EQ(position[1], 1);  // V index of the polygon
    // Without counters the scan stops at the first failing polygon.
    EXPECT_FALSE(s.CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, 8));
    // The polygons along V have no backward step.
    EXPECT_TRUE(s.CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8));
    // A NaN fails at once.
    KrxNurbsDiPar bad(s);
    bad.SetControlPoint(0, 0, Krx3DPoint(std::nan(""), 0.0, 0.0));
    total = 3;
    EXPECT_FALSE(bad.CheckControlPolygons(1, &total, true, false, nullptr, nullptr, 8));
    EXPECT_EQ(total, 0);
}

TEST(Surface, CopiesAndMoves) {
    KrxNurbsDiPar source = RationalSurface();
    source.SetLambda(0.5, 2.0);
    source.SetExtrapolation(false);
    source.SetDegeneration(true, 5, 0.2);
    source.ComputeBoundingBox();
    const double uv[2] = {0.3, 0.4};
    std::vector<double> warm;
    source.EvaluatePoint(uv, warm);  // scratch grown

    auto expectSameSettings = [](const KrxNurbsDiPar& s) {
        double lu, lv;
        s.GetLambda(lu, lv);
        EXPECT_EQ(lu, 0.5);
        EXPECT_EQ(lv, 2.0);
        EXPECT_FALSE(s.GetExtrapolation());
        EXPECT_EQ(s.GetDegeneratedEdge(), 5);
        EXPECT_EQ(s.GetDegeneratedZoneSize(), 0.2);
    };

    const KrxNurbsDiPar copy(source);
    EXPECT_TRUE(copy.IsEqual(source, 0.0));
    EXPECT_FALSE(copy.IsBoundingBoxValid());
    EXPECT_EQ(copy.GetBasisBuffer(0).Capacity(), 0u);
    expectSameSettings(copy);

    KrxNurbsDiPar assigned;
    assigned.EvaluatePoint(uv, warm);
    const std::uint64_t capacity = assigned.GetBasisBuffer(0).Capacity();
    assigned.ComputeBoundingBox();
    assigned.CopyFrom(source);
    EXPECT_TRUE(assigned.IsEqual(source, 0.0));
    EXPECT_FALSE(assigned.IsBoundingBoxValid());
    EXPECT_EQ(assigned.GetBasisBuffer(0).Capacity(), capacity);  // keeps its own scratch
    expectSameSettings(assigned);

    // Copying onto itself changes nothing.
    assigned.ComputeBoundingBox();
    assigned.CopyFrom(assigned);
    EXPECT_TRUE(assigned.IsBoundingBoxValid());
    EXPECT_TRUE(assigned.IsEqual(source, 0.0));

    KrxNurbsDiPar moved(std::move(assigned));
    EXPECT_TRUE(moved.IsEqual(source, 0.0));
    EXPECT_TRUE(moved.IsBoundingBoxValid());
    EXPECT_EQ(moved.GetBasisBuffer(0).Capacity(), capacity);
    expectSameSettings(moved);

    KrxNurbsDiPar target;
    target.MoveFrom(moved);
    EXPECT_TRUE(target.IsEqual(source, 0.0));
    EXPECT_TRUE(target.IsBoundingBoxValid());
    expectSameSettings(target);
    std::vector<double> a, b;
    target.EvaluatePoint(uv, a);
    source.EvaluatePoint(uv, b);
    EXPECT_EQ(a, b);

    HevKrRefPtr<KrxNurbsDiPar> clone = HevKrRefPtr<KrxNurbsDiPar>::Adopt(source.CloneWithSpanBoxes());
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_TRUE(clone->IsEqual(source, 0.0));
}

TEST(Surface, ArraysOfSurfacesCanBeDeleted) {
    KrxNurbsDiPar* surfaces = new KrxNurbsDiPar[3];
    EXPECT_EQ(surfaces[2].GetOrderU(), 2);
    delete[] surfaces;
}

TEST(Surface, DomainAndEqualityQueries) {
    const KrxNurbsDiPar s(IndexedValues(2, 3, 3), Bezier(2, 0.0, 2.0), Bezier(3, -1.0, 1.0), 3, false);
    const double inside[2] = {2.05, -1.05};
    const double onWidened[2] = {2.1, 0.0};
    EXPECT_TRUE(s.IsInDomain(inside, 0.1));
    EXPECT_FALSE(s.IsInDomain(onWidened, 0.1));
    EXPECT_TRUE(s.IsSingleSpan());
    const KrxNurbsDiPar multi(IndexedValues(3, 3, 3), Knots(2, {0, 1, 2}, {2, 1, 2}), Bezier(3, -1.0, 1.0), 3,
                              false);
    EXPECT_FALSE(multi.IsSingleSpan());

    KrxNurbsDiPar near(s);
    near.SetControlPoint(1, 2, Krx3DPoint(120.0005, 121.0, 122.0));
    EXPECT_TRUE(near.IsEqual(s, 0.001));
    EXPECT_FALSE(near.IsEqual(s, 0.0001));
    EXPECT_FALSE(multi.IsEqual(s, 1e9));
    const KrxNurbsDiPar shifted(IndexedValues(2, 3, 3), Bezier(2, 0.0005, 2.0), Bezier(3, -1.0, 1.0), 3, false);
    EXPECT_TRUE(shifted.IsEqual(s, 0.0));  // knots within 0.001
    const KrxNurbsDiPar rational(IndexedValues(2, 3, 4), Bezier(2, 0.0, 2.0), Bezier(3, -1.0, 1.0), 4, true);
    EXPECT_FALSE(rational.IsEqual(s, 1e9));
}

TEST(Surface, CopyControlPointBlock) {
    const KrxNurbsDiPar source(IndexedValues(3, 3, 3), Bezier(3), Bezier(3), 3, false);
    KrxNurbsDiPar target(Bezier(3), Bezier(3), 3, false);
    target.ComputeBoundingBox();
    target.CopyControlPointBlock(2, 1, 0, 2, source);  // empty U range
    EXPECT_TRUE(target.IsBoundingBoxValid());
    EXPECT_EQ(target.GetControlArray().Get(1, 1, 0), 0.0);
    target.CopyControlPointBlock(1, 2, 0, 1, source);
    Krx3DPoint p;
    target.GetControlPoint(2, 1, p);
    ExpectPoint(p, 210, 211, 212);
    target.GetControlPoint(1, 2, p);
    ExpectPoint(p, 0, 0, 0);
    target.GetControlPoint(0, 0, p);
    ExpectPoint(p, 0, 0, 0);
    EXPECT_FALSE(target.IsBoundingBoxValid());
}

TEST(Surface, BackwardStepOfABentRowIsForgivenWhenTheRaisedRowHasNone) {
    // Polygons along U, one per V index. V index 0: a parabola whose two
    // legs meet at more than a right angle (bent: its middle is far from the
    // chord) while its tangent turns by less than half a turn, so that its
    // polygon raised to order 8 turns gently; V index 1: a straight polygon
    // that turns back on itself.
    const double rows[2][3][3] = {{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.2, 0.5, 0.0}},
                                  {{0.0, 0.0, 1.0}, {1.0, 0.0, 1.0}, {0.5, 0.0, 1.0}}};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            values.insert(values.end(), rows[j][i], rows[j][i] + 3);
        }
    }
    const KrxNurbsDiPar s(values, Bezier(3), Bezier(2), 3, false);
    int counts[2] = {-1, -1};
    int total = -1;
    int position[2] = {-1, -1};
    // The second polygon fails; the first one's pass does not hide that.
    EXPECT_FALSE(s.CheckControlPolygons(0, &total, true, false, position, counts, 8));
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(total, 1);  // only the failing polygon counts
    EXPECT_EQ(position[0], 1);
    EXPECT_EQ(position[1], 1);
    // The first polygon alone passes.
    KrxNurbsDiPar first(s);
    for (int i = 0; i < 3; ++i) {
        first.SetControlPoint(i, 1, Krx3DPoint(rows[0][i][0], rows[0][i][1], 1.0));
    }
    position[0] = position[1] = -1;
    EXPECT_TRUE(first.CheckControlPolygons(0, &total, true, false, position, counts, 8));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(counts[0], 1);  // the step is still counted per polygon
    EXPECT_EQ(position[0], -1);
}
