#include "operators/flange/HevKrTopAdapterOperator.h"

int HevKrTopAdapterOperator::CollectFilletFaces(const ObjectRef&, const ObjectRef&, ObjectList& filletFaces,
                                                ObjectList*, std::vector<int>*, bool) {
    filletFaces.clear();
    return 0;
}

void HevKrTopAdapterOperator::GetSupportsTouchedByFace(const ObjectRef&, std::vector<int>& indices, double) const {
    indices.clear();
}

void HevKrTopAdapterOperator::RecordSupportEdges(const ObjectList&, const std::vector<int>&) const {}

HevKrTopAdapterOperator::ElementRef HevKrTopAdapterOperator::FindElement(const ObjectRef&, const ObjectRef&) const {
    return ElementRef();
}

int HevKrTopAdapterOperator::IsSameSupportPair(const std::vector<int>&, const std::vector<int>&) { return 0; }

int HevKrTopAdapterOperator::ComputeTrimPositions(const ObjectRef&, const ObjectRef&, double&, double&, int, int,
                                                  double, int, int, int, bool, TrimPositionOutputs&, int,
                                                  const Krx3DPoint*, bool) {
    return 0;
}
