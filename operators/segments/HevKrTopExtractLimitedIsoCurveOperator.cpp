/*
 * Takes an iso-curve from the surface, searches for its meetings with the outer loop's curves and
 * trims it to the outermost two. Prepare gathers surface and boundary once per face, and Extract
 * calls it on first use, so later extractions share the same boundary. Meetings are collected in a
 * sorted list without near duplicates, which CutToMeetings turns into a range and applies to the
 * curve.
 */
#include "operators/segments/HevKrTopExtractLimitedIsoCurveOperator.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopEdge.h"

HevKrTopExtractLimitedIsoCurveOperator::HevKrTopExtractLimitedIsoCurveOperator(HevKrTopFace* face) : m_face(face) {}

HevKrTopExtractLimitedIsoCurveOperator::~HevKrTopExtractLimitedIsoCurveOperator() = default;

// Call this after SetFace, which drops the surface. The boundary depends on the face alone, so it
// is not gathered again.
void HevKrTopExtractLimitedIsoCurveOperator::SetSurface(KrxNurbsDiPar* surface) { m_surface = surface; }

void HevKrTopExtractLimitedIsoCurveOperator::SetFace(HevKrTopFace* face) {
    m_face = face;
    m_boundary.clear();
    m_prepared = false;
    m_surface.Reset();
}

void HevKrTopExtractLimitedIsoCurveOperator::Prepare() {
    m_boundary.clear();
    if (!m_face) return;
    if (!m_surface) m_face->GetTrimmedSurface(m_surface, false);
    // Asked with the operator's own tolerance: the face's test compares
    // strictly, so a tolerance of 0 would find no face untrimmed.
    m_untrimmed = m_face->IsUntrimmed(true, kTolerance);
    // An untrimmed face leaves the boundary empty, so Extract finds no meetings and hands back the
    // whole iso-curve with `limited` false.
    if (!m_untrimmed) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        m_face->GetOuterLoopEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, kTolerance);
            if (curve) m_boundary.push_back(curve);
        }
    }
    m_prepared = true;
}

void HevKrTopExtractLimitedIsoCurveOperator::InsertParameter(std::vector<double>& parameters, double value) {
    // A NaN would compare false with everything and spoil the sorted order that upper_bound relies
    // on.
    if (!std::isfinite(value)) return;
    for (double p : parameters) {
        // The value already listed wins: with {0.2, 0.7}, 0.7004 is dropped, while 0.5 goes in
        // between.
        if (std::fabs(p - value) < kTolerance) return;
    }
    parameters.insert(std::upper_bound(parameters.begin(), parameters.end(), value), value);
}

void HevKrTopExtractLimitedIsoCurveOperator::LimitRange(const std::vector<double>& parameters, double s, double e,
                                                        double& lo, double& hi, bool& limited) {
    limited = parameters.size() >= 2;
    // The inverted range also seeds the search below: on [0, 1] with {0.2, 0.5, 0.9}, lo falls
    // from 1 to 0.2 and hi rises from 0 to 0.9. Inner meetings such as 0.5 have no effect.
    lo = e;
    hi = s;
    if (!limited) return;
    for (double p : parameters) {
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

bool HevKrTopExtractLimitedIsoCurveOperator::CutToMeetings(KrxCurve& curve, const std::vector<double>& parameters) {
    double s = 0.0, e = 0.0;
    curve.GetDomain(s, e);
    double lo = e, hi = s;
    bool limited = false;
    LimitRange(parameters, s, e, lo, hi, limited);
    // Meetings found on the extended searches may lie beyond the curve's
    // own domain: the curve is never cut outside it.
    lo = std::max(lo, s);
    hi = std::min(hi, e);
    // With fewer than two meetings hi - lo is negative, so the curve stays whole. The answer
    // reports the meetings, not a cut: two of them can leave too short a span and still give true.
    if (hi - lo > kTolerance) {
        KrxCurve* cut = nullptr;
        // Only an end strictly inside the domain is split: on [0, 1] with meetings at -0.1 and
        // 0.6, lo is raised to 0 and just the split at 0.6 runs.
        if (lo > s) curve.Split(lo, true, cut);
        if (hi < e) curve.Split(hi, false, cut);
        if (cut != nullptr) cut->Release();
    }
    return limited;
}

void HevKrTopExtractLimitedIsoCurveOperator::Extract(HevKrRefPtr<KrxCurve>& curve, const Krx2DPoint& uv, int direction,
                                                     bool* limited) {
    curve.Reset();
    if (limited != nullptr) *limited = false;
    if (!m_face) return;
    if (!m_prepared) Prepare();
    if (!m_surface) return;

    const bool fixedU = direction == 1;
    const double at = fixedU ? uv.GetX() : uv.GetY();
    if (!std::isfinite(at)) return;
    HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetIsoCurve(at, fixedU));
    if (!iso) return;
    double s = 0.0, e = 0.0;
    iso->GetDomain(s, e);

    std::vector<double> meeting;
    for (int k = 0; k < kAttempts && meeting.size() < 2; ++k) {
        // Each wider attempt starts afresh, so parameters from an earlier one are not mixed in.
        meeting.clear();
        for (const HevKrRefPtr<KrxCurve>& boundary : m_boundary) {
            double t1 = 0.0, t2 = 0.0;
            // The search answers the square of the distance.
            const double squared = CurveCurveDistance(iso.Get(), boundary.Get(), t1, t2, false, kTolerance, k + 1,
                                                      0.0, static_cast<double>(k), k + 1);
            // The root is needed before comparing: a squared value of 0.0004 is below 0.001, yet
            // the distance is 0.02 and no meeting.
            if (squared >= 0.0 && std::sqrt(squared) < kTolerance) InsertParameter(meeting, t1);
        }
        // An iso-curve may end on the boundary without the search reporting it, so its end points
        // are tested too and count as meetings at s and e.
        if (meeting.size() < 2) {
            Krx3DPoint first, last;
            iso->GetEndControlPoints(first, last);
            bool testStart = true, testEnd = true;
            if (meeting.size() == 1) {
                // An end that already has the single meeting is skipped, as InsertParameter would
                // drop it anyway: with s = 0 and a meeting at 0.0005, only the far end is tested.
                testStart = !(std::fabs(meeting[0] - s) < kTolerance);
                testEnd = !(std::fabs(meeting[0] - e) < kTolerance);
            }
            for (const HevKrRefPtr<KrxCurve>& boundary : m_boundary) {
                double t = 0.0;
                if (testStart) {
                    const double d = PointCurveDistance(boundary.Get(), first, t, false, 0.0);
                    if (d >= 0.0 && d < kTolerance) InsertParameter(meeting, s);
                }
                if (testEnd) {
                    const double d = PointCurveDistance(boundary.Get(), last, t, false, 0.0);
                    if (d >= 0.0 && d < kTolerance) InsertParameter(meeting, e);
                }
            }
        }
    }

    // Without two meetings the caller still gets the full curve, so a non-null result alone does
    // not mean it was cut.
    const bool found = CutToMeetings(*iso, meeting);
    if (limited != nullptr) *limited = found;
    curve = iso;
}
