// The three-sided gap patch of Krx3SideBlend: one polynomial tensor-product
// surface of order 8 x 8 (14 x 14 control points) fitted by weighted least
// squares to boundary equations (positions, tangents and, by level, higher
// cross derivatives along the three sides) and a third-order fairing energy,
// in three passes, then up to two damped correction passes when the boundary
// is not met within the tolerance.
//
// In the square domain side 1 is v = 0, side 2 the curve (1 - s^3/2, s)
// carrying C2 at s, side 3 the curve (s^3/2, s) carrying C3 at 1 - s; the top
// corner (1/2, 1) carries the apex.
#include "kernel/blends/Krx3SideBlend.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxDenseSolve.h"
#include "kernel/fillets/KrxGapPatchFairing.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kOrder = 8;
constexpr int kCount = 14;
constexpr int kVars = kCount * kCount;
constexpr int kSamples = 15;

using V3 = Krx3DVector;

double Len(const V3& v) {
    return v.Length();
}

// Weight w / |v|; a vanishing length cannot carry a direction condition.
double Over(double w, double length) {
    if (!(length >= 1e-15)) {
        throw HevKrException();
    }
    return w / length;
}

KrxKnotVector PatchKnots() {
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {8, 2, 2, 2, 8};
    return KrxKnotVector(kOrder, 5, knots, mult);
}

// Rows of the least-squares system, three right-hand sides.
struct System {
    std::vector<double> a;
    std::vector<double> b;
    int rows = 0;
    void Add(const std::vector<std::pair<int, double>>& entries, const V3& rhs, double weight) {
        a.resize(a.size() + kVars, 0.0);
        double* row = &a[a.size() - kVars];
        for (const auto& e : entries) {
            row[e.first] += weight * e.second;
        }
        b.push_back(weight * rhs.GetX());
        b.push_back(weight * rhs.GetY());
        b.push_back(weight * rhs.GetZ());
        ++rows;
    }
};

class Patch {
public:
    Patch() : m_ku(PatchKnots()), m_kv(PatchKnots()), m_net(3 * kVars, 0.0) {}

    // Tensor-product entries of the derivative (du, dv) at (u, v).
    std::vector<std::pair<int, double>> Entries(double u, double v, int du, int dv) const {
        double nu[4][kOrder], nv[4][kOrder];
        const int su = Basis(m_ku, u, nu);
        const int sv = Basis(m_kv, v, nv);
        std::vector<std::pair<int, double>> e;
        e.reserve(kOrder * kOrder);
        for (int i = 0; i < kOrder; ++i) {
            for (int j = 0; j < kOrder; ++j) {
                e.emplace_back(kCount * (su + i) + (sv + j), nu[du][i] * nv[dv][j]);
            }
        }
        return e;
    }
    V3 Eval(double u, double v, int du, int dv) const {
        double x[3] = {0, 0, 0};
        for (const auto& e : Entries(u, v, du, dv)) {
            for (int k = 0; k < 3; ++k) {
                x[k] += e.second * m_net[static_cast<std::size_t>(3 * e.first + k)];
            }
        }
        return V3(x[0], x[1], x[2]);
    }
    std::vector<double>& Net() { return m_net; }
    const KrxKnotVector& KnotsU() const { return m_ku; }
    const KrxKnotVector& KnotsV() const { return m_kv; }

private:
    static int Basis(const KrxKnotVector& kv, double t, double (*n)[kOrder]) {
        const bool side = t < 1.0;
        const int span = kv.FindSpan(t, side);
        kv.EvaluateBasisRaw(t, side, n[0], n[1], n[2], n[3]);
        return span;
    }
    KrxKnotVector m_ku, m_kv;
    std::vector<double> m_net;
};

void AddFairing(System& sys, const Patch& patch, double f) {
    std::vector<double> gu(kCount), gv(kCount);
    for (int i = 0; i < kCount; ++i) {
        gu[static_cast<std::size_t>(i)] = patch.KnotsU().GetGrevilleAbscissa(i);
        gv[static_cast<std::size_t>(i)] = patch.KnotsV().GetGrevilleAbscissa(i);
    }
    const double hu = (gu.back() - gu.front()) / 13.0, hv = (gv.back() - gv.front()) / 13.0;
    const V3 zero(0, 0, 0);
    const double root3 = std::sqrt(3.0);
    auto id = [](int i, int j) { return kCount * i + j; };
    for (int i = 0; i < kCount; ++i) {
        for (int j = 0; j + 3 < kCount; ++j) {
            double k[4];
            ThirdDifferenceCoefficients(&gv[static_cast<std::size_t>(j)], f * hv * hv * hv, k);
            sys.Add({{id(i, j), k[0]}, {id(i, j + 1), k[1]}, {id(i, j + 2), k[2]}, {id(i, j + 3), k[3]}}, zero, 1.0);
        }
    }
    for (int i = 0; i + 1 < kCount; ++i) {
        for (int j = 0; j + 2 < kCount; ++j) {
            double k[6];
            MixedDifferenceCoefficients(&gu[static_cast<std::size_t>(i)], &gv[static_cast<std::size_t>(j)],
                                        root3 * f * hu * hv * hv, k);
            sys.Add({{id(i, j), k[0]},
                     {id(i, j + 1), k[1]},
                     {id(i, j + 2), k[2]},
                     {id(i + 1, j), k[3]},
                     {id(i + 1, j + 1), k[4]},
                     {id(i + 1, j + 2), k[5]}},
                    zero, 1.0);
        }
    }
    for (int i = 0; i + 2 < kCount; ++i) {
        for (int j = 0; j + 1 < kCount; ++j) {
            double k[6];
            MixedDifferenceCoefficientsInterleaved(&gv[static_cast<std::size_t>(j)], &gu[static_cast<std::size_t>(i)],
                                                   root3 * f * hu * hu * hv, k);
            sys.Add({{id(i, j), k[0]},
                     {id(i, j + 1), k[1]},
                     {id(i + 1, j), k[2]},
                     {id(i + 1, j + 1), k[3]},
                     {id(i + 2, j), k[4]},
                     {id(i + 2, j + 1), k[5]}},
                    zero, 1.0);
        }
    }
    for (int i = 0; i + 3 < kCount; ++i) {
        for (int j = 0; j < kCount; ++j) {
            double k[4];
            ThirdDifferenceCoefficients(&gu[static_cast<std::size_t>(i)], f * hu * hu * hu, k);
            sys.Add({{id(i, j), k[0]}, {id(i + 1, j), k[1]}, {id(i + 2, j), k[2]}, {id(i + 3, j), k[3]}}, zero, 1.0);
        }
    }
}

// Boundary data at one sample.
struct Sample {
    V3 point, tangent, normal;
    double t = 0.0;
    bool normalOk = false;
};

}  // namespace

bool Krx3SideBlend::ComputeGapPatch(int a, int b, int c, KrxNurbsDiPar& surface) {
    m_gapDeviation = -1.0;
    m_gapRows = 0;
    if (a < 1 || b < 1 || c < 1) {
        return false;
    }
    // Levels above 3 have no equations of their own: refused, not guessed.
    if (a > 3 || b > 3 || c > 3) {
        return false;
    }
    SetLevels(a, b, c);
    if (!PrepareBoundaries()) {
        return false;
    }
    const V3 P0(cornerA.GetX(), cornerA.GetY(), cornerA.GetZ());
    const V3 P1(cornerB.GetX(), cornerB.GetY(), cornerB.GetZ());
    const V3 P2(apex2.GetX(), apex2.GetY(), apex2.GetZ());
    const V3 L = P1 - P0;
    const double d = L.Length();
    if (!(d >= 1e-6)) {
        return false;
    }
    const V3* D1s = c1AtA;
    const V3* D1e = c1AtB;
    const V3* D2s = c2AtB;
    const V3* D3e = c3AtA;
    const double d2 = d * d;
    const double mu = (D2s[0] + D3e[0]).Dot(L) / d2;
    const double lambda1 = mu - 1.0;
    double f0 = 0.0, lambda2 = 0.0, lambda3 = 0.0;
    if (a >= 2) {
        const V3 sum = D2s[0] + D3e[0];
        f0 = ((D2s[1] - D3e[1]).Dot(L) + sum.Dot(sum)) / d2 - mu * mu;
        lambda2 = f0 - 2.0 * mu;
    }
    if (a == 3) {
        lambda3 = ((D2s[2] + D3e[2]).Dot(L) + 3.0 * (D2s[0] + D3e[0]).Dot(D2s[1] - D3e[1])) / d2 - 3.0 * mu * f0 -
                  3.0 * f0;
    }

    // Curve k at normalised length s (side 3 runs against C3).
    auto sample = [&](int k, double s) {
        Sample out;
        const double sc = k == 2 ? 1.0 - s : s;
        double t = sc, dt = 1.0;
        m_tables[k].EvaluateWithDerivative(sc, t, dt);
        double p[3], n[3], d1[3];
        out.normalOk = m_curves[k]->EvaluateWithSurfaceFrame(t, true, p, n, d1);
        out.point = V3(p[0], p[1], p[2]);
        out.normal = V3(n[0], n[1], n[2]);
        out.tangent = V3(d1[0], d1[1], d1[2]) * (k == 2 ? -dt : dt);
        out.t = t;
        return out;
    };
    // Tangency (and by level curvature and third-order) corrections of the
    // cross-boundary targets.
    auto correct = [&](int k, const Sample& sm, bool side1, int level, V3& X, V3& X2, V3& X3, V3* Y) {
        double nn[3];
        const double tv[3] = {sm.tangent.GetX(), sm.tangent.GetY(), sm.tangent.GetZ()};
        const double xv[3] = {X.GetX(), X.GetY(), X.GetZ()};
        const bool unitOk = side1 ? Vec3UnitCross(tv, xv, nn) : Vec3UnitCross(xv, tv, nn);
        const V3 n(nn[0], nn[1], nn[2]);
        const V3& N = sm.normal;
        double gamma = unitOk ? N.Dot(n) : 1.0;
        if (std::fabs(gamma) < 1e-15) {
            throw HevKrException();
        }
        X = X - n * (X.Dot(N) / gamma);
        if (Y != nullptr) {
            *Y = *Y - n * (Y->Dot(N) / gamma);
        }
        if (level < 2) {
            return;
        }
        double kappa = 0.0, kappa3 = 0.0;
        const double xl = X.Length();
        if (unitOk && xl > 0.0) {
            double k1 = 0.0, k3 = 0.0;
            if (m_curves[k]->NormalCurvatureInDirection(sm.t, X * (1.0 / xl), k1, level >= 3 ? &k3 : nullptr)) {
                kappa = k1;
                kappa3 = k3;
            }
        }
        X2 = X2 + n * ((xl * xl * kappa - X2.Dot(N)) / gamma);
        if (level >= 3) {
            X3 = X3 + n * ((xl * xl * xl * kappa3 + 3.0 * kappa * X.Dot(X2) - X3.Dot(N)) / gamma);
        }
    };

    Patch patch;
    const double sideLevel[3] = {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)};
    (void)sideLevel;
    const V3 topSu = (c2AtApex + c3AtApex) * (-1.0 / 3.0);
    const V3 topSv = (c2AtApex - c3AtApex) * 0.5;
    // Where the two sides reach the apex along one line, from opposite
    // sides (the apex of a rolling ball turning round a sharp edge, a horn
    // torus's), the patch's u-derivative there must vanish: a condition all
    // the same, with the scale of the v-derivative at the apex instead of
    // its own vanishing length.
    const double topSuScale = Len(topSu) >= 1e-9 * Len(topSv) ? Len(topSu) : Len(topSv);
    double measured = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        const double r10 = std::pow(std::sqrt(10.0), pass);
        const double W = 10.0 * r10, beta = 0.03 * r10, F = 1.0 / r10;
        System sys;
        sys.a.reserve(static_cast<std::size_t>(900) * kVars);
        double worst = 0.0;
        auto track = [&](const V3& target, double u, double v) {
            if (pass == 2) {
                worst = std::max(worst, (patch.Eval(u, v, 0, 0) - target).Length());
            }
        };
        // Side 1.
        for (int k = 0; k <= kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            V3 pos, su, X, X2, X3;
            bool interior = k > 0 && k < kSamples;
            if (k == 0) {
                pos = P0;
                su = D1s[0];
                X = -D3e[0];
            } else if (k == kSamples) {
                pos = P1;
                su = D1e[0];
                X = D2s[0];
            } else {
                const Sample sm = sample(0, s);
                pos = sm.point;
                su = sm.tangent;
                if (pass == 0) {
                    const V3 delta = pos - P0 - L * s;
                    X = delta * lambda1 + D2s[0] * s - D3e[0] * (1.0 - s);
                    if (a >= 2) {
                        X2 = delta * lambda2 + D2s[1] * s + D3e[1] * (1.0 - s);
                    }
                    if (a >= 3) {
                        X3 = delta * lambda3 + D2s[2] * s - D3e[2] * (1.0 - s) + su * (6.0 * s - 3.0);
                    }
                } else {
                    X = patch.Eval(s, 0.0, 0, 1);
                    X2 = patch.Eval(s, 0.0, 0, 2);
                    X3 = patch.Eval(s, 0.0, 0, 3);
                }
                correct(0, sm, true, a, X, X2, X3, nullptr);
            }
            track(pos, s, 0.0);
            sys.Add(patch.Entries(s, 0.0, 0, 0), pos, 1.0);
            sys.Add(patch.Entries(s, 0.0, 1, 0), su, Over(W, Len(su)));
            const double wx = Over(W, Len(X));
            sys.Add(patch.Entries(s, 0.0, 0, 1), X, wx);
            if (interior && a >= 2) {
                sys.Add(patch.Entries(s, 0.0, 0, 2), X2, wx * beta);
            }
            if (interior && a >= 3) {
                sys.Add(patch.Entries(s, 0.0, 0, 3), X3, wx * beta * beta);
            }
        }
        // Sides 2 and 3.
        for (int k = 1; k < kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            const Sample s2 = sample(1, s), s3 = sample(2, s);
            const double omega = 1.0 - s * s * s;
            const V3 A = s2.point - s3.point;
            const double e = A.Length() * (1.0 - s) / d;
            for (int side = 1; side <= 2; ++side) {
                const Sample& sm = side == 1 ? s2 : s3;
                const int level = side == 1 ? b : c;
                const double u = side == 1 ? 1.0 - s * s * s / 2.0 : s * s * s / 2.0;
                const V3* D = side == 1 ? D1e : D1s;
                V3 X, X2, X3, Y;
                if (pass == 0) {
                    X = ((D[0] - L) * e + A) * (1.0 / omega);
                    X2 = D[1] * (e / (omega * omega));
                    X3 = D[2] * (e / (omega * omega * omega));
                    correct(side, sm, false, level, X, X2, X3, nullptr);
                    Y = side == 1 ? sm.tangent + X * (1.5 * s * s) : sm.tangent - X * (1.5 * s * s);
                } else {
                    X = patch.Eval(u, s, 1, 0);
                    X2 = patch.Eval(u, s, 2, 0);
                    X3 = patch.Eval(u, s, 3, 0);
                    Y = patch.Eval(u, s, 0, 1);
                    correct(side, sm, false, level, X, X2, X3, &Y);
                }
                track(sm.point, u, s);
                sys.Add(patch.Entries(u, s, 0, 0), sm.point, 1.0);
                sys.Add(patch.Entries(u, s, 0, 1), Y, Over(W, Len(Y)));
                const double wx = Over(W, Len(X));
                sys.Add(patch.Entries(u, s, 1, 0), X, wx);
                if (level >= 2) {
                    sys.Add(patch.Entries(u, s, 2, 0), X2, wx * beta);
                }
                if (level >= 3) {
                    sys.Add(patch.Entries(u, s, 3, 0), X3, wx * beta * beta);
                }
            }
        }
        // Top corner.
        track(P2, 0.5, 1.0);
        sys.Add(patch.Entries(0.5, 1.0, 0, 0), P2, 1.0);
        sys.Add(patch.Entries(0.5, 1.0, 1, 0), topSu, Over(W, topSuScale));
        sys.Add(patch.Entries(0.5, 1.0, 0, 1), topSv, Over(W, Len(topSv)));
        AddFairing(sys, patch, F);
        m_gapRows = sys.rows;
        std::vector<double> x;
        if (!KrxDense::SolveLeastSquares(sys.a, sys.b, sys.rows, kVars, 3, x)) {
            return false;
        }
        patch.Net() = x;
        if (pass == 2) {
            measured = worst;
        }
    }

    // Damped corrections while the boundary is missed.
    auto positionTargets = [&](std::vector<std::pair<V3, std::pair<double, double>>>& out) {
        out.clear();
        for (int k = 0; k <= kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            const V3 p = k == 0 ? P0 : k == kSamples ? P1 : sample(0, s).point;
            out.push_back({p, {s, 0.0}});
        }
        for (int k = 1; k < kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            out.push_back({sample(1, s).point, {1.0 - s * s * s / 2.0, s}});
            out.push_back({sample(2, s).point, {s * s * s / 2.0, s}});
        }
        out.push_back({P2, {0.5, 1.0}});
    };
    if (!(measured < m_tolerance)) {
        for (int round = 0; round < 2; ++round) {
            System sys;
            double worst = 0.0;
            auto residualRows = [&](double u, double v, const V3& pos, const V3& suRes, double suW, const V3& svRes,
                                    double svW) {
                const V3 r = pos - patch.Eval(u, v, 0, 0);
                worst = std::max(worst, r.Length());
                sys.Add(patch.Entries(u, v, 0, 0), r, 1.0);
                sys.Add(patch.Entries(u, v, 1, 0), suRes, suW);
                sys.Add(patch.Entries(u, v, 0, 1), svRes, svW);
            };
            auto tangentFix = [&](const V3& tangent, const V3& vec, const V3& normal, bool side1) {
                double nn[3];
                const double tv[3] = {tangent.GetX(), tangent.GetY(), tangent.GetZ()};
                const double xv[3] = {vec.GetX(), vec.GetY(), vec.GetZ()};
                const bool ok = side1 ? Vec3UnitCross(tv, xv, nn) : Vec3UnitCross(xv, tv, nn);
                const V3 n(nn[0], nn[1], nn[2]);
                const double gamma = ok ? normal.Dot(n) : 1.0;
                if (std::fabs(gamma) < 1e-15) {
                    throw HevKrException();
                }
                return n * (-(vec.Dot(normal)) / gamma);
            };
            for (int k = 0; k <= kSamples; ++k) {
                const double s = static_cast<double>(k) / kSamples;
                const V3 su = patch.Eval(s, 0.0, 1, 0), sv = patch.Eval(s, 0.0, 0, 1);
                if (k == 0 || k == kSamples) {
                    const V3 tu = k == 0 ? D1s[0] : D1e[0];
                    const V3 tv = k == 0 ? -D3e[0] : D2s[0];
                    residualRows(s, 0.0, k == 0 ? P0 : P1, tu - su, Over(0.1, Len(tu)), tv - sv, Over(0.1, Len(tv)));
                } else {
                    const Sample sm = sample(0, s);
                    const V3 svFix = tangentFix(sm.tangent, sv, sm.normal, true);
                    residualRows(s, 0.0, sm.point, sm.tangent - su, Over(0.1, Len(sm.tangent)), svFix,
                                 Over(0.1, Len(sv + svFix)));
                }
            }
            for (int k = 1; k < kSamples; ++k) {
                const double s = static_cast<double>(k) / kSamples;
                for (int side = 1; side <= 2; ++side) {
                    const Sample sm = sample(side, s);
                    const double u = side == 1 ? 1.0 - s * s * s / 2.0 : s * s * s / 2.0;
                    const V3 su = patch.Eval(u, s, 1, 0), sv = patch.Eval(u, s, 0, 1);
                    residualRows(u, s, sm.point, tangentFix(sm.tangent, su, sm.normal, false), Over(0.1, Len(su)),
                                 tangentFix(sm.tangent, sv, sm.normal, false), Over(0.1, Len(sv)));
                }
            }
            const V3 su = patch.Eval(0.5, 1.0, 1, 0), sv = patch.Eval(0.5, 1.0, 0, 1);
            residualRows(0.5, 1.0, P2, topSu - su, Over(0.1, topSuScale), topSv - sv, Over(0.1, Len(topSv)));
            if (round == 1 && worst < m_tolerance) {
                break;
            }
            const double damping = round == 0 ? 0.1 : 0.01;
            for (int i = 0; i < kVars; ++i) {
                sys.Add({{i, damping}}, V3(0, 0, 0), 1.0);
            }
            std::vector<double> x;
            if (!KrxDense::SolveLeastSquares(sys.a, sys.b, sys.rows, kVars, 3, x)) {
                break;
            }
            std::vector<double>& net = patch.Net();
            for (std::size_t i = 0; i < net.size(); ++i) {
                net[i] += x[i];
            }
        }
    }

    // The final boundary deviation, for the caller to judge.
    std::vector<std::pair<V3, std::pair<double, double>>> targets;
    positionTargets(targets);
    double finalWorst = 0.0;
    for (const auto& t : targets) {
        finalWorst = std::max(finalWorst, (patch.Eval(t.second.first, t.second.second, 0, 0) - t.first).Length());
    }
    m_gapDeviation = finalWorst;
    for (double v : patch.Net()) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    KrxNurbsDiPar result(patch.Net(), patch.KnotsU(), patch.KnotsV(), 3, false);
    surface.MoveFrom(result);
    return true;
}
