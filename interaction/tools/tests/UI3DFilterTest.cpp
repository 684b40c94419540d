// The input filters of 3D tools against the frames a drag gives them:
// discrete steps along a direction and in a plane, the static jump at the
// end of a drag, attenuation and steps of moves and turns, and the order in
// which the geometry filter snaps and picks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "interaction/tools/HevKrUI3DFilter.h"

namespace {

// A handle whose six flags are all set, recording what the filters ask.
class TestHandle : public HevKrUI3DFilterHandle, public HevKrUI3DPointSnapContext {
    HEVKR_DECLARE_CLASS(TestHandle, HevKrUI3DFilterHandle)
    bool HasFilterFlag(int position) const override { return (flags >> position) & 1; }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane& p, Krx3DDirection& d,
                            Krx3DLine& l) const override {
        plane = planeConstraint;
        line = lineConstraint;
        p = constraintPlane;
        d = direction;
        l = constraintLine;
    }
    double GetHandleValue() const override { return value; }
    bool SetNumericValue(bool, double) override { return ownStepping; }
    void SetSnapActive(bool) override { log.push_back("snap active"); }
    void ResetSnap() override { log.push_back("reset"); }
    bool PickObject(bool) override {
        log.push_back("pick");
        picked = true;
        return true;
    }
    void WriteParameterValues(bool, int index, int, int, int, double, double) override {
        log.push_back("write " + std::to_string(index));
    }
    void SetSnapState(int) override {}
    int GetDirectionMode() const override { return 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return this; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }
    // The point snap context: snaps only once an object was picked, when
    // snapsWithoutPick is off.
    void SetQueryFrame(const Krx3DAxis&) override {}
    void SetQueryPoint(const Krx3DPoint&) override {}
    bool Snap(bool) override {
        log.push_back("snap");
        return snapsWithoutPick || picked;
    }
    Krx3DAxis GetSnapFrame() const override { return snapFrame; }
    void GetSnapInfo(int& index, int& i1, int& i2, int& i3, double& d1, double& d2) const override {
        index = 4;
        i1 = i2 = i3 = 0;
        d1 = d2 = 0.0;
    }
    void SetVertexSnapRadius(double) override {}

    int flags = 0x3f;
    bool planeConstraint = false;
    bool lineConstraint = false;
    KrxMatPlane constraintPlane;
    Krx3DDirection direction{1, 0, 0};
    Krx3DLine constraintLine;
    double value = 1.0;
    bool ownStepping = false;
    bool snapsWithoutPick = false;
    bool picked = false;
    Krx3DAxis snapFrame{Krx3DPoint(7, 8, 9)};
    std::vector<std::string> log;
};

Krx3DPoint OriginOf(const HevKrUI3DFilter& f) {
    Krx3DAxis a;
    f.GetResultAxis(a);
    Krx3DPoint o;
    a.GetOrigin(o);
    return o;
}

Krx3DAxis Turned(int about, double angle) {
    // The world frame turned about one of its axes by the angle.
    const double c = std::cos(angle), s = std::sin(angle);
    switch (about) {
    case 0:
        return Krx3DAxis(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, c, s), Krx3DVector(0, -s, c));
    case 1:
        return Krx3DAxis(Krx3DPoint(), Krx3DVector(c, 0, -s), Krx3DVector(0, 1, 0), Krx3DVector(s, 0, c));
    default:
        return Krx3DAxis(Krx3DPoint(), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0), Krx3DVector(0, 0, 1));
    }
}

// The signed angle from the world axes to the frame's about the axis.
double TurnOf(const Krx3DAxis& frame, int about) {
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    switch (about) {
    case 0:
        return std::atan2(y.GetData()[2], y.GetData()[1]);
    case 1:
        return std::atan2(z.GetData()[0], z.GetData()[2]);
    default:
        return std::atan2(x.GetData()[1], x.GetData()[0]);
    }
}

template <class Filter>
bool Step(Filter& f, TestHandle& h, const Krx3DAxis& current, int state = 2, int modifiers = 0) {
    f.SetHandleContext(&h, modifiers, false);
    f.SetStartAxis(Krx3DAxis());
    f.SetCurrentAxis(current);
    bool changed = true;
    const bool applied = f.Apply(state, modifiers, changed);
    EXPECT_FALSE(changed && !dynamic_cast<HevKrUI3DGeoFilter*>(static_cast<HevKrUI3DFilter*>(&f)));
    return applied;
}

TEST(UI3DFilter, DiscreteStepsAlongTheDirectionAndInThePlane) {
    const auto h = HevKrMakeRef<TestHandle>();
    HevKrUI3DDiscreteFilter f;
    f.SetEnabled(true);
    const struct {
        double x;
        double expected;
    } along[] = {{1.4, 1.0}, {1.6, 2.0}, {-1.6, -2.0}, {0.4, 0.0}, {2.5, 3.0}};
    for (const auto& row : along) {
        SCOPED_TRACE(row.x);
        ASSERT_TRUE(Step(f, *h, Krx3DAxis(Krx3DPoint(row.x, 0, 0))));
        EXPECT_NEAR((OriginOf(f) - Krx3DPoint(row.expected, 0, 0)).Length(), 0.0, 1e-12);
    }
    h->planeConstraint = true;
    h->constraintPlane = KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    ASSERT_TRUE(Step(f, *h, Krx3DAxis(Krx3DPoint(-1.4, 2.6, 0))));
    EXPECT_NEAR((OriginOf(f) - Krx3DPoint(0, 3, 0)).Length(), 0.0, 1e-12);
    // Not at the end of a drag, nor for a tiny move or step.
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(1.4, 0, 0)), 3));
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(0.0005, 0, 0))));
    f.SetStep(0.001);
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(1.4, 0, 0))));
    // A handle without the discrete flag: the filter stands aside.
    f.SetStep(1.0);
    h->flags = 0x3e;
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(1.4, 0, 0))));
}

TEST(UI3DFilter, DiscreteStepsOfArcAboutAConstraintLine) {
    const auto h = HevKrMakeRef<TestHandle>();
    h->lineConstraint = true;
    h->constraintLine = Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1));
    HevKrUI3DDiscreteFilter f;
    f.SetEnabled(true);
    f.SetStep(0.5);
    // o1 = (2, 0, 0); o2 on the same circle 0.6 rad further: arc 1.2 ->
    // 1.0, the point 0.5 rad along the circle.
    f.SetHandleContext(h.Get(), 0, false);
    f.SetStartAxis(Krx3DAxis(Krx3DPoint(2, 0, 0)));
    f.SetCurrentAxis(Krx3DAxis(Krx3DPoint(2 * std::cos(0.6), 2 * std::sin(0.6), 0)));
    int state = 2;
    bool changed = false;
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_NEAR((OriginOf(f) - Krx3DPoint(2 * std::cos(0.5), 2 * std::sin(0.5), 0)).Length(), 0.0, 1e-12);
    // The other way round.
    f.SetCurrentAxis(Krx3DAxis(Krx3DPoint(2 * std::cos(0.6), -2 * std::sin(0.6), 0)));
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_NEAR((OriginOf(f) - Krx3DPoint(2 * std::cos(0.5), -2 * std::sin(0.5), 0)).Length(), 0.0, 1e-12);
}

TEST(UI3DFilter, StaticHoldsTheStartAndJumpsByItsValueOnRelease) {
    const auto h = HevKrMakeRef<TestHandle>();
    HevKrUI3DStaticFilter f;
    f.SetEnabled(true);
    f.SetValue(2.0);
    // While dragging: the start frame, whatever the mouse does.
    ASSERT_TRUE(Step(f, *h, Krx3DAxis(Krx3DPoint(5, -3, 1))));
    EXPECT_EQ(OriginOf(f), Krx3DPoint());
    // On release: the value along Z, and the state becomes 0.
    f.SetHandleContext(h.Get(), 0, false);
    f.SetCurrentAxis(Krx3DAxis(Krx3DPoint(9, 9, 9)));
    int state = 3;
    bool changed = false;
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_EQ(OriginOf(f), Krx3DPoint(0, 0, 2));
    EXPECT_EQ(state, 0);
    // A held key lets the handle follow the mouse (index other than 4).
    state = 3;
    EXPECT_FALSE(f.Apply(state, HevKrUI3DFilter::kCtrl, changed));
    EXPECT_EQ(state, 3);
    // Index 5: a quarter of the circumference about the axis line turns a
    // quarter turn, to the positive side of the tool direction.
    f.SetAxisLine(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
    f.SetToolDirection(Krx3DVector(0, -1, 0));
    f.SetDirectionIndex(5);
    f.SetStartAxis(Krx3DAxis(Krx3DPoint(3, 0, 0)));
    f.SetValue(2 * M_PI * 3 / 4);
    state = 3;
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_NEAR((OriginOf(f) - Krx3DPoint(0, -3, 0)).Length(), 0.0, 1e-12);
    // The saved index comes back after the tool's modes 4 and 5.
    f.SetDirectionIndex(4);
    f.RestoreDirectionIndex();
    EXPECT_EQ(f.GetDirectionIndex(), 2);
}

TEST(UI3DFilter, AttenuationSlowsMovesAndTurns) {
    const auto h = HevKrMakeRef<TestHandle>();
    HevKrUI3DAttenuationFilter f;
    f.SetEnabled(true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 20; ++i) {
        Krx3DVector d(u(rng), u(rng), u(rng));
        d = d * (4.0 / d.Length());
        ASSERT_TRUE(Step(f, *h, Krx3DAxis(Krx3DPoint() + d)));
        EXPECT_NEAR((OriginOf(f) - Krx3DPoint()).Length(), 1.0, 1e-12);
        EXPECT_NEAR((OriginOf(f) - (Krx3DPoint() + d * 0.25)).Length(), 0.0, 1e-12);
    }
    for (int about = 0; about < 3; ++about) {
        for (const double angle : {0.4, -0.4}) {
            SCOPED_TRACE(about * 10 + angle);
            ASSERT_TRUE(Step(f, *h, Turned(about, angle)));
            Krx3DAxis result;
            f.GetResultAxis(result);
            EXPECT_NEAR(TurnOf(result, about), 0.25 * angle, 1e-9);
        }
    }
    // Not on release.
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(4, 0, 0)), 3));
}

TEST(UI3DFilter, StepsOfTheHandleValueForMovesAndTurns) {
    const auto h = HevKrMakeRef<TestHandle>();
    h->value = 0.5;
    HevKrUI3DStepFilter f;
    EXPECT_TRUE(f.IsEnabled());
    ASSERT_TRUE(Step(f, *h, Krx3DAxis(Krx3DPoint(0, 1.2 * 0.6, 1.2 * 0.8))));
    EXPECT_NEAR((OriginOf(f) - Krx3DPoint(0, 0.6, 0.8)).Length(), 0.0, 1e-12);
    const struct {
        double angle, expected;
    } turns[] = {{0.2, 0.0}, {0.8, 1.0}, {-0.8, -1.0}, {0.3, 0.5}};
    for (const auto& row : turns) {
        SCOPED_TRACE(row.angle);
        ASSERT_TRUE(Step(f, *h, Turned(0, row.angle)));
        Krx3DAxis result;
        f.GetResultAxis(result);
        EXPECT_NEAR(TurnOf(result, 0), row.expected, 1e-9);
    }
    // A turn that changes all three axes is no single-axis turn.
    const Krx3DAxis tumbled(Krx3DPoint(), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
    EXPECT_FALSE(Step(f, *h, tumbled));
    HevKrUI3DAttenuationFilter a;
    a.SetEnabled(true);
    EXPECT_FALSE(Step(a, *h, tumbled));
    // A handle that steps itself leaves the filter out.
    h->ownStepping = true;
    EXPECT_FALSE(Step(f, *h, Krx3DAxis(Krx3DPoint(0, 0, 1.2))));
}

TEST(UI3DFilter, GeometrySnapsBeforeItPicks) {
    const auto h = HevKrMakeRef<TestHandle>();
    HevKrUI3DGeoFilter f;
    f.SetEnabled(true);
    f.SetHandleContext(h.Get(), 0, false);
    f.SetStartAxis(Krx3DAxis());
    f.SetCurrentAxis(Krx3DAxis(Krx3DPoint(1, 1, 1)));
    int state = 2;
    bool changed = false;
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(h->log, (std::vector<std::string>{"reset", "snap active", "snap", "pick", "snap", "write 4"}));
    EXPECT_EQ(f.GetSnappedIndex(), 4);
    EXPECT_EQ(OriginOf(f), Krx3DPoint(7, 8, 9));
    // A snap that succeeds at once picks nothing.
    h->log.clear();
    h->snapsWithoutPick = true;
    h->picked = false;
    ASSERT_TRUE(f.Apply(state, 0, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(h->log, (std::vector<std::string>{"snap active", "snap", "write 4"}));
    // With a modifier the object is picked first.
    h->log.clear();
    ASSERT_TRUE(f.Apply(state, HevKrUI3DFilter::kShift, changed));
    EXPECT_EQ(h->log, (std::vector<std::string>{"snap active", "pick", "snap", "write 4"}));
    // Fixed snap objects hold the enabled state.
    f.SetSnapObjects({HevKrMakeRef<HevKrBaseUnknown>()});
    f.SetEnabled(false);
    EXPECT_TRUE(f.IsEnabled());
    f.SetSnapObjects({});
    EXPECT_FALSE(f.IsEnabled());
}

TEST(UI3DFilter, AnEarlierFilterOfTheStepSetsTheLaterOnesAside) {
    const auto h = HevKrMakeRef<TestHandle>();
    HevKrUI3DDiscreteFilter discrete;
    discrete.SetEnabled(true);
    HevKrUI3DStepFilter step;
    discrete.SetHandleContext(h.Get(), 0, false);
    step.SetHandleContext(h.Get(), 0, true);
    EXPECT_TRUE(discrete.IsActive());
    EXPECT_FALSE(step.IsActive());
    step.SetHandleContext(nullptr, 0, false);
    EXPECT_FALSE(step.IsActive());
}

}  // namespace
