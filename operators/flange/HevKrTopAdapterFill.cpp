#include "operators/flange/HevKrTopAdapterOperator.h"

void HevKrTopAdapterOperator::CreateFill(const std::vector<int>*, const ObjectList*, const int*,
                                         HevKrRefPtr<KrxNurbsDiPar>*, HevKrRefPtr<KrxNurbsDiPar>*) {}

bool HevKrTopAdapterOperator::AreAllEdgesMarked(const ObjectRef&) { return false; }

void HevKrTopAdapterOperator::AlignElementCorners() {}

int HevKrTopAdapterOperator::IsCrossedPairing(const Krx3DPoint&, const Krx3DPoint&, const Krx3DPoint&,
                                              const Krx3DPoint&) {
    return 0;
}

int HevKrTopAdapterOperator::SplitWireIntoFourSides(const ObjectRef&, ObjectList& pieces, std::vector<int>& codes,
                                                    double) {
    pieces.clear();
    codes.clear();
    return 0;
}

int HevKrTopAdapterOperator::SplitWireIntoFourSidesWith(CornerSplitter, const ObjectRef&, ObjectList& pieces,
                                                        std::vector<int>& codes, double) {
    pieces.clear();
    codes.clear();
    return 0;
}
