/*
 * Projects a curve onto a support and keeps the result only if its measured distances pass the
 * tolerance check. The parameter list is the shared state: the constructor has it built from the
 * template, ConfigureTopOperator copies its settings into the topology operator, and Execute
 * writes the measured figures back. Execute drives the run in a fixed order: configure, project,
 * store the result, then check it and withdraw it if it fails. It returns 0 with a stored result
 * and 3 in the other cases.
 */
#include "features/other/RynProjectionOperator.h"

#include <algorithm>

#include "features/other/RynOperatorInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"

namespace {

constexpr int kPrInputClass = 1;

HevKrWString PrW(const char16_t* text) { return HevKrWString(text); }
// Four significant digits for the message texts, so 12.3456 becomes "12.35".
HevKrWString PrFigure(double value) { return Utf8ToWString(HevKrFormatC("%.4g", value)); }

}  // namespace

RynProjectionOperator::RynProjectionOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynProjectionOperator::~RynProjectionOperator() = default;

HevKrWString RynProjectionOperator::GetFeatureType() const { return PrW(u"HevKrXProjection"); }

// Handed to the factory as a callback by CreateParameterList. The texts are the keys under which
// ConfigureTopOperator and Execute look the values up again, so a name changed here must be
// changed there too. The kResult class marks the four values that Execute writes after a run.
void RynProjectionOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    auto boolean = [&](const char16_t* name, bool value) {
        f.AddBoolParameter(list, PrW(name), kInput, value, 0, true, false, true);
    };
    auto real = [&](const char16_t* name, double value, int persist = kPrInputClass) {
        f.AddDoubleParameter(list, PrW(name), persist, value, 0, true, false, true);
    };
    auto integer = [&](const char16_t* name, int value, int persist = kPrInputClass) {
        f.AddIntParameter(list, PrW(name), persist, value, 0, true, false, true);
    };
    f.AddFeatureInput(list, PrW(u"InputCurve"), kInput, false, false, false, true);
    f.AddFeatureInput(list, PrW(u"Support"), kInput, false, false, false, true);
    boolean(u"Result2D", false);
    boolean(u"Normal", true);
    boolean(u"Nearest", true);
    f.AddAxisParameter(list, PrW(u"Direction"), kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 1, 0));
    real(u"InitialAngleTolerance", 0.001745329252);
    f.AddApproximation(list, kInput, true);
    real(u"SurfaceDeviationTolerance", 0.001);
    boolean(u"ParamterCorrection", false);
    boolean(u"AdaptTangents", true);
    boolean(u"UseTolerance", false);
    boolean(u"UseAngleCorrection", true);
    real(u"AngleCorrectionLimit", 0.3490658503988659);
    real(u"AngleOrigParLimit", 1.2217304763960306);
    boolean(u"UseExtrapolation", false);
    real(u"RelExtrapolLimit", 0.25);
    integer(u"NeighbourFacetMaxIter", 3);
    integer(u"MinPointsPerSegment", 120);
    real(u"ExcludeDistFactor", 8.0);
    f.AddSmoothingParameter(list, kInput);
    integer(u"Order", 6);
    integer(u"OrderType", 1);
    real(u"Deviation", 0.0, kResult);
    real(u"SurfaceDeviation", 0.0, kResult);
    real(u"TangentDeviation", 0.0, kResult);
    integer(u"ResultSegments", 0, kResult);
    boolean(u"DisplayTangentDeviation", false);
}

void RynProjectionOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynProjectionOperator::HasRequiredInputs() {
    return ryn_inputs::InputCount(*this, u"InputCurve") > 0 && ryn_inputs::InputCount(*this, u"Support") > 0;
}

bool RynProjectionOperator::ConfigureTopOperator(HevKrProjectionTopOperator* projection) {
    // A false from here ends Execute with 3 before anything is projected; no message is posted and
    // the stored result is not touched.
    if (!GetJournal() || projection == nullptr) return false;
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return false;
    auto flag = [list](const char16_t* name) { return list->GetBool(PrW(name)); };
    auto real = [list](const char16_t* name) { return list->GetDouble(PrW(name)); };
    auto integer = [list](const char16_t* name) { return list->GetInt(PrW(name)); };

    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    projection->SetInput(curve.Get(), support.Get(), GetJournal().Get());
    // False only when both flags are off: Normal alone, with Nearest off, still gives true. The
    // same value goes into two arguments of SetProjectionMode.
    const bool mode = flag(u"Nearest") || flag(u"Normal");
    Krx3DPoint point;
    // Start value equal to the template's default, kept if the parameter supplies no direction.
    Krx3DVector direction(0, 1, 0);
    HevKrParValueAccess(list, PrW(u"Direction")).GetPointAndDirection(point, direction);
    projection->SetProjectionMode(flag(u"Normal"), mode, Krx3DDirection(direction[0], direction[1], direction[2]),
                                  flag(u"Result2D"), integer(u"OrderType"), integer(u"Order"), mode);
    projection->SetTolerances(real(u"ApproxTolerance"), real(u"SurfaceDeviationTolerance"), real(u"SegmentTolerance"),
                              real(u"NormalTolerance"), real(u"InitialAngleTolerance"), real(u"SmoothingFactor"),
                              flag(u"AdaptTangents"), flag(u"UseTolerance"), false);
    projection->SetAngleCorrection(flag(u"UseAngleCorrection"), real(u"AngleCorrectionLimit"),
                                   real(u"AngleOrigParLimit"));
    projection->SetExtrapolation(flag(u"UseExtrapolation"), real(u"RelExtrapolLimit"));
    projection->SetFacetParameters(integer(u"MinPointsPerSegment"), integer(u"NeighbourFacetMaxIter"),
                                   real(u"ExcludeDistFactor"));
    projection->SetDisplayTangentDeviation(flag(u"DisplayTangentDeviation"), false);
    return true;
}

void RynProjectionOperator::RunProjection(HevKrProjectionTopOperator& projection, HevKrRefPtr<HevKrTopObject>& out) {
    projection.Run(out);
}

int RynProjectionOperator::Execute(int /*mode*/) {
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->Clear(true, false);
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, GetConfig().Get());
    if (!ConfigureTopOperator(projection.Get())) return 3;

    HevKrRefPtr<HevKrTopObject> result;
    // Only HevKrException is caught; other exceptions leave Execute. After a caught one the empty
    // result skips the tolerance check and runs on to the last branch, so ProjectionImpossible is
    // posted as well.
    try {
        RunProjection(*projection, result);
    } catch (const HevKrException&) {
        result.Reset();
        PostErrorMessage("InternalProjectionError", kMessageTable, 3);
    }
    SetResult(result);
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->NotifyModified();

    HevKrParList* list = GetParameterList();
    // The figures are the result's measured distances; a result outside the
    // tolerance, or one that leaves part of the curve unprojected, is none.
    const double tolerance = list->GetDouble(PrW(u"ApproxTolerance"));
    // Without measured figures the check is skipped and a valid body is accepted. With a tolerance
    // of 0.001, deviations of 0.0005 and 0.002 refuse the result, since one value above the limit
    // is enough. The negated comparisons also refuse a NaN, which a plain "greater than" would let
    // through.
    if (result && result->IsValid() && projection->measured &&
        (!(projection->deviation <= tolerance) || !(projection->surfaceDeviation <= tolerance))) {
        SetResult(HevKrRefPtr<HevKrTopObject>());
    
        // Chooses the message for a result already refused. An uncovered part of the curve takes
        // precedence and is reported by its place along the curve in percent, so a position of
        // 0.25 shows as "25". Without a curve body the place stays at 0. Otherwise the larger of
        // the two deviations is named.
        if (!(projection->coverageDeviation <= tolerance)) {
            double position = 0.0;
            HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
            if (curve) GetRelativePositionOnWire(projection->uncoveredPoint, curve, position);
            PostErrorMessage("ProjectionIncomplete", kMessageTable,
                             {PrFigure(100.0 * position), PrFigure(projection->coverageDeviation), PrFigure(tolerance)},
                             3);
        } else {
            PostErrorMessage("ProjectionOutsideTolerance", kMessageTable,
                             {PrFigure(std::max(projection->deviation, projection->surfaceDeviation)),
                              PrFigure(tolerance)},
                             3);
        }
        return 3;
    }
    // The figures are written only on success, so after a failed run the list still holds those of
    // the last good one.
    if (result && result->IsValid()) {
        list->SetInt(PrW(u"ResultSegments"), projection->resultSegments);
        list->SetDouble(PrW(u"Deviation"), projection->deviation);
        list->SetDouble(PrW(u"SurfaceDeviation"), projection->surfaceDeviation);
        list->SetDouble(PrW(u"TangentDeviation"), projection->tangentDeviation);
        return 0;
    }
    // An invalid body is no result either.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    PostErrorMessage("ProjectionImpossible", kMessageTable, 3);
    return 3;
}
