#include "host/services/HevKrQuickHighlightsServiceImpl.h"

#include "analysis/shading/HevKrHighlightsMapping.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "model/document/HevKrDisplayServices.h"

namespace {

// Analyses this service did not make are left alone.
HevKrShadingOperation* Operation(HevKrBaseUnknown& analysis) {
    return dynamic_cast<HevKrShadingOperation*>(&analysis);
}

}  // namespace

HevKrRefPtr<HevKrBaseUnknown> HevKrQuickHighlightsServiceImpl::Create(const HevKrRefPtr<HevKrParList>& parameters) {
    if (!parameters) {
        return {};
    }
    return HevKrRefPtr<HevKrBaseUnknown>(HevKrMakeRef<HevKrHighlightsOperation>(parameters).Get());
}

void HevKrQuickHighlightsServiceImpl::SetDisplayFlag(HevKrBaseUnknown& analysis, bool on) {
    if (HevKrShadingOperation* operation = Operation(analysis)) {
        operation->SetDisplayFlag(on);
    }
}

void HevKrQuickHighlightsServiceImpl::Activate(HevKrBaseUnknown& analysis,
                                               const HevKrRefPtr<HevKrPartDocument>& document,
                                               const HevKrRefPtr<HevKrFeatureInput>& input, bool firstActivation,
                                               bool keepInput, bool fullUpdate, bool dynamicUpdate) {
    if (HevKrShadingOperation* operation = Operation(analysis)) {
        const HevKrRefPtr<HevKrHighlightsMapping> mapping = HevKrHighlightsMapping::Create();
        operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping.Get()), input, firstActivation, keepInput,
                            fullUpdate, dynamicUpdate);
    }
}

void HevKrQuickHighlightsServiceImpl::UpdateMapping(HevKrBaseUnknown& analysis, int code) {
    if (HevKrShadingOperation* operation = Operation(analysis)) {
        operation->UpdateMapping(code, false);
    }
}

void HevKrQuickHighlightsServiceImpl::Deactivate(HevKrBaseUnknown& analysis, bool keepOutputListeners) {
    if (HevKrShadingOperation* operation = Operation(analysis)) {
        operation->Deactivate(keepOutputListeners);
    }
}

void HevKrQuickHighlightsServiceImpl::UpdateCurrentOperation() { DeferredRedrawActiveDoc(); }
