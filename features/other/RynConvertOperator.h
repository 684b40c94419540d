// The build operator of the conversion feature ("HevKrConvert"): the
// selected surfaces are fitted again with new NURBS surfaces of given orders
// ("Type" 0), fitted within a tolerance with orders up to a highest one
// (1), or cut exactly into single-span patches (2), through the single-span
// converter; picked curves are cut or fitted the same way. The build writes
// the conversion's deviation back into the list.
// Like the surface trim, the feature hides its input while it shows its
// result, and in freeform creation writes the result over the first input.
#pragma once

#include "features/other/RynTrimOperatorServices.h"
#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrParFactory;

class RynConvertOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynConvertOperator, HevKrBuildOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Registers the parameter template on first use.
    RynConvertOperator();
    ~RynConvertOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a result, 3 without (the mode is not read); no message.
    int Execute(int mode) override;
    // "Input" holds at least one reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    bool PrepareTrim() override;
    // Hides the input while the feature shows its result; shows it after a
    // failed build and when the result is written over it.
    void ApplyTrim(int option) override;

    // Only in freeform creation, and only when no input object is itself a
    // feature's result.
    bool RemovesInput();
    // Writes the result over the first input object; nothing unless
    // RemovesInput.
    void ReplaceInputObjects();

    // The results of the last build: one entry after a successful build.
    const ObjectList& GetResults() const { return m_results; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrFeatureInput* FindInput() const;

    ObjectList m_results;
};
