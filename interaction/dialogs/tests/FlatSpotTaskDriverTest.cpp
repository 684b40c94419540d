// The driver of the highlights' interruptible flat-spot search: which
// records run as a task, the states it sends (1, then 2 for every step but
// the last, then 3), every step of every face visited once with the result
// equal to a run of the plain search, the progress window's faces and its
// Cancel (5, keeping what was found), a step after a cancel, the ends by 4
// and 6, and a model without surfaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrCallback.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "features/other/RynHighlightsOperator.h"
#include "interaction/dialogs/RynFlatSpotTaskDriver.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "interaction/dialogs/tests/FlatSpotProgressRecord.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneFlatSpotRecord.h"

namespace {

namespace tdp = OrvaneCurvedPatches;

// The faces each search visit concerned: the body's face count, the face.
using TaskVisit = std::tuple<int, int>;

struct TaskWatch {
    std::vector<TaskVisit> visits;
    bool throwOnSearch = false;
};

class TaskWatchedSearch : public HevKrTopFlatSpotOperator {
public:
    TaskWatchedSearch(HevKrConfig* config, TaskWatch* watch) : HevKrTopFlatSpotOperator(config), m_watch(watch) {}
    int SearchFace(int faceIndex) override {
        m_watch->visits.emplace_back(GetFaceCount(), faceIndex);
        if (m_watch->throwOnSearch) {
            throw HevKrException();
        }
        return HevKrTopFlatSpotOperator::SearchFace(faceIndex);
    }

private:
    TaskWatch* m_watch;
};

class TaskWatchedHighlights : public RynHighlightsOperator {
public:
    TaskWatch watch;

protected:
    HevKrRefPtr<HevKrTopFlatSpotOperator> CreateFlatSpotOperator() override {
        return HevKrMakeRef<TaskWatchedSearch>(HevKrMakeRef<HevKrConfig>().Get(), &watch);
    }
};

class FlatSpotTaskDriverTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        SetProgressWindowFactory(new FlatSpotProgressFactory(&progress));
        Fresh();
    }
    // A new operator on a new record, flat spots shown as a task.
    void Fresh() {
        OrvaneFlatSpotRecord::Store().Clear();
        op = HevKrMakeRef<TaskWatchedHighlights>();
        op->CreateParameterList(op->GetParameterListCell());
        list = op->GetParameterListCell();
        ASSERT_TRUE(list);
        list->SetInt(u"ShadingType", 2);
        list->SetBool(u"InterruptableTask", true);
        op->SetInteractive(true);  // attached to a running command
        list->ClearChanged();
    }
    void TearDown() override {
        SetProgressWindowFactory(nullptr);
        OrvaneFlatSpotRecord::Store().Clear();
        StandInDocumentTest::TearDown();
    }
    void AddObject(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        std::unique_ptr<ON_Brep> brep(tdp::Brep(surfaces));
        ASSERT_TRUE(brep);
        CRhinoObject* object = Doc()->AddBrepObject(*brep);
        ASSERT_NE(object, nullptr);
        HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(u"Surface"));
        ASSERT_TRUE(HevKrIsA<HevKrFeatureInput>(found.Get()));
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        static_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
        list->ClearChanged();
    }
    // The command's preview of a task state, as far as the operator sees it.
    RynFlatSpotTaskDriver Driver() {
        return RynFlatSpotTaskDriver([this](int state) {
            list->SetInt(u"TaskState", state);
            EXPECT_EQ(op->Execute(0), 0);
            answers.push_back(list->GetInt(u"TaskState"));
        });
    }
    static std::vector<HevKrRefPtr<KrxNurbsDiPar>> Surfaces() {
        return {tdp::Square(50.0), tdp::FlatMiddleBicubic(200.0, 2.0, 900.0)};
    }
    static std::vector<HevKrRefPtr<KrxNurbsDiPar>> Sphere() {
        const double centre[3] = {-50000.0 + 300.0, 0.0, 0.0};
        return {tdp::SpherePatch(50000.0, centre, 0.01, 0.01)};
    }

    HevKrRefPtr<TaskWatchedHighlights> op;
    HevKrRefPtr<HevKrParList> list;
    FlatSpotProgressRecord progress;
    std::vector<int> answers;
};

TEST(FlatSpotTaskDriverRecords, OnlyFlatSpotsWithTheTaskSwitchOnRunAsATask) {
    HevKrRefPtr<HevKrParList> list;
    HevKrMakeRef<RynHighlightsOperator>()->CreateParameterList(list);
    ASSERT_TRUE(list);
    const struct {
        int shadingType;
        bool interruptable;
        bool runs;
    } cases[] = {{2, true, true}, {2, false, false}, {0, true, false}, {3, true, false}, {-1, true, false}};
    for (const auto& c : cases) {
        list->SetInt(u"ShadingType", c.shadingType);
        list->SetBool(u"InterruptableTask", c.interruptable);
        EXPECT_EQ(RynFlatSpotTaskDriver::RunsTask(list.Get()), c.runs) << c.shadingType << " " << c.interruptable;
    }
    EXPECT_FALSE(RynFlatSpotTaskDriver::RunsTask(nullptr));
    auto bare = HevKrMakeRef<HevKrParList>(HevKrWString(u"Bare"));
    EXPECT_FALSE(RynFlatSpotTaskDriver::RunsTask(bare.Get())) << "a record without the task's entries";
}

// 1, then 2 for every step but the last, then 3: every face of every
// surface is searched once, in order, and the progress window shows the
// faces done of all faces before each step and all of them at the end.
TEST_F(FlatSpotTaskDriverTest, TheTaskVisitsEveryStepOfEveryFaceOnce) {
    ASSERT_NO_FATAL_FAILURE(AddObject(Surfaces()));
    ASSERT_NO_FATAL_FAILURE(AddObject(Sphere()));
    RynFlatSpotTaskDriver driver = Driver();
    const std::vector<int> sent = driver.Run(*list);
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 2, 3}));
    const std::vector<TaskVisit> expected = {{2, 0}, {2, 1}, {1, 0}};
    EXPECT_EQ(op->watch.visits, expected);
    EXPECT_EQ(progress.windows, 1);
    const std::vector<std::pair<int, int>> shown = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(progress.steps, shown);
    EXPECT_EQ(progress.labels, (std::vector<std::string>{"0 / 3", "1 / 3", "2 / 3"}));
    EXPECT_FALSE(OrvaneFlatSpotRecord::Ints(*list, u"FlatResultInts").empty()) << "the last step stores what was found";
}

// The driven task leaves the store and the record as one plain search of
// the same body with the task's settings does.
TEST_F(FlatSpotTaskDriverTest, TheDrivenTaskFindsWhatThePlainSearchFinds) {
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = {tdp::Square(50.0), Sphere()[0],
                                                             tdp::FlatMiddleBicubic(200.0, 2.0, 900.0)};
    ASSERT_NO_FATAL_FAILURE(AddObject(surfaces));
    RynFlatSpotTaskDriver driver = Driver();
    driver.Run(*list);
    const std::vector<int> ints = OrvaneFlatSpotRecord::Ints(*list, u"FlatResultInts");
    const std::vector<double> doubles = OrvaneFlatSpotRecord::Doubles(*list, u"FlatResultDoubles");
    ASSERT_FALSE(ints.empty());

    HevKrRefPtr<HevKrTopBody> body = tdp::Body(surfaces);
    const auto plain = OrvaneFlatSpotRecord::PlainSearchRecord(body.Get());
    EXPECT_EQ(plain.first, ints);
    EXPECT_EQ(plain.second, doubles);
}

// The progress window's Cancel at each report sends 5 in place of the next
// step: the steps before it are kept, none after it is taken, and a step
// asked for later checks nothing and says so.
TEST_F(FlatSpotTaskDriverTest, CancelAtEveryReportSendsFiveAndKeepsWhatWasFound) {
    ASSERT_NO_FATAL_FAILURE(AddObject(Surfaces()));
    ASSERT_NO_FATAL_FAILURE(AddObject(Sphere()));
    const struct {
        int cancelAt;
        std::vector<int> sent;
        std::size_t visits;
    } cases[] = {
        {1, {1, 5}, 0},
        {2, {1, 2, 5}, 1},
        {3, {1, 2, 2, 5}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        op->watch.visits.clear();
        progress = FlatSpotProgressRecord();
        progress.cancelAt = c.cancelAt;
        RynFlatSpotTaskDriver driver = Driver();
        EXPECT_EQ(driver.Run(*list), c.sent);
        EXPECT_EQ(op->watch.visits.size(), c.visits);
        EXPECT_FALSE(op->HasRunningTask());
        const int records = OrvaneFlatSpotRecord::Store().GetRecordCount();
        // A step after the cancel.
        list->SetInt(u"TaskState", 2);
        EXPECT_EQ(op->Execute(0), 0);
        EXPECT_EQ(list->GetInt(u"TaskState"), 5);
        EXPECT_EQ(op->watch.visits.size(), c.visits) << "nothing is checked";
        EXPECT_EQ(OrvaneFlatSpotRecord::Store().GetRecordCount(), records) << "what was found stays";
    }
}

TEST_F(FlatSpotTaskDriverTest, TheTaskEndsAtTheStateTheSearchAnswers) {
    const struct {
        const char* what;
        bool surfaces;
        bool reTessellateOnly;
        bool fails;
        std::vector<int> sent;
        int state;
    } cases[] = {
        {"no surfaces", false, false, false, {1, 3}, 3},
        {"only the display's mesh changed", true, true, false, {1}, 4},
        {"the search fails", true, false, true, {1, 2}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        if (c.surfaces) {
            ASSERT_NO_FATAL_FAILURE(AddObject(Surfaces()));
        }
        if (c.reTessellateOnly) {
            list->SetBool(u"ReTessellate", !list->GetBool(u"ReTessellate"));
        }
        op->watch.throwOnSearch = c.fails;
        RynFlatSpotTaskDriver driver = Driver();
        EXPECT_EQ(driver.Run(*list), c.sent);
        EXPECT_EQ(list->GetInt(u"TaskState"), c.state);
        EXPECT_FALSE(list->IsParameterChanged(HevKrWString(u"ReTessellate"))) << "the next start searches again";
    }
}

}  // namespace
