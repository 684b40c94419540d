#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"

#include <cmath>

#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopFactoryImpl.h"

HevKrTopOffsetCrvOperatorImpl::HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, HevKrTopBodyImpl* support,
                                                             HevKrJournalImpl* journal, HevKrConfig* config)
    : m_input(input), m_support(support), m_journal(journal), m_config(config) {}

HevKrTopOffsetCrvOperatorImpl::HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, const KrxMatPlane& plane,
                                                             HevKrJournalImpl* journal, HevKrConfig* config)
    : m_input(input), m_journal(journal), m_config(config) {
    if (!m_input) return;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_input.Get(), false);
    CreatePlaneBodyImpl(factory.Get(), m_support, plane);
    m_planeSupport = true;
}

HevKrTopOffsetCrvOperatorImpl::~HevKrTopOffsetCrvOperatorImpl() = default;

bool HevKrTopOffsetCrvOperatorImpl::Run() { return false; }

void HevKrTopOffsetCrvOperatorImpl::SetLaw(const std::vector<double>& parameters, const std::vector<double>& values,
                                           int kind) {
    m_lawParameters = parameters;
    m_lawValues = values;
    m_lawKind = kind;
}

void HevKrTopOffsetCrvOperatorImpl::SetConstantLaw(double start, double end, int kind) {
    m_lawParameters = {0.0, 1.0};
    m_lawValues = {start, end};
    m_lawKind = std::fabs(start - end) < 0.001 ? 0 : kind;
}

void HevKrTopOffsetCrvOperatorImpl::RefreshResult(double, double, double) { m_result.Reset(); }
