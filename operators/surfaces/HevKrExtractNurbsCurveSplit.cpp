// The coupled split of a curve pair: both curves are cut at the coupled
// arc-length positions, corresponding pieces get one knot vector, and the
// pieces are joined again, so that a surface spanned between the two results
// has iso-lines through every coupled pair of points.
#include "operators/surfaces/HevKrExtractNurbsCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel/queries/KrxLengthOp.h"

namespace {

// Knot gaps the stretch looks at, and the gap it widens the smallest to.
constexpr double kSplitGapFloor = 1e-8;
constexpr double kSplitGapCeiling = 0.005;
constexpr double kSplitGapTarget = 0.002;
// Accuracy of the arc lengths that place the cuts. An absolute 0.001 would
// leave a coupled point up to 1e-5 of the curve's length off its knot; the
// iso-lines of a surface between the results must run through the coupled
// points far closer than that (1e-8 places them within about 1e-8).
constexpr double kSplitLengthTolerance = 1e-8;
// Knots closer than this are one knot.
constexpr double kSplitKnotTolerance = 0.001;

// The indices of the couplings to use, in ascending order of their first
// fraction: each round takes the smallest first fraction strictly above the
// one taken before (0 at the start), the earlier coupling on equal values.
// Fractions of 0, repeated ones and NaN are never taken.
std::vector<std::size_t> SplitSortedCouplings(const std::vector<KrxCouplingData>& couplings) {
    std::vector<std::size_t> order;
    double last = 0.0;
    for (std::size_t round = 0; round < couplings.size(); ++round) {
        bool found = false;
        std::size_t best = 0;
        double bestValue = 0.0;
        for (std::size_t i = 0; i < couplings.size(); ++i) {
            double first = 0.0;
            double second = 0.0;
            couplings[i].GetParameters(first, second);
            if (first > last && (!found || first < bestValue)) {
                found = true;
                best = i;
                bestValue = first;
            }
        }
        if (!found) break;
        order.push_back(best);
        last = bestValue;
    }
    return order;
}

bool SplitFractionUsable(double s) { return std::isfinite(s) && s >= 0.0 && s <= 1.0; }

// Cuts `rest` at t: rest keeps the part after t, the part before is handed
// out (null when the cut left no piece).
HevKrRefPtr<KrxNurbsMonoForm> SplitCutPiece(KrxNurbsMonoForm& rest, double t) {
    if (!std::isfinite(t)) return HevKrRefPtr<KrxNurbsMonoForm>();
    KrxNurbsMonoForm* piece = nullptr;
    if (rest.SplitRaw(t, true, &piece) == 0 || piece == nullptr) {
        if (piece != nullptr) piece->Release();
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(piece);
}

// Knots of two compatible pieces closer than 0.001 are one knot, yet the
// knot merging keeps each piece's own value for them. When the piece's knot
// vector has the order, the knots and the multiplicities of K with every
// value within 0.001 of K's, the piece takes K's values (control points
// kept), so that both pieces run on exactly one knot vector.
void SplitSnapToKnots(KrxNurbsMonoForm& piece, const KrxKnotVector& K) {
    const KrxKnotVector& own = piece.GetKnotVectorConst();
    if (own.GetOrder() != K.GetOrder() || own.GetNumberOfKnots() != K.GetNumberOfKnots()) return;
    bool differs = false;
    for (int i = 0; i < K.GetNumberOfKnots(); ++i) {
        if (own.GetMultiplicity(i) != K.GetMultiplicity(i)) return;
        const double d = std::fabs(own.GetKnot(i) - K.GetKnot(i));
        if (!(d <= kSplitKnotTolerance)) return;
        differs = differs || d > 0.0;
    }
    if (!differs) return;
    std::vector<double> values;
    piece.GetAllCoordinates(values);
    const KrxNurbsMonoForm snapped(values, K, piece.GetStorageDimension(), 1, piece.IsRational());
    piece.CopyFrom(snapped);
}

// The first piece becomes the result, later ones are appended to it.
void SplitAppendPiece(HevKrRefPtr<KrxNurbsMonoForm>& result, const HevKrRefPtr<KrxNurbsMonoForm>& piece) {
    if (!result) {
        result = piece;
        return;
    }
    double junction = 0.0;
    result->Join(*piece, junction);
}

}  // namespace

double HevKrExtractNurbsCurve140::KnotSpacingFactor(const KrxKnotVector& knots) const {
    double factor = 1.0;
    for (int i = 1; i < knots.GetNumberOfKnots(); ++i) {
        const double d = knots.GetKnot(i) - knots.GetKnot(i - 1);
        if (d > kSplitGapFloor && d < kSplitGapCeiling) factor = std::max(factor, kSplitGapTarget / d);
    }
    return factor;
}

bool HevKrExtractNurbsCurve140::SplitAtCouplings(const HevKrRefPtr<KrxNurbsMonoForm>& curveA,
                                                  const HevKrRefPtr<KrxNurbsMonoForm>& curveB,
                                                  const std::vector<KrxCouplingData>& couplings,
                                                  HevKrRefPtr<KrxNurbsMonoForm>& resultA,
                                                  HevKrRefPtr<KrxNurbsMonoForm>& resultB) {
    resultA.Reset();
    resultB.Reset();
    if (!curveA || !curveB || curveA->GetNumberOfForms() != 1 || curveB->GetNumberOfForms() != 1) return false;

    const std::vector<std::size_t> order = SplitSortedCouplings(couplings);
    // A coupling that would be used but points outside its curve is refused
    // before anything is cut, so that no half-made pair is handed out.
    for (std::size_t index : order) {
        double sA = 0.0;
        double sB = 0.0;
        couplings[index].GetParameters(sA, sB);
        if (!SplitFractionUsable(sA) || !SplitFractionUsable(sB)) return false;
    }

    // Working copies on one order.
    HevKrRefPtr<KrxNurbsMonoForm> WA = HevKrMakeRef<KrxNurbsMonoForm>(*curveA);
    HevKrRefPtr<KrxNurbsMonoForm> WB = HevKrMakeRef<KrxNurbsMonoForm>(*curveB);
    if (WA->GetOrder() < WB->GetOrder()) {
        if (!WA->ElevateOrder(WB->GetOrder() - WA->GetOrder())) return false;
    } else if (WB->GetOrder() < WA->GetOrder()) {
        if (!WB->ElevateOrder(WA->GetOrder() - WB->GetOrder())) return false;
    }

    auto lengthA = HevKrMakeRef<KrxCurveLength>(curveA.Get(), 0, kSplitLengthTolerance);
    auto lengthB = HevKrMakeRef<KrxCurveLength>(curveB.Get(), 0, kSplitLengthTolerance);
    const double LA = lengthA->ComputeTotalLength();
    const double LB = lengthB->ComputeTotalLength();
    const double startA = curveA->GetStartParameter();
    const double startB = curveB->GetStartParameter();

    HevKrRefPtr<KrxNurbsMonoForm> joinedA;
    HevKrRefPtr<KrxNurbsMonoForm> joinedB;
    for (std::size_t index : order) {
        double sA = 0.0;
        double sB = 0.0;
        couplings[index].GetParameters(sA, sB);
        const double tA = lengthA->ParameterAtLength(startA, sA * LA);
        const double tB = lengthB->ParameterAtLength(startB, sB * LB);
        HevKrRefPtr<KrxNurbsMonoForm> pieceA = SplitCutPiece(*WA, tA);
        HevKrRefPtr<KrxNurbsMonoForm> pieceB = SplitCutPiece(*WB, tB);
        if (!pieceA || !pieceB) return false;

        KrxKnotVector KA(pieceA->GetKnotVectorConst());
        const KrxKnotVector KB(pieceB->GetKnotVectorConst());
        const double H = std::max(KnotSpacingFactor(KA), KnotSpacingFactor(KB));
        bool stretched = false;
        if (H > 1.0) {
            stretched = KA.SetDomainChecked(KA.GetFirstKnot(), KA.GetFirstKnot() + KA.GetLength() * H);
        }
        const bool changed = MakeCompatible(*pieceB, KA);
        // On a stretched vector piece A no longer matches KA's
        // parametrisation even when piece B added nothing, so it is always
        // remapped then: both pieces must run on one knot vector.
        if (stretched || changed) MakeCompatible(*pieceA, KA);
        SplitSnapToKnots(*pieceA, KA);
        SplitSnapToKnots(*pieceB, KA);
        SplitAppendPiece(joinedA, pieceA);
        SplitAppendPiece(joinedB, pieceB);
    }

    // The remainders after the last cut (the whole curves without a cut).
    KrxKnotVector KA(WA->GetKnotVectorConst());
    if (MakeCompatible(*WB, KA)) MakeCompatible(*WA, KA);
    SplitSnapToKnots(*WA, KA);
    SplitSnapToKnots(*WB, KA);
    SplitAppendPiece(joinedA, WA);
    SplitAppendPiece(joinedB, WB);
    resultA = joinedA;
    resultB = joinedB;
    return true;
}
