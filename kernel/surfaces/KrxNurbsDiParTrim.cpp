// Simple trim of a kernel surface along a curve that runs across it.
#include "kernel/surfaces/KrxNurbsDiParTrim.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Trims a surface by way of its iso-curves: each sampled iso-curve is split where it comes closest
// to the trim curve, and the control points of the pieces are fitted across the samples into a new
// surface. Run takes the iso direction from the mode or, when two-sided, from how far the
// projected trim curve spans the domain. A two-sided run fits both halves and chooses by distance
// to the reference point, while a one-sided run fits just the wanted half. The two flags here
// switch on progress and stop messages.
int g_simpleTrimTrace = 0;
int g_simpleTrimStopTrace = 0;

namespace {

// Writes the text as it stands, so the caller supplies the newline. The flush makes each message
// visible at once, even if the run ends abruptly later.
void Trace(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// Point and first derivative of a curve as three coordinates each (zeros
// beyond a lower dimension).
void Evaluate3(const KrxCurve& curve, double t, double* p, double* d) {
    // The buffers hold at least three values, so a planar curve leaves z at 0, and they grow with
    // the dimension so that Evaluate has room for a curve of more than three coordinates. Just the
    // first three are handed on.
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

// Appends to what out already holds. Called once per sample in sample order, it builds the
// row-after-row layout that FitPieces reads: 4 samples of 5 control points give 60 numbers.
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
    // Control point j of all samples forms one curve of the fitted family, so every sample must
    // supply exactly count points; Run checks this while it collects them.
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

// Mode -1 selects the two-sided run, in which the reference point and keepNearSide decide between
// the halves. The distance limit of 2.0 is the largest gap tolerated between an iso-curve and the
// trim curve.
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

// The mode fixes both iso direction and piece: 1 and 2 cut curves of constant u, 0 and 3 curves of
// constant v; 0 and 1 keep the part after the cut, 2 and 3 the part before it. The gap limit is
// ten times that of the reference point form.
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

// True means m_result holds the trimmed surface. The pass over the samples is all or nothing: one
// iso-curve that cannot be cut ends the run, since the fit needs a piece at every sample.
bool KrxSimpleTrimOperator::Run() {
    if (!m_trimCurve || !m_surface) {
        return false;
    }
    KrxNurbsDiPar& surface = *m_surface;
    const KrxKnotVector knotsU(surface.GetKnotVectorU());
    const KrxKnotVector knotsV(surface.GetKnotVectorV());
    const KrxKnotVector* curveKnotsPtr = m_trimCurve->GetKnotVector();
    std::vector<double> curveSamples;
    // These samples serve the choice of direction in a two-sided run. A trim curve without a knot
    // vector leaves them empty, and that choice then fails; runs with an explicit mode do not
    // depend on them.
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
        // Any mode outside -1 to 3 ends here.
        return false;
    } else {
        double sU = 0, eU = 0, sV = 0, eV = 0;
        surface.GetDomain(sU, eU, sV, eV);
        // The ranges start inverted, so the first projected point sets both ends. If no point
        // projects, minU stays at eU and the margin ratio below is 1, which fails both tests and
        // ends the run.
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
        // The trim curve must reach within a fifth of the domain length of both ends of a
        // direction to count as crossing it. With u from 0 to 10 and projections from 1 to 9, both
        // margins are 0.1 and curves of constant u are cut. A curve that spans both directions is
        // treated as crossing u, because u is tested first.
        if ((minU - sU) / LU < 0.2 && (eU - maxU) / LU < 0.2) {
            constantU = true;
        } else if ((minV - sV) / LV < 0.2 && (eV - maxV) / LV < 0.2) {
            constantU = false;
        } else {
            return false;
        }
    }
    const char* name = constantU ? "uTrim" : "vTrim";
    // The fit runs across the iso-curves, so it uses the knots of the direction that is held
    // constant on each of them. Its samples are also the parameters at which the iso-curves are
    // taken.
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
        // The search runs 1.2 domain lengths beyond each end of both curves.
        const double measure =
            CurveCurveDistance(iso.Get(), m_trimCurve.Get(), t, tc, true, 0.01, 4, 1.2, 1.2, -1);
        // The query answers the squared distance (the plain one when an end
        // pair lies within its tolerance) while the limit is a distance: the
        // distance is taken between the closest points it found. Parameters
        // left unwritten mean a failed search: no cut point, the run stops.
        double d = HUGE_VAL;
        if (measure >= 0.0 && t != 1e30 && tc != 1e30) {
            double p[3];
            double q[3];
            Evaluate3(*iso, t, p, nullptr);
            Evaluate3(*m_trimCurve, tc, q, nullptr);
            d = Krx3DPoint(p[0], p[1], p[2]).DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
        }
        if (g_simpleTrimTrace != 0) {
            Trace(HevKrFormatC("   %s - distmin at %d = %f\n", name, i, d));
            double p[3];
            Evaluate3(*iso, t, p, nullptr);
            Krx3DPoint(p[0], p[1], p[2]).ShowTmp(1);
            Evaluate3(*m_trimCurve, tc, p, nullptr);
            Krx3DPoint(p[0], p[1], p[2]).ShowTmp(1);
        }
        // The negated comparison also stops on the HUGE_VAL of a failed search and on a NaN. With
        // a limit of 2.0, a gap of 1.9 passes and one of exactly 2.0 does not.
        if (!(d < m_maxDistance)) {
            if (g_simpleTrimStopTrace != 0) {
                Trace(HevKrFormatC("   %s - stop at %d = %f\n", name, i, d));
            }
            return false;
        }
        KrxCurve* splitOff = nullptr;
        // Split shortens iso itself to the part before t and hands out the rest. The distance and
        // the trace points therefore have to be evaluated before this call.
        iso->Split(t, false, splitOff);
        HevKrRefPtr<KrxCurve> part = HevKrRefPtr<KrxCurve>::Adopt(splitOff);
        // The kind check is what permits the static_cast below; a missing second part means that
        // no cut took place.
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
            // The pieces of the first sample provide the knot vectors for the fitted surfaces and
            // the control point counts that all later samples have to match.
            if (i == 0) {
                firstKnots = *iso->GetKnotVector();
                secondKnots = *part->GetKnotVector();
                firstCount = nFirst;
                secondCount = nSecond;
            } else if (nFirst != firstCount || nSecond != secondCount) {
                // A differing count would shift every following point in the flat coordinate
                // array, so the run stops instead of recording the row.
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
                // The knot vector has to come from the same piece as the control points: part
                // after the cut, iso before it.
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
        // Both halves are needed even though one is dropped, because the choice compares their
        // distances to the reference point.
        if (!result || !other) {
            return false;
        }
        double uv1[2] = {0.0, 0.0};
        double uv2[2] = {0.0, 0.0};
        const double d1 = PointSurfaceDistance(result.Get(), m_referencePoint, uv1, false);
        const double d2 = PointSurfaceDistance(other.Get(), m_referencePoint, uv2, false);
        // With d1 = 1 and d2 = 3, keeping the near side takes the first half and otherwise the
        // second. On a tie the near side resolves to the second half and the far side to the
        // first.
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
    // FitPieces puts the fitted direction first. For curves of constant v that direction is v, so
    // the swap restores the u, v order of the source surface.
    if (!constantU) {
        m_result->SwapUV();
    }
    return true;
}
