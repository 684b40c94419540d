// The four-sided matching on the middle patch of a 3 x 3 grid cut from one
// smooth sheet, the middle lifted and tilted: the match is judged by
// independent measures on the border's OpenCASCADE twins (distance to each
// neighbour's edge, the angle between the normals, the normal curvature
// across each side), the level-by-level protocol by the edge matching
// operators it runs, and the bookkeeping by the journal records, the
// messages and the deviation lists.
#include "operators/surfaces/HevKr4SideMatchOperator.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom_Curve.hxx>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "testing/OrvaneMatchGrid.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

// What an edge matching operator was asked to do: a measure, or a run
// (with the surface as it stood before it, measured independently when the
// test asks for it).
struct SideRun {
    bool run = false;
    const HevKrTopObject* reference = nullptr;
    int level = -1;
    int blendOption = 0;
    bool keepPosition = false;
    bool keepTangent = false;
    MatchingTest::EdgeMaxima before;
};

using IndependentMeasure = std::function<MatchingTest::EdgeMaxima(const HevKrRefPtr<KrxNurbsDiPar>&,
                                                                   const HevKrTopObject*)>;

HevKrRefPtr<KrxNurbsDiPar> FourSideFirstSurface(const HevKrTopObject* object) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object)) body->GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces[0];
}

// The edge matching operator, recording each measure and run before it
// does it.
class RecordedMatching : public HevKrMatchingOperator120 {
public:
    RecordedMatching(HevKrConfig* config, std::vector<SideRun>* log, const IndependentMeasure* measure)
        : HevKrMatchingOperator120(config), m_log(log), m_measure(measure) {}
    bool Run() override {
        Note(true);
        return HevKrMatchingOperator120::Run();
    }
    void MeasureDeviations(double& distance, double& angle, double& curvature, double& g3, int index,
                           bool display) override {
        Note(false);
        HevKrMatchingOperator120::MeasureDeviations(distance, angle, curvature, g3, index, display);
    }

private:
    void Note(bool run) {
        SideRun r{run, ReferenceEdge.Get(), Continuity, BlendOption, KeepPosition, KeepTangent, {}};
        if (m_measure != nullptr && *m_measure) r.before = (*m_measure)(FourSideFirstSurface(SurfaceBody.Get()), r.reference);
        m_log->push_back(r);
    }
    std::vector<SideRun>* m_log;
    const IndependentMeasure* m_measure;
};

class RecordingFourSideMatch : public HevKr4SideMatchOperator {
public:
    using HevKr4SideMatchOperator::HevKr4SideMatchOperator;
    std::vector<SideRun> log;
    IndependentMeasure measure;
    // The runs only, in order.
    std::vector<SideRun> Runs() const {
        std::vector<SideRun> out;
        for (const SideRun& r : log)
            if (r.run) out.push_back(r);
        return out;
    }

protected:
    HevKrRefPtr<HevKrMatchingOperator> CreateSideMatching() override {
        return HevKrRefPtr<HevKrMatchingOperator>(HevKrMakeRef<RecordedMatching>(configuration.Get(), &log, &measure));
    }
};

struct JournalEntry {
    bool flag = false;
    HevKrJournal::ObjectList inputs, results;
    int tag = 0;
};

class RecordingJournal : public HevKrJournal {
public:
    void Record(bool flag, const ObjectList& inputs, const ObjectList& results, int tag) override {
        entries.push_back({flag, inputs, results, tag});
    }
    std::vector<JournalEntry> entries;
};

class FourSideMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        config = HevKrMakeRef<HevKrConfig>();
        grid = OrvaneMatchGrid::MakeGrid();
        middleBody = Holder(UtilityTest::SurfaceBody(grid.patch[1][1]));
        for (int k = 0; k < 4; ++k) {
            const OrvaneMatchGrid::Neighbour& n = OrvaneMatchGrid::Neighbours()[k];
            const HevKrRefPtr<KrxNurbsDiPar>& neighbour = grid.patch[n.i][n.j];
            referenceBody[k] = Holder(UtilityTest::SurfaceBody(neighbour));
            referenceEdge[k] = Holder(
                UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(neighbour->GetBoundaryCurve(n.facingSide))}));
            referenceTwin[k] = MatchingTest::TwinOf(referenceBody[k].Get());
            for (TopExp_Explorer it(referenceTwin[k], TopAbs_FACE); it.More(); it.Next()) {
                const Handle(Geom_Surface) twin = BRep_Tool::Surface(TopoDS::Face(it.Current()));
                double u0, u1, v0, v1;
                twin->Bounds(u0, u1, v0, v1);
                Handle(Geom_Curve) iso;
                double a = u0, b = u1;
                if (n.facingSide == 0 || n.facingSide == 3) {
                    iso = twin->UIso(n.facingSide == 0 ? u0 : u1);
                    a = v0;
                    b = v1;
                } else {
                    iso = twin->VIso(n.facingSide == 1 ? v0 : v1);
                }
                referenceEdgeTwin[k] = BRepBuilderAPI_MakeEdge(iso, a, b).Edge();
            }
        }
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTopFactory::ReleaseInstance();
    }

    // The protocol of the callers up to Execute, the sides in the middle's
    // side order.
    template <class Op = HevKr4SideMatchOperator>
    HevKrRefPtr<Op> MakeOperator(const int continuities[4], const Holder& body,
                                 const HevKrRefPtr<HevKrJournal>& journal = HevKrRefPtr<HevKrJournal>()) {
        auto op = HevKrMakeRef<Op>(config, journal);
        op->SetInputBody(body);
        op->SetSides(referenceEdge[0], referenceBody[0], referenceEdge[1], referenceBody[1], referenceEdge[2],
                     referenceBody[2], referenceEdge[3], referenceBody[3]);
        op->SetContinuities(continuities[0], continuities[1], continuities[2], continuities[3]);
        op->SetTolerances(0.001, 0.00872664626, 0.1, 0.1);
        return op;
    }

    // The independent measure of side k of the surface.
    MatchingTest::EdgeMaxima Independent(const HevKrRefPtr<KrxNurbsDiPar>& surface, int k) const {
        const int side = OrvaneMatchGrid::Neighbours()[k].middleSide;
        const auto samples = MatchingTest::MeasureBoundary(surface, side, referenceTwin[k], 41, &referenceEdgeTwin[k]);
        EXPECT_EQ(samples.size(), 41u) << k;
        return MatchingTest::Maxima(samples);
    }

    // Which side a reference edge belongs to (-1 none).
    int SideOf(const HevKrTopObject* reference) const {
        for (int k = 0; k < 4; ++k)
            if (referenceEdge[k].Get() == reference) return k;
        return -1;
    }
    // The independent measure as the recording operators call it.
    IndependentMeasure Measure() const {
        return [this](const HevKrRefPtr<KrxNurbsDiPar>& surface, const HevKrTopObject* reference) {
            const int k = SideOf(reference);
            return k < 0 || !surface ? MatchingTest::EdgeMaxima() : Independent(surface, k);
        };
    }

    HevKrRefPtr<HevKrConfig> config;
    OrvaneMatchGrid::Grid grid;
    Holder middleBody;
    Holder referenceBody[4], referenceEdge[4];
    TopoDS_Shape referenceTwin[4], referenceEdgeTwin[4];
};

TEST_F(FourSideMatchTest, TheGridNeedsMatchingOnEverySide) {
    // The sheet's own middle meets its neighbours; the moved one does not.
    for (int k = 0; k < 4; ++k) {
        const MatchingTest::EdgeMaxima exact = Independent(grid.sheetMiddle, k);
        EXPECT_LT(exact.distance, 1e-9) << k;
        EXPECT_LT(exact.angle, 1e-7) << k;
        EXPECT_LT(exact.curvature, 1e-5) << k;
        const MatchingTest::EdgeMaxima moved = Independent(grid.patch[1][1], k);
        EXPECT_GT(moved.distance, 0.05) << k;
        EXPECT_GT(moved.angle, 0.01) << k;
    }
}

TEST_F(FourSideMatchTest, AllFourSidesMeetTheirNeighboursAsMeasuredOnTheTwins) {
    for (int c : {1, 2}) {
        const int continuities[4] = {c, c, c, c};
        HevKrRefPtr<HevKr4SideMatchOperator> op = MakeOperator(continuities, middleBody);
        ASSERT_TRUE(op->Execute()) << c;
        const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
        ASSERT_TRUE(matched) << c;
        double worst[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
            const MatchingTest::EdgeMaxima after = Independent(matched, k);
            ASSERT_EQ(after.onFace, 41) << c << " side " << k;
            EXPECT_LT(after.distance, op->distanceTolerance) << c << " side " << k;
            EXPECT_LT(after.angle, op->angleTolerance) << c << " side " << k;
            if (c == 2) {
                EXPECT_LT(after.curvature, op->curvatureTolerance) << c << " side " << k;
            }
            worst[0] = std::max(worst[0], after.distance);
            worst[1] = std::max(worst[1], after.angle);
            worst[2] = std::max(worst[2], after.magnitudes);
        }
        double d = -1, a = -1, cv = -1, g = -1;
        op->GetMaxDeviations(d, a, cv, g);
        // Within 10 %, or within a hundredth of the tolerance for figures
        // far below it (the two measures sample the side differently).
        EXPECT_NEAR(d, worst[0], std::max(0.1 * worst[0], 0.01 * op->distanceTolerance)) << c;
        EXPECT_NEAR(a, worst[1], std::max(0.1 * worst[1], 0.01 * op->angleTolerance)) << c;
        if (c == 2) {
            // The operator reports the curvature deviation in percent.
            EXPECT_NEAR(cv, 100.0 * worst[2], std::max(0.1 * 100.0 * worst[2], op->curvatureTolerance)) << c;
        } else {
            EXPECT_EQ(cv, 0.0) << c;
        }
        EXPECT_EQ(g, 0.0) << c;  // no side measured G3
    }
}

// Continuity 0 everywhere: only level 0 runs, first with blend option 1 on
// every side, then with -1; a side is matched only when its distance is
// above the tolerance at that moment.
TEST_F(FourSideMatchTest, PositionOnlyIsMatchedAtLevelZeroTwiceAndOnlyWhereNeeded) {
    const int continuities[4] = {0, 0, 0, 0};
    auto op = MakeOperator<RecordingFourSideMatch>(continuities, middleBody);
    op->measure = Measure();
    ASSERT_TRUE(op->Execute());
    const std::vector<SideRun> runs = op->Runs();
    ASSERT_GE(runs.size(), 4u);
    // The first pass: blend option 1, sides from the last to the first.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(runs[size_t(r)].level, 0);
        EXPECT_EQ(runs[size_t(r)].blendOption, 1);
        EXPECT_EQ(SideOf(runs[size_t(r)].reference), 3 - r);
    }
    for (size_t r = 4; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].level, 0);
        EXPECT_EQ(runs[r].blendOption, -1);
    }
    // Every measure of the matching levels is followed by a run exactly when
    // the side was out of position (the measures after the last run are the
    // final ones: no run follows them).
    size_t measures = 0;
    for (size_t e = 0; e < op->log.size(); ++e) {
        const SideRun& m = op->log[e];
        if (m.run) continue;
        const bool followed = e + 1 < op->log.size() && op->log[e + 1].run;
        if (!followed && e + 4 >= op->log.size()) continue;  // the final measures
        ++measures;
        EXPECT_EQ(followed, m.before.distance > op->distanceTolerance) << e << " " << m.before.distance;
    }
    EXPECT_EQ(measures, 8u);  // four sides, two passes
    const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
    ASSERT_TRUE(matched);
    for (int k = 0; k < 4; ++k) EXPECT_LT(Independent(matched, k).distance, op->distanceTolerance) << k;
    // Angles and curvatures were not asked for.
    double d, a, c, g;
    op->GetMaxDeviations(d, a, c, g);
    EXPECT_GE(d, 0.0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(g, 0.0);

    // A patch already in place is left alone.
    auto exact = MakeOperator<RecordingFourSideMatch>(continuities, Holder(UtilityTest::SurfaceBody(grid.sheetMiddle)));
    ASSERT_TRUE(exact->Execute());
    EXPECT_TRUE(exact->Runs().empty());
    const HevKrRefPtr<KrxNurbsDiPar> same = FourSideFirstSurface(exact->GetResult().Get());
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->IsEqual(*grid.sheetMiddle, 1e-12));
}

// The sheet's middle with a bump near its U end that leaves every boundary
// in place: only that side is out of tangency, and only it is matched, at
// level 1 with the position kept.
TEST_F(FourSideMatchTest, ASideWithinItsAngleIsNotTouchedAtLevelOne) {
    auto bumped = HevKrMakeRef<KrxNurbsDiPar>(*grid.sheetMiddle);
    const int n = bumped->GetNumberOfControlPointsU(), m = bumped->GetNumberOfControlPointsV();
    ASSERT_GE(m, 6);
    for (int j = 2; j <= m - 3; ++j) {
        Krx3DPoint p;
        bumped->GetControlPoint(n - 2, j, p);
        bumped->SetControlPoint(n - 2, j, Krx3DPoint(p[0], p[1], p[2] + 0.2));
    }
    for (int k = 0; k < 4; ++k) {
        const MatchingTest::EdgeMaxima before = Independent(bumped, k);
        EXPECT_LT(before.distance, 1e-9) << k;
        if (k == 3) {
            EXPECT_GT(before.angle, 0.01);
        } else {
            EXPECT_LT(before.angle, 1e-7) << k;
        }
    }
    const int continuities[4] = {1, 1, 1, 1};
    auto op = MakeOperator<RecordingFourSideMatch>(continuities, Holder(UtilityTest::SurfaceBody(bumped)));
    ASSERT_TRUE(op->Execute());
    const std::vector<SideRun> runs = op->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(SideOf(runs[0].reference), 3);
    EXPECT_EQ(runs[0].level, 1);
    EXPECT_EQ(runs[0].blendOption, -1);
    EXPECT_TRUE(runs[0].keepPosition);
    const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
    ASSERT_TRUE(matched);
    for (int k = 0; k < 4; ++k) {
        const MatchingTest::EdgeMaxima after = Independent(matched, k);
        EXPECT_LT(after.distance, op->distanceTolerance) << k;
        EXPECT_LT(after.angle, op->angleTolerance) << k;
    }
}

// Sides 1 and 3 at continuity 2, sides 2 and 4 at 0: from level 1 on only
// sides 1 and 3 take part, and at level 2 side 3 is matched before side 1.
TEST_F(FourSideMatchTest, TheLastSideIsMatchedFirstAtEachLevel) {
    const int continuities[4] = {2, 0, 2, 0};
    auto op = MakeOperator<RecordingFourSideMatch>(continuities, middleBody);
    ASSERT_TRUE(op->Execute());
    std::vector<int> levelTwo;
    for (const SideRun& r : op->Runs()) {
        if (r.level >= 1) {
            EXPECT_TRUE(SideOf(r.reference) == 0 || SideOf(r.reference) == 2);
        }
        if (r.level == 2) levelTwo.push_back(SideOf(r.reference));
    }
    ASSERT_EQ(levelTwo, (std::vector<int>{2, 0}));
    const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
    ASSERT_TRUE(matched);
    for (int k : {0, 2}) {
        const MatchingTest::EdgeMaxima after = Independent(matched, k);
        EXPECT_LT(after.distance, op->distanceTolerance) << k;
        EXPECT_LT(after.angle, op->angleTolerance) << k;
        EXPECT_LT(after.curvature, op->curvatureTolerance) << k;
    }
    std::vector<double> d, a, c, g;
    op->GetDeviationLists(d, a, c, g);
    ASSERT_EQ(d.size(), 4u);
    // Sides at continuity 0 report no angle and no curvature.
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(a[3], 0.0);
    EXPECT_EQ(c[1], 0.0);
    EXPECT_EQ(c[3], 0.0);
    EXPECT_GT(a[0] + a[2], 0.0);
}

int FourSideWarnings() {
    int count = 0;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(i);
        if (m && std::strcmp(m->GetId(), "MultipleInputIgnored") == 0 &&
            std::strcmp(m->GetGroup(), "ZorMatchingDlgWnd") == 0 && m->GetKind() == HevKrMessageWarning)
            ++count;
    }
    return count;
}

// A body of two faces: the warning once per Execute, and the first face is
// matched.
TEST_F(FourSideMatchTest, ABodyOfTwoFacesWarnsOncePerExecuteAndMatchesItsFirstFace) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(middleBody.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> first, second;
    HevKrRefPtr<HevKrTopBody>(middleBody)->GetFaces(first);
    UtilityTest::SurfaceBody(grid.patch[2][2])->GetFaces(second);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    HevKrRefPtr<HevKrTopBody> both = factory->CreateBodyFromFaces(
        {HevKrRefPtr<HevKrTopCell>(first[0].Get()), HevKrRefPtr<HevKrTopCell>(second[0].Get())}, nullptr);
    ASSERT_TRUE(both);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    both->GetFaces(faces);
    ASSERT_EQ(faces.size(), 2u);
    // Which of the two the body lists first.
    Krx3DPoint middle;
    faces[0]->GetMidPoint(middle, true);
    ASSERT_LT(HevKrRefPtr<HevKrTopBody>(middleBody)->ClosestPoint(middle, nullptr, nullptr, 0.0), 1e-6);

    const int continuities[4] = {1, 1, 1, 1};
    HevKrRefPtr<HevKr4SideMatchOperator> op = MakeOperator(continuities, Holder(both));
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(op->Execute()) << run;
        EXPECT_EQ(FourSideWarnings(), run);
        std::vector<HevKrRefPtr<HevKrTopFace>> resultFaces;
        op->GetResult()->GetFaces(resultFaces);
        ASSERT_EQ(resultFaces.size(), 1u);
        const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
        ASSERT_TRUE(matched);
        for (int k = 0; k < 4; ++k) {
            const MatchingTest::EdgeMaxima after = Independent(matched, k);
            EXPECT_LT(after.distance, op->distanceTolerance) << k;
            EXPECT_LT(after.angle, op->angleTolerance) << k;
        }
    }
    // A body of one face posts nothing.
    HevKrRefPtr<HevKr4SideMatchOperator> single = MakeOperator(continuities, middleBody);
    ASSERT_TRUE(single->Execute());
    EXPECT_EQ(FourSideWarnings(), 2);
}

// Without an input body, or with one that holds no face, nothing is made,
// the previous result is released and the inputs stay as they were.
TEST_F(FourSideMatchTest, MissingInputGivesFalseAndChangesNothing) {
    EXPECT_FALSE(CreateFourSideMatchOperator(HevKrRefPtr<HevKrConfig>(), HevKrRefPtr<HevKrJournal>()));
    const int continuities[4] = {1, 1, 1, 1};
    HevKrRefPtr<HevKr4SideMatchOperator> op = MakeOperator(continuities, middleBody);
    ASSERT_TRUE(op->Execute());
    ASSERT_TRUE(op->GetResult());
    const Holder wire(UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)}));
    const Holder empty(HevKrMakeRef<HevKrTopBody>());
    for (const Holder& input : {Holder(), empty, wire}) {
        op->SetInputBody(input);
        EXPECT_FALSE(op->Execute());
        EXPECT_FALSE(op->GetResult());
    }
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    // The input patch and the neighbours are untouched.
    EXPECT_TRUE(FourSideFirstSurface(middleBody.Get())->IsEqual(*grid.patch[1][1], 1e-12));
    for (int k = 0; k < 4; ++k) {
        const OrvaneMatchGrid::Neighbour& n = OrvaneMatchGrid::Neighbours()[k];
        EXPECT_TRUE(FourSideFirstSurface(referenceBody[k].Get())->IsEqual(*grid.patch[n.i][n.j], 1e-12)) << k;
    }
    // A fresh operator starts with the tolerances of the edge matching.
    HevKrRefPtr<HevKr4SideMatchOperator> fresh = CreateFourSideMatchOperator(config, HevKrRefPtr<HevKrJournal>());
    ASSERT_TRUE(fresh);
    double d = -1, a = -1, c = -1, g = -1;
    fresh->GetMaxDeviations(d, a, c, g);
    EXPECT_EQ(d + a + c + g, 0.0);
}

// The journal: the input face to the result face, then every edge of the
// result body to the reference edge nearest to its middle, numbered from 1.
TEST_F(FourSideMatchTest, TheJournalRelatesTheFaceAndEveryEdgeToItsNeighbour) {
    auto journal = HevKrMakeRef<RecordingJournal>();
    const int continuities[4] = {1, 1, 1, 1};
    HevKrRefPtr<HevKr4SideMatchOperator> op =
        MakeOperator(continuities, middleBody, HevKrRefPtr<HevKrJournal>(journal));
    ASSERT_TRUE(op->Execute());
    HevKrRefPtr<HevKrTopBody> result = op->GetResult();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    result->GetEdges(edges);
    ASSERT_EQ(edges.size(), 4u);
    ASSERT_EQ(journal->entries.size(), 1u + edges.size());

    const JournalEntry& face = journal->entries[0];
    EXPECT_EQ(face.tag, 0);
    ASSERT_EQ(face.inputs.size(), 1u);
    ASSERT_EQ(face.results.size(), 1u);
    HevKrRefPtr<HevKrTopFace> from(face.inputs[0]), to(face.results[0]);
    ASSERT_TRUE(from);
    ASSERT_TRUE(to);
    Krx3DPoint m;
    from->GetMidPoint(m, true);
    EXPECT_LT(HevKrRefPtr<HevKrTopBody>(middleBody)->ClosestPoint(m, nullptr, nullptr, 0.0), 1e-6);
    to->GetMidPoint(m, true);
    EXPECT_LT(result->ClosestPoint(m, nullptr, nullptr, 0.0), 1e-6);

    std::vector<int> timesNamed(4, 0);
    for (size_t e = 0; e < edges.size(); ++e) {
        const JournalEntry& r = journal->entries[e + 1];
        EXPECT_EQ(r.tag, static_cast<int>(e) + 1);
        ASSERT_EQ(r.inputs.size(), 1u);
        ASSERT_EQ(r.results.size(), 1u);
        const int k = SideOf(r.inputs[0].Get());
        ASSERT_GE(k, 0);
        ++timesNamed[size_t(k)];
        // The matched edge lies on the neighbour's edge it is related to.
        HevKrRefPtr<HevKrTopEdge> edge(r.results[0]);
        ASSERT_TRUE(edge);
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        const TopoDS_Shape point = BRepBuilderAPI_MakeVertex(gp_Pnt(middle[0], middle[1], middle[2])).Vertex();
        BRepExtrema_DistShapeShape distance(point, referenceEdgeTwin[k]);
        ASSERT_TRUE(distance.IsDone());
        EXPECT_LT(distance.Value(), op->distanceTolerance) << e;
    }
    EXPECT_EQ(timesNamed, (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace

namespace {

// A side given by its reference body alone takes part but cannot be
// measured: -1 for each of its values, and the largest values leave it out.
TEST_F(FourSideMatchTest, ASideWithoutReferenceEdgeIsNotMeasured) {
    auto op = HevKrMakeRef<HevKr4SideMatchOperator>(config, HevKrRefPtr<HevKrJournal>());
    op->SetInputBody(middleBody);
    op->SetSides(Holder(), Holder(), Holder(), referenceBody[1], Holder(), Holder(), Holder(), Holder());
    op->SetContinuities(0, 2, 0, 0);
    ASSERT_TRUE(op->Execute());
    std::vector<double> d, a, c, g;
    op->GetDeviationLists(d, a, c, g);
    EXPECT_EQ(d, std::vector<double>{-1.0});
    EXPECT_EQ(a, std::vector<double>{-1.0});
    EXPECT_EQ(c, std::vector<double>{-1.0});
    EXPECT_EQ(g, std::vector<double>{-1.0});
    double md = -1, ma = -1, mc = -1, mg = -1;
    op->GetMaxDeviations(md, ma, mc, mg);
    EXPECT_EQ(md, 0.0);
    EXPECT_EQ(ma, 0.0);
    EXPECT_EQ(mc, 0.0);
    EXPECT_EQ(mg, 0.0);
    ASSERT_TRUE(op->GetResult());
}

}  // namespace

namespace {

// At each level the sides whose reference edge is off the iso-lines of
// their reference face come first: side 1 against a plane whose parameter
// lines run diagonally to its edge is matched before sides 4, 3 and 2.
TEST_F(FourSideMatchTest, SidesOffTheIsoLinesOfTheirReferenceComeFirst) {
    const double z = OrvaneMatchGrid::SheetHeight(10.0, 15.0);
    const Holder skewed(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(10.0, -5.0, z), Krx3DPoint(30.0, 15.0, z), Krx3DPoint(-10.0, 15.0, z), Krx3DPoint(10.0, 35.0, z))));
    auto op = HevKrMakeRef<RecordingFourSideMatch>(config, HevKrRefPtr<HevKrJournal>());
    op->SetInputBody(middleBody);
    op->SetSides(referenceEdge[0], skewed, referenceEdge[1], referenceBody[1], referenceEdge[2], referenceBody[2],
                 referenceEdge[3], referenceBody[3]);
    op->SetContinuities(0, 0, 0, 0);
    ASSERT_TRUE(op->Execute());
    const std::vector<SideRun> runs = op->Runs();
    ASSERT_GE(runs.size(), 4u);
    std::vector<int> first;
    for (size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(runs[r].blendOption, 1);
        first.push_back(SideOf(runs[r].reference));
    }
    EXPECT_EQ(first, (std::vector<int>{0, 3, 2, 1}));
    // Every side still ends in position.
    const HevKrRefPtr<KrxNurbsDiPar> matched = FourSideFirstSurface(op->GetResult().Get());
    ASSERT_TRUE(matched);
    for (int k = 1; k < 4; ++k) EXPECT_LT(Independent(matched, k).distance, op->distanceTolerance) << k;
}

}  // namespace
