#include "kernel/primitives/KrxToolData.h"

namespace {

// Process-wide counters, one per record class; they only grow. Records are
// made on the user-interface thread.
int g_toolDataCounter = 1;
int g_couplingDataCounter = 1;

int NextToolDataSerial() { return g_toolDataCounter++; }
int NextCouplingDataSerial() { return g_couplingDataCounter++; }

// A direction field takes the vector's components unchanged.
void StoreAsGiven(Krx3DDirection& direction, const Krx3DVector& v) { static_cast<Krx3DVector&>(direction) = v; }

}  // namespace

// ---------------------------------------------------------------- tool data

KrxToolData::KrxToolData() : m_serial(NextToolDataSerial()) {}

KrxToolData::KrxToolData(const Krx3DPoint& point, const Krx3DDirection& first, const Krx3DDirection& second,
                         const double& value)
    : m_point(point), m_first(first), m_second(second), m_value(value), m_serial(NextToolDataSerial()) {}

KrxToolData::KrxToolData(const Krx3DPoint& point, const Krx3DDirection& first, const double& value)
    : m_point(point), m_first(first), m_value(value), m_serial(NextToolDataSerial()) {}

KrxToolData::KrxToolData(const KrxToolData& other)
    : m_point(other.m_point),
      m_first(other.m_first),
      m_second(other.m_second),
      m_vector(other.m_vector),
      m_value(other.m_value),
      m_serial(NextToolDataSerial()) {}

KrxToolData& KrxToolData::operator=(const KrxToolData& other) {
    if (this != &other) {
        m_point = other.m_point;
        m_first = other.m_first;
        m_second = other.m_second;
        m_vector = other.m_vector;
        m_value = other.m_value;
        m_serial = other.m_serial;
    }
    return *this;
}

void KrxToolData::Get(Krx3DPoint& point, Krx3DDirection& first, double& value) const {
    point = m_point;
    first = m_first;
    value = m_value;
}

void KrxToolData::Get(Krx3DPoint& point, Krx3DDirection& first, Krx3DDirection& second, double& value) const {
    point = m_point;
    first = m_first;
    second = m_second;
    value = m_value;
}

void KrxToolData::Set(const Krx3DPoint& point, const Krx3DVector& first, const double& value) {
    m_point = point;
    StoreAsGiven(m_first, first);
    m_value = value;
}

void KrxToolData::Set(const Krx3DPoint& point, const Krx3DVector& first, const Krx3DVector& second,
                      const double& value) {
    m_point = point;
    StoreAsGiven(m_first, first);
    StoreAsGiven(m_second, second);
    m_value = value;
}

// ---------------------------------------------------------------- coupling data

KrxCouplingData::KrxCouplingData() : m_serial(NextCouplingDataSerial()) {}

KrxCouplingData::KrxCouplingData(const Krx3DPoint& first, const Krx3DPoint& second)
    : m_first(first), m_second(second), m_serial(NextCouplingDataSerial()) {}

KrxCouplingData::KrxCouplingData(const KrxCouplingData& other)
    : m_first(other.m_first),
      m_second(other.m_second),
      m_firstMarker(other.m_firstMarker),
      m_secondMarker(other.m_secondMarker),
      m_firstParameter(other.m_firstParameter),
      m_secondParameter(other.m_secondParameter),
      m_serial(NextCouplingDataSerial()) {}

KrxCouplingData& KrxCouplingData::operator=(const KrxCouplingData& other) {
    if (this != &other) {
        m_first = other.m_first;
        m_second = other.m_second;
        m_firstMarker = other.m_firstMarker;
        m_secondMarker = other.m_secondMarker;
        m_firstParameter = other.m_firstParameter;
        m_secondParameter = other.m_secondParameter;
        m_serial = other.m_serial;
    }
    return *this;
}
