// The coupling and closing of the blend's two chains. Until they are
// edited here, every operation leaves the list as it is and the chain
// queries find nothing.
#include "features/surface/RynBlendOperator.h"

void RynBlendOperator::InitialiseBlend(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&,
                                       const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&, int, int,
                                       double, int, int, bool, RynBlendAnalysis&, KrxCouplingData&, bool) {}

void RynBlendOperator::ComputeAutomaticClosing(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&,
                                               KrxCouplingData&) {}

void RynBlendOperator::ComputeCoupling(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&,
                                       KrxCouplingData&, std::vector<KrxCouplingData>&) {}

void RynBlendOperator::ClearCoupling() {}

void RynBlendOperator::RemoveCouplingElement(int) {}

void RynBlendOperator::InsertCouplingElement(int, bool) {}

void RynBlendOperator::PrepareReferenceChain(const HevKrRefPtr<HevKrTopObject>&, int) {}

void RynBlendOperator::MoveClosingPoint(const HevKrRefPtr<HevKrTopObject>&, int, Krx3DPoint&) {}

void RynBlendOperator::UpdateCouplingPoint(int, int, int) {}

double RynBlendOperator::GetChainParameter(int side, const Krx3DPoint&, int& sign) {
    sign = side == 0 ? 1 : m_couplingSign1 * m_couplingSign2;
    return -1.0;
}

void RynBlendOperator::EvaluateChain(int, double, Krx3DPoint&) {}

bool RynBlendOperator::GetPartnerPointNormal(int, double, Krx3DPoint&) { return false; }

bool RynBlendOperator::GetPartnerPointInPlane(int, double, const Krx3DVector&, Krx3DPoint&) { return false; }
