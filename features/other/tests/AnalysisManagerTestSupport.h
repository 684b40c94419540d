// Analyses of the open document for the analysis manager's tests: real
// section and curvature analyses (each with its own colour parameter and
// "IndColor"), added to the analysis manager as a command adds them.
#pragma once

#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynSectionOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisDefinition.h"

#include <gtest/gtest.h>

namespace analysis_manager_test {

enum class Kind { Section, Curvature, WithoutOperator };

inline HevKrRefPtr<HevKrAnalysisDefinition> AddAnalysis(const char16_t* name, Kind kind, bool visible = true) {
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    HevKrRefPtr<HevKrAnalysisOperator> op;
    HevKrWString type(u"HevKrUnknown");
    if (kind == Kind::Section) {
        op = HevKrRefPtr<HevKrAnalysisOperator>(HevKrMakeRef<RynSectionOperator>().Get());
        type = HevKrWString(u"HevKrSection");
    } else if (kind == Kind::Curvature) {
        op = HevKrRefPtr<HevKrAnalysisOperator>(HevKrMakeRef<RynCurvatureOperator>().Get());
        type = HevKrWString(u"HevKrCurvature");
    }
    if (op) {
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    definition->Init(op, HevKrWString(name), type);
    if (!visible) definition->SetVisible(false, true);
    EXPECT_TRUE(HevKrAnalysisManager::Instance().AddAnalysis(definition.Get()));
    return definition;
}

// The colour parameter's components and the "IndColor" switch.
inline HevKrColor ColorOf(const HevKrAnalysisDefinition& definition) {
    HevKrColor color;
    definition.GetColor(color);
    return color;
}

inline bool IndividualColor(const HevKrAnalysisDefinition& definition) {
    const HevKrParList* list = definition.GetParameterList();
    return list != nullptr && list->GetBool(HevKrWString(u"IndColor"));
}

}  // namespace analysis_manager_test
