// The feature and analysis type tables and the creators that answer from
// them: for each stored type name its code, the host command that edits it,
// whether the feature manager keeps definitions of it, and the build
// operator made for its code. Names compare exactly; lookups run from the
// first row and the first match wins.
//
// The build operators belong to the feature-operator subsystems; a code whose
// operator is not in this build creates none (null), like an unknown name.
// A created operator comes with its own copy of its type's parameter list.
#pragma once

#include <cstddef>

#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureCreator.h"

struct RynTypeRow {
    int code;
    const char16_t* typeName;
    const char16_t* commandName;
    bool managed;
};

// The rows in stored order: 30 feature types (not in code order) and 7
// analysis types.
const RynTypeRow* RynFeatureTypeRows(std::size_t* count);
const RynTypeRow* RynAnalysisTypeRows(std::size_t* count);

class RynFeatureCreator : public HevKrFeatureCreator {
    HEVKR_DECLARE_CLASS(RynFeatureCreator, HevKrFeatureCreator)
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override;
    int GetTypeCode(const HevKrWString& typeName) override;
    HevKrWString GetCommandName(const HevKrWString& typeName) override;
    // The command of the row with code 9.
    HevKrWString GetModelingCommandName() override;
    HevKrWString GetTypeName(int code) override;
    int GetFlag(const HevKrWString& typeName) override;
};

class RynAnalysisCreator : public HevKrAnalysisCreator {
    HEVKR_DECLARE_CLASS(RynAnalysisCreator, HevKrAnalysisCreator)
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override;
    int GetTypeCode(const HevKrWString& typeName) override;
    HevKrWString GetCommandName(const HevKrWString& typeName) override;
    HevKrWString GetTypeName(int code) override;
    int GetFlag(const HevKrWString& typeName) override;
};
