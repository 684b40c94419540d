#include "topology/HevKrONApproxConversions.h"

#include "topology/HevKrONConversions.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_surface.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr int kFitOrder = 6;
constexpr int kFitMode = 1;
constexpr int kFirstSampleCount = 20;
constexpr int kRetrySampleCount = 60;
constexpr int kFitTries = 3;
constexpr double kSmoothingWeight = 0.1;
constexpr int kSmoothingCount = 4;
// Tolerance of the fits of periodic curves and surfaces.
constexpr double kPeriodicFitTolerance = 0.001;
// Length accuracy of the extension parameters.
constexpr double kExtensionLengthAccuracy = 0.01;

bool IsFinite(double x) {
    return std::isfinite(x);
}

bool UsableInterval(const ON_Interval* interval) {
    return interval == nullptr ||
           (IsFinite((*interval)[0]) && IsFinite((*interval)[1]) && (*interval)[0] < (*interval)[1]);
}

bool UsableDomain(const ON_Interval& d) {
    return IsFinite(d[0]) && IsFinite(d[1]) && d[0] < d[1];
}

Krx3DPoint ToKernel(const ON_3dPoint& p) {
    return Krx3DPoint(p.x, p.y, p.z);
}

// A brep trim that lies in its surface's parameter plane, or null.
const ON_BrepTrim* PlanarTrim(const ON_Curve* curve) {
    return curve != nullptr && curve->Dimension() == 2 ? ON_BrepTrim::Cast(curve) : nullptr;
}

// Point (and tangent) of a host curve at t as the conversions compare them:
// 3-D curves (or any with treatAs3D) their own point and unit tangent; a 2-D
// trim on its surface; other 2-D curves in the plane z = 0, without tangent.
void EvaluateForComparison(const ON_Curve& curve, double t, Krx3DPoint& point, Krx3DVector* tangent,
                           bool treatAs3D) {
    if (treatAs3D || curve.Dimension() != 2) {
        point = ToKernel(curve.PointAt(t));
        if (tangent != nullptr) {
            const ON_3dVector d = curve.TangentAt(t);
            *tangent = Krx3DVector(d.x, d.y, d.z);
        }
        return;
    }
    const ON_BrepTrim* trim = ON_BrepTrim::Cast(&curve);
    const ON_Surface* surface = trim != nullptr ? trim->SurfaceOf() : nullptr;
    const ON_3dPoint uv = curve.PointAt(t);
    if (surface == nullptr) {
        point = Krx3DPoint(uv.x, uv.y, 0.0);
        return;
    }
    ON_3dPoint p(ON_3dPoint(NAN, NAN, NAN));
    if (tangent != nullptr) {
        ON_3dVector su;
        ON_3dVector sv;
        const ON_3dVector d = curve.TangentAt(t);
        if (!surface->Ev1Der(uv.x, uv.y, p, su, sv)) {
            p = ON_3dPoint(NAN, NAN, NAN);
        }
        *tangent = Krx3DVector(su.x * d.x + sv.x * d.y, su.y * d.x + sv.y * d.y, su.z * d.x + sv.z * d.y);
    } else if (!surface->EvPoint(uv.x, uv.y, p)) {
        p = ON_3dPoint(NAN, NAN, NAN);
    }
    point = ToKernel(p);
}

// The order-6 Bezier fit of the samples to the tolerance (smoothing and
// chord-length parameters on request); null when the fit gives nothing.
HevKrRefPtr<KrxNurbsMonoForm> FitSamples(const std::vector<double>& parameters, const std::vector<double>& coordinates,
                                         int dimension, double tolerance, bool chordLength, bool smoothing) {
    HevKrRefPtr<KrxNurbsMonoForm> result;
    const int n = static_cast<int>(parameters.size());
    if (n < 2 || coordinates.size() != parameters.size() * static_cast<std::size_t>(dimension)) {
        return result;
    }
    const KrxKnotVector knots(kFitOrder, parameters.front(), parameters.back(), KrxKnotVector::kDefaultSpacing);
    KrxMonoFormFitting fitting(knots, dimension, 1, n, parameters, coordinates, kFitMode);
    if (chordLength) {
        std::vector<double> recomputed;
        fitting.ComputeChordLengthParameters(recomputed, true);
    }
    if (smoothing) {
        fitting.SetSmoothing(kSmoothingWeight, 0, kSmoothingCount);
    }
    fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kApproxFitAngle, kApproxFitRatio, 0,
                           true);
    double deviation = -1.0;
    fitting.GetResult(result, &deviation);
    return result;
}

// n uniform parameters over [s, e], both ends included, and the curve's
// points there (dimension coordinates each). False when a point cannot be
// evaluated or is not finite.
bool SampleCurve(const ON_Curve& curve, double s, double e, int n, int dimension, std::vector<double>& parameters,
                 std::vector<double>& coordinates) {
    parameters.assign(static_cast<std::size_t>(n), 0.0);
    coordinates.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(dimension), 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = i == n - 1 ? e : s + (e - s) * static_cast<double>(i) / static_cast<double>(n - 1);
        ON_3dPoint p;
        if (!curve.EvPoint(t, p)) {
            return false;
        }
        const double xyz[3] = {p.x, p.y, curve.Dimension() > 2 ? p.z : 0.0};
        for (int k = 0; k < dimension; ++k) {
            if (!IsFinite(xyz[k])) {
                return false;
            }
            coordinates[static_cast<std::size_t>(i * dimension + k)] = xyz[k];
        }
        parameters[static_cast<std::size_t>(i)] = t;
    }
    return true;
}

// Whether the samples span no distance at all (a curve collapsed to a point,
// which no fit can parametrise).
bool SamplesCollapsed(const std::vector<double>& coordinates, int dimension) {
    double extent = 0.0;
    double size = 0.0;
    const std::size_t n = coordinates.size() / static_cast<std::size_t>(dimension);
    for (std::size_t i = 1; i < n; ++i) {
        double d2 = 0.0;
        for (int k = 0; k < dimension; ++k) {
            const double d = coordinates[i * static_cast<std::size_t>(dimension) + static_cast<std::size_t>(k)] -
                             coordinates[static_cast<std::size_t>(k)];
            d2 += d * d;
        }
        extent = std::max(extent, std::sqrt(d2));
    }
    for (double c : coordinates) {
        size = std::max(size, std::fabs(c));
    }
    return !(extent > 1e-12 * std::max(1.0, size));
}

// Whether every control point of the curve lies on its first one (weights
// divided out): a curve of no extent, refused like other degenerate input.
bool CollapsedToPoint(const KrxNurbsMonoForm& curve) {
    const int n = curve.GetNumberOfControlPoints();
    const int storage = curve.GetStorageDimension();
    const int dimension = curve.GetDimension();
    if (n < 1 || storage < 1 || dimension < 1) {
        return true;
    }
    std::vector<double> raw(static_cast<std::size_t>(storage));
    std::vector<double> first(static_cast<std::size_t>(dimension));
    double extent = 0.0;
    double size = 1.0;
    for (int i = 0; i < n; ++i) {
        curve.GetControlPointRaw(0, i, raw.data());
        const double w = curve.IsRational() ? raw[static_cast<std::size_t>(storage - 1)] : 1.0;
        double d2 = 0.0;
        for (int k = 0; k < dimension; ++k) {
            const double x = raw[static_cast<std::size_t>(k)] / w;
            if (i == 0) {
                first[static_cast<std::size_t>(k)] = x;
                size = std::max(size, std::fabs(x));
            }
            d2 += (x - first[static_cast<std::size_t>(k)]) * (x - first[static_cast<std::size_t>(k)]);
        }
        extent = std::max(extent, std::sqrt(d2));
    }
    return !(extent > 1e-12 * size);
}

// Whether the host knots of one direction repeat the domain ends order - 1
// times (the clamped layout the kernel's knot vectors read).
bool ClampedKnots(int order, int cvCount, const std::function<double(int)>& knot) {
    const int last = cvCount + order - 3;
    return order >= 2 && cvCount >= order && knot(0) == knot(order - 2) && knot(cvCount - 1) == knot(last);
}

// Knots of one host array closer than this to a group's first knot are one
// knot for the kernel (its reading of host arrays).
constexpr double kKnotGroupDistance = 1e-8;

// Whether the kernel knot vector holds other knot values than the host
// array over its domain [lo, hi]: the kernel keeps distinct knots at least
// its minimal spacing apart and pushes closer ones (or equal ones beyond
// order - 1 copies) away, which changes the shape and may change the
// domain. Knots outside the domain (an unclamped array) do not count.
bool KnotsMoved(const KrxKnotVector& kernel, int count, const std::function<double(int)>& knot, double lo,
                double hi) {
    std::vector<double> host;
    host.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double x = knot(i);
        if (x < lo - kKnotGroupDistance || x > hi + kKnotGroupDistance) {
            continue;
        }
        if (host.empty() || x - host.back() > kKnotGroupDistance) {
            host.push_back(x);
        }
    }
    if (static_cast<int>(host.size()) != kernel.GetNumberOfKnots()) {
        return true;
    }
    for (int i = 0; i < kernel.GetNumberOfKnots(); ++i) {
        if (!(std::fabs(kernel.GetKnot(i) - host[static_cast<std::size_t>(i)]) <= kKnotGroupDistance)) {
            return true;
        }
    }
    return false;
}

// The exact kernel copy of a host NURBS curve. Unclamped (for example
// periodic) knots have no kernel knot vector of the same control points, so
// such a curve is clamped at its domain ends on a copy first: the same
// curve over the same domain. moved (when given) tells whether the kernel
// had to move knots, which makes the copy an approximation.
HevKrRefPtr<KrxNurbsMonoForm> ExactCurve(const ON_NurbsCurve& curve, bool dropThird, bool* moved = nullptr) {
    HevKrRefPtr<KrxNurbsMonoForm> result;
    if (ClampedKnots(curve.Order(), curve.CVCount(), [&curve](int i) { return curve.Knot(i); })) {
        result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(ONNurbsCurveToMonoForm(&curve, dropThird));
    } else {
        ON_NurbsCurve clamped(curve);
        if (clamped.ClampEnd(2)) {
            result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(ONNurbsCurveToMonoForm(&clamped, dropThird));
        }
    }
    if (result && moved != nullptr) {
        const ON_Interval d = curve.Domain();
        *moved = KnotsMoved(result->GetKnotVectorConst(), curve.KnotCount(), [&curve](int i) { return curve.Knot(i); },
                            d[0], d[1]);
    }
    return result;
}

// The same for surfaces, direction by direction.
HevKrRefPtr<KrxNurbsDiPar> ExactSurface(const ON_NurbsSurface& surface, bool* moved = nullptr) {
    bool clamped = true;
    for (int dir = 0; dir < 2; ++dir) {
        clamped = clamped && ClampedKnots(surface.Order(dir), surface.CVCount(dir),
                                          [&surface, dir](int i) { return surface.Knot(dir, i); });
    }
    HevKrRefPtr<KrxNurbsDiPar> result;
    if (clamped) {
        result = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&surface));
    } else {
        ON_NurbsSurface copy(surface);
        bool ok = true;
        for (int dir = 0; dir < 2 && ok; ++dir) {
            const ON_Interval d = copy.Domain(dir);
            ok = copy.InsertKnot(dir, d[0], copy.Degree(dir)) && copy.InsertKnot(dir, d[1], copy.Degree(dir)) &&
                 copy.Trim(dir, d);
        }
        if (ok) {
            result = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&copy));
        }
    }
    if (result && moved != nullptr) {
        *moved = false;
        for (int dir = 0; dir < 2; ++dir) {
            const ON_Interval d = surface.Domain(dir);
            *moved = *moved || KnotsMoved(dir == 0 ? result->GetKnotVectorU() : result->GetKnotVectorV(),
                                          surface.KnotCount(dir),
                                          [&surface, dir](int i) { return surface.Knot(dir, i); }, d[0], d[1]);
        }
    }
    return result;
}

// Fit of one piece [s, e] of a periodic curve: 2 x control points + 1
// samples in the curve's dimension, no smoothing, no acceptance check.
HevKrRefPtr<KrxNurbsMonoForm> FitPeriodicPiece(const ON_NurbsCurve& curve, double s, double e) {
    HevKrRefPtr<KrxNurbsMonoForm> result;
    const int dimension = curve.Dimension();
    if (dimension < 2 || dimension > 3) {
        return result;
    }
    std::vector<double> parameters;
    std::vector<double> coordinates;
    const int n = 2 * curve.CVCount() + 1;
    if (!SampleCurve(curve, s, e, n, dimension, parameters, coordinates) ||
        SamplesCollapsed(coordinates, dimension)) {
        return result;
    }
    return FitSamples(parameters, coordinates, dimension, kPeriodicFitTolerance, false, false);
}

// The knot vector with every span cut into `parts` equal spans (the new
// knots simple, the old ones keeping their multiplicities).
KrxKnotVector SubdividedKnots(const KrxKnotVector& knots, int parts) {
    std::vector<double> values;
    std::vector<int> multiplicities;
    const int count = knots.GetNumberOfKnots();
    for (int j = 0; j < count; ++j) {
        values.push_back(knots.GetKnot(j));
        multiplicities.push_back(knots.GetMultiplicity(j));
        if (j + 1 < count) {
            for (int q = 1; q < parts; ++q) {
                values.push_back(knots.GetKnot(j) + (knots.GetKnot(j + 1) - knots.GetKnot(j)) * q / parts);
                multiplicities.push_back(1);
            }
        }
    }
    return KrxKnotVector(knots.GetOrder(), static_cast<int>(values.size()), values.data(), multiplicities.data());
}

// A non-rational curve on `knots` through the Euclidean points of a rational
// row (least squares over eight samples per span, ends held), or null when
// the fit fails or strays from the row by more than the tolerance halfway
// between the samples.
HevKrRefPtr<KrxNurbsMonoForm> EuclideanRow(const KrxNurbsMonoForm& row, const KrxKnotVector& knots,
                                           double tolerance) {
    HevKrRefPtr<KrxNurbsMonoForm> result;
    constexpr int kPerSpan = 8;
    std::vector<double> parameters;
    std::vector<double> points;
    std::vector<double> between;
    for (int j = 0; j + 1 < knots.GetNumberOfKnots(); ++j) {
        const double a = knots.GetKnot(j);
        const double b = knots.GetKnot(j + 1);
        for (int q = 0; q < kPerSpan; ++q) {
            parameters.push_back(a + (b - a) * q / kPerSpan);
            between.push_back(a + (b - a) * (q + 0.5) / kPerSpan);
        }
    }
    parameters.push_back(knots.GetLastKnot());
    for (double t : parameters) {
        double p[3] = {0.0, 0.0, 0.0};
        row.Evaluate(t, p);
        points.insert(points.end(), p, p + 3);
    }
    const int count = static_cast<int>(parameters.size());
    KrxMonoFormFitting fitting(knots, 3, 1, count, parameters, points, kFitMode);
    const int ends[2] = {0, count - 1};
    fitting.SetFixedIndices(2, ends);
    if (!fitting.Solve()) {
        return result;
    }
    fitting.GetResult(result);
    if (!result) {
        return result;
    }
    for (double t : between) {
        double p[3] = {0.0, 0.0, 0.0};
        double q[3] = {0.0, 0.0, 0.0};
        row.Evaluate(t, p);
        result->Evaluate(t, q);
        const double gap = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                     (p[2] - q[2]) * (p[2] - q[2]));
        if (!(gap <= tolerance)) {
            return HevKrRefPtr<KrxNurbsMonoForm>();
        }
    }
    return result;
}

// Rational rows become non-rational ones on one common knot vector: the
// rows' own knots, their spans cut in 1, 2, 4, ... parts until every row is
// followed within a tenth of the tolerance. A rational row's raw control
// values are homogeneous (w x, w y, w z, w): read as points they lie off
// the surface by as much as the weights differ from 1. False when no
// subdivision serves.
bool MakeRowsEuclidean(std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& rows, double tolerance) {
    bool rational = false;
    for (const auto& row : rows) {
        rational = rational || row->IsRational();
    }
    if (!rational || rows.empty()) {
        return true;
    }
    const KrxKnotVector base(rows.front()->GetKnotVectorConst());
    for (int parts = 1; parts <= 16; parts *= 2) {
        const KrxKnotVector knots = SubdividedKnots(base, parts);
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> euclidean;
        for (const auto& row : rows) {
            HevKrRefPtr<KrxNurbsMonoForm> fitted = EuclideanRow(*row, knots, 0.1 * tolerance);
            if (!fitted) {
                break;
            }
            euclidean.push_back(fitted);
        }
        if (euclidean.size() == rows.size()) {
            rows.swap(euclidean);
            return true;
        }
    }
    return false;
}

// Fit of one piece [s, e] of a surface periodic in direction d from the
// iso-curves along the other direction at 2 x (control points along d) + 1
// uniform values of the periodic parameter. The data are the rows' control
// points; rational rows are first made Euclidean (see MakeRowsEuclidean).
HevKrRefPtr<KrxNurbsDiPar> FitPeriodicSurfacePiece(const ON_NurbsSurface& surface, int d, double s, double e) {
    HevKrRefPtr<KrxNurbsDiPar> result;
    const int n = 2 * surface.CVCount(d) + 1;
    std::vector<double> values(static_cast<std::size_t>(n));
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rows;
    for (int i = 0; i < n; ++i) {
        const double c = i == n - 1 ? e : s + (e - s) * static_cast<double>(i) / static_cast<double>(n - 1);
        values[static_cast<std::size_t>(i)] = c;
        std::unique_ptr<ON_Curve> iso(surface.IsoCurve(1 - d, c));
        HevKrRefPtr<KrxNurbsMonoForm> row;
        ONCurveToKernelCurve(iso.get(), row, true, nullptr, 0, kPeriodicFitTolerance, 0, false);
        if (!row || row->GetDimension() != 3) {
            return result;
        }
        rows.push_back(row);
    }
    if (!MakeRowsEuclidean(rows, kPeriodicFitTolerance)) {
        return result;
    }
    std::vector<double> coordinates;
    HevKrRefPtr<KrxKnotVector> otherKnots;
    int forms = -1;
    for (const auto& row : rows) {
        const int count = row->GetNumberOfControlPoints();
        if (forms < 0) {
            forms = count;
            otherKnots = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(row->GetKnotVectorConst()));
        } else if (count != forms) {
            // Rows on different knot vectors cannot form one net.
            return result;
        }
        std::vector<double> raw(static_cast<std::size_t>(row->GetStorageDimension()));
        for (int j = 0; j < count; ++j) {
            row->GetControlPointRaw(0, j, raw.data());
            for (int k = 0; k < 3; ++k) {
                coordinates.push_back(k < row->GetStorageDimension() ? raw[static_cast<std::size_t>(k)] : 0.0);
            }
        }
    }
    if (forms < 1 || !otherKnots) {
        return result;
    }
    const KrxKnotVector periodicKnots(kFitOrder, s, e, KrxKnotVector::kDefaultSpacing);
    const HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, periodicKnots, *otherKnots, 3, forms, n, values, coordinates, &config);
    if (!fitting) {
        return result;
    }
    fitting->FitSurface(kPeriodicFitTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                        kApproxFitAngle, kApproxFitRatio, 0.0, 1);
    fitting->GetResultSurface(result);
    if (result && d == 1) {
        // The fit runs along the periodic direction first: give the result
        // the input's orientation back.
        result->SwapUV();
    }
    return result;
}

// The fitter holds the tolerance at its samples only, and not even there
// when it gives up; between them a fit can stray (a rational arc fitted from
// 20 samples does, by a fifth of the tolerance and more). The fit is
// accepted when the source's points at and between the samples, eight to a
// sample interval, lie within the tolerance of it.
// Each point's distance is that of PointCurveDistance (the global nearest
// point of the fit, clamped to its domain), measured with one projector for
// all points: its samples of the fit are made once, not once per point.
bool FitWithinTolerance(const ON_Curve& curve, const ON_Interval& range, int samples, KrxNurbsMonoForm& fitted,
                        double tolerance) {
    KrxNormalProjOnCrv projector(&fitted);
    const double start = fitted.GetStartParameter();
    const double end = fitted.GetEndParameter();
    const int checks = 8 * std::max(samples - 1, 1);
    for (int i = 0; i <= checks; ++i) {
        const double t = i == checks ? range[1] : range[0] + (range[1] - range[0]) * static_cast<double>(i) / checks;
        ON_3dPoint p;
        if (!curve.EvPoint(t, p)) {
            return false;
        }
        const Krx3DPoint point(p.x, p.y, curve.Dimension() > 2 ? p.z : 0.0);
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
            return false;
        }
        // The fit runs over the source's parameters (on the first try exactly,
        // later ones near them): its point at t, when within the tolerance,
        // already shows that the nearest one is, and no search is needed.
        if (fitted.GetDimension() == 3) {
            const double s = std::clamp(t, start, end);
            double q[3] = {0.0, 0.0, 0.0};
            fitted.Evaluate(s, q);
            const double dx = q[0] - point[0], dy = q[1] - point[1], dz = q[2] - point[2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tolerance) {
                continue;
            }
        }
        double foot = 0.0;
        projector.ProjectPoint(point, foot);
        if (projector.GetFootKind() == kFootNotFound || !std::isfinite(foot)) {
            return false;
        }
        foot = std::min(std::max(foot, start), end);
        double q[3] = {0.0, 0.0, 0.0};
        fitted.Evaluate(foot, q);
        const double d = point.DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
        if (!(d >= 0.0) || d > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace hevkr_approx {

HevKrRefPtr<KrxNurbsMonoForm> FitCurveWithRetries(const ON_Curve& curve, const ON_Interval* interval,
                                                  double tolerance, int* tries, bool* withinTolerance) {
    if (tries != nullptr) {
        *tries = 0;
    }
    if (withinTolerance != nullptr) {
        *withinTolerance = false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> result;
    const ON_Interval range = interval != nullptr ? *interval : curve.Domain();
    if (!UsableDomain(range) || !(tolerance > 0.0) || !IsFinite(tolerance)) {
        return result;
    }
    for (int attempt = 0; attempt < kFitTries; ++attempt) {
        std::vector<double> parameters;
        std::vector<double> coordinates;
        const int n = attempt == 0 ? kFirstSampleCount : kRetrySampleCount;
        if (!SampleCurve(curve, range[0], range[1], n, 3, parameters, coordinates) ||
            SamplesCollapsed(coordinates, 3)) {
            return result;
        }
        if (tries != nullptr) {
            *tries = attempt + 1;
        }
        HevKrRefPtr<KrxNurbsMonoForm> fitted = FitSamples(parameters, coordinates, 3, tolerance, attempt > 0, true);
        if (!fitted || !fitted->CheckControlPoints(false, nullptr)) {
            continue;
        }
        if (FitWithinTolerance(curve, range, n, *fitted, tolerance)) {
            if (withinTolerance != nullptr) {
                *withinTolerance = true;
            }
            return fitted;
        }
        // Within the tolerance at the samples but not between them (a kink
        // no smooth curve follows that closely): the next try, denser and
        // on chord-length parameters, may do better; else the last such fit
        // is kept, reported as outside its tolerance.
        result = fitted;
    }
    // Fits the kernel rejects are never handed out: with none kept the
    // result stays empty, the convention of a failed conversion.
    return result;
}


bool BisectExtensionParameter(const std::function<double(double)>& lengthFrom, double from, double bound,
                              double wanted, double& found) {
    double r = bound;
    const double reach = lengthFrom(r);
    if (!(reach >= wanted)) {
        return false;
    }
    double t = from;
    for (int halving = 0; halving < kExtensionSearchHalvings; ++halving) {
        t = 0.5 * (t + r);
        const double length = lengthFrom(t);
        if (!IsFinite(length)) {
            return false;
        }
        if (std::fabs(length - wanted) < kExtensionLengthAccuracy) {
            found = t;
            return true;
        }
        if (length > wanted) {
            r = t;
            t = from;
        }
    }
    // Not found within the bound. Without it the search never ends when no
    // halving lands within the accuracy (lengths that jump by more than it
    // between neighbouring parameters).
    return false;
}

void FitPeriodicCurve(const ON_NurbsCurve& curve, bool splitInHalves,
                      std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out) {
    out.clear();
    const ON_Interval d = curve.Domain();
    if (!UsableDomain(d)) {
        return;
    }
    std::vector<std::pair<double, double>> pieces;
    if (splitInHalves) {
        pieces = {{d[0], d.Mid()}, {d.Mid(), d[1]}};
    } else {
        pieces = {{d[0], d[1]}};
    }
    for (const auto& piece : pieces) {
        HevKrRefPtr<KrxNurbsMonoForm> fitted = FitPeriodicPiece(curve, piece.first, piece.second);
        if (fitted) {
            out.push_back(fitted);
        }
    }
}

void FitPeriodicSurface(const ON_NurbsSurface& surface, bool splitInHalves,
                        std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out) {
    out.clear();
    const int d = surface.IsPeriodic(1) ? 1 : 0;
    const ON_Interval domain = surface.Domain(d);
    if (!UsableDomain(domain)) {
        return;
    }
    std::vector<std::pair<double, double>> pieces;
    if (splitInHalves) {
        pieces = {{domain[0], domain.Mid()}, {domain.Mid(), domain[1]}};
    } else {
        pieces = {{domain[0], domain[1]}};
    }
    for (const auto& piece : pieces) {
        HevKrRefPtr<KrxNurbsDiPar> fitted = FitPeriodicSurfacePiece(surface, d, piece.first, piece.second);
        if (fitted) {
            out.push_back(fitted);
        }
    }
}

}  // namespace hevkr_approx

ON_NurbsCurve* ONSubCurveToNurbs(const ON_Curve* curve, const ON_Interval* interval, double tolerance) {
    if (curve == nullptr || !UsableInterval(interval)) {
        return nullptr;
    }
    if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve)) {
        // The curve itself, reparametrised onto the interval: callers pass
        // only curves of their own here.
        ON_NurbsCurve* own = const_cast<ON_NurbsCurve*>(nurbs);
        if (interval != nullptr) {
            own->SetDomain((*interval)[0], (*interval)[1]);
        }
        return own;
    }
    if (curve->Dimension() == 2) {
        return nullptr;
    }
    const ON_Interval range = interval != nullptr ? *interval : curve->Domain();
    return curve->NurbsCurve(nullptr, tolerance, &range);
}

void ONCurveMidPointAndTangent(const ON_Curve* curve, Krx3DPoint& point, Krx3DVector* tangent) {
    if (curve == nullptr) {
        return;
    }
    EvaluateForComparison(*curve, curve->Domain().Mid(), point, tangent, false);
}

void ONCurveEndsToPointsAndTangents(const ON_Curve* curve, Krx3DPoint& start, Krx3DPoint& end,
                                    Krx3DVector* startTangent, Krx3DVector* endTangent, bool treatAs3D) {
    if (curve == nullptr) {
        return;
    }
    const ON_Interval d = curve->Domain();
    EvaluateForComparison(*curve, d[0], start, startTangent, treatAs3D);
    EvaluateForComparison(*curve, d[1], end, endTangent, treatAs3D);
}

namespace {

// IsNurbsFormAcceptable, handing out the curve's end points it evaluated on
// the way (ends, where given; written whenever both curves are given).
bool NurbsFormAcceptable(const ON_Curve* curve, const ON_NurbsCurve* form, Krx3DPoint* ends) {
    if (curve == nullptr || form == nullptr) {
        return false;
    }
    Krx3DPoint cs;
    Krx3DPoint ce;
    Krx3DPoint cm;
    Krx3DPoint fs;
    Krx3DPoint fe;
    Krx3DPoint fm;
    ONCurveEndsToPointsAndTangents(curve, cs, ce, nullptr, nullptr, false);
    if (ends != nullptr) {
        ends[0] = cs;
        ends[1] = ce;
    }
    ONCurveMidPointAndTangent(curve, cm, nullptr);
    ONCurveEndsToPointsAndTangents(form, fs, fe, nullptr, nullptr, false);
    ONCurveMidPointAndTangent(form, fm, nullptr);
    if (!(cs.DistanceTo(fs) <= kApproxGeometricTolerance) || !(ce.DistanceTo(fe) <= kApproxGeometricTolerance) ||
        !(cm.DistanceTo(fm) <= kApproxGeometricTolerance)) {
        return false;
    }
    const int count = form->KnotCount();
    std::vector<double> knots(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        knots[static_cast<std::size_t>(i)] = form->Knot(i);
    }
    const HevKrRefPtr<KrxKnotVector> vector =
        HevKrRefPtr<KrxKnotVector>::Adopt(ONKnotsToKnotVector(form->Order(), count, knots.data(), 0, false));
    if (!vector) {
        return false;
    }
    const int distinct = vector->GetNumberOfKnots();
    int largestInterior = 0;
    double smallestSpan = 1000.0;
    for (int i = 0; i < distinct; ++i) {
        if (i > 0 && i < distinct - 1) {
            largestInterior = std::max(largestInterior, vector->GetMultiplicity(i));
        }
        if (i > 0) {
            smallestSpan = std::min(smallestSpan, vector->GetKnot(i) - vector->GetKnot(i - 1));
        }
    }
    const int order = vector->GetOrder();
    // At least tangent-continuous at every interior knot (an order-2 form
    // can only be continuous).
    const int needed = order == 2 ? 1 : 2;
    return !(smallestSpan < kApproxMinimalKnotSpan) && order - largestInterior >= needed;
}

}  // namespace

bool IsNurbsFormAcceptable(const ON_Curve* curve, const ON_NurbsCurve* form) {
    return NurbsFormAcceptable(curve, form, nullptr);
}

int ONCurveToKernelCurve(const ON_Curve* curve, HevKrRefPtr<KrxNurbsMonoForm>& out, bool keepRational,
                         const ON_Interval* interval, int /*unused1*/, double tolerance, int /*unused2*/,
                         bool dropThird) {
    out.Reset();
    if (curve == nullptr) {
        return 0;
    }
    // Temporaries made on the way, deleted on every return.
    std::unique_ptr<ON_NurbsCurve> ownedForm;
    std::unique_ptr<ON_Curve> ownedIso;
    std::unique_ptr<ON_NurbsCurve> ownedCopy;

    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve);
    int code = 1;
    // The input's end points where the acceptance of its NURBS form has
    // evaluated them already (the curve is not changed in between).
    Krx3DPoint inputEnds[2];
    bool haveInputEnds = false;
    if (nurbs != nullptr) {
        // Copied whole; a curve the host itself calls invalid (unset or
        // decreasing knots, values that are not finite, weights not
        // positive) is refused.
        if (!nurbs->IsValid()) {
            return 0;
        }
    } else {
        if (!UsableInterval(interval) || !UsableDomain(curve->Domain()) || !(tolerance > 0.0) ||
            !IsFinite(tolerance)) {
            return 0;
        }
        ownedForm.reset(ONSubCurveToNurbs(curve, interval, tolerance));
        code = ownedForm ? 0 : -1;
        if (ownedForm && ownedForm->IsValid()) {
            haveInputEnds = true;
            if (NurbsFormAcceptable(curve, ownedForm.get(), inputEnds)) {
                nurbs = ownedForm.get();
            }
        }
    }

    const ON_Curve* sampled = curve;
    const ON_BrepTrim* trim = nurbs == nullptr ? PlanarTrim(curve) : nullptr;
    if (trim != nullptr) {
        // A trim along an iso-line of a NURBS surface is that iso-curve.
        const ON_NurbsSurface* surface = ON_NurbsSurface::Cast(trim->SurfaceOf());
        const ON_Curve* trimCurve = trim->TrimCurveOf();
        ON_BoundingBox box;
        if (surface != nullptr && trimCurve != nullptr && trimCurve->Dimension() == 2 &&
            trimCurve->GetBoundingBox(box)) {
            double us = 0.0;
            double ue = 0.0;
            double vs = 0.0;
            double ve = 0.0;
            surface->GetDomain(0, &us, &ue);
            surface->GetDomain(1, &vs, &ve);
            int iso = 0;
            int side = -1;
            const int index = ClassifyBoundarySide(us, vs, ue, ve, box.m_min.x, box.m_min.y, box.m_max.x,
                                                   box.m_max.y, iso, side, kApproxGeometricTolerance);
            if (iso != 0) {
                const double c =
                    index == 0 ? 0.5 * (box.m_min.x + box.m_max.x) : 0.5 * (box.m_min.y + box.m_max.y);
                ownedIso.reset(surface->IsoCurve(1 - index, c));
                ON_NurbsCurve* form = ONSubCurveToNurbs(ownedIso.get(), interval, tolerance);
                if (form != nullptr && form != ownedIso.get()) {
                    ownedForm.reset(form);
                }
                if (form != nullptr && form->IsValid()) {
                    nurbs = form;
                    code = 1;
                }
            }
        }
        if (nurbs == nullptr) {
            // The trim's edge curve: exact when it is NURBS, else sampled.
            const ON_Curve* edgeCurve = trim->EdgeCurveOf();
            if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(edgeCurve)) {
                edgeCurve = poly->SegmentCurve(0);
            }
            const ON_NurbsCurve* edgeNurbs = ON_NurbsCurve::Cast(edgeCurve);
            if (edgeNurbs != nullptr && edgeNurbs->IsValid()) {
                nurbs = edgeNurbs;
            } else if (edgeCurve != nullptr) {
                sampled = edgeCurve;
            }
        }
    }

    if (nurbs == nullptr) {
        // Fitting fallback; its result is not relimited.
        bool within = false;
        out = hevkr_approx::FitCurveWithRetries(*sampled, interval, tolerance, nullptr, &within);
        return out && !within ? kApproxFitOutsideTolerance : 0;
    }

    const ON_NurbsCurve* source = nurbs;
    if (!keepRational && nurbs->IsRational()) {
        ownedCopy.reset(new ON_NurbsCurve(*nurbs));
        if (ownedCopy->MakeNonRational() && code == 1) {
            code = 0;
        }
        source = ownedCopy.get();
    }
    bool moved = false;
    HevKrRefPtr<KrxNurbsMonoForm> result = ExactCurve(*source, dropThird, &moved);
    if (!result || CollapsedToPoint(*result)) {
        return 0;
    }
    if (moved && code == 1) {
        // Knots closer than the kernel's spacing were pushed apart: the
        // shape (and maybe the domain) moved, so this is an approximation.
        code = 0;
    }
    if (result->GetDimension() >= 3) {
        // Cut to the input's ends and run like it: an edge curve or an
        // iso-curve covers more than the trim.
        Krx3DPoint start(NAN, NAN, NAN);
        Krx3DPoint end(NAN, NAN, NAN);
        if (haveInputEnds) {
            start = inputEnds[0];
            end = inputEnds[1];
        } else {
            ONCurveEndsToPointsAndTangents(curve, start, end, nullptr, nullptr, false);
        }
        TrimCurveBetweenPoints(result.Get(), start, end, true);
    }
    out = result;
    return code;
}

int ONCurveToKernelCurves(const ON_Curve* curve, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out,
                          bool keepRational, int /*unused*/, double tolerance) {
    out.clear();
    if (curve == nullptr) {
        return 1;
    }
    int code = 1;
    auto convert = [&](const ON_Curve* piece) {
        HevKrRefPtr<KrxNurbsMonoForm> converted;
        const int pieceCode = ONCurveToKernelCurve(piece, converted, keepRational, nullptr, 0, tolerance, 0, false);
        if (converted) {
            code = std::min(code, pieceCode);
            out.push_back(converted);
        }
    };
    if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve)) {
        for (int i = 0; i < poly->Count(); ++i) {
            convert(poly->SegmentCurve(i));
        }
    } else {
        convert(curve);
    }
    return code;
}

int ONNurbsCurveToNonPeriodicForms(const ON_NurbsCurve* curve, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out,
                                   bool splitInHalves) {
    out.clear();
    if (curve == nullptr || !curve->IsValid()) {
        return 0;
    }
    if (!curve->IsPeriodic()) {
        bool moved = false;
        HevKrRefPtr<KrxNurbsMonoForm> converted = ExactCurve(*curve, false, &moved);
        if (!converted) {
            return 0;
        }
        out.push_back(converted);
        return moved ? 0 : 1;
    }
    const ON_Interval d = curve->Domain();
    const double a = d[0];
    const double b = d[1];
    const double m = d.Mid();
    const int degree = curve->Degree();
    bool moved = false;
    {
        ON_NurbsCurve copy(*curve);
        bool ok = copy.InsertKnot(a, degree) && copy.InsertKnot(m, degree) && copy.InsertKnot(b, degree);
        // The full end knots make the copy clamped in shape; the knots and
        // control points a periodic array keeps beyond them no longer shape
        // [a, b] and are dropped, so that the kernel reads clamped ends.
        ok = ok && copy.Trim(ON_Interval(a, b));
        HevKrRefPtr<KrxNurbsMonoForm> first = ok ? ExactCurve(copy, false, &moved) : HevKrRefPtr<KrxNurbsMonoForm>();
        if (first && !first->GetKnotVectorConst().IsPeriodic()) {
            KrxNurbsMonoForm* part = nullptr;
            first->SplitForms(m, false, part);
            out.push_back(first);
            if (part != nullptr) {
                out.push_back(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(part));
            }
        }
    }
    if (!out.empty()) {
        return moved ? 0 : 1;
    }
    hevkr_approx::FitPeriodicCurve(*curve, splitInHalves, out);
    return 0;
}

int ONNurbsSurfaceToNonPeriodicDiPars(const ON_Surface* surface, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out,
                                      bool splitInHalves) {
    out.clear();
    const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(surface);
    if (nurbs == nullptr || !nurbs->IsValid()) {
        return 0;
    }
    const bool periodicU = nurbs->IsPeriodic(0);
    const bool periodicV = nurbs->IsPeriodic(1);
    if (!periodicU && !periodicV) {
        bool moved = false;
        HevKrRefPtr<KrxNurbsDiPar> converted = ExactSurface(*nurbs, &moved);
        if (!converted) {
            return 0;
        }
        out.push_back(converted);
        return moved ? 0 : 1;
    }
    // V wins when the surface is periodic both ways.
    const int d = periodicV ? 1 : 0;
    const ON_Interval domain = nurbs->Domain(d);
    const double a = domain[0];
    const double b = domain[1];
    const double m = domain.Mid();
    const int degree = nurbs->Degree(d);
    bool moved = false;
    {
        ON_NurbsSurface copy(*nurbs);
        bool ok = copy.InsertKnot(d, a, degree) && copy.InsertKnot(d, m, degree) && copy.InsertKnot(d, b, degree);
        // As for curves: drop what lies beyond the clamped ends. A surface
        // periodic the other way too is cut in d only; the exact copy
        // clamps that direction at its domain ends (same geometry, no cut).
        ok = ok && copy.Trim(d, ON_Interval(a, b));
        HevKrRefPtr<KrxNurbsDiPar> first = ok ? ExactSurface(copy, &moved) : HevKrRefPtr<KrxNurbsDiPar>();
        const bool clamped = first && !(d == 1 ? first->GetKnotVectorV() : first->GetKnotVectorU()).IsPeriodic();
        if (clamped) {
            KrxNurbsDiPar* part = nullptr;
            first->Split(m, false, d, &part);
            out.push_back(first);
            if (part != nullptr) {
                out.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(part));
            }
        }
    }
    if (!out.empty()) {
        return moved ? 0 : 1;
    }
    hevkr_approx::FitPeriodicSurface(*nurbs, splitInHalves, out);
    return 0;
}

int ONSurfaceToDiPar(const ON_Surface* surface, HevKrRefPtr<KrxNurbsDiPar>& out, const ON_Interval* intervalU,
                     const ON_Interval* intervalV, bool keepRational, bool restrict) {
    out.Reset();
    if (surface == nullptr) {
        return 0;
    }
    if (restrict && (!UsableInterval(intervalU) || !UsableInterval(intervalV))) {
        return 0;
    }
    if (restrict) {
        // A kernel surface cannot be narrower than its knot spacing: a
        // restriction that leaves less than that of the domain (or lies
        // outside it) cannot be applied, and is refused rather than
        // silently dropped.
        const ON_Interval* intervals[2] = {intervalU, intervalV};
        for (int direction = 0; direction < 2; ++direction) {
            if (intervals[direction] == nullptr) {
                continue;
            }
            double start = 0.0;
            double end = 0.0;
            if (!surface->GetDomain(direction, &start, &end)) {
                return 0;
            }
            const double lo = std::max((*intervals[direction])[0], start);
            const double hi = std::min((*intervals[direction])[1], end);
            if (!(hi - lo >= KrxKnotVector::kDefaultSpacing)) {
                return 0;
            }
        }
    }
    std::unique_ptr<ON_NurbsSurface> ownedForm;
    std::unique_ptr<ON_NurbsSurface> ownedCopy;
    const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(surface);
    int code = 1;
    bool intervalsApplied = false;
    if (nurbs == nullptr) {
        ownedForm.reset(surface->NurbsSurface(nullptr, kApproxGeometricTolerance, restrict ? intervalU : nullptr,
                                              restrict ? intervalV : nullptr));
        if (!ownedForm) {
            return -1;
        }
        nurbs = ownedForm.get();
        code = 0;
        intervalsApplied = true;
    }
    if (!nurbs->IsValid()) {
        return nurbs == ownedForm.get() ? -1 : 0;
    }
    const ON_NurbsSurface* source = nurbs;
    if (!keepRational && nurbs->IsRational()) {
        ownedCopy.reset(new ON_NurbsSurface(*nurbs));
        if (ownedCopy->MakeNonRational() && code == 1) {
            code = 0;
        }
        source = ownedCopy.get();
    }
    bool moved = false;
    HevKrRefPtr<KrxNurbsDiPar> result = ExactSurface(*source, &moved);
    if (!result) {
        return nurbs == ownedForm.get() ? -1 : 0;
    }
    if (moved && code == 1) {
        // Knots pushed apart by the kernel's spacing: not an exact copy.
        code = 0;
    }
    if (restrict && !intervalsApplied) {
        const ON_Interval* intervals[2] = {intervalU, intervalV};
        for (int direction = 0; direction < 2; ++direction) {
            if (intervals[direction] == nullptr) {
                continue;
            }
            double s0 = 0.0;
            double s1 = 0.0;
            double t0 = 0.0;
            double t1 = 0.0;
            result->GetDomain(s0, s1, t0, t1);
            const double start = direction == 0 ? s0 : t0;
            const double end = direction == 0 ? s1 : t1;
            const double lo = (*intervals[direction])[0];
            const double hi = (*intervals[direction])[1];
            if (lo > start + kApproxGeometricTolerance) {
                KrxNurbsDiPar* cut = nullptr;
                result->Split(lo, true, direction, &cut);
                if (cut != nullptr) {
                    cut->Release();
                }
            }
            if (hi < end - kApproxGeometricTolerance) {
                KrxNurbsDiPar* cut = nullptr;
                result->Split(hi, false, direction, &cut);
                if (cut != nullptr) {
                    cut->Release();
                }
            }
            // Every cut that was due must have been made: a surface that
            // kept more than the restriction is no answer to it.
            const double wantedStart = lo > start + kApproxGeometricTolerance ? lo : start;
            const double wantedEnd = hi < end - kApproxGeometricTolerance ? hi : end;
            result->GetDomain(s0, s1, t0, t1);
            const double gotStart = direction == 0 ? s0 : t0;
            const double gotEnd = direction == 0 ? s1 : t1;
            const double slack = 1e-9 * (1.0 + std::fabs(wantedStart) + std::fabs(wantedEnd));
            if (!(std::fabs(gotStart - wantedStart) <= slack) || !(std::fabs(gotEnd - wantedEnd) <= slack)) {
                return 0;
            }
        }
    }
    out = result;
    return code;
}

KrxNurbsPCurve* ONCurvesToPCurve(const ON_Curve* curve2d, const ON_Surface* surface, const ON_Interval* interval,
                                 bool keepRationalSurface, const ON_Interval* intervalU,
                                 const ON_Interval* intervalV, bool keepRationalCurve) {
    if (curve2d == nullptr || surface == nullptr || curve2d->Dimension() != 2) {
        return nullptr;
    }
    // Only a 2-D NURBS curve converts into a 2-D parameter curve. Any other
    // 2-D curve comes out of the conversion in space (fitted with z = 0, or
    // replaced by its trim's iso-curve or edge curve) and would be refused
    // below; the fit, a large part of a face trim's cost on line trims, is
    // not made for nothing.
    if (ON_NurbsCurve::Cast(curve2d) == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
    ONCurveToKernelCurve(curve2d, parameterCurve, keepRationalCurve, interval, 0, kApproxGeometricTolerance, 0,
                         false);
    if (!parameterCurve || parameterCurve->GetDimension() != 2) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsDiPar> kernelSurface;
    ONSurfaceToDiPar(surface, kernelSurface, intervalU, intervalV, keepRationalSurface, false);
    if (!kernelSurface) {
        return nullptr;
    }
    return new KrxNurbsPCurve(parameterCurve.Get(), kernelSurface.Get());
}

KrxNurbsPCurve* ONCurveOnSurfaceToPCurve(const ON_CurveOnSurface* curve, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                         const ON_Interval* interval, bool keepRationalSurface,
                                         const ON_Interval* intervalU, const ON_Interval* intervalV,
                                         bool keepRationalCurve) {
    if (curve == nullptr || curve->Curve2d() == nullptr) {
        return nullptr;
    }
    const ON_Curve* curve2d = curve->Curve2d();
    HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
    ONCurveToKernelCurve(curve2d, parameterCurve, keepRationalCurve, interval, 0, kApproxGeometricTolerance, 0,
                         curve2d->Dimension() == 3);
    // A parameter curve must be planar: a fitted 2-D curve comes out 3-D
    // and cannot be one.
    if (!parameterCurve || parameterCurve->GetDimension() != 2) {
        return nullptr;
    }
    if (!surface) {
        ONSurfaceToDiPar(curve->Surface(), surface, intervalU, intervalV, keepRationalSurface, false);
        if (!surface) {
            return nullptr;
        }
    }
    return new KrxNurbsPCurve(parameterCurve.Get(), surface.Get());
}

namespace {

// Absolute tolerance of the length integrals of the extension search (that of
// KrxNurbsMonoForm::Length).
constexpr double kExtensionIntegralTolerance = 0.001;
// Speed evaluations that the search of one end may spend: the halving bound
// at 1000 evaluations per length. A length integral over the extension that
// converges takes about 50 (a few hundred on a curve whose coordinates are
// large enough to make its speed noisy); one that cannot converge runs to its
// refinement limit, some 30,000, and a thousand of those took seconds.
constexpr long long kExtensionSearchEvaluations = 1000LL * hevkr_approx::kExtensionSearchHalvings;

// Arc length of one form of a curve that counts the speed evaluations its
// integrals take.
class CountedCurveLength : public KrxCurveLength {
public:
    CountedCurveLength(KrxNurbsMonoForm* curve, long long& evaluations)
        : KrxCurveLength(curve, 0, kExtensionIntegralTolerance), m_evaluations(evaluations) {}
    void EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) override {
        ++m_evaluations;
        KrxCurveLength::EvaluateFirstDerivative(t, point, derivative);
    }

private:
    long long& m_evaluations;
};

// Parameter beyond one end of [h, l] where the extrapolated curve has grown
// by `wanted`. atStart: below h, else above l. The bisection between the
// parameter and the far bound restarts from the end whenever it overshoots;
// every halving counts against the bound, and every speed evaluation of the
// length integrals against the work bound (a length asked for beyond it is
// not a number, which ends the search as not found).
bool FindExtensionParameter(KrxNurbsMonoForm& source, double h, double l, double offset, double wanted, bool atStart,
                            int endDerivatives, int evaluationMode, int enable, double& found) {
    const double from = atStart ? h : l;
    KrxMonoFormExtrapolation extrapolation(&source, atStart ? h - offset : h, atStart ? l : l + offset,
                                           endDerivatives, evaluationMode);
    extrapolation.SetJunctionKnots(enable);
    extrapolation.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> extended;
    extrapolation.GetResult(extended);
    if (!extended) {
        return false;
    }
    long long evaluations = 0;
    auto lengthTo = [&](double t) {
        if (evaluations >= kExtensionSearchEvaluations) {
            return std::nan("");
        }
        CountedCurveLength length(extended.Get(), evaluations);
        return atStart ? length.Length(t, from) : length.Length(from, t);
    };
    return hevkr_approx::BisectExtensionParameter(lengthTo, from, atStart ? h - offset : l + offset, wanted, found);
}

}  // namespace

bool ExtensionParametersByLength(const ON_Curve* curve, double length, bool atStart, bool atEnd,
                                 double& startParameter, double& endParameter, int endDerivatives,
                                 int evaluationMode, int enable) {
    if (curve == nullptr || !(length > 0.0) || !IsFinite(length)) {
        return false;
    }
    // The search compares integrated lengths with the wanted one to 0.01, and
    // the integrals work to 0.001: a length whose rounding alone exceeds that
    // (from about 4.5e12 on) cannot be integrated to it, and a match would be
    // chance. Such lengths answer false before any work.
    if (length * std::numeric_limits<double>::epsilon() > kExtensionIntegralTolerance) {
        return false;
    }
    std::unique_ptr<ON_NurbsCurve> form(curve->NurbsCurve());
    if (!form || !form->IsValid()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> kernel = ExactCurve(*form, false);
    if (!kernel || kernel->GetNumberOfForms() < 1) {
        return false;
    }
    double h = 0.0;
    double l = 0.0;
    kernel->GetDomain(h, l);
    const double total = kernel->Length(h, l, 0);
    if (!(total > 0.0) || !IsFinite(total) || !(l > h)) {
        return false;
    }
    const double offset = 2.0 * length * (l - h) / total;
    if (!IsFinite(offset)) {
        return false;
    }
    bool foundStart = false;
    bool foundEnd = false;
    if (atStart) {
        double t = 0.0;
        foundStart = FindExtensionParameter(*kernel, h, l, offset, length, true, endDerivatives, evaluationMode,
                                            enable, t);
        if (foundStart) {
            startParameter = t;
        }
    }
    if (atEnd) {
        double t = 0.0;
        foundEnd =
            FindExtensionParameter(*kernel, h, l, offset, length, false, endDerivatives, evaluationMode, enable, t);
        if (foundEnd) {
            endParameter = t;
        }
    }
    return foundStart && foundEnd;
}
