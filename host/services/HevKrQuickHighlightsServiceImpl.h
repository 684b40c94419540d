// The quick highlights on this host: the quick-analysis control's highlight
// switch drives a highlight-line shading analysis (HevKrHighlightsOperation)
// with a new highlight mapping, shown through the special materials of the
// shaded analysis mode.
#pragma once

#include "interaction/commands/HevKrQuickAnalysisControl.h"

class HevKrQuickHighlightsServiceImpl : public HevKrQuickHighlightsService {
public:
    HevKrRefPtr<HevKrBaseUnknown> Create(const HevKrRefPtr<HevKrParList>& parameters) override;
    void SetDisplayFlag(HevKrBaseUnknown& analysis, bool on) override;
    void Activate(HevKrBaseUnknown& analysis, const HevKrRefPtr<HevKrPartDocument>& document,
                  const HevKrRefPtr<HevKrFeatureInput>& input, bool firstActivation, bool keepInput,
                  bool fullUpdate, bool dynamicUpdate) override;
    void UpdateMapping(HevKrBaseUnknown& analysis, int code) override;
    void Deactivate(HevKrBaseUnknown& analysis, bool keepOutputListeners) override;
    // No registry of shading operations is kept here: the display is
    // redrawn with what the operations show.
    void UpdateCurrentOperation() override;
};
