// The profile's twist law along the sweep, the end modes of the profile at
// its two guides, and the order check against the end continuities.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "operators/surfaces/HevKrProfileGuideTable.h"

namespace {

// Derives sweep conditions from the operator's settings. The twist part writes only to the moving
// frame it is given. The guide part reads the guide curves and support faces, which is why
// PrepareGuides fills those before calling it; UpdateSnapInfo calls it again and then looks up the
// snap table with the contact kinds it stored. The order part raises entries of the caller's list
// or, with a fixed order, reports through errorCode.
constexpr double kTwistPi = 3.14159265358979323846;

// Brought once into [-pi, pi] (the angles differ by less than two turns).
double TwistWrapOnce(double a) {
    // One turn at most is taken off, so 3.5 becomes about -2.78, but a value beyond 3 pi would
    // still lie outside the range.
    if (a > kTwistPi) return a - 2.0 * kTwistPi;
    if (a < -kTwistPi) return a + 2.0 * kTwistPi;
    return a;
}

}  // namespace

void HevKrProfileTopOperator320::BuildTwistLaw(const KrxKnotVector& knots, KrxMovingFrame& frame) const {
    const double s = knots.GetFirstKnot();
    const double e = knots.GetLastKnot();
    if (toolRotationLaw) {
        const std::size_t n = toolParameters.size();
        const double span = n >= 2 ? toolParameters.back() - toolParameters.front() : 0.0;
        // The negated comparisons also reject NaN. Unusable samples give the frame an empty law,
        // whereas equal rotations further down leave its law untouched.
        if (n < 2 || toolAngles.size() != n || !(span > 0.0) || !(e > s)) {
            frame.SetRotationLaw(KrxNurbsBlendLaw(), 0, nullptr);
            return;
        }
        // One smooth step per pair of neighbouring samples: the samples map
        // linearly onto the sweep range [s, e], interior knots triple.
        std::vector<double> values(n);
        std::vector<int> multiplicities(n, 3);
        multiplicities.front() = 4;
        multiplicities.back() = 4;
        values.front() = s;
        values.back() = e;
        for (std::size_t j = 1; j + 1 < n; ++j) {
            // Samples at 0, 2 and 10 on a range [0, 5] put the middle knot at 1.
            values[j] = s + (e - s) * (toolParameters[j] - toolParameters.front()) / span;
        }
        const KrxKnotVector lawKnots(4, static_cast<int>(n), values.data(), multiplicities.data());
        // Order 4 with end multiplicities 4 and interior 3 needs 3n - 2 coefficients, and this
        // list must match. For n = 3 it is 0 0 1 1 1 2 2: each span sees its start and end angle
        // twice, so the twist has zero slope at the samples.
        std::vector<int> indices = {0, 0};
        for (std::size_t j = 1; j + 1 < n; ++j) indices.insert(indices.end(), 3, static_cast<int>(j));
        indices.insert(indices.end(), 2, static_cast<int>(n - 1));
        const KrxNurbsBlendLaw law(indices, lawKnots);
        std::vector<double> angles(n);
        // Relative to the first sample, so the law starts at 0 and carries only the change in
        // twist.
        for (std::size_t i = 0; i < n; ++i) angles[i] = TwistWrapOnce(toolAngles[i] - toolAngles.front());
        frame.SetRotationLaw(law, static_cast<int>(n), angles.data());
        return;
    }
    // With rotation 0.5 and rotationEnd 2.0, c is -1.5 and the law gets 0 and 1.5; the start
    // rotation itself is not part of it.
    const double c = rotation - rotationEnd;
    if (!(std::fabs(c) > 1e-8)) return;
    if (sTypeLaws) {
        const KrxNurbsBlendLaw law({0, 0, 1, 1}, KrxKnotVector(4, s, e, 0.001));
        frame.SetRotationLaw(&law, 0.0, -TwistWrapOnce(c));
    } else {
        const KrxNurbsBlendLaw law(s, e);
        frame.SetRotationLaw(&law, 0.0, -TwistWrapOnce(c));
    }
}

void HevKrProfileTopOperator320::ResolveEndModes() {
    // A guide side "matches" when its guide curve exists, its reference is
    // the guide's curve on the support, and a guide body without a curve is
    // its support.
    const bool mA = static_cast<bool>(guideCurve);
    const bool mB = static_cast<bool>(guide2Curve);
    const bool rA = static_cast<bool>(guidePCurve);
    const bool rB = static_cast<bool>(guide2PCurve);
    const bool gA = static_cast<bool>(guideSupport) || !guideSupportFaces.empty();
    const bool gB = static_cast<bool>(guide2Support) || !guide2SupportFaces.empty();
    const int cA = guideContinuity;
    const int cB = guide2Continuity;
    const bool smoothA = cA == 1 || cA == 2;
    const bool smoothB = cB == 1 || cB == 2;

    int modeA = 0, modeB = 0;
    if (mA) {
        if (cA >= 0) modeA = 1;
        if (rA && smoothA) modeA = 2;
    }
    if (mB) {
        bool set = false;
        if (cB >= 0) {
            modeB = 1;
            set = true;
        }
        if (rB && smoothB) {
            modeB = 1;
            set = true;
        }
        // This overrides a 2 set above. If side one has only a support, the next block can still
        // replace it with 3 or 4.
        if (set) modeA = 1;
    }
    if (!mA && gA) {
        if (smoothA) modeA = 4;
        else if (cA == 0) modeA = 3;
    }
    if (!mB && gB && (smoothB || cB == 0)) {
        modeB = smoothB ? 4 : 3;
        if (modeA == 2) modeA = 1;
    }
    bool f3 = modeA == 1 && (mB || guideScaling);
    const bool secondHeld = mB || (guideScaling && scalingType != 4);
    // A guide curve facing a bare support, both with continuity 1 or more. For a first guide with
    // its curve on the support, the 2 was just lowered to 1; scaling of a type other than 4
    // restores it, giving 2 and 4.
    if (mA && !mB && gB && cA >= 1 && cB >= 1 && secondHeld) {
        f3 = true;
        modeA = 2;
        modeB = 4;
    } else if (mB && !mA && gA && cA >= 1 && cB >= 1 && secondHeld) {
        f3 = true;
        modeA = 4;
        modeB = 2;
    }
    // Unlike the branches above, the mixed pairs count here even without guideScaling.
    snapScalingPossible = (modeA == 1 && modeB == 1) || (mA && !mB && gB && cA >= 1 && cB >= 1) ||
                          (mB && !mA && gA && cA >= 1 && cB >= 1);

    bool allows = true;
    HevKrRefPtr<HevKrProfileGuideTable> table;
    HevKrProfileGuideTable::GetInstance(table);
    if (table) {
        const int k = HevKrProfileGuideTable::IndexOf(modeA, modeB, f3 ? 1 : 0);
        const bool first = table->SnapAt(k);
        bool second = table->TranslationAt(k) != 0;
        const bool bothOnCurves = (modeA == 1 || modeA == 2) && (modeB == 1 || modeB == 2);
        if (!guideScaling && bothOnCurves && f3) second = true;
        // A support without continuity (kind 3) needs no table entry, and without a table only a
        // side of kind 0 forbids the trim.
        if (!first && !second && modeA != 3 && modeB != 3) allows = false;
    }
    if (modeA == 0 || modeB == 0) allows = false;
    trimPossible = allows;
    guideContactKind = modeA;
    guide2ContactKind = modeB;
}

void HevKrProfileTopOperator320::CheckOrderForContinuity(const KrxNurbsMonoForm* curve, int startNeed, int endNeed,
                                                         std::vector<int>& orders) {
    const int curveOrder = curve != nullptr ? curve->GetOrder() : 0;
    if (orderTypeProfile != 0) {
        if (orders.empty()) return;
        if (orders.size() == 1) {
            if (startNeed + endNeed > 0) {
                // A single segment must meet both ends at once, so the needs add up: 3 and 3 raise
                // order 4 to 6.
                orders[0] = std::max({orders[0], startNeed + endNeed, curveOrder});
            }
            return;
        }
        orders.front() = std::max(orders.front(), startNeed);
        // The curve's own order is a floor only at an end that has a need; middle segments keep
        // their order.
        if (startNeed > 0) orders.front() = std::max(orders.front(), curveOrder);
        orders.back() = std::max(orders.back(), endNeed);
        if (endNeed > 0) orders.back() = std::max(orders.back(), curveOrder);
        return;
    }
    // A fixed order of 5 with needs 3 and 3 fails for one segment (6) but passes for two (3). The
    // list stays unchanged, and success does not clear errorCode.
    const int needed = orders.size() == 1 ? startNeed + endNeed : std::max(startNeed, endNeed);
    if (orderProfile < needed) errorCode = 8;
}
