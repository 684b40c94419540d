// The operator of a feature command whose operator class is reached only by
// its feature type: the edited definition's operator when it is of that
// type, else a new one from the feature manager's installed creator (with
// its own parameter list). Null when neither gives one.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrFeatureDefinition;

struct RynCreatedFeatureOperator {
    HevKrRefPtr<HevKrBuildOperator> op;
    bool takenOver = false;  // the edited definition's operator
};

// Whether the operator is one of the feature type.
bool RynIsOperatorOfType(const HevKrBuildOperator* op, const char16_t* featureType);

RynCreatedFeatureOperator RynTakeOverOrCreateFeatureOperator(const HevKrRefPtr<HevKrFeatureDefinition>& edited,
                                                             const char16_t* featureType);
