// Surface fitting, sweep mode: every V control row follows one profile
// control point of the sweep evaluator along the sweep parameter. Each row is
// fitted in U to the swept positions and derivatives at the sample
// parameters of the sweep U knot vector (a weighted least-squares problem on
// a banded system whose two first and two last rows are met exactly), and
// the knot vector is refined where the errors are too large.
#include "kernel/fitting/KrxDiParFitting.h"

#include "kernel/linalg/KrxBandedMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Largest angle between a swept derivative and the fitted one, in radians
// (0.5 degree), as a relative derivative error.
constexpr double kDirectionTolerance = 0.00872664626;
// Samples this close to a knot lie on it.
constexpr double kKnotMatch = 4e-4;
// Four refinement passes: at most five fits.
constexpr int kMaxFits = 5;
// Keeps the derivative weight and the relative error finite where the swept
// derivative vanishes.
constexpr double kDerivativeFloor = 0.001;

// The swept data, the basis rows of one pass and the residuals of its fit.
struct SweepPass {
    int samples = 0;
    int order = 0;
    int nU = 0;
    int nV = 0;
    std::vector<double> u;
    // (2 samples) x nV x 3: position rows 2i, derivative rows 2i + 1.
    std::vector<double> data;
    // First control point and the order basis values / first derivatives
    // at every sample.
    std::vector<int> spans;
    std::vector<double> basis;
    std::vector<double> basisD1;
    std::vector<double> residuals;

    const double* Data(int row, int j) const {
        return &data[(static_cast<std::size_t>(row) * nV + j) * 3];
    }
    const double* Residual(int row, int j) const {
        return &residuals[(static_cast<std::size_t>(row) * nV + j) * 3];
    }
};

double Norm3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

void KrxDiParFitting::FitSweep(double tolerance) {
    if (!m_sweepMode) {
        return;
    }
    const int startOrder = m_sweepKnotsU.GetOrder();
    const int insertedMultiplicity = std::max(1, startOrder - 4);

    for (int fit = 1; fit <= kMaxFits; ++fit) {
        SweepPass pass;
        pass.order = m_sweepKnotsU.GetOrder();
        pass.nU = m_sweepKnotsU.GetNumberOfControlPoints();
        pass.nV = m_knotsV.GetNumberOfControlPoints();
        m_sweepKnotsU.GetSampleParameters(pass.u, 1, true, 0, 0);
        pass.samples = static_cast<int>(pass.u.size());
        if (m_sweepKnotsU.IsPeriodic()) {
            // A closed U knot vector has no ends to hold: no fit, no surface
            // and nothing measured.
            m_sweepNet = Krx3AxesArray();
            m_positionDeviation = -1.0;
            m_tangentDeviation = -1.0;
            return;
        }
        if (pass.samples == 0 || pass.nU <= 0 || pass.nV <= 0 || pass.order <= 0 || 2 * pass.samples < pass.nU) {
            m_positionDeviation = 0.0;
            m_tangentDeviation = 0.0;
            return;
        }
        const int S = pass.samples;
        const int nU = pass.nU;
        const int nV = pass.nV;
        const int order = pass.order;
        const int rows = 2 * S;

        // Swept points and derivatives (an evaluator that throws leaves the
        // previous result in place).
        pass.data.assign(static_cast<std::size_t>(rows) * nV * 3, 0.0);
        for (int i = 0; i < S; ++i) {
            for (int j = 0; j < nV; ++j) {
                double* point = &pass.data[(static_cast<std::size_t>(2 * i) * nV + j) * 3];
                double* d1 = &pass.data[(static_cast<std::size_t>(2 * i + 1) * nV + j) * 3];
                m_sweep.EvaluateControlPoint(pass.u[static_cast<std::size_t>(i)], j, point, d1);
            }
        }

        // Basis rows: values at u_i, then their first derivatives, both
        // starting at the span of u_i.
        KrxBandedMatrix unscaled(rows, nU, order);
        unscaled.ZeroValues();
        pass.spans.assign(static_cast<std::size_t>(S), 0);
        pass.basis.assign(static_cast<std::size_t>(S) * order, 0.0);
        pass.basisD1.assign(static_cast<std::size_t>(S) * order, 0.0);
        for (int i = 0; i < S; ++i) {
            const double ui = pass.u[static_cast<std::size_t>(i)];
            const int span = m_sweepKnotsU.FindSpan(ui, true);
            double* N = &pass.basis[static_cast<std::size_t>(i) * order];
            double* D = &pass.basisD1[static_cast<std::size_t>(i) * order];
            m_sweepKnotsU.EvaluateBasisRaw(ui, true, N, D);
            pass.spans[static_cast<std::size_t>(i)] = span;
            unscaled.SetRowStart(2 * i, span);
            unscaled.SetRowStart(2 * i + 1, span);
            std::copy(N, N + order, unscaled.GetRowData(2 * i));
            std::copy(D, D + order, unscaled.GetRowData(2 * i + 1));
        }

        // The two first and two last rows fix the end control points (fewer
        // when the knot vector has fewer than four control points).
        const int leading = std::min(2, nU / 2);
        const int trailing = std::min(2, nU - leading);
        Krx3AxesArray net(nU, nV, 3);
        std::vector<double> rhs(static_cast<std::size_t>(rows) * 3);
        std::vector<double> factors(static_cast<std::size_t>(rows));
        KrxBandedMatrix matrix;
        for (int j = 0; j < nV; ++j) {
            for (int r = 0; r < rows; ++r) {
                std::copy(pass.Data(r, j), pass.Data(r, j) + 3, &rhs[static_cast<std::size_t>(r) * 3]);
                factors[static_cast<std::size_t>(r)] =
                    r % 2 == 0 ? 1.0 : tolerance / kDirectionTolerance / (Norm3(pass.Data(r, j)) + kDerivativeFloor);
            }
            const std::vector<double> column = rhs;
            matrix = unscaled;
            matrix.ScaleRows(rhs.data(), 3, factors.data(), 3);
            matrix.SetBorders(leading, trailing);
            if (!matrix.SolveInPlaceMultiple(rhs.data(), 3)) {
                // The end rows could not be held exactly: plain weighted
                // least squares over all rows instead.
                rhs = column;
                matrix = unscaled;
                matrix.ScaleRows(rhs.data(), 3, factors.data(), 3);
                matrix.SolveInPlaceMultiple(rhs.data(), 3);
            }
            for (int c = 0; c < nU; ++c) {
                net.SetVector(&rhs[static_cast<std::size_t>(c) * 3], c, j);
            }
        }
        m_sweepNet = net;

        // Residuals of the fit against the swept data.
        pass.residuals.assign(pass.data.size(), 0.0);
        for (int i = 0; i < S; ++i) {
            const int span = pass.spans[static_cast<std::size_t>(i)];
            for (int j = 0; j < nV; ++j) {
                double p[3] = {0.0, 0.0, 0.0};
                double d[3] = {0.0, 0.0, 0.0};
                for (int q = 0; q < order; ++q) {
                    const int c = span + q;
                    if (c < 0 || c >= nU) {
                        continue;
                    }
                    const double* x = net.GetVectorPointer(c, j);
                    const double n = pass.basis[static_cast<std::size_t>(i) * order + q];
                    const double dn = pass.basisD1[static_cast<std::size_t>(i) * order + q];
                    for (int k = 0; k < 3; ++k) {
                        p[k] += n * x[k];
                        d[k] += dn * x[k];
                    }
                }
                double* rp = &pass.residuals[(static_cast<std::size_t>(2 * i) * nV + j) * 3];
                double* rd = &pass.residuals[(static_cast<std::size_t>(2 * i + 1) * nV + j) * 3];
                const double* dp = pass.Data(2 * i, j);
                const double* dd = pass.Data(2 * i + 1, j);
                for (int k = 0; k < 3; ++k) {
                    rp[k] = p[k] - dp[k];
                    rd[k] = d[k] - dd[k];
                }
            }
        }
        m_positionDeviation = 0.0;
        m_tangentDeviation = 0.0;

        // Whether one sample is within both tolerances in every row.
        auto sampleFits = [&](int s) {
            for (int j = 0; j < nV; ++j) {
                if (Norm3(pass.Residual(2 * s, j)) > tolerance) {
                    return false;
                }
                const double q =
                    Norm3(pass.Residual(2 * s + 1, j)) / (Norm3(pass.Data(2 * s + 1, j)) + kDerivativeFloor);
                if (q > kDirectionTolerance) {
                    return false;
                }
            }
            return true;
        };
        // Deviations over every sample and row, with the swept points where
        // they are largest. When no sample fails these are the maxima of
        // the scan; they also cover a failing last sample, which the scan
        // cannot refine.
        auto measureAll = [&]() {
            m_positionDeviation = 0.0;
            m_tangentDeviation = 0.0;
            for (int s = 0; s < S; ++s) {
                for (int j = 0; j < nV; ++j) {
                    const double p = Norm3(pass.Residual(2 * s, j));
                    const double q =
                        Norm3(pass.Residual(2 * s + 1, j)) / (Norm3(pass.Data(2 * s + 1, j)) + kDerivativeFloor);
                    if (p > m_positionDeviation) {
                        m_positionDeviation = p;
                        m_worstPositionPoint = Krx3DPoint(pass.Data(2 * s, j));
                    }
                    if (q > m_tangentDeviation) {
                        m_tangentDeviation = q;
                        m_worstTangentPoint = Krx3DPoint(pass.Data(2 * s, j));
                    }
                }
            }
        };
        if (fit == kMaxFits) {
            measureAll();
            return;
        }

        // Refinement scan over the spans of the distinct knots as they were
        // for this fit (insertions go into the knot vector only).
        const std::vector<double> knots = m_sweepKnotsU.GetKnots();
        const int knotCount = static_cast<int>(knots.size());
        if (knotCount < 2) {
            measureAll();
            return;
        }
        double spanStart = knots[0];
        double spanEnd = knots[1];
        int next = 2;
        bool bad = false;
        bool inserted = false;
        for (int s = 0; s < S; ++s) {
            const double us = pass.u[static_cast<std::size_t>(s)];
            int checked = s;
            bool settled = false;
            if (us > spanEnd - kKnotMatch) {
                // The end of the current span: refine it when one of its
                // samples failed, then move on to the next span.
                if (bad) {
                    m_sweepKnotsU.InsertKnot((spanStart + spanEnd) / 2.0, insertedMultiplicity, 0.0);
                    inserted = true;
                }
                // A sample on the knot opens the next span: the sample
                // before it is checked now (its span is already settled)
                // and the scan comes back to this one.
                if (us < spanEnd + kKnotMatch && s > 0) {
                    checked = s - 1;
                    settled = true;
                    --s;
                }
                const double following =
                    next < knotCount ? knots[static_cast<std::size_t>(next)] : std::numeric_limits<double>::infinity();
                ++next;
                spanStart = spanEnd;
                spanEnd = following;
                bad = false;
            } else if (bad) {
                continue;
            }
            if (!sampleFits(checked) && !settled) {
                bad = true;
            }
        }
        if (!inserted) {
            // Every sample was checked; the maxima also cover a failing last
            // sample, which the scan could not refine.
            measureAll();
            return;
        }
    }
}
