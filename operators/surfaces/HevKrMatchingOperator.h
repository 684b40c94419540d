// The edge matching operator: changes one NURBS surface so that one of its
// boundaries meets a reference with a chosen continuity (G0 position, G1
// tangent plane, G2 curvature, G3). It holds the inputs and the settings and
// implements the calling protocol; the geometry is done by the solver it
// owns (HevKrMatchingOperatorImpl, of the newest revision).
//
// Calling protocol of every builder:
//  1. CreateMatchingOperator, then SetInput;
//  2. Continuity, MatchMaxContinuity and the other settings;
//  3. optionally FindMatchingBoundary, when no matching edge was picked;
//  4. optionally MeasureDeviations (to decide whether to run and to set
//     KeepPosition / KeepTangent);
//  5. Run; on true GetResult; optionally GetDeviations.
//
// Boundary sides of a surface: 0 U start, 1 V start, 2 V end, 3 U end.
//
// Other callers know some operations by other names: FindMatchingBoundary
// is FindMatchEdges, IsReferencePlanar is GetMatchPlane and SetInside is
// SetInsideMode.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"
#include "topology/HevKrTopObject.h"

class HevKrMatchingOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrMatchingOperator, HevKrBaseUnknown)
public:
    // Stores the configuration, sets the defaults and builds the solver.
    explicit HevKrMatchingOperator(HevKrConfig* config);
    ~HevKrMatchingOperator() override;

    HevKrMatchingOperator(const HevKrMatchingOperator&) = delete;
    HevKrMatchingOperator& operator=(const HevKrMatchingOperator&) = delete;

    // ---- virtual operations, in slot order ----

    // The matching run; Result holds the surface afterwards.
    virtual bool Run();
    // Chooses the side of the surface to match (returned, -1 when none) and
    // the reference edge; matchingEdge becomes a body of the surface's
    // boundary curve on that side. `side` in: a known side (-1 none).
    virtual int FindMatchingBoundary(HevKrTopObject* surfaceBody, HevKrTopObject* referenceBody,
                                     HevKrRefPtr<HevKrTopObject>& referenceEdge,
                                     HevKrRefPtr<HevKrTopObject>& matchingEdge, bool inside,
                                     const KrxNurbsDiPar* referenceSurface, int& side, int& referenceSide);
    // Deviations between the boundary and the reference before matching:
    // distance, normal angle (radians), curvature (percent), G3; -1 where
    // not measured.
    virtual void MeasureDeviations(double& distance, double& angle, double& curvature, double& g3, int index,
                                   bool display);
    // The same after the run, on Result (curvature relative, not percent);
    // four -1 without a solver.
    virtual void GetDeviations(double& distance, double& angle, double& curvature, double& g3);
    // Measures as GetDeviations; true only when every check the continuity
    // asks for passes: the distance below distanceTol, and with Continuity
    // >= 1 the angle below angleTol, >= 2 100 x the curvature deviation below
    // curvatureTol, >= 3 100 x the G3 deviation below g3Tol (all strict; a
    // check without a figure fails). False without a solver or result.
    virtual bool HasDeviationWithinTolerance(double distanceTol, double angleTol, double curvatureTol,
                                             double g3Tol);
    // Result with a reference added (may be empty).
    virtual HevKrRefPtr<KrxNurbsDiPar> GetResult() const;
    // Forwarded to the solver; false without one.
    virtual bool IsReferencePlanar(KrxMatPlane& plane, double tolerance) const;
    // The dispatch between the solver's main run and the curvature pass.
    virtual bool Compute();

    // The same under the names other callers use.
    int FindMatchEdges(HevKrTopObject* surfaceBody, HevKrTopObject* referenceBody,
                       HevKrRefPtr<HevKrTopObject>& referenceEdge, HevKrRefPtr<HevKrTopObject>& matchingEdge,
                       bool inside, const KrxNurbsDiPar* referenceSurface, int& side, int& referenceSide) {
        return FindMatchingBoundary(surfaceBody, referenceBody, referenceEdge, matchingEdge, inside,
                                    referenceSurface, side, referenceSide);
    }
    bool GetMatchPlane(double tolerance, KrxMatPlane& plane) const { return IsReferencePlanar(plane, tolerance); }

    // ---- setters (plain stores) ----

    // Replaces the four handles; equal handles are left alone.
    void SetInput(HevKrTopObject* matchingEdge, HevKrTopObject* surfaceBody, HevKrTopObject* referenceEdge,
                  HevKrTopObject* referenceBody);
    void SetEdgeModes(int edge1Continuity, int edge2Continuity);
    void SetExactG1(int exactG1, int factorMode);
    // The direction is copied only when given.
    void SetInside(bool inside, int insideMode, int insideExtrapolate, int insideRefine,
                   const Krx3DVector* direction);
    void SetInsideMode(bool inside, int insideMode, int insideExtrapolate, int insideRefine,
                       const Krx3DVector* direction) {
        SetInside(inside, insideMode, insideExtrapolate, insideRefine, direction);
    }
    void SetLongOrderMode(int mode);
    void SetCrossOrder(int crossOrderMode, int addCrossOrder);
    void SetToleranceMode(int toleranceMode, int addMaxLongOrder);
    void SetTolerances(double distance, double angle, double curvature, double g3);
    void SetDynamicBlend(KrxNurbsDiPar* surface, bool dynamicMatching, int dynamicMatchingMode, double startWeight,
                         double endWeight);
    // Stores a flag in the solver that accompanies its surface queries.
    void SetSurfaceFlag(bool flag);

    // ---- used by other operators ----

    // -1 when either handle is empty, else the solver's nearest side.
    int GetNearestBoundarySide(const KrxNurbsDiPar* surface, const HevKrTopObject* reference) const;
    // 1, or the solver's orientation of the body's first edge curve against
    // the reference when both are set.
    void GetEdgeOrientation(const HevKrTopObject* body, const HevKrTopObject* reference, int& orientation) const;
    // The curve with a reference added; nothing else is used.
    HevKrRefPtr<KrxNurbsMonoForm> KeepCurve(double tolerance, HevKrBaseUnknown* first, HevKrBaseUnknown* second,
                                            HevKrBaseUnknown* third, KrxNurbsMonoForm* curve) const;

    HevKrMatchingOperatorImpl* GetSolver() const { return m_solver.Get(); }
    HevKrConfig* GetConfig() const { return m_config.Get(); }

    // ---- inputs and settings (the builders write the public settings) ----

    HevKrRefPtr<HevKrTopObject> SurfaceBody;
    HevKrRefPtr<HevKrTopObject> ReferenceBody;
    HevKrRefPtr<HevKrTopObject> MatchingEdge;
    HevKrRefPtr<HevKrTopObject> ReferenceEdge;
    bool PlaneMatchingActivated = false;
    double PlaneMatchAngle = 0.0;
    int Continuity = 0;
    bool MatchMaxContinuity = false;
    int BlendOption = -1;
    int ParamFlag = 0;
    double DistanceTolerance = 0.001;
    double AngleTolerance = 0.00872664626;
    double CurvatureTolerance = 0.1;
    double G3Tolerance = 0.1;
    int ToleranceMode = 0;
    int AddMaxLongOrder = 0;
    int LongOrderMode = 0;
    int CrossOrderMode = 0;
    int AddCrossOrder = 0;
    int Inside = 0;
    int TwoStageMode = 0;
    int TwoStageOption = 0;
    double TwoStageValue = 0.0;
    int InsideMode = 0;
    int InsideExtrapolate = 0;
    int InsideRefine = 0;
    int NumberOfIterations = 1;
    Krx3DVector InsideDirection;
    int Edge1Continuity = 0;
    int Edge2Continuity = 0;
    int Edge1FadeCount = 0;
    int Edge2FadeCount = 0;
    int ExactG1 = 0;
    int FactorMode = 1;
    int DeviationPointCount = 41;
    bool KeepPosition = false;
    bool KeepTangent = false;
    HevKrRefPtr<KrxNurbsDiPar> Result;
    // Set by a run whose result stayed outside the operator's tolerances
    // after refinement: Run answered false, Result holds the best surface
    // found and GetDeviations its figures.
    bool OutsideTolerance = false;
    bool IsOutsideTolerance() const { return OutsideTolerance; }
    HevKrRefPtr<KrxNurbsDiPar> DynamicSurface;
    bool DynamicMatching = false;
    int DynamicMatchingMode = 1;
    double DynamicStartWeight = 1.0;
    double DynamicEndWeight = 1.0;

protected:
    // The solver set-up shared by the run and the measurement: SetUp with the
    // given surface body and the settings, then the small setters.
    void SetUpSolver(HevKrTopObject* surfaceBody);
    // Whether a run may start: Continuity 0 to 3, positive finite
    // tolerances, a surface body with a surface, a reference, a matching
    // edge on a boundary of the surface (within kBoundaryTolerance), and for
    // G3 a cross order of at least 4 (after the cross-order mode).
    bool SettingsAreSound() const;

    static constexpr double kBoundaryTolerance = 0.01;

    // The last after-run measurement, for the result surface (at its edit
    // serial) and reference edge it was taken on: the run's own tolerance
    // test and the builder's GetDeviations afterwards measure once. Cleared
    // by every solver set-up.
    struct MeasuredResult {
        bool valid = false;
        const void* result = nullptr;
        unsigned long serial = 0;
        const void* referenceEdge = nullptr;
        double values[4] = {-1.0, -1.0, -1.0, -1.0};
    };
    MeasuredResult m_measured;

    HevKrRefPtr<HevKrMatchingOperatorImpl> m_solver;
    HevKrRefPtr<HevKrConfig> m_config;
};

// The revision every builder gets: several passes, partial matching along the
// boundary, dynamic blending with a second surface, and the curvature pass
// that rebuilds the surface near the boundary from new cross sections.
class HevKrMatchingOperator120 : public HevKrMatchingOperator {
    HEVKR_DECLARE_CLASS(HevKrMatchingOperator120, HevKrMatchingOperator)
public:
    explicit HevKrMatchingOperator120(HevKrConfig* config) : HevKrMatchingOperator(config) {}

    // The result of the last pass's Compute, refined along the matched side
    // while it lies outside the tolerances; false (and OutsideTolerance)
    // when the refined result still does. Result holds the surface.
    bool Run() override;
    void MeasureDeviations(double& distance, double& angle, double& curvature, double& g3, int index,
                           bool display) override;
    bool Compute() override;
    // True when a new surface was made and stored as the solver's result.
    virtual bool MatchCurvature();

private:
    // Refinement of a result outside its tolerances: at most this many
    // doublings of the spans along the matched side, and no more control
    // points along it than the second limit.
    static constexpr int kMaxRefinements = 4;
    static constexpr int kMaxRefinedControlPoints = 200;
    // The passes of one run on the given surface body and matching edge.
    bool RunPasses(const HevKrRefPtr<HevKrTopObject>& surfaceBody);
    // Whether Result meets DistanceTolerance and, as Continuity asks, the
    // angle and curvature tolerances.
    bool ResultWithinTolerances();
    // Partial matching: the result blended back into the surface before
    // matching, fading in and out along the boundary by the fade counts.
    void ApplyPartialMatching();
    // Dynamic matching: the result blended with DynamicSurface, the weight
    // running from one end of the boundary to the other.
    void ApplyDynamicMatching();
};

// A new HevKrMatchingOperator120 (reference count 1) over the configuration;
// empty without one.
HevKrRefPtr<HevKrMatchingOperator> CreateMatchingOperator(HevKrConfig* config);
