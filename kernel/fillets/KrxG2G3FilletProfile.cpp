/*
 * Computes a fillet cross-section as one Bezier curve, of degree 5 to match tangent and curvature
 * at both ends or degree 7 to match the curvature derivative as well. Init maps the end data into
 * a symmetric model plane in which two unknowns remain, the tensions a and b, which are the
 * lengths of the first and last control legs. Build turns them into control points and polynomial
 * coefficients, EvaluateModel reads the curvature from those coefficients, and Compute looks for
 * tensions that give the middle of the curve a model curvature of magnitude 1. Init has to run
 * first, and changed tensions need a Build before the next evaluation. Failures travel in
 * m_status, which Init clears.
 */
#include "kernel/fillets/KrxG2G3FilletProfile.h"

#include "framework/HevKrException.h"
#include "kernel/fitting/KrxSolveNLCst.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"

#include <cmath>

namespace {

// Smallest squared run of a control leg; SidePoints then uses a run of 1e-10 instead of the root
// of a negative number.
constexpr double kRadicandFloor = 1e-20;
constexpr double kFlat = 1e-12;

// A value with its partials by the model parameter x and the tensions a, b.
struct Dual {
    double v = 0.0, x = 0.0, a = 0.0, b = 0.0;
};
Dual operator+(const Dual& p, const Dual& q) {
    return {p.v + q.v, p.x + q.x, p.a + q.a, p.b + q.b};
}
Dual operator-(const Dual& p, const Dual& q) {
    return {p.v - q.v, p.x - q.x, p.a - q.a, p.b - q.b};
}
// Product rule in each partial, so the curvature formulas in EvaluateModel carry their derivatives
// along without separate code.
Dual operator*(const Dual& p, const Dual& q) {
    return {p.v * q.v, p.x * q.v + p.v * q.x, p.a * q.v + p.v * q.a, p.b * q.v + p.v * q.b};
}
Dual operator*(double s, const Dual& p) {
    return {s * p.v, s * p.x, s * p.a, s * p.b};
}
// f(p) with f'(p) given.
Dual Chain(const Dual& p, double f, double df) {
    return {f, df * p.x, df * p.a, df * p.b};
}

// The running product is itself a binomial coefficient after each division, so it stays a whole
// number: C(5, 2) goes 4, then 4 * 5 / 2 = 10.
double Binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) {
        r = r * (n - k + i) / i;
    }
    return r;
}

// Point x of the form P0 + x X + y Y, written out.
Krx3DPoint Offset(const double* base, const Krx3DVector& X, const Krx3DVector& Y, double x, double y) {
    return Krx3DPoint(base[0] + x * X.GetX() + y * Y.GetX(), base[1] + x * X.GetY() + y * Y.GetY(),
                      base[2] + x * X.GetZ() + y * Y.GetZ());
}

bool Finite(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

}  // namespace

// ---- solver helpers of the minimisation formulation

class KrxG2G3FilletProfileFunc : public KrxFunctionNM {
public:
    // Two equations in the two tensions, both taken at parameter 0.5: curvature -1 and stationary
    // curvature. ComputeMinimisation sets m_w to zero before it uses this function, so the m_w
    // term vanishes and ComputeJacobian has no entries for it.
    explicit KrxG2G3FilletProfileFunc(KrxG2G3FilletProfile* profile) : KrxFunctionNM(2, 2), m_profile(profile) {}
    KrxMatrix* CreateJacobianMatrix() override { return new KrxFullMatrix(2, 2); }
    void Evaluate(const double* x, KrxNDVector& f) override {
        m_profile->SetTensions(x[0], x[1]);
        m_profile->Build();
        KrxG2G3FilletProfile::ModelValues v;
        m_profile->EvaluateModel(0.5, v);
        f[0] = v.kappa + 1.0;
        f[1] = v.kappaX + m_profile->m_w * (x[1] - x[0]);
    }
    void ComputeJacobian(const double* x, KrxMatrix& j) override {
        m_profile->SetTensions(x[0], x[1]);
        m_profile->Build();
        KrxG2G3FilletProfile::ModelValues v;
        m_profile->EvaluateModel(0.5, v);
        j.Set(0, 0, v.kappaA);
        j.Set(0, 1, v.kappaB);
        j.Set(1, 0, v.kappaXA);
        j.Set(1, 1, v.kappaXB);
    }

private:
    KrxG2G3FilletProfile* m_profile;
};

class KrxG2G3FProfNLCstSolver : public KrxSolveNLCst {
public:
    // Minimises the curvature slope at 0.5 together with the weighted gap between the tensions,
    // while the curvature there is held at -1. A larger m_w draws a and b closer together and lets
    // the curvature be less stationary.
    explicit KrxG2G3FProfNLCstSolver(KrxG2G3FilletProfile* profile)
        : KrxSolveNLCst(2, 2, 1, false), m_profile(profile) {}
    ~KrxG2G3FProfNLCstSolver() = default;

    // Puts (a, b) back onto kappa(0.5) = -1 by gradient steps.
    static void ProjectOntoConstraint(KrxG2G3FilletProfile* p, double* x) {
        for (int round = 0; round < 7; ++round) {
            p->SetTensions(x[0], x[1]);
            p->Build();
            KrxG2G3FilletProfile::ModelValues v;
            p->EvaluateModel(0.5, v);
            const double rho = v.kappa + 1.0;
            if (std::fabs(rho) < 1e-8) {
                break;
            }
            // The step runs along the gradient and is as long as the linearised constraint asks.
            // With rho = 0.1 and gradient (3, 4), g2 is 25 and the step (-0.012, -0.016) changes
            // the curvature by -0.1. A zero or non-finite gradient gives no direction, so x stays
            // where it is.
            const double g2 = v.kappaA * v.kappaA + v.kappaB * v.kappaB;
            if (!(g2 > 0.0) || !std::isfinite(g2)) {
                break;
            }
            x[0] -= rho * v.kappaA / g2;
            x[1] -= rho * v.kappaB / g2;
        }
        // When all seven rounds are used, the coefficients still belong to the tensions before the
        // last step, so a Build has to follow before anything is evaluated.
        p->SetTensions(x[0], x[1]);
    }
    void ProjectVariables(double* x) override { ProjectOntoConstraint(m_profile, x); }
    void ComputeResiduals(double* r) override {
        m_profile->Build();
        KrxG2G3FilletProfile::ModelValues v;
        m_profile->EvaluateModel(0.5, v);
        r[0] = v.kappaX;
        r[1] = m_profile->m_w * (m_profile->m_b - m_profile->m_a);
    }
    void ComputeResidualJacobian(KrxFullMatrix& j) override {
        // Evaluates the coefficients of the last Build, so the tensions must not have changed
        // since then; ComputeResiduals does that Build.
        KrxG2G3FilletProfile::ModelValues v;
        m_profile->EvaluateModel(0.5, v);
        j.Set(0, 0, v.kappaXA);
        j.Set(0, 1, v.kappaXB);
        j.Set(1, 0, -m_profile->m_w);
        j.Set(1, 1, m_profile->m_w);
    }
    void ComputeSearchBasis(KrxFullMatrix& basis) override {
        m_profile->Build();
        KrxG2G3FilletProfile::ModelValues v;
        m_profile->EvaluateModel(0.5, v);
        // The one free direction is the unit vector across the curvature gradient, along which the
        // constraint does not change to first order. Gradient (3, 4) gives (-0.8, 0.6); a zero
        // gradient gives a zero column instead of a division by zero.
        double n = std::sqrt(v.kappaA * v.kappaA + v.kappaB * v.kappaB);
        if (!(n > 0.0)) {
            n = 1.0;
        }
        basis.Set(0, 0, -v.kappaB / n);
        basis.Set(1, 0, v.kappaA / n);
    }

private:
    KrxG2G3FilletProfile* m_profile;
};

// ---- profile

KrxG2G3FilletProfile::KrxG2G3FilletProfile() : m_x(0, 0, 0), m_y(0, 0, 0) {}

// Set the ratio before Init, which fixes the model scale from it. A value that is zero, negative
// or not finite switches back to the default ratio of GetEffectiveRatio.
void KrxG2G3FilletProfile::SetCurvatureRatio(double s) {
    if (s > 0.0 && std::isfinite(s)) {
        m_s = s;
        m_ratioFlag = true;
    } else {
        m_ratioFlag = false;
    }
}

double KrxG2G3FilletProfile::GetEffectiveRatio() const {
    if (m_ratioFlag) {
        return m_s;
    }
    return m_g3 ? 1.875 : 1.5;
}

void KrxG2G3FilletProfile::InitG2(const double* start, const double* end, const Krx3DVector& n0,
                                  const Krx3DVector& n1, double k0, double k1, bool coldStart) {
    Init(start, end, n0, n1, k0, k1, 0.0, 0.0, coldStart, false);
}

void KrxG2G3FilletProfile::InitG3(const double* start, const double* end, const Krx3DVector& n0,
                                  const Krx3DVector& n1, double k0, double k1, double dk0, double dk1,
                                  bool coldStart) {
    Init(start, end, n0, n1, k0, k1, dk0, dk1, coldStart, true);
}

void KrxG2G3FilletProfile::Init(const double* start, const double* end, const Krx3DVector& n0,
                                const Krx3DVector& n1, double k0, double k1, double dk0, double dk1,
                                bool coldStart, bool g3) {
    m_status = 0;
    m_g3 = g3;
    m_n = g3 ? 7 : 5;
    for (int i = 0; i < 3; ++i) {
        m_start[i] = start[i];
        m_end[i] = end[i];
    }
    m_coldStart = coldStart;
    Krx3DVector X(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
    const double c = X.Length();
    // Tested before the chord length, because a NaN length would pass the comparison below. The
    // end points are already stored by now, so WorldPoints can still answer with points on the
    // chord.
    if (!std::isfinite(c) || !Finite(n0) || !Finite(n1) || !std::isfinite(k0) || !std::isfinite(k1) ||
        !std::isfinite(dk0) || !std::isfinite(dk1)) {
        m_status = 6;
        return;
    }
    if (c < 1e-8) {
        m_status = 5;
        return;
    }
    X = X * (1.0 / c);
    double d0 = X.Dot(n0), d1 = X.Dot(n1);
    Krx3DVector v;
    // The cross axis comes from the normal that lies less along the chord, since its part across
    // the chord is the longer and better defined one. The sign is chosen so that g of that side
    // comes out positive.
    if (std::fabs(d1) > std::fabs(d0)) {
        v = d0 < 0.0 ? n0 - X * n0.Dot(X) : X * n0.Dot(X) - n0;
    } else {
        v = d1 > 0.0 ? n1 - X * n1.Dot(X) : X * n1.Dot(X) - n1;
    }
    if (v.Length() >= 1e-12) {
        m_y = v * (1.0 / v.Length());
    }
    Krx3DVector Y = m_y;
    double g0, g1;
    // Turning a normal round flips the sign of the curvature measured along it, so k and dk
    // follow. Afterwards d0 and d1 are not negative, and the end tangents in the (X, Y) plane are
    // (g0, d0) and (g1, -d1): the curve leaves the chord upwards and returns downwards.
    if (d0 < 0.0) {
        k0 = -k0;
        dk0 = -dk0;
        g0 = Y.Dot(n0);
        d0 = -d0;
    } else {
        g0 = -Y.Dot(n0);
    }
    if (d1 > 0.0) {
        k1 = -k1;
        dk1 = -dk1;
        g1 = Y.Dot(n1);
    } else {
        g1 = -Y.Dot(n1);
        d1 = -d1;
    }
    // The dot product of the two tangents is g0 g1 - d0 d1, so m_o is the sine and m_u the cosine
    // of half the turning angle. A quarter turn gives 0.7071 for both. The clamps keep rounding
    // from producing the root of a negative number.
    const double o2 = (1.0 + d0 * d1 - g0 * g1) / 2.0;
    m_o = std::sqrt(std::max(0.0, std::min(1.0, o2)));
    m_u = std::sqrt(std::max(0.0, 1.0 - m_o * m_o));
    // Both tangents across the chord (normals along it), or no cross axis
    // at all: there is no model plane in which a profile could turn.
    if (m_u < 1e-8 || m_o < 1e-8 || Y.Length() < 0.5 || d0 < 1e-12 || d1 < 1e-12) {
        m_status = 6;
        return;
    }
    // Unequal end angles are made symmetric by a skewed and scaled Y axis. vbar is the mean of the
    // two slopes g/d; in the new axes both tangents become multiples of (m_u, m_o) and (m_u,
    // -m_o). The map changes lengths and areas, so the curvatures and their derivatives are
    // converted before they replace k0, k1, dk0 and dk1.
    if (std::fabs((g0 + d1 - g1 - d0) * c) > 1e-6) {
        const double vbar = (g1 / d1 + g0 / d0) / 2.0;
        const double w = m_o * vbar / m_u;
        const double delta = vbar - g0 / d0;
        Y = (Y - X * delta) / w;  // throws for |w| below 1e-15
        const double A0 = m_u / (vbar * d0), A1 = m_u / (vbar * d1);
        const double G0 = w * m_u * g0 - m_o * delta * g0 + m_o * d0;
        const double G1 = m_o * delta * g1 + w * m_u * g1 + m_o * d1;
        const double k0n = k0 * A0 * A0 * G0, k1n = k1 * A1 * A1 * G1;
        // Uses the converted k0n and k1n together with the original k0 and k1, so it has to come
        // before those are overwritten.
        if (g3) {
            const double dk0n =
                A0 * A0 * (3.0 * k0n * k0 * (m_o * w * g0 + m_u * delta * g0 - m_u * d0) + G0 * dk0 * A0);
            const double dk1n =
                A1 * A1 * (G1 * dk1 * A1 - (m_o * w * g1 - m_u * delta * g1 - m_u * d1) * 3.0 * k1n * k1);
            dk0 = dk0n;
            dk1 = dk1n;
        }
        k0 = k0n;
        k1 = k1n;
    }
    const double s = GetEffectiveRatio();
    // Scale from model to space: the model chord is 2 m_h long, and 2 m_h lambda gives c again.
    // For c = 10, s = 1.5 and a quarter turn, lambda is 4.714 and m_h is 1.0607.
    const double lambda = c / (2.0 * s * m_o);
    m_x = X * lambda;
    m_y = Y * lambda;
    m_h = s * m_o;
    // A Bezier curve of degree n has end curvature (n - 1) / n * h / t^2, where h is the height of
    // the third control point over the end tangent and t the first leg. Solved for h this gives
    // the factor 1.25 for degree 5 and 7/6 for degree 7; lambda makes the curvature free of units.
    const double f = static_cast<double>(m_n) / (m_n - 1);
    m_k0 = f * lambda * k0;
    m_k1 = f * lambda * k1;
    if (g3) {
        m_l0 = 21.0 / 5.0 * lambda * k0;
        m_l1 = 21.0 / 5.0 * lambda * k1;
        m_m0 = 49.0 / 30.0 * lambda * lambda * dk0;
        // The end side is built backwards from the end point, so a derivative along the curve
        // changes its sign there.
        m_m1 = -49.0 / 30.0 * lambda * lambda * dk1;
    } else {
        m_l0 = m_l1 = m_m0 = m_m1 = 0.0;
    }
    if (coldStart) {
        m_targetParameter = 0.5;
        m_extremumParameter = 0.5;
        // The equal tension for which a profile with zero end curvatures has curvature -1 at 0.5,
        // in closed form; the smaller root of the quadratic is taken. Degree 5 with s = 1.5 and a
        // quarter turn gives about 0.524. Without a cold start the tensions and parameters of the
        // previous profile stay as the first guess.
        double t0;
        if (g3) {
            const double F = 10.0 * m_h, B = F + 960.0 * m_o / (266.0 * m_u);
            t0 = (B - std::sqrt(B * B - F * F)) / (19.0 * m_u);
        } else {
            const double D = 6.0 * m_h, W = D + 192.0 * m_o / (70.0 * m_u);
            t0 = (W - std::sqrt(W * W - D * D)) / (7.0 * m_u);
        }
        m_a = m_b = t0;
    }
}

// Control points of one side and their derivatives by that side's own tension t, counted inwards
// from the end point. The end side mirrors the start side about x = m_h, so one set of formulas
// serves both.
void KrxG2G3FilletProfile::SidePoints(bool startSide, double t, double* px, double* py, double* dx, double* dy,
                                      bool record) {
    const double u = m_u, o = m_o;
    const double T[2] = {startSide ? u : -u, o};
    const double N[2] = {startSide ? o : -o, -u};
    const double k = startSide ? m_k0 : m_k1;
    const double l = startSide ? m_l0 : m_l1;
    const double m = startSide ? m_m0 : m_m1;
    px[0] = startSide ? 0.0 : 2.0 * m_h;
    py[0] = 0.0;
    dx[0] = dy[0] = 0.0;
    px[1] = px[0] + t * T[0];
    py[1] = t * T[1];
    dx[1] = T[0];
    dy[1] = T[1];
    // Point i follows point i - 1 by the leg of length t that rises h (with
    // derivative dh) along N: the run along T is sqrt(t^2 - h^2), floored
    // where the leg would be steeper than it is long. code is the status a
    // floored or overturned leg records.
    auto leg = [&](int i, double h, double dh, int code, double& e, double& de) {
        double r = t * t - h * h;
        if (r < kRadicandFloor) {
            r = kRadicandFloor;
            e = std::sqrt(r);
            de = 0.0;
            if (record) {
                m_status = code;
            }
        } else {
            e = std::sqrt(r);
            de = (t - h * dh) / e;
        }
        // The y step of the leg is e * o - h * u; when it is negative, the control polygon already
        // turns back towards the chord before the middle, and the profile is reported as
        // infeasible.
        if (record && h * u > o * e) {
            m_status = code;
        }
        px[i] = px[i - 1] + e * T[0] + h * N[0];
        py[i] = py[i - 1] + e * T[1] + h * N[1];
        dx[i] = dx[i - 1] + de * T[0] + dh * N[0];
        dy[i] = dy[i - 1] + de * T[1] + dh * N[1];
    };
    const double c = t * t * k, dc = 2.0 * t * k;
    double e, de;
    leg(2, c, dc, 3, e, de);
    if (!m_g3) {
        return;
    }
    // Height of the third leg from the curvature and its derivative. With zero end data it is 0
    // and the first four points lie evenly on the tangent.
    const double q = t * t * t * m + 2.0 * c + t * l * (e - t);
    const double dq = 3.0 * t * t * m + 2.0 * dc + l * (e - t) + t * l * (de - 1.0);
    double f, df;
    leg(3, q, dq, 4, f, df);
}

void KrxG2G3FilletProfile::Build() {
    const int n = m_n;
    const int side = m_g3 ? 4 : 3;
    double sx[4], sy[4], sdx[4], sdy[4], ex[4], ey[4], edx[4], edy[4];
    SidePoints(true, m_a, sx, sy, sdx, sdy, true);
    SidePoints(false, m_b, ex, ey, edx, edy, true);
    double P[8][2], PA[8][2], PB[8][2];
    for (int i = 0; i <= n; ++i) {
        P[i][0] = P[i][1] = PA[i][0] = PA[i][1] = PB[i][0] = PB[i][1] = 0.0;
    }
    // The start points depend on a alone and the end points on b alone, so PA is filled from one
    // end and PB from the other, and the remaining partials stay zero.
    for (int i = 0; i < side; ++i) {
        P[i][0] = sx[i];
        P[i][1] = sy[i];
        PA[i][0] = sdx[i];
        PA[i][1] = sdy[i];
        P[n - i][0] = ex[i];
        P[n - i][1] = ey[i];
        PB[n - i][0] = edx[i];
        PB[n - i][1] = edy[i];
    }
    // Changes from Bernstein to power form: coefficient k is C(n, k) times the k-th forward
    // difference of the control points. The same linear map carries the partials by a and b.
    for (int k = 0; k <= n; ++k) {
        double cx = 0.0, cy = 0.0, ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        for (int i = 0; i <= k; ++i) {
            const double w = ((k - i) % 2 == 0 ? 1.0 : -1.0) * Binomial(k, i);
            cx += w * P[i][0];
            cy += w * P[i][1];
            ax += w * PA[i][0];
            ay += w * PA[i][1];
            bx += w * PB[i][0];
            by += w * PB[i][1];
        }
        const double f = Binomial(n, k);
        m_cx[k] = f * cx;
        m_cy[k] = f * cy;
        m_cxA[k] = f * ax;
        m_cyA[k] = f * ay;
        m_cxB[k] = f * bx;
        m_cyB[k] = f * by;
    }
    // The two middle control points, 2 and 3 for degree 5 and 3 and 4 for degree 7. ComputeDefault
    // tries to bring them to equal height.
    const int lo = side - 1, hi = n - side + 1;
    m_yStart = P[lo][1];
    m_yEnd = P[hi][1];
    m_yStartA = PA[lo][1];
    m_yEndB = PB[hi][1];
}

void KrxG2G3FilletProfile::EvaluateModel(double x, ModelValues& out) const {
    const int n = m_n;
    // D[j] = j-th derivative by x of the coordinates, with tension partials.
    double D[5][2] = {{0}}, DA[5][2] = {{0}}, DB[5][2] = {{0}};
    // Curvature and its slope need three derivatives; the fourth supplies the x partial of the
    // third, which ends up in gX.
    for (int j = 1; j <= 4; ++j) {
        for (int k = n; k >= j; --k) {
            double f = 1.0;
            for (int i = 0; i < j; ++i) {
                f *= (k - i);
            }
            const double p = std::pow(x, k - j) * f;
            D[j][0] += p * m_cx[k];
            D[j][1] += p * m_cy[k];
            DA[j][0] += p * m_cxA[k];
            DA[j][1] += p * m_cyA[k];
            DB[j][0] += p * m_cxB[k];
            DB[j][1] += p * m_cyB[k];
        }
    }
    auto dual = [&](int j, int c) { return Dual{D[j][c], D[j + 1][c], DA[j][c], DB[j][c]}; };
    const Dual x1 = dual(1, 0), y1 = dual(1, 1), x2 = dual(2, 0), y2 = dual(2, 1), x3 = dual(3, 0),
               y3 = dual(3, 1);
    const Dual cross = x1 * y2 - y1 * x2;
    const Dual cross13 = x1 * y3 - y1 * x3;
    const Dual dot11 = x1 * x1 + y1 * y1;
    const Dual dot12 = x1 * x2 + y1 * y2;
    Dual inv;
    // A nearly vanishing velocity would make the curvature blow up, so its inverse square is
    // capped at 1e6 and treated as constant.
    if (dot11.v <= 1e-6) {
        inv = Dual{1e6, 0.0, 0.0, 0.0};
    } else {
        inv = Chain(dot11, 1.0 / dot11.v, -1.0 / (dot11.v * dot11.v));
    }
    const Dual inv15 = Chain(inv, std::pow(inv.v, 1.5), 1.5 * std::sqrt(inv.v));
    const Dual inv25 = Chain(inv, std::pow(inv.v, 2.5), 2.5 * std::pow(inv.v, 1.5));
    const Dual kappa = cross * inv15;
    const Dual kappaX = cross13 * inv15 - 3.0 * (cross * dot12 * inv25);
    const Dual kappa2 = kappa * kappa;
    // Slope of the squared curvature. Its zeros are the extrema that SearchExtremum looks for,
    // whichever way the curve bends.
    const Dual g = 2.0 * (kappa * kappaX);
    out.kappa = kappa.v;
    out.kappaX = kappaX.v;
    out.kappaA = kappa.a;
    out.kappaB = kappa.b;
    out.kappaXA = kappaX.a;
    out.kappaXB = kappaX.b;
    out.kappa2 = kappa2.v;
    out.kappa2A = kappa2.a;
    out.kappa2B = kappa2.b;
    out.g = g.v;
    out.gX = g.x;
    out.gA = g.a;
    out.gB = g.b;
}

double KrxG2G3FilletProfile::SearchExtremum(double x0, double r, ModelValues& at) {
    // r is the shift of the extremum predicted by the last tension step, a good guess for the
    // walking step too; very small shifts use 0.01 so that the walk still gets somewhere.
    const double step = std::fabs(r) < 1e-4 ? 0.01 : std::fabs(r);
    // For a requested ratio below 1.25 the squared curvature is followed to a minimum instead of a
    // maximum.
    const bool wantMax = !(m_ratioFlag && m_s < 1.25);
    auto done = [](double g) { return g >= -1e-12 && g < 1e-12; };
    EvaluateModel(x0, at);
    if (done(at.g)) {
        m_extremumParameter = x0;
        return x0;
    }
    // Walk towards the extremum until g changes sign.
    const bool up = wantMax ? at.g > 0.0 : at.g < 0.0;
    double xa = x0, ga = at.g, xb = x0, gb = at.g;
    for (int i = 0; i < 20; ++i) {
        const double xn = xb + (up ? step : -step);
        EvaluateModel(xn, at);
        if (done(at.g)) {
            m_extremumParameter = xn;
            return xn;
        }
        xa = xb;
        ga = gb;
        xb = xn;
        gb = at.g;
        if ((gb > 0.0) != (ga > 0.0)) {
            break;
        }
    }
    // Regula falsi between the bracket ends (the last two points when the
    // sign never changed).
    double lo = xa, glo = ga, hi = xb, ghi = gb;
    double x = 0.5 * (lo + hi);
    for (int e = 0; e < 10; ++e) {
        EvaluateModel(x, at);
        const double g = at.g;
        if (done(g)) {
            break;
        }
        // Stops before x moves again, so that the returned parameter and the values in at belong
        // to the same point.
        if (e == 9) {
            break;
        }
        // Replace the bracket end of g's own sign, then the chord to the
        // other end.
        double ox, og;
        if ((g > 0.0) == (glo > 0.0)) {
            lo = x;
            glo = g;
            ox = hi;
            og = ghi;
        } else {
            hi = x;
            ghi = g;
            ox = lo;
            og = glo;
        }
        const double denom = og - g;
        // Zero of the chord through both points: x = 0.50 with g = 0.2 and ox = 0.52 with og =
        // -0.2 give 0.51. Equal slopes have no such zero, and the midpoint is used.
        double next = std::fabs(denom) > 0.0 ? x - g * (ox - x) / denom : 0.5 * (x + ox);
        if (!std::isfinite(next)) {
            next = 0.5 * (lo + hi);
        }
        x = next;
    }
    if (std::fabs(at.g) > 1e-10) {
        m_status = 1;
    }
    m_extremumParameter = x;
    return x;
}

// Grows with the end curvatures and with their difference. For degree 5 with m_k0 = 0.2 and m_k1 =
// -0.2 the sum is 0.24 and the result 0.36.
double KrxG2G3FilletProfile::Difficulty() const {
    double d = m_k0 * m_k0 + m_k1 * m_k1 + (m_k0 - m_k1) * (m_k0 - m_k1);
    if (m_g3) {
        d += m_m0 * m_m0 + m_m1 * m_m1 + (m_m0 - m_m1) * (m_m0 - m_m1);
        return d;
    }
    return d * 1.5;
}

int KrxG2G3FilletProfile::Compute() {
    if (m_status == 5 || m_status == 6) {
        return m_status;
    }
    return minimisation ? ComputeMinimisation() : ComputeDefault();
}

int KrxG2G3FilletProfile::ComputeDefault() {
    const double full[6] = {m_k0, m_k1, m_l0, m_l1, m_m0, m_m1};
    int stages = 0;
    if (m_coldStart) {
        // Hard end data are approached in stages: the more difficult the profile, the more
        // intermediate problems are solved, each starting from the tensions of the one before.
        const double d = Difficulty() * m_o;
        stages = d > 1.0 ? 5 : d > 0.316 ? 4 : d > 0.1 ? 3 : d > 0.0316 ? 2 : d > 0.01 ? 1 : 0;
        if (stages == 0) {
            m_coldStart = false;
        }
    }
    double rho = 0.1, prevA = 0.0, prevB = 0.0, r = 0.0;
    const double o2 = m_o * m_o, u2 = m_u * m_u;
    for (int k = stages; k >= 0; --k) {
        if (m_coldStart) {
            // Share of the end data used in this stage; two stages give 1/3, 2/3 and finally 1.
            // The last pass restores the full values.
            const double f = 1.0 - static_cast<double>(k) / (stages + 1);
            m_k0 = full[0] * f;
            m_k1 = full[1] * f;
            m_l0 = full[2] * f;
            m_l1 = full[3] * f;
            m_m0 = full[4] * f;
            m_m1 = full[5] * f;
            if (k == 0) {
                m_coldStart = false;
            }
        }
        const double tolerance = k > 0 ? 0.02 : 1e-10;
        bool met = false;
        for (int it = 0; it < 30; ++it) {
            Build();
            // Build does not clear m_status, so a code left by an earlier run ends this one as
            // well until Init is called again.
            if (m_status > 0) {
                return m_status;
            }
            ModelValues v;
            const double xs = SearchExtremum(m_extremumParameter + r, r, v);
            if (m_status > 0) {
                return m_status;
            }
            // Three residuals for two tensions: unit squared curvature at the extremum, the
            // extremum at the target parameter, and equal heights of the middle control points.
            // Acceptance depends on the first alone; the others steer the step.
            const double R1 = 1.0 - v.kappa2;
            const double R2 = o2 * (m_targetParameter - xs);
            const double R3 = u2 * (m_yEnd - m_yStart);
            if (std::fabs(R1) < tolerance) {
                if (k == 0) {
                    return 0;
                }
                met = true;
                break;
            }
            const double gx = std::fabs(v.gX) > 0.0 ? v.gX : 1e-300;
            const double K = v.kappa2A, L = v.kappa2B;
            // An extremum moves by -gA / gX per unit of a and by -gB / gX per unit of b, because g
            // has to stay zero there.
            const double I = o2 * (-v.gA / gx), J = o2 * (-v.gB / gx);
            const double F = u2 * m_yStartA, G = u2 * m_yEndB;
            double da = 0.0, db = 0.0;
            auto lsq = [](double a1, double b1, double a2, double b2) {
                const double den = a1 * a1 + a2 * a2;
                return den > 0.0 ? (a1 * b1 + a2 * b2) / den : 0.0;
            };
            // The curvature equation K da + L db = R1 is kept exactly and used to eliminate one
            // unknown, and lsq fits the other two equations with the one that is left. Dividing by
            // the larger of K and L keeps the quotients bounded; when both are zero no step is
            // made.
            if (std::fabs(K) > std::fabs(L)) {
                db = lsq(J - I * L / K, R2 - I * R1 / K, -F * L / K - G, R3 - F * R1 / K);
                da = R1 / K - (L / K) * db;
            } else if (std::fabs(L) > 0.0) {
                da = lsq(I - J * K / L, R2 - J * R1 / L, F + G * K / L, R3 + G * R1 / L);
                db = R1 / L - (K / L) * da;
            }
            const double len2 = da * da + db * db;
            if (len2 > rho * rho) {
                // Two long steps in opposing directions mean the iteration swings to and fro, so
                // the allowed step length is halved before the step is cut to it.
                if (da * prevA + db * prevB < -0.5 * len2) {
                    rho *= 0.5;
                }
                prevA = da;
                prevB = db;
                const double f = rho / std::sqrt(len2);
                da *= f;
                db *= f;
            }
            if (!std::isfinite(da) || !std::isfinite(db)) {
                m_status = 2;
                return m_status;
            }
            m_a += da;
            m_b += db;
            r = (I * da + J * db) / o2;
        }
        if (!met) {
            m_status = 2;
        }
    }
    return m_status;
}

int KrxG2G3FilletProfile::ComputeMinimisation() {
    double e = Difficulty();
    if (!m_g3) {
        // Difficulty() already carries the G2 factor 1.5.
    }
    // Sharper turns, with m_o near 1, count as easier here. Values up to 0.3 are dropped and the
    // excess is squared, so the weight sets in smoothly: 0.5 becomes 0.04.
    e *= (1.0 - m_o) * (1.0 - m_o);
    e = e > 0.3 ? (e - 0.3) * (e - 0.3) : 0.0;
    if (m_ratioFlag) {
        double p = 0.0;
        if (m_g3 && m_s < 1.875) {
            p = (1.875 - m_s) * 256.0 / 49.0;
        } else if (!m_g3 && m_s < 1.5) {
            p = 16.0 * (m_s - 1.0) * (1.5 - m_s);
        }
        e += p * p;
    }
    int code;
    double x[2] = {m_a, m_b};
    // Without a penalty the two equations determine both tensions and are solved directly.
    // Otherwise stationary curvature is traded against equal tensions, starting from a point
    // already moved onto the constraint.
    if (e == 0.0) {
        m_w = 0.0;
        KrxG2G3FilletProfileFunc f(this);
        KrxLMMinimize lm(&f);
        KrxNDVector v(2);
        v[0] = x[0];
        v[1] = x[1];
        code = lm.Minimize(v);
        x[0] = v[0];
        x[1] = v[1];
    } else {
        m_w = 0.1 * e / (m_a * m_a);
        KrxG2G3FProfNLCstSolver::ProjectOntoConstraint(this, x);
        KrxG2G3FProfNLCstSolver solver(this);
        code = solver.Solve(x);
    }
    m_a = x[0];
    m_b = x[1];
    // Report what happened: a minimiser that stopped without converging, a
    // point off the constraint or an infeasible control polygon is a failure,
    // not a profile.
    m_status = 0;
    if (!std::isfinite(m_a) || !std::isfinite(m_b)) {
        m_status = 2;
        return m_status;
    }
    // Solver trials may have left a code for tensions that were later abandoned. The status was
    // cleared above, so a code found here belongs to the final tensions.
    Build();
    if (m_status > 0) {
        return m_status;
    }
    ModelValues v;
    EvaluateModel(0.5, v);
    if (!KrxSolveNLCst::IsConvergedCode(code) || std::fabs(v.kappa + 1.0) > 1e-6) {
        m_status = 2;
    }
    return m_status;
}

void KrxG2G3FilletProfile::ChordPoints(Krx3DPoint* out, int count) const {
    const int n = count + 1;
    for (int i = 1; i <= count; ++i) {
        const double f = static_cast<double>(i) / n;
        out[i - 1] = Krx3DPoint(m_start[0] + f * (m_end[0] - m_start[0]), m_start[1] + f * (m_end[1] - m_start[1]),
                                m_start[2] + f * (m_end[2] - m_start[2]));
    }
}

// Fills out with the n - 1 inner control points, 4 or 6 of them, from the current tensions; no
// Build is needed. Degenerate input gives evenly spaced points on the chord.
void KrxG2G3FilletProfile::WorldPoints(Krx3DPoint* out) {
    const int n = m_n;
    if (m_status == 5 || m_status == 6) {
        ChordPoints(out, n - 1);
        return;
    }
    const int side = m_g3 ? 4 : 3;
    double sx[4], sy[4], sdx[4], sdy[4], ex[4], ey[4], edx[4], edy[4];
    SidePoints(true, m_a, sx, sy, sdx, sdy, true);
    SidePoints(false, m_b, ex, ey, edx, edy, true);
    for (int i = 1; i < side; ++i) {
        out[i - 1] = Offset(m_start, m_x, m_y, sx[i], sy[i]);
        // Measured from the end point itself, so rounding in the model scale does not shift the
        // points next to it.
        out[n - i - 1] = Offset(m_end, m_x, m_y, ex[i] - 2.0 * m_h, ey[i]);
    }
}

void KrxG2G3FilletProfile::GetControlPointsG2(Krx3DPoint& p1, Krx3DPoint& p2, Krx3DPoint& p3, Krx3DPoint& p4) {
    Krx3DPoint p[6];
    WorldPoints(p);
    p1 = p[0];
    p2 = p[1];
    p3 = p[2];
    p4 = p[3];
}

// Expects InitG3 to have been the last initialisation; after InitG2 WorldPoints writes four points
// and the last two outputs carry no result.
void KrxG2G3FilletProfile::GetControlPointsG3(Krx3DPoint& p1, Krx3DPoint& p2, Krx3DPoint& p3, Krx3DPoint& p4,
                                              Krx3DPoint& p5, Krx3DPoint& p6) {
    Krx3DPoint p[6];
    WorldPoints(p);
    p1 = p[0];
    p2 = p[1];
    p3 = p[2];
    p4 = p[3];
    p5 = p[4];
    p6 = p[5];
}
