// The fill and the boundary curve as features of a document: each built and
// kept in one undo step, rebuilt by the tree's update (mode 3) into the same
// object when an input moves, saved and opened again with equal values
// (the creator making the operator of the stored type), and saved once more
// to the same bytes.
#include "features/other/RynBoundaryOperator.h"
#include "features/other/tests/OcctTestCurves.h"
#include "features/other/RynFillOperator.h"
#include "features/other/tests/FeatureDocumentSupport.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace fill_document_test {

using feature_document_support::FindLive;
using feature_document_support::Recording;
using feature_document_support::RowCreator;

// The plug-in creator's rows of the two types: "HevKrXHFill" 11 and
// "HevKrXBoundary" 23.
HevKrRefPtr<RowCreator> MakeFillCreator() {
    using feature_document_support::MakeRecording;
    // Each row ties a stored type name to a recording operator. Both building and reopening go
    // through this creator, so Modes can read the recorded update modes in either case.
    return HevKrMakeRef<RowCreator>(std::vector<feature_document_support::CreatorRow>{
        {u"HevKrXHFill", 11, u"ZorFill", MakeRecording<RynFillOperator>()},
        {u"HevKrXBoundary", 23, u"ZorBoundary", MakeRecording<RynBoundaryOperator>()}});
}

// Gives null when the definition has no result or the result has no document object. Callers pass
// the null on instead of checking for it here.
HevKrRefPtr<HevKrTopObject> ResultTop(const HevKrFeatureDefinition& definition) {
    HevKrRefPtr<HevKrTopObject> top;
    if (definition.GetResult() && definition.GetResult()->GetObject()) {
        // The top object is made from the object in the document, so the tests measure what the
        // document holds rather than what the operator still keeps in memory.
        HevKrFeatureInfo::FromObject(definition.GetResult()->GetObject())->MakeTopObject(top);
    }
    return top;
}

// A null handle means that no surface was found, so a test must check IsNull before it measures.
Handle(Geom_BSplineSurface) ResultSurface(const HevKrFeatureDefinition& definition) {
    const HevKrRefPtr<KrxNurbsDiPar> surface = operator_test_support::SingleFaceSurface(ResultTop(definition).Get());
    return surface ? OrvaneOcctTwins::SurfaceTwin(*surface) : Handle(Geom_BSplineSurface)();
}

// The twins of the result's curves.
std::vector<Handle(Geom_BSplineCurve)> ResultCurves(const HevKrFeatureDefinition& definition) {
    std::vector<Handle(Geom_BSplineCurve)> out;
    HevKrRefPtr<HevKrTopObject> top = ResultTop(definition);
    // The cast of a null pointer is null as well, so a missing result and a result that is not a
    // body both end as an empty list.
    const auto* body = dynamic_cast<const HevKrTopBody*>(top.Get());
    if (body == nullptr) return out;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    // The wire may still be null after the call above, and the loop condition then leaves the list
    // empty.
    for (int i = 0; wire && i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        out.push_back(OrvaneOcctTwins::CurveTwin(KrxNurbsMonoForm(*curve)));
    }
    return out;
}

// The largest distance of 100 samples of the surface's side at v1 from the
// curve (OpenCASCADE's projection), over every side: the nearest side wins.
double LargestDistanceOfNearestSide(const Handle(Geom_BSplineSurface)& s, const Handle(Geom_Curve)& curve) {
    // For each side the worst of its samples counts, and the smallest of these four values is
    // returned. For a 20 x 15 rectangle measured against its top edge, the bottom side scores
    // about 15 and the top side about 0, so the result is about 0 without the caller knowing how
    // the surface is parametrised.
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    double best = 1e300;
    for (int side = 0; side < 4; ++side) {
        double largest = 0.0;
        for (int i = 0; i < 100; ++i) {
            // The samples sit in the middle of 100 equal steps, from 0.005 to 0.995, so the
            // corners, which two sides share, are not sampled.
            const double t = (i + 0.5) / 100.0;
            // Sides 0 and 1 hold u at its lower or upper bound and run along v; sides 2 and 3 hold
            // v and run along u.
            const double u = side < 2 ? (side == 0 ? u0 : u1) : u0 + t * (u1 - u0);
            const double v = side < 2 ? v0 + t * (v1 - v0) : (side == 2 ? v0 : v1);
            GeomAPI_ProjectPointOnCurve foot(s->Value(u, v), curve);
            // The projection looks for perpendicular feet and may find none. Such a sample counts
            // as 1e300, which rules its side out instead of passing as a distance of 0.
            largest = std::max(largest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
        }
        best = std::min(best, largest);
    }
    return best;
}

// The poles lie at thirds of the straight line from a to b, so a lift of 0 gives that line.
Handle(Geom_BSplineCurve) Cubic(const gp_Pnt& a, const gp_Pnt& b, double lift) {
    std::vector<gp_Pnt> poles;
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        gp_Pnt p(a.XYZ() * (1 - t) + b.XYZ() * t);
        // The end poles are left alone, so a lifted side still meets its neighbours at the corners
        // and the loop stays closed. In a cubic Bezier span the two inner poles carry 3/4 of the
        // weight at the middle, so a lift of 4 raises the curve there by 3.
        if (i == 1 || i == 2) p.SetZ(p.Z() + lift);
        poles.push_back(p);
    }
    return occt_test_curves::BezierSpan(poles);
}

// Holds the one feature under test and the creator that makes its operator. The helpers run in the
// order build, undo and redo, move an input, save and reopen, and all of them work on
// m_definition, which has to be set by MakeFeature first.
class FillDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        m_creator = MakeFillCreator();
        Manager().SetFeatureCreator(m_creator);
    }
    void TearDown() override {
        // The references are dropped before the base class tears down, so that the fixture holds
        // no feature or creator beyond that point.
        m_definition.Reset();
        m_creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    const CRhinoObject* AddCurve(const Handle(Geom_BSplineCurve)& c) {
        std::unique_ptr<ON_NurbsCurve> on(OrvaneTestBreps::ToOnCurve(*c));
        return Doc()->AddCurveObject(*on);
    }

    // Built as a command builds it: the result saved as a new object and
    // kept as a feature, all in one undo record.
    void MakeFeature(const char16_t* type, const std::function<void(HevKrParList&)>& fill) {
        // The operator comes from the creator by its type name, the same way as on reopening, so
        // it is a recording one whose modes can be read.
        HevKrRefPtr<HevKrBuildOperator> op = m_creator->CreateOperator(HevKrWString(type));
        // A failed ASSERT leaves this helper but not the calling test, which is why the tests
        // check m_definition again after the call.
        ASSERT_TRUE(op);
        fill(*op->GetParameterList());
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        m_definition = feature_document_support::BuildAsCommand(*Doc(), op, type, u"Built", type, u"Build");
        ASSERT_TRUE(m_definition);
    }
    // Returns the operator's own list, so clearing it affects what later updates are compared
    // with. Op must be the operator class that the creator's row names for the feature's type, as
    // the result of the cast is used directly.
    template <class Op>
    std::vector<int>& Modes(const HevKrRefPtr<HevKrFeatureDefinition>& d) {
        return dynamic_cast<Recording<Op>*>(d->GetOperator().Get())->modes;
    }
    // One undo takes the feature and its result back; one redo brings both.
    void UndoRedo(const ON_UUID& resultId) {
        // Expects the build to be the latest undo record and its feature to be the only one in the
        // document.
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(Manager().GetFeatureCount(), 0);
        EXPECT_EQ(FindLive(Doc(), resultId), nullptr);
        ASSERT_TRUE(Doc()->Redo());
        EXPECT_EQ(Manager().GetFeatureCount(), 1);
        ASSERT_NE(FindLive(Doc(), resultId), nullptr);
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        // The definition is taken anew from the manager, so that the later steps act on the one it
        // holds after the redo and not on a reference from before the undo.
        m_definition = Manager().GetDefinitions().front();
    }
    // Replaces the geometry of the object with this id inside an undo record of its own, then
    // brings the feature up to date.
    void Move(const ON_UUID& id, const ON_Geometry& geometry) {
        const CRhinoObject* live = FindLive(Doc(), id);
        ASSERT_NE(live, nullptr);
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        // Cast gives null for another kind of geometry, so a curve takes the first branch below
        // and a brep the second.
        const auto* curve = ON_Curve::Cast(&geometry);
        const auto* brep = ON_Brep::Cast(&geometry);
        if (curve != nullptr) {
            ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live), *curve), nullptr);
        }
        if (brep != nullptr) {
            ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live), *brep), nullptr);
        }
        Doc()->EndUndoRecord(record);
        zh::App::RunIdle();
        // Status 0 means up to date. If the idle run has already rebuilt the feature, nothing is
        // left to do; otherwise the update is asked for here, in the same mode 3 that the tests
        // expect.
        if (m_definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
    }
    // Saved and opened again: the creator makes the operator, the values
    // are equal, a second save gives the same bytes; the reopened feature.
    HevKrRefPtr<HevKrFeatureDefinition> SaveAndReopen(const char16_t* type) {
        // The hooks stay registered when this returns, so that the reopened feature can still be
        // updated; each test unregisters them at its end.
        EXPECT_TRUE(HevKrDocumentHooks::Register());
        return feature_document_support::SaveAndReopen(*Doc(), m_definition, *m_creator, type);
    }

    HevKrRefPtr<RowCreator> m_creator;
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(FillDocumentTest, TheFillIsOneUndoStepFollowsAMovedCurveAndComesBackEditable) {
    const gp_Pnt c[4] = {{0, 0, 0}, {20, 0, 0}, {20, 15, 0}, {0, 15, 0}};
    std::vector<const CRhinoObject*> sides;
    // The sides run head to tail, and the modulo closes the loop: side 3 goes from c[3] back to
    // c[0].
    for (int i = 0; i < 4; ++i) sides.push_back(AddCurve(Cubic(c[i], c[(i + 1) % 4], 0.0)));
    // The id is kept and not the pointer, because replacing an object puts a new one in its place
    // under the same id. Side 2 runs from (20, 15, 0) to (0, 15, 0).
    const ON_UUID topId = sides[2]->ModelObjectId();
    // Counted after the four curves are added, so that the difference below is due to the build
    // alone.
    const int steps = Doc()->UndoRecordCount();
    MakeFeature(u"HevKrXHFill", [&](HevKrParList& list) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* s : sides) infos.push_back(Ref(s));
        HevKrFindFeatureInput(&list, u"Curves")->SetFeatureInfos(infos);
        // Plain curves have no neighbour to be tangent to: position only,
        // with a tolerance of its own that the file keeps.
        list.SetDouble(HevKrWString(u"Tolerance"), 0.005);
    });
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    UndoRedo(resultId);

    // The top side lifted by 4 in its middle (its ends stay): the update
    // rebuilds the fill in mode 3 into the same object, on the new side.
    const Handle(Geom_BSplineCurve) lifted = Cubic(c[2], c[3], 4.0);
    // Emptied so that the mode found after the move cannot be left over from the first build.
    Modes<RynFillOperator>(m_definition).clear();
    {
        std::unique_ptr<ON_NurbsCurve> on(OrvaneTestBreps::ToOnCurve(*lifted));
        Move(topId, *on);
    }
    EXPECT_EQ(m_definition->GetStatus(), 0);
    ASSERT_FALSE(Modes<RynFillOperator>(m_definition).empty());
    EXPECT_EQ(Modes<RynFillOperator>(m_definition).back(), 3);
    ASSERT_TRUE(m_definition->GetResult() && m_definition->GetResult()->GetObject());
    // An equal id shows that the update replaced the result instead of adding a second object.
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    Handle(Geom_BSplineSurface) moved = ResultSurface(*m_definition);
    ASSERT_FALSE(moved.IsNull());
    // A fill that had not followed would keep its straight top side, about 3 away from the lifted
    // curve in the middle, far beyond this bound.
    EXPECT_LE(LargestDistanceOfNearestSide(moved, lifted), 0.01);

    HevKrRefPtr<HevKrFeatureDefinition> reopened = SaveAndReopen(u"HevKrXHFill");
    ASSERT_TRUE(reopened);
    // The value differs from the parameter's default of 0.01, so a tolerance lost in the file
    // would show here. The comparison is exact because the stored number must come back unchanged.
    EXPECT_EQ(reopened->GetParameterList()->GetDouble(HevKrWString(u"Tolerance")), 0.005);
    // Editable: a tighter tolerance and an update in mode 3.
    reopened->GetParameterList()->SetDouble(HevKrWString(u"Tolerance"), 0.001);
    Modes<RynFillOperator>(reopened).clear();
    // No input has moved since the reopening, so the feature is marked as out of date by hand
    // before the update.
    reopened->SetStatus(1);
    Manager().UpdateFeature(reopened.Get());
    EXPECT_EQ(reopened->GetStatus(), 0);
    ASSERT_FALSE(Modes<RynFillOperator>(reopened).empty());
    EXPECT_EQ(Modes<RynFillOperator>(reopened).back(), 3);
    Handle(Geom_BSplineSurface) again = ResultSurface(*reopened);
    ASSERT_FALSE(again.IsNull());
    // The bound is the new tolerance itself, so this also shows that the rebuild read the edited
    // value.
    EXPECT_LE(LargestDistanceOfNearestSide(again, lifted), 0.001);
    HevKrDocumentHooks::Unregister();
    // The reopened feature is let go before the stored managers are reset.
    reopened.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(FillDocumentTest, TheBoundaryFollowsAMovedFaceAndComesBackEditable) {
    // Builds a flat 12 x 12 face at height z, trimmed along its whole domain, so its boundary is 4
    // x 12 = 48 long at any height.
    auto square = [](double z) {
        OrvaneTestBreps::Description d;
        d.name = "square";
        OrvaneTestBreps::Face face;
        face.surface = OrvaneTestBreps::Bilinear({0, 0, z}, {12, 0, 0}, {0, 12, 0});
        face.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
        d.faces.push_back(face);
        return OrvaneTestBreps::Build(d);
    };
    OrvaneTestBreps::Twins flat = square(0.0);
    const CRhinoObject* plate = Doc()->AddBrepObject(*flat.brep);
    const ON_UUID plateId = plate->ModelObjectId();
    const int steps = Doc()->UndoRecordCount();
    MakeFeature(u"HevKrXBoundary", [&](HevKrParList& list) {
        HevKrFindFeatureInput(&list, u"BoundarySelection")->SetFeatureInfos({Ref(plate)});
        list.SetInt(HevKrWString(u"Propagation"), 1);
    });
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    UndoRedo(resultId);

    // Adds up the arc lengths of the result's curves and takes the height range from their poles.
    // A curve without weights lies within the hull of its poles, so equal pole heights prove a
    // level curve. With no curves the length is 0 and the range stays at 1e300 and -1e300, which
    // fails the checks below.
    auto measure = [](const HevKrFeatureDefinition& d, double& length, double& zMin, double& zMax) {
        length = 0.0;
        zMin = 1e300;
        zMax = -1e300;
        for (const auto& c : ResultCurves(d)) {
            GeomAdaptor_Curve adaptor(c);
            length += GCPnts_AbscissaPoint::Length(adaptor, 1e-9);
            for (int i = 1; i <= c->NbPoles(); ++i) {
                zMin = std::min(zMin, c->Pole(i).Z());
                zMax = std::max(zMax, c->Pole(i).Z());
            }
        }
    };
    double length = 0.0, zMin = 0.0, zMax = 0.0;
    measure(*m_definition, length, zMin, zMax);
    EXPECT_NEAR(length, 48.0, 1e-9);

    // The plate moved up by 7: the update rebuilds the boundary there.
    Modes<RynBoundaryOperator>(m_definition).clear();
    OrvaneTestBreps::Twins raised = square(7.0);
    Move(plateId, *raised.brep);
    EXPECT_EQ(m_definition->GetStatus(), 0);
    ASSERT_FALSE(Modes<RynBoundaryOperator>(m_definition).empty());
    EXPECT_EQ(Modes<RynBoundaryOperator>(m_definition).back(), 3);
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    measure(*m_definition, length, zMin, zMax);
    EXPECT_NEAR(length, 48.0, 1e-9);
    // The length is the same at either height, so it is the heights that show the move: lowest and
    // highest pole both at 7 mean that the whole boundary went up.
    EXPECT_NEAR(zMin, 7.0, 1e-9);
    EXPECT_NEAR(zMax, 7.0, 1e-9);

    HevKrRefPtr<HevKrFeatureDefinition> reopened = SaveAndReopen(u"HevKrXBoundary");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetParameterList()->GetInt(HevKrWString(u"Propagation")), 1);
    // Marked as out of date so that the operator made on reopening has to rebuild from the stored
    // inputs, and the length below measures that rebuild.
    reopened->SetStatus(1);
    Manager().UpdateFeature(reopened.Get());
    EXPECT_EQ(reopened->GetStatus(), 0);
    measure(*reopened, length, zMin, zMax);
    EXPECT_NEAR(length, 48.0, 1e-9);
    HevKrDocumentHooks::Unregister();
    reopened.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace fill_document_test
