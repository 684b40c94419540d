// Two small records that carry geometry between feature operators, topology
// operators and dialog controllers in lists that are rebuilt and copied:
// the placement of a tool or handle, and a coupling between two boundaries.
// Each record has a serial number from its own process-wide counter; records
// are the same when their serials are equal. A copy is a new record, an
// assigned record becomes the same record as its source.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxToolData {
public:
    // Point (0, 0, 0), both directions (1, 0, 0), zero vector, value 1.
    KrxToolData();
    KrxToolData(const Krx3DPoint& point, const Krx3DDirection& first, const Krx3DDirection& second,
                const double& value);
    // Second direction (1, 0, 0).
    KrxToolData(const Krx3DPoint& point, const Krx3DDirection& first, const double& value);
    // Every field but the serial; a new serial.
    KrxToolData(const KrxToolData& other);
    // Every field, the serial included.
    KrxToolData& operator=(const KrxToolData& other);
    virtual ~KrxToolData() = default;

    virtual bool IsSame(const KrxToolData& other) const { return m_serial == other.m_serial; }

    void Get(Krx3DPoint& point, Krx3DDirection& first, double& value) const;
    void Get(Krx3DPoint& point, Krx3DDirection& first, Krx3DDirection& second, double& value) const;
    // The components are stored as given: no normalisation.
    void Set(const Krx3DPoint& point, const Krx3DVector& first, const double& value);
    void Set(const Krx3DPoint& point, const Krx3DVector& first, const Krx3DVector& second, const double& value);
    void GetVector(Krx3DVector& vector) const { vector = m_vector; }
    Krx3DVector GetVector() const { return m_vector; }
    void SetVector(const Krx3DVector& vector) { m_vector = vector; }
    int GetSerial() const { return m_serial; }

private:
    Krx3DPoint m_point;
    Krx3DDirection m_first;
    Krx3DDirection m_second;
    Krx3DVector m_vector;
    double m_value = 1.0;
    int m_serial;
};

class KrxCouplingData {
public:
    // Both points (0, 0, 0), markers -1, parameters 0.
    KrxCouplingData();
    KrxCouplingData(const Krx3DPoint& first, const Krx3DPoint& second);
    KrxCouplingData(const KrxCouplingData& other);
    KrxCouplingData& operator=(const KrxCouplingData& other);
    virtual ~KrxCouplingData() = default;

    virtual bool IsSame(const KrxCouplingData& other) const { return m_serial == other.m_serial; }

    void GetPoints(Krx3DPoint& first, Krx3DPoint& second) const {
        first = m_first;
        second = m_second;
    }
    void SetPoints(const Krx3DPoint& first, const Krx3DPoint& second) {
        m_first = first;
        m_second = second;
    }
    void GetMarkers(int& first, int& second) const {
        first = m_firstMarker;
        second = m_secondMarker;
    }
    void SetMarkers(int first, int second) {
        m_firstMarker = first;
        m_secondMarker = second;
    }
    void GetParameters(double& first, double& second) const {
        first = m_firstParameter;
        second = m_secondParameter;
    }
    void SetParameters(double first, double second) {
        m_firstParameter = first;
        m_secondParameter = second;
    }
    int GetSerial() const { return m_serial; }

private:
    Krx3DPoint m_first;
    Krx3DPoint m_second;
    int m_firstMarker = -1;
    int m_secondMarker = -1;
    double m_firstParameter = 0.0;
    double m_secondParameter = 0.0;
    int m_serial;
};
