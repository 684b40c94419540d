#include "analysis/computations/HevKrConnectionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "operators/base/HevKrSharedGeometry.h"
#include "kernel/continuity/KrxContactCurvature.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxCurvatureLimit.h"
#include "kernel/surfaces/KrxIsoLineEvaluator.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kConnectDegrees = 57.29577951308232;
constexpr double kConnectRadians = 0.017453292519943295;
constexpr double kConnectCurveTolerance = 0.001;

bool ConnectFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool ConnectFinite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ON_3dPoint ConnectPoint(const double* p) { return ON_3dPoint(p[0], p[1], p[2]); }
ON_3dVector ConnectVector(const double* p) { return ON_3dVector(p[0], p[1], p[2]); }
ON_3dVector ConnectVector(const Krx3DVector& v) { return ON_3dVector(v[0], v[1], v[2]); }

// A unit copy; the zero vector when the vector has no length.
ON_3dVector ConnectUnit(ON_3dVector v) {
    if (!v.Unitize()) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    return v;
}

// v divided by `length`, its length, as Unitize divides it: false, v as it
// was, where it has none. A vector whose length was read for a test is made
// unit without reading it again.
bool ConnectUnitizeBy(ON_3dVector& v, double length) {
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    // A unit normal is divided by 1: it stays as it is.
    if (length == 1.0) {
        return true;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
    return true;
}

// A unit copy of v, whose length is `length`; the zero vector where it has
// none (as ConnectUnit).
ON_3dVector ConnectUnitBy(ON_3dVector v, double length) {
    if (!ConnectUnitizeBy(v, length)) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    return v;
}

// The angle in degrees between a and b, or between a and -b when they point
// to opposite sides: always in [0, 90]. 0 when either has no length. The
// lengths of a and b are given.
double ConnectFoldedAngleBy(ON_3dVector a, double aLength, ON_3dVector b, double bLength) {
    if (!ConnectUnitizeBy(a, aLength) || !ConnectUnitizeBy(b, bLength)) {
        return 0.0;
    }
    if (a * b < 0.0) {
        b = -b;
    }
    const Krx3DVector ka(a.x, a.y, a.z), kb(b.x, b.y, b.z);
    return ka.AngleTo(kb) * kConnectDegrees;
}

// The angle in degrees between a and b, or between a and -b when they point
// to opposite sides: always in [0, 90]. 0 when either has no length.
double ConnectFoldedAngle(ON_3dVector a, ON_3dVector b) {
    if (!a.Unitize() || !b.Unitize()) {
        return 0.0;
    }
    if (a * b < 0.0) {
        b = -b;
    }
    const Krx3DVector ka(a.x, a.y, a.z), kb(b.x, b.y, b.z);
    return ka.AngleTo(kb) * kConnectDegrees;
}

// The two-point polylines (teeth and markers) are built through one scratch
// array per run, so that each costs the polyline's own allocations only.
void ConnectAddLine(const ON_3dPoint& from, const ON_3dPoint& to, SharedPolylineList& list,
                    ON_3dPointArray& scratch) {
    scratch.SetCount(0);
    scratch.Append(from);
    scratch.Append(to);
    list.push_back(MakeSharedPolylineCurve(scratch));
}

// The four values of one edge or joint with where each occurred. G2 is the
// largest relative figure where it is taken; where both curvatures are flat
// within the null value only the absolute difference is kept, apart.
struct ConnectEntry {
    std::array<double, 4> value{{-1.0, -1.0, -1.0, -1.0}};
    std::array<ON_3dPoint, 4> at;
    double flatDifference = -1.0;
    ON_3dPoint flatAt;

    void SetCurvature(const KrxContactCurvature& c) {
        value[2] = c.relative >= 0.0 ? 100.0 * c.relative : (c.measured > 0 ? -1.0 : value[2]);
        if (c.relative >= 0.0) {
            at[2] = ON_3dPoint(c.relativeAt[0], c.relativeAt[1], c.relativeAt[2]);
        }
        flatDifference = c.absolute;
        flatAt = ON_3dPoint(c.absoluteAt[0], c.absoluteAt[1], c.absoluteAt[2]);
    }
};

// What the measuring keeps over all items: the per-item entries and, per
// level, the largest value so far (from 0) and the entry it belongs to.
struct ConnectTally {
    std::vector<ConnectEntry> entries;
    std::array<double, 4> overall{{0.0, 0.0, 0.0, 0.0}};
    std::array<int, 4> overallEntry{{0, 0, 0, 0}};

    void Raise(const std::array<double, 4>& values) {
        for (int m = 0; m < 4; ++m) {
            if (values[m] > overall[m]) {
                overall[m] = values[m];
                overallEntry[m] = static_cast<int>(entries.size());
            }
        }
    }
};

struct ConnectSettings {
    int samples = 20;
    double maximumGap = 1.0;
    std::array<double, 4> tolerance{{0.01, 0.5, 1.0, 1.0}};
    // The curvature null value of the G2 comparison, read once per run.
    double curvatureNull = 1e-6;
    // The highest level measured (0 to 3): the surfaces' derivatives are
    // evaluated to the order it needs (first for the normals of G1, second
    // for the curvatures of G2, third for the slopes of G3), and the levels
    // above it are not measured (they read 0 and pass).
    int levels = 3;
    int JetOrder() const { return std::max(1, std::min(levels, 3)); }
    // The levels the search between the samples bounds (G0 to G2 at most).
    int SearchedLevels() const { return std::max(1, std::min(levels + 1, 3)); }
};

// What one run reuses across its edges: a face wrapper per brep face (each
// face is converted to its kernel surface once, not once per edge and side),
// and the scratch array of the two-point polylines.
struct ConnectCache {
    struct Face {
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        bool surfaceTried = false;
        // The surface the trims' curves on the face share (converted as the
        // edge's curve on a face converts it, once).
        HevKrRefPtr<KrxNurbsDiPar> curveSurface;
        bool curveSurfaceTried = false;
    };
    std::unordered_map<const ON_BrepFace*, Face> faces;
    ON_3dPointArray line;
    // The points of the run being followed along an edge, kept over the
    // edges of a run so that an edge's runs reuse one array.
    ON_3dPointArray run;
};

// The cache of the runs on this thread: its map and arrays keep their room
// from one run to the next, its faces are let go at each run's end (and
// before each brep: the faces it holds are those of one brep only).
ConnectCache& ConnectKeptCache() {
    static thread_local ConnectCache cache;
    return cache;
}

struct ConnectCacheRelease {
    ConnectCache& cache;
    ~ConnectCacheRelease() { cache.faces.clear(); }
};

// The first level whose value exceeds its tolerance, -1 when none does.
int ConnectClass(const std::array<double, 4>& values, const ConnectSettings& settings) {
    for (int m = 0; m <= settings.levels; ++m) {
        if (values[m] > settings.tolerance[m]) {
            return m;
        }
    }
    return -1;
}

// One side of a brep edge: the trim as an edge handle, its face, and the
// trim's own curve on the face's surface (the shared edge curve would be the
// same on both sides and hide every gap between the faces).
struct ConnectSide {
    HevKrRefPtr<HevKrTopEdge> edge;
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxCurve> curve;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    // The surface's domain and, per direction, how near a bound (u, v) goes
    // onto it (see ConnectOntoBoundary), read once where the surface is set.
    double bounds[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    double nearBound[2] = {0.0, 0.0};
    // The curve as the trim's 2-D curve on the face's surface, when it is
    // one: then (u, v), point, normal and curvature come from one evaluation
    // of the 2-D curve and one of the surface.
    const KrxNurbsPCurve* onSurface = nullptr;
    // Where the 2-D curve is affine (a trim along an iso line, or any
    // straight trim parametrised evenly): (u, v) = origin + t direction,
    // no basis to evaluate.
    bool affine = false;
    double origin[2] = {0.0, 0.0};
    double direction[2] = {0.0, 0.0};
    // Where the affine curve runs on an iso line of the surface (one
    // parameter fixed): the surface evaluated with the fixed direction's
    // basis kept, the running one's computed at each point.
    std::optional<KrxIsoLineEvaluator> iso;
    // As side 2: whether its feet have been where they were guessed (trims
    // that run evenly side by side), so that the next guess is tried as the
    // foot first. Cleared at the first guess that is not.
    mutable bool guessesFeet = true;
    // Whether the curve is one the check keeps for the next check (its host
    // curve and the face's surface compared bit for bit before it is
    // reused): the same curve object at the next check is the same geometry.
    bool kept = false;
    // Where it is kept: the kept trim's answer whether it collapses.
    int* keptCollapses = nullptr;

    // Back to a side as made: the geometry let go, the iso-line evaluator's
    // room left as it is (a side is reused in place, not assigned afresh).
    void Clear() {
        edge.Reset();
        face.Reset();
        curve.Reset();
        surface.Reset();
        for (int d = 0; d < 2; ++d) {
            bounds[d][0] = bounds[d][1] = 0.0;
            nearBound[d] = 0.0;
            origin[d] = direction[d] = 0.0;
        }
        onSurface = nullptr;
        affine = false;
        iso.reset();
        guessesFeet = true;
        kept = false;
        keptCollapses = nullptr;
    }
};

// Whether a 2-D form is affine in its parameter: its control points lie at
// origin + direction g on its Greville abscissae g with equal weights (the
// B-spline basis reproduces exactly that line); a couple of evaluations
// confirm it.
bool ConnectAffineForm(KrxNurbsMonoForm& form, double origin[2], double direction[2]) {
    const int n = form.GetNumberOfControlPoints();
    const int storage = form.GetStorageDimension();
    if (n < 2 || form.GetDimension() != 2 || storage > 3) {
        return false;
    }
    const bool rational = form.IsRational();
    auto point = [&](int i, double q[2], double& w) {
        double raw[3] = {0.0, 0.0, 1.0};
        form.GetControlPointRaw(0, i, raw);
        w = rational ? raw[2] : 1.0;
        q[0] = raw[0] / w;
        q[1] = raw[1] / w;
    };
    double first[2], last[2], w0 = 1.0, w1 = 1.0;
    point(0, first, w0);
    point(n - 1, last, w1);
    const double g0 = form.GetGrevilleAbscissa(0), g1 = form.GetGrevilleAbscissa(n - 1);
    if (!(g1 > g0) || !(w0 > 0.0) || !std::isfinite(w0)) {
        return false;
    }
    for (int d = 0; d < 2; ++d) {
        direction[d] = (last[d] - first[d]) / (g1 - g0);
        origin[d] = first[d] - direction[d] * g0;
    }
    const double scale = std::max({1.0, std::fabs(first[0]), std::fabs(first[1]), std::fabs(last[0]),
                                   std::fabs(last[1])});
    const double near = 1e-13 * scale;
    for (int i = 0; i < n; ++i) {
        double q[2], w = 1.0;
        point(i, q, w);
        const double g = form.GetGrevilleAbscissa(i);
        if (!(std::fabs(w - w0) <= 1e-14 * w0) || !(std::fabs(q[0] - origin[0] - direction[0] * g) <= near) ||
            !(std::fabs(q[1] - origin[1] - direction[1] * g) <= near)) {
            return false;
        }
    }
    // A form of order 2 with two control points is the segment between them,
    // each at its abscissa (the end knots of its one span): the check of the
    // control points above is the whole proof.
    if (n == 2 && form.GetOrder() == 2) {
        return true;
    }
    const KrxKnotVector* knots = form.GetKnotVector();
    const double s = knots->GetFirstKnot(), e = knots->GetLastKnot();
    for (double t : {s, 0.5 * (s + e) + 0.123 * (e - s), e}) {
        double uv[2] = {0.0, 0.0}, duv[2] = {0.0, 0.0};
        form.EvaluateFormRaw(t, true, 0, uv, duv);
        for (int d = 0; d < 2; ++d) {
            if (!(std::fabs(uv[d] - origin[d] - direction[d] * t) <= 1e3 * near) ||
                !(std::fabs(duv[d] - direction[d]) <= 1e-9 * (std::fabs(direction[d]) + near))) {
                return false;
            }
        }
    }
    return true;
}

// Conversions kept from one check to the next, per thread: the kernel
// surface of each face and the trim curves on it. A check run again over
// faces that have not changed (the analysis shown again, a tolerance or the
// number of samples changed) converts nothing again. An entry answers only
// while its host object holds exactly the values it was made from (every
// field, knot and control value compared bit for bit, and for a trim the
// same domain on the same kept surface), so an object changed in place is
// converted afresh. Entries a check did not use are dropped at its end: the
// cache holds at most the geometry of the last check.
bool ConnectSameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

struct ConnectKeptSurface {
    int dim = 0;
    bool rational = false;
    int order[2] = {0, 0}, count[2] = {0, 0}, stride[2] = {0, 0};
    std::vector<double> knots[2], cv;
    HevKrRefPtr<KrxNurbsDiPar> converted;
    bool used = false;

    bool Holds(const ON_NurbsSurface& s) const {
        return dim == s.m_dim && rational == s.m_is_rat && order[0] == s.m_order[0] && order[1] == s.m_order[1] &&
               count[0] == s.m_cv_count[0] && count[1] == s.m_cv_count[1] && stride[0] == s.m_cv_stride[0] &&
               stride[1] == s.m_cv_stride[1] && ConnectSameDoubles(knots[0], s.m_knot[0]) &&
               ConnectSameDoubles(knots[1], s.m_knot[1]) && ConnectSameDoubles(cv, s.m_cv);
    }
    void Take(const ON_NurbsSurface& s) {
        dim = s.m_dim;
        rational = s.m_is_rat;
        for (int d = 0; d < 2; ++d) {
            order[d] = s.m_order[d];
            count[d] = s.m_cv_count[d];
            stride[d] = s.m_cv_stride[d];
            knots[d] = s.m_knot[d];
        }
        cv = s.m_cv;
    }
};

struct ConnectKeptTrim {
    int dim = 0;
    bool rational = false;
    int order = 0, count = 0, stride = 0;
    std::vector<double> knots, cv;
    double domain[2] = {0.0, 0.0};
    const KrxNurbsDiPar* surface = nullptr;
    HevKrRefPtr<KrxCurve> curve;
    bool affine = false;
    double origin[2] = {0.0, 0.0};
    double direction[2] = {0.0, 0.0};
    bool used = false;
    // Whether the curve collapses to a point (ConnectEdgeCollapses): -1 not
    // yet asked, else 0 or 1, for the curve kept.
    int collapses = -1;

    bool Holds(const ON_NurbsCurve& c, const ON_Interval& d, const KrxNurbsDiPar* on) const {
        const double ends[2] = {d[0], d[1]};
        return surface == on && std::memcmp(domain, ends, sizeof ends) == 0 && dim == c.m_dim && rational == c.m_is_rat &&
               order == c.m_order && count == c.m_cv_count && stride == c.m_cv_stride &&
               ConnectSameDoubles(knots, c.m_knot) && ConnectSameDoubles(cv, c.m_cv);
    }
    void Take(const ON_NurbsCurve& c, const ON_Interval& d, const KrxNurbsDiPar* on) {
        dim = c.m_dim;
        rational = c.m_is_rat;
        order = c.m_order;
        count = c.m_cv_count;
        stride = c.m_cv_stride;
        knots = c.m_knot;
        cv = c.m_cv;
        domain[0] = d[0];
        domain[1] = d[1];
        surface = on;
        collapses = -1;
    }
};

// What the search between the samples found on a brep's edges, kept for the
// next check: it answers a check of the same brep whose every measured edge
// runs between the same kept curves (so the same geometry, bit for bit), the
// trims turned the same way, with the same settings and starting from the
// same largest figures of the items before. The samples are measured again
// at every check (they give the runs and teeth); the entries they and the
// search made are those the check would make again.
struct ConnectKeptSearch {
    struct Edge {
        HevKrRefPtr<KrxCurve> one, two;
        bool reversed[2] = {false, false};
        bool entry = false;
        ConnectEntry maxima;
    };
    const ON_Brep* brep = nullptr;
    int samples = 0, levels = 0;
    std::array<double, 4> tolerance{{0.0, 0.0, 0.0, 0.0}};
    double curvatureNull = 0.0;
    std::array<double, 3> start{{0.0, 0.0, 0.0}};
    std::vector<Edge> edges;
    bool used = false;
};

struct ConnectKeptConversions {
    using Surfaces = std::unordered_map<const ON_Surface*, ConnectKeptSurface>;
    using Trims = std::unordered_map<const ON_Curve*, ConnectKeptTrim>;
    Surfaces surfaces;
    Trims trims;
    // Entries dropped at the end of a check, emptied of their conversions:
    // the next check's new objects take them over with the room their
    // arrays have, so that a check of new objects (a model opened or copied)
    // allocates little beyond the conversions themselves.
    std::vector<Surfaces::node_type> spareSurfaces;
    std::vector<Trims::node_type> spareTrims;
    // The searches of the breps of the last check.
    std::vector<ConnectKeptSearch> searches;

    template <typename Map, typename Spares>
    static typename Map::mapped_type& EntryOf(Map& map, Spares& spares, typename Map::key_type key) {
        const auto it = map.find(key);
        if (it != map.end()) {
            return it->second;
        }
        if (spares.empty()) {
            return map[key];
        }
        typename Map::node_type node = std::move(spares.back());
        spares.pop_back();
        node.key() = key;
        return map.insert(std::move(node)).position->second;
    }
    ConnectKeptSurface& SurfaceEntry(const ON_Surface* surface) { return EntryOf(surfaces, spareSurfaces, surface); }
    ConnectKeptTrim& TrimEntry(const ON_Curve* curve) { return EntryOf(trims, spareTrims, curve); }

    // Drops what the check just ended did not use: its conversions are let
    // go, its entry kept aside for the next check (as many as a check of a
    // large model leaves, up to a bound).
    template <typename Map, typename Spares, typename LetGo>
    static void DropUnusedOf(Map& map, Spares& spares, LetGo letGo) {
        constexpr std::size_t kSpares = 1024;
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.used) {
                it->second.used = false;
                ++it;
                continue;
            }
            const auto next = std::next(it);
            typename Map::node_type node = map.extract(it);
            letGo(node.mapped());
            if (spares.size() < kSpares) {
                spares.push_back(std::move(node));
            }
            it = next;
        }
    }
    void DropUnused() {
        searches.erase(std::remove_if(searches.begin(), searches.end(),
                                      [](const ConnectKeptSearch& k) { return !k.used; }),
                       searches.end());
        for (ConnectKeptSearch& k : searches) {
            k.used = false;
        }
        DropUnusedOf(trims, spareTrims, [](ConnectKeptTrim& t) {
            t.curve.Reset();
            t.surface = nullptr;
        });
        DropUnusedOf(surfaces, spareSurfaces, [](ConnectKeptSurface& k) { k.converted.Reset(); });
    }
};

ConnectKeptConversions& ConnectKept() {
    static thread_local ConnectKeptConversions kept;
    return kept;
}

// A plain NURBS surface or curve (no class derived from one) is kept; any
// other host object is converted at every check.
const ON_NurbsSurface* ConnectPlainNurbs(const ON_Surface* surface) {
    return surface != nullptr && typeid(*surface) == typeid(ON_NurbsSurface) ? static_cast<const ON_NurbsSurface*>(surface)
                                                                             : nullptr;
}

const ON_NurbsCurve* ConnectPlainNurbs(const ON_Curve* curve) {
    return curve != nullptr && typeid(*curve) == typeid(ON_NurbsCurve) ? static_cast<const ON_NurbsCurve*>(curve)
                                                                       : nullptr;
}

// Whether the host knots of one direction repeat the domain ends order - 1
// times (read only on an object the host calls valid).
bool ConnectClampedKnots(int order, int cvCount, const std::vector<double>& knots) {
    const int last = cvCount + order - 3;
    return order >= 2 && cvCount >= order && last < static_cast<int>(knots.size()) &&
           knots[0] == knots[static_cast<std::size_t>(order - 2)] &&
           knots[static_cast<std::size_t>(cvCount - 1)] == knots[static_cast<std::size_t>(last)];
}

// A plain NURBS surface as ONSurfaceToDiPar converts it kept rational and
// unrestricted: refused where the host calls it invalid, else its exact
// kernel copy. Where its knots are clamped that copy is made directly,
// without the comparison of the knots the kernel kept with the host's that
// the general conversion makes for callers asking whether it is exact (none
// here does); other surfaces go through the general conversion.
void ConnectConvertPlainSurface(const ON_NurbsSurface& surface, HevKrRefPtr<KrxNurbsDiPar>& out) {
    out.Reset();
    if (!surface.IsValid()) {
        return;
    }
    if (!ConnectClampedKnots(surface.m_order[0], surface.m_cv_count[0], surface.m_knot[0]) ||
        !ConnectClampedKnots(surface.m_order[1], surface.m_cv_count[1], surface.m_knot[1])) {
        ONSurfaceToDiPar(&surface, out, nullptr, nullptr, true, false);
        return;
    }
    out = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&surface));
}

// Whether every control point of a form lies on its first one (weights
// divided out): the general conversion refuses such a curve.
bool ConnectCollapsedForm(const KrxNurbsMonoForm& form) {
    const int n = form.GetNumberOfControlPoints();
    const int storage = form.GetStorageDimension();
    const int dimension = form.GetDimension();
    if (n < 1 || storage < 1 || dimension < 1 || storage > 4 || dimension > 4) {
        return true;
    }
    double raw[4] = {0.0, 0.0, 0.0, 0.0}, first[4] = {0.0, 0.0, 0.0, 0.0};
    double extent = 0.0;
    double size = 1.0;
    for (int i = 0; i < n; ++i) {
        form.GetControlPointRaw(0, i, raw);
        const double w = form.IsRational() ? raw[storage - 1] : 1.0;
        double d2 = 0.0;
        for (int k = 0; k < dimension; ++k) {
            const double x = raw[k] / w;
            if (i == 0) {
                first[k] = x;
                size = std::max(size, std::fabs(x));
            }
            d2 += (x - first[k]) * (x - first[k]);
        }
        extent = std::max(extent, std::sqrt(d2));
    }
    return !(extent > 1e-12 * size);
}

// A trim's 2-D curve as ONCurveToKernelCurve converts it kept rational (the
// proxy domain is not read for a NURBS curve): refused where the host calls
// it invalid or it collapses to a point, else its exact kernel copy, made
// directly where its knots are clamped (as for the face surfaces above).
void ConnectConvertTrimCurve(const ON_Curve* curve2d, const ON_Interval& interval,
                             HevKrRefPtr<KrxNurbsMonoForm>& out) {
    const ON_NurbsCurve* plain = ConnectPlainNurbs(curve2d);
    if (plain == nullptr || plain->m_dim != 2 || !plain->IsValid() ||
        !ConnectClampedKnots(plain->m_order, plain->m_cv_count, plain->m_knot)) {
        ONCurveToKernelCurve(curve2d, out, true, &interval, 0, kApproxGeometricTolerance, 0, false);
        return;
    }
    out = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(ONNurbsCurveToMonoForm(plain, false));
    if (out && ConnectCollapsedForm(*out)) {
        out.Reset();
    }
}

// The face surface the trims' curves share, converted as before
// (ONSurfaceToDiPar keeping it rational, unrestricted), or kept.
void ConnectConvertFaceSurface(const ON_Surface* surface, HevKrRefPtr<KrxNurbsDiPar>& out) {
    const ON_NurbsSurface* nurbs = ConnectPlainNurbs(surface);
    if (nurbs == nullptr) {
        ONSurfaceToDiPar(surface, out, nullptr, nullptr, true, false);
        return;
    }
    ConnectKeptSurface& kept = ConnectKept().SurfaceEntry(surface);
    if (!kept.converted || !kept.Holds(*nurbs)) {
        ConnectConvertPlainSurface(*nurbs, kept.converted);
        kept.Take(*nurbs);
    }
    kept.used = true;
    out = kept.converted;
}

// The trim's curve on its face's surface, made as the edge's curve on a face
// makes it (the trim's 2-D NURBS curve over its proxy domain on the face's
// surface, both kept rational), but on the one kernel surface of the face
// that every trim of the face shares. False, nothing made, where that way
// does not apply; the caller then asks the edge.
bool ConnectTrimCurveOnFace(const ON_BrepTrim& trim, HevKrTopFace& face, ConnectCache::Face& cached,
                            HevKrRefPtr<KrxCurve>& curve, ConnectSide& side) {
    const ON_BrepFace* trimFace = trim.Face();
    const ON_Surface* surface = trimFace != nullptr ? trimFace->SurfaceOf() : nullptr;
    const ON_Curve* curve2d = trim.TrimCurveOf();
    if (surface == nullptr || curve2d == nullptr || curve2d->Dimension() != 2 ||
        ON_NurbsCurve::Cast(curve2d) == nullptr) {
        return false;
    }
    // Only the face's one kernel surface is converted: the face's own
    // cached surface is not read on this way (its normals fall back on the
    // brep face itself).
    (void)face;
    if (!cached.curveSurfaceTried) {
        cached.curveSurfaceTried = true;
        ConnectConvertFaceSurface(surface, cached.curveSurface);
    }
    if (!cached.curveSurface) {
        return false;
    }
    const ON_Interval interval = trim.ProxyCurveDomain();
    const ON_NurbsCurve* plain = ConnectPlainNurbs(curve2d);
    ConnectKeptTrim* kept = plain != nullptr ? &ConnectKept().TrimEntry(curve2d) : nullptr;
    if (kept != nullptr && kept->curve && kept->Holds(*plain, interval, cached.curveSurface.Get())) {
        kept->used = true;
        curve = kept->curve;
        side.affine = kept->affine;
        for (int d = 0; d < 2; ++d) {
            side.origin[d] = kept->origin[d];
            side.direction[d] = kept->direction[d];
        }
        side.kept = true;
        side.keptCollapses = &kept->collapses;
        return true;
    }
    HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
    ConnectConvertTrimCurve(curve2d, interval, parameterCurve);
    if (!parameterCurve || parameterCurve->GetDimension() != 2) {
        return false;
    }
    curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(parameterCurve.Get(), cached.curveSurface.Get()));
    if (!curve) {
        return false;
    }
    side.affine = ConnectAffineForm(*parameterCurve, side.origin, side.direction);
    if (kept != nullptr) {
        kept->Take(*plain, interval, cached.curveSurface.Get());
        kept->curve = curve;
        kept->affine = side.affine;
        for (int d = 0; d < 2; ++d) {
            kept->origin[d] = side.origin[d];
            kept->direction[d] = side.direction[d];
        }
        kept->used = true;
        side.kept = true;
        side.keptCollapses = &kept->collapses;
    }
    return true;
}

// A trim that runs along its face's boundary does so within the trim's
// tolerance only, here a millionth of the domain off it; where the curvature
// across rises steeply from the boundary, as on a fillet, that much moves the
// curvature read there by more than the null value. On the boundary the edge
// is the boundary: (u, v) goes onto it.
void ConnectOntoBoundary(const ConnectSide& side, double uv[2]) {
    for (int d = 0; d < 2; ++d) {
        for (double bound : side.bounds[d]) {
            if (std::fabs(uv[d] - bound) <= side.nearBound[d]) {
                uv[d] = bound;
            }
        }
    }
}

// Sets the side's surface with its domain.
void ConnectSetSurface(ConnectSide& side, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    side.surface = surface;
    if (!side.surface) {
        return;
    }
    side.surface->GetDomain(side.bounds[0][0], side.bounds[0][1], side.bounds[1][0], side.bounds[1][1]);
    for (int d = 0; d < 2; ++d) {
        side.nearBound[d] = 1e-5 * (side.bounds[d][1] - side.bounds[d][0]);
    }
}

bool ConnectMakeSide(const GeometryRef<ON_Brep>& brep, const ON_BrepTrim* trim, ConnectCache& cache,
                     ConnectSide& side) {
    if (trim == nullptr) {
        return false;
    }
    // The trim as an edge serves only the ways that do not go through the
    // trim's curve on its face's surface: it is made where one of them is
    // taken (and fails, as the face does, only without a topology factory).
    const ON_BrepFace* face = trim->Face();
    if (face != nullptr) {
        ConnectCache::Face& cached = cache.faces[face];
        if (!cached.face) {
            cached.face =
                MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(const_cast<ON_BrepFace*>(face), brep));
        }
        side.face = cached.face;
        if (side.face && ConnectTrimCurveOnFace(*trim, *side.face, cached, side.curve, side)) {
            side.onSurface = static_cast<const KrxNurbsPCurve*>(side.curve.Get());
            ConnectSetSurface(side, cached.curveSurface);
            if (side.affine && side.surface && (side.direction[0] == 0.0) != (side.direction[1] == 0.0)) {
                side.iso.emplace(side.surface.Get(), side.direction[0] == 0.0 ? 0 : 1);
                if (!side.iso->Usable()) {
                    side.iso.reset();
                }
            }
            return true;
        }
    }
    side.edge = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::Share(const_cast<ON_BrepTrim*>(trim), brep));
    if (!side.edge) {
        return false;
    }
    if (side.face && side.edge->GetPCurveOnFaceHandle(side.curve, side.face.Get()) && side.curve) {
        return true;
    }
    side.curve.Reset();
    return side.edge->GetPCurve(side.curve, true, false, false, 0, kConnectCurveTolerance) && side.curve;
}

// The side's kernel surface, taken from its face once per run (the curve on
// the face's surface brings its own).
void ConnectSurfaceOf(const ON_BrepFace* face, ConnectSide& side, ConnectCache& cache) {
    if (side.onSurface != nullptr) {
        return;
    }
    ConnectCache::Face& cached = cache.faces[face];
    if (!cached.surfaceTried) {
        cached.surfaceTried = true;
        side.face->GetSurfaceCached(cached.surface, true);
    }
    ConnectSetSurface(side, cached.surface);
}

// One side at one parameter of its curve: the point (and the curve's
// derivative there), the (u, v) on the face, and the surface's derivatives
// at it when the side has a surface.
struct ConnectSidePoint {
    ON_3dPoint point;
    ON_3dVector derivative;
    double uv[2] = {0.0, 0.0};
    KrxSurfaceJet jet;
    bool hasJet = false;
};

// The side's derivatives to `order` (1 to 3) at (u, v); the higher ones
// read 0.
bool ConnectJet(const KrxNurbsDiPar& surface, const double* uv, bool sideU, bool sideV, int order,
                KrxSurfaceJet& jet) {
    if (order >= 2) {
        return KrxEvaluateJet(surface, uv, sideU, sideV, order >= 3, jet);
    }
    if (surface.GetDimension() != 3) {
        return false;
    }
    double(&d)[10][3] = jet.d;
    jet.third = false;
    surface.EvaluateRaw(uv, sideU, sideV, d[0], d[1], d[2]);
    for (int i = 3; i < 10; ++i) {
        d[i][0] = d[i][1] = d[i][2] = 0.0;
    }
    for (int i = 0; i < 3; ++i) {
        if (!ConnectFinite(ConnectVector(d[i]))) {
            return false;
        }
    }
    return true;
}

// ConnectJet on the side's surface, through its iso-line evaluator where it
// has one (the same doubles, the fixed direction's basis kept).
bool ConnectSideJet(const ConnectSide& side, const double* uv, bool sideU, bool sideV, int order,
                    KrxSurfaceJet& jet) {
    if (side.iso && order <= 2) {
        double(&d)[10][3] = jet.d;
        const int level = order >= 2 ? 2 : 1;
        double* const arrays[6] = {d[0], d[1], d[2], d[3], d[4], d[5]};
        if (side.iso->Evaluate(uv, sideU, sideV, level, arrays)) {
            jet.third = false;
            const int written = level == 2 ? 6 : 3;
            for (int i = written; i < 10; ++i) {
                d[i][0] = d[i][1] = d[i][2] = 0.0;
            }
            for (int i = 0; i < written; ++i) {
                if (!ConnectFinite(ConnectVector(d[i]))) {
                    return false;
                }
            }
            return true;
        }
    }
    return ConnectJet(*side.surface, uv, sideU, sideV, order, jet);
}

bool ConnectEvaluateSide(const ConnectSide& side, double t, int order, ConnectSidePoint& out) {
    if (side.onSurface != nullptr) {
        double duv[2] = {0.0, 0.0};
        if (side.affine) {
            for (int d = 0; d < 2; ++d) {
                out.uv[d] = side.origin[d] + side.direction[d] * t;
                duv[d] = side.direction[d];
            }
        } else {
            side.onSurface->EvaluateParameterCurve(t, true, out.uv, duv);
        }
        ConnectOntoBoundary(side, out.uv);
        bool sideU = true, sideV = true;
        side.onSurface->GetSurfaceSides(out.uv, duv, true, sideU, sideV);
        out.hasJet = ConnectSideJet(side, out.uv, sideU, sideV, order, out.jet);
        if (!out.hasJet) {
            return false;
        }
        out.point = ConnectPoint(out.jet.d[0]);
        out.derivative = ConnectVector(out.jet.d[1]) * duv[0] + ConnectVector(out.jet.d[2]) * duv[1];
        return ConnectFinite(out.derivative);
    }
    double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0};
    side.curve->Evaluate(t, p, d1);
    out.point = ConnectPoint(p);
    out.derivative = ConnectVector(d1);
    if (!ConnectFinite(out.point) || !ConnectFinite(out.derivative)) {
        return false;
    }
    out.hasJet = false;
    if (side.face) {
        Krx2DPoint q(0.0, 0.0);
        side.edge->EvaluateOnFace(t, side.face.Get(), q);
        out.uv[0] = q.GetX();
        out.uv[1] = q.GetY();
        if (side.surface && std::isfinite(out.uv[0]) && std::isfinite(out.uv[1])) {
            ConnectOntoBoundary(side, out.uv);
        }
        out.hasJet = side.surface && std::isfinite(out.uv[0]) && std::isfinite(out.uv[1]) &&
                     ConnectJet(*side.surface, out.uv, true, true, order, out.jet);
    }
    return true;
}

// The curvature across (and the normal) of a side at its point. Where the
// side's tangent plane collapses (the pole end of a meridian) Su x Sv gives
// no normal: the normal and the curvature are their limits from inside the
// face, approached towards the middle of its domain, and `limit` is set.
// The slope of the curvature is not read there (0): its third derivatives
// next to the collapse keep too few digits for the slope comparison. False
// where neither way gives them.
bool ConnectAcrossAt(const ConnectSide& side, const ConnectSidePoint& at, const Krx3DVector& across,
                     KrxCurvatureAcross& out, bool* limit = nullptr) {
    if (limit != nullptr) {
        *limit = false;
    }
    if (!at.hasJet) {
        return false;
    }
    if (!KrxTangentPlaneCollapses(at.jet.Su(), at.jet.Sv())) {
        return KrxCurvatureAcrossFromJet(at.jet, across, out);
    }
    if (!side.surface) {
        return false;
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    side.surface->GetDomain(u0, u1, v0, v1);
    double inside[4];
    const bool found = KrxLimitFromInside<4>(
        at.uv[0], at.uv[1], 0.5 * (u0 + u1), 0.5 * (v0 + v1), inside, [&](double u, double v, double* q) {
            const double uv[2] = {u, v};
            KrxSurfaceJet jet;
            KrxCurvatureAcross inner;
            if (!KrxEvaluateJet(*side.surface, uv, true, true, false, jet) ||
                !KrxCurvatureAcrossFromJet(jet, across, inner)) {
                return 0;
            }
            q[0] = inner.normal[0];
            q[1] = inner.normal[1];
            q[2] = inner.normal[2];
            q[3] = inner.curvature;
            return KrxTangentPlaneCollapses(jet.Su(), jet.Sv()) ? 2 : 1;
        });
    Krx3DVector normal(inside[0], inside[1], inside[2]);
    if (!found || !(normal.Length() > 0.5)) {
        return false;
    }
    out.point = at.jet.Point();
    out.normal = normal * (1.0 / normal.Length());
    out.curvature = inside[3];
    out.slope = 0.0;
    if (limit != nullptr) {
        *limit = true;
    }
    return true;
}

// The side's unit normal at its point (the limit from inside where the
// tangent plane collapses); the zero vector where there is none.
ON_3dVector ConnectNormalAt(const ConnectSide& side, const ConnectSidePoint& at) {
    if (!at.hasJet) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    if (!KrxTangentPlaneCollapses(at.jet.Su(), at.jet.Sv())) {
        return ConnectUnit(ConnectVector(at.jet.Su().Cross(at.jet.Sv())));
    }
    // Any direction serves: only the normal of the limit is read.
    const Krx3DVector su = at.jet.Su(), sv = at.jet.Sv();
    const Krx3DVector any = su.Length() > sv.Length() ? su : sv;
    KrxCurvatureAcross c;
    if (!(any.Length() > 0.0) || !ConnectAcrossAt(side, at, any, c)) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    return ConnectVector(c.normal);
}

bool ConnectSideLine(const ConnectSide& side, double t, ON_3dPoint& point, ON_3dVector& derivative);

// The length of a normal ConnectNormalAt gives: it is unit or the zero
// vector, so its length is not computed again (1 or 0).
double ConnectNormalLength(const ON_3dVector& n) {
    return n.x != 0.0 || n.y != 0.0 || n.z != 0.0 ? 1.0 : 0.0;
}

// Whether the edge collapses to a point (a pole shared by two faces): its
// side-1 curve stays at its start point. Such an edge is no joint between
// surfaces and is not measured. The probes are taken as the measuring takes
// the side's points (through its curve on the face's surface where it has
// one), which tells a pole from a real edge as well as the curve's own
// evaluation and costs a fraction of it.
bool ConnectEdgeCollapses(const ConnectSide& side) {
    double s = 0.0, e = 0.0;
    side.curve->GetDomain(s, e);
    constexpr int kProbes = 16;
    ON_3dPoint first;
    double largest = 0.0, scale = 1.0;
    for (int k = 0; k <= kProbes; ++k) {
        ON_3dPoint P;
        ON_3dVector derivative;
        if (!ConnectSideLine(side, s + (e - s) * k / kProbes, P, derivative) || !ConnectFinite(P)) {
            return false;
        }
        if (k == 0) {
            first = P;
            scale = std::max(1.0, P.DistanceTo(ON_3dPoint(0.0, 0.0, 0.0)));
        }
        largest = std::max(largest, first.DistanceTo(P));
        // A real edge shows at its first probes: the rest need not be read.
        if (largest > 1e-9 * scale) {
            return false;
        }
    }
    return true;
}

// G1 to G3 at one point of the edge, side 2 at its foot. G2 compares the
// signed normal curvatures across the edge, side 2's taken against side 1's
// normal. False when the sides give no normals (G1 to G3 stay 0).
struct ConnectLevels {
    double angle = 0.0;
    bool curvature = false;
    KrxCurvatureJump jump;
    double slope1 = 0.0, slope2 = 0.0;
    ON_3dVector normal1, across;
};

bool ConnectMeasureLevels(const ConnectSide& one, const ConnectSidePoint& a, const ConnectSide& two,
                          const ConnectSidePoint& b, double nullValue, int levels, ConnectLevels& out) {
    if (a.hasJet && b.hasJet) {
        const ON_3dVector N1 = ConnectNormalAt(one, a), N2 = ConnectNormalAt(two, b);
        const ON_3dVector across = ON_CrossProduct(a.derivative, N1);
        // Both normals are unit (or zero where there is none).
        const double length1 = ConnectNormalLength(N1), length2 = ConnectNormalLength(N2);
        if (levels < 2 && length1 > 0.5 && length2 > 0.5) {
            // The angle alone: no curvature is read.
            out.normal1 = ConnectUnitBy(N1, length1);
            out.across = across;
            out.angle = ConnectFoldedAngleBy(N1, length1, N2, length2);
            out.curvature = false;
            return true;
        }
        KrxCurvatureAcross c1, c2;
        const Krx3DVector x(across.x, across.y, across.z);
        bool limit1 = false, limit2 = false;
        if (levels >= 2 && length1 > 0.5 && length2 > 0.5 && ConnectAcrossAt(one, a, x, c1, &limit1) &&
            ConnectAcrossAt(two, b, x, c2, &limit2)) {
            // Where either side's tangent plane collapses the slopes are not
            // compared: G3 reads 0 there.
            if (limit1 || limit2) {
                c1.slope = 0.0;
                c2.slope = 0.0;
            }
            out.normal1 = ConnectUnitBy(N1, length1);
            out.across = across;
            out.angle = ConnectFoldedAngleBy(N1, length1, N2, length2);
            out.curvature = true;
            out.jump = KrxCompareAcross(c1, c2, nullValue);
            const bool opposed = c1.normal.Dot(c2.normal) < 0.0;
            out.slope1 = c1.slope;
            out.slope2 = opposed ? -c2.slope : c2.slope;
            return true;
        }
    }
    // Without surfaces: the faces' normals give G1, G2 and G3 stay 0.
    ON_3dVector N1, N2;
    if (!one.face || !two.face) {
        return false;
    }
    Krx3DPoint point;
    Krx3DVector n(0.0, 0.0, 0.0), m(0.0, 0.0, 0.0);
    one.face->EvaluatePointAndNormal(a.uv[0], a.uv[1], point, n);
    two.face->EvaluatePointAndNormal(b.uv[0], b.uv[1], point, m);
    N1 = ConnectVector(n);
    N2 = ConnectVector(m);
    if (!ConnectFinite(N1) || !ConnectFinite(N2) || !(N1.Length() > 0.5) || !(N2.Length() > 0.5)) {
        return false;
    }
    out.normal1 = ConnectUnit(N1);
    out.across = ON_CrossProduct(a.derivative, N1);
    out.angle = ConnectFoldedAngle(N1, N2);
    out.curvature = false;
    return true;
}

// Follows the runs of one edge sample by sample (see the rules in
// MeasureBrepEdge).
struct ConnectRun {
    ON_3dPointArray& points;
    int runClass = -1;
};

// The search for the largest G0, G1 and G2 between the samples, over every
// edge of a brep at once (ConnectPrepareSearch, ConnectSearchEdges): it
// starts from the samples and a few points on every span of the two sides'
// geometry, and then subdivides only an interval whose bound can exceed the
// largest figure found so far on any edge by more than the level's search
// tolerance.
constexpr int kConnectPointsPerSpan = 3;
constexpr int kConnectLargestSearch = 512;
constexpr double kConnectBoundSafety = 2.0;
constexpr double kConnectShareOfTolerance = 0.01;
constexpr double kConnectShareOfFigure = 0.001;
constexpr double kConnectNarrowest = 1e-7;
// Below any figure worth telling apart (a tolerance of 0 leaves no slack).
constexpr double kConnectLeastSlack = 1e-9;

// A side's point and first derivative at t, nothing more.
bool ConnectSideLine(const ConnectSide& side, double t, ON_3dPoint& point, ON_3dVector& derivative) {
    if (side.onSurface == nullptr) {
        double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0};
        side.curve->Evaluate(t, p, d1);
        point = ConnectPoint(p);
        derivative = ConnectVector(d1);
        return ConnectFinite(point) && ConnectFinite(derivative);
    }
    double uv[2] = {0.0, 0.0}, duv[2] = {0.0, 0.0};
    if (side.affine) {
        for (int d = 0; d < 2; ++d) {
            uv[d] = side.origin[d] + side.direction[d] * t;
            duv[d] = side.direction[d];
        }
    } else {
        side.onSurface->EvaluateParameterCurve(t, true, uv, duv);
    }
    ConnectOntoBoundary(side, uv);
    bool sideU = true, sideV = true;
    side.onSurface->GetSurfaceSides(uv, duv, true, sideU, sideV);
    double S[3], Su[3], Sv[3];
    double* const arrays[3] = {S, Su, Sv};
    if (!side.iso || !side.iso->Evaluate(uv, sideU, sideV, 1, arrays)) {
        side.surface->EvaluateRaw(uv, sideU, sideV, S, Su, Sv);
    }
    point = ConnectPoint(S);
    derivative = ConnectVector(Su) * duv[0] + ConnectVector(Sv) * duv[1];
    return ConnectFinite(point) && ConnectFinite(derivative);
}

// Moves q along side 2 onto the normal foot of P (Gauss-Newton steps along
// its tangent) until a step moves it by at most `settled` of side 2's
// domain. False where a step leaves the domain, the side has no tangent, or
// the steps do not settle within six.
bool ConnectFollowFoot(const ConnectSide& two, const ON_3dPoint& P, double twoStart, double twoEnd, double& q,
                       double share = 1e-13) {
    const double settled = share * (twoEnd - twoStart);
    for (int step = 0; step < 6; ++step) {
        if (!(q >= twoStart && q <= twoEnd)) {
            return false;
        }
        ON_3dPoint C;
        ON_3dVector D;
        if (!ConnectSideLine(two, q, C, D)) {
            return false;
        }
        const double speed2 = D * D;
        if (!(speed2 > 1e-30)) {
            return false;
        }
        const double shift = ((P - C) * D) / speed2;
        q += shift;
        if (std::fabs(shift) <= settled) {
            // A foot that settles on an end may overshoot it by its last
            // step: it is the end.
            if (q < twoStart && twoStart - q <= settled) {
                q = twoStart;
            } else if (q > twoEnd && q - twoEnd <= settled) {
                q = twoEnd;
            }
            return q >= twoStart && q <= twoEnd;
        }
    }
    return false;
}

// Moves q along side 2 onto the normal foot of P and evaluates side 2 there
// (into b, to `order`): the foot is settled where the step its evaluation
// asks for moves it by at most 1e-13 of side 2's domain. Each step is
// Newton's on (P - C(q)) . C'(q) = 0 where the side runs on its surface along
// an affine 2-D line and the jet holds C'' (it converges in two or three
// steps from a foot predicted off the last ones); a Gauss-Newton step along
// the tangent elsewhere, or where the Newton step's slope has not the
// tangent's own sign and size. A step that passes an end by at most 1e-6 of
// the domain stops on it. False where a step leaves the domain, the side
// gives no point or tangent, or the steps do not settle within nine.
bool ConnectSettleFoot(const ConnectSide& two, const ON_3dPoint& P, double twoStart, double twoEnd, int order,
                       double& q, ConnectSidePoint& b) {
    const double domain = twoEnd - twoStart;
    const bool newton = order >= 2 && two.onSurface != nullptr && two.affine;
    for (int step = 0; step < 9; ++step) {
        if (!(q >= twoStart && q <= twoEnd) || !ConnectEvaluateSide(two, q, order, b)) {
            return false;
        }
        const double speed2 = b.derivative * b.derivative;
        if (!(speed2 > 1e-30)) {
            return false;
        }
        const ON_3dVector r = P - b.point;
        const double pull = r * b.derivative;
        double shift = pull / speed2;
        if (std::fabs(shift) <= 1e-13 * domain) {
            return true;
        }
        if (newton && b.hasJet) {
            const double(&d)[10][3] = b.jet.d;
            const double du = two.direction[0], dv = two.direction[1];
            const ON_3dVector second = ConnectVector(d[3]) * (du * du) + ConnectVector(d[4]) * (2.0 * du * dv) +
                                       ConnectVector(d[5]) * (dv * dv);
            const double slope = speed2 - r * second;
            if (slope > 0.5 * speed2 && slope < 2.0 * speed2) {
                shift = pull / slope;
            }
        }
        // A step just past an end goes onto it; where the next step leaves
        // the end again the foot lies beyond it, which the projection
        // decides.
        const double wasAt = q;
        q += shift;
        if (q > twoEnd && q - twoEnd <= 1e-6 * domain) {
            q = twoEnd;
        } else if (q < twoStart && twoStart - q <= 1e-6 * domain) {
            q = twoStart;
        }
        if (q == wasAt) {
            return false;
        }
    }
    return false;
}

// One point of the search: where on side 1, the foot on side 2 (a normal
// foot), and G0, G1, G2 there (G2 as a percentage, 0 where both sides are
// flat within the null value).
struct ConnectNode {
    double t = 0.0;
    double foot = 0.0;
    bool measured = false;
    std::array<double, 3> figure{{0.0, 0.0, 0.0}};
    // Whether the relative G2 figure is taken here (a curvature above the
    // null value, and the curvatures differ by more than it). Between such a
    // point and one where it is not the figure jumps (to 0): where both
    // sides hover about the null value it jumps back and forth between 0 and
    // 100 %, and no bound holds for it; G2 is bounded between taken points
    // only.
    bool curved = false;
    // Whether the node lies on an end of a piece along which both sides'
    // geometry is smooth (every such end is a node; a node the search adds
    // lies inside a piece).
    bool atBreak = false;
    ON_3dPoint at;
};

// Measures G0 to G2 (up to the highest level asked) at t of side 1 from a
// guess of the foot on side 2 (the feet of the neighbours interpolated): the
// guess is moved along side 2's tangent onto the normal foot, and the gap is
// the part of P1 - P2 across side 2's tangent there. False where either side
// cannot be evaluated, gives no normal, or the foot leaves side 2.
bool ConnectProbe(const ConnectSide& one, const ConnectSide& two, double twoStart, double twoEnd,
                  const ConnectSettings& settings, KrxContactCurvature& curvature, ConnectNode& node) {
    ConnectSidePoint a, b;
    // The search reads no slope: at most the second derivatives.
    const int order = std::min(settings.JetOrder(), 2);
    if (!ConnectEvaluateSide(one, node.t, order, a) || !a.hasJet) {
        return false;
    }
    double q = node.foot;
    // The guess between the neighbours' feet is often the foot already: the
    // evaluation there tells so, and no step is taken.
    bool settled = false;
    if (two.guessesFeet && q >= twoStart && q <= twoEnd && ConnectEvaluateSide(two, q, order, b) && b.hasJet) {
        const double speed2 = b.derivative * b.derivative;
        settled = speed2 > 1e-30 && std::fabs(((a.point - b.point) * b.derivative) / speed2) <=
                                        1e-9 * (twoEnd - twoStart);
        two.guessesFeet = settled;
    }
    if (!settled && (!ConnectFollowFoot(two, a.point, twoStart, twoEnd, q, 1e-7) ||
                     !ConnectEvaluateSide(two, q, order, b) || !b.hasJet)) {
        return false;
    }
    // The part across side 2's tangent: the foot settles to far less than
    // the gap's own digits.
    ON_3dVector gap = a.point - b.point;
    const double speed2 = b.derivative * b.derivative;
    if (speed2 > 1e-30) {
        gap = gap - b.derivative * ((gap * b.derivative) / speed2);
    }
    node.foot = q;
    node.at = a.point;
    node.figure = {{gap.Length(), 0.0, 0.0}};
    if (settings.levels < 1) {
        node.measured = std::isfinite(node.figure[0]);
        return node.measured;
    }
    const ON_3dVector N1 = ConnectNormalAt(one, a), N2 = ConnectNormalAt(two, b);
    const double length1 = ConnectNormalLength(N1), length2 = ConnectNormalLength(N2);
    if (!(length1 > 0.5) || !(length2 > 0.5)) {
        return false;
    }
    node.figure[1] = ConnectFoldedAngleBy(N1, length1, N2, length2);
    if (settings.levels < 2) {
        node.measured = std::isfinite(node.figure[0]) && std::isfinite(node.figure[1]);
        return node.measured;
    }
    const Krx3DVector across =
        Krx3DVector(a.derivative.x, a.derivative.y, a.derivative.z).Cross(Krx3DVector(N1.x, N1.y, N1.z));
    KrxCurvatureAcross c1, c2;
    if (!ConnectAcrossAt(one, a, across, c1) || !ConnectAcrossAt(two, b, across, c2)) {
        return false;
    }
    KrxContactSample sample;
    sample.point = Krx3DPoint(a.point.x, a.point.y, a.point.z);
    sample.jump = KrxCompareAcross(c1, c2, settings.curvatureNull);
    curvature.Add(node.t, sample);
    node.figure[2] = sample.jump.belowNull ? 0.0 : 100.0 * sample.jump.relative;
    node.curved = !sample.jump.belowNull && sample.jump.relative > 0.0;
    node.measured = std::isfinite(node.figure[0]) && std::isfinite(node.figure[1]) && std::isfinite(node.figure[2]);
    return node.measured;
}

// The running parameters in [t0, t1] of a side's curve at which its geometry
// changes span: the 2-D curve's knots and where (u, v) crosses a knot line of
// the surface (taken linearly along each span of the 2-D curve).
void ConnectSpanBreaks(const ConnectSide& side, double t0, double t1, std::vector<double>& out) {
    if (side.onSurface == nullptr || !side.surface || !(t1 > t0)) {
        return;
    }
    std::vector<double> pieces{t0, t1};
    if (!side.affine) {
        const KrxKnotVector* knots = side.onSurface->GetParameterCurvePtr()->GetKnotVector();
        for (int i = 0; knots != nullptr && i < knots->GetNumberOfKnots(); ++i) {
            const double k = knots->GetKnot(i);
            if (k > t0 && k < t1) {
                pieces.push_back(k);
            }
        }
        std::sort(pieces.begin(), pieces.end());
    }
    for (double k : pieces) {
        if (k > t0 && k < t1) {
            out.push_back(k);
        }
    }
    const KrxKnotVector* lines[2] = {&side.surface->GetKnotVectorU(), &side.surface->GetKnotVectorV()};
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
        double from[2], to[2], duv[2];
        for (int end = 0; end < 2; ++end) {
            double* uv = end == 0 ? from : to;
            const double t = pieces[p + static_cast<std::size_t>(end)];
            if (side.affine) {
                uv[0] = side.origin[0] + side.direction[0] * t;
                uv[1] = side.origin[1] + side.direction[1] * t;
            } else {
                side.onSurface->EvaluateParameterCurve(t, true, uv, duv);
            }
        }
        for (int d = 0; d < 2; ++d) {
            const double lo = std::min(from[d], to[d]), hi = std::max(from[d], to[d]);
            if (!(hi > lo)) {
                continue;
            }
            for (int i = 0; i < lines[d]->GetNumberOfKnots(); ++i) {
                const double k = lines[d]->GetKnot(i);
                if (k > lo && k < hi) {
                    out.push_back(pieces[p] + (pieces[p + 1] - pieces[p]) * (k - from[d]) / (to[d] - from[d]));
                }
            }
        }
    }
}

// What the search keeps of one edge from its samples to its entry: the two
// sides, its nodes with their bendings and the bounds of the intervals
// between them, the largest G0 and G1 it has met, and the edge's maxima and
// curvature figure, which become its entry once every edge of the brep is
// searched.
struct ConnectEdgeSearch {
    ConnectSide one, two;
    double twoStart = 0.0, twoEnd = 0.0, narrowest = 0.0;
    std::vector<ConnectNode> nodes;
    std::vector<std::array<double, 3>> bends, bounds;
    std::array<double, 3> best{{-1.0, -1.0, -1.0}};
    std::array<ON_3dPoint, 3> bestAt;
    ConnectEntry maxima;
    KrxContactCurvature curvature;
    // Whether the entry is made (a sample was measured) and whether the
    // edge is searched between its nodes (two measured ends apart).
    bool entry = false;
    bool searched = false;
    // A single sample leaves the edge's end to be measured with the search
    // (ConnectMeasureEnd): side 2's foot guess at side 1's start, and side
    // 1's end.
    bool measureEnd = false;
    double firstGuess = 0.0, end = 0.0;
    // Whether the trims run against their edge (the first foot's guess
    // follows from them).
    bool reversed[2] = {false, false};
};

// The search's working arrays, kept over the edges and bodies of a run so
// that an edge allocates nothing of its own once the arrays have grown.
struct ConnectSearchBuffers {
    std::vector<ConnectNode> sampled;
    std::vector<double> breaks, footBreaks;
    std::vector<ConnectEdgeSearch> edges;
    std::size_t used = 0;

    // How many entries from the front a run has used (and so may hold
    // geometry): those a release empties.
    std::size_t touched = 0;

    ConnectEdgeSearch& Next() {
        if (used == edges.size()) {
            edges.emplace_back();
        }
        ConnectEdgeSearch& edge = edges[used++];
        touched = std::max(touched, used);
        edge.one.Clear();
        edge.two.Clear();
        edge.nodes.clear();
        edge.bends.clear();
        edge.bounds.clear();
        edge.best = {{-1.0, -1.0, -1.0}};
        edge.bestAt = {};
        edge.maxima = ConnectEntry();
        edge.curvature = KrxContactCurvature();
        edge.entry = false;
        edge.searched = false;
        edge.measureEnd = false;
        return edge;
    }

    // Takes back the entry Next gave last (its sides are cleared at the next
    // Next or the release).
    void DropLast() { --used; }

    // Lets go of the geometry the edges' sides hold (the arrays keep their
    // room for the next run); a run of many edges gives the room back too.
    void Release() {
        constexpr std::size_t kKeptEdges = 256;
        if (edges.size() > kKeptEdges) {
            std::vector<ConnectEdgeSearch>().swap(edges);
        } else {
            for (std::size_t e = 0; e < touched && e < edges.size(); ++e) {
                edges[e].one.Clear();
                edges[e].two.Clear();
            }
        }
        used = 0;
        touched = 0;
    }
};

// The search's arrays of the runs on this thread, kept from one run to the
// next (emptied of geometry at each run's end).
ConnectSearchBuffers& ConnectKeptBuffers() {
    static thread_local ConnectSearchBuffers buffers;
    return buffers;
}

// Empties the kept arrays of geometry however the run ends.
struct ConnectBuffersRelease {
    ConnectSearchBuffers& buffers;
    ~ConnectBuffersRelease() { buffers.Release(); }
};

// The largest figures met so far over every edge of the brep (and every
// item before it): an interval of any edge is subdivided only where its
// bound can beat them by more than the level's slack, so that an edge whose
// figures lie well below another's is not refined at all.
struct ConnectSearchBest {
    std::array<double, 3> figure{{-1.0, -1.0, -1.0}};

    double Slack(int m, const ConnectSettings& settings) const {
        return std::max({kConnectShareOfTolerance * settings.tolerance[m], kConnectShareOfFigure * figure[m],
                         kConnectLeastSlack});
    }
};

// The second divided difference of every searched level at node j (0 at the
// ends and next to an unmeasured node; G2's 0 too unless all three nodes
// take it), the three nodes read once for all levels.
std::array<double, 3> ConnectBendOf(const ConnectEdgeSearch& edge, std::size_t j, int searched) {
    std::array<double, 3> out{{0.0, 0.0, 0.0}};
    const std::vector<ConnectNode>& nodes = edge.nodes;
    if (j == 0 || j + 1 >= nodes.size()) {
        return out;
    }
    const ConnectNode &l = nodes[j - 1], &c = nodes[j], &r = nodes[j + 1];
    if (!l.measured || !c.measured || !r.measured) {
        return out;
    }
    const double toRight = r.t - c.t, toLeft = c.t - l.t, across = r.t - l.t;
    const int levels = std::min(searched, 3);
    for (int m = 0; m < levels; ++m) {
        if (m == 2 && !(l.curved && c.curved && r.curved)) {
            continue;
        }
        const double right = (r.figure[m] - c.figure[m]) / toRight;
        const double left = (c.figure[m] - l.figure[m]) / toLeft;
        out[m] = std::fabs(2.0 * (right - left) / across);
    }
    return out;
}

// The largest value over an interval of width h of a function that takes
// a and b at its ends and whose second derivative is at most `curving` in
// size: that of the function that bends by `curving` throughout, the line
// through the ends plus curving s (1 - s) h^2 / 2. Its top lies inside only
// where the ends differ by less than curving h^2 / 2; otherwise the larger
// end is the largest. Never above the larger end plus curving h^2 / 8.
double ConnectLargestBetween(double a, double b, double curving, double h) {
    const double arch = curving * h * h;
    const double rise = b - a;
    if (!(arch > 0.0) || std::fabs(rise) >= 0.5 * arch) {
        return std::max(a, b);
    }
    return 0.5 * (a + b) + arch / 8.0 + rise * rise / (2.0 * arch);
}

// The signed second divided difference of level m at node j, at the mean of
// its three parameters (where a cubic's second derivative equals it);
// false where a node is unmeasured or (G2) does not take the figure.
bool ConnectSignedBend(const std::vector<ConnectNode>& nodes, std::size_t j, int m, double& at, double& bend) {
    const ConnectNode &l = nodes[j - 1], &c = nodes[j], &r = nodes[j + 1];
    if (!l.measured || !c.measured || !r.measured || (m == 2 && !(l.curved && c.curved && r.curved))) {
        return false;
    }
    const double right = (r.figure[m] - c.figure[m]) / (r.t - c.t);
    const double left = (c.figure[m] - l.figure[m]) / (c.t - l.t);
    bend = 2.0 * (right - left) / (r.t - l.t);
    at = (l.t + c.t + r.t) / 3.0;
    return std::isfinite(bend);
}

// The bendings of the window of interval i read from inside the
// interval's piece (see ConnectCurvingsOf), where some node of the window
// [first, last] lies on a piece's end: each level's `bend` lowered to them
// where two nodes near the interval serve.
void ConnectBendsInsidePiece(const ConnectEdgeSearch& edge, std::size_t i, std::size_t first, std::size_t last,
                             std::array<double, 3>& bend) {
    const std::vector<ConnectNode>& nodes = edge.nodes;
    // Node j's three lie inside one piece where j lies inside it.
    const std::size_t n = nodes.size();
    auto inside = [&](std::size_t j) { return j >= 1 && j + 1 < n && !nodes[j].atBreak; };
    // The window's nodes in the interval's own piece: its ends' when they
    // lie inside it, the outer ones' when the node between lies inside too.
    auto ownPiece = [&](std::size_t j) {
        if (j == i || j == i + 1) {
            return inside(j);
        }
        if (j + 1 == i) {
            return inside(j) && inside(i);
        }
        return j == i + 2 && inside(j) && inside(i + 1);
    };
    // The two nodes nearest the interval with their neighbours inside.
    std::size_t j1 = n, j2 = n;
    if (inside(i) && inside(i + 1)) {
        j1 = i;
        j2 = i + 1;
    } else if (inside(i + 1) && inside(i + 2)) {
        j1 = i + 1;
        j2 = i + 2;
    } else if (i >= 1 && inside(i - 1) && inside(i)) {
        j1 = i - 1;
        j2 = i;
    }
    if (j1 >= n) {
        return;
    }
    for (int m = 0; m < 3; ++m) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!ConnectSignedBend(nodes, j1, m, x1, y1) || !ConnectSignedBend(nodes, j2, m, x2, y2) || !(x2 > x1)) {
            continue;
        }
        const double slope = (y2 - y1) / (x2 - x1);
        double inner = std::max({std::fabs(y1), std::fabs(y2), std::fabs(y1 + slope * (nodes[i].t - x1)),
                                 std::fabs(y1 + slope * (nodes[i + 1].t - x1))});
        for (std::size_t j = first; j <= last; ++j) {
            if (ownPiece(j)) {
                inner = std::max(inner, edge.bends[j][static_cast<std::size_t>(m)]);
            }
        }
        if (std::isfinite(inner)) {
            bend[static_cast<std::size_t>(m)] = std::min(bend[static_cast<std::size_t>(m)], inner);
        }
    }
}

// The second derivative each level's figure is allowed over interval i: the
// safety times the largest bending at its nodes and their neighbours.
//
// Where the interval's piece (the geometry smooth along it) holds two
// nodes whose neighbours lie in it too, near the interval, the figure's
// second derivative is taken from inside the piece: the line through their
// two signed bendings, read at the interval's ends, with the bendings of the
// nodes around the interval that lie inside the piece. A bending measured
// across the piece's end mixes in the next piece's geometry (a narrow bump
// next to a wide span announces itself in the span's end) and would keep
// the span subdivided though its own figure is straight. Only a window that
// holds a node on a piece's end can be read more closely: the bendings
// inside the piece include the window's largest otherwise.
std::array<double, 3> ConnectCurvingsOf(const ConnectEdgeSearch& edge, std::size_t i) {
    const std::vector<ConnectNode>& nodes = edge.nodes;
    std::array<double, 3> bend{{0.0, 0.0, 0.0}};
    const std::size_t n = nodes.size();
    const std::size_t last = std::min(i + 2, n - 1);
    const std::size_t first = i == 0 ? 0 : i - 1;
    bool across = false;
    for (std::size_t j = first; j <= last; ++j) {
        const std::array<double, 3>& b = edge.bends[j];
        bend[0] = std::max(bend[0], b[0]);
        bend[1] = std::max(bend[1], b[1]);
        bend[2] = std::max(bend[2], b[2]);
        across = across || (nodes[j].atBreak && j >= 1 && j + 1 < n);
    }
    if (across && i + 1 < n) {
        ConnectBendsInsidePiece(edge, i, first, last, bend);
    }
    return {{kConnectBoundSafety * bend[0], kConnectBoundSafety * bend[1], kConnectBoundSafety * bend[2]}};
}

// The bound of interval i for every level (below every figure where the
// interval is not searched).
constexpr double kConnectNone = -1.0;
std::array<double, 3> ConnectBoundOf(const ConnectEdgeSearch& edge, std::size_t i, int searched) {
    std::array<double, 3> out{{kConnectNone, kConnectNone, kConnectNone}};
    const ConnectNode &l = edge.nodes[i], &r = edge.nodes[i + 1];
    const double h = r.t - l.t;
    if (!l.measured || !r.measured || !(h > edge.narrowest)) {
        return out;
    }
    const std::array<double, 3> curving = ConnectCurvingsOf(edge, i);
    for (int m = 0; m < searched; ++m) {
        if (m == 2 && !(l.curved && r.curved)) {
            continue;
        }
        out[m] = ConnectLargestBetween(l.figure[m], r.figure[m], curving[m], h);
    }
    return out;
}

// Where interval `at` is halved: at the top of the bound of the level that
// lies farthest above the best so far (kept within the interval's middle
// half), so that the search meets a hump's top soon and every interval
// compared with it gets the larger best.
double ConnectSplitAt(const ConnectEdgeSearch& edge, std::size_t at, const ConnectSearchBest& best,
                      const ConnectSettings& settings) {
    const ConnectNode &l = edge.nodes[at], &r = edge.nodes[at + 1];
    const double h = r.t - l.t;
    int level = -1;
    double farthest = 0.0;
    for (int m = 0; m < settings.SearchedLevels(); ++m) {
        const double excess = (edge.bounds[at][m] - best.figure[m]) / best.Slack(m, settings);
        if (level < 0 || excess > farthest) {
            level = m;
            farthest = excess;
        }
    }
    double s = 0.5;
    if (level >= 0) {
        const double arch = ConnectCurvingsOf(edge, at)[static_cast<std::size_t>(level)] * h * h;
        const double rise = r.figure[level] - l.figure[level];
        if (arch > 0.0 && std::fabs(rise) < 0.5 * arch) {
            s = std::max(0.25, std::min(0.75, 0.5 + rise / arch));
        }
    }
    return l.t + s * h;
}

void ConnectTake(ConnectEdgeSearch& edge, const ConnectNode& n, ConnectSearchBest& best) {
    for (int m = 0; m < 3; ++m) {
        if (n.measured && n.figure[m] > edge.best[m]) {
            edge.best[m] = n.figure[m];
            edge.bestAt[m] = n.at;
        }
        if (n.measured && n.figure[m] > best.figure[m]) {
            best.figure[m] = n.figure[m];
        }
    }
}

// Measures a new node at t between nodes i and i + 1 (its foot guessed
// between theirs) and inserts it there.
void ConnectInsert(ConnectEdgeSearch& edge, std::size_t i, double t, const ConnectSettings& settings) {
    ConnectNode node;
    node.t = t;
    const ConnectNode& l = edge.nodes[i];
    const ConnectNode& r = edge.nodes[i + 1];
    node.foot = l.foot + (r.foot - l.foot) * (t - l.t) / (r.t - l.t);
    ConnectProbe(edge.one, edge.two, edge.twoStart, edge.twoEnd, settings, edge.curvature, node);
    edge.nodes.insert(edge.nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), node);
}

// The lowest order of the geometry along the edge: both sides' surfaces in
// either direction and their 2-D curves where they are not affine (1, every
// span on its own, where a side has no such geometry).
int ConnectSmallestOrder(const ConnectSide& one, const ConnectSide& two) {
    int order = std::numeric_limits<int>::max();
    for (const ConnectSide* side : {&one, &two}) {
        if (side->onSurface == nullptr || !side->surface) {
            return 1;
        }
        order = std::min({order, side->surface->GetOrderU(), side->surface->GetOrderV()});
        if (!side->affine) {
            const KrxKnotVector* knots = side->onSurface->GetParameterCurvePtr()->GetKnotVector();
            order = knots != nullptr ? std::min(order, knots->GetOrder()) : 1;
        }
    }
    return order;
}

// Sets up the search of one edge from its measured samples (its nodes,
// sorted by t): the nodes at the span breaks of both
// sides (side 2's mapped through the feet) and kConnectPointsPerSpan
// intervals at least over every run of pieces as long as the geometry's
// order (a narrow piece inside a run of narrow ones gets no more), with
// their bendings and bounds. The figures are smooth along each such piece, so the bound of an
// interval is the larger end value plus h^2/8 times twice the largest second
// divided difference of the figure around it, read inside its piece where
// the piece holds the nodes for it (the remainder of the linear
// interpolation of a function with that second derivative): a hump that its
// neighbours announce by their bending is subdivided, a straight or falling
// stretch is not. The nodes on the pieces' ends are marked.
void ConnectPrepareSearch(ConnectEdgeSearch& edge, ConnectSearchBuffers& buffers, const ConnectSettings& settings,
                          ConnectSearchBest& best) {
    std::vector<ConnectNode>& nodes = edge.nodes;
    if (nodes.size() < 2 || !(nodes.back().t > nodes.front().t)) {
        return;
    }
    edge.searched = true;
    edge.two.curve->GetDomain(edge.twoStart, edge.twoEnd);
    const double t0 = nodes.front().t, t1 = nodes.back().t;
    edge.narrowest = kConnectNarrowest * (t1 - t0);
    const double narrowest = edge.narrowest;

    std::vector<double>& breaks = buffers.breaks;
    breaks.clear();
    ConnectSpanBreaks(edge.one, t0, t1, breaks);
    {
        std::vector<double>& footBreaks = buffers.footBreaks;
        footBreaks.clear();
        const double f0 = std::min(nodes.front().foot, nodes.back().foot);
        const double f1 = std::max(nodes.front().foot, nodes.back().foot);
        ConnectSpanBreaks(edge.two, f0, f1, footBreaks);
        for (double f : footBreaks) {
            for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
                const double a = nodes[i].foot, b = nodes[i + 1].foot;
                if ((f - a) * (f - b) <= 0.0 && a != b) {
                    breaks.push_back(nodes[i].t + (nodes[i + 1].t - nodes[i].t) * (f - a) / (b - a));
                    break;
                }
            }
        }
    }
    breaks.push_back(t0);
    breaks.push_back(t1);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end(),
                             [&](double x, double y) { return std::fabs(x - y) <= narrowest; }),
                 breaks.end());
    // A piece's geometry is a sum of basis functions each spread over
    // `order` consecutive pieces at least (fewer only where a piece run
    // starts or ends the range): no hump of it is narrower than the
    // narrowest such run around the piece, so the points go over that run,
    // not over each of its pieces. A run of narrow spans then has its
    // breaks as its points.
    const int order = ConnectSmallestOrder(edge.one, edge.two);
    const std::size_t pieceCount = breaks.size() - 1;
    const std::size_t k = static_cast<std::size_t>(std::max(order, 1));
    for (std::size_t p = 0; p + 1 < breaks.size(); ++p) {
        const double a = breaks[p], b = breaks[p + 1];
        double run = breaks.back() - breaks.front();
        if (p + 1 < k) {
            run = std::min(run, b - breaks.front());
        }
        if (p + k > pieceCount) {
            run = std::min(run, breaks.back() - a);
        }
        for (std::size_t q = p + 1 >= k ? p + 1 - k : 0; q <= p && q + k <= pieceCount; ++q) {
            run = std::min(run, breaks[q + k] - breaks[q]);
        }
        const double spacing = std::max(run, b - a) / kConnectPointsPerSpan;
        // The nodes at the piece's ends, and points wherever the gap between
        // neighbouring nodes inside it is wider than its share.
        for (double t : {a, b}) {
            const auto it = std::lower_bound(nodes.begin(), nodes.end(), t,
                                             [](const ConnectNode& n, double x) { return n.t < x; });
            const std::size_t i = static_cast<std::size_t>(it - nodes.begin());
            const bool present = (it != nodes.end() && std::fabs(it->t - t) <= narrowest) ||
                                 (i > 0 && std::fabs(nodes[i - 1].t - t) <= narrowest);
            if (!present && i > 0 && i < nodes.size()) {
                ConnectInsert(edge, i - 1, t, settings);
            }
        }
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            const double l = nodes[i].t, r = nodes[i + 1].t;
            if (r <= a || l >= b) {
                continue;
            }
            const double from = std::max(l, a), to = std::min(r, b);
            const int parts = static_cast<int>(std::ceil((to - from) / spacing - 1e-9));
            for (int k = parts - 1; k >= 1; --k) {
                ConnectInsert(edge, i, from + (to - from) * k / parts, settings);
            }
        }
    }
    for (double t : breaks) {
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), t - narrowest,
                                         [](const ConnectNode& n, double x) { return n.t < x; });
        if (it != nodes.end() && std::fabs(it->t - t) <= narrowest) {
            it->atBreak = true;
        }
    }
    for (const ConnectNode& n : nodes) {
        ConnectTake(edge, n, best);
    }
    const int searched = settings.SearchedLevels();
    edge.bends.resize(nodes.size());
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        edge.bends[j] = ConnectBendOf(edge, j, searched);
    }
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        edge.bounds.push_back(ConnectBoundOf(edge, i, searched));
    }
}

// The interval of the edge whose bound lies farthest above the best so far,
// in units of the level's slack, and by how much (at most 1: none is worth
// subdividing).
double ConnectWorstInterval(const ConnectEdgeSearch& edge, const ConnectSearchBest& best,
                            const ConnectSettings& settings, std::size_t& at) {
    double worst = 1.0;
    at = edge.bounds.size();
    if (edge.nodes.size() >= static_cast<std::size_t>(kConnectLargestSearch)) {
        return worst;
    }
    const int searched = settings.SearchedLevels();
    const std::array<double, 3> perUnit{
        {1.0 / best.Slack(0, settings), 1.0 / best.Slack(1, settings), 1.0 / best.Slack(2, settings)}};
    for (std::size_t i = 0; i < edge.bounds.size(); ++i) {
        for (int m = 0; m < searched; ++m) {
            const double excess = (edge.bounds[i][m] - best.figure[m]) * perUnit[m];
            if (excess > worst) {
                worst = excess;
                at = i;
            }
        }
    }
    return worst;
}

// Halves interval `at` of the edge and renews the bendings and bounds the
// new node changes (its own and its neighbours', the bounds up to two
// intervals away).
void ConnectSubdivide(ConnectEdgeSearch& edge, std::size_t at, const ConnectSettings& settings,
                      ConnectSearchBest& best) {
    std::vector<ConnectNode>& nodes = edge.nodes;
    ConnectInsert(edge, at, ConnectSplitAt(edge, at, best, settings), settings);
    ConnectTake(edge, nodes[at + 1], best);
    const int searched = settings.SearchedLevels();
    edge.bends.insert(edge.bends.begin() + static_cast<std::ptrdiff_t>(at + 1), std::array<double, 3>{});
    for (std::size_t j = at; j <= at + 2 && j < nodes.size(); ++j) {
        edge.bends[j] = ConnectBendOf(edge, j, searched);
    }
    edge.bounds.insert(edge.bounds.begin() + static_cast<std::ptrdiff_t>(at + 1), std::array<double, 3>{});
    const std::size_t from = at >= 2 ? at - 2 : 0;
    for (std::size_t i = from; i <= at + 3 && i < edge.bounds.size(); ++i) {
        edge.bounds[i] = ConnectBoundOf(edge, i, searched);
    }
}

// The search over every edge of a brep at once, best first: the interval
// whose bound lies farthest above the largest figures met anywhere is
// halved next. An edge's excess only falls while other edges are refined
// (the best figures only rise), so each edge is queued with the excess it
// last had and looked at again when it comes first.
//
// An edge's worst interval depends on its own bounds and on the best
// figures, and both change only where an interval is halved: the worst
// interval found after a halving still holds when the same edge comes first
// again with no halving in between (an edge refined many times in a row),
// and is not looked for again.
void ConnectSearchEdges(ConnectSearchBuffers& buffers, const ConnectSettings& settings, ConnectSearchBest& best) {
    std::vector<std::pair<double, std::size_t>> queue;
    for (std::size_t e = 0; e < buffers.used; ++e) {
        std::size_t at = 0;
        const double excess = buffers.edges[e].searched ? ConnectWorstInterval(buffers.edges[e], best, settings, at)
                                                        : 1.0;
        if (excess > 1.0) {
            queue.emplace_back(excess, e);
        }
    }
    std::make_heap(queue.begin(), queue.end());
    // The halvings so far, and the worst interval last found with the
    // number of halvings it was found after.
    std::size_t halvings = 0;
    std::size_t knownEdge = buffers.used, knownAfter = 0, knownAt = 0;
    double knownExcess = 0.0;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        const std::size_t e = queue.back().second;
        queue.pop_back();
        ConnectEdgeSearch& edge = buffers.edges[e];
        std::size_t at = 0;
        double excess = 0.0;
        if (knownEdge == e && knownAfter == halvings) {
            excess = knownExcess;
            at = knownAt;
        } else {
            excess = ConnectWorstInterval(edge, best, settings, at);
        }
        if (!(excess > 1.0)) {
            continue;
        }
        if (!queue.empty() && excess < queue.front().first) {
            knownEdge = e;
            knownAfter = halvings;
            knownAt = at;
            knownExcess = excess;
            queue.emplace_back(excess, e);
            std::push_heap(queue.begin(), queue.end());
            continue;
        }
        ConnectSubdivide(edge, at, settings, best);
        ++halvings;
        const double after = ConnectWorstInterval(edge, best, settings, at);
        knownEdge = e;
        knownAfter = halvings;
        knownAt = at;
        knownExcess = after;
        if (after > 1.0) {
            queue.emplace_back(after, e);
            std::push_heap(queue.begin(), queue.end());
        }
    }
}

void MeasureBrepEdge(const GeometryRef<ON_Brep>& brep, const ON_BrepEdge& edge, const ConnectSettings& settings,
                     ConnectCache& cache, ConnectSearchBuffers& buffers, ConnectionPolylineLists& lists) {
    if (edge.TrimCount() != 2) {
        return;
    }
    // The sides are made in the search's entry of the edge, which is taken
    // back where the edge is not measured.
    ConnectEdgeSearch& work = buffers.Next();
    ConnectSide& one = work.one;
    ConnectSide& two = work.two;
    if (!ConnectMakeSide(brep, edge.Trim(0), cache, one) || !ConnectMakeSide(brep, edge.Trim(1), cache, two)) {
        buffers.DropLast();
        return;
    }
    if (one.face && two.face) {
        ConnectSurfaceOf(edge.Trim(0)->Face(), one, cache);
        ConnectSurfaceOf(edge.Trim(1)->Face(), two, cache);
    }
    // A kept curve's answer is that of its first check.
    bool collapses = false;
    if (one.keptCollapses != nullptr && *one.keptCollapses >= 0) {
        collapses = *one.keptCollapses == 1;
    } else {
        collapses = ConnectEdgeCollapses(one);
        if (one.keptCollapses != nullptr) {
            *one.keptCollapses = collapses ? 1 : 0;
        }
    }
    if (collapses) {
        buffers.DropLast();
        return;
    }
    double s = 0.0, e = 0.0;
    one.curve->GetDomain(s, e);
    const int n = settings.samples;
    const double step = n > 1 ? (e - s) / (n - 1) : 0.0;
    KrxNormalProjOnCrv projector(two.curve);

    ConnectEntry maxima;
    KrxContactCurvature curvature;
    std::vector<ConnectNode>& sampled = buffers.sampled;
    sampled.clear();
    // A run holds at most every sample and the point before the first.
    ConnectRun run{cache.run};
    run.points.Empty();
    run.points.Reserve(n + 1);
    ON_3dPoint previous;
    bool havePrevious = false;
    double foot = 0.0, footBefore = 0.0, footEarlier = 0.0;
    bool footKnown = false, footSteps = false, footCurves = false;
    int lastFootSample = -2;
    // The two trims run along one edge: where the first starts, the partner
    // starts or ends, so the first foot is looked for from there (the global
    // search only where that fails or lands farther off than the position
    // tolerance, where the nearest point may lie elsewhere).
    double twoStart = 0.0, twoEnd = 0.0;
    two.curve->GetDomain(twoStart, twoEnd);
    const double firstGuess = edge.Trim(0)->m_bRev3d == edge.Trim(1)->m_bRev3d ? twoStart : twoEnd;
    const int order = settings.JetOrder();
    double t = s;
    for (int k = 0; k < n; ++k, t += step) {
        const bool last = k == n - 1;
        ConnectSidePoint a, b;
        // A point that is not a number neither is measured nor joins a run.
        if (!ConnectEvaluateSide(one, t, order, a)) {
            if (last) {
                EmitRun(run.points, run.runClass, lists);
            }
            continue;
        }
        const ON_3dPoint P1 = a.point;
        const Krx3DPoint p1(P1.x, P1.y, P1.z);
        double q = footKnown ? foot : firstGuess;
        // The foot follows the edge: the first from the partner's matching
        // end, the later ones predicted from the last feet (a line through
        // two, a parabola through three), each moved onto the normal foot
        // (ConnectSettleFoot, whose last evaluation is the measuring one);
        // the projection decides where that does not settle inside side 2.
        bool projected = false;
        {
            double guess = !footKnown ? firstGuess : (footSteps ? foot + (foot - footBefore) : foot);
            if (footCurves) {
                guess = 3.0 * (foot - footBefore) + footEarlier;
            }
            // The prediction is a guess: at the last sample it may pass the
            // end that the foot settles on.
            guess = std::max(twoStart, std::min(twoEnd, guess));
            // Where the guess is the foot already (trims that run evenly
            // side by side), the measuring evaluation there tells so and no
            // further step is taken. With one foot known and no step to
            // predict from (the second sample), the foot of such trims lies
            // as far along side 2 from its matching end as the sample lies
            // along side 1: that is tried, the steps still start from the
            // last foot.
            double tried = guess;
            if (footKnown && !footSteps && e > s) {
                const double other = firstGuess == twoStart ? twoEnd : twoStart;
                tried = std::max(twoStart, std::min(twoEnd, firstGuess + (other - firstGuess) * (t - s) / (e - s)));
            }
            if (two.guessesFeet && ConnectEvaluateSide(two, tried, order, b)) {
                const double speed2 = b.derivative * b.derivative;
                const double shift = speed2 > 1e-30 ? ((P1 - b.point) * b.derivative) / speed2 : 0.0;
                if (speed2 > 1e-30 && std::fabs(shift) <= 1e-13 * (twoEnd - twoStart)) {
                    projected = true;
                    q = tried;
                }
            }
            two.guessesFeet = projected;
            if (!projected && ConnectSettleFoot(two, P1, twoStart, twoEnd, order, guess, b)) {
                projected = true;
                q = guess;
            }
        }
        if (!projected) {
            q = footKnown ? foot : firstGuess;
            projected = projector.ProjectPointFrom(p1, q) && std::isfinite(q) && ConnectEvaluateSide(two, q, order, b);
        }
        if (!footKnown && (!projected || P1.DistanceTo(b.point) > settings.tolerance[0])) {
            q = firstGuess;
            projected = projector.ProjectPoint(p1, q) && std::isfinite(q) && ConnectEvaluateSide(two, q, order, b);
        }
        if (!projected) {
            // Rule 6: the last sample unmeasured closes the run as it is.
            if (last) {
                EmitRun(run.points, run.runClass, lists);
            }
            previous = P1;
            havePrevious = true;
            continue;
        }
        footCurves = footSteps && lastFootSample == k - 1;
        footSteps = footKnown && lastFootSample == k - 1;
        footEarlier = footBefore;
        footBefore = foot;
        lastFootSample = k;
        foot = q;
        footKnown = true;
        const ON_3dPoint P2 = b.point;

        std::array<double, 4> g{{P1.DistanceTo(P2), 0.0, 0.0, 0.0}};
        if (g[0] > settings.tolerance[0]) {
            ConnectAddLine(P1, P2, lists[5], cache.line);
        }
        ConnectLevels levels;
        bool measured = settings.levels < 1;
        if (settings.levels >= 1 &&
            ConnectMeasureLevels(one, a, two, b, settings.curvatureNull, settings.levels, levels)) {
            measured = settings.levels < 2 || levels.curvature;
            g[1] = levels.angle;
            if (g[1] > settings.tolerance[1]) {
                ConnectAddLine(P1, P1 + levels.normal1 * (g[1] * 50.0), lists[6], cache.line);
            }
            if (levels.curvature) {
                KrxContactSample sample;
                sample.point = p1;
                sample.jump = levels.jump;
                curvature.Add(t, sample);
                // Where both sides are flat within the null value the
                // relative figure is not taken: the sample passes G2.
                g[2] = levels.jump.belowNull ? 0.0 : levels.jump.relative * 100.0;
                if (g[2] > settings.tolerance[2]) {
                    ConnectAddLine(P1, P1 - levels.normal1 * g[2], lists[7], cache.line);
                }
                g[3] = settings.levels >= 3 ? AcuteAngleBetweenSlopes(levels.slope1, levels.slope2) * kConnectDegrees
                                            : 0.0;
                if (g[3] > settings.tolerance[3]) {
                    ConnectAddLine(P1, P1 + ConnectUnit(levels.across) * (g[3] * 50.0 * kConnectRadians),
                                   lists[8], cache.line);
                }
            }
        }
        ConnectNode node;
        node.t = t;
        node.foot = q;
        node.measured = measured;
        node.curved = levels.curvature && !levels.jump.belowNull && levels.jump.relative > 0.0;
        node.figure = {{g[0], g[1], g[2]}};
        node.at = P1;
        sampled.push_back(node);
        for (int m = 0; m < 4; ++m) {
            if (g[m] > maxima.value[m]) {
                maxima.value[m] = g[m];
                maxima.at[m] = P1;
            }
        }

        // The runs. The first two samples only gather; from the third on a
        // change of class closes the run and starts the next one from the
        // previous point, so that consecutive runs share one point.
        const int c = ConnectClass(g, settings);
        if (k < 2) {
            run.points.Append(P1);
        } else if (!last && c == run.runClass) {
            run.points.Append(P1);
        } else if (!last) {
            EmitRun(run.points, run.runClass, lists);
            if (havePrevious) {
                run.points.Append(previous);
            }
            run.points.Append(P1);
        } else if (c == run.runClass) {
            run.points.Append(P1);
            EmitRun(run.points, run.runClass, lists);
        } else {
            EmitRun(run.points, run.runClass, lists);
            if (havePrevious) {
                run.points.Append(previous);
            }
            run.points.Append(P1);
            EmitRun(run.points, c, lists);
        }
        run.runClass = c;
        previous = P1;
        havePrevious = true;
    }
    // G0 to G2 are the largest along the whole edge, not at its samples
    // alone: the search between them (and, from a single sample, the
    // measuring of the edge's end) runs once every edge of the brep is
    // measured at its samples (ConnectFinishEdges).
    // An edge none of whose samples could be measured adds no entry: nothing
    // was measured there, which is not a joint within tolerance.
    work.entry = !sampled.empty();
    work.maxima = maxima;
    work.curvature = curvature;
    work.nodes.assign(sampled.begin(), sampled.end());
    work.measureEnd = n == 1 && sampled.size() == 1 && e > s;
    work.firstGuess = firstGuess;
    work.end = e;
    work.reversed[0] = edge.Trim(0)->m_bRev3d;
    work.reversed[1] = edge.Trim(1)->m_bRev3d;
}

// A single sample (at the edge's start) leaves the rest of the edge to the
// search: its end's foot follows from the partner's other end, as the first
// sample's does, the projection deciding where it does not settle there.
void ConnectMeasureEnd(ConnectEdgeSearch& work, const ConnectSettings& settings) {
    const ConnectSide& one = work.one;
    const ConnectSide& two = work.two;
    double twoStart = 0.0, twoEnd = 0.0;
    two.curve->GetDomain(twoStart, twoEnd);
    const double e = work.end;
    const double otherEnd = work.firstGuess == twoStart ? twoEnd : twoStart;
    ConnectNode node;
    node.t = e;
    node.foot = otherEnd;
    if (ConnectProbe(one, two, twoStart, twoEnd, settings, work.curvature, node)) {
        work.nodes.push_back(node);
        return;
    }
    double p[3] = {0.0, 0.0, 0.0};
    one.curve->Evaluate(e, p);
    const Krx3DPoint end(p[0], p[1], p[2]);
    double q = otherEnd;
    KrxNormalProjOnCrv projector(two.curve);
    if (projector.ProjectPointFrom(end, q) && std::isfinite(q)) {
        node = ConnectNode();
        node.t = e;
        node.foot = q;
        ConnectProbe(one, two, twoStart, twoEnd, settings, work.curvature, node);
        work.nodes.push_back(node);
    }
}

// Whether the kept search answers for the edges just measured.
bool ConnectSearchAnswers(const ConnectKeptSearch& kept, const ConnectSearchBuffers& buffers,
                          const ConnectSettings& settings, const ConnectSearchBest& best) {
    if (kept.samples != settings.samples || kept.levels != settings.levels ||
        std::memcmp(kept.tolerance.data(), settings.tolerance.data(), sizeof(double) * 4) != 0 ||
        std::memcmp(&kept.curvatureNull, &settings.curvatureNull, sizeof(double)) != 0 ||
        std::memcmp(kept.start.data(), best.figure.data(), sizeof(double) * 3) != 0 ||
        kept.edges.size() != buffers.used) {
        return false;
    }
    for (std::size_t e = 0; e < buffers.used; ++e) {
        const ConnectEdgeSearch& edge = buffers.edges[e];
        const ConnectKeptSearch::Edge& k = kept.edges[e];
        if (k.one.Get() != edge.one.curve.Get() || k.two.Get() != edge.two.curve.Get() ||
            k.reversed[0] != edge.reversed[0] || k.reversed[1] != edge.reversed[1]) {
            return false;
        }
    }
    return true;
}

// Searches every edge of the brep measured since the buffers were last
// emptied, then makes their entries in edge order; where the brep's last
// check kept its search and that answers, its entries are made instead.
void ConnectFinishEdges(const ON_Brep* brep, ConnectSearchBuffers& buffers, const ConnectSettings& settings,
                        ConnectSearchBest& best, ConnectTally& tally) {
    std::vector<ConnectKeptSearch>& searches = ConnectKept().searches;
    ConnectKeptSearch* kept = nullptr;
    for (ConnectKeptSearch& k : searches) {
        if (k.brep == brep) {
            kept = &k;
            break;
        }
    }
    if (kept != nullptr && ConnectSearchAnswers(*kept, buffers, settings, best)) {
        kept->used = true;
        for (const ConnectKeptSearch::Edge& edge : kept->edges) {
            if (edge.entry) {
                tally.Raise(edge.maxima.value);
                tally.entries.push_back(edge.maxima);
            }
        }
        buffers.used = 0;
        return;
    }
    // Only curves the check keeps are the same geometry when they are the
    // same objects again: a brep with any other is searched at every check.
    bool keepable = true;
    for (std::size_t e = 0; e < buffers.used; ++e) {
        keepable = keepable && buffers.edges[e].one.kept && buffers.edges[e].two.kept;
    }
    const std::array<double, 3> start = best.figure;
    for (std::size_t e = 0; e < buffers.used; ++e) {
        ConnectEdgeSearch& edge = buffers.edges[e];
        if (edge.measureEnd) {
            ConnectMeasureEnd(edge, settings);
        }
        ConnectPrepareSearch(edge, buffers, settings, best);
    }
    ConnectSearchEdges(buffers, settings, best);
    if (keepable) {
        if (kept == nullptr) {
            searches.emplace_back();
            kept = &searches.back();
        }
        kept->brep = brep;
        kept->samples = settings.samples;
        kept->levels = settings.levels;
        kept->tolerance = settings.tolerance;
        kept->curvatureNull = settings.curvatureNull;
        kept->start = start;
        kept->edges.resize(buffers.used);
        kept->used = true;
    }
    for (std::size_t e = 0; e < buffers.used; ++e) {
        ConnectEdgeSearch& edge = buffers.edges[e];
        if (edge.entry) {
            for (int m = 0; m < 2; ++m) {
                if (edge.best[m] > edge.maxima.value[m]) {
                    edge.maxima.value[m] = edge.best[m];
                    edge.maxima.at[m] = edge.bestAt[m];
                }
            }
            edge.maxima.SetCurvature(edge.curvature);
            tally.Raise(edge.maxima.value);
            tally.entries.push_back(edge.maxima);
        }
        if (keepable) {
            ConnectKeptSearch::Edge& k = kept->edges[e];
            k.one = edge.one.curve;
            k.two = edge.two.curve;
            k.reversed[0] = edge.reversed[0];
            k.reversed[1] = edge.reversed[1];
            k.entry = edge.entry;
            k.maxima = edge.maxima;
        }
    }
    if (!keepable && kept != nullptr) {
        kept->edges.clear();
        kept->brep = nullptr;
    }
    buffers.used = 0;
}

// The curvature vector of a curve at t; false where it is not a number.
bool ConnectCurvatureVector(const KrxCurve& curve, double t, Krx3DVector& K) {
    double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0}, d2[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p, d1, d2);
    const Krx3DVector v(d1), a(d2);
    const double speed2 = v.Dot(v);
    if (!(speed2 > 1e-30) || !std::isfinite(speed2) || !std::isfinite(a.Length())) {
        return false;
    }
    K = (a - v * (a.Dot(v) / speed2)) * (1.0 / speed2);
    return true;
}

// Which end of C1 meets C2, and which end of C2 meets it.
void ConnectFindJoint(KrxCurve& c1, KrxCurve& c2, double& t1, bool& endOfFirst, double& t2, bool& startOfSecond) {
    double s1 = 0.0, e1 = 0.0, s2 = 0.0, e2 = 0.0;
    c1.GetDomain(s1, e1);
    c2.GetDomain(s2, e2);
    double a[3], b[3], c[3], d[3];
    c1.Evaluate(s1, a);
    c1.Evaluate(e1, b);
    c2.Evaluate(s2, c);
    c2.Evaluate(e2, d);
    const ON_3dPoint A = ConnectPoint(a), B = ConnectPoint(b), C = ConnectPoint(c), D = ConnectPoint(d);
    const double fromStart = std::min(A.DistanceTo(C), A.DistanceTo(D));
    const double fromEnd = std::min(B.DistanceTo(C), B.DistanceTo(D));
    endOfFirst = !(fromStart < fromEnd);
    t1 = endOfFirst ? e1 : s1;
    const ON_3dPoint joint = endOfFirst ? B : A;
    startOfSecond = joint.DistanceTo(C) < joint.DistanceTo(D);
    t2 = startOfSecond ? s2 : e2;
}

void MeasureCurveJoints(const HevKrTopBody& body, const ConnectSettings& settings, ConnectCache& cache,
                        ConnectionPolylineLists& lists, ConnectTally& tally) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdgesWithSenses(edges, 0);
    if (edges.empty()) {
        return;
    }
    if (edges.front() && edges.back()) {
        Krx3DPoint firstStart, firstEnd, lastStart, lastEnd;
        edges.front()->GetEndPoints(firstStart, firstEnd);
        edges.back()->GetEndPoints(lastStart, lastEnd);
        if (lastEnd.DistanceTo(firstStart) < settings.maximumGap) {
            edges.push_back(edges.front());
        }
    }
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        if (!edges[i] || !edges[i + 1]) {
            continue;
        }
        HevKrRefPtr<KrxCurve> c1, c2;
        if (!edges[i]->GetPCurve(c1, true, false, false, 0, kConnectCurveTolerance) || !c1 ||
            !edges[i + 1]->GetPCurve(c2, true, false, false, 0, kConnectCurveTolerance) || !c2) {
            continue;
        }
        double t1 = 0.0, t2 = 0.0;
        bool endOfFirst = true, startOfSecond = true;
        ConnectFindJoint(*c1, *c2, t1, endOfFirst, t2, startOfSecond);
        double a[3], da[3], b[3], db[3];
        c1->Evaluate(t1, a, da);
        c2->Evaluate(t2, b, db);
        const ON_3dPoint A = ConnectPoint(a), B = ConnectPoint(b);
        const ON_3dVector T1 = ConnectVector(da), T2 = ConnectVector(db);
        // A joint whose points or tangents are not numbers gives no marker.
        if (!ConnectFinite(A) || !ConnectFinite(B) || !ConnectFinite(T1) || !ConnectFinite(T2)) {
            continue;
        }
        double dkdt = 0.0, slope1 = 0.0, slope2 = 0.0;
        c1->GetCurvatureAndDerivative(t1, dkdt, slope1);
        c2->GetCurvatureAndDerivative(t2, dkdt, slope2);
        std::array<double, 4> g{{A.DistanceTo(B), ConnectFoldedAngle(T1, T2), 0.0, 0.0}};
        // The curvature vectors: a curve that bends the other way after the
        // joint is a break even where the magnitudes agree.
        Krx3DVector K1, K2;
        ConnectEntry entry;
        if (ConnectCurvatureVector(*c1, t1, K1) && ConnectCurvatureVector(*c2, t2, K2)) {
            const KrxCurvatureJump jump = CompareCurvatureVectors(K1, K2, settings.curvatureNull);
            g[2] = jump.belowNull ? 0.0 : jump.relative * 100.0;
            if (jump.belowNull) {
                entry.flatDifference = jump.absolute;
            }
        }
        if (std::isfinite(slope1) && std::isfinite(slope2)) {
            g[3] = AcuteAngleBetweenSlopes(slope1, slope2) * kConnectDegrees;
        }
        double length = edges[i]->GetLength();
        if (!std::isfinite(length)) {
            length = -1.0;
        }
        const double L = length / 20.0;
        const double s1 = endOfFirst ? 1.0 : -1.0;
        const double s2 = startOfSecond ? 1.0 : -1.0;
        const std::array<ON_3dPoint, 4> from{{A - T1 * (2.0 * L * s1), A - T1 * (L * s1), B, B + T2 * (L * s2)}};
        const std::array<ON_3dPoint, 4> to{{A - T1 * (L * s1), A, B + T2 * (L * s2), B + T2 * (2.0 * L * s2)}};
        // A level above the highest one asked gets no marker and reads 0.
        for (int m = 0; m < 4; ++m) {
            if (m > settings.levels) {
                g[m] = 0.0;
                entry.value[m] = 0.0;
                continue;
            }
            ConnectAddLine(from[m], to[m], g[m] > settings.tolerance[m] ? lists[m + 1] : lists[0], cache.line);
            entry.value[m] = g[m];
            entry.at[m] = 0.5 * (from[m] + to[m]);
        }
        if (entry.flatDifference >= 0.0 && settings.levels >= 2) {
            entry.value[2] = -1.0;
            entry.flatAt = entry.at[2];
        }
        tally.Raise(g);
        tally.entries.push_back(entry);
    }
}

}  // namespace

void EmitRun(ON_3dPointArray& run, int sampleClass, ConnectionPolylineLists& lists) {
    if (run.Count() > 0) {
        const int list = sampleClass >= 0 && sampleClass <= 3 ? sampleClass + 1 : 0;
        lists[list].push_back(MakeSharedPolylineCurve(run));
    }
    run.Empty();
}

bool ComputeConnectionPolylines(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, int numberOfPoints,
                                bool /*singleLevel*/, int highestLevel, double maximumGap, double g0Tolerance,
                                double g1Tolerance, double g2Tolerance, double g3Tolerance,
                                ConnectionPolylineLists& lists, ContinuityExtremes& records) {
    for (SharedPolylineList& list : lists) {
        list.clear();
    }
    ConnectSettings settings;
    settings.samples = numberOfPoints;
    settings.maximumGap = maximumGap;
    settings.tolerance = {{g0Tolerance, g1Tolerance, g2Tolerance, g3Tolerance}};
    settings.curvatureNull = CurvatureNullValue();
    settings.levels = std::max(0, std::min(highestLevel, 3));
    ConnectTally tally;
    ConnectSearchBuffers& buffers = ConnectKeptBuffers();
    buffers.used = 0;
    const ConnectBuffersRelease release{buffers};
    ConnectCache& cache = ConnectKeptCache();
    const ConnectCacheRelease releaseFaces{cache};
    for (const HevKrRefPtr<HevKrTopBody>& body : inputs) {
        if (!body) {
            continue;
        }
        const GeometryRef<ON_Object> object = GetONObjectOf(body.Get());
        if (!object) {
            continue;
        }
        const GeometryRef<ON_Brep> brep = CastSharedToBrep(object);
        // The face cache holds face pointers of this brep only.
        cache.faces.clear();
        if (brep) {
            // The search starts from the largest figures of the items before.
            ConnectSearchBest best;
            for (int m = 0; m < 3; ++m) {
                best.figure[m] = tally.overall[m];
            }
            buffers.used = 0;
            for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
                MeasureBrepEdge(brep, brep->m_E[ei], settings, cache, buffers, lists);
            }
            ConnectFinishEdges(brep.Get(), buffers, settings, best, tally);
        } else if (CastSharedToCurve(object)) {
            MeasureCurveJoints(*body, settings, cache, lists, tally);
        }
    }
    ConnectKept().DropUnused();
    // A level above the highest one asked was not measured: its record stays
    // as it was.
    for (int m = 0; m <= settings.levels && !tally.entries.empty(); ++m) {
        const ConnectEntry& entry = tally.entries[static_cast<std::size_t>(tally.overallEntry[m])];
        // A level an entry did not measure (G1 to G3 without normals) reads
        // 0 there.
        const double value = std::max(entry.value[m], 0.0);
        records[m].value = value > settings.tolerance[m] ? value : -value;
        records[m].x = entry.at[m].x;
        records[m].y = entry.at[m].y;
        records[m].z = entry.at[m].z;
        records[m].absolute = false;
    }
    // Where the curvatures are flat within the null value on every edge and
    // joint, no relative figure was taken anywhere: G2 then reads as the
    // largest absolute difference (1/length), which passes.
    const ConnectEntry* flattest = nullptr;
    bool relativeTaken = false;
    for (const ConnectEntry& entry : tally.entries) {
        relativeTaken = relativeTaken || entry.value[2] >= 0.0;
        if (entry.flatDifference >= 0.0 && (flattest == nullptr || entry.flatDifference > flattest->flatDifference)) {
            flattest = &entry;
        }
    }
    if (settings.levels >= 2 && !relativeTaken && flattest != nullptr) {
        records[2].value = -flattest->flatDifference;
        records[2].x = flattest->flatAt.x;
        records[2].y = flattest->flatAt.y;
        records[2].z = flattest->flatAt.z;
        records[2].absolute = true;
    }
    for (int list = 0; list < 5; ++list) {
        if (!lists[list].empty()) {
            return true;
        }
    }
    return false;
}

void MirrorConnectionRuns(const ConnectionPolylineLists& lists, const ON_Xform& transformation,
                          std::array<SharedPolylineList, 5>& mirrored) {
    for (int list = 0; list < 5; ++list) {
        mirrored[list].clear();
        for (const GeometryRef<ON_PolylineCurve>& curve : lists[list]) {
            if (!curve) {
                continue;
            }
            GeometryRef<ON_PolylineCurve> copy = MakeSharedPolylineCurveCopy(*curve);
            copy->Transform(transformation);
            mirrored[list].push_back(std::move(copy));
        }
    }
}

bool CheckConnections(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, int numberOfPoints, bool singleLevel,
                      int highestLevel, double maximumGap, double g0Tolerance, double g1Tolerance,
                      double g2Tolerance, double g3Tolerance, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                      ConnectionBodyLists& out, ContinuityExtremes& records) {
    ConnectionPolylineLists lists;
    if (!ComputeConnectionPolylines(inputs, numberOfPoints, singleLevel, highestLevel, maximumGap, g0Tolerance,
                                    g1Tolerance, g2Tolerance, g3Tolerance, lists, records)) {
        return false;
    }
    if (mirrorOn) {
        ON_Xform mirror;
        if (MirrorOfPlane(mirrorPlane, mirror)) {
            std::array<SharedPolylineList, 5> mirrored;
            MirrorConnectionRuns(lists, mirror, mirrored);
            for (int list = 0; list < 5; ++list) {
                for (GeometryRef<ON_PolylineCurve>& curve : mirrored[list]) {
                    lists[list].push_back(std::move(curve));
                }
            }
        }
    }
    for (int list = 0; list < 9; ++list) {
        for (const GeometryRef<ON_PolylineCurve>& curve : lists[list]) {
            if (!curve) {
                continue;
            }
            HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(GeometryRef<ON_Object>(curve));
            if (body) {
                out[list].push_back(body);
            }
        }
    }
    return true;
}
