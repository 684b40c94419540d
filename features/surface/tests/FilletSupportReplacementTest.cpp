// The trimmed supports of a fillet replacing the host objects its support
// inputs reference: untouched faces joined back, a trimmed support split over
// several host objects.
#include "features/surface/RynFilletOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

namespace {

class ReplacementFillet : public RynFilletOperator220 {
    HEVKR_DECLARE_CLASS(ReplacementFillet, RynFilletOperator220)

public:
    ReplacementFillet() : RynFilletOperator220(0) {
        HevKrRefPtr<HevKrParList> list;
        CreateParameterList(list);
        SetParameterList(list);
        SetJournal(HevKrMakeRef<HevKrJournal>());
        CreateTopOperator();
    }
    void SetTrimmed(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second) {
        m_topOperator->support1Trimmed = first;
        m_topOperator->support2Trimmed = second;
    }
};

int Faces(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetNumberOfFaces() : 0;
}

// The largest distance of a face middle of the object to the other object.
double FacesOffBy(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<HevKrTopObject>& on) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    auto* target = dynamic_cast<HevKrTopBody*>(on.Get());
    if (body == nullptr || target == nullptr) {
        return 1e9;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double worst = 0.0;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        Krx3DPoint middle;
        face->GetMidPoint(middle, true);
        worst = std::max(worst, target->ClosestPoint(middle, nullptr, nullptr, 0.0));
    }
    return worst;
}

class FilletReplacementTest : public StandInDocumentTest {
protected:
    const CRhinoObject* AddPlanes(const std::vector<ON_Plane>& planes) {
        ON_Brep brep;
        for (const ON_Plane& plane : planes) {
            ON_PlaneSurface surface(plane);
            surface.SetExtents(0, ON_Interval(-10, 10), true);
            surface.SetExtents(1, ON_Interval(-10, 10), true);
            brep.NewFace(surface);
        }
        return Doc()->AddBrepObject(brep);
    }
    static HevKrRefPtr<HevKrTopObject> Topology(const CRhinoObject* object) {
        return HevKrFeatureInfo::FromObject(object)->GetTopObject();
    }
    static void Reference(RynFilletOperator& op, const char16_t* name,
                          const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& infos) {
        op.FindInput(name)->SetFeatureInfos(infos);
    }
};

TEST_F(FilletReplacementTest, OneFaceOfASeveralFaceObjectJoinsTheOthersBack) {
    const CRhinoObject* box = AddBox();
    ReplacementFillet op;
    Reference(op, u"Surface1",
              {HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0))});
    HevKrRefPtr<HevKrTopObject> used = op.InputObject(u"Surface1");
    ASSERT_EQ(Faces(used), 1);
    // The trimmed support stands for the fillet's trim of that face.
    op.SetTrimmed(used, HevKrRefPtr<HevKrTopObject>());
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(infos1.size(), 1u);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(Faces(objects1[0]), 6);
    EXPECT_LT(FacesOffBy(objects1[0], Topology(box)), 1e-6);
    EXPECT_TRUE(infos2.empty());
    EXPECT_TRUE(objects2.empty());
}

TEST_F(FilletReplacementTest, ASingleFaceObjectTakesTheTrimmedSupportItself) {
    const CRhinoObject* plane = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))});
    ReplacementFillet op;
    Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(plane)});
    HevKrRefPtr<HevKrTopObject> trimmed = Topology(AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))}));
    op.SetTrimmed(trimmed, HevKrRefPtr<HevKrTopObject>());
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(objects1[0].Get(), trimmed.Get());
}

TEST_F(FilletReplacementTest, SeveralObjectsEachGetTheirTrimmedFaces) {
    const ON_Plane left(ON_3dPoint(-30, 0, 0), ON_3dVector(0, 0, 1));
    const ON_Plane right(ON_3dPoint(30, 0, 0), ON_3dVector(0, 0, 1));
    const CRhinoObject* a = AddPlanes({left});
    const CRhinoObject* b = AddPlanes({right});
    struct Case {
        const char* what;
        std::vector<ON_Plane> trimmedFaces;
        std::size_t replacements;
    } cases[] = {{"one face per object", {right, left}, 2},
                 {"three faces for two objects", {left, right, ON_Plane(ON_3dPoint(0, 0, 50), ON_3dVector(0, 0, 1))}, 0}};
    for (const Case& c : cases) {
        ReplacementFillet op;
        Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b)});
        // The second support over two objects: one replacement, paired with
        // its first object.
        Reference(op, u"Surface2", {HevKrFeatureInfo::FromObject(b), HevKrFeatureInfo::FromObject(a)});
        HevKrRefPtr<HevKrTopObject> trimmed = Topology(AddPlanes(c.trimmedFaces));
        op.SetTrimmed(trimmed, Topology(a));
        HevKrBuildOperator::InfoList infos1, infos2;
        HevKrBuildOperator::TopObjectList objects1, objects2;
        op.GetSupportInputs(infos1, objects1, infos2, objects2);
        EXPECT_EQ(infos1.size(), 2u) << c.what;
        ASSERT_EQ(objects1.size(), c.replacements) << c.what;
        if (c.replacements == 2) {
            EXPECT_EQ(Faces(objects1[0]), 1);
            EXPECT_EQ(Faces(objects1[1]), 1);
            EXPECT_LT(FacesOffBy(objects1[0], Topology(a)), 1e-6);
            EXPECT_LT(FacesOffBy(objects1[1], Topology(b)), 1e-6);
        }
        EXPECT_EQ(infos2.size(), 2u);
        ASSERT_EQ(objects2.size(), 1u);
        EXPECT_TRUE(objects2[0]);
    }
}

TEST_F(FilletReplacementTest, MissingTrimmedSupportsGiveEmptyReplacements) {
    const CRhinoObject* plane = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))});
    ReplacementFillet op;
    Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(plane)});
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_FALSE(objects1[0]);
}

}  // namespace
