// The flange segment: its parametrisation (support steps, arc lengths, chord
// fallback), the alignment of support knots, the edge end tangents from the
// extra sections, the turning of the end sections and the end queries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrRefPtr<KrxKnotVector> FlangeSegTestKnots(double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {2, 2};
    return HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(2, 2, knots, mult));
}

// A segment of n rows along x: base (x_i, 0, 0), flange (x_i, 0, 10) unless
// given otherwise.
HevKrRefPtr<HevKrTopFlangeSegment> FlangeSegTestRows(const std::vector<double>& xs) {
    auto segment = HevKrRefPtr<HevKrTopFlangeSegment>::Adopt(
        new HevKrTopFlangeSegment(KrxTestCurves::Polynomial({0, 0, 0, 10, 0, 0}, 2), 1));
    for (double x : xs) {
        segment->AddRow(x, 0, 0, x, 0, 10);
        segment->AddSection(Krx3DPoint(x, 0, 0), Krx3DVector(0, 0, 1));
    }
    return segment;
}

// A plane over x, y in [0, 10] of order `order` in u and 2 in v, whose u
// knots are the given interior knots (relative), as the face of a body.
struct FlangeSegTestSupport {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopObject> face;

    FlangeSegTestSupport(int order, const std::vector<double>& inner) {
        std::vector<double> knots{0.0};
        std::vector<int> mult{order};
        for (double k : inner) {
            knots.push_back(k);
            mult.push_back(1);
        }
        knots.push_back(1.0);
        mult.push_back(order);
        KrxKnotVector ku(order, static_cast<int>(knots.size()), knots.data(), mult.data());
        const double vk[2] = {0.0, 1.0};
        const int vm[2] = {2, 2};
        KrxKnotVector kv(2, 2, vk, vm);
        auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(ku, kv, 3, false));
        const int nu = ku.GetNumberOfControlPoints();
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < 2; ++j) {
                // Greville abscissae keep the parametrisation linear in x.
                const double g = GrevilleAbscissaByIterator(ku, i);
                surface->SetControlPoint(i, j, Krx3DPoint(10.0 * g, 10.0 * j, 0.0));
            }
        }
        body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), surface, 1);
        if (body) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            if (!faces.empty()) {
                face = faces.front();
            }
        }
    }
};

}  // namespace

TEST(FlangeSegment, ConstructionAndIdentity) {
    auto curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 0, 0, 2, 1, 0}, 3);
    HevKrTopFlangeSegment a(curve, 7);
    EXPECT_TRUE(HevKrIsA<HevKrTopFlangeSegment>(&a));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(&a));
    EXPECT_STREQ(a.GetTypeDescriptor()->name, "HevKrTopFlangeSegment");
    EXPECT_EQ(a.GetRelease(), 7);
    EXPECT_EQ(a.GetRowCount(), 0);

    // The same curve, an equal copy of it, another curve, no curve.
    HevKrTopFlangeSegment same(curve, 1);
    HevKrTopFlangeSegment copyOfCurve(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*curve)), 1);
    HevKrTopFlangeSegment other(KrxTestCurves::Polynomial({0, 0, 0, 1, 0, 0, 2, 2, 0}, 3), 1);
    HevKrTopFlangeSegment none(1);
    HevKrTopFlangeSegment none2(1);
    EXPECT_TRUE(a.IsEqual(&same));
    EXPECT_TRUE(a.IsEqual(&copyOfCurve));
    EXPECT_FALSE(a.IsEqual(&other));
    EXPECT_FALSE(a.IsEqual(&none));
    EXPECT_FALSE(none.IsEqual(&a));
    EXPECT_TRUE(none.IsEqual(&none2));
    EXPECT_FALSE(a.IsEqual(nullptr));

    // A copy takes the rows but neither the curve nor the parametrisation.
    a.AddRow(0, 0, 0, 0, 0, 1);
    a.SetParameterLists({0.5}, {0.25}, {1}, {2});
    HevKrTopFlangeSegment copy(a);
    EXPECT_EQ(copy.GetRows(), a.GetRows());
    EXPECT_EQ(copy.GetRowCount(), 1);
    EXPECT_FALSE(copy.GetCurve());
    EXPECT_TRUE(copy.GetFittingParameters().empty());
    EXPECT_TRUE(copy.GetLengthParametrisation().empty());
}

TEST(FlangeSegment, RowsAndTheReplacedRow) {
    auto segment = FlangeSegTestRows({0, 1, 2});
    EXPECT_EQ(segment->GetRowCount(), 3);
    ASSERT_EQ(segment->GetRows().size(), 18u);
    const std::vector<double> before = segment->GetRows();

    struct Case {
        int index;
        bool accepted;
    };
    // Only rows that exist may be replaced; the run hands the last one.
    for (const Case& c : {Case{2, true}, Case{0, true}, Case{3, false}, Case{-1, false}, Case{100, false}}) {
        auto s = FlangeSegTestRows({0, 1, 2});
        EXPECT_EQ(s->ReplaceLastRow(c.index, Krx3DPoint(5, 6, 7), Krx3DPoint(8, 9, 10)), c.accepted) << c.index;
        EXPECT_EQ(s->GetRows().size(), 18u);
        EXPECT_EQ(s->GetRowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            Krx3DPoint b, f;
            ASSERT_TRUE(s->GetBasePoint(r, b));
            ASSERT_TRUE(s->GetFlangePoint(r, f));
            if (c.accepted && r == c.index) {
                EXPECT_EQ(b, Krx3DPoint(5, 6, 7));
                EXPECT_EQ(f, Krx3DPoint(8, 9, 10));
            } else {
                EXPECT_EQ(b, Krx3DPoint(before[6 * r], before[6 * r + 1], before[6 * r + 2]));
                EXPECT_EQ(f, Krx3DPoint(before[6 * r + 3], before[6 * r + 4], before[6 * r + 5]));
            }
        }
    }
    Krx3DPoint p(1, 2, 3);
    EXPECT_FALSE(segment->GetBasePoint(3, p));
    EXPECT_EQ(p, Krx3DPoint(1, 2, 3));

    // The row count follows the rows vector.
    segment->GetRows().resize(12);
    EXPECT_EQ(segment->UpdateRowCount(), 2);
    EXPECT_EQ(segment->GetRowCount(), 2);

    // Sections are replaced only where they exist.
    segment->SetSection(1, Krx3DPoint(9, 9, 9), Krx3DVector(1, 0, 0));
    segment->SetSection(7, Krx3DPoint(9, 9, 9), Krx3DVector(1, 0, 0));
    ASSERT_EQ(segment->GetSectionPoints().size(), 3u);
    EXPECT_EQ(segment->GetSectionPoints()[1], Krx3DPoint(9, 9, 9));
    EXPECT_EQ(segment->GetSectionDirections()[1], Krx3DVector(1, 0, 0));
    std::vector<double> array;
    segment->GetSectionDirectionArray(array);
    EXPECT_EQ(array, (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 0, 1}));
}

// Mode 1 takes the support steps along the piece: |dv| for direction 0, |du|
// for 1, the (u, v) distance otherwise, laid onto the knot vector's domain.
TEST(FlangeSegment, SupportParametrisation) {
    const std::vector<double> uv{0.0, 0.0, 0.1, 0.4, 0.5, 0.5, 0.6, 1.3};
    struct Case {
        const char* what;
        int direction;
        std::vector<double> steps;  // expected steps before scaling
    };
    const Case cases[] = {
        {"direction 0 takes v", 0, {0.4, 0.1, 0.8}},
        {"direction 1 takes u", 1, {0.1, 0.4, 0.1}},
        {"direction -1 takes the distance", -1, {std::hypot(0.1, 0.4), std::hypot(0.4, 0.1), std::hypot(0.1, 0.8)}},
        {"direction 2 takes the distance", 2, {std::hypot(0.1, 0.4), std::hypot(0.4, 0.1), std::hypot(0.1, 0.8)}},
    };
    for (const Case& c : cases) {
        auto s = FlangeSegTestRows({0, 1, 2, 3});
        s->SetKnotVector(FlangeSegTestKnots(2.0, 5.0));
        s->SetSupportData(true, uv, c.direction, nullptr, nullptr, true, {}, nullptr);
        s->SetParameterLists({9, 9, 9, 9}, {0, 1, 2, 3}, {}, {});
        s->ComputeParameters(1, false, false);
        const std::vector<double>& p = s->GetFittingParameters();
        ASSERT_EQ(p.size(), 4u) << c.what;
        const double total = c.steps[0] + c.steps[1] + c.steps[2];
        double expected = 2.0;
        EXPECT_DOUBLE_EQ(p[0], 2.0) << c.what;
        for (int i = 1; i < 4; ++i) {
            expected += 3.0 * c.steps[i - 1] / total;
            EXPECT_NEAR(p[i], expected, 1e-12) << c.what << " row " << i;
        }
    }

    // Skipped, or without the flag, or with a direction below -1: the chord
    // fallback when asked, else the section parameters stay.
    struct Off {
        const char* what;
        bool use;
        int direction;
        bool skip;
        bool fallback;
    };
    for (const Off& o : {Off{"skipped", true, 0, true, false}, Off{"not used", false, 0, false, false},
                         Off{"direction -2", true, -2, false, false}, Off{"skipped with fallback", true, 0, true, true}}) {
        auto s = FlangeSegTestRows({0, 1, 3, 7});
        s->SetKnotVector(FlangeSegTestKnots(0.0, 1.0));
        s->SetSupportData(o.use, uv, o.direction, nullptr, nullptr, true, {}, nullptr);
        s->SetParameterLists({0.0, 0.2, 0.3, 1.0}, {0, 1, 2, 3}, {}, {});
        s->ComputeParameters(1, o.skip, o.fallback);
        const std::vector<double>& p = s->GetFittingParameters();
        ASSERT_EQ(p.size(), 4u) << o.what;
        if (o.fallback) {
            // Cumulative distances of the flange points 0, 1, 3, 7 over 7.
            EXPECT_NEAR(p[1], 1.0 / 7.0, 1e-12) << o.what;
            EXPECT_NEAR(p[2], 3.0 / 7.0, 1e-12) << o.what;
        } else {
            EXPECT_EQ(p, (std::vector<double>{0.0, 0.2, 0.3, 1.0})) << o.what;
        }
    }

    // One row: the single value 0 (a span of 0 is not rescaled).
    auto one = FlangeSegTestRows({4});
    one->SetKnotVector(FlangeSegTestKnots(2.0, 5.0));
    one->SetSupportData(true, {0.3, 0.3}, 0, nullptr, nullptr, true, {}, nullptr);
    one->SetParameterLists({9}, {}, {}, {});
    one->ComputeParameters(1, false, false);
    EXPECT_EQ(one->GetFittingParameters(), std::vector<double>{0.0});

    // Support parameters for fewer rows than there are: not one per row, so
    // the section parameters stay.
    auto fewer = FlangeSegTestRows({0, 1, 2});
    fewer->SetKnotVector(FlangeSegTestKnots(0.0, 1.0));
    fewer->SetSupportData(true, {0, 0, 0.5, 0.5}, 0, nullptr, nullptr, true, {}, nullptr);
    fewer->SetParameterLists({0.0, 0.4, 1.0}, {}, {}, {});
    fewer->ComputeParameters(1, false, false);
    EXPECT_EQ(fewer->GetFittingParameters(), (std::vector<double>{0.0, 0.4, 1.0}));
}

// Mode 0 lays the arc-length positions onto the knot domain; the chord
// fallback, when there are none, follows the flange points.
TEST(FlangeSegment, LengthAndChordParametrisation) {
    auto s = FlangeSegTestRows({0, 1, 2, 3});
    s->SetKnotVector(FlangeSegTestKnots(1.0, 3.0));
    s->SetParameterLists({9, 9, 9, 9}, {0.0, 1.0, 3.0, 4.0}, {}, {});
    s->ComputeParameters(0, false, true);
    EXPECT_EQ(s->GetFittingParameters(), (std::vector<double>{1.0, 1.5, 2.5, 3.0}));
    EXPECT_TRUE(s->GetTargetParametrisation().empty());

    // No lengths: the fallback measures the flange points, whose free edge
    // is a zigzag (so its chords differ from the base's).
    auto z = HevKrRefPtr<HevKrTopFlangeSegment>::Adopt(new HevKrTopFlangeSegment(1));
    const double fy[4] = {0.0, 3.0, -1.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        z->AddRow(i, 0, 0, i, fy[i], 10);
    }
    z->SetKnotVector(FlangeSegTestKnots(0.0, 1.0));
    z->SetParameterLists({0.0, 0.3, 0.6, 1.0}, {}, {}, {});
    z->ComputeParameters(0, false, true);
    std::vector<double> chords{0.0};
    for (int i = 1; i < 4; ++i) {
        chords.push_back(chords.back() + std::hypot(1.0, fy[i] - fy[i - 1]));
    }
    ASSERT_EQ(z->GetFittingParameters().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(z->GetFittingParameters()[i], chords[i] / chords[3], 1e-12);
        EXPECT_NEAR(z->GetLengthParametrisation()[i], chords[i] / chords[3], 1e-12);
    }
    // Without the fallback the section parameters stay.
    auto keep = FlangeSegTestRows({0, 1, 2});
    keep->SetParameterLists({0.0, 0.7, 1.0}, {}, {}, {});
    keep->ComputeParameters(0, false, false);
    EXPECT_EQ(keep->GetFittingParameters(), (std::vector<double>{0.0, 0.7, 1.0}));
}

// Support knots that fall strictly between two rows go into the fitting
// parameters, mapped linearly between the rows' fitting parameters.
TEST(FlangeSegment, SupportKnotAlignment) {
    struct Case {
        const char* what;
        std::vector<double> inner;      // interior u knots of the support (order 4)
        std::vector<double> u;          // u of each row
        int direction;
        std::vector<double> values;     // expected insertions
        std::vector<int> counts;
    };
    // Rows at u = 0.1, 0.3, 0.6, 0.9 get fitting parameters 0, 0.25, 0.5, 1.
    const Case cases[] = {
        {"knot between rows", {0.4}, {0.1, 0.3, 0.6, 0.9}, 1, {0.25 + 0.25 * 0.1 / 0.3}, {0}},
        {"two knots in two intervals", {0.2, 0.7}, {0.1, 0.3, 0.6, 0.9}, 1,
         {0.125, 0.5 + 0.5 / 3.0}, {2, 0}},
        {"a knot at a row is not inserted", {0.3}, {0.1, 0.3, 0.6, 0.9}, 1, {}, {}},
        {"a knot in the first hundredth is not inserted", {0.102}, {0.1, 0.3, 0.6, 0.9}, 1, {}, {}},
        {"a knot before the rows is passed", {0.05, 0.4}, {0.1, 0.3, 0.6, 0.9}, 1, {0.25 + 0.25 * 0.1 / 0.3}, {0}},
        {"decreasing walk", {0.4}, {0.9, 0.6, 0.3, 0.1}, 1, {0.5 - 0.25 * 0.1 / 0.3}, {0}},
        {"direction -1 aligns nothing", {0.4}, {0.1, 0.3, 0.6, 0.9}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        FlangeSegTestSupport support(4, c.inner);
        ASSERT_TRUE(support.face) << c.what;
        auto s = FlangeSegTestRows({0, 1, 2, 3});
        s->SetKnotVector(FlangeSegTestKnots(0.0, 1.0));
        std::vector<double> uv;
        for (double u : c.u) {
            uv.push_back(u);
            uv.push_back(0.5);
        }
        s->SetSupportData(true, uv, c.direction, support.face, support.body, true, {}, nullptr);
        s->SetParameterLists({0.0, 0.25, 0.5, 1.0}, {}, {}, {});
        // Mode 2 keeps the section parameters as fitting parameters.
        s->ComputeParameters(2, false, false);
        ASSERT_EQ(s->GetFittingParameters(), (std::vector<double>{0.0, 0.25, 0.5, 1.0})) << c.what;
        std::vector<double> values;
        std::vector<int> counts, f1, f2;
        s->GetKnotInsertions(values, counts, f1, f2);
        ASSERT_EQ(values.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.values[i], 1e-12) << c.what;
        }
        EXPECT_EQ(counts, c.counts) << c.what;
    }

    // One row, or the flag off, aligns nothing.
    FlangeSegTestSupport support(4, {0.4});
    auto one = FlangeSegTestRows({0});
    one->SetSupportData(true, {0.1, 0.1}, 1, support.face, support.body, true, {}, nullptr);
    one->SetParameterLists({0.0}, {}, {}, {});
    one->ComputeParameters(2, false, false);
    std::vector<double> values;
    std::vector<int> counts, f1, f2;
    one->GetKnotInsertions(values, counts, f1, f2);
    EXPECT_TRUE(values.empty());
    auto off = FlangeSegTestRows({0, 1});
    off->SetSupportData(false, {0.1, 0.1, 0.9, 0.1}, 1, support.face, support.body, true, {}, nullptr);
    off->SetParameterLists({0.0, 1.0}, {}, {1, 2}, {3});
    off->ComputeParameters(2, false, false);
    off->GetKnotInsertions(values, counts, f1, f2);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(f1, (std::vector<int>{1, 2}));
    EXPECT_EQ(f2, (std::vector<int>{3}));
}

TEST(FlangeSegment, EdgeEndTangentsAndNormals) {
    auto s = FlangeSegTestRows({0, 1, 2});
    // Extra flange points a step 0.01 inside the ends, on a free edge that
    // rises with slope 0.5.
    s->GetRows()[5] = 10.0;
    s->GetRows()[17] = 11.0;
    s->SetStartExtraSection(0.01, 0.01, 0, 0, 0.01, 0, 10.005, 0.01, Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    s->SetEndExtraSection(0.99, 1.99, 0, 0, 1.99, 0, 10.995, 0.01, Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    s->ComputeEdgeEndTangents();
    std::vector<double> start, end, base1, base2;
    s->GetEdgeTangents(start, end);
    ASSERT_EQ(start.size(), 3u);
    ASSERT_EQ(end.size(), 3u);
    EXPECT_NEAR(start[0], 1.0, 1e-9);
    EXPECT_NEAR(start[2], 0.5, 1e-9);
    EXPECT_NEAR(end[0], 1.0, 1e-9);
    EXPECT_NEAR(end[2], 0.5, 1e-9);

    // The end normals are perpendicular to the edge tangent and the section.
    Krx3DVector n0, n1;
    bool f0 = false, f1 = false;
    s->GetEndSurfaceNormals(n0, f0, n1, f1);
    ASSERT_TRUE(f0);
    ASSERT_TRUE(f1);
    EXPECT_NEAR(n0.Length(), 1.0, 1e-12);
    EXPECT_NEAR(n0.Dot(Krx3DVector(start[0], start[1], start[2])), 0.0, 1e-12);
    EXPECT_NEAR(n0.Dot(Krx3DVector(0, 0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(n1.Dot(Krx3DVector(0, 1, 0))), 1.0, 1e-12);

    // Replacing: a tangent change only where a tangent was present.
    const std::vector<double> newStart{1.0, 0.0, 0.0};
    s->SetEdgeEndTangents(&newStart, nullptr);
    ASSERT_EQ(s->GetEdgeStartTangentChange().size(), 3u);
    EXPECT_NEAR(s->GetEdgeStartTangentChange()[2], -0.5, 1e-9);
    EXPECT_TRUE(s->GetEdgeEndTangentChange().empty());
    auto fresh = FlangeSegTestRows({0, 1});
    fresh->SetEdgeEndTangents(nullptr, &newStart);
    EXPECT_TRUE(fresh->GetEdgeEndTangentChange().empty());
    fresh->GetEdgeTangents(start, end);
    EXPECT_EQ(end, newStart);

    // Without extra sections the tangents are emptied and give no normal.
    auto bare = FlangeSegTestRows({0, 1});
    bare->SetEdgeEndTangents(&newStart, &newStart);
    bare->ComputeEdgeEndTangents();
    bare->GetFittingInput(base1, base2, start, end, false);
    EXPECT_TRUE(start.empty());
    EXPECT_TRUE(end.empty());
    bare->GetEndSurfaceNormals(n0, f0, n1, f1);
    EXPECT_FALSE(f0);
    EXPECT_FALSE(f1);
}

// The end sections turn towards the second condition direction: the end
// flange point keeps its length and lies along the target; interior rows
// keep their lengths and move less the farther they are from that end.
TEST(FlangeSegment, EndSectionTurning) {
    const auto make = [] {
        auto s = FlangeSegTestRows({0, 1, 2, 3, 4});
        for (int i = 0; i < 5; ++i) {
            s->AddTransportDirection(Krx3DVector(1, 0, 0));
        }
        s->SetParameterLists({0.0, 0.25, 0.5, 0.75, 1.0}, {}, {}, {});
        return s;
    };
    // The start should lean 30 degrees towards +x; the end stays.
    const Krx3DVector lean(std::sin(M_PI / 6), 0, std::cos(M_PI / 6));
    auto s = make();
    s->SetStartCondition(Krx3DVector(1, 0, 0), lean);
    s->SetEndCondition(Krx3DVector(1, 0, 0), Krx3DVector(1, 0, 0));
    EXPECT_TRUE(s->AlignEndsToConditions());
    Krx3DPoint b, f;
    ASSERT_TRUE(s->GetFlangePoint(0, f));
    EXPECT_NEAR(f.DistanceTo(Krx3DPoint(0, 0, 0)), 10.0, 1e-9);
    EXPECT_NEAR(f[0] / 10.0, lean[0], 1e-9);
    EXPECT_NEAR(f[2] / 10.0, lean[2], 1e-9);
    double previousShift = 1e9;
    for (int r = 1; r < 4; ++r) {
        ASSERT_TRUE(s->GetBasePoint(r, b));
        ASSERT_TRUE(s->GetFlangePoint(r, f));
        EXPECT_NEAR(b.DistanceTo(f), 10.0, 1e-9) << r;
        const double shift = f[0] - b[0];
        EXPECT_GT(shift, 0.0) << r;
        EXPECT_LT(shift, previousShift) << r;
        previousShift = shift;
    }
    // The end condition lies along the transport direction: that end stays.
    ASSERT_TRUE(s->GetFlangePoint(4, f));
    EXPECT_EQ(f, Krx3DPoint(4, 0, 10));

    // Within 15 degrees of the transport direction nothing turns; one
    // condition alone does nothing.
    auto within = make();
    within->SetStartCondition(Krx3DVector(1, 0, 0), Krx3DVector(1, 0, 0.1));
    within->SetEndCondition(Krx3DVector(1, 0, 0), Krx3DVector(1, 0, -0.1));
    const std::vector<double> rows = within->GetRows();
    EXPECT_FALSE(within->AlignEndsToConditions());
    EXPECT_EQ(within->GetRows(), rows);
    auto single = make();
    single->SetStartCondition(Krx3DVector(1, 0, 0), lean);
    EXPECT_FALSE(single->AlignEndsToConditions());
    EXPECT_EQ(single->GetRows(), rows);
    // A target that already agrees with the section refuses the turn.
    auto agree = make();
    agree->SetStartCondition(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1));
    agree->SetEndCondition(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    EXPECT_FALSE(agree->AlignEndsToConditions());
    EXPECT_EQ(agree->GetRows(), rows);
    // Without transport directions there is nothing to turn along.
    auto noTransport = FlangeSegTestRows({0, 1, 2});
    noTransport->SetStartCondition(Krx3DVector(1, 0, 0), lean);
    noTransport->SetEndCondition(Krx3DVector(1, 0, 0), lean);
    EXPECT_FALSE(noTransport->AlignEndsToConditions());
}

TEST(FlangeSegment, EndQueries) {
    auto empty = HevKrRefPtr<HevKrTopFlangeSegment>::Adopt(new HevKrTopFlangeSegment(1));
    Krx3DVector a(7, 7, 7), b(8, 8, 8);
    EXPECT_FALSE(empty->GetEndSectionDirections(a, b));
    EXPECT_FALSE(empty->GetFirstFlangeDirection(a));
    EXPECT_FALSE(empty->GetLastFlangeDirection(a));
    EXPECT_FALSE(empty->GetStartCondition(a, b));
    EXPECT_FALSE(empty->GetEndCondition(a, b));
    EXPECT_EQ(a, Krx3DVector(7, 7, 7));
    EXPECT_EQ(b, Krx3DVector(8, 8, 8));
    double k0 = 5, k1 = 5;
    empty->GetEndCurvatures(k0, k1);
    EXPECT_EQ(k0, 0.0);
    EXPECT_EQ(k1, 0.0);

    auto s = FlangeSegTestRows({0, 1, 2});
    auto t = FlangeSegTestRows({2, 3});
    EXPECT_DOUBLE_EQ(empty->AngleToNext(s.Get()), -1.0);
    EXPECT_DOUBLE_EQ(s->AngleToNext(empty.Get()), -1.0);
    t->SetSection(0, Krx3DPoint(2, 0, 0), Krx3DVector(0, -std::sin(0.3), -std::cos(0.3)));
    EXPECT_NEAR(s->AngleToNext(t.Get()), 0.3, 1e-12);
    ASSERT_TRUE(s->GetLastFlangeDirection(a));
    EXPECT_EQ(a, Krx3DVector(0, 0, 10));

    // Conditions: set, read, cleared (the flag only).
    s->SetStartCondition(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    s->SetEndCondition(Krx3DVector(0, 0, 1), Krx3DVector(1, 1, 0));
    EXPECT_TRUE(s->GetConditionDirections(a, b));
    EXPECT_EQ(a, Krx3DVector(0, 1, 0));
    EXPECT_EQ(b, Krx3DVector(1, 1, 0));
    s->ClearEndCondition();
    EXPECT_FALSE(s->GetEndCondition(a, b));
    EXPECT_TRUE(s->GetStartCondition(a, b));
    EXPECT_EQ(a, Krx3DVector(1, 0, 0));

    // The curve's end curvatures against a finite-difference estimate.
    auto curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 0, 0, 1, 1, 0, 3, 2, 1}, 4);
    HevKrTopFlangeSegment c(curve, 1);
    c.GetEndCurvatures(k0, k1);
    const auto curvature = [&](double t, double h) {
        double p0[3], p1[3], p2[3];
        curve->Evaluate(t, p0);
        curve->Evaluate(t + h, p1);
        curve->Evaluate(t + 2 * h, p2);
        Krx3DVector d1((p1[0] - p0[0]) / h, (p1[1] - p0[1]) / h, (p1[2] - p0[2]) / h);
        Krx3DVector d2((p2[0] - 2 * p1[0] + p0[0]) / (h * h), (p2[1] - 2 * p1[1] + p0[1]) / (h * h),
                       (p2[2] - 2 * p1[2] + p0[2]) / (h * h));
        const double l = d1.Length();
        return d1.Cross(d2).Length() / (l * l * l);
    };
    EXPECT_NEAR(k0, curvature(0.0, 1e-5), 1e-3 * k0);
    EXPECT_NEAR(k1, curvature(1.0, -1e-5), 1e-3 * k1);
    EXPECT_NEAR(k0, 2.0 / 3.0, 1e-9);  // (n - 1) / n |P1 - P0 x P2 - P1| / |P1 - P0|^3
}

TEST(FlangeSegment, ShiftAndEndValues) {
    auto s = FlangeSegTestRows({0, 1, 2});
    s->SetParameterLists({0.0, 0.5, 1.0}, {}, {}, {});
    s->SetEndValues(3.5, 4.5);
    double v0 = 0, v1 = 0;
    s->GetEndValues(v0, v1);
    EXPECT_EQ(v0, 3.5);
    EXPECT_EQ(v1, 4.5);
    // No tangent change: nothing moves.
    const std::vector<double> rows = s->GetRows();
    s->ShiftByStartTangentChange();
    EXPECT_EQ(s->GetRows(), rows);
    const std::vector<double> t0{0, 0, 0};
    const std::vector<double> t1{0, 1, 0};
    s->SetEdgeEndTangents(&t0, nullptr);
    s->SetEdgeEndTangents(&t1, nullptr);
    s->ShiftByStartTangentChange();
    Krx3DPoint f;
    ASSERT_TRUE(s->GetFlangePoint(1, f));
    EXPECT_NEAR(f[1], 0.5, 1e-12);
    ASSERT_TRUE(s->GetFlangePoint(2, f));
    EXPECT_NEAR(f[1], 0.0, 1e-12);
    ASSERT_TRUE(s->GetFlangePoint(0, f));
    EXPECT_NEAR(f[1], 0.0, 1e-12);
    // The display runs on any rows (nothing to check but that it runs).
    s->ShowRows(3);
}
