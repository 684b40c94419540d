#include "kernel/continuity/KrxC0ToGn.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

KrxC0ToGn::KrxC0ToGn(bool balanced) : m_balanced(balanced) {}

KrxC0ToGn::~KrxC0ToGn() = default;

std::int8_t KrxC0ToGn::Compute(KrxNurbsDiPar*, double, double, double, double, const KrxNurbsDiPar*,
                               const KrxNurbsDiPar*, const KrxNurbsDiPar*, const KrxNurbsDiPar*) {
    return -1;
}

void KrxC0ToGn::ComputeWithG3(KrxNurbsDiPar*, double, double, double, double, double, const KrxNurbsDiPar*,
                              const KrxNurbsDiPar*, const KrxNurbsDiPar*, const KrxNurbsDiPar*) {}

int KrxC0ToGn::CountC0Knots(const KrxKnotVector&) { return 0; }
int KrxC0ToGn::NextC0Knot(const KrxKnotVector& knots, int) { return knots.GetNumberOfKnots() - 1; }
int KrxC0ToGn::Prepare(KrxNurbsDiPar*, double, double, double, const KrxNurbsDiPar*, const KrxNurbsDiPar*,
                       const KrxNurbsDiPar*, const KrxNurbsDiPar*) {
    return -1;
}
void KrxC0ToGn::StartPass() {}
void KrxC0ToGn::AddPointRows(int&, int, std::vector<int>&) {}
bool KrxC0ToGn::AddBoundaryNormalRows(int&, int, std::vector<int>&) { return true; }
void KrxC0ToGn::AddBoundaryCurvatureRows(int&, int, std::vector<int>&) {}
void KrxC0ToGn::AddBoundaryG3Rows(int&, int, std::vector<int>&) {}
void KrxC0ToGn::AddInnerNormalRows(int&, int, std::vector<int>&) {}
void KrxC0ToGn::AddInnerCurvatureRows(int&, int, std::vector<int>&) {}
void KrxC0ToGn::ComputeRowWeights(double, double, double, double, double) {}
