// Host cuts remembered within a scope: every answer, asked once or again,
// is the host's own answer to the same cut asked directly (pieces and their
// areas); only cuts that came back with no piece are answered without the
// host, and only for inputs equal bit for bit to the remembered ones: a
// body or cutter moved by a hair, another side or tolerance, a result
// prepared for the host's next call, or no scope at all, and the host is
// asked.
#include "operators/profile/HevKrHostCut.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

constexpr double kTolerance = 0.01;

// A bicubic patch over [0, 12] x [0, 8] bending in space; `lift` raises one
// inner control point (a body that differs from the unlifted one by a hair).
HevKrRefPtr<KrxNurbsDiPar> Patch(double lift = 0.0) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 12.0, 0.001), KrxKnotVector(4, 0.0, 8.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s->SetControlPoint(i, j, Krx3DPoint(4.0 * i + 0.3 * j * j, 8.0 * j / 3.0 + 0.2 * i * i,
                                                0.8 * std::sin(1.0 * i + 0.7 * j) + (i == 1 && j == 2 ? lift : 0.0)));
    return s;
}

// A cutter as the trim makes one: the ruled surface between a cubic through
// four points moved by +-height along z, the whole shifted by `shift`.
std::unique_ptr<ON_Brep> Cutter(const std::vector<ON_3dPoint>& points, double height, const ON_3dVector& shift) {
    ON_NurbsCurve plus(3, false, 4, 4), minus(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) plus.m_knot[k] = minus.m_knot[k] = knots[k];
    for (int k = 0; k < 4; ++k) {
        const ON_3dPoint q = points[std::size_t(k)] + shift;
        plus.SetCV(k, ON_3dPoint(q.x, q.y, q.z + height));
        minus.SetCV(k, ON_3dPoint(q.x, q.y, q.z - height));
    }
    std::unique_ptr<ON_NurbsSurface> ruled(ON_NurbsSurface::CreateRuledSurface(plus, minus));
    ON_Brep* brep = nullptr;
    if (ruled) CreateSurfaceFaceBrep(brep, ruled.get(), 1);
    return std::unique_ptr<ON_Brep>(brep);
}

double AreaOf(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces) {
    double a = 0.0;
    for (const auto& p : pieces) {
        HevKrTopBodyImpl::FaceList faces;
        p->GetFaces(faces);
        for (const auto& f : faces) a += f->GetArea();
    }
    return a;
}

// The host asked directly, as CutBrepWithHost asks it.
struct HostAnswer {
    int pieces = 0;
    double area = 0.0;
};

HostAnswer AskHost(const ON_Brep& brep, const ON_Brep& cutter, int side, double tolerance) {
    ON_SimpleArray<ON_Brep*> pieces;
    if (side != 0) {
        RhinoBrepTrim(brep, cutter, tolerance, pieces);
    } else {
        RhinoBrepSplit(brep, cutter, tolerance, pieces);
    }
    HostAnswer answer;
    for (int i = 0; i < pieces.Count(); ++i) {
        if (pieces[i] == nullptr) continue;
        ++answer.pieces;
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*pieces[i]);
        answer.area += AreaOf({HevKrRefPtr<HevKrTopBodyImpl>(body->GetBodyImpl())});
        delete pieces[i];
    }
    return answer;
}

int HostCalls(int side) { return zh::CallCount(side != 0 ? zh::HostOp::BrepTrim : zh::HostOp::BrepSplit); }

class HostCutMemoTest : public TrimPlateTest {};

// Cuts across the patch (the host cuts them), beside it and above it (no
// piece), either side and split, each asked twice in a scope: both answers
// are the direct host's; the host is asked the second time exactly where
// its first answer had pieces.
TEST_F(HostCutMemoTest, EveryAnswerInAScopeIsTheHostsOwnAndOnlyFailedCutsAreNotAskedAgain) {
    const HevKrRefPtr<KrxNurbsDiPar> s = Patch();
    const HevKrRefPtr<HevKrTopBody> patchBody = UtilityTest::SurfaceBody(s);
    const HevKrRefPtr<HevKrTopBodyImpl> patch(patchBody->GetBodyImpl());
    const ON_Brep& brep = *GeometryRef<ON_Brep>(patch->GetBrep()).Get();
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(patch.Get(), false);
    ASSERT_TRUE(factory);
    struct Case {
        std::vector<ON_3dPoint> points;
        ON_3dVector shift;
        bool crosses;  // known from the geometry: the cutter runs through the patch from edge to edge
    };
    const std::vector<Case> cases = {
        {{{5, -2, 0}, {5.5, 3, 0}, {6, 6, 0}, {6.5, 12, 0}}, {0, 0, 0}, true},
        {{{-2, 3, 0}, {4, 3.5, 0}, {9, 4.5, 0}, {16, 5, 0}}, {0, 0, 0}, true},
        {{{5, -2, 0}, {5.5, 3, 0}, {6, 6, 0}, {6.5, 12, 0}}, {0, 0, 6}, false},
        {{{-2, 3, 0}, {4, 3.5, 0}, {9, 4.5, 0}, {16, 5, 0}}, {40, 0, 0}, false},
        {{{20, -2, 0}, {21, 3, 0}, {22, 6, 0}, {23, 12, 0}}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ON_Brep> cutter = Cutter(c.points, 3.0, c.shift);
        ASSERT_TRUE(cutter);
        for (int side : {1, -1, 0}) {
            SCOPED_TRACE(testing::Message() << "cutter at " << c.points[0].x << ", shifted " << c.shift.x << ", "
                                            << c.shift.z << ", side " << side);
            const HostAnswer direct = AskHost(brep, *cutter, side, kTolerance);
            if (c.crosses) {
                EXPECT_GT(direct.pieces, 0) << "the host did not cut a patch its cutter crosses";
            } else {
                EXPECT_EQ(direct.pieces, 0) << "the host cut a patch its cutter does not reach";
            }
            const HostCutMemo memo;
            for (int ask = 0; ask < 2; ++ask) {
                const int calls = HostCalls(side), remembered = HostCutMemo::AnsweredFromMemory();
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
                const bool cut = CutBrepWithHost(factory.Get(), brep, *cutter, side, kTolerance, pieces);
                EXPECT_EQ(cut, direct.pieces > 0);
                EXPECT_EQ(int(pieces.size()), direct.pieces);
                EXPECT_NEAR(AreaOf(pieces), direct.area, 1e-9 * (1.0 + direct.area));
                const bool fromMemory = ask == 1 && direct.pieces == 0;
                EXPECT_EQ(HostCalls(side), calls + (fromMemory ? 0 : 1));
                EXPECT_EQ(HostCutMemo::AnsweredFromMemory(), remembered + (fromMemory ? 1 : 0));
            }
        }
    }
}

// A failed cut remembered, then asked with one input changed: the body with
// a control point raised by 1e-9, the cutter moved by 1e-9, the other side,
// another tolerance, a result prepared for the next call; and outside any
// scope, and in a new scope after the first ended. Each is the host's answer,
// asked anew.
TEST_F(HostCutMemoTest, ACutDifferingByAHairOrAskedOutsideTheScopeAsksTheHost) {
    const HevKrRefPtr<HevKrTopBody> patchBody = UtilityTest::SurfaceBody(Patch()),
                                    liftedBody = UtilityTest::SurfaceBody(Patch(1e-9));
    const HevKrRefPtr<HevKrTopBodyImpl> patch(patchBody->GetBodyImpl()), lifted(liftedBody->GetBodyImpl());
    const ON_Brep& brep = *GeometryRef<ON_Brep>(patch->GetBrep()).Get();
    const ON_Brep& liftedBrep = *GeometryRef<ON_Brep>(lifted->GetBrep()).Get();
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(patch.Get(), false);
    ASSERT_TRUE(factory);
    const std::vector<ON_3dPoint> points = {{5, -2, 0}, {5.5, 3, 0}, {6, 6, 0}, {6.5, 12, 0}};
    const std::unique_ptr<ON_Brep> above = Cutter(points, 3.0, {0, 0, 6}), moved = Cutter(points, 3.0, {0, 0, 6 + 1e-9});
    ASSERT_TRUE(above && moved);
    for (int side : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        ASSERT_EQ(AskHost(brep, *above, side, kTolerance).pieces, 0);
        const auto ask = [&](const ON_Brep& body, const ON_Brep& cutter, int asSide, double tolerance) {
            const int calls = HostCalls(asSide);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            const bool cut = CutBrepWithHost(factory.Get(), body, cutter, asSide, tolerance, pieces);
            EXPECT_FALSE(cut);
            EXPECT_TRUE(pieces.empty());
            return HostCalls(asSide) - calls;
        };
        {
            const HostCutMemo memo;
            EXPECT_EQ(ask(brep, *above, side, kTolerance), 1);
            EXPECT_EQ(ask(brep, *above, side, kTolerance), 0) << "the same failed cut asked the host again";
            EXPECT_EQ(ask(liftedBrep, *above, side, kTolerance), 1) << "a body raised by 1e-9";
            EXPECT_EQ(ask(brep, *moved, side, kTolerance), 1) << "a cutter moved by 1e-9";
            EXPECT_EQ(ask(brep, *above, side == 0 ? 1 : -1, kTolerance), 1) << "another side";
            EXPECT_EQ(ask(brep, *above, side, 0.5 * kTolerance), 1) << "another tolerance";
            {
                // An inner scope shares what the outer one remembers.
                const HostCutMemo inner;
                EXPECT_EQ(ask(brep, *above, side, kTolerance), 0);
            }
            EXPECT_EQ(ask(brep, *above, side, kTolerance), 0);
            // A result prepared for the host's next call is taken by it.
            const HevKrRefPtr<HevKrTopBody> plate = Plate();
            zh::PreparedResult r;
            r.value = 1;
            r.breps.Append(new ON_Brep(*GeometryRef<ON_Brep>(HevKrRefPtr<HevKrTopBodyImpl>(plate->GetBodyImpl())->GetBrep()).Get()));
            zh::PrepareNextResult(side == 0 ? zh::HostOp::BrepSplit : zh::HostOp::BrepTrim, std::move(r));
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            EXPECT_TRUE(CutBrepWithHost(factory.Get(), brep, *above, side, kTolerance, pieces));
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_NEAR(AreaOf(pieces), 12.0, 1e-9);
            EXPECT_FALSE(zh::HasPreparedResult(side == 0 ? zh::HostOp::BrepSplit : zh::HostOp::BrepTrim));
        }
        EXPECT_EQ(ask(brep, *above, side, kTolerance), 1) << "outside any scope";
        EXPECT_EQ(ask(brep, *above, side, kTolerance), 1) << "outside any scope";
        const HostCutMemo again;
        EXPECT_EQ(ask(brep, *above, side, kTolerance), 1) << "a new scope remembers nothing of the last";
        EXPECT_EQ(HostCutMemo::AnsweredFromMemory(), 0);
    }
}

}  // namespace
