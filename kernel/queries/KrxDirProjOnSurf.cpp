/*
 * Finds where a line through a point, along a set direction, meets a surface or its offset, by
 * driving to zero the two components of surface point minus given point that lie across the
 * direction. A direction must be set first, since it supplies the frame for those components.
 * Sample points and normals are computed on the first projection and reused until the surface or
 * offset changes. Project picks up to two starting samples from them, while ProjectFrom starts at
 * the caller's parameters. Both then run the solver object, which calls back into the projector
 * and shares its point, frame and derivative fields.
 */
#include "kernel/queries/KrxDirProjOnSurf.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <limits>

namespace {

// Returned for both residuals outside the domain, so that such an iterate looks far worse than one
// inside.
constexpr double kOutsideResidual = 1e15;
// Bound on a squared distance, so a sample must lie within about 3.2e8 of the line to serve as a
// start.
constexpr double kGroupLimit = 1e17;
constexpr double kShortDirection = 1e-12;

// Sample parameters along one knot vector: with fewer than three distinct
// knots the ends and the thirds; otherwise every distinct knot plus the
// midpoints of the first and the last span.
void SampleParameters(const KrxKnotVector& knots, std::vector<double>& out) {
    out.clear();
    const int m = knots.GetNumberOfKnots();
    if (m < 1) {
        return;
    }
    const double a = knots.GetFirstKnot();
    const double b = knots.GetLastKnot();
    if (m < 3) {
        // Example: the two knots 0 and 3 give 0, 1, 2, 3.
        out = {a, (2.0 * a + b) / 3.0, (a + 2.0 * b) / 3.0, b};
        return;
    }
    out.reserve(static_cast<std::size_t>(m + 2));
    for (int i = 0; i < m; ++i) {
        out.push_back(knots.GetKnot(i));
        // Example: the knots 0, 1, 3 give 0, 0.5, 1, 2, 3. Each midpoint is pushed right after the
        // knot that opens its span, which keeps the list ascending.
        if (i == 0) {
            out.push_back(0.5 * (knots.GetKnot(0) + knots.GetKnot(1)));
        } else if (i == m - 2) {
            out.push_back(0.5 * (knots.GetKnot(m - 2) + knots.GetKnot(m - 1)));
        }
    }
}

bool Finite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

}  // namespace

KrxDirProjOnSurfSolver::KrxDirProjOnSurfSolver(KrxDirProjOnSurf* owner) : KrxFunctionMN(2, 2, 1, -1), m_owner(owner) {}

KrxDirProjOnSurfSolver::~KrxDirProjOnSurfSolver() = default;

// The stop flag is written here on each evaluation and read back through IsDone, which is how the
// projector ends a solve that stays outside the domain.
void KrxDirProjOnSurfSolver::Evaluate(const double* x, double* f) {
    m_owner->Residuals(x, f, m_stop);
}

void KrxDirProjOnSurfSolver::ComputeJacobian(const double* /*x*/, KrxFullMatrix& j) {
    // The solver always evaluates the residuals at a point before asking for
    // its Jacobian, so the stored derivatives belong to x.
    const KrxDirProjOnSurf& o = *m_owner;
    // The frame vectors and the point stay constant during a solve, so each derivative of a
    // residual is just a frame vector dotted with a surface derivative. Rows are residuals,
    // columns are u and v.
    j.Set(0, 0, o.m_e1.Dot(o.m_Su));
    j.Set(0, 1, o.m_e1.Dot(o.m_Sv));
    j.Set(1, 0, o.m_e2.Dot(o.m_Su));
    j.Set(1, 1, o.m_e2.Dot(o.m_Sv));
}

KrxDirProjOnSurf::KrxDirProjOnSurf() = default;

KrxDirProjOnSurf::KrxDirProjOnSurf(KrxNurbsDiPar* surface, bool unbounded)
    : m_surface(surface), m_unbounded(unbounded ? 1 : 0) {}

// The solver is owned here and created by the first solve; it is null if none ran.
KrxDirProjOnSurf::~KrxDirProjOnSurf() {
    delete m_solver;
}

void KrxDirProjOnSurf::SetSurface(KrxNurbsDiPar* surface, bool unbounded) {
    m_surface = surface;
    m_unbounded = unbounded ? 1 : 0;
    // The knots, bounds and sample points all belong to the old surface. Samples are rebuilt only
    // after this call or SetOffset, so a surface altered in place needs one of them again.
    m_sampled = 0;
}

void KrxDirProjOnSurf::SetOffset(double offset) {
    m_offset = offset;
    m_sampled = 0;
}

void KrxDirProjOnSurf::SetDirection(const Krx3DVector& direction) {
    const double length = direction.Length();
    m_frameValid = false;
    // The negated comparison also catches a NaN length. The direction is then stored unscaled and
    // the frame stays invalid, which makes later projections fail until a usable direction is set.
    if (!(length >= kShortDirection) || !std::isfinite(length)) {
        m_direction = direction;
        return;
    }
    m_direction = direction * (1.0 / length);
    double e1[3];
    double e2[3];
    Vec3OrthonormalPairOfUnit(m_direction.GetData(), e1, e2);
    m_e1 = Krx3DVector(e1);
    m_e2 = Krx3DVector(e2);
    m_frameValid = true;
}

// The null test must come before the dimension is read.
bool KrxDirProjOnSurf::Usable() const {
    return m_surface != nullptr && m_frameValid && m_surface->GetDimension() == 3 && Finite(m_point) &&
           std::isfinite(m_offset);
}

void KrxDirProjOnSurf::Residuals(const double* uv, double* f, unsigned char& stop) {
    stop = 0;
    if (!m_unbounded) {
        // Bounds are ordered low u, low v, high u, high v. Written as a negated inside test, so a
        // NaN parameter counts as outside.
        if (!(uv[0] >= m_bounds[0] && uv[0] <= m_bounds[2] && uv[1] >= m_bounds[1] && uv[1] <= m_bounds[3])) {
            f[0] = f[1] = kOutsideResidual;
            ++m_outOfRange;
            stop = m_outOfRange > 3 ? 1 : 0;
            return;
        }
        // One evaluation inside restarts the count, so only an unbroken run outside stops the
        // solve.
        m_outOfRange = 0;
    }
    if (m_offset == 0.0) {
        m_surface->EvaluateRaw(uv, true, true, m_S, m_Su, m_Sv);
    } else {
        double n[3], nu[3], nv[3], Suu[3], Suv[3], Svv[3], nuu[3], nuv[3], nvv[3];
        m_surface->EvaluateNormalDerivativesSided(uv, true, true, m_S, n, m_Su, m_Sv, nu, nv, Suu, Suv, Svv, nuu, nuv,
                                                  nvv);
        for (int k = 0; k < 3; ++k) {
            // The offset point is S + d n, so its derivatives are Su + d nu and Sv + d nv. They
            // must be adjusted together with the point, or the Jacobian would not match the
            // residuals.
            m_S[k] += m_offset * n[k];
            m_Su[k] += m_offset * nu[k];
            m_Sv[k] += m_offset * nv[k];
        }
    }
    const Krx3DVector w(m_S[0] - m_point.GetX(), m_S[1] - m_point.GetY(), m_S[2] - m_point.GetZ());
    f[0] = m_e1.Dot(w);
    f[1] = m_e2.Dot(w);
}

void KrxDirProjOnSurf::PrepareSamples() {
    const KrxKnotVector& ku = m_surface->GetKnotVectorU();
    const KrxKnotVector& kv = m_surface->GetKnotVectorV();
    // ProjectFrom relies on these bounds too, which is why it prepares the samples although it
    // does not choose a start from them.
    m_bounds[0] = ku.GetFirstKnot();
    m_bounds[1] = kv.GetFirstKnot();
    m_bounds[2] = ku.GetLastKnot();
    m_bounds[3] = kv.GetLastKnot();
    SampleParameters(ku, m_sampleU);
    SampleParameters(kv, m_sampleV);
    const int nu = static_cast<int>(m_sampleU.size());
    const int nv = static_cast<int>(m_sampleV.size());
    m_samplePoints.Resize(nu, nv, 3, false);
    m_sampleNormals.Resize(nu, nv, 3, false);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double uv[2] = {m_sampleU[i], m_sampleV[j]};
            // The normal is extrapolated at a collapsed edge or pole; where
            // none can be formed the sample faces no side.
            double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3], Suu[3], Suv[3], Svv[3], Nuu[3], Nuv[3], Nvv[3];
            if (!m_surface->EvaluateNormalDerivativesSided(uv, true, true, S, N, Su, Sv, Nu, Nv, Suu, Suv, Svv, Nuu,
                                                           Nuv, Nvv)) {
                m_surface->EvaluateRaw(uv, true, true, S);
                N[0] = N[1] = N[2] = 0.0;
            }
            Krx3DVector n(N);
            // A zero normal leaves the sample on the base surface, even with an offset, and puts
            // it in the back group.
            if (!std::isfinite(n.Length())) {
                n = Krx3DVector();
            }
            if (m_offset != 0.0) {
                for (int k = 0; k < 3; ++k) {
                    S[k] += m_offset * n.GetData()[k];
                }
            }
            m_samplePoints.SetXYZ(S[0], S[1], S[2], i, j);
            m_sampleNormals.SetXYZ(n, i, j);
        }
    }
    m_sampled = 1;
}

int KrxDirProjOnSurf::SelectStarts(double* uv) {
    const int nu = static_cast<int>(m_sampleU.size());
    const int nv = static_cast<int>(m_sampleV.size());
    double bestFront = std::numeric_limits<double>::infinity();
    double bestBack = bestFront;
    int front[2] = {-1, -1};
    int back[2] = {-1, -1};
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double* q = m_samplePoints.GetVectorPointer(i, j);
            const double* n = m_sampleNormals.GetVectorPointer(i, j);
            const Krx3DVector w(q[0] - m_point.GetX(), q[1] - m_point.GetY(), q[2] - m_point.GetZ());
            const double a = m_e1.Dot(w);
            const double b = m_e2.Dot(w);
            // Squared distance of the sample from the line; the part along the direction drops
            // out. A NaN here fails both comparisons below, so such a sample is never chosen.
            const double g = a * a + b * b;
            const double facing = m_direction.Dot(n);
            if (facing < 0.0) {
                if (g < bestFront) {
                    bestFront = g;
                    front[0] = i;
                    front[1] = j;
                }
            } else if (g < bestBack) {
                bestBack = g;
                back[0] = i;
                back[1] = j;
            }
        }
    }
    const bool hasFront = front[0] >= 0 && bestFront < kGroupLimit;
    const bool hasBack = back[0] >= 0 && bestBack < kGroupLimit;
    if (hasFront) {
        uv[0] = m_sampleU[front[0]];
        uv[1] = m_sampleV[front[1]];
        if (hasBack) {
            // The second start is parked in the member that later holds the second solution;
            // Project solves it in place.
            m_second[0] = m_sampleU[back[0]];
            m_second[1] = m_sampleV[back[1]];
            return 2;
        }
        return 1;
    }
    if (hasBack) {
        uv[0] = m_sampleU[back[0]];
        uv[1] = m_sampleV[back[1]];
        return 1;
    }
    return 0;
}

bool KrxDirProjOnSurf::SolveFrom(double* uv) {
    if (m_solver == nullptr) {
        m_solver = new KrxDirProjOnSurfSolver(this);
    }
    // The count must not carry over from an earlier solve, or the second start could be stopped
    // too early.
    m_outOfRange = 0;
    return m_solver->Solve(uv) == 1;
}

int KrxDirProjOnSurf::Project(const Krx3DPoint& point, double* uv) {
    m_point = point;
    if (!Usable()) {
        return 0;
    }
    if (!m_sampled) {
        PrepareSamples();
    }
    // Works on a copy, so uv is left as given when no start is found. Otherwise it receives the
    // last iterate, even if the result is 0.
    double first[2] = {uv[0], uv[1]};
    const int starts = SelectStarts(first);
    if (starts == 0) {
        return 0;
    }
    const bool firstOk = SolveFrom(first);
    uv[0] = first[0];
    uv[1] = first[1];
    if (starts == 1) {
        return firstOk ? 1 : 0;
    }
    const bool secondOk = SolveFrom(m_second);
    if (!secondOk) {
        return firstOk ? 1 : 0;
    }
    // Only the back start converged, so its answer moves into uv and is reported as the single
    // solution.
    if (!firstOk) {
        uv[0] = m_second[0];
        uv[1] = m_second[1];
        return 1;
    }
    const double du = m_second[0] - uv[0];
    const double dv = m_second[1] - uv[1];
    // Both starts may reach the same foot. With the tolerance of 1e-8, solutions differing by 6e-9
    // in u and in v give 7.2e-17, not above 1e-16, and count as one.
    return du * du + dv * dv > m_tolerance * m_tolerance ? 2 : 1;
}

int KrxDirProjOnSurf::ProjectAlong(const Krx3DPoint& point, const Krx3DVector& direction, double* uv) {
    SetDirection(direction);
    return Project(point, uv);
}

bool KrxDirProjOnSurf::ProjectFrom(const Krx3DPoint& point, double* uv) {
    m_point = point;
    if (!Usable() || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        return false;
    }
    if (!m_sampled) {
        PrepareSamples();
    }
    return SolveFrom(uv);
}

bool KrxDirProjOnSurf::ProjectAlongFrom(const Krx3DPoint& point, const Krx3DVector& direction, double* uv) {
    SetDirection(direction);
    return ProjectFrom(point, uv);
}
