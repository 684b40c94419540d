// The distance of a flange from the flange its law asks for.
#include "operators/flange/HevKrTopFlangeLawDistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

struct LawPiece {
    HevKrRefPtr<KrxCurve> curve;
    std::shared_ptr<KrxNormalProjOnCrv> projector;
    double a = 0.0, b = 0.0;
    // A box holding the piece (its control points' where the weights are
    // positive): no section of the piece comes nearer a point than the box
    // less the length.
    bool boxed = false;
    Krx3DPoint low, high;
    // Curved tighter than about the length somewhere: sections of the piece
    // cross, and a point's followed foot need not give the nearest one.
    bool tight = true;
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
    // An end where another piece meets this one at an angle.
    bool startCorner = false, endCorner = false;
    // An end no other piece meets: the law's flange ends in its section
    // there, and a point beyond it is measured against that section.
    bool startOpen = true, endOpen = true;
    // The one piece meeting this one smoothly at its start / end (-1 where
    // none does, or where more than one meets it there).
    long startSmooth = -1, endSmooth = -1;
    // On a one-face support: the piece's feet on the support at samples
    // along it (their parameters; per sample u, v, du/dt, dv/dt and the
    // foot's distance). The base point lies on the support, so its foot
    // between two samples is their Hermite blend, taken where it lands on
    // the base point: no search per section. Empty where the piece does not
    // lie on the support.
    std::vector<double> footT;
    std::vector<std::array<double, 5>> foot;
};

// The box of a NURBS piece's control points; false where the curve need not
// lie inside it.
bool ControlBox(const KrxCurve& curve, Krx3DPoint& low, Krx3DPoint& high) {
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    if (nurbs == nullptr || nurbs->GetNumberOfForms() != 1 || nurbs->GetDimension() != 3) return false;
    const int n = nurbs->GetNumberOfControlPoints();
    if (n < 1) return false;
    std::vector<double> raw(4, 0.0);
    for (int i = 0; i < n; ++i) {
        if (nurbs->IsRational()) {
            nurbs->GetControlPointRaw(0, i, raw.data());
            if (!(raw[3] > 0.0)) return false;
        }
        Krx3DPoint p;
        nurbs->GetControlPoint(0, i, p);
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) return false;
            if (i == 0 || p[k] < low[k]) low[k] = p[k];
            if (i == 0 || p[k] > high[k]) high[k] = p[k];
        }
    }
    return true;
}

double BoxDistance(const Krx3DPoint& point, const Krx3DPoint& low, const Krx3DPoint& high) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double out = std::max({low[k] - point[k], point[k] - high[k], 0.0});
        sum += out * out;
    }
    return std::sqrt(sum);
}

// Whether the piece may kink (an inner knot that leaves it C0, a polyline's
// corner) or its curvature radius falls below twice the length at eight
// samples per span.
bool CurvedTighterThan(const KrxCurve& curve, double a, double b, double length) {
    int spans = 32;
    if (auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(const_cast<KrxCurve*>(&curve))) {
        const KrxKnotVector* knots = nurbs->GetKnotVector();
        if (knots == nullptr) return true;
        for (int i = 1; i + 1 < knots->GetNumberOfKnots(); ++i)
            if (knots->GetMultiplicity(i) >= knots->GetOrder() - 1) return true;
        spans = std::max(1, knots->GetNumberOfSpans());
    }
    const int samples = 8 * spans;
    for (int i = 0; i <= samples; ++i) {
        const double k = curve.GetCurvature(a + (b - a) * i / samples);
        if (!std::isfinite(k) || k * 2.0 * length >= 1.0) return true;
    }
    return false;
}

// What a reference keeps from one point to the next: the feet on the flange
// curve and on the support.
struct LawState {
    bool onCurve = false;
    std::size_t piece = 0;
    double t = 0.0;
    bool onSupport = false;
    double uv[2] = {0.0, 0.0};
    // Whether this line's first foot is the sections' seed already.
    bool seeded = false;
};

class LawSections {
public:
    explicit LawSections(const HevKrFlangeLaw& law)
        : m_length(law.length),
          m_angle(law.angle),
          m_cos(std::cos(law.angle)),
          m_sin(std::sin(law.angle)),
          m_support(law.support),
          m_knownFeet(law.knownFeet) {
        for (const auto& curve : law.curves) {
            if (!curve) continue;
            LawPiece piece;
            piece.curve = curve;
            curve->GetDomain(piece.a, piece.b);
            if (!(piece.b > piece.a)) continue;
            piece.projector = std::make_shared<KrxNormalProjOnCrv>(curve.Get());
            piece.boxed = ControlBox(*curve, piece.low, piece.high);
            double p[3] = {0, 0, 0};
            double d[3] = {0, 0, 0};
            EvaluateCurve3(*curve, piece.a, p, d);
            piece.start = Krx3DPoint(p[0], p[1], p[2]);
            piece.startTangent = Krx3DVector(d[0], d[1], d[2]);
            EvaluateCurve3(*curve, piece.b, p, d);
            piece.end = Krx3DPoint(p[0], p[1], p[2]);
            piece.endTangent = Krx3DVector(d[0], d[1], d[2]);
            piece.tight = CurvedTighterThan(*curve, piece.a, piece.b, std::fabs(m_length));
            m_pieces.push_back(std::move(piece));
        }
        MarkCorners();
        MarkSmoothRuns();
        if (m_support) {
            m_support->GetFaces(m_faces);
            m_faces.erase(std::remove(m_faces.begin(), m_faces.end(), HevKrRefPtr<HevKrTopFace>()), m_faces.end());
            if (m_faces.size() == 1) m_faces.front()->GetSurface(m_surface, true);
            if (m_surface) {
                // A foot this near its point lies on the surface within
                // rounding: no Gauss-Newton step makes it better.
                const Krx3DBox& box = m_surface->ComputeBoundingBox();
                Krx3DPoint lo, hi;
                box.GetMin(lo);
                box.GetMax(hi);
                m_onSurface = 1e-11 * (1.0 + lo.DistanceTo(hi));
                if (!std::isfinite(m_onSurface)) m_onSurface = 0.0;
                for (std::size_t i = 0; i < m_pieces.size(); ++i)
                    TabulateFeet(m_pieces[i], i > 0 ? &m_pieces[i - 1] : nullptr);
            }
        }
    }

    bool Usable() const { return !m_pieces.empty() && !m_faces.empty() && std::isfinite(m_length) && std::isfinite(m_angle); }

    // The distance of the point from the law's section through its foot
    // on the flange curve, the direction turned to the flange's side by
    // `sign`; -1 where there is none. Any section is part of the law's
    // flange, so its distance is never below the flange's. The foot is
    // followed from the last point's by a local search on its piece (the
    // points come along the result's lines). That section is the nearest
    // unless the piece is curved tighter than the length or another piece
    // comes near enough: then, and where the local search fails or leaves
    // its piece, the nearest foot of all pieces is searched too and the
    // nearer section taken.
    double Distance(LawState& state, const Krx3DPoint& point, double sign, double from, double to) const {
        double best = -1.0;
        if (state.onCurve) {
            const LawPiece& piece = m_pieces[state.piece];
            double t = state.t;
            const double end = 1e-9 * (piece.b - piece.a);
            double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
            const bool stepped = NewtonFoot(piece, point, t, p, d);
            if (!stepped) t = state.t;
            if ((stepped || piece.projector->ProjectPointFrom(point, t)) && t > piece.a + end && t < piece.b - end) {
                best = FromSection(state, piece, t, point, sign, from, to, stepped ? p : nullptr, d);
                if (best >= 0.0) state.t = t;
                if (best >= 0.0 && (best <= 1e-9 * (1.0 + std::fabs(m_length)) || !OthersMayBeNearer(state.piece, t, point, best))) {
                    return best;
                }
            }
        }
        std::size_t nearest = 0;
        double nearestT = 0.0;
        if (NearestFoot(point, nearest, nearestT, best) < 0.0) return best;
        // The nearest foot of all is the followed one (to a billionth of
        // its piece): its section is measured already.
        if (best >= 0.0 && state.onCurve && nearest == state.piece &&
            std::fabs(nearestT - state.t) <= 1e-9 * (m_pieces[nearest].b - m_pieces[nearest].a))
            return best;
        const double global = FromSection(state, m_pieces[nearest], nearestT, point, sign, from, to);
        if (global >= 0.0 && (best < 0.0 || global < best)) {
            best = global;
            state.piece = nearest;
            state.t = nearestT;
            state.onCurve = true;
        }
        return best;
    }

    // The section's base point and unit direction (the support's side as
    // the normal gives it) at parameter t of a piece.
    bool Section(LawState& state, const LawPiece& piece, double t, Krx3DPoint& base, Krx3DVector& direction) const {
        double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
        EvaluateCurve3(*piece.curve, t, p, d);
        return SectionFrom(state, piece, t, p, d, base, direction);
    }

    // The same from the curve's point p and derivative d at t.
    bool SectionFrom(LawState& state, const LawPiece& piece, double t, const double* p, const double* d,
                     Krx3DPoint& base, Krx3DVector& direction) const {
        base = Krx3DPoint(p[0], p[1], p[2]);
        Krx3DVector tangent(d[0], d[1], d[2]);
        Krx3DVector normal;
        if (!TabulatedNormal(state, piece, t, base, normal) && !SupportNormal(state, base, normal)) return false;
        if (tangent.Length() < 1e-300 || normal.Length() < 1e-300) return false;
        tangent.Normalize();
        normal.Normalize();
        Krx3DVector side = tangent.Cross(normal);
        if (side.Length() < 1e-12) return false;
        side.Normalize();
        direction = normal * m_cos - side * m_sin;
        return true;
    }

    // The side of the flange at a base and flange point of the result: the
    // law's direction at the base point's foot points to the flange point.
    double Sign(const Krx3DPoint& base, const Krx3DPoint& flange) const {
        LawState state;
        std::size_t nearest = 0;
        double nearestT = 0.0;
        Krx3DPoint b;
        Krx3DVector u;
        if (NearestFoot(base, nearest, nearestT) < 0.0 || !Section(state, m_pieces[nearest], nearestT, b, u)) return 0.0;
        return (flange - base).Dot(u) < 0.0 ? -1.0 : 1.0;
    }

    // The open ends of the law's curve: the piece and whether its start.
    std::vector<std::pair<std::size_t, bool>> OpenEnds() const {
        std::vector<std::pair<std::size_t, bool>> ends;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].startOpen) ends.emplace_back(i, true);
            if (m_pieces[i].endOpen) ends.emplace_back(i, false);
        }
        return ends;
    }

    const Krx3DPoint& EndPoint(const std::pair<std::size_t, bool>& end) const {
        return end.second ? m_pieces[end.first].start : m_pieces[end.first].end;
    }

    // The distance of a point from the section at an open end, all its
    // length.
    double EndSectionDistance(LawState& state, const std::pair<std::size_t, bool>& end, const Krx3DPoint& point,
                              double sign) const {
        const LawPiece& piece = m_pieces[end.first];
        return FromSection(state, piece, end.second ? piece.a : piece.b, point, sign, 0.0, 1.0);
    }

private:
    // The distance from the section's part between the fractions `from`
    // and `to` of the length.
    // With the curve's point and derivative at t given (p, d), they are
    // not evaluated again.
    double FromSection(LawState& state, const LawPiece& piece, double t, const Krx3DPoint& point, double sign,
                       double from, double to, const double* p = nullptr, const double* d = nullptr) const {
        if (!(to > 0.0)) {
            // The section's first point only: the flange curve's point,
            // which needs no normal.
            return p != nullptr ? point.DistanceTo(Krx3DPoint(p[0], p[1], p[2])) : DistanceAt(piece, t, point);
        }
        Krx3DPoint b;
        Krx3DVector u;
        if (!(p != nullptr ? SectionFrom(state, piece, t, p, d, b, u) : Section(state, piece, t, b, u))) return -1.0;
        u = u * sign;
        const Krx3DVector w = point - b;
        const double length = std::fabs(m_length);
        const double s = std::min(std::max(w.Dot(u), from * length), to * length);
        return (w - u * s).Length();
    }

    // The ends where two pieces meet with tangents apart (or unknown).
    void MarkCorners() {
        const double near = 1e-6 * (1.0 + std::fabs(m_length));
        const auto apart = [](Krx3DVector a, Krx3DVector b) {
            if (a.Length() < 1e-300 || b.Length() < 1e-300) return true;
            a.Normalize();
            b.Normalize();
            return a.Cross(b).Length() > 1e-9 || a.Dot(b) < 0.0;
        };
        for (LawPiece& one : m_pieces) {
            // A piece closed on itself has no open end.
            if (one.start.DistanceTo(one.end) <= near) one.startOpen = one.endOpen = false;
            int metAtStart = 0, metAtEnd = 0;
            for (const LawPiece& other : m_pieces) {
                if (&one == &other) continue;
                for (const Krx3DPoint& at : {other.start, other.end}) {
                    if (one.start.DistanceTo(at) <= near) {
                        one.startOpen = false;
                        ++metAtStart;
                        one.startSmooth = &other - m_pieces.data();
                    }
                    if (one.end.DistanceTo(at) <= near) {
                        one.endOpen = false;
                        ++metAtEnd;
                        one.endSmooth = &other - m_pieces.data();
                    }
                }
                // The tangents out of the meeting point, each pointing along
                // its piece: a smooth joint has them opposite.
                const std::pair<Krx3DPoint, Krx3DVector> ends[2] = {{other.start, other.startTangent},
                                                                    {other.end, -other.endTangent}};
                for (const auto& at : ends) {
                    if (one.start.DistanceTo(at.first) <= near && apart(-one.startTangent, at.second))
                        one.startCorner = true;
                    if (one.end.DistanceTo(at.first) <= near && apart(one.endTangent, at.second)) one.endCorner = true;
                }
            }
            if (metAtStart != 1 || one.startCorner) one.startSmooth = -1;
            if (metAtEnd != 1 || one.endCorner) one.endSmooth = -1;
        }
    }

    // The runs of pieces that go on from each other smoothly, each curved
    // no tighter than twice the length: one curve of that curvature, cut.
    void MarkSmoothRuns() {
        m_run.assign(m_pieces.size(), 0);
        for (std::size_t i = 0; i < m_pieces.size(); ++i) m_run[i] = i;
        const auto root = [this](std::size_t i) {
            while (m_run[i] != i) i = m_run[i] = m_run[m_run[i]];
            return i;
        };
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            const LawPiece& one = m_pieces[i];
            if (one.tight) continue;
            for (const long other : {one.startSmooth, one.endSmooth}) {
                if (other < 0 || m_pieces[static_cast<std::size_t>(other)].tight) continue;
                m_run[root(i)] = root(static_cast<std::size_t>(other));
            }
        }
        for (std::size_t i = 0; i < m_pieces.size(); ++i) m_run[i] = root(i);
    }

    // Whether a section other than the followed one on piece `followed`
    // may lie nearer the point than `distance`.
    bool OthersMayBeNearer(std::size_t followed, double t, const Krx3DPoint& point, double distance) const {
        const LawPiece& piece = m_pieces[followed];
        if (piece.tight) return true;
        const double length = std::fabs(m_length);
        // The smooth neighbours go on from the followed foot only for a
        // point nearer its foot than twice the length.
        bool nearFoot = false;
        if (piece.startSmooth >= 0 || piece.endSmooth >= 0) {
            double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
            EvaluateCurve3(*piece.curve, t, p, d);
            nearFoot = point.DistanceTo(Krx3DPoint(p[0], p[1], p[2])) < 2.0 * length;
        }
        // Near a corner where it meets the next piece a followed foot may be
        // held at the corner's section while the point belongs past it.
        if ((piece.startCorner && point.DistanceTo(piece.start) - length < distance) ||
            (piece.endCorner && point.DistanceTo(piece.end) - length < distance))
            return true;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (i == followed) continue;
            const LawPiece& other = m_pieces[i];
            // A piece of the followed one's smooth run (pieces going on from
            // each other smoothly, each curved no tighter than twice the
            // length) continues one curve of that curvature: the squared
            // distance from the point grows along it away from the followed
            // foot (a minimum inside the followed piece) as long as the
            // curve stays within twice the length, as it does along a
            // single piece. It holds no nearer section than another part of
            // one long piece would.
            if (nearFoot && m_run[i] == m_run[followed]) continue;
            if (!other.boxed || BoxDistance(point, other.low, other.high) - length < distance) return true;
        }
        return false;
    }

    // The point's nearest foot over all pieces: its distance (-1 for none),
    // the piece and the parameter. With a section distance `within` found
    // already (not negative), a piece whose box lies farther than that plus
    // the length holds no nearer section and is not searched: along a chain
    // only the pieces about the point are.
    double NearestFoot(const Krx3DPoint& point, std::size_t& piece, double& t, double within = -1.0) const {
        double nearest = -1.0;
        const double length = std::fabs(m_length);
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (within >= 0.0 && m_pieces[i].boxed &&
                BoxDistance(point, m_pieces[i].low, m_pieces[i].high) - length >= within)
                continue;
            const LawPiece& candidate = m_pieces[i];
            double at = std::numeric_limits<double>::quiet_NaN();
            if (!candidate.projector->ProjectPoint(point, at)) {
                // The nearest point lies on an end with the distance still
                // falling outwards: beyond an open end the law's flange
                // ends in that end's section, which is measured; at a
                // joint the neighbour holds the foot.
                if (!std::isfinite(at)) continue;
                const double margin = 1e-9 * (candidate.b - candidate.a);
                if (candidate.startOpen && std::fabs(at - candidate.a) <= margin) {
                    at = candidate.a;
                } else if (candidate.endOpen && std::fabs(at - candidate.b) <= margin) {
                    at = candidate.b;
                } else {
                    continue;
                }
            }
            const double d = DistanceAt(m_pieces[i], at, point);
            if (nearest < 0.0 || d < nearest) {
                nearest = d;
                piece = i;
                t = at;
            }
        }
        return nearest;
    }

    // Newton steps on the piece from t towards the point's foot, each
    // short (a twentieth of the piece) and where the squared distance is
    // convex, until the point lies square to the tangent within the curve
    // projector's own tolerance, inside the piece: then t, the curve's
    // point p and derivative d there. False otherwise (the projector
    // searches from the start again).
    static bool NewtonFoot(const LawPiece& piece, const Krx3DPoint& point, double& t, double* p, double* d) {
        const double end = 1e-9 * (piece.b - piece.a);
        const double longest = 0.05 * (piece.b - piece.a);
        const double tolerance = piece.projector->GetTolerance();
        for (int iteration = 0; iteration < 6; ++iteration) {
            if (!(t > piece.a + end && t < piece.b - end)) return false;
            double d2[3] = {0, 0, 0};
            EvaluateCurve3(*piece.curve, t, p, d, d2);
            const double w[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
            const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const double g = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
            const double h = a - (w[0] * d2[0] + w[1] * d2[1] + w[2] * d2[2]);
            if (!(a > 1e-24) || !(h > 1e-8 * a) || !std::isfinite(g)) return false;
            if (std::fabs(g) < tolerance * std::sqrt(a)) return true;
            const double step = g / h;
            if (!(std::fabs(step) <= longest)) return false;
            t += step;
        }
        return false;
    }

    static double DistanceAt(const LawPiece& piece, double t, const Krx3DPoint& point) {
        double p[3] = {0, 0, 0};
        EvaluateCurve3(*piece.curve, std::min(std::max(t, piece.a), piece.b), p);
        return point.DistanceTo(Krx3DPoint(p[0], p[1], p[2]));
    }

    // The support's normal at a base point, which lies on the support: the
    // foot on a one-face support followed from the last one's, the body's
    // nearest face otherwise.
    bool SupportNormal(LawState& state, const Krx3DPoint& base, Krx3DVector& normal) const {
        if (m_surface) {
            const double onFoot = 1e-6 * (1.0 + std::fabs(m_length));
            if (!state.onSupport) {
                // Every line of the result starts at the flange curve's
                // start: the foot the last line started from is the first
                // guess, the whole surface where it is not this foot's.
                bool found = false;
                if (m_seeded) {
                    state.uv[0] = m_seed[0];
                    state.uv[1] = m_seed[1];
                    found = HevKrFinishFoot(*m_surface, base, state.uv, m_onSurface) <= onFoot;
                }
                if (!found && !(m_surface->ClosestPoint(base, state.uv, false) >= 0.0)) return false;
                state.onSupport = true;
            }
            // The base point may have moved far along the curve since the
            // last foot (a measurement refines where the result lies
            // farthest): the steps go on while they still approach it.
            double near = HevKrFinishFoot(*m_surface, base, state.uv, m_onSurface);
            for (int more = 0; more < 4 && near > onFoot; ++more) {
                const double before = near;
                near = HevKrFinishFoot(*m_surface, base, state.uv, m_onSurface);
                if (!(near < 0.5 * before)) break;
            }
            if (!(near <= onFoot)) {
                // Not this foot's neighbourhood: the whole surface.
                if (!(m_surface->ClosestPoint(base, state.uv, false) >= 0.0)) return false;
            }
            if (!state.seeded) {
                m_seed[0] = state.uv[0];
                m_seed[1] = state.uv[1];
                m_seeded = true;
                state.seeded = true;
            }
            m_surface->EvaluateNormal(state.uv, normal);
            return true;
        }
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> uv(0.0, 0.0);
        if (m_support->ClosestFace(base, face, &uv) < 0.0 || !face) return false;
        Krx3DPoint onFace;
        face->EvaluatePointAndNormal(uv.first, uv.second, onFace, normal);
        if (m_support->GetFaceSense(face.Get()) < 0) normal = -normal;
        return true;
    }

    // Gauss-Newton steps from uv towards the point's foot while they still
    // approach it: the distance at the end.
    double FollowFoot(const Krx3DPoint& point, double* uv) const {
        double near = HevKrFinishFoot(*m_surface, point, uv, m_onSurface);
        for (int more = 0; more < 4 && near > m_onSurface; ++more) {
            const double before = near;
            near = HevKrFinishFoot(*m_surface, point, uv, m_onSurface);
            if (!(near < 0.5 * before)) break;
        }
        return near;
    }

    // The piece's feet on the support at four samples per span (32 on a
    // curve without spans), each followed from the last one's along the
    // rate d(u, v)/dt; the first from the previous piece's last foot or the
    // nearest known foot, on the whole surface where neither lands on it.
    // The table stays empty where a foot lies farther from its base point
    // than the followed search accepts.
    void TabulateFeet(LawPiece& piece, const LawPiece* previous) const {
        std::vector<double> ts;
        if (auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(piece.curve.Get())) {
            const KrxKnotVector* knots = nurbs->GetKnotVector();
            if (knots != nullptr) {
                std::vector<double> breaks{piece.a};
                for (int i = 0; i < knots->GetNumberOfKnots(); ++i) {
                    const double k = knots->GetKnot(i);
                    if (k > breaks.back() && k < piece.b) breaks.push_back(k);
                }
                breaks.push_back(piece.b);
                for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
                    for (int k = 0; k < 4; ++k) ts.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * k / 4.0);
                ts.push_back(piece.b);
            }
        }
        if (ts.empty())
            for (int k = 0; k <= 32; ++k) ts.push_back(piece.a + (piece.b - piece.a) * k / 32.0);
        const double onFoot = 1e-6 * (1.0 + std::fabs(m_length));
        const double lo[2] = {m_surface->GetKnotVectorU().GetFirstKnot(), m_surface->GetKnotVectorV().GetFirstKnot()};
        const double hi[2] = {m_surface->GetKnotVectorU().GetLastKnot(), m_surface->GetKnotVectorV().GetLastKnot()};
        std::vector<std::array<double, 5>> feet;
        double uv[2] = {0.0, 0.0};
        for (std::size_t i = 0; i < ts.size(); ++i) {
            double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
            EvaluateCurve3(*piece.curve, ts[i], p, d);
            const Krx3DPoint base(p[0], p[1], p[2]);
            double near = -1.0;
            if (i > 0) {
                const double dt = ts[i] - ts[i - 1];
                for (int k = 0; k < 2; ++k) uv[k] = std::min(std::max(uv[k] + feet.back()[2 + k] * dt, lo[k]), hi[k]);
                near = FollowFoot(base, uv);
            } else {
                std::vector<std::array<double, 2>> starts;
                if (previous != nullptr && !previous->foot.empty())
                    starts.push_back({previous->foot.back()[0], previous->foot.back()[1]});
                const std::pair<Krx3DPoint, std::array<double, 2>>* nearestKnown = nullptr;
                for (const auto& known : m_knownFeet)
                    if (nearestKnown == nullptr ||
                        known.first.DistanceTo(base) < nearestKnown->first.DistanceTo(base))
                        nearestKnown = &known;
                if (nearestKnown != nullptr) starts.push_back(nearestKnown->second);
                for (const auto& start : starts) {
                    if (near >= 0.0 && near <= onFoot) break;
                    uv[0] = std::min(std::max(start[0], lo[0]), hi[0]);
                    uv[1] = std::min(std::max(start[1], lo[1]), hi[1]);
                    near = FollowFoot(base, uv);
                }
            }
            if (!(near >= 0.0 && near <= onFoot)) {
                if (!(m_surface->ClosestPoint(base, uv, false) >= 0.0)) return;
                near = HevKrFinishFoot(*m_surface, base, uv, m_onSurface);
                if (!(near >= 0.0 && near <= onFoot)) return;
            }
            // The foot's rate: the curve's tangent resolved on the
            // surface's partials (least squares).
            Krx3DVector su, sv;
            m_surface->EvaluateFirstTo(uv, su, sv);
            const Krx3DVector tangent(d[0], d[1], d[2]);
            const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
            const double det = a * c - b * b;
            if (!(det > 1e-300) || !std::isfinite(det)) return;
            const double ru = su.Dot(tangent), rv = sv.Dot(tangent);
            feet.push_back({uv[0], uv[1], (c * ru - b * rv) / det, (a * rv - b * ru) / det, near});
        }
        piece.footT = std::move(ts);
        piece.foot = std::move(feet);
    }

    // The support's unit normal at a base point from the piece's table of
    // feet: the Hermite blend of the two samples about t, kept where the
    // surface's point there lies on the base point (within the samples' own
    // distance and a hundredth of the followed search's), the found (u, v)
    // the next search's start; false otherwise (then the foot is searched).
    bool TabulatedNormal(LawState& state, const LawPiece& piece, double t, const Krx3DPoint& base,
                         Krx3DVector& normal) const {
        if (!m_surface || piece.foot.size() < 2) return false;
        const std::vector<double>& ts = piece.footT;
        const std::size_t i = static_cast<std::size_t>(
            std::min<std::ptrdiff_t>(std::max<std::ptrdiff_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin(), 1),
                                     static_cast<std::ptrdiff_t>(ts.size()) - 1));
        const double h = ts[i] - ts[i - 1];
        if (!(h > 0.0)) return false;
        const double s = std::min(std::max((t - ts[i - 1]) / h, 0.0), 1.0);
        const double s2 = s * s, s3 = s2 * s;
        const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0, h10 = s3 - 2.0 * s2 + s, h01 = -2.0 * s3 + 3.0 * s2,
                     h11 = s3 - s2;
        const std::array<double, 5>& f0 = piece.foot[i - 1];
        const std::array<double, 5>& f1 = piece.foot[i];
        double uv[2];
        const double lo[2] = {m_surface->GetKnotVectorU().GetFirstKnot(), m_surface->GetKnotVectorV().GetFirstKnot()};
        const double hi[2] = {m_surface->GetKnotVectorU().GetLastKnot(), m_surface->GetKnotVectorV().GetLastKnot()};
        for (int k = 0; k < 2; ++k) {
            uv[k] = h00 * f0[k] + h10 * h * f0[2 + k] + h01 * f1[k] + h11 * h * f1[2 + k];
            uv[k] = std::min(std::max(uv[k], lo[k]), hi[k]);
        }
        Krx3DPoint q;
        m_surface->EvaluatePointNormalTo(uv, q, normal);
        const double accept = std::max(f0[4], f1[4]) + 1e-8 * (1.0 + std::fabs(m_length));
        if (!(q.DistanceTo(base) <= accept)) return false;
        state.uv[0] = uv[0];
        state.uv[1] = uv[1];
        state.onSupport = true;
        return true;
    }

    double m_length;
    double m_angle;
    double m_cos, m_sin;
    HevKrRefPtr<HevKrTopBody> m_support;
    std::vector<std::pair<Krx3DPoint, std::array<double, 2>>> m_knownFeet;
    std::vector<LawPiece> m_pieces;
    // Per piece the first piece of its smooth run (see MarkSmoothRuns).
    std::vector<std::size_t> m_run;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_faces;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    double m_onSurface = 0.0;
    // The support foot the last line of the result started from.
    mutable bool m_seeded = false;
    mutable double m_seed[2] = {0.0, 0.0};
};

}  // namespace

namespace {

// The feet on the flange curve of one line of the result, by the line's
// relative parameter: the piece and its parameter.
struct LineFoot {
    double position;
    std::size_t piece;
    double t;
};
using LineFeet = std::vector<LineFoot>;

// A reference on sections made once, for the side `sign`. With `guide`
// (the feet of another line of the same surface, sorted by position), the
// foot of a point starts at that line's foot at the same relative
// parameter: a cross line of the result stands nearly in the curve's
// normal plane, so that start lies far nearer than the last point's foot
// along this line. The feet found go into `record` where given.
HevKrDistanceReference LawReference(const std::shared_ptr<const LawSections>& sections, double sign, double from,
                                    double to, std::shared_ptr<const LineFeet> guide = nullptr,
                                    std::shared_ptr<LineFeet> record = nullptr) {
    auto state = std::make_shared<LawState>();
    return [sections, state, sign, from, to, guide, record](const Krx3DPoint& point, double* position) {
        if (guide && !guide->empty() && position != nullptr && std::isfinite(*position)) {
            const auto above = std::lower_bound(guide->begin(), guide->end(), *position,
                                                [](const LineFoot& f, double p) { return f.position < p; });
            const LineFoot* start = nullptr;
            double t = 0.0;
            if (above == guide->end()) {
                start = &guide->back();
                t = start->t;
            } else if (above == guide->begin() || above->position == *position) {
                start = &*above;
                t = start->t;
            } else {
                const LineFoot& below = *(above - 1);
                start = *position - below.position < above->position - *position ? &below : &*above;
                t = start->t;
                const double width = above->position - below.position;
                if (below.piece == above->piece && width > 0.0)
                    t = below.t + (above->t - below.t) * (*position - below.position) / width;
            }
            state->onCurve = true;
            state->piece = start->piece;
            state->t = t;
        }
        const double d = sections->Distance(*state, point, sign, from, to);
        if (record && position != nullptr && d >= 0.0 && state->onCurve)
            record->push_back({*position, state->piece, state->t});
        return d;
    };
}

}  // namespace

HevKrDistanceReference HevKrFlangeLawDistance(const HevKrFlangeLaw& law, double from, double to) {
    auto sections = std::make_shared<const LawSections>(law);
    if (!sections->Usable()) return HevKrDistanceReference();
    const double sign = sections->Sign(law.base, law.flange);
    if (sign == 0.0) return HevKrDistanceReference();
    return LawReference(sections, sign, from, to);
}

HevKrMeasuredDeviation HevKrMeasureFlangeAgainstLaw(const HevKrTopBody& result, HevKrFlangeLaw law) {
    HevKrMeasuredDeviation out;
    // The pieces' projectors and the side, made once for every line.
    auto sections = std::make_shared<const LawSections>(law);
    if (!sections->Usable()) return out;
    double sign = 0.0;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    result.GetSurfaces(surfaces);
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        const KrxKnotVector& kv = surface->GetKnotVectorV();
        std::vector<double> vs;
        for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
            const double v = kv.GetKnot(i);
            if (vs.empty() || v > vs.back()) vs.push_back(v);
        }
        {
            // A straight cross line lies farthest from the law's straight
            // section near its ends: its middle is asked besides, a curved
            // one at twice its order's points per span.
            const int parts = kv.GetOrder() > 2 ? 2 * kv.GetOrder() : 2;
            std::vector<double> inner;
            for (std::size_t i = 0; i + 1 < vs.size(); ++i)
                for (int k = 1; k < parts; ++k) inner.push_back(vs[i] + (vs[i + 1] - vs[i]) * k / parts);
            vs.insert(vs.end(), inner.begin(), inner.end());
        }
        // Each line's feet start the next line's.
        std::shared_ptr<const LineFeet> guide;
        for (double v : vs) {
            HevKrRefPtr<KrxCurve> iso = HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(v, false));
            if (!iso) return HevKrMeasuredDeviation();
            if (!out.valid) {
                // The side of the support: the result's first cross line.
                double uv[2] = {surface->GetStartU(), surface->GetStartV()};
                surface->EvaluatePointTo(uv, law.base);
                uv[1] = surface->GetEndV();
                surface->EvaluatePointTo(uv, law.flange);
                sign = sections->Sign(law.base, law.flange);
                if (sign == 0.0) return HevKrMeasuredDeviation();
            }
            // The base edge belongs on the flange curve, the free edge at the
            // full length, the lines between anywhere across.
            const bool base = v == kv.GetFirstKnot(), free = v == kv.GetLastKnot();
            auto feet = std::make_shared<LineFeet>();
            const HevKrDistanceReference reference =
                LawReference(sections, sign, free ? 1.0 : 0.0, base ? 0.0 : 1.0, guide, feet);
            const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*iso, reference);
            std::stable_sort(feet->begin(), feet->end(),
                             [](const LineFoot& x, const LineFoot& y) { return x.position < y.position; });
            guide = feet;
            if (!m.valid) return HevKrMeasuredDeviation();
            HevKrMeasuredDeviation onLine = m;
            onLine.at[1] = v;
            HevKrMergeMeasuredDeviation(out, onLine);
        }
    }
    if (!out.valid) return out;
    // The law's flange ends in the sections at the curve's open ends: the
    // result's cross line nearest each such end belongs on that section
    // whole, whether the result leans past it or stops short of it (which
    // the lines along the flange, lying on the law's flange, do not show).
    for (const auto& end : sections->OpenEnds()) {
        const Krx3DPoint& at = sections->EndPoint(end);
        const KrxNurbsDiPar* nearest = nullptr;
        double nearestU = 0.0, nearestDistance = 0.0;
        for (const auto& surface : surfaces) {
            if (!surface) continue;
            for (double u : {surface->GetStartU(), surface->GetEndU()}) {
                double uv[2] = {u, surface->GetStartV()};
                Krx3DPoint base;
                surface->EvaluatePointTo(uv, base);
                const double d = base.DistanceTo(at);
                if (nearest == nullptr || d < nearestDistance) {
                    nearest = surface.Get();
                    nearestU = u;
                    nearestDistance = d;
                }
            }
        }
        if (nearest == nullptr) continue;
        auto state = std::make_shared<LawState>();
        if (nearest->GetKnotVectorV().GetOrder() == 2 && nearest->GetKnotVectorV().GetNumberOfSpans() == 1) {
            // A straight cross line: its distance from the straight section
            // (a convex set) is convex along it, largest at an end.
            for (double v : {nearest->GetStartV(), nearest->GetEndV()}) {
                double uv[2] = {nearestU, v};
                HevKrMeasuredDeviation m;
                nearest->EvaluatePointTo(uv, m.point);
                const double d = sections->EndSectionDistance(*state, end, m.point, sign);
                if (!(d >= 0.0)) return HevKrMeasuredDeviation();
                m.valid = true;
                m.deviation = m.minDistance = m.maxDistance = d;
                m.at[0] = nearestU;
                m.at[1] = v;
                HevKrMergeMeasuredDeviation(out, m);
            }
            continue;
        }
        HevKrRefPtr<KrxCurve> cross = HevKrRefPtr<KrxCurve>::Adopt(nearest->GetIsoCurve(nearestU, true));
        if (!cross) return HevKrMeasuredDeviation();
        const HevKrDistanceReference reference = [sections, state, end, sign](const Krx3DPoint& point, double*) {
            return sections->EndSectionDistance(*state, end, point, sign);
        };
        HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*cross, reference);
        if (!m.valid) return HevKrMeasuredDeviation();
        m.at[1] = m.at[0];
        m.at[0] = nearestU;
        HevKrMergeMeasuredDeviation(out, m);
    }
    return out;
}
