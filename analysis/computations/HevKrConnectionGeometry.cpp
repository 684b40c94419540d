#include "analysis/computations/HevKrConnectionGeometry.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "analysis/computations/HevKrSharedGeometry.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONApproxConversions.h"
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

// The four values of one edge or joint with where each occurred.
struct ConnectEntry {
    std::array<double, 4> value{{-1.0, -1.0, -1.0, -1.0}};
    std::array<ON_3dPoint, 4> at;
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
};

// The first level whose value exceeds its tolerance, -1 when none does.
int ConnectClass(const std::array<double, 4>& values, const ConnectSettings& settings) {
    for (int m = 0; m < 4; ++m) {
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
};

// The trim's curve on its face's surface, made as the edge's curve on a face
// makes it (the trim's 2-D NURBS curve over its proxy domain on the face's
// surface, both kept rational), but on the one kernel surface of the face
// that every trim of the face shares. False, nothing made, where that way
// does not apply; the caller then asks the edge.
bool ConnectTrimCurveOnFace(const ON_BrepTrim& trim, HevKrTopFace& face, ConnectCache::Face& cached,
                            HevKrRefPtr<KrxCurve>& curve) {
    const ON_BrepFace* trimFace = trim.Face();
    const ON_Surface* surface = trimFace != nullptr ? trimFace->SurfaceOf() : nullptr;
    const ON_Curve* curve2d = trim.TrimCurveOf();
    if (surface == nullptr || curve2d == nullptr || curve2d->Dimension() != 2 ||
        ON_NurbsCurve::Cast(curve2d) == nullptr) {
        return false;
    }
    // The face's own surface is prepared as the edge prepares it.
    HevKrRefPtr<KrxNurbsDiPar> prepared;
    if (!face.GetCachedSurface(prepared)) {
        face.UpdateSurface(false);
    }
    if (!cached.curveSurfaceTried) {
        cached.curveSurfaceTried = true;
        ONSurfaceToDiPar(surface, cached.curveSurface, nullptr, nullptr, true, false);
    }
    if (!cached.curveSurface) {
        return false;
    }
    const ON_Interval interval = trim.ProxyCurveDomain();
    HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
    ONCurveToKernelCurve(curve2d, parameterCurve, true, &interval, 0, kApproxGeometricTolerance, 0, false);
    if (!parameterCurve || parameterCurve->GetDimension() != 2) {
        return false;
    }
    curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(parameterCurve.Get(), cached.curveSurface.Get()));
    return static_cast<bool>(curve);
}

bool ConnectMakeSide(const GeometryRef<ON_Brep>& brep, const ON_BrepTrim* trim, ConnectCache& cache,
                     ConnectSide& side) {
    if (trim == nullptr) {
        return false;
    }
    side.edge = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::Share(const_cast<ON_BrepTrim*>(trim), brep));
    if (!side.edge) {
        return false;
    }
    const ON_BrepFace* face = trim->Face();
    if (face != nullptr) {
        ConnectCache::Face& cached = cache.faces[face];
        if (!cached.face) {
            cached.face =
                MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(const_cast<ON_BrepFace*>(face), brep));
        }
        side.face = cached.face;
        if (side.face && ConnectTrimCurveOnFace(*trim, *side.face, cached, side.curve)) {
            return true;
        }
    }
    if (side.face && side.edge->GetPCurveOnFaceHandle(side.curve, side.face.Get()) && side.curve) {
        return true;
    }
    side.curve.Reset();
    return side.edge->GetPCurve(side.curve, true, false, false, 0, kConnectCurveTolerance) && side.curve;
}

// The side's kernel surface, taken from its face once per run.
void ConnectSurfaceOf(const ON_BrepFace* face, ConnectSide& side, ConnectCache& cache) {
    ConnectCache::Face& cached = cache.faces[face];
    if (!cached.surfaceTried) {
        cached.surfaceTried = true;
        side.face->GetSurfaceCached(cached.surface, true);
    }
    side.surface = cached.surface;
}

// The (u, v) of the side at its trim parameter t and the face's unit normal
// there; false when the face cannot give a normal.
bool ConnectSideNormal(const ConnectSide& side, double t, double uv[2], ON_3dVector& normal) {
    if (!side.face) {
        return false;
    }
    Krx2DPoint p(0.0, 0.0);
    side.edge->EvaluateOnFace(t, side.face.Get(), p);
    uv[0] = p.GetX();
    uv[1] = p.GetY();
    Krx3DPoint point;
    Krx3DVector n(0.0, 0.0, 0.0);
    side.face->EvaluatePointAndNormal(uv[0], uv[1], point, n);
    normal = ConnectVector(n);
    return ConnectFinite(normal) && normal.Length() > 0.5 && std::isfinite(uv[0]) && std::isfinite(uv[1]);
}

// The normal curvature of the side's surface along the 3-D direction and its
// derivative by arc length; false when either is not a number.
bool ConnectNormalCurvature(const KrxNurbsDiPar& surface, const double uv[2], const ON_3dVector& across, double& k,
                            double& slope) {
    slope = 0.0;
    k = surface.NormalCurvatureAlongTangent(uv, Krx3DVector(across.x, across.y, across.z), &slope);
    return std::isfinite(k) && std::isfinite(slope);
}

// Follows the runs of one edge sample by sample (see the rules in
// MeasureBrepEdge).
struct ConnectRun {
    ON_3dPointArray points;
    int runClass = -1;
};

void MeasureBrepEdge(const GeometryRef<ON_Brep>& brep, const ON_BrepEdge& edge, const ConnectSettings& settings,
                     ConnectCache& cache, ConnectionPolylineLists& lists, ConnectTally& tally) {
    if (edge.TrimCount() != 2) {
        return;
    }
    ConnectSide one, two;
    if (!ConnectMakeSide(brep, edge.Trim(0), cache, one) || !ConnectMakeSide(brep, edge.Trim(1), cache, two)) {
        return;
    }
    if (one.face && two.face) {
        ConnectSurfaceOf(edge.Trim(0)->Face(), one, cache);
        ConnectSurfaceOf(edge.Trim(1)->Face(), two, cache);
    }
    double s = 0.0, e = 0.0;
    one.curve->GetDomain(s, e);
    const int n = settings.samples;
    const double step = n > 1 ? (e - s) / (n - 1) : 0.0;
    KrxNormalProjOnCrv projector(two.curve);

    ConnectEntry maxima;
    ConnectRun run;
    ON_3dPoint previous;
    bool havePrevious = false;
    double foot = 0.0;
    bool footKnown = false;
    double t = s;
    for (int k = 0; k < n; ++k, t += step) {
        const bool last = k == n - 1;
        double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0};
        one.curve->Evaluate(t, p, d1);
        const ON_3dPoint P1 = ConnectPoint(p);
        const ON_3dVector T = ConnectVector(d1);
        // A point that is not a number neither is measured nor joins a run.
        if (!ConnectFinite(P1) || !ConnectFinite(T)) {
            if (last) {
                EmitRun(run.points, run.runClass, lists);
            }
            continue;
        }
        double q = foot;
        bool projected = footKnown ? projector.ProjectPointFrom(Krx3DPoint(p[0], p[1], p[2]), q)
                                   : projector.ProjectPoint(Krx3DPoint(p[0], p[1], p[2]), q);
        double q3[3] = {0.0, 0.0, 0.0};
        if (projected && std::isfinite(q)) {
            two.curve->Evaluate(q, q3);
        }
        const ON_3dPoint P2 = ConnectPoint(q3);
        projected = projected && std::isfinite(q) && ConnectFinite(P2);
        if (!projected) {
            // Rule 6: the last sample unmeasured closes the run as it is.
            if (last) {
                EmitRun(run.points, run.runClass, lists);
            }
            previous = P1;
            havePrevious = true;
            continue;
        }
        foot = q;
        footKnown = true;

        std::array<double, 4> g{{P1.DistanceTo(P2), 0.0, 0.0, 0.0}};
        if (g[0] > settings.tolerance[0]) {
            ConnectAddLine(P1, P2, lists[5], cache.line);
        }
        double uv1[2], uv2[2];
        ON_3dVector N1, N2;
        if (ConnectSideNormal(one, t, uv1, N1) && ConnectSideNormal(two, q, uv2, N2)) {
            const bool opposed = N1 * N2 < 0.0;
            g[1] = ConnectFoldedAngle(N1, N2);
            const ON_3dVector unitN1 = ConnectUnit(N1);
            if (g[1] > settings.tolerance[1]) {
                ConnectAddLine(P1, P1 + unitN1 * (g[1] * 50.0), lists[6], cache.line);
            }
            const ON_3dVector across = ON_CrossProduct(T, N1);
            double k1 = 0.0, k1s = 0.0, k2 = 0.0, k2s = 0.0;
            if (one.surface && two.surface && ConnectNormalCurvature(*one.surface, uv1, across, k1, k1s) &&
                ConnectNormalCurvature(*two.surface, uv2, across, k2, k2s)) {
                g[2] = CurvatureDifference(k1, k2, settings.curvatureNull, nullptr) * 100.0;
                if (g[2] > settings.tolerance[2]) {
                    ConnectAddLine(P1, P1 - unitN1 * g[2], lists[7], cache.line);
                }
                if (opposed) {
                    k2s = -k2s;
                }
                g[3] = AcuteAngleBetweenSlopes(k1s, k2s) * kConnectDegrees;
                if (g[3] > settings.tolerance[3]) {
                    ConnectAddLine(P1, P1 + ConnectUnit(across) * (g[3] * 50.0 * kConnectRadians), lists[8],
                                   cache.line);
                }
            }
        }
        for (int m = 0; m < 4; ++m) {
            if (g[m] > maxima.value[m]) {
                maxima.value[m] = g[m];
                maxima.at[m] = P1;
            }
        }
        tally.Raise(g);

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
    tally.entries.push_back(maxima);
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
        const double k1 = c1->GetCurvatureAndDerivative(t1, dkdt, slope1);
        const double k2 = c2->GetCurvatureAndDerivative(t2, dkdt, slope2);
        std::array<double, 4> g{{A.DistanceTo(B), ConnectFoldedAngle(T1, T2), 0.0, 0.0}};
        if (std::isfinite(k1) && std::isfinite(k2)) {
            g[2] = CurvatureDifference(k1, k2, settings.curvatureNull, nullptr) * 100.0;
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
        ConnectEntry entry;
        for (int m = 0; m < 4; ++m) {
            ConnectAddLine(from[m], to[m], g[m] > settings.tolerance[m] ? lists[m + 1] : lists[0], cache.line);
            entry.value[m] = g[m];
            entry.at[m] = 0.5 * (from[m] + to[m]);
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
                                bool /*singleLevel*/, int /*highestLevel*/, double maximumGap, double g0Tolerance,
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
    ConnectTally tally;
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
        ConnectCache cache;
        if (brep) {
            for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
                MeasureBrepEdge(brep, brep->m_E[ei], settings, cache, lists, tally);
            }
        } else if (CastSharedToCurve(object)) {
            MeasureCurveJoints(*body, settings, cache, lists, tally);
        }
    }
    for (int m = 0; m < 4 && !tally.entries.empty(); ++m) {
        const ConnectEntry& entry = tally.entries[static_cast<std::size_t>(tally.overallEntry[m])];
        // An edge none of whose samples could be measured keeps its maxima at
        // -1: nothing was measured there, which reads as 0 (passing), not as
        // a failure of 1.
        const double value = std::max(entry.value[m], 0.0);
        records[m].value = value > settings.tolerance[m] ? value : -value;
        records[m].x = entry.at[m].x;
        records[m].y = entry.at[m].y;
        records[m].z = entry.at[m].z;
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
