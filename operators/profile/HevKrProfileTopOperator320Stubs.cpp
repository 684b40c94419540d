// Neutral bodies of the profile operator's routines whose own files are not
// written yet (see HevKrProfileTopOperator320.h for where each belongs).
// Each answers what "nothing could be done" means for its caller: no
// result, no frame, outputs left as they were.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// ---- order check through the segment's order needs ----
// Belongs beside the run, which knows the segment: the needs overload with
// the segment's start and end condition counts (continuity level + 2, 0 when
// none). Until then the order list is left as it is.
void HevKrProfileTopOperator320::CheckOrderForContinuity(const KrxNurbsMonoForm*, const HevKrProfileSegment&,
                                                         std::vector<int>&) {}
