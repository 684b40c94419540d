// Wire sampler: polyline of wire samples, grouped under bounding spheres on
// long wires, for fast approximate closest parameters.
#include "kernel/fitting/KrxWireSampler.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Up to this many intervals the samples stay one ungrouped list.
constexpr int kMaxUngroupedIntervals = 100;
// Every how many samples the first pass looks at, and how many polyline
// segments on each side of the best sample the refinement tries.
constexpr int kScanStride = 5;
constexpr int kRefineSegments = 5;
// Start of a bounding box that any point shrinks.
constexpr double kBoxStart = 7.7e17;
// Most intervals a step may ask for: beyond it the samples would not fit in
// memory (and their count not in an int).
constexpr double kMaxIntervals = 1.0e7;

}  // namespace

void KrxWireSampler::Clear() {
    m_sampleCount = 0;
    m_groupCount = 0;
    m_length = 0.0;
    m_start = 0.0;
    m_parameterPerLength = 1.0;
    m_samples.Resize(0, 3, false);
    m_groupCenters.Resize(0, 3, false);
}

bool KrxWireSampler::Build(KrxWire& wire, double step) {
    Clear();
    if (!(step > 0.0) || !std::isfinite(step) || wire.GetCurveCount() <= 0 || !wire.IsParametrised()) {
        return false;
    }
    const double length = wire.GetEndParameter();
    std::vector<double> junctions;
    const double chained = wire.GetJunctionParameters(junctions);
    const double start = wire.GetJunctionParameter(0);
    if (!std::isfinite(length) || !std::isfinite(start) || !std::isfinite(chained)) {
        return false;
    }
    const double intervals = std::fabs(length) / step;
    if (!(intervals <= kMaxIntervals)) {
        return false;
    }
    // The samples lie at equal parameter steps; the polyline refinement
    // turns chord lengths back into parameters with this factor (the
    // reparametrisation's scale; 1 for an arc-length parameter).
    double perLength = 1.0;
    if (chained > 0.0 && length != 0.0) {
        perLength = length / chained;
    }
    int b = static_cast<int>(intervals);
    int g = 0;
    int n = b + 1;
    if (b > kMaxUngroupedIntervals) {
        g = static_cast<int>(std::sqrt(static_cast<double>(b))) + 1;
        n = g * g;
        b = n - 1;
    }
    m_samples.Resize(n, 3, false);
    for (int i = 0; i < n; ++i) {
        // b is 0 only for a single sample, which sits at the start.
        const double w = b > 0 ? start + static_cast<double>(i) * length / static_cast<double>(b) : start;
        wire.Evaluate(w, m_samples.GetRowPointer(i), nullptr, nullptr, nullptr);
    }
    m_sampleCount = n;
    m_length = length;
    m_start = start;
    m_parameterPerLength = perLength;

    if (g > 0) {
        m_groupCount = g;
        m_groupCenters.Resize(g, 3, false);
        if (m_groupRadius.size() < static_cast<std::size_t>(g)) {
            m_groupRadius.resize(static_cast<std::size_t>(g));
            m_groupDistance.resize(static_cast<std::size_t>(g));
        }
        // The step as a length along the wire.
        const double spacing = step / std::fabs(perLength);
        for (int k = 0; k < g; ++k) {
            double lo[3] = {kBoxStart, kBoxStart, kBoxStart};
            double hi[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
            for (int i = k * g; i < (k + 1) * g; ++i) {
                const double* q = m_samples.GetRowPointer(i);
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], q[c]);
                    hi[c] = std::max(hi[c], q[c]);
                }
            }
            double* centre = m_groupCenters.GetRowPointer(k);
            Vec3MidPoint(lo, hi, centre);
            m_groupRadius[static_cast<std::size_t>(k)] = 0.5 * (Vec3Distance(lo, hi) + spacing);
        }
    }
    return true;
}

double KrxWireSampler::SampleDistance2(int i, const double* point) const {
    return Vec3SquaredDistance(m_samples.GetRowPointer(i), point);
}

void KrxWireSampler::RefineOnSegments(int from, int to, const double* point, double& best, double& result) const {
    const int c = m_sampleCount - 1;
    from = std::max(from, 0);
    to = std::min(to, c);
    const double s = m_length / static_cast<double>(c);
    for (int d = from; d < to; ++d) {
        const double* q0 = m_samples.GetRowPointer(d);
        const double* q1 = m_samples.GetRowPointer(d + 1);
        double w[3];
        double r[3];
        Vec3Subtract(q1, q0, w);
        Vec3Subtract(point, q0, r);
        const double ww = Vec3SquaredLength(w);
        const double m = ww < 1e-24 ? 0.0 : Vec3Dot(r, w) / ww;
        double foot[3];
        double parameter;
        if (m < 0.01) {
            Vec3Copy(q0, foot);
            parameter = static_cast<double>(d) * s;
        } else if (m > 0.99) {
            Vec3Copy(q1, foot);
            parameter = static_cast<double>(d + 1) * s;
        } else {
            Vec3AddScaled(q0, m, w, foot);
            parameter = static_cast<double>(d) * s + m * std::sqrt(ww) * m_parameterPerLength;
        }
        const double d2 = Vec3SquaredDistance(foot, point);
        if (d2 < best) {
            best = d2;
            result = parameter;
        }
    }
}

double KrxWireSampler::ClosestParameter(const double* point) {
    const int n = m_sampleCount;
    if (n <= 1) {
        // Nothing to search: the only sample (or nothing) sits at the start.
        return m_start;
    }
    const int c = n - 1;
    double best = std::numeric_limits<double>::infinity();
    int e = 0;
    auto scan = [&](int i) {
        const double d2 = SampleDistance2(i, point);
        if (d2 < best) {
            best = d2;
            e = i;
        }
    };
    if (m_groupCount > 0) {
        const int g = m_groupCount;
        int nearest = 0;
        for (int k = 0; k < g; ++k) {
            const double d = Vec3Distance(m_groupCenters.GetRowPointer(k), point);
            m_groupDistance[static_cast<std::size_t>(k)] = d;
            if (d < m_groupDistance[static_cast<std::size_t>(nearest)]) {
                nearest = k;
            }
        }
        const double bound =
            m_groupDistance[static_cast<std::size_t>(nearest)] + m_groupRadius[static_cast<std::size_t>(nearest)];
        int next = 0;
        for (int k = 0; k < g; ++k) {
            if (!(m_groupDistance[static_cast<std::size_t>(k)] - m_groupRadius[static_cast<std::size_t>(k)] < bound)) {
                continue;
            }
            int i = std::max(k * g, next);
            for (; i < (k + 1) * g; i += kScanStride) {
                scan(i);
            }
            next = i;
        }
    } else {
        for (int i = 0; i < n; i += kScanStride) {
            scan(i);
        }
    }
    const double s = m_length / static_cast<double>(c);
    double result = static_cast<double>(e) * s;
    // Segments on both sides of the best sample; a side that runs past an
    // end of the list continues at the other end (closed wires).
    const int lo = e - kRefineSegments;
    const int hi = e + kRefineSegments;
    RefineOnSegments(std::max(lo, 0), e, point, best, result);
    if (lo < 0) {
        RefineOnSegments(c + lo, c, point, best, result);
    }
    RefineOnSegments(e, std::min(hi, c), point, best, result);
    if (hi > c) {
        RefineOnSegments(0, hi - c, point, best, result);
    }
    return m_start + result;
}

double KrxWireSampler::ClosestParameter(const Krx3DPoint& point) { return ClosestParameter(point.GetData()); }
