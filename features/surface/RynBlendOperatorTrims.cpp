// The trims of the blend's supports. Until the supports are trimmed back,
// nothing is hidden, shown or handed out.
#include "features/surface/RynBlendOperator.h"

void RynBlendOperator::GetSupportInputs(InfoList&, TopObjectList&, InfoList&, TopObjectList&) {}

void RynBlendOperator::ApplyTrim(int) {}

bool RynBlendOperator::PrepareTrim() { return false; }

void RynBlendOperator::GetSupportInfos(InfoList& out) { out.clear(); }
