// The edge chains of the blend's two sides. Until the chains follow
// propagation, point inputs, offsets and tension limits, each side's chain
// is its edge input's topology as it stands.
#include "features/surface/RynBlendOperator.h"

HevKrRefPtr<HevKrTopObject> RynBlendOperator::GetEdgeChain(const HevKrWString& inputName, bool, int* kind) {
    const bool side1 = inputName == HevKrWString(u"Edge1Input");
    HevKrRefPtr<HevKrTopObject> chain = InputObject(side1 ? u"Edge1Input" : u"Edge2Input");
    if (kind != nullptr) {
        *kind = -1;
    }
    (side1 ? m_edgeChain1 : m_edgeChain2) = chain;
    return chain;
}

HevKrRefPtr<HevKrTopObject> RynBlendOperator::GetLimitedEdgeChain(int side) {
    return GetEdgeChain(HevKrWString(side == 0 ? u"Edge1Input" : u"Edge2Input"), true);
}

bool RynBlendOperator::GetIsoCurveStart(bool, const HevKrRefPtr<HevKrTopObject>&, Krx3DPoint&, Krx3DVector&) {
    return false;
}

bool RynBlendOperator::GetBoundaryOffsetValues(bool, const HevKrRefPtr<HevKrTopObject>&, bool, double&, double&, int&,
                                               Krx3DPoint&) {
    return false;
}
