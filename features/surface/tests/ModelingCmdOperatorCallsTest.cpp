// The operator calls the control-point modelling dialog relies on, on host
// objects in a stand-in document: the morphing of one datum ended (its
// object deleted under one undo step, the selection and nets following),
// the dynamic supports of a matching where it starts and ends on the
// reference with the reference's cross direction there (measured on the
// border's OpenCASCADE conversion), the refusals of the matching queries,
// and the refresh that places the dynamic tools.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"

#include <GeomLProp_SLProps.hxx>

#include <memory>

namespace {

using namespace ModelingMatchingTest;

class ModelingCmdOperatorCallsTest : public Fixture {
protected:
    HevKrFeatureInput* Datums() const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"SelectedDatums"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    int NetCount() const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), found);
        auto* nets = dynamic_cast<HevKrParArray*>(found.Get());
        return nets != nullptr ? nets->GetCount() : -1;
    }
    // The patch matched onto the reference; both objects kept.
    void SetUpMatching() {
        patch = Patch();
        reference = Reference();
        matchedObject = AddSurface(patch);
        referenceObject = AddSurface(reference);
        ASSERT_TRUE(AddMatching(matchedObject, referenceObject, 1));
        op->SetControlPointMatching(false);
        ASSERT_EQ(op->GetReferenceSides().size(), 1u);
        // The patch's V-start side lies over the reference's V-end edge.
        ASSERT_EQ(op->GetMatchedSides()[0], 1);
        ASSERT_EQ(op->GetReferenceSides()[0], 2);
    }
    // The ends of the reference's V-end edge and the reference's derivative
    // across it (along V) there, from the border's conversion.
    void ReferenceEdgeFrames(gp_Pnt ends[2], gp_Vec across[2]) const {
        const Handle(Geom_Surface) twin = Twin(reference);
        ASSERT_FALSE(twin.IsNull());
        double u0, u1, v0, v1;
        twin->Bounds(u0, u1, v0, v1);
        const double us[2] = {u0, u1};
        for (int e = 0; e < 2; ++e) {
            GeomLProp_SLProps props(twin, us[e], v1, 1, 1e-9);
            ends[e] = props.Value();
            across[e] = props.D1V();
        }
    }

    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    CRhinoObject* matchedObject = nullptr;
    CRhinoObject* referenceObject = nullptr;
};

double Angle(const Krx3DVector& a, const gp_Vec& b) {
    const gp_Vec v(a[0], a[1], a[2]);
    return v.Magnitude() > 0.0 && b.Magnitude() > 0.0 ? v.Angle(b) : 10.0;
}

TEST_F(ModelingCmdOperatorCallsTest, EndingAMorphingDeletesTheTargetAsOneStep) {
    CRhinoObject* kept = AddSurface(Patch());
    CRhinoObject* target = AddSurface(Reference());
    Select(List(), u"SelectedDatums", kept);
    Select(List(), u"SelectedDatums", target);
    op->SetControlPointMatching(false);
    ASSERT_EQ(NetCount(), 2);
    op->SetMorphTarget(1);
    EXPECT_EQ(op->GetMorphIndex(), 1);

    const int records = Doc()->UndoRecordCount();
    op->EndMorphing();
    EXPECT_EQ(op->GetMorphIndex(), -1);
    EXPECT_EQ(op->GetEditedSlot(), -1);
    ASSERT_EQ(Datums()->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Datums()->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(HevKrFeatureInfo::FromObject(kept).Get()));
    EXPECT_TRUE(target->IsDeleted());
    EXPECT_FALSE(kept->IsDeleted());
    // The data follow the selection at once.
    EXPECT_EQ(op->GetDatumCount(), 1);
    EXPECT_EQ(NetCount(), 1);
    // One step, named for what it did, takes the deletion back.
    ASSERT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_TRUE(Doc()->UndoRecordName() == ON_wString(u"Delete Freeform"));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_FALSE(target->IsDeleted());

    // A second end has no target left: nothing more is deleted.
    const int after = Doc()->UndoRecordCount();
    op->EndMorphing();
    EXPECT_EQ(Doc()->UndoRecordCount(), after);
    EXPECT_FALSE(target->IsDeleted());
}

TEST_F(ModelingCmdOperatorCallsTest, AMorphingWithoutAValidTargetEndsWithoutDeleting) {
    CRhinoObject* first = AddSurface(Patch());
    CRhinoObject* second = AddSurface(Reference());
    Select(List(), u"SelectedDatums", first);
    Select(List(), u"SelectedDatums", second);
    op->SetControlPointMatching(false);
    // An index past the selection keeps no target.
    op->SetMorphTarget(5);
    EXPECT_EQ(op->GetMorphIndex(), 5);
    op->EndMorphing();
    EXPECT_EQ(op->GetMorphIndex(), -1);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 2);
    // A target whose object went in the meantime is not valid any more.
    op->SetMorphTarget(1);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(second)));
    const int afterDelete = Doc()->UndoRecordCount();
    op->EndMorphing();
    EXPECT_EQ(op->GetMorphIndex(), -1);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 2);
    EXPECT_EQ(Doc()->UndoRecordCount(), afterDelete);
    EXPECT_FALSE(first->IsDeleted());

    // An operator without a parameter list (no "SelectedDatums") only
    // resets.
    auto bare = HevKrMakeRef<RynModelingCmdOperator>();
    bare->SetMorphTarget(0);
    EXPECT_EQ(bare->GetMorphIndex(), 0);
    bare->EndMorphing();
    EXPECT_EQ(bare->GetMorphIndex(), -1);
    bare->SetControlPointMatching(true);
    EXPECT_EQ(bare->GetDatumCount(), 0);
}

TEST_F(ModelingCmdOperatorCallsTest, TheDynamicSupportsSitAtTheReferenceEdgesEnds) {
    SetUpMatching();
    gp_Pnt ends[2];
    gp_Vec across[2];
    ReferenceEdgeFrames(ends, across);
    // a runs from the reference towards the patch (+y), and the other way.
    for (const double sign : {1.0, -1.0}) {
        Krx3DVector a(0.0, sign, 0.0);
        Krx3DPoint p1, p2;
        Krx3DVector d1, d2;
        ASSERT_TRUE(op->GetDynamicSupports(0, a, p1, p2, d1, d2)) << sign;
        EXPECT_LT(ends[0].Distance(gp_Pnt(p1[0], p1[1], p1[2])), 1e-9);
        EXPECT_LT(ends[1].Distance(gp_Pnt(p2[0], p2[1], p2[2])), 1e-9);
        // Across the edge (the reference's V derivative), turned against a.
        const gp_Vec want[2] = {across[0] * -sign, across[1] * -sign};
        EXPECT_LT(Angle(d1, want[0]), 1e-9) << sign;
        EXPECT_LT(Angle(d2, want[1]), 1e-9) << sign;
        EXPECT_LE(d1.Dot(Krx3DVector(0.0, sign, 0.0)), 0.0);
        EXPECT_LE(d2.Dot(Krx3DVector(0.0, sign, 0.0)), 0.0);
    }
    // The dialog passes one vector as a and as the first direction: the
    // second direction still turns against a as it was given.
    Krx3DVector shared(0.0, 1.0, 0.0);
    Krx3DPoint p1, p2;
    Krx3DVector d2;
    ASSERT_TRUE(op->GetDynamicSupports(0, shared, p1, p2, shared, d2));
    EXPECT_LT(Angle(shared, across[0] * -1.0), 1e-9);
    EXPECT_LT(Angle(d2, across[1] * -1.0), 1e-9);
}

TEST_F(ModelingCmdOperatorCallsTest, TheRefreshPlacesTheDynamicToolsOfTheExplicitMatching) {
    SetUpMatching();
    List()->SetBool(HevKrWString(u"DynamicMatching"), true);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->SetControlPointMatching(true);
    gp_Pnt ends[2];
    gp_Vec across[2];
    ReferenceEdgeFrames(ends, across);
    const char16_t* names[2] = {u"DynamicMatchingSupport1", u"DynamicMatchingSupport2"};
    for (int e = 0; e < 2; ++e) {
        HevKrParValueAccess tool(List(), HevKrWString(names[e]));
        ASSERT_TRUE(tool.IsValid());
        Krx3DPoint p;
        Krx3DDirection d;
        double value = 0.0;
        tool.GetPointDirectionValue(p, d, value);
        EXPECT_LT(ends[e].Distance(gp_Pnt(p[0], p[1], p[2])), 1e-9) << e;
        EXPECT_DOUBLE_EQ(value, 100.0);
        // Across the edge, pointing out of the reference's side that the
        // patch lies on or away from it: a line through the edge's cross
        // direction either way.
        const gp_Vec v(d[0], d[1], d[2]);
        const double angle = v.Angle(across[e]);
        EXPECT_LT(std::min(angle, kPi - angle), 1e-9) << e;
    }
}

TEST_F(ModelingCmdOperatorCallsTest, AReferenceCurveGivesItsEndsAndTheReversedDirection) {
    patch = Patch();
    CRhinoObject* matched = AddSurface(patch);
    // A curve 0.5 below the patch's V-start side.
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        Krx3DPoint p;
        patch->GetControlPoint(i * 5 / 3, 0, p);
        values.push_back(p[0]);
        values.push_back(p[1]);
        values.push_back(p[2] - 0.5);
    }
    KrxNurbsMonoForm curve(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
    ASSERT_TRUE(host);
    CRhinoObject* wire = Doc()->AddCurveObject(*host);
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(AddMatching(matched, wire, 0));
    op->SetControlPointMatching(false);
    Krx3DVector a(0.3, -0.2, 1.0);
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    ASSERT_TRUE(op->GetDynamicSupports(0, a, p1, p2, d1, d2));
    Krx3DPoint start, end;
    curve.GetControlPoint(0, 0, start);
    curve.GetControlPoint(0, 3, end);
    EXPECT_LT((p1 - start).Length(), 1e-9);
    EXPECT_LT((p2 - end).Length(), 1e-9);
    EXPECT_LT((d1 + a).Length(), 1e-12);
    EXPECT_LT((d2 + a).Length(), 1e-12);
}

TEST_F(ModelingCmdOperatorCallsTest, MatchingQueriesRefuseWhatTheyCannotAnswer) {
    SetUpMatching();
    // A second matching without a reference, a third without a matched
    // datum.
    ASSERT_TRUE(AddMatching(matchedObject, nullptr, 0));
    ASSERT_TRUE(AddMatching(nullptr, referenceObject, 0));
    op->SetControlPointMatching(false);
    ASSERT_EQ(op->GetReferenceSides().size(), 3u);
    Krx3DPoint p1(7, 7, 7), p2(7, 7, 7);
    Krx3DVector d1, d2;
    HevKrRefPtr<HevKrTopObject> body;
    for (const int index : {-1, 1, 2, 3, 100}) {
        Krx3DVector a(0, 0, 1);
        EXPECT_FALSE(op->GetDynamicSupports(index, a, p1, p2, d1, d2)) << index;
        EXPECT_FALSE(op->GetEdgeSupports(index, p1, p2)) << index;
        // The body is emptied before anything is refused.
        body = HevKrRefPtr<HevKrTopObject>(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, patch, 1));
        ASSERT_TRUE(body);
        EXPECT_FALSE(op->GetPartlyPositions(body, index, p1, p2)) << index;
        EXPECT_FALSE(body) << index;
    }
    // The first matching still answers.
    Krx3DVector a(0, 1, 0);
    EXPECT_TRUE(op->GetDynamicSupports(0, a, p1, p2, d1, d2));
    EXPECT_TRUE(op->GetEdgeSupports(0, p1, p2));
    EXPECT_TRUE(op->GetPartlyPositions(body, 0, p1, p2));
    EXPECT_TRUE(body);
}

TEST_F(ModelingCmdOperatorCallsTest, ClearingTheToolArraysChangesClearsBoth) {
    for (const char16_t* name : {u"SplitToolArray", u"SmoothToolArray"}) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(name), found);
        auto* array = dynamic_cast<HevKrParArray*>(found.Get());
        ASSERT_NE(array, nullptr);
        array->AddElement(-1, -1, true);
        ASSERT_TRUE(array->IsChanged()) << static_cast<int>(name[0]);
    }
    op->ClearToolArrayChanges();
    for (const char16_t* name : {u"SplitToolArray", u"SmoothToolArray"}) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(name), found);
        EXPECT_FALSE(found->IsChanged());
    }
}

}  // namespace
