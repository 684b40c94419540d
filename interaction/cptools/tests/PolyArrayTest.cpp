// The array of control-polygon tools over the dialog's array of edited
// curves: one curve-bound copy of the template per element, each reading
// and writing its own element's curve; join mode while joining is switched
// on, and out of it again; the match registrations; elements added.
#include <string>
#include <vector>

#include "PolyDragTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "model/parameters/HevKrParArray.h"

using namespace poly_drag_test;

namespace {

std::string ItemName(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// The match registrations of the listener on the publisher: their codes.
std::vector<int> PolyMatchCodes(HevKrEventSubscriber& publisher, HevKrEventSubscriber* listener) {
    std::vector<int> codes;
    for (const HevKrSubscriberEntryRef& entry : publisher.GetListenerEntries()) {
        if (entry->GetListener() != listener) {
            continue;
        }
        for (const HevKrEventRecord& record : entry->GetRecords()) {
            if (record.descriptor.Matches(HevKrPolyRequestMatchEvent::StaticTypeDescriptor())) {
                codes.push_back(record.code);
            }
        }
    }
    return codes;
}

class PolyArray : public ::testing::Test {
protected:
    void Build(int elements) {
        HevKrRefPtr<HevKrParList> curve;
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), curve);
        ASSERT_TRUE(curve);
        curves = HevKrMakeRef<HevKrParArray>(HevKrWString(u"ControlPtNurbsCurves"),
                                             HevKrRefPtr<HevKrParBase>(curve.Get()), true, 0);
        for (int i = 0; i < elements; ++i) {
            curves->AddElement(-1, -1, false);
        }
        group->AddParameter(curves);
        joinSwitch = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CtrlPtMeshGlobal"), HevKrParKindBool);
        group->AddParameter(joinSwitch);
        root->SetParameter(group.Get());
        templateTool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
        array = HevKrMakeRef<HevKrUI3DPolyArray>(templateTool.Get(), root.Get(), HevKrWString(u"ControlPtNurbsCurves"),
                                                 HevKrWString(u"CtrlPtMeshGlobal"));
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
        curves->GetElement(i, element);
        return element;
    }
    void StoreIn(int i, const KrxNurbsMonoForm& curve) {
        HevKrParCurveAccess access(Element(i));
        KrxNurbsMonoForm copy(curve);
        ASSERT_TRUE(access.SetNurbsCurve(copy, false, false)) << access.GetLastError();
    }
    HevKrRefPtr<KrxNurbsMonoForm> StoredIn(int i) const {
        HevKrParCurveAccess access(Element(i));
        HevKrRefPtr<KrxCurve> curve;
        access.GetCurve(curve);
        return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
    }
    // The array parameter announces its new values as the dialog does.
    void Announce() { curves->Publish(HevKrParModifyEvent(false, -1), 0); }
    void SetJoin(bool on) {
        joinSwitch->SetBool(on);
        root->RouteParModify(joinSwitch.Get());
    }
    static std::vector<Krx3DPoint> Shifted(double dx) {
        std::vector<Krx3DPoint> points = SixPoints();
        for (Krx3DPoint& p : points) {
            p = p + Krx3DVector(dx, 0, 0);
        }
        return points;
    }

    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParArray> curves;
    HevKrRefPtr<HevKrParUIValue> joinSwitch;
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DPolyTool> templateTool;
    HevKrRefPtr<HevKrUI3DPolyArray> array;
};

TEST_F(PolyArray, EveryCurveGetsItsOwnBoundCopyOfTheTemplate) {
    Build(3);
    for (int i = 0; i < 3; ++i) {
        StoreIn(i, *MakeCurve(4, Shifted(100.0 * i)));
    }
    templateTool->SetCursorContextMode(2);
    templateTool->BindSymmetrySwitch(HevKrWString(u"MeshSymmetry"));
    EXPECT_TRUE(array->IsA(HevKrUI3DPolyArray::StaticTypeDescriptor()));
    Announce();

    ASSERT_EQ(array->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HevKrUI3DPolyTool* tool = array->GetItemTool(i);
        ASSERT_NE(tool, nullptr);
        EXPECT_NE(tool, templateTool.Get());
        EXPECT_EQ(ItemName(tool->GetName()), "Polygon0000" + std::to_string(i));
        EXPECT_EQ(tool->GetParent(), root.Get());
        EXPECT_TRUE(tool->IsCurveBound());
        EXPECT_FALSE(tool->IsJoinedPolygon());
        EXPECT_EQ(tool->GetCursorContextMode(), 2);
        EXPECT_TRUE(tool->GetAttributeParameterName(HevKrUI3DPolyTool::kSymmetrySwitch) ==
                    HevKrWString(u"MeshSymmetry"));
        for (int k = 0; k < i; ++k) {
            EXPECT_NE(tool, array->GetItemTool(k));
        }
        // Each tool edits its own element's curve.
        HevKrRefPtr<KrxCurve> read;
        ASSERT_TRUE(tool->ReadCurve(read));
        EXPECT_LT(At(*read, 0.0).DistanceTo(Shifted(100.0 * i).front()), 1e-12);
    }
    EXPECT_EQ(array->GetItemTool(3), nullptr);
    EXPECT_FALSE(array->IsJoined());

    // An extension by the middle tool writes the middle element only.
    const auto before0 = StoredIn(0);
    const auto before2 = StoredIn(2);
    HevKrUI3DPolyTool* middle = array->GetItemTool(1);
    const Krx3DPoint target = Shifted(100.0).back() + Krx3DVector(8.0, 0, 0);
    bool changed = false;
    for (int s : {1, 2, 3}) {
        int state = s;
        changed = middle->ExtrapolateToPoint(state, target, 1, true, false) || changed;
    }
    EXPECT_TRUE(changed);
    EXPECT_GT(At(*StoredIn(1), 1.0)[0], Shifted(100.0).back()[0] + 1.0);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(At(*StoredIn(0), k / 10.0).DistanceTo(At(*before0, k / 10.0)), 0.0);
        EXPECT_EQ(At(*StoredIn(2), k / 10.0).DistanceTo(At(*before2, k / 10.0)), 0.0);
    }
    // The template stays out of the tree.
    EXPECT_EQ(templateTool->GetParent(), nullptr);
}

TEST_F(PolyArray, JoinModeFollowsTheJoinSwitchAndMatchRequestsAreHeardWhileItIsOff) {
    Build(2);
    StoreIn(0, *MakeCurve(4, SixPoints()));
    StoreIn(1, *MakeCurve(4, Shifted(200.0)));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    // Joining starts switched on: the tools are in join mode, planar
    // modelling off.
    EXPECT_TRUE(array->IsJoinEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetItemTool(i)->IsJoinMode());
        EXPECT_EQ(array->GetItemTool(i)->GetPlanarMode(), 0);
        EXPECT_TRUE(PolyMatchCodes(*array->GetItemTool(i), array.Get()).empty());
    }

    SetJoin(false);
    EXPECT_FALSE(array->IsJoinEnabled());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HevKrUI3DPolyTool* tool = array->GetItemTool(i);
        EXPECT_FALSE(tool->IsJoinMode());
        EXPECT_TRUE(tool->IsDisplayEnabled());
        EXPECT_EQ(PolyMatchCodes(*tool, array.Get()), std::vector<int>{i});
    }
    // A request changes no curve.
    const auto before = StoredIn(1);
    array->GetItemTool(1)->Publish(HevKrPolyRequestMatchEvent(0, 1, true), 0);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(At(*StoredIn(1), k / 10.0).DistanceTo(At(*before, k / 10.0)), 0.0);
    }
    // Another modification renews the registrations, one each.
    Announce();
    EXPECT_EQ(PolyMatchCodes(*array->GetItemTool(0), array.Get()), std::vector<int>{0});

    SetJoin(true);
    EXPECT_TRUE(array->GetItemTool(0)->IsJoinMode());
    EXPECT_FALSE(array->IsRebuildPending());
}

TEST_F(PolyArray, AnAddedCurveGetsATool) {
    Build(1);
    StoreIn(0, *MakeCurve(4, SixPoints()));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 1);
    curves->AddElement(-1, -1, false);
    StoreIn(1, *MakeCurve(3, Shifted(80.0)));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    HevKrRefPtr<KrxCurve> read;
    ASSERT_TRUE(array->GetItemTool(1)->ReadCurve(read));
    EXPECT_LT(At(*read, 1.0).DistanceTo(Shifted(80.0).back()), 1e-12);
    EXPECT_TRUE(array->GetItemTool(1)->IsJoinMode());
    // Bad input: no parameter, another class.
    array->OnParModify(nullptr, false);
    array->OnArrayModify(nullptr, HevKrParModifyEvent(true, -1));
    EXPECT_EQ(array->GetItemCount(), 2);
}

}  // namespace
