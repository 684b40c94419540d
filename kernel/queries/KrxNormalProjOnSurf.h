// Normal projection of a point onto a kernel surface: parameters (u, v) at
// which the distance vector r = P - S(u, v) is orthogonal to both first
// derivatives, the nearest such point being sought inside a parameter
// rectangle (the search bounds). When the nearest point lies on a bound, the
// projection ends there, leaves the bound point as its result and reports
// false.
//
// Without a start (ProjectPoint, and Project when no start was set) the answer
// is the global minimum of the distance over the search range: the domain
// part of the rectangle is searched globally (span patches, see
// KrxSurfaceNearest.h), the nearest sample giving the first guess. Where the
// bounds reach beyond the domain (SetSearchMargin, bounds outside the
// domain; the surface's extension serves there), the part beyond is searched
// locally, by the iteration below started from the domain's nearest point;
// the smaller distance wins and GetFootKind() says kFootBeyond when the foot
// lies outside the domain. The answer is false when the foot lies on a
// search bound with the distance falling outward there (kFootOnBound), and
// false with uv left as it was when there is no answer (kFootNotFound: a
// point or control point that is not finite, a surface without usable spans,
// or a search that ran out of work).
//
// With a start (ProjectPointFrom, Project after SetPointAndStart) the
// projection is local: it starts there and runs a trust-region iteration in
// one of two modes at every step: Newton on the two orthogonality equations while the
// second-order model of the squared distance is positive definite, and a
// shifted (damped) model of the squared distance elsewhere. A step that leaves
// the rectangle continues as a one-parameter search along the crossed bound,
// or stops at a corner. Stationary points that are not minima are left by
// probing eight directions. Near a degenerated (collapsed) edge the tangent
// along the edge is regularised so that the equations stay solvable.
//
// The surface is held by plain pointer and must outlive the projector. When
// the bounds reach beyond the surface's domain its extrapolation is switched
// on (and left on).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxFootKind.h"
#include "kernel/queries/KrxSurfaceNearest.h"

#include <vector>

class KrxNurbsDiPar;
class Krx2DBox;

class KrxNormalProjOnSurf : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNormalProjOnSurf, HevKrBaseUnknown)
public:
    // Bound codes: corners and sides of the parameter rectangle (the sides
    // also name a surface's degenerated edge).
    enum BoundCode {
        kCornerLowULowV = 1,
        kSideLowU = 2,
        kCornerLowUHighV = 3,
        kSideLowV = 4,
        kSideHighV = 5,
        kCornerHighULowV = 6,
        kSideHighU = 7,
        kCornerHighUHighV = 8
    };

    KrxNormalProjOnSurf();
    explicit KrxNormalProjOnSurf(KrxNurbsDiPar* surface);
    KrxNormalProjOnSurf(const Krx3DPoint& point, KrxNurbsDiPar* surface);
    KrxNormalProjOnSurf(const KrxNormalProjOnSurf&) = delete;
    KrxNormalProjOnSurf& operator=(const KrxNormalProjOnSurf&) = delete;
    ~KrxNormalProjOnSurf() override;

    // Replaces the surface and clears the sampled flag; the bounds stay.
    void SetSurface(KrxNurbsDiPar* surface);
    // margin > 0: the knot ranges widened by the margin; otherwise no bounds.
    void SetSearchMargin(double margin);
    void SetSearchBounds(double lowU, double highU, double lowV, double highV);
    // An empty box removes the bounds, a null box leaves them; the sampled
    // flag is cleared in every case.
    void SetSearchBoundsFromBox(const Krx2DBox* box);
    void SetPoint(const Krx3DPoint& point);
    void SetPointAndStart(const Krx3DPoint& point, const double* uv);
    // Mode 0: about half the control points per direction; 1: as many as
    // the control points; larger: that multiple.
    void PrepareSamples(int mode);
    // Projects the stored point: locally from the given start when one was
    // set, otherwise globally. Writes the current parameters to uv in every
    // case except kFootNotFound.
    bool Project(double* uv);
    // The global nearest point over the search range (the nearest sample is
    // only the first guess); writes uv in every case except kFootNotFound.
    bool ProjectPoint(const Krx3DPoint& point, double* uv);
    // Projects the point locally from the parameters in uv; writes them back
    // only on success.
    bool ProjectPointFrom(const Krx3DPoint& point, double* uv);
    // The kind of the last answer (kFootNotFound before the first).
    KrxFootKind GetFootKind() const { return m_footKind; }

    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    double GetU() const { return m_u; }
    double GetV() const { return m_v; }
    double GetStartRadiusU() const { return m_hu; }
    double GetStartRadiusV() const { return m_hv; }
    void GetSearchBounds(double& lowU, double& highU, double& lowV, double& highV) const;
    bool IsNewtonMode() const { return m_newton != 0; }
    bool IsSampled() const { return m_sampled != 0; }
    bool IsStartGiven() const { return m_startGiven != 0; }
    int GetSampleIntervalsU() const { return m_intervalsU; }
    int GetSampleIntervalsV() const { return m_intervalsV; }
    KrxNurbsDiPar* GetSurface() const { return m_surface; }

private:
    // Values of one evaluation.
    struct State {
        double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svu[3], Svv[3];
        double r[3];
        double gu, gv, E, G, lenSu, lenSv;
        int zone;
    };
    struct BracketEnd {
        double lambda = 0.0;
        double rho2 = 0.0;
        double slope = 0.0;
    };

    void Init();
    // Evaluates at uv (which a degenerated zone may clamp) into s; r always,
    // and the residual components formed.
    void Evaluate(double* uv, bool second, State& s) const;
    void EvaluateRawAt(const double* uv, double* S, double* Su, double* Sv, double* Suu, double* Suv,
                       double* Svv, double* Suuu, double* Suuv, double* Suvv, double* Svvv) const;
    void StartFromSamples();
    // The surface points at the middles of the sample grid's cells (for
    // StartFromSamples).
    void MakeSampleGrid();
    void StartFromGuess();
    bool Iterate();
    // The global search of ProjectPoint and of Project without a start.
    bool ProjectGlobal(double* uv);
    // Local projection from the start in (m_u, m_v), with the kind set from
    // where it ends.
    bool ProjectLocal();
    double DistanceAt(const double* uv) const;
    // Kind of a foot at uv within the search bounds; true unless the foot
    // lies on a search bound with the distance falling outward there.
    bool Classify(const double* uv);
    // Matrix of the current point; sets the Newton mode.
    void ComputeHessian();
    void DampedInverse(double lambda, double& m11, double& m12, double& m21, double& m22) const;
    void ComputeDampedStep(double lambda, BracketEnd& end);
    void LimitStep(double C, bool first);
    void RefineDamping(double C);
    // 0 ends the projection at the bound point; 1 continues from it.
    int StepToBound(int code, double* uv);
    // 0 gives up, 1 stationary on the bound, 2 the bound is left.
    int SearchAlongBound(int code, double* uv);

    double m_u = 0.0;
    double m_v = 0.0;
    double m_du = 0.0;
    double m_dv = 0.0;
    double m_hu = 0.0;
    double m_hv = 0.0;
    double m_tolerance = 1e-8;
    double m_lowU = 1.0;
    double m_highU = 0.0;
    double m_lowV = 1.0;
    double m_highV = 0.0;
    double m_innerLowU = 0.0;
    double m_innerHighU = 0.0;
    double m_innerLowV = 0.0;
    double m_innerHighV = 0.0;
    Krx3DPoint m_point;
    State m_cur{};
    double m_Huu = 0.0, m_Huv = 0.0, m_Hvu = 0.0, m_Hvv = 0.0, m_HuvHvu = 0.0;
    double m_diagU = 0.0, m_diagV = 0.0;
    double m_M11 = 0.0, m_M12 = 0.0, m_M21 = 0.0, m_M22 = 0.0;
    double m_rho2 = 0.0;
    BracketEnd m_endA;
    BracketEnd m_endB;
    KrxNurbsDiPar* m_surface = nullptr;
    unsigned char m_newton = 0;
    unsigned char m_sampled = 0;
    unsigned char m_startGiven = 0;
    std::vector<double> m_samplesU;
    std::vector<double> m_samplesV;
    Krx3AxesArray m_grid;
    unsigned char m_gridMade = 0;  // m_grid holds the points of the samples
    int m_intervalsU = 0;
    int m_intervalsV = 0;
    int m_nearestU = 0;
    int m_nearestV = 0;
    int m_degeneratedEdge = 0;
    int m_zone = 0;
    KrxFootKind m_footKind = kFootNotFound;
    KrxSurfaceNearestSearch m_search;
};
