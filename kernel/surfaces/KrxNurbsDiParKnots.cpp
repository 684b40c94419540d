// Edits of a surface that change its knot vectors, orders, parametrisation,
// orientation or placement. Knot and domain edits work on the net as a family
// of curves along one direction and rebuild the surface from the edited
// family, so that a rebuilt surface carries the settings of a fresh one.
// The decomposition into patches re-interpolates the net on a knot vector
// that contains the old one, which reproduces the surface exactly (up to
// rounding).
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxSurfaceCurveFamily.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kMinimalSpacing = 0.001;

double SafeWeight(double w) { return std::max(w, KrxNurbsDiPar::kMinimalWeight); }

// A clamped knot vector: both ends of full multiplicity.
bool IsClamped(const KrxKnotVector& knots) {
    const int m = knots.GetNumberOfKnots();
    return m >= 2 && !knots.IsPeriodic() && knots.GetMultiplicity(0) == knots.GetOrder() &&
           knots.GetMultiplicity(m - 1) == knots.GetOrder();
}

// The degenerated-edge code after reversing U (2 <-> 7), reversing V (4 <-> 5)
// or exchanging U and V (2 <-> 4, 5 <-> 7).
int MapEdgeCode(int code, int operation) {
    switch (operation) {
        case 0:
            return code == 2 ? 7 : code == 7 ? 2 : code;
        case 1:
            return code == 4 ? 5 : code == 5 ? 4 : code;
        default:
            return code == 2 ? 4 : code == 4 ? 2 : code == 5 ? 7 : code == 7 ? 5 : code;
    }
}

// The first control-point index acting on the span that starts at distinct
// knot a: the patch from knot a on starts there in the net.
int FirstIndexOfSpan(const KrxKnotVector& knots, int a) {
    int sum = 0;
    for (int l = 0; l <= a; ++l) {
        sum += knots.GetMultiplicity(l);
    }
    return sum - knots.GetOrder();
}

// Tolerance setting of both fits of the chord-length reparametrisation.
constexpr double kChordFitTolerance = 0.001;
// Total chord below which a direction has no length to follow.
constexpr double kZeroChord = 1e-12;

// Chord-length parameters of one direction from a grid of 3-D points
// (u-major, nu x nv): the mean distance between neighbouring rows of the
// direction is accumulated from the first sample on, the values at the
// samples that hit a distinct knot become the new knots, and both lists are
// mapped back onto the sampled range. False when the rows do not separate
// (a direction collapsed to a curve or point), when the lengths are not
// finite, or when a knot was not met among the samples.
bool ChordLengthParameters(const std::vector<double>& grid, int nu, int nv, bool alongU,
                           const std::vector<double>& samples, const KrxKnotVector& knots,
                           std::vector<double>& parameters, std::vector<double>& newKnots) {
    const int count = alongU ? nu : nv;
    const int across = alongU ? nv : nu;
    const int m = knots.GetNumberOfKnots();
    parameters.assign(static_cast<std::size_t>(count), 0.0);
    newKnots.clear();
    parameters[0] = samples[0];
    newKnots.push_back(samples[0]);
    int next = 1;
    for (int i = 1; i < count; ++i) {
        double sum = 0.0;
        for (int j = 0; j < across; ++j) {
            // Grid index of the sample and of its predecessor along the direction.
            const int a = alongU ? i * nv + j : j * nv + i;
            const int b = alongU ? a - nv : a - 1;
            const double* p = grid.data() + 3 * static_cast<std::size_t>(a);
            const double* q = grid.data() + 3 * static_cast<std::size_t>(b);
            sum += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                             (p[2] - q[2]) * (p[2] - q[2]));
        }
        const auto ui = static_cast<std::size_t>(i);
        parameters[ui] = parameters[ui - 1] + sum / across;
        if (next < m && samples[ui] == knots.GetKnot(next)) {
            newKnots.push_back(parameters[ui]);
            ++next;
        }
    }
    const double first = parameters.front();
    const double chord = parameters.back() - first;
    if (!(chord > kZeroChord) || !std::isfinite(chord) || static_cast<int>(newKnots.size()) != m) {
        return false;
    }
    const double factor = (samples.back() - first) / chord;
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        parameters[i] = first + (parameters[i] - first) * factor;
    }
    for (std::size_t i = 1; i < newKnots.size(); ++i) {
        newKnots[i] = first + (newKnots[i] - first) * factor;
    }
    return true;
}

}  // namespace

// ------------------------------------------------ reversal and exchange

void KrxNurbsDiPar::ReverseU() {
    m_net.ReverseAxis1();
    KrxKnotVector reversed(m_knotsU, true);
    m_knotsU.MoveFrom(reversed);
    ++m_editSerial;
    if (m_degenerationSet) {
        m_degeneratedEdge = MapEdgeCode(m_degeneratedEdge, 0);
    }
}

void KrxNurbsDiPar::ReverseV() {
    m_net.ReverseAxis2();
    KrxKnotVector reversed(m_knotsV, true);
    m_knotsV.MoveFrom(reversed);
    ++m_editSerial;
    if (m_degenerationSet) {
        m_degeneratedEdge = MapEdgeCode(m_degeneratedEdge, 1);
    }
}

void KrxNurbsDiPar::SwapUV() {
    m_net.PermuteAxes213();
    KrxKnotVector held(std::move(m_knotsU));
    m_knotsU.MoveFrom(m_knotsV);
    m_knotsV.MoveFrom(held);
    ++m_editSerial;
    if (m_degenerationSet) {
        m_degeneratedEdge = MapEdgeCode(m_degeneratedEdge, 2);
    }
}

// ------------------------------------------------ placement

void KrxNurbsDiPar::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    if (GetDimension() != 3) {
        return;
    }
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    std::vector<double> stored(static_cast<std::size_t>(m_dimension), 0.0);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            m_net.GetVector(i, j, stored.data());
            const double w = m_rational ? stored[3] : 1.0;
            const double q = 1.0 / SafeWeight(m_rational ? w : 1.0);
            const double p[3] = {stored[0] * q, stored[1] * q, stored[2] * q};
            double image[3];
            matrix.Multiply(p, image);
            for (int c = 0; c < 3; ++c) {
                stored[static_cast<std::size_t>(c)] = (image[c] + translation[c]) * w;
            }
            SetControlPoint(i, j, stored);
        }
    }
}

void KrxNurbsDiPar::Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) {
    if (GetDimension() != 3) {
        return;
    }
    const double d[3] = {direction[0], direction[1], direction[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double e[3] = {length > 0.0 ? d[0] / length : 0.0, length > 0.0 ? d[1] / length : 0.0,
                         length > 0.0 ? d[2] / length : 0.0};
    const double* c0 = centre.GetData();
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    std::vector<double> stored(static_cast<std::size_t>(m_dimension), 0.0);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            m_net.GetVector(i, j, stored.data());
            const double w = m_rational ? stored[3] : 1.0;
            const double q = 1.0 / SafeWeight(m_rational ? w : 1.0);
            double p[3] = {stored[0] * q, stored[1] * q, stored[2] * q};
            if (length > 0.0) {
                const double along =
                    (p[0] - c0[0]) * e[0] + (p[1] - c0[1]) * e[1] + (p[2] - c0[2]) * e[2];
                for (int c = 0; c < 3; ++c) {
                    p[c] += (factor - 1.0) * along * e[c];
                }
            } else {
                for (int c = 0; c < 3; ++c) {
                    p[c] = c0[c] + factor * (p[c] - c0[c]);
                }
            }
            for (int c = 0; c < 3; ++c) {
                stored[static_cast<std::size_t>(c)] = p[c] * w;
            }
            SetControlPoint(i, j, stored);
        }
    }
}

// ------------------------------------------------ knots

void KrxNurbsDiPar::InsertKnot(double t, int multiplicity, int direction) {
    const int dir = direction == 1 ? 1 : 0;
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, dir);
    family->InsertKnot(t, multiplicity);
    KrxNurbsDiPar rebuilt(*family, dir == 1 ? m_knotsU : m_knotsV, dir);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
}

bool KrxNurbsDiPar::Split(double t, bool keepAfter, int direction, KrxNurbsDiPar** other) {
    if (other != nullptr) {
        *other = nullptr;
    }
    const int dir = direction == 1 ? 1 : 0;
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, dir);
    KrxNurbsMonoForm* part = nullptr;
    if (family->SplitRaw(t, keepAfter, &part) == 0) {
        if (part != nullptr) {
            part->Release();
        }
        return false;
    }
    const KrxKnotVector otherKnots(dir == 1 ? m_knotsU : m_knotsV);
    KrxNurbsDiPar rebuilt(*family, otherKnots, dir);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
    if (part != nullptr) {
        if (other != nullptr) {
            *other = new KrxNurbsDiPar(*part, otherKnots, dir);
        }
        part->Release();
    }
    return true;
}

bool KrxNurbsDiPar::ReinterpolateOn(const KrxKnotVector& knots, int direction) {
    const int dir = direction == 1 ? 1 : 0;
    const KrxKnotVector& old = dir == 1 ? m_knotsV : m_knotsU;
    const int nOld = old.GetNumberOfControlPoints();
    const int kOld = old.GetOrder();
    const int n = knots.GetNumberOfControlPoints();
    const int k = knots.GetOrder();
    if (n < 1 || k < 1 || kOld < 1 || n < k) {
        return false;
    }
    // Work along the first index: curves along V are brought there by
    // exchanging the first two indices of a copy of the net.
    Krx3AxesArray net(m_net);
    if (dir == 1) {
        net.PermuteAxes213();
    }
    if (net.GetSize1() != nOld) {
        return false;
    }
    const int columns = net.GetSize2() * net.GetSize3();

    // Values of the current curves at the Greville abscissae of the new knot
    // vector, and the new basis at the same abscissae.
    KrxBandedMatrix matrix(n, n, k);
    matrix.ZeroValues();
    std::vector<double> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(columns, 1)), 0.0);
    std::vector<double> basisOld(static_cast<std::size_t>(kOld), 0.0);
    std::vector<double> basisNew(static_cast<std::size_t>(k), 0.0);
    for (int r = 0; r < n; ++r) {
        const double g = knots.GetGrevilleAbscissa(r);
        const int sOld = old.FindSpan(g, true);
        old.EvaluateBasisRaw(g, true, basisOld.data());
        if (sOld < 0 || sOld + kOld > nOld) {
            return false;
        }
        double* target = values.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        for (int i = 0; i < kOld; ++i) {
            const double b = basisOld[static_cast<std::size_t>(i)];
            if (b == 0.0) {
                continue;
            }
            const double* row = net.GetSlicePointer(sOld + i);
            for (int c = 0; c < columns; ++c) {
                target[c] += b * row[c];
            }
        }
        const int s = std::min(std::max(knots.FindSpan(g, true), 0), n - k);
        knots.EvaluateBasisRaw(g, true, basisNew.data());
        matrix.SetRowStart(r, s);
        double* band = matrix.GetRowData(r);
        for (int i = 0; i < k; ++i) {
            band[i] = basisNew[static_cast<std::size_t>(i)];
        }
    }
    std::vector<double> solution(values.size(), 0.0);
    if (columns > 0 && !matrix.FactorAndSolveMultiple(values.data(), solution.data(), columns, nullptr)) {
        return false;
    }
    for (double x : solution) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    Krx3AxesArray result(solution.data(), n, net.GetSize2(), net.GetSize3());
    if (dir == 1) {
        result.PermuteAxes213();
        m_knotsV.CopyFrom(knots);
    } else {
        m_knotsU.CopyFrom(knots);
    }
    m_net = std::move(result);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return true;
}

void KrxNurbsDiPar::SplitIntoPatches(int thresholdU, int thresholdV, int& countU, int& countV,
                                     KrxNurbsDiPar*& patches) const {
    // Breaks per direction (distinct-knot indices) and the knot vectors with
    // every break raised to multiplicity order - 1.
    KrxKnotVector raised[2] = {KrxKnotVector(m_knotsU), KrxKnotVector(m_knotsV)};
    std::vector<int> breaks[2];
    bool anyRaised[2] = {false, false};
    const int thresholds[2] = {thresholdU, thresholdV};
    for (int d = 0; d < 2; ++d) {
        KrxKnotVector& knots = raised[d];
        const int m = knots.GetNumberOfKnots();
        for (int i = 1; i + 1 < m; ++i) {
            const int b = knots.GetOrder() - knots.GetMultiplicity(i) - 1;
            if (thresholds[d] >= b) {
                breaks[d].push_back(i);
                if (b > 0 && knots.ChangeMultiplicity(i, b)) {
                    anyRaised[d] = true;
                }
            }
        }
    }

    // The net on the raised knot vectors (the surface's own when nothing was
    // raised). The solve fails only for a net that does not fit its knots;
    // such a surface is handed back whole rather than cut into pieces that
    // would not be parts of it.
    KrxNurbsDiPar work(*this);
    bool exact = true;
    if (anyRaised[0]) {
        exact = work.ReinterpolateOn(raised[0], 0);
    }
    if (anyRaised[1] && exact) {
        exact = work.ReinterpolateOn(raised[1], 1);
    }
    if ((breaks[0].empty() && breaks[1].empty()) || !exact) {
        countU = 1;
        countV = 1;
        patches = new KrxNurbsDiPar[1];
        patches[0].CopyFrom(*this);
        return;
    }

    countU = static_cast<int>(breaks[0].size()) + 1;
    countV = static_cast<int>(breaks[1].size()) + 1;
    patches = new KrxNurbsDiPar[static_cast<std::size_t>(countU) * static_cast<std::size_t>(countV)];

    // Per direction and piece: the patch knot vector and its control-point
    // index range in the (raised) net.
    std::vector<KrxKnotVector> pieceKnots[2];
    std::vector<int> firstIndex[2];
    for (int d = 0; d < 2; ++d) {
        const KrxKnotVector& knots = raised[d];
        std::vector<int> ends;
        ends.push_back(0);
        ends.insert(ends.end(), breaks[d].begin(), breaks[d].end());
        ends.push_back(knots.GetNumberOfKnots() - 1);
        for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
            const int a = ends[p];
            const int b = ends[p + 1];
            std::vector<double> values;
            std::vector<int> multiplicities;
            for (int l = a; l <= b; ++l) {
                values.push_back(knots.GetKnot(l));
                multiplicities.push_back(l == a || l == b ? knots.GetOrder() : knots.GetMultiplicity(l));
            }
            const int count = static_cast<int>(values.size());
            pieceKnots[d].emplace_back(knots.GetOrder(), count, std::move(values), std::move(multiplicities),
                                       kMinimalSpacing);
            firstIndex[d].push_back(FirstIndexOfSpan(knots, a));
        }
    }

    const Krx3AxesArray& net = work.m_net;
    for (int pu = 0; pu < countU; ++pu) {
        for (int pv = 0; pv < countV; ++pv) {
            const KrxKnotVector& ku = pieceKnots[0][static_cast<std::size_t>(pu)];
            const KrxKnotVector& kv = pieceKnots[1][static_cast<std::size_t>(pv)];
            // Rational nets keep their flag: homogeneous coordinates marked
            // non-rational would be a different surface.
            KrxNurbsDiPar patch(ku, kv, m_dimension, m_rational);
            const int i0 = firstIndex[0][static_cast<std::size_t>(pu)];
            const int j0 = firstIndex[1][static_cast<std::size_t>(pv)];
            const int nu = ku.GetNumberOfControlPoints();
            const int nv = kv.GetNumberOfControlPoints();
            for (int i = 0; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    const double* source = net.GetVectorPointer(i0 + i, j0 + j);
                    if (source != nullptr) {
                        patch.m_net.SetVector(source, i, j);
                    }
                }
            }
            patches[static_cast<std::size_t>(pu) * static_cast<std::size_t>(countV) + static_cast<std::size_t>(pv)]
                .MoveFrom(patch);
        }
    }
}

int KrxNurbsDiPar::Join(const KrxNurbsDiPar& other, double& joint, int& flag) {
    // Rows of another width or count along V cannot be appended: the net
    // would be read and written out of its bounds. Such a join is refused
    // before anything changes.
    if (other.GetNumberOfControlPointsV() != GetNumberOfControlPointsV() ||
        other.GetDimension() != GetDimension() || other.m_net.GetSize2() != m_net.GetSize2() ||
        m_net.GetSize1() != GetNumberOfControlPointsU() ||
        other.m_net.GetSize1() != other.GetNumberOfControlPointsU()) {
        return 1;
    }
    KrxNurbsDiPar copy(other);
    if (!m_rational && copy.m_rational) {
        MakeRational();
    } else if (m_rational && !copy.m_rational) {
        copy.MakeRational();
    }
    flag = 0;
    if (!IsClamped(m_knotsU) || !IsClamped(copy.m_knotsU) || m_knotsU.GetOrder() != copy.m_knotsU.GetOrder()) {
        return 1;
    }
    KrxKnotVector joined(m_knotsU);
    double at = 0.0;
    if (joined.Append(copy.m_knotsU, at, 0) != 0) {
        return 1;
    }
    joint = at;
    const int nThis = m_net.GetSize1();
    const int nOther = copy.m_net.GetSize1();
    m_net.Resize(nThis + nOther - 1, m_net.GetSize2(), m_net.GetSize3(), true);
    for (int i = 1; i < nOther; ++i) {
        m_net.SetSlice(copy.m_net.GetSlicePointer(i), nThis + i - 1);
    }
    m_knotsU.MoveFrom(joined);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return 0;
}

// ------------------------------------------------ order

bool KrxNurbsDiPar::ElevateOrderU(int count) {
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, 0);
    if (!family->ElevateOrder(count)) {
        return false;
    }
    KrxNurbsDiPar rebuilt(*family, m_knotsV, 0);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return true;
}

bool KrxNurbsDiPar::ElevateOrderV(int count) {
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, 1);
    if (!family->ElevateOrder(count)) {
        return false;
    }
    KrxNurbsDiPar rebuilt(*family, m_knotsU, 1);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return true;
}

void KrxNurbsDiPar::MakeRational() {
    if (m_rational) {
        return;
    }
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const int dim = m_net.GetSize3();
    Krx3AxesArray weighted(nU, nV, dim + 1);
    std::vector<double> point(static_cast<std::size_t>(dim + 1), 1.0);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            m_net.GetVector(i, j, point.data());
            point[static_cast<std::size_t>(dim)] = 1.0;
            weighted.SetVector(point.data(), i, j);
        }
    }
    m_net = std::move(weighted);
    m_dimension = dim + 1;
    m_rational = true;
    ++m_editSerial;
}

// ------------------------------------------------ refit and domain

bool KrxNurbsDiPar::RefitOnKnotVector(const KrxKnotVector& knots, double& deviation, int direction, int mode) {
    deviation = 0.0;
    const int dir = direction == 1 ? 1 : 0;
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, dir);
    double reported = 0.0;
    if (!family->RefitOnKnotVector(knots, reported, mode)) {
        return false;
    }
    deviation = reported;
    KrxNurbsDiPar rebuilt(*family, dir == 1 ? m_knotsU : m_knotsV, dir);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return true;
}

bool KrxNurbsDiPar::SetDomainChecked(double start, double end, int direction) {
    const int dir = direction == 1 ? 1 : 0;
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*this, dir);
    const bool mapped = family->SetDomainChecked(start, end);
    // Rebuilt in every case, a refused mapping included (with the old knots).
    KrxNurbsDiPar rebuilt(*family, dir == 1 ? m_knotsU : m_knotsV, dir);
    MoveFrom(rebuilt);
    m_boundingBoxValid = false;
    ++m_editSerial;
    return mapped;
}

bool KrxNurbsDiPar::ReparametriseByChordLength(bool both, bool uOnly, const HevKrConfig* config) {
    // The fits below work on 3-D points; a plane surface would be read with
    // the wrong stride, so only 3-D surfaces are served.
    if (GetDimension() != 3) {
        return false;
    }
    const bool alongU = both || uOnly;
    const bool alongV = both || !uOnly;
    const KrxKnotVector knotsU(m_knotsU);
    const KrxKnotVector knotsV(m_knotsV);
    std::vector<double> uS;
    std::vector<double> vS;
    knotsU.GetSampleParameters(uS, 2, true, 0, 0);
    knotsV.GetSampleParameters(vS, 2, true, 0, 0);
    if (uS.size() < 2 || vS.size() < 2) {
        return false;
    }
    const int nu = static_cast<int>(uS.size());
    const int nv = static_cast<int>(vS.size());

    // One evaluation of the grid serves both the chord lengths and the fit.
    std::vector<double> grid;
    EvaluateGrid(uS, vS, grid);
    if (grid.size() != static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv) * 3) {
        return false;
    }

    std::vector<double> newU;
    std::vector<double> newV;
    std::vector<double> newKnotsU;
    std::vector<double> newKnotsV;
    if (alongU) {
        if (!ChordLengthParameters(grid, nu, nv, true, uS, knotsU, newU, newKnotsU)) {
            return false;
        }
    } else {
        newU = uS;
        newKnotsU = knotsU.GetKnots();
    }
    if (alongV) {
        if (!ChordLengthParameters(grid, nu, nv, false, vS, knotsV, newV, newKnotsV)) {
            return false;
        }
    } else {
        newV = vS;
        newKnotsV = knotsV.GetKnots();
    }
    std::vector<int> multiplicitiesU = knotsU.GetMultiplicities();
    std::vector<int> multiplicitiesV = knotsV.GetMultiplicities();
    const KrxKnotVector chordKnotsU(knotsU.GetOrder(), knotsU.GetNumberOfKnots(), std::move(newKnotsU),
                                    std::move(multiplicitiesU), kMinimalSpacing);
    const KrxKnotVector chordKnotsV(knotsV.GetOrder(), knotsV.GetNumberOfKnots(), std::move(newKnotsV),
                                    std::move(multiplicitiesV), kMinimalSpacing);

    // First fit: one curve along U per V sample, all on the new U knots.
    KrxMonoFormFitting rows(chordKnotsU, 3, nv, nu, newU, grid, 1);
    rows.SetSmoothingLimit(1, kChordFitTolerance);
    if (!rows.Solve()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> family;
    rows.GetResult(family);
    if (!family) {
        return false;
    }

    // Second fit: the U control points of those curves, V sample by V
    // sample, fitted along V; the fitted surface has V as its first direction.
    const int controlPointsU = family->GetNumberOfControlPoints();
    const Krx3AxesArray& control = family->GetControlArray();
    if (control.GetSize1() != controlPointsU || control.GetSize2() != nv || control.GetSize3() != 3) {
        return false;
    }
    std::vector<double> columns(static_cast<std::size_t>(nv) * static_cast<std::size_t>(controlPointsU) * 3);
    std::size_t at = 0;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < controlPointsU; ++i) {
            for (int k = 0; k < 3; ++k) {
                columns[at++] = control.Get(i, j, k);
            }
        }
    }
    HevKrRefPtr<HevKrConfig> configuration;
    if (config != nullptr) {
        // The fitting keeps a counted reference; the caller's object is only
        // read, so a copy of its version pair is handed over.
        configuration = HevKrMakeRef<HevKrConfig>(config->GetFirst(), config->GetSecond());
    }
    HevKrRefPtr<KrxDiParFitting120> surfaceFitting;
    CreateDiParFitting(surfaceFitting, chordKnotsV, chordKnotsU, 3, controlPointsU, nv, newV, columns,
                       &configuration);
    if (!surfaceFitting) {
        return false;
    }
    surfaceFitting->SetSmoothingLimit(1, kChordFitTolerance);
    if (!surfaceFitting->Solve()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    surfaceFitting->GetResultSurface(fitted);
    if (!fitted) {
        return false;
    }
    CopyFrom(*fitted);
    SwapUV();
    return true;
}
