/*
 * Runs the host's curve-to-brep projection for one curve and one brep and turns the curves that
 * come back into bodies. Run checks mode, inputs and direction before it calls the host, then
 * appends to the result list that the count and index getters read. A single result, if held,
 * takes precedence over that list in both getters.
 */
#include "operators/profile/HevKrTopProjectOperatorImpl.h"

#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

// The host projects with this tolerance; a projected poly curve is fitted to
// one kernel curve with the finer one.
constexpr double kProjectionTolerance = 0.01;
constexpr double kFitTolerance = 0.001;

}  // namespace

HevKrTopProjectOperatorImpl::HevKrTopProjectOperatorImpl(HevKrTopBodyImpl* curve, HevKrTopBodyImpl* support,
                                                         HevKrJournalImpl* journal, bool normalRequested,
                                                         const Krx3DDirection& direction)
    : m_curve(curve),
      m_support(support),
      m_journal(journal),
      m_direction(direction),
      m_normalRequested(normalRequested),
      m_noJournal(journal == nullptr) {}

HevKrTopProjectOperatorImpl::HevKrTopProjectOperatorImpl(const Krx3DPoint& point, const Krx3DDirection& direction,
                                                         bool normalRequested)
    : m_pointMode(true), m_point(point), m_direction(direction), m_normalRequested(normalRequested) {}

HevKrTopProjectOperatorImpl::~HevKrTopProjectOperatorImpl() = default;

bool HevKrTopProjectOperatorImpl::Run() {
    if (m_normalRequested || m_pointMode) return false;
    if (!m_curve || !m_support) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_support.Get(), false);
    // A support whose geometry is not a brep, or a curve body whose geometry is not one curve,
    // ends in an empty reference here and is refused below.
    GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(m_support->GetONObject());
    GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(m_curve->GetONObject());
    if (!factory || !brep || !curve) return false;
    const ON_3dVector direction(m_direction[0], m_direction[1], m_direction[2]);
    // The components are tested one by one because a comparison with NaN is false and an infinite
    // length is above zero, so the length test cannot be relied on to stop such input.
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        direction.Length() <= 0.0) {
        return false;
    }

    ON_SimpleArray<const ON_Brep*> breps;
    // The arrays hold bare pointers; the references brep and curve above keep the objects alive
    // during the host call.
    breps.Append(brep.Get());
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(curve.Get());
    ON_SimpleArray<ON_Curve*> projected;
    ON_SimpleArray<int> brepIndices;
    ON_SimpleArray<int> curveIndices;
    const bool ok = RhinoProjectCurvesToBreps(breps, curves, direction, projected, brepIndices, curveIndices,
                                              kProjectionTolerance);
    if (ok) {
        for (int i = 0; i < projected.Count(); ++i) {
            // The piece takes ownership of the curve, so its slot must be nulled or the loop at
            // the end would delete the curve a second time.
            GeometryRef<ON_Curve> piece = GeometryRef<ON_Curve>::Owning(projected[i]);
            projected[i] = nullptr;
            if (!piece) continue;
            HevKrRefPtr<HevKrTopBodyImpl> body;
            // Only a poly curve is fitted to one kernel curve; other curves are wrapped in the
            // form the host gave them.
            if (ON_PolyCurve::Cast(piece.Get()) != nullptr) {
                HevKrRefPtr<KrxNurbsMonoForm> fitted;
                ONCurveToKernelCurve(piece.Get(), fitted, false, nullptr, 0, kFitTolerance, 0, false);
                if (fitted) CreateCurveBodyImpl(factory.Get(), body, fitted.Get());
            }
            // This also catches a poly curve whose fit or body failed: it is then wrapped
            // unfitted. A piece that still gets no body is dropped, so there can be fewer results
            // than projected curves.
            if (!body) CreateBodyImplFromHolder(factory.Get(), body, piece);
            if (body) m_results.push_back(body);
        }
    }
    // Frees what the loop above did not take. After a success the slots are null and delete does
    // nothing; after a failure, curves the host had already returned are released here.
    for (int i = 0; i < projected.Count(); ++i) delete projected[i];
    // This is the host's answer, not a count: a run can return true and add no result.
    return ok;
}

int HevKrTopProjectOperatorImpl::GetResultCount() const {
    if (m_singleResult) return m_singleResult->GetNumberOfWires();
    return static_cast<int>(m_results.size());
}

void HevKrTopProjectOperatorImpl::GetResult(int index, HevKrRefPtr<HevKrTopBodyImpl>& out) const {
    if (m_singleResult) {
        out = m_singleResult;
    } else if (index >= 0 && index < static_cast<int>(m_results.size())) {
        // The range is checked on the signed index first, since -1 cast to size_t would become a
        // huge number.
        out = m_results[static_cast<std::size_t>(index)];
    }
}

void HevKrTopProjectOperatorImpl::GetSingleResult(HevKrRefPtr<HevKrTopBodyImpl>& out) const { out = m_singleResult; }

double HevKrTopProjectOperatorImpl::GetNearest(HevKrRefPtr<HevKrTopBodyImpl>& /*out*/) {
    m_nearest.Reset();
    return 1e30;
}

void HevKrTopProjectOperatorImpl::Reset() {
    m_singleResult.Reset();
    m_nearest.Reset();
}

// There is no way back to curve mode: once this is called, Run returns false for the rest of the
// object's life.
void HevKrTopProjectOperatorImpl::SetPointMode(const Krx3DPoint& point) {
    m_pointMode = true;
    m_point = point;
}
