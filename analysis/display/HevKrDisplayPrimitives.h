// The drawables a display-object conduit owns besides the work plane (which
// the model holds, HevKrDisplayRHN.h): a point, a text label, a polyline and
// an analysis graph (curves with an optional curvature comb).
#pragma once

#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_string.h"

class HevKrTopBody;
class Krx3DPoint;

// A point, size 3 and point style 51, white until given a colour.
class HevKrDisplayRHN_Point : public HevKrDisplayRHN_BaseObject {
public:
    explicit HevKrDisplayRHN_Point(const ON_3dPoint& position);
    explicit HevKrDisplayRHN_Point(const Krx3DPoint& position);

    const ON_3dPoint& GetPosition() const { return m_position; }
    // Resets the box to the new point.
    void SetPosition(const ON_3dPoint& position);
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    ON_3dPoint m_position;
};

// A text at a point: as a dot (white, or the highlight colour when
// highlighted, the text in the text colour) or, with plain text set, as a
// screen string of the text's height in "Arial". A screen offset moves it by
// whole pixels; with the leader on a white line joins the anchor to it.
class HevKrDisplayRHN_Text : public HevKrDisplayRHN_BaseObject {
public:
    HevKrDisplayRHN_Text(const ON_3dPoint& position, const ON_wString& text);
    HevKrDisplayRHN_Text(const ON_3dPoint& position, const char* text);
    HevKrDisplayRHN_Text(const Krx3DPoint& position, const ON_wString& text);
    HevKrDisplayRHN_Text(const Krx3DPoint& position, const char* text);

    const ON_3dPoint& GetPosition() const { return m_position; }
    const ON_wString& GetText() const { return m_text; }
    // Both reset the box to the new point.
    void SetPosition(const ON_3dPoint& position);
    void SetPositionAndText(const ON_3dPoint& position, const ON_wString& text);
    void SetText(const ON_wString& text) { m_text = text; }
    int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    const ON_Color& GetTextColor() const { return m_textColor; }
    void SetTextColor(const ON_Color& color) { m_textColor = color; }
    bool IsPlainText() const { return m_plainText != 0; }
    void SetPlainText(bool plain) { m_plainText = plain ? 1 : 0; }
    void SetScreenOffset(int x, int y, bool leader);
    int GetScreenOffsetX() const { return m_offsetX; }
    int GetScreenOffsetY() const { return m_offsetY; }
    bool HasLeaderLine() const { return m_leader != 0; }
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    ON_3dPoint m_position;
    ON_wString m_text;
    int m_height = 16;
    ON_Color m_textColor{255, 0, 0};
    unsigned char m_plainText = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    unsigned char m_leader = 0;
};

// A polyline (copied); with depth mode 1 its hidden parts are drawn dotted
// first; with draw vertices every vertex as a point.
class HevKrDisplayRHN_Polyline : public HevKrDisplayRHN_BaseObject {
public:
    explicit HevKrDisplayRHN_Polyline(const ON_Polyline& polyline);
    const ON_Polyline& GetPolyline() const { return m_polyline; }
    void SetDrawVertices(bool on) { m_drawVertices = on ? 1 : 0; }
    bool GetDrawVertices() const { return m_drawVertices != 0; }
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    ON_Polyline m_polyline;
    unsigned char m_drawVertices = 0;
};

// Curves of topology bodies drawn as polylines (each edge's polyline or line
// points), or, once a comb is set, the comb: base, tips and teeth.
class HevKrDisplayRHN_AnalysisGraph : public HevKrDisplayRHN_BaseObject {
public:
    using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

    // The bodies are shared (referenced) until the graph goes; null
    // entries are kept and give no polylines.
    explicit HevKrDisplayRHN_AnalysisGraph(const BodyList& curves);
    ~HevKrDisplayRHN_AnalysisGraph() override;

    // Stores the comb and builds it: nothing is built unless both lists
    // have the same length; per body pair with the same edge count, per
    // edge pair with the same point count n, Tk = Pk + (Qk - Pk) * s (s the
    // scale, negated by flip) and the teeth run P0 T0 T1 P1 P2 T2 T3 P3 ...
    void SetComb(const BodyList& baseBodies, const BodyList& tipBodies, double scale, bool flip, bool showBase,
                 bool showTips);
    void SetGraphColors(const ON_Color& base, const ON_Color& tip, const ON_Color& teeth);

    bool IsCombSet() const { return m_combSet != 0; }
    const std::vector<ON_Polyline>& GetCurvePolylines() const { return m_curvePolylines; }
    const std::vector<ON_Polyline>& GetCombBasePolylines() const { return m_combBase; }
    const std::vector<ON_Polyline>& GetCombTipPolylines() const { return m_combTips; }
    const std::vector<ON_Polyline>& GetCombTeethPolylines() const { return m_combTeeth; }
    const ON_Color& GetBaseColor() const { return m_baseColor; }
    const ON_Color& GetTipColor() const { return m_tipColor; }
    const ON_Color& GetTeethColor() const { return m_teethColor; }

    void Draw(CRhinoDisplayPipeline& pipeline) const override;

    // The points of each edge of a body that is a polyline or a line (none
    // for other curves or a null body).
    static std::vector<ON_Polyline> EdgePolylines(const HevKrTopBody* body);
    // One comb from a base edge's and a tip edge's points (the same count
    // n): base P0..Pn-1, tips Tk = Pk + (Qk - Pk) * s, and the teeth
    // P0 T0 T1 P1 P2 T2 T3 P3 ...; false (outputs empty) for n = 0 or counts
    // that differ.
    static bool BuildComb(const ON_Polyline& basePoints, const ON_Polyline& tipPoints, double s, ON_Polyline& base,
                          ON_Polyline& tip, ON_Polyline& teeth);

private:
    void DrawLine(CRhinoDisplayPipeline& pipeline, const ON_Polyline& line, const ON_Color& color, int width) const;

    BodyList m_curves;
    BodyList m_combBaseBodies;
    BodyList m_combTipBodies;
    std::vector<ON_Polyline> m_curvePolylines;
    std::vector<ON_Polyline> m_combBase;
    std::vector<ON_Polyline> m_combTips;
    std::vector<ON_Polyline> m_combTeeth;
    ON_Color m_baseColor{255, 255, 0};
    ON_Color m_tipColor{255, 255, 0};
    ON_Color m_teethColor{0, 255, 255};
    unsigned char m_combSet = 0;
    double m_combScale = 1.0;
    unsigned char m_flipComb = 0;
    unsigned char m_showCombBase = 1;
    unsigned char m_showCombTips = 1;
};
