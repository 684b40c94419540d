// The symmetry feature's operator: the mirror plane from the coordinate
// plane or a construction plane (checked by reflecting the input with
// OpenCASCADE and measuring the result against the reflection both ways),
// a construction plane deleted under the feature, the alignment switches
// and warnings, a curve to mirror, and the feature in a document: one undo
// step, rebuilt when its input moves, saved and opened again.
#include "features/other/RynSymmetryOperator.h"

#include "features/other/tests/FeatureDocumentSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "operators/base/HevKrTopSymmetryOperator.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace symmetry_feature_test {

// The control points are copied exactly; what is left is the projection's
// own accuracy.
constexpr double kFitTolerance = 1e-7;

// A bulging patch over x 10..20, y 40..50 (z between 2 and 5): no side of it
// lies on any of the coordinate planes used below.
OrvaneTestBreps::Twins Patch(double dz = 0.0) {
    // The arguments match those in PatchSurface(), which supplies the expected geometry, so a
    // change to one function needs the same change in the other. dz is added to both heights:
    // Patch(3.0) spans z 5 to 8 instead of 2 to 5.
    OrvaneTestBreps::Surface s = OrvaneTestBreps::BulgingPatch(10.0, 2.0 + dz, 5.0 + dz, 1.5);
    // pole[1] is the y coordinate. Shifting the control points shifts the whole surface, here from
    // y 0..10 to y 40..50.
    for (auto& pole : s.poles) pole[1] += 40.0;
    OrvaneTestBreps::Description d;
    d.name = "patch";
    OrvaneTestBreps::Face face;
    face.surface = s;
    face.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
    d.faces.push_back(face);
    return OrvaneTestBreps::Build(d);
}

// The bare surface of Patch() as an OpenCASCADE object. The tests reflect this one and compare it
// with what the operator made from the brep, so the expected shape never passes through the
// operator.
Handle(Geom_BSplineSurface) PatchSurface(double dz = 0.0) {
    OrvaneTestBreps::Surface s = OrvaneTestBreps::BulgingPatch(10.0, 2.0 + dz, 5.0 + dz, 1.5);
    for (auto& pole : s.poles) pole[1] += 40.0;
    return OrvaneTestBreps::ToOcctSurface(s);
}

// The gp_Ax2 overload of SetMirror reflects about the plane through the origin perpendicular to
// the main direction; the gp_Ax1 and gp_Pnt overloads would mirror about a line or a point. With
// origin (0, 25, 0) and normal y, a point at y = 40 goes to y = 10.
gp_Trsf MirrorAbout(const gp_Pnt& origin, const gp_Dir& normal) {
    gp_Trsf t;
    t.SetMirror(gp_Ax2(origin, normal));
    return t;
}

// Yields a null handle when no single face surface is found, which ExpectMirrorOf() turns into a
// failed assertion instead of measuring nothing.
Handle(Geom_BSplineSurface) Twin(const HevKrTopObject* result) {
    HevKrRefPtr<KrxNurbsDiPar> s = operator_test_support::SingleFaceSurface(result);
    return s ? OrvaneOcctTwins::SurfaceTwin(*s) : Handle(Geom_BSplineSurface)();
}

// The largest distance of 20 x 20 samples of `from` to `to`, each by the
// global closest point of `to`.
double LargestDistance(const Handle(Geom_BSplineSurface)& from, const Handle(Geom_BSplineSurface)& to) {
    double u0, u1, v0, v1;
    from->Bounds(u0, u1, v0, v1);
    double largest = 0.0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            // Samples sit at the middle of each of the 20 x 20 cells, from 0.025 to 0.975 of the
            // range, so none lies on the border, where rounding could leave a point without a
            // perpendicular foot on the other surface.
            const gp_Pnt p = from->Value(u0 + (u1 - u0) * (i + 0.5) / 20.0, v0 + (v1 - v0) * (j + 0.5) / 20.0);
            GeomAPI_ProjectPointOnSurf foot(p, to);
            // A sample without any projection counts as 1e300, so it fails the tolerance check
            // rather than being skipped.
            largest = std::max(largest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
        }
    }
    return largest;
}

// The mirrored half against the input reflected about the plane: each
// lies on the other.
void ExpectMirrorOf(const HevKrTopObject* result, const Handle(Geom_BSplineSurface)& input, const gp_Trsf& mirror,
                    const std::string& label) {
    // A fatal assertion in this helper leaves the helper alone; the calling test runs on, and the
    // label tells which case failed.
    Handle(Geom_BSplineSurface) got = Twin(result);
    ASSERT_FALSE(got.IsNull()) << label;
    // Transformed() returns a new geometry and leaves the input as it was, so one input handle can
    // serve several cases. Its static type is the base class, hence the DownCast.
    Handle(Geom_BSplineSurface) reflected = Handle(Geom_BSplineSurface)::DownCast(input->Transformed(mirror));
    // Both directions are needed. A result that covered just a part of the reflection would pass
    // this first check, and the second one would catch it.
    EXPECT_LE(LargestDistance(got, reflected), kFitTolerance) << label;
    EXPECT_LE(LargestDistance(reflected, got), kFitTolerance) << label;
}

// Joins the waiting messages as " Id:Kind", each with a leading space, in the handler's order. A
// lost plane reads " PlaneLost:3", and no messages give an empty string, so one comparison checks
// ids, kinds, count and order.
std::string Posted() {
    std::string out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out += ' ';
        out += handler->GetMessage(i)->GetId();
        out += ':';
        out += std::to_string(handler->GetMessage(i)->GetKind());
    }
    return out;
}

// Puts one patch into the document before each test. It is not yet assigned to the operator: a
// test does that through SetInput(), which lets the first test look at the operator without an
// input.
class SymmetryOperatorTest : public operator_test_support::OperatorTest<RynSymmetryOperator> {
protected:
    void SetUp() override {
        operator_test_support::OperatorTest<RynSymmetryOperator>::SetUp();
        m_patch = Patch();
        m_object = Doc()->AddBrepObject(*m_patch.brep);
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    // A named construction plane through the origin with the normal; its
    // work-plane index, referenced alone by "Plane".
    int ReferencePlane(const Krx3DPoint& origin, const Krx3DVector& normal) {
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        const int index = manager.AddPlane(KrxMatPlane(origin, normal));
        std::vector<bool> visibility;
        int views = 0;
        manager.ListPlanes(visibility, views);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // The item identifies the plane by its index, not by a document object. The index is also
        // returned so that a test can remove the plane while the input still refers to it.
        item->SetPickPoint(origin, false, false, index);
        Input(u"Plane")->SetBRepAccess(item.Get());
        return index;
    }

    OrvaneTestBreps::Twins m_patch;
    const CRhinoObject* m_object = nullptr;
};

TEST_F(SymmetryOperatorTest, WithoutASurfaceNothingIsRequiredToBeThere) {
    EXPECT_FALSE(op->HasRequiredInputs());
    // Execute() returns 3 when no new result was made. 0 means a body was stored, even if a
    // warning was posted on the way.
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    SetInput(u"Surface", m_object);
    EXPECT_TRUE(op->HasRequiredInputs());
}

TEST_F(SymmetryOperatorTest, TheCoordinatePlaneOfTheTypeAndOffsetIsTheMirror) {
    struct Case {
        int type;
        double offset;
        gp_Pnt origin;
        gp_Dir normal;
    };
    // Type 0 is the plane across x and type 1 the one across y; 2 and the out-of-range values 7
    // and -1 all give the plane across z. The offset moves the plane along its normal: type 1 with
    // 25 takes y 40..50 to y 0..10, and type 7 with 3 takes z 2..5 to z 1..4.
    const Case cases[] = {
        {0, 0.0, gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)},     {0, -7.5, gp_Pnt(-7.5, 0, 0), gp_Dir(1, 0, 0)},
        {1, 25.0, gp_Pnt(0, 25, 0), gp_Dir(0, 1, 0)},   {2, 1.0, gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)},
        {7, 3.0, gp_Pnt(0, 0, 3), gp_Dir(0, 0, 1)},     {-1, -2.0, gp_Pnt(0, 0, -2), gp_Dir(0, 0, 1)},
    };
    const Handle(Geom_BSplineSurface) input = PatchSurface();
    for (const Case& c : cases) {
        // The input and both plane parameters are set again after this call, so no case relies on
        // what the previous one left behind.
        Fresh();
        SetInput(u"Surface", m_object);
        List().SetInt(HevKrWString(u"PlaneType"), c.type);
        List().SetDouble(HevKrWString(u"PlaneOffset"), c.offset);
        const std::string label = "type " + std::to_string(c.type) + " offset " + std::to_string(c.offset);
        ASSERT_EQ(op->Execute(0), 0) << label << Posted();
        EXPECT_EQ(Posted(), "") << label;
        ExpectMirrorOf(op->GetResult().Get(), input, MirrorAbout(c.origin, c.normal), label);
    }
}

TEST_F(SymmetryOperatorTest, AConstructionPlaneGoesBeforeTheCoordinatePlane) {
    // The plane through (3, 44, 0) tilted in x and y; "PlaneType" would say
    // x = 60.
    SetInput(u"Surface", m_object);
    // The two candidate planes give results far apart. About x = 60 the patch would land at x
    // 100..110, while the tilted plane x + y = 47 takes a point at x 10, y 40 to x 7, y 37, so
    // using the wrong plane cannot pass the comparison.
    List().SetInt(HevKrWString(u"PlaneType"), 0);
    List().SetDouble(HevKrWString(u"PlaneOffset"), 60.0);
    ReferencePlane(Krx3DPoint(3.0, 44.0, 0.0), Krx3DVector(1.0, 1.0, 0.0));
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    ExpectMirrorOf(op->GetResult().Get(), PatchSurface(), MirrorAbout(gp_Pnt(3, 44, 0), gp_Dir(1, 1, 0)), "cplane");
}

TEST_F(SymmetryOperatorTest, ADeletedPlaneIsLostClearedAndTheEarlierResultKept) {
    SetInput(u"Surface", m_object);
    const int index = ReferencePlane(Krx3DPoint(0.0, 30.0, 0.0), Krx3DVector(0.0, 1.0, 0.0));
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    // Holding a reference keeps the first result alive, so the pointer comparison further down
    // cannot be fooled by a new object at the same address.
    const HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
    ASSERT_TRUE(earlier);

    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    // The input still holds the index of the plane at this point; the next Execute() has to notice
    // that the plane is gone.
    manager.Remove(index);
    std::vector<bool> visibility;
    int views = 0;
    manager.ListPlanes(visibility, views);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    // Lowered after the removal, so that finding the flag raised below proves that Execute()
    // raised it when it cleared the input.
    Input(u"Plane")->SetModifiedFlag(false);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_EQ(Posted(), " PlaneLost:3");
    // Dropping the dead reference is what lets the next build fall back to "PlaneType" and
    // "PlaneOffset" instead of failing on the same plane again.
    EXPECT_EQ(Input(u"Plane")->GetBRepAccessCount(), 0);
    EXPECT_TRUE(Input(u"Plane")->GetModifiedFlag());
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());

    // The next build, without a plane, mirrors about the coordinate plane.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    // The offset of 25 differs from the deleted plane's 30 on purpose for the comparison: the
    // patch must land at y 0..10, where the old plane would have put it at y 10..20.
    List().SetInt(HevKrWString(u"PlaneType"), 1);
    List().SetDouble(HevKrWString(u"PlaneOffset"), 25.0);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    ExpectMirrorOf(op->GetResult().Get(), PatchSurface(), MirrorAbout(gp_Pnt(0, 25, 0), gp_Dir(0, 1, 0)), "after");
}

TEST_F(SymmetryOperatorTest, AlignmentSwitchesAndTheirWarnings) {
    // The patch's side at x = 10 lies 0.5 in front of the plane x = 9.5.
    struct Case {
        bool align;
        bool tangential;
        double absTol;
        double angTol;
        double recordAbs;
        double recordAng;
        int recordMode;
        std::string posted;
        bool alignSuccess;
    };
    // The gap of 0.5 is within the tolerance of 1.0 and outside 0.1, which separates the
    // successful rows from the last one. The recorded mode is 1 when aligning without "Tangential"
    // and 0 otherwise. With alignment off the record holds 10.0 and 5.0, although the list says
    // 0.001 for both.
    const Case cases[] = {
        // Align off: the tolerances are not read, the record keeps its own.
        {false, true, 0.001, 0.001, 10.0, 5.0, 0, "", false},
        {true, false, 1.0, 45.0, 1.0, 45.0, 1, "", true},
        {true, true, 1.0, 45.0, 1.0, 45.0, 0, "", true},
        {true, false, 0.1, 45.0, 0.1, 45.0, 1, " AbsoluteToleranceNotMet:2", false},
    };
    for (const Case& c : cases) {
        Fresh();
        SetInput(u"Surface", m_object);
        List().SetInt(HevKrWString(u"PlaneType"), 0);
        List().SetDouble(HevKrWString(u"PlaneOffset"), 9.5);
        List().SetBool(HevKrWString(u"Align"), c.align);
        List().SetBool(HevKrWString(u"Tangential"), c.tangential);
        List().SetDouble(HevKrWString(u"AbsTol"), c.absTol);
        List().SetDouble(HevKrWString(u"AngTol"), c.angTol);
        const std::string label = std::to_string(c.align) + " " + std::to_string(c.absTol);
        // A warning still stores the mirrored body.
        ASSERT_EQ(op->Execute(0), 0) << label << Posted();
        EXPECT_TRUE(op->GetResult()) << label;
        EXPECT_EQ(Posted(), c.posted) << label;
        // The record shows what the operator passed on for the build, so the test can tell a
        // switch that was ignored from one that was read but changed nothing in the shape.
        const HevKrTopSymmetryParameter* record = op->GetLastRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_align, c.align) << label;
        // Exact comparison of doubles is intended: the tolerances have to reach the record
        // unchanged, without scaling or unit conversion.
        EXPECT_EQ(record->m_absoluteTolerance, c.recordAbs) << label;
        EXPECT_EQ(record->m_angleTolerance, c.recordAng) << label;
        EXPECT_EQ(record->m_projectionMode, c.recordMode) << label;
        // "AlignSuccess" is written by the operator into its own parameter list. False covers both
        // a missed tolerance and alignment that was never asked for; the posted message tells them
        // apart.
        EXPECT_EQ(List().GetBool(HevKrWString(u"AlignSuccess")), c.alignSuccess) << label;
    }
}

TEST_F(SymmetryOperatorTest, AnAngleMissedIsAWarningAndTheBodyIsStored) {
    // The bulge leaves the side at x = 10 well off the normal of x = 9.5:
    // with a tolerance of a hundredth of a degree the perpendicular
    // correction is refused.
    SetInput(u"Surface", m_object);
    // "PlaneType" is not set here, so this test depends on its default being the plane across x.
    List().SetDouble(HevKrWString(u"PlaneOffset"), 9.5);
    List().SetBool(HevKrWString(u"Align"), true);
    // 1.0 is wider than the gap of 0.5, which keeps the distance warning out of the way and leaves
    // the angle as the sole thing that can be missed.
    List().SetDouble(HevKrWString(u"AbsTol"), 1.0);
    List().SetDouble(HevKrWString(u"AngTol"), 0.01);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_TRUE(op->GetResult());
    EXPECT_EQ(Posted(), " AngleToleranceNotMet:2");
}

TEST_F(SymmetryOperatorTest, ACurveIsMirroredAsACurve) {
    std::vector<gp_Pnt> poles = {{1, 2, 0}, {4, 7, 1}, {8, 3, 2}, {11, 9, -1}};
    // OpenCASCADE arrays get their bounds from the constructor and start at 1 here, hence the i +
    // 1 when the poles are copied.
    TColgp_Array1OfPnt array(1, 4);
    for (int i = 0; i < 4; ++i) array.SetValue(i + 1, poles[i]);
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    // Multiplicity 4 at both knots is the degree 3 plus one, so the curve is a single cubic span
    // clamped to its first and last poles. The counts must agree: 4 + 4 - 3 - 1 gives the 4 poles.
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(array, knots, mults, 3);
    std::unique_ptr<ON_NurbsCurve> on(OrvaneTestBreps::ToOnCurve(*curve));
    SetInput(u"Surface", Doc()->AddCurveObject(*on));
    List().SetInt(HevKrWString(u"PlaneType"), 1);
    List().SetDouble(HevKrWString(u"PlaneOffset"), -4.0);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    std::vector<const ON_Curve*> curves;
    // The raw pointers gathered in `curves` come out of these references, so the vector is kept in
    // a named variable until the last comparison is done.
    const std::vector<GeometryRef<ON_Object>> objects = body->GetBodyImpl()->GetONObjects();
    for (const auto& o : objects) {
        if (const ON_Curve* c = ON_Curve::Cast(o.Get())) curves.push_back(c);
    }
    ASSERT_EQ(curves.size(), 1u);
    // About y = -4 a coordinate y becomes -8 - y, so the first pole (1, 2, 0) goes to (1, -10, 0).
    Handle(Geom_Curve) reflected =
        Handle(Geom_Curve)::DownCast(curve->Transformed(MirrorAbout(gp_Pnt(0, -4, 0), gp_Dir(0, 1, 0))));
    const ON_Interval domain = curves.front()->Domain();
    // 51 samples, both ends included, measured by distance to the reflected curve and not by equal
    // parameters, so the result may be parametrized differently.
    for (int i = 0; i <= 50; ++i) {
        const ON_3dPoint q = curves.front()->PointAt(domain.ParameterAt(i / 50.0));
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(q.x, q.y, q.z), reflected);
        ASSERT_GT(foot.NbPoints(), 0);
        EXPECT_LE(foot.LowerDistance(), kFitTolerance) << i;
    }
    // and the reflection's ends are the result's ends
    const ON_3dPoint start = curves.front()->PointAtStart();
    // The distance samples alone would accept a curve that stops short or runs backwards.
    // Comparing the start point with the reflection's first point catches a reversed or shortened
    // beginning, and as no projection is involved the tolerance can be tighter.
    EXPECT_LE(reflected->Value(reflected->FirstParameter()).Distance(gp_Pnt(start.x, start.y, start.z)), 1e-9);
}

TEST_F(SymmetryOperatorTest, AnObjectThatCannotBeMirroredIsNoResult) {
    // A point holds neither a face nor a curve.
    SetInput(u"Surface", AddPoint(1.0, 2.0, 3.0));
    // The same return value as for a lost plane, but here without a message.
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(Posted(), "");
}

TEST(SymmetryMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const auto english =
        orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorSymmetryDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorSymmetryDlgWnd.ZorNls");
    // The first three keys are the ids that the operator tests above expect in Posted(), so
    // renaming a message there means changing this list and both language files too.
    for (const char* key :
         {"PlaneLost", "AbsoluteToleranceNotMet", "AngleToleranceNotMet", "SelectSurface", "SelectPlane", "Command"}) {
        // Checked with a fatal assertion because the lines below dereference find(), which is
        // valid only for a key that is present.
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        // Equal texts would mean that one language was copied into the other without being
        // translated.
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

// ---- the feature in a document ----

using feature_document_support::FindLive;
using feature_document_support::Recording;
using feature_document_support::RowCreator;

// Runs the operator as a document feature. The creator makes an operator that also records the
// mode of its builds, which is how a test can see whether and how an update ran.
class SymmetryDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_creator = HevKrMakeRef<RowCreator>(std::vector<feature_document_support::CreatorRow>{
            {u"HevKrSymmetry", 8, u"ZorSymmetry", feature_document_support::MakeRecording<RynSymmetryOperator>()}});
        Manager().SetFeatureCreator(m_creator);
    }
    // The references to the definition and the creator are let go before the base fixture tears
    // down what they belong to.
    void TearDown() override {
        m_definition.Reset();
        m_creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    // Returns the live list, so a caller can clear it before an update. The definition's operator
    // must come from m_creator, because the cast relies on the recording type.
    std::vector<int>& Modes(const HevKrRefPtr<HevKrFeatureDefinition>& d) {
        return dynamic_cast<Recording<RynSymmetryOperator>*>(d->GetOperator().Get())->modes;
    }
    // Reads the geometry back from the object in the document, not from the operator, so the
    // comparisons cover what was really stored. The reference stays empty if the feature has no
    // result object.
    HevKrRefPtr<HevKrTopObject> ResultTop(const HevKrFeatureDefinition& d) {
        HevKrRefPtr<HevKrTopObject> top;
        if (d.GetResult() && d.GetResult()->GetObject()) {
            HevKrFeatureInfo::FromObject(d.GetResult()->GetObject())->MakeTopObject(top);
        }
        return top;
    }

    HevKrRefPtr<RowCreator> m_creator;
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(SymmetryDocumentTest, OneUndoStepFollowsTheMovedInputAndComesBackAsASymmetry) {
    OrvaneTestBreps::Twins patch = Patch();
    const CRhinoObject* input = Doc()->AddBrepObject(*patch.brep);
    // The input is remembered by id because the object is replaced later on; FindLive() then looks
    // up whichever object carries the id.
    const ON_UUID inputId = input->ModelObjectId();
    HevKrRefPtr<HevKrBuildOperator> op = m_creator->CreateOperator(HevKrWString(u"HevKrSymmetry"));
    ASSERT_TRUE(op);
    HevKrParList& list = *op->GetParameterList();
    HevKrFindFeatureInput(&list, u"Surface")->SetFeatureInfos({Ref(input)});
    list.SetInt(HevKrWString(u"PlaneType"), 0);
    list.SetDouble(HevKrWString(u"PlaneOffset"), 60.0);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    // Counted after the input was added, so the expected increase of one covers the build alone.
    const int steps = Doc()->UndoRecordCount();
    m_definition =
        feature_document_support::BuildAsCommand(*Doc(), op, u"HevKrSymmetry", u"Symmetry", u"Symmetry", u"Symmetry");
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    const gp_Trsf x60 = MirrorAbout(gp_Pnt(60, 0, 0), gp_Dir(1, 0, 0));
    ExpectMirrorOf(ResultTop(*m_definition).Get(), PatchSurface(), x60, "built");

    // One undo takes the feature and its result; one redo brings both.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    EXPECT_EQ(FindLive(Doc(), resultId), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_NE(FindLive(Doc(), resultId), nullptr);
    // Fetched from the manager again, so the steps below work on the definition that is there
    // after the redo, not on the reference held since the build.
    m_definition = Manager().GetDefinitions().front();

    // The input lifted by 3: the update rebuilds the mirror in mode 3 into
    // the same object.
    Modes(m_definition).clear();
    // The lift is along z while the mirror plane is x = 60, so the result has to move up by the
    // same 3 and stay at x 100..110.
    OrvaneTestBreps::Twins lifted = Patch(3.0);
    {
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(FindLive(Doc(), inputId)), *lifted.brep), nullptr);
        // The record is closed before idle processing runs, so the move is complete by the time
        // the feature reacts to it.
        Doc()->EndUndoRecord(record);
        zh::App::RunIdle();
        // Asks for the update explicitly if idle processing has left the feature out of date;
        // status 0 means there is nothing to rebuild.
        if (m_definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
    }
    EXPECT_EQ(m_definition->GetStatus(), 0);
    ASSERT_FALSE(Modes(m_definition).empty());
    // The list was emptied before the move, so this mode belongs to the update and not to the
    // first build.
    EXPECT_EQ(Modes(m_definition).back(), 3);
    // An unchanged id shows that the result was replaced in place, so whatever refers to it by id
    // still finds it.
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    ExpectMirrorOf(ResultTop(*m_definition).Get(), PatchSurface(3.0), x60, "moved");

    // Saved and opened again: a symmetry operator with the stored values,
    // the same bytes when saved once more, and still editable.
    EXPECT_TRUE(HevKrDocumentHooks::Register());
    HevKrRefPtr<HevKrFeatureDefinition> back =
        feature_document_support::SaveAndReopen(*Doc(), m_definition, *m_creator, u"HevKrSymmetry");
    ASSERT_TRUE(back);
    EXPECT_TRUE(HevKrIsA<RynSymmetryOperator>(back->GetOperator().Get()));
    EXPECT_EQ(back->GetParameterList()->GetDouble(HevKrWString(u"PlaneOffset")), 60.0);
    back->GetParameterList()->SetDouble(HevKrWString(u"PlaneOffset"), 70.0);
    // Changing a parameter directly does not by itself show that a rebuild is due, so the status
    // is set by hand before the update; a successful rebuild brings it back to 0.
    back->SetStatus(1);
    Manager().UpdateFeature(back.Get());
    EXPECT_EQ(back->GetStatus(), 0);
    // Both changes have to show: the lifted input that was saved and the offset edited after
    // opening. About x = 70 the patch lands at x 120..130, where the stored offset of 60 would
    // leave it at x 100..110.
    ExpectMirrorOf(ResultTop(*back).Get(), PatchSurface(3.0), MirrorAbout(gp_Pnt(70, 0, 0), gp_Dir(1, 0, 0)),
                   "reopened");
    HevKrDocumentHooks::Unregister();
    // The reopened definition is released before the stored managers are reset, so the test holds
    // no reference to it across the reset.
    back.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace symmetry_feature_test
