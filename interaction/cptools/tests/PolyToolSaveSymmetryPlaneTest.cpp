// The poly tool's "SaveSymmetryPlane" entry: the point handle's symmetry
// plane becomes a named construction plane of the active document.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/tools/HevKrUIBase.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

class PolySaveSymmetryPlane : public ::testing::Test {
protected:
    void SetUp() override {
        doc = zh::App::NewDocument();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        // A joined polygon's tool: five points, no curve list.
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, true);
        root->AddChild(tool.Get());
        tool->SetPoints({Krx3DPoint(-6, -2, 0), Krx3DPoint(-3, 1, 1), Krx3DPoint(0, -1, -1), Krx3DPoint(3, 2, 2),
                         Krx3DPoint(6, 0, -1)});
    }
    void TearDown() override {
        tool->Disconnect();
        root->Disconnect();
    }
    // The entry chosen on the tool's context frame.
    void Choose() {
        ASSERT_NE(tool->GetContextFrame(), nullptr);
        tool->GetContextFrame()->Publish(HevKrPolySaveSymmetryPlaneEvent(), 0);
    }
    int NamedCount() const { return doc->Properties().NamedConstructionPlaneCount(); }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
};

void ExpectPoint(const ON_3dPoint& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

void ExpectVector(const ON_3dVector& v, double x, double y, double z) {
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

TEST_F(PolySaveSymmetryPlane, TheEntryAddsAConstructionPlaneOnTheHandlesSymmetryPlane) {
    ASSERT_NE(doc, nullptr);
    HevKrUI3DPolyPosHandle* handle = tool->GetPolyHandle();
    ASSERT_NE(handle, nullptr);
    // The plane x = 1.5 through (1.5, 2, 3), its frame along +y and +z.
    handle->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(1.5, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));

    const int before = NamedCount();
    Choose();
    ASSERT_EQ(NamedCount(), before + 1);
    const ON_3dmConstructionPlane* saved = doc->Properties().NamedConstructionPlane(before);
    ASSERT_NE(saved, nullptr);
    ExpectPoint(saved->m_plane.origin, 1.5, 2, 3);
    ExpectVector(saved->m_plane.xaxis, 0, 1, 0);
    ExpectVector(saved->m_plane.yaxis, 0, 0, 1);
    ExpectVector(saved->m_plane.zaxis, 1, 0, 0);
    // A plane facing along x is named by where it crosses the x axis.
    EXPECT_TRUE(saved->m_name == ON_wString(u"X = 1.5"));

    // Each choice keeps one more plane.
    handle->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, -4), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    Choose();
    ASSERT_EQ(NamedCount(), before + 2);
    const ON_3dmConstructionPlane* second = doc->Properties().NamedConstructionPlane(before + 1);
    ASSERT_NE(second, nullptr);
    ExpectPoint(second->m_plane.origin, 0, 0, -4);
    ExpectVector(second->m_plane.zaxis, 0, 0, 1);
}

}  // namespace
