// The objects and iso-line settings of the deviation operator's iso-line
// sampling. It computes nothing: its result is always empty.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopObject.h"

// A plain holder of settings: what the constructor and SetParameters store can be read back
// unchanged.
class HevKrTopIsolineOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopIsolineOperatorImpl, HevKrBaseUnknown)

public:
    // The vector is copied, so later changes to the caller's list do not show here, while the
    // objects themselves stay shared.
    HevKrTopIsolineOperatorImpl(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, HevKrTopObject* reference);
    ~HevKrTopIsolineOperatorImpl() override;

    void SetParameters(int sampleCount, double firstSpacing, int secondParameter, double secondSpacing);
    // Always empty.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const { out.Reset(); }

    int GetSampleCount() const { return m_sampleCount; }
    double GetFirstSpacing() const { return m_firstSpacing; }
    int GetSecondParameter() const { return m_secondParameter; }
    double GetSecondSpacing() const { return m_secondSpacing; }
    // Returns the member itself, so the reference is good for as long as this operator lives.
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetObjects() const { return m_objects; }

private:
    std::vector<HevKrRefPtr<HevKrTopObject>> m_objects;
    HevKrRefPtr<HevKrTopObject> m_reference;
    // One sample and spacings of 0.5 hold until SetParameters is called.
    int m_sampleCount = 1;
    double m_firstSpacing = 0.5;
    int m_secondParameter = 0;
    double m_secondSpacing = 0.5;
};
