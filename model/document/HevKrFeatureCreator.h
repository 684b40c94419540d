// The creator through which the feature manager makes build operators for
// feature type names (installed once when the plug-in loads).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class HevKrBuildOperator;

class HevKrFeatureCreator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureCreator, HevKrBaseUnknown)

    HevKrFeatureCreator() = default;
    ~HevKrFeatureCreator() override = default;

    // A new build operator for the type; null when the name is unknown.
    virtual HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) = 0;
    // The type code; 0 when unknown.
    virtual int GetTypeCode(const HevKrWString& typeName) = 0;
    // The command that edits features of the type.
    virtual HevKrWString GetCommandName(const HevKrWString& typeName) = 0;
    // The control-point modelling command.
    virtual HevKrWString GetModelingCommandName() = 0;
    virtual HevKrWString GetTypeName(int code) = 0;
    // 0 for the control-point modelling feature and unknown names (never in
    // the tree), 1 for every other type.
    virtual int GetFlag(const HevKrWString& typeName) = 0;
};
