// The residual whose zero makes the control polygon of a blend curve
// equidistant: every leg as long as the tangent handles.
//
// The variables are the common handle length x0 of both ends, then a shift
// along the end tangent of the curvature control point of each end that asks
// for curvature (start first), then a shift of the curvature-derivative
// control point of each end that asks for it (start first). The curve for a
// set of variables places its handles at x0 along the unit tangents, then
// raises its order and places the curvature and curvature-derivative control
// points for the ends' values before it shifts them. There are as many
// residuals as variables: the legs of the polygon between the handles (and
// to the free end point at an end of position continuity only) minus the
// handle length.
#pragma once

#include <vector>

#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxNurbsMonoForm;

class KrxBlendCrvEquiDistantOrder6 : public KrxFunctionNM {
public:
    // Levels 0 position, 1 tangent, 2 curvature, 3 curvature derivative
    // (outside 0..3 taken as the nearest); T0 and T1 unit tangents pointing
    // into the blend, N0 and N1 unit principal normals, the curvature
    // derivatives by arc length.
    KrxBlendCrvEquiDistantOrder6(const Krx3DPoint& startPoint, const Krx3DPoint& endPoint, int startLevel,
                                 int endLevel, const Krx3DVector& startTangent, const Krx3DVector& endTangent,
                                 const Krx3DVector& startNormal, const Krx3DVector& endNormal, double startCurvature,
                                 double endCurvature, double startCurvatureDerivative,
                                 double endCurvatureDerivative);
    ~KrxBlendCrvEquiDistantOrder6() override;

    // A new full square matrix of the variable count; the caller owns it.
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;

    // level0 + level1 - 1 with both levels at least 1, the other level when
    // one is 0, 0 for both 0.
    static int VariableCount(int startLevel, int endLevel);

    // The control points of the curve for the variables x (at least the
    // variable count of values).
    std::vector<Krx3DPoint> ControlPoints(const double* x) const;

    int GetStartLevel() const { return m_startLevel; }
    int GetEndLevel() const { return m_endLevel; }
    int GetVariableCount() const { return m_variableCount; }

private:
    Krx3DPoint m_startPoint;
    Krx3DPoint m_endPoint;
    Krx3DVector m_startTangent;
    Krx3DVector m_startNormal;
    Krx3DVector m_endTangent;
    Krx3DVector m_endNormal;
    double m_startCurvature = 0.0;
    double m_endCurvature = 0.0;
    double m_startCurvatureDerivative = 0.0;
    double m_endCurvatureDerivative = 0.0;
    int m_startLevel = 0;
    int m_endLevel = 0;
    int m_variableCount = 0;
};

// A new Bezier curve on [0, 1] (one reference, the caller's) with the
// control points of the function's curve for the variables x.
KrxNurbsMonoForm* BuildEquidistantBlendCurve(const KrxBlendCrvEquiDistantOrder6& function, const double* x);
