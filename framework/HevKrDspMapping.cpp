#include "framework/HevKrDspMapping.h"

namespace {
// Plain counter: mappings are made on the user-interface thread.
std::int32_t g_nextMappingSerial = 0;
}

HevKrDspMapping::HevKrDspMapping() : m_serialNumber(g_nextMappingSerial++) {}

HevKrDspMapping::~HevKrDspMapping() {
    m_serialNumber = -1;
}

void HevKrDspMapping::ResetRange() {
    m_lowerBound = 0.0;
    m_upperBound = 0.0;
    m_hasRange = false;
}

void HevKrDspMapping::GetFirstTriple(std::vector<double>& triple) const {
    triple.resize(3);
    triple[0] = m_firstTriple[0];
    triple[1] = m_firstTriple[1];
    triple[2] = m_firstTriple[2];
}

void HevKrDspMapping::GetSecondTriple(std::vector<double>& triple) const {
    triple.resize(3);
    triple[0] = m_secondTriple[0];
    triple[1] = m_secondTriple[1];
    triple[2] = m_secondTriple[2];
}

bool HevKrDspMapping::ToggleFlag() {
    if (!m_thirdFlag) {
        return false;
    }
    m_secondFlag = !m_secondFlag;
    return true;
}
