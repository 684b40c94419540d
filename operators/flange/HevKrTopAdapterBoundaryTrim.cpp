#include "operators/flange/HevKrTopAdapterOperator.h"

void HevKrTopAdapterOperator::TrimBodyAtBoundary(const ObjectRef&, const ObjectRef&, const ObjectRef&,
                                                 const ObjectRef&, ObjectRef&, HevKrJournal*) const {}

bool HevKrTopAdapterOperator::CheckTangentOrientation(int, const Krx3DPoint&, const Krx3DVector&, int,
                                                      const Krx3DPoint&, const Krx3DVector&) const {
    return true;
}
