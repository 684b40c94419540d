#include "operators/profile/HevKrProfileTopOperator320.h"

#include "kernel/queries/KrxMovingFrame.h"

void HevKrProfileTopOperator320::BuildTwistLaw(const KrxKnotVector&, KrxMovingFrame&) const {}
void HevKrProfileTopOperator320::ResolveEndModes() {}
void HevKrProfileTopOperator320::CheckOrderForContinuity(const KrxNurbsMonoForm*, int, int, std::vector<int>&) {}
