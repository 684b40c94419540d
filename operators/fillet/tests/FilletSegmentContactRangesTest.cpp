// Each segment of the chain the run fits holds its own contacts only: read
// over its stated contact ranges, every contact point lies on its support
// and at the ball's radius from the segment's spine (the centre curve over
// the segment's range). Where the trace a segment was cut from runs on past
// its piece (its neighbour in the chain carries the fillet on there, or a
// ball standing still had the tracer wander on over other balls), that
// run-on is no contact of this segment. At the chain's ends, and beside a
// corner gap or a junction that does not meet, a contact may run on past
// the range with the fillet (one support's limit passed before the
// other's): the spine is read on to the contacts' hull there.
//
// The table: top-first box corners (the top against the two sides joined,
// then the upright edge between the result's faces) at exactly and nearly
// equal radii, either side first, at the feature's and the dialog's
// tolerances; a fold with one support cut into strips across the edge; a
// post standing on a floor cut into strips, the ring crossing the joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// The worst contact point of the chains a run computed.
struct Worst {
    int segments = 0;
    int points = 0;
    double offSupport = 0.0;     // from the support's faces as trimmed
    double offTheBall = 0.0;     // |distance to the spine - radius|
    std::string where;
};

// The run, measuring every chain the segment computation hands on.
class ContactRangeRun : public HevKrTopFilletOperator310 {
public:
    ContactRangeRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}

    void ComputeFilletSegments(SegmentList& segments, std::vector<int>& junctionFlags,
                               std::vector<HevKrTopFilletTransition>& transitions, int& closedChain,
                               double& referenceLength, Krx3DVector& directionA, Krx3DVector& directionB,
                               GapSegmentList& cornerRecords, ObjectList& faces1, ObjectList& faces2) override {
        HevKrTopFilletOperator310::ComputeFilletSegments(segments, junctionFlags, transitions, closedChain,
                                                         referenceLength, directionA, directionB, cornerRecords,
                                                         faces1, faces2);
        Measure(segments, junctionFlags, closedChain);
    }

    double ballRadius = 0.0;
    Worst worst;

private:
    void Measure(const SegmentList& segments, const std::vector<int>& flags, int closed) {
        const size_t n = segments.size();
        // Whether the chain's segments meet at segment k's start (end) in
        // chain direction.
        const auto meets = [&](size_t k, bool atEnd) {
            if (atEnd) {
                if (k + 1 == n && closed <= 0) return false;
                return k < flags.size() && flags[k] >= 0;
            }
            if (k == 0) return closed > 0 && !flags.empty() && flags.back() >= 0;
            return k - 1 < flags.size() && flags[k - 1] >= 0;
        };
        const HevKrRefPtr<HevKrTopBody> bodies[2] = {HevKrRefPtr<HevKrTopBody>(support1),
                                                     HevKrRefPtr<HevKrTopBody>(support2)};
        for (size_t k = 0; k < n; ++k) {
            HevKrTopFilletSegment310* s = segments[k].Get();
            if (s == nullptr) continue;
            HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(s->GetKernelFillet(nullptr));
            if (!kernel) continue;
            ++worst.segments;
            double t0 = 0.0, t1 = 0.0, f0 = 0.0, f1 = 0.0, g0 = 0.0, g1 = 0.0;
            s->GetRange(&t0, &t1);
            s->GetFirstContactRange(&f0, &f1);
            s->GetSecondContactRange(&g0, &g1);
            // The chain's start lies at the low parameter unless the chain
            // runs against it.
            const bool forward = s->GetOrientation() != -1;
            const bool lowOpen = !meets(k, !forward), highOpen = !meets(k, forward);
            const double s0 = lowOpen ? std::min({t0, f0, g0}) : t0;
            const double s1 = highOpen ? std::max({t1, f1, g1}) : t1;
            constexpr int kSpine = 4000;
            std::vector<Krx3DPoint> spine;
            for (int i = 0; i <= kSpine; ++i) {
                double c[3] = {0, 0, 0};
                kernel->EvaluateCenter(s0 + (s1 - s0) * i / kSpine, c, nullptr);
                spine.emplace_back(c[0], c[1], c[2]);
            }
            const auto toSpine = [&](const Krx3DPoint& p) {
                double best = HUGE_VAL;
                for (size_t i = 0; i + 1 < spine.size(); ++i) {
                    const Krx3DVector d = spine[i + 1] - spine[i];
                    const double l2 = d.Dot(d);
                    double u = l2 > 0.0 ? (p - spine[i]).Dot(d) / l2 : 0.0;
                    u = std::min(1.0, std::max(0.0, u));
                    const Krx3DPoint q(spine[i][0] + u * d[0], spine[i][1] + u * d[1], spine[i][2] + u * d[2]);
                    best = std::min(best, p.DistanceTo(q));
                }
                return best;
            };
            for (const bool first : {true, false}) {
                const double a = first ? f0 : g0, b = first ? f1 : g1;
                constexpr int kContact = 400;
                for (int i = 0; i <= kContact; ++i) {
                    const double t = a + (b - a) * i / kContact;
                    double p[3] = {0, 0, 0};
                    if (first) {
                        kernel->EvaluateFirstRail(t, p, nullptr, nullptr);
                    } else {
                        kernel->EvaluateSecondRail(t, p, nullptr, nullptr);
                    }
                    const Krx3DPoint x(p[0], p[1], p[2]);
                    const double onSupport = fillet_pairs::FaceDistance(bodies[first ? 0 : 1], x);
                    const double offBall = std::fabs(toSpine(x) - ballRadius);
                    ++worst.points;
                    char text[200];
                    std::snprintf(text, sizeof text,
                                  "segment %zu of %zu, contact %d at %.4f of %.4f..%.4f (range %.4f..%.4f): "
                                  "(%.3f, %.3f, %.3f)",
                                  k, n, first ? 1 : 2, t, a, b, t0, t1, x[0], x[1], x[2]);
                    if (onSupport < 0.0 || onSupport > worst.offSupport) {
                        worst.offSupport = onSupport < 0.0 ? HUGE_VAL : onSupport;
                        if (worst.offSupport >= worst.offTheBall) worst.where = text;
                    }
                    if (offBall > worst.offTheBall) {
                        worst.offTheBall = offBall;
                        worst.where = text;
                    }
                }
            }
        }
    }
};

void ExpectOwnContacts(const ContactRangeRun& op, double tolerance) {
    std::printf("  %d segments, %d contact points: off the supports %.2e, off the ball %.2e%s%s\n",
                op.worst.segments, op.worst.points, op.worst.offSupport, op.worst.offTheBall,
                op.worst.where.empty() ? "" : " at ", op.worst.where.c_str());
    EXPECT_GT(op.worst.segments, 0);
    EXPECT_LE(op.worst.offSupport, tolerance) << op.worst.where;
    EXPECT_LE(op.worst.offTheBall, tolerance) << op.worst.where;
}

// Sets the run up as the host's dialog does, at the feature's tolerances
// or (dialog) the dialog's own.
void SetUpAsTheHostsDialog(ContactRangeRun& op, const Holder& first, const Holder& second, int sign1, int sign2,
                           double radius, bool dialog, const Krx3DPoint* pick) {
    fillet_feature::Settings settings = fillet_feature::ConstantRadiusSettings(radius, sign1, sign2, 1,
                                                                               dialog ? 0.001 : 0.01);
    fillet_feature::AsTheHostsDialog(settings);
    fillet_feature::Driver driver(settings);
    driver.withPick = pick != nullptr;
    if (pick != nullptr) driver.pick = *pick;
    driver.SetUp(op, first, second, Holder(), true);
    if (dialog) {
        const double tenth = 0.1 * M_PI / 180.0;
        op.SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        op.SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    fillet_feature::AsTheHostsDialog(op);
    op.ballRadius = radius;
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

class FilletSegmentContactRanges : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

// The box [0, a] x [0, b] x [0, c]: its top filleted against the two sides
// joined at rt, then the upright edge at ru between the result's faces
// either side of it (the body given as both supports). At equal radii the
// upright ball ends standing still where both rounds of the top meet, and
// the tracer's sweeps of it there are cut from traces that wander on over
// the rounds and the sides.
TEST_F(FilletSegmentContactRanges, TopFirstBoxCornersAtEqualAndNearlyEqualRadiiHoldTheirOwnContacts) {
    struct Member {
        double a, b, c, ru, rt;
        bool xFirst, dialog;
    };
    const Member members[] = {
        {80, 60, 20, 7, 7, true, false},      {80, 60, 20, 7, 7, false, true},  {80, 60, 18, 7, 7, true, false},
        {70, 50, 22, 6.5, 6.5, false, true}, {50, 75, 19, 5.5, 5.5, true, false},
        {40, 40, 40, 5, 5, false, false},     {52, 52, 30, 5.988, 6, true, true},
        {60, 45, 35, 3.99, 4, false, false},  {40, 40, 40, 4.95, 5, true, false},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(testing::Message() << "box " << m.a << " x " << m.b << " x " << m.c << ", upright " << m.ru
                                        << ", top " << m.rt << (m.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ""));
        const double tolerance = m.dialog ? 0.001 : 0.01;
        const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
        const double topOrigin[3] = {0, 0, m.c}, yOrigin[3] = {0, m.b, 0}, xOrigin[3] = {m.a, 0, 0};
        const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, m.a, 0, m.b)));
        const Holder sides(fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, uz, ux, 0, m.c, 0, m.a),
                                                      fillet_test::MakePlane(xOrigin, uy, uz, 0, m.b, 0, m.c)}));
        ASSERT_TRUE(sides);
        const int topSign = fillet_feature::SideOf(top, Krx3DPoint(m.a / 2, m.b / 2, m.c), Krx3DVector(0, 0, -1));
        const int sidesSign =
            fillet_feature::SideOf(sides, Krx3DPoint(m.a, m.b / 2, m.c / 2), Krx3DVector(-1, 0, 0));
        HevKrRefPtr<ContactRangeRun> first = HevKrMakeRef<ContactRangeRun>();
        SetUpAsTheHostsDialog(*first, top, sides, topSign, sidesSign, m.rt, m.dialog, nullptr);
        int trimmed = 0;
        ASSERT_TRUE(first->Run(trimmed)) << fillet_feature::ErrorsSaid();
        std::printf("box %g x %g x %g, upright %g, top %g%s%s\n", m.a, m.b, m.c, m.ru, m.rt,
                    m.xFirst ? "" : " (y first)", m.dialog ? " at the dialog's tolerances" : "");
        ExpectOwnContacts(*first, tolerance);
        const Holder body(first->filletResult);
        ASSERT_TRUE(body);
        const Krx3DPoint pick = m.xFirst ? Krx3DPoint(m.a, m.b / 2, (m.c - m.rt) / 2)
                                         : Krx3DPoint(m.a / 2, m.b, (m.c - m.rt) / 2);
        const int sign =
            fillet_feature::SideOf(body, pick, m.xFirst ? Krx3DVector(-1, 0, 0) : Krx3DVector(0, -1, 0));
        HevKrRefPtr<ContactRangeRun> upright = HevKrMakeRef<ContactRangeRun>();
        SetUpAsTheHostsDialog(*upright, body, body, sign, sign, m.ru, m.dialog, &pick);
        const bool built = upright->Run(trimmed);
        std::printf("  upright: %s %s\n", built ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
        ExpectOwnContacts(*upright, tolerance);
    }
}

// Planes at 90 degrees, the first cut across the edge into strips: each
// strip's segment holds the whole plane's contact only over its own strip.
// And a post on a floor cut into strips: the ring crosses every join.
TEST_F(FilletSegmentContactRanges, StripsAcrossTheFilletAndARingOverJoinsHoldTheirOwnContacts) {
    struct Fold {
        int strips;
        double radius;
        bool dialog;
    };
    for (const Fold& f : {Fold{3, 6.0, false}, Fold{7, 4.0, true}, Fold{16, 9.0, false}}) {
        SCOPED_TRACE(testing::Message() << "fold in " << f.strips << " strips, r " << f.radius);
        const fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
        const Holder striped(fillet_pairs::StripedFirstPlane(100.0, f.strips));
        const Holder wall(UtilityTest::SurfaceBody(p.s2));
        ASSERT_TRUE(striped && wall);
        const int sign1 = fillet_feature::SideOf(striped, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
        const int sign2 = fillet_feature::SideOf(wall, Krx3DPoint(50, 0, 50), Krx3DVector(0, 1, 0));
        for (const bool stripsFirst : {true, false}) {
            HevKrRefPtr<ContactRangeRun> op = HevKrMakeRef<ContactRangeRun>();
            if (stripsFirst) {
                SetUpAsTheHostsDialog(*op, striped, wall, sign1, sign2, f.radius, f.dialog, nullptr);
            } else {
                SetUpAsTheHostsDialog(*op, wall, striped, sign2, sign1, f.radius, f.dialog, nullptr);
            }
            int trimmed = 0;
            const bool built = op->Run(trimmed);
            std::printf("fold in %d strips, r %g%s: %s %s\n", f.strips, f.radius, stripsFirst ? "" : " (wall first)",
                        built ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
            EXPECT_TRUE(built);
            ExpectOwnContacts(*op, f.dialog ? 0.001 : 0.01);
        }
    }
    struct Ring {
        double R;
        int strips;
        double radius;
    };
    for (const Ring& g : {Ring{20.0, 4, 3.0}, Ring{12.0, 7, 2.0}}) {
        SCOPED_TRACE(testing::Message() << "post R " << g.R << " on a floor in " << g.strips << " strips, r "
                                        << g.radius);
        const fillet_pairs::Supports p = fillet_pairs::PostOnFloor(g.R, 40.0, 50.0);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips;
        for (int i = 0; i < g.strips; ++i) {
            // Strips of unequal widths, so that no join runs through the axis.
            const double x0 = -50.0 + 100.0 * std::pow(double(i) / g.strips, 0.9);
            const double x1 = -50.0 + 100.0 * std::pow(double(i + 1) / g.strips, 0.9);
            const double o[3] = {x0, -50, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
            strips.push_back(fillet_test::MakePlane(o, du, dv, 0.0, x1 - x0, 0.0, 100.0));
        }
        const Holder floor(fillet_pairs::JoinedFaces(strips));
        const Holder post(UtilityTest::SurfaceBody(p.s2));
        ASSERT_TRUE(floor && post);
        const int sign1 = fillet_feature::SideOf(floor, Krx3DPoint(g.R + 10.0, 1.0, 0), Krx3DVector(0, 0, 1));
        const int sign2 = fillet_feature::SideOf(post, Krx3DPoint(g.R, 0, 20), Krx3DVector(1, 0, 0));
        HevKrRefPtr<ContactRangeRun> op = HevKrMakeRef<ContactRangeRun>();
        SetUpAsTheHostsDialog(*op, floor, post, sign1, sign2, g.radius, false, nullptr);
        int trimmed = 0;
        const bool built = op->Run(trimmed);
        std::printf("post R %g on a floor in %d strips, r %g: %s %s\n", g.R, g.strips, g.radius,
                    built ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(built);
        ExpectOwnContacts(*op, 0.01);
    }
}
