// Surface fitting: construction, settings, the sample deviation of the
// created version, the row flags, the result surface and the creation
// functions.
#include "kernel/fitting/KrxDiParFitting.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceCurveFamily.h"

#include <algorithm>
#include <utility>
#include <cmath>

// ------------------------------------------------------------ construction

KrxDiParFitting::KrxDiParFitting(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension,
                                 int forms, int samples, std::vector<double> parameters,
                                 std::vector<double> coordinates, int mode)
    : KrxMonoFormFitting(knotsU, dimension, forms, samples, std::move(parameters), std::move(coordinates), mode),
      m_sweepKnotsU(4, 0.0, 1.0, 0.001),
      m_knotsV(knotsV) {}

// The sweep knot vector gets a placeholder here, because BuildSurface reads it only when
// m_sweepMode is set. The raw arrays carry no length, so the caller must make them agree with
// forms, samples and dimension.
KrxDiParFitting::KrxDiParFitting(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension,
                                 int forms, int samples, const double* parameters, const double* coordinates,
                                 int mode)
    : KrxMonoFormFitting(knotsU, dimension, forms, samples, parameters, coordinates, 0, nullptr, nullptr, mode),
      m_sweepKnotsU(4, 0.0, 1.0, 0.001),
      m_knotsV(knotsV) {}

// The base receives only the mode and no sample arrays. The U knots go to m_sweepKnotsU instead of
// m_knots, and m_sweepMode makes BuildSurface take its net from m_sweepNet rather than m_solution.
KrxDiParFitting::KrxDiParFitting(const KrxEvalSweep& sweep, const KrxKnotVector& knotsU,
                                 const KrxKnotVector& knotsV, int mode)
    : KrxMonoFormFitting(mode), m_sweepKnotsU(knotsU), m_knotsV(knotsV), m_sweep(sweep), m_sweepMode(true) {}

KrxDiParFitting::~KrxDiParFitting() = default;

// Adds nothing to the inherited measure; KrxDiParFitting120 has the variant that can also compare
// whole data rows with the surface.
double KrxDiParFitting::PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) {
    return KrxMonoFormFitting::PointDeviation(family, sample, formIndex, pass);
}

// ---------------------------------------------------------------- settings

void KrxDiParFitting::SetSecondParameters(const double* values, int splitRow) {
    // The flag is set even for null values, and the second parameters are then all zero. The array
    // is sized from m_sampleCount at the time of the call, and values must hold at least that many
    // entries.
    m_secondParametersSet = 1;
    m_splitRow = splitRow;
    m_secondParameters.assign(static_cast<std::size_t>(m_sampleCount), 0.0);
    if (values != nullptr) {
        std::copy(values, values + m_sampleCount, m_secondParameters.begin());
    }
}

// Unlike the pointer variant, this one takes the vector at whatever length it has;
// GetSecondParameters therefore checks the length before it copies.
void KrxDiParFitting::SetSecondParameters(const std::vector<double>& values, int splitRow) {
    m_secondParametersSet = 1;
    m_splitRow = splitRow;
    m_secondParameters = values;
}

void KrxDiParFitting::SetSecondGroupSmoothing(double weight, int mode) {
    m_secondGroupSmoothingWeight = weight;
    m_secondGroupSmoothingMode = mode;
}

void KrxDiParFitting::SetGroupSkipChecks(unsigned char first, unsigned char second) {
    m_firstGroupSkipCheck = first;
    m_secondGroupSkipCheck = second;
}

// No row is flagged at this level; KrxDiParFitting120 derives the flags from the multiplicities of
// the V knots.
void KrxDiParFitting::FlagSurfaceRows() {}

// The switch is ignored here, as is the one below; only KrxDiParFitting120 stores them and acts on
// them.
void KrxDiParFitting::EnableIsoCurveCheck(bool) {}

void KrxDiParFitting::EnableNormalDistanceCheck(bool) {}

// The buffer must have room for m_sampleCount values. When nothing can be copied it stays
// untouched and the caller gets no signal, so prefill it if that case matters.
void KrxDiParFitting::GetSecondParameters(double* out) const {
    // Reading sample-count values from a shorter array would run past it.
    if (out == nullptr || static_cast<int>(m_secondParameters.size()) < m_sampleCount) {
        return;
    }
    std::copy(m_secondParameters.begin(), m_secondParameters.begin() + m_sampleCount, out);
}

// Chooses the parameter of a sample for one row from its own and its second value. Mode 0 blends
// linearly over the rows: with 5 forms, row 1 has v = 0.25, so own 0.4 and second 0.8 give 0.3 +
// 0.2 = 0.5. Row 0 yields own and the last row yields second; a single form keeps own, which also
// avoids dividing by zero.
double KrxDiParFitting::BlendParameter(int row, double own, double second) const {
    if (m_parameterBlendMode == 0) {
        const double v = m_formCount > 1 ? static_cast<double>(row) / (m_formCount - 1) : 0.0;
        return own * (1.0 - v) + second * v;
    }
    // Mode 1 switches without blending, and the split row itself still belongs to the first group:
    // with m_splitRow = 2, rows 0 to 2 use own and rows from 3 on use second.
    if (m_parameterBlendMode == 1) {
        return row > m_splitRow ? second : own;
    }
    return own;
}

// ----------------------------------------------------------------- results

HevKrRefPtr<KrxNurbsDiPar> KrxDiParFitting::BuildSurface() const {
    if (m_sweepMode) {
        // Only a net fitted on the current knot vectors makes a surface
        // (none before FitSweep has run).
        const int nU = m_sweepKnotsU.GetNumberOfControlPoints();
        const int nV = m_knotsV.GetNumberOfControlPoints();
        if (nU <= 0 || nV <= 0 || m_sweepNet.GetSize1() != nU || m_sweepNet.GetSize2() != nV ||
            m_sweepNet.GetSize3() != 3) {
            return HevKrRefPtr<KrxNurbsDiPar>();
        }
        return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(m_sweepNet, m_sweepKnotsU, m_knotsV, 3, false));
    }
    // One value is needed per U control point, V control point and coordinate: 5 by 6 control
    // points in dimension 3 need 90 values.
    const long expected =
        static_cast<long>(m_knotsV.GetNumberOfControlPoints()) * m_knots.GetNumberOfControlPoints() * m_dimension;
    // Each form is one row of the surface, so the form count must equal the number of V control
    // points. The size test compares the solution with the knot vectors only and would not notice
    // a differing form count. KrxDiParFitting120::PointDeviation relies on this check too.
    if (expected <= 0 || static_cast<long>(m_solution.size()) != expected ||
        m_formCount != m_knotsV.GetNumberOfControlPoints()) {
        return HevKrRefPtr<KrxNurbsDiPar>();
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(m_solution, m_knots, m_knotsV, m_dimension, m_dimension == 4));
}

// Hands out the surface with the stored deviations. A position deviation of -1 means not yet
// measured; it is then computed here but not stored, so the next call measures again. The tangent
// deviation is passed on as stored. A worst point is considered only if the pointer to its
// deviation is given as well.
void KrxDiParFitting::GetResultSurface(HevKrRefPtr<KrxNurbsDiPar>& result, double* positionDeviation,
                                       double* tangentDeviation, Krx3DPoint* worstPositionPoint,
                                       Krx3DPoint* worstTangentPoint) {
    result.Reset();
    result = BuildSurface();
    if (positionDeviation != nullptr) {
        *positionDeviation = 0.0;
        // Without a surface there is nothing to measure against, so the else branch passes the -1
        // on.
        if (m_positionDeviation == -1.0 && result) {
            HevKrRefPtr<KrxNurbsMonoForm> rows = MakeSurfaceCurveFamily(*result, 0);
            if (!m_formFlags.empty()) {
                rows->SetFormFlags(m_formFlags);
            }
            const int samples = UsableSampleCount();
            for (int i = 0; i < samples; ++i) {
                // Starts out of range so that a measurement which names no form is caught by the
                // test below, before the index reaches into m_coordinates.
                int form = -1;
                const double d = PointDeviation(*rows, i, form, 0);
                // The comparison is strict: of equal deviations the first sample wins, and if
                // every deviation is zero the worst point is not written.
                if (d > *positionDeviation) {
                    *positionDeviation = d;
                    // Coordinates are stored sample by sample, then form by form. With 5 forms in
                    // dimension 3, form 3 of sample 2 starts at (2 * 5 + 3) * 3 = 39.
                    if (worstPositionPoint != nullptr && form >= 0 && form < m_formCount) {
                        // The data point in space (weight divided out for
                        // homogeneous samples).
                        const double* v =
                            m_coordinates.data() + (static_cast<std::size_t>(i) * m_formCount + form) * m_dimension;
                        // The lower bound keeps the division finite when a weight is zero.
                        const double w = m_dimension == 4 ? std::max(v[3], 1e-8) : 1.0;
                        worstPositionPoint->Set(v[0] / w, m_dimension > 1 ? v[1] / w : 0.0,
                                                m_dimension > 2 ? v[2] / w : 0.0);
                    }
                }
            }
        } else {
            *positionDeviation = m_positionDeviation;
            if (worstPositionPoint != nullptr) {
                *worstPositionPoint = m_worstPositionPoint;
            }
        }
    }
    if (tangentDeviation != nullptr) {
        *tangentDeviation = m_tangentDeviation;
        if (worstTangentPoint != nullptr) {
            *worstTangentPoint = m_worstTangentPoint;
        }
    }
}

void KrxDiParFitting::GetResultSurfaceAndDeviations(HevKrRefPtr<KrxNurbsDiPar>& result, double* positionDeviation,
                                                    double* tangentDeviation, double* curvatureDeviation,
                                                    Krx3DPoint* worstPositionPoint, Krx3DPoint* worstTangentPoint,
                                                    Krx3DPoint* worstCurvaturePoint) {
    // Position and tangent values follow the rules of that function, including the measurement on
    // demand; only the curvature is added below.
    GetResultSurface(result, positionDeviation, tangentDeviation, worstPositionPoint, worstTangentPoint);
    // The stored value is scaled by 100, so 0.02 is reported as 2. The marker -1 must be kept out
    // of the scaling, or callers would read -100 and could not recognise it.
    if (curvatureDeviation != nullptr) {
        // A deviation that was not measured keeps reading -1.
        *curvatureDeviation = m_curvatureDeviation == -1.0 ? -1.0 : m_curvatureDeviation * 100.0;
        if (worstCurvaturePoint != nullptr) {
            *worstCurvaturePoint = m_worstCurvaturePoint;
        }
    }
}

// ------------------------------------------------------- created version

KrxDiParFitting120::KrxDiParFitting120(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension,
                                       int forms, int samples, std::vector<double> parameters,
                                       std::vector<double> coordinates, int mode)
    : KrxDiParFitting(knotsU, knotsV, dimension, forms, samples, std::move(parameters), std::move(coordinates), mode) {}

KrxDiParFitting120::KrxDiParFitting120(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension,
                                       int forms, int samples, const double* parameters, const double* coordinates,
                                       int mode)
    : KrxDiParFitting(knotsU, knotsV, dimension, forms, samples, parameters, coordinates, mode) {}

KrxDiParFitting120::KrxDiParFitting120(const KrxEvalSweep& sweep, const KrxKnotVector& knotsU,
                                       const KrxKnotVector& knotsV, int mode)
    : KrxDiParFitting(sweep, knotsU, knotsV, mode) {}

KrxDiParFitting120::~KrxDiParFitting120() = default;

void KrxDiParFitting120::EnableIsoCurveCheck(bool on) { m_isoCurveCheck = on; }

// Only chooses the kind of distance used by the iso-curve check; it has no effect while that check
// is off.
void KrxDiParFitting120::EnableNormalDistanceCheck(bool on) { m_normalDistanceCheck = on; }

// Extends the base deviation by a check between the rows. The data of one sample serve as control
// points of a curve in V, which is compared with the surface along the sample's u. The base runs
// first because it sets formIndex; that index stays as it is even when the curve distance turns
// out larger. The surface is built anew on each call that gets past the early returns.
double KrxDiParFitting120::PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) {
    const double base = KrxMonoFormFitting::PointDeviation(family, sample, formIndex, pass);
    if (!m_isoCurveCheck || (m_dimension != 3 && m_dimension != 4) || pass != 0) {
        return base;
    }
    // The index is used below to reach into m_coordinates and m_parameters, so it must be in range
    // first.
    if (sample < 0 || sample >= UsableSampleCount()) {
        return base;
    }
    // The surface of the current solution (the family measured by the base
    // may be a single row of it).
    HevKrRefPtr<KrxNurbsDiPar> surface = BuildSurface();
    if (!surface || m_sweepMode) {
        return base;
    }
    const std::size_t m = static_cast<std::size_t>(m_formCount) * m_dimension;
    const double* values = m_coordinates.data() + static_cast<std::size_t>(sample) * m;
    // A curve on m_knotsV needs one control point per V control point. The sample supplies
    // m_formCount of them, and BuildSurface has just confirmed that the two counts agree.
    const KrxNurbsMonoForm dataCurve(values, m_knotsV, m_dimension, 1, m_dimension == 4);

    std::vector<double> vs;
    m_knotsV.GetSampleParameters(vs, 1, true, 0, 0);
    const double u = m_parameters[static_cast<std::size_t>(sample)];
    double largest = 0.0;
    double P[4] = {0.0, 0.0, 0.0, 0.0};
    double S[4] = {0.0, 0.0, 0.0, 0.0};
    double Su[4] = {0.0, 0.0, 0.0, 0.0};
    double Sv[4] = {0.0, 0.0, 0.0, 0.0};
    for (double v : vs) {
        dataCurve.EvaluateFormsRaw(v, true, P);
        const double uv[2] = {u, v};
        const Krx3DPoint p(P[0], P[1], P[2]);
        double distance = 0.0;
        // Measuring against the tangent plane ignores an offset along the surface. A point 0.3
        // away in a tangent direction and 0.01 along the normal counts as 0.01 here, but as about
        // 0.3 in the point distance of the other branch.
        if (m_normalDistanceCheck) {
            surface->EvaluateRaw(uv, true, true, S, Su, Sv);
            const KrxMatPlane plane(Krx3DPoint(S[0], S[1], S[2]), Krx3DVector(Su[0], Su[1], Su[2]),
                                    Krx3DVector(Sv[0], Sv[1], Sv[2]));
            distance = plane.DistanceTo(p);
        } else {
            surface->EvaluateRaw(uv, true, true, S);
            distance = p.DistanceTo(Krx3DPoint(S[0], S[1], S[2]));
        }
        largest = std::max(largest, distance);
    }
    // The check can raise the base value but not lower it: base 0.002, largest 0.01 and scale 0.5
    // give 0.005.
    return std::max(base, largest * m_isoCurveScale);
}

// Flags the rows of control points that the surface passes through, which are those at knots of
// multiplicity order - 1 or more. For order 4 and multiplicities 4, 1, 3, 4 there are 8 rows;
// running takes the values 0, 3, 4 and 7, and rows 0, 4 and 7 are flagged.
void KrxDiParFitting120::FlagSurfaceRows() {
    const int rows = m_knotsV.GetNumberOfControlPoints();
    std::vector<unsigned char> flags(static_cast<std::size_t>(std::max(rows, 0)), 0);
    const int order = m_knotsV.GetOrder();
    int running = 0;
    for (int k = 0; k < m_knotsV.GetNumberOfKnots(); ++k) {
        const int multiplicity = m_knotsV.GetMultiplicity(k);
        if (multiplicity >= order - 1 && running >= 0 && running < rows) {
            flags[static_cast<std::size_t>(running)] = 1;
        }
        // The first knot counts one less, so that running is the row belonging to the next knot
        // when that knot has full multiplicity.
        running += k == 0 ? multiplicity - 1 : multiplicity;
    }
    SetFormFlags(flags);
}

// -------------------------------------------------------- creation functions

namespace {

// Both a null pointer and an empty reference count as no configuration and give mode 1.
int ModeOf(const HevKrRefPtr<HevKrConfig>* config) {
    if (config == nullptr || !*config) {
        return 1;
    }
    return (*config)->GetFirst();
}

}  // namespace

// The holder is cleared before the new object is built, so it stays empty if construction throws.
// The arguments must not refer to data owned by the fitting it held before. Both vectors are
// copied.
void CreateDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                        const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                        const std::vector<double>& parameters, const std::vector<double>& coordinates,
                        const HevKrRefPtr<HevKrConfig>* config) {
    holder.Reset();
    holder = HevKrRefPtr<KrxDiParFitting120>::Adopt(new KrxDiParFitting120(
        knotsU, knotsV, dimension, forms, samples, parameters, coordinates, ModeOf(config)));
}

// Chosen only when both vectors are passed as rvalues; their contents move into the fitting, so
// callers must not rely on them afterwards. If just one is an rvalue, the copying overload is
// taken.
void CreateDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                        const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                        std::vector<double>&& parameters, std::vector<double>&& coordinates,
                        const HevKrRefPtr<HevKrConfig>* config) {
    holder.Reset();
    holder = HevKrRefPtr<KrxDiParFitting120>::Adopt(new KrxDiParFitting120(
        knotsU, knotsV, dimension, forms, samples, std::move(parameters), std::move(coordinates), ModeOf(config)));
}

void CreateSweepDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxEvalSweep& sweep,
                             const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                             const HevKrRefPtr<HevKrConfig>* config) {
    holder.Reset();
    holder = HevKrRefPtr<KrxDiParFitting120>::Adopt(new KrxDiParFitting120(sweep, knotsU, knotsV, ModeOf(config)));
}

// Expects one parameter per sample and samples * forms * dimension coordinates, ordered by sample
// and then by form.
void CreateDiParFittingFromArrays(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                                  const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                                  const double* parameters, const double* coordinates,
                                  const HevKrRefPtr<HevKrConfig>* config) {
    holder.Reset();
    holder = HevKrRefPtr<KrxDiParFitting120>::Adopt(new KrxDiParFitting120(
        knotsU, knotsV, dimension, forms, samples, parameters, coordinates, ModeOf(config)));
}
