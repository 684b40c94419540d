// Render and analysis meshes of document objects: built on request through the
// tessellation, one per face in face order, kept by the object.
#include <gtest/gtest.h>

#include <memory>

#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

class DocumentMeshes : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }

    CRhinoObject* AddTestBrep(OrvaneTestBreps::Kind kind)
    {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(kind));
        return doc->AddBrepObject(*twins.brep);
    }

    CRhinoDoc* doc = nullptr;
};

const ON_Brep& BrepOf(const CRhinoObject& object) { return *dynamic_cast<const ON_Brep*>(object.Geometry()); }

TEST_F(DocumentMeshes, RenderAndAnalysisMeshesFollowTheirParameters)
{
    CRhinoObject* box = AddTestBrep(OrvaneTestBreps::Kind::Box);
    CRhinoObject* cyl = AddTestBrep(OrvaneTestBreps::Kind::CylinderWithHole);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(cyl, nullptr);
    EXPECT_EQ(cyl->MeshCount(ON::render_mesh), 0);

    ON_MeshParameters coarse;
    coarse.m_tolerance = 0.05;
    cyl->SetRenderMeshParameters(coarse);
    ON_MeshParameters fine;
    fine.m_tolerance = 0.005;
    doc->Properties().SetAnalysisMeshSettings(fine);

    const int faces = BrepOf(*cyl).FaceCount();
    EXPECT_EQ(cyl->CreateMeshes(ON::render_mesh, cyl->GetRenderMeshParameters()), faces);
    EXPECT_EQ(cyl->MeshCount(ON::render_mesh), faces);
    EXPECT_EQ(cyl->MeshCount(ON::analysis_mesh), 0);
    EXPECT_EQ(cyl->CreateMeshes(ON::analysis_mesh, doc->Properties().AnalysisMeshSettings()), faces);
    EXPECT_EQ(cyl->MeshCount(ON::analysis_mesh), faces);
    EXPECT_EQ(box->CreateMeshes(ON::render_mesh, ON_MeshParameters()), BrepOf(*box).FaceCount());

    ON_SimpleArray<const ON_Mesh*> render, analysis;
    ON_SimpleArray<int> renderFaces, analysisFaces;
    ASSERT_EQ(cyl->GetMeshes(ON::render_mesh, render, renderFaces), faces);
    ASSERT_EQ(cyl->GetMeshes(ON::analysis_mesh, analysis, analysisFaces), faces);
    ASSERT_EQ(renderFaces.Count(), faces);
    for (int i = 0; i < faces; ++i) {
        EXPECT_EQ(renderFaces[i], i);
        EXPECT_EQ(analysisFaces[i], i);
        // The finer analysis settings give finer meshes of the same face.
        EXPECT_GT(analysis[i]->FaceCount(), render[i]->FaceCount());
        // Each mesh lies on its own face: its vertices at their surface parameters,
        // inside the trims.
        const ON_BrepFace& face = BrepOf(*cyl).m_F[renderFaces[i]];
        for (int v = 0; v < render[i]->VertexCount(); v += 7) {
            const ON_2dPoint s = render[i]->m_S[v];
            EXPECT_LT(face.PointAt(s.x, s.y).DistanceTo(render[i]->Vertex(v)), 1e-5);
            EXPECT_TRUE(RhinoIsPointOnFace(face, 0.05, true, s.x, s.y));
        }
    }
    // Asking again replaces the meshes instead of adding to them.
    EXPECT_EQ(cyl->CreateMeshes(ON::render_mesh, coarse), faces);
    EXPECT_EQ(cyl->MeshCount(ON::render_mesh), faces);
}

TEST_F(DocumentMeshes, FailedOrImpossibleTessellationKeepsWhatTheObjectHad)
{
    CRhinoObject* holed = AddTestBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    ASSERT_EQ(holed->CreateMeshes(ON::render_mesh, ON_MeshParameters()), 1);
    ON_SimpleArray<const ON_Mesh*> before;
    holed->GetMeshes(ON::render_mesh, before);
    ON_MeshParameters bad;
    bad.m_tolerance = -1.0;
    EXPECT_EQ(holed->CreateMeshes(ON::render_mesh, bad), 1);
    bad = ON_MeshParameters();
    bad.m_refine_angle = 0.0;
    EXPECT_EQ(holed->CreateMeshes(ON::render_mesh, bad), 1);
    ON_SimpleArray<const ON_Mesh*> after;
    holed->GetMeshes(ON::render_mesh, after);
    ASSERT_EQ(after.Count(), 1);
    EXPECT_EQ(after[0], before[0]);
    // Another mesh type, and objects that are not breps, get none.
    EXPECT_EQ(holed->CreateMeshes(ON::preview_mesh, ON_MeshParameters()), 0);
    CRhinoObject* point = doc->AddPointObject(ON_3dPoint(1, 2, 3));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->CreateMeshes(ON::render_mesh, ON_MeshParameters()), 0);
    ON_SimpleArray<const ON_Mesh*> none;
    ON_SimpleArray<int> noFaces;
    EXPECT_EQ(point->GetMeshes(ON::render_mesh, none, noFaces), 0);
    EXPECT_EQ(noFaces.Count(), 0);
}

}  // namespace
