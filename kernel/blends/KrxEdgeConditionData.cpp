/*
 * Stores one end condition as plain values and hands them back unchanged; continuity and mode are
 * not range-checked here, so callers must pass meaningful numbers.
 */
#include "kernel/blends/KrxEdgeConditionData.h"

KrxEdgeConditionData::KrxEdgeConditionData() = default;

KrxEdgeConditionData::KrxEdgeConditionData(int continuity, int mode, const Krx3DVector* tangent,
                                           const double* curvature, const Krx3DVector* curvatureDirection)
    : m_continuity(continuity), m_mode(mode) {
    if (tangent != nullptr) {
        m_tangent = *tangent;
    }
    if (curvature != nullptr) {
        m_curvature = *curvature;
    }
    if (curvatureDirection != nullptr) {
        m_curvatureDirection = *curvatureDirection;
    }
}

KrxEdgeConditionData::KrxEdgeConditionData(const KrxEdgeConditionData& other) = default;

// Lists the fields by hand, so a field added to the class must be added here too; the defaulted
// copy constructor picks it up by itself.
KrxEdgeConditionData& KrxEdgeConditionData::operator=(const KrxEdgeConditionData& other) {
    if (this != &other) {
        m_continuity = other.m_continuity;
        m_mode = other.m_mode;
        m_tangent = other.m_tangent;
        m_curvature = other.m_curvature;
        m_curvatureDirection = other.m_curvatureDirection;
    }
    return *this;
}

KrxEdgeConditionData::~KrxEdgeConditionData() = default;

void KrxEdgeConditionData::Set(int continuity, const Krx3DVector& tangent, const double* curvature,
                               const Krx3DVector* curvatureDirection) {
    m_mode = 0;
    m_continuity = continuity;
    m_tangent = tangent;
    // With a null pointer the earlier value survives, since nothing is reset: after a call with
    // curvature 0.5, a second call with continuity 1 and null leaves 0.5 stored, and GetCurvature
    // still returns it. Read the continuity before relying on the curvature.
    if (curvature != nullptr) {
        m_curvature = *curvature;
    }
    if (curvatureDirection != nullptr) {
        m_curvatureDirection = *curvatureDirection;
    }
}

void KrxEdgeConditionData::GetContinuityAndMode(int& continuity, int& mode) const {
    continuity = m_continuity;
    mode = m_mode;
}

void KrxEdgeConditionData::GetTangent(Krx3DVector& tangent) const { tangent = m_tangent; }

double KrxEdgeConditionData::GetCurvature(Krx3DVector& direction) const {
    direction = m_curvatureDirection;
    return m_curvature;
}
