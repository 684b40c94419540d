// Tangent conditions at the two ends of a blend segment's section net. Where
// an end's boundary record asks for a leg direction on a side (or is planar),
// the inner point of that side's tangent leg in the end row slides along the
// support's direction along the contact until the leg points the required
// way; the inner rows follow with the same slide, fading linearly with the
// blend parameter toward the other end.
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentSectionsInternal.h"

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kSegTanDegreesPerRadian = 57.29577951308232;
// Corrections up to this angle (degrees) keep the leg's length.
constexpr double kSegTanKeepAngle = 5.0;
// Angles (degrees) at or below this need no correction.
constexpr double kSegTanNoChangeAngle = 0.01;
// A slide direction this close (radians) to the required one is replaced by
// the contact tangent.
constexpr double kSegTanSubstituteAngle = 0.0872664626;

Krx3DVector SegTanUnit(const Krx3DVector& v) {
    return v.GetNormalized();
}

// One side of one end: everything the end row's correction hands to the
// inner rows.
struct SegTanSide {
    double angle = 0.0;      // degrees between the end leg and the required direction
    bool keep = false;       // the legs keep their lengths
    bool substitute = false; // slide along the unit contact tangent
    double slide = 0.0;      // slide of the end row's inner point, in units of its slide direction
};

// Crossing of the slide line (from the leg's inner point) with the line
// through the contact in the required direction. True and the crossing
// parameters when they cross.
bool SegTanCross(const Krx3DPoint& inner, const Krx3DVector& slideDir, const Krx3DPoint& contact,
                 const Krx3DVector& required, double& tSlide, double& tRequired) {
    Krx3DLine slideLine(inner, slideDir);
    if (slideLine.GetLength() <= 1e-15) {
        return false;
    }
    const Krx3DLine requiredLine(contact, required);
    int status = 0;
    tSlide = 0.0;
    tRequired = 0.0;
    slideLine.DistanceToLine(requiredLine, tRequired, tSlide, status);
    return status == 1 && std::isfinite(tSlide) && std::isfinite(tRequired);
}

// The end row's correction for one side. leg indices: contact and inner
// point of the side in the row. Returns the slide (0 when the side is left
// unchanged) and moves the inner point of the end row.
void SegTanCorrectEndLeg(HevKrSegsecNet& net, int row, int contactIndex, int innerIndex, const Krx3DVector& required,
                         Krx3DVector& slideDir, const Krx3DVector& contactTangent, SegTanSide& side,
                         const std::function<void(Krx3DVector&)>& flipAndRenew, bool revision) {
    const Krx3DPoint q0 = net.Get(row, contactIndex);
    const Krx3DPoint q1 = net.Get(row, innerIndex);
    const double legLength = q1.DistanceTo(q0);
    double tA = 0.0;
    double tB = 0.0;
    if (!revision) {
        // The base version takes the crossing as it comes.
        SegTanCross(q1, slideDir, q0, required, tA, tB);
        side.slide = tA;
        const double s = tB < 0.0 ? -1.0 : 1.0;
        net.Set(row, innerIndex, q0 + required * (s * legLength));
        return;
    }
    if (!SegTanCross(q1, slideDir, q0, required, tA, tB)) {
        // The lines are parallel: try the other parameter direction of the
        // support as slide direction.
        flipAndRenew(slideDir);
        if (!SegTanCross(q1, slideDir, q0, required, tA, tB)) {
            return;
        }
    }
    Krx3DPoint crossing = q1 + slideDir * tA;
    if (q0.DistanceTo(crossing) < 0.001) {
        // The crossing falls on the contact: slide along the contact tangent
        // instead, when it offers another direction.
        const Krx3DVector unitTangent = SegTanUnit(contactTangent);
        if (!(unitTangent.LineAngleTo(slideDir) > 0.01)) {
            return;
        }
        slideDir = unitTangent;
        side.substitute = true;
        if (!SegTanCross(q1, slideDir, q0, required, tA, tB)) {
            return;
        }
        crossing = q1 + slideDir * tA;
        if (q0.DistanceTo(crossing) < 0.001) {
            return;
        }
    }
    side.slide = tA;
    if (side.keep) {
        const double s = tB < 0.0 ? -1.0 : 1.0;
        crossing = q0 + required * (s * legLength);
    }
    net.Set(row, innerIndex, crossing);
}

// One end of the segment. atStart: the start boundary with the first row.
void SegTanApplyEnd(const HevKrSegsecContext& context, HevKrSegsecNet& net, bool atStart, int modes[2]) {
    const int n = static_cast<int>(context.points.size());
    const HevKrBlendSegmentBoundary* boundary = atStart ? context.startBoundary : context.endBoundary;
    const int c = net.formsCount;
    if (n < 1 || boundary == nullptr) {
        return;
    }
    int tm1 = boundary->GetTangentMode1();
    int tm2 = boundary->GetTangentMode2();
    const bool pl = boundary->IsPlanar();
    modes[0] = tm1;
    modes[1] = tm2;
    const bool side1Asked = (tm1 > 0 || pl) && context.continuity1 > 0 && c > 2;
    const bool side2Asked = (tm2 > 0 || pl) && context.continuity2 > 0 && c > 2;
    if (!side1Asked && !side2Asked) {
        return;
    }
    const int endIndex = atStart ? 0 : n - 1;
    HevKrBlendPoint* endPoint = context.points[endIndex];
    const int last = c - 1;

    // The base version lets the end point choose both cross derivatives.
    int iso1 = context.revision ? context.isoDirection1 : -1;
    int iso2 = context.revision ? context.isoDirection2 : -1;
    Krx3DVector x1, x2;
    endPoint->GetCrossDerivatives(x1, x2, iso1, iso2);
    Krx3DVector n1, n2;
    endPoint->GetOrientedNormals(n1, n2, context.orientation1, context.orientation2);
    int found1 = 0;
    int found2 = 0;
    Krx3DVector e1, e2;
    endPoint->FindSharpEdgeDirections(context.edgeTolerance, context.supportShape1, context.supportShape2, found1, e1,
                                      found2, e2, context.configVersion);

    // Required directions.
    const bool revision = context.revision;
    auto required = [revision](int& tm, const Krx3DVector& x, int found, const Krx3DVector& e,
                               const Krx3DVector& given) {
        Krx3DVector d(1.0, 0.0, 0.0);
        if (tm == 1) {
            if (x.Length() > 0.001 || !revision) {
                d = x;
                if (found == 1) {
                    d = e.Dot(x) < 0.0 ? -e : e;
                }
                d.Normalize();
            } else {
                tm = 0;
            }
        } else if (tm == 2) {
            d = given;
        }
        return d;
    };
    Krx3DVector d1 = required(tm1, x1, found1, e1, boundary->GetTangent1());
    Krx3DVector d2 = required(tm2, x2, found2, e2, boundary->GetTangent2());
    modes[0] = tm1;
    modes[1] = tm2;

    if (pl) {
        // The legs of a planar end lie in the boundary plane and in the
        // support's tangent plane.
        Krx3DPoint c1, c2;
        endPoint->GetContactPoints(c1, c2);
        const KrxMatPlane& plane = boundary->GetPlane();
        auto inPlane = [&plane](const Krx3DPoint& contact, const Krx3DVector& normal, const Krx3DVector& previous) {
            Krx3DLine line;
            if (plane.IntersectPlane(KrxMatPlane(contact, normal), line) != 1) {
                return previous;
            }
            Krx3DVector d;
            line.GetDirection(d);
            return d.Dot(previous) < 0.0 ? -d : d;
        };
        d1 = inPlane(c1, n1, d1);
        d2 = inPlane(c2, n2, d2);
    }

    const int row = endIndex;
    SegTanSide side1;
    SegTanSide side2;
    if ((tm1 > 0 || pl) && context.continuity1 > 0) {
        const Krx3DVector v1 = net.Get(row, 1) - net.Get(row, 0);
        if (d1.Dot(v1) < 0.0) {
            d1 = -d1;
        }
        side1.angle = d1.LineAngleTo(v1) * kSegTanDegreesPerRadian;
    }
    if ((tm2 > 0 || pl) && context.continuity2 > 0) {
        const Krx3DVector v2 = net.Get(row, last - 1) - net.Get(row, last);
        if (d2.Dot(v2) < 0.0) {
            d2 = -d2;
        }
        side2.angle = d2.LineAngleTo(v2) * kSegTanDegreesPerRadian;
    }
    if (!(side1.angle > kSegTanNoChangeAngle) && !(side2.angle > kSegTanNoChangeAngle)) {
        return;
    }
    side1.keep = side1.angle <= kSegTanKeepAngle || !revision;
    side2.keep = side2.angle <= kSegTanKeepAngle || !revision;

    Krx3DVector t1, t2;
    endPoint->GetCrossPartials(t1, t2, iso1, iso2);
    Krx3DVector ct1, ct2;
    endPoint->GetContactTangents(ct1, ct2);
    auto substitute = [revision](int tm, const Krx3DVector& d, const Krx3DVector& t) {
        const Krx3DVector turned = d.Dot(t) < 0.0 ? -t : t;
        return tm == 2 || (revision && d.AngleTo(turned) < kSegTanSubstituteAngle);
    };
    side1.substitute = substitute(tm1, d1, t1);
    side2.substitute = substitute(tm2, d2, t2);
    if (side1.substitute) {
        t1 = SegTanUnit(ct1);
    }
    if (side2.substitute) {
        t2 = SegTanUnit(ct2);
    }

    if (side1.angle > kSegTanNoChangeAngle) {
        SegTanCorrectEndLeg(net, row, 0, 1, d1, t1, ct1, side1, [&](Krx3DVector& slide) {
            iso1 = 1 - iso1;
            endPoint->GetCrossPartials(t1, t2, iso1, iso2);
            if (side2.substitute) {
                t2 = SegTanUnit(ct2);
            }
            slide = t1;
        }, revision);
    }
    if (side2.angle > kSegTanNoChangeAngle) {
        SegTanCorrectEndLeg(net, row, last, last - 1, d2, t2, ct2, side2, [&](Krx3DVector& slide) {
            iso2 = 1 - iso2;
            endPoint->GetCrossPartials(t1, t2, iso1, iso2);
            if (side1.substitute) {
                t1 = SegTanUnit(ct1);
            }
            slide = t2;
        }, revision);
    }

    // Inner rows: the same slide, fading toward the other end.
    for (int k = 1; k <= n - 2; ++k) {
        HevKrBlendPoint* point = context.points[k];
        double w = 0.0;
        // 1 at this end's row, 0 at the other end's.
        const bool ok = HevKrSegsecEndWeight(context, atStart, point->GetParameter(), w);
        if (!ok) {
            break;
        }
        Krx3DVector s1, s2;
        point->GetCrossPartials(s1, s2, iso1, iso2);
        Krx3DVector k1, k2;
        point->GetContactTangents(k1, k2);
        if (side1.substitute) {
            s1 = SegTanUnit(k1);
        }
        if (side2.substitute) {
            s2 = SegTanUnit(k2);
        }
        auto slideInner = [&net, k, w](int contactIndex, int innerIndex, const SegTanSide& side,
                                       const Krx3DVector& dir) {
            const Krx3DPoint p0 = net.Get(k, contactIndex);
            Krx3DPoint p1 = net.Get(k, innerIndex);
            const double length = p1.DistanceTo(p0);
            p1 = p1 + dir * (w * side.slide);
            if (side.keep) {
                p1 = p0 + SegTanUnit(p1 - p0) * length;
            }
            net.Set(k, innerIndex, p1);
        };
        if (side1.angle > kSegTanNoChangeAngle) {
            slideInner(0, 1, side1, s1);
        }
        if (side2.angle > kSegTanNoChangeAngle) {
            slideInner(last, last - 1, side2, s2);
        }
    }
}

}  // namespace

bool HevKrSegsecWeight(double value, double from, double to, double& weight) {
    const double spread = std::fabs(to - from);
    if (!(spread > 0.0)) {
        return false;
    }
    weight = std::fabs(to - value) / spread;
    return std::isfinite(weight);
}

bool HevKrSegsecEndWeight(const HevKrSegsecContext& context, bool atStart, double parameter, double& weight) {
    const double tFirst = context.points.front()->GetParameter();
    const double tLast = context.points.back()->GetParameter();
    return atStart ? HevKrSegsecWeight(parameter, tFirst, tLast, weight)
                   : HevKrSegsecWeight(parameter, tLast, tFirst, weight);
}

void HevKrSegsecApplyEndTangents(const HevKrSegsecContext& context, HevKrSegsecNet& net, int tangentModes[4]) {
    SegTanApplyEnd(context, net, true, tangentModes);
    SegTanApplyEnd(context, net, false, tangentModes + 2);
}

void HevKrBlendSegment320::ApplyBoundaryTangents(int formsCount, std::vector<double>& coordinates, int continuity1,
                                                 int continuity2, double edgeTolerance,
                                                 const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                                 const HevKrRefPtr<HevKrTopObject>& supportShape2,
                                                 int tangentModes[4]) {
    const HevKrSegsecContext context =
        HevKrSegsecMakeContext(*this, continuity1, continuity2, edgeTolerance, supportShape1, supportShape2);
    const int rows = static_cast<int>(context.points.size());
    for (int i = 0; i < 4; ++i) {
        tangentModes[i] = 0;
    }
    if (formsCount < 1 || coordinates.size() != static_cast<std::size_t>(3) * formsCount * rows) {
        return;
    }
    HevKrSegsecNet net{coordinates, formsCount, rows};
    HevKrSegsecApplyEndTangents(context, net, tangentModes);
}
