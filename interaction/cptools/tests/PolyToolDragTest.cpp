// Drags of the poly tool: extending a curve end to a dragged point (the old
// curve kept, the span limits), the order label raising the order relative
// to the drag start with the shape kept, the fix labels, a click on a
// symmetric polygon, and what an unbound tool reports instead of writing.
#include <random>
#include <string>
#include <vector>

#include "PolyDragTestSupport.h"
#include "PolyToolTestSupport.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

using namespace poly_drag_test;

namespace {

// Counts the change reports of an unbound tool by class.
class PolyReportListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PolyReportListener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* tool) {
        Subscribe(tool, HevKrMeshExtrapolateEvent(), &PolyReportListener::OnExtrapolate, 0);
        Subscribe(tool, HevKrMeshFixAreaEvent(), &PolyReportListener::OnFixArea, 0);
        Subscribe(tool, HevKrMeshChangeEvent(), &PolyReportListener::OnChange, 0);
    }
    void OnExtrapolate(HevKrMeshExtrapolateEvent& e, HevKrEventSender&, int) {
        extrapolateStates.push_back(e.state);
        sides.push_back(e.side);
        positions.emplace_back(e.x, e.y, e.z);
    }
    void OnFixArea(HevKrMeshFixAreaEvent& e, HevKrEventSender&, int) { fixModifiers.push_back(e.modifiers); }
    void OnChange(HevKrMeshChangeEvent& e, HevKrEventSender&, int) { changeStates.push_back(e.state); }

    std::vector<int> extrapolateStates;
    std::vector<int> sides;
    std::vector<Krx3DPoint> positions;
    std::vector<unsigned> fixModifiers;
    std::vector<int> changeStates;
};

Krx3DAxis PolyFrameAt(const Krx3DPoint& p) {
    Krx3DAxis frame;
    frame.SetOrigin(p);
    return frame;
}

class PolyToolDrag : public PolyDragFixture {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        PolyDragFixture::SetUp();
    }
    void TearDown() override {
        PolyDragFixture::TearDown();
        StopTestHandles();
    }
    // A full extension drag of one end to the target: press, one step, release.
    bool Extend(const Krx3DPoint& target, int end) {
        bool changed = false;
        for (int state : {1, 2, 3}) {
            int s = state;
            changed = tool->ExtrapolateToPoint(s, target, end, true, false) || changed;
        }
        return changed;
    }
    // One drag step of a handle from its host side with the frame it moved to.
    static void Step(HevKrUI3DHandle* handle, int state, const Krx3DAxis& frame) {
        auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
        ASSERT_NE(host, nullptr);
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(state), 0);
    }

    CRhinoView* view = nullptr;
};

TEST_F(PolyToolDrag, StartExtendedByHalfItsSpanKeepsTheOldCurve) {
    const auto old = MakeCurve(4, SixPoints());
    Store(*old);
    MakeTool();
    // The target lies on the start span's own continuation at t = -0.5, so
    // its foot on the curve is h = t0 - 0.5 (t1 - t0).
    old->SetExtrapolation(1);
    old->SetExtensionMode(1);
    const Krx3DPoint target = At(*old, -0.5);
    ASSERT_TRUE(Extend(target, 0));

    const auto grown = Stored();
    ASSERT_TRUE(grown);
    // The domain stays [0, 1] through the drag.
    EXPECT_NEAR(grown->GetStartParameter(), 0.0, 1e-12);
    EXPECT_NEAR(grown->GetEndParameter(), 1.0, 1e-12);
    // The new start is the dragged point; the end stays.
    EXPECT_LT(At(*grown, 0.0).DistanceTo(target), 1e-9);
    EXPECT_LT(At(*grown, 1.0).DistanceTo(At(*old, 1.0)), 1e-9);
    // Every sample of the old curve lies on the new one.
    for (int k = 0; k <= 100; ++k) {
        const Krx3DPoint p = At(*old, k / 100.0);
        EXPECT_LT(DistanceToCurve(*grown, p), 1e-9) << k;
    }
    // The old curve's start now sits a third of the way along the new domain.
    EXPECT_LT(At(*grown, 0.5 / 1.5).DistanceTo(At(*old, 0.0)), 1e-9);
}

TEST_F(PolyToolDrag, SpansOfOnePercentOrAHundredTimesAreRefused) {
    // A straight segment from (0, 0, 0) to (10, 0, 0) over [0, 1]: the foot of
    // a point (10 h, 0, 0) is h.
    const auto segment = MakeCurve(2, {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    Store(*segment);
    MakeTool();
    struct Case {
        int end;
        double h;
        bool accepted;
    };
    // Start dragged to h leaves b - a = 1 - h; end dragged to h gives h.
    const Case cases[] = {{0, 0.995, false}, {0, 0.98, true}, {1, 100.5, false}, {1, 99.0, true},
                          {1, 0.005, false}, {1, 0.02, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + " " + std::to_string(c.h));
        Store(*segment);
        const bool changed = Extend(Krx3DPoint(10.0 * c.h, 0, 0), c.end);
        EXPECT_EQ(changed, c.accepted);
        const auto now = Stored();
        ASSERT_TRUE(now);
        const Krx3DPoint start = At(*now, 0.0);
        const Krx3DPoint end = At(*now, 1.0);
        if (c.accepted) {
            EXPECT_NEAR(c.end == 0 ? start[0] : end[0], 10.0 * c.h, 1e-9);
            EXPECT_NEAR(c.end == 0 ? end[0] : start[0], c.end == 0 ? 10.0 : 0.0, 1e-9);
        } else {
            EXPECT_NEAR(start[0], 0.0, 1e-12);
            EXPECT_NEAR(end[0], 10.0, 1e-12);
        }
    }
    // A target that is no point changes nothing.
    Store(*segment);
    EXPECT_FALSE(Extend(Krx3DPoint(std::nan(""), 0, 0), 1));
    EXPECT_NEAR(At(*Stored(), 1.0)[0], 10.0, 1e-12);
}

TEST_F(PolyToolDrag, AClickOnASymmetricPolygonEndsWithStateZero) {
    Store(*MakeCurve(4, SixPoints()));
    MakeTool();
    HevKrUI3DPolyPosHandle* poly = tool->GetPolyHandle();
    ASSERT_NE(poly, nullptr);
    tool->SetSymmetryOn(true);
    Krx3DAxis frame;
    int state = 1;
    tool->HandleDrag(poly, frame, state, 0);
    state = 3;
    tool->HandleDrag(poly, frame, state, 0);
    EXPECT_EQ(state, 0);
    // With movement in between the release stays 3.
    for (int s : {1, 2, 3}) {
        state = s;
        tool->HandleDrag(poly, frame, state, 0);
    }
    EXPECT_EQ(state, 3);
    // So does a click without symmetry.
    tool->SetSymmetryOn(false);
    state = 1;
    tool->HandleDrag(poly, frame, state, 0);
    state = 3;
    tool->HandleDrag(poly, frame, state, 0);
    EXPECT_EQ(state, 3);
}

TEST_F(PolyToolDrag, AnUnboundToolReportsEveryArrowStepAndEveryFixReleaseAndWritesNothing) {
    const auto curve = MakeCurve(4, SixPoints());
    Store(*curve);
    MakeTool(false, true);
    auto listener = HevKrMakeRef<PolyReportListener>();
    listener->Listen(tool.Get());
    HevKrUI3DExtrapolationHandle* arrow = tool->GetExtrapolHandle(1);
    ASSERT_NE(arrow, nullptr);
    const std::vector<int> states = {1, 2, 2, 2, 3};
    for (size_t k = 0; k < states.size(); ++k) {
        Krx3DAxis frame = PolyFrameAt(Krx3DPoint(60.0 + static_cast<double>(k), 9, 10));
        int state = states[k];
        EXPECT_FALSE(tool->HandleDrag(arrow, frame, state, 0));
    }
    EXPECT_EQ(listener->extrapolateStates, states);
    EXPECT_EQ(listener->sides, std::vector<int>(states.size(), 1));
    EXPECT_NEAR(listener->positions.back()[0], 64.0, 1e-9);

    HevKrUI3DOptionHandle* fix = tool->GetFixMaxHandle();
    ASSERT_NE(fix, nullptr);
    for (int s : {1, 2, 3}) {
        Krx3DAxis frame;
        int state = s;
        tool->HandleDrag(fix, frame, state, 0);
    }
    EXPECT_EQ(listener->fixModifiers.size(), 1u);

    // The stored curve is untouched.
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(At(*stored, k / 10.0).DistanceTo(At(*curve, k / 10.0)), 0.0);
    }
    // An edit state of the unbound tool becomes a change report.
    HevKrUIEditState edit;
    edit.state = 2;
    tool->OnHandleEditState(nullptr, edit);
    EXPECT_EQ(listener->changeStates, std::vector<int>{2});
}

TEST_F(PolyToolDrag, OrderLabelDraggedUpTwoStepsRaisesTheDragStartOrderByTwo) {
    const auto old = MakeCurve(4, SixPoints());
    Store(*old);
    MakeTool();
    HevKrUI3DOptionHandle* label = tool->GetOrderHandle();
    ASSERT_NE(label, nullptr);
    tool->UpdateOrderHandle();
    ASSERT_EQ(label->GetCurrentIndex() + tool->GetMinOrder(), 4);

    // 25 pixels up on the screen make one step; the test finds the world
    // length of a pixel itself.
    HevKrCurrentView current;
    Krx2DPoint s0;
    Krx2DPoint s1;
    current.WorldToScreen(Krx3DPoint(0, 0, 0), s0);
    current.WorldToScreen(Krx3DPoint(0, 1, 0), s1);
    const double pixelsPerUnit = s0.GetY() - s1.GetY();
    ASSERT_GT(pixelsPerUnit, 0.0);
    Krx3DAxis frame;
    label->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    Step(label, 1, frame);
    // Up three steps, back down one: the release counts, not the way there.
    for (double pixels : {30.0, 80.0, 55.0}) {
        Step(label, 2, PolyFrameAt(origin + Krx3DVector(0, pixels / pixelsPerUnit, 0)));
    }
    Step(label, 3, PolyFrameAt(origin + Krx3DVector(0, 55.0 / pixelsPerUnit, 0)));

    const auto raised = Stored();
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->GetOrder(), 6);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> parameter(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double t = parameter(random);
        EXPECT_LT(At(*raised, t).DistanceTo(At(*old, t)), 1e-9) << t;
    }
}


TEST_F(PolyToolDrag, ShiftReleaseOfAFixLabelSetsBothEnds) {
    Store(*MakeCurve(4, SixPoints()));
    MakeTool();
    HevKrUI3DOptionHandle* start = tool->GetFixMinHandle();
    HevKrUI3DOptionHandle* end = tool->GetFixMaxHandle();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    start->SetCurrentOption(2);
    Krx3DAxis frame;
    int state = 3;
    tool->HandleDrag(start, frame, state, 2);
    EXPECT_EQ(tool->GetFixCount(0), 2);
    EXPECT_EQ(tool->GetFixCount(1), 2);
    EXPECT_EQ(end->GetCurrentIndex(), 2);
    HevKrParCurveAccess access(curveList);
    EXPECT_EQ(access.GetFixEnd(0), 2);
    EXPECT_EQ(access.GetFixEnd(1), 2);
}


TEST_F(PolyToolDrag, InsertKnotOnAnOrderThreeCurveRaisesItToFourAndKeepsItsShape) {
    std::vector<Krx3DPoint> points = SixPoints();
    points.pop_back();
    const auto old = MakeCurve(3, points);
    Store(*old);
    MakeTool();
    // The knot goes in at the hovered control point's Greville abscissa.
    HevKrUI3DPolyPosHandle* poly = tool->GetPolyHandle();
    ASSERT_NE(poly, nullptr);
    poly->Preactivate(points[2], true, false, true);
    ASSERT_EQ(poly->GetPickIndex(), 2);
    auto frame = HevKrMakeRef<HevKrEventSubscriber>();
    tool->SubscribeContextEvents(frame.Get(), nullptr);
    const int pointsBefore = old->GetTotalNumberOfControlPoints();
    HevKrPublishPolyContextEntry(*frame, HevKrString("InsertKnot"), 0);
    const auto now = Stored();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->GetOrder(), 4);
    // Raising the order adds a point per span (three), the knot of
    // multiplicity 1 one more.
    EXPECT_EQ(now->GetTotalNumberOfControlPoints(), pointsBefore + 3 + 1);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> parameter(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double t = parameter(random);
        EXPECT_LT(At(*now, t).DistanceTo(At(*old, t)), 1e-9) << t;
    }
}



TEST_F(PolyToolDrag, AnExtendedEndSnapsOntoACurveWithinTwoHundredthsAndTwelvePixels) {
    const auto curve = MakeCurve(4, SixPoints());
    // The factory as a part document binds it.
    const HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    ASSERT_TRUE(factory);
    factory->GetOrCreateImpl(true);
    factory->ResetBinding();
    MakeTool();
    // Pixels per world unit in the view, found by the test.
    HevKrCurrentView current;
    auto pixels = [&current](const Krx3DPoint& a, const Krx3DPoint& b) {
        Krx2DPoint sa;
        Krx2DPoint sb;
        current.WorldToScreen(a, sa);
        current.WorldToScreen(b, sb);
        return sa.DistanceTo(sb);
    };
    const Krx3DPoint end = At(*curve, 1.0);
    const double perUnit = pixels(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    ASSERT_GT(perUnit, 0.0);
    // The end tangent runs along the last leg (12, 7, 0).
    const Krx3DVector along = Krx3DVector(12, 7, 0) * (1.0 / std::sqrt(193.0));
    const Krx3DVector across(-along[1], along[0], 0.0);
    struct Case {
        double aheadPixels;
        double lift;
        bool accepted;
    };
    const Case cases[] = {{5.0, 0.0, true}, {5.0, 0.01, true}, {5.0, 0.05, false}, {30.0, 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aheadPixels) + " " + std::to_string(c.lift));
        // A straight target across the extension, ahead of the end.
        const Krx3DPoint centre = end + along * (c.aheadPixels / perUnit) + Krx3DVector(0, 0, c.lift);
        const auto line = MakeCurve(2, {centre - across * 20.0, centre + across * 20.0});
        HevKrConfig config;
        const HevKrRefPtr<HevKrTopBody> target =
            factory->CreateBodyFromKernelCurve(&config, HevKrRefPtr<KrxCurve>(line.Get()), false);
        ASSERT_TRUE(target);
        Krx3DPoint closest(1e9, 1e9, 1e9);
        const bool snapped = tool->FindEndSnap(HevKrRefPtr<KrxCurve>(curve.Get()), 1, target.Get(), closest);
        EXPECT_EQ(snapped, c.accepted);
        if (snapped) {
            EXPECT_LT(DistanceToCurve(*line, closest), 1e-6);
            EXPECT_LE(pixels(closest, end), 12.0);
        }
    }
    // No target, no snap.
    Krx3DPoint closest;
    EXPECT_FALSE(tool->FindEndSnap(HevKrRefPtr<KrxCurve>(curve.Get()), 1, nullptr, closest));
    HevKrTopFactory::ReleaseInstance();
}

TEST_F(PolyToolDrag, ASymmetricExtensionGrowsTheOtherEndByTheSameParameterAmount) {
    const auto old = MakeCurve(4, SixPoints());
    Store(*old);
    MakeTool();
    old->SetExtrapolation(1);
    old->SetExtensionMode(1);
    const Krx3DPoint target = At(*old, -0.5);
    bool changed = false;
    for (int s : {1, 2, 3}) {
        int state = s;
        changed = tool->ExtrapolateToPoint(state, target, 0, true, true) || changed;
    }
    ASSERT_TRUE(changed);
    const auto grown = Stored();
    ASSERT_TRUE(grown);
    // [-0.5, 1.5] mapped onto [0, 1]: the old curve sits in the middle half.
    EXPECT_LT(At(*grown, 0.0).DistanceTo(target), 1e-9);
    EXPECT_LT(At(*grown, 1.0).DistanceTo(At(*old, 1.5)), 1e-9);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        EXPECT_LT(At(*grown, 0.25 + 0.5 * t).DistanceTo(At(*old, t)), 1e-9) << t;
    }
}

TEST_F(PolyToolDrag, ACurveOnASurfaceGrowsAlongItsSurfaceAndStaysOnIt) {
    const KrxNurbsDiPar surface = poly_tool_test::MakeSupport();
    const std::vector<double> uv = {0.2, 0.3, 0.35, 0.45, 0.5, 0.35, 0.6, 0.5};
    const double knots[] = {0.0, 1.0};
    const int multis[] = {4, 4};
    const KrxNurbsMonoForm uvCurve(uv, KrxKnotVector(4, 2, knots, multis), 2, 1, false);
    {
        HevKrParCurveAccess access(curveList);
        ASSERT_TRUE(access.SetCurveOnSurface(KrxNurbsPCurve(uvCurve, surface), false)) << access.GetLastError();
    }
    MakeTool();
    KrxNurbsPCurve old(uvCurve, surface);
    // The target is the surface point where the 2-D curve's own polynomial
    // continues to at t = 1.3 (still inside the surface's domain).
    KrxNurbsMonoForm uvExtended(uvCurve);
    uvExtended.SetExtrapolation(1);
    uvExtended.SetExtensionMode(1);
    double uvAt[3] = {0, 0, 0};
    uvExtended.Evaluate(1.3, uvAt);
    std::vector<double> onSurface;
    surface.EvaluatePoint(uvAt, onSurface);
    ASSERT_EQ(onSurface.size(), 3u);
    const Krx3DPoint target(onSurface[0], onSurface[1], onSurface[2]);
    bool changed = false;
    for (int s : {1, 2, 3}) {
        int state = s;
        changed = tool->ExtrapolateToPoint(state, target, 1, true, false) || changed;
    }
    ASSERT_TRUE(changed);
    HevKrParCurveAccess access(curveList);
    HevKrRefPtr<KrxCurve> grown;
    ASSERT_TRUE(access.GetCurve(grown));
    ASSERT_EQ(grown->GetKind(), KrxCurve::kPCurve);
    // The end moved on towards the target, along the surface.
    EXPECT_GT(At(*grown, 1.0).DistanceTo(At(old, 1.0)), 1.0);
    EXPECT_LT(At(*grown, 1.0).DistanceTo(target), At(old, 1.0).DistanceTo(target));
    // The old piece is kept: every sample of it lies on the new curve.
    for (int k = 0; k <= 20; ++k) {
        const Krx3DPoint p = At(old, k / 20.0);
        EXPECT_LT(DistanceToCurve(*grown, p), 1e-7) << k;
    }
}

TEST_F(PolyToolDrag, ADragEndHandsThePointHandlesDirectionToTheStaticFilter) {
    Store(*MakeCurve(4, SixPoints()));
    MakeTool();
    HevKrUI3DPolyPosHandle* poly = tool->GetPolyHandle();
    ASSERT_NE(poly, nullptr);
    auto* filter = dynamic_cast<HevKrUI3DStaticFilter*>(tool->GetFilter(1));
    ASSERT_NE(filter, nullptr);
    const int before = filter->GetDirectionIndex();
    auto release = [&] {
        Krx3DAxis frame;
        int state = 3;
        tool->HandleDrag(poly, frame, state, 0);
    };
    // A chosen direction: along it, or about it in the rotation mode (8).
    poly->SetAlignDirection(Krx3DVector(0, 1, 0), 5);
    release();
    EXPECT_EQ(filter->GetDirectionIndex(), 4);
    poly->SetMoveMode(8);
    release();
    EXPECT_EQ(filter->GetDirectionIndex(), 5);
    // None: the filter's own mode comes back.
    poly->SetMoveMode(1);
    poly->SetAlignDirection(Krx3DVector(0, 1, 0), 0);
    release();
    EXPECT_EQ(filter->GetDirectionIndex(), before);
}

}  // namespace
