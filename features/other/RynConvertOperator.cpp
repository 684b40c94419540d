#include "features/other/RynConvertOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "topology/HevKrTopBody.h"

#include <algorithm>
#include <cmath>

namespace {

// The fitting weight of the conversion (the converter's own is 200).
constexpr double kConvertFittingWeight = 10.0;
// Orders the fitting can be asked for: below 2 there is no surface, above
// the kernel's highest evaluated order nothing could be evaluated.
constexpr int kConvertLowestOrder = 2;
constexpr int kConvertHighestOrder = 16;

bool ConvertUsableOrder(int order) { return order >= kConvertLowestOrder && order <= kConvertHighestOrder; }

}  // namespace

RynConvertOperator::RynConvertOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynConvertOperator::~RynConvertOperator() { m_results.clear(); }

HevKrWString RynConvertOperator::GetFeatureType() const { return HevKrWString(u"HevKrConvert"); }

void RynConvertOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    f.AddFeatureInput(list, u"Input", kInput, false, false, false, true);
    auto integer = [&](const char16_t* name, int value) {
        f.AddIntParameter(list, name, kInput, value, 0, true, false, true);
    };
    auto boolean = [&](const char16_t* name) { f.AddBoolParameter(list, name, kInput, false, 0, true, false, true); };
    integer(u"Type", 0);
    integer(u"OrderU", 6);
    integer(u"OrderV", 6);
    f.AddDoubleParameter(list, u"Tolerance", kInput, 0.1, 0, true, false, true);
    integer(u"MaxOrder", 8);
    boolean(u"Smoothing");
    f.AddDoubleParameter(list, u"SmoothingFactor", kInput, 10.0, 0, true, false, true);
    boolean(u"Chordal");
    f.AddDoubleParameter(list, u"Deviation", kResult, 0.0, 0, true, false, true);
}

void RynConvertOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrFeatureInput* RynConvertOperator::FindInput() const {
    // The feature's input table first (the definition fills it before a
    // build), else the list itself.
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(u"Input"));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), u"Input");
}

namespace {

constexpr const char* kConvertMessages = "ZorConvertDlgWnd";

HevKrWString ConvertFigure(double value) { return Utf8ToWString(HevKrFormatC("%.4g", value)); }

// Distance from the input's surfaces, untrimmed (a converted face keeps its
// trims; its surface stands for the whole input surface), or from its
// curves.
HevKrDistanceReference ConvertReference(const HevKrTopBody& input) {
    HevKrDistanceReference surfaces = HevKrDistanceToFaceSurfaces(input);
    return surfaces ? surfaces : HevKrDistanceToBody(&input);
}

// The converted object's largest distance from the input: every surface of
// a surface result, every edge of a curve result.
HevKrMeasuredDeviation ConvertDeviation(const HevKrTopObject& result, const HevKrTopBody& input) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(&result);
    if (body == nullptr) return HevKrMeasuredDeviation();
    const HevKrDistanceReference reference = ConvertReference(input);
    if (body->GetDimensionKind() == 1) return HevKrMeasureBodyCurvesDeviation(*body, reference);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    HevKrMeasuredDeviation out;
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        const HevKrMeasuredDeviation m = HevKrMeasureSurfaceDeviation(*surface, reference);
        if (!m.valid) return HevKrMeasuredDeviation();
        HevKrMergeMeasuredDeviation(out, m);
    }
    return out;
}

}  // namespace

bool RynConvertOperator::HasRequiredInputs() {
    const HevKrFeatureInput* input = FindInput();
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

int RynConvertOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    m_results.clear();
    HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput();
    if (list == nullptr || input == nullptr || input->GetBRepAccessCount() == 0) return 3;

    // An input whose object is gone converts nothing: what the input still
    // caches of it is no longer in the document.
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (!info || info->IsDeleted()) return 3;
    }
    // Several surfaces picked are converted as one object.
    input->SetAssembleMultiple(true);
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    if (object && !object->IsValid()) {
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    // Surfaces, and curves, which the converter cuts at their knots too;
    // points (or nothing) have no spans to convert.
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr || (body->GetDimensionKind() != 2 && body->GetDimensionKind() != 1)) return 3;
    object->SetConfig(GetConfig().Get());

    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, GetConfig().Get());
    if (!converter) return 3;

    const int type = list->GetInt(HevKrWString(u"Type"));
    const int orderU = list->GetInt(HevKrWString(u"OrderU"));
    const int orderV = list->GetInt(HevKrWString(u"OrderV"));
    const double tolerance = list->GetDouble(HevKrWString(u"Tolerance"));
    const int maxOrder = list->GetInt(HevKrWString(u"MaxOrder"));
    const bool smoothing = list->GetBool(HevKrWString(u"Smoothing"));
    const double smoothingValue = smoothing ? list->GetDouble(HevKrWString(u"SmoothingFactor")) : 0.0;
    const bool chordal = list->GetBool(HevKrWString(u"Chordal"));

    // Values the fitting cannot work with fail the build before it runs (a
    // huge order would ask for a huge system, a non-finite tolerance never
    // ends the order search); only the values of the chosen way count.
    if (type < 0 || type > 2) return 3;
    if (type == 0 && (!ConvertUsableOrder(orderU) || !ConvertUsableOrder(orderV))) return 3;
    if (type == 1 && (!ConvertUsableOrder(maxOrder) || !std::isfinite(tolerance) || tolerance <= 0.0)) return 3;
    if (type != 2 && (!std::isfinite(smoothingValue) || smoothingValue < 0.0)) return 3;

    converter->input = object;
    converter->splitFlag = type == 2;
    converter->keepEndTangents = true;
    converter->fixedPointWeight = kConvertFittingWeight;
    converter->fixedOrder = type == 0;
    converter->orderU = orderU;
    converter->orderV = orderV;
    converter->automaticOrder = type == 1;
    converter->tolerance = tolerance;
    converter->maximumOrder = maxOrder;
    converter->iterate = false;
    converter->smoothingFactorU = smoothingValue;
    converter->smoothingFactorV = smoothingValue;
    converter->chordal = chordal;

    HevKrRefPtr<HevKrTopObject> result;
    converter->Run(result);
    if (!result) return 3;
    // The figure is the result's measured distance from the input; a
    // conversion within a tolerance that it does not meet is refused.
    const HevKrMeasuredDeviation measured = ConvertDeviation(*result, *body);
    if (!measured.valid) {
        PostErrorMessage("ConversionNotMeasurable", kConvertMessages, 3);
        return 3;
    }
    if (type == 1 && !(measured.deviation <= tolerance)) {
        PostErrorMessage("ConversionOutsideTolerance", kConvertMessages,
                         {ConvertFigure(measured.deviation), ConvertFigure(tolerance)}, 3);
        return 3;
    }
    SetResult(result);
    list->SetDouble(HevKrWString(u"Deviation"), measured.deviation);
    m_results.push_back(result);
    return 0;
}

// ------------------------------------------------------------ input display

bool RynConvertOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    const HevKrFeatureInput* input = FindInput();
    if (list == nullptr || input == nullptr) return false;
    return RynInputDisplayDiffers(input, !RynTransactionFailed(list));
}

void RynConvertOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return;
    const bool replacing = option != 0;
    const bool hide = !(RynTransactionFailed(list) || (RemovesInput() && replacing));
    if (HevKrFeatureInput* input = FindInput()) {
        input->SetHighlighted(hide, true);
        ApplyInputVisibility(input);
    }
}

// ------------------------------------------------------------ replacing

bool RynConvertOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || list->GetInt(HevKrWString(u"CreateFeature")) != 2) return false;
    const HevKrFeatureInput* input = FindInput();
    return !RynAnyFeatureResult(input);
}

void RynConvertOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    HevKrFeatureInput* input = FindInput();
    if (input == nullptr) return;
    const InfoList infos = input->GetFeatureInfos(false, false);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    // One result: only the first referenced object is replaced.
    for (std::size_t i = 0; i < infos.size() && i < m_results.size(); ++i) {
        input->SetHighlighted(false);
        ApplyInputVisibility(input);
        if (!infos[i] || !m_results[i]) continue;
        infos[i]->SetVisible(true);
        if (document) document->ReplaceResultGeometry(infos[i].Get(), m_results[i].Get());
    }
}
