// Crossings of a planar (two-dimensional) curve with a straight segment of the
// same plane. The fillet start grid on a curve on a surface asks, border by
// border of a parameter domain, where the parameter curve crosses the border.
//
// The search runs a safeguarded second-order iteration on the signed distance
// f(u) = (C(u) - P) x D of the curve point from the line, started from the
// nearest of a few samples of the curve (its distinct knots with the middles of
// the first and last span inserted). IntersectSegment first walks the rows of
// the segment forwards until one crossing is found, then backwards from the
// end, each search confined to the part of the segment not yet covered: the
// crossing nearest to the start comes first, the others from the end backwards.
//
// The object is also a two-residual, two-variable least-squares function
// (curve point minus line point), so a line crossing can be solved by the
// Levenberg-Marquardt iteration of the base (SolveLineCrossing).
//
// The curve is borrowed and must outlive the object; it is evaluated with the
// side flag set.
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"

#include <vector>

class Krx2AxesArray;
class KrxNurbsMonoForm;

class Krx2DCrvIntersect : public KrxFunctionMN {
public:
    explicit Krx2DCrvIntersect(KrxNurbsMonoForm* curve);
    ~Krx2DCrvIntersect() override;

    // points: n rows (x, y) along a straight segment, the first its start and
    // the last its end. results: resized to 0 rows of 2 columns, then one row
    // (curve parameter, distance from the segment start) per crossing. True
    // when at least one crossing was found; false for a segment of zero
    // length, a missing curve, or a crossing beyond the segment's end met by
    // the forward walk.
    bool IntersectSegment(const Krx2AxesArray& points, Krx2AxesArray& results);

    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    void SetLineWindow(double start, double end) {
        m_lineStart = start;
        m_lineEnd = end;
    }

    // Residuals (C(u) - P - t D) for the variables (u, t).
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    bool IsDone() override;

    // Solves C(u) = P + t D (D normalised here) by the base's iteration. With
    // useStart the caller's (u, t) is the start, otherwise the sample nearest
    // to the line. True when the base reports convergence; (u, t) receive the
    // values reached either way. A zero direction or a missing curve: false.
    bool SolveLineCrossing(const double* point, const double* direction, double& u, double& t, bool useStart);

    double GetTolerance() const { return m_tolerance; }
    double GetLineStart() const { return m_lineStart; }
    double GetLineEnd() const { return m_lineEnd; }
    int GetSampleCount() const { return m_sampleCount; }
    const std::vector<double>& GetSampleParameters() const { return m_sampleParameters; }
    int GetIterationCount() const { return m_iterationCount; }

private:
    void BuildSamples();
    // Start parameter u (and, in line mode, the line coordinate t) from the
    // nearest sample; sets maxStep from the sample spacing there.
    void NearestSample(double& u, double& t);
    // Crossing search from u; s receives the line coordinate of the last curve
    // point reached. True when a crossing inside the window was found.
    bool SearchCrossing(double& u, double& s);
    double SignedDistance(double u, double* point, double* d1, double* d2) const;

    double m_lastVariables[2] = {0.0, 0.0};
    double m_maxStep = 1.0;
    // Accuracy of the last crossing (parameter error estimate, squared
    // distance from P), kept for inspection.
    double m_parameterError = 0.0;
    double m_pointDistance = 0.0;
    double m_stepScale = 100.0;
    double m_residualGap = 0.0;
    double m_tolerance = 1e-8;
    double m_curveStart = 0.0;
    double m_curveEnd = 0.0;
    double m_lineStart = 1.0;
    double m_lineEnd = 0.0;
    double m_linePoint[2] = {0.0, 0.0};
    double m_segmentStart[2] = {0.0, 0.0};
    double m_direction[2] = {1.0, 0.0};
    KrxNurbsMonoForm* m_curve = nullptr;
    bool m_found = false;
    bool m_pointMode = false;
    bool m_samplesBuilt = false;
    std::vector<double> m_sampleParameters;
    std::vector<double> m_samplePoints;
    int m_sampleCount = 0;
    int m_iterationCount = 0;
};
