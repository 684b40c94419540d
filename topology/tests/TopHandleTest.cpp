// Identity, equality, validity and reference counting of the topology
// handles (cells, domains, bodies) and the holder helpers beside them.
#include "topology/HevKrTopObject.h"

#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include "TopHandleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a wire implementation over a single line from the origin along x, with the curve owned by
// its reference. Each call makes a new implementation, so two calls with the same length give
// equal geometry in two different objects. The equality cases below depend on that difference.
HevKrRefPtr<HevKrTopWireImpl> LineWireImpl(double length) {
    std::vector<GeometryRef<ON_Curve>> curves;
    curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(length, 0, 0))));
    return HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001);
}

}  // namespace

// Ids are compared with one another and not with fixed numbers, so handles made earlier in the
// process do not matter. The order of the statements does: another handle made between cell,
// domain and body would break the steps of one.
TEST(TopHandle, EachNewHandleDrawsTheNextIdAndCopiesDrawNone) {
    HevKrRefPtr<HevKrTopCell> cell = HevKrMakeRef<HevKrTopCell>();
    HevKrRefPtr<HevKrTopDomain> domain = HevKrMakeRef<HevKrTopDomain>();
    // A body made over null still draws an id, like one with an implementation.
    HevKrRefPtr<HevKrTopBody> body = HevKrMakeRef<HevKrTopBody>(nullptr);
    EXPECT_EQ(domain->GetId(), cell->GetId() + 1);
    EXPECT_EQ(body->GetId(), domain->GetId() + 1);

    // A copy of a body draws no id: the next handle made continues the count.
    HevKrRefPtr<HevKrTopBody> copy = HevKrMakeRef<HevKrTopBody>(*body);
    // If the cell drew n, the domain has n + 1 and the body n + 2. The wire must get n + 3
    // although a copy was made in between.
    HevKrRefPtr<HevKrTopWire> wire = HevKrMakeRef<HevKrTopWire>();
    EXPECT_EQ(wire->GetId(), body->GetId() + 1);
    // The copy does not take over the id of its source either, so an id cannot be used to find out
    // that two handles are copies.
    EXPECT_NE(copy->GetId(), body->GetId());

    // Assignment keeps the target's id and copies the tag.
    const int targetId = copy->GetId();
    *copy = *body;
    EXPECT_EQ(copy->GetId(), targetId);
    EXPECT_EQ(copy->GetTag(), body->GetTag());

    // Tags: unset for bodies, domains, wires and cells without
    // implementation; the dimension for cells over one.
    EXPECT_EQ(cell->GetTag(), -1);
    EXPECT_EQ(domain->GetTag(), -1);
    EXPECT_EQ(body->GetTag(), -1);
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    EXPECT_EQ(TopHandleTestSupport::FaceHandleOf(box.brep, 0)->GetTag(), 2);
    // Share points at a piece inside the B-rep and counts on the B-rep itself, so the edge stays
    // alive as long as this reference does.
    GeometryRef<ON_Object> edgeObject = GeometryRef<ON_Object>::Share(box.brep->Edge(0), box.brep);
    // The implementation is a temporary that lives until the end of the full expression, so the
    // raw pointer is still good when the tag is read.
    EXPECT_EQ(HevKrMakeRef<HevKrTopEdge>(TopHandleTestSupport::EdgeImplOver(edgeObject).Get())->GetTag(), 1);
}

// The handles are made first and held by counted references, then compared pair by pair from a
// table. The expected rule is that cells are equal when they wrap the same host object, whatever
// their kind, while wires are equal when they share one implementation.
TEST(TopHandle, EqualityFollowsKindAndWrappedObject) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Object> face0 = GeometryRef<ON_Object>::Share(box.brep->Face(0), box.brep);

    HevKrRefPtr<HevKrTopFace> faceA = TopHandleTestSupport::FaceHandleOf(box.brep, 0);
    HevKrRefPtr<HevKrTopFace> faceB = TopHandleTestSupport::FaceHandleOf(box.brep, 0);  // another implementation, same face
    HevKrRefPtr<HevKrTopFace> faceOther = TopHandleTestSupport::FaceHandleOf(box.brep, 1);
    // An edge handle whose implementation wraps the very face object.
    HevKrRefPtr<HevKrTopEdge> edgeOnFace = HevKrMakeRef<HevKrTopEdge>(TopHandleTestSupport::EdgeImplOver(face0).Get());
    // The two empty handles differ in type, cell and face, and must still compare equal.
    HevKrRefPtr<HevKrTopCell> emptyA = HevKrMakeRef<HevKrTopCell>();
    HevKrRefPtr<HevKrTopFace> emptyB = HevKrMakeRef<HevKrTopFace>();

    HevKrRefPtr<HevKrTopWireImpl> wireImpl = LineWireImpl(1.0);
    HevKrRefPtr<HevKrTopWire> wire1 = HevKrMakeRef<HevKrTopWire>(wireImpl.Get());
    HevKrRefPtr<HevKrTopWire> wire2 = HevKrMakeRef<HevKrTopWire>(wireImpl.Get());
    // The same line as in wireImpl but in an implementation of its own, so wire3 must differ from
    // wire1: the geometry is not compared. The temporary reference ends with this statement, and
    // the handle has to keep the implementation alive by itself.
    HevKrRefPtr<HevKrTopWire> wire3 = HevKrMakeRef<HevKrTopWire>(LineWireImpl(1.0).Get());
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));

    // The pointers are borrowed. The references declared above must outlive the loop that uses the
    // table.
    struct Case {
        const char* name;
        const HevKrTopObject* a;
        const HevKrTopObject* b;
        bool equal;
    };
    // Several mixed pairs appear in both orders because the comparison runs on the left handle,
    // and the answer must not depend on which side that is. The null row stands on the right only,
    // since the left side is dereferenced.
    const Case cases[] = {
        {"face and itself", faceA.Get(), faceA.Get(), true},
        {"two implementations of one face", faceA.Get(), faceB.Get(), true},
        {"face and edge over one object", faceA.Get(), edgeOnFace.Get(), true},
        {"edge and face over one object", edgeOnFace.Get(), faceA.Get(), true},
        {"different faces", faceA.Get(), faceOther.Get(), false},
        {"face and wire", faceA.Get(), wire1.Get(), false},
        {"wire and face", wire1.Get(), faceA.Get(), false},
        {"face and body", faceA.Get(), body.Get(), false},
        {"two cells without implementation", emptyA.Get(), emptyB.Get(), true},
        {"empty cell and face", emptyA.Get(), faceA.Get(), false},
        {"face and empty cell", faceA.Get(), emptyA.Get(), false},
        {"wires over one implementation", wire1.Get(), wire2.Get(), true},
        {"wires over two implementations", wire1.Get(), wire3.Get(), false},
        {"face and null", faceA.Get(), nullptr, false},
    };
    for (const Case& c : cases) {
        // Adds the name of the row to a failure message; without it every row would report the
        // same source line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->IsEqual(c.b), c.equal);
        // IsNotEqual is called through a cell pointer, so rows whose left side is not a cell skip
        // this check. For the row with null, IsEqual gives false and IsNotEqual must give true.
        if (const HevKrTopCell* cell = dynamic_cast<const HevKrTopCell*>(c.a)) {
            EXPECT_EQ(cell->IsNotEqual(c.b), !c.equal);
        }
    }

    // HasSameImpl skips the kind test but needs a cell on the other side.
    EXPECT_TRUE(faceA->HasSameImpl(edgeOnFace.Get()));
    // faceA and faceB have separate implementations, since FaceHandleOf makes a new one at each
    // call. The answer is still that they do not differ, so for cells the test goes by the wrapped
    // object and not by the implementation pointer.
    EXPECT_FALSE(faceA->HasOtherImpl(faceB.Get()));
    EXPECT_TRUE(faceA->HasOtherImpl(faceOther.Get()));
    EXPECT_TRUE(wire1->HasSameImpl(wire2.Get()));

    // Neither the id nor the tag takes part.
    EXPECT_NE(faceA->GetId(), faceB->GetId());
    // The tags are 2 for the face and 1 for the edge, yet the table above expects the two handles
    // to be equal.
    EXPECT_NE(faceA->GetTag(), edgeOnFace->GetTag());

    // The same-object test for two separately made face handles.
    EXPECT_TRUE(faceA->IsSameONObject(faceB.Get()));
    EXPECT_FALSE(faceA->IsSameONObject(faceOther.Get()));
    // A handle without an object and a null pointer both answer false, so callers need no check of
    // their own before asking.
    EXPECT_FALSE(faceA->IsSameONObject(emptyA.Get()));
    EXPECT_FALSE(faceA->IsSameONObject(nullptr));
}

// Output arguments are filled before each call, because only a preset value shows whether the call
// cleared it or left it alone. GetImpl clears its slot, while GetBoundingBox and GetConfig leave
// theirs as they were.
TEST(TopHandle, HandlesWithoutImplementationAnswerNeutrally) {
    HevKrRefPtr<HevKrTopCell> cell = HevKrMakeRef<HevKrTopCell>();
    HevKrRefPtr<HevKrTopDomain> domain = HevKrMakeRef<HevKrTopDomain>();
    const HevKrTopObject* handles[] = {cell.Get(), domain.Get()};
    for (const HevKrTopObject* h : handles) {
        // The setters need a non-const handle. The cast is allowed because the objects themselves
        // were not created const.
        HevKrTopObject* handle = const_cast<HevKrTopObject*>(h);
        EXPECT_FALSE(handle->IsValid());
        EXPECT_FALSE(handle->IsModified());
        EXPECT_EQ(handle->IsLocked(), 0);
        // Starts with a real implementation, so the null found afterwards must have been written
        // by GetImpl.
        HevKrRefPtr<HevKrTopObjectImpl> impl = HevKrMakeRef<HevKrTopFaceImpl>();
        handle->GetImpl(impl);
        EXPECT_TRUE(impl.IsNull());
        Krx3DBox box(1, 2, 3, 4, 5, 6);
        handle->GetBoundingBox(box);
        Krx3DPoint lo, hi;
        box.GetMin(lo);
        box.GetMax(hi);
        EXPECT_EQ(lo.GetX(), 1.0);
        EXPECT_EQ(hi.GetZ(), 6.0);
        handle->SetModified(true);
        handle->Refresh();
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 4);
        handle->SetConfig(config.Get());
        // The count stays at 1: with no implementation to store it in, the handle keeps no
        // reference to the configuration.
        EXPECT_EQ(config->GetRefCount(), 1);
        HevKrRefPtr<HevKrConfig> slot = config;
        handle->GetConfig(slot);
        EXPECT_EQ(slot.Get(), config.Get());
    }
    EXPECT_EQ(cell->GetNumber(), -1);
    // Without an implementation a cell refuses a number; the next test expects a cell with one to
    // accept 7.
    EXPECT_FALSE(cell->AcceptsNumber(0));
    EXPECT_EQ(domain->IndexOfCell(cell.Get()), -1);
    EXPECT_EQ(domain->IntHook(), 0);
    EXPECT_FALSE(domain->Hook16());
    EXPECT_FALSE(domain->Hook17());
}

TEST(TopHandle, ValidHandlesForwardToTheirImplementation) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopFaceImpl> impl = TopHandleTestSupport::FaceImplOf(box.brep, 2);
    // The handle receives a temporary copy of the reference, so impl keeps its own and can be used
    // for the counts below.
    HevKrRefPtr<HevKrTopFace> face = HevKrMakeRef<HevKrTopFace>(HevKrRefPtr<HevKrTopFaceImpl>(impl));
    EXPECT_TRUE(face->IsValid());
    face->SetModified(true);
    // Setting the flag has no effect even with an implementation present, so IsModified cannot be
    // used to track changes.
    EXPECT_FALSE(face->IsModified());
    EXPECT_EQ(face->IsLocked(), 0);
    EXPECT_EQ(face->GetNumber(), -1);
    EXPECT_TRUE(face->AcceptsNumber(7));

    HevKrRefPtr<HevKrTopObjectImpl> got;
    face->GetImpl(got);
    EXPECT_EQ(got.Get(), impl.Get());
    EXPECT_EQ(impl->GetRefCount(), 3);  // ours, the handle's, got's
    // Released here because the count of 1 expected after the handle is gone allows for no other
    // holder than impl.
    got.Reset();

    // The configuration goes into the implementation with a reference.
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(2, 5);
    face->SetConfig(config.Get());
    // One reference is the test's own and the second belongs to the implementation.
    EXPECT_EQ(config->GetRefCount(), 2);
    HevKrRefPtr<HevKrConfig> slot;
    face->GetConfig(slot);
    EXPECT_EQ(slot.Get(), config.Get());
    slot.Reset();

    // The box of a face covers its corners (the box's faces are planar
    // squares, so the host box is the face's own extent).
    Krx3DBox hostBox;
    face->GetBoundingBox(hostBox);
    // A default box starts out empty, so this shows that the call filled it. The distance checks
    // below would mean little otherwise.
    EXPECT_FALSE(hostBox.IsEmpty());
    const ON_Surface* surface = impl->GetFaceSurface();
    ASSERT_NE(surface, nullptr);
    // The factors 0 and 1 are mapped onto the ends of each domain, which gives the four corners
    // whatever the range is: over [0, 5], the factor 1 becomes the parameter 5.
    for (double u : {0.0, 1.0}) {
        for (double v : {0.0, 1.0}) {
            const ON_3dPoint p = surface->PointAt(surface->Domain(0).ParameterAt(u), surface->Domain(1).ParameterAt(v));
            EXPECT_LE(hostBox.DistanceTo(Krx3DPoint(p.x, p.y, p.z)), 1e-9);
        }
    }

    // Released with the handle: the configuration lives on in the
    // implementation until that goes too.
    face.Reset();
    EXPECT_EQ(impl->GetRefCount(), 1);
    impl.Reset();
    // The count falls from 2 to 1 when the last implementation reference goes, which shows that
    // the implementation gave its own back.
    EXPECT_EQ(config->GetRefCount(), 1);
}

// Before the replacement both implementations have a count of 2: the local reference and one
// handle each.
TEST(TopHandle, ImplementationSlotIsReplacedInPlaceAndCellListsEndEmpty) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopFaceImpl> first = TopHandleTestSupport::FaceImplOf(box.brep, 0);
    HevKrRefPtr<HevKrTopFaceImpl> second = TopHandleTestSupport::FaceImplOf(box.brep, 1);
    HevKrRefPtr<HevKrTopFace> face = HevKrMakeRef<HevKrTopFace>(HevKrRefPtr<HevKrTopFaceImpl>(first));
    HevKrRefPtr<HevKrTopFace> other = HevKrMakeRef<HevKrTopFace>(HevKrRefPtr<HevKrTopFaceImpl>(second));
    EXPECT_FALSE(face->IsEqual(other.Get()));

    *face->GetImplRef() = HevKrRefPtr<HevKrTopCellImpl>(second.Get());
    // Assigning through the slot releases the old implementation, so first drops from 2 to 1. The
    // new one rises from 2 to 3: the local reference, other and now face.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 3);
    // Both handles now wrap face 1, so the same comparison that failed above succeeds without a
    // new handle being made.
    EXPECT_TRUE(face->IsEqual(other.Get()));

    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    // One entry is put in first, so that an empty list afterwards proves GetCells clears it.
    cells.push_back(HevKrMakeRef<HevKrTopCell>());
    face->GetCells(cells);
    EXPECT_TRUE(cells.empty());

    face.Reset();
    other.Reset();
    EXPECT_EQ(second->GetRefCount(), 1);
}

// The inner scope ends the life of the domain before the last check, so the final count shows
// whether its destructor released the implementation.
TEST(TopHandle, DomainsHoldTheirImplementationInTheirOwnCell) {
    HevKrRefPtr<HevKrTopWireImpl> impl = LineWireImpl(2.0);
    {
        HevKrRefPtr<HevKrTopDomain> domain = HevKrMakeRef<HevKrTopDomain>(impl.Get());
        EXPECT_EQ(impl->GetRefCount(), 2);
        EXPECT_TRUE(domain->IsValid());
        EXPECT_FALSE(domain->Hook16());
        EXPECT_FALSE(domain->Hook17());
        EXPECT_EQ(domain->IntHook(), 0);
        HevKrRefPtr<HevKrTopCell> slot = HevKrMakeRef<HevKrTopCell>();
        HevKrTopCell* before = slot.Get();
        domain->GetCell(0, slot);
        // The slot keeps the cell it came with, even for index 0. A caller cannot read success
        // from a slot that is not null.
        EXPECT_EQ(slot.Get(), before);
        Krx3DBox box;
        domain->GetBoundingBox(box);
        // The implementation does hold a line of length 2, yet the box stays empty: a domain does
        // not report the extent of its curves.
        EXPECT_TRUE(box.IsEmpty());
    }
    EXPECT_EQ(impl->GetRefCount(), 1);
}

TEST(TopHandle, HolderHelpersKeepCountsStraight) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Object> edge = GeometryRef<ON_Object>::Share(box.brep->Edge(0), box.brep);
    GeometryRef<ON_Object> face = GeometryRef<ON_Object>::Share(box.brep->Face(0), box.brep);
    // The B-rep is held by box.brep, edge and face at this point. Later counts are given relative
    // to this value, which moves from base to base + 1 with the cast and to base + 2 with the
    // copy.
    const std::int64_t base = box.brep.UseCount();

    GeometryRef<ON_BrepEdge> castEdge;
    CastHolder(edge, castEdge);
    EXPECT_EQ(castEdge.Get(), box.brep->Edge(0));
    EXPECT_EQ(box.brep.UseCount(), base + 1);
    GeometryRef<ON_BrepEdge> notAnEdge;
    // A cast to the wrong type leaves the target empty and takes no reference, so the count does
    // not move.
    CastHolder(face, notAnEdge);
    EXPECT_TRUE(notAnEdge.IsEmpty());
    EXPECT_EQ(box.brep.UseCount(), base + 1);

    GeometryRef<ON_BrepFace> movedFace;
    MoveCastHolder(edge, movedFace);  // not a face: both left as they were
    EXPECT_TRUE(movedFace.IsEmpty());
    EXPECT_FALSE(edge.IsEmpty());
    // The reference passes from one holder to the other: the source ends empty and the total stays
    // at base + 1.
    MoveCastHolder(face, movedFace);
    EXPECT_TRUE(face.IsEmpty());
    EXPECT_EQ(movedFace.Get(), box.brep->Face(0));
    EXPECT_EQ(box.brep.UseCount(), base + 1);

    GeometryRef<ON_BrepEdge> copied;
    CopyHolder(castEdge, copied);
    EXPECT_EQ(box.brep.UseCount(), base + 2);
    GeometryRef<ON_BrepEdge> moved;
    // Copying added a reference, moving adds none, so the count is still base + 2.
    MoveHolder(copied, moved);
    EXPECT_TRUE(copied.IsEmpty());
    EXPECT_EQ(box.brep.UseCount(), base + 2);

    GeometryRef<ON_Curve> line = MakeLineCurveHolder(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    ASSERT_FALSE(line.IsEmpty());
    EXPECT_EQ(line.UseCount(), 1);
    // Evaluating at the upper end of the domain gives the end point without assuming how the line
    // is parameterised.
    const ON_3dPoint end = line->PointAt(line->Domain().Max());
    EXPECT_DOUBLE_EQ(end.x, 3.0);
    EXPECT_DOUBLE_EQ(end.y, 4.0);

    GeometryRef<ON_Surface> plane = MakePlaneSurfaceHolder(ON_Plane::World_xy);
    ASSERT_FALSE(plane.IsEmpty());
    EXPECT_EQ(plane.UseCount(), 1);

    GeometryRef<ON_Point> point = MakePointHolder(1, 2, 3);
    ASSERT_FALSE(point.IsEmpty());
    EXPECT_EQ(point->point.z, 3.0);

    // The raw pointer is handed over by reference and set to null, which leaves the holder as the
    // sole owner. The test must not delete it.
    ON_CurveOnSurface* loose = new ON_CurveOnSurface(nullptr, nullptr, nullptr);
    GeometryRef<ON_CurveOnSurface> adopted = AdoptCurveOnSurfaceHolder(loose);
    EXPECT_EQ(loose, nullptr);
    EXPECT_EQ(adopted.UseCount(), 1);

    HevKrRefPtr<KrxWire> wire;
    CreateEmptyWire(wire);
    // Stops the test if nothing was created, since the next lines dereference the pointer.
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetRefCount(), 1);
    EXPECT_EQ(wire->GetCurveCount(), 0);

    HevKrRefPtr<HevKrJournalImpl> journal;
    CreateJournalImpl(journal);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->GetRefCount(), 1);
}
