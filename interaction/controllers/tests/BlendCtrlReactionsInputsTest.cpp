// The blend controller's reactions to the selection inputs, the page focus,
// the coupling choice and mode, the coupling and closing tools and the
// dependency updates of the closing tools.
#include "interaction/controllers/tests/BlendCtrlReactionsTestSupport.h"

#include <chrono>
#include <string>

#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"

namespace {

namespace BN = RynBlendName;

Krx3DPoint BlendInputsTestPoint(HevKrParList* list, const char16_t* name) {
    Krx3DPoint point;
    HevKrParValueAccess access(list, HevKrWString(name));
    access.GetPoint(point);
    return point;
}

class BlendInputsReactionsTest : public BlendReactionsTest {
protected:
    const CRhinoObject* AddEdge1() { return AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)); }
    const CRhinoObject* AddEdge2() { return AddLine(ON_3dPoint(0, 5, 5), ON_3dPoint(10, 5, 5)); }
    void PickTwoEdges() {
        PickInto(Input(BN::Edge1Input), AddEdge1());
        PickInto(Input(BN::Edge2Input), AddEdge2());
    }
    HevKrParArray* Couplings() const { return dynamic_cast<HevKrParArray*>(Find(BN::CouplingParArray)); }
    // The dialog's coupling array with that many elements, none marked
    // changed.
    void MakeCouplings(int count) {
        HevKrParArray* array = Couplings();
        ASSERT_NE(array, nullptr);
        for (int i = 0; i < count; ++i) {
            array->AddElement(-1, -1, true);
        }
        array->ClearChanged();
        ASSERT_EQ(array->GetCount(), count);
    }
    // A value of one element changed, as a coupling tool changes it.
    void TouchElement(int index, const char16_t* name) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(Couplings()->GetElement(index, element));
        HevKrRefPtr<HevKrParValue> value;
        element->FindValue(HevKrWString(name), value);
        ASSERT_TRUE(value) << BlendCtrlTestNarrow(name);
        if (value->GetKind() == 0) {
            value->SetBool(!value->GetBool());
        } else {
            HevKrParValueAccess access(value);
            access.SetPoint(Krx3DPoint(1.0 + index, 2.0, 3.0));
        }
    }
    // A tension tool's point, direction and size as the tool value holds
    // them.
    struct ToolState {
        Krx3DPoint point;
        Krx3DDirection direction;
        double size = 0.0;
    };
    ToolState Tool(const char16_t* name) {
        ToolState state;
        HevKrParValueAccess access(Group(), HevKrWString(name));
        EXPECT_TRUE(access.IsValid()) << BlendCtrlTestNarrow(name);
        access.GetPointDirectionValue(state.point, state.direction, state.size);
        return state;
    }
    void SetTool(const char16_t* name, const Krx3DPoint& point, const Krx3DDirection& direction, double size) {
        HevKrParValueAccess access(Group(), HevKrWString(name));
        ASSERT_TRUE(access.IsValid()) << BlendCtrlTestNarrow(name);
        access.SetPointDirectionValue(point, direction, size);
    }
    // The tool stands at the point with the direction and size it had.
    void ExpectTool(const char16_t* name, const Krx3DPoint& point, const ToolState& before) {
        const ToolState now = Tool(name);
        EXPECT_NEAR((now.point - point).Length(), 0.0, 1e-12) << BlendCtrlTestNarrow(name);
        EXPECT_NEAR((Krx3DVector(now.direction) - Krx3DVector(before.direction)).Length(), 0.0, 1e-12)
            << BlendCtrlTestNarrow(name);
        EXPECT_DOUBLE_EQ(now.size, before.size) << BlendCtrlTestNarrow(name);
    }
    HevKrParUISelReq* Request() const { return m_control->GetSelectionRequest(); }
};

TEST_F(BlendInputsReactionsTest, TheFocusMovesOnUntilAPageHasNothingLeftToSelect) {
    struct Case {
        const char* what;
        const char16_t* changed;
        int page;
        std::vector<const char16_t*> filled;
        bool goesOn;
    } cases[] = {
        {"page 0, all four picked", BN::TabPage, 0,
         {BN::Edge1Input, BN::Edge2Input, BN::Support1Input, BN::Support2Input}, false},
        {"page 0, second support missing", BN::TabPage, 0, {BN::Edge1Input, BN::Edge2Input, BN::Support1Input}, true},
        {"page 3", BN::TabPage, 3, {}, false},
        {"second boundary, first one missing", BN::Boundary2, 0, {BN::Boundary2}, true},
        {"second boundary, both picked", BN::Boundary2, 0, {BN::Boundary1, BN::Boundary2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        for (const char16_t* name : c.filled) {
            PickInto(Input(name), AddEdge1());
        }
        PutInt(BN::TabPage, c.page);
        ASSERT_TRUE(Request()->RequestCurrent(Input(BN::Edge1Input)));
        ASSERT_NE(Request()->GetCurrentInput(), nullptr);
        React(&RynUIBlendCtrlReactionsProbe::PageFocus, c.changed);
        EXPECT_EQ(Request()->GetCurrentInput() != nullptr, c.goesOn);
    }
}

TEST_F(BlendInputsReactionsTest, ACurvePickedAsFirstSupportIsTheSecondEdge) {
    MakeDialog();
    PickInto(Input(BN::Edge2Input), AddEdge2());
    const CRhinoObject* curve = AddEdge1();
    PickInto(Input(BN::Support1Input), curve);
    const HevKrRefPtr<HevKrBRepAccess> picked = Input(BN::Support1Input)->GetBRepAccess(0);
    React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::Support1Input);
    EXPECT_EQ(Input(BN::Support1Input)->GetBRepAccessCount(), 0);
    ASSERT_EQ(Input(BN::Edge2Input)->GetBRepAccessCount(), 1);
    EXPECT_EQ(Input(BN::Edge2Input)->GetBRepAccess(0).Get(), picked.Get());
    EXPECT_TRUE(Flags().edgeRedirected);
    EXPECT_TRUE(Flags().recomputeRequest);
    // The second support is asked for next.
    EXPECT_EQ(Request()->GetCurrentInput(), Input(BN::Support2Input));
}

TEST_F(BlendInputsReactionsTest, ASurfacePickedAsSupportStaysAndPlacesTheSupportPoint) {
    const ON_3dPoint pick(3.0, -4.0, 0.0);
    for (bool withPick : {true, false}) {
        SCOPED_TRACE(withPick ? "pick point" : "no pick point");
        MakeDialog();
        PickInto(Input(BN::Support1Input), AddPlate(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))),
                 withPick ? &pick : nullptr);
        React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::Support1Input);
        EXPECT_EQ(Input(BN::Support1Input)->GetBRepAccessCount(), 1);
        EXPECT_EQ(Input(BN::Edge2Input)->GetBRepAccessCount(), 0);
        EXPECT_FALSE(Flags().edgeRedirected);
        EXPECT_TRUE(Flags().recomputeRequest);
        const Krx3DPoint point = BlendInputsTestPoint(Group(), BN::Support1Point);
        if (withPick) {
            EXPECT_EQ(point.GetX(), pick.x);
            EXPECT_EQ(point.GetY(), pick.y);
            EXPECT_EQ(point.GetZ(), pick.z);
        } else {
            // A point of the plate itself.
            EXPECT_NEAR(point.GetZ(), 0.0, 1e-9);
            EXPECT_LE(std::abs(point.GetX()), 10.0);
            EXPECT_LE(std::abs(point.GetY()), 10.0);
        }
    }
}

TEST_F(BlendInputsReactionsTest, ANewEdgeDropsTheManualCoupling) {
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        MakeDialog();
        PickInto(Input(BN::Edge2Input), AddEdge2());
        PutBool(BN::ManualCoupling, manual);
        PutInt(BN::CouplingMode, 3);
        PutInt(BN::CouplingCombo, manual ? 5 : 3);
        Value(BN::ClosingSupport1)->SetVisible(true);
        PickInto(Input(BN::Edge1Input), AddEdge1());
        React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::Edge1Input);
        EXPECT_FALSE(Bool(BN::ManualCoupling));
        EXPECT_EQ(Int(BN::CouplingMode), manual ? 1 : 3);
        EXPECT_EQ(Int(BN::CouplingCombo), manual ? 1 : 3);
        EXPECT_EQ(Value(BN::ClosingSupport1)->IsVisible(), !manual);
        EXPECT_TRUE(Flags().recomputeRequest);
        // Two edge curves make a blend: the change is an undo step.
        EXPECT_TRUE(UndoStepAsked());
    }
}

TEST_F(BlendInputsReactionsTest, TheSupportsAloneMakeABlendWhenTheyMeetInOneCurve) {
    const ON_Plane floor(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1));
    struct Case {
        const char* what;
        std::vector<ON_Plane> second;
        bool complete;
    } cases[] = {
        {"one intersection curve", {ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 1))}, true},
        {"two intersection curves",
         {ON_Plane(ON_3dPoint(-5, 0, 0), ON_3dVector(1, 0, 0)), ON_Plane(ON_3dPoint(5, 0, 0), ON_3dVector(1, 0, 0))},
         false},
        {"no intersection", {ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(0, 0, 1))}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PickInto(Input(BN::Support1Input), AddPlate(floor));
        ON_Brep brep;
        for (const ON_Plane& plane : c.second) {
            ON_PlaneSurface surface(plane);
            surface.SetExtents(0, ON_Interval(-10, 10), true);
            surface.SetExtents(1, ON_Interval(-10, 10), true);
            brep.NewFace(surface);
        }
        PickInto(Input(BN::Support2Input), Doc()->AddBrepObject(brep));
        ASSERT_TRUE(Request()->RequestCurrent(Input(BN::Support2Input)));
        React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::Support2Input);
        EXPECT_EQ(Group()->okEnabledWanted, c.complete);
        EXPECT_EQ(Group()->previewEnabledWanted, c.complete);
        EXPECT_EQ(UndoStepAsked(), c.complete);
        // A complete selection ends the interactive selection.
        EXPECT_EQ(Request()->GetCurrentInput() == nullptr, c.complete);
    }
}

TEST_F(BlendInputsReactionsTest, PropagationAndTheBoundaryOrderMarkAStepForACompleteSelection) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "incomplete");
        MakeDialog();
        if (complete) {
            PickTwoEdges();
        }
        React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::Propagation2);
        EXPECT_TRUE(Flags().recomputeRequest);
        EXPECT_EQ(UndoStepAsked(), complete);
        React(&RynUIBlendCtrlReactionsProbe::Inputs, BN::AddOrderForBoundary);
        EXPECT_FALSE(Flags().recomputeRequest);
        EXPECT_EQ(UndoStepAsked(), complete);
    }
}

TEST_F(BlendInputsReactionsTest, TheCouplingModeIsTheCouplingChoice) {
    struct Case {
        int mode;
        int combo;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeDialog();
        PutInt(BN::CouplingCombo, 5);
        PutInt(BN::CouplingMode, c.mode);
        React(&RynUIBlendCtrlReactionsProbe::CouplingModeAndTensionDrags, BN::CouplingMode);
        EXPECT_EQ(Int(BN::CouplingCombo), c.combo);
        EXPECT_TRUE(Flags().couplingModeChange);
    }
}

TEST_F(BlendInputsReactionsTest, TheCouplingChoiceSwitchesBetweenManualAndAutomaticCoupling) {
    struct Case {
        const char* what;
        int combo;
        bool modified;
        bool edges;
        bool manual;
        int mode;
        bool recompute;
        int posted;
    } cases[] = {
        {"manual, chosen", 5, true, true, true, 1, false, 1},
        {"mode 2, chosen", 2, true, true, false, 2, true, 1},
        {"mode 2, chosen, no edges", 2, true, false, false, 2, false, 1},
        {"manual, by the operator", 5, false, true, true, 1, false, 0},
        {"mode 3, by the operator", 3, false, true, false, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        if (c.edges) {
            PickTwoEdges();
        }
        PutBool(BN::ManualCoupling, !c.manual);
        PutInt(BN::CouplingCombo, c.combo);
        m_recorder->postedSteps = 0;
        Prepare();
        Probe().CouplingCombo(c.modified, Find(BN::CouplingCombo));
        EXPECT_EQ(Bool(BN::ManualCoupling), c.manual);
        EXPECT_EQ(Int(BN::CouplingMode), c.mode);
        EXPECT_EQ(Flags().manualCouplingChosen, c.combo == 5);
        EXPECT_EQ(Flags().recomputeRequest, c.recompute);
        EXPECT_EQ(PostedSteps(), c.posted);
    }
}

TEST_F(BlendInputsReactionsTest, ACouplingToolFindsTheElementItEditedOrTheMiddleOne) {
    struct Case {
        const char* what;
        int count;
        int code;
        int touched;  // -1 none
        const char16_t* value;
        int expected;
    } cases[] = {
        {"delete, nothing changed, three", 3, 6, -1, nullptr, 1},
        {"delete, nothing changed, four", 4, 6, -1, nullptr, 2},
        {"delete, nothing changed, none", 0, 6, -1, nullptr, 0},
        {"delete, the third changed", 4, 6, 2, BN::CouplingToolDelete, 2},
        {"drag of the second side's point", 5, 3, 4, BN::CouplingSupport2, 4},
        {"align, the first changed", 3, 10, 0, BN::CouplingToolAlign1, 0},
        {"tangent, a moved chordal parameter", 3, 15, 2, BN::ChordalParameter1, 2},
        {"insert at the centre ignores changes", 5, 1, 4, BN::CouplingSupport1, 2},
        {"delete all ignores changes", 5, 7, 4, BN::CouplingSupport1, 2},
        {"closing tool ignores changes", 5, 8, 0, BN::CouplingSupport1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        MakeCouplings(c.count);
        if (c.touched >= 0) {
            if (RynUIBlendCtrl::Is(Find(c.value), BN::ChordalParameter1)) {
                HevKrRefPtr<HevKrParList> element;
                ASSERT_TRUE(Couplings()->GetElement(c.touched, element));
                element->SetDouble(HevKrWString(BN::ChordalParameter1), 0.3);
            } else {
                TouchElement(c.touched, c.value);
            }
        }
        EXPECT_EQ(Probe().EditedCouplingIndex(c.code), c.expected);
    }
}

TEST_F(BlendInputsReactionsTest, ACouplingElementIsFoundByItsOwnNameWhenAnyOfItsValuesChanged) {
    MakeDialog();
    MakeCouplings(3);
    // The element list's own name, which the search for the edited element
    // relies on.
    auto* prototype = dynamic_cast<HevKrParList*>(Couplings()->GetPrototypeParameter());
    ASSERT_NE(prototype, nullptr);
    EXPECT_TRUE(prototype->GetName() == HevKrWString(u"CouplingParameter"));
    EXPECT_FALSE(Couplings()->IsParameterChanged(HevKrWString(u"CouplingParameter"), 1));
    // A value no tool names (the tool option) marks its element too.
    TouchElement(1, BN::CouplingToolInsertAfter);
    EXPECT_TRUE(Couplings()->IsParameterChanged(HevKrWString(u"CouplingParameter"), 1));
    EXPECT_EQ(Probe().EditedCouplingIndex(6), 1);
}

TEST_F(BlendInputsReactionsTest, ThousandsOfCouplingElementsAreSearchedQuickly) {
    MakeDialog();
    MakeCouplings(3000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Probe().EditedCouplingIndex(6), 1500);
    TouchElement(2999, BN::CouplingSupport1);
    EXPECT_EQ(Probe().EditedCouplingIndex(6), 2999);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
}

TEST_F(BlendInputsReactionsTest, CouplingElementsOutsideTheirChainsLeaveTheToolsSound) {
    MakeDialog();
    PickTwoEdges();
    MakeCouplings(3);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(Couplings()->GetElement(1, element));
    element->SetDouble(HevKrWString(BN::ChordalParameter1), -0.5);
    element->SetDouble(HevKrWString(BN::ChordalParameter2), 1.7);
    HevKrRefPtr<HevKrParValue> point;
    element->FindValue(HevKrWString(BN::CouplingSupport1), point);
    ASSERT_TRUE(point);
    point->SetUnbound(true);
    PutInt(BN::CouplingCombo, 5);
    const char16_t* const tools[] = {
        BN::InsertCenterTool,        BN::CouplingSupport1,        BN::CouplingSupport2,
        BN::CouplingToolInsertBefor, BN::CouplingToolInsertAfter, BN::CouplingToolAlign1,
        BN::CouplingToolAlign2,      BN::CouplingToolOrthogonal1, BN::CouplingToolOrthogonal2,
        BN::CouplingToolTangent1,    BN::CouplingToolTangent2,    BN::ClosingSupport1,
        BN::ClosingSupport2,         BN::CouplingToolDelete,      BN::CouplingToolDeleteAll,
    };
    for (const char16_t* tool : tools) {
        SCOPED_TRACE(BlendCtrlTestNarrow(tool));
        const int count = Couplings()->GetCount();
        const int index = Probe().EditedCouplingIndex(6);
        EXPECT_GE(index, 0);
        EXPECT_LE(index, count);
        m_recorder->postedSteps = 0;
        React(&RynUIBlendCtrlReactionsProbe::CouplingTools, tool, 3);
        EXPECT_EQ(PostedSteps(), 1);
    }
}

TEST_F(BlendInputsReactionsTest, CouplingToolsActByTheChoiceAndTheDrag) {
    struct Case {
        const char* what;
        const char16_t* tool;
        int combo;
        int drag;
        bool shift;
        bool acts;    // posts its undo step at once
        int cleared;  // the elements' changed marks cleared (1) or kept (0);
                      // -1: left to the tool bindings that follow an insert
    } cases[] = {
        {"align 2, automatic coupling", BN::CouplingToolAlign2, 2, 0, false, true, 1},
        {"insert after, automatic coupling", BN::CouplingToolInsertAfter, 2, 0, false, false, 0},
        {"insert after, manual coupling", BN::CouplingToolInsertAfter, 5, 0, false, true, -1},
        {"delete, manual, drag 1", BN::CouplingToolDelete, 5, 1, false, false, 1},
        {"point dragged", BN::CouplingSupport1, 5, 2, false, false, 0},
        {"point dropped", BN::CouplingSupport1, 5, 3, false, true, 1},
        {"point moved with Shift", BN::CouplingSupport1, 5, 2, true, false, 1},
        {"closing tool dragged", BN::ClosingSupport1, 2, 2, false, false, 0},
        {"closing tool dropped", BN::ClosingSupport1, 2, 3, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PickTwoEdges();
        MakeCouplings(3);
        TouchElement(1, BN::CouplingSupport1);
        PutInt(BN::CouplingCombo, c.combo);
        m_recorder->postedSteps = 0;
        {
            BlendReactionsKeys keys(c.shift, false);
            React(&RynUIBlendCtrlReactionsProbe::CouplingTools, c.tool, c.drag);
        }
        EXPECT_EQ(PostedSteps(), c.acts ? 1 : 0);
        if (c.cleared >= 0) {
            EXPECT_EQ(!Couplings()->IsChanged(), c.cleared == 1);
        }
    }
}

TEST_F(BlendInputsReactionsTest, ADroppedClosingToolTakesTheCornerToolsOfItsSideAlong) {
    const Krx3DPoint closingPoint(4, 0, 0);
    for (int drag : {2, 3}) {
        SCOPED_TRACE(drag);
        MakeDialog();
        PickTwoEdges();
        SetTool(BN::TensionSupportA1, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 1, 0), 2.0);
        SetTool(BN::TensionSupportE1, Krx3DPoint(10, 0, 0), Krx3DDirection(0, 1, 0), 3.0);
        SetTool(BN::TensionSupportA2, Krx3DPoint(0, 5, 5), Krx3DDirection(0, 1, 0), 4.0);
        const ToolState a1 = Tool(BN::TensionSupportA1);
        const ToolState e1 = Tool(BN::TensionSupportE1);
        HevKrParValueAccess closing(Group(), HevKrWString(BN::ClosingSupport1));
        closing.SetPoint(closingPoint);
        React(&RynUIBlendCtrlReactionsProbe::CouplingTools, BN::ClosingSupport1, drag);
        // The point lies on the first chain: the operator keeps it.
        EXPECT_NEAR((BlendInputsTestPoint(Group(), BN::ClosingSupport1) - closingPoint).Length(), 0.0, 1e-9);
        const double toA1 = (Tool(BN::TensionSupportA1).point - closingPoint).Length();
        const double toE1 = (Tool(BN::TensionSupportE1).point - closingPoint).Length();
        if (drag == 3) {
            EXPECT_NEAR(toA1, 0.0, 1e-12);
            EXPECT_NEAR(toE1, 0.0, 1e-12);
        } else {
            EXPECT_NEAR((Tool(BN::TensionSupportA1).point - a1.point).Length(), 0.0, 1e-12);
            EXPECT_NEAR((Tool(BN::TensionSupportE1).point - e1.point).Length(), 0.0, 1e-12);
        }
        // The other side's tools do not go to the closing point.
        EXPECT_GT((Tool(BN::TensionSupportA2).point - closingPoint).Length(), 1.0);
    }
}

TEST_F(BlendInputsReactionsTest, AClosingToolIsShownOnlyWithManualCoupling) {
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        MakeDialog();
        SetTool(BN::TensionSupportA2, Krx3DPoint(0, 0, 0), Krx3DDirection(1, 0, 0), 2.0);
        SetTool(BN::TensionSupportE2, Krx3DPoint(1, 0, 0), Krx3DDirection(1, 0, 0), 2.0);
        const ToolState a2 = Tool(BN::TensionSupportA2);
        const ToolState e2 = Tool(BN::TensionSupportE2);
        HevKrParValueAccess closing(Group(), HevKrWString(BN::ClosingSupport2));
        closing.SetPoint(Krx3DPoint(7, 8, 9));
        Value(BN::ClosingSupport2)->SetVisible(!manual);
        PutBool(BN::ManualCoupling, manual);
        React(&RynUIBlendCtrlReactionsProbe::DependencyUpdate, BN::ClosingSupport2);
        EXPECT_EQ(Value(BN::ClosingSupport2)->IsVisible(), manual);
        ExpectTool(BN::TensionSupportA2, manual ? Krx3DPoint(7, 8, 9) : a2.point, a2);
        ExpectTool(BN::TensionSupportE2, manual ? Krx3DPoint(7, 8, 9) : e2.point, e2);
    }
}

}  // namespace
