// Curve-family fitting: construction, settings, end targets and conditions,
// results, chord-length parameters and the control-polygon legs test.
#include "kernel/fitting/KrxMonoFormFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Copies count values when the source exists; a null source leaves the
// target unchanged.
void CopyValues(const double* source, int count, std::vector<double>& target) {
    // A dimension of zero or less also leaves the target alone. An end condition stored through
    // this helper can therefore be replaced but not emptied by a later call.
    if (source == nullptr || count <= 0) {
        return;
    }
    target.assign(source, source + count);
}

}  // namespace

// ------------------------------------------------------------ construction

KrxMonoFormFitting::KrxMonoFormFitting(const KrxKnotVector& knots, int dimension, int forms, int samples,
                                       std::vector<double> parameters, std::vector<double> coordinates, int mode)
    : m_mode(mode),
      m_dimension(dimension),
      m_formCount(forms),
      m_sampleCount(std::max(samples, 0)),
      m_coordinates(std::move(coordinates)),
      m_parameters(std::move(parameters)),
      m_knots(knots) {
    // Runs in the body because it reads m_sampleCount, which the initialisers have just clamped to
    // zero or more.
    SetDefaultFixedIndices();
}

KrxMonoFormFitting::KrxMonoFormFitting(const KrxKnotVector& knots, int dimension, int forms, int samples,
                                       const double* parameters, const double* coordinates,
                                       int derivativeCount, const double* derivativeParameters,
                                       const double* derivativeVectors, int mode)
    : m_mode(mode), m_dimension(dimension), m_formCount(forms), m_sampleCount(std::max(samples, 0)),
      m_knots(knots) {
    // Each factor is clamped before multiplying, as two negative arguments would otherwise give a
    // positive count. For 10 samples, 2 forms and dimension 3 the array must hold 60 values.
    const long values = static_cast<long>(m_sampleCount) * std::max(forms, 0) * std::max(dimension, 0);
    if (parameters != nullptr) {
        m_parameters.assign(parameters, parameters + m_sampleCount);
    }
    if (coordinates != nullptr && values > 0) {
        m_coordinates.assign(coordinates, coordinates + values);
    }
    // The derivative conditions are taken over all together or not at all, so the stored count
    // agrees with both arrays. Two conditions on 2 forms of dimension 3 read 2 parameters and 12
    // derivative values.
    if (derivativeCount > 0 && derivativeParameters != nullptr && derivativeVectors != nullptr) {
        const long m = static_cast<long>(std::max(forms, 0)) * std::max(dimension, 0);
        m_derivativeCount = derivativeCount;
        m_derivativeParameters.assign(derivativeParameters, derivativeParameters + derivativeCount);
        m_derivativeVectors.assign(derivativeVectors, derivativeVectors + derivativeCount * m);
    }
    SetDefaultFixedIndices();
}

// Leaves the fixed indices empty, because there are no samples yet to choose a first and a last
// from.
KrxMonoFormFitting::KrxMonoFormFitting(int mode) : m_mode(mode), m_knots(4, 0.0, 1.0, 0.001) {}

// The boundary curves are raw pointers that own a reference, so the member destructors alone would
// not give them back.
KrxMonoFormFitting::~KrxMonoFormFitting() { ReleaseBoundaryCurves(); }

// The list and m_fixedCount have to change together, here and in the setters. Ten samples give the
// list {0, 9}.
void KrxMonoFormFitting::SetDefaultFixedIndices() {
    m_fixedIndices = {0, m_sampleCount - 1};
    m_fixedCount = 2;
}

// Takes the smallest of the declared count, the parameters held and the complete samples among the
// coordinates. With 10 declared samples, 9 parameters and 50 coordinates for 2 forms of dimension
// 3, m is 6 and 50 / 6 gives 8, so 8 samples are usable and the two leftover values are ignored.
int KrxMonoFormFitting::UsableSampleCount() const {
    const long m = static_cast<long>(m_formCount) * m_dimension;
    // This exit also protects the division by m below.
    if (m <= 0 || m_sampleCount <= 0) {
        return 0;
    }
    long count = m_sampleCount;
    count = std::min(count, static_cast<long>(m_parameters.size()));
    count = std::min(count, static_cast<long>(m_coordinates.size()) / m);
    return static_cast<int>(count);
}

// ---------------------------------------------------------------- settings

double KrxMonoFormFitting::SetSmoothing(double weight, int storedWeights, int count) {
    // A NaN weight compares false and is stored as 0 as well.
    m_smoothingWeight = weight > 0.0 ? weight : 0.0;
    m_storedWeightsFlag = storedWeights;
    m_smoothingCount = count;
    return m_smoothingWeight;
}

void KrxMonoFormFitting::SetSmoothingLimit(int on, double limit) {
    m_smoothingLimitSwitch = on;
    m_smoothingLimit = limit;
}

// A null array or a count of zero or less empties the list, which leaves no sample fixed. The
// count is taken from the list afterwards, so a null array with a positive count still gives 0.
void KrxMonoFormFitting::SetFixedIndices(int count, const int* indices) {
    m_fixedIndices.clear();
    if (count > 0 && indices != nullptr) {
        m_fixedIndices.assign(indices, indices + count);
    }
    m_fixedCount = static_cast<int>(m_fixedIndices.size());
}

// Like the plain setters after it, this only stores its value; the solution already held is not
// recomputed.
void KrxMonoFormFitting::SetWeight(double weight) { m_derivativeWeight = weight; }

void KrxMonoFormFitting::SetFormFlags(const std::vector<unsigned char>& flags) { m_formFlags = flags; }

void KrxMonoFormFitting::SetParameterCorrectionMode(int mode) { m_parameterCorrectionMode = mode; }

void KrxMonoFormFitting::SetTangentDataCorrection(int on) { m_tangentDataCorrection = on; }

void KrxMonoFormFitting::SetContinuitySides(int sides) { m_continuitySides = sides; }

void KrxMonoFormFitting::SetDeviationForms(int forms) { m_deviationForms = forms; }

void KrxMonoFormFitting::SetKnotInsertionOptions(int schedule, int candidateMode) {
    m_knotInsertionSchedule = schedule;
    m_candidateKnotMode = candidateMode;
}

void KrxMonoFormFitting::SetSmoothingDecay(unsigned char on, double factor) {
    m_smoothingDecay = on;
    m_smoothingDecayFactor = factor;
}

void KrxMonoFormFitting::SetKnotInsertionMode(int mode) { m_knotInsertionMode = mode; }

void KrxMonoFormFitting::SetSkipCheck(unsigned char fullCheck) { m_fullControlPointCheck = fullCheck; }

// Writes fewer values than the sample count when the parameter vector is shorter; the remaining
// entries of out keep their old contents.
void KrxMonoFormFitting::GetParameters(double* out) const {
    if (out == nullptr) {
        return;
    }
    const int count = std::min(m_sampleCount, static_cast<int>(m_parameters.size()));
    std::copy(m_parameters.begin(), m_parameters.begin() + std::max(count, 0), out);
}

// Switching interpolation off does not bring back the fixed indices that switching it on removed.
// A caller that needs them must set them again with SetFixedIndices.
void KrxMonoFormFitting::SetInterpolation(unsigned char on) {
    if (on != 0) {
        m_fixedIndices.clear();
        m_fixedCount = 0;
        m_interpolation = 1;
    } else {
        m_interpolation = 0;
    }
}

// Hands out the live member, so edits through the reference change the fit itself and affect the
// size test in GetResult.
KrxKnotVector& KrxMonoFormFitting::GetKnotVector() { return m_knots; }

void KrxMonoFormFitting::SetKnotVector(const KrxKnotVector& knots) { m_knots.CopyFrom(knots); }

// ----------------------------------------------- end targets and conditions

void KrxMonoFormFitting::SetEndTangents(int perSample, int samples, const double* values) {
    // The old vectors are cleared before the source is looked at, so a null array removes the
    // targets. Two vectors per sample for 5 samples take 30 values.
    m_boundaryVectorsPerSample = std::max(perSample, 0);
    m_boundaryVectors.clear();
    const long count = static_cast<long>(m_boundaryVectorsPerSample) * std::max(samples, 0) * 3;
    if (values != nullptr && count > 0) {
        m_boundaryVectors.assign(values, values + count);
    }
}

// Works like SetEndTangents, with one value per entry instead of three.
void KrxMonoFormFitting::SetEndScalars(int perSample, int samples, const double* values) {
    m_boundaryValuesPerSample = std::max(perSample, 0);
    m_boundaryValues.clear();
    const long count = static_cast<long>(m_boundaryValuesPerSample) * std::max(samples, 0);
    if (values != nullptr && count > 0) {
        m_boundaryValues.assign(values, values + count);
    }
}

int KrxMonoFormFitting::GetEndTangent(int side, int sample, Krx3DVector& out) const {
    const long k = m_boundaryVectorsPerSample;
    if ((side != 1 && side != 2) || k <= 0 || sample < 0) {
        return 0;
    }
    // Picks the first or the last entry of the sample's group. With k = 2, sample 3 owns entries 6
    // and 7: side 1 reads 6 and side 2 reads 7. With k = 1 both sides read the same entry.
    const long entry = side == 1 ? sample * k : (sample + 1) * k - 1;
    // The whole entry must lie inside the array: entry 7 needs 24 stored values. A sample beyond
    // the stored ones is therefore reported as having no target.
    if ((entry + 1) * 3 > static_cast<long>(m_boundaryVectors.size())) {
        return 0;
    }
    const double* v = m_boundaryVectors.data() + entry * 3;
    out.Set(v[0], v[1], v[2]);
    return 1;
}

int KrxMonoFormFitting::GetEndScalar(int side, int sample, double& out) const {
    const long k = m_boundaryValuesPerSample;
    if ((side != 1 && side != 2) || k <= 0 || sample < 0) {
        return 0;
    }
    const long entry = side == 1 ? sample * k : (sample + 1) * k - 1;
    if (entry + 1 > static_cast<long>(m_boundaryValues.size())) {
        return 0;
    }
    out = m_boundaryValues[static_cast<std::size_t>(entry)];
    return 1;
}

void KrxMonoFormFitting::SetEndCondition1(const double* start, const double* end) {
    CopyValues(start, m_dimension, m_firstStartTangent);
    CopyValues(end, m_dimension, m_firstEndTangent);
}

// Splits the array at the dimension: for dimension 3 the start direction is values 0 to 2 and the
// end direction values 3 to 5.
void KrxMonoFormFitting::SetEndCondition1(const double* directions) {
    if (directions == nullptr) {
        return;
    }
    SetEndCondition1(directions, directions + std::max(m_dimension, 0));
}

// The curvatures are stored even when both normals are null, but HasCurvatureConditions looks at
// the normals alone, so a curvature without any normal does not count as a condition.
void KrxMonoFormFitting::SetEndCondition2(const double* startNormal, double startCurvature,
                                          const double* endNormal, double endCurvature) {
    CopyValues(startNormal, m_dimension, m_firstStartNormal);
    CopyValues(endNormal, m_dimension, m_firstEndNormal);
    m_firstStartCurvature = startCurvature;
    m_firstEndCurvature = endCurvature;
}

// Needs both arrays; if either is null, nothing is changed, not even the curvatures.
void KrxMonoFormFitting::SetEndCondition2(const double* normals, const double* curvatures) {
    if (normals == nullptr || curvatures == nullptr) {
        return;
    }
    SetEndCondition2(normals, curvatures[0], normals + std::max(m_dimension, 0), curvatures[1]);
}

void KrxMonoFormFitting::SetEndCondition3(const double* start, const double* end) {
    CopyValues(start, m_dimension, m_lastStartTangent);
    CopyValues(end, m_dimension, m_lastEndTangent);
}

void KrxMonoFormFitting::SetEndCondition3(const double* directions) {
    if (directions == nullptr) {
        return;
    }
    SetEndCondition3(directions, directions + std::max(m_dimension, 0));
}

// Writes to the last form's own fields, so conditions set on the first form stay as they are, even
// in a family with a single form.
void KrxMonoFormFitting::SetEndCondition4(const double* startNormal, double startCurvature,
                                          const double* endNormal, double endCurvature) {
    CopyValues(startNormal, m_dimension, m_lastStartNormal);
    CopyValues(endNormal, m_dimension, m_lastEndNormal);
    m_lastStartCurvature = startCurvature;
    m_lastEndCurvature = endCurvature;
}

void KrxMonoFormFitting::SetEndCondition4(const double* normals, const double* curvatures) {
    if (normals == nullptr || curvatures == nullptr) {
        return;
    }
    SetEndCondition4(normals, curvatures[0], normals + std::max(m_dimension, 0), curvatures[1]);
}

// One stored direction, on either side of either form, is enough for true.
bool KrxMonoFormFitting::HasTangentConditions() const {
    return !m_firstStartTangent.empty() || !m_firstEndTangent.empty() || !m_lastStartTangent.empty() ||
           !m_lastEndTangent.empty();
}

bool KrxMonoFormFitting::HasCurvatureConditions() const {
    return !m_firstStartNormal.empty() || !m_firstEndNormal.empty() || !m_lastStartNormal.empty() ||
           !m_lastEndNormal.empty();
}

// ----------------------------------------------------------------- results

void KrxMonoFormFitting::GetResult(HevKrRefPtr<KrxNurbsMonoForm>& result, double* positionDeviation,
                                   double* tangentDeviation, Krx3DPoint* worstPositionPoint,
                                   Krx3DPoint* worstTangentPoint) {
    // Emptied first, so a caller that passes in an earlier family gets an empty holder, not the
    // old one, when no new family can be built.
    result.Reset();
    // Only the number of values is compared: 8 control points, 2 forms and dimension 3 expect 48.
    // Setting a knot vector with a different number of control points after a solve therefore
    // yields no family until the next successful solve.
    const long expected = static_cast<long>(m_dimension) * m_knots.GetNumberOfControlPoints() * m_formCount;
    if (expected > 0 && static_cast<long>(m_solution.size()) == expected) {
        result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(m_solution, m_knots, m_dimension, m_formCount, m_dimension == 4));
    }
    if (positionDeviation != nullptr) {
        // Comparing exactly with -1.0 works because that is the assigned starting value, not a
        // computed one. Without a family the -1 is passed on to the caller.
        if (m_positionDeviation == -1.0 && result) {
            if (!m_formFlags.empty()) {
                result->SetFormFlags(m_formFlags);
            }
            // Starting at 0 keeps a -1 from PointDeviation, meaning nothing was measured, out of
            // the maximum. The result is not stored, so a later call measures again.
            double worst = 0.0;
            const int samples = UsableSampleCount();
            for (int i = 0; i < samples; ++i) {
                int form = -1;
                worst = std::max(worst, PointDeviation(*result, i, form, 0));
            }
            *positionDeviation = worst;
        } else {
            *positionDeviation = m_positionDeviation;
        }
    }
    if (worstPositionPoint != nullptr) {
        *worstPositionPoint = m_worstPositionPoint;
    }
    if (tangentDeviation != nullptr) {
        *tangentDeviation = m_tangentDeviation;
    }
    if (worstTangentPoint != nullptr) {
        *worstTangentPoint = m_worstTangentPoint;
    }
}

// --------------------------------------------------- chord-length parameters

void KrxMonoFormFitting::ComputeChordLengthParameters(std::vector<double>& out, bool assign) {
    const int samples = UsableSampleCount();
    if (samples <= 0) {
        return;
    }
    // The points of the first form: one group of dimension values per
    // sample, forms x dimension values apart.
    const std::size_t d = static_cast<std::size_t>(m_dimension);
    // Steps from one sample to the next past the other forms' points: with 2 forms of dimension 3,
    // sample i starts at value 6 * i.
    const std::size_t stride = d * static_cast<std::size_t>(m_formCount);
    out.assign(static_cast<std::size_t>(samples), 0.0);
    for (int i = 1; i < samples; ++i) {
        const double* a = m_coordinates.data() + (i - 1) * stride;
        const double* b = m_coordinates.data() + i * stride;
        double sum = 0.0;
        for (std::size_t k = 0; k < d; ++k) {
            const double delta = b[k] - a[k];
            sum += delta * delta;
        }
        // Each entry adds the distance from the previous sample to the running length. Points
        // (0,0,0), (3,4,0) and (3,4,5) give 0, 5 and 10, which become 0, 0.5 and 1 on the knot
        // domain [0, 1]. Coinciding samples get equal parameters.
        out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)] + std::sqrt(sum);
    }
    RescaleParameterVector(out, m_knots.GetFirstKnot(), m_knots.GetLastKnot());
    if (assign) {
        // The copy cannot run past m_parameters, since UsableSampleCount has already limited the
        // samples to its size. For the same reason the vector must hold entries beforehand, even
        // though they are replaced here.
        std::copy(out.begin(), out.end(), m_parameters.begin());
    }
}

// ------------------------------------------------------ control polygon legs

bool CheckControlPolygonLegs(const double* controlValues, int dimension, int forms, int controlPoints,
                             int& outIndex) {
    outIndex = -1;
    // Fewer than three control points have at most one leg, so there is nothing to compare.
    if (controlValues == nullptr || dimension <= 0 || forms <= 0 || controlPoints < 3) {
        return true;
    }
    // Makes the loop visit only the first and the last form: 4 forms give step 3 and forms 0 and
    // 3. The minimum of 1 keeps a single form from looping forever on a step of 0.
    const int step = std::max(forms - 1, 1);
    auto at = [&](int point, int form) {
        // Control point 2, form 3 of 4 forms with dimension 3 starts at (2 * 4 + 3) * 3 = 33.
        return controlValues + (static_cast<long>(point) * forms + form) * dimension;
    };
    for (int form = 0; form < forms; form += step) {
        std::vector<double> previous(static_cast<std::size_t>(dimension));
        for (int k = 0; k < dimension; ++k) {
            // The first leg has no predecessor, so it only seeds the comparison.
            previous[static_cast<std::size_t>(k)] = at(1, form)[k] - at(0, form)[k];
        }
        for (int i = 2; i < controlPoints; ++i) {
            const double* a = at(i - 1, form);
            const double* b = at(i, form);
            double dot = 0.0;
            for (int k = 0; k < dimension; ++k) {
                dot += (b[k] - a[k]) * previous[static_cast<std::size_t>(k)];
            }
            // A product of exactly 0 passes, so right-angled turns and zero-length legs are
            // accepted. Points at 0, 2 and 1 on a line have legs 2 and -1, whose product -2 fails
            // the test.
            if (dot < 0.0) {
                // This is the end point of the offending leg, 2 in that example. The index does
                // not tell which of the two forms failed.
                outIndex = i;
                return false;
            }
            for (int k = 0; k < dimension; ++k) {
                // The current leg becomes the reference, so each leg is compared with its direct
                // neighbour and a polygon may still turn right round in small steps.
                previous[static_cast<std::size_t>(k)] = b[k] - a[k];
            }
        }
    }
    return true;
}
