// Difference morphing of curves: the change from a source curve S to a
// target curve T is passed on to a curve M built on S. M is sampled at the
// Greville abscissae of its knot vector (order changed by the order
// difference of T over S, clamped to 2 .. 16), each sample moves by T - S at
// the linearly mapped parameters, and the samples are re-fitted. Curves on
// surfaces are morphed in their surface's parameter plane: their parameter
// curves receive the difference of S's and T's parameter curves, and the
// result lies on a copy of M's surface. Circles and lines are not sampled:
// they come out as copies.
//
// Every run answers a status (KrxMorphStatus) and empties the result first.
// A result never shares parts with M: a curve on a surface comes out with
// its own parameter curve and its own copy of the surface.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxMorphStatus.h"

class KrxCurve;

class KrxCurveMorphing : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxCurveMorphing, HevKrBaseUnknown)
public:
    explicit KrxCurveMorphing(const HevKrRefPtr<HevKrConfig>& config);
    ~KrxCurveMorphing() override;
    KrxCurveMorphing(const KrxCurveMorphing&) = delete;
    KrxCurveMorphing& operator=(const KrxCurveMorphing&) = delete;

    // Replaces S, T and M (a reference each; the object already held changes
    // nothing) and stores the flag that takes T's knot vector for the result.
    void SetCurves(KrxCurve* source, KrxCurve* target, KrxCurve* input, bool useTargetKnots);
    // Status as KrxMorphStatus: different kinds are kMorphBadInput.
    int Run();
    // The morphed curve with a reference for the caller (null when the last
    // run produced none).
    HevKrRefPtr<KrxCurve> GetResult() const { return m_resultCurve; }

private:
    int RunSampled(int kind);
    int StoreCopy(int delta);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<KrxCurve> m_sourceCurve;
    HevKrRefPtr<KrxCurve> m_targetCurve;
    HevKrRefPtr<KrxCurve> m_inputCurve;
    HevKrRefPtr<KrxCurve> m_resultCurve;
    int m_useTargetKnots = 0;
};

// The holder is emptied and receives a new object (one reference); it stays
// empty when the configuration handle is empty.
void CreateCurveMorphing(HevKrRefPtr<KrxCurveMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config);
