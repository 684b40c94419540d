/*
 * Builds a swept surface: a profile is carried along an interval of a spine while its two sides
 * follow guides given as curves, curves on surfaces, or faces. The setters store the input, and
 * Solve drives the run: it cuts the guides to the interval, measures the start width, picks the
 * step count and hands over to SolveAlongCurves or SolveOnFaces. The unknowns of a section sit in
 * one flat array whose order is fixed in SetStartValues and counted out again in
 * SetFaceStartValues and GetSectionEnds, so these three must change together.
 */
#include "operators/surfaces/HevKrProfileSegment.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrFile.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxIntegration.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNewMovingFrame.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"
#include "operators/surfaces/HevKrProfileGuideTable.h"
#include "operators/surfaces/HevKrTopDirectionalEvaluator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

// Two points of a guide closer than this close it.
constexpr double kSegmentClosedGap = 0.001;
// A guide point counts as lying in a profile plane when it is off the plane
// by at most this share of its distance from the plane's origin (or by the
// sampling step): a guide that starts just beyond the plane, as a guide
// beside a climbing spine does, still has its start seen from the origin
// nearly in the plane, where a crossing of the plane a turn further on is
// farther away.
constexpr double kSegmentPlaneSlope = 0.25;

double SegmentDistance(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Straight distance between the two ends, not the arc length. A closed curve therefore gives 0,
// the same value as a null pointer.
double SegmentChord(const KrxNurbsMonoForm* curve) {
    if (curve == nullptr) {
        return 0.0;
    }
    double a[3], b[3];
    curve->Evaluate(curve->GetStartParameter(), a);
    curve->Evaluate(curve->GetEndParameter(), b);
    return SegmentDistance(a, b);
}

// The part of a copy of `curve` on [a, b] (a split end that lies within
// 0.001 of the domain end is not cut).
HevKrRefPtr<KrxNurbsMonoForm> SegmentCurvePart(const KrxNurbsMonoForm& curve, double a, double b) {
    auto part = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(curve));
    KrxNurbsMonoForm* cut = nullptr;
    // For a domain [0, 10] with a = 2 and b = 7 the first split leaves [2, 10] and the second [2,
    // 7]. A bound at or beyond the domain end is skipped, so callers may pass padded values
    // without clamping them.
    if (a > part->GetStartParameter()) {
        if (part->SplitRaw(a, true, &cut) != 0 && cut != nullptr) {
            // The split hands back the piece it took off as a reference of its own, which has to
            // be released here. Clearing the pointer keeps the second split from seeing the old
            // piece.
            cut->Release();
            cut = nullptr;
        }
    }
    if (b < part->GetEndParameter()) {
        if (part->SplitRaw(b, false, &cut) != 0 && cut != nullptr) {
            cut->Release();
            cut = nullptr;
        }
    }
    return part;
}

}  // namespace

// The profile solver is taken as a plain pointer and may be null, in which case Solve stops at
// once. The section knots start as one cubic span on [0, 1].
HevKrProfileSegment::HevKrProfileSegment(const HevKrRefPtr<HevKrConfig>& config, KrxSnapProfile* snapProfile,
                                         double tolerance, bool approximateDerivatives, bool runToTolerance,
                                         bool forceBezier)
    : m_config(config),
      m_snapProfile(snapProfile),
      m_tolerance(tolerance),
      m_approximateDerivatives(approximateDerivatives),
      m_runToTolerance(runToTolerance),
      m_forceBezier(forceBezier),
      m_sectionKnots(4, 0.0, 1.0, 0.001) {}

HevKrProfileSegment::~HevKrProfileSegment() = default;

// ---- configuration

void HevKrProfileSegment::SetGuideFaces(int guide1Mode, const HevKrRefPtr<HevKrTopBody>& guide1Support,
                                        const std::vector<HevKrRefPtr<HevKrTopFace>>& guide1Faces, int guide2Mode,
                                        const HevKrRefPtr<HevKrTopBody>& guide2Support,
                                        const std::vector<HevKrRefPtr<HevKrTopFace>>& guide2Faces, bool trim) {
    m_guide1Mode = guide1Mode;
    m_guide2Mode = guide2Mode;
    m_guide1Support = guide1Support;
    m_guide2Support = guide2Support;
    m_guide1Faces = guide1Faces;
    m_guide2Faces = guide2Faces;
    // One flag sets both switches, so cutting at the guides and extending to them cannot be chosen
    // apart through this call.
    m_cutAtGuides = trim;
    m_extendToGuides = trim;
    auto rebuild = [](const std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                      std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        surfaces.clear();
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (face) {
                face->GetTrimmedSurface(surface, true);
            }
            // A null face still adds a null entry. That keeps the surface list in step with the
            // face list, so that a face index is valid in both; code that picks a surface by index
            // must test it for null.
            surfaces.push_back(surface);
        }
    };
    rebuild(m_guide1Faces, m_guide1Surfaces);
    rebuild(m_guide2Faces, m_guide2Surfaces);
}

void HevKrProfileSegment::SetSpine(const HevKrRefPtr<KrxNurbsMonoForm>& spineCurve,
                                   const HevKrRefPtr<KrxNurbsPCurve>& spineSurfaceCurve,
                                   const HevKrRefPtr<KrxNurbsMonoForm>& profileCurve,
                                   const HevKrRefPtr<KrxNurbsMonoForm>& secondProfileCurve,
                                   const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& referenceCurves,
                                   const std::vector<int>& kinkKnots) {
    m_spineCurve = spineCurve;
    m_spineSurfaceCurve = spineSurfaceCurve;
    m_profileCurve = profileCurve;
    m_secondProfileCurve = secondProfileCurve;
    // Reset first, so that an empty list clears the reference of an earlier call. Of a longer list
    // just the first curve is kept, and ComputeScaleValue prefers it to the second profile.
    m_referenceCurve.Reset();
    if (!referenceCurves.empty()) {
        m_referenceCurve = referenceCurves.front();
    }
    m_kinkKnots = kinkKnots;
}

// Both values are parameters of the spine. They are stored unchecked; Solve refuses an interval
// whose end is not greater than its start.
void HevKrProfileSegment::SetInterval(double start, double end) {
    m_intervalStart = start;
    m_intervalEnd = end;
}

void HevKrProfileSegment::SetFrame(const HevKrRefPtr<KrxMovingFrame>& movingFrame, const Krx3DPoint& startPoint,
                                   const Krx3x3Matrix& startFrame, bool scaling, bool profileReversed) {
    m_movingFrame = movingFrame;
    m_startPoint = startPoint;
    m_startFrame = startFrame;
    m_scaling = scaling;
    m_profileReversed = profileReversed;
}

void HevKrProfileSegment::SetProfiles(const HevKrRefPtr<KrxNurbsProfile>& startProfile,
                                      const HevKrRefPtr<KrxNurbsProfile>& endProfile) {
    m_startProfile = startProfile;
    m_endProfile = endProfile;
}

void HevKrProfileSegment::SetGuideCurves(const HevKrRefPtr<KrxNurbsMonoForm>& guide1Curve,
                                         const HevKrRefPtr<KrxNurbsMonoForm>& guide2Curve,
                                         const HevKrRefPtr<KrxNurbsPCurve>& guide1SurfaceCurve,
                                         const HevKrRefPtr<KrxNurbsPCurve>& guide2SurfaceCurve,
                                         const std::vector<HevKrRefPtr<HevKrCurve>>& guide1EdgeCurves,
                                         const std::vector<HevKrRefPtr<HevKrCurve>>& guide2EdgeCurves,
                                         int guide1Continuity, int guide2Continuity) {
    m_guide1Curve = guide1Curve;
    m_guide2Curve = guide2Curve;
    m_guide1SurfaceCurve = guide1SurfaceCurve;
    m_guide2SurfaceCurve = guide2SurfaceCurve;
    m_guide1EdgeCurves = guide1EdgeCurves;
    m_guide2EdgeCurves = guide2EdgeCurves;
    m_guide1Continuity = guide1Continuity;
    m_guide2Continuity = guide2Continuity;
}

void HevKrProfileSegment::SetDump(bool dump, const HevKrRefPtr<HevKrFile>& file) {
    m_dump = dump;
    m_dumpFile = file;
}

// ---- results

void HevKrProfileSegment::GetContactInfos(std::vector<HevKrRefPtr<HevKrProfileContactInfo>>& out) const {
    if (&out == &m_contactChain) {
        return;
    }
    out = m_contactChain;
}

// Solve resets the surface on entry, so after a run that stops at its precondition check this
// hands out a null pointer and not the surface of an earlier run.
void HevKrProfileSegment::GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const {
    out = m_result;
}

// ---- the guide-table entry

namespace {

// The table is fetched on the first call and the reference is then held until the program ends.
// The result can be null, which is why the Entry methods below test it and fall back to false or
// 0.
const HevKrProfileGuideTable* SegmentGuideTable() {
    static HevKrRefPtr<HevKrProfileGuideTable> table = [] {
        HevKrRefPtr<HevKrProfileGuideTable> t;
        HevKrProfileGuideTable::GetInstance(t);
        return t;
    }();
    return table.Get();
}

}  // namespace

// The table is keyed by the modes of guide 1 and guide 2 and by scaling as 0 or 1. The other Entry
// methods use the same key, so a change of mode or scaling changes the layout of the unknowns too.
bool HevKrProfileSegment::EntrySnapPossible() const {
    const HevKrProfileGuideTable* t = SegmentGuideTable();
    return t != nullptr && t->IsSnapPossible(m_guide1Mode, m_guide2Mode, m_scaling ? 1 : 0);
}

int HevKrProfileSegment::EntryTranslations() const {
    const HevKrProfileGuideTable* t = SegmentGuideTable();
    return t != nullptr ? t->GetTranslationFreedom(m_guide1Mode, m_guide2Mode, m_scaling ? 1 : 0) : 0;
}

bool HevKrProfileSegment::EntryRotation() const {
    const HevKrProfileGuideTable* t = SegmentGuideTable();
    return t != nullptr && t->HasRotationFreedom(m_guide1Mode, m_guide2Mode, m_scaling ? 1 : 0);
}

bool HevKrProfileSegment::EntryStartSlides() const {
    const HevKrProfileGuideTable* t = SegmentGuideTable();
    return t != nullptr && t->StartSlides(m_guide1Mode, m_guide2Mode, m_scaling ? 1 : 0);
}

bool HevKrProfileSegment::EntryEndSlides() const {
    const HevKrProfileGuideTable* t = SegmentGuideTable();
    return t != nullptr && t->EndSlides(m_guide1Mode, m_guide2Mode, m_scaling ? 1 : 0);
}

// ---- variable layout

void HevKrProfileSegment::SetStartValues(KrxNewMovingFrame* movingFrame, double startAngle, double guide1Parameter,
                                         double guide2Parameter, int scaleStartType) {
    // The whole array starts at zero because the frame generator is given the full array and may
    // read entries that have no start value of their own.
    double v[kMaxVariables] = {};
    int n = 0;
    const double middle = m_profileCurve
                              ? 0.5 * (m_profileCurve->GetStartParameter() + m_profileCurve->GetEndParameter())
                              : 0.5;
    auto centreOf = [](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double& u, double& w) {
        u = 0.5;
        w = 0.5;
        if (!surfaces.empty() && surfaces.front()) {
            const KrxNurbsDiPar& s = *surfaces.front();
            u = 0.5 * (s.GetStartU() + s.GetEndU());
            w = 0.5 * (s.GetStartV() + s.GetEndV());
        }
    };
    // -1 marks a guide without a pair of surface parameters. SetFaceStartValues relies on it to
    // leave such a guide alone, so the indices of an earlier run must not survive.
    m_guide1VariableIndex = -1;
    m_guide2VariableIndex = -1;
    // The order from here on is the contract: start slide, guide 1 (one value for a curve, two for
    // a face), end slide, guide 2, translations, rotation, scale. An entry that does not apply
    // takes no slot, so the later ones move up.
    if (EntryStartSlides() && n < kMaxVariables) {
        v[n++] = middle;
    }
    if ((m_guide1Mode == 1 || m_guide1Mode == 2) && (m_guide1Curve || m_guide1SurfaceCurve) && n < kMaxVariables) {
        v[n++] = guide1Parameter;
    } else if ((m_guide1Mode == 3 || m_guide1Mode == 4) && n + 2 <= kMaxVariables) {
        centreOf(m_guide1Surfaces, v[n], v[n + 1]);
        m_guide1VariableIndex = n;
        n += 2;
    }
    if (EntryEndSlides() && n < kMaxVariables) {
        v[n++] = middle;
    }
    if ((m_guide2Mode == 1 || m_guide2Mode == 2) && (m_guide2Curve || m_guide2SurfaceCurve) && n < kMaxVariables) {
        v[n++] = guide2Parameter;
    } else if ((m_guide2Mode == 3 || m_guide2Mode == 4) && n + 2 <= kMaxVariables) {
        centreOf(m_guide2Surfaces, v[n], v[n + 1]);
        m_guide2VariableIndex = n;
        n += 2;
    }
    // Translations get no value of their own and start at zero; they just reserve their slots.
    n = std::min(kMaxVariables, n + EntryTranslations());
    // Taken before rotation and scale are added, so the count covers neither. With both slides,
    // two guide curves and one translation it is 5; rotation then goes to slot 5 and scale to slot
    // 6, as far as kMaxVariables leaves room.
    m_variableCount = n;
    if (EntryRotation() && n < kMaxVariables) {
        v[n++] = startAngle;
    }
    if (m_scaling && n < kMaxVariables) {
        // The solver can be started from different scales when one start leads nowhere useful. For
        // a computed value of 0.5 the types 0, 1 and 2 give 0.5, 0 and -0.5, and other types give
        // 1. The start width must be known by now, as the value is derived from it.
        const double s = ComputeScaleValue();
        switch (scaleStartType) {
        case 0:
            v[n] = s;
            break;
        case 1:
            v[n] = 0.0;
            break;
        case 2:
            v[n] = -s;
            break;
        default:
            v[n] = 2.0 * s;
            break;
        }
        ++n;
    }
    m_variables.assign(v, v + n);
    if (movingFrame != nullptr) {
        // The generator reads as many values as it has unknowns.
        movingFrame->SetUnknowns(v);
    }
}

void HevKrProfileSegment::SetFaceStartValues(double guide1Parameter, double guide2Parameter, const Krx3DPoint& point,
                                             bool project, int guide1FaceIndex, int guide2FaceIndex) {
    // SetStartValues leaves just as many entries as it filled, so the array is widened with zeros
    // before slots are written by index. That method has to run first, since it also sets the two
    // surface indices used below.
    if (m_variables.size() < static_cast<std::size_t>(kMaxVariables)) {
        m_variables.resize(static_cast<std::size_t>(kMaxVariables), 0.0);
    }
    const bool guide1Curve = (m_guide1Mode == 1 || m_guide1Mode == 2) && (m_guide1Curve || m_guide1SurfaceCurve);
    const bool guide2Curve = (m_guide2Mode == 1 || m_guide2Mode == 2) && (m_guide2Curve || m_guide2SurfaceCurve);
    const int k1 = EntryStartSlides() ? 1 : 0;
    if (guide1Curve) {
        m_variables[static_cast<std::size_t>(k1)] = guide1Parameter;
    }
    // Guide 2 follows all the variables of guide 1 (one for a curve, two
    // for a face) and the end-slides variable.
    const int guide1Count = guide1Curve ? 1 : (m_guide1Mode == 3 || m_guide1Mode == 4) ? 2 : 0;
    // With a start slide, a face as guide 1 and an end slide this is 1 + 2 + 1 = 4, the slot where
    // SetStartValues put guide 2.
    const int k2 = k1 + guide1Count + (EntryEndSlides() ? 1 : 0);
    if (guide2Curve && k2 < kMaxVariables) {
        m_variables[static_cast<std::size_t>(k2)] = guide2Parameter;
    }
    auto place = [&](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int face, int index) {
        // A negative face index means that no face was chosen, and a negative slot that the guide
        // has no surface parameters. Both leave the variables as they are.
        if (face < 0 || index < 0 || index + 1 >= kMaxVariables || face >= static_cast<int>(surfaces.size()) ||
            !surfaces[static_cast<std::size_t>(face)]) {
            return;
        }
        KrxNurbsDiPar* surface = surfaces[static_cast<std::size_t>(face)].Get();
        double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()),
                        0.5 * (surface->GetStartV() + surface->GetEndV())};
        if (project) {
            KrxNormalProjOnSurf projector(surface);
            // The projection starts at the middle of the domain and works on a copy, so when it
            // fails the middle stays in use and no half-finished foot point gets into the
            // variables.
            double foot[2] = {uv[0], uv[1]};
            if (projector.ProjectPoint(point, foot)) {
                uv[0] = foot[0];
                uv[1] = foot[1];
            }
        }
        m_variables[static_cast<std::size_t>(index)] = uv[0];
        m_variables[static_cast<std::size_t>(index + 1)] = uv[1];
    };
    place(m_guide1Surfaces, guide1FaceIndex, m_guide1VariableIndex);
    place(m_guide2Surfaces, guide2FaceIndex, m_guide2VariableIndex);
}

// ---- guide range

double HevKrProfileSegment::LocateGuideRange(const KrxNurbsMonoForm& guideCurve, HevKrRefPtr<KrxNurbsMonoForm>& piece) {
    // The piece is a copy of the full guide from the start, so each early return below leaves the
    // caller with a usable curve.
    piece = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(guideCurve));
    const double t0 = guideCurve.GetStartParameter();
    const double t1 = guideCurve.GetEndParameter();
    // A family (the rows of a support strip) is located by its first form.
    HevKrRefPtr<KrxNurbsMonoForm> located;
    if (guideCurve.GetNumberOfForms() > 1) {
        located = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(guideCurve.ExtractForm(0));
    }
    const KrxNurbsMonoForm& curve = located ? *located : guideCurve;
    double first[3], last[3];
    curve.Evaluate(t0, first);
    curve.Evaluate(t1, last);
    const bool closed = SegmentDistance(first, last) < kSegmentClosedGap;
    // Without a frame there are no profile planes to locate against, and an empty or invalid
    // domain cannot be sampled. The whole guide is then used from its start.
    if (!m_movingFrame || !(t1 > t0)) {
        return piece->GetStartParameter();
    }
    // Origin and plane normal (the frame's first axis, along the spine) at
    // the interval's start, middle and end.
    double origin[3][3], normal[3][3];
    // The start and end planes bound the wanted stretch. The middle plane decides which of the two
    // stretches between them is meant when the guide is closed.
    const double at[3] = {m_intervalStart, 0.5 * (m_intervalStart + m_intervalEnd), m_intervalEnd};
    for (int k = 0; k < 3; ++k) {
        // The frame object holds the state of its last Compute, so the origin and normal are
        // copied out before the next station is computed.
        m_movingFrame->Compute(at[k]);
        const Krx3DPoint& o = m_movingFrame->GetPoint();
        Krx3DVector n;
        m_movingFrame->GetFrame().GetColumn1(n);
        origin[k][0] = o.GetX();
        origin[k][1] = o.GetY();
        origin[k][2] = o.GetZ();
        normal[k][0] = n.GetX();
        normal[k][1] = n.GetY();
        normal[k][2] = n.GetZ();
    }
    const int knots = guideCurve.GetKnotVectorConst().GetNumberOfKnots();
    // About fifty samples per knot span: 2 knots give 50 points and 5 knots give 200. The minimum
    // of two keeps the division for the spacing valid.
    const int count = std::max(2, knots * 50 - 50);
    const double spacing = (t1 - t0) / (count - 1);
    std::vector<double> params(static_cast<std::size_t>(count));
    std::vector<double> points(static_cast<std::size_t>(3 * count));
    for (int i = 0; i < count; ++i) {
        // The last parameter is set to the domain end itself, as adding up the spacing could land
        // slightly beyond it.
        params[static_cast<std::size_t>(i)] = i == count - 1 ? t1 : t0 + i * spacing;
        curve.Evaluate(params[static_cast<std::size_t>(i)], &points[static_cast<std::size_t>(3 * i)]);
    }
    double found[3] = {0.0, 0.0, 0.0};
    bool has[3] = {false, false, false};
    double best[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        const double* p = &points[static_cast<std::size_t>(3 * i)];
        // The first sample has no predecessor, so its distance to the second one serves as the
        // local step.
        const int j = i == 0 ? 1 : i - 1;
        const double step = SegmentDistance(p, &points[static_cast<std::size_t>(3 * j)]);
        for (int k = 0; k < 3; ++k) {
            const double d[3] = {p[0] - origin[k][0], p[1] - origin[k][1], p[2] - origin[k][2]};
            const double off = std::fabs(d[0] * normal[k][0] + d[1] * normal[k][1] + d[2] * normal[k][2]);
            const double r = SegmentDistance(p, origin[k]);
            // With a step of 2 and a distance of 20 from the origin the limit is max(3, 5) = 5.
            // The part based on the step ensures that a crossing between two samples near the
            // origin is not missed.
            if (off < std::max(1.5 * step, kSegmentPlaneSlope * r)) {
                // Among the samples near a plane the one closest to the origin wins, so a guide
                // that crosses the same plane again on another turn is not picked up there. On a
                // tie the earlier sample stays.
                if (!has[k] || r < best[k]) {
                    has[k] = true;
                    best[k] = r;
                    found[k] = params[static_cast<std::size_t>(i)];
                }
            }
        }
    }
    // One plane without a hit is enough to give up cutting: the guide stays whole. The start
    // plane's hit is still returned if there is one, as it is a better start value than the end of
    // the domain.
    if (!has[0] || !has[1] || !has[2]) {
        return has[0] ? found[0] : piece->GetStartParameter();
    }
    // A tenth of the sample spacing is added at both cuts so that the located points lie inside
    // the piece and not on its very end.
    const double step = spacing / 10.0;
    const double lo = std::min(found[0], found[2]);
    const double hi = std::max(found[0], found[2]);
    // This value, together with the uncut copy, stands when neither branch below applies or when
    // the join fails. An open guide whose middle hit lies outside the other two is such a case.
    double rangeStart = found[0];
    // Take a closed guide on [0, 10] with hits 9, 0.5 and 1.5 for start, middle and end. Then lo
    // is 1.5 and hi is 9, and the middle lies outside them, so the stretch is [9, 10] followed by
    // [0, 1.5], each padded by the small step.
    if (closed && (found[1] < lo || found[1] > hi)) {
        // The stretch runs across the seam: from hi to the curve's end, then
        // on from the curve's start to lo.
        auto tail = SegmentCurvePart(guideCurve, hi - step, t1);
        auto head = SegmentCurvePart(guideCurve, t0, lo + step);
        double junction = 0.0;
        if (tail->Join(*head, junction) != 0) {
            piece = tail;
            rangeStart = piece->GetStartParameter();
        }
    } else if (found[1] > lo && found[1] < hi) {
        const double a = std::max(t0, lo - step);
        const double b = std::min(t1, hi + step);
        piece = SegmentCurvePart(guideCurve, a, b);
        // The cut moved the start of the domain by the padding, so the start parameter is read
        // from the piece and no longer from the samples.
        rangeStart = piece->GetStartParameter();
    }
    return rangeStart;
}

// ---- start width, scale value, surface guide, section ends

void HevKrProfileSegment::ComputeStartWidth(int guide1FaceIndex, int guide2FaceIndex) {
    // The width serves the scale value alone. Without scaling the stored width is left untouched.
    if (!m_scaling) {
        return;
    }
    double p1[3], p2[3];
    bool has1 = false, has2 = false;
    // The points come from the cut pieces at their located start parameters, so LocateGuideRange
    // must have run for both guides. A guide on a face gives no point here and is handled through
    // its surface below.
    if (m_guide1Mode == 1 && m_guide1Piece) {
        m_guide1Piece->Evaluate(m_guide1StartParameter, p1);
        has1 = true;
    } else if (m_guide1Mode == 2 && m_guide1SurfacePiece) {
        m_guide1SurfacePiece->Evaluate(m_guide1StartParameter, p1);
        has1 = true;
    }
    if (m_guide2Mode == 1 && m_guide2Piece) {
        m_guide2Piece->Evaluate(m_guide2StartParameter, p2);
        has2 = true;
    } else if (m_guide2Mode == 2 && m_guide2SurfacePiece) {
        m_guide2SurfacePiece->Evaluate(m_guide2StartParameter, p2);
        has2 = true;
    }
    auto surfaceAt = [](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int index) -> KrxNurbsDiPar* {
        // An index of -1 yields no surface. Solve calls with -1 for both guides, so there a width
        // is set just when both guides are curves, and a face guide leaves the old value in place.
        if (index < 0 || index >= static_cast<int>(surfaces.size())) {
            return nullptr;
        }
        return surfaces[static_cast<std::size_t>(index)].Get();
    };
    auto distanceToSurface = [](const double* p, KrxNurbsDiPar* surface, double& width) {
        KrxNormalProjOnSurf projector(surface);
        double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()),
                        0.5 * (surface->GetStartV() + surface->GetEndV())};
        // If the projection fails, the width passed in is not changed.
        if (projector.ProjectPoint(Krx3DPoint(p[0], p[1], p[2]), uv)) {
            Krx3DPoint foot;
            surface->EvaluatePointTo(uv, foot);
            width = Krx3DPoint(p[0], p[1], p[2]).DistanceTo(foot);
        }
    };
    KrxNurbsDiPar* s1 = surfaceAt(m_guide1Surfaces, guide1FaceIndex);
    KrxNurbsDiPar* s2 = surfaceAt(m_guide2Surfaces, guide2FaceIndex);
    // The most exact pairing comes first: two points, then a point and its foot on the other
    // surface. The last case measures between the middles of the two parameter domains, which is a
    // rough start value and not the shortest distance.
    if (has1 && has2) {
        m_startWidth = SegmentDistance(p1, p2);
    } else if (has1 && s2 != nullptr) {
        distanceToSurface(p1, s2, m_startWidth);
    } else if (has2 && s1 != nullptr) {
        distanceToSurface(p2, s1, m_startWidth);
    } else if (s1 != nullptr && s2 != nullptr) {
        const double c1[2] = {0.5 * (s1->GetStartU() + s1->GetEndU()), 0.5 * (s1->GetStartV() + s1->GetEndV())};
        const double c2[2] = {0.5 * (s2->GetStartU() + s2->GetEndU()), 0.5 * (s2->GetStartV() + s2->GetEndV())};
        Krx3DPoint a, b;
        s1->EvaluatePointTo(c1, a);
        s2->EvaluatePointTo(c2, b);
        m_startWidth = a.DistanceTo(b);
    }
}

// Solves c + s * (d - c) = width for s, where d is the chord of the profile and c that of the
// reference curve or, without one, of the second profile. For d = 10, c = 6 and a width of 8 it
// gives 0.5. Chords within 0.001 of one another cannot define a scale, so 0 is returned and the
// division by nearly zero is avoided.
double HevKrProfileSegment::ComputeScaleValue() const {
    const double d = SegmentChord(m_profileCurve.Get());
    const double c = SegmentChord(m_referenceCurve ? m_referenceCurve.Get() : m_secondProfileCurve.Get());
    if (std::fabs(d - c) > 0.001) {
        return (m_startWidth - c) / (d - c);
    }
    return 0.0;
}

void HevKrProfileSegment::BuildSurfaceGuide(const KrxNurbsMonoForm& guideFamily, HevKrRefPtr<KrxNurbsPCurve>& piece,
                                            double height) {
    piece.Reset();
    // Written as a negation so that a height that is not a number is refused too. The piece is
    // null after this return.
    if (!(height > 0.001) || guideFamily.GetNumberOfForms() < 2) {
        return;
    }
    // Across the rows: order 2 on [0, height] for a strip of two rows; a
    // family of more rows keeps its own spacing, mapped onto [0, height].
    KrxKnotVector across(2, 0.0, height, 0.001);
    if (guideFamily.GetNumberOfForms() != 2) {
        const int forms = guideFamily.GetNumberOfForms();
        std::vector<double> knots(static_cast<std::size_t>(forms));
        std::vector<int> mult(static_cast<std::size_t>(forms), 1);
        for (int i = 0; i < forms; ++i) {
            // Three rows over a height of 6 give knots 0, 3 and 6. With the end knots doubled the
            // multiplicities sum to 5, which is the three rows plus the order 2.
            knots[static_cast<std::size_t>(i)] = height * i / (forms - 1);
        }
        mult.front() = 2;
        mult.back() = 2;
        across = KrxKnotVector(2, forms, std::move(knots), std::move(mult), 0.001);
    }
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(guideFamily, across, 0));
    const double u0 = surface->GetStartU();
    const double u1 = surface->GetEndU();
    const double v0 = surface->GetStartV();
    // A straight line along the lower edge of the strip. Its knots run from u0 to u1 as well, so
    // the curve's parameter equals u, and a parameter found on the rows can be used on this curve
    // unchanged.
    const double line[4] = {u0, v0, u1, v0};
    KrxNurbsMonoForm parameterCurve(line, KrxKnotVector(2, u0, u1, 0.001), 2, 1, false);
    piece = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, surface.Get()));
}

void HevKrProfileSegment::GetSectionEnds(const double* variables, double& guide1End, double& guide2End) const {
    double a = 0.0, b = 1.0;
    if (m_profileCurve) {
        a = m_profileCurve->GetStartParameter();
        b = m_profileCurve->GetEndParameter();
    }
    // Guide 1 sits at the start of the profile and guide 2 at its end, unless the profile is
    // reversed. Passing null for the variables asks for these fixed ends.
    guide1End = m_profileReversed ? b : a;
    guide2End = m_profileReversed ? a : b;
    if (variables == nullptr) {
        return;
    }
    const bool startSlides = EntryStartSlides();
    if (startSlides) {
        guide1End = variables[0];
    }
    if (EntryEndSlides()) {
        // The end slide follows the start slide and the variables of guide 1. With a start slide
        // and a face as guide 1 it is at index 1 + 2 = 3, in line with SetStartValues.
        const int guide1Count = (m_guide1Mode == 1 || m_guide1Mode == 2) ? 1 : (m_guide1Mode >= 3 ? 2 : 0);
        guide2End = variables[(startSlides ? 1 : 0) + guide1Count];
    }
}

bool HevKrProfileSegment::EvaluateVariables(KrxInterpol& interpolant, double x, std::vector<double>& out) const {
    // The first nine components of the interpolant are not unknowns of the section; what follows
    // them is. Their number must not exceed kMaxVariables, the size of the output, whose unused
    // tail stays zero.
    const int n = interpolant.GetDimension() - 9;
    out.assign(static_cast<std::size_t>(kMaxVariables), 0.0);
    if (n <= 0) {
        // With no unknowns there is nothing to evaluate, so success just tells whether the
        // interpolant has at least two points.
        return interpolant.GetCount() >= 2;
    }
    std::vector<double> values(static_cast<std::size_t>(n));
    if (!interpolant.Evaluate(x, 9, 9 + n, 0, values.data())) {
        return false;
    }
    std::copy(values.begin(), values.end(), out.begin());
    return true;
}

// ---- the entry

namespace {

// The length of a curve over [a, b] by one 8-point Gauss-Legendre rule per
// knot span, and a bound on its error: the gap to the 4-point rule on the
// same spans (the 8-point rule is far closer to the length than that).
double SegmentSpanLength(const KrxNurbsMonoForm& curve, double a, double b, double& error) {
    const double* x4 = nullptr;
    const double* w4 = nullptr;
    const double* x8 = nullptr;
    const double* w8 = nullptr;
    error = 0.0;
    // A negative length signals that a rule could not be had; SegmentStepsAlong tests for it and
    // falls back to the full integration.
    if (!GaussLegendreRule(4, x4, w4) || !GaussLegendreRule(8, x8, w8)) return -1.0;
    std::vector<double> breaks{a};
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        const double k = knots.GetKnot(i);
        // Splitting at the inner knots keeps each rule on one smooth piece, where it converges
        // fast. The strict comparison drops knots outside (a, b) and repeated values, so no span
        // has zero length when a is less than b.
        if (k > breaks.back() && k < b) breaks.push_back(k);
    }
    breaks.push_back(b);
    auto speed = [&curve](double t) {
        double p[4], d[4];
        curve.EvaluateFormsRaw(t, true, p, d);
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    double total = 0.0;
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        // The rules are given on [-1, 1]; half and mid map them onto the span, and the sums are
        // scaled by half at the end.
        const double half = 0.5 * (breaks[s + 1] - breaks[s]);
        const double mid = 0.5 * (breaks[s + 1] + breaks[s]);
        double g4 = 0.0, g8 = 0.0;
        for (int i = 0; i < 4; ++i) g4 += w4[i] * speed(mid + half * x4[i]);
        for (int i = 0; i < 8; ++i) g8 += w8[i] * speed(mid + half * x8[i]);
        total += g8 * half;
        error += std::fabs(g8 - g4) * half;
    }
    return total;
}

// The spine length's share of the step count, by the cheap length when no
// step boundary lies within its error (and that of the integration the
// count is defined by), else by that integration.
double SegmentStepsAlong(const KrxNurbsMonoForm& curve, double a, double b, double stepLength) {
    // The length integration's own tolerance.
    constexpr double kLengthTolerance = 0.001;
    double error = 0.0;
    const double cheap = SegmentSpanLength(curve, a, b, error);
    if (cheap >= 0.0 && std::isfinite(cheap) && std::isfinite(error)) {
        const double margin = error + kLengthTolerance;
        // With a step length of 0.2 and a margin of 0.0011, a length of 10.05 gives 50 on both
        // sides, so the cheap value decides. A length of 10.0005 gives 49 and 50, and the slower
        // integration has to settle it. This way the cheap path cannot change the resulting count.
        const double low = std::floor((cheap - margin) / stepLength);
        const double high = std::floor((cheap + margin) / stepLength);
        if (low == high) return cheap / stepLength;
    }
    return curve.Length(a, b, 0) / stepLength;
}

}  // namespace

int HevKrProfileSegment::ComputeStepCount() const {
    // The spine, or the support's iso-curve that its curve on the support
    // runs along.
    const KrxNurbsMonoForm* along = m_spineCurve.Get();
    HevKrRefPtr<KrxNurbsMonoForm> iso;
    if (along == nullptr && m_spineSurfaceCurve && m_spineSurfaceCurve->GetSurfacePtr() != nullptr) {
        const KrxNurbsDiPar* surface = m_spineSurfaceCurve->GetSurfacePtr();
        // The parameter nearest to 0 that lies in the surface's V range, so the iso-curve exists
        // even when the range does not contain 0.
        const double v = std::min(std::max(0.0, surface->GetStartV()), surface->GetEndV());
        // The new curve is owned by iso, and along merely points into it, so iso has to live until
        // the length has been taken.
        iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(v, false));
        along = iso.Get();
    }
    if (along == nullptr) {
        return kMinSteps;
    }
    // This test also protects the division by the step length below, which would be zero for a
    // zero tolerance.
    if (!(m_tolerance > 0.0)) {
        return kMaxSteps;
    }
    // A step per twenty tolerances of spine length.
    const double steps = SegmentStepsAlong(*along, m_intervalStart, m_intervalEnd, 20.0 * m_tolerance);
    // The negated test catches infinite and undefined values as well, and it comes before the cast
    // to int, which is not defined for them. For a tolerance of 0.01 and a length of 10.05 the
    // value is 50.25, which is cut to 50 and then raised to kMinSteps if that is larger.
    if (!(steps < kMaxSteps)) {
        return kMaxSteps;
    }
    return std::max(kMinSteps, static_cast<int>(steps));
}

namespace {

// Stations per span at the start (of the spine or of a guide, whichever
// has more), and the share of the tolerance that the frame data's
// interpolation may take.
constexpr int kStationsPerSpan = 4;
constexpr int kMinStations = 16;
constexpr double kStationShare = 0.05;

// The spans of a knot vector that overlap (a, b).
int SegmentSpansIn(const KrxKnotVector& knots, double a, double b) {
    int spans = 0;
    for (int i = 1; i < knots.GetNumberOfKnots(); ++i) {
        // Spans that merely touch the interval do not count. For knots 0, 1, 2, 3 and the interval
        // (0.5, 2) the result is 2.
        if (knots.GetKnot(i) > a && knots.GetKnot(i - 1) < b) {
            ++spans;
        }
    }
    return spans;
}

}  // namespace

// Gives the number of stations to begin with, not the final one: GenerateStations raises it when
// the error estimate asks for more. The guide pieces must have been cut before, since their spans
// are counted.
int HevKrProfileSegment::StationCount(int stepCount) const {
    int spans = 1;
    if (m_spineCurve) {
        spans = std::max(spans, SegmentSpansIn(m_spineCurve->GetKnotVectorConst(), m_intervalStart, m_intervalEnd));
    } else if (m_spineSurfaceCurve && m_spineSurfaceCurve->GetSurfacePtr() != nullptr) {
        spans = std::max(spans, SegmentSpansIn(m_spineSurfaceCurve->GetSurfacePtr()->GetKnotVectorU(),
                                               m_intervalStart, m_intervalEnd));
    }
    // The contacts follow the guides' pieces: their spans count as well (a
    // contact's parameter moves along one polynomial piece of its guide; the
    // frame data's error estimate adds stations where that is too few, see
    // GenerateStations).
    for (const KrxNurbsMonoForm* piece : {m_guide1Piece.Get(), m_guide2Piece.Get()}) {
        if (piece != nullptr) spans = std::max(spans, piece->GetKnotVectorConst().GetNumberOfKnots() - 1);
    }
    // Three spans give 12 and are lifted to 16, while six spans give 24. The step count caps the
    // result, as it is the finest division allowed.
    const int stations = std::max(kMinStations, kStationsPerSpan * spans);
    return std::max(1, std::min(stepCount, stations));
}

bool HevKrProfileSegment::GenerateStations(KrxNewMovingFrame& solver, int stepCount, double start) {
    // The caller's start unknowns are saved because a repeated run has to begin from the same
    // values, not from what the previous run left in the solver.
    const std::vector<double> unknowns(solver.GetUnknowns(), solver.GetUnknowns() + solver.GetEQSize());
    for (;;) {
        solver.SetRange(start, m_intervalStart, m_intervalEnd);
        if (!solver.Generate()) {
            return false;
        }
        const int intervals = solver.GetNbRows() - 1;
        const double estimate = solver.EstimateFrameError();
        const double allowed = kStationShare * m_tolerance;
        // Accepts the stations when the estimate is within its share of the tolerance, or when the
        // step count is reached and no refinement is left. In the latter case success does not
        // mean that the error is within the limit.
        if (!(estimate > allowed) || intervals >= stepCount) {
            return true;
        }
        // The error falls with the sixth power of the spacing.
        const double factor = std::min(8.0, 1.25 * std::pow(estimate / allowed, 1.0 / 6.0));
        solver.SetNbRows(std::min(stepCount, std::max(intervals + 1, static_cast<int>(std::ceil(factor * intervals)))));
        solver.SetUnknowns(unknowns.data());
    }
}

HevKrRefPtr<KrxNurbsProfile> HevKrProfileSegment::MakeProfileFamily() const {
    // Two profiles are combined into a new one. With the start profile alone the caller shares
    // that object and does not get a copy.
    if (m_startProfile && m_endProfile) {
        return HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(m_startProfile.Get(), m_endProfile.Get(), true));
    }
    return m_startProfile;
}

// The codes 9 and 10 tell a failed start search from a later failure. Where the guide table rules
// out snapping the status keeps its former value, which is the general failure 1 set by Solve
// unless something else has changed it.
void HevKrProfileSegment::SetSnapFailure(bool startSearch) {
    if (EntrySnapPossible()) {
        m_status = startSearch ? 9 : 10;
    }
}

void HevKrProfileSegment::DumpLine(const char* text) {
    if (m_dump && m_dumpFile) {
        m_dumpFile->WriteLine(text);
    }
}

void HevKrProfileSegment::DumpCurve(const char* title, const KrxNurbsMonoForm* curve) {
    if (!m_dump || !m_dumpFile || curve == nullptr) {
        return;
    }
    m_dumpFile->WriteLine(title);
    curve->Write(*m_dumpFile);
}

bool HevKrProfileSegment::Solve(bool startSearch, double startAngle) {
    // Failure is assumed up front, so each early exit reports it without further work; the code
    // becomes 0 in a single place at the end.
    m_status = 1;
    m_usedFacePath = false;
    m_result.Reset();
    // The end profile, the spine and the guides may be missing, but a start profile and a moving
    // frame are needed. The negated comparison refuses an empty, a reversed and an undefined
    // interval.
    if (m_snapProfile == nullptr || !m_startProfile || !m_movingFrame || !(m_intervalEnd > m_intervalStart)) {
        return false;
    }
    bool facePath = false;
    // Prepares one guide by its mode: 1 is a curve, 2 a curve on a surface, 3 and 4 a face. The
    // last argument picks the side of the profile solver, G for guide 1 and H for guide 2.
    auto prepareGuide = [&](int mode, const HevKrRefPtr<KrxNurbsMonoForm>& curve,
                            const HevKrRefPtr<KrxNurbsPCurve>& surfaceCurve,
                            const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, HevKrRefPtr<KrxNurbsMonoForm>& piece,
                            HevKrRefPtr<KrxNurbsPCurve>& surfacePiece, double& startParameter, bool guideG) {
        if (mode == 1 && curve) {
            startParameter = LocateGuideRange(*curve, piece);
            if (guideG) {
                m_snapProfile->SetCurveGuideG(piece.Get());
            } else {
                m_snapProfile->SetCurveGuideH(piece.Get());
            }
        } else if (mode == 2 && surfaceCurve && surfaceCurve->GetSurfacePtr() != nullptr) {
            const KrxNurbsDiPar& surface = *surfaceCurve->GetSurfacePtr();
            // The height is read from the support before its rows are cut along the guide.
            // BuildSurfaceGuide needs it to rebuild the strip with the same extent across.
            const double height = surface.GetEndV() - surface.GetStartV();
            KrxNurbsMonoForm family(surface, 0, false, false);
            HevKrRefPtr<KrxNurbsMonoForm> located;
            startParameter = LocateGuideRange(family, located);
            BuildSurfaceGuide(*located, surfacePiece, height);
            if (guideG) {
                m_snapProfile->SetPCurveGuideG(surfacePiece.Get());
            } else {
                m_snapProfile->SetPCurveGuideH(surfacePiece.Get());
            }
        } else if (mode == 3 || mode == 4) {
            KrxNurbsDiPar* first = surfaces.empty() ? nullptr : surfaces.front().Get();
            if (guideG) {
                m_snapProfile->SetSurfaceGuideG(first, mode == 4);
            } else {
                m_snapProfile->SetSurfaceGuideH(first, mode == 4);
            }
            // One guide on a face is enough to send the whole run to SolveOnFaces, even if the
            // other one is a curve.
            facePath = true;
        }
    };
    prepareGuide(m_guide1Mode, m_guide1Curve, m_guide1SurfaceCurve, m_guide1Surfaces, m_guide1Piece,
                 m_guide1SurfacePiece, m_guide1StartParameter, true);
    prepareGuide(m_guide2Mode, m_guide2Curve, m_guide2SurfaceCurve, m_guide2Surfaces, m_guide2Piece,
                 m_guide2SurfacePiece, m_guide2StartParameter, false);
    // Must follow the preparation of both guides, since it evaluates their pieces at the start
    // parameters set there.
    ComputeStartWidth(-1, -1);
    if (m_dump && m_dumpFile) {
        DumpCurve("Spine", m_spineCurve.Get());
        DumpCurve("Guide 1", m_guide1Piece.Get());
        DumpCurve("Guide 2", m_guide2Piece.Get());
    }
    m_stepCount = ComputeStepCount();
    // One cubic span on [0, 1] stands in when there is neither a spine curve nor a spine on a
    // surface.
    KrxKnotVector spineKnots(4, 0.0, 1.0, 0.001);
    Krx3DPoint startPoint;
    if (m_spineCurve) {
        spineKnots = m_spineCurve->GetKnotVectorConst();
        double p[3];
        m_spineCurve->Evaluate(spineKnots.GetFirstKnot(), p);
        startPoint = Krx3DPoint(p[0], p[1], p[2]);
    } else if (m_spineSurfaceCurve && m_spineSurfaceCurve->GetSurfacePtr() != nullptr) {
        spineKnots = m_spineSurfaceCurve->GetSurfacePtr()->GetKnotVectorU();
        // The start point goes to the face solver alone; the curve solver does without it.
        double p[3];
        m_spineSurfaceCurve->Evaluate(spineKnots.GetFirstKnot(), p);
        startPoint = Krx3DPoint(p[0], p[1], p[2]);
    }
    m_usedFacePath = facePath;
    bool solved = false;
    if (facePath) {
        solved = SolveOnFaces(m_stepCount, spineKnots, startSearch, startAngle, startPoint);
    } else {
        solved = SolveAlongCurves(m_stepCount, spineKnots, startSearch, startAngle);
    }
    // Success needs both the solver's word and a surface. Otherwise the status stays at 1 or at
    // the more exact code that was set on the way.
    if (solved && m_result) {
        m_status = 0;
        return true;
    }
    return false;
}
