/*
 * Runs the part iterator over a document whose contents the fixture records for itself, so the
 * expected walk never comes from the iterator under test. SetUp adds nine objects, and Add notes
 * type, flags and runtime serial for each of them. Expected filters those notes, Walk drains an
 * iterator into serials, and the tests compare the two lists, order included. Further tests cover
 * restarting a walk, the type mask, and iterators or infos that have nothing behind them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

enum class Type { Point, Curve, Brep, Mesh };

// The fixture's note on one added object; the serial is what a walk's output is matched against.
struct Placed {
    Type type;
    bool visible;
    bool selected;
    int serial;
};

// One unit square at height z, its corners running counter-clockwise seen from above. The
// constructor reserves one face and four vertices, without normals or texture coordinates.
ON_Mesh Quad(double z) {
    ON_Mesh mesh(1, 4, false, false);
    mesh.SetVertex(0, ON_3dPoint(0, 0, z));
    mesh.SetVertex(1, ON_3dPoint(1, 0, z));
    mesh.SetVertex(2, ON_3dPoint(1, 1, z));
    mesh.SetVertex(3, ON_3dPoint(0, 1, z));
    mesh.SetQuad(0, 0, 1, 2, 3);
    return mesh;
}

// A fresh document with points, curves, B-reps and meshes, some hidden and
// some selected. The fixture's own record says what each object is.
class PartIteratorHandle : public ::testing::Test {
protected:
    void SetUp() override {
        doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        const auto box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        const ON_Mesh mesh0 = Quad(0.0);
        const ON_Mesh mesh1 = Quad(2.0);
        // The types are interleaved, so a walk that grouped objects by type would fail the order
        // comparison. One curve and one mesh are hidden; one curve, one B-rep and one point are
        // selected; no object is both.
        Add(Type::Curve, doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))), true, false);
        Add(Type::Curve, doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0))), true, true);
        Add(Type::Brep, doc->AddBrepObject(*box.brep), true, true);
        Add(Type::Mesh, doc->AddMeshObject(mesh0), true, false);
        Add(Type::Point, doc->AddPointObject(ON_3dPoint(5, 5, 5)), true, false);
        Add(Type::Curve, doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0))), false, false);
        Add(Type::Brep, doc->AddBrepObject(*box.brep), true, false);
        Add(Type::Mesh, doc->AddMeshObject(mesh1), false, false);
        Add(Type::Point, doc->AddPointObject(ON_3dPoint(6, 6, 6)), true, true);
        // Taken last, but any time after NewDocument would do, since GetCurrent refers to the
        // active document.
        document = HevKrPartDocument::GetCurrent();
    }

    void Add(Type type, CRhinoObject* object, bool visible, bool selected) {
        // A failing ASSERT leaves only Add, not SetUp, so the object concerned would then be
        // absent from the notes.
        ASSERT_NE(object, nullptr);
        if (!visible) {
            ON_3dmObjectAttributes attributes = object->Attributes();
            attributes.SetVisible(false);
            ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(object), attributes));
        }
        if (selected) {
            ASSERT_GT(object->Select(true), 0);
        }
        placed.push_back({type, visible, selected, static_cast<int>(object->RuntimeSerialNumber())});
    }

    // The serials the fixture expects, in table order.
    std::vector<int> Expected(bool hiddenToo, bool visibleOnly, bool selectedOnly, std::set<Type> types) const {
        std::vector<int> out;
        for (const Placed& p : placed) {
            // A hidden object passes only with hiddenToo set and visibleOnly clear, and an empty
            // type set admits all types. For curves with hiddenToo, all three serials come back;
            // adding visibleOnly leaves two.
            if ((!p.visible && (!hiddenToo || visibleOnly)) || (selectedOnly && !p.selected) ||
                (!types.empty() && types.count(p.type) == 0)) {
                continue;
            }
            out.push_back(p.serial);
        }
        return out;
    }

    // Every object the walk hands out, by serial; at most a bounded number of
    // steps so that a walk that never ends fails instead of hanging.
    static std::vector<int> Walk(HevKrPartIterator& iterator, bool startWithNext = false) {
        std::vector<int> out;
        HevKrFeatureInfo info;
        // GetFirst restarts the walk, while GetNext continues it, or begins it on an iterator that
        // has not moved yet.
        bool more = startWithNext ? iterator.GetNext(info) : iterator.GetFirst(info);
        while (more && out.size() < 1000) {
            out.push_back(info.GetRuntimeSerialNumber());
            more = iterator.GetNext(info);
        }
        return out;
    }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<HevKrPartDocument> document;
    std::vector<Placed> placed;
};

}  // namespace

TEST_F(PartIteratorHandle, CountsPerFilter) {
    struct Case {
        const char* label;
        bool visibleOnly;
        bool selectedOnly;
        // Here 1 asks for B-reps; curves and meshes have switches of their own.
        int typeBits;
        bool curves;
        bool meshes;
        std::set<Type> types;
    };
    // The last row expects an empty list, because neither mesh is selected; the filters combine,
    // so an object must pass all of them.
    const std::vector<Case> cases = {
        {"everything", false, false, 0, false, false, {}},
        {"visible only", true, false, 0, false, false, {}},
        {"selected only", false, true, 0, false, false, {}},
        {"curves", false, false, 0, true, false, {Type::Curve}},
        {"B-reps", false, false, 1, false, false, {Type::Brep}},
        {"meshes", false, false, 0, false, true, {Type::Mesh}},
        {"curves, B-reps and meshes", false, false, 1, true, true, {Type::Curve, Type::Brep, Type::Mesh}},
        {"visible curves", true, false, 0, true, false, {Type::Curve}},
        {"selected B-reps", false, true, 1, false, false, {Type::Brep}},
        {"visible selected meshes", true, true, 0, false, true, {Type::Mesh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HevKrPartIterator iterator(document);
        ASSERT_TRUE(iterator.HasImpl());
        // This call matters even with both flags false: an iterator that was never reset leaves
        // out the hidden objects.
        iterator.Reset(c.visibleOnly, c.selectedOnly);
        iterator.SetObjectFilter(c.typeBits, c.curves, c.meshes);
        // Without visibleOnly the walk covers the hidden objects as well.
        EXPECT_EQ(Walk(iterator), Expected(true, c.visibleOnly, c.selectedOnly, c.types));
    }
}

TEST_F(PartIteratorHandle, AFreshIteratorWalksTheShownObjects) {
    HevKrPartIterator iterator(document);
    // Seven of the nine serials are expected, as the hidden curve and the hidden mesh stay out.
    const std::vector<int> expected = Expected(false, false, false, {});
    EXPECT_EQ(Walk(iterator), expected);
    // The first GetNext after construction gives the first object as well.
    HevKrPartIterator other(document);
    EXPECT_EQ(Walk(other, true), expected);
}

TEST_F(PartIteratorHandle, TheWalkEndsAndStartsAgain) {
    HevKrPartIterator iterator(document);
    iterator.Reset(false, false);
    iterator.SetObjectFilter(0, true, false);
    const std::vector<int> curves = Expected(true, false, false, {Type::Curve});
    ASSERT_EQ(Walk(iterator), curves);
    HevKrFeatureInfo info;
    // Walk already ran into the end; asking once more must stay false and not wrap round. Only
    // GetFirst starts the walk again.
    EXPECT_FALSE(iterator.GetNext(info));
    ASSERT_TRUE(iterator.GetFirst(info));
    EXPECT_EQ(info.GetRuntimeSerialNumber(), curves.front());
    // 1 is the info's number for a curve, which is a different numbering from the filter argument,
    // where 1 picks B-reps.
    EXPECT_EQ(info.GetObjectType(), 1);
    // Changing the filter restarts: the next GetNext gives the first object.
    ASSERT_TRUE(iterator.GetNext(info));
    iterator.SetObjectFilter(1, false, false);
    ASSERT_TRUE(iterator.GetNext(info));
    EXPECT_EQ(info.GetRuntimeSerialNumber(), Expected(true, false, false, {Type::Brep}).front());
}

TEST_F(PartIteratorHandle, ObjectFilterMaskUsesTheHostTypeBits) {
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(1, false, false), static_cast<unsigned>(ON::brep_object));
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(0, true, false), static_cast<unsigned>(ON::curve_object));
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(0, false, true), static_cast<unsigned>(ON::mesh_object));
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(1, true, true),
              static_cast<unsigned>(ON::brep_object | ON::curve_object | ON::mesh_object));
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(0, false, false), 0u);
    // Only twelve bits survive the shift; a negative argument gives no
    // undefined shift.
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(0x100, false, false), 0u);
    // The values fit a shift by four: 1 becomes 0x10, the B-rep bit, while 0x100 would become
    // 0x1000, above the twelve bits, and so gives 0. With all bits set, the shift leaves the low
    // four empty, hence 0xFF0.
    EXPECT_EQ(HevKrPartIterator::ObjectFilterMask(-1, false, false), 0xFF0u);
}

TEST_F(PartIteratorHandle, WithoutDocumentOrInfoImplementationNothingIsHandedOut) {
    HevKrPartIterator none(static_cast<const HevKrPartDocument*>(nullptr));
    EXPECT_FALSE(none.HasImpl());
    HevKrFeatureInfo info;
    EXPECT_FALSE(none.GetFirst(info));
    EXPECT_FALSE(none.GetNext(info));
    // The setters must tolerate the absent implementation as well, and none of them makes the
    // iterator usable: GetFirst still fails and the info stays invalid.
    none.Reset(false, false);
    none.SetLayer(0);
    none.SetObjectFilter(1, true, true);
    EXPECT_FALSE(none.GetFirst(info));
    EXPECT_FALSE(info.IsValid());

    HevKrPartIterator iterator(document);
    // An info without implementation has nowhere to store a result, so the calls fail although the
    // document has objects to offer.
    HevKrFeatureInfo empty(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    EXPECT_FALSE(iterator.GetFirst(empty));
    EXPECT_FALSE(iterator.GetNext(empty));
    // The walk is still there for a proper info.
    EXPECT_TRUE(iterator.GetFirst(info));
}

TEST_F(PartIteratorHandle, AnEmptyDocumentGivesNothing) {
    // The fixture's handle to the filled document is given up before a new, empty document becomes
    // the active one.
    document.Reset();
    zh::App::NewDocument();
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    EXPECT_FALSE(iterator.GetFirst(info));
    EXPECT_FALSE(iterator.GetNext(info));
}
