/*
 * Draws analysis primitives into the display pipeline: points, labels at a screen offset,
 * polylines, and graphs with an optional comb. Geometry is prepared when a primitive is built or
 * changed, and its bounding box is set at the same time, so Draw only reads it. For a graph, the
 * edges of each body become polylines; SetComb pairs base and tip edges by index and has BuildComb
 * scale and join them. Coordinates that are not finite are left out of the boxes and keep the
 * point, label or line concerned from being drawn.
 */
#include "analysis/display/HevKrDisplayPrimitives.h"

#include "analysis/computations/Curvature_Comb.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// True for an empty polyline, so callers that need points must check the count themselves.
bool AllFinite(const ON_Polyline& pl) {
    for (int i = 0; i < pl.Count(); ++i) {
        if (!Finite(pl[i])) {
            return false;
        }
    }
    return true;
}

ON_3dPoint ToOn(const Krx3DPoint& p) { return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()); }

// The box of a point; empty for a point that is not finite.
ON_BoundingBox PointBox(const ON_3dPoint& p) { return Finite(p) ? ON_BoundingBox(p, p) : ON_BoundingBox(); }

// Grows the box point by point and skips points that are not finite, since one NaN or infinity
// would spoil the whole box. If no point qualifies, the box stays as it came in.
void Unite(ON_BoundingBox& box, const ON_Polyline& pl) {
    for (int i = 0; i < pl.Count(); ++i) {
        if (Finite(pl[i])) {
            box.Set(pl[i], true);
        }
    }
}

ON_wString Widen(const char* text) { return ON_wString(ON_String(text ? text : "")); }

}  // namespace

// ---- point

HevKrDisplayRHN_Point::HevKrDisplayRHN_Point(const ON_3dPoint& position) {
    SetKind(1);
    SetColor(255, 255, 255);
    SetPosition(position);
}

HevKrDisplayRHN_Point::HevKrDisplayRHN_Point(const Krx3DPoint& position) : HevKrDisplayRHN_Point(ToOn(position)) {}

// Position and box change together here; setting m_position alone would leave the box at the old
// place.
void HevKrDisplayRHN_Point::SetPosition(const ON_3dPoint& position) {
    m_position = position;
    SetBoundingBox(PointBox(position));
}

void HevKrDisplayRHN_Point::Draw(CRhinoDisplayPipeline& pipeline) const {
    if (Finite(m_position)) {
        pipeline.DrawPoint(m_position, 3, 51, GetDrawColor());
    }
}

// ---- text

HevKrDisplayRHN_Text::HevKrDisplayRHN_Text(const ON_3dPoint& position, const ON_wString& text) {
    SetKind(2);
    SetPositionAndText(position, text);
}

HevKrDisplayRHN_Text::HevKrDisplayRHN_Text(const ON_3dPoint& position, const char* text)
    : HevKrDisplayRHN_Text(position, Widen(text)) {}

HevKrDisplayRHN_Text::HevKrDisplayRHN_Text(const Krx3DPoint& position, const ON_wString& text)
    : HevKrDisplayRHN_Text(ToOn(position), text) {}

HevKrDisplayRHN_Text::HevKrDisplayRHN_Text(const Krx3DPoint& position, const char* text)
    : HevKrDisplayRHN_Text(ToOn(position), Widen(text)) {}

void HevKrDisplayRHN_Text::SetPosition(const ON_3dPoint& position) {
    m_position = position;
    SetBoundingBox(PointBox(position));
}

// Goes through SetPosition so that the box follows. The box holds the anchor point only, not the
// extent of the text or its screen offset.
void HevKrDisplayRHN_Text::SetPositionAndText(const ON_3dPoint& position, const ON_wString& text) {
    m_text = text;
    SetPosition(position);
}

void HevKrDisplayRHN_Text::SetScreenOffset(int x, int y, bool leader) {
    m_offsetX = x;
    m_offsetY = y;
    m_leader = leader ? 1 : 0;
}

void HevKrDisplayRHN_Text::Draw(CRhinoDisplayPipeline& pipeline) const {
    if (!Finite(m_position)) {
        return;
    }
    // The offset is added after projection, so the label keeps the same distance from its anchor
    // on screen at any zoom.
    const ON_2dPoint s = ScreenPosition(pipeline.VP(), m_position);
    const ON_2dPoint p(s.x + m_offsetX, s.y + m_offsetY);
    // A finite model point can still project to something that is not finite, hence the second
    // check.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return;
    }
    if (m_leader != 0) {
        // Taking the offset off again gives the projected anchor, and both ends are cut to whole
        // pixels. With the anchor at x = 100.6 and an offset of 20, the line runs from 100 to 120.
        // It is drawn before the label, which therefore lies over its end.
        const ON_2dPoint from(std::trunc(p.x - m_offsetX), std::trunc(p.y - m_offsetY));
        const ON_2dPoint to(std::trunc(p.x), std::trunc(p.y));
        pipeline.Draw2dLine(from, to, ON_Color(255, 255, 255), 1.0f, 0xFFFFFFFFu);
    }
    // Analysis labels stand on a backing that keeps them legible over the
    // model's lines and any background.
    if (m_plainText != 0) {
        zh::Draw2dTextOnBacking(pipeline, m_text, m_textColor, zh::LegibleBacking(m_textColor), p, false, m_height,
                                u"Arial");
    } else {
        // The dot starts as the highlight colour or white and is kept only if the text reads on it
        // with a contrast of at least 4.5. A highlighted label can thus get the legible backing in
        // place of its highlight colour.
        ON_Color dot = IsHighlighted() ? GetHighlightColor() : ON_Color(255, 255, 255);
        if (zh::ContrastRatio(dot, m_textColor) < 4.5) {
            dot = zh::LegibleBacking(m_textColor);
        }
        pipeline.DrawDot(ON_2fPoint(static_cast<float>(p.x), static_cast<float>(p.y)), m_text, dot, m_textColor);
    }
}

// ---- polyline

HevKrDisplayRHN_Polyline::HevKrDisplayRHN_Polyline(const ON_Polyline& polyline) : m_polyline(polyline) {
    SetKind(3);
    ON_BoundingBox box;
    Unite(box, m_polyline);
    SetBoundingBox(box);
}

void HevKrDisplayRHN_Polyline::Draw(CRhinoDisplayPipeline& pipeline) const {
    // The second argument makes Set grow the existing box instead of starting a new one.
    if (!AllFinite(m_polyline)) {
        return;
    }
    const ON_Color& c = GetDrawColor();
    const int w = GetDrawWidth();
    // Depth mode 1 draws twice: first dashed with depth testing off, so the line shows through
    // whatever covers it, then solid below under the pipeline's own setting. Parts in front end up
    // solid and hidden parts dashed. The earlier setting must be restored before the solid pass,
    // or that would show through as well.
    if (GetDepthMode() == 1) {
        const bool depth = pipeline.DepthTestingEnabled();
        pipeline.EnableDepthTesting(false);
        pipeline.DrawPolyline(m_polyline, c, w, 0xCCCCCCCCu);
        pipeline.EnableDepthTesting(depth);
    }
    pipeline.DrawPolyline(m_polyline, c, w, 0xFFFFFFFFu);
    if (m_drawVertices != 0 && m_polyline.Count() > 0) {
        pipeline.DrawPoints(m_polyline.Count(), m_polyline.Array(), 3, 51, c);
    }
}

// ---- analysis graph

std::vector<ON_Polyline> HevKrDisplayRHN_AnalysisGraph::EdgePolylines(const HevKrTopBody* body) {
    std::vector<ON_Polyline> out;
    if (body == nullptr) {
        return out;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        ON_Polyline pl;
        if (edge) {
            std::vector<double> xyz;
            edge->GetPolylinePoints(xyz);
            // Coordinates come as x, y, z in a row, and an incomplete triple at the end is
            // ignored: 7 values give 2 points.
            for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
                pl.Append(ON_3dPoint(xyz[i], xyz[i + 1], xyz[i + 2]));
            }
        }
        // An edge that is null or has no points still gets an empty entry, because SetComb matches
        // base and tip edges by their index in this list.
        out.push_back(pl);
    }
    return out;
}

HevKrDisplayRHN_AnalysisGraph::HevKrDisplayRHN_AnalysisGraph(const BodyList& curves) : m_curves(curves) {
    SetKind(5);
    ON_BoundingBox box;
    for (const HevKrRefPtr<HevKrTopBody>& body : m_curves) {
        for (ON_Polyline& pl : EdgePolylines(body.Get())) {
            if (pl.Count() == 0) {
                continue;
            }
            // The box must be extended before the move, which may leave pl empty.
            Unite(box, pl);
            m_curvePolylines.push_back(std::move(pl));
        }
    }
    SetBoundingBox(box);
}

HevKrDisplayRHN_AnalysisGraph::~HevKrDisplayRHN_AnalysisGraph() = default;

void HevKrDisplayRHN_AnalysisGraph::SetComb(const BodyList& baseBodies, const BodyList& tipBodies, double scale,
                                            bool flip, bool showBase, bool showTips) {
    m_combBaseBodies = baseBodies;
    m_combTipBodies = tipBodies;
    m_combScale = scale;
    m_flipComb = flip ? 1 : 0;
    m_showCombBase = showBase ? 1 : 0;
    m_showCombTips = showTips ? 1 : 0;
    m_combSet = 1;
    m_combBase.clear();
    m_combTips.clear();
    m_combTeeth.clear();
    // The old comb is already cleared, so with lists of different length Draw falls back to the
    // curves.
    if (baseBodies.size() != tipBodies.size()) {
        return;
    }
    // Flipping is a negative scale, which puts the tips on the other side of the base. With the
    // base at 0, a tip at 2 and a scale of 3, the tip is drawn at 6, or at -6 when flipped.
    const double s = flip ? -scale : scale;
    // Starts from the present box so that the curves stay inside it along with the comb.
    ON_BoundingBox box = GetBoundingBox();
    for (size_t b = 0; b < baseBodies.size(); ++b) {
        const std::vector<ON_Polyline> bases = EdgePolylines(baseBodies[b].Get());
        const std::vector<ON_Polyline> tips = EdgePolylines(tipBodies[b].Get());
        // Edges can't be paired when the counts differ, so this pair of bodies is skipped and the
        // others are still built.
        if (bases.size() != tips.size()) {
            continue;
        }
        for (size_t e = 0; e < bases.size(); ++e) {
            ON_Polyline base, tip, teeth;
            if (!BuildComb(bases[e], tips[e], s, base, tip, teeth)) {
                continue;
            }
            Unite(box, base);
            Unite(box, tip);
            m_combBase.push_back(base);
            m_combTips.push_back(tip);
            m_combTeeth.push_back(teeth);
        }
    }
    SetBoundingBox(box);
}

bool HevKrDisplayRHN_AnalysisGraph::BuildComb(const ON_Polyline& basePoints, const ON_Polyline& tipPoints, double s,
                                              ON_Polyline& base, ON_Polyline& tip, ON_Polyline& teeth) {
    // The outputs are emptied first, so they hold nothing when the points are refused below.
    base = ON_Polyline();
    tip = ON_Polyline();
    teeth = ON_Polyline();
    const int n = basePoints.Count();
    // A comb whose tips carry the envelope at more points than there are
    // teeth: tooth k at tip point k * stride, the envelope through them all.
    const int stride = CombToothStride(n, tipPoints.Count());
    // With stride 1 each tooth needs exactly one tip point. For larger strides the code below
    // reads tip point (n - 1) * stride, so the tips must reach at least that far.
    if (n == 0 || (n != tipPoints.Count() && stride == 1)) {
        return false;
    }
    for (int k = 0; k < n; ++k) {
        base.Append(basePoints[k]);
    }
    // Between teeth the envelope's points are scaled about the base polyline
    // between the two teeth, as the teeth are.
    for (int i = 0; i < tipPoints.Count(); ++i) {
        // With 3 teeth, stride 4 and 9 tip points, i = 5 gives k = 1 and w = 0.25, so P lies a
        // quarter of the way from base point 1 to 2. The last point, i = 8, gives k = 2 and w = 0;
        // limiting the index to n - 1 keeps the lookup of the next base point in range.
        const int k = std::min(i / stride, n - 1);
        const double w = k + 1 < n ? double(i - k * stride) / stride : 0.0;
        const ON_3dPoint P = (1.0 - w) * basePoints[k] + w * basePoints[std::min(k + 1, n - 1)];
        tip.Append(P + (tipPoints[i] - P) * s);
    }
    // Joins all teeth into one continuous line that goes up at even teeth, follows the envelope,
    // and comes down at the odd ones. For 3 teeth with stride 1 the order is base 0, tip 0, tip 1,
    // base 1, base 2, tip 2.
    for (int k = 0; k < n; ++k) {
        teeth.Append(base[k]);
        if (k % 2 == 0) {
            teeth.Append(tip[k * stride]);
            // The last tooth has no next one, and going on would read past the end of tip.
            if (k < n - 1) {
                // Along the envelope to the next tooth.
                for (int i = k * stride + 1; i <= (k + 1) * stride; ++i) teeth.Append(tip[i]);
            }
        }
    }
    return true;
}

// These colours are used only for the comb and are read at drawing time, so they may be set before
// or after SetComb.
void HevKrDisplayRHN_AnalysisGraph::SetGraphColors(const ON_Color& base, const ON_Color& tip, const ON_Color& teeth) {
    m_baseColor = base;
    m_tipColor = tip;
    m_teethColor = teeth;
}

void HevKrDisplayRHN_AnalysisGraph::DrawLine(CRhinoDisplayPipeline& pipeline, const ON_Polyline& line,
                                             const ON_Color& color, int width) const {
    if (!AllFinite(line)) {
        return;
    }
    if (GetDepthMode() == 1) {
        const bool depth = pipeline.DepthTestingEnabled();
        pipeline.EnableDepthTesting(false);
        pipeline.DrawPolyline(line, color, width, 0xCCCCCCCCu);
        pipeline.EnableDepthTesting(depth);
    }
    pipeline.DrawPolyline(line, color, width, 0xFFFFFFFFu);
}

void HevKrDisplayRHN_AnalysisGraph::Draw(CRhinoDisplayPipeline& pipeline) const {
    const ON_Color& c = GetDrawColor();
    const int w = GetDrawWidth();
    // Tests for comb lines actually built, not for SetComb having been called, so a comb with no
    // usable edge pair still shows the curves. Once there is a comb, the curves are not drawn and
    // the teeth always are, with base and tips depending on their flags.
    if (!m_combBase.empty()) {
        for (const ON_Polyline& teeth : m_combTeeth) {
            // SetDepthMode returns the mode it replaces, which is put back after each line so that
            // the tips and later drawing are not affected.
            const int previous = pipeline.SetDepthMode(-3);
            DrawLine(pipeline, teeth, m_teethColor, 1);
            pipeline.SetDepthMode(previous);
        }
        if (m_showCombBase != 0) {
            for (const ON_Polyline& base : m_combBase) {
                const int previous = pipeline.SetDepthMode(7);
                DrawLine(pipeline, base, m_baseColor, w);
                pipeline.SetDepthMode(previous);
            }
        }
        if (m_showCombTips != 0) {
            for (const ON_Polyline& tip : m_combTips) {
                DrawLine(pipeline, tip, m_tipColor, 2);
            }
        }
        return;
    }
    for (const ON_Polyline& pl : m_curvePolylines) {
        DrawLine(pipeline, pl, c, w);
    }
}
