// The blend approximation as it runs: the revision of HevKrBlendApprox that
// cuts the blend into one segment per patch, places blend points along the
// rails, closes the blend with lateral boundary curves, fits the result
// surfaces and finishes them. CreateBlendApprox makes only this class.
//
// The revision keeps the base's type record (it answers as
// "HevKrBlendApprox"). The data it adds to the base are the segment chain
// and the per-segment lists the segment building fills, the lateral boundary
// data and the support faces; they are declared here because their types
// belong to the blend folder.
#pragma once

#include <memory>
#include <vector>

#include "operators/base/HevKrBlendApprox.h"

class HevKrBlendSegment;
class HevKrTopFace;
class KrxCurve;
class Krx3DDirection;

class HevKrBlendApprox310 : public HevKrBlendApprox {
public:
    using SegmentList = std::vector<HevKrRefPtr<HevKrBlendSegment>>;
    using FaceList = std::vector<HevKrRefPtr<HevKrTopFace>>;
    using KernelCurveList = std::vector<HevKrRefPtr<KrxCurve>>;

    // The conditions a lateral boundary gives the sections at one end; each
    // object exists only when the preparation computed it.
    struct LateralEndData {
        std::unique_ptr<Krx3DDirection> direction1;
        std::unique_ptr<Krx3DPoint> innerPoint1;
        std::unique_ptr<Krx3DDirection> direction2;
        std::unique_ptr<Krx3DPoint> innerPoint2;
        LateralEndData();
        ~LateralEndData();
        void Clear();
    };

    // The creation values, in the order of CreateBlendApprox; the lists are
    // copied.
    HevKrBlendApprox310(const SurfaceList& patches, const std::vector<int>& patchDirections,
                        const std::vector<int>& junctionCodes, const std::vector<int>& patchIsoKinds,
                        const std::vector<int>& patchSideOrder, const CurveList& side1Curves,
                        const std::vector<double>& side1Ranges, const std::vector<int>& side1Senses,
                        const SurfaceList& side1Supports, int sense1, const std::vector<int>& side1SupportIndices,
                        const CurveList& side2Curves, const std::vector<double>& side2Ranges,
                        const std::vector<int>& side2Senses, const SurfaceList& side2Supports, int sense2,
                        const std::vector<int>& side2SupportIndices, const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrBlendApprox310() override;

    // ---- operations of the base answered by the revision, in slot order ----

    // Picks the start and end lateral boundary curves among the curves: a
    // curve whose ends lie strictly within the tolerance of the two corners
    // of an end of the patch chain; returns how many curves matched.
    int AssignBoundaryCurves(const CurveList& curves, const SurfaceList& unused, double tolerance) override;
    // Stores the support bodies and looks up the support faces of each side
    // that has a body.
    void SetSupports(const HevKrRefPtr<HevKrTopObject>& support1,
                     const HevKrRefPtr<HevKrTopObject>& support2) override;
    // Fills each side that is 0 with the orientation all segments agree on.
    void GetOrientationAgreement(int& sense1, int& sense2) override;
    // New side senses; the segments of a side whose sense changes are flipped.
    void SetSenses(int sense1, int sense2) override;
    // The approximation run; true when it left result surfaces. Until the
    // run's passes are in place it answers as the base does
    // (HevKrBlendApproxInterim.cpp).
    bool Approximate(int runMode) override;
    // Measures the finished result of the passes (its bending across, its
    // deviation from the rails and its normal angle against the supports,
    // densely along the rails) into the result measures; true when the
    // deviation and the angle are within the tolerances.
    bool RunMeasureResult();
    // The smallest contact angles (degrees), the largest spread; returns the
    // largest configuration code of the segments.
    int GetContactAngles(double& angle1, double& angle2, double& spread) override;
    // The boundary order (at least 4) and whether every segment reports it.
    int GetBoundaryOrder(bool& flag) override;
    // Turns the patches into the segment chain; returns the segment count.
    int BuildSegments(int mergeSwitch) override;
    // Largest angles (degrees) across the segment junctions: cross
    // derivatives, normals and contact tangents of both sides; the smallest
    // iso-consistency grades of both sides.
    void GetJunctionDeviations(double& crossAngle1, double& crossAngle2, double& normalAngle1,
                               double& normalAngle2, double& tangentAngle1, double& tangentAngle2, int& grade1,
                               int& grade2) override;
    // Tool data of the start and end sections and the ratios of the lateral
    // boundary's tangent lengths to the sections' handles (-1 without a
    // boundary curve).
    void GetEndSections(std::vector<KrxToolData>& toolData, double& ratio1, double& ratio2, double& ratio3,
                        double& ratio4) override;
    // Summary of how the side's rail lies on its support faces: -1 none
    // classified, 0 inside, 1 outside, 2 mixed or partly.
    int GetSupportContainment(int side) override;

    // ---- slots of the approximation ----

    // End conditions of the sections at one end (endFlag 1 start, 0 end)
    // from a lateral boundary curve: the unit tangent directions and lengths
    // of the section at its side-1 and side-2 ends and, for curvature
    // continuity, the third control point from each end. Returns the
    // deviation of a fit when one was made, else 0.
    virtual double PrepareLateralBoundary(int endFlag, int sense, const HevKrRefPtr<KrxCurve>& curve,
                                          HevKrRefPtr<KrxNurbsDiPar>& strip,
                                          HevKrRefPtr<KrxNurbsMonoForm>& curveFamily,
                                          std::unique_ptr<Krx3DDirection>& direction1,
                                          std::unique_ptr<Krx3DPoint>& innerPoint1, double& length1,
                                          std::unique_ptr<Krx3DDirection>& direction2,
                                          std::unique_ptr<Krx3DPoint>& innerPoint2, double& length2,
                                          int elevationCount);
    // Appends each surface (with a reference) to the side's supports (side 1,
    // or side 2 for any other value).
    virtual void AddSupportSurfaces(int side, const SurfaceList& surfaces);
    // Per support surface of the side, the nearest face of the side's
    // support body (an empty holder when there is none).
    virtual void FindSupportFaces(int side);
    // Fills the segment with blend points along one patch; gives the two
    // rail lengths and per side the smallest rail-to-support distance (1e59
    // without support, -1 when no blend point was made). A box (u start,
    // u end, v start, v end) replaces the patch's middle parameter points by
    // its centre.
    virtual void DiscretiseSegment(const HevKrRefPtr<KrxNurbsDiPar>& patch, int patchDirection, int isoKind,
                                   int sideOrder, const CurveList& curves1, const std::vector<double>& ranges1,
                                   const std::vector<int>& senses1, const SurfaceList& supports1,
                                   const std::vector<int>& supportIndices1, const CurveList& curves2,
                                   const std::vector<double>& ranges2, const std::vector<int>& senses2,
                                   const SurfaceList& supports2, const std::vector<int>& supportIndices2,
                                   const HevKrRefPtr<HevKrBlendSegment>& segment, double& railLength1,
                                   double& railLength2, double& supportDistance1, double& supportDistance2,
                                   const double* box1 = nullptr, const double* box2 = nullptr);
    // Puts the end row of a result surface (row 0 at the start, the last at
    // the end) on a lateral boundary curve. This slot and MatchNeighbourRow
    // change nothing until the finishing steps are in place
    // (HevKrBlendApproxInterim.cpp).
    virtual void SetEndRowFromCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface, bool atStart);
    // Continuity of a result surface with its neighbour along A's last and
    // B's first U row (mode 1: B is the neighbour, A changes; mode 2: A is
    // the neighbour, B changes); c is the lateral boundary code, -1 after a
    // common row was taken back. Returns the remaining normal angle.
    virtual double MatchNeighbourRow(int& condition, KrxNurbsDiPar& surfaceA, KrxNurbsDiPar& surfaceB, int mode);
    // Puts A's last and B's first U row on one point (mode: 0 midpoint, 1
    // B's point, 2 A's point; rational pairs take the weighted mean); false
    // when that spoilt a sound control net and both were restored. The angle
    // is the largest normal angle across the junction afterwards.
    virtual bool AlignSurfaceRows(KrxNurbsDiPar& surfaceA, KrxNurbsDiPar& surfaceB, int mode, double& angle);

    // ---- further operations ----

    // AssignBoundaryCurves for curves of any kernel kind (curves on surfaces
    // among them).
    int AssignBoundaryCurves(const KernelCurveList& curves, double tolerance);
    // Neighbour matching at the start (neighbour reversed in U, mode 2) or
    // at the end (mode 1).
    void MatchNeighbourSurface(int rawCode, KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface, bool atStart);
    // Largest point gap and normal angle along F's U end and S's U start,
    // from 15 samples (refined near half a degree).
    void MeasureJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap,
                         double& angle) const;
    // Raises the curve's order by count; the largest distance of the old
    // curve's points from the raised one (0 without a curve).
    double MeasureDegreeRaiseDeviation(HevKrRefPtr<KrxNurbsMonoForm>& curve, int count) const;
    // The longer of the two side polylines through four of the sections
    // first … first + count - 1 (each section a flat x, y, z array).
    double MeasureSegmentLength(const std::vector<std::vector<double>>& sections, int first, int count) const;
    // Moves the inner rows of S so that its free end-row points go towards
    // the curve's control points, fading away from the end.
    void MorphEndRowsToCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface, const std::vector<int>& freeRows,
                             bool atStart) const;
    // The same towards the first row of a neighbour surface.
    void MorphEndRowsToSurface(const KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface,
                               const std::vector<int>& freeRows, bool atStart) const;
    // Reverses the curve when it runs against the surface's end row.
    void OrientLateralBoundaryCurve(KrxNurbsMonoForm& curve, const KrxNurbsDiPar& surface, bool atStart) const;

    // ---- data of the revision ----
    double profileTension = 1.5;
    int profileBalance = 0;
    bool raiseAllOrders = true;
    FaceList side1SupportFaces;
    FaceList side2SupportFaces;
    std::vector<int> segmentPatchIndices;
    SegmentList segments;
    std::vector<int> side1Containment;
    std::vector<int> side2Containment;
    std::vector<double> junctionAngles1;
    std::vector<double> junctionAngles2;
    // Lateral boundary conditions at the start and at the end.
    LateralEndData boundaryStart;
    LateralEndData boundaryEnd;
    HevKrRefPtr<KrxCurve> boundary1Curve;
    HevKrRefPtr<KrxNurbsDiPar> boundary1Surface;
    HevKrRefPtr<KrxNurbsMonoForm> boundary1CurveFamily;
    int boundary1CurveSense = 1;
    HevKrRefPtr<KrxCurve> boundary2Curve;
    HevKrRefPtr<KrxNurbsDiPar> boundary2Surface;
    HevKrRefPtr<KrxNurbsMonoForm> boundary2CurveFamily;
    int boundary2CurveSense = 1;
    Krx3DPoint maxCrossCurvaturePoint;
    // Fitting attempts that ran out of their schedule in the last run.
    int exhaustedAttempts = 0;
    // Levels of midpoints between the rail samples of the discretisation.
    // The run raises it to three when its finished result leaves the rails
    // or the supports' normals between the sections by more than the
    // tolerances, and sets it back when it ends.
    int sampleLevel = 1;
    // The share of `approxTolerance` the fitting is held to at the sections;
    // the run lowers it together with raising `sampleLevel`, so that what
    // the boundary rows stray between the sections stays inside the
    // tolerance, and sets it back when it ends.
    double fitToleranceShare = 1.0;
};
