// Polynomial replacements of circular arcs: one Bezier segment of order 6
// (six control points) or order 8 (eight control points) matching an arc
// given by its start point P0, a point A fixing the start tangent and its end
// point Q. The end tangents are those of the arc, the middle point of the
// segment lies on the arc, and a small Levenberg-Marquardt solve makes the
// curvature 1/R at both ends and at the middle. Results go into the caller's
// arrays; degenerate input throws HevKrException before anything is written.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"

class Krx2AxesArray;
class KrxLocalFullMNFunc;

class KrxOrder6Circle : public HevKrBaseUnknown {
public:
    KrxOrder6Circle();
    KrxOrder6Circle(const KrxOrder6Circle&) = delete;
    KrxOrder6Circle& operator=(const KrxOrder6Circle&) = delete;
    ~KrxOrder6Circle() override;

    // P0, A and Q in; A (second control point), B2, B3, B4 out.
    void ComputeControlPointsFromCoords(const double* p0, double* a, double* b2, double* b3, double* b4,
                                        const double* q);
    void ComputeControlPoints(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                              Krx3DPoint& b4, const Krx3DPoint& q);
    // The array is resized to 6 x 3 keeping its values; P0, A, Q are rows 0, 1, 5.
    static void Compute(Krx2AxesArray& points);
    static void Compute(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3, Krx3DPoint& b4,
                        const Krx3DPoint& q);
    static void Compute(const double* p0, double* a, double* b2, double* b3, double* b4, const double* q);

    // Residuals (middle and end curvature times -R, plus 1) at x = (m, o).
    void EvaluateResiduals(const double* x, double* residuals);
    void EvaluateJacobian(const double* x, KrxFullMatrix& matrix);

private:
    KrxLocalFullMNFunc* m_solver = nullptr;
    double m_s = 0.0;
    double m_c = 1.0;
    double m_l = 0.0;
    double m_m = 0.0;
    double m_o = 0.0;
    double m_k = 0.0;
};

class KrxOrder8Circle : public HevKrBaseUnknown {
public:
    KrxOrder8Circle();
    KrxOrder8Circle(const KrxOrder8Circle&) = delete;
    KrxOrder8Circle& operator=(const KrxOrder8Circle&) = delete;
    ~KrxOrder8Circle() override;

    // P0, A and Q in; A, B2 .. B6 out.
    void ComputeControlPointsFromCoords(const double* p0, double* a, double* b2, double* b3, double* b4,
                                        double* b5, double* b6, const double* q);
    void ComputeControlPoints(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                              Krx3DPoint& b4, Krx3DPoint& b5, Krx3DPoint& b6, const Krx3DPoint& q);
    static void Compute(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3, Krx3DPoint& b4,
                        Krx3DPoint& b5, Krx3DPoint& b6, const Krx3DPoint& q, bool simpleMode);
    // Eight consecutive points (x, y, z each); rows 0, 1 and 7 are input.
    static void Compute(double* points, bool simpleMode);

    void EvaluateResiduals(const double* x, double* residuals);
    void EvaluateJacobian(const double* x, KrxFullMatrix& matrix);

private:
    double m_s = 0.0;
    double m_c = 1.0;
    double m_q[4] = {0.0, 0.0, 0.0, 0.0};
    // Per residual term qK: constant, coefficient of a, coefficient of b.
    double m_coefficients[12] = {};
    int m_simpleMode = 0;
    double m_ratio0 = 0.0;
    double m_ratio1 = 0.0;
    KrxLocalFullMNFunc* m_solver = nullptr;
    KrxFullMatrix m_nullSpace;
    KrxFullMatrix m_constraints;
};
