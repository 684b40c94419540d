// The build operator of the boundary curve ("HevKrXBoundary"): from a
// picked edge or boundary it takes the chain of edges the selection
// propagates to (within a gap and an angle tolerance, from a reference
// point) and joins them into one curve.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynBoundaryOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynBoundaryOperator, HevKrBuildOperator)

public:
    // Registers the parameter template on first use.
    RynBoundaryOperator();
    ~RynBoundaryOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a curve was made, 3 when not (no selection, a selection that
    // gives no topology, or propagation settings out of range: a mode other
    // than 0 to 3, tolerances that are negative or not finite). The mode is
    // not read.
    int Execute(int mode) override;
    // "BoundarySelection" holds at least one reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
};
