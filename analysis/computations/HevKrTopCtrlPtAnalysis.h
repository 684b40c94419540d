// The control-structure quick analysis: for every face the control net of
// its NURBS surface (for a body without faces, the control polygon of every
// edge curve) and, on request, judgements of it: the kink angle at each
// control point of every net row or column, the distance of each control
// point from the plane of its row, the angles of the legs that cross a row
// (also as a diagram per net cell) and the twist of every net cell. All is
// drawn into the temporary display container.
#pragma once

#include <vector>

#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;
class KrxNurbsPCurve;

class HevKrTopCtrlPtAnalysis : public HevKrTopQuickAnalysis {
    HEVKR_DECLARE_CLASS(HevKrTopCtrlPtAnalysis, HevKrTopQuickAnalysis)

    // Reads every option from `options`; a missing or mistyped one leaves
    // its initial value, a colour that is not three integers the built-in
    // colour.
    HevKrTopCtrlPtAnalysis(const HevKrQuickObjects& inputs, const HevKrQuickCells& givenCells,
                           const HevKrParList* options, bool useGivenCells);
    ~HevKrTopCtrlPtAnalysis() override;

    // 1 when at least one surface or edge curve was obtained, else 0.
    int Run() override;

    // ---- the measures; each adds the display elements of one polygon or net
    void PolygonAngles(const std::vector<Krx3DPoint>& polygon, const Krx3DPoint& reference, double scale,
                       int withinColor, int aboveColor, int textKind);
    void PolygonPlaneDistances(const std::vector<Krx3DPoint>& polygon, const Krx3DPoint& reference, int color,
                               int textKind);
    void PolygonCrossAngles(const std::vector<Krx3DPoint>& polygon, const std::vector<Krx3DPoint>& previous,
                            const std::vector<Krx3DPoint>& next, double scale, int color);
    void NetPolygons(const KrxNurbsDiPar& surface);
    void CrossAngleDiagram(const KrxNurbsDiPar& surface);
    void NetTwist(const KrxNurbsDiPar& surface);
    void CurveOnSurfacePolygon(const KrxNurbsPCurve& curve);
    void ShowQuad(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d, int firstColor,
                  int fourthColor, int width);

    // The kink angles (or, with numerical display 2 or 3, the circle radii)
    // at the interior points of a polygon, as PolygonAngles judges them.
    std::vector<double> KinkValues(const std::vector<Krx3DPoint>& polygon) const;

    // ---- settings as read
    bool GetShowNet() const { return m_showNet; }
    bool GetAngles() const { return m_angles; }
    bool GetTwist() const { return m_twist; }
    bool GetDistances() const { return m_distances; }
    bool GetCrossAngles() const { return m_crossAngles; }
    bool GetUseGivenCells() const { return m_useGivenCells; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetTwistTolerance() const { return m_twistTolerance; }
    int GetNumericalDisplay() const { return m_numericalDisplay; }
    int GetMeshLines() const { return m_meshLines; }
    int GetSegmentColor() const { return m_segmentColor; }
    int GetSegmentationColor() const { return m_segmentationColor; }
    int GetPointColor() const { return m_pointColor; }
    int GetLineWidth() const { return m_lineWidth; }
    bool GetShowMesh() const { return m_showMesh; }

private:
    void NetElement(const KrxNurbsDiPar& surface);
    bool ReadSettings(const HevKrParList* options);

    bool m_segmentationLines = false;
    bool m_isolines = false;
    bool m_useGivenCells = false;
    bool m_showMesh = true;
    int m_segmentColor = 0;
    int m_segmentationColor = 0;
    bool m_properties = false;
    int m_symmetricColor = 0;
    int m_planarColor = 0;
    int m_pointColor = 0;
    int m_isolineCount = 0;
    bool m_isolineType1 = false;
    int m_lineWidth = 0;
    HevKrQuickCells m_givenCells;
    bool m_showNet = false;
    bool m_angles = false;
    double m_angleTolerance = 0.017453292519943295;
    bool m_twist = false;
    double m_twistTolerance = 1.0;
    bool m_distances = false;
    bool m_crossAngles = false;
    int m_numericalDisplay = 0;
    int m_meshLines = 1;
    bool m_angleDiagram = false;
};
