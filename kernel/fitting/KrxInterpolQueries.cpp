// Searches on an interpolation table: parameters of given values, value
// crossings of a component, the stretches on which two contact curves run the
// same way, and nearest chord midpoints; with the residual and scalar
// functions that hand the table to the solvers.
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/fillets/KrxRootFinding.h"
#include "kernel/linalg/Krx2AxesArray.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- functions

KrxInterpolMNFunc::KrxInterpolMNFunc(KrxInterpol* table, int first, int last)
    : KrxFunctionMN(std::max(last - first, 1), 1, 1, -1), m_table(table), m_first(first), m_last(last) {}

// The solver's residual count is fixed by the constructor, so a new range must be exactly as wide
// as the old one. FindParameterOfValues checks that before it calls this and builds a new object
// for another width.
void KrxInterpolMNFunc::SetRange(int first, int last) {
    m_first = first;
    m_last = last;
}

// The residual is the table's values at x[0] minus the targets. Without a target array the plain
// values come out, so FindParameterOfValues sets the targets just before Solve and takes them away
// afterwards.
void KrxInterpolMNFunc::Evaluate(const double* x, double* f) {
    const int m = m_last - m_first;
    std::fill(f, f + GetResidualCount(), 0.0);
    if (!m_table->Evaluate(x[0], m_first, m_last, 0, f)) {
        return;
    }
    const double* target = m_table->GetTargetValues();
    if (target != nullptr) {
        for (int i = 0; i < m; ++i) {
            f[i] -= target[i];
        }
    }
}

// The targets are constant, so they drop out and the single column holds the plain first
// derivatives.
void KrxInterpolMNFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    const int m = m_last - m_first;
    double d[64];
    // The components go through a fixed buffer in blocks of 64, which avoids an allocation for
    // wide ranges. With m = 100 the blocks are 0..63 and 64..99, and d is indexed from the block's
    // start, so component 70 sits in d[6].
    for (int i0 = 0; i0 < m; i0 += 64) {
        const int i1 = std::min(m, i0 + 64);
        if (!m_table->Evaluate(x[0], m_first + i0, m_first + i1, 1, d)) {
            std::fill(d, d + 64, 0.0);
        }
        for (int i = i0; i < i1; ++i) {
            j.Set(i, 0, d[i - i0]);
        }
    }
}

KrxInterpol32Func::KrxInterpol32Func(KrxInterpol* table, int component)
    : KrxFunctionMN(3, 2, 1, -1), m_table(table), m_component(component) {}

// Three equations in two parameters: the difference vanishes where one curve of the table passes
// through the same point at x[0] and x[1]. Equal parameters solve it trivially, so a caller has to
// start with the two apart and check that they stayed apart.
void KrxInterpol32Func::Evaluate(const double* x, double* f) {
    double v1[3] = {0.0, 0.0, 0.0};
    double v2[3] = {0.0, 0.0, 0.0};
    m_table->Evaluate(x[0], m_component, m_component + 3, 0, v1);
    m_table->Evaluate(x[1], m_component, m_component + 3, 0, v2);
    for (int i = 0; i < 3; ++i) {
        f[i] = v2[i] - v1[i];
    }
}

void KrxInterpol32Func::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double d1[3] = {0.0, 0.0, 0.0};
    double d2[3] = {0.0, 0.0, 0.0};
    m_table->Evaluate(x[0], m_component, m_component + 3, 1, d1);
    m_table->Evaluate(x[1], m_component, m_component + 3, 1, d2);
    for (int i = 0; i < 3; ++i) {
        // The first unknown enters the residual with a minus sign, hence the negated derivative in
        // column 0.
        j.Set(i, 0, -d1[i]);
        j.Set(i, 1, d2[i]);
    }
}

KrxInterpolCCFunc::KrxInterpolCCFunc(KrxInterpol* table, int component)
    : KrxFunctionMN(3, 1, 1, -1), m_table(table), m_component(component) {}

// The coordinates are copied, so the caller's array need not outlive the call, and one object can
// serve many points in turn.
void KrxInterpolCCFunc::SetPoint(const double* point) {
    std::copy(point, point + 3, m_point);
}

// Six neighbouring components are read as two 3D points, the ends of a chord. The residual is the
// vector from the given point to the chord's middle, so its norm is the distance that
// FindNearestChordMidpoints reports.
void KrxInterpolCCFunc::Evaluate(const double* x, double* f) {
    double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    m_table->Evaluate(x[0], m_component, m_component + 6, 0, v);
    for (int i = 0; i < 3; ++i) {
        f[i] = 0.5 * (v[i] + v[i + 3]) - m_point[i];
    }
}

void KrxInterpolCCFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double d[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    m_table->Evaluate(x[0], m_component, m_component + 6, 1, d);
    for (int i = 0; i < 3; ++i) {
        j.Set(i, 0, 0.5 * (d[i] + d[i + 3]));
    }
}

KrxInterpol11CP::KrxInterpol11CP(KrxInterpol* table, int component, double value)
    : m_table(table), m_component(component), m_value(value) {}

double KrxInterpol11CP::Value(double t) {
    // Starting from m_value makes the result 0 if the evaluation writes nothing.
    double v = m_value;
    m_table->Evaluate(t, m_component, m_component + 1, 0, &v);
    return v - m_value;
}

double KrxInterpol11CP::Derivative(double t) {
    double d = 0.0;
    m_table->Evaluate(t, m_component, m_component + 1, 1, &d);
    return d;
}

KrxInterpol11FNC::KrxInterpol11FNC(KrxInterpol* table, int i, int j) : m_table(table), m_i(i), m_j(j) {}

double KrxInterpol11FNC::Value(double t) { return KrxInterpolTangentDot(*m_table, t, m_i, m_j); }

double KrxInterpol11FNC::Derivative(double t) { return KrxInterpolTangentDotDerivative(*m_table, t, m_i, m_j); }

double KrxInterpolTangentDot(KrxInterpol& table, double t, int i, int j) {
    if (j >= i + 4) {
        return 0.0;
    }
    // One evaluation of six neighbouring derivatives yields both tangents, the second being read
    // directly behind the first at i + 3. The result is positive where the two curves run the same
    // way and negative where they run against each other.
    double d[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    table.Evaluate(t, i, i + 6, 1, d);
    return Vec3Dot(d, d + 3);
}

double KrxInterpolTangentDotDerivative(KrxInterpol& table, double t, int i, int j) {
    if (j >= i + 4) {
        return 0.0;
    }
    double d[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double s[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // EvaluateSecondDerivatives takes no parameter, so it has to follow the Evaluate call at t
    // directly. If that call fails, s stays zero and so does the result.
    if (table.Evaluate(t, i, i + 6, 1, d)) {
        table.EvaluateSecondDerivatives(i, i + 6, s);
    }
    // Product rule for a'·b'. Its derivative is a''·b' + a'·b''.
    return Vec3Dot(s, d + 3) + Vec3Dot(d, s + 3);
}

// ---------------------------------------------------------------- queries

bool KrxInterpol::FindParameterOfValues(int first, int last, const double* targets, double& t,
                                        double& residual, int start) {
    // These early exits leave t and residual untouched. The increasing parameters are required
    // because the solver moves freely between samples.
    if (first < 0 || last <= first || last > m_dimension || m_count < 2 || !m_increasing ||
        targets == nullptr) {
        return false;
    }
    const int m = last - first;
    // The solver object is kept between calls and replaced only when the number of components
    // changes, since its residual count cannot.
    if (m_inverseFunction && m_inverseFunction->GetResidualCount() == m) {
        m_inverseFunction->SetRange(first, last);
    } else {
        m_inverseFunction = std::make_unique<KrxInterpolMNFunc>(this, first, last);
    }
    m_inverseFunction->SetTolerances(100.0, 0.1 * m_tolerance);
    // The targets are copied into a member so that the pointer handed to the residual function
    // stays valid during the solve.
    m_targetList.assign(targets, targets + m);
    m_targetValues = m_targetList.data();

    if (start >= 0 && start < m_count) {
        t = m_parameters[static_cast<size_t>(start)];
    } else {
        // A strided scan of about sqrt(count) samples for the start.
        const int l = static_cast<int>(std::sqrt(static_cast<double>(m_count + 1)));
        // The offset centres the strided scan in the table. With 100 samples l is 10 and r is 0,
        // so k starts at 5 and visits 5, 15, ..., 95. With 103 samples r is 3, so k starts at 1
        // and ends at 101.
        int k = 0;
        if (l >= 1) {
            const int r = m_count % l;
            k = (r <= 1 ? r + l : r) / 2;
        }
        double best = 1e30;
        // The first parameter is the fallback in case no scanned row gives a sum below 1e30.
        t = m_parameters[0];
        for (; k < m_count; k += std::max(l, 1)) {
            const double* row = RowAt(k);
            double sum = 0.0;
            for (int i = 0; i < m; ++i) {
                const double e = row[first + i] - targets[i];
                sum += e * e;
            }
            if (sum < best) {
                best = sum;
                t = m_parameters[static_cast<size_t>(k)];
            }
        }
    }
    double x = t;
    const int code = m_inverseFunction->Solve(&x);
    // t receives the solver's last x even when the solve fails, while residual is written only on
    // success.
    t = x;
    // The targets must be gone after the solve, otherwise a later evaluation of the residual
    // function would still subtract them.
    m_targetValues = nullptr;
    if (code > 0) {
        residual = m_inverseFunction->GetResidualNorm();
        return true;
    }
    return false;
}

void KrxInterpol::FindValueCrossings(double v, int c, std::vector<double>& out) {
    out.clear();
    if (c < 0 || c >= m_dimension || m_count < 2 || !m_increasing) {
        return;
    }
    const int d = m_dimension;
    // Classifies a sample by its offset a from v. Outside a band of 0.01 the sign decides; inside
    // it the slope g must also lead away from v. So a = -0.005 with g = -0.5 counts as below, but
    // with g = 0.5 it is neither, since the curve is heading for v.
    auto flags = [](double a, double g, bool& below, bool& above) {
        below = a < -0.01;
        above = a > 0.01;
        if (!below && !above) {
            below = a < 0.0 && g < -0.01;
            above = a > 0.0 && g > 0.01;
        }
    };
    double a = RowAt(0)[c] - v;
    // A row holds the values first and the first derivatives directly after them, so the slope of
    // component c is at d + c.
    double g = RowAt(0)[d + c];
    bool below = false;
    bool above = false;
    flags(a, g, below, above);
    KrxInterpol11CP function(this, c, v);
    std::vector<double> roots;
    for (int k = 1; k < m_count; ++k) {
        const double ap = a;
        const double gp = g;
        a = RowAt(k)[c] - v;
        g = RowAt(k)[d + c];
        // A span whose ends lie on opposite sides (or on v) always holds a
        // crossing and is never skipped.
        const bool sameSide = ap * a > 0.0;
        // The flags need no update before the continue: on the same side, passing this test means
        // that the new sample would get the very same flag.
        if (sameSide && ((below && (a < -0.01 || g < -0.01)) || (above && (a > 0.01 || g > 0.01)))) {
            continue;
        }
        flags(a, g, below, above);
        const double t0 = m_parameters[static_cast<size_t>(k - 1)];
        const double t1 = m_parameters[static_cast<size_t>(k)];
        const double h = t1 - t0;
        // Both end tangents are extended across the span, and the search is skipped if neither
        // reaches v. With h = 1, ap = 0.005, gp = -0.002, a = 0.004 and g = 0.001 both extensions
        // give 0.003, so the span is passed over.
        const bool clearAbove = ap > 1e-8 && a > 1e-8 && ap + h * gp >= 0.0 && a - h * g >= 0.0;
        const bool clearBelow = ap < -1e-8 && a < -1e-8 && ap + h * gp <= 0.0 && a - h * g <= 0.0;
        if (clearAbove || clearBelow) {
            continue;
        }
        FindAllRoots(function, t0, t1, roots, 3);
        size_t from = 0;
        // A crossing on a shared sample is found by both neighbouring spans. The second copy is
        // dropped when it lies within the tolerance of the last one stored.
        if (!out.empty() && !roots.empty() && std::fabs(roots[0] - out.back()) <= m_tolerance) {
            from = 1;
        }
        out.insert(out.end(), roots.begin() + static_cast<std::ptrdiff_t>(from), roots.end());
    }
}

bool KrxInterpol::FindContactCurveEvents(int i, int j, std::vector<int>& signs, std::vector<double>& breaks,
                                         std::vector<int>& loopSigns, std::vector<double>& loopPairs) {
    signs.clear();
    breaks.clear();
    loopSigns.clear();
    loopPairs.clear();
    const int dim = m_dimension;
    if (m_count < 1 || i < 0 || j < 0 || i + 6 > dim || j + 3 > dim || !(m_count < 2 || m_increasing)) {
        return false;
    }
    // Without stored second derivatives the slope of the tangent product is taken as 0, and the
    // dip test further down then sees only the sample values.
    const int s2 = m_withSecondDerivatives ? m_secondDerivativeOffset : -1;
    auto tangentDot = [&](int k) {
        const double* row = RowAt(k);
        return Vec3Dot(row + dim + i, row + dim + j);
    };
    auto tangentDotDerivative = [&](int k) {
        if (s2 < 0) {
            return 0.0;
        }
        const double* row = RowAt(k);
        return Vec3Dot(row + s2 + i, row + dim + j) + Vec3Dot(row + dim + i, row + s2 + j);
    };
    // -1 when the second contact curve moves faster at sample k, else 1.
    auto fasterSign = [&](int k) {
        const double* row = RowAt(k);
        const double* a = row + dim + i;
        const double* b = row + dim + j;
        return Vec3Dot(b, b) > Vec3Dot(a, a) ? -1 : 1;
    };
    KrxInterpol11FNC function(this, i, j);
    std::vector<double> roots;
    // Each call refills the shared roots vector with the zeros of the tangent product between
    // samples k - 1 and k, so roots has to be read before the next call.
    auto spanRoots = [&](int k) {
        return FindAllRoots(function, m_parameters[static_cast<size_t>(k - 1)], m_parameters[static_cast<size_t>(k)],
                         roots, 5);
    };
    const double tFirst = m_parameters[0];
    const double tLast = m_parameters[static_cast<size_t>(m_count - 1)];

    // A reversed stretch [a, b]: look for a loop of the faster contact curve.
    auto examine = [&](double a, double b, int k) {
        const int s = fasterSign(k - 1);
        const int component = s < 0 ? i : j;
        // The guess is spread beyond [a, b] to keep the solver off the trivial solution x[0] =
        // x[1]. For a = 1 and b = 1.0004 w0 is 0.00018, and the three attempts widen by 0.00018,
        // 0.00036 and 0.00072.
        const double w0 = 0.2 * (b - a) + 0.0001;
        double w = w0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            KrxInterpol32Func loop(this, component);
            double x[2] = {a - w, b + w};
            loop.Solve(x);
            // A pair closer than w0 has collapsed and is tried again with a wider start. The first
            // separated pair ends the search, but it is recorded only if it is at most 25 w0 wide
            // and lies inside the table up to 0.001.
            if (x[1] - x[0] > w0) {
                if (!(x[1] - x[0] > 25.0 * w0 || x[0] < tFirst - 0.001 || x[1] > tLast + 0.001)) {
                    loopSigns.push_back(s);
                    loopPairs.push_back(x[0]);
                    loopPairs.push_back(x[1]);
                }
                break;
            }
            w *= 2.0;
        }
        // The stretch gets its two signs whether or not a loop was found.
        signs.push_back(s);
        signs.push_back(s);
    };

    int f = 0;
    // The negated comparison also passes over a NaN product, which a plain <= would not.
    while (f < m_count && !(tangentDot(f) > 1e-8)) {
        ++f;
    }
    int startSample;
    if (f == 0) {
        signs.push_back(0);
        breaks.push_back(tFirst);
        startSample = 1;
    } else {
        // No sample with agreeing tangents: the last one decides the sign,
        // and no span follows it.
        f = std::min(f, m_count - 1);
        const int s = fasterSign(f);
        // The sample number is stored from one upwards with the sign attached, so the entry cannot
        // be 0, the mark of a trace that agrees from its first sample. For f = 3 and s = -1 it is
        // -4.
        signs.push_back(s * (f + 1));
        if (f + 1 == m_count) {
            signs.push_back(s);
            return false;
        }
        spanRoots(f + 1);
        breaks.push_back(roots.empty() ? m_parameters[static_cast<size_t>(f + 1)] : roots[0]);
        startSample = f + 1;
    }

    // forward holds while the tangents agree. remembered is the last sample before the current
    // reversal and matters only if the table ends reversed.
    bool forward = true;
    int remembered = 0;
    for (int k = startSample; k < m_count; ++k) {
        const double dp = tangentDot(k - 1);
        const double ep = tangentDotDerivative(k - 1);
        const double d = tangentDot(k);
        const double e = tangentDotDerivative(k);
        const double h = m_parameters[static_cast<size_t>(k)] - m_parameters[static_cast<size_t>(k - 1)];
        if (forward && d < 1e-8) {
            // Without a root there is no place for a break, so the state stays forward and the
            // next sample is tested afresh.
            if (!spanRoots(k)) {
                continue;
            }
            breaks.push_back(roots[0]);
            // A product between 0 and 1e-8 is a touch, not a reversal. The same root is stored
            // twice as a stretch of zero length, and the direction stays forward.
            if (0.0 < d) {
                breaks.push_back(roots[0]);
            } else {
                forward = false;
                remembered = k - 1;
            }
        } else if (forward) {
            // Both ends may agree while the product dips below zero between them. An end tangent
            // that crosses zero within the span reveals this: dp = 1, ep = -3 and h = 0.5 give
            // -0.5, so the roots are searched. One root is a touch, two bound a reversed stretch.
            if (dp + h * ep < 0.0 || d - h * e < 0.0) {
                spanRoots(k);
                if (roots.size() == 1) {
                    breaks.push_back(roots[0]);
                    breaks.push_back(roots[0]);
                } else if (roots.size() >= 2) {
                    breaks.push_back(roots[0]);
                    breaks.push_back(roots[1]);
                    if (roots[1] - roots[0] < 0.0005) {
                        examine(roots[0], roots[1], k);
                    }
                }
            }
        } else if (d > 0.0) {
            spanRoots(k);
            breaks.push_back(roots.empty() ? m_parameters[static_cast<size_t>(k)] : roots[0]);
            // No break is stored while the direction is reversed, so the last but one is the break
            // that opened this stretch.
            examine(breaks[breaks.size() - 2], breaks.back(), k);
            forward = true;
        }
    }
    if (!forward) {
        signs.push_back(fasterSign(remembered) < 0 ? -remembered : remembered);
    } else {
        breaks.push_back(tLast);
        signs.push_back(0);
    }
    // A trace that agrees throughout leaves the breaks tFirst and tLast with two zero signs and
    // returns true. Even a single touch adds two breaks and makes the result false.
    return breaks.size() == 2 && signs.front() == 0 && signs.back() == 0 && loopSigns.empty();
}

void KrxInterpol::FindNearestChordMidpoints(int c, const Krx2AxesArray& points, std::vector<double>& distances,
                                            std::vector<double>& parameters) {
    distances.clear();
    parameters.clear();
    if (c < 0 || c + 6 > m_dimension || m_count < 1 || points.GetColumnCount() < 3) {
        return;
    }
    const int n = points.GetRowCount();
    distances.assign(static_cast<size_t>(n), 0.0);
    parameters.assign(static_cast<size_t>(n), 0.0);
    const int dim = m_dimension;
    auto midpoint = [&](int k, double* m) {
        const double* row = RowAt(k);
        for (int i = 0; i < 3; ++i) {
            m[i] = 0.5 * (row[c + i] + row[c + 3 + i]);
        }
    };
    KrxInterpolCCFunc function(this, c);
    function.SetTolerances(100.0, 0.1 * m_tolerance);
    // With one sample, or without increasing parameters, there is nothing to solve between
    // samples, and the nearest sample stays the answer.
    const bool solvable = m_count >= 2 && m_increasing;
    for (int p = 0; p < n; ++p) {
        const double point[3] = {points.Get(p, 0), points.Get(p, 1), points.Get(p, 2)};
        double best = 0.0;
        // The -1 makes the first sample count whatever its distance. As the table has at least one
        // sample, the index is valid after the loop.
        int bestSample = -1;
        for (int k = 0; k < m_count; ++k) {
            double m[3];
            midpoint(k, m);
            const double e0 = m[0] - point[0];
            const double e1 = m[1] - point[1];
            const double e2 = m[2] - point[2];
            const double sum = e0 * e0 + e1 * e1 + e2 * e2;
            if (bestSample < 0 || sum < best) {
                best = sum;
                bestSample = k;
            }
        }
        // The nearest sample is stored first as the fallback, and a successful solve replaces it.
        distances[static_cast<size_t>(p)] = std::sqrt(best);
        parameters[static_cast<size_t>(p)] = m_parameters[static_cast<size_t>(bestSample)];
        if (!solvable || distances[static_cast<size_t>(p)] < 0.1 * m_tolerance) {
            continue;
        }
        if (bestSample == 0 || bestSample == m_count - 1) {
            // Beyond an end of the trace the sample itself is the answer.
            double m[3];
            midpoint(bestSample, m);
            const double* row = RowAt(bestSample);
            double slope = 0.0;
            for (int i = 0; i < 3; ++i) {
                // The sum is half the derivative of the squared distance by the parameter.
                // Positive at the first sample or negative at the last, it means that the distance
                // grows towards the inside of the table. An offset (1, 0, 0) with midpoint
                // derivative (2, 0, 0) gives 2, so the first sample is kept.
                slope += (m[i] - point[i]) * 0.5 * (row[dim + c + i] + row[dim + c + 3 + i]);
            }
            if ((bestSample == 0 && slope > 0.0) || (bestSample == m_count - 1 && slope < 0.0)) {
                continue;
            }
        }
        function.SetPoint(point);
        double x = parameters[static_cast<size_t>(p)];
        if (function.Solve(&x) > 0) {
            distances[static_cast<size_t>(p)] = function.GetResidualNorm();
            parameters[static_cast<size_t>(p)] = x;
        }
    }
}
