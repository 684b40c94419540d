// Stands in for the host SDK: how the display draws a document object,
// expanded into recorded primitives (CRhinoDisplayPipeline::DrawObject).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"
#include "platform/host/display/zh_key_hash.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// The bitmap of an analysis texture, read once per texture id. A bitmap
// stays for the process: a frame replay may keep a bitmap's address as the
// key of what it uploaded, so an address is never handed out twice.
const CRhinoDib* AnalysisTextureBitmap(const ON_Texture& texture)
{
    static auto* bitmaps = new std::map<std::pair<std::string, std::string>, std::unique_ptr<CRhinoDib>>();
    if (!texture.m_image_file_reference.IsSet()) return nullptr;
    const std::string path = ON_wString(texture.m_image_file_reference.FullPath()).ToUtf8();
    char id[64];
    const ON_UUID& u = texture.m_texture_id;
    std::snprintf(id, sizeof id, "%08x-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x", u.Data1, u.Data2, u.Data3,
                  u.Data4[0], u.Data4[1], u.Data4[2], u.Data4[3], u.Data4[4], u.Data4[5], u.Data4[6], u.Data4[7]);
    auto& cell = (*bitmaps)[{path, id}];
    if (!cell) {
        auto dib = std::make_unique<CRhinoDib>();
        if (!dib->ReadFromFile(path)) return nullptr;
        cell = std::move(dib);
    }
    return cell.get();
}

// The analysis meshes of the first analysis mode the object is in (none
// outside every mode), and the bitmap of the texture the mode set up for
// them in the attributes' material.
const CRhinoDib* AnalysisMeshes(const CRhinoObject& object, const CDisplayPipelineAttributes& attrs,
                                ON_SimpleArray<const ON_Mesh*>& meshes)
{
    for (int m = 0; m < CRhinoVisualAnalysisMode::ModeCount() && meshes.Count() == 0; ++m) {
        const CRhinoVisualAnalysisMode* mode = CRhinoVisualAnalysisMode::ModeAt(m);
        if (mode && object.InAnalysisMode(mode->AnalysisModeId())) object.GetMeshes(ON::analysis_mesh, meshes);
    }
    if (meshes.Count() > 0 && attrs.m_pMaterial && attrs.m_pMaterial->m_FrontMaterial.m_bHasTexture) {
        return AnalysisTextureBitmap(attrs.m_pMaterial->m_FrontMaterial.m_texture);
    }
    return nullptr;
}

// Samples along each isocurve before it is clipped to the trimmed face.
constexpr int kIsoSamples = 33;
// Tolerance of the point-on-face test used for clipping (model units).
constexpr double kClipTolerance = 0.001;

bool Finite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

ON_Polyline SampleCurve(const ON_Curve& curve, int samples)
{
    ON_Polyline pl;
    const ON_Interval d = curve.Domain();
    if (!d.IsIncreasing()) return pl;
    for (int i = 0; i < samples; ++i) {
        const ON_3dPoint p = curve.PointAt(d.ParameterAt(static_cast<double>(i) / (samples - 1)));
        if (Finite(p)) pl.Append(p);
    }
    return pl;
}

// Parameters of the isocurves of one surface direction: density lines inside
// every span at equal steps, and the span boundaries inside the domain.
std::vector<double> IsoParameters(const ON_Surface& srf, int dir, int density)
{
    std::vector<double> out;
    if (density < 1) return out;
    const int spans = srf.SpanCount(dir);
    if (spans < 1 || spans > 100000) return out;
    std::vector<double> knots(static_cast<size_t>(spans) + 1);
    if (!srf.GetSpanVector(dir, knots.data())) return out;
    const int per_span = density > 64 ? 64 : density;
    for (int s = 0; s < spans; ++s) {
        const double a = knots[static_cast<size_t>(s)];
        const double b = knots[static_cast<size_t>(s) + 1];
        if (s > 0) out.push_back(a);
        for (int j = 1; j <= per_span; ++j) out.push_back(a + (b - a) * j / (per_span + 1));
    }
    return out;
}

// The isocurve at c of direction dir (0: u varies, v = c; 1: v varies,
// u = c), cut into the runs whose samples lie on the trimmed face. A face that
// is its whole surface (whole) keeps every sample: the point-on-face test
// would accept them all, and it costs a trim region per face every frame.
std::vector<ON_Polyline> ClippedIso(const ON_BrepFace& face, const ON_Surface& srf, int dir, double c, bool whole)
{
    std::vector<ON_Polyline> runs;
    const ON_Interval along = srf.Domain(dir == 0 ? 0 : 1);
    ON_Polyline current;
    for (int i = 0; i < kIsoSamples; ++i) {
        const double t = along.ParameterAt(static_cast<double>(i) / (kIsoSamples - 1));
        const double u = dir == 0 ? t : c;
        const double v = dir == 0 ? c : t;
        const ON_3dPoint p = srf.PointAt(u, v);
        if (Finite(p) && (whole || RhinoIsPointOnFace(face, kClipTolerance, true, u, v))) {
            current.Append(p);
        } else {
            if (current.Count() >= 2) runs.push_back(current);
            current = ON_Polyline();
        }
    }
    if (current.Count() >= 2) runs.push_back(current);
    return runs;
}

// The isocurve runs of a brep, sampled (and clipped to trimmed faces) once
// and kept: evaluating the surfaces again, and the point-on-face test of
// every sample, costs far more than drawing them, and the same runs come back
// in every view and every frame. An object's geometry never changes (a
// replacement is a new object with a new serial), so an entry holds while the
// object's serial, geometry and the density agree. The runs are kept in
// floats, as the display draws them, one array for the whole brep, within a
// budget of points: past it the cache starts empty again.
struct BrepIsos {
    const ON_Geometry* geometry = nullptr;
    int density = 0;
    std::vector<float> xyz;             // the runs' points one after the other
    std::vector<std::uint32_t> ends;    // each run's end in points
    std::vector<std::uint8_t> dirs;     // each run's direction, 0: along u at constant v
};
constexpr std::size_t kMaxCachedIsoPoints = std::size_t(16) << 20;

std::map<unsigned int, BrepIsos>& IsoCache()
{
    static auto* cache = new std::map<unsigned int, BrepIsos>();
    return *cache;
}
// The edges of a brep sampled once and kept, as its isocurves are:
// evaluating every edge again in every frame costs more than drawing it. The
// same serial, geometry and budget rules hold.
struct BrepEdges {
    const ON_Geometry* geometry = nullptr;
    std::vector<std::vector<float>> xyz;  // one polyline per edge
};

std::map<unsigned int, BrepEdges>& EdgeCache()
{
    static auto* cache = new std::map<unsigned int, BrepEdges>();
    return *cache;
}

std::size_t g_cachedIsoPoints = 0;
long g_samplings = 0;
// Empties the kept silhouettes (below) with the other caches.
void ClearSilhouetteCache();

const BrepIsos& IsosOfBrep(const CRhinoObject& object, const ON_Brep& brep, int density)
{
    std::map<unsigned int, BrepIsos>& cache = IsoCache();
    auto found = cache.find(object.RuntimeSerialNumber());
    if (found != cache.end() && found->second.geometry == &brep && found->second.density == density)
        return found->second;
    ++g_samplings;
    BrepIsos made;
    made.geometry = &brep;
    made.density = density;
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace* face = brep.Face(fi);
        const ON_Surface* srf = face ? face->SurfaceOf() : nullptr;
        if (!srf) continue;
        const bool whole = brep.FaceIsSurface(fi);
        for (int dir = 0; dir < 2; ++dir) {
            // dir 0: curves along u at constant v (the v parameters).
            for (double c : IsoParameters(*srf, dir == 0 ? 1 : 0, density)) {
                for (const ON_Polyline& run : ClippedIso(*face, *srf, dir, c, whole)) {
                    for (int k = 0; k < run.Count(); ++k) {
                        made.xyz.push_back(static_cast<float>(run[k].x));
                        made.xyz.push_back(static_cast<float>(run[k].y));
                        made.xyz.push_back(static_cast<float>(run[k].z));
                    }
                    made.ends.push_back(static_cast<std::uint32_t>(made.xyz.size() / 3));
                    made.dirs.push_back(static_cast<std::uint8_t>(dir));
                }
            }
        }
    }
    made.xyz.shrink_to_fit();
    const std::size_t points = made.xyz.size() / 3;
    if (g_cachedIsoPoints + points > kMaxCachedIsoPoints) {
        cache.clear();
        EdgeCache().clear();
        ClearSilhouetteCache();
        g_cachedIsoPoints = 0;
    }
    g_cachedIsoPoints += points;
    BrepIsos& cell = cache[object.RuntimeSerialNumber()];
    cell = std::move(made);
    return cell;
}

const BrepEdges& EdgesOfBrep(const CRhinoObject& object, const ON_Brep& brep)
{
    std::map<unsigned int, BrepEdges>& cache = EdgeCache();
    auto found = cache.find(object.RuntimeSerialNumber());
    if (found != cache.end() && found->second.geometry == &brep) return found->second;
    ++g_samplings;
    BrepEdges made;
    made.geometry = &brep;
    std::size_t points = 0;
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge* e = brep.Edge(ei);
        if (!e) continue;
        const ON_Polyline pl = SampleCurve(*e, zh::DrawCall::kCurveSamples);
        std::vector<float> xyz;
        xyz.reserve(3 * static_cast<std::size_t>(pl.Count()));
        for (int k = 0; k < pl.Count(); ++k) {
            xyz.push_back(static_cast<float>(pl[k].x));
            xyz.push_back(static_cast<float>(pl[k].y));
            xyz.push_back(static_cast<float>(pl[k].z));
        }
        points += static_cast<std::size_t>(pl.Count());
        made.xyz.push_back(std::move(xyz));
    }
    if (g_cachedIsoPoints + points > kMaxCachedIsoPoints) {
        IsoCache().clear();
        cache.clear();
        ClearSilhouetteCache();
        g_cachedIsoPoints = 0;
    }
    g_cachedIsoPoints += points;
    BrepEdges& cell = cache[object.RuntimeSerialNumber()];
    cell = std::move(made);
    return cell;
}

// Silhouettes: where a curved face turns away from the eye, the curve on it
// whose normal is perpendicular to the view ray (toward the camera point in a
// perspective view, along the camera direction in a parallel one). Found on
// a grid of each face's points and normals, sampled once per object as its
// isocurves are: the sign of normal . ray changes across a grid cell where
// the silhouette passes; each crossing of a grid line is then solved on the
// surface itself, so every point drawn lies on the surface and on the
// silhouette, and the pieces are chained into runs, clipped to the trimmed
// face. A plane has none (seen edge-on, its edges draw it).

// The grid of one curved face: node (i, j) at us[i], vs[j], index j * nu + i.
struct FaceGrid {
    int face = 0;
    bool whole = true;
    std::vector<double> us, vs;
    std::vector<float> p;  // 3 per node
    std::vector<float> n;  // the unit normal, 3 per node; 0 where there is none
};

// The camera in the object's own coordinates: the eye point of a
// perspective view, the viewing direction of a parallel one.
struct SilhouetteCamera {
    bool perspective = false;
    ON_3dPoint eye;
    ON_3dVector direction;
    std::uint64_t key = 0;
};

struct SilhouetteRuns {
    std::uint64_t camera = 0;
    std::vector<float> xyz;           // the runs' points one after the other
    std::vector<std::uint32_t> ends;  // each run's end in points
};

// A brep's grids and its silhouettes from the cameras it was last drawn
// from (the four views), most recent first.
struct BrepSilhouettes {
    const ON_Geometry* geometry = nullptr;
    std::vector<FaceGrid> grids;
    std::vector<SilhouetteRuns> views;
};
constexpr std::size_t kSilhouetteViews = 6;
// The largest normal turn across one grid cell (degrees), and the cells of a
// span: 2, 4, 8 or 16, capped at kMaxGridCells along a direction.
constexpr double kCellTurnDegrees = 6.0;
constexpr int kMaxGridCells = 128;
// The point-on-face tolerance of silhouettes (model units): ends found at a
// trim lie this close to it.
constexpr double kSilhouetteClipTolerance = 1e-6;

std::map<unsigned int, BrepSilhouettes>& SilhouetteCache()
{
    static auto* cache = new std::map<unsigned int, BrepSilhouettes>();
    return *cache;
}

long g_silhouette_tracings = 0;

void ClearSilhouetteCache()
{
    SilhouetteCache().clear();
}

// The unit normal at (u, v); at a point without one (a pole, a collapsed
// edge) the normal a little inside the domain; 0 when there is none there.
ON_3dVector GridNormal(const ON_Surface& srf, double u, double v, ON_3dPoint& p)
{
    ON_3dVector du, dv;
    if (!srf.Ev1Der(u, v, p, du, dv)) return ON_3dVector(0, 0, 0);
    ON_3dVector n = ON_CrossProduct(du, dv);
    if (n.Length() > 1e-14 * (du.Length() * dv.Length() + 1e-300) && n.Unitize()) return n;
    const ON_Interval a = srf.Domain(0), b = srf.Domain(1);
    const double eu = 1e-6 * a.Length(), ev = 1e-6 * b.Length();
    const double uu = u + (u < a.Mid() ? eu : -eu), vv = v + (v < b.Mid() ? ev : -ev);
    ON_3dPoint q;
    if (!srf.Ev1Der(uu, vv, q, du, dv)) return ON_3dVector(0, 0, 0);
    n = ON_CrossProduct(du, dv);
    if (n.Length() > 0.0 && n.Unitize()) return n;
    return ON_3dVector(0, 0, 0);
}

// The node parameters of one direction: `per` nodes inside each span at
// equal steps (`per` 1: the span boundaries alone).
std::vector<double> GridParameters(const std::vector<double>& knots, const std::vector<int>& per)
{
    std::vector<double> out;
    for (std::size_t s = 0; s + 1 < knots.size(); ++s) {
        const int k = per[s];
        for (int j = 0; j < k; ++j) out.push_back(knots[s] + (knots[s + 1] - knots[s]) * j / k);
    }
    out.push_back(knots.back());
    return out;
}

bool SpanKnots(const ON_Surface& srf, int dir, std::vector<double>& knots)
{
    const int spans = srf.SpanCount(dir);
    if (spans < 1 || spans > 100000) return false;
    knots.resize(static_cast<std::size_t>(spans) + 1);
    if (!srf.GetSpanVector(dir, knots.data())) return false;
    for (std::size_t s = 0; s + 1 < knots.size(); ++s)
        if (!(knots[s + 1] > knots[s]) || !std::isfinite(knots[s + 1])) return false;
    return std::isfinite(knots[0]);
}

void SampleGrid(const ON_Surface& srf, FaceGrid& g)
{
    const std::size_t nu = g.us.size(), nv = g.vs.size();
    g.p.assign(3 * nu * nv, 0.0f);
    g.n.assign(3 * nu * nv, 0.0f);
    for (std::size_t j = 0; j < nv; ++j)
        for (std::size_t i = 0; i < nu; ++i) {
            ON_3dPoint p;
            const ON_3dVector n = GridNormal(srf, g.us[i], g.vs[j], p);
            const std::size_t k = 3 * (j * nu + i);
            if (!Finite(p)) continue;
            g.p[k] = static_cast<float>(p.x);
            g.p[k + 1] = static_cast<float>(p.y);
            g.p[k + 2] = static_cast<float>(p.z);
            g.n[k] = static_cast<float>(n.x);
            g.n[k + 1] = static_cast<float>(n.y);
            g.n[k + 2] = static_cast<float>(n.z);
        }
}

double NodeAngle(const FaceGrid& g, std::size_t a, std::size_t b)
{
    const float* x = &g.n[3 * a];
    const float* y = &g.n[3 * b];
    const double d = double(x[0]) * y[0] + double(x[1]) * y[1] + double(x[2]) * y[2];
    return std::acos(std::max(-1.0, std::min(1.0, d)));
}

// The grid of a face, or false for a face without silhouettes (flat, or
// without an evaluable surface). A first grid of 4 nodes a span measures how
// far the normal turns in each span; each span then gets the cells that keep
// the turn across one under kCellTurnDegrees.
bool MakeFaceGrid(const ON_Brep& brep, int fi, FaceGrid& out)
{
    const ON_BrepFace* face = brep.Face(fi);
    const ON_Surface* srf = face ? face->SurfaceOf() : nullptr;
    if (!srf) return false;
    std::vector<double> knots[2];
    if (!SpanKnots(*srf, 0, knots[0]) || !SpanKnots(*srf, 1, knots[1])) return false;
    std::vector<int> trial[2];
    for (int d = 0; d < 2; ++d) {
        const int spans = static_cast<int>(knots[d].size()) - 1;
        trial[d].assign(static_cast<std::size_t>(spans), std::max(1, std::min(4, kMaxGridCells / spans)));
    }
    FaceGrid g;
    g.face = fi;
    g.whole = brep.FaceIsSurface(fi);
    g.us = GridParameters(knots[0], trial[0]);
    g.vs = GridParameters(knots[1], trial[1]);
    SampleGrid(*srf, g);
    const std::size_t nu = g.us.size(), nv = g.vs.size();
    // Flat: every normal there is parallel to every other.
    bool curved = false;
    const float* first = nullptr;
    for (std::size_t k = 0; k < nu * nv && !curved; ++k) {
        const float* n = &g.n[3 * k];
        if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) continue;
        if (!first) first = n;
        else curved = std::fabs(double(first[0]) * n[0] + double(first[1]) * n[1] + double(first[2]) * n[2]) < 1.0 - 1e-9;
    }
    if (!curved) return false;
    // The cells each span needs, from the largest turn across it.
    std::vector<int> per[2];
    bool same = true;
    for (int d = 0; d < 2; ++d) {
        const std::size_t across = d == 0 ? nv : nu;
        std::size_t node = 0;
        for (std::size_t s = 0; s + 1 < knots[d].size(); ++s) {
            const int t = trial[d][s];
            double turn = 0.0;
            for (std::size_t r = 0; r < across; ++r) {
                double sum = 0.0;
                for (int c = 0; c < t; ++c) {
                    const std::size_t a = node + static_cast<std::size_t>(c), b = a + 1;
                    sum += d == 0 ? NodeAngle(g, r * nu + a, r * nu + b) : NodeAngle(g, a * nu + r, b * nu + r);
                }
                turn = std::max(turn, sum);
            }
            node += static_cast<std::size_t>(t);
            int k = 2;
            while (k < 16 && turn * 180.0 / ON_PI > kCellTurnDegrees * k) k *= 2;
            per[d].push_back(k);
        }
        // Capped along the direction: fewer cells per span, evenly.
        long total = 0;
        for (int k : per[d]) total += k;
        while (total > kMaxGridCells) {
            total = 0;
            for (int& k : per[d]) {
                k = std::max(1, k / 2);
                total += k;
            }
            if (total <= static_cast<long>(per[d].size())) break;
        }
        same = same && per[d] == trial[d];
    }
    if (!same) {
        g.us = GridParameters(knots[0], per[0]);
        g.vs = GridParameters(knots[1], per[1]);
        SampleGrid(*srf, g);
    }
    out = std::move(g);
    return true;
}

// normal . ray at the point: toward the eye, or along the direction.
double Facing(const SilhouetteCamera& cam, const ON_3dPoint& p, const ON_3dVector& n)
{
    return cam.perspective ? n * (p - cam.eye) : n * cam.direction;
}

struct Crossing {
    double u = 0, v = 0;
    ON_3dPoint p;
    bool on_face = true;
};

// The silhouette's point on the grid line from node a to node b (a change of
// sign of facing between them), solved on the surface by regula falsi with
// the Illinois step.
Crossing SolveCrossing(const ON_Surface& srf, const SilhouetteCamera& cam, double ua, double va, double ub, double vb,
                       double ga, double gb)
{
    double t0 = 0.0, t1 = 1.0, g0 = ga, g1 = gb;
    int side = 0;
    double t = ga / (ga - gb);
    ON_3dPoint p;
    for (int it = 0; it < 30; ++it) {
        ON_3dVector du, dv;
        const double u = ua + (ub - ua) * t, v = va + (vb - va) * t;
        if (!srf.Ev1Der(u, v, p, du, dv)) break;
        ON_3dVector n = ON_CrossProduct(du, dv);
        const double len = n.Length();
        if (!(len > 0.0)) break;
        const double g = Facing(cam, p, n / len);
        if (t1 - t0 < 1e-10 || g == 0.0) break;
        if ((g > 0.0) == (g0 > 0.0)) {
            t0 = t;
            g0 = g;
            if (side == -1) g1 *= 0.5;
            side = -1;
        } else {
            t1 = t;
            g1 = g;
            if (side == 1) g0 *= 0.5;
            side = 1;
        }
        const double next = t0 + (t1 - t0) * (g0 / (g0 - g1));
        if (std::fabs(next - t) < 1e-12) break;
        t = std::max(t0, std::min(t1, next));
    }
    Crossing c;
    c.u = ua + (ub - ua) * t;
    c.v = va + (vb - va) * t;
    c.p = srf.PointAt(c.u, c.v);
    c.on_face = Finite(c.p);
    return c;
}

// Adds the silhouettes of one face grid from the camera to the runs.
void TraceFace(const ON_Brep& brep, const FaceGrid& g, const SilhouetteCamera& cam, SilhouetteRuns& out)
{
    const ON_BrepFace* face = brep.Face(g.face);
    const ON_Surface* srf = face ? face->SurfaceOf() : nullptr;
    if (!srf) return;
    const std::size_t nu = g.us.size(), nv = g.vs.size();
    if (nu < 2 || nv < 2) return;
    // Kept from face to face: most faces of a frame have no silhouette, and
    // their test is these two arrays alone.
    static thread_local std::vector<float> f;
    static thread_local std::vector<std::uint8_t> valid;
    f.resize(nu * nv);
    valid.resize(nu * nv);
    bool pos = false, neg = false;
    const float ex = static_cast<float>(cam.eye.x), ey = static_cast<float>(cam.eye.y), ez = static_cast<float>(cam.eye.z);
    const float dx = static_cast<float>(cam.direction.x), dy = static_cast<float>(cam.direction.y),
                dz = static_cast<float>(cam.direction.z);
    for (std::size_t k = 0; k < nu * nv; ++k) {
        const float* n = &g.n[3 * k];
        const float* p = &g.p[3 * k];
        valid[k] = n[0] != 0.0f || n[1] != 0.0f || n[2] != 0.0f;
        f[k] = cam.perspective ? n[0] * (p[0] - ex) + n[1] * (p[1] - ey) + n[2] * (p[2] - ez)
                               : n[0] * dx + n[1] * dy + n[2] * dz;
        if (valid[k]) {
            pos = pos || f[k] > 0.0f;
            neg = neg || f[k] <= 0.0f;
        }
    }
    if (!pos || !neg) return;
    // Grid lines: along u between (i, j) and (i + 1, j) numbered j (nu - 1) + i,
    // along v between (i, j) and (i, j + 1) numbered H + j nu + i.
    const std::size_t H = nv * (nu - 1);
    std::map<std::size_t, int> index;  // grid line -> crossing
    std::vector<Crossing> crossings;
    std::vector<std::array<int, 2>> links;
    const auto crossing = [&](std::size_t line) {
        auto found = index.find(line);
        if (found != index.end()) return found->second;
        std::size_t a, b;
        if (line < H) {
            const std::size_t j = line / (nu - 1), i = line % (nu - 1);
            a = j * nu + i;
            b = a + 1;
        } else {
            a = line - H;
            b = a + nu;
        }
        Crossing c = SolveCrossing(*srf, cam, g.us[a % nu], g.vs[a / nu], g.us[b % nu], g.vs[b / nu], f[a], f[b]);
        c.on_face = c.on_face && (g.whole || RhinoIsPointOnFace(*face, kSilhouetteClipTolerance, true, c.u, c.v));
        const int id = static_cast<int>(crossings.size());
        crossings.push_back(c);
        links.push_back({-1, -1});
        index.emplace(line, id);
        return id;
    };
    const auto link = [&](int a, int b) {
        for (int k = 0; k < 2; ++k)
            if (links[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] < 0) {
                links[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] = b;
                break;
            }
        for (int k = 0; k < 2; ++k)
            if (links[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] < 0) {
                links[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = a;
                break;
            }
    };
    for (std::size_t j = 0; j + 1 < nv; ++j)
        for (std::size_t i = 0; i + 1 < nu; ++i) {
            const std::size_t c00 = j * nu + i, c10 = c00 + 1, c11 = c10 + nu, c01 = c00 + nu;
            if (!valid[c00] || !valid[c10] || !valid[c11] || !valid[c01]) continue;
            const bool s00 = f[c00] > 0.0f, s10 = f[c10] > 0.0f, s11 = f[c11] > 0.0f, s01 = f[c01] > 0.0f;
            // The cell's sides counter-clockwise: bottom, right, top, left.
            const std::size_t side[4] = {j * (nu - 1) + i, H + j * nu + i + 1, (j + 1) * (nu - 1) + i, H + j * nu + i};
            const bool cut[4] = {s00 != s10, s10 != s11, s11 != s01, s01 != s00};
            int ids[4], count = 0;
            for (int k = 0; k < 4; ++k)
                if (cut[k]) ids[count++] = k;
            if (count == 2) {
                link(crossing(side[ids[0]]), crossing(side[ids[1]]));
            } else if (count == 4) {
                // A saddle: the sign at the middle says which corners join.
                const bool mid = (f[c00] + f[c10] + f[c11] + f[c01]) > 0.0f;
                if (mid == s00) {
                    link(crossing(side[0]), crossing(side[1]));
                    link(crossing(side[2]), crossing(side[3]));
                } else {
                    link(crossing(side[3]), crossing(side[0]));
                    link(crossing(side[1]), crossing(side[2]));
                }
            }
        }
    // The trim's point between a point of the face and one off it, by
    // halving the step between them in (u, v).
    const auto boundary = [&](double ui, double vi, double uo, double vo) {
        double a = 0.0, b = 1.0;
        for (int it = 0; it < 24; ++it) {
            const double m = 0.5 * (a + b);
            const bool on = RhinoIsPointOnFace(*face, kSilhouetteClipTolerance, true, ui + (uo - ui) * m,
                                               vi + (vo - vi) * m);
            (on ? a : b) = m;
        }
        return srf->PointAt(ui + (uo - ui) * a, vi + (vo - vi) * a);
    };
    // Between two crossings the silhouette is drawn straight; on a trimmed
    // face the step between them is probed at 1/128 of the domain, so that
    // a hole between two crossings cuts it too.
    const ON_Interval du = srf->Domain(0), dv = srf->Domain(1);
    const double probe = 1.0 / 128;
    struct Probe {
        double u, v;
        bool on;
        const Crossing* crossing;  // null: a probe between crossings, not drawn
    };
    std::vector<Probe> probes;
    std::vector<std::uint8_t> used(crossings.size(), 0);
    // Open chains from their ends first, then the closed ones.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t s = 0; s < crossings.size(); ++s) {
            if (used[s]) continue;
            const bool end = links[s][0] < 0 || links[s][1] < 0;
            if (pass == 0 && !end) continue;
            std::vector<int> chain;
            int prev = -1, at = static_cast<int>(s);
            while (at >= 0 && !used[static_cast<std::size_t>(at)]) {
                used[static_cast<std::size_t>(at)] = 1;
                chain.push_back(at);
                const auto& l = links[static_cast<std::size_t>(at)];
                const int next = l[0] != prev && l[0] >= 0 && !used[static_cast<std::size_t>(l[0])] ? l[0]
                                 : l[1] != prev && l[1] >= 0 && !used[static_cast<std::size_t>(l[1])] ? l[1]
                                                                                                       : -1;
                prev = at;
                at = next;
            }
            // A closed chain comes back to its start.
            const auto& l = links[static_cast<std::size_t>(chain.back())];
            if (pass == 1 && chain.size() > 2 && (l[0] == chain.front() || l[1] == chain.front()))
                chain.push_back(chain.front());
            probes.clear();
            for (std::size_t k = 0; k < chain.size(); ++k) {
                const Crossing& c = crossings[static_cast<std::size_t>(chain[k])];
                if (k > 0 && !g.whole) {
                    const Crossing& b = crossings[static_cast<std::size_t>(chain[k - 1])];
                    const double span = std::max(std::fabs(c.u - b.u) / du.Length(), std::fabs(c.v - b.v) / dv.Length());
                    const int steps = static_cast<int>(std::min(256.0, std::ceil(span / probe)));
                    for (int q = 1; q < steps; ++q) {
                        const double t = static_cast<double>(q) / steps;
                        const double u = b.u + (c.u - b.u) * t, v = b.v + (c.v - b.v) * t;
                        probes.push_back({u, v, RhinoIsPointOnFace(*face, kSilhouetteClipTolerance, true, u, v), nullptr});
                    }
                }
                probes.push_back({c.u, c.v, c.on_face, &c});
            }
            std::vector<ON_3dPoint> run;
            const auto flush = [&] {
                if (run.size() >= 2) {
                    for (const ON_3dPoint& p : run) {
                        out.xyz.push_back(static_cast<float>(p.x));
                        out.xyz.push_back(static_cast<float>(p.y));
                        out.xyz.push_back(static_cast<float>(p.z));
                    }
                    out.ends.push_back(static_cast<std::uint32_t>(out.xyz.size() / 3));
                }
                run.clear();
            };
            for (std::size_t k = 0; k < probes.size(); ++k) {
                const Probe& q = probes[k];
                const Probe* before = k > 0 ? &probes[k - 1] : nullptr;
                if (q.on) {
                    if (before && !before->on) run.push_back(boundary(q.u, q.v, before->u, before->v));
                    if (q.crossing) run.push_back(q.crossing->p);
                } else if (before && before->on) {
                    // Leaving the face: the last drawn point was a crossing
                    // or the step ends at the trim.
                    run.push_back(boundary(before->u, before->v, q.u, q.v));
                    flush();
                }
            }
            flush();
        }
}

SilhouetteCamera CameraOf(const ON_Viewport& vp, const ON_Xform& model, bool& ok)
{
    SilhouetteCamera cam;
    ok = false;
    ON_Xform inverse = model;
    if (!inverse.Invert()) return cam;
    cam.perspective = vp.IsPerspectiveProjection();
    zh::KeyHash k;
    k.Word(cam.perspective ? 1 : 0);
    if (cam.perspective) {
        cam.eye = inverse * vp.CameraLocation();
        if (!Finite(cam.eye)) return cam;
        k.Double(cam.eye.x);
        k.Double(cam.eye.y);
        k.Double(cam.eye.z);
    } else {
        cam.direction = inverse * vp.CameraDirection();
        if (!cam.direction.Unitize()) return cam;
        k.Double(cam.direction.x);
        k.Double(cam.direction.y);
        k.Double(cam.direction.z);
    }
    cam.key = k.Value();
    ok = true;
    return cam;
}

const SilhouetteRuns* SilhouettesOfBrep(const CRhinoObject& object, const ON_Brep& brep, const SilhouetteCamera& cam)
{
    std::map<unsigned int, BrepSilhouettes>& cache = SilhouetteCache();
    auto found = cache.find(object.RuntimeSerialNumber());
    if (found == cache.end() || found->second.geometry != &brep) {
        ++g_samplings;
        BrepSilhouettes made;
        made.geometry = &brep;
        std::size_t nodes = 0;
        for (int fi = 0; fi < brep.FaceCount(); ++fi) {
            FaceGrid g;
            if (!MakeFaceGrid(brep, fi, g)) continue;
            nodes += g.us.size() * g.vs.size();
            made.grids.push_back(std::move(g));
        }
        if (g_cachedIsoPoints + 2 * nodes > kMaxCachedIsoPoints) {
            IsoCache().clear();
            EdgeCache().clear();
            cache.clear();
            g_cachedIsoPoints = 0;
        }
        g_cachedIsoPoints += 2 * nodes;
        BrepSilhouettes& cell = cache[object.RuntimeSerialNumber()];
        cell = std::move(made);
        found = cache.find(object.RuntimeSerialNumber());
    }
    BrepSilhouettes& entry = found->second;
    for (std::size_t v = 0; v < entry.views.size(); ++v) {
        if (entry.views[v].camera != cam.key) continue;
        if (v > 0) std::rotate(entry.views.begin(), entry.views.begin() + static_cast<std::ptrdiff_t>(v),
                               entry.views.begin() + static_cast<std::ptrdiff_t>(v) + 1);
        return &entry.views.front();
    }
    if (entry.grids.empty()) return nullptr;
    ++g_silhouette_tracings;
    SilhouetteRuns runs;
    runs.camera = cam.key;
    for (const FaceGrid& g : entry.grids) TraceFace(brep, g, cam, runs);
    if (entry.views.size() >= kSilhouetteViews) entry.views.pop_back();
    entry.views.insert(entry.views.begin(), std::move(runs));
    return &entry.views.front();
}

void HashMesh(zh::KeyHash& k, const ON_Mesh& mesh)
{
    k.Bytes(mesh.m_V.Array(), static_cast<size_t>(mesh.m_V.Count()) * sizeof(ON_3fPoint));
    k.Bytes(mesh.m_F.Array(), static_cast<size_t>(mesh.m_F.Count()) * sizeof(ON_MeshFace));
}

}  // namespace

namespace zh {

void HashMaterial(KeyHash& k, const CDisplayAttributeMaterial& m)
{
    k.Color(m.m_ambient);
    k.Color(m.m_diffuse);
    k.Color(m.m_emission);
    k.Color(m.m_specular);
    k.Double(m.m_reflectivity);
    k.Double(m.m_shine);
    k.Double(m.m_transparency);
    k.Word(static_cast<std::uint64_t>(m.m_bTwoSided) | static_cast<std::uint64_t>(m.m_bCustom) << 1 |
           static_cast<std::uint64_t>(m.m_bHasTexture) << 2 | static_cast<std::uint64_t>(m.m_bEnvironmentMap) << 3 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.m_nSides)) << 32);
}

// Everything DrawObject reads to draw the object: the object and its geometry
// (a replaced object is a new object with a new serial; the sampled edges,
// isocurves and curves follow from the geometry, the density and the model
// tolerance), the contents of the meshes it draws, the attributes it draws
// with and the pipeline state its calls carry. 0 where the object cannot be
// told apart this way: one in an analysis mode (its meshes and textures
// follow the mode).
static std::uint64_t DrawSignature(const CRhinoObject& object, const CDisplayPipelineAttributes& attrs, bool clipping,
                                   bool depth_testing, bool depth_writing, unsigned int channel, int depth_mode,
                                   const ON_Xform& model)
{
    const ON_Geometry* geometry = object.Geometry();
    if (!geometry) return 0;
    for (int m = 0; m < CRhinoVisualAnalysisMode::ModeCount(); ++m) {
        const CRhinoVisualAnalysisMode* mode = CRhinoVisualAnalysisMode::ModeAt(m);
        if (mode && object.InAnalysisMode(mode->AnalysisModeId())) return 0;
    }
    KeyHash k;
    k.Word(reinterpret_cast<std::uintptr_t>(&object));
    k.Word(object.RuntimeSerialNumber());
    k.Word(reinterpret_cast<std::uintptr_t>(geometry));
    k.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(object.Attributes().m_wire_density)));
    k.Double(object.Document() ? object.Document()->ModelAbsoluteTolerance() : 0.0);
    k.Color(attrs.m_ObjectColor);
    k.Color(attrs.m_WireColor);
    k.Color(attrs.m_EdgeColor);
    k.Color(attrs.m_IsoColor);
    k.Color(attrs.m_IsoUColor);
    k.Color(attrs.m_IsoVColor);
    for (int v : {attrs.m_nCurveThickness, attrs.m_nPointSize, attrs.m_nPointStyle, attrs.m_nEdgeColorUsage,
                  attrs.m_nIsoColorUsage, attrs.m_nEdgeThickness, attrs.m_IsoThickness, depth_mode})
        k.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
    k.Word(static_cast<std::uint64_t>(attrs.m_bShadeSurface) | static_cast<std::uint64_t>(attrs.m_bShowSurfaceEdges) << 1 |
           static_cast<std::uint64_t>(attrs.m_bShowIsocurves) << 2 | static_cast<std::uint64_t>(clipping) << 3 |
           static_cast<std::uint64_t>(depth_testing) << 4 | static_cast<std::uint64_t>(depth_writing) << 5 |
           static_cast<std::uint64_t>(channel) << 8);
    k.Word(attrs.m_pMaterial ? 1 : 0);
    if (attrs.m_pMaterial) {
        HashMaterial(k, attrs.m_pMaterial->m_FrontMaterial);
        HashMaterial(k, attrs.m_pMaterial->m_BackMaterial);
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) k.Double(model[r][c]);
    if (const ON_Mesh* mesh = ON_Mesh::Cast(geometry)) HashMesh(k, *mesh);
    if (const ON_PointCloud* cloud = ON_PointCloud::Cast(geometry)) {
        k.Bytes(cloud->m_P.Array(), static_cast<size_t>(cloud->m_P.Count()) * sizeof(ON_3dPoint));
    }
    if (ON_Brep::Cast(geometry) && attrs.m_bShadeSurface) {
        ON_SimpleArray<const ON_Mesh*> meshes;
        object.GetMeshes(ON::render_mesh, meshes);
        k.Word(static_cast<std::uint64_t>(meshes.Count()));
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) HashMesh(k, *meshes[i]);
        }
    }
    const std::uint64_t v = k.Value();
    return v == 0 ? 1 : v;
}

void DrawFrameObject(CRhinoDisplayPipeline& pipeline, const CRhinoObject* object,
                     const CDisplayPipelineAttributes& attrs)
{
    if (!object || !pipeline.m_memo) {
        pipeline.DrawObject(object, attrs);
        return;
    }
    const std::uint64_t signature =
        DrawSignature(*object, attrs, pipeline.m_clipping, pipeline.m_depth_testing, pipeline.m_depth_writing,
                      pipeline.m_channel, pipeline.m_depth_mode, pipeline.m_model.back());
    const auto found = signature != 0 ? pipeline.m_memo->find(object) : pipeline.m_memo->end();
    if (found != pipeline.m_memo->end() && found->second.signature == signature) {
        DrawCall& c = pipeline.Record(DrawCall::object);
        c.object_ptr = object;
        c.signature = signature;
        c.flag = true;
        // The silhouettes follow the camera, not the signature: drawn anew.
        // (An object with a signature is in no analysis mode, so nothing of
        // it was drawn shaded unless the attributes shade.)
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        if (brep && CRhinoDisplayPipeline::ShowsSilhouettes(attrs)) {
            pipeline.m_defer_silhouettes = true;
            pipeline.DrawSilhouettes(*object, *brep, attrs);
            pipeline.m_defer_silhouettes = false;
        }
        return;
    }
    const size_t first = pipeline.m_calls.size();
    pipeline.m_defer_silhouettes = true;
    pipeline.DrawObject(object, attrs);
    pipeline.m_defer_silhouettes = false;
    if (first < pipeline.m_calls.size()) pipeline.m_calls[first].signature = signature;
}

void DrawFrameSilhouettes(CRhinoDisplayPipeline& pipeline)
{
    for (DrawCall& c : pipeline.m_deferred) pipeline.m_calls.push_back(std::move(c));
    pipeline.m_deferred.clear();
}

}  // namespace zh

long zh::BrepCurveSamplings()
{
    return g_samplings;
}

long zh::BrepSilhouetteTracings()
{
    return g_silhouette_tracings;
}

bool CRhinoDisplayPipeline::ShowsSilhouettes(const CDisplayPipelineAttributes& attrs)
{
    return !attrs.m_bShadeSurface && attrs.m_bShowIsocurves && attrs.m_IsoThickness > 0;
}

void CRhinoDisplayPipeline::DrawSilhouettes(const CRhinoObject& object, const ON_Brep& brep,
                                            const CDisplayPipelineAttributes& attrs)
{
    bool ok = false;
    const SilhouetteCamera cam = CameraOf(VP(), m_model.back(), ok);
    if (!ok) return;
    const SilhouetteRuns* runs = SilhouettesOfBrep(object, brep, cam);
    if (!runs) return;
    const ON_Color color = attrs.m_nEdgeColorUsage >= 1 ? attrs.m_EdgeColor : attrs.m_ObjectColor;
    std::uint32_t from = 0;
    for (const std::uint32_t end : runs->ends) {
        if (end - from >= 2) {
            zh::DrawCall c;
            c.kind = zh::DrawCall::polyline;
            c.model_transform = m_model.back();
            c.channel = m_channel;
            c.depth_mode = m_depth_mode;
            c.object_ptr = &object;
            c.color = color;
            c.size = attrs.m_nEdgeThickness;
            c.points.reserve(end - from);
            for (std::uint32_t k = from; k < end; ++k)
                c.points.emplace_back(runs->xyz[3 * std::size_t(k)], runs->xyz[3 * std::size_t(k) + 1],
                                      runs->xyz[3 * std::size_t(k) + 2]);
            (m_defer_silhouettes ? m_deferred : m_calls).push_back(std::move(c));
        }
        from = end;
    }
}

void CRhinoDisplayPipeline::DrawObject(const CRhinoObject* object, const CDisplayPipelineAttributes& attrs)
{
    if (!object) return;
    Record(zh::DrawCall::object).object_ptr = object;
    const ON_Geometry* geometry = object->Geometry();
    if (!geometry) return;
    const size_t first = m_calls.size();

    if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
        // A chain whose segments leave gaps wider than the model's tolerance
        // is drawn run by run: nothing is drawn across a gap.
        const ON_PolyCurve* chain = ON_PolyCurve::Cast(curve);
        const double tolerance = object->Document() ? object->Document()->ModelAbsoluteTolerance() : 0.0;
        if (chain && chain->HasGap(tolerance)) {
            ON_Polyline run;
            for (int i = 0; i < chain->Count(); ++i) {
                if (const ON_Curve* segment = chain->SegmentCurve(i)) {
                    const ON_Polyline part = SampleCurve(*segment, zh::DrawCall::kCurveSamples);
                    for (int k = run.Count() > 0 ? 1 : 0; k < part.Count(); ++k) run.Append(part[k]);
                }
                if (i + 1 < chain->Count() && !chain->HasGapAt(i, tolerance)) continue;
                DrawPolyline(run, attrs.m_ObjectColor, attrs.m_nCurveThickness);
                run = ON_Polyline();
            }
        } else {
            const ON_Polyline pl = SampleCurve(*curve, zh::DrawCall::kCurveSamples);
            DrawPolyline(pl, attrs.m_ObjectColor, attrs.m_nCurveThickness);
        }
    } else if (const ON_Point* point = ON_Point::Cast(geometry)) {
        DrawPoint(point->point, attrs.m_nPointSize, attrs.m_nPointStyle, attrs.m_ObjectColor);
    } else if (const ON_PointCloud* cloud = ON_PointCloud::Cast(geometry)) {
        if (cloud->m_P.Count() > 0) {
            DrawPoints(cloud->m_P.Count(), cloud->m_P.Array(), attrs.m_nPointSize, attrs.m_nPointStyle,
                       attrs.m_ObjectColor);
        }
    } else if (const ON_Mesh* mesh = ON_Mesh::Cast(geometry)) {
        // In an analysis mode a mesh shows its analysis mesh, its own
        // triangles with the analysis's texture coordinates.
        ON_SimpleArray<const ON_Mesh*> meshes;
        const CRhinoDib* texture = AnalysisMeshes(*object, attrs, meshes);
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) DrawShadedMesh(*meshes[i], attrs.m_pMaterial, texture);
        }
        // Shaded, a mesh shows its faces alone: its wires would bury the
        // curves lying on it (a projection onto a scan) under its own lines.
        if (meshes.Count() > 0) {
        } else if (attrs.m_bShadeSurface) DrawShadedMesh(*mesh, attrs.m_pMaterial);
        else DrawWireframeMesh(*mesh, attrs.m_WireColor);
    } else if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        const ON_Color edge = attrs.m_nEdgeColorUsage >= 1 ? attrs.m_EdgeColor : attrs.m_ObjectColor;
        const ON_Color iso = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoColor : attrs.m_ObjectColor;
        const ON_Color isoU = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoUColor : attrs.m_ObjectColor;
        const ON_Color isoV = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoVColor : attrs.m_ObjectColor;
        (void)iso;
        // Shaded: the analysis meshes of an analysis mode the object is in,
        // else, when the attributes shade, its render meshes.
        ON_SimpleArray<const ON_Mesh*> meshes;
        const CRhinoDib* texture = AnalysisMeshes(*object, attrs, meshes);
        const bool analysed = meshes.Count() > 0;
        if (meshes.Count() == 0 && attrs.m_bShadeSurface) object->GetMeshes(ON::render_mesh, meshes);
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) DrawShadedMesh(*meshes[i], attrs.m_pMaterial, texture);
        }
        if (attrs.m_bShowSurfaceEdges) {
            for (const std::vector<float>& xyz : EdgesOfBrep(*object, *brep).xyz)
                RecordPolyline(xyz.data(), xyz.size() / 3, edge, attrs.m_nEdgeThickness);
        }
        // An object in a visual analysis mode shows its analysis (stripes,
        // colours) with its edges over it: isocurves would cut through what
        // the designer judges.
        const int density = object->Attributes().m_wire_density;
        if (!analysed && attrs.m_bShowIsocurves && attrs.m_IsoThickness > 0 && density > 0) {
            const BrepIsos& isos = IsosOfBrep(*object, *brep, density);
            std::uint32_t from = 0;
            for (std::size_t r = 0; r < isos.ends.size(); ++r) {
                RecordPolyline(isos.xyz.data() + 3 * std::size_t(from), isos.ends[r] - from,
                               isos.dirs[r] == 0 ? isoU : isoV, attrs.m_IsoThickness);
                from = isos.ends[r];
            }
        }
        // A shaded face shows its own outline.
        if (meshes.Count() == 0 && ShowsSilhouettes(attrs)) DrawSilhouettes(*object, *brep, attrs);
    }
    for (size_t i = first; i < m_calls.size(); ++i) m_calls[i].object_ptr = object;
}
