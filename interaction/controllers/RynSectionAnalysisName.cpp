#include "interaction/controllers/RynSectionAnalysisName.h"

#include "features/other/RynSectionOperator.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"

HevKrWString& MakeSectionAnalysisName(HevKrWString& name, RynSectionOperator& op) {
    HevKrWString base;
    GetNlsText("HevKrFeatureNLS", "HevKrSection", base);
    HevKrWString listName;
    if (HevKrParList* list = op.GetParameterList()) {
        listName = list->GetName();
    }
    name = HevKrAnalysisManager::Instance().MakeUniqueAnalysisName(op.GetSectionName(base), listName);
    return name;
}
