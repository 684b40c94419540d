/*
 * Bends ruled flange surfaces into crowned ones by rewriting their control points column by
 * column. ApplyOvercrowning raises the order across the flange, then either pushes the middle row
 * out along the base normal or replaces each column by a six-point arc. For lengths and fractions
 * a second pass sets the columns at the joints, which needs the inner columns finished first.
 * Sections that must pass through the flange curve are then turned and refitted, and the
 * neighbours of a radius crowning are matched last. The surfaces are changed in place, empty slots
 * are skipped, and unbent copies supply the normals throughout.
 */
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
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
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
    // The boundary curve is adopted, so it is released on return; a surface that yields none
    // counts as length 0.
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
    // Row 1 is taken from this copy after Compute has run, so the caller's point stays as it was
    // whatever Compute does with its argument.
    Krx3DPoint a = towards;
    Krx3DPoint b2, b3, b4;
    try {
        KrxOrder6Circle::Compute(from, a, b2, b3, b4, to);
    } catch (const HevKrException&) {
        return false;
    }
    // All six points are checked before the first is copied out. A caller can thus go on using
    // what it had when the arc fails.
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
    // Written as a negated comparison so that NaN takes this branch as well as coincident ends,
    // which give no line to measure from. The distance from the base point stands in for the
    // offset.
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

// The parameter of the section's point at distance `radius` from `edge`,
// searched from `start` outwards over the section's domain (the point where
// the arc of that radius about the edge point meets the section); false
// when the section never reaches that distance.
bool OvercrownPointAtDistance(const KrxNurbsMonoForm& section, const Krx3DPoint& edge, double radius, double start,
                              double& t) {
    const double t0 = section.GetStartParameter();
    const double t1 = section.GetEndParameter();
    // Signed distance to the sphere of the given radius about the edge point: negative inside,
    // positive outside. A sign change therefore brackets a crossing.
    const auto excess = [&](double at) {
        std::vector<double> p;
        section.EvaluateForm(at, 0, p);
        return (Krx3DPoint(p[0], p[1], p[2]) - edge).Length() - radius;
    };
    // The start is a fraction of the domain, not a parameter, and is clamped into the domain.
    const double from = std::min(std::max(t0 + start * (t1 - t0), t0), t1);
    // Walk both ways from the start for the nearest sign change.
    constexpr int kSteps = 200;
    const double step = (t1 - t0) / kSteps;
    const double atStart = excess(from);
    if (atStart == 0.0) {
        t = from;
        return true;
    }
    // The intervals widen outwards from the start, so the first bracket found is the nearest to
    // within one step. With a domain 0 to 1 and a start of 0.4, the first two intervals are 0.395
    // to 0.4 and 0.4 to 0.405; on a tie the lower side wins.
    for (int k = 1; k <= kSteps; ++k) {
        for (const double sign : {-1.0, 1.0}) {
            const double a = from + sign * (k - 1) * step;
            const double b = from + sign * k * step;
            // The margin of 1e-12 keeps rounding from dropping an interval that ends exactly on
            // the domain's border.
            if (b < t0 - 1e-12 || b > t1 + 1e-12) {
                continue;
            }
            // On the backward side b is smaller than a, so the two are sorted before the
            // bisection.
            double lo = std::min(a, b);
            double hi = std::max(a, b);
            double fLo = excess(lo);
            if ((fLo > 0.0) == (excess(hi) > 0.0)) {
                continue;
            }
            // Sixty halvings shrink an interval of 1/200 of the domain down to the resolution of a
            // double, so no separate tolerance is needed.
            for (int i = 0; i < 60; ++i) {
                const double mid = 0.5 * (lo + hi);
                const double fMid = excess(mid);
                if ((fMid > 0.0) == (fLo > 0.0)) {
                    lo = mid;
                    fLo = fMid;
                } else {
                    hi = mid;
                }
            }
            t = 0.5 * (lo + hi);
            return true;
        }
    }
    return false;
}

// Both sides: every section is turned about its free-edge point so that it
// passes through the flange curve again, then the surface is fitted anew
// through the turned sections. With both-sides mode 2 the part of each
// section beyond the flange curve becomes a section of a second-side surface.
void OvercrownReanchorBothSides(const HevKrRefPtr<HevKrConfig>& config, const HevKrTopObject* flangeCurve,
                                int bothSidesMode, double positionTolerance, double angleTolerance,
                                OvercrownSurfaces& surfaces, OvercrownSurfaces& secondSideSurfaces) {
    // Without a curve body, or with an empty wire, the function returns with the surfaces as they
    // are.
    const auto* curveBody = dynamic_cast<const HevKrTopBody*>(flangeCurve);
    if (curveBody == nullptr) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    curveBody->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() < 1) {
        return;
    }
    for (HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
        if (!surface) {
            continue;
        }
        std::vector<double> parameters;
        surface->GetKnotVectorU().GetSampleParameters(parameters, 1, true, 0, 0);
        const int forms = surface->GetNumberOfControlPointsV();
        std::vector<double> coordinates;
        std::vector<double> secondCoordinates;
        // One section that cannot be turned rules out the whole surface, since a fit needs the
        // points of every parameter. The surface then keeps its present shape.
        bool complete = !parameters.empty();
        for (std::size_t k = 0; k < parameters.size() && complete; ++k) {
            const double u = parameters[k];
            // A section runs across the flange at a fixed u: its first control point lies on the
            // base and its last on the free edge.
            HevKrRefPtr<KrxNurbsMonoForm> section =
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(u, true));
            if (!section || section->GetNumberOfControlPoints() != forms) {
                complete = false;
                break;
            }
            Krx3DPoint start, edge;
            section->GetControlPoint(0, 0, start);
            section->GetControlPoint(0, forms - 1, edge);
            const double chord = (edge - start).Length();
            // X: where the chord line comes closest to the flange curve.
            double best = -1.0;
            Krx3DPoint onChord = start;
            const Krx3DLine line(start, edge);
            for (int c = 0; c < wire->GetCurveCount(); ++c) {
                HevKrRefPtr<KrxCurve> piece;
                wire->GetCurve(piece, c);
                double tLine = 0.0;
                double tCurve = 0.0;
                // A missing piece gets -1, the same mark as a failed distance, and the test below
                // ignores both. Among the other pieces the smallest distance decides where X lies.
                const double d = piece ? LineCurveDistance(line, piece.Get(), tLine, tCurve, true, 0.001) : -1.0;
                if (d >= 0.0 && (best < 0.0 || d < best)) {
                    best = d;
                    line.PointAt(tLine, onChord);
                }
            }
            double found = 0.0;
            // X and the wanted section point Y must be equally far from the edge point, because a
            // turn about that point keeps distances. This radius is what makes the turn possible.
            const double radius = (edge - onChord).Length();
            if (best < 0.0 || !(chord > 0.0) ||
                !OvercrownPointAtDistance(*section, edge, radius, 1.0 - radius / chord, found)) {
                complete = false;
                break;
            }
            std::vector<double> p;
            section->EvaluateForm(found, 0, p);
            const Krx3DPoint y(p[0], p[1], p[2]);
            // The turn about the edge point that brings Y onto the chord.
            const double uv[2] = {u, surface->GetStartV()};
            double point[3];
            double du[3];
            // The derivative along the base serves as the axis when Y already lies almost on the
            // chord.
            surface->EvaluateRaw(uv, false, false, point, du);
            const Krx3DVector d(du[0], du[1], du[2]);
            const Krx3DVector toY = y - edge;
            const Krx3DVector toS = start - edge;
            const Krx3DVector across = toY.Cross(toS);
            // atan2 of the cross product's length and the dot product gives an angle from 0 to pi,
            // and stays accurate for small angles where acos would not.
            const double alpha = std::atan2(across.Length(), toY.Dot(toS));
            // For a tiny angle the cross product is too short to give a reliable direction, so the
            // base direction takes over.
            Krx3DVector axis = alpha > 0.2 * angleTolerance && across.Length() > 0.0 ? across.GetNormalized()
                                                                                       : d.GetNormalized();
            // A positive turn about toY x toS carries Y towards the chord. The fallback axis may
            // point the other way, so it is flipped to agree.
            if (axis.Dot(across) < 0.0) {
                axis = -axis;
            }
            // In a three-row section the row left out is the edge point itself, the pivot, which
            // the turn does not move.
            for (int row = 0; row < 2 && row < forms; ++row) {
                Krx3DPoint q;
                section->GetControlPoint(0, row, q);
                const Krx3DVector r = q - edge;
                // Rotation about the axis through the edge point, r cos(alpha) + (axis x r)
                // sin(alpha), the form that holds for r square to the axis.
                section->SetControlPoint(0, row, edge + r * std::cos(alpha) + axis.Cross(r) * std::sin(alpha));
            }
            if (bothSidesMode == 2) {
                KrxNurbsMonoForm* beyond = nullptr;
                // Turning the control points does not change the parameter, so Y is still at
                // `found` and the section is split there, after the turn. Both parts then meet at
                // the point that was brought onto the chord. Each needs the full number of rows to
                // fill its place in the fit.
                if (section->SplitRaw(found, true, &beyond) == 0 || beyond == nullptr ||
                    beyond->GetNumberOfControlPoints() != forms || section->GetNumberOfControlPoints() != forms) {
                    if (beyond != nullptr) {
                        // The split hands the second part back as a raw pointer, so it is released
                        // here on failure and after its points are copied on success.
                        beyond->Release();
                    }
                    complete = false;
                    break;
                }
                for (int row = 0; row < forms; ++row) {
                    Krx3DPoint q;
                    beyond->GetControlPoint(0, row, q);
                    secondCoordinates.insert(secondCoordinates.end(), {q[0], q[1], q[2]});
                }
                beyond->Release();
            }
            for (int row = 0; row < forms; ++row) {
                Krx3DPoint q;
                section->GetControlPoint(0, row, q);
                coordinates.insert(coordinates.end(), {q[0], q[1], q[2]});
            }
        }
        // Points already collected for the second side are dropped along with the others, so a
        // surface cannot gain a second side without being turned itself.
        if (!complete) {
            continue;
        }
        // Fits through the given section points with the surface's own knot vectors, and returns
        // null on failure. The surface is captured by reference, so the second call below takes
        // its knots from the turned surface if the first fit succeeded.
        const auto fit = [&](const std::vector<double>& points) {
            HevKrRefPtr<KrxDiParFitting120> fitting;
            CreateDiParFitting(fitting, surface->GetKnotVectorU(), surface->GetKnotVectorV(), 3, forms,
                               static_cast<int>(parameters.size()), parameters, points, &config);
            HevKrRefPtr<KrxNurbsDiPar> fitted;
            if (fitting && fitting->FitSurface(positionTolerance, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, 0, 0, angleTolerance, 0.1, 0.0, 0)) {
                fitting->GetResultSurface(fitted);
            }
            return fitted;
        };
        const HevKrRefPtr<KrxNurbsDiPar> turned = fit(coordinates);
        if (turned) {
            surface = turned;
        }
        if (!secondCoordinates.empty()) {
            const HevKrRefPtr<KrxNurbsDiPar> beyond = fit(secondCoordinates);
            if (beyond) {
                secondSideSurfaces.push_back(beyond);
            }
        }
    }
}

// Re-matches each pair of neighbours so that their common boundary agrees
// after the sections became arcs; a pair without two results stays.
void OvercrownRematchNeighbours(const HevKrRefPtr<HevKrConfig>& config, const HevKrTopObject* flangeCurve,
                                OvercrownSurfaces& surfaces) {
    const HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(flangeCurve);
    // Each pair is matched from what the previous pair left behind: surface 1 is already matched
    // to surface 0 when its turn with surface 2 comes.
    for (std::size_t j = 1; j < surfaces.size(); ++j) {
        if (!surfaces[j] || !surfaces[j - 1]) {
            continue;
        }
        HevKrRefPtr<HevKrMatchBothOperator> matchBoth = CreateMatchBothOperator(config);
        if (!matchBoth || !factory || !config) {
            continue;
        }
        // The common boundary is taken from each side separately: the start section of the later
        // surface and the end section of the earlier one.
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
        // Both results or neither are taken over, since replacing a single side would leave it
        // matched to a boundary its neighbour does not have.
        if (result1 && result2) {
            surfaces[j] = result1;
            surfaces[j - 1] = result2;
        }
    }
}

}  // namespace

// Crowns the surfaces in place and appends any second-side surfaces, without clearing that list.
// The start and end values are spread over the base length of the whole chain. When the input is
// refused, both lists are left as they came.
void ApplyOvercrowning(const HevKrRefPtr<HevKrConfig>& config, int crownMode, int type, double startValue,
                       double endValue, int closed, const std::vector<double>& jointAngles,
                       const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& oneSidedSurfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>& secondSideSurfaces, double positionTolerance,
                       double angleTolerance, int bothSidesMode, int bothLengthMode, double bothValue,
                       const HevKrRefPtr<HevKrTopObject>& flangeCurve, double sideFactor) {
    const int count = static_cast<int>(surfaces.size());
    // 1. Only ruled surfaces (two rows across) are crowned.
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        // A single unsuitable surface refuses the whole call. The check comes before the first
        // change, so a chain is not left half crowned.
        if (s && (s->GetOrderV() != 2 || s->GetDimension() != 3)) {
            return;
        }
    }
    if (count == 0 || !(std::isfinite(startValue) && std::isfinite(endValue))) {
        return;
    }
    const bool radius = type == kOvercrowningRadius;
    // From order 2, raising by 4 gives the six rows an arc needs, and raising by 1 gives the three
    // rows of a parabola, with row 1 as its middle.
    const int elevation = radius ? 4 : 1;

    // 2./3. Copies for the normals, raised V order, total base length.
    OvercrownSurfaces copies(count);
    double total = 0.0;
    for (int j = 0; j < count; ++j) {
        if (!surfaces[j]) {
            continue;
        }
        // Copied before the order is raised and before any point moves, so the normals read from
        // it later are those of the uncrowned flange.
        copies[j] = HevKrMakeRef<KrxNurbsDiPar>(*surfaces[j]);
        surfaces[j]->ElevateOrderV(elevation);
        total += OvercrownBaseLength(*surfaces[j]);
    }

    // 4./5. The lengths (the middle row of a parabola moves twice the bulge)
    // and whether both sides are active.
    double startLength = startValue;
    double endLength = endValue;
    // At its middle a parabola takes half the weight from its middle control point: a bulge of 3
    // needs that point moved by 6.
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
        // Mode 0 takes bothValue as a ratio, other modes take it as a length. A chord of 12 with
        // ratio 0.5 leaves 12 / 1.5 = 8 on one side, and with length 5 it leaves 7.
        if (bothSides) {
            longest = bothLengthMode == 0 ? longest / (bothValue + 1.0) : longest - bothValue;
        }
        const double half = longest / 2.0;
        // No circle smaller than half the chord passes through both its ends. With a chord of 8, a
        // radius of 3 becomes 4 and -3 becomes -4; a value of 0 takes the negative sign.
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
        // Where a one-sided surface exists, the base of the flange proper supplies the normals,
        // and not the base of the surface that extends beyond the flange curve.
        const HevKrRefPtr<KrxNurbsDiPar> normalSurface = oneSided ? oneSidedSurfaces[j] : copies[j];
        // Brings the copy to the same number of rows as the surface, because a second-side surface
        // is cloned from it and has all six rows written.
        copies[j]->ElevateOrderV(elevation);
        const double vStart = evaluation.GetStartV();
        const KrxKnotVector& knotsU = surface.GetKnotVectorU();
        const int columns = surface.GetNumberOfControlPointsU();
        const int last = surface.GetNumberOfControlPointsV() - 1;
        const bool firstOfOpen = j == 0 && closed == 0;
        const bool lastOfOpen = j == count - 1 && closed == 0;
        // For lengths and fractions the columns at a joint are left for the later pass, which has
        // to see both neighbours. With four columns in the middle of a chain, k is 1 and 2; a
        // single open surface gets all four.
        const int first = (radius || firstOfOpen) ? 0 : 1;
        const int end = (radius || lastOfOpen) ? columns : columns - 1;
        const double length = OvercrownBaseLength(evaluation);
        // The arcs beyond the flange curve go into a surface of their own:
        // the copy keeps giving the normals of the columns still to come.
        HevKrRefPtr<KrxNurbsDiPar> beyondSurface;
        bool secondSide = false;
        for (int k = first; k < end; ++k) {
            // s is the column's place along the whole chain, from 0 to 1. For a second surface of
            // length 30 after one of 10, with four columns, the radius column k = 1 gives (30 / 3
            // + 10) / 40 = 0.5, so values of 20 and 40 meet at 30.
            const double s = (end > 1 && total > 0.0) ? ((static_cast<double>(k) / (end - 1)) * length + before) / total
                                                      : 0.0;
            const double lengthValue = s * (endLength - startLength) + startLength;
            const double r = s * (endValue - startValue) + startValue;
            Krx3DPoint foot;
            Krx3DVector n;
            // The Greville abscissa is the parameter that belongs to control column k, so the
            // normal is taken at the place this column influences.
            OvercrownPointNormal(*normalSurface, knotsU.GetGrevilleAbscissa(k), vStart, foot, n);
            Krx3DPoint p0 = OvercrownControlPoint(surface, k, 0);
            const Krx3DPoint p1 = OvercrownControlPoint(surface, k, last);
            if (!radius) {
                // 12. The middle row moves along the base normal.
                double offset = lengthValue;
                if (type == kOvercrowningChordFraction) {
                    offset *= (p1 - p0).Length();
                }
                // Rows 0 and 2 stay put, which keeps the base and the free edge where they were.
                surface.SetControlPoint(k, 1, OvercrownControlPoint(surface, k, 1) + n * offset);
                continue;
            }
            // 11a. With both sides the chord of one side only.
            const double fullChord = (p0 - p1).Length();
            if (bothSides && fullChord > 0.0) {
                const Krx3DVector d = (p0 - p1) * (1.0 / fullChord);
                // The base point is drawn along the chord towards p1. For a full chord of 12,
                // ratio 0.5 puts it 8 away from p1, and length 5 puts it 7 away.
                p0 = bothLengthMode == 0 ? p1 + d * (fullChord / (1.0 + bothValue)) : p1 + d * (fullChord - bothValue);
            }
            // 11b./c. Circle centre and the tangent at the base.
            const double chord = (p0 - p1).Length();
            const Krx3DPoint middle = (p0 + p1) * 0.5;
            // The centre lies on the side opposite to the bulge, so the sign of the radius and
            // sideFactor together choose which way the flange crowns.
            Krx3DVector side = n * sideFactor;
            if (r > 0.0) {
                side = -side;
            }
            // Pythagoras on half the chord: radius 5 and chord 8 give sqrt(25 - 16) = 3. The floor
            // of 0 covers a radius equal to half the chord, where rounding could make the root's
            // argument negative; the centre then sits on the chord's middle.
            const double h = std::sqrt(std::max(0.0, r * r - 0.25 * chord * chord));
            const Krx3DPoint centre = middle + side * h;
            const Krx3DVector axis = (p0 - p1).Cross(side);
            const Krx3DVector r0 = p0 - centre;
            // This tangent points out of the arc at p0, away from p1, hence the minus sign where
            // the arc starts. With p0 (0, 0), p1 (8, 0) and centre (4, -3) it runs along (-0.6,
            // -0.8), and its opposite climbs into the bulge.
            const Krx3DVector tangent = axis.Cross(r0);
            // 11d. The section becomes the arc.
            Krx3DPoint rows[6];
            // If no arc can be made, the column keeps the straight section it had after the order
            // was raised.
            if (!OvercrownArc(p0, p0 - tangent, p1, rows)) {
                continue;
            }
            // 11e. The part beyond the flange curve.
            if (bothSides && chord > 0.001) {
                const double arcRadius = r0.Length();
                // The arc's angle between p1 and p0: chord 8 on radius 5 gives 2 asin(0.8), about
                // 1.855. The cap at 1 keeps asin defined when rounding makes half the chord longer
                // than the radius.
                const double opening = 2.0 * std::asin(std::min(1.0, (chord / 2.0) / arcRadius));
                // The angle grows in proportion to the chord left out: full chord 12 over 8 adds
                // half of 1.855, about 0.927. The second term holds the total to 5/3 pi, so the
                // arc cannot close on itself.
                const double extra =
                    std::min((fullChord / chord - 1.0) * opening, std::fabs(5.0 * M_PI / 3.0 - opening));
                // Turns from p0 further round the same circle, away from p1. In the example cos is
                // 0.6 and sin 0.8, which leads from (0, 0) to (-0.8, -4.4), still 5 from the
                // centre (4, -3).
                const Krx3DPoint beyond = centre + (r0.GetNormalized() * std::cos(extra) +
                                                    tangent.GetNormalized() * std::sin(extra)) *
                                                       arcRadius;
                Krx3DPoint whole[6];
                if (bothSidesMode == 1) {
                    // Mode 1 makes one arc of both parts. It starts at p1 in the direction of the
                    // short arc's neighbouring control point, so it follows the same circle, and
                    // is written in reverse to put the far end in row 0. If it fails, control
                    // falls through and the short arc is written.
                    if (OvercrownArc(p1, rows[4], beyond, whole)) {
                        for (int row = 0; row < 6; ++row) {
                            surface.SetControlPoint(k, row, whole[5 - row]);
                        }
                        continue;
                    }
                } else if (OvercrownArc(p0, p0 + tangent, beyond, whole)) {
                    // Made at the first column that needs it, so a flange without a second part
                    // gets no surface. Columns whose outer arc fails keep the straight section of
                    // the copy.
                    if (!beyondSurface) {
                        beyondSurface = HevKrMakeRef<KrxNurbsDiPar>(*copies[j]);
                    }
                    for (int row = 0; row < 6; ++row) {
                        // The outer arc was built from p0 outwards; reversing it puts the far end
                        // in row 0 and p0 in the last row, the same sense as the main surface.
                        beyondSurface->SetControlPoint(k, row, whole[5 - row]);
                    }
                    secondSide = true;
                }
            }
            for (int row = 0; row < 6; ++row) {
                surface.SetControlPoint(k, row, rows[row]);
            }
        }
        // Added after the columns, since the share s of this surface's columns counts the surfaces
        // before it.
        before += length;
        if (secondSide) {
            secondSideSurfaces.push_back(beyondSurface);
        }
    }

    // 14. The raised radius is told once, with the start value.
    if (radiusUpdated) {
        PostErrorMessageWithArguments("RadiusOverCrowningUpdated", "ZorFlangeDlgWnd",
                                      {HevKrWString(HevKrString(startValue, "%6.2f"))}, HevKrMessageWarning);
    }

    // 15.-17. The joint columns of lengths and fractions.
    if (!radius) {
        // With one constant value the joint can take it directly; with differing values the length
        // at a joint has to be measured from its neighbours.
        const bool sameValues = startValue == endValue;
        for (int i = 0; i < count; ++i) {
            int next = i + 1;
            if (next == count) {
                if (closed == 0) {
                    break;
                }
                // A closed chain joins its last surface to its first. A single closed surface is
                // paired with itself, so a and b are then the same object.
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
                // The neighbours may be oriented oppositely. Their normals are averaged after
                // turning one round, and each side gets the mean back in its own sense, so both
                // middle points move the same way.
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
            // The inner columns next to the joint already have their bulge, so the mean of their
            // offsets fits in between: 4 and 6 give 5. The max and min keep the column index valid
            // for a surface with one column.
            const double jointLength =
                sameValues ? startLength
                           : 0.5 * (OvercrownMiddleOffset(a, std::max(0, lastA - 1)) +
                                    OvercrownMiddleOffset(b, std::min(1, b.GetNumberOfControlPointsU() - 1)));
            // A joint for which no angle was passed counts as angle 0, and is treated as smooth if
            // the two surfaces touch there.
            const double angle = i < static_cast<int>(jointAngles.size()) ? jointAngles[i] : 0.0;
            const bool smooth = angle < angleTolerance && touching;
            if (smooth) {
                // At a smooth joint the middle point must lie in line with the middle points on
                // either side of it, or the crowned surfaces would meet in a crease.
                const Krx3DLine neighbours(OvercrownControlPoint(a, std::max(0, lastA - 1), 1),
                                           OvercrownControlPoint(b, std::min(1, b.GetNumberOfControlPointsU() - 1), 1));
                const auto moveOnto = [&neighbours](KrxNurbsDiPar& s, int column, const Krx3DVector& normal) {
                    Krx3DPoint p = OvercrownControlPoint(s, column, 1);
                    const Krx3DLine along(p, normal);
                    double tOther = 0.0;
                    double tThis = 0.0;
                    int status = 0;
                    // Finds where the line along the normal comes nearest to the line through the
                    // neighbours. Moving along the normal keeps the joint's bulge in the same
                    // direction as that of the other columns.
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
                    // Each side uses its own chord: a fraction of 0.1 on chords of 20 and 30 gives
                    // offsets of 2 and 3.
                    offsetA *= (OvercrownControlPoint(a, lastA, lastRowA) - OvercrownControlPoint(a, lastA, 0)).Length();
                    offsetB *= (OvercrownControlPoint(b, 0, lastRowB) - OvercrownControlPoint(b, 0, 0)).Length();
                }
                // The first pass skipped these columns, so the offset is applied once, starting
                // from the straight section.
                a.SetControlPoint(lastA, 1, OvercrownControlPoint(a, lastA, 1) + n1 * offsetA);
                b.SetControlPoint(0, 1, OvercrownControlPoint(b, 0, 1) + n2 * offsetB);
            }
        }
    }

    // 18. Both sides: the sections pass through the flange curve again.
    if (bothSidesMode > 0 && crownMode == 1 && flangeCurve) {
        // Must wait for the joint columns, because the sections are read from the finished
        // surfaces. Bulging the full section has moved it off the flange curve, and the turn about
        // the free edge brings it back.
        OvercrownReanchorBothSides(config, flangeCurve.Get(), bothSidesMode, positionTolerance, angleTolerance,
                                   surfaces, secondSideSurfaces);
    }

    // 19. Neighbours of a radius crowning meet again.
    if (radius && count >= 2) {
        // Each surface's arcs were computed by themselves, with its own normals, so the two end
        // sections at a joint can differ until they are matched.
        OvercrownRematchNeighbours(config, flangeCurve.Get(), surfaces);
    }
}
