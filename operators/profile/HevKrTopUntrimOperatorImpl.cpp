/*
 * Answers the untrim requests with an empty reference or false, while GetResult hands out
 * m_result, which nothing in this class fills.
 */
#include "operators/profile/HevKrTopUntrimOperatorImpl.h"

void HevKrTopUntrimOperatorImpl::UntrimFace(HevKrTopObject*, HevKrRefPtr<HevKrTopObject>& out) { out.Reset(); }

void HevKrTopUntrimOperatorImpl::UntrimFaceApproximated(HevKrRefPtr<HevKrTopObject>& out) { out.Reset(); }

bool HevKrTopUntrimOperatorImpl::UntrimGeometric(HevKrTopObject*) { return false; }

void HevKrTopUntrimOperatorImpl::GetResult(HevKrRefPtr<HevKrTopObject>& out) const { out = m_result; }
