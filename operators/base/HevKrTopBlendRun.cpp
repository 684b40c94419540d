// The run of the blend operator.
#include "operators/base/HevKrTopBlendOperator.h"

HevKrTopBlendOperator::ObjectHolder& HevKrTopBlendOperator::Run(ObjectHolder& out, int) {
    trimmedSupportFlags = 0;
    out.Reset();
    return out;
}
