// The fill's boundary: edge records, join tolerance, relimit, joinability,
// corner sides, side wires and the loop order.
#include "operators/segments/HevKrHFillTopOperator.h"

void HevKrHFillTopOperator::CollectEdgeInfo(std::vector<HevKrHFillEdgeInfo>& records) { records.clear(); }

bool HevKrHFillTopOperator::IsBoundaryJoinable(int) { return false; }

int HevKrHFillTopOperator::FindCornerSides(std::vector<HevKrHFillEdgeInfo>&) { return 0; }

int HevKrHFillTopOperator::BuildSideWires(bool, std::vector<HevKrHFillEdgeInfo>&, std::vector<HevKrRefPtr<KrxWire>>& wires,
                                          std::vector<int>& continuities) {
    wires.clear();
    continuities.clear();
    return 0;
}

void HevKrHFillTopOperator::GetWires(std::vector<HevKrHFillEdgeInfo>&, std::vector<HevKrRefPtr<KrxWire>>&,
                                     std::vector<int>&, int& count, bool) {
    count = 0;
}

void HevKrHFillTopOperator::RelimitInputs(std::vector<HevKrHFillEdgeInfo>&) {}

void HevKrHFillTopOperator::CollectEdges(std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                         const std::vector<HevKrHFillEdgeInfo>&) {
    bodies.clear();
}

HevKrTopObject* HevKrHFillTopOperator::EffectiveEdge(const HevKrHFillEdgeInfo& record) const {
    return relimitMode ? record.relimitedEdge.Get() : record.edge.Get();
}
