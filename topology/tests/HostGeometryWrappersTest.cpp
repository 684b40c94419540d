// The wrappers of the host's heavy operations: their own handling of what the
// host returns (ownership, which outputs are kept, index arrays), driven through
// the host's test seam, and the failure answers passed through.
#include "topology/HevKrHostGeometry.h"

#include "HostGeometryTestSupport.h"

#include "platform/host/algorithms/rhino_algorithms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fixture for tests that queue a host answer with zh::PrepareNextResult, call one wrapper, and
// check what it kept, returned and deleted. The queued breps and curves are counting objects, so a
// leak or a double delete shows up as a changed live count. A test's local references are
// destroyed when its body returns, before TearDown runs, so an owning reference still alive at the
// end of a test does not upset the final count.
class HostGeometryWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before the live counts are read, so an answer left queued by an earlier test
        // neither serves this test's first host call nor sits in the queue when the baseline is
        // taken.
        zh::ClearPreparedResults();
        brep = HostGeometryTest::SquareFace(10.0);
        other = HostGeometryTest::SquareFace(5.0);
        // SquareFace answers null when the face cannot be built. A fatal failure here makes gtest
        // skip the test body, so the bodies can use both breps without checking them.
        ASSERT_TRUE(brep && other);
        // The counters are static and shared by the whole process, so the tests compare against
        // these starting values and not against zero.
        baseBreps = HostGeometryTest::CountingBrep::Live();
        baseCurves = HostGeometryTest::CountingCurve::Live();
    }
    void TearDown() override
    {
        // The queue is emptied first and the counts are compared afterwards. This is the leak
        // check for each test, including those that make no count of their own.
        zh::ClearPreparedResults();
        EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), baseBreps);
        EXPECT_EQ(HostGeometryTest::CountingCurve::Live(), baseCurves);
    }

    // Squares of side 10 and 5 on z = 0, both with a corner at the origin. They are plain ON_Brep
    // objects, so the counters do not see them, and the fixture owns them; tests wrap them with
    // NotOwned so that no reference deletes them.
    std::unique_ptr<ON_Brep> brep, other;
    int baseBreps = 0, baseCurves = 0;
};

TEST_F(HostGeometryWrappers, OffsetKeepsTheFirstOutputAndDeletesEveryOtherBrep)
{
    zh::PreparedResult r;
    // The value is what the host call returns; 1 makes this offset a success, so the wrapper goes
    // on to look at the outputs.
    r.value = 1;
    auto* first = new HostGeometryTest::CountingBrep(*brep);
    r.breps.Append(first);
    r.breps.Append(new HostGeometryTest::CountingBrep());
    r.breps.Append(new HostGeometryTest::CountingBrep());
    r.blends.Append(new HostGeometryTest::CountingBrep());
    r.blends.Append(new HostGeometryTest::CountingBrep());
    r.walls.Append(new HostGeometryTest::CountingBrep());
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
    // Three output breps, two blends and one wall make 6 counted objects. Moving the answer into
    // the queue neither copies nor deletes them.
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), baseBreps + 6);

    GeometryRef<ON_Brep> offset = OffsetBrep(brep.get(), 1.0, 0.01);
    // Comparing pointers proves that the host's own object was taken over and not a copy of it.
    // The count then falls from 6 to 1: two further breps, two blends and the wall are gone.
    ASSERT_EQ(offset.Get(), first);
    EXPECT_EQ(offset.UseCount(), 1);
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), baseBreps + 1);
    offset.Reset();  // the reference owns the kept brep
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), baseBreps);
}

// Covers the ways an offset can give nothing: a plain failure, a null brep, a failure that still
// hands out objects, and a success without an output brep. The counts are checked by TearDown, so
// every counted object made here has to be deleted by then.
TEST_F(HostGeometryWrappers, OffsetThatFailsGivesNothingAndLeaksNothing)
{
    // A host answering a plain failure.
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, zh::PreparedResult());
    EXPECT_FALSE(OffsetBrep(brep.get(), 1.0, 0.01));
    // The queued failure was used by the call before, so this one relies on the handling of the
    // null argument alone.
    EXPECT_FALSE(OffsetBrep(nullptr, 1.0, 0.01));

    // A host answering false while handing out breps: they are all deleted.
    zh::PreparedResult r;
    r.value = 0;
    r.breps.Append(new HostGeometryTest::CountingBrep());
    r.walls.Append(new HostGeometryTest::CountingBrep());
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
    EXPECT_FALSE(OffsetBrep(brep.get(), 1.0, 0.01));

    // A host answering true with no output at all.
    zh::PreparedResult none;
    none.value = 1;
    // The only object is a blend, so there is no first output brep to keep. The wrapper has to
    // answer an empty reference in spite of the true value, and still delete the blend.
    none.blends.Append(new HostGeometryTest::CountingBrep());
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(none));
    EXPECT_FALSE(OffsetBrep(brep.get(), 1.0, 0.01));
}

// Without a prepared answer the host computes: the kept offset of the square lies at the
// offset distance from it, and a curve above the square lands on it.
TEST_F(HostGeometryWrappers, OffsetAndProjectionComputedByTheHost)
{
    GeometryRef<ON_Brep> offset = OffsetBrep(brep.get(), 1.0, 0.01);
    ASSERT_TRUE(offset);
    EXPECT_TRUE(offset->IsValid());
    ASSERT_GE(offset->FaceCount(), 1);
    const ON_BrepFace* face = offset->Face(0);
    // A 5 by 5 grid over the whole domain, corners included. ParameterAt maps the fractions 0,
    // 0.25, 0.5, 0.75 and 1 to surface parameters, so the check does not depend on how the offset
    // face is parameterized.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const ON_3dPoint p = face->PointAt(face->Domain(0).ParameterAt(i / 4.0),
                                               face->Domain(1).ParameterAt(j / 4.0));
            // The absolute value accepts either side of the plane z = 0, since the test does not
            // fix the direction in which a positive distance offsets.
            EXPECT_NEAR(std::fabs(p.z), 1.0, 0.01);
        }

    // NotOwned, because the fixture's unique_ptr deletes this brep; an owning reference would
    // delete it a second time.
    std::vector<GeometryRef<ON_Brep>> targets{GeometryRef<ON_Brep>::NotOwned(brep.get())};
    // The line climbs 3 in y over 6 in x, which gives the slope 1/2 used below. Its shadow from
    // (2, 3) to (8, 6) stays inside the square [0, 10]^2, so it lands as one unbroken curve.
    std::vector<GeometryRef<ON_Curve>> curves{
        GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(2, 3, 4), ON_3dPoint(8, 6, 4)))};
    std::vector<GeometryRef<ON_Curve>> projected;
    ON_SimpleArray<int> brepIndices, curveIndices;
    ASSERT_TRUE(ProjectCurvesToBreps(targets, curves, ON_3dVector(0, 0, -1), projected, brepIndices, curveIndices,
                                     0.01));
    ASSERT_EQ(projected.size(), 1u);
    ASSERT_EQ(brepIndices.Count(), 1);
    EXPECT_EQ(brepIndices[0], 0);
    ASSERT_EQ(curveIndices.Count(), 1);
    EXPECT_EQ(curveIndices[0], 0);
    const ON_Interval d = projected[0]->Domain();
    // Nine samples, compared by the relation between x and y and not by position along the curve,
    // so the direction and parameterization of the projected curve do not matter. At x = 5, for
    // example, y must be 3 + 3 / 2 = 4.5.
    for (int k = 0; k <= 8; ++k) {
        const ON_3dPoint p = projected[0]->PointAt(d.ParameterAt(k / 8.0));
        EXPECT_NEAR(p.z, 0.0, 0.01);
        // On the line's shadow y = 3 + (x - 2) / 2.
        EXPECT_NEAR(p.y, 3.0 + (p.x - 2.0) / 2.0, 0.01);
    }
}

TEST_F(HostGeometryWrappers, ProjectedCurvesBecomeOwningReferencesWithTheirIndexArrays)
{
    zh::PreparedResult r;
    r.value = 1;
    auto* c0 = new HostGeometryTest::CountingCurve();
    auto* c1 = new HostGeometryTest::CountingCurve();
    r.curves.Append(c0);
    r.curves.Append(c1);
    // The two index arrays differ on purpose: {1, 0} for the targets and {0, 0} for the input
    // curves. If the wrapper swapped them, brepIndices[0] would be 0 and the check for 1 below
    // would fail.
    r.indices[0].Append(1);  // target of each projected curve
    r.indices[0].Append(0);
    r.indices[1].Append(0);  // input curve of each projected curve
    r.indices[1].Append(0);
    std::vector<ON_Brep*> seen;
    // The callback records the brep pointers handed to the host. It captures the local vector by
    // reference, so that vector must outlive the wrapper call that uses up this answer.
    r.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& in) {
        for (int i = 0; i < in.Count(); ++i) seen.push_back(in[i]);
    };
    zh::PrepareNextResult(zh::HostOp::ProjectCurvesToBreps, std::move(r));

    std::vector<GeometryRef<ON_Brep>> targets{GeometryRef<ON_Brep>::NotOwned(brep.get()),
                                              GeometryRef<ON_Brep>::NotOwned(other.get())};
    std::vector<GeometryRef<ON_Curve>> curves{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    // The output starts with one curve in it, which shows whether the wrapper replaces the old
    // content or appends to it: 2 entries afterwards, not 3.
    std::vector<GeometryRef<ON_Curve>> projected{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    ON_SimpleArray<int> brepIndices, curveIndices;
    ASSERT_TRUE(ProjectCurvesToBreps(targets, curves, ON_3dVector(0, 0, -1), projected, brepIndices, curveIndices,
                                     0.01));
    // The host saw the referenced breps themselves.
    EXPECT_EQ(seen, (std::vector<ON_Brep*>{brep.get(), other.get()}));
    // The output vector was replaced (its old curve released) by the host's curves.
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_EQ(projected[0].Get(), c0);
    EXPECT_EQ(projected[1].Get(), c1);
    // A use count of 1 means that the vector's entry is the sole holder, so clearing the vector
    // below must delete the curve.
    EXPECT_EQ(projected[0].UseCount(), 1);
    ASSERT_EQ(brepIndices.Count(), 2);
    EXPECT_EQ(brepIndices[0], 1);
    EXPECT_EQ(curveIndices.Count(), 2);
    // The three are c0, c1 and the input curve. The curve that was in the output beforehand is
    // already deleted, otherwise there would be four.
    EXPECT_EQ(HostGeometryTest::CountingCurve::Live(), baseCurves + 3);
    projected.clear();
    curves.clear();
    EXPECT_EQ(HostGeometryTest::CountingCurve::Live(), baseCurves);

    // Failure passes through: false and an empty output.
    std::vector<GeometryRef<ON_Curve>> again{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    std::vector<GeometryRef<ON_Curve>> input{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    ON_SimpleArray<int> bi, ci;
    // A default answer stands for a host that fails. The output is filled beforehand here as well,
    // so an empty vector afterwards proves that it was cleared on the failure path.
    zh::PrepareNextResult(zh::HostOp::ProjectCurvesToBreps, zh::PreparedResult());
    EXPECT_FALSE(ProjectCurvesToBreps(targets, input, ON_3dVector(0, 0, -1), again, bi, ci, 0.01));
    EXPECT_TRUE(again.empty());
    // Counts cannot be negative, so a sum of 0 means that both index arrays are empty.
    EXPECT_EQ(bi.Count() + ci.Count(), 0);
}

TEST_F(HostGeometryWrappers, ProjectedPointsAndMeshProjectionsPassThrough)
{
    zh::PreparedResult r;
    r.value = 1;
    r.points.Append(ON_3dPoint(1, 2, 0));
    // The target lies on z = 0, so a real projection could not give a hit at z = 5. Getting two
    // hits back shows that the queued points were passed through and not computed.
    r.points.Append(ON_3dPoint(1, 2, 5));
    r.indices[0].Append(0);
    r.indices[0].Append(0);
    zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, std::move(r));
    std::vector<GeometryRef<ON_Brep>> targets{GeometryRef<ON_Brep>::NotOwned(brep.get())};
    ON_3dPointArray points, hits;
    points.Append(ON_3dPoint(1, 2, 3));
    ON_SimpleArray<int> indices;
    ASSERT_TRUE(ProjectPointsToBreps(targets, points, ON_3dVector(0, 0, 1), hits, indices, 0.01));
    EXPECT_EQ(hits.Count(), 2);
    EXPECT_EQ(indices.Count(), 2);

    ON_Mesh mesh;
    HostGeometryTest::AddSquare(mesh, 1.0, 0.0, true);
    ON_SimpleArray<const ON_Mesh*> meshes;
    // The mesh list holds plain pointers to a local object, so the mesh has to stay alive until
    // the last projection in this test.
    meshes.Append(&mesh);
    zh::PreparedResult m;
    m.value = 1;
    m.curves.Append(new HostGeometryTest::CountingCurve());
    m.indices[0].Append(0);
    m.indices[1].Append(0);
    zh::PrepareNextResult(zh::HostOp::ProjectCurvesToMeshes, std::move(m));
    std::vector<GeometryRef<ON_Curve>> curves{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    std::vector<GeometryRef<ON_Curve>> projected;
    ON_SimpleArray<int> mi, ci;
    ASSERT_TRUE(ProjectCurvesToMeshes(meshes, curves, ON_3dVector(0, 0, 1), projected, mi, ci, 0.01));
    EXPECT_EQ(projected.size(), 1u);
    EXPECT_EQ(mi.Count(), 1);

    ON_3dPointArray meshHits;
    ON_SimpleArray<int> meshIndices;
    // Nothing is queued, so the host computes. Moving (1, 2, 3) along z keeps y at 2, outside the
    // mesh over [0, 1]^2, so there is no hit and the answer is false. The next call gives an empty
    // mesh list, with the same answer.
    EXPECT_FALSE(ProjectPointsToMeshes(meshes, points, ON_3dVector(0, 0, 1), meshHits, meshIndices, 0.01));
    EXPECT_EQ(meshHits.Count(), 0);
    EXPECT_FALSE(ProjectPointsToMeshes(ON_SimpleArray<const ON_Mesh*>(), points, ON_3dVector(0, 0, 1), meshHits,
                                       meshIndices, 0.01));
}

// The copying form of the join gives the host duplicates, so the referenced breps survive whatever
// the host does with its input. Three host behaviours are tried: it leaves the array alone, it
// consumes an entry, and it fails. Each time the live count must return to the value taken before
// the calls.
TEST_F(HostGeometryWrappers, JoinBrepCopiesDeletesOnlyTheCopies)
{
    auto* a = new HostGeometryTest::CountingBrep(*brep);
    auto* b = new HostGeometryTest::CountingBrep(*other);
    std::vector<GeometryRef<ON_Brep>> refs{GeometryRef<ON_Brep>::Owning(a), GeometryRef<ON_Brep>::Owning(b)};
    // Taken after a and b exist, so the count includes the two referenced breps and any copy left
    // over shows as a surplus.
    const int live = HostGeometryTest::CountingBrep::Live();

    std::vector<ON_Brep*> seen;
    // A plain ON_Brep and not a counting one, so the result does not enter the live count while
    // the copies are being checked. No value is set on this answer: this form of the join reports
    // success through the returned brep.
    auto* joined = new ON_Brep(*brep);
    zh::PreparedResult r;
    r.breps.Append(joined);
    r.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& in) {
        for (int i = 0; i < in.Count(); ++i) seen.push_back(in[i]);
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));

    ON_Brep* result = JoinBrepCopies(refs, 0.01);
    EXPECT_EQ(result, joined);
    // The host was given two copies, not the referenced breps ...
    ASSERT_EQ(seen.size(), 2u);
    // The recorded pointers are only compared, not dereferenced, since the copies they point to
    // are already deleted at this point.
    EXPECT_NE(seen[0], a);
    EXPECT_NE(seen[1], b);
    // ... and both copies are gone, the referenced breps untouched.
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), live);
    EXPECT_EQ(refs[0].UseCount(), 1);
    EXPECT_EQ(a->FaceCount(), 1);
    EXPECT_TRUE(a->IsValid());
    // The join returns a raw pointer that the caller owns.
    delete result;

    // A host that consumes a joined entry (removes it from the array and deletes
    // it): only what is left is deleted, and nothing twice.
    zh::PreparedResult consuming;
    consuming.breps.Append(new ON_Brep(*brep));
    consuming.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& in) {
        // Deleting and removing must go together: an entry deleted but left in the array would be
        // deleted again by the wrapper. Remove(0) moves the second copy to index 0, and that one
        // is left for the wrapper to delete.
        delete in[0];
        in.Remove(0);
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(consuming));
    result = JoinBrepCopies(refs, 0.01);
    ASSERT_NE(result, nullptr);
    // Both copies are gone, one deleted by the callback and one by the wrapper, and the two
    // referenced breps remain.
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), live);
    delete result;

    // The host failing: null, and the copies are gone all the same.
    zh::PrepareNextResult(zh::HostOp::JoinBreps, zh::PreparedResult());
    EXPECT_EQ(JoinBrepCopies(refs, 0.01), nullptr);
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), live);
    EXPECT_EQ(JoinBrepCopies({}, 0.01), nullptr);
}

// In contrast to JoinBrepCopies, these forms pass the referenced breps on as they are. The order
// matters too, as the recorded pointers must match the order of the references.
TEST_F(HostGeometryWrappers, JoinFormsHandTheReferencedBrepsToTheHost)
{
    std::vector<GeometryRef<ON_Brep>> refs{GeometryRef<ON_Brep>::NotOwned(brep.get()),
                                           GeometryRef<ON_Brep>::NotOwned(other.get())};
    std::vector<ON_Brep*> seen;
    zh::PreparedResult r;
    r.breps.Append(new HostGeometryTest::CountingBrep());
    r.inspect_breps = [&](ON_SimpleArray<ON_Brep*>& in) {
        for (int i = 0; i < in.Count(); ++i) seen.push_back(in[i]);
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));
    ON_Brep* joined = JoinBreps(refs, 0.01);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(seen, (std::vector<ON_Brep*>{brep.get(), other.get()}));
    delete joined;

    zh::PreparedResult list;
    // The list form answers true or false, so unlike the single-result form above its answer needs
    // a value.
    list.value = 1;
    list.breps.Append(new HostGeometryTest::CountingBrep());
    list.breps.Append(new HostGeometryTest::CountingBrep());
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(list));
    std::vector<GeometryRef<ON_Brep>> out{GeometryRef<ON_Brep>::Owning(new HostGeometryTest::CountingBrep())};
    EXPECT_TRUE(JoinBrepsToList(refs, out, 0.01));
    // Two entries and not three: the brep that was in the output before the call has been
    // replaced. Clearing the vector then deletes both results, as TearDown confirms.
    EXPECT_EQ(out.size(), 2u);
    out.clear();

    // The host failing.
    zh::PrepareNextResult(zh::HostOp::JoinBreps, zh::PreparedResult());
    EXPECT_FALSE(JoinBrepsToList(refs, out, 0.01));
    EXPECT_TRUE(out.empty());
    // Each prepared answer serves one call, so the failure is queued again. JoinBrepInto goes
    // through the same host operation as the list form.
    zh::PrepareNextResult(zh::HostOp::JoinBreps, zh::PreparedResult());
    EXPECT_FALSE(JoinBrepInto(brep.get(), other.get(), 0.01, true));
    EXPECT_FALSE(JoinBrepInto(nullptr, other.get(), 0.01, true));
    EXPECT_FALSE(JoinBrepInto(brep.get(), nullptr, 0.01, true));
    EXPECT_EQ(JoinBreps({}, 0.01), nullptr);
}

TEST_F(HostGeometryWrappers, SplitTrimIntersectAndMergeConvertTheirOutputs)
{
    zh::PreparedResult split;
    split.value = 1;
    split.breps.Append(new HostGeometryTest::CountingBrep());
    split.breps.Append(new HostGeometryTest::CountingBrep());
    zh::PrepareNextResult(zh::HostOp::BrepSplit, std::move(split));
    // This vector is reused by the trim calls below. It goes from 2 pieces to 1 to none, which
    // shows that each call replaces what the previous one left.
    std::vector<GeometryRef<ON_Brep>> pieces;
    EXPECT_TRUE(SplitBrepWithBrep(brep.get(), other.get(), 0.01, pieces));
    EXPECT_EQ(pieces.size(), 2u);

    zh::PreparedResult trim;
    trim.value = 1;
    trim.breps.Append(new HostGeometryTest::CountingBrep());
    ON_SimpleArray<int> faces;
    faces.Append(0);
    // One array of face indices for the one output brep. The wrapper's last argument is a pointer
    // and may be left out, as the failing trim further down does.
    trim.index_arrays[0].Append(faces);
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(trim));
    ON_ClassArray<ON_SimpleArray<int>> faceIndices;
    // The trims answer with a number, where 0 stands for failure, so the tests compare values here
    // and not true and false.
    EXPECT_EQ(TrimBrepWithPlane(brep.get(), ON_Plane::World_xy, 0.01, pieces, &faceIndices), 1);
    EXPECT_EQ(pieces.size(), 1u);
    EXPECT_EQ(faceIndices.Count(), 1);
    zh::PrepareNextResult(zh::HostOp::BrepTrim, zh::PreparedResult());  // the host failing
    EXPECT_EQ(TrimBrepWithBrep(brep.get(), other.get(), 0.01, pieces), 0);
    EXPECT_TRUE(pieces.empty());

    zh::PreparedResult cx;
    cx.value = 1;
    cx.curves.Append(new HostGeometryTest::CountingCurve());
    cx.points.Append(ON_3dPoint(1, 1, 0));
    zh::PrepareNextResult(zh::HostOp::CurveBrepIntersect, std::move(cx));
    ON_LineCurve line(ON_3dPoint(1, 1, -1), ON_3dPoint(1, 1, 1));
    std::vector<GeometryRef<ON_Curve>> curves;
    ON_3dPointArray points;
    // One host call fills two kinds of output, overlap curves and points, and both must arrive.
    // The queued curve is not something this vertical line could give on a flat face, so it can
    // only come from the answer.
    EXPECT_TRUE(IntersectCurveWithBrep(&line, brep.get(), 0.01, curves, points));
    EXPECT_EQ(curves.size(), 1u);
    EXPECT_EQ(points.Count(), 1);
    zh::PrepareNextResult(zh::HostOp::IntersectBreps, zh::PreparedResult());  // the host failing
    // The vector still holds the curve from the intersection before, so finding it empty shows
    // that a failure clears old results.
    EXPECT_FALSE(IntersectBrepWithBrep(brep.get(), other.get(), 0.01, curves));
    EXPECT_TRUE(curves.empty());

    // Merge: true exactly when the host's count is not zero.
    std::vector<GeometryRef<ON_Curve>> in{GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve()),
                                          GeometryRef<ON_Curve>::Owning(new HostGeometryTest::CountingCurve())};
    zh::PreparedResult merge;
    merge.value = 1;
    merge.curves.Append(new HostGeometryTest::CountingCurve());
    zh::PrepareNextResult(zh::HostOp::MergeCurves, std::move(merge));
    std::vector<GeometryRef<ON_Curve>> merged;
    EXPECT_TRUE(MergeCurves(in, merged, 0.01, true));
    EXPECT_EQ(merged.size(), 1u);
    // No answer is queued for this call, so the result comes from the host itself, which rejects
    // the negative tolerance. The earlier merged curve must be dropped from the output.
    EXPECT_FALSE(MergeCurves(in, merged, -0.01, true));  // the host answers 0
    EXPECT_TRUE(merged.empty());
}

TEST_F(HostGeometryWrappers, RetrimmedBrepIsOwnedByItsReference)
{
    auto* made = new HostGeometryTest::CountingBrep();
    zh::PreparedResult r;
    r.breps.Append(made);
    zh::PrepareNextResult(zh::HostOp::RetrimSurface, std::move(r));
    const ON_BrepFace* face = brep->Face(0);
    GeometryRef<ON_Brep> ref = RetrimSurface(face, other->Face(0)->SurfaceOf(), 0.01);
    // These two checks are fatal because the next line reads through the holder pointer. A
    // notOwned value of 0 marks a reference that deletes its object, which the Reset below then
    // proves by the count.
    ASSERT_EQ(ref.Get(), made);
    ASSERT_NE(ref.holder, nullptr);
    EXPECT_EQ(ref.holder->notOwned, 0);
    ref.Reset();
    EXPECT_EQ(HostGeometryTest::CountingBrep::Live(), baseBreps);  // the last reference deleted it

    // The queued answer has been used, so from here on the result has to be an empty reference,
    // first for valid arguments and then for a null face and a null surface.
    EXPECT_FALSE(RetrimSurface(face, other->Face(0)->SurfaceOf(), 0.01));
    EXPECT_FALSE(RetrimSurface(nullptr, other->Face(0)->SurfaceOf(), 0.01));
    EXPECT_FALSE(RetrimSurface(face, nullptr, 0.01));
}

TEST_F(HostGeometryWrappers, NullInputsAnswerFalseOrEmpty)
{
    // A filled output shows that a null input does not cut the call short before the output is
    // cleared. TearDown would also notice if the old brep were dropped without being deleted.
    std::vector<GeometryRef<ON_Brep>> pieces{GeometryRef<ON_Brep>::Owning(new HostGeometryTest::CountingBrep())};
    EXPECT_FALSE(SplitBrepWithBrep(nullptr, other.get(), 0.01, pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(TrimBrepWithBrep(brep.get(), nullptr, 0.01, pieces), 0);
    EXPECT_EQ(TrimBrepWithPlane(nullptr, ON_Plane::World_xy, 0.01, pieces), 0);
    std::vector<GeometryRef<ON_Curve>> curves;
    ON_3dPointArray points;
    EXPECT_FALSE(IntersectCurveWithBrep(nullptr, brep.get(), 0.01, curves, points));
    EXPECT_FALSE(IntersectBrepWithBrep(brep.get(), nullptr, 0.01, curves));
    double u = 1.0, v = 1.0;
    EXPECT_FALSE(IsPointOnFace(nullptr, 0.01, true, u, v));
    EXPECT_FALSE(BrepClosestPoint(nullptr, ON_3dPoint(0, 0, 0), nullptr, nullptr, nullptr, nullptr, 0.0));
    EXPECT_FALSE(MergeCurves({}, curves, 0.01, true));
    std::vector<GeometryRef<ON_Brep>> noBreps;
    ON_SimpleArray<int> a, b;
    // The same vector is passed as input and as output. It is empty at this point, so the call has
    // neither targets nor curves to work on.
    EXPECT_FALSE(ProjectCurvesToBreps(noBreps, curves, ON_3dVector(0, 0, 1), curves, a, b, 0.01));
    ON_3dPointArray hits;
    EXPECT_FALSE(ProjectPointsToBreps(noBreps, points, ON_3dVector(0, 0, 1), hits, a, 0.01));
    // Nothing above reached the host with a null object.
}

TEST_F(HostGeometryWrappers, ClosestPointAndPointOnFaceReachTheHostQueries)
{
    // A square [0, 10]^2 with the hole [4, 6]^2.
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    ASSERT_TRUE(holed);
    const ON_BrepFace* face = holed->Face(0);
    struct Case {
        double u, v;
        bool on;
    };
    // The cases are a plain face point, the centre of the hole, a point 1 to the left of the hole,
    // and one 0.1 from two outer edges. All keep more than the tolerance of 0.01 away from an
    // edge, so none is a borderline answer.
    for (const Case& c : {Case{1, 1, true}, Case{5, 5, false}, Case{3, 5, true}, Case{9.9, 0.1, true}}) {
        // Copied into locals, so the failure message prints the case's own values whatever the
        // call does with its arguments.
        double u = c.u, v = c.v;
        EXPECT_EQ(IsPointOnFace(face, 0.01, true, u, v), c.on) << c.u << " " << c.v;
    }

    ON_COMPONENT_INDEX ci;
    double s = 0.0, t = 0.0;
    ON_3dPoint q;
    // The point lies 4 above the face at (2, 3), outside the hole, so the foot of the
    // perpendicular is the answer. The surface parameters equal x and y on these test faces, hence
    // s = 2 and t = 3.
    ASSERT_TRUE(BrepClosestPoint(holed.get(), ON_3dPoint(2, 3, 4), &ci, &s, &t, &q, 0.0));
    EXPECT_EQ(ci.m_type, ON_COMPONENT_INDEX::brep_face);
    EXPECT_NEAR(q.DistanceTo(ON_3dPoint(2, 3, 0)), 0.0, 1e-9);
    EXPECT_NEAR(s, 2.0, 1e-9);
    EXPECT_NEAR(t, 3.0, 1e-9);
    // Above the hole the nearest point is on the hole's boundary, not on the face.
    ASSERT_TRUE(BrepClosestPoint(holed.get(), ON_3dPoint(5, 4.5, 1), &ci, &s, &t, &q, 0.0));
    EXPECT_NE(ci.m_type, ON_COMPONENT_INDEX::brep_face);
    EXPECT_NEAR(q.DistanceTo(ON_3dPoint(5, 4, 0)), 0.0, 1e-6);
}

}  // namespace
