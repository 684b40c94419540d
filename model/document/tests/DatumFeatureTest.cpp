// Datums created from bodies and their geometry replaced through the current
// model.
#include "model/document/HevKrDatumFeature.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/LiveObjects.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/geometry/opennurbs_layer.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using InfoList = HevKrDatumFeature::InfoList;

// Hands the caller sole ownership of the B-rep; whatever else Make returns is a temporary and is
// destroyed with this statement.
std::unique_ptr<ON_Brep> MakeBrep(OrvaneTestBreps::Kind kind) {
    return std::move(OrvaneTestBreps::Make(kind).brep);
}

// Gives the body its own heap copy of the B-rep, so the caller's original stays unchanged and can
// still serve as the expected value after the body has been handed to the datum code.
HevKrRefPtr<HevKrTopBody> BodyOf(const ON_Brep& brep) {
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(brep)));
}

// Every vertex of the expected B-rep is a vertex of the stored one and the
// counts of faces, edges and vertices agree.
void ExpectSameBrep(const ON_Brep& expected, const ON_Geometry* stored) {
    // The cast gives null both for missing geometry and for geometry of another type, so one check
    // covers the two. The ASSERT macros leave just this helper, and the calling test runs on after
    // a failure here.
    const auto* brep = dynamic_cast<const ON_Brep*>(stored);
    ASSERT_NE(brep, nullptr) << "the object holds no B-rep";
    EXPECT_EQ(brep->m_F.Count(), expected.m_F.Count());
    EXPECT_EQ(brep->m_E.Count(), expected.m_E.Count());
    ASSERT_EQ(brep->m_V.Count(), expected.m_V.Count());
    for (int i = 0; i < expected.m_V.Count(); ++i) {
        // Vertices are matched by nearest distance, not by index, so a stored B-rep that numbers
        // its vertices differently still passes. Starting at infinity means a vertex with nothing
        // to match fails the limit below.
        double nearest = std::numeric_limits<double>::infinity();
        for (int j = 0; j < brep->m_V.Count(); ++j) {
            nearest = std::fmin(nearest, expected.m_V[i].point.DistanceTo(brep->m_V[j].point));
        }
        EXPECT_LT(nearest, 1e-12) << "vertex " << i;
    }
}

class DatumFeatureTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // Drops a current model that an earlier test may have left before asking for one, so that
        // the model under test belongs to the document the base class has just set up.
        HevKrModelAccess::ReleaseInstance();
        access = HevKrModelAccess::GetInstanceForDocument(HevKrPartDocument::GetCurrent());
        ASSERT_TRUE(access);
    }
    void TearDown() override {
        // The fixture's own reference goes first and the current instance second, the same order
        // the tests use when they need to run without a model.
        access = nullptr;
        HevKrModelAccess::ReleaseInstance();
    }

    HevKrRefPtr<HevKrFeatureInfo> RefTo(const CRhinoObject* object) {
        return HevKrFeatureInfo::FromObject(object);
    }

    // The current model of the running test. A test that wants none must clear this member as well
    // as call ReleaseInstance.
    HevKrRefPtr<HevKrModelAccess> access;
};

TEST_F(DatumFeatureTest, CreateDatumEmptiesTheListAndAddsOneUnnamedBrep) {
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddLine({0, 0, 0}, {1, 0, 0});
    // The list starts with two live references and a null one, so a result of size one shows that
    // old entries of either sort are discarded and not appended to.
    InfoList output{RefTo(a), RefTo(b), nullptr};
    // Counted after the point and the line were added, so the difference checked at the end is the
    // datum alone.
    const size_t before = LiveObjects(*Doc()).size();
    const std::unique_ptr<ON_Brep> box = MakeBrep(OrvaneTestBreps::Kind::Box);

    HevKrDatumFeature::CreateDatum(BodyOf(*box).Get(), 0xFFFFFFFFu, output);

    ASSERT_EQ(output.size(), 1u);
    ASSERT_TRUE(output[0]);
    const CRhinoObject* made = output[0]->GetObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, a);
    EXPECT_NE(made, b);
    EXPECT_FALSE(made->IsDeleted());
    EXPECT_EQ(made->Document(), Doc());
    EXPECT_EQ(made->ObjectType(), ON::brep_object);
    EXPECT_TRUE(made->Attributes().Name().IsEmpty());
    ExpectSameBrep(*box, made->Geometry());
    EXPECT_EQ(LiveObjects(*Doc()).size(), before + 1);
    // The objects the list referred to before are untouched.
    EXPECT_FALSE(a->IsDeleted());
    EXPECT_FALSE(b->IsDeleted());
}

TEST_F(DatumFeatureTest, CreateDatumWithoutCurrentModelGivesAnEmptyList) {
    access = nullptr;
    HevKrModelAccess::ReleaseInstance();
    // Confirms the precondition: if a current model were still there, the empty list below would
    // prove nothing.
    ASSERT_FALSE(HevKrModelAccess::Instance());
    InfoList output{RefTo(AddPoint(0, 0, 0))};
    const size_t before = LiveObjects(*Doc()).size();
    HevKrDatumFeature::CreateDatum(BodyOf(*MakeBrep(OrvaneTestBreps::Kind::Box)).Get(), 0, output);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
}

TEST_F(DatumFeatureTest, CreateDatumWithAModelWithoutHostDocumentGivesAnEmptyList) {
    access = nullptr;
    HevKrModelAccess::ReleaseInstance();
    // Here a current model does exist, but its part document wraps a null host document.
    // Constructing the access object is enough to make it the current one, which the assertion
    // below confirms before CreateDatum relies on it.
    auto detached = HevKrMakeRef<HevKrPartDocument>(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr));
    auto model = HevKrMakeRef<HevKrModelAccess>(detached);
    ASSERT_EQ(HevKrModelAccess::Instance(), model);
    InfoList output;
    const size_t before = LiveObjects(*Doc()).size();
    HevKrDatumFeature::CreateDatum(BodyOf(*MakeBrep(OrvaneTestBreps::Kind::Box)).Get(), 0, output);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
}

// Bodies that give no B-rep add nothing and leave one reference to no object.
TEST_F(DatumFeatureTest, CreateDatumFromABodyWithoutBrepAddsNothing) {
    // A valid, non-null body that holds only a line. It separates the case of a body without a
    // B-rep from the null body, and both must end the same way.
    const HevKrRefPtr<HevKrTopBody> curveBody = MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0))));
    ASSERT_TRUE(curveBody);
    struct Case {
        const char* name;
        const HevKrTopObject* body;
    } cases[] = {{"null body", nullptr}, {"curve body", curveBody.Get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoList output{RefTo(AddPoint(5, 5, 5))};
        const size_t before = LiveObjects(*Doc()).size();
        HevKrDatumFeature::CreateDatum(c.body, 0, output);
        // Unlike the cases without a usable model, which empty the list, this leaves one non-null
        // entry whose GetObject is null. Code that reads the list has to test the object as well
        // as the size.
        ASSERT_EQ(output.size(), 1u);
        ASSERT_TRUE(output[0]);
        EXPECT_EQ(output[0]->GetObject(), nullptr);
        EXPECT_EQ(LiveObjects(*Doc()).size(), before);
    }
}

// A datum that is a curve, on its own layer, named and hidden, takes a B-rep:
// the host object keeps its id and attributes, the reference follows it.
TEST_F(DatumFeatureTest, ModifyDatumReplacesACurveByABrepKeepingIdAndAttributes) {
    ON_Layer layer;
    layer.SetName(ON_wString(u"Datums"));
    const int layerIndex = Doc()->LayerTable().AddLayer(layer);
    // An index above 0 keeps the datum off the layer with index 0, so a replacement that fell back
    // to that index would be caught by the layer check below.
    ASSERT_GT(layerIndex, 0);
    ON_3dmObjectAttributes attributes = Attributes(false, layerIndex);
    ASSERT_TRUE(attributes.SetName(ON_wString(u"Datum.7"), false));
    const CRhinoObject* curve = AddLine({0, 0, 0}, {3, 0, 0}, &attributes);
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->Attributes().IsVisible());
    const ON_UUID id = curve->ModelObjectId();
    // A host reference taken from the curve before the change. It is resolved again afterwards to
    // show that the id now leads to the new object.
    const CRhinoObjRef byId(curve);
    const size_t before = LiveObjects(*Doc()).size();

    HevKrRefPtr<HevKrFeatureInfo> reference = RefTo(curve);
    const std::unique_ptr<ON_Brep> cylinder = MakeBrep(OrvaneTestBreps::Kind::CylinderWithHole);
    HevKrDatumFeature::ModifyDatum(reference.Get(), BodyOf(*cylinder).Get(), true);

    const CRhinoObject* now = reference->GetObject();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, curve);
    // The old object is still readable through its pointer after the replacement and is merely
    // marked deleted, so a pointer held across ModifyDatum denotes the old object; the current one
    // must be fetched through the reference.
    EXPECT_TRUE(curve->IsDeleted());
    EXPECT_FALSE(now->IsDeleted());
    EXPECT_EQ(now->ObjectType(), ON::brep_object);
    ExpectSameBrep(*cylinder, now->Geometry());
    EXPECT_TRUE(ON_UuidCompare(now->ModelObjectId(), id) == 0);
    EXPECT_EQ(byId.Object(), now) << "the host finds the datum under its id";
    EXPECT_EQ(now->Attributes().m_layer_index, layerIndex);
    EXPECT_TRUE(now->Attributes().Name() == ON_wString(u"Datum.7"));
    EXPECT_FALSE(now->Attributes().IsVisible());
    // One object was deleted and one took its place, so the number of live objects stays the same.
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
}

TEST_F(DatumFeatureTest, ModifyDatumReplacesTheBrepOfACreatedDatum) {
    InfoList output;
    HevKrDatumFeature::CreateDatum(BodyOf(*MakeBrep(OrvaneTestBreps::Kind::Box)).Get(), 0, output);
    ASSERT_EQ(output.size(), 1u);
    const CRhinoObject* first = output[0]->GetObject();
    ASSERT_NE(first, nullptr);
    // Saved before the change, because the check below needs the id the datum had when it was
    // created.
    const ON_UUID id = first->ModelObjectId();

    std::unique_ptr<ON_Brep> moved = MakeBrep(OrvaneTestBreps::Kind::Box);
    // The shift makes the two boxes distinguishable: the vertex lying farthest along (10, -4, 2)
    // after the move has no counterpart in the unmoved box, so a datum left as it was fails the
    // vertex comparison.
    ASSERT_TRUE(moved->Transform(ON_Xform::TranslationTransformation(ON_3dVector(10, -4, 2))));
    HevKrDatumFeature::ModifyDatum(output[0].Get(), BodyOf(*moved).Get(), false);
    const CRhinoObject* second = output[0]->GetObject();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(ON_UuidCompare(second->ModelObjectId(), id) == 0);
    ExpectSameBrep(*moved, second->Geometry());
}

// Nothing changes for a deleted object, a missing reference, a body with no
// valid geometry, or without current model.
TEST_F(DatumFeatureTest, ModifyDatumRefusalsLeaveTheDocumentUnchanged) {
    const std::unique_ptr<ON_Brep> box = MakeBrep(OrvaneTestBreps::Kind::Box);
    const HevKrRefPtr<HevKrTopBody> boxBody = BodyOf(*box);

    // A box whose first vertex lies at NaN.
    std::unique_ptr<ON_Brep> broken = MakeBrep(OrvaneTestBreps::Kind::Box);
    broken->m_V[0].point = ON_3dPoint(std::nan(""), 0, 0);
    const HevKrRefPtr<HevKrTopBody> brokenBody = BodyOf(*broken);
    ASSERT_TRUE(brokenBody) << "the NaN case must reach the host";

    const CRhinoObject* kept = AddLine({0, 0, 0}, {1, 1, 0});
    const CRhinoObject* gone = AddLine({0, 0, 1}, {1, 1, 1});
    // The reference is made while the line is still live and the line is deleted afterwards, which
    // gives a reference whose object went away behind its back.
    HevKrRefPtr<HevKrFeatureInfo> goneRef = RefTo(gone);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(gone)));

    struct Case {
        const char* name;
        HevKrRefPtr<HevKrFeatureInfo> reference;
        const HevKrTopObject* body;
        bool withModel;
    } cases[] = {
        {"deleted object", goneRef, boxBody.Get(), true},
        {"null reference", nullptr, boxBody.Get(), true},
        {"reference to no object", HevKrMakeRef<HevKrFeatureInfo>(), boxBody.Get(), true},
        {"null body", RefTo(kept), nullptr, true},
        {"NaN geometry", RefTo(kept), brokenBody.Get(), true},
        {"no current model", RefTo(kept), boxBody.Get(), false},
    };
    // The cases run in table order and share one document. The one without a model must stay last,
    // since it releases the current model and nothing restores it for later rounds.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withModel) {
            access = nullptr;
            HevKrModelAccess::ReleaseInstance();
        }
        // The list of pointers is compared, not its size: a replacement would keep the count equal
        // but put a new object in the place of the old one.
        const std::vector<const CRhinoObject*> before = LiveObjects(*Doc());
        // Whatever the reference yields beforehand, null included, is what it must yield
        // afterwards.
        const CRhinoObject* denoted = c.reference ? c.reference->GetObject() : nullptr;
        HevKrDatumFeature::ModifyDatum(c.reference.Get(), c.body, false);
        EXPECT_EQ(LiveObjects(*Doc()), before);
        if (c.reference) {
            EXPECT_EQ(c.reference->GetObject(), denoted);
        }
        EXPECT_FALSE(kept->IsDeleted());
        EXPECT_TRUE(dynamic_cast<const ON_Curve*>(kept->Geometry()) != nullptr);
    }
}

}  // namespace
