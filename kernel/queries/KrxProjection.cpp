/*
 * Projects a curve onto a surface by sampling it, finding each sample's foot and fitting curves
 * through runs of consecutive feet. Compute builds the projector for the chosen mode and hands
 * over to ProjectCurve, which gathers the runs as segments and passes each to FitSegmentChecked.
 * That method alternates between FitSegment, which picks starting knots and tolerances for
 * FitOnce, and ProjectSample, which supplies new feet where the fit is too far off. The modes,
 * direction and tolerance are read during Compute, so they have to be set before it.
 */
#include "kernel/queries/KrxProjection.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr int kPlainCurveSamples = 10;
// Handed to the normal projector as its search margin when the projection is unbounded; the
// directional projector takes the flag itself.
constexpr double kUnboundedMargin = 10000.0;
// Shortest parameter range a segment may have and still be fitted, and also the slack within which
// a knot vector's end counts as the segment's end.
constexpr double kMinimalParameterLength = 0.001;
constexpr double kBoundaryTolerance = 0.001;
constexpr double kSmoothingWeight = 0.001;
constexpr int kSmoothingCount = 4;
constexpr double kFitCurvatureFactor = 0.1;
// Tightenings of a parameter-space fit whose image misses the tolerance.
constexpr int kUvFitAttempts = 5;
// Rounds of samples added between samples where a fit misses the tolerance.
constexpr int kRefinementRounds = 8;

bool FinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

KrxProjection::KrxProjection() = default;

KrxProjection::KrxProjection(KrxNurbsDiPar* surface, KrxCurve* curve, bool unbounded)
    : m_surface(surface), m_curve(curve), m_unbounded(unbounded) {}

KrxProjection::KrxProjection(KrxNurbsDiPar* surface, bool unbounded) : m_surface(surface), m_unbounded(unbounded) {}

KrxProjection::~KrxProjection() = default;

void KrxProjection::SetModes(bool normal, bool uvOutput, bool boundary) {
    m_normalMode = normal;
    m_uvOutput = uvOutput;
    m_boundaryMode = boundary;
}

void KrxProjection::SetCurve(KrxCurve* curve) {
    m_curve = curve;
}

HevKrRefPtr<KrxNurbsMonoForm> KrxProjection::GetResult() const {
    return m_result;
}

// The result is dropped before anything is tested, so a call without a surface or curve also
// leaves GetResult null. Past that test exactly one projector is set, the one m_normalMode
// selects; ProjectCurve and ProjectSample use it without testing it.
bool KrxProjection::Compute() {
    m_result = nullptr;
    if (!m_surface || !m_curve) {
        return false;
    }
    m_normalProjector = nullptr;
    m_directionalProjector = nullptr;
    if (m_normalMode) {
        m_normalProjector = HevKrRefPtr<KrxNormalProjOnSurf>::Adopt(new KrxNormalProjOnSurf(m_surface.Get()));
        if (m_unbounded) {
            m_normalProjector->SetSearchMargin(kUnboundedMargin);
        }
    } else {
        m_directionalProjector =
            HevKrRefPtr<KrxDirProjOnSurf>::Adopt(new KrxDirProjOnSurf(m_surface.Get(), m_unbounded));
        m_directionalProjector->SetDirection(m_direction);
    }
    ProjectCurve();
    return static_cast<bool>(m_result);
}

// Boxes samples of the parameter curve in (u, v) and classifies the box against the domain of the
// curve's own surface. A curve that is not a curve on a surface, lacks either part, has a
// parameter curve that is not 2-D or gives a sample that is not finite yields -1.
int KrxProjection::CurveBoundarySide(KrxCurve& curve) {
    auto* pcurve = dynamic_cast<KrxNurbsPCurve*>(&curve);
    if (pcurve == nullptr || pcurve->GetParameterCurvePtr() == nullptr || pcurve->GetSurfacePtr() == nullptr) {
        return -1;
    }
    const KrxNurbsMonoForm& uvCurve = *pcurve->GetParameterCurvePtr();
    const KrxNurbsDiPar& surface = *pcurve->GetSurfacePtr();
    if (uvCurve.GetDimension() != 2) {
        return -1;
    }
    std::vector<double> samples;
    uvCurve.GetKnotVectorConst().GetSampleParameters(samples, 1, true, 0, 0);
    Krx2DBox box;
    for (double t : samples) {
        double p[2];
        uvCurve.EvaluateFormRaw(t, true, 0, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return -1;
        }
        box.AddPoint(Krx2DPoint(p[0], p[1]));
    }
    if (box.IsEmpty()) {
        return -1;
    }
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    int iso = 0;
    int side = -1;
    const int direction = ClassifyBoundarySide(surface.GetStartU(), surface.GetStartV(), surface.GetEndU(),
                                               surface.GetEndV(), u0, v0, u1, v1, iso, side, kBoundaryTolerance);
    // The direction counts only when the box was found to be an iso line and a side was matched;
    // otherwise the caller would take an ordinary curve for a side.
    return iso == 1 && side >= 0 ? direction : -1;
}

// Walks the samples in order, keeping one open segment. A sample that projects is appended to it;
// one that does not closes it. Whatever is open after the last sample is closed at the end.
void KrxProjection::ProjectCurve() {
    KrxCurve& curve = *m_curve;
    KrxNurbsDiPar& surface = *m_surface;
    auto* pcurve = dynamic_cast<KrxNurbsPCurve*>(&curve);

    int sampleCount = kPlainCurveSamples;
    if (pcurve != nullptr) {
        m_boundarySide = CurveBoundarySide(curve);
        const KrxNurbsDiPar* own = pcurve->GetSurfacePtr();
        if (own != nullptr) {
            const int nu = own->GetNumberOfControlPointsU();
            const int nv = own->GetNumberOfControlPointsV();
            // Along a side the control points of the running direction count; elsewhere the larger
            // of the two counts does. With nu = 8 and nv = 5, no side gives 2 * 8 + 1 = 17
            // samples, and side 0 (u constant) gives 2 * 5 + 1 = 11.
            const bool useU = m_boundarySide == 1 || (m_boundarySide < 0 && nv < nu);
            sampleCount = 2 * (useU ? nu : nv) + 1;
        }
    }
    std::vector<double> samples;
    if (KrxKnotVector* knots = curve.GetKnotVector()) {
        knots->GetSampleParameters(samples, 1, true, 0, sampleCount);
    }
    // Without a knot vector, or when it gives no samples, the domain is divided evenly with both
    // ends included: 10 samples over 0 to 9 fall on 0, 1, ..., 9.
    if (samples.empty()) {
        double a = 0.0;
        double b = 0.0;
        curve.GetDomain(a, b);
        for (int i = 0; i < sampleCount; ++i) {
            samples.push_back(a + (b - a) * i / (sampleCount - 1));
        }
    }

    const int k = m_uvOutput ? 2 : 3;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    Segment segment;
    m_segmentCount = 0;
    // As wide as the curve reports for an evaluation, and never shorter than the three coordinates
    // read below.
    std::vector<double> buffer(static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(curve), 3)), 0.0);
    // Closing an empty segment does nothing, so several failing samples in a row end one segment
    // only: good, good, bad, bad, good makes two. The count goes up before the fit, so it includes
    // segments that gave no curve, such as the single sample at the end of that example.
    auto closeSegment = [&]() {
        if (!segment.parameters.empty()) {
            ++m_segmentCount;
            HevKrRefPtr<KrxNurbsMonoForm> fit = FitSegmentChecked(segment, k);
            if (fit) {
                curves.push_back(fit);
            }
        }
        segment = Segment();
    };

    for (double t : samples) {
        double c[3] = {0.0, 0.0, 0.0};
        double curveNormal[3] = {0.0, 0.0, 0.0};
        bool hasCurveNormal = false;
        if (pcurve != nullptr) {
            hasCurveNormal = pcurve->EvaluateWithSurfaceFrame(t, true, c, curveNormal);
        } else {
            curve.Evaluate(t, buffer.data());
            c[0] = buffer[0];
            c[1] = buffer[1];
            c[2] = curve.GetDimension() < 3 ? 0.0 : buffer[2];
        }
        const std::size_t j = segment.parameters.size();
        // Start for the search: the middle of the domain for a segment's first sample, the
        // previous foot for the second, and from the third on the last step repeated. After u =
        // 0.2 and 0.3 the start is 2 * 0.3 - 0.2 = 0.4.
        double start[2] = {0.5 * (surface.GetStartU() + surface.GetEndU()),
                           0.5 * (surface.GetStartV() + surface.GetEndV())};
        if (j == 1) {
            start[0] = segment.uv[0];
            start[1] = segment.uv[1];
        } else if (j >= 2) {
            start[0] = 2.0 * segment.uv[2 * j - 2] - segment.uv[2 * j - 4];
            start[1] = 2.0 * segment.uv[2 * j - 1] - segment.uv[2 * j - 3];
        }
        const Krx3DPoint point(c[0], c[1], c[2]);
        bool ok = FinitePoint(c);
        double uv[2] = {start[0], start[1]};
        Krx3DPoint S;
        Krx3DVector N;
        if (ok && m_normalMode) {
            // The search from the neighbouring foot is tried first, but only when the segment
            // already has one. If it fails, uv is set back to the start, since it is passed for
            // writing too, and the full search decides.
            ok = j > 0 && m_normalProjector->ProjectPointFrom(point, uv);
            if (!ok) {
                uv[0] = start[0];
                uv[1] = start[1];
                ok = m_normalProjector->ProjectPoint(point, uv);
            }
            if (ok) {
                surface.EvaluatePointNormalTo(uv, S, N);
                const Krx3DVector d = S - point;
                const double distance = d.Length();
                m_maxDeviation = std::max(m_maxDeviation, distance);
                // Only a curve on a surface brings a normal of its own to compare with the normal
                // at the foot; for other curves the largest angle is not updated.
                if (hasCurveNormal) {
                    m_maxNormalAngle = std::max(m_maxNormalAngle, N.LineAngleTo(Krx3DVector(curveNormal)));
                }
                // A foot farther away than the tolerance must have its offset along the surface
                // normal. A nearest point on the rim of the surface, reached at a slant, is
                // refused here. Within the tolerance the angle is not looked at, as a very short
                // offset has no dependable direction.
                if (distance > m_tolerance && d.LineAngleTo(N) > m_angleTolerance) {
                    ok = false;
                }
            }
        } else if (ok) {
            // Same order as in normal mode: from the neighbouring foot first, then the full
            // search, which succeeds when it reports at least one hit.
            ok = j > 0 && m_directionalProjector->ProjectFrom(point, uv);
            if (!ok) {
                uv[0] = start[0];
                uv[1] = start[1];
                ok = m_directionalProjector->Project(point, uv) > 0;
            }
            if (ok) {
                surface.EvaluatePointNormalTo(uv, S, N);
            }
        }
        // A foot with a coordinate that is not finite is treated as a failed sample, which keeps
        // such values out of the box, the next start and the fit.
        if (ok && !(std::isfinite(uv[0]) && std::isfinite(uv[1]) && std::isfinite(S.GetX()) &&
                    std::isfinite(S.GetY()) && std::isfinite(S.GetZ()))) {
            ok = false;
        }
        if (!ok) {
            closeSegment();
            continue;
        }
        // The box starts anew with each segment, so the boundary step after the loop sees the
        // extent of the last segment alone.
        if (j == 0) {
            m_uvBox = Krx2DBox(uv[0], uv[0], uv[1], uv[1]);
        } else {
            m_uvBox.AddPoint(Krx2DPoint(uv[0], uv[1]));
        }
        segment.curveParameters.push_back(t);
        segment.parameters.push_back(t);
        segment.uv.push_back(uv[0]);
        segment.uv.push_back(uv[1]);
        if (m_uvOutput) {
            segment.values.push_back(uv[0]);
            segment.values.push_back(uv[1]);
        } else {
            segment.values.push_back(S.GetX());
            segment.values.push_back(S.GetY());
            segment.values.push_back(S.GetZ());
        }
    }

    // Works on the segment still open after the loop. If the final sample failed, that segment has
    // already been closed with its source parameters, and this step is skipped.
    if (!segment.parameters.empty() && m_boundaryMode) {
        double u0, u1, v0, v1;
        m_uvBox.Get(u0, u1, v0, v1);
        int iso = 0;
        int side = -1;
        m_boundarySide = ClassifyBoundarySide(surface.GetStartU(), surface.GetStartV(), surface.GetEndU(),
                                              surface.GetEndV(), u0, v0, u1, v1, iso, side, kBoundaryTolerance);
        // Running parameter length along the side: |du| along u, |dv| along v.
        const int coordinate = m_boundarySide == 1 ? 0 : 1;
        double sum = 0.0;
        segment.parameters[0] = 0.0;
        for (std::size_t i = 1; i < segment.parameters.size(); ++i) {
            // Absolute steps keep the fitting parameters from decreasing even if the feet turn
            // back: u = 0, 0.5, 0.25 gives 0, 0.5, 0.75. The curveParameters still hold the source
            // curve's values.
            sum += std::fabs(segment.uv[2 * i + coordinate] - segment.uv[2 * (i - 1) + coordinate]);
            segment.parameters[i] = sum;
        }
    }
    closeSegment();
    // The list holds successful fits only, in the order of the curve, so the front is the earliest
    // segment that could be fitted.
    if (!curves.empty()) {
        m_result = curves.front();
    }
}

// One fit from the given knots; null when the tolerance could not be reached. FitSegment decides
// whether to try again with another order or tolerance.
HevKrRefPtr<KrxNurbsMonoForm> KrxProjection::FitOnce(const KrxKnotVector& knots, const Segment& segment, int k,
                                                     double tolerance) {
    const int n = static_cast<int>(segment.parameters.size());
    KrxMonoFormFitting fitting(knots, k, 1, n, segment.parameters, segment.values, 0);
    fitting.SetSmoothing(kSmoothingWeight, 0, kSmoothingCount);
    HevKrRefPtr<KrxNurbsMonoForm> result;
    if (!fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, m_angleTolerance,
                                kFitCurvatureFactor, 0, true)) {
        return result;
    }
    fitting.GetResult(result);
    return result;
}

namespace {

// The segment's caches sized to its samples; a cache of another size (a
// segment built without them) starts empty.
void SizeCaches(const std::vector<double>& parameters, std::vector<double>& images, std::vector<double>& speeds) {
    const std::size_t n = parameters.size();
    if (images.size() != 3 * n) images.assign(3 * n, std::numeric_limits<double>::quiet_NaN());
    if (speeds.size() != n) speeds.assign(n, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

// Looks at the samples only; the stretches between them are checked by FitSegmentChecked. The
// cached surface points spare a second evaluation when FitSegment measures several fits of the
// same segment.
double KrxProjection::ImageDeviation(const KrxNurbsMonoForm& fit, const Segment& segment) {
    double worst = 0.0;
    SizeCaches(segment.parameters, segment.images, segment.speeds);
    for (std::size_t i = 0; i < segment.parameters.size(); ++i) {
        double uv[2];
        fit.EvaluateFormRaw(segment.parameters[i], true, 0, uv);
        Krx3DPoint image;
        m_surface->EvaluatePointTo(uv, image);
        // The sample's own surface point is the same for every fit measured.
        double* known = &segment.images[3 * i];
        // The three coordinates are written together, so testing the first one is enough.
        if (std::isnan(known[0])) {
            Krx3DPoint point;
            m_surface->EvaluatePointTo(&segment.uv[2 * i], point);
            known[0] = point.GetX();
            known[1] = point.GetY();
            known[2] = point.GetZ();
        }
        const Krx3DPoint target(known[0], known[1], known[2]);
        const double d = image.DistanceTo(target);
        if (!(d <= worst)) {
            worst = d;
        }
    }
    return worst;
}

// Chooses the starting knots, trims them to the segment's range and then fits: by repeated
// tightening in parameter space (k = 2), or by trying orders in space (k = 3).
HevKrRefPtr<KrxNurbsMonoForm> KrxProjection::FitSegment(const Segment& segment, int k, const KrxKnotVector* start) {
    HevKrRefPtr<KrxNurbsMonoForm> last;
    const std::size_t n = segment.parameters.size();
    // One sample gives no curve, and the values must hold exactly k numbers per sample, or the fit
    // would read them out of step.
    if (n < 2 || segment.values.size() != static_cast<std::size_t>(k) * n) {
        return last;
    }
    const double first = segment.parameters.front();
    const double end = segment.parameters.back();
    if (end < first + kMinimalParameterLength) {
        return last;
    }
    KrxKnotVector knots;
    KrxKnotVector* own = m_curve->GetKnotVector();
    // The offered knots are used only when both their ends agree with the segment's; otherwise the
    // choice goes on as if none had been offered.
    if (start != nullptr && start->GetNumberOfKnots() >= 2 && start->GetOrder() >= 2 &&
        std::fabs(start->GetFirstKnot() - first) <= kMinimalParameterLength &&
        std::fabs(start->GetLastKnot() - end) <= kMinimalParameterLength) {
        knots = *start;
    } else if (m_boundaryMode) {
        const int order = m_boundarySide == 0 || m_boundarySide == 1
                              ? m_surface->GetOrderU()
                              : std::max(m_surface->GetOrderU(), m_surface->GetOrderV());
        knots = KrxKnotVector(order, first, end, kMinimalParameterLength);
    } else if (own != nullptr && own->GetNumberOfKnots() >= 2) {
        knots = *own;
    } else {
        knots = KrxKnotVector(4, first, end, kMinimalParameterLength);
    }
    if (knots.GetOrder() < 2) {
        knots.SetOrder(2);
    }
    // Each end is trimmed only when the segment stops short of it by more than the minimal length,
    // so no sliver of a span is cut off. With knots over 0 to 10 and a segment from 2 to 9.9995, a
    // becomes 2 and b stays 10.
    const double a = first > knots.GetFirstKnot() + kMinimalParameterLength ? first : knots.GetFirstKnot();
    const double b = end < knots.GetLastKnot() - kMinimalParameterLength ? end : knots.GetLastKnot();
    if (a != knots.GetFirstKnot() || b != knots.GetLastKnot()) {
        knots.Restrict(a, b);
    }

    if (k == 2) {
        // The parameter-space tolerance from the surface's speed at the
        // samples, tightened until the image meets the tolerance in space.
        double speed = 0.0;
        SizeCaches(segment.parameters, segment.images, segment.speeds);
        for (std::size_t i = 0; i < n; ++i) {
            if (std::isnan(segment.speeds[i])) {
                Krx3DVector Su;
                Krx3DVector Sv;
                m_surface->EvaluateFirstTo(&segment.uv[2 * i], Su, Sv);
                segment.speeds[i] = std::max(Su.Length(), Sv.Length());
            }
            speed = std::max(speed, segment.speeds[i]);
        }
        // A speed of zero would make the tolerance below infinite, and one that is not finite
        // would make it useless, so 1 stands in.
        if (!(speed > 0.0) || !std::isfinite(speed)) {
            speed = 1.0;
        }
        // To first order, a parameter error of length e moves the image by at most speed * (|du| +
        // |dv|), which is no more than speed * sqrt(2) * e. With tolerance 0.001 and speed 10 this
        // gives about 0.00007.
        double uvTolerance = m_tolerance / (std::sqrt(2.0) * speed);
        // Each attempt divides the tolerance by 4, so the fifth uses 1/256 of the first. If a
        // tighter fit fails, the one before it is returned; the last fit is also returned when the
        // attempts run out.
        for (int attempt = 0; attempt < kUvFitAttempts; ++attempt, uvTolerance *= 0.25) {
            HevKrRefPtr<KrxNurbsMonoForm> fit = FitOnce(knots, segment, 2, uvTolerance);
            if (!fit) {
                break;
            }
            last = fit;
            if (ImageDeviation(*fit, segment) <= m_tolerance) {
                break;
            }
        }
        return last;
    }

    const int order = knots.GetOrder();
    const bool singleOrder = knots.GetNumberOfKnots() > 2 || m_boundaryMode;
    // Knots with a single span are tried from order 2 upwards, so that a simple shape gets a
    // simple curve; otherwise the loop runs once, at the full order.
    for (int o = singleOrder ? order : 2; o <= order; ++o) {
        KrxKnotVector trial(knots);
        if (o != order) {
            trial.SetOrder(o);
        }
        HevKrRefPtr<KrxNurbsMonoForm> fit = FitOnce(trial, segment, k, m_tolerance);
        if (!fit) {
            continue;
        }
        last = fit;
        // As many control points as the order means one span without inner knots, so this lower
        // order was enough: a straight run stops at order 2 with 2 control points. A lower-order
        // fit that needed more is replaced by the next order that succeeds.
        if (o < order && fit->GetNumberOfControlPoints() == o) {
            break;
        }
    }
    return last;
}

// On entry uv is the start and on success the foot. There is no full search to fall back on here,
// as the start already lies between two known feet. After a false return uv and foot may be partly
// written and must not be used.
bool KrxProjection::ProjectSample(double t, double* uv, Krx3DPoint& foot) {
    double c[3] = {0.0, 0.0, 0.0};
    std::vector<double> buffer(static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(*m_curve), 3)), 0.0);
    m_curve->Evaluate(t, buffer.data());
    c[0] = buffer[0];
    c[1] = buffer[1];
    c[2] = m_curve->GetDimension() < 3 ? 0.0 : buffer[2];
    if (!FinitePoint(c)) {
        return false;
    }
    const Krx3DPoint point(c[0], c[1], c[2]);
    bool ok = false;
    Krx3DVector N;
    if (m_normalMode) {
        ok = m_normalProjector->ProjectPointFrom(point, uv);
        if (ok) {
            m_surface->EvaluatePointNormalTo(uv, foot, N);
            const Krx3DVector d = foot - point;
            // The same rule as in ProjectCurve, so that a check point is accepted on the terms its
            // neighbouring samples were.
            ok = !(d.Length() > m_tolerance && d.LineAngleTo(N) > m_angleTolerance);
        }
    } else {
        ok = m_directionalProjector->ProjectFrom(point, uv);
        if (ok) {
            m_surface->EvaluatePointTo(uv, foot);
        }
    }
    return ok && std::isfinite(uv[0]) && std::isfinite(uv[1]) && std::isfinite(foot.GetX()) &&
           std::isfinite(foot.GetY()) && std::isfinite(foot.GetZ());
}

// Ends when a round adds no sample, when the enlarged segment cannot be fitted, or after the last
// round, whose fit is returned without another check. The segment is changed in place and
// afterwards holds the added samples.
HevKrRefPtr<KrxNurbsMonoForm> KrxProjection::FitSegmentChecked(Segment& segment, int k) {
    HevKrRefPtr<KrxNurbsMonoForm> fit = FitSegment(segment, k);
    // Along a side the fit has one span over the running length; it is not
    // refined.
    if (!fit || m_boundaryMode) {
        return fit;
    }
    // The projections of the check points, by parameter: a check point of
    // an interval the last round left as it was is met again at the same
    // parameter from the same start, and projects to the same foot.
    struct CheckPoint {
        double start[2];
        double uv[2];
        Krx3DPoint foot;
        bool ok;
    };
    std::map<double, CheckPoint> checked;
    for (int round = 0; round < kRefinementRounds; ++round) {
        Segment refined;
        bool added = false;
        const std::size_t n = segment.parameters.size();
        // The caches go with their samples into the refined segment; an
        // added sample starts without.
        SizeCaches(segment.parameters, segment.images, segment.speeds);
        // Each sample put into refined needs one call of carry or fresh. If the caches fell out of
        // step with the parameters, SizeCaches would discard them all and every value would be
        // computed again.
        auto carry = [&](std::size_t i) {
            refined.images.insert(refined.images.end(), segment.images.begin() + static_cast<long>(3 * i),
                                  segment.images.begin() + static_cast<long>(3 * i + 3));
            refined.speeds.push_back(segment.speeds[i]);
        };
        const auto fresh = [&]() {
            refined.images.insert(refined.images.end(), 3, std::numeric_limits<double>::quiet_NaN());
            refined.speeds.push_back(std::numeric_limits<double>::quiet_NaN());
        };
        for (std::size_t i = 0; i < n; ++i) {
            refined.curveParameters.push_back(segment.curveParameters[i]);
            refined.parameters.push_back(segment.parameters[i]);
            refined.uv.insert(refined.uv.end(), {segment.uv[2 * i], segment.uv[2 * i + 1]});
            refined.values.insert(refined.values.end(), segment.values.begin() + static_cast<long>(k * i),
                                  segment.values.begin() + static_cast<long>(k * (i + 1)));
            carry(i);
            if (i + 1 == n) {
                break;
            }
            // Two check points per interval, at its thirds; three, at its
            // quarters, for fits started from the last round's knots (which
            // were placed for fewer samples and may bend more between them).
            static const std::vector<double> thirds{1.0 / 3.0, 2.0 / 3.0}, quarters{0.25, 0.5, 0.75};
            for (const double f : m_refitFromLastKnots ? quarters : thirds) {
                // The parameter and the start are blended with the same weights: between samples
                // at 0 and 3 the thirds are t = 1 and 2, and the start for t = 1 lies a third of
                // the way between the two feet.
                const double t = (1.0 - f) * segment.curveParameters[i] + f * segment.curveParameters[i + 1];
                double uv[2] = {(1.0 - f) * segment.uv[2 * i] + f * segment.uv[2 * i + 2],
                                (1.0 - f) * segment.uv[2 * i + 1] + f * segment.uv[2 * i + 3]};
                Krx3DPoint foot;
                const auto known = m_checkPointReuse ? checked.find(t) : checked.end();
                // Exact comparison is intended: an unchanged interval repeats the same arithmetic
                // and gives the same bits. A changed neighbour changes t or the start, and the
                // point is projected anew. Failures are remembered as well, so they are not tried
                // twice.
                if (known != checked.end() && known->second.start[0] == uv[0] && known->second.start[1] == uv[1]) {
                    if (!known->second.ok) {
                        continue;
                    }
                    uv[0] = known->second.uv[0];
                    uv[1] = known->second.uv[1];
                    foot = known->second.foot;
                } else {
                    // The start is stored before the call, because ProjectSample overwrites uv
                    // with the foot.
                    CheckPoint entry{{uv[0], uv[1]}, {0.0, 0.0}, Krx3DPoint(), false};
                    entry.ok = ProjectSample(t, uv, foot);
                    entry.uv[0] = uv[0];
                    entry.uv[1] = uv[1];
                    entry.foot = foot;
                    if (m_checkPointReuse) {
                        checked[t] = entry;
                    }
                    // A check point that does not project is passed over; it neither splits the
                    // segment nor adds a sample.
                    if (!entry.ok) {
                        continue;
                    }
                }
                // A 3-D fit is measured by its distance from the foot (its own
                // parametrisation may differ from the source's); a parameter-space
                // fit follows the source's parameters, and its image is measured
                // at the same parameter.
                Krx3DPoint fitted;
                double value[3] = {0.0, 0.0, 0.0};
                if (k == 2) {
                    fit->EvaluateFormRaw(t, true, 0, value);
                    m_surface->EvaluatePointTo(value, fitted);
                } else {
                    double tt = t;
                    fit->ClosestParameter(foot, tt);
                    fit->EvaluateFormRaw(tt, true, 0, value);
                    fitted = Krx3DPoint(value[0], value[1], value[2]);
                }
                // Only the points the fit misses join the samples. Samples at 0 and 3 with a miss
                // at 1 become 0, 1, 3, and the next round checks 1/3, 2/3, 5/3 and 7/3. Adding
                // them in rising order keeps the parameters sorted.
                if (!(fitted.DistanceTo(foot) > m_tolerance)) {
                    continue;
                }
                added = true;
                fresh();
                refined.curveParameters.push_back(t);
                // Both lists may take the same t, since boundary mode, where they differ, has
                // returned above.
                refined.parameters.push_back(t);
                refined.uv.insert(refined.uv.end(), {uv[0], uv[1]});
                if (k == 2) {
                    refined.values.insert(refined.values.end(), {uv[0], uv[1]});
                } else {
                    refined.values.insert(refined.values.end(), {foot.GetX(), foot.GetY(), foot.GetZ()});
                }
            }
        }
        if (!added) {
            break;
        }
        segment = std::move(refined);
        // The rounds keep the segment's first and last samples: the last
        // fit's knots span the refined segment too.
        HevKrRefPtr<KrxNurbsMonoForm> better =
            FitSegment(segment, k, m_refitFromLastKnots ? &fit->GetKnotVectorConst() : nullptr);
        // The fit of the round before is kept when the enlarged segment gives none.
        if (!better) {
            break;
        }
        fit = better;
    }
    return fit;
}
