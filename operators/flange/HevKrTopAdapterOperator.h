// The topology operator behind the adapter feature: it closes the region
// where several fillet strips end on their supports with an adapter surface.
//
// Inputs are a list of adapter elements (one per fillet entry of the
// feature) and a list of supports; the output is one assembled result body
// plus the statistics of the run and the fill. The operator object holds all
// adapter data. Only its revision is ever created (CreateTopAdapterOperator);
// the revision replaces SetParameters, SetTolerances, Initialize, Run,
// TrimSupport and CreateBlendCurve and keeps the other virtual operations.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/flange/HevKrTopAdapterElement.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrTopBody;
class HevKrTopFace;
class KrxNurbsDiPar;

class HevKrTopAdapterOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopAdapterOperator, HevKrBaseUnknown)
public:
    using ObjectRef = HevKrRefPtr<HevKrTopObject>;
    using ObjectList = std::vector<ObjectRef>;
    using ElementRef = HevKrRefPtr<HevKrTopAdapterElement>;
    using ElementList = std::vector<ElementRef>;

    explicit HevKrTopAdapterOperator(HevKrConfig* config);
    ~HevKrTopAdapterOperator() override;

    // ---- virtual operations, in slot order after the framework's eight
    // 1: the approximation settings.
    virtual void SetParameters(int approxOrder, int orderDefMode, double approxTolerance, double smoothingFactor,
                               double segmentTolerance, double newNormalTolerance, double initialAngleTolerance,
                               int parameterCorrection);
    // 2: snapping and position tolerances; the assemble tolerance is the
    // factor times the approximation tolerance stored at that moment, at
    // least 0.01. Returns the new assemble tolerance.
    virtual double SetTolerances(double assembleFactor, double snappingTolerance, double positionTolerance);
    // 3
    virtual double GetTolerance() const;
    // 4
    virtual void SetFourSideBlendParameters(double innerWeight, double centerOffset);
    // 5: does nothing.
    virtual void Reserved();
    // 6: builds the working elements from the input elements; false without
    // input elements.
    virtual bool Initialize(bool force);
    // 7: computes the adapter body; false when Initialize fails.
    virtual bool Run(unsigned char& status);
    // 8: fills the remaining hole when it has exactly four boundaries.
    virtual void CreateFill(const std::vector<int>* continuities, const ObjectList* supports, const int* order,
                            HevKrRefPtr<KrxNurbsDiPar>* firstSurface, HevKrRefPtr<KrxNurbsDiPar>* lastSurface);
    // 9: trims one support along a boundary wire.
    virtual void TrimSupport(const ObjectRef& support, const ObjectRef& boundary, const ObjectRef& reference,
                             ObjectRef& result);
    // 10: joins the end of one boundary wire to the start of another by a
    // kernel blend curve. True when a curve (or coincident ends) resulted;
    // `coincident` tells the latter, `orientationOk` whether the tangent
    // orientation passes CheckTangentOrientation.
    virtual bool CreateBlendCurve(const ObjectRef& first, const ObjectRef& second, const ObjectRef& firstFace,
                                  const ObjectRef& secondFace, ObjectRef& curve, bool& coincident,
                                  bool& orientationOk);

    // ---- set-up and results
    void SetJournals(HevKrJournal* first, HevKrJournal* second);
    void SetDisplayFlags(int normals, int conflicts);
    void SetGlobalTrim(bool flag);
    void SetFillOptions(bool noFill, bool blendCurvesG2, bool forceBezier, bool bezierModeOne);
    void SetElements(const ElementList& elements, int mode);
    void SetSupports(const ObjectList& supports, const std::vector<int>& continuities, int mode, int preparation);
    ObjectRef GetResult(std::vector<int>* elementTrimStates = nullptr,
                        std::vector<int>* supportTrimStates = nullptr) const;
    void GetBoundaries(ObjectList& boundaries) const;
    void GetStatistics(double& resultDeviation, double& resultAngleDeviation, double& resultNormalDeviation,
                       int& resultFaces, int& segmentsU, int& segmentsV, int& controlPoints,
                       int& badControlPolygons, int& orientationConflicts, double& internalPointDeviation,
                       int& supportDistanceViolations, int& boundaryCount, int& fillStatus) const;
    // Writes value i of each list into input element i as its new trim
    // parameters (snap positions kept); lists of another length than the
    // input elements change nothing.
    void SetTrimParameters(const std::vector<double>& first, const std::vector<double>& second);

    // ---- fillet faces and trim positions
    int CollectFilletFaces(const ObjectRef& fillet, const ObjectRef& reference, ObjectList& filletFaces,
                           ObjectList* touchedSupports, std::vector<int>* orientations, bool record);
    void GetSupportsTouchedByFace(const ObjectRef& face, std::vector<int>& indices, double tolerance) const;
    void RecordSupportEdges(const ObjectList& faces, const std::vector<int>& supportNumbers) const;
    ElementRef FindElement(const ObjectRef& fillet, const ObjectRef& reference) const;
    static int IsSameSupportPair(const std::vector<int>& first, const std::vector<int>& second);

    // Outputs of ComputeTrimPositions, in the order they are handed out.
    struct TrimPositionOutputs {
        Krx3DPoint point;
        Krx3DPoint firstNearEnd;
        Krx3DVector firstNearVector;
        Krx3DPoint secondFarEnd;
        double firstJunctionFraction = 0.0;
        Krx3DPoint secondNearEnd;
        Krx3DVector secondNearVector;
        Krx3DPoint firstFarEnd;
        double secondJunctionFraction = 0.0;
        Krx3DVector normalDirection;
        Krx3DVector furtherDirection1;
        Krx3DVector furtherDirection2;
        ObjectRef trimEdge1;
        ObjectRef trimEdge2;
        double junctionDistance = 0.0;
        int segmentIndex1 = 0;
        int segmentIndex2 = 0;
    };
    // 0 parameters kept, 1 a parameter moved to the target point, 2 a
    // parameter snapped to a junction.
    int ComputeTrimPositions(const ObjectRef& fillet, const ObjectRef& reference, double& parameter1,
                             double& parameter2, int wireSelector, int snapMode, double snappingTolerance,
                             int orientationSign, int directionSwitch1, int directionSwitch2, bool swapUV,
                             TrimPositionOutputs& out, int evaluationIndex = -1, const Krx3DPoint* target = nullptr,
                             bool forceExtraction = false);

    // ---- fill and corner alignment
    static bool AreAllEdgesMarked(const ObjectRef& boundary);
    void AlignElementCorners();
    static int IsCrossedPairing(const Krx3DPoint& p, const Krx3DPoint& q, const Krx3DPoint& r,
                                const Krx3DPoint& s);
    // Splits the wire of a body at its corners; with an angle of at most
    // 0.001 degree the corner angle is searched for four pieces. Returns the
    // number of pieces.
    static int SplitWireIntoFourSides(const ObjectRef& body, ObjectList& pieces, std::vector<int>& codes,
                                      double angle);

    // ---- boundary trim and tangent orientation test
    void TrimBodyAtBoundary(const ObjectRef& body, const ObjectRef& boundary, const ObjectRef& firstReference,
                            const ObjectRef& secondReference, ObjectRef& result, HevKrJournal* journal) const;
    bool CheckTangentOrientation(int useStartTangent, const Krx3DPoint& startPoint, const Krx3DVector& startTangent,
                                 int useEndTangent, const Krx3DPoint& endPoint,
                                 const Krx3DVector& endTangent) const;

    // ---- read access for the revision and for callers
    HevKrConfig* GetConfig() const { return m_config.Get(); }
    const ElementList& GetElements() const { return m_elements; }
    const ElementList& GetInputElements() const { return m_elementsInput; }
    const ObjectList& GetSupports() const { return m_supports; }
    bool IsPrepared() const { return m_prepared; }

protected:
    // The splitting function the corner-angle search uses: fills `pieces`
    // with the wire's pieces split at joints sharper than `angle`.
    using CornerSplitter = void (*)(const ObjectRef& body, ObjectList& pieces, double angle, double tolerance);
    static int SplitWireIntoFourSidesWith(CornerSplitter splitter, const ObjectRef& body, ObjectList& pieces,
                                          std::vector<int>& codes, double angle);

    // Members in declaration order.
    HevKrRefPtr<HevKrConfig> m_config;
    ObjectList m_supports;
    ObjectList m_sourceObjects;
    std::vector<int> m_supportContinuities;
    std::vector<int> m_elementTrimStates;
    std::vector<int> m_supportTrimStates;
    ElementList m_elementsInput;
    ElementList m_elements;
    ObjectRef m_result;
    ObjectList m_boundaries;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrJournal> m_inputJournal;
    HevKrRefPtr<HevKrJournal> m_secondJournal;
    int m_supportMode = 0;
    int m_elementMode = 0;
    int m_defaultContinuity = 1;
    int m_parameterCorrection = 0;
    bool m_noFill = false;
    bool m_blendCurvesG2 = false;
    bool m_forceBezier = false;
    bool m_bezierModeOne = false;
    bool m_prepared = false;
    bool m_globalTrim = true;
    int m_approxOrder = 6;
    int m_orderDefMode = 0;
    double m_assembleTolerance = 0.01;
    double m_approxTolerance = 0.01;
    double m_positionTolerance = 0.5;
    double m_tangentTolerance = 0.01;
    double m_curvatureTolerance = 0.1;
    double m_g3Tolerance = 0.1;
    double m_newNormalTolerance = 0.00872664626;
    double m_segmentTolerance = 0.1;
    double m_snappingTolerance = 0.05;
    double m_initialAngleTolerance = 0.00872664626;
    double m_smoothingFactor = 0.5;
    double m_innerWeight = 1.0;
    double m_centerOffset = 0.0;
    double m_resultDeviation = 0.0;
    double m_resultAngleDeviation = 0.0;
    double m_internalPointDeviation = 0.0;
    double m_resultNormalDeviation = 0.0;
    int m_supportDistanceViolations = 0;
    int m_fillStatus = 0;
    int m_resultFaces = 0;
    int m_segmentsU = 0;
    int m_segmentsV = 0;
    int m_controlPoints = 0;
    int m_badControlPolygons = 0;
    int m_orientationConflicts = 0;
    int m_resultFacesCopy = 0;
    int m_boundaryCount = 0;
    int m_displayNormals = 0;
    int m_displayConflicts = 0;
};
