// Curve fairing: the driver. A bounded search over (count of distinct knots,
// order) trials, each refitted, smoothed by a few linearised steps and judged
// against the tolerance in the next pass; accepted trials go to the outputs.
// A last stage doubles the fairing weight and freezes each curve just before
// it would leave the tolerance.
#include "kernel/fitting/KrxSmoothCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Pass indexes run from 0 to 30. Index 30 is the closing pass, which drops any unfinished trial
// and returns to the last accepted curves, so 30 passes are left for the search and the
// stiffening.
constexpr int kPassLimit = 31;
constexpr int kSampleDensity = 4;

// The pointer test comes first because everything after it dereferences the curve. Finite knots
// and control points are demanded here because a NaN would make the later distance comparisons
// come out false without any error.
bool IsUsableCurve(const KrxNurbsMonoForm* curve) {
    if (curve == nullptr || curve->IsRational() || curve->GetNumberOfForms() != 1 ||
        curve->GetStorageDimension() != 3 || curve->GetKnotVectorConst().IsPeriodic()) {
        return false;
    }
    const KrxKnotVector& knots = curve->GetKnotVectorConst();
    const int n = curve->GetNumberOfControlPoints();
    // The control array must hold at least n rows, since the loop further down reads 3 * n doubles
    // straight from its data pointer.
    if (knots.GetNumberOfKnots() < 2 || knots.GetOrder() < 2 || n < knots.GetOrder() ||
        curve->GetControlArray().GetSize1() < n) {
        return false;
    }
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        if (!std::isfinite(knots.GetKnot(i))) {
            return false;
        }
    }
    const double* data = curve->GetControlArray().GetData();
    for (int k = 0; k < 3 * n; ++k) {
        if (!std::isfinite(data[k])) {
            return false;
        }
    }
    return true;
}

// For every target point the parameter of the nearest of 16 points per
// span of the curve (a start for a projection that does not depend on
// earlier feet).
void ScanNearestParameters(const KrxNurbsMonoForm& curve, const Krx3AxesArray& targets, int count,
                           std::vector<double>& out) {
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    std::vector<double> parameters;
    std::vector<double> points;
    constexpr int kPerSpan = 16;
    for (int j = 0; j + 1 < knots.GetNumberOfKnots(); ++j) {
        const double a = knots.GetKnot(j);
        const double b = knots.GetKnot(j + 1);
        for (int q = 0; q < kPerSpan; ++q) {
            // The end of a span is left to the next span, where it is the q = 0 point, so no knot
            // is evaluated twice. Knots 0 and 1 give 0, 1/16, ..., 15/16, and the last knot is
            // appended after the loop, making 17 points.
            parameters.push_back(a + (b - a) * q / kPerSpan);
        }
    }
    parameters.push_back(knots.GetLastKnot());
    for (double t : parameters) {
        double x[3] = {0.0, 0.0, 0.0};
        curve.EvaluateFormRaw(t, true, 0, x);
        points.insert(points.end(), x, x + 3);
    }
    const int N = std::min(count, targets.GetSize1());
    const double* X = targets.GetData();
    out.assign(static_cast<std::size_t>(std::max(N, 0)), knots.GetFirstKnot());
    for (int i = 0; i < N; ++i) {
        // A squared distance cannot be negative, so -1 marks that nothing has been found yet. The
        // strict comparison below keeps the smallest parameter when two points are equally near.
        double best = -1.0;
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const double dx = points[3 * k] - X[3 * i];
            const double dy = points[3 * k + 1] - X[3 * i + 1];
            const double dz = points[3 * k + 2] - X[3 * i + 2];
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (best < 0.0 || d2 < best) {
                best = d2;
                out[static_cast<std::size_t>(i)] = parameters[k];
            }
        }
    }
}

}  // namespace

// Wraps the two pointers in one-element arrays, so a single curve follows the same path as a set,
// and output may be the same object as input.
int KrxSmoothCurve::Smooth(KrxNurbsMonoForm* input, KrxNurbsMonoForm* output, double tolerance, int reductionMode,
                           int targetOrder, int continuity, int version) {
    if (output == nullptr || input == nullptr) {
        m_status = kInvalidInput;
        return m_status;
    }
    KrxNurbsMonoForm* inputs[1] = {input};
    KrxNurbsMonoForm* outputs[1] = {output};
    return SmoothCurves(1, inputs, outputs, tolerance, reductionMode, targetOrder, continuity, version);
}

// Smooths n curves that share one knot vector, and every trial gives all of them the same knot
// count and order. Invalid input returns with the outputs untouched. After that check each output
// holds a complete curve at any return: a copy of its input, a straight line or an accepted
// result. The return value is also stored in m_status.
int KrxSmoothCurve::SmoothCurves(int n, KrxNurbsMonoForm* const* inputs, KrxNurbsMonoForm* const* outputs,
                                 double tolerance, int reductionMode, int targetOrder, int continuity, int version) {
    m_passCount = 0;
    // ---- refuse what cannot be smoothed, before anything is written
    bool valid = n >= 1 && inputs != nullptr && outputs != nullptr && std::isfinite(tolerance) && tolerance > 0.0;
    // The loop condition tests valid first, so null arrays are never indexed and the first bad
    // curve ends the check. Equal knot vectors are required because the search reads knots, order
    // and control point count from curve 0 alone.
    for (int i = 0; valid && i < n; ++i) {
        valid = IsUsableCurve(inputs[i]) && outputs[i] != nullptr;
        if (valid && i > 0) {
            valid = inputs[i]->GetKnotVectorConst().IsEqual(inputs[0]->GetKnotVectorConst());
        }
    }
    if (!valid) {
        m_status = kInvalidInput;
        return m_status;
    }

    // Inputs are read from copies, so that outputs may alias any input.
    std::vector<std::unique_ptr<KrxNurbsMonoForm>> source(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        source[static_cast<std::size_t>(i)].reset(new KrxNurbsMonoForm(*inputs[i]));
    }
    // This is a separate loop because all inputs must be copied before any output is written. If
    // outputs[0] is the same object as inputs[1], a single combined loop would overwrite the
    // second input before it was read.
    for (int i = 0; i < n; ++i) {
        outputs[i]->CopyFrom(*source[static_cast<std::size_t>(i)]);
    }
    // Bit 1 allows fewer knots and bit 2 a lower order, so 3 allows both and 0 smooths only.
    // Higher bits are dropped: 5 acts as 1.
    const int mode = reductionMode & 3;

    // ---- straight-line request
    if (targetOrder <= 2) {
        targetOrder = 2;
        m_maxDeviation = 0.0;
        bool straight = true;
        Krx3DPoint worst = m_worstPoint;
        double largest = 0.0;
        for (int i = 0; straight && i < n; ++i) {
            const KrxNurbsMonoForm& curve = *source[static_cast<std::size_t>(i)];
            Krx3DPoint a, b;
            curve.GetControlPoint(0, 0, a);
            curve.GetControlPoint(0, curve.GetNumberOfControlPoints() - 1, b);
            double d[3] = {b.GetX() - a.GetX(), b.GetY() - a.GetY(), b.GetZ() - a.GetZ()};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 0.0) {
                d[0] /= len;
                d[1] /= len;
                d[2] /= len;
            } else {
                // With coinciding ends there is no direction to normalise. Any unit vector will
                // do, because the clamp to [0, len] with len = 0 makes along zero and the distance
                // is then measured from the start point.
                d[0] = 1.0;
                d[1] = d[2] = 0.0;
            }
            KrxKnotVector knots(curve.GetKnotVectorConst());
            std::vector<double> s;
            knots.GetSampleParameters(s, 1, true, 0, 0);
            double x[3];
            for (std::size_t k = 1; k + 1 < s.size(); ++k) {
                curve.EvaluateFormsRaw(s[k], true, x);
                const double v[3] = {x[0] - a.GetX(), x[1] - a.GetY(), x[2] - a.GetZ()};
                // From the segment between the ends, not the infinite
                // line: a curve that runs on past an end and back lies far
                // from the line segment that would replace it.
                const double along = std::min(std::max(v[0] * d[0] + v[1] * d[1] + v[2] * d[2], 0.0), len);
                const double px = v[0] - along * d[0];
                const double py = v[1] - along * d[1];
                const double pz = v[2] - along * d[2];
                const double distance = std::sqrt(px * px + py * py + pz * pz);
                if (distance > tolerance) {
                    straight = false;
                    break;
                }
                if (distance > largest) {
                    largest = distance;
                    worst.Set(x[0], x[1], x[2]);
                }
            }
        }
        if (straight) {
            for (int i = 0; i < n; ++i) {
                const KrxNurbsMonoForm& curve = *source[static_cast<std::size_t>(i)];
                const KrxKnotVector& k = curve.GetKnotVectorConst();
                double values[6];
                curve.GetControlPointRaw(0, 0, values);
                curve.GetControlPointRaw(0, curve.GetNumberOfControlPoints() - 1, values + 3);
                // An order 2 curve on the first and last knot of the input keeps the parameter
                // range, so callers can go on evaluating the result at the old end parameters.
                const KrxNurbsMonoForm line(values, KrxKnotVector(2, k.GetFirstKnot(), k.GetLastKnot(), 0.001), 3,
                                            1, false);
                outputs[i]->CopyFrom(line);
            }
            m_maxDeviation = largest;
            m_worstPoint = worst;
            m_reachedWeight = 1.0;
            m_status = kStraightLines;
            return m_status;
        }
        targetOrder = 3;
    }

    EnsureCurveSlots(n);
    m_version = version;

    if (outputs[0]->GetNumberOfControlPoints() < 5) {
        m_status = kTooFewControlPoints;
        return m_status;
    }

    const KrxKnotVector& startKnots = outputs[0]->GetKnotVectorConst();
    int kc = startKnots.GetNumberOfKnots();
    int p = outputs[0]->GetOrder();
    // Taken from the input and left unchanged for all refits, even when a trial lowers the order:
    // 10 control points of order 4 give 6.
    const int freeCount = outputs[0]->GetNumberOfControlPoints() - p;
    int e = continuity;
    // Continuity is held to at most order - 2 and at least 0. Order 4 with a requested continuity
    // of 3 gives 4 - 3 = 1 < 2, so e becomes 2.
    if (p - e < 2) {
        e = p - 2;
    }
    e = std::max(e, 0);

    // From version 11 on, the end legs may not shrink below a fraction of
    // the input's: kept positive, the end tangents keep their sense through
    // every refit and step.
    struct FloorsReset {
        std::vector<double>& floors;
        ~FloorsReset() { floors.clear(); }
    } floorsReset{m_legFloors};
    m_legFloors.assign(static_cast<std::size_t>(2 * n), 0.0);
    for (int i = 0; i < n; ++i) {
        const KrxNurbsMonoForm& curve = *source[static_cast<std::size_t>(i)];
        const int count = curve.GetNumberOfControlPoints();
        double a[3], b[3], c[3], d[3];
        curve.GetControlPointRaw(0, 0, a);
        curve.GetControlPointRaw(0, 1, b);
        curve.GetControlPointRaw(0, count - 1, c);
        curve.GetControlPointRaw(0, count - 2, d);
        // Entry 2 * i belongs to the first leg of curve i and entry 2 * i + 1 to its last leg. The
        // smoothing pass is handed a pointer to this pair, so the layout must match there.
        m_legFloors[static_cast<std::size_t>(2 * i)] =
            kMinimalLegFraction * std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                            (b[2] - a[2]) * (b[2] - a[2]));
        m_legFloors[static_cast<std::size_t>(2 * i + 1)] =
            kMinimalLegFraction * std::sqrt((d[0] - c[0]) * (d[0] - c[0]) + (d[1] - c[1]) * (d[1] - c[1]) +
                                            (d[2] - c[2]) * (d[2] - c[2]));
    }

    // holders owns the working curves, and work is the plain pointer array that the refit takes.
    // Trials change these copies, and an output is overwritten only once its trial has been
    // accepted.
    std::vector<std::unique_ptr<KrxNurbsMonoForm>> holders(static_cast<std::size_t>(n));
    std::vector<KrxNurbsMonoForm*> work(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        holders[static_cast<std::size_t>(i)].reset(new KrxNurbsMonoForm(*outputs[i]));
        work[static_cast<std::size_t>(i)] = holders[static_cast<std::size_t>(i)].get();
    }

    // The targets are sampled from the input copies once and never replaced, so each later
    // deviation is measured against the input and errors cannot add up from one accepted trial to
    // the next.
    for (int i = 0; i < n; ++i) {
        SampleCurve(source[static_cast<std::size_t>(i)].get(), outputs[i]->GetKnotVectorConst(), kSampleDensity,
                    m_parameters[static_cast<std::size_t>(i)], m_targets[static_cast<std::size_t>(i)]);
    }

    std::vector<double> current(static_cast<std::size_t>(n), 0.0);
    std::vector<double> saved(static_cast<std::size_t>(n), 0.0);
    std::vector<double> mean(static_cast<std::size_t>(n), 0.0);
    std::vector<char> frozen(static_cast<std::size_t>(n), 0);
    double largestStart = 0.0;
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (!MeasureDeviation(outputs[i], m_parameters[u], m_targets[u], &mean[u], &current[u],
                              &m_squaredDistances[u])) {
            m_status = kMeasureFailed;
            return m_status;
        }
        // saved holds the deviation of the curve now in the output, while current follows the
        // working curve. When a curve is frozen, current is set back from saved.
        saved[u] = current[u];
        largestStart = std::max(largestStart, current[u]);
    }
    // The foot parameters of the samples on each output, kept whenever an
    // output changes: later passes move the stored parameters along the
    // working curves, and a projection onto the output started from those
    // may settle on a farther foot. Measured again from these, an output
    // gives the deviation it was accepted with.
    std::vector<std::vector<double>> outputParameters(m_parameters.begin(), m_parameters.begin() + n);
    m_maxDeviation = largestStart;

    double w = 0.5;
    m_reachedWeight = 32.0;
    int L = 3;
    int lo = 1;
    // lo is the largest knot count taken as too small and hi the smallest one accepted, with kc
    // tried between them. oLo, oHi and p do the same for the order, and oLo starts one below the
    // target so that the target itself can be tried.
    int hi = kc;
    int oLo = targetOrder - 1;
    int oHi = p;
    int j = 0;
    // State 0 only prepares the first smoothing and 1 judges it. State 2 is a first knot reduction
    // with an order reduction to follow, and 3 bisects the knot count. State 4 is a first try at
    // the target order with knot reduction to follow, and 5 bisects the order. State 6 has
    // restored curves judged in the same pass, and 7 is the stiffening.
    int state = 0;
    int adjusted = mode;
    if (p <= targetOrder) {
        // The order is already at or below the target, so the order bit is dropped: mode 3 becomes
        // 1 and mode 2 becomes 0.
        adjusted &= 1;
    }
    const bool orderAllowed = (adjusted & 2) != 0 && p > targetOrder;
    bool accepted = false;

    auto refitWith = [&](const KnotTargets& targets) {
        return RefitOnNewKnots(work.data(), n, kc, p, freeCount, e, targets);
    };
    // j counts the refits spent on one trial, and refining needs j <= 3. Fewer than three distinct
    // knots leave no interior knot to move, so j starts at 4 and refining is ruled out.
    auto resetJ = [&]() { j = kc < 3 ? 4 : 1; };
    auto toStiffening = [&]() {
        state = 7;
        L = 2;
    };
    // Lower the knot count until a refit succeeds; false ends the call.
    auto knotFailureLoop = [&](const KnotTargets& targets) {
        while (!refitWith(targets)) {
            if (kc + 1 >= hi) {
                return false;
            }
            lo = kc;
            kc = (hi + kc) / 2;
        }
        return true;
    };
    // The same climb for the order: with oHi = 6 and p = 3 it tries 3, 4 and 5 before giving up.
    // With toOrderSearch set, a failure also switches to state 5, since the target order itself is
    // then out of reach and has to be approached by bisection.
    auto orderFailureLoop = [&](const KnotTargets& targets, bool toOrderSearch) {
        while (!refitWith(targets)) {
            if (p + 1 >= oHi) {
                return false;
            }
            if (toOrderSearch) {
                state = 5;
            }
            oLo = p;
            p = (oHi + p) / 2;
        }
        return true;
    };
    // The curves must be copied out before the knot targets are rebuilt, because those are derived
    // from the knots of outputs[0] together with the distances just measured. The next trial with
    // fewer knots or a lower order starts from these targets.
    auto acceptAll = [&](double K) {
        for (int i = 0; i < n; ++i) {
            outputs[i]->CopyFrom(*work[static_cast<std::size_t>(i)]);
            saved[static_cast<std::size_t>(i)] = current[static_cast<std::size_t>(i)];
            outputParameters[static_cast<std::size_t>(i)] = m_parameters[static_cast<std::size_t>(i)];
        }
        accepted = true;
        BuildKnotTargets(outputs[0]->GetKnotVectorConst(), n, m_parameters.data(), m_squaredDistances.data(),
                         m_firstTargets, tolerance);
        m_maxDeviation = K;
    };
    // Working copies back to the last accepted curves, measured again.
    auto restoreWorking = [&]() {
        for (int i = 0; i < n; ++i) {
            const auto u = static_cast<std::size_t>(i);
            work[u]->CopyFrom(*outputs[i]);
            m_parameters[u] = outputParameters[u];
            if (!MeasureDeviation(work[u], m_parameters[u], m_targets[u], &mean[u], &current[u],
                                  &m_squaredDistances[u])) {
                return false;
            }
        }
        p = work[0]->GetOrder();
        kc = work[0]->GetKnotVectorConst().GetNumberOfKnots();
        return true;
    };
    // The first refinements reuse the targets of the last accepted curves. From j = 2 on, the
    // targets come from the rejected working curve, so the knots follow the error that this trial
    // actually shows.
    auto buildSecondTargets = [&]() {
        if (j <= 1) {
            m_secondTargets = m_firstTargets;
        } else {
            BuildKnotTargets(work[0]->GetKnotVectorConst(), n, m_parameters.data(), m_squaredDistances.data(),
                             m_secondTargets, tolerance);
        }
    };

    // A break inside a case leaves only the switch, so a failed refit or restore also sets this
    // flag, which is tested right after the switch to leave the pass loop.
    bool end = false;
    for (int pass = 0; pass < kPassLimit && !end; ++pass) {
        m_passCount = pass + 1;
        if (pass == kPassLimit - 1) {
            if (!restoreWorking()) {
                break;
            }
            // The weight is halved here and doubled again by the judgement further down, which
            // runs in this same pass because of state 6. What the closing smoothing produces is
            // not copied out.
            w *= 0.5;
            state = 6;
        }
        double I = 0.0;
        double K = 0.0;
        if (state != 0) {
            for (int i = 0; i < n; ++i) {
                I = std::max(I, std::sqrt(std::max(mean[static_cast<std::size_t>(i)], 0.0)));
                K = std::max(K, current[static_cast<std::size_t>(i)]);
            }
        }
        const bool accept = K <= tolerance;
        // Refining keeps the knot count and order and only places the knots anew. It is tried when
        // the error is small on the whole and just its peak is too large: with tolerance 0.1, I =
        // 0.04 and K = 0.15 qualify, but I = 0.06 does not.
        const bool refine = !accept && I <= tolerance / 2.0 && j <= 3;

        const int stateAtStart = state;
        switch (state) {
        case 0:
            BuildKnotTargets(outputs[0]->GetKnotVectorConst(), n, m_parameters.data(), m_squaredDistances.data(),
                             m_firstTargets, tolerance);
            state = 1;
            break;
        case 1:
            if (accept) {
                acceptAll(K);
                if (adjusted == 0) {
                    toStiffening();
                } else if (adjusted != 2 && kc > 2) {
                    // When the order may drop too, the first cut in knots is milder: 11 knots give
                    // lo = 5 and a try at 8, against lo = 1 and a try at 6 for knots alone.
                    lo = orderAllowed ? (kc - 1) / 2 : 1;
                    hi = kc;
                    kc = (lo + kc) / 2;
                    if (!knotFailureLoop(m_firstTargets)) {
                        end = true;
                        break;
                    }
                    state = orderAllowed ? 2 : 3;
                    resetJ();
                } else if (!orderAllowed) {
                    toStiffening();
                } else {
                    p = targetOrder;
                    if (!orderFailureLoop(m_firstTargets, false)) {
                        end = true;
                        break;
                    }
                    resetJ();
                    state = (oLo < targetOrder && adjusted != 2) ? 4 : 5;
                }
            } else if (refine) {
                buildSecondTargets();
                if (!refitWith(m_secondTargets)) {
                    end = true;
                    break;
                }
                ++j;
            } else {
                // Even the plain smoothing missed the tolerance, so the working curves go back to
                // the inputs and stiffening starts from a very small weight. If 1/128 is still too
                // much for every curve, none is copied out and the call ends with kInputKept.
                if (!restoreWorking()) {
                    end = true;
                    break;
                }
                w = 1.0 / 128.0;
                toStiffening();
            }
            break;
        case 2:
        case 3:
            if (accept) {
                acceptAll(K);
                // Bisection step, traced from lo = 1, hi = 11, kc = 6: accepting 6 leads to 3,
                // rejecting 3 sets lo = 3 and tries 4, rejecting 4 tries 5. If 5 is accepted it
                // equals lo + 1 and the search ends there.
                hi = kc;
                if (state == 3) {
                    if (kc == lo + 1) {
                        toStiffening();
                    } else {
                        kc = (lo + kc) / 2;
                        if (!knotFailureLoop(m_firstTargets)) {
                            end = true;
                            break;
                        }
                        resetJ();
                    }
                } else {
                    state = 4;
                    p = targetOrder;
                    if (!orderFailureLoop(m_firstTargets, true)) {
                        end = true;
                        break;
                    }
                    resetJ();
                }
            } else if (refine) {
                buildSecondTargets();
                const bool refitted = refitWith(m_secondTargets);
                ++j;
                if (!refitted) {
                    if (!knotFailureLoop(m_firstTargets)) {
                        end = true;
                        break;
                    }
                    resetJ();
                }
            } else {
                state = 3;
                lo = kc;
                // The next larger count is the accepted one, so nothing is left to try and the
                // accepted curves are restored before the stiffening.
                if (kc + 1 == hi) {
                    kc = hi;
                    if (!restoreWorking()) {
                        end = true;
                        break;
                    }
                    toStiffening();
                } else {
                    kc = (hi + kc) / 2;
                    if (!refitWith(m_firstTargets)) {
                        end = true;
                        break;
                    }
                    resetJ();
                }
            }
            break;
        case 4:
        case 5:
            if (accept) {
                acceptAll(K);
                oHi = p;
                if (state == 5) {
                    if (p == oLo + 1) {
                        toStiffening();
                    } else {
                        p = (oLo + p) / 2;
                        if (!orderFailureLoop(m_firstTargets, false)) {
                            end = true;
                            break;
                        }
                        resetJ();
                    }
                } else {
                    // The target order holds, so knot reduction resumes with the lower bound
                    // opened again to 1. 8 knots give a next try at 5 and 3 give 2, the smallest
                    // count possible.
                    lo = 1;
                    state = 3;
                    if (kc == 2) {
                        toStiffening();
                    } else {
                        kc = kc / 2 + 1;
                        if (!knotFailureLoop(m_firstTargets)) {
                            end = true;
                            break;
                        }
                        resetJ();
                    }
                }
            } else if (refine) {
                buildSecondTargets();
                if (!refitWith(m_secondTargets) && !orderFailureLoop(m_firstTargets, false)) {
                    end = true;
                    break;
                }
                resetJ();
            } else {
                state = 5;
                oLo = p;
                if (p + 1 == oHi) {
                    p = oHi;
                    if (!restoreWorking()) {
                        end = true;
                        break;
                    }
                    // State 6 lets the judgement below run at once on the restored and freshly
                    // measured curves, and the weight is doubled before they are smoothed again.
                    state = 6;
                } else {
                    p = (oHi + p) / 2;
                    if (!refitWith(m_firstTargets)) {
                        end = true;
                        break;
                    }
                    resetJ();
                }
            }
            break;
        default:
            break;
        }
        if (end) {
            break;
        }
        // The stiffening judgement: on every pass that starts in state 7, and
        // in the same pass when state 6 hands over to it.
        if (state == 6 || stateAtStart == 7) {
            toStiffening();
            m_maxDeviation = 0.0;
            bool allFrozen = true;
            for (int i = 0; i < n; ++i) {
                const auto u = static_cast<std::size_t>(i);
                if (!frozen[u] && current[u] > tolerance) {
                    // Keeps the smallest last good weight over all curves. Starting from 32, a
                    // curve that fails at w = 4 sets 2, and another that fails later at w = 8
                    // leaves it at 2.
                    if (2.0 * m_reachedWeight > w) {
                        m_reachedWeight = w / 2.0;
                    }
                    // Freezing needs no copy back: the output still holds the curve accepted at an
                    // earlier weight, and saved has its deviation.
                    frozen[u] = 1;
                    current[u] = saved[u];
                }
                allFrozen = allFrozen && frozen[u] != 0;
                m_maxDeviation = std::max(m_maxDeviation, current[u]);
            }
            if (allFrozen || w > 20.0) {
                break;
            }
            for (int i = 0; i < n; ++i) {
                const auto u = static_cast<std::size_t>(i);
                if (!frozen[u]) {
                    outputs[i]->CopyFrom(*work[u]);
                    saved[u] = current[u];
                    outputParameters[u] = m_parameters[u];
                    accepted = true;
                }
            }
            w *= 2.0;
        }
        // Smoothing pass.
        for (int i = 0; i < n; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (frozen[u]) {
                continue;
            }
            if (!RunSmoothingPass(work[u], m_parameters[u], m_targets[u], m_squaredDistances[u], w, L, version,
                                  &current[u], &mean[u], m_legFloors.data() + 2 * i)) {
                // A failed smoothing pass gets a deviation above the tolerance, so the next pass
                // cannot accept the curve and the usual rejection paths deal with it.
                current[u] = 10.0 * tolerance;
                mean[u] = 10.0 * tolerance;
            }
        }
    }
    // The search may end on curves that were never copied out (the last
    // stiffening step, the closing pass, a failed refit), so the results are
    // taken from the outputs themselves: the maximum deviation and the point
    // of largest deviation describe the curves the caller receives.
    //
    // A projection finds the foot near where it starts. Each sample is
    // projected twice, from the parameter the output was accepted with and
    // from the nearest point of a scan of the output, and keeps the nearer
    // foot: the deviation reported is the output's distance from its
    // samples, not that of a farther local foot.
    double largest = 0.0;
    bool measuredAll = true;
    Krx3DPoint worst;
    for (int i = 0; i < n && measuredAll; ++i) {
        const auto u = static_cast<std::size_t>(i);
        std::vector<double> fromAccepted = outputParameters[u];
        std::vector<double> fromAcceptedSquared;
        std::vector<double> scanned;
        std::vector<double> scannedSquared;
        ScanNearestParameters(*outputs[i], m_targets[u], static_cast<int>(fromAccepted.size()), scanned);
        measuredAll =
            MeasureDeviation(outputs[i], fromAccepted, m_targets[u], nullptr, nullptr, &fromAcceptedSquared);
        if (!measuredAll) {
            break;
        }
        // A failed second projection leaves the first one's feet.
        if (!MeasureDeviation(outputs[i], scanned, m_targets[u], nullptr, nullptr, &scannedSquared)) {
            scannedSquared.clear();
        }
        m_parameters[u] = fromAccepted;
        m_squaredDistances[u] = fromAcceptedSquared;
        for (std::size_t k = 0; k < fromAccepted.size() && k < scannedSquared.size(); ++k) {
            if (scannedSquared[k] < fromAcceptedSquared[k]) {
                m_parameters[u][k] = scanned[k];
                m_squaredDistances[u][k] = scannedSquared[k];
            }
        }
        // Both starts may lie by the same farther local foot (a point
        // near the centre of curvature of a long span, where the scan is
        // coarse): the global nearest point of the output decides too.
        KrxNormalProjOnCrv global(outputs[i]);
        const double* X = m_targets[u].GetData();
        for (std::size_t k = 0; k < m_squaredDistances[u].size(); ++k) {
            double t = 0.0;
            // A sample without a usable global foot keeps the nearer of its two earlier ones. A
            // global foot replaces that one only if it is strictly nearer, so this step can never
            // raise the reported deviation.
            if (!global.ProjectPoint(Krx3DPoint(X + 3 * k), t) || !std::isfinite(t)) {
                continue;
            }
            double x[3] = {0.0, 0.0, 0.0};
            outputs[i]->EvaluateFormRaw(t, true, 0, x);
            const double d2 = (x[0] - X[3 * k]) * (x[0] - X[3 * k]) + (x[1] - X[3 * k + 1]) * (x[1] - X[3 * k + 1]) +
                              (x[2] - X[3 * k + 2]) * (x[2] - X[3 * k + 2]);
            if (d2 < m_squaredDistances[u][k]) {
                m_parameters[u][k] = t;
                m_squaredDistances[u][k] = d2;
            }
        }
        for (std::size_t k = 0; k < m_squaredDistances[u].size(); ++k) {
            const double d = std::sqrt(m_squaredDistances[u][k]);
            // The very first sample is taken unconditionally, so the worst point is a real point
            // of an output even when all distances are zero.
            if ((i == 0 && k == 0) || d > largest) {
                largest = d;
                double x[3] = {0.0, 0.0, 0.0};
                outputs[i]->EvaluateFormRaw(m_parameters[u][k], true, 0, x);
                worst.Set(x[0], x[1], x[2]);
            }
        }
    }
    // If an output could not be measured, the deviation and worst point found earlier stay in
    // place instead of a maximum over just part of the curves. The status does not depend on this
    // measurement.
    if (measuredAll) {
        m_maxDeviation = largest;
        m_worstPoint = worst;
    }
    m_status = accepted ? kSmoothed : kInputKept;
    return m_status;
}
