/*
 * Draws arrows and short labels on the faces and edges of the input bodies, showing what kind of
 * geometry lies beneath, whether it is trimmed and, where asked for, its spans and order. The
 * constructor settles switches and colours, then Run picks the cells and passes each to ShowFace
 * or ShowEdge. These two classify the geometry, choose a colour and place the arrows at the middle
 * of the parameter range. With the normals switch on, they go on to SurfaceNormals or
 * CurveNormals, which place one arrow per control point. All graphics end up in the shared
 * temporary data container through GeoInfoArrow and GeoInfoText.
 */
#include "analysis/computations/HevKrTopGeoInfoAnalysis.h"

#include <cmath>
#include <cstdio>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

bool GeoInfoFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
bool GeoInfoFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

Krx3DPoint GeoInfoPoint(const std::vector<double>& c) {
    // Too few coordinates give a default point instead of a read past the end; ShowEdge therefore
    // checks the sizes itself before it draws.
    return c.size() >= 3 ? Krx3DPoint(c[0], c[1], c[2]) : Krx3DPoint();
}
Krx3DVector GeoInfoVector(const std::vector<double>& c) {
    return c.size() >= 3 ? Krx3DVector(c[0], c[1], c[2]) : Krx3DVector();
}

// An arrow of the analysis; a position or direction that is not finite (a
// surface with broken control points) shows nothing rather than garbage.
void GeoInfoArrow(const Krx3DPoint& point, const Krx3DVector& direction, int color) {
    if (!GeoInfoFinite(point) || !GeoInfoFinite(direction)) {
        return;
    }
    // The direction only orients the arrow; its drawn length is the constant kArrowLength, so
    // arrows do not show the size of a derivative.
    HevKrRefPtr<HevKrTmpDataArrow> arrow =
        HevKrMakeRef<HevKrTmpDataArrow>(point, Krx3DDirection(direction), HevKrTopGeoInfoAnalysis::kArrowLength);
    arrow->color = color;
    arrow->lineWidth = 1;
    HevKrTmpDataContainer::GetInstance()->AddElement(arrow);
}

// A label running along the direction, without frame and leader line.
void GeoInfoText(const Krx3DPoint& point, const std::string& text, const Krx3DVector& direction, int color) {
    if (!GeoInfoFinite(point) || !GeoInfoFinite(direction)) {
        return;
    }
    HevKrRefPtr<HevKrTmpDataText> element =
        HevKrMakeRef<HevKrTmpDataText>(point, HevKrWString(text.c_str()), kTmpTextOwnDirection);
    element->SetDirection(Krx3DDirection(direction));
    element->SetSize(HevKrTopGeoInfoAnalysis::kTextSize);
    element->SetFramed(false);
    element->SetLeaderLine(false);
    element->color = color;
    HevKrTmpDataContainer::GetInstance()->AddElement(element);
}

Krx3DVector GeoInfoUnit(const Krx3DVector& v) {
    const double length = v.Length();
    // A zero vector comes back unchanged, as scaling it would divide by zero and turn it into NaN.
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The kernel form of an edge's curve: a curve on a surface becomes a curve
// on the kernel surface, any other curve the container's fitted NURBS curve.
HevKrRefPtr<KrxCurve> GeoInfoKernelCurve(const HevKrCurve& curve) {
    HevKrRefPtr<KrxCurve> result;
    const HevKrCurveContRHN* host = dynamic_cast<const HevKrCurveContRHN*>(curve.GetContainer().Get());
    if (host != nullptr && host->GetImpl()) {
        const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(host->GetImpl()->GetCurve().object);
        if (onSurface != nullptr) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            // The conversion is limited to the edge's own parameter range, not the full extent of
            // the host curve.
            const ON_Interval domain(curve.GetStartParameter(), curve.GetEndParameter());
            KrxNurbsPCurve* pcurve =
                ONCurveOnSurfaceToPCurve(onSurface, surface, &domain, true, nullptr, nullptr, true);
            // If the conversion gives nothing, control falls through to the fitted NURBS curve,
            // and the edge is then no longer treated as a curve on a surface.
            if (pcurve != nullptr) {
                result = HevKrRefPtr<KrxCurve>::Adopt(pcurve);
                return result;
            }
        }
    }
    HevKrRefPtr<KrxNurbsMonoForm> mono;
    if (curve.GetKernelCurve(mono, true, 0, 0, 0.001) && mono) {
        result = HevKrRefPtr<KrxCurve>(mono.Get());
    }
    return result;
}

// Whether the edge's curve is rational. The host curve container answers
// false for every host curve, so a host NURBS curve is asked itself: a
// single-span arc is no Bezier curve.
bool GeoInfoCurveIsRational(const HevKrCurve& curve) {
    const HevKrCurveContRHN* host = dynamic_cast<const HevKrCurveContRHN*>(curve.GetContainer().Get());
    if (host != nullptr && host->GetImpl()) {
        // Cast yields null for a host curve that is not a NURBS curve, which then gets the
        // container's own answer below.
        if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(host->GetImpl()->GetCurve().object)) {
            return nurbs->IsRational();
        }
    }
    return curve.IsRational();
}

}  // namespace

HevKrTopGeoInfoAnalysis::HevKrTopGeoInfoAnalysis(const HevKrQuickObjects& objects, const HevKrQuickCells& subObjects,
                                                 const HevKrParList* options, bool useSubObjects)
    : HevKrTopQuickAnalysis(objects),
      m_useSubObjects(useSubObjects),
      m_bezierColor(MakeTmpDataColor(0, 255, 0)),
      m_nurbsColor(MakeTmpDataColor(0, 0, 255)),
      m_faceColor(MakeTmpDataColor(255, 0, 0)),
      m_otherColor(MakeTmpDataColor(128, 128, 128)),
      m_pCurveColor(MakeTmpDataColor(255, 255, 0)),
      m_normalsColor(MakeTmpDataColor(224, 224, 224)),
      m_subObjects(subObjects) {
    // Switches and colours have their defaults by now, and the reads below work on those same
    // members.
    ReadQuickBool(options, u"QuickGeoInfoSegmentAndOrderSwitch", m_segmentAndOrder);
    ReadQuickBool(options, u"QuickGeoInfoFaceInfoSwitch", m_faceInfo);
    ReadQuickBool(options, u"QuickGeoInfoPCurveInfoSwitch", m_pCurveInfo);
    ReadQuickBool(options, u"QuickGeoInfoOtherInfoSwitch", m_otherInfo);
    bool trimmedRef = false;
    // This switch can only turn the sub-object selection off; it never turns it on when the caller
    // passed false.
    if (ReadQuickBool(options, u"QuickGeoInfoTrimmedRefSwitch", trimmedRef) && trimmedRef) {
        m_useSubObjects = false;
    }
    ReadQuickBool(options, u"QuickGeoInfoNormalsSwitch", m_normals);
    ReadQuickColor(options, u"QuickGeoInfoBezierColor", m_bezierColor);
    ReadQuickColor(options, u"QuickGeoInfoNurbsColor", m_nurbsColor);
    ReadQuickColor(options, u"QuickGeoInfoFaceColor", m_faceColor);
    ReadQuickColor(options, u"QuickGeoInfoOtherColor", m_otherColor);
    ReadQuickColor(options, u"QuickGeoInfoPCurveColor", m_pCurveColor);
    ReadQuickColor(options, u"QuickGeoInfoNormalsColor", m_normalsColor);
    // Must follow the colour reads, since it blends their final values channel by channel. The
    // defaults (255, 0, 0) and (255, 255, 0) give (255, 127, 0) by integer division.
    m_trimmedPCurveColor =
        MakeTmpDataColor((GetTmpDataColorFirst(m_faceColor) + GetTmpDataColorFirst(m_pCurveColor)) / 2,
                         (GetTmpDataColorSecond(m_faceColor) + GetTmpDataColorSecond(m_pCurveColor)) / 2,
                         (GetTmpDataColorThird(m_faceColor) + GetTmpDataColorThird(m_pCurveColor)) / 2);
}

HevKrTopGeoInfoAnalysis::~HevKrTopGeoInfoAnalysis() = default;

// Builds the text as spans/order and drops the span count when there is just one: prefix " U" with
// 1 span and order 4 gives " U4", with 3 spans " U3/4", with 12 spans " U12/4". snprintf cuts off
// anything beyond the buffer, so a long prefix cannot overrun it.
std::string HevKrTopGeoInfoAnalysis::SpanOrderLabel(const char* prefix, int spans, int order) {
    char text[64];
    if (spans == 1) {
        std::snprintf(text, sizeof text, order < 10 ? "%s%1d" : "%s%2d", prefix, order);
    } else if (spans < 10) {
        std::snprintf(text, sizeof text, order < 10 ? "%s%1d/%1d" : "%s%1d/%2d", prefix, spans, order);
    } else {
        std::snprintf(text, sizeof text, order < 10 ? "%s%2d/%1d" : "%s%2d/%2d", prefix, spans, order);
    }
    return text;
}

int HevKrTopGeoInfoAnalysis::Run() {
    for (const HevKrRefPtr<HevKrTopObject>& object : m_inputs) {
        const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        // Inputs that are not bodies are skipped without an error.
        if (body == nullptr) {
            continue;
        }
        HevKrQuickCells cells;
        if (m_useSubObjects) {
            cells = m_subObjects;
        } else {
            CollectFacesOrEdges(*body, cells);
        }
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            // Cells that are neither a face nor an edge fall through both casts and draw nothing.
            if (HevKrTopFace* face = dynamic_cast<HevKrTopFace*>(cell.Get())) {
                ShowFace(*face);
            } else if (HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) {
                ShowEdge(*edge);
            }
        }
    }
    return 0;
}

void HevKrTopGeoInfoAnalysis::ShowFace(HevKrTopFace& face) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    // Both the return value and the pointer count here, while the normals at the end need only a
    // surface, so they are not restricted to exact conversions.
    const bool exact = face.GetSurface(surface, true) && surface;
    // Native: a NURBS surface of the host taken over as it is. A plane is
    // taken over exactly too (through its bilinear form), but its spans and
    // orders are those of that form, not of the face's geometry: it gets the
    // plain labels like any other surface kind.
    const HevKrTopFaceImpl* impl = face.GetFaceImpl();
    const bool native = exact && impl != nullptr && ON_NurbsSurface::Cast(impl->GetFaceSurface()) != nullptr;
    const bool untrimmed = face.IsUntrimmed(false, 0.001);

    // Starting colour for geometry that is not classified further: it gets a colour of its own
    // only with the other-info switch on, and otherwise looks like a Bezier.
    int kindColor = m_otherInfo ? m_otherColor : m_bezierColor;
    std::string labelU = " U";
    std::string labelV = " V";
    if (native) {
        kindColor = m_nurbsColor;
        const KrxKnotVector& ku = surface->GetKnotVectorU();
        const KrxKnotVector& kv = surface->GetKnotVectorV();
        // The knot vector counts each break once, so n knots bound n - 1 spans: the two knots 0
        // and 1 make a single span.
        const int spansU = ku.GetNumberOfKnots() - 1;
        const int spansV = kv.GetNumberOfKnots() - 1;
        // One span each way is not enough for the Bezier colour; a rational patch such as a piece
        // of a cylinder keeps the NURBS colour.
        if (spansU == 1 && spansV == 1 && !surface->IsRational()) {
            kindColor = m_bezierColor;
        }
        if (m_segmentAndOrder) {
            labelU = SpanOrderLabel(" U", spansU, ku.GetOrder());
            labelV = SpanOrderLabel(" V", spansV, kv.GetOrder());
        }
    }

    Krx2DBox box;
    face.GetParameterBox(box);
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    box.Get(umin, umax, vmin, vmax);
    std::vector<double> point, du, dv;
    // The middle of the trims' parameter box is not tested against the trims, so on a face with a
    // hole the arrows may stand in the opening. If the evaluation fails, arrows and labels are
    // left out but the normals below are still drawn.
    if (face.EvaluateFirst(0.5 * (umin + umax), 0.5 * (vmin + vmax), point, du, dv)) {
        const Krx3DPoint P = GeoInfoPoint(point);
        const Krx3DVector U = GeoInfoUnit(GeoInfoVector(du));
        const Krx3DVector V = GeoInfoUnit(GeoInfoVector(dv));
        // Trimming recolours only the arrows. The labels keep the kind colour, so both facts can
        // be read from one face.
        const int arrowColor = (!untrimmed && m_faceInfo) ? m_faceColor : kindColor;
        GeoInfoArrow(P, U, arrowColor);
        GeoInfoArrow(P, V, arrowColor);
        GeoInfoText(P, labelU, U, kindColor);
        GeoInfoText(P, labelV, V, kindColor);
    }
    if (m_normals && surface) {
        SurfaceNormals(*surface);
    }
}

void HevKrTopGeoInfoAnalysis::ShowEdge(HevKrTopEdge& edge) {
    HevKrRefPtr<HevKrCurve> curve;
    edge.GetCurve(curve);
    if (!curve) {
        return;
    }
    int kindColor = m_otherInfo ? m_otherColor : m_bezierColor;
    // Assumed trimmed until proven otherwise: a missing knot vector leaves this true.
    bool trimmed = true;
    HevKrRefPtr<KrxKnotVector> cut;
    HevKrRefPtr<KrxKnotVector> whole;
    curve->GetKnotVector(cut, 0, true, false);
    curve->GetKnotVector(whole, 0, false, false);
    // The end knots are compared exactly, without a tolerance. A curve with knots from 0 to 10
    // used from 2 to 10 stays trimmed.
    if (cut && whole && cut->GetFirstKnot() == whole->GetFirstKnot() && cut->GetLastKnot() == whole->GetLastKnot()) {
        trimmed = false;
    }
    // An order of -1 stands for no knot vector; it keeps the starting colour and gives an empty
    // label further down.
    int order = -1;
    int spans = 0;
    if (whole) {
        order = whole->GetOrder();
        spans = whole->GetNumberOfKnots() - 1;
        // A single-span rational curve, such as an arc, fails this test and takes the NURBS colour
        // in the next branch.
        if (spans == 1 && !GeoInfoCurveIsRational(*curve)) {
            kindColor = m_bezierColor;
        } else if (order > 0) {
            kindColor = m_nurbsColor;
        }
    }

    const HevKrRefPtr<KrxCurve> kernel = GeoInfoKernelCurve(*curve);
    const bool pcurve = kernel && dynamic_cast<const KrxNurbsPCurve*>(kernel.Get()) != nullptr;

    const double t = 0.5 * (curve->GetStartParameter() + curve->GetEndParameter());
    std::vector<double> point, derivative;
    // The return value is not used; the vector sizes are checked before drawing instead.
    curve->EvaluateFirst(t, point, derivative);
    const Krx3DPoint P = GeoInfoPoint(point);
    const Krx3DVector D = GeoInfoUnit(GeoInfoVector(derivative));

    // Four outcomes, trimming being tested second so that it wins: the kind colour or the
    // curve-on-surface colour when untrimmed, the face colour or the blend of both when trimmed.
    // Each effect needs its own switch.
    int arrowColor = (pcurve && m_pCurveInfo) ? m_pCurveColor : kindColor;
    if (trimmed && m_faceInfo) {
        arrowColor = (pcurve && m_pCurveInfo) ? m_trimmedPCurveColor : m_faceColor;
    }
    if (point.size() >= 3 && derivative.size() >= 3) {
        GeoInfoArrow(P, D, arrowColor);
        const std::string label = (order > 0 && m_segmentAndOrder) ? SpanOrderLabel("", spans, order) : std::string();
        GeoInfoText(P, label, D, kindColor);
    }
    if (m_normals && kernel) {
        CurveNormals(*kernel);
    }
}

void HevKrTopGeoInfoAnalysis::SurfaceNormals(const KrxNurbsDiPar& surface) {
    // The evaluation below writes into arrays of three doubles, so a surface of another dimension
    // must not get past this line.
    if (surface.GetDimension() != 3) {
        return;
    }
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    const int nu = surface.GetNumberOfControlPointsU();
    const int nv = surface.GetNumberOfControlPointsV();
    struct Sample {
        Krx3DPoint point;
        Krx3DVector normal, suu, svv;
    };
    std::vector<Sample> samples;
    // Clamped at 0 because a negative count cast to size_t would ask for an enormous reservation.
    samples.reserve(static_cast<std::size_t>(std::max(nu, 0)) * static_cast<std::size_t>(std::max(nv, 0)));
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // The Greville abscissa is the mean of as many successive knots as the degree, which
            // gives one parameter per control point, close to where that point has its influence.
            const double uv[2] = {ku.GetGrevilleAbscissa(i), kv.GetGrevilleAbscissa(j)};
            double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            surface.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
            Sample s;
            s.point = Krx3DPoint(S[0], S[1], S[2]);
            // Where Su and Sv are parallel or zero the normal stays zero. Both dot products are
            // then 0 and count as negative votes.
            s.normal = GeoInfoUnit(Krx3DVector(Su).Cross(Krx3DVector(Sv)));
            s.suu = Krx3DVector(Suu);
            s.svv = Krx3DVector(Svv);
            (s.normal.Dot(s.suu) > 0.0 ? positive : negative) += 1;
            (s.normal.Dot(s.svv) > 0.0 ? positive : negative) += 1;
            samples.push_back(s);
        }
    }
    // Which side is convex: the side most second derivatives point away
    // from; a surface bent both ways ("mixed") decides per point by its
    // stronger bending.
    const bool majorityPositive = negative == 0 || positive > negative;
    const double all = static_cast<double>(positive + negative);
    // Mixed means that neither side reaches 70 percent. With 10 samples there are 20 votes and the
    // mark is 14: 12 against 8 is mixed, 15 against 5 is not.
    const bool mixed = 0.7 * all > positive && 0.7 * all > negative;
    for (const Sample& s : samples) {
        Krx3DVector D;
        if (mixed) {
            // Strength is the length of the raw second derivative, so it depends on the
            // parametrization as well as on the shape.
            const Krx3DVector& W = s.suu.Length() > s.svv.Length() ? s.suu : s.svv;
            D = s.normal.Dot(W) > 0.0 ? -s.normal : s.normal;
        } else {
            D = majorityPositive ? -s.normal : s.normal;
            // A point that bends against the majority has its own arrow turned round.
            if (D.Dot(s.suu) > 0.0 || D.Dot(s.svv) > 0.0) {
                D = -D;
            }
        }
        GeoInfoArrow(s.point, D, m_normalsColor);
    }
}

void HevKrTopGeoInfoAnalysis::CurveNormals(const KrxCurve& curve) {
    // Only these two curve forms are handled; for any other kind nothing is drawn.
    if (const KrxNurbsMonoForm* mono = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) {
        if (mono->GetDimension() != 3) {
            return;
        }
        const int count = mono->GetKnotVectorConst().GetNumberOfControlPoints();
        for (int i = 0; i < count; ++i) {
            const double t = mono->GetGrevilleAbscissa(i);
            double P[3], D1[3], D2[3];
            mono->Evaluate(t, P, D1, D2);
            Krx3DVector D;
            mono->GetFormPrincipalNormal(t, 0, D);
            // The second derivative points to the inner side of the bend, so turning D against it
            // puts the arrow on the convex side, as for surfaces.
            if (D.Dot(Krx3DVector(D2)) > 0.0) {
                D = -D;
            }
            GeoInfoArrow(Krx3DPoint(P[0], P[1], P[2]), D, m_normalsColor);
        }
    } else if (const KrxNurbsPCurve* onSurface = dynamic_cast<const KrxNurbsPCurve*>(&curve)) {
        const KrxNurbsMonoForm* parameterCurve = onSurface->GetParameterCurvePtr();
        const KrxNurbsDiPar* surface = onSurface->GetSurfacePtr();
        // Parameter curve and surface must have dimensions 2 and 3, to match the sizes of the
        // arrays filled below.
        if (parameterCurve == nullptr || surface == nullptr || parameterCurve->GetDimension() != 2 ||
            surface->GetDimension() != 3) {
            return;
        }
        const int count = parameterCurve->GetKnotVectorConst().GetNumberOfControlPoints();
        for (int i = 0; i < count; ++i) {
            const double t = parameterCurve->GetGrevilleAbscissa(i);
            double uv[2], d1[2], d2[2];
            parameterCurve->Evaluate(t, uv, d1, d2);
            // (a, b) is the tangent turned by a right angle in the parameter plane, then flipped
            // away from the bend. With d1 = (1, 0) and d2 = (0, -2) it starts as (0, -1), the
            // product is 2, and it becomes (0, 1).
            double a = d1[1], b = -d1[0];
            if (a * d2[0] + b * d2[1] > 0.0) {
                a = -a;
                b = -b;
            }
            double S[3], Su[3], Sv[3];
            surface->EvaluateRaw(uv, true, true, S, Su, Sv);
            // Su and Sv carry the parameter direction into space, so the arrow lies in the
            // surface's tangent plane. It is perpendicular to the curve in the parameter plane,
            // but in space only where Su and Sv are orthogonal and of equal length, or the
            // directions happen to fit.
            GeoInfoArrow(Krx3DPoint(S[0], S[1], S[2]), Krx3DVector(Su) * a + Krx3DVector(Sv) * b, m_normalsColor);
        }
    }
}
