// Extraction of one kernel NURBS curve from the edge chain of a body's wire,
// with the knot bookkeeping that makes the curves of several inputs
// compatible edge position by edge position (same edge count, shared knot
// vectors), as a surface through those curves needs them.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxToolData.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopWire.h"

class HevKrExtractNurbsCurve : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrExtractNurbsCurve, HevKrBaseUnknown)
public:
    explicit HevKrExtractNurbsCurve(HevKrConfig* config);
    ~HevKrExtractNurbsCurve() override;
    HevKrExtractNurbsCurve(const HevKrExtractNurbsCurve&) = delete;
    HevKrExtractNurbsCurve& operator=(const HevKrExtractNurbsCurve&) = delete;

    // ---- virtual operations, in this order ----
    virtual bool ExtractCurve(int input) = 0;
    virtual bool PrepareCompatibleKnots() = 0;
    virtual bool SplitAtCouplings(const HevKrRefPtr<KrxNurbsMonoForm>& curveA,
                                  const HevKrRefPtr<KrxNurbsMonoForm>& curveB,
                                  const std::vector<KrxCouplingData>& couplings, HevKrRefPtr<KrxNurbsMonoForm>& resultA,
                                  HevKrRefPtr<KrxNurbsMonoForm>& resultB) = 0;
    virtual bool MakeCompatible(KrxNurbsMonoForm& curve, KrxKnotVector& knots) = 0;
    virtual void ReservedOperation() {}
    virtual void CheckClosedChain(const HevKrRefPtr<HevKrCurve>& first, Krx3DVector& tangent, bool reversed) = 0;
    virtual void OnCurveExtracted(int /*input*/) {}

    // ---- non-virtual ----
    void AddInput(HevKrTopBody* object, bool reversed);
    void SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& objects);
    void SetInput(HevKrTopBody* object, bool reversed);
    void SetReference(HevKrBaseUnknown* object);
    void SetFitParameters(double tolerance, double smoothing, int knotMode, int minSamples);
    void SetStripFlag(bool value) { m_stripFlag = value; }
    void SetTargetOrder(int order) { m_targetOrder = order; }
    void SetKeepSingleSpanOrder(bool value) { m_keepSingleSpanOrder = value; }
    // With exact curves kept, an edge curve of any span count whose order is
    // at most the target order is taken over as it stands (raised to the
    // target order, reparametrised to its length) instead of being fitted;
    // with rational curves kept, rational ones as well. Off by default.
    void SetKeepExactCurves(bool exact, bool rational) {
        m_keepExactCurves = exact;
        m_keepRationalCurves = rational;
    }
    void ResetCompatibility();
    void GetCurve(HevKrRefPtr<KrxNurbsMonoForm>& out) const { out = m_resultCurve; }
    void GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& out) const { out = m_edges; }
    void GetWire(HevKrRefPtr<HevKrTopWire>& out);
    void GetCurveOnSurface(HevKrRefPtr<KrxNurbsPCurve>& out) const { out = m_curveOnSurface; }
    std::vector<int> GetEdgeOrders() const { return m_edgeOrders; }
    std::vector<double> GetJoinParameters() const { return m_joinParameters; }
    double GetMaxDeviation() const { return m_maxDeviation; }
    bool IsClosed() const { return m_closed; }
    bool KnotVectorsChanged() const { return m_knotVectorsChanged; }
    const std::vector<HevKrRefPtr<HevKrTopBody>>& GetInputs() const { return m_inputs; }
    int GetLastInput() const { return m_lastInput; }
    double GetFitTolerance() const { return m_fitTolerance; }
    double GetSmoothingWeight() const { return m_smoothingWeight; }
    int GetKnotMode() const { return m_knotMode; }
    int GetMinSampleCount() const { return m_minSampleCount; }
    int GetTargetOrder() const { return m_targetOrder; }
    bool GetStripFlag() const { return m_stripFlag; }
    bool GetKeepSingleSpanOrder() const { return m_keepSingleSpanOrder; }
    const std::vector<HevKrRefPtr<KrxKnotVector>>& GetStoredKnots() const { return m_storedKnots; }
    const std::vector<int>& GetSourceInputs() const { return m_sourceInput; }

protected:
    // The edges of input i's wire 0 in wire order (empty for a null input
    // or a body without a wire).
    void CollectEdges(int input);

    std::vector<HevKrRefPtr<HevKrTopBody>> m_inputs;
    HevKrRefPtr<HevKrBaseUnknown> m_reference;
    bool m_stripFlag = false;
    int m_targetOrder = 5;
    double m_fitTolerance = 0.01;
    double m_smoothingWeight = 0.5;
    int m_knotMode = 1;
    bool m_keepSingleSpanOrder = true;
    bool m_keepExactCurves = false;
    bool m_keepRationalCurves = false;
    bool m_refitRequested = false;
    bool m_knotVectorsChanged = false;
    int m_lastInput = -1;
    int m_minSampleCount = 0;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<KrxNurbsPCurve> m_curveOnSurface;
    HevKrRefPtr<KrxNurbsMonoForm> m_resultCurve;
    bool m_wireBuilt = false;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> m_storedCurves;
    std::vector<int> m_sourceInput;
    std::vector<unsigned char> m_reversed;
    std::vector<HevKrRefPtr<KrxKnotVector>> m_storedKnots;
    bool m_closed = false;
    std::vector<int> m_edgeOrders;
    std::vector<double> m_joinParameters;
    std::vector<HevKrRefPtr<HevKrTopEdge>> m_edges;
    HevKrRefPtr<HevKrTopWire> m_resultWire;
    double m_maxDeviation = -1.0;
};

class HevKrExtractNurbsCurve140 : public HevKrExtractNurbsCurve {
    HEVKR_DECLARE_CLASS(HevKrExtractNurbsCurve140, HevKrExtractNurbsCurve)
public:
    explicit HevKrExtractNurbsCurve140(HevKrConfig* config) : HevKrExtractNurbsCurve(config) {}
    ~HevKrExtractNurbsCurve140() override = default;

    bool ExtractCurve(int input) override;
    bool PrepareCompatibleKnots() override;
    // Rebuilds both curves so that every coupling (a pair of arc-length
    // fractions, one on each curve) falls on a knot the two results share:
    // both are cut at the couplings taken in ascending order of their first
    // fraction (fractions of 0 and repeated ones left out), each pair of
    // pieces is made knot-compatible and the pieces are joined again. Each
    // result traces its input's point set, except that knots of B closer
    // than 0.001 to knots of A take A's values (B then moves by what that
    // knot shift moves it). The results are released first. False, both results empty, when a curve
    // is missing or has more than one form, an order cannot be raised, a
    // used coupling has a fraction outside [0, 1] or not a number, or a cut
    // leaves no piece (a coupling at the very end of a curve, couplings that
    // run backwards on the second curve, more couplings than the curve's
    // parameter range can hold 0.001 apart).
    bool SplitAtCouplings(const HevKrRefPtr<KrxNurbsMonoForm>& curveA, const HevKrRefPtr<KrxNurbsMonoForm>& curveB,
                          const std::vector<KrxCouplingData>& couplings, HevKrRefPtr<KrxNurbsMonoForm>& resultA,
                          HevKrRefPtr<KrxNurbsMonoForm>& resultB) override;
    // The stretch that widens the smallest gap between consecutive distinct
    // knots to 0.002: 0.002 / d for the smallest gap d with 1e-8 < d < 0.005,
    // 1 when there is no such gap.
    double KnotSpacingFactor(const KrxKnotVector& knots) const;
    bool MakeCompatible(KrxNurbsMonoForm& curve, KrxKnotVector& knots) override;
    void CheckClosedChain(const HevKrRefPtr<HevKrCurve>& first, Krx3DVector& tangent, bool reversed) override;

private:
    // Kernel curve of one edge (reversed with the input); false when the
    // edge has no kernel form.
    bool Convert(const HevKrRefPtr<HevKrCurve>& curve, bool reversed, HevKrRefPtr<KrxNurbsMonoForm>& out) const;
    // Whether a converted curve is used as it stands (raised when asked).
    bool Accept(HevKrRefPtr<KrxNurbsMonoForm>& kernel) const;
    bool Fit(const HevKrRefPtr<HevKrCurve>& curve, bool reversed, const KrxKnotVector* knots, bool withTangent,
             const Krx3DVector& tangent, bool measure, HevKrRefPtr<KrxNurbsMonoForm>& out, double& deviation) const;
    // With exact curves kept, the curves that cannot be kept (rational, or
    // of a higher order) are fitted on their own spans, each cut into equal
    // pieces, with the ends and the end tangents held, doubling the pieces
    // until every sample and every point between two lies within the fit
    // tolerance of the input at the same parameter (which bounds the
    // distance from it): one solve per try instead of a knot-by-knot
    // search. The result runs over a parameter range of its length; the
    // deviation is the largest of those distances. False when no count up
    // to 64 pieces per span meets the tolerance.
    bool FitOnOwnSpans(const KrxNurbsMonoForm& input, HevKrRefPtr<KrxNurbsMonoForm>& out, double& deviation) const;
};
