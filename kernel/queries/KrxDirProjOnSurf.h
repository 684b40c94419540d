// Projection of a point onto a kernel surface along a direction: the surface
// parameters (u, v) at which the surface point lies on the line through the
// point along the direction (on either side of the point). The surface may be
// replaced by its offset at a signed distance along the unit normal.
//
// The two residuals are the components of S(u, v) - P across the direction
// (along two unit vectors completing it to an orthonormal frame); they are
// solved by the Levenberg-Marquardt iteration of the function base, started
// from the best of a grid of samples (the distinct knots plus the midpoints
// of the two end spans in each direction). The samples whose normal points
// against the direction (front) and the others (back) each give a start, so
// that a line meeting the surface from both sides yields two solutions.
//
// Results: Project returns 0 (no solution: no start, the line misses the
// surface, or the solve did not converge), 1 or 2 (two solutions further apart
// than the tolerance in (u, v): the first reached from the front start, the
// second kept for GetSecondSolution). A bounded projector keeps the parameters
// in the surface's domain: an iterate outside gives huge residuals, and four
// consecutive evaluations outside stop the solve as a failure. An unbounded
// one may answer parameters outside the domain, evaluated with the surface's
// own extension. A direction shorter than 1e-12 or not finite, or a point
// that is not finite, gives no answer (0 / false).
//
// The surface is held by plain pointer (not owned) and must outlive the
// projector; its extrapolation setting is not changed.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxFunctionMN.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class KrxNurbsDiPar;
class KrxDirProjOnSurf;

class KrxDirProjOnSurfSolver : public KrxFunctionMN {
public:
    explicit KrxDirProjOnSurfSolver(KrxDirProjOnSurf* owner);
    ~KrxDirProjOnSurfSolver() override;

    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    bool IsDone() override { return m_stop != 0; }

private:
    unsigned char m_stop = 0;
    KrxDirProjOnSurf* m_owner;
};

class KrxDirProjOnSurf : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxDirProjOnSurf, HevKrBaseUnknown)
public:
    KrxDirProjOnSurf();
    KrxDirProjOnSurf(KrxNurbsDiPar* surface, bool unbounded);
    KrxDirProjOnSurf(const KrxDirProjOnSurf&) = delete;
    KrxDirProjOnSurf& operator=(const KrxDirProjOnSurf&) = delete;
    ~KrxDirProjOnSurf() override;

    void SetSurface(KrxNurbsDiPar* surface, bool unbounded);
    void SetOffset(double offset);
    // Stores the direction normalised and builds the frame across it.
    void SetDirection(const Krx3DVector& direction);

    int Project(const Krx3DPoint& point, double* uv);
    int ProjectAlong(const Krx3DPoint& point, const Krx3DVector& direction, double* uv);
    // Local solve from uv; uv receives the solver's last iterate in any case
    // (left as given when the input cannot be used at all).
    bool ProjectFrom(const Krx3DPoint& point, double* uv);
    bool ProjectAlongFrom(const Krx3DPoint& point, const Krx3DVector& direction, double* uv);
    void GetSecondSolution(double* uv) const {
        uv[0] = m_second[0];
        uv[1] = m_second[1];
    }

    double GetTolerance() const { return m_tolerance; }
    double GetOffset() const { return m_offset; }
    bool IsSampled() const { return m_sampled != 0; }
    bool IsUnbounded() const { return m_unbounded != 0; }
    const std::vector<double>& GetSampleParametersU() const { return m_sampleU; }
    const std::vector<double>& GetSampleParametersV() const { return m_sampleV; }
    const Krx3DVector& GetDirection() const { return m_direction; }
    KrxNurbsDiPar* GetSurface() const { return m_surface; }

private:
    friend class KrxDirProjOnSurfSolver;

    void PrepareSamples();
    // 0, 1 or 2 starts: the first into uv, the second into m_second.
    int SelectStarts(double* uv);
    bool SolveFrom(double* uv);
    bool Usable() const;
    // Residuals at uv (1e15 outside the bounds of a bounded projector); the
    // point and derivatives are kept for the Jacobian.
    void Residuals(const double* uv, double* f, unsigned char& stop);

    double m_second[2] = {0.0, 0.0};
    double m_bounds[4] = {0.0, 0.0, 0.0, 0.0};
    double m_tolerance = 1e-8;
    double m_offset = 0.0;
    Krx3DPoint m_point;
    double m_S[3] = {0.0, 0.0, 0.0};
    double m_Su[3] = {0.0, 0.0, 0.0};
    double m_Sv[3] = {0.0, 0.0, 0.0};
    Krx3DVector m_direction;
    Krx3DVector m_e1;
    Krx3DVector m_e2;
    KrxNurbsDiPar* m_surface = nullptr;
    unsigned char m_sampled = 0;
    unsigned char m_unbounded = 0;
    std::vector<double> m_sampleU;
    std::vector<double> m_sampleV;
    Krx3AxesArray m_samplePoints;
    Krx3AxesArray m_sampleNormals;
    KrxDirProjOnSurfSolver* m_solver = nullptr;
    int m_outOfRange = 0;
    bool m_frameValid = false;
};
