// Tangent-line extension of curve families (see the header for the layout of
// the result).
#include "kernel/queries/KrxTangentExtension.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Knot spacing of the pieces' [0, 1] knot vectors.
constexpr double kPieceKnotSpacing = 0.001;

bool IsFinite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// A copy of the piece raised to `order` when its own order is lower.
HevKrRefPtr<KrxNurbsMonoForm> RaisedCopy(const KrxNurbsMonoForm& piece, int order) {
    HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrMakeRef<KrxNurbsMonoForm>(piece);
    const int missing = order - copy->GetOrder();
    if (missing > 0 && !copy->ElevateOrder(missing)) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    return copy;
}

}  // namespace

KrxCurveTangentExtender::KrxCurveTangentExtender(double length) : m_length(length) {}

KrxCurveTangentExtender::~KrxCurveTangentExtender() = default;

void KrxCurveTangentExtender::Extend(HevKrRefPtr<KrxNurbsMonoForm>& result,
                                     const HevKrRefPtr<KrxNurbsMonoForm>& curve) const {
    result.Reset();
    if (!curve) {
        return;
    }
    ExtendCurveByTangentLines(*this, result, curve.Get());
}

void ExtendCurveByTangentLines(const KrxCurveTangentExtender& extension, HevKrRefPtr<KrxNurbsMonoForm>& result,
                               const KrxNurbsMonoForm* curve) {
    result.Reset();
    if (curve == nullptr) {
        return;
    }
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();
    HevKrRefPtr<KrxNurbsMonoForm> startPiece;
    HevKrRefPtr<KrxNurbsMonoForm> endPiece;
    MakeTangentLinePiece(extension, startPiece, *curve, a, true);
    MakeTangentLinePiece(extension, endPiece, *curve, b, false);
    JoinCurvePieces(result, curve, startPiece.Get(), endPiece.Get());
}

void MakeTangentLinePiece(const KrxCurveTangentExtender& extension, HevKrRefPtr<KrxNurbsMonoForm>& piece,
                          const KrxNurbsMonoForm& curve, double t, bool atStart) {
    piece.Reset();
    const double length = extension.GetLength();
    if (!std::isfinite(length)) {
        // The pieces would carry NaN or infinite control points into a
        // result that looks valid.
        return;
    }
    // Room for all coordinates of the first form; the pieces are 3-D, a
    // curve of another dimension is refused later by the join.
    const auto size = static_cast<std::size_t>(std::max(curve.GetDimension(), 3));
    std::vector<double> point(size, 0.0);
    std::vector<double> derivative(size, 0.0);
    curve.EvaluateFormRaw(t, true, 0, point.data(), derivative.data());
    if (!IsFinite3(point.data()) || !IsFinite3(derivative.data())) {
        return;
    }
    Krx3DVector tangent(derivative[0], derivative[1], derivative[2]);
    tangent.Normalize();
    double values[6];
    const double sign = atStart ? -1.0 : 1.0;
    const int far = atStart ? 0 : 3;
    const int near = atStart ? 3 : 0;
    for (int k = 0; k < 3; ++k) {
        values[near + k] = point[static_cast<std::size_t>(k)];
        values[far + k] = point[static_cast<std::size_t>(k)] + sign * length * tangent[k];
    }
    // The segment's own two points as an order-2 family on [0, 1]: the end
    // that meets the curve is the curve's point itself, bit for bit.
    piece = HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, kPieceKnotSpacing), 3, 1, false);
}

void JoinCurvePieces(HevKrRefPtr<KrxNurbsMonoForm>& result, const KrxNurbsMonoForm* curve,
                     const KrxNurbsMonoForm* startPiece, const KrxNurbsMonoForm* endPiece) {
    result.Reset();
    if (curve == nullptr || startPiece == nullptr || endPiece == nullptr) {
        return;
    }
    const int order = curve->GetOrder();
    HevKrRefPtr<KrxNurbsMonoForm> joined = RaisedCopy(*startPiece, order);
    HevKrRefPtr<KrxNurbsMonoForm> end = RaisedCopy(*endPiece, order);
    if (!joined || !end) {
        return;
    }
    double junction = 0.0;
    if (joined->Join(*curve, junction) == 0 || joined->Join(*end, junction) == 0) {
        return;
    }
    result = joined;
}
