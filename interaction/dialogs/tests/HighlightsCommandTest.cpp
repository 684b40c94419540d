// The highlight-line tool started through the starter with a recording
// dialog factory: what it makes and asks for, its first start without
// analysed objects, the snapshot that a cancel puts back, OK that keeps
// what was applied, and new surfaces taken in while "InputAll" is on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/shading/HevKrCurvatureShading.h"
#include "analysis/shading/HevKrDepthShading.h"
#include "analysis/shading/HevKrFlatSpotShading.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/HevKrRadiusShading.h"
#include "analysis/shading/HevKrRenderingShading.h"
#include "analysis/shading/HevKrSplitlineShading.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIHighlightsCtrl.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Without ORVANE_TEST_DATA the working directory has to be the tests folder, as the three ".."
// steps are counted from there. The path is neither normalised nor checked for existence here.
std::filesystem::path HighlightsCommandMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A view looking along -Y with Z up, its plane through (7, 8, 9).
class FixedView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    // The three coordinates of the origin differ and none is zero, so a test that reads them back
    // notices a swapped, dropped or default coordinate.
    void GetViewPlane(KrxMatPlane& plane) const override {
        plane.SetOrigin(Krx3DPoint(7, 8, 9));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

// Runs the highlights command against a fresh global shading instance, a fixed view and a
// recording dialog factory. The document gets no surface here; each test adds what it needs,
// before or after the start.
class HighlightsCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The message folder is set before a command exists, since the tool's title is compared
        // with a text read from it.
        SetNlsFolder(HighlightsCommandMessages());
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new FixedView()); }, [] {}, nullptr, nullptr});
        // The set names the one Qt dialog this factory is to provide, which is why the command's
        // dialog reports HasQtDialog in these tests.
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgHighlights"});
    }
    void TearDown() override {
        CommandFixture::TearDown();
        HevKrCurrentView::SetServices({});
        HevKrGlobalShadingInfo::DestroyInstance();
    }
    // Starts the tool through the starter and hands back the command the creator made. The result
    // is empty if the creator did not run, so tests check it before use.
    HevKrRefPtr<RynHighlightsCmd> Start() {
        HevKrRefPtr<RynHighlightsCmd> made;
        // The shared pointer is copied to a local so that the lambda holds its own reference and
        // does not capture the fixture.
        auto factory = m_factory;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"Highlights", [&made, factory] {
            made = HevKrMakeRef<RynHighlightsCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Adds a one-face square of side 20, centred on the Z axis at height z. The true argument
    // makes the parameter domain match the extents, -10 to 10 in both directions.
    const CRhinoObject* AddSurface(double z) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)));
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    // The reference from FindParameter ends with this statement, so the raw pointer relies on the
    // command's list holding the parameter. It is null if the entry is missing or of another type.
    static HevKrFeatureInput* Surface(RynHighlightsCmd& command) {
        return dynamic_cast<HevKrFeatureInput*>(command.GetParameterList()->FindParameter(W(u"Surface")).Get());
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

TEST_F(HighlightsCommandTest, TheToolMakesItsOperatorDialogAndController) {
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<HevKrAnalysisCommand>(command.Get()));
    EXPECT_TRUE(command->IsAnalysisCommand());
    EXPECT_NE(dynamic_cast<RynHighlightsOperator*>(command->GetBuildOperator()), nullptr);
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, W(u"HevKrXHighlights"));
    HevKrWString title;
    ASSERT_TRUE(GetNlsText("ZorHighlightsDlgWnd", "Command", title));
    EXPECT_EQ(command->GetTitle(), title);
    // Exactly one request must have been made; the ASSERT also guards the reads of requests[0]
    // below.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests[0].qtName, "CmdDlgHighlights");
    EXPECT_EQ(m_factory->requests[0].iconPath, ":/icons/commands/Highlights.svg");
    EXPECT_EQ(m_factory->requests[0].buttons, 0x07) << "OK, Cancel, Apply; no Preview";
    auto* dialog = dynamic_cast<RynHighlightsDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetHighlightsController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), W(u"RynHighlights"));
    // The two tools bind values of the group.
    for (const RynBuilderElement& element : RynHighlightsDlg::GetBuilderElements()) {
        for (const char16_t* name : element.boundValues) {
            EXPECT_TRUE(dialog->GetGroup()->FindParameter(W(name))) << element.name;
        }
    }
    // Every type 0 to 6 has its own operation; no other type has one.
    for (int type = 0; type <= 6; ++type) {
        EXPECT_NE(command->GetOperationOfType(type), nullptr) << type;
        // Comparing each type with the lower ones covers every pair once, 21 pairs for the seven
        // types, so two types that shared one operation would be caught.
        for (int other = 0; other < type; ++other) {
            EXPECT_NE(command->GetOperationOfType(type), command->GetOperationOfType(other)) << type;
        }
    }
    // 7 and -1 are the nearest values outside the range on either side.
    EXPECT_EQ(command->GetOperationOfType(7), nullptr);
    EXPECT_EQ(command->GetOperationOfType(-1), nullptr);
}

// Each "ShadingType" applied from the dialog activates the operation of that
// type with a new mapping of that type, on the analysed surface, and leaves
// the other six inactive.
TEST_F(HighlightsCommandTest, EachShadingTypeActivatesItsOperationWithItsMapping) {
    // The recording services go in before the command starts, so that the materials made later are
    // the recording kind that ImplOf can look into.
    shading_test::RecordingServices* services = shading_test::InstallRecordingServices();
    (void)services;
    AddSurface(0);
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrParList* list = command->GetParameterList();
    list->SetBool(W(u"InputAll"), true);
    command->CollectInputs();
    // With one surface there is one analysed object, and the material count of 1 checked for each
    // type below depends on it.
    ASSERT_EQ(Surface(*command)->GetBRepAccessCount(), 1);
    struct Expected {
        int type;
        const HevKrTypeDescriptor& operation;
        const HevKrTypeDescriptor& mapping;
    };
    // Type 0 comes last because the command starts with it: beginning at 1 makes each row a real
    // change of type, and the last row shows that the way back to 0 works too.
    const Expected table[] = {
        {1, HevKrSplitlineOperation::StaticTypeDescriptor(), HevKrSplitlineMapping::StaticTypeDescriptor()},
        {2, HevKrFlatSpotOperation::StaticTypeDescriptor(), HevKrFlatSpotMapping::StaticTypeDescriptor()},
        {3, HevKrCurvatureOperation::StaticTypeDescriptor(), HevKrCurvatureMapping::StaticTypeDescriptor()},
        {4, HevKrRenderingOperation::StaticTypeDescriptor(), HevKrRenderingMapping::StaticTypeDescriptor()},
        {5, HevKrDepthOperation::StaticTypeDescriptor(), HevKrDepthMapping::StaticTypeDescriptor()},
        {6, HevKrRadiusOperation::StaticTypeDescriptor(), HevKrRadiusMapping::StaticTypeDescriptor()},
        {0, HevKrHighlightsOperation::StaticTypeDescriptor(), HevKrHighlightsMapping::StaticTypeDescriptor()},
    };
    const HevKrDspMapping* previous = nullptr;
    for (const Expected& e : table) {
        SCOPED_TRACE("ShadingType " + std::to_string(e.type));
        list->SetInt(W(u"ShadingType"), e.type);
        // Setting the list value alone only stores the number; publishing the apply event is what
        // makes the command switch operations, so the two steps have to stay in this order.
        command->GetDialog()->Publish(HevKrUIApplyEvent(), 0);
        HevKrShadingOperation* operation = command->GetOperationOfType(e.type);
        ASSERT_NE(operation, nullptr);
        EXPECT_TRUE(operation->IsA(e.operation));
        EXPECT_TRUE(operation->IsActive());
        ASSERT_TRUE(operation->GetMapping());
        EXPECT_TRUE(operation->GetMapping()->IsA(e.mapping));
        EXPECT_NE(operation->GetMapping().Get(), previous) << "a new mapping per type";
        previous = operation->GetMapping().Get();
        // The mapping reaches the analysed object's material.
        ASSERT_TRUE(operation->GetMaterials());
        ASSERT_EQ(operation->GetMaterials()->GetCount(), 1);
        // By now previous holds the mapping of this very row, so the check asks that the material
        // uses the same mapping object as the operation, not an equal copy or the one from the row
        // before.
        EXPECT_EQ(shading_test::ImplOf(operation->GetMaterials()->GetAt(0))->mapping.Get(), previous);
        // Seven operations exist and one was just activated, so six are looked at here. An
        // operation left active from the row before would fail at its own number.
        for (int other = 0; other <= 6; ++other) {
            if (other != e.type) {
                EXPECT_FALSE(command->GetOperationOfType(other)->IsActive()) << other;
            }
        }
    }
    // The command ends while the recording services are still installed. This fixture's TearDown
    // does not take them out, so the test does it itself in the next line.
    command->End(true);
    HevKrInstallShadingHostServices(nullptr);
}

TEST_F(HighlightsCommandTest, TheFirstStartWithoutObjectsTakesTheLastModeAndTheViewCentre) {
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    // An empty feature reference selects the entry that belongs to no feature, and the type is
    // then set on it. Both calls must come before Activate, which reads the mode; 5 differs from
    // the usual starting type 0, so finding it in the list shows where it came from.
    shading.SelectOrCreateEntry(HevKrRefPtr<HevKrFeature>());
    shading.SetCurrentShadingType(5);
    // Made by hand so that "InputAll" (on by default) is off before the
    // first activation.
    auto command = HevKrMakeRef<RynHighlightsCmd>(m_factory);
    command->GetParameterList()->SetBool(W(u"InputAll"), false);
    command->Activate();
    EXPECT_FALSE(command->HasInput());
    // The first activation counts as done even though it found no input.
    EXPECT_FALSE(command->IsFirstActivation());
    EXPECT_EQ(command->GetParameterList()->GetInt(W(u"ShadingType")), 5);
    HevKrRefPtr<HevKrParValue> direction;
    command->GetParameterList()->FindChildValue(W(u"Direction"), direction);
    ASSERT_TRUE(direction);
    HevKrParValueAccess access(direction);
    access.Refresh();
    Krx3DPoint origin;
    access.GetPoint(origin);
    // These are the coordinates of FixedView's plane origin, which the command has placed in the
    // "Direction" value.
    EXPECT_NEAR(origin.GetX(), 7.0, 1e-12);
    EXPECT_NEAR(origin.GetY(), 8.0, 1e-12);
    EXPECT_NEAR(origin.GetZ(), 9.0, 1e-12);
    command->End(true);
}

// The document is empty here, so the tool starts with nothing to analyse, and cancelling it must
// also switch the shading display off.
TEST_F(HighlightsCommandTest, AControllerAttachedBeforeAnyInputHidesOnCancel) {
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    // The starter attaches the controller before the first activation.
    EXPECT_TRUE(command->HidesOnCancel());
    EXPECT_TRUE(HevKrGlobalShadingInfo::GetInstance().IsVisible());
    command->GetDialog()->Publish(HevKrUICancelEvent(), 0);
    // Idle work is run before the result is read, so that whatever the cancel puts off until idle
    // time is finished.
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrGlobalShadingInfo::GetInstance().IsVisible());
}

TEST_F(HighlightsCommandTest, CancelAfterAnApplyPutsBackThatApplysValues) {
    AddSurface(0);
    // Started without input, so that the set-up's own apply takes no
    // snapshot; the surfaces come in afterwards.
    auto command = HevKrMakeRef<RynHighlightsCmd>(m_factory);
    HevKrParList* list = command->GetParameterList();
    list->SetBool(W(u"InputAll"), false);
    command->Activate();
    // No snapshot may exist yet; otherwise the one found after the apply below could be an older
    // one.
    ASSERT_EQ(command->GetParameterSnapshot(), nullptr);
    list->SetBool(W(u"InputAll"), true);
    command->CollectInputs();
    ASSERT_TRUE(command->HasInput());
    ASSERT_EQ(Surface(*command)->GetBRepAccessCount(), 1);
    // The user's edits go through the dialog group, which writes them
    // through to the operator's list.
    HevKrParUI* group = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog())->GetGroup();
    group->SetDouble(W(u"Density"), 30.0);
    ASSERT_DOUBLE_EQ(list->GetDouble(W(u"Density")), 30.0);
    HevKrUIApplyEvent apply;
    command->GetDialog()->Publish(apply, 0);
    ASSERT_NE(command->GetParameterSnapshot(), nullptr);
    EXPECT_DOUBLE_EQ(list->GetDouble(W(u"Density")), 30.0) << "apply keeps the list";
    // The snapshot has to hold the applied 30, since this is the value a later cancel returns to.
    EXPECT_DOUBLE_EQ(command->GetParameterSnapshot()->GetDouble(W(u"Density")), 30.0);
    // This edit is not applied: the list already shows 40 while the snapshot still has 30, and the
    // cancel takes the list back to 30 and not to the value before the first edit.
    group->SetDouble(W(u"Density"), 40.0);
    ASSERT_DOUBLE_EQ(list->GetDouble(W(u"Density")), 40.0);
    command->GetDialog()->Publish(HevKrUICancelEvent(), 0);
    zh::App::RunIdle();
    EXPECT_DOUBLE_EQ(list->GetDouble(W(u"Density")), 30.0);
}

TEST_F(HighlightsCommandTest, AfterOkNothingIsPutBack) {
    AddSurface(0);
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrParList* list = command->GetParameterList();
    list->SetBool(W(u"InputAll"), true);
    command->CollectInputs();
    HevKrParUI* group = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog())->GetGroup();
    group->SetDouble(W(u"Density"), 30.0);
    command->GetDialog()->Publish(HevKrUIApplyEvent(), 0);
    // The apply above leaves 30 as the value to go back to, and this edit to 40 is confirmed by OK
    // alone. If a cancel still restored anything, the final check would find 30.
    group->SetDouble(W(u"Density"), 40.0);
    command->GetDialog()->Publish(HevKrUIOKEvent(), 0);
    zh::App::RunIdle();
    EXPECT_FALSE(command->RestoresOnCancel());
    EXPECT_FALSE(command->HidesOnCancel());
    // Cancel is called directly on the command after it was closed with OK. The test's own
    // reference keeps the command, and with it the list, alive for this.
    command->Cancel();
    EXPECT_DOUBLE_EQ(list->GetDouble(W(u"Density")), 40.0);
}

TEST_F(HighlightsCommandTest, ANewSurfaceIsTakenInWhileInputAllIsOnACurveIsNot) {
    const CRhinoObject* first = AddSurface(0);
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    command->GetParameterList()->SetBool(W(u"InputAll"), true);
    command->CollectInputs();
    ASSERT_EQ(Surface(*command)->GetBRepAccessCount(), 1);
    (void)first;
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1));
    HevKrChangeObjectsEvent curveAdded;
    // An added object is described by an empty first info and the object's own info as the second.
    curveAdded.AddObject(HevKrModificationInfo(1, HevKrRefPtr<HevKrFeatureInfo>(), HevKrFeatureInfo::FromObject(curve)));
    // The event is handed to the command by the test itself. The curve is in the document as well,
    // yet the count of analysed surfaces must stay at 1.
    command->OnObjectsChanged(curveAdded);
    EXPECT_FALSE(command->IsFirstActivation());
    EXPECT_EQ(Surface(*command)->GetBRepAccessCount(), 1);
    const CRhinoObject* second = AddSurface(5);
    HevKrChangeObjectsEvent added;
    added.AddObject(HevKrModificationInfo(1, HevKrRefPtr<HevKrFeatureInfo>(), HevKrFeatureInfo::FromObject(second)));
    command->OnObjectsChanged(added);
    // The count goes from 1 to exactly 2: the new surface is added, the first is not taken a
    // second time, and the curve is still left out.
    EXPECT_EQ(Surface(*command)->GetBRepAccessCount(), 2);
    EXPECT_FALSE(command->IsFirstActivation());
}

// A listener of the host's update-value control: it stays while the shading
// operations are deactivated keeping their output listeners.
class UpdateOutputWatcher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(UpdateOutputWatcher, HevKrEventSubscriber)
public:
    // The subscription belongs to this object, so a test can drop it with UnsubscribeAll without
    // touching other listeners of the control.
    void Watch(HevKrEventSubscriber* control) {
        Subscribe(control, HevKrParUIUpdateOutput(), &UpdateOutputWatcher::OnOutput, 0);
    }
    void OnOutput(HevKrEvent&, HevKrEventSender&, int) { ++outputs; }
    int outputs = 0;
};

// Switching the shading type away from flat spots (2) deactivates the
// operations keeping the host's output listeners; switching between other
// types lets them go.
TEST_F(HighlightsCommandTest, LeavingFlatSpotsKeepsTheOutputListeners) {
    shading_test::RecordingServices* services = shading_test::InstallRecordingServices();
    AddSurface(0);
    HevKrRefPtr<RynHighlightsCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrParList* list = command->GetParameterList();
    struct Step {
        int from, to;
        bool kept;
    };
    // The steps form a chain in which each one starts at the type the step before ended with,
    // beginning at 0. The listeners are kept in the two rows that leave 2, and let go when 2 is
    // entered or not involved.
    const Step steps[] = {{0, 2, false}, {2, 0, true}, {0, 1, false}, {1, 2, false}, {2, 3, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.from) + " to " + std::to_string(step.to));
        // A broken chain would test another switch than the row names, so the test stops here.
        ASSERT_EQ(list->GetInt(W(u"ShadingType")), step.from);
        auto watcher = HevKrMakeRef<UpdateOutputWatcher>();
        // The watcher subscribes before the apply, so that it is already a listener when the old
        // operation is deactivated.
        watcher->Watch(services->control.Get());
        list->SetInt(W(u"ShadingType"), step.to);
        HevKrUIApplyEvent apply;
        command->GetDialog()->Publish(apply, 0);
        // The output is published by hand after the switch, and it reaches the watcher only if its
        // subscription outlived the deactivation: one count if kept, none if let go.
        services->control->Publish(HevKrParUIUpdateOutput(), 0);
        EXPECT_EQ(watcher->outputs, step.kept ? 1 : 0);
        // A kept watcher is still subscribed at this point; dropping it leaves the next step with
        // its own new watcher and a count from zero.
        watcher->UnsubscribeAll();
    }
    command->End(true);
    HevKrInstallShadingHostServices(nullptr);
}

// IsA accepts the event's own type and its bases but not the sibling OK event. The last three
// checks pin the values that a newly made apply event carries without further set-up.
TEST(HighlightsActionEvents, AnApplyIsAnActionAndAnEvent) {
    HevKrUIApplyEvent apply;
    EXPECT_TRUE(apply.IsA(HevKrUIApplyEvent::StaticTypeDescriptor()));
    EXPECT_TRUE(apply.IsA(HevKrUIActionEvent::StaticTypeDescriptor()));
    EXPECT_TRUE(apply.IsA(HevKrEvent::StaticTypeDescriptor()));
    EXPECT_FALSE(apply.IsA(HevKrUIOKEvent::StaticTypeDescriptor()));
    EXPECT_EQ(apply.actionKind, 2);
    EXPECT_TRUE(apply.buildFlag);
    EXPECT_FALSE(apply.implicitAction);
}

}  // namespace
