// Neutral bodies of the profile operator's routines whose own files are not
// written yet (see HevKrProfileTopOperator320.h for where each belongs).
// Each answers what "nothing could be done" means for its caller: no
// result, no frame, outputs left as they were.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// ---- order check through the segment's order needs ----
// Forwards to the needs overload once the segment reports its needs; until
// then the order list is left as it is.
void HevKrProfileTopOperator320::CheckOrderForContinuity(const KrxNurbsMonoForm*, const HevKrProfileSegment&,
                                                         std::vector<int>&) {}
