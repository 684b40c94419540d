/*
 * Finds where a planar curve meets a straight line, by two separate routes that share the sampled
 * curve and the line data held in members. IntersectSegment walks the rows of a segment; for a row
 * it picks a start with NearestSample, refines it with SearchCrossing and shrinks the open window
 * m_lineStart..m_lineEnd by what was covered. SolveLineCrossing hands a single line to the base's
 * solver, which works through Evaluate, ComputeJacobian and IsDone. NearestSample must run after
 * the line members are set, and before SearchCrossing, because it also sets the step limit. Each
 * query overwrites this shared state, so one object cannot serve two queries at the same time.
 */
#include "kernel/queries/Krx2DCrvIntersect.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmall = 1e-8;
constexpr int kMaxIterations = 20;
constexpr int kMaxHalvings = 10;
// Must stay larger than kEndSlack: after a crossing at s the window restarts at s + 1e-5 and
// accepts from s + 9e-6, so the same s is not reported twice.
constexpr double kRowGap = 1e-5;
constexpr double kEndSlack = 1e-6;

double Cross2(const double* a, const double* b) {
    return a[0] * b[1] - a[1] * b[0];
}

double Dot2(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1];
}

// True when h makes progress towards the root from f: on f's side of
// -0.9 f and strictly smaller in magnitude than f.
bool Accepts(double f, double h) {
    // The sign may flip, but only to a value clearly smaller in size, which rules out bouncing
    // between the two sides. For f = 1 the accepted range is -0.9 < h < 1.
    if (f > 0.0) {
        return h > -0.9 * f && h < f;
    }
    return h < -0.9 * f && h > f;
}

}  // namespace

// A null curve is accepted here; IntersectSegment and SolveLineCrossing then return false.
Krx2DCrvIntersect::Krx2DCrvIntersect(KrxNurbsMonoForm* curve) : KrxFunctionMN(2, 2, 1, 0), m_curve(curve) {}

Krx2DCrvIntersect::~Krx2DCrvIntersect() = default;

// Runs once per object, on the first query that gets past its input checks. The curve must keep
// its shape afterwards, since later queries reuse these points.
void Krx2DCrvIntersect::BuildSamples() {
    m_samplesBuilt = true;
    m_sampleParameters.clear();
    m_samplePoints.clear();
    const KrxKnotVector& kv = m_curve->GetKnotVectorConst();
    const std::vector<double>& knots = kv.GetKnots();
    const int k = kv.GetNumberOfKnots();
    if (k < 3) {
        const double u0 = m_curve->GetStartParameter();
        const double u1 = m_curve->GetEndParameter();
        m_sampleParameters = {u0, (2.0 * u0 + u1) / 3.0, (u0 + 2.0 * u1) / 3.0, u1};
    } else {
        for (int i = 0; i < k; ++i) {
            m_sampleParameters.push_back(knots[static_cast<std::size_t>(i)]);
            // Puts an extra sample into the first and the last span. Knots 0, 1, 2, 3 give 0, 0.5,
            // 1, 2, 2.5, 3, still in ascending order, which the step limit in NearestSample relies
            // on.
            if (i == 0 || i == k - 2) {
                m_sampleParameters.push_back(0.5 * (knots[static_cast<std::size_t>(i)] +
                                                    knots[static_cast<std::size_t>(i + 1)]));
            }
        }
    }
    m_sampleCount = static_cast<int>(m_sampleParameters.size());
    m_curveStart = m_sampleParameters.front();
    m_curveEnd = m_sampleParameters.back();
    // Points are stored flat as x, y pairs, so sample i starts at index 2 * i.
    m_samplePoints.resize(static_cast<std::size_t>(2 * m_sampleCount));
    for (int i = 0; i < m_sampleCount; ++i) {
        m_curve->EvaluateFormRaw(m_sampleParameters[static_cast<std::size_t>(i)], true, 0,
                                 &m_samplePoints[static_cast<std::size_t>(2 * i)]);
    }
}

void Krx2DCrvIntersect::NearestSample(double& u, double& t) {
    double best = 7.7e17;
    int bestIndex = 0;
    for (int i = 0; i < m_sampleCount; ++i) {
        const double* x = &m_samplePoints[static_cast<std::size_t>(2 * i)];
        const double d[2] = {x[0] - m_linePoint[0], x[1] - m_linePoint[1]};
        // Point mode compares squared distances to m_linePoint. Line mode compares distances to
        // the infinite line, which the cross product gives directly because m_direction has unit
        // length.
        const double measure = m_pointMode ? Dot2(d, d) : std::fabs(Cross2(d, m_direction));
        // On a tie the earlier sample stays. If no measure falls below the starting bound, sample
        // 0 is used.
        if (measure < best) {
            best = measure;
            bestIndex = i;
        }
    }
    const double* x = &m_samplePoints[static_cast<std::size_t>(2 * bestIndex)];
    u = m_sampleParameters[static_cast<std::size_t>(bestIndex)];
    if (!m_pointMode) {
        const double d[2] = {x[0] - m_linePoint[0], x[1] - m_linePoint[1]};
        t = Dot2(d, m_direction);
    }
    const std::vector<double>& p = m_sampleParameters;
    const std::size_t i = static_cast<std::size_t>(bestIndex);
    if (m_sampleCount < 2) {
        m_maxStep = 1.0;
    } else if (bestIndex == 0) {
        m_maxStep = p[1] - p[0];
    } else if (bestIndex == m_sampleCount - 1) {
        m_maxStep = p[i] - p[i - 1];
    } else {
        // Limits a step to about the local sample spacing, so that the search stays near the
        // sample it started from. With samples 0, 0.5, 1, 2 and the best at 1, the limit is 0.5 *
        // (2 - 0.5) = 0.75.
        m_maxStep = 0.5 * (p[i + 1] - p[i - 1]);
    }
}

double Krx2DCrvIntersect::SignedDistance(double u, double* point, double* d1, double* d2) const {
    m_curve->EvaluateFormRaw(u, true, 0, point, d1, d2);
    const double d[2] = {point[0] - m_linePoint[0], point[1] - m_linePoint[1]};
    return Cross2(d, m_direction);
}

// Follows f, the signed distance from the line, to zero with steps from its second-order
// expansion, each one limited and halved until Accepts agrees. Even on failure u and s hold the
// last point reached, and IntersectSegment uses that s to move its window.
bool Krx2DCrvIntersect::SearchCrossing(double& u, double& s) {
    double c[2], c1[2], c2[2];
    double f = SignedDistance(u, c, c1, c2);
    double w = m_lineEnd - m_lineStart;
    double envelope = 10.0;
    for (int i = 0;; ++i) {
        // s is measured from the segment start, not from m_linePoint, so that values from
        // different rows can be compared with one window.
        const double rel[2] = {c[0] - m_segmentStart[0], c[1] - m_segmentStart[1]};
        s = Dot2(rel, m_direction);
        // The margin w starts as the full window width and shrinks tenfold per accepted step, so
        // early points may stray but later ones must close in on the window.
        if (s < m_lineStart - w || s > m_lineEnd + w) {
            return false;
        }
        if (i > 5) {
            // From the seventh round on, progress has to be fast: |f| may be at most 10, then 1,
            // then 0.1 and so on, otherwise the search gives up.
            if (std::fabs(f) > envelope) {
                return false;
            }
            envelope /= 10.0;
        }
        if (std::fabs(f) < m_tolerance) {
            break;
        }
        if (i >= kMaxIterations) {
            return false;
        }
        const double f1 = Cross2(c1, m_direction);
        const double f2 = Cross2(c2, m_direction);
        double delta;
        if (std::fabs(f1) < kSmall) {
            // Tangency: the parabola f + f'' d^2 / 2 reaches 0 only when the
            // curve bends towards the line.
            if (std::fabs(f2) < kSmall || f2 * f > -kSmall * std::fabs(f)) {
                return false;
            }
            delta = std::sqrt(-2.0 * f / f2);
            // Both signs of the root solve the parabola; the one that moves along the tangent
            // towards m_linePoint is taken.
            const double back[2] = {m_linePoint[0] - c[0], m_linePoint[1] - c[1]};
            if (Dot2(back, c1) < 0.0) {
                delta = -delta;
            }
        } else if (std::fabs(f2) < kSmall * std::fabs(f)) {
            // The curvature is negligible here, and dividing by f2 would be unstable, so a plain
            // Newton step is used.
            delta = -f / f1;
        } else {
            const double disc = f1 * f1 - 2.0 * f * f2;
            if (disc < kSmall * m_tolerance) {
                // The parabola does not properly reach zero, so step to its extremum, where it
                // comes closest to the line.
                delta = -f1 / f2;
            } else {
                // Giving the root the sign of f1 selects the zero nearer to u. For f = 1, f1 = -3,
                // f2 = 4 the discriminant is 1 and delta = (-1 + 3) / 4 = 0.5; the other zero lies
                // at 1.
                delta = ((f1 < 0.0 ? -1.0 : 1.0) * std::sqrt(disc) - f1) / f2;
            }
        }
        if (std::fabs(delta) > m_maxStep) {
            delta = delta < 0.0 ? -m_maxStep : m_maxStep;
        }
        double h = 0.0;
        double n[2], n1[2], n2[2];
        bool accepted = false;
        for (int k = 0; k < kMaxHalvings; ++k) {
            h = SignedDistance(u + delta, n, n1, n2);
            if (std::isfinite(h) && Accepts(f, h)) {
                accepted = true;
                break;
            }
            delta *= 0.5;
        }
        if (!accepted) {
            return false;
        }
        u += delta;
        f = h;
        // The trial point already carries its derivatives, so the next round needs no new
        // evaluation.
        for (int k = 0; k < 2; ++k) {
            c[k] = n[k];
            c1[k] = n1[k];
            c2[k] = n2[k];
        }
        w /= 10.0;
        m_parameterError = std::fabs(delta);
    }
    const double d[2] = {c[0] - m_linePoint[0], c[1] - m_linePoint[1]};
    m_pointDistance = Dot2(d, d);
    return s >= m_lineStart - kEndSlack && s <= m_lineEnd + kEndSlack;
}

// The rows must advance from start to end, since both walks skip or stop by comparing row
// coordinates with the window. results has to be a different array from points, because it is
// emptied before points is read.
bool Krx2DCrvIntersect::IntersectSegment(const Krx2AxesArray& points, Krx2AxesArray& results) {
    m_pointMode = true;
    results.Resize(0, 2, false);
    const int n = points.GetRowCount();
    if (m_curve == nullptr || n < 1 || points.GetColumnCount() < 2) {
        return false;
    }
    m_segmentStart[0] = points.Get(0, 0);
    m_segmentStart[1] = points.Get(0, 1);
    double dir[2] = {points.Get(n - 1, 0) - m_segmentStart[0], points.Get(n - 1, 1) - m_segmentStart[1]};
    const double length = std::sqrt(Dot2(dir, dir));
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    m_direction[0] = dir[0] / length;
    m_direction[1] = dir[1] / length;
    if (!m_samplesBuilt) {
        BuildSamples();
    }
    m_lineStart = 0.0;
    m_lineEnd = length;

    auto rowCoordinate = [&](int r) {
        const double d[2] = {points.Get(r, 0) - m_segmentStart[0], points.Get(r, 1) - m_segmentStart[1]};
        return Dot2(d, m_direction);
    };
    auto appendCrossing = [&](double u, double s) {
        const double row[2] = {u, s};
        results.AppendRows(row, 1);
    };

    // Forward walk until the first crossing.
    bool forwardFound = false;
    for (int r = 0; r < n && !forwardFound; ++r) {
        m_linePoint[0] = points.Get(r, 0);
        m_linePoint[1] = points.Get(r, 1);
        double u = 0.0, unused = 0.0;
        NearestSample(u, unused);
        double c = rowCoordinate(r);
        // Rows that an earlier search has already passed are skipped. The first row is exempt
        // because its coordinate 0 equals the window start.
        if (r == 0 || c > m_lineStart + kRowGap) {
            double s = c;
            m_found = SearchCrossing(u, s);
            if (m_found) {
                appendCrossing(u, s);
                forwardFound = true;
            }
            // The window moves past the row or the point the search reached, whichever is further,
            // even when nothing was found.
            c = std::max(c, s);
            m_lineStart = c + kRowGap;
        }
        if (c > length + kEndSlack) {
            results.Resize(0, 2, false);
            return false;
        }
    }
    if (!forwardFound) {
        return false;
    }

    // Backward walk from the end over what the forward walk left.
    m_lineEnd = length;
    for (int r = n - 1; r >= 0; --r) {
        double c = rowCoordinate(r);
        if (c < m_lineStart + kRowGap) {
            break;
        }
        m_linePoint[0] = points.Get(r, 0);
        m_linePoint[1] = points.Get(r, 1);
        double u = 0.0, unused = 0.0;
        NearestSample(u, unused);
        // With length 10 and a crossing found at 7 from the last row, m_lineEnd becomes 6.99999;
        // rows at 9 and 8 are then skipped and a row at 6 is searched next.
        if (r == n - 1 || c < m_lineEnd - kEndSlack) {
            double s = c;
            m_found = SearchCrossing(u, s);
            if (m_found) {
                appendCrossing(u, s);
            }
            c = std::min(c, s);
            m_lineEnd = c - kRowGap;
        }
    }
    return results.GetRowCount() > 0;
}

void Krx2DCrvIntersect::Evaluate(const double* x, double* f) {
    double c[2];
    m_curve->EvaluateFormRaw(x[0], true, 0, c);
    f[0] = c[0] - m_linePoint[0] - m_direction[0] * x[1];
    f[1] = c[1] - m_linePoint[1] - m_direction[1] * x[1];
    m_residualGap = f[0] - f[1];
}

// Column 0 is the curve tangent and column 1 is -D. The call also does the bookkeeping for IsDone,
// which receives no arguments: it stores the variables, counts the iteration and tightens
// m_stepScale.
void Krx2DCrvIntersect::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double c[2], c1[2];
    m_curve->EvaluateFormRaw(x[0], true, 0, c, c1);
    j.Set(0, 0, c1[0]);
    j.Set(0, 1, -m_direction[0]);
    j.Set(1, 0, c1[1]);
    j.Set(1, 1, -m_direction[1]);
    m_lastVariables[0] = x[0];
    m_lastVariables[1] = x[1];
    ++m_iterationCount;
    m_stepScale *= 0.01;
}

bool Krx2DCrvIntersect::IsDone() {
    if (m_iterationCount > 10) {
        return true;
    }
    // m_stepScale starts at 100 and falls a hundredfold per Jacobian, so after six of them the
    // limit is 1e-10 * 1e10 = 1, and after seven 0.01.
    if (m_iterationCount > 5 && std::fabs(m_residualGap) > m_stepScale * 1e10) {
        return true;
    }
    // After the first Jacobian t may leave the window by one full width, after the second by a
    // hundredth of it. The window is whatever SetLineWindow or the last IntersectSegment left, and
    // its end must not lie below its start.
    const double d = (m_lineEnd - m_lineStart) * m_stepScale;
    const double t = m_lastVariables[1];
    return t < m_lineStart - d || t > m_lineEnd + d;
}

bool Krx2DCrvIntersect::SolveLineCrossing(const double* point, const double* direction, double& u, double& t,
                                          bool useStart) {
    const double len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
    if (m_curve == nullptr || !(len > 0.0) || !std::isfinite(len)) {
        return false;
    }
    m_linePoint[0] = point[0];
    m_linePoint[1] = point[1];
    m_direction[0] = direction[0] / len;
    m_direction[1] = direction[1] / len;
    // Has to precede NearestSample, which fills t only in line mode.
    m_pointMode = false;
    if (!m_samplesBuilt) {
        BuildSamples();
    }
    if (!useStart) {
        NearestSample(u, t);
    } else {
        m_maxStep = 1.0;
    }
    m_iterationCount = 0;
    m_stepScale = 100.0;
    SetTolerances(1.0, m_tolerance);
    double x[2] = {u, t};
    const int code = Solve(x);
    u = x[0];
    t = x[1];
    m_found = code == 1;
    return m_found;
}
