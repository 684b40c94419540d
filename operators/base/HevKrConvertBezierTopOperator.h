// Converts its input object into Bezier form (single-span faces and edges).
// It is given the input, run, and its output is taken.
#pragma once

#include "framework/HevKrConfig.h"
#include "framework/HevKrOperator.h"
#include "topology/HevKrTopObject.h"

// The conversion comes later; until then the operator has no implementation,
// its run fails and it answers no result.
class HevKrConvertBezierTopOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrConvertBezierTopOperator, HevKrOperator)

public:
    // The configuration may be null.
    explicit HevKrConvertBezierTopOperator(HevKrConfig* config);
    ~HevKrConvertBezierTopOperator() override;

    void SetInput(HevKrTopObject* object);
    // Converts the input; false when there is nothing converted.
    bool Execute() override;
    // The converted object; empty when the run gave none (whatever `out`
    // held is released).
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const;

private:
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_input;
    HevKrRefPtr<HevKrTopObject> m_result;
};
