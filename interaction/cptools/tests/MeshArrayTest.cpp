// The array of control-net tools over the dialog's array of edited surfaces:
// one surface-bound copy of the template per element, each reading and
// writing its own element's surface; elements added and removed; bad input.
// Joined nets: surfaces sharing a boundary row edited as one net by a joined
// tool, drags written back to every surface, fixed rows, directions and the
// join switch; the match requests of the item tools.
#include <string>
#include <vector>

#include "MeshNetMovesTestSupport.h"
#include "MeshToolTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneMeshTools.h"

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
        templateTool = OrvaneMeshTool("Mesh", true, false);
        array = OrvaneConnectedMeshArray(templateTool.Get(), root.Get(), group.Get());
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

// ---------------------------------------------------------------- joined nets

namespace {

using PointOf = Krx3DPoint (*)(int, int);

// A single-span net of the given orders (point counts equal to the orders)
// from a point function (i along U, j along V).
template <class F>
NetSpec SingleSpan(int orderU, int orderV, F point) {
    NetSpec s{orderU, orderV, {0, 1}, {orderU, orderU}, {0, 1}, {orderV, orderV}, orderU, orderV, {}};
    for (int i = 0; i < orderU; ++i) {
        for (int j = 0; j < orderV; ++j) {
            const Krx3DPoint p = point(i, j);
            s.points.push_back(p.GetX());
            s.points.push_back(p.GetY());
            s.points.push_back(p.GetZ());
        }
    }
    return s;
}

// A bicubic patch over y in [y0, y0 + 30] whose boundary rows lie in planes
// y = const: row i at y0 + 10 i, columns at x = 10 j, a bulge in z.
NetSpec RowPatch(double y0, double bulge) {
    return SingleSpan(4, 4, [=](int i, int j) {
        return Krx3DPoint(10.0 * j + 0.5 * i, y0 + 10.0 * i, bulge * std::sin(0.9 * i + 0.4 * j) + 0.2 * j * j);
    });
}

// A row patch beyond another one: its first row is the other's last moved
// by the offset, so that without one the two share that boundary point for
// point.
NetSpec RowPatchAfter(const NetSpec& before, double y0, double bulge,
                      const Krx3DVector& offset = Krx3DVector(0, 0, 0)) {
    NetSpec patch = RowPatch(y0, bulge);
    for (int j = 0; j < 4; ++j) {
        for (int x = 0; x < 3; ++x) {
            patch.points[3 * static_cast<size_t>(j) + x] =
                before.points[3 * static_cast<size_t>(12 + j) + x] + offset[x];
        }
    }
    return patch;
}

// The net a tool shows, row after row.
std::vector<Krx3DPoint> NetOf(HevKrUI3DMeshTool* tool) {
    std::vector<Krx3DPoint> points;
    tool->GetMeshHandle()->GetNetPoints(points);
    return points;
}

std::vector<Krx3DPoint> PointsOf(const NetSpec& s) {
    std::vector<Krx3DPoint> out;
    for (size_t k = 0; k < s.points.size(); k += 3) {
        out.emplace_back(s.points[k], s.points[k + 1], s.points[k + 2]);
    }
    return out;
}

std::vector<Krx3DPoint> StoredPoints(const HevKrRefPtr<HevKrParList>& element) {
    const std::vector<double> d = Value(element, u"NurbsSrfCtrlPoints")->GetDoubles();
    std::vector<Krx3DPoint> out;
    for (size_t k = 0; k + 2 < d.size(); k += 3) {
        out.emplace_back(d[k], d[k + 1], d[k + 2]);
    }
    return out;
}

// The codes of every registration of the listener on the publisher.
std::vector<int> AllCodes(HevKrEventSubscriber& publisher, HevKrEventSubscriber* listener) {
    std::vector<int> codes;
    for (const HevKrSubscriberEntryRef& entry : publisher.GetListenerEntries()) {
        if (entry->GetListener() == listener) {
            for (const HevKrEventRecord& record : entry->GetRecords()) {
                codes.push_back(record.code);
            }
        }
    }
    return codes;
}

class MeshArrayJoin : public MeshArray {
protected:
    // Surfaces stored with their own control points (type 4), announced, the
    // array shown.
    void BuildNets(const std::vector<NetSpec>& nets, bool joinOn = true) {
        Build(static_cast<int>(nets.size()));
        for (size_t i = 0; i < nets.size(); ++i) {
            Store(Element(static_cast<int>(i)), nets[i], 4);
        }
        if (!joinOn) {
            SetJoin(false);
        }
        Announce();
        array->Suppress(false);
    }
    int ShownTools() const {
        int shown = 0;
        for (int i = 0; i < array->GetItemCount(); ++i) {
            shown += array->GetItemTool(i)->IsShownNow() ? 1 : 0;
        }
        for (int k = 0; array->GetJoinedTool(k) != nullptr; ++k) {
            shown += array->GetJoinedTool(k)->IsShownNow() ? 1 : 0;
        }
        return shown;
    }
};

TEST_F(MeshArrayJoin, TwoNetsSharingARowJoinIntoOneNetWithTheOnlyShownTool) {
    const NetSpec a = RowPatch(0.0, 2.0);
    // B's first row is A's last, point for point.
    const NetSpec b = RowPatchAfter(a, 30.0, -1.5);
    BuildNets({a, b});
    ASSERT_EQ(array->GetKnotCount(), 3);
    EXPECT_TRUE(array->IsJoined());
    HevKrUI3DMeshTreeKnot* root = array->GetKnot(2);
    EXPECT_TRUE(root->isRoot && !root->isLeaf);
    EXPECT_FALSE(array->GetKnot(0)->isRoot || array->GetKnot(1)->isRoot);
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(root->GetTool(), joined);
    EXPECT_FALSE(joined->IsSurfaceBound());
    EXPECT_TRUE(joined->IsJoinedNet());
    int red = 0, green = 0, blue = 0;
    joined->GetNetColor(red, green, blue);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 255);
    // 7 x 4 points, each a point of A or of B.
    EXPECT_EQ(joined->GetNetRowCount(), 7);
    EXPECT_EQ(joined->GetNetColumnCount(), 4);
    const std::vector<Krx3DPoint> net = NetOf(joined);
    for (const std::vector<Krx3DPoint>& patch : {PointsOf(a), PointsOf(b)}) {
        for (const Krx3DPoint& p : patch) {
            double nearest = 1e30;
            for (const Krx3DPoint& q : net) {
                nearest = std::min(nearest, p.DistanceTo(q));
            }
            EXPECT_LT(nearest, 1e-12);
        }
    }
    EXPECT_EQ(ShownTools(), 1);
    EXPECT_TRUE(joined->IsShownNow());
    // Its five events are heard under the knot's index.
    EXPECT_EQ(AllCodes(*joined, array.Get()), std::vector<int>(5, 2));

    // Hiding the array hides the joined tool.
    array->Suppress(true);
    EXPECT_FALSE(joined->IsShownNow());
    array->Suppress(false);
    EXPECT_TRUE(joined->IsShownNow());

    // The join switch off: the joined tool goes, the item tools come back.
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(joined);
    SetJoin(false);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_EQ(array->GetKnotCount(), 0);
    EXPECT_TRUE(AllCodes(*keep, array.Get()).empty());
    EXPECT_EQ(ShownTools(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetItemTool(i)->IsShownNow()) << i;
        EXPECT_EQ(MatchCodes(*array->GetItemTool(i), array.Get()), std::vector<int>{i});
    }
}

// A drag of a point of the joined net moves the points of both patches as
// one net: by the increment times the law weights of the joined net's chord
// parameters; the shared boundary stays one curve.
TEST_F(MeshArrayJoin, ADragOnTheJoinedNetMovesBothPatchesAsOne) {
    const NetSpec a = RowPatch(0.0, 2.0);
    const NetSpec b = RowPatchAfter(a, 30.0, -1.5);
    BuildNets({a, b});
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    const int rows = joined->GetNetRowCount();
    const int columns = joined->GetNetColumnCount();
    ASSERT_EQ(rows * columns, 28);
    const std::vector<Krx3DPoint> before = NetOf(joined);
    // Where each patch point sits in the joined net.
    auto indexIn = [&](const Krx3DPoint& p) {
        for (size_t k = 0; k < before.size(); ++k) {
            if (p.DistanceTo(before[k]) < 1e-12) {
                return static_cast<int>(k);
            }
        }
        return -1;
    };

    const Krx3DVector increment(0.8, -0.6, 2.5);
    const int r = 2;
    const int c = 1;
    const int law = 2;
    std::vector<Krx3DPoint> placed = before;
    placed[static_cast<size_t>(r * columns + c)] += increment;
    const std::vector<double> rp = netmoves_test::Chords(placed, rows, columns, true);
    const std::vector<double> cp = netmoves_test::Chords(placed, rows, columns, false);

    HevKrUI3DMeshManipData& data = joined->GetMeshHandle()->GetManipData();
    data.SetLaw(true, law);
    data.SetLaw(false, law);
    data.SetSelection(netmoves_test::AllSelected(rows, columns));
    const Krx3DPoint start = before[static_cast<size_t>(r * columns + c)];
    data.SetPick(true, true, r, c, start, 0.0);
    data.Move(start + increment, true, false);
    for (int state : {1, 3}) {
        HevKrUIEditState edit;
        edit.state = state;
        joined->OnHandleEditState(joined->GetMeshHandle(), edit);
    }

    auto weight = [&](int k) {
        const int i = k / columns;
        const int j = k % columns;
        if (i == r && j == c) {
            return 1.0;
        }
        const double along = netmoves_test::Shape(
            law, netmoves_test::Ramp(rp[static_cast<size_t>(r * columns + c)], rp[static_cast<size_t>(r * columns + j)]));
        double across = 1.0;
        if (i != r) {
            const double f = cp[static_cast<size_t>(r * columns + j)];
            across = netmoves_test::Shape(law, i < r ? cp[static_cast<size_t>(k)] / f
                                                     : (1.0 - cp[static_cast<size_t>(k)]) / (1.0 - f));
        }
        return along * across;
    };
    bool someMovedInB = false;
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const std::vector<Krx3DPoint> original = PointsOf(e == 0 ? a : b);
        const std::vector<Krx3DPoint> stored = StoredPoints(Element(e));
        ASSERT_EQ(stored.size(), original.size());
        for (size_t k = 0; k < original.size(); ++k) {
            const int at = indexIn(original[k]);
            ASSERT_GE(at, 0) << k;
            const Krx3DVector expected = increment * weight(at);
            const Krx3DVector moved = stored[k] - original[k];
            for (int x = 0; x < 3; ++x) {
                EXPECT_NEAR(moved[x], expected[x], 1e-9) << "point " << k << " coordinate " << x;
            }
            someMovedInB = someMovedInB || (e == 1 && moved.Length() > 1e-3);
        }
    }
    EXPECT_TRUE(someMovedInB);

    // The boundary of A at u = 1 and of B at u = 0 are one curve.
    NetSpec movedA = a;
    NetSpec movedB = b;
    movedA.points = Value(Element(0), u"NurbsSrfCtrlPoints")->GetDoubles();
    movedB.points = Value(Element(1), u"NurbsSrfCtrlPoints")->GetDoubles();
    const Handle(Geom_BSplineSurface) sa = Occt(movedA);
    const Handle(Geom_BSplineSurface) sb = Occt(movedB);
    for (int k = 0; k <= 40; ++k) {
        const double v = k / 40.0;
        EXPECT_LT(sa->Value(1.0, v).Distance(sb->Value(0.0, v)), 1e-9) << v;
    }
}

TEST_F(MeshArrayJoin, ThreeSurfacesInARowJoinInTwoPassesIntoKnotFour) {
    NetSpec a = RowPatch(0.0, 2.0);
    NetSpec b = RowPatchAfter(a, 30.0, -1.5);
    NetSpec c = RowPatchAfter(b, 60.0, 1.0);
    BuildNets({a, b, c});
    ASSERT_EQ(array->GetKnotCount(), 5);
    // Pass one joins A and B into knot 3, pass two C with knot 3.
    EXPECT_TRUE(array->GetKnot(3)->GetFirstChild() == array->GetKnot(0) ||
                array->GetKnot(3)->GetSecondChild() == array->GetKnot(0));
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(array->GetKnot(k)->isRoot) << k;
    }
    HevKrUI3DMeshTreeKnot* top = array->GetKnot(4);
    EXPECT_TRUE(top->isRoot && !top->isLeaf);
    EXPECT_EQ(array->GetKnot(3)->GetTool(), nullptr);
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(array->GetJoinedTool(1), nullptr);
    EXPECT_EQ(top->GetTool(), joined);
    EXPECT_EQ(joined->GetNetRowCount(), 10);
    EXPECT_EQ(ShownTools(), 1);
    EXPECT_TRUE(joined->IsShownNow());
    EXPECT_EQ(AllCodes(*joined, array.Get()), std::vector<int>(5, 4));
}

// Orders 3 and 4 along the shared row: joined only with the count
// adaptation, the order-3 surface raised first.
TEST_F(MeshArrayJoin, OrdersThreeAndFourJoinOnlyWithForceMerge) {
    // A: 4 rows (U) of 3 points (V, order 3); B: 4 x 4 whose first row is
    // A's last row raised to a cubic.
    const NetSpec a = SingleSpan(4, 3, [](int i, int j) {
        return Krx3DPoint(15.0 * j, 10.0 * i, std::sin(0.8 * i + 0.5 * j) + 0.3 * j * j);
    });
    NetSpec b = RowPatch(30.0, -1.0);
    const Krx3DPoint p0(a.points[27], a.points[28], a.points[29]);
    const Krx3DPoint p1(a.points[30], a.points[31], a.points[32]);
    const Krx3DPoint p2(a.points[33], a.points[34], a.points[35]);
    const Krx3DPoint q[4] = {p0, p0 + (p1 - p0) * (2.0 / 3.0), p2 + (p1 - p2) * (2.0 / 3.0), p2};
    for (int j = 0; j < 4; ++j) {
        b.points[3 * static_cast<size_t>(j)] = q[j].GetX();
        b.points[3 * static_cast<size_t>(j) + 1] = q[j].GetY();
        b.points[3 * static_cast<size_t>(j) + 2] = q[j].GetZ();
    }
    for (bool force : {false, true}) {
        SCOPED_TRACE(force);
        TearDown();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        Build(2);
        Store(Element(0), a, 4);
        Store(Element(1), b, 4);
        if (force) {
            array->SetForceMerge();
        }
        Announce();
        if (!force) {
            EXPECT_EQ(array->GetKnotCount(), 2);
            EXPECT_FALSE(array->IsJoined());
            EXPECT_EQ(array->GetItemTool(0)->GetOrderV(), 3);
            continue;
        }
        ASSERT_EQ(array->GetKnotCount(), 3);
        EXPECT_TRUE(array->IsJoined());
        EXPECT_EQ(array->GetItemTool(0)->GetOrderV(), 4);
        EXPECT_EQ(array->GetItemTool(1)->GetOrderV(), 4);
        ASSERT_NE(array->GetJoinedTool(0), nullptr);
        EXPECT_EQ(array->GetJoinedTool(0)->GetNetColumnCount(), 4);
        // The raised surface is the same surface.
        HevKrRefPtr<KrxNurbsDiPar> raised;
        HevKrParNurbsDiParAccess(Element(0)).GetSurface(raised);
        ASSERT_TRUE(raised);
        const Handle(Geom_BSplineSurface) original = Occt(a);
        for (int k = 0; k <= 10; ++k) {
            const double uv[2] = {k / 10.0, 1.0 - k / 10.0};
            Krx3DPoint p;
            raised->EvaluatePointTo(uv, p);
            const gp_Pnt o = original->Value(uv[0], uv[1]);
            EXPECT_LT(p.DistanceTo(Krx3DPoint(o.X(), o.Y(), o.Z())), 1e-9) << k;
        }
    }
}

// An extrapolation drag on a joined tool: seams may open while it runs;
// its end asks for a new forest at the next modification.
TEST_F(MeshArrayJoin, AnExtrapolationDragOnAJoinedToolRequestsARebuildAtItsEnd) {
    const NetSpec a = RowPatch(0.0, 2.0);
    const NetSpec b = RowPatchAfter(a, 30.0, -1.5);
    BuildNets({a, b});
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> root(array->GetKnot(2));
    EXPECT_TRUE(array->IsSeamCheckOn());
    for (int state : {1, 2}) {
        HevKrMeshExtrapolateEvent event(state, 0, 3);
        event.x = -5.0;
        event.y = 30.0;
        joined->Publish(event, 0);
        EXPECT_FALSE(array->IsSeamCheckOn()) << state;
        EXPECT_FALSE(array->IsRebuildPending()) << state;
        EXPECT_TRUE(array->IsDragging()) << state;
    }
    HevKrMeshExtrapolateEvent end(3, 0, 3);
    end.x = -5.0;
    end.y = 30.0;
    joined->Publish(end, 0);
    EXPECT_TRUE(array->IsSeamCheckOn());
    EXPECT_TRUE(array->IsRebuildPending());
    EXPECT_FALSE(array->IsDragging());
    // The next modification builds the forest anew.
    Announce();
    EXPECT_FALSE(array->IsRebuildPending());
    ASSERT_GE(array->GetKnotCount(), 2);
    EXPECT_NE(array->GetKnot(array->GetKnotCount() - 1), root.Get());
}

// ---------------------------------------------------------------- match requests

HevKrMeshRequestMatchEvent SideRequest(int side, int mode, bool both) {
    HevKrMeshRequestMatchEvent request;
    request.side = side;
    request.row = -1;
    request.column = -1;
    request.mode = mode;
    request.sideGiven = true;
    request.both = both;
    return request;
}

// A's last row moved by the offset: B's first row.
NetSpec Beside(const NetSpec& a, const Krx3DVector& offset, double bulge) { return RowPatchAfter(a, 30.0, bulge, offset); }

TEST_F(MeshArrayJoin, MatchBothMeetsHalfwayThenTheRequesterTakesTheNeighboursRow) {
    const NetSpec a = RowPatch(0.0, 2.0);
    for (double gap : {3.0, 12.0}) {
        SCOPED_TRACE(gap);
        TearDown();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        const NetSpec b = Beside(a, Krx3DVector(0, gap, 0), -1.5);
        BuildNets({a, b}, false);
        ASSERT_FALSE(array->IsJoined());
        array->GetItemTool(1)->Publish(SideRequest(0, 0, true), 0);
        EXPECT_EQ(array->GetKnotCount(), 0);
        const std::vector<Krx3DPoint> aNet = StoredPoints(Element(0));
        const std::vector<Krx3DPoint> bNet = NetOf(array->GetItemTool(1));
        const std::vector<Krx3DPoint> a0 = PointsOf(a);
        const std::vector<Krx3DPoint> b0 = PointsOf(b);
        for (int j = 0; j < 4; ++j) {
            const size_t last = static_cast<size_t>(12 + j);
            const size_t first = static_cast<size_t>(j);
            if (gap < 10.0) {
                const Krx3DPoint middle = a0[last] + (b0[first] - a0[last]) * 0.5;
                EXPECT_LT(aNet[last].DistanceTo(middle), 1e-9) << j;
                EXPECT_LT(bNet[first].DistanceTo(middle), 1e-9) << j;
            } else {
                EXPECT_EQ(aNet[last].DistanceTo(a0[last]), 0.0) << j;
                EXPECT_EQ(bNet[first].DistanceTo(b0[first]), 0.0) << j;
            }
        }
        // The other rows stay.
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(aNet[k].DistanceTo(a0[k]), 0.0) << k;
            EXPECT_EQ(bNet[k + 4].DistanceTo(b0[k + 4]), 0.0) << k;
        }
        // The registrations come back with the next modification.
        Announce();
        EXPECT_EQ(MatchCodes(*array->GetItemTool(1), array.Get()), std::vector<int>{1});
    }
}

// "MatchRowTan" at a free boundary in a plane: the first inner row goes onto
// the normals of the boundary's plane; bent out of the plane, or without the
// tangent mode, nothing moves.
TEST_F(MeshArrayJoin, MatchRowTanAtAFreePlanarBoundaryTurnsTheSurfaceOffThePlaneAtARightAngle) {
    struct Case {
        double bend;
        int mode;
        bool moves;
    };
    const Case cases[] = {{0.0, 1, true}, {0.0015, 1, false}, {0.0, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bend);
        SCOPED_TRACE(k.mode);
        TearDown();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        // Row 0 in the plane y = 0 (but not a line), bent at its third point.
        NetSpec a = RowPatch(0.0, 2.0);
        a.points[3 * 2 + 1] += k.bend;
        const NetSpec far = RowPatch(500.0, 1.0);
        BuildNets({a, far}, false);
        array->GetItemTool(0)->Publish(SideRequest(0, k.mode, false), 0);
        const std::vector<Krx3DPoint> net = NetOf(array->GetItemTool(0));
        const std::vector<Krx3DPoint> a0 = PointsOf(a);
        // The plane of the boundary, from its points.
        Krx3DVector normal = (a0[1] - a0[0]).Cross(a0[3] - a0[0]);
        normal.Normalize();
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(net[static_cast<size_t>(j)].DistanceTo(a0[static_cast<size_t>(j)]), 0.0) << j;
            const size_t inner = static_cast<size_t>(4 + j);
            if (k.moves) {
                const Krx3DVector leg = net[inner] - net[static_cast<size_t>(j)];
                Krx3DVector unit = leg;
                unit.Normalize();
                const double angle = std::asin(std::min(1.0, unit.Cross(normal).Length()));
                EXPECT_LT(angle, 1e-9) << j;
                // The inner point moved only within the boundary's plane's
                // normal line: its distance along the normal is kept.
                EXPECT_NEAR(leg.Dot(normal), (a0[inner] - a0[static_cast<size_t>(j)]).Dot(normal), 1e-9);
            } else {
                EXPECT_EQ(net[inner].DistanceTo(a0[inner]), 0.0) << j;
            }
        }
    }
}

// Two candidates at 2 and 5 units: the nearer is taken whatever their order.
TEST_F(MeshArrayJoin, TheNearerOfTwoCandidatesIsMatched) {
    const NetSpec a = RowPatch(0.0, 2.0);
    const NetSpec near = Beside(a, Krx3DVector(0, 2.0, 0), -1.5);
    const NetSpec farther = Beside(a, Krx3DVector(0, 5.0, 0.5), 1.0);
    for (bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst);
        TearDown();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        BuildNets(nearFirst ? std::vector<NetSpec>{a, near, farther} : std::vector<NetSpec>{a, farther, near}, false);
        array->GetItemTool(0)->Publish(SideRequest(2, 0, false), 0);
        const std::vector<Krx3DPoint> net = NetOf(array->GetItemTool(0));
        const std::vector<Krx3DPoint> target = PointsOf(near);
        for (int j = 0; j < 4; ++j) {
            // Edge 2 runs backwards along the last row, B's edge 0 forwards:
            // the pairing is reversed, point for point the same positions.
            EXPECT_LT(net[static_cast<size_t>(12 + j)].DistanceTo(target[static_cast<size_t>(j)]), 1e-9) << j;
        }
    }
}

// A request at the corner point (0, 0): the first row and the first column
// are both compared with the neighbour's sides; here the column is nearer.
TEST_F(MeshArrayJoin, ACornerPointRequestSnapsThePointToTheNearestSide) {
    const NetSpec a = RowPatch(0.0, 2.0);
    // A neighbour on the other side of A's first column, 2 units away.
    const NetSpec left = SingleSpan(4, 4, [&](int i, int j) {
        const double* p = &a.points[3 * static_cast<size_t>(i * 4)];
        return Krx3DPoint(p[0] - 2.0 - 10.0 * (3 - j), p[1], p[2] + 0.1 * (3 - j));
    });
    BuildNets({a, left}, false);
    HevKrMeshRequestMatchEvent request;
    request.side = -1;
    request.row = 0;
    request.column = 0;
    request.mode = 0;
    array->GetItemTool(0)->Publish(request, 0);
    const std::vector<Krx3DPoint> net = NetOf(array->GetItemTool(0));
    const std::vector<Krx3DPoint> a0 = PointsOf(a);
    EXPECT_LT(net[0].DistanceTo(a0[0] - Krx3DVector(2.0, 0, 0)), 1e-9);
    for (size_t k = 1; k < 16; ++k) {
        EXPECT_EQ(net[k].DistanceTo(a0[k]), 0.0) << k;
    }
    // A request naming nothing changes nothing.
    HevKrMeshRequestMatchEvent none;
    none.side = -1;
    none.row = -1;
    none.column = -1;
    none.mode = 1;
    array->GetItemTool(0)->Publish(none, 0);
    EXPECT_EQ(NetOf(array->GetItemTool(0)), net);
    EXPECT_EQ(array->GetKnotCount(), 0);
}

// A request registered while joining was off that arrives once nets are
// joined: nothing is matched, nothing dropped; the joined tool keeps
// working.
TEST_F(MeshArrayJoin, AMatchRequestWhileJoinedLeavesTheForestAlone) {
    const NetSpec a = RowPatch(0.0, 2.0);
    const NetSpec b = Beside(a, Krx3DVector(0, 0, 0), -1.5);
    const NetSpec c = RowPatch(200.0, 1.0);
    BuildNets({a, b, c}, false);
    SetJoin(true);
    ASSERT_TRUE(array->IsJoined());
    const int knots = array->GetKnotCount();
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(MatchCodes(*array->GetItemTool(2), array.Get()), std::vector<int>{2});
    const std::vector<Krx3DPoint> before = NetOf(array->GetItemTool(2));
    array->GetItemTool(2)->Publish(SideRequest(0, 1, true), 0);
    EXPECT_EQ(array->GetKnotCount(), knots);
    EXPECT_TRUE(array->IsJoined());
    EXPECT_EQ(array->GetJoinedTool(0), joined);
    EXPECT_EQ(AllCodes(*joined, array.Get()).size(), 5u);
    EXPECT_TRUE(joined->IsShownNow());
    EXPECT_FALSE(array->GetItemTool(0)->IsShownNow());
    EXPECT_EQ(NetOf(array->GetItemTool(2)), before);
    EXPECT_EQ(MatchCodes(*array->GetItemTool(2), array.Get()), std::vector<int>{2});
}

}  // namespace

namespace {

// Two nets joined at A's last row (B's first row is A's last).
std::vector<NetSpec> JoinedPair() {
    const NetSpec a = RowPatch(0.0, 2.0);
    return {a, Beside(a, Krx3DVector(0, 0, 0), -1.5)};
}

// The fixed rows of the joined net go down to the surfaces that lie on each
// side of it; the first surface's tool then writes and commits.
TEST_F(MeshArrayJoin, TheJoinedNetsFixedRowsReachTheSurfacesOnEachSide) {
    BuildNets(JoinedPair());
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    // U start lies on A only, U end on B only, V start on both.
    joined->SetFixRows(1, 2, 1, 0);
    joined->Publish(HevKrMeshFixAreaEvent(3, 0), 0);
    HevKrUI3DMeshTool* a = array->GetItemTool(0);
    HevKrUI3DMeshTool* b = array->GetItemTool(1);
    EXPECT_EQ(a->GetFixRows(0), 1);
    EXPECT_EQ(a->GetFixRows(1), 0);
    EXPECT_EQ(b->GetFixRows(0), 0);
    EXPECT_EQ(b->GetFixRows(1), 2);
    EXPECT_EQ(a->GetFixRows(2), 1);
    EXPECT_EQ(b->GetFixRows(2), 1);
    EXPECT_EQ(a->GetFixRows(3), 0);
    EXPECT_FALSE(array->IsDragging());
    // The first surface's list holds its new fixed rows.
    const std::vector<std::int32_t> stored = Value(Element(0), u"NurbsSrfFixRows")->GetInts();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[2], 1);
}

// The joined tool asks for the directions of its points: each comes from
// the surface that holds the point, oriented as the joined net runs.
TEST_F(MeshArrayJoin, TheJoinedNetsDirectionsComeFromItsSurfaces) {
    BuildNets(JoinedPair());
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    const int rows = joined->GetNetRowCount();
    const int columns = joined->GetNetColumnCount();
    std::vector<Krx3DVector> tu, tv, normals;
    std::vector<double> weights;
    joined->ComputeNetFrames(rows, columns, tu, tv, normals, weights);
    ASSERT_EQ(normals.size(), static_cast<size_t>(rows * columns));
    HevKrUI3DMeshTool* a = array->GetItemTool(0);
    HevKrUI3DMeshTool* b = array->GetItemTool(1);
    for (int j = 0; j < columns; ++j) {
        // Inside A (rows 0 to 2) and inside B (joined rows 4 to 6).
        for (int i : {0, 1, 2, 4, 5, 6}) {
            Krx3DVector expected;
            (i < 3 ? a : b)->GetNetNormal(i < 3 ? i : i - 3, j, expected);
            expected.Normalize();
            const Krx3DVector& got = normals[static_cast<size_t>(i * columns + j)];
            EXPECT_LT((got - expected).Length(), 1e-9) << i << "," << j;
            EXPECT_NEAR(weights[static_cast<size_t>(i * columns + j)], 1.0, 1e-12);
        }
    }
}

}  // namespace

namespace {

// Shared rows 0.2 apart: no join, each surface keeps its own shown tool, and
// a drag of one writes that surface only.
TEST_F(MeshArrayJoin, RowsTooFarApartStaySeparate) {
    const NetSpec a = RowPatch(0.0, 2.0);
    BuildNets({a, Beside(a, Krx3DVector(0, 0, 0.2), -1.5)});
    ASSERT_EQ(array->GetKnotCount(), 2);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_EQ(array->GetJoinedTool(0), nullptr);
    EXPECT_EQ(ShownTools(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetKnot(i)->isRoot) << i;
    }
}

}  // namespace

namespace {

// A dialog setting changed while nets are joined reaches the joined tool as
// it reaches the item tools.
TEST_F(MeshArrayJoin, ADialogSettingReachesTheJoinedTool) {
    Build(2);
    const auto law = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshModeAlong"), HevKrParKindInt);
    law->SetInt(2);
    group->AddParameter(law);
    const std::vector<NetSpec> nets = JoinedPair();
    Store(Element(0), nets[0], 4);
    Store(Element(1), nets[1], 4);
    Announce();
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    auto alongOf = [](HevKrUI3DMeshTool* tool) {
        int along = -1, across = -1;
        tool->GetMeshHandle()->GetMeshModes(along, across);
        return along;
    };
    EXPECT_EQ(alongOf(joined), 2);
    law->SetInt(4);
    root->RouteParModify(law.Get());
    EXPECT_EQ(alongOf(joined), 4);
    EXPECT_EQ(alongOf(array->GetItemTool(0)), 4);
}

}  // namespace

namespace {

// Once the nets drift apart the next forest joins nothing; the array then
// answers match requests again, though it still counts as joined.
TEST_F(MeshArrayJoin, AMatchRequestIsAnsweredAgainOnceNothingIsJoined) {
    const NetSpec a = RowPatch(0.0, 2.0);
    BuildNets({a, Beside(a, Krx3DVector(0, 0, 0), -1.5)}, false);
    SetJoin(true);
    ASSERT_NE(array->GetJoinedTool(0), nullptr);
    // B moves 3 away: the seam opens, and the next modification builds a
    // forest without a join.
    const NetSpec b = Beside(a, Krx3DVector(0, 3.0, 0), -1.5);
    Store(Element(1), b, 4);
    Announce();
    Announce();
    ASSERT_EQ(array->GetJoinedTool(0), nullptr);
    EXPECT_TRUE(array->IsJoined());
    EXPECT_TRUE(array->GetItemTool(1)->IsShownNow());
    array->GetItemTool(1)->Publish(SideRequest(0, 0, false), 0);
    const std::vector<Krx3DPoint> net = NetOf(array->GetItemTool(1));
    const std::vector<Krx3DPoint> a0 = PointsOf(a);
    for (int j = 0; j < 4; ++j) {
        EXPECT_LT(net[static_cast<size_t>(j)].DistanceTo(a0[static_cast<size_t>(12 + j)]), 1e-9) << j;
    }
}

}  // namespace

namespace {

// "MatchBothTan" 3 units apart: both boundary rows meet, and each pair of
// inner points lies on one line through the shared point, on either side of
// it (the two nets meet with tangent continuity).
TEST_F(MeshArrayJoin, MatchBothTanMeetsWithTheInnerRowsInLine) {
    const NetSpec a = RowPatch(0.0, 2.0);
    const NetSpec b = Beside(a, Krx3DVector(0, 3.0, 0.4), -1.5);
    BuildNets({a, b}, false);
    array->GetItemTool(1)->Publish(SideRequest(0, 1, true), 0);
    const std::vector<Krx3DPoint> aNet = StoredPoints(Element(0));
    const std::vector<Krx3DPoint> bNet = NetOf(array->GetItemTool(1));
    for (int j = 0; j < 4; ++j) {
        const Krx3DPoint& shared = bNet[static_cast<size_t>(j)];
        EXPECT_LT(shared.DistanceTo(aNet[static_cast<size_t>(12 + j)]), 1e-9) << j;
        const Krx3DVector toB = bNet[static_cast<size_t>(4 + j)] - shared;
        const Krx3DVector toA = aNet[static_cast<size_t>(8 + j)] - shared;
        EXPECT_LT(toB.Cross(toA).Length() / (toB.Length() * toA.Length()), 1e-9) << j;
        EXPECT_LT(toB.Dot(toA), 0.0) << j;
    }
}

// The joined tool hides when no item tool is to be shown, and shows again
// with them.
TEST_F(MeshArrayJoin, TheJoinedToolFollowsTheItemsVisibility) {
    BuildNets(JoinedPair());
    HevKrUI3DMeshTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    for (int i = 0; i < 2; ++i) {
        array->GetItemTool(i)->Show(false);
    }
    array->OnArrayVisible(surfaces.Get());
    EXPECT_FALSE(joined->IsShownNow());
    array->GetItemTool(1)->Show(true);
    array->OnArrayVisible(surfaces.Get());
    EXPECT_TRUE(joined->IsShownNow());
    // The item tools of joined surfaces stay hidden all along.
    EXPECT_FALSE(array->GetItemTool(1)->IsShownNow());
}

}  // namespace
