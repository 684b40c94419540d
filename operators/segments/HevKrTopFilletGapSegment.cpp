// Gap segments of a fillet chain: the data every closing shares, the
// results, and the four-sided closing over neighbouring segments.
#include "operators/segments/HevKrTopFilletGapSegment.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxCurveShaping.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtPlane.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

const double kTwentyDegrees = 0.3490658504;
const double kThirtyDegrees = 0.5235987756;
// The order of a gap patch made again closer where the first misses the
// strips' curvature across its sides.
const int kCloserBlendOrder = 10;
// The curvature tolerances (times 1 / r) a closer gap patch is asked for in
// turn: half and eight tenths of the joints' bound of a tenth of 1 / r.
const double kCloserShares[] = {0.05, 0.08, 0.1};
// The fewest position tolerances a side of a curvature-continuous gap patch
// spans.
const double kShortSide = 3.0;
// The shares of the joints' bound of a tenth of 1 / r a curvature-held gap
// patch's curvature across its sides, measured square to them, is asked
// for: the first patch at or under the target is taken, else the closest
// under the cap (the run's walk along the joint reaches nearer the point
// where the patch closes than these samples).
const double kSidesTargetShare = 0.08;
const double kSidesCapShare = 0.09;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Angle between the lines of two vectors, in [0, pi/2].
double LineAngle(const double* a, const double* b) {
    const double na = std::sqrt(Dot(a, a));
    const double nb = std::sqrt(Dot(b, b));
    if (na <= 0.0 || nb <= 0.0) return M_PI / 2;
    const double c = std::max(-1.0, std::min(1.0, Dot(a, b) / (na * nb)));
    const double angle = std::acos(c);
    return std::min(angle, M_PI - angle);
}

// A cross-section of a fillet surface: its two rail points in (u,v) with the
// points and u-derivatives there.
struct Section {
    KrxNurbsDiPar* surface = nullptr;
    double uv[2][2] = {{0, 0}, {0, 1}};
    double point[2][3] = {{0, 0, 0}, {0, 0, 0}};
    double du[2][3] = {{0, 0, 0}, {0, 0, 0}};

    void Evaluate() {
        for (int i = 0; i < 2; ++i) {
            std::vector<double> S, Su, Sv;
            surface->EvaluateFirst(uv[i], S, Su, Sv);
            for (int c = 0; c < 3; ++c) {
                point[i][c] = S[c];
                du[i][c] = Su[c];
            }
        }
    }
    void SetU(double u0, double u1) {
        uv[0][0] = u0;
        uv[1][0] = u1;
    }
    double MinU() const { return std::min(uv[0][0], uv[1][0]); }
    double MaxU() const { return std::max(uv[0][0], uv[1][0]); }
};

void DomainU(const KrxNurbsDiPar* s, double* u0, double* u1) {
    double v0, v1;
    s->GetDomain(*u0, *u1, v0, v1);
}

// Foot parameters of a point projected normally onto a surface (false when
// it cannot be found).
bool Project(KrxNurbsDiPar* surface, const double* point, double* uv) {
    return surface != nullptr && PointSurfaceDistance(surface, Krx3DPoint(point), uv, false) >= 0.0;
}

bool SameSurface(const KrxNurbsDiPar* a, const KrxNurbsDiPar* b) {
    return a != nullptr && b != nullptr && (a == b || a->IsSame(b));
}

// The piece a segment meets the gap with (at its start or end): a segment
// that took short pieces in there (mini segments joined on both contacts)
// ends with the last of them, on the faces it lies on.
HevKrTopFilletSegment* PieceAtGap(HevKrTopFilletSegment* segment, bool atStart) {
    while (segment != nullptr) {
        HevKrTopFilletSegment* next = atStart ? segment->GetStartNeighbour() : segment->GetEndNeighbour();
        if (next == nullptr || (atStart ? segment->GetStartLinkCode() : segment->GetEndLinkCode()) != 0) break;
        segment = next;
    }
    return segment;
}

// Whether a segment rolls on the support with its gap rail and on the second
// support with the other, where it meets the gap (at its start or end).
bool RollsOn(HevKrTopFilletSegment* segment, bool atStart, int side, KrxNurbsDiPar* support,
             KrxNurbsDiPar* secondSupport) {
    segment = PieceAtGap(segment, atStart);
    if (segment == nullptr) return false;
    KrxNurbsDiPar* first = nullptr;
    KrxNurbsDiPar* second = nullptr;
    segment->GetSurfaces(&first, &second);
    HevKrRefPtr<KrxNurbsDiPar> holdFirst = HevKrRefPtr<KrxNurbsDiPar>::Adopt(first);
    HevKrRefPtr<KrxNurbsDiPar> holdSecond = HevKrRefPtr<KrxNurbsDiPar>::Adopt(second);
    KrxNurbsDiPar* gapRail = side == 1 ? first : second;
    KrxNurbsDiPar* innerRail = side == 1 ? second : first;
    if (!SameSurface(gapRail, support)) return false;
    return secondSupport == nullptr || SameSurface(innerRail, secondSupport);
}


// The largest difference between the normal curvatures across a side of a
// gap patch, square to the side in the strip's tangent plane, of the strip
// the side lies on and of the patch, sampled along the side more densely
// towards its ends (where a patch closing nearly in a point bends across
// most); -1 where a point of the side has no foot or normal on the patch.
double SideCurvatureApart(const KrxNurbsPCurve& side, KrxNurbsDiPar* patch) {
    KrxNurbsDiPar* strip = side.GetSurfacePtr();
    if (strip == nullptr || patch == nullptr) return -1.0;
    const double t0 = side.GetStartParameter(), t1 = side.GetEndParameter();
    const int n = 240;
    double largest = 0.0;
    double uvPatch[2] = {0.0, 0.0};
    bool haveFoot = false;
    for (int i = 0; i <= n; ++i) {
        // Cosine spacing: the samples crowd towards both ends.
        const double s = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / n);
        const double t = t0 + (t1 - t0) * std::clamp(s, 1e-5, 1.0 - 1e-5);
        double uv[2], duv[2];
        side.EvaluateParameterCurve(t, false, uv, duv);
        Krx3DPoint point;
        Krx3DVector su, sv, normal;
        strip->EvaluatePointNormalTo(uv, point, normal);
        strip->EvaluateFirstTo(uv, su, sv);
        double tangent[3], across[3];
        for (int c = 0; c < 3; ++c) tangent[c] = su[c] * duv[0] + sv[c] * duv[1];
        const double nn[3] = {normal[0], normal[1], normal[2]};
        across[0] = nn[1] * tangent[2] - nn[2] * tangent[1];
        across[1] = nn[2] * tangent[0] - nn[0] * tangent[2];
        across[2] = nn[0] * tangent[1] - nn[1] * tangent[0];
        const double length = std::sqrt(Dot(across, across));
        if (!(length > 1e-12)) continue;
        for (double& c : across) c /= length;
        const double kStrip = strip->NormalCurvatureAlongTangent(uv, Krx3DVector(across));
        if (PointSurfaceDistance(patch, point, uvPatch, haveFoot) < 0.0) return -1.0;
        haveFoot = true;
        Krx3DPoint foot;
        Krx3DVector patchNormal;
        patch->EvaluatePointNormalTo(uvPatch, foot, patchNormal);
        const double pn[3] = {patchNormal[0], patchNormal[1], patchNormal[2]};
        double kPatch = patch->NormalCurvatureAlongTangent(uvPatch, Krx3DVector(across));
        if (Dot(pn, nn) < 0.0) kPatch = -kPatch;
        if (!std::isfinite(kStrip) || !std::isfinite(kPatch)) return -1.0;
        largest = std::max(largest, std::fabs(kStrip - kPatch));
    }
    return largest;
}

}  // namespace

// ---------------------------------------------------------------- data

HevKrTopFilletGapSegment::HevKrTopFilletGapSegment(HevKrTopFactory* factory, HevKrTopFilletSegment* firstSegment,
                                                   HevKrTopFilletSegment* previousSegment,
                                                   HevKrTopFilletSegment* secondSegment,
                                                   HevKrTopFilletSegment* nextSegment, KrxNurbsDiPar* support,
                                                   int side, HevKrTopFilletOperator* owner, HevKrConfig* config)
    : m_config(config),
      m_owner(owner),
      m_factory(factory),
      m_side(side),
      m_support(support),
      m_firstSegment(firstSegment),
      m_previousSegment(previousSegment),
      m_secondSegment(secondSegment),
      m_nextSegment(nextSegment) {}

HevKrTopFilletGapSegment::HevKrTopFilletGapSegment(const HevKrTopFilletGapSegment& other) : HevKrBaseUnknown() {
    *this = other;
}

HevKrTopFilletGapSegment& HevKrTopFilletGapSegment::operator=(const HevKrTopFilletGapSegment& other) {
    if (this == &other) return *this;
    m_config = other.m_config;
    m_owner = other.m_owner;
    m_factory = other.m_factory;
    m_side = other.m_side;
    m_firstContinuity = other.m_firstContinuity;
    m_secondContinuity = other.m_secondContinuity;
    m_chainIndex = other.m_chainIndex;
    m_supportIndices[0] = other.m_supportIndices[0];
    m_supportIndices[1] = other.m_supportIndices[1];
    m_support = other.m_support;
    m_supportCandidates = other.m_supportCandidates;
    m_secondSupport = other.m_secondSupport;
    m_operatorSupports[0] = other.m_operatorSupports[0];
    m_operatorSupports[1] = other.m_operatorSupports[1];
    m_endFace = other.m_endFace;
    m_endRail = other.m_endRail;
    m_firstEndCurve = other.m_firstEndCurve;
    m_secondEndCurve = other.m_secondEndCurve;
    m_firstEndParameter = other.m_firstEndParameter;
    m_secondEndParameter = other.m_secondEndParameter;
    m_firstTrimParameter = other.m_firstTrimParameter;
    m_secondTrimParameter = other.m_secondTrimParameter;
    m_tolerance = other.m_tolerance;
    m_minimalLength = other.m_minimalLength;
    m_angularTolerance = other.m_angularTolerance;
    m_maxCurvature = other.m_maxCurvature;
    m_firstSegment = other.m_firstSegment;
    m_firstSurface = other.m_firstSurface;
    m_firstSurfaceModified = other.m_firstSurfaceModified;
    m_firstSurfaceGiven = other.m_firstSurfaceGiven;
    m_previousSegment = other.m_previousSegment;
    m_previousSurface = other.m_previousSurface;
    m_secondSegment = other.m_secondSegment;
    m_secondSurface = other.m_secondSurface;
    m_secondSurfaceModified = other.m_secondSurfaceModified;
    m_secondSurfaceGiven = other.m_secondSurfaceGiven;
    m_nextSegment = other.m_nextSegment;
    m_nextSurface = other.m_nextSurface;
    m_joinMode = other.m_joinMode;
    m_patchMade = other.m_patchMade;
    m_patchSurface = other.m_patchSurface;
    m_patchBody = other.m_patchBody;
    m_firstTrimCurve = other.m_firstTrimCurve;
    m_secondTrimCurve = other.m_secondTrimCurve;
    m_rebuilder = other.m_rebuilder;
    m_filletType = other.m_filletType;
    return *this;
}

HevKrTopFilletGapSegment::~HevKrTopFilletGapSegment() = default;

void HevKrTopFilletGapSegment::GetSupportIndices(int* first, int* second) const {
    *first = m_supportIndices[0];
    *second = m_supportIndices[1];
}

void HevKrTopFilletGapSegment::SetSupportIndices(int first, int second) {
    m_supportIndices[0] = first;
    m_supportIndices[1] = second;
}

void HevKrTopFilletGapSegment::SetContinuity(int first, int second) {
    m_firstContinuity = first;
    m_secondContinuity = second;
}

void HevKrTopFilletGapSegment::SetTolerances(double tolerance, double angularTolerance, double minimalLength) {
    m_tolerance = tolerance;
    m_angularTolerance = angularTolerance;
    m_minimalLength = minimalLength;
}

void HevKrTopFilletGapSegment::SetSupports(HevKrTopBody* first, HevKrTopBody* second) {
    m_operatorSupports[0] = first;
    m_operatorSupports[1] = second;
}

void HevKrTopFilletGapSegment::SetSupportCandidates(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& candidates) {
    m_supportCandidates = candidates;
}

void HevKrTopFilletGapSegment::SetFirstSurface(KrxNurbsDiPar* surface, int given) {
    m_firstSurface = surface;
    m_firstSurfaceGiven = given;
}

void HevKrTopFilletGapSegment::SetSecondSurface(KrxNurbsDiPar* surface, int given) {
    m_secondSurface = surface;
    m_secondSurfaceGiven = given;
}

void HevKrTopFilletGapSegment::SetEndFace(HevKrTopBody* endFace, int endRail, KrxCurve* firstEndCurve,
                                          double firstEndParameter, double firstTrimParameter,
                                          KrxCurve* secondEndCurve, double secondEndParameter,
                                          double secondTrimParameter) {
    m_endFace = endFace;
    m_endRail = endRail;
    m_firstEndCurve = firstEndCurve;
    m_firstEndParameter = firstEndParameter;
    m_firstTrimParameter = firstTrimParameter;
    m_secondEndCurve = secondEndCurve;
    m_secondEndParameter = secondEndParameter;
    m_secondTrimParameter = secondTrimParameter;
}

void HevKrTopFilletGapSegment::GetModifiedSurfaces(HevKrRefPtr<KrxNurbsDiPar>* first,
                                                   HevKrRefPtr<KrxNurbsDiPar>* second) const {
    first->Reset();
    second->Reset();
    if (m_firstSurfaceModified > 0) *first = m_firstSurface;
    if (m_secondSurfaceModified > 0) *second = m_secondSurface;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFilletGapSegment::GetResults(HevKrRefPtr<KrxNurbsDiPar>* patch,
                                                               HevKrRefPtr<HevKrTopBody>* firstTrim,
                                                               HevKrRefPtr<HevKrTopBody>* secondTrim, int* joinMode,
                                                               int* patchMade, double* maxCurvature) const {
    *patch = m_patchSurface;
    *firstTrim = m_firstTrimCurve;
    *secondTrim = m_secondTrimCurve;
    *joinMode = m_joinMode;
    *patchMade = m_patchMade;
    if (maxCurvature != nullptr) *maxCurvature = m_maxCurvature;
    return m_patchBody;
}

int HevKrTopFilletGapSegment::RunFourSidedBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch) {
    // The run's operator runs its gap patches' blends (one place for all of
    // them, whichever segment asks).
    if (auto* run = dynamic_cast<HevKrTopFilletOperator310*>(m_owner)) return run->RunGapPatchBlend(blend, patch);
    int detail = 0;
    return blend.Compute(patch, &detail);
}

void HevKrTopFilletGapSegment::RaiseMaxCurvatureOverPatch(const KrxNurbsDiPar& patch) {
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    for (int j = 0; j <= 4; ++j) {
        Krx3DPoint point;
        double uv[2];
        const double k = patch.FindMaxCurvaturePoint(u0 + j * (u1 - u0) / 4.0, 1, point, uv, 1);
        m_maxCurvature = std::max(m_maxCurvature, k);
    }
}

bool HevKrTopFilletGapSegment::EndFacePlane(bool first, KrxMatPlane* plane) const {
    HevKrTopFilletSegment* segment = first ? m_firstSegment.Get() : m_secondSegment.Get();
    KrxCurve* curve = first ? m_firstEndCurve.Get() : m_secondEndCurve.Get();
    if (segment == nullptr || curve == nullptr) return false;
    double p[3] = {0, 0, 0}, D[3] = {0, 0, 0}, P[3] = {0, 0, 0}, T[3] = {0, 0, 0};
    curve->Evaluate(first ? m_firstEndParameter : m_secondEndParameter, p, D);
    if (!segment->EvaluateContactAt(m_endRail == 1, first ? m_firstTrimParameter : m_secondTrimParameter, P, T)) {
        return false;
    }
    // An edge without a direction places no plane.
    const Krx3DVector t(T[0], T[1], T[2]);
    Krx3DVector d(D[0], D[1], D[2]);
    const double edgeLength = d.Length();
    if (!(edgeLength > 1e-12) || !std::isfinite(edgeLength)) return false;
    d = d * (1.0 / edgeLength);
    // D x (T x D): the rail tangent without its part along the edge, towards
    // the gap for A and (negated) towards it for B. An edge along the rail
    // places no plane either.
    Krx3DVector normal = d.Cross(t.Cross(d));
    if (!first) normal = normal * -1.0;
    const double length = normal.Length();
    if (!(length > 1e-9) || !std::isfinite(length)) return false;
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(P[c])) return false;
    }
    *plane = KrxMatPlane(Krx3DPoint(P), normal * (1.0 / length));
    return true;
}

void HevKrTopFilletGapSegment::CutAtEndFace(bool first, HevKrRefPtr<HevKrTopBody>& body) {
    KrxMatPlane plane;
    if (!body || !EndFacePlane(first, &plane)) return;
    auto trim = HevKrMakeRef<HevKrTopTrimBodyAtPlane>(body.Get(), plane);
    HevKrRefPtr<HevKrTopObject> cut;
    if (!trim->Execute()) return;
    trim->GetResult(cut);
    HevKrRefPtr<HevKrTopBody> trimmed;
    trimmed = cut;
    if (!trimmed) return;
    // The faces the plane changed, as untrimmed surfaces; one face cut gives
    // the new fillet surface.
    HevKrRefPtr<HevKrTopBody> untrimmed;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    ReplaceChangedFacesByUntrimmedSurfaces(trimmed, body, untrimmed, surfaces, m_config.Get(), nullptr);
    if (surfaces.size() == 1 && surfaces.front()) {
        (first ? m_firstSurface : m_secondSurface) = surfaces.front();
        (first ? m_firstSurfaceModified : m_secondSurfaceModified) = 1;
    }
    body = trimmed;
}

HevKrRefPtr<KrxNurbsDiPar> HevKrTopFilletGapSegment::Rebuild(HevKrTopFilletSegment* segment, double uStart,
                                                             double uEnd, int type) {
    if (m_rebuilder == nullptr || segment == nullptr) return {};
    HevKrTopFilletDiagnosis diagnosis;
    return m_rebuilder->RebuildSegment(segment, uStart, uEnd, diagnosis, type);
}

HevKrRefPtr<HevKrTopFilletGapSegment> CreateTopFilletGapSegment(
    HevKrTopFactory* factory, HevKrTopFilletSegment* firstSegment, HevKrTopFilletSegment* previousSegment,
    HevKrTopFilletSegment* secondSegment, HevKrTopFilletSegment* nextSegment, KrxNurbsDiPar* support, int side,
    HevKrTopFilletOperator* owner, HevKrConfig* config) {
    return HevKrRefPtr<HevKrTopFilletGapSegment>::Adopt(new (std::nothrow) HevKrTopFilletGapSegment210(
        factory, firstSegment, previousSegment, secondSegment, nextSegment, support, side, owner, config));
}

// ---------------------------------------------------------------- closings

bool HevKrTopFilletGapSegment::Compute() { return false; }

bool HevKrTopFilletGapSegment::ComputeAgainstEndFace() {
    // 1. The end face and a factory to make its bodies.
    if (!m_endFace || !m_factory || !m_firstSurface || !m_secondSurface) return false;
    // 2. Surfaces the run did not hand over are rebuilt as end-face strips
    // over their own u-range.
    if (m_rebuilder != nullptr && m_filletType != 4) {
        for (int k = 0; k < 2; ++k) {
            HevKrRefPtr<KrxNurbsDiPar>& surface = k == 0 ? m_firstSurface : m_secondSurface;
            if ((k == 0 ? m_firstSurfaceGiven : m_secondSurfaceGiven) != 0) continue;
            double u0, u1;
            DomainU(surface.Get(), &u0, &u1);
            HevKrRefPtr<KrxNurbsDiPar> rebuilt =
                Rebuild(k == 0 ? m_firstSegment.Get() : m_secondSegment.Get(), u0, u1, 4);
            if (rebuilt) surface = rebuilt;
        }
    }
    // 3. Bodies of both fillet surfaces.
    HevKrRefPtr<HevKrTopBody> bodyA = m_factory->CreateBodyFromSurface(m_config.Get(), m_firstSurface, 1);
    HevKrRefPtr<HevKrTopBody> bodyB = m_factory->CreateBodyFromSurface(m_config.Get(), m_secondSurface, 1);
    if (!bodyA || !bodyB) return false;
    // 4.-5. Each fillet surface cut at its trim parameter by the plane along
    // the end face's edge there; the cut face comes back untrimmed and
    // becomes the fillet surface.
    CutAtEndFace(true, bodyA);
    CutAtEndFace(false, bodyB);
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();

    // 6. The closing boundaries u = EndU of A and u = StartU of B, and the
    // four corners: on the end rail and on the other rail.
    HevKrRefPtr<KrxNurbsPCurve> boundaryA = HevKrRefPtr<KrxNurbsPCurve>::Adopt(A->GetBoundaryPCurve(3));
    // Boundary codes: 0 u = StartU, 1 v = StartV, 2 v = EndV, 3 u = EndU.
    HevKrRefPtr<KrxNurbsPCurve> boundaryB = HevKrRefPtr<KrxNurbsPCurve>::Adopt(B->GetBoundaryPCurve(0));
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A->GetDomain(UA0, UA1, VA0, VA1);
    B->GetDomain(UB0, UB1, VB0, VB1);
    const bool endAtStart = m_endRail == 1;
    const double endA[2] = {UA1, endAtStart ? VA0 : VA1}, otherA[2] = {UA1, endAtStart ? VA1 : VA0};
    const double endB[2] = {UB0, endAtStart ? VB0 : VB1}, otherB[2] = {UB0, endAtStart ? VB1 : VB0};
    double pEndA[3], dEndA[3], pEndB[3], dEndB[3], pOtherA[3], dOtherA[3], pOtherB[3], dOtherB[3];
    {
        std::vector<double> S, Su, Sv;
        auto at = [&](KrxNurbsDiPar* s, const double* uv, double* p, double* d) {
            s->EvaluateFirst(uv, S, Su, Sv);
            for (int c = 0; c < 3; ++c) p[c] = S[c], d[c] = Su[c];
        };
        at(A, endA, pEndA, dEndA);
        at(B, endB, pEndB, dEndB);
        at(A, otherA, pOtherA, dOtherA);
        at(B, otherB, pOtherB, dOtherB);
    }
    auto mapped = [](KrxNurbsDiPar* on, const double* uv, const double* d, double sign, double* out) {
        Krx2DDirection dir;
        on->ParameterDirectionOfTangent(uv, Krx3DVector(sign * d[0], sign * d[1], sign * d[2]), dir);
        out[0] = dir.GetX();
        out[1] = dir.GetY();
    };
    // 7. The end-face curve between the end-rail corners, on the one face
    // nearest to both, leaving A and arriving at B along their runs.
    HevKrRefPtr<KrxNurbsPCurve> endCurve;
    HevKrRefPtr<KrxNurbsDiPar> faceSurface;
    {
        HevKrRefPtr<HevKrTopFace> faceA, faceB;
        const double dA = m_endFace->ClosestFace(Krx3DPoint(pEndA), faceA);
        const double dB = m_endFace->ClosestFace(Krx3DPoint(pEndB), faceB);
        const bool oneFace =
            dA >= 0.0 && dB >= 0.0 && faceA && faceB && (faceA.Get() == faceB.Get() || faceA->IsEqual(faceB.Get()));
        // The surface is taken whether or not the face hands it over exactly.
        if (oneFace) faceA->GetSurface(faceSurface, true);
        if (oneFace && faceSurface) {
            double a[2] = {0, 0}, b[2] = {0, 0};
            if (PointSurfaceDistance(faceSurface.Get(), Krx3DPoint(pEndA), a, false) >= 0.0 &&
                PointSurfaceDistance(faceSurface.Get(), Krx3DPoint(pEndB), b, false) >= 0.0) {
                double da[2], db[2];
                mapped(faceSurface.Get(), a, dEndA, 1.0, da);
                mapped(faceSurface.Get(), b, dEndB, 1.0, db);
                // B's direction reversed: it points from B back into the curve.
                BlendPCurve(endCurve, 1, Krx2DPoint(a), Krx2DVector(da), 1, Krx2DPoint(b), Krx2DVector(-db[0], -db[1]),
                            faceSurface.Get(), 2, 0);
            }
        }
    }
    // 8. The support curve between the other-rail corners.
    HevKrRefPtr<KrxNurbsPCurve> supportCurve;
    if (m_support) {
        double a[2] = {0, 0}, b[2] = {0, 0};
        if (PointSurfaceDistance(m_support.Get(), Krx3DPoint(pOtherA), a, false) >= 0.0 &&
            PointSurfaceDistance(m_support.Get(), Krx3DPoint(pOtherB), b, false) >= 0.0) {
            double da[2], db[2];
            mapped(m_support.Get(), a, dOtherA, 1.0, da);
            mapped(m_support.Get(), b, dOtherB, 1.0, db);
            BlendPCurve(supportCurve, 1, Krx2DPoint(a), Krx2DVector(da), 1, Krx2DPoint(b), Krx2DVector(-db[0], -db[1]),
                        m_support.Get(), 1, 0);
        }
    }
    // 9. Without all four boundaries the gap stays open.
    if (!boundaryA || !boundaryB || !endCurve || !supportCurve) return true;
    KrxCurve* third = m_endRail == 2 ? static_cast<KrxCurve*>(supportCurve.Get()) : endCurve.Get();
    KrxCurve* fourth = m_endRail == 2 ? static_cast<KrxCurve*>(endCurve.Get()) : supportCurve.Get();
    Krx4SideBlend blend(boundaryA.Get(), boundaryB.Get(), third, fourth, m_config.Get());
    blend.SetContinuities(2, 2, m_firstContinuity, m_secondContinuity);
    blend.SetKeepExact(true, true, false, false, false, false);
    double tolerance = m_tolerance;
    blend.SetTolerances(tolerance, m_angularTolerance, 0.1, 0.1, 0.2, 1.0);
    HevKrRefPtr<KrxNurbsDiPar> patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
    // 10. Only a patch within the blend's tolerances closes the gap: the
    // blend measures its border, normals and curvature against the given
    // sides (leaving out only the zone of a corner whose carriers contradict
    // each other), and its status 2 or 3 is a patch that misses them; a
    // folded net is recomputed with tighter tolerances.
    while (true) {
        int status = -1;
        try {
            status = RunFourSidedBlend(blend, *patch);
        } catch (const HevKrException&) {
            status = -1;
        }
        if (status != 1) return false;
        if (patch->CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, 8) &&
            patch->CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8)) {
            break;
        }
        tolerance *= 0.1;
        if (tolerance < 0.0001) return false;
        blend.SetTolerances(tolerance, m_angularTolerance, 0.1, 0.1, 0.2, 1.0);
    }
    // 11. Store.
    double u0, u1, v0, v1;
    patch->GetDomain(u0, u1, v0, v1);
    patch->SetDomain(u0, u1, 0.0, 1.0);
    m_patchSurface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*patch));
    m_patchBody = m_factory->CreateBodyFromSurface(m_config.Get(), m_patchSurface, 1);
    m_patchMade = 1;
    RaiseMaxCurvatureOverPatch(*m_patchSurface);
    return true;
}

bool HevKrTopFilletGapSegment210::ComputeOverNeighbours(const HevKrFilletGapMeasures& in) {
    // Curvature-continuous strips that roll round a rounded edge towards
    // the gap end their sections there with their contacts nearly meeting
    // on the support: a patch between those sections may miss the strips'
    // curvature where one reaching farther back is found. A strip that took in a short piece rolled onto the
    // second support at the gap is also one fit over its straight run and
    // the piece, its cross derivatives at the gap's end following the
    // piece's turn less closely than a strip of the piece alone. Where no
    // patch between the strips' ends is found, the sections go back once:
    // to where such pieces begin, on the straight runs (the patch spans the
    // turn itself), and halfway along strips that roll on the support
    // themselves. The surfaces and join mode of the first attempt are put
    // back before the second.
    // Curvature-held patches are first asked to meet the strips' curvature
    // measured square to their sides, with the sections where the strips end
    // and then sent back; where one was refused for that alone, the closing
    // is made again as before, its joints left to the run's checks.
    const HevKrRefPtr<KrxNurbsDiPar> first = m_firstSurface, second = m_secondSurface;
    const int firstModified = m_firstSurfaceModified, secondModified = m_secondSurfaceModified;
    auto restore = [&]() {
        m_firstSurface = first;
        m_secondSurface = second;
        m_firstSurfaceModified = firstModified;
        m_secondSurfaceModified = secondModified;
        m_joinMode = 0;
    };
    m_sidesMissed = false;
    for (const bool measured : {true, false}) {
        m_measureSides = measured;
        bool movable = false;
        bool closed = CloseOverNeighbours(in, false, &movable);
        if (!closed && movable && (m_firstContinuity >= 2 || m_secondContinuity >= 2)) {
            restore();
            closed = CloseOverNeighbours(in, true, &movable);
        }
        m_measureSides = false;
        if (closed) return true;
        if (!measured || !m_sidesMissed) return false;
        restore();
    }
    return false;
}

bool HevKrTopFilletGapSegment210::CloseOverNeighbours(const HevKrFilletGapMeasures& in, bool sectionsBack,
                                                      bool* movable) {
    *movable = false;
    if (!m_firstSurface || !m_secondSurface || !m_support) return false;
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();
    const int gapBoundary = m_side == 1 ? 0 : 2;
    const int innerBoundary = m_side == 1 ? 2 : 0;
    double UA0, UA1, UB0, UB1;
    DomainU(A, &UA0, &UA1);
    DomainU(B, &UB0, &UB1);

    // 1. Corners on the gap-rail boundaries.
    double cA[2] = {UA1, 0.0}, cB[2] = {UB0, 0.0};
    PointBoundaryDistance(gapBoundary, A, Krx3DPoint(in.aEnd), cA, 3);
    PointBoundaryDistance(gapBoundary, B, Krx3DPoint(in.bStart), cB, 3);
    // 2. Sections pushed a fifth towards the far end where the inner rails
    // meet or a break is near.
    const double extension = (in.innerEndDistance < 0.001 || in.mode == 3) ? 0.2 : 0.0;
    // 3. A side only rolls while it lies on the support and the second one.
    const bool rollingA =
        in.rollingA && RollsOn(m_firstSegment.Get(), false, m_side, m_support.Get(), m_secondSupport.Get());
    const bool rollingB =
        in.rollingB && RollsOn(m_secondSegment.Get(), true, m_side, m_support.Get(), m_secondSupport.Get());
    // 4. Gap width and inner-rail end distance alike.
    const double ratio = in.gapWidth > 0.0 ? in.innerEndDistance / in.gapWidth : 0.0;
    const bool ratioHolds = ratio > 0.6 && ratio < 1.0 / 0.6;

    m_joinMode = 0;
    // 5. A side.
    Section a;
    a.surface = A;
    bool onPrevious = false;
    const bool absorbA = rollingA && ((in.gapWidth > in.smallerChordA && ratioHolds) || in.smallerChordA < m_minimalLength);
    if (absorbA) {
        if (m_previousSurface) {
            a.surface = m_previousSurface.Get();
            onPrevious = true;
            double u0, u1;
            DomainU(a.surface, &u0, &u1);
            a.uv[0][0] = a.uv[1][0] = u1;
        } else {
            a.uv[0][0] = a.uv[1][0] = UA0;
        }
        // The neighbour's own end (the segment's rail points) where it can
        // tell them.
        HevKrTopFilletSegment* owner = onPrevious ? m_previousSegment.Get() : m_firstSegment.Get();
        if (owner != nullptr) {
            double l1, l2, p1[3] = {NAN, NAN, NAN}, p2[3] = {NAN, NAN, NAN};
            owner->GetEndExtensions(!onPrevious, &l1, &l2, p1, p2);
            if (std::isfinite(p1[0]) && std::isfinite(p2[0])) {
                PointBoundaryDistance(0, a.surface, Krx3DPoint(m_side == 1 ? p1 : p2), a.uv[0], 3);
                PointBoundaryDistance(2, a.surface, Krx3DPoint(m_side == 1 ? p2 : p1), a.uv[1], 3);
            }
        }
        m_joinMode += 1;
    } else if (rollingA) {
        double u = in.overlap[0];
        if (in.mode != 1) {
            double uv[2] = {UA1, 0.0};
            PointBoundaryDistance(innerBoundary, A, Krx3DPoint(in.bInnerStart), uv, 3);
            u = uv[0];
            if (u > UA0 && extension > 0.0) u -= (u - UA0) * extension;
        }
        a.SetU(u, u);
    } else {
        a.SetU(cA[0], cA[0]);
    }
    // 6. B side, mirrored.
    Section b;
    b.surface = B;
    bool onNext = false;
    const bool absorbB = rollingB && ((in.gapWidth > in.smallerChordB && ratioHolds) || in.smallerChordB < m_minimalLength);
    if (absorbB) {
        if (m_nextSurface) {
            b.surface = m_nextSurface.Get();
            onNext = true;
            double u0, u1;
            DomainU(b.surface, &u0, &u1);
            b.uv[0][0] = b.uv[1][0] = u0;
        } else {
            b.uv[0][0] = b.uv[1][0] = UB1;
        }
        HevKrTopFilletSegment* owner = onNext ? m_nextSegment.Get() : m_secondSegment.Get();
        if (owner != nullptr) {
            double l1, l2, p1[3] = {NAN, NAN, NAN}, p2[3] = {NAN, NAN, NAN};
            owner->GetEndExtensions(onNext, &l1, &l2, p1, p2);
            if (std::isfinite(p1[0]) && std::isfinite(p2[0])) {
                PointBoundaryDistance(0, b.surface, Krx3DPoint(m_side == 1 ? p1 : p2), b.uv[0], 3);
                PointBoundaryDistance(2, b.surface, Krx3DPoint(m_side == 1 ? p2 : p1), b.uv[1], 3);
            }
        }
        m_joinMode += 2;
    } else if (rollingB) {
        double u = in.overlap[1];
        if (in.mode != 1) {
            double uv[2] = {UB0, 0.0};
            PointBoundaryDistance(innerBoundary, B, Krx3DPoint(in.aInnerEnd), uv, 3);
            u = uv[0];
            if (extension > 0.0) u += (UB1 - u) * extension;
        }
        b.SetU(u, u);
    } else {
        b.SetU(cB[0], cB[0]);
    }
    // The rails of a fillet surface are v = 0 and v = 1.
    a.uv[0][1] = 0.0;
    a.uv[1][1] = 1.0;
    b.uv[0][1] = 0.0;
    b.uv[1][1] = 1.0;
    a.Evaluate();
    b.Evaluate();
    const Section baseA = a;
    const Section baseB = b;
    // The sections move within the pieces the strips meet the gap with: a
    // strip that took such a piece in at the gap (a short one rolled onto
    // the second support, joined to it as a mini segment) leaves that
    // support where the piece begins, and a section beyond would have its
    // end off the rail the patch is held to there.
    double farA = UA0, farB = UB1;
    bool pieceA = false, pieceB = false;
    auto pieceStart = [&](HevKrTopFilletSegment* owner, bool atStart, KrxNurbsDiPar* surface, double& far) {
        HevKrTopFilletSegment* piece = PieceAtGap(owner, atStart);
        if (piece == nullptr || piece == owner) return false;
        double l1, l2, p1[3] = {NAN, NAN, NAN}, p2[3] = {NAN, NAN, NAN};
        piece->GetEndExtensions(!atStart, &l1, &l2, p1, p2);
        if (!std::isfinite(p1[0]) || !std::isfinite(p2[0])) return false;
        double uv[2] = {far, 0.0};
        if (!(PointBoundaryDistance(0, surface, Krx3DPoint(m_side == 1 ? p1 : p2), uv, 3) >= 0.0)) return false;
        far = uv[0];
        return true;
    };
    if (!onPrevious && rollingA) pieceA = pieceStart(m_firstSegment.Get(), false, A, farA);
    if (!onNext && rollingB) pieceB = pieceStart(m_secondSegment.Get(), true, B, farB);
    farA = std::clamp(farA, UA0, a.MaxU());
    farB = std::clamp(farB, b.MinU(), UB1);
    const bool bothRollOwn = rollingA && rollingB && !absorbA && !absorbB && !onPrevious && !onNext;
    *movable = pieceA || pieceB || bothRollOwn;

    // 7. Widening: where the chords across the gap leave the fillet surfaces
    // at a steep angle, the sections move into the neighbours.
    double widening = 0.0;
    if (m_joinMode != 3 && !onPrevious && !onNext) {
        double s = 0.0;
        double last = 0.0;
        while (true) {
            const bool moveB = farB - baseB.MaxU() > 0.001 && rollingB && !absorbA;
            const bool moveA = baseA.MinU() - farA > 0.001 && rollingA && m_joinMode < 2;
            if (!moveA && !moveB) break;
            Section ma = baseA, mb = baseB;
            if (moveB) mb.SetU(baseB.uv[0][0] + (farB - baseB.uv[0][0]) * s, baseB.uv[1][0] + (farB - baseB.uv[1][0]) * s);
            if (moveA) ma.SetU(baseA.uv[0][0] - (baseA.uv[0][0] - farA) * s, baseA.uv[1][0] - (baseA.uv[1][0] - farA) * s);
            ma.Evaluate();
            mb.Evaluate();
            double worst = 0.0;
            for (int rail = 0; rail < 2; ++rail) {
                double chord[3];
                for (int c = 0; c < 3; ++c) chord[c] = mb.point[rail][c] - ma.point[rail][c];
                worst = std::max({worst, LineAngle(chord, ma.du[rail]), LineAngle(chord, mb.du[rail])});
            }
            if (s == 0.0) {
                if (worst <= kTwentyDegrees) break;
                last = worst;
                s = 0.1;
                continue;
            }
            if (!(worst < last)) break;
            widening = s;
            last = worst;
            if (worst <= kTwentyDegrees) break;
            s += 0.05;
            if (!(s < 0.25)) break;
        }
    }

    // 8. Sections that come too close, or a widening found, move apart.
    const double e = std::max(0.001, m_tolerance);
    auto crossDistances = [&](double* d) {
        d[0] = Distance(a.point[0], b.point[0]);
        d[1] = Distance(a.point[1], b.point[1]);
    };
    double cross[2];
    crossDistances(cross);
    if (cross[0] < e || cross[1] < e || widening > 0.0) {
        const double w = std::max(0.01, widening);
        if (!onNext && rollingB && farB > b.MinU()) {
            b.SetU(b.uv[0][0] + (farB - b.uv[0][0]) * w, b.uv[1][0] + (farB - b.uv[1][0]) * w);
        }
        if (!onPrevious && rollingA && a.MaxU() > farA) {
            a.SetU(a.uv[0][0] - (a.uv[0][0] - farA) * w, a.uv[1][0] - (a.uv[1][0] - farA) * w);
        }
        a.Evaluate();
        b.Evaluate();
        crossDistances(cross);
    }
    // 8a. Curvature-continuous strips whose contacts on one support cross
    // (the strips rolling round a rounded edge from both sides) leave that
    // side of the patch a point, or one running back across the other
    // strip's contact past the crossing: the sections move on apart, a
    // doubling share of the way to the strips' far ends at a time, until
    // the chord between them on each rail runs on along both strips and
    // spans a few tolerances, so that the patch has a side there to be held
    // to the support with its curvature and the support's trim does not
    // cross itself.
    bool widenedForCurvature = false;
    if (m_firstContinuity >= 2 || m_secondContinuity >= 2) {
        auto runsOn = [&](const Section& x, const Section& y, const double* d) {
            for (int rail = 0; rail < 2; ++rail) {
                double chord[3];
                for (int c = 0; c < 3; ++c) chord[c] = y.point[rail][c] - x.point[rail][c];
                if (!(d[rail] >= kShortSide * e) || !(Dot(chord, x.du[rail]) > 0.0) || !(Dot(chord, y.du[rail]) > 0.0)) {
                    return false;
                }
            }
            return true;
        };
        // A piece rolled in at the gap that is too short to part the
        // sections along it gives its whole length: the sections go to
        // where the strips leave the second support.
        // Sent back, the sections go to the pieces' starts at once.
        for (const double share : {0.5, 1.0}) {
            if (!(pieceA || pieceB) || (runsOn(a, b, cross) && !sectionsBack)) break;
            if (sectionsBack && share < 1.0) continue;
            if (pieceA) a.SetU(a.uv[0][0] - (a.uv[0][0] - farA) * share, a.uv[1][0] - (a.uv[1][0] - farA) * share);
            if (pieceB) b.SetU(b.uv[0][0] + (farB - b.uv[0][0]) * share, b.uv[1][0] + (farB - b.uv[1][0]) * share);
            a.Evaluate();
            b.Evaluate();
            crossDistances(cross);
            widenedForCurvature = true;
        }
        // Sent back, strips rolling on the support themselves give half
        // their length to the patch.
        if (sectionsBack && bothRollOwn && !(pieceA && pieceB)) {
            if (!pieceA) a.SetU(a.uv[0][0] - (a.uv[0][0] - farA) * 0.5, a.uv[1][0] - (a.uv[1][0] - farA) * 0.5);
            if (!pieceB) b.SetU(b.uv[0][0] + (farB - b.uv[0][0]) * 0.5, b.uv[1][0] + (farB - b.uv[1][0]) * 0.5);
            a.Evaluate();
            b.Evaluate();
            crossDistances(cross);
            widenedForCurvature = true;
        }
        for (double w = 0.02; !runsOn(a, b, cross) && w <= 0.16; w *= 2.0) {
            if (!onNext && rollingB && farB > b.MinU()) {
                b.SetU(b.uv[0][0] + (farB - b.uv[0][0]) * w, b.uv[1][0] + (farB - b.uv[1][0]) * w);
            }
            if (!onPrevious && rollingA && a.MaxU() > farA) {
                a.SetU(a.uv[0][0] - (a.uv[0][0] - farA) * w, a.uv[1][0] - (a.uv[1][0] - farA) * w);
            }
            a.Evaluate();
            b.Evaluate();
            crossDistances(cross);
            widenedForCurvature = true;
        }
        // Moved as far as the move goes and still not running on along both
        // strips: a patch between these sections would have a side running
        // back across the other strip's contact (or none to hold), however
        // close its curvature came. The corner is left to the closings that
        // follow, as where no patch meets the bound.
        if (widenedForCurvature && !runsOn(a, b, cross)) return false;
    }
    // 9. No room for a patch.
    if (cross[0] <= e || cross[1] <= e) return false;

    // 10. The neighbours are shortened to the sections.
    if (!onPrevious && !absorbA && a.MaxU() < UA1 - 0.001 && a.MaxU() > UA0 + 0.001) {
        HevKrRefPtr<KrxNurbsDiPar> rebuilt = Rebuild(m_firstSegment.Get(), UA0, a.MaxU(), m_filletType);
        if (rebuilt) {
            m_firstSurface = rebuilt;
            m_firstSurfaceModified = 1;
            a.surface = m_firstSurface.Get();
            a.Evaluate();
        }
    }
    if (!onNext && b.MinU() > UB0 + 0.001 && m_joinMode < 2 && UB1 - b.MinU() > 0.001) {
        HevKrRefPtr<KrxNurbsDiPar> rebuilt = Rebuild(m_secondSegment.Get(), b.MinU(), UB1, m_filletType);
        if (rebuilt) {
            m_secondSurface = rebuilt;
            m_secondSurfaceModified = 1;
            b.surface = m_secondSurface.Get();
            b.Evaluate();
        }
    }

    // 11. Side curves across the two sections.
    HevKrRefPtr<KrxNurbsPCurve> sideA, sideB;
    BlendPCurve(sideA, 0, Krx2DPoint(a.uv[0]), Krx2DVector(), 0, Krx2DPoint(a.uv[1]), Krx2DVector(), a.surface, 0, 0);
    BlendPCurve(sideB, 0, Krx2DPoint(b.uv[0]), Krx2DVector(), 0, Krx2DPoint(b.uv[1]), Krx2DVector(), b.surface, 0, 0);
    // 12. Rail curves on the support (gap rail) and the second support.
    KrxNurbsDiPar* railSurface[2] = {m_side == 1 ? m_support.Get() : m_secondSupport.Get(),
                                     m_side == 1 ? m_secondSupport.Get() : m_support.Get()};
    HevKrRefPtr<KrxNurbsPCurve> rails[2];
    for (int rail = 0; rail < 2; ++rail) {
        KrxNurbsDiPar* on = railSurface[rail];
        if (on == nullptr) return false;
        double from[2] = {0, 0}, to[2] = {0, 0};
        if (!Project(on, a.point[rail], from) || !Project(on, b.point[rail], to)) return false;
        double chord[3];
        for (int c = 0; c < 3; ++c) chord[c] = b.point[rail][c] - a.point[rail][c];
        Krx2DDirection dirA, dirB;
        on->ParameterDirectionOfTangent(from, Krx3DVector(a.du[rail]), dirA);
        on->ParameterDirectionOfTangent(to, Krx3DVector(b.du[rail]), dirB);
        // The end directions are the fillets' running directions, imposed
        // only where the chord follows them within 30 degrees.
        double da[2] = {dirA.GetX(), dirA.GetY()};
        double db[2] = {dirB.GetX(), dirB.GetY()};
        // Both run from A to B along the chord.
        double uvChord[2] = {to[0] - from[0], to[1] - from[1]};
        if (da[0] * uvChord[0] + da[1] * uvChord[1] < 0.0) da[0] = -da[0], da[1] = -da[1];
        if (db[0] * uvChord[0] + db[1] * uvChord[1] < 0.0) db[0] = -db[0], db[1] = -db[1];
        const bool imposeA = LineAngle(chord, a.du[rail]) <= kThirtyDegrees;
        const bool imposeB = LineAngle(chord, b.du[rail]) <= kThirtyDegrees;
        // A space curve fitted onto the support; B's direction points back
        // into the curve.
        BlendPCurve(rails[rail], imposeA ? 1 : 0, Krx2DPoint(from), Krx2DVector(da), imposeB ? 1 : 0, Krx2DPoint(to),
                    Krx2DVector(-db[0], -db[1]), on, imposeA && imposeB ? 1 : 0, 1);
        if (!rails[rail]) return false;
    }
    if (!sideA || !sideB) return false;

    // 13. Continuities: the fillet sides G2, the rails as asked (at most 2).
    const int supportContinuity = std::min(m_firstContinuity, 2);
    const int secondContinuity = std::min(m_secondContinuity, 2);
    // 14. Sharp support edges: a side's corner on an edge of a support body
    // where its two faces meet at more than the angular tolerance cannot be
    // met with curvature there (nor, across the edge, with tangency): that
    // side keeps tangency only, and no side is held exactly. The v = 0
    // corners are looked at on the first operator support, the v = 1 ones
    // on the second.
    int sideContinuity[2] = {2, 2};
    bool sharpEdge = false;
    for (int rail = 0; rail < 2; ++rail) {
        HevKrTopBody* body = m_operatorSupports[rail].Get();
        if (body == nullptr) continue;
        for (int k = 0; k < 2; ++k) {
            const Krx3DPoint corner((k == 0 ? a : b).point[rail]);
            HevKrRefPtr<HevKrTopFace> face;
            if (body->ClosestFace(corner, face) < 0.0 || !face) continue;
            HevKrRefPtr<HevKrTopEdge> edge;
            const double d = face->ClosestEdge(corner, edge);
            if (!edge || d < 0.0 || d > m_tolerance) continue;
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            edge->GetFaces(body, faces);
            if (faces.size() != 2) continue;
            const bool firstIsFace = faces[0].Get() == face.Get() || faces[0]->IsEqual(face.Get());
            HevKrRefPtr<HevKrTopFace> other = firstIsFace ? faces[1] : faces[0];
            double u = 0.0, v = 0.0, ou = 0.0, ov = 0.0;
            if (face->ClosestPoint(corner, &u, &v) < 0.0 || other->ClosestPoint(corner, &ou, &ov) < 0.0) continue;
            Krx3DPoint foot, otherFoot;
            Krx3DVector normal, otherNormal;
            face->EvaluatePointAndNormal(u, v, foot, normal);
            other->EvaluatePointAndNormal(ou, ov, otherFoot, otherNormal);
            const double n[3] = {normal[0], normal[1], normal[2]};
            const double o[3] = {otherNormal[0], otherNormal[1], otherNormal[2]};
            if (LineAngle(n, o) > m_angularTolerance) {
                sideContinuity[k] = 1;
                sharpEdge = true;
            }
        }
    }

    // 15. The four-sided blend: sides 0 and 1 the fillet sections, 2 and 3
    // the rails (the support's rail at v = 0 for side +1).
    KrxNurbsPCurve* railCurves[2] = {rails[0].Get(), rails[1].Get()};
    const int railContinuity[2] = {m_side == 1 ? supportContinuity : secondContinuity,
                                   m_side == 1 ? secondContinuity : supportContinuity};
    Krx4SideBlend blend(sideA.Get(), sideB.Get(), railCurves[0], railCurves[1], m_config.Get());
    if (!sharpEdge && m_firstContinuity > 0 && m_secondContinuity > 0) {
        blend.SetKeepExact(true, true, false, false, false, false);
    }
    blend.SetContinuities(sideContinuity[0], sideContinuity[1], railContinuity[0], railContinuity[1]);
    // 16. Accept a patch within the blend's tolerances (status 1, measured
    // against the sections and rails as given) whose net does not fold; a
    // folded net is tightened and retried. A patch that misses tangency to
    // a strip or a support (status 2 or 3) leaves the corner open.
    auto solve = [&](Krx4SideBlend& on, double curvatureTolerance, KrxNurbsDiPar& into) {
        double tolerance = m_tolerance;
        on.SetTolerances(tolerance, m_angularTolerance, curvatureTolerance, 0.1, 0.2, 1.0);
        while (true) {
            int status = -1;
            try {
                status = RunFourSidedBlend(on, into);
            } catch (const HevKrException&) {
                status = -1;
            }
            if (status != 1) return false;
            if (into.CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, 8) &&
                into.CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8)) {
                return true;
            }
            tolerance *= 0.1;
            if (tolerance < 0.0001) return false;
            on.SetTolerances(tolerance, m_angularTolerance, curvatureTolerance, 0.1, 0.2, 1.0);
        }
    };
    HevKrRefPtr<KrxNurbsDiPar> patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
    bool built = solve(blend, 0.1, *patch);
    // 16a. Curvature-continuous strips are held across their joints to a
    // tenth of the fillet's own curvature 1 / r (the run's joint checks ask
    // that of every joint); the blend's figure of 0.1 is about an absolute
    // 0.1 / mm, looser than that from a radius of 1 on. A patch that misses
    // half that bound on a side held for curvature is made again closer:
    // with the sections fitted instead of kept exactly (their knots held the
    // patch's cross curvature to them) and at a higher order, against half
    // the bound, else against eight tenths of it (the blend measures the
    // curvature across along its own parameter lines, the joint checks
    // square to the joint); taken where it meets one, else the first one
    // stands and the run's checks of its joints and of its sides on the
    // supports judge it (unless the sections were moved apart for it
    // above).
    const double radius = m_owner != nullptr ? m_owner->GetMaxRadius() : 0.0;
    const bool curvatureHeld = sideContinuity[0] >= 2 || sideContinuity[1] >= 2 || railContinuity[0] >= 2 ||
                               railContinuity[1] >= 2;
    if (curvatureHeld && radius > 0.0 && m_measureSides) {
        // Measured along the sides: the blend's own figure follows its
        // parameter lines, which near a side on a support collapsed nearly
        // to a point run along the side rather than across it, and a patch
        // within that figure may still bend across its sides far beyond the
        // bound within a few hundredths of where it closes. Each patch is
        // measured square to its sides on the strips; the closer patches are
        // tried at higher orders as well, the first at or under eight tenths
        // of the bound taken, else the closest under nine tenths, else none.
        auto sidesApart = [&](KrxNurbsDiPar* on) {
            const double x = SideCurvatureApart(*sideA, on), y = SideCurvatureApart(*sideB, on);
            return x < 0.0 || y < 0.0 ? HUGE_VAL : std::max(x, y);
        };
        const double target = kSidesTargetShare / radius, cap = kSidesCapShare / radius;
        double position = 0.0, angle = 0.0, curvature = 0.0;
        if (built) blend.GetDeviations(&position, &angle, &curvature);
        double best = built ? sidesApart(patch.Get()) : HUGE_VAL;
        if (!built || curvature > kCloserShares[0] / radius || best > target) {
            for (const int order : {kCloserBlendOrder, 0, kCloserBlendOrder + 2, kCloserBlendOrder + 4}) {
                if (best <= target) break;
                for (const double share : kCloserShares) {
                    Krx4SideBlend closer(sideA.Get(), sideB.Get(), railCurves[0], railCurves[1], m_config.Get());
                    closer.SetContinuities(sideContinuity[0], sideContinuity[1], railContinuity[0],
                                           railContinuity[1]);
                    if (order > 0) closer.SetOrders(order, order);
                    HevKrRefPtr<KrxNurbsDiPar> closerPatch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
                    if (!solve(closer, share / radius, *closerPatch)) continue;
                    const double apart = sidesApart(closerPatch.Get());
                    if (apart < best) {
                        best = apart;
                        patch = closerPatch;
                        built = true;
                    }
                    break;
                }
            }
        }
        if (!(best <= cap)) {
            m_sidesMissed = true;
            return false;
        }
    } else if (curvatureHeld && radius > 0.0) {
        double position = 0.0, angle = 0.0, curvature = 0.0;
        if (built) blend.GetDeviations(&position, &angle, &curvature);
        if (!built || curvature > kCloserShares[0] / radius) {
            bool closed = false;
            // Sections fitted at the high order may ripple along a rail
            // (its fit on the support then misses the position tolerance
            // where that is tight): the blend's own order with the sections
            // fitted is tried after the high order missed every share.
            for (const int order : {kCloserBlendOrder, 0}) {
                for (const double share : kCloserShares) {
                    Krx4SideBlend closer(sideA.Get(), sideB.Get(), railCurves[0], railCurves[1], m_config.Get());
                    closer.SetContinuities(sideContinuity[0], sideContinuity[1], railContinuity[0],
                                           railContinuity[1]);
                    if (order > 0) closer.SetOrders(order, order);
                    HevKrRefPtr<KrxNurbsDiPar> closerPatch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
                    if (solve(closer, share / radius, *closerPatch)) {
                        patch = closerPatch;
                        built = closed = true;
                        break;
                    }
                }
                if (closed) break;
            }
            // The sections were moved apart for a patch with the strips'
            // curvature, and none has it: the corner is left to the
            // closings that follow, as without the move.
            if (!closed && widenedForCurvature) return false;
        }
    }
    if (!built) return false;

    // 17. Store.
    double u0, u1, v0, v1;
    patch->GetDomain(u0, u1, v0, v1);
    patch->SetDomain(u0, u1, 0.0, 1.0);
    m_patchSurface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*patch));
    HevKrTopFactory* factory = m_factory.Get();
    if (factory != nullptr) {
        m_firstTrimCurve = factory->CreateBodyFromPCurve(m_config.Get(), sideA, false);
        HevKrRefPtr<KrxNurbsPCurve> reversed = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*sideB));
        reversed->Reverse();
        m_secondTrimCurve = factory->CreateBodyFromPCurve(m_config.Get(), reversed, false);
        m_patchBody = factory->CreateBodyFromSurface(m_config.Get(), m_patchSurface, 1);
    }
    m_patchMade = 1;
    RaiseMaxCurvatureOverPatch(*m_patchSurface);
    return true;
}
