// The fillet segments between two supports, on the three support pairs
// (planes at 90 degrees, a cylinder standing on a plane, two bicubic patches
// meeting at 70 to 110 degrees): the chain comes out contiguous, its contact
// curves lie on the supports and its centre at the radius from both, all
// measured by the surfaces' global closest points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SegmentList = HevKrTopFilletOperator::SegmentList;

// A support pair with the side of each surface the fillet is to lie on. A sign is 1 where the
// surface accepts the wanted direction and -1 where it must be flipped; MakeOperator hands both on
// as the support orientations. The surfaces are held by counted handles, so a copied pair shares
// them with its source.
struct Supports {
    const char* name;
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    int sign1 = 1, sign2 = 1;
};

Supports FilletSegmentsBetweenSupportsWedge() {
    using namespace fillet_test;
    Supports p{"planes at 90 degrees", FirstHalfPlane(10.0, 10.0), SecondHalfPlane(M_PI / 2, 10.0, 10.0)};
    p.sign1 = Keep(*p.s1, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keep(*p.s2, 0, 1, 0) ? 1 : -1;
    return p;
}

// Both directions asked for are unit vectors: up from the plane, and outwards along the diagonal
// of the quarter cylinder, as 0.5 + 0.5 = 1.
Supports FilletSegmentsBetweenSupportsCylinderOnPlane() {
    using namespace fillet_test;
    const double o[3] = {-12, -12, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    Supports p{"cylinder on plane", MakePlane(o, du, dv, 0.0, 30.0, 0.0, 30.0), QuarterCylinder(10.0, 8.0)};
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    p.sign1 = KeepsSide(*p.s1, 10, 10, up) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 0.5, 1.0, out) ? 1 : -1;
    return p;
}

Supports FilletSegmentsBetweenSupportsBicubicPatches() {
    using namespace fillet_test;
    // The wall's angle to the xy plane at each of the four control columns along x, so the corner
    // opens from one end to the other. For i = 1, j = 3 the column stands at 85 degrees with w =
    // 15, which puts the wall's point at y = 1.31, z = 14.94.
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    std::vector<double> floor, wall;
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = 20.0 * i / 3.0, w = 15.0 * j / 3.0;
            // Row j = 0 takes neither bump nor lean, so floor and wall have the same four control
            // points there, (x, 0, 0), and meet exactly along a straight edge. Any offset in that
            // row would open a gap between the supports.
            const double bump = j == 0 ? 0.0 : 0.6 * std::sin(1.3 * i + 0.7 * j);
            floor.insert(floor.end(), {x, w, bump});
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.insert(wall.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
    Supports p{"bicubic patches",
               HevKrRefPtr<KrxNurbsDiPar>::Adopt(
                   new KrxNurbsDiPar(floor, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false)),
               HevKrRefPtr<KrxNurbsDiPar>::Adopt(
                   new KrxNurbsDiPar(wall, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false))};
    // The domains run to 20 and 15, so (10, 7) lies near the middle of each patch, away from the
    // shared edge and the outer limits.
    p.sign1 = KeepsSide(*p.s1, 10, 7, std::vector<double>{0, 0, 1}.data()) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 10, 7, std::vector<double>{0, 1, 0}.data()) ? 1 : -1;
    return p;
}

class FilletSegmentsBetweenSupports : public ::testing::Test {
protected:
    // The old factory instance goes first and a new one is bound before any body is made, so that
    // no test works on topology left by another.
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrTopFilletOperator310> MakeOperator(const Supports& p, double radius) {
        // The handle returned by the create call is a temporary that lets go at the end of this
        // statement, so op has to hold a reference of its own by then; Adopt would be wrong here.
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        op->SetRadii(radius, radius, 1.5, 0);
        op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s1));
        op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s2));
        op->support1Orientation = p.sign1;
        op->support2Orientation = p.sign2;
        op->firstAttempt = true;
        return op;
    }

    // What one run gives back. An open chain of three segments has two flags and two transitions,
    // a closed one three of each. The -1 starting values are none that the tests expect, so a
    // closed of 0 shows that the run wrote it.
    struct Chain {
        SegmentList segments;
        std::vector<int> flags;
        std::vector<HevKrTopFilletTransition> transitions;
        int closed = -1;
        double referenceLength = -1.0;
        HevKrTopFilletOperator::ObjectList faces1, faces2;
    };

    // Runs only the segment computation, without fitting surfaces; the two vectors and the gap
    // segments it also fills are dropped.
    Chain Compute(HevKrTopFilletOperator310& op) {
        Chain c;
        Krx3DVector a, b;
        HevKrTopFilletOperator::GapSegmentList gaps;
        op.ComputeFilletSegments(c.segments, c.flags, c.transitions, c.closed, c.referenceLength, a, b, gaps,
                                 c.faces1, c.faces2);
        return c;
    }
};

double FilletSegmentsBetweenSupportsDistanceTo(KrxNurbsDiPar& surface, const double* p) {
    double uv[2] = {0.0, 0.0};
    return surface.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), uv, false);
}

}  // namespace

TEST_F(FilletSegmentsBetweenSupports, TheChainOfEachPairLiesOnTheSupportsAtTheRadius) {
    const double radius = 5.0;
    for (Supports (*make)() : {FilletSegmentsBetweenSupportsWedge, FilletSegmentsBetweenSupportsCylinderOnPlane, FilletSegmentsBetweenSupportsBicubicPatches}) {
        Supports p = make();
        SCOPED_TRACE(p.name);
        auto op = MakeOperator(p, radius);
        Chain c = Compute(*op);
        ASSERT_FALSE(c.segments.empty());
        EXPECT_EQ(c.faces1.size(), 1u);
        EXPECT_EQ(c.faces2.size(), 1u);
        // One entry per junction, and every junction meets.
        ASSERT_EQ(c.flags.size() + (c.closed > 0 ? 0u : 1u), c.segments.size());
        ASSERT_EQ(c.transitions.size(), c.flags.size());
        for (int flag : c.flags) EXPECT_GE(flag, 0);
        double total = 0.0;
        for (size_t k = 0; k < c.segments.size(); ++k) {
            auto& s = c.segments[k];
            int index = 0;
            // GetKernelFillet hands over a reference, which Adopt takes without adding another,
            // and sets index to this segment's place in the kernel fillet.
            HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(s->GetKernelFillet(&index));
            ASSERT_TRUE(f);
            double a = 0.0, b = 0.0;
            s->GetRange(&a, &b);
            ASSERT_LT(a, b);
            for (int i = 0; i <= 20; ++i) {
                const double t = a + (b - a) * i / 20.0;
                double p1[3], p2[3], centre[3], d[3], dd[3];
                // The evaluations below refer to the kernel fillet's current segment, so it must
                // be chosen before them.
                f->SetCurrentSegment(index);
                f->EvaluateFirstRail(t, p1, d, dd);
                f->EvaluateSecondRail(t, p2, d, dd);
                f->EvaluateCenter(t, centre, d);
                EXPECT_LT(FilletSegmentsBetweenSupportsDistanceTo(*p.s1, p1), 1e-5);
                EXPECT_LT(FilletSegmentsBetweenSupportsDistanceTo(*p.s2, p2), 1e-5);
                // The closest point is global, so a distance equal to the radius says two things:
                // the ball touches the support, and no other part of the support reaches into it.
                EXPECT_NEAR(FilletSegmentsBetweenSupportsDistanceTo(*p.s1, centre), radius, 1e-5);
                EXPECT_NEAR(FilletSegmentsBetweenSupportsDistanceTo(*p.s2, centre), radius, 1e-5);
            }
            total += s->GetCenterLength(0);
            if (k + 1 < c.segments.size()) {
                // The two calls differ only in the second argument, which picks this segment's end
                // and the next one's start. The closing junction of a closed chain is not compared
                // here, but the check on closed below rules such a chain out.
                Krx3DPoint e, n;
                s->GetContactPoint(true, true, false, e, nullptr);
                c.segments[k + 1]->GetContactPoint(true, false, false, n, nullptr);
                EXPECT_LT(e.DistanceTo(n), op->positionTolerance);
            }
        }
        // Keeps a chain of mere slivers from passing, since the checks above would hold for it
        // too.
        EXPECT_GT(total, 1.0);
        EXPECT_EQ(c.closed, 0);
    }
}

TEST_F(FilletSegmentsBetweenSupports, CoincidingOrFarFacesGiveNoSegment) {
    Supports p = FilletSegmentsBetweenSupportsWedge();
    // The same plane twice: the middle points lie on each other.
    Supports same = p;
    same.s2 = p.s1;
    auto op = MakeOperator(same, 5.0);
    EXPECT_TRUE(Compute(*op).segments.empty());
    // A second plane far beyond the radius: culled before any fillet.
    using namespace fillet_test;
    // This plane stands at y = 500 with z from 500 to 510, hundreds of units from the first
    // support, while a ball of radius 5 spans only 10.
    const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    Supports far = p;
    far.s2 = MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
    op = MakeOperator(far, 5.0);
    Chain c = Compute(*op);
    EXPECT_TRUE(c.segments.empty());
    EXPECT_TRUE(c.flags.empty());
    // The face is still listed although no segment came of it: an empty chain does not mean empty
    // face lists.
    EXPECT_EQ(c.faces2.size(), 1u);
}

// A trial fillet that gives no chord, or throws on degenerate input.
class NoChordOperator : public HevKrTopFilletOperator310 {
public:
    explicit NoChordOperator(bool throws) : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()), m_throws(throws) {}
    double ComputeGeoFillet(double*) override {
        // Compute does not catch this, so the run itself has to turn it into an empty chain; an
        // escaping exception would fail the test.
        if (m_throws) throw HevKrException();
        return -1.0;
    }

private:
    bool m_throws;
};

TEST_F(FilletSegmentsBetweenSupports, NoChordOrNoSpineGivesAnEmptyChainAndKeepsTheRadius) {
    Supports p = FilletSegmentsBetweenSupportsWedge();
    // A chord fillet measured on a trial fillet that gives no chord.
    for (bool throws : {false, true}) {
        HevKrRefPtr<HevKrTopFilletOperator310> op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new NoChordOperator(throws));
        // Made only for its support bodies. The operator under test is of the derived class, which
        // MakeOperator cannot create, so its other settings are repeated by hand.
        HevKrRefPtr<HevKrTopFilletOperator310> set = MakeOperator(p, 5.0);
        op->SetRadii(5.0, 5.0, 1.5, 0);
        op->support1 = set->support1;
        op->support2 = set->support2;
        op->support1Orientation = p.sign1;
        op->support2Orientation = p.sign2;
        op->firstAttempt = true;
        // These two settings together ask for the chord measurement that calls the overridden
        // ComputeGeoFillet.
        op->filletKind = 2;
        op->chordalType = 1;
        EXPECT_TRUE(Compute(*op).segments.empty()) << throws;
        // Compared exactly: after a failed trial, thrown or not, the operator must hold the very
        // radius and kind set above, so that a later run starts from the caller's values.
        EXPECT_EQ(op->startRadius, 5.0) << throws;
        EXPECT_EQ(op->filletKind, 2) << throws;
    }
    // Sections along a spine without any spine (no implicit spine is made
    // after the first attempt).
    auto op = MakeOperator(p, 5.0);
    op->arcOrientationMode = 1;
    op->firstAttempt = false;
    EXPECT_TRUE(Compute(*op).segments.empty());
    EXPECT_EQ(op->filletKind, 0);
}
