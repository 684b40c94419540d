#include "operators/base/HevKrTopAssembleOperator.h"

HevKrTopAssembleOperator::HevKrTopAssembleOperator(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                                   HevKrJournal* journal)
    : m_objects(objects), m_journal(journal) {}

HevKrTopAssembleOperator::~HevKrTopAssembleOperator() = default;

void HevKrTopAssembleOperator::SetFlag(bool /*flag*/) {}

bool HevKrTopAssembleOperator::Execute() {
    m_result = nullptr;
    return false;
}

void HevKrTopAssembleOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) { out = m_result; }
