#include "platform/host/brep/rhino_brep_queries.h"

#include "platform/host/brep/zh_faceq_region.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_closest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What a face's region is built from, gathered and checked once per call.
struct FaceInput {
    const ON_Surface* srf = nullptr;
    std::vector<zh::FaceqLoopSource> loops;
    std::vector<const ON_Curve*> curves;  // every trim's evaluated curve, in loop order
    // Where the face and its parts live; with `shapeKey` it tells the face met before.
    std::vector<std::uint64_t> key;
    // The words of the face's shape alone: equal for a copy of the face, whose region is
    // then the same, when `shaped` (no part known by samples alone).
    std::vector<std::uint64_t> shapeKey;
    bool shaped = false;
};

void PushPtr(std::vector<std::uint64_t>& key, const void* p)
{
    key.push_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
}

void PushInt(std::vector<std::uint64_t>& key, long long i) { key.push_back(static_cast<std::uint64_t>(i)); }

// Gathers the face's surface and boundary loops with the key of everything they depend
// on. False for the bad input the header lists (FaceGathers makes the same checks alone).
bool GatherFace(const ON_BrepFace& face, FaceInput& in)
{
    in.loops.clear();
    in.curves.clear();
    in.key.clear();
    in.shapeKey.clear();
    in.shaped = true;
    const ON_Brep* brep = face.Brep();
    if (brep == nullptr || face.m_face_index < 0 || brep->Face(face.m_face_index) != &face) return false;
    in.srf = face.SurfaceOf();
    if (in.srf == nullptr || in.srf->Dimension() < 2) return false;
    std::vector<std::uint64_t>& key = in.key;
    std::vector<std::uint64_t>& shapeKey = in.shapeKey;
    zh::AppendSurfaceKey(in.srf, shapeKey, in.shaped);
    PushInt(shapeKey, face.m_li.Count());
    PushPtr(key, &face);
    PushPtr(key, brep);
    PushInt(key, face.m_face_index);
    PushInt(key, face.m_si);
    PushPtr(key, in.srf);
    for (int fli = 0; fli < face.m_li.Count(); ++fli) {
        const ON_BrepLoop* loop = brep->Loop(face.m_li[fli]);
        if (loop == nullptr || loop->m_loop_index < 0) return false;
        PushPtr(key, loop);
        PushInt(shapeKey, loop->m_type);
        // Curves and points on the surface are not boundary.
        if (loop->m_type == ON_BrepLoop::crvonsrf || loop->m_type == ON_BrepLoop::ptonsrf) continue;
        if (loop->m_ti.Count() == 0) return false;
        PushInt(shapeKey, loop->m_ti.Count());
        zh::FaceqLoopSource src;
        for (int lti = 0; lti < loop->m_ti.Count(); ++lti) {
            const ON_BrepTrim* trim = brep->Trim(loop->m_ti[lti]);
            if (trim == nullptr || trim->m_trim_index < 0) return false;
            const ON_Curve* c2 = trim->TrimCurveOf();
            if (c2 == nullptr) return false;
            if (trim->m_type != ON_BrepTrim::singular && brep->Edge(trim->m_ei) == nullptr) return false;
            // The trim evaluates as a view of its 2-D curve; should the curve index have been
            // changed without the view, the curve itself is used.
            const ON_Curve* eval = trim->ProxyCurve() == c2 ? static_cast<const ON_Curve*>(trim) : c2;
            PushPtr(key, trim);
            PushInt(key, trim->m_c2i);
            PushPtr(key, eval);
            PushInt(shapeKey, trim->m_type);
            zh::AppendCurveKey(eval, shapeKey, in.shaped);
            const bool band = trim->m_type != ON_BrepTrim::seam && trim->m_type != ON_BrepTrim::singular;
            src.push_back({eval, band});
            in.curves.push_back(eval);
        }
        in.loops.push_back(std::move(src));
    }
    return !in.loops.empty();
}

// Whether GatherFace takes the face: its checks alone, nothing gathered (a
// search over a brep's faces checks every face, and gathers only those it
// searches).
bool FaceGathers(const ON_BrepFace& face)
{
    const ON_Brep* brep = face.Brep();
    if (brep == nullptr || face.m_face_index < 0 || brep->Face(face.m_face_index) != &face) return false;
    const ON_Surface* srf = face.SurfaceOf();
    if (srf == nullptr || srf->Dimension() < 2) return false;
    bool bounded = false;
    for (int fli = 0; fli < face.m_li.Count(); ++fli) {
        const ON_BrepLoop* loop = brep->Loop(face.m_li[fli]);
        if (loop == nullptr || loop->m_loop_index < 0) return false;
        if (loop->m_type == ON_BrepLoop::crvonsrf || loop->m_type == ON_BrepLoop::ptonsrf) continue;
        if (loop->m_ti.Count() == 0) return false;
        for (int lti = 0; lti < loop->m_ti.Count(); ++lti) {
            const ON_BrepTrim* trim = brep->Trim(loop->m_ti[lti]);
            if (trim == nullptr || trim->m_trim_index < 0 || trim->TrimCurveOf() == nullptr) return false;
            if (trim->m_type != ON_BrepTrim::singular && brep->Edge(trim->m_ei) == nullptr) return false;
        }
        bounded = true;
    }
    return bounded;
}

// The sample grid the closest-point search lays over the trims' box when the
// surface's own foot lies outside the trims: the surface points at the grid's
// nodes inside the trims. They depend on the face's shape alone, not on the
// point searched for, so a face whose shape is known by its words keeps them
// with its region.
struct FaceSampleGrid {
    bool built = false;
    bool usable = false;  // false: the trims' box and the domain do not overlap
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    int nu = 0, nv = 0;
    std::vector<ON_3dPoint> points;  // (nu + 1) x (nv + 1), u-major
    std::vector<char> valid;         // the node lies inside the trims and evaluates finitely
};

struct CacheEntry {
    const ON_BrepFace* face = nullptr;
    std::vector<std::uint64_t> key;
    std::vector<std::uint64_t> shapeKey;
    std::uint64_t shapeHash = 0;
    bool shaped = false;
    zh::FaceqRegion region;
    FaceSampleGrid grid;
    std::size_t weight = 0;  // the region's segments and the grid's share of the budget
};

// Regions per thread, most recently used first, within a budget of polyline segments
// (a segment takes about a hundred bytes).
constexpr std::size_t kCacheEntries = 4096;
constexpr std::size_t kCacheSegments = 1u << 19;

bool SameWords(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(std::uint64_t)) == 0;
}

std::uint64_t HashWords(const std::vector<std::uint64_t>& words)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ words.size();
    for (const std::uint64_t w : words) {
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    return h ^ (h >> 33);
}

// The regions of one thread. A face finds its own entry by its address, and a copy of a
// face met before finds the original's by the hash of its shape's words; either is
// taken only when every word agrees, so the maps decide nothing the words would not.
// A drawing pass over a model of many trimmed faces looks each face up in constant time.
class RegionCache {
public:
    const zh::FaceqRegion* Find(const ON_BrepFace& face, FaceInput& in)
    {
        CacheEntry* e = FindEntry(face, in);
        return e != nullptr ? &e->region : nullptr;
    }

    // The entry of the face (its region, its sample grid), as Find finds it; it
    // stays valid until the next call of the cache.
    CacheEntry* FindEntry(const ON_BrepFace& face, FaceInput& in)
    {
        if (!GatherFace(face, in)) return nullptr;
        const auto own = m_byFace.find(&face);
        if (own != m_byFace.end()) {
            const Entries::iterator e = own->second;
            if (SameWords(e->key, in.key) && SameWords(e->shapeKey, in.shapeKey)) return Use(e, in);
            // The face was freed and another made where it lay (a run repeated on fresh
            // copies). Of the same shape, it keeps the region, as a copy found by its
            // shape would: the region is a function of the shape alone. Of another
            // shape, the entry is no longer this face's but stays to be found by its
            // shape (by the next copy of the freed face), unless it can only be found
            // by the address.
            if (e->shaped && in.shaped && SameWords(e->shapeKey, in.shapeKey)) {
                e->key = in.key;
                return Use(e, in);
            }
            if (e->shaped) {
                m_byFace.erase(own);
                e->face = nullptr;
            } else {
                Erase(e);
            }
        }
        // A copy of a face met before (a body copied between the steps of an operation,
        // or restored by undo) has the region of the original: it is taken over rather
        // than built again, as the region is a function of the shape alone.
        std::uint64_t hash = 0;
        if (in.shaped) {
            hash = HashWords(in.shapeKey);
            const auto range = m_byShape.equal_range(hash);
            for (auto it = range.first; it != range.second; ++it) {
                const Entries::iterator e = it->second;
                if (!SameWords(e->shapeKey, in.shapeKey)) continue;
                m_byFace.erase(e->face);
                e->face = &face;
                m_byFace[&face] = e;
                e->key = in.key;
                return Use(e, in);
            }
        }
        CacheEntry entry;
        entry.face = &face;
        if (!entry.region.Build(*in.srf, in.loops)) return nullptr;
        entry.key = in.key;
        entry.shapeKey = in.shapeKey;
        entry.shaped = in.shaped;
        entry.shapeHash = hash;
        entry.weight = static_cast<std::size_t>(entry.region.SegmentCount());
        const std::size_t added = entry.weight;
        while (!m_entries.empty() && (m_entries.size() >= kCacheEntries || m_segments + added > kCacheSegments))
            Erase(std::prev(m_entries.end()));
        m_entries.push_front(std::move(entry));
        const Entries::iterator e = m_entries.begin();
        m_segments += added;
        m_byFace[&face] = e;
        if (e->shaped) m_byShape.emplace(e->shapeHash, e);
        return &*e;
    }

    // Counts a sample grid just kept by the entry most recently found (the front
    // one) against the budget, making room behind it.
    void AddGridWeight(CacheEntry& entry)
    {
        // A node (a point and a flag) takes about a quarter of a segment.
        const std::size_t added = entry.grid.points.size() / 4 + 1;
        entry.weight += added;
        m_segments += added;
        while (m_entries.size() > 1 && m_segments > kCacheSegments && &*std::prev(m_entries.end()) != &entry)
            Erase(std::prev(m_entries.end()));
    }

private:
    using Entries = std::list<CacheEntry>;

    CacheEntry* Use(Entries::iterator e, const FaceInput& in)
    {
        if (e != m_entries.begin()) m_entries.splice(m_entries.begin(), m_entries, e);
        e->region.Rebind(*in.srf, in.curves);
        return &*e;
    }

    void Erase(Entries::iterator e)
    {
        m_byFace.erase(e->face);
        if (e->shaped) {
            const auto range = m_byShape.equal_range(e->shapeHash);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == e) {
                    m_byShape.erase(it);
                    break;
                }
            }
        }
        m_segments -= e->weight;
        m_entries.erase(e);
    }

    Entries m_entries;  // most recently used first
    std::unordered_map<const ON_BrepFace*, Entries::iterator> m_byFace;
    std::unordered_multimap<std::uint64_t, Entries::iterator> m_byShape;
    std::size_t m_segments = 0;
};

RegionCache& ThreadRegionCache()
{
    thread_local RegionCache cache;
    return cache;
}

const zh::FaceqRegion* RegionOf(const ON_BrepFace& face)
{
    thread_local FaceInput in;
    return ThreadRegionCache().Find(face, in);
}

CacheEntry* RegionEntryOf(const ON_BrepFace& face)
{
    thread_local FaceInput in;
    return ThreadRegionCache().FindEntry(face, in);
}

bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// One candidate answer of the closest-point search.
struct Candidate {
    double d = HUGE_VAL;
    int rank = 0;  // 0 face, 1 edge, 2 vertex: the order at equal distances
    int index = -1;
    double s = ON_UNSET_VALUE, t = ON_UNSET_VALUE;
    ON_3dPoint Q;
};

bool Better(const Candidate& a, const Candidate& b)
{
    if (a.d != b.d) return a.d < b.d;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.index < b.index;
}

double BoxDistance(const double* lo, const double* hi, const ON_3dPoint& P)
{
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = P[k] < lo[k] ? lo[k] - P[k] : (P[k] > hi[k] ? P[k] - hi[k] : 0.0);
        s += d * d;
    }
    return std::sqrt(s);
}

// The nearest point strictly inside the face's trims, when there is one worth having:
// the surface's global closest point when inside, else the best of descents from the
// local minima of a sample grid over the trims' box.
// The face's region is built only once the surface's foot shows that the face can
// still win; `failed` tells that it could not be built.
bool FaceCandidate(const ON_BrepFace& face, const ON_Surface& srf, const ON_3dPoint& P, double strictTol,
                   double bound, Candidate& out, bool& failed)
{
    failed = false;
    double u = 0.0, v = 0.0;
    if (!srf.GetClosestPoint(P, &u, &v)) return false;
    ON_3dPoint X;
    if (!srf.EvPoint(u, v, X) || !Finite(X)) return false;
    const double dFoot = X.DistanceTo(P);
    if (dFoot > bound) return false;  // no point of the face can be nearer
    CacheEntry* entry = RegionEntryOf(face);
    if (entry == nullptr) {
        failed = true;
        return false;
    }
    const zh::FaceqRegion& region = entry->region;
    // Within a few chord tolerances of the trims the polylines cannot tell the side, so
    // such points count as boundary (the exact boundary distance decides).
    strictTol = std::max(strictTol, 4.0 * region.ChordTolerance());
    if (region.Classify(u, v, strictTol, false)) {
        out.d = dFoot;
        out.s = u;
        out.t = v;
        out.Q = X;
        return true;
    }

    // The foot lies outside the trims: look for interior minima.
    const ON_Interval du = srf.Domain(0), dv = srf.Domain(1);
    FaceSampleGrid fresh;
    // A face known by its shape's words keeps its grid; any other builds it anew.
    FaceSampleGrid& grid = entry->shaped ? entry->grid : fresh;
    if (!grid.built) {
        grid.built = true;
        grid.u0 = std::max(du[0], region.UMin());
        grid.u1 = std::min(du[1], region.UMax());
        grid.v0 = std::max(dv[0], region.VMin());
        grid.v1 = std::min(dv[1], region.VMax());
        grid.usable = grid.u1 > grid.u0 && grid.v1 > grid.v0;
        if (grid.usable) {
            grid.nu = std::clamp(12 + 4 * srf.SpanCount(0), 16, 64);
            grid.nv = std::clamp(12 + 4 * srf.SpanCount(1), 16, 64);
            const std::size_t count = static_cast<std::size_t>((grid.nu + 1) * (grid.nv + 1));
            grid.points.assign(count, ON_3dPoint(0.0, 0.0, 0.0));
            grid.valid.assign(count, 0);
            for (int i = 0; i <= grid.nu; ++i) {
                for (int j = 0; j <= grid.nv; ++j) {
                    const double gu = grid.u0 + (grid.u1 - grid.u0) * i / grid.nu;
                    const double gv = grid.v0 + (grid.v1 - grid.v0) * j / grid.nv;
                    if (!region.InsidePolygon(gu, gv)) continue;
                    ON_3dPoint S;
                    if (srf.EvPoint(gu, gv, S) && Finite(S)) {
                        const std::size_t k = static_cast<std::size_t>(i * (grid.nv + 1) + j);
                        grid.points[k] = S;
                        grid.valid[k] = 1;
                    }
                }
            }
        }
        if (&grid == &entry->grid) ThreadRegionCache().AddGridWeight(*entry);
    }
    if (!grid.usable) return false;
    const double u0 = grid.u0, u1 = grid.u1, v0 = grid.v0, v1 = grid.v1;
    const int nu = grid.nu, nv = grid.nv;
    std::vector<double> dist(grid.points.size(), HUGE_VAL);
    for (std::size_t k = 0; k < dist.size(); ++k) {
        if (grid.valid[k]) dist[k] = grid.points[k].DistanceTo(P);
    }
    auto at = [&](int i, int j) -> double& { return dist[static_cast<std::size_t>(i * (nv + 1) + j)]; };
    auto pu = [&](int i) { return u0 + (u1 - u0) * i / nu; };
    auto pv = [&](int j) { return v0 + (v1 - v0) * j / nv; };
    std::vector<std::pair<double, std::pair<int, int>>> seeds;
    for (int i = 0; i <= nu; ++i) {
        for (int j = 0; j <= nv; ++j) {
            const double d = at(i, j);
            if (!std::isfinite(d)) continue;
            bool minimum = true;
            for (int a = -1; a <= 1 && minimum; ++a) {
                for (int b = -1; b <= 1; ++b) {
                    const int ii = i + a, jj = j + b;
                    if ((a == 0 && b == 0) || ii < 0 || jj < 0 || ii > nu || jj > nv) continue;
                    if (at(ii, jj) < d) {
                        minimum = false;
                        break;
                    }
                }
            }
            if (minimum) seeds.push_back({d, {i, j}});
        }
    }
    std::sort(seeds.begin(), seeds.end());
    if (seeds.size() > 8) seeds.resize(8);

    const int dim = srf.Dimension();
    const zh::SurfaceEval3 eval = [&srf, dim](double a, double b, int side, double* s) {
        double buf[6 * 3];
        if (dim > 3 || !srf.Evaluate(a, b, 2, dim, buf, side)) return false;
        for (int k = 0; k < 6; ++k) {
            for (int c = 0; c < 3; ++c) s[3 * k + c] = c < dim ? buf[dim * k + c] : 0.0;
        }
        for (int k = 0; k < 18; ++k) {
            if (!std::isfinite(s[k])) return false;
        }
        return true;
    };
    bool found = false;
    for (const auto& seed : seeds) {
        double best = HUGE_VAL, bu = pu(seed.second.first), bv = pv(seed.second.second);
        zh::SurfaceLocalMin(eval, du[0], du[1], dv[0], dv[1], bu, bv, P, best, bu, bv);
        if (!(best <= bound) || (found && !(best < out.d))) continue;
        if (!region.Classify(bu, bv, strictTol, false)) continue;
        ON_3dPoint S;
        if (!srf.EvPoint(bu, bv, S) || !Finite(S)) continue;
        out.d = S.DistanceTo(P);
        out.s = bu;
        out.t = bv;
        out.Q = S;
        found = true;
    }
    return found;
}

}  // namespace

bool RhinoIsPointOnFace(const ON_BrepFace& face, double tolerance, bool bBoundaryCounts, double u, double v)
{
    if (!std::isfinite(u) || !std::isfinite(v) || std::isnan(tolerance)) return false;
    const zh::FaceqRegion* region = RegionOf(face);
    if (region == nullptr) return false;
    return region->Classify(u, v, tolerance, bBoundaryCounts);
}

RhinoPointOnFaceIndex::RhinoPointOnFaceIndex(const ON_BrepFace& face) : m_face(face) {}

RhinoPointOnFaceIndex::~RhinoPointOnFaceIndex() = default;

bool RhinoPointOnFaceIndex::IsPointOnFace(double tolerance, bool bBoundaryCounts, double u, double v) const
{
    if (!std::isfinite(u) || !std::isfinite(v) || std::isnan(tolerance)) return false;
    if (!m_found) {
        // A copy of the cached region: the cache may drop or rebuild its own
        // while this one is asked.
        m_found = true;
        const zh::FaceqRegion* region = RegionOf(m_face);
        if (region != nullptr) m_region = std::make_unique<zh::FaceqRegion>(*region);
    }
    return m_region != nullptr && m_region->Classify(u, v, tolerance, bBoundaryCounts);
}

RhinoBrepClosestPointIndex::RhinoBrepClosestPointIndex(const ON_Brep& brep, bool gridded)
    : m_brep(brep), m_gridded(gridded)
{
    if (brep.FaceCount() == 0 && brep.EdgeCount() == 0 && brep.VertexCount() == 0) {
        m_bad = true;
        return;
    }
    double size = 1.0;
    {
        double lo[3], hi[3];
        if (brep.GetBBox(lo, hi, false)) {
            const double d = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                       (hi[2] - lo[2]) * (hi[2] - lo[2]));
            if (std::isfinite(d) && d > 1.0) size = d;
        }
    }
    m_strictTol = 1.0e-9 * size;
    // Only a NURBS curve with positive weights has a box that bounds an edge
    // (its control points'); any other edge is always searched.
    m_vertexUsed.assign(static_cast<std::size_t>(brep.VertexCount()), 0);
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge& edge = brep.m_E[ei];
        if (edge.m_edge_index < 0) continue;  // deleted
        if (edge.EdgeCurveOf() == nullptr || edge.ProxyCurve() == nullptr || !edge.Domain().IsIncreasing()) {
            m_bad = true;
            return;
        }
        for (int k = 0; k < 2; ++k) {
            if (edge.m_vi[k] >= 0 && edge.m_vi[k] < brep.VertexCount()) m_vertexUsed[static_cast<std::size_t>(edge.m_vi[k])] = 1;
        }
        EdgeBox box;
        box.index = ei;
        const ON_NurbsCurve* form = ON_NurbsCurve::Cast(edge.EdgeCurveOf());
        bool boxed = form != nullptr && form->Dimension() == 3;
        for (int i = 0; boxed && form->IsRational() && i < form->CVCount(); ++i) boxed = form->Weight(i) > 0.0;
        box.boxed = boxed && form->GetBBox(box.lo, box.hi, false);
        m_edges.push_back(box);
    }
    // Every face is checked (a bad one spoils the whole brep); its box is made
    // only once a search asks for it.
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace& face = brep.m_F[fi];
        if (face.m_face_index < 0) continue;  // deleted
        if (!FaceGathers(face)) {
            m_bad = true;
            return;
        }
    }
    m_faceBoxes.resize(static_cast<std::size_t>(brep.FaceCount()));
    if (!m_gridded) return;
    std::vector<const double*> los, his;
    for (std::size_t k = 0; k < m_edges.size(); ++k) {
        if (!m_edges[k].boxed) {
            m_unboxedEdges.push_back(static_cast<int>(k));
            continue;
        }
        m_boxedEdges.push_back(k);
        los.push_back(m_edges[k].lo);
        his.push_back(m_edges[k].hi);
    }
    // The grid's boxes are the boxed edges in m_edges order.
    m_edgeGrid.Build(los, his);
    los.clear();
    his.clear();
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace& face = brep.m_F[fi];
        if (face.m_face_index < 0) continue;  // deleted
        FaceBox& box = m_faceBoxes[static_cast<std::size_t>(fi)];
        box.state = face.SurfaceOf()->GetBBox(box.lo, box.hi, false) ? 1 : 2;
        if (box.state == 2) {
            m_unboxedFaces.push_back(fi);
            continue;
        }
        m_gridFaces.push_back(fi);
        los.push_back(box.lo);
        his.push_back(box.hi);
    }
    m_faceGrid.Build(los, his);
    m_edgeStamp.assign(m_boxedEdges.size(), 0);
    m_faceStamp.assign(m_gridFaces.size(), 0);
}

void RhinoBrepClosestPointIndex::Grid::Build(const std::vector<const double*>& los,
                                             const std::vector<const double*>& his)
{
    built = false;
    cells.clear();
    if (los.empty()) return;
    double hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = HUGE_VAL;
        hi[c] = -HUGE_VAL;
    }
    for (std::size_t i = 0; i < los.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            if (!std::isfinite(los[i][c]) || !std::isfinite(his[i][c])) return;  // no grid: every box is asked
            lo[c] = std::min(lo[c], los[i][c]);
            hi[c] = std::max(hi[c], his[i][c]);
        }
    }
    // A cell about the size that holds one box where they lie along a line,
    // over a sheet or through a volume, whichever gives the larger cells.
    double ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    double sorted[3] = {ext[0], ext[1], ext[2]};
    std::sort(sorted, sorted + 3);
    const double count = static_cast<double>(los.size());
    cell = std::max({sorted[2] / count, std::sqrt(sorted[2] * sorted[1] / count),
                     std::cbrt(sorted[2] * sorted[1] * sorted[0] / count)});
    if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1.0;
    std::size_t total = 1;
    for (int c = 0; c < 3; ++c) {
        n[c] = static_cast<int>(std::min(64.0, std::floor(ext[c] / cell) + 1.0));
        total *= static_cast<std::size_t>(n[c]);
    }
    // The cells cover the union whole (wider where a side was capped).
    for (int c = 0; c < 3; ++c) cell = std::max(cell, ext[c] / n[c]);
    cells.assign(total, {});
    auto index = [&](int c, double x) {
        const double k = std::floor((x - lo[c]) / cell);
        return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(n[c] - 1)));
    };
    for (std::size_t i = 0; i < los.size(); ++i) {
        int a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            a[c] = index(c, los[i][c]);
            b[c] = index(c, his[i][c]);
        }
        for (int x = a[0]; x <= b[0]; ++x)
            for (int y = a[1]; y <= b[1]; ++y)
                for (int z = a[2]; z <= b[2]; ++z)
                    cells[(static_cast<std::size_t>(x) * n[1] + y) * n[2] + z].push_back(static_cast<int>(i));
    }
    built = true;
}

template <class Take>
void RhinoBrepClosestPointIndex::Grid::Near(const ON_3dPoint& P, double r, std::vector<unsigned>& stamp,
                                            unsigned mark, Take take) const
{
    int a[3], b[3];
    for (int c = 0; c < 3; ++c) {
        // The cells the box of the ball about P meets; every cell when the
        // ball is unbounded (the outermost cells hold what lies beyond).
        // One cell more on each side than the ball reaches, so that no
        // rounding of the cell numbers loses a box at the ball's rim.
        const double from = (P[c] - r - lo[c]) / cell - 1.0, to = (P[c] + r - lo[c]) / cell + 1.0;
        if (std::isfinite(from) && std::isfinite(to) && (from > n[c] || to < 0.0)) return;  // the ball misses the grid
        a[c] = std::isfinite(from) ? static_cast<int>(std::clamp(std::floor(from), 0.0, static_cast<double>(n[c] - 1))) : 0;
        b[c] = std::isfinite(to) ? static_cast<int>(std::clamp(std::floor(to), 0.0, static_cast<double>(n[c] - 1)))
                                 : n[c] - 1;
    }
    for (int x = a[0]; x <= b[0]; ++x)
        for (int y = a[1]; y <= b[1]; ++y)
            for (int z = a[2]; z <= b[2]; ++z)
                for (int i : cells[(static_cast<std::size_t>(x) * n[1] + y) * n[2] + z]) {
                    unsigned& seen = stamp[static_cast<std::size_t>(i)];
                    if (seen == mark) continue;
                    seen = mark;
                    take(i);
                }
}

bool RhinoBrepClosestPointIndex::ClosestPoint(const ON_3dPoint& P, ON_COMPONENT_INDEX* ci, double* s, double* t,
                                              ON_3dPoint* closest_point, double maximum_distance) const
{
    if (!Finite(P) || std::isnan(maximum_distance)) return false;
    if (m_bad) return false;
    const ON_Brep& brep = m_brep;
    const double strictTol = m_strictTol;

    Candidate best;
    bool found = false;
    auto offer = [&](const Candidate& c) {
        if (!found || Better(c, best)) {
            best = c;
            found = true;
        }
    };

    // Edges and vertices first: their distance bounds which faces can still win.
    // The edges are searched nearest box first (lower index first at equal
    // reach), and an edge whose box lies farther than the best answer so far
    // cannot win: its search and every farther one is skipped. A heap hands
    // them out in that order without sorting the ones never reached.
    auto reachOf = [&](const EdgeBox& box) {
        double reach = 0.0;
        if (box.boxed) {
            const double b = BoxDistance(box.lo, box.hi, P);
            if (std::isfinite(b)) reach = b;
        }
        return reach;
    };
    // The search of one edge; false when the edge cannot be searched.
    auto searchEdge = [&](int ei) {
        const ON_BrepEdge& edge = brep.m_E[ei];
        const ON_Interval d = edge.Domain();
        double te = 0.0;
        if (!edge.GetClosestPoint(P, &te)) return false;
        ON_3dPoint X;
        if (!edge.EvPoint(te, X) || !Finite(X)) return false;
        Candidate c;
        c.d = X.DistanceTo(P);
        c.Q = X;
        const double endTol = 1.0e-9 * std::max(1.0, d.Length());
        const int end0 = te - d[0] <= endTol ? 0 : (d[1] - te <= endTol ? 1 : -1);
        if (end0 >= 0 && brep.Vertex(edge.m_vi[end0]) != nullptr) {
            c.rank = 2;
            c.index = edge.m_vi[end0];
        } else {
            c.rank = 1;
            c.index = ei;
            c.s = te;
        }
        offer(c);
        return true;
    };
    const bool gridded = m_gridded && (m_edgeGrid.built || m_edges.size() == m_unboxedEdges.size());
    if (!gridded) {
        std::vector<std::pair<double, int>> edgeOrder;
        edgeOrder.reserve(m_edges.size());
        for (const EdgeBox& box : m_edges) edgeOrder.emplace_back(reachOf(box), box.index);
        const auto later = [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return b < a; };
        std::make_heap(edgeOrder.begin(), edgeOrder.end(), later);
        for (auto end = edgeOrder.end(); end != edgeOrder.begin(); --end) {
            std::pop_heap(edgeOrder.begin(), end, later);
            const auto [reach, ei] = *(end - 1);
            if (found && reach > best.d) break;
            if (!searchEdge(ei)) return false;
        }
    } else {
        // The same order (nearest box first, lower index at equal reach) in
        // rings: every edge within `radius` is gathered and searched in that
        // order; once the best answer lies within the radius, every edge left
        // out lies farther than it and would end the walk there. Otherwise
        // the radius grows to the best answer (or doubles while there is
        // none) and the ring between is gathered next: its edges all come
        // after those searched.
        if (++m_mark == 0) {
            std::fill(m_edgeStamp.begin(), m_edgeStamp.end(), 0u);
            std::fill(m_faceStamp.begin(), m_faceStamp.end(), 0u);
            m_mark = 1;
        }
        std::vector<std::pair<double, int>> ring;
        for (int k : m_unboxedEdges) ring.emplace_back(0.0, m_edges[static_cast<std::size_t>(k)].index);
        // Edges met in the grid but lying beyond the radius so far: a heap,
        // nearest on top.
        std::vector<std::pair<double, int>> pending;
        const auto later = [](const std::pair<double, int>& x, const std::pair<double, int>& y) { return y < x; };
        std::size_t taken = m_unboxedEdges.size();
        double radius = 0.0;
        for (;;) {
            if (m_edgeGrid.built) {
                m_edgeGrid.Near(P, radius, m_edgeStamp, m_mark, [&](int i) {
                    const EdgeBox& box = m_edges[m_boxedEdges[static_cast<std::size_t>(i)]];
                    const double reach = reachOf(box);
                    if (reach <= radius) {
                        ring.emplace_back(reach, box.index);
                        ++taken;
                    } else {
                        pending.emplace_back(reach, box.index);
                        std::push_heap(pending.begin(), pending.end(), later);
                    }
                });
                while (!pending.empty() && pending.front().first <= radius) {
                    std::pop_heap(pending.begin(), pending.end(), later);
                    ring.push_back(pending.back());
                    pending.pop_back();
                    ++taken;
                }
            }
            std::sort(ring.begin(), ring.end());
            bool done = false;
            for (const auto& [reach, ei] : ring) {
                if (found && reach > best.d) {
                    done = true;
                    break;
                }
                if (!searchEdge(ei)) return false;
            }
            ring.clear();
            if (done || taken == m_edges.size() || (found && best.d <= radius)) break;
            const double grown = found ? best.d : (radius > 0.0 ? 2.0 * radius : m_edgeGrid.cell);
            radius = grown > radius ? grown : 2.0 * radius + m_edgeGrid.cell;
        }
    }
    for (int vi = 0; vi < brep.VertexCount(); ++vi) {
        const ON_BrepVertex& vertex = brep.m_V[vi];
        if (vertex.m_vertex_index < 0 || m_vertexUsed[static_cast<std::size_t>(vi)]) continue;
        const ON_3dPoint X = vertex.Point();
        if (!Finite(X)) continue;
        Candidate c;
        c.d = X.DistanceTo(P);
        c.rank = 2;
        c.index = vi;
        c.Q = X;
        offer(c);
    }

    // With an answer from the edges and vertices, a face whose box lies
    // farther is passed over as the walk below would pass it: only the faces
    // within that distance (and those without a box) are walked, in order.
    std::vector<int> near;
    const bool someFaces = gridded && found && m_faceGrid.built;
    if (someFaces) {
        const double reach = best.d;
        m_faceGrid.Near(P, reach, m_faceStamp, m_mark, [&](int i) {
            const int fi = m_gridFaces[static_cast<std::size_t>(i)];
            const FaceBox& box = m_faceBoxes[static_cast<std::size_t>(fi)];
            if (!(BoxDistance(box.lo, box.hi, P) > reach)) near.push_back(fi);
        });
        near.insert(near.end(), m_unboxedFaces.begin(), m_unboxedFaces.end());
        std::sort(near.begin(), near.end());
    }
    const int faceSteps = someFaces ? static_cast<int>(near.size()) : brep.FaceCount();
    for (int step = 0; step < faceSteps; ++step) {
        const int fi = someFaces ? near[static_cast<std::size_t>(step)] : step;
        const ON_BrepFace& face = brep.m_F[fi];
        if (face.m_face_index < 0) continue;  // deleted
        const ON_Surface* srf = face.SurfaceOf();
        const double bound = found ? best.d : HUGE_VAL;
        if (found) {
            FaceBox& box = m_faceBoxes[static_cast<std::size_t>(fi)];
            if (box.state == 0) box.state = srf->GetBBox(box.lo, box.hi, false) ? 1 : 2;
            if (box.state == 1 && BoxDistance(box.lo, box.hi, P) > bound) continue;
        }
        Candidate c;
        bool failed = false;
        const bool candidate = FaceCandidate(face, *srf, P, strictTol, bound, c, failed);
        if (failed) return false;
        if (!candidate) continue;
        c.rank = 0;
        c.index = fi;
        offer(c);
    }

    if (!found) return false;
    if (maximum_distance > 0.0 && best.d > maximum_distance) return false;
    if (ci != nullptr) {
        const ON_COMPONENT_INDEX::TYPE type = best.rank == 0   ? ON_COMPONENT_INDEX::brep_face
                                              : best.rank == 1 ? ON_COMPONENT_INDEX::brep_edge
                                                               : ON_COMPONENT_INDEX::brep_vertex;
        *ci = ON_COMPONENT_INDEX(type, best.index);
    }
    if (s != nullptr) *s = best.s;
    if (t != nullptr) *t = best.t;
    if (closest_point != nullptr) *closest_point = best.Q;
    return true;
}

bool RhinoBrepClosestPoint(const ON_Brep& brep, const ON_3dPoint& P, ON_COMPONENT_INDEX* ci, double* s, double* t,
                           ON_3dPoint* closest_point, double maximum_distance)
{
    if (!Finite(P) || std::isnan(maximum_distance)) return false;
    return RhinoBrepClosestPointIndex(brep, false).ClosestPoint(P, ci, s, t, closest_point, maximum_distance);
}
