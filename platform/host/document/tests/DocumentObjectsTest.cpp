// The stand-in document's object table: identity through add, replace, delete
// and attribute changes, FromId, selection and highlight, user data.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/host/document/rhinoSdk.h"

namespace {

// Checks a document's object table from outside: objects are added, replaced, deleted, changed and
// selected, then looked up by pointer, id, serial number and reference. The document owns what it
// accepts and keeps replaced or deleted objects readable, so the tests can go on comparing raw
// pointers until another document takes its place. Two random tests run a plain vector beside the
// table, with stacks of earlier states that mirror undo and redo. The last two tests need no
// document and use user data and attributes on their own.
ON_Brep* MakePlaneBrep(double size)
{
    ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    // With the last argument true the parameter domain follows the extents, so parameters run from
    // 0 to size just as lengths do.
    plane->SetExtents(0, ON_Interval(0.0, size), true);
    plane->SetExtents(1, ON_Interval(0.0, size), true);
    // Create takes a reference to an ON_Surface pointer, hence this variable. The brep takes the
    // surface over, so it is not deleted here; the brep itself belongs to the caller.
    ON_Surface* srf = plane;
    return ON_Brep::Create(srf);
}

// One quad on vertices 0 to 3. The component test relies on these counts: vertex 3 and face 0
// exist, vertex 4 does not.
ON_Mesh MakeQuadMesh()
{
    ON_Mesh mesh(1, 4, false, false);
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(1, 1, 0));
    mesh.SetVertex(3, ON_3dPoint(0, 1, 0));
    mesh.SetQuad(0, 0, 1, 2, 3);
    return mesh;
}

// Counts live instances, to see records destroyed with their owner.
class CountingUserData : public ON_UserData {
public:
    // Shared by all tests in the program, so they compare it with a value read earlier and not
    // with zero.
    static int s_alive;
    // One fixed id for the whole class: it is the look-up key, and two records of this class
    // therefore clash on one object.
    static ON_UUID Id() { return ON_UuidFromString("5a0c1f3e-8d2b-4e6a-9c71-0b3d5e7f9a11"); }
    CountingUserData()
    {
        m_userdata_uuid = Id();
        // In openNURBS a copy count above zero asks for the record to be copied with its owner.
        // The tests below still expect copies and replacements to come without it.
        m_userdata_copycount = 1;
        ++s_alive;
    }
    ~CountingUserData() override { --s_alive; }
};
int CountingUserData::s_alive = 0;

class DocumentObjects : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }
    CRhinoDoc* doc = nullptr;
};

TEST_F(DocumentObjects, NewDocumentHasItsOwnSerialAndNoObjects)
{
    // Read now, because the document is gone once the next one is made, and its serial must then
    // find nothing.
    const unsigned int first = doc->RuntimeSerialNumber();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(RhinoApp().ActiveDoc(), doc);
    EXPECT_EQ(doc->ModelName(), ON_wString(u"Untitled"));
    CRhinoDoc* second = zh::App::NewDocument();
    EXPECT_GT(second->RuntimeSerialNumber(), first);
    EXPECT_EQ(CRhinoDoc::FromRuntimeSerialNumber(first), nullptr);
    EXPECT_EQ(CRhinoDoc::FromRuntimeSerialNumber(second->RuntimeSerialNumber()), second);
    EXPECT_TRUE(second->ObjectTable().empty());
    // A pointer kept to a closed document never names the one that
    // replaced it: several replacements in a row, each at a new address.
    CRhinoDoc* previous = second;
    for (int i = 0; i < 4; ++i) {
        CRhinoDoc* next = zh::App::NewDocument();
        // Compares addresses only; previous is not dereferenced, as its document is already
        // closed.
        EXPECT_NE(next, previous);
        previous = next;
    }
}

TEST_F(DocumentObjects, AddingCopiesGeometryAndGivesIncreasingSerials)
{
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3));
    // Reading the next serial does not use it up: the object added on the following line gets
    // exactly this number.
    const unsigned int next = CRhinoObject::NextRuntimeObjectSerialNumber();
    CRhinoObject* a = doc->AddCurveObject(line);
    CRhinoObject* b = doc->AddPointObject(ON_3dPoint(4, 5, 6));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->RuntimeSerialNumber(), next);
    EXPECT_GT(b->RuntimeSerialNumber(), a->RuntimeSerialNumber());
    EXPECT_TRUE(ON_UuidIsNotNil(a->ModelObjectId()));
    EXPECT_NE(a->ModelObjectId(), b->ModelObjectId());
    EXPECT_EQ(a->Document(), doc);
    // The object holds its own copy.
    EXPECT_NE(a->Geometry(), &line);
    // Moves the end of the source line after the add. An object that shared the curve would now
    // end at (9, 9, 9).
    line.m_line.to = ON_3dPoint(9, 9, 9);
    EXPECT_EQ(ON_Curve::Cast(a->Geometry())->PointAtEnd(), ON_3dPoint(1, 2, 3));
    // Null attributes: current layer, visible, no name.
    EXPECT_EQ(a->Attributes().m_layer_index, doc->LayerTable().CurrentLayerIndex());
    EXPECT_TRUE(a->Attributes().IsVisible());
    EXPECT_TRUE(a->Attributes().Name().IsEmpty());
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), a->ModelObjectId()), a);
}

TEST_F(DocumentObjects, InvalidGeometryIsRefusedAndLeavesTheTableAlone)
{
    const double nan = std::nan("");
    EXPECT_EQ(doc->AddPointObject(ON_3dPoint(nan, 0, 0)), nullptr);
    EXPECT_EQ(doc->AddPointObject(ON_3dPoint(INFINITY, 0, 0)), nullptr);
    // A line of zero length has finite coordinates but is still refused, so the check looks at the
    // geometry's validity and not only at its numbers.
    ON_LineCurve degenerate(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1));
    EXPECT_EQ(doc->AddCurveObject(degenerate), nullptr);
    EXPECT_TRUE(doc->ObjectTable().empty());
    EXPECT_FALSE(doc->AddObject(nullptr));
    // A real object without geometry is refused like a null pointer, and it keeps serial 0, the
    // mark of an object in no document.
    CRhinoObject* empty = new CRhinoObject(nullptr);
    EXPECT_FALSE(doc->AddObject(empty));
    EXPECT_EQ(empty->RuntimeSerialNumber(), 0u);
    delete empty;  // refused, so still ours
}

TEST_F(DocumentObjects, ObjectOutsideTheDocumentHasSerialZeroUntilAdded)
{
    ON_Point point(1, 2, 3);
    CRhinoObject* object = new CRhinoObject(&point);
    EXPECT_EQ(object->RuntimeSerialNumber(), 0u);
    EXPECT_EQ(object->Document(), nullptr);
    // Success hands the object over to the document, so the test does not delete it.
    ASSERT_TRUE(doc->AddObject(object));
    EXPECT_GT(object->RuntimeSerialNumber(), 0u);
    EXPECT_EQ(object->Document(), doc);
    EXPECT_FALSE(doc->AddObject(object));  // already in a document
}

TEST_F(DocumentObjects, ReplaceMakesANewObjectWithTheSameIdAndCopiedAttributes)
{
    std::unique_ptr<ON_Brep> small(MakePlaneBrep(1.0));
    std::unique_ptr<ON_Brep> large(MakePlaneBrep(2.0));
    ON_3dmObjectAttributes attrs;
    attrs.SetName(u"panel", false);
    // Name, material source and index are all set away from a new object's values, so attributes
    // that were reset and not copied would show.
    attrs.SetMaterialSource(ON::material_from_object);
    attrs.m_material_index = 3;
    // Objects on both sides of the one to be replaced, so that the order check at the end can tell
    // taking its place from being appended.
    CRhinoObject* before = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    CRhinoObject* old = doc->AddBrepObject(*small, &attrs);
    CRhinoObject* after = doc->AddPointObject(ON_3dPoint(1, 0, 0));
    ASSERT_TRUE(old && before && after);
    ASSERT_TRUE(old->AttachUserData(new CountingUserData()));
    // Read after the attach, so it includes the record. The same number after the replace means
    // that the record was neither copied nor destroyed.
    const int alive = CountingUserData::s_alive;
    const ON_UUID id = old->ModelObjectId();
    // Made while the object is live. It resolves when asked, by way of the id, and so later
    // reaches the replacement, unlike a reference made from the object once it is deleted.
    const CRhinoObjRef earlier(old);

    CRhinoObject* replacement = doc->ReplaceObject(earlier, *large);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, old);
    EXPECT_EQ(replacement->ModelObjectId(), id);
    EXPECT_GT(replacement->RuntimeSerialNumber(), old->RuntimeSerialNumber());
    EXPECT_TRUE(old->IsDeleted());
    EXPECT_FALSE(replacement->IsDeleted());
    EXPECT_EQ(replacement->Attributes(), attrs);
    // User data stays with the old object.
    EXPECT_EQ(replacement->GetUserData(CountingUserData::Id()), nullptr);
    EXPECT_NE(old->GetUserData(CountingUserData::Id()), nullptr);
    EXPECT_EQ(CountingUserData::s_alive, alive);
    // FromId and a reference made before the replace find the new object.
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), id), replacement);
    EXPECT_EQ(earlier.Object(), replacement);
    // A reference taken from the deleted object reaches nothing.
    EXPECT_EQ(CRhinoObjRef(old).Object(), nullptr);
    // The deleted object shares its id with the replacement, so deleting through it must fail and
    // not hit the live object.
    EXPECT_FALSE(doc->DeleteObject(CRhinoObjRef(old)));
    EXPECT_FALSE(replacement->IsDeleted());
    // The new object takes the old one's place in the table.
    const std::vector<CRhinoObject*> expected = {before, replacement, after};
    EXPECT_EQ(doc->ObjectTable(), expected);
    // The old object is still readable.
    ASSERT_NE(ON_Brep::Cast(old->Geometry()), nullptr);
    EXPECT_EQ(ON_Brep::Cast(old->Geometry())->m_F.Count(), 1);
}

// The table against a plain vector under random additions, replacements,
// deletions, undos and redos (each change its own undo step): order,
// position (every replacement and deletion has to find its object's place,
// or the table and the model part), and look-up by id. The table is large
// enough that its positions are renumbered many times on the way, and the
// changes fall at its ends as well as in its middle.
TEST_F(DocumentObjects, TableFollowsAVectorModelUnderRandomChanges)
{
    // The fixed seed gives the same sequence on each run, so the step number in a failure message
    // can be reached again.
    std::mt19937 random(20270102u);
    std::vector<CRhinoObject*> model;
    // Stacks of whole tables: the back of the first is the state before the latest change, the
    // back of the second the state a redo returns to. They hold raw pointers, so undo has to bring
    // back the same objects and not copies.
    std::vector<std::vector<CRhinoObject*>> undo_models;
    std::vector<std::vector<CRhinoObject*>> redo_models;
    // Added outside any undo record and without a snapshot, so undoing past the first random step
    // must answer false and leave these in place.
    for (int i = 0; i < 400; ++i) model.push_back(doc->AddPointObject(ON_3dPoint(i, 0, 0)));
    // Needs n of at least 1. A quarter of the picks is the last position, a quarter the first, and
    // half fall anywhere.
    auto pick = [&](size_t n) {
        // Favour the ends, where the cheap paths are, as much as the middle.
        const size_t kind = random() % 4;
        if (kind == 0) return n - 1;
        if (kind == 1) return size_t{0};
        return static_cast<size_t>(random() % n);
    };
    for (int step = 0; step < 4000; ++step) {
        // Of ten values 0 to 2 add, 3 to 5 replace, 6 and 7 delete, 8 undoes and 9 redoes. Adding
        // more often than deleting keeps the table large.
        const unsigned choice = random() % 10;
        if (choice >= 8) {
            const bool undo = choice == 8;
            // Undo and redo are the same move in opposite directions, so only the two stacks
            // change roles.
            auto& from = undo ? undo_models : redo_models;
            auto& to = undo ? redo_models : undo_models;
            // With nothing left to undo or redo, the call must return false, and the table check
            // below must find nothing changed.
            ASSERT_EQ(undo ? doc->Undo() : doc->Redo(), !from.empty());
            if (!from.empty()) {
                // The current state goes onto the other stack before it is overwritten, or the
                // opposite command would have nothing to return to.
                to.push_back(model);
                model = from.back();
                from.pop_back();
            }
        } else {
            // Taken before the change but stored only after the record is closed, so one snapshot
            // stands for one undo step.
            std::vector<CRhinoObject*> before = model;
            const unsigned sn = doc->BeginUndoRecordEx(u"Change");
            // An empty model adds whatever was drawn, since pick and the replace and delete
            // branches need an object.
            if (choice < 3 || model.empty()) {
                model.push_back(doc->AddPointObject(ON_3dPoint(step, 1, 0)));
            } else if (choice < 6) {
                const size_t at = pick(model.size());
                CRhinoObject* replacement = doc->ReplaceObject(CRhinoObjRef(model[at]), ON_3dPoint(step, 2, 0));
                ASSERT_NE(replacement, nullptr);
                model[at] = replacement;
            } else {
                const size_t at = pick(model.size());
                ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(model[at])));
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            }
            ASSERT_TRUE(doc->EndUndoRecord(sn));
            undo_models.push_back(std::move(before));
            // A new change ends the chance to redo, in the document as in the model. Snapshots
            // left here would make the next redo expect true.
            redo_models.clear();
        }
        ASSERT_EQ(doc->ObjectTable(), model) << "after step " << step;
        // Looking up each id is slower than comparing the tables, so it runs at steps 0, 97, 194
        // and so on, 42 times in all.
        if (step % 97 == 0) {
            for (CRhinoObject* o : model) {
                ASSERT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), o->ModelObjectId()), o);
            }
        }
    }
    // Guards the test itself: with a table that had shrunk to a few objects, the checks above
    // would say little.
    EXPECT_GT(model.size(), 100u);
}

// Looking an object up by id answers the live object holding the id and
// nothing for an id no live object holds, through long runs of deletions,
// replacements, undos and redos (ids leaving and coming back, the id table
// growing and refilling): checked for every id ever given against a vector
// model of the live objects.
TEST_F(DocumentObjects, IdsFindTheLiveObjectHoldingThemAndNothingElse)
{
    std::mt19937 random(115u);
    std::vector<CRhinoObject*> model;
    std::vector<std::vector<CRhinoObject*>> undo_models;
    std::vector<std::vector<CRhinoObject*>> redo_models;
    // Entries are not removed, so ids of objects deleted or undone long ago are still looked up
    // and must find nothing.
    std::vector<ON_UUID> ids;
    // Notes the id and passes the object through. Only additions go through it, because a
    // replacement keeps the id of the object it replaces.
    auto made = [&](CRhinoObject* o) {
        ids.push_back(o->ModelObjectId());
        return o;
    };
    for (int i = 0; i < 50; ++i) model.push_back(made(doc->AddPointObject(ON_3dPoint(i, 0, 0))));
    // Scans the model for each id, and the expected answer stays null when no live object holds
    // it. The cost grows as ids times objects, so it does not run at each step.
    const auto check = [&](int step) {
        for (const ON_UUID& id : ids) {
            CRhinoObject* expected = nullptr;
            for (CRhinoObject* o : model) {
                if (o->ModelObjectId() == id) expected = o;
            }
            ASSERT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), id), expected) << "after step " << step;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // Of twelve values 0 to 3 add, 4 and 5 replace, 6 to 8 delete, 9 and 10 undo and 11
        // redoes.
        const unsigned choice = random() % 12;
        if (choice >= 9) {
            // Undo twice as often as redo: ids go and come back.
            const bool undo = choice <= 10;
            auto& from = undo ? undo_models : redo_models;
            auto& to = undo ? redo_models : undo_models;
            ASSERT_EQ(undo ? doc->Undo() : doc->Redo(), !from.empty());
            if (!from.empty()) {
                to.push_back(model);
                model = from.back();
                from.pop_back();
            }
        } else {
            std::vector<CRhinoObject*> before = model;
            const unsigned sn = doc->BeginUndoRecordEx(u"Change");
            if (choice < 4 || model.empty()) {
                model.push_back(made(doc->AddPointObject(ON_3dPoint(step, 1, 0))));
            } else if (choice < 6) {
                const size_t at = static_cast<size_t>(random() % model.size());
                CRhinoObject* replacement = doc->ReplaceObject(CRhinoObjRef(model[at]), ON_3dPoint(step, 2, 0));
                ASSERT_NE(replacement, nullptr);
                model[at] = replacement;
            } else {
                const size_t at = static_cast<size_t>(random() % model.size());
                ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(model[at])));
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            }
            ASSERT_TRUE(doc->EndUndoRecord(sn));
            undo_models.push_back(std::move(before));
            redo_models.clear();
        }
        // The last multiple of 50 is 2950, so step 2999 is named to have the final state checked
        // as well.
        if (step % 50 == 0 || step == 2999) check(step);
    }
    // Four of twelve draws add, so 3000 steps give about 1000 new ids on top of the first 50.
    EXPECT_GT(ids.size(), 1000u);
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), ON_nil_uuid), nullptr);
}

TEST_F(DocumentObjects, ReplaceRefusals)
{
    CRhinoObject* point = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    // Attributes are copied, edited and handed back through the document; the object's own are not
    // written to directly.
    ON_3dmObjectAttributes locked = point->Attributes();
    locked.SetMode(ON::locked_object);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(point), locked));
    EXPECT_EQ(doc->ReplaceObject(CRhinoObjRef(point), ON_3dPoint(1, 1, 1)), nullptr);
    // The last argument lifts only the lock: geometry that is not valid is refused even with it.
    EXPECT_EQ(doc->ReplaceObject(CRhinoObjRef(point), ON_3dPoint(std::nan(""), 1, 1), true), nullptr);
    CRhinoObject* moved = doc->ReplaceObject(CRhinoObjRef(point), ON_3dPoint(1, 1, 1), true);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(ON_Point::Cast(moved->Geometry())->point, ON_3dPoint(1, 1, 1));
    // The deleted original can no longer be replaced through a reference to it.
    EXPECT_EQ(doc->ReplaceObject(CRhinoObjRef(point), ON_3dPoint(2, 2, 2), true), nullptr);
    // A default reference names no object, so there is nothing to replace.
    EXPECT_EQ(doc->ReplaceObject(CRhinoObjRef(), ON_3dPoint(2, 2, 2), true), nullptr);
    // A reference into another document is refused.
    const CRhinoObjRef ref(moved);
    // Closes the fixture's document, so doc must not be used after this; the next line asks for
    // the active document instead.
    zh::App::NewDocument();
    EXPECT_EQ(RhinoApp().ActiveDoc()->ReplaceObject(ref, ON_3dPoint(2, 2, 2), true), nullptr);
}

TEST_F(DocumentObjects, DeleteHidesTheObjectFromLookupsAndRespectsLocking)
{
    CRhinoObject* a = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    CRhinoObject* b = doc->AddPointObject(ON_3dPoint(1, 0, 0));
    ON_3dmObjectAttributes locked = b->Attributes();
    locked.SetMode(ON::locked_object);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(b), locked));

    EXPECT_TRUE(doc->DeleteObject(CRhinoObjRef(a)));
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), a->ModelObjectId()), nullptr);
    EXPECT_EQ(CRhinoObjRef(a).Object(), nullptr);
    EXPECT_FALSE(doc->DeleteObject(CRhinoObjRef(a)));  // already gone

    // The last argument decides about the lock: false refuses the locked object, true deletes it.
    EXPECT_FALSE(doc->DeleteObject(CRhinoObjRef(b), true, false));
    EXPECT_FALSE(b->IsDeleted());
    EXPECT_TRUE(doc->DeleteObject(CRhinoObjRef(b), true, true));
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_TRUE(doc->ObjectTable().empty());
}

TEST_F(DocumentObjects, AttributeChangesHappenInPlace)
{
    CRhinoObject* object = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    // Kept to tell an attribute change from a replace, which would give a new object with a higher
    // serial.
    const unsigned int serial = object->RuntimeSerialNumber();
    ON_3dmObjectAttributes attrs = object->Attributes();
    attrs.SetName(u"corner", false);
    attrs.SetVisible(false);
    EXPECT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(object), attrs, true));
    // The object is hidden by now and is still found: look-up by id leaves out deleted objects,
    // not hidden ones.
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), object->ModelObjectId()), object);
    EXPECT_EQ(object->RuntimeSerialNumber(), serial);
    EXPECT_EQ(object->Attributes().Name(), ON_wString(u"corner"));
    EXPECT_FALSE(object->IsVisible());
    // A layer that does not exist is refused; nothing changes.
    attrs.m_layer_index = 7;
    EXPECT_FALSE(doc->ModifyObjectAttributes(CRhinoObjRef(object), attrs));
    // The refused set is not applied in part: the layer index is still the one the object began
    // with.
    EXPECT_EQ(object->Attributes().m_layer_index, 0);
}

TEST_F(DocumentObjects, FromIdAnswersOnlyForItsDocument)
{
    CRhinoObject* object = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    const ON_UUID id = object->ModelObjectId();
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber() + 1000, id), nullptr);
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), ON_CreateId()), nullptr);
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), ON_nil_uuid), nullptr);
    // Read before the document is replaced, since doc cannot be asked afterwards.
    const unsigned int sn = doc->RuntimeSerialNumber();
    zh::App::NewDocument();
    EXPECT_EQ(CRhinoObject::FromId(sn, id), nullptr);
}

TEST_F(DocumentObjects, ObjectTypeBitsFollowTheGeometry)
{
    std::unique_ptr<ON_Brep> brep(MakePlaneBrep(1.0));
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(0, 1), true);
    plane.SetExtents(1, ON_Interval(0, 1), true);
    ON_PointCloud cloud;
    cloud.AppendPoint(ON_3dPoint(0, 0, 0));
    // Left empty on purpose of the check below: the add must accept it, and its type bit comes
    // from the class and not from any content.
    ON_SubD subd;
    ON_LineCurve profile(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ON_PolyCurve arcish;
    // The polycurve takes over the segments appended to it, so they are not deleted here. The
    // second starts where the first ends, which makes one open profile.
    arcish.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    arcish.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
    std::unique_ptr<ON_Extrusion> extrusion(ON_Extrusion::Create(arcish, 2.0, false));
    ASSERT_TRUE(extrusion);
    const ON_Mesh mesh = MakeQuadMesh();
    const ON_Point point(1, 2, 3);

    // A geometry and the one bit expected for it. Each kind has a bit of its own, so several kinds
    // can be joined in one mask.
    struct Case {
        const ON_Geometry* geometry;
        unsigned int bits;
    };
    const Case cases[] = {
        {&point, 1},   {&cloud, 2},   {&profile, 4},   {&plane, 8}, {brep.get(), 0x10},
        {&mesh, 0x20}, {&subd, 0x40000}, {extrusion.get(), 0x40000000},
    };
    for (const Case& c : cases) {
        // The sources stay with the test. Only the new object passes to the document, once the add
        // succeeds.
        CRhinoObject* object = new CRhinoObject(c.geometry);
        ASSERT_TRUE(doc->AddObject(object)) << c.bits;
        EXPECT_EQ(static_cast<unsigned int>(object->ObjectType()), c.bits);
    }
}

TEST_F(DocumentObjects, SelectionNeedsAVisibleUnlockedObject)
{
    CRhinoObject* normal = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    CRhinoObject* locked = doc->AddPointObject(ON_3dPoint(1, 0, 0));
    CRhinoObject* hidden = doc->AddPointObject(ON_3dPoint(2, 0, 0));
    ON_3dmObjectAttributes a = locked->Attributes();
    a.SetMode(ON::locked_object);
    doc->ModifyObjectAttributes(CRhinoObjRef(locked), a);
    a = hidden->Attributes();
    a.SetVisible(false);
    doc->ModifyObjectAttributes(CRhinoObjRef(hidden), a);

    // The answer is a state and not a yes or no: 2 for a persistent selection, asked for by the
    // third argument, 1 for an ordinary one as further down, and 0 when refused.
    EXPECT_EQ(normal->Select(true, true, true), 2);
    EXPECT_EQ(normal->IsSelected(), 2);
    EXPECT_EQ(normal->IsHighlighted(), 1);  // synchronised
    EXPECT_EQ(locked->Select(), 0);
    EXPECT_EQ(hidden->Select(), 0);
    EXPECT_EQ(locked->IsSelected(), 0);
    // Hiding a selected object drops its selection.
    a = normal->Attributes();
    a.SetMode(ON::hidden_object);
    doc->ModifyObjectAttributes(CRhinoObjRef(normal), a);
    EXPECT_EQ(normal->IsSelected(), 0);

    CRhinoObject* other = doc->AddPointObject(ON_3dPoint(3, 0, 0));
    EXPECT_EQ(other->Select(true, false, false), 1);
    EXPECT_EQ(other->IsHighlighted(), 0);
    // Counts 1, because hiding the first object has already dropped its selection and only this
    // one is left.
    EXPECT_EQ(doc->UnselectAll(), 1);
    EXPECT_EQ(other->IsSelected(), 0);
}

// A component selected with its highlight (as a pick selects a face) loses
// that highlight when the document's selection is dropped; a component
// highlighted on its own, and a selection made without highlight, leave the
// highlight as it was.
TEST_F(DocumentObjects, UnselectingAllTakesAwayTheHighlightOfSelectedComponents)
{
    std::unique_ptr<ON_Brep> brep(MakePlaneBrep(1.0));
    CRhinoObject* picked = doc->AddBrepObject(*brep);
    CRhinoObject* marked = doc->AddBrepObject(*brep);
    ASSERT_TRUE(picked && marked);
    const ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 0);
    const ON_COMPONENT_INDEX edge(ON_COMPONENT_INDEX::brep_edge, 0);

    // Sets up four cases: on the first brep the face is selected with its highlight and the edge
    // only highlighted, on the second the face is only highlighted and the edge selected without
    // highlight. Only the first of these may lose a highlight.
    ASSERT_EQ(picked->SelectSubObject(face, true, true, false), 1);
    ASSERT_TRUE(picked->HighlightSubObject(edge));
    ASSERT_TRUE(marked->HighlightSubObject(face));
    ASSERT_EQ(marked->SelectSubObject(edge, true, false, false), 1);
    // One component is selected on each of the two breps, which gives 2.
    EXPECT_EQ(doc->UnselectAll(), 2);
    EXPECT_EQ(picked->IsSelected(true), 0);
    EXPECT_FALSE(picked->IsSubObjectHighlighted(face)) << "the picked face is no longer drawn highlighted";
    EXPECT_TRUE(picked->IsSubObjectHighlighted(edge)) << "a highlight of its own stays";
    EXPECT_TRUE(marked->IsSubObjectHighlighted(face));
    EXPECT_FALSE(marked->IsSubObjectHighlighted(edge));
    // Unselecting without the highlight leaves it.
    ASSERT_EQ(picked->SelectSubObject(face, true, true, false), 1);
    // Dropping the selection of the whole object also drops its components. The second argument
    // false leaves highlights alone, so the face stays highlighted though no longer selected.
    picked->Select(false, false);
    EXPECT_EQ(picked->IsSelected(true), 0);
    EXPECT_TRUE(picked->IsSubObjectHighlighted(face));
}

TEST_F(DocumentObjects, ComponentHighlightAndSelectionNeedAnExistingComponent)
{
    std::unique_ptr<ON_Brep> brep(MakePlaneBrep(1.0));
    CRhinoObject* object = doc->AddBrepObject(*brep);
    ASSERT_TRUE(object);
    const ON_Brep* held = ON_Brep::Cast(object->Geometry());
    const ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 0);
    // The last valid edge is the count less one, while the count itself is the first index out of
    // range. With one face, index 0 exists and the missing one is 1.
    const ON_COMPONENT_INDEX edge(ON_COMPONENT_INDEX::brep_edge, held->m_E.Count() - 1);
    const ON_COMPONENT_INDEX missing(ON_COMPONENT_INDEX::brep_face, held->m_F.Count());
    // A polycurve segment is a component kind that a brep does not have, so it is refused although
    // index 0 is in range for other kinds.
    const ON_COMPONENT_INDEX segment(ON_COMPONENT_INDEX::polycurve_segment, 0);

    EXPECT_TRUE(object->HighlightSubObject(face));
    EXPECT_TRUE(object->HighlightSubObject(edge));
    EXPECT_TRUE(object->HighlightSubObject(edge));  // twice: listed once
    EXPECT_FALSE(object->HighlightSubObject(missing));
    EXPECT_FALSE(object->HighlightSubObject(segment));
    EXPECT_FALSE(object->HighlightSubObject(ON_COMPONENT_INDEX()));
    EXPECT_TRUE(object->IsSubObjectHighlighted(face));
    EXPECT_FALSE(object->IsSubObjectHighlighted(missing));
    // With false only the object's own highlight counts, giving 0; with true, components alone
    // give 2, apart from the 1 of a highlighted object.
    EXPECT_EQ(object->IsHighlighted(false), 0);
    EXPECT_EQ(object->IsHighlighted(true), 2);
    ON_SimpleArray<ON_COMPONENT_INDEX> list;
    EXPECT_EQ(object->GetHighlightedSubObjects(list), 2);
    EXPECT_TRUE(object->HighlightSubObject(face, false));
    EXPECT_FALSE(object->IsSubObjectHighlighted(face));
    // The face was taken off just above, so only the edge is left to clear, although it was
    // highlighted twice.
    EXPECT_EQ(object->UnhighlightAllSubObjects(), 1);
    EXPECT_EQ(object->IsHighlighted(true), 0);

    // Answers 2 for a persistent component selection. The object itself remains unselected, and
    // asking with components included gives 3, a value kept for this case.
    EXPECT_EQ(object->SelectSubObject(face, true, true, true), 2);
    EXPECT_TRUE(object->IsSubObjectSelected(face));
    EXPECT_TRUE(object->IsSubObjectHighlighted(face));
    EXPECT_EQ(object->IsSelected(false), 0);
    EXPECT_EQ(object->IsSelected(true), 3);
    EXPECT_EQ(object->SelectSubObject(missing), 0);

    // Object highlight on its own.
    EXPECT_TRUE(object->Highlight(true));
    EXPECT_EQ(object->IsHighlighted(), 1);
    EXPECT_TRUE(object->Highlight(false));
    EXPECT_EQ(object->IsHighlighted(), 0);

    // Mesh components.
    CRhinoObject* mesh = doc->AddMeshObject(MakeQuadMesh());
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->HighlightSubObject(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::mesh_vertex, 3)));
    EXPECT_FALSE(mesh->HighlightSubObject(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::mesh_vertex, 4)));
    EXPECT_TRUE(mesh->HighlightSubObject(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::mesh_face, 0)));
}

TEST(UserData, AttachFindDetachAndOwnership)
{
    // The number before the test, so that records alive elsewhere do not matter. The inner block
    // makes the owner die before the final comparison.
    const int alive = CountingUserData::s_alive;
    {
        ON_Point owner(0, 0, 0);
        CountingUserData* record = new CountingUserData();
        EXPECT_TRUE(owner.AttachUserData(record));
        EXPECT_EQ(record->Owner(), &owner);
        EXPECT_EQ(owner.GetUserData(CountingUserData::Id()), record);
        EXPECT_EQ(owner.GetUserData(ON_CreateId()), nullptr);

        // A second record with the same class id, and a record with a nil id, are refused.
        CountingUserData duplicate;
        // This record lives on the stack, which works only because a refused attach leaves it with
        // the caller; an owner would delete it.
        EXPECT_FALSE(owner.AttachUserData(&duplicate));
        ON_UserData nil;
        EXPECT_FALSE(owner.AttachUserData(&nil));
        EXPECT_FALSE(owner.AttachUserData(nullptr));

        // A record already attached elsewhere is refused too.
        ON_Point other(1, 1, 1);
        // A record has one owner at a time. With two, both would delete it.
        EXPECT_FALSE(other.AttachUserData(record));

        // Copies of the owner do not take the record.
        ON_Point copy(owner);
        EXPECT_EQ(copy.GetUserData(CountingUserData::Id()), nullptr);
        // Assignment is checked apart from copy construction, since the two are separate code
        // paths.
        copy = owner;
        EXPECT_EQ(copy.GetUserData(CountingUserData::Id()), nullptr);

        // Detaching gives the record back to the caller alive, so it can be attached again or
        // deleted.
        EXPECT_TRUE(owner.DetachUserData(record));
        EXPECT_EQ(record->Owner(), nullptr);
        EXPECT_EQ(owner.GetUserData(CountingUserData::Id()), nullptr);
        EXPECT_FALSE(owner.DetachUserData(record));
        EXPECT_TRUE(other.AttachUserData(record));  // now free to go elsewhere
        // Deleting an attached record detaches it first.
        delete record;
        // The record's destructor has to unlink it, or the owner would be left with a pointer to
        // freed memory.
        EXPECT_EQ(other.GetUserData(CountingUserData::Id()), nullptr);

        EXPECT_TRUE(owner.AttachUserData(new CountingUserData()));
        EXPECT_EQ(CountingUserData::s_alive, alive + 2);  // the attached one and `duplicate`
    }
    // The owner destroyed its record.
    EXPECT_EQ(CountingUserData::s_alive, alive);
}

TEST(ObjectAttributes, NamesAreCheckedAndMended)
{
    // The flag tells whether the name is accepted as it stands; the last string is what mending
    // makes of it, the same text for a valid name.
    struct Case {
        std::u16string name;
        bool valid;
        std::u16string fixed;
    };
    // Mending strips white space at both ends but puts an underscore for a control character
    // inside, so one tab is dropped and the other replaced. A lone surrogate is replaced as well,
    // while a proper pair is one character and stays.
    const Case cases[] = {
        {u"", true, u""},
        {u"Panel 3", true, u"Panel 3"},
        {u"  padded\t", false, u"padded"},
        {u"tab\tinside", false, u"tab_inside"},
        {u"line\nbreak", false, u"line_break"},
        {u"del\x7F", false, u"del_"},
        {std::u16string(u"lone") + char16_t(0xD800) + u"x", false, u"lone_x"},
        {std::u16string(u"pair") + char16_t(0xD83D) + char16_t(0xDE00), true,
         std::u16string(u"pair") + char16_t(0xD83D) + char16_t(0xDE00)},
    };
    for (const Case& c : cases) {
        ON_3dmObjectAttributes refuse;
        // A name set beforehand shows that a refused one leaves the old name and does not clear
        // it.
        refuse.SetName(u"before", false);
        EXPECT_EQ(refuse.SetName(ON_wString(c.name), false), c.valid);
        EXPECT_EQ(refuse.Name().Str(), c.valid ? c.name : std::u16string(u"before"));
        ON_3dmObjectAttributes mend;
        EXPECT_TRUE(mend.SetName(ON_wString(c.name), true));
        EXPECT_EQ(mend.Name().Str(), c.fixed);
    }
    ON_3dmObjectAttributes a;
    // The value 9 is not an object mode, so it is refused and the mode stays normal.
    EXPECT_FALSE(a.SetMode(static_cast<ON::object_mode>(9)));
    EXPECT_EQ(a.Mode(), ON::normal_object);
}

}  // namespace
