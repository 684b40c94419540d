// The adapter operator that the adapter feature really runs: it cuts the
// fillet strips back, joins their cut ends along the supports by connection
// curves, trims the supports and fillets along the new boundaries, fills the
// hole that is left and assembles everything into one body.
//
// Three ways through a run: two elements (the usual corner of two fillets
// ending against each other), several elements joined along their supports
// (a chain), and several elements joined end to end among themselves (a
// ring on one common body). Failures leave pieces out: the result body, the
// statistics and the trim flags tell the feature what happened.
#pragma once

#include "operators/flange/HevKrTopAdapterOperator.h"

#include "kernel/primitives/Krx3DPoint.h"

class HevKrTopBody;

class HevKrTopAdapterOperator210 : public HevKrTopAdapterOperator {
    HEVKR_DECLARE_CLASS(HevKrTopAdapterOperator210, HevKrTopAdapterOperator)
public:
    explicit HevKrTopAdapterOperator210(HevKrConfig* config);
    ~HevKrTopAdapterOperator210() override;

    // Stores the approximation settings; unlike the base it leaves the
    // tangent tolerance alone.
    void SetParameters(int approxOrder, int orderDefMode, double approxTolerance, double smoothingFactor,
                       double segmentTolerance, double newNormalTolerance, double initialAngleTolerance,
                       int parameterCorrection) override;
    // The base's three-value form: the other tolerances keep their values.
    double SetTolerances(double assembleFactor, double snappingTolerance, double positionTolerance) override;
    // Stores all five tolerances and returns the dependent tolerance,
    // max(0.01, assembleFactor x ApproxTolerance).
    double SetTolerances(double assembleFactor, double snappingTolerance, double positionTolerance,
                         double tangentTolerance, double curvatureTolerance, double g3Tolerance);

    // Builds the working elements from the input elements and gives each its
    // start and end support. Without force, an operator already initialised
    // only takes over the relimit positions, snap flags and tensions. False
    // without input elements.
    bool Initialize(bool force) override;
    // The whole adapter; notImplemented is always cleared. False when
    // Initialize fails, for two elements on one curve body without supports
    // and for two elements whose supports do not pair; otherwise true, also
    // without a result body.
    bool Run(unsigned char& notImplemented) override;

    // The base's trim slot: TrimBodyAlongBoundary keeping the reference's
    // side.
    void TrimSupport(const ObjectRef& support, const ObjectRef& boundary, const ObjectRef& reference,
                     ObjectRef& result) override;
    // The base's connection slot: the first body's end joined to the second
    // body's start, projected onto neither support.
    bool CreateBlendCurve(const ObjectRef& first, const ObjectRef& second, const ObjectRef& firstFace,
                          const ObjectRef& secondFace, ObjectRef& curve, bool& coincident,
                          bool& orientationOk) override;

    // Joins the cut end of one element to the cut end of another by a blend
    // curve tangent to the two side curves (curvature continuous with
    // BlendCurvesG2), projected onto the support in connection mode 1.
    // Ends nearer than ApproxTolerance need no curve: no connection,
    // orientationOk true, onSupport false, answer true. False only when the
    // curve's control polygon is longer than five times the end distance
    // (the curve is still handed out).
    bool ConnectBoundaries(const ObjectRef& cut1, const ObjectRef& side1, int keepStart1, int directionFlag1,
                           double tension1, const Krx3DPoint& q1, const ObjectRef& cut2, const ObjectRef& side2,
                           int keepStart2, int directionFlag2, double tension2, const Krx3DPoint& q2,
                           const ObjectRef& support, ObjectRef& connection, bool& orientationOk, bool& onSupport,
                           int connectionMode, HevKrJournal* journal);
    // Trims the body along the boundary wire, keeping the side on which the
    // strip lies (the other side for side value -1). The result stays empty
    // when no trim succeeds.
    void TrimBodyAlongBoundary(const ObjectRef& body, const ObjectRef& wire, const ObjectRef& strip,
                               ObjectRef& result, int side);

    // ---- read access used by the feature and the tests
    double GetApproxTolerance() const { return m_approxTolerance; }
    double GetPositionTolerance() const { return m_positionTolerance; }
    double GetTangentTolerance() const { return m_tangentTolerance; }
    double GetCurvatureTolerance() const { return m_curvatureTolerance; }
    double GetG3Tolerance() const { return m_g3Tolerance; }
    double GetSnappingTolerance() const { return m_snappingTolerance; }
    double GetNewNormalTolerance() const { return m_newNormalTolerance; }
    int GetApproxOrder() const { return m_approxOrder; }
    // Start and end support indices of working element k (-1 for none).
    void GetWorkingSupports(int k, int& start, int& end) const;

private:
    // The two-element and the multi-element ways through Run.
    bool RunTwoElements();
    bool RunSeveralElements();

    HevKrJournal* FeatureJournal() const { return m_journal.Get(); }
    HevKrJournal* PrivateJournal() const { return m_secondJournal.Get(); }
};

// Makes the adapter operator (the revision above, the only one built).
void CreateTopAdapterOperator(HevKrRefPtr<HevKrTopAdapterOperator>& out, HevKrConfig* config);
