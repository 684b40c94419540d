#include "operators/flange/HevKrRadiusOverCrowning.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrMatchBothOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

using OvercrownSurfaces = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

Krx3DPoint OvercrownControlPoint(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

// Length of the base boundary (V start) over its whole domain.
double OvercrownBaseLength(const KrxNurbsDiPar& s) {
    const HevKrRefPtr<KrxNurbsMonoForm> base = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetBoundaryCurve(1));
    return base ? base->GetFormLength(0) : 0.0;
}

void OvercrownPointNormal(const KrxNurbsDiPar& s, double u, double v, Krx3DPoint& point, Krx3DVector& normal) {
    const double uv[2] = {u, v};
    s.EvaluatePointNormalTo(uv, point, normal);
}

// The six control points of an order-6 arc from `from`, leaving it towards
// `towards`, to `to`; false (nothing written) when the arc cannot be made.
bool OvercrownArc(const Krx3DPoint& from, const Krx3DPoint& towards, const Krx3DPoint& to, Krx3DPoint rows[6]) {
    Krx3DPoint a = towards;
    Krx3DPoint b2, b3, b4;
    try {
        KrxOrder6Circle::Compute(from, a, b2, b3, b4, to);
    } catch (const HevKrException&) {
        return false;
    }
    const Krx3DPoint made[6] = {from, a, b2, b3, b4, to};
    for (const Krx3DPoint& p : made) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) {
                return false;
            }
        }
    }
    std::copy(made, made + 6, rows);
    return true;
}

// Distance of a column's middle control point from the straight line through
// its base and flange control points.
double OvercrownMiddleOffset(const KrxNurbsDiPar& s, int column) {
    const int last = s.GetNumberOfControlPointsV() - 1;
    const Krx3DPoint p0 = OvercrownControlPoint(s, column, 0);
    const Krx3DPoint p1 = OvercrownControlPoint(s, column, last);
    if (!((p1 - p0).Length() > 0.0)) {
        return (OvercrownControlPoint(s, column, 1) - p0).Length();
    }
    return Krx3DLine(p0, p1).DistanceTo(OvercrownControlPoint(s, column, 1));
}

// The section's radius data: with both sides the base point is brought back
// to the flange curve first (chord X kept for the part beyond it).
struct OvercrownSection {
    Krx3DPoint p0;
    Krx3DPoint p1;
    double fullChord = 0.0;
};

// Re-matches each pair of neighbours so that their common boundary agrees
// after the sections became arcs; a pair without two results stays.
void OvercrownRematchNeighbours(const HevKrRefPtr<HevKrConfig>& config, OvercrownSurfaces& surfaces) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    for (std::size_t j = 1; j < surfaces.size(); ++j) {
        if (!surfaces[j] || !surfaces[j - 1]) {
            continue;
        }
        HevKrRefPtr<HevKrMatchBothOperator> matchBoth = CreateMatchBothOperator(config);
        if (!matchBoth || !factory || !config) {
            continue;
        }
        HevKrRefPtr<KrxCurve> startSection = HevKrRefPtr<KrxCurve>::Adopt(
            surfaces[j]->GetIsoCurve(surfaces[j]->GetStartU(), true));
        HevKrRefPtr<KrxCurve> endSection = HevKrRefPtr<KrxCurve>::Adopt(
            surfaces[j - 1]->GetIsoCurve(surfaces[j - 1]->GetEndU(), true));
        const HevKrRefPtr<HevKrTopBody> edge1 = factory->CreateBodyFromCurve(config.Get(), startSection, false);
        const HevKrRefPtr<HevKrTopBody> face1 = factory->CreateBodyFromSurface(config.Get(), surfaces[j], 1);
        const HevKrRefPtr<HevKrTopBody> edge2 = factory->CreateBodyFromCurve(config.Get(), endSection, false);
        const HevKrRefPtr<HevKrTopBody> face2 = factory->CreateBodyFromSurface(config.Get(), surfaces[j - 1], 1);
        matchBoth->SetInput(edge1, face1, edge2, face2);
        matchBoth->SetMode(0);
        matchBoth->SetContinuity(0);
        matchBoth->SetParameterFlags(1, 0);
        matchBoth->Run();
        HevKrRefPtr<KrxNurbsDiPar> result1;
        HevKrRefPtr<KrxNurbsDiPar> result2;
        matchBoth->GetResults(result1, result2);
        if (result1 && result2) {
            surfaces[j] = result1;
            surfaces[j - 1] = result2;
        }
    }
}

}  // namespace

void ApplyOvercrowning(const HevKrRefPtr<HevKrConfig>& config, int crownMode, int type, double startValue,
                       double endValue, int closed, const std::vector<double>& jointAngles,
                       const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& oneSidedSurfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& secondSideSurfaces, double positionTolerance,
                       double angleTolerance, int bothSidesMode, int bothLengthMode, double bothValue,
                       const HevKrRefPtr<HevKrTopObject>& flangeCurve, double sideFactor) {
    (void)flangeCurve;
    const int count = static_cast<int>(surfaces.size());
    // 1. Only ruled surfaces (two rows across) are crowned.
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        if (s && (s->GetOrderV() != 2 || s->GetDimension() != 3)) {
            return;
        }
    }
    if (count == 0 || !(std::isfinite(startValue) && std::isfinite(endValue))) {
        return;
    }
    const bool radius = type == kOvercrowningRadius;
    const int elevation = radius ? 4 : 1;

    // 2./3. Copies for the normals, raised V order, total base length.
    OvercrownSurfaces copies(count);
    double total = 0.0;
    for (int j = 0; j < count; ++j) {
        if (!surfaces[j]) {
            continue;
        }
        copies[j] = HevKrMakeRef<KrxNurbsDiPar>(*surfaces[j]);
        surfaces[j]->ElevateOrderV(elevation);
        total += OvercrownBaseLength(*surfaces[j]);
    }

    // 4./5. The lengths (the middle row of a parabola moves twice the bulge)
    // and whether both sides are active.
    double startLength = startValue;
    double endLength = endValue;
    if (crownMode == 1) {
        startLength *= 2.0;
        endLength *= 2.0;
    }
    const bool bothSides = bothSidesMode > 0 && bothValue > 0.0;

    // 6./7. A radius never below half the longest one-sided chord.
    bool radiusUpdated = false;
    if (radius) {
        double longest = 0.0;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            if (!s) {
                continue;
            }
            const int last = s->GetNumberOfControlPointsV() - 1;
            for (int k = 0; k < s->GetNumberOfControlPointsU(); ++k) {
                longest = std::max(longest, (OvercrownControlPoint(*s, k, last) - OvercrownControlPoint(*s, k, 0))
                                                .Length());
            }
        }
        if (bothSides) {
            longest = bothLengthMode == 0 ? longest / (bothValue + 1.0) : longest - bothValue;
        }
        const double half = longest / 2.0;
        if (half > std::fabs(startValue)) {
            startValue = startValue > 0.0 ? half : -half;
            radiusUpdated = true;
        }
        if (half > std::fabs(endValue)) {
            endValue = endValue > 0.0 ? half : -half;
            radiusUpdated = true;
        }
    }

    // 8.-13. The sections, surface by surface.
    double before = 0.0;
    for (int j = 0; j < count; ++j) {
        if (!surfaces[j]) {
            continue;
        }
        KrxNurbsDiPar& surface = *surfaces[j];
        const bool oneSided = bothSides && j < static_cast<int>(oneSidedSurfaces.size()) && oneSidedSurfaces[j];
        const KrxNurbsDiPar& evaluation = oneSided ? *oneSidedSurfaces[j] : surface;
        const HevKrRefPtr<KrxNurbsDiPar> normalSurface = oneSided ? oneSidedSurfaces[j] : copies[j];
        copies[j]->ElevateOrderV(elevation);
        const double vStart = evaluation.GetStartV();
        const KrxKnotVector& knotsU = surface.GetKnotVectorU();
        const int columns = surface.GetNumberOfControlPointsU();
        const int last = surface.GetNumberOfControlPointsV() - 1;
        const bool firstOfOpen = j == 0 && closed == 0;
        const bool lastOfOpen = j == count - 1 && closed == 0;
        const int first = (radius || firstOfOpen) ? 0 : 1;
        const int end = (radius || lastOfOpen) ? columns : columns - 1;
        const double length = OvercrownBaseLength(evaluation);
        bool secondSide = false;
        for (int k = first; k < end; ++k) {
            const double s = (end > 1 && total > 0.0) ? ((static_cast<double>(k) / (end - 1)) * length + before) / total
                                                      : 0.0;
            const double lengthValue = s * (endLength - startLength) + startLength;
            const double r = s * (endValue - startValue) + startValue;
            Krx3DPoint foot;
            Krx3DVector n;
            OvercrownPointNormal(*normalSurface, knotsU.GetGrevilleAbscissa(k), vStart, foot, n);
            Krx3DPoint p0 = OvercrownControlPoint(surface, k, 0);
            const Krx3DPoint p1 = OvercrownControlPoint(surface, k, last);
            if (!radius) {
                // 12. The middle row moves along the base normal.
                double offset = lengthValue;
                if (type == kOvercrowningChordFraction) {
                    offset *= (p1 - p0).Length();
                }
                surface.SetControlPoint(k, 1, OvercrownControlPoint(surface, k, 1) + n * offset);
                continue;
            }
            // 11a. With both sides the chord of one side only.
            const double fullChord = (p0 - p1).Length();
            if (bothSides && fullChord > 0.0) {
                const Krx3DVector d = (p0 - p1) * (1.0 / fullChord);
                p0 = bothLengthMode == 0 ? p1 + d * (fullChord / (1.0 + bothValue)) : p1 + d * (fullChord - bothValue);
            }
            // 11b./c. Circle centre and the tangent at the base.
            const double chord = (p0 - p1).Length();
            const Krx3DPoint middle = (p0 + p1) * 0.5;
            Krx3DVector side = n * sideFactor;
            if (r > 0.0) {
                side = -side;
            }
            const double h = std::sqrt(std::max(0.0, r * r - 0.25 * chord * chord));
            const Krx3DPoint centre = middle + side * h;
            const Krx3DVector axis = (p0 - p1).Cross(side);
            const Krx3DVector r0 = p0 - centre;
            const Krx3DVector tangent = axis.Cross(r0);
            // 11d. The section becomes the arc.
            Krx3DPoint rows[6];
            if (!OvercrownArc(p0, p0 - tangent, p1, rows)) {
                continue;
            }
            // 11e. The part beyond the flange curve.
            if (bothSides && chord > 0.001) {
                const double arcRadius = r0.Length();
                const double opening = 2.0 * std::asin(std::min(1.0, (chord / 2.0) / arcRadius));
                const double extra =
                    std::min((fullChord / chord - 1.0) * opening, std::fabs(5.0 * M_PI / 3.0 - opening));
                const Krx3DPoint beyond = centre + (r0.GetNormalized() * std::cos(extra) +
                                                    tangent.GetNormalized() * std::sin(extra)) *
                                                       arcRadius;
                Krx3DPoint whole[6];
                if (bothSidesMode == 1) {
                    if (OvercrownArc(p1, rows[4], beyond, whole)) {
                        for (int row = 0; row < 6; ++row) {
                            surface.SetControlPoint(k, row, whole[5 - row]);
                        }
                        continue;
                    }
                } else if (OvercrownArc(p0, p0 + tangent, beyond, whole)) {
                    for (int row = 0; row < 6; ++row) {
                        copies[j]->SetControlPoint(k, row, whole[5 - row]);
                    }
                    secondSide = true;
                }
            }
            for (int row = 0; row < 6; ++row) {
                surface.SetControlPoint(k, row, rows[row]);
            }
        }
        before += length;
        if (secondSide) {
            secondSideSurfaces.push_back(copies[j]);
        }
    }

    // 14. The raised radius is told once, with the start value.
    if (radiusUpdated) {
        PostErrorMessageWithArguments("RadiusOverCrowningUpdated", "ZorFlangeDlgWnd",
                                      {HevKrWString(HevKrString(startValue, "%6.2f"))}, HevKrMessageWarning);
    }

    // 15.-17. The joint columns of lengths and fractions.
    if (!radius) {
        const bool sameValues = startValue == endValue;
        for (int i = 0; i < count; ++i) {
            int next = i + 1;
            if (next == count) {
                if (closed == 0) {
                    break;
                }
                next = 0;
            }
            if (!surfaces[i] || !surfaces[next]) {
                continue;
            }
            KrxNurbsDiPar& a = *surfaces[i];
            KrxNurbsDiPar& b = *surfaces[next];
            Krx3DPoint pointA, pointB;
            Krx3DVector n1, n2;
            OvercrownPointNormal(*copies[i], copies[i]->GetEndU(), copies[i]->GetStartV(), pointA, n1);
            OvercrownPointNormal(*copies[next], copies[next]->GetStartU(), copies[next]->GetStartV(), pointB, n2);
            const bool touching = (pointA - pointB).Length() < positionTolerance;
            if (touching) {
                if (n1.Dot(n2) > 0.0) {
                    n1 = (n1 + n2) * 0.5;
                    n2 = n1;
                } else {
                    n1 = (n1 - n2) * 0.5;
                    n2 = -n1;
                }
            }
            const int lastA = a.GetNumberOfControlPointsU() - 1;
            const int lastRowA = a.GetNumberOfControlPointsV() - 1;
            const int lastRowB = b.GetNumberOfControlPointsV() - 1;
            const double jointLength =
                sameValues ? startLength
                           : 0.5 * (OvercrownMiddleOffset(a, std::max(0, lastA - 1)) +
                                    OvercrownMiddleOffset(b, std::min(1, b.GetNumberOfControlPointsU() - 1)));
            const double angle = i < static_cast<int>(jointAngles.size()) ? jointAngles[i] : 0.0;
            const bool smooth = angle < angleTolerance && touching;
            if (smooth) {
                const Krx3DLine neighbours(OvercrownControlPoint(a, std::max(0, lastA - 1), 1),
                                           OvercrownControlPoint(b, std::min(1, b.GetNumberOfControlPointsU() - 1), 1));
                const auto moveOnto = [&neighbours](KrxNurbsDiPar& s, int column, const Krx3DVector& normal) {
                    Krx3DPoint p = OvercrownControlPoint(s, column, 1);
                    const Krx3DLine along(p, normal);
                    double tOther = 0.0;
                    double tThis = 0.0;
                    int status = 0;
                    along.DistanceToLine(neighbours, tOther, tThis, status);
                    // Parallel lines have no nearest point: the point stays.
                    if (status == 1) {
                        along.PointAt(tThis, p);
                        s.SetControlPoint(column, 1, p);
                    }
                };
                moveOnto(a, lastA, n1);
                moveOnto(b, 0, n2);
            } else {
                double offsetA = jointLength;
                double offsetB = jointLength;
                // A measured joint value is a length already; only the
                // fraction itself is scaled by the chord.
                if (type == kOvercrowningChordFraction && sameValues) {
                    offsetA *= (OvercrownControlPoint(a, lastA, lastRowA) - OvercrownControlPoint(a, lastA, 0)).Length();
                    offsetB *= (OvercrownControlPoint(b, 0, lastRowB) - OvercrownControlPoint(b, 0, 0)).Length();
                }
                a.SetControlPoint(lastA, 1, OvercrownControlPoint(a, lastA, 1) + n1 * offsetA);
                b.SetControlPoint(0, 1, OvercrownControlPoint(b, 0, 1) + n2 * offsetB);
            }
        }
    }

    // 19. Neighbours of a radius crowning meet again.
    if (radius && count >= 2) {
        OvercrownRematchNeighbours(config, surfaces);
    }
}
