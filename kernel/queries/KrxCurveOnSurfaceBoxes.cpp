/*
 * Builds space boxes around pieces of a surface and, through them, around a curve lying on it.
 * Each curve span's box in the parameter plane is widened a little and becomes a rectangle on the
 * surface; the surface patches it meets are cut down to it, and the box of their Bezier points
 * encloses that piece. Whatever cannot be bounded makes the call answer false instead of giving a
 * box that might be too small.
 */
#include "kernel/queries/KrxCurveOnSurfaceBoxes.h"

#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Size of the fixed work arrays, in points. The restriction functions do not check it, so a caller
// must refuse higher orders first, as SurfaceBoxOverRectangle does.
constexpr int kBoxMaxOrder = 32;

}  // namespace

// The Bezier points over [alpha, beta] (in the patch's own [0, 1]) of the
// polynomial whose `order` homogeneous points (4 values each) start at in
// and follow each other `stride` values apart: point i is the blossom at
// alpha (order - 1 - i times) and beta (i times).
void RestrictBezierPoints(const double* in, int stride, int order, double alpha, double beta, double* out) {
    double work[kBoxMaxOrder * 4];
    const int p = order - 1;
    for (int i = 0; i <= p; ++i) {
        for (int j = 0; j < order; ++j) {
            // Reloaded for each output point because the steps below overwrite it. For the same
            // reason in and out must not overlap: in is read again after the first points of out
            // are written.
            for (int c = 0; c < 4; ++c) work[4 * j + c] = in[stride * j + c];
        }
        for (int k = 1; k <= p; ++k) {
            // The first p - i steps use alpha and the other i use beta. For order 2 with values 10
            // and 20, alpha 0.25 and beta 0.75 give 12.5 and 17.5.
            const double u = k <= p - i ? alpha : beta;
            for (int j = 0; j + k <= p; ++j) {
                // Works in place because j rises: point j + 1 still holds the previous step's
                // value when it is read.
                for (int c = 0; c < 4; ++c) work[4 * j + c] = (1.0 - u) * work[4 * j + c] + u * work[4 * (j + 1) + c];
            }
        }
        for (int c = 0; c < 4; ++c) out[4 * i + c] = work[c];
    }
}

// Both rows and net need room for kU * kV * 4 values, with point (a, b) at index a * kV + b; rows
// holds the net cut along U only. The patch must have width in both directions, as the bounds are
// divided by it.
void RestrictPatchNet(const KrxSurfaceSpanTree& tree, const KrxSurfaceSpanTree::Patch& patch, double u0, double u1,
                      double v0, double v1, double* rows, double* net) {
    const int kU = tree.GetOrderU(), kV = tree.GetOrderV();
    // Maps to the patch's own [0, 1]: on a patch over [2, 4], the bounds 2.5 and 3 become 0.25 and
    // 0.5.
    const double s0 = (u0 - patch.u0) / (patch.u1 - patch.u0);
    const double s1 = (u1 - patch.u0) / (patch.u1 - patch.u0);
    const double t0 = (v0 - patch.v0) / (patch.v1 - patch.v0);
    const double t1 = (v1 - patch.v0) / (patch.v1 - patch.v0);
    const double* in = tree.GetNet(patch);
    // Along U for each V index (points kV * 4 apart), then along V.
    for (int b = 0; b < kV; ++b) {
        double line[kBoxMaxOrder * 4];
        RestrictBezierPoints(in + 4 * b, 4 * kV, kU, s0, s1, line);
        for (int a = 0; a < kU; ++a) {
            for (int c = 0; c < 4; ++c) rows[(a * kV + b) * 4 + c] = line[4 * a + c];
        }
    }
    for (int a = 0; a < kU; ++a) RestrictBezierPoints(rows + 4 * a * kV, 4, kV, t0, t1, net + 4 * a * kV);
}

double SpaceBoxDistance(const KrxSpaceBox& a, const KrxSpaceBox& b) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        // At most one difference is positive for proper boxes, and neither is when they overlap on
        // this axis. Gaps of 2 in x and 1.5 in y give 2.5, a lower bound for the distance between
        // the contents.
        const double gap = std::max(a[std::size_t(k)] - b[std::size_t(k) + 3], b[std::size_t(k)] - a[std::size_t(k) + 3]);
        if (gap > 0.0) s += gap * gap;
    }
    return std::sqrt(s);
}

bool SurfaceBoxOverRectangle(KrxNurbsDiPar& surface, double u0, double u1, double v0, double v1, KrxSpaceBox& box) {
    // Also refuses NaN bounds. After a false answer, box may be partly filled and must not be
    // used.
    if (!(u0 <= u1) || !(v0 <= v1)) return false;
    double du0 = 0.0, du1 = 0.0, dv0 = 0.0, dv1 = 0.0;
    surface.GetDomain(du0, du1, dv0, dv1);
    const double hairU = 1e-7 * (1.0 + std::fabs(du0) + std::fabs(du1)), hairV = 1e-7 * (1.0 + std::fabs(dv0) + std::fabs(dv1));
    // Overshoot within the hair is accepted and clipped below; for a domain of [0, 1] that is
    // 2e-7. It leaves room for the padding CurveOnSurfaceBoxes adds to a span at the domain's
    // border.
    if (u0 < du0 - hairU || u1 > du1 + hairU || v0 < dv0 - hairV || v1 > dv1 + hairV) return false;
    u0 = std::max(u0, du0);
    u1 = std::min(u1, du1);
    v0 = std::max(v0, dv0);
    v1 = std::min(v1, dv1);
    const KrxSurfaceSpanTree* tree = surface.GetSpanTree();
    if (tree == nullptr || !tree->IsUsable()) return false;
    const int kU = tree->GetOrderU(), kV = tree->GetOrderV();
    if (kU < 1 || kV < 1 || kU > kBoxMaxOrder || kV > kBoxMaxOrder) return false;
    std::vector<double> rows(static_cast<std::size_t>(kU * kV * 4)), net(rows.size());
    bool any = false;
    // Starts inside out, so the first point sets both corners.
    box = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const KrxSurfaceSpanTree::Patch& patch : tree->GetPatches()) {
        // Patches that only touch the rectangle stay in. Their overlap has no width, which the
        // restriction handles by letting the points collapse onto the shared edge.
        if (patch.u1 < u0 || patch.u0 > u1 || patch.v1 < v0 || patch.v0 > v1) continue;
        if (!patch.bounded || !(patch.u1 > patch.u0) || !(patch.v1 > patch.v0)) return false;
        RestrictPatchNet(*tree, patch, std::max(u0, patch.u0), std::min(u1, patch.u1), std::max(v0, patch.v0),
                         std::min(v1, patch.v1), rows.data(), net.data());
        for (int i = 0; i < kU * kV; ++i) {
            const double* X = net.data() + 4 * i;
            // A rational patch lies within the hull of its projected points only if the weights
            // are positive, so any other weight fails the whole box.
            if (!(X[3] > 0.0) || !std::isfinite(X[3])) return false;
            for (int c = 0; c < 3; ++c) {
                const double x = X[c] / X[3];
                if (!std::isfinite(x)) return false;
                box[std::size_t(c)] = std::min(box[std::size_t(c)], x);
                box[std::size_t(c) + 3] = std::max(box[std::size_t(c) + 3], x);
            }
        }
        any = true;
    }
    if (!any) return false;
    // The blossoms are sums of products: a few units of rounding per value.
    for (int c = 0; c < 3; ++c) {
        const double pad = 1e-12 * (1.0 + std::fabs(box[std::size_t(c)]) + std::fabs(box[std::size_t(c) + 3]));
        box[std::size_t(c)] -= pad;
        box[std::size_t(c) + 3] += pad;
    }
    return true;
}

// Gives one box per span that meets the curve's range, in span order; skipped spans leave no gap,
// so a box's index need not be its span's index. On false, boxes is empty.
bool CurveOnSurfaceBoxes(const KrxNurbsPCurve& curve, std::vector<KrxSpaceBox>& boxes) {
    boxes.clear();
    KrxNurbsMonoForm* uv = curve.GetParameterCurvePtr();
    KrxNurbsDiPar* surface = curve.GetSurfacePtr();
    if (uv == nullptr || surface == nullptr || uv->GetDimension() != 2) return false;
    const std::shared_ptr<const KrxCurveSpanBounds> spans = KrxCurveSpanBounds::BuildForFamily(*uv);
    if (!spans || spans->GetSpanCount() == 0) return false;
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    for (int s = 0; s < spans->GetSpanCount(); ++s) {
        const KrxCurveSpanBounds::Span& span = spans->GetSpan(s);
        // The range may run backwards, hence min and max. A span partly outside it is still boxed
        // whole, which can only make the box larger.
        if (span.b < std::min(t0, t1) || span.a > std::max(t0, t1)) continue;
        if (!span.bounded) {
            boxes.clear();
            return false;
        }
        // The span box is made from Bezier points found by collocation: it is
        // widened by a hair of the parameter plane's size.
        const double padU = 1e-9 * (1.0 + std::fabs(span.lo[0]) + std::fabs(span.hi[0]));
        const double padV = 1e-9 * (1.0 + std::fabs(span.lo[1]) + std::fabs(span.hi[1]));
        KrxSpaceBox box;
        if (!SurfaceBoxOverRectangle(*surface, span.lo[0] - padU, span.hi[0] + padU, span.lo[1] - padV,
                                     span.hi[1] + padV, box)) {
            boxes.clear();
            return false;
        }
        boxes.push_back(box);
    }
    return !boxes.empty();
}
