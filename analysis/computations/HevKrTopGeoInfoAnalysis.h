// The geometry-information quick analysis: what the geometry of the active
// results is made of. Every face gets two arrows along its U and V parameter
// directions at the middle of its parameter box, labelled with the number of
// spans and the order in each direction; every edge of a body without faces
// gets a tangent arrow at its middle with a spans/order label. Colours tell a
// single-span polynomial patch or curve from a general NURBS and from other
// geometry, a trimmed face from an untrimmed one and a curve on a surface
// from a space curve. On request, normal arrows stand at the Greville points
// of every surface and curve, turned to the convex side. Everything is drawn
// into the temporary display container; nothing is kept.
#pragma once

#include <string>

#include "analysis/computations/HevKrTopQuickAnalysis.h"

class HevKrTopEdge;
class HevKrTopFace;
class KrxCurve;
class KrxNurbsDiPar;

class HevKrTopGeoInfoAnalysis : public HevKrTopQuickAnalysis {
    HEVKR_DECLARE_CLASS(HevKrTopGeoInfoAnalysis, HevKrTopQuickAnalysis)

    // Reads the "QuickGeoInfo..." options of `options` (the root list of the
    // global options); a missing or mistyped option keeps its default, a
    // colour that is not three integers its built-in colour.
    // "QuickGeoInfoTrimmedRefSwitch" set makes the analysis take the
    // objects' own faces even when sub-objects are given.
    HevKrTopGeoInfoAnalysis(const HevKrQuickObjects& objects, const HevKrQuickCells& subObjects,
                            const HevKrParList* options, bool useSubObjects);
    ~HevKrTopGeoInfoAnalysis() override;

    // Adds the arrows and labels of every entity; always 0 (the analysis
    // reports no result of its own).
    int Run() override;

    // The spans/order label of one direction: `prefix` (" U", " V" or empty
    // for an edge) followed by the order alone for one span, else by
    // spans/order.
    static std::string SpanOrderLabel(const char* prefix, int spans, int order);

    // ---- settings as read
    bool GetSegmentAndOrder() const { return m_segmentAndOrder; }
    bool GetFaceInfo() const { return m_faceInfo; }
    bool GetPCurveInfo() const { return m_pCurveInfo; }
    bool GetOtherInfo() const { return m_otherInfo; }
    bool GetUseSubObjects() const { return m_useSubObjects; }
    bool GetNormals() const { return m_normals; }
    int GetBezierColor() const { return m_bezierColor; }
    int GetNurbsColor() const { return m_nurbsColor; }
    int GetFaceColor() const { return m_faceColor; }
    int GetOtherColor() const { return m_otherColor; }
    int GetPCurveColor() const { return m_pCurveColor; }
    int GetNormalsColor() const { return m_normalsColor; }
    int GetTrimmedPCurveColor() const { return m_trimmedPCurveColor; }

    // Arrow length and text size of every element of this analysis.
    static constexpr double kArrowLength = 10.0;
    static constexpr double kTextSize = 10.0;

private:
    void ShowFace(HevKrTopFace& face);
    void ShowEdge(HevKrTopEdge& edge);
    void SurfaceNormals(const KrxNurbsDiPar& surface);
    void CurveNormals(const KrxCurve& curve);

    bool m_segmentAndOrder = true;
    bool m_faceInfo = true;
    bool m_pCurveInfo = true;
    bool m_otherInfo = true;
    bool m_useSubObjects = false;
    bool m_normals = false;
    int m_bezierColor = 0;
    int m_nurbsColor = 0;
    int m_faceColor = 0;
    int m_otherColor = 0;
    int m_pCurveColor = 0;
    int m_normalsColor = 0;
    int m_trimmedPCurveColor = 0;
    HevKrQuickCells m_subObjects;
};
