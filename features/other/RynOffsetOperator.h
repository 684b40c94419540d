// The build operator of the surface offset feature ("HevKrOffset"): each
// selected surface object offset by a distance through the face offset
// operator, the smallest and largest offset distance reached reported back
// ("MinDistance", "MaxDistance"), and, optionally, the offsets written over
// the selected objects themselves.
#pragma once

#include "model/features/HevKrBuildOperator.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrParFactory;

class RynOffsetOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynOffsetOperator, HevKrBuildOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    RynOffsetOperator();
    ~RynOffsetOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a result, 3 without (the mode is not read; no messages).
    // Objects that cannot be offset (curves, meshes, a distance that is no
    // finite number or beyond any model) are skipped. A "MaxOrder" below 2
    // or above 16 is no surface order: nothing is offset and the distances
    // are left as they were.
    int Execute(int mode) override;
    // "Input" references something.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // Whether the result replaces the selected objects: "ModifyInput".
    bool RemovesInput();
    // With "ModifyInput", writes each item's offset over the object the item
    // references (items without an offset are left alone).
    void ReplaceInputObjects();

    // One entry per object of "Input" in the last build, empty where no
    // offset was made.
    const ObjectList& GetPerInputResults() const { return m_perInput; }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The reached distances before anything was measured.
    static constexpr double kNoMinimum = 1e59;
    static constexpr int kLowestOrder = 2;
    static constexpr int kHighestOrder = 16;

private:
    ObjectList m_perInput;
};
