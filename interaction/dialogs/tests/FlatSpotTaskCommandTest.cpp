// The flat-spot task through the highlight-line tool with the headless
// window a macro drives: "set ShadingType=2" and "dialog Preview" run the
// whole search as the command's previews, the record and the store end as
// a plain search leaves them, and the progress window's Cancel stops the
// task with what was found kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "framework/HevKrCallback.h"
#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrConfig.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "interaction/dialogs/tests/FlatSpotProgressRecord.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneFlatSpotRecord.h"

namespace {

namespace tcp = OrvaneCurvedPatches;

HevKrWString TaskCmdW(const char16_t* text) { return HevKrWString(text); }

// The folder is found relative to the tests: with ORVANE_TEST_DATA at /r/a/b/tests/data,
// parent_path gives /r/a/b/tests and the three ".." steps climb to /r, so the result means
// /r/Resources/NlsFiles/english. A trailing slash on the variable would make parent_path drop only
// the slash, and the climb would end one level too deep.
std::filesystem::path TaskCmdMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

// A view host with fixed answers, so that the command has a current view without a real viewport.
// The conversions leave their output arguments as the caller set them, and no camera location is
// offered.
class TaskCmdView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    void GetViewPlane(KrxMatPlane& plane) const override {
        plane.SetOrigin(Krx3DPoint(0, 0, 0));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

class FlatSpotTaskCommandTest : public CommandTest::CommandFixture {
protected:
    // The global shading instance and the flat-spot store are shared between tests, so both are
    // emptied before the command can reach them; a leftover record would otherwise mix with this
    // test's results.
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(TaskCmdMessages());
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new TaskCmdView()); }, [] {}, nullptr, nullptr});
        shading_test::InstallRecordingServices();
        // The windows this factory makes write into m_progress through the raw pointer, so the
        // factory has to be taken out again before the fixture goes.
        SetProgressWindowFactory(new FlatSpotProgressFactory(&m_progress));
        OrvaneFlatSpotRecord::Store().Clear();
        // No Qt dialog: the headless window a macro drives.
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
    }
    void TearDown() override {
        CommandFixture::TearDown();
        SetProgressWindowFactory(nullptr);
        HevKrInstallShadingHostServices(nullptr);
        HevKrCurrentView::SetServices({});
        HevKrGlobalShadingInfo::DestroyInstance();
        OrvaneFlatSpotRecord::Store().Clear();
    }
    // Two surfaces make a body of two faces; the expected TaskNumElements of 2 and the last report
    // (2, 2) follow from this list and change with it.
    static std::vector<HevKrRefPtr<KrxNurbsDiPar>> Surfaces() {
        return {tcp::Square(50.0), tcp::FlatMiddleBicubic(200.0, 2.0, 900.0)};
    }
    // The body is put in the document first, so that it is there when the command starts. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    HevKrRefPtr<RynHighlightsCmd> Start() {
        std::unique_ptr<ON_Brep> brep(tcp::Brep(Surfaces()));
        EXPECT_TRUE(brep);
        EXPECT_NE(Doc()->AddBrepObject(*brep), nullptr);
        HevKrRefPtr<RynHighlightsCmd> made;
        auto factory = m_factory;
        // This writes to a local of Start by reference, so the creator has to run within the
        // starter's call below, not later.
        auto creator = std::make_unique<CommandTest::StubCreator>(u"Highlights", [&made, factory] {
            made = HevKrMakeRef<RynHighlightsCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Null comes back when the dialog is not a dialog model, has no presenter, or its presenter's
    // interface is not the headless window, so the tests check the pointer before they send items.
    static HevKrUiDlgHeadless* Window(RynHighlightsCmd& command) {
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog());
        if (dialog == nullptr || dialog->GetPresenter() == nullptr) {
            return nullptr;
        }
        return dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface());
    }
    static bool Item(HevKrUiDlgHeadless& window, zh::InputKind kind, const std::string& name,
                     const std::string& value = std::string()) {
        zh::InputItem item;
        item.kind = kind;
        item.source = "flat-spot-task";
        item.line = 1;
        item.name = name;
        item.value = value;
        return window.OnDialogItem(item);
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
    FlatSpotProgressRecord m_progress;
};

TEST_F(FlatSpotTaskCommandTest, DialogPreviewRunsTheWholeSearchAsATask) {
    const HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrUiDlgHeadless* window = Window(*command);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Item(*window, zh::InputKind::Set, "ShadingType", "2"));
    HevKrParList* list = command->GetParameterList();
    ASSERT_TRUE(list->GetBool(TaskCmdW(u"InterruptableTask"))) << "flat spots run as a task";
    ASSERT_TRUE(Item(*window, zh::InputKind::Dialog, "Preview"));
    // Two faces take the states 1, 2 and 3: the start, the first face and the last face. The list
    // holds the latest of them.
    EXPECT_EQ(list->GetInt(TaskCmdW(u"TaskState")), 3) << "the last request was the last step";
    EXPECT_EQ(list->GetInt(TaskCmdW(u"TaskNumElements")), 2);
    ASSERT_FALSE(m_progress.steps.empty());
    // A report comes before each face and one more at the end, here (0, 2), (1, 2) and (2, 2).
    EXPECT_EQ(m_progress.steps.back(), std::make_pair(2, 2)) << "both faces searched";
    const std::vector<int> ints = OrvaneFlatSpotRecord::Ints(*list, u"FlatResultInts");
    ASSERT_FALSE(ints.empty());

    // The plain search over the same body with the task's settings.
    HevKrRefPtr<HevKrTopBody> body = tcp::Body(Surfaces());
    // Only the integers, the first half of the pair, are compared here.
    EXPECT_EQ(OrvaneFlatSpotRecord::PlainSearchRecord(body.Get()).first, ints);
    command->End(true);
}

TEST_F(FlatSpotTaskCommandTest, TheProgressWindowsCancelStopsTheTask) {
    const HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrUiDlgHeadless* window = Window(*command);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Item(*window, zh::InputKind::Set, "ShadingType", "2"));
    // The window compares its count of reports with cancelAt, so 1 cancels at the first report,
    // before a face has been searched, and the state goes from 1 straight to 5. This counts on the
    // Set item above having reported nothing.
    m_progress.cancelAt = 1;
    ASSERT_TRUE(Item(*window, zh::InputKind::Dialog, "Preview"));
    HevKrParList* list = command->GetParameterList();
    EXPECT_EQ(list->GetInt(TaskCmdW(u"TaskState")), 5);
    EXPECT_EQ(m_progress.steps.size(), 1u) << "no step after the cancel";
    EXPECT_TRUE(OrvaneFlatSpotRecord::Ints(*list, u"FlatResultInts").empty()) << "nothing stored by a cancelled task";
    // Another Preview runs the task anew, to its end.
    m_progress = FlatSpotProgressRecord();
    // The assignment above overwrites m_progress in place, so the factory's pointer still holds,
    // and cancelAt is back at 0, which lets the task run through.
    ASSERT_TRUE(Item(*window, zh::InputKind::Dialog, "Preview"));
    EXPECT_EQ(list->GetInt(TaskCmdW(u"TaskState")), 3);
    EXPECT_FALSE(OrvaneFlatSpotRecord::Ints(*list, u"FlatResultInts").empty());
    command->End(true);
}

}  // namespace
