#include "features/other/RynJoinOperator.h"

#include "features/other/RynTrimOperatorServices.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopObject.h"

namespace {

constexpr double kJnSecondTolerance = 0.001;

}  // namespace

RynJoinOperator::RynJoinOperator(std::int32_t curveMode) : m_curveMode(curveMode) {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynJoinOperator::~RynJoinOperator() = default;

HevKrWString RynJoinOperator::GetFeatureType() const {
    return HevKrWString(IsCurveMode() ? u"HevKrCurveJoin" : u"HevKrJoin");
}

void RynJoinOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    f.AddFeatureInput(list, u"Surfaces", kInput, true, false, false, true);
    f.AddFeatureInput(list, u"Curves", kInput, true, false, false, true);
    f.AddDoubleParameter(list, u"ConnectTolerance", kInput, 0.01, 0, true, false, true);
    f.AddBoolParameter(list, u"RemoveInput", kInput, false, 0, true, false, true);
}

void RynJoinOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrFeatureInput* RynJoinOperator::FindInput(const char16_t* name) const {
    // The feature's input table first, else the list itself.
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

bool RynJoinOperator::HasRequiredInputs() {
    for (const char16_t* name : {u"Surfaces", u"Curves"}) {
        const HevKrFeatureInput* input = FindInput(name);
        if (input != nullptr && input->GetBRepAccessCount() > 0) return true;
    }
    return false;
}

int RynJoinOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const HevKrFeatureInput* input = FindInput(InputName());
    const HevKrParList* list = GetParameterList();
    if (input == nullptr || list == nullptr) return 3;
    TopObjectList objects;
    input->CollectTopObjects(-1, objects, false, false, true, false);
    TopObjectList usable;
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        if (object) {
            object->SetConfig(GetConfig().Get());
            usable.push_back(object);
        }
    }
    // One object has nothing to be joined with: a copy of it is no join.
    if (usable.size() < 2) return 3;
    HevKrTopAssembleOperator assemble(usable, GetJournal().Get());
    assemble.SetTolerances(list->GetDouble(HevKrWString(u"ConnectTolerance")), kJnSecondTolerance);
    assemble.SetMergeFaces(true);
    // A joined curve is one curve: its pieces meet, they do not leave the
    // gaps between them inside it.
    assemble.SetCloseCurveGaps(true);
    // Only a join counts: pieces merely laid side by side are no result.
    if (!assemble.Execute()) return 3;
    HevKrRefPtr<HevKrTopObject> result;
    assemble.GetResult(result);
    if (!result) return 3;
    SetResult(result);
    return 0;
}

bool RynJoinOperator::PrepareTrim() {
    return RynInputDisplayDiffers(FindInput(InputName()), !RynTransactionFailed(GetParameterList()));
}

void RynJoinOperator::ApplyTrim(int /*option*/) {
    // A build that failed has no result to stand for the inputs: they stay
    // in view (the first pick of a join has nothing to join with yet).
    if (HevKrFeatureInput* input = FindInput(InputName())) {
        input->SetHighlighted(!RynTransactionFailed(GetParameterList()), true);
        ApplyInputVisibility(input);
    }
}

bool RynJoinOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    return list != nullptr && list->GetBool(HevKrWString(u"RemoveInput"));
}

bool RynJoinOperator::ReplaceInputObjects(bool openUndo, bool closeUndo) {
    if (!RemovesInput()) return false;
    const HevKrFeatureInput* input = FindInput(InputName());
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (input == nullptr || !document) return false;
    const int kind = IsCurveMode() ? 1 : 2;
    bool first = true;
    bool any = false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (!info || info->GetObjectType() != kind) continue;
        if (document->DeleteResult(info.Get(), first && openUndo, false)) any = true;
        first = false;
    }
    if (!first && closeUndo) document->EndUndoRecord();
    return any;
}
