// The quick-analysis control on a stand-in document: its marks and lists,
// connecting and disconnecting with the analysis switches, the preview
// group, viewer updates (every second one skipped) and the selection switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/HevKrEventHubs.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrQuickAnalysisControl.h"
#include "interaction/commands/HevKrTmpDisplay.h"
#include "interaction/tools/HevKrViewManip.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopObject.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// Counts events of one class published by the control.
class QuickAnalysisControlListener : public HevKrEventSubscriber {
public:
    void OnInitSel(HevKrParUIInitSel&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// A fresh stand-in document with curves, meshes and points.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { m_doc = zh::App::NewDocument(); }
    static ON_3dmObjectAttributes Attributes(bool visible = true) {
        ON_3dmObjectAttributes attributes;
        attributes.SetVisible(visible);
        return attributes;
    }
    CRhinoObject* AddPoint(double x, double y, double z) { return m_doc->AddPointObject(ON_3dPoint(x, y, z)); }
    CRhinoObject* AddLine(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dmObjectAttributes* attributes = nullptr) {
        return m_doc->AddCurveObject(ON_LineCurve(a, b), attributes);
    }
    CRhinoObject* AddMesh() {
        ON_Mesh mesh(1, 3, false, false);
        mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
        mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
        mesh.SetVertex(2, ON_3dPoint(1, 1, 0));
        mesh.SetTriangle(0, 0, 1, 2);
        return m_doc->AddMeshObject(mesh);
    }

private:
    CRhinoDoc* m_doc = nullptr;
};

class QuickAnalysisControl : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        HevKrInstallUIHostServices();
        HevKrModelAccess::ReleaseInstance();
        access = HevKrModelAccess::GetInstanceForDocument(HevKrPartDocument::GetCurrent());
        ASSERT_TRUE(access);
        HevKrQuickMarks::ClearAll();
        HevKrQuickAnalysisControl::DestroyInstance();
        HevKrQuickAnalysisControl::SetContainer(container.Get());
        HevKrQuickAnalysisControl::SetActiveCommandQuery([this] { return commandActive; });
        HevKrQuickAnalysisControl::SetAnalysisRunner(
            [this](const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& analysed,
                   const std::vector<HevKrRefPtr<HevKrFeatureInfo>>&) {
                runs.push_back(static_cast<int>(analysed.size()));
                // The analyses draw into the current group.
                auto mark = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(0, 0, 0));
                container->AddElement(mark);
            });
        control = HevKrQuickAnalysisControl::GetInstance();
    }
    void TearDown() override {
        for (const char16_t* name : {u"QuickConnectLocalSwitch", u"QuickGeoInfoLocalSwitch", u"QuickSelAllVisible",
                                     u"QuickSelRemoveAll", u"QuickGlobalSwitch", u"QuickOnlyOnActiveCommand",
                                     u"QuickResetAllFlags"}) {
            SetOption(name, false, false);
        }
        control.Reset();
        HevKrQuickAnalysisControl::DestroyInstance();
        HevKrQuickAnalysisControl::SetActiveCommandQuery({});
        HevKrQuickAnalysisControl::SetAnalysisRunner({});
        HevKrQuickAnalysisControl::SetContainer(nullptr);
        HevKrQuickMarks::ClearAll();
        access = nullptr;
        HevKrModelAccess::ReleaseInstance();
        HevKrRemoveUIHostServices();
    }
    // Sets an option; publish tells the options' listeners.
    static void SetOption(const char16_t* name, bool value, bool publish = true) {
        const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
        ASSERT_TRUE(option) << "option missing";
        option->SetBool(value);
        if (publish) {
            HevKrGlobalOptions::Instance()->Publish(HevKrParModifyEvent(), 0);
        }
    }
    HevKrRefPtr<HevKrFeatureInfo> Ref(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }
    // Publishes a viewer update as the host view would.
    void ViewerUpdate() {
        auto* host = dynamic_cast<HevKrViewManipImpl*>(control->GetViewManip()->GetImpl());
        ASSERT_NE(host, nullptr);
        host->PublishViewerUpdate();
    }
    int GroupElements() const {
        int count = 0;
        for (int i = 0; i < container->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            container->GetElement(i, e);
            if (e && e->GetGroup() == control->GetGroupId()) {
                ++count;
            }
        }
        return count;
    }

    HevKrRefPtr<HevKrModelAccess> access;
    HevKrRefPtr<HevKrTmpDataContainer> container = HevKrMakeRef<HevKrTmpDataContainer>();
    HevKrRefPtr<HevKrQuickAnalysisControl> control;
    bool commandActive = true;
    std::vector<int> runs;
};

TEST_F(QuickAnalysisControl, OneInstanceWithItsOwnGroup) {
    EXPECT_EQ(HevKrQuickAnalysisControl::GetInstance(), control);
    EXPECT_EQ(HevKrQuickAnalysisControl::FindInstance(), control);
    EXPECT_GE(control->GetGroupId(), 0);
    EXPECT_TRUE(control->HasClassFlag());
    EXPECT_FALSE(control->IsConnected());

    // The group comes from the serial that numbers commands when one is given.
    HevKrQuickAnalysisControl::DestroyInstance();
    EXPECT_FALSE(HevKrQuickAnalysisControl::FindInstance());
    int serial = 41;
    HevKrQuickAnalysisControl::SetSerialSource([&serial] { return ++serial; });
    EXPECT_EQ(HevKrQuickAnalysisControl::GetInstance()->GetGroupId(), 42);
    HevKrQuickAnalysisControl::SetSerialSource({});
}

TEST_F(QuickAnalysisControl, CollectBuildsTheListsFromTheMarks) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const auto b = Ref(AddLine(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0)));
    const auto c = Ref(AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0)));
    const auto d = Ref(AddLine(ON_3dPoint(0, 3, 0), ON_3dPoint(1, 3, 0)));
    HevKrQuickMarks::Set(*a, 7, HevKrQuickAnalysisControl::kMarkCommand);
    HevKrQuickMarks::Set(*b, -1, HevKrQuickAnalysisControl::kMarkSelected);
    HevKrQuickMarks::Set(*c, -1, HevKrQuickAnalysisControl::kMarkNeighbour);
    (void)d;
    control->Collect(true, false);
    // Not global: the user's selection is not analysed; the command's result is.
    ASSERT_EQ(control->GetActiveList().size(), 1u);
    EXPECT_TRUE(control->GetActiveList()[0]->IsSameObject(a.Get()));
    ASSERT_EQ(control->GetReferenceList().size(), 1u);
    EXPECT_TRUE(control->GetReferenceList()[0]->IsSameObject(c.Get()));

    // Global: the selection joins; the previous neighbours lose mark 4.
    control->Collect(true, true);
    EXPECT_EQ(control->GetActiveList().size(), 2u);
    EXPECT_TRUE(control->GetReferenceList().empty());
    EXPECT_EQ(HevKrQuickMarks::Get(*c), 0);
    EXPECT_NE(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kGlobal, 0);
    EXPECT_EQ(control->CountSelected(), 1);
}

TEST_F(QuickAnalysisControl, ClearCommandMarksByOwner) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const auto b = Ref(AddLine(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0)));
    const auto c = Ref(AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0)));
    HevKrQuickMarks::Set(*a, 7, HevKrQuickAnalysisControl::kMarkCommand | HevKrQuickAnalysisControl::kMarkSelected);
    HevKrQuickMarks::Set(*b, 8, HevKrQuickAnalysisControl::kMarkCommand);
    HevKrQuickMarks::Set(*c, -1, HevKrQuickAnalysisControl::kMarkCommand);
    control->ClearCommandMarks(7);
    EXPECT_EQ(HevKrQuickMarks::Get(*a), HevKrQuickAnalysisControl::kMarkSelected);  // only mark 2 goes
    EXPECT_EQ(HevKrQuickMarks::Get(*b), HevKrQuickAnalysisControl::kMarkCommand);   // another owner's
    EXPECT_EQ(HevKrQuickMarks::Get(*c), 0);                                         // owner -1 always
    control->ClearCommandMarks(-1);
    EXPECT_EQ(HevKrQuickMarks::Get(*b), 0);
}

TEST_F(QuickAnalysisControl, NeverConnectedIgnoresOptionsUpdatesAndCloses) {
    SetOption(u"QuickConnectLocalSwitch", true);
    EXPECT_EQ(control->GetAnalysisFlags(), 0);
    HevKrModelEventHandler::Instance()->Publish(HevKrPartClose(), 0);
    EXPECT_FALSE(control->IsDisplayInvalid());
    EXPECT_EQ(control->GetViewManip(), nullptr);
    // The command base's calls still run.
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(true, false);
    EXPECT_EQ(control->GetActiveList().size(), 1u);
}

TEST_F(QuickAnalysisControl, ConnectAnalysisConnectsAndMakesTheGroupsDisplay) {
    control->SetConnectAnalysis(true);
    EXPECT_TRUE(control->IsConnected());
    ASSERT_NE(control->GetDisplay(), nullptr);
    EXPECT_EQ(control->GetDisplay()->GetGroup(), control->GetGroupId());
    EXPECT_NE(control->GetViewManip(), nullptr);
    EXPECT_EQ(control->GetAnalysisFlags(), HevKrQuickAnalysisControl::kConnect);

    // Something of the group is on show (kept, as the analyses draw it);
    // switching off removes it.
    container->SetCurrentGroup(control->GetGroupId());
    container->SetNewElementMarks(true, true);
    auto element = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(1, 1, 1));
    container->AddElement(element);
    container->SetNewElementMarks(false, false);
    container->SetCurrentGroup(-1);
    EXPECT_EQ(GroupElements(), 1);
    control->SetConnectAnalysis(false);
    EXPECT_FALSE(control->IsConnected());
    EXPECT_EQ(control->GetDisplay(), nullptr);
    EXPECT_EQ(control->GetViewManip(), nullptr);
    EXPECT_EQ(GroupElements(), 0);
    // Setting a flag already set changes nothing.
    control->SetConnectAnalysis(false);
    EXPECT_FALSE(control->IsConnected());
}

TEST_F(QuickAnalysisControl, ASecondAnalysisReplacesTheViewManipulatorAndTheDisplay) {
    control->SetConnectAnalysis(true);
    // The options keep the flags in step from now on: they ask for it too.
    SetOption(u"QuickConnectLocalSwitch", true);
    // Held here, so that a new one cannot take the old one's address.
    const HevKrRefPtr<HevKrTmpDisplay> display(control->GetDisplay());
    const HevKrRefPtr<HevKrViewManip> manip(control->GetViewManip());
    SetOption(u"QuickGeoInfoLocalSwitch", true);
    EXPECT_EQ(control->GetAnalysisFlags(), HevKrQuickAnalysisControl::kConnect | HevKrQuickAnalysisControl::kGeoInfo);
    EXPECT_NE(control->GetDisplay(), nullptr);
    EXPECT_NE(control->GetDisplay(), display.Get());
    EXPECT_NE(control->GetViewManip(), manip.Get());
    EXPECT_EQ(control->GetDisplay()->GetGroup(), control->GetGroupId());
    // Options that ask for nothing new leave the flags as they are.
    SetOption(u"QuickConnectLocalSwitch", true);
    EXPECT_EQ(control->GetAnalysisFlags(), HevKrQuickAnalysisControl::kConnect | HevKrQuickAnalysisControl::kGeoInfo);
    // Options that no longer ask for it switch an analysis off.
    SetOption(u"QuickConnectLocalSwitch", false);
    EXPECT_EQ(control->GetAnalysisFlags(), HevKrQuickAnalysisControl::kGeoInfo);
    EXPECT_TRUE(control->IsConnected());
}

TEST_F(QuickAnalysisControl, EverySecondViewerUpdateIsSkipped) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    control->SetConnectAnalysis(true);
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(true, false);
    // A refresh without force runs the analyses only on a change: the
    // neighbour switch read for the first time is one.
    SetOption(u"QuickConnectUseNeighboursSwitch", true, false);
    const int before = control->GetRunCount();
    ViewerUpdate();  // refreshes
    EXPECT_EQ(control->GetRunCount(), before + 1);
    SetOption(u"QuickConnectUseNeighboursSwitch", false, false);
    ViewerUpdate();  // skipped: the redraw the refresh caused
    EXPECT_EQ(control->GetRunCount(), before + 1);
    ViewerUpdate();  // refreshes again (the switch changed back)
    EXPECT_EQ(control->GetRunCount(), before + 2);
    EXPECT_EQ(runs.back(), 1);
    EXPECT_GT(GroupElements(), 0);  // the analyses drew into the group
}

TEST_F(QuickAnalysisControl, PartCloseHidesAndMarksTheDisplayInvalidUntilConnected) {
    control->SetConnectAnalysis(true);
    HevKrModelEventHandler::Instance()->Publish(HevKrPartClose(), 0);
    EXPECT_TRUE(control->IsDisplayInvalid());
    EXPECT_NE(control->GetDisplay(), nullptr);  // an analysis is on: kept, hidden
    control->Connect();
    EXPECT_FALSE(control->IsDisplayInvalid());
}

TEST_F(QuickAnalysisControl, WorkbenchInitEmptiesAndDisconnects) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->SetConnectAnalysis(true);
    EXPECT_EQ(control->GetActiveList().size(), 1u);
    HevKrModelEventHandler::Instance()->Publish(HevKrParUIInitWB(), 0);
    EXPECT_FALSE(control->IsConnected());
    EXPECT_TRUE(control->GetActiveList().empty());
    EXPECT_EQ(HevKrQuickMarks::Get(*a), 0);
    EXPECT_EQ(control->GetDisplay(), nullptr);
}

TEST_F(QuickAnalysisControl, SelectAllVisibleSkipsDatumsHiddenAndUnanalysableObjects) {
    ON_3dmObjectAttributes datum = Attributes();
    datum.SetName(ON_wString(u"GSMPlane"), false);
    ON_3dmObjectAttributes hidden = Attributes(false);
    const auto line = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const auto mesh = Ref(AddMesh());
    const auto datumLine = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1), &datum));
    const auto hiddenLine = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 1), &hidden));
    const auto point = Ref(AddPoint(5, 5, 5));
    control->SetConnectAnalysis(true);
    QuickAnalysisControlListener listener;
    listener.Subscribe(control.Get(), HevKrParUIInitSel(), &QuickAnalysisControlListener::OnInitSel, 0);
    // The selection is analysed in global mode, which the options ask for too.
    SetOption(u"QuickGlobalSwitch", true, false);
    SetOption(u"QuickConnectLocalSwitch", true, false);
    SetOption(u"QuickSelAllVisible", true);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(HevKrQuickMarks::Get(*line), HevKrQuickAnalysisControl::kMarkSelected);
    EXPECT_EQ(HevKrQuickMarks::Get(*mesh), HevKrQuickAnalysisControl::kMarkSelected);
    EXPECT_EQ(HevKrQuickMarks::Get(*datumLine), 0);
    EXPECT_EQ(HevKrQuickMarks::Get(*hiddenLine), 0);
    EXPECT_EQ(HevKrQuickMarks::Get(*point), 0);
    EXPECT_EQ(control->CountSelected(), 2);
    EXPECT_TRUE(control->IsGlobalBySelection());

    // Remove-all takes the selection marks away and empties the list.
    SetOption(u"QuickSelRemoveAll", true);
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(control->CountSelected(), 0);
    EXPECT_TRUE(control->GetActiveList().empty());
    listener.Unsubscribe(control.Get());
}

TEST_F(QuickAnalysisControl, ResetAllFlagsClearsTheFlagsAndTheOption) {
    control->SetConnectAnalysis(true);
    control->SetGeoInfoAnalysis(true);
    SetOption(u"QuickResetAllFlags", true);
    const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickResetAllFlags"));
    EXPECT_FALSE(option->GetBool());
    // The options did not ask for the two analyses: they stay off.
    EXPECT_EQ(control->GetAnalysisFlags() & (HevKrQuickAnalysisControl::kConnect | HevKrQuickAnalysisControl::kGeoInfo), 0);
}

TEST_F(QuickAnalysisControl, OnlyOnActiveCommandTurnsTheGlobalSwitchOffWhenTheCommandEnds) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->SetConnectAnalysis(true);  // connects: the options are followed from now on
    SetOption(u"QuickConnectLocalSwitch", true);
    SetOption(u"QuickOnlyOnActiveCommand", true);
    ASSERT_TRUE(control->IsConnected());
    EXPECT_TRUE(control->IsOnlyOnActiveCommand());
    SetOption(u"QuickGlobalSwitch", true, false);
    control->Refresh(true);  // a command is active: nothing turned off
    EXPECT_TRUE(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickGlobalSwitch"))->GetBool());
    commandActive = false;
    control->Refresh(true);
    EXPECT_FALSE(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickGlobalSwitch"))->GetBool());
    EXPECT_EQ(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kGlobal, 0);
}

TEST_F(QuickAnalysisControl, NeighboursWithinTheGapJoinTheReferenceList) {
    const auto active = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const auto near = Ref(AddLine(ON_3dPoint(0, 0.8, 0), ON_3dPoint(1, 0.8, 0)));
    const auto far = Ref(AddLine(ON_3dPoint(0, 3, 0), ON_3dPoint(1, 3, 0)));
    HevKrQuickMarks::Set(*active, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->SetConnectAnalysis(true);
    // The switch read for the first time by a refresh starts the search.
    SetOption(u"QuickConnectUseNeighboursSwitch", true, false);
    control->Refresh(false);
    SetOption(u"QuickConnectUseNeighboursSwitch", false, false);
    // The gap of 1.0 reaches the near line, not the far one; the analysed
    // line meets its own box and is a neighbour as well.
    EXPECT_EQ(control->GetReferenceList().size(), 2u);
    EXPECT_EQ(HevKrQuickMarks::Get(*near), HevKrQuickAnalysisControl::kMarkNeighbour);
    EXPECT_EQ(HevKrQuickMarks::Get(*far), 0);
    EXPECT_EQ(HevKrQuickMarks::Get(*active), HevKrQuickAnalysisControl::kMarkCommand | HevKrQuickAnalysisControl::kMarkNeighbour);
}

TEST_F(QuickAnalysisControl, MarksWithoutAHostObjectAreNone) {
    HevKrFeatureInfo empty;
    HevKrQuickMarks::Set(empty, 1, 7);
    int owner = 5;
    EXPECT_EQ(HevKrQuickMarks::Get(empty, &owner), 0);
    EXPECT_EQ(owner, -1);
    EXPECT_FALSE(HevKrQuickAnalysisControl::IsAnalysable(empty));
}

// ---- the quick highlights through the highlight-shading service

// Records what the control asks of the highlight shading, in order.
class HighlightsDouble : public HevKrQuickHighlightsService {
public:
    HevKrRefPtr<HevKrBaseUnknown> Create(const HevKrRefPtr<HevKrParList>& parameters) override {
        calls.push_back("create");
        createdOn = parameters;
        made = HevKrMakeRef<HevKrParList>(HevKrWString(u"Analysis"));
        return HevKrRefPtr<HevKrBaseUnknown>(made.Get());
    }
    void SetDisplayFlag(HevKrBaseUnknown& analysis, bool on) override {
        EXPECT_EQ(&analysis, made.Get());
        calls.push_back(on ? "display on" : "display off");
    }
    void Activate(HevKrBaseUnknown&, const HevKrRefPtr<HevKrPartDocument>& document,
                  const HevKrRefPtr<HevKrFeatureInput>& input, bool a, bool b, bool c, bool d) override {
        calls.push_back("activate");
        activatedDocument = document;
        activatedInput = input;
        flags = {a, b, c, d};
    }
    void UpdateMapping(HevKrBaseUnknown&, int code) override { calls.push_back("mapping " + std::to_string(code)); }
    void Deactivate(HevKrBaseUnknown&, bool keep) override { calls.push_back(keep ? "deactivate keep" : "deactivate"); }
    void UpdateCurrentOperation() override { calls.push_back("current"); }

    std::vector<std::string> calls;
    HevKrRefPtr<HevKrParList> createdOn;
    HevKrRefPtr<HevKrParList> made;
    HevKrRefPtr<HevKrPartDocument> activatedDocument;
    HevKrRefPtr<HevKrFeatureInput> activatedInput;
    std::vector<bool> flags;
};

class QuickHighlights : public QuickAnalysisControl {
protected:
    void SetUp() override {
        QuickAnalysisControl::SetUp();
        service = std::make_shared<HighlightsDouble>();
        HevKrQuickAnalysisControl::SetHighlightsService(service);
        parameters = HevKrMakeRef<HevKrParList>(HevKrWString(u"QuickHighlights"));
        surface = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Surface"), 25, 0, false, true);
        parameters->AddParameter(surface);
        for (const char16_t* name : {u"Density", u"TessellateSAG", u"TunnelRadius"}) {
            parameters->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindDouble));
        }
        parameters->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"IntWidth"), HevKrParKindInt));
        parameters->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Grid"), HevKrParKindBool));
        parameters->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Direction"), HevKrParKindFrame));
    }
    void TearDown() override {
        HevKrGlobalOptions& options = *HevKrGlobalOptions::Instance();
        options.GetOption(HevKrWString(u"QuickHighlightsDensity"))->SetDouble(50.0);
        options.GetOption(HevKrWString(u"QuickHighlightsIntWidth"))->SetInt(50);
        options.GetOption(HevKrWString(u"QuickHighlightsGrid"))->SetBool(false);
        options.GetOption(HevKrWString(u"QuickHighlightsDirection"))->SetDoubles(std::vector<double>());
        SetOption(u"QuickHighlightsSwitch", false, false);
        QuickAnalysisControl::TearDown();
        HevKrQuickAnalysisControl::SetHighlightsService(nullptr);
    }
    static HevKrRefPtr<HevKrParUIValue> Opt(const char16_t* name) {
        return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
    }

    std::shared_ptr<HighlightsDouble> service;
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrFeatureInput> surface;
};

TEST_F(QuickHighlights, SwitchedOnWithoutAParameterListCreatesNothing) {
    control->SetHighlightsAnalysis(true);
    EXPECT_NE(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kHighlights, 0);
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(control->GetHighlights(), nullptr);
}

// On: a new analysis on the held list, shown, activated on the part with
// the "Surface" input naming the analysed objects. Off: shown flag, then
// deactivated, then the current shading operation is chosen again; the
// analysis is kept.
TEST_F(QuickHighlights, OnAndOffDriveTheHighlightShading) {
    const auto line = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)));
    HevKrQuickMarks::Set(*line, -1, HevKrQuickAnalysisControl::kMarkSelected);
    control->Collect(false, true);
    ASSERT_EQ(control->GetActiveList().size(), 1u);
    control->SetHighlightParameters(parameters);
    control->SetHighlightParameters(parameters);
    EXPECT_EQ(control->GetHighlightParameters(), parameters.Get());

    control->SetHighlightsAnalysis(true);
    ASSERT_GE(service->calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(service->calls.begin(), service->calls.begin() + 3),
              (std::vector<std::string>{"create", "display on", "activate"}));
    EXPECT_EQ(service->createdOn, parameters);
    EXPECT_EQ(service->activatedInput, surface);
    ASSERT_TRUE(service->activatedDocument);
    EXPECT_TRUE(service->activatedDocument->IsSameDocument(HevKrPartDocument::GetCurrent().Get()));
    EXPECT_EQ(service->flags, (std::vector<bool>{true, true, false, false}));
    const HevKrFeatureInput::InfoList named = surface->GetFeatureInfos(false, false);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named[0]->IsSameObject(line.Get()));

    service->calls.clear();
    control->SetHighlightsAnalysis(false);
    ASSERT_GE(service->calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(service->calls.begin(), service->calls.begin() + 3),
              (std::vector<std::string>{"display on", "deactivate", "current"}));
    EXPECT_EQ(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kHighlights, 0);
    EXPECT_NE(control->GetHighlights(), nullptr);
}

// While the switch is on, an option change copies the highlight options
// into the list (a missing parameter is skipped, the tessellation sag is
// fixed) and updates the mapping.
TEST_F(QuickHighlights, OptionChangesReachTheHighlightList) {
    // Connected, and the option agrees, so the control follows the options.
    control->SetConnectAnalysis(true);
    SetOption(u"QuickConnectLocalSwitch", true, false);
    control->SetHighlightParameters(parameters);
    SetOption(u"QuickHighlightsSwitch", true);
    ASSERT_NE(control->GetHighlights(), nullptr);

    Opt(u"QuickHighlightsDensity")->SetDouble(7.5);
    Opt(u"QuickHighlightsIntWidth")->SetInt(3);
    Opt(u"QuickHighlightsGrid")->SetBool(true);
    const std::vector<double> frame{1, 2, 3, 0, 0, 1, 1, 0, 0};
    Opt(u"QuickHighlightsDirection")->SetDoubles(frame);
    service->calls.clear();
    HevKrGlobalOptions::Instance()->Publish(HevKrParModifyEvent(), 0);

    EXPECT_DOUBLE_EQ(parameters->GetDouble(HevKrWString(u"Density")), 7.5);
    EXPECT_EQ(parameters->GetInt(HevKrWString(u"IntWidth")), 3);
    EXPECT_TRUE(parameters->GetBool(HevKrWString(u"Grid")));
    EXPECT_DOUBLE_EQ(parameters->GetDouble(HevKrWString(u"TessellateSAG")), 0.001);
    EXPECT_DOUBLE_EQ(parameters->GetDouble(HevKrWString(u"TunnelRadius")), 3000.0);
    HevKrRefPtr<HevKrParValue> direction;
    parameters->FindValue(HevKrWString(u"Direction"), direction, -1);
    ASSERT_TRUE(direction);
    EXPECT_EQ(direction->GetDoubles(), frame);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"display on", "mapping 0"}));
    control->SetConnectAnalysis(false);
}

// The analysis follows the active list: a change of the analysed objects
// renames the input's objects and remaps; with the switch on, the
// direction's point moves to the centre of the analysed objects' boxes.
TEST_F(QuickHighlights, AnalysisFollowsTheActiveList) {
    control->SetHighlightParameters(parameters);
    control->SetHighlightsAnalysis(true);
    ASSERT_NE(control->GetHighlights(), nullptr);
    Opt(u"QuickHighlightsSwitch")->SetBool(true);

    const ON_3dPoint a0(-1, 2, 0), a1(3, 2, 0), b0(0, -4, 1), b1(0, 6, 5);
    const auto a = Ref(AddLine(a0, a1));
    const auto b = Ref(AddLine(b0, b1));
    HevKrQuickMarks::Set(*a, -1, HevKrQuickAnalysisControl::kMarkSelected);
    HevKrQuickMarks::Set(*b, -1, HevKrQuickAnalysisControl::kMarkSelected);
    service->calls.clear();
    control->Collect(false, true);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"display on", "mapping 0"}));
    EXPECT_EQ(surface->GetFeatureInfos(false, false).size(), 2u);

    const std::vector<double>& frame = Opt(u"QuickHighlightsDirection")->GetDoubles();
    ASSERT_GE(frame.size(), 3u);
    // The centre of the box around the four end points, computed here.
    EXPECT_NEAR(frame[0], (std::min({a0.x, a1.x, b0.x, b1.x}) + std::max({a0.x, a1.x, b0.x, b1.x})) / 2, 1e-9);
    EXPECT_NEAR(frame[1], (std::min({a0.y, a1.y, b0.y, b1.y}) + std::max({a0.y, a1.y, b0.y, b1.y})) / 2, 1e-9);
    EXPECT_NEAR(frame[2], (std::min({a0.z, a1.z, b0.z, b1.z}) + std::max({a0.z, a1.z, b0.z, b1.z})) / 2, 1e-9);

    // The same objects again: nothing to remap.
    service->calls.clear();
    control->Collect(false, true);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"display on"}));
}

// The host's highlight shading behind the switch: "QuickHighlightsSwitch"
// on shows the analysed B-rep in the shaded analysis mode through a
// highlight-line analysis; off takes it out again.
class QuickHighlightsOnTheHost : public QuickAnalysisControl {
protected:
    void SetUp() override {
        QuickAnalysisControl::SetUp();
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHost();
    }
    void TearDown() override {
        SetOption(u"QuickHighlightsSwitch", false, false);
        SetOption(u"QuickConnectLocalSwitch", false, false);
        QuickAnalysisControl::TearDown();
        HevKrUninstallShadingHost();
        HevKrGlobalShadingInfo::DestroyInstance();
    }
};

TEST_F(QuickHighlightsOnTheHost, TheSwitchShowsAndTakesAwayTheHighlightLines) {
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const CRhinoObject* object = RhinoApp().ActiveDoc()->AddBrepObject(*box.brep);
    ASSERT_NE(object, nullptr);
    const OrvaneTestBreps::Twins other = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const CRhinoObject* bystander = RhinoApp().ActiveDoc()->AddBrepObject(*other.brep);
    ASSERT_NE(bystander, nullptr);
    // The result of a command: analysed whatever the selection.
    HevKrQuickMarks::Set(*Ref(object), -1, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(false, false);
    ASSERT_EQ(control->GetActiveList().size(), 1u);
    // One material per analysed object, and one for the whole document
    // ("InputAll"): either way the switch takes every stripe away again.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "InputAll" : "one material per object");
        const HevKrRefPtr<HevKrParList> parameters = shading_test::MakeHighlightParameters();
        parameters->SetBool(HevKrWString(u"InputAll"), all);
        control->SetHighlightParameters(parameters);
        // Connected, so that the control follows the options.
        control->SetConnectAnalysis(true);
        SetOption(u"QuickConnectLocalSwitch", true, false);

        SetOption(u"QuickHighlightsSwitch", true);
        auto* operation = dynamic_cast<HevKrHighlightsOperation*>(control->GetHighlights());
        ASSERT_NE(operation, nullptr);
        EXPECT_TRUE(operation->IsActive());
        EXPECT_TRUE(operation->GetDisplayFlag());
        EXPECT_NE(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kHighlights, 0);
        EXPECT_TRUE(object->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
        EXPECT_EQ(bystander->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId), all);

        SetOption(u"QuickHighlightsSwitch", false);
        EXPECT_EQ(control->GetAnalysisFlags() & HevKrQuickAnalysisControl::kHighlights, 0);
        // Deactivated, not released.
        EXPECT_EQ(control->GetHighlights(), operation);
        EXPECT_FALSE(operation->IsActive());
        EXPECT_FALSE(object->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
        EXPECT_FALSE(bystander->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
        EXPECT_TRUE(HevKrShadedAnalysisModeImpl::GetInstance().GetEntries().empty());
        control->SetConnectAnalysis(false);
    }
}

}  // namespace

namespace {

// Switching trimmed references on asks for faces instead of whole bodies,
// but only results made from input objects have faces of their own; this
// host keeps no input objects, so the refresh still analyses whole bodies
// and gathers no face list, whatever the switches say.
TEST_F(QuickAnalysisControl, TrimmedReferencesNeedResultsWithInputObjects) {
    const auto a = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    EXPECT_FALSE(a->HasInputObjects());
    EXPECT_TRUE(a->HasNoInputObjects());
    std::vector<HevKrRefPtr<HevKrTopCell>> faces;
    HevKrQuickAnalysisControl::GetNewFaces(*a, faces);
    EXPECT_TRUE(faces.empty());
    control->SetConnectAnalysis(true);
    SetOption(u"QuickConnectLocalSwitch", true);
    const char16_t* switches[] = {u"QuickConnectTrimmedRefSwitch", u"QuickControlPointTrimmedRefSwitch",
                                  u"QuickGeoInfoTrimmedRefSwitch"};
    std::vector<HevKrRefPtr<HevKrParUIValue>> options;
    for (const char16_t* name : switches) {
        if (HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name))) {
            option->SetBool(false);
            options.push_back(option);
        }
    }
    control->Refresh(true);
    EXPECT_TRUE(control->UsesWholeBodies());
    EXPECT_TRUE(control->GetFaceList().empty());
    EXPECT_FALSE(runs.empty());
    // On, the switches ask for whole bodies themselves.
    for (const auto& option : options) {
        option->SetBool(true);
    }
    control->Refresh(true);
    EXPECT_TRUE(control->UsesWholeBodies());
    for (const auto& option : options) {
        option->SetBool(false);
    }
}

}  // namespace

namespace {

// Switches that are on before the control exists: written into the settings
// the program read at start, never changed since.
TEST_F(QuickAnalysisControl, SwitchesOnAtStartConnectTheControlAndACommandsResultIsDrawnAtOnce) {
    HevKrQuickAnalysisControl::DestroyInstance();
    control.Reset();
    SetOption(u"QuickGeoInfoLocalSwitch", true, false);
    control = HevKrQuickAnalysisControl::GetInstance();
    EXPECT_TRUE(control->IsConnected());
    EXPECT_EQ(control->GetAnalysisFlags(), HevKrQuickAnalysisControl::kGeoInfo);
    ASSERT_NE(control->GetDisplay(), nullptr);
    EXPECT_EQ(control->GetDisplay()->GetGroup(), control->GetGroupId());
    EXPECT_TRUE(runs.empty());

    // A command marks its result: the analyses run on it with no option
    // change and no viewer update, and draw into the control's group.
    const auto result = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*result, 5, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(false, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(GroupElements(), 1);
    // Collecting the same objects again runs nothing more.
    control->Collect(true, false);
    EXPECT_EQ(runs.size(), 1u);
    // The command ends: its marks go and the group's elements with them.
    control->ClearCommandMarks(5);
    control->Collect(true, false);
    EXPECT_TRUE(control->GetActiveList().empty());
    EXPECT_EQ(GroupElements(), 0);
}

// Without any switch on at start the control stays as it was made.
TEST_F(QuickAnalysisControl, NoSwitchOnAtStartLeavesTheControlDisconnected) {
    HevKrQuickAnalysisControl::DestroyInstance();
    control.Reset();
    control = HevKrQuickAnalysisControl::GetInstance();
    EXPECT_FALSE(control->IsConnected());
    EXPECT_EQ(control->GetAnalysisFlags(), 0);
    EXPECT_TRUE(control->IsOnlyOnActiveCommand());
    const auto result = Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrQuickMarks::Set(*result, 5, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(false, false);
    EXPECT_TRUE(runs.empty());
}

}  // namespace
