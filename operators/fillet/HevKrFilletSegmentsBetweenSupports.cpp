// The fillet segments between the faces of the two supports: every face
// pair that can carry a fillet gets one, in up to three passes (the later
// ones halving a surface when the first found too little), and the segments
// found become one ordered, cleaned chain.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "framework/HevKrException.h"
#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletCellBoxes.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

void PrintTiming(HevKrTimer* timer, const char* label, const char* format) {
    if (timer == nullptr) return;
    const double seconds = timer->GetElapsedSeconds();
    WriteTraceValue(seconds, label, true);
    std::printf(format, seconds);
}

// The distance from the point to the box (0 inside it).
double PointBoxDistance(const Krx3DPoint& p, const HevKrFilletBox& box) {
    double squared = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double x = p[c];
        const double d = x < box.lo[c] ? box.lo[c] - x : x > box.hi[c] ? x - box.hi[c] : 0.0;
        squared += d * d;
    }
    return std::sqrt(squared);
}

// Whether every point of a 3 x 3 grid inside the first surface's domain
// lies on the second within the tolerance. Two middles on each other's
// surfaces do not make faces coincide: a cylinder lying on a plane touches
// it along a line, and a seam turned away from that line puts both middles
// on it.
bool LiesOn(const KrxNurbsDiPar& surface, KrxNurbsDiPar& other, double tolerance) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * (i + 0.5) / 3.0, v0 + (v1 - v0) * (j + 0.5) / 3.0};
            Krx3DPoint p;
            surface.EvaluatePointTo(uv, p);
            double foot[2] = {0.0, 0.0};
            if (!(other.ClosestPoint(p, foot, false) < tolerance)) return false;
        }
    }
    return true;
}

// The direction of the support's boundary edge nearest the point (within
// 0.01), none where no edge passes that near.
Krx3DVector NearestEdgeDirection(HevKrTopFactory* factory, const HevKrRefPtr<HevKrTopBody>& body,
                                 const Krx3DPoint& point) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (factory != nullptr) factory->GetFaces(body, faces, nullptr);
    const double x[3] = {point[0], point[1], point[2]};
    double best = 0.01;
    Krx3DVector direction;
    for (const auto& face : faces) {
        std::vector<HevKrRefPtr<HevKrCurve>> edges;
        if (face) face->GetTrimCurves(edges);
        for (const auto& edge : edges) {
            double foot = 0.0;
            const double d = HevKrTopFilletOperator::DistanceToEdgeCurve(edge.Get(), x, &foot);
            if (!(d < best)) continue;
            HevKrDoubleList q, t;
            edge->EvaluateFirst(foot, q, t);
            if (t.size() < 3) continue;
            best = d;
            direction = Krx3DVector(t[0], t[1], t[2]);
        }
    }
    return direction;
}

// The two faces' surfaces as one, where one continues the other across a
// common iso-line (an iso-line cut of one surface), whichever of the two
// comes first along the cut's direction and whichever direction that is:
// the first's points kept at its own parameters, the second's part lying on
// the second. Each face of a support carries parameters of its own (its
// length along each direction), so the second is first mapped onto the
// first's parameters across the joint and onto a length along it at which
// its parameters run on across the joint at the first's speed: the joined
// surface is then the surface that was cut, up to an affine change of its
// parameters, with the joint as a knot of full multiplicity. None where the
// two do not join so.
HevKrRefPtr<KrxNurbsDiPar> SurfacesJoined(KrxNurbsDiPar& a, KrxNurbsDiPar& b) {
    auto sizeOf = [](const KrxNurbsDiPar& s) {
        Krx3DPoint m;
        s.GetMidPoint(m);
        return 1.0 + std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]);
    };
    const double same = 1e-8 * std::max(sizeOf(a), sizeOf(b));
    auto grid = [](const KrxNurbsDiPar& s, const std::function<bool(const double*, const Krx3DPoint&)>& take) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        s.GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 6.0, v0 + (v1 - v0) * j / 6.0};
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                if (!take(uv, p)) return false;
            }
        }
        return true;
    };
    for (const bool swapped : {false, true}) {
        for (const bool aFirst : {true, false}) {
            // In the frame where the joint is an iso-line of u.
            KrxNurbsDiPar first(a), second(b);
            if (swapped) {
                first.SwapUV();
                second.SwapUV();
            }
            double fu0 = 0.0, fu1 = 0.0, fv0 = 0.0, fv1 = 0.0, su0 = 0.0, su1 = 0.0, sv0 = 0.0, sv1 = 0.0;
            first.GetDomain(fu0, fu1, fv0, fv1);
            second.GetDomain(su0, su1, sv0, sv1);
            if (!second.SetDomainChecked(fv0, fv1, 1)) continue;
            // The joint: the first's end and the second's start when the
            // first comes first, else the second's end and the first's start.
            const double atFirst = aFirst ? fu1 : fu0, atSecond = aFirst ? su0 : su1;
            double speedFirst = 0.0, speedSecond = 0.0;
            bool meet = true;
            for (int k = 0; k <= 4 && meet; ++k) {
                const double v = fv0 + (fv1 - fv0) * k / 4.0;
                const double p[2] = {atFirst, v}, q[2] = {atSecond, v};
                Krx3DPoint x, y;
                first.EvaluatePointTo(p, x);
                second.EvaluatePointTo(q, y);
                meet = x.DistanceTo(y) <= same;
                Krx3DVector fu, fv, gu, gv;
                first.EvaluateFirstTo(p, fu, fv);
                second.EvaluateFirstTo(q, gu, gv);
                speedFirst += fu.Length();
                speedSecond += gu.Length();
            }
            if (!meet || !(speedFirst > 0.0) || !(speedSecond > 0.0)) continue;
            const double length = (su1 - su0) * speedSecond / speedFirst;
            if (!(length > 0.0) || !second.SetDomainChecked(su0, su0 + length, 0)) continue;
            HevKrRefPtr<KrxNurbsDiPar> joined =
                HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(aFirst ? first : second));
            double joint = 0.0;
            int flag = 0;
            if (joined->Join(aFirst ? second : first, joint, flag) != 0) continue;
            if (!aFirst) {
                // The first surface's part moved along with the joint: it
                // goes back to its own parameters.
                double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
                joined->GetDomain(u0, u1, v0, v1);
                const double shift = fu0 - joint;
                if (!joined->SetDomainChecked(u0 + shift, u1 + shift, 0)) continue;
            }
            if (swapped) joined->SwapUV();
            double lambdaU = 1.0, lambdaV = 1.0;
            a.GetLambda(lambdaU, lambdaV);
            joined->SetLambda(lambdaU, lambdaV);
            const bool keepsFirst = grid(a, [&](const double* uv, const Krx3DPoint& p) {
                Krx3DPoint q;
                joined->EvaluatePointTo(uv, q);
                return p.DistanceTo(q) <= same;
            });
            const bool holdsSecond = keepsFirst && grid(b, [&](const double*, const Krx3DPoint& p) {
                double foot[2] = {0.0, 0.0};
                return joined->ClosestPoint(p, foot, false) <= same;
            });
            // Nothing beyond the two: every point of the joined surface lies
            // on one of them.
            const bool nothingElse = holdsSecond && grid(*joined, [&](const double*, const Krx3DPoint& p) {
                double foot[2] = {0.0, 0.0};
                return a.ClosestPoint(p, foot, false) <= same || b.ClosestPoint(p, foot, false) <= same;
            });
            if (nothingElse) return joined;
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>();
}

// The joint of two surfaces joined where one was cut from the other keeps
// the cut's knot at full multiplicity. Where the joined surface's
// parameters run on across a joint as one surface's do (as
// `SurfacesJoined` makes them), the joint's knot is taken out, else left
// simple, as far as the surface stays the same without it (measured
// densely): the surface before the cut, whose extension beyond its
// boundary (damped over a length of the parameters of the knots next to
// that boundary) is the uncut surface's at both ends.
void TakeOutJoints(KrxNurbsDiPar& surface) {
    auto sizeOf = [](const KrxNurbsDiPar& s) {
        Krx3DPoint m;
        s.GetMidPoint(m);
        return 1.0 + std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]);
    };
    const double same = 1e-8 * sizeOf(surface);
    double lambda[2] = {1.0, 1.0};
    surface.GetLambda(lambda[0], lambda[1]);
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& knots = direction == 0 ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
        const int p = knots.GetOrder() - 1, count = knots.GetNumberOfKnots();
        if (p < 1 || count < 3) continue;
        // Each inner knot of full multiplicity (a joint) taken out, else
        // left simple, while the surface stays the same.
        for (int k = count - 2; k >= 1; --k) {
            const KrxKnotVector& now = direction == 0 ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
            if (k >= now.GetNumberOfKnots() - 1 || now.GetMultiplicities()[size_t(k)] < p) continue;
            for (const int keep : {0, 1}) {
                std::vector<double> values;
                std::vector<int> multiplicities;
                for (int q = 0; q < now.GetNumberOfKnots(); ++q) {
                    const int m = q == k ? keep : now.GetMultiplicities()[size_t(q)];
                    if (m == 0) continue;
                    values.push_back(now.GetKnots()[size_t(q)]);
                    multiplicities.push_back(m);
                }
                const KrxKnotVector fewer(now.GetOrder(), int(values.size()), values.data(), multiplicities.data());
                KrxNurbsDiPar refitted(surface);
                double deviation = 0.0;
                if (!refitted.RefitOnKnotVector(fewer, deviation, direction, 0)) continue;
                // Five points on every span of the surface as it is, in both
                // directions (a narrow piece's spans too).
                auto samples = [](const KrxKnotVector& t) {
                    std::vector<double> at;
                    const std::vector<double>& values = t.GetKnots();
                    for (size_t q = 0; q + 1 < values.size(); ++q) {
                        for (int r = 0; r < 5; ++r) at.push_back(values[q] + (values[q + 1] - values[q]) * r / 4.0);
                    }
                    return at;
                };
                const std::vector<double> us = samples(surface.GetKnotVectorU()), vs = samples(surface.GetKnotVectorV());
                bool kept = true;
                for (size_t i = 0; i < us.size() && kept; ++i) {
                    for (size_t j = 0; j < vs.size() && kept; ++j) {
                        const double uv[2] = {us[i], vs[j]};
                        Krx3DPoint x, y;
                        surface.EvaluatePointTo(uv, x);
                        refitted.EvaluatePointTo(uv, y);
                        kept = x.DistanceTo(y) <= same;
                    }
                }
                if (!kept) continue;
                surface = refitted;
                break;
            }
        }
    }
    surface.SetLambda(lambda[0], lambda[1]);
}

// A joint left in (a knot of full multiplicity near the boundary, where
// `TakeOutJoints` could not take it out) shortens the damping of the
// extension there to the narrow piece's own. The damping factor of each
// direction is scaled so that the extension at the end nearer a multiple
// knot is damped as it would be with every inner knot simple, as the
// surface before the cut was.
void DampAsUncut(KrxNurbsDiPar& surface) {
    double lambda[2] = {1.0, 1.0};
    surface.GetLambda(lambda[0], lambda[1]);
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& knots = direction == 0 ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
        const int p = knots.GetOrder() - 1, count = knots.GetNumberOfKnots();
        if (p < 1 || count < 3) continue;
        // The expanded knot sequence, as it is and with inner knots simple.
        std::vector<double> full, simple;
        for (int k = 0; k < count; ++k) {
            const int m = knots.GetMultiplicities()[size_t(k)];
            for (int r = 0; r < m; ++r) full.push_back(knots.GetKnots()[size_t(k)]);
            const int ms = (k == 0 || k + 1 == count) ? m : 1;
            for (int r = 0; r < ms; ++r) simple.push_back(knots.GetKnots()[size_t(k)]);
        }
        auto reach = [&](const std::vector<double>& t, bool atStart) {
            const size_t n = t.size();
            if (n < size_t(2 * p + 2)) return 0.0;
            double sum = 0.0;
            for (int r = 1; r <= p; ++r) sum += atStart ? t[size_t(p + r)] : t[n - 1 - size_t(p + r)];
            return atStart ? sum / p - t.front() : t.back() - sum / p;
        };
        double scale = 1.0;
        for (const bool atStart : {true, false}) {
            const double now = reach(full, atStart), uncut = reach(simple, atStart);
            if (now > 0.0 && uncut > 0.0 && std::fabs(uncut / now - 1.0) > std::fabs(scale - 1.0)) scale = uncut / now;
        }
        lambda[direction] *= scale;
    }
    surface.SetLambda(lambda[0], lambda[1]);
}

// One contact of the chain's end segment at that end: its rail, its range
// and the end of the range the chain ends at (upper: the range's top).
struct EndContact {
    HevKrRefPtr<KrxGeoFillet> fillet;
    bool firstSide = true, upper = true;
    double a = 0.0, b = 0.0;

    EndContact(HevKrTopFilletSegment* piece, bool atEnd, bool first) : firstSide(first) {
        if (piece == nullptr) return;
        if (KrxGeoFillet* raw = piece->GetKernelFillet(nullptr)) fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(raw);
        upper = atEnd == (piece->GetOrientation() >= 0);
        if (firstSide) {
            piece->GetFirstContactRange(&a, &b);
        } else {
            piece->GetSecondContactRange(&a, &b);
        }
    }
    double End() const { return upper ? b : a; }
    Krx3DPoint Rail(double t) const {
        double p[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
        if (firstSide) {
            fillet->EvaluateFirstRail(t, p, d, nullptr);
        } else {
            fillet->EvaluateSecondRail(t, p, d, nullptr);
        }
        return Krx3DPoint(p[0], p[1], p[2]);
    }
};

// Whether the contact on one side of the chain's end segment ends on its
// support's limit (within the tolerance of the support's naked edges).
bool ContactEndsOnLimit(HevKrTopFilletSegment* piece, bool atEnd, bool firstSide, const HevKrRefPtr<HevKrTopBody>& body,
                        double tolerance) {
    const EndContact contact(piece, atEnd, firstSide);
    if (!contact.fillet || !body) return false;
    return body->DistanceToPoint(contact.Rail(contact.End()), 0.0) <= tolerance;
}

// With the ends cut at the supports' limits the fillet runs on past the end
// of its chain until each contact leaves its support. The chain's end
// segment holds each contact only to where it leaves that segment's face: a
// contact that leaves through a join with another face of the same support
// has not left the support, and would end the run on (and lay the end curve)
// at that inner edge, the faces beyond it left uncut. Its run on is taken on
// across the support to where it leaves the support itself, while it stays
// on the support within the tolerance. Answers false where it parts from the
// support's surface across it before reaching the support's limit (the face
// beyond the join is not the continuation of the face the fillet was traced
// on): that run on lies on no support.
bool RunContactOnAcrossJoins(HevKrTopFactory* factory, HevKrTopFilletSegment* piece, bool atEnd, bool firstSide,
                             const HevKrRefPtr<HevKrTopBody>& body, double tolerance, bool otherOnLimit) {
    if (piece == nullptr || !body) return true;
    const EndContact contact(piece, atEnd, firstSide);
    if (!contact.fillet) return true;
    const bool upper = contact.upper;
    const double a = contact.a, b = contact.b;
    double l0 = 0.0, l1 = 0.0;
    piece->GetLimits(&l0, &l1);
    const double from = contact.End(), limit = upper ? l1 : l0;
    if (!(std::fabs(limit - from) > 1e-9 * (1.0 + std::fabs(limit)))) return true;
    auto rail = [&](double t) { return contact.Rail(t); };
    // How far a point lies from the support, and from its free boundary
    // (the support's limits: its naked edges).
    auto off = [&](double t) { return body->ClosestPoint(rail(t), nullptr, nullptr, 0.0); };
    auto fromLimit = [&](double t) { return body->DistanceToPoint(rail(t), 0.0); };
    // A contact that leaves its face on the support's limit has left the
    // support: no run on across a join.
    if (!(fromLimit(from) > tolerance) || !(off(from) <= tolerance)) return true;
    // Past the support's limit the nearest point of the support lies on a
    // naked edge.
    auto inside = [&](double t) {
        const Krx3DPoint p = rail(t);
        return body->DistanceToPoint(p, 0.0) > body->ClosestPoint(p, nullptr, nullptr, 0.0) + 1e-7;
    };
    constexpr int kSteps = 200;
    const double h = (limit - from) / kSteps;
    double good = from, bad = limit;
    bool leaves = false;
    for (int k = 1; k <= kSteps; ++k) {
        const double t = k == kSteps ? limit : from + k * h;
        if (!inside(t)) {
            bad = t;
            leaves = true;
            break;
        }
        // Parted from the support's surface inside it: the face beyond the
        // join is not where the fillet was traced. Where the other contact
        // has not reached its support's limit either, the chain does not end
        // at the limits here (a corner closes it: the ball stands against a
        // third face): no run on, the contact as traced.
        if (!(off(t) <= tolerance)) return !otherOnLimit;
        good = t;
    }
    if (leaves) {
        for (int k = 0; k < 60; ++k) {
            const double middle = 0.5 * (good + bad);
            (inside(middle) ? good : bad) = middle;
        }
    }
    const double end = good;
    if (!(off(end) <= tolerance)) return !otherOnLimit;
    if (!(std::fabs(end - from) > 1e-9 * (1.0 + std::fabs(end)))) return true;
    Krx3DVector startExit, endExit;
    if (firstSide) {
        piece->GetFirstExits(&startExit, &endExit);
    } else {
        piece->GetSecondExits(&startExit, &endExit);
    }
    const Krx3DVector edge = NearestEdgeDirection(factory, body, rail(end));
    if (edge.Length() > 0.0) (upper ? endExit : startExit) = edge;
    if (firstSide) {
        piece->SetFirstContactRange(upper ? a : end, upper ? end : b);
        piece->SetFirstExits(startExit, endExit);
    } else {
        piece->SetSecondContactRange(upper ? a : end, upper ? end : b);
        piece->SetSecondExits(startExit, endExit);
    }
    return true;
}

// A segment's contact ranges may run on past its range: the part of its
// contact curve that lay on its face where the other contact had already
// left its own. At a chain's end that run-on is the fillet's own, passing
// one support's limit before the other's. Elsewhere it is what the trace
// the segment was cut from did beyond the segment's piece: the fillet
// there is the neighbour's, or, for a ball standing still, sections of
// other balls the tracer wandered through. Readers of a contact over its
// range (fit, trims, seams, corners) must not see that.
struct ContactRun {
    HevKrTopFilletSegment310* segment;
    bool first;

    void Get(double* a, double* b) const {
        if (first) {
            segment->GetFirstContactRange(a, b);
        } else {
            segment->GetSecondContactRange(a, b);
        }
    }
    // Clips the range's upper (lower) end to t, the contact's exit there
    // straight across the fillet within its support's tangent plane.
    void ClipTo(bool upper, double t) const {
        double a = 0.0, b = 0.0;
        Get(&a, &b);
        Krx3DVector start, end;
        if (first) {
            segment->GetFirstExits(&start, &end);
        } else {
            segment->GetSecondExits(&start, &end);
        }
        const Krx3DVector across = Across(t);
        if (upper) {
            b = t;
            if (across.Length() > 0.0) end = across;
        } else {
            a = t;
            if (across.Length() > 0.0) start = across;
        }
        if (first) {
            segment->SetFirstContactRange(a, b);
            segment->SetFirstExits(start, end);
        } else {
            segment->SetSecondContactRange(a, b);
            segment->SetSecondExits(start, end);
        }
    }
    Krx3DVector Across(double t) const { return segment->AcrossContact(first, t); }
};

// At the segment's end in chain direction (atEnd) or its start: each
// contact's range cut back to the segment's range.
void ClipContactsAtChainEnd(HevKrTopFilletSegment310* segment, bool atEnd) {
    if (segment == nullptr) return;
    // A boundary piece linked there carries the run-on on.
    if ((atEnd ? segment->GetEndNeighbour() : segment->GetStartNeighbour()) != nullptr) return;
    const bool upper = atEnd == (segment->GetOrientation() != -1);
    double t0 = 0.0, t1 = 0.0;
    segment->GetRange(&t0, &t1);
    for (const bool first : {true, false}) {
        const ContactRun run{segment, first};
        double a = 0.0, b = 0.0;
        run.Get(&a, &b);
        if (upper ? b > t1 : a < t0) run.ClipTo(upper, upper ? t1 : t0);
    }
}

// Whether the segment's centre stands still over its range (within a
// thousandth of the tolerance): it sweeps one ball.
bool StandsStill(HevKrTopFilletSegment310* segment, double tolerance) {
    if (segment == nullptr) return false;
    HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(nullptr));
    if (!kernel) return false;
    double t0 = 0.0, t1 = 0.0;
    segment->GetRange(&t0, &t1);
    if (!(t1 >= t0)) return false;
    double c0[3] = {0.0, 0.0, 0.0};
    kernel->EvaluateCenter(t0, c0, nullptr);
    for (const double t : {0.5 * (t0 + t1), t1}) {
        double c[3] = {0.0, 0.0, 0.0};
        kernel->EvaluateCenter(t, c, nullptr);
        if (!(Krx3DPoint(c[0], c[1], c[2]).DistanceTo(Krx3DPoint(c0[0], c0[1], c0[2])) <= 1e-3 * tolerance)) {
            return false;
        }
    }
    return true;
}

// A segment that stands still sweeps one ball: its contacts are contacts
// of that ball only, at a junction too (where its neighbour's ball reaches
// it and its contacts close, they may run on past a range that is a mere
// point). A run-on is kept as far as its contact stays on the ball's
// sphere (within the tolerance of the radius), from the range's end on.
void ClipStandingBallContacts(HevKrTopFilletSegment310* segment, double tolerance) {
    if (!StandsStill(segment, tolerance)) return;
    HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(nullptr));
    if (!kernel) return;
    double t0 = 0.0, t1 = 0.0;
    segment->GetRange(&t0, &t1);
    double c[3] = {0.0, 0.0, 0.0};
    kernel->EvaluateCenter(t0, c, nullptr);
    const Krx3DPoint centre(c[0], c[1], c[2]);
    for (const bool first : {true, false}) {
        const auto contactAt = [&](double t) {
            double p[3] = {0.0, 0.0, 0.0};
            if (first) {
                kernel->EvaluateFirstRail(t, p, nullptr, nullptr);
            } else {
                kernel->EvaluateSecondRail(t, p, nullptr, nullptr);
            }
            return Krx3DPoint(p[0], p[1], p[2]);
        };
        const double radius = 0.5 * (contactAt(t0).DistanceTo(centre) + contactAt(t1).DistanceTo(centre));
        const auto onBall = [&](double t) { return std::fabs(contactAt(t).DistanceTo(centre) - radius) <= tolerance; };
        const ContactRun run{segment, first};
        for (const bool upper : {false, true}) {
            double a = 0.0, b = 0.0;
            run.Get(&a, &b);
            const double from = upper ? t1 : t0, to = upper ? b : a;
            if (!(upper ? to > from : to < from)) continue;
            // A boundary piece linked at that end carries the run-on on.
            const bool atChainEnd = upper == (segment->GetOrientation() != -1);
            if ((atChainEnd ? segment->GetEndNeighbour() : segment->GetStartNeighbour()) != nullptr) continue;
            constexpr int kSteps = 200;
            double good = from, bad = to;
            bool leaves = false;
            for (int k = 1; k <= kSteps; ++k) {
                const double t = k == kSteps ? to : from + (to - from) * k / kSteps;
                if (!onBall(t)) {
                    bad = t;
                    leaves = true;
                    break;
                }
                good = t;
            }
            if (!leaves) continue;
            for (int k = 0; k < 50; ++k) {
                const double middle = 0.5 * (good + bad);
                (onBall(middle) ? good : bad) = middle;
            }
            run.ClipTo(upper, good);
            segment->SetTraceLeavesItsBall(true);
        }
    }
}

// Every segment of the ordered chain holds only its own contacts: at each
// junction where the chain's segments meet, the run-ons on either side are
// cut back to the ranges; a standing ball's run-ons, at its ends and its
// junctions alike, to its sphere. A gap
// (a corner patch between them) or a junction that does not meet keeps
// what the corner and the chain's ends read there.
void ClipContactsToOwnPieces(HevKrTopFilletOperator310::SegmentList& segments, const std::vector<int>& junctionFlags,
                             int closedChain, double tolerance) {
    const size_t n = segments.size();
    for (size_t k = 0; k < junctionFlags.size() && k < n; ++k) {
        if (junctionFlags[k] < 0) continue;
        const size_t next = k + 1 < n ? k + 1 : (closedChain > 0 ? 0 : n);
        if (next >= n || next == k) continue;
        if (!StandsStill(segments[k].Get(), tolerance)) ClipContactsAtChainEnd(segments[k].Get(), true);
        if (!StandsStill(segments[next].Get(), tolerance)) ClipContactsAtChainEnd(segments[next].Get(), false);
    }
    for (const auto& s : segments) ClipStandingBallContacts(s.Get(), tolerance);
}
}  // namespace

void HevKrTopFilletOperator310::ComputeFilletSegments(SegmentList& segments, std::vector<int>& junctionFlags,
                                                      std::vector<HevKrTopFilletTransition>& transitions,
                                                      int& closedChain, double& referenceLength,
                                                      Krx3DVector& directionA, Krx3DVector& directionB,
                                                      GapSegmentList& cornerRecords, ObjectList& faces1,
                                                      ObjectList& faces2) {
    segments.clear();
    segmentPassCount = 0;
    runOnOffSupport = false;
    if (timeMeasurement) timer = std::make_unique<HevKrTimer>();
    HevKrTimer* clock = timer.get();

    // ---- faces of both supports
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    auto prepareSide = [&](bool first, ObjectList& callerFaces) {
        const ObjectHolder& support = first ? support1 : support2;
        ObjectList& faces = first ? support1Faces : support2Faces;
        std::vector<int>& signs = first ? support1FaceSigns : support2FaceSigns;
        std::vector<int>& senses = first ? support1FaceSenses : support2FaceSenses;
        auto& surfaces = first ? support1FaceSurfaces : support2FaceSurfaces;
        if (filletKind == 4) {
            if (first) {
                PrepareHoldCurveData(holdCurve1, support1, holdCurve1PCurves, support1FaceSurfaces,
                                     support1FaceSenses, support1Faces, support1FaceSigns, holdCurve1Edges);
            } else {
                PrepareHoldCurveData(holdCurve2, support2, holdCurve2PCurves, support2FaceSurfaces,
                                     support2FaceSenses, support2Faces, support2FaceSigns, holdCurve2Edges);
            }
            if (&callerFaces != &faces) callerFaces = faces;
            return;
        }
        callerFaces.clear();
        signs.clear();
        HevKrRefPtr<HevKrTopBody> body(support);
        if (!body || !factory) return;
        std::vector<HevKrRefPtr<HevKrTopFace>> found;
        factory->GetFaces(body, found, &signs);
        for (const auto& f : found) callerFaces.push_back(HevKrRefPtr<HevKrTopObject>(f));
        if (found.size() != faces.size()) PrepareSupportFaces(support, senses, faces, surfaces);
    };
    prepareSide(true, faces1);
    if (filletKind != 4 || holdCurve2) prepareSide(false, faces2);

    // ---- chord from a trial fillet (a failing trial is no chord)
    double referenceValue = -1.0;
    if (filletKind == 2 && (chordalType == 1 || chordalType == 2)) {
        double chord = -1.0;
        try {
            if (support1Continuity > 1 && continuityRadiusRatio > radiusRatio) {
                double sectionRadius = 0.0;
                chord = ComputeGeoFillet(&sectionRadius);
                if (startRadius > sectionRadius && sectionRadius > 0.001) {
                    const double keptRatio = radiusRatio;
                    radiusRatio = std::min(5.0, radiusRatio * startRadius / sectionRadius);
                    try {
                        chord = ComputeGeoFillet(nullptr);
                    } catch (...) {
                        radiusRatio = keptRatio;
                        throw;
                    }
                    radiusRatio = keptRatio;
                }
            } else {
                chord = ComputeGeoFillet(nullptr);
            }
        } catch (const HevKrException&) {
            chord = -1.0;
        }
        if (!(chord > 0.0)) return;
        referenceValue = startRadius;
        startRadius = chord + 0.001;
        for (double& v : radiusLawValues) v = startRadius;
    } else if (filletKind == 2 && chordalType == 3) {
        referenceValue = chordalRadius;
    }
    const bool chordalFlag = chordalType >= 2;

    // ---- spine
    const bool lawKind = filletKind == 1 || filletKind == 3;
    if ((lawKind || ((filletKind == 0 || filletKind == 2) && arcOrientationMode == 1)) && !spineInput) {
        if (firstAttempt) {
            HevKrRefPtr<KrxWire> implicitSpine;
            ComputeImplicitSpine(implicitSpine, orthogonalMode > 0);
            if (implicitSpine) {
                // Closed as a second spine is: a spine round a closed chain
                // carries the law once round, its seam where it starts.
                implicitSpine->UpdateClosed(positionTolerance, normalTolerance);
                spineWire = implicitSpine;
                spineSource = 2;
            }
        }
        if (!spineWire) return;
        if (filletKind == 0 || filletKind == 2) ++filletKind;
    }
    const bool withLaw = (filletKind == 1 || filletKind == 3) && spineWire;

    // ---- preparation of the pair search
    if (displayNormals > 0 && spineWire) spineWire->DisplayTmp(0, -1, -1, false, false, 0.0);
    PrintTiming(clock, " After Spine Fillet     :", " After Spine Fillet     : %10.5f \n");
    const double rMax = GetMaxRadius();
    const double rMin = GetMinRadius();
    const double modelSize = GetModelSize();
    const double margin = 1.75 * rMax;
    const double cellLength = std::max(50.0, std::min(modelSize, 20.0 * rMin));
    HevKrRefPtr<KrxNurbsBlendLaw> law;
    std::vector<double> lawPositions;
    if (withLaw) {
        const double end = spineWire->GetEndParameter();
        BuildRadiusLaw(law, end);
        for (double x : radiusLawParameters) lawPositions.push_back(x * end);
    }
    const bool boxCulling = filletKind != 4;

    const size_t n1 = std::min(support1Faces.size(), support1FaceSurfaces.size());
    const size_t n2 = std::min(support2Faces.size(), support2FaceSurfaces.size());
    auto signOf = [](const std::vector<int>& v, size_t i) { return i < v.size() && v[i] < 0 ? -1 : 1; };
    // With one radius the ball's centre lies at that radius along the normal
    // of both faces: faces whose centre boxes do not meet carry no fillet.
    // On supports split into many faces across the fillet this leaves the
    // neighbours of each face, where the boxes alone leave every face
    // within the margin. The slack covers a contact's tolerance on its face.
    const bool centreCulling = boxCulling && filletKind == 0;
    const double ballRadius = GetKernelRadius(startRadius);
    const double centreSlack = 2.0 * (0.01 + approxTolerance) + 0.001 * ballRadius;
    const double samePlace = 1e-9 * (1.0 + modelSize);
    std::vector<std::vector<HevKrFilletBox>> cells2(n2);
    std::vector<HevKrFilletBox> boxes2(n2), hulls2(n2);
    std::vector<HevKrFilletCentreBoxes> centres2(n2);
    for (size_t j = 0; j < n2; ++j) {
        if (!support2FaceSurfaces[j]) continue;
        boxes2[j] = hulls2[j] = HevKrFilletControlBox(*support2FaceSurfaces[j]);
        boxes2[j].Grow(margin);
        cells2[j] = HevKrFilletCells(*support2FaceSurfaces[j], cellLength);
        if (centreCulling) centres2[j] = HevKrFilletBallCentres(*support2FaceSurfaces[j], ballRadius, centreSlack);
    }
    failedFacePairs.clear();
    int pairFillets = 0;
    double pairTime = 0.0, emptyTime = 0.0;

    for (int run = 0; run < 3; ++run) {
        segmentPassCount = run + 1;
        for (size_t i = 0; i < n1; ++i) {
            HevKrRefPtr<HevKrTopFace> face1(support1Faces[i]);
            const HevKrRefPtr<KrxNurbsDiPar>& surface1 = support1FaceSurfaces[i];
            if (!face1 || !surface1) continue;
            HevKrRefPtr<KrxNurbsPCurve> hold1 =
                filletKind == 4 && i < holdCurve1PCurves.size() ? holdCurve1PCurves[i] : HevKrRefPtr<KrxNurbsPCurve>();
            const int orientation1 = support1Orientation * signOf(support1FaceSigns, i) * signOf(support1FaceSenses, i);
            const HevKrFilletBox hull1 = HevKrFilletControlBox(*surface1);
            HevKrFilletBox box1 = hull1;
            box1.Grow(margin);
            const std::vector<HevKrFilletBox> cells1 = HevKrFilletCells(*surface1, cellLength);
            const HevKrFilletCentreBoxes centres1 =
                centreCulling ? HevKrFilletBallCentres(*surface1, ballRadius, centreSlack) : HevKrFilletCentreBoxes();
            for (size_t j = 0; j < n2; ++j) {
                HevKrRefPtr<HevKrTopFace> face2(support2Faces[j]);
                const HevKrRefPtr<KrxNurbsDiPar>& surface2 = support2FaceSurfaces[j];
                if (!face2 || !surface2) continue;
                if (run > 0) {
                    bool known = std::find(failedFacePairs.begin(), failedFacePairs.end(),
                                           std::make_pair(int(i), int(j))) != failedFacePairs.end();
                    for (const auto& s : segments) {
                        int a = -1, b = -1;
                        s->GetFaceIndices(&a, &b);
                        if (a == int(i) && b == int(j)) known = true;
                    }
                    if (known) continue;
                }
                HevKrRefPtr<KrxNurbsPCurve> hold2 = filletKind == 4 && j < holdCurve2PCurves.size()
                                                        ? holdCurve2PCurves[j]
                                                        : HevKrRefPtr<KrxNurbsPCurve>();
                const int orientation2 =
                    support2Orientation * signOf(support2FaceSigns, j) * signOf(support2FaceSenses, j);
                if (boxCulling) {
                    if (!box1.Intersects(boxes2[j])) continue;
                    if (centreCulling && !centres1.Meet(centres2[j])) continue;
                    // Faces whose shared ball centres meet in one place at
                    // most (neighbours across a junction of the chain) give
                    // no segment, though their traces start there.
                    if (centreCulling && diagonalCulling &&
                        HevKrFilletCentreRunsAtMost(*surface1, centres1, *surface2, centres2[j], ballRadius,
                                                    samePlace))
                        continue;
                    if (HevKrCountCloseCellPairs(cells1, cells2[j], margin) == 0) continue;
                }
                for (int k = 0; k < 2; ++k) {
                    HevKrRefPtr<KrxNurbsDiPar> s1 = support1FaceSurfaces[i];
                    HevKrRefPtr<KrxNurbsDiPar> s2 = support2FaceSurfaces[j];
                    HevKrRefPtr<HevKrTopFace> f1 = face1, f2 = face2;
                    Krx3DPoint m1, m2;
                    s1->GetMidPoint(m1);
                    s2->GetMidPoint(m2);
                    // A surface lies in the box of its control points: a middle
                    // that far from the other's box is that far from the other,
                    // and the faces do not coincide (the first pass needs no more).
                    const bool apart = run == 0 && (PointBoxDistance(m1, hulls2[j]) >= 0.001 ||
                                                    PointBoxDistance(m2, hull1) >= 0.001);
                    double uv[2] = {0.0, 0.0};
                    const double d12 = apart ? 1.0 : s2->ClosestPoint(m1, uv, false);
                    const double d21 = apart ? 1.0 : s1->ClosestPoint(m2, uv, false);
                    if (d12 < 0.001 && d21 < 0.001 && LiesOn(*s1, *s2, 0.001) && LiesOn(*s2, *s1, 0.001)) {
                        break;  // the faces coincide
                    }
                    if (run > 0) {
                        // Halve the surface that lies closer to the other.
                        const bool halveFirst = d12 < d21;
                        HevKrRefPtr<KrxNurbsDiPar>& target = halveFirst ? s1 : s2;
                        HevKrRefPtr<KrxNurbsDiPar> half = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*target));
                        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
                        half->GetDomain(u0, u1, v0, v1);
                        const int direction = run == 1 ? 0 : 1;
                        const double middle = run == 1 ? 0.5 * (u0 + u1) : 0.5 * (v0 + v1);
                        if (!half->Split(middle, k == 1, direction, nullptr)) break;
                        target = half;
                        if (factory) {
                            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(config.Get(), half, 1);
                            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                            if (body) body->GetFaces(faces);
                            if (faces.size() == 1) (halveFirst ? f1 : f2) = faces[0];
                        }
                        if (boxCulling && HevKrCountCloseCellPairs(HevKrFilletCells(*s1, cellLength), HevKrFilletCells(*s2, cellLength),
                                                              margin) == 0) {
                            break;
                        }
                    }
                    SegmentList found;
                    int index1 = int(i), index2 = int(j), count = 0, sign1 = orientation1, sign2 = orientation2;
                    int solutions = 0;
                    try {
                        solutions = ComputeOneGeoFillet(law, lawPositions, index1, index2, count, pairTime,
                                                        emptyTime, sign1, s1.Get(), f1, hold1, sign2, s2.Get(), f2,
                                                        hold2, found);
                    } catch (const HevKrException&) {
                        solutions = 0;
                        found.clear();
                    }
                    ++pairFillets;
                    for (auto& s : found) {
                        if (!s) continue;
                        s->SetFaceIndices(int(i), int(j));
                        (void)referenceValue;
                        (void)chordalFlag;
                        segments.push_back(s);
                    }
                    if (run == 0 && solutions > 0 && found.empty() && (n1 > 1 || n2 > 1)) {
                        failedFacePairs.emplace_back(int(i), int(j));
                    }
                    if (run == 0 || segments.empty()) break;
                }
            }
        }
        // A lone segment of the first pass that ends nowhere near a support
        // boundary, with several faces on a support, says that a pair was
        // missed: the next pass halves surfaces.
        bool good = true;
        if (segments.size() == 1 && run == 0 && (n1 > 1 || n2 > 1)) {
            HevKrRefPtr<HevKrTopBody> b1(support1), b2(support2);
            bool allAway = true;
            for (bool atEnd : {false, true}) {
                Krx3DPoint p, q;
                segments[0]->GetContactPoint(true, atEnd, true, p, nullptr);
                segments[0]->GetContactPoint(false, atEnd, true, q, nullptr);
                const double dp = b1 ? b1->DistanceToPoint(p, 0.0) : 0.0;
                const double dq = b2 ? b2->DistanceToPoint(q, 0.0) : 0.0;
                if (!(dp >= approxTolerance) || !(dq >= approxTolerance)) allAway = false;
            }
            good = !allAway;
        }
        const bool spineOpen = !spineWire || !spineWire->IsClosed();
        if (!segments.empty() && good && (spineOpen || run != 0)) break;
        if (clock != nullptr) std::printf("   After Geo Fillet  Run(%d)   : %10.5f \n", run, clock->GetElapsedSeconds());
    }

    if (filletKind < 4) RemoveCoveredSegments(segments);
    if (filletKind < 4) DropBranchesIntoSupports(segments);
    if (segments.empty()) return;

    if (clock != nullptr) {
        PrintTiming(clock, " After Geo Fillet     :", "");
        WriteTraceValue(pairTime, " Only  Geo Fillet     :", true);
        WriteTraceValue(emptyTime, " Only  Geo Fillet without Results    :", true);
        WriteTraceInteger(pairFillets, " Only  Geo Fillet     :", true);
        WriteTraceInteger(int(segments.size()), "      Number of    Fillets :", true);
    }

    OrderSegments(segments, closedChain, junctionFlags, transitions, transitionMaximum1, base1NormalDeviation,
                  transitionMaximum2, base2NormalDeviation, referenceLength, &directionA, &directionB, nullptr);
    if (clock != nullptr) std::printf(" Segments After Sort\n");
    if (segments.empty()) return;


    // With the ends cut at the supports' limits, a contact of the chain's end
    // segment that leaves its face through a join with another face of the
    // same support runs on across that face: the segment is traced again on
    // the two faces' surfaces joined into one where one continues the other
    // (a support cut along an iso-line), so that its run on follows the face
    // beyond the join and not the extension of its own. So too a contact
    // that ends on its support's limit while the other runs on past it: the
    // ball there rolls on this face's extension beyond the limit, and the
    // extension of a narrow piece of a split support (damped over a length
    // of its own parameters) is not the support's. It is traced again on
    // the face joined to the one its contact runs into at the segment's
    // other end.
    if (closedChain <= 0 && filletKind < 4 && (startBoundaryActive || endBoundaryActive) && (n1 > 1 || n2 > 1)) {
        for (const bool atEnd : {false, true}) {
            if (segments.empty()) break;
            HevKrRefPtr<HevKrTopFilletSegment310>& g = atEnd ? segments.back() : segments.front();
            if (!g || g->GetOrientation() == -1 || (atEnd ? g->GetChainLast() : g->GetChainFirst()) != g.Get()) {
                continue;
            }
            int i1 = -1, i2 = -1;
            g->GetFaceIndices(&i1, &i2);
            // Each side in turn, the second on the segment the first retraced
            // (its support surface then the joined one): a contact leaving its
            // face through a join on one support and the ball rolling on past
            // the other's limit may meet at one end.
            for (int k = 0; k < 2; ++k) {
                HevKrRefPtr<KrxNurbsDiPar> s1, s2;
                g->GetSupportSurfaces(s1, s2);
                HevKrRefPtr<HevKrTopFace> f1, f2;
                g->GetSupportFaces(f1, f2);
                if (!s1 || !s2 || !f1 || !f2 || i1 < 0 || i2 < 0) break;
                const bool first = k == 0;
                const size_t count = first ? n1 : n2;
                const int own = first ? i1 : i2;
                const HevKrRefPtr<HevKrTopBody> body(first ? support1 : support2);
                if (count < 2 || !body) continue;
                KrxGeoFillet* raw = g->GetKernelFillet(nullptr);
                if (raw == nullptr) continue;
                HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(raw);
                double a = 0.0, b = 0.0, l0 = 0.0, l1 = 0.0;
                if (first) {
                    g->GetFirstContactRange(&a, &b);
                } else {
                    g->GetSecondContactRange(&a, &b);
                }
                g->GetLimits(&l0, &l1);
                const double from = atEnd ? b : a, limit = atEnd ? l1 : l0;
                auto rail = [&](double t) {
                    double p[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
                    if (first) {
                        fillet->EvaluateFirstRail(t, p, d, nullptr);
                    } else {
                        fillet->EvaluateSecondRail(t, p, d, nullptr);
                    }
                    return Krx3DPoint(p[0], p[1], p[2]);
                };
                // The other contact's end at this end of the chain.
                double oa = 0.0, ob = 0.0;
                if (first) {
                    g->GetSecondContactRange(&oa, &ob);
                } else {
                    g->GetFirstContactRange(&oa, &ob);
                }
                const double otherFrom = atEnd ? ob : oa;
                const bool onLimit = !(body->DistanceToPoint(rail(from), 0.0) > approxTolerance);
                const bool otherRunsOn = atEnd ? otherFrom > from + 1e-9 : otherFrom < from - 1e-9;
                if (onLimit && !otherRunsOn) continue;
                // Across the join the contact leaves its face by; on the
                // limit, the join its contact meets at the other end.
                const double to = atEnd ? a : b, inner = atEnd ? l0 : l1;
                const Krx3DPoint beyond =
                    onLimit ? rail(to + 0.0005 * (inner - to)) : rail(from + 0.0005 * (limit - from));
                const auto& faces = first ? support1Faces : support2Faces;
                const auto& surfaces = first ? support1FaceSurfaces : support2FaceSurfaces;
                int next = -1;
                double nearest = approxTolerance;
                for (size_t j = 0; j < count; ++j) {
                    HevKrRefPtr<HevKrTopFace> face(faces[j]);
                    if (int(j) == own || !face || !surfaces[j]) continue;
                    const double d = face->ClosestPoint(beyond);
                    if (d >= 0.0 && d < nearest) {
                        nearest = d;
                        next = int(j);
                    }
                }
                if (next < 0) continue;
                HevKrRefPtr<KrxNurbsDiPar> joined = SurfacesJoined(*(first ? s1 : s2), *surfaces[size_t(next)]);
                if (!joined) continue;
                // A support cut into three or more pieces along one direction,
                // its contact on the limit: the ball rolls on the extension
                // beyond it, so every piece that continues the joined surface
                // across a joint is joined on in turn. The surface is then the
                // one that was cut, its extension damped as that one's, not as
                // the two pieces' nearest the end. A contact leaving its face
                // through a join keeps the two faces alone (with every piece
                // joined, the run on of a wall cut thrice near its far end was
                // refused as parting from its support).
                std::vector<bool> used(count, false);
                used[size_t(own)] = used[size_t(next)] = true;
                for (bool grew = onLimit; grew;) {
                    grew = false;
                    for (size_t j = 0; j < count; ++j) {
                        if (used[j] || !surfaces[j]) continue;
                        const HevKrRefPtr<KrxNurbsDiPar> longer = SurfacesJoined(*joined, *surfaces[j]);
                        if (!longer) continue;
                        joined = longer;
                        used[j] = grew = true;
                    }
                }
                TakeOutJoints(*joined);
                if (onLimit) DampAsUncut(*joined);
                const int sign1 = support1Orientation * signOf(support1FaceSigns, size_t(i1)) *
                                  signOf(support1FaceSenses, size_t(i1));
                const int sign2 = support2Orientation * signOf(support2FaceSigns, size_t(i2)) *
                                  signOf(support2FaceSenses, size_t(i2));
                SegmentList fresh;
                int index1 = i1, index2 = i2, count2 = 0, sign1Used = sign1, sign2Used = sign2;
                try {
                    ComputeOneGeoFillet(law, lawPositions, index1, index2, count2, pairTime, emptyTime, sign1Used,
                                        first ? joined.Get() : s1.Get(), f1, HevKrRefPtr<KrxNurbsPCurve>(), sign2Used,
                                        first ? s2.Get() : joined.Get(), f2, HevKrRefPtr<KrxNurbsPCurve>(), fresh);
                } catch (const HevKrException&) {
                    fresh.clear();
                }
                // The new segment whose range ends lie nearest the old one's:
                // the same strip, traced on the joined surface (its contact
                // on that surface now runs on across the join).
                auto ends = [](HevKrTopFilletSegment310* s, Krx3DPoint out[4]) {
                    return s->GetContactPoint(true, false, false, out[0], nullptr) &&
                           s->GetContactPoint(true, true, false, out[1], nullptr) &&
                           s->GetContactPoint(false, false, false, out[2], nullptr) &&
                           s->GetContactPoint(false, true, false, out[3], nullptr);
                };
                Krx3DPoint old[4];
                if (!ends(g.Get(), old)) continue;
                double best = positionTolerance;
                HevKrRefPtr<HevKrTopFilletSegment310> chosen;
                for (const auto& f : fresh) {
                    Krx3DPoint mine[4];
                    if (!f || !ends(f.Get(), mine)) continue;
                    if (onLimit) {
                        // Retraced for its run on beyond the limit, the new
                        // trace runs on across the join too: it is the old
                        // strip where its ball stands at the old one's inner
                        // end (its contacts there within the tolerance of the
                        // old ones), and is cut back to that end.
                        if (f->GetOrientation() == -1) continue;
                        KrxGeoFillet* traced = f->GetKernelFillet(nullptr);
                        if (traced == nullptr) continue;
                        const HevKrRefPtr<KrxGeoFillet> held = HevKrRefPtr<KrxGeoFillet>::Adopt(traced);
                        auto railOf = [&](bool firstRail, double t) {
                            double p[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
                            if (firstRail) {
                                held->EvaluateFirstRail(t, p, d, nullptr);
                            } else {
                                held->EvaluateSecondRail(t, p, d, nullptr);
                            }
                            return Krx3DPoint(p[0], p[1], p[2]);
                        };
                        const Krx3DPoint& mineInner = old[first ? (atEnd ? 0 : 1) : (atEnd ? 2 : 3)];
                        const Krx3DPoint& otherInner = old[first ? (atEnd ? 2 : 3) : (atEnd ? 0 : 1)];
                        double ra = 0.0, rb = 0.0;
                        f->GetRange(&ra, &rb);
                        constexpr int kScan = 400;
                        double at = ra, nearestInner = 1e300;
                        for (int q = 0; q <= kScan; ++q) {
                            const double t = ra + (rb - ra) * q / kScan;
                            const double d = railOf(first, t).DistanceTo(mineInner);
                            if (d < nearestInner) nearestInner = d, at = t;
                        }
                        double lo = std::max(ra, at - (rb - ra) / kScan), hi = std::min(rb, at + (rb - ra) / kScan);
                        for (int q = 0; q < 80; ++q) {
                            const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
                            if (railOf(first, m1).DistanceTo(mineInner) < railOf(first, m2).DistanceTo(mineInner)) {
                                hi = m2;
                            } else {
                                lo = m1;
                            }
                        }
                        at = 0.5 * (lo + hi);
                        const double apart =
                            std::max(railOf(first, at).DistanceTo(mineInner), railOf(!first, at).DistanceTo(otherInner));
                        if (!(apart <= approxTolerance) || !(apart < best)) continue;
                        double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
                        f->GetFirstContactRange(&a1, &b1);
                        f->GetSecondContactRange(&a2, &b2);
                        Krx3DVector fs1, fe1, fs2, fe2, gs1, ge1, gs2, ge2;
                        f->GetFirstExits(&fs1, &fe1);
                        f->GetSecondExits(&fs2, &fe2);
                        g->GetFirstExits(&gs1, &ge1);
                        g->GetSecondExits(&gs2, &ge2);
                        if (atEnd) {
                            f->SetRange(at, rb, false);
                            f->SetFirstContactRange(at, b1);
                            f->SetSecondContactRange(at, b2);
                            f->SetFirstExits(gs1, fe1);
                            f->SetSecondExits(gs2, fe2);
                        } else {
                            f->SetRange(ra, at, false);
                            f->SetFirstContactRange(a1, at);
                            f->SetSecondContactRange(a2, at);
                            f->SetFirstExits(fs1, ge1);
                            f->SetSecondExits(fs2, ge2);
                        }
                        best = apart;
                        chosen = f;
                        continue;
                    }
                    double sum = 0.0;
                    for (int q = 0; q < 4; ++q) sum += mine[q].DistanceTo(old[q]);
                    if (sum < best) {
                        best = sum;
                        chosen = f;
                    }
                }
                if (!chosen) continue;
                chosen->SetFaceIndices(i1, i2);
                g = chosen;
            }
        }
    }
    AdjustFilletEnds(law, lawPositions, cellLength, segments);
    const size_t before = segments.size();
    AnalyzeInnerTwists(factory.Get(), segments, junctionFlags, transitions, closedChain, cornerRecords);
    if (clock != nullptr) std::printf(" Segments After AnalyzeInnerTwists\n");
    if (segments.empty()) return;
    bool reorder = segments.size() < before;
    if (!reorder && closedChain >= 1) {
        for (size_t k = 0; k + 1 < junctionFlags.size(); ++k) {
            if (junctionFlags[k] == -1) reorder = true;
        }
    }
    if (reorder) {
        transitions.clear();
        OrderSegments(segments, closedChain, junctionFlags, transitions, transitionMaximum1, base1NormalDeviation,
                      transitionMaximum2, base2NormalDeviation, referenceLength, &directionA, &directionB,
                      &cornerRecords);
        if (segments.empty()) return;
    }

    CutOffPotentialTwists(factory.Get(), segments, junctionFlags, transitions, closedChain, cornerRecords);
    if (clock != nullptr) std::printf(" Segments After CutOffPotentialTwists\n");
    if (!adapters.empty()) CutSegmentsAtAdapters(segments, junctionFlags, transitions, closedChain, cornerRecords);

    // Neighbours on the same two faces with a good junction become one.
    // So do those of a closed chain of curvature-continuous sections when
    // the run asks for it (see Run): where a closed face's seam crosses the
    // ring (the main pipe's seam beside a tilted branch's acute side), the
    // strips fitted apart either side of it may meet with curvatures of
    // their own across the joint, while the trace runs on smoothly through
    // the seam.
    const bool ring = closedChain > 0 && support1Continuity > 1 && support2Continuity > 1;
    if (ring) curvatureRingSeen = true;
    const bool curvatureRing = mergeCurvatureRing && ring;
    const size_t beforeMerge = segments.size();
    if ((lawKind && closedChain > 0) || curvatureRing || (filletKind == 4 && segments.size() > 1)) {
        const int minimalFlag = filletKind == 4 ? 2 : 1;
        size_t w = 0;
        while (segments.size() > 1 && w < segments.size()) {
            const bool last = w + 1 == segments.size();
            if (last && closedChain <= 0) break;
            const size_t x = last ? 0 : w + 1;
            HevKrRefPtr<HevKrTopFace> a1, a2, b1, b2;
            segments[w]->GetSupportFaces(a1, a2);
            segments[x]->GetSupportFaces(b1, b2);
            const bool sameFaces = a1 && b1 && a2 && b2 && a1->HasSameImpl(b1.Get()) && a2->HasSameImpl(b2.Get());
            if (w < junctionFlags.size() && junctionFlags[w] >= minimalFlag && sameFaces) {
                segments[w]->Join(segments[x].Get(), 0, 0, 0);
                if (!last) {
                    junctionFlags.erase(junctionFlags.begin() + std::ptrdiff_t(w));
                    if (w < transitions.size()) transitions.erase(transitions.begin() + std::ptrdiff_t(w));
                    segments.erase(segments.begin() + std::ptrdiff_t(x));
                    continue;
                }
                // Across the closing junction: the last takes the first's.
                junctionFlags[w] = junctionFlags.front();
                if (!transitions.empty() && w < transitions.size()) transitions[w] = transitions.front();
                junctionFlags.erase(junctionFlags.begin());
                if (!transitions.empty()) transitions.erase(transitions.begin());
                segments.erase(segments.begin());
                break;
            }
            ++w;
        }
    }
    if (curvatureRing && segments.size() < beforeMerge) curvatureRingMerged = true;
    RemoveMiniSegments(segments, junctionFlags, transitions, closedChain);
    if (clock != nullptr) std::printf(" Segments After RemoveMiniSegments\n");

    // The run on past each end cut at the supports' limits reaches each
    // support's limit, across the joins of its faces.
    if (closedChain <= 0 && !segments.empty() && filletKind < 4) {
        const bool reversed = segments.front()->GetOrientation() == -1;
        const bool ends[2] = {reversed ? endBoundaryActive : startBoundaryActive,
                              reversed ? startBoundaryActive : endBoundaryActive};
        const HevKrRefPtr<HevKrTopBody> bodies[2] = {HevKrRefPtr<HevKrTopBody>(support1),
                                                     HevKrRefPtr<HevKrTopBody>(support2)};
        for (const bool atEnd : {false, true}) {
            if (!ends[atEnd ? 1 : 0]) continue;
            HevKrTopFilletSegment* piece = atEnd ? segments.back()->GetChainLast() : segments.front()->GetChainFirst();
            for (int k = 0; k < 2; ++k) {
                const size_t faceCount = k == 0 ? n1 : n2;
                if (faceCount < 2) continue;
                const bool otherOnLimit = ContactEndsOnLimit(piece, atEnd, k != 0, bodies[1 - k], approxTolerance);
                if (!RunContactOnAcrossJoins(factory.Get(), piece, atEnd, k == 0, bodies[k], approxTolerance,
                                             otherOnLimit)) {
                    runOnOffSupport = true;
                }
            }
        }
    }
    if (filletKind < 4) ClipContactsToOwnPieces(segments, junctionFlags, closedChain, std::max(approxTolerance, 1e-6));
}
