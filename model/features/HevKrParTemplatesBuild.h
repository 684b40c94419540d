// Shared between the two files that build the shared parameter templates:
// the empty template list and the builders of the coupling, flange-tool,
// adapter, matching and fill-edge templates.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"

class HevKrParFactory;

namespace HevKrParTemplatesBuild {

// An empty template list: kind 26 with ids and the given persist mode. A
// typed list starts with "FeatureName" = featureName and an empty
// "RootFeatureName" (unless rootFeatureName is given); an untyped one has
// neither (featureName null).
HevKrRefPtr<HevKrParList> MakeList(const char16_t* name, int persistMode, const char16_t* featureName = nullptr,
                                   const char16_t* rootFeatureName = u"");

HevKrRefPtr<HevKrParList> BuildCouplingParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildFlangeToolParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildAdapterFilletParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildAdapterSupportParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildCrvMatchingParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildMatchingParameter(HevKrParFactory& factory);
HevKrRefPtr<HevKrParList> BuildHFillEdgeParameter(HevKrParFactory& factory);

}  // namespace HevKrParTemplatesBuild
