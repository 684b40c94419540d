// The build operator of the curve-projection feature ("HevKrXProjection"):
// projects the input curves onto a support, normally, to the nearest points
// or along "Direction", and approximates the projected curves. The
// projection is the curve projection top operator's; this operator hands
// it every setting, runs it, reports its failures in "ZorProjectionDlgWnd"
// and writes its measures back ("ResultSegments", "Deviation",
// "SurfaceDeviation", "TangentDeviation"), only after a successful run.
#pragma once

#include "features/surface/RynDatumModelingOperator.h"

class HevKrParFactory;
class HevKrProjectionTopOperator;

class RynProjectionOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynProjectionOperator, RynDatumModelingOperator)

public:
    static constexpr const char* kMessageTable = "ZorProjectionDlgWnd";

    // Registers the template of "HevKrXProjection" once.
    RynProjectionOperator();
    ~RynProjectionOperator() override;
    RynProjectionOperator(const RynProjectionOperator&) = delete;
    RynProjectionOperator& operator=(const RynProjectionOperator&) = delete;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a valid result was made, 3 otherwise. The mode is not read.
    int Execute(int mode) override;
    // "InputCurve" and "Support" both reference at least one item.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // Hands the inputs and every setting of the list to the projection;
    // false without a journal or a projection operator.
    bool ConfigureTopOperator(HevKrProjectionTopOperator* projection);

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

protected:
    // The run of the projection; the result goes to out. Kept apart so that
    // the failure handling around it can be exercised.
    virtual void RunProjection(HevKrProjectionTopOperator& projection, HevKrRefPtr<HevKrTopObject>& out);
};
