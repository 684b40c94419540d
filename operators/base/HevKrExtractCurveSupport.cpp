// The extracted curve as a curve on its support: a narrow strip that leaves
// the curve across it, tangent to the support, so that whoever reads the
// curve on the strip (the moving frame's W axis, the snapping of a profile
// end onto a guide's support) gets the support's tangent plane and normal
// along the curve from one surface.
#include "operators/base/HevKrExtractCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// The strip's width: this share of the curve's length, never narrower than
// the minimum (a strip much narrower than the tolerances would make its
// normal hang on rounding).
constexpr double kExtractSupportWidthShare = 0.01;
constexpr double kExtractSupportMinWidth = 0.1;
// A foot farther than the tolerance from the curve point means the curve
// does not lie on the support; the tolerance never counts as less than this.
constexpr double kExtractSupportMinTolerance = 0.001;
constexpr double kExtractSupportKnotTolerance = 0.001;
// Samples per span of the far row: more than the span's control points.
constexpr int kExtractSupportSamplesPerOrder = 2;

// The foot of the point on the support and the support's unit normal there
// (on the side the support's faces show); false when nothing answers.
bool ExtractSupportFoot(HevKrBaseUnknown* support, const Krx3DPoint& point, Krx3DPoint& foot,
                        Krx3DVector& normal) {
    normal = Krx3DVector(0.0, 0.0, 0.0);
    double distance = -1.0;
    if (HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(support)) {
        distance = body->ClosestPoint(point, &foot, &normal, 0.0);
    } else if (HevKrTopFace* face = dynamic_cast<HevKrTopFace*>(support)) {
        double u = 0.0, v = 0.0;
        distance = face->ClosestPoint(point, &u, &v);
        if (distance >= 0.0) face->EvaluatePointAndNormal(u, v, foot, normal);
    }
    if (!(distance >= 0.0) || !std::isfinite(distance)) return false;
    const double length = normal.Length();
    if (!(length > 1e-12) || !std::isfinite(length)) return false;
    normal *= 1.0 / length;
    return true;
}

// Parameters spread evenly over every span of the curve, its knots included.
std::vector<double> ExtractSupportSamples(const KrxKnotVector& knots) {
    std::vector<double> samples;
    const int perSpan = std::max(4, kExtractSupportSamplesPerOrder * knots.GetOrder());
    for (int i = 0; i + 1 < knots.GetNumberOfKnots(); ++i) {
        const double a = knots.GetKnot(i);
        const double b = knots.GetKnot(i + 1);
        for (int j = 0; j < perSpan; ++j) samples.push_back(a + (b - a) * j / perSpan);
    }
    samples.push_back(knots.GetLastKnot());
    return samples;
}

}  // namespace

bool HevKrExtractCurve::BuildCurveOnSupport(HevKrConfig* config, const KrxNurbsMonoForm& curve,
                                            HevKrBaseUnknown* support, double tolerance,
                                            HevKrRefPtr<KrxNurbsPCurve>& out) {
    out.Reset();
    if (support == nullptr || curve.IsRational() || curve.GetStorageDimension() != 3 ||
        curve.GetNumberOfControlPoints() < 2) {
        return false;
    }
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const double u0 = knots.GetFirstKnot();
    const double u1 = knots.GetLastKnot();
    if (!(u1 > u0)) return false;
    const double length = curve.Length(u0, u1, 0);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    const double width = std::max(kExtractSupportMinWidth, kExtractSupportWidthShare * length);
    const double reach = std::max(kExtractSupportMinTolerance, std::isfinite(tolerance) ? tolerance : 0.0);

    // The far row's samples: at each, the point beside the curve at the
    // strip's width, on the support's tangent plane, to the left of the
    // curve seen from the support's normal.
    const std::vector<double> samples = ExtractSupportSamples(knots);
    std::vector<double> far;
    far.reserve(samples.size() * 3);
    for (double u : samples) {
        double p[3], d1[3];
        curve.Evaluate(u, p, d1);
        const Krx3DPoint point(p);
        Krx3DPoint foot;
        Krx3DVector normal;
        if (!ExtractSupportFoot(support, point, foot, normal) || point.DistanceTo(foot) > reach) return false;
        Krx3DVector side = normal.Cross(Krx3DVector(d1[0], d1[1], d1[2]));
        const double sideLength = side.Length();
        const double tangentLength = Krx3DVector(d1[0], d1[1], d1[2]).Length();
        // A curve that runs along the normal has no side on the support.
        if (!(tangentLength > 0.0) || !(sideLength > 1e-3 * tangentLength)) return false;
        side *= width / sideLength;
        for (int k = 0; k < 3; ++k) far.push_back(p[k] + side[k]);
    }

    const int version = config != nullptr ? config->GetFirst() : 0;
    KrxMonoFormFitting fitting(knots, 3, 1, static_cast<int>(samples.size()), samples, far, version);
    fitting.SetSmoothing(0.0, 0, 4);
    HevKrRefPtr<KrxNurbsMonoForm> farRow;
    if (fitting.Solve()) fitting.GetResult(farRow);
    if (!farRow || farRow->GetNumberOfControlPoints() != curve.GetNumberOfControlPoints() ||
        farRow->GetStorageDimension() != 3 || farRow->IsRational()) {
        return false;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double q[3];
        farRow->Evaluate(samples[i], q);
        const Krx3DPoint target(&far[3 * i]);
        if (Krx3DPoint(q).DistanceTo(target) > reach) return false;
    }

    // The curve and the far row are the two rows of the strip's net.
    const int n = curve.GetNumberOfControlPoints();
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(n) * 6);
    std::vector<double> row;
    for (int i = 0; i < n; ++i) {
        curve.GetControlPointsAt(i, row);
        values.insert(values.end(), row.begin(), row.begin() + 3);
        farRow->GetControlPointsAt(i, row);
        values.insert(values.end(), row.begin(), row.begin() + 3);
    }
    const KrxNurbsMonoForm rows(values, knots, 3, 2, false);
    const KrxNurbsDiPar strip(rows, KrxKnotVector(2, 0.0, width, kExtractSupportKnotTolerance), 0);
    const double line[4] = {u0, 0.0, u1, 0.0};
    const KrxNurbsMonoForm onStrip(line, KrxKnotVector(2, u0, u1, kExtractSupportKnotTolerance), 2, 1, false);
    out = HevKrMakeRef<KrxNurbsPCurve>(onStrip, strip);
    return true;
}

void HevKrExtractCurve::UpdateCurveOnSupport() {
    m_curveOnSupport.Reset();
    HevKrExtractNurbsCurve* impl = GetImplementation();
    if (!m_withPCurve || !m_support || impl == nullptr) return;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    impl->GetCurve(curve);
    if (!curve) return;
    BuildCurveOnSupport(m_config.Get(), *curve, m_support.Get(), impl->GetFitTolerance(), m_curveOnSupport);
}
