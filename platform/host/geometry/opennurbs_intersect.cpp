// Stands in for the host SDK: curve/surface and line/surface intersections.
//
// Both objects are taken in their exact NURBS forms and cut into Bezier pieces. Pairs of
// pieces whose control-point boxes overlap are subdivided (the larger of the two halved)
// until both are small; from every small pair a damped Newton (Levenberg-Marquardt)
// iteration on C(t) - S(u, v) = 0 looks for a root. Roots are then sorted along the
// curve and grouped: two roots are one when their points coincide, or when the curve
// point halfway between them also lies on the surface.
#include "platform/host/geometry/opennurbs_intersect.h"

#include "platform/host/base/opennurbs_line.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_bspline.h"
#include "platform/host/geometry/zh_closest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Subdivision stops for a pair of pieces when both boxes are below this fraction of the
// input's size; Newton takes over from there.
constexpr double kLeafFraction = 1.0e-3;
// Bounds on the work of one call: pairs examined and Newton starts.
constexpr long kPairLimit = 400000;
// Once more than kPairLimit pairs have been examined, the overlapping pairs still waiting go to
// Newton unsplit. After kSeedLimit starts, further pairs are skipped and the call goes on with
// those it has.
constexpr size_t kSeedLimit = 20000;
// Overlaps shorter than this fraction of the input's size are reported as points.
constexpr double kOverlapFraction = 1.0e-4;

// Axis-aligned box of a piece's control points. With positive weights a Bezier piece lies inside
// the hull of its control points, so two boxes that are apart rule out an intersection without
// evaluating anything.
struct Box {
    double mn[3], mx[3];
    double Diagonal() const
    {
        return std::sqrt((mx[0] - mn[0]) * (mx[0] - mn[0]) + (mx[1] - mn[1]) * (mx[1] - mn[1]) +
                         (mx[2] - mn[2]) * (mx[2] - mn[2]));
    }
};

// h holds count homogeneous points, which are projected to three coordinates each before
// measuring. count must be at least 1, because the box starts from point 0.
bool BoxOf(int dim, bool rat, const double* h, int count, Box& b)
{
    std::vector<double> p(static_cast<size_t>(3 * count));
    if (!zh::ToEuclidean3(dim, rat, h, count, p.data())) return false;
    for (int c = 0; c < 3; ++c) b.mn[c] = b.mx[c] = p[static_cast<size_t>(c)];
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            const double x = p[static_cast<size_t>(3 * i + c)];
            // Needed because std::min and std::max would keep the old bound when x is NaN, and the
            // bad point would go unnoticed.
            if (!std::isfinite(x)) return false;
            b.mn[c] = std::min(b.mn[c], x);
            b.mx[c] = std::max(b.mx[c], x);
        }
    return true;
}

// Touching boxes count as overlapping, and eps widens the test, so flat boxes (a line lying in a
// plane, say) are not lost to rounding.
bool Overlap(const Box& a, const Box& b, double eps)
{
    for (int c = 0; c < 3; ++c)
        if (a.mn[c] > b.mx[c] + eps || b.mn[c] > a.mx[c] + eps) return false;
    return true;
}

// A Bezier piece of the curve over [t0, t1], a node in a binary tree stored flat in m_cp.
struct CurvePiece {
    double t0, t1;
    int depth;
    std::vector<double> h;  // order rows of cvdim homogeneous values
    Box box;
    // Indices of the two halves in m_cp, or -1 while unsplit. They are indices and not pointers
    // because m_cp reallocates as it grows.
    int kid[2] = {-1, -1};
};

// A Bezier piece of the surface over [u0, u1] x [v0, v1], kept as a tree in m_sp in the same way
// as CurvePiece.
struct Patch {
    double u0, u1, v0, v1;
    int depth;
    // Value q of the point in row r, column c sits at (r * ov + c) * cvdim + q. With ov = 4 and
    // cvdim = 3, the point r = 1, c = 2 starts at 18.
    std::vector<double> h;  // [r (u)][c (v)][cvdim]
    Box box;
    int kid[2] = {-1, -1};
};

// A converged Newton result: A is the curve point at t, B the surface point at (u, v), and resid
// the distance between them.
struct Root {
    double t, u, v, resid;
    ON_3dPoint A, B;
};

// Serves one Run per object: the piece lists are appended to and not cleared. It keeps references,
// so both NURBS forms must outlive it.
class Intersector {
public:
    Intersector(const ON_NurbsCurve& c, const ON_NurbsSurface& s) : m_c(c), m_s(s) {}

    // Appends the events (curve parameters of the NURBS forms); false for input it cannot take.
    bool Run(double tol, double overlap_tol, std::vector<ON_X_EVENT>& out);

private:
    bool Decompose();
    bool SplitCurve(int i);
    bool SplitPatch(int i);
    bool Eval(double t, double u, double v, double F[3], double J[3][3]) const;
    // Damped Newton from (t, u, v); the residual |C - S| out.
    bool Solve(double& t, double& u, double& v, double& resid) const;
    // Distance from C(t) to the surface near (u, v), by the same damped iteration with t fixed.
    double OnSurface(double t, double& u, double& v) const;
    // Moves the root r (on the surface) towards the parameter toward as far as the curve
    // stays on the surface within on_tol.
    void RefineOverlapEnd(Root& r, double toward, double on_tol) const;

    const ON_NurbsCurve& m_c;
    const ON_NurbsSurface& m_s;
    // Dimension and homogeneous row size of the curve, then of the surface; a rational form has
    // one more value per row than its dimension.
    int m_cdim = 0, m_ccs = 0, m_sdim = 0, m_scs = 0;
    std::vector<CurvePiece> m_cp;
    std::vector<Patch> m_sp;
    // The pieces made by Decompose fill the front of m_cp and m_sp up to these counts; halves made
    // later follow them.
    int m_curveRoots = 0, m_patchRoots = 0;
    // Diagonal of the box around both inputs. The tolerances and the leaf size derive from it, so
    // results don't depend on the model's units.
    double m_scale = 1.0;
    // Domains of t, u and v, to which the Newton steps are clamped. Run sets them before the first
    // Solve or OnSurface.
    ON_Interval m_cd, m_ud, m_vd;
};

// Cuts both forms at their knots into Bezier pieces, which become the roots of the two trees.
// False when a conversion fails, a control point is not finite, or either side has no span of
// positive length.
bool Intersector::Decompose()
{
    m_cdim = m_c.m_dim;
    m_ccs = m_c.CVSize();
    m_sdim = m_s.m_dim;
    m_scs = m_s.CVSize();
    const int k = m_c.m_order;
    // In this knot convention the domain runs from knot[order - 2] to knot[cv_count - 1]. A cubic
    // with 5 control points has i = 2 and 3, so two candidate spans.
    for (int i = k - 2; i < m_c.m_cv_count - 1; ++i) {
        const double a = m_c.m_knot[static_cast<size_t>(i)], b = m_c.m_knot[static_cast<size_t>(i + 1)];
        // Repeated knots give zero-length spans, which hold no piece of curve. The negated test
        // drops a NaN knot as well.
        if (!(a < b)) continue;
        CurvePiece p{a, b, 0, std::vector<double>(static_cast<size_t>(k * m_ccs)), Box{}, {-1, -1}};
        if (!zh::SpanToBezier(k, m_ccs, m_c.m_knot.data(), m_c.m_cv.data(), m_c.m_cv_stride, i, p.h.data()))
            return false;
        if (!BoxOf(m_cdim, m_c.m_is_rat, p.h.data(), k, p.box)) return false;
        m_cp.push_back(std::move(p));
    }
    m_curveRoots = static_cast<int>(m_cp.size());

    const int ou = m_s.m_order[0], ov = m_s.m_order[1], cs = m_scs;
    const int pu = ou - 1, pv = ov - 1;
    std::vector<double> tmp(static_cast<size_t>(ou * cs)), col(tmp.size());
    for (int iu = ou - 2; iu < m_s.m_cv_count[0] - 1; ++iu) {
        const double a0 = m_s.m_knot[0][static_cast<size_t>(iu)], a1 = m_s.m_knot[0][static_cast<size_t>(iu + 1)];
        if (!(a0 < a1)) continue;
        for (int iv = ov - 2; iv < m_s.m_cv_count[1] - 1; ++iv) {
            const double b0 = m_s.m_knot[1][static_cast<size_t>(iv)], b1 = m_s.m_knot[1][static_cast<size_t>(iv + 1)];
            if (!(b0 < b1)) continue;
            Patch p{a0, a1, b0, b1, 0, std::vector<double>(static_cast<size_t>(ou * ov * cs)), Box{}, {-1, -1}};
            double* patch = p.h.data();
            // The v-Bezier of each of the order-u rows, then the u-Bezier of each column.
            for (int r = 0; r <= pu; ++r) {
                // Span iu is shaped by control rows iu - pu + 1 to iu + 1, and span iv likewise in
                // v. For a cubic with iu = 2 these are rows 0 to 3. The knots passed along start
                // at the same index.
                const double* c0 = m_s.CV(iu - pu + 1 + r, iv - pv + 1);
                if (!c0 || !zh::PieceToBezier(ov, cs, m_s.m_knot[1].data() + (iv - pv + 1), c0, m_s.m_cv_stride[1],
                                              patch + r * ov * cs))
                    return false;
            }
            // This pass reads the v-Bezier rows just written, so it must come second. A column is
            // not contiguous in patch, so it is gathered in tmp, converted into col and scattered
            // back.
            for (int c = 0; c <= pv; ++c) {
                for (int r = 0; r <= pu; ++r)
                    for (int q = 0; q < cs; ++q) tmp[static_cast<size_t>(r * cs + q)] = patch[(r * ov + c) * cs + q];
                if (!zh::PieceToBezier(ou, cs, m_s.m_knot[0].data() + (iu - pu + 1), tmp.data(), cs, col.data()))
                    return false;
                for (int r = 0; r <= pu; ++r)
                    for (int q = 0; q < cs; ++q) patch[(r * ov + c) * cs + q] = col[static_cast<size_t>(r * cs + q)];
            }
            if (!BoxOf(m_sdim, m_s.m_is_rat, patch, ou * ov, p.box)) return false;
            m_sp.push_back(std::move(p));
        }
    }
    m_patchRoots = static_cast<int>(m_sp.size());
    return m_curveRoots > 0 && m_patchRoots > 0;
}

// Halves piece i at its parameter midpoint. One piece meets many patches during the search, so the
// halves are stored and a repeated call returns at once.
bool Intersector::SplitCurve(int i)
{
    if (m_cp[static_cast<size_t>(i)].kid[0] >= 0) return true;
    const int k = m_c.m_order;
    CurvePiece L, R;
    {
        // The reference p must be gone before the push_backs below, which can reallocate m_cp; the
        // inner block ends its life in time.
        const CurvePiece& p = m_cp[static_cast<size_t>(i)];
        // A Bezier piece maps linearly onto [t0, t1], so splitting at the local value 0.5 matches
        // this midpoint.
        const double tm = 0.5 * (p.t0 + p.t1);
        L.t0 = p.t0; L.t1 = tm; R.t0 = tm; R.t1 = p.t1;
        L.depth = R.depth = p.depth + 1;
        L.h.resize(p.h.size());
        R.h.resize(p.h.size());
        zh::SplitBezier(k, m_ccs, p.h.data(), 0.5, L.h.data(), R.h.data());
    }
    if (!BoxOf(m_cdim, m_c.m_is_rat, L.h.data(), k, L.box) || !BoxOf(m_cdim, m_c.m_is_rat, R.h.data(), k, R.box))
        return false;
    const int li = static_cast<int>(m_cp.size());
    m_cp.push_back(std::move(L));
    m_cp.push_back(std::move(R));
    // The parent is indexed afresh, since the insertions may have moved it. Setting kid[0] last,
    // after both halves exist, is what marks the piece as split.
    m_cp[static_cast<size_t>(i)].kid[0] = li;
    m_cp[static_cast<size_t>(i)].kid[1] = li + 1;
    return true;
}

// The surface counterpart of SplitCurve: it halves patch i in one direction, u or v, and stores
// the halves for reuse by other curve pieces.
bool Intersector::SplitPatch(int i)
{
    if (m_sp[static_cast<size_t>(i)].kid[0] >= 0) return true;
    const int ou = m_s.m_order[0], ov = m_s.m_order[1], cs = m_scs;
    const int pu = ou - 1, pv = ov - 1;
    Patch L, R;
    {
        const Patch& p = m_sp[static_cast<size_t>(i)];
        // Halve across the direction in which the control net is longer.
        std::vector<double> pts(static_cast<size_t>(ou * ov * 3));
        if (!zh::ToEuclidean3(m_sdim, m_s.m_is_rat, p.h.data(), ou * ov, pts.data())) return false;
        // The longest step between neighbouring control points in each direction, measured in 3-D
        // after removing the weights.
        double lenU = 0.0, lenV = 0.0;
        for (int r = 0; r <= pu; ++r)
            for (int c = 0; c <= pv; ++c) {
                const double* q = &pts[static_cast<size_t>((r * ov + c) * 3)];
                if (r < pu) {
                    const double* w = &pts[static_cast<size_t>(((r + 1) * ov + c) * 3)];
                    lenU = std::max(lenU, std::hypot(std::hypot(w[0] - q[0], w[1] - q[1]), w[2] - q[2]));
                }
                if (c < pv) {
                    const double* w = &pts[static_cast<size_t>((r * ov + c + 1) * 3)];
                    lenV = std::max(lenV, std::hypot(std::hypot(w[0] - q[0], w[1] - q[1]), w[2] - q[2]));
                }
            }
        // The longest step times the number of steps bounds the net's length in that direction.
        // With lenU = 4, pu = 1 and lenV = 2, pv = 3 it compares 4 with 6 and splits v; a tie
        // splits u.
        const bool splitU = lenU * pu >= lenV * pv;
        L = Patch{p.u0, p.u1, p.v0, p.v1, p.depth + 1, std::vector<double>(p.h.size()), Box{}, {-1, -1}};
        // Both halves start with the parent's full ranges and a buffer of its size; below, one
        // range is cut and the buffers are filled.
        R = L;
        if (splitU) {
            const double um = 0.5 * (p.u0 + p.u1);
            L.u1 = um;
            R.u0 = um;
            std::vector<double> tmp(static_cast<size_t>(ou * cs)), l1(tmp.size()), r1(tmp.size());
            for (int c = 0; c <= pv; ++c) {
                for (int r = 0; r <= pu; ++r)
                    for (int q = 0; q < cs; ++q) tmp[static_cast<size_t>(r * cs + q)] = p.h[static_cast<size_t>((r * ov + c) * cs + q)];
                zh::SplitBezier(ou, cs, tmp.data(), 0.5, l1.data(), r1.data());
                for (int r = 0; r <= pu; ++r)
                    for (int q = 0; q < cs; ++q) {
                        L.h[static_cast<size_t>((r * ov + c) * cs + q)] = l1[static_cast<size_t>(r * cs + q)];
                        R.h[static_cast<size_t>((r * ov + c) * cs + q)] = r1[static_cast<size_t>(r * cs + q)];
                    }
            }
        } else {
            const double vm = 0.5 * (p.v0 + p.v1);
            L.v1 = vm;
            R.v0 = vm;
            // Rows along v are contiguous, so each one is split straight from the parent's buffer
            // without the gathering that columns need.
            for (int r = 0; r <= pu; ++r)
                zh::SplitBezier(ov, cs, p.h.data() + r * ov * cs, 0.5, L.h.data() + r * ov * cs, R.h.data() + r * ov * cs);
        }
    }
    if (!BoxOf(m_sdim, m_s.m_is_rat, L.h.data(), ou * ov, L.box) || !BoxOf(m_sdim, m_s.m_is_rat, R.h.data(), ou * ov, R.box))
        return false;
    const int li = static_cast<int>(m_sp.size());
    m_sp.push_back(std::move(L));
    m_sp.push_back(std::move(R));
    m_sp[static_cast<size_t>(i)].kid[0] = li;
    m_sp[static_cast<size_t>(i)].kid[1] = li + 1;
    return true;
}

// Gives F = C(t) - S(u, v) and its Jacobian, with columns for t, u and v. The surface is
// subtracted, hence the minus signs on Su and Sv. False when either evaluation fails or F is not
// finite.
bool Intersector::Eval(double t, double u, double v, double F[3], double J[3][3]) const
{
    ON_3dPoint C, S;
    ON_3dVector Ct, Su, Sv;
    if (!m_c.Ev1Der(t, C, Ct) || !m_s.Ev1Der(u, v, S, Su, Sv)) return false;
    for (int r = 0; r < 3; ++r) {
        F[r] = C[r] - S[r];
        J[r][0] = Ct[r];
        J[r][1] = -Su[r];
        J[r][2] = -Sv[r];
    }
    return std::isfinite(F[0]) && std::isfinite(F[1]) && std::isfinite(F[2]);
}

// Solves the symmetric positive definite 3x3 system M d = g by Cholesky; false when M is
// not positive definite in working precision.
bool SolveSpd(int n, double M[3][3], const double g[3], double d[3])
{
    double L[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = M[i][j];
            for (int k = 0; k < j; ++k) s -= L[i][k] * L[j][k];
            if (i == j) {
                // A pivot that is zero, negative or NaN ends the factorization; the callers answer
                // by raising the damping and trying again.
                if (!(s > 0.0)) return false;
                L[i][i] = std::sqrt(s);
            } else {
                L[i][j] = s / L[j][j];
            }
        }
    // Forward substitution solves L y = g, then the backward loop solves L^T d = y.
    double y[3];
    for (int i = 0; i < n; ++i) {
        double s = g[i];
        for (int k = 0; k < i; ++k) s -= L[i][k] * y[k];
        y[i] = s / L[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = y[i];
        for (int k = i + 1; k < n; ++k) s -= L[k][i] * d[k];
        d[i] = s / L[i][i];
    }
    return std::isfinite(d[0]) && (n < 2 || std::isfinite(d[1])) && (n < 3 || std::isfinite(d[2]));
}

double Clamp(double x, const ON_Interval& d) { return x < d[0] ? d[0] : (x > d[1] ? d[1] : x); }

// Each iteration solves the damped normal equations (J^T J + damping) d = -J^T F. True means that
// the iteration ran, not that it reached a root, so the caller must test resid. On false the
// arguments keep their values.
bool Intersector::Solve(double& t, double& u, double& v, double& resid) const
{
    double x[3] = {t, u, v};
    const ON_Interval* dom[3] = {&m_cd, &m_ud, &m_vd};
    double F[3], J[3][3];
    if (!Eval(x[0], x[1], x[2], F, J)) return false;
    double r2 = F[0] * F[0] + F[1] * F[1] + F[2] * F[2];
    // A tiny start value makes the first steps almost pure Gauss-Newton, which converges fast near
    // a regular root.
    double lambda = 1.0e-9;
    // Squared because r2 is a squared distance. Below about 1e-15 of the size, further steps would
    // chase rounding noise.
    const double floor2 = (1.0e-15 * m_scale) * (1.0e-15 * m_scale);
    for (int it = 0; it < 80 && r2 > floor2; ++it) {
        double A[3][3], g[3];
        for (int i = 0; i < 3; ++i) {
            g[i] = 0.0;
            // g is minus the gradient of half the squared residual, so a strongly damped step
            // points downhill.
            for (int r = 0; r < 3; ++r) g[i] -= J[r][i] * F[r];
            for (int j = 0; j < 3; ++j) {
                A[i][j] = 0.0;
                for (int r = 0; r < 3; ++r) A[i][j] += J[r][i] * J[r][j];
            }
        }
        const double amax = std::max(A[0][0], std::max(A[1][1], A[2][2]));
        // With a zero Jacobian no direction reduces the residual, so this start is given up.
        if (!(amax > 0.0) || !std::isfinite(amax)) return false;
        bool accepted = false;
        double step = 0.0;
        for (int tries = 0; tries < 12 && !accepted; ++tries) {
            double M[3][3], d[3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) M[i][j] = A[i][j];
            // Damping in proportion to each diagonal entry suits parameters of different scale.
            // The amax term keeps the diagonal positive when a column vanishes, as Su does at a
            // surface pole.
            for (int i = 0; i < 3; ++i) M[i][i] += lambda * (A[i][i] + 1.0e-12 * amax);
            if (!SolveSpd(3, M, g, d)) {
                lambda *= 10.0;
                continue;
            }
            double y[3];
            step = 0.0;
            for (int i = 0; i < 3; ++i) {
                // The step is measured after clamping and relative to each domain's length, so the
                // part of a move that a domain edge cuts off does not count as progress.
                y[i] = Clamp(x[i] + d[i], *dom[i]);
                step = std::max(step, std::fabs(y[i] - x[i]) / std::max(dom[i]->Length(), 1e-300));
            }
            double F2[3], J2[3][3];
            if (Eval(y[0], y[1], y[2], F2, J2)) {
                const double q2 = F2[0] * F2[0] + F2[1] * F2[1] + F2[2] * F2[2];
                // A step is taken if it strictly lowers the residual, so r2 can't grow and x stays
                // the best point found.
                if (q2 < r2) {
                    for (int i = 0; i < 3; ++i) {
                        x[i] = y[i];
                        F[i] = F2[i];
                        for (int j = 0; j < 3; ++j) J[i][j] = J2[i][j];
                    }
                    r2 = q2;
                    accepted = true;
                    lambda = std::max(lambda * 0.1, 1.0e-15);
                    break;
                }
            }
            // A rejected step makes the next try shorter and closer to steepest descent. From
            // 1e-9, the twelfth try uses a lambda of about 100.
            lambda *= 10.0;
        }
        // Stops when twelve tries brought no gain, or when the accepted step is negligible against
        // the domains.
        if (!accepted || step < 1.0e-16) break;
    }
    t = x[0];
    u = x[1];
    v = x[2];
    resid = std::sqrt(r2);
    return true;
}

// Starts from the given u, v and writes back the best pair found. The result is a local minimum,
// so the start must be near the wanted part of the surface. A failed evaluation gives infinity,
// which fails a comparison with any finite tolerance.
double Intersector::OnSurface(double t, double& u, double& v) const
{
    ON_3dPoint C;
    if (!m_c.EvPoint(t, C)) return std::numeric_limits<double>::infinity();
    double x[2] = {u, v};
    const ON_Interval* dom[2] = {&m_ud, &m_vd};
    auto eval = [&](const double* p, double F[3], double J[3][2]) {
        ON_3dPoint S;
        ON_3dVector Su, Sv;
        if (!m_s.Ev1Der(p[0], p[1], S, Su, Sv)) return false;
        for (int r = 0; r < 3; ++r) {
            F[r] = C[r] - S[r];
            J[r][0] = -Su[r];
            J[r][1] = -Sv[r];
        }
        return true;
    };
    double F[3], J[3][2];
    if (!eval(x, F, J)) return std::numeric_limits<double>::infinity();
    double r2 = F[0] * F[0] + F[1] * F[1] + F[2] * F[2];
    double lambda = 1.0e-9;
    for (int it = 0; it < 40; ++it) {
        double A[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, g[3] = {0, 0, 0};
        for (int i = 0; i < 2; ++i) {
            for (int r = 0; r < 3; ++r) g[i] -= J[r][i] * F[r];
            for (int j = 0; j < 2; ++j)
                for (int r = 0; r < 3; ++r) A[i][j] += J[r][i] * J[r][j];
        }
        const double amax = std::max(A[0][0], A[1][1]);
        // A zero Jacobian ends the search but is not a failure, unlike in Solve: the distance at
        // the current u, v is still a valid answer.
        if (!(amax > 0.0)) break;
        bool accepted = false;
        for (int tries = 0; tries < 12 && !accepted; ++tries) {
            double M[3][3], d[3] = {0, 0, 0};
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) M[i][j] = A[i][j];
            for (int i = 0; i < 2; ++i) M[i][i] += lambda * (A[i][i] + 1.0e-12 * amax);
            if (SolveSpd(2, M, g, d)) {
                const double y[2] = {Clamp(x[0] + d[0], *dom[0]), Clamp(x[1] + d[1], *dom[1])};
                double F2[3], J2[3][2];
                if (eval(y, F2, J2)) {
                    const double q2 = F2[0] * F2[0] + F2[1] * F2[1] + F2[2] * F2[2];
                    if (q2 < r2) {
                        x[0] = y[0];
                        x[1] = y[1];
                        for (int r = 0; r < 3; ++r) {
                            F[r] = F2[r];
                            J[r][0] = J2[r][0];
                            J[r][1] = J2[r][1];
                        }
                        r2 = q2;
                        accepted = true;
                        lambda = std::max(lambda * 0.1, 1.0e-15);
                        break;
                    }
                }
            }
            lambda *= 10.0;
        }
        // No try came closer, so the point is nearest to working precision; the distance is
        // returned even when it is large.
        if (!accepted) break;
    }
    u = x[0];
    v = x[1];
    return std::sqrt(r2);
}

// toward may lie on either side of r.t, so one routine serves both ends of an overlap.
void Intersector::RefineOverlapEnd(Root& r, double toward, double on_tol) const
{
    double u = r.u, v = r.v;
    // If the point at toward is itself on the surface, the end moves there directly, as when the
    // overlap reaches the end of the curve's domain.
    if (OnSurface(toward, u, v) <= on_tol) {
        r.t = toward;
        r.u = u;
        r.v = v;
    } else {
        // Bisection keeps on at a parameter that passed and off at one that failed. With on = 0.4,
        // off = 1.0 and the true end at 0.6, the midpoints 0.7 and 0.55 narrow the range to [0.55,
        // 0.7].
        double on = r.t, off = toward;
        double bu = r.u, bv = r.v;
        for (int k = 0; k < 60 && on != off; ++k) {
            const double mid = 0.5 * (on + off);
            // The midpoint rounds to one of the ends once they are neighbouring doubles, so
            // nothing is left to halve.
            if (mid == on || mid == off) break;
            // Each trial starts from the surface parameters of the last point that passed, and a
            // failed trial leaves those unchanged.
            double mu = bu, mv = bv;
            if (OnSurface(mid, mu, mv) <= on_tol) {
                on = mid;
                bu = mu;
                bv = mv;
            } else {
                off = mid;
            }
        }
        r.t = on;
        r.u = bu;
        r.v = bv;
    }
    // The points are evaluated again so that they match the moved parameters; both stay as they
    // were if either evaluation fails.
    ON_3dPoint A, B;
    if (m_c.EvPoint(r.t, A) && m_s.EvPoint(r.u, r.v, B)) {
        r.A = A;
        r.B = B;
    }
}

// Works in order: pieces, size and tolerances, subdivision, Newton, grouping. Events are appended
// in the last stage, after every failure exit, so false leaves out unchanged. True with nothing
// appended means that no intersection was found.
bool Intersector::Run(double tol, double overlap_tol, std::vector<ON_X_EVENT>& out)
{
    if (!Decompose()) return false;
    m_cd = m_c.Domain();
    m_ud = m_s.Domain(0);
    m_vd = m_s.Domain(1);
    Box all = m_cp[0].box;
    for (const CurvePiece& p : m_cp)
        for (int c = 0; c < 3; ++c) {
            all.mn[c] = std::min(all.mn[c], p.box.mn[c]);
            all.mx[c] = std::max(all.mx[c], p.box.mx[c]);
        }
    for (const Patch& p : m_sp)
        for (int c = 0; c < 3; ++c) {
            all.mn[c] = std::min(all.mn[c], p.box.mn[c]);
            all.mx[c] = std::max(all.mx[c], p.box.mx[c]);
        }
    m_scale = all.Diagonal();
    if (!std::isfinite(m_scale)) return false;
    // Input shrunk to a single point has size zero; a size of 1 keeps the tolerances below
    // positive.
    if (!(m_scale > 0.0)) m_scale = 1.0;
    // A zero, negative or non-finite tol falls back to 1e-10 of the size. At size 100, tol = 0
    // gives 1e-8, while tol = 0.001 is used as it is.
    const double tol_abs = std::max(tol > 0.0 && std::isfinite(tol) ? tol : 0.0, 1.0e-10 * m_scale);
    // Staying on the surface is judged no more strictly than a root, so an accepted root also
    // passes the overlap test.
    const double on_tol = std::max(tol_abs, overlap_tol > 0.0 && std::isfinite(overlap_tol) ? overlap_tol : 0.0);
    const double leaf = kLeafFraction * m_scale;
    const double eps = tol_abs + 1.0e-12 * m_scale;

    // Subdivision of the pairs of pieces whose boxes overlap.
    std::vector<std::pair<int, int>> stack;
    // Pushed in reverse, so that the first curve piece and first patch are popped first.
    for (int i = m_curveRoots - 1; i >= 0; --i)
        for (int j = m_patchRoots - 1; j >= 0; --j) stack.emplace_back(i, j);
    std::vector<std::pair<int, int>> leaves;
    long pairs = 0;
    while (!stack.empty()) {
        const auto [ci, si] = stack.back();
        stack.pop_back();
        if (!Overlap(m_cp[static_cast<size_t>(ci)].box, m_sp[static_cast<size_t>(si)].box, eps)) continue;
        ++pairs;
        const double dc = m_cp[static_cast<size_t>(ci)].box.Diagonal();
        const double ds = m_sp[static_cast<size_t>(si)].box.Diagonal();
        // The depth caps end the splitting of pieces whose boxes don't shrink. A patch gets twice
        // the curve's depth because each split halves one of its two directions.
        const bool cLeaf = dc <= leaf || m_cp[static_cast<size_t>(ci)].depth >= 48;
        const bool sLeaf = ds <= leaf || m_sp[static_cast<size_t>(si)].depth >= 96;
        if ((cLeaf && sLeaf) || pairs > kPairLimit) {
            if (leaves.size() < kSeedLimit) leaves.emplace_back(ci, si);
            continue;
        }
        // Splits the curve when the patch is already small or the curve's box is at least as
        // large; otherwise the patch is split.
        if (!cLeaf && (sLeaf || dc >= ds)) {
            if (!SplitCurve(ci)) return false;
            // Taken after SplitCurve, which can reallocate m_cp; an earlier pointer could dangle.
            const int* kid = m_cp[static_cast<size_t>(ci)].kid;
            stack.emplace_back(kid[1], si);
            stack.emplace_back(kid[0], si);
        } else {
            if (!SplitPatch(si)) return false;
            const int* kid = m_sp[static_cast<size_t>(si)].kid;
            stack.emplace_back(ci, kid[1]);
            stack.emplace_back(ci, kid[0]);
        }
    }

    // Newton from the middle of every small pair.
    std::vector<Root> roots;
    for (const auto& [ci, si] : leaves) {
        const CurvePiece& c = m_cp[static_cast<size_t>(ci)];
        const Patch& p = m_sp[static_cast<size_t>(si)];
        Root r{0.5 * (c.t0 + c.t1), 0.5 * (p.u0 + p.u1), 0.5 * (p.v0 + p.v1), 0.0, {}, {}};
        // Newton may stop at a near miss, so the residual decides. Several leaves may reach the
        // same root; the duplicates are merged during grouping.
        if (!Solve(r.t, r.u, r.v, r.resid) || !(r.resid <= tol_abs)) continue;
        if (!m_c.EvPoint(r.t, r.A) || !m_s.EvPoint(r.u, r.v, r.B)) continue;
        roots.push_back(r);
    }
    // Grouping compares neighbours, so the roots must be in curve order; u and v break ties to
    // keep the order repeatable.
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.t != b.t) return a.t < b.t;
        if (a.u != b.u) return a.u < b.u;
        return a.v < b.v;
    });

    // Grouping along the curve.
    const double same = std::max(10.0 * tol_abs, 1.0e-9 * m_scale);
    size_t i = 0;
    while (i < roots.size()) {
        size_t j = i;
        // roots[i] to roots[j] form the current group, and best is its member with the smallest
        // residual.
        size_t best = i;
        while (j + 1 < roots.size()) {
            const Root& a = roots[j];
            const Root& b = roots[j + 1];
            // Each root is compared with the one just before it, not with the group's first, so a
            // long overlap is joined link by link.
            bool joined = a.A.DistanceTo(b.A) <= same;
            if (!joined) {
                // Between two separate crossings the curve normally leaves the surface and the
                // halfway test fails; along an overlap it holds.
                double u = 0.5 * (a.u + b.u), v = 0.5 * (a.v + b.v);
                joined = OnSurface(0.5 * (a.t + b.t), u, v) <= on_tol;
            }
            if (!joined) break;
            ++j;
            if (roots[j].resid < roots[best].resid) best = j;
        }
        ON_X_EVENT e;
        // Copies, because refinement moves them while the entries in roots still serve as bounds
        // for the neighbouring groups.
        Root first = roots[i];
        Root last = roots[j];
        // The group's extent decides its type. At size 100 with on_tol = 1e-8, first and last must
        // be more than 0.01 apart to count as an overlap.
        if (first.A.DistanceTo(last.A) > std::max(kOverlapFraction * m_scale, 10.0 * on_tol)) {
            // The overlap's ends lie between its outermost roots and the neighbouring roots
            // (or the domain's ends): bisect on whether the curve point is on the surface.
            const double lo = i > 0 ? roots[i - 1].t : m_cd[0];
            const double hi = j + 1 < roots.size() ? roots[j + 1].t : m_cd[1];
            RefineOverlapEnd(first, lo, on_tol);
            RefineOverlapEnd(last, hi, on_tol);
            e.m_type = ON_X_EVENT::csx_overlap;
            e.m_A[0] = first.A;
            e.m_A[1] = last.A;
            e.m_B[0] = first.B;
            e.m_B[1] = last.B;
            e.m_a[0] = first.t;
            e.m_a[1] = last.t;
            // m_b holds the surface parameters of the start in entries 0 and 1, and those of the
            // end in 2 and 3.
            e.m_b[0] = first.u;
            e.m_b[1] = first.v;
            e.m_b[2] = last.u;
            e.m_b[3] = last.v;
        } else {
            // A point event takes the most accurate root and fills both ends with it, so later
            // code can treat the two event types alike.
            const Root& r = roots[best];
            e.m_type = ON_X_EVENT::csx_point;
            e.m_A[0] = e.m_A[1] = r.A;
            e.m_B[0] = e.m_B[1] = r.B;
            e.m_a[0] = e.m_a[1] = r.t;
            e.m_b[0] = e.m_b[2] = r.u;
            e.m_b[1] = e.m_b[3] = r.v;
        }
        out.push_back(e);
        i = j + 1;
    }
    return true;
}

// Points are handled as three coordinates, hence the dimension range; the order must stay within
// zh::kMaxStackOrder.
bool CurveFormUsable(const ON_NurbsCurve& c)
{
    return c.IsValid() && c.m_dim >= 1 && c.m_dim <= 3 && c.m_order <= zh::kMaxStackOrder;
}

bool SurfaceFormUsable(const ON_NurbsSurface& s)
{
    return s.IsValid() && s.m_dim >= 1 && s.m_dim <= 3 && s.m_order[0] <= zh::kMaxStackOrder &&
           s.m_order[1] <= zh::kMaxStackOrder;
}

// The events of the NURBS forms, their parameters mapped back onto the objects' own
// parameters where the forms are parametrised differently (kind 2).
int IntersectForms(const ON_NurbsCurve& nc, int curveKind, const ON_Curve* curve, const ON_NurbsSurface& ns,
                   int surfaceKind, const ON_Surface* surface, double tol, double overlap_tol,
                   ON_SimpleArray<ON_X_EVENT>& x)
{
    // A return of 0 covers both unusable forms and no intersection; x is left as it was in either
    // case.
    if (!CurveFormUsable(nc) || !SurfaceFormUsable(ns)) return 0;
    std::vector<ON_X_EVENT> ev;
    Intersector xs(nc, ns);
    if (!xs.Run(tol, overlap_tol, ev)) return 0;
    for (ON_X_EVENT& e : ev) {
        for (int k = 0; k < 2; ++k) {
            if (curveKind == 2 && curve) {
                // The parameter comes from the closest point on the original curve to the event's
                // point. If that search fails, the NURBS form's parameter stays.
                double t = e.m_a[k];
                if (curve->GetClosestPoint(e.m_A[k], &t)) e.m_a[k] = t;
            }
            if (surfaceKind == 2 && surface) {
                // k = 0 uses entries 0 and 1 of m_b, k = 1 entries 2 and 3.
                double u = e.m_b[2 * k], v = e.m_b[2 * k + 1];
                if (surface->GetClosestPoint(e.m_B[k], &u, &v)) {
                    e.m_b[2 * k] = u;
                    e.m_b[2 * k + 1] = v;
                }
            }
        }
    }
    // The new parameters replace those that Run sorted by, so the order is restored; equal values
    // keep their sequence.
    if (curveKind == 2)
        std::stable_sort(ev.begin(), ev.end(), [](const ON_X_EVENT& a, const ON_X_EVENT& b) { return a.m_a[0] < b.m_a[0]; });
    // Events are added after whatever x already holds, and the result counts just the new ones.
    for (const ON_X_EVENT& e : ev) x.Append(e);
    return static_cast<int>(ev.size());
}

}  // namespace

// Without a NURBS form on either side the result is 0. The kinds ck and sk go along so that the
// events can be given back in the objects' own parameters.
int ON_Curve::IntersectSurface(const ON_Surface* surfaceB, ON_SimpleArray<ON_X_EVENT>& x,
                               double intersection_tolerance, double overlap_tolerance) const
{
    if (!surfaceB) return 0;
    ON_NurbsCurve nc;
    const int ck = GetNurbForm(nc);
    if (ck <= 0) return 0;
    ON_NurbsSurface ns;
    const int sk = surfaceB->GetNurbForm(ns);
    if (sk <= 0) return 0;
    return IntersectForms(nc, ck, this, ns, sk, surfaceB, intersection_tolerance, overlap_tolerance, x);
}

// Intersects the segment between from and to, not the infinite line, because the parameter is
// clamped to the form's domain.
int ON_Line::IntersectSurface(const ON_Surface* surfaceB, ON_SimpleArray<ON_X_EVENT>& x,
                              double intersection_tolerance, double overlap_tolerance) const
{
    if (!surfaceB || !IsValid()) return 0;
    // A degree 1 curve with two control points and knots 0 and 1, so an event's curve parameter is
    // the line's own: 0 at from, 0.5 halfway, 1 at to. That is why kind 1 and a null curve are
    // passed below.
    ON_NurbsCurve nc(3, false, 2, 2);
    nc.SetKnot(0, 0.0);
    nc.SetKnot(1, 1.0);
    nc.SetCV(0, from);
    nc.SetCV(1, to);
    ON_NurbsSurface ns;
    const int sk = surfaceB->GetNurbForm(ns);
    if (sk <= 0) return 0;
    return IntersectForms(nc, 1, nullptr, ns, sk, surfaceB, intersection_tolerance, overlap_tolerance, x);
}
