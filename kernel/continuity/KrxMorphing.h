// Surface-to-surface morphing: geometry lying on or near a source surface is
// carried onto a target surface, keeping each point's position relative to
// the surface. A point is projected onto the source surface (along the normal,
// or along a fixed axis), its signed height above the foot point is measured
// along the source normal (or that axis), and it is placed at the linearly
// mapped parameters on the target at the same height along the target normal.
// Optional point transforms (translation, per-axis scaling, a frame transform
// taking an anchor segment onto a guide segment, a rotation onto a plane) and
// a guide correction (two lists of guide surfaces) refine the map.
//
// MorphSurface and MorphCurve deform a whole surface or curve: it is sampled
// at the Greville abscissae of its own knot vectors (orders optionally
// raised), every sample is morphed, and the result is re-fitted through the
// morphed samples on the same knots; when nothing moves the input is copied.
// Both answer a status (KrxMorphStatus); a morph that fails empties its
// result (a surface or curve that is not the reference leaves it untouched).
//
// Use: CreateMorphing; SetDirection; SetSurfaces; optionally the guides and
// SetPointTransform; then for each surface or curve SetReferenceSurface +
// MorphSurface (reading GetResultSurface) or SetReferenceCurve + MorphCurve +
// GetResultCurve. The projectors are made on first use for the source surface
// and made anew after a different source is set; the foot parameters carry
// over from one point to the next.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxMorphStatus.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <memory>
#include <vector>

class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNormalProjOnSurf;
class KrxDirProjOnSurf;

class KrxMorphing : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxMorphing, HevKrBaseUnknown)
public:
    explicit KrxMorphing(const HevKrRefPtr<HevKrConfig>& config);
    ~KrxMorphing() override;
    KrxMorphing(const KrxMorphing&) = delete;
    KrxMorphing& operator=(const KrxMorphing&) = delete;

    // ---- virtual operations, in slot order after the base's eight
    // Displacement length of the point under the morph (sample index 0); the
    // morphed point is kept (GetLastMorphedPoint).
    virtual double Deviation(const Krx3DPoint& point);
    // Deforms the reference curve into the result curve. Acts when the curve
    // is the reference or equal to it in value; otherwise kMorphNotReference.
    // changeOrder raises the order by the larger order increment.
    virtual int MorphCurve(KrxNurbsMonoForm* curve, bool changeOrder);
    // Deforms the reference surface into the result surface. Acts only when
    // the surface is the very object held as reference (else
    // kMorphNotReference). changeOrder raises the orders by the increments.
    virtual int MorphSurface(KrxNurbsDiPar* surface, bool changeOrder);
    virtual void SetGuidesWithSigns(const std::vector<KrxNurbsDiPar*>& sourceGuides,
                                    const std::vector<int>& sourceSigns,
                                    const std::vector<KrxNurbsDiPar*>& targetGuides,
                                    const std::vector<int>& targetSigns);
    // Replaces the guide lists; the sign lists stay.
    virtual void SetGuides(const std::vector<KrxNurbsDiPar*>& sourceGuides,
                           const std::vector<KrxNurbsDiPar*>& targetGuides);
    virtual void SetReferenceSurface(KrxNurbsDiPar* surface);
    virtual void SetReferenceCurve(KrxNurbsMonoForm* curve);
    // The result curve with a reference for the caller (null when none).
    virtual HevKrRefPtr<KrxNurbsMonoForm> GetResultCurve() const;

    // ---- settings
    // Stores source and target with their normal signs (+1 / -1). With both
    // set: the parameter map (target start + (p - source start) x target
    // length / source length per direction), the order increments
    // max(0, order of T - order of S) and the anchors mapped again.
    void SetSurfaces(KrxNurbsDiPar* source, int sourceSign, KrxNurbsDiPar* target, int targetSign);
    // 0: heights along the surface normals; 1, 2, 3: along X, Y, Z.
    void SetDirection(int type);
    // How closely a morphed surface must follow the point morph: with a
    // positive tolerance its re-fit is measured densely (every span, both
    // directions) against the morphed points and its knots are refined
    // where it strays, until it lies within the tolerance, or the run
    // answers kMorphOutsideTolerance with no result. 0 (the default) fits
    // once on the reference's own knots.
    void SetRefitTolerance(double tolerance) { m_refitTolerance = tolerance; }
    // The largest distance of the last morphed surface from the point morph
    // as measured by the refinement (-1 when it was not measured).
    double GetRefitDeviation() const { return m_refitDeviation; }
    void SetPointTransform(const Krx3DPoint& anchor1, const Krx3DPoint& anchor2, const Krx3DPoint& guide1,
                           const Krx3DPoint& guide2, bool translate, bool rotateToPlane, bool scaleX, bool scaleY,
                           bool scaleZ, bool transform, double factorX, double factorY, double factorZ,
                           const KrxMatPlane& plane);
    // Maps the two anchors in place again (sample index 0).
    void RemapAnchorPoints();

    // ---- point operations
    // The surface-to-surface map; out = p when a surface is missing.
    void MapPoint(const Krx3DPoint& p, Krx3DPoint& out, int sampleIndex);
    // Map, point transforms and guide correction; answers |out - p|.
    double MorphPoint(const Krx3DPoint& p, Krx3DPoint& out, int sampleIndex);
    // The nearest foot of q on the guides (stopping at the first within
    // 0.001) and its direction; false when none was found.
    bool FindGuideFoot(const Krx3DPoint& q, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& guides,
                       const std::vector<int>& signs, Krx3DPoint& foot, Krx3DVector& direction);

    // ---- results and state
    HevKrRefPtr<KrxNurbsDiPar> GetResultSurface() const { return m_resultSurface; }
    const Krx3DPoint& GetLastMorphedPoint() const { return m_lastMorphedPoint; }
    void GetFootParameters(double* uv) const {
        uv[0] = m_footParameters[0];
        uv[1] = m_footParameters[1];
    }
    int GetOrderIncrementU() const { return m_orderIncrementU; }
    int GetOrderIncrementV() const { return m_orderIncrementV; }
    const Krx3DPoint& GetAnchorPoint1() const { return m_anchorPoint1; }
    const Krx3DPoint& GetAnchorPoint2() const { return m_anchorPoint2; }
    bool IsNormalMode() const { return m_normalMode; }

private:
    // Refines the knots of a re-fit of the reference until it follows the
    // point morph within the refit tolerance; the status of the run.
    int RefineSurface(KrxKnotVector& knotsU, KrxKnotVector& knotsV, HevKrRefPtr<KrxNurbsDiPar>& fitted);
    // Foot of p on the source surface into m_footParameters; answers whether
    // the directional projection served (false: the normal projection).
    bool FindSourceFoot(const Krx3DPoint& p, int sampleIndex);
    // The map of source parameters onto target parameters.
    void MapParameters(const double* uv, double* out) const;

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<KrxNurbsDiPar> m_resultSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_sourceSurface;
    int m_sourceNormalSign = 1;
    HevKrRefPtr<KrxNurbsDiPar> m_targetSurface;
    int m_targetNormalSign = 1;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_sourceGuides;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_targetGuides;
    std::vector<int> m_sourceGuideSigns;
    std::vector<int> m_targetGuideSigns;
    HevKrRefPtr<KrxNurbsDiPar> m_referenceSurface;
    HevKrRefPtr<KrxNurbsMonoForm> m_referenceCurve;
    Krx3DPoint m_lastMorphedPoint;
    HevKrRefPtr<KrxNurbsMonoForm> m_resultCurve;
    // Source start u, v, scale u, v, target start u, v.
    double m_parameterMap[6] = {0.0, 0.0, 1.0, 1.0, 0.0, 0.0};
    int m_orderIncrementU = 0;
    int m_orderIncrementV = 0;
    double m_refitTolerance = 0.0;
    double m_refitDeviation = -1.0;
    double m_footParameters[2] = {0.0, 0.0};
    std::unique_ptr<KrxNormalProjOnSurf> m_normalProjector;
    std::unique_ptr<KrxDirProjOnSurf> m_directionalProjector;
    bool m_normalMode = true;
    Krx3DVector m_morphDirection;
    Krx3DPoint m_anchorPoint1;
    Krx3DPoint m_anchorPoint2;
    Krx3DPoint m_guidePoint1;
    Krx3DPoint m_guidePoint2;
    KrxMatPlane m_rotationPlane;
    bool m_translateFlag = false;
    bool m_rotateToPlaneFlag = false;
    bool m_scaleXFlag = false;
    bool m_scaleYFlag = false;
    bool m_scaleZFlag = false;
    bool m_transformFlag = false;
    double m_scaleFactors[3] = {1.0, 1.0, 1.0};
};

// The holder is emptied and receives a new object (one reference); it stays
// empty when the configuration handle is empty.
void CreateMorphing(HevKrRefPtr<KrxMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config);
