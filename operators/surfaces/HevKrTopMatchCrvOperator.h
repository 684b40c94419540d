// Changes one end of a curve so that it meets a reference with a requested
// continuity: position (0), tangent (1) or curvature (2 and more). The
// reference is a kernel curve, or a top object whose curve is taken at the
// match point. The operator works on a copy of the curve and hands the
// modified copy out as its result; the input curve is not changed, except
// that a curve on surface has its surface's domain rescaled during the run
// and restored at its end.
//
// The matched end is the end of the curve nearer the first match point. The
// place on the reference is taken at the first match point, or at the second
// when one is given.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrOperator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopBody;
class KrxNurbsMonoForm;

class HevKrTopMatchCrvOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrTopMatchCrvOperator, HevKrOperator)
public:
    // Topology inputs: the curve is extracted from the curve object.
    HevKrTopMatchCrvOperator(HevKrTopBody* curveObject, HevKrTopBody* referenceObject, HevKrConfig* config);
    // Kernel curves.
    HevKrTopMatchCrvOperator(KrxCurve* curve, KrxCurve* referenceCurve, HevKrConfig* config);
    // A kernel curve against a top object.
    HevKrTopMatchCrvOperator(KrxCurve* curve, HevKrTopBody* referenceObject, HevKrConfig* config);
    HevKrTopMatchCrvOperator(const HevKrTopMatchCrvOperator&) = delete;
    HevKrTopMatchCrvOperator& operator=(const HevKrTopMatchCrvOperator&) = delete;
    ~HevKrTopMatchCrvOperator() override;

    // Copies each point given (null: keep); a second point clears the
    // single-point state.
    void SetMatchPoints(const Krx3DPoint* first, const Krx3DPoint* second);
    void SetContinuity(int continuity) { m_continuity = continuity; }
    // The propagation mode of the kernel match (-1 off) and the orientation
    // rule of the reference tangent with two match points.
    void SetBlendOption(int blendOption, bool matchInside) {
        m_blendOption = blendOption;
        m_matchInside = matchInside;
    }

    // Matches a copy of the curve. False, the result unchanged, when no
    // kernel curve can be had, when the reference data cannot be obtained
    // (a failing curve query with two match points, a reference object
    // without curve data, a reference of zero length), or when the curve
    // cannot be copied.
    bool Execute() override;
    // Distance, tangent angle (in [0, pi/2]), curvature difference (x 100),
    // curvature-slope angle and third difference between the reference and
    // the curve at the match point; each given output is -1 when it cannot
    // be measured.
    virtual void GetDeviations(double* distance, double* angle, double* curvature, double* slope,
                               double* third);
    // The matched copy with a reference added; empty before a successful run.
    virtual void GetResult(HevKrRefPtr<KrxCurve>& out) const;

    int GetContinuity() const { return m_continuity; }
    int GetBlendOption() const { return m_blendOption; }
    bool GetMatchInside() const { return m_matchInside; }
    bool IsSinglePoint() const { return m_singlePoint != 0; }
    const HevKrRefPtr<KrxCurve>& GetCurve() const { return m_curve; }

    // The reference data at the query point: point, first derivative, unit
    // principal normal, curvature, curvature derivative and a further value.
    // False when it cannot be had (the point is then the query point).
    bool GetFaceReferenceData(const Krx3DPoint& query, Krx3DPoint& point, Krx3DVector& tangent,
                              Krx3DVector& normal, double& curvature, double& curvatureDerivative,
                              double& further);

private:
    // The reference data at a query point from whichever reference is set;
    // mode 0 for the match, 1 for the measurement.
    bool ReferenceDataAt(int mode, const Krx3DPoint& query, const Krx3DVector& direction, Krx3DPoint& point,
                         Krx3DVector& tangent, Krx3DVector& normal, double& curvature,
                         double& curvatureDerivative, double& further, double& parameter);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopBody> m_curveObject;
    HevKrRefPtr<HevKrTopBody> m_referenceObject;
    HevKrRefPtr<KrxCurve> m_curve;
    HevKrRefPtr<KrxCurve> m_referenceCurve;
    HevKrRefPtr<HevKrTopBody> m_referenceFace;
    Krx3DPoint m_firstMatchPoint;
    Krx3DPoint m_secondMatchPoint;
    int m_singlePoint = 1;
    int m_continuity = 0;
    int m_blendOption = 0;
    bool m_matchInside = false;
    HevKrRefPtr<KrxCurve> m_result;
    // Whether the result's start (else its end) is the matched end.
    bool m_matchedAtStart = true;
};

// One NURBS curve of a top object: the first curve of its oriented edge wire
// when that is a curve family, else the curve of its only edge when that is
// one, else the curve extraction with the configuration and the tolerances.
// Empty on failure.
HevKrRefPtr<KrxNurbsMonoForm> ExtractMatchCurve(HevKrTopBody* object, HevKrConfig* config, double tolerance,
                                                double smoothing, int option);
