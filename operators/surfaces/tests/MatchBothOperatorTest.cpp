// The match-both operator: what each side's matching and the internal
// reference receive for every mode (recorded by matchings and a reference
// that note their settings), what becomes of the results, and the real run
// with the system's internal reference.
#include "operators/surfaces/HevKrMatchBothOperator.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "operators/surfaces/HevKrTopInternalReference.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using BothSurface = HevKrRefPtr<KrxNurbsDiPar>;
using BothObject = HevKrRefPtr<HevKrTopObject>;

// What one side's matching was given when it ran.
struct BothMatchRecord {
    int continuity = -9;
    bool maxContinuity = true;
    int blendOption = -9;
    int paramFlag = -9;
    int edge1Continuity = -9;
    int edge2Continuity = -9;
    // Held, so that what a run made and dropped can still be looked at.
    HevKrRefPtr<HevKrTopObject> matchingEdge;
    HevKrRefPtr<HevKrTopObject> surfaceBody;
    HevKrRefPtr<HevKrTopObject> referenceEdge;
    HevKrRefPtr<HevKrTopObject> referenceBody;
};

// A matching that records its settings and answers a given surface.
class BothRecordingMatching : public HevKrMatchingOperator120 {
public:
    BothRecordingMatching(HevKrConfig* config, std::vector<BothMatchRecord>* log, BothSurface answer)
        : HevKrMatchingOperator120(config), m_log(log), m_answer(answer) {}

    bool Run() override {
        BothMatchRecord r;
        r.continuity = Continuity;
        r.maxContinuity = MatchMaxContinuity;
        r.blendOption = BlendOption;
        r.paramFlag = ParamFlag;
        r.edge1Continuity = Edge1Continuity;
        r.edge2Continuity = Edge2Continuity;
        r.matchingEdge = MatchingEdge;
        r.surfaceBody = SurfaceBody;
        r.referenceEdge = ReferenceEdge;
        r.referenceBody = ReferenceBody;
        m_log->push_back(r);
        Result = m_answer;
        return static_cast<bool>(m_answer);
    }

private:
    std::vector<BothMatchRecord>* m_log;
    BothSurface m_answer;
};

// An internal reference that hands out given bodies.
class BothRecordingReference : public HevKrTopInternalReference {
public:
    BothRecordingReference(const HevKrRefPtr<HevKrConfig>& config, BothObject surface, BothObject curve)
        : HevKrTopInternalReference(config), m_surface(surface), m_curve(curve) {}
    bool Execute() override {
        ++runs;
        return true;
    }
    void GetResults(BothObject& surface, BothObject& curve) const override {
        surface = m_surface;
        curve = m_curve;
    }
    int runs = 0;

private:
    BothObject m_surface;
    BothObject m_curve;
};

class BothUnderTest : public HevKrMatchBothOperator {
public:
    explicit BothUnderTest(const HevKrRefPtr<HevKrConfig>& config) : HevKrMatchBothOperator(config) {}

    std::vector<BothMatchRecord> log;
    // Side 1's matching answers answers[0], side 2's answers[1] (by the
    // order in which they are made within a run).
    BothSurface answers[2];
    BothObject referenceSurface;
    BothObject referenceCurve;
    std::vector<HevKrRefPtr<BothRecordingReference>> references;
    // The system's own matchings instead of recording ones.
    bool realMatching = false;

protected:
    HevKrRefPtr<HevKrMatchingOperator> CreateSideMatching() override {
        if (realMatching) {
            return HevKrMatchBothOperator::CreateSideMatching();
        }
        const BothSurface answer = answers[m_made++ % 2];
        return HevKrMakeRef<BothRecordingMatching>(HevKrMakeRef<HevKrConfig>().Get(), &log, answer);
    }
    HevKrRefPtr<HevKrTopInternalReference> CreateReference() override {
        references.push_back(
            HevKrMakeRef<BothRecordingReference>(HevKrMakeRef<HevKrConfig>(), referenceSurface, referenceCurve));
        return references.back();
    }

private:
    int m_made = 0;
};

BothSurface BothPatch(double x0, double x1, double z) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s->SetControlPoint(i, j, Krx3DPoint(x0 + (x1 - x0) * i / 3.0, 10.0 * j / 3.0, z));
    return s;
}

HevKrRefPtr<HevKrTopBody> BothCurveBody(const Krx3DPoint& a, const Krx3DPoint& b) {
    const double values[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    HevKrRefPtr<KrxCurve> curve = HevKrRefPtr<KrxCurve>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curve, false);
}

HevKrRefPtr<HevKrTopBody> BothFaceBody(const BothSurface& s) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, s, 1);
}

// Two patches side by side in z = 0 meeting along x = 10, their meeting
// edges (running the same way unless `opposite`) and a reference.
struct BothFixture {
    explicit BothFixture(bool opposite = false) {
        face1 = BothFaceBody(BothPatch(0.0, 10.0, 0.0));
        face2 = BothFaceBody(BothPatch(10.0, 20.0, 0.0));
        edge1 = BothCurveBody(Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0));
        edge2 = opposite ? BothCurveBody(Krx3DPoint(10, 10, 0), Krx3DPoint(10, 0, 0))
                         : BothCurveBody(Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0));
        refSurface = BothFaceBody(BothPatch(9.0, 11.0, 1.0));
        refCurve = BothCurveBody(Krx3DPoint(10, 0, 1), Krx3DPoint(10, 10, 1));
    }
    void Into(HevKrMatchBothOperator& op) const { op.SetInput(edge1, face1, edge2, face2); }
    BothObject face1, face2, edge1, edge2, refSurface, refCurve;
};

HevKrRefPtr<BothUnderTest> BothOperator(const BothFixture& f) {
    auto op = HevKrMakeRef<BothUnderTest>(HevKrMakeRef<HevKrConfig>());
    f.Into(*op);
    op->answers[0] = BothPatch(0.0, 10.0, 0.5);
    op->answers[1] = BothPatch(10.0, 20.0, 0.5);
    op->referenceSurface = f.refSurface;
    op->referenceCurve = f.refCurve;
    return op;
}

class MatchBoth : public UtilityTest::FreshHostResultsTest {};

TEST_F(MatchBoth, MakeFunctionNeedsAConfiguration) {
    EXPECT_FALSE(CreateMatchBothOperator(HevKrRefPtr<HevKrConfig>()));
    const HevKrRefPtr<HevKrMatchBothOperator> op = CreateMatchBothOperator(HevKrMakeRef<HevKrConfig>());
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->IsA(HevKrMatchBothOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(op->IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
    EXPECT_EQ(op->GetMode(), 0);
    EXPECT_EQ(op->GetContinuity(), 0);
    BothSurface r1 = BothPatch(0, 1, 0);
    BothSurface r2 = BothPatch(0, 1, 0);
    op->GetResults(r1, r2);
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
}

TEST_F(MatchBoth, ModesGiveTheReferenceKindAndTheContinuities) {
    struct Case {
        int mode;
        int continuity;
        bool reference;
        int kind;
        int referenceContinuity;
        int matchingContinuity;
    };
    const Case cases[] = {
        {0, 2, true, 1, 2, 2},   {1, 2, true, 2, 2, 2},  {2, 1, true, 3, 1, 1},  {3, 0, true, 0, 1, 0},
        {3, 2, true, 0, 2, 0},   {5, 2, false, 0, 0, 0}, {6, 2, false, 0, 0, 0}, {0, 5, true, 1, 3, 3},
        {-1, 2, true, 1, 2, 2},  {-7, 1, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const BothFixture f;
        const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
        op->SetMode(c.mode);
        op->SetContinuity(c.continuity);
        op->SetParameterFlags(1, 7);
        op->SetEdgeContinuities(2, 2);
        EXPECT_FALSE(op->Run()) << c.mode;
        ASSERT_EQ(op->references.size(), c.reference ? 1u : 0u) << c.mode;
        if (c.reference) {
            EXPECT_EQ(op->references[0]->runs, 1);
            EXPECT_EQ(op->references[0]->GetMode(), c.kind) << c.mode;
            EXPECT_EQ(op->references[0]->GetContinuity(), c.referenceContinuity) << c.mode << " " << c.continuity;
        }
        ASSERT_EQ(op->log.size(), 2u) << c.mode;
        for (int side = 0; side < 2; ++side) {
            const BothMatchRecord& r = op->log[side];
            EXPECT_EQ(r.continuity, c.matchingContinuity) << c.mode << " " << side;
            EXPECT_FALSE(r.maxContinuity);
            EXPECT_EQ(r.blendOption, -1);
            EXPECT_EQ(r.paramFlag, 1);
            // The edge continuities go on only when the matching asks for
            // more than G0.
            const int edgeContinuity = c.matchingContinuity > 0 ? 2 : 0;
            EXPECT_EQ(r.edge1Continuity, edgeContinuity) << c.mode;
            EXPECT_EQ(r.edge2Continuity, edgeContinuity) << c.mode;
            EXPECT_EQ(r.matchingEdge.Get(), side == 0 ? f.edge1.Get() : f.edge2.Get());
            EXPECT_EQ(r.surfaceBody.Get(), side == 0 ? f.face1.Get() : f.face2.Get());
            // Without a reference (modes above 4) both match onto nothing.
            EXPECT_EQ(r.referenceEdge.Get(), c.reference ? f.refCurve.Get() : nullptr) << c.mode;
            EXPECT_EQ(r.referenceBody.Get(), c.reference ? f.refSurface.Get() : nullptr) << c.mode;
        }
        BothSurface r1, r2;
        op->GetResults(r1, r2);
        EXPECT_EQ(r1.Get(), op->answers[0].Get());
        EXPECT_EQ(r2.Get(), op->answers[1].Get());
    }
}

TEST_F(MatchBoth, EdgeContinuitiesFollowTheDirectionOfTheEdges) {
    struct Case {
        bool opposite;
        int first;
        int second;
        int continuity;
        int side2First;
        int side2Second;
    };
    const Case cases[] = {
        {true, 1, 2, 2, 2, 1},
        {false, 1, 2, 2, 1, 2},
        {true, 2, 2, 2, 2, 2},
        // G0 matchings get no edge continuities at all.
        {true, 1, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const BothFixture f(c.opposite);
        const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
        op->SetContinuity(c.continuity);
        op->SetEdgeContinuities(c.first, c.second);
        op->Run();
        ASSERT_EQ(op->log.size(), 2u);
        EXPECT_EQ(op->log[0].edge1Continuity, c.continuity > 0 ? c.first : 0) << c.opposite;
        EXPECT_EQ(op->log[0].edge2Continuity, c.continuity > 0 ? c.second : 0) << c.opposite;
        EXPECT_EQ(op->log[1].edge1Continuity, c.side2First) << c.opposite << " " << c.first << c.second;
        EXPECT_EQ(op->log[1].edge2Continuity, c.side2Second) << c.opposite << " " << c.first << c.second;
    }
}

TEST_F(MatchBoth, MissingFacesKeepTheEarlierResults) {
    const BothFixture f;
    const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
    op->Run();
    ASSERT_EQ(op->log.size(), 2u);
    const BothSurface first = op->answers[0];
    const BothSurface second = op->answers[1];
    for (int missing = 0; missing < 2; ++missing) {
        op->SetInput(f.edge1, missing == 0 ? BothObject() : f.face1, f.edge2, missing == 1 ? BothObject() : f.face2);
        op->answers[0] = BothPatch(0, 1, 9);
        op->answers[1] = BothPatch(0, 1, 9);
        EXPECT_FALSE(op->Run());
        BothSurface r1, r2;
        op->GetResults(r1, r2);
        EXPECT_EQ(r1.Get(), first.Get()) << missing;
        EXPECT_EQ(r2.Get(), second.Get()) << missing;
    }
    // Nothing else was made or run.
    EXPECT_EQ(op->log.size(), 2u);
    EXPECT_EQ(op->references.size(), 1u);
}

TEST_F(MatchBoth, MatchingThatMakesNothingEmptiesItsResult) {
    const BothFixture f;
    const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
    op->Run();
    op->answers[1] = BothSurface();
    op->Run();
    BothSurface r1, r2;
    op->GetResults(r1, r2);
    EXPECT_EQ(r1.Get(), op->answers[0].Get());
    EXPECT_FALSE(r2);
}

TEST_F(MatchBoth, TheSystemsReferenceIsBuiltForEveryModeThatNeedsIt) {
    // With the system's own matchings and internal reference: the make
    // function needs a configuration, the reference answers false but hands
    // out a surface and a curve, and every mode that needs it makes both
    // results; the matchings onto nothing (mode 6) make none. The faces
    // given are left as they were.
    const BothFixture f;
    HevKrRefPtr<HevKrTopInternalReference> reference;
    CreateInternalReference(reference, HevKrMakeRef<HevKrConfig>());
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetMode(), 0);
    EXPECT_EQ(reference->GetContinuity(), 0);
    HevKrRefPtr<HevKrTopInternalReference> none = reference;
    CreateInternalReference(none, HevKrRefPtr<HevKrConfig>());
    EXPECT_FALSE(none);
    reference->SetInputs(f.edge1, f.face1, f.edge2, f.face2);
    reference->SetMode(1, 2);
    EXPECT_FALSE(reference->Execute());
    BothObject surface, curve;
    reference->GetResults(surface, curve);
    EXPECT_TRUE(surface);
    EXPECT_TRUE(curve);

    for (const int mode : {0, 1, 2, 3, 6}) {
        const HevKrRefPtr<HevKrMatchBothOperator> op = CreateMatchBothOperator(HevKrMakeRef<HevKrConfig>());
        f.Into(*op);
        op->SetMode(mode);
        op->SetContinuity(1);
        EXPECT_FALSE(op->Run());
        BothSurface r1, r2;
        op->GetResults(r1, r2);
        EXPECT_EQ(static_cast<bool>(r1), mode != 6) << mode;
        EXPECT_EQ(static_cast<bool>(r2), mode != 6) << mode;
    }
    std::vector<BothSurface> surfaces;
    dynamic_cast<HevKrTopBody*>(f.face1.Get())->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    Krx3DPoint p;
    surfaces[0]->GetControlPoint(3, 3, p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(10, 10, 0)), 0.0);
}

TEST_F(MatchBoth, BothFacesMeetTheSameReferenceWhenOneIsGiven) {
    // Two patches with a gap between x = 10 and x = 10.5 and a step of 0.3
    // in height; the reference is the line x = 10.25, z = 0.15 on the plane
    // z = 0.15. Matched with G0 from both sides, both meeting boundaries
    // lie on that line: the faces meet.
    const HevKrRefPtr<BothUnderTest> op = HevKrMakeRef<BothUnderTest>(HevKrMakeRef<HevKrConfig>());
    op->realMatching = true;
    const BothObject face1 = BothFaceBody(BothPatch(0.0, 10.0, 0.0));
    const BothObject face2 = BothFaceBody(BothPatch(10.5, 20.0, 0.3));
    op->SetInput(BothCurveBody(Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0)), face1,
                 BothCurveBody(Krx3DPoint(10.5, 0, 0.3), Krx3DPoint(10.5, 10, 0.3)), face2);
    op->referenceSurface = BothFaceBody(BothPatch(9.0, 11.5, 0.15));
    op->referenceCurve = BothCurveBody(Krx3DPoint(10.25, 0, 0.15), Krx3DPoint(10.25, 10, 0.15));
    op->SetMode(0);
    op->SetContinuity(0);
    op->SetParameterFlags(1, 0);
    op->Run();
    BothSurface r1, r2;
    op->GetResults(r1, r2);
    ASSERT_TRUE(r1);
    ASSERT_TRUE(r2);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        Krx3DPoint p1, p2;
        const double uv1[2] = {r1->GetEndU(), r1->GetStartV() + t * (r1->GetEndV() - r1->GetStartV())};
        const double uv2[2] = {r2->GetStartU(), r2->GetStartV() + t * (r2->GetEndV() - r2->GetStartV())};
        r1->EvaluatePointTo(uv1, p1);
        r2->EvaluatePointTo(uv2, p2);
        for (const Krx3DPoint& p : {p1, p2}) {
            EXPECT_NEAR(p[0], 10.25, 1e-3) << t;
            EXPECT_NEAR(p[2], 0.15, 1e-3) << t;
        }
        EXPECT_LT(p1.DistanceTo(p2), 2e-3) << t;
    }
    // The far sides stay where they were.
    Krx3DPoint far;
    const double uv[2] = {r1->GetStartU(), r1->GetStartV()};
    r1->EvaluatePointTo(uv, far);
    EXPECT_LT(far.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-9);
}

TEST_F(MatchBoth, CrossingModeIntersectsTheFaces) {
    // Faces that do not cross: the run ends, the results of an earlier run
    // stay, nothing is matched.
    {
        const BothFixture f;
        const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
        op->Run();
        const BothSurface first = op->answers[0];
        op->SetInput(f.edge1, f.face1, f.edge2, BothFaceBody(BothPatch(10.0, 20.0, 5.0)));
        op->SetMode(4);
        const int before = zh::CallCount(zh::HostOp::IntersectBreps);
        op->answers[0] = BothPatch(0, 1, 9);
        zh::PreparedResult none;
        none.value = 1;
        zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(none));
        op->Run();
        EXPECT_EQ(zh::CallCount(zh::HostOp::IntersectBreps), before + 1);
        BothSurface r1, r2;
        op->GetResults(r1, r2);
        EXPECT_EQ(r1.Get(), first.Get());
        EXPECT_EQ(op->log.size(), 2u);
    }
    // A crossing curve whose ends lie on the boundaries of neither face:
    // no limiting curve, no trimming; the run goes on as mode 0 on the
    // given faces. The crossing comes from intersecting the two faces.
    {
        const BothFixture f;
        const HevKrRefPtr<BothUnderTest> op = BothOperator(f);
        op->SetMode(4);
        op->SetContinuity(1);
        const int before = zh::CallCount(zh::HostOp::IntersectBreps);
        zh::PreparedResult crossing;
        crossing.value = 1;
        crossing.curves.Append(new ON_LineCurve(ON_3dPoint(5, 3, 0), ON_3dPoint(15, 7, 0)));
        zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(crossing));
        op->Run();
        EXPECT_EQ(zh::CallCount(zh::HostOp::IntersectBreps), before + 1);
        ASSERT_EQ(op->references.size(), 1u);
        EXPECT_EQ(op->references[0]->GetMode(), 1);
        EXPECT_EQ(op->references[0]->GetContinuity(), 1);
        ASSERT_EQ(op->log.size(), 2u);
        EXPECT_EQ(op->log[0].surfaceBody.Get(), f.face1.Get());
        EXPECT_EQ(op->log[1].surfaceBody.Get(), f.face2.Get());
        EXPECT_EQ(op->log[0].continuity, 1);
    }
}


TEST_F(MatchBoth, CrossingFacesArePreMatchedOntoTheirCrossingFirst) {
    // A horizontal patch (z = 0, x and y in [0, 10]) and a vertical one
    // (x = 5, y in [-5, 15], z in [-5, 5]) cross along x = 5, z = 0; the
    // crossing's ends lie on the horizontal patch's boundary only, so the
    // vertical patch gets limiting curves there. Both faces are cut back to
    // the cut wire and G0-matched onto it (no reference surface); the main
    // matchings then work on those pre-matched faces.
    auto vertical = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    vertical->SetControlPoint(0, 0, Krx3DPoint(5, -5, -5));
    vertical->SetControlPoint(1, 0, Krx3DPoint(5, 15, -5));
    vertical->SetControlPoint(0, 1, Krx3DPoint(5, -5, 5));
    vertical->SetControlPoint(1, 1, Krx3DPoint(5, 15, 5));
    const HevKrRefPtr<BothUnderTest> op = HevKrMakeRef<BothUnderTest>(HevKrMakeRef<HevKrConfig>());
    op->answers[0] = BothPatch(0.0, 5.0, 0.0);
    op->answers[1] = BothPatch(5.0, 10.0, 0.0);
    const BothObject face1 = BothFaceBody(BothPatch(0.0, 10.0, 0.0));
    const BothObject face2 = BothFaceBody(vertical);
    op->SetInput(BothCurveBody(Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0)), face1,
                 BothCurveBody(Krx3DPoint(5, -5, -5), Krx3DPoint(5, 15, -5)), face2);
    op->referenceCurve = BothCurveBody(Krx3DPoint(5, 0, 0), Krx3DPoint(5, 10, 0));
    op->SetMode(4);
    op->SetContinuity(1);
    zh::PreparedResult crossing;
    crossing.value = 1;
    crossing.curves.Append(new ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 10, 0)));
    zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(crossing));
    op->Run();
    ASSERT_EQ(op->log.size(), 4u);
    for (int side = 0; side < 2; ++side) {
        const BothMatchRecord& pre = op->log[side];
        EXPECT_EQ(pre.continuity, 0);
        EXPECT_EQ(pre.referenceBody.Get(), nullptr);
        ASSERT_NE(pre.referenceEdge.Get(), nullptr);
        EXPECT_EQ(pre.referenceEdge.Get(), op->log[0].referenceEdge.Get());
        EXPECT_NE(pre.surfaceBody.Get(), side == 0 ? face1.Get() : face2.Get());
        // The wire the faces were cut back to runs along the crossing.
        const auto* wire = dynamic_cast<const HevKrTopBody*>(pre.referenceEdge.Get());
        ASSERT_NE(wire, nullptr);
        for (const Krx3DPoint& p : {Krx3DPoint(5, 2, 0), Krx3DPoint(5, 8, 0)}) {
            EXPECT_LT(wire->ClosestPoint(p, nullptr, nullptr, 0.0), 1e-6);
        }
        // The main matching of the side works on its pre-matched face.
        const BothMatchRecord& main = op->log[2 + side];
        EXPECT_EQ(main.continuity, 1);
        EXPECT_EQ(main.referenceEdge.Get(), op->referenceCurve.Get());
        const auto* matched = dynamic_cast<const HevKrTopBody*>(main.surfaceBody.Get());
        ASSERT_NE(matched, nullptr);
        std::vector<BothSurface> surfaces;
        matched->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        Krx3DPoint corner, expected;
        surfaces[0]->GetControlPoint(3, 3, corner);
        op->answers[side]->GetControlPoint(3, 3, expected);
        EXPECT_LT(corner.DistanceTo(expected), 1e-12) << side;
    }
}

}  // namespace
