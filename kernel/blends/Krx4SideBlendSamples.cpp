// The four-sided blend's boundary condition samples and the corner test.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// A tangent shorter than this has no direction.
constexpr double kShortTangent = 1e-12;

// A local foot is taken when the patch point lies within this many
// position tolerances of it; a point farther away (a side whose corner was
// moved, or a side that comes back near itself) is searched globally.
constexpr double kLocalFootFactor = 10.0;

// The foot of the patch point p on the curve by a local projection from
// start; false (t untouched) when it fails or lands farther than limit.
bool ProjectNearFoot(KrxNormalProjOnCrv& projector, const KrxCurve& curve, const Krx3DPoint& point,
                     const double* p, double limit, double start, double& t) {
    double local = start;
    if (!projector.ProjectPointFrom(point, local)) {
        return false;
    }
    double q[3];
    curve.Evaluate(local, q);
    if (!(Vec3Distance(p, q) <= limit)) {
        return false;
    }
    t = local;
    return true;
}

void GrowTo(std::vector<double>& values, size_t n) {
    if (values.size() < n) {
        values.resize(n, 0.0);
    }
}

}  // namespace

void Krx4SideBlend::BuildSampleParameters(const KrxKnotVector& knots, std::vector<double>& samples, bool fine) {
    samples.clear();
    const int n = knots.GetNumberOfControlPoints();
    if (n <= 0) {
        return;
    }
    std::vector<double> g(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        g[static_cast<size_t>(k)] = knots.GetGrevilleAbscissa(k);
    }
    const bool singleSpan = knots.GetNumberOfKnots() < 3;
    // Every sample at once: the array grows once, not by doubling.
    samples.reserve(static_cast<size_t>(fine ? (singleSpan ? 6 : 4) * (n - 1) + 1 : 1 + (singleSpan ? 3 : 2) * (n - 1)));
    if (fine) {
        const int m = singleSpan ? 6 : 4;
        for (int k = 0; k + 1 < n; ++k) {
            const double step = (g[k + 1] - g[k]) / m;
            for (int j = 0; j < m; ++j) {
                samples.push_back(g[k] + j * step);
            }
        }
        samples.push_back(g[n - 1]);
        return;
    }
    samples.push_back(g[0]);
    for (int k = 0; k + 1 < n; ++k) {
        if (singleSpan) {
            samples.push_back((2.0 * g[k] + g[k + 1]) / 3.0);
            samples.push_back((g[k] + 2.0 * g[k + 1]) / 3.0);
        } else {
            samples.push_back((g[k] + g[k + 1]) / 2.0);
        }
        samples.push_back(g[k + 1]);
    }
}

void Krx4SideBlend::SampleBoundaryConditions(KrxNurbsDiPar& patch, const KrxKnotVector* knotsU,
                                             const KrxKnotVector* knotsV) {
    double uStart, uEnd, vStart, vEnd;
    patch.GetDomain(uStart, uEnd, vStart, vEnd);
    for (int side = 0; side < 4; ++side) {
        const bool alongU = side >= 2;
        const KrxKnotVector* knots = alongU ? knotsU : knotsV;
        if (knots == nullptr) {
            continue;
        }
        std::vector<double>& samples = alongU ? m_samplesU : m_samplesV;
        if (side == 0 || side == 2) {
            BuildSampleParameters(*knots, samples, true);
            const size_t n = samples.size();
            GrowTo(alongU ? m_sampleErrorsU : m_sampleErrorsV, n);
            GrowTo(alongU ? m_intervalErrorsU : m_intervalErrorsV, n > 0 ? n - 1 : 0);
        }
        const int n = static_cast<int>(samples.size());
        const int continuity = m_continuity[side];
        m_samplePoints[side].Resize(n, 3, false);
        m_sampleNormals[side].Resize(n, 3, false);
        m_sampleTangents[side].Resize(n, 3, false);
        m_sampleCrossVectors[side].Resize(n, 3, false);
        if (continuity >= 2) {
            m_sampleCurvature[side].Resize(n, 6, false);
        }
        // The carrier of a curve-mode side: its curve on a surface.
        const KrxNurbsPCurve* onSurface = nullptr;
        KrxCurve* curve = m_curves[side];
        KrxWire* wire = m_wires[side];
        if (!m_wireMode) {
            if (curve == nullptr) {
                continue;
            }
            if (continuity != 0 && curve->GetKind() == KrxCurve::kPCurve) {
                onSurface = dynamic_cast<const KrxNurbsPCurve*>(curve);
            }
            m_curveProjector.SetCurve(curve);
            m_curveProjector.SetSearchMargin(0.01);
        } else if (wire == nullptr) {
            continue;
        }
        const bool withFrame = continuity != 0 && (m_wireMode || onSurface != nullptr);
        // The samples run along the side, so each foot lies near the one
        // before: a local projection from it finds the nearest point that
        // the global search of the whole curve would, at a fraction of its
        // cost, as long as the patch point is close to the side.
        bool haveFoot = false;
        double lastFoot = 0.0;
        // The foot and the sample before the last: the next foot is
        // started from the line through the last two, so that the
        // following steps begin next to it rather than a whole sample back.
        bool haveTwo = false;
        double earlierFoot = 0.0, earlierSample = 0.0, lastSample = 0.0;
        m_wireFeet[side].Reset();
        const double footLimit = kLocalFootFactor * std::max(m_positionTolerance, m_positionError);
        for (int k = 0; k < n; ++k) {
            const double s = samples[static_cast<size_t>(k)];
            double uv[2];
            if (alongU) {
                uv[0] = s;
                uv[1] = side == 2 ? vStart : vEnd;
            } else {
                uv[0] = side == 0 ? uStart : uEnd;
                uv[1] = s;
            }
            double P[3], N[3], Su[3], Sv[3];
            patch.EvaluateNormalDerivativesSided(uv, false, false, P, N, Su, Sv, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
            const double* along = alongU ? Su : Sv;
            const double* across = alongU ? Sv : Su;
            double X[3];
            if (alongU) {
                Vec3UnitCross(N, Su, X);
            } else {
                Vec3UnitCross(Sv, N, X);
            }
            const double c = std::max(1e-6, Vec3Dot(across, X));

            double* point = m_samplePoints[side].GetRowPointer(k);
            double* normal = m_sampleNormals[side].GetRowPointer(k);
            double* tangent = m_sampleTangents[side].GetRowPointer(k);
            double* cross = m_sampleCrossVectors[side].GetRowPointer(k);
            double* tensor = continuity >= 2 ? m_sampleCurvature[side].GetRowPointer(k) : nullptr;
            Vec3Fill(0.0, normal);
            // Foot of the patch point on the side, and the side's data there.
            bool haveFrame = false;
            if (m_wireMode) {
                double w = s;
                // From the last foot where the patch point lies near it,
                // as for a curve; else the search of the whole wire.
                double near[3];
                const bool inner = k > 0 && k + 1 < n;
                double local = lastFoot;
                if (haveTwo && lastSample != earlierSample) {
                    const double ahead = lastFoot + (lastFoot - earlierFoot) * (s - lastSample) / (lastSample - earlierSample);
                    if (std::isfinite(ahead)) local = ahead;
                }
                // The curve's derivative at a followed foot: only the
                // tangent's direction is kept below (the side's derivative
                // along it), so it serves as the wire's.
                double followed[3] = {0.0, 0.0, 0.0};
                bool atFoot = false;
                if (inner && haveFoot && m_wireFeet[side].Follow(*wire, P, local, near, 8, followed) &&
                    Vec3Distance(P, near) <= footLimit) {
                    w = local;
                    atFoot = Vec3SquaredLength(followed) > 0.0;
                } else {
                    wire->ClosestParameter(P, w);
                }
                haveTwo = haveFoot;
                earlierFoot = lastFoot;
                earlierSample = lastSample;
                lastFoot = w;
                lastSample = s;
                haveFoot = true;
                if (withFrame) {
                    haveFrame = wire->EvaluateSurfaceData(w, point, normal, tensor, tangent);
                }
                if (!haveFrame && atFoot) {
                    Vec3Copy(near, point);
                    Vec3Copy(followed, tangent);
                } else if (!haveFrame) {
                    wire->Evaluate(w, point, tangent);
                }
            } else {
                double t = 0.0;
                const Krx3DPoint foot(P[0], P[1], P[2]);
                // The corner samples sit at the ends of the side, where the
                // global search settles between the domain and its margin.
                const bool inner = k > 0 && k + 1 < n;
                if (!(inner && haveFoot && ProjectNearFoot(m_curveProjector, *curve, foot, P, footLimit, lastFoot, t))) {
                    m_curveProjector.ProjectPoint(foot, t);
                }
                lastFoot = t;
                haveFoot = true;
                if (onSurface != nullptr) {
                    haveFrame = onSurface->EvaluateSurfaceDataRight(t, point, normal, tensor, tangent);
                }
                if (!haveFrame) {
                    curve->Evaluate(t, point, tangent);
                }
            }
            if (!haveFrame && tensor != nullptr) {
                std::fill(tensor, tensor + 6, 0.0);
            }
            // The carrier normal faces the side of the patch normal.
            if (haveFrame && Vec3Dot(N, normal) < 0.0) {
                Vec3Negate(normal);
                if (tensor != nullptr) {
                    for (int q = 0; q < 6; ++q) {
                        tensor[q] = -tensor[q];
                    }
                }
            }
            const double tt = Vec3SquaredLength(tangent);
            if (tt >= 1e-24) {
                Vec3ScaleInPlace(tangent, Vec3Dot(along, tangent) / tt);
            }
            if (!haveFrame) {
                Vec3Scale(1.0 / c, X, cross);
                continue;
            }
            const double cosine = Vec3Dot(N, normal);
            const double weight = cosine > 0.0 ? 2.0 / (c * (1.0 + cosine)) : 2.0 * c / (1.0 - cosine);
            double direction[3];
            if (alongU) {
                Vec3UnitCross(normal, Su, direction);
            } else {
                Vec3UnitCross(Sv, normal, direction);
            }
            Vec3Scale(weight, direction, cross);
        }
    }
}

void Krx4SideBlend::ComputeCornerDefect() {
    // Normal of one side dotted with the unit tangent of the other at the
    // corner they share. Without a normal (continuity 0) or without a
    // tangent direction (shorter than 1e-12) there is nothing to compare:
    // the value counts as 0.
    auto dot = [this](int normalSide, int normalRow, int tangentSide, int tangentRow) {
        const Krx2AxesArray& normals = m_sampleNormals[normalSide];
        const Krx2AxesArray& tangents = m_sampleTangents[tangentSide];
        if (m_continuity[normalSide] == 0 || normals.GetRowCount() == 0 || tangents.GetRowCount() == 0) {
            return 0.0;
        }
        const int nr = normalRow < 0 ? normals.GetRowCount() - 1 : normalRow;
        const int tr = tangentRow < 0 ? tangents.GetRowCount() - 1 : tangentRow;
        double t[3];
        Vec3Copy(tangents.GetRowPointer(tr), t);
        if (Vec3Length(t) < kShortTangent) {
            return 0.0;
        }
        Vec3Normalize(t);
        return Vec3Dot(normals.GetRowPointer(nr), t);
    };
    struct Test {
        const char* corner;
        const char* label;
        int normalSide, normalRow, tangentSide, tangentRow;
    };
    static const Test kTests[8] = {
        {"0-0", "NV, DU", 0, 0, 2, 0},   {"0-0", "NU, DV", 2, 0, 0, 0},  {"0-1", "NV, DU", 0, -1, 3, 0},
        {"0-1", "NU, DV", 3, 0, 0, -1},  {"1-0", "NV, DU", 1, 0, 2, -1}, {"1-0", "NU, DV", 2, -1, 1, 0},
        {"1-1", "NV, DU", 1, -1, 3, -1}, {"1-1", "NU, DV", 3, -1, 1, -1},
    };
    m_cornerDefect = 0.0;
    for (double& d : m_cornerDefects) d = 0.0;
    for (int k = 0; k < 8; ++k) {
        const Test& test = kTests[k];
        const double value = dot(test.normalSide, test.normalRow, test.tangentSide, test.tangentRow);
        m_cornerDefect = std::max(m_cornerDefect, std::fabs(value));
        m_cornerDefects[k / 2] = std::max(m_cornerDefects[k / 2], std::fabs(value));
        if (m_trace) {
            std::printf("\n DotTest corner %s-<%s>: %f\n", test.corner, test.label, value);
        }
    }
}
