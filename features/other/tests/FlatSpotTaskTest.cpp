// The highlights operator's interruptible flat-spot search: a driver that
// sends start, steps and a last step visits every step of every face once,
// the store it fills equals the plain search's, the results travel in the
// record, and cancel, failure and the idle cases leave the model alone.
#include "features/other/RynHighlightsOperator.h"

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneFlatSpotRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

namespace ocp = OrvaneCurvedPatches;

// One visit of the search: the face count of the body searched (it tells
// the bodies of the tests apart), the face, the chunk (-1 for a whole face).
using Visit = std::tuple<int, int, int>;

struct Watch {
    std::vector<Visit> visits;
    bool throwOnSearch = false;
};

class WatchedSearch : public HevKrTopFlatSpotOperator {
public:
    WatchedSearch(HevKrConfig* config, Watch* watch) : HevKrTopFlatSpotOperator(config), m_watch(watch) {}
    int SearchFace(int faceIndex) override {
        Record(faceIndex, -1);
        return HevKrTopFlatSpotOperator::SearchFace(faceIndex);
    }
    int CheckFaceChunk(int faceIndex, int chunk) override {
        Record(faceIndex, chunk);
        return HevKrTopFlatSpotOperator::CheckFaceChunk(faceIndex, chunk);
    }

private:
    void Record(int faceIndex, int chunk) {
        m_watch->visits.emplace_back(GetFaceCount(), faceIndex, chunk);
        if (m_watch->throwOnSearch) {
            throw HevKrException();
        }
    }
    Watch* m_watch;
};

class WatchedHighlights : public RynHighlightsOperator {
public:
    Watch watch;

protected:
    HevKrRefPtr<HevKrTopFlatSpotOperator> CreateFlatSpotOperator() override {
        return HevKrMakeRef<WatchedSearch>(HevKrMakeRef<HevKrConfig>().Get(), &watch);
    }
};

using OrvaneFlatSpotRecord::Doubles;
using OrvaneFlatSpotRecord::Ints;
using OrvaneFlatSpotRecord::Store;

class FlatSpotTaskTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        Store().Clear();
        op = HevKrMakeRef<WatchedHighlights>();
        op->CreateParameterList(op->GetParameterListCell());
        list = op->GetParameterListCell();
        ASSERT_TRUE(list);
        list->SetInt(u"ShadingType", 2);
        list->SetBool(u"InterruptableTask", true);
        op->SetInteractive(true);  // attached to a running command
        Settle();
    }
    void TearDown() override { Store().Clear(); }

    // The record as the command leaves it between two requests.
    void Settle() { list->ClearChanged(); }

    CRhinoObject* lastObject = nullptr;

    void AddObject(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        std::unique_ptr<ON_Brep> brep(ocp::Brep(surfaces));
        ASSERT_TRUE(brep);
        CRhinoObject* object = Doc()->AddBrepObject(*brep);
        ASSERT_NE(object, nullptr);
        lastObject = object;
        HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(u"Surface"));
        ASSERT_TRUE(HevKrIsA<HevKrFeatureInput>(found.Get()));
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        static_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    }

    // One request of the driver.
    void Send(int state) {
        list->SetInt(u"TaskState", state);
        EXPECT_EQ(op->Execute(0), 0);
        Settle();
    }

    // Start, then a step for every planned step but the last, then the last.
    void Drive() {
        Send(1);
        const int total = list->GetInt(u"TaskTotalNumSteps");
        for (int i = 0; i + 1 < total; ++i) Send(2);
        if (total > 0) Send(3);
    }

    static std::vector<HevKrRefPtr<KrxNurbsDiPar>> SquareAndFlatMiddle() {
        return {ocp::Square(50.0), ocp::FlatMiddleBicubic(200.0, 2.0, 900.0)};
    }
    static std::vector<HevKrRefPtr<KrxNurbsDiPar>> Sphere() {
        const double centre[3] = {-50000.0 + 300.0, 0.0, 0.0};
        return {ocp::SpherePatch(50000.0, centre, 0.01, 0.01)};
    }

    HevKrRefPtr<WatchedHighlights> op;
    HevKrRefPtr<HevKrParList> list;
};

TEST_F(FlatSpotTaskTest, WholeFacesAreEachVisitedOnceAcrossTheSurfaces) {
    AddObject(SquareAndFlatMiddle());
    AddObject(Sphere());
    Send(1);
    EXPECT_EQ(list->GetInt(u"TaskNumElements"), 3);
    EXPECT_EQ(list->GetInt(u"TaskTotalNumSteps"), 3);  // one step per face without the check display
    EXPECT_EQ(list->GetInt(u"TaskElementNumber"), 0);
    EXPECT_EQ(list->GetInt(u"TaskStep"), -1);
    EXPECT_EQ(list->GetInt(u"TaskNumSteps"), 1);
    EXPECT_EQ(op->GetSurfaceCount(), 2);
    Send(2);
    Send(2);
    EXPECT_EQ(list->GetInt(u"TaskElementNumber"), 1);
    Send(3);
    EXPECT_EQ(list->GetInt(u"TaskElementNumber"), 2);
    const std::vector<Visit> expected = {{2, 0, -1}, {2, 1, -1}, {1, 0, -1}};
    EXPECT_EQ(op->watch.visits, expected);
}

TEST_F(FlatSpotTaskTest, ChunkedFacesAreVisitedInOrderEachChunkOnce) {
    AddObject(SquareAndFlatMiddle());
    AddObject(Sphere());
    list->SetBool(u"FlatCheckDisplay", true);
    Settle();
    Drive();
    // The plan, counted independently from the search's own step counts.
    std::vector<Visit> expected;
    int total = 0;
    for (const auto& surfaces : {SquareAndFlatMiddle(), Sphere()}) {
        HevKrRefPtr<HevKrTopBody> body = ocp::Body(surfaces);
        auto config = HevKrMakeRef<HevKrConfig>();
        auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body.Get(), config.Get());
        tessellation->SetMaxEdgeLength(10.0);
        tessellation->SetTolerance(0.02);
        ASSERT_TRUE(tessellation->Execute());
        HevKrTopFlatSpotOperator search(config.Get());
        search.SetInputs(body.Get(), tessellation.Get());
        const auto faces = ocp::Faces(body.Get());
        for (int k = 0; k < static_cast<int>(faces.size()); ++k) {
            const int samples = tessellation->GetSampleCount(faces[static_cast<std::size_t>(k)].Get());
            const bool planar = k == 0 && surfaces.size() == 2;  // the square
            const int chunks = planar ? 1 : samples / 100 + 1;
            for (int c = 0; c < chunks; ++c) expected.emplace_back(static_cast<int>(faces.size()), k, c);
            total += chunks;
        }
    }
    EXPECT_EQ(list->GetInt(u"TaskTotalNumSteps"), total);
    EXPECT_GT(total, 3);
    EXPECT_EQ(op->watch.visits, expected);
}

TEST_F(FlatSpotTaskTest, TheStoreEqualsThePlainSearchAndTravelsInTheRecord) {
    AddObject({ocp::Square(50.0), Sphere()[0], ocp::FlatMiddleBicubic(200.0, 2.0, 900.0)});
    Drive();
    const std::vector<int> ints = Ints(*list, u"FlatResultInts");
    const std::vector<double> doubles = Doubles(*list, u"FlatResultDoubles");
    ASSERT_FALSE(ints.empty());
    // The last found point count is that of the bicubic's search.
    EXPECT_GT(list->GetInt(u"FlatNumPoints"), 0);

    // The plain search over the same body with the task's settings.
    HevKrRefPtr<HevKrTopBody> body = ocp::Body({ocp::Square(50.0), Sphere()[0], ocp::FlatMiddleBicubic(200.0, 2.0, 900.0)});
    const auto plain = OrvaneFlatSpotRecord::PlainSearchRecord(body.Get());
    EXPECT_EQ(plain.first, ints);
    EXPECT_EQ(plain.second, doubles);

    // A build outside a command (a reopened model) refills the store from
    // the record without searching.
    Store().Clear();
    auto stored = HevKrMakeRef<WatchedHighlights>();
    stored->GetParameterListCell() = list;
    EXPECT_EQ(stored->Execute(0), 0);
    EXPECT_TRUE(stored->watch.visits.empty());
    HevKrRefPtr<HevKrParList> again;
    HevKrMakeRef<RynHighlightsOperator>()->CreateParameterList(again);
    HevKrRefPtr<HevKrParValue> againInts;
    HevKrRefPtr<HevKrParValue> againDoubles;
    again->FindValue(HevKrWString(u"FlatResultInts"), againInts);
    again->FindValue(HevKrWString(u"FlatResultDoubles"), againDoubles);
    Store().WriteToParameters(againInts.Get(), againDoubles.Get());
    EXPECT_EQ(Ints(*again, u"FlatResultInts"), ints);
    EXPECT_EQ(Doubles(*again, u"FlatResultDoubles"), doubles);
}

TEST_F(FlatSpotTaskTest, CancelKeepsWhatWasFoundAndLaterStepsCheckNothing) {
    AddObject({ocp::FlatMiddleBicubic(200.0, 2.0, 900.0), ocp::Square(50.0)});
    Send(1);
    Send(2);
    const int records = Store().GetRecordCount();
    EXPECT_GT(records, 0);
    Send(5);
    EXPECT_FALSE(op->HasRunningTask());
    EXPECT_EQ(op->GetSurfaceCount(), 0);
    EXPECT_EQ(list->GetInt(u"FlatNumPoints"), 0);
    EXPECT_EQ(Store().GetRecordCount(), records);
    // A step after the cancel checks nothing and the state says the task is
    // not running; a last step writes no results.
    for (int state : {2, 3}) {
        list->SetInt(u"TaskState", state);
        op->Execute(0);
        EXPECT_EQ(list->GetInt(u"TaskState"), 5) << state;
        EXPECT_EQ(list->GetInt(u"FlatNumPoints"), 0) << state;
    }
    EXPECT_EQ(op->watch.visits.size(), 1u);
    EXPECT_TRUE(Ints(*list, u"FlatResultInts").empty());
    EXPECT_EQ(Store().GetRecordCount(), records);
}

TEST_F(FlatSpotTaskTest, ReTessellateAloneEndsAtOnceAndKeepsTheStoredSpots) {
    AddObject(SquareAndFlatMiddle());
    Drive();
    const std::vector<int> ints = Ints(*list, u"FlatResultInts");
    const int records = Store().GetRecordCount();
    const std::size_t visits = op->watch.visits.size();
    list->SetBool(u"ReTessellate", false);
    Send(1);
    EXPECT_EQ(list->GetInt(u"TaskState"), 4);
    EXPECT_EQ(list->GetInt(u"TaskTotalNumSteps"), 0);
    EXPECT_EQ(Store().GetRecordCount(), records);
    // The driver's last step with nothing planned does nothing at all.
    Store().Clear();
    Send(3);
    EXPECT_EQ(op->watch.visits.size(), visits);
    EXPECT_EQ(Ints(*list, u"FlatResultInts"), ints);
    // ReTessellate together with a search setting plans anew.
    list->SetBool(u"ReTessellate", true);
    list->SetDouble(u"FlatCurvatureRadius", 20000.0);
    Send(1);
    EXPECT_EQ(list->GetInt(u"TaskTotalNumSteps"), 2);
}

TEST_F(FlatSpotTaskTest, AFailingSearchEndsTheTaskWithState6) {
    AddObject(SquareAndFlatMiddle());
    Send(1);
    Send(2);
    ASSERT_GT(Store().GetRecordCount(), 0);
    op->watch.throwOnSearch = true;
    Send(2);
    EXPECT_EQ(list->GetInt(u"TaskState"), 6);
    EXPECT_EQ(list->GetInt(u"FlatNumPoints"), 0);
    EXPECT_EQ(Store().GetRecordCount(), 0);
    EXPECT_FALSE(op->HasRunningTask());
    EXPECT_EQ(op->GetSurfaceCount(), 0);
}

// Outside a command, with the task switched off or with another shading, no
// search runs and only the surface list is emptied.
TEST_F(FlatSpotTaskTest, NoSearchRunsOutsideTheTask) {
    AddObject(SquareAndFlatMiddle());
    Send(1);
    ASSERT_EQ(op->GetSurfaceCount(), 1);
    struct Case {
        const char* what;
        bool attached;
        bool interruptable;
        int shading;
    };
    const Case cases[] = {{"outside a command", false, true, 2},
                          {"task off", true, false, 2},
                          {"other shading", true, true, 0},
                          {"curvature shading", true, true, 3}};
    for (const Case& c : cases) {
        Send(1);
        ASSERT_EQ(op->GetSurfaceCount(), 1) << c.what;
        const std::size_t visits = op->watch.visits.size();
        op->SetInteractive(c.attached);
        list->SetBool(u"InterruptableTask", c.interruptable);
        list->SetInt(u"ShadingType", c.shading);
        Send(2);
        EXPECT_EQ(op->watch.visits.size(), visits) << c.what;
        EXPECT_EQ(op->GetSurfaceCount(), 0) << c.what;
        op->SetInteractive(true);
        list->SetBool(u"InterruptableTask", true);
        list->SetInt(u"ShadingType", 2);
        Settle();
    }
}

TEST_F(FlatSpotTaskTest, ADeletedSurfaceIsNotSearched) {
    AddObject(SquareAndFlatMiddle());
    AddObject(Sphere());
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(lastObject)));
    Drive();
    EXPECT_EQ(op->GetSurfaceCount(), 1);
    EXPECT_EQ(list->GetInt(u"TaskNumElements"), 2);
    const std::vector<Visit> expected = {{2, 0, -1}, {2, 1, -1}};
    EXPECT_EQ(op->watch.visits, expected);
}

TEST_F(FlatSpotTaskTest, BadRequestsAnswerWithoutASearch) {
    // No surfaces at all: the start plans nothing, steps find nothing.
    Send(1);
    EXPECT_EQ(list->GetInt(u"TaskTotalNumSteps"), 0);
    EXPECT_EQ(list->GetInt(u"TaskNumElements"), 0);
    Send(2);
    EXPECT_EQ(list->GetInt(u"FlatNumPoints"), 0);
    // A last step on a fresh operator that was never started.
    auto fresh = HevKrMakeRef<WatchedHighlights>();
    fresh->GetParameterListCell() = list;
    fresh->SetInteractive(true);
    list->SetInt(u"TaskTotalNumSteps", 4);
    list->SetInt(u"TaskState", 3);
    EXPECT_EQ(fresh->Execute(0), 0);
    EXPECT_TRUE(fresh->watch.visits.empty());
    EXPECT_EQ(list->GetInt(u"TaskState"), 5);
    EXPECT_TRUE(Ints(*list, u"FlatResultInts").empty());
    // Cancel at every state, twice, and before anything.
    for (int before : {-1, 1, 2, 3, 5}) {
        auto other = HevKrMakeRef<WatchedHighlights>();
        other->GetParameterListCell() = list;
        other->SetInteractive(true);
        if (before >= 0) {
            list->SetInt(u"TaskState", before);
            other->Execute(0);
        }
        list->SetInt(u"TaskState", 5);
        EXPECT_EQ(other->Execute(0), 0) << before;
        EXPECT_EQ(other->Execute(0), 0) << before;
        EXPECT_FALSE(other->HasRunningTask()) << before;
    }
    // Settings that are no numbers: the search keeps its own, the task runs
    // through and writes its results.
    AddObject(SquareAndFlatMiddle());
    auto last = HevKrMakeRef<WatchedHighlights>();
    last->GetParameterListCell() = list;
    last->SetInteractive(true);
    op = last;
    list->SetDouble(u"FlatCurvatureRadius", std::nan(""));
    list->SetDouble(u"FlatControlRadius", std::nan(""));
    list->SetDouble(u"FlatGridRatio", std::nan(""));
    Settle();
    Drive();
    EXPECT_EQ(op->watch.visits.size(), 2u);
    EXPECT_FALSE(Ints(*list, u"FlatResultInts").empty());
    // No parameter list at all.
    EXPECT_EQ(HevKrMakeRef<RynHighlightsOperator>()->Execute(0), 0);
}

}  // namespace
