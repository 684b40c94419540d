/*
 * Draws control-point diagnostics for the faces and edges of the input bodies into the shared
 * temporary display container: the net or polygon itself, kink angles or radii, distances from a
 * plane, angles to neighbouring polygons and the twist of net cells. The constructor reads the
 * switches, then Run walks the cells, fetches each surface or curve and passes it to the measures
 * that are switched on. Nets are split into row and column polygons, so surfaces and curves share
 * the same polygon measures. The measured values go to the display alone; Run reports just whether
 * any geometry was found.
 */
#include "analysis/computations/HevKrTopCtrlPtAnalysis.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/HevKrTmpDataGeometry.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Fixed colours of the measures: white marks values within tolerance, cyan and blue tell row from
// column polygons or values above tolerance, and red is kept for the labels of a polygon that is
// already planar.
const int kWhite = MakeTmpDataColor(255, 255, 255);
const int kBlue = MakeTmpDataColor(0, 0, 255);
const int kCyan = MakeTmpDataColor(0, 255, 255);
const int kRed = MakeTmpDataColor(255, 0, 0);

HevKrTmpDataContainer* Container() { return HevKrTmpDataContainer::GetInstance(); }

// A vector without length comes back unchanged instead of being divided by zero. Callers rely on
// this: a zero direction then moves a point nowhere.
Krx3DVector Unit(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

void AddPolyline(const std::vector<Krx3DPoint>& points, int color, int width) {
    // One point makes no line, so short lists add nothing to the container and callers need not
    // check first.
    if (points.size() < 2) {
        return;
    }
    HevKrRefPtr<HevKrTmpDataPolyLine> line = HevKrMakeRef<HevKrTmpDataPolyLine>(0, 0, 1.0);
    for (const Krx3DPoint& p : points) {
        line->AddPoint(p);
    }
    line->color = color;
    line->lineWidth = width;
    Container()->AddElement(line);
}

void AddLine(const Krx3DPoint& a, const Krx3DPoint& b, int color) {
    HevKrRefPtr<HevKrTmpDataLine> line = HevKrMakeRef<HevKrTmpDataLine>(a, b);
    line->color = color;
    Container()->AddElement(line);
}

// The net as rows (first index fixed) of control points.
std::vector<std::vector<Krx3DPoint>> NetRows(const KrxNurbsDiPar& surface) {
    const int rows = surface.GetNumberOfControlPointsU();
    const int columns = surface.GetNumberOfControlPointsV();
    // A row count of zero or less gives an empty net; the measures test for that before they touch
    // rows[0].
    std::vector<std::vector<Krx3DPoint>> net(static_cast<std::size_t>(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i) {
        net[i].resize(static_cast<std::size_t>(columns));
        for (int j = 0; j < columns; ++j) {
            surface.GetControlPoint(i, j, net[i][j]);
        }
    }
    return net;
}

// Length of the diagonal of the axis-parallel box around all control points, used to size bars in
// proportion to the model. A box of 3 by 4 by 0 gives 5; an empty net gives 0.
double NetDiagonal(const std::vector<std::vector<Krx3DPoint>>& net) {
    bool first = true;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (const auto& row : net) {
        for (const Krx3DPoint& p : row) {
            const double c[3] = {p.GetX(), p.GetY(), p.GetZ()};
            for (int k = 0; k < 3; ++k) {
                // The first point replaces the starting zeros. Without that the box would always
                // include the origin, and a small net far away from it would get a huge diagonal.
                lo[k] = first ? c[k] : std::min(lo[k], c[k]);
                hi[k] = first ? c[k] : std::max(hi[k], c[k]);
            }
            first = false;
        }
    }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// Distance of p from the plane through a, b, c; 0 for a degenerate plane.
double PlaneDistance(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& p,
                     Krx3DVector* normal = nullptr) {
    // The normal's direction follows the order of a, b and c, and the returned distance is signed
    // to match: positive when p lies on the side the normal points to. Swapping two of the points
    // flips both.
    Krx3DVector n = (b - a).Cross(c - a);
    const double length = n.Length();
    // Collinear or coinciding points span no plane. The caller's normal is then cleared as well,
    // so offsets built from it become zero rather than using a stale direction.
    if (!(length > 0.0)) {
        if (normal != nullptr) {
            *normal = Krx3DVector();
        }
        return 0.0;
    }
    n = n * (1.0 / length);
    if (normal != nullptr) {
        *normal = n;
    }
    return (p - a).Dot(n);
}

}  // namespace

// The colours get their defaults before the settings are read, so an entry that is not found, or a
// null options list, leaves a usable colour in place.
HevKrTopCtrlPtAnalysis::HevKrTopCtrlPtAnalysis(const HevKrQuickObjects& inputs, const HevKrQuickCells& givenCells,
                                               const HevKrParList* options, bool useGivenCells)
    : HevKrTopQuickAnalysis(inputs),
      m_useGivenCells(useGivenCells),
      m_segmentColor(MakeTmpDataColor(192, 192, 192)),
      m_segmentationColor(MakeTmpDataColor(255, 255, 0)),
      m_symmetricColor(MakeTmpDataColor(233, 233, 22)),
      m_planarColor(MakeTmpDataColor(233, 22, 22)),
      m_pointColor(MakeTmpDataColor(255, 128, 0)),
      m_givenCells(givenCells) {
    ReadSettings(options);
}

HevKrTopCtrlPtAnalysis::~HevKrTopCtrlPtAnalysis() = default;

// Reads the switches, colours and tolerances into the members; with null options nothing is
// changed and false is returned. Later entries can override what the constructor was given, as the
// trimmed reference switch does with the given cells.
bool HevKrTopCtrlPtAnalysis::ReadSettings(const HevKrParList* options) {
    if (options == nullptr) {
        return false;
    }
    ReadQuickBool(options, u"QuickControlPointSegmentationSwitch", m_segmentationLines);
    ReadQuickBool(options, u"QuickControlPointIsoLinesSwitch", m_isolines);
    ReadQuickBool(options, u"QuickControlPointMeshSwitch", m_showMesh);
    ReadQuickColor(options, u"QuickControlPointSegmentColor", m_segmentColor);
    ReadQuickColor(options, u"QuickControlPointSegmentationColor", m_segmentationColor);
    ReadQuickBool(options, u"QuickControlPointPropertiesSwitch", m_properties);
    ReadQuickColor(options, u"QuickControlPointPointColor", m_pointColor);
    ReadQuickInt(options, u"QuickControlPointNumIsos", m_isolineCount);
    int isoType = 0;
    if (ReadQuickInt(options, u"QuickControlPointIsoType", isoType)) {
        m_isolineType1 = isoType == 1;
    }
    ReadQuickInt(options, u"QuickControlPointLineWidth", m_lineWidth);
    bool trimmedRef = false;
    if (ReadQuickBool(options, u"QuickControlPointTrimmedRefSwitch", trimmedRef) && trimmedRef) {
        // This switch can just turn the given cells off. When it is missing or false, the choice
        // passed to the constructor stands.
        m_useGivenCells = false;
    }
    // Both start as false and the result is assigned unconditionally, so the net is shown when
    // either switch is on and hidden when neither is found, whatever m_showNet held before.
    bool on = false;
    bool local = false;
    ReadQuickBool(options, u"QuickControlPointSwitch", on);
    ReadQuickBool(options, u"QuickControlPointLocalSwitch", local);
    m_showNet = on || local;
    ReadQuickBool(options, u"QuickControlPointAngleSwitch", m_angles);
    ReadQuickDouble(options, u"QuickControlPointAngleTolerance", m_angleTolerance);
    ReadQuickBool(options, u"QuickControlPointTwistSwitch", m_twist);
    ReadQuickDouble(options, u"QuickControlPointTwistTolerance", m_twistTolerance);
    ReadQuickBool(options, u"QuickControlPointDistanceSwitch", m_distances);
    ReadQuickBool(options, u"QuickControlPointCrossAngleSwitch", m_crossAngles);
    int display = 0;
    // The display mode decides labels, filled quads and the choice between angle and radius in all
    // the measures below, so a value outside 0 to 4 is dropped and the former mode kept.
    if (ReadQuickInt(options, u"QuickControlPointNumericalDisplay", display) && display >= 0 && display <= 4) {
        m_numericalDisplay = display;
    }
    int lines = 0;
    // 1 measures the rows, 2 the columns and 3 both; other values leave the former choice.
    if (ReadQuickInt(options, u"QuickControlPointMeshLines", lines) && lines >= 1 && lines <= 3) {
        m_meshLines = lines;
    }
    ReadQuickBool(options, u"QuickControlPointAngleDiagram", m_angleDiagram);
    return true;
}

// ---- run ----

void HevKrTopCtrlPtAnalysis::NetElement(const KrxNurbsDiPar& surface) {
    // With the mesh switched off both slots hold -1 instead of a colour, and the symmetry query
    // below is skipped because there would be nothing to colour with its result.
    int netColor = m_showMesh ? m_segmentColor : -1;
    int pointColor = m_showMesh ? m_pointColor : -1;
    if (m_properties && m_showMesh) {
        // A symmetric net in the symmetric colour, its points in the planar
        // colour when it is also planar; a planar net that is not symmetric
        // in the planar colour.
        KrxMatPlane plane;
        // The else branch reads this after the query has returned false, so the query has to fill
        // it on that path too. Starting from false keeps the plain colours if it is left
        // untouched.
        bool planar = false;
        if (IsSurfaceNetSymmetric(&surface, plane, &planar)) {
            netColor = m_symmetricColor;
            if (planar) {
                pointColor = m_planarColor;
            }
        } else if (planar) {
            netColor = m_planarColor;
        }
    }
    HevKrRefPtr<HevKrTmpDataDiPar> element = HevKrMakeRef<HevKrTmpDataDiPar>(&surface);
    element->SetColors(-1, m_segmentationLines ? m_segmentationColor : -1, netColor,
                       m_isolines ? m_segmentationColor : -1, pointColor, -1);
    // Three cases: 0 with isolines off, -1 for isoline type 1, and otherwise the configured number
    // of lines.
    element->isoLineCount = m_isolines ? (m_isolineType1 ? -1 : m_isolineCount) : 0;
    element->lineWidth = m_lineWidth;
    Container()->AddElement(element);
}

// Returns 1 as soon as one cell yields a surface or curve, even if every display switch is off,
// and 0 when none does. Inputs that are not bodies and cells without geometry are skipped, so one
// bad cell does not stop the rest.
int HevKrTopCtrlPtAnalysis::Run() {
    int result = 0;
    for (const HevKrRefPtr<HevKrTopObject>& object : m_inputs) {
        const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        if (body == nullptr) {
            continue;
        }
        HevKrQuickCells cells;
        // The given cells replace the faces or edges of the body, but they are reached from inside
        // this loop: without a body among the inputs they are not examined.
        if (m_useGivenCells) {
            cells = m_givenCells;
        } else {
            CollectFacesOrEdges(*body, cells);
        }
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            if (HevKrTopFace* face = dynamic_cast<HevKrTopFace*>(cell.Get())) {
                HevKrRefPtr<KrxNurbsDiPar> surface;
                if (!face->GetSurface(surface, true) || !surface) {
                    continue;
                }
                result = 1;
                if (m_showNet) {
                    NetElement(*surface);
                }
                // NetPolygons draws the cross bars itself when m_crossAngles is set, so one call
                // covers angles, distances and cross angles together.
                if (m_angles || m_distances) {
                    NetPolygons(*surface);
                }
                if (m_crossAngles) {
                    if (m_angleDiagram) {
                        // The net-wide diagram is a separate drawing. The other branch calls
                        // NetPolygons just when the step above has not done so; otherwise the
                        // cross bars would be added twice.
                        CrossAngleDiagram(*surface);
                    } else if (!(m_angles || m_distances)) {
                        NetPolygons(*surface);
                    }
                }
                if (m_twist) {
                    NetTwist(*surface);
                }
            } else if (HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) {
                HevKrRefPtr<KrxCurve> curve;
                if (!edge->GetPCurve(curve, true, false, false, 0, 0.001) || !curve) {
                    continue;
                }
                result = 1;
                // A curve of another kind leaves mono null and the polygon empty. It is still
                // drawn when the net is shown, but it skips the symmetry test and goes to the
                // curve-on-surface branch further down for its measures.
                const KrxNurbsMonoForm* mono = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get());
                std::vector<Krx3DPoint> polygon;
                if (mono != nullptr) {
                    mono->GetControlPointList(0, polygon);
                }
                if (m_showNet) {
                    int netColor = m_showMesh ? m_segmentColor : -1;
                    int pointColor = m_showMesh ? m_pointColor : -1;
                    if (m_properties && m_showMesh && mono != nullptr) {
                        // As for nets, by the control polygon.
                        KrxMatPlane plane;
                        bool planar = false;
                        if (IsCurvePolygonSymmetric(mono, plane, &planar)) {
                            netColor = m_symmetricColor;
                            if (planar) {
                                pointColor = m_planarColor;
                            }
                        } else if (planar) {
                            netColor = m_planarColor;
                        }
                    }
                    HevKrRefPtr<HevKrTmpDataCurve> element = HevKrMakeRef<HevKrTmpDataCurve>(curve.Get());
                    element->SetColors(-1, m_segmentationLines ? m_segmentationColor : -1, netColor, pointColor);
                    element->lineWidth = m_lineWidth;
                    Container()->AddElement(element);
                }
                if (!(m_angles || m_distances)) {
                    continue;
                }
                if (mono != nullptr && !polygon.empty()) {
                    double t0 = 0.0, t1 = 0.0;
                    curve->GetDomain(t0, t1);
                    std::vector<double> mid;
                    mono->EvaluateForm(0.5 * (t0 + t1), 0, mid);
                    // The curve's point at mid-domain helps to fix the plane of the polygon
                    // together with its two ends. The first control point stands in when the
                    // evaluation gives fewer than three coordinates.
                    const Krx3DPoint reference = mid.size() >= 3 ? Krx3DPoint(mid[0], mid[1], mid[2]) : polygon[0];
                    if (m_angles) {
                        // A tenth of the curve's length is the bar length per unit of angle: on a
                        // curve 50 long, a kink of 0.4 gives a bar of 5 * 0.4 = 2.
                        PolygonAngles(polygon, reference, mono->Length(t0, t1, 0) / 10.0, kWhite, kBlue, 0);
                    }
                    if (m_distances) {
                        PolygonPlaneDistances(polygon, reference, kCyan, 0);
                    }
                } else if (const KrxNurbsPCurve* onSurface = dynamic_cast<const KrxNurbsPCurve*>(curve.Get())) {
                    CurveOnSurfacePolygon(*onSurface);
                }
            }
        }
    }
    return result;
}

// ---- measures ----

void HevKrTopCtrlPtAnalysis::NetPolygons(const KrxNurbsDiPar& surface) {
    const std::vector<std::vector<Krx3DPoint>> rows = NetRows(surface);
    if (rows.empty() || rows[0].empty()) {
        return;
    }
    // One scale for the whole net keeps the bars of different rows and columns comparable with
    // each other.
    const double s = NetDiagonal(rows) / 10.0;
    // The polygons of one direction; `flipCross` takes the next polygon
    // before the previous, so the columns' cross bars point the other way
    // than those of the rows.
    const auto measure = [&](const std::vector<std::vector<Krx3DPoint>>& polygons, int colour, int direction,
                             bool flipCross) {
        const std::size_t n = polygons.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::vector<Krx3DPoint>& polygon = polygons[i];
            const Krx3DPoint reference = polygon[polygon.size() / 2];
            if (m_angles) {
                PolygonAngles(polygon, reference, s, kWhite, colour, direction);
            }
            if (m_distances) {
                PolygonPlaneDistances(polygon, reference, colour, direction);
            }
            if (m_crossAngles) {
                // The first and last polygons have a neighbour on one side only and stand in for
                // the missing one themselves, so the leg to that side has no length.
                const std::vector<Krx3DPoint>& previous = polygons[i == 0 ? 0 : i - 1];
                const std::vector<Krx3DPoint>& next = polygons[i + 1 < n ? i + 1 : n - 1];
                PolygonCrossAngles(polygon, flipCross ? next : previous, flipCross ? previous : next, s, colour);
            }
        }
    };
    if (m_meshLines == 1 || m_meshLines == 3) {
        measure(rows, kCyan, 0, false);
    }
    if (m_meshLines == 2 || m_meshLines == 3) {
        const std::size_t R = rows.size();
        const std::size_t C = rows[0].size();
        // Transposes the net so that the same lambda can serve the columns: 3 rows of 5 points
        // become 5 polygons of 3 points. This relies on all rows being equally long, as NetRows
        // builds them.
        std::vector<std::vector<Krx3DPoint>> columns(C, std::vector<Krx3DPoint>(R));
        for (std::size_t i = 0; i < R; ++i) {
            for (std::size_t j = 0; j < C; ++j) {
                columns[j][i] = rows[i][j];
            }
        }
        measure(columns, kBlue, 1, true);
    }
}

// One value per interior point, so value k belongs to point k + 1, and fewer than three points
// give an empty list. Display modes 2 and 3 give the radius of the circle through the point and
// its two neighbours, the others the turning angle. A square corner (0,0), (1,0), (1,1) reads
// about 1.57 as an angle.
std::vector<double> HevKrTopCtrlPtAnalysis::KinkValues(const std::vector<Krx3DPoint>& P) const {
    std::vector<double> values;
    const bool radius = m_numericalDisplay == 2 || m_numericalDisplay == 3;
    for (std::size_t i = 1; i + 1 < P.size(); ++i) {
        const Krx3DVector u = P[i - 1] - P[i];
        const Krx3DVector w = P[i + 1] - P[i];
        if (radius) {
            // The circle through three points: |a| |b| |c| / (2 |a x b|).
            const double area2 = u.Cross(w).Length();
            // For (1,0), (0,1), (-1,0) the sides are 1.414, 1.414 and 2 and area2 is 2, so the
            // radius is 4 / 4 = 1. Points in a straight line have no finite radius and are stored
            // as 0, which PolygonAngles turns into a bar of no length.
            const double r = area2 > 0.0 ? u.Length() * w.Length() * (P[i + 1] - P[i - 1]).Length() / (2.0 * area2)
                                          : 0.0;
            values.push_back(r);
        } else {
            // The turning angle of the polygon: 0 where it runs on straight,
            // 180 degrees where it folds back over itself. A leg without
            // length gives no direction and reads no kink.
            const bool legs = u.SquaredLength() > 0.0 && w.SquaredLength() > 0.0;
            values.push_back(legs ? 3.14159265358979323846 - u.AngleTo(w) : 0.0);
        }
    }
    return values;
}

// Draws a bar at each interior control point, sized by its kink value, beside a mark for the
// polygon's mean. Bars stand on the points themselves or, as a diagram, along the chord between
// the two ends. Values come from KinkValues, so index k here is point k + 1 throughout.
void HevKrTopCtrlPtAnalysis::PolygonAngles(const std::vector<Krx3DPoint>& P, const Krx3DPoint& reference,
                                           double scale, int withinColor, int aboveColor, int textKind) {
    const std::size_t n = P.size();
    if (n < 3) {
        return;
    }
    const bool radius = m_numericalDisplay == 2 || m_numericalDisplay == 3;
    const std::vector<double> values = KinkValues(P);
    std::vector<Krx3DVector> bisectors;
    std::size_t extreme = 0;
    double sum = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::size_t i = k + 1;
        // Both legs are brought to unit length first so that the longer one does not pull the
        // direction to its side. The result points into the bend; where the polygon runs exactly
        // straight the sum vanishes and Unit leaves it zero.
        bisectors.push_back(Unit(Unit(P[i - 1] - P[i]) + Unit(P[i + 1] - P[i])));
        // The comparison includes equality, so among equal extremes the last one gets the label.
        if (std::fabs(values[k]) >= std::fabs(values[extreme])) {
            extreme = k;
        }
        sum += values[k];
    }
    // The early return guarantees at least one interior point, so the divisor is 1 or more. Angles
    // are coloured by their distance from this mean, not by their size: 0.5 and 0.7 have the mean
    // 0.6, and a tolerance of 0.15 accepts both.
    const double mean = sum / static_cast<double>(n - 2);
    Krx3DVector normal;
    // Called for the normal alone; the distance of P[0] from a plane through itself is zero.
    PlaneDistance(P[0], reference, P[n - 1], P[0], &normal);
    // Lies in the polygon's plane at right angles to the chord. It is zero when the ends coincide
    // or the reference lies on the chord, and the diagram then collapses onto the chord.
    const Krx3DVector side = Unit(normal.Cross(P[n - 1] - P[0]));
    double meanSize = mean;
    double useScale = scale;
    if (radius) {
        meanSize = mean > 0.0 ? 1.0 / mean : 0.0;
        // Bars show curvature, so a small radius gives a long bar, and this scale makes the mean
        // radius come out as 5. Radii 2 and 6 have the mean 4 and the scale 20, giving bars of 10
        // and 3.33.
        useScale = 5.0 * mean;
    }
    std::vector<Krx3DPoint> diagram;
    std::vector<Krx3DPoint> tips(values.size());
    std::vector<int> colors(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::size_t i = k + 1;
        const double size = radius ? (values[k] > 0.0 ? 1.0 / values[k] : 0.0) : values[k];
        // A leg that turns back by more than a right angle folds the
        // polygon over itself: never within, even among equal folds.
        const bool folds = values[k] > 0.5 * 3.14159265358979323846;
        colors[k] = !folds && m_angleTolerance > std::fabs(mean - values[k]) ? withinColor : aboveColor;
        const Krx3DVector u = P[i - 1] - P[i];
        const Krx3DVector w = P[i + 1] - P[i];
        if (!m_angleDiagram) {
            // Subtracting the bisector puts the bar on the outer side of the bend, clear of the
            // polygon. T is the tip for this point and M the place where a bar of mean size would
            // end; short ticks along both legs mark each.
            const Krx3DPoint T = P[i] - bisectors[k] * (size * useScale);
            const Krx3DPoint M = P[i] - bisectors[k] * (meanSize * useScale);
            AddLine(P[i], T, colors[k]);
            AddLine(T, T + u * 0.1, colors[k]);
            AddLine(T, T + w * 0.1, colors[k]);
            AddLine(M, M + u * 0.1, withinColor);
            AddLine(M, M + w * 0.1, withinColor);
            tips[k] = T;
        } else {
            // Feet are spaced evenly by index, not by projecting the points: with 5 points the
            // interior ones stand at 1/4, 1/2 and 3/4 of the chord.
            const double f = static_cast<double>(i) / static_cast<double>(n - 1);
            const Krx3DPoint F = P[0] + (P[n - 1] - P[0]) * f;
            // The sign puts the bar on the side the polygon bulges to, so a polygon that changes
            // its bend shows bars on both sides of the chord.
            const double sign = bisectors[k].Dot(side) < 0.0 ? 1.0 : -1.0;
            const Krx3DPoint tip = F + side * (sign * size * useScale);
            // Going from tip to foot and back lets one polyline draw all the teeth and also the
            // line joining the tips.
            diagram.push_back(tip);
            diagram.push_back(F);
            diagram.push_back(tip);
            tips[k] = tip;
            // The polyline has a single colour, so the first and last teeth are drawn again in
            // their own tolerance colour.
            if (k == 0 || k + 1 == values.size()) {
                AddLine(F, tip, colors[k]);
            }
        }
    }
    if (m_angleDiagram) {
        AddPolyline(diagram, aboveColor, 1);
        // The base line runs from the first interior foot to the last, since the end points have
        // no kink and no tooth. With three points both feet coincide.
        const Krx3DPoint F1 = P[0] + (P[n - 1] - P[0]) * (1.0 / static_cast<double>(n - 1));
        const Krx3DPoint F2 = P[0] + (P[n - 1] - P[0]) * (static_cast<double>(n - 2) / static_cast<double>(n - 1));
        AddPolyline({F1, F2}, kWhite, 1);
    }
    const int digits = radius ? 1 : 2;
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Modes 1 and 2 label the extreme value, 3 and 4 every value, and 0 none.
        // PolygonPlaneDistances follows the same scheme.
        const bool label = ((m_numericalDisplay == 1 || m_numericalDisplay == 2) && k == extreme) ||
                           m_numericalDisplay == 3 || m_numericalDisplay == 4;
        if (label) {
            tips[k].ShowTmpNumber(values[k], colors[k], digits, textKind, nullptr, 5.0);
        }
    }
}

// Measures how far the control points lie from a plane through both ends and a third point, and
// draws a comb from the feet in that plane to the points. The two ends lie in the plane by
// construction and read 0.
void HevKrTopCtrlPtAnalysis::PolygonPlaneDistances(const std::vector<Krx3DPoint>& P, const Krx3DPoint& reference,
                                                   int color, int textKind) {
    const std::size_t n = P.size();
    if (n < 2) {
        return;
    }
    Krx3DPoint third = reference;
    // With labels on, the mean of the interior points replaces the reference, so the plane follows
    // the control points. For (0,0,0), (1,1,1), (2,1,-1), (3,0,0) that mean is (1.5,1,0), the
    // plane is z = 0 and the distances are 0, 1, 1, 0.
    if (m_numericalDisplay != 0 && n > 2) {
        double c[3] = {0, 0, 0};
        for (std::size_t i = 1; i + 1 < n; ++i) {
            c[0] += P[i].GetX();
            c[1] += P[i].GetY();
            c[2] += P[i].GetZ();
        }
        const double m = static_cast<double>(n - 2);
        third = Krx3DPoint(c[0] / m, c[1] / m, c[2] / m);
    }
    Krx3DVector normal;
    PlaneDistance(P[0], third, P[n - 1], P[0], &normal);
    std::vector<double> distances(n);
    std::vector<Krx3DPoint> feet(n);
    std::size_t farthest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = (P[i] - P[0]).Dot(normal);
        distances[i] = std::fabs(d);
        feet[i] = P[i] - normal * d;
        // A strict comparison, so among equal distances the first point is the farthest. If the
        // three points span no plane the normal is zero, all distances are 0 and the polygon
        // counts as planar.
        if (distances[i] > distances[farthest]) {
            farthest = i;
        }
    }
    // An absolute limit in model units. A polygon within it gets no comb, which would be too short
    // to see, just red labels where the mode asks for them.
    const bool planar = !(distances[farthest] > 0.001);
    const int labelColor = planar ? kRed : color;
    if (!planar) {
        std::vector<Krx3DPoint> line;
        for (std::size_t i = 0; i < n; ++i) {
            line.push_back(feet[i]);
            line.push_back(P[i]);
            line.push_back(feet[i]);
        }
        AddPolyline(line, color, 1);
        if (m_numericalDisplay == 2 || m_numericalDisplay == 3) {
            for (std::size_t i = 0; i + 1 < n; ++i) {
                ShowQuad(feet[i], P[i], P[i + 1], feet[i + 1], -1, color, 1);
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool label = ((m_numericalDisplay == 1 || m_numericalDisplay == 2) && i == farthest) ||
                           m_numericalDisplay == 3 || m_numericalDisplay == 4;
        if (label) {
            P[i].ShowTmpNumber(distances[i], labelColor, 1, textKind, nullptr, 5.0);
        }
    }
}

// Draws a band along the chord of P whose height on each side shows the angle between the plane
// normal of P and the legs to the neighbouring polygons: previous above, next below. All three
// lists are cut to the shortest.
void HevKrTopCtrlPtAnalysis::PolygonCrossAngles(const std::vector<Krx3DPoint>& P,
                                                const std::vector<Krx3DPoint>& previous,
                                                const std::vector<Krx3DPoint>& next, double scale, int color) {
    const std::size_t m = std::min({P.size(), previous.size(), next.size()});
    if (m < 2) {
        return;
    }
    // The z direction stays in use when there are no interior points or when the points span no
    // plane, so the band still has a direction to grow in.
    Krx3DVector N(0.0, 0.0, 1.0);
    if (m > 2) {
        double c[3] = {0, 0, 0};
        for (std::size_t i = 1; i + 1 < m; ++i) {
            c[0] += P[i].GetX();
            c[1] += P[i].GetY();
            c[2] += P[i].GetZ();
        }
        const double k = static_cast<double>(m - 2);
        const Krx3DPoint centroid(c[0] / k, c[1] / k, c[2] / k);
        Krx3DVector n;
        PlaneDistance(P[0], P[m - 1], centroid, P[0], &n);
        if (n.Length() > 0.0) {
            N = n;
        }
    }
    std::vector<Krx3DPoint> tops(m), bottoms(m);
    for (std::size_t k = 0; k < m; ++k) {
        const double e = (previous[k] - P[k]).LineAngleTo(N);
        const double f = (next[k] - P[k]).LineAngleTo(N);
        // Feet are evenly spaced on the chord by index; m is at least 2 here, so the divisor is
        // not zero.
        const Krx3DPoint foot = P[0] + (P[m - 1] - P[0]) * (static_cast<double>(k) / static_cast<double>(m - 1));
        tops[k] = foot + N * (e * scale);
        bottoms[k] = foot - N * (f * scale);
    }
    std::vector<Krx3DPoint> line;
    for (std::size_t k = 0; k + 1 < m; ++k) {
        // Each cell of the band is traced as a closed loop ending at its own top. The next loop
        // starts at the neighbouring top, so the joining stroke runs over an edge already drawn
        // and leaves no stray diagonal.
        line.insert(line.end(), {tops[k], bottoms[k], bottoms[k + 1], tops[k + 1], tops[k]});
        if (m_numericalDisplay == 2 || m_numericalDisplay == 3) {
            ShowQuad(tops[k], bottoms[k], bottoms[k + 1], tops[k + 1], -1, color, 1);
        }
    }
    AddPolyline(line, color, 1);
}

// Raises a small frame over each net cell from the normals at its four corners and, in modes 2 and
// 3, spans the opening between the frames of adjacent cells. Where two cells lie in one plane
// their frames meet and the strip has no width, so its width shows the bend across the shared
// side. At least two rows and two columns are needed.
void HevKrTopCtrlPtAnalysis::CrossAngleDiagram(const KrxNurbsDiPar& surface) {
    const std::vector<std::vector<Krx3DPoint>> net = NetRows(surface);
    if (net.size() < 2 || net[0].size() < 2) {
        return;
    }
    const double L = NetDiagonal(net);
    // Corner normals of a cell: the cross product of the two legs leaving
    // each corner, in the cell's own turning sense.
    auto cell = [&](std::size_t i, std::size_t j, Krx3DPoint (&Q)[4], Krx3DPoint (&O)[4]) {
        // The corners run round the cell, so side k goes from Q[k] to Q[(k + 1) % 4]. The sharing
        // of sides between neighbouring cells below depends on this order.
        Q[0] = net[i][j];
        Q[1] = net[i][j + 1];
        Q[2] = net[i + 1][j + 1];
        Q[3] = net[i + 1][j];
        for (int k = 0; k < 4; ++k) {
            const Krx3DVector out = Q[(k + 1) % 4] - Q[k];
            const Krx3DVector back = Q[(k + 3) % 4] - Q[k];
            // Each normal is a tenth of the net's diagonal long. A corner whose legs are parallel
            // or without length has no normal, and its O stays on Q.
            O[k] = Q[k] + Unit(out.Cross(back)) * (L / 10.0);
        }
    };
    for (std::size_t i = 0; i + 1 < net.size(); ++i) {
        for (std::size_t j = 0; j + 1 < net[0].size(); ++j) {
            Krx3DPoint Q[4], O[4];
            cell(i, j, Q, O);
            // Mode 2 shows the strips between cells alone. Mode 1 also closes the frame with a
            // lid, mode 4 fills its walls, and mode 3 combines the frame with the strips.
            if (m_numericalDisplay != 2) {
                for (int k = 0; k < 4; ++k) {
                    const int sideColor = (k % 2 == 0) ? kCyan : kBlue;
                    AddPolyline({Q[k], O[k], O[(k + 1) % 4], Q[(k + 1) % 4]}, sideColor, 1);
                    if (m_numericalDisplay == 4) {
                        ShowQuad(Q[k], Q[(k + 1) % 4], O[(k + 1) % 4], O[k], -1, sideColor, 1);
                    }
                }
                if (m_numericalDisplay == 1) {
                    ShowQuad(O[0], O[1], O[2], O[3], -1, kCyan, 1);
                }
            }
            if (m_numericalDisplay == 2 || m_numericalDisplay == 3) {
                if (i > 0) {
                    // Side 0 is shared with the previous row's side 2.
                    Krx3DPoint q[4], o[4];
                    cell(i - 1, j, q, o);
                    // q[3] and q[2] are the same net points as Q[0] and Q[1], so the strip joins
                    // two normals at each end of the shared side. Looking back to the previous row
                    // alone draws each such side once.
                    ShowQuad(o[3], o[2], O[1], O[0], kCyan, kCyan, 1);
                }
                if (j > 0) {
                    // Side 3 is shared with the previous column's side 1.
                    Krx3DPoint q[4], o[4];
                    cell(i, j - 1, q, o);
                    // Here q[1] and q[2] coincide with Q[0] and Q[3], which is why these indices
                    // differ from those used across rows.
                    ShowQuad(o[1], o[2], O[3], O[0], kCyan, kCyan, 1);
                }
            }
        }
    }
}

// For each net cell, measures how far every corner lies from the plane through the other three and
// draws it as a bar near that corner. A flat cell gives bars of no length. Nets with fewer than
// two rows or columns have no cells and are skipped.
void HevKrTopCtrlPtAnalysis::NetTwist(const KrxNurbsDiPar& surface) {
    const std::vector<std::vector<Krx3DPoint>> net = NetRows(surface);
    if (net.size() < 2 || net[0].size() < 2) {
        return;
    }
    const double L = NetDiagonal(net);
    for (std::size_t i = 0; i + 1 < net.size(); ++i) {
        for (std::size_t j = 0; j + 1 < net[0].size(); ++j) {
            // The corners go round the cell, so k + 1 and k + 3 are the neighbours of corner k and
            // k + 2 is the opposite one.
            const Krx3DPoint C[4] = {net[i][j], net[i + 1][j], net[i + 1][j + 1], net[i][j + 1]};
            double twist[4];
            Krx3DPoint base[4], tip[4];
            std::size_t largest = 0;
            for (int k = 0; k < 4; ++k) {
                Krx3DVector n;
                const double d =
                    PlaneDistance(C[(k + 1) % 4], C[(k + 2) % 4], C[(k + 3) % 4], C[k], &n);
                twist[k] = std::fabs(d);
                // The bar starts a tenth of the way along both legs, inside the cell, so that the
                // bars of the cells meeting at one control point stay apart. Corner (0,0) of a
                // unit square gets the base (0.1,0.1).
                base[k] = C[k] + ((C[(k + 1) % 4] - C[k]) + (C[(k + 3) % 4] - C[k])) * 0.1;
                // The sign turns the bar from the corner towards the plane of the other three,
                // whichever way n happens to point. Its length grows with the net: a twist of 2 in
                // a net with diagonal 50 gives a bar of 1.
                const double sign = d > 0.0 ? -1.0 : 1.0;
                tip[k] = base[k] + n * (sign * twist[k] * L / 100.0);
                // On a unit square with one corner lifted by 1, that corner reads 1 and the
                // opposite one about 0.58, so the lifted one is chosen. Equal values leave the
                // first.
                if (twist[k] > twist[largest]) {
                    largest = static_cast<std::size_t>(k);
                }
            }
            for (int k = 0; k < 4; ++k) {
                // Modes 1 and 2 keep just the largest corner of each cell, with a number in mode
                // 1; the other modes draw all four, with numbers in mode 4.
                const bool only = m_numericalDisplay == 1 || m_numericalDisplay == 2;
                if (only && static_cast<std::size_t>(k) != largest) {
                    continue;
                }
                const int color = twist[k] < m_twistTolerance ? kWhite : kCyan;
                AddLine(base[k], tip[k], color);
                if ((only && m_numericalDisplay == 1) || m_numericalDisplay == 4) {
                    tip[k].ShowTmpNumber(twist[k], color, 1, 1, nullptr, 5.0);
                }
            }
        }
    }
}

// Builds a polygon in space by putting each control point of the parameter curve through the
// surface, then measures it like an ordinary control polygon. These points lie on the surface, so
// they are not the control points of a space curve. Nothing is drawn without a parameter curve and
// a surface, or when a control point has fewer than two coordinates.
void HevKrTopCtrlPtAnalysis::CurveOnSurfacePolygon(const KrxNurbsPCurve& curve) {
    const HevKrRefPtr<KrxNurbsMonoForm> parameterCurve = curve.GetParameterCurve();
    const HevKrRefPtr<KrxNurbsDiPar> surface = curve.GetSurface();
    if (!parameterCurve || !surface) {
        return;
    }
    std::vector<Krx3DPoint> polygon;
    for (int i = 0; i < parameterCurve->GetNumberOfControlPoints(); ++i) {
        std::vector<double> uv;
        parameterCurve->GetControlPoint(0, i, uv);
        if (uv.size() < 2) {
            return;
        }
        Krx3DPoint p;
        surface->EvaluatePointTo(uv.data(), p);
        polygon.push_back(p);
    }
    if (polygon.empty()) {
        return;
    }
    double t0 = 0.0, t1 = 0.0;
    curve.GetDomain(t0, t1);
    std::vector<double> mid;
    // The domain of the curve on the surface is applied to its parameter curve, so the two must
    // share one parameter for this to be the middle. If the evaluation gives no (u, v) pair, the
    // middle polygon point remains the reference.
    parameterCurve->EvaluateForm(0.5 * (t0 + t1), 0, mid);
    Krx3DPoint reference = polygon[polygon.size() / 2];
    if (mid.size() >= 2) {
        surface->EvaluatePointTo(mid.data(), reference);
    }
    if (m_angles) {
        PolygonAngles(polygon, reference, parameterCurve->Length(t0, t1, 0) / 10.0, kWhite, kBlue, 0);
    }
    if (m_distances) {
        PolygonPlaneDistances(polygon, reference, kCyan, 0);
    }
}

// Shows the quad a, b, c, d, given in order round its outline, as a bilinear patch. The corners
// need not lie in one plane.
void HevKrTopCtrlPtAnalysis::ShowQuad(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c,
                                      const Krx3DPoint& d, int firstColor, int fourthColor, int width) {
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    // Net order (0,0), (0,1), (1,0), (1,1): a and b along the first row, d
    // and c along the second.
    const std::vector<double> values = {a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ(),
                                        d.GetX(), d.GetY(), d.GetZ(), c.GetX(), c.GetY(), c.GetZ()};
    const KrxNurbsDiPar patch(values, knots, knots, 3, false);
    HevKrRefPtr<HevKrTmpDataDiPar> element = HevKrMakeRef<HevKrTmpDataDiPar>(&patch);
    element->SetColors(firstColor, -1, -1, fourthColor, -1, -1);
    element->lineWidth = width;
    element->isoLineCount = 5;
    Container()->AddElement(element);
}
