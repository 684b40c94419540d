// The host side of the part document on the stand-in host: undo record
// nesting, the conversion of results into host objects, meshes from face
// lists, names, replacement meshing, disassembly and geometry replacement.
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ImplRef = HevKrRefPtr<HevKrFeatureInfoImpl>;

class PartDocumentImplTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        impl = HevKrMakeRef<HevKrPartDocumentImpl>(Doc());
    }
    void TearDown() override { HevKrPartDocumentImpl::SetShadedAnalysisModeId(ON_nil_uuid); }

    void Rename(const CRhinoObject* object, const char16_t* name) {
        ON_3dmObjectAttributes attributes = object->Attributes();
        attributes.SetName(ON_wString(name), true);
        ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(object), attributes));
    }

    static ImplRef Ref(const CRhinoObject* object) {
        ImplRef ref = HevKrMakeRef<HevKrFeatureInfoImpl>();
        ref->SetObject(object);
        return ref;
    }

    HevKrRefPtr<HevKrPartDocumentImpl> impl;
};

double FaceArea(const ON_BrepFace& face) {
    ON_MassProperties mp;
    EXPECT_TRUE(face.AreaMassProperties(mp, true, false));
    return mp.Area();
}

TEST_F(PartDocumentImplTest, UnforcedOpensNestForcedOnesAndEndsCloseInnermostFirst) {
    impl->BeginUndoRecord(HevKrWString(u"One"), false);
    const unsigned int first = Doc()->CurrentUndoRecordSerialNumber();
    ASSERT_NE(first, 0u);
    impl->BeginUndoRecord(HevKrWString(u"Ignored"), false);
    EXPECT_EQ(Doc()->CurrentUndoRecordSerialNumber(), first);
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1);

    impl->BeginUndoRecord(HevKrWString(u"Forced"), true);
    const unsigned int second = Doc()->CurrentUndoRecordSerialNumber();
    EXPECT_NE(second, first);
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 2);

    impl->EndUndoRecord();
    EXPECT_EQ(Doc()->CurrentUndoRecordSerialNumber(), first);
    // Any part document of the process closes the remaining record.
    HevKrMakeRef<HevKrPartDocumentImpl>(Doc())->EndUndoRecord();
    EXPECT_EQ(Doc()->CurrentUndoRecordSerialNumber(), 0u);
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    impl->EndUndoRecord();  // nothing open: nothing happens

    // A record the host closed on its own (idle) is not waited for.
    impl->BeginUndoRecord(HevKrWString(u"Left open"), false);
    zh::App::RunIdle();
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    impl->BeginUndoRecord(HevKrWString(u"Next"), false);
    EXPECT_NE(Doc()->CurrentUndoRecordSerialNumber(), 0u);
    impl->EndUndoRecord();
}

TEST_F(PartDocumentImplTest, AFaceResultKeepsItsTrims) {
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(new ON_Brep(*twins.brep));
    ON_BrepFace* source = brep->Face(0);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->LoopCount(), 3);
    HevKrRefPtr<HevKrTopFace> face = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(source, brep));
    ASSERT_TRUE(face);

    ImplRef made;
    ASSERT_TRUE(impl->SaveResult(face.Get(), nullptr, made, false, HevKrWString(u"S"), HevKrWString(u"C")));
    ASSERT_TRUE(made);
    const ON_Brep* added = ON_Brep::Cast(made->GetObject()->Geometry());
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->FaceCount(), 1);
    // The holes are still there: the same loops and the same trimmed area.
    EXPECT_EQ(added->m_F[0].LoopCount(), 3);
    const double expected = FaceArea(*source);
    EXPECT_NEAR(FaceArea(added->m_F[0]), expected, 1e-9 * std::max(1.0, expected));
    EXPECT_EQ(made->GetObject()->Attributes().Name().Str(), u"S.1");
}

TEST_F(PartDocumentImplTest, MeshFromFaceGroups) {
    const std::vector<Krx3DPoint> square = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0),
                                            Krx3DPoint(0, 1, 0), Krx3DPoint(2, 0, 0)};
    struct Case {
        const char* what;
        std::vector<int> faces;
        bool added;
        int faceCount;
    };
    const Case cases[] = {
        {"triangle and quad", {3, 1, 2, 3, 4, 1, 2, 3, 4}, true, 2},
        {"a group longer than the rest is ignored", {3, 1, 2, 3, 4, 1, 2}, true, 1},
        {"groups of five and of two are skipped", {5, 1, 2, 3, 4, 5, 2, 1, 2, 3, 2, 5, 3}, true, 1},
        {"vertex numbers outside the vertices are skipped", {3, 1, 2, 9, 3, 0, 1, 2, 3, -1, 2, 3, 3, 2, 5, 3}, true, 1},
        {"a negative count ends the list", {3, 1, 2, 3, -2, 3, 1, 2, 4}, true, 1},
        {"nothing usable", {4, 1, 2, 3, 7}, false, 0},
        {"empty", {}, false, 0},
    };
    int meshes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = static_cast<int>(Doc()->ObjectTable().size());
        EXPECT_EQ(impl->AddMesh(2, c.faces, square), c.added);
        if (!c.added) {
            EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), before);
            continue;
        }
        ++meshes;
        const CRhinoObject* object = Doc()->ObjectTable().back();
        const ON_Mesh* mesh = ON_Mesh::Cast(object->Geometry());
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_EQ(mesh->FaceCount(), c.faceCount);
        EXPECT_TRUE(mesh->HasVertexNormals());
        const std::u16string name = u"Mesh." + std::u16string(1, static_cast<char16_t>(u'0' + meshes));
        EXPECT_EQ(object->Attributes().Name().Str(), name);
    }
}

TEST_F(PartDocumentImplTest, UniqueNamesAndFindingByName) {
    const CRhinoObject* p2 = AddPoint(0, 0, 0);
    Rename(p2, u"P.2");
    EXPECT_EQ(impl->GetUniqueName(HevKrWString(u"P")).ToStdWString(), u"P.1");
    const ON_3dmObjectAttributes hidden = Attributes(false);
    const CRhinoObject* p1 = AddPoint(1, 0, 0, &hidden);
    Rename(p1, u"P.1");
    EXPECT_EQ(impl->GetUniqueName(HevKrWString(u"P")).ToStdWString(), u"P.3");
    EXPECT_EQ(impl->GetUniqueName(HevKrWString(u"")).ToStdWString(), u".1");

    // Hidden objects are found; the first of two with one name wins.
    ImplRef found = impl->FindObjectByName(HevKrWString(u"P.1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObject(), p1);
    const CRhinoObject* twin = AddPoint(2, 0, 0);
    Rename(twin, u"P.2");
    found = impl->FindObjectByName(HevKrWString(u"P.2"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObject(), p2);
    EXPECT_FALSE(impl->FindObjectByName(HevKrWString(u"P")));
    // A deleted object no longer carries its name.
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(p1)));
    EXPECT_FALSE(impl->FindObjectByName(HevKrWString(u"P.1")));
    EXPECT_EQ(impl->GetUniqueName(HevKrWString(u"P")).ToStdWString(), u"P.1");
}

TEST_F(PartDocumentImplTest, ReplacedBrepsAreMeshedAsTheirViewsAndModesAsk) {
    const ON_UUID mode = ON_CreateId();
    HevKrPartDocumentImpl::SetShadedAnalysisModeId(mode);
    GeometryRef<ON_Brep> box =
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(box);

    struct Case {
        const char* what;
        bool analysis;
        bool shadedView;
        bool hidden;
        std::vector<ON::mesh_type> requests;
    };
    const Case cases[] = {
        {"analysis mode", true, false, false, {ON::analysis_mesh}},
        {"shaded view", false, true, false, {ON::render_mesh}},
        {"analysis mode wins over a shaded view", true, true, false, {ON::analysis_mesh}},
        {"wireframe only", false, false, false, {}},
        {"hidden", true, true, true, {}},
    };
    ON_SimpleArray<CRhinoView*> views;
    Doc()->GetViewList(views, true, false);
    ASSERT_GT(views.Count(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < views.Count(); ++i) {
            views[i]->ActiveViewport().SetDisplayModeId(i == 1 && c.shadedView ? zh::DisplayModes::Shaded()
                                                                               : zh::DisplayModes::Wireframe());
        }
        const ON_3dmObjectAttributes attributes = Attributes(!c.hidden);
        CRhinoObject* previous = AddBox(&attributes);
        ON_MeshParameters parameters;
        parameters.m_relative_tolerance = 0.25;
        previous->SetRenderMeshParameters(parameters);
        if (c.analysis) {
            ASSERT_TRUE(zh::SetObjectAnalysisMode(*previous, mode, true));
        }
        ImplRef made;
        ASSERT_TRUE(impl->SaveResult(body.Get(), Ref(previous).Get(), made, false, HevKrWString(u"S"),
                                     HevKrWString(u"C")));
        CRhinoObject* now = const_cast<CRhinoObject*>(made->GetObject());
        EXPECT_NE(now, previous);
        EXPECT_EQ(zh::ObjectMeshRequests(*now), c.requests);
        // The meshes asked for are there at once: one per face of the box.
        const bool render = !c.requests.empty() && c.requests[0] == ON::render_mesh;
        const bool analysis = !c.requests.empty() && c.requests[0] == ON::analysis_mesh;
        EXPECT_EQ(now->MeshCount(ON::render_mesh), render ? 6 : 0);
        EXPECT_EQ(now->MeshCount(ON::analysis_mesh), analysis ? 6 : 0);
        EXPECT_EQ(now->GetRenderMeshParameters().m_relative_tolerance, 0.25);
        EXPECT_EQ(now->Attributes().IsVisible(), !c.hidden);
    }
}

// A new brep result (no object to replace) is meshed at once when a view
// shades, as a replaced one is, and not in wireframe only.
TEST_F(PartDocumentImplTest, AddedBrepsAreMeshedWhenAViewShades) {
    GeometryRef<ON_Brep> box =
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(box);
    ON_SimpleArray<CRhinoView*> views;
    Doc()->GetViewList(views, true, false);
    ASSERT_GT(views.Count(), 1);
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded);
        for (int i = 0; i < views.Count(); ++i) {
            views[i]->ActiveViewport().SetDisplayModeId(i == 1 && shaded ? zh::DisplayModes::Shaded()
                                                                         : zh::DisplayModes::Wireframe());
        }
        ImplRef made;
        ASSERT_TRUE(impl->SaveResult(body.Get(), nullptr, made, false, HevKrWString(u"S"), HevKrWString(u"C")));
        const CRhinoObject* now = made->GetObject();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->MeshCount(ON::render_mesh), shaded ? 6 : 0);
        EXPECT_EQ(now->MeshCount(ON::analysis_mesh), 0);
    }
}

TEST_F(PartDocumentImplTest, DisassemblyPutsThePiecesOnTheObjectsLayer) {
    ON_Layer layer;
    const int pieces = Doc()->LayerTable().AddLayer(layer);
    ASSERT_GT(pieces, 0);
    ASSERT_EQ(Doc()->LayerTable().CurrentLayerIndex(), 0);
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const int faces[3] = {0, 1, 2};
    std::unique_ptr<ON_Brep> three(box.brep->SubBrep(3, faces));
    const ON_3dmObjectAttributes attributes = Attributes(true, pieces);
    const CRhinoObject* object = Doc()->AddBrepObject(*three, &attributes);
    ASSERT_NE(object, nullptr);
    Rename(object, u"A");
    ImplRef ref = Ref(object);

    EXPECT_TRUE(impl->Disassemble(ref.Get(), false, false));
    EXPECT_EQ(Doc()->LayerTable().CurrentLayerIndex(), 0);
    int found = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) {
        const std::u16string name = o->Attributes().Name().Str();
        if (name.rfind(u"A/", 0) == 0) {
            ++found;
            EXPECT_EQ(o->Attributes().m_layer_index, pieces);
            const ON_Brep* piece = ON_Brep::Cast(o->Geometry());
            ASSERT_NE(piece, nullptr);
            ASSERT_EQ(piece->FaceCount(), 1);
            // Each piece is one of the faces: its area is that face's.
            const int i = name[2] - u'1';
            ASSERT_GE(i, 0);
            ASSERT_LT(i, 3);
            EXPECT_NEAR(FaceArea(piece->m_F[0]), FaceArea(three->m_F[i]), 1e-9);
        }
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(ref->GetObject()->Attributes().Name().Str(), u"A/1");
    EXPECT_FALSE(ref->GetObject()->IsDeleted());
}

TEST_F(PartDocumentImplTest, ReplaceGeometryNeedsAnObjectAndValidGeometry) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ImplRef ref = Ref(line);
    HevKrRefPtr<HevKrTopBody> box = MakeBodyFromBrep(
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release()));
    ASSERT_TRUE(impl->ReplaceResultGeometry(ref.Get(), box.Get()));
    EXPECT_NE(ref->GetObject(), line);
    EXPECT_EQ(ref->GetObject()->ModelObjectId(), line->ModelObjectId());
    EXPECT_NE(ON_Brep::Cast(ref->GetObject()->Geometry()), nullptr);

    // A body without B-rep or curve, a null body, an empty reference.
    GeometryRef<ON_Mesh> mesh = GeometryRef<ON_Mesh>::Owning(new ON_Mesh());
    HevKrRefPtr<HevKrTopBody> meshBody = MakeBodyFromMesh(mesh);
    const CRhinoObject* current = ref->GetObject();
    EXPECT_FALSE(impl->ReplaceResultGeometry(ref.Get(), meshBody.Get()));
    EXPECT_FALSE(impl->ReplaceResultGeometry(ref.Get(), nullptr));
    EXPECT_EQ(ref->GetObject(), current);
    ImplRef empty = HevKrMakeRef<HevKrFeatureInfoImpl>();
    EXPECT_FALSE(impl->ReplaceResultGeometry(empty.Get(), box.Get()));

    // A B-rep that is not valid is refused and the object stays.
    GeometryRef<ON_Brep> broken = GeometryRef<ON_Brep>::Owning(new ON_Brep(*ON_Brep::Cast(current->Geometry())));
    broken->m_F[0].m_si = 99;
    HevKrRefPtr<HevKrTopBody> brokenBody = MakeBodyFromBrep(broken);
    EXPECT_FALSE(impl->ReplaceResultGeometry(ref.Get(), brokenBody.Get()));
    EXPECT_EQ(ref->GetObject(), current);
    EXPECT_FALSE(current->IsDeleted());
}

TEST_F(PartDocumentImplTest, CurrentLayerOnlyForLayersOfTheTable) {
    ON_Layer layer;
    const int index = Doc()->LayerTable().AddLayer(layer);
    EXPECT_TRUE(impl->SetCurrentLayer(index));
    EXPECT_EQ(Doc()->LayerTable().CurrentLayerIndex(), index);
    EXPECT_FALSE(impl->SetCurrentLayer(-1));
    EXPECT_FALSE(impl->SetCurrentLayer(Doc()->LayerTable().LayerCount()));
    EXPECT_EQ(Doc()->LayerTable().CurrentLayerIndex(), index);
    EXPECT_FALSE(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr)->SetCurrentLayer(0));
}

}  // namespace
