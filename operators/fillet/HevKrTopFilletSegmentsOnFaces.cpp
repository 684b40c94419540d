// The strips of one kernel fillet solution that lie on a pair of faces. The
// kernel fillet runs over the whole (extended) surfaces; here each contact
// curve is cut to the runs where it lies on its face, the two sides' runs
// are paired, and one segment is made per pair. At every place a contact
// curve enters or leaves its face the direction of the boundary crossed
// there is kept for the segment's end curves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/KrxTraceLoops.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kSameParameter = 0.001;

double Clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

// Line angle: the angle between two lines, in [0, pi/2].
double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double angle = a.AngleTo(b);
    return std::min(angle, std::fabs(angle - M_PI));
}

Krx3DVector ByContactDerivative(const double* d, const Krx3DVector& su, const Krx3DVector& sv) {
    return std::fabs(d[0]) > std::fabs(d[1]) ? sv : su;
}

Krx3DVector ByTangentAngle(const Krx3DVector& tangent, const Krx3DVector& su, const Krx3DVector& sv) {
    return LineAngle(tangent, su) < LineAngle(tangent, sv) ? sv : su;
}

Krx3DVector EdgeDirection(HevKrCurve* curve, double s) {
    HevKrDoubleList p, d;
    curve->EvaluateFirst(s, p, d);
    return d.size() >= 3 ? Krx3DVector(d[0], d[1], d[2]) : Krx3DVector();
}

// An axis-aligned box; empty until a point is added.
struct Box {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool finite = true;

    void Add(const double* p) {
        for (int k = 0; k < 3; ++k) {
            finite = finite && std::isfinite(p[k]);
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    bool Usable() const { return finite && lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]; }
    // Widened by a relative margin that covers the rounding of the points
    // that were added against the curve's own evaluation.
    void Widen() {
        double size = 1.0;
        for (int k = 0; k < 3; ++k) size = std::max({size, std::fabs(lo[k]), std::fabs(hi[k])});
        const double w = 1e-9 * size;
        for (int k = 0; k < 3; ++k) {
            lo[k] -= w;
            hi[k] += w;
        }
    }
};

// The squared distance between two boxes: no point of one lies nearer any
// point of the other.
double SquaredGap(const Box& a, const Box& b) {
    double g = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = std::max({0.0, a.lo[k] - b.hi[k], b.lo[k] - a.hi[k]});
        g += d * d;
    }
    return g;
}

// An edge whose squared distance to the contact is at least this never
// becomes a crossing: the search below takes a crossing under 0.001 and
// searches again only under 0.02. The margin leaves the rounding of the
// solves' own distances far behind.
constexpr double kFarEdgeSquaredGap = 0.02 * 1.01;

// A contact point whose squared distance to an edge is at least this lies
// on no boundary: the searches below take a point as on an edge under 0.001.
// The margin leaves the rounding of the solve's own distance far behind.
constexpr double kOffEdgeSquaredGap = 0.001 * 1.01;

// The squared distance from a point to a box: no point of the box lies
// nearer.
double SquaredGapToPoint(const Box& box, const double* p) {
    double g = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = std::max({0.0, box.lo[k] - p[k], p[k] - box.hi[k]});
        g += d * d;
    }
    return g;
}

// The boxes of a face's trim edges, each made when first asked for: a point
// searched against the edges beside a face's boundary one at a time meets
// the same edges again.
struct EdgeBoxes {
    // Per edge: 0 not made, 1 made, 2 none to give.
    std::vector<char> state;
    std::vector<Box> boxes;

    // Whether the edge (index i of the face's trim curves) lies provably
    // farther from the point than any distance the searches take for on it:
    // its box does. The distance search on such an edge answers a squared
    // distance of at least kOffEdgeSquaredGap (a point of the edge, or a
    // chord between two of its points, all inside the box; or 1 where it
    // fails). False where the edge has no box or the skip is switched off.
    bool Clear(std::size_t i, HevKrCurve* edge, const double* point) {
        if (!HevKrTopFilletOperator::skipFarEdges) {
            return false;
        }
        const Box* box = Of(i, edge);
        return box != nullptr && SquaredGapToPoint(*box, point) > kOffEdgeSquaredGap;
    }
    // The edge's box (HevKrTopFilletOperator::EdgeCurveBox); null where it
    // has none.
    const Box* Of(std::size_t i, HevKrCurve* edge) {
        if (state.size() <= i) {
            state.resize(i + 1, 0);
            boxes.resize(i + 1);
        }
        if (state[i] == 0) {
            state[i] = HevKrTopFilletOperator::EdgeCurveBox(edge, boxes[i].lo, boxes[i].hi) ? 1 : 2;
        }
        return state[i] == 1 ? &boxes[i] : nullptr;
    }
};

// One side of the pair: a contact curve of the fillet and its face.
struct Side {
    bool first = true;
    KrxGeoFillet* fillet = nullptr;
    KrxNurbsDiPar* surface = nullptr;
    HevKrTopFace* face = nullptr;
    KrxNurbsPCurve* holdCurve = nullptr;
    bool holdBranch = false;
    bool untrimmed = false;
    int boundaryCodes[2] = {0, 3};  // the side's surface boundary stop codes
    int holdCodes[2] = {8, 9};      // the side's hold-curve end stop codes
    std::vector<double> P;
    std::vector<Krx3DVector> D;

    void Contact(double t, double* uv, double* d) const {
        double d2[2];
        if (first) {
            fillet->EvaluateFirstContact(t, uv, d, d2);
        } else {
            fillet->EvaluateSecondContact(t, uv, d, d2);
        }
    }
    void Rail(double t, double* p, double* d) const {
        double d2[3];
        if (first) {
            fillet->EvaluateFirstRail(t, p, d, d2);
        } else {
            fillet->EvaluateSecondRail(t, p, d, d2);
        }
    }
    // Whether the contact's hold-curve parameter at t lies on the hold curve.
    bool OnHoldCurve(double t) const {
        if (holdCurve == nullptr) {
            return false;
        }
        double w = 0.0, d1 = 0.0, d2 = 0.0;
        if (first) {
            fillet->EvaluateFirstCurveParameter(t, &w, &d1, &d2);
        } else {
            fillet->EvaluateSecondCurveParameter(t, &w, &d1, &d2);
        }
        return holdCurve->IsParameterInDomain(w, kSameParameter);
    }
    void SurfaceDerivatives(const double* uv, Krx3DVector& su, Krx3DVector& sv) const {
        surface->EvaluateFirstTo(uv, su, sv);
    }
    void FaceDerivatives(const double* uv, Krx3DVector& su, Krx3DVector& sv) const {
        Krx3DPoint p;
        face->EvaluateFirstTo(uv[0], uv[1], p, su, sv);
    }
    bool InSurfaceDomain(const double* uv, double widen) const {
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        return uv[0] >= u0 - widen && uv[0] <= u1 + widen && uv[1] >= v0 - widen && uv[1] <= v1 + widen;
    }
    // On the face within 0.01; an untrimmed face by its domain widened.
    bool OnFace(const double* uv, double widen) const {
        if (untrimmed) {
            return InSurfaceDomain(uv, widen);
        }
        return face->IsPointOnFace(uv[0], uv[1], true, true, 0.01);
    }
    bool ContactOnFace(double t, double widen) const {
        double uv[2], d[2];
        Contact(t, uv, d);
        return OnFace(uv, widen);
    }
    // The face's crossing direction at t chosen by the contact derivative.
    Krx3DVector FaceDirectionAt(double t) const {
        double uv[2], d[2];
        Contact(t, uv, d);
        Krx3DVector su, sv;
        FaceDerivatives(uv, su, sv);
        return ByContactDerivative(d, su, sv);
    }
    // The direction straight across the contact curve within the surface's
    // tangent plane at t.
    Krx3DVector AcrossDirectionAt(double t) const {
        double uv[2], d[2];
        Contact(t, uv, d);
        Krx3DVector su, sv;
        SurfaceDerivatives(uv, su, sv);
        const Krx3DVector normal = su.Cross(sv);
        const Krx3DVector tangent = su * d[0] + sv * d[1];
        const Krx3DVector across = normal.Cross(tangent);
        return across.Length() > 1e-14 ? across : ByContactDerivative(d, su, sv);
    }
    // Whether the contact point at t lies on a boundary edge of the face
    // (squared distance below 0.001, as a crossing is found).
    // Edges whose box lies clear of the point are not searched.
    bool OnFaceBoundary(double t) const {
        double X[3], T[3];
        Rail(t, X, T);
        std::vector<HevKrRefPtr<HevKrCurve>> edges;
        face->GetTrimCurves(edges);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (edgeBoxes.Clear(i, edges[i].Get(), X)) continue;
            double foot = 0.0;
            if (HevKrTopFilletOperator::DistanceToEdgeCurve(edges[i].Get(), X, &foot) < 0.001) return true;
        }
        return false;
    }
    // The boxes of the face's trim edges (the face is not changed while the
    // side is read).
    mutable EdgeBoxes edgeBoxes;
    void Insert(double t, const Krx3DVector& v) { HevKrTopFilletOperator::InsertSortedParameter(P, D, t, v); }
    bool IsNew(double t) const { return P.empty() || t > P.back() + kSameParameter; }
};

// Branch for the hold-curve side: the ends of the run on the hold curve.
void CollectOnHoldCurve(Side& side, double t0, double t1) {
    std::vector<HevKrRefPtr<HevKrCurve>> edges;
    if (!side.untrimmed) {
        side.face->GetTrimCurves(edges);
    }
    auto atEnd = [&side](double t) {
        if (!side.OnHoldCurve(t)) {
            return;
        }
        double uv[2], d[2];
        side.Contact(t, uv, d);
        Krx3DVector su, sv;
        side.SurfaceDerivatives(uv, su, sv);
        side.Insert(t, ByContactDerivative(d, su, sv));
    };
    atEnd(t0);
    const int count = side.fillet->GetBoundaryCrossingCount();
    for (int i = 0; i < count; ++i) {
        int code = -1;
        double t = 0.0;
        side.fillet->GetBoundaryCrossing(i, &code, &t);
        if ((code != side.holdCodes[0] && code != side.holdCodes[1]) || !side.IsNew(t) || !side.OnHoldCurve(t)) {
            continue;
        }
        double X[3], T[3];
        side.Rail(t, X, T);
        Krx3DVector direction;
        bool found = false;
        double best = HUGE_VAL;
        // An edge clear of the point answers no distance under 0.001: it
        // neither becomes the nearest edge taken nor, where a nearer edge
        // under 0.001 is found before or after it, changes which one is.
        for (std::size_t i = 0; i < edges.size(); ++i) {
            HevKrCurve* edge = edges[i].Get();
            if (side.edgeBoxes.Clear(i, edge, X)) continue;
            double foot = 0.0;
            const double d = HevKrTopFilletOperator::DistanceToEdgeCurve(edge, X, &foot);
            if (d < best) {
                best = d;
                if (d < 0.001) {
                    direction = EdgeDirection(edge, foot);
                    found = true;
                } else {
                    found = false;
                }
            }
        }
        if (!found) {
            double uv[2], d[2];
            side.Contact(t, uv, d);
            Krx3DVector su, sv;
            side.SurfaceDerivatives(uv, su, sv);
            direction = ByTangentAngle(Krx3DVector(T[0], T[1], T[2]), su, sv);
        }
        side.Insert(t, direction);
    }
    atEnd(t1);
}

// Branch for an untrimmed face: the solution's ends inside the surface and
// the surface boundaries the solution stops at.
void CollectOnUntrimmedFace(Side& side, double t0, double t1) {
    auto atEnd = [&side](double t) {
        double uv[2], d[2];
        side.Contact(t, uv, d);
        if (!side.InSurfaceDomain(uv, 0.001)) {
            return;
        }
        Krx3DVector su, sv;
        side.SurfaceDerivatives(uv, su, sv);
        side.Insert(t, ByContactDerivative(d, su, sv));
    };
    atEnd(t0);
    const int count = side.fillet->GetBoundaryCrossingCount();
    for (int i = 0; i < count; ++i) {
        int code = -1;
        double t = 0.0;
        side.fillet->GetBoundaryCrossing(i, &code, &t);
        const int local = code - side.boundaryCodes[0];
        if (local < 0 || local > 3 || !side.IsNew(t)) {
            continue;
        }
        double uv[2], d[2];
        side.Contact(t, uv, d);
        Krx3DVector su, sv;
        side.FaceDerivatives(uv, su, sv);
        // u min and u max are crossed along v, v min and v max along u.
        side.Insert(t, local <= 1 ? sv : su);
    }
    atEnd(t1);
}

// Where the contact curve crosses the face's boundary edges.
void CollectEdgeCrossings(Side& side, double t0, double t1) {
    if (!side.holdBranch && !side.untrimmed) {
        for (double t : {t0, t1}) {
            if (side.ContactOnFace(t, 0.001)) {
                side.Insert(t, side.FaceDirectionAt(t));
            }
        }
    }
    std::vector<HevKrRefPtr<HevKrCurve>> edges;
    side.face->GetTrimCurves(edges);
    struct Crossing {
        double t, s;
        std::size_t edge;
    };
    std::vector<Crossing> found;
    // Most edges of a large face lie far from the contact: where the boxes
    // of the two curves lie apart by more than any accepted distance, the
    // solve would answer "no crossing" for that edge, and it is skipped.
    // The contact is boxed span by span: a contact running round a closed
    // face has a box that holds most of its edges.
    std::vector<double> spans;
    const bool boxed =
        HevKrTopFilletOperator::skipFarEdges && HevKrTopFilletOperator::ContactSpanBoxes(side.first, side.fillet, spans);
    auto far = [&spans](const Box& edgeBox) {
        for (std::size_t j = 0; j + 6 <= spans.size(); j += 6) {
            Box span;
            std::copy(&spans[j], &spans[j] + 3, span.lo);
            std::copy(&spans[j] + 3, &spans[j] + 6, span.hi);
            if (!(SquaredGap(span, edgeBox) > kFarEdgeSquaredGap)) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        HevKrCurve* edge = edges[i].Get();
        const Box* edgeBox = boxed ? side.edgeBoxes.Of(i, edge) : nullptr;
        if (edgeBox != nullptr && far(*edgeBox)) {
            continue;
        }

        double t = 0.0, s = 0.0;
        double d = HevKrTopFilletOperator::ContactCurveToEdgeCurveDistance(side.first, side.fillet, edge, &t, &s, 0,
                                                                           2);
        if (0.001 < d && d < 0.02 && t0 < t && t < t1) {
            d = HevKrTopFilletOperator::ContactCurveToEdgeCurveDistance(side.first, side.fillet, edge, &t, &s, 2, 4);
        }
        bool accepted = true;
        if (side.holdBranch) {
            accepted = d < 0.001 && side.OnHoldCurve(t) && (side.P.empty() || std::fabs(side.P[0] - t) >= 0.001);
        }
        if (d < 0.001 && t0 < t && t < t1 && accepted) {
            side.Insert(t, EdgeDirection(edge, s));
            found.push_back({t, s, i});
        }
    }
    if (found.empty()) {
        return;
    }
    // A contact curve may cross one edge more than once: the other minima of
    // the distance along the same edges.
    const int depth = found.size() == 1 ? -3 : -1;
    const Crossing last = found.back();
    double domain[2];
    side.fillet->GetDomain(&domain[0], &domain[1]);
    for (const Crossing& c : found) {
        HevKrCurve* edge = edges[c.edge].Get();
        const double range[2] = {edge->GetStartParameter(), edge->GetEndParameter()};
        HevKrTopFilletSolverDistMin solver(side.first, side.fillet, edge, range[0], range[1]);
        KrxTraceParameterPairs pairs;
        double seedT = last.t, seedS = last.s;
        FindTraceDistanceMinima(&solver, domain, range, pairs, 0.001, &seedT, &seedS, depth);
        if (pairs.size() < 2) {
            continue;
        }
        for (const auto& pair : pairs) {
            if (std::fabs(pair.first - last.t) < 0.001 && std::fabs(pair.second - last.s) < 0.001) {
                continue;
            }
            if (side.holdBranch && !side.OnHoldCurve(pair.first)) {
                continue;
            }
            side.Insert(pair.first, EdgeDirection(edge, pair.second));
        }
    }
}

void CollectSide(Side& side, double t0, double t1) {
    if (side.holdBranch) {
        CollectOnHoldCurve(side, t0, t1);
    } else if (side.untrimmed) {
        CollectOnUntrimmedFace(side, t0, t1);
    }
    if (side.P.size() < 2 || !side.untrimmed) {
        CollectEdgeCrossings(side, t0, t1);
    }
}

// A side with at most one entry rebuilt from the other side's two.
void CompleteFromOther(Side& side, const Side& other) {
    if (side.P.size() > 1 || other.P.size() != 2) {
        return;
    }
    if (side.holdBranch) {
        const double before = side.P.empty() ? 0.0 : side.P[0];
        for (double x : other.P) {
            if (!side.OnHoldCurve(x)) {
                continue;
            }
            bool near = false;
            for (double p : side.P) {
                near = near || std::fabs(p - x) < kSameParameter;
            }
            if (!near) {
                side.Insert(x, side.FaceDirectionAt(x));
            }
        }
        if (side.P.size() == 3) {
            const double d0 = std::fabs(side.P[0] - before);
            const double d1 = std::fabs(side.P[1] - before);
            const double d2 = std::fabs(side.P[2] - before);
            const std::size_t removed = std::min(d0, d1) > d2 ? 2 : (d0 > d1 ? 1 : 0);
            side.P.erase(side.P.begin() + static_cast<long>(removed));
            side.D.erase(side.D.begin() + static_cast<long>(removed));
        }
        return;
    }
    side.P.clear();
    side.D.clear();
    for (double x : other.P) {
        if (side.ContactOnFace(x, 0.001)) {
            side.P.push_back(x);
            side.D.push_back(side.FaceDirectionAt(x));
        }
    }
}

// More than two entries: only the runs whose middle lies on the face stay.
// Two entries on an untrimmed face are one run only where its middle lies on
// the face: a trace that touches a boundary of a closed surface at both ends
// (its contact tangent to the seam there) and runs round through the
// surface's extension in between, where the extension leaves the closed
// shape, lies on no part of the face.
void ReduceToOnFaceRuns(Side& side) {
    auto& P = side.P;
    auto& D = side.D;
    auto on = [&side, &P](std::size_t i) { return side.ContactOnFace(0.5 * (P[i] + P[i + 1]), 0.01); };
    if (P.size() == 2 && side.untrimmed && !side.holdBranch && !on(0)) {
        P.clear();
        D.clear();
        return;
    }
    if (P.size() <= 2) {
        return;
    }
    auto erase = [&P, &D](std::size_t i) {
        P.erase(P.begin() + static_cast<long>(i));
        D.erase(D.begin() + static_cast<long>(i));
    };
    while (P.size() >= 2 && !on(0)) {
        erase(0);
    }
    if (P.size() < 2) {
        return;
    }
    bool previous = true;
    std::size_t i = 1;
    while (i + 1 < P.size()) {
        const bool state = on(i);
        if (state == previous) {
            erase(i);  // merges interval i into the one before it
        } else {
            previous = state;
            ++i;
        }
    }
    if (P.size() >= 2 && !on(P.size() - 2)) {
        erase(P.size() - 1);
        if (P.size() >= 2 && !on(P.size() - 2)) {
            erase(P.size() - 1);
        }
    }
}

// Whether the sections of the solution fan at t: the line about which the
// section's plane turns runs through the section, so that its neighbours
// on either side cross it (by more than the tolerance into the section on
// both sides of that line, as the fitted surface's fold check measures).
// The section stands for its rails and the middle of its arc; h is the
// step of the central differences.
bool SectionsFanAt(KrxGeoFillet* fillet, double t, double h, double tolerance) {
    struct Frame {
        Krx3DVector normal;
        Krx3DPoint points[3];
    };
    auto frame = [fillet](double x) {
        double c[3], p1[3], p2[3];
        fillet->EvaluateCenter(x, c, nullptr);
        fillet->EvaluateFirstRail(x, p1, nullptr, nullptr);
        fillet->EvaluateSecondRail(x, p2, nullptr, nullptr);
        const Krx3DPoint centre(c[0], c[1], c[2]);
        const Krx3DVector a = Krx3DPoint(p1[0], p1[1], p1[2]) - centre, b = Krx3DPoint(p2[0], p2[1], p2[2]) - centre;
        Krx3DVector middle = a + b;
        middle.Normalize();
        Frame f;
        f.normal = a.Cross(b);
        f.normal.Normalize();
        f.points[0] = Krx3DPoint(p1[0], p1[1], p1[2]);
        f.points[1] = Krx3DPoint(p2[0], p2[1], p2[2]);
        f.points[2] = centre + middle * (0.5 * (a.Length() + b.Length()));
        return f;
    };
    const Frame before = frame(t - h), after = frame(t + h);
    // How far the plane turned, and each point's move across it: a point
    // at e from the turning line within the plane moves e times the turn.
    const double turn = (after.normal - before.normal).Length();
    double up = 0.0, down = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double w = (after.points[j] - before.points[j]).Dot(before.normal);
        up = std::max(up, w);
        down = std::max(down, -w);
    }
    return std::min(up, down) > tolerance * turn;
}

bool UsableRuns(const Side& side) { return side.P.size() >= 2 && side.P.size() % 2 == 0; }

// Whether a value of `values` lies strictly inside a run of `runs`.
bool AnyInsideRuns(const std::vector<double>& values, const std::vector<double>& runs) {
    for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
        for (double x : values) {
            if (runs[r] < x && x < runs[r + 1]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void HevKrTopFilletOperator::InsertSortedParameter(std::vector<double>& parameters, std::vector<Krx3DVector>& vectors,
                                                   double value, const Krx3DVector& vector) {
    std::size_t at = parameters.size();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (std::fabs(parameters[i] - value) < kSameParameter) {
            return;
        }
        if (at == parameters.size() && parameters[i] > value) {
            at = i;
        }
    }
    parameters.insert(parameters.begin() + static_cast<long>(at), value);
    vectors.insert(vectors.begin() + static_cast<long>(std::min(at, vectors.size())), vector);
}

bool HevKrTopFilletOperator::skipFarEdges = true;

bool HevKrTopFilletOperator::ContactSpanBoxes(bool side, KrxGeoFillet* fillet, std::vector<double>& boxes) {
    boxes.clear();
    if (fillet == nullptr) {
        return false;
    }
    // The current solution's trace: the rails are read from its table,
    // each span a polynomial fixed by the values and derivatives at its
    // ends (quintic with second derivatives, cubic without), held in the
    // hull of its Bezier points.
    const KrxInterpol* table = fillet->GetSegmentInterpol(fillet->GetCurrentSegment());
    if (table == nullptr || table->GetCount() < 2) {
        return false;
    }
    const bool quintic = table->HasSecondDerivatives();
    const int n = table->GetCount();
    double p0[3], d0[3], s0[3], p1[3], d1[3], s1[3];
    auto rail = [&](double t, double* p, double* d, double* dd) {
        if (side) {
            fillet->EvaluateFirstRail(t, p, d, dd);
        } else {
            fillet->EvaluateSecondRail(t, p, d, dd);
        }
    };
    double previous = table->GetParameter(0);
    rail(previous, p0, d0, s0);
    boxes.reserve(static_cast<std::size_t>(6 * (n - 1)));
    for (int i = 1; i < n; ++i) {
        const double t = table->GetParameter(i);
        const double h = t - previous;
        if (!(h > 0.0)) {
            boxes.clear();
            return false;
        }
        rail(t, p1, d1, s1);
        double b[4][3];
        for (int k = 0; k < 3; ++k) {
            if (quintic) {
                b[0][k] = p0[k] + h * d0[k] / 5.0;
                b[1][k] = p0[k] + 2.0 * h * d0[k] / 5.0 + h * h * s0[k] / 20.0;
                b[2][k] = p1[k] - 2.0 * h * d1[k] / 5.0 + h * h * s1[k] / 20.0;
                b[3][k] = p1[k] - h * d1[k] / 5.0;
            } else {
                b[0][k] = b[1][k] = p0[k] + h * d0[k] / 3.0;
                b[2][k] = b[3][k] = p1[k] - h * d1[k] / 3.0;
            }
        }
        Box box;
        box.Add(p0);
        for (const auto& q : b) box.Add(q);
        box.Add(p1);
        if (!box.Usable()) {
            boxes.clear();
            return false;
        }
        box.Widen();
        boxes.insert(boxes.end(), {box.lo[0], box.lo[1], box.lo[2], box.hi[0], box.hi[1], box.hi[2]});
        std::copy(p1, p1 + 3, p0);
        std::copy(d1, d1 + 3, d0);
        std::copy(s1, s1 + 3, s0);
        previous = t;
    }
    return true;
}

bool HevKrTopFilletOperator::ContactCurveBox(bool side, KrxGeoFillet* fillet, double* lo, double* hi) {
    std::vector<double> boxes;
    if (lo == nullptr || hi == nullptr || !ContactSpanBoxes(side, fillet, boxes)) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        lo[k] = HUGE_VAL;
        hi[k] = -HUGE_VAL;
    }
    for (std::size_t i = 0; i + 6 <= boxes.size(); i += 6) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], boxes[i + k]);
            hi[k] = std::max(hi[k], boxes[i + 3 + k]);
        }
    }
    return true;
}

namespace {

// The box of the first `dimension` coordinates of a NURBS curve's control
// points (positive weights only), other coordinates 0: it holds the curve
// over its domain.
bool ControlPointsBox(const ON_NurbsCurve* nurbs, int dimension, Box& box) {
    if (nurbs == nullptr || !nurbs->IsValid() || nurbs->Dimension() < dimension) {
        return false;
    }
    const bool rational = nurbs->IsRational();
    const int wAt = nurbs->Dimension();
    for (int i = 0; i < nurbs->CVCount(); ++i) {
        const double* cv = nurbs->CV(i);
        if (cv == nullptr) {
            return false;
        }
        const double w = rational ? cv[wAt] : 1.0;
        if (!(w > 0.0)) {
            return false;
        }
        double q[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < dimension; ++k) q[k] = cv[k] / w;
        box.Add(q);
    }
    return true;
}

// A box holding a host curve over [a, b] (within its domain).
bool HostCurveBox(const ON_Curve* c, double a, double b, Box& box) {
    if (c == nullptr) {
        return false;
    }
    const ON_Interval domain = c->Domain();
    if (!(domain[0] <= std::min(a, b) && std::max(a, b) <= domain[1])) {
        return false;
    }
    if (const auto* cs = dynamic_cast<const ON_CurveOnSurface*>(c)) {
        if (cs->m_c3 != nullptr) {
            return cs->m_c3->Dimension() == 3 && HostCurveBox(cs->m_c3, a, b, box);
        }
        // The surface at the 2-D curve's points: the surface's part over the
        // box of the 2-D curve, held in the control points of that part.
        const auto* surface = dynamic_cast<const ON_NurbsSurface*>(cs->m_s);
        const auto* curve2 = dynamic_cast<const ON_NurbsCurve*>(cs->m_c2);
        if (surface == nullptr || curve2 == nullptr || surface->Dimension() != 3 || !surface->IsValid()) {
            return false;
        }
        Box uv;
        if (!ControlPointsBox(curve2, 2, uv) || !uv.Usable()) {
            return false;
        }
        ON_NurbsSurface part(*surface);
        for (int dir = 0; dir < 2; ++dir) {
            const ON_Interval d = surface->Domain(dir);
            double lo = uv.lo[dir], hi = uv.hi[dir];
            if (!(d[0] <= lo && hi <= d[1] && d[0] < d[1])) {
                return false;
            }
            if (!(lo < hi)) {
                // A 2-D curve along an iso line: a thin strip about it.
                const double w = 1e-9 * (d[1] - d[0]);
                lo = std::max(d[0], lo - w);
                hi = std::min(d[1], hi + w);
            }
            if (!(lo < hi) || !part.Trim(dir, ON_Interval(lo, hi))) {
                return false;
            }
        }
        const bool rational = part.IsRational();
        for (int i = 0; i < part.CVCount(0); ++i) {
            for (int j = 0; j < part.CVCount(1); ++j) {
                const double* cv = part.CV(i, j);
                if (cv == nullptr) {
                    return false;
                }
                const double w = rational ? cv[3] : 1.0;
                if (!(w > 0.0)) {
                    return false;
                }
                const double q[3] = {cv[0] / w, cv[1] / w, cv[2] / w};
                box.Add(q);
            }
        }
        return true;
    }
    if (c->Dimension() != 3) {
        return false;
    }
    if (const auto* nurbs = dynamic_cast<const ON_NurbsCurve*>(c)) {
        return ControlPointsBox(nurbs, 3, box);
    }
    if (const auto* line = dynamic_cast<const ON_LineCurve*>(c)) {
        if (!line->m_t.IsIncreasing()) {
            return false;
        }
        const double p[3] = {line->m_line.from.x, line->m_line.from.y, line->m_line.from.z};
        const double q[3] = {line->m_line.to.x, line->m_line.to.y, line->m_line.to.z};
        box.Add(p);
        box.Add(q);
        return true;
    }
    return false;
}

}  // namespace

bool HevKrTopFilletOperator::EdgeCurveBox(HevKrCurve* curve, double* lo, double* hi) {
    if (curve == nullptr || lo == nullptr || hi == nullptr) {
        return false;
    }
    const auto* host = dynamic_cast<const HevKrCurveContRHN*>(curve->GetContainer().Get());
    if (host == nullptr || !host->GetImpl()) {
        return false;
    }
    const HevKrCurveImpl* impl = host->GetImpl().Get();
    Box box;
    if (!HostCurveBox(impl->GetCurve().Get(), impl->GetStartParameter(), impl->GetEndParameter(), box) ||
        !box.Usable()) {
        return false;
    }
    box.Widen();
    std::copy(box.lo, box.lo + 3, lo);
    std::copy(box.hi, box.hi + 3, hi);
    return true;
}

double HevKrTopFilletOperator::DistanceToEdgeCurve(HevKrCurve* curve, const double* point, double* foot) {
    if (curve == nullptr || point == nullptr) {
        return 1.0;
    }
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();
    HevKrTopFilletSolverDistPointToCurve solver(point, curve, a, b);
    double x = 0.0;
    double d = solver.FindStart(&x, 1);
    if ((0.0 < x && x < 1.0) || (0.0 <= d && d < 1.0)) {
        if (!SolveDistanceFunction(solver, &x)) {
            return 1.0;
        }
        x = Clamp01(x);
        d = solver.SquaredDistanceAt(x);
    } else if (d < 0.0) {
        return 1.0;
    }
    if (foot != nullptr) {
        *foot = a + (b - a) * x;
    }
    return d;
}

double HevKrTopFilletOperator::ContactCurveToEdgeCurveDistance(bool side, KrxGeoFillet* fillet, HevKrCurve* curve,
                                                               double* t, double* s, int windowMode, int startMode) {
    if (fillet == nullptr || curve == nullptr || t == nullptr || s == nullptr) {
        return 1.0;
    }
    double a = curve->GetStartParameter();
    double b = curve->GetEndParameter();
    if (windowMode > 0) {
        const double h = (b - a) * (windowMode == 1 ? 0.25 : 0.2);
        const double lo = std::max(a, *s - h);
        const double hi = std::min(b, *s + h);
        a = lo;
        b = hi;
    }
    double t0 = 0.0, t1 = 0.0;
    fillet->GetDomain(&t0, &t1);
    HevKrTopFilletSolverDistMin solver(side, fillet, curve, a, b);
    // The nearest pair within the contact's and the edge's ranges: where the
    // edge passes beyond an end of the contact, the iterated pair clamped
    // would measure that end against the wrong edge point.
    double x[2] = {0.0, 0.0};
    const double start = solver.Solve(x, startMode);
    if (start < 0.0) {
        return 1.0;
    }
    double d = 0.0;
    if (start > 1.0 && !(0.0 < x[0] && x[0] < 1.0)) {
        // Sampled polylines a unit or more apart, nearest at an end of the
        // contact: no crossing is near, the start pair is measured as it is.
        x[0] = Clamp01(x[0]);
        x[1] = Clamp01(x[1]);
        d = solver.DistanceAt(x);
    } else {
        d = solver.RefineWithinRanges(x);
    }
    if (start < 0.5 && d > 0.001) {
        // A near start but no crossing: a finer start search, once; the
        // nearer pair stands.
        double y[2] = {0.0, 0.0};
        const double finer = solver.SolveWithinRanges(y, startMode + 1);
        if (0.0 <= finer && finer < d) {
            d = finer;
            x[0] = y[0];
            x[1] = y[1];
        }
    }
    // An end of a range is answered as that end exactly: the callers take a
    // crossing only strictly inside the contact's domain.
    auto at = [](double lo, double hi, double u) { return u <= 0.0 ? lo : (u >= 1.0 ? hi : lo + (hi - lo) * u); };
    *t = at(t0, t1, x[0]);
    *s = at(a, b, x[1]);
    return d;
}

bool HevKrTopFilletOperator310::CreateSegmentsOnFaces(const HevKrRefPtr<KrxGeoFillet>& fillet, int solution,
                                                      KrxNurbsDiPar* surface1, KrxNurbsDiPar* surface2,
                                                      const HevKrRefPtr<HevKrTopFace>& face1,
                                                      const HevKrRefPtr<HevKrTopFace>& face2,
                                                      const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                                                      const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2,
                                                      const double* lowerBound, const double* upperBound,
                                                      SegmentList& segments) {
    segments.clear();
    if (!fillet || surface1 == nullptr || surface2 == nullptr || !face1 || !face2 ||
        !fillet->SetCurrentSegment(solution)) {
        return false;
    }
    double t0 = 0.0, t1 = 0.0;
    fillet->GetDomain(&t0, &t1);
    const bool holdKind = filletKind >= 4;
    // Where the solution's centre path looped and the loop was cut out, the
    // sections over the cut fan from the centre at rest, and next to it they
    // still fan about a line through them: the strips on either side end
    // where they no longer do (searched in steps of a two-hundredth of the
    // stretch to the neighbouring cut or the solution's end).
    std::vector<double> cuts = fillet->GetLoopCuts();
    loopCutSeen = loopCutSeen || !cuts.empty();
    // A short hole: the cut widened to the trace's samples beside it and
    // then by half that width to either side, for the gap patch to close.
    const KrxInterpol* table = fillet->GetSegmentInterpol(solution);
    for (std::size_t k = 0; k + 1 < cuts.size() && cutTraceLoops == 1 && table != nullptr; k += 2) {
        double before = cuts[k], after = cuts[k + 1];
        for (int i = 0; i < table->GetCount(); ++i) {
            const double t = table->GetParameter(i);
            if (t < cuts[k] - kSameParameter) before = t;
            if (t > cuts[k + 1] + kSameParameter) {
                after = t;
                break;
            }
        }
        const double half = 0.5 * (after - before);
        cuts[k] = std::max(k == 0 ? t0 : cuts[k - 1], before - half);
        cuts[k + 1] = std::min(k + 2 < cuts.size() ? cuts[k + 2] : t1, after + half);
    }
    for (std::size_t k = 0; k + 1 < cuts.size() && cutTraceLoops == 2; k += 2) {
        const double h = 1e-5 * std::max(1.0, t1 - t0);
        const double lo = k == 0 ? t0 : cuts[k - 1], hi = k + 2 < cuts.size() ? cuts[k + 2] : t1;
        const double back = 0.005 * (cuts[k] - lo), on = 0.005 * (hi - cuts[k + 1]);
        double a = cuts[k] - std::max(back, 0.0), b = cuts[k + 1] + std::max(on, 0.0);
        while (back > 0.0 && a > lo && SectionsFanAt(fillet.Get(), a, h, approxTolerance)) a -= back;
        while (on > 0.0 && b < hi && SectionsFanAt(fillet.Get(), b, h, approxTolerance)) b += on;
        cuts[k] = a;
        cuts[k + 1] = b;
    }
    // The ends of the strips' end sections at each cut, for the check of
    // the faces beside it on the result.
    for (const double t : cuts) {
        double p1[3], p2[3];
        fillet->EvaluateFirstRail(t, p1, nullptr, nullptr);
        fillet->EvaluateSecondRail(t, p2, nullptr, nullptr);
        loopCutEnds.push_back(Krx3DPoint(p1[0], p1[1], p1[2]));
        loopCutEnds.push_back(Krx3DPoint(p2[0], p2[1], p2[2]));
    }

    Side side1;
    side1.first = true;
    side1.fillet = fillet.Get();
    side1.surface = surface1;
    side1.face = face1.Get();
    side1.holdCurve = holdCurve1.Get();
    side1.holdBranch = holdKind && holdCurve1;
    side1.untrimmed = face1->IsUntrimmed(false, 0.001);

    Side side2;
    side2.first = false;
    side2.fillet = fillet.Get();
    side2.surface = surface2;
    side2.face = face2.Get();
    side2.holdCurve = holdCurve2.Get();
    // The second side follows its hold curve only when the operator holds one.
    side2.holdBranch = holdKind && holdCurve2 && HevKrTopFilletOperator::holdCurve2;
    side2.untrimmed = face2->IsUntrimmed(false, 0.001);
    side2.boundaryCodes[0] = 4;
    side2.boundaryCodes[1] = 7;
    side2.holdCodes[0] = 10;
    side2.holdCodes[1] = 11;

    CollectSide(side1, t0, t1);
    CollectSide(side2, t0, t1);

    CompleteFromOther(side1, side2);
    ReduceToOnFaceRuns(side1);
    CompleteFromOther(side2, side1);
    ReduceToOnFaceRuns(side2);

    if (!UsableRuns(side1) || !UsableRuns(side2)) {
        return false;
    }
    if (!holdKind && !AnyInsideRuns(side2.P, side1.P) && !AnyInsideRuns(side1.P, side2.P)) {
        const std::vector<double> p1 = side1.P, p2 = side2.P;
        for (double x : p1) {
            if (side2.ContactOnFace(x, 0.001)) {
                side2.Insert(x, side2.FaceDirectionAt(x));
            }
        }
        for (double x : p2) {
            if (side1.ContactOnFace(x, 0.001)) {
                side1.Insert(x, side1.FaceDirectionAt(x));
            }
        }
        if (!UsableRuns(side1) || !UsableRuns(side2)) {
            return false;
        }
    }

    const auto& P1 = side1.P;
    const auto& D1 = side1.D;
    const auto& P2 = side2.P;
    const auto& D2 = side2.D;
    std::size_t r1 = 0, r2 = 0;  // first entry of the current run of each side
    double s1 = P1[0], s2 = P2[0];
    Krx3DVector d1s = D1[0], d2s = D2[0], d1e = D1[1], d2e = D2[1];
    double previousEnd1 = -HUGE_VAL, previousEnd2 = -HUGE_VAL;
    int advanced = 0;
    for (;;) {
        const double a1 = P1[r1], b1 = P1[r1 + 1];
        const double a2 = P2[r2], b2 = P2[r2 + 1];
        if (advanced == 2) {
            s2 = a2;
            d2s = D2[r2];
            if (!(s1 > previousEnd2)) {
                s1 = std::max(s1, a2);
            }
        } else if (advanced == 1) {
            s1 = a1;
            d1s = D1[r1];
            if (!(s2 > previousEnd1)) {
                s2 = std::max(s2, a1);
            }
        }
        const bool more1 = r1 + 2 < P1.size();
        const bool more2 = r2 + 2 < P2.size();
        double e1 = b1, e2 = b2;
        bool last = false;
        if (b1 > b2 && more2) {
            if (b1 < P2[r2 + 2]) {
                d1e = D1[r1 + 1];
            } else {
                e1 = b2;
            }
            d2e = D2[r2 + 1];
            previousEnd2 = b2;
            r2 += 2;
            advanced = 2;
        } else if (b1 < b2 && more1) {
            d1e = D1[r1 + 1];
            if (b2 < P1[r1 + 2]) {
                d2e = D2[r2 + 1];
            } else {
                e2 = b1;
            }
            previousEnd1 = b1;
            r1 += 2;
            advanced = 1;
        } else {
            d1e = D1[r1 + 1];
            d2e = D2[r2 + 1];
            last = true;
        }
        double start = std::max(s1, s2);
        double end = std::min(e1, e2);
        // A contact run that ends only where the kernel solution ends, its
        // contact inside its face there, has no boundary of its own at that
        // end: the solution ran on because the other support's surface was
        // continued past its boundary, where no support is. Such a run ends
        // where the other one leaves its face, straight across the fillet,
        // so that the fitted surface and its end curve stay on both
        // supports.
        auto noBoundary = [&](const Side& side, double value, double limit) {
            return std::fabs(value - limit) < kSameParameter && !side.OnFaceBoundary(value);
        };
        if (start < end) {
            if (s1 < start - kSameParameter && noBoundary(side1, s1, t0)) {
                s1 = start;
                d1s = side1.AcrossDirectionAt(start);
            }
            if (s2 < start - kSameParameter && noBoundary(side2, s2, t0)) {
                s2 = start;
                d2s = side2.AcrossDirectionAt(start);
            }
            if (e1 > end + kSameParameter && noBoundary(side1, e1, t1)) {
                e1 = end;
                d1e = side1.AcrossDirectionAt(end);
            }
            if (e2 > end + kSameParameter && noBoundary(side2, e2, t1)) {
                e2 = end;
                d2e = side2.AcrossDirectionAt(end);
            }
        }
        if (lowerBound != nullptr) {
            start = std::max(start, *lowerBound);
        }
        if (upperBound != nullptr) {
            end = std::min(end, *upperBound);
        }
        if (start < end) {
            // No strip runs across a cut: one ends on either side of it.
            // A cut filled with the sections of the ball standing at the
            // loop's crossing is a strip of its own between them (its
            // contact at rest there collapses to a point, and no strip's
            // rail stands still along a stretch of it).
            std::vector<double> bounds = {start};
            for (std::size_t k = 0; k + 1 < cuts.size(); k += 2) {
                if (cuts[k] > bounds.back() + kSameParameter && cuts[k + 1] < end - kSameParameter) {
                    if (cutTraceLoops == 3) {
                        const double inside = kLoopFanInside * (cuts[k + 1] - cuts[k]);
                        bounds.insert(bounds.end(), {cuts[k], cuts[k] + inside, cuts[k + 1] - inside, cuts[k + 1]});
                    } else {
                        bounds.insert(bounds.end(), {cuts[k], cuts[k + 1]});
                    }
                }
            }
            bounds.push_back(end);
            for (std::size_t k = 0; k + 1 < bounds.size(); k += 2) {
                const double a = bounds[k], b = bounds[k + 1];
                const bool atStart = k == 0, atEnd = k + 2 == bounds.size();
                // A strip's end at a cut lies straight across it.
                HevKrRefPtr<HevKrTopFilletSegment310> segment(
                    CreateTopFilletSegment(fillet.Get(), solution, segmentTolerance, this, config.Get()));
                if (segment) {
                    segment->SetRange(a, b, true);
                    segment->SetFirstContactRange(atStart ? s1 : a, atEnd ? e1 : b);
                    segment->SetFirstExits(atStart ? d1s : side1.AcrossDirectionAt(a),
                                           atEnd ? d1e : side1.AcrossDirectionAt(b));
                    segment->SetSecondContactRange(atStart ? s2 : a, atEnd ? e2 : b);
                    segment->SetSecondExits(atStart ? d2s : side2.AcrossDirectionAt(a),
                                            atEnd ? d2e : side2.AcrossDirectionAt(b));
                    segment->SetLimits(t0, t1);
                    segment->SetSupports(surface1, face1.Get(), surface2, face2.Get(), &triTangentDirection);
                    segment->SetLimitFlags((lowerBound != nullptr ? 1 : 0) + (upperBound != nullptr ? 2 : 0));
                    segment->SetEmpty(false);
                    segment->SetStandingFan(cutTraceLoops == 3 && !atStart && !atEnd && (k / 2) % 2 == 1);
                    segments.push_back(segment);
                }
            }
        }
        if (last) {
            break;
        }
    }
    return true;
}
