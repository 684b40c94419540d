#include "operators/surfaces/HevKrSrfApproxTopOperator.h"

#include <cmath>
#include <memory>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrTrimmedIsoCurveBuilder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

std::unique_ptr<HevKrApproxStatus>& ApproxStatusSlot() {
    static std::unique_ptr<HevKrApproxStatus> slot;
    return slot;
}

constexpr double kApproxDegrees = 57.29577951308232;

bool ApproxDirectionUsable(const Krx3DVector& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && v.Length() > 0.0;
}

}  // namespace

// ---------------------------------------------------------------- registry

HevKrApproxStatus& HevKrApproxStatus::Instance() {
    std::unique_ptr<HevKrApproxStatus>& slot = ApproxStatusSlot();
    if (!slot) slot.reset(new HevKrApproxStatus());
    return *slot;
}

void HevKrApproxStatus::Destroy() { ApproxStatusSlot().reset(); }

void HevKrApproxStatus::Post(int code) {
    if (code == kNoError) return;
    m_errors.push_back(code);
    m_warnings.push_back(kNoError);
}

void HevKrApproxStatus::Clear() {
    m_errors.clear();
    m_warnings.clear();
}

int HevKrApproxStatus::Read(const std::vector<int>& list) {
    for (int value : list)
        if (static_cast<unsigned int>(value) > 1u) return value;
    return kNoError;
}

int HevKrApproxStatus::GetError() const { return Read(m_errors); }

int HevKrApproxStatus::GetWarning() const { return Read(m_warnings); }

// ---------------------------------------------------------------- operator

void CreateSrfApproxTopOperator(HevKrRefPtr<HevKrSrfApproxTopOperator>& holder) {
    holder = HevKrMakeRef<HevKrSrfApproxTopOperator>();
}

HevKrSrfApproxTopOperator::~HevKrSrfApproxTopOperator() { HevKrApproxStatus::Destroy(); }

void HevKrSrfApproxTopOperator::SetInputs(HevKrTopFace* face, HevKrConfig* config,
                                          const std::vector<double>* uParameters,
                                          const std::vector<double>* vParameters, const KrxKnotVector* uKnots,
                                          const KrxKnotVector* vKnots, bool directionPreference) {
    m_face = face;
    m_config = config;
    m_uParameters = uParameters;
    m_vParameters = vParameters;
    m_uKnots = uKnots;
    m_vKnots = vKnots;
    m_directionPreference = directionPreference;
}

HevKrRefPtr<HevKrTopBody>& HevKrSrfApproxTopOperator::Run(HevKrRefPtr<HevKrTopBody>& result) {
    HevKrApproxStatus::Instance().Clear();
    m_success = false;
    result.Reset();
    const bool singleSpan = m_uKnots != nullptr && m_vKnots != nullptr && m_uKnots->GetNumberOfSpans() == 1 &&
                            m_vKnots->GetNumberOfSpans() == 1;
    if (!singleSpan) {
        HevKrApproxStatus::Instance().Post(HevKrApproxStatus::kNotSingleSpan);
        return result;
    }
    HevKrRefPtr<HevKrTopBody> body;
    m_success = ApproximateTrimmedFace(body, m_face, m_config, m_uParameters, m_vParameters, m_uKnots, m_vKnots,
                                       m_directionPreference);
    if (m_success) result = body;
    return result;
}

int HevKrSrfApproxTopOperator::GetErrorCode() const { return HevKrApproxStatus::Instance().GetError(); }

int HevKrSrfApproxTopOperator::GetWarningCode() const { return HevKrApproxStatus::Instance().GetWarning(); }

// ---------------------------------------------------------------- worker

bool ApproximateTrimmedFace(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFace* face, HevKrConfig* /*config*/,
                            const std::vector<double>* uParameters, const std::vector<double>* vParameters,
                            const KrxKnotVector* uKnots, const KrxKnotVector* vKnots, bool directionPreference) {
    (void)body;
    if (face != nullptr && face->IsUntrimmed(true, 0.001)) return false;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face != nullptr) face->GetSurface(surface, true);
    if (!surface) {
        // Without a face or its surface there is nothing to take iso-curves of.
        HevKrApproxStatus::Instance().Post(HevKrApproxStatus::kExtractionFailed);
        return false;
    }
    HevKrTrimmedIsoCurveBuilder builder(surface.Get(), uParameters, vParameters, uKnots, vKnots, nullptr);
    HevKrTrimmedIsoCurveBuilder::CurveList curves;
    bool direction = directionPreference;
    const bool built = builder.Build(curves, direction, face);
    builder.Release();
    // No surface fit through the iso-curves follows in this system: whatever
    // the builder answers, the face is not rebuilt.
    (void)built;
    HevKrApproxStatus::Instance().Post(HevKrApproxStatus::kExtractionFailed);
    return false;
}

// ---------------------------------------------------------------- alignment

void GetCornerDirections(const KrxNurbsDiPar& surface, Krx3DVector& uDirection, Krx3DVector& vDirection) {
    const double u0 = surface.GetStartU(), u1 = surface.GetEndU();
    const double v0 = surface.GetStartV(), v1 = surface.GetEndV();
    Krx3DPoint s00, s10, s01;
    const double a[2] = {u0, v0}, b[2] = {u1, v0}, c[2] = {u0, v1};
    surface.EvaluatePointTo(a, s00);
    surface.EvaluatePointTo(b, s10);
    surface.EvaluatePointTo(c, s01);
    uDirection = s10 - s00;
    vDirection = s01 - s00;
}

bool AlignParameterDirections(KrxNurbsDiPar* surface, const KrxNurbsDiPar* reference) {
    if (surface == nullptr || reference == nullptr) return false;
    Krx3DVector rU, rV, u, v;
    GetCornerDirections(*reference, rU, rV);
    GetCornerDirections(*surface, u, v);
    if (!ApproxDirectionUsable(rU) || !ApproxDirectionUsable(rV) || !ApproxDirectionUsable(u) ||
        !ApproxDirectionUsable(v)) {
        return false;
    }
    const double a = rU.AngleTo(u) * kApproxDegrees;
    const double b = rU.AngleTo(v) * kApproxDegrees;
    const double c = rV.AngleTo(u) * kApproxDegrees;
    const double d = rV.AngleTo(v) * kApproxDegrees;
    if (std::fabs(90.0 - b) > std::fabs(90.0 - a) && std::fabs(90.0 - c) > std::fabs(90.0 - d)) {
        surface->SwapUV();
        GetCornerDirections(*surface, u, v);
    }
    if (rU.AngleTo(u) * kApproxDegrees > 90.0) surface->ReverseU();
    if (rV.AngleTo(v) * kApproxDegrees > 90.0) surface->ReverseV();
    return true;
}
