// The base of the curve projection operator: its parameters with their
// defaults and setters, the quality results the projection command reads
// back (result segments, deviation, surface deviation, tangent deviation),
// the make function, and the measuring steps that a projection run calls.
// The run itself belongs to the revision HevKrProjectionTopOperator210.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxSTLModel.h"

#include <vector>

class HevKrConfig;
class HevKrCurve;
class HevKrJournal;
class HevKrTopBody;
class HevKrTopFace;
class HevKrTopFactory;
class HevKrTopObject;
class KrxMonoFormFitting;
class KrxNurbsMonoForm;

class HevKrProjectionTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProjectionTopOperator, HevKrBaseUnknown)
public:
    HevKrProjectionTopOperator() = default;
    ~HevKrProjectionTopOperator() override;
    HevKrProjectionTopOperator(const HevKrProjectionTopOperator&) = delete;
    HevKrProjectionTopOperator& operator=(const HevKrProjectionTopOperator&) = delete;

    // ---- steps of the projection, supplied by the revision ----
    // The base performs none of them: each answers failure or does nothing.
    virtual bool Run(HevKrRefPtr<HevKrTopObject>& result);
    virtual bool ProjectEdgeChain();
    virtual bool Approximate();
    virtual bool GetNeighbourTangent();
    virtual bool ConnectPieces();
    virtual bool MergeEndPoint();
    virtual void RecordHistory();

    // ---- parameters ----
    void SetInput(HevKrTopObject* inputCurve, HevKrTopObject* support, HevKrJournal* journal);
    void SetReference(HevKrTopObject* object);
    void SetProjectionMode(bool normal, bool normalOrNearest, const Krx3DDirection& direction, bool result2D,
                           int orderType, int order, bool combined);
    // The surface-deviation tolerance is kept (GetSurfaceDeviationTolerance)
    // so that a caller can compare the measured surface deviation with it.
    void SetTolerances(double approximationTolerance, double surfaceDeviationTolerance, double segmentTolerance,
                       double normalTolerance, double initialAngleTolerance, double smoothingFactor,
                       bool adaptTangents, bool useTolerance, bool lastFlag);
    void SetDisplayTangentDeviation(bool display, bool showIntermediateCurves);
    void SetAngleCorrection(bool use, double limit, double parameterLimit);
    void SetExtrapolation(bool use, double relativeLimit);
    // The search settings of the tracing onto a mesh: the landing samples a
    // piece needs, the level and the factor of the mesh projection.
    void SetFacetParameters(int minPointsPerSegment, int neighbourFacetIterations, double excludeDistanceFactor);
    // A triangle mesh to project onto instead of a body (null: none). The
    // operator holds it until the next call or its destruction.
    void SetMesh(KrxSTLModel* mesh);
    KrxSTLModel* GetMesh() const;
    void SetJointFlags(const std::vector<int>& flags) { m_jointFlags = flags; }
    // Samples per knot span of the input curve.
    void SetSampleDensity(int samples) { m_sampleDensity = samples; }
    void SetEndTangents(bool useStart, const Krx3DVector& start, bool useEnd, const Krx3DVector& end);

    // ---- measuring steps of the run ----
    // Largest distance from the body of the face points under a 2-D curve
    // at the parameters; 0.0 when no point could be measured.
    double ComputeCurveOnFaceDeviation(const std::vector<double>& parameters, const KrxNurbsMonoForm* curve2D,
                                       HevKrTopFace* face, const HevKrRefPtr<HevKrTopBody>& body) const;
    // Largest distance of the curve's sample points from the support.
    double ComputeSurfaceDeviation(const KrxNurbsMonoForm* curve) const;
    // Raises the tangent deviation to the largest angle at the smooth joints
    // of consecutive results (the first edge of each).
    void ComputeTangentDeviation(const std::vector<HevKrRefPtr<HevKrTopObject>>& results);
    // Passes each tangent holding exactly three values to the fitting's
    // first end condition; another is passed as none.
    static void SetFittingEndTangents(const std::vector<double>& start, const std::vector<double>& end,
                                      KrxMonoFormFitting& fitting);
    // For a reversed curve: the start becomes the negated end and the end
    // the negated start; a tangent not holding three values leaves the
    // other one empty.
    static void ReverseEndTangents(const HevKrCurve* curve, std::vector<double>& start, std::vector<double>& end);

    // ---- results and parameters read back ----
    int resultSegments = 0;
    double deviation = 0.0;
    double surfaceDeviation = 0.0;
    double tangentDeviation = 0.0;
    // How far the feet of the input lie from the result, at most, and the
    // input point whose foot lies farthest (a part of the input the result
    // does not cover shows here); both within "deviation" too.
    double coverageDeviation = 0.0;
    Krx3DPoint uncoveredPoint;
    // Whether the figures above were measured on the result against the
    // exact support (not for a mesh support, whose figures are the tracer's).
    bool measured = false;

    bool IsNormal() const { return m_normal; }
    bool UsesDirection() const { return m_useDirection; }
    bool IsNormalOrNearest() const { return m_normalOrNearest; }
    const Krx3DDirection& GetDirection() const { return m_direction; }
    bool IsResult2D() const { return m_result2D; }
    int GetOrderType() const { return m_orderType; }
    int GetOrder() const { return m_order; }
    double GetApproximationTolerance() const { return m_approximationTolerance; }
    double GetSurfaceDeviationTolerance() const { return m_surfaceDeviationTolerance; }
    double GetSegmentTolerance() const { return m_segmentTolerance; }
    double GetNormalTolerance() const { return m_normalTolerance; }
    double GetInitialAngleTolerance() const { return m_initialAngleTolerance; }
    double GetSmoothingFactor() const { return m_smoothingFactor; }
    bool GetAdaptTangents() const { return m_adaptTangents; }
    bool GetUseTolerance() const { return m_useTolerance; }
    bool GetLastToleranceFlag() const { return m_lastToleranceFlag; }
    bool GetDisplayTangentDeviation() const { return m_displayTangentDeviation; }
    bool GetUseAngleCorrection() const { return m_useAngleCorrection; }
    double GetAngleCorrectionLimit() const { return m_angleCorrectionLimit; }
    double GetAngleParameterLimit() const { return m_angleParameterLimit; }
    bool GetUseExtrapolation() const { return m_useExtrapolation; }
    int GetExtrapolationMode() const { return m_extrapolationMode; }
    double GetRelativeExtrapolationLimit() const { return m_relativeExtrapolationLimit; }
    int GetSampleDensity() const { return m_sampleDensity; }
    double GetExcludeDistanceFactor() const { return m_excludeDistanceFactor; }
    int GetMinPointsPerSegment() const { return m_minPointsPerSegment; }
    int GetNeighbourFacetIterations() const { return m_neighbourFacetIterations; }
    int GetMinimumOrder() const { return m_minimumOrder; }
    HevKrTopObject* GetInputCurve() const { return m_inputCurve.Get(); }
    HevKrTopObject* GetSupport() const { return m_support.Get(); }
    HevKrTopObject* GetReference() const { return m_reference.Get(); }
    HevKrConfig* GetConfig() const { return m_config.Get(); }
    void SetConfig(HevKrConfig* config);

protected:
    HevKrRefPtr<HevKrTopObject> m_inputCurve;
    HevKrRefPtr<HevKrTopObject> m_support;
    HevKrRefPtr<HevKrTopObject> m_reference;
    HevKrRefPtr<KrxSTLModel> m_mesh;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    bool m_normal = true;
    bool m_useDirection = false;
    Krx3DDirection m_direction{1.0, 0.0, 0.0};
    bool m_result2D = false;
    int m_orderType = 0;
    int m_order = 6;
    std::vector<int> m_jointFlags;
    double m_approximationTolerance = 0.005;
    double m_surfaceDeviationTolerance = 0.001;
    double m_segmentTolerance = 0.5;
    double m_normalTolerance = 0.008726646259971648;
    double m_initialAngleTolerance = 0.00017453292519943296;
    double m_smoothingFactor = 0.0;
    bool m_useStartTangent = false;
    bool m_useEndTangent = false;
    bool m_adaptTangents = true;
    bool m_lastToleranceFlag = false;
    bool m_useTolerance = true;
    bool m_displayTangentDeviation = false;
    bool m_showIntermediateCurves = false;
    bool m_useAngleCorrection = false;
    bool m_normalOrNearest = false;
    double m_angleCorrectionLimit = 0.3490658503988659;
    double m_angleParameterLimit = 1.3962634015954636;
    bool m_useExtrapolation = false;
    int m_extrapolationMode = 1;
    double m_relativeExtrapolationLimit = 0.1;
    Krx3DVector m_startTangent{0.0, 0.0, 0.0};
    Krx3DVector m_endTangent{0.0, 0.0, 0.0};
    int m_sampleDensity = 3;
    double m_excludeDistanceFactor = 2.0;
    int m_minPointsPerSegment = 120;
    int m_neighbourFacetIterations = 3;
    int m_minimumOrder = 4;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_inputEdges;
    HevKrRefPtr<HevKrConfig> m_config;
};

// A new operator with every default, holding the configuration; the slot's
// former content is released.
void CreateProjectionTopOperator(HevKrRefPtr<HevKrProjectionTopOperator>& out, HevKrConfig* config);

// The revision the make function builds, with its per-edge record.
#include "operators/profile/HevKrProjectionTopOperator210.h"
