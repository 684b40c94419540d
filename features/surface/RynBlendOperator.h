// The build operator of the blend surface feature: a surface joining two edge
// chains, each on a support surface, with a continuity per side, optional
// boundaries at the open ends, tension and curvature controls and an
// optional manual coupling of the two chains. It owns the blend's parameter
// list (one template, built on first use) and one topology blend operator
// (made on first need) that computes the surface.
//
// Sides: the chain, coupling and tool operations take a side index, 0 for
// side 1 and 1 for side 2, unless a flag says "side 1".
//
// The blend controller knows some of these operations by other names:
// CheckSelection is CheckBlendInputs, ProjectOnEdge is GetChainParameter,
// EvaluateEdge is EvaluateChain, IntersectNormalPlane is
// GetPartnerPointNormal, IntersectToolPlane is GetPartnerPointInPlane,
// ComputeToolData is InitialiseBlend, ComputeClosingCoupling is
// ComputeAutomaticClosing, CreateManualCoupling is ComputeCoupling,
// ClearCouplings is ClearCoupling, DeleteCoupling is RemoveCouplingElement,
// InsertCoupling is InsertCouplingElement and AlignCouplings is
// UpdateCouplingPoint.
#pragma once

#include <vector>

#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrTopBlendOperator.h"

class KrxCouplingData;
class HevKrParFactory;

// One corner record of the analysis (a tool placement of the topology blend
// operator, copied field by field).
struct RynBlendCornerRecord {
    Krx3DPoint point;
    Krx3DDirection first;
    Krx3DDirection second;
    Krx3DVector vector;
    double value = 1.0;
};

// What the topology blend operator's analysis of the inputs hands back to
// the blend dialog (InitialiseBlend). The in/out fields carry the dialog's
// current value in and the analysed one out.
struct RynBlendAnalysis {
    // In/out.
    int tensionMode = 0;
    int blendMode1 = 1;
    int blendMode2 = 1;
    int invertSign1 = 1;
    int invertSign2 = 1;
    // Out.
    bool side1Closed = false;
    bool side2Closed = false;
    bool chordalAdvice = false;
    int implicitSupportCount1 = 0;
    int implicitSupportCount2 = 0;
    int approximationOrder = 0;
    // In/out; not used afterwards.
    int qualityCode = 0;
    bool allSegments = false;
    // The corner records A1, A2, E1, E2 (empty when the analysis failed).
    std::vector<RynBlendCornerRecord> cornerRecords;
    // -1 where no tension factor is suggested.
    double suggestedFactors[4] = {-1.0, -1.0, -1.0, -1.0};
};

class RynBlendOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynBlendOperator, RynDatumModelingOperator)

public:
    RynBlendOperator();
    ~RynBlendOperator() override;

    // ---- operations of the build operator replaced here ----
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds the blend through the topology blend operator: 0 with a result
    // that passed every check, else 3. A build answering 3 leaves no result
    // object in the result cell.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // The trim results: the host references of each support and the
    // trimmed support the topology blend operator made from it.
    void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                          TopObjectList& objects2) override;
    // The topology blend operator's result, a reference added; empty
    // without an operator.
    void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) override;
    // Makes the topology blend operator when the holder is empty.
    bool CreateTopOperator() override;
    // Hides (apply set, "ModifyReferences" clear) or shows the supports.
    void ApplyTrim(int option) override;
    // True when trimming would change the display of a support.
    bool PrepareTrim() override;
    // The host references of both supports (the list is emptied first).
    void GetSupportInfos(InfoList& out) override;

    // ---- inputs ----
    // Whether the blend can be built from the inputs: side 1 ready (a curve
    // edge with a support), side 2 ready, and whether the single chain was
    // derived from the two supports (no edge given).
    bool CheckBlendInputs(bool& side1Ready, bool& side2Ready, bool& derived);

    // ---- edge chains ----
    // (The propagation of an edge input is its chain settings,
    // HevKrFeatureInput::SetChainSettings; whether a support's display
    // changes is HevKrBuildOperator::HasPendingVisibilityChange, and the
    // order taken from a result HevKrBuildOperator::UpdateApproxOrder.)
    // The side's chain ("Edge1Input" is side 1, any other name side 2),
    // replaced by an iso-curve or offset curve on the support where the side
    // asks for one; kept as the side's cached chain. Without recompute a
    // derived chain already cached is returned as it is. `kind` receives
    // the input's dimension kind (-1 when empty).
    HevKrRefPtr<HevKrTopObject> GetEdgeChain(const HevKrWString& inputName, bool recompute, int* kind = nullptr);
    // The side's chain (recomputed) cut to the stretch between its two
    // tension supports.
    HevKrRefPtr<HevKrTopObject> GetLimitedEdgeChain(int side);
    // The one wire in which the two supports meet; false when they do not
    // meet or meet in several pieces.
    bool DeriveChainFromSupports(HevKrRefPtr<HevKrTopObject>& chain);
    // For a chain of one vertex: the point and the direction of the
    // iso-curve to build through it; false without the other edge or the
    // own support.
    bool GetIsoCurveStart(bool side1, const HevKrRefPtr<HevKrTopObject>& chain, Krx3DPoint& point,
                          Krx3DVector& direction);
    // The side's offset values and law type; true when they come from the
    // picked point ("Offset1Point"/"Support1Point"), which is then `point`.
    bool GetBoundaryOffsetValues(bool side1, const HevKrRefPtr<HevKrTopObject>& chain, bool useChain,
                                 double& startValue, double& endValue, int& lawType, Krx3DPoint& point);

    // ---- coupling and closing ----
    // Prepares the topology blend operator for interactive work and lets it
    // analyse the inputs and the coupling; the analysis goes to `analysis`
    // and `couplingData`. `changeCode` and `normalProblemTolerance` are not
    // used.
    void InitialiseBlend(const HevKrRefPtr<HevKrTopObject>& support1, const HevKrRefPtr<HevKrTopObject>& support2,
                         const HevKrRefPtr<HevKrTopObject>& boundary1, const HevKrRefPtr<HevKrTopObject>& boundary2,
                         int changeCode, int couplingMode, double normalProblemTolerance, int continuity1,
                         int continuity2, bool optimiseParametersForBoundary, RynBlendAnalysis& analysis,
                         KrxCouplingData& couplingData, bool suppressManualCoupling);
    void ComputeAutomaticClosing(const HevKrRefPtr<HevKrTopObject>& chain1, const HevKrRefPtr<HevKrTopObject>& chain2,
                                 KrxCouplingData& couplingData);
    void ComputeCoupling(const HevKrRefPtr<HevKrTopObject>& chain1, const HevKrRefPtr<HevKrTopObject>& chain2,
                         KrxCouplingData& couplingData, std::vector<KrxCouplingData>& couplingList);
    void ClearCoupling();
    void RemoveCouplingElement(int index);
    void InsertCouplingElement(int index, bool before);
    // The side's coupling reference chain from the chain, closed and opened
    // at the side's closing parameter when the closing mode says so.
    void PrepareReferenceChain(const HevKrRefPtr<HevKrTopObject>& chain, int side);
    // The point is moved onto the chain.
    void MoveClosingPoint(const HevKrRefPtr<HevKrTopObject>& chain, int side, Krx3DPoint& point);
    // Index -1: every element re-derived from its points; a valid index: the
    // element's point on the side moved along its chain, the partner placed
    // by the mode (0 none, 1 closest, 2 normal plane, 3 support plane).
    void UpdateCouplingPoint(int index, int side, int mode);

    // ---- chain queries for the 3D tools ----
    // The chordal parameter of the point on the side's cached chain (-1
    // without chain); `sign` 1 for side 1, the product of the coupling
    // signs for side 2.
    double GetChainParameter(int side, const Krx3DPoint& point, int& sign);
    // The side's cached chain at the chordal parameter; the point stays as
    // it is without chain.
    void EvaluateChain(int side, double parameter, Krx3DPoint& point);
    // The partner point on the other side's cached chain: in the plane
    // normal to this side's chain at the parameter, or in the plane spanned
    // by the direction and direction x tangent.
    bool GetPartnerPointNormal(int side, double parameter, Krx3DPoint& point);
    bool GetPartnerPointInPlane(int side, double parameter, const Krx3DVector& direction, Krx3DPoint& point);

    // ---- build ----
    // The continuity reached on each side against its support, written to
    // "CurrentEdge1Continuity" and "CurrentEdge2Continuity" (-1 ... 3; 0 for
    // a side without support); the largest position and angle deviations
    // measured (with `internalCheck` also inside the result).
    void MeasureBlendContinuity(bool internalCheck, double& positionDeviation, double& angleDeviation);
    // The same with the rail chains of the two sides (either may be null):
    // a side with its chain has its gap and angle measured densely along
    // the rail (rail points against the blend, the blend's edges along the
    // rail against the rail; the normals of blend and support at the rail
    // points), the curvature and third order by the connection checker.
    void MeasureBlendContinuity(bool internalCheck, const HevKrTopObject* chain1, const HevKrTopObject* chain2,
                                double& positionDeviation, double& angleDeviation);

    // ---- access ----
    // The topology blend operator (null before CreateTopOperator).
    HevKrTopBlendOperator* GetTopBlendOperator() const { return m_topOperator.Get(); }
    // Puts a topology blend operator of the caller's in the holder (tests
    // record what a build sends); an empty one lets the next build make its
    // own.
    void SetTopBlendOperator(const HevKrRefPtr<HevKrTopBlendOperator>& op) { m_topOperator = op; }
    // Side 1 or 2.
    int GetCouplingSign(int side) const { return side == 1 ? m_couplingSign1 : m_couplingSign2; }
    // Side index 0 or 1.
    const HevKrRefPtr<HevKrTopObject>& GetCouplingChain(int side) const {
        return side == 0 ? m_couplingChain1 : m_couplingChain2;
    }
    const HevKrRefPtr<HevKrTopObject>& GetCachedEdgeChain(int side) const {
        return side == 0 ? m_edgeChain1 : m_edgeChain2;
    }
    // The no-trim flag of the last build: set when neither support is to be
    // trimmed.
    bool IsNoTrim() const { return m_noTrim; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name);
    int InputCount(const char16_t* name) const;
    // The build after its preconditions; the code of Execute.
    int RunBuild(int mode, const HevKrRefPtr<HevKrTopObject>& chain1, const HevKrRefPtr<HevKrTopObject>& chain2);

    HevKrRefPtr<HevKrTopBlendOperator> m_topOperator;
    HevKrRefPtr<HevKrTopObject> m_couplingChain1;
    HevKrRefPtr<HevKrTopObject> m_couplingChain2;
    int m_couplingSign1 = 1;
    int m_couplingSign2 = 1;
    HevKrRefPtr<HevKrTopObject> m_edgeChain1;
    HevKrRefPtr<HevKrTopObject> m_edgeChain2;
    bool m_noTrim = false;
};
