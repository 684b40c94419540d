// The face deviation measurement of the face offset operator, by samples:
// each face of the first body is sampled on a grid of its parameter box
// (points off the trimmed face are left out) and every sample's distance to
// the second body is found with the body's closest point. Installed by the
// plug-in's load (and by whoever needs the offset's reached distances).
#pragma once

#include "operators/base/HevKrOffsetTopOperator.h"

#include <memory>
#include <vector>

class HevKrFaceSampleDeviation : public HevKrFaceDeviationMeasure {
public:
    // False when either list is empty, the lists differ in length or the
    // sample count is below 2 or above kMaxSamples.
    bool SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char option,
                   int samples) override;
    // The smallest and the largest sample distance, each minus the nominal
    // distance, and the larger of their absolute values; false when no
    // sample was measured.
    bool GetExtremeDeviations(double nominal, double& minimum, double& maximum, double& largest) override;

    // Samples per parameter direction of one face, at most.
    static constexpr int kMaxSamples = 200;

private:
    std::vector<HevKrRefPtr<HevKrTopBody>> m_first;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_second;
    int m_samples = 0;
};

// Makes the sampled measurement the face offset operator's; returns the
// maker installed before.
HevKrFaceDeviationMaker HevKrInstallFaceSampleDeviation();
