/*
 * Measures how well neighbouring faces meet along their common edges, and curves at their ends, on
 * four levels: gap, angle, curvature and change of curvature. Run collects and joins the cells,
 * samples each edge or curve end once, and evaluates the same samples in up to three passes:
 * within tolerance, warning and out of tolerance. The pass flags decide tolerance and colour in
 * the helpers, so they must be set before evaluating. The first pass also gathers the maxima that
 * the later passes use for scaling and labels. Settings are read in the constructors, and results
 * go to the temporary display container.
 */
#include "analysis/computations/HevKrTopConnectChecker.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

constexpr double kDegree = 57.29577951308232;
// One factor per level, multiplied onto the comb scale. The angle level is measured in radians,
// and kDegree lets its teeth grow with degrees: 0.01 radians counts as about 0.573.
constexpr double kCombFactor[4] = {1.0, kDegree, 43.0, kDegree};
const int kGreen = MakeTmpDataColor(0, 255, 0);

Krx3DVector ToVector(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }
Krx3DPoint ToPoint(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// atan2(|a x b|, a . b): exact near 0 where acos is not.
double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    return std::atan2(a.Cross(b).Length(), a.Dot(b));
}

// Answers null when the cell has no implementation or wraps another kind of object;
// SampleFaceAlongEdge gives up on such a face.
const ON_BrepFace* BrepFaceOf(const HevKrTopFace& face) {
    const HevKrTopFaceImpl* impl = face.GetFaceImpl();
    return impl != nullptr ? ON_BrepFace::Cast(impl->GetONObject().object) : nullptr;
}

const ON_BrepEdge* BrepEdgeOf(const HevKrTopEdge& edge) {
    const HevKrTopEdgeImpl* impl = edge.GetEdgeImpl();
    return impl != nullptr ? ON_BrepEdge::Cast(impl->GetEdgeObject().object) : nullptr;
}

// Casts to the curve base class, so it also serves an edge object that is a plain curve.
// BrepEdgeOf answers null for that one, and the sampling then works without a trim.
const ON_Curve* CurveOf(const HevKrTopEdge& edge) {
    const HevKrTopEdgeImpl* impl = edge.GetEdgeImpl();
    if (impl == nullptr) {
        return nullptr;
    }
    return ON_Curve::Cast(impl->GetEdgeObject().object);
}

// Normal curvature of the surface at (u, v) in the 3-D tangent direction d,
// from the two fundamental forms, with the normal n.
double NormalCurvature(const ON_3dVector& su, const ON_3dVector& sv, const ON_3dVector& suu, const ON_3dVector& suv,
                       const ON_3dVector& svv, const ON_3dVector& n, const ON_3dVector& d) {
    const double E = su * su, F = su * sv, G = sv * sv;
    const double det = E * G - F * F;
    // Parallel or vanishing derivatives leave the tangent plane undefined, and the curvature is
    // reported as 0. The negated comparison catches NaN too.
    if (!(det > 1e-300)) {
        return 0.0;
    }
    // d = a su + b sv in the least-squares sense (d lies in the tangent plane).
    const double ds = d * su, dv = d * sv;
    const double a = (G * ds - F * dv) / det;
    const double b = (E * dv - F * ds) / det;
    const double first = a * a * E + 2.0 * a * b * F + b * b * G;
    if (!(first > 1e-300)) {
        return 0.0;
    }
    // Dividing by the first form makes the length of d irrelevant. With su = (2,0,0), sv = (0,1,0)
    // and d = (1,0,0), a is 0.5 and b is 0, so the first form is 1; if suu * n is 2, the second
    // form is 0.5 and so is the curvature.
    const double second = a * a * (suu * n) + 2.0 * a * b * (suv * n) + b * b * (svv * n);
    return second / first;
}

// The trim of `brepEdge` on `face` with the trim parameter of edge parameter t.
const ON_BrepTrim* TrimOnFace(const ON_BrepEdge& brepEdge, const ON_BrepFace* face) {
    for (int i = 0; i < brepEdge.TrimCount(); ++i) {
        const ON_BrepTrim* trim = brepEdge.Trim(i);
        // Faces are compared by address, so the edge and the face must belong to the same brep for
        // a trim to be found.
        if (trim != nullptr && trim->Face() == face) {
            return trim;
        }
    }
    return nullptr;
}

double TrimParameter(const ON_BrepTrim& trim, const ON_Interval& edgeDomain, double t) {
    const ON_Interval trimDomain = trim.Domain();
    const double length = edgeDomain[1] - edgeDomain[0];
    // Carries the fraction of the edge domain over to the trim domain. With an edge domain of 0 to
    // 10 and a trim domain of 0 to 2, t = 2.5 gives s = 0.25 and the answer 0.5; a reversed trim
    // gives 1.5. An edge domain without length maps to one end.
    double s = length != 0.0 ? (t - edgeDomain[0]) / length : 0.0;
    if (trim.m_bRev3d) {
        s = 1.0 - s;
    }
    return trimDomain[0] + s * (trimDomain[1] - trimDomain[0]);
}

}  // namespace

// ---- construction and settings ----

void HevKrTopConnectChecker::InitialValues() {
    // These values stand until the settings are read, and a tolerance missing from the settings
    // keeps its value here. The second tolerance is 0.1 degrees in radians, and the third is a
    // fraction, so 0.0005 means 0.05 percent. The factor of 100 turns that fraction into a
    // percentage for labels.
    m_samples = 45;
    m_tolerance = {0.001, 0.0017453292519943296, 0.0005, 0.1};
    m_curvatureNull = 1e-6;
    m_absolute = false;
    m_g2Digits = 4;
    m_g2Factor = 100.0;
    m_maximumGap = 0.5;
    m_combScale = 100.0;
    ResetMaxima();
    m_colors = {MakeTmpDataColor(0, 255, 0), MakeTmpDataColor(0, 0, 255), MakeTmpDataColor(0, 255, 255),
                MakeTmpDataColor(0, 255, 255)};
    m_lightColors = {MakeTmpDataColor(180, 255, 180), MakeTmpDataColor(180, 180, 255),
                     MakeTmpDataColor(180, 255, 255), MakeTmpDataColor(180, 255, 255)};
}

HevKrTopConnectChecker::HevKrTopConnectChecker(const HevKrQuickObjects& inputs, const HevKrQuickObjects& references)
    : HevKrTopQuickAnalysis(inputs) {
    InitialValues();
    m_givenCells.reserve(50);
    // Empties the shared temporary display before new results are added. The other constructor
    // leaves the display alone.
    HevKrTmpDataContainer::GetInstance()->Clear(true, false);
    m_references = references;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options) {
        // Only colours and tolerances are taken from the global settings here; the switches are
        // not read, so levels come from SetLevels.
        const HevKrRefPtr<HevKrParList> root = options->GetRootList();
        ReadColorsAndTolerances(root.Get());
    }
}

HevKrTopConnectChecker::HevKrTopConnectChecker(const HevKrQuickObjects& inputs, const HevKrQuickObjects& references,
                                               const HevKrQuickCells& givenCells, const HevKrParList* options,
                                               bool givenCellsMode)
    : HevKrTopQuickAnalysis(inputs) {
    InitialValues();
    m_givenMode = givenCellsMode;
    m_givenCells.reserve(50);
    // The given cells and the switches have to be set in this order: ReadSwitches may empty the
    // given cells again.
    m_givenCells = givenCells;
    m_references = references;
    ReadColorsAndTolerances(options);
    ReadSwitches(options);
}

HevKrTopConnectChecker::~HevKrTopConnectChecker() = default;

void HevKrTopConnectChecker::ResetMaxima() {
    m_max = {0.0, 0.0, 0.0, 0.0};
    // The smallest angle starts far above what an angle can reach, so the first recorded sample
    // replaces it. The others start at 0, and a measured value of 0 therefore never moves an
    // anchor.
    m_minG1 = 1e30;
    m_g2AbsoluteAtMax = 0.0;
}

void HevKrTopConnectChecker::ReadColorsAndTolerances(const HevKrParList* options) {
    if (options == nullptr) {
        return;
    }
    static const char16_t* const colorKeys[4] = {u"QuickConnectPointColor", u"QuickConnectNormalColor",
                                                 u"QuickConnectCurvatureColor", u"QuickConnectG3Color"};
    for (int level = 0; level < 4; ++level) {
        ReadQuickColor(options, colorKeys[level], m_colors[level]);
        ReadQuickColor(options, colorKeys[level], m_lightColors[level], 180);
    }
    bool local = false;
    ReadQuickBool(options, u"QuickConnectLocalSwitch", local);
    int source = 1;
    ReadQuickInt(options, u"QuickConnectToleranceSource", source);
    const char16_t* keys[4];
    // The local switch overrules the source number and takes the same set of names as source 2.
    // Source 1, which is also the starting value, shares the two curvature names with that set but
    // has its own point and normal names. Other numbers lead to the names of this check itself.
    if (local || source == 2) {
        keys[0] = u"PointContTolerance";
        keys[1] = u"TangentContTolerance";
        keys[2] = u"CurvatureContTolerance";
        keys[3] = u"G3ContTolerance";
    } else if (source == 1) {
        keys[0] = u"PointTolerance";
        keys[1] = u"NewNormalTolerance";
        keys[2] = u"CurvatureContTolerance";
        keys[3] = u"G3ContTolerance";
    } else {
        keys[0] = u"QuickConnectPointTolerance";
        keys[1] = u"QuickConnectNormalTolerance";
        keys[2] = u"QuickConnectCurvatureTolerance";
        keys[3] = u"QuickConnectG3Tolerance";
    }
    for (int level = 0; level < 4; ++level) {
        double value = 0.0;
        if (ReadQuickDouble(options, keys[level], value)) {
            // The curvature tolerance is entered in percent while Measure works with a fraction,
            // so 5 becomes 0.05. The other levels are taken as they are.
            m_tolerance[level] = level == G2 ? value * 0.01 : value;
        }
    }
}

void HevKrTopConnectChecker::ReadSwitches(const HevKrParList* options) {
    if (options == nullptr) {
        return;
    }
    bool local = false;
    ReadQuickBool(options, u"QuickConnectLocalSwitch", local);
    std::array<bool, 4> localLevel{};
    if (local) {
        static const char16_t* const keys[4] = {u"QuickConnectLocalG0", u"QuickConnectLocalG1", u"QuickConnectLocalG2",
                                                u"QuickConnectLocalG3"};
        for (int level = 0; level < 4; ++level) {
            ReadQuickBool(options, keys[level], localLevel[level]);
        }
    }
    bool localComb = false;
    bool localData = false;
    bool graphic = false;
    ReadQuickBool(options, u"QuickConnectLocalCombSwitch", localComb);
    ReadQuickBool(options, u"QuickConnectLocalDataSwitch", localData);
    ReadQuickBool(options, u"QuickConnectGraphicSwitch", graphic);
    bool data = false;
    ReadQuickBool(options, u"QuickConnectDataSwitch", data);
    // The local switch silences the general data and comb switches, which then need their own
    // local counterparts to take effect.
    m_showValues = (data && !local) || localData;
    int dataOptions = 0;
    ReadQuickInt(options, u"QuickConnectDataOptions", dataOptions);
    m_valueOption = localData ? 1 : dataOptions;
    bool minimum = false;
    ReadQuickBool(options, u"QuickConnectMinimumSwitch", minimum);
    bool comb = false;
    ReadQuickBool(options, u"QuickConnectCombSwitch", comb);
    m_showCombs = (comb && !local) || localComb;
    ReadQuickDouble(options, u"QuickConnectCombScaling", m_combScale);
    ReadQuickBool(options, u"QuickConnectAutoScale", m_autoScale);
    static const char16_t* const levelKeys[4] = {u"QuickConnectG0Switch", u"QuickConnectG1Switch",
                                                 u"QuickConnectG2Switch", u"QuickConnectG3Switch"};
    for (int level = 0; level < 4; ++level) {
        bool s = false;
        ReadQuickBool(options, levelKeys[level], s);
        const bool l = localLevel[level];
        // Four displays are derived from one level switch. The marker also needs the graphic
        // switch unless the level was switched on locally. Value option 0 puts one label at the
        // overall maximum and option 1 one label on each edge. The minimum switch adds green
        // labels and runs for values within tolerance.
        m_marker[level] = (s && graphic) || l;
        m_measured[level] = s || l;
        m_maxLabel[level] = (s || l) && m_showValues && m_valueOption == 0;
        m_everyLabel[level] = (s || l) && m_showValues && m_valueOption == 1;
        m_greenLabel[level] = (s || l) && minimum;
    }
    ReadQuickDouble(options, u"QuickConnectCurvatureNullValue", m_curvatureNull);
    // The absolute mode shows a radius instead of a percentage, so the factor of 100 must go and
    // one digit is enough.
    if (ReadQuickBool(options, u"QuickConnectCurvatureAbsolute", m_absolute) && m_absolute) {
        m_g2Digits = 1;
        m_g2Factor = 1.0;
    }
    ReadQuickDouble(options, u"QuickConnectMaximumGap", m_maximumGap);
    ReadQuickBool(options, u"QuickConnectWarningSwitch", m_warningSwitch);
    double warning = 0.0;
    if (ReadQuickDouble(options, u"QuickConnectWarningLevel", warning)) {
        // A level of 80 becomes 0.8, so with a point tolerance of 0.001 the warning pass already
        // marks gaps above 0.0008.
        m_warningLevel = warning / 100.0;
    }
    int samples = 0;
    // Fewer than two samples cannot reach both ends of an edge.
    if (ReadQuickInt(options, u"QuickConnectDiscretize", samples) && samples >= 2) {
        m_samples = samples;
    }
    bool trimmedRef = false;
    ReadQuickBool(options, u"QuickConnectTrimmedRefSwitch", trimmedRef);
    // With the trimmed reference switch the given cells are dropped and Run does not take the path
    // that starts from them.
    m_checkGiven = !trimmedRef;
    if (trimmedRef) {
        m_givenCells.clear();
    }
}

void HevKrTopConnectChecker::SetLevels(bool g0, bool g1, bool g2, bool g3, bool displayed, bool useEdgeNeighbours) {
    const std::array<bool, 4> levels{{g0, g1, g2, g3}};
    // The levels go either to the labels of the overall maximum or to a separate record of the
    // caller's levels; the other one keeps its value. The neighbour flag makes CheckGivenCells
    // start from shared edges as well as boundary edges.
    if (displayed) {
        m_maxLabel = levels;
    } else {
        m_callerLevels = levels;
    }
    m_useEdgeNeighbours = useEdgeNeighbours;
}

void HevKrTopConnectChecker::GetMaxima(double& gap, double& angle, double& curvatureAbsolute,
                                       double& curvatureRelative, double& g3Angle) const {
    gap = m_max[G0];
    angle = m_max[G1];
    curvatureAbsolute = m_g2AbsoluteAtMax;
    curvatureRelative = m_max[G2];
    g3Angle = m_max[G3];
}

// ---- measuring ----

double HevKrTopConnectChecker::PassTolerance(int level) const {
    // The warning pass compares with a lowered tolerance. The first pass uses the full one, so its
    // green runs and the coloured runs of the last pass complement each other.
    return m_warningPass ? m_tolerance[level] * m_warningLevel : m_tolerance[level];
}

int HevKrTopConnectChecker::PassColor(int level) const {
    if (m_firstPass) {
        return kGreen;
    }
    return m_warningPass ? m_lightColors[level] : m_colors[level];
}

void HevKrTopConnectChecker::Measure(const Krx3DPoint& p1, const Krx3DPoint& p2, const Krx3DVector& n1,
                                     const Krx3DVector& n2, double k1, double k2, double s1, double s2,
                                     std::array<double, 4>& values, double& companion) const {
    values[G0] = p1.DistanceTo(p2);
    // Normals that point to opposite sides come from faces oriented differently, not from a fold.
    // The second one is turned round, so the measured angle never exceeds a right angle. For curve
    // ends the tangents are passed as normals and get the same treatment.
    const bool apart = n1.Dot(n2) < 0.0;
    values[G1] = AngleBetween(n1, apart ? -n2 : n2);
    // The relative difference of the curvature magnitudes, with the checker's
    // own null value (the settings list may differ from the global options).
    const double a = std::fabs(k1);
    const double b = std::fabs(apart ? -k2 : k2);
    const double larger = std::max(a, b);
    const double gap = std::fabs(a - b);
    companion = 0.0;
    values[G2] = 0.0;
    // Both the larger curvature and the difference must exceed the null value; otherwise nearly
    // flat surfaces would show large relative differences from noise. Curvatures of 0.010 and
    // 0.008 give a companion of 0.002 and a relative value of 0.2. The first condition also keeps
    // the division away from zero.
    if (larger > m_curvatureNull && gap > m_curvatureNull) {
        companion = gap;
        values[G2] = gap / larger;
    }
    values[G3] = AcuteAngleBetweenSlopes(s1, s2);
}

void HevKrTopConnectChecker::Record(const std::array<double, 4>& values, double companion, const Krx3DPoint& at) {
    for (int level = 0; level < 4; ++level) {
        // The strict comparison keeps the first place where a maximum occurs. Later passes record
        // the same samples again and therefore change nothing.
        if (values[level] > m_max[level]) {
            m_max[level] = values[level];
            m_anchors[level] = at;
            if (level == G2) {
                // This is the absolute difference at the place of the largest relative one, so it
                // is not necessarily the largest absolute difference.
                m_g2AbsoluteAtMax = companion;
            }
        }
    }
    m_minG1 = std::min(m_minG1, values[G1]);
}

bool HevKrTopConnectChecker::LabelFor(int level, double value, double companion, double& shown, int& color) const {
    double compared = value;
    double tolerance = PassTolerance(level);
    shown = value;
    // Relative mode: a value of 0.05 is compared with the tolerance and shown as 5. Absolute mode:
    // the companion is compared with the null value and its reciprocal is shown, so a difference
    // of 0.002 appears as the radius 500; a companion up to 1e-8 shows 0 to avoid the division.
    if (level == G2) {
        if (m_absolute) {
            compared = companion;
            tolerance = m_curvatureNull;
            shown = companion > 1e-8 ? 1.0 / companion : 0.0;
        }
        shown *= m_g2Factor;
    }
    if (compared > tolerance) {
        color = m_warningPass ? m_lightColors[level] : m_colors[level];
        return true;
    }
    // A value within tolerance gets a label only when green labels are wanted for its level. On a
    // false answer the colour is left untouched, so callers must not use it.
    if (m_greenLabel[level]) {
        color = kGreen;
        return true;
    }
    return false;
}

void HevKrTopConnectChecker::EvaluateEdgeSamples(bool combs, double scale, const std::vector<Krx3DPoint>& points1,
                                                 const std::vector<Krx3DPoint>& points2,
                                                 const std::vector<Krx3DVector>& normals1,
                                                 const std::vector<Krx3DVector>& normals2,
                                                 const std::vector<double>& curvatures1,
                                                 const std::vector<double>& curvatures2,
                                                 const std::vector<double>& slopes1,
                                                 const std::vector<double>& slopes2) {
    // The lists run in parallel, one entry per sample. The shortest one sets the count, so none is
    // read past its end.
    const std::size_t n = std::min({points1.size(), points2.size(), normals1.size(), normals2.size(),
                                    curvatures1.size(), curvatures2.size(), slopes1.size(), slopes2.size()});
    if (n == 0) {
        return;
    }
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    std::vector<std::array<double, 4>> values(n);
    std::vector<double> companions(n);
    std::vector<Krx3DPoint> bases(n);
    std::vector<Krx3DVector> directions(n);
    std::array<double, 4> edgeMax{};
    std::array<Krx3DPoint, 4> edgeAnchor{};
    std::array<double, 4> edgeCompanion{};
    for (std::size_t i = 0; i < n; ++i) {
        Measure(points1[i], points2[i], normals1[i], normals2[i], curvatures1[i], curvatures2[i], slopes1[i],
                slopes2[i], values[i], companions[i]);
        bases[i] = Krx3DPoint((points1[i].GetX() + points2[i].GetX()) * 0.5,
                              (points1[i].GetY() + points2[i].GetY()) * 0.5,
                              (points1[i].GetZ() + points2[i].GetZ()) * 0.5);
        // The comb stands on the mean of both normals. Opposed normals are subtracted instead of
        // added, since their sum would nearly cancel and leave no direction.
        Krx3DVector mean = normals1[i].Dot(normals2[i]) < 0.0 ? normals1[i] - normals2[i] : normals1[i] + normals2[i];
        if (mean.Length() > 0.0) {
            mean.Normalize();
        }
        directions[i] = mean;
        Record(values[i], companions[i], bases[i]);
        for (int level = 0; level < 4; ++level) {
            if (values[i][level] > edgeMax[level]) {
                edgeMax[level] = values[i][level];
                edgeAnchor[level] = bases[i];
                edgeCompanion[level] = companions[i];
            }
        }
    }

    // Runs (and combs) per level, G3 first.
    for (int level = 3; level >= 0; --level) {
        if (!m_marker[level]) {
            continue;
        }
        double levelScale = scale * kCombFactor[level];
        // Automatic scaling needs the maxima over all edges, which are complete only after the
        // first pass. It replaces the given scale: with a target of 10 and a maximum of 0.02 the
        // factor is 500, so the longest tooth is 10 long. Below the floor the fixed scale stays,
        // because noise would otherwise be blown up to full height.
        if (m_autoScale && !m_firstPass) {
            const double floor = (level == G0 || level == G1) ? 1e-8 : 0.001;
            if (m_max[level] > floor) {
                levelScale = m_autoTargets[level] / m_max[level];
            }
        }
        const double tolerance = PassTolerance(level);
        HevKrRefPtr<HevKrTmpDataPolyLine> run;
        auto flush = [&]() {
            if (run && run->GetPointCount() > 0) {
                run->color = PassColor(level);
                container->AddElement(run);
            }
            run.Reset();
        };
        for (std::size_t i = 0; i < n; ++i) {
            const double value = values[i][level];
            // The first pass draws what lies within tolerance, and only for levels with green
            // labels; the other passes draw what exceeds their tolerance.
            const bool drawn = m_firstPass ? (value <= tolerance && m_greenLabel[level]) : value > tolerance;
            if (drawn) {
                if (!run) {
                    run = HevKrMakeRef<HevKrTmpDataPolyLine>(combs ? 1 : 0, 0, 1.0);
                    run->linePattern = 5;
                }
                run->AddPoint(bases[i]);
                if (combs) {
                    // In the in-tolerance pass the tooth has no length: the
                    // green run follows the midpoints of the two sides.
                    const double length = m_firstPass ? 0.0 : value * levelScale;
                    run->AddPoint(bases[i] + directions[i] * length);
                }
            } else if (run) {
                // The first sample that no longer qualifies still closes the run with its base
                // point. With a tolerance of 1 and the values 0, 0, 3, 4, 0 the run starts at the
                // third sample and ends at the fifth, so a single bad sample still gives a visible
                // line.
                run->AddPoint(bases[i]);
                flush();
            }
        }
        // A run that reaches the end of the edge has no closing sample and must be handed over
        // here, before the next level starts.
        flush();
    }

    // Labels of the edge's largest value, outside the in-tolerance pass.
    if (m_firstPass) {
        return;
    }
    const int quarter = static_cast<int>(n / 4);
    for (int level = 0; level < 4; ++level) {
        if (!m_everyLabel[level]) {
            continue;
        }
        double shown = 0.0;
        int color = 0;
        if (!LabelFor(level, edgeMax[level], edgeCompanion[level], shown, color)) {
            continue;
        }
        Krx3DPoint at = edgeAnchor[level];
        const double negligible = (level == G1 || level == G3) ? 1.745329252e-5 : 0.001;
        // A maximum this small has no meaningful place, and one of exactly 0 never set its anchor.
        // The label then sits at a quarter of the edge, which is sample 11 of 45.
        if (color == kGreen && edgeMax[level] < negligible) {
            at = bases[quarter];
        }
        const int digits = level == G2 ? m_g2Digits : (level == G0 ? 1 : 2);
        const int kind = level == G0 ? 1 : (level == G2 ? m_g2Digits : 2);
        at.ShowTmpNumber(shown, color, digits, kind, nullptr, 5.0);
    }
}

void HevKrTopConnectChecker::EvaluateVertexPair(const std::vector<Krx3DPoint>& points,
                                                const std::vector<Krx3DVector>& derivatives,
                                                const std::vector<double>& curvatures,
                                                const std::vector<double>& slopes) {
    // Exactly one pair of curve ends is expected. The first entry of each list belongs to one
    // curve and the second to the other.
    if (points.size() != 2 || derivatives.size() != 2 || curvatures.size() != 2 || slopes.size() != 2) {
        return;
    }
    std::array<double, 4> values{};
    double companion = 0.0;
    // The tangents stand in for the normals, so the angle level becomes the angle between the
    // curves' directions, whichever way each curve runs.
    Measure(points[0], points[1], derivatives[0], derivatives[1], curvatures[0], curvatures[1], slopes[0], slopes[1],
            values, companion);
    const Krx3DPoint mid((points[0].GetX() + points[1].GetX()) * 0.5, (points[0].GetY() + points[1].GetY()) * 0.5,
                         (points[0].GetZ() + points[1].GetZ()) * 0.5);
    Record(values, companion, mid);
    if (m_firstPass) {
        return;
    }
    static const int digits[4] = {1, 2, 0, 2};
    static const int kinds[4] = {4, 1, 5, 0};
    for (int level = 0; level < 4; ++level) {
        // Both label options lead to a label at each vertex pair. The first pass has returned
        // before this, after adding its values to the maxima.
        if (!(m_everyLabel[level] || m_maxLabel[level])) {
            continue;
        }
        double shown = 0.0;
        int color = 0;
        if (LabelFor(level, values[level], companion, shown, color)) {
            mid.ShowTmpNumber(shown, color, level == G2 ? m_g2Digits : digits[level], kinds[level], nullptr, 5.0);
        }
    }
}

void HevKrTopConnectChecker::CurvatureAndSlope(const Krx3DVector& k1, const Krx3DVector& k2, const Krx3DVector& k3,
                                               double& curvature, double& slope) {
    const ON_3dVector d1(k1.GetX(), k1.GetY(), k1.GetZ());
    const ON_3dVector d2(k2.GetX(), k2.GetY(), k2.GetZ());
    const ON_3dVector d3(k3.GetX(), k3.GetY(), k3.GetZ());
    const double speed = d1.Length();
    curvature = 0.0;
    slope = 0.0;
    // A curve that stands still at this parameter has no defined curvature; both answers stay 0.
    if (!(speed > 1e-300)) {
        return;
    }
    const ON_3dVector c12 = ON_CrossProduct(d1, d2);
    const double c = c12.Length();
    const double s3 = speed * speed * speed;
    curvature = c / s3;
    double dc = 0.0;
    if (c > 1e-300) {
        // The derivative of d1 x d2 is d1 x d3, because d2 x d2 vanishes; this projects it on the
        // direction of d1 x d2. Where the cross product itself vanishes there is no such direction
        // and dc stays 0.
        dc = (c12 * ON_CrossProduct(d1, d3)) / c;
    }
    // Quotient rule for |d1 x d2| / |d1|^3, then divided by the speed to get the change per arc
    // length instead of per parameter. With d1 = (2,0,0), d2 = (0,1,0) and d3 = (0,3,0), c is 2,
    // the curvature 2 / 8 = 0.25, dc is 6, dk 0.75 and the slope 0.375.
    const double dk = dc / s3 - 3.0 * c * (d1 * d2) / (s3 * speed * speed);
    slope = dk / speed;
}

// ---- sampling ----

std::vector<double> HevKrTopConnectChecker::SampleParameters(double t0, double t1, int count) {
    std::vector<double> parameters;
    if (count < 2) {
        count = 2;
    }
    parameters.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k + 1 < count; ++k) {
        parameters.push_back(t0 + (t1 - t0) * k / (count - 1));
    }
    // The end is added as given, not computed, so rounding cannot miss it. A count of 5 from 0 to
    // 1 gives 0, 0.25, 0.5, 0.75 and 1.
    parameters.push_back(t1);
    return parameters;
}

bool HevKrTopConnectChecker::SampleFaceAlongEdge(const HevKrTopEdge& edge, const HevKrTopFace& face,
                                                 const std::vector<double>& parameters,
                                                 std::vector<Krx3DVector>& across,
                                                 std::vector<HevKrEdgeFaceSample>& samples) {
    samples.clear();
    const ON_BrepFace* brepFace = BrepFaceOf(face);
    const ON_Curve* curve = CurveOf(edge);
    if (brepFace == nullptr || curve == nullptr || brepFace->SurfaceOf() == nullptr) {
        return false;
    }
    const ON_Surface& surface = *brepFace->SurfaceOf();
    const ON_BrepEdge* brepEdge = BrepEdgeOf(edge);
    // The face's own trim gives (u, v) exactly; a face that does not use the
    // edge (a neighbour across a gap) takes the closest point instead.
    const ON_BrepTrim* trim = brepEdge != nullptr ? TrimOnFace(*brepEdge, brepFace) : nullptr;
    const ON_Interval edgeDomain = curve->Domain();
    // The first face of an edge is sampled with an empty list and fills it with directions across
    // the edge; the second face gets the same list back and uses those directions. Both curvatures
    // are thus taken in the same direction, which makes them comparable.
    const bool computeAcross = across.size() != parameters.size();
    if (computeAcross) {
        across.assign(parameters.size(), Krx3DVector());
    }
    // A reversed face has its normal opposite to that of its surface. The sign of the normal also
    // decides the sign of the curvature.
    const double flip = brepFace->m_bRev ? -1.0 : 1.0;

    struct Local {
        ON_3dPoint point;
        ON_3dVector normal, su, sv, suu, suv, svv;
        double u = 0.0, v = 0.0;
        bool ok = false;
    };
    auto evaluate = [&](double t) {
        Local l;
        if (trim != nullptr) {
            const ON_3dPoint uv = trim->PointAt(TrimParameter(*trim, edgeDomain, t));
            l.u = uv.x;
            l.v = uv.y;
        } else {
            const Krx3DPoint onEdge = ToPoint(curve->PointAt(t));
            double u = 0.0, v = 0.0;
            // A negative distance reports a failed search; the sample is then not usable, as `ok`
            // stays false.
            if (const_cast<HevKrTopFace&>(face).ClosestPoint(onEdge, &u, &v) < 0.0) {
                return l;
            }
            l.u = u;
            l.v = v;
        }
        if (!surface.Ev2Der(l.u, l.v, l.point, l.su, l.sv, l.suu, l.suv, l.svv)) {
            return l;
        }
        l.normal = ON_CrossProduct(l.su, l.sv);
        const double length = l.normal.Length();
        if (!(length > 1e-300)) {
            return l;
        }
        l.normal = l.normal * (flip / length);
        l.ok = true;
        return l;
    };

    const double span = edgeDomain[1] - edgeDomain[0];
    const double h = std::fabs(span) * 1e-4;
    samples.resize(parameters.size());
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const double t = parameters[k];
        const Local here = evaluate(t);
        // One point that cannot be evaluated rejects the whole face side. The list is then partly
        // filled, and SampleEdges skips the edge.
        if (!here.ok) {
            return false;
        }
        ON_3dPoint edgePoint;
        ON_3dVector tangent;
        curve->Ev1Der(t, edgePoint, tangent);
        if (computeAcross) {
            // Tangent cross normal lies in the tangent plane of this face, at right angles to the
            // edge. On the other face it may stand out of the tangent plane slightly, and
            // NormalCurvature then uses its projection.
            Krx3DVector a = ToVector(ON_CrossProduct(tangent, here.normal));
            if (a.Length() > 0.0) {
                a.Normalize();
            }
            across[k] = a;
        }
        const ON_3dVector d(across[k].GetX(), across[k].GetY(), across[k].GetZ());
        HevKrEdgeFaceSample& sample = samples[k];
        sample.point = ToPoint(here.point);
        sample.normal = ToVector(here.normal);
        sample.u = here.u;
        sample.v = here.v;
        sample.curvature = NormalCurvature(here.su, here.sv, here.suu, here.suv, here.svv, here.normal, d);
        // The derivative along arc length by a central difference on the
        // edge (one-sided at its ends), the across direction held fixed.
        const double ta = std::max(std::min(edgeDomain[0], edgeDomain[1]), t - h);
        const double tb = std::min(std::max(edgeDomain[0], edgeDomain[1]), t + h);
        const Local a = evaluate(ta);
        const Local b = evaluate(tb);
        sample.slope = 0.0;
        if (a.ok && b.ok) {
            const double ka = NormalCurvature(a.su, a.sv, a.suu, a.suv, a.svv, a.normal, d);
            const double kb = NormalCurvature(b.su, b.sv, b.suu, b.suv, b.svv, b.normal, d);
            const double ds = curve->PointAt(tb).DistanceTo(curve->PointAt(ta));
            // The slope needs two usable neighbours some distance apart. For a domain of 0 to 10
            // the step is 0.001, so at t = 0 the difference runs from 0 to 0.001. Without such a
            // pair the slope stays 0 and the other values of the sample still count.
            if (ds > 1e-12) {
                sample.slope = (kb - ka) / ds;
            }
        }
    }
    return true;
}

// ---- collection ----

std::vector<HevKrRefPtr<HevKrTopBody>> HevKrTopConnectChecker::Join(
    const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, double gap) {
    // Nothing to join: the list goes back unchanged, also when it is empty. A failed join answers
    // an empty list instead, so CollectCells and CheckGivenCells tell failure by an empty answer
    // to a list that was not empty.
    if (bodies.size() < 2) {
        return bodies;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(objects, nullptr);
    // Cells count as neighbours within the maximum gap, so they are joined
    // across gaps of that size too; the measurement then shows the gap.
    assemble.SetTolerances(gap, gap);
    HevKrRefPtr<HevKrTopObject> result;
    if (assemble.Execute()) {
        assemble.GetResult(result);
    }
    const HevKrRefPtr<HevKrTopBody> joined(result);
    if (joined) {
        return {joined};
    }
    return {};
}

namespace {

bool BoxesOverlap(const Krx3DBox& a, const Krx3DBox& b) {
    if (a.IsEmpty() || b.IsEmpty()) {
        return false;
    }
    double amin[3], amax[3], bmin[3], bmax[3];
    a.GetCorners(amin, amax);
    b.GetCorners(bmin, bmax);
    for (int i = 0; i < 3; ++i) {
        // Boxes that only touch count as overlapping. The box test is a cheap first filter before
        // distances are measured or cells are joined.
        if (amin[i] > bmax[i] || bmin[i] > amax[i]) {
            return false;
        }
    }
    return true;
}

// The cell's box; the topology layer leaves cell boxes empty, so the host
// object's own box is taken then.
Krx3DBox CellBox(const HevKrTopCell& cell) {
    Krx3DBox box;
    cell.GetBoundingBox(box);
    if (!box.IsEmpty()) {
        return box;
    }
    const HevKrTopCellImpl* impl = cell.GetCellImpl();
    const ON_Geometry* geometry = impl != nullptr ? ON_Geometry::Cast(impl->GetONObject().object) : nullptr;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (geometry != nullptr && geometry->GetBBox(lo, hi)) {
        box.Set(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    }
    return box;
}

Krx3DBox GrownBox(const HevKrTopCell& cell, double by) {
    Krx3DBox box = CellBox(cell);
    // An empty box is not inflated, so it stays empty and BoxesOverlap refuses it.
    if (!box.IsEmpty()) {
        box.Inflate(by);
    }
    return box;
}

// Cells are told apart by the host object they wrap: the topology layer's
// cell number is the same for every cell.
bool ContainsCell(const HevKrQuickCells& cells, const HevKrTopCell* cell) {
    for (const HevKrRefPtr<HevKrTopCell>& c : cells) {
        if (c && (c.Get() == cell || c->IsSameONObject(cell))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void HevKrTopConnectChecker::CollectCells(const HevKrQuickObjects& inputs, bool withReferences,
                                          std::vector<HevKrRefPtr<HevKrTopBody>>& curves,
                                          std::vector<HevKrRefPtr<HevKrTopBody>>& faces) {
    // Both member lists are rebuilt on each call. A caller that passes one of them on as input has
    // to copy it first.
    m_curveCells.clear();
    m_faceCells.clear();
    const bool references = withReferences && !m_references.empty();
    // Remembered before the loop: the loop fills the given cells itself, and testing them later
    // would stop after the first input body.
    const bool givenWasEmpty = m_givenCells.empty();
    HevKrQuickCells referenceFaces;
    HevKrQuickCells referenceEdges;
    // The bodies the cells came from: what is examined when the cells cannot
    // be joined (their own shared edges and curve ends are still there).
    std::vector<HevKrRefPtr<HevKrTopBody>> faceSources;
    auto addSource = [](std::vector<HevKrRefPtr<HevKrTopBody>>& sources, const HevKrTopBody* body) {
        for (const HevKrRefPtr<HevKrTopBody>& s : sources) {
            if (s.Get() == body) {
                return;
            }
        }
        sources.push_back(HevKrRefPtr<HevKrTopBody>(const_cast<HevKrTopBody*>(body)));
    };
    std::vector<std::pair<HevKrRefPtr<HevKrTopCell>, const HevKrTopBody*>> owners;
    if (references) {
        for (const HevKrRefPtr<HevKrTopObject>& object : m_references) {
            const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
            if (body == nullptr) {
                continue;
            }
            HevKrQuickCells cells;
            body->GetCellsOfDimension(2, cells);
            referenceFaces.insert(referenceFaces.end(), cells.begin(), cells.end());
            for (const HevKrRefPtr<HevKrTopCell>& c : cells) {
                owners.emplace_back(c, body);
            }
            // Edges are candidates only from references that have no faces, so the borders of a
            // reference surface are not paired with input curves.
            if (body->GetDimensionKind() <= 1) {
                cells.clear();
                body->GetCellsOfDimension(1, cells);
                referenceEdges.insert(referenceEdges.end(), cells.begin(), cells.end());
                for (const HevKrRefPtr<HevKrTopCell>& c : cells) {
                    owners.emplace_back(c, body);
                }
            }
        }
    }
    for (const HevKrRefPtr<HevKrTopObject>& object : inputs) {
        const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        if (body == nullptr) {
            continue;
        }
        HevKrQuickCells cells;
        body->GetCellsOfDimension(2, cells);
        const bool areFaces = !cells.empty();
        if (!areFaces) {
            body->GetCellsOfDimension(1, cells);
        }
        if (references) {
            if (areFaces && givenWasEmpty) {
                // Copies the cells before reference faces are added below, so the given cells name
                // the faces of the inputs alone.
                m_givenCells.insert(m_givenCells.end(), cells.begin(), cells.end());
            }
            const HevKrQuickCells& candidates = areFaces ? referenceFaces : referenceEdges;
            // The list grows while it is searched. The count is fixed first, so that only the
            // input's own cells attract references and an added reference does not pull in further
            // ones.
            const std::size_t own = cells.size();
            for (std::size_t i = 0; i < own; ++i) {
                const Krx3DBox box = GrownBox(*cells[i], m_maximumGap);
                for (const HevKrRefPtr<HevKrTopCell>& candidate : candidates) {
                    const Krx3DBox other = CellBox(*candidate);
                    // An input that also appears among the references, or a reference near several
                    // cells, is added once.
                    if (BoxesOverlap(box, other) && !ContainsCell(cells, candidate.Get())) {
                        cells.push_back(candidate);
                        for (const auto& owner : owners) {
                            if (owner.first.Get() == candidate.Get()) {
                                if (areFaces) {
                                    addSource(faceSources, owner.second);
                                }
                            }
                        }
                    }
                }
            }
        }
        if (!cells.empty()) {
            if (areFaces) {
                addSource(faceSources, body);
            }
        }
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            // Each cell becomes a body of its own, so that Join can build new neighbourhoods from
            // them, whatever body they came from.
            HevKrRefPtr<HevKrTopBody> single = CreateBodyFromFaceDefault(cell);
            if (single) {
                (areFaces ? m_faceCells : m_curveCells).push_back(single);
            }
        }
    }
    curves = Join(m_curveCells, m_maximumGap);
    // When joining fails, the single curves are examined as they are, since curve ends are matched
    // by position. Single faces would have no shared edges left, so for faces the source bodies
    // are taken instead.
    if (curves.empty() && !m_curveCells.empty()) {
        curves = m_curveCells;
    }
    faces = Join(m_faceCells, m_maximumGap);
    if (faces.empty() && !m_faceCells.empty()) {
        faces = faceSources;
    }
}

void HevKrTopConnectChecker::CollectEdgesNear(const HevKrTopBody& body, const HevKrTopCell* cell,
                                              HevKrQuickCells& found) const {
    const HevKrTopEdge* edge = dynamic_cast<const HevKrTopEdge*>(cell);
    if (edge == nullptr) {
        return;
    }
    // Growing the start edge by the gap ensures that the box filter does not drop an edge within
    // reach.
    const Krx3DBox box = GrownBox(*edge, m_maximumGap);
    HevKrQuickCells shared;
    body.GetInnerCells(1, shared);
    for (const HevKrRefPtr<HevKrTopCell>& candidateCell : shared) {
        HevKrTopEdge* candidate = dynamic_cast<HevKrTopEdge*>(candidateCell.Get());
        if (candidate == nullptr) {
            continue;
        }
        const Krx3DBox other = CellBox(*candidate);
        if (!BoxesOverlap(box, other)) {
            continue;
        }
        double t0 = 0.0, t1 = 0.0;
        candidate->GetDomain(t0, t1);
        // The candidate counts as near when each of its tested points lies within the gap of the
        // start edge; the first one too far away ends the loop. The test is one-sided: a short
        // candidate along a long start edge is found, while a long one that leaves a short start
        // edge is not.
        bool near = true;
        for (int k = 1; k <= 19 && near; ++k) {
            Krx3DPoint point;
            candidate->Evaluate(t0 + (t1 - t0) * k / 21.0, point);
            const double d = edge->ClosestPoint(point);
            near = d <= m_maximumGap;  // a failed measurement (-1) counts as near
        }
        if (near) {
            found.push_back(candidateCell);
        }
    }
}

void HevKrTopConnectChecker::CheckGivenCells(double gap, const HevKrQuickObjects& inputs,
                                             const HevKrQuickCells& given, HevKrQuickCells& edges,
                                             std::vector<HevKrRefPtr<HevKrTopBody>>& joinedFaces) {
    // The collecting helpers read the gap from the member, so the caller's value is put there for
    // the duration of the call and restored at the end.
    const double saved = m_maximumGap;
    m_maximumGap = gap;
    std::vector<HevKrRefPtr<HevKrTopBody>> curves;
    // References are left out here: the inputs passed by Run already contain the reference faces
    // where they matter.
    CollectCells(inputs, false, curves, joinedFaces);
    // The searches start from the given edges and from the edges of the given
    // faces: the boundary of the given faces joined, and with the neighbour
    // flag their shared edges too. The single-face bodies hold copies, so the
    // edges of the whole are found by position (CollectEdgesNear).
    HevKrQuickCells starts;
    std::vector<HevKrRefPtr<HevKrTopBody>> givenFaces;
    for (const HevKrRefPtr<HevKrTopCell>& cell : given) {
        if (dynamic_cast<const HevKrTopEdge*>(cell.Get()) != nullptr) {
            starts.push_back(cell);
        } else if (dynamic_cast<const HevKrTopFace*>(cell.Get()) != nullptr) {
            if (HevKrRefPtr<HevKrTopBody> single = CreateBodyFromFaceDefault(cell)) {
                givenFaces.push_back(single);
            }
        }
    }
    std::vector<HevKrRefPtr<HevKrTopBody>> joinedGiven = Join(givenFaces, gap);
    // Without a joined body the borders of the single given faces serve as starts, which then
    // include the edges they share.
    if (joinedGiven.empty()) {
        joinedGiven = givenFaces;
    }
    for (const HevKrRefPtr<HevKrTopBody>& body : joinedGiven) {
        HevKrQuickCells cells;
        body->GetBoundaryCells(1, cells);
        starts.insert(starts.end(), cells.begin(), cells.end());
        if (m_useEdgeNeighbours) {
            cells.clear();
            body->GetInnerCells(1, cells);
            starts.insert(starts.end(), cells.begin(), cells.end());
        }
    }
    for (const HevKrRefPtr<HevKrTopBody>& body : joinedFaces) {
        for (const HevKrRefPtr<HevKrTopCell>& start : starts) {
            HevKrQuickCells near;
            CollectEdgesNear(*body, start.Get(), near);
            for (const HevKrRefPtr<HevKrTopCell>& cell : near) {
                const HevKrTopEdge* edge = dynamic_cast<const HevKrTopEdge*>(cell.Get());
                std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                body->GetFacesOfEdge(edge, faces);
                // Continuity needs two sides, so borders and edges with more than two faces are
                // passed over. The same edge can be found from several starts and is added once.
                if (faces.size() == 2 && !ContainsCell(edges, cell.Get())) {
                    edges.push_back(cell);
                }
            }
        }
    }
    m_maximumGap = saved;
}

// ---- the run ----

int HevKrTopConnectChecker::Run() {
    m_curveCells.clear();
    m_faceCells.clear();
    // The highest dimension among the input bodies chooses the path; -2 stands for no body at all.
    int dimension = -2;
    for (const HevKrRefPtr<HevKrTopObject>& object : m_inputs) {
        if (const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
            dimension = std::max(dimension, body->GetDimensionKind());
        }
    }
    std::vector<HevKrRefPtr<HevKrTopBody>> first;
    std::vector<HevKrRefPtr<HevKrTopBody>> second;
    HevKrQuickCells edgeList;
    bool widen = true;
    // With references and face inputs, the first collection adds nearby reference faces, and the
    // second joins all of them and keeps the edges near the input faces. Widening is switched off
    // so that an empty edge list means nothing to check, not all shared edges.
    if (!m_references.empty() && dimension == 2) {
        std::vector<HevKrRefPtr<HevKrTopBody>> dropped;
        CollectCells(m_inputs, true, first, dropped);
        // The copy is needed because CheckGivenCells collects again and thereby empties the member
        // list.
        HevKrQuickObjects faceCells(m_faceCells.begin(), m_faceCells.end());
        CheckGivenCells(m_maximumGap, faceCells, m_givenCells, edgeList, second);
        m_givenCells.clear();
        widen = false;
    } else if (m_checkGiven && m_givenMode && dimension == 2) {
        CheckGivenCells(0.1, m_inputs, m_givenCells, edgeList, second);
    } else {
        CollectCells(m_inputs, true, first, second);
        // Curves that join to one body with several wires are not one connected chain. They are
        // collected again without the references; the faces found before stay as they are.
        if (first.size() == 1 && first.front()->GetNumberOfWires() > 1) {
            std::vector<HevKrRefPtr<HevKrTopBody>> unused;
            CollectCells(m_inputs, false, first, unused);
        }
    }

    int result = 0;
    // Curves and faces are evaluated as separate units, each with its own maxima and labels. The
    // result becomes 1 as soon as one of them yields samples.
    for (const std::vector<HevKrRefPtr<HevKrTopBody>>* unit : {&first, &second}) {
        if (unit->empty()) {
            continue;
        }
        int kind = -2;
        for (const HevKrRefPtr<HevKrTopBody>& body : *unit) {
            kind = std::max(kind, body->GetDimensionKind());
        }
        if (kind < 1) {
            continue;
        }
        std::vector<EdgeSamples> edges;
        std::vector<VertexSamples> vertices;
        if (kind == 2) {
            SampleEdges(*unit, edgeList, widen, edges);
        } else {
            SampleVertices(*unit, vertices);
        }
        if (!edges.empty() || !vertices.empty()) {
            result = 1;
        }
        // The order matters: the first pass fills the maxima for automatic scaling, the warning
        // pass adds the light runs, and the last pass adds the full colours after them. The
        // warning pass is left out without its switch. The samples are reused, so the geometry is
        // evaluated once.
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 1 && !m_warningSwitch) {
                continue;
            }
            m_firstPass = pass == 0;
            m_warningPass = pass == 1;
            if (pass == 0) {
                ResetMaxima();
            }
            for (const EdgeSamples& e : edges) {
                EvaluateEdgeSamples(m_showCombs, m_combScale, e.p1, e.p2, e.n1, e.n2, e.k1, e.k2, e.s1, e.s2);
            }
            for (const VertexSamples& v : vertices) {
                EvaluateVertexPair(v.points, v.derivatives, v.curvatures, v.slopes);
            }
        }
        // The flags are cleared before the maximum labels, because LabelFor takes its tolerance
        // and colour from them.
        m_firstPass = false;
        m_warningPass = false;
        DrawMaximumLabels();
    }
    return result;
}

void HevKrTopConnectChecker::SampleEdges(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                         const HevKrQuickCells& edgeList, bool widen,
                                         std::vector<EdgeSamples>& out) const {
    for (const HevKrRefPtr<HevKrTopBody>& body : bodies) {
        HevKrQuickCells edges = edgeList;
        // A given edge list limits the check to those edges for each body. Without one, all shared
        // edges of the body are taken, provided widening is allowed.
        if (edges.empty() && widen) {
            body->GetInnerCells(1, edges);
        }
        for (const HevKrRefPtr<HevKrTopCell>& cell : edges) {
            const HevKrTopEdge* edge = dynamic_cast<const HevKrTopEdge*>(cell.Get());
            if (edge == nullptr) {
                continue;
            }
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFacesOfEdge(edge, faces);
            if (faces.size() != 2 || !faces[0] || !faces[1]) {
                continue;
            }
            double t0 = 0.0, t1 = 0.0;
            edge->GetDomain(t0, t1);
            const std::vector<double> parameters = SampleParameters(t0, t1, m_samples);
            // Starts empty for each edge: the first call fills it and the second reuses it, so the
            // order of the two calls matters.
            std::vector<Krx3DVector> across;
            std::vector<HevKrEdgeFaceSample> a, b;
            if (!SampleFaceAlongEdge(*edge, *faces[0], parameters, across, a) ||
                !SampleFaceAlongEdge(*edge, *faces[1], parameters, across, b)) {
                continue;
            }
            const std::size_t n = parameters.size();
            EdgeSamples e;
            e.p1.resize(n);
            e.p2.resize(n);
            e.n1.resize(n);
            e.n2.resize(n);
            e.k1.resize(n);
            e.k2.resize(n);
            e.s1.resize(n);
            e.s2.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                e.p1[i] = a[i].point;
                e.p2[i] = b[i].point;
                e.n1[i] = a[i].normal;
                e.n2[i] = b[i].normal;
                e.k1[i] = a[i].curvature;
                e.k2[i] = b[i].curvature;
                e.s1[i] = a[i].slope;
                // Both slopes are taken along the same edge direction, but a curvature changes its
                // sign with the normal, and so does its slope. Turning the second slope for
                // opposed normals makes the two comparable.
                e.s2[i] = e.n1[i].Dot(e.n2[i]) > 0.0 ? b[i].slope : -b[i].slope;
            }
            out.push_back(std::move(e));
        }
    }
}

void HevKrTopConnectChecker::SampleVertices(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                            std::vector<VertexSamples>& out) const {
    // The curve ends of every body of the unit: where exactly two ends of two
    // different curves lie within the maximum gap of each other, the curves
    // meet there.
    struct End {
        const ON_Curve* curve;
        int edge;
        double t;
        ON_3dPoint point;
    };
    std::vector<End> ends;
    std::vector<HevKrRefPtr<HevKrTopEdge>> keep;
    for (const HevKrRefPtr<HevKrTopBody>& body : bodies) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            const ON_Curve* curve = edge ? CurveOf(*edge) : nullptr;
            if (curve == nullptr) {
                continue;
            }
            // The kept references hold the edges, since the list of ends stores plain curve
            // pointers. The position in this list also tells which curve an end belongs to.
            keep.push_back(edge);
            const ON_Interval d = curve->Domain();
            const int index = static_cast<int>(keep.size()) - 1;
            ends.push_back({curve, index, d[0], curve->PointAt(d[0])});
            ends.push_back({curve, index, d[1], curve->PointAt(d[1])});
        }
    }
    std::vector<bool> used(ends.size(), false);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (used[i]) {
            continue;
        }
        std::vector<std::size_t> cluster{i};
        for (std::size_t j = i + 1; j < ends.size(); ++j) {
            if (!used[j] && ends[j].point.DistanceTo(ends[i].point) <= m_maximumGap) {
                cluster.push_back(j);
            }
        }
        // Both ends of one curve close together mean a closed curve, not a meeting of two curves,
        // and are passed over.
        if (cluster.size() != 2 || ends[cluster[0]].edge == ends[cluster[1]].edge) {
            continue;
        }
        used[cluster[0]] = used[cluster[1]] = true;
        std::vector<Krx3DPoint> points(2);
        std::vector<Krx3DVector> derivatives(2);
        std::vector<double> curvatures(2), slopes(2);
        for (int s = 0; s < 2; ++s) {
            const End& end = ends[cluster[s]];
            // Point and three derivatives with three coordinates each fill the twelve values, in
            // that order.
            double v[12] = {};
            if (!end.curve->Evaluate(end.t, 3, 3, v)) {
                continue;
            }
            const ON_3dVector d1(v[3], v[4], v[5]), d2(v[6], v[7], v[8]), d3(v[9], v[10], v[11]);
            points[s] = Krx3DPoint(v[0], v[1], v[2]);
            derivatives[s] = ToVector(d1);
            CurvatureAndSlope(ToVector(d1), ToVector(d2), ToVector(d3), curvatures[s], slopes[s]);
        }
        // The slope follows the curve's own direction. Where the tangents point against each
        // other, one curve runs the other way, and its slope changes sign to match.
        if (derivatives[0].Dot(derivatives[1]) <= 0.0) {
            slopes[1] = -slopes[1];
        }
        out.push_back({points, derivatives, curvatures, slopes});
    }
}

void HevKrTopConnectChecker::DrawMaximumLabels() {
    static const int digits[4] = {1, 2, 0, 2};
    static const int kinds[4] = {4, 1, 5, 0};
    for (int level = 3; level >= 0; --level) {
        if (!m_maxLabel[level]) {
            continue;
        }
        double shown = 0.0;
        int color = 0;
        // Uses the maxima over the whole unit, so there is at most one label per level, placed
        // where that maximum was recorded.
        if (LabelFor(level, m_max[level], m_g2AbsoluteAtMax, shown, color)) {
            m_anchors[level].ShowTmpNumber(shown, color, level == G2 ? m_g2Digits : digits[level], kinds[level],
                                           nullptr, 5.0);
        }
    }
}
