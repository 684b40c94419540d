/*
 * Checks how the material manager merges ten presets with a document's material table, assigns,
 * replaces and removes materials with undo, reads material files and finds its folders. Two kinds
 * of number run through the tests: a position in the manager's list, which SetCurrentIndex and
 * RemoveMaterial take, and an index into the document's table, which object attributes hold;
 * GetList() turns the first into the second. The list is built by Reload() or by the first
 * GetMaterialNames(), and building it adds missing presets to the table, so expected counts depend
 * on what was called before. The fixture gives each test its own HevKrMaterialManagerImpl, while
 * the tests of document opening and of folders go through HevKrMaterialManager.
 */
#include "model/document/HevKrMaterialManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"

namespace {

// Turns the text into a standard string, so that whole name lists can be compared with one
// EXPECT_EQ.
std::u16string U(const HevKrWString& text) { return text.ToStdWString(); }

std::vector<std::u16string> U(const std::vector<HevKrWString>& texts) {
    std::vector<std::u16string> out;
    for (const HevKrWString& t : texts) {
        out.push_back(U(t));
    }
    return out;
}

// What is not a parameter is fixed, so two results with the same colour and shine differ in name
// alone. The manager then takes them for one appearance: "Red" and "Red again" share a single list
// entry.
ON_Material MakeMaterial(const char16_t* name, const ON_Color& diffuse, double shine = 10.0) {
    ON_Material m;
    m.SetName(ON_wString(name));
    m.SetDiffuse(diffuse);
    m.SetAmbient(ON_Color(1, 2, 3));
    m.SetEmission(ON_Color(4, 5, 6));
    m.SetSpecular(ON_Color(7, 8, 9));
    m.SetShine(shine);
    m.SetTransparency(0.25);
    m.SetReflectivity(0.5);
    return m;
}

// The appearance of "Blue Metal", written out here from the presets table.
ON_Material BlueMetalLookalike(const char16_t* name) {
    // Transparency and reflectivity are left at the defaults of ON_Material. The result must match
    // the preset in every value the manager compares; if one differed, opening a document with it
    // would add ten presets instead of nine.
    ON_Material m;
    m.SetName(ON_wString(name));
    m.SetDiffuse(ON_Color(0, 0, 255));
    m.SetAmbient(ON_Color(216, 133, 94));
    m.SetEmission(ON_Color(15, 15, 15));
    m.SetSpecular(ON_Color(255, 255, 255));
    m.SetShine(52);
    return m;
}

// The order counts as much as the names: it is the order of the list, and in an empty table also
// that of the indexes, so 0 is "Blue Metal", 1 is "Clay" and 5 is "Chrome".
const std::vector<std::u16string> kPresetNames = {
    u"Blue Metal", u"Clay",   u"Lack 1",    u"Material 1",          u"Aluminium Matt",
    u"Chrome",     u"Glass Red", u"Glass Intransparent", u"Anthrazit ", u"Plastic Black "};

class MaterialManagerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // Making the manager does not build its list. Tests can therefore fill the table first, or
        // look at the state before any build.
        m_impl = HevKrMakeRef<HevKrMaterialManagerImpl>();
    }

    HevKrMaterialManagerImpl& Impl() { return *m_impl; }
    const CRhinoMaterialTable& Table() const { return Doc()->MaterialTable(); }

    // Answers the place in the manager's list, not the table index, and -1 when the name is not
    // listed. It asks for the names, so on a manager without a list it also builds one and adds
    // the presets to the document.
    int PositionOfName(const std::u16string& name) {
        const std::vector<std::u16string> names = U(Impl().GetMaterialNames());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static HevKrRefPtr<HevKrFeatureInfoImpl> Ref(const CRhinoObject* object) {
        HevKrRefPtr<HevKrFeatureInfoImpl> ref = HevKrMakeRef<HevKrFeatureInfoImpl>();
        ref->SetObject(object);
        return ref;
    }

    // Index and source are set apart from each other because the manager treats them apart: an
    // object can carry a material index and still take its material from the layer.
    static ON_3dmObjectAttributes WithMaterial(int index, ON::object_material_source source) {
        ON_3dmObjectAttributes a = Attributes();
        a.m_material_index = index;
        a.SetMaterialSource(source);
        return a;
    }

    // The live object with the model id (attributes change in place, but a
    // test should not rely on that).
    const CRhinoObject* Live(const CRhinoObject* object) const {
        CRhinoObjRef ref(object);
        return ref.Object();
    }

    HevKrRefPtr<HevKrMaterialManagerImpl> m_impl;
};

TEST_F(MaterialManagerTest, PresetsAreMadeInOrderWithExactNamesAndOwnIds) {
    // The id has to be set before the names are asked for, since that call makes the presets and
    // they are expected to carry it.
    SetPlugInUuid("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    const std::vector<std::u16string> names = U(Impl().GetMaterialNames());
    EXPECT_EQ(names, kPresetNames);
    // Trailing blanks are part of the names.
    EXPECT_EQ(names[8].back(), u' ');
    EXPECT_EQ(names[9].back(), u' ');
    // Asking for the names was enough to put the presets into the document; no Reload() was called
    // here.
    ASSERT_EQ(Table().MaterialCount(), 10);

    std::set<std::string> ids;
    const ON_UUID plugin = GetPlugInUuid();
    ASSERT_FALSE(ON_UuidIsNil(plugin));
    for (int i = 0; i < Table().MaterialCount(); ++i) {
        const ON_Material& m = Table()[i];
        EXPECT_EQ(m.MaterialPlugInId(), plugin);
        EXPECT_FALSE(ON_UuidIsNil(m.Id()));
        // A UUID in text form takes 36 characters and a terminating null, so 40 is enough for
        // ON_UuidToString. The set drops repeated ids, which is why its size is compared with the
        // number of presets afterwards.
        char text[40];
        ids.insert(ON_UuidToString(m.Id(), text));
        EXPECT_TRUE(m.IsValid());
    }
    EXPECT_EQ(ids.size(), 10u) << "every preset has its own component id";

    ASSERT_GE(Impl().GetSurfaceDefault(), 0);
    ASSERT_GE(Impl().GetMeshDefault(), 0);
    EXPECT_EQ(Table()[Impl().GetSurfaceDefault()].Name(), ON_wString(u"Blue Metal"));
    EXPECT_EQ(Table()[Impl().GetMeshDefault()].Name(), ON_wString(u"Clay"));
    // "Blue Metal" was made first, into an empty list: it is current.
    EXPECT_EQ(Impl().GetCurrentIndex(), 0);

    // Values of two rows against the table of presets; "Clay" takes the
    // meshes' global display colour.
    const ON_Material& glass = Table()[6];
    // Index 6 is "Glass Red", the seventh preset; the table was empty before, so preset order and
    // table index agree.
    EXPECT_EQ(glass.Diffuse(), ON_Color(181, 20, 20));
    EXPECT_EQ(glass.Specular(), ON_Color(115, 115, 115));
    EXPECT_EQ(glass.Shine(), 67);
    EXPECT_EQ(glass.Transparency(), 0.2);
    EXPECT_EQ(glass.Reflectivity(), 0.76);
    const std::vector<int> meshes =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorMeshes"))->GetInts();
    ASSERT_GE(meshes.size(), 3u);
    EXPECT_EQ(Table()[1].Diffuse(), ON_Color(meshes[0], meshes[1], meshes[2]));

    // A second reload finds every preset: nothing is added.
    Impl().Reload();
    EXPECT_EQ(Table().MaterialCount(), 10);
    EXPECT_EQ(U(Impl().GetMaterialNames()), kPresetNames);
    SetPlugInUuid("");
}

TEST_F(MaterialManagerTest, DocumentMaterialsListedOncePerAppearance) {
    // Two that differ only in name, two unnamed of different looks, one
    // deleted.
    CRhinoMaterialTable& table = Doc()->MaterialTable();
    // These go into the table before the manager first looks at it, so they take the lower indexes
    // and the presets come after them. The list still puts the presets first: its position 10
    // holds red, the first index in the table.
    const int red = table.AddMaterial(MakeMaterial(u"Red", ON_Color(255, 0, 0)));
    table.AddMaterial(MakeMaterial(u"Red again", ON_Color(255, 0, 0)));
    table.AddMaterial(MakeMaterial(u"", ON_Color(0, 255, 0)));
    table.AddMaterial(MakeMaterial(u"", ON_Color(0, 0, 1)));
    const int gone = table.AddMaterial(MakeMaterial(u"Gone", ON_Color(9, 9, 9)));
    ASSERT_TRUE(table.DeleteMaterial(gone));

    std::vector<std::u16string> expected = kPresetNames;
    // The number in a default name counts the unnamed materials, not list positions or table
    // indexes. Ten presets, one entry for both reds and two unnamed ones make the 13 entries
    // expected below.
    expected.insert(expected.end(), {u"Red", u"DefaultName_1", u"DefaultName_2"});
    EXPECT_EQ(U(Impl().GetMaterialNames()), expected);
    EXPECT_EQ(Impl().GetCount(), 13);
    EXPECT_EQ(Impl().GetList()[10], red);

    // Positions run from 0 to 12 here, so 13 is the first one past the end. A refused position has
    // to return false.
    EXPECT_FALSE(Impl().SetCurrentIndex(13));
    EXPECT_FALSE(Impl().SetCurrentIndex(-1));
    EXPECT_TRUE(Impl().SetCurrentIndex(12));
    EXPECT_EQ(Impl().GetCurrentIndex(), 12);
}

// Starts the document event watcher for one test; on the way out stops it
// and takes the manager off it, so that later tests open documents without
// the presets being added.
struct WatcherRun {
    WatcherRun() { HevKrDocumentEventWatcher::Instance().Start(); }
    ~WatcherRun() {
        HevKrDocumentEventWatcher::Instance().Stop();
        HevKrMaterialManager::Instance().UnsubscribeAll();
    }
};

TEST_F(MaterialManagerTest, OpeningADocumentReusesALookalikeOfBlueMetal) {
    // Kept across the scopes below: Instance() returns the one shared manager, so the pointer
    // stays good after the first WatcherRun has ended.
    HevKrMaterialManager* manager = nullptr;
    {
        WatcherRun run;
        manager = &HevKrMaterialManager::Instance();
        int lookalike = -1;
        // The callback fills the table while the document is still being opened. The manager
        // rebuilds its list at the end of the open, so it meets both materials before it decides
        // which presets are missing.
        CRhinoDoc* opened = zh::App::OpenDocument(u"/tmp/materials.3dm", [&](CRhinoDoc& doc) {
            doc.MaterialTable().AddMaterial(MakeMaterial(u"Mine", ON_Color(10, 20, 30)));
            lookalike = doc.MaterialTable().AddMaterial(BlueMetalLookalike(u"Steel"));
        });
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(RhinoApp().ActiveDoc(), opened);
        // The end of the open rebuilt the list: nine presets added, the
        // lookalike serving as "Blue Metal".
        EXPECT_EQ(opened->MaterialTable().MaterialCount(), 11);
        EXPECT_EQ(manager->GetImpl().GetSurfaceDefault(), lookalike);
        // "Blue Metal" is absent because no such material was made. The lookalike keeps its own
        // name and its place among the document's materials, although it serves as the surface
        // default: nine presets, "Mine" and "Steel" make 11.
        std::vector<std::u16string> expected(kPresetNames.begin() + 1, kPresetNames.end());
        expected.insert(expected.end(), {u"Mine", u"Steel"});
        EXPECT_EQ(U(manager->GetMaterialNames()), expected);
        EXPECT_EQ(manager->GetCount(), 11);
    }
    {
        // After the watcher was stopped and started again the manager
        // listens again.
        WatcherRun run;
        // Called for its effect alone. The end of the previous run took the manager off the
        // watcher, and Instance() puts it back on; the third document below is opened without this
        // call and gets no presets.
        HevKrMaterialManager::Instance();
        CRhinoDoc* second = zh::App::OpenDocument(u"/tmp/empty.3dm", [](CRhinoDoc&) {});
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(U(manager->GetMaterialNames()), kPresetNames);
        EXPECT_EQ(second->MaterialTable().MaterialCount(), 10);
    }
    // Taken off the watcher, the manager leaves opened documents alone.
    WatcherRun run;
    CRhinoDoc* third = zh::App::OpenDocument(u"/tmp/third.3dm", [](CRhinoDoc&) {});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->MaterialTable().MaterialCount(), 0);
}

TEST_F(MaterialManagerTest, AssignSetsOwnMaterialInOneUndoableRecord) {
    CRhinoObject* box = AddBox();
    CRhinoObject* mesh = AddMesh();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(mesh, nullptr);
    const int chrome = PositionOfName(u"Chrome");
    // The current entry is chosen by list position, but the objects must end up with the table
    // index, which GetList() supplies on the next line.
    ASSERT_TRUE(Impl().SetCurrentIndex(chrome));
    const int chromeIndex = Impl().GetList()[static_cast<std::size_t>(chrome)];

    const int undoBefore = Doc()->UndoRecordCount();
    // Between the two real objects stand a reference with no object and a null pointer. Both are
    // passed over, and the call still has to return true and reach the mesh behind them.
    const std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>> refs = {Ref(box), HevKrMakeRef<HevKrFeatureInfoImpl>(),
                                                                 HevKrRefPtr<HevKrFeatureInfoImpl>(), Ref(mesh)};
    zh::App::ClearRedrawRequests();
    EXPECT_TRUE(Impl().AssignMaterial(refs));
    EXPECT_FALSE(zh::App::RedrawRequests().empty()) << "the views are regenerated";
    for (const CRhinoObject* o : {Live(box), Live(mesh)}) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Attributes().m_material_index, chromeIndex);
        EXPECT_EQ(o->Attributes().MaterialSource(), ON::material_from_object);
    }
    // Two objects changed but one record was added, so the single Undo() below must restore both
    // the box and the mesh.
    EXPECT_EQ(Doc()->UndoRecordCount(), undoBefore + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Assign Material"));

    ASSERT_TRUE(Doc()->Undo());
    // The undo brings back the source as well as the index. An object left with index -1 but
    // material_from_object would not be in its earlier state.
    EXPECT_EQ(Live(box)->Attributes().m_material_index, -1);
    EXPECT_EQ(Live(box)->Attributes().MaterialSource(), ON::material_from_layer);
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, -1);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, chromeIndex);
    // Assignments leave the list alone.
    EXPECT_EQ(U(Impl().GetMaterialNames()), kPresetNames);
}

TEST_F(MaterialManagerTest, AssignAndReplaceNeedACurrentEntry) {
    CRhinoObject* box = AddBox();
    HevKrMaterialManagerImpl& empty = Impl();  // list never built
    EXPECT_EQ(empty.GetCurrentIndex(), -1);
    // With no list there is no current entry, so these calls return false. They must not build the
    // list on the way either: the table still has no materials at the end, where a build would
    // have left ten.
    EXPECT_FALSE(empty.AssignMaterial({Ref(box)}));
    EXPECT_FALSE(empty.ReplaceMaterial(*Ref(box)));
    EXPECT_FALSE(empty.RemoveMaterial(0));
    EXPECT_EQ(Live(box)->Attributes().m_material_index, -1);
    EXPECT_EQ(Doc()->MaterialTable().MaterialCount(), 0);

    // A reference without a host object makes a replacement fail.
    Impl().Reload();
    // The reload made the first preset current, so this false can come only from the reference.
    EXPECT_FALSE(Impl().ReplaceMaterial(HevKrFeatureInfoImpl()));
}

// Replacement goes by appearance, not by table index, and covers the document rather than just the
// object passed in. An object with index -1 counts as having the default of its kind, "Blue Metal"
// for surfaces and "Clay" for meshes. So plain, box and meshSteel match although their indexes
// differ, while meshPlain and boxOther do not.
TEST_F(MaterialManagerTest, ReplaceThroughASurfaceWithoutMaterialIndex) {
    Impl().Reload();
    const int blue = Impl().GetSurfaceDefault();
    CRhinoMaterialTable& table = Doc()->MaterialTable();
    const int steel = table.AddMaterial(BlueMetalLookalike(u"Steel"));
    const int other = table.AddMaterial(MakeMaterial(u"Other", ON_Color(1, 1, 1)));

    CRhinoObject* plain = AddPlaneSurface(TiltedPlane());   // no index: Blue Metal
    CRhinoObject* box = AddBox();                           // polysurface, no index
    const ON_3dmObjectAttributes steelAttrs = WithMaterial(steel, ON::material_from_layer);
    CRhinoObject* meshSteel = AddMesh(&steelAttrs);         // looks like Blue Metal
    CRhinoObject* meshPlain = AddMesh();                    // no index: Clay
    const ON_3dmObjectAttributes otherAttrs = WithMaterial(other, ON::material_from_object);
    CRhinoObject* boxOther = AddBox(&otherAttrs);
    const ON_3dmObjectAttributes blueAttrs = WithMaterial(blue, ON::material_from_object);
    CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), &blueAttrs);  // not walked
    for (const CRhinoObject* o : {plain, box, meshSteel, meshPlain, boxOther, curve}) {
        ASSERT_NE(o, nullptr);
    }

    const int chrome = PositionOfName(u"Chrome");
    ASSERT_TRUE(Impl().SetCurrentIndex(chrome));
    // The table index of "Chrome", which the changed objects must carry.
    const int t = Impl().GetList()[static_cast<std::size_t>(chrome)];
    EXPECT_TRUE(Impl().ReplaceMaterial(*Ref(plain)));
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Replace Material"));

    for (const CRhinoObject* o : {plain, box, meshSteel}) {
        EXPECT_EQ(Live(o)->Attributes().m_material_index, t);
        // meshSteel took its material from the layer before. The source has to change along with
        // the index, or the new index would not take effect on the object.
        EXPECT_EQ(Live(o)->Attributes().MaterialSource(), ON::material_from_object);
    }
    EXPECT_EQ(Live(meshPlain)->Attributes().m_material_index, -1);
    EXPECT_EQ(Live(boxOther)->Attributes().m_material_index, other);
    EXPECT_EQ(Live(curve)->Attributes().m_material_index, blue);

    ASSERT_TRUE(Doc()->Undo());
    // Each object gets back its own earlier index, not a common one: steel for this mesh, -1 for
    // plain.
    EXPECT_EQ(Live(meshSteel)->Attributes().m_material_index, steel);
    EXPECT_EQ(Live(meshSteel)->Attributes().MaterialSource(), ON::material_from_layer);
    EXPECT_EQ(Live(plain)->Attributes().m_material_index, -1);
}

TEST_F(MaterialManagerTest, ReplaceThroughAnIndexOutsideTheTableChangesNothingElse) {
    Impl().Reload();
    // A black material that the table's default answer would look like.
    ON_Material black;
    black.SetName(ON_wString(u"Black"));
    const int blackIndex = Doc()->MaterialTable().AddMaterial(black);
    const ON_3dmObjectAttributes blackAttrs = WithMaterial(blackIndex, ON::material_from_object);
    CRhinoObject* mesh = AddMesh(&blackAttrs);
    // Index 500 lies far outside a table of eleven materials. If it were looked up all the same
    // and gave a default material, the mesh with the black one would match it and be changed too.
    const ON_3dmObjectAttributes danglingAttrs = WithMaterial(500, ON::material_from_object);
    CRhinoObject* dangling = AddMesh(&danglingAttrs);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(dangling, nullptr);
    ASSERT_TRUE(Impl().SetCurrentIndex(PositionOfName(u"Chrome")));
    // The call succeeds although it changes nothing: even the object it was given keeps its index
    // 500.
    EXPECT_TRUE(Impl().ReplaceMaterial(*Ref(dangling)));
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, blackIndex);
    EXPECT_EQ(Live(dangling)->Attributes().m_material_index, 500);
}

// Both reds share one list entry, so removing that entry deletes both materials from the table.
// Objects that use either of them on their own get the default of their kind, a mesh the mesh
// default and a box the surface default.
TEST_F(MaterialManagerTest, RemoveGivesDefaultsToObjectsUsingTheMaterialOnTheirOwn) {
    CRhinoMaterialTable& table = Doc()->MaterialTable();
    const int red = table.AddMaterial(MakeMaterial(u"Red", ON_Color(255, 0, 0)));
    const int redToo = table.AddMaterial(MakeMaterial(u"Red too", ON_Color(255, 0, 0)));
    Impl().Reload();

    const ON_3dmObjectAttributes own = WithMaterial(red, ON::material_from_object);
    const ON_3dmObjectAttributes ownToo = WithMaterial(redToo, ON::material_from_object);
    const ON_3dmObjectAttributes layer = WithMaterial(red, ON::material_from_layer);
    CRhinoObject* mesh = AddMesh(&own);
    CRhinoObject* box = AddBox(&ownToo);
    CRhinoObject* meshByLayer = AddMesh(&layer);

    const int position = PositionOfName(u"Red");
    ASSERT_GE(position, 0);
    EXPECT_TRUE(Impl().RemoveMaterial(position));
    EXPECT_TRUE(table.IsDeleted(red));
    EXPECT_TRUE(table.IsDeleted(redToo));
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, Impl().GetMeshDefault());
    EXPECT_EQ(Live(mesh)->Attributes().MaterialSource(), ON::material_from_object);
    EXPECT_EQ(Live(box)->Attributes().m_material_index, Impl().GetSurfaceDefault());
    // This mesh takes its material from the layer, so its attributes stay as they were, though the
    // index now names a deleted material.
    EXPECT_EQ(Live(meshByLayer)->Attributes().m_material_index, red);
    EXPECT_EQ(Live(meshByLayer)->Attributes().MaterialSource(), ON::material_from_layer);
    EXPECT_EQ(U(Impl().GetMaterialNames()), kPresetNames);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Remove Material"));

    // One undo step brings back the materials and the attributes.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_FALSE(table.IsDeleted(red));
    EXPECT_FALSE(table.IsDeleted(redToo));
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, red);
    EXPECT_EQ(Live(box)->Attributes().m_material_index, redToo);

    // Both ends of the range are tried: valid positions run from 0 to GetCount() - 1.
    EXPECT_FALSE(Impl().RemoveMaterial(-1));
    EXPECT_FALSE(Impl().RemoveMaterial(Impl().GetCount()));
}

TEST_F(MaterialManagerTest, RemovingAPresetLeavesNoObjectOnADeletedMaterial) {
    Impl().Reload();
    // Has to be read before the removal, because the surface default has another index afterwards.
    const int oldBlue = Impl().GetSurfaceDefault();
    const ON_3dmObjectAttributes own = WithMaterial(oldBlue, ON::material_from_object);
    CRhinoObject* box = AddBox(&own);
    ASSERT_TRUE(Impl().RemoveMaterial(PositionOfName(u"Blue Metal")));
    const CRhinoMaterialTable& table = Doc()->MaterialTable();
    EXPECT_TRUE(table.IsDeleted(oldBlue));
    // The preset is made again and the box points at it.
    const int newBlue = Impl().GetSurfaceDefault();
    ASSERT_GE(newBlue, 0);
    // The preset comes back as a new table entry; the deleted one is not revived. An object still
    // holding the old index would therefore point at a deleted material, which is why the box must
    // be moved to the new one.
    EXPECT_NE(newBlue, oldBlue);
    EXPECT_FALSE(table.IsDeleted(newBlue));
    EXPECT_EQ(table[newBlue].Name(), ON_wString(u"Blue Metal"));
    EXPECT_EQ(Live(box)->Attributes().m_material_index, newBlue);
    EXPECT_EQ(U(Impl().GetMaterialNames()), kPresetNames);
}

// Adds a directory of its own for each test, named after the run's seed and the test, so tests in
// one run do not see each other's files.
class MaterialFileTest : public MaterialManagerTest {
protected:
    void SetUp() override {
        MaterialManagerTest::SetUp();
        m_dir = std::filesystem::temp_directory_path() /
                ("orvane-material-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A later run with the same seed gets the same directory name, so whatever an interrupted
        // run left there is removed first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        // Done here and not at the end of the folder test, because googletest runs TearDown even
        // when a fatal assertion has cut the test body short.
        zh::SetProfileRoot("");
        MaterialManagerTest::TearDown();
    }

    // Writes the text in binary mode, so that the carriage return and the control bytes in the
    // samples reach the file unchanged. The stream is a temporary and closes at the end of its
    // statement, so the file is complete before the manager reads it.
    HevKrWString Write(const std::string& file, const std::string& text) {
        const std::filesystem::path path = m_dir / file;
        std::ofstream(path, std::ios::binary) << text;
        const std::u16string wide = Utf8ToStdWString(HevKrString(path.string().c_str()));
        return HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
    }

    std::filesystem::path m_dir;
};

// Mixes two spellings on purpose: the diffuse colour is a color element with a type attribute and
// ends in a carriage return and line feed, while the other values have elements of their own.
// Colour components are fractions from 0 to 1.
const char* kSatin =
    "<material>\n"
    "  <color type=\"diffuse\">0.4,0.2,1</color>\r\n"
    "  <ambient>0,0.4,0</ambient>\n"
    "  <emission>0.2,0.2,0.2</emission>\n"
    "  <specular>1,1,1</specular>\n"
    "  <shine>30</shine>\n"
    "  <transparency>0.25</transparency>\n"
    "  <reflectivity>0.5</reflectivity>\n"
    "</material>\n";

TEST_F(MaterialFileTest, AddsTheFilesMaterialOnce) {
    SetPlugInUuid("3f2504e0-4f89-11d3-9a0c-0305e82c3302");
    Impl().Reload();
    const int before = Impl().GetCount();
    const HevKrWString path = Write("Satin Blue.rmtl", kSatin);

    const int position = Impl().AddMaterialFromFile(path);
    // A new material goes to the end of the list, so its position equals the count before the
    // call.
    ASSERT_EQ(position, before);
    ASSERT_EQ(Impl().GetCount(), before + 1);
    const ON_Material& added = Table()[Impl().GetList().back()];
    // The name comes from the file name without its extension; the file's text holds none.
    EXPECT_EQ(added.Name(), ON_wString(u"Satin Blue"));
    // Fractions are scaled by 255: 0.4 gives 102, 0.2 gives 51 and 1 gives 255.
    EXPECT_EQ(added.Diffuse(), ON_Color(102, 51, 255));
    EXPECT_EQ(added.Ambient(), ON_Color(0, 102, 0));
    EXPECT_EQ(added.Emission(), ON_Color(51, 51, 51));
    EXPECT_EQ(added.Specular(), ON_Color(255, 255, 255));
    EXPECT_EQ(added.Shine(), 30.0);
    EXPECT_EQ(added.Transparency(), 0.25);
    EXPECT_EQ(added.Reflectivity(), 0.5);
    EXPECT_EQ(added.MaterialPlugInId(), GetPlugInUuid());
    EXPECT_FALSE(ON_UuidIsNil(added.Id()));
    EXPECT_EQ(U(Impl().GetMaterialNames()).back(), u"Satin Blue");

    // The same look under another name adds nothing and answers the entry
    // that looks like it, even when it is not the last.
    Impl().AddMaterialFromFile(Write("Other.rmtl", "<shine>5</shine>\n<reflectivity>0.1</reflectivity>\n"));
    // "Other" now has the last place and "Satin Blue" the one before it, so an answer that simply
    // named the last entry would fail below.
    const int count = Impl().GetCount();
    const int tableCount = Table().MaterialCount();
    EXPECT_EQ(Impl().AddMaterialFromFile(Write("Copy.rmtl", kSatin)), position);
    EXPECT_EQ(Impl().GetCount(), count);
    EXPECT_EQ(Table().MaterialCount(), tableCount);
    SetPlugInUuid("");
}

// Such a file answers no position, so that a caller making the answer
// current keeps its current material.
TEST_F(MaterialFileTest, UnreadableOrOutOfRangeFilesAddNothingAndAnswerNoPosition) {
    Impl().Reload();
    const int count = Impl().GetCount();
    ASSERT_GE(count, 2);
    ASSERT_TRUE(Impl().SetCurrentIndex(0));
    const int tableCount = Table().MaterialCount();
    struct Case {
        const char* file;
        std::string text;
    };
    // A single value is not enough for a material, while the two in "Other.rmtl" above are. The
    // truncated case keeps 30 characters of the sample, which ends inside the type attribute,
    // after the letters "diff". Shine, transparency and reflectivity out of range or not a number
    // make the whole file fail.
    const std::vector<Case> cases = {
        {"missing.rmtl", ""},  // not written below
        {"garbage.rmtl", "not a material at all\n\x01\x02\xff\n"},
        {"one-line.rmtl", "<shine>5</shine>\n"},
        {"nan.rmtl", "<shine>nan</shine>\n<transparency>nan</transparency>\n"},
        {"negative.rmtl", "<shine>-4</shine>\n<reflectivity>3</reflectivity>\n"},
        {"huge.rmtl", "<shine>1e308</shine>\n<transparency>inf</transparency>\n"},
        {"empty.rmtl", std::string()},
        {"truncated.rmtl", std::string(kSatin).substr(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        HevKrWString path;
        // The path is put together by hand here because Write() would create the file that has to
        // be missing.
        if (std::string(c.file) == "missing.rmtl") {
            const std::u16string wide = Utf8ToStdWString(HevKrString((m_dir / c.file).string().c_str()));
            path = HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
        } else {
            path = Write(c.file, c.text);
        }
        const int answer = Impl().AddMaterialFromFile(path);
        EXPECT_EQ(answer, -1);
        EXPECT_FALSE(Impl().SetCurrentIndex(answer));
        EXPECT_EQ(Impl().GetCurrentIndex(), 0);
        EXPECT_EQ(Impl().GetCount(), count);
        EXPECT_EQ(Table().MaterialCount(), tableCount);
    }
}

// Colours are treated more mildly than the other values: the file is still accepted and its
// components are brought into range, with a printed message.
TEST_F(MaterialFileTest, ColoursOutsideTheirRangeAreLimitedAndSaidWithTheFile) {
    Impl().Reload();
    zh::App::ClearPrintedTexts();
    const HevKrWString path = Write("Hot.rmtl", "<diffuse>1.5,-0.25,0.5</diffuse>\n<shine>30</shine>\n");
    ASSERT_GE(Impl().AddMaterialFromFile(path), 0);
    // 1.5 is limited to 1 and gives 255, and -0.25 is limited to 0. 0.5 times 255 is 127.5, and
    // the fraction is dropped, not rounded up.
    EXPECT_EQ(Table()[Impl().GetList().back()].Diffuse(), ON_Color(255, 0, 127));
    const std::vector<std::u16string>& printed = zh::App::PrintedTexts();
    // Two components were out of range, yet there is one message for the whole colour.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], Utf8ToStdWString(HevKrString(
                              ((m_dir / "Hot.rmtl").string() + ": line 1: diffuse 1.5,-0.25,0.5 is outside 0 to 1; "
                                                                "limited to it\n")
                                  .c_str())));
}

TEST_F(MaterialFileTest, MaterialFoldersUseRenderContentWhereItExists) {
    zh::SetProfileRoot((m_dir / "profile").string());
    // A manager of its own: the singleton would stay subscribed to the
    // document event watcher after the test.
    HevKrRefPtr<HevKrMaterialManager> own = HevKrMakeRef<HevKrMaterialManager>();
    HevKrMaterialManager& manager = *own;
    ON_wString roamingLanguage;
    ON_wString roamingData;
    ON_wString localLanguage;
    ON_wString localData;
    ASSERT_TRUE(CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder(roamingLanguage));
    ASSERT_TRUE(CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder(roamingData));
    ASSERT_TRUE(CRhinoFileUtilities::GetRhinoLocalProfileCurrentLanguageFolder(localLanguage));
    ASSERT_TRUE(CRhinoFileUtilities::GetRhinoLocalProfileDataFolder(localData));

    std::vector<std::u16string> folders = U(manager.GetMaterialFolders());
    // There are four different folders but five entries, because the roaming language folder
    // stands both first and last.
    ASSERT_EQ(folders.size(), 5u);
    EXPECT_EQ(folders, (std::vector<std::u16string>{roamingLanguage.Str(), roamingData.Str(), localLanguage.Str(),
                                                    localData.Str(), roamingLanguage.Str()}));
    EXPECT_EQ(U(manager.GetPresetFolder()), roamingLanguage.Str());

    // With a "Render Content" folder under the current-language folder.
    const std::u16string content = roamingLanguage.Str() + u"Render Content/";
    // The folder is made after the same manager has already answered once. The new answers below
    // show that it looks for the folder on each call and does not keep its first result.
    std::filesystem::create_directories(ToUtf8StdString(HevKrWString(content.c_str(), static_cast<int>(content.size()))));
    folders = U(manager.GetMaterialFolders());
    // "Render Content" takes both places of the language folder, the first and the last; the data
    // folders between them do not change.
    EXPECT_EQ(folders.front(), content);
    EXPECT_EQ(folders.back(), content);
    EXPECT_EQ(folders[1], roamingData.Str());
    EXPECT_EQ(U(manager.GetPresetFolder()), content);
}

// Records each material event as a pair of event and table index, in order of arrival, so a test
// can compare whole sequences and not just counts.
class MaterialEventCounter : public CRhinoEventWatcher {
public:
    void MaterialTableEvent(material_event event, const CRhinoMaterialTable&, int index,
                            const ON_Material*) override {
        events.emplace_back(static_cast<int>(event), index);
    }
    std::vector<std::pair<int, int>> events;
};

TEST_F(MaterialManagerTest, TableEventsTellEveryAdditionAndDeletion) {
    MaterialEventCounter watcher;
    watcher.Register();
    Impl().Reload();
    ASSERT_EQ(watcher.events.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(watcher.events[static_cast<std::size_t>(i)],
                  std::make_pair(static_cast<int>(CRhinoEventWatcher::material_added), i));
    }
    watcher.events.clear();
    const int red = Doc()->MaterialTable().AddMaterial(MakeMaterial(u"Red", ON_Color(255, 0, 0)));
    // Brings "Red" into the list so that it can be found by name. The events up to here are
    // cleared next, which leaves those of the removal on their own.
    Impl().Reload();
    watcher.events.clear();
    ASSERT_TRUE(Impl().RemoveMaterial(PositionOfName(u"Red")));
    ASSERT_EQ(watcher.events.size(), 1u);
    EXPECT_EQ(watcher.events[0], std::make_pair(static_cast<int>(CRhinoEventWatcher::material_deleted), red));
    watcher.events.clear();
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_EQ(watcher.events.size(), 1u);
    // The undo revives the same table entry: the event is an undelete with the old index, not an
    // addition with a new one.
    EXPECT_EQ(watcher.events[0], std::make_pair(static_cast<int>(CRhinoEventWatcher::material_undeleted), red));

    // Removing a preset makes it again: deleted, then added, in one step.
    watcher.events.clear();
    const int chrome = Impl().GetList()[static_cast<std::size_t>(PositionOfName(u"Chrome"))];
    // Read before the removal, as it is the index the remade preset will get. With ten presets and
    // "Red" in the table it is 11, while "Chrome" has index 5.
    const int next = Doc()->MaterialTable().MaterialCount();
    ASSERT_TRUE(Impl().RemoveMaterial(PositionOfName(u"Chrome")));
    EXPECT_EQ(watcher.events,
              (std::vector<std::pair<int, int>>{{CRhinoEventWatcher::material_deleted, chrome},
                                                {CRhinoEventWatcher::material_added, next}}));
    ASSERT_TRUE(Doc()->Undo());
    // One undo reverses both halves of the step: the first "Chrome" is live again and its
    // replacement is deleted.
    EXPECT_FALSE(Table().IsDeleted(chrome));
    EXPECT_TRUE(Table().IsDeleted(next));
    // The list the undo left behind named the deleted copy: it is rebuilt
    // on use and lists the live one.
    std::vector<std::u16string> expected = kPresetNames;
    // "Chrome" is back in its preset place and "Red" follows the presets, so the undo leaves no
    // trace in the order of the list.
    expected.push_back(u"Red");
    EXPECT_EQ(U(Impl().GetMaterialNames()), expected);
    for (std::int32_t entry : Impl().GetList()) {
        EXPECT_FALSE(Table().IsDeleted(entry));
    }
    // The watcher is a local object, so it is taken off the host before it goes out of scope.
    watcher.UnRegister();
}

}  // namespace
