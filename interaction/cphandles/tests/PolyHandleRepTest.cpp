// The control-polygon drawable: hover picking in pixels of the active view
// against a brute-force search written here over the polygon's own points
// (projected through the view's camera by the test), the tie rules, the
// pieces a polygon is made of, fixed counts and the active range, selection,
// the colours, the symmetry plane and the process-wide list of polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "platform/host/document/rhinoSdk.h"

namespace poly_rep_test {

const HevKrUI3DRgb kPolyOrange{255, 127, 39};
const HevKrUI3DRgb kPolyRed{233, 22, 22};
const HevKrUI3DRgb kPolyYellow{233, 233, 22};
const HevKrUI3DRgb kPolyOwn{10, 20, 30};

// A wavy polygon of n points over x in [0, 10].
std::vector<Krx3DPoint> Wavy(int n) {
    std::vector<Krx3DPoint> p;
    for (int i = 0; i < n; ++i) {
        const double x = n > 1 ? 10.0 * i / (n - 1) : 0.0;
        p.emplace_back(x, 3.0 * std::sin(0.7 * x), std::cos(0.5 * x));
    }
    return p;
}

struct PolyPick {
    bool onPoint = false;
    int index = -1;
    int kind = 0;
    double endFlag = 0.0;
    int current = -1;
};

class PolyHandleRep : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto* p : {&poly, &other}) {
            if (*p) {
                (*p)->Refresh();
                (*p)->DetachParts();
                p->Reset();
            }
        }
        container.Reset();
        HevKrRemoveUIHostServices();
    }
    void Start(bool topView) {
        if (topView) {
            zh::App::NewDocument();
            ON_SimpleArray<CRhinoView*> views;
            RhinoApp().ActiveDoc()->GetViewList(views);
            for (int i = 0; i < views.Count(); ++i) {
                const ON_Viewport& vp = views[i]->ActiveViewport().VP();
                if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
                    view = views[i];
                }
            }
            ASSERT_NE(view, nullptr);
            RhinoApp().ActiveDoc()->SetActiveView(view);
        } else {
            ASSERT_TRUE(host_test::StartObliqueView(view));
        }
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        attributes.SetColor(kPolyOwn.red, kPolyOwn.green, kPolyOwn.blue);
        poly = HevKrMakeRef<HevKrUI3DPolyHandleRep>(container.Get(), attributes);
    }
    Krx2DPoint Screen(const Krx3DPoint& p) const {
        const ON_3dPoint s = host_test::ScreenOf(*view, p);
        return Krx2DPoint(s.x, s.y);
    }
    static double Distance(const Krx2DPoint& a, const Krx2DPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }
    // The screen foot parameter of the cursor on the drawn middle 60 % of
    // the leg from a to b, and the distance (1e300 off the leg).
    double LegDistance(const Krx3DPoint& a, const Krx3DPoint& b, const Krx2DPoint& c, double& t) const {
        const Krx2DPoint s = Screen(a + (b - a) * 0.2), e = Screen(b - (b - a) * 0.2);
        const double dx = e[0] - s[0], dy = e[1] - s[1];
        t = ((c[0] - s[0]) * dx + (c[1] - s[1]) * dy) / (dx * dx + dy * dy);
        if (!(t >= 0.0 && t <= 1.0)) {
            return 1e300;
        }
        return std::hypot(c[0] - s[0] - t * dx, c[1] - s[1] - t * dy);
    }
    PolyPick BruteForce(const std::vector<Krx3DPoint>& p, const Krx3DPoint& cursor, bool legsPickable = true) const {
        const Krx2DPoint c = Screen(cursor);
        double best = 1e20, bestT = 0.0;
        int leg = -1;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            double t;
            const double d = LegDistance(p[k], p[k + 1], c, t);
            if (d < best) {
                best = d, bestT = t, leg = static_cast<int>(k);
            }
        }
        double pointBest = 1e300;
        int pi = 0;
        for (size_t k = 0; k < p.size(); ++k) {
            const double d = Distance(Screen(p[k]), c);
            if (d < pointBest) {
                pointBest = d, pi = static_cast<int>(k);
            }
        }
        PolyPick e;
        e.kind = bestT < 0.5 ? 6 : 5;
        if (leg < 0 || pointBest < (legsPickable ? best : 1e20)) {
            e.onPoint = true;
            e.index = pi;
            e.current = pi;
        } else {
            e.index = leg;
            e.endFlag = bestT > 0.5 ? 1.0 : 0.0;
            e.current = leg + (bestT > 0.5 ? 1 : 0);
        }
        return e;
    }
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep& rep) {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    static HevKrUI3DRgb Drawn(HevKrUI3DHandleRep& rep, int i) {
        const ON_Color c = Items(rep)->GetAt(i)->DrawColor();
        return HevKrUI3DRgb{c.Red(), c.Green(), c.Blue()};
    }
    static HevKrUI3DRgb Marker(HevKrUI3DMeshPointRep& rep) { return Drawn(rep, Items(rep)->GetCount() - 1); }
    static bool Registered(const HevKrUI3DPolyHandleRep* rep) {
        for (const auto& p : HevKrUI3DPolyHandleRep::RegisteredPolygons()) {
            if (p.Get() == rep) {
                return true;
            }
        }
        return false;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrUI3DHandleAttrImpl attributes;
    HevKrRefPtr<HevKrUI3DPolyHandleRep> poly;
    HevKrRefPtr<HevKrUI3DPolyHandleRep> other;
};

}  // namespace poly_rep_test

using poly_rep_test::PolyHandleRep;
using poly_rep_test::PolyPick;
using poly_rep_test::kPolyOwn;
using poly_rep_test::kPolyOrange;
using poly_rep_test::kPolyRed;
using poly_rep_test::kPolyYellow;
using poly_rep_test::Wavy;


TEST_F(PolyHandleRep, HoverPicksWhatIsNearestOnTheScreen) {
    Start(false);
    std::mt19937 random(64);
    std::uniform_real_distribution<double> u(-1.0, 11.0), v(-4.0, 4.0), w(-2.0, 2.0);
    // 17 points is more than a curve of the tool may have; the drawable
    // shows and picks it all the same.
    for (int n : {2, 5, 9, 17}) {
        const std::vector<Krx3DPoint> points = Wavy(n);
        poly->SetPoints(points);
        int onPoints = 0, onLegs = 0;
        for (int k = 0; k < 300; ++k) {
            const Krx3DPoint cursor(u(random), v(random), w(random));
            const PolyPick e = BruteForce(points, cursor);
            int index = -7;
            bool onPoint = false;
            Krx3DPoint picked;
            ASSERT_TRUE(poly->PickPolygon(cursor, index, onPoint, picked));
            ASSERT_EQ(onPoint, e.onPoint) << n << " " << k;
            EXPECT_EQ(index, e.index) << k;
            EXPECT_EQ(poly->GetPickKind(), e.kind) << k;
            EXPECT_EQ(poly->GetCurrentIndex(), e.current);
            EXPECT_EQ(poly->GetCurrentPickIndex(), e.current);
            EXPECT_EQ(poly->GetEndFlag(), e.endFlag);
            if (onPoint) {
                ++onPoints;
                EXPECT_EQ(picked, points[index]);
            } else {
                ++onLegs;
                const Krx3DPoint a = points[index], b = points[index + 1];
                const Krx3DPoint drawnEnd = e.endFlag > 0.5 ? b - (b - a) * 0.2 : a + (b - a) * 0.2;
                EXPECT_LT((picked - drawnEnd).Length(), 1e-12);
            }
            EXPECT_EQ(picked, poly->GetPickedPoint());
            poly->ClearPickHighlight(index, onPoint);
        }
        EXPECT_GT(onPoints, 10) << n;
        EXPECT_GT(onLegs, 10) << n;
    }
}

TEST_F(PolyHandleRep, ATieGoesToTheLegAndALegPickAtTheMiddleIsKindFive) {
    Start(true);
    // Point 2 lies on the drawn start of leg 0: with the cursor there both
    // are 0 pixels away, and the point is not strictly nearer.
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {10, 0, 0}, {2, 0, 0}, {2, 5, 0}};
    poly->SetPoints(points);
    const Krx3DPoint cursor(2, 0, 0);
    double t = -1.0;
    ASSERT_EQ(LegDistance(points[0], points[1], Screen(cursor), t), 0.0);
    ASSERT_EQ(Distance(Screen(points[2]), Screen(cursor)), 0.0);
    int index = -1;
    bool onPoint = true;
    Krx3DPoint picked;
    ASSERT_TRUE(poly->PickPolygon(cursor, index, onPoint, picked));
    EXPECT_FALSE(onPoint);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(poly->GetEndFlag(), 0.0);
    EXPECT_EQ(poly->GetPickKind(), 6);
    EXPECT_EQ(poly->GetCurrentIndex(), 0);
    EXPECT_EQ(poly->GetPickedEnd(), 0);
    poly->ClearPickHighlight(index, onPoint);

    // The middle of the drawn leg 0: t = 0.5 is not past the middle, so the
    // first end is the nearer one, and the kind is 5.
    const Krx3DPoint middle(5, 1, 0);
    ASSERT_LT(LegDistance(points[0], points[1], Screen(middle), t), 1e300);
    ASSERT_EQ(t, 0.5);
    ASSERT_TRUE(poly->PickPolygon(middle, index, onPoint, picked));
    EXPECT_FALSE(onPoint);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(poly->GetEndFlag(), 0.0);
    EXPECT_EQ(poly->GetPickKind(), 5);
    EXPECT_EQ(picked, Krx3DPoint(2, 0, 0));
    poly->ClearPickHighlight(index, onPoint);

    // Two points on one pixel: the first in index order.
    poly->SetPoints({{0, 0, 0}, {0, 0, 4}, {20, 20, 0}});
    ASSERT_TRUE(poly->PickPolygon(Krx3DPoint(-0.3, -0.3, 0), index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(index, 0);
}

TEST_F(PolyHandleRep, WithSegmentPickingOffTheNearestPointIsPicked) {
    Start(false);
    const std::vector<Krx3DPoint> points = Wavy(6);
    poly->SetPoints(points);
    const Krx3DPoint cursor = points[2] * 0.5 + points[3] * 0.5;
    int index;
    bool onPoint;
    Krx3DPoint picked;
    ASSERT_TRUE(poly->PickPolygon(cursor, index, onPoint, picked));
    EXPECT_FALSE(onPoint);
    EXPECT_EQ(index, 2);
    poly->ClearPickHighlight(index, onPoint);
    poly->SetSegmentPickEnabled(false);
    EXPECT_FALSE(poly->GetLegRep(0)->AreLinesEnabled());
    const PolyPick e = BruteForce(points, cursor, false);
    ASSERT_TRUE(poly->PickPolygon(cursor, index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(index, e.index);
    EXPECT_EQ(picked, points[e.index]);
}

TEST_F(PolyHandleRep, PiecesTicksAndTheActiveRange) {
    Start(false);
    const std::vector<Krx3DPoint> points = Wavy(5);
    poly->SetPoints(points);
    ASSERT_EQ(poly->GetPointCount(), 5);
    ASSERT_NE(poly->GetLegRep(3), nullptr);
    EXPECT_EQ(poly->GetLegRep(4), nullptr);
    for (int i = 0; i < 5; ++i) {
        HevKrUI3DMeshPointRep& p = *poly->GetPointRep(i);
        EXPECT_EQ(p.GetPosition(), points[i]);
        EXPECT_EQ(p.GetLineMask(), (i > 0 ? 1u : 0u) | (i < 4 ? 2u : 0u)) << i;
        if (i > 0) {
            EXPECT_LT((p.GetAuxPoint(1) - (points[i - 1] * 0.2 + points[i] * 0.8)).Length(), 1e-12);
        }
        if (i < 4) {
            EXPECT_LT((p.GetAuxPoint(2) - (points[i + 1] * 0.2 + points[i] * 0.8)).Length(), 1e-12);
            Krx3DPoint s, e;
            poly->GetLegRep(i)->GetEnds(s, e);
            EXPECT_LT((s - (points[i] + (points[i + 1] - points[i]) * 0.2)).Length(), 1e-12);
            EXPECT_LT((e - (points[i + 1] - (points[i + 1] - points[i]) * 0.2)).Length(), 1e-12);
        }
    }
    // The same count keeps the drawables and the selection.
    poly->SelectPoint(3);
    HevKrUI3DMeshPointRep* kept = poly->GetPointRep(2);
    poly->SetPointCount(5);
    EXPECT_EQ(poly->GetPointRep(2), kept);
    EXPECT_TRUE(poly->IsSelected(3));

    // Fixed counts: points 0, 1 and 4 and the legs 0 and 3 inactive.
    poly->SetFixedLeadingCount(2);
    poly->SetFixedTrailingCount(1);
    EXPECT_TRUE(poly->IsFixed());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(poly->GetPointRep(i)->IsActive(), i >= 2 && i <= 3) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(poly->GetLegRep(i)->IsActive(), i == 2) << i;
    }
    // A count that leaves no active point is not stored.
    poly->SetFixedTrailingCount(3);
    EXPECT_EQ(poly->GetFixedTrailingCount(), 1);
    poly->SetFixedLeadingCount(4);
    EXPECT_EQ(poly->GetFixedLeadingCount(), 2);
    // Inactive legs are not picked: a cursor on leg 0 finds a point.
    int index;
    bool onPoint;
    Krx3DPoint picked;
    ASSERT_TRUE(poly->PickPolygon(points[0] * 0.5 + points[1] * 0.5, index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    poly->ClearPickHighlight(index, onPoint);
    // Selected fixed points are deselected.
    poly->SelectAll();
    EXPECT_TRUE(poly->DeselectFixedPoints());
    EXPECT_EQ(poly->GetSelectionMask(), (std::vector<std::uint8_t>{0, 0, 1, 1, 0}));
    EXPECT_FALSE(poly->DeselectFixedPoints());
    // Fewer points: the trailing count shrinks so that a point stays active.
    poly->SetPoints(Wavy(3));
    EXPECT_EQ(poly->GetFixedLeadingCount(), 2);
    EXPECT_EQ(poly->GetFixedTrailingCount(), 0);
    EXPECT_EQ(poly->GetSelectionMask(), (std::vector<std::uint8_t>(3, 0)));
}

TEST_F(PolyHandleRep, SetColorMarksTheWholePolygonRedUntilTheMarksAreCleared) {
    Start(false);
    poly->SetPoints(Wavy(4));
    EXPECT_EQ(Marker(*poly->GetPointRep(1)), kPolyOwn);
    EXPECT_EQ(Drawn(*poly->GetLegRep(1), 0), kPolyOwn);
    poly->SetColor(0, 255, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Marker(*poly->GetPointRep(i)), kPolyRed) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Drawn(*poly->GetLegRep(i), 0), kPolyRed) << i;
    }
    poly->ClearMarkedColor();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Marker(*poly->GetPointRep(i)), kPolyOwn) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Drawn(*poly->GetLegRep(i), 0), kPolyOwn) << i;
    }
    // The symmetry mark: every leg yellow, and back.
    poly->SetSymmetryMark(true);
    EXPECT_EQ(Drawn(*poly->GetLegRep(2), 0), kPolyYellow);
    poly->SetSymmetryMark(false);
    EXPECT_EQ(Drawn(*poly->GetLegRep(2), 0), kPolyOwn);
    // Marker symbol 10 hides the markers of every point, and of the points
    // made afterwards.
    poly->ResetTransform(10);
    EXPECT_TRUE(poly->IsMarkerHidden());
    EXPECT_FALSE(poly->GetPointRep(0)->IsMarkerShown());
    poly->SetPoints(Wavy(6));
    EXPECT_FALSE(poly->GetPointRep(5)->IsMarkerShown());
    poly->ResetTransform(0);
    EXPECT_TRUE(poly->GetPointRep(5)->IsMarkerShown());
}

TEST_F(PolyHandleRep, PickFeedbackAndSelectionLooks) {
    Start(false);
    const std::vector<Krx3DPoint> points = Wavy(5);
    poly->SetPoints(points);
    int index;
    bool onPoint;
    Krx3DPoint picked;
    // Near the second end of leg 1: every leg and point 2 orange.
    ASSERT_TRUE(poly->PickPolygon(points[1] * 0.35 + points[2] * 0.65, index, onPoint, picked));
    ASSERT_FALSE(onPoint);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(poly->GetEndFlag(), 1.0);
    EXPECT_EQ(poly->GetCurrentIndex(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Drawn(*poly->GetLegRep(i), 0), kPolyOrange) << i;
    }
    EXPECT_EQ(Marker(*poly->GetPointRep(2)), kPolyOrange);
    EXPECT_EQ(Marker(*poly->GetPointRep(1)), kPolyOwn);
    // Clearing the leg pick keeps the look of selected points.
    poly->SelectPoint(0);
    poly->ClearPickHighlight(index, onPoint);
    EXPECT_EQ(Drawn(*poly->GetLegRep(0), 0), kPolyOwn);
    EXPECT_EQ(Marker(*poly->GetPointRep(2)), kPolyOwn);
    EXPECT_EQ(Marker(*poly->GetPointRep(0)), kPolyOrange);
    // A point pick, emphasised, and its clearing.
    ASSERT_TRUE(poly->PickPolygon(points[3], index, onPoint, picked));
    ASSERT_TRUE(onPoint);
    EXPECT_TRUE(poly->GetPointRep(3)->IsEmphasized());
    poly->ClearPickHighlight(index, onPoint);
    EXPECT_FALSE(poly->GetPointRep(3)->IsSelected());
    // Selection operations and the mask.
    poly->SelectRange(1, 3);
    EXPECT_EQ(poly->GetSelectionMask(), (std::vector<std::uint8_t>{0, 1, 1, 1, 0}));
    poly->ToggleSelection(2);
    poly->DeselectPoint(3);
    EXPECT_EQ(poly->SelectedCount(), 1);
    poly->SelectOnly(4);
    EXPECT_EQ(poly->GetSelectionMask(), (std::vector<std::uint8_t>{0, 0, 0, 0, 1}));
    poly->SetSelection({1, 1});  // wrong length: not taken
    EXPECT_EQ(poly->SelectedCount(), 1);
    poly->ClearSelection();
    EXPECT_EQ(poly->SelectedCount(), 0);
    // Without pre-highlight a pick shows nothing.
    poly->SetPreHighlightEnabled(false);
    ASSERT_TRUE(poly->PickPolygon(points[1], index, onPoint, picked));
    EXPECT_EQ(Marker(*poly->GetPointRep(1)), kPolyOwn);
}

TEST_F(PolyHandleRep, DragThresholdPickedEndAndDirections) {
    Start(false);
    const std::vector<Krx3DPoint> points = Wavy(4);
    poly->SetPoints(points);
    const double toPrevious = Distance(Screen(points[1]), Screen(points[0]));
    const double toNext = Distance(Screen(points[1]), Screen(points[2]));
    EXPECT_NEAR(poly->ComputeDragThreshold(1), 0.3 * std::min(toPrevious, toNext), 1e-9);
    EXPECT_NEAR(poly->GetDragThreshold(), 0.3 * std::min(toPrevious, toNext), 1e-9);
    EXPECT_NEAR(poly->NeighbourScreenDistance(0.5, 0), Distance(Screen(points[0]), Screen(points[1])), 1e-9);
    EXPECT_EQ(poly->ComputeDragThreshold(4), 1e30);
    EXPECT_EQ(poly->ComputeDragThreshold(-1), 1e30);
    // The picked end through the last leg.
    Krx3DPoint segmentPoint;
    poly->SetEndFlag(1.0);
    poly->SetPickedSegmentPoint(2, segmentPoint);
    EXPECT_EQ(segmentPoint, points[3]);
    EXPECT_EQ(poly->GetPickedEnd(), 1);
    poly->SetEndFlag(0.0);
    poly->SetPickedSegmentPoint(0, segmentPoint);
    EXPECT_EQ(segmentPoint, points[0]);
    EXPECT_EQ(poly->GetPickedEnd(), 0);
    poly->SetCurrentIndex(1);
    EXPECT_EQ(poly->GetPickedEnd(), -1);
    // Directions only when one per point.
    const std::vector<Krx3DVector> three(3, Krx3DVector(1, 0, 0)), four(4, Krx3DVector(0, 1, 0));
    poly->SetPointDirections(three, four);
    EXPECT_EQ(poly->GetPointDirection(1), Krx3DVector(0, 0, 1));
    EXPECT_EQ(poly->GetSecondPointDirection(1), Krx3DVector(0, 1, 0));
    poly->SetForwardDirections(four);
    EXPECT_EQ(poly->GetForwardDirection(3), Krx3DVector(0, 1, 0));
    EXPECT_EQ(poly->GetBackwardDirection(3), Krx3DVector(0, 0, 1));
    // The axis line's pivot point.
    int pivot = -1;
    EXPECT_FALSE(poly->FindPointAtAxisOrigin(pivot));
    poly->SetAxisLine(Krx3DLine(points[2] + Krx3DVector(0, 0, 5e-4), Krx3DVector(0, 0, 1)));
    EXPECT_TRUE(poly->FindPointAtAxisOrigin(pivot));
    EXPECT_EQ(pivot, 2);
}

TEST_F(PolyHandleRep, SymmetryPlaneRequestedEarlyIsComputedAtTheFirstPoints) {
    Start(false);
    poly->RequestSymmetryPlane();
    EXPECT_FALSE(poly->HasAutomaticSymmetryPlane());
    const std::vector<Krx3DPoint> points = {{-4, 1, 0}, {-2, 3, 1}, {0, 4, 2}, {2, 3, 1}, {4, 1, 0}};
    poly->SetPoints(points);
    EXPECT_TRUE(poly->HasAutomaticSymmetryPlane());
    KrxMatPlane plane;
    poly->GetSymmetryPlane(plane);
    Krx3DPoint origin;
    Krx3DVector normal;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    EXPECT_LT((origin - Krx3DPoint(0, 1, 0)).Length(), 1e-12);
    EXPECT_NEAR(std::fabs(normal.Dot(Krx3DVector(1, 0, 0))), 1.0, 1e-12);
    EXPECT_TRUE(poly->IsSymmetric());
    EXPECT_LT((poly->MirrorPoint(points[1]) - points[3]).Length(), 1e-12);
    // A plane polygon that is not symmetric is not taken for one, though
    // all its points lie in a world plane.
    poly->SetPoints({{0, 0, 0}, {1, 2, 0}, {5, 3, 0}, {6, 0, 0}});
    EXPECT_FALSE(poly->IsSymmetric());
    // An explicit plane ends the automatic one.
    poly->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 7), Krx3DVector(0, 0, 1)));
    EXPECT_FALSE(poly->HasAutomaticSymmetryPlane());
    EXPECT_LT((poly->MirrorPoint(Krx3DPoint(1, 2, 10)) - Krx3DPoint(1, 2, 4)).Length(), 1e-12);
    // An empty polygon is not symmetric.
    poly->SetPoints({});
    EXPECT_FALSE(poly->IsSymmetric());
}

TEST_F(PolyHandleRep, TheProcessWideListAndThePointsOfOtherPolygons) {
    Start(false);
    EXPECT_TRUE(Registered(poly.Get()));
    other = HevKrMakeRef<HevKrUI3DPolyHandleRep>(container.Get(), attributes);
    EXPECT_TRUE(Registered(other.Get()));
    const std::vector<Krx3DPoint> mine = Wavy(4);
    std::vector<Krx3DPoint> theirs = Wavy(5);
    for (auto& p : theirs) {
        p = p + Krx3DVector(0.5, 2.0, -1.0);
    }
    poly->SetPoints(mine);
    other->SetPoints(theirs);
    const Krx3DPoint cursor(3.3, 1.0, 0.0);
    double best = 1e300;
    Krx3DPoint expected;
    for (const auto& p : theirs) {
        const double d = Distance(Screen(p), Screen(cursor));
        if (d < best) {
            best = d, expected = p;
        }
    }
    Krx3DPoint found(-9, -9, -9);
    EXPECT_NEAR(poly->NearestPointOfOtherPolygons(cursor, found), best, 1e-9);
    EXPECT_EQ(found, expected);
    // Refresh takes the other one out of the list; a second Refresh does
    // nothing.
    other->Refresh();
    EXPECT_FALSE(Registered(other.Get()));
    other->Refresh();
    found = Krx3DPoint(-9, -9, -9);
    EXPECT_EQ(poly->NearestPointOfOtherPolygons(cursor, found), 1e30);
    EXPECT_EQ(found, Krx3DPoint(-9, -9, -9));
    EXPECT_TRUE(Registered(poly.Get()));
    // Out of the list and with its parts detached, the drawable is held by
    // the test alone.
    other->DetachParts();
    EXPECT_EQ(other->GetRefCount(), 1);
    // Casting finds the class.
    const HevKrRefPtr<HevKrUI3DHandleRep> asBase(poly.Get());
    EXPECT_EQ(CastToPolyHandleRep(asBase).Get(), poly.Get());
    const HevKrRefPtr<HevKrUI3DHandleRep> plain(poly->GetGroupRep());
    EXPECT_EQ(CastToPolyHandleRep(plain).Get(), nullptr);
    EXPECT_EQ(CastToPolyHandleRep(nullptr).Get(), nullptr);
}

TEST_F(PolyHandleRep, BadInputIsAnsweredWithoutACrash) {
    Start(false);
    int index = -3;
    bool onPoint = false;
    Krx3DPoint picked;
    // An empty polygon picks nothing.
    EXPECT_FALSE(poly->PickPolygon(Krx3DPoint(), index, onPoint, picked));
    EXPECT_EQ(poly->GetCurrentPickIndex(), -1);
    // One point: no legs; the pick can only be that point.
    poly->SetPoints({{1, 2, 3}});
    EXPECT_EQ(poly->GetLegRep(0), nullptr);
    ASSERT_TRUE(poly->PickPolygon(Krx3DPoint(40, -30, 2), index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(picked, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(poly->ComputeDragThreshold(0), 1e30);
    // Coincident points: legs seen end-on are skipped, the first point wins.
    poly->SetPoints(std::vector<Krx3DPoint>(4, Krx3DPoint(2, 2, 2)));
    ASSERT_TRUE(poly->PickPolygon(Krx3DPoint(2.5, 2, 2), index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(poly->IsSymmetric());
    // Points that are not finite are never picked.
    const double nan = std::nan("");
    poly->SetPoints(std::vector<Krx3DPoint>(3, Krx3DPoint(nan, nan, nan)));
    EXPECT_FALSE(poly->PickPolygon(Krx3DPoint(1, 1, 0), index, onPoint, picked));
    std::vector<Krx3DPoint> p = Wavy(4);
    p[0] = Krx3DPoint(nan, 0, 0);
    poly->SetPoints(p);
    ASSERT_TRUE(poly->PickPolygon(p[3], index, onPoint, picked));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(poly->PickPolygon(Krx3DPoint(nan, 0, 0), index, onPoint, picked));
    // A short position list changes nothing; indices outside are harmless.
    poly->SetPointPositions({{0, 0, 0}});
    EXPECT_EQ(poly->GetPoint(3), p[3]);
    EXPECT_EQ(poly->GetPoint(9), Krx3DPoint());
    poly->SelectPoint(9);
    poly->ToggleSelection(-1);
    poly->MarkPoint(9, 2);
    poly->ClearPickHighlight(9, true);
    EXPECT_EQ(poly->SelectedCount(), 0);
    poly->SetPointCount(-4);
    EXPECT_EQ(poly->GetPointCount(), 0);
    // After the parts are detached the drawable still answers.
    poly->DetachParts();
    poly->SetPoints(Wavy(3));
    poly->SetHighlight(0, 1);
    poly->ResetTransform(10);
}
