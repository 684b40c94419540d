/*
 * Fits a circular arc that touches two other arcs, then trims or rebuilds those two so that they
 * meet it. The core is CalculateTangentCircle: with the contact point on one circle fixed, the
 * radius is the single unknown, found by a one-variable solve with sampling and bisection as
 * fallback. FitConnectingArcAtHeight wraps a second solve around it and slides the contact point
 * until the arc rises to a given height over the old middle's chord, while
 * FitConnectingArcAtFraction takes a fixed spot. A HevKrException raised during a fit ends as a
 * return value of -1, and the fits treat a radius that is not positive as failure.
 */
#include "kernel/fillets/KrxBlendRadiusUtilities.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <cmath>
#include <cstdio>

namespace {

// Throws for a vector shorter than 1e-15 instead of dividing by almost zero. The throw is how
// degenerate geometry, such as two coinciding centres, reaches the catch blocks below and becomes
// -1.
Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    if (l < 1e-15) {
        throw HevKrException();
    }
    return v * (1.0 / l);
}

Krx3DPoint Centre(const KrxCircle& c) {
    double x[3];
    c.GetCenter(x);
    return Krx3DPoint(x[0], x[1], x[2]);
}

Krx3DPoint CurvePoint(const KrxNurbsMonoForm& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The circle through the start, middle and end point of a curve.
KrxCircle CircleOf(const KrxNurbsMonoForm& c) {
    Krx3DPoint a, m, b;
    a = CurvePoint(c, c.GetStartParameter());
    b = CurvePoint(c, c.GetEndParameter());
    c.GetMidPoint(m);
    const double p[3] = {a.GetX(), a.GetY(), a.GetZ()}, q[3] = {m.GetX(), m.GetY(), m.GetZ()},
                 r[3] = {b.GetX(), b.GetY(), b.GetZ()};
    return KrxCircle(p, q, r, false);
}

// When the least-squares solve of |g| stalls, the root of the signed g is
// bracketed on samples of [lo, hi] and bisected. False without a bracket.
template <typename G>
bool BracketRoot(G g, double lo, double hi, int samples, double& x) {
    // The samples include both ends of the range: 50 samples over [0, 1] lie 1/49 apart. Two roots
    // between neighbouring samples leave no sign change and go unnoticed. On a false return x
    // keeps the caller's value.
    double xa = lo, ga = g(lo);
    for (int i = 1; i < samples; ++i) {
        double xb = lo + (hi - lo) * i / (samples - 1);
        const double gb = g(xb);
        // Zero counts with the negative side, so a sample that hits the root exactly still forms a
        // bracket with a positive neighbour. Samples that are NaN or infinite are passed over,
        // which lets g report "no value here" without ending the search.
        if (std::isfinite(ga) && std::isfinite(gb) && (ga <= 0.0) != (gb <= 0.0)) {
            // Halving stops after 200 rounds at the latest; without that cap, xa and xb could
            // settle on two neighbouring doubles and the width would stay above zero.
            for (int k = 0; k < 200 && xb - xa > 0.0; ++k) {
                const double xm = 0.5 * (xa + xb);
                const double gm = g(xm);
                if (!std::isfinite(gm)) {
                    return false;
                }
                // The midpoint replaces the end whose sign it shares, so the root stays between xa
                // and xb.
                if ((gm <= 0.0) == (ga <= 0.0)) {
                    xa = xm;
                    ga = gm;
                } else {
                    xb = xm;
                }
            }
            x = 0.5 * (xa + xb);
            return true;
        }
        xa = xb;
        ga = gb;
    }
    return false;
}

// Splits a curve at t, keeping the piece the flag names, and lets the
// other piece go.
void SplitAndDropRest(KrxNurbsMonoForm& c, double t, bool flag) {
    KrxNurbsMonoForm* rest = nullptr;
    c.SplitForms(t, flag, rest);
    if (rest != nullptr) {
        rest->Release();
    }
}

// The circle as the new middle arc, with its end away from the point p
// (its start on a tie) and the other end. With turn set the arc is reversed
// where needed so that it starts at the end away from p.
void SetMiddleArc(const KrxCircle& gamma, const Krx3DPoint& p, bool turn, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                  Krx3DPoint& away, Krx3DPoint& near) {
    middle = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(gamma, false));
    away = CurvePoint(*middle, middle->GetStartParameter());
    near = CurvePoint(*middle, middle->GetEndParameter());
    // Which end is which is decided by distance, so the result does not depend on the direction in
    // which the circle was built.
    if (away.DistanceTo(p) < near.DistanceTo(p)) {
        if (turn) {
            // Reversing the curve leaves the two points alone; the swap below is needed with or
            // without the turn.
            middle->Reverse();
        }
        std::swap(away, near);
    }
}

// How a chain first arc - middle - second arc lies between its end points
// pa and pb: the circles of both arcs, which way each arc runs from its end
// point (1: from its start), and whether the two centres lie on opposite
// sides of the middle.
struct ArcChainLayout {
    // The circles and midpoints are taken here, before a fit splits or replaces the arcs, and stay
    // usable afterwards.
    ArcChainLayout(const Krx3DPoint& pa, const Krx3DPoint& pb, const KrxNurbsMonoForm& f,
                   const KrxNurbsMonoForm& s)
        : A(CircleOf(f)), B(CircleOf(s)) {
        const Krx3DPoint fs = CurvePoint(f, f.GetStartParameter()), fe = CurvePoint(f, f.GetEndParameter());
        const Krx3DPoint ss = CurvePoint(s, s.GetStartParameter()), se = CurvePoint(s, s.GetEndParameter());
        f.GetMidPoint(fMid);
        s.GetMidPoint(sMid);
        // The two flags mirror each other along the chain: gA is 1 when the first arc starts at
        // pa, gB is 1 when the second arc ends at pb. Ties give 1.
        gA = pa.DistanceTo(fs) <= pa.DistanceTo(fe) ? 1 : -1;
        gB = pb.DistanceTo(se) <= pb.DistanceTo(ss) ? 1 : -1;
        const Krx3DPoint innerA = gA == 1 ? fe : fs, innerB = gB == 1 ? ss : se;
        // Compares the directions from the inner ends, where the middle joins, to the centres.
        // With (0, -5, 0) and (0, 3, 0) the dot product is -15, so the arcs bend to opposite
        // sides.
        opposite = (Centre(A) - innerA).Dot(Centre(B) - innerB) < 0.0;
    }

    KrxCircle A, B;
    Krx3DPoint fMid, sMid;
    int gA = 1, gB = 1;
    bool opposite = false;
};

HevKrRefPtr<KrxNurbsMonoForm> ArcThrough(const Krx3DPoint& a, const Krx3DPoint& m, const Krx3DPoint& b) {
    const double p[3] = {a.GetX(), a.GetY(), a.GetZ()}, q[3] = {m.GetX(), m.GetY(), m.GetZ()},
                 r[3] = {b.GetX(), b.GetY(), b.GetZ()};
    KrxCircle c(p, q, r, false);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(c, false));
}

}  // namespace

KrxBlendUtilitiesCalculateRadius::KrxBlendUtilitiesCalculateRadius(const Krx3DPoint& p, const Krx3DVector& u,
                                                                   const Krx3DPoint& c2, double r2, int external)
    : KrxFunctionMN(1, 1, 1, 0), m_p(p), m_u(u), m_c2(c2), m_r2(r2), m_external(external) {}

// Maps x in [0, 1] to a radius R between m_r0 and m_rMax and puts the centre at distance R from
// m_p, so the circle passes through m_p for whatever R is tried. What remains is the tangency
// error against the second circle. With a centre distance of 5 and m_r2 = 2, external contact asks
// for R = 3, and a circle enclosing the second one asks for R = 7. The absolute value makes a root
// a minimum at zero.
void KrxBlendUtilitiesCalculateRadius::Evaluate(const double* x, double* f) {
    const double R = m_r0 + (m_rMax - m_r0) * x[0];
    const Krx3DPoint M = m_p + m_u * R;
    const double dist = M.DistanceTo(m_c2);
    const double delta = m_external != 0 ? dist - m_r2 : dist + m_r2;
    f[0] = std::fabs(R - delta);
}

void KrxBlendUtilitiesCalculateRadius::SetRadiusRange(const std::pair<double, double>& range) {
    m_r0 = range.first;
    m_rMax = range.second;
}

std::pair<double, double> KrxBlendUtilitiesCalculateRadius::GetRadiusRange() const {
    return {m_r0, m_rMax};
}

// Coarse scan of [0, 1], both ends included, with 10 samples per unit of n and 10 for n of zero or
// less. Returns the smallest error found and stores its position in x; a null x yields 1e59
// without a scan.
double KrxBlendUtilitiesCalculateRadius::FindStartValue(double* x, int n) {
    if (x == nullptr) {
        return 1e59;
    }
    const int count = n <= 0 ? 10 : 10 * n;
    double best = 1e300;
    for (int i = 0; i < count; ++i) {
        const double xi = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
        double f;
        Evaluate(&xi, &f);
        if (f < best) {
            best = f;
            *x = xi;
        }
    }
    return best;
}

// The result touches a at p, which holds only if p lies on a, because the centre is sought on the
// line through p and the centre of a. Returns the radius, or -1 when no tangent circle is found.
// The out circle is written only for a positive radius, so callers must test R > 0 before using
// it.
double CalculateTangentCircle(const KrxCircle& a, const KrxCircle& b, const Krx3DPoint& p, KrxCircle& out,
                              int external, int direction) {
    try {
        const Krx3DPoint c1 = Centre(a), c2 = Centre(b);
        const double r1 = a.GetRadius(), r2 = b.GetRadius();
        const double d = c1.DistanceTo(c2);
        Krx3DVector u = Unit(c1 - p);
        // Direction -1 puts the new centre on the far side of p from a's centre. The external flag
        // passed in is then overridden with 1.
        if (direction == -1) {
            u = -u;
            external = 1;
        }
        KrxBlendUtilitiesCalculateRadius f(p, u, c2, r2, external);
        // For a circle that encloses a and touches b from outside, the centre lies R - r1 from c1
        // and R + r2 from c2. The triangle inequality then gives 2R >= d + r1 - r2, which is the
        // lower end: r1 = 5, r2 = 3, d = 10 gives 6.
        const double r0 = (r1 - r2 + d) / 2.0, rMax = 10000.0;
        f.SetRadiusRange({r0, rMax});
        double x = 0.0, best = 1e300;
        // The best of 50 samples becomes the start value for the solve, which refines x in place.
        for (int i = 0; i < 50; ++i) {
            const double xi = i / 49.0;
            double fi;
            f.Evaluate(&xi, &fi);
            if (fi < best) {
                best = fi;
                x = xi;
            }
        }
        f.SetTolerances(1.0, 0.0);
        f.Solve(&x);
        double residual;
        f.Evaluate(&x, &residual);
        // The tolerance grows with the radius: 1e-7 up to R = 1, 1e-3 at R = 10000. The negated
        // comparison also catches a NaN residual.
        if (!(residual <= 1e-7 * std::max(1.0, r0 + (rMax - r0) * x))) {
            // Same error as in Evaluate but with its sign kept, since bisection needs a sign
            // change and the absolute value has none. The two formulas must stay in step.
            auto signedResidual = [&](double xi) {
                const double Ri = r0 + (rMax - r0) * xi;
                const double dist = (p + u * Ri).DistanceTo(c2);
                return Ri - (external != 0 ? dist - r2 : dist + r2);
            };
            if (BracketRoot(signedResidual, 0.0, 1.0, 50, x)) {
                f.Evaluate(&x, &residual);
            }
        }
        const double R = r0 + (rMax - r0) * x;
        // A circle that does not touch B is no answer: some configurations
        // admit no tangent circle on the chosen side at all.
        if (!(residual <= 1e-7 * std::max(1.0, std::fabs(R)))) {
            return -1.0;
        }
        const Krx3DPoint M = p + u * R;
        if (R > 0.0) {
            // Going from M through c2 by R reaches the contact point with b in both cases, whether
            // b lies outside the circle or inside it.
            const Krx3DPoint T = M + Unit(c2 - M) * R;
            const Krx3DPoint mid((p.GetX() + T.GetX()) / 2, (p.GetY() + T.GetY()) / 2, (p.GetZ() + T.GetZ()) / 2);
            // The chord's midpoint pushed out to the radius gives the middle of the shorter arc
            // from p to T. If p and T are diametrically opposite, mid falls on M, Unit throws and
            // the result is -1.
            const Krx3DPoint Q = M + Unit(mid - M) * R;
            const double pp[3] = {p.GetX(), p.GetY(), p.GetZ()}, qq[3] = {Q.GetX(), Q.GetY(), Q.GetZ()},
                         tt[3] = {T.GetX(), T.GetY(), T.GetZ()};
            out.SetThroughThreePoints(pp, qq, tt, false);
        }
        return R;
    } catch (const HevKrException&) {
        return -1.0;
    }
}

KrxBlendUtilitiesCalculateDistantRadius::KrxBlendUtilitiesCalculateDistantRadius(
    const KrxCircle& a, const KrxCircle& b, KrxNurbsMonoForm* first, const Krx3DLine& line,
    KrxNurbsMonoForm* second, int sliding, double height, bool opposite)
    : KrxFunctionMN(1, 1, 1, 0),
      m_a(a),
      m_b(b),
      m_first(first),
      m_second(second),
      m_line(line),
      m_sliding(sliding),
      m_height(height),
      m_opposite(opposite) {
    // The parameter range is captured once, from the arc that slides. The arc must therefore not
    // be split until the solve is over, an order the fit below keeps.
    const KrxNurbsMonoForm* c = sliding == 1 ? first : second;
    if (c != nullptr) {
        m_t0 = c->GetStartParameter();
        m_t1 = c->GetEndParameter();
    }
}

void KrxBlendUtilitiesCalculateDistantRadius::Evaluate(const double* x, double* f) {
    f[0] = std::fabs(SignedValue(x[0]));
}

// Height error of the tangent circle whose contact point sits at x along the sliding arc. Needs a
// non-null sliding curve. It is signed for BracketRoot, while Evaluate gives the solver its
// absolute value.
double KrxBlendUtilitiesCalculateDistantRadius::SignedValue(double x) {
    const double t = m_t0 + (m_t1 - m_t0) * x;
    const KrxNurbsMonoForm* c = m_sliding == 1 ? m_first : m_second;
    const Krx3DPoint X = CurvePoint(*c, t);
    KrxCircle g;
    double R;
    if (m_sliding == 1) {
        R = CalculateTangentCircle(m_a, m_b, X, g, m_opposite ? 1 : 0, 1);
    } else {
        // The roles of the circles swap because the contact point now lies on m_b. When the
        // centres are on the same side, direction -1 makes the callee treat the contact as
        // external despite the 0.
        R = CalculateTangentCircle(m_b, m_a, X, g, m_opposite ? 1 : 0, m_opposite ? 1 : -1);
    }
    if (!(R > 0.0)) {
        // NaN marks a position without a tangent circle, and BracketRoot skips such samples.
        return NAN;
    }
    // Radius minus the centre's distance to the chord line is the rise of the arc over it: R = 10
    // and a distance of 8 give 2, so a height of 2 yields zero.
    return R - m_line.DistanceTo(Centre(g)) - m_height;
}

double FitConnectingArcAtHeight(const Krx3DPoint& pa, const Krx3DPoint& pb, int sliding, double height,
                                HevKrRefPtr<KrxNurbsMonoForm>& firstArc, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                                HevKrRefPtr<KrxNurbsMonoForm>& secondArc) {
    if (!firstArc || !middle || !secondArc) {
        return -1.0;
    }
    try {
        KrxNurbsMonoForm& f = *firstArc;
        KrxNurbsMonoForm& s = *secondArc;
        const ArcChainLayout chain(pa, pb, f, s);
        const Krx3DPoint &fMid = chain.fMid, &sMid = chain.sMid;
        const KrxCircle &A = chain.A, &B = chain.B;
        const int gA = chain.gA, gB = chain.gB;
        const bool opposite = chain.opposite;
        // The chord must be read now, because SetMiddleArc later replaces the middle arc it comes
        // from.
        const Krx3DPoint ms = CurvePoint(*middle, middle->GetStartParameter());
        const Krx3DPoint me = CurvePoint(*middle, middle->GetEndParameter());
        const Krx3DLine line(ms, me);
        KrxBlendUtilitiesCalculateDistantRadius fn(A, B, firstArc.Get(), line, secondArc.Get(), sliding, height,
                                                   opposite);
        // A negative x stands for a point beyond the inner end of the second arc, so that the arc
        // has to grow instead of being cut. The bisection below searches [0, 1], so a negative
        // value can come only from the solver.
        double x = sliding == -1 && !opposite ? -0.5 : 0.5;
        fn.SetTolerances(1.0, 0.0);
        fn.Solve(&x);
        double residual;
        fn.Evaluate(&x, &residual);
        if (!(residual <= 1e-9)) {
            double bracketed = x;
            if (BracketRoot([&](double xi) { return fn.SignedValue(xi); }, 0.0, 1.0, 50, bracketed)) {
                x = bracketed;
            }
        }
        KrxCircle gamma;
        if (sliding == 1) {
            const double t0 = f.GetStartParameter(), t1 = f.GetEndParameter();
            const double t = gA == 1 ? t0 + (t1 - t0) * x : t1 + (t0 - t1) * x;
            const Krx3DPoint H = CurvePoint(f, t);
            const double R = CalculateTangentCircle(A, B, H, gamma, opposite ? 1 : 0, 1);
            // Tested before the first split, so this return leaves the three arcs as they were
            // passed in.
            if (!(R > 0.0)) {
                return R;
            }
            SplitAndDropRest(f, t, gA != 1);
            Krx3DPoint E, near;
            SetMiddleArc(gamma, H, false, middle, E, near);
            // E is the end of the new middle on the second arc's side. With opposite centres the
            // second arc is rebuilt through E, its old midpoint and pb; otherwise it keeps its
            // shape and is cut at the parameter closest to E.
            if (opposite) {
                secondArc = ArcThrough(E, sMid, pb);
            } else {
                double te = s.GetStartParameter();
                s.ClosestParameter(E, te);
                SplitAndDropRest(s, te, gB == 1);
            }
            return R;
        }
        const double t0 = s.GetStartParameter(), t1 = s.GetEndParameter();
        const double t = gB == 1 ? t0 + (t1 - t0) * x : t1 + (t0 - t1) * x;
        const Krx3DPoint D = CurvePoint(s, t);
        const double R = CalculateTangentCircle(B, A, D, gamma, opposite ? 1 : 0, opposite ? 1 : -1);
        if (!(R > 0.0)) {
            return R;
        }
        // For a negative x there is nothing to cut off; the arc is replaced further down, once F
        // is known.
        if (x >= 0.0) {
            SplitAndDropRest(s, t, gB == 1);
        }
        Krx3DPoint H, F;
        // The tangent circle was built from D, on the second arc, towards the first. The turn
        // makes the middle start at H, so that it runs from the first arc to the second.
        SetMiddleArc(gamma, D, true, middle, H, F);
        if (x < 0.0) {
            secondArc = ArcThrough(F, sMid, pb);
        }
        // From here on f may refer to a released curve; fMid stays valid because it lives in
        // chain.
        firstArc = ArcThrough(pa, fMid, H);
        return R;
    } catch (const HevKrException&) {
        return -1.0;
    }
}

double CrownSectionMiddle(const Krx3DPoint& p1, const Krx3DVector& /*n1*/, double /*radius1*/, const Krx3DPoint& p2,
                          const Krx3DVector& /*n2*/, double /*radius2*/, int sign, double height,
                          HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                          HevKrRefPtr<KrxNurbsMonoForm>& arc2) {
    // A sign of zero counts as positive and slides along arc1. Normals and radii are ignored,
    // since the fit derives its circles from the arcs themselves.
    return FitConnectingArcAtHeight(p1, p2, sign < 0 ? -1 : 1, height, arc1, middle, arc2);
}

// Places the contact point directly instead of solving for a height, so the rise over the old
// chord is a result here, not an input. Trimming and rebuilding follow the same pattern as the fit
// at height, with the same return values.
double FitConnectingArcAtFraction(const Krx3DPoint& pa, const Krx3DPoint& pb, int sliding,
                                  HevKrRefPtr<KrxNurbsMonoForm>& firstArc, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                                  HevKrRefPtr<KrxNurbsMonoForm>& secondArc) {
    if (!firstArc || !middle || !secondArc) {
        return -1.0;
    }
    try {
        KrxNurbsMonoForm& f = *firstArc;
        KrxNurbsMonoForm& s = *secondArc;
        const ArcChainLayout chain(pa, pb, f, s);
        const Krx3DPoint &fMid = chain.fMid, &sMid = chain.sMid;
        const KrxCircle &A = chain.A, &B = chain.B;
        const int gA = chain.gA, gB = chain.gB;
        const bool opposite = chain.opposite;
        const Krx3DLine line(CurvePoint(*middle, middle->GetStartParameter()),
                             CurvePoint(*middle, middle->GetEndParameter()));
        KrxCircle gamma;
        double R;
        if (sliding == 1) {
            const double outer = gA == 1 ? f.GetStartParameter() : f.GetEndParameter();
            const double inner = gA == 1 ? f.GetEndParameter() : f.GetStartParameter();
            // The point lies four fifths of the way in parameter from the outer to the inner end:
            // for a range of 0 to 10 it is 8 when the arc starts at pa, and 2 when it ends there.
            const double t = 0.2 * outer + 0.8 * inner;
            const Krx3DPoint H = CurvePoint(f, t);
            R = CalculateTangentCircle(A, B, H, gamma, opposite ? 1 : 0, 1);
            if (!(R > 0.0)) {
                return R;
            }
            SplitAndDropRest(f, t, gA != 1);
            Krx3DPoint E, near;
            SetMiddleArc(gamma, H, false, middle, E, near);
            // The second arc is rebuilt whether or not the centres are opposite, using the
            // midpoint saved before the change.
            secondArc = ArcThrough(E, sMid, pb);
        } else {
            const double outer = gB == 1 ? s.GetEndParameter() : s.GetStartParameter();
            const double inner = gB == 1 ? s.GetStartParameter() : s.GetEndParameter();
            // Same weighting on the second arc, whose outer end is the one at pb.
            const double t = 0.2 * outer + 0.8 * inner;
            const Krx3DPoint D = CurvePoint(s, t);
            R = CalculateTangentCircle(B, A, D, gamma, opposite ? 1 : 0, opposite ? 1 : -1);
            if (!(R > 0.0)) {
                return R;
            }
            SplitAndDropRest(s, t, gB == 1);
            Krx3DPoint far, near;
            SetMiddleArc(gamma, D, true, middle, far, near);
            firstArc = ArcThrough(pa, fMid, far);
        }
        // Reached only on success. The line is still the chord of the old middle, so the second
        // number is the rise that the height fit would compare with its target.
        std::printf("   Radius:  %10.4f,  Distance to Line: %10.4f \n", R, R - line.DistanceTo(Centre(gamma)));
        return R;
    } catch (const HevKrException&) {
        return -1.0;
    }
}
