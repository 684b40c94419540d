#include "features/other/RynOffsetOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "operators/base/HevKrOffsetTopOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The message of an offset's refusal in the dialog's table: the reason the
// offset names, or that it could not be measured for a reason unknown here.
const char* OffsetRefusalKey(const char* reason) {
    for (const char* key : {"OffsetReachesCurvatureRadius", "OffsetOutsideTolerance", "OffsetToleranceInvalid",
                            "OffsetNotMeasurable"}) {
        if (std::strcmp(key, reason) == 0) return key;
    }
    return "OffsetNotMeasurable";
}

// No distance reached: both figures back to the template's zero.
void ClearDistances(HevKrParList& list) {
    list.SetDouble(HevKrWString(u"MinDistance"), 0.0);
    list.SetDouble(HevKrWString(u"MaxDistance"), 0.0);
}

}  // namespace

RynOffsetOperator::RynOffsetOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynOffsetOperator::~RynOffsetOperator() { m_perInput.clear(); }

HevKrWString RynOffsetOperator::GetFeatureType() const { return HevKrWString(u"HevKrOffset"); }

void RynOffsetOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Input", kInput, false, false, false, true);
    f.AddDoubleParameter(list, u"Offset", kInput, 10.0, kLength, true, false, true);
    f.AddPointDirectionValueParameter(list, u"OffsetTool", kTransient);
    f.AddBoolParameter(list, u"Tolerance", kInput, false, 0, true, false, true);
    f.AddDoubleParameter(list, u"MaxTolerance", kInput, 0.1, 0, true, false, true);
    f.AddIntParameter(list, u"MaxOrder", kInput, 8, 0, true, false, true);
    f.AddDoubleParameter(list, u"MinDistance", kTransient, 0.0, kLength, true, false, true);
    f.AddDoubleParameter(list, u"MaxDistance", kTransient, 0.0, kLength, true, false, true);
    f.AddBoolParameter(list, u"ModifyInput", kInput, false, 0, true, false, true);
}

void RynOffsetOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynOffsetOperator::HasRequiredInputs() { return RynConstructionHasItems(*this, u"Input"); }

int RynOffsetOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    ObjectList inputs;
    RynConstructionTopObjects(*this, u"Input", inputs);
    m_perInput.assign(inputs.size(), HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;

    const int maxOrder = list->GetInt(HevKrWString(u"MaxOrder"));
    HevKrRefPtr<HevKrOffsetTopOperator> offset;
    CreateOffsetTopOperator(offset, GetConfig().Get());
    if (maxOrder < kLowestOrder || maxOrder > kHighestOrder || !offset) {
        ClearDistances(*list);
        return 3;
    }

    const double distance = list->GetDouble(HevKrWString(u"Offset"));
    const bool tolerance = list->GetBool(HevKrWString(u"Tolerance"));
    const double maxTolerance = list->GetDouble(HevKrWString(u"MaxTolerance"));
    HevKrRefPtr<HevKrJournal> journal = GetJournal();
    if (!journal) journal = HevKrMakeRef<HevKrJournal>();

    double minimum = kNoMinimum, maximum = 0.0;
    ObjectList made;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Only surfaces have an offset; curves, points and meshes are left out.
        if (RynConstructionKind(inputs[i]) != 2) continue;
        offset->SetParameters(inputs[i], distance, tolerance, false, false, maxTolerance, maxOrder, journal.Get());
        HevKrRefPtr<HevKrTopObject> result;
        offset->Run(result, 0);
        if (!result) {
            // An offset refused for a reason (a curvature radius reached, a
            // tolerance not met) refuses the feature: a result without that
            // surface would be missing a part.
            const char* key = nullptr;
            std::vector<double> figures;
            offset->GetFailure(key, figures);
            if (key != nullptr) {
                std::vector<HevKrWString> arguments;
                for (const double figure : figures) arguments.push_back(Utf8ToWString(HevKrFormatC("%.4g", figure)));
                PostErrorMessage(OffsetRefusalKey(key), "ZorOffsetDlgWnd", arguments, 3);
                m_perInput.assign(inputs.size(), HevKrRefPtr<HevKrTopObject>());
                ClearDistances(*list);
                return 3;
            }
            continue;
        }
        m_perInput[i] = result;
        made.push_back(result);
        // The run measures how far its faces lie from the nominal distance;
        // the feature reports the distances reached. Both at -1 means
        // nothing could be measured.
        double a = 0.0, b = 0.0, c = 0.0, low = 0.0, high = 0.0;
        offset->GetDeviations(a, b, c, low, high);
        if (low == -1.0 && high == -1.0) continue;
        const double nominal = std::fabs(distance);
        minimum = std::min(minimum, nominal + low);
        maximum = std::max(maximum, nominal + high);
    }
    if (made.size() == 1) {
        SetResult(made.front());
    } else if (made.size() > 1) {
        AssembleResults(made);
    }
    // Distances are figures of a result: without one (or without a
    // measurement) none is shown, not the start values of the search.
    if (!GetResult() || minimum == kNoMinimum) {
        ClearDistances(*list);
    } else {
        list->SetDouble(HevKrWString(u"MinDistance"), minimum);
        list->SetDouble(HevKrWString(u"MaxDistance"), maximum);
    }
    return GetResult() ? 0 : 3;
}

bool RynOffsetOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    return list != nullptr && list->GetBool(HevKrWString(u"ModifyInput"));
}

void RynOffsetOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    HevKrFeatureInput* input = RynConstructionInput(*this, u"Input");
    if (input == nullptr) return;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) return;
    const InfoList infos = input->GetFeatureInfos(false, false);
    for (std::size_t i = 0; i < infos.size() && i < m_perInput.size(); ++i) {
        if (infos[i] && m_perInput[i]) document->ReplaceResultGeometry(infos[i].Get(), m_perInput[i].Get());
    }
}
