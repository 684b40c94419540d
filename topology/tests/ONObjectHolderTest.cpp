// Shared references to host objects: counts, ownership, dependents, casts
// and sub-object references into a brep. Every test object counts its
// destructions, so a leak or a double free shows as a wrong count (and the
// suite also runs under AddressSanitizer).
#include "topology/HevKrONObjectHolder.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Destruction log shared by the counting objects of one test.
struct ONObjectHolderLog {
    std::vector<std::string> deleted;
    // Matches the whole name, so objects that share a name add up; the long chain test logs every
    // node as "n" and compares the total.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& d : deleted) {
            n += d == name ? 1 : 0;
        }
        return n;
    }
};

// The log is held by reference and written in the destructor, so a test must declare its log
// before the objects: locals die in reverse order, and the log has to outlive them.
class CountedObject : public ON_Object {
public:
    CountedObject(ONObjectHolderLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CountedObject() override { m_log.deleted.push_back(m_name); }

private:
    ONObjectHolderLog& m_log;
    std::string m_name;
};

// A real curve with the same logging, for calls that need an ON_Curve rather than a bare
// ON_Object.
class CountedLine : public ON_LineCurve {
public:
    CountedLine(ONObjectHolderLog& log, std::string name)
        : ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), m_log(log), m_name(std::move(name)) {}
    ~CountedLine() override { m_log.deleted.push_back(m_name); }

private:
    ONObjectHolderLog& m_log;
    std::string m_name;
};

class CountedPlaneSurface : public ON_PlaneSurface {
public:
    CountedPlaneSurface(ONObjectHolderLog& log, std::string name) : ON_PlaneSurface(ON_Plane()), m_log(log), m_name(std::move(name)) {}
    ~CountedPlaneSurface() override { m_log.deleted.push_back(m_name); }

private:
    ONObjectHolderLog& m_log;
    std::string m_name;
};

// The destructor body runs before the ON_Brep base destructor, so "brep" is logged ahead of
// surfaces that the brep itself deletes.
class CountedBrep : public ON_Brep {
public:
    explicit CountedBrep(ONObjectHolderLog& log) : m_log(log) {}
    ~CountedBrep() override { m_log.deleted.push_back("brep"); }

private:
    ONObjectHolderLog& m_log;
};

// Bilinear patch of order 2 with 2 x 2 control points, which needs 2 + 2 - 2 = 2 knots per
// direction, here 0 and 1. Only the corner (1, 1) is lifted, to z = 0.1, so the patch is not flat.
// The caller owns the result.
ON_NurbsSurface* UnitPatch() {
    ON_NurbsSurface* s = ON_NurbsSurface::New(3, false, 2, 2, 2, 2);
    for (int d = 0; d < 2; ++d) {
        s->SetKnot(d, 0, 0.0);
        s->SetKnot(d, 1, 1.0);
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            s->SetCV(i, j, ON_3dPoint(i, j, 0.1 * i * j));
        }
    }
    return s;
}

// A one-face brep that counts its destruction.
CountedBrep* OneFaceBrep(ONObjectHolderLog& log) {
    auto* brep = new CountedBrep(log);
    std::unique_ptr<ON_NurbsSurface> patch(UnitPatch());
    // The patch is destroyed when this function returns, so the face relies on the brep keeping
    // its own copy. EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_NE(brep->NewFace(*patch), nullptr);
    return brep;
}

} // namespace

TEST(ONObjectHolder, CopyMoveAndResetKeepTheCount) {
    ONObjectHolderLog log;
    GeometryRef<ON_Object> a = GeometryRef<ON_Object>::Owning(new CountedObject(log, "a"));
    EXPECT_EQ(a.UseCount(), 1);
    {
        GeometryRef<ON_Object> b = a;  // copy: one more
        EXPECT_EQ(a.UseCount(), 2);
        // The count moves from b to c without a change: the two holders of the object are now a
        // and c, and b no longer takes part in the release at the end of the block.
        GeometryRef<ON_Object> c = std::move(b);  // move: unchanged
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_EQ(a.UseCount(), 2);
        // An assignment that released the old value without taking it again would show a count of
        // 1 here, or leave c empty.
        c = c;  // self-assignment keeps it
        EXPECT_EQ(a.UseCount(), 2);
    }
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_TRUE(log.deleted.empty());

    // Overwriting releases the old object.
    a = GeometryRef<ON_Object>::Owning(new CountedObject(log, "b"));
    // The variable a held the only reference to the first object, so the assignment took its count
    // from 1 to 0 and deleted it at once.
    EXPECT_EQ(log.Count("a"), 1);
    ReleaseGeometryRef(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(log.Count("b"), 1);
    EXPECT_EQ(log.deleted.size(), 2u);

    // Empty references: nothing to release, no holder.
    GeometryRef<ON_Object> empty = GeometryRef<ON_Object>::Owning(nullptr);
    // A null object gets no holder at all, so code that reads the holder of a reference must first
    // know that the reference is not empty.
    EXPECT_EQ(empty.holder, nullptr);
    ReleaseGeometryRef(empty);
}

TEST(ONObjectHolder, NotOwnedHolderNeverDeletesButReleasesItsDependents) {
    ONObjectHolderLog log;
    // This object lives on the stack, so a delete by the holder would be an invalid free. It logs
    // its own destruction only when the test ends, after the checks below.
    CountedObject borrowed(log, "borrowed");
    GeometryRef<ON_Object> dependent = GeometryRef<ON_Object>::Owning(new CountedObject(log, "dependent"));
    {
        GeometryRef<ON_Object> ref = GeometryRef<ON_Object>::NotOwned(&borrowed);
        // The holder takes a count of its own on the dependent, 1 to 2, so the local reference can
        // be dropped without destroying it.
        ref.holder->AddDependent(dependent.holder);
        EXPECT_EQ(dependent.UseCount(), 2);
        ReleaseGeometryRef(dependent);  // the holder above keeps it alive
        EXPECT_TRUE(log.deleted.empty());
    }
    // The borrowed object survives, the dependent went with the holder.
    EXPECT_EQ(log.Count("borrowed"), 0);
    EXPECT_EQ(log.Count("dependent"), 1);

    // SetNotOwned after the fact has the same effect.
    auto* owned = new CountedObject(log, "later");
    {
        GeometryRef<ON_Object> ref = GeometryRef<ON_Object>::Owning(owned);
        // The flag sits on the holder, not on this one reference, so it would apply to whichever
        // reference is released last.
        ref.holder->SetNotOwned(1);
    }
    EXPECT_EQ(log.Count("later"), 0);
    // With the flag set, the holder went away without its object, so the test has to delete it;
    // the raw pointer was kept for this.
    delete owned;
    EXPECT_EQ(log.Count("later"), 1);
}

TEST(ONObjectHolder, DependentsAreReleasedRecursivelyInOrder) {
    ONObjectHolderLog log;
    // The tree is root with dependents a and b, where a has a1 and b has the shared object. Each
    // holder starts at 1 and rises to 2 when it is added as a dependent.
    GeometryRef<ON_Object> root = GeometryRef<ON_Object>::Owning(new CountedObject(log, "root"));
    GeometryRef<ON_Object> a = GeometryRef<ON_Object>::Owning(new CountedObject(log, "a"));
    GeometryRef<ON_Object> a1 = GeometryRef<ON_Object>::Owning(new CountedObject(log, "a1"));
    GeometryRef<ON_Object> b = GeometryRef<ON_Object>::Owning(new CountedObject(log, "b"));
    GeometryRef<ON_Object> shared = GeometryRef<ON_Object>::Owning(new CountedObject(log, "shared"));
    root.holder->AddDependent(a.holder);
    root.holder->AddDependent(b.holder);
    a.holder->AddDependent(a1.holder);
    b.holder->AddDependent(shared.holder);
    root.holder->AddDependent(nullptr);  // ignored
    EXPECT_EQ(root.holder->dependents.size(), 2u);
    // After these resets a, a1 and b are kept alive only by the holders above them, each with a
    // count of 1.
    a.Reset();
    a1.Reset();
    b.Reset();
    EXPECT_TRUE(log.deleted.empty());

    // `shared` is still referenced here: it must survive the root.
    root.Reset();
    // An object goes before its dependents, and one dependent's subtree is finished before the
    // next begins: a1 comes before b. The shared object is missing because its count only fell
    // from 2 to 1.
    const std::vector<std::string> expected = {"root", "a", "a1", "b"};
    EXPECT_EQ(log.deleted, expected);
    EXPECT_EQ(shared.UseCount(), 1);
    shared.Reset();
    EXPECT_EQ(log.Count("shared"), 1);
}

TEST(ONObjectHolder, LongDependentChainIsReleasedWithoutDeepRecursion) {
    ONObjectHolderLog log;
    // With one or more stack frames per link, a chain of this length could exhaust the stack on
    // release.
    constexpr int kLength = 200000;
    GeometryRef<ON_Object> head = GeometryRef<ON_Object>::Owning(new CountedObject(log, "n"));
    ONObjectHolder* last = head.holder;
    for (int i = 1; i < kLength; ++i) {
        GeometryRef<ON_Object> next = GeometryRef<ON_Object>::Owning(new CountedObject(log, "n"));
        last->AddDependent(next.holder);
        // The raw pointer stays valid after next goes out of scope, because the previous holder in
        // the chain still counts this one. Only head keeps the whole chain alive.
        last = next.holder;
    }
    head.Reset();
    EXPECT_EQ(log.Count("n"), kLength);
}

TEST(ONObjectHolder, InitAndDestroyOnAPlainNode) {
    ONObjectHolderLog log;
    // The holder is a local variable here, so tearing it down must delete the object and release
    // the dependents but not free the node. Its fields can still be read afterwards.
    ONObjectHolder node;
    InitONObjectHolder(&node, new CountedObject(log, "x"), false);
    EXPECT_EQ(node.count, 1);
    EXPECT_EQ(node.notOwned, 0);
    GeometryRef<ON_Object> dep = GeometryRef<ON_Object>::Owning(new CountedObject(log, "dep"));
    node.AddDependent(dep.holder);
    dep.Reset();
    DestroyONObjectHolder(&node);  // the caller owns the node itself
    EXPECT_EQ(log.Count("x"), 1);
    EXPECT_EQ(log.Count("dep"), 1);
    EXPECT_TRUE(node.dependents.empty());
}

TEST(ONObjectHolder, CastsShareTheHolderOrAreEmpty) {
    // Knots and control points are left unset because only the dynamic type matters to the casts.
    // The raw pointer is kept to compare identity later.
    ON_NurbsCurve* nurbs = ON_NurbsCurve::New(3, false, 2, 2);
    GeometryRef<ON_Curve> curve = GeometryRef<ON_Curve>::Owning(nurbs);

    struct Case {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing. Each one casts to
        // its own type and stores the result as an ON_Curve reference, which gives all rows one
        // signature.
        bool (*cast)(const GeometryRef<ON_Curve>&, GeometryRef<ON_Curve>&);
        bool expected;
    };
    const Case cases[] = {
        {"nurbs", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_NurbsCurve>(r);
             return !o.IsEmpty();
         }, true},
        {"line", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_LineCurve>(r);
             return !o.IsEmpty();
         }, false},
        {"arc", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_ArcCurve>(r);
             return !o.IsEmpty();
         }, false},
        {"poly", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_PolyCurve>(r);
             return !o.IsEmpty();
         }, false},
        {"edge", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_BrepEdge>(r);
             return !o.IsEmpty();
         }, false},
        {"trim", [](const GeometryRef<ON_Curve>& r, GeometryRef<ON_Curve>& o) {
             o = CastGeometryRef<ON_BrepTrim>(r);
             return !o.IsEmpty();
         }, false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a successful cast is released before the next row, and
        // each row starts from a count of 1.
        GeometryRef<ON_Curve> out;
        const bool ok = c.cast(curve, out);
        EXPECT_EQ(ok, c.expected) << c.name;
        EXPECT_EQ(curve.UseCount(), c.expected ? 2 : 1) << c.name;
        if (ok) {
            EXPECT_EQ(out.holder, curve.holder) << c.name;
            EXPECT_EQ(out.object, nurbs) << c.name;
        }
    }
    EXPECT_EQ(curve.UseCount(), 1);

    // A cast of an empty reference is empty.
    GeometryRef<ON_Curve> none;
    EXPECT_TRUE(CastGeometryRef<ON_NurbsCurve>(none).IsEmpty());
}

TEST(ONObjectHolder, LastFaceReferenceDeletesTheBrep) {
    ONObjectHolderLog log;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OneFaceBrep(log));
    ASSERT_EQ(brep->m_F.Count(), 1);
    ASSERT_GT(brep->m_E.Count(), 0);
    // Faces and edges are stored inside the brep and cannot be deleted alone. The reference
    // therefore points at the part but counts on the brep's holder, giving 3 for brep, face and
    // edge.
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep);
    GeometryRef<ON_BrepEdge> edge = GeometryRef<ON_BrepEdge>::Share(brep->Edge(0), brep);
    EXPECT_EQ(face.holder, brep.holder);
    EXPECT_EQ(brep.UseCount(), 3);

    brep.Reset();
    face.Reset();  // the edge reference still keeps the brep
    EXPECT_EQ(log.Count("brep"), 0);
    // Reads through the edge into its brep, which would be a use after free if the two resets had
    // destroyed it. The count is 1 at this point.
    ASSERT_NE(edge->Brep(), nullptr);
    EXPECT_EQ(edge->Brep()->m_F.Count(), 1);

    edge.Reset();  // the last reference
    EXPECT_EQ(log.Count("brep"), 1);
}

TEST(ONObjectHolder, TrimCastToEdgeIsEmptyAndLeavesTheCount) {
    ONObjectHolderLog log;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OneFaceBrep(log));
    ASSERT_GT(brep->m_T.Count(), 0);
    GeometryRef<ON_Curve> trim = GeometryRef<ON_Curve>::Share(brep->Trim(0), brep);
    EXPECT_EQ(brep.UseCount(), 2);

    // Trims and edges are both curves, but neither class derives from the other, so the cast fails
    // and takes no count.
    GeometryRef<ON_BrepEdge> asEdge = CastGeometryRef<ON_BrepEdge>(trim);
    EXPECT_TRUE(asEdge.IsEmpty());
    EXPECT_EQ(brep.UseCount(), 2);

    GeometryRef<ON_BrepTrim> asTrim = CastGeometryRef<ON_BrepTrim>(trim);
    EXPECT_EQ(asTrim.object, brep->Trim(0));
    EXPECT_EQ(brep.UseCount(), 3);

    // The face and vertex members of the family work the same way.
    GeometryRef<ON_Object> faceObject = GeometryRef<ON_Object>::Share(brep->Face(0), brep);
    EXPECT_FALSE(CastGeometryRef<ON_BrepFace>(faceObject).IsEmpty());
    EXPECT_TRUE(CastGeometryRef<ON_BrepVertex>(faceObject).IsEmpty());
    // The four are brep, trim, asTrim and faceObject. The temporaries made by the two casts above
    // were gone at the end of their statements.
    EXPECT_EQ(brep.UseCount(), 4);
    faceObject.Reset();
    asTrim.Reset();
    trim.Reset();
    EXPECT_EQ(brep.UseCount(), 1);
    brep.Reset();
    EXPECT_EQ(log.Count("brep"), 1);
}

TEST(ONObjectHolder, SurfaceAddedToABrepIsMarkedNotOwned) {
    ONObjectHolderLog log;
    auto* brep = new CountedBrep(log);
    GeometryRef<ON_Brep> brepRef = GeometryRef<ON_Brep>::Owning(brep);
    GeometryRef<ON_Surface> surface = GeometryRef<ON_Surface>::Owning(new CountedPlaneSurface(log, "surface"));
    brep->AddSurface(surface.object);
    // Must come before the reset. Otherwise the holder would delete the surface at count 0 and the
    // brep would delete it a second time.
    surface.holder->SetNotOwned(1);  // the brep deletes it now
    surface.Reset();
    EXPECT_EQ(log.Count("surface"), 0);
    brepRef.Reset();
    EXPECT_EQ(log.Count("brep"), 1);
    EXPECT_EQ(log.Count("surface"), 1);
}

TEST(ONObjectHolder, FactoriesOwnWhatTheyAreGiven) {
    ONObjectHolderLog log;
    {
        // The curve on surface deletes its two curves and its surface when it is destroyed, so one
        // holder is enough for the four objects.
        GeometryRef<ON_CurveOnSurface> cos = MakeCurveOnSurfaceRef(
            new CountedLine(log, "c2"), new CountedLine(log, "c3"), new CountedPlaneSurface(log, "srf"));
        ASSERT_FALSE(cos.IsEmpty());
        EXPECT_EQ(cos.UseCount(), 1);
        EXPECT_EQ(cos.holder->notOwned, 0);
        GeometryRef<ON_Curve> asCurve = cos;  // upcast shares
        EXPECT_EQ(cos.UseCount(), 2);
    }
    // Checked after the block, once both references are gone: two references to one holder still
    // destroy each part once.
    EXPECT_EQ(log.Count("c2"), 1);
    EXPECT_EQ(log.Count("c3"), 1);
    EXPECT_EQ(log.Count("srf"), 1);

    GeometryRef<ON_PolyCurve> poly = MakePolyCurveRef(4);
    ASSERT_FALSE(poly.IsEmpty());
    EXPECT_EQ(poly->Count(), 0);
    // A negative argument still gives a usable, empty curve, so the result can be dereferenced
    // directly; the temporary reference lives until the statement ends.
    EXPECT_EQ(MakePolyCurveRef(-3)->Count(), 0);
}
