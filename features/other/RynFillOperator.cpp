#include "features/other/RynFillOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrFourSidedLoop.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFillMessages = "ZorFillDlgWnd";
// Two curve ends closer than this touch: two such curves make a loop.
constexpr double kTouchDistance = 0.001;
// The fill's own tolerances besides the position tolerance: angle (0.1
// degree), curvature, scale, curvature slope and fitting weight.
constexpr double kAngleTolerance = 0.001745329252;
constexpr double kCurvatureTolerance = 0.05;
constexpr double kToleranceScale = 1.0;
constexpr double kCurvatureSlope = 0.2;
constexpr double kFittingWeight = 1.0;
// The blend's failure code for corners that do not meet within tolerance.
constexpr int kCornerGapTooLarge = -5;

int OrderOf(const KrxWire* wire) { return std::max(2, wire != nullptr ? wire->GetMaxOrder() : 2); }

bool EndsTouch(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    auto* first = dynamic_cast<HevKrTopBody*>(a.Get());
    auto* second = dynamic_cast<HevKrTopBody*>(b.Get());
    if (first == nullptr || second == nullptr) return false;
    Krx3DPoint s1, e1, s2, e2;
    first->GetEndPoints(s1, e1);
    second->GetEndPoints(s2, e2);
    for (const Krx3DPoint* p : {&s1, &e1}) {
        for (const Krx3DPoint* q : {&s2, &e2}) {
            if (p->DistanceTo(*q) < kTouchDistance) return true;
        }
    }
    return false;
}

}  // namespace

RynFillOperator::RynFillOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynFillOperator::~RynFillOperator() = default;

HevKrWString RynFillOperator::GetFeatureType() const { return HevKrWString(u"HevKrXHFill"); }

void RynFillOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Curves", kInput, false, false, false, true);
    for (const char16_t* name : {u"Continuity", u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        f.AddIntParameter(list, name, kInput, 0, 0, true, false, true);
    }
    f.AddDoubleParameter(list, u"Tolerance", kInput, 0.01, kLength, true, false, true);
}

void RynFillOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynFillOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"Curves")) > 0; }

bool RynFillOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrWString name(u"Curves");
    const int left = CountInputItems(GetParameterList(), name);
    if (left == CountInputItems(&before, name)) return left > 0;
    HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), u"Curves");
    if (input == nullptr || left < 2) return false;
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    input->CollectTopObjects(1, curves, false, false, true, false);
    std::vector<Krx3DPoint> ends;
    for (const HevKrRefPtr<HevKrTopObject>& curve : curves) {
        auto* body = dynamic_cast<HevKrTopBody*>(curve.Get());
        if (body == nullptr) return false;
        Krx3DPoint s, e;
        body->GetEndPoints(s, e);
        ends.push_back(s);
        ends.push_back(e);
    }
    // Two curves that do not touch are bridged, as the build does; else
    // every end must meet an end of another curve.
    if (ends.size() == 4 && !EndsTouch(curves[0], curves[1])) return true;
    const double tolerance = std::max(GetParameterList()->GetDouble(HevKrWString(u"Tolerance")), kTouchDistance);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        bool met = false;
        for (std::size_t j = 0; j < ends.size() && !met; ++j) {
            met = j / 2 != i / 2 && ends[i].DistanceTo(ends[j]) < tolerance;
        }
        if (!met) return false;
    }
    return true;
}

int RynFillOperator::Execute(int mode) {
    // A failed build leaves no result behind, not the one of the last build.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    std::vector<int> continuities;
    for (const char16_t* name : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        continuities.push_back(list->GetInt(HevKrWString(name)));
    }
    const double tolerance = list->GetDouble(HevKrWString(u"Tolerance"));

    // The curves in pick order, from the feature's input table or else the
    // list itself (the dialog builds without a table).
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(u"Curves"));
    HevKrFeatureInput* input = found && HevKrIsA<HevKrFeatureInput>(found.Get())
                                   ? static_cast<HevKrFeatureInput*>(found.Get())
                                   : HevKrFindFeatureInput(list, u"Curves");
    if (input == nullptr) return 3;
    input->CollectTopObjects(1, curves, false, false, true, false);
    for (const HevKrRefPtr<HevKrTopObject>& curve : curves) {
        if (curve) curve->SetConfig(GetConfig().Get());
    }

    const bool twoTouching = curves.size() == 2 && curves[0] && curves[1] && EndsTouch(curves[0], curves[1]);
    if (curves.size() > 2 || twoTouching) return FillFourSided(curves, continuities, tolerance);
    if (curves.size() == 2) return Bridge(curves, continuities, tolerance, mode);
    // One curve, or none: nothing to fill and nothing to say.
    return 3;
}

void RynFillOperator::RetryCrossConditions(int status, bool conditions[6]) {
    const bool v = !(status == 2 || status == 3);
    const bool w = !(status == 1 || status == 3);
    const bool values[6] = {w, w, v, v, w, v};
    for (int i = 0; i < 6; ++i) conditions[i] = values[i];
}

int RynFillOperator::ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                           HevKrConfig* config, KrxNurbsDiPar& patch) {
    return ComputeFourSidedPatch(loop, continuities, tolerance, config, patch,
                                 [](Krx4SideBlend& blend, KrxNurbsDiPar& p, int* status) {
                                     return blend.Compute(p, status);
                                 });
}

int RynFillOperator::ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                           HevKrConfig* config, KrxNurbsDiPar& patch, const ComputeStep& compute) {
    // Opposite loop sides face each other across the patch: w0 and w2 run
    // along the second direction, w1 and w3 along the first.
    Krx4SideBlend blend(loop[0], loop[2], loop[1], loop[3], config);
    blend.SetOrders(std::max(OrderOf(loop[3]), OrderOf(loop[1])), std::max(OrderOf(loop[2]), OrderOf(loop[0])));
    blend.SetKeepExact(true, true, true, true, true, true);
    blend.SetContinuities(continuities[0], continuities[2], continuities[1], continuities[3]);
    blend.SetTolerances(tolerance, kAngleTolerance, kCurvatureTolerance, kToleranceScale, kCurvatureSlope,
                        kFittingWeight);
    int status = 0;
    int code = compute(blend, patch, &status);
    if (code == kCornerGapTooLarge) {
        // Keeping the boundaries exact failed for the pair(s) the status
        // names; the retry gives up exactness where it failed.
        bool k[6];
        RetryCrossConditions(status, k);
        blend.SetKeepExact(k[0], k[1], k[2], k[3], k[4], k[5]);
        code = compute(blend, patch, &status);
        if (code == kCornerGapTooLarge) {
            blend.SetKeepExact(false, false, false, false, false, false);
            code = compute(blend, patch, nullptr);
        }
    }
    return code;
}

int RynFillOperator::FillFourSided(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                                   std::vector<int> continuities, double tolerance) {
    std::vector<HevKrRefPtr<KrxWire>> sides;
    BuildFourSidedLoop(tolerance, curves, sides, continuities);
    if (sides.size() != 4 || continuities.size() != 4) {
        PostErrorMessage("CurvesNotClosed", kFillMessages, 3);
        return 3;
    }
    KrxWire* loop[4] = {sides[0].Get(), sides[1].Get(), sides[2].Get(), sides[3].Get()};
    const int c[4] = {continuities[0], continuities[1], continuities[2], continuities[3]};
    auto patch = HevKrMakeRef<KrxNurbsDiPar>();
    const int code = ComputeFourSidedPatch(loop, c, tolerance, GetConfig().Get(), *patch);
    if (code > 0) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curves.front().Get());
        if (factory) {
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurfacePtr(GetConfig().Get(), patch.Get(), 1);
            if (body) SetResult(HevKrRefPtr<HevKrTopObject>(body.Get()));
        }
    }
    if (!GetResult()) {
        PostErrorMessage("NoResultCreated", kFillMessages, 3);
        return 3;
    }
    return 0;
}

int RynFillOperator::Bridge(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                            const std::vector<int>& continuities, double tolerance, int mode) {
    if (!curves[0] || !curves[1] || !(tolerance > 0.0) || !std::isfinite(tolerance)) return 3;
    HevKrRefPtr<HevKrTopBlendOperator> blend;
    CreateTopBlendOperator(GetConfig(), blend);
    if (!blend) return 3;
    const HevKrRefPtr<HevKrTopObject> none;
    blend->SetInputs(curves[0], curves[1], none, none, none, none, GetJournal());
    const KrxMatPlane plane;
    blend->SetBlendParameters(continuities[0], continuities[1], 1, 1, 1, 1, false, false, plane, plane, 0, 1, 1, 0,
                              false, true, 0, 0, 0, 0, 0.0, 1.2, 2, 0.0872664626, 0.0017453292520000002, 0, 0, 0.0);
    blend->SetApproximationParameters(4, 3, tolerance, 0.0, 4, 0, 0.1, 0.6, 0.00872664626, 1, 0, 0, 0, true, false,
                                      true);
    HevKrRefPtr<HevKrTopObject> result;
    blend->Run(result, mode);
    SetResult(result);
    return result && result->IsValid() ? 0 : 3;
}
