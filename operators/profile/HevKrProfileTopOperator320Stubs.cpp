// Neutral bodies of the profile operator's routines whose own files are not
// written yet (see HevKrProfileTopOperator320.h for where each belongs).
// Each answers what "nothing could be done" means for its caller: no
// result, no frame, outputs left as they were.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// ---- the run ----
void HevKrProfileTopOperator320::Run(HevKrRefPtr<HevKrTopObject>& result) { result.Reset(); }

// ---- profile families and guide checks ----
void HevKrProfileTopOperator320::BuildProfileFamily(KrxNurbsMonoForm*, KrxNurbsMonoForm*, const Krx3DPoint&,
                                                    const Krx3DPoint&, const Krx3DPoint&, const Krx3DPoint&,
                                                    const Krx3DPoint&, const KrxKnotVector&, const Krx3x3Matrix&,
                                                    const Krx3x3Matrix&, HevKrRefPtr<KrxNurbsProfile>& familyA,
                                                    HevKrRefPtr<KrxNurbsProfile>& familyB) {
    familyA.Reset();
    familyB.Reset();
}

void HevKrProfileTopOperator320::FindSharedTangentBreaks(const KrxNurbsMonoForm*, const KrxNurbsMonoForm*,
                                                         std::vector<int>& breaks) const {
    breaks.clear();
}

void HevKrProfileTopOperator320::AlignClosedProfiles(HevKrRefPtr<KrxNurbsMonoForm>&, HevKrRefPtr<KrxNurbsMonoForm>&) {}

void HevKrProfileTopOperator320::ComputeProfileReach(const KrxNurbsMonoForm*, const KrxNurbsMonoForm*, double& reach,
                                                     double& minRadius) const {
    reach = 0.0;
    minRadius = 1e30;
}

double HevKrProfileTopOperator320::ComputeGuideRotation(const KrxNurbsMonoForm*, const Krx3DPoint&,
                                                        const Krx3x3Matrix&) {
    return 0.0;
}

void HevKrProfileTopOperator320::ComputeGuideDeviation(bool, bool, const KrxNurbsDiPar&, double& distance,
                                                       double& angle) const {
    distance = 0.0;
    angle = 0.0;
}

// ---- order check through the segment's order needs ----
// Belongs beside the run, which knows the segment: the needs overload with
// the segment's start and end condition counts (continuity level + 2, 0 when
// none). Until then the order list is left as it is.
void HevKrProfileTopOperator320::CheckOrderForContinuity(const KrxNurbsMonoForm*, const HevKrProfileSegment&,
                                                         std::vector<int>&) {}
