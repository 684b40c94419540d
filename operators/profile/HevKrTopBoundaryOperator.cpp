#include "operators/profile/HevKrTopBoundaryOperator.h"

HevKrTopBoundaryOperator::HevKrTopBoundaryOperator(HevKrJournal* journal) : m_journal(journal) {}

HevKrTopBoundaryOperator::~HevKrTopBoundaryOperator() = default;

void HevKrTopBoundaryOperator::SetInputBody(HevKrTopBody* body) { m_body = body; }

void HevKrTopBoundaryOperator::SetTolerances(double tolerance, double secondTolerance) {
    m_tolerance = tolerance;
    m_secondTolerance = secondTolerance;
}

bool HevKrTopBoundaryOperator::Execute() {
    m_boundaries.clear();
    return false;
}

void HevKrTopBoundaryOperator::GetBoundaries(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const {
    out.insert(out.end(), m_boundaries.begin(), m_boundaries.end());
}

void HevKrTopBoundaryOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) {
    if (!m_boundaries.empty() && m_boundaries.front()) {
        out = m_boundaries.front();
    }
}
