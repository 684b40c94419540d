// Normal projection onto a surface: sampling, start selection, the
// trust-region iteration with its step limiter, and the searches along the
// bounds of the parameter rectangle.
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxSampling.h"
#include "kernel/queries/KrxTrustRadius.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

constexpr int kMaxIterations = 50;
// Beyond the 50 steps the iteration goes on only while it is in Newton mode
// and still contracting (each step cuts the tangential residual by this
// factor at least), and at most this many steps in all. Inside the zone of a
// collapsed edge the regularised tangent makes Newton converge only
// linearly, and a start far along the edge can use the 50 steps up on the
// way to a foot that the next few steps meet within the tolerance.
constexpr int kMaxContractingIterations = 100;
constexpr double kContraction = 0.9;
// Trial steps allowed per iteration before the last one is taken as it is; both the surface
// iteration and the search along a bound use this limit.
constexpr int kMaxTrials = 10;
constexpr int kMaxBoundPasses = 30;
constexpr double kProbe = 0.7071;

inline double Sq(double x) { return x * x; }

// Eight probe directions 45 degrees apart, counted from +u towards +v. The two tables are read
// with the same index: k = 3 gives (-0.7071, 0.7071), that is down in u and up in v.
const double kProbeCos[8] = {1.0, kProbe, 0.0, -kProbe, -1.0, -kProbe, 0.0, kProbe};
const double kProbeSin[8] = {0.0, kProbe, 1.0, kProbe, 0.0, -kProbe, -1.0, -kProbe};

}  // namespace

KrxNormalProjOnSurf::KrxNormalProjOnSurf() { Init(); }

KrxNormalProjOnSurf::KrxNormalProjOnSurf(KrxNurbsDiPar* surface) : m_surface(surface) { Init(); }

KrxNormalProjOnSurf::KrxNormalProjOnSurf(const Krx3DPoint& point, KrxNurbsDiPar* surface)
    : m_point(point), m_surface(surface) {
    Init();
}

KrxNormalProjOnSurf::~KrxNormalProjOnSurf() = default;

// Low above high (1 and 0) is the mark for "no bounds set". PrepareSamples tests for it in each
// direction separately and then puts the knot range in its place.
void KrxNormalProjOnSurf::Init() {
    m_tolerance = 1e-8;
    m_lowU = 1.0;
    m_highU = 0.0;
    m_lowV = 1.0;
    m_highV = 0.0;
    m_newton = 0;
    m_sampled = 0;
    m_startGiven = 0;
    m_intervalsU = 0;
    m_intervalsV = 0;
}

// ---------------------------------------------------------------- settings

void KrxNormalProjOnSurf::SetSurface(KrxNurbsDiPar* surface) {
    m_surface = surface;
    // The samples, the grid and the degenerated edge were taken from the former surface, so the
    // next projection has to prepare them again.
    m_sampled = 0;
}

// With knots from 0 to 1 and a margin of 0.1 the bounds become -0.1 and 1.1 in that direction. A
// margin of zero or less, or a projector without a surface, goes back to the "no bounds" mark. The
// margin itself is not stored, so it has to be given again after the surface is replaced.
void KrxNormalProjOnSurf::SetSearchMargin(double margin) {
    if (margin > 0.0 && m_surface != nullptr) {
        m_lowU = m_surface->GetKnotVectorU().GetFirstKnot() - margin;
        m_highU = m_surface->GetKnotVectorU().GetLastKnot() + margin;
        m_lowV = m_surface->GetKnotVectorV().GetFirstKnot() - margin;
        m_highV = m_surface->GetKnotVectorV().GetLastKnot() + margin;
    } else {
        m_lowU = 1.0;
        m_highU = 0.0;
        m_lowV = 1.0;
        m_highV = 0.0;
    }
    m_sampled = 0;
}

void KrxNormalProjOnSurf::SetSearchBounds(double lowU, double highU, double lowV, double highV) {
    m_lowU = lowU;
    m_highU = highU;
    m_lowV = lowV;
    m_highV = highV;
    m_sampled = 0;
}

// An empty box removes the bounds, while a null box leaves them as they are. The samples are
// dropped in both cases.
void KrxNormalProjOnSurf::SetSearchBoundsFromBox(const Krx2DBox* box) {
    if (box != nullptr) {
        if (box->IsEmpty()) {
            m_lowU = 1.0;
            m_highU = 0.0;
            m_lowV = 1.0;
            m_highV = 0.0;
        } else {
            box->Get(m_lowU, m_highU, m_lowV, m_highV);
        }
    }
    m_sampled = 0;
}

void KrxNormalProjOnSurf::GetSearchBounds(double& lowU, double& highU, double& lowV, double& highV) const {
    lowU = m_lowU;
    highU = m_highU;
    lowV = m_lowV;
    highV = m_highV;
}

// The sampled flag stays set: samples and grid depend on the surface and the bounds, not on the
// point, so many points can be projected after one sampling.
void KrxNormalProjOnSurf::SetPoint(const Krx3DPoint& point) {
    m_point = point;
    m_startGiven = 0;
}

// Reads two values from uv. They are not checked here; Project refuses a start that is not finite.
void KrxNormalProjOnSurf::SetPointAndStart(const Krx3DPoint& point, const double* uv) {
    m_point = point;
    m_u = uv[0];
    m_v = uv[1];
    m_startGiven = 1;
}

// ---------------------------------------------------------------- evaluation

void KrxNormalProjOnSurf::EvaluateRawAt(const double* uv, double* S, double* Su, double* Sv, double* Suu,
                                        double* Suv, double* Svv, double* Suuu, double* Suuv, double* Suvv,
                                        double* Svvv) const {
    const int dimension = m_surface->GetDimension();
    if (dimension == 3) {
        m_surface->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
        return;
    }
    // Other dimensions: through a buffer, read as 3-D (missing values 0).
    const std::size_t size = static_cast<std::size_t>(std::max(dimension, 3));
    // Ten slots of at least three doubles each, one per possible output. For a 2-D surface the
    // third double of a slot is not part of the surface's values and keeps its 0; for a surface of
    // dimension 5 the slots start at 0, 5, 10 and so on, and the first three values of each are
    // copied out.
    std::vector<double> buffer(10 * size, 0.0);
    double* out[10] = {S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv};
    double* in[10];
    for (int k = 0; k < 10; ++k) {
        // An output the caller did not ask for stays null, so it is neither requested from the
        // surface nor copied back.
        in[k] = out[k] != nullptr ? buffer.data() + k * size : nullptr;
    }
    m_surface->EvaluateRaw(uv, true, true, in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9]);
    for (int k = 0; k < 10; ++k) {
        if (out[k] != nullptr) {
            Vec3Copy(in[k], out[k]);
        }
    }
}

// Fills the state for one parameter pair: point, derivatives, distance vector and the products the
// iterations need. In the zone of a collapsed edge the tangent along the edge shrinks towards
// zero, so it is replaced by an expansion from an anchor further inside. Note that uv is changed
// there (clamped to the bound), so callers must read it back. Without second, the second
// derivatives in s are left unset.
void KrxNormalProjOnSurf::Evaluate(double* uv, bool second, State& s) const {
    const double* P = m_point.GetData();
    s.zone = m_surface->IsInDegeneratedZone(uv);
    const int edge = m_degeneratedEdge;
    const double z = m_surface->GetDegeneratedZoneSize();
    if (s.zone == 0 || edge == 0) {
        // Outside every degenerated zone (or no edge was known at sampling:
        // then the surface is evaluated as it is).
        EvaluateRawAt(uv, s.S, s.Su, s.Sv, second ? s.Suu : nullptr, second ? s.Suv : nullptr,
                      second ? s.Svv : nullptr, nullptr, nullptr, nullptr, nullptr);
        if (second) {
            // Outside the zone both mixed derivatives are the same. They are kept apart because
            // inside the zone one of them belongs to the replaced tangent and differs from the
            // other.
            Vec3Copy(s.Suv, s.Svu);
        }
    } else {
        // 1. clamp the cross parameter to its bound
        switch (edge) {
        case kSideLowU: uv[0] = std::max(uv[0], m_lowU); break;
        case kSideLowV: uv[1] = std::max(uv[1], m_lowV); break;
        case kSideHighV: uv[1] = std::min(uv[1], m_highV); break;
        case kSideHighU: uv[0] = std::min(uv[0], m_highU); break;
        default: break;
        }
        // An edge at a u bound runs along v, so Sv is the tangent that collapses there; at a v
        // bound it is Su.
        const bool alongV = edge == kSideLowU || edge == kSideHighU;
        // 2. the anchor, z inside the bound
        double anchor[2] = {uv[0], uv[1]};
        double d = 0.0;
        // d is the distance of the clamped parameters from the anchor,
        // towards the bound (z at the bound, 0 at the anchor), so that the
        // unshifted case (s = -d) is the Taylor step from the anchor to the
        // parameters. Measured from the bound instead, the tangent was taken
        // from a point up to 2z away and the feet in the zone were off by up
        // to 1e-3.
        switch (edge) {
        case kSideLowU: anchor[0] = m_lowU + z; d = anchor[0] - uv[0]; break;
        case kSideLowV: anchor[1] = m_lowV + z; d = anchor[1] - uv[1]; break;
        case kSideHighV: anchor[1] = m_highV - z; d = uv[1] - anchor[1]; break;
        case kSideHighU: anchor[0] = m_highU - z; d = uv[0] - anchor[0]; break;
        default: break;
        }
        double aS[3], aSu[3], aSv[3], aSuu[3], aSuv[3], aSvv[3], aSuuu[3], aSuuv[3], aSuvv[3], aSvvv[3];
        // The mixed derivative at the anchor is needed even for a first-order evaluation, since
        // the replaced tangent is built from it. The third derivatives serve only the second
        // derivatives of that tangent.
        EvaluateRawAt(anchor, aS, aSu, aSv, aSuu, aSuv, aSvv, second ? aSuuu : nullptr, second ? aSuuv : nullptr,
                      second ? aSuvv : nullptr, second ? aSvvv : nullptr);
        // 3. sizes at the anchor
        const double L = std::sqrt(alongV ? Vec3Dot(aSv, aSv) : Vec3Dot(aSu, aSu));
        const double k = std::sqrt(Vec3Dot(aSuv, aSuv));
        // 4. shift and factor
        double shift = -d;
        double q = 1.0;
        // A plain linear step would use up nearly all of the tangent or turn it round. The shift
        // is bent instead: it is 0 at the anchor and reaches a = -0.9 L / k at the bound, so at
        // least a tenth of L is left. With L = 1, k = 200, z = 0.01 and d = 0.01: a = -0.0045, b =
        // -0.00818, c = 0.45, shift = -0.0045, and the tangent loses at most 0.0045 * 200 = 0.9.
        if (k * z > 0.899 * L) {
            const double a = -0.9 * L / k;
            const double b = a * z / (a + z);
            const double c = b / (b - d);
            shift = b - c * b;
            // The derivative of the bent shift with respect to the cross parameter, needed by the
            // chain rule for the mixed derivative below. It is 1 in the unbent case; in the
            // example above it is 0.45 * 0.45 = 0.2025.
            q = c * c;
        }
        // So far the shift was counted as if the bound were the low one. At a high bound the cross
        // parameter grows towards the bound, so the sign turns.
        if (edge == kSideHighV || edge == kSideHighU) {
            shift = -shift;
        }
        // 6. point and cross-parameter values at the clamped parameters
        double tS[3], tSu[3], tSv[3], tSuu[3], tSuv[3], tSvv[3];
        // The point and the tangent across the edge come from the real parameters, not from the
        // anchor. Only the tangent along the edge is replaced, so the distance vector stays the
        // true one.
        EvaluateRawAt(uv, tS, tSu, tSv, second ? tSuu : nullptr, second ? tSuv : nullptr, second ? tSvv : nullptr,
                      nullptr, nullptr, nullptr, nullptr);
        Vec3Copy(tS, s.S);
        if (alongV) {
            Vec3Copy(tSu, s.Su);
            for (int i = 0; i < 3; ++i) {
                s.Sv[i] = aSv[i] + shift * aSuv[i];
            }
            if (second) {
                Vec3Copy(tSuu, s.Suu);
                Vec3Copy(tSuv, s.Suv);
                for (int i = 0; i < 3; ++i) {
                    s.Svv[i] = aSvv[i] + shift * aSuvv[i];
                    // The derivative by u of the replaced Sv, whereas Suv above is the derivative
                    // by v of the true Su. The two need not agree, which is why the matrix in
                    // ComputeHessian can be unsymmetric.
                    s.Svu[i] = q * aSuv[i];
                }
            }
        } else {
            Vec3Copy(tSv, s.Sv);
            for (int i = 0; i < 3; ++i) {
                s.Su[i] = aSu[i] + shift * aSuv[i];
            }
            if (second) {
                Vec3Copy(tSvv, s.Svv);
                Vec3Copy(tSuv, s.Svu);
                for (int i = 0; i < 3; ++i) {
                    s.Suu[i] = aSuu[i] + shift * aSuuv[i];
                    s.Suv[i] = q * aSuv[i];
                }
            }
        }
    }
    // r points from the surface to the given point, so gu > 0 means that the distance falls when u
    // grows. All the bound tests and step signs below rest on this.
    s.r[0] = P[0] - s.S[0];
    s.r[1] = P[1] - s.S[1];
    s.r[2] = P[2] - s.S[2];
    s.gu = Vec3Dot(s.r, s.Su);
    s.gv = Vec3Dot(s.r, s.Sv);
    s.E = Vec3Dot(s.Su, s.Su);
    s.G = Vec3Dot(s.Sv, s.Sv);
    s.lenSu = std::sqrt(s.E);
    s.lenSv = std::sqrt(s.G);
}

// ---------------------------------------------------------------- samples and starts

namespace {

// The sample parameters of a knot vector as DistributeGrevilleSamples lays
// them out over its whole range, kept for the last few vectors asked for
// (projectors made one after another on one surface ask again and again).
// Keyed by the vector's stamp, which no other state of any knot vector has:
// an edited or another vector never finds an entry made for this one.
void GrevilleSamplesOf(const KrxKnotVector& source, int count, std::vector<double>& samples) {
    struct Entry {
        std::uint64_t stamp = 0;
        int count = -1;
        std::vector<double> samples;
    };
    constexpr int kEntries = 8;
    // One cache per thread, so no lock is needed. Entries are replaced in turn: the ninth vector
    // stored overwrites the first. An unused entry has count -1, which no request matches.
    thread_local Entry entries[kEntries];
    thread_local int next = 0;
    const std::uint64_t stamp = source.GetStamp();
    for (const Entry& entry : entries) {
        if (entry.count == count && entry.stamp == stamp) {
            samples = entry.samples;
            return;
        }
    }
    const KrxKnotVector knots(source);
    DistributeGrevilleSamples(&knots, samples, count, knots.GetFirstKnot(), knots.GetLastKnot());
    Entry& entry = entries[next];
    next = (next + 1) % kEntries;
    entry.stamp = stamp;
    entry.count = count;
    entry.samples = samples;
}

}  // namespace

// Prepares all that depends on surface, bounds and tolerance: the degenerated edge, missing
// bounds, the samples and the inner limits. Mode 0 gives about half a sample per control point, a
// positive mode that many times their number: with n = 6, mode 0 gives 4 samples and mode 2 gives
// 12. Without a surface the sampled flag is not set.
void KrxNormalProjOnSurf::PrepareSamples(int mode) {
    m_samplesU.clear();
    m_samplesV.clear();
    m_intervalsU = 0;
    m_intervalsV = 0;
    if (m_surface == nullptr) {
        return;
    }
    // Evaluate depends on this stored edge to treat the zone, so sampling must come before the
    // first iteration.
    m_degeneratedEdge = m_surface->GetDegeneratedEdge();
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& knots = direction == 0 ? m_surface->GetKnotVectorU() : m_surface->GetKnotVectorV();
        double& low = direction == 0 ? m_lowU : m_lowV;
        double& high = direction == 0 ? m_highU : m_highV;
        std::vector<double>& samples = direction == 0 ? m_samplesU : m_samplesV;
        const double a0 = knots.GetFirstKnot();
        const double b0 = knots.GetLastKnot();
        int n = 0;
        if (low > high) {
            // Written through the references into the members: from here on the bounds are the
            // knot range and no longer carry the "no bounds" mark.
            low = a0;
            high = b0;
            n = knots.GetNumberOfControlPoints();
        } else {
            // Trial points may fall outside the knot range when the bounds do, so the surface must
            // be able to answer there. The switch is not turned back afterwards.
            if (a0 > low || b0 < high) {
                m_surface->SetExtrapolation(true);
            }
            const KrxKnotVector copy(knots);
            n = CountGrevilleSamples(&copy, a0 - 1e-8, b0 + 1e-8, 0.5);
        }
        // With three or fewer there are no samples in this direction, and it is treated as a
        // single cell spanning the bounds.
        if (n > 3) {
            const int count = mode == 0 ? (n + 2) / 2 : n * std::max(mode, 1);
            // The samples span the whole knot range even when the bounds are narrower, so a cell's
            // middle can lie outside the bounds; ProjectGlobal checks for that before it uses one
            // as a first guess.
            GrevilleSamplesOf(knots, count, samples);
        }
    }
    // A parameter beyond an inner limit, that is within the tolerance of a bound, is treated as
    // being on that bound. The limits are computed only here, from the tolerance at the time of
    // sampling.
    m_innerLowU = m_lowU + m_tolerance;
    m_innerHighU = m_highU - m_tolerance;
    m_innerLowV = m_lowV + m_tolerance;
    m_innerHighV = m_highV - m_tolerance;
    const bool hasU = !m_samplesU.empty();
    const bool hasV = !m_samplesV.empty();
    if (hasU || hasV) {
        m_intervalsU = hasU ? static_cast<int>(m_samplesU.size()) - 1 : 0;
        m_intervalsV = hasV ? static_cast<int>(m_samplesV.size()) - 1 : 0;
    }
    // The grid's surface points only give a global search its first guess: a
    // projection from a start never reads them, so they are made when a
    // global start first asks for them.
    m_gridMade = 0;
    // Starting hints for the interval search in StartFromGuess, replaced there or by
    // StartFromSamples once a cell is known.
    m_nearestU = m_intervalsU / 2;
    m_nearestV = m_intervalsV / 2;
    m_sampled = 1;
}

// Evaluates the surface at the middle of each cell, not at the samples: samples 0, 0.5 and 1 give
// two rows at 0.25 and 0.75. A direction without samples gives one row or column at the middle of
// its bounds.
void KrxNormalProjOnSurf::MakeSampleGrid() {
    const bool hasU = !m_samplesU.empty();
    const bool hasV = !m_samplesV.empty();
    const int rows = std::max(m_intervalsU, 1);
    const int columns = std::max(m_intervalsV, 1);
    m_grid.Resize(rows, columns, 3, false);
    for (int i = 0; i < rows; ++i) {
        const double u = hasU ? 0.5 * (m_samplesU[i] + m_samplesU[i + 1]) : 0.5 * (m_lowU + m_highU);
        for (int j = 0; j < columns; ++j) {
            const double v = hasV ? 0.5 * (m_samplesV[j] + m_samplesV[j + 1]) : 0.5 * (m_lowV + m_highV);
            const double uv[2] = {u, v};
            double S[3];
            EvaluateRawAt(uv, S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            Vec3Copy(S, m_grid.GetVectorPointer(i, j));
        }
    }
    m_gridMade = 1;
}

// Takes the cell whose middle point is nearest to the given point as the start, and half the
// cell's size as the step scale in each direction. The full scan is repeated for each point, but
// the grid is evaluated once per sampling.
void KrxNormalProjOnSurf::StartFromSamples() {
    if (m_intervalsU == 0 && m_intervalsV == 0) {
        m_u = 0.5 * (m_lowU + m_highU);
        m_hu = 0.5 * (m_highU - m_lowU);
        m_v = 0.5 * (m_lowV + m_highV);
        m_hv = 0.5 * (m_highV - m_lowV);
        return;
    }
    if (!m_gridMade) {
        MakeSampleGrid();
    }
    const double* P = m_point.GetData();
    const int rows = std::max(m_intervalsU, 1);
    const int columns = std::max(m_intervalsV, 1);
    int bestI = 0;
    int bestJ = 0;
    double best = 0.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double* g = m_grid.GetVectorPointer(i, j);
            const double d = Sq(g[0] - P[0]) + Sq(g[1] - P[1]) + Sq(g[2] - P[2]);
            // The first cell is taken without a comparison, as best holds no distance yet. On a
            // tie the earlier cell stays.
            if ((i == 0 && j == 0) || d < best) {
                best = d;
                bestI = i;
                bestJ = j;
            }
        }
    }
    if (m_intervalsU > 0) {
        m_u = 0.5 * (m_samplesU[bestI] + m_samplesU[bestI + 1]);
        // The half widths are the units in which the iteration measures its steps, so a step of
        // length 1 reaches from the middle of the cell to its border.
        m_hu = 0.5 * (m_samplesU[bestI + 1] - m_samplesU[bestI]);
    } else {
        m_u = 0.5 * (m_lowU + m_highU);
        m_hu = 0.5 * (m_highU - m_lowU);
    }
    if (m_intervalsV > 0) {
        m_v = 0.5 * (m_samplesV[bestJ] + m_samplesV[bestJ + 1]);
        m_hv = 0.5 * (m_samplesV[bestJ + 1] - m_samplesV[bestJ]);
    } else {
        m_v = 0.5 * (m_lowV + m_highV);
        m_hv = 0.5 * (m_highV - m_lowV);
    }
    m_nearestU = bestI;
    m_nearestV = bestJ;
}

// Leaves the start in m_u and m_v alone and only finds the half widths of the cell around it. The
// cell found last time is handed in as the hint, which suits points that follow one another
// closely.
void KrxNormalProjOnSurf::StartFromGuess() {
    if (m_intervalsU > 0) {
        LocateSampleInterval(m_samplesU, m_intervalsU + 1, m_u, m_nearestU);
        m_hu = 0.5 * (m_samplesU[m_nearestU + 1] - m_samplesU[m_nearestU]);
    } else {
        m_hu = 0.5 * (m_highU - m_lowU);
    }
    if (m_intervalsV > 0) {
        LocateSampleInterval(m_samplesV, m_intervalsV + 1, m_v, m_nearestV);
        m_hv = 0.5 * (m_samplesV[m_nearestV + 1] - m_samplesV[m_nearestV]);
    } else {
        m_hv = 0.5 * (m_highV - m_lowV);
    }
}

// ---------------------------------------------------------------- matrix and step limiter

void KrxNormalProjOnSurf::ComputeHessian() {
    const State& s = m_cur;
    const double F = Vec3Dot(s.Su, s.Sv);
    m_Huu = s.E - Vec3Dot(s.r, s.Suu);
    m_Hvv = s.G - Vec3Dot(s.r, s.Svv);
    m_Huv = F - Vec3Dot(s.r, s.Suv);
    m_Hvu = F - Vec3Dot(s.r, s.Svu);
    m_HuvHvu = m_Huv * m_Hvu;
    double det = m_Huu * m_Hvv - m_HuvHvu;
    // The smallest determinant accepted, relative to the size of the tangents, so that the test
    // does not depend on the scale of the surface.
    const double floor = 1e-10 * (2.0 * F * F + s.E * s.E + s.G * s.G);
    m_diagU = m_Huu;
    m_diagV = m_Hvv;
    // Newton mode needs a convex distance: otherwise solving for a zero residual could lead to a
    // saddle or a maximum.
    if (m_Huu >= 0.0 && m_Hvv >= 0.0 && det >= floor) {
        m_newton = 1;
    } else {
        m_newton = 0;
        const double t = 0.5 * (m_Huu + m_Hvv);
        // The larger root of det(H + sigma I) = floor, which makes the matrix just positive
        // definite. With Huu = -1, Hvv = 3 and no mixed terms, t = 1 and det = -3, so sigma is
        // about 2 - 1 = 1 and the diagonal becomes about 0 and 4.
        const double sigma = std::sqrt(std::max(0.0, t * t - det + floor)) - t;
        m_diagU += sigma;
        m_diagV += sigma;
        // True by the choice of sigma. Computing it again from the shifted diagonal would lose it
        // in rounding.
        det = floor;
    }
    if (det == 0.0) {
        // A surface point without any tangent: no model to invert.
        m_M11 = m_M12 = m_M21 = m_M22 = 0.0;
        return;
    }
    m_M11 = m_diagV / det;
    m_M12 = -m_Huv / det;
    m_M21 = -m_Hvu / det;
    m_M22 = m_diagU / det;
}

// Inverse of the matrix with lambda added to its diagonal, on top of any shift made by
// ComputeHessian. A growing lambda shortens the step and turns it towards (gu, gv). A zero
// determinant gives a zero step instead of a division by zero.
void KrxNormalProjOnSurf::DampedInverse(double lambda, double& m11, double& m12, double& m21, double& m22) const {
    const double det = (m_diagV + lambda) * (m_diagU + lambda) - m_HuvHvu;
    if (det == 0.0) {
        m11 = m12 = m21 = m22 = 0.0;
        return;
    }
    m11 = (m_diagV + lambda) / det;
    m12 = -m_Huv / det;
    m21 = -m_Hvu / det;
    m22 = (m_diagU + lambda) / det;
}

// Stores the step in m_du, m_dv and m_rho2 as well as in end, so whichever call comes last decides
// the step that Iterate tries.
void KrxNormalProjOnSurf::ComputeDampedStep(double lambda, BracketEnd& end) {
    double m11, m12, m21, m22;
    DampedInverse(lambda, m11, m12, m21, m22);
    m_du = m11 * m_cur.gu + m12 * m_cur.gv;
    m_dv = m21 * m_cur.gu + m22 * m_cur.gv;
    const double su = m_du / m_hu;
    const double sv = m_dv / m_hv;
    // Squared step length in units of the cell's half widths: du = 0.1 with a half width of 0.2
    // and dv = 0 gives 0.25. The squared radius C is measured in the same units.
    m_rho2 = su * su + sv * sv;
    end.lambda = lambda;
    end.rho2 = m_rho2;
    // Estimates how rho2 changes with lambda; RefineDamping uses it to interpolate between the
    // bracket ends.
    end.slope = -2.0 * (su * (m11 * su + m12 * sv) + sv * (m21 * su + m22 * sv));
}

// Looks for a lambda whose step has rho2 above 0.5 C and at most C; an exact hit on the radius is
// not needed. End A holds the smaller lambda and the longer step, end B the larger lambda and the
// shorter step. With C = 1, a trial of 1.3 replaces A, 0.4 replaces B, and 0.7 is accepted. After
// ten trials the last one stands.
void KrxNormalProjOnSurf::RefineDamping(double C) {
    BracketEnd trial;
    for (int k = 0; k < 10; ++k) {
        const double ea = m_endA.rho2 - C;
        const double eb = m_endB.rho2 - C;
        // Begins at the middle of the bracket and corrects it with the values and slopes of both
        // ends. When the correction would divide by zero the middle itself is tried.
        double w = 0.5 * (m_endB.lambda - m_endA.lambda);
        const double den = (ea - m_endA.slope * w) * eb * eb - (m_endB.slope * w + eb) * ea * ea;
        if (den != 0.0) {
            w = w * (1.0 + w * (m_endA.slope * eb * eb - m_endB.slope * ea * ea) / den);
        }
        ComputeDampedStep(m_endA.lambda + w, trial);
        if (trial.rho2 > 0.5 * C) {
            m_endA = trial;
            if (trial.rho2 <= C) {
                return;
            }
        } else {
            m_endB = trial;
        }
    }
}

// Shortens the step to the squared radius C. The bracket belongs to one matrix, so first must be
// true for the first call after ComputeHessian; later calls for the same matrix reuse the ends
// already found.
void KrxNormalProjOnSurf::LimitStep(double C, bool first) {
    BracketEnd trial;
    if (first) {
        // For a strong damping the step is nearly (gu, gv) / lambda, so this lambda makes its
        // scaled length about the square root of C. The matrix itself shortens the step further,
        // which is why the search below goes on to smaller values.
        const double lambda = std::sqrt((Sq(m_cur.gu / m_hu) + Sq(m_cur.gv / m_hv)) / C);
        ComputeDampedStep(lambda, trial);
        m_endB = trial;
        if (trial.rho2 > 0.5 * C) {
            m_endA = trial;
            return;
        }
        // The step is too short: lambda is cut to a tenth at a time until the step fits, or until
        // it is too long and the two last values enclose the wanted one.
        for (int k = 0; k < 10; ++k) {
            ComputeDampedStep(m_endB.lambda / 10.0, trial);
            m_endA = trial;
            if (trial.rho2 > C) {
                RefineDamping(C);
                return;
            }
            if (trial.rho2 > 0.5 * C) {
                return;
            }
            m_endB = m_endA;
        }
        RefineDamping(C);
        return;
    }
    // C has changed since the bracket was made. If the short end still fits, the bracket is
    // refined for the new radius; if not, that end becomes the long one and a stronger damping is
    // sought.
    if (m_endB.rho2 <= 0.5 * C) {
        RefineDamping(C);
        return;
    }
    m_endA = m_endB;
    if (m_endB.rho2 <= C) {
        // The length already fits, but m_du and m_dv may come from another lambda, so the step is
        // computed again.
        ComputeDampedStep(m_endB.lambda, trial);
        return;
    }
    double lambda = m_endB.lambda;
    for (int k = 0; k < 10; ++k) {
        ComputeDampedStep(lambda, trial);
        if (trial.rho2 < 0.5 * C) {
            m_endB = trial;
            RefineDamping(C);
            return;
        }
        m_endA = trial;
        if (trial.rho2 <= C) {
            return;
        }
        // Multiplying by ten would leave a zero lambda at zero, hence the small first value.
        lambda = lambda > 0.0 ? 10.0 * lambda : 1e-12;
    }
}

// ---------------------------------------------------------------- bounds

int KrxNormalProjOnSurf::SearchAlongBound(int code, double* uv) {
    const double tol = m_tolerance;
    const bool alongU = code == kSideLowV || code == kSideHighV;
    const int ti = alongU ? 0 : 1;
    const double low = alongU ? m_lowU : m_lowV;
    const double high = alongU ? m_highU : m_highV;
    const double innerLow = alongU ? m_innerLowU : m_innerLowV;
    const double innerHigh = alongU ? m_innerHighU : m_innerHighV;
    const double h = alongU ? m_hu : m_hv;
    double W = h;
    int zoneProbes = 0;

    Evaluate(uv, true, m_cur);
    auto along = [&](const State& s) -> const double* { return alongU ? s.Su : s.Sv; };
    auto along2 = [&](const State& s) -> const double* { return alongU ? s.Suu : s.Svv; };
    auto cross = [&](const State& s) -> const double* { return alongU ? s.Sv : s.Su; };

    for (int pass = 0; pass < kMaxBoundPasses; ++pass) {
        const State& s = m_cur;
        // 1. does the distance fall into the rectangle?
        const double* X = cross(s);
        const double gx = Vec3Dot(s.r, X);
        const double lenX = std::sqrt(Vec3Dot(X, X));
        // At a low bound a positive product means that growing into the rectangle brings the point
        // nearer. Scaling by the tangent's length makes tol a length in space rather than a
        // parameter difference.
        if ((code == kSideLowU || code == kSideLowV) && gx > tol * lenX) {
            return 2;
        }
        if ((code == kSideHighV || code == kSideHighU) && gx < -tol * lenX) {
            return 2;
        }
        // 2. mode
        const double* T = along(s);
        double N = Vec3Dot(s.r, T);
        double A = Vec3Dot(T, T);
        const double K = std::sqrt(A);
        bool newton = false;
        double divisor = A;
        double Sd = 0.0;
        // A tangent this short gives no usable direction, so the residual is dropped and the
        // divisor is held at a small positive value.
        if (A < 1e-12) {
            A = 1e-12;
            divisor = A;
            N = 0.0;
        } else {
            // Second derivative of half the squared distance along the side. Only where it is
            // clearly positive is it used as the divisor; elsewhere the squared tangent length
            // takes its place.
            Sd = A - Vec3Dot(s.r, along2(s));
            if (Sd > 1e-8 * A) {
                newton = true;
                divisor = Sd;
            }
        }
        if (!newton && s.zone == code) {
            N = 0.0;
        }
        // The quantity that has to fall: the squared residual in Newton mode, the squared distance
        // otherwise. The trial below is measured the same way.
        const double m = newton ? N * N : Vec3Dot(s.r, s.r);
        // 3. stationary on the bound
        if (std::fabs(N) < tol * K) {
            // With a positive second derivative a stationary point is a minimum. Without it the
            // point may be a maximum, so both sides are probed at 100 tolerances.
            if (newton) {
                return 1;
            }
            State probe;
            bool backward = false;
            bool forward = false;
            double threshold = tol;
            int lastZone = 0;
            const double t = uv[ti];
            if (!(t < innerLow)) {
                double p[2] = {uv[0], uv[1]};
                p[ti] = std::max(t - 100.0 * tol, low);
                Evaluate(p, false, probe);
                lastZone = probe.zone;
                const double q = Vec3Dot(probe.r, along(probe)) / K;
                if (q < -tol) {
                    backward = true;
                    // The forward side must beat the backward slope, so when the distance falls
                    // both ways the steeper side wins.
                    threshold = std::fabs(q);
                }
            }
            if (!(t > innerHigh)) {
                double p[2] = {uv[0], uv[1]};
                p[ti] = std::min(t + 100.0 * tol, high);
                Evaluate(p, false, probe);
                lastZone = probe.zone;
                const double q = Vec3Dot(probe.r, along(probe)) / K;
                if (q > threshold) {
                    forward = true;
                }
            }
            if (!backward && !forward) {
                return 1;
            }
            // Near the collapsed edge a probe can keep reporting a fall; after more than five such
            // moves the search gives up.
            if (lastZone == code && ++zoneProbes > 5) {
                return 0;
            }
            uv[ti] = std::min(std::max(t + (forward ? 0.1 : -0.1) * h, low), high);
            Evaluate(uv, true, m_cur);
            continue;
        }
        // 4. step with trials
        double x = N / divisor;
        // Outside Newton mode the step is at least a tenth of the radius, so the search does not
        // creep where the residual is small but the point is no minimum.
        if (!newton && std::fabs(x) < 0.1 * W) {
            x = x > 0.0 ? 0.1 * W : -0.1 * W;
        }
        State trial;
        double tp[2] = {uv[0], uv[1]};
        for (int k = 0; k < kMaxTrials; ++k) {
            x = std::min(std::max(x, -W), W);
            // Expected change of m. In Newton mode it is (N - x Sd)^2 - N^2: N = 1, Sd = 2 and x =
            // 0.5 give -1, the whole residual. Otherwise it is the first-order change of the
            // squared distance.
            const double predicted = newton ? (x * Sd) * (x * Sd - 2.0 * N) : -2.0 * x * N;
            tp[0] = uv[0];
            tp[1] = uv[1];
            tp[ti] += x;
            Evaluate(tp, true, trial);
            const double Nt = Vec3Dot(trial.r, along(trial));
            const double ht = newton ? Nt * Nt : Vec3Dot(trial.r, trial.r);
            const double ratio = KrxTrustRadiusUpdate(m, ht, predicted, x, newton, k == 0, W);
            if (ratio > 1e-4) {
                break;
            }
        }
        // The trial was evaluated where the step ended, possibly past the side's end. After
        // clamping it has to be evaluated again so that state and parameters match.
        if (tp[ti] < innerLow) {
            tp[ti] = std::max(tp[ti], low);
            Evaluate(tp, true, trial);
        } else if (tp[ti] > innerHigh) {
            tp[ti] = std::min(tp[ti], high);
            Evaluate(tp, true, trial);
        }
        uv[0] = tp[0];
        uv[1] = tp[1];
        m_cur = trial;
    }
    return 0;
}

// Called when a step crosses a bound. Clamps uv, searches along the side or evaluates the corner,
// and answers 1 when the iteration may go on from uv, or 0 when it must end there. For both
// answers m_cur holds the state at uv.
int KrxNormalProjOnSurf::StepToBound(int code, double* uv) {
    // 1. clamp and classify
    switch (code) {
    case kSideLowU:
    case kSideHighU:
        uv[0] = code == kSideLowU ? std::max(uv[0], m_lowU) : std::min(uv[0], m_highU);
        // The other parameter may have reached its bound too; then the place is a corner, and both
        // directions have to be tested for an outward fall.
        if (uv[1] < m_innerLowV) {
            code = code == kSideLowU ? kCornerLowULowV : kCornerHighULowV;
            uv[1] = std::max(uv[1], m_lowV);
        } else if (uv[1] > m_innerHighV) {
            code = code == kSideLowU ? kCornerLowUHighV : kCornerHighUHighV;
            uv[1] = std::min(uv[1], m_highV);
        }
        break;
    case kSideLowV:
    case kSideHighV:
        uv[1] = code == kSideLowV ? std::max(uv[1], m_lowV) : std::min(uv[1], m_highV);
        if (uv[0] < m_innerLowU) {
            code = code == kSideLowV ? kCornerLowULowV : kCornerLowUHighV;
            uv[0] = std::max(uv[0], m_lowU);
        } else if (uv[0] > m_innerHighU) {
            code = code == kSideLowV ? kCornerHighULowV : kCornerHighUHighV;
            uv[0] = std::min(uv[0], m_highU);
        }
        break;
    default:
        break;
    }
    // 2. a corner at the degenerated edge is that edge
    const int e = m_degeneratedEdge;
    // A side search handles the collapsed edge's zone, so a corner that touches this edge is
    // turned into the edge. A corner that does not touch it keeps its code.
    auto adjacent = [e](int a, int b, int fallback) { return e == a ? a : (e == b ? b : fallback); };
    switch (code) {
    case kCornerLowULowV: code = adjacent(kSideLowU, kSideLowV, code); break;
    case kCornerLowUHighV: code = adjacent(kSideLowU, kSideHighV, code); break;
    case kCornerHighULowV: code = adjacent(kSideLowV, kSideHighU, code); break;
    case kCornerHighUHighV: code = adjacent(kSideHighV, kSideHighU, code); break;
    default: break;
    }
    // 3. search along a side, or evaluate at the corner
    if (code == kSideLowU || code == kSideLowV || code == kSideHighV || code == kSideHighU) {
        const int result = SearchAlongBound(code, uv);
        if (result == 0) {
            return 0;
        }
        // The fall into the rectangle is already known, so the outward test is not needed.
        if (result == 2) {
            return 1;
        }
    } else {
        Evaluate(uv, true, m_cur);
    }
    // 4. does the distance still fall out of the rectangle?
    const State& s = m_cur;
    // Scaled by the tangent lengths, so that the comparisons below measure the residual as a
    // length in space.
    const double tu = m_tolerance * s.lenSu;
    const double tv = m_tolerance * s.lenSv;
    bool out = false;
    switch (code) {
    case kCornerLowULowV: out = s.gu < -tu || s.gv < -tv; break;
    case kSideLowU: out = s.gu < -tu; break;
    case kCornerLowUHighV: out = s.gu < -tu || s.gv > tv; break;
    case kSideLowV: out = s.gv < -tv; break;
    case kSideHighV: out = s.gv > tv; break;
    case kCornerHighULowV: out = s.gu > tu || s.gv < -tv; break;
    case kSideHighU: out = s.gu > tu; break;
    case kCornerHighUHighV: out = s.gu > tu || s.gv > tv; break;
    default: break;
    }
    return out ? 0 : 1;
}

// ---------------------------------------------------------------- iteration

bool KrxNormalProjOnSurf::Iterate() {
    const double tol = m_tolerance;
    double uv[2] = {m_u, m_v};
    Evaluate(uv, true, m_cur);
    // Read back because Evaluate may have clamped the start.
    m_u = uv[0];
    m_v = uv[1];
    // Squared radius in units of the half widths: the first step may reach as far as half a cell.
    double C = 1.0;
    m_newton = 0;
    double previousT = -1.0;

    for (int iteration = 0;; ++iteration) {
        State& s = m_cur;
        m_zone = s.zone;
        // 1. tangential residual
        const double T = std::sqrt((s.E > 0.0 ? s.gu * s.gu / s.E : 0.0) + (s.G > 0.0 ? s.gv * s.gv / s.G : 0.0));
        // 2. matrix and mode
        ComputeHessian();
        const bool newton = m_newton != 0;
        // 3. stationary point (also the point the last step reached: a
        // converged foot is a success, however many steps it took)
        if (T < tol && newton) {
            return true;
        }
        // With a previous residual of 1e-3, a value of 8e-4 counts as contracting and 9.5e-4 does
        // not.
        const bool contracting = newton && previousT > 0.0 && T < kContraction * previousT;
        if (iteration >= kMaxContractingIterations || (iteration >= kMaxIterations && !contracting)) {
            break;
        }
        // The negative value breaks the chain after a step outside Newton mode, so two residuals
        // are compared only when both come from Newton mode.
        previousT = newton ? T : -1.0;
        // Stationary but not convex: possibly a saddle or a maximum. Eight points around it are
        // probed for a direction in which the distance falls.
        if (T < tol) {
            int best = -1;
            double bestScore = tol;
            for (int k = 0; k < 8; ++k) {
                double p[2] = {m_u + 100.0 * tol * kProbeCos[k], m_v + 100.0 * tol * kProbeSin[k]};
                // A probe outside the rectangle is pulled back to the bound, or skipped when the
                // iteration already stands on that bound and the probe would hardly move.
                if (p[0] < m_lowU) {
                    if (m_u < m_innerLowU) continue;
                    p[0] = m_lowU;
                } else if (p[0] > m_highU) {
                    if (m_u > m_innerHighU) continue;
                    p[0] = m_highU;
                }
                if (p[1] < m_lowV) {
                    if (m_v < m_innerLowV) continue;
                    p[1] = m_lowV;
                } else if (p[1] > m_highV) {
                    if (m_v > m_innerHighV) continue;
                    p[1] = m_highV;
                }
                State probe;
                Evaluate(p, false, probe);
                // The residual at the probe, taken along the direction of the probe. A positive
                // score means that the distance goes on falling that way; the best one must exceed
                // the tolerance.
                const double score = (s.lenSu > 0.0 ? Vec3Dot(probe.r, probe.Su) * kProbeCos[k] / s.lenSu : 0.0) +
                                     (s.lenSv > 0.0 ? Vec3Dot(probe.r, probe.Sv) * kProbeSin[k] / s.lenSv : 0.0);
                if (score > bestScore) {
                    bestScore = score;
                    best = k;
                }
            }
            // No direction leads down, so the point is accepted as a minimum although the matrix
            // was not convex.
            if (best < 0) {
                return true;
            }
            // Leaves the point by a tenth of the half widths, far enough that the next steps do
            // not fall back at once. The move counts as an iteration.
            uv[0] = std::min(std::max(m_u + 0.1 * m_hu * kProbeCos[best], m_lowU), m_highU);
            uv[1] = std::min(std::max(m_v + 0.1 * m_hv * kProbeSin[best], m_lowV), m_highV);
            Evaluate(uv, true, m_cur);
            m_u = uv[0];
            m_v = uv[1];
            continue;
        }
        // 4. trust-region step
        const double m = newton ? s.gu * s.gu + s.gv * s.gv : Vec3Dot(s.r, s.r);
        m_du = m_M11 * s.gu + m_M12 * s.gv;
        m_dv = m_M21 * s.gu + m_M22 * s.gv;
        m_rho2 = Sq(m_du / m_hu) + Sq(m_dv / m_hv);
        // Outside Newton mode the scaled step is made at least 0.1 long: rho2 = 0.0004 is a length
        // of 0.02, so the step is stretched five times. C is raised along with it, or the step
        // would be shortened again at once.
        if (!newton && m_rho2 < 0.01) {
            const double scale = m_rho2 > 0.0 ? 0.1 / std::sqrt(m_rho2) : 0.0;
            m_du *= scale;
            m_dv *= scale;
            if (scale == 0.0) {
                // No direction at all: take the u direction.
                m_du = 0.1 * m_hu;
            }
            m_rho2 = 0.01;
            C = std::max(0.01, C);
        }
        // Floor the squared radius at the squared tolerance. Flooring every
        // radius below the tolerance itself back to tolerance squared pinned
        // the region there for good once it had collapsed (at a knot crossing
        // of a low-order surface, say): a step could then only ever regain a
        // factor four, and the iteration stalled far from the foot point.
        if (C < tol * tol) {
            C = 1.001 * tol * tol;
        }
        bool firstLimit = true;
        bool shortened = false;
        State trial;
        double tp[2] = {m_u, m_v};
        for (int k = 0; k < kMaxTrials; ++k) {
            if (m_rho2 > C) {
                LimitStep(C, firstLimit);
                firstLimit = false;
                shortened = true;
            }
            double predicted;
            if (!newton) {
                // Expected change of m in three cases: the first-order change of the squared
                // distance, the whole squared residual for a full Newton step, and |g - H d|^2 -
                // |g|^2 for a shortened one.
                predicted = -2.0 * (s.gu * m_du + s.gv * m_dv);
            } else if (!shortened) {
                predicted = -m;
            } else {
                const double a = m_Huu * m_du + m_Huv * m_dv;
                const double b = m_Hvu * m_du + m_Hvv * m_dv;
                predicted = (a - 2.0 * s.gu) * a + (b - 2.0 * s.gv) * b;
            }
            tp[0] = m_u + m_du;
            tp[1] = m_v + m_dv;
            Evaluate(tp, true, trial);
            const double h = newton ? trial.gu * trial.gu + trial.gv * trial.gv : Vec3Dot(trial.r, trial.r);
            const double rho2 = m_rho2;
            double ratio = 0.0;
            if (h < m) {
                // Actual change over expected change. Below 0.25 the radius is halved (C is
                // squared, hence the factor 0.25). A good first trial sets it to twice the step's
                // length in Newton mode and four times otherwise: with m = 4, a prediction of -4
                // and h = 1, the ratio is 0.75 and C becomes 4 * rho2.
                ratio = (h - m) / predicted;
                if (ratio < 0.25) {
                    C *= 0.25;
                } else if (k == 0 || ratio > 0.75) {
                    C = rho2 * (newton ? 4.0 : 16.0);
                }
            } else if (h > 100.0 * m) {
                C *= 0.01;
            } else {
                // The trial was no better, so the radius is cut to the minimum of a parabola
                // through the values, but not below a tenth. A prediction of -1 with m = 1 and h =
                // 1.5 gives 0.5 / 1.5 = 0.33, so C shrinks to about 0.11 of itself. If h is not a
                // number the comparisons fail and max yields 0.1.
                C *= Sq(std::max(0.1, 0.5 * predicted / (predicted + m - h)));
            }
            if (ratio > 1e-4 || C < tol * tol) {
                break;
            }
        }
        // 6. the last trial point; a bound crossed?
        int code = 0;
        // The last trial is used even if none was accepted. The u bounds are tested first; when v
        // is out as well, StepToBound recognises the corner.
        if (tp[0] < m_innerLowU) {
            code = kSideLowU;
        } else if (tp[0] > m_innerHighU) {
            code = kSideHighU;
        } else if (tp[1] < m_innerLowV) {
            code = kSideLowV;
        } else if (tp[1] > m_innerHighV) {
            code = kSideHighV;
        }
        if (code != 0) {
            const int result = StepToBound(code, tp);
            m_u = tp[0];
            m_v = tp[1];
            if (result == 0) {
                m_newton = 0;
                return false;
            }
            // StepToBound has already set m_cur to the state at the new parameters, so the trial
            // must not overwrite it.
            continue;
        }
        m_cur = trial;
        m_u = tp[0];
        m_v = tp[1];
    }
    m_newton = 0;
    return false;
}

// ---------------------------------------------------------------- projections

namespace {

bool IsFinitePoint(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

// Distance on the surface as it is, without the zone treatment of Evaluate, so that candidates
// from different searches can be compared.
double KrxNormalProjOnSurf::DistanceAt(const double* uv) const {
    double S[3];
    EvaluateRawAt(uv, S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double* P = m_point.GetData();
    return std::sqrt(Sq(P[0] - S[0]) + Sq(P[1] - S[1]) + Sq(P[2] - S[2]));
}

// Sets the foot kind of a global answer. Returns false only when the point is on a search bound
// and the distance still falls outwards by more than the tolerance.
bool KrxNormalProjOnSurf::Classify(const double* uv) {
    // Derivatives taken on the side of the rectangle at its bounds.
    const bool atLowU = uv[0] <= m_lowU;
    const bool atHighU = uv[0] >= m_highU;
    const bool atLowV = uv[1] <= m_lowV;
    const bool atHighV = uv[1] >= m_highV;
    bool outward = false;
    if (atLowU || atHighU || atLowV || atHighV) {
        // One buffer for the point and two derivatives, each at least three values long, so that a
        // 2-D surface is read with z = 0.
        const int dimension = std::max(m_surface->GetDimension(), 3);
        std::vector<double> buffer(static_cast<std::size_t>(3 * dimension), 0.0);
        double* S = buffer.data();
        double* Su = S + dimension;
        double* Sv = Su + dimension;
        m_surface->EvaluateRaw(uv, !atLowU, !atLowV, S, Su, Sv);
        const double* P = m_point.GetData();
        const double r[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
        const double gu = Vec3Dot(r, Su);
        const double gv = Vec3Dot(r, Sv);
        const double tu = m_tolerance * std::sqrt(Vec3Dot(Su, Su));
        const double tv = m_tolerance * std::sqrt(Vec3Dot(Sv, Sv));
        outward = (atLowU && gu < -tu) || (atHighU && gu > tu) || (atLowV && gv < -tv) || (atHighV && gv > tv);
    }
    if (outward) {
        m_footKind = kFootOnBound;
        return false;
    }
    // The search bounds can be wider than the surface's own domain, so an accepted foot may still
    // lie beyond it.
    const bool inDomain = uv[0] >= m_surface->GetStartU() && uv[0] <= m_surface->GetEndU() &&
                          uv[1] >= m_surface->GetStartV() && uv[1] <= m_surface->GetEndV();
    m_footKind = inDomain ? kFootInside : kFootBeyond;
    return true;
}

// Expects the start in m_u and m_v and prepared samples; the answer replaces the start.
bool KrxNormalProjOnSurf::ProjectLocal() {
    StartFromGuess();
    const bool ok = Iterate();
    const double uv[2] = {m_u, m_v};
    if (ok) {
        const bool inDomain = uv[0] >= m_surface->GetStartU() && uv[0] <= m_surface->GetEndU() &&
                              uv[1] >= m_surface->GetStartV() && uv[1] <= m_surface->GetEndV();
        m_footKind = inDomain ? kFootInside : kFootBeyond;
    } else {
        // A bound ending, or the iteration ran out of steps.
        const bool onBound = uv[0] <= m_lowU || uv[0] >= m_highU || uv[1] <= m_lowV || uv[1] >= m_highV;
        // A failed iteration has two meanings, told apart by where it stopped.
        m_footKind = onBound ? kFootOnBound : kFootNotFound;
    }
    return ok;
}

// Nearest point over the search range: the part inside the domain by the span tree search, then
// any part beyond it by the local iteration, the smaller distance winning. A false answer may come
// with uv written (Classify found an outward fall) or untouched (no foot at all); the foot kind
// tells which.
bool KrxNormalProjOnSurf::ProjectGlobal(double* uv) {
    m_footKind = kFootNotFound;
    if (!IsFinitePoint(m_point)) {
        return false;
    }
    if (!m_sampled) {
        PrepareSamples(0);
    }
    const KrxSurfaceSpanTree* tree = m_surface->GetSpanTree();
    if (tree == nullptr || !tree->IsUsable()) {
        return false;
    }
    const double a0 = m_surface->GetStartU();
    const double b0 = m_surface->GetEndU();
    const double c0 = m_surface->GetStartV();
    const double d0 = m_surface->GetEndV();
    // Common part of the bounds and the domain: bounds of -0.1 to 0.5 on a domain of 0 to 1 leave
    // 0 to 0.5. It is empty when low exceeds high.
    const double rect[4] = {std::max(m_lowU, a0), std::min(m_highU, b0), std::max(m_lowV, c0),
                            std::min(m_highV, d0)};
    const bool overDomain = rect[0] <= rect[1] && rect[2] <= rect[3];
    double foot[2] = {0.0, 0.0};
    // Negative means that no distance is known yet.
    double best = -1.0;
    if (overDomain) {
        // The nearest sample is the first guess.
        StartFromSamples();
        const double s[2] = {m_u, m_v};
        // The sample may seed the search only if it lies in the rectangle searched; a point
        // outside would give a distance that no point inside need reach.
        if (s[0] >= rect[0] && s[0] <= rect[1] && s[1] >= rect[2] && s[1] <= rect[3]) {
            foot[0] = s[0];
            foot[1] = s[1];
            best = DistanceAt(foot);
            if (!std::isfinite(best)) {
                best = -1.0;
            }
        }
        if (m_search.Run(*m_surface, *tree, m_point.GetData(), rect[0], rect[1], rect[2], rect[3], foot, best) !=
            KrxSurfaceNearestSearch::kFound) {
            return false;
        }
    }
    if (m_lowU < a0 || m_highU > b0 || m_lowV < c0 || m_highV > d0) {
        // Beyond the domain: locally, from the domain's nearest point.
        if (overDomain) {
            m_u = foot[0];
            m_v = foot[1];
            StartFromGuess();
        } else {
            StartFromSamples();
        }
        // The result is not needed: the end point counts as a candidate wherever the iteration
        // stopped, and its distance decides.
        Iterate();
        const double q[2] = {m_u, m_v};
        const double d = DistanceAt(q);
        // A strict comparison, so on a tie the foot within the domain stays.
        if (std::isfinite(d) && (best < 0.0 || d < best)) {
            best = d;
            foot[0] = q[0];
            foot[1] = q[1];
        }
    }
    if (best < 0.0) {
        return false;
    }
    m_u = foot[0];
    m_v = foot[1];
    uv[0] = m_u;
    uv[1] = m_v;
    return Classify(foot);
}

bool KrxNormalProjOnSurf::Project(double* uv) {
    if (m_surface == nullptr) {
        // Without a surface uv receives the parameters last stored, and the answer is false.
        uv[0] = m_u;
        uv[1] = m_v;
        m_footKind = kFootNotFound;
        return false;
    }
    if (!m_startGiven) {
        return ProjectGlobal(uv);
    }
    // A refused point or start leaves uv untouched.
    if (!IsFinitePoint(m_point) || !std::isfinite(m_u) || !std::isfinite(m_v)) {
        m_footKind = kFootNotFound;
        return false;
    }
    if (!m_sampled) {
        PrepareSamples(0);
    }
    const bool ok = ProjectLocal();
    // Written even when the projection failed, so the caller sees where it stopped. As m_u and m_v
    // now hold the answer, another Project with the same start flag begins from there.
    uv[0] = m_u;
    uv[1] = m_v;
    return ok;
}

// Stores the point but leaves the start-given flag alone: it searches globally even if a start was
// set, and a later Project is still local.
bool KrxNormalProjOnSurf::ProjectPoint(const Krx3DPoint& point, double* uv) {
    if (m_surface == nullptr) {
        uv[0] = m_u;
        uv[1] = m_v;
        m_footKind = kFootNotFound;
        return false;
    }
    m_point = point;
    return ProjectGlobal(uv);
}

bool KrxNormalProjOnSurf::ProjectPointFrom(const Krx3DPoint& point, double* uv) {
    m_footKind = kFootNotFound;
    if (m_surface == nullptr) {
        return false;
    }
    m_point = point;
    if (!IsFinitePoint(point) || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        return false;
    }
    m_u = uv[0];
    m_v = uv[1];
    if (!m_sampled) {
        PrepareSamples(0);
    }
    const bool ok = ProjectLocal();
    // Unlike Project, a failed projection leaves the caller's start in uv; the point where it
    // stopped stays in m_u and m_v.
    if (ok) {
        uv[0] = m_u;
        uv[1] = m_v;
    }
    return ok;
}
