// The array of control-net tools over the dialog's array of edited surfaces:
// one surface-bound copy of the template per element, each reading and
// writing its own element's surface; the forest of leaves while joining is
// on; elements added and removed; bad input.
#include <string>
#include <vector>

#include "MeshToolTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "model/parameters/HevKrParArray.h"

using namespace mesh_tool_test;

namespace {

// The match registrations of the listener on the publisher: their codes.
std::vector<int> MatchCodes(HevKrEventSubscriber& publisher, HevKrEventSubscriber* listener) {
    std::vector<int> codes;
    for (const HevKrSubscriberEntryRef& entry : publisher.GetListenerEntries()) {
        if (entry->GetListener() != listener) {
            continue;
        }
        for (const HevKrEventRecord& record : entry->GetRecords()) {
            if (record.descriptor.Matches(HevKrMeshRequestMatchEvent::StaticTypeDescriptor())) {
                codes.push_back(record.code);
            }
        }
    }
    return codes;
}

std::string Name(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// A net moved away from the others so that each element holds its own.
NetSpec Shifted(NetSpec s, double dx) {
    for (size_t k = 0; k < s.points.size(); k += 3) {
        s.points[k] += dx;
    }
    return s;
}

class MeshArray : public ::testing::Test {
protected:
    // elementPrototype: null for the surface list of the factory.
    void Build(int elements, HevKrRefPtr<HevKrParBase> elementPrototype = HevKrRefPtr<HevKrParBase>()) {
        if (!elementPrototype) {
            HevKrRefPtr<HevKrParList> surface;
            HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
            ASSERT_TRUE(surface);
            elementPrototype = HevKrRefPtr<HevKrParBase>(surface.Get());
        }
        surfaces = HevKrMakeRef<HevKrParArray>(HevKrWString(u"ControlPtNurbsSurfaces"), elementPrototype, true, 0);
        for (int i = 0; i < elements; ++i) {
            surfaces->AddElement(-1, -1, false);
        }
        group->AddParameter(surfaces);
        joinSwitch = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CtrlPtMeshGlobal"), HevKrParKindBool);
        group->AddParameter(joinSwitch);
        root->SetParameter(group.Get());
        templateTool = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(u"MeshModeAlong"),
                                                       HevKrWString(u"MeshModeAcross"), HevKrWString(u"MeshCoorMode"),
                                                       HevKrWString(u"MeshOrderVisible"), true, false);
        array = HevKrMakeRef<HevKrUI3DMeshArray>(templateTool.Get(), root.Get(),
                                                 HevKrWString(u"ControlPtNurbsSurfaces"),
                                                 HevKrWString(u"CtrlPtMeshGlobal"), HevKrWString());
        array->Connect(group.Get());
    }
    void TearDown() override {
        if (array) {
            array->Disconnect();
        }
        root->Disconnect();
        if (templateTool) {
            templateTool->Disconnect();
        }
    }
    HevKrRefPtr<HevKrParList> Element(int i) const {
        HevKrRefPtr<HevKrParList> element;
        surfaces->GetElement(i, element);
        return element;
    }
    // The array parameter announces its new values as the dialog does.
    void Announce() { surfaces->Publish(HevKrParModifyEvent(false, -1), 0); }
    void SetJoin(bool on) {
        joinSwitch->SetBool(on);
        root->RouteParModify(joinSwitch.Get());
    }
    // The tool shows the net of the surface stored in its element: with
    // modelling type 1 the surface's points at the Greville parameters
    // (evaluated by OpenCASCADE), otherwise exactly the stored points.
    static void ExpectShowsNet(HevKrUI3DMeshTool* tool, const NetSpec& s) {
        HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle();
        ASSERT_EQ(handle->GetRows(), s.nU);
        ASSERT_EQ(handle->GetColumns(), s.nV);
        ASSERT_NE(tool->GetSurfaceAccess(), nullptr);
        const bool points = tool->GetSurfaceAccess()->GetModellingType() == 1;
        const Handle(Geom_BSplineSurface) occt = Occt(s);
        const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
        const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
        for (int i = 0; i < s.nU; ++i) {
            for (int j = 0; j < s.nV; ++j) {
                const Krx3DPoint shown = handle->GetNetPoint(i, j);
                if (points) {
                    const gp_Pnt q = occt->Value(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)]);
                    EXPECT_LT(shown.DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())), 1e-9) << i << "," << j;
                } else {
                    const double* p = &s.points[3 * static_cast<size_t>(i * s.nV + j)];
                    EXPECT_EQ(shown.DistanceTo(Krx3DPoint(p[0], p[1], p[2])), 0.0) << i << "," << j;
                }
            }
        }
    }

    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParArray> surfaces;
    HevKrRefPtr<HevKrParUIValue> joinSwitch;
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DMeshTool> templateTool;
    HevKrRefPtr<HevKrUI3DMeshArray> array;
};

TEST_F(MeshArray, OneSurfaceGivesOneLeafAndAShowingToolBoundToIt) {
    Build(1);
    const NetSpec net = Patch4x4();
    Store(Element(0), net, 1);
    EXPECT_TRUE(array->IsA(HevKrUI3DMeshArray::StaticTypeDescriptor()));
    EXPECT_EQ(array->GetKnotCount(), 0);
    Announce();

    ASSERT_EQ(array->GetItemCount(), 1);
    HevKrUI3DMeshTool* tool = array->GetItemTool(0);
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool, templateTool.Get());
    EXPECT_EQ(Name(tool->GetName()), "Mesh00000");
    EXPECT_EQ(tool->GetParent(), root.Get());
    EXPECT_TRUE(tool->IsSurfaceBound());
    EXPECT_FALSE(tool->IsJoinedNet());
    EXPECT_TRUE(tool->IsShownNow());

    // Joining is on from the start: the one surface is a root leaf over its
    // tool; no joined tool arises.
    ASSERT_EQ(array->GetKnotCount(), 1);
    HevKrUI3DMeshTreeKnot* leaf = array->GetKnot(0);
    EXPECT_TRUE(leaf->isLeaf);
    EXPECT_TRUE(leaf->isRoot);
    EXPECT_EQ(leaf->GetTool(), tool);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_EQ(array->GetKnot(1), nullptr);

    // The tool reads the element's surface and shows its net.
    tool->ReadSurface();
    ASSERT_NE(tool->GetSurface(), nullptr);
    EXPECT_EQ(tool->GetSurface()->GetNumberOfControlPointsU(), 4);
    ExpectShowsNet(tool, net);

    // A written net lands in the element: the press of type 1 stores the
    // shown points themselves.
    std::vector<Krx3DPoint> shown;
    tool->GetMeshHandle()->GetNetPoints(shown);
    std::vector<Krx3DPoint> moved = shown;
    moved[5] = moved[5] + Krx3DVector(0, 0, 2.5);
    ASSERT_TRUE(tool->ApplyNetPoints(moved, true));
    const std::vector<double> stored = Value(Element(0), u"NurbsSrfCtrlPoints")->GetDoubles();
    ASSERT_EQ(stored.size(), 48u);
    EXPECT_NEAR(stored[17], shown[5].GetZ() + 2.5, 1e-9);
    EXPECT_NEAR(stored[14], shown[4].GetZ(), 1e-9);

    // The template stays out of the tree and unbound.
    EXPECT_EQ(templateTool->GetParent(), nullptr);
    EXPECT_EQ(templateTool->GetSurfaceAccess(), nullptr);
}

TEST_F(MeshArray, SeveralSurfacesOneBoundCloneEachWithTheTemplatesSettings) {
    Build(3);
    const std::vector<NetSpec> nets = {Patch4x4(), Net6x5Orders43(), Shifted(Net6x5Orders34Uneven(), 200.0)};
    for (int i = 0; i < 3; ++i) {
        Store(Element(i), nets[static_cast<size_t>(i)], 1);
    }
    templateTool->SetExtrapolationLimit(40.0);
    templateTool->SetCursorContextMode(2);
    templateTool->BindAttribute(3, HevKrWString(u"MeshSymmetry"));
    Announce();

    ASSERT_EQ(array->GetItemCount(), 3);
    ASSERT_EQ(array->GetKnotCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HevKrUI3DMeshTool* tool = array->GetItemTool(i);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(Name(tool->GetName()), "Mesh0000" + std::to_string(i));
        EXPECT_EQ(tool->GetItemIndex(), i);
        EXPECT_EQ(tool->GetOwnerArray(), array.Get());
        EXPECT_TRUE(tool->IsSurfaceBound());
        EXPECT_TRUE(tool->IsShownNow());
        EXPECT_EQ(tool->GetExtrapolationLimit(), 40.0);
        EXPECT_EQ(tool->GetCursorContextMode(), 2);
        EXPECT_TRUE(tool->GetAttributeParameterName(3) == HevKrWString(u"MeshSymmetry"));
        for (int k = 0; k < i; ++k) {
            EXPECT_NE(tool, array->GetItemTool(k));
        }
        EXPECT_EQ(array->GetKnot(i)->GetTool(), tool);
        EXPECT_TRUE(array->GetKnot(i)->isLeaf && array->GetKnot(i)->isRoot);
        ExpectShowsNet(tool, nets[static_cast<size_t>(i)]);
    }
    EXPECT_FALSE(array->IsJoined());

    // An edit of the middle tool writes the middle element only.
    std::vector<Krx3DPoint> shown;
    array->GetItemTool(1)->GetMeshHandle()->GetNetPoints(shown);
    std::vector<Krx3DPoint> moved = shown;
    moved[7] = moved[7] + Krx3DVector(1.0, 0, 0);
    ASSERT_TRUE(array->GetItemTool(1)->ApplyNetPoints(moved, true));
    EXPECT_NEAR(Value(Element(1), u"NurbsSrfCtrlPoints")->GetDoubles()[21], shown[7].GetX() + 1.0, 1e-9);
    EXPECT_EQ(Value(Element(0), u"NurbsSrfCtrlPoints")->GetDoubles(), nets[0].points);
    EXPECT_EQ(Value(Element(2), u"NurbsSrfCtrlPoints")->GetDoubles(), nets[2].points);
    EXPECT_EQ(templateTool->GetParent(), nullptr);
}

// Each surface's tool shows the orders of its own surface and takes the
// label anchors from it as soon as its net arrives, with the order labels
// requested by "MeshOrderVisible": nothing waits at the origin with the
// template's "2". A quadratic with several spans reads " 3", its own order.
TEST_F(MeshArray, EachToolShowsItsSurfacesOrdersAtItsNet) {
    Build(3);
    const auto orderVisible = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshOrderVisible"), HevKrParKindBool);
    orderVisible->SetBool(true);
    group->AddParameter(orderVisible);
    const std::vector<NetSpec> nets = {Shifted(Patch4x4(), 30.0), Shifted(Net6x5Orders43(), 100.0),
                                       Shifted(Net6x5Orders34Uneven(), 200.0)};
    const char* const texts[3][2] = {{" 4", " 4"}, {" 4", " 3"}, {" 3", " 4"}};
    for (int i = 0; i < 3; ++i) {
        Store(Element(i), nets[static_cast<size_t>(i)], 1);
    }
    Announce();
    ASSERT_EQ(array->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const NetSpec& s = nets[static_cast<size_t>(i)];
        HevKrUI3DMeshTool* tool = array->GetItemTool(i);
        ASSERT_NE(tool, nullptr);
        for (bool inU : {true, false}) {
            HevKrUI3DOptionHandle* label = tool->GetOrderHandle(inU);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->IsHandleVisible()) << inU;
            const HevKrString* text = label->GetCurrentText();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text->GetData()), texts[i][inU ? 0 : 1]) << inU;
            // The option chosen is the surface's order.
            EXPECT_EQ(tool->GetMinOrder(inU) + label->GetCurrentIndex(), inU ? s.orderU : s.orderV) << inU;
        }
        // The anchors lie on the element's own surface, 5 % inside and at
        // 40 % along each side.
        const Handle(Geom_BSplineSurface) occt = Occt(s);
        const double u0 = s.uKnots.front(), u1 = s.uKnots.back(), v0 = s.vKnots.front(), v1 = s.vKnots.back();
        std::vector<Krx3DPoint> anchors;
        tool->GetAnchorPoints(anchors);
        ASSERT_EQ(anchors.size(), 4u);
        const double at[4][2] = {{0.05, 0.4}, {0.4, 0.95}, {0.95, 0.4}, {0.4, 0.05}};
        for (int k = 0; k < 4; ++k) {
            const gp_Pnt q = occt->Value(u0 + at[k][0] * (u1 - u0), v0 + at[k][1] * (v1 - v0));
            EXPECT_NEAR(anchors[static_cast<size_t>(k)].DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())), 0.0, 1e-9) << k;
        }
    }
    // The template, bound to no surface, keeps its hidden labels.
    for (bool inU : {true, false}) {
        EXPECT_FALSE(templateTool->GetOrderHandle(inU)->IsHandleVisible());
    }
}

TEST_F(MeshArray, ToolsFollowTheElementCount) {
    Build(2);
    const std::vector<NetSpec> nets = {Patch4x4(), Net6x5Orders43(), Shifted(Patch4x4(), 100.0)};
    Store(Element(0), nets[0], 1);
    Store(Element(1), nets[1], 1);
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    const HevKrRefPtr<HevKrUI3DMeshTool> second(array->GetItemTool(1));

    // An added element gets its own tool and leaf.
    surfaces->AddElement(-1, -1, false);
    Store(Element(2), nets[2], 1);
    surfaces->PublishModify();
    ASSERT_EQ(array->GetItemCount(), 3);
    ASSERT_EQ(array->GetKnotCount(), 3);
    EXPECT_EQ(array->GetKnot(2)->GetTool(), array->GetItemTool(2));
    ExpectShowsNet(array->GetItemTool(2), nets[2]);

    // Removing the first element takes its tool away; the others move up
    // and stay on their own surfaces.
    const HevKrRefPtr<HevKrUI3DMeshTool> first(array->GetItemTool(0));
    surfaces->RemoveElementAt(0, true, true);
    surfaces->PublishModify();
    ASSERT_EQ(array->GetItemCount(), 2);
    EXPECT_EQ(array->GetItemTool(0), second.Get());
    EXPECT_EQ(Name(second->GetName()), "Mesh00000");
    EXPECT_EQ(first->GetParent(), nullptr);
    ASSERT_EQ(array->GetKnotCount(), 2);
    EXPECT_EQ(array->GetKnot(0)->GetTool(), second.Get());
    EXPECT_EQ(array->GetKnot(1)->GetTool(), array->GetItemTool(1));
    second->DropSurface();
    std::vector<Krx3DPoint> moved;
    second->GetMeshHandle()->GetNetPoints(moved);
    ASSERT_EQ(moved.size(), 30u);
    moved[0] = moved[0] + Krx3DVector(0, 0, 1.0);
    ASSERT_TRUE(second->ApplyNetPoints(moved, true));
    EXPECT_NEAR(Value(Element(0), u"NurbsSrfCtrlPoints")->GetDoubles()[2], nets[1].points[2] + 1.0, 1e-9);
    EXPECT_EQ(Value(Element(1), u"NurbsSrfCtrlPoints")->GetDoubles(), nets[2].points);

    // Removing every element leaves no tool and no knot.
    surfaces->RemoveElements(true, true);
    surfaces->PublishModify();
    EXPECT_EQ(array->GetItemCount(), 0);
    EXPECT_EQ(array->GetKnotCount(), 0);
    EXPECT_EQ(root->GetChildCount(), 1);  // the array itself
}

TEST_F(MeshArray, TheJoinSwitchDropsAndRebuildsTheLeaves) {
    Build(2);
    Store(Element(0), Patch4x4(), 1);
    Store(Element(1), Shifted(Patch4x4(), 60.0), 1);
    Announce();
    ASSERT_EQ(array->GetKnotCount(), 2);

    SetJoin(false);
    EXPECT_FALSE(array->IsJoinEnabled());
    EXPECT_EQ(array->GetKnotCount(), 0);
    EXPECT_FALSE(array->IsJoined());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetItemTool(i)->IsShownNow()) << i;
    }
    // The array listens to each item tool's match requests under its item
    // index, once, however often the array is modified.
    EXPECT_EQ(MatchCodes(*array->GetItemTool(0), array.Get()), std::vector<int>{0});
    EXPECT_EQ(MatchCodes(*array->GetItemTool(1), array.Get()), std::vector<int>{1});
    // A match request changes no surface yet.
    const std::vector<double> before = Value(Element(1), u"NurbsSrfCtrlPoints")->GetDoubles();
    HevKrMeshRequestMatchEvent request;
    request.side = 0;
    request.sideGiven = true;
    array->GetItemTool(1)->Publish(request, 0);
    SetJoin(false);
    Announce();
    EXPECT_EQ(MatchCodes(*array->GetItemTool(1), array.Get()), std::vector<int>{1});
    array->GetItemTool(1)->Publish(request, 0);
    EXPECT_EQ(Value(Element(1), u"NurbsSrfCtrlPoints")->GetDoubles(), before);

    // An added element while joining is off gets a tool but no leaf.
    surfaces->AddElement(-1, -1, false);
    Store(Element(2), Shifted(Patch4x4(), 120.0), 1);
    surfaces->PublishModify();
    EXPECT_EQ(array->GetItemCount(), 3);
    EXPECT_EQ(array->GetKnotCount(), 0);
    EXPECT_EQ(MatchCodes(*array->GetItemTool(2), array.Get()), std::vector<int>{2});

    SetJoin(true);
    EXPECT_TRUE(array->IsJoinEnabled());
    ASSERT_EQ(array->GetKnotCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(array->GetKnot(i)->GetTool(), array->GetItemTool(i)) << i;
        EXPECT_TRUE(array->GetItemTool(i)->IsShownNow()) << i;
    }
    EXPECT_FALSE(array->IsJoined());
}

TEST_F(MeshArray, ForceMergeIsHandedToTheLeaves) {
    Build(1);
    Store(Element(0), Patch4x4(), 1);
    EXPECT_FALSE(array->IsForceMerge());
    array->SetForceMerge();
    array->SetForceMerge();
    EXPECT_TRUE(array->IsForceMerge());
    Announce();
    ASSERT_EQ(array->GetKnotCount(), 1);
    EXPECT_TRUE(array->GetKnot(0)->IsForceMerge());
}

TEST_F(MeshArray, AnElementWithoutASurfaceListGivesAToolThatDoesNothing) {
    auto other = HevKrMakeRef<HevKrParList>(HevKrWString(u"Other"));
    other->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble));
    Build(2, HevKrRefPtr<HevKrParBase>(other.Get()));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    ASSERT_EQ(array->GetKnotCount(), 2);
    for (int i = 0; i < 2; ++i) {
        HevKrUI3DMeshTool* tool = array->GetItemTool(i);
        ASSERT_NE(tool, nullptr);
        tool->ReadSurface();
        EXPECT_EQ(tool->GetSurfaceAccess(), nullptr);
        EXPECT_FALSE(tool->GetSurface());
        EXPECT_EQ(tool->GetNetRowCount(), 0);
        EXPECT_FALSE(tool->ApplyNetPoints(std::vector<Krx3DPoint>(4), true));
    }
    SetJoin(false);
    SetJoin(true);
    EXPECT_EQ(array->GetKnotCount(), 2);
}

TEST_F(MeshArray, AnEmptyArrayAndAMissingTemplateMakeNothing) {
    Build(0);
    Announce();
    EXPECT_EQ(array->GetItemCount(), 0);
    EXPECT_EQ(array->GetKnotCount(), 0);
    array->Rebuild();
    array->SubscribeMatchRequests();
    SetJoin(false);
    SetJoin(true);
    EXPECT_EQ(array->GetKnotCount(), 0);
    array->OnArrayModify(nullptr, HevKrParModifyEvent(false, -1));
    array->OnParModify(nullptr, false);

    // Without a template an element gives no tool.
    const auto bare = HevKrMakeRef<HevKrUIList>(HevKrString("Other"));
    const auto none = HevKrMakeRef<HevKrUI3DMeshArray>(nullptr, bare.Get(), HevKrWString(u"ControlPtNurbsSurfaces"),
                                                       HevKrWString(u"CtrlPtMeshGlobal"), HevKrWString());
    surfaces->AddElement(-1, -1, false);
    none->Connect(group.Get());
    surfaces->PublishModify();
    EXPECT_EQ(none->GetItemCount(), 0);
    EXPECT_EQ(none->GetKnotCount(), 0);
    none->Disconnect();
    bare->Disconnect();

    // A leaf over an item that is no mesh tool has no tool and ignores
    // what needs one.
    const auto empty = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(nullptr, false);
    empty->SetToolHidden(true);
    HevKrRefPtr<HevKrUI3DMeshTool> held;
    empty->GetTool(held);
    EXPECT_FALSE(held);
    EXPECT_TRUE(empty->isLeaf && empty->isRoot);
    EXPECT_EQ(array->GetItemTool(array->GetItemCount()), nullptr);
    EXPECT_EQ(array->GetItemTool(-1), nullptr);
}

TEST_F(MeshArray, DisconnectDropsTheKnotsAndSuppressIsKept) {
    Build(2);
    Store(Element(0), Patch4x4(), 1);
    Store(Element(1), Net6x5Orders43(), 1);
    Announce();
    EXPECT_TRUE(array->IsArraySuppressed());
    array->Suppress(false);
    EXPECT_FALSE(array->IsArraySuppressed());
    array->Suppress(true);
    EXPECT_TRUE(array->IsArraySuppressed());
    const HevKrRefPtr<HevKrUI3DMeshTool> tool(array->GetItemTool(0));
    ASSERT_EQ(array->GetKnotCount(), 2);
    array->Disconnect();
    EXPECT_EQ(array->GetKnotCount(), 0);
    EXPECT_EQ(array->GetArrayParameter(), nullptr);
    // Nothing hears the surfaces any more.
    Announce();
    EXPECT_EQ(array->GetKnotCount(), 0);
}

}  // namespace

namespace {

TEST_F(MeshArray, AChangedStructureOfOneSurfaceRebuildsTheLeaves) {
    Build(2);
    Store(Element(0), Net6x5Orders43(), 1);
    Store(Element(1), Shifted(Patch4x4(), 90.0), 1);
    Announce();
    ASSERT_EQ(array->GetKnotCount(), 2);
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> leaf(array->GetKnot(0));

    // Values that change no structure keep the forest.
    Announce();
    EXPECT_EQ(array->GetKnot(0), leaf.Get());

    // New fixed rows of the first surface: the tool takes them, the array
    // spends the tool's structure mark on a new forest.
    Value(Element(0), u"NurbsSrfFixRows")->SetInts(std::vector<std::int32_t>{1, 0, 1, 0});
    Announce();
    HevKrUI3DMeshTool* tool = array->GetItemTool(0);
    EXPECT_EQ(tool->GetFixRows(0), 1);
    EXPECT_EQ(tool->GetFixRows(2), 1);
    EXPECT_FALSE(tool->IsStructureChanged());
    ASSERT_EQ(array->GetKnotCount(), 2);
    EXPECT_NE(array->GetKnot(0), leaf.Get());
    EXPECT_EQ(array->GetKnot(0)->GetTool(), tool);
    EXPECT_FALSE(array->IsRebuildPending());
}

}  // namespace
