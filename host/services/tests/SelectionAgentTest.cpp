// The selection agent on the host getters, driven by macro items as a person
// drives it: picks, Shift-clicks, preselection, paired picks ordered by the
// view ray, point runs, letter keys under the cursor with their debounce,
// Enter, prompts; and the re-entrant roads (an end or another start asked
// from inside a waiting getter, ending cleared only by the next idle call).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsGeneral.h"
#include "host/services/HevKrSelectionAgentRHN.h"
#include "host/services/HevKrSelectionGettersRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrSelectionAgent.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/tests/SelectionTestSupport.h"
#include "host/services/tests/HostSelectionTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "testing/OrvaneTestFeatures.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

double g_now = 100.0;

// Records the prompts the agent dispatches.
class PromptRecorder : public HevKrEventSubscriber {
public:
    PromptRecorder() {
        Subscribe(HevKrUserMessageDispatcher::Instance(), HevKrUserMessageEvent(), &PromptRecorder::OnMessage, 0);
    }
    void OnMessage(HevKrUserMessageEvent& event, HevKrEventSender&, int) {
        texts.push_back(event.text != nullptr ? ToUtf8StdString(*event.text) : std::string("<null>"));
    }
    std::vector<std::string> texts;
};

// Records the active state of an input at each modification it publishes.
class ActiveRecorder : public HevKrEventSubscriber {
public:
    explicit ActiveRecorder(HevKrParUISelInfo* input) : m_input(input) {
        Subscribe(input, HevKrParModifyEvent(), &ActiveRecorder::OnModify, 0);
    }
    void OnModify(HevKrParModifyEvent&, HevKrEventSender&, int) { states.push_back(m_input->IsActive()); }
    std::vector<bool> states;

private:
    HevKrParUISelInfo* m_input;
};

class SelectionAgent : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        zh::ResetInputState();
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
        doc = RhinoApp().ActiveDoc();
        twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        box = Add(*twins.brep, u"Box");
        ON_Brep moved(*twins.brep);
        const ON_BoundingBox bb = twins.brep->BoundingBox();
        shift = 2.0 * (bb.m_max.x - bb.m_min.x);
        moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(shift, 0, 0)));
        box2 = Add(moved, u"Box2");
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(u"Line"), false);
        line = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, -30), ON_3dPoint(5, 0, -30)), &attributes);
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        view = views[0];
        doc->SetActiveView(view);
        Aim();
        HevKrInstallUIHostServices();
        // Time passes between tests: no debounce is left over.
        g_now += 10.0;
        HevKrRhSelectionAgentImpl::SetClock([] { return g_now; });
        agent = HevKrMakeRef<HevKrSelectionAgent>();
        dialog = SelectionTest::MakeDialog();
        input = AddInput(u"Faces");
        input->AddAllowedType(HevKrSelectSurface);
        input->AddAllowedType(HevKrSelectEdge);
        input->SetPrompt(HevKrWString(u"PickFaces"));
    }
    void TearDown() override {
        zh::App::RunIdle();
        EXPECT_FALSE(Worker().IsRunning());
        EXPECT_FALSE(Worker().IsEnding());
        EXPECT_EQ(Worker().GetInput(), nullptr);
        EXPECT_EQ(Worker().GetObjectRunDepth(), 0);
        EXPECT_EQ(Worker().GetPointRunDepth(), 0);
        agent.Reset();
        HevKrRhSelectionAgentImpl::SetClock({});
        HevKrRemoveUIHostServices();
        zh::HeadlessQueue().Clear();
        zh::ResetInputState();
    }

    static HevKrRhSelectionAgentImpl& Worker() { return HevKrRhSelectionAgentImpl::Instance(); }

    const CRhinoObject* Add(const ON_Brep& brep, const char16_t* name) {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(name), false);
        return doc->AddBrepObject(brep, &attributes);
    }
    HevKrRefPtr<HevKrParUISelInfo> AddInput(const char16_t* name) {
        auto made = SelectionTest::MakeInput(name);
        EXPECT_TRUE(dialog->AddParameter(made));
        return made;
    }
    // Looks at both boxes from an oblique direction in perspective.
    void Aim() {
        ON_BoundingBox bb = twins.brep->BoundingBox();
        bb.m_max.x += shift;
        const ON_3dPoint c = bb.Center();
        const double r = 0.5 * bb.Diagonal().Length();
        ON_3dVector dir(0.8, -1.7, 1.2);
        dir.Unitize();
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(ON::perspective_view);
        ASSERT_TRUE(vp.SetCameraLocation(c + dir * (4.0 * r)));
        ASSERT_TRUE(vp.SetCameraDirection(-dir));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        const double n = r, half = 0.7 * r * n / (4.0 * r);
        ASSERT_TRUE(vp.SetFrustum(-half * aspect, half * aspect, -half, half, n, 8.0 * r));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    // The client pixel of a world point.
    POINT Pixel(const ON_3dPoint& p) const {
        const viewport_projection::Screen s = viewport_projection::Project(view->ActiveViewport().VP(), p);
        return POINT{static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }
    std::string CursorAt(const ON_3dPoint& p) const {
        const POINT q = Pixel(p);
        return "cursor " + std::to_string(q.x) + " " + std::to_string(q.y) + "\n";
    }
    // Pixel distance from a client point to an edge of the object, by dense
    // sampling of the projected edge.
    double EdgePixelDistance(const CRhinoObject* object, int edge, const POINT& at) const {
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        const ON_BrepEdge& e = brep->m_E[edge];
        const ON_Interval d = e.Domain();
        double best = 1e300;
        for (int i = 0; i <= 2000; ++i) {
            const viewport_projection::Screen s =
                viewport_projection::Project(view->ActiveViewport().VP(), e.PointAt(d.ParameterAt(i / 2000.0)));
            best = std::min(best, std::hypot(s.x - at.x, s.y - at.y));
        }
        return best;
    }
    // An edge of the object whose midpoint pixel has every other edge of
    // both boxes at least 45 pixels away (so a key pick there can only mean
    // that edge), -1 when none.
    int LoneEdge(const CRhinoObject* object, int skip = -1) const {
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        for (int e = 0; e < brep->m_E.Count(); ++e) {
            if (e == skip) {
                continue;
            }
            const POINT at = Pixel(brep->m_E[e].PointAt(brep->m_E[e].Domain().Mid()));
            bool alone = true;
            for (const CRhinoObject* other : {box, box2}) {
                const ON_Brep* ob = ON_Brep::Cast(other->Geometry());
                for (int f = 0; f < ob->m_E.Count() && alone; ++f) {
                    if (other == object && f == e) {
                        continue;
                    }
                    alone = EdgePixelDistance(other, f, at) >= 45.0;
                }
            }
            if (alone) {
                return e;
            }
        }
        return -1;
    }
    ON_3dPoint EdgeMid(const CRhinoObject* object, int edge) const {
        const ON_BrepEdge& e = ON_Brep::Cast(object->Geometry())->m_E[edge];
        return e.PointAt(e.Domain().Mid());
    }
    // The edge an item names (an edge, or the edge of a trim); -1 otherwise.
    static int ItemEdge(const HevKrParUISelInfo& in, int index) {
        const HevKrFeatureInfo* info = in.GetBRepAccess(index)->GetFeatureInfo();
        if (info == nullptr || info->GetImplPtr() == nullptr) {
            return -1;
        }
        const ON_COMPONENT_INDEX ci = info->GetImplPtr()->GetComponentIndex();
        if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) {
            return ci.m_index;
        }
        if (ci.m_type == ON_COMPONENT_INDEX::brep_trim) {
            const ON_Brep* brep = ON_Brep::Cast(info->GetImplPtr()->GetObject()->Geometry());
            return brep->m_T[ci.m_index].m_ei;
        }
        return -1;
    }
    static bool ItemIs(const HevKrParUISelInfo& in, int index, const CRhinoObject* object, int type, int component) {
        return HostSelectionTest::ItemIs(in, index, object, type, component);
    }

    // Queues the macro for the getters, then starts the selection of the
    // input; answers the start's result once the run has ended.
    bool Run(const HevKrRefPtr<HevKrParUISelInfo>& in, const std::string& macro) {
        zh::HeadlessQueue().AppendMacro(macro, "test");
        const bool started = agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(in.Get()), false);
        zh::App::RunIdle();
        return started;
    }

    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;
    OrvaneTestBreps::Twins twins;
    double shift = 0.0;
    const CRhinoObject* box = nullptr;
    const CRhinoObject* box2 = nullptr;
    const CRhinoObject* line = nullptr;
    HevKrRefPtr<HevKrSelectionAgent> agent;
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUISelInfo> input;
};

TEST_F(SelectionAgent, TheControllersAgentGetsTheHostFront) {
    ASSERT_NE(agent->GetImplementationCell(), nullptr);
    EXPECT_NE(dynamic_cast<HevKrSelectionAgentImplRHN*>(agent->GetImplementationCell()->Get()), nullptr);
    // Nothing runs: an end answers false.
    EXPECT_FALSE(agent->EndSelection());
    EXPECT_FALSE(Worker().EndSelection());
}

TEST_F(SelectionAgent, DuplicatesAreDroppedAndAnotherFaceOfAnObjectIsAdded) {
    ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, false, false));
    // A whole object, then its face: the whole object covers the face.
    EXPECT_TRUE(Run(input, "pick Box\nenter\n"));
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box, ON_COMPONENT_INDEX::invalid_type, -1));
    Run(input, "pick Box face 2\nenter\n");
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    // A face of the other box, the same face again, then another face.
    Run(input, "pick Box2 face 1\nenter\n");
    Run(input, "pick Box2 face 1\nenter\n");
    Run(input, "pick Box2 face 3\nenter\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    EXPECT_TRUE(ItemIs(*input, 1, box2, ON_COMPONENT_INDEX::brep_face, 1));
    EXPECT_TRUE(ItemIs(*input, 2, box2, ON_COMPONENT_INDEX::brep_face, 3));
    EXPECT_FALSE(input->IsActive());
    EXPECT_TRUE(zh::HeadlessQueue().Size() == 0);
}

TEST_F(SelectionAgent, TheAddRuleDecidesByObjectAndComponent) {
    // The worker's own rule, asked while a run waits: what it holds and what
    // is picked, against whether an item is added.
    struct Case {
        const char* name;
        int heldType;  // 0: the whole object
        int heldIndex;
        int pickType;
        int pickIndex;
        bool linked;   // held by a linked input, with unique on
        bool added;
    };
    const Case cases[] = {
        {"whole held, face picked", 0, 0, ON_COMPONENT_INDEX::brep_face, 2, false, false},
        {"face held, same face", ON_COMPONENT_INDEX::brep_face, 1, ON_COMPONENT_INDEX::brep_face, 1, false, false},
        {"face held, other face", ON_COMPONENT_INDEX::brep_face, 1, ON_COMPONENT_INDEX::brep_face, 4, false, true},
        {"face held, whole picked", ON_COMPONENT_INDEX::brep_face, 1, 0, 0, false, true},
        {"edge held, same edge", ON_COMPONENT_INDEX::brep_edge, 3, ON_COMPONENT_INDEX::brep_edge, 3, false, false},
        {"linked holds it", 0, 0, ON_COMPONENT_INDEX::brep_face, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = AddInput(u"Rule");
        in->AddAllowedType(HevKrSelectSurface);
        ASSERT_TRUE(in->SetSelectionMode(0, 0, c.linked, 0, false, false));
        auto other = AddInput(u"Other");
        in->LinkInput(other.Get());
        const ON_COMPONENT_INDEX held(static_cast<ON_COMPONENT_INDEX::TYPE>(c.heldType), c.heldIndex);
        auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
        impl->SetObject(box, c.heldType == 0 ? nullptr : &held);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrMakeRef<HevKrFeatureInfo>(impl).Get());
        ASSERT_TRUE((c.linked ? other : in)->AddBRepAccess(item.Get()));
        const int before = in->GetBRepAccessCount();
        HostSelectionTest::SetItemDriver driver;
        driver.actions["add"] = [&](const std::string&) {
            const ON_COMPONENT_INDEX ci(static_cast<ON_COMPONENT_INDEX::TYPE>(c.pickType), c.pickIndex);
            Worker().AddObject(box, c.pickType == 0 ? ON_COMPONENT_INDEX() : ci, false, ON_3dPoint(), c.linked);
        };
        Run(in, "set add=1\nenter\n");
        EXPECT_EQ(in->GetBRepAccessCount() - before, c.added ? 1 : 0);
    }
}

TEST_F(SelectionAgent, WorkingObjectsAreRefusedWhenAsked) {
    ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, false, false));
    ASSERT_TRUE(SetObjectWorkingObjectFlag(const_cast<CRhinoObject*>(box), 1));
    HostSelectionTest::SetItemDriver driver;
    driver.actions["add"] = [&](const std::string&) {
        Worker().AddObject(box, ON_COMPONENT_INDEX(), false, ON_3dPoint(), false);
    };
    agent->GetImplementationCell()->Get()->SetStoredFlag(true);
    zh::HeadlessQueue().AppendMacro("set add=1\nenter\n", "test");
    (*agent->GetImplementationCell())->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), true, agent.Get());
    zh::App::RunIdle();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), false);  // the flag goes off
    zh::App::RunIdle();
    Run(input, "set add=1\nenter\n");
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
}

TEST_F(SelectionAgent, MaximumOneReplacesTheItem) {
    ASSERT_TRUE(input->SetSelectionMode(1, 1, false, 0, false, false));
    Run(input, "pick Box face 0\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    // One more than the maximum: the old item goes first. The getter ends by
    // itself at the maximum, no Enter needed.
    Run(input, "pick Box2 face 1\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box2, ON_COMPONENT_INDEX::brep_face, 1));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 0u);
}

// An input of curves takes a wire curve and keeps B-rep edges out; one of
// curves and edges (a blend's edge chain) takes both.
TEST_F(SelectionAgent, CurvesKeepEdgesOutUnlessEdgesAreAskedForToo) {
    struct Case {
        const char* what;
        bool edges;
        bool edgeTaken;
    };
    const Case cases[] = {{"curves", false, false}, {"curves and edges", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto curves = AddInput(c.edges ? u"CurvesAndEdges" : u"Curves");
        curves->AddAllowedType(HevKrSelectCurve);
        if (c.edges) curves->AddAllowedType(HevKrSelectEdge);
        ASSERT_TRUE(curves->SetSelectionMode(0, 0, false, 0, false, false));
        Run(curves, "pick Line\npick Box edge 3\nenter\n");
        ASSERT_EQ(curves->GetBRepAccessCount(), c.edgeTaken ? 2 : 1);
        EXPECT_TRUE(ItemIs(*curves, 0, line, ON_COMPONENT_INDEX::invalid_type, -1));
        if (c.edgeTaken) {
            EXPECT_TRUE(ItemIs(*curves, 1, box, ON_COMPONENT_INDEX::brep_edge, 3));
        }
        zh::HeadlessQueue().Clear();
    }
}

TEST_F(SelectionAgent, SingleClickReplacesAndShiftAddsAndAsksAgain) {
    SelectionTest::BoolOptionScope multiple(u"MultipleSelection", false);
    ASSERT_TRUE(multiple.Exists());
    ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, true, false));
    ASSERT_TRUE(input->IsAddSelectionMode());
    Run(input, "pick Box face 0\n");
    Run(input, "pick Box face 2\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);  // a plain click replaces
    EXPECT_TRUE(ItemIs(*input, 0, box, ON_COMPONENT_INDEX::brep_face, 2));
    // Shift held at the click: the face is added and the getter asks again
    // in the same run, for as many as the person likes.
    Run(input, "mouse move left 1 1 +shift\npick Box2 face 1\npick Box2 face 4\nenter\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    EXPECT_TRUE(ItemIs(*input, 1, box2, ON_COMPONENT_INDEX::brep_face, 1));
    EXPECT_TRUE(ItemIs(*input, 2, box2, ON_COMPONENT_INDEX::brep_face, 4));
}

TEST_F(SelectionAgent, PairedPicksEndWithTheObjectNearerToTheRay) {
    // The cursor over one box, both boxes chosen in one go: the box under
    // the cursor is added last, whichever was picked first.
    for (const bool overFirst : {true, false}) {
        SCOPED_TRACE(overFirst ? "cursor over Box" : "cursor over Box2");
        auto in = AddInput(u"Paired");
        in->AddAllowedType(HevKrSelectSurface);
        ASSERT_TRUE(in->SetSelectionMode(2, 2, false, 0, false, true));
        const ON_BoundingBox bb = (overFirst ? box : box2)->Geometry()->BoundingBox();
        Run(in, CursorAt(bb.Center()) + "pick Box\npick Box2\nenter\n");
        ASSERT_EQ(in->GetBRepAccessCount(), 2);
        EXPECT_TRUE(ItemIs(*in, 1, overFirst ? box : box2, ON_COMPONENT_INDEX::invalid_type, -1));
        EXPECT_TRUE(ItemIs(*in, 0, overFirst ? box2 : box, ON_COMPONENT_INDEX::invalid_type, -1));
    }
}

TEST_F(SelectionAgent, PreselectionIsTakenUnlessSwitchedOff) {
    ASSERT_TRUE(input->SetSelectionMode(1, 1, false, 0, false, false));
    EXPECT_TRUE(zh::RunMacro("select Box2 face 3\n", "test"));
    Run(input, "");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box2, ON_COMPONENT_INDEX::brep_face, 3));
    // With items and no maximum, objects selected before are not taken: the
    // getter waits and Enter leaves the items as they were.
    ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, false, false));
    EXPECT_TRUE(zh::RunMacro("select Box\n", "test"));
    Run(input, "enter\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box2, ON_COMPONENT_INDEX::brep_face, 3));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 0u);
}

TEST_F(SelectionAgent, SelectAndCursorItemsRefuseWhatTheyCannotDo) {
    EXPECT_FALSE(zh::RunMacro("select Nowhere\n", "test"));
    EXPECT_FALSE(zh::RunMacro("select Box face 99\n", "test"));
    EXPECT_EQ(box->IsSelected(true), 0);
    EXPECT_TRUE(zh::RunMacro("cursor 12 34\n", "test"));
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    POINT expected{12, 34};
    view->ClientToScreen(&expected);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
    // Read back as written; "at" is no part of a select item.
    const zh::MacroParseResult r = zh::ParseMacro("select \"Box 2\" edge 3\ncursor -5 7\nselect Box at 1,2,3\n", "m");
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.messages.size(), 1u);
    for (const zh::InputItem& item : r.items) {
        const zh::MacroParseResult again = zh::ParseMacro(zh::WriteMacroItem(item), "m");
        ASSERT_EQ(again.items.size(), 1u);
        EXPECT_EQ(zh::WriteMacroItem(again.items[0]), zh::WriteMacroItem(item));
    }
    EXPECT_EQ(r.items[0].kind, zh::InputKind::Select);
    EXPECT_EQ(r.items[0].componentIndex, 3);
    EXPECT_EQ(r.items[1].x, -5);
}

TEST_F(SelectionAgent, PointRunsAddPointsAndEnterFinishes) {
    auto points = AddInput(u"Points");
    points->SetPointSelection(true);
    points->AddAllowedType(HevKrSelectPoint);
    ASSERT_TRUE(points->SetSelectionMode(1, 0, false, 0, false, false));
    Run(points, "point 1,2,3\npoint 4,5,6\nkey 13\nenter\n");
    ASSERT_EQ(points->GetBRepAccessCount(), 2);
    Krx3DPoint p;
    bool ctrl = true, shiftHeld = true;
    ASSERT_TRUE(points->GetBRepAccess(1)->GetPickPoint(p, ctrl, shiftHeld));
    EXPECT_EQ(p.GetX(), 4.0);
    EXPECT_FALSE(ctrl);
    EXPECT_FALSE(shiftHeld);
    EXPECT_EQ(points->GetBRepAccess(1)->GetFeatureInfo(), nullptr);
    // Enter ended the run: the Enter after it was left unread.
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
    zh::HeadlessQueue().Clear();
    // Maximum 1: each click replaces the point.
    auto one = AddInput(u"One");
    one->SetPointSelection(true);
    ASSERT_TRUE(one->SetSelectionMode(1, 1, false, 0, false, false));
    Run(one, "point 1,1,1\n");
    Run(one, "point 2,2,2\n");
    ASSERT_EQ(one->GetBRepAccessCount(), 1);
    ASSERT_TRUE(one->GetBRepAccess(0)->GetPickPoint(p, ctrl, shiftHeld));
    EXPECT_EQ(p.GetX(), 2.0);
}

TEST_F(SelectionAgent, RectangleRunsAddTheTwoCorners) {
    auto rect = AddInput(u"Rect");
    rect->SetRectangleSelection(true);
    Run(rect, "mouse down left 10 20\nmouse up left 110 90\n");
    ASSERT_EQ(rect->GetBRepAccessCount(), 2);
    Krx3DPoint ul, lr;
    bool c = false, s = false;
    ASSERT_TRUE(rect->GetBRepAccess(0)->GetPickPoint(ul, c, s));
    ASSERT_TRUE(rect->GetBRepAccess(1)->GetPickPoint(lr, c, s));
    const ON_3dPoint a(ul.GetX(), ul.GetY(), ul.GetZ());
    const ON_3dPoint b(lr.GetX(), lr.GetY(), lr.GetZ());
    const POINT pa = Pixel(a);
    const POINT pb = Pixel(b);
    EXPECT_NEAR(pa.x, 10, 1);
    EXPECT_NEAR(pa.y, 20, 1);
    EXPECT_NEAR(pb.x, 110, 1);
    EXPECT_NEAR(pb.y, 90, 1);
}

TEST_F(SelectionAgent, KeyPicksAnEdgeWhileTheGetterWaitsWithADebounce) {
    auto edges = AddInput(u"Edges");
    edges->AddAllowedType(HevKrSelectEdge);
    ASSERT_TRUE(edges->SetSelectionMode(1, 0, false, 0, false, false));
    const int e1 = LoneEdge(box);
    ASSERT_GE(e1, 0);
    const int e2 = LoneEdge(box, e1);
    ASSERT_GE(e2, 0);
    const POINT at1 = Pixel(EdgeMid(box, e1));
    ASSERT_LT(EdgePixelDistance(box, e1, at1), 1.0);
    HostSelectionTest::SetItemDriver driver;
    std::vector<int> countsWhileWaiting;
    driver.actions["count"] = [&](const std::string&) {
        countsWhileWaiting.push_back(edges->GetBRepAccessCount());
        EXPECT_EQ(zh::WaitingGetterCount(), 1);
        EXPECT_TRUE(HevKrIsSelecting());
    };
    driver.actions["later"] = [&](const std::string& seconds) { g_now += std::stod(seconds); };
    // G twice at once: the second is the held key's repeat. O is for point
    // runs, and a letter for a type the input does not take is not consumed.
    Run(edges, CursorAt(EdgeMid(box, e1)) + "key G\nset count=1\nkey G\nset count=2\nkey O\nkey F\n" +
                   "set later=0.25\n" + CursorAt(EdgeMid(box, e2)) + "key G\nset count=3\nenter\n");
    EXPECT_EQ(countsWhileWaiting, (std::vector<int>{1, 1, 2}));
    ASSERT_EQ(edges->GetBRepAccessCount(), 2);
    EXPECT_EQ(ItemEdge(*edges, 0), e1);
    EXPECT_EQ(ItemEdge(*edges, 1), e2);
    EXPECT_FALSE(HevKrIsSelecting());
}

TEST_F(SelectionAgent, AKeyPickReachingTheMaximumEndsTheSelection) {
    auto edges = AddInput(u"Edges");
    edges->AddAllowedType(HevKrSelectEdge);
    ASSERT_TRUE(edges->SetSelectionMode(1, 1, false, 0, false, false));
    const int e = LoneEdge(box2);
    ASSERT_GE(e, 0);
    // The getter is cancelled by the end: the items after the key stay
    // unread.
    Run(edges, CursorAt(EdgeMid(box2, e)) + "key G\npick Box face 0\nenter\n");
    ASSERT_EQ(edges->GetBRepAccessCount(), 1);
    EXPECT_EQ(ItemEdge(*edges, 0), e);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 2u);
    EXPECT_FALSE(edges->IsActive());
    EXPECT_FALSE(edges->IsSelectionEnded());  // finished, not broken off
}

TEST_F(SelectionAgent, EnterEndsAnObjectRunOnlyAfterAKeyPick) {
    auto edges = AddInput(u"Edges");
    edges->AddAllowedType(HevKrSelectEdge);
    ASSERT_TRUE(edges->SetSelectionMode(1, 0, false, 0, false, false));
    const int e = LoneEdge(box);
    ASSERT_GE(e, 0);
    HostSelectionTest::SetItemDriver driver;
    driver.actions["later"] = [&](const std::string& seconds) { g_now += std::stod(seconds); };
    int waitingAtProbe = -1;
    driver.actions["probe"] = [&](const std::string&) { waitingAtProbe = zh::WaitingGetterCount(); };
    // Enter before any key pick leaves the getter waiting.
    Run(edges, "key 13\nset probe=1\n" + CursorAt(EdgeMid(box, e)) + "key G\nset later=0.3\nkey 13\nenter\n");
    EXPECT_EQ(waitingAtProbe, 1);
    EXPECT_EQ(edges->GetBRepAccessCount(), 1);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);  // the getter went with Enter
}

TEST_F(SelectionAgent, PromptsHaveTheSecondSentenceOnlyWhenMoreMayCome) {
    struct Case {
        int maximum;
        bool paired;
        bool second;
    };
    for (const Case& c : {Case{1, false, false}, Case{0, false, true}, Case{0, true, true}, Case{3, false, true},
                          Case{3, true, false}}) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum << (c.paired ? " paired" : ""));
        auto in = AddInput(u"Prompted");
        in->AddAllowedType(HevKrSelectSurface);
        in->SetPrompt(HevKrWString(u"NoSuchPromptKey"));
        ASSERT_TRUE(in->SetSelectionMode(0, c.maximum, false, 0, false, c.paired));
        PromptRecorder prompts;
        Run(in, "enter\n");
        ASSERT_GE(prompts.texts.size(), 2u);
        const std::string& first = prompts.texts.front();
        // The command line adds its own ":": one sentence stands without a
        // full stop (no ".:"), a second one follows the first's full stop.
        if (c.second) {
            EXPECT_EQ(first.rfind("NoSuchPromptKey. ", 0), 0u) << first;
            EXPECT_GT(first.size(), std::string("NoSuchPromptKey. ").size()) << first;
        } else {
            EXPECT_EQ(first, "NoSuchPromptKey");
        }
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first.back(), '.') << first;
        EXPECT_NE(first.back(), ':') << first;
        EXPECT_EQ(prompts.texts.back(), "");  // every run ends with an empty prompt
    }
}

// An input its dialog gave no prompt asks in general words, never with the
// placeholder it holds.
TEST_F(SelectionAgent, AnInputWithoutAPromptOfItsOwnAsksInGeneralWords) {
    auto in = AddInput(u"Unprompted");
    in->AddAllowedType(HevKrSelectSurface);
    ASSERT_FALSE(in->HasOwnPrompt());
    ASSERT_TRUE(in->SetSelectionMode(0, 1, false, 0, false, false));
    PromptRecorder prompts;
    Run(in, "enter\n");
    ASSERT_GE(prompts.texts.size(), 2u);
    HevKrWString general;
    GetNlsText("ZorFeatureNLS", "SelectObjects", general);
    EXPECT_EQ(prompts.texts.front(), ToUtf8StdString(general));
    EXPECT_EQ(prompts.texts.front().find("SelectionPrompt"), std::string::npos);
}

// ---- the re-entrant roads, as rows driven by macros

TEST_F(SelectionAgent, AnEndFromInsideTheGetterCancelsOnlyTheInnermostGetter) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    HostSelectionTest::SetItemDriver driver;
    std::vector<bool> results;
    driver.actions["start"] = [&](const std::string&) {
        results.push_back(agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), false));
    };
    driver.actions["end"] = [&](const std::string&) { results.push_back(agent->EndSelection()); };
    driver.actions["again"] = [&](const std::string&) {
        // Until the next idle call every start answers false.
        EXPECT_TRUE(Worker().IsEnding());
        results.push_back(agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), false));
    };
    PromptRecorder prompts;
    // The command's own getter waits; a dialog event starts the selection
    // inside it; an end asked from inside the selection's getter cancels
    // that getter only, and the command's getter goes on to its string.
    zh::HeadlessQueue().AppendMacro("set start=1\npick Box face 0\nset end=1\nset again=1\nidle\nstring \"done\"\n",
                                    "rows");
    CRhinoGetString outer;
    EXPECT_EQ(outer.GetString(), CRhinoGet::string);
    EXPECT_EQ(std::u16string(outer.String()), u"done");
    // start (answered when its run ended), end, and the start while ending.
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
    // The run that lost its input only cleaned up: the face picked before
    // the end, listed in the input's box while the getter waited, stays;
    // the input was not told it finished.
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(input->IsSelectionEnded());
    EXPECT_FALSE(input->IsActive());
    EXPECT_EQ(prompts.texts.back(), "");
    // The idle item was refused while the getter waited: still ending.
    EXPECT_TRUE(Worker().IsEnding());
    EXPECT_FALSE(agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), false));
    zh::App::RunIdle();
    EXPECT_FALSE(Worker().IsEnding());
    // The ended input stays the agent's current one; a resume request lets
    // it start again.
    input->RequestResume();
    EXPECT_TRUE(Run(input, "pick Box face 0\nenter\n"));
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
}

TEST_F(SelectionAgent, ARequestForAnotherInputWhileAGetterWaitsEndsTheRunAndAnswersFalse) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    auto other = AddInput(u"Other");
    other->AddAllowedType(HevKrSelectSurface);
    ASSERT_TRUE(other->SetSelectionMode(1, 0, false, 0, false, false));
    ActiveRecorder aStates(input.Get());
    ActiveRecorder bStates(other.Get());
    HostSelectionTest::SetItemDriver driver;
    std::vector<bool> results;
    int waitingAfter = -1;
    driver.actions["startB"] = [&](const std::string&) {
        bStates.states.clear();
        aStates.states.clear();
        results.push_back(agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(other.Get()), false));
        waitingAfter = zh::WaitingGetterCount();
    };
    EXPECT_TRUE(Run(input, "pick Box face 0\nset startB=1\npick Box face 1\nenter\n"));
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // A's getter is still on the stack when the call returns; it answers
    // cancel as soon as control is back in its loop.
    EXPECT_EQ(waitingAfter, 1);
    ASSERT_FALSE(aStates.states.empty());
    EXPECT_FALSE(aStates.states.front());
    EXPECT_EQ(bStates.states, (std::vector<bool>{true, false}));
    // The face A's box listed while it waited stays A's.
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box, ON_COMPONENT_INDEX::brep_face, 0));
    EXPECT_EQ(other->GetBRepAccessCount(), 0);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 2u);  // A's getter did not read on
    zh::HeadlessQueue().Clear();
    // The interrupted request is not started by itself (the restart finds
    // no input); after the idle call it starts when asked again.
    EXPECT_EQ(Worker().GetInput(), nullptr);
    EXPECT_FALSE(Worker().IsRestartPending());
    EXPECT_TRUE(Run(other, "pick Box2 face 2\nenter\n"));
    ASSERT_EQ(other->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*other, 0, box2, ON_COMPONENT_INDEX::brep_face, 2));
}

TEST_F(SelectionAgent, CancelsWithoutAWaitingGetterAreDropped) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    // A hundred cancels at top level, and one from an idle task, with no
    // getter waiting: all dropped, nothing changes.
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += "!\n";
    }
    EXPECT_FALSE(zh::RunMacro(hundred, "bangs"));
    bool ended = true;
    HevKrOnIdle::Instance().Post([&] { ended = agent->EndSelection(); });
    zh::App::RunIdle();
    EXPECT_FALSE(ended);
    // A run cancelled by the first of them; the rest find no getter.
    EXPECT_TRUE(Run(input, "!\n!\n!\n"));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 2u);
    zh::HeadlessQueue().Clear();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

TEST_F(SelectionAgent, AnObjectDeletedWhileTheGetterWaitsCannotBePicked) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    HostSelectionTest::SetItemDriver driver;
    driver.actions["delete"] = [&](const std::string&) { doc->DeleteObject(CRhinoObjRef(box2)); };
    const int e = LoneEdge(box2);
    ASSERT_GE(e, 0);
    Run(input, "set delete=1\npick Box2 face 1\n" + CursorAt(EdgeMid(box2, e)) + "key G\npick Box face 0\nenter\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box, ON_COMPONENT_INDEX::brep_face, 0));
}

}  // namespace

// ---- a whole dialog selection through the real agent

namespace {

// Plays the running command: a select event from the dialog starts the
// selection of the input with that id through the command's agent.
class CommandDouble : public HevKrEventSubscriber {
public:
    CommandDouble(HevKrParUI* dialog, HevKrParUISelReq* request, HevKrSelectionAgent* agent)
        : m_request(request), m_agent(agent) {
        dialog->AddListener(this, HevKrSelectEvent(), &CommandDouble::OnSelect, 0);
    }
    void OnSelect(HevKrEvent& event, HevKrEventSender&, int) {
        const int id = static_cast<HevKrSelectEvent&>(event).parameterId;
        started.push_back(id);
        for (const auto& candidate : m_request->GetInputs()) {
            if (id != 0 && candidate->GetFirstId() == id) {
                m_agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(candidate.Get()), false);
                return;
            }
        }
    }
    std::vector<int> started;

private:
    HevKrParUISelReq* m_request;
    HevKrSelectionAgent* m_agent;
};

// Plays the dialog controller: after every completed pick it asks the
// request to move on.
class ControllerDouble : public HevKrEventSubscriber {
public:
    ControllerDouble(HevKrParUI* dialog, HevKrParUISelReq* request) : m_request(request) {
        dialog->AddListener(this, HevKrParUIUpdateDepFromUI(), &ControllerDouble::OnUpdate, 0);
    }
    void OnUpdate(HevKrEvent&, HevKrEventSender&, int code) {
        if (code <= 0) {
            return;
        }
        int id = code;
        advanced.push_back(m_request->ActivateNext(id));
    }
    std::vector<bool> advanced;

private:
    HevKrParUISelReq* m_request;
};

}  // namespace

TEST_F(SelectionAgent, TheDialogsInputsAreFilledInTurnByTheRealAgent) {
    auto request = HevKrMakeRef<HevKrParUISelReq>();
    auto point = doc->AddPointObject(ON_3dPoint(1.0, 2.0, 3.0));
    auto add = [&](const char16_t* name, int minimum, int maximum, bool report, int type) {
        auto in = AddInput(name);
        EXPECT_TRUE(in->SetSelectionMode(minimum, maximum, report, 0, false, false));
        in->AddAllowedType(type);
        request->AddInput(in.Get());
        return in;
    };
    auto surfaces = add(u"Surfaces", 2, 2, false, HevKrSelectSurface);
    auto curve = add(u"Curve", 1, 1, false, HevKrSelectCurve);
    auto points = add(u"Points", 1, 0, true, HevKrSelectPoint);
    request->SetAdvanceMode(1);
    ASSERT_FALSE(request->AreInputsComplete());

    CommandDouble command(dialog.Get(), request.Get(), agent.Get());
    ControllerDouble controller(dialog.Get(), request.Get());
    // What the person does, prompt after prompt: two boxes (the getter ends
    // at the maximum), the line, a point and Enter.
    ON_3dmObjectAttributes named;
    named.SetName(ON_wString(u"Dot"), false);
    doc->ModifyObjectAttributes(CRhinoObjRef(point), named);
    zh::HeadlessQueue().AppendMacro("pick Box\npick Box2\npick Line\npick Dot\nenter\n", "dialog");
    request->ActivateFirst(true);
    dialog->PostUIChange(nullptr, 1, 0, 1, false);
    zh::App::RunIdle();

    ASSERT_EQ(surfaces->GetBRepAccessCount(), 2);
    ASSERT_EQ(curve->GetBRepAccessCount(), 1);
    ASSERT_EQ(points->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*surfaces, 0, box, ON_COMPONENT_INDEX::invalid_type, -1));
    EXPECT_TRUE(ItemIs(*surfaces, 1, box2, ON_COMPONENT_INDEX::invalid_type, -1));
    EXPECT_TRUE(ItemIs(*curve, 0, line, ON_COMPONENT_INDEX::invalid_type, -1));
    EXPECT_TRUE(ItemIs(*points, 0, point, ON_COMPONENT_INDEX::invalid_type, -1));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 0u);
    ASSERT_GE(command.started.size(), 3u);
    EXPECT_EQ(command.started[0], surfaces->GetFirstId());
    EXPECT_TRUE(std::find(command.started.begin(), command.started.end(), curve->GetFirstId()) !=
                command.started.end());
    EXPECT_TRUE(std::find(command.started.begin(), command.started.end(), points->GetFirstId()) !=
                command.started.end());
    EXPECT_TRUE(request->AreInputsComplete());
    EXPECT_TRUE(request->HasCompletedPick());
    for (const auto& in : {surfaces, curve, points}) {
        EXPECT_FALSE(in->IsActive());
    }
    // Each run leaves the host selection empty.
    for (const CRhinoObject* object : {box, box2, line, static_cast<const CRhinoObject*>(point)}) {
        EXPECT_EQ(object->IsSelected(true), 0);
    }
    request->ClearRequest();
}

TEST_F(SelectionAgent, LettersSetThePickKindOnlyForTypesTheInputTakes) {
    // The letter, the type it needs (0: a point run must wait) and the pick
    // kind it sets.
    struct Row {
        char key;
        int type;
        int kind;
    };
    const Row rows[] = {{'Q', HevKrSelectPoint, 3},         {'K', HevKrSelectCurve, 4},
                        {'A', HevKrSelectSegment, 5},       {'F', HevKrSelectSurface, 6},
                        {'P', HevKrSelectPatch, 7},         {'V', HevKrSelectMesh, 9},
                        {'G', HevKrSelectEdge, 8},          {'H', HevKrSelectSurfaceCorner, 12},
                        {'C', HevKrSelectCurveEnd, 13},     {'W', HevKrSelectPlane, 2},
                        {'D', 0, 11},                       {'O', 0, 14},
                        {'S', HevKrSelectSubD, 15}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.key));
        for (const bool pointRun : {false, true}) {
            auto in = AddInput(u"Keys");
            ASSERT_TRUE(in->SetSelectionMode(1, 0, false, 0, false, false));
            in->SetPointSelection(pointRun);
            if (row.type != 0) {
                in->SetAllowedType(row.type);
            } else {
                in->SetAllowedType(HevKrSelectPoint);
            }
            HostSelectionTest::SetItemDriver driver;
            bool taken = false;
            bool others = false;
            int kind = -1;
            driver.actions["try"] = [&](const std::string&) {
                Worker().GetPickRequest().SetKind(HevKrPickRequest::kObject);
                taken = Worker().SetPickKindForKey(row.key);
                kind = Worker().GetPickRequest().GetKind();
                // Every letter whose type the input does not take is
                // refused, and a digit always.
                for (const Row& other : rows) {
                    if (other.type != 0 && !in->IsAllowedType(other.type) && Worker().SetPickKindForKey(other.key)) {
                        others = true;
                    }
                }
                others = others || Worker().SetPickKindForKey('1');
            };
            Run(in, "set try=1\n!\n");
            const bool expected = row.type != 0 || pointRun;
            EXPECT_EQ(taken, expected) << (pointRun ? "point run" : "object run");
            EXPECT_EQ(kind, expected ? row.kind : HevKrPickRequest::kObject);
            EXPECT_FALSE(others);
        }
    }
}

TEST_F(SelectionAgent, AnInputReleasedAndADocumentClosedWhileTheRunWaitsLeaveNothingBehind) {
    auto held = AddInput(u"Released");
    held->AddAllowedType(HevKrSelectSurface);
    ASSERT_TRUE(held->SetSelectionMode(1, 0, false, 0, false, false));
    HevKrParUISelInfo* raw = held.Get();
    HostSelectionTest::SetItemDriver driver;
    driver.actions["drop"] = [&](const std::string&) {
        // The dialog goes with its inputs, the command's document closes.
        dialog.Reset();
        held.Reset();
        zh::App::NewDocument();
    };
    zh::HeadlessQueue().AppendMacro("set drop=1\npick Box face 0\nenter\n", "test");
    agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(raw), false);
    zh::App::RunIdle();
    // The box is gone with its document: the pick was refused, the run
    // ended with Enter and let the input go.
    EXPECT_EQ(Worker().GetInput(), nullptr);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 0u);
    EXPECT_FALSE(agent->EndSelection());
    dialog = SelectionTest::MakeDialog();
}

TEST_F(SelectionAgent, ARunEndingWithNothingLeavesTheCommandsOwnPromptWaiting) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    HostSelectionTest::SetItemDriver driver;
    bool started = false;
    driver.actions["start"] = [&](const std::string&) {
        started = agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(input.Get()), false);
    };
    // Enter with nothing picked ends the whole selection; the cancel it
    // sends must not reach the command's prompt, which goes on to its
    // string.
    zh::HeadlessQueue().AppendMacro("set start=1\nenter\nstring \"kept\"\n", "test");
    CRhinoGetString outer;
    EXPECT_EQ(outer.GetString(), CRhinoGet::string);
    EXPECT_TRUE(started);
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_FALSE(input->IsActive());
}

namespace {

// The nearest point where the ray from the eye meets the axis-aligned box's
// faces (false when it misses).
bool NearestBoxHit(const ON_3dPoint& eye, const ON_3dVector& dir, const ON_BoundingBox& bb, ON_3dPoint& hit) {
    double best = 1e300;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double level : {bb.m_min[axis], bb.m_max[axis]}) {
            if (std::fabs(dir[axis]) < 1e-15) {
                continue;
            }
            const double t = (level - eye[axis]) / dir[axis];
            const ON_3dPoint p = eye + dir * t;
            bool inside = t > 0;
            for (int k = 0; k < 3 && inside; ++k) {
                inside = k == axis || (p[k] >= bb.m_min[k] - 1e-12 && p[k] <= bb.m_max[k] + 1e-12);
            }
            if (inside && t < best) {
                best = t;
                hit = p;
            }
        }
    }
    return best < 1e300;
}

}  // namespace

TEST_F(SelectionAgent, AShiftClickInAPointRunTakesThePointOnTheFaceUnderTheCursor) {
    auto points = AddInput(u"OnFace");
    points->SetPointSelection(true);
    points->AddAllowedType(HevKrSelectPatch);
    ASSERT_TRUE(points->SetSelectionMode(1, 1, false, 0, false, false));
    const ON_BoundingBox bb = box->Geometry()->BoundingBox();
    const POINT cursor = Pixel(ON_3dPoint(1.3, 0.4, 0.6));
    const std::string at = std::to_string(cursor.x) + " " + std::to_string(cursor.y);
    // The typed point stands for the click; with Shift the face's point
    // under the cursor replaces it.
    Run(points, "mouse move left " + at + " +shift\npoint 50,50,50\n");
    ASSERT_EQ(points->GetBRepAccessCount(), 1);
    Krx3DPoint p;
    bool ctrl = false, shiftHeld = false;
    ASSERT_TRUE(points->GetBRepAccess(0)->GetPickPoint(p, ctrl, shiftHeld));
    EXPECT_TRUE(shiftHeld);
    const ON_3dPoint picked(p.GetX(), p.GetY(), p.GetZ());
    // Independent check: the eye's ray through the pixel meets the box first
    // there.
    const ON_Viewport& vp = view->ActiveViewport().VP();
    const viewport_projection::Screen s = viewport_projection::Project(vp, picked);
    EXPECT_NEAR(s.x, cursor.x, 0.5);
    EXPECT_NEAR(s.y, cursor.y, 0.5);
    ON_3dPoint expected;
    ASSERT_TRUE(NearestBoxHit(vp.CameraLocation(), picked - vp.CameraLocation(), bb, expected));
    EXPECT_LT(expected.DistanceTo(picked), 1e-6);
}

TEST_F(SelectionAgent, PlanePointRunsTakeTheConstructionPlanePointOnlyWhenPointsAreAllowed) {
    for (const bool pointsAllowed : {false, true}) {
        SCOPED_TRACE(pointsAllowed ? "points allowed" : "points not allowed");
        auto in = AddInput(u"PlanePoints");
        in->SetPointSelection(true);
        in->AddAllowedType(pointsAllowed ? HevKrSelectPoint : HevKrSelectPlane);
        ASSERT_TRUE(in->SetSelectionMode(1, 1, false, 2, false, false));
        const POINT cursor = Pixel(ON_3dPoint(-3, 2, 0));
        Run(in, "cursor " + std::to_string(cursor.x) + " " + std::to_string(cursor.y) + "\npoint 7,7,7\n!\n");
        zh::HeadlessQueue().Clear();
        if (!pointsAllowed) {
            EXPECT_EQ(in->GetBRepAccessCount(), 0);
            continue;
        }
        ASSERT_EQ(in->GetBRepAccessCount(), 1);
        Krx3DPoint p;
        bool c = false, s = false;
        ASSERT_TRUE(in->GetBRepAccess(0)->GetPickPoint(p, c, s));
        // On the view's construction plane, under the cursor.
        const ON_Plane& plane = view->ActiveViewport().ConstructionPlane().m_plane;
        const ON_3dPoint picked(p.GetX(), p.GetY(), p.GetZ());
        EXPECT_LT(std::fabs(plane.DistanceTo(picked)), 1e-9);
        const viewport_projection::Screen sc = viewport_projection::Project(view->ActiveViewport().VP(), picked);
        EXPECT_NEAR(sc.x, cursor.x, 0.5);
        EXPECT_NEAR(sc.y, cursor.y, 0.5);
    }
}

TEST_F(SelectionAgent, OInAPointRunTakesTheControlPointNearTheCursor) {
    auto points = AddInput(u"ControlPoints");
    points->SetPointSelection(true);
    ASSERT_TRUE(points->SetSelectionMode(1, 0, false, 0, false, false));
    // A corner of the box in sight (its faces' control points are the
    // corners), the cursor a few pixels beside it.
    const ON_3dPoint corner(2.0, 0.0, 1.0);
    const POINT at = Pixel(corner);
    Run(points, "cursor " + std::to_string(at.x + 3) + " " + std::to_string(at.y - 2) + "\nkey O\n!\n");
    ASSERT_EQ(points->GetBRepAccessCount(), 1);
    Krx3DPoint p;
    bool c = false, s = false;
    ASSERT_TRUE(points->GetBRepAccess(0)->GetPickPoint(p, c, s));
    EXPECT_EQ(ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()), corner);
    // Far from every corner (and past the debounce): nothing.
    g_now += 1.0;
    const POINT away = Pixel(ON_3dPoint(1.0, 0.0, 0.5));
    Run(points, "cursor " + std::to_string(away.x) + " " + std::to_string(away.y) + "\nkey O\n!\n");
    EXPECT_EQ(points->GetBRepAccessCount(), 1);
}

TEST_F(SelectionAgent, AShiftClickOnAFeatureResultTakesTheInputUnderTheClick) {
    // Box2 is the result of a feature whose hidden input lies at its place.
    ON_Brep moved(*twins.brep);
    moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(shift, 0, 0)));
    const CRhinoObject* under = Add(moved, u"Under");
    auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("Copy");
    op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(under).Get());
    op->input->SetHighlighted(true);
    HevKrFeatureInfo::FromObject(under)->SetVisible(false);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, HevKrFeatureInfo::FromObject(box2), HevKrWString(), HevKrWString(u"Copy"));
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    manager.SetFeatureCreator(HevKrMakeRef<FeatureTreeTest::TestCreator>());
    ASSERT_TRUE(manager.AddFeature(definition.Get()));

    const ON_BoundingBox bb = box2->Geometry()->BoundingBox();
    const ON_3dPoint top(bb.Center().x, bb.Center().y, bb.m_max.z);
    const std::string at = " at " + std::to_string(top.x) + "," + std::to_string(top.y) + "," + std::to_string(top.z);
    ASSERT_TRUE(input->SetSelectionMode(1, 1, false, 0, false, false));
    // A plain click keeps the result.
    Run(input, "pick Box2" + at + "\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box2, ON_COMPONENT_INDEX::invalid_type, -1));
    // With Shift the input under the click replaces it.
    Run(input, "mouse move left 1 1 +shift\npick Box2" + at + "\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, under, ON_COMPONENT_INDEX::invalid_type, -1));
    // An object no feature made stays what was clicked.
    const ON_BoundingBox bb1 = box->Geometry()->BoundingBox();
    Run(input, "mouse move left 1 1 +shift\npick Box at " + std::to_string(bb1.Center().x) + "," +
                   std::to_string(bb1.Center().y) + "," + std::to_string(bb1.m_max.z) + "\n");
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIs(*input, 0, box, ON_COMPONENT_INDEX::invalid_type, -1));

    HevKrEventSender sender;
    HevKrCloseDocumentEvent close(0);
    manager.OnCloseDocument(close, sender, 0);
    manager.SetFeatureCreator(nullptr);
}

namespace {

// A pick with a point: the item keeps the surface or curve parameters the
// host's reference reports. The face's parameters are checked on the box's
// own description: face 2 is bilinear over its four poles.
TEST_F(SelectionAgent, AnItemKeepsTheParametersOfWhereItWasPicked) {
    ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, false, false));
    // Face 2 is the box's front side (y = 0).
    const ON_3dPoint onFace(1.25, 0.0, 0.375);
    const ON_BrepEdge* edge = twins.brep->Edge(0);
    ASSERT_NE(edge, nullptr);
    const ON_Interval d = edge->Domain();
    const ON_3dPoint onEdge = edge->PointAt(d[0] + 0.4 * (d[1] - d[0]));
    auto text = [](const ON_3dPoint& p) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.17g,%.17g,%.17g", p.x, p.y, p.z);
        return std::string(buffer);
    };
    EXPECT_TRUE(Run(input, "pick Box face 2 at " + text(onFace) + "\npick Box edge 0 at " + text(onEdge) +
                               "\npick Box2 face 1\nenter\n"));
    ASSERT_EQ(input->GetBRepAccessCount(), 3);

    double u = 0.0, v = 0.0, t = 0.0;
    const HevKrRefPtr<HevKrBRepAccess> face = input->GetBRepAccess(0);
    ASSERT_TRUE(face->GetCoordinates(u, v));
    const OrvaneTestBreps::Description description = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::Box);
    const OrvaneTestBreps::Surface& described = description.faces[2].surface;
    ASSERT_EQ(described.poles.size(), 4u);
    ASSERT_EQ(described.knotsU, (std::vector<double>{0, 0, 1, 1}));
    ASSERT_EQ(described.knotsV, (std::vector<double>{0, 0, 1, 1}));
    ON_3dPoint bilinear(0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double w = (i == 0 ? 1.0 - u : u) * (j == 0 ? 1.0 - v : v);
            const auto& pole = described.poles[static_cast<size_t>(i * 2 + j)];
            bilinear = bilinear + ON_3dVector(pole[0], pole[1], pole[2]) * w;
        }
    }
    EXPECT_LT(bilinear.DistanceTo(onFace), 1e-9);

    const HevKrRefPtr<HevKrBRepAccess> side = input->GetBRepAccess(1);
    ASSERT_TRUE(side->GetCoordinate(t));
    EXPECT_FALSE(side->GetCoordinates(u, v));
    EXPECT_LT(edge->PointAt(t).DistanceTo(onEdge), 1e-9);
    EXPECT_GE(t, d[0]);
    EXPECT_LE(t, d[1]);

    // Picked without a point: no parameters.
    EXPECT_TRUE(input->GetBRepAccess(2)->GetCoordinateValues().empty());
}

}  // namespace

namespace {

// Inputs that take faces or surfaces turn off the host's offer of SubD
// objects as proxy B-reps; the others leave it on. Read from the getter
// while the run waits in it.
TEST_F(SelectionAgent, FacesAndSurfacesTurnOffTheSubDProxies) {
    const struct {
        int type;
        bool proxies;
    } cases[] = {{HevKrSelectSurface, false}, {HevKrSelectPatch, false}, {HevKrSelectEdge, true},
                 {HevKrSelectSubD, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto in = AddInput((u"Only" + std::u16string(1, static_cast<char16_t>(u'A' + c.type))).c_str());
        in->AddAllowedType(c.type);
        ASSERT_TRUE(in->SetSelectionMode(0, 0, false, 0, false, false));
        int seen = -1;
        zh::SetPreTranslateHook([&](const MSG&) {
            const auto* getter = dynamic_cast<const CRhinoGetObject*>(zh::InnermostWaitingGetter());
            seen = getter == nullptr ? -1 : (getter->SubDProxyBrepsEnabled() ? 1 : 0);
            return true;
        });
        Run(in, "mouse move left 5 5\n!\n");
        EXPECT_EQ(seen, c.proxies ? 1 : 0);
    }
}

}  // namespace

namespace {

// The input's items as "serial/type/index", one each, in order.
std::string WaitingItems(const HevKrParUISelInfo& in) {
    std::string out;
    for (int i = 0; i < in.GetBRepAccessCount(); ++i) {
        const HevKrFeatureInfo* info = in.GetBRepAccess(i)->GetFeatureInfo();
        const ON_COMPONENT_INDEX ci =
            info != nullptr && info->GetImplPtr() != nullptr ? info->GetImplPtr()->GetComponentIndex() : ON_COMPONENT_INDEX();
        out += (i > 0 ? " " : "") + std::to_string(info != nullptr ? info->GetRuntimeSerialNumber() : -1) + "/" +
               std::to_string(static_cast<int>(ci.m_type)) + "/" + std::to_string(ci.m_index);
    }
    return out;
}

}  // namespace

TEST_F(SelectionAgent, PicksWaitingForEnterAreTheItemsEnterGivesAndACancelPutsTheInputBack) {
    // While picks wait for Enter the input holds what it will hold after
    // Enter (its box lists them); Enter gives exactly that, a cancel gives
    // back what it held before. Each case: the selection mode, what a first
    // run leaves held, the picks of the second run.
    struct Case {
        const char* name;
        int minimum, maximum;
        const char* held;
        const char* picks;
    };
    const Case cases[] = {
        {"nothing held, two faces", 1, 0, "", "pick Box face 0\npick Box2 face 3\n"},
        {"two held, one more", 1, 0, "pick Box face 1\npick Box face 2\nenter\n", "pick Box2 face 1\n"},
        {"none at least, three", 0, 0, "", "pick Box face 4\npick Box2 face 0\npick Box2 face 5\n"},
        {"an edge and a face", 2, 0, "", "pick Box edge 2\npick Box2 face 2\n"},
        {"at most three, one held", 1, 3, "pick Box face 0\nenter\n", "pick Box2 face 4\n"},
        {"at most two, two held: replaced", 1, 2, "pick Box face 0\npick Box face 3\n", "pick Box2 face 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = AddInput(u"Waiting");
        in->AddAllowedType(HevKrSelectSurface);
        in->AddAllowedType(HevKrSelectEdge);
        ASSERT_TRUE(in->SetSelectionMode(c.minimum, c.maximum, false, 0, false, false));
        HostSelectionTest::SetItemDriver driver;
        std::string during;
        driver.actions["look"] = [&](const std::string&) { during = WaitingItems(*in); };
        auto holdFirst = [&] {
            zh::HeadlessQueue().Clear();
            in->RemoveAllBRepAccesses();
            if (*c.held != '\0') {
                Run(in, c.held);
            }
            return WaitingItems(*in);
        };
        const std::string before = holdFirst();
        Run(in, std::string(c.picks) + "set look=1\nenter\n");
        const std::string afterEnter = WaitingItems(*in);
        EXPECT_EQ(during, afterEnter) << "held before: " << before;
        EXPECT_NE(afterEnter, before);
        // The same picks, then Escape.
        EXPECT_EQ(holdFirst(), before);
        during.clear();
        Run(in, std::string(c.picks) + "set look=1\n!\n");
        EXPECT_EQ(during, afterEnter);
        EXPECT_EQ(WaitingItems(*in), before);
        zh::HeadlessQueue().Clear();
        zh::App::RunIdle();
    }
}
