#include "interaction/dialogs/RynCreatedFeatureOperator.h"

#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"

bool RynIsOperatorOfType(const HevKrBuildOperator* op, const char16_t* featureType) {
    return op != nullptr && op->GetFeatureType() == HevKrWString(featureType);
}

RynCreatedFeatureOperator RynTakeOverOrCreateFeatureOperator(const HevKrRefPtr<HevKrFeatureDefinition>& edited,
                                                             const char16_t* featureType) {
    RynCreatedFeatureOperator made;
    if (edited && RynIsOperatorOfType(edited->GetOperator().Get(), featureType)) {
        made.op = edited->GetOperator();
        made.takenOver = true;
        return made;
    }
    const HevKrRefPtr<HevKrFeatureCreator>& creator = HevKrFeatureManager::Instance().GetFeatureCreator();
    if (creator) {
        HevKrRefPtr<HevKrBuildOperator> op = creator->CreateOperator(HevKrWString(featureType));
        if (RynIsOperatorOfType(op.Get(), featureType)) {
            if (op->GetParameterList() == nullptr) {
                HevKrRefPtr<HevKrParList> list;
                op->CreateParameterList(list);
                op->SetParameterList(list);
            }
            made.op = op;
        }
    }
    return made;
}
