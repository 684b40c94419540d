// Render and analysis meshes of document objects: built on request through the
// tessellation, one per face in face order, kept by the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Drives the meshes that document objects keep: made on request, kept when a request fails, and
// made by the document itself when a view is shaded. SetUp gives each test a new document,
// AddTestBrep fills it, and the tests then ask the objects for counts, mesh pointers and face
// indices. The objects own the meshes, so a pointer from GetMeshes holds only until they are made
// again or the document is replaced. Two tests replace the document inside a loop, and they add
// the objects anew each time.
class DocumentMeshes : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }

    // The twins die at the return, so the object must stand on geometry the document holds.
    // Callers reach that geometry through BrepOf, not through the source brep.
    CRhinoObject* AddTestBrep(OrvaneTestBreps::Kind kind)
    {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(kind));
        return doc->AddBrepObject(*twins.brep);
    }

    CRhinoDoc* doc = nullptr;
};

// Only for objects that hold a brep: the cast result is dereferenced unchecked, so a point object
// must not be passed. The reference points into the object itself.
const ON_Brep& BrepOf(const CRhinoObject& object) { return *dynamic_cast<const ON_Brep*>(object.Geometry()); }

TEST_F(DocumentMeshes, RenderAndAnalysisMeshesFollowTheirParameters)
{
    CRhinoObject* box = AddTestBrep(OrvaneTestBreps::Kind::Box);
    CRhinoObject* cyl = AddTestBrep(OrvaneTestBreps::Kind::CylinderWithHole);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(cyl, nullptr);
    EXPECT_EQ(cyl->MeshCount(ON::render_mesh), 0);

    // The two tolerances differ tenfold, 0.05 against 0.005, because the loop below wants strictly
    // more mesh faces on each brep face. A flat face with straight edges could come out equal at
    // both.
    ON_MeshParameters coarse;
    coarse.m_tolerance = 0.05;
    // Render parameters are set on the object, analysis settings on the document's properties, so
    // the two requests below read them from different places.
    cyl->SetRenderMeshParameters(coarse);
    ON_MeshParameters fine;
    fine.m_tolerance = 0.005;
    doc->Properties().SetAnalysisMeshSettings(fine);

    const int faces = BrepOf(*cyl).FaceCount();
    EXPECT_EQ(cyl->CreateMeshes(ON::render_mesh, cyl->GetRenderMeshParameters()), faces);
    EXPECT_EQ(cyl->MeshCount(ON::render_mesh), faces);
    // The two kinds are stored apart: making render meshes must not fill the analysis slot.
    EXPECT_EQ(cyl->MeshCount(ON::analysis_mesh), 0);
    EXPECT_EQ(cyl->CreateMeshes(ON::analysis_mesh, doc->Properties().AnalysisMeshSettings()), faces);
    EXPECT_EQ(cyl->MeshCount(ON::analysis_mesh), faces);
    EXPECT_EQ(box->CreateMeshes(ON::render_mesh, ON_MeshParameters()), BrepOf(*box).FaceCount());

    ON_SimpleArray<const ON_Mesh*> render, analysis;
    ON_SimpleArray<int> renderFaces, analysisFaces;
    // GetMeshes fills two parallel arrays, where entry i of the second names the brep face that
    // mesh i covers. The counts are asserted because the loop indexes by them.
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
        // Samples vertices 0, 7, 14 and so on, so even a small mesh has its first vertex checked.
        for (int v = 0; v < render[i]->VertexCount(); v += 7) {
            const ON_2dPoint s = render[i]->m_S[v];
            // The bound is far below the meshing tolerance of 0.05: triangles may stray from the
            // surface by that much between vertices, but the vertices themselves lie on it.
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
    // This brep has one face, so a full set is one mesh and each count below is 1.
    ASSERT_EQ(holed->CreateMeshes(ON::render_mesh, ON_MeshParameters()), 1);
    ON_SimpleArray<const ON_Mesh*> before;
    // The pointer is kept for its address. At the end the same address shows that the old mesh
    // stayed, where an equal count alone could also mean a rebuilt one.
    holed->GetMeshes(ON::render_mesh, before);
    ON_MeshParameters bad;
    bad.m_tolerance = -1.0;
    // The result is the number of meshes the object holds afterwards, so 1 here does not mean that
    // a mesh was made.
    EXPECT_EQ(holed->CreateMeshes(ON::render_mesh, bad), 1);
    // Back to the defaults first, so that the refine angle is the only bad value in the second
    // request.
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

// Objects read from a file come without meshes; the document gives the visible breps
// their render meshes when a view shows a shaded mode, at once when one does as the file
// opens, otherwise when a view turns shaded. Hidden objects and other objects get none.
TEST_F(DocumentMeshes, ObjectsOpenedFromAFileGetRenderMeshesForShadedViews)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zh_docmesh_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::filesystem::path folder = pattern;
    const std::u16string path = ON_wString((folder / "m.zh3dm").string().c_str()).Str();

    CRhinoObject* box = AddTestBrep(OrvaneTestBreps::Kind::Box);
    ASSERT_NE(box, nullptr);
    const int boxFaces = BrepOf(*box).FaceCount();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles));
    // The hidden object is a brep that could be meshed, so its zero count comes from visibility,
    // while the point's zero comes from its type.
    ON_3dmObjectAttributes hiddenAttributes;
    hiddenAttributes.SetVisible(false);
    ASSERT_NE(doc->AddBrepObject(*twins.brep, &hiddenAttributes), nullptr);
    ASSERT_NE(doc->AddPointObject(ON_3dPoint(1, 2, 3)), nullptr);

    // Walks undeleted objects so that the hidden one is counted too. The checks rely on the order
    // box, hidden brep, point.
    auto meshCounts = [](CRhinoDoc& d) {
        std::vector<int> counts;
        CRhinoObjectIterator it(d, CRhinoObjectIterator::undeleted_objects);
        for (CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) counts.push_back(o->MeshCount(ON::render_mesh));
        return counts;
    };
    ON_SimpleArray<CRhinoView*> views;
    for (bool shadedWhenSaved : {false, true}) {
        SCOPED_TRACE(shadedWhenSaved ? "saved shaded" : "saved in wireframe");
        views.Empty();
        doc->GetViewList(views);
        ASSERT_GT(views.Count(), 0);
        // In the second round only the first view is shaded: one shaded view among wireframe ones
        // must be enough.
        for (int i = 0; i < views.Count(); ++i)
            views[i]->ActiveViewport().SetDisplayModeId(i == 0 && shadedWhenSaved ? zh::DisplayModes::Shaded()
                                                                                 : zh::DisplayModes::Wireframe());
        std::string error;
        ASSERT_TRUE(zh::App::SaveDocumentFile(path, &error)) << error;

        // From here until both are assigned again at the end of the round, doc and box are not
        // used; the checks work on the opened document.
        CRhinoDoc* opened = zh::App::OpenDocumentFile(path);
        ASSERT_NE(opened, nullptr);
        std::vector<int> counts = meshCounts(*opened);
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_EQ(counts[0], shadedWhenSaved ? boxFaces : 0);
        EXPECT_EQ(counts[1], 0);  // hidden
        EXPECT_EQ(counts[2], 0);  // a point
        if (!shadedWhenSaved) {
            views.Empty();
            opened->GetViewList(views);
            // The second view is switched here, while the other round shades the first, so the
            // trigger is not tied to one view.
            views[1]->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
            counts = meshCounts(*opened);
            EXPECT_EQ(counts[0], boxFaces);
            EXPECT_EQ(counts[1], 0);
        }
        // One mesh per face, in face order, from the object's own brep.
        CRhinoObjectIterator it(*opened, CRhinoObjectIterator::normal_objects);
        // Normal objects leave out the hidden brep, and the box was added first, so this is the
        // box in both rounds.
        CRhinoObject* first = it.First();
        ASSERT_NE(first, nullptr);
        ON_SimpleArray<const ON_Mesh*> meshes;
        ON_SimpleArray<int> faces;
        ASSERT_EQ(first->GetMeshes(ON::render_mesh, meshes, faces), boxFaces);
        const ON_Brep& brep = BrepOf(*first);
        for (int i = 0; i < meshes.Count(); ++i) {
            ASSERT_TRUE(meshes[i]->HasSurfaceParameters());
            // Evaluates the surface of the face that the index names at the mesh's own parameters.
            // A mesh paired with the wrong face would miss its vertex.
            const ON_3dPoint S = brep.m_F[faces[i]].SurfaceOf()->PointAt(meshes[i]->m_S[0].x, meshes[i]->m_S[0].y);
            EXPECT_LT(S.DistanceTo(meshes[i]->Vertex(0)), 1e-6);
        }
        // The same three objects in the same order, since the next round saves this document and
        // reads the counts by position.
        doc = zh::App::NewDocument();
        box = AddTestBrep(OrvaneTestBreps::Kind::Box);
        ASSERT_NE(doc->AddBrepObject(*twins.brep, &hiddenAttributes), nullptr);
        ASSERT_NE(doc->AddPointObject(ON_3dPoint(1, 2, 3)), nullptr);
    }
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A shaded view meshes each visible brep at the scale of the whole model: a
// small cylinder beside a large box gets fewer triangles than it does at its
// own scale, and the same meshes whether one thread or eight make them.
TEST_F(DocumentMeshes, ShadedViewsMeshAtTheModelScaleOnAnyThreadCount)
{
    // Copies the pointers only; the meshes still belong to the object.
    auto meshesOf = [](const CRhinoObject& o) {
        ON_SimpleArray<const ON_Mesh*> m;
        o.GetMeshes(ON::render_mesh, m);
        return std::vector<const ON_Mesh*>(m.Array(), m.Array() + m.Count());
    };
    auto triangles = [](const std::vector<const ON_Mesh*>& meshes) {
        int n = 0;
        for (const ON_Mesh* m : meshes) n += m->FaceCount();
        return n;
    };
    // Holds whole meshes, because the objects of the first round are gone when the two rounds are
    // compared.
    std::vector<std::vector<ON_Mesh>> shaded;
    int alone = 0;
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        doc = zh::App::NewDocument();
        CRhinoObject* cylinder = AddTestBrep(OrvaneTestBreps::Kind::CylinderWithHole);
        OrvaneTestBreps::Twins big = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::Box));
        // Enlarged 40 times about the origin, so the box sets the scale of the model and the
        // cylinder is a small part of it.
        ASSERT_TRUE(big.brep->Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 40.0)));
        CRhinoObject* box = doc->AddBrepObject(*big.brep);
        ASSERT_NE(cylinder, nullptr);
        ASSERT_NE(box, nullptr);
        // Set before the view turns shaded, since that switch makes the meshes, and put back to 0
        // before the next assertion can leave the test, so that later tests do not inherit it.
        zh::SetRenderMeshThreadCount(threads);
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        views[0]->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
        zh::SetRenderMeshThreadCount(0);
        const std::vector<const ON_Mesh*> inModel = meshesOf(*cylinder);
        ASSERT_EQ(static_cast<int>(inModel.size()), BrepOf(*cylinder).FaceCount());
        ASSERT_EQ(static_cast<int>(meshesOf(*box).size()), BrepOf(*box).FaceCount());
        // Deep copies, because CreateMeshes below replaces the meshes that inModel points to.
        std::vector<ON_Mesh> copies;
        for (const ON_Mesh* m : inModel) copies.push_back(*m);
        shaded.push_back(std::move(copies));
        // The same object meshed on its own, at its own scale.
        ASSERT_EQ(cylinder->CreateMeshes(ON::render_mesh, cylinder->GetRenderMeshParameters()),
                  BrepOf(*cylinder).FaceCount());
        alone = triangles(meshesOf(*cylinder));
        int inModelTriangles = 0;
        for (const ON_Mesh& m : shaded.back()) inModelTriangles += m.FaceCount();
        // Less than half is required: with 400 triangles alone, 199 in the model pass and 200 do
        // not.
        EXPECT_LT(2 * inModelTriangles, alone);
    }
    ASSERT_EQ(shaded[0].size(), shaded[1].size());
    for (std::size_t f = 0; f < shaded[0].size(); ++f) {
        const ON_Mesh& a = shaded[0][f];
        const ON_Mesh& b = shaded[1][f];
        ASSERT_EQ(a.VertexCount(), b.VertexCount());
        ASSERT_EQ(a.FaceCount(), b.FaceCount());
        for (int k = 0; k < a.VertexCount(); ++k) {
            // Compared exactly, without a tolerance: the thread count may change neither the
            // values nor the order of the vertices.
            EXPECT_EQ(a.m_V[k].x, b.m_V[k].x);
            EXPECT_EQ(a.m_V[k].y, b.m_V[k].y);
            EXPECT_EQ(a.m_V[k].z, b.m_V[k].z);
            EXPECT_EQ(a.m_S[k].x, b.m_S[k].x);
            EXPECT_EQ(a.m_S[k].y, b.m_S[k].y);
        }
        // Four corner indices are compared for triangles too, where openNURBS repeats the third
        // corner as the fourth.
        for (int k = 0; k < a.FaceCount(); ++k)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(a.m_F[k].vi[j], b.m_F[k].vi[j]);
    }
}

}  // namespace
