// Reshapes a 3-D curve in place so that it passes near a sequence of sample
// points and, at every interior sample, runs along the sample's tangent. The
// end points are held at the first and last sample and the second and
// next-to-last control points lie on the lines from them along the first and
// last tangent (built into the variables by substitution), so the end tangent
// directions are met exactly; the lengths of the two end legs are held near
// target lengths. A linear least-squares start curve is followed by up to
// seven Gauss-Newton passes; each pass re-projects the samples onto the curve
// and linearises with the foot parameters moving with the control points.
//
// Calling order: SetCurve, SetInput, optional setters, Run; the curve and the
// sample arrays must outlive Run.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSubstitutionBlocks.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <vector>

class KrxNurbsMonoForm;

class KrxCurveG1Fitting {
public:
    // Results of Run, also kept for GetStatus.
    enum Status {
        kFitted = 0,             // done; with the passes, every interior sample within the tolerance
        kToleranceNotMet = 1,    // the passes ran to their limit; the curve holds the last pass
        kInvalidInput = -1,      // nothing changed (see Run)
        kSolveFailed = -2,       // a least-squares solve failed; the curve was restored
    };

    KrxCurveG1Fitting();
    virtual ~KrxCurveG1Fitting();
    KrxCurveG1Fitting(const KrxCurveG1Fitting&) = delete;
    KrxCurveG1Fitting& operator=(const KrxCurveG1Fitting&) = delete;

    void SetCurve(KrxNurbsMonoForm* curve, bool keepShape);
    // Sample points and tangents (n x 3 each, not owned; n = rows of the
    // tangents).
    void SetInput(const Krx2AxesArray* points, const Krx2AxesArray* tangents);
    void SetKnotVector(const KrxKnotVector& knots);
    void SetLength(double length);
    void SetParameters(const std::vector<double>& parameters);
    void SetIterationControl(bool iterate, int passLimit, double tolerance);
    void ResetDerivedInputs();

    // Set-up, start curve and passes as the flags ask. True for kFitted.
    // Refused (kInvalidInput, nothing changed): no curve or sample arrays,
    // fewer than two samples, arrays of other sizes, values that are not
    // finite, an end tangent shorter than 1e-12, parameters that decrease or
    // leave the knot domain, a knot vector with fewer than four control points
    // or a curve that is not a single 3-D form. A failed solve or a result
    // that is not finite restores the curve as it was before Run
    // (kSolveFailed). kToleranceNotMet keeps the curve of the last pass.
    bool Run();
    int GetStatus() const { return m_status; }
    int GetPassCount() const { return m_passes; }

    void GetParameters(std::vector<double>& out);
    double GetMaxDeviation();
    double GetPolylineLength() const;
    // The four weights of the third difference over four abscissae, times w;
    // returns the second weight.
    static double SmoothingStencil(const double* abscissae, double* weights, double w);

    // Normal directions of a tangent (the second and third columns of the
    // reflection that maps the x axis onto the unit tangent); false, outputs
    // untouched, for a tangent shorter than 1e-12.
    static bool NormalDirections(const double* tangent, double* a, double* b);

private:
    bool CheckInput() const;
    void Setup();
    bool ComputeInitialFit();
    int Iterate();
    void ProjectSamples();
    double ComputeChordLengthParameters();
    double MeasureDeviation();

    const Krx2AxesArray* m_points = nullptr;
    const Krx2AxesArray* m_tangents = nullptr;
    Krx2AxesArray m_normalsA;
    Krx2AxesArray m_normalsB;
    double m_startDirection[3] = {1.0, 0.0, 0.0};
    double m_endDirection[3] = {1.0, 0.0, 0.0};
    double m_length = 0.0;
    double m_legWeight = 1e-5;
    double m_smoothingWeight = 1e-5;
    double m_tolerance = 0.001;
    double m_maxDeviation = 0.0;
    KrxFullMatrix m_system;
    KrxSubstitutionBlocks m_endSubstitution;
    std::vector<double> m_parameters;
    KrxNurbsMonoForm* m_curve = nullptr;
    KrxNormalProjOnCrv m_projector;
    bool m_iterate = true;
    bool m_deriveLength = true;
    bool m_knotsFromCurve = true;
    bool m_startCurve = false;
    bool m_deriveParameters = true;
    bool m_inputChanged = false;
    bool m_setUp = false;
    bool m_projected = true;
    bool m_deviationValid = false;
    KrxKnotVector m_knots;
    std::vector<double> m_basis;
    std::vector<double> m_basisDerivatives;
    std::vector<double> m_rhs;
    std::vector<double> m_greville;
    double m_sensitivity = 0.97;
    int m_passLimit = 7;
    int m_status = kFitted;
    int m_passes = 0;
};
