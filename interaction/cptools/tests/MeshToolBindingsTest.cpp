// The net tool's 23 attributes bound to dialog parameters under the names
// the modelling dialog gives them: each follows its parameter to another
// value and back, through the support handle the binder made; the point
// handle takes the values that steer its moves; the tool writes its
// coordinate model mode back into the parameter; and the change rules of
// the attributes (no change test on the symmetry switch, the rotate mode
// kept at 2, the static switch widening the pick).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshToolTestSupport.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"

using namespace mesh_tool_test;

namespace {

struct Binding {
    const char16_t* parameter;
    void (HevKrUI3DMeshTool::*bind)(const HevKrWString&);
    const char* attribute;
    int kind;  // HevKrParKindBool, Int or Double
    double defaultValue;
    double otherValue;
    // The value the tool holds, and whether the point handle's net data
    // holds it as well (NaN when the handle keeps none of it).
    std::function<double(const HevKrUI3DMeshTool&)> member;
    std::function<double(const HevKrUI3DMeshManipData&)> handleCopy;
};

const double kNone = std::nan("");

double B(bool on) { return on ? 1.0 : 0.0; }

// The builder's names and order, the explicit symmetry axis apart (its
// value is a point with a direction, checked on its own below).
const std::vector<Binding>& Bindings() {
    using T = HevKrUI3DMeshTool;
    using D = HevKrUI3DMeshManipData;
    static const std::vector<Binding> rows = {
        {u"MeshSymmetry", &T::BindSymmetrySwitch, "ASymmetrySwitch", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsSymmetryOn()); }, [](const D& d) { return B(d.symmetryOn); }},
        {u"MeshSymmetryPlaneXYZ", &T::BindSymmetryPlane, "ASymmetryPlane", HevKrParKindInt, 0, 2,
         [](const T& t) { return double(t.GetSymmetryPlaneKind()); }, nullptr},
        {u"MeshCoorModelMode", &T::BindCoorModelMode, "ACoorModelMode", HevKrParKindInt, 0, 3,
         [](const T& t) { return double(t.GetCoorModelMode()); }, nullptr},
        {u"FixAreaVisible", &T::BindFixAreaVisible, "AFixAreaVisible", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsFixAreaVisible()); }, nullptr},
        {u"ExtrapolVisible", &T::BindExtrapolVisible, "AExtrapolVisible", HevKrParKindBool, 1, 0,
         [](const T& t) { return B(t.IsExtrapolVisible()); }, nullptr},
        {u"ExtrapolMode", &T::BindExtrapolMode, "AExtrapolMode", HevKrParKindInt, 0, 1,
         [](const T& t) { return double(t.GetExtrapolMode()); }, nullptr},
        {u"ExtrapolFaceMode", &T::BindExtrapolNoScaleMode, "AExtrapolNoScaleMode", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsExtrapolNoScaleMode()); }, nullptr},
        {u"MeshAlignMode", &T::BindAlignPlaneType, "AAlignPlaneType", HevKrParKindInt, 2, 6,
         [](const T& t) { return double(t.GetAlignPlaneType()); }, [](const D& d) { return double(d.alignPlaneType); }},
        {u"MeshAlignOptionBlend", &T::BindAlignOptionBlend, "AAlignOptionBlend", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsAlignOptionBlend()); }, [](const D& d) { return B(d.alignBlend); }},
        {u"MeshAlignOptionIntersect", &T::BindAlignOptionIntersect, "AAlignOptionIntersect", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsAlignOptionIntersect()); }, [](const D& d) { return B(d.alignIntersect); }},
        {u"MeshMarkerSymbol", &T::BindMarkerSymbol, "AMarkerSymbol", HevKrParKindInt, 11, 3,
         [](const T& t) { return double(t.GetMarkerSymbol()); }, nullptr},
        {u"ImplicitFixOnPlane", &T::BindImplicitFixOnPlane, "AImplicitFixOnPlane", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsImplicitFixOnPlane()); }, [](const D& d) { return B(d.keepPlanar); }},
        {u"EdgeModeling", &T::BindEdgeModeling, "AEdgeModeling", HevKrParKindBool, 0, 1,
         [](const T& t) { return B(t.IsEdgeModeling()); }, nullptr},
        {u"EdgeModelingSmoothingFactor", &T::BindEdgeModelingSmoothingFactor, "AEdgeModelingSmoothingFactor",
         HevKrParKindDouble, 0.1, 0.35, [](const T& t) { return t.GetEdgeModelingSmoothingFactor(); }, nullptr},
        {u"EdgeModelingMaxDistance", &T::BindEdgeModelingMaxDistance, "AEdgeModelingMaxDistance", HevKrParKindDouble,
         20.0, 35.0, [](const T& t) { return t.GetEdgeModelingMaxDistance(); }, nullptr},
        {u"EdgeModelingExtrapolFactor", &T::BindEdgeModelingExtrapolFactor, "AEdgeModelingExtrapolFactor",
         HevKrParKindDouble, 1.2, 1.5, [](const T& t) { return t.GetEdgeModelingExtrapolFactor(); }, nullptr},
        {u"MeshEdgeCondition", &T::BindEdgeConditionMode, "AEdgeConditionMode", HevKrParKindInt, 0, 2,
         [](const T& t) { return double(t.GetEdgeConditionMode()); }, [](const D& d) { return double(d.edgeCondition); }},
        {u"OvercrowningType", &T::BindOvercrowningType, "AOvercrowningType", HevKrParKindInt, 0, 1,
         [](const T& t) { return double(t.GetOvercrowningType()); }, nullptr},
        {u"OvercrowningLength", &T::BindOvercrowningLength, "AOvercrowningLength", HevKrParKindDouble, 1.0, 5.0,
         [](const T& t) { return t.GetOvercrowningLength(); }, nullptr},
        {u"MeshVisible", &T::BindMeshVisible, "AMeshVisible", HevKrParKindBool, 1, 0,
         [](const T& t) { return B(t.IsMeshVisible()); }, nullptr},
        {u"PreHighlight", &T::BindUsePreHighlight, "AUsePreHighlight", HevKrParKindBool, 1, 0,
         [](const T& t) { return B(t.IsUsePreHighlight()); }, nullptr},
    };
    return rows;
}

void SetValue(HevKrParUIValue& value, int kind, double v) {
    if (kind == HevKrParKindBool) {
        value.SetBool(v != 0.0);
    } else if (kind == HevKrParKindInt) {
        value.SetInt(static_cast<int>(v));
    } else {
        value.SetDouble(v);
    }
}

class MeshToolBindings : public MeshToolFixture {
protected:
    // The parameters of every row in the dialog group at their defaults,
    // then the tool bound to them by the builder's names.
    void MakeBoundTool() {
        Store(surface, Patch4x4(), 0);
        for (const Binding& b : Bindings()) {
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(b.parameter), b.kind);
            SetValue(*value, b.kind, b.defaultValue);
            group->AddParameter(value);
            values.push_back(value);
        }
        axis = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshSymmetryExplicit"), HevKrParKindAxis);
        axis->SetDoubles({0, 0, 0, 0, 1, 0});
        group->AddParameter(axis);
        MakeTool(true, false, false);
        for (const Binding& b : Bindings()) {
            (tool.Get()->*b.bind)(HevKrWString(b.parameter));
        }
        tool->BindSymmetryExplicit(HevKrWString(u"MeshSymmetryExplicit"));
        root->Connect(group.Get());
    }
    std::vector<HevKrRefPtr<HevKrParUIValue>> values;
    HevKrRefPtr<HevKrParUIValue> axis;
};

TEST_F(MeshToolBindings, EveryAttributeFollowsItsDialogParameterToAnotherValueAndBack) {
    MakeBoundTool();
    ASSERT_NE(tool->GetMeshHandle(), nullptr);
    const HevKrUI3DMeshManipData& data = tool->GetMeshHandle()->GetManipData();
    ASSERT_EQ(values.size(), Bindings().size());
    for (size_t k = 0; k < Bindings().size(); ++k) {
        const Binding& b = Bindings()[k];
        SCOPED_TRACE(b.attribute);
        // The support handle of the attribute is the tool's child, named by it.
        int index = -1;
        for (int i = 0; i < HevKrUI3DMeshTool::kAttributeCount; ++i) {
            if (std::string(HevKrUI3DMeshTool::GetAttributeElementName(i)) == b.attribute) {
                index = i;
            }
        }
        ASSERT_GE(index, 0);
        HevKrUI3DSupportHandle* support = tool->GetAttributeSupportHandle(index);
        ASSERT_NE(support, nullptr);
        EXPECT_EQ(std::string(support->GetName().GetData()), b.attribute);
        EXPECT_TRUE(tool->GetAttributeParameterName(index) == HevKrWString(b.parameter));

        EXPECT_EQ(b.member(*tool), b.defaultValue);
        for (double v : {b.otherValue, b.defaultValue}) {
            SetValue(*values[k], b.kind, v);
            root->RouteParModify(values[k].Get());
            // The rotate mode is the one attribute that keeps its value.
            const double expected = std::string(b.attribute) == "ARotateMode" ? 2.0 : v;
            EXPECT_EQ(b.member(*tool), expected) << "after " << v;
            if (b.handleCopy) {
                EXPECT_EQ(b.handleCopy(data), expected) << "point handle after " << v;
            }
        }
    }
    // The explicit symmetry plane: the axis's point and direction.
    axis->SetDoubles({5, 6, 7, 0, 0, 2});
    root->RouteParModify(axis.Get());
    EXPECT_EQ(tool->GetExplicitSymmetryOrigin().DistanceTo(Krx3DPoint(5, 6, 7)), 0.0);
    EXPECT_EQ((tool->GetExplicitSymmetryNormal() - Krx3DVector(0, 0, 2)).Length(), 0.0);
    KrxMatPlane plane;
    tool->GetMeshHandle()->GetSymmetryPlane(plane);
    Krx3DVector n;
    plane.GetNormal(n);
    EXPECT_NEAR(std::abs(n.Dot(Krx3DVector(0, 0, 1))), 1.0, 1e-12);
    EXPECT_NEAR(plane.SignedDistanceTo(Krx3DPoint(5, 6, 7)), 0.0, 1e-12);
}

TEST_F(MeshToolBindings, TheToolWritesItsCoordinateModelModeIntoTheParameter) {
    MakeBoundTool();
    HevKrParUIValue* coorModel = nullptr;
    for (const auto& v : values) {
        if (v->GetName() == HevKrWString(u"MeshCoorModelMode")) {
            coorModel = v.Get();
        }
    }
    ASSERT_NE(coorModel, nullptr);
    for (int mode : {4, 1, 0}) {
        tool->SetCoorModelMode(mode);
        EXPECT_EQ(coorModel->GetInt(), mode);
        EXPECT_EQ(tool->GetCoorModelMode(), mode);
    }
}

TEST_F(MeshToolBindings, ChangeRulesOfTheAttributes) {
    MakeBoundTool();
    HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle();
    ASSERT_NE(handle, nullptr);
    const HevKrWString symmetry(u"MeshSymmetry");
    // No change test on the switch: true twice tells the handle twice (its
    // highlight is asked for again each time).
    tool->OnSupportBool(symmetry, true, -1);
    EXPECT_TRUE(handle->GetManipData().symmetryOn);
    EXPECT_TRUE(tool->IsSaveSymmetryEntryEnabled());
    tool->OnSupportBool(symmetry, true, -1);
    EXPECT_TRUE(handle->GetManipData().symmetryOn);
    tool->OnSupportBool(symmetry, false, -1);
    EXPECT_FALSE(tool->IsSaveSymmetryEntryEnabled());

    // Plane kinds: 3 the default XY plane, 0 the YZ plane, 5 the automatic one.
    struct PlaneCase {
        int kind;
        Krx3DVector normal;
    };
    for (const PlaneCase& c : {PlaneCase{3, Krx3DVector(0, 0, 1)}, PlaneCase{0, Krx3DVector(1, 0, 0)},
                               PlaneCase{1, Krx3DVector(0, 1, 0)}, PlaneCase{2, Krx3DVector(0, 0, 1)}}) {
        tool->OnSupportInt(HevKrWString(u"MeshSymmetryPlaneXYZ"), c.kind, -1);
        KrxMatPlane plane;
        handle->GetSymmetryPlane(plane);
        Krx3DVector n;
        plane.GetNormal(n);
        EXPECT_NEAR(n.Dot(c.normal), 1.0, 1e-12) << c.kind;
        EXPECT_FALSE(handle->GetManipData().symmetryAutomatic) << c.kind;
    }
    tool->OnSupportInt(HevKrWString(u"MeshSymmetryPlaneXYZ"), 5, -1);
    EXPECT_TRUE(handle->GetManipData().symmetryAutomatic);

    // The rotate mode stays 2 whatever the dialog says.
    for (int v : {0, 3}) {
        tool->OnSupportInt(HevKrWString(u"MeshRotateMode"), v, -1);
        EXPECT_EQ(tool->GetRotateMode(), 2);
        EXPECT_EQ(handle->GetRotateMode(), 2);
    }
    // A NaN distance counts as a change; a name bound to nothing changes nothing.
    tool->OnSupportDouble(HevKrWString(u"EdgeModelingMaxDistance"), std::nan(""), -1);
    EXPECT_TRUE(std::isnan(tool->GetEdgeModelingMaxDistance()));
    tool->OnSupportDouble(HevKrWString(u"EdgeModelingMaxDistance"), 35.0, -1);
    EXPECT_EQ(tool->GetEdgeModelingMaxDistance(), 35.0);
    tool->OnSupportInt(HevKrWString(u"Unbound"), 7, -1);
    tool->OnSupportBool(HevKrWString(u"Unbound"), true, -1);
    EXPECT_EQ(tool->GetAlignPlaneType(), 2);
    EXPECT_FALSE(tool->IsFixAreaVisible());

    // Edge modelling hides the fix labels while it is on.
    tool->OnSupportBool(HevKrWString(u"FixAreaVisible"), true, -1);
    ASSERT_NE(tool->GetFixHandle(0), nullptr);
    EXPECT_TRUE(tool->GetFixHandle(0)->IsHandleVisible());
    tool->OnSupportBool(HevKrWString(u"EdgeModeling"), true, -1);
    EXPECT_TRUE(handle->IsEdgeModeling());
    EXPECT_FALSE(tool->GetFixHandle(0)->IsHandleVisible());
    tool->OnSupportBool(HevKrWString(u"EdgeModeling"), false, -1);
    EXPECT_TRUE(tool->GetFixHandle(0)->IsHandleVisible());

    // The implicit fix shows on the frame's "Force2D" entry.
    tool->OnSupportBool(HevKrWString(u"ImplicitFixOnPlane"), true, -1);
    ASSERT_NE(tool->GetContextFrame(), nullptr);
    const HevKrParUIValue* force = tool->GetContextFrame()->GetValue(HevKrWString(u"Force2D"));
    ASSERT_NE(force, nullptr);
    EXPECT_TRUE(force->GetBool());

    // One parameter bound to both the mesh visibility and the no-scale mode
    // applies both rows.
    tool->BindExtrapolNoScaleMode(HevKrWString(u"MeshVisible"));
    tool->OnSupportBool(HevKrWString(u"MeshVisible"), true, -1);
    EXPECT_TRUE(tool->IsMeshVisible());
    EXPECT_TRUE(tool->IsExtrapolNoScaleMode());
    tool->OnSupportBool(HevKrWString(u"MeshVisible"), false, -1);
    EXPECT_FALSE(tool->IsMeshVisible());
    EXPECT_FALSE(tool->IsExtrapolNoScaleMode());
    EXPECT_FALSE(handle->IsHandleVisible());
}

TEST_F(MeshToolBindings, StaticSwitchHidesArrowsAndOrderLabelsAndCopiesTakeEveryValue) {
    MakeBoundTool();
    tool->SetOrderHandlesShown(true);
    tool->SetStaticSwitch(true);
    EXPECT_TRUE(tool->IsStaticSwitchStored());
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(tool->GetExtrapolHandle(k), nullptr);
        EXPECT_FALSE(tool->GetExtrapolHandle(k)->IsHandleVisible()) << k;
    }
    EXPECT_FALSE(tool->GetOrderHandle(true)->IsHandleVisible());
    tool->SetStaticSwitch(false);
    EXPECT_TRUE(tool->GetExtrapolHandle(0)->IsHandleVisible());
    EXPECT_TRUE(tool->GetOrderHandle(true)->IsHandleVisible());

    // The order labels of a surface-bound tool take the highlight state.
    tool->HighlightHandles(false);
    EXPECT_FALSE(tool->GetOrderHandle(true)->GetEnabledState());
    EXPECT_FALSE(tool->GetOrderHandle(false)->GetEnabledState());
    tool->HighlightHandles(true);
    EXPECT_TRUE(tool->GetOrderHandle(true)->GetEnabledState());

    // A copy of the tool's state takes every attribute under its own names.
    for (size_t k = 0; k < Bindings().size(); ++k) {
        SetValue(*values[k], Bindings()[k].kind, Bindings()[k].otherValue);
        root->RouteParModify(values[k].Get());
    }
    HevKrRefPtr<HevKrUI3DMeshTool> copy;
    tool->CloneTool(copy, true);
    ASSERT_TRUE(copy);
    copy->CopyAttributeStateFrom(tool.Get());
    for (const Binding& b : Bindings()) {
        SCOPED_TRACE(b.attribute);
        EXPECT_EQ(b.member(*copy), b.member(*tool));
    }
    copy->Disconnect();
}

TEST_F(MeshToolBindings, AnUnboundAttributeTakesNoValueAndCopiesBetweenUnboundToolsChangeNothing) {
    Store(surface, Patch4x4(), 0);
    MakeTool();
    // An empty name is what an unbound attribute passes on a copy.
    tool->OnSupportBool(HevKrWString(), true, -1);
    tool->OnSupportInt(HevKrWString(), 7, -1);
    tool->OnSupportDouble(HevKrWString(), 3.0, -1);
    EXPECT_FALSE(tool->IsSymmetryOn());
    EXPECT_FALSE(tool->IsFixAreaVisible());
    EXPECT_TRUE(tool->IsExtrapolVisible());
    EXPECT_EQ(tool->GetSymmetryPlaneKind(), 0);
    EXPECT_EQ(tool->GetMarkerSymbol(), 11);
    EXPECT_EQ(tool->GetEdgeModelingSmoothingFactor(), 0.1);
    EXPECT_EQ(tool->GetOvercrowningLength(), 1.0);
    EXPECT_EQ(tool->GetAttributeSupportHandle(0), nullptr);
    EXPECT_EQ(tool->GetAttributeSupportHandle(23), nullptr);
    EXPECT_EQ(tool->GetAttributeSupportHandle(-1), nullptr);
    EXPECT_STREQ(HevKrUI3DMeshTool::GetAttributeElementName(23), "");
}

}  // namespace
