// Simple trim of a kernel surface along a curve that runs across it, without
// topology: every iso-curve of one family is cut at its point nearest to the
// curve, one piece of each is kept, and a new untrimmed surface is fitted
// through the control points of the kept pieces.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrConfig;
class KrxCurve;
class KrxNurbsDiPar;

// Developer switches, 0 unless a developer raises them while debugging: the
// first writes a trace line per cut iso-curve (with a display of the two
// closest points), the second a line when a run stops.
extern int g_simpleTrimTrace;
extern int g_simpleTrimStopTrace;

class KrxSimpleTrimOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSimpleTrimOperator, HevKrBaseUnknown)
public:
    // Two-sided run (mode -1, maximal distance 2.0): both pieces are fitted
    // and the reference point chooses between the two surfaces. The inputs
    // are shared (a reference each); any of them may be null.
    KrxSimpleTrimOperator(KrxCurve* trimCurve, KrxNurbsDiPar* surface, const Krx3DPoint& referencePoint,
                          bool keepNearSide, HevKrConfig* configuration);
    // One-sided run (maximal distance 20.0). Modes 1 and 2 cut the iso-curves
    // of constant u and keep the part after (1) or before (2) the cut; modes
    // 0 and 3 cut those of constant v, keeping after (0) or before (3).
    KrxSimpleTrimOperator(KrxCurve* trimCurve, KrxNurbsDiPar* surface, int mode, HevKrConfig* configuration);
    ~KrxSimpleTrimOperator() override;

    KrxSimpleTrimOperator(const KrxSimpleTrimOperator&) = delete;
    KrxSimpleTrimOperator& operator=(const KrxSimpleTrimOperator&) = delete;

    static HevKrRefPtr<KrxSimpleTrimOperator> Create(KrxCurve* trimCurve, KrxNurbsDiPar* surface,
                                                     const Krx3DPoint& referencePoint, bool keepNearSide,
                                                     HevKrConfig* configuration);
    static HevKrRefPtr<KrxSimpleTrimOperator> Create(KrxCurve* trimCurve, KrxNurbsDiPar* surface, int mode,
                                                     HevKrConfig* configuration);

    void SetSmoothingWeight(double weight) { m_smoothingWeight = weight; }
    void SetMaxDistance(double distance) { m_maxDistance = distance; }

    // True when a result was made. False, result unchanged, for a missing
    // input, an unknown mode, an automatic run whose curve does not span a
    // direction, an iso-curve farther from the curve than the maximal
    // distance or not cut by it, pieces with changing numbers of control
    // points, or a failed fit (a one-sided run then also empties the
    // result). Every run starts again from the inputs.
    bool Run();
    // The trimmed surface (null until a run made one).
    HevKrRefPtr<KrxNurbsDiPar> GetResult() const { return m_result; }

private:
    HevKrRefPtr<HevKrConfig> m_configuration;
    double m_smoothingWeight = 0.1;
    double m_maxDistance = 2.0;
    HevKrRefPtr<KrxCurve> m_trimCurve;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<KrxNurbsDiPar> m_result;
    Krx3DPoint m_referencePoint;
    bool m_keepNearSide = false;
    int m_mode = -1;
};
