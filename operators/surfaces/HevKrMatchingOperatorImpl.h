// The solver behind the edge matching operator (HevKrMatchingOperator). The
// operator copies its inputs and settings into the solver before every
// measurement and run; the solver computes the matched surface and keeps it
// as its result. This base holds the data of a matching, the reference
// evaluations the new cross sections are built with (plane and reference
// surface), the equalisation of tangent and curvature factors along the
// boundary, and the computations that the solver revision 316 and the
// operator's curvature pass share. Its own run and measurements answer
// false or -1: only the revision solves.
//
// Boundary sides of a surface: 0 U start, 1 V start, 2 V end, 3 U end.
//
// The solver revision knows several of these operations by other names:
// FindNearestBoundarySide is NearestSideOfEdge, GetCurveOrientation is
// RelativeOrientation, IsReferencePlanar is FindReferencePlane,
// CopyControlRows is AdjustToMaxContinuity, EvaluatePlanePoint is
// EvaluateReferencePlane, EvaluateReferencePoint is EvaluateReferenceFaceAt,
// DirectionToPoint is InPlaneDirection, EqualiseTangentFactors is
// ExactG1Pass, EqualiseCurvatureFactors is ExactG2Pass, GetCornerType is
// ReferenceSide, CopyHandle is GetReferenceIfSet, MoveSecondControlPoints is
// ApplyEdgeTangent and MoveThirdControlPoints is ApplyEdgeCurvature. The
// operator knows Solve as RunMatch, MeasureResult as GetDeviations,
// EvaluateReferenceFace as EvaluateReferenceCurvature and ReleaseAuxiliary
// as ResetHandleOutput.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxEdgeConditionData.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

class KrxWire;

class HevKrMatchingOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrMatchingOperatorImpl, HevKrBaseUnknown)
public:
    using Sections = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using Vectors = std::vector<Krx3DVector>;

    explicit HevKrMatchingOperatorImpl(HevKrConfig* config);
    ~HevKrMatchingOperatorImpl() override;

    HevKrMatchingOperatorImpl(const HevKrMatchingOperatorImpl&) = delete;
    HevKrMatchingOperatorImpl& operator=(const HevKrMatchingOperatorImpl&) = delete;

    // ---- virtual operations, in slot order ----

    // Result with a reference added (may be empty).
    virtual HevKrRefPtr<KrxNurbsDiPar> GetResult() const;
    // Deviations of the matched boundary from the reference before (or
    // without) a solve: distance, normal angle (radians), relative curvature
    // deviation and G3 deviation, each -1 when not measured. The base sets
    // the four to -1 when a surface body is set.
    virtual void MeasureDeviations(HevKrTopObject* referenceEdge, double& distance, double& angle,
                                   double& curvature, double& g3, int level, bool display);
    // Order of the boundary direction of long-order mode 2: 4.
    virtual int GetDefaultOrder() const;
    // The same four deviations measured on a candidate surface that is in no
    // body yet. The base measures nothing.
    virtual void MeasureResult(HevKrTopObject* referenceEdge, const KrxNurbsDiPar* surface, double& distance,
                               double& angle, double& curvature, double& g3);
    // Called after the curvature pass's fit; does nothing here.
    virtual void FinishHook();
    // Refits the surface onto the result's knot vectors where it has fewer
    // control points, then copies its first `count` control rows from the
    // matched side into the result (sides 0 and 3 exchange the directions).
    virtual void CopyControlRows(const KrxNurbsDiPar* surface, int count);
    // True when ReferenceBody holds exactly one surface whose control points
    // all lie strictly closer than the tolerance to the plane through its
    // mid point spanned by its first derivatives there; the plane is copied
    // out then.
    virtual bool IsReferencePlanar(KrxMatPlane& plane, double tolerance) const;
    // The inside run: false here.
    virtual bool RunInside();
    // The main run on a reference edge: false here (the revision solves).
    virtual bool Solve(HevKrTopObject* referenceEdge);
    // Releases the handle and sets the three values to 0.
    virtual void ResetOutputs(HevKrRefPtr<HevKrBaseUnknown>& handle, double& first, double& second, double& third);
    // Reference data on the face of the reference body nearest to the point
    // (inside reference): normal, cross vector, normal curvature along the
    // cross direction with its two derivatives, the face's surface and the
    // foot (u, v). The base releases the surface, sets the three values to 0
    // and answers true.
    virtual bool EvaluateReferenceFace(const Krx3DPoint& point, const Krx3DVector* crossDirection,
                                       Krx3DVector& normal, Krx3DVector& cross, double& curvature,
                                       double& derivative1, double& derivative2, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                       Krx2DPoint& uv);
    // Release the output object they are handed; the second answers true.
    virtual void ReleaseAuxiliary(HevKrRefPtr<HevKrBaseUnknown>& object);
    virtual bool ReleaseAuxiliaryChecked(HevKrRefPtr<HevKrBaseUnknown>& object);
    // Reference data on a plane: the foot of the point (along `direction`
    // when InsideMode is set and a direction is given, else orthogonal), the
    // plane normal, the cross direction normal x (sectionTangent x normal),
    // two zero vectors and the plane coordinates. Answers true (at once
    // after the foot's coordinates when TwoStageMode >= 1).
    virtual bool EvaluatePlanePoint(const KrxMatPlane& plane, const Krx3DPoint& point,
                                    const Krx3DVector& sectionTangent, Krx3DPoint& footPoint, Krx3DVector& normal,
                                    Krx3DVector& crossDirection, Krx3DVector& zero1, Krx3DVector& zero2,
                                    Krx2DPoint& uv, const Krx3DVector* direction);
    // Reference data on ReferenceBody near the point: foot point, normal,
    // the first (d1) and second (d2) derivative along dir1 and the mixed
    // derivative along dir1 and dir2 (d3), the face's surface and the foot
    // (u, v). Answers true; the surface stays empty when no face of the
    // reference body is found.
    virtual bool EvaluateReferencePoint(const Krx3DPoint& point, const Krx3DVector& dir1, const Krx3DVector& dir2,
                                        Krx3DPoint& footPoint, Krx3DVector& normal, Krx3DVector& d1,
                                        Krx3DVector& d2, Krx3DVector& d3, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                        Krx2DPoint& uv, const Krx3DVector* direction);
    // d = target - origin; when |d| > 0.001, difference = d and direction =
    // unit(axis x d). Returns |d|.
    virtual double DirectionToPoint(const Krx3DPoint& target, const Krx3DPoint& origin, const Krx3DVector& axis,
                                    Krx3DVector& direction, Krx3DVector& difference) const;
    // Makes the start derivatives of the sections (one per boundary
    // sample) a blend of the end sections' coefficients along the
    // reference tangents and boundary tangents.
    virtual void EqualiseTangentFactors(int exactG1, int factorMode, int blendOption,
                                        const std::vector<double>& parameters, const Vectors& boundaryTangents,
                                        const Vectors& referenceTangents, Sections& sections);
    // The same one order higher, on the sections' second derivatives.
    virtual void EqualiseCurvatureFactors(int exactG2, int factorMode, int blendOption,
                                          const std::vector<double>& parameters, const Vectors& referenceTangents,
                                          const Vectors& boundaryTangents,
                                          const Vectors& referenceSecondDerivatives,
                                          const Vectors& referenceMixedDerivatives,
                                          const Vectors& boundarySecondDerivatives, Sections& sections);
    // -1.
    virtual int GetCornerType() const;

    // ---- the same slots under the names their other callers use ----
    bool RunMatch(HevKrTopObject* referenceEdge) { return Solve(referenceEdge); }
    void GetDeviations(HevKrTopObject* referenceEdge, const KrxNurbsDiPar* surface, double& distance, double& angle,
                       double& curvature, double& g3) {
        MeasureResult(referenceEdge, surface, distance, angle, curvature, g3);
    }
    bool EvaluateReferenceCurvature(const Krx3DPoint& point, const Krx3DVector* crossDirection, Krx3DVector& normal,
                                    Krx3DVector& cross, double& curvature, double& derivative1, double& derivative2,
                                    HevKrRefPtr<KrxNurbsDiPar>& surface, Krx2DPoint& uv) {
        return EvaluateReferenceFace(point, crossDirection, normal, cross, curvature, derivative1, derivative2,
                                     surface, uv);
    }
    void ResetHandleOutput(HevKrRefPtr<HevKrBaseUnknown>& object) { ReleaseAuxiliary(object); }
    bool ResetHandleOutputChecked(HevKrRefPtr<HevKrBaseUnknown>& object) { return ReleaseAuxiliaryChecked(object); }
    void AdjustToMaxContinuity(const KrxNurbsDiPar* startSurface, int continuity) {
        CopyControlRows(startSurface, continuity);
    }
    bool FindReferencePlane(KrxMatPlane& plane, double tolerance) const { return IsReferencePlanar(plane, tolerance); }
    bool EvaluateReferencePlane(const KrxMatPlane& plane, const Krx3DPoint& point, const Krx3DVector& sectionTangent,
                                Krx3DPoint& footPoint, Krx3DVector& normal, Krx3DVector& crossDirection,
                                Krx3DVector& zero1, Krx3DVector& zero2, Krx2DPoint& uv,
                                const Krx3DVector* direction) {
        return EvaluatePlanePoint(plane, point, sectionTangent, footPoint, normal, crossDirection, zero1, zero2, uv,
                                  direction);
    }
    bool EvaluateReferenceFaceAt(const Krx3DPoint& point, const Krx3DVector& dir1, const Krx3DVector& dir2,
                                 Krx3DPoint& footPoint, Krx3DVector& normal, Krx3DVector& d1, Krx3DVector& d2,
                                 Krx3DVector& d3, HevKrRefPtr<KrxNurbsDiPar>& surface, Krx2DPoint& uv,
                                 const Krx3DVector* direction) {
        return EvaluateReferencePoint(point, dir1, dir2, footPoint, normal, d1, d2, d3, surface, uv, direction);
    }
    double InPlaneDirection(const Krx3DPoint& target, const Krx3DPoint& origin, const Krx3DVector& axis,
                            Krx3DVector& direction, Krx3DVector& difference) const {
        return DirectionToPoint(target, origin, axis, direction, difference);
    }
    void ExactG1Pass(int level, int factorMode, int blendOption, const std::vector<double>& parameters,
                     const Vectors& boundaryTangents, const Vectors& referenceTangents, Sections& sections) {
        EqualiseTangentFactors(level, factorMode, blendOption, parameters, boundaryTangents, referenceTangents,
                               sections);
    }
    void ExactG2Pass(int level, int factorMode, int blendOption, const std::vector<double>& parameters,
                     const Vectors& referenceTangents, const Vectors& boundaryTangents,
                     const Vectors& referenceSecondDerivatives, const Vectors& referenceMixedDerivatives,
                     const Vectors& boundarySecondDerivatives, Sections& sections) {
        EqualiseCurvatureFactors(level, factorMode, blendOption, parameters, referenceTangents, boundaryTangents,
                                 referenceSecondDerivatives, referenceMixedDerivatives, boundarySecondDerivatives,
                                 sections);
    }
    int ReferenceSide() const { return GetCornerType(); }

    // ---- set-up, called by the operator before every measurement and run ----

    // The four handles are swapped into the solver: the caller's copies end
    // up holding the solver's previous handles. Also sets EdgeOnSurfaceFace
    // when the matching edge body holds exactly one edge and the surface
    // body exactly one face (whether that edge bounds that face).
    void SetUp(HevKrRefPtr<HevKrTopObject>& matchingEdge, HevKrRefPtr<HevKrTopObject>& surfaceBody,
               HevKrRefPtr<HevKrTopObject>& referenceEdge, HevKrRefPtr<HevKrTopObject>& referenceBody,
               int continuity, int blendOption, int paramFlag, int inside, int planeMatchingActivated,
               double planeMatchAngle, bool keepTangent, bool keepPosition, int twoStageMode, int twoStageOption,
               double twoStageValue, bool matchMaxContinuity);
    void SetInsideData(int insideMode, const Krx3DVector& direction, int insideExtrapolate, int insideRefine);
    void SetTolerances(double distance, double angle, double curvature, double g3);
    void SetToleranceMode(int toleranceMode, int addMaxLongOrder);
    void SetLongOrderMode(int mode);
    void SetCrossOrder(int crossOrderMode, int addCrossOrder);
    // Sets ExactG1, ExactG2 (= exactG1) and FactorMode.
    void SetExactG1(int exactG1, int factorMode);
    void SetDeviationPointCount(int count);
    void SetEdgeConditions(const KrxEdgeConditionData& start, const KrxEdgeConditionData& end);
    void SetSurfaceFlag(bool flag);
    void ResetProjectionStart() { ProjectionStart = 0; }

    // ---- shared computations ----

    // The side (0 to 3) of the surface whose boundary curve lies nearest to
    // the reference's representative point; the first side measured wins a
    // tie; -1 when no side has a boundary curve or the reference is empty.
    int FindNearestBoundarySide(const KrxNurbsDiPar* surface, const HevKrTopObject* reference) const;
    // +1 when the reference runs along the curve, -1 against it.
    void GetCurveOrientation(const KrxNurbsMonoForm* curve, const HevKrTopObject* reference, int& orientation) const;
    // An edge of the body crossing the direction at the point (the vertex's
    // boundary edge most transversal to it, or the reference body's edge
    // near the point): its tangent, its curve and the parameter there; true
    // when the folded angle to the direction exceeds 0.5 degree.
    bool FindTransversalEdge(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrTopBody* body,
                             double maxDistance, Krx3DVector& tangent, HevKrRefPtr<KrxNurbsMonoForm>& edgeCurve,
                             double& parameter) const;
    // First, second and third derivative at (u, v) in the parameter
    // direction `choice` (1 U, 2 V); choice 0 picks the one more transversal
    // to the direction and reports it.
    void GetPartialDerivatives(const KrxNurbsDiPar* surface, const Krx2DPoint& uv, const Krx3DVector& direction,
                               int& choice, Krx3DVector& first, Krx3DVector& second, Krx3DVector& third) const;
    void GetFacePartialDerivatives(const HevKrTopFace* face, const Krx2DPoint& uv, const Krx3DVector& direction,
                                   int& choice, Krx3DVector& first, Krx3DVector& second, Krx3DVector& third) const;
    // Normal curvature of the surface along the 3-D direction at (u, v) with
    // its two derivatives, negated when the surface normal points against
    // the reference normal (when given).
    void GetNormalCurvatureAlong(const KrxNurbsDiPar* surface, const Krx3DVector& direction, const Krx2DPoint& uv,
                                 double& curvature, double& derivative1, double& derivative2,
                                 const Krx3DVector* referenceNormal) const;
    void GetFaceNormalCurvatureAlong(const HevKrTopFace* face, const Krx3DVector& tangent,
                                     const Krx2DVector& fallback, const Krx2DPoint& uv, double& curvature,
                                     double& derivative1, double& derivative2,
                                     const Krx3DVector* referenceNormal) const;
    // value = the curvature of first derivative a and second derivative
    // (c x b) x c; direction = unit((a x ((c x b) x c)) x a).
    void PerpendicularComponent(const Krx3DVector& a, const Krx3DVector& b, const Krx3DVector& c, double& value,
                                Krx3DVector& direction) const;
    // Tangent condition at one corner of the boundary, spread over the inner
    // sections.
    void MoveSecondControlPoints(bool atStart, const Krx3DVector& direction, const std::vector<double>& parameters,
                                 const Vectors& boundaryTangents, const Vectors& referenceNormals,
                                 Sections& sections);
    // Second-order condition at one corner, spread over the inner sections.
    void MoveThirdControlPoints(bool atStart, double factor, const Krx3DVector& direction,
                                const std::vector<double>& parameters, const Vectors& boundaryTangents,
                                const Vectors& referenceNormals, Sections& sections, int blendOption);
    // Releases the handle and answers false.
    bool KeepReference(HevKrRefPtr<HevKrBaseUnknown>& handle);
    // The handle with a reference added when both are set, else empty.
    HevKrRefPtr<HevKrBaseUnknown> CopyHandle(const HevKrBaseUnknown* required, HevKrBaseUnknown* handle) const;

    // The same under the names the solver revision calls.
    int NearestSideOfEdge(const KrxNurbsDiPar* surface, const HevKrTopObject* edge) const {
        return FindNearestBoundarySide(surface, edge);
    }
    void RelativeOrientation(const KrxNurbsMonoForm* curve, const HevKrTopObject* reference, int& orientation) const {
        GetCurveOrientation(curve, reference, orientation);
    }
    HevKrRefPtr<HevKrBaseUnknown> GetReferenceIfSet(HevKrBaseUnknown* handle, const HevKrBaseUnknown* required) const {
        return CopyHandle(required, handle);
    }
    void ApplyEdgeTangent(bool atStart, const Krx3DVector& tangent, const std::vector<double>& parameters,
                          const Vectors& boundaryTangents, const Vectors& referenceNormals, Sections& sections) {
        MoveSecondControlPoints(atStart, tangent, parameters, boundaryTangents, referenceNormals, sections);
    }
    void ApplyEdgeCurvature(bool atStart, double factor, const Krx3DVector& direction,
                            const std::vector<double>& parameters, const Vectors& boundaryTangents,
                            const Vectors& referenceNormals, Sections& sections, int blendOption) {
        MoveThirdControlPoints(atStart, factor, direction, parameters, boundaryTangents, referenceNormals, sections,
                               blendOption);
    }

    // ---- data of a matching (filled by the operator; read by the revision) ----

    HevKrRefPtr<HevKrConfig> Config;
    HevKrRefPtr<HevKrTopObject> SurfaceBody;
    HevKrRefPtr<HevKrTopObject> ReferenceBody;
    HevKrRefPtr<HevKrTopObject> MatchingEdge;
    HevKrRefPtr<HevKrTopObject> ReferenceEdge;
    int Continuity = 0;
    bool MatchMaxContinuity = false;
    bool KeepTangent = false;
    bool KeepPosition = false;
    int BlendOption = 0;
    // Drag mode handed to the section conditions (2: no fall-off).
    int BlendMode = 1;
    int ParamFlag = 0;
    int ExactG1 = 0;
    int FactorMode = 0;
    int ExactG2 = 0;
    double DistanceTolerance = 0.001;
    double AngleTolerance = 0.00872664626;
    double CurvatureTolerance = 0.1;
    double G3Tolerance = 0.1;
    int ToleranceMode = 0;
    int AddMaxLongOrder = 0;
    int LongOrderMode = 0;
    int CrossOrderMode = 0;
    int AddCrossOrder = 0;
    // Tolerance of the cross-section and surface fitting of the curvature
    // pass; also the smoothing weight of the revision's surface fit.
    double FittingTolerance = 0.001;
    int Inside = 0;
    int InsideExtrapolate = 0;
    int InsideRefine = 0;
    int InsideMode = 0;
    int TwoStageMode = 0;
    int TwoStageOption = 0;
    // Set while the curvature pass runs as the first stage of a two-stage run.
    bool TwoStageFirst = false;
    double TwoStageValue = 0.0;
    Krx3DVector InsideDirection;
    int PlaneMatchingActivated = 0;
    double PlaneMatchAngle = 0.0;
    KrxEdgeConditionData StartCondition;
    KrxEdgeConditionData EndCondition;
    Krx3DPoint CornerPoint1;
    Krx3DPoint CornerPoint2;
    HevKrRefPtr<KrxNurbsDiPar> Result;
    int DeviationPointCount = 41;
    int MatchedSide = -1;
    int ReferenceSideIndex = -1;
    HevKrRefPtr<KrxNurbsDiPar> FaceSurface1;
    HevKrRefPtr<KrxNurbsDiPar> FaceSurface2;
    std::vector<int> EndStates;
    bool EdgeOnSurfaceFace = false;
    bool SurfaceFlag = false;
    // Kept for the revision; freed with the solver.
    std::vector<int> OwnedList;
    // First pass of the iterative reference projection; reset by the
    // curvature pass.
    int ProjectionStart = 0;

    // Read by the revision's solve. Its curvature-pass mode and sub-mode are
    // TwoStageMode and TwoStageOption, its offset distance TwoStageValue, its
    // condition mode BlendMode and its smoothing weight FittingTolerance.
    // One flag per curve of the reference wire, cleared at the start of
    // every solve: a set flag makes the reference edge evaluation hand out
    // the face's v derivative instead of its u derivative.
    std::vector<int> PerCurveFlags;
    // Start from the current result instead of the surface body's surface.
    bool UseResult = false;
};

// A new solver of the newest revision (reference count 1) over the
// configuration; empty only when allocation fails.
HevKrRefPtr<HevKrMatchingOperatorImpl> CreateMatchingImpl(HevKrConfig* config);
