// Converts a trimmed face into a basic (untrimmed) face on a surface fitted
// to its trims. The conversion is not in this library yet: a run answers
// false, hands out no face, and the deviation stays not a number.
#pragma once

#include <limits>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrTopFace.h"

class HevKrConvertToBasicFaceTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrConvertToBasicFaceTopOperator, HevKrBaseUnknown)

public:
    explicit HevKrConvertToBasicFaceTopOperator(HevKrConfig* config);
    ~HevKrConvertToBasicFaceTopOperator() override;

    void SetInput(HevKrTopFace* face);
    // Two flags and the tolerance of the conversion (true, false and 0.05
    // until set).
    void SetOptions(bool first, bool second, double tolerance);
    virtual bool Execute();
    // The converted face; the reference is left as it is without one.
    void GetResult(HevKrRefPtr<HevKrTopFace>& out) const;
    // Not a number before a run.
    double GetDeviation() const { return m_deviation; }

    bool GetFirstOption() const { return m_first; }
    bool GetSecondOption() const { return m_second; }
    double GetTolerance() const { return m_tolerance; }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopFace> m_input;
    HevKrRefPtr<HevKrTopFace> m_result;
    bool m_first = true;
    bool m_second = false;
    double m_tolerance = 0.05;
    double m_deviation = std::numeric_limits<double>::quiet_NaN();
};

// A new converter holding the configuration; the slot's former content is
// released.
void CreateConvertToBasicFaceTopOperator(HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>& out, HevKrConfig* config);
