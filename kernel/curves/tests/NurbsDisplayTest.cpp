// The curve family in the temporary display: which elements are added for
// the curve, its control polygon and its knots, and the curvature comb.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

// Counts the elements of each kind added to the process-wide container
// since construction (the container is emptied first).
class Added {
public:
    Added() {
        Container()->Clear(false, false);
        Container()->SetModified(false);
    }
    ~Added() { Container()->Clear(false, false); }
    static HevKrTmpDataContainer* Container() { return HevKrTmpDataContainer::GetInstance(); }

    template <class T>
    std::vector<HevKrRefPtr<T>> Of() const {
        std::vector<HevKrRefPtr<T>> out;
        for (int i = 0; i < Container()->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            Container()->GetElement(i, e);
            if (e && HevKrIsA<T>(e.Get())) {
                out.emplace_back(static_cast<T*>(e.Get()));
            }
        }
        return out;
    }
    int Total() const { return Container()->GetElementCount(); }
};

KrxNurbsMonoForm NurbsDisplayTwoForms() {
    const int order = 3;
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mults[3] = {3, 1, 3};
    KrxKnotVector kv(order, 3, knots, mults);
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        values.insert(values.end(), {1.0 * i, 0.0, 0.0, 1.0 * i, 1.0, std::sin(i)});
    }
    return KrxNurbsMonoForm(values, kv, 3, 2, false);
}

TEST(NurbsDisplay, CurvePolygonAndKnots) {
    KrxNurbsMonoForm f = NurbsDisplayTwoForms();  // 4 control points per form, 3 knots
    Added added;
    f.DisplayTmp(1, 2, 3, 0, true, true, 4, true);
    const auto polylines = added.Of<HevKrTmpDataPolyLine>();
    const auto points = added.Of<HevKrTmpDataPoint>();
    const auto texts = added.Of<HevKrTmpDataText>();
    // One curve and one polygon polyline per form.
    ASSERT_EQ(polylines.size(), 4u);
    EXPECT_EQ(polylines[0]->color, 1);
    EXPECT_EQ(polylines[2]->color, 3);
    EXPECT_EQ(polylines[2]->GetPointCount(), 4);
    // Curve polylines run through the sampled points of their form.
    std::vector<double> sample;
    f.EvaluateForm(0.0, 1, sample);
    Krx3DPoint start;
    ASSERT_TRUE(polylines[1]->GetPoint(0, start));
    EXPECT_NEAR(start[1], sample[1], 1e-15);
    // Control points (4 per form, marked style) and knot points (3 per form).
    int controlPoints = 0;
    int knotPoints = 0;
    for (const auto& p : points) {
        if (p->color == 4) {
            ++controlPoints;
            EXPECT_EQ(p->pointStyle, 4);
        } else if (p->color == 2) {
            ++knotPoints;
        }
    }
    EXPECT_EQ(controlPoints, 8);
    EXPECT_EQ(knotPoints, 6);
    // Labels: the curve's 0 and the indices of the inner control points.
    EXPECT_EQ(texts.size(), 1u + 2u * 2u);
    EXPECT_TRUE(Added::Container()->IsModified());
}

TEST(NurbsDisplay, NegativeColoursShowNothing) {
    KrxNurbsMonoForm f = NurbsDisplayTwoForms();
    Added added;
    f.DisplayTmp(-1, -1, -1, 0, false, false, 5, true);
    EXPECT_EQ(added.Total(), 0);
}

TEST(NurbsDisplay, TwoPointPolygonHasNoLabels) {
    KrxNurbsMonoForm f;  // segment, 2 control points
    Added added;
    f.DisplayTmp(-1, -1, 0, 0, false, false, 1, false);
    EXPECT_EQ(added.Of<HevKrTmpDataText>().size(), 0u);
    EXPECT_EQ(added.Of<HevKrTmpDataPolyLine>().size(), 1u);
    EXPECT_EQ(added.Of<HevKrTmpDataPoint>().size(), 2u);
    EXPECT_EQ(added.Of<HevKrTmpDataPoint>()[0]->pointStyle, 6);
}

TEST(NurbsDisplay, OtherDimensionsShowNothing) {
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    KrxNurbsMonoForm planar(Values{0, 0, 1, 1}, kv, 2, 1, false);
    KrxNurbsMonoForm wide(Values(10, 1.0), kv, 5, 1, false);
    Added added;
    for (KrxNurbsMonoForm* f : {&planar, &wide}) {
        f->DisplayTmp(1, 1, 1, 0, true, false, 1, true);
        f->DisplayCurvatureTmp(1, 1.0, Krx3DVector(0, 0, 1), 0);
    }
    EXPECT_EQ(added.Total(), 0);
}

TEST(NurbsDisplay, CurvatureCombOfACircle) {
    // Quarter circle of radius 2 in the xy plane: the comb teeth point to the
    // centre (direction z x tangent) with length scale / 2.
    const double w = std::sqrt(0.5);
    KrxNurbsMonoForm f(Values{2.0, 0.0, 0.0, 1.0, 2.0 * w, 2.0 * w, 0.0, w, 0.0, 2.0, 0.0, 1.0},
                       KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    Added added;
    f.DisplayCurvatureTmp(7, 1.0, Krx3DVector(0.0, 0.0, 1.0), 1);
    const auto lines = added.Of<HevKrTmpDataLine>();
    ASSERT_GE(lines.size(), 3u);
    for (const auto& line : lines) {
        Krx3DPoint a;
        Krx3DPoint b;
        line->GetPoints(a, b);
        EXPECT_NEAR(std::hypot(a[0], a[1]), 2.0, 1e-12);
        EXPECT_NEAR(std::hypot(b[0], b[1]), 1.5, 1e-12);
        EXPECT_EQ(line->color, 7);
    }
    EXPECT_EQ(added.Of<HevKrTmpDataText>().size(), 1u);
}

}  // namespace
