#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"

#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {
double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

KrxRadiusOrChordEdgeFunc::KrxRadiusOrChordEdgeFunc(int n) : KrxFunctionMN(n, n, 1, -1) {}

void KrxRadiusOrChordEdgeFunc::SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_first = surface;
    m_reverseFirst = !keepSide;
    m_free[0] = m_free[1] = true;
}

void KrxRadiusOrChordEdgeFunc::SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_second = surface;
    m_reverseSecond = !keepSide;
    m_free[2] = m_free[3] = true;
}

void KrxRadiusOrChordEdgeFunc::SetFirstDomain(double u0, double u1, double v0, double v1) {
    const double d[4] = {u0, u1, v0, v1};
    std::copy(d, d + 4, m_firstDomain);
}

void KrxRadiusOrChordEdgeFunc::SetSecondDomain(double u0, double u1, double v0, double v1) {
    const double d[4] = {u0, u1, v0, v1};
    std::copy(d, d + 4, m_secondDomain);
}

void KrxRadiusOrChordEdgeFunc::SetFirstSurfaceEdge(bool alongU, double value, double low, double high) {
    m_free[0] = !alongU;
    m_free[1] = alongU;
    m_free[2] = m_free[3] = true;
    if (alongU) {
        m_fixedU = value;
    } else {
        m_fixedV = value;
    }
    m_edgeLow = low;
    m_edgeHigh = high;
    m_edgeIndex = 0;
    m_otherDomain = m_secondDomain;
}

void KrxRadiusOrChordEdgeFunc::SetSecondSurfaceEdge(bool alongU, double value, double low, double high) {
    m_free[2] = !alongU;
    m_free[3] = alongU;
    m_free[0] = m_free[1] = true;
    if (alongU) {
        m_fixedU = value;
    } else {
        m_fixedV = value;
    }
    m_edgeLow = low;
    m_edgeHigh = high;
    m_edgeIndex = 2;
    m_otherDomain = m_firstDomain;
}

void KrxRadiusOrChordEdgeFunc::SetChord(double chord) {
    m_chord = chord;
    m_chordMode = true;
    m_radiusMode = false;
}

void KrxRadiusOrChordEdgeFunc::SetRadius(double radius) {
    m_radius = radius;
    m_radiusMode = true;
    m_chordMode = false;
}

void KrxRadiusOrChordEdgeFunc::FullParameters(const double* x, double* uv) const {
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_free[i]) {
            uv[i] = x[k++];
        } else {
            uv[i] = (i % 2 == 0) ? m_fixedU : m_fixedV;
        }
    }
}

void KrxRadiusOrChordEdgeFunc::EvaluateSides(const double* x, Side& a, Side& b) const {
    if (m_first == nullptr || m_second == nullptr) {
        throw HevKrException();
    }
    double uv[4];
    FullParameters(x, uv);
    auto side = [](const KrxNurbsDiPar* s, const double* p, bool reverse, Side& out) {
        if (!s->EvaluateNormalDerivativesSided(p, true, true, out.P, out.N, out.Pu, out.Pv, out.Nu, out.Nv, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr)) {
            throw HevKrException();
        }
        if (reverse) {
            Vec3Negate(out.N);
            Vec3Negate(out.Nu);
            Vec3Negate(out.Nv);
        }
    };
    side(m_first, uv, m_reverseFirst, a);
    side(m_second, uv + 2, m_reverseSecond, b);
}

void KrxRadiusOrChordEdgeFunc::KeepState(const double* x, const Side& a, const Side& b) {
    for (int c = 0; c < 3; ++c) {
        m_mid[c] = (a.P[c] + b.P[c]) / 2;
    }
    Vec3Cross(a.N, b.N, m_cross);
    m_edgeParameter = x[m_edgeIndex];
    if (m_edgeIndex == 0) {
        m_otherUV[0] = x[1];
        m_otherUV[1] = x[2];
    } else {
        m_otherUV[0] = x[0];
        m_otherUV[1] = x[1];
    }
}

void KrxRadiusOrChordEdgeFunc::Evaluate(const double* x, double* f) {
    Side a, b;
    EvaluateSides(x, a, b);
    double r = m_radius;
    m_degenerate = false;
    if (m_chordMode) {
        const double q = 2.0 * (1.0 - Dot3(a.N, b.N));
        if (!(q > 1e-24)) {
            // Coinciding normals: no finite radius; the solve is stopped.
            m_degenerate = true;
            r = 0.0;
        } else {
            r = m_chord / std::sqrt(q);
        }
    }
    for (int c = 0; c < 3; ++c) {
        f[c] = r * a.N[c] + a.P[c] - b.P[c] - r * b.N[c];
    }
    for (int c = 3; c < GetResidualCount(); ++c) {
        f[c] = 0.0;
    }
    m_residualNorm = std::sqrt(Dot3(f, f));
    KeepState(x, a, b);
}

void KrxRadiusOrChordEdgeFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    Side a, b;
    EvaluateSides(x, a, b);
    double n[3];
    Vec3Subtract(a.N, b.N, n);
    double r = m_radius, m = 0.0;
    if (m_chordMode) {
        const double q = 2.0 * (1.0 - Dot3(a.N, b.N));
        if (q > 1e-24) {
            m = 1.0 / std::sqrt(q);
            r = m * m_chord;
        } else {
            m_degenerate = true;
            r = 0.0;
        }
    }
    const double* columns[4][2] = {{a.Pu, a.Nu}, {a.Pv, a.Nv}, {b.Pu, b.Nu}, {b.Pv, b.Nv}};
    int col = 0;
    for (int i = 0; i < 4; ++i) {
        if (!m_free[i]) {
            continue;
        }
        const bool first = i < 2;
        double dr = 0.0;
        if (m_chordMode && m > 0.0) {
            dr = (first ? Dot3(columns[i][1], b.N) : Dot3(a.N, columns[i][1])) * m * m * m * m_chord;
        }
        for (int c = 0; c < 3; ++c) {
            const double v = first ? columns[i][0][c] + r * columns[i][1][c] + dr * n[c]
                                   : -columns[i][0][c] - r * columns[i][1][c] + dr * n[c];
            j.Set(c, col, v);
        }
        ++col;
    }
    ++iterationCounter;
}

bool KrxRadiusOrChordEdgeFunc::IsDone() {
    if (m_degenerate) {
        return true;
    }
    if (iterationCounter > 12) {
        return true;
    }
    if (iterationCounter > 7 && m_residualNorm > 1.0) {
        return true;
    }
    const double e = std::pow(0.1, iterationCounter) * 10.0 * (m_edgeHigh - m_edgeLow);
    if (m_edgeParameter < m_edgeLow - e || m_edgeParameter > m_edgeHigh + e) {
        return true;
    }
    const double* d = m_otherDomain;
    return m_otherUV[0] < d[0] - e || m_otherUV[0] > d[1] + e || m_otherUV[1] < d[2] - e || m_otherUV[1] > d[3] + e;
}
