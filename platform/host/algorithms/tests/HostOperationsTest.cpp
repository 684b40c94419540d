// The declared heavy operations: their failure answers, and the test seam that
// hands one call a prepared result.
#include "platform/host/algorithms/rhino_algorithms.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Objects that count how many of them are alive, to prove deletion.
struct CountingBrep : ON_Brep {
    // Shared by the whole test process, so HostOperations compares it with a baseline taken in
    // SetUp instead of with zero.
    static int live;
    CountingBrep() { ++live; }
    // The destructor lowers the count for copies too, so copying has to raise it; with the
    // implicit copy constructor the count would drift down by one for each copy.
    CountingBrep(const CountingBrep& o) : ON_Brep(o) { ++live; }
    // The base destructor is virtual, so deleting through an ON_Brep pointer, as DeleteAll does,
    // still reaches this decrement.
    ~CountingBrep() override { --live; }
    // Keeps the dynamic type through a virtual duplicate, so a duplicate that is never freed shows
    // up in the count as well.
    CountingBrep* Duplicate() const override { return new CountingBrep(*this); }
};
int CountingBrep::live = 0;

struct CountingCurve : ON_LineCurve {
    static int live;
    CountingCurve() : ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)) { ++live; }
    CountingCurve(const CountingCurve& o) : ON_LineCurve(o) { ++live; }
    ~CountingCurve() override { --live; }
};
int CountingCurve::live = 0;

struct CountingMesh : ON_Mesh {
    // Tests make these by default construction only; copying one would first need a counting copy
    // constructor like those of the brep and the curve.
    static int live;
    CountingMesh() { ++live; }
    ~CountingMesh() override { --live; }
};
int CountingMesh::live = 0;

// Builds a one-face brep in the z = 0 plane with corners (0,0) and (size,size). The caller owns
// it.
std::unique_ptr<ON_Brep> SquareBrep(double size)
{
    ON_PlaneSurface plane(ON_Plane::World_xy);
    // The final true in both SetExtents calls makes the parameter domain follow the extents, so
    // parameters equal world coordinates: with size 10, parameter (3,4) is the point (3,4,0).
    plane.SetExtents(0, ON_Interval(0.0, size), true);
    plane.SetExtents(1, ON_Interval(0.0, size), true);
    auto brep = std::make_unique<ON_Brep>();
    // NewFace copies the surface, so the local plane may go out of scope. EXPECT is used because
    // gtest's ASSERT macros cannot return from a function that returns a value.
    EXPECT_NE(brep->NewFace(plane), nullptr);
    return brep;
}

// Gives each test two coplanar squares that share the corner at the origin: the 5 x 5 cutter
// covers a quarter of the 10 x 10 brep. It also brackets the test with live counts, so a test that
// leaks a counting object, or deletes one too many, fails in TearDown.
class HostOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Prepared results outlive a single test and own their objects. They must go before the
        // baselines are read; otherwise a leftover would be counted in and its later deletion
        // would push the count below the baseline.
        zh::ClearPreparedResults();
        brep = SquareBrep(10.0);
        cutter = SquareBrep(5.0);
        baseBreps = CountingBrep::live;
        baseCurves = CountingCurve::live;
        baseMeshes = CountingMesh::live;
    }
    void TearDown() override
    {
        // Has to run before the comparisons, because objects in a result still pending are alive
        // and would be reported as leaks.
        zh::ClearPreparedResults();
        EXPECT_EQ(CountingBrep::live, baseBreps);
        EXPECT_EQ(CountingCurve::live, baseCurves);
        EXPECT_EQ(CountingMesh::live, baseMeshes);
    }

    // Plain ON_Brep objects, so they stay alive through TearDown without affecting the counts.
    std::unique_ptr<ON_Brep> brep, cutter;
    int baseBreps = 0, baseCurves = 0, baseMeshes = 0;
};

// For arrays whose pointers the caller owns, which here means operation outputs. Empty only resets
// the count and frees no pointee, so the loop must come first. Input arrays that borrow from the
// fixture must not be passed here, or the breps would be deleted twice.
template <class T>
void DeleteAll(ON_SimpleArray<T*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

// One call of every operation with fresh outputs; true when every output stayed empty.
struct Call {
    // Shown by SCOPED_TRACE when a check fails. It is needed because several rows share one op:
    // two for trim and three for join.
    std::string name;
    zh::HostOp op;
    // Answers the call's result as an int and whether it left every output untouched.
    std::function<int(const ON_Brep&, const ON_Brep&, bool& outputsEmpty)> run;
};

// Each lambda builds its own extra inputs and outputs, makes one call, records whether the outputs
// stayed empty before freeing them, and reduces the answer to an int. A new row has to keep that
// order, since DeleteAll empties the arrays.
std::vector<Call> AllCalls()
{
    // Captured by value in every row, because the lambdas run after this function has returned.
    const double tol = 0.01;
    std::vector<Call> calls;
    calls.push_back({"Split", zh::HostOp::BrepSplit, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         ON_SimpleArray<ON_Brep*> pieces;
                         // Starts as true so that the row counts as empty only if the operation
                         // itself writes false.
                         bool raised = true;
                         const int r = RhinoBrepSplit(b, c, tol, pieces, &raised) ? 1 : 0;
                         empty = pieces.Count() == 0 && !raised;
                         DeleteAll(pieces);
                         return r;
                     }});
    calls.push_back({"TrimByBrep", zh::HostOp::BrepTrim, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         ON_SimpleArray<ON_Brep*> pieces;
                         ON_ClassArray<ON_SimpleArray<int>> a, d;
                         const int r = RhinoBrepTrim(b, c, tol, pieces, &a, &d);
                         empty = pieces.Count() == 0 && a.Count() == 0 && d.Count() == 0;
                         DeleteAll(pieces);
                         return r;
                     }});
    // The plane form needs no second brep, so that parameter is ignored. World_xy is the very
    // plane the square lies in, and the index arrays are left out.
    calls.push_back({"TrimByPlane", zh::HostOp::BrepTrim, [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         ON_SimpleArray<ON_Brep*> pieces;
                         const int r = RhinoBrepTrim(b, ON_Plane::World_xy, tol, pieces);
                         empty = pieces.Count() == 0;
                         DeleteAll(pieces);
                         return r;
                     }});
    calls.push_back({"CurveBrep", zh::HostOp::CurveBrepIntersect,
                     [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         // A vertical segment that meets the square's plane at (1,1,0), well
                         // inside the 10 x 10 face.
                         ON_LineCurve line(ON_3dPoint(1, 1, -1), ON_3dPoint(1, 1, 1));
                         ON_SimpleArray<ON_Curve*> curves;
                         ON_3dPointArray points;
                         const int r = RhinoCurveBrepIntersect(line, b, tol, curves, points) ? 1 : 0;
                         empty = curves.Count() == 0 && points.Count() == 0;
                         DeleteAll(curves);
                         return r;
                     }});
    calls.push_back({"BrepBrep", zh::HostOp::IntersectBreps, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         ON_SimpleArray<ON_Curve*> curves;
                         ON_3dPointArray points;
                         const int r = RhinoIntersectBreps(b, c, tol, curves, &points) ? 1 : 0;
                         empty = curves.Count() == 0 && points.Count() == 0;
                         DeleteAll(curves);
                         return r;
                     }});
    calls.push_back({"JoinToBrep", zh::HostOp::JoinBreps, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         ON_SimpleArray<ON_Brep*> in;
                         // The array type holds non-const pointers, hence the casts. Both breps
                         // still belong to the fixture, so this array is never given to DeleteAll.
                         in.Append(const_cast<ON_Brep*>(&b));
                         in.Append(const_cast<ON_Brep*>(&c));
                         ON_Brep* joined = RhinoJoinBreps(in, tol);
                         // This form has no output array; the flag reports instead that the input
                         // array still holds the same two pointers in the same order.
                         empty = in.Count() == 2 && in[0] == &b && in[1] == &c;
                         const int r = joined ? 1 : 0;
                         delete joined;
                         return r;
                     }});
    calls.push_back({"JoinToList", zh::HostOp::JoinBreps, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         ON_SimpleArray<ON_Brep*> in, out;
                         in.Append(const_cast<ON_Brep*>(&b));
                         in.Append(const_cast<ON_Brep*>(&c));
                         const int r = RhinoJoinBreps(in, out, tol) ? 1 : 0;
                         empty = out.Count() == 0;
                         DeleteAll(out);
                         return r;
                     }});
    calls.push_back({"JoinInto", zh::HostOp::JoinBreps, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         // This form writes into its first argument, so it gets a copy and the
                         // fixture's brep stays as it was.
                         ON_Brep target(b);
                         const int r = RhinoJoinBreps(target, c, tol, true) ? 1 : 0;
                         // The target is both input and output. An unchanged face count stands for
                         // an untouched output, since joining c in would add its face.
                         empty = target.FaceCount() == b.FaceCount();
                         return r;
                     }});
    calls.push_back({"Merge", zh::HostOp::MergeCurves, [=](const ON_Brep&, const ON_Brep&, bool& empty) {
                         // The two segments meet end to end at (1,0,0).
                         ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
                         ON_LineCurve b(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0));
                         ON_SimpleArray<const ON_Curve*> in;
                         in.Append(&a);
                         in.Append(&b);
                         ON_SimpleArray<ON_Curve*> out;
                         ON_SimpleArray<int> key;
                         // The tolerance passed here is negative, -0.01, while
                         // OutputsOfEachFormPassThrough passes 0.01. The call must still be
                         // counted and must leave both outputs empty.
                         const int r = RhinoMergeCurves(in, out, -tol, true, &key);
                         empty = out.Count() == 0 && key.Count() == 0;
                         DeleteAll(out);
                         return r;
                     }});
    calls.push_back({"Offset", zh::HostOp::OffsetBrep, [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         // The caller owns the contents of all three arrays, so each is freed
                         // separately.
                         ON_SimpleArray<ON_Brep*> out, blends, walls;
                         const int r = RhinoOffsetBrep(b, 1.0, tol, false, true, out, blends, walls) ? 1 : 0;
                         empty = out.Count() == 0 && blends.Count() == 0 && walls.Count() == 0;
                         DeleteAll(out);
                         DeleteAll(blends);
                         DeleteAll(walls);
                         return r;
                     }});
    calls.push_back({"CurvesToBreps", zh::HostOp::ProjectCurvesToBreps,
                     [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         // Lies at z = 3 above the square; projected along (0,0,-1) it would land
                         // on (1,1,0) to (2,2,0), inside the face.
                         ON_LineCurve line(ON_3dPoint(1, 1, 3), ON_3dPoint(2, 2, 3));
                         ON_SimpleArray<const ON_Brep*> targets;
                         targets.Append(&b);
                         ON_SimpleArray<const ON_Curve*> curves;
                         curves.Append(&line);
                         ON_SimpleArray<ON_Curve*> out;
                         ON_SimpleArray<int> bi, ci;
                         const int r = RhinoProjectCurvesToBreps(targets, curves, ON_3dVector(0, 0, -1), out, bi, ci,
                                                                 tol)
                                           ? 1
                                           : 0;
                         empty = out.Count() == 0 && bi.Count() == 0 && ci.Count() == 0;
                         DeleteAll(out);
                         return r;
                     }});
    calls.push_back({"CurvesToMeshes", zh::HostOp::ProjectCurvesToMeshes,
                     [=](const ON_Brep&, const ON_Brep&, bool& empty) {
                         ON_LineCurve line(ON_3dPoint(1, 1, 3), ON_3dPoint(2, 2, 3));
                         ON_Mesh mesh;
                         ON_SimpleArray<const ON_Mesh*> targets;
                         targets.Append(&mesh);
                         ON_SimpleArray<const ON_Curve*> curves;
                         curves.Append(&line);
                         ON_SimpleArray<ON_Curve*> out;
                         ON_SimpleArray<int> mi, ci;
                         const int r = RhinoProjectCurvesToMeshes(targets, curves, ON_3dVector(0, 0, -1), out, mi, ci,
                                                                  tol)
                                           ? 1
                                           : 0;
                         empty = out.Count() == 0 && mi.Count() == 0 && ci.Count() == 0;
                         DeleteAll(out);
                         return r;
                     }});
    calls.push_back({"PointsToBreps", zh::HostOp::ProjectPointsToBreps,
                     [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         ON_SimpleArray<const ON_Brep*> targets;
                         targets.Append(&b);
                         ON_3dPointArray in, out;
                         // Straight above (1,1,0), so the downward direction leads into the face.
                         in.Append(ON_3dPoint(1, 1, 3));
                         ON_SimpleArray<int> pi;
                         const int r =
                             RhinoProjectPointsToBreps(targets, in, ON_3dVector(0, 0, -1), out, pi, tol) ? 1 : 0;
                         empty = out.Count() == 0 && pi.Count() == 0;
                         return r;
                     }});
    calls.push_back({"PointsToMeshes", zh::HostOp::ProjectPointsToMeshes,
                     [=](const ON_Brep&, const ON_Brep&, bool& empty) {
                         ON_Mesh mesh;
                         ON_SimpleArray<const ON_Mesh*> targets;
                         targets.Append(&mesh);
                         ON_3dPointArray in, out;
                         in.Append(ON_3dPoint(1, 1, 3));
                         ON_SimpleArray<int> pi;
                         const int r =
                             RhinoProjectPointsToMeshes(targets, in, ON_3dVector(0, 0, -1), out, pi, tol) ? 1 : 0;
                         empty = out.Count() == 0 && pi.Count() == 0;
                         return r;
                     }});
    calls.push_back({"Retrim", zh::HostOp::RetrimSurface, [=](const ON_Brep& b, const ON_Brep& c, bool& empty) {
                         // Combines the face of the 10 x 10 square with the surface of the 5 x 5
                         // one. The surface is only borrowed from c, while the returned brep
                         // belongs to this lambda. The pointer is the only output, so "empty" is
                         // simply the opposite of the answer.
                         ON_Brep* made = RhinoRetrimSurface(b.m_F[0], *c.m_F[0].SurfaceOf(), tol);
                         empty = made == nullptr;
                         const int r = made ? 1 : 0;
                         delete made;
                         return r;
                     }});
    calls.push_back({"Mesh", zh::HostOp::MeshBrepFaces, [=](const ON_Brep& b, const ON_Brep&, bool& empty) {
                         ON_SimpleArray<ON_Mesh*> meshes;
                         const int r = zh::MeshBrepFaces(b, ON_MeshParameters(), meshes) ? 1 : 0;
                         empty = meshes.Count() == 0;
                         DeleteAll(meshes);
                         return r;
                     }});
    return calls;
}

// Split, trim, join, the intersections and the tessellation compute for real behind the border (their
// own tests are in BorderOperationsTest.cpp), and so do the offset, the projections onto breps and the
// retrim (BorderProjectionOffsetTest.cpp). The projections onto meshes are our own code
// (MeshProjectionTest.cpp): onto the empty meshes of this table they find nothing.
bool ComputedBehindTheBorder(zh::HostOp op)
{
    // True exempts an operation from the zero-and-empty checks in the failure test. Of the
    // operations in AllCalls, that leaves MergeCurves and the two projections onto meshes under
    // those checks.
    if (op == zh::HostOp::OffsetBrep || op == zh::HostOp::ProjectCurvesToBreps ||
        op == zh::HostOp::ProjectPointsToBreps || op == zh::HostOp::RetrimSurface)
        return true;
    return op == zh::HostOp::BrepSplit || op == zh::HostOp::BrepTrim || op == zh::HostOp::JoinBreps ||
           op == zh::HostOp::IntersectBreps || op == zh::HostOp::CurveBrepIntersect ||
           op == zh::HostOp::MeshBrepFaces;
}

// Runs the whole table against the same two breps. Every row must raise its call counter by one,
// and the rows that are not exempt must also answer 0 with empty outputs.
TEST_F(HostOperations, EveryOperationAnswersItsFailureValueAndLeavesInputsAlone)
{
    // A deep copy taken before the first call, because the rows receive the fixture's breps
    // themselves, some through const_cast pointers.
    const ON_Brep before(*brep);
    for (const Call& call : AllCalls()) {
        SCOPED_TRACE(call.name);
        // Counters are kept per operation, not per row, so only the difference is meaningful: the
        // three join rows each add one to the same counter.
        const int callsBefore = zh::CallCount(call.op);
        // Starts as false, so a row that forgets to set it fails.
        bool empty = false;
        const int result = call.run(*brep, *cutter, empty);
        if (!ComputedBehindTheBorder(call.op)) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(empty);
        }
        // Checked for computed operations too: the count rises whether or not the call succeeds.
        EXPECT_EQ(zh::CallCount(call.op), callsBefore + 1);
    }
    // The inputs are untouched: same topology and same geometry.
    ASSERT_EQ(brep->FaceCount(), before.FaceCount());
    EXPECT_EQ(brep->EdgeCount(), before.EdgeCount());
    EXPECT_EQ(brep->VertexCount(), before.VertexCount());
    for (int vi = 0; vi < brep->VertexCount(); ++vi)
        EXPECT_EQ(brep->m_V[vi].Point().DistanceTo(before.m_V[vi].Point()), 0.0);
    EXPECT_TRUE(brep->IsValid());
}

// Follows one prepared split from preparation to delivery, then calls again to show that nothing
// of it is left.
TEST_F(HostOperations, PreparedResultServesExactlyOneCall)
{
    zh::PreparedResult r;
    // The bool form turns this value into true, and flag comes back through the "raised" argument.
    r.value = 1;
    r.flag = true;
    // The raw pointers are kept only to compare identity. Ownership goes to r on Append, to the
    // pending store on the move, and to the caller when the split delivers them.
    auto* p0 = new CountingBrep();
    auto* p1 = new CountingBrep();
    r.breps.Append(p0);
    r.breps.Append(p1);
    zh::PrepareNextResult(zh::HostOp::BrepSplit, std::move(r));
    // Pending results are kept per operation, so a split waiting here does not make a trim look
    // prepared.
    EXPECT_TRUE(zh::HasPreparedResult(zh::HostOp::BrepSplit));
    EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::BrepTrim));

    ON_SimpleArray<ON_Brep*> pieces;
    ON_Brep* earlier = new ON_Brep();
    pieces.Append(earlier);  // what the array held before stays
    bool raised = false;
    EXPECT_TRUE(RhinoBrepSplit(*brep, *cutter, 0.01, pieces, &raised));
    EXPECT_TRUE(raised);
    // One earlier entry plus two delivered ones: operations append to the caller's array and do
    // not clear it.
    ASSERT_EQ(pieces.Count(), 3);
    EXPECT_EQ(pieces[0], earlier);
    EXPECT_EQ(pieces[1], p0);
    EXPECT_EQ(pieces[2], p1);
    EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::BrepSplit));

    // The next call is computed again: a cutter that misses the brep fails it.
    std::unique_ptr<ON_Brep> away = SquareBrep(5.0);
    // Lifts the cutter to z = 50 while the brep lies at z = 0, so the two cannot touch.
    away->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 50.0)));
    ON_SimpleArray<ON_Brep*> more;
    // "raised" enters still true from the first call, so the check below proves that a failing
    // split writes false.
    EXPECT_FALSE(RhinoBrepSplit(*brep, *away, 0.01, more, &raised));
    EXPECT_FALSE(raised);
    EXPECT_EQ(more.Count(), 0);
    // Frees all three breps, including the earlier one, which the test still owns.
    DeleteAll(pieces);
}

// Covers three ways a prepared object can end without reaching a caller: its result is replaced,
// the operation has no output for it, or the store is cleared.
TEST_F(HostOperations, UnconsumedOrUnusedPreparedObjectsAreDeleted)
{
    {
        // The scope destroys r before the count is read. A count of one more than the baseline
        // then shows that the pending store has taken the brep over from r.
        zh::PreparedResult r;
        r.value = 1;
        r.breps.Append(new CountingBrep());
        r.curves.Append(new CountingCurve());
        r.meshes.Append(new CountingMesh());
        zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
    }
    EXPECT_EQ(CountingBrep::live, baseBreps + 1);
    // Preparing again replaces (and deletes) the pending result.
    zh::PreparedResult again;
    again.value = 1;
    again.breps.Append(new CountingBrep());
    again.walls.Append(new CountingBrep());
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(again));
    // The replaced brep is gone and the two new ones live: +1 - 1 + 2 = +2. The first result's
    // curve and mesh must be gone as well.
    EXPECT_EQ(CountingBrep::live, baseBreps + 2);
    EXPECT_EQ(CountingCurve::live, baseCurves);
    EXPECT_EQ(CountingMesh::live, baseMeshes);

    // A member the operation has no output for is deleted when the call consumes it.
    zh::PreparedResult trim;
    trim.value = 1;
    trim.breps.Append(new CountingBrep());
    trim.curves.Append(new CountingCurve());
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(trim));
    ON_SimpleArray<ON_Brep*> pieces;
    // The brep goes into pieces and the curve has nowhere to go. The offset result prepared above
    // stays pending, because this call consumes only the trim entry.
    EXPECT_EQ(RhinoBrepTrim(*brep, ON_Plane::World_xy, 0.01, pieces), 1);
    EXPECT_EQ(CountingCurve::live, baseCurves);
    DeleteAll(pieces);

    // Deletes the two breps of the offset result that no call collected.
    zh::ClearPreparedResults();
    EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::OffsetBrep));
    // TearDown checks that nothing is left alive.
}

// A non-finite argument beats a prepared success: the call answers failure, delivers nothing, and
// still uses up the result and frees its objects.
TEST_F(HostOperations, BadNumbersFailEvenWithAPreparedResultAndLoseNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both values are needed: NaN compares false with everything while infinity orders normally,
    // so a range test may stop one and let the other through.
    for (double bad : {nan, inf}) {
        zh::PreparedResult r;
        r.value = 1;
        r.breps.Append(new CountingBrep());
        r.blends.Append(new CountingBrep());
        zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        EXPECT_FALSE(RhinoOffsetBrep(*brep, bad, 0.01, false, true, out, blends, walls));
        EXPECT_EQ(out.Count() + blends.Count() + walls.Count(), 0);
        // If the result stayed pending, the next valid offset would receive it by mistake.
        EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::OffsetBrep));
        // Neither the brep nor the blend may survive the failed call.
        EXPECT_EQ(CountingBrep::live, baseBreps);

        zh::PreparedResult p;
        p.value = 1;
        p.points.Append(ON_3dPoint(1, 2, 3));
        zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, std::move(p));
        ON_SimpleArray<const ON_Brep*> targets;
        targets.Append(brep.get());
        ON_3dPointArray in, hits;
        in.Append(ON_3dPoint(0, 0, 0));
        ON_SimpleArray<int> idx;
        // Only the y component is bad, so checking a single component of the direction would not
        // be enough.
        EXPECT_FALSE(RhinoProjectPointsToBreps(targets, in, ON_3dVector(0, bad, 1), hits, idx, 0.01));
        EXPECT_EQ(hits.Count(), 0);

        ON_Plane badPlane = ON_Plane::World_xy;
        // Assigning the origin directly leaves the axes and the stored plane equation finite, so
        // the bad number can be found only in the origin.
        badPlane.origin.x = bad;
        zh::PreparedResult t;
        t.value = 1;
        t.breps.Append(new CountingBrep());
        zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(t));
        ON_SimpleArray<ON_Brep*> pieces;
        EXPECT_EQ(RhinoBrepTrim(*brep, badPlane, 0.01, pieces), 0);
        EXPECT_EQ(pieces.Count(), 0);
        EXPECT_EQ(CountingBrep::live, baseBreps);
    }
}

// Checks for one operation after another that each prepared member arrives in the matching output
// argument.
TEST_F(HostOperations, OutputsOfEachFormPassThrough)
{
    // Trim: the pieces and both index arrays.
    zh::PreparedResult t;
    // The trim answers an int, so the value must come back as 2 and not be reduced to 1.
    t.value = 2;
    t.breps.Append(new CountingBrep());
    t.breps.Append(new CountingBrep());
    // Fills the arrays with different numbers, {0, 1} for k = 0 and {10, 11} for k = 1, so swapped
    // outputs would fail the checks on faces[0][1] == 1 and cutters[0][0] == 10.
    for (int k = 0; k < 2; ++k) {
        ON_SimpleArray<int> a;
        a.Append(10 * k);
        a.Append(10 * k + 1);
        t.index_arrays[k].Append(a);
    }
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(t));
    ON_SimpleArray<ON_Brep*> pieces;
    ON_ClassArray<ON_SimpleArray<int>> faces, cutters;
    EXPECT_EQ(RhinoBrepTrim(*brep, *cutter, 0.01, pieces, &faces, &cutters), 2);
    EXPECT_EQ(pieces.Count(), 2);
    ASSERT_EQ(faces.Count(), 1);
    ASSERT_EQ(cutters.Count(), 1);
    EXPECT_EQ(faces[0][1], 1);
    EXPECT_EQ(cutters[0][0], 10);
    DeleteAll(pieces);

    // Merge: the count, the curves and the key.
    zh::PreparedResult m;
    m.value = 1;
    m.curves.Append(new CountingCurve());
    m.indices[0].Append(0);
    m.indices[0].Append(0);
    zh::PrepareNextResult(zh::HostOp::MergeCurves, std::move(m));
    // Left empty on purpose: the curve and key come from the prepared result, not from the input.
    ON_SimpleArray<const ON_Curve*> in;
    ON_SimpleArray<ON_Curve*> merged;
    ON_SimpleArray<int> key;
    EXPECT_EQ(RhinoMergeCurves(in, merged, 0.01, false, &key), 1);
    EXPECT_EQ(merged.Count(), 1);
    EXPECT_EQ(key.Count(), 2);
    DeleteAll(merged);

    // Join into a target: the prepared brep's content replaces the target's; the
    // brep added is left alone.
    zh::PreparedResult j;
    j.value = 1;
    // Holds one face from each square, so the target must go from one face to 1 + 1 = 2.
    auto* joined = new ON_Brep(*brep);
    joined->Append(*cutter);
    j.breps.Append(joined);
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(j));
    ON_Brep target(*brep);
    EXPECT_TRUE(RhinoJoinBreps(target, *cutter, 0.01, true));
    EXPECT_EQ(target.FaceCount(), brep->FaceCount() + cutter->FaceCount());
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(cutter->FaceCount(), 1);

    // Retrim: the new brep goes to the caller.
    zh::PreparedResult rt;
    auto* retrimmed = new CountingBrep();
    // No value is set: this form answers with the pointer itself.
    rt.breps.Append(retrimmed);
    zh::PrepareNextResult(zh::HostOp::RetrimSurface, std::move(rt));
    ON_Brep* got = RhinoRetrimSurface(brep->m_F[0], *cutter->m_F[0].SurfaceOf(), 0.01);
    // The same object must come back, not a duplicate, and the caller then has to delete it.
    EXPECT_EQ(got, retrimmed);
    delete got;

    // Tessellation: one mesh per face.
    zh::PreparedResult mb;
    mb.value = 1;
    mb.meshes.Append(new CountingMesh());
    zh::PrepareNextResult(zh::HostOp::MeshBrepFaces, std::move(mb));
    ON_SimpleArray<ON_Mesh*> meshes;
    EXPECT_TRUE(zh::MeshBrepFaces(*brep, ON_MeshParameters(), meshes));
    EXPECT_EQ(meshes.Count(), 1);
    DeleteAll(meshes);
}

// Shows that the hook runs within the call and receives the caller's own pointers in their
// original order.
TEST_F(HostOperations, InspectorSeesTheCallersArray)
{
    ON_SimpleArray<ON_Brep*> in;
    // Borrowed from the fixture, so this array is never freed here.
    in.Append(brep.get());
    in.Append(cutter.get());
    std::vector<ON_Brep*> seen;
    zh::PreparedResult r;
    r.breps.Append(new CountingBrep());
    // Captures "seen" by reference and is stored with the pending result, so the join has to run
    // while this test's locals are alive.
    r.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& inputs) {
        for (int i = 0; i < inputs.Count(); ++i) seen.push_back(inputs[i]);
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));
    ON_Brep* joined = RhinoJoinBreps(in, 0.01);
    ASSERT_NE(joined, nullptr);
    // Compares addresses, so an inspector handed copies of the breps would fail.
    EXPECT_EQ(seen, (std::vector<ON_Brep*>{brep.get(), cutter.get()}));
    delete joined;
}

}  // namespace
