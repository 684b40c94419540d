// Simple trim of a kernel surface along a curve that runs across it.
#include "kernel/surfaces/KrxNurbsDiParTrim.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int g_simpleTrimTrace = 0;
int g_simpleTrimStopTrace = 0;

namespace {

// Largest parameter search of the distance between an iso-curve and the trim
// curve: the domains widened by this many domain lengths beyond each end.
constexpr double kSearchExtension = 1.2;
constexpr int kCoarseSamples = 48;
constexpr int kRefineIterations = 40;

void Trace(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// Point and first derivative of a curve as three coordinates each (zeros
// beyond a lower dimension).
void Evaluate3(const KrxCurve& curve, double t, double* p, double* d) {
    const auto size = static_cast<std::size_t>(std::max(3, curve.GetDimension()));
    std::vector<double> point(size, 0.0);
    std::vector<double> d1(size, 0.0);
    curve.Evaluate(t, point.data(), d != nullptr ? d1.data() : nullptr);
    for (int k = 0; k < 3; ++k) {
        p[k] = point[static_cast<std::size_t>(k)];
        if (d != nullptr) {
            d[k] = d1[static_cast<std::size_t>(k)];
        }
    }
}

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Minimal distance between two curves with the parameters of the closest
// points. Both searches cover each domain widened by kSearchExtension domain
// lengths at each end: a coarse grid of sample pairs, then Gauss-Newton steps
// on the squared distance, kept inside the widened domains.
double CurveCurveDistance(const KrxCurve& a, const KrxCurve& b, double& ta, double& tb) {
    double a0 = 0.0;
    double a1 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    a.GetDomain(a0, a1);
    b.GetDomain(b0, b1);
    const double la = a1 - a0;
    const double lb = b1 - b0;
    const double loA = a0 - kSearchExtension * la;
    const double hiA = a1 + kSearchExtension * la;
    const double loB = b0 - kSearchExtension * lb;
    const double hiB = b1 + kSearchExtension * lb;

    std::vector<double> pa(3 * (kCoarseSamples + 1));
    std::vector<double> pb(3 * (kCoarseSamples + 1));
    for (int i = 0; i <= kCoarseSamples; ++i) {
        Evaluate3(a, loA + (hiA - loA) * i / kCoarseSamples, &pa[3 * i], nullptr);
        Evaluate3(b, loB + (hiB - loB) * i / kCoarseSamples, &pb[3 * i], nullptr);
    }
    double best = 1e300;
    for (int i = 0; i <= kCoarseSamples; ++i) {
        for (int j = 0; j <= kCoarseSamples; ++j) {
            const double d = Distance3(&pa[3 * i], &pb[3 * j]);
            if (d < best) {
                best = d;
                ta = loA + (hiA - loA) * i / kCoarseSamples;
                tb = loB + (hiB - loB) * j / kCoarseSamples;
            }
        }
    }
    double p[3];
    double q[3];
    double dp[3];
    double dq[3];
    for (int it = 0; it < kRefineIterations; ++it) {
        Evaluate3(a, ta, p, dp);
        Evaluate3(b, tb, q, dq);
        double r[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        // Normal equations of r + dp da - dq db = 0.
        double m11 = 0, m12 = 0, m22 = 0, g1 = 0, g2 = 0;
        for (int k = 0; k < 3; ++k) {
            m11 += dp[k] * dp[k];
            m12 -= dp[k] * dq[k];
            m22 += dq[k] * dq[k];
            g1 -= dp[k] * r[k];
            g2 += dq[k] * r[k];
        }
        const double det = m11 * m22 - m12 * m12;
        if (!(std::fabs(det) > 1e-30 * (1.0 + m11 * m22))) {
            break;
        }
        const double da = (g1 * m22 - m12 * g2) / det;
        const double db = (m11 * g2 - m12 * g1) / det;
        const double na = std::clamp(ta + da, loA, hiA);
        const double nb = std::clamp(tb + db, loB, hiB);
        const bool small = std::fabs(na - ta) < 1e-14 * (1.0 + la) && std::fabs(nb - tb) < 1e-14 * (1.0 + lb);
        ta = na;
        tb = nb;
        if (small) {
            break;
        }
    }
    Evaluate3(a, ta, p, nullptr);
    Evaluate3(b, tb, q, nullptr);
    return Distance3(p, q);
}

// Distance of a point to a surface (the foot point ends on the boundary
// beyond the domain).
double PointSurfaceDistance(KrxNurbsDiPar& surface, const Krx3DPoint& point) {
    double uv[2] = {0.0, 0.0};
    return surface.ClosestPoint(point, uv, false);
}

void AppendControlPoints(const KrxNurbsMonoForm& piece, std::vector<double>& out) {
    const int n = piece.GetNumberOfControlPoints();
    for (int j = 0; j < n; ++j) {
        Krx3DPoint p;
        piece.GetControlPoint(0, j, p);
        out.push_back(p.GetX());
        out.push_back(p.GetY());
        out.push_back(p.GetZ());
    }
}

// Fits the recorded piece control points (per sample, `count` points of
// three coordinates) along the knot vector at the sample parameters; the
// fitted family becomes the net of a new surface whose first direction is the
// fitted one. Null when the fit fails.
HevKrRefPtr<KrxNurbsDiPar> FitPieces(const KrxKnotVector& fitKnots, const KrxKnotVector& pieceKnots, int count,
                                     const std::vector<double>& parameters, const std::vector<double>& coordinates,
                                     double smoothing, int version) {
    auto fitting = HevKrMakeRef<KrxMonoFormFitting>(fitKnots, 3, count, static_cast<int>(parameters.size()),
                                                    parameters, coordinates, version);
    fitting->SetSmoothing(smoothing, 0, 4);
    if (!fitting->Solve()) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsMonoForm> family;
    fitting->GetResult(family);
    if (!family) {
        return nullptr;
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(family->GetControlArray(), fitKnots, pieceKnots, 3, false));
}

}  // namespace

KrxSimpleTrimOperator::KrxSimpleTrimOperator(KrxCurve* trimCurve, KrxNurbsDiPar* surface,
                                             const Krx3DPoint& referencePoint, bool keepNearSide,
                                             HevKrConfig* configuration)
    : m_configuration(configuration),
      m_maxDistance(2.0),
      m_trimCurve(trimCurve),
      m_surface(surface),
      m_referencePoint(referencePoint),
      m_keepNearSide(keepNearSide),
      m_mode(-1) {}

KrxSimpleTrimOperator::KrxSimpleTrimOperator(KrxCurve* trimCurve, KrxNurbsDiPar* surface, int mode,
                                             HevKrConfig* configuration)
    : m_configuration(configuration),
      m_maxDistance(20.0),
      m_trimCurve(trimCurve),
      m_surface(surface),
      m_keepNearSide(false),
      m_mode(mode) {}

KrxSimpleTrimOperator::~KrxSimpleTrimOperator() = default;

HevKrRefPtr<KrxSimpleTrimOperator> KrxSimpleTrimOperator::Create(KrxCurve* trimCurve, KrxNurbsDiPar* surface,
                                                                 const Krx3DPoint& referencePoint,
                                                                 bool keepNearSide, HevKrConfig* configuration) {
    return HevKrMakeRef<KrxSimpleTrimOperator>(trimCurve, surface, referencePoint, keepNearSide, configuration);
}

HevKrRefPtr<KrxSimpleTrimOperator> KrxSimpleTrimOperator::Create(KrxCurve* trimCurve, KrxNurbsDiPar* surface,
                                                                 int mode, HevKrConfig* configuration) {
    return HevKrMakeRef<KrxSimpleTrimOperator>(trimCurve, surface, mode, configuration);
}

bool KrxSimpleTrimOperator::Run() {
    if (!m_trimCurve || !m_surface) {
        return false;
    }
    KrxNurbsDiPar& surface = *m_surface;
    const KrxKnotVector knotsU(surface.GetKnotVectorU());
    const KrxKnotVector knotsV(surface.GetKnotVectorV());
    const KrxKnotVector* curveKnotsPtr = m_trimCurve->GetKnotVector();
    std::vector<double> curveSamples;
    if (curveKnotsPtr != nullptr) {
        const KrxKnotVector curveKnots(*curveKnotsPtr);
        curveKnots.GetSampleParameters(curveSamples, 2, true, 0, 0);
    }

    // The family of iso-curves to cut: true for constant u.
    bool constantU = false;
    const bool twoSided = m_mode == -1;
    if (m_mode == 1 || m_mode == 2) {
        constantU = true;
    } else if (m_mode == 0 || m_mode == 3) {
        constantU = false;
    } else if (!twoSided) {
        return false;
    } else {
        double sU = 0, eU = 0, sV = 0, eV = 0;
        surface.GetDomain(sU, eU, sV, eV);
        double minU = eU;
        double maxU = sU;
        double minV = eV;
        double maxV = sV;
        for (double t : curveSamples) {
            double p[3];
            Evaluate3(*m_trimCurve, t, p, nullptr);
            KrxNormalProjOnSurf projection(Krx3DPoint(p[0], p[1], p[2]), &surface);
            double uv[2] = {0.0, 0.0};
            if (!projection.Project(uv)) {
                continue;
            }
            minU = std::min(minU, uv[0]);
            maxU = std::max(maxU, uv[0]);
            minV = std::min(minV, uv[1]);
            maxV = std::max(maxV, uv[1]);
        }
        const double LU = eU - sU;
        const double LV = eV - sV;
        if ((minU - sU) / LU < 0.2 && (eU - maxU) / LU < 0.2) {
            constantU = true;
        } else if ((minV - sV) / LV < 0.2 && (eV - maxV) / LV < 0.2) {
            constantU = false;
        } else {
            return false;
        }
    }
    const char* name = constantU ? "uTrim" : "vTrim";
    const KrxKnotVector& fitKnots = constantU ? knotsU : knotsV;
    std::vector<double> samples;
    fitKnots.GetSampleParameters(samples, 3, true, 0, 0);
    const int m = static_cast<int>(samples.size());
    if (m == 0) {
        return false;
    }

    // Recorded control points: the retained pieces (start to cut) and the
    // split-off pieces (cut to end); a one-sided run records only its
    // chosen piece, in `first`.
    std::vector<double> first;
    std::vector<double> second;
    KrxKnotVector firstKnots;
    KrxKnotVector secondKnots;
    int firstCount = -1;
    int secondCount = -1;
    const bool keepSplitOff = m_mode == 1 || m_mode == 0;

    for (int i = 0; i < m; ++i) {
        HevKrRefPtr<KrxNurbsMonoForm> iso =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(samples[static_cast<std::size_t>(i)], constantU));
        if (!iso) {
            return false;
        }
        double t = 1e30;
        double tc = 1e30;
        const double d = CurveCurveDistance(*iso, *m_trimCurve, t, tc);
        if (g_simpleTrimTrace != 0) {
            Trace(HevKrFormatC("   %s - distmin at %d = %f\n", name, i, d));
            double p[3];
            Evaluate3(*iso, t, p, nullptr);
            Krx3DPoint(p[0], p[1], p[2]).ShowTmp(1);
            Evaluate3(*m_trimCurve, tc, p, nullptr);
            Krx3DPoint(p[0], p[1], p[2]).ShowTmp(1);
        }
        if (!(d < m_maxDistance)) {
            if (g_simpleTrimStopTrace != 0) {
                Trace(HevKrFormatC("   %s - stop at %d = %f\n", name, i, d));
            }
            return false;
        }
        KrxCurve* splitOff = nullptr;
        iso->Split(t, false, splitOff);
        HevKrRefPtr<KrxCurve> part = HevKrRefPtr<KrxCurve>::Adopt(splitOff);
        if (!part || part->GetKind() != KrxCurve::kMonoForm) {
            if (g_simpleTrimStopTrace != 0) {
                Trace(HevKrFormatC("   %s - stop at %d - no second curve (distMin: %lf)\n", name, i, d));
            }
            return false;
        }
        const KrxNurbsMonoForm& retained = *iso;
        const auto& after = static_cast<const KrxNurbsMonoForm&>(*part);
        if (twoSided) {
            const int nFirst = retained.GetNumberOfControlPoints();
            const int nSecond = after.GetNumberOfControlPoints();
            if (i == 0) {
                firstKnots = *iso->GetKnotVector();
                secondKnots = *part->GetKnotVector();
                firstCount = nFirst;
                secondCount = nSecond;
            } else if (nFirst != firstCount || nSecond != secondCount) {
                return false;
            }
            AppendControlPoints(retained, first);
            AppendControlPoints(after, second);
            if (g_simpleTrimTrace != 0 && !constantU) {
                Trace(HevKrFormatC("   vTrim - trim successfull at %d\n", i));
            }
        } else {
            const KrxNurbsMonoForm& chosen = keepSplitOff ? after : retained;
            if (g_simpleTrimTrace != 0) {
                Trace(HevKrFormatC("   %s -    secondCurve at %d\n", name, i));
            }
            const int n = chosen.GetNumberOfControlPoints();
            if (i == 0) {
                firstKnots = keepSplitOff ? *part->GetKnotVector() : *iso->GetKnotVector();
                firstCount = n;
            } else if (n != firstCount) {
                return false;
            }
            AppendControlPoints(chosen, first);
        }
    }

    const int version = m_configuration ? m_configuration->GetFirst() : 1;
    HevKrRefPtr<KrxNurbsDiPar> result =
        FitPieces(fitKnots, firstKnots, firstCount, samples, first, m_smoothingWeight, version);
    if (twoSided) {
        HevKrRefPtr<KrxNurbsDiPar> other =
            FitPieces(fitKnots, secondKnots, secondCount, samples, second, m_smoothingWeight, version);
        if (!result || !other) {
            return false;
        }
        const double d1 = PointSurfaceDistance(*result, m_referencePoint);
        const double d2 = PointSurfaceDistance(*other, m_referencePoint);
        const bool takeFirst = m_keepNearSide ? d1 < d2 : !(d1 < d2);
        if (!takeFirst) {
            result = other;
        }
    }
    // A failed fit is a failed run (the result stays empty): the caller takes
    // the result only on success.
    m_result = result;
    if (!m_result) {
        return false;
    }
    if (!constantU) {
        m_result->SwapUV();
    }
    return true;
}
