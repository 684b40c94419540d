/*
 * Builds curvature combs on faces and edges and puts them into the temporary display container.
 * The constructor reads the options once; Run then gathers the cells, lays section planes through
 * the common box of the faces and sends edge curves, isoparametric curves and section curves to
 * Comb. Comb displays labels, tip line, diagram and base line of its curve at once, but only
 * stores the base and tip points in m_combPoints and raises m_maximumValue. AddSpikes must
 * therefore come last: under automatic scaling its factor depends on the largest value of all
 * combs.
 */
#include "analysis/computations/HevKrTopCurvatureAnalysis.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The colours of one comb. CurvatureColorsFor fills the members by position, so their order here
// and in its two return lists must stay the same.
struct CurvatureCombColors {
    int spikes, tips, base, diagram, frame, labels;
};

// Combs of the derivative get their own set of colours, so that they can be told from curvature
// combs.
CurvatureCombColors CurvatureColorsFor(bool derivativeMode) {
    const int red = MakeTmpDataColor(255, 0, 0);
    const int green = MakeTmpDataColor(0, 255, 0);
    const int cyan = MakeTmpDataColor(0, 255, 255);
    const int white = MakeTmpDataColor(255, 255, 255);
    if (derivativeMode) {
        return {cyan, white, cyan, cyan, white, cyan};
    }
    return {red, green, red, green, white, red};
}

// False as soon as one coordinate is infinite or NaN; Comb uses this to reject a sample before
// anything of it is displayed.
bool CurvatureFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}
bool CurvatureFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A null vector comes back unchanged instead of being divided by its zero length, so callers may
// get a result that is not of unit length.
Krx3DVector CurvatureUnit(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

// Only creates the element; nothing is shown until CurvatureAdd hands it to the container.
// Segments, style and factor go straight to the constructor, and AddSpikes uses the factor to
// stretch spikes whose points are already computed.
HevKrRefPtr<HevKrTmpDataPolyLine> CurvaturePolyLine(const std::vector<Krx3DPoint>& points, int segments, int style,
                                                    double factor, int color) {
    HevKrRefPtr<HevKrTmpDataPolyLine> line = HevKrMakeRef<HevKrTmpDataPolyLine>(segments, style, factor);
    for (const Krx3DPoint& p : points) {
        line->AddPoint(p);
    }
    line->color = color;
    line->lineWidth = 1;
    return line;
}

void CurvatureAdd(HevKrRefPtr<HevKrTmpDataPolyLine> line) { HevKrTmpDataContainer::GetInstance()->AddElement(line); }

// Counts taken from the options are kept within what a display can show.
int CurvatureClamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// The point and unit normal at uv; where the tangent plane collapses (a pole,
// a collapsed edge), the normal's limit from inside the surface, as the
// normal curvature there is.
void CurvatureSurfaceNormal(const KrxNurbsDiPar& surface, const double* uv, Krx3DPoint& point, Krx3DVector& normal) {
    // A usable normal has length 1 and a collapsed one a length near 0, so 0.5 separates the two
    // cases without depending on rounding.
    surface.EvaluatePointNormalTo(uv, point, normal);
    if (normal.Length() > 0.5) {
        return;
    }
    double S[3], n[3];
    // Only the point and normal outputs are requested, all the others are null. If this fails too,
    // the normal of the first evaluation stays as it was.
    if (surface.EvaluateNormalDerivatives(false, uv, true, true, S, n, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr)) {
        normal = Krx3DVector(n[0], n[1], n[2]);
    }
}

}  // namespace

HevKrTopCurvatureAnalysis::HevKrTopCurvatureAnalysis(const HevKrQuickObjects& objects,
                                                     const HevKrQuickCells& subObjects, const HevKrParList* options,
                                                     bool useSubObjects)
    : HevKrTopQuickAnalysis(objects), m_subObjects(subObjects), m_useSubObjects(useSubObjects) {
    ReadSettings(options);
}

HevKrTopCurvatureAnalysis::~HevKrTopCurvatureAnalysis() = default;

// Options are read in an order that matters: the switches decide m_active first, and when it is
// false nothing else is read. The scale must be known before the automatic switch copies it, and
// the local curve types before the global ones, which only fill in where the local type is 0.
void HevKrTopCurvatureAnalysis::ReadSettings(const HevKrParList* options) {
    bool global = false;
    bool local = false;
    ReadQuickBool(options, u"QuickCurvatureSwitch", global);
    int localIsolines = 0;
    int localSections = 0;
    // The single & is deliberate in effect: all three reads take place even when an earlier one
    // fails, whereas && would stop at the first missing option. Only when all three exist do the
    // local values count; otherwise m_active and both types keep their initial values.
    const bool localExist = ReadQuickBool(options, u"QuickCurvatureLocalSwitch", local) &
                            ReadQuickInt(options, u"QuickIsolinesLocalSwitch", localIsolines) &
                            ReadQuickInt(options, u"QuickSectionsLocalSwitch", localSections);
    if (localExist) {
        m_isolinesType = localIsolines;
        m_sectionsType = localSections;
        m_active = global || local || m_isolinesType != 0 || m_sectionsType != 0;
    }
    if (!m_active) {
        return;
    }
    ReadQuickBool(options, u"QuickCurvatureSpikesSwitch", m_spikes);
    ReadQuickBool(options, u"QuickCurvatureDiagramSwitch", m_diagram);
    ReadQuickBool(options, u"QuickCurvatureExtremesSwitch", m_extremes);
    int type = 0;
    // Type 0 labels the radius at the extremes, 1 the curvature at the extremes, 2 the radius at
    // every sample, and 3 switches the whole comb to the derivative, labelled at its extremes
    // without a reciprocal.
    if (ReadQuickInt(options, u"QuickCurvatureExtremesType", type)) {
        m_labelEverySample = type == 2;
        m_labelRadius = type == 0 || type == 2;
        m_derivativeMode = type == 3;
    }
    // The sample fraction divides by samples - 1: at least 2 samples.
    if (ReadQuickInt(options, u"QuickCurvatureDiscretize", m_samples)) {
        m_samples = CurvatureClamp(m_samples, 2, kMaxSamples);
    }
    double scale = 0.0;
    // The sign is reversed, so a positive option draws the spikes against the normal: with scale
    // 10 and curvature 0.5 the tip lies at P - 5 * N. A value that is not finite leaves the
    // initial scale.
    if (ReadQuickDouble(options, u"QuickCurvatureScale", scale) && std::isfinite(scale)) {
        m_fixedScale = -scale;
    }
    ReadQuickBool(options, u"QuickCurvatureAutoScale", m_autoScale);
    // With automatic scaling m_currentScale keeps its initial value; AddSpikes divides by it again
    // when it works out the display factor.
    if (!m_autoScale) {
        m_currentScale = m_fixedScale;
    }
    int globalIsolines = 0;
    // The global type applies only with the global switch on and no local type set, so a local
    // choice wins.
    if (ReadQuickInt(options, u"QuickCurvatureIsolinesType", globalIsolines) && global && m_isolinesType == 0) {
        m_isolinesType = globalIsolines;
    }
    // Only the upper end is limited. Zero or a negative count is harmless to the loops that use it
    // and simply yields no isoparametric curves.
    if (ReadQuickInt(options, u"QuickCurvatureIsolines", m_isolinesCount)) {
        m_isolinesCount = std::min(m_isolinesCount, kMaxCurves);
    }
    int globalSections = 0;
    if (ReadQuickInt(options, u"QuickCurvatureSectionsType", globalSections) && global && m_sectionsType == 0) {
        m_sectionsType = globalSections;
    }
    if (ReadQuickInt(options, u"QuickCurvatureSections", m_sectionsCount)) {
        m_sectionsCount = std::min(m_sectionsCount, kMaxCurves);
    }
    HevKrRefPtr<HevKrParValue> plane;
    if (options != nullptr) {
        options->FindValue(HevKrWString(u"QuickSectionsLocalPlane"), plane);
    }
    // The local plane needs exactly six finite numbers, three for its point and three for the
    // vector after it; anything else keeps the initial plane.
    if (plane && plane->GetCategory() == HevKrParKindDoubles && plane->GetDoubles().size() == 6) {
        const std::vector<double>& d = plane->GetDoubles();
        if (std::all_of(d.begin(), d.end(), [](double x) { return std::isfinite(x); })) {
            m_localPlane = KrxMatPlane(Krx3DPoint(d[0], d[1], d[2]), Krx3DVector(d[3], d[4], d[5]));
        }
    }
    bool trimmedRef = false;
    // The switch can only turn the restriction to the given cells off, never on.
    if (ReadQuickBool(options, u"QuickConnectTrimmedRefSwitch", trimmedRef)) {
        m_useSubObjects = m_useSubObjects && !trimmedRef;
    }
}

// Gives the planes for the sections, spread evenly inside the box for types 1 to 3 and the single
// local plane for any other type but 0. An empty box, as when no face was found, gives no planes,
// not even the local one.
std::vector<KrxMatPlane> HevKrTopCurvatureAnalysis::SectionPlanes(const Krx3DBox& box) const {
    std::vector<KrxMatPlane> planes;
    if (m_sectionsType == 0 || box.IsEmpty()) {
        return planes;
    }
    Krx3DPoint low, high;
    box.GetMin(low);
    box.GetMax(high);
    KrxMatPlane plane;
    Krx3DPoint origin = low;
    double from = 0.0, to = 0.0;
    int count = m_sectionsCount;
    switch (m_sectionsType) {
        case 1:
            plane = KrxMatPlane(origin, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
            from = low.GetX();
            to = high.GetX();
            break;
        case 2:
            plane = KrxMatPlane(origin, Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
            from = low.GetY();
            to = high.GetY();
            break;
        case 3:
            plane = KrxMatPlane(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
            from = low.GetZ();
            to = high.GetZ();
            break;
        // Here from and to both stay 0, so the spacing is 0 and the one plane of the loop below
        // remains at its own origin, whatever the section count says.
        default:
            plane = m_localPlane;
            m_localPlane.GetOrigin(origin);
            count = 1;
            break;
    }
    if (count < 1) {
        return planes;
    }
    // Dividing by count + 1 keeps the planes off both ends of the box, where a cut would at best
    // touch the face. For a range of 0 to 10 and 4 sections the spacing is 2 and the planes lie 2,
    // 4, 6 and 8 from the low corner.
    const double spacing = (to - from) / (count + 1);
    Krx3DVector normal;
    plane.GetNormal(normal);
    normal = CurvatureUnit(normal);
    for (int k = 1; k <= count; ++k) {
        KrxMatPlane p = plane;
        p.SetOrigin(origin + normal * (k * spacing));
        planes.push_back(p);
    }
    return planes;
}

// Returns 1 when at least one comb was completed, else 0. The maximum and the stored points are
// reset first, so a repeated run does not scale by or redraw the combs of the previous one.
int HevKrTopCurvatureAnalysis::Run() {
    m_maximumValue = 0.0;
    m_combPoints.clear();
    if (!m_active) {
        return 0;
    }

    // The cells of every object, and the box of the faces for the sections.
    std::vector<HevKrQuickCells> cellsOf(m_inputs.size());
    Krx3DBox faceBox;
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(m_inputs[i].Get());
        if (body == nullptr) {
            continue;
        }
        // Given cells replace the body's own. Without them the faces are taken, and the edges only
        // when the body has no face, so a solid or sheet does not get combs along its edges.
        if (m_useSubObjects) {
            cellsOf[i] = m_subObjects;
        } else {
            body->GetCellsOfDimension(2, cellsOf[i]);
            if (cellsOf[i].empty()) {
                body->GetCellsOfDimension(1, cellsOf[i]);
            }
        }
        if (m_sectionsType != 0 && body->GetDimensionKind() == 2) {
            for (const HevKrRefPtr<HevKrTopCell>& cell : cellsOf[i]) {
                if (dynamic_cast<const HevKrTopFace*>(cell.Get()) != nullptr) {
                    Krx3DBox box;
                    cell->GetBoundingBox(box);
                    if (!box.IsEmpty()) {
                        faceBox.Union(box);
                    }
                }
            }
        }
    }
    // The planes need the box of the faces of all objects, which is why gathering the cells and
    // building the combs are two separate loops.
    const std::vector<KrxMatPlane> planes = SectionPlanes(faceBox);

    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (cellsOf[i].empty()) {
            continue;
        }
        const HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_inputs[i].Get());
        for (const HevKrRefPtr<HevKrTopCell>& cell : cellsOf[i]) {
            if (HevKrTopFace* face = dynamic_cast<HevKrTopFace*>(cell.Get())) {
                CombsOfFace(*face, planes, factory.Get());
            } else if (HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) {
                HevKrRefPtr<KrxCurve> curve;
                edge->GetKernelCurve(curve, true, false, 0, 0.001);
                // An edge curve that is not of this form is passed over. The comb of an edge is
                // built without a base line and without a surface, so it shows the curvature of
                // the curve itself.
                if (const KrxNurbsMonoForm* mono = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get())) {
                    Comb(*mono, false, nullptr, 0.0, false);
                }
            }
        }
    }

    AddSpikes();
    return m_combPoints.empty() ? 0 : 1;
}

// Isoparametric curves are judged by the normal curvature of the surface, section curves by their
// own curvature. The sections are cut even when the face yields no surface.
void HevKrTopCurvatureAnalysis::CombsOfFace(HevKrTopFace& face, const std::vector<KrxMatPlane>& planes,
                                            HevKrTopFactory* factory) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    face.GetSurface(surface, true);
    if (surface) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->GetDomain(u0, u1, v0, v1);
        const int n = m_isolinesCount;
        const auto isoCombs = [&](double from, double to, bool fixedU) {
            for (int k = 0; k < n; ++k) {
                // Both borders of the domain are included: for 0 to 1 and three curves x is 0, 0.5
                // and 1. A single curve goes to the middle, which also avoids dividing by n - 1 =
                // 0.
                const double x = n == 1 ? 0.5 * (from + to) : from + k * (to - from) / (n - 1);
                // Adopt takes over the pointer that GetIsoCurve returns, so the curve is released
                // at the end of each pass.
                HevKrRefPtr<KrxNurbsMonoForm> iso =
                    HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(x, fixedU));
                if (iso) {
                    Comb(*iso, true, surface.Get(), x, fixedU);
                }
            }
        };
        if (m_isolinesType == 1 || m_isolinesType == 3) {
            isoCombs(u0, u1, true);
        }
        if (m_isolinesType == 2 || m_isolinesType == 3) {
            isoCombs(v0, v1, false);
        }
    }
    if (planes.empty() || factory == nullptr) {
        return;
    }
    // The face on its own, cut by every plane (the cut leaves it as it is).
    const HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(&face), 1);
    if (!copy) {
        return;
    }
    for (const KrxMatPlane& plane : planes) {
        HevKrTopSectionOperator section(plane, HevKrRefPtr<HevKrTopObject>(copy.Get()), nullptr);
        // A plane that misses the face or fails to cut it costs only its own section; the
        // remaining planes are still tried.
        if (!section.Execute()) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> result;
        section.GetResult(result);
        const HevKrTopBody* curves = dynamic_cast<const HevKrTopBody*>(result.Get());
        if (curves == nullptr) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        curves->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, 0.001);
            if (const KrxNurbsMonoForm* mono = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get())) {
                Comb(*mono, true, nullptr, 0.0, false);
            }
        }
    }
}

// Samples one curve and returns false, with nothing displayed or stored, when a dimension is not 3
// or a sample is not finite. With a surface, iso is the fixed parameter and fixedU tells which
// one; without it both are ignored and the curve supplies normal and curvature.
bool HevKrTopCurvatureAnalysis::Comb(const KrxNurbsMonoForm& curve, bool showBaseLine, const KrxNurbsDiPar* surface,
                                     double iso, bool fixedU) {
    if (curve.GetDimension() != 3 || (surface != nullptr && surface->GetDimension() != 3)) {
        return false;
    }
    const CurvatureCombColors colors = CurvatureColorsFor(m_derivativeMode);
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const double t0 = knots.GetFirstKnot();
    const double t1 = knots.GetLastKnot();
    double P0a[3], T0a[3], P1a[3];
    curve.Evaluate(t0, P0a, T0a);
    curve.Evaluate(t1, P1a);
    const Krx3DPoint P0(P0a[0], P0a[1], P0a[2]);
    const Krx3DPoint P1(P1a[0], P1a[1], P1a[2]);
    const Krx3DVector T0(T0a);

    // The surface's parameter along the comb, and the iso direction in the
    // parameter plane.
    double w0 = 0.0, w1 = 0.0;
    Krx2DVector direction(fixedU ? 0.0 : 1.0, fixedU ? 1.0 : 0.0);
    // Puts the fixed and the running parameter in their places: with u fixed at 0.3 and w = 0.7,
    // uv becomes (0.3, 0.7), otherwise (0.7, 0.3).
    const auto at = [&](double w, double* uv) {
        uv[0] = fixedU ? iso : w;
        uv[1] = fixedU ? w : iso;
    };
    Krx3DVector reference;
    if (surface != nullptr) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->GetDomain(u0, u1, v0, v1);
        w0 = fixedU ? v0 : u0;
        w1 = fixedU ? v1 : u1;
        double uv[2];
        at(0.5 * (w0 + w1), uv);
        Krx3DPoint point;
        CurvatureSurfaceNormal(*surface, uv, point, reference);
        // Turned to the side where the curvature counts as positive, as the sample normals are
        // below, so that the diagram and the spikes follow the same rule.
        if (surface->NormalCurvatureInDirection(uv, direction) < 0.0) {
            reference = -reference;
        }
    } else {
        curve.GetFormPrincipalNormal(0.5 * (t0 + t1), 0, reference);
    }
    reference = CurvatureUnit(reference);
    double factor = m_fixedScale;
    // Picks the side of the chord on which the diagram begins. With a negative m_fixedScale, that
    // is a positive scale option, and positive values, it is the side towards which the curve
    // leaves P0.
    if (T0.Dot(reference) > 0.0) {
        factor = -factor;
    }

    // The comb is built aside first: a sample that is not finite (broken
    // control points, a degenerate evaluation) leaves the whole comb out.
    const int samples = std::max(m_samples, 2);
    // Under automatic scaling the final length of the spikes is not known until all combs exist,
    // so no tip line is drawn and labels do not sit on the tips.
    const bool tipsShown = m_spikes && !m_autoScale;
    std::vector<Krx3DPoint> pairs;
    std::vector<Krx3DPoint> tips, base, diagram;
    pairs.reserve(2 * static_cast<std::size_t>(samples));
    struct Label {
        Krx3DPoint position;
        double value;
    };
    std::vector<Label> labels;
    std::vector<double> values(static_cast<std::size_t>(samples));
    std::vector<Krx3DPoint> remembered(static_cast<std::size_t>(samples));
    double maximum = m_maximumValue;
    bool rising = false;
    Krx3DVector previousNormal;
    // A radius is shown as the reciprocal, so 0.25 gives 4. Values up to 1e-6 are shown as they
    // are, since a nearly straight spot would give a huge or infinite radius.
    const auto labelValue = [&](double value) { return (m_labelRadius && value > 1e-6) ? 1.0 / value : value; };
    for (int i = 0; i < samples; ++i) {
        const double s = static_cast<double>(i) / (samples - 1);
        Krx3DPoint P;
        Krx3DVector N;
        double value = 0.0;
        double derivative = 0.0;
        if (surface != nullptr) {
            double uv[2];
            at(w0 + (w1 - w0) * s, uv);
            CurvatureSurfaceNormal(*surface, uv, P, N);
            double perParameter = 0.0;
            value = surface->NormalCurvatureInDirection(uv, direction, &perParameter, &derivative);
            // A change of sign is moved from the value into the normal. The value stays a
            // magnitude for maximum and labels, and the reversed normal is what the diagram below
            // recognises as an inflection.
            if (value < 0.0) {
                N = -N;
                value = -value;
            }
        } else {
            const double t = t0 + (t1 - t0) * s;
            double Pa[3];
            curve.Evaluate(t, Pa);
            P = Krx3DPoint(Pa[0], Pa[1], Pa[2]);
            curve.GetFormPrincipalNormal(t, 0, N);
            double perParameter = 0.0;
            value = curve.CurvatureAt(t, 0, &perParameter, &derivative);
        }
        if (m_derivativeMode) {
            value = 20.0 * derivative;
        }
        const Krx3DPoint tip = P + N * (value * m_currentScale);
        if (!CurvatureFinite(P) || !CurvatureFinite(N) || !std::isfinite(value) || !CurvatureFinite(tip)) {
            return false;
        }
        maximum = std::max(maximum, value);
        pairs.push_back(P);
        pairs.push_back(tip);
        tips.push_back(tip);
        base.push_back(P);
        Krx3DPoint D;
        if (m_diagram) {
            const Krx3DPoint Q = P0 + (P1 - P0) * s;
            // Two successive normals that point apart mean that the curve now bends the other way,
            // so the diagram changes to the other side of the chord. Curvatures 0.1 and then -0.1
            // arrive as 0.1 twice with opposite normals and are drawn on opposite sides.
            if (i > 0 && N.Dot(previousNormal) < 0.0) {
                factor = -factor;
            }
            D = Q + reference * (value * factor);
            if (!CurvatureFinite(D)) {
                return false;
            }
            diagram.push_back(D);
        }
        previousNormal = N;
        values[static_cast<std::size_t>(i)] = value;
        // Kept because an extreme is recognised only one sample later, when its own point would be
        // gone.
        remembered[static_cast<std::size_t>(i)] = m_diagram ? D : (tipsShown ? tip : P);
        if (!m_extremes) {
            continue;
        }
        if (m_labelEverySample || i == 0 || i == samples - 1) {
            labels.push_back({tipsShown ? tip : (m_diagram ? D : P), labelValue(value)});
        }
        if (!m_labelEverySample) {
            if (i == 1) {
                rising = values[1] > values[0];
            } else if (i >= 2) {
                const double before = values[static_cast<std::size_t>(i - 1)];
                // The trend has turned, so the sample before was an extreme. For the values 1, 3,
                // 2 the trend is rising at the second sample, and at the third 2 < 3 labels the 3.
                // Equal neighbours do not change the trend.
                if ((rising && value < before) || (!rising && value > before)) {
                    labels.push_back({remembered[static_cast<std::size_t>(i - 1)], labelValue(before)});
                    rising = !rising;
                }
            }
        }
    }

    // Members change only from here on, after every sample has passed, so a rejected comb neither
    // raises the common maximum nor leaves half a block in m_combPoints.
    m_maximumValue = maximum;
    m_combPoints.insert(m_combPoints.end(), pairs.begin(), pairs.end());
    for (const Label& label : labels) {
        label.position.ShowTmpNumber(label.value, colors.labels, 1, 4, nullptr, 5.0);
    }
    if (tipsShown) {
        CurvatureAdd(CurvaturePolyLine(tips, 0, 0, 1.0, colors.tips));
    }
    if (m_diagram) {
        // The frame runs from the first diagram point to P0, along the chord to P1 and up to the
        // last diagram point. The diagram cannot be empty here, as at least two samples were
        // taken.
        CurvatureAdd(CurvaturePolyLine({diagram.front(), P0, P1, diagram.back()}, 0, 0, 1.0, colors.frame));
        CurvatureAdd(CurvaturePolyLine(diagram, 0, 0, 1.0, colors.diagram));
    }
    if (showBaseLine) {
        CurvatureAdd(CurvaturePolyLine(base, 0, 0, 1.0, colors.base));
    }
    return true;
}

// Draws the stored base and tip pairs of all combs. With a fixed scale the tips are already final,
// and one element holds them all.
void HevKrTopCurvatureAnalysis::AddSpikes() {
    if (!m_spikes || m_combPoints.empty()) {
        return;
    }
    const CurvatureCombColors colors = CurvatureColorsFor(m_derivativeMode);
    if (!m_autoScale) {
        CurvatureAdd(CurvaturePolyLine(m_combPoints, 1, 0, 1.0, colors.spikes));
        return;
    }
    // Each comb stored one base and one tip per sample, so 100 samples make blocks of 200 points.
    // If the total is no multiple of that, the combs cannot be told apart and nothing is drawn.
    const std::size_t block = 2 * static_cast<std::size_t>(m_samples);
    if (m_combPoints.size() % block != 0) {
        return;
    }
    // Makes the longest spike of all combs 87.5 in display size and keeps the others in
    // proportion. With a maximum of 0.5 and a current scale of 2 the longest stored spike is 1
    // long, so the factor is 87.5. A maximum of 0 would divide by zero and gets factor 1.
    const double scale = m_maximumValue > 0.0 ? 87.5 / (m_maximumValue * std::fabs(m_currentScale)) : 1.0;
    const int green = MakeTmpDataColor(0, 255, 0);
    for (std::size_t start = 0; start < m_combPoints.size(); start += block) {
        const std::vector<Krx3DPoint> comb(m_combPoints.begin() + static_cast<std::ptrdiff_t>(start),
                                           m_combPoints.begin() + static_cast<std::ptrdiff_t>(start + block));
        CurvatureAdd(CurvaturePolyLine(comb, 1, 3, scale, colors.spikes));
        CurvatureAdd(CurvaturePolyLine(comb, 0, 3, scale, green));
    }
}
