#include "kernel/blends/KrxSimpleBlendOperator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/continuity/KrxMonoFormCoupling.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxCurveDeviation.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kKnotSpacing = 0.001;
// Angle (half a degree) and curvature ratio of the coupled fit.
constexpr double kFitAngle = 0.00872664626;
constexpr double kFitCurvatureRatio = 0.1;
// Refits on refined knots after the first fit, and the spans a row may
// reach (a multiple of the finer curve's control points, at least a floor),
// before a fit that still misses is given up.
constexpr int kRefinementRounds = 6;
constexpr int kSpansPerControlPoint = 8;
constexpr int kMinimumSpanLimit = 64;
// Samples inside each knot span when the rows are measured against their
// curves (more than the fit's own samples, which lie at the knots, the
// Greville abscissae and the midpoints between them).
constexpr int kMeasureSamplesPerSpan = 4;

// Three-dimensional with finite control values: the only curves whose points
// can be paired.
bool CanBeSampled(const KrxNurbsMonoForm& curve) {
    if (curve.GetDimension() != 3 || curve.GetNumberOfControlPoints() < 1) {
        return false;
    }
    std::vector<double> values;
    curve.GetAllCoordinates(values);
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double Along(const KrxNurbsMonoForm& curve, double u) {
    const double a = curve.GetStartParameter();
    return a + u * (curve.GetEndParameter() - a);
}

void AppendPoint(const KrxNurbsMonoForm& curve, double t, std::vector<double>& points) {
    std::vector<double> p;
    curve.EvaluateForm(t, 0, p);
    points.insert(points.end(), p.begin(), p.begin() + 3);
}

// A curve's points as the fit takes them: Cartesian, or homogeneous (the
// point times the weight, then the weight; weight 1 for a polynomial curve).
class HomogeneousForm {
public:
    HomogeneousForm(const KrxNurbsMonoForm& curve, bool homogeneous) : m_curve(curve), m_homogeneous(homogeneous) {
        if (homogeneous && curve.IsRational()) {
            // The stored values are homogeneous already: read as a polynomial
            // four-dimensional curve they give the weight with the point.
            std::vector<double> values;
            curve.GetAllCoordinates(values);
            m_weighted = HevKrMakeRef<KrxNurbsMonoForm>(values, curve.GetKnotVectorConst(), 4, 1, false);
        }
    }

    void Append(double t, std::vector<double>& points) const {
        if (m_weighted) {
            std::vector<double> p;
            m_weighted->EvaluateForm(t, 0, p);
            points.insert(points.end(), p.begin(), p.begin() + 4);
            return;
        }
        AppendPoint(m_curve, t, points);
        if (m_homogeneous) {
            points.push_back(1.0);
        }
    }

private:
    const KrxNurbsMonoForm& m_curve;
    bool m_homogeneous;
    HevKrRefPtr<KrxNurbsMonoForm> m_weighted;
};

// A rational net whose weights are not all positive is no usable surface.
bool HasPositiveWeights(const KrxNurbsDiPar& surface) {
    if (!surface.IsRational()) {
        return true;
    }
    const Krx3AxesArray& net = surface.GetControlArray();
    for (int i = 0; i < net.GetSize1(); ++i) {
        for (int j = 0; j < net.GetSize2(); ++j) {
            if (!(net.Get(i, j, net.GetSize3() - 1) > 0.0)) {
                return false;
            }
        }
    }
    return true;
}

// The largest distance between each border row and its curve, both ways
// (row points from the curve, curve points from the row), -1 when it cannot
// be measured. The U parameters of the rows where they miss by more than the
// tolerance go to missed.
double MeasureBorders(const KrxNurbsDiPar& surface, const KrxNurbsMonoForm& first, const KrxNurbsMonoForm& second,
                      double tolerance, std::vector<double>& missed) {
    double largest = 0.0;
    for (int side : {1, 2}) {
        const HevKrRefPtr<KrxNurbsMonoForm> row = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetBoundaryCurve(side));
        if (!row) {
            return -1.0;
        }
        const KrxNurbsMonoForm& curve = side == 1 ? first : second;
        const KrxCurveDeviation fromCurve = LargestDistanceToCurve(*row, curve, kMeasureSamplesPerSpan, tolerance);
        const KrxCurveDeviation fromRow = LargestDistanceToCurve(curve, *row, kMeasureSamplesPerSpan, tolerance);
        if (fromCurve.distance < 0.0 || fromRow.distance < 0.0) {
            return -1.0;
        }
        largest = std::max({largest, fromCurve.distance, fromRow.distance});
        missed.insert(missed.end(), fromCurve.measuredAbove.begin(), fromCurve.measuredAbove.end());
        missed.insert(missed.end(), fromRow.feetAbove.begin(), fromRow.feetAbove.end());
        // The largest values lie between the samples: they count as well.
        if (fromCurve.distance > tolerance) {
            missed.push_back(fromCurve.parameter);
        }
        if (fromRow.distance > tolerance) {
            missed.push_back(fromRow.foot);
        }
    }
    return largest;
}

// Halves every knot span that holds a missed parameter; false when no span
// could be halved.
bool RefineWhereMissed(KrxKnotVector& knots, const std::vector<double>& missed) {
    std::vector<double> distinct;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        distinct.push_back(knots.GetKnot(i));
    }
    if (distinct.size() < 2) {
        return false;
    }
    const double width = distinct.back() - distinct.front();
    std::vector<double> middles;
    for (double u : missed) {
        const auto upper = std::upper_bound(distinct.begin(), distinct.end(), u);
        const std::size_t i =
            std::min<std::size_t>(std::max<std::ptrdiff_t>(upper - distinct.begin(), 1) - 1, distinct.size() - 2);
        if (distinct[i + 1] - distinct[i] > 1e-6 * width) {
            middles.push_back(0.5 * (distinct[i] + distinct[i + 1]));
        }
    }
    std::sort(middles.begin(), middles.end());
    middles.erase(std::unique(middles.begin(), middles.end()), middles.end());
    for (double m : middles) {
        knots.InsertKnot(m, 1, 1e-9 * width);
    }
    return !middles.empty();
}

}  // namespace

KrxSimpleBlendOperator::KrxSimpleBlendOperator(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second, HevKrConfig* config)
    : m_config(config), m_first(first), m_second(second) {}

KrxSimpleBlendOperator::~KrxSimpleBlendOperator() {
    m_result.Reset();
    m_second.Reset();
    m_first.Reset();
    m_config.Reset();
}

void KrxSimpleBlendOperator::SetOptions(int knotSampling, double smoothingWeight) {
    m_knotSampling = knotSampling;
    m_smoothingWeight = smoothingWeight;
}

bool KrxSimpleBlendOperator::Compute() {
    m_borderDistance = -1.0;
    if (!m_first || !m_second) {
        return false;
    }
    KrxNurbsMonoForm& A = *m_first;
    KrxNurbsMonoForm& B = *m_second;
    if (!CanBeSampled(A) || !CanBeSampled(B)) {
        return false;
    }
    const int b = A.GetNumberOfControlPoints();
    const int c = B.GetNumberOfControlPoints();
    Krx3DPoint A0;
    Krx3DPoint Aend;
    Krx3DPoint B0;
    Krx3DPoint Bend;
    A.GetControlPoint(0, 0, A0);
    A.GetControlPoint(0, b - 1, Aend);
    B.GetControlPoint(0, 0, B0);
    B.GetControlPoint(0, c - 1, Bend);
    const bool reversed = A0.DistanceTo(B0) > A0.DistanceTo(Bend) && Aend.DistanceTo(Bend) > Aend.DistanceTo(B0);

    const bool secondIsFiner = c > b;
    KrxKnotVector knotsU(secondIsFiner ? B.GetKnotVectorConst() : A.GetKnotVectorConst());
    const KrxKnotVector knotsV(2, 0.0, 1.0, kKnotSpacing);

    const bool coupled = m_knotSampling == 0;
    std::unique_ptr<KrxMonoFormCoupling> coupling;
    if (coupled) {
        coupling.reset(new KrxMonoFormCoupling(&A, &B));
        knotsU = KrxKnotVector(std::max(A.GetOrder(), B.GetOrder()), 0.0, 1.0, kKnotSpacing);
    }
    // Paired along the knots, a rational curve is fitted in homogeneous
    // coordinates: the finer curve then lies in the surface's space exactly
    // (its weights become the row's), which a polynomial fit on its knots
    // can never reach.
    const bool homogeneous = !coupled && (A.IsRational() || B.IsRational());
    const HomogeneousForm homogeneousA(A, homogeneous);
    const HomogeneousForm homogeneousB(B, homogeneous);
    const int dimension = homogeneous ? 4 : 3;
    const int minimumSamples = 2 * std::max(b, c) + 1;
    const int spanLimit = std::max(kMinimumSpanLimit, kSpansPerControlPoint * std::max(b, c));

    // Fitted, measured against the curves as given and, where a row misses
    // its curve by more than the fit tolerance, refitted on knots refined in
    // the spans that miss.
    for (int round = 0; round <= kRefinementRounds; ++round) {
        std::vector<double> samples;
        if (coupled) {
            knotsU.GetSampleParameters(samples, 1, false, 0,
                                       std::max(minimumSamples, 2 * knotsU.GetNumberOfControlPoints() + 1));
        } else {
            knotsU.GetSampleParameters(samples, 1, true, 0, 0);
        }
        if (samples.size() < 2) {
            return false;
        }
        const double first = knotsU.GetFirstKnot();
        const double width = knotsU.GetLastKnot() - first;
        std::vector<double> points;
        points.reserve(samples.size() * 2 * dimension);
        for (double s : samples) {
            const double u = width > 0.0 ? (s - first) / width : 0.0;
            double tA;
            double tB;
            if (coupled) {
                coupling->ParametersAtFraction(u, tA, tB);
            } else if (secondIsFiner) {
                tB = Along(B, u);
                tA = Along(A, reversed ? 1.0 - u : u);
            } else {
                tA = Along(A, u);
                tB = Along(B, reversed ? 1.0 - u : u);
            }
            homogeneousA.Append(tA, points);
            homogeneousB.Append(tB, points);
        }

        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knotsU, knotsV, dimension, 2, static_cast<int>(samples.size()), samples, points,
                           &m_config);
        if (!fitting) {
            return false;
        }
        fitting->SetSmoothing(m_smoothingWeight, 0, 4);
        const bool solved = coupled ? fitting->FitToTolerance(m_fitTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                              kFitAngle, kFitCurvatureRatio, spanLimit, true)
                                    : fitting->Solve();
        if (!solved) {
            break;
        }
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        if (!surface || !HasPositiveWeights(*surface)) {
            break;
        }
        std::vector<double> missed;
        const double distance = MeasureBorders(*surface, A, B, m_fitTolerance, missed);
        if (distance < 0.0) {
            break;
        }
        if (m_borderDistance < 0.0 || distance < m_borderDistance) {
            m_borderDistance = distance;
        }
        if (distance <= m_fitTolerance) {
            m_borderDistance = distance;
            m_result = surface;
            return true;
        }
        knotsU = surface->GetKnotVectorU();
        if (!RefineWhereMissed(knotsU, missed) ||
            knotsU.GetNumberOfControlPoints() - knotsU.GetOrder() + 1 > spanLimit) {
            break;
        }
    }
    // No fit reached the tolerance: the closest one's border distance stays
    // readable, the previous result stays in place.
    return false;
}

void KrxSimpleBlendOperator::GetResult(HevKrRefPtr<KrxNurbsDiPar>& result) const { result = m_result; }

void CreateSimpleBlendOperator(HevKrRefPtr<KrxSimpleBlendOperator>& out, KrxNurbsMonoForm* first,
                               KrxNurbsMonoForm* second, HevKrConfig* config) {
    out = HevKrRefPtr<KrxSimpleBlendOperator>::Adopt(new KrxSimpleBlendOperator(first, second, config));
}
