/*
 * Each host operation has a slot that may hold one prepared result. A call that finds one pending
 * takes it, checks its numeric arguments, lets the inspector see the input breps and moves the
 * prepared objects to its outputs; otherwise the arguments go on to the border functions, the
 * curve chaining or the mesh projection. What a call takes but does not hand out is deleted by the
 * destructor of its local PreparedResult. The slots and their counters are process-wide and have
 * no lock, so MeshBrepsFaces touches them on the calling thread only and leaves just the
 * tessellation to its workers.
 */
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/rhino_merge_curves.h"

#include "platform/host/algorithms/src/zh_border_mesh.h"
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_border_ops2.h"
#include "platform/host/algorithms/zh_mesh_projection.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zh {
namespace {

// Sizes the slot table from the last enumerator: MeshBrepFaces has the value 12, which gives 13
// slots. An operation added to HostOp after it would index past the end of the table, so
// MeshBrepFaces has to stay last.
constexpr int kOpCount = static_cast<int>(HostOp::MeshBrepFaces) + 1;

// Deleting null does nothing, so an object can be taken out of such an array by setting its place
// to null. Emptying the array afterwards keeps a second call from deleting the same objects again.
template <class T>
void DeleteAll(ON_SimpleArray<T*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

// The count has a longer life than the result: ClearPreparedResults resets pending and result but
// leaves calls running on.
struct Slot {
    bool pending = false;
    int calls = 0;
    PreparedResult result;
};

// Built at the first use, so it does not depend on the order in which static objects of different
// source files are initialized.
Slot* Slots()
{
    static Slot slots[kOpCount];
    return slots;
}

Slot& SlotOf(HostOp op) { return Slots()[static_cast<int>(op)]; }

// Counts a call that the border computes.
void CountCall(HostOp op) { ++SlotOf(op).calls; }

// Counts the call and takes the prepared result when one is pending.
bool TakePrepared(HostOp op, PreparedResult& out)
{
    Slot& s = SlotOf(op);
    // Counted even when nothing is pending, so a caller that goes on to the border after a false
    // answer must not use CountCall as well.
    ++s.calls;
    if (!s.pending) return false;
    // The slot is free again before the caller has checked its arguments. A call that then fails
    // on a bad tolerance has still used up the prepared result, and the next one computes as
    // usual.
    s.pending = false;
    out = std::move(s.result);
    s.result.Clear();
    return true;
}

// Moves the prepared objects of 'from' to the end of 'to' (ownership passes).
template <class T>
void HandOut(ON_SimpleArray<T*>& from, ON_SimpleArray<T*>& to)
{
    // Null entries are skipped, so the output can grow by fewer objects than the source counted.
    for (int i = 0; i < from.Count(); ++i)
        if (from[i]) to.Append(from[i]);
    // This is what passes the ownership: without it the destructor of the PreparedResult would
    // delete objects the caller now holds.
    from.Empty();
}

void AppendPoints(const ON_3dPointArray& from, ON_3dPointArray& to)
{
    for (int i = 0; i < from.Count(); ++i) to.Append(from[i]);
}

void AppendInts(const ON_SimpleArray<int>& from, ON_SimpleArray<int>& to)
{
    for (int i = 0; i < from.Count(); ++i) to.Append(from[i]);
}

bool Finite(double x) { return std::isfinite(x); }
bool Finite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool FinitePlane(const ON_Plane& p)
{
    // Looks at the origin and the zaxis only. The length test refuses a zaxis of (0, 0, 0), which
    // is finite but gives no direction.
    return Finite(ON_3dVector(p.origin.x, p.origin.y, p.origin.z)) && Finite(p.zaxis) && p.zaxis.Length() > 0.0;
}

// Input breps of a call as a mutable array for the seam's inspector.
ON_SimpleArray<ON_Brep*> Inputs(std::initializer_list<const ON_Brep*> breps)
{
    ON_SimpleArray<ON_Brep*> a;
    // The cast only meets the inspector's signature. The array holds plain pointers and does not
    // own the breps.
    for (const ON_Brep* b : breps) a.Append(const_cast<ON_Brep*>(b));
    return a;
}

// The array comes by value, so an inspector that removes entries changes this copy only, while its
// pointers still lead to the caller's own breps.
void Inspect(PreparedResult& r, ON_SimpleArray<ON_Brep*> inputs)
{
    if (r.inspect_breps) r.inspect_breps(inputs);
}

}  // namespace

// The members have their default values before the body runs, so the Clear inside the assignment
// meets empty arrays and not stray pointers.
PreparedResult::PreparedResult(PreparedResult&& other) noexcept { *this = std::move(other); }

PreparedResult& PreparedResult::operator=(PreparedResult&& other) noexcept
{
    // Without this return, Clear would delete the very objects that are to be kept.
    if (this == &other) return *this;
    // The old objects go first, so each Swap below gives other an empty array in exchange and no
    // pointer ends up with two owners.
    Clear();
    value = other.value;
    flag = other.flag;
    breps.Swap(other.breps);
    blends.Swap(other.blends);
    walls.Swap(other.walls);
    curves.Swap(other.curves);
    meshes.Swap(other.meshes);
    points.Swap(other.points);
    for (int k = 0; k < 2; ++k) {
        indices[k].Swap(other.indices[k]);
        index_arrays[k].Swap(other.index_arrays[k]);
    }
    inspect_breps = std::move(other.inspect_breps);
    // The standard leaves a moved-from std::function in an unspecified state, so it is reset by
    // hand to keep a stale inspector out of other.
    other.inspect_breps = nullptr;
    other.value = 0;
    other.flag = false;
    return *this;
}

PreparedResult::~PreparedResult() { Clear(); }

// Leaves value and flag as they are. The move assignment overwrites both right after, and a slot
// that is not pending never has them read.
void PreparedResult::Clear()
{
    DeleteAll(breps);
    DeleteAll(blends);
    DeleteAll(walls);
    DeleteAll(curves);
    DeleteAll(meshes);
    points.Empty();
    for (int k = 0; k < 2; ++k) {
        indices[k].Empty();
        index_arrays[k].Empty();
    }
    inspect_breps = nullptr;
}

void PrepareNextResult(HostOp op, PreparedResult&& result)
{
    Slot& s = SlotOf(op);
    s.result = std::move(result);
    s.pending = true;
}

bool HasPreparedResult(HostOp op) { return SlotOf(op).pending; }

void ClearPreparedResults()
{
    for (int i = 0; i < kOpCount; ++i) {
        Slots()[i].result.Clear();
        Slots()[i].pending = false;
    }
}

int CallCount(HostOp op) { return SlotOf(op).calls; }

bool MeshBrepFaces(const ON_Brep& brep, const ON_MeshParameters& parameters, ON_SimpleArray<ON_Mesh*>& meshes)
{
    PreparedResult r;
    if (!TakePrepared(HostOp::MeshBrepFaces, r)) return border::MeshFaces(brep, parameters, meshes);
    // Comes before value is tested, so the inspector sees the inputs even when the prepared answer
    // is a failure. The other prepared calls that inspect keep this order too.
    Inspect(r, Inputs({&brep}));
    // The meshes are still owned by r here and are deleted with it.
    if (r.value == 0) return false;
    HandOut(r.meshes, meshes);
    return true;
}

// Has no entry in HostOp, so it neither looks for a prepared result nor counts its calls.
double MeshModelScale(const ON_Brep* const* breps, int count) { return border::ModelScale(breps, count); }

void MeshBrepsFaces(const ON_Brep* const* breps, const ON_MeshParameters* parameters, int count, double modelScale,
                    int threads, std::vector<ON_SimpleArray<ON_Mesh*>>& meshes, std::vector<char>& ok)
{
    // A count of zero or less becomes 0; both outputs are then emptied and nothing is meshed.
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    meshes.clear();
    meshes.resize(n);
    // Both vectors get their full size before a thread starts, so each worker writes only the
    // elements of its own index and needs no lock. The element type matters: neighbours in a
    // vector<char> are separate memory locations, while those in a vector<bool> may share one.
    ok.assign(n, 0);
    auto mesh = [&](std::size_t i) {
        // An exception that left a thread's function would end the program. On the calling thread
        // it would skip the joins below, with the same outcome.
        try {
            ok[i] = border::MeshFaces(*breps[i], parameters[i], meshes[i], modelScale) ? 1 : 0;
        } catch (...) {
            // The array does not delete what its pointers lead to, so meshes appended before the
            // throw have to be freed here.
            for (int k = 0; k < meshes[i].Count(); ++k) delete meshes[i][k];
            meshes[i].Empty();
            ok[i] = 0;
        }
    };
    // Prepared results, and a border failure armed for the next call, meet the
    // breps in order, as separate calls would: the breps up to the first one the
    // border meshes go one by one on this thread.
    std::size_t next = 0;
    // With breps {null, A, B, C, D} and a result pending, null is passed over, A takes the result,
    // B is meshed here and ends the loop with next at 3, and C and D are left for the workers.
    while (next < n) {
        const std::size_t i = next++;
        if (!breps[i]) continue;
        if (SlotOf(HostOp::MeshBrepFaces).pending) {
            // MeshBrepFaces counts this call itself through TakePrepared, so there is no CountCall
            // on this branch.
            ok[i] = MeshBrepFaces(*breps[i], parameters[i], meshes[i]) ? 1 : 0;
            continue;
        }
        CountCall(HostOp::MeshBrepFaces);
        mesh(i);
        break;
    }
    std::vector<std::size_t> rest;
    for (std::size_t i = next; i < n; ++i) {
        if (!breps[i]) continue;
        // The counters are plain ints, so all the counting is done before the threads start.
        CountCall(HostOp::MeshBrepFaces);
        rest.push_back(i);
    }
    // This number includes the calling thread. With 8 threads allowed and 3 breps left it is 3, so
    // two threads are started; with nothing left it is 0 and the call of work below returns at
    // once.
    const std::size_t workers = std::min<std::size_t>(threads > 1 ? static_cast<std::size_t>(threads) : 1, rest.size());
    std::atomic<std::size_t> taken{0};
    auto work = [&] {
        // The atomic increment gives each position to exactly one worker, and a worker that
        // finishes early simply takes the next. The order of meshing can vary, but every result
        // lands at its brep's own index.
        for (std::size_t k = taken++; k < rest.size(); k = taken++) mesh(rest[k]);
    };
    std::vector<std::thread> pool;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: this one takes what is left
        }
    }
    // The calling thread takes its share too, so the work gets done even when no thread could be
    // started.
    work();
    // The threads use rest, taken and the caller's vectors by reference, so they must end before
    // this function returns. Destroying a std::thread that was not joined would also end the
    // program.
    for (std::thread& t : pool) t.join();
}

}  // namespace zh

using zh::HostOp;
using zh::PreparedResult;

bool RhinoBrepSplit(const ON_Brep& brep, const ON_Brep& cutter, double tolerance, ON_SimpleArray<ON_Brep*>& pieces,
                    bool* bRaisedTolerance)
{
    // Written before any return, so a prepared call that fails still leaves a defined false
    // behind.
    if (bRaisedTolerance) *bRaisedTolerance = false;
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::BrepSplit, r))
        return zh::border::Split(brep, cutter, tolerance, pieces, bRaisedTolerance);
    // A prepared call asks only that the tolerance is finite: NaN and infinity fail, and no range
    // is tested here.
    if (!zh::Finite(tolerance)) return false;
    zh::Inspect(r, zh::Inputs({&brep, &cutter}));
    if (r.value == 0) return false;
    zh::HandOut(r.breps, pieces);
    if (bRaisedTolerance) *bRaisedTolerance = r.flag;
    return true;
}

namespace {

// Common end of both trim forms. The answer is the prepared value and not the number of breps
// handed over: a value of 2 with three breps appends three pieces and answers 2, so whoever
// prepares the result has to keep them in step. Zero or a negative value answers 0 with the
// outputs untouched.
int TrimResult(PreparedResult& r, ON_SimpleArray<ON_Brep*>& pieces, ON_ClassArray<ON_SimpleArray<int>>* a,
               ON_ClassArray<ON_SimpleArray<int>>* b)
{
    if (r.value <= 0) return 0;
    zh::HandOut(r.breps, pieces);
    // The lists are appended as prepared, without being matched to the pieces.
    if (a)
        for (int i = 0; i < r.index_arrays[0].Count(); ++i) a->Append(r.index_arrays[0][i]);
    if (b)
        for (int i = 0; i < r.index_arrays[1].Count(); ++i) b->Append(r.index_arrays[1][i]);
    return r.value;
}

}  // namespace

int RhinoBrepTrim(const ON_Brep& brep, const ON_Brep& cutter, double tolerance, ON_SimpleArray<ON_Brep*>& pieces,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices)
{
    PreparedResult r;
    // The border function takes both kinds of cutter as pointers, the brep before the plane, and
    // each overload passes null for the kind it does not have.
    if (!zh::TakePrepared(HostOp::BrepTrim, r))
        return zh::border::Trim(brep, &cutter, nullptr, tolerance, pieces, piece_face_indices, piece_cutter_indices);
    if (!zh::Finite(tolerance)) return 0;
    zh::Inspect(r, zh::Inputs({&brep, &cutter}));
    return TrimResult(r, pieces, piece_face_indices, piece_cutter_indices);
}

int RhinoBrepTrim(const ON_Brep& brep, const ON_Plane& cutter, double tolerance, ON_SimpleArray<ON_Brep*>& pieces,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices)
{
    // Both overloads share one slot, so a prepared trim goes to whichever of them is called first.
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::BrepTrim, r))
        return zh::border::Trim(brep, nullptr, &cutter, tolerance, pieces, piece_face_indices, piece_cutter_indices);
    if (!zh::Finite(tolerance) || !zh::FinitePlane(cutter)) return 0;
    // The plane is no brep, so the inspector sees one input here and two in the other form.
    zh::Inspect(r, zh::Inputs({&brep}));
    return TrimResult(r, pieces, piece_face_indices, piece_cutter_indices);
}

bool RhinoCurveBrepIntersect(const ON_Curve& curve, const ON_Brep& brep, double tolerance,
                             ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray& points)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::CurveBrepIntersect, r))
        return zh::border::CurveBrepIntersect(curve, brep, tolerance, curves, points);
    if (!zh::Finite(tolerance)) return false;
    zh::Inspect(r, zh::Inputs({&brep}));
    // Zero means failure. A success that found nothing is prepared as a nonzero value with empty
    // arrays.
    if (r.value == 0) return false;
    zh::HandOut(r.curves, curves);
    zh::AppendPoints(r.points, points);
    return true;
}

bool RhinoIntersectBreps(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance,
                         ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray* points)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::IntersectBreps, r))
        return zh::border::IntersectBreps(brep0, brep1, tolerance, curves, points);
    if (!zh::Finite(tolerance)) return false;
    zh::Inspect(r, zh::Inputs({&brep0, &brep1}));
    if (r.value == 0) return false;
    zh::HandOut(r.curves, curves);
    // When the caller did not ask for points, the prepared ones are dropped with r and the call
    // still succeeds.
    if (points) zh::AppendPoints(r.points, *points);
    return true;
}

bool RhinoIntersectSurfaces(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance,
                            ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray* points)
{
    // A prepared answer, and whatever the surface intersection leaves, come
    // as the brep intersection's.
    if (!zh::HasPreparedResult(HostOp::IntersectBreps) && brep0.IsSurface() && brep1.IsSurface() &&
        zh::border::IntersectSurfaces(brep0, brep1, tolerance, curves, points))
        return true;
    // Reached with a result pending, when one of the breps is not a surface, or when the surface
    // intersection answered false. Only on this path is the call counted under IntersectBreps.
    return RhinoIntersectBreps(brep0, brep1, tolerance, curves, points);
}

ON_Brep* RhinoJoinBreps(ON_SimpleArray<ON_Brep*>& breps, double tolerance)
{
    // The three overloads of the join share one slot but read it differently: this one goes by the
    // first prepared brep and does not look at value.
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::JoinBreps, r)) return zh::border::JoinOne(breps, tolerance);
    if (!zh::Finite(tolerance)) return nullptr;
    if (r.inspect_breps) r.inspect_breps(breps);
    if (r.breps.Count() == 0) return nullptr;
    ON_Brep* joined = r.breps[0];
    // Takes the joined brep out of r, whose destructor then meets null in this place and deletes
    // any further breps.
    r.breps[0] = nullptr;
    return joined;
}

bool RhinoJoinBreps(const ON_SimpleArray<ON_Brep*>& breps, ON_SimpleArray<ON_Brep*>& joined, double tolerance)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::JoinBreps, r)) return zh::border::JoinMany(breps, joined, tolerance);
    if (!zh::Finite(tolerance)) return false;
    if (r.inspect_breps) {
        // The array is const in this form, so the inspector works on a copy, and entries it
        // removes stay in the caller's array.
        ON_SimpleArray<ON_Brep*> copy = breps;
        r.inspect_breps(copy);
    }
    if (r.value == 0) return false;
    zh::HandOut(r.breps, joined);
    return true;
}

bool RhinoJoinBreps(ON_Brep& target, const ON_Brep& brep_to_add, double tolerance, bool bCompact)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::JoinBreps, r)) return zh::border::JoinInto(target, brep_to_add, tolerance, bCompact);
    if (!zh::Finite(tolerance)) return false;
    zh::Inspect(r, zh::Inputs({&target, &brep_to_add}));
    if (r.value == 0 || r.breps.Count() == 0 || !r.breps[0]) return false;
    // The content is assigned and the object is not replaced, so references to target stay valid.
    // The prepared brep remains with r and is deleted with it.
    target = *r.breps[0];
    return true;
}

int RhinoMergeCurves(const ON_SimpleArray<const ON_Curve*>& curves, ON_SimpleArray<ON_Curve*>& merged,
                     double tolerance, bool bPreserveDirection, ON_SimpleArray<int>* key)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::MergeCurves, r))
        return zh::MergeCurvesByChaining(curves, merged, tolerance, bPreserveDirection, key);
    if (!zh::Finite(tolerance)) return 0;
    // No inspector is run in this operation, since its inputs are curves and not breps.
    if (r.value <= 0) return 0;
    zh::HandOut(r.curves, merged);
    if (key) zh::AppendInts(r.indices[0], *key);
    // As with the trim, this is the prepared number and not a count of the curves appended.
    return r.value;
}

bool RhinoOffsetBrep(const ON_Brep& brep, double distance, double tolerance, bool bLoose, bool bSolid,
                     ON_SimpleArray<ON_Brep*>& out, ON_SimpleArray<ON_Brep*>& blends, ON_SimpleArray<ON_Brep*>& walls)
{
    (void)bLoose;
    (void)bSolid;
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::OffsetBrep, r)) return zh::border::OffsetBrep(brep, distance, tolerance, out);
    // The distance only has to be finite, so zero and negative values pass this test.
    if (!zh::Finite(distance) || !zh::Finite(tolerance)) return false;
    zh::Inspect(r, zh::Inputs({&brep}));
    if (r.value == 0) return false;
    zh::HandOut(r.breps, out);
    zh::HandOut(r.blends, blends);
    zh::HandOut(r.walls, walls);
    return true;
}

namespace {

bool ProjectCurvesResult(HostOp op, const ON_SimpleArray<ON_Brep*>& inputs, const ON_3dVector& direction,
                         double tolerance, ON_SimpleArray<ON_Curve*>& out, ON_SimpleArray<int>& target_indices,
                         ON_SimpleArray<int>& curve_indices)
{
    PreparedResult r;
    // TakePrepared stands first so that the call is counted and the result used up even when the
    // tolerance or direction is bad. The callers have seen a pending result before they come here.
    if (!zh::TakePrepared(op, r) || !zh::Finite(tolerance) || !zh::Finite(direction)) return false;
    zh::Inspect(r, inputs);
    if (r.value == 0) return false;
    zh::HandOut(r.curves, out);
    // Entry k of both index lists belongs to prepared curve k. HandOut skips null curves but the
    // lists are copied whole, so the prepared curves must hold no nulls for the lists to stay in
    // step.
    zh::AppendInts(r.indices[0], target_indices);
    zh::AppendInts(r.indices[1], curve_indices);
    return true;
}

bool ProjectPointsResult(HostOp op, const ON_SimpleArray<ON_Brep*>& inputs, const ON_3dVector& direction,
                         double tolerance, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices)
{
    PreparedResult r;
    if (!zh::TakePrepared(op, r) || !zh::Finite(tolerance) || !zh::Finite(direction)) return false;
    zh::Inspect(r, inputs);
    if (r.value == 0) return false;
    // Points are plain values, so nothing changes owner here.
    zh::AppendPoints(r.points, out);
    zh::AppendInts(r.indices[0], point_indices);
    return true;
}

// Null entries are kept, so the inspector finds each brep at the caller's own index.
ON_SimpleArray<ON_Brep*> Mutable(const ON_SimpleArray<const ON_Brep*>& breps)
{
    ON_SimpleArray<ON_Brep*> a;
    for (int i = 0; i < breps.Count(); ++i) a.Append(const_cast<ON_Brep*>(breps[i]));
    return a;
}

}  // namespace

bool RhinoProjectCurvesToBreps(const ON_SimpleArray<const ON_Brep*>& breps,
                               const ON_SimpleArray<const ON_Curve*>& curves, const ON_3dVector& direction,
                               ON_SimpleArray<ON_Curve*>& out, ON_SimpleArray<int>& target_indices,
                               ON_SimpleArray<int>& curve_indices, double tolerance)
{
    // The slot is only looked at here, so the border path has to count the call itself. On the
    // other path TakePrepared does it, and the call counts once either way.
    if (!zh::HasPreparedResult(HostOp::ProjectCurvesToBreps)) {
        zh::CountCall(HostOp::ProjectCurvesToBreps);
        return zh::border::ProjectCurvesToBreps(breps, curves, direction, out, target_indices, curve_indices,
                                                tolerance);
    }
    return ProjectCurvesResult(HostOp::ProjectCurvesToBreps, Mutable(breps), direction, tolerance, out,
                               target_indices, curve_indices);
}

bool RhinoProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes,
                                const ON_SimpleArray<const ON_Curve*>& curves, const ON_3dVector& direction,
                                ON_SimpleArray<ON_Curve*>& out, ON_SimpleArray<int>& target_indices,
                                ON_SimpleArray<int>& curve_indices, double tolerance)
{
    if (!zh::HasPreparedResult(HostOp::ProjectCurvesToMeshes)) {
        zh::CountCall(HostOp::ProjectCurvesToMeshes);
        return zh::ProjectCurvesToMeshes(meshes, curves, direction, out, target_indices, curve_indices, tolerance);
    }
    // The inspector takes breps and there are none in this call, so it still runs but gets an
    // empty array.
    return ProjectCurvesResult(HostOp::ProjectCurvesToMeshes, ON_SimpleArray<ON_Brep*>(), direction, tolerance,
                               out, target_indices, curve_indices);
}

bool RhinoProjectPointsToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_3dPointArray& points,
                               const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                               double tolerance)
{
    if (!zh::HasPreparedResult(HostOp::ProjectPointsToBreps)) {
        zh::CountCall(HostOp::ProjectPointsToBreps);
        return zh::border::ProjectPointsToBreps(breps, points, direction, out, point_indices, tolerance);
    }
    // The input points are not passed on: a prepared answer does not depend on them.
    return ProjectPointsResult(HostOp::ProjectPointsToBreps, Mutable(breps), direction, tolerance, out,
                               point_indices);
}

bool RhinoProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                                const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                                double tolerance)
{
    if (!zh::HasPreparedResult(HostOp::ProjectPointsToMeshes)) {
        zh::CountCall(HostOp::ProjectPointsToMeshes);
        return zh::ProjectPointsToMeshes(meshes, points, direction, out, point_indices, tolerance);
    }
    return ProjectPointsResult(HostOp::ProjectPointsToMeshes, ON_SimpleArray<ON_Brep*>(), direction, tolerance, out,
                               point_indices);
}

ON_Brep* RhinoRetrimSurface(const ON_BrepFace& face, const ON_Surface& surface, double tolerance)
{
    PreparedResult r;
    if (!zh::TakePrepared(HostOp::RetrimSurface, r)) return zh::border::RetrimSurface(face, surface, tolerance);
    if (!zh::Finite(tolerance)) return nullptr;
    // A face that belongs to no brep gives null here, and the inspector is then not called.
    if (face.Brep()) zh::Inspect(r, zh::Inputs({face.Brep()}));
    // Goes by the prepared breps alone, as the join into one brep does; value is not read.
    if (r.breps.Count() == 0) return nullptr;
    ON_Brep* brep = r.breps[0];
    // Without this, r would delete the brep on return and the caller would get a dangling pointer.
    r.breps[0] = nullptr;
    return brep;
}
