// Tension solvers of the blend's cross-sections. A cross-section is a Bezier
// control polygon from the contact on support 1 to the contact on support 2;
// a tension t moves an inner control point along its end leg, measured from
// the end point (1 leaves the polygon unchanged, 2 doubles the leg). The
// residual functions below are minimised by KrxLMMinimize:
//
// - HevKrBlendSolverMaxTensionFromCurvature: the tension of one end at which
//   the curvature is stationary at that end (dk/dt = 0 there);
// - HevKrMaxCurvatureSolver: two tensions that bring the start curvature of
//   one polygon and the end curvature of a second polygon to one target;
// - HevKrBlendSolverSameCurvature: two tensions of one cubic polygon that
//   give both of its ends the same target curvature;
// - HevKrBlendSolverParameterOfMaxCurvature: the parameter at which the
//   curvature of a cubic polygon is stationary.
//
// Each function keeps its own copy of the polygon and a Bezier curve made
// from it; every evaluation moves the curve's inner control points from the
// stored polygon (never from what the previous evaluation left), so the
// residuals at one x do not depend on what was evaluated before. The
// functions are not reference counted: callers make them as local objects,
// run one minimisation and let them go.
//
// The minimiser stops after a bounded number of iterations and reports no
// failure on its own. HevKrBlendSingleEndTension and HevKrBlendJointTensions
// run a solve the way the blend's tension step does and refuse what a failed
// solve leaves: a tension that is not a finite positive number counts as a
// failure and the tension becomes 1 (the polygon stays as it is).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class KrxNurbsMonoForm;

class HevKrBlendSolverMaxTensionFromCurvature : public KrxFunctionNM {
public:
    // atStart: the tension moves control point 1 and the residual is dk/dt
    // at the start; otherwise control point n - 2 moves and dk/dt is taken
    // at the end. The curve has `count` control points (and that order):
    // the first `count` points of the polygon for the start, the last
    // `count` points for the end (the whole polygon when it has `count`).
    HevKrBlendSolverMaxTensionFromCurvature(const std::vector<double>& polygon, bool atStart, int count);
    ~HevKrBlendSolverMaxTensionFromCurvature() override;

    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;

    const std::vector<double>& GetPolygon() const { return m_polygon; }
    bool IsAtStart() const { return m_atStart; }
    int GetControlPointCount() const { return m_count; }

private:
    std::vector<double> m_polygon;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve;
    bool m_atStart = true;
    int m_count = 0;
};

class HevKrBlendSolverParameterOfMaxCurvature : public KrxFunctionNM {
public:
    // Four control points (a cubic); x = (s).
    explicit HevKrBlendSolverParameterOfMaxCurvature(const std::vector<double>& polygon);
    ~HevKrBlendSolverParameterOfMaxCurvature() override;

    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;

private:
    std::vector<double> m_polygon;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve;
};

class HevKrBlendSolverSameCurvature : public KrxFunctionNM {
public:
    // Four control points (a cubic); x = (a, b): a moves control point 1
    // from the start, b control point 2 from the end.
    HevKrBlendSolverSameCurvature(const std::vector<double>& polygon, double targetCurvature);
    ~HevKrBlendSolverSameCurvature() override;

    KrxMatrix* CreateJacobianMatrix() override;
    // f0 = k(0) - target, f1 = k(1) - target.
    void Evaluate(const double* x, KrxNDVector& f) override;
    // The moved second and third control points for x = (a, b).
    void GetInnerControlPoints(const double* x, std::vector<double>& first, std::vector<double>& second) const;

private:
    std::vector<double> m_polygon;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve;
    double m_target = 0.0;
};

class HevKrMaxCurvatureSolver : public KrxFunctionNM {
public:
    // Two cubic polygons; both tensions move both curves (a from the start,
    // b from the end). The reference directions are borrowed (the caller
    // keeps them alive during the solve) and may be null: without one the
    // weight of that residual is 1, with one it is |direction . N|, N the
    // curve's principal normal at the measured end.
    HevKrMaxCurvatureSolver(const std::vector<double>& polygon1, const std::vector<double>& polygon2,
                            double targetCurvature, const Krx3DDirection* direction1,
                            const Krx3DDirection* direction2);
    ~HevKrMaxCurvatureSolver() override;

    KrxMatrix* CreateJacobianMatrix() override;
    // f0 = w1 k1(0) - target, f1 = w2 k2(1) - target.
    void Evaluate(const double* x, KrxNDVector& f) override;

private:
    std::vector<double> m_polygon1;
    std::vector<double> m_polygon2;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve1;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve2;
    const Krx3DDirection* m_direction1 = nullptr;
    const Krx3DDirection* m_direction2 = nullptr;
    double m_target = 0.0;
};

// The single-end tension limit of a section polygon: HevKrBlendSolverMaxTensionFromCurvature
// (four control points when the polygon has 12 or more coordinates, else
// three) started at t = 1. The solution when it is a finite number above 0;
// otherwise the solve failed and the answer is 1.
double HevKrBlendSingleEndTension(const std::vector<double>& polygon, bool atStart);

// The joint tensions of two section polygons for the target curvature:
// HevKrMaxCurvatureSolver without reference directions, started at
// (sqrt(k1 / target), sqrt(k2 / target)) (a start value that is not finite
// is 1). Each solution value below 1 is raised to 1; one that is not finite
// counts as a failed solve and becomes 1.
void HevKrBlendJointTensions(const std::vector<double>& polygon1, const std::vector<double>& polygon2,
                             double targetCurvature, double curvature1, double curvature2, double& tension1,
                             double& tension2);
