// Iterator over the expanded knot sequence.
#include "kernel/curves/KrxKnotSpanIterator.h"

#include "kernel/curves/KrxKnotVector.h"

// Resolves a flat index by keeping one run of equal knots in hand: m_runEnd is one past the last
// flat index of the run of m_knotIndex. The constructor moves this window back for an index before
// a periodic domain, GetValue moves it forward on demand, and Previous moves it back by at most
// one run. m_cycle counts the periods crossed and shifts the value by as many domain lengths.
KrxKnotIterator::KrxKnotIterator(const KrxKnotVector* knotVector, int flatIndex)
    // The reference count is bookkeeping, not a change of the knots.
    : m_knotVector(const_cast<KrxKnotVector*>(knotVector)), m_flatIndex(flatIndex) {
    if (m_knotVector == nullptr) {
        return;
    }
    m_knotVector->AddRef();
    m_knotIndex = 0;
    m_runEnd = Multiplicity(0);
    m_periodic = m_knotVector->IsPeriodic();
    if (!m_periodic) {
        return;
    }
    m_periodKnots = m_knotVector->GetNumberOfKnots() - 1;
    m_cycle = 0;
    if (m_periodKnots < 1) {
        // Without a period there is nothing to continue.
        m_periodic = false;
        return;
    }
    // Knots 0, 1, 2, 3 of multiplicity 1 at flat index -1: m_runEnd is 1 and 1 < 2 holds, so one
    // step back gives m_runEnd 0, knot index 2 and cycle -1, and GetValue reports 2 - 3 = -1.
    while (Multiplicity(m_knotIndex) < m_runEnd - m_flatIndex) {
        const int m = Multiplicity(m_knotIndex);
        if (m <= 0) {
            break;  // a damaged vector: no run to step over
        }
        m_runEnd -= m;
        m_knotIndex -= 1;
        if (m_knotIndex < 0) {
            m_cycle -= 1;
            m_knotIndex += m_periodKnots;
        }
    }
}

KrxKnotIterator::~KrxKnotIterator() {
    if (m_knotVector != nullptr) {
        m_knotVector->Release();
    }
}

int KrxKnotIterator::Multiplicity(int i) const { return m_knotVector->GetMultiplicity(i); }

bool KrxKnotIterator::GetValue(double& value) {
    value = 0.0;
    if (m_knotVector == nullptr) {
        return false;
    }
    if (m_periodic) {
        while (m_flatIndex >= m_runEnd) {
            m_knotIndex += 1;
            if (m_knotIndex > m_periodKnots) {
                m_knotIndex -= m_periodKnots;
                m_cycle += 1;
            }
            const int m = Multiplicity(m_knotIndex);
            if (m <= 0) {
                return false;  // a damaged vector: no run to step into
            }
            m_runEnd += m;
        }
        value = m_knotVector->GetKnot(m_knotIndex) + m_cycle * m_knotVector->GetLength();
        return true;
    }
    const int count = m_knotVector->GetNumberOfKnots();
    for (;;) {
        if (m_knotIndex >= count) {
            return false;
        }
        if (m_flatIndex < m_runEnd) {
            break;
        }
        m_knotIndex += 1;
        // Past the last knot the multiplicity is 0, so m_runEnd stays at the total and Previous
        // can step back into the last run.
        m_runEnd += Multiplicity(m_knotIndex);
    }
    value = m_knotVector->GetKnot(m_knotIndex);
    return true;
}

bool KrxKnotIterator::Next(double& value) {
    m_flatIndex += 1;
    return GetValue(value);
}

bool KrxKnotIterator::Previous(double& value) {
    m_flatIndex -= 1;
    if (m_knotVector != nullptr) {
        const int m = Multiplicity(m_knotIndex);
        if (m_periodic && m < m_runEnd - m_flatIndex && m > 0) {
            m_runEnd -= m;
            m_knotIndex -= 1;
            // Index 0 is renamed to the last knot one cycle lower, which has the same value.
            if (m_knotIndex <= 0) {
                m_cycle -= 1;
                m_knotIndex += m_periodKnots;
            }
        } else if (!m_periodic && m_knotIndex > 0 && m < m_runEnd - m_flatIndex) {
            m_runEnd -= m;
            m_knotIndex -= 1;
        }
    }
    return GetValue(value);
}
