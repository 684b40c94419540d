// The wires along which the supports are cut after the fillet surfaces are
// fitted: the contact curves of the surfaces (V start on support 1, V end on
// support 2) joined per support, and a point with a direction per support
// that tells the cut which side to keep.
#include <cmath>

#include <algorithm>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrFilletNormalCurvature.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using CurveList = std::vector<HevKrRefPtr<KrxCurve>>;

HevKrRefPtr<KrxCurve> IsoCurveAtV(const KrxNurbsDiPar& surface, double v) {
    KrxNurbsMonoForm* iso = surface.GetIsoCurve(v, false);
    return iso != nullptr ? HevKrRefPtr<KrxCurve>::Adopt(iso) : nullptr;
}

// The part of the curve on one side of t: the end part with keepEnd, else
// the start part. The curve itself when the cut fails.
HevKrRefPtr<KrxCurve> Cut(const HevKrRefPtr<KrxCurve>& curve, double t, bool keepEnd) {
    KrxCurve* other = nullptr;
    if (curve->Split(t, keepEnd, other) == 0) {
        if (other != nullptr) {
            other->Release();
        }
        return curve;
    }
    if (other != nullptr) {
        other->Release();
    }
    return curve;
}

void CloseCorners(CurveList& curves, const std::vector<int>& marks, double tolerance) {
    const int n = static_cast<int>(curves.size());
    for (int k : marks) {
        if (k < 0 || k >= n || n < 2) {
            continue;
        }
        const int next = (k + 1) % n;
        double tA = 0.0, tB = 0.0;
        const double d = CurveCurveDistance(curves[k].Get(), curves[next].Get(), tA, tB, false, 0.001, 1, 0.0, 0.0, 1);
        if (d >= 0.0 && d < tolerance) {
            curves[k] = Cut(curves[k], tA, false);
            curves[next] = Cut(curves[next], tB, true);
        }
    }
}

// The segment's contact point on support 1 (first) or 2 at t.
bool ContactPoint(HevKrTopFilletSegment* segment, bool first, double t, Krx3DPoint& point) {
    int index = 0;
    HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
    if (!fillet) {
        return false;
    }
    double p[3], d1[3], d2[3];
    if (first) {
        fillet->EvaluateFirstRail(t, p, d1, d2);
    } else {
        fillet->EvaluateSecondRail(t, p, d1, d2);
    }
    point = Krx3DPoint(p[0], p[1], p[2]);
    return true;
}

// The u of the foot of the segment's contact point at t on the surface,
// searched from (u, v); false when either is not found.
bool FootU(KrxNurbsDiPar& surface, HevKrTopFilletSegment* segment, bool first, double t, double u, double v,
           double& foot) {
    Krx3DPoint point;
    if (!ContactPoint(segment, first, t, point)) {
        return false;
    }
    double uv[2] = {u, v};
    if (surface.ClosestPoint(point, uv, true) < 0.0) {
        return false;
    }
    foot = uv[0];
    return true;
}

// Where a contact curve of a surface is cut: start (keeps what follows) and
// end (keeps what precedes), each when set.
struct Cuts {
    bool hasStart = false, hasEnd = false;
    double start = 0.0, end = 0.0;
};

// A cut at a contact's end moved on along the surface's edge v by the
// margin (a length), outwards (towards u0 for a start cut, u1 for an end
// cut), never past the surface's end.
double RunOnPast(const KrxNurbsDiPar& surface, double u, double v, double margin, bool atEnd) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    Krx3DVector su, sv;
    const double uv[2] = {u, v};
    surface.EvaluateFirstTo(uv, su, sv);
    const double speed = su.Length();
    if (!(speed > 1e-12)) {
        return u;
    }
    const double du = margin / speed;
    return atEnd ? std::min(u1, u + du) : std::max(u0, u - du);
}

HevKrRefPtr<KrxCurve> ApplyCuts(HevKrRefPtr<KrxCurve> curve, const Cuts& cuts) {
    if (cuts.hasStart) {
        curve = Cut(curve, cuts.start, true);
    }
    if (cuts.hasEnd) {
        curve = Cut(curve, cuts.end, false);
    }
    return curve;
}


// The foot of the point on the nearest of the surfaces; false when none
// answers.
bool FootOnSupport(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const Krx3DPoint& point,
                   Krx3DPoint& foot) {
    double best = -1.0;
    for (const auto& surface : surfaces) {
        if (!surface) {
            continue;
        }
        double uv[2] = {0.0, 0.0};
        const double d = surface->ClosestPoint(point, uv, false);
        if (d < 0.0 || (best >= 0.0 && d >= best)) {
            continue;
        }
        Krx3DPoint q;
        surface->EvaluatePointTo(uv, q);
        best = d;
        foot = q;
    }
    return best >= 0.0;
}

// The box of a surface's control points, which holds the surface; false
// where it holds nothing sure (a weight that is not positive, a value that
// is not finite).
struct SurfaceBox {
    bool boxed = false;
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
};

SurfaceBox ControlBoxOf(const KrxNurbsDiPar* surface) {
    SurfaceBox box;
    if (surface == nullptr) return box;
    const Krx3AxesArray& net = surface->GetControlArray();
    const int nU = net.GetSize1(), nV = net.GetSize2(), dim = net.GetSize3();
    const bool rational = surface->IsRational();
    const int coords = rational ? dim - 1 : dim;
    if (nU < 1 || nV < 1 || coords != 3) return box;
    for (int c = 0; c < 3; ++c) box.lo[c] = HUGE_VAL, box.hi[c] = -HUGE_VAL;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double* p = net.GetVectorPointer(i, j);
            const double w = rational ? p[dim - 1] : 1.0;
            if (!(w > 0.0) || !std::isfinite(w)) return SurfaceBox();
            for (int c = 0; c < 3; ++c) {
                const double x = p[c] / w;
                if (!std::isfinite(x)) return SurfaceBox();
                box.lo[c] = std::min(box.lo[c], x);
                box.hi[c] = std::max(box.hi[c], x);
            }
        }
    }
    box.boxed = true;
    return box;
}

// Whether the nearest foot of the point on the surfaces (FootOnSupport's)
// lies within `reach` of it. A surface whose control box lies farther than
// the reach (beyond its rounding) holds no point that near, and is not
// searched: where the nearest foot lies within the reach, its surface is
// among those searched, and is still the nearest of them.
bool FootOnSupportWithin(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const std::vector<SurfaceBox>& boxes,
                         const Krx3DPoint& point, double reach) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> near;
    for (size_t k = 0; k < surfaces.size(); ++k) {
        if (!surfaces[k]) continue;
        if (k < boxes.size() && boxes[k].boxed) {
            double gap2 = 0.0, size = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double g = std::max(boxes[k].lo[c] - point[c], point[c] - boxes[k].hi[c]);
                if (g > 0.0) gap2 += g * g;
                size = std::max({size, std::fabs(boxes[k].lo[c]), std::fabs(boxes[k].hi[c])});
            }
            const double slack = reach * (1.0 + 1e-9) + 1e-9 * size;
            if (gap2 > slack * slack) continue;
        }
        near.push_back(surfaces[k]);
    }
    Krx3DPoint foot;
    return !near.empty() && FootOnSupport(near, point, foot) && (foot - point).Length() <= reach;
}

// A variable radius round a closed spine runs from the law's first value to
// its last: the chain does not close on itself, its contacts come back to
// where they started beside themselves, one step away. The contact list is
// closed across that step by a piece on the support (the chord's points
// carried onto the support, a line when they do not move), so that the cut
// goes round. False, the list unchanged, when its ends lie farther apart
// than the step can be or no foot is found.
bool CloseAcrossSeam(CurveList& curves, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& support, double step,
                     double tolerance) {
    if (curves.empty() || !curves.front() || !curves.back()) {
        return false;
    }
    double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
    curves.back()->GetDomain(a0, a1);
    curves.front()->GetDomain(b0, b1);
    double pa[3], pb[3];
    curves.back()->Evaluate(a1, pa);
    curves.front()->Evaluate(b0, pb);
    const Krx3DPoint from(pa[0], pa[1], pa[2]), to(pb[0], pb[1], pb[2]);
    const double gap = (to - from).Length();
    if (gap < 0.001) {
        return true;
    }
    if (gap > step) {
        return false;
    }
    constexpr int kSeamPoints = 33;
    std::vector<double> values;
    bool straight = true;
    for (int k = 0; k < kSeamPoints; ++k) {
        const double s = double(k) / (kSeamPoints - 1);
        Krx3DPoint p = from + (to - from) * s;
        if (k > 0 && k + 1 < kSeamPoints) {
            Krx3DPoint foot;
            if (!FootOnSupport(support, p, foot)) {
                return false;
            }
            if ((foot - p).Length() > 0.1 * tolerance) {
                straight = false;
            }
            p = foot;
        }
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    if (straight) {
        values = {from[0], from[1], from[2], to[0], to[1], to[2]};
    }
    const int count = static_cast<int>(values.size() / 3);
    std::vector<double> knots(static_cast<size_t>(count));
    std::vector<int> multiplicities(static_cast<size_t>(count), 1);
    for (int k = 0; k < count; ++k) {
        knots[size_t(k)] = gap * k / (count - 1);
    }
    multiplicities.front() = multiplicities.back() = 2;
    HevKrRefPtr<KrxCurve> piece = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(
        values, KrxKnotVector(2, count, knots.data(), multiplicities.data()), 3, 1, false));
    curves.push_back(piece);
    return true;
}

}  // namespace

void HevKrTopFilletOperator::ComputeSupportTrimWires(HevKrRefPtr<HevKrTopFactory>& factory, const SegmentList* segments,
                                                     const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                                     const std::vector<int>& cornerKinds, ObjectHolder& wire1,
                                                     ObjectHolder& wire2, Krx3DPoint& keepPoint1,
                                                     Krx3DVector& keepDirection1, Krx3DPoint& keepPoint2,
                                                     Krx3DVector& keepDirection2, bool closed,
                                                     const std::vector<ContactCurve>* contactCurves) {
    // The curve given for the surface's contact on the support, or null.
    auto givenContact = [&](std::size_t i, int support) -> HevKrRefPtr<KrxCurve> {
        if (contactCurves == nullptr) return nullptr;
        for (const ContactCurve& c : *contactCurves) {
            if (c.surface == static_cast<int>(i) && c.support == support && c.curve) return c.curve;
        }
        return nullptr;
    };
    HevKrTopFilletSegment* firstSegment =
        segments != nullptr && !segments->empty() ? (*segments)[0].Get() : nullptr;
    // Where a surface's section has shrunk to a point at its start (the
    // upright ball of a box corner ending where the top strips' contacts
    // cross), the fillet has no tangent plane of its own there: the cross
    // of the two rails' tangents stands in for it, and a fit made closer
    // puts its first rows so near each other that it turns with their
    // rounding, the side kept a toss. The keep point moves on along its
    // rail, by steps doubling from a thousandth of the surface to its
    // middle, to the nearest place where the section is wider than ten
    // times the fit tolerance (the widest of those looked at where none is).
    auto awayFromPoint = [&](KrxNurbsDiPar& s, double start, double v) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        s.GetDomain(u0, u1, v0, v1);
        Krx3DVector su, sv;
        const double at[2] = {start, v};
        s.EvaluateFirstTo(at, su, sv);
        if (!(sv.Length() < 0.001) || !(u1 > start)) return start;
        const double wide = 10.0 * std::max(approxTolerance, 1e-6);
        double best = start, widest = -1.0;
        for (double share = 1.0 / 1024.0; share <= 0.5; share *= 2.0) {
            const double u = start + share * (u1 - start);
            const double a[2] = {u, v0}, b[2] = {u, v1};
            Krx3DPoint pa, pb;
            s.EvaluatePointTo(a, pa);
            s.EvaluatePointTo(b, pb);
            const double width = pa.DistanceTo(pb);
            if (width > widest) {
                widest = width;
                best = u;
            }
            if (width > wide) return u;
        }
        return best;
    };
    // The keep points and directions at u1 and u2 of the first surface.
    auto keepAt = [&](KrxNurbsDiPar& s, double start1, double start2) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        s.GetDomain(u0, u1, v0, v1);
        start1 = awayFromPoint(s, start1, v0);
        start2 = awayFromPoint(s, start2, v1);
        Krx3DVector su, sv;
        const double p1[2] = {start1, v0};
        s.EvaluatePointTo(p1, keepPoint1);
        s.EvaluateFirstTo(p1, su, sv);
        if (sv.Length() < 0.001) {
            Krx3DVector otherSu, unused;
            const double across[2] = {start1, v1};
            s.EvaluateFirstTo(across, otherSu, unused);
            sv = otherSu;
        }
        keepDirection1 = su.Cross(sv);
        keepDirection1.Normalize();
        const double p2[2] = {start2, v1};
        s.EvaluatePointTo(p2, keepPoint2);
        s.EvaluateFirstTo(p2, su, sv);
        Krx3DVector against = -sv;
        if (sv.Length() < 0.001) {
            Krx3DVector otherSu, unused;
            const double across[2] = {start2, v0};
            s.EvaluateFirstTo(across, otherSu, unused);
            against = otherSu;
        }
        keepDirection2 = su.Cross(against);
        keepDirection2.Normalize();
    };
    if (!surfaces.empty() && surfaces.front()) {
        KrxNurbsDiPar& s = *surfaces.front();
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        s.GetDomain(u0, u1, v0, v1);
        // The keep points sit where the first segment's contacts start, when
        // the surface was extended before them.
        double start1 = u0, start2 = u0;
        if (firstSegment != nullptr) {
            double a = 0.0, b = 0.0;
            firstSegment->GetFirstContactRange(&a, &b);
            double foot = 0.0;
            if (a > start1 && FootU(s, firstSegment, true, a, std::min(u1, a), v0, foot)) {
                start1 = foot;
            }
            firstSegment->GetSecondContactRange(&a, &b);
            if (a > start2 && FootU(s, firstSegment, false, a, std::min(u1, a), v1, foot)) {
                start2 = foot;
            }
        }
        keepAt(s, start1, start2);
        // A first surface whose rail on a support is one point (a standing
        // ball sweeping a sphere's corner) has no tangent along it there:
        // that support's keep point and direction come from the next
        // surface's start, the same point on the same contact.
        const double pointTolerance = std::max(approxTolerance, 1e-6);
        if (!closed && surfaces.size() > 1 && surfaces[1]) {
            double n0 = 0.0, n1 = 0.0, m0 = 0.0, m1 = 0.0;
            surfaces[1]->GetDomain(n0, n1, m0, m1);
            const Krx3DPoint point1 = keepPoint1, point2 = keepPoint2;
            const Krx3DVector direction1 = keepDirection1, direction2 = keepDirection2;
            const bool point1Rail = fillet_surface::RailIsPoint(s, true, pointTolerance),
                       point2Rail = fillet_surface::RailIsPoint(s, false, pointTolerance);
            if (point1Rail || point2Rail) {
                keepAt(*surfaces[1], n0, n0);
                if (!point1Rail) {
                    keepPoint1 = point1;
                    keepDirection1 = direction1;
                }
                if (!point2Rail) {
                    keepPoint2 = point2;
                    keepDirection2 = direction2;
                }
            }
        }
    }

    // Ten times the fit tolerance: well past any fitted contact's distance
    // from its true one.
    const double margin = 10.0 * approxTolerance;
    // Whether the segment's contact on support 1 (first) or 2 ends at t
    // inside its support: farther than the fit tolerance from the
    // support's boundary. False where the support is not known or has no
    // boundary, and where the point lies on a join of two of the support's
    // faces: the chain was segmented there (a panel's stretch of the contact
    // shorter than a segment beside the fillet's end) and the surface
    // reaches on over the next face to the fillet's end.
    auto endsInside = [&](HevKrTopFilletSegment* segment, bool first, double t) {
        const HevKrRefPtr<HevKrTopBody> support(first ? support1 : support2);
        Krx3DPoint point;
        if (!support || support->GetDimensionKind() != 2 || !ContactPoint(segment, first, t, point)) return false;
        const double tolerance = std::max(approxTolerance, 1e-6);
        const double apart = support->DistanceToPoint(point, 0.0);
        if (!(std::isfinite(apart) && apart > tolerance && apart < 1e50)) return false;
        if (support->GetNumberOfFaces() < 2) return true;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<double> distances;
        support->GetFacesAtPoint(point, faces, distances, nullptr, tolerance);
        return std::count_if(distances.begin(), distances.end(), [&](double d) { return d <= tolerance; }) < 2;
    };
    // Where a ball stands still at an open chain's end tangent to a round
    // of one support along a whole arc (the upright ball of a box corner
    // whose top edges were rounded first at its own radius: its sphere
    // touches the strip there along the strip's section), the last strip
    // sweeps that sphere with its rail on the other support and its end
    // section lying on this one. The contact on this support then runs on
    // from the rail's end along that section, and so must the cut: the
    // rails alone end inside the support and cut nothing there. The
    // section counts as lying on the support where it is longer than the
    // tolerance and every one of its samples is within the fit tolerance
    // of the support; the curve is oriented from the end of the rail on
    // that support to the other rail's end (at the chain's start, the
    // other way round).
    const double onTolerance = std::max(approxTolerance, 1e-6);
    // The support faces' boxes, made once for the four end sections: a
    // support of many faces is searched only where a sample comes near.
    std::vector<SurfaceBox> boxes1, boxes2;
    auto sectionOnSupport = [&](const KrxNurbsDiPar& s, double u, bool first) -> HevKrRefPtr<KrxCurve> {
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& support = first ? support1FaceSurfaces : support2FaceSurfaces;
        if (support.empty()) return nullptr;
        std::vector<SurfaceBox>& boxes = first ? boxes1 : boxes2;
        if (boxes.size() != support.size()) {
            boxes.clear();
            for (const auto& surface : support) boxes.push_back(ControlBoxOf(surface.Get()));
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        s.GetDomain(u0, u1, v0, v1);
        constexpr int kSamples = 16;
        double length = 0.0;
        Krx3DPoint previous;
        for (int k = 0; k <= kSamples; ++k) {
            const double uv[2] = {u, v0 + (v1 - v0) * k / kSamples};
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            if (k > 0) length += (p - previous).Length();
            previous = p;
            if (!FootOnSupportWithin(support, boxes, p, onTolerance)) return nullptr;
        }
        if (!(length > 10.0 * onTolerance)) return nullptr;
        KrxNurbsMonoForm* iso = s.GetIsoCurve(u, true);
        if (iso == nullptr) return nullptr;
        return HevKrRefPtr<KrxCurve>::Adopt(iso);
    };
    CurveList side1, side2;
    std::vector<int> marks1, marks2;
    HevKrRefPtr<KrxCurve> startSection1, startSection2, endSection1, endSection2;
    if (!closed && !surfaces.empty() && surfaces.front() && (cornerKinds.empty() || cornerKinds.front() == 0)) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surfaces.front()->GetDomain(u0, u1, v0, v1);
        startSection1 = sectionOnSupport(*surfaces.front(), u0, true);
        startSection2 = sectionOnSupport(*surfaces.front(), u0, false);
        if (startSection1) startSection1->Reverse();
    }
    if (!closed && !surfaces.empty() && surfaces.back() &&
        (surfaces.size() > cornerKinds.size() || cornerKinds[surfaces.size() - 1] == 0)) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surfaces.back()->GetDomain(u0, u1, v0, v1);
        endSection1 = sectionOnSupport(*surfaces.back(), u1, true);
        endSection2 = sectionOnSupport(*surfaces.back(), u1, false);
        if (endSection2) endSection2->Reverse();
    }
    // A rail that is one point (the ball standing while its contact on the
    // other support runs round) adds nothing to its wire where a section
    // on that support carries the contact on: it is left out. So is one
    // between two neighbours (the fan of a ball standing where its centre
    // path loops): their rails meet at that point, and a curve of no
    // length there makes an edge of no length in the support's trim, whose
    // loop then reads as crossing itself.
    auto pointRailLeftOut = [&](std::size_t i, bool first) {
        const bool carried = first ? ((i == 0 && startSection1) || (i + 1 == surfaces.size() && endSection1))
                                   : ((i == 0 && startSection2) || (i + 1 == surfaces.size() && endSection2));
        const bool between = surfaces.size() > 2 && (closed || (i > 0 && i + 1 < surfaces.size()));
        return (carried || between) && fillet_surface::RailIsPoint(*surfaces[i], first, onTolerance);
    };
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        if (!surfaces[i]) {
            continue;
        }
        const int kind = i < cornerKinds.size() ? cornerKinds[i] : 0;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surfaces[i]->GetDomain(u0, u1, v0, v1);
        // An open chain's first and last surfaces may reach beyond their
        // segment's contacts: their contact curves are cut back to them, but
        // run on past them by a margin. A contact ends where it leaves its
        // face, and the fitted contact curve lies within the fit tolerance of
        // it on either side: cut back exactly, the wire's end falls inside
        // the face about as often as outside, and a wire that ends inside
        // the face cuts nothing. A contact that ends inside its support
        // (the other support ended first) is cut back exactly: the wire
        // cuts nothing there either way, and where a later attempt prolongs
        // it to the support's boundary, the support's contact edge ends where
        // the prolongation starts, which must be the fillet's corner, not a
        // margin beyond it along the fillet's free end.
        Cuts cuts1, cuts2;
        HevKrTopFilletSegment* segment =
            segments != nullptr && i < segments->size() ? (*segments)[i].Get() : nullptr;
        // A segment made of several pieces (a contact crossing a join of
        // its support's faces traced face by face) starts with its chain's
        // first piece and ends with its last: their contact ranges, in
        // their own kernel fillets' parameters, say where the contacts end.
        // The segment's own ranges end at the join.
        HevKrTopFilletSegment* const head = segment != nullptr ? segment->GetChainFirst() : nullptr;
        HevKrTopFilletSegment* const tail = segment != nullptr ? segment->GetChainLast() : nullptr;
        if (segment != nullptr && !closed) {
            double s1 = 0.0, e1 = 0.0, s2 = 0.0, e2 = 0.0, unused = 0.0;
            head->GetFirstContactRange(&s1, &unused);
            head->GetSecondContactRange(&s2, &unused);
            tail->GetFirstContactRange(&unused, &e1);
            tail->GetSecondContactRange(&unused, &e2);
            double foot = 0.0;
            // A piece other than the segment has parameters of its own: its
            // contact's end is told on the surface by its foot there.
            const bool ownHead = head == segment, ownTail = tail == segment;
            if (i == 0) {
                double a = u0;
                if (!ownHead || a < s1 || a < s2) {
                    a += 0.001;
                    if ((!ownHead || s1 > a) && FootU(*surfaces[i], head, true, s1, ownHead ? s1 : u0, v0, foot) &&
                        (ownHead || foot > a)) {
                        cuts1.hasStart = true;
                        cuts1.start = endsInside(head, true, s1) ? foot
                                      : RunOnPast(*surfaces[i], foot, v0, margin, false);
                    }
                    if ((!ownHead || s2 > a) && FootU(*surfaces[i], head, false, s2, ownHead ? s2 : u0, v1, foot) &&
                        (ownHead || foot > a)) {
                        cuts2.hasStart = true;
                        cuts2.start = endsInside(head, false, s2) ? foot
                                      : RunOnPast(*surfaces[i], foot, v1, margin, false);
                    }
                }
            }
            if (i + 1 == surfaces.size()) {
                double a = u1;
                if (!ownTail || a > e1 || a > e2) {
                    a -= 0.001;
                    if ((!ownTail || e1 < a) && FootU(*surfaces[i], tail, true, e1, ownTail ? e1 : u1, v0, foot) &&
                        (ownTail || foot < a)) {
                        cuts1.hasEnd = true;
                        cuts1.end = endsInside(tail, true, e1) ? foot
                                    : RunOnPast(*surfaces[i], foot, v0, margin, true);
                    }
                    if ((!ownTail || e2 < a) && FootU(*surfaces[i], tail, false, e2, ownTail ? e2 : u1, v1, foot) &&
                        (ownTail || foot < a)) {
                        cuts2.hasEnd = true;
                        cuts2.end = endsInside(tail, false, e2) ? foot
                                    : RunOnPast(*surfaces[i], foot, v1, margin, true);
                    }
                }
            }
        }
        // Sections on a support at the chain's start come before the rails.
        if (i == 0) {
            if (startSection1) side1.push_back(startSection1);
            if (startSection2) side2.push_back(startSection2);
        }
        if (kind != 2 && !pointRailLeftOut(i, true)) {
            HevKrRefPtr<KrxCurve> given = givenContact(i, 1);
            if (HevKrRefPtr<KrxCurve> c = given ? given : IsoCurveAtV(*surfaces[i], v0)) {
                side1.push_back(given ? c : ApplyCuts(c, cuts1));
                const int index = static_cast<int>(side1.size()) - 1;
                if (kind == 4) {
                    marks1.push_back(index);
                } else if (kind == 1) {
                    if (index > 0) {
                        marks1.push_back(index - 1);
                    }
                    marks1.push_back(index);
                }
            }
        }
        if (kind != 1 && !pointRailLeftOut(i, false)) {
            HevKrRefPtr<KrxCurve> given = givenContact(i, 2);
            if (HevKrRefPtr<KrxCurve> c = given ? given : IsoCurveAtV(*surfaces[i], v1)) {
                side2.push_back(given ? c : ApplyCuts(c, cuts2));
                const int index = static_cast<int>(side2.size()) - 1;
                if (kind == 3) {
                    marks2.push_back(index);
                } else if (kind == 2) {
                    if (index > 0) {
                        marks2.push_back(index - 1);
                    }
                    marks2.push_back(index);
                }
            }
        }
    }
    // ... and those at its end after them.
    if (endSection1) side1.push_back(endSection1);
    if (endSection2) side2.push_back(endSection2);
    CloseCorners(side1, marks1, approxTolerance);
    CloseCorners(side2, marks2, approxTolerance);

    for (CurveList* list : {&side1, &side2}) {
        if (closed && list->size() == 1) {
            double a = 0.0, b = 0.0;
            list->front()->GetDomain(a, b);
            KrxCurve* second = nullptr;
            if (list->front()->Split(0.5 * (a + b), false, second) != 0 && second != nullptr) {
                list->push_back(HevKrRefPtr<KrxCurve>::Adopt(second));
            } else if (second != nullptr) {
                second->Release();
            }
        }
    }

    // A chain left open by a law round a closed spine is closed across the
    // law's step where its contacts come back to their start.
    bool closed1 = closed, closed2 = closed;
    if (!closed && spineWire && spineWire->IsClosed()) {
        const double step = 2.0 * (GetMaxRadius() - GetMinRadius()) + positionTolerance;
        closed1 = CloseAcrossSeam(side1, support1FaceSurfaces, step, approxTolerance);
        closed2 = CloseAcrossSeam(side2, support2FaceSurfaces, step, approxTolerance);
    }

    auto join = [&](const CurveList& curves, ObjectHolder& wire, bool closedWire) {
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        if (factory) {
            for (const auto& curve : curves) {
                HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(config.Get(), curve, false);
                if (body) {
                    bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
                }
            }
        }
        HevKrTopAssembleOperator assemble(bodies, journal.Get());
        assemble.SetTolerances(assembleTolerance, 0.001);
        if (closedWire) {
            assemble.SetMode(true);
        }
        assemble.Execute();
        HevKrRefPtr<HevKrTopObject> result;
        int count = 0;
        assemble.GetResultInfo(result, count);
        if (result) {
            wire = result;
        }
    };
    join(side1, wire1, closed1);
    join(side2, wire2, closed2);
}
