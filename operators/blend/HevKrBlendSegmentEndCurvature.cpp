// Curvature conditions at the two ends of a blend segment's section net.
// Where an end's boundary record asks for a point condition on a side (or is
// planar), the curvature control point of that side in the end row slides
// along the support's direction along the contact into the plane that gives
// the end section the support's cross curvature in the tangent plane; with
// point mode 2 it is then pulled toward the record's point. The rows toward
// the other end follow with the same slide, fading linearly with the blend
// parameter.
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentSectionsInternal.h"

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <cmath>

namespace {

// One side of one end: the slide and correction that the rows receive.
struct SegCurvSide {
    bool active = false;
    bool substitute = false;  // slide along the unit contact tangent, correct along the unit leg
    double slide = 0.0;       // along the slide direction, in its units
    double correction = 0.0;  // along the correction direction, in its units
};

// Crossing parameter of the line (from, dir) with the plane, in units of dir;
// false when they do not cross (the slide is then 0).
bool SegCurvCrossPlane(const Krx3DPoint& from, const Krx3DVector& dir, const KrxMatPlane& plane, double& t) {
    t = 0.0;
    const Krx3DLine line(from, dir);
    if (line.GetLength() <= 1e-15) {
        return false;
    }
    double u = 0.0;
    double v = 0.0;
    const int met = plane.IntersectLine(line, t, u, v);
    if (met != 1 || !std::isfinite(t)) {
        t = 0.0;
        return false;
    }
    return true;
}

// The end row's slide for one side. contact, leg and curvature indices of
// the side in the row.
void SegCurvSolveEndSide(const HevKrSegsecNet& net, int row, int i0, int i1, int i2, double kappa,
                         const Krx3DVector& curvatureDir, const Krx3DVector& normal, const Krx3DVector& slideDir,
                         const Krx3DVector& contactTangent, const Krx3DVector& unitLeg, Krx3DVector correctionDir,
                         int pointMode, const Krx3DPoint& givenPoint, bool planar, const KrxMatPlane& boundaryPlane,
                         double rho, bool revision, SegCurvSide& side) {
    const Krx3DPoint p0 = net.Get(row, i0);
    const Krx3DPoint p1 = net.Get(row, i1);
    const Krx3DPoint p2 = net.Get(row, i2);
    const Krx3DVector leg = p1 - p0;
    const Krx3DVector across = normal.Cross(leg).GetNormalized();
    if (!planar && across.SquaredLength() == 0.0) {
        // A zero leg, or one along the normal, fixes no curvature plane.
        return;
    }
    double height = leg.SquaredLength() * kappa * rho;
    if (across.Dot(curvatureDir) < 0.0) {
        height = -height;
    }
    Krx3DPoint target = p0 + across * height;
    if (pointMode == 2) {
        target = givenPoint;
    }
    KrxMatPlane plane(target, across);
    if (planar) {
        Krx3DPoint origin;
        Krx3DVector ax, ay;
        boundaryPlane.GetOrigin(origin);
        boundaryPlane.GetAxes(ax, ay);
        plane.SetOrigin(origin);
        plane.SetAxes(ax, ay);
    }
    double t = 0.0;
    SegCurvCrossPlane(p2, slideDir, plane, t);
    Krx3DVector winner = slideDir;
    if (revision && !side.substitute) {
        double tTangent = 0.0;
        if (SegCurvCrossPlane(p2, contactTangent, plane, tTangent) && std::fabs(t) - 0.001 > std::fabs(tTangent)) {
            t = tTangent;
            winner = contactTangent;
            correctionDir = unitLeg;
            side.substitute = true;
        }
    }
    side.slide = t;
    if (pointMode == 2) {
        const Krx3DPoint crossing = p2 + winner * t;
        const Krx3DLine correctionLine(crossing, correctionDir);
        if (correctionLine.GetLength() > 1e-15) {
            double u = 0.0;
            correctionLine.GetParameter(target, u);
            side.correction = std::isfinite(u) ? u : 0.0;
        }
    }
}

void SegCurvApplyEnd(const HevKrSegsecContext& context, HevKrSegsecNet& net, bool atStart, const int modes[2]) {
    const int n = static_cast<int>(context.points.size());
    const HevKrBlendSegmentBoundary* boundary = atStart ? context.startBoundary : context.endBoundary;
    if (n < 1 || boundary == nullptr) {
        return;
    }
    const int pm1 = boundary->GetPointMode1();
    const int pm2 = boundary->GetPointMode2();
    const bool pl = boundary->IsPlanar();
    const int c1 = context.continuity1;
    const int c2 = context.continuity2;
    const bool side1Asked = (pm1 > 0 || pl) && c1 > 1;
    const bool side2Asked = (pm2 > 0 || pl) && c2 > 1;
    if (!((side1Asked || side2Asked) && net.formsCount > 3)) {
        return;
    }
    // A point condition on a third-order side needs room for both sides'
    // third-order points.
    if (context.revision && (pm1 == 2 || pm2 == 2) && (c1 > 2 || c2 > 2)) {
        const int raise = c1 + c2 + 2 - net.formsCount;
        if (raise > 0) {
            int perRow = net.formsCount;
            ElevateSectionRows(net.rowCount, perRow, raise, net.coordinates);
            net.formsCount = perRow;
        }
    }
    const int c = net.formsCount;
    const int last = c - 1;
    const int endIndex = atStart ? 0 : n - 1;
    HevKrBlendPoint* endPoint = context.points[endIndex];

    // No sharp-edge directions at the start; the base version uses the
    // shapes at both ends and lets the point choose the iso directions.
    int iso1 = context.revision ? context.isoDirection1 : -1;
    int iso2 = context.revision ? context.isoDirection2 : -1;
    const bool withShapes = !atStart || !context.revision;
    double kappa1 = 0.0;
    double kappa2 = 0.0;
    Krx3DVector g1, g2;
    endPoint->ComputeCrossCurvatureFrames(context.edgeTolerance, withShapes ? context.supportShape1 : nullptr,
                                          withShapes ? context.supportShape2 : nullptr, kappa1, g1, kappa2, g2, iso1,
                                          iso2, context.configVersion);
    Krx3DVector t1, t2;
    endPoint->GetCrossPartials(t1, t2, iso1, iso2);
    Krx3DVector ct1, ct2;
    endPoint->GetContactTangents(ct1, ct2);
    ct1.Normalize();
    ct2.Normalize();
    SegCurvSide side1;
    SegCurvSide side2;
    side1.substitute = modes[0] == 2 || pl;
    side2.substitute = modes[1] == 2 || pl;
    if (side1.substitute) {
        t1 = ct1;
    }
    if (side2.substitute) {
        t2 = ct2;
    }
    Krx3DVector n1, n2;
    endPoint->GetOrientedNormals(n1, n2, context.orientation1, context.orientation2);
    Krx3DVector x1, x2;
    endPoint->GetCrossDerivatives(x1, x2, iso1, iso2);
    const Krx3DVector leg1 = (net.Get(endIndex, 1) - net.Get(endIndex, 0)).GetNormalized();
    const Krx3DVector leg2 = (net.Get(endIndex, last - 1) - net.Get(endIndex, last)).GetNormalized();
    if (modes[0] == 2) {
        x1 = leg1;
    }
    if (modes[1] == 2) {
        x2 = leg2;
    }
    const double rho = static_cast<double>(c - 1) / static_cast<double>(c - 2);
    const KrxMatPlane& boundaryPlane = boundary->GetPlane();
    if (side1Asked) {
        side1.active = true;
        SegCurvSolveEndSide(net, endIndex, 0, 1, 2, kappa1, g1, n1, t1, ct1, leg1, x1, pm1, boundary->GetPoint1(), pl,
                            boundaryPlane, rho, context.revision, side1);
    }
    if (side2Asked) {
        side2.active = true;
        SegCurvSolveEndSide(net, endIndex, last, last - 1, last - 2, kappa2, g2, n2, t2, ct2, leg2, x2, pm2,
                            boundary->GetPoint2(), pl, boundaryPlane, rho, context.revision, side2);
    }

    // The end row and the rows toward the other end (that end's row
    // excluded), fading with the blend parameter.
    const int kFrom = atStart ? 0 : 1;
    const int kTo = atStart ? n - 2 : n - 1;
    for (int k = kFrom; k <= kTo; ++k) {
        HevKrBlendPoint* point = context.points[k];
        double w = 1.0;
        if (k != endIndex) {
            const bool ok = HevKrSegsecEndWeight(context, atStart, point->GetParameter(), w);
            if (!ok) {
                continue;
            }
        }
        Krx3DVector s1, s2;
        point->GetCrossPartials(s1, s2, iso1, iso2);
        Krx3DVector k1, k2;
        point->GetContactTangents(k1, k2);
        if (side1.substitute) {
            s1 = k1.GetNormalized();
        }
        if (side2.substitute) {
            s2 = k2.GetNormalized();
        }
        Krx3DVector y1, y2;
        if (!pl) {
            point->GetCrossDerivatives(y1, y2, iso1, iso2);
            if (side1.substitute) {
                y1 = (net.Get(k, 1) - net.Get(k, 0)).GetNormalized();
            }
            if (side2.substitute) {
                y2 = (net.Get(k, last - 1) - net.Get(k, last)).GetNormalized();
            }
        }
        if (side1.active) {
            net.Set(k, 2, net.Get(k, 2) + s1 * (w * side1.slide) + y1 * (w * side1.correction));
        }
        if (side2.active) {
            net.Set(k, last - 2, net.Get(k, last - 2) + s2 * (w * side2.slide) + y2 * (w * side2.correction));
        }
    }
}

}  // namespace

void HevKrSegsecApplyEndCurvatures(const HevKrSegsecContext& context, HevKrSegsecNet& net,
                                   const int tangentModes[4]) {
    SegCurvApplyEnd(context, net, true, tangentModes);
    SegCurvApplyEnd(context, net, false, tangentModes + 2);
}

void HevKrBlendSegment320::ApplyBoundaryCurvatures(int& formsCount, std::vector<double>& coordinates,
                                                   int continuity1, int continuity2, double edgeTolerance,
                                                   const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                                   const HevKrRefPtr<HevKrTopObject>& supportShape2,
                                                   const int tangentModes[4]) {
    const HevKrSegsecContext context =
        HevKrSegsecMakeContext(*this, continuity1, continuity2, edgeTolerance, supportShape1, supportShape2);
    const int rows = static_cast<int>(context.points.size());
    if (formsCount < 1 || coordinates.size() != static_cast<std::size_t>(3) * formsCount * rows) {
        return;
    }
    HevKrSegsecNet net{coordinates, formsCount, rows};
    HevKrSegsecApplyEndCurvatures(context, net, tangentModes);
    formsCount = net.formsCount;
}
