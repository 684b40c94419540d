// Fast approximate closest parameter on a wire: the wire sampled into a
// polyline at (nearly) equal parameter steps. Up to 100 intervals the samples
// are kept as one list; above that they are grouped sqrt-many under bounding
// spheres, so that a query looks at the group centres and the samples of the
// few groups that can still hold the nearest point. A query scans every fifth
// candidate sample and then projects onto the ten polyline segments around
// the best one.
//
// A plain structure owned by its wire, which builds it on demand and refines
// its answers. The samples run over the wire's public parameter range: from
// the parameter of the parametrised stretch's start over the wire's end
// parameter length (negative for a reversed wire).
#pragma once

#include "kernel/linalg/Krx2AxesArray.h"

#include <vector>

class KrxWire;
class Krx3DPoint;

class KrxWireSampler {
public:
    KrxWireSampler() = default;
    KrxWireSampler(const KrxWireSampler&) = delete;
    KrxWireSampler& operator=(const KrxWireSampler&) = delete;
    ~KrxWireSampler() = default;

    // Samples the wire with the parameter step. With b = int(|L| / step)
    // intervals (L the wire's end parameter): b <= 100 gives b + 1 samples
    // without groups; otherwise g = int(sqrt(b)) + 1 groups of g samples. A
    // wire shorter than the step gets one sample, at its start. False (and an
    // empty sampler) for a step that is not positive and finite, a wire that
    // is empty or not parametrised, or a step so small that the samples could
    // not be held.
    bool Build(KrxWire& wire, double step);

    // Wire parameter of the polyline point nearest to the point. An empty
    // sampler answers 0, a single sample its parameter.
    double ClosestParameter(const double* point);
    double ClosestParameter(const Krx3DPoint& point);

    // ---- state
    int GetSampleCount() const { return m_sampleCount; }
    int GetGroupCount() const { return m_groupCount; }
    // Parameter length L covered by the samples (the wire's end parameter).
    double GetLength() const { return m_length; }
    // Parameter of sample 0.
    double GetStartParameter() const { return m_start; }
    const Krx2AxesArray& GetSamples() const { return m_samples; }
    const Krx2AxesArray& GetGroupCenters() const { return m_groupCenters; }
    double GetGroupRadius(int group) const { return m_groupRadius[static_cast<std::size_t>(group)]; }

private:
    void Clear();
    // Squared distance of sample i to the point.
    double SampleDistance2(int i, const double* point) const;
    // Tries the polyline segments [from, to) around the best sample.
    void RefineOnSegments(int from, int to, const double* point, double& best, double& result) const;

    int m_sampleCount = 0;
    int m_groupCount = 0;
    // Parameter length of the sampled range and its start.
    double m_length = 0.0;
    double m_start = 0.0;
    // Wire parameter per unit of length along the wire (1 for a wire
    // parametrised by arc length, the reparametrisation's scale otherwise).
    double m_parameterPerLength = 1.0;
    std::vector<double> m_groupRadius;
    std::vector<double> m_groupDistance;
    Krx2AxesArray m_samples;
    Krx2AxesArray m_groupCenters;
};
