// The flange dialog's preparation: start and end against the projectable
// range and the bound position tools, the position tools put back on the
// flange curve, the tool frames handed out, and whether curve and support
// are single spans.
#include <cmath>
#include <vector>

#include "features/surface/tests/FlangeFeatureFixture.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

// A named namespace: the using-directive stays inside it in a unity batch.
namespace flange_prepare_test {

using namespace flange_feature;

// A flange topology operator whose projectable range is the one the test
// names; everything else is the real operator's.
class PrepareRangeFlange : public HevKrTopFlangeOperator {
public:
    PrepareRangeFlange(double first, double last)
        : HevKrTopFlangeOperator(HevKrMakeRef<HevKrConfig>(1, 1)), m_first(first), m_last(last) {}
    void GetProjectableRange(double& first, double& last) override {
        first = m_first;
        last = m_last;
    }

private:
    double m_first;
    double m_last;
};

// The flange operator with the topology operator of the test in place.
class PrepareFlange : public RynFlangeOperator {
public:
    void UseTopOperator(const HevKrRefPtr<HevKrTopFlangeOperator>& op) { m_flange = op; }
};

class FlangePrepareTest : public FlangeFeatureTest {
protected:
    // The point of the plate's edge y = 0 at curve parameter t (0 at the
    // edge's start, 1 at its end; the edge is a straight line of length 100).
    Krx3DPoint EdgePoint(double t) const { return Krx3DPoint(std::fabs(m_edgeStartX - t * kPlateLength), 0, 0); }

    static Krx3DPoint Origin(HevKrParList* list, const char16_t* name) {
        Krx3DPoint origin;
        HevKrParValueAccess(list, HevKrWString(name)).GetOrigin(origin);
        return origin;
    }
    static bool Unbound(HevKrParList* list, const char16_t* name) {
        HevKrParValueAccess access(list, HevKrWString(name));
        return access.IsValid() && access.GetValue()->IsUnbound();
    }
};

struct PrepareCase {
    const char* name;
    double first, last;         // the projectable range
    double start, end;          // stored parameters
    double startTool, endTool;  // where bound position tools stand (-1: unbound)
    double startAfter, endAfter;
    bool startReset, endReset;
};

TEST_F(FlangePrepareTest, StartAndEndAgainstTheRangeAndThePositionTools) {
    const PrepareCase cases[] = {
        {"unbound tools, range 0.1 to 0.9", 0.1, 0.9, 0.0, 1.0, -1.0, -1.0, 0.1, 0.9, true, true},
        {"bound tools at 0.3 and 0.7", 0.0, 1.0, 0.0, 1.0, 0.3, 0.7, 0.3, 0.7, false, false},
        {"bound tools at 0.3 and 0.7, range 0.1 to 0.9", 0.1, 0.9, 0.0, 1.0, 0.3, 0.7, 0.3, 0.7, false, false},
        {"crossed tools at 0.6 and 0.4", 0.0, 1.0, 0.0, 1.0, 0.6, 0.4, 0.0, 1.0, true, true},
        {"crossed tools, range 0.2 to 0.8", 0.2, 0.8, 0.0, 1.0, 0.6, 0.4, 0.2, 0.8, true, true},
        {"a bound start before the range", 0.25, 1.0, 0.0, 1.0, 0.1, -1.0, 0.25, 1.0, true, false},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = NewFlange<PrepareFlange>();
        OnPlateEdge(*op);
        op->UseTopOperator(HevKrMakeRef<PrepareRangeFlange>(c.first, c.last));
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"StartParameter"), c.start);
        list->SetDouble(HevKrWString(u"EndParameter"), c.end);
        // An unbound tool stands somewhere off the curve; only a reset puts
        // it back on it.
        const Krx3DPoint away(-50.0, 40.0, 7.0);
        const struct {
            const char16_t* name;
            double at;
        } tools[] = {{u"FlangePos1Tool", c.startTool}, {u"FlangePos2Tool", c.endTool}};
        for (const auto& tool : tools) {
            HevKrParValueAccess access(list, HevKrWString(tool.name));
            ASSERT_TRUE(access.IsValid());
            access.SetPlane(KrxMatPlane(tool.at >= 0.0 ? EdgePoint(tool.at) : away, Krx3DVector(0, 0, 1)));
            if (tool.at >= 0.0) {
                // Tied to a model object (any datum stands for it here).
                access.GetValue()->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrMakeRef<HevKrJournal>()), false);
            }
        }
        std::vector<KrxToolData> frames(1);
        int order = -7;
        bool singleSpan = false;
        bool parametrisation = true;
        op->PrepareTools(op->InputObject(u"FlangeCurve"), op->InputObject(u"SupportSurface"), nullptr, order, frames,
                         singleSpan, parametrisation);

        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"FirstProjectableParameter")), c.first);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"LastProjectableParameter")), c.last);
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"StartParameter")), c.startAfter, 1e-6);
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"EndParameter")), c.endAfter, 1e-6);
        const struct {
            const char16_t* name;
            double at;
            bool reset;
            double parameter;
        } expected[] = {{u"FlangePos1Tool", c.startTool, c.startReset, c.startAfter},
                        {u"FlangePos2Tool", c.endTool, c.endReset, c.endAfter}};
        for (const auto& tool : expected) {
            const Krx3DPoint origin = Origin(list, tool.name);
            if (tool.reset) {
                // Unbound, on the flange curve at the parameter it stands
                // for now (never at the origin of the world).
                EXPECT_TRUE(Unbound(list, tool.name));
                EXPECT_LT(origin.DistanceTo(EdgePoint(tool.parameter)), 1e-6);
            } else if (tool.at >= 0.0) {
                EXPECT_FALSE(Unbound(list, tool.name));
                EXPECT_LT(origin.DistanceTo(EdgePoint(tool.at)), 1e-9);
            } else {
                EXPECT_TRUE(Unbound(list, tool.name));
                EXPECT_LT(origin.DistanceTo(away), 1e-9);
            }
        }
        // Start, end and direction tool appended to what was there; the
        // start and end frames at the ends of the new range.
        ASSERT_EQ(frames.size(), 4u);
        Krx3DPoint point;
        Krx3DDirection d1;
        Krx3DDirection d2;
        double size = 0.0;
        frames[1].Get(point, d1, d2, size);
        EXPECT_LT(point.DistanceTo(EdgePoint(c.startAfter)), 1e-6);
        EXPECT_DOUBLE_EQ(size, 1.0);
        frames[2].Get(point, d1, d2, size);
        EXPECT_LT(point.DistanceTo(EdgePoint(c.endAfter)), 1e-6);
        EXPECT_GE(order, 2);
    }
}

TEST_F(FlangePrepareTest, TheRangeEndPointsLieOnTheFlangeCurve) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"StartParameter"), 0.15);
    list->SetDouble(HevKrWString(u"EndParameter"), 0.85);
    Krx3DPoint start(1, 2, 3);
    Krx3DPoint end(4, 5, 6);
    op->GetRangeEndPoints(start, end);
    EXPECT_LT(start.DistanceTo(EdgePoint(0.15)), 1e-6);
    EXPECT_LT(end.DistanceTo(EdgePoint(0.85)), 1e-6);
    // Without a flange curve both points stay as they were given.
    auto bare = NewFlange();
    bare->CreateTopOperator();
    Krx3DPoint a(1, 2, 3);
    Krx3DPoint b(4, 5, 6);
    bare->GetRangeEndPoints(a, b);
    EXPECT_EQ(a.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_EQ(b.DistanceTo(Krx3DPoint(4, 5, 6)), 0.0);
}

// A straight segment as a one-span curve (order 2); with `spans` 2 a knot in
// the middle.
HevKrRefPtr<KrxNurbsMonoForm> PrepareSegment(const Krx3DPoint& a, const Krx3DPoint& b, int spans) {
    auto curve = HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>{a[0], a[1], a[2], b[0], b[1], b[2]},
                                                KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    if (spans == 2) {
        curve->InsertKnot(0.5, 1);
    }
    return curve;
}

// The plane patch [x0, x1] x [0, 10] at z = 0, one span each way.
HevKrRefPtr<KrxNurbsDiPar> PreparePatch(double x0, double x1) {
    const KrxKnotVector k(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(k, k, 3, false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, Krx3DPoint(i == 0 ? x0 : x1, 10.0 * j, 0.0));
    }
    return s;
}

struct SpanCase {
    const char* name;
    std::vector<int> edgeSpans;     // empty: no flange curve
    std::vector<double> patchEnds;  // x borders of the support's patches; empty: no support
    bool singleSpan;
};

TEST_F(FlangePrepareTest, SingleSpanFlagOfCurveAndSupport) {
    const SpanCase cases[] = {
        {"three one-span edges on three patches", {1, 1, 1}, {0, 10, 20, 30}, true},
        {"three one-span edges on two patches", {1, 1, 1}, {0, 15, 30}, false},
        {"three one-span edges without support", {1, 1, 1}, {}, true},
        {"an edge of two spans without support", {1, 2, 1}, {}, false},
        {"no flange curve", {}, {0, 10, 20, 30}, false},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrTopObject> curve;
        if (!c.edgeSpans.empty()) {
            std::vector<HevKrRefPtr<KrxCurve>> pieces;
            for (std::size_t i = 0; i < c.edgeSpans.size(); ++i) {
                pieces.emplace_back(PrepareSegment(Krx3DPoint(10.0 * i, 0, 0), Krx3DPoint(10.0 * (i + 1), 0, 0),
                                                   c.edgeSpans[i])
                                        .Get());
            }
            auto wire = HevKrMakeRef<KrxWire>(pieces);
            curve = HevKrRefPtr<HevKrTopObject>(
                GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001));
            ASSERT_TRUE(curve);
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            HevKrRefPtr<HevKrTopBody>(curve)->GetEdges(edges);
            ASSERT_EQ(edges.size(), c.edgeSpans.size());
        }
        HevKrRefPtr<HevKrTopObject> support;
        if (!c.patchEnds.empty()) {
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> patches;
            for (std::size_t i = 0; i + 1 < c.patchEnds.size(); ++i) {
                patches.push_back(PreparePatch(c.patchEnds[i], c.patchEnds[i + 1]));
            }
            HevKrRefPtr<HevKrTopBody> body;
            MakeBodyFromSurfaces(body, patches, nullptr, 0.01);
            ASSERT_TRUE(body);
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
            body->GetSurfaces(surfaces);
            ASSERT_EQ(surfaces.size(), patches.size());
            support = HevKrRefPtr<HevKrTopObject>(body);
        }
        auto op = NewFlange();
        op->CreateTopOperator();
        std::vector<KrxToolData> frames;
        int order = 4;
        bool singleSpan = !c.singleSpan;
        bool parametrisation = false;
        op->PrepareTools(curve, support, nullptr, order, frames, singleSpan, parametrisation);
        EXPECT_EQ(singleSpan, c.singleSpan);
    }
}

}  // namespace flange_prepare_test
