/*
 * Edits a detailed surface or curve through a simpler substitute with fewer control points, so
 * that moving the substitute's points moves the modelled net smoothly. A set-up call samples the
 * modelled geometry at the Greville points of its own knots, fits the substitute to those samples
 * and computes matrices that turn substitute control point changes into modelled ones and back. An
 * edit then travels as a difference: new substitute net minus a kept baseline, multiplied by the
 * matrices and added to the modelled net, so detail the substitute cannot represent survives.
 * Set-up must succeed before any transfer, and the baseline arrays have to match the nets they are
 * compared with. Modelled geometry is held through borrowed pointers, and knots, matrices and
 * scratch arrays are shared between the methods.
 */
#include "kernel/continuity/KrxSimulatedCPS.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/HevKrTmpDataElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Last argument of each knot vector constructed here, both the defaults and those built by
// SetupSurface, SetupCurve and ChangeOrders, so that all of them are made alike.
constexpr double kSubstituteSpacing = 0.001;

// False as soon as one value is infinite or NaN; an empty range counts as finite. The fits use it
// on their results because a nearly singular solve can report success and still leave unusable
// numbers.
bool SimulatedIsFinite(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

// Scales v to unit length in place, for example (3, 0, 4) with length 5 becomes (0.6, 0, 0.8). On
// false v is left as it was.
bool SimulatedNormalise(double* v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negated comparison so that a NaN length is refused too; the second test refuses
    // a length that overflowed to infinity.
    if (!(length > 1e-300) || !std::isfinite(length)) {
        return false;
    }
    for (int j = 0; j < 3; ++j) {
        v[j] /= length;
    }
    return true;
}

// A knot vector a substitute can be built on or fitted to: clamped, of
// order 2 or more, finite, over a domain of positive length.
bool SimulatedUsableKnots(const KrxKnotVector& knots) {
    if (knots.GetOrder() < 2 || knots.GetNumberOfKnots() < 2 || knots.IsPeriodic() ||
        knots.GetNumberOfControlPoints() < knots.GetOrder()) {
        return false;
    }
    const std::vector<double>& k = knots.GetKnots();
    return SimulatedIsFinite(k.data(), k.size()) && knots.GetLength() > 0.0;
}

}  // namespace

// Order 4 knots over 0 to 1 fill the members until SetModelledSurface or a set-up call assigns the
// real ones.
KrxSimulatedCPS::KrxSimulatedCPS()
    : m_modelledKnotsU(4, 0.0, 1.0, kSubstituteSpacing),
      m_substituteKnotsU(4, 0.0, 1.0, kSubstituteSpacing),
      m_modelledKnotsV(4, 0.0, 1.0, kSubstituteSpacing),
      m_substituteKnotsV(4, 0.0, 1.0, kSubstituteSpacing) {}

KrxSimulatedCPS::KrxSimulatedCPS(KrxNurbsDiPar* modelled) : KrxSimulatedCPS() {
    SetModelledSurface(modelled);
}

KrxSimulatedCPS::~KrxSimulatedCPS() {
    // The geometry is borrowed: forget it, release nothing.
    m_modelledSurface = nullptr;
    m_writableSurface = nullptr;
    m_modelledCurve = nullptr;
}

// Makes the surface both the source for fitting and the target for edits, and takes over its
// knots. No substitute is built yet: ChangeOrders or SetBezierKnots does that next. Null clears
// both pointers but leaves the previous knots in place.
void KrxSimulatedCPS::SetModelledSurface(KrxNurbsDiPar* surface) {
    m_modelledSurface = surface;
    m_writableSurface = surface;
    if (surface != nullptr) {
        m_modelledKnotsU = surface->GetKnotVectorU();
        m_modelledKnotsV = surface->GetKnotVectorV();
    }
}

// The buffer only grows and old contents are not cleared, so callers must write each value before
// reading it. A later call that enlarges it can move the storage, which makes pointers from
// earlier calls invalid.
double* KrxSimulatedCPS::GrowWork(std::size_t count) {
    if (m_work.size() < count) {
        m_work.resize(count);
    }
    return m_work.data();
}

// ---------------------------------------------------------------- transfer matrices

bool KrxSimulatedCPS::ComputeTransferMatrix(const KrxKnotVector& substitute, const KrxKnotVector& modelled,
                                            KrxFullMatrix& transfer, KrxFullMatrix& transferInverse) {
    // Finds T, n modelled rows by m substitute columns, such that modelled points P = T Q
    // reproduce at the Greville points the shape given by substitute points Q. With A the modelled
    // collocation and B the substitute's, T = A^-1 B. For a linear substitute and a modelled cubic
    // Bezier on 0 to 1, the Greville points are 0, 1/3, 2/3, 1 and the rows of T become (1, 0),
    // (2/3, 1/3), (1/3, 2/3), (0, 1). Both knot vectors are expected to cover the same domain.
    const int n = modelled.GetNumberOfControlPoints();
    const int m = substitute.GetNumberOfControlPoints();
    if (n < 1 || m < 1 || modelled.GetOrder() < 1 || substitute.GetOrder() < 1) {
        return false;
    }
    transfer.ResetState();
    transfer.Resize(n, m, false);
    transfer.SetZero();
    // Until the solve is done this matrix is scratch space for the square modelled collocation A;
    // the pseudo-inverse takes its place at the end.
    transferInverse.ResetState();
    transferInverse.Resize(n, n, false);
    transferInverse.SetZero();
    std::vector<double> basis;
    for (int i = 0; i < n; ++i) {
        const double g = modelled.GetGrevilleAbscissa(i);
        substitute.EvaluateBasis(g, true, basis);
        int first = substitute.FindSpan(g, true);
        for (int k = 0; k < static_cast<int>(basis.size()); ++k) {
            // Entries whose column would fall outside the matrix are dropped, which keeps Set
            // within range if a span starts near either end.
            if (first + k >= 0 && first + k < m) {
                transfer.Set(i, first + k, basis[static_cast<std::size_t>(k)]);
            }
        }
        // The same Greville point is now evaluated in the modelled basis, giving row i of A; basis
        // and first are reused, so the substitute's row has to be stored before this.
        modelled.EvaluateBasis(g, true, basis);
        first = modelled.FindSpan(g, true);
        for (int k = 0; k < static_cast<int>(basis.size()); ++k) {
            if (first + k >= 0 && first + k < n) {
                transferInverse.Set(i, first + k, basis[static_cast<std::size_t>(k)]);
            }
        }
    }
    // The modelled collocation at its own Greville points solves every
    // column of the substitute's collocation. A singular collocation (two
    // equal Greville points, e.g. at a knot of full multiplicity) gives no
    // transfer: an edit could not be carried over.
    if (transferInverse.SolveColumns(transfer.GetData(), m) < 1 || transferInverse.IsRankDeficient()) {
        return false;
    }
    // A nearly singular A can pass the rank test and still yield infinities, which every later
    // edit would spread into the net.
    if (!SimulatedIsFinite(transfer.GetData(), static_cast<std::size_t>(n) * m)) {
        return false;
    }
    // T is generally not square, so going back from modelled to substitute changes uses its
    // pseudo-inverse, m by n. It gives the least squares answer for a modelled change that no
    // substitute edit could produce exactly.
    transferInverse = transfer;
    return transferInverse.ReplaceByPseudoInverse() >= 1 &&
           SimulatedIsFinite(transferInverse.GetData(), static_cast<std::size_t>(n) * m);
}

// ---------------------------------------------------------------- fit

bool KrxSimulatedCPS::SolveAlong(int modelledCount, int substituteCount, int order, const KrxKnotVector& knots,
                                 const std::vector<double>& samples, int curveCount, double* tangents[4],
                                 double* normals[4], const double curvatures[4]) {
    // Fits curveCount curves at once, in place. On entry m_fitData holds n rows, one per sample,
    // each with the x, y, z of every curve side by side; on success its first m rows hold the
    // control points, and the caller must cut off the rest. Tangents, normals and curvatures are
    // ordered first curve start, first curve end, last curve start, last curve end, and a null
    // pointer means no condition there.
    const int n = modelledCount;
    const int m = substituteCount;
    const int count = 3 * curveCount;
    // Fewer samples than unknown control points would leave the least squares fit underdetermined.
    if (n < m || m < 2) {
        return false;
    }
    // The solves below work directly on this storage, so the samples are gone once one of them has
    // run.
    double* data = m_fitData.GetData();
    if (m == 2) {
        // A linear substitute is fixed by its end points alone.
        std::memmove(data + count, data + static_cast<std::size_t>(n - 1) * count, sizeof(double) * count);
        return true;
    }
    // The collocation of the substitute basis at the samples; a fresh plain
    // matrix each time, as the solves leave it factorised and reduced.
    KrxBandedMatrix fit(n, m, order);
    fit.ZeroValues();
    for (int i = 0; i < n; ++i) {
        const double t = samples[static_cast<std::size_t>(i)];
        const int first = knots.EvaluateSpanBasis(t, true, m_basis.data(), nullptr, nullptr);
        // Only order basis functions are nonzero at a sample, so a row stores that many values
        // together with the column of the first one.
        fit.SetRowStart(i, first);
        double* row = fit.GetRowData(i);
        for (int k = 0; k < order; ++k) {
            row[k] = m_basis[static_cast<std::size_t>(k)];
        }
    }
    bool solved = false;
    // The order decides how much of the ends can be prescribed. A Bezier substitute of order 3 has
    // a single inner control point, too few for two independent end tangents, so only the end
    // points are fixed. Orders 4 and 5 have an inner point next to each end for a tangent, and
    // from order 6 on there are further ones for the curvatures.
    if (order <= 3) {
        m_fixedRows.assign({0, n - 1});
        // Both end rows are saved before the solve, which overwrites data; the last sample row, n
        // - 1, also lies beyond the result when n is larger than m.
        std::vector<double> last(data + static_cast<std::size_t>(n - 1) * count,
                                 data + static_cast<std::size_t>(n) * count);
        std::vector<double> firstRow(data, data + count);
        solved = fit.SolveWithExactRows(data, m_fixedRows, count);
        // The end rows are met up to rounding; the Bezier ends interpolate
        // them, so the end control points are the end samples themselves.
        std::copy(firstRow.begin(), firstRow.end(), data);
        std::copy(last.begin(), last.end(), data + static_cast<std::size_t>(m - 1) * count);
    } else if (order <= 5) {
        solved = fit.SolveWithEndTangents(data, tangents[0], tangents[1], tangents[2], tangents[3],
                                                  curveCount);
    } else {
        // Curvature of a Bezier end: ratio * offset / length^2, with the
        // ratio B_2'' / (B_1')^2 of the basis at the end (mirrored at the
        // other end).
        knots.EvaluateBasis(samples.front(), true, m_basis, m_basisD1, m_basisD2);
        // For a Bezier of degree p this is p(p - 1) / p^2. Order 6 on 0 to 1 has B_2'' = 20 and
        // B_1' = 5, so the ratio is 20 / 25 = 0.8. The domain length cancels out, because both
        // numerator and denominator scale with its inverse square.
        const double startRatio = m_basisD2[2] / (m_basisD1[1] * m_basisD1[1]);
        knots.EvaluateBasis(samples.back(), true, m_basis, m_basisD1, m_basisD2);
        // At the end the last basis function is the one that equals 1, so its neighbours order - 2
        // and order - 3 play the parts of B_1 and B_2; for order 6 these are indices 4 and 3.
        const double endRatio = m_basisD2[static_cast<std::size_t>(order - 3)] /
                                (m_basisD1[static_cast<std::size_t>(order - 2)] *
                                 m_basisD1[static_cast<std::size_t>(order - 2)]);
        m_basis.resize(static_cast<std::size_t>(order));
        solved = fit.SolveWithEndCurvatures(data, tangents, normals, curvatures, startRatio, endRatio,
                                                    curveCount);
    }
    // Only the m result rows are checked, as the rows behind them are leftovers that the caller
    // discards.
    return solved && SimulatedIsFinite(data, static_cast<std::size_t>(m) * count);
}

// Fits the net as a tensor product, first along U and then along V, each time through SolveAlong.
// For 7 x 5 samples and a 4 x 3 substitute, m_fitData goes from 7 x 5 to 4 x 5, is turned to 5 x
// 4, is fitted to 3 x 4 and is turned back to 4 x 3, with 3 coordinates throughout. It needs the
// substitute knots and the modelled knots to be set already.
bool KrxSimulatedCPS::FitSurfaceNetData() {
    if (m_modelledSurface == nullptr) {
        return false;
    }
    const int nU = m_modelledSurface->GetNumberOfControlPointsU();
    const int nV = m_modelledSurface->GetNumberOfControlPointsV();
    const int mU = m_substituteKnotsU.GetNumberOfControlPoints();
    const int mV = m_substituteKnotsV.GetNumberOfControlPoints();
    const int oU = m_substituteKnotsU.GetOrder();
    const int oV = m_substituteKnotsV.GetOrder();
    // The substitute may not have more control points than the surface in either direction, since
    // there is one sample per modelled control point.
    if (nU < mU || nV < mV || mU < 2 || mV < 2) {
        return false;
    }
    m_samplesU.resize(static_cast<std::size_t>(nU));
    m_samplesV.resize(static_cast<std::size_t>(nV));
    for (int i = 0; i < nU; ++i) {
        // Greville abscissae give exactly one parameter per modelled control point and crowd
        // together where the knots do, so densely modelled regions carry more samples.
        m_samplesU[static_cast<std::size_t>(i)] = m_modelledKnotsU.GetGrevilleAbscissa(i);
    }
    for (int j = 0; j < nV; ++j) {
        m_samplesV[static_cast<std::size_t>(j)] = m_modelledKnotsV.GetGrevilleAbscissa(j);
    }
    m_modelledSurface->EvaluateOnGrid(m_samplesU, m_samplesV, m_fitData);
    if (m_fitData.GetSize1() != nU || m_fitData.GetSize2() != nV || m_fitData.GetSize3() != 3 ||
        !SimulatedIsFinite(m_fitData.GetData(), static_cast<std::size_t>(nU) * nV * 3)) {
        return false;
    }
    // A clamped surface passes through its corner control points; take them
    // as they stand rather than as evaluated (rounding), so the substitute's
    // corners are the modelled corners exactly.
    for (int i : {0, nU - 1}) {
        for (int j : {0, nV - 1}) {
            m_modelledSurface->GetControlPointRaw(i, j, m_fitData.GetVectorPointer(i, j));
        }
    }
    // Corner data c1 = (first u, first v), c2 = (first u, last v), c3 =
    // (last u, first v), c4 = (last u, last v).
    double su[4][3], sv[4][3], normal[4][3];
    double kappaU[4] = {0.0, 0.0, 0.0, 0.0}, kappaV[4] = {0.0, 0.0, 0.0, 0.0};
    // The corner data serve both directions, so one direction of high enough order is enough to
    // have them computed; each pass then uses only what its own order calls for.
    const bool curvature = oU > 5 || oV > 5;
    const bool tangentsWanted = oU > 3 || oV > 3;
    // A corner where a boundary degenerates (a zero derivative) or the
    // normal is undefined gives no condition there: that end is then only
    // interpolated.
    bool hasSu[4] = {false, false, false, false}, hasSv[4] = {false, false, false, false};
    bool hasNormal[4] = {false, false, false, false};
    if (tangentsWanted) {
        for (int c = 0; c < 4; ++c) {
            // The corner number encodes its place: c / 2 picks first or last u, c % 2 first or
            // last v. So c = 1 is first u with last v.
            const double uv[2] = {c < 2 ? m_samplesU.front() : m_samplesU.back(),
                                  c % 2 == 0 ? m_samplesV.front() : m_samplesV.back()};
            double s[3], suu[3], suv[3], svv[3];
            m_modelledSurface->EvaluateRaw(uv, true, true, s, su[c], sv[c], curvature ? suu : nullptr,
                                           curvature ? suv : nullptr, curvature ? svv : nullptr);
            if (!SimulatedIsFinite(su[c], 3) || !SimulatedIsFinite(sv[c], 3)) {
                return false;
            }
            if (curvature) {
                // The cross product and the curvatures need the derivatives at their true length,
                // so all of this has to happen before su and sv are normalised further down.
                normal[c][0] = su[c][1] * sv[c][2] - su[c][2] * sv[c][1];
                normal[c][1] = su[c][2] * sv[c][0] - su[c][0] * sv[c][2];
                normal[c][2] = su[c][0] * sv[c][1] - su[c][1] * sv[c][0];
                hasNormal[c] = SimulatedNormalise(normal[c]);
                if (hasNormal[c]) {
                    // Normal curvatures along the parameter lines.
                    const double lu = su[c][0] * su[c][0] + su[c][1] * su[c][1] + su[c][2] * su[c][2];
                    const double lv = sv[c][0] * sv[c][0] + sv[c][1] * sv[c][1] + sv[c][2] * sv[c][2];
                    // Normal curvature is the second derivative along the normal divided by the
                    // squared first derivative. With su = (2, 0, 0) and suu having a normal
                    // component of 4, it is 4 / 4 = 1. Neither divisor is zero here, because a
                    // zero derivative would have made the cross product zero and left hasNormal
                    // false.
                    kappaU[c] = (suu[0] * normal[c][0] + suu[1] * normal[c][1] + suu[2] * normal[c][2]) / lu;
                    kappaV[c] = (svv[0] * normal[c][0] + svv[1] * normal[c][1] + svv[2] * normal[c][2]) / lv;
                    // A division by a tiny squared length can overflow; the corner then loses its
                    // curvature condition but may keep its tangents.
                    hasNormal[c] = std::isfinite(kappaU[c]) && std::isfinite(kappaV[c]);
                }
            }
            hasSu[c] = SimulatedNormalise(su[c]);
            hasSv[c] = SimulatedNormalise(sv[c]);
        }
    }
    const std::size_t widest = static_cast<std::size_t>(std::max(oU, oV));
    m_basis.resize(widest);
    m_basisD1.resize(widest);
    m_basisD2.resize(widest);
    // Along U: one curve per V sample; its ends are c1/c3 (first) and c2/c4
    // (last curve).
    {
        // SolveAlong wants the corners as start and end of the first curve, then of the last.
        // Along U the first curve runs from c1 to c3 and the last from c2 to c4, hence the indices
        // 0, 2, 1, 3.
        const int at[4] = {0, 2, 1, 3};
        double* tangents[4];
        double* normals[4];
        for (int e = 0; e < 4; ++e) {
            tangents[e] = hasSu[at[e]] ? su[at[e]] : nullptr;
            // A curvature condition depends on the end tangent as well, so the normal is withheld
            // when that tangent is missing.
            normals[e] = hasSu[at[e]] && hasNormal[at[e]] ? normal[at[e]] : nullptr;
        }
        const double kappas[4] = {kappaU[0], kappaU[2], kappaU[1], kappaU[3]};
        double* none[4] = {nullptr, nullptr, nullptr, nullptr};
        if (!SolveAlong(nU, mU, oU, m_substituteKnotsU, m_samplesU, nV, tangents, oU > 5 ? normals : none,
                        kappas)) {
            return false;
        }
        // Keeps the fitted leading rows and drops the used samples. Swapping the first two axes
        // then makes the V samples the rows, which is the layout SolveAlong expects for the second
        // pass.
        m_fitData.Resize(mU, nV, 3, true);
        m_fitData.PermuteAxes213();
    }
    // Along V: one curve per fitted U control point; the first lies on the
    // first u boundary (c1, c2), the last on the last one (c3, c4).
    {
        double* tangents[4];
        double* normals[4];
        for (int e = 0; e < 4; ++e) {
            // No reordering is needed along V: the first curve runs from c1 to c2 and the last
            // from c3 to c4, which is the corner numbering itself.
            tangents[e] = hasSv[e] ? sv[e] : nullptr;
            normals[e] = hasSv[e] && hasNormal[e] ? normal[e] : nullptr;
        }
        const double kappas[4] = {kappaV[0], kappaV[1], kappaV[2], kappaV[3]};
        double* none[4] = {nullptr, nullptr, nullptr, nullptr};
        if (!SolveAlong(nV, mV, oV, m_substituteKnotsV, m_samplesV, mU, tangents, oV > 5 ? normals : none,
                        kappas)) {
            return false;
        }
        m_fitData.Resize(mV, mU, 3, true);
        // The second swap restores U as the first axis, the order in which FitSurfaceNet hands the
        // array to the surface.
        m_fitData.PermuteAxes213();
    }
    return true;
}

// Turns the fitted array into the substitute surface. Only dimension 3 is accepted, because the
// fit handles x, y, z triples throughout.
bool KrxSimulatedCPS::FitSurfaceNet(int dimension) {
    if (dimension != 3 || !FitSurfaceNetData()) {
        return false;
    }
    m_substituteSurface.CopyFrom(KrxNurbsDiPar(m_fitData, m_substituteKnotsU, m_substituteKnotsV, dimension, false));
    // Reserves room for a whole modelled net now, which is as much as the two transfer methods ask
    // for, so edits after this need not enlarge the buffer.
    GrowWork(static_cast<std::size_t>(m_modelledSurface->GetNumberOfControlPointsU()) *
             m_modelledSurface->GetNumberOfControlPointsV() * 3);
    return true;
}

// Curve counterpart of the surface fit, with the result left in m_fitData as m x 1 x 3. Ends keep
// their points and, from order 4 on, their directions; no curvature is imposed here, whatever the
// order.
bool KrxSimulatedCPS::FitCurveNet() {
    const auto* curve = dynamic_cast<const KrxNurbsMonoForm*>(m_modelledCurve);
    if (curve == nullptr) {
        return false;
    }
    const int n = curve->GetTotalNumberOfControlPoints();
    const int m = m_substituteKnotsU.GetNumberOfControlPoints();
    const int o = m_substituteKnotsU.GetOrder();
    // When the substitute knots agree with the curve's own, the control points are taken over
    // unchanged, which avoids the rounding of sampling and solving.
    if (m_substituteKnotsU.IsEqualWithTolerance(m_modelledKnotsU, 0.001)) {
        m_fitData = curve->GetControlArray();
        return true;
    }
    if (n < m || m < 2) {
        return false;
    }
    m_samplesU.resize(static_cast<std::size_t>(n));
    m_fitData.Resize(n, 1, 3, false);
    for (int i = 0; i < n; ++i) {
        const double t = m_modelledKnotsU.GetGrevilleAbscissa(i);
        m_samplesU[static_cast<std::size_t>(i)] = t;
        curve->EvaluateFormsRaw(t, true, m_fitData.GetVectorPointer(i, 0));
    }
    // The ends are the end control points of the clamped curve.
    curve->GetControlPointRaw(0, 0, m_fitData.GetVectorPointer(0, 0));
    curve->GetControlPointRaw(0, n - 1, m_fitData.GetVectorPointer(n - 1, 0));
    if (!SimulatedIsFinite(m_fitData.GetData(), static_cast<std::size_t>(n) * 3)) {
        return false;
    }
    double* data = m_fitData.GetData();
    if (m == 2) {
        std::memmove(data + 3, data + static_cast<std::size_t>(n - 1) * 3, sizeof(double) * 3);
    } else {
        // The length has to be exactly the order, because the copy into each matrix row takes the
        // whole of m_basis.
        m_basis.resize(static_cast<std::size_t>(o));
        KrxBandedMatrix fit(n, m, o);
        fit.ZeroValues();
        for (int i = 0; i < n; ++i) {
            const int first =
                m_substituteKnotsU.EvaluateSpanBasis(m_samplesU[static_cast<std::size_t>(i)], true, m_basis.data(),
                                                     nullptr, nullptr);
            fit.SetRowStart(i, first);
            std::copy(m_basis.begin(), m_basis.end(), fit.GetRowData(i));
        }
        if (o < 4) {
            m_fixedRows.assign({0, n - 1});
            // Copies of the end samples, taken before the solve overwrites data. They are written
            // back afterwards to rows 0 and m - 1.
            const double first[3] = {data[0], data[1], data[2]};
            const double last[3] = {data[3 * (n - 1)], data[3 * (n - 1) + 1], data[3 * (n - 1) + 2]};
            if (!fit.SolveWithExactRows(data, m_fixedRows, 3)) {
                return false;
            }
            // End control points: the end samples themselves (see SolveAlong).
            std::copy(first, first + 3, data);
            std::copy(last, last + 3, data + 3 * (m - 1));
        } else {
            double start[3], end[3], p[3];
            curve->Evaluate(m_samplesU.front(), p, start);
            curve->Evaluate(m_samplesU.back(), p, end);
            if (!SimulatedIsFinite(start, 3) || !SimulatedIsFinite(end, 3)) {
                return false;
            }
            // An end whose derivative vanishes keeps only its point.
            fit.SolveWithEndDirections(data, SimulatedNormalise(start) ? start : nullptr,
                                       SimulatedNormalise(end) ? end : nullptr, 3, false, false);
        }
    }
    m_fitData.Resize(m, 1, 3, true);
    return SimulatedIsFinite(m_fitData.GetData(), static_cast<std::size_t>(m) * 3);
}

// ---------------------------------------------------------------- set-up

bool KrxSimulatedCPS::BuildSurfaceSubstitute(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                                             int dimension) {
    // Common path of all surface set-ups. The ready flag is lowered first and raised only at the
    // very end, so a failure midway, when knots or matrices may already be replaced, leaves an
    // object that refuses transfers.
    m_surfaceReady = false;
    if (!SimulatedUsableKnots(knotsU) || !SimulatedUsableKnots(knotsV) || m_modelledSurface == nullptr) {
        return false;
    }
    m_substituteKnotsU = knotsU;
    m_substituteKnotsV = knotsV;
    if (!ComputeTransferMatrix(m_substituteKnotsU, m_modelledKnotsU, m_transferU, m_transferUInverse) ||
        !ComputeTransferMatrix(m_substituteKnotsV, m_modelledKnotsV, m_transferV, m_transferVInverse) ||
        !FitSurfaceNet(dimension)) {
        return false;
    }
    // Baselines for later differences: the substitute net as fitted and the modelled net as it
    // stands. TransferNetEdit measures an edit against the first of them.
    m_netCopy = m_substituteSurface.GetControlArray();
    m_modelledNet = m_modelledSurface->GetControlArray();
    m_surfaceReady = true;
    return true;
}

// Checks the surface, adopts it as the modelled one and builds a substitute on the given knots.
// The surface is only borrowed and has to stay alive while this object refers to it. On failure
// out is not assigned.
bool KrxSimulatedCPS::SetupSurfaceWithKnots(const KrxNurbsDiPar& surface, const KrxKnotVector& knotsU,
                                            const KrxKnotVector& knotsV, HevKrRefPtr<KrxNurbsDiPar>& out) {
    m_surfaceReady = false;
    if (surface.IsRational() || surface.GetDimension() != 3 || !SimulatedUsableKnots(surface.GetKnotVectorU()) ||
        !SimulatedUsableKnots(surface.GetKnotVectorV())) {
        return false;
    }
    const Krx3AxesArray& net = surface.GetControlArray();
    if (!SimulatedIsFinite(net.GetData(), static_cast<std::size_t>(net.GetCount()))) {
        return false;
    }
    m_modelledSurface = &surface;
    // The surface is const here, so there is nothing to write to, and TransferNetEdit refuses to
    // run until ApplySurface or SetModelledSurface supplies a target.
    m_writableSurface = nullptr;
    m_modelledKnotsU = surface.GetKnotVectorU();
    m_modelledKnotsV = surface.GetKnotVectorV();
    if (!BuildSurfaceSubstitute(knotsU, knotsV, 3)) {
        return false;
    }
    out = HevKrMakeRef<KrxNurbsDiPar>(m_substituteSurface);
    return true;
}

// Chooses the substitute knots itself: the surface's own domain in each direction, with the order
// capped at that of the surface. Asking for 6 on a surface of order 4 gives 4.
bool KrxSimulatedCPS::SetupSurface(const KrxNurbsDiPar& surface, int orderU, int orderV,
                                   HevKrRefPtr<KrxNurbsDiPar>& out) {
    if (orderU < 2 || orderV < 2) {
        return false;
    }
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    if (!SimulatedUsableKnots(ku) || !SimulatedUsableKnots(kv)) {
        return false;
    }
    return SetupSurfaceWithKnots(
        surface, KrxKnotVector(std::min(orderU, ku.GetOrder()), ku.GetFirstKnot(), ku.GetLastKnot(), kSubstituteSpacing),
        KrxKnotVector(std::min(orderV, kv.GetOrder()), kv.GetFirstKnot(), kv.GetLastKnot(), kSubstituteSpacing), out);
}

// Uses the same U knots, U matrices and fit array as the surface methods, so a curve set-up
// replaces what a surface set-up stored there, and the reverse.
bool KrxSimulatedCPS::SetupCurveWithKnots(const KrxNurbsMonoForm& curve, const KrxKnotVector& knots,
                                          HevKrRefPtr<KrxNurbsMonoForm>& out) {
    m_curveReady = false;
    const KrxKnotVector& own = curve.GetKnotVectorConst();
    if (curve.IsRational() || curve.GetDimension() != 3 || curve.GetNumberOfForms() != 1 ||
        !SimulatedUsableKnots(own) || !SimulatedUsableKnots(knots)) {
        return false;
    }
    const Krx3AxesArray& control = curve.GetControlArray();
    if (!SimulatedIsFinite(control.GetData(), static_cast<std::size_t>(control.GetCount()))) {
        return false;
    }
    m_modelledCurve = &curve;
    m_modelledKnotsU = own;
    m_substituteKnotsU = knots;
    // The fit comes after both knot members are assigned because FitCurveNet reads the knots and
    // the curve from the object, not from arguments.
    if (!FitCurveNet()) {
        return false;
    }
    m_substituteCurve = KrxNurbsMonoForm(m_fitData, m_substituteKnotsU, 3, 1, false);
    if (!ComputeTransferMatrix(m_substituteKnotsU, m_modelledKnotsU, m_transferU, m_transferUInverse)) {
        return false;
    }
    m_curveReady = true;
    out = HevKrMakeRef<KrxNurbsMonoForm>(m_substituteCurve);
    return true;
}

// Unlike SetupSurface it does not cap the order at the curve's own. A substitute with more control
// points than the curve is turned down later, in FitCurveNet.
bool KrxSimulatedCPS::SetupCurve(const KrxNurbsMonoForm& curve, int order, HevKrRefPtr<KrxNurbsMonoForm>& out) {
    const KrxKnotVector& own = curve.GetKnotVectorConst();
    if (order < 2 || !SimulatedUsableKnots(own)) {
        return false;
    }
    return SetupCurveWithKnots(curve, KrxKnotVector(order, own.GetFirstKnot(), own.GetLastKnot(), kSubstituteSpacing),
                               out);
}

// Rebuilds the substitute for the current modelled surface with new orders, capped as in
// SetupSurface. The fit starts from the modelled net as it is now, so earlier transferred edits
// are included and the baselines start afresh.
bool KrxSimulatedCPS::ChangeOrders(int orderU, int orderV, int dimension) {
    if (orderU < 2 || orderV < 2 || !SimulatedUsableKnots(m_modelledKnotsU) ||
        !SimulatedUsableKnots(m_modelledKnotsV)) {
        return false;
    }
    return BuildSurfaceSubstitute(KrxKnotVector(std::min(orderU, m_modelledKnotsU.GetOrder()),
                                                m_modelledKnotsU.GetFirstKnot(), m_modelledKnotsU.GetLastKnot(),
                                                kSubstituteSpacing),
                                  KrxKnotVector(std::min(orderV, m_modelledKnotsV.GetOrder()),
                                                m_modelledKnotsV.GetFirstKnot(), m_modelledKnotsV.GetLastKnot(),
                                                kSubstituteSpacing),
                                  dimension);
}

bool KrxSimulatedCPS::SetBezierKnots(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension) {
    return BuildSurfaceSubstitute(knotsU, knotsV, dimension);
}

// ---------------------------------------------------------------- edit transfer

void KrxSimulatedCPS::EditedNetDifference() {
    const Krx3AxesArray& net = m_substituteSurface.GetControlArray();
    const int count = net.GetCount();
    if (m_netCopy.GetCount() != count) {
        return;
    }
    const double* q = net.GetData();
    double* d = m_netCopy.GetData();
    for (int i = 0; i < count; ++i) {
        d[i] = q[i] - d[i];
    }
}

// The same in-place difference for the modelled net. It expects m_netCopy to hold the modelled net
// from before the edit rather than a substitute net.
void KrxSimulatedCPS::ModelledNetDifference() {
    if (m_modelledSurface == nullptr) {
        return;
    }
    const Krx3AxesArray& net = m_modelledSurface->GetControlArray();
    const int count = net.GetCount();
    if (m_netCopy.GetCount() != count) {
        return;
    }
    const double* p = net.GetData();
    double* d = m_netCopy.GetData();
    for (int i = 0; i < count; ++i) {
        d[i] = p[i] - d[i];
    }
}

// Expects m_netCopy to hold a difference, adds it to the substitute and then stores the resulting
// net there as the next baseline. Calling it again directly would add whole coordinates instead of
// a change.
void KrxSimulatedCPS::AddNetDeltaToSubstitute() {
    const Krx3AxesArray& net = m_substituteSurface.GetControlArray();
    if (m_netCopy.GetCount() != net.GetCount()) {
        return;
    }
    double* q = net.GetData();
    const double* d = m_netCopy.GetData();
    for (int i = 0; i < net.GetCount(); ++i) {
        q[i] += d[i];
    }
    // The points were changed through a raw pointer, so the surface has to be told that its
    // bounding box is out of date.
    m_substituteSurface.InvalidateBoundingBox();
    m_netCopy = net;
}

// Here m_modelledNet carries the difference on entry and the updated net on return. Without a
// writable surface, or with differing sizes, it does nothing.
void KrxSimulatedCPS::AddNetDeltaToModelled() {
    if (m_writableSurface == nullptr) {
        return;
    }
    const Krx3AxesArray& net = m_writableSurface->GetControlArray();
    if (m_modelledNet.GetCount() != net.GetCount()) {
        return;
    }
    double* p = net.GetData();
    const double* d = m_modelledNet.GetData();
    for (int i = 0; i < net.GetCount(); ++i) {
        p[i] += d[i];
    }
    m_writableSurface->InvalidateBoundingBox();
    m_modelledNet = net;
}

// Carries the change of the substitute since the last baseline into the writable modelled surface.
// Only the change is added, so the gap between modelled surface and substitute left by the fit is
// preserved. With a matrix row (2/3, 1/3), moving the second substitute point by 3 moves that
// modelled point by 1.
bool KrxSimulatedCPS::TransferNetEdit() {
    if (!m_surfaceReady || m_writableSurface == nullptr) {
        return false;
    }
    const int nU = m_transferU.GetRowCount(), mU = m_transferU.GetColumnCount();
    const int nV = m_transferV.GetRowCount(), mV = m_transferV.GetColumnCount();
    const Krx3AxesArray& result = m_writableSurface->GetControlArray();
    // All sizes are verified before the baseline is turned into a difference, so a refused call
    // leaves both nets and the baseline as they were.
    if (m_substituteSurface.GetNumberOfControlPointsU() != mU ||
        m_substituteSurface.GetNumberOfControlPointsV() != mV || m_netCopy.GetCount() != mU * mV * 3 ||
        result.GetCount() != nU * nV * 3) {
        return false;
    }
    EditedNetDifference();
    // dP = T_U dQ T_V^T, formed as T_U (dQ T_V^T): the small product first
    // (m_U rows of n_V x 3 values in the work array), then every modelled
    // row takes its m_U scaled work rows, added straight into the net. The
    // cost is that of the two dense products, n_U m_U n_V 3 in the second.
    const int row = nV * 3;
    double* work = GrowWork(static_cast<std::size_t>(std::max(nU, mU)) * row);
    const double* dq = m_netCopy.GetData();
    const double* tv = m_transferV.GetData();
    // First product: row a of the work array receives dQ row a times T_V^T, that is, the change of
    // substitute row a spread over the n_V modelled columns.
    for (int a = 0; a < mU; ++a) {
        double* w = work + static_cast<std::size_t>(a) * row;
        const double* q = dq + static_cast<std::size_t>(a) * mV * 3;
        for (int j = 0; j < nV; ++j) {
            const double* t = tv + static_cast<std::size_t>(j) * mV;
            double x = 0.0, y = 0.0, z = 0.0;
            for (int b = 0; b < mV; ++b) {
                x += t[b] * q[3 * b];
                y += t[b] * q[3 * b + 1];
                z += t[b] * q[3 * b + 2];
            }
            w[3 * j] = x;
            w[3 * j + 1] = y;
            w[3 * j + 2] = z;
        }
    }
    double* p = result.GetData();
    const double* tu = m_transferU.GetData();
    // modelledNet keeps the new values, row by row while they are at hand.
    if (m_modelledNet.GetCount() != nU * nV * 3) {
        m_modelledNet.Resize(nU, nV, 3, false);
    }
    double* kept = m_modelledNet.GetData();
    for (int i = 0; i < nU; ++i) {
        double* target = p + static_cast<std::size_t>(i) * row;
        const double* t = tu + static_cast<std::size_t>(i) * mU;
        int a = 0;
        // Four work rows per sweep over the target row.
        for (; a + 4 <= mU; a += 4) {
            const double t0 = t[a], t1 = t[a + 1], t2 = t[a + 2], t3 = t[a + 3];
            // Zero coefficients contribute nothing, so the whole block of four is skipped without
            // touching the target row.
            if (t0 == 0.0 && t1 == 0.0 && t2 == 0.0 && t3 == 0.0) {
                continue;
            }
            const double* w0 = work + static_cast<std::size_t>(a) * row;
            const double* w1 = w0 + row;
            const double* w2 = w1 + row;
            const double* w3 = w2 + row;
            for (int x = 0; x < row; ++x) {
                target[x] += t0 * w0[x] + t1 * w1[x] + t2 * w2[x] + t3 * w3[x];
            }
        }
        // Takes the rows left over by the blocks of four: with m_U = 6 these are rows 4 and 5.
        for (; a < mU; ++a) {
            if (t[a] == 0.0) {
                continue;
            }
            const double* w = work + static_cast<std::size_t>(a) * row;
            for (int x = 0; x < row; ++x) {
                target[x] += t[a] * w[x];
            }
        }
        std::memcpy(kept + static_cast<std::size_t>(i) * row, target, sizeof(double) * row);
    }
    m_writableSurface->InvalidateBoundingBox();
    // m_netCopy held the difference until now; storing the current net makes the next edit count
    // from here, so a repeated call without a new edit adds nothing.
    m_netCopy = m_substituteSurface.GetControlArray();
    return true;
}

// The reverse direction: a change of the modelled net moves the substitute by dQ = T_U^+ dP
// (T_V^+)^T, a least squares match. It requires m_netCopy to hold the modelled net from before the
// change, n_U x n_V x 3 values, and leaves the new modelled net there.
bool KrxSimulatedCPS::ApplyModelledEditToNet() {
    if (!m_surfaceReady || m_modelledSurface == nullptr) {
        return false;
    }
    const int nU = m_transferU.GetRowCount(), mU = m_transferU.GetColumnCount();
    const int nV = m_transferV.GetRowCount(), mV = m_transferV.GetColumnCount();
    const Krx3AxesArray& modelled = m_modelledSurface->GetControlArray();
    const Krx3AxesArray& substitute = m_substituteSurface.GetControlArray();
    if (modelled.GetCount() != nU * nV * 3 || m_netCopy.GetCount() != nU * nV * 3 ||
        substitute.GetCount() != mU * mV * 3) {
        return false;
    }
    ModelledNetDifference();
    // work = T_U^+ dP: m_U rows of n_V x 3 values.
    double* work = GrowWork(static_cast<std::size_t>(nU) * nV * 3);
    m_transferUInverse.MultiplyInterleaved(m_netCopy.GetData(), work, nV * 3);
    // The difference has been consumed into work by the line above, so its array can now be
    // resized to receive the substitute's change. Doing this earlier would destroy the input.
    m_netCopy.Resize(mU, mV, 3, false);
    double* delta = m_netCopy.GetData();
    for (int i = 0; i < mU; ++i) {
        // Each work row is a list of n_V points, so the V matrix is applied row by row with 3
        // interleaved values per point.
        m_transferVInverse.MultiplyInterleaved(work + static_cast<std::size_t>(i) * nV * 3,
                                               delta + static_cast<std::size_t>(i) * mV * 3, 3);
    }
    double* q = substitute.GetData();
    for (int i = 0; i < mU * mV * 3; ++i) {
        q[i] += delta[i];
    }
    m_substituteSurface.InvalidateBoundingBox();
    m_netCopy = modelled;
    return true;
}

// Applies the step from before to edited to a new surface built from modelled and returns that in
// result. The substitute kept by the set-up is not the reference: a coordinate of 1.0 in before
// and 1.3 in edited contributes 0.3, whatever the fit gave.
bool KrxSimulatedCPS::ApplySurface(const KrxNurbsDiPar& modelled, const KrxNurbsDiPar& before,
                                   const KrxNurbsDiPar& edited, HevKrRefPtr<KrxNurbsDiPar>& result) {
    if (!m_surfaceReady) {
        return false;
    }
    const int mU = m_substituteKnotsU.GetNumberOfControlPoints();
    const int mV = m_substituteKnotsV.GetNumberOfControlPoints();
    // Accepts a substitute only if it is non-rational, three-dimensional, finite and of the size
    // of the set-up's substitute knots; otherwise its points would not line up with the matrix
    // columns.
    auto substituteShape = [mU, mV](const KrxNurbsDiPar& s) {
        return !s.IsRational() && s.GetDimension() == 3 && s.GetNumberOfControlPointsU() == mU &&
               s.GetNumberOfControlPointsV() == mV && s.GetControlArray().GetCount() == mU * mV * 3 &&
               SimulatedIsFinite(s.GetControlArray().GetData(), static_cast<std::size_t>(mU) * mV * 3);
    };
    if (modelled.IsRational() || modelled.GetDimension() != 3 ||
        modelled.GetNumberOfControlPointsU() != m_transferU.GetRowCount() ||
        modelled.GetNumberOfControlPointsV() != m_transferV.GetRowCount() ||
        !modelled.GetKnotVectorU().IsEqual(m_modelledKnotsU) || !modelled.GetKnotVectorV().IsEqual(m_modelledKnotsV) ||
        !substituteShape(before) || !substituteShape(edited)) {
        return false;
    }
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(modelled);
    // Both pointers are borrowed from the new surface. On success they keep pointing to it, so it
    // has to outlive any further call that works on the modelled surface.
    m_modelledSurface = copy.Get();
    m_writableSurface = copy.Get();
    m_modelledNet = copy->GetControlArray();
    // TransferNetEdit subtracts m_netCopy from the substitute net, so placing edited in one and
    // before in the other makes it compute exactly the wanted step.
    m_substituteSurface.CopyFrom(edited);
    m_netCopy = before.GetControlArray();
    if (!TransferNetEdit()) {
        // The new surface is released when this method returns without handing it out, so the
        // pointers must not keep referring to it.
        m_modelledSurface = nullptr;
        m_writableSurface = nullptr;
        return false;
    }
    result = copy;
    return true;
}

// Curve version of ApplySurface, with a single matrix product instead of two. It forms the
// difference itself and leaves m_modelledCurve as it was; result is assigned only on success.
bool KrxSimulatedCPS::ApplyCurve(const KrxNurbsMonoForm& modelled, const KrxNurbsMonoForm& before,
                                 const KrxNurbsMonoForm& edited, HevKrRefPtr<KrxNurbsMonoForm>& result) {
    if (!m_curveReady) {
        return false;
    }
    const int n = m_transferU.GetRowCount();
    const int m = m_transferU.GetColumnCount();
    auto substituteShape = [m](const KrxNurbsMonoForm& c) {
        return !c.IsRational() && c.GetDimension() == 3 && c.GetNumberOfForms() == 1 &&
               c.GetNumberOfControlPoints() == m && c.GetControlArray().GetCount() == m * 3 &&
               SimulatedIsFinite(c.GetControlArray().GetData(), static_cast<std::size_t>(m) * 3);
    };
    if (modelled.IsRational() || modelled.GetDimension() != 3 || modelled.GetNumberOfForms() != 1 ||
        modelled.GetNumberOfControlPoints() != n || modelled.GetControlArray().GetCount() != n * 3 ||
        !modelled.GetKnotVectorConst().IsEqual(m_modelledKnotsU) || !substituteShape(before) ||
        !substituteShape(edited)) {
        return false;
    }
    // Borrows m_netCopy as storage for the difference, which discards any surface baseline it
    // held.
    m_netCopy.Resize(m, 1, 3, false);
    const double* e = edited.GetControlArray().GetData();
    const double* b = before.GetControlArray().GetData();
    double* d = m_netCopy.GetData();
    for (int i = 0; i < m * 3; ++i) {
        d[i] = e[i] - b[i];
    }
    auto copy = HevKrMakeRef<KrxNurbsMonoForm>(modelled);
    // The target already contains the modelled control points, so the product is added to them:
    // each new point is the old one plus its matrix row times the substitute's changes.
    m_transferU.MultiplyAddInterleaved(d, copy->GetControlArray().GetData(), 3);
    result = copy;
    return true;
}

// Depends on the two points alone and touches no state of the object, so it can be called before
// any set-up.
HevKrRefPtr<HevKrTmpDataLine> KrxSimulatedCPS::MakeTmpLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    return HevKrMakeRef<HevKrTmpDataLine>(start, end);
}
