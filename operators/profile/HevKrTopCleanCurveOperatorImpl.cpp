/*
 * Builds the curve cleaning implementation around its configuration and hands it out; no geometry
 * is computed here.
 */
#include "operators/profile/HevKrTopCleanCurveOperatorImpl.h"

// The cast only counts as a use of m_setting.
HevKrTopCleanCurveOperatorImpl::HevKrTopCleanCurveOperatorImpl(HevKrConfig* config) : m_config(config) {
    (void)m_setting;
}

HevKrRefPtr<HevKrTopCleanCurveOperatorImpl> MakeTopCleanCurveOperatorImpl(HevKrConfig* config) {
    return HevKrRefPtr<HevKrTopCleanCurveOperatorImpl>::Adopt(new HevKrTopCleanCurveOperatorImpl(config));
}

bool ObjectPairPoints(std::vector<Krx3DPoint>&, HevKrTopObject*, HevKrTopObject*) { return false; }
