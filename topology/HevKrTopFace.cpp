/*
 * Answers questions about one face: its kernel surface, evaluation, trims, boundary edges and
 * vertices, nearest points and planarity. Nearly every method fetches the implementation through
 * GetFaceImpl and forwards to it, or gives a fixed "no answer" value when there is none. The
 * handle's own state is two cached kernel surfaces, untrimmed and trimmed, with a source number, a
 * mode and the exactness reported by the latest fetch. UsesKernelPath reads this state to choose
 * whether evaluation and grid sampling go to the cached untrimmed surface or to the
 * implementation. The cache fills only through a surface fetch or the constructor that takes a
 * surface, and a successful ReplaceSurface empties it.
 */
#include "topology/HevKrTopFace.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>

namespace {

// Returned by the closest edge queries when there is no implementation, so a caller keeping the
// smallest distance passes over it. ClosestPoint signals the same case with -1, so the two results
// need different tests.
constexpr double kNoImplementationDistance = 1e30;

// The handles this face hands out wrap the implementations directly, as
// the factory's wrapping does (a new handle over the implementation).
HevKrRefPtr<HevKrTopEdge> WrapEdgeImpl(HevKrTopEdgeImpl* impl) {
    return HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(impl));
}
HevKrRefPtr<HevKrTopVertex> WrapVertexImpl(HevKrTopVertexImpl* impl) {
    return HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(impl));
}

// Writes at most three components and leaves the rest of the target alone: a source of two values
// sets x and y only, and a fourth value is dropped. Callers therefore reset the target first.
void CopyTo(const std::vector<double>& from, Krx3DPoint& to) {
    for (std::size_t i = 0; i < 3 && i < from.size(); ++i) {
        to[static_cast<int>(i)] = from[i];
    }
}
void CopyTo(const std::vector<double>& from, Krx3DVector& to) {
    for (std::size_t i = 0; i < 3 && i < from.size(); ++i) {
        to[static_cast<int>(i)] = from[i];
    }
}

}  // namespace

// ---------------------------------------------------------------- construction

HevKrTopFace::HevKrTopFace() = default;

// Detach and Adopt hand the caller's reference to the base cell, leaving `impl` empty. The tag is
// set only when there really is an implementation.
HevKrTopFace::HevKrTopFace(HevKrRefPtr<HevKrTopFaceImpl>&& impl)
    : HevKrTopCell(HevKrRefPtr<HevKrTopCellImpl>::Adopt(impl.Detach())) {
    if (GetCellImpl() != nullptr) {
        SetTag(2);
    }
}

// Builds a face over a ready kernel surface, with `other` as the template for the new
// implementation. If `other` is not a face, the new face stays empty and the surface is dropped,
// although the caller's pointer has already been emptied.
HevKrTopFace::HevKrTopFace(HevKrRefPtr<KrxNurbsDiPar>&& surface, const HevKrTopCell* other) {
    HevKrRefPtr<KrxNurbsDiPar> taken = std::move(surface);
    const HevKrTopCellImpl* otherImpl = other != nullptr ? other->GetCellImpl() : nullptr;
    if (!HevKrIsA<HevKrTopFaceImpl>(otherImpl)) {
        return;  // `taken` releases the surface
    }
    const auto* templateFace = static_cast<const HevKrTopFaceImpl*>(otherImpl);
    // The implementation reads the surface through `taken`, so it has to be made before `taken` is
    // moved into the cache below. Without a surface an empty implementation is made and the cache
    // stays empty.
    HevKrTopCellImpl* impl = taken ? new HevKrTopFaceImpl(*taken, *templateFace) : new HevKrTopFaceImpl();
    *GetImplRef() = HevKrRefPtr<HevKrTopCellImpl>::Adopt(impl);
    m_surfaceSource = 1;
    m_surface = std::move(taken);
}

HevKrTopFace::~HevKrTopFace() = default;

// The type test guards the downcast: a cell implementation of another kind gives null here, the
// same answer as no implementation at all, and the callers treat both alike.
HevKrTopFaceImpl* HevKrTopFace::GetFaceImpl() const {
    HevKrTopCellImpl* impl = GetCellImpl();
    return HevKrIsA<HevKrTopFaceImpl>(impl) ? static_cast<HevKrTopFaceImpl*>(impl) : nullptr;
}

// ---------------------------------------------------------------- surface cache

bool HevKrTopFace::GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool, int* source, bool,
                              bool) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (source != nullptr) {
        *source = 1;
    }
    // Without an implementation, whatever `out` already holds becomes the cached surface, and the
    // answer is the exactness stored earlier.
    if (impl == nullptr) {
        m_surfaceSource = 1;
        m_surface = out;
        return m_surfaceExact;
    }
    int status = 1;
    // The third argument is what separates the two fetches: false here for the untrimmed surface,
    // true in GetTrimmedSurface. The result says whether the surface is exact, not whether `out`
    // holds one.
    const bool exact = impl->GetSurface(out, rationalAllowed, false, false, false, false, status);
    m_surfaceExact = exact;
    m_surfaceSource = 1;
    m_surface = out;
    return exact;
}

bool HevKrTopFace::GetTrimmedSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool, int* source,
                                     bool) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (source != nullptr) {
        *source = 1;
    }
    if (impl == nullptr) {
        m_trimmedSurface = out;
        return m_surfaceExact;
    }
    // The trimmed result goes into its own cache and leaves m_surface alone, so evaluation never
    // reads it. The exactness flag is the one GetSurface also writes.
    int status = 1;
    const bool exact = impl->GetSurface(out, rationalAllowed, true, false, false, false, status);
    m_surfaceExact = exact;
    m_trimmedSurface = out;
    return exact;
}

// Changing the mode fetches a non-rational surface if none is cached, because UsesKernelPath needs
// one. Setting the mode already in force does nothing, not even a fetch after the cache was
// emptied; UpdateSurface does that.
void HevKrTopFace::SetSurfaceMode(int mode, bool flag) {
    if (mode == m_surfaceMode) {
        return;
    }
    m_surfaceMode = mode;
    if (!m_surface) {
        HevKrRefPtr<KrxNurbsDiPar> temporary;
        GetSurface(temporary, false, flag);
    }
}

// Called for its side effect: the fetch refills the cache even if a surface is already there, and
// the local pointer is then dropped. The answer is the exactness of the surface.
bool HevKrTopFace::UpdateSurface(bool rationalAllowed, bool flag) {
    HevKrRefPtr<KrxNurbsDiPar> temporary;
    return GetSurface(temporary, rationalAllowed, flag);
}

bool HevKrTopFace::UpdateTrimmedSurface(bool rationalAllowed, bool flag) {
    HevKrRefPtr<KrxNurbsDiPar> temporary;
    return GetTrimmedSurface(temporary, rationalAllowed, flag);
}

bool HevKrTopFace::GetCachedSurface(HevKrRefPtr<KrxNurbsDiPar>& out) const {
    out = m_surface;
    return static_cast<bool>(out);
}

bool HevKrTopFace::GetCachedTrimmedSurface(HevKrRefPtr<KrxNurbsDiPar>& out) const {
    out = m_trimmedSurface;
    return static_cast<bool>(out);
}

// Fetches only when the cache cannot serve the request. Unlike GetSurface, it answers whether
// `out` holds a surface, not whether that surface is exact.
bool HevKrTopFace::GetSurfaceCached(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag, int* source) {
    if (!m_surface) {
        // A cached non-rational surface serves both kinds of caller. A cached rational one serves
        // only callers that allow it; for the others a non-rational surface is fetched and
        // replaces it in the cache, so later callers that do allow rational surfaces get the
        // non-rational one as well.
        GetSurface(out, rationalAllowed, flag, source);
    } else if (m_surface->IsRational() && !rationalAllowed) {
        GetSurface(out, false, flag, source);
    } else {
        out = m_surface;
        if (source != nullptr) {
            *source = m_surfaceSource;
        }
    }
    return static_cast<bool>(out);
}

bool HevKrTopFace::GetTrimmedSurfaceCached(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag,
                                           int* source) {
    if (!m_trimmedSurface) {
        GetTrimmedSurface(out, rationalAllowed, flag, source);
    } else if (m_trimmedSurface->IsRational() && !rationalAllowed) {
        GetTrimmedSurface(out, false, flag, source);
    } else {
        out = m_trimmedSurface;
        if (source != nullptr) {
            *source = m_surfaceSource;
        }
    }
    return static_cast<bool>(out);
}

// Makes a new knot vector object from the cached untrimmed surface. Nothing is fetched here, so
// the output is empty until a surface has been cached.
void HevKrTopFace::GetKnotVectorU(HevKrRefPtr<KrxKnotVector>& out) const {
    out.Reset();
    if (m_surface) {
        out = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(m_surface->GetKnotVectorU()));
    }
}

void HevKrTopFace::GetKnotVectorV(HevKrRefPtr<KrxKnotVector>& out) const {
    out.Reset();
    if (m_surface) {
        out = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(m_surface->GetKnotVectorV()));
    }
}

bool HevKrTopFace::ReplaceSurface(const KrxNurbsDiPar* surface) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr || surface == nullptr) {
        return false;
    }
    const bool changed = impl->ReplaceSurface(surface);
    if (changed) {
        // The cached kernel surfaces describe the old surface: evaluating
        // them after the change would answer the old geometry.
        m_trimmedSurface.Reset();
        // The mode is kept. With no cached surface UsesKernelPath answers false, so evaluation
        // goes to the implementation until a surface is fetched again.
        m_surface.Reset();
        m_surfaceExact = false;
        m_surfaceSource = 0;
    }
    return changed;
}

// ---------------------------------------------------------------- evaluation

bool HevKrTopFace::UsesKernelPath() const {
    // Mode 0 never uses the cached surface, mode 1 uses it only when it is exact, and any other
    // mode uses it whenever there is one. With an inexact cached surface, for example, mode 1
    // evaluates through the implementation and mode 2 through the kernel surface.
    return m_surfaceMode != 0 && m_surface && (m_surfaceMode != 1 || m_surfaceExact);
}

// Passes when no check is asked for, and also when there is no implementation to ask, so that a
// face with only a cached surface can still be evaluated. The 0.01 is handed over with
// useGivenTolerance false.
bool HevKrTopFace::PassesCheck(double u, double v, bool check) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (!check || impl == nullptr) {
        return true;
    }
    return impl->IsPointOnFace(u, v, true, false, 0.01);
}

bool HevKrTopFace::EvaluatePoint(double u, double v, std::vector<double>& point, bool check) {
    // Non-finite parameters are refused first, before they can reach the trim test or either
    // evaluator. The check is finished here, which is why the implementation below is called with
    // its own check off.
    if (!std::isfinite(u) || !std::isfinite(v) || !PassesCheck(u, v, check)) {
        return false;
    }
    if (UsesKernelPath()) {
        const double uv[2] = {u, v};
        m_surface->EvaluatePoint(uv, point);
        return true;
    }
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->EvaluatePoint(u, v, point, false);
}

bool HevKrTopFace::EvaluateFirst(double u, double v, std::vector<double>& point, std::vector<double>& du,
                                 std::vector<double>& dv, bool check) {
    if (!std::isfinite(u) || !std::isfinite(v) || !PassesCheck(u, v, check)) {
        return false;
    }
    if (UsesKernelPath()) {
        const double uv[2] = {u, v};
        m_surface->EvaluateFirst(uv, point, du, dv);
        return true;
    }
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->EvaluateFirst(u, v, point, du, dv, false);
}

bool HevKrTopFace::EvaluateSecond(double u, double v, std::vector<double>& point, std::vector<double>& du,
                                  std::vector<double>& dv, std::vector<double>& duu, std::vector<double>& duv,
                                  std::vector<double>& dvv, bool check) {
    if (!std::isfinite(u) || !std::isfinite(v) || !PassesCheck(u, v, check)) {
        return false;
    }
    if (UsesKernelPath()) {
        const double uv[2] = {u, v};
        m_surface->EvaluateUpToSecond(uv, point, du, dv, duu, duv, dvv);
        return true;
    }
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->EvaluateSecond(u, v, point, du, dv, duu, duv, dvv, false);
}

// The success flag is dropped. The buffer starts with three zeros, so parameters refused before
// evaluation, such as a NaN, still give a defined point with zero coordinates instead of whatever
// the caller had in it.
void HevKrTopFace::EvaluatePointTo(double u, double v, Krx3DPoint& point) {
    std::vector<double> p(3, 0.0);
    EvaluatePoint(u, v, p, false);
    point = Krx3DPoint();
    CopyTo(p, point);
}

void HevKrTopFace::EvaluateFirstTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv) {
    std::vector<double> p(3, 0.0), su(3, 0.0), sv(3, 0.0);
    EvaluateFirst(u, v, p, su, sv, false);
    point = Krx3DPoint();
    du = Krx3DVector();
    dv = Krx3DVector();
    CopyTo(p, point);
    CopyTo(su, du);
    CopyTo(sv, dv);
}

// The fixed-size form of EvaluateSecond. It reports failure, and it leaves the outputs untouched
// when the parameters are refused.
bool HevKrTopFace::EvaluateSecondTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv,
                                    Krx3DVector& duu, Krx3DVector& duv, Krx3DVector& dvv, bool check) {
    if (!std::isfinite(u) || !std::isfinite(v) || !PassesCheck(u, v, check)) {
        return false;
    }
    if (UsesKernelPath()) {
        // The stride between the six result blocks is at least 3, so reading three components
        // never runs into the next block. At dimension 3, du starts at b[3] and dvv at b[15]; at
        // dimension 4 dvv starts at b[20] and all 24 local values are in use, so anything larger
        // needs the heap buffer.
        const int dimension = std::max(3, m_surface->GetDimension());
        // On the stack for the usual dimensions (a sampled measure asks this
        // at every step).
        double local[6 * 4] = {};
        std::vector<double> buffer;
        double* b = local;
        if (dimension > 4) {
            buffer.assign(static_cast<std::size_t>(6 * dimension), 0.0);
            b = buffer.data();
        }
        const double uv[2] = {u, v};
        m_surface->EvaluateRaw(uv, true, true, b, b + dimension, b + 2 * dimension, b + 3 * dimension,
                               b + 4 * dimension, b + 5 * dimension);
        for (int i = 0; i < 3; ++i) {
            point[i] = b[i];
            du[i] = b[dimension + i];
            dv[i] = b[2 * dimension + i];
            duu[i] = b[3 * dimension + i];
            duv[i] = b[4 * dimension + i];
            dvv[i] = b[5 * dimension + i];
        }
        return true;
    }
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->EvaluateSecondTo(u, v, point, du, dv, duu, duv, dvv, false);
}

// Asks the implementation whatever the surface mode is; the cached kernel surface is not
// consulted. Both outputs stay as they were when there is no implementation.
void HevKrTopFace::EvaluatePointAndNormal(double u, double v, Krx3DPoint& point, Krx3DVector& normal) const {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->EvaluatePointAndNormal(u, v, point, normal);
    }
}

// Samples the box on a regular grid and returns three coordinates per kept point, u in the outer
// loop and v in the inner one. Off the kernel path the implementation answers instead, and the
// steps are not used. False means that no point was written.
bool HevKrTopFace::SamplePointGrid(const Krx2DBox& box, double stepU, double stepV, std::vector<double>& out,
                                   int kind) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (!UsesKernelPath()) {
        return impl != nullptr ? impl->ReservedListQuery(box, kind, out) : false;
    }
    out.clear();
    if (box.IsEmpty()) {
        return false;
    }
    double uMin, uMax, vMin, vMax;
    box.Get(uMin, uMax, vMin, vMax);
    // Steps must be positive numbers and the box finite: anything else has
    // no grid.
    if (!std::isfinite(uMin) || !std::isfinite(uMax) || !std::isfinite(vMin) || !std::isfinite(vMax) ||
        !(stepU > 0.0) || !(stepV > 0.0)) {
        return false;
    }
    // Whether all four box corners lie on the face; the loop stops at the first that does not.
    // Only the first corner asks for the recheck, and the later corners and the grid points pass
    // false. Without an implementation the answer is false.
    bool allCorners = impl != nullptr;
    if (impl != nullptr) {
        const double corners[4][2] = {{uMin, vMin}, {uMin, vMax}, {uMax, vMin}, {uMax, vMax}};
        for (int c = 0; c < 4 && allCorners; ++c) {
            allCorners = impl->IsPointOnFace(corners[c][0], corners[c][1], c == 0, false, 0.01);
        }
    }
    static constexpr int kMaxCount = 501;
    auto countFor = [](double extent, double step) {
        // Extent 10 with step 3 gives trunc(3.33) + 1 = 4 samples, which are then spread evenly
        // 3.33 apart, so the real spacing can exceed the step. Step 20 would give 1 and is raised
        // to 2, because the spacing divides by the count less one. Step 0.001 would give 10001 and
        // is cut to 501.
        const double raw = std::trunc(extent / step) + 1.0;
        // The limit is tested while the value is still a double, since converting one that does
        // not fit in an int is undefined.
        int n = raw >= static_cast<double>(kMaxCount) || !std::isfinite(raw) ? kMaxCount : static_cast<int>(raw);
        return std::min(std::max(n, 2), kMaxCount);
    };
    const int nu = countFor(uMax - uMin, stepU);
    const int nv = countFor(vMax - vMin, stepV);
    std::vector<double> us(static_cast<std::size_t>(nu));
    std::vector<double> vs(static_cast<std::size_t>(nv));
    for (int i = 0; i < nu; ++i) {
        us[static_cast<std::size_t>(i)] = uMin + i * (uMax - uMin) / (nu - 1);
    }
    // The last sample is set to the box limit itself, so rounding in the division cannot leave it
    // just short of or beyond the edge. The v samples get the same treatment.
    us.back() = uMax;
    for (int j = 0; j < nv; ++j) {
        vs[static_cast<std::size_t>(j)] = vMin + j * (vMax - vMin) / (nv - 1);
    }
    vs.back() = vMax;
    std::vector<double> grid;
    m_surface->EvaluateGrid(us, vs, grid);
    const int dimension = m_surface->GetDimension();
    // Kind 2 trusts the corners: if all four are on the face, no grid point is tested, even though
    // a hole may lie between them. Kind 3 tests every point, and other kinds keep them all.
    // Dropped points leave no gap, so the output length does not reveal the grid's row size.
    const bool filter = (kind == 2 && !allCorners) || kind == 3;
    out.reserve(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv) * 3);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            if (filter && (impl == nullptr || !impl->IsPointOnFace(us[static_cast<std::size_t>(i)],
                                                                   vs[static_cast<std::size_t>(j)], false, false,
                                                                   0.01))) {
                continue;
            }
            // The grid is indexed with v running fastest and the surface dimension as stride: with
            // nv = 4 and dimension 3, i = 2 and j = 1 start at (2 * 4 + 1) * 3 = 27.
            const std::size_t at = (static_cast<std::size_t>(i) * static_cast<std::size_t>(nv) +
                                    static_cast<std::size_t>(j)) *
                                   static_cast<std::size_t>(dimension);
            for (int k = 0; k < 3; ++k) {
                out.push_back(k < dimension && at + k < grid.size() ? grid[at + static_cast<std::size_t>(k)] : 0.0);
            }
        }
    }
    return !out.empty();
}

// ---------------------------------------------------------------- parameter points and trims

bool HevKrTopFace::IsPointOnFace(double u, double v, bool recheck, bool useGivenTolerance, double tolerance) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->IsPointOnFace(u, v, recheck, useGivenTolerance, tolerance);
}

// Answers 0 when all points are on the face, 1 when none is, 2 for a mixture and -1 for an empty
// list. The list is consumed: it comes back empty. A value left over without a partner is ignored,
// so five values count as two points.
int HevKrTopFace::ClassifyPoints(std::vector<double>& pairs, double tolerance) {
    const std::size_t count = pairs.size() / 2;
    int result = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const int kind = IsPointOnFace(pairs[2 * i], pairs[2 * i + 1], true, true, tolerance) ? 0 : 1;
        if (result == -1) {
            result = kind;
        } else if (result != kind) {
            result = 2;
            break;
        }
    }
    pairs.clear();
    pairs.shrink_to_fit();
    return result;
}

bool HevKrTopFace::IsUntrimmed(bool force, double tolerance) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->IsUntrimmed(force, tolerance);
}

bool HevKrTopFace::AreTrimsOnDomainLines(double tolerance) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->AreAllTrimsOnSides(tolerance);
}

bool HevKrTopFace::IsEdgeOnDomainBoundary(const HevKrTopEdge* edge) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && edge != nullptr && impl->IsEdgeAlongSide(edge->GetCellImpl());
}

bool HevKrTopFace::IsEdgeOnDomainLine(const HevKrTopEdge* edge, double tolerance) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && edge != nullptr && impl->IsEdgeOnSide(edge->GetCellImpl(), tolerance);
}

// Tells whether the edge's curve on this face keeps u or v constant, judged from the spread of
// five evenly spaced parameter samples. An edge that bends away only between samples is not
// noticed.
bool HevKrTopFace::GetIsoDirectionOfEdge(const HevKrTopEdge* edge, int* direction, double* value, double tolerance) {
    if (edge == nullptr) {
        return false;
    }
    double t0 = 0.0, t1 = 1.0;
    edge->GetDomain(t0, t1);
    double uLow = 0.0, uHigh = 0.0, vLow = 0.0, vHigh = 0.0;
    for (int i = 0; i < 5; ++i) {
        Krx2DPoint uv;
        edge->EvaluateOnFace(t0 + (t1 - t0) * i / 4.0, this, uv);
        if (i == 0) {
            uLow = uHigh = uv.GetX();
            vLow = vHigh = uv.GetY();
        } else {
            uLow = std::min(uLow, uv.GetX());
            uHigh = std::max(uHigh, uv.GetX());
            vLow = std::min(vLow, uv.GetY());
            vHigh = std::max(vHigh, uv.GetY());
        }
    }
    const double du = uHigh - uLow;
    const double dv = vHigh - vLow;
    // Direction 1 means constant u and 0 constant v, with u winning when both spreads are small;
    // -1 means neither, and then `value` is not written. With tolerance 0.01, u from 2.000 to
    // 2.004 and v from 0 to 5, the direction is 1 and the value 2.002.
    const bool answer = tolerance > du || tolerance > dv;
    if (direction != nullptr) {
        *direction = tolerance > du ? 1 : (tolerance > dv ? 0 : -1);
    }
    if (value != nullptr && answer) {
        *value = tolerance > du ? 0.5 * (uLow + uHigh) : 0.5 * (vLow + vHigh);
    }
    return answer;
}

bool HevKrTopFace::IsTrimGapBelow(double tolerance) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->AreTrimGapsBelow(tolerance);
}

void HevKrTopFace::GetParameterBox(Krx2DBox& box) const {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->GetParameterBox(box, false);
    }
}

// Fixed answer: no box is supplied and the argument is left untouched.
bool HevKrTopFace::GetEdgeParameterBox(const HevKrTopEdge*, Krx2DBox&) const { return false; }

// ---------------------------------------------------------------- nearest points and edges

double HevKrTopFace::ClosestPoint(const Krx3DPoint& point, double* u, double* v) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr ? impl->ClosestPoint(point, u, v) : -1.0;
}

double HevKrTopFace::ClosestPointWithDerivatives(Krx3DPoint& point, int, Krx3DVector& du, Krx3DVector& dv) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr ? impl->ClosestPointWithDerivatives(point, du, dv) : -1.0;
}

double HevKrTopFace::ClosestEdge(const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdge>& edge, double* parameter) {
    edge.Reset();
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr) {
        return kNoImplementationDistance;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl;
    const double d = impl->ClosestEdge(point, edgeImpl, 0, parameter);
    // An edge implementation without an edge object is not handed out, so `edge` can be empty
    // while the distance is still returned. Callers have to test the handle itself.
    if (edgeImpl && edgeImpl->GetEdgeObject()) {
        edge = WrapEdgeImpl(edgeImpl.Get());
    }
    return d;
}

// Gives at most the single nearest edge, always with sense 1; the last argument has no effect.
double HevKrTopFace::GetClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                     std::vector<int>& senses, double) {
    edges.clear();
    senses.clear();
    if (GetFaceImpl() == nullptr) {
        return kNoImplementationDistance;
    }
    HevKrRefPtr<HevKrTopEdge> edge;
    const double d = ClosestEdge(point, edge, nullptr);
    if (edge) {
        edges.push_back(edge);
        senses.push_back(1);
    }
    return d;
}

void HevKrTopFace::ClosestBoundaryPoint(const Krx3DPoint& point, Krx3DPoint& boundaryPoint, Krx3DVector& direction) {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->ClosestBoundaryDirection(point, boundaryPoint, direction);
    }
}

void HevKrTopFace::ClosestBoundaryPointAndTangent(bool outerLoopOnly, const Krx3DPoint& point,
                                                  Krx3DPoint& boundaryPoint, Krx3DVector& tangent) {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->ClosestBoundaryTangent(outerLoopOnly, point, boundaryPoint, tangent);
    }
}

// ---------------------------------------------------------------- loops, edges and vertices

int HevKrTopFace::GetLoopCount() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr ? impl->GetLoopCount() : 0;
}

int HevKrTopFace::GetTrimCount(int loopIndex) const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr ? impl->GetTrimCount(loopIndex) : 0;
}

// Appends to the lists without emptying them, so a caller who reuses a list keeps its earlier
// entries. Senses are fetched even when not wanted, and each is added together with its edge so
// that the indices agree.
void HevKrTopFace::GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int,
                                     std::vector<int>* senses) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> impls;
    std::vector<int> ownSenses;
    impl->GetOuterLoopEdges(impls, 0, &ownSenses);
    for (std::size_t i = 0; i < impls.size(); ++i) {
        edges.push_back(WrapEdgeImpl(impls[i].Get()));
        if (senses != nullptr) {
            senses->push_back(ownSenses[i]);
        }
    }
}

void HevKrTopFace::GetOuterLoopEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                              std::vector<int>& senses) {
    GetOuterLoopEdges(edges, 0, &senses);
}

// Finds the outer loop edges that lie along one side of the trimmed surface, judged by their two
// end points only. The answer is the smallest sum of end distances, or -1 with empty lists for a
// bad side, no surface, no edges or no successful query.
double HevKrTopFace::GetOuterLoopEdgesOnSide(int side, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                             std::vector<int>& senses, double tolerance) {
    edges.clear();
    senses.clear();
    // The cast turns a negative side into a huge number, so one comparison rejects both ends of
    // the range; the valid sides are 0 to 3.
    if (static_cast<unsigned>(side) > 3u) {
        return -1.0;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> loopEdges;
    std::vector<int> loopSenses;
    GetOuterLoopEdgesAndSenses(loopEdges, loopSenses);
    HevKrRefPtr<KrxNurbsDiPar> trimmed = m_trimmedSurface;
    // The query runs on a non-rational surface. A cached rational one is let go and a new fetch
    // replaces it in the cache as well.
    if (!trimmed || trimmed->IsRational()) {
        trimmed.Reset();
        GetTrimmedSurface(trimmed, false);
    }
    if (!trimmed || loopEdges.empty()) {
        return -1.0;
    }
    double best = -1.0;
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < loopEdges.size(); ++i) {
        Krx3DPoint start, end;
        loopEdges[i]->GetEndPoints(start, end);
        // The boundary query answers squared distances; the tolerance and
        // the answer are distances.
        double uv[2] = {0.0, 0.0};
        const double ds2 = PointBoundaryDistance(side, trimmed.Get(), start, uv, 0);
        const double de2 = PointBoundaryDistance(side, trimmed.Get(), end, uv, 0);
        if (ds2 < 0.0 || de2 < 0.0) {
            continue;
        }
        // The roots are taken before summing and comparing. Squared distances 0.000009 and
        // 0.000016 become 0.003 and 0.004: the sum is 0.007, and with tolerance 0.005 the edge is
        // listed because each end is tested on its own.
        const double ds = std::sqrt(ds2);
        const double de = std::sqrt(de2);
        const double sum = ds + de;
        if (best < 0.0 || sum < best) {
            best = sum;
            bestIndex = i;
        }
        if (ds < tolerance && de < tolerance) {
            edges.push_back(loopEdges[i]);
            senses.push_back(loopSenses[i]);
        }
    }
    if (best < 0.0) {
        return -1.0;
    }
    // With no edge inside the tolerance the nearest one is returned anyway, so a result of zero or
    // more comes with at least one edge. A caller who needs a true match has to check the
    // distances.
    if (edges.empty()) {
        edges.push_back(loopEdges[bestIndex]);
        senses.push_back(loopSenses[bestIndex]);
    }
    return best;
}

void HevKrTopFace::GetOuterLoopVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& vertices) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopVertexImpl>> impls;
    impl->GetOuterLoopVertices(impls);
    for (const auto& vertexImpl : impls) {
        vertices.push_back(WrapVertexImpl(vertexImpl.Get()));
    }
}

// Appends one handle per edge found at the vertex. The list is not emptied first, and it stays as
// it was without a face implementation or vertex.
void HevKrTopFace::GetEdgesAtVertex(const HevKrTopVertex* vertex, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr || vertex == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> impls;
    impl->GetEdgesAtVertex(vertex->GetVertexImpl(), impls);
    for (const auto& edgeImpl : impls) {
        edges.push_back(WrapEdgeImpl(edgeImpl.Get()));
    }
}

// The answer 0 also stands for a missing face or vertex implementation, so it cannot be told from
// a real zero angle.
double HevKrTopFace::GetAngleAtVertex(const HevKrTopVertex* vertex) {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr || vertex == nullptr || vertex->GetVertexImpl() == nullptr) {
        return 0.0;
    }
    return impl->GetVertexAngle(vertex->GetVertexImpl());
}

// Empties the list first, unlike the edge and vertex queries above, so the result holds this
// face's curves alone.
void HevKrTopFace::GetTrimCurves(std::vector<HevKrRefPtr<HevKrCurve>>& curves) const {
    curves.clear();
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (impl == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrCurveImpl>> impls;
    impl->GetTrimCurves(impls);
    for (const auto& curveImpl : impls) {
        curves.push_back(HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(curveImpl.Get())));
    }
}

void HevKrTopFace::GetCurvesOnFace(std::vector<HevKrRefPtr<HevKrCurve>>& curves) const { curves.clear(); }

// The flags and the count are written only through the implementation; without it or an edge they
// keep the caller's values.
void HevKrTopFace::GetEdgeFlags(const HevKrTopEdge* edge, bool& flagA, bool& flagB, int& count) const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    if (edge == nullptr || impl == nullptr) {
        return;
    }
    impl->ReservedFlagsQuery(edge->GetCellImpl(), flagA, flagB, count);
}

// ---------------------------------------------------------------- measures and other queries

double HevKrTopFace::GetArea() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr ? impl->GetArea() : 0.0;
}

void HevKrTopFace::GetMidPoint(Krx3DPoint& point, bool moveInside, Krx3DVector* normal) {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->GetMidPoint(point, moveInside, normal);
    }
}

bool HevKrTopFace::IsPeriodic() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->IsPeriodic();
}

// Tests the control points of the surface's NURBS form, not the cached kernel surface. With
// positive weights a NURBS surface lies in the convex hull of its control points, so a flat net
// means a flat surface. For the net (0,0,0), (2,0,0), (0,1,0), (2,1,0) the centroid is (1, 0.5,
// 0), the scatter has 4, 1 and 0 on its diagonal, the normal comes out along z, and the answer is
// true.
bool HevKrTopFace::IsPlanar() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    const ON_Surface* surface = impl != nullptr ? impl->GetFaceSurface() : nullptr;
    ON_NurbsSurface nurbs;
    if (surface == nullptr || !surface->GetNurbForm(nurbs)) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    points.reserve(static_cast<std::size_t>(nurbs.CVCount()));
    // The box starts inside out, so the first control point sets both corners.
    Krx3DPoint low(1e300, 1e300, 1e300);
    Krx3DPoint high(-1e300, -1e300, -1e300);
    Krx3DPoint centre(0.0, 0.0, 0.0);
    for (int i = 0; i < nurbs.CVCount(0); ++i) {
        for (int j = 0; j < nurbs.CVCount(1); ++j) {
            ON_3dPoint cv;
            if (!nurbs.GetCV(i, j, cv) || !std::isfinite(cv.x) || !std::isfinite(cv.y) || !std::isfinite(cv.z)) {
                return false;
            }
            const Krx3DPoint p(cv.x, cv.y, cv.z);
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
                centre[k] += p[k];
            }
            points.push_back(p);
        }
    }
    if (points.size() < 3) {
        return false;
    }
    // The box diagonal gives the scale for the tolerance below. A net gathered in one point has
    // size 0 and is refused here.
    const double size = low.DistanceTo(high);
    if (!(size > 0.0) || !std::isfinite(size)) {
        return false;
    }
    const double count = static_cast<double>(points.size());
    for (int k = 0; k < 3; ++k) {
        centre[k] /= count;
    }
    // The plane of least squares: the eigenvector of the smallest eigenvalue
    // of the scatter of the net about its centroid.
    double scatter[9] = {0.0};
    for (const Krx3DPoint& p : points) {
        const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        for (int r = 0; r < 3; ++r) {
            // Only the lower triangle is summed; the symmetric state set on the matrix below is
            // what makes that enough.
            for (int c = 0; c <= r; ++c) {
                scatter[3 * r + c] += d[r] * d[c];
            }
        }
    }
    KrxFullMatrix matrix(3, 3, scatter);
    matrix.SetSymmetricState(true);
    KrxDiagonalMatrix values;
    if (matrix.ComputeSymmetricEigen(values, true) != 1) {
        return false;
    }
    // Relative to the size of the net, so the answer does not depend on the model's units: a net
    // with diagonal 100 may deviate by 1e-7.
    const double tolerance = 1e-9 * size;
    // A net spread along one line only (or gathered in a point) is no plane.
    const Krx3DVector axis(matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0));
    double offLine = 0.0;
    for (const Krx3DPoint& p : points) {
        const Krx3DVector d(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
        const double along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
        const Krx3DVector across(d[0] - along * axis[0], d[1] - along * axis[1], d[2] - along * axis[2]);
        offLine = std::max(offLine, across.Length());
    }
    // Written as a negated comparison so that a NaN also ends in false; the distance test below
    // does the same.
    if (!(offLine > tolerance)) {
        return false;
    }
    const Krx3DVector normal(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
    for (const Krx3DPoint& p : points) {
        const double e = normal[0] * (p[0] - centre[0]) + normal[1] * (p[1] - centre[1]) + normal[2] * (p[2] - centre[2]);
        if (!(std::fabs(e) <= tolerance)) {
            return false;
        }
    }
    return true;
}

void HevKrTopFace::DisplayTmp(int colour, bool) const {
    if (HevKrTopFaceImpl* impl = GetFaceImpl()) {
        impl->DisplayTmp(colour, 0);
    }
}

bool HevKrTopFace::HasFaceImplementation() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->ReservedTrueQuery();
}

// Index of the face within its brep, or -1 when there is no implementation or it holds no brep
// face.
int HevKrTopFace::GetFaceIndex() const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    const ON_BrepFace* face = impl != nullptr ? impl->GetFace().object : nullptr;
    return face != nullptr ? face->m_face_index : -1;
}

// The implementation takes two directions; the single one given here is passed for both.
bool HevKrTopFace::TestDirection(double u, double v, int, const Krx2DVector& direction) const {
    HevKrTopFaceImpl* impl = GetFaceImpl();
    return impl != nullptr && impl->ReservedDirectionsQuery(u, v, direction, direction);
}
