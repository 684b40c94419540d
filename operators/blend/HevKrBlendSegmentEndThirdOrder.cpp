// Third-order conditions at the two ends of a blend segment's section net.
// After every row received its third-order control points, the end row of
// each end should stay a plane section: the third-order point of each
// third-order side slides along the contact tangent into the plane of the
// end row (the boundary's own plane when it is planar). The inner rows follow
// with the same slide, fading linearly with the blend parameter.
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentSectionsInternal.h"

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <algorithm>
#include <cmath>

namespace {

// Points closer than this to a line or a plane count as lying on it.
constexpr double kSegThirdOnTolerance = 0.001;

// The plane in which the end row lies, apart from its third-order points;
// false when the row is not plane or its contacts and candidates are in line.
bool SegThirdSectionPlane(const HevKrSegsecContext& context, const HevKrSegsecNet& net, int row,
                          const HevKrBlendSegmentBoundary& boundary, KrxMatPlane& plane) {
    if (boundary.IsPlanar()) {
        plane = boundary.GetPlane();
    } else {
        const int c = net.formsCount;
        const Krx3DPoint p0 = net.Get(row, 0);
        const Krx3DPoint pe = net.Get(row, c - 1);
        const Krx3DLine contacts(p0, pe);
        const int first = context.continuity1 > 0 ? 1 : c - 2;
        const int second = context.continuity1 > 0 ? 2 : c - 3;
        int candidate = -1;
        for (const int index : {first, second}) {
            if (contacts.DistanceTo(net.Get(row, index)) > kSegThirdOnTolerance) {
                candidate = index;
                break;
            }
        }
        if (candidate < 0) {
            return false;
        }
        const KrxMatPlane trial(p0, pe, net.Get(row, candidate));
        double largest = 0.0;
        for (int i = 1; i <= c - 2; ++i) {
            if (i == candidate || (context.continuity1 > 2 && i == 3) || (context.continuity2 > 2 && i == c - 4)) {
                continue;
            }
            largest = std::max(largest, trial.DistanceTo(net.Get(row, i)));
        }
        if (!(largest < kSegThirdOnTolerance)) {
            return false;
        }
        plane = trial;
    }
    Krx3DPoint origin;
    Krx3DVector ax, ay;
    plane.GetOrigin(origin);
    plane.GetAxes(ax, ay);
    plane = KrxMatPlane(origin, ax, ay);
    return true;
}

// Slide of the point along dir into the plane, in units of dir; 0 when they
// do not cross.
double SegThirdSlide(const Krx3DPoint& from, const Krx3DVector& dir, const KrxMatPlane& plane) {
    const Krx3DLine line(from, dir);
    if (line.GetLength() <= 1e-15) {
        return 0.0;
    }
    double t = 0.0;
    double u = 0.0;
    double v = 0.0;
    if (plane.IntersectLine(line, t, u, v) != 1 || !std::isfinite(t)) {
        return 0.0;
    }
    return t;
}

void SegThirdApplyEnd(const HevKrSegsecContext& context, HevKrSegsecNet& net, bool atStart) {
    const int n = static_cast<int>(context.points.size());
    const HevKrBlendSegmentBoundary* boundary = atStart ? context.startBoundary : context.endBoundary;
    if (n < 1 || boundary == nullptr) {
        return;
    }
    const int c = net.formsCount;
    const int endIndex = atStart ? 0 : n - 1;
    KrxMatPlane plane;
    if (!SegThirdSectionPlane(context, net, endIndex, *boundary, plane)) {
        return;
    }
    HevKrBlendPoint* endPoint = context.points[endIndex];
    int iso1 = context.isoDirection1;
    int iso2 = context.isoDirection2;
    double kappa1 = 0.0;
    double kappa2 = 0.0;
    Krx3DVector g1, g2;
    endPoint->ComputeCrossCurvatureFrames(context.edgeTolerance, context.supportShape1, context.supportShape2, kappa1,
                                          g1, kappa2, g2, iso1, iso2, context.configVersion);
    Krx3DVector partial1, partial2;
    endPoint->GetCrossPartials(partial1, partial2, iso1, iso2);
    Krx3DVector ct1, ct2;
    endPoint->GetContactTangents(ct1, ct2);
    ct1.Normalize();
    ct2.Normalize();
    const bool side1 = context.continuity1 > 2;
    const bool side2 = context.continuity2 > 2;
    double t1 = 0.0;
    double t2 = 0.0;
    if (side1) {
        const Krx3DPoint p3 = net.Get(endIndex, 3);
        t1 = SegThirdSlide(p3, ct1, plane);
        net.Set(endIndex, 3, p3 + ct1 * t1);
    }
    if (side2) {
        const Krx3DPoint p = net.Get(endIndex, c - 4);
        t2 = SegThirdSlide(p, ct2, plane);
        net.Set(endIndex, c - 4, p + ct2 * t2);
    }
    for (int k = 1; k <= n - 2; ++k) {
        HevKrBlendPoint* point = context.points[k];
        double w = 0.0;
        const bool ok = HevKrSegsecEndWeight(context, atStart, point->GetParameter(), w);
        if (!ok) {
            break;
        }
        Krx3DVector k1, k2;
        point->GetContactTangents(k1, k2);
        k1.Normalize();
        k2.Normalize();
        if (side1) {
            net.Set(k, 3, net.Get(k, 3) + k1 * (w * t1));
        }
        if (side2) {
            net.Set(k, c - 4, net.Get(k, c - 4) + k2 * (w * t2));
        }
    }
}

}  // namespace

void HevKrSegsecApplyEndThirdOrder(const HevKrSegsecContext& context, HevKrSegsecNet& net) {
    if (!((context.continuity1 > 2 || context.continuity2 > 2) && net.formsCount > 4)) {
        return;
    }
    SegThirdApplyEnd(context, net, true);
    SegThirdApplyEnd(context, net, false);
}

void HevKrBlendSegment320::ApplyBoundaryThirdOrder(int formsCount, std::vector<double>& coordinates, int continuity1,
                                                   int continuity2, double edgeTolerance,
                                                   const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                                   const HevKrRefPtr<HevKrTopObject>& supportShape2) {
    const HevKrSegsecContext context =
        HevKrSegsecMakeContext(*this, continuity1, continuity2, edgeTolerance, supportShape1, supportShape2);
    const int rows = static_cast<int>(context.points.size());
    if (formsCount < 1 || coordinates.size() != static_cast<std::size_t>(3) * formsCount * rows) {
        return;
    }
    HevKrSegsecNet net{coordinates, formsCount, rows};
    HevKrSegsecApplyEndThirdOrder(context, net);
}
