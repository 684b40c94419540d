// The blend approximation: the object in which one blend is computed after
// the blend operator has prepared its two sides. It receives the patches of
// the base blend, the rail curves and support surfaces of both sides and
// every setting of the blend, and keeps the result and its measures until
// the operator collects them.
//
// This class is the interface that the blend operator drives: it stores
// what it is given and answers "no result" (no segments, no result surfaces,
// no result body, side codes -1). The computation (segments, blend points,
// sections, fitting) is the revision HevKrBlendApprox310 in the blend
// folder, the only kind CreateBlendApprox makes.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopObject.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxToolData;
class KrxWire;

class HevKrBlendApprox : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBlendApprox, HevKrBaseUnknown)

public:
    using CurveList = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

    // The creation values, in the order of CreateBlendApprox; the lists are
    // copied.
    HevKrBlendApprox(const SurfaceList& patches, const std::vector<int>& patchDirections,
                     const std::vector<int>& junctionCodes, const std::vector<int>& patchIsoKinds,
                     const std::vector<int>& patchSideOrder, const CurveList& side1Curves,
                     const std::vector<double>& side1Ranges, const std::vector<int>& side1Senses,
                     const SurfaceList& side1Supports, int sense1, const std::vector<int>& side1SupportIndices,
                     const CurveList& side2Curves, const std::vector<double>& side2Ranges,
                     const std::vector<int>& side2Senses, const SurfaceList& side2Supports, int sense2,
                     const std::vector<int>& side2SupportIndices, const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrBlendApprox() override;

    // ---- virtual operations, in slot order ----
    virtual void SetParameters(int approxOrder, int orderDefMode, double approxTolerance, double smoothingFactor,
                               int parametrisation, int knotQuality, int tensionMode, int blendMode1,
                               int blendMode2, bool chordalAdjustment, bool noSimplification, int useCrossCurve1,
                               int useCrossCurve2, double segmentTolerance, double curvatureSegmentationTolerance,
                               int boundary1Edge1ConditionRaw, int boundary2Edge1ConditionRaw,
                               double minimumCrossRadius, double newNormalTolerance, int g2Alignment,
                               double sectionTolerance, int segmentationMode, int bezierFlag,
                               bool segmentationToleranceSwitch, bool harmonizeTangentLengths,
                               int addOrderForBoundary, bool splitAtKinks);
    virtual void SetContinuities(int edge1, int edge2);
    virtual void SetOvercrowning(double length1, double length2, int type);
    virtual void SetBoundaryConditions(int boundary1Edge1, int boundary1Edge2, bool boundary1Planar,
                                       const KrxMatPlane& boundary1Plane, int boundary2Edge1, int boundary2Edge2,
                                       bool boundary2Planar, const KrxMatPlane& boundary2Plane);
    // The number of lateral boundary curves taken; none is taken here.
    virtual int AssignBoundaryCurves(const CurveList& curves, const SurfaceList& unused, double tolerance);
    virtual void SetSupports(const HevKrRefPtr<HevKrTopObject>& support1, const HevKrRefPtr<HevKrTopObject>& support2);
    virtual void SetTensionFactors(double a1, double e1, double a2, double e2);
    virtual void SetCurvatureFactors(double a1, double e1, double a2, double e2);
    virtual void SetTensionMode(int mode);
    virtual void SetBlendModes(int mode1, int mode2);
    // A zero entry becomes the value on which all segments agree; without
    // segments both stay as they are.
    virtual void GetOrientationAgreement(int& orientation1, int& orientation2);
    virtual void SetSenses(int sense1, int sense2);
    virtual void SetClosed(bool closed);
    // The approximation run; false, nothing computed, here.
    virtual bool Approximate(int runMode);
    // The worst segment code for the current senses (-1 without segments)
    // and three measures (0 here).
    virtual int GetContactAngles(double& measure1, double& measure2, double& measure3);
    // The suggested approximation order, at least 4, and whether it holds
    // for all segments.
    virtual int GetBoundaryOrder(bool& allSegments);
    // The number of segments built (0 here).
    virtual int BuildSegments(int mergeSwitch);
    // Per rail two deviation values and the smallest segment code, plus two
    // values between the rails; without segments the deviations are -1 and
    // the codes 0.
    virtual void GetJunctionDeviations(double& rail1Deviation1, double& rail1Deviation2, double& rail2Deviation1,
                                       double& rail2Deviation2, double& between1, double& between2,
                                       int& rail1Code, int& rail2Code);
    // Empties the list; the four tension values are -1.0 where there is none.
    virtual void GetEndSections(std::vector<KrxToolData>& toolData, double& tension1, double& tension2,
                                double& tension3, double& tension4);
    // 1 when every rail segment of the side lies on its support, 0 when they
    // report 0 or disagree, -1 when none reports.
    virtual int GetSupportContainment(int side);

    // ---- non-virtual operations ----
    void SetReferenceSurfaces(const HevKrRefPtr<KrxNurbsDiPar>& surface1, int sense1,
                              const HevKrRefPtr<KrxNurbsDiPar>& surface2, int sense2);
    // The result surfaces and, each when asked for, the measures of the last
    // run: deviation, segment count, face count, control point count, angle
    // deviation, both boundary deviations, minimum radius (1e8 without
    // curvature) and the run counter.
    void GetResultMeasures(SurfaceList& surfaces, double* deviation = nullptr, int* segmentCount = nullptr,
                           int* faceCount = nullptr, int* controlPointCount = nullptr,
                           double* angleDeviation = nullptr, double* boundaryDeviation1 = nullptr,
                           double* boundaryDeviation2 = nullptr, double* minimumRadius = nullptr,
                           int* runCounter = nullptr) const;
    // Internal, base-1 and base-2 normal deviations, negative values as 0;
    // returns the first.
    double GetNormalDeviations(double& internalDeviation, double& base1Deviation, double& base2Deviation) const;
    // The result's boundary wires at side 1 and side 2 (each empty when there
    // is none) with a point and a direction on each for the side choice of a
    // support trim.
    void GetBoundaryWires(HevKrRefPtr<HevKrTopObject>& wire1, HevKrRefPtr<HevKrTopObject>& wire2,
                          Krx3DPoint& point1, Krx3DVector& direction1, Krx3DPoint& point2,
                          Krx3DVector& direction2) const;
    // The side-1 and side-2 edges of the result surfaces joined into two
    // bodies (each empty when no edge qualifies), with a corner point and
    // normal on each side for choosing the side a support trim keeps. A rail
    // wire, when given, picks the surface whose corner lies on it and the
    // edges whose middle points lie on it.
    void GetBoundaryWires(HevKrRefPtr<HevKrTopObject>& body1, HevKrRefPtr<HevKrTopObject>& body2,
                          Krx3DPoint& point1, Krx3DVector& normal1, Krx3DPoint& point2, Krx3DVector& normal2,
                          const HevKrRefPtr<KrxWire>* railWire1, const HevKrRefPtr<KrxWire>* railWire2) const;
    void GetJunctionCodes(std::vector<int>& codes) const { codes = junctionCodes; }
    // The approximated body of the last run (empty without one).
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const { out = resultBody; }

    // ---- data: creation values ----
    HevKrRefPtr<HevKrConfig> config;
    SurfaceList patches;
    std::vector<int> patchDirections;
    std::vector<int> junctionCodes;
    std::vector<int> patchIsoKinds;
    std::vector<int> patchSideOrder;
    CurveList side1Curves;
    std::vector<double> side1Ranges;
    std::vector<int> side1Senses;
    SurfaceList side1Supports;
    int sense1 = 1;
    std::vector<int> side1SupportIndices;
    CurveList side2Curves;
    std::vector<double> side2Ranges;
    std::vector<int> side2Senses;
    SurfaceList side2Supports;
    int sense2 = 1;
    std::vector<int> side2SupportIndices;

    // ---- data: written directly by the operator ----
    int parameterCorrection = 1;
    int optimizeBoundaryParameters = 0;
    double initialAngleTolerance = 1.745329252e-4;
    double normalProblemTolerance = 0.08722;
    int clcMode = 0;
    double overcrowningLength = 0.0;
    bool timeMeasurement = false;

    // ---- data: settings ----
    HevKrRefPtr<KrxNurbsDiPar> referenceSurface1;
    HevKrRefPtr<KrxNurbsDiPar> referenceSurface2;
    int referenceSense1 = 1;
    int referenceSense2 = 1;
    HevKrRefPtr<HevKrTopObject> support1;
    HevKrRefPtr<HevKrTopObject> support2;
    double tensionFactors[4] = {1.0, 1.0, 1.0, 1.0};
    double curvatureFactors[4] = {1.0, 1.0, 1.0, 1.0};
    double overcrowningLength1 = 0.0;
    double overcrowningLength2 = 0.0;
    int overcrowningType = 0;
    bool closed = false;
    int edge1Continuity = 1;
    int edge2Continuity = 1;
    int boundary1Edge1Condition = 0;
    int boundary1Edge2Condition = 0;
    int boundary2Edge1Condition = 0;
    int boundary2Edge2Condition = 0;
    bool boundary1Planar = false;
    bool boundary2Planar = false;
    KrxMatPlane boundary1Plane;
    KrxMatPlane boundary2Plane;
    int boundary1Edge1ConditionRaw = 0;
    int boundary2Edge1ConditionRaw = 0;
    int addOrderForBoundary = 0;
    int tensionMode = 0;
    int useCrossCurve1 = 0;
    int useCrossCurve2 = 0;
    int blendMode1 = 2;
    int blendMode2 = 2;
    int g2Alignment = 0;
    bool chordalAdjustment = false;
    bool noSimplification = true;
    bool harmonizeTangentLengths = false;
    bool splitAtKinks = true;
    int approxOrder = 4;
    int orderDefMode = 0;
    double approxTolerance = 0.01;
    double joinTolerance = 0.01;
    double newNormalTolerance = 0.008722;
    double segmentTolerance = 0.1;
    double sectionTolerance = 0.1;
    double smoothingFactor = 0.001;
    int parametrisation = 0;
    int segmentationMode = 0;
    int bezierFlag = 0;
    bool segmentationToleranceSwitch = true;
    int knotQuality = 0;
    double curvatureSegmentationTolerance = 0.6;
    double minimumCrossRadius = 1.2;

    // ---- data: results of the last run ----
    SurfaceList resultSurfaces;
    HevKrRefPtr<HevKrTopObject> resultBody;
    HevKrRefPtr<HevKrTopObject> boundaryWire1;
    HevKrRefPtr<HevKrTopObject> boundaryWire2;
    Krx3DPoint boundaryPoint1;
    Krx3DPoint boundaryPoint2;
    Krx3DVector boundaryDirection1;
    Krx3DVector boundaryDirection2;
    double resultDeviation = -1.0;
    double resultAngleDeviation = -1.0;
    double g1Deviation = -1.0;
    double base1NormalDeviation = -1.0;
    double base2NormalDeviation = -1.0;
    double boundaryDeviation1 = 0.0;
    double boundaryDeviation2 = 0.0;
    double maxCrossCurvature = -1.0;
    int runCounter = 0;
};

// A new HevKrBlendApprox310 from the creation values, stored in the holder (what it
// held is released first); the holder is returned.
HevKrRefPtr<HevKrBlendApprox>& CreateBlendApprox(
    HevKrRefPtr<HevKrBlendApprox>& out, const HevKrBlendApprox::SurfaceList& patches,
    const std::vector<int>& patchDirections, const std::vector<int>& junctionCodes,
    const std::vector<int>& patchIsoKinds, const std::vector<int>& patchSideOrder,
    const HevKrBlendApprox::CurveList& side1Curves, const std::vector<double>& side1Ranges,
    const std::vector<int>& side1Senses, const HevKrBlendApprox::SurfaceList& side1Supports, int sense1,
    const std::vector<int>& side1SupportIndices, const HevKrBlendApprox::CurveList& side2Curves,
    const std::vector<double>& side2Ranges, const std::vector<int>& side2Senses,
    const HevKrBlendApprox::SurfaceList& side2Supports, int sense2, const std::vector<int>& side2SupportIndices,
    const HevKrRefPtr<HevKrConfig>& config);
