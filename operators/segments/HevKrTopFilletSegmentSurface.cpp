// The segment's own strip build: sections sampled along the range (or along
// the chain, where neighbours continue a contact curve), the extremes of the
// radius and of the width, and the strip's ends bent onto the directions in
// which the faces' boundaries leave.
#include <algorithm>
#include <cmath>

#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/HevKrTopFilletSegmentSections.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Moves the control points `indices` of the section along the direction d
// into the plane through p spanned by a and b; the displacements go to
// offsets (zero where a point cannot reach the plane).
void MoveIntoPlane(HevKrFilletSection& s, const std::vector<int>& indices, const double* d, const double* p,
                   const Krx3DVector& a, const double* b, std::vector<double>& offsets) {
    // The normal is left unnormalised, since its length cancels in lambda and the tolerance below
    // is scaled by it.
    const Krx3DVector n = a.Cross(Krx3DVector(b[0], b[1], b[2]));
    const double nn[3] = {n.GetX(), n.GetY(), n.GetZ()};
    // All offsets are zeroed before the early return, so a caller can add them without checking
    // whether the plane was reached.
    offsets.assign(3 * indices.size(), 0.0);
    const double dn = Dot3(d, nn);
    // Catches a direction parallel to the plane, and also a degenerate plane where a and b are
    // parallel: both sides are then zero and the division below is avoided.
    if (std::fabs(dn) <= 1e-12 * std::sqrt(Dot3(nn, nn))) return;
    for (size_t i = 0; i < indices.size(); ++i) {
        // Indexing by 3 requires a section of dimension 3, which the caller checks for the whole
        // segment beforehand.
        double* q = &s.coordinates[3 * indices[i]];
        const double w[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        // Solves (q + lambda d - p) . n = 0. With p at the origin, n = (0,0,1), d = (0,0,2) and q
        // = (1,0,3), lambda is -1.5 and the offset (0,0,-3). Only the offset is stored; the point
        // itself is left alone here.
        const double lambda = -Dot3(w, nn) / dn;
        for (int k = 0; k < 3; ++k) offsets[3 * i + k] = lambda * d[k];
    }
}

}  // namespace

// Returns the number of sections in the whole strip, including those contributed by start
// neighbours, or 0 on failure.
int HevKrTopFilletSegment::BuildSurface(KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity,
                                        int endContinuity, int circleKind, int arcFlag, bool extendStart,
                                        bool extendEnd, HevKrFilletSectionStrip& strip) {
    strip.Clear();
    if (!AppendStripSections(profile, rebuild, startContinuity, endContinuity, circleKind, arcFlag, extendStart,
                             extendEnd, strip)) {
        // A section that could not be built leaves no strip rather than
        // one with holes.
        strip.Clear();
        return 0;
    }
    return static_cast<int>(strip.sections.size());
}

// Appends rather than replaces, so the strip can grow through a chain: the start neighbour
// recurses first and this segment adds its sections behind. On false the strip may hold a partial
// result, which BuildSurface discards.
bool HevKrTopFilletSegment::AppendStripSections(KrxG2G3FilletProfile* profile, bool rebuild, int startContinuity,
                                                int endContinuity, int circleKind, int arcFlag, bool extendStart,
                                                bool extendEnd, HevKrFilletSectionStrip& strip) {
    // Each segment resets its own counters, so these totals leave out sections built by the
    // neighbour's call.
    m_startConflictCount = 0;
    m_endConflictCount = 0;
    m_profileSolveCount = 0;
    if (!SelectResultSegment() || !m_firstSurface || !m_secondSurface) return false;
    if (m_startNeighbour && m_startLinkCode == 0) {
        // The neighbour gets false for its end extension because this segment carries on from
        // there. The caller's start extension travels down to the segment where the recursion
        // stops.
        if (!m_startNeighbour->AppendStripSections(profile, rebuild, startContinuity, endContinuity, circleKind,
                                                   arcFlag, extendStart, false, strip)) {
            return false;
        }
        // The start was the neighbour's to extend.
        extendStart = false;
        // The neighbour's build selected its own result segment, and both segments may use the
        // same kernel fillet, so the selection is made again.
        SelectResultSegment();
    }
    ComputeIsoDirections();
    // Control points along the fillet: a default cubic while a direction is
    // undecided.
    auto alongCount = [](const KrxNurbsDiPar* s, int direction) {
        // Direction 1 runs along U and 0 along V; the distance measure in the section loop follows
        // the same convention.
        if (direction == 1) return s->GetNumberOfControlPointsU();
        if (direction == 0) return s->GetNumberOfControlPointsV();
        return 4;
    };
    const int k = std::max(alongCount(m_firstSurface.Get(), m_firstIsoDirection),
                           alongCount(m_secondSurface.Get(), m_secondIsoDirection));
    // At least 30 sections, more on dense supports: k = 4 gives 30, k = 20 gives 41. This also
    // keeps n - 1 above zero for the division in the loop.
    int n = std::max(30, 2 * k + 1);
    {
        double s0 = 0.0, s1 = 0.0;
        GetSpineRange(&s0, &s1);
        if (s0 > s1) std::swap(s0, s1);
        int inside = 0;
        // Skips the first and last special parameters; writing i + 1 < size also copes with an
        // empty list, where size - 1 would wrap around.
        for (size_t i = 1; i + 1 < m_specialParameters.size(); ++i) {
            if (m_specialParameters[i] > s0 && m_specialParameters[i] < s1) ++inside;
        }
        // Two or more special parameters strictly inside the spine range double the sampling, for
        // example 30 to 60; a single one does not.
        if (inside > 1) n *= 2;
    }
    // The range, widened to the contact hull at an extended end; the
    // strip's start is the range's high end for orientation -1.
    double hullStart = 0.0, hullEnd = 0.0;
    // The qualified name calls this class's version even if a derived class overrides it.
    HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
    double t0 = m_rangeStart, t1 = m_rangeEnd;
    const bool widenEnd = extendEnd && !m_endNeighbour;
    if (m_orientation == -1) {
        // Example: range 2 to 5, hull 1 to 7, only the start extended. Here t1 becomes 7 and the
        // sections run from 7 down to 2; in the other orientation t0 becomes 1 and they run from 1
        // up to 5.
        if (extendStart) t1 = hullEnd;
        if (widenEnd) t0 = hullStart;
    } else {
        if (extendStart) t0 = hullStart;
        if (widenEnd) t1 = hullEnd;
    }
    const bool linked = m_startLinkCode > 0 || m_endLinkCode > 0;
    if (linked) {
        const double range[2] = {t0, t1};
        UpdateLengths(range);
    }
    // Marks where this segment's own sections begin; the bending at the end leaves the neighbour's
    // sections before it untouched.
    const size_t first = strip.sections.size();
    double firstDistance = strip.firstDistances.empty() ? 0.0 : strip.firstDistances.back();
    double secondDistance = strip.secondDistances.empty() ? 0.0 : strip.secondDistances.back();
    double lastUV[2][2] = {{0, 0}, {0, 0}};
    // With sections already present, the step from the neighbour's last contact to this segment's
    // first one counts towards the distances, which therefore continue across the joint.
    bool haveLast = first > 0;
    if (haveLast) {
        const HevKrFilletSection& p = strip.sections.back();
        lastUV[0][0] = p.firstUV[0];
        lastUV[0][1] = p.firstUV[1];
        lastUV[1][0] = p.secondUV[0];
        lastUV[1][1] = p.secondUV[1];
    }
    // Where t rises from t0, the first section repeats the neighbour's last parameter: with 5
    // stored last and t0 = 2, the offset is 3 and t = 2 is stored as 5.
    const double offset = strip.parameters.empty() ? 0.0 : strip.parameters.back() - t0;
    const double reference[3] = {m_referenceDirection.GetX(), m_referenceDirection.GetY(),
                                 m_referenceDirection.GetZ()};
    // Only this segment type hands its reference direction and spacing to the section build;
    // others pass null, -1 and false.
    const bool ownSettings = HevKrIsA<HevKrTopFilletSegment310>(this);
    for (int i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1);
        const double t = m_orientation == -1 ? t1 - (t1 - t0) * x : t0 + (t1 - t0) * x;
        HevKrFilletSection section;
        // Fills the section captured by reference, so a second call writes into the same object.
        // Linked segments are built from the fraction x, others from the parameter t on one fillet
        // for both contacts.
        auto build = [&](bool rebuildFlag) {
            if (linked) {
                return JoinSections(x, profile, rebuildFlag, startContinuity, endContinuity, circleKind, arcFlag,
                                    section, 2, ownSettings);
            }
            SelectResultSegment();
            return ComputeFilletSection(t, m_kernelFillet.Get(), m_firstSurface.Get(), t, m_kernelFillet.Get(),
                                        m_secondSurface.Get(), profile, m_displayConflicts, rebuildFlag,
                                        startContinuity, endContinuity, circleKind, arcFlag, section,
                                        ownSettings ? reference : nullptr, ownSettings ? m_sectionSpacing : -1.0,
                                        ownSettings && m_sectionSpacingOn);
        };
        // Only 2 aborts the strip. A failed profile solve returns 0 but still writes its section,
        // which is kept.
        if (build(rebuild) == 2) return false;
        // The fold test reads points in steps of 3, hence the dimension check. The retry happens
        // once, and its result is taken without another test.
        if (i == 0 && !rebuild && startContinuity >= 2 && section.dimension == 3 &&
            IsSectionFolded(section.coordinates)) {
            // A folded first section: once more with the profile started
            // cold, its conflicts counted afresh.
            const int solves = section.profileSolves;
            section = HevKrFilletSection();
            // The solve count is carried over so that the total includes the discarded attempt.
            section.profileSolves = solves;
            if (build(true) == 2) return false;
        }
        m_startConflictCount += section.startConflicts;
        m_endConflictCount += section.endConflicts;
        m_profileSolveCount += section.profileSolves;
        // Parameter distance along each support's fillet direction.
        auto along = [](int direction, const double* a, const double* b) {
            return direction == 0 ? std::fabs(b[1] - a[1]) : std::fabs(b[0] - a[0]);
        };
        if (haveLast) {
            firstDistance += along(m_firstIsoDirection, lastUV[0], section.firstUV);
            secondDistance += along(m_secondIsoDirection, lastUV[1], section.secondUV);
        }
        lastUV[0][0] = section.firstUV[0];
        lastUV[0][1] = section.firstUV[1];
        lastUV[1][0] = section.secondUV[0];
        lastUV[1][1] = section.secondUV[1];
        haveLast = true;
        // The extremes are gathered for unlinked segments only; a linked one leaves these members
        // as they were.
        if (!linked) {
            const double value = m_kernelFillet->GetChord(t);
            const int index = static_cast<int>(strip.sections.size());
            // The first section seeds the extremes, so they cover this segment alone, while the
            // index counts from the start of the whole strip. The strict comparison keeps the
            // earliest of equal values.
            if (i == 0 || value < m_minValue) {
                m_minValue = value;
                m_minValueParameter = t;
                m_minValueIndex = index;
            }
            if (i == 0 || value > m_maxValue) {
                m_maxValue = value;
                m_maxValueParameter = t;
                m_maxValueIndex = index;
            }
            if (section.count >= 2) {
                const int d = section.dimension;
                const double* p = &section.coordinates[0];
                // The stride follows the dimension: 7 points of dimension 4 put the last one at
                // coordinate 24.
                const double* q = &section.coordinates[d * (section.count - 1)];
                const double w = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                           (q[2] - p[2]) * (q[2] - p[2]));
                if (i == 0 || w < m_minWidth) m_minWidth = w;
                if (i == 0 || w > m_maxWidth) {
                    m_maxWidth = w;
                    m_maxWidthIndex = index;
                }
            }
        }
        // The four vectors grow together, so one index addresses the same section in all of them.
        strip.parameters.push_back(t + offset);
        strip.firstDistances.push_back(firstDistance);
        strip.secondDistances.push_back(secondDistance);
        strip.sections.push_back(section);
    }
    if (linked) {
        // Bend the strip's ends onto the exit directions of the faces'
        // boundaries, fading out over the strip.
        bool complete = true;
        // Bending needs 3-D points and a nonzero tangent at both ends. One section lacking either
        // leaves the whole segment unbent.
        for (size_t j = first; j < strip.sections.size(); ++j) {
            const HevKrFilletSection& s = strip.sections[j];
            if (s.dimension != 3 || Dot3(s.startTangent, s.startTangent) <= 0.0 ||
                Dot3(s.endTangent, s.endTangent) <= 0.0) {
                complete = false;
            }
        }
        const size_t count = strip.sections.size() - first;
        if (complete && count >= 2) {
            // Tangent sections of circle kind 1 shift two inner points per side; otherwise the
            // number equals that side's continuity, so a position-only side moves nothing.
            const int inner = (circleKind == 1 && startContinuity == 1 && endContinuity == 1) ? 2 : -1;
            auto bend = [&](bool atStripEnd, bool firstSide, const Krx3DVector& exit) {
                HevKrFilletSection& s = strip.sections[atStripEnd ? strip.sections.size() - 1 : first];
                const double* tangent = firstSide ? s.startTangent : s.endTangent;
                const double* normal = firstSide ? s.startNormal : s.endNormal;
                const Krx3DVector tv(tangent[0], tangent[1], tangent[2]);
                // The plane is spanned by the exit direction and the normal, so an exit close to
                // the tangent line would make the tangent nearly parallel to it and the offsets
                // huge. The length is tested first, so no angle is taken with a zero vector.
                if (exit.Length() <= 0.0 || exit.LineAngleTo(tv) <= 0.0872664626) return;
                const int moved = inner > 0 ? inner : (firstSide ? startContinuity : endContinuity);
                std::vector<int> indices;
                // The bound keeps both contact points fixed. With 4 points and two to move, the
                // first side takes 1, 2 and the second side 2, 1.
                for (int m = 1; m <= moved && m < s.count - 1; ++m) indices.push_back(firstSide ? m : s.count - 1 - m);
                const double* base = &s.coordinates[firstSide ? 0 : 3 * (s.count - 1)];
                std::vector<double> offsets;
                // Offsets are measured once, on the end section, before any point changes; the
                // loop below spreads these same values over the segment.
                MoveIntoPlane(s, indices, tangent, base, exit, normal, offsets);
                for (size_t j = first; j < strip.sections.size(); ++j) {
                    HevKrFilletSection& t = strip.sections[j];
                    const double pos = double(j - first) / double(count - 1);
                    // The weight is 1 at the bent end and 0 at the opposite one: a start bend over
                    // 5 sections uses 1, 0.75, 0.5, 0.25, 0.
                    const double f = atStripEnd ? pos : 1.0 - pos;
                    // The indices were derived from the end section's point count, so a section
                    // with another count is skipped.
                    if (t.count != s.count) continue;
                    for (size_t m = 0; m < indices.size(); ++m) {
                        for (int c = 0; c < 3; ++c) t.coordinates[3 * indices[m] + c] += f * offsets[3 * m + c];
                    }
                }
            };
            // The calls work in sequence on the same coordinates: where both sides share inner
            // points, the second bend at an end measures from points the first has already
            // shifted.
            if (m_startLinkData[0] > 0) bend(false, true, m_firstStartExit);
            if (m_startLinkData[1] > 0) bend(false, false, m_secondStartExit);
            if (m_endLinkData[0] > 0) bend(true, true, m_firstEndExit);
            if (m_endLinkData[1] > 0) bend(true, false, m_secondEndExit);
        }
    }
    return true;
}
