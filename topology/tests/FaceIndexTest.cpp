// The face handle's index in its brep: the number the host passes with the
// face's render mesh.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

ON_NurbsSurface* FaceIndexPatch(double x0) {
    auto* s = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
    s->MakeClampedUniformKnotVector(0, 1.0);
    s->MakeClampedUniformKnotVector(1, 1.0);
    s->SetCV(0, 0, ON_3dPoint(x0, 0, 0));
    s->SetCV(1, 0, ON_3dPoint(x0 + 1, 0, 0));
    s->SetCV(0, 1, ON_3dPoint(x0, 1, 0));
    s->SetCV(1, 1, ON_3dPoint(x0 + 1, 1, 0.5));
    return s;
}

TEST(FaceIndex, EachFaceAnswersItsIndexInItsBrep) {
    auto* brep = new ON_Brep();
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<ON_NurbsSurface> s(FaceIndexPatch(2.0 * i));
        ASSERT_NE(brep->NewFace(*s), nullptr);
    }
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(brep));
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(faces[static_cast<std::size_t>(i)]->GetFaceIndex(), i);
        // The face of that index is the face the handle stands for.
        Krx3DPoint mid;
        faces[static_cast<std::size_t>(i)]->EvaluatePointTo(0.5, 0.5, mid);
        EXPECT_NEAR(mid.GetX(), 2.0 * i + 0.5, 1e-12);
    }
    // A handle without a host face has no index.
    EXPECT_EQ(HevKrTopFace().GetFaceIndex(), -1);
}

}  // namespace
