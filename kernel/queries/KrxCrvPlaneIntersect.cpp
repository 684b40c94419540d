#include "kernel/queries/KrxCrvPlaneIntersect.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxSampling.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxNewtonSteps = 26;
constexpr int kMaxStepTrials = 10;
constexpr double kSmall = 1e-8;

double SignOf(double x) {
    return x < 0.0 ? -1.0 : 1.0;
}

}  // namespace

KrxCrvPlaneIntersect::KrxCrvPlaneIntersect() = default;

KrxCrvPlaneIntersect::KrxCrvPlaneIntersect(const Krx3DPoint& point, const Krx3DVector& normal,
                                           KrxNurbsMonoForm* curve) {
    SetCurve(curve);
    SetPlane(point, normal);
}

KrxCrvPlaneIntersect::KrxCrvPlaneIntersect(KrxNurbsMonoForm* curve) {
    SetCurve(curve);
}

KrxCrvPlaneIntersect::~KrxCrvPlaneIntersect() = default;

void KrxCrvPlaneIntersect::SetCurve(KrxNurbsMonoForm* curve) {
    m_curve = curve;
    m_intervalStart = 1.0;
    m_intervalEnd = 0.0;
    m_prepared = false;
    m_local = false;
}

void KrxCrvPlaneIntersect::SetInterval(double start, double end) {
    m_intervalStart = start;
    m_intervalEnd = end;
    m_prepared = false;
}

void KrxCrvPlaneIntersect::SetExtendedDomain(double margin) {
    if (m_curve != nullptr && margin > 0.0) {
        const KrxKnotVector& knots = m_curve->GetKnotVectorConst();
        m_intervalStart = knots.GetFirstKnot() - margin;
        m_intervalEnd = knots.GetLastKnot() + margin;
    } else {
        m_intervalStart = 1.0;
        m_intervalEnd = 0.0;
    }
    m_prepared = false;
}

void KrxCrvPlaneIntersect::SetPlane(const Krx3DPoint& point, const Krx3DVector& normal) {
    m_point = point;
    m_normal = normal;
    const double length = normal.Length();
    if (length > 0.0 && std::isfinite(length)) {
        m_normal = normal * (1.0 / length);
    }
    m_local = false;
}

void KrxCrvPlaneIntersect::SetPlaneAndStart(const Krx3DPoint& point, const Krx3DVector& normal, double start) {
    SetPlane(point, normal);
    m_t = start;
    m_local = true;
}

bool KrxCrvPlaneIntersect::PlaneUsable() const {
    const double length = m_normal.Length();
    return std::fabs(length - 1.0) < 1e-9 && std::isfinite(m_point.GetX()) && std::isfinite(m_point.GetY()) &&
           std::isfinite(m_point.GetZ());
}

bool KrxCrvPlaneIntersect::Intersect(const Krx3DPoint& point, const Krx3DVector& normal, double& t) {
    SetPlane(point, normal);
    return Solve(t);
}

bool KrxCrvPlaneIntersect::IntersectNear(const Krx3DPoint& point, const Krx3DVector& normal, double& t) {
    SetPlaneAndStart(point, normal, t);
    return Solve(t);
}

bool KrxCrvPlaneIntersect::Solve(double& t) {
    if (m_curve == nullptr || !PlaneUsable()) {
        t = m_t;
        return false;
    }
    // The curve is extended while an interval beyond its domain is searched;
    // its own setting comes back afterwards, so that other users of the
    // curve see no change.
    const bool extrapolation = m_curve->GetExtrapolation();
    bool found = false;
    if (Prepare()) {
        found = m_local ? LocalSearch() : (MarkCandidates(), GlobalSearch());
    }
    m_curve->SetExtrapolation(extrapolation ? 1 : 0);
    t = m_t;
    return found;
}

double KrxCrvPlaneIntersect::PlaneFunction(double t, double* m, double* o, double* c, double* d1) const {
    const int width = std::max(KrxCurveEvaluationWidth(*m_curve), 3);
    m_buffer.assign(static_cast<std::size_t>(3 * width), 0.0);
    double* P = m_buffer.data();
    double* D1 = P + width;
    double* D2 = D1 + width;
    const bool derivatives = m != nullptr || o != nullptr || d1 != nullptr;
    m_curve->EvaluateFormsRaw(t, true, P, derivatives ? D1 : nullptr, derivatives ? D2 : nullptr);
    if (m_curve->GetDimension() < 3) {
        P[2] = D1[2] = D2[2] = 0.0;
    }
    const Krx3DVector n = m_normal;
    const Krx3DVector q(m_point.GetX() - P[0], m_point.GetY() - P[1], m_point.GetZ() - P[2]);
    if (m != nullptr) {
        *m = -(n.GetX() * D1[0] + n.GetY() * D1[1] + n.GetZ() * D1[2]);
    }
    if (o != nullptr) {
        *o = -(n.GetX() * D2[0] + n.GetY() * D2[1] + n.GetZ() * D2[2]);
    }
    if (c != nullptr) {
        c[0] = P[0];
        c[1] = P[1];
        c[2] = P[2];
    }
    if (d1 != nullptr) {
        d1[0] = D1[0];
        d1[1] = D1[1];
        d1[2] = D1[2];
    }
    return n.Dot(q);
}

bool KrxCrvPlaneIntersect::Prepare() {
    if (m_prepared) {
        if (m_extended) {
            m_curve->SetExtrapolation(1);
        }
        return m_chordCount > 0;
    }
    const KrxKnotVector& knots = m_curve->GetKnotVectorConst();
    const double first = knots.GetFirstKnot();
    const double last = knots.GetLastKnot();
    int count = 0;
    if (m_intervalStart > m_intervalEnd) {
        m_intervalStart = first;
        m_intervalEnd = last;
        count = knots.GetNumberOfControlPoints();
    } else {
        count = CountGrevilleSamples(&knots, m_intervalStart, m_intervalEnd, 0.5);
    }
    m_extended = m_intervalStart < first || m_intervalEnd > last;
    if (m_extended) {
        m_curve->SetExtrapolation(1);
    }
    count = std::max(count, 2);
    DistributeGrevilleSamples(&knots, m_samples, count, m_intervalStart, m_intervalEnd);
    m_chordCount = count - 1;
    m_chordLengths.assign(static_cast<std::size_t>(m_chordCount), 0.0);
    m_midpoints.assign(static_cast<std::size_t>(3 * m_chordCount), 0.0);
    double a[3];
    double b[3];
    PlaneFunction(m_samples[0], nullptr, nullptr, a, nullptr);
    for (int i = 0; i < m_chordCount; ++i) {
        PlaneFunction(m_samples[i + 1], nullptr, nullptr, b, nullptr);
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            m_midpoints[3 * i + k] = 0.5 * (a[k] + b[k]);
            squared += (b[k] - a[k]) * (b[k] - a[k]);
            a[k] = b[k];
        }
        m_chordLengths[i] = std::sqrt(squared);
    }
    m_prepared = true;
    return m_chordCount > 0;
}

void KrxCrvPlaneIntersect::MarkCandidates() {
    m_candidates.assign(static_cast<std::size_t>(m_chordCount), 0);
    for (int i = 0; i < m_chordCount; ++i) {
        const Krx3DVector q(m_point.GetX() - m_midpoints[3 * i], m_point.GetY() - m_midpoints[3 * i + 1],
                            m_point.GetZ() - m_midpoints[3 * i + 2]);
        m_candidates[i] = m_chordLengths[i] > std::fabs(m_normal.Dot(q)) ? 1 : 0;
    }
}

bool KrxCrvPlaneIntersect::GlobalSearch() {
    if (m_chordCount <= 0) {
        return false;
    }
    const std::vector<double>& s = m_samples;
    double best = 7.7e77;
    bool found = false;
    double bestT = m_t;
    double bestAccuracy = 0.0;
    for (int i = 0; i < m_chordCount; ++i) {
        if (!m_candidates[i]) {
            continue;
        }
        m_t = 0.5 * (s[i] + s[i + 1]);
        m_maxStep = 0.5 * (s[i + 1] - s[i]);
        m_span = i;
        m_lower = (i == 0 ? s[i] : 0.5 * (s[i - 1] + s[i])) + m_tolerance;
        m_upper = (i == m_chordCount - 1 ? s[i + 1] : 0.5 * (s[i + 1] + s[i + 2])) - m_tolerance;
        if (Newton() && m_distance < best) {
            best = m_distance;
            bestT = m_t;
            bestAccuracy = m_accuracy;
            found = true;
        }
    }
    if (found) {
        m_t = bestT;
        m_accuracy = bestAccuracy;
        m_distance = best;
    }
    return found;
}

void KrxCrvPlaneIntersect::SetLocalSpan(int k) {
    m_span = k;
    m_lower = m_samples[k] + m_tolerance;
    m_upper = m_samples[k + 1] - m_tolerance;
    m_maxStep = 0.5 * (m_samples[k + 1] - m_samples[k]);
}

bool KrxCrvPlaneIntersect::LocalSearch() {
    if (!std::isfinite(m_t)) {
        return false;
    }
    int k = m_span;
    LocateSampleInterval(m_samples, static_cast<int>(m_samples.size()), m_t, k);
    SetLocalSpan(std::min(std::max(k, 0), m_chordCount - 1));
    return Newton();
}

bool KrxCrvPlaneIntersect::Newton() {
    const std::vector<double>& s = m_samples;
    const int sampleCount = static_cast<int>(s.size());
    double m = 0.0;
    double o = 0.0;
    double c[3];
    double d1[3];
    double e = PlaneFunction(m_t, &m, &o, c, d1);
    for (int step = 0;; ++step) {
        if (std::fabs(e) < m_tolerance) {
            const double a = std::max(std::fabs(m), 1e-6);
            m_accuracy = std::fabs(o) > 2.0 * m_tolerance * a * a
                             ? m_tolerance * std::sqrt(2.0 * m_tolerance / std::fabs(o))
                             : m_tolerance / a;
            m_distance = m_point.DistanceTo(Krx3DPoint(c[0], c[1], c[2]));
            return true;
        }
        if (step >= kMaxNewtonSteps || !std::isfinite(e)) {
            return false;
        }
        double v = 0.0;
        if (std::fabs(m) < kSmall) {
            if (std::fabs(o) < kSmall || o * e > -kSmall * std::fabs(e)) {
                return false;
            }
            v = std::sqrt(-2.0 * e / o);
            const double toward =
                d1[0] * (m_point.GetX() - c[0]) + d1[1] * (m_point.GetY() - c[1]) + d1[2] * (m_point.GetZ() - c[2]);
            if (toward < 0.0) {
                v = -v;
            }
        } else if (std::fabs(o) < kSmall * std::fabs(e)) {
            v = -e / m;
        } else {
            const double D = m * m - 2.0 * o * e;
            v = D < kSmall * m_tolerance ? -m / o : (SignOf(m) * std::sqrt(D) - m) / o;
        }
        if (std::fabs(v) > m_maxStep) {
            v = v < 0.0 ? -m_maxStep : m_maxStep;
        }
        bool accepted = false;
        double f = 0.0;
        for (int trial = 0; trial < kMaxStepTrials && !accepted; ++trial, v *= 0.5) {
            double next = m_t + v;
            const int k = m_span;
            if (next < m_lower) {
                if (m_local && k > 0) {
                    const double middle = 0.5 * (s[k - 1] + s[k]);
                    if (next < middle) {
                        next = middle;
                        v = next - m_t;
                    }
                    int located = k;
                    LocateSampleInterval(s, sampleCount, next, located);
                    SetLocalSpan(std::min(std::max(located, 0), m_chordCount - 1));
                } else if (next < s[k]) {
                    return false;
                }
            } else if (next < s[k]) {
                next = s[k];
                v = next - m_t;
            }
            if (next > m_upper) {
                if (m_local && k < m_chordCount - 1) {
                    const double middle = 0.5 * (s[k + 1] + s[k + 2]);
                    if (next > middle) {
                        next = middle;
                        v = next - m_t;
                    }
                    int located = k;
                    LocateSampleInterval(s, sampleCount, next, located);
                    SetLocalSpan(std::min(std::max(located, 0), m_chordCount - 1));
                } else if (next > s[k + 1]) {
                    return false;
                }
            } else if (next > s[k + 1]) {
                next = s[k + 1];
                v = next - m_t;
            }
            f = PlaneFunction(next, nullptr, nullptr, nullptr, nullptr);
            if ((f > -0.9 * e && f < e) || (f < -0.9 * e && f > e)) {
                accepted = true;
                m_t = next;
            }
        }
        if (!accepted) {
            return false;
        }
        e = PlaneFunction(m_t, &m, &o, c, d1);
    }
}
