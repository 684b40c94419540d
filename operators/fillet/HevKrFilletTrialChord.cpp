// The chord a chord fillet is built with, measured on a trial fillet of
// constant radius between the same supports: the trial's segments are found
// face pair by face pair, cleaned and ordered like the real chain, and the
// largest distance between the contacts of a cross-section is the chord.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrTimer.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletCellBoxes.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Gives the fillet kind back on every way out of the trial, exceptions
// included.
class KindGuard {
public:
    // The initialisers save the old value before the body overwrites it. The reference means the
    // operator's own member changes, so whatever reads it during the trial sees the trial's kind.
    KindGuard(int& kind, int during) : m_kind(kind), m_saved(kind) { m_kind = during; }
    ~KindGuard() { m_kind = m_saved; }
    // A copy would write the saved kind back at the end of its own life, possibly while the trial
    // still runs, so copying is barred.
    KindGuard(const KindGuard&) = delete;
    KindGuard& operator=(const KindGuard&) = delete;

private:
    int& m_kind;
    int m_saved;
};

}  // namespace

// Returns the chord, or -1 when a support is missing or no segment survives the search or the
// cleaning. Up to three runs look for segments. The cleaning passes then work on local lists, and
// MeasureTrialChord takes the chord from what is left.
double HevKrTopFilletOperator310::ComputeGeoFillet(double* sectionRadius) {
    if (!support1 || !support2) return -1.0;
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    KindGuard kind(filletKind, 0);

    // The shorter length counts, so that one index is valid in both the face list and the surface
    // list.
    const size_t count1 = std::min(support1Faces.size(), support1FaceSurfaces.size());
    const size_t count2 = std::min(support2Faces.size(), support2FaceSurfaces.size());
    // How far apart two faces may lie and still be tried, scaled by the largest radius: a radius
    // of 4 gives 7.
    const double growth = 1.75 * GetMaxRadius();
    const double cellLength = GetModelSize();
    const bool closedSpine = spineWire && spineWire->IsClosed();
    // An entry that is missing, zero or positive counts as +1. The orientations below are products
    // of such signs, so a face with sign -1 and sense -1 keeps its support's orientation.
    auto signOf = [](const std::vector<int>& v, size_t i) { return i < v.size() && v[i] < 0 ? -1 : 1; };

    SegmentList segments;
    std::vector<std::pair<int, int>> failed;
    std::vector<HevKrFilletBox> boxes2(count2);
    std::vector<std::vector<HevKrFilletBox>> cells2(count2);
    // The second support's boxes do not depend on the first's faces, so they are made once here. A
    // null surface keeps an unset box, which the pair loop skips before testing it.
    for (size_t j = 0; j < count2; ++j) {
        if (!support2FaceSurfaces[j]) continue;
        boxes2[j] = HevKrFilletControlBox(*support2FaceSurfaces[j]);
        boxes2[j].Grow(growth);
    }
    // Run 0 takes the surfaces whole, run 1 halves one of each pair across u, and run 2 across v.
    // Segments add up over the runs, as the list is not cleared between them.
    for (int run = 0; run < 3; ++run) {
        // Segments below this count come from earlier runs. A pair is met once in a run, so these
        // are enough to tell which pairs are already answered.
        const size_t startCount = segments.size();
        for (size_t i = 0; i < count1; ++i) {
            HevKrRefPtr<HevKrTopFace> face1(support1Faces[i]);
            const HevKrRefPtr<KrxNurbsDiPar>& surface1 = support1FaceSurfaces[i];
            if (!face1 || !surface1) continue;
            HevKrFilletBox box1 = HevKrFilletControlBox(*surface1);
            box1.Grow(growth);
            const int orientation1 = support1Orientation * signOf(support1FaceSigns, i) * signOf(support1FaceSenses, i);
            const std::vector<HevKrFilletBox> cells1 = HevKrFilletCells(*surface1, cellLength);
            for (size_t j = 0; j < count2; ++j) {
                if (run > 0) {
                    // A later run leaves out pairs that already gave a segment, which would
                    // otherwise be found twice, and pairs whose computed fillet yielded no usable
                    // solution in run 0.
                    bool known = std::find(failed.begin(), failed.end(), std::make_pair(int(i), int(j))) != failed.end();
                    for (size_t s = 0; s < startCount && !known; ++s) {
                        int a = -1, b = -1;
                        segments[s]->GetFaceIndices(&a, &b);
                        known = a == int(i) && b == int(j);
                    }
                    if (known) continue;
                }
                HevKrRefPtr<HevKrTopFace> face2(support2Faces[j]);
                const HevKrRefPtr<KrxNurbsDiPar>& surface2 = support2FaceSurfaces[j];
                if (!face2 || !surface2) continue;
                // The cheap box test comes first. The finer cell test after it costs more, and the
                // second face's cells are made when a pair first needs them and then kept for
                // later pairs.
                if (!box1.Intersects(boxes2[j])) continue;
                const int orientation2 =
                    support2Orientation * signOf(support2FaceSigns, j) * signOf(support2FaceSenses, j);
                if (cells2[j].empty()) cells2[j] = HevKrFilletCells(*surface2, cellLength);
                if (!HevKrAnyCloseCells(cells1, cells2[j], growth)) continue;
                for (int k = 0; k < 2; ++k) {
                    HevKrRefPtr<KrxNurbsDiPar> a = surface1, b = surface2;
                    HevKrRefPtr<HevKrTopFace> f1 = face1, f2 = face2;
                    if (run > 0) {
                        Krx3DPoint ma, mb;
                        a->GetMidPoint(ma);
                        b->GetMidPoint(mb);
                        double uv[2] = {0.0, 0.0};
                        const double d1 = b->ClosestPoint(ma, uv, false);
                        const double d2 = a->ClosestPoint(mb, uv, false);
                        const bool halveA = d2 > d1;
                        // A reference to the local handle a or b: assigning to it below swaps in
                        // the half for this pass and leaves surface1 and surface2 whole for the
                        // next.
                        HevKrRefPtr<KrxNurbsDiPar>& target = halveA ? a : b;
                        // The split is made on a copy, because the surface belongs to the
                        // operator's own face list and other pairs still use it.
                        HevKrRefPtr<KrxNurbsDiPar> half = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*target));
                        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
                        half->GetDomain(u0, u1, v0, v1);
                        // The middle of the domain in the direction being split: in run 1, u from
                        // 0 to 10 is cut at 5.
                        const double middle = run == 1 ? 0.5 * (u0 + u1) : 0.5 * (v0 + v1);
                        if (!half->Split(middle, k == 1, run == 1 ? 0 : 1, nullptr)) break;
                        target = half;
                        if (factory) {
                            // The half gets a face of its own so that face and surface still match
                            // in CreateSolutions. Where the new body does not give exactly one
                            // face, the whole face stays in use.
                            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(config.Get(), half, 1);
                            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                            if (body) body->GetFaces(faces);
                            if (faces.size() == 1) (halveA ? f1 : f2) = faces[0];
                        }
                        // The whole surfaces passed this test, but the half may lie out of reach
                        // of the other one, so it is made again. A failure ends the work on this
                        // pair for the run.
                        if (!HevKrAnyCloseCells(HevKrFilletCells(*a, cellLength), HevKrFilletCells(*b, cellLength), growth)) break;
                    }
                    HevKrRefPtr<KrxGeoFillet> fillet;
                    // A constant start radius and an empty blend law: the trial does not follow
                    // the real fillet's radius law.
                    CreateKernelFillet(fillet, 0, startRadius, HevKrRefPtr<KrxNurbsBlendLaw>());
                    if (fillet) {
                        fillet->SetFirstSurface(a.Get(), orientation1);
                        fillet->SetSecondSurface(b.Get(), orientation2);
                        if (fillet->Compute()) {
                            const int m = fillet->GetSegmentCount();
                            // Marks where this pair's segments begin, to stamp them with their
                            // face indices and to see whether CreateSolutions added any.
                            const size_t before = segments.size();
                            CreateSolutions(a.Get(), b.Get(), f1, f2, HevKrRefPtr<KrxNurbsPCurve>(),
                                            HevKrRefPtr<KrxNurbsPCurve>(), int(i), int(j), {}, fillet, m, segments);
                            for (size_t s = before; s < segments.size(); ++s) {
                                // The indices name the original faces even when a half was used.
                                // The next run reads them back to recognise pairs already
                                // answered.
                                if (segments[s]) segments[s]->SetFaceIndices(int(i), int(j));
                            }
                            // With one face on each support the pair is not listed as failed,
                            // since barring it would leave the later runs nothing to try.
                            if (run == 0 && m > 0 && segments.size() == before && (count1 > 1 || count2 > 1)) {
                                failed.emplace_back(int(i), int(j));
                            }
                        }
                    }
                    if (run == 0 || segments.empty()) break;
                }
            }
        }
        // A lone segment in the first run that ends nowhere near the
        // boundaries of several-faced supports says a pair was missed.
        bool good = true;
        if (segments.size() == 1 && run == 0 && (count1 > 1 || count2 > 1)) {
            HevKrRefPtr<HevKrTopBody> b1(support1), b2(support2);
            bool allAway = true;
            for (bool atEnd : {false, true}) {
                Krx3DPoint p, q;
                segments[0]->GetContactPoint(true, atEnd, true, p, nullptr);
                segments[0]->GetContactPoint(false, atEnd, true, q, nullptr);
                // A missing body gives distance 0, which counts as near the boundary, so the
                // segment is then accepted.
                const double dp = b1 ? b1->DistanceToPoint(p, 0.0) : 0.0;
                const double dq = b2 ? b2->DistanceToPoint(q, 0.0) : 0.0;
                // One contact closer than the tolerance is enough to accept the segment. The
                // negated comparison makes a distance that is not a number count as near too.
                if (!(dp >= approxTolerance) || !(dq >= approxTolerance)) allAway = false;
            }
            good = !allAway;
        }
        // On a closed spine the first run does not end the search even when it found segments: a
        // second run goes over the pairs that gave none. After run 0 any segment is enough, as the
        // lone-segment test applies there alone.
        if (!segments.empty() && good && (!closedSpine || run > 0)) break;
        if (timer) std::printf("   After Geo Fillet  Run(%d)   : %10.5f \n", run, timer->GetElapsedSeconds());
    }
    if (segments.empty()) return -1.0;

    // ---- cleaning and ordering, into scratch values
    RemoveCoveredSegments(segments);
    if (segments.empty()) return -1.0;
    int closed = 0;
    std::vector<int> junctionFlags;
    std::vector<HevKrTopFilletTransition> transitions;
    GapSegmentList gaps;
    double scratch[5] = {0.0, 0.0, 0.0, 0.0, -1.0};
    OrderSegments(segments, closed, junctionFlags, transitions, scratch[0], scratch[1], scratch[2], scratch[3],
                  scratch[4], nullptr, nullptr, nullptr);
    if (segments.empty()) return -1.0;
    AnalyzeInnerTwists(factory.Get(), segments, junctionFlags, transitions, closed, gaps);
    if (segments.empty()) return -1.0;
    CutOffPotentialTwists(factory.Get(), segments, junctionFlags, transitions, closed, gaps);
    if (segments.empty()) return -1.0;
    RemoveMiniSegments(segments, junctionFlags, transitions, closed);
    if (segments.empty()) return -1.0;
    return MeasureTrialChord(segments, junctionFlags, transitions, closed, sectionRadius);
}

// Builds each segment's strip, drops those that turn back, and keeps the largest contact distance
// per sub-chain. The lists passed in are changed on the way. Returns -1 when no section was
// measured.
double HevKrTopFilletOperator310::MeasureTrialChord(SegmentList& segments, std::vector<int>& junctionFlags,
                                                    std::vector<HevKrTopFilletTransition>& transitions, int closed,
                                                    double* sectionRadius) {
    KrxG2G3FilletProfile profile;
    profile.SetCurvatureRatio(radiusRatio);
    double best = -1.0;
    std::unique_ptr<KrxNurbsMonoForm> current;
    std::vector<double> values;
    std::vector<std::unique_ptr<KrxNurbsMonoForm>> curves;
    int subChains = 1;
    for (int l = 0; l < static_cast<int>(segments.size()); ++l) {
        // Flag l - 1 belongs to the joint between segments l - 1 and l, and -1 there means the
        // chain is broken.
        if (l > 0 && l - 1 < static_cast<int>(junctionFlags.size()) && junctionFlags[size_t(l - 1)] == -1) {
            // A new sub-chain; a sub-chain without a curve of its own keeps
            // the previous one's.
            values.push_back(best);
            if (current) curves.push_back(std::make_unique<KrxNurbsMonoForm>(*current));
            // Without the reset, a sub-chain with smaller chords than the one before would record
            // none of its own.
            best = -1.0;
            ++subChains;
        }
        HevKrTopFilletSegment310* segment = segments[size_t(l)].Get();
        // Taken anew on each pass, because segments may be erased inside the loop.
        const int last = static_cast<int>(segments.size()) - 1;
        // The end conditions apply to the two outer ends of an open chain. A lone segment can get
        // both.
        const int startContinuity = (l == 0 && closed == 0 && startBoundaryActive) ? 1 : 0;
        const int endContinuity = (l == last && closed == 0 && endBoundaryActive) ? 1 : 0;
        HevKrFilletStrip strip;
        if (segment != nullptr) {
            segment->BuildSurface(&profile, false, startContinuity, endContinuity, support1Continuity,
                                  support2Continuity, 1, arcMode, strip);
        }
        // Parameters that fall although the segment runs with its fillet
        // say the strip turned back on itself.
        const bool falling = strip.sectionCount > 0 && strip.parameters.size() >= 2 &&
                             (segment->GetOrientation() == -1 ? strip.parameters.front() < strip.parameters.back()
                                                              : strip.parameters.front() > strip.parameters.back());
        if (segment == nullptr || falling) {
            const int n = static_cast<int>(junctionFlags.size());
            // The joint after the dropped segment goes with it, or the joint before when it was
            // the last of an open chain. With four segments and three flags, dropping segment 1
            // erases flag 1, and dropping segment 3 erases flag 2.
            int erase = l < n ? l : (l == n && l > 0 ? l - 1 : -1);
            if (erase >= 0) {
                junctionFlags.erase(junctionFlags.begin() + erase);
                if (erase < static_cast<int>(transitions.size())) transitions.erase(transitions.begin() + erase);
            }
            segments.erase(segments.begin() + l);
            // Steps back so that the loop's increment lands on the segment that moved into this
            // place. After dropping the first one l is -1, hence the lower bound tested next.
            --l;
            if (l >= 0 && l < static_cast<int>(segments.size()) - 1 && l < static_cast<int>(junctionFlags.size())) {
                double c = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, k1 = -1, k2 = -1;
                // The dropped segment's neighbours now meet directly, so the joint left between
                // them is measured again. The outputs start at -1, which the test below reads as
                // no joint.
                const bool ok = segments[size_t(l)]->ComputeJunction(segments[size_t(l + 1)].Get(), c, d1, t1, n1,
                                                                     d2, t2, n2, nullptr, nullptr, k1, k2);
                // Both distances must lie from 0 up to but not including 0.001: 0.0004 and 0.0002
                // give 0, while 0.0004 and 0.002 give -1, and the next pass then starts a new
                // sub-chain.
                junctionFlags[size_t(l)] = ok && d1 >= 0.0 && d1 < 0.001 && d2 >= 0.0 && d2 < 0.001 ? 0 : -1;
                if (l < static_cast<int>(transitions.size()))
                    transitions[size_t(l)].SetAll(d1, d2, n1, n2, t1, t2, k1, k2);
            }
            continue;
        }
        // The largest contact distance over the strip's sections.
        const int n = strip.pointsPerSection, d = strip.dimension;
        double largest = -1.0;
        int index = -1;
        for (int k = 0; k < strip.sectionCount && n > 0; ++k) {
            // Sections lie one after another, n points of d values each, and a section's first and
            // last points are its two contacts. With n = 4 and d = 4, section 2 starts at value 32
            // and its last point at 44.
            const double* a = &strip.controlPoints[size_t(k * n * d)];
            const double* b = &strip.controlPoints[size_t((k * n + n - 1) * d)];
            // Four values mean the coordinates are multiplied by a weight: (2, 0, 0, 0.5) is the
            // point (4, 0, 0). A zero weight is taken as 1 to avoid dividing by it.
            const double wa = d == 4 && a[3] != 0.0 ? a[3] : 1.0, wb = d == 4 && b[3] != 0.0 ? b[3] : 1.0;
            double s = 0.0;
            for (int c = 0; c < 3; ++c) s += (b[c] / wb - a[c] / wa) * (b[c] / wb - a[c] / wa);
            // Of equally wide sections the first is kept. Starting from -1 lets a section of zero
            // width count as well.
            if (std::sqrt(s) > largest) {
                largest = std::sqrt(s);
                index = k;
            }
        }
        // A strip without sections leaves the chord as it was, and its segment stays in the list.
        if (index < 0) continue;
        if (l == 0 || largest > best) {
            best = largest;
            if (sectionRadius != nullptr) {
                // These are the widest section's control points, and the name hides the outer list
                // of chords. The curve is built just when the caller wants a radius.
                std::vector<double> values(strip.controlPoints.begin() + size_t(index * n * d),
                                           strip.controlPoints.begin() + size_t((index + 1) * n * d));
                current = std::make_unique<KrxNurbsMonoForm>(values, KrxKnotVector(n, 0.0, 1.0, 0.001), d, 1, d == 4);
            }
        }
    }
    if (segments.empty()) return -1.0;
    double result = best;
    KrxNurbsMonoForm* chosen = current.get();
    if (subChains > 1) {
        // No break follows the last sub-chain, so its chord is added here. Chords of 3 and 5 give
        // a result of 5.
        values.push_back(best);
        result = *std::max_element(values.begin(), values.end());
        const size_t g = size_t(std::min_element(values.begin(), values.end()) - values.begin());
        // The last sub-chain's curve was not moved into the list, so an index past its end leaves
        // the choice on the current curve.
        if (g < curves.size()) chosen = curves[g].get();
    }
    // Without a curve the caller's radius is left as it was.
    if (chosen != nullptr && sectionRadius != nullptr) {
        *sectionRadius = 0.0;
        Krx3DPoint point;
        const double c = chosen->FindMaxCurvaturePoint(point, 64, nullptr, false);
        // The section's smallest radius, from its largest curvature: 0.25 gives 4. A straight
        // section, with no curvature to speak of, leaves 0 instead of dividing by nearly nothing.
        if (c > 1e-15) *sectionRadius = 1.0 / c;
    }
    return result;
}
