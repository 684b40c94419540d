// The coupling and closing of the blend operator: the closing point each
// closed chain starts at (closed forms on circles), the coupling entries the
// run itself makes, and runs whose cross sections start at the closing
// points and follow the designer's coupling lines, on a closed pair of
// circles.
#include "operators/base/HevKrTopBlendOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "kernel/continuity/tests/CouplingTestCurves.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/blend/tests/BlendTestSupport.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using BlendTest::Holder;
constexpr double kClosingPi = 3.14159265358979323846;

// Equal arcs about the z axis at the height from the start angle through
// the sweep (radians), counter-clockwise seen from above.
Holder Arcs(double radius, double z, int pieces, double start, double sweep) {
    std::vector<HevKrRefPtr<KrxCurve>> arcs;
    const double step = sweep / pieces;
    for (int k = 0; k < pieces; ++k) {
        const double a = start + k * step;
        arcs.push_back(HevKrRefPtr<KrxCurve>(CouplingCurves::Arc(Krx3DPoint(0, 0, z), radius,
                                                                   Krx3DVector(std::cos(a), std::sin(a), 0),
                                                                   Krx3DVector(-std::sin(a), std::cos(a), 0), step)));
    }
    return Holder(UtilityTest::WireBody(arcs));
}

Holder Circle(double radius, double z, int pieces, double start) {
    return Arcs(radius, z, pieces, start, 2.0 * kClosingPi);
}

Krx3DPoint OnCircle(double radius, double z, double degrees) {
    const double a = degrees * kClosingPi / 180.0;
    return Krx3DPoint(radius * std::cos(a), radius * std::sin(a), z);
}

bool Posted(const char* key) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(i);
        if (m && std::string(m->GetId()) == key) return true;
    }
    return false;
}

// The boundaries of the result's surfaces that run across the blend: from a
// point on the first circle to one on the second.
std::vector<std::pair<Krx3DPoint, Krx3DPoint>> CrossBoundaries(const Holder& result) {
    std::vector<std::pair<Krx3DPoint, Krx3DPoint>> out;
    HevKrRefPtr<HevKrTopBody> body(result);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        auto at = [&](double u, double v) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            s->EvaluatePointTo(uv, p);
            return p;
        };
        const std::pair<Krx3DPoint, Krx3DPoint> candidates[4] = {
            {at(u0, v0), at(u0, v1)}, {at(u1, v0), at(u1, v1)}, {at(u0, v0), at(u1, v0)}, {at(u0, v1), at(u1, v1)}};
        for (const auto& c : candidates) {
            // One end at z = 0, the other at z = 20.
            if (std::fabs(c.first[2] - c.second[2]) > 19.0) {
                out.push_back(c.first[2] < c.second[2] ? c : std::make_pair(c.second, c.first));
            }
        }
    }
    return out;
}

// The largest distance of the pair from the nearest cross boundary.
double NearestCrossBoundary(const std::vector<std::pair<Krx3DPoint, Krx3DPoint>>& boundaries, const Krx3DPoint& p,
                            const Krx3DPoint& q) {
    double best = 1e300;
    for (const auto& b : boundaries) {
        best = std::min(best, std::max(b.first.DistanceTo(p), b.second.DistanceTo(q)));
    }
    return best;
}

class BlendClosingCoupling : public BlendRunTest::MessagesClearedTest {};

}  // namespace

// A closed chain starts at its point nearest to the other chain's start;
// with both closed, chain 1 keeps its start and chain 2 starts nearest to
// it; open chains offer no closing.
TEST_F(BlendClosingCoupling, ClosingPointsOfClosedChains) {
    struct Case {
        const char* name;
        Holder chain1, chain2;
        int marker1, marker2;
        double t1, t2;
        Krx3DPoint p1, p2;
    };
    const Case cases[] = {
        {"two circles", Circle(50, 0, 4, 0.0), Circle(30, 20, 4, kClosingPi / 4), 1, 0, 0.0, 0.875,
         OnCircle(50, 0, 0), OnCircle(30, 20, 0)},
        {"a circle and an open arc", Circle(50, 0, 4, 0.0), Arcs(30, 20, 2, kClosingPi / 2, kClosingPi), 0, 1, 0.25,
         0.0, OnCircle(50, 0, 90), OnCircle(30, 20, 90)},
        {"an open arc and a circle", Arcs(50, 0, 2, kClosingPi / 2, kClosingPi), Circle(30, 20, 4, kClosingPi / 4), 1,
         0, 0.0, 0.125, OnCircle(50, 0, 90), OnCircle(30, 20, 90)},
        {"two open arcs", Arcs(50, 0, 2, 0.0, kClosingPi), Arcs(30, 20, 2, 0.0, kClosingPi), -1, -1, 0.0, 0.0,
         Krx3DPoint(), Krx3DPoint()},
    };
    HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxCouplingData data;
        data.SetMarkers(5, 5);
        blend->ComputeClosingCoupling(c.chain1, c.chain2, 1.2, 0, data);
        int m1 = 0, m2 = 0;
        double t1 = 0.0, t2 = 0.0;
        data.GetMarkers(m1, m2);
        data.GetParameters(t1, t2);
        EXPECT_EQ(m1, c.marker1);
        EXPECT_EQ(m2, c.marker2);
        if (c.marker1 < 0) continue;
        EXPECT_NEAR(t1, c.t1, 1e-6);
        EXPECT_NEAR(t2, c.t2, 1e-6);
        Krx3DPoint p1, p2;
        data.GetPoints(p1, p2);
        EXPECT_LT(p1.DistanceTo(c.p1), 1e-6);
        EXPECT_LT(p2.DistanceTo(c.p2), 1e-6);
    }
}

// The automatic coupling list is the one the run makes: chain 2 opened at
// its closing point (0 degrees), its inner vertices at 45, 135, 225 and 315
// degrees (fractions 1/8, 3/8, 5/8, 7/8 from 0) paired by arc length with
// the first circle's at 120 and 240 degrees (1/3, 2/3): the lines 120-135 and
// 240-225, as points and as chordal parameters from each chain's own start.
TEST_F(BlendClosingCoupling, CouplingEntriesAreTheRunsOwn) {
    const Holder c1 = Circle(50, 0, 3, 0.0);
    const Holder c2 = Circle(30, 20, 4, kClosingPi / 4);
    HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
    // Manual coupling set on the operator does not change the automatic list.
    blend->SetManualCoupling({0.5}, {0.5});
    KrxCouplingData data;
    std::vector<KrxCouplingData> entries(4);
    blend->ComputeCouplingEntries(c1, c2, 1.2, 0, data, entries);
    ASSERT_EQ(entries.size(), 2u);
    const double degrees[2][2] = {{120, 135}, {240, 225}};
    const double fractions[2][2] = {{1.0 / 3.0, 0.25}, {2.0 / 3.0, 0.5}};
    for (int i = 0; i < 2; ++i) {
        Krx3DPoint p, q;
        double t1 = 0.0, t2 = 0.0;
        entries[i].GetPoints(p, q);
        entries[i].GetParameters(t1, t2);
        EXPECT_LT(p.DistanceTo(OnCircle(50, 0, degrees[i][0])), 1e-6) << i;
        EXPECT_LT(q.DistanceTo(OnCircle(30, 20, degrees[i][1])), 1e-6) << i;
        EXPECT_NEAR(t1, fractions[i][0], 1e-6) << i;
        EXPECT_NEAR(t2, fractions[i][1], 1e-6) << i;
    }
    int m1 = 0, m2 = 0;
    data.GetMarkers(m1, m2);
    EXPECT_EQ(m1, 1);
    EXPECT_EQ(m2, 0);
}

// A blend between two closed circles (the second's vertices at 45, 135, 225
// and 315 degrees), the designer's coupling lines radial at 90, 180 and 270
// degrees: the blend closes on itself, starts at the closing points (the
// automatic one at 0 degrees, or the one asked for at 180), has a cross
// section along every coupling line, and lies on both circles.
TEST_F(BlendClosingCoupling, RunStartsAtTheClosingPointAndFollowsTheCouplingLines) {
    struct Case {
        const char* name;
        int mode;
        double parameter1, parameter2;
        double startDegrees;
    };
    const Case cases[] = {{"automatic closing", -1, 0.0, 0.0, 0.0}, {"closing asked at 180 degrees", 3, 0.5, 0.375, 180.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const Holder c1 = Circle(50, 0, 4, 0.0);
        const Holder c2 = Circle(30, 20, 4, kClosingPi / 4);
        BlendTest::BlendSetup setup;
        setup.couplingMode = 0;
        setup.continuity1 = setup.continuity2 = 0;
        setup.trim1 = setup.trim2 = 0;
        setup.closingMode = c.mode;
        setup.closingParameter1 = c.parameter1;
        setup.closingParameter2 = c.parameter2;
        HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
        BlendTest::SetUpBlend(*blend, c1, c2, Holder(), Holder(), Holder(), Holder(), setup);
        blend->SetManualCoupling({0.25, 0.5, 0.75}, {0.125, 0.375, 0.625});
        const Holder result = BlendTest::RunBlend(*blend);
        ASSERT_TRUE(result);
        EXPECT_FALSE(Posted("EdgeDeviationFailed"));
        const auto boundaries = CrossBoundaries(result);
        ASSERT_FALSE(boundaries.empty());
        // The strip starts (and ends) at the closing points: every closing
        // point pair is a cross boundary of the result.
        EXPECT_LT(NearestCrossBoundary(boundaries, OnCircle(50, 0, c.startDegrees), OnCircle(30, 20, c.startDegrees)),
                  setup.tolerance);
        // A cross section along every coupling line, within twice the
        // approximation tolerance (the fit places the joins' ends along the
        // rails within it).
        for (double degrees : {90.0, 180.0, 270.0}) {
            EXPECT_LT(NearestCrossBoundary(boundaries, OnCircle(50, 0, degrees), OnCircle(30, 20, degrees)),
                      2.0 * setup.tolerance)
                << degrees;
        }
        double q[8];
        int segments = 0, faces = 0, controlPoints = 0;
        blend->GetResultQuality(q[0], q[1], q[2], segments, faces, controlPoints, q[3], q[4], q[5], q[6], q[7]);
        EXPECT_LE(q[0], setup.tolerance);
    }
}
