// The fill operator's run: loop, patch, count search, codes and journal.
#include "operators/segments/HevKrHFillTopOperator.h"

int HevKrHFillTopOperator::Run() {
    ReleaseResults();
    return m_status;
}

int HevKrHFillTopOperator::SearchControlPointCounts(Krx4SideBlend&, HevKrRefPtr<KrxNurbsDiPar>&, int& outCode) {
    outCode = 0;
    return 0;
}

void HevKrHFillTopOperator::RecordJournal(const std::vector<HevKrHFillEdgeInfo>&) {}

bool HevKrHFillTopOperator::HasTwoCorners(std::vector<HevKrRefPtr<HevKrTopObject>>& boundaries,
                                          std::vector<HevKrRefPtr<HevKrTopObject>>& supports) const {
    boundaries = m_relimitedBoundaries;
    supports = m_supports;
    return false;
}
