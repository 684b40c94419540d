// How far the four-sided blend's patch is from its conditions: the interior
// points and normals, the tangent planes and normal curvatures along the
// sides, recorded per sample in units of the tolerances, and knots inserted
// where those errors concentrate.
#include <algorithm>
#include <cmath>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/fitting/KrxIntervalSearch.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// Scales a to length one in place. The negated test also catches a NaN length; on false the vector
// is left as it was, so callers skip that sample.
bool Unit(double* a) {
    const double l = std::sqrt(Vec3Dot(a, a));
    if (!(l > 0.0)) {
        return false;
    }
    a[0] /= l;
    a[1] /= l;
    a[2] /= l;
    return true;
}

// x^T K y for the six tensor values a11, a12, a22, a13, a23, a33.
double TensorBilinear(const double* k, const double* x, const double* y) {
    const double kx0 = k[0] * x[0] + k[1] * x[1] + k[3] * x[2];
    const double kx1 = k[1] * x[0] + k[2] * x[1] + k[4] * x[2];
    const double kx2 = k[3] * x[0] + k[4] * x[1] + k[5] * x[2];
    return kx0 * y[0] + kx1 * y[1] + kx2 * y[2];
}

}  // namespace

// Projects each interior point onto the patch and drops those whose foot is not found or lies too
// near the border of the domain. Points, parameters and normals are thinned by one mask, so that
// row i of each still belongs to the same point.
void Krx4SideBlend::ProjectInteriorPoints(KrxNurbsDiPar& patch) {
    const int count = m_interiorPoints.GetRowCount();
    if (!m_hasInteriorPoints || count < 1) {
        return;
    }
    m_interiorParameters.Resize(count, 2, false);
    m_surfaceProjector.SetSurface(&patch);
    const double u0 = patch.GetStartU(), u1 = patch.GetEndU();
    const double v0 = patch.GetStartV(), v1 = patch.GetEndV();
    // The margin is 2% of the domain at each end: for u from 0 to 10 it is 0.2, and a foot at u =
    // 0.2 exactly is dropped because the comparisons are strict.
    const double mu = 0.02 * (u1 - u0), mv = 0.02 * (v1 - v0);
    KrxByteMask keep(static_cast<size_t>(count), 1);
    bool anyDropped = false;
    for (int i = 0; i < count; ++i) {
        const double* q = m_interiorPoints.GetRowPointer(i);
        double* uv = m_interiorParameters.GetRowPointer(i);
        const bool found = m_surfaceProjector.ProjectPoint(Krx3DPoint(q[0], q[1], q[2]), uv);
        // The parameters are read after found in the chain, so a failed projection's uv has no
        // influence.
        const bool inside = found && uv[0] > u0 + mu && uv[0] < u1 - mu && uv[1] > v0 + mv && uv[1] < v1 - mv;
        if (!inside) {
            keep[static_cast<size_t>(i)] = 0;
            anyDropped = true;
        }
    }
    if (anyDropped) {
        m_interiorPoints.KeepMasked(&keep, nullptr);
        m_interiorParameters.KeepMasked(&keep, nullptr);
        if (m_hasInteriorNormals) {
            m_interiorNormals.KeepMasked(&keep, nullptr);
        }
    }
}

// Reprojects the interior points onto the current patch and returns whether the worst distance and
// the worst normal deviation are both below tolerance. Without points it returns false with
// largest at 0, before the recorded interval errors or the stored normal error are touched.
bool Krx4SideBlend::MeasureInteriorPoints(KrxNurbsDiPar& patch, double& largest, bool record) {
    largest = 0.0;
    const int count = m_hasInteriorPoints ? m_interiorPoints.GetRowCount() : 0;
    if (count < 1) {
        return false;
    }
    if (record) {
        std::fill(m_intervalErrorsU.begin(), m_intervalErrorsU.end(), 0.0);
        std::fill(m_intervalErrorsV.begin(), m_intervalErrorsV.end(), 0.0);
    }
    if (m_interiorParameters.GetRowCount() != count) {
        m_interiorParameters.Resize(count, 2, false);
    }
    // The patch changes between calls: the projector samples it afresh.
    m_surfaceProjector.SetSurface(&patch);
    double largestNormal = 0.0;
    int guessU = -1;
    int guessV = -1;
    for (int i = 0; i < count; ++i) {
        const double* q = m_interiorPoints.GetRowPointer(i);
        double* uv = m_interiorParameters.GetRowPointer(i);
        m_surfaceProjector.ProjectPoint(Krx3DPoint(q[0], q[1], q[2]), uv);
        double s[3], su[3], sv[3];
        patch.EvaluateRaw(uv, false, false, s, su, sv);
        const double d[3] = {q[0] - s[0], q[1] - s[1], q[2] - s[2]};
        const double distance = std::sqrt(Vec3Dot(d, d));
        largest = std::max(largest, distance);
        // Errors are kept in units of their tolerance, which lets distances and normal deviations
        // share one scale: a distance of 0.002 against a tolerance of 0.001 gives 2, and anything
        // above 1 is out of tolerance.
        double relative = distance / m_positionTolerance;
        if (m_hasInteriorNormals && i < m_interiorNormals.GetRowCount()) {
            double n[3];
            Vec3Cross(su, sv, n);
            // Where the two derivatives are parallel or vanish there is no patch normal, and the
            // point counts by its distance alone.
            if (Unit(n)) {
                const double* g = m_interiorNormals.GetRowPointer(i);
                // For a unit target normal the length of this difference is 2 sin(angle / 2),
                // close to the angle in radians when small. Orientation counts: an opposite normal
                // gives 2.
                const double e[3] = {n[0] - g[0], n[1] - g[1], n[2] - g[2]};
                const double deviation = std::sqrt(Vec3Dot(e, e));
                largestNormal = std::max(largestNormal, deviation);
                relative = std::max(relative, deviation / m_angleTolerance);
            }
        }
        if (record) {
            const int nu = static_cast<int>(m_samplesU.size());
            const int nv = static_cast<int>(m_samplesV.size());
            if (nu > 1 && static_cast<int>(m_intervalErrorsU.size()) >= nu - 1) {
                // The clamp puts a foot on or beyond the last sample into the last interval, index
                // nu - 2, so the index stays within the nu - 1 intervals.
                guessU = std::min(std::max(KrxFindInterval(uv[0], m_samplesU.data(), nu, guessU), 0), nu - 2);
                // Several points may fall into one interval; the worst of them is kept, not their
                // sum.
                m_intervalErrorsU[static_cast<size_t>(guessU)] =
                    std::max(m_intervalErrorsU[static_cast<size_t>(guessU)], relative);
            }
            if (nv > 1 && static_cast<int>(m_intervalErrorsV.size()) >= nv - 1) {
                guessV = std::min(std::max(KrxFindInterval(uv[1], m_samplesV.data(), nv, guessV), 0), nv - 2);
                m_intervalErrorsV[static_cast<size_t>(guessV)] =
                    std::max(m_intervalErrorsV[static_cast<size_t>(guessV)], relative);
            }
        }
    }
    m_interiorNormalError = largestNormal;
    return largest < m_positionTolerance && largestNormal < m_angleTolerance;
}

// Compares the patch with the prescribed tangent planes and curvatures at the inner samples of
// each side. Sides 0 and 1 run along v, sides 2 and 3 along u, and opposite sides share one error
// array, so an entry holds the worse of the two.
bool Krx4SideBlend::MeasureBoundaryConditions(KrxNurbsDiPar& patch, double& angle, double& curvature) {
    std::fill(m_sampleErrorsU.begin(), m_sampleErrorsU.end(), 0.0);
    std::fill(m_sampleErrorsV.begin(), m_sampleErrorsV.end(), 0.0);
    angle = 0.0;
    curvature = 0.0;
    for (int side = 0; side < 4; ++side) {
        const int cont = m_continuity[side];
        const int n = SampleCount(side);
        const bool alongU = side >= 2;
        std::vector<double>& errors = alongU ? m_sampleErrorsU : m_sampleErrorsV;
        const int samples = static_cast<int>((alongU ? m_samplesU : m_samplesV).size());
        // With two samples or fewer there is no inner one, and with fewer parameters than side
        // samples SideSampleParameters would index past the end of its array.
        if (cont == 0 || n <= 2 || samples < n) {
            continue;
        }
        if (static_cast<int>(errors.size()) < n) {
            errors.resize(static_cast<size_t>(n), 0.0);
        }
        // The corner samples are left at zero here; InsertKnotsAtErrors fills them from their
        // neighbours.
        for (int i = 1; i + 1 < n; ++i) {
            double uv[2];
            SideSampleParameters(side, i, uv);
            double s[3], su[3], sv[3], suu[3], suv[3], svv[3];
            patch.EvaluateRaw(uv, true, true, s, su, sv, suu, suv, svv);
            double nh[3];
            Vec3Cross(su, sv, nh);
            if (!Unit(nh)) {
                continue;
            }
            const double* N = m_sampleNormals[side].GetRowPointer(i);
            const double* T = m_sampleTangents[side].GetRowPointer(i);
            double nt[3];
            Vec3Cross(N, T, nt);
            // For unit N and T at right angles, this is the sine of the patch normal's tilt about
            // T: a tilt of 0.01 radians gives about 0.01. The absolute value makes the result
            // independent of which way the patch normal points.
            const double a = std::fabs(Vec3Dot(nh, nt));
            angle = std::max(angle, a);
            double& e = errors[static_cast<size_t>(i)];
            e = std::max(e, a / m_angleTolerance);
            if (cont >= 2 && m_sampleCurvature[side].GetRowCount() > i) {
                // The curvature is compared in the direction across the side, hence the v
                // derivatives for a side along u.
                const double* x = alongU ? sv : su;
                const double* xx = alongU ? svv : suu;
                const double q = Vec3Dot(x, x);
                const double* K = m_sampleCurvature[side].GetRowPointer(i);
                // Dividing by the squared length removes the parametrisation's speed: doubling x
                // multiplies both the bilinear form and q by four.
                const double kt = q > 0.0 ? TensorBilinear(K, x, x) / q : 0.0;
                const double kp = Vec3Dot(xx, N) / std::max(q, 1e-8);
                // The difference is nearly absolute for small curvatures and relative for large
                // ones. With a scale of 1, curvatures 3 and 4 give 1 / (5 + 1), about 0.17.
                const double r = std::fabs(kp - kt) / (std::sqrt(kp * kp + kt * kt) * m_toleranceScale + 1.0);
                curvature = std::max(curvature, r);
                e = std::max(e, r / m_curvatureTolerance);
            }
        }
    }
    return angle < m_angleTolerance && curvature < m_curvatureTolerance;
}

// Adds at most one knot to each original span that holds a sample error above 1, at the middle of
// the span's error mass. Returns the number inserted, 0 when this direction is not fitted or has
// fewer than three samples, and -1 when a knot lands at an unexpected index; knots inserted before
// that remain.
int Krx4SideBlend::InsertKnotsAtErrors(KrxKnotVector& knots, bool u) {
    if (u ? !m_fitU : !m_fitV) {
        return 0;
    }
    const std::vector<double>& s = u ? m_samplesU : m_samplesV;
    std::vector<double> e = u ? m_sampleErrorsU : m_sampleErrorsV;
    const int n = std::min(static_cast<int>(s.size()), static_cast<int>(e.size()));
    if (n < 3) {
        return 0;
    }
    // The ends were not measured, so each takes half its neighbour's error: 3 beside a corner
    // gives 1.5, still enough to mark the span.
    e[0] = e[1] / 2.0;
    e[static_cast<size_t>(n - 1)] = e[static_cast<size_t>(n - 2)] / 2.0;
    std::vector<double> mass(static_cast<size_t>(n), 0.0);
    for (int j = 1; j < n; ++j) {
        // The 0.2 makes the mass rise even where the errors are zero, which keeps the later
        // division by a mass difference valid. Errors 2, 4, 0, 0 give masses 0, 6.2, 10.4, 10.6.
        mass[static_cast<size_t>(j)] = mass[static_cast<size_t>(j - 1)] + 0.2 + e[static_cast<size_t>(j - 1)] +
                                       e[static_cast<size_t>(j)];
    }
    // Cumulative mass at parameter t, linear between the samples.
    auto massAt = [&](double t) {
        if (t <= s[0]) {
            return mass[0];
        }
        for (int j = 1; j < n; ++j) {
            if (t <= s[static_cast<size_t>(j)]) {
                // The first j that passes has t above s[j - 1], so the divisor is positive even if
                // samples repeat.
                const double f = (t - s[static_cast<size_t>(j - 1)]) /
                                 (s[static_cast<size_t>(j)] - s[static_cast<size_t>(j - 1)]);
                return mass[static_cast<size_t>(j - 1)] +
                       f * (mass[static_cast<size_t>(j)] - mass[static_cast<size_t>(j - 1)]);
            }
        }
        return mass[static_cast<size_t>(n - 1)];
    };
    const int order = knots.GetOrder();
    // Order 4 gets a simple knot and order 6 a double one; in B-spline terms this leaves C2 at
    // order 4 and C3 above it.
    const int multiplicity = std::max(order - 4, 1);
    int inserted = 0;
    int sample = 0;
    double spanStart = knots.GetFirstKnot();
    // Spans of the original knots, walked in order; an insertion moves the
    // index of every later knot by one.
    const std::vector<double> original = knots.GetKnots();
    for (size_t k = 1; k < original.size(); ++k) {
        const double end = original[k];
        const double startMass = massAt(spanStart);
        const double endMass = massAt(end);
        bool above = false;
        while (sample < n && s[static_cast<size_t>(sample)] <= end) {
            if (s[static_cast<size_t>(sample)] >= spanStart && e[static_cast<size_t>(sample)] > 1.0) {
                above = true;
            }
            ++sample;
        }
        if (sample > 0 && s[static_cast<size_t>(sample - 1)] == end) {
            // A sample on the end knot belongs to the next span as well.
            --sample;
        }
        if (above) {
            // Continuing with masses 0, 6.2, 10.4, 10.6 at samples 0, 1, 2, 3 and one span over
            // them all, m is 5.3 and the knot goes to 5.3 / 6.2, about 0.85, close to the large
            // errors.
            const double m = 0.5 * (startMass + endMass);
            double t = end;
            for (int j = 1; j < n; ++j) {
                if (mass[static_cast<size_t>(j)] > m) {
                    t = s[static_cast<size_t>(j - 1)] +
                        (s[static_cast<size_t>(j)] - s[static_cast<size_t>(j - 1)]) *
                            (m - mass[static_cast<size_t>(j - 1)]) /
                            (mass[static_cast<size_t>(j)] - mass[static_cast<size_t>(j - 1)]);
                    break;
                }
            }
            // For knots 0, 1, 2 with both spans marked, the first new knot is expected at index 1
            // and the second at 2 + 1 = 3.
            const int expected = static_cast<int>(k) + inserted;
            const int index = knots.InsertKnot(t, multiplicity, 0.0);
            if (index != expected) {
                return -1;
            }
            ++inserted;
        }
        spanStart = end;
    }
    return inserted;
}
