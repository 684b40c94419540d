/*
 * Fits a new NURBS curve to points sampled from an input curve. The setters only store options,
 * and Run does the work: it maps the given knots onto the input's domain, samples the input, sets
 * the end conditions, fits and measures the deviation. Options therefore have to be set before
 * Run, and GetResult is useful only after it. The samples, end conditions and deviation all follow
 * the input's own parameter direction; a reversed input is dealt with by flipping the finished
 * curve.
 */
#include "topology/HevKrCurveFitting105.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "topology/HevKrCurve.h"

#include <algorithm>
#include <cmath>

HevKrBaseGeoOperator::HevKrBaseGeoOperator() : m_config(HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig(1, 1))) {}

HevKrBaseGeoOperator::HevKrBaseGeoOperator(HevKrConfig* config) : m_config(config) {}

HevKrBaseGeoOperator::~HevKrBaseGeoOperator() = default;

HevKrCurveFitting::HevKrCurveFitting(HevKrCurve* input) : m_input(input) {}

HevKrCurveFitting::~HevKrCurveFitting() = default;

// Also selects the way Run works: with a tolerance set it fits to that tolerance, otherwise it
// solves once on the starting knots.
void HevKrCurveFitting::SetTolerance(double tolerance) {
    m_tolerance = tolerance;
    m_toleranceSet = true;
}

void HevKrCurveFitting::SetOrder(int order) {
    // Set for any value, even one outside 4 to 16. An order of 20 leaves m_order as it was, but
    // still stops SampleCurve from taking the order of the input.
    m_orderSet = true;
    if (order >= 4 && order <= 16) {
        m_order = order;
    }
}

void HevKrCurveFitting::SetKnotVector(const KrxKnotVector& knots) {
    // A private copy, so later changes to the caller's vector don't reach the fit.
    m_knotVector = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(knots));
    m_knotVectorGiven = true;
}

void HevKrCurveFitting::SetDirection(const Krx3DVector& direction) {
    m_direction = direction;
    m_directionSet = true;
}

// A weight of 0 or below keeps smoothing off, whatever the two modes are.
void HevKrCurveFitting::SetSmoothing(double weight, int modeA, int modeB) {
    m_smoothingWeight = weight;
    m_smoothingModeA = modeA;
    m_smoothingModeB = modeB;
}

void HevKrCurveFitting::GetResult(HevKrRefPtr<KrxNurbsMonoForm>& out) const {
    // out ends up sharing the result object with this operator instead of receiving a copy.
    if (out != m_result) {
        out = m_result;
    }
}

namespace {

// The configuration's first number, or 1 without configuration.
int ConfigMode(const HevKrRefPtr<HevKrConfig>& config) {
    return config ? config->GetFirst() : 1;
}

// Finer sample levels are tried until the minimum is met. Each level
// doubles the count, so a minimum out of all proportion stops at this level
// (about a hundred thousand samples on a single span) instead of
// exhausting memory.
constexpr int kMaximumSampleLevel = 16;

}  // namespace

bool HevKrCurveFitting::SampleCurve(KrxKnotVector& fitKnots, std::vector<double>& parameters,
                                    std::vector<double>& points) {
    parameters.clear();
    points.clear();
    if (!m_input) {
        return false;
    }
    const double a = m_input->GetStartParameter();
    const double b = m_input->GetEndParameter();
    // Turns down an empty or backward domain and the 1e30 bounds that a curve without content
    // reports. The negated comparison covers a NaN as well.
    if (!std::isfinite(a) || !std::isfinite(b) || !(b - a > 0.0) || std::fabs(a) >= 1e29 ||
        std::fabs(b) >= 1e29) {
        return false;
    }
    HevKrRefPtr<KrxKnotVector> own;
    m_input->GetKnotVector(own, ConfigMode(m_config), false, true);
    if (own) {
        // The knots were asked for without the domain cut, so they are limited here. If fewer than
        // two remain, the input counts as having no knots of its own.
        own->Restrict(a, b);
        if (own->GetNumberOfKnots() < 2) {
            own.Reset();
        }
    }
    // The input's order is raised to at least 4, so order 3 becomes 4 and order 6 stays 6. An
    // order set by the caller takes precedence, and without own knots m_order applies.
    m_fitOrder = (own && !m_orderSet) ? std::max(own->GetOrder(), 4) : m_order;
    fitKnots = KrxKnotVector(m_fitOrder, a, b, 0.001);

    // The input's knots only decide where samples are taken, so that each of its spans is seen.
    // The fit itself starts from the fresh fitKnots on the same domain.
    const KrxKnotVector& sampled = own ? *own : fitKnots;
    int level = own ? 2 : 3;
    sampled.GetSampleParameters(parameters, level, true, 0, 0);
    // A minimumSamples of 0 or less skips the refinement. With about 40 samples and a minimum of
    // 100, two more levels give about 80 and then 160.
    while (minimumSamples > 0 && !parameters.empty() && static_cast<int>(parameters.size()) < minimumSamples &&
           level < kMaximumSampleLevel) {
        const std::size_t before = parameters.size();
        ++level;
        sampled.GetSampleParameters(parameters, level, true, 0, 0);
        // A level that adds no samples would be followed by others that don't either, so the loop
        // gives up and works with what it has.
        if (parameters.size() <= before) {
            break;
        }
    }
    if (parameters.empty()) {
        return false;
    }
    m_input->EvaluatePoints(parameters, points);
    // Exactly three coordinates are needed per parameter: 10 parameters must give 30 numbers.
    // Anything else would pair points with the wrong parameters in the fitter.
    if (points.size() != parameters.size() * 3) {
        return false;
    }
    for (const double v : points) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

void HevKrCurveFitting::PrepareKnotParameters() {
    // Rebuilt on every run: a second run must not append the knots again.
    m_knotParameters.clear();
    if (!m_knotVectorGiven || !m_knotVector || !m_input) {
        return;
    }
    const double a = m_input->GetStartParameter();
    const double b = m_input->GetEndParameter();
    const KrxKnotVector& given = *m_knotVector;
    const int count = given.GetNumberOfKnots();
    // Only interior knots are carried over, and two knots have none between them.
    if (count < 3) {
        return;
    }
    const double first = given.GetFirstKnot();
    const double last = given.GetLastKnot();
    if (!(last - first > 0.0)) {
        return;
    }
    for (int i = 1; i < count - 1; ++i) {
        // Knots are carried over by proportion, so the given vector may have any range. Knots 0, 2
        // and 10 on an input domain of 5 to 7 give f = 0.2 and the parameter 5.4. The clamp keeps
        // each one inside the domain.
        const double f = std::clamp((given.GetKnot(i) - first) / (last - first), 0.0, 1.0);
        m_knotParameters.push_back(a + f * (b - a));
    }
}

bool HevKrCurveFitting105::Run() {
    // A failed run leaves no result behind.
    m_result.Reset();
    m_endConditions.clear();
    PrepareKnotParameters();
    KrxKnotVector fitKnots;
    std::vector<double> parameters;
    std::vector<double> points;
    // Success also proves that m_input is set, which the calls further down rely on without
    // testing again.
    if (!SampleCurve(fitKnots, parameters, points)) {
        return false;
    }
    const int samples = static_cast<int>(parameters.size());
    HevKrRefPtr<KrxMonoFormFitting> fitter = HevKrRefPtr<KrxMonoFormFitting>::Adopt(
        new KrxMonoFormFitting(fitKnots, 3, 1, samples, parameters, points, ConfigMode(m_config)));

    // End conditions: the input's first derivatives at its ends, replaced
    // by the given direction where that lies within 0.1 degree of them.
    std::vector<double> p;
    std::vector<double> d;
    Krx3DVector startDerivative;
    Krx3DVector endDerivative;
    m_input->EvaluateFirst(m_input->GetStartParameter(), p, d);
    if (d.size() >= 3) {
        startDerivative = Krx3DVector(d[0], d[1], d[2]);
    }
    // Evaluation can leave the lists untouched, and the start derivative must not be read again as
    // the one at the end.
    p.clear();
    d.clear();
    m_input->EvaluateFirst(m_input->GetEndParameter(), p, d);
    if (d.size() >= 3) {
        endDerivative = Krx3DVector(d[0], d[1], d[2]);
    }
    constexpr double kDirectionAngle = 0.0017453292519943296;
    const bool reversed = m_input->IsReversed();
    if (m_directionSet) {
        // On a reversed input, the start as the caller sees it is the parameter end, with the
        // tangent pointing the other way. The negated direction is stored there, and the flip at
        // the end of Run turns it into the start direction. The direction's length is taken over
        // too, not only its angle.
        if (reversed) {
            if ((-endDerivative).AngleTo(m_direction) < kDirectionAngle) {
                endDerivative = -m_direction;
            }
        } else if (startDerivative.AngleTo(m_direction) < kDirectionAngle) {
            startDerivative = m_direction;
        }
    }
    // Kept in a member, so the array handed to the fitter by pointer outlives it.
    m_endConditions = {startDerivative.GetX(), startDerivative.GetY(), startDerivative.GetZ(),
                       endDerivative.GetX(),   endDerivative.GetY(),   endDerivative.GetZ()};
    fitter->SetEndCondition1(m_endConditions.data());

    if (m_smoothingWeight > 0.0) {
        fitter->SetSmoothing(m_smoothingWeight, m_smoothingModeA, m_smoothingModeB);
    }
    // Given knots count only if PrepareKnotParameters found interior ones; otherwise the fit runs
    // as if none had been given.
    const bool withKnots = !m_knotParameters.empty() && m_knotVectorGiven;
    fitter->SetSkipCheck(static_cast<unsigned char>(withKnots ? 0 : controlPointCheck));

    double reported = 1e30;
    if (m_toleranceSet) {
        const std::vector<int> noIndices;
        constexpr double kAngleTolerance = 0.00872664626;
        fitter->FitToTolerance(m_tolerance, withKnots ? &noIndices : nullptr, nullptr,
                               withKnots ? &m_knotParameters : nullptr, nullptr, 0, 0, kAngleTolerance, 0.1, 0,
                               true);
        fitter->GetResult(m_result, &reported);
        if (!m_result) {
            return false;
        }
        deviation = reported;
        if (checkDeviation) {
            // The fitter measures at the samples only; the middles between
            // them show how the curve behaves where it was not held.
            double largest = -1.0;
            std::vector<double> middle(1);
            std::vector<double> point;
            // One projector for all the middles: the fitted curve is
            // sampled for the projection once, not once a middle.
            KrxNormalProjOnCrv projector(m_result.Get());
            for (int i = 0; i + 1 < samples; ++i) {
                // Parameters 0, 1 and 3 are checked at 0.5 and 2; n samples have n - 1 middles.
                middle[0] = 0.5 * (parameters[static_cast<std::size_t>(i)] +
                                   parameters[static_cast<std::size_t>(i) + 1]);
                m_input->EvaluatePoints(middle, point);
                if (point.size() < 3) {
                    continue;
                }
                double t = middle[0];
                const double distance =
                    PointCurveDistance(projector, m_result.Get(), Krx3DPoint(point[0], point[1], point[2]), t, true);
                largest = std::max(largest, distance);
            }
            // The check can only raise the reported deviation, so a larger value at the samples is
            // kept.
            deviation = std::max(deviation, largest);
        }
    } else {
        // The middles are not checked on this path, so checkDeviation has no effect without a
        // tolerance.
        fitter->Solve();
        fitter->GetResult(m_result, &reported);
        deviation = reported;
    }
    // Flipping comes last, because the deviation check compares input and result at the same
    // parameters, which holds only while both run the same way.
    if (m_result && reversed) {
        m_result->Reverse();
    }
    // Without a tolerance the answer says only that the solve was carried out; whether a curve
    // came of it is seen from GetResult.
    return m_toleranceSet ? static_cast<bool>(m_result) : true;
}

// The operator is returned straight from new, so the caller takes over its release.
HevKrCurveFitting105* CreateCurveFitting(HevKrConfig* config, HevKrCurve* input) {
    auto* fitting = new HevKrCurveFitting105(input);
    fitting->SetConfig(config);
    return fitting;
}
