// What the end-to-end runs read of the feature manager's definitions: those
// of a type or an operator class, the one that must be up to date, the
// objects an input references and the object a definition built.
#pragma once

#include <string>
#include <vector>

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace orvane_e2e {

// The feature manager's definitions of the type.
inline std::vector<HevKrFeatureDefinition*> E2eDefinitionsOfType(const char16_t* type)
{
    std::vector<HevKrFeatureDefinition*> out;
    for (const auto& d : HevKrFeatureManager::Instance().GetDefinitions()) {
        if (d && d->GetTypeName() == HevKrWString(type)) out.push_back(d.Get());
    }
    return out;
}

// The feature manager's definitions whose operator is of the class.
template <class Operator>
std::vector<HevKrFeatureDefinition*> E2eDefinitionsOf()
{
    std::vector<HevKrFeatureDefinition*> out;
    for (const auto& d : HevKrFeatureManager::Instance().GetDefinitions()) {
        if (d && dynamic_cast<Operator*>(d->GetOperator().Get())) out.push_back(d.Get());
    }
    return out;
}

// The one definition found (of `what`), of status 0; null (a fault)
// otherwise.
inline HevKrFeatureDefinition* E2eOneUpToDate(const std::vector<HevKrFeatureDefinition*>& found,
                                              const std::string& what, const std::string& when, E2eReport& report)
{
    report.Check(found.size() == 1, when + ": " + std::to_string(found.size()) + " " + what + " definitions");
    if (found.size() != 1) return nullptr;
    report.Check(found[0]->GetStatus() == 0,
                 when + ": the " + what + " status is " + std::to_string(found[0]->GetStatus()));
    return found[0];
}

// The names of the objects the input's items reference, "[name]" each
// ("?" for an item without its object); "(no input)" without the input.
inline std::string E2eInputNames(HevKrFeatureDefinition& d, const char16_t* input)
{
    std::string out;
    HevKrParList* list = d.GetParameterList();
    auto* in = list ? dynamic_cast<HevKrFeatureInput*>(list->FindParameter(HevKrWString(input)).Get()) : nullptr;
    if (!in) return "(no input)";
    for (const HevKrRefPtr<HevKrBRepAccess>& item : in->GetItems()) {
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        out += "[" + (o ? o->Attributes().Name().ToUtf8() : std::string("?")) + "]";
    }
    return out;
}

// The object the definition built; null without a definition or a result.
inline const CRhinoObject* E2eResultObject(HevKrFeatureDefinition* d)
{
    return d && d->GetResult() ? d->GetResult()->GetObject() : nullptr;
}

}  // namespace orvane_e2e
