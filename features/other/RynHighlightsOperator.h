// The surface-shading analysis operator: its parameter record drives the
// seven shading analyses at once (highlight lines, split lines, flat spots,
// curvature, rendering, depth and radius colouring; "ShadingType" selects
// the one shown). The analyses read the record and draw; the operator's own
// computation is the interruptible flat-spot search.
#pragma once

#include "model/features/HevKrBuildOperator.h"

#include <vector>

class RynHighlightsOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynHighlightsOperator, HevKrBuildOperator)

    RynHighlightsOperator();
    ~RynHighlightsOperator() override;

    // A fresh copy of the "HevKrXHighlights" template (built and registered
    // on first use), with "FullTreeUpdate" false.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // The flat-spot search is not part of this operator yet: nothing runs and
    // the answer is 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    bool CanExecute() override;
    // Tells the shading display of the operator's feature to go: publishes
    // the feature's delete event through the feature dispatcher.
    void ReleaseFeatureDisplay();
    // The build operator's name of it, called when the feature goes.
    void OnDelete() override;

    // The host display's largest texture edge; -1 when the display cannot
    // tell.
    static int QueryMaxTextureSize();

private:
    std::vector<HevKrRefPtr<HevKrTopObject>> m_surfaces;
};
