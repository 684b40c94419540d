// Solution-set tracing into an interpolation table: a predictor-corrector
// continuation with adaptive bisection. A second-order Taylor step predicts
// the unknowns, the function snaps them onto its solution set, and a step is
// accepted only when the quintic Hermite span between its two end rows
// predicts the snapped midpoint within the function's tolerance; otherwise
// the step is bisected, down to the last step level, where the two halves
// are accepted and listed as inaccurate.
#include "kernel/fitting/KrxInterpol.h"

#include "framework/HevKrException.h"
#include "kernel/primitives/KrxFinite.h"

#include "kernel/fillets/KrxFunctionM1.h"
#include "kernel/fitting/KrxInterpol11.h"

#include <algorithm>
#include <cmath>

namespace {

// Scratch rows of a trace: 0 the interpolated midpoint, 1 the full step,
// 2 .. 12 the snapped midpoints of the bisection stack.
constexpr int kWorkspaceRows = 13;
// The bisection reaches workspace row 2 + maxHalvings.
constexpr int kMaxHalvings = kWorkspaceRows - 3;
// Restart budget (status changes per direction) and the allowance of
// predictions beyond the extended domains.
constexpr int kRestartBudget = 20;
constexpr int kStatus2Allowance = 7;
// Completed steps a direction may take, as a multiple of its step budget.
// Every halving of a prediction gives the budget one step back, so a curve
// that closes on itself and needs a halving on every step would otherwise
// be traced round and round without end.
constexpr int kStepCapFactor = 8;
// Limits that keep the budgets and sizes within int and memory.
constexpr int kMaxStepEstimate = 50000000;
constexpr int kMaxInitialCapacity = 100000;
constexpr int kMaxValueCount = 10000;

// The first of the two periodic values moved by one period towards the
// second when they lie more than half a period apart.
double TowardsAcrossSeam(double a, double b, double period) {
    if (b - a > 0.5 * period) {
        return a + period;
    }
    if (a - b > 0.5 * period) {
        return a - period;
    }
    return a;
}

double WrapOnce(double v, double low, double high, double period) {
    if (v > high) {
        return v - period;
    }
    if (v < low) {
        return v + period;
    }
    return v;
}

}  // namespace

void KrxInterpol::PredictUnknowns(int u, double step, const double* row, double* out) const {
    const int d = m_dimension;
    const double half = 0.5 * step * step;
    for (int j = 0; j < u; ++j) {
        out[j] = row[j] + step * row[d + j] + half * row[2 * d + j];
    }
    if (m_periodicComponent >= 0 && m_periodicComponent < u && m_period > 0.0) {
        out[m_periodicComponent] = WrapOnce(out[m_periodicComponent], m_periodLow, m_periodHigh, m_period);
    }
}

void KrxInterpol::InterpolateMidpoint(double h, const double* left, const double* right, double* out) const {
    const int d = m_dimension;
    const bool periodic = m_periodicComponent >= 0 && m_periodicComponent < d && m_period > 0.0;
    const double ih = 1.0 / h;
    const double ih2 = ih * ih;
    for (int j = 0; j < d; ++j) {
        double a[3] = {left[j], left[d + j], left[2 * d + j]};
        const double b[3] = {right[j], right[d + j], right[2 * d + j]};
        const bool seam = periodic && j == m_periodicComponent;
        if (seam) {
            a[0] = TowardsAcrossSeam(a[0], b[0], m_period);
        }
        double c[6];
        KrxQuinticSpanCoefficients(a, b, h, c);
        // Powers of t = 1/2.
        double value = c[0] + 0.5 * c[1] + 0.25 * c[2] + 0.125 * c[3] + 0.0625 * c[4] + 0.03125 * c[5];
        if (seam) {
            value = WrapOnce(value, m_periodLow, m_periodHigh, m_period);
        }
        out[j] = value;
        out[d + j] = (c[1] + c[2] + 0.75 * c[3] + 0.5 * c[4] + 0.3125 * c[5]) * ih;
        out[2 * d + j] = (2.0 * c[2] + 3.0 * c[3] + 3.0 * c[4] + 2.5 * c[5]) * ih2;
    }
}

bool KrxInterpol::TraceFunction(KrxFunctionM1& function, double step, const double* start, int stepEstimate,
                                int maxHalvings) {
    const int d = function.GetValueCount();
    const int u = function.GetUnknownCount();
    m_recordedValues.clear();
    m_eventParameters.clear();
    m_startStoppedMarked = false;
    m_endStoppedMarked = false;
    m_startSnap[0] = m_startSnap[1] = 0.0;
    m_endSnap[0] = m_endSnap[1] = 0.0;
    m_startStatus = 3;
    m_endStatus = 3;
    if (start == nullptr || !std::isfinite(step) || !(step > 0.0) || stepEstimate < 1 ||
        stepEstimate > kMaxStepEstimate || maxHalvings > kMaxHalvings || d < 1 || d > kMaxValueCount ||
        u < 1 || u > d) {
        Clear();
        return false;
    }

    // ---- set-up
    const bool snapping = function.GetKind() == 1;
    double low = 0.0;
    double high = 0.0;
    int periodic = function.GetPeriodicUnknown(&low, &high);
    if (periodic < 0 || periodic >= d || !std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
        periodic = -1;
        low = high = 0.0;
    }
    PrepareTrace(std::min(2 * stepEstimate, kMaxInitialCapacity), d);
    SetPeriodicComponent(periodic, low, high);
    SetLastUnknownIndex(u - 1);
    const int rowLength = m_rowLength;
    const size_t workspaceSize = static_cast<size_t>(kWorkspaceRows) * static_cast<size_t>(rowLength);
    if (m_workspace.size() < workspaceSize) {
        m_workspace.resize(workspaceSize, 0.0);
    }
    m_workspaceSnap.assign(2 * kWorkspaceRows, 0.0);
    m_workspaceMark.assign(kWorkspaceRows, 0);
    const auto work = [this, rowLength](int i) { return m_workspace.data() + static_cast<size_t>(i) * rowLength; };
    const auto snapOf = [this](int i) { return m_workspaceSnap.data() + 2 * i; };

    // A row counts as solved when the function snapped it and every entry it
    // wrote is a number.
    const auto solve = [&function, d](double* row) {
        const bool ok = function.SnapAndEvaluate(row, row + d, row + 2 * d);
        return ok && function.IsSnapped() && KrxAllFinite(row, 3 * d);
    };
    // A row beyond the start that cannot be evaluated at all (a prediction
    // far outside a support's domain, where the surface gives no normal) is
    // a failed step like one that does not snap: the step is shortened and
    // the direction ends where the last row held. Only the start raises.
    const auto solveStep = [&solve](double* row) {
        try {
            return solve(row);
        } catch (const HevKrException&) {
            return false;
        }
    };
    const auto readSnap = [&function](double* pair) {
        pair[0] = 1.0;
        pair[1] = 0.0;
        function.GetDirectionRatio(pair);
    };

    double* first = RowAt(0);
    std::copy(start, start + u, first);
    std::fill(first + u, first + rowLength, 0.0);
    m_tolerance = function.GetTolerance();
    if (!KrxAllFinite(start, u) || !solve(first)) {
        return false;
    }
    if (function.IsClamped()) {
        m_recordedValues.push_back(first[u - 1]);
    }
    if (snapping) {
        double pair[2];
        readSnap(pair);
        if (!(pair[0] >= -0.5)) {
            m_recordedValues.clear();
            return false;
        }
        if (pair[0] < 0.1) {
            m_eventParameters.push_back(0.0);
        }
    }
    m_parameters[0] = 0.0;
    m_count = 1;
    NoteAppendedParameter();

    // ---- the two directions
    const double s0 = step;
    int m = 3 * stepEstimate;  // step budget
    int v = 3 * stepEstimate;  // main budget
    int r = kRestartBudget;
    int a2 = kStatus2Allowance;
    int k = 0;  // halvings the next prediction starts with
    int q = 0;  // status of the previous accepted prediction
    // Budget of steps beyond both faces: the cross-section's length in
    // nominal steps, plus two.
    const auto faceBudget = [&function, s0]() {
        const double steps = function.GetLengthScale() / s0;
        const double bounded = std::isfinite(steps) ? std::clamp(steps, 0.0, 1e9) : 1e9;
        return static_cast<int>(bounded) + 2;
    };

    // A function orients each solved row's tangent by a rule of its own (a
    // fillet by the sense of its supports' normals crossed); where the rule's
    // reference vanishes on the curve (a fillet's section shrinking to a
    // point, the two normals meeting) the rule turns the tangent over while
    // the curve runs smoothly on. A step whose snapped end points back along
    // the way it came, and that the tangent turned the other way accepts,
    // passes such a point; from then on the direction orients every row it
    // solves along the row it came from (the prediction's start, or the span
    // its midpoint interpolates), so that the rows on either side belong to
    // one curve run one way.
    const auto alongBlock = [d](const double* row, const double* reference) {
        double dot = 0.0;
        for (int j = 0; j < d; ++j) {
            dot += row[d + j] * reference[d + j];
        }
        return dot;
    };
    const auto turnOver = [d](double* row) {
        for (int j = 0; j < d; ++j) {
            row[d + j] = -row[d + j];
        }
    };
    const auto orientAlong = [&](double* row, const double* reference) {
        if (alongBlock(row, reference) < 0.0) {
            turnOver(row);
        }
    };

    for (int pass = 0; pass < 2; ++pass) {
        const double sigma = pass == 0 ? -1.0 : 1.0;
        double parameter = 0.0;
        bool byContinuity = false;
        const long long stepCap = static_cast<long long>(kStepCapFactor) * m;
        long long completed = 0;
        // How the direction ended: a fixed status 3, or the status re-read
        // from a workspace row (with that row's mark).
        bool fixedStatus3 = false;
        int endRow = 1;
        bool lastPredictionMark = false;

        for (;;) {
            // 1. Prediction.
            int levels = maxHalvings;
            double s = s0;
            if (levels < 2) {
                fixedStatus3 = true;
                break;
            }
            // One halving of the prediction step; false once the halvings
            // are used up.
            auto halveStep = [&levels, &s, &m]() {
                --levels;
                s *= 0.5;
                ++m;
                return levels > 1;
            };
            bool ended = false;
            while (k > 0) {
                --k;
                if (!halveStep()) {
                    ended = true;
                    break;
                }
            }
            if (ended) {
                k = 0;
                fixedStatus3 = true;
                break;
            }
            double l = 0.0;
            int h = 0;
            for (;;) {
                const double* S = RowAt(m_count - 1);
                double* row1 = work(1);
                PredictUnknowns(u, sigma * s, S, row1);
                bool accepted = solveStep(row1);
                lastPredictionMark = function.IsClamped();
                m_workspaceMark[1] = lastPredictionMark ? 1 : 0;
                if (accepted && snapping) {
                    readSnap(snapOf(1));
                    accepted = snapOf(1)[0] >= -0.5;
                }
                if (accepted) {
                    if (byContinuity) {
                        orientAlong(row1, S);
                    }
                    l = function.GetStepLength(S, row1);
                    h = function.ClassifyPoint(row1);
                    if (h >= 3 || h < 0) {
                        accepted = false;
                    } else {
                        if (h == 0) {
                            a2 = kStatus2Allowance;
                        } else if (h == 2 && --a2 < 1) {
                            ended = true;
                            break;
                        }
                        double ls = sigma * l;
                        if (!byContinuity && ls < 0.0 && alongBlock(row1, S) < 0.0) {
                            turnOver(row1);
                            const double turned = function.GetStepLength(S, row1);
                            if (sigma * turned > 0.5 * s && sigma * turned < 1.75 * s) {
                                byContinuity = true;
                                l = turned;
                                ls = sigma * l;
                            } else {
                                turnOver(row1);
                            }
                        }
                        accepted = ls > 0.5 * s && ls < 1.75 * s;
                    }
                }
                if (accepted) {
                    break;
                }
                if (!halveStep()) {
                    ended = true;
                    break;
                }
            }
            if (ended) {
                fixedStatus3 = true;
                break;
            }

            // 2. Status change.
            if (h != q) {
                if (--r < 1) {
                    endRow = 1;
                    break;
                }
                m = h == 2 ? 2 : (h == 1 ? faceBudget() : v);
                q = h;
            }

            // 3. Bisection of the step [S, row 1].
            int level[kMaxHalvings + 2];
            int i = 0;
            level[0] = 0;
            int J = 1;
            int M = 2;
            bool firstPass = true;
            bool directionEnded = false;
            bool stepComplete = false;
            for (;;) {
                const double* S = RowAt(m_count - 1);
                if (!firstPass) {
                    l = function.GetStepLength(S, work(J));
                    const double scaled = std::ldexp(sigma * l, level[i]);
                    if (!(scaled >= 0.5 * s && scaled <= 1.75 * s)) {
                        // The next prediction starts at this sub-step's size.
                        k = level[i] + (maxHalvings - levels);
                        --v;
                        break;
                    }
                }
                firstPass = false;
                double* mid = work(0);
                double* rowJ = work(J);
                double* rowM = work(M);
                const double span = std::fabs(l);
                if (sigma > 0.0) {
                    InterpolateMidpoint(span, S, rowJ, mid);
                } else {
                    InterpolateMidpoint(span, rowJ, S, mid);
                }
                std::copy(mid, mid + u, rowM);
                bool solvedM = solveStep(rowM);
                if (solvedM && byContinuity) {
                    orientAlong(rowM, mid);
                }
                if (!solvedM) {
                    // Second try from the mean of the two end rows.
                    for (int j = 0; j < rowLength; ++j) {
                        mid[j] = 0.5 * (S[j] + rowJ[j]);
                    }
                    if (m_periodicComponent >= 0) {
                        const int pc = m_periodicComponent;
                        const double a = TowardsAcrossSeam(S[pc], rowJ[pc], m_period);
                        mid[pc] = WrapOnce(0.5 * (a + rowJ[pc]), m_periodLow, m_periodHigh, m_period);
                    }
                    std::copy(mid, mid + u, rowM);
                    solvedM = solveStep(rowM);
                    if (solvedM && byContinuity) {
                        orientAlong(rowM, mid);
                    }
                }
                m_workspaceMark[M] = function.IsClamped() ? 1 : 0;
                double* snapM = snapOf(M);
                snapM[0] = 1.0;
                snapM[1] = 0.0;
                if (snapping && solvedM) {
                    readSnap(snapM);
                }
                const bool usable = solvedM && (!snapping || snapM[0] > -0.5);
                bool pop = false;
                if (usable && function.IsSamePoint(rowM, mid)) {
                    parameter += l;
                    AppendRow(parameter, rowJ, m_workspaceMark[J] != 0, snapping && snapOf(J)[0] < 0.1);
                    pop = true;
                } else if (!solvedM) {
                    // A midpoint that cannot be snapped cannot vouch for the
                    // span, nor be bisected towards: the next prediction
                    // starts at half this sub-step's size.
                    k = level[i] + 1 + (maxHalvings - levels);
                    --v;
                    break;
                } else if (level[i] < levels) {
                    level[i] += 1;
                    level[i + 1] = level[i];
                    ++i;
                    J = M;
                    ++M;
                    continue;
                } else {
                    // Last level: both halves are accepted as inaccurate.
                    const double lm = function.GetStepLength(S, rowM);
                    const double lj = function.GetStepLength(rowM, rowJ);
                    if (sigma * lm > 0.0 && sigma * lj > 0.0 && std::isfinite(lm) && std::isfinite(lj)) {
                        AddInaccurateSpan(m_count - 1);
                        parameter += lm;
                        AppendRow(parameter, rowM, m_workspaceMark[M] != 0, snapping && snapM[0] < 0.1);
                        if (snapping && snapM[0] < -0.5) {
                            SetSnap(pass == 0, snapM);
                            endRow = M;
                            directionEnded = true;
                            break;
                        }
                        AddInaccurateSpan(m_count - 1);
                        parameter += lj;
                    } else {
                        // The snapped midpoint does not lie between the two
                        // ends: keep the parameters increasing and accept
                        // the span whole.
                        AddInaccurateSpan(m_count - 1);
                        parameter += l;
                    }
                    AppendRow(parameter, rowJ, m_workspaceMark[J] != 0, snapping && snapOf(J)[0] < 0.1);
                    if (snapping && snapOf(J)[0] < -0.5) {
                        SetSnap(pass == 0, snapOf(J));
                        endRow = J;
                        directionEnded = true;
                        break;
                    }
                    pop = true;
                }
                if (pop) {
                    --i;
                    if (i >= 0) {
                        --J;
                        --M;
                        continue;
                    }
                    stepComplete = true;
                    break;
                }
            }
            if (directionEnded) {
                break;
            }
            if (stepComplete) {
                k = 0;
                --m;
                --v;
                ++completed;
                if (m <= 0 || completed >= stepCap) {
                    endRow = 1;
                    break;
                }
            }
        }

        // 4. End of the direction.
        int status = 3;
        bool marked = lastPredictionMark;
        if (!fixedStatus3) {
            status = function.ClassifyPoint(work(endRow));
            marked = m_workspaceMark[endRow] != 0;
        }
        const bool stoppedMarked = status >= 3 && marked;
        if (pass == 0) {
            m_startStatus = status;
            m_startStoppedMarked = stoppedMarked;
            Reverse();
            m = 5 * stepEstimate;
            r = kRestartBudget;
            a2 = kStatus2Allowance;
            k = 0;
            q = 0;
        } else {
            m_endStatus = status;
            m_endStoppedMarked = stoppedMarked;
        }
    }

    m_cachedParameter = kNoCachedParameter;
    m_cachedSpan = -1;
    m_coefficientFirst = 0;
    m_coefficientLast = -1;
    m_traced = true;
    return m_inaccurateSpans.empty();
}
