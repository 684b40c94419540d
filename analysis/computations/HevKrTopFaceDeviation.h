// The largest distance between a measured face (or edge) and a reference
// face (or edge): a regular grid of samples on the measured entity is
// projected normally onto the reference, and the pair farthest apart above
// the tolerance is kept.
//
// Sample counts above kMaxSamples per direction are refused like counts of
// 1 or less (false, nothing changed).
#pragma once

#include "framework/HevKrOperator.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <cstdint>

class HevKrTmpDataPolyLine;

// What the face and edge measures share: the display settings, the tolerance
// and the farthest pair found so far.
class HevKrTopDeviationBase : public HevKrOperator {
public:
    void GetPoints(Krx3DPoint& foot, Krx3DPoint& point) const;
    double GetLargestDistance() const { return m_largest; }

    bool DisplaySamples = false;
    std::int32_t DisplayColor = 0;
    double Tolerance = 0.001;

protected:
    HevKrTopDeviationBase(int sampleCount, bool searchMargin)
        : m_sampleCount(sampleCount), m_searchMargin(searchMargin) {}

    // Draws the pair on `line` when there is one and keeps it when it is
    // farther apart than any before; true when kept.
    bool Keep(HevKrTmpDataPolyLine* line, const Krx3DPoint& point, const Krx3DPoint& foot);

    std::int32_t m_sampleCount;
    double m_largest = 0.0;
    bool m_searchMargin;
    Krx3DPoint m_point;
    Krx3DPoint m_foot;
};

class HevKrTopFaceDeviation : public HevKrTopDeviationBase {
    HEVKR_DECLARE_CLASS(HevKrTopFaceDeviation, HevKrOperator)
public:
    static constexpr int kMaxSamples = 10000;

    HevKrTopFaceDeviation(int sampleCount, const HevKrRefPtr<HevKrTopFace>& reference,
                          const HevKrRefPtr<HevKrTopFace>& measured, bool searchMargin);
    ~HevKrTopFaceDeviation() override;

    // True when a distance above the tolerance was found.
    bool Execute() override;

private:
    HevKrRefPtr<HevKrTopFace> m_reference;
    HevKrRefPtr<HevKrTopFace> m_measured;
};

class HevKrTopEdgeDeviation : public HevKrTopDeviationBase {
    HEVKR_DECLARE_CLASS(HevKrTopEdgeDeviation, HevKrOperator)
public:
    static constexpr int kMaxSamples = 10000000;

    HevKrTopEdgeDeviation(int sampleCount, const HevKrRefPtr<HevKrTopEdge>& reference,
                          const HevKrRefPtr<HevKrTopEdge>& measured, bool searchMargin);
    ~HevKrTopEdgeDeviation() override;

    bool Execute() override;

private:
    HevKrRefPtr<HevKrTopEdge> m_reference;
    HevKrRefPtr<HevKrTopEdge> m_measured;
};
