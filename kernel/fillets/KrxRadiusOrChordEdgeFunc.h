// End cross-section of a radius-or-chord fillet on a face boundary: one
// surface parameter fixed at the boundary value, the ball of the radius (or
// of the radius the chord gives) touching both surfaces. A square system
// (3 x 3) solved from a start of the start grids; IsDone ends the solve when
// the unknowns wander out of their domains by more than a shrinking margin
// or the iteration converges too slowly.
//
// A size along a law adds the spine parameter as a fourth unknown and a
// fourth residual placing the section in the spine's normal plane (or in
// the plane the two normals span).
#pragma once

#include <vector>

#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsDiPar;
class KrxNurbsBlendLaw;
class KrxWire;

class KrxRadiusOrChordEdgeFunc : public KrxFunctionMN {
public:
    explicit KrxRadiusOrChordEdgeFunc(int n);

    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    bool IsDone() override;
    // Clips every surface parameter among the unknowns to its surface's
    // (extended) domain: a Newton step never leaves the region where the
    // surfaces can be evaluated.
    void KeepInDomain(double* x) override;

    void SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide);
    void SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide);
    void SetFirstDomain(double u0, double u1, double v0, double v1);
    void SetSecondDomain(double u0, double u1, double v0, double v1);
    // The boundary lies on the first (second) surface: with alongU its u is
    // fixed at value and v is free in [low, high]; otherwise v is fixed.
    void SetFirstSurfaceEdge(bool alongU, double value, double low, double high);
    void SetSecondSurfaceEdge(bool alongU, double value, double low, double high);
    void SetChord(double chord);
    void SetRadius(double radius);
    // Size along the law (values: one per basis function); the law is not
    // owned and must outlive the function.
    void SetVariableChord(KrxNurbsBlendLaw* law, const double* values);
    void SetVariableRadius(KrxNurbsBlendLaw* law, const double* values);
    // tangentPlane: the fourth residual uses the spine's tangent, else the
    // cross product of the two normals.
    void SetSpine(KrxWire* spine, bool tangentPlane);
    // Normals projected into the spine's normal plane; also switches the
    // tangent plane on.
    void SetSpinePlaneProjection(bool on);
    // Radius at the last Evaluate.
    double GetRadius() const { return m_radius; }

    const double* GetContactMidPoint() const { return m_mid; }
    double GetResidualNorm() const { return m_residualNorm; }
    double GetEdgeParameter() const { return m_edgeParameter; }
    int GetEdgeParameterIndex() const { return m_edgeIndex; }
    // Zeroed by the caller before each solve.
    int iterationCounter = 0;

    // The full (u1, v1, u2, v2) of unknowns x, the fixed one inserted.
    void FullParameters(const double* x, double* uv) const;

private:
    void SetSurfaceEdge(int first, bool alongU, double value, double low, double high);
    struct Side {
        double P[3], Pu[3], Pv[3], N[3], Nu[3], Nv[3];
    };
    struct SpineState {
        double S[3], T[3], T1[3];
        double W1s[3], W2s[3];
        double value, slope;
    };
    void EvaluateSides(const double* x, Side& a, Side& b) const;
    // The sides the last Evaluate found, before any projection: the Jacobian
    // asked at the same parameters right after (as the solve asks it, at the
    // point it has just accepted) takes them instead of evaluating the
    // surfaces again. Taken once; any change of a surface drops them.
    bool TakeEvaluatedSides(const double* x, Side& a, Side& b);
    bool m_sidesKept = false;
    double m_sidesAt[4] = {0, 0, 0, 0};
    Side m_keptFirst{}, m_keptSecond{};
    // Spine at x[3], normals projected when asked, law value and slope.
    void EvaluateSpine(const double* x, Side& a, Side& b, SpineState& sp) const;
    void KeepState(const double* x, const Side& a, const Side& b);

    KrxNurbsDiPar* m_first = nullptr;
    KrxNurbsDiPar* m_second = nullptr;
    double m_residualNorm = 0.0;
    double m_fixedU = 0.0;
    double m_fixedV = 0.0;
    double m_edgeLow = 0.0;
    double m_edgeHigh = 0.0;
    double m_edgeParameter = 0.0;
    bool m_reverseFirst = false;
    bool m_reverseSecond = false;
    int m_edgeIndex = 0;
    double m_mid[3] = {0, 0, 0};
    double m_cross[3] = {0, 0, 0};
    bool m_free[4] = {true, true, true, true};
    double m_firstDomain[4] = {0, 0, 0, 0};
    double m_secondDomain[4] = {0, 0, 0, 0};
    const double* m_otherDomain = m_secondDomain;
    double m_otherUV[2] = {0, 0};
    double m_chord = 0.0;
    double m_radius = 0.0;
    bool m_chordMode = false;
    bool m_radiusMode = false;
    bool m_degenerate = false;
    KrxWire* m_spine = nullptr;
    KrxNurbsBlendLaw* m_law = nullptr;
    std::vector<double> m_radiusValues;
    std::vector<double> m_chordValues;
    bool m_variable = false;
    bool m_spineTangentPlane = false;
    bool m_spinePlaneProjection = false;
};
