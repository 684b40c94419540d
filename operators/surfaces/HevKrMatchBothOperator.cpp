#include "operators/surfaces/HevKrMatchBothOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

HevKrMatchBothOperator::HevKrMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

HevKrMatchBothOperator::~HevKrMatchBothOperator() = default;

void HevKrMatchBothOperator::SetInput(const HevKrRefPtr<HevKrTopObject>& edge1,
                                      const HevKrRefPtr<HevKrTopObject>& face1,
                                      const HevKrRefPtr<HevKrTopObject>& edge2,
                                      const HevKrRefPtr<HevKrTopObject>& face2) {
    m_edge1 = edge1;
    m_face1 = face1;
    m_edge2 = edge2;
    m_face2 = face2;
}

void HevKrMatchBothOperator::SetMode(int mode) { m_mode = mode; }

void HevKrMatchBothOperator::SetContinuity(int continuity) { m_continuity = continuity; }

void HevKrMatchBothOperator::SetParameterFlags(int parameterFlag, int reserved) {
    m_parameterFlag = parameterFlag;
    m_reserved = reserved;
}

void HevKrMatchBothOperator::SetEdgeContinuities(int first, int second) {
    m_edgeContinuity1 = first;
    m_edgeContinuity2 = second;
}

bool HevKrMatchBothOperator::Run() { return false; }

void HevKrMatchBothOperator::Reserved() {}

void HevKrMatchBothOperator::GetResults(HevKrRefPtr<KrxNurbsDiPar>& result1, HevKrRefPtr<KrxNurbsDiPar>& result2) {
    result1 = m_result1;
    result2 = m_result2;
}

bool HevKrMatchBothOperator::MatchFaceToReference(const HevKrRefPtr<HevKrTopObject>&,
                                                  const HevKrRefPtr<HevKrTopObject>&,
                                                  const HevKrRefPtr<HevKrTopObject>&, const Krx3DPoint&,
                                                  HevKrRefPtr<HevKrTopBody>& matchedFace,
                                                  HevKrRefPtr<HevKrTopBody>& matchedEdge) {
    matchedFace = HevKrRefPtr<HevKrTopBody>();
    matchedEdge = HevKrRefPtr<HevKrTopBody>();
    return false;
}

HevKrRefPtr<HevKrTopBody> HevKrMatchBothOperator::NearestBoundaryCurve(const HevKrRefPtr<KrxNurbsDiPar>&,
                                                                       const Krx3DPoint&) {
    return HevKrRefPtr<HevKrTopBody>();
}

HevKrRefPtr<HevKrMatchBothOperator> CreateMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config) {
    if (!config) {
        return HevKrRefPtr<HevKrMatchBothOperator>();
    }
    return HevKrRefPtr<HevKrMatchBothOperator>::Adopt(new HevKrMatchBothOperator(config));
}
