/*
 * Supplies the equations a curve tracer solves to roll a ball between two surfaces. The unknowns
 * are the surface parameters of the two contacts, plus w along a law, and the equations ask that
 * both contacts, offset by the radius along their normals, meet in one centre. The setters of the
 * size fix the number of unknowns, so they come before CreateSnappingSolver. Snap corrects a guess
 * and refuses it where the ball reaches into a support; Evaluate gives the Jacobian, the direction
 * of travel and the derivatives at a point. The last snap code, the current radius and the records
 * of clear balls carry over between calls.
 */
#include "kernel/fillets/KrxRadiusOrChordFunc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/fillets/KrxSectionAlgebra.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// One contact as EvaluateSide leaves it: N and its derivatives already carry the flip to the
// chosen side, while S and its derivatives never do. The second-order fields are zero unless they
// were asked for.
struct KrxRadiusOrChordFunc::Side {
    double S[3], Su[3], Sv[3], N[3], Nu[3], Nv[3];
    double Suu[3], Suv[3], Svv[3], Nuu[3], Nuv[3], Nvv[3];
};

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Second-order part of a point and normal along the curve: a'^2 Xuu +
// 2 u' v' Xuv + v'^2 Xvv.
void Quadratic(const double* xuu, const double* xuv, const double* xvv, double du, double dv, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = du * du * xuu[i] + 2.0 * du * dv * xuv[i] + dv * dv * xvv[i];
    }
}

// Below this length of N1 - N2 the chord gives no finite radius.
constexpr double kCoincidentNormals = 1e-12;

}  // namespace

KrxRadiusOrChordFunc::KrxRadiusOrChordFunc() = default;
KrxRadiusOrChordFunc::~KrxRadiusOrChordFunc() = default;

// The count is the unknowns plus the point data: 4 + 9 for a constant radius, one more where the
// radius follows from a chord, 5 + 9 + 1 for a radius law, and 5 + 9 + 2 for a chord law, which
// stores chord and radius. The data arrays of Evaluate must keep to the same layout.
int KrxRadiusOrChordFunc::GetValueCount() const {
    if (m_variable) {
        return m_chordMode ? 16 : 15;
    }
    return m_chordMode ? 14 : 13;
}

// The law parameter is the unknown with index 4, and it wraps when the spine is closed. Without a
// period the answer is -1 and both bounds are zero.
int KrxRadiusOrChordFunc::GetPeriodicUnknown(double* low, double* high) const {
    if (m_variable && m_spine != nullptr && m_spine->IsClosed()) {
        *low = 0.0;
        *high = m_spine->GetEndParameter();
        return 4;
    }
    *low = 0.0;
    *high = 0.0;
    return -1;
}

// Both numbers belong to the last evaluation that asked for more than the Jacobian; a Jacobian
// alone leaves them as they were.
void KrxRadiusOrChordFunc::GetDirectionRatio(double* pair) const {
    pair[0] = m_directionRatio;
    pair[1] = m_directionRatioDerivative;
}

void KrxRadiusOrChordFunc::SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) {
    // The records of clear balls compare surfaces by address, and a new surface may sit at an old
    // one's address, so both are dropped whenever a support changes.
    m_clearBalls[0] = ClearBall();
    m_clearBalls[1] = ClearBall();
    m_first = surface;
    m_flipFirst = !keepSide;
}

void KrxRadiusOrChordFunc::SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_clearBalls[0] = ClearBall();
    m_clearBalls[1] = ClearBall();
    m_second = surface;
    m_flipSecond = !keepSide;
}

// Projection needs the section held in the plane normal to the spine, hence mode 1. Switching it
// off leaves the mode as it is, and a later SetSpine replaces the mode, so the order of the two
// calls matters.
void KrxRadiusOrChordFunc::SetSpinePlaneProjection(bool on) {
    m_useSpine = on;
    if (on) {
        m_spineMode = 1;
    }
}

void KrxRadiusOrChordFunc::SetSpine(KrxWire* spine, int mode) {
    m_spine = spine;
    m_spineMode = mode;
}

// Forgets the spine as well as the law, so a spine set before this call is lost; the setters of a
// law keep it. Each of the four size setters leaves exactly one of the radius and chord modes on.
void KrxRadiusOrChordFunc::SetRadius(double radius) {
    m_radius = radius;
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = false;
    m_spine = nullptr;
}

void KrxRadiusOrChordFunc::SetChord(double chord) {
    m_chord = chord;
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = false;
    m_spine = nullptr;
}

// The values must hold one number for each weight of the law. Law and values are both copied, so
// the caller's array may go away afterwards. A spine must also be set before anything is
// evaluated, or EvaluateOnLaw throws.
void KrxRadiusOrChordFunc::SetVariableRadius(const KrxNurbsBlendLaw& law, const double* values) {
    m_law.CopyFrom(law);
    m_radiusValues.assign(values, values + law.GetWeightCount());
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = true;
}

void KrxRadiusOrChordFunc::SetVariableChord(const KrxNurbsBlendLaw& law, const double* values) {
    m_law.CopyFrom(law);
    m_chordValues.assign(values, values + law.GetWeightCount());
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = true;
}

// There is one equation fewer than unknowns, so the solutions form a curve: three coordinates of
// the centre condition for four parameters, and along a law a fourth equation that ties w to the
// section. Changing between a constant size and a law needs a new solver.
void KrxRadiusOrChordFunc::CreateSnappingSolver(bool checkJacobian) {
    if (m_variable) {
        ReplaceSnappingSolver(4, 5, checkJacobian);
    } else {
        ReplaceSnappingSolver(3, 4, checkJacobian);
    }
}

// A refused point keeps the corrected x; the refusal shows in the snap code, which makes
// ClassifyPoint answer 3.
void KrxRadiusOrChordFunc::Snap(double* x) {
    RunSnappingSolver(x);
    if (m_lastSnapCode != 0 && !IsBallClear(x)) {
        // A ball that reaches into a support makes no fillet: the section
        // ends the trace as a degenerate one does.
        m_lastSnapCode = 0;
        ++m_clearanceRefusals;
    }
}

bool KrxRadiusOrChordFunc::IsBallClear(const double* x) {
    // Written as a negation so that an unset (NaN) tolerance switches the check off just as a
    // negative one does.
    if (!(m_clearanceTolerance >= 0.0) || m_first == nullptr || m_second == nullptr) {
        return true;
    }
    // Only the sections of the supports themselves: beyond a support's
    // domain the trace runs on along its extension to find where it
    // leaves, and a ball there belongs to no fillet.
    auto inside = [this](const double* uv, const double* box) {
        return uv[0] >= box[0] - m_tolerance && uv[0] <= box[1] + m_tolerance && uv[1] >= box[2] - m_tolerance &&
               uv[1] <= box[3] + m_tolerance;
    };
    // The domain boxes are stored as low u, high u, low v, high v, here widened by the tolerance
    // so that a contact solved onto an edge is still checked.
    if (!inside(x, m_firstDomain) || !inside(x + 2, m_secondDomain)) {
        return true;
    }
    Side s1, s2;
    EvaluateSide(m_first, m_flipFirst, x, false, s1);
    EvaluateSide(m_second, m_flipSecond, x + 2, false, s2);
    // The radius is worked out afresh from x, because m_radius may still belong to another point
    // in chord mode or along a law.
    double a = m_radius;
    if (m_variable) {
        const std::vector<double>& values = m_chordMode ? m_chordValues : m_radiusValues;
        double slope = 0.0;
        m_law.EvaluateValue(x[4], values.data(), &a, &slope);
    }
    if (m_chordMode) {
        double delta[3];
        for (int i = 0; i < 3; ++i) {
            delta[i] = s1.N[i] - s2.N[i];
        }
        const double d = std::sqrt(Dot3(delta, delta));
        if (!(d > kCoincidentNormals)) {
            return true;
        }
        // The contacts lie radius times |N1 - N2| apart, so the chord divided by that length is
        // the radius. With perpendicular normals the length is 1.414, and a chord of 10 gives a
        // radius of 7.07.
        a = (m_variable ? a : m_chord) / d;
    }
    Krx3DPoint centre;
    for (int i = 0; i < 3; ++i) {
        // At an exact solution both offset points are the same centre; their mean shares out what
        // error the solve left between the two contacts.
        centre[i] = (s1.S[i] + s2.S[i] + a * (s1.N[i] + s2.N[i])) / 2;
    }
    // The contacts themselves lie at the full radius and must not count as an intrusion. For
    // radius 5 and tolerance 0.0001 a support is refused only when it comes nearer than 4.9999.
    const double least = a - m_clearanceTolerance;
    for (KrxNurbsDiPar* support : {m_first, m_second}) {
        if (IsSupportWithin(*support, centre, least)) {
            return false;
        }
    }
    return true;
}

namespace {
// Shared by all instances, so the counts add up over every function evaluated while the audit is
// on.
bool g_clearanceAuditOn = false;
KrxRadiusOrChordFunc::ClearanceAudit g_clearanceAudit;
}  // namespace

// Switching in either direction starts the counts again from zero, so they have to be read before
// the audit is switched off.
void KrxRadiusOrChordFunc::SetClearanceAudit(bool on) {
    g_clearanceAuditOn = on;
    g_clearanceAudit = ClearanceAudit();
}

KrxRadiusOrChordFunc::ClearanceAudit KrxRadiusOrChordFunc::GetClearanceAudit() { return g_clearanceAudit; }

// Wraps the bounded search so that an audit can compare it with the surface's own closest point.
// The audit only counts; the answer returned is that of the bounded search either way.
bool KrxRadiusOrChordFunc::IsSupportWithin(KrxNurbsDiPar& support, const Krx3DPoint& centre, double reach) {
    const long long workBefore = m_clearanceWork;
    const bool within = IsSupportWithinReach(support, centre, reach);
    if (g_clearanceAuditOn) {
        const double d = support.ClosestPoint(centre, nullptr, false);
        // A negative distance is taken as no answer, which counts as not within, in line with the
        // bounded search.
        const bool global = reach > 0.0 && d >= 0.0 && d < reach;
        ++g_clearanceAudit.checks;
        g_clearanceAudit.work += m_clearanceWork - workBefore;
        if (global != within) {
            ++g_clearanceAudit.disagreements;
        }
    }
    return within;
}

bool KrxRadiusOrChordFunc::IsSupportWithinReach(KrxNurbsDiPar& support, const Krx3DPoint& centre, double reach) {
    // The snapped contact is the foot of the centre on its own support, at
    // the radius, which is beyond the reach: only another part of a support
    // can come nearer. The search drops every span whose box lies beyond the
    // reach, so a step costs the spans within the ball whatever the support's
    // size, and its answer within the reach is the global nearest point.
    if (!(reach > 0.0)) {
        return false;
    }
    const KrxSurfaceSpanTree* tree = support.GetSpanTree();
    if (tree == nullptr) {
        return false;  // a search that gives no answer refuses nothing
    }
    // A trace may put its ball centre at the same place step after step (a
    // ball rolling round a corner of equal radii turns about its centre, and
    // the steps that home in on an end come back to it): each support is
    // searched with a sliver more than the reach, and a centre within half
    // that sliver of the last centre it was shown clear of is clear too
    // (every point of the support lies at least the other half beyond the
    // reach), so far beyond the rounding of any search that a search at the
    // new centre would answer so as well. The sliver is a quarter of the
    // clearance tolerance: the contacts themselves, at the radius, lie the
    // tolerance beyond the reach, so the wider search still clears them.
    const double sliver = 0.25 * m_clearanceTolerance;
    // Each support has its own record, chosen by address; if both sides are the same surface they
    // share the first one, which holds for both since the surface is the same.
    ClearBall& clear = m_clearBalls[&support == m_first ? 0 : 1];
    if (clear.support == &support && clear.tree == tree) {
        const double moved = std::sqrt((centre[0] - clear.centre[0]) * (centre[0] - clear.centre[0]) +
                                       (centre[1] - clear.centre[1]) * (centre[1] - clear.centre[1]) +
                                       (centre[2] - clear.centre[2]) * (centre[2] - clear.centre[2]));
        // With tolerance 0.0001 and an unchanged reach the sliver is 0.000025, so a centre that
        // moved up to 0.0000125 needs no search. A smaller reach than before allows a longer move,
        // and a reach beyond the recorded one makes the right side negative, which forces a
        // search.
        if (moved <= 0.5 * (clear.reach - reach)) {
            return false;
        }
    }
    auto search = [&](double within, double* uv, double& found) {
        const KrxSurfaceNearestSearch::Status status =
            m_clearanceSearch.RunWithin(support, *tree, centre.GetData(), support.GetStartU(), support.GetEndU(),
                                        support.GetStartV(), support.GetEndV(), within, uv, found);
        m_clearanceWork += m_clearanceSearch.GetPiecesVisited();
        return status;
    };
    double uv[2] = {0.0, 0.0};
    double found = -1.0;
    const double wider = reach + sliver;
    KrxSurfaceNearestSearch::Status status = search(wider, uv, found);
    // Only this status proves the support clear out to the wider reach, so only here is a record
    // kept. Storing it after any other status would let later centres skip a search they need.
    if (status == KrxSurfaceNearestSearch::kNoneWithin) {
        clear.support = &support;
        clear.tree = tree;
        std::copy(centre.GetData(), centre.GetData() + 3, clear.centre);
        clear.reach = wider;
        return false;
    }
    if (status != KrxSurfaceNearestSearch::kNoneWithin) {
        // Something within the sliver or nearer (or no answer): answered by
        // the search at the reach itself, as without the sliver.
        found = -1.0;
        status = search(reach, uv, found);
    }
    if (status != KrxSurfaceNearestSearch::kFound) {
        return false;
    }
    // Measured as the support's closest point measures its answer.
    double S[4] = {0.0, 0.0, 0.0, 0.0};
    // Four doubles hold a point of dimension up to four; a surface with more components is
    // evaluated into a buffer of its own size and the first three are taken.
    if (support.GetDimension() > 4) {
        std::vector<double> wide(static_cast<std::size_t>(support.GetDimension()), 0.0);
        support.EvaluateRaw(uv, true, true, wide.data());
        std::copy(wide.begin(), wide.begin() + 3, S);
    } else {
        support.EvaluateRaw(uv, true, true, S);
    }
    const double d = std::sqrt((centre[0] - S[0]) * (centre[0] - S[0]) + (centre[1] - S[1]) * (centre[1] - S[1]) +
                               (centre[2] - S[2]) * (centre[2] - S[2]));
    // The distance is compared again, strictly, so a point exactly at the reach does not count as
    // within, and a distance that is no number refuses nothing.
    return std::isfinite(d) && d < reach;
}

// Gives one contact with its derivatives, normals turned to the ball's side. A missing surface or
// a failed evaluation throws, so callers never go on with a half-filled Side.
void KrxRadiusOrChordFunc::EvaluateSide(const KrxNurbsDiPar* surface, bool flip, const double* uv, bool second,
                                        Side& s) const {
    if (surface == nullptr) {
        throw HevKrException();
    }
    const bool ok = surface->EvaluateNormalDerivativesSided(
        uv, true, true, s.S, s.N, s.Su, s.Sv, s.Nu, s.Nv, second ? s.Suu : nullptr, second ? s.Suv : nullptr,
        second ? s.Svv : nullptr, second ? s.Nuu : nullptr, second ? s.Nuv : nullptr, second ? s.Nvv : nullptr);
    if (!ok) {
        throw HevKrException();
    }
    // Cleared so that a caller who asked for first order reads zeros and not leftovers.
    if (!second) {
        std::fill(s.Suu, s.Suu + 3, 0.0);
        std::fill(s.Suv, s.Suv + 3, 0.0);
        std::fill(s.Svv, s.Svv + 3, 0.0);
        std::fill(s.Nuu, s.Nuu + 3, 0.0);
        std::fill(s.Nuv, s.Nuv + 3, 0.0);
        std::fill(s.Nvv, s.Nvv + 3, 0.0);
    }
    // Turning the side reverses the normal and with it all its derivatives; leaving one out would
    // give a Jacobian that disagrees with the residuals. The surface point does not depend on the
    // side.
    if (flip) {
        for (double* v : {s.N, s.Nu, s.Nv, s.Nuu, s.Nuv, s.Nvv}) {
            for (int i = 0; i < 3; ++i) {
                v[i] = -v[i];
            }
        }
    }
}

// The residual is the gap between the two offset points, (S1 + r N1) - (S2 + r N2), and vanishes
// where both contacts share a centre. Unlike Evaluate, this leaves m_radius alone.
void KrxRadiusOrChordFunc::EvaluateResiduals(const double* x, double* f) {
    CountResiduals();
    if (m_variable) {
        EvaluateOnLaw(x, f, nullptr, nullptr, false);
        return;
    }
    Side a, b;
    EvaluateSide(m_first, m_flipFirst, x, false, a);
    EvaluateSide(m_second, m_flipSecond, x + 2, false, b);
    double delta[3];
    for (int i = 0; i < 3; ++i) {
        delta[i] = a.N[i] - b.N[i];
    }
    double r = m_radius;
    if (m_chordMode) {
        const double d = std::sqrt(Dot3(delta, delta));
        if (!(d > kCoincidentNormals)) {
            // Coinciding normals: no finite radius, the point cannot snap.
            for (int i = 0; i < 3; ++i) {
                f[i] = a.S[i] - b.S[i];
            }
            RequestStop();
            return;
        }
        r = m_chord / d;
    }
    for (int i = 0; i < 3; ++i) {
        f[i] = a.S[i] - b.S[i] + r * delta[i];
    }
}

// Any output pointer may be null. The Jacobian is always built, into the caller's matrix or the
// member one; the second-order work is done only if another output is asked for.
void KrxRadiusOrChordFunc::Evaluate(const double* x, KrxFullMatrix* jOut, double* tangent, double* curvature,
                                    double* data, double* dataD1, double* dataD2) {
    CountEvaluation();
    m_nearFocal = false;
    KrxFullMatrix& jm = jOut != nullptr ? *jOut : m_jacobian;
    if (m_variable) {
        EvaluateLawPoint(x, tangent, curvature, data, dataD1, dataD2, jm);
        return;
    }
    const bool wantFirst = tangent != nullptr || data != nullptr || dataD1 != nullptr || dataD2 != nullptr ||
                           curvature != nullptr;
    Side s1, s2;
    EvaluateSide(m_first, m_flipFirst, x, wantFirst, s1);
    EvaluateSide(m_second, m_flipSecond, x + 2, wantFirst, s2);

    double delta[3];
    for (int i = 0; i < 3; ++i) {
        delta[i] = s1.N[i] - s2.N[i];
    }
    double a = m_radius;
    double d = 0.0;
    double grad[4] = {0, 0, 0, 0};
    bool degenerate = false;
    if (m_chordMode) {
        d = std::sqrt(Dot3(delta, delta));
        if (!(d > kCoincidentNormals)) {
            degenerate = true;
            a = 0.0;
        } else {
            a = m_chord / d;
            // The radius is c / |delta|, whose derivative is -c / |delta|^3 times delta . delta'.
            // A unit normal is perpendicular to its own derivative, so only the product with the
            // other normal remains and the sign turns positive.
            const double k = m_chord / (d * d * d);
            grad[0] = k * Dot3(s1.Nu, s2.N);
            grad[1] = k * Dot3(s1.Nv, s2.N);
            grad[2] = k * Dot3(s1.N, s2.Nu);
            grad[3] = k * Dot3(s1.N, s2.Nv);
        }
        // In chord mode m_radius is a result, the radius at the last evaluated point, and not an
        // input.
        m_radius = a;
    }

    double j[12];
    for (int i = 0; i < 3; ++i) {
        // Column by column this is the derivative of S1 - S2 + a (N1 - N2); the grad term is the
        // change of the radius itself and is zero when the radius is constant.
        j[i * 4 + 0] = s1.Su[i] + a * s1.Nu[i] + grad[0] * delta[i];
        j[i * 4 + 1] = s1.Sv[i] + a * s1.Nv[i] + grad[1] * delta[i];
        j[i * 4 + 2] = -s2.Su[i] - a * s2.Nu[i] + grad[2] * delta[i];
        j[i * 4 + 3] = -s2.Sv[i] - a * s2.Nv[i] + grad[3] * delta[i];
    }
    jm.Resize(3, 4, false);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            jm.Set(r, c, j[r * 4 + c]);
        }
    }
    if (degenerate) {
        // A point with coinciding normals in chord mode is no section: the
        // tracer must not accept it.
        RequestStop();
        m_lastSnapCode = 0;
    }
    if (!wantFirst) {
        return;
    }

    // Tangent of the solution curve, scaled so that the middle curve runs
    // at unit speed.
    double t[4];
    // The direction of the solution curve is the vector the Jacobian maps to zero. Its length and
    // sign mean nothing yet; both are set below.
    KrxNullVectorByMinors(j, 3, t);
    double T1[3], T2[3];
    auto rails = [&](const double* tv) {
        for (int i = 0; i < 3; ++i) {
            T1[i] = tv[0] * s1.Su[i] + tv[1] * s1.Sv[i];
            T2[i] = tv[2] * s2.Su[i] + tv[3] * s2.Sv[i];
        }
    };
    rails(t);
    double mid[3] = {(T1[0] + T2[0]) / 2, (T1[1] + T2[1]) / 2, (T1[2] + T2[2]) / 2};
    const double midLength = std::sqrt(Dot3(mid, mid));
    // The cap keeps the scale finite where the middle of the two contacts hardly moves.
    const double scale = midLength > 1e-10 ? 1.0 / midLength : 1e10;
    double n12[3];
    Cross3(s1.N, s2.N, n12);
    const double l1 = Dot3(T1, T1), l2 = Dot3(T2, T2);
    // The sign makes the curve run along N1 x N2, so that neighbouring points agree on which way
    // is forward. The faster contact decides, because the other may stand still, as when the ball
    // turns about one point.
    const double side = l1 >= l2 ? Dot3(T1, n12) : Dot3(T2, n12);
    const double signedScale = side < 0.0 ? -scale : scale;
    for (double& v : t) {
        v *= signedScale;
    }
    rails(t);
    const double big = std::max(Dot3(T1, T1), Dot3(T2, T2));
    // Equal contact motions give 1, and a negative ratio means the contacts run against each
    // other. With T1 = 3 and T2 = -1 along one line, the middle has speed 1 and the ratio is -3 /
    // 9.
    m_directionRatio = big > 0.0 ? Dot3(T1, T2) / big : 1.0;
    m_directionRatioDerivative = 0.0;

    // First derivatives of the normals and the radius along the curve.
    double N1p[3], N2p[3], dp[3];
    for (int i = 0; i < 3; ++i) {
        N1p[i] = t[0] * s1.Nu[i] + t[1] * s1.Nv[i];
        N2p[i] = t[2] * s2.Nu[i] + t[3] * s2.Nv[i];
        dp[i] = N1p[i] - N2p[i];
    }
    const double ap = grad[0] * t[0] + grad[1] * t[1] + grad[2] * t[2] + grad[3] * t[3];

    // Second-order terms: D2F[x', x'] and the minimum-norm x''.
    double P1q[3], P2q[3], N1q[3], N2q[3], dq[3];
    Quadratic(s1.Suu, s1.Suv, s1.Svv, t[0], t[1], P1q);
    Quadratic(s2.Suu, s2.Suv, s2.Svv, t[2], t[3], P2q);
    Quadratic(s1.Nuu, s1.Nuv, s1.Nvv, t[0], t[1], N1q);
    Quadratic(s2.Nuu, s2.Nuv, s2.Nvv, t[2], t[3], N2q);
    for (int i = 0; i < 3; ++i) {
        dq[i] = N1q[i] - N2q[i];
    }
    // Second derivative of a = c / |delta| for a given second derivative of
    // delta along the curve.
    auto radiusSecond = [&](const double* deltaSecond) {
        if (!m_chordMode || degenerate) {
            return 0.0;
        }
        const double dd = Dot3(delta, dp) / d;
        const double d2 = (Dot3(dp, dp) + Dot3(delta, deltaSecond)) / d - Dot3(delta, dp) * Dot3(delta, dp) / (d * d * d);
        return -m_chord * d2 / (d * d) + 2.0 * m_chord * dd * dd / (d * d * d);
    };
    const double aq = radiusSecond(dq);
    double q[3];
    for (int i = 0; i < 3; ++i) {
        // Differentiating the residual twice along the curve gives J x'' + D2F[x', x'] = 0. The
        // product a delta contributes a'' delta + 2 a' delta' + a delta'', here with the parts
        // that hold without x''.
        q[i] = -(P1q[i] - P2q[i] + aq * delta[i] + 2.0 * ap * dp[i] + a * dq[i]);
    }
    double xs[4];
    KrxMinimumNormSolve(j, 3, 4, q, xs);
    double P1s[3], P2s[3];
    auto railSecond = [&]() {
        for (int i = 0; i < 3; ++i) {
            P1s[i] = P1q[i] + xs[0] * s1.Su[i] + xs[1] * s1.Sv[i];
            P2s[i] = P2q[i] + xs[2] * s2.Su[i] + xs[3] * s2.Sv[i];
        }
    };
    railSecond();
    double Mp[3], Ms[3];
    for (int i = 0; i < 3; ++i) {
        Mp[i] = (T1[i] + T2[i]) / 2;
        Ms[i] = (P1s[i] + P2s[i]) / 2;
    }
    // The middle curve has unit speed, so its second derivative must be perpendicular to its
    // first. Any multiple of t may be taken from x'' since J t = 0, and this multiple removes the
    // part along the curve. The rail derivatives are then rebuilt from the corrected x''.
    const double k = Dot3(Mp, Ms);
    for (int c = 0; c < 4; ++c) {
        xs[c] -= k * t[c];
    }
    railSecond();
    double N1s[3], N2s[3], ds[3];
    for (int i = 0; i < 3; ++i) {
        N1s[i] = N1q[i] + xs[0] * s1.Nu[i] + xs[1] * s1.Nv[i];
        N2s[i] = N2q[i] + xs[2] * s2.Nu[i] + xs[3] * s2.Nv[i];
        ds[i] = N1s[i] - N2s[i];
    }
    // The earlier value left out x''; this one uses the full second derivative of the normals.
    const double as = radiusSecond(ds);
    // The derivative of the ratio is worked out only where the contacts run against each other;
    // elsewhere it stays zero. It is the quotient rule with the faster contact's squared speed as
    // the denominator.
    if (m_directionRatio < 0.0 && big > 0.0) {
        const bool firstBig = Dot3(T1, T1) >= Dot3(T2, T2);
        const double bigDerivative = firstBig ? 2.0 * Dot3(T1, P1s) : 2.0 * Dot3(T2, P2s);
        m_directionRatioDerivative =
            (Dot3(P1s, T2) + Dot3(T1, P2s)) / big - m_directionRatio * bigDerivative / big;
    }

    if (tangent != nullptr) {
        std::copy(t, t + 4, tangent);
    }
    if (curvature != nullptr) {
        std::copy(xs, xs + 4, curvature);
    }
    if (data != nullptr) {
        for (int i = 0; i < 3; ++i) {
            data[i] = s1.S[i];
            data[3 + i] = s2.S[i];
            data[6 + i] = (s1.S[i] + s2.S[i] + a * (s1.N[i] + s2.N[i])) / 2;
        }
        if (m_chordMode) {
            data[9] = a;
        }
    }
    if (dataD1 != nullptr) {
        for (int i = 0; i < 3; ++i) {
            dataD1[i] = T1[i];
            dataD1[3 + i] = T2[i];
            dataD1[6 + i] = (T1[i] + T2[i] + ap * (s1.N[i] + s2.N[i]) + a * (N1p[i] + N2p[i])) / 2;
        }
        if (m_chordMode) {
            dataD1[9] = ap;
        }
    }
    if (dataD2 != nullptr) {
        for (int i = 0; i < 3; ++i) {
            dataD2[i] = P1s[i];
            dataD2[3 + i] = P2s[i];
            dataD2[6 + i] = (P1s[i] + P2s[i] + as * (s1.N[i] + s2.N[i]) + 2.0 * ap * (N1p[i] + N2p[i]) +
                             a * (N1s[i] + N2s[i])) /
                            2;
        }
        if (m_chordMode) {
            dataD2[9] = as;
        }
    }
}

// Points are the same when both contacts and the centre agree within the tolerance in position,
// first and second derivative. The parameters are not compared, so the two sides of a seam can
// match.
bool KrxRadiusOrChordFunc::IsSamePoint(const double* a, const double* b) const {
    const int v = GetValueCount();
    const int n = GetUnknownCount();
    const double tol2 = m_tolerance * m_tolerance;
    for (int level = 0; level < 3; ++level) {
        for (int p = 0; p < 3; ++p) {
            // A stored point is three blocks of v numbers, each starting with the n unknowns. For
            // v = 13 and n = 4 the first derivative of the centre begins at 13 + 4 + 6 = 23.
            const int o = level * v + n + 3 * p;
            const double dx = a[o] - b[o], dy = a[o + 1] - b[o + 1], dz = a[o + 2] - b[o + 2];
            if (dx * dx + dy * dy + dz * dz > tol2) {
                return false;
            }
        }
    }
    return true;
}

// The step is measured on the middle of the two contacts, the same curve whose speed Evaluate sets
// to one.
double KrxRadiusOrChordFunc::GetStepLength(const double* a, const double* b) const {
    const int v = GetValueCount();
    const int n = GetUnknownCount();
    double ma[3], ta[3], mb[3], tb[3];
    for (int i = 0; i < 3; ++i) {
        ma[i] = (a[n + i] + a[n + 3 + i]) / 2;
        ta[i] = (a[v + n + i] + a[v + n + 3 + i]) / 2;
        mb[i] = (b[n + i] + b[n + 3 + i]) / 2;
        tb[i] = (b[v + n + i] + b[v + n + 3 + i]) / 2;
    }
    return ComputeStepLength(ma, ta, mb, tb, 1.0);
}

// Answers 3 for no section, 2 when either contact is beyond its outer box, 1 when both have left
// their own domains, and 0 otherwise. One contact outside its domain alone still gives 0. A
// contact exactly on a bound counts as inside.
int KrxRadiusOrChordFunc::ClassifyPoint(const double* x) const {
    if (m_lastSnapCode != 1) {
        return 3;
    }
    auto outside = [](const double* uv, const double* box) {
        return uv[0] < box[0] || uv[0] > box[1] || uv[1] < box[2] || uv[1] > box[3];
    };
    if (outside(x, m_firstDomain + 4) || outside(x + 2, m_secondDomain + 4)) {
        return 2;
    }
    if (outside(x, m_firstDomain) && outside(x + 2, m_secondDomain)) {
        return 1;
    }
    return 0;
}

// ---- sizes along a law

void KrxRadiusOrChordFunc::EvaluateOnLaw(const double* x, double* f, double* jOut, double* data, bool keepFlags) {
    if (m_spine == nullptr) {
        throw HevKrException();
    }
    Side s1, s2;
    EvaluateSide(m_first, m_flipFirst, x, false, s1);
    EvaluateSide(m_second, m_flipSecond, x + 2, false, s2);
    // An open spine gives its tangent extension beyond its ends; a spine
    // that gives nothing at w (no parametrisation, no number) has no
    // section there.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Filled with NaN beforehand, so that a spine which writes nothing is caught by the finite
    // check below.
    double S[3] = {nan, nan, nan}, S1[3] = {nan, nan, nan}, S2[3] = {nan, nan, nan}, S3[3] = {nan, nan, nan};
    m_spine->EvaluateSided(x[4], 1, S, S1, S2, S3);
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(S[i]) || !std::isfinite(S1[i]) || !std::isfinite(S2[i])) {
            throw HevKrException();
        }
    }
    double N1w[3] = {0, 0, 0}, N2w[3] = {0, 0, 0};
    // Replaces the normals and their derivatives by those projected into the plane normal to the
    // spine. That plane turns with w, so the normals gain a derivative in w as well.
    if (m_useSpine) {
        ProjectOntoSpinePlane(S1, s1.N, s1.Nu, s1.Nv, S2, N1w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
        ProjectOntoSpinePlane(S1, s2.N, s2.Nu, s2.Nv, S2, N2w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
    }
    const std::vector<double>& values = m_chordMode ? m_chordValues : m_radiusValues;
    double value = 0.0, slope = 0.0;
    m_law.EvaluateValue(x[4], values.data(), &value, &slope);
    double delta[3];
    for (int i = 0; i < 3; ++i) {
        delta[i] = s1.N[i] - s2.N[i];
    }
    double a = value, aw = slope;
    double grad[4] = {0, 0, 0, 0};
    if (m_chordMode) {
        const double d = std::sqrt(Dot3(delta, delta));
        if (!(d > kCoincidentNormals)) {
            // Coinciding normals: no finite radius, the point cannot snap.
            if (f != nullptr) {
                for (int i = 0; i < 3; ++i) {
                    f[i] = s1.S[i] - s2.S[i];
                }
                f[3] = 0.0;
            }
            if (jOut != nullptr) {
                std::fill(jOut, jOut + 20, 0.0);
            }
            if (data != nullptr) {
                std::fill(data, data + 11, 0.0);
            }
            RequestStop();
            return;
        }
        const double k = value / (d * d * d);
        a = value / d;
        grad[0] = k * Dot3(s1.Nu, s2.N);
        grad[1] = k * Dot3(s1.Nv, s2.N);
        grad[2] = k * Dot3(s1.N, s2.Nu);
        grad[3] = k * Dot3(s1.N, s2.Nv);
        // The size changes with w through the law's slope and, when the normals are projected,
        // through the angle between them too.
        aw = slope / d + (m_useSpine ? k * (Dot3(N1w, s2.N) + Dot3(s1.N, N2w)) : 0.0);
    }
    if (keepFlags) {
        m_radius = a;
        if (m_chordMode) {
            m_chord = value;
        }
    }
    double M[3], D[3], n12[3];
    for (int i = 0; i < 3; ++i) {
        M[i] = (s1.S[i] + s2.S[i]) / 2;
        D[i] = S[i] - M[i];
    }
    Cross3(s1.N, s2.N, n12);
    if (f != nullptr) {
        for (int i = 0; i < 3; ++i) {
            f[i] = s1.S[i] - s2.S[i] + a * delta[i];
        }
        // The fourth equation picks the section for w. Mode 1 puts the middle of the contacts in
        // the plane through the spine point normal to the spine; otherwise the spine point must
        // lie in the plane of the section, which is normal to N1 x N2.
        f[3] = m_spineMode == 1 ? Dot3(S1, D) : Dot3(n12, D);
    }
    if (data != nullptr) {
        for (int i = 0; i < 3; ++i) {
            data[i] = s1.S[i];
            data[3 + i] = s2.S[i];
            data[6 + i] = (s1.S[i] + s2.S[i] + a * (s1.N[i] + s2.N[i])) / 2;
        }
        if (m_chordMode) {
            data[9] = value;
            data[10] = a;
        } else {
            data[9] = a;
        }
    }
    if (jOut == nullptr) {
        return;
    }
    double* j = jOut;
    for (int i = 0; i < 3; ++i) {
        j[i * 5 + 0] = s1.Su[i] + a * s1.Nu[i] + grad[0] * delta[i];
        j[i * 5 + 1] = s1.Sv[i] + a * s1.Nv[i] + grad[1] * delta[i];
        j[i * 5 + 2] = -s2.Su[i] - a * s2.Nu[i] + grad[2] * delta[i];
        j[i * 5 + 3] = -s2.Sv[i] - a * s2.Nv[i] + grad[3] * delta[i];
        j[i * 5 + 4] = aw * delta[i] + a * (N1w[i] - N2w[i]);
    }
    if (m_spineMode == 1) {
        j[15] = -0.5 * Dot3(S1, s1.Su);
        j[16] = -0.5 * Dot3(S1, s1.Sv);
        j[17] = -0.5 * Dot3(S1, s2.Su);
        j[18] = -0.5 * Dot3(S1, s2.Sv);
        const double speed2 = Dot3(S1, S1);
        // The w derivative of the plane equation is |S'|^2 + S'' . D, which falls to zero as the
        // middle nears the spine's centre of curvature. On a circle of radius 10 at unit speed
        // with the middle 9.5 towards its centre, k is 0.95, so the column is held at 0.1 instead
        // of 0.05. The flag needs more than 9.9.
        double k = -Dot3(S2, D);
        if (keepFlags) {
            m_nearFocal = false;
        }
        if (k > 0.9 * speed2) {
            if (keepFlags && k > 0.99 * speed2) {
                m_nearFocal = true;
            }
            if (!m_useSpine) {
                // Near the spine's focal distance the w column keeps at
                // least a tenth of the spine speed squared.
                k = 0.9 * speed2;
            }
        }
        j[19] = speed2 - k;
    } else {
        double c[3];
        Cross3(s1.Nu, s2.N, c);
        // Product rule on (N1 x N2) . D: the first part turns the section plane, and the second
        // moves the middle point by half the contact's motion.
        j[15] = Dot3(c, D) - 0.5 * Dot3(n12, s1.Su);
        Cross3(s1.Nv, s2.N, c);
        j[16] = Dot3(c, D) - 0.5 * Dot3(n12, s1.Sv);
        Cross3(s1.N, s2.Nu, c);
        j[17] = Dot3(c, D) - 0.5 * Dot3(n12, s2.Su);
        Cross3(s1.N, s2.Nv, c);
        j[18] = Dot3(c, D) - 0.5 * Dot3(n12, s2.Sv);
        j[19] = Dot3(n12, S1);
    }
}

// The counterpart of the constant-size part of Evaluate, with the same scaling, orientation and
// unit-speed correction, but with differences in place of second surface derivatives, which the
// law and a projected normal would make lengthy.
void KrxRadiusOrChordFunc::EvaluateLawPoint(const double* x, double* tangent, double* curvature, double* data,
                                            double* dataD1, double* dataD2, KrxFullMatrix& jm) {
    double j[20], d0[11];
    EvaluateOnLaw(x, nullptr, j, d0, true);
    jm.Resize(4, 5, false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            jm.Set(r, c, j[r * 5 + c]);
        }
    }
    if (tangent == nullptr && curvature == nullptr && data == nullptr && dataD1 == nullptr && dataD2 == nullptr) {
        return;
    }
    const int nd = m_chordMode ? 11 : 10;
    const double radius = m_radius, chord = m_chord;
    const bool nearFocal = m_nearFocal;
    Side s1, s2;
    EvaluateSide(m_first, m_flipFirst, x, false, s1);
    EvaluateSide(m_second, m_flipSecond, x + 2, false, s2);
    double t[5];
    KrxNullVectorByMinors(j, 4, t);
    double T1[3], T2[3];
    auto rails = [&]() {
        for (int i = 0; i < 3; ++i) {
            T1[i] = t[0] * s1.Su[i] + t[1] * s1.Sv[i];
            T2[i] = t[2] * s2.Su[i] + t[3] * s2.Sv[i];
        }
    };
    rails();
    double mid[3] = {(T1[0] + T2[0]) / 2, (T1[1] + T2[1]) / 2, (T1[2] + T2[2]) / 2};
    const double midLength = std::sqrt(Dot3(mid, mid));
    double n12[3];
    Cross3(s1.N, s2.N, n12);
    const double side = Dot3(T1, T1) >= Dot3(T2, T2) ? Dot3(T1, n12) : Dot3(T2, n12);
    double scale = midLength > 1e-10 ? 1.0 / midLength : 1e10;
    if (side < 0.0) {
        scale = -scale;
    }
    for (double& v : t) {
        v *= scale;
    }
    rails();
    const double big = std::max(Dot3(T1, T1), Dot3(T2, T2));
    m_directionRatio = big > 0.0 ? Dot3(T1, T2) / big : 1.0;
    m_directionRatioDerivative = 0.0;

    // The second-order terms along the curve come from differences of the
    // analytic Jacobian and of the values along the tangent.
    auto shifted = [&](const double* dir, double h, double* y) {
        for (int i = 0; i < 5; ++i) {
            y[i] = x[i] + h * dir[i];
        }
    };
    // A second difference divides by the step squared: rounding near 1e-16 becomes about 1e-4 at a
    // step of 1e-6 but 1e-10 at 1e-3. First differences divide by the step once and can use the
    // small one.
    const double h1 = 1e-6, h2 = 1e-3;
    double y[5], jp[20], jmn[20], dp[11], dm[11];
    shifted(t, h1, y);
    EvaluateOnLaw(y, nullptr, jp, dp, false);
    shifted(t, -h1, y);
    EvaluateOnLaw(y, nullptr, jmn, dm, false);
    double first[11], q[4];
    for (int k = 0; k < nd; ++k) {
        first[k] = (dp[k] - dm[k]) / (2 * h1);
    }
    for (int r = 0; r < 4; ++r) {
        double s = 0.0;
        for (int c = 0; c < 5; ++c) {
            s += (jp[r * 5 + c] - jmn[r * 5 + c]) / (2 * h1) * t[c];
        }
        // The Jacobian's change along t, applied to t, is the second-order term of the equations,
        // so its negative is the right side for x''.
        q[r] = -s;
    }
    double xs[5];
    KrxMinimumNormSolve(j, 4, 5, q, xs);
    shifted(t, h2, y);
    EvaluateOnLaw(y, nullptr, nullptr, dp, false);
    shifted(t, -h2, y);
    EvaluateOnLaw(y, nullptr, nullptr, dm, false);
    double quad[11];
    for (int k = 0; k < nd; ++k) {
        quad[k] = (dp[k] - 2 * d0[k] + dm[k]) / (h2 * h2);
    }
    shifted(xs, h1, y);
    EvaluateOnLaw(y, nullptr, nullptr, dp, false);
    shifted(xs, -h1, y);
    EvaluateOnLaw(y, nullptr, nullptr, dm, false);
    double second[11];
    for (int k = 0; k < nd; ++k) {
        // The second derivative of a value has two parts: its bend along the tangent, from the
        // second difference, and its slope in the direction of x''.
        second[k] = quad[k] + (dp[k] - dm[k]) / (2 * h1);
    }
    // Keep the middle curve at unit speed.
    double kk = 0.0;
    for (int i = 0; i < 3; ++i) {
        kk += ((T1[i] + T2[i]) / 2) * ((second[i] + second[3 + i]) / 2);
    }
    // Taking kk t from x'' changes each value's second derivative by kk times its first, so both
    // have to be corrected together.
    for (int c = 0; c < 5; ++c) {
        xs[c] -= kk * t[c];
    }
    for (int k = 0; k < nd; ++k) {
        second[k] -= kk * first[k];
    }
    if (m_directionRatio < 0.0 && big > 0.0) {
        const bool firstBig = Dot3(T1, T1) >= Dot3(T2, T2);
        const double bigDerivative = firstBig ? 2.0 * Dot3(T1, second) : 2.0 * Dot3(T2, second + 3);
        m_directionRatioDerivative =
            (Dot3(second, T2) + Dot3(T1, second + 3)) / big - m_directionRatio * bigDerivative / big;
    }
    m_radius = radius;
    m_chord = chord;
    m_nearFocal = nearFocal;
    if (tangent != nullptr) {
        std::copy(t, t + 5, tangent);
    }
    if (curvature != nullptr) {
        std::copy(xs, xs + 5, curvature);
    }
    if (data != nullptr) {
        std::copy(d0, d0 + nd, data);
    }
    if (dataD1 != nullptr) {
        // The rails' own derivatives are exact.
        for (int i = 0; i < 3; ++i) {
            first[i] = T1[i];
            first[3 + i] = T2[i];
        }
        std::copy(first, first + nd, dataD1);
    }
    if (dataD2 != nullptr) {
        std::copy(second, second + nd, dataD2);
    }
}
