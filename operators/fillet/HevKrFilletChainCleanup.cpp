// The clean-up of the ordered chain of fillet segments: the chain's ends run
// on to active boundaries, covered segments go, twisted segments are split,
// cut back to where their neighbours meet or removed, the free ends are cut
// where they would twist, and slivers are merged into their neighbours. The
// junction flags and transitions stay one per junction throughout; the
// corner gaps that remain are handed to the gap segment maker.
#include "operators/fillet/HevKrFilletChainCleanup.h"
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopWire.h"

namespace {

constexpr double kZeroDistance = 0.001;
constexpr double kCornerAngle = 0.5235987756;
constexpr double kMeetingReach = 2.5;
constexpr double kHalfDegree = 0.00872664626;
// How often one position of the chain is examined again before its segment
// counts as never settling.
constexpr int kMaxCutsAtOnePosition = 64;

// The operator's own maker until another one is installed.
HevKrFilletGapSegmentMaker& InstalledGapMaker() {
    static HevKrFilletGapSegmentMaker maker = &MakeFilletGapSegment;
    return maker;
}

using Segment = HevKrTopFilletSegment310;
using SegmentList = HevKrTopFilletOperator::SegmentList;

bool SameFace(const HevKrRefPtr<HevKrTopFace>& a, const HevKrRefPtr<HevKrTopFace>& b) {
    if (!a || !b) {
        return false;
    }
    return a.Get() == b.Get() || a->HasSameImpl(b.Get());
}

bool SameObject(const HevKrTopObject* a, const HevKrTopObject* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a == b) {
        return true;
    }
    const auto* cell = dynamic_cast<const HevKrTopCell*>(a);
    return cell != nullptr && cell->HasSameImpl(b);
}

HevKrRefPtr<HevKrTopFace> FaceOn(Segment* s, int support) {
    HevKrRefPtr<HevKrTopFace> f1, f2;
    s->GetSupportFaces(f1, f2);
    return support == 1 ? f1 : f2;
}

HevKrRefPtr<KrxNurbsDiPar> SurfaceOn(Segment* s, int support) {
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    s->GetSupportSurfaces(s1, s2);
    return support == 1 ? s1 : s2;
}

KrxGeoFillet* KernelOf(Segment* s) {
    KrxGeoFillet* fillet = s->GetKernelFillet(nullptr);
    if (fillet != nullptr) {
        // GetKernelFillet hands out a reference; only the identity is used.
        fillet->Release();
    }
    return fillet;
}

bool ShareKernelFillet(Segment* a, Segment* b) {
    KrxGeoFillet* fa = KernelOf(a);
    return fa != nullptr && fa == KernelOf(b);
}

struct Junction {
    double centre = -1.0, d1 = -1.0, t1 = -1.0, n1 = -1.0, d2 = -1.0, t2 = -1.0, n2 = -1.0, k1 = -1.0, k2 = -1.0;
    bool ok = false;
};

Junction Measure(Segment* a, Segment* b) {
    Junction j;
    j.ok = a->ComputeJunction(b, j.centre, j.d1, j.t1, j.n1, j.d2, j.t2, j.n2, nullptr, nullptr, j.k1, j.k2);
    return j;
}

HevKrTopFilletTransition TransitionOf(const Junction& j) {
    return HevKrTopFilletTransition(j.d1, j.d2, j.n1, j.n2, j.t1, j.t2, j.k1, j.k2);
}

// The chain with its junction lists: index helpers that wrap in a closed
// chain, and removals that keep one flag and transition per junction.
struct Chain {
    SegmentList& segments;
    std::vector<int>& flags;
    std::vector<HevKrTopFilletTransition>& transitions;
    bool closed;

    int Count() const { return static_cast<int>(segments.size()); }
    int JunctionCount() const { return static_cast<int>(flags.size()); }
    int Wrap(int k) const {
        const int n = Count();
        return n == 0 ? 0 : ((k % n) + n) % n;
    }
    int IndexOf(const Segment* s) const {
        for (int k = 0; k < Count(); ++k) {
            if (segments[k].Get() == s) {
                return k;
            }
        }
        return -1;
    }
    // The junction before segment c: c - 1, or the last one of a closed
    // chain for c = 0; -1 when there is none.
    int JunctionBefore(int c) const {
        if (c > 0) {
            return c - 1 < JunctionCount() ? c - 1 : -1;
        }
        return closed && JunctionCount() > 0 ? JunctionCount() - 1 : -1;
    }
    int JunctionAfter(int c) const { return c < JunctionCount() ? c : -1; }
    int FlagAt(int j) const { return j >= 0 && j < JunctionCount() ? flags[j] : -1; }
    void EraseJunction(int j) {
        if (j >= 0 && j < JunctionCount()) {
            flags.erase(flags.begin() + j);
            if (j < static_cast<int>(transitions.size())) {
                transitions.erase(transitions.begin() + j);
            }
        }
    }
    // Removes segment c with the junction after it (the one before it for
    // the last segment of an open chain).
    void EraseSegment(int c) {
        const int junction = (!closed && c == Count() - 1) ? c - 1 : c;
        segments.erase(segments.begin() + c);
        EraseJunction(junction);
    }
    void SetJunction(int j, int flag, const HevKrTopFilletTransition& transition) {
        if (j < 0 || j >= JunctionCount()) {
            return;
        }
        flags[j] = flag;
        if (j < static_cast<int>(transitions.size())) {
            transitions[j] = transition;
        }
    }
    void InsertJunction(int j, int flag, const HevKrTopFilletTransition& transition) {
        j = std::max(0, std::min(j, JunctionCount()));
        flags.insert(flags.begin() + j, flag);
        transitions.insert(transitions.begin() + std::min<int>(j, static_cast<int>(transitions.size())), transition);
    }
    // Removes the segments strictly between a and b in chain order
    // (wrapping in a closed chain), each with the junction after it, so
    // that the junction after a joins a to b.
    void EraseBetween(const Segment* a, const Segment* b) {
        for (int guard = Count(); guard > 0; --guard) {
            const int ia = IndexOf(a);
            if (ia < 0) {
                return;
            }
            int next = ia + 1;
            if (next >= Count()) {
                if (!closed) {
                    return;
                }
                next = 0;
            }
            if (segments[next].Get() == b || segments[next].Get() == a) {
                return;
            }
            segments.erase(segments.begin() + next);
            EraseJunction(next < JunctionCount() ? next : JunctionCount() - 1);
        }
    }
    // Positions apart in chain order from a forward to b.
    int Apart(int a, int b) const { return closed ? Wrap(b - a) : b - a; }
};

int FlagFor(const Junction& j, double positionTolerance, double transitionTolerance) {
    if (!(j.centre < positionTolerance && j.d1 < positionTolerance && j.d2 < positionTolerance)) {
        return -1;
    }
    return j.t1 < transitionTolerance && j.t2 < transitionTolerance ? 1 : 0;
}

}  // namespace

HevKrFilletGapSegmentMaker InstallFilletGapSegmentMaker(HevKrFilletGapSegmentMaker maker) {
    HevKrFilletGapSegmentMaker before = InstalledGapMaker();
    InstalledGapMaker() = maker;
    return before;
}

HevKrFilletGapSegmentMaker InstalledFilletGapSegmentMaker() { return InstalledGapMaker(); }

namespace {

// The gap segment between two segments of the chain (E before the gap, L
// after it), with the leading side and the surface chosen by the caller.
void RequestGap(HevKrTopFilletOperator310& op, HevKrTopFactory* factory, const Chain& chain, Segment* before,
                Segment* after, Segment* faceSource, KrxNurbsDiPar* surface, bool secondLeads, bool fromSupportTest,
                bool forwardGap, HevKrTopFilletOperator::GapSegmentList& gapSegments) {
    HevKrFilletGapRequest request;
    request.factory = factory;
    request.before = before;
    request.after = after;
    const int ib = chain.IndexOf(before);
    const int ia = chain.IndexOf(after);
    // Neighbours only across junctions without a gap.
    if (ib >= 0) {
        const int j = chain.JunctionBefore(ib);
        if (j >= 0 && chain.FlagAt(j) >= 0) {
            request.neighbourBefore = chain.segments[chain.Wrap(ib - 1)].Get();
        }
    }
    if (ia >= 0) {
        const int j = chain.JunctionAfter(ia);
        if (j >= 0 && chain.FlagAt(j) >= 0 && (chain.closed || ia + 1 < chain.Count())) {
            request.neighbourAfter = chain.segments[chain.Wrap(ia + 1)].Get();
        }
    }
    request.surface = fromSupportTest ? nullptr : surface;
    request.sideSign = secondLeads ? -1 : 1;
    request.filletOperator = &op;
    request.config = op.config.Get();
    if (faceSource != nullptr) {
        faceSource->GetFaceIndices(&request.faceIndex1, &request.faceIndex2);
    }
    request.approxTolerance = op.approxTolerance;
    request.normalTolerance = op.normalTolerance;
    request.segmentTolerance = op.segmentTolerance;
    request.continuity1 = op.support1Continuity;
    request.continuity2 = op.support2Continuity;
    request.leadingSupport = secondLeads ? op.support2 : op.support1;
    request.otherSupport = secondLeads ? op.support1 : op.support2;
    if (fromSupportTest) {
        request.leadingSurfaces = secondLeads ? &op.support2FaceSurfaces : &op.support1FaceSurfaces;
    }
    request.forwardGap = forwardGap;
    if (HevKrFilletGapSegmentMaker maker = InstalledGapMaker()) {
        maker(request, gapSegments);
    }
}

// The wire of the body nearest to the point: its number, -1 without one.
int NearestWireOf(const HevKrTopBody* body, const Krx3DPoint& point) {
    if (body == nullptr) {
        return -1;
    }
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int w = 0; w < body->GetNumberOfWires(); ++w) {
        HevKrRefPtr<HevKrTopWire> wire;
        body->GetOuterWire(wire, w);
        if (!wire) {
            continue;
        }
        // The wire's own edges: the body's edge query answers every edge
        // of the body whatever wire it is given, which would make the
        // first wire the nearest to every point.
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        wire->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            double a = 0.0, b = 0.0;
            edge->GetDomain(a, b);
            constexpr int kSamples = 32;
            for (int i = 0; i <= kSamples; ++i) {
                Krx3DPoint p;
                edge->Evaluate(a + (b - a) * i / kSamples, p);
                const double d = p.DistanceTo(point);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = w;
                }
            }
        }
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------- covered

namespace {

// What tells, without measuring, that one segment cannot lie on another:
// the ends of its contact curves (the first points its cover test measures)
// and boxes that hold the whole of its contact traces over its range.
struct CoverReach {
    int probed = -1;  // -1 not yet, 0 could not be, 1 the ends below are known
    double ends[2][2][3] = {};  // [side][start, end][xyz]
    int boxed = -1;   // -1 not yet, 0 no box, 1 the boxes below hold the traces
    double lo[2][3] = {}, hi[2][3] = {};
};

// The boxes of both contact traces over the segment's range, from the
// Hermite pieces of its kernel fillet's table: each piece lies in the hull
// of its Bezier points (made from the end values and derivatives), so the
// box of those points holds every point the trace distance can reach (a
// trace point or a chord between two). Only for a segment of the plain kind
// (whose cover test is the measured one), whose rails read the table's
// components as they are; false where that cannot be told.
bool TraceBoxes(HevKrTopFilletSegment310* segment, CoverReach& reach) {
    if (typeid(*segment) != typeid(HevKrTopFilletSegment310)) return false;
    int index = -1;
    KrxGeoFillet* raw = segment->GetKernelFillet(&index);
    if (raw == nullptr) return false;
    HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(raw);
    KrxInterpol* table = fillet->GetSegmentInterpol(index);
    if (table == nullptr) return false;
    double r0 = 0.0, r1 = 0.0;
    segment->GetRange(&r0, &r1);
    if (r0 > r1) std::swap(r0, r1);
    const int n = table->GetCount(), d = table->GetDimension(), row = table->GetRowLength();
    if (!std::isfinite(r0) || !std::isfinite(r1) || n < 2 || d <= 0) return false;
    // A range reaching past the table runs on extended end pieces: no box.
    if (!(table->GetParameter(0) <= r0) || !(r1 <= table->GetParameter(n - 1))) return false;
    const bool quintic = row >= 3 * d;
    if (!quintic && row < 2 * d) return false;
    for (int side = 0; side < 2; ++side) {
        const int off = side == 0 ? fillet->GetFirstRailOffset() : fillet->GetSecondRailOffset();
        if (off < 0 || off + 3 > d) return false;
        const int periodic = table->GetPeriodicComponent();
        if (periodic >= off && periodic < off + 3) return false;
        // The rail is the table's components at the same parameter.
        for (double t : {r0, 0.5 * (r0 + r1), r1}) {
            double p[3], q[3];
            if (!segment->EvaluateContactAt(side == 0, t, p, nullptr) || !table->Evaluate(t, off, off + 3, 0, q))
                return false;
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) return false;
        }
        double* lo = reach.lo[side];
        double* hi = reach.hi[side];
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::numeric_limits<double>::infinity();
            hi[c] = -std::numeric_limits<double>::infinity();
        }
        for (int k = 0; k + 1 < n; ++k) {
            const double a = table->GetParameter(k), b = table->GetParameter(k + 1);
            if (!(a < b)) return false;
            if (b < r0 || a > r1) continue;
            const double* left = table->GetRow(k);
            const double* right = table->GetRow(k + 1);
            if (left == nullptr || right == nullptr) return false;
            const double h = b - a;
            for (int c = 0; c < 3; ++c) {
                const double p0 = left[off + c], d0 = left[d + off + c];
                const double p1 = right[off + c], d1 = right[d + off + c];
                double points[6];
                int count = 0;
                if (quintic) {
                    const double a0 = left[2 * d + off + c], a1 = right[2 * d + off + c];
                    points[count++] = p0;
                    points[count++] = p0 + h * d0 / 5.0;
                    points[count++] = p0 + 2.0 * h * d0 / 5.0 + h * h * a0 / 20.0;
                    points[count++] = p1 - 2.0 * h * d1 / 5.0 + h * h * a1 / 20.0;
                    points[count++] = p1 - h * d1 / 5.0;
                    points[count++] = p1;
                } else {
                    points[count++] = p0;
                    points[count++] = p0 + h * d0 / 3.0;
                    points[count++] = p1 - h * d1 / 3.0;
                    points[count++] = p1;
                }
                for (int i = 0; i < count; ++i) {
                    if (!std::isfinite(points[i])) return false;
                    lo[c] = std::min(lo[c], points[i]);
                    hi[c] = std::max(hi[c], points[i]);
                }
            }
        }
        // Room for the rounding of the evaluation against the exact pieces.
        for (int c = 0; c < 3; ++c) {
            if (!(lo[c] <= hi[c])) return false;
            const double slack = 1e-9 * (1.0 + std::fabs(lo[c]) + std::fabs(hi[c]));
            lo[c] -= slack;
            hi[c] += slack;
        }
    }
    return true;
}

// The ends of the segment's contact curves over its range, as its cover
// test takes them.
bool CoverEnds(HevKrTopFilletSegment310* segment, CoverReach& reach) {
    if (typeid(*segment) != typeid(HevKrTopFilletSegment310)) return false;
    double r0 = 0.0, r1 = 0.0;
    segment->GetRange(&r0, &r1);
    for (int side = 0; side < 2; ++side) {
        for (int end = 0; end < 2; ++end) {
            if (!segment->EvaluateContactAt(side == 0, end == 0 ? r0 : r1, reach.ends[side][end], nullptr)) return false;
        }
    }
    return true;
}

double BoxDistance(const double* lo, const double* hi, const double* p) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double d = p[c] < lo[c] ? lo[c] - p[c] : (p[c] > hi[c] ? p[c] - hi[c] : 0.0);
        s += d * d;
    }
    return std::sqrt(s);
}

// True when segment j (its ends known) provably does not lie on segment k
// (its traces boxed): an end lies farther from k's trace box than the cover
// distance, so its measured distance to k's trace is at least that.
bool ApartFrom(const CoverReach& j, const CoverReach& k) {
    if (j.probed != 1 || k.boxed != 1) return false;
    for (int side = 0; side < 2; ++side) {
        for (int end = 0; end < 2; ++end) {
            const double* p = j.ends[side][end];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
            if (BoxDistance(k.lo[side], k.hi[side], p) >= HevKrTopFilletSegment310::kCoverDistance) return true;
        }
    }
    return false;
}

}  // namespace

// Each segment lying on another goes, walking the list as it shrinks: the
// first other segment in list order that covers it removes it. A pair whose
// boxes show the segment off the other's traces is not measured (its test
// could only answer no).
void HevKrTopFilletOperator310::RemoveCoveredSegments(SegmentList& segments) {
    std::vector<CoverReach> reach(segments.size());
    auto boxed = [&](std::size_t k) -> const CoverReach& {
        CoverReach& r = reach[k];
        if (r.boxed < 0) r.boxed = TraceBoxes(segments[k].Get(), r) ? 1 : 0;
        return r;
    };
    for (std::size_t j = 0; j < segments.size();) {
        bool removed = false;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            if (k == j || !segments[j] || !segments[k]) continue;
            CoverReach& own = reach[j];
            if (own.probed < 0) own.probed = CoverEnds(segments[j].Get(), own) ? 1 : 0;
            if (ApartFrom(own, boxed(k))) continue;
            if (segments[j]->IsCoveredBy(segments[k].Get())) {
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(j));
                reach.erase(reach.begin() + static_cast<std::ptrdiff_t>(j));
                removed = true;
                break;
            }
        }
        if (!removed) {
            ++j;
        }
    }
}

// A trace may branch where its ball reaches a corner of the supports'
// faces: each pair of faces is traced on its own, so at the ball where the
// upright fillet of a box corner meets the feet of two rounds nearly as
// tight as itself, the pair of rounds and each side with the other's round
// all start a sweep from it. Each sweep's ball was kept clear of its own
// two faces only; the side's, touching the side beyond the foot, stands
// inside the neighbouring round of the same support by about four tenths
// of the radii's difference, which the ball clearance (the tolerance) lets
// through, and the chain may go on along it where no ball of the radius
// rolls. At most one sweep carries the chain on from a ball: the one whose
// ball stays out of both supports. Each sweep is measured at 17 balls over
// its range against the whole of both supports (its radius less the
// support's distance from its centre); where three or more ends meet at
// one ball (centre and both contacts within the tolerance), every one of
// them reaching deeper than the clearest by more than a tenth of the
// tolerance is no fillet of the supports and goes. Branches equally clear
// all stay, for the chain's order to choose among.
int HevKrTopFilletOperator310::DropBranchesIntoSupports(SegmentList& segments) {
    if (segments.size() < 3 || support1Faces.empty() || support2Faces.empty()) return 0;
    // The nearest a support's faces come to a point (each face within its
    // trims); negative where a face cannot tell.
    const auto nearest = [](const ObjectList& faces, const Krx3DPoint& p) {
        double best = HUGE_VAL;
        for (const auto& object : faces) {
            HevKrRefPtr<HevKrTopFace> face(object);
            const double d = face ? face->ClosestPoint(p) : -1.0;
            if (!(d >= 0.0)) return -1.0;
            best = std::min(best, d);
        }
        return best;
    };
    const double tolerance = std::max(approxTolerance, 1e-6);
    struct Ball {
        std::size_t segment;
        Krx3DPoint centre, first, second;
    };
    // Each segment's balls at the ends of its range (its contacts' own
    // ranges may reach on beyond it, over a face's extension).
    std::vector<Ball> balls;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Segment* s = segments[i].Get();
        KrxGeoFillet* raw = s != nullptr ? s->GetKernelFillet(nullptr) : nullptr;
        if (raw == nullptr) continue;
        const HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(raw);
        double t0 = 0.0, t1 = 0.0;
        s->GetRange(&t0, &t1);
        for (const double t : {t0, t1}) {
            double c[3], p[3], q[3];
            fillet->EvaluateCenter(t, c, nullptr);
            fillet->EvaluateFirstRail(t, p, nullptr, nullptr);
            fillet->EvaluateSecondRail(t, q, nullptr, nullptr);
            balls.push_back(Ball{i, Krx3DPoint(c[0], c[1], c[2]), Krx3DPoint(p[0], p[1], p[2]),
                                 Krx3DPoint(q[0], q[1], q[2])});
        }
    }
    // How far a segment's ball reaches into either support, at its deepest;
    // NaN where it cannot be told.
    std::vector<double> depth(segments.size(), -1.0);
    std::vector<char> measured(segments.size(), 0);
    const auto depthOf = [&](std::size_t i) {
        if (measured[i]) return depth[i];
        measured[i] = 1;
        Segment* s = segments[i].Get();
        KrxGeoFillet* raw = s != nullptr ? s->GetKernelFillet(nullptr) : nullptr;
        if (raw == nullptr) return depth[i] = std::numeric_limits<double>::quiet_NaN();
        const HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(raw);
        double t0 = 0.0, t1 = 0.0;
        s->GetRange(&t0, &t1);
        double deepest = -HUGE_VAL;
        constexpr int kBalls = 16;
        for (int k = 0; k <= kBalls; ++k) {
            const double t = t0 + (t1 - t0) * k / kBalls;
            double c[3], p[3], q[3];
            fillet->EvaluateCenter(t, c, nullptr);
            fillet->EvaluateFirstRail(t, p, nullptr, nullptr);
            fillet->EvaluateSecondRail(t, q, nullptr, nullptr);
            const Krx3DPoint centre(c[0], c[1], c[2]);
            const double radius = 0.5 * (centre.DistanceTo(Krx3DPoint(p[0], p[1], p[2])) +
                                         centre.DistanceTo(Krx3DPoint(q[0], q[1], q[2])));
            const double d1 = nearest(support1Faces, centre), d2 = nearest(support2Faces, centre);
            if (!std::isfinite(radius) || !(d1 >= 0.0) || !(d2 >= 0.0)) {
                return depth[i] = std::numeric_limits<double>::quiet_NaN();
            }
            deepest = std::max({deepest, radius - d1, radius - d2});
        }
        return depth[i] = deepest;
    };
    std::vector<char> drop(segments.size(), 0);
    for (const Ball& at : balls) {
        std::vector<std::size_t> meeting;
        for (const Ball& other : balls) {
            if (other.centre.DistanceTo(at.centre) <= tolerance && other.first.DistanceTo(at.first) <= tolerance &&
                other.second.DistanceTo(at.second) <= tolerance &&
                std::find(meeting.begin(), meeting.end(), other.segment) == meeting.end()) {
                meeting.push_back(other.segment);
            }
        }
        if (meeting.size() < 3) continue;
        double clearest = HUGE_VAL;
        bool told = true;
        for (const std::size_t i : meeting) {
            const double d = depthOf(i);
            told = told && std::isfinite(d);
            clearest = std::min(clearest, d);
        }
        if (!told) continue;
        for (const std::size_t i : meeting) {
            if (depthOf(i) > clearest + 0.1 * tolerance) drop[i] = 1;
        }
    }
    int dropped = 0;
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (!drop[i]) continue;
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
        ++dropped;
    }
    return dropped;
}

// ---------------------------------------------------------------- ends

bool HevKrTopFilletOperator310::SegmentsMeetOnSupports(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) {
    if (!support1 || !support2 || a == nullptr || b == nullptr) {
        return true;
    }
    auto* body1 = dynamic_cast<HevKrTopBody*>(support1.Get());
    auto* body2 = dynamic_cast<HevKrTopBody*>(support2.Get());
    const int c = body1 != nullptr ? body1->GetNumberOfWires() : 0;
    const int d = body2 != nullptr ? body2->GetNumberOfWires() : 0;
    // A contact curve running from boundary to boundary of a one-wire
    // support cuts that support: the segment meets nothing across it.
    auto runsAcross = [](Segment* s, bool firstSide, const HevKrTopBody* body) {
        Krx3DPoint p, q;
        if (!s->GetContactPoint(firstSide, false, true, p, nullptr) ||
            !s->GetContactPoint(firstSide, true, true, q, nullptr)) {
            return false;
        }
        return body->DistanceToPoint(p, 0.0) < kZeroDistance && body->DistanceToPoint(q, 0.0) < kZeroDistance;
    };
    if (c == 1 && (runsAcross(a, true, body1) || runsAcross(b, true, body1))) {
        return false;
    }
    if (d == 1 && (runsAcross(a, false, body2) || runsAcross(b, false, body2))) {
        return false;
    }
    bool meet = true;
    auto facePoint = [](Segment* s, int support, Krx3DPoint& point) {
        HevKrRefPtr<HevKrTopFace> face = FaceOn(s, support);
        if (!face) {
            return false;
        }
        face->GetMidPoint(point, true);
        return true;
    };
    Krx3DPoint pa, pb;
    if (c >= 2 && facePoint(a, 1, pa) && facePoint(b, 1, pb)) {
        meet = NearestWireOf(body1, pa) == NearestWireOf(body1, pb);
    }
    if (d >= 2 && facePoint(a, 2, pa) && facePoint(b, 2, pb)) {
        meet = meet && NearestWireOf(body2, pa) == NearestWireOf(body2, pb);
    }
    return meet;
}

void HevKrTopFilletOperator310::AdjustFilletEnds(const HevKrRefPtr<KrxNurbsBlendLaw>& law,
                                                 const std::vector<double>& lawParameters, double cellLength,
                                                 SegmentList& segments) {
    (void)cellLength;
    // One end: true when the whole operation is to stop here.
    auto adjust = [&](bool atEnd) {
        if (segments.empty()) {
            return false;
        }
        HevKrRefPtr<Segment> g = atEnd ? segments.back() : segments.front();
        KrxGeoFillet* fillet = g->GetKernelFillet(nullptr);
        if (fillet == nullptr) {
            return false;
        }
        HevKrRefPtr<KrxGeoFillet> held = HevKrRefPtr<KrxGeoFillet>::Adopt(fillet);
        std::vector<int> codes, loopSigns;
        std::vector<double> parameters, loopPairs;
        if (!fillet->GetResultCurves(codes, parameters, loopSigns, loopPairs)) {
            return false;
        }
        double start = 0.0, end = 0.0, hullStart = 0.0, hullEnd = 0.0;
        g->GetRange(&start, &end);
        // The hull of the contact ranges (the revision's own hull is the
        // range as last set).
        g->HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
        const double lo = atEnd ? end : hullStart;
        const double hi = atEnd ? hullEnd : start;
        bool broken = false;
        for (double p : parameters) {
            broken = broken || (p > lo && p < hi);
        }
        if (!broken) {
            return false;
        }
        HevKrRefPtr<HevKrTopFace> face1, face2;
        g->GetSupportFaces(face1, face2);
        HevKrRefPtr<KrxNurbsDiPar> surface1, surface2;
        g->GetSupportSurfaces(surface1, surface2);
        if (!surface1 || !surface2) {
            return false;
        }
        int i1 = -1, i2 = -1;
        g->GetFaceIndices(&i1, &i2);
        auto signOf = [](int orientation, const std::vector<int>& signs, const std::vector<int>& senses, int i) {
            const int s = i >= 0 && i < static_cast<int>(signs.size()) ? signs[i] : 1;
            const int e = i >= 0 && i < static_cast<int>(senses.size()) ? senses[i] : 1;
            return orientation * s * e;
        };
        int sign1 = signOf(support1Orientation, support1FaceSigns, support1FaceSenses, i1);
        int sign2 = signOf(support2Orientation, support2FaceSigns, support2FaceSenses, i2);
        KrxNurbsPCurve* rawHold1 = nullptr;
        KrxNurbsPCurve* rawHold2 = nullptr;
        g->GetHoldCurves(&rawHold1, &rawHold2);
        HevKrRefPtr<KrxNurbsPCurve> hold1 = HevKrRefPtr<KrxNurbsPCurve>::Adopt(rawHold1);
        HevKrRefPtr<KrxNurbsPCurve> hold2 = HevKrRefPtr<KrxNurbsPCurve>::Adopt(rawHold2);
        // The two faces must come within reach of each other: the closest
        // pair of samples of the two surfaces within 1.75 radii.
        const double reach = 1.75 * GetMaxRadius();
        if (filletKind == 1 || filletKind == 3) {
            if (spineWire && spineSource == 2 && !(reach > 0.0)) {
                return true;
            }
        }
        bool close = false;
        {
            constexpr int kGrid = 12;
            std::vector<Krx3DPoint> a, b;
            for (KrxNurbsDiPar* s : {surface1.Get(), surface2.Get()}) {
                double u0, u1, v0, v1;
                s->GetDomain(u0, u1, v0, v1);
                std::vector<Krx3DPoint>& out = s == surface1.Get() ? a : b;
                for (int i = 0; i <= kGrid; ++i) {
                    for (int k = 0; k <= kGrid; ++k) {
                        const double uv[2] = {u0 + (u1 - u0) * i / kGrid, v0 + (v1 - v0) * k / kGrid};
                        Krx3DPoint p;
                        s->EvaluatePointTo(uv, p);
                        out.push_back(p);
                    }
                }
            }
            for (const Krx3DPoint& p : a) {
                for (const Krx3DPoint& q : b) {
                    close = close || p.DistanceTo(q) < reach;
                }
            }
        }
        if (!close) {
            return true;
        }
        SegmentList fresh;
        int filletCount = 0;
        double totalTime = 0.0, timeWithoutResult = 0.0;
        ComputeOneGeoFillet(law, lawParameters, i1, i2, filletCount, totalTime, timeWithoutResult, sign1,
                            surface1.Get(), face1, hold1, sign2, surface2.Get(), face2, hold2, fresh);
        if (fresh.empty()) {
            return false;
        }
        // The new segment whose four contact ends lie closest to G's.
        auto ends = [](Segment* s, Krx3DPoint out[4]) {
            return s->GetContactPoint(true, false, true, out[0], nullptr) &&
                   s->GetContactPoint(true, true, true, out[1], nullptr) &&
                   s->GetContactPoint(false, false, true, out[2], nullptr) &&
                   s->GetContactPoint(false, true, true, out[3], nullptr);
        };
        Krx3DPoint old[4];
        std::size_t chosen = 0;
        if (fresh.size() > 1 && ends(g.Get(), old)) {
            double best = std::numeric_limits<double>::max();
            for (std::size_t k = 0; k < fresh.size(); ++k) {
                Krx3DPoint mine[4];
                if (!fresh[k] || !ends(fresh[k].Get(), mine)) {
                    continue;
                }
                const double sum = mine[0].DistanceTo(old[0]) + mine[1].DistanceTo(old[1]) +
                                   mine[2].DistanceTo(old[2]) + mine[3].DistanceTo(old[3]);
                if (sum < best) {
                    best = sum;
                    chosen = k;
                }
            }
        }
        if (fresh[chosen]) {
            (atEnd ? segments.back() : segments.front()) = fresh[chosen];
        }
        return false;
    };
    // A failed reach test at the start stops the whole operation, as the
    // start's other failures do not.
    if (startBoundaryActive && !segments.empty() && adjust(false)) {
        return;
    }
    if (endBoundaryActive && !segments.empty()) {
        adjust(true);
    }
}

// ---------------------------------------------------------------- inner twists

bool HevKrTopFilletOperator310::NeighboursMeetAcross(int position, const SegmentList& segments,
                                                     HevKrTopFilletSegment310* piece) {
    const int n = static_cast<int>(segments.size());
    if (position < 0 || position >= n) {
        return false;
    }
    if (piece == nullptr || (segments[position]->IsTwistedAtStart() && piece->IsTwistedAtEnd())) {
        return true;
    }
    if (position == 0 || position == n - 1) {
        return false;
    }
    Segment* before = segments[position - 1].Get();
    Segment* after = segments[position + 1].Get();
    int side = 0;
    if (SameFace(FaceOn(before, 1), FaceOn(after, 1))) {
        side = 1;
    } else if (SameFace(FaceOn(before, 2), FaceOn(after, 2))) {
        side = 2;
    } else {
        return false;
    }
    Krx3DPoint e, s;
    if (!before->GetContactPoint(side == 1, true, false, e, nullptr) ||
        !after->GetContactPoint(side == 1, false, false, s, nullptr)) {
        return false;
    }
    return e.DistanceTo(s) < positionTolerance;
}

bool HevKrTopFilletOperator310::IsForwardGap(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    Krx3DPoint e[2], s[2];
    Krx3DVector te[2], ts[2];
    for (int side = 0; side < 2; ++side) {
        if (!a->GetContactPoint(side == 0, true, false, e[side], &te[side]) ||
            !b->GetContactPoint(side == 0, false, false, s[side], &ts[side])) {
            return false;
        }
    }
    for (int support = 1; support <= 2; ++support) {
        HevKrRefPtr<HevKrTopFace> fa = FaceOn(a, support);
        HevKrRefPtr<HevKrTopFace> fb = FaceOn(b, support);
        if (SameFace(fa, fb) || !fa || !fb) {
            continue;
        }
        const double sOnA = fa->ClosestPoint(s[support - 1]);
        const double eOnB = fb->ClosestPoint(e[support - 1]);
        if (sOnA > positionTolerance && eOnB > positionTolerance) {
            return false;
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (e[side].DistanceTo(s[side]) < positionTolerance) {
            return false;
        }
        const Krx3DVector step = s[side] - e[side];
        if (step.Dot(te[side]) < 0.0 || step.Dot(ts[side]) < 0.0) {
            return false;
        }
    }
    return true;
}

int HevKrTopFilletOperator310::AnalyzeInnerTwists(HevKrTopFactory* factory, SegmentList& segments,
                                                  std::vector<int>& junctionFlags,
                                                  std::vector<HevKrTopFilletTransition>& transitions, int closed,
                                                  GapSegmentList& gapSegments) {
    Chain chain{segments, junctionFlags, transitions, closed > 0};
    auto fold1 = [&](double d) { transitionMaximum1 = std::max(transitionMaximum1, d); };
    auto fold2 = [&](double d) { transitionMaximum2 = std::max(transitionMaximum2, d); };
    auto foldNormals = [&](const Junction& j) {
        base1NormalDeviation = std::max(base1NormalDeviation, j.n1);
        base2NormalDeviation = std::max(base2NormalDeviation, j.n2);
    };
    // The junction values folded by the leading side of a gap.
    auto foldLeading = [&](const Junction& j, bool secondLeads) {
        if (secondLeads) {
            fold1(j.d1);
            base1NormalDeviation = std::max(base1NormalDeviation, j.n1);
        } else {
            fold2(j.d2);
            base2NormalDeviation = std::max(base2NormalDeviation, j.n2);
        }
    };
    // The earlier neighbour of position c: c - 1, or c - 2 past a segment
    // of the same kernel fillet.
    auto earlierOf = [&](int c) {
        const int n = chain.Count();
        int e = c - 1;
        if (e < 0 && !chain.closed) {
            return -1;
        }
        e = chain.Wrap(e);
        if (ShareKernelFillet(segments[e].Get(), segments[c].Get()) && (c >= 2 || chain.closed) && n > 2) {
            e = chain.Wrap(c - 2);
        }
        return e;
    };
    auto laterOf = [&](int c) {
        const int n = chain.Count();
        int l = c + 1;
        if (l >= n && !chain.closed) {
            return -1;
        }
        l = chain.Wrap(l);
        if (ShareKernelFillet(segments[l].Get(), segments[c].Get()) && (c + 2 < n || chain.closed) && n > 2) {
            l = chain.Wrap(c + 2);
        }
        return l;
    };
    // A meeting farther than 2.5 end chords from the earlier segment's end
    // contact on the meeting side does not count.
    auto meetingInReach = [&](Segment* earlier, int side, const Krx3DPoint& point) {
        Krx3DPoint e1, e2;
        if (!earlier->GetContactPoint(true, true, false, e1, nullptr) ||
            !earlier->GetContactPoint(false, true, false, e2, nullptr)) {
            return false;
        }
        const double chord = e1.DistanceTo(e2);
        return point.DistanceTo(side == 1 ? e2 : e1) <= kMeetingReach * chord;
    };

    for (int c = 0; c < chain.Count();) {
        const int n = chain.Count();
        // Held while the chain is edited around it.
        const HevKrRefPtr<Segment> held = segments[c];
        Segment* current = held.Get();
        HevKrRefPtr<Segment> piece;
        int side = 1;
        int kind = 0;
        int code = current->FindInnerTwist(piece, side, kind);
        bool fromTest = false;
        const int before = chain.JunctionBefore(c);
        if (code == 0 && before >= 0 && chain.FlagAt(before) == -1 && n > 1) {
            Segment* previous = segments[chain.Wrap(c - 1)].Get();
            if (SegmentsMeetOnSupports(previous, current)) {
                code = 1;
                kind = 1;
                fromTest = true;
                current->SetTwistMarks(true, current->IsTwistedAtEnd());
            }
        }
        if (code == 0) {
            ++c;
            continue;
        }
        // Bridge test.
        const bool bridgeable = (c >= 1 && chain.FlagAt(c - 1) >= 0) || (c < n - 1 && chain.FlagAt(c) >= 0);
        if (!bridgeable && !piece && !fromTest) {
            code = 2;
        }
        const bool inside = (c > 0 && c < n - 1) || chain.closed;
        if (inside && bridgeable && !fromTest && n >= 3 && NeighboursMeetAcross(c, segments, piece.Get())) {
            const int e = earlierOf(c);
            int l = laterOf(c);
            bool met = false;
            HevKrRefPtr<Segment> earlier, later;
            int meetSide = 0;
            double te = 0.0, tl = 0.0;
            if (e >= 0 && l >= 0) {
                earlier = segments[e];
                while (chain.Apart(e, l) > 1) {
                    Krx3DPoint point;
                    if (segments[l].Get() != earlier.Get() &&
                        earlier->Intersect(segments[l].Get(), meetSide, te, tl, point) &&
                        meetingInReach(earlier.Get(), meetSide, point)) {
                        later = segments[l];
                        met = true;
                        break;
                    }
                    l = chain.closed ? chain.Wrap(l - 1) : l - 1;
                    if (l < 0) {
                        break;
                    }
                }
            }
            if (met) {
                const bool laterWrapped = chain.IndexOf(later.Get()) < c;
                const int support = meetSide == 1 ? 2 : 1;
                KrxNurbsDiPar* twisted = SurfaceOn(current, support).Get();
                earlier->LimitEnd(te, SurfaceOn(earlier.Get(), support).Get() != twisted);
                later->LimitStart(tl, SurfaceOn(later.Get(), support).Get() != twisted);
                chain.EraseBetween(earlier.Get(), later.Get());
                const int j = chain.IndexOf(earlier.Get());
                const Junction m = Measure(earlier.Get(), later.Get());
                int flag = FlagFor(m, positionTolerance, transitionTolerance);
                // The neighbours cut where their contacts meet on one support
                // leave the corner open on the other: when the contacts now
                // meet on the one side and part on the other, the gap and its
                // support lie on the side where they part (a ball turning
                // from two top strips onto an upright one crosses the top and
                // leaves the corner on the upright strip). Otherwise the side
                // where they met leads.
                bool secondLeads = meetSide == 1;
                if (m.d1 <= kZeroDistance && m.d2 > kZeroDistance) {
                    secondLeads = true;
                } else if (m.d2 <= kZeroDistance && m.d1 > kZeroDistance) {
                    secondLeads = false;
                }
                HevKrRefPtr<KrxNurbsDiPar> leadingSurface = SurfaceOn(current, secondLeads ? 2 : 1);
                if (m.d1 > kZeroDistance || m.d2 > kZeroDistance) {
                    flag = -2;
                    chain.SetJunction(j, flag, TransitionOf(m));
                    RequestGap(*this, factory, chain, earlier.Get(), later.Get(), current, leadingSurface.Get(),
                               secondLeads, false, false, gapSegments);
                    foldLeading(m, secondLeads);
                } else {
                    chain.SetJunction(j, flag, TransitionOf(m));
                    fold1(m.d1);
                    fold2(m.d2);
                    if (flag != -1) {
                        foldNormals(m);
                    }
                }
                // Go on with the later neighbour, unless it lay across the
                // closing junction and was looked at already.
                c = laterWrapped ? chain.Count() : chain.IndexOf(later.Get());
                continue;
            }
        }
        if (code == 2) {
            if (n >= 2) {
                chain.EraseSegment(c);
                continue;
            }
            ++c;
            continue;
        }
        // Code 1.
        if (piece) {
            segments.insert(segments.begin() + c + 1, piece);
            Junction m = Measure(current, piece.Get());
            if (m.ok && m.d1 < kZeroDistance && m.d2 < kZeroDistance) {
                int meetSide = 0;
                double tc = 0.0, tp = 0.0;
                Krx3DPoint point;
                if (current->Intersect(piece.Get(), meetSide, tc, tp, point)) {
                    current->LimitEnd(tc, false);
                    piece->LimitStart(tp, false);
                    m = Measure(current, piece.Get());
                }
            }
            int flag = -1;
            const bool secondLeads = side == -1;
            if (m.d1 > kZeroDistance || m.d2 > kZeroDistance) {
                flag = -2;
            }
            chain.InsertJunction(c, flag, TransitionOf(m));
            if (flag == -2) {
                RequestGap(*this, factory, chain, current, piece.Get(), current,
                           SurfaceOn(current, secondLeads ? 2 : 1).Get(), secondLeads, false, false, gapSegments);
                foldLeading(m, secondLeads);
            }
            c += 2;
            continue;
        }
        if (kind == 1 && (c > 0 || chain.closed) && n > 1) {
            // The earliest candidate that meets the twisted segment, moving
            // forwards towards it.
            HevKrRefPtr<Segment> earlier, later;
            int meetSide = 0;
            double te = 0.0, tl = 0.0;
            auto tryPair = [&](Segment* e, Segment* l) {
                Krx3DPoint point;
                if (e != nullptr && l != nullptr && e != l && e->Intersect(l, meetSide, te, tl, point)) {
                    earlier = e;
                    later = l;
                    return true;
                }
                return false;
            };
            bool met = false;
            const int first = earlierOf(c);
            if (first >= 0) {
                for (int e = first; !met && e != c; e = chain.Wrap(e + 1)) {
                    met = tryPair(segments[e].Get(), current);
                    if (!chain.closed && e + 1 > c) {
                        break;
                    }
                }
            }
            if (!met && fromTest) {
                const int p = chain.Wrap(c - 1);
                if (chain.closed || c + 1 < n) {
                    met = tryPair(segments[p].Get(), segments[chain.Wrap(c + 1)].Get());
                }
                if (!met && (chain.closed || c >= 2)) {
                    met = tryPair(segments[chain.Wrap(c - 2)].Get(), current);
                }
            }
            if (met) {
                const bool laterWrapped = chain.IndexOf(later.Get()) < c;
                Junction m = Measure(earlier.Get(), later.Get());
                const int support = meetSide == 1 ? 2 : 1;
                bool justified = false;
                {
                    const double angle = support == 1 ? m.t1 : m.t2;
                    bool oneEdge = false;
                    auto* body = dynamic_cast<HevKrTopBody*>((support == 1 ? support1 : support2).Get());
                    Krx3DPoint pe, pl;
                    if (body != nullptr && earlier->GetContactPoint(support == 1, true, false, pe, nullptr) &&
                        later->GetContactPoint(support == 1, false, false, pl, nullptr)) {
                        std::vector<HevKrRefPtr<HevKrTopEdge>> ee, el;
                        body->GetEdgesNearPoint(pe, ee, kZeroDistance);
                        body->GetEdgesNearPoint(pl, el, kZeroDistance);
                        oneEdge = ee.size() == 1 && el.size() == 1 && SameObject(ee[0].Get(), el[0].Get());
                    }
                    double es = 0.0, ee2 = 0.0, ls = 0.0, le = 0.0;
                    earlier->GetRange(&es, &ee2);
                    later->GetRange(&ls, &le);
                    const bool insideBoth = te > es + kZeroDistance && te < ee2 - kZeroDistance &&
                                            tl > ls + kZeroDistance && tl < le - kZeroDistance;
                    justified = (angle > kCornerAngle && !oneEdge) || insideBoth;
                }
                bool forward = false;
                if (!fromTest || justified) {
                    earlier->LimitEnd(te, true);
                    later->LimitStart(tl, fromTest);
                    m = Measure(earlier.Get(), later.Get());
                } else {
                    forward = IsForwardGap(earlier.Get(), later.Get());
                }
                chain.EraseBetween(earlier.Get(), later.Get());
                const int j = chain.IndexOf(earlier.Get());
                fold1(m.d1);
                fold2(m.d2);
                if (m.d1 < kZeroDistance && m.d2 < kZeroDistance) {
                    foldNormals(m);
                }
                int flag;
                if ((m.d1 > kZeroDistance || m.d2 > kZeroDistance) && (!fromTest || justified || forward)) {
                    flag = -2;
                    RequestGap(*this, factory, chain, earlier.Get(), later.Get(), current,
                               SurfaceOn(current, support).Get(), meetSide == 1, fromTest, forward, gapSegments);
                } else {
                    flag = (m.d1 >= kZeroDistance || m.d2 >= kZeroDistance) ? -1 : 0;
                }
                chain.SetJunction(j, flag, TransitionOf(m));
                // After the twisted segment; when it went (the fallback
                // pair), with the later segment, unless that one lay across
                // the closing junction and was looked at already.
                const int own = chain.IndexOf(current);
                if (own >= 0) {
                    c = own + 1;
                } else {
                    c = laterWrapped ? chain.Count() : chain.IndexOf(later.Get());
                }
                continue;
            }
        } else if (kind == 2 && (c < n - 1 || chain.closed) && n > 1) {
            const int start = laterOf(c);
            bool met = false;
            int meetSide = 0;
            double tc = 0.0, tl = 0.0;
            HevKrRefPtr<Segment> later;
            for (int l = start; l >= 0 && l != c && !met; l = chain.closed ? chain.Wrap(l - 1) : l - 1) {
                Krx3DPoint point;
                if (current->Intersect(segments[l].Get(), meetSide, tc, tl, point)) {
                    later = segments[l];
                    met = true;
                }
            }
            if (met) {
                current->LimitEnd(tc, false);
                later->LimitStart(tl, true);
                chain.EraseBetween(current, later.Get());
                const int j = chain.IndexOf(current);
                const Junction m = Measure(current, later.Get());
                int flag = 0;
                if (m.d1 > kZeroDistance || m.d2 > kZeroDistance) {
                    flag = -2;
                    chain.SetJunction(j, flag, TransitionOf(m));
                    const bool secondLeads = meetSide == 1;
                    RequestGap(*this, factory, chain, current, later.Get(), current,
                               SurfaceOn(current, secondLeads ? 2 : 1).Get(), secondLeads, false, false, gapSegments);
                    foldLeading(m, secondLeads);
                } else {
                    flag = (m.d1 == kZeroDistance || m.d2 == kZeroDistance) ? -1 : 0;
                    chain.SetJunction(j, flag, TransitionOf(m));
                }
                c = j + 1;
                continue;
            }
        }
        ++c;
    }
    return 0;
}

// ---------------------------------------------------------------- potential twists

void HevKrTopFilletOperator310::CutOffPotentialTwists(HevKrTopFactory* factory, SegmentList& segments,
                                                      std::vector<int>& junctionFlags,
                                                      std::vector<HevKrTopFilletTransition>& transitions, int closed,
                                                      GapSegmentList& gapSegments) {
    Chain chain{segments, junctionFlags, transitions, closed > 0};
    int visits = 0;
    int previousPosition = -1;
    for (int c = 0; c < chain.Count();) {
        // Bound the examinations of one position.
        visits = c == previousPosition ? visits + 1 : 0;
        previousPosition = c;
        if (visits >= kMaxCutsAtOnePosition) {
            ++unsettledTwistCuts;
            ++c;
            continue;
        }
        const int n = chain.Count();
        const bool gapBefore = c == 0 ? (!chain.closed || chain.FlagAt(chain.JunctionBefore(0)) < 0)
                                      : chain.FlagAt(c - 1) < 0;
        const bool gapAfter = chain.JunctionAfter(c) < 0 || chain.FlagAt(c) < 0;
        const bool boundary = (gapBefore && startBoundaryActive) || (gapAfter && endBoundaryActive);
        Segment* current = segments[c].Get();
        HevKrRefPtr<Segment> piece;
        int side = 1;
        int code = current->CutOffPotentialTwist(gapBefore, gapAfter, boundary, piece, side);
        if (code == -3) {
            const bool lastOfOpen = !chain.closed && c == n - 1;
            if (lastOfOpen || chain.FlagAt(c) != -1) {
                continue;
            }
            Segment* next = segments[chain.Wrap(c + 1)].Get();
            HevKrRefPtr<KrxNurbsDiPar> a1, a2, b1, b2;
            current->GetSupportSurfaces(a1, a2);
            next->GetSupportSurfaces(b1, b2);
            if (a1.Get() == b1.Get() && a2.Get() == b2.Get() && a1 && a2) {
                code = 3;
            } else {
                continue;
            }
        }
        if (code < 0) {
            continue;
        }
        if (code == 0) {
            ++c;
            continue;
        }
        // A returned piece goes after this segment, with a junction of its
        // own (one flag and one transition per junction in every case).
        if (piece) {
            segments.insert(segments.begin() + c + 1, piece);
            chain.InsertJunction(c, -2, HevKrTopFilletTransition());
        }
        Segment* earlier = nullptr;
        Segment* later = nullptr;
        int j = -1;
        if (code == 2) {
            if (c == 0) {
                ++c;
                continue;
            }
            earlier = segments[c - 1].Get();
            later = current;
            j = c - 1;
        } else {
            int next = c + 1;
            if (next >= chain.Count()) {
                if (!chain.closed) {
                    ++c;
                    continue;
                }
                next = 0;
            }
            earlier = current;
            later = segments[next].Get();
            j = c;
        }
        const Junction m = Measure(earlier, later);
        const bool secondLeads = side == -1;
        const int support = secondLeads ? 2 : 1;
        HevKrRefPtr<KrxNurbsDiPar> surfaceE = SurfaceOn(earlier, support);
        HevKrRefPtr<KrxNurbsDiPar> surfaceL = SurfaceOn(later, support);
        HevKrRefPtr<KrxNurbsDiPar> surface = surfaceE;
        if (surfaceE.Get() != surfaceL.Get() && surfaceE && surfaceL) {
            Krx3DPoint pe, pl;
            if (earlier->GetContactPoint(support == 1, true, false, pe, nullptr) &&
                later->GetContactPoint(support == 1, false, false, pl, nullptr)) {
                auto distance = [](KrxNurbsDiPar* s, const Krx3DPoint& p) {
                    double uv[2] = {0.0, 0.0};
                    return s->ClosestPoint(p, uv, false);
                };
                const double onE = distance(surfaceE.Get(), pe) + distance(surfaceE.Get(), pl);
                const double onL = distance(surfaceL.Get(), pe) + distance(surfaceL.Get(), pl);
                if (onL < onE) {
                    surface = surfaceL;
                }
            }
        }
        chain.SetJunction(j, -2, TransitionOf(m));
        if (m.d1 > kZeroDistance || m.d2 > kZeroDistance) {
            RequestGap(*this, factory, chain, earlier, later, earlier, surface.Get(), secondLeads, false, false,
                       gapSegments);
        }
    }
}

// ---------------------------------------------------------------- mini segments

void HevKrTopFilletOperator310::RemoveMiniSegments(SegmentList& segments, std::vector<int>& junctionFlags,
                                                   std::vector<HevKrTopFilletTransition>& transitions, int closed) {
    Chain chain{segments, junctionFlags, transitions, closed > 0};
    auto transitionAt = [&](int j) -> const HevKrTopFilletTransition* {
        return j >= 0 && j < static_cast<int>(transitions.size()) ? &transitions[j] : nullptr;
    };
    // One round at position i: the segment there is removed (i stays) or
    // passed (i moves on).
    auto round = [&](int& i) {
        const int n = chain.Count();
        int endFlags = 0;
        if (i == 0 && startBoundaryActive && !chain.closed) {
            endFlags += 1;
        }
        if (i == n - 1 && endBoundaryActive && !chain.closed) {
            endFlags += 2;
        }
        Segment* current = segments[i].Get();
        const double len = current->GetLength(endFlags);
        const int jBefore = chain.JunctionBefore(i);
        const int jAfter = (i < n - 1 || chain.closed) ? chain.JunctionAfter(i) : -1;
        const int flagBefore = chain.FlagAt(jBefore);
        const int flagAfter = chain.FlagAt(jAfter);

        if (flagBefore == -1 && flagAfter == -1) {
            bool covered = false;
            for (int k = 0; k < n && !covered; ++k) {
                covered = k != i && current->IsCoveredBy(segments[k].Get());
            }
            if (len < kZeroDistance || covered) {
                segments.erase(segments.begin() + i);
                if (i == 0) {
                    chain.EraseJunction(chain.JunctionCount() > 0 ? 0 : -1);
                } else {
                    chain.EraseJunction(jBefore);
                }
                return;
            }
            ++i;
            return;
        }
        if (flagBefore == -2 || flagAfter == -2 || len >= segmentTolerance) {
            ++i;
            return;
        }
        Segment* previous = flagBefore >= 0 ? segments[chain.Wrap(i - 1)].Get() : nullptr;
        Segment* next = flagAfter >= 0 ? segments[chain.Wrap(i + 1)].Get() : nullptr;
        if (previous == current) previous = nullptr;
        if (next == current) next = nullptr;
        const HevKrRefPtr<HevKrTopFace> own1 = FaceOn(current, 1);
        const HevKrRefPtr<HevKrTopFace> own2 = FaceOn(current, 2);
        const bool p1 = previous != nullptr && SameFace(FaceOn(previous, 1), own1);
        const bool p2 = previous != nullptr && SameFace(FaceOn(previous, 2), own2);
        const bool n1 = next != nullptr && SameFace(FaceOn(next, 1), own1);
        const bool n2 = next != nullptr && SameFace(FaceOn(next, 2), own2);

        // Removes the mini segment and the junction on the joined side.
        HevKrRefPtr<Segment> keep(current);
        auto finish = [&](bool junctionBefore) {
            const int removedJunction = junctionBefore ? jBefore : jAfter;
            const int at = chain.IndexOf(current);
            if (at >= 0) {
                segments.erase(segments.begin() + at);
            }
            chain.EraseJunction(removedJunction);
        };
        auto joinPrevious = [&]() {
            previous->Join(current, 0, 0, 0);
            finish(true);
        };
        auto joinNext = [&]() {
            next->JoinBefore(current, 0, 0, 0);
            finish(false);
        };

        if (len < ripSegmentTolerance && previous != nullptr && next != nullptr && ((p1 && !n1) || (p2 && !n2))) {
            const int s = (p1 && !n1) ? 2 : 1;
            previous->Join(current, s, support1RipMode, support2RipMode);
            next->JoinBefore(current, s, support1RipMode, support2RipMode);
            finish(s == 2);
            return;
        }
        // A neighbour whose trace runs against the chain (taken turned, a
        // trace through a point where its section closes) holds its pieces
        // the other way round: a mini segment running the other way from it
        // joins the neighbour that runs as it does.
        const bool previousTurned = previous != nullptr && previous->GetOrientation() != current->GetOrientation();
        const bool nextTurned = next != nullptr && next->GetOrientation() != current->GetOrientation();
        if ((p1 || p2) && (n1 || n2) && previousTurned != nextTurned) {
            if (nextTurned) {
                joinPrevious();
            } else {
                joinNext();
            }
            return;
        }
        if ((p1 || p2) && (n1 || n2)) {
            if (p1 && p2 && !(n1 && n2)) {
                joinPrevious();
            } else if (n1 && n2 && !(p1 && p2)) {
                joinNext();
            } else {
                const HevKrTopFilletTransition* tb = transitionAt(jBefore);
                const HevKrTopFilletTransition* ta = transitionAt(jAfter);
                const double b1 = tb != nullptr ? tb->firstNormalAngle : 0.0;
                const double b2 = tb != nullptr ? tb->secondNormalAngle : 0.0;
                const double a1 = ta != nullptr ? ta->firstNormalAngle : 0.0;
                const double a2 = ta != nullptr ? ta->secondNormalAngle : 0.0;
                const bool conditionA = (b1 <= kHalfDegree && b2 <= kHalfDegree) || a1 >= kHalfDegree ||
                                        a2 >= kHalfDegree;
                const bool conditionB = ((a1 > kHalfDegree || a2 > kHalfDegree) && b1 < kHalfDegree &&
                                         b2 < kHalfDegree) ||
                                        previous->GetSampledLength(0) < next->GetSampledLength(0);
                if (conditionA && conditionB) {
                    joinPrevious();
                } else {
                    joinNext();
                }
            }
            return;
        }
        if (!p1 && !p2) {
            if (n1 || n2) {
                joinNext();
                return;
            }
            ++i;
            return;
        }
        joinPrevious();
    };
    // Every round shortens the chain or moves on: the rounds end after at
    // most as many as the chain had segments. A round that does neither (a
    // neighbour that took the segment handing a piece of it back in its
    // place) moves on, so that no position is examined without end.
    for (int i = 0; i < chain.Count();) {
        const int left = chain.Count() - i;
        round(i);
        if (chain.Count() - i >= left) ++i;
    }
}
