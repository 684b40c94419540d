// The condition to be met at one end of a boundary being matched: the
// continuity required there (0 position, 1 tangent, 2 curvature) and whether
// the tangent and curvature are given here (mode 0) or derived by the
// matching operator from its reference geometry (any other mode; 2 lets the
// solver try its preferred derivation first). A plain value: it owns nothing
// and copies member by member.
#pragma once

#include "kernel/primitives/Krx3DVector.h"

class KrxEdgeConditionData {
public:
    // Continuity 0, mode 1 (derived), zero vectors, curvature 0.
    KrxEdgeConditionData();
    // Each pointer may be null; what is not given stays zero.
    KrxEdgeConditionData(int continuity, int mode, const Krx3DVector* tangent, const double* curvature,
                         const Krx3DVector* curvatureDirection);
    KrxEdgeConditionData(const KrxEdgeConditionData& other);
    KrxEdgeConditionData& operator=(const KrxEdgeConditionData& other);
    virtual ~KrxEdgeConditionData();

    // Mode 0 and the continuity; the tangent always, the curvature and its
    // direction only when their pointers are not null.
    void Set(int continuity, const Krx3DVector& tangent, const double* curvature,
             const Krx3DVector* curvatureDirection);
    void GetContinuityAndMode(int& continuity, int& mode) const;
    void GetTangent(Krx3DVector& tangent) const;
    // Copies the curvature direction; returns the curvature value.
    double GetCurvature(Krx3DVector& direction) const;

private:
    int m_continuity = 0;
    int m_mode = 1;
    Krx3DVector m_tangent;
    double m_curvature = 0.0;
    Krx3DVector m_curvatureDirection;
};
