#include "operators/profile/HevKrProfileTopOperator320.h"

HevKrProfileTopOperator320::HevKrProfileTopOperator320() = default;

HevKrProfileTopOperator320::~HevKrProfileTopOperator320() = default;

void HevKrProfileTopOperator320::GetPlaneDirections(Krx3DVector& strongStart, Krx3DVector& weakStart,
                                                    Krx3DVector& strongEnd, Krx3DVector& weakEnd) {
    strongStart = strongDirStart;
    weakStart = weakDirStart;
    strongEnd = strongDirEnd;
    weakEnd = weakDirEnd;
}

void HevKrProfileTopOperator320::GetOriginTypes(int&, int&) {}
void HevKrProfileTopOperator320::ExtractCurves(bool, bool) {}
void HevKrProfileTopOperator320::GetSpineEnds(Krx3DPoint&, Krx3DPoint&) {}
void HevKrProfileTopOperator320::UpdateSnapInfo() {}
void HevKrProfileTopOperator320::GetProfileSenses(int&, int&) {}
void HevKrProfileTopOperator320::GetProfilePointAt(bool, double, Krx3DPoint&) {}
void HevKrProfileTopOperator320::ComputeAutoCoupling(double, int, std::vector<KrxCouplingData>&) {}
void HevKrProfileTopOperator320::GetProfileChordalParameter(bool, const Krx3DPoint&, double&) {}
bool HevKrProfileTopOperator320::HasGuideSupport() const { return false; }
bool HevKrProfileTopOperator320::HasGuide2Support() const { return false; }
void HevKrProfileTopOperator320::PrepareGuides(Forms&, Forms&) {}
