// The fitting's boundary pieces at the free ends of a chain: where the wall
// runs on past the floor's end the fillet gets a piece along the wall and no
// warning; where both supports end together the warning stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

// A floor z = 0 over x in [0, 40] and a wall y = 0 over x in [-shift, 40]:
// at x = 0 the floor ends while the wall runs on by shift.
fillet_pairs::Supports GbfStaggered(double shift) {
    using namespace fillet_test;
    fillet_pairs::Supports p;
    p.name = "staggered planes";
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    p.s1 = MakePlane(o, x, y, 0.0, 40.0, 0.0, 20.0);
    p.s2 = MakePlane(o, x, z, -shift, 40.0, 0.0, 20.0);
    p.sign1 = KeepsSide(*p.s1, 10, 10, z) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 10, 10, y) ? 1 : -1;
    return p;
}

int GbfPosted(const char* id) {
    auto handler = HevKrErrorMsgHandler::Instance();
    int n = 0;
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        auto m = handler->GetMessage(i);
        if (m && std::strcmp(m->GetId(), id) == 0 && std::strcmp(m->GetGroup(), "ZorFilletDlgWnd") == 0 &&
            m->GetKind() == 2)
            ++n;
    }
    return n;
}

class FilletGeometricBoundaryFit : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        UtilityTest::FreshFactoryTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

TEST_F(FilletGeometricBoundaryFit, TheStaggeredEndGetsItsPieceTheFlushEndWarns) {
    const double shift = 2.0, radius = 3.0;
    const fillet_pairs::Supports pair = GbfStaggered(shift);
    // The allowance is 1.5 times the extension times the fillet's width at
    // that end (r * sqrt 2 between the contacts on these planes): about 6.4
    // for an extension of 1 lets the 2 along the wall in, about 1.3 for 0.2
    // does not.
    for (auto [extension, kind] : {std::pair{1.0, 1}, std::pair{1.0, 2}, std::pair{0.2, 1}}) {
        SCOPED_TRACE(std::to_string(extension) + " kind " + std::to_string(kind));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto op = fillet_pairs::MakeOperator(pair, radius);
        op->SetBoundaryConditions(true, kind, true, true, kind, true, extension);
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
        ASSERT_FALSE(lists.segments.empty());
        ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
        HevKrTopFilletSegment310* first = lists.segments.front().Get();
        HevKrTopFilletSegment310* last = lists.segments.back().Get();
        // Which end of the chain lies at x = -shift.
        Krx3DPoint p, q;
        ASSERT_TRUE(first->GetContactPoint(true, false, false, p, nullptr));
        ASSERT_TRUE(last->GetContactPoint(true, true, false, q, nullptr));
        const bool staggeredAtStart = p[0] < q[0];
        const int startFlags = first->GetBoundaryPieceFlags() & 1;
        const int endFlags = last->GetBoundaryPieceFlags() & 2;
        const int starts = GbfPosted("GeometricStartBoundaryFailed");
        const int ends = GbfPosted("GeometricEndBoundaryFailed");
        if (extension == 1.0) {
            EXPECT_EQ(startFlags, staggeredAtStart ? 1 : 0);
            EXPECT_EQ(endFlags, staggeredAtStart ? 0 : 2);
            // The flush end still warns, the staggered one no more.
            EXPECT_EQ(starts, staggeredAtStart ? 0 : 1);
            EXPECT_EQ(ends, staggeredAtStart ? 1 : 0);
            EXPECT_EQ(op->fittedStartActive, staggeredAtStart ? 0 : 1);
            EXPECT_EQ(op->fittedEndActive, staggeredAtStart ? 1 : 0);
            // The fitted surface follows the wall to its end, and its floor
            // rail stays on the floor.
            double lowest = 1e9, lowestOnFloor = 1e9;
            for (const auto& s : lists.surfaces) {
                double u0, u1, v0, v1;
                s->GetDomain(u0, u1, v0, v1);
                for (int i = 0; i <= 200; ++i) {
                    for (double v : {v0, v1}) {
                        const double uv[2] = {u0 + (u1 - u0) * i / 200.0, v};
                        std::vector<double> e;
                        s->EvaluatePoint(uv, e);
                        if (std::fabs(e[1]) < 1e-3) lowest = std::min(lowest, e[0]);
                        if (std::fabs(e[2]) < 1e-3) lowestOnFloor = std::min(lowestOnFloor, e[0]);
                    }
                }
            }
            EXPECT_NEAR(lowest, -shift, 0.01);
            EXPECT_GE(lowestOnFloor, -op->approxTolerance);
            // With a boundary piece the run's smallest radius is measured on
            // the fitted surface: the radius of its sharpest point on some
            // V line, which lies between the smallest and the largest such
            // radius over all its U values (principal curvatures from the
            // fundamental forms, 201 x 65 samples).
            double smallest = 1e300, largest = 0.0;
            for (const auto& s : lists.surfaces) {
                double u0, u1, v0, v1;
                s->GetDomain(u0, u1, v0, v1);
                for (int i = 0; i <= 200; ++i) {
                    double sharpest = 0.0;
                    for (int j = 0; j <= 64; ++j) {
                        const double uv[2] = {u0 + (u1 - u0) * i / 200.0, v0 + (v1 - v0) * j / 64.0};
                        double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
                        s->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
                        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
                        double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                                       Su[0] * Sv[1] - Su[1] * Sv[0]};
                        const double len = std::sqrt(dot(n, n));
                        if (!(len > 1e-12)) continue;
                        for (double& c : n) c /= len;
                        const double E = dot(Su, Su), F = dot(Su, Sv), G = dot(Sv, Sv), W = E * G - F * F;
                        const double L = dot(n, Suu), M = dot(n, Suv), N = dot(n, Svv);
                        const double K = (L * N - M * M) / W, H = (E * N - 2 * F * M + G * L) / (2 * W);
                        const double root = std::sqrt(std::max(0.0, H * H - K));
                        sharpest = std::max({sharpest, std::fabs(H + root), std::fabs(H - root)});
                    }
                    if (sharpest > 1e-15) {
                        smallest = std::min(smallest, 1.0 / sharpest);
                        largest = std::max(largest, 1.0 / sharpest);
                    }
                }
            }
            EXPECT_GE(op->resultMinimumRadius, smallest * 0.98);
            EXPECT_LE(op->resultMinimumRadius, largest * 1.02);
        } else {
            EXPECT_EQ(startFlags + endFlags, 0);
            EXPECT_EQ(starts, 1);
            EXPECT_EQ(ends, 1);
        }
    }
}

TEST_F(FilletGeometricBoundaryFit, TheGroupFittingAddsThePieceSilently) {
    const double shift = 2.0, radius = 3.0;
    auto op = fillet_pairs::MakeOperator(GbfStaggered(shift), radius);
    op->SetBoundaryConditions(true, 1, true, true, 1, true, 1.0);
    // The group fitting's pieces carry no "beyond" setting, whatever the
    // boundary asks.
    op->startBoundaryBeyond2 = 1;
    op->endBoundaryBeyond2 = 1;
    HevKrTopFilletOperator310::RunLists lists;
    ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, true));
    ASSERT_FALSE(lists.surfaces.empty());
    const int flags = (lists.segments.front()->GetBoundaryPieceFlags() & 1) |
                      (lists.segments.back()->GetBoundaryPieceFlags() & 2);
    // One end, the staggered one, has its piece; nothing is said either way.
    EXPECT_TRUE(flags == 1 || flags == 2) << flags;
    int settings[4] = {-1, -1, -1, -1};
    HevKrTopFilletSegment310* end = flags == 1 ? lists.segments.front().Get() : lists.segments.back().Get();
    ASSERT_TRUE(end->GetBoundarySettings(flags == 1, settings));
    EXPECT_EQ(settings[0], 0);
    EXPECT_EQ(settings[1], 0);
    EXPECT_EQ(settings[2], 0);
    EXPECT_EQ(settings[3], 0);
    EXPECT_EQ(GbfPosted("GeometricStartBoundaryFailed") + GbfPosted("GeometricEndBoundaryFailed"), 0);
    double lowest = 1e9, lowestOnFloor = 1e9;
    for (const auto& s : lists.surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 200; ++i) {
            for (double v : {v0, v1}) {
                const double uv[2] = {u0 + (u1 - u0) * i / 200.0, v};
                std::vector<double> e;
                s->EvaluatePoint(uv, e);
                if (std::fabs(e[1]) < 1e-3) lowest = std::min(lowest, e[0]);
                if (std::fabs(e[2]) < 1e-3) lowestOnFloor = std::min(lowestOnFloor, e[0]);
            }
        }
    }
    EXPECT_NEAR(lowest, -shift, 0.01);
    EXPECT_GE(lowestOnFloor, -op->approxTolerance);
}
