// The radius law of a variable fillet: radius (or chord) values at positions
// along the spine, joined by a NURBS blending law over the spine's length.
#include <cmath>
#include <utility>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// Clamped knot vector: 0 and L with multiplicity `order`, the inner knots
// with `order - 1`.
KrxKnotVector LawKnots(int order, const std::vector<double>& inner, double length) {
    // The multiplicities fix the number of control coefficients at order + (order - 1) per inner
    // knot, and each index list in BuildRadiusLaw must have that length: order 4 with one inner
    // knot gives 4 + 3 = 7, as in {0, 0, 1, 1, 1, 2, 2}.
    std::vector<double> knots{0.0};
    std::vector<int> multiplicities{order};
    for (double k : inner) {
        knots.push_back(k);
        multiplicities.push_back(order - 1);
    }
    knots.push_back(length);
    multiplicities.push_back(order);
    const int count = static_cast<int>(knots.size());
    return KrxKnotVector(order, count, std::move(knots), std::move(multiplicities), 0.001);
}

}  // namespace

// Each entry of an index list names the law point whose value that control coefficient carries;
// repeating an index beside a knot makes the law flat there. The law yields one weight per law
// point, which EvaluateRadiusLaw multiplies by radiusLawValues.
void HevKrTopFilletOperator::BuildRadiusLaw(HevKrRefPtr<KrxNurbsBlendLaw>& law, double length) const {
    const int n = static_cast<int>(radiusLawParameters.size());
    if (n <= 2) {
        // One piece from the start value (index 0) to the end value (1).
        switch (radiusLawType) {
        // Flat at both ends: a quarter of the way along, the end value weighs 3 * 0.25 * 0.25 *
        // 0.75 + 0.25 * 0.25 * 0.25 = 0.156. The lists of the next two cases are flat only at the
        // end and only at the start.
        case 3:
            law = HevKrMakeRef<KrxNurbsBlendLaw>(std::vector<int>{0, 0, 1, 1}, LawKnots(4, {}, length));
            return;
        case 2:
            law = HevKrMakeRef<KrxNurbsBlendLaw>(std::vector<int>{0, 1, 1}, LawKnots(3, {}, length));
            return;
        case 1:
            law = HevKrMakeRef<KrxNurbsBlendLaw>(std::vector<int>{0, 0, 1}, LawKnots(3, {}, length));
            return;
        default:
            law = HevKrMakeRef<KrxNurbsBlendLaw>(0.0, length);
            return;
        }
    }
    // With three or more points only types 0 and 4 have a form of their own; types 1, 2 and 3
    // share the cubic one.
    const int order = radiusLawType == 0 ? 2 : (radiusLawType == 4 ? 3 : 4);
    const double first = radiusLawParameters.front();
    const double span = radiusLawParameters.back() - first;
    std::vector<double> inner;
    for (int i = 1; i < n - 1; ++i) {
        // Shifts and scales the parameters so the first falls on 0 and the last on length, like
        // the end knots: 0, 0.25, 1 over a length of 80 put the inner knot at 20. The first and
        // last must differ, as span divides.
        inner.push_back(length * (radiusLawParameters[i] - first) / span);
    }
    std::vector<int> indices;
    if (order == 2) {
        for (int i = 0; i < n; ++i) {
            indices.push_back(i);
        }
    } else if (order == 4) {
        // Cubic pieces with zero slope at every law point.
        indices = {0, 0};
        for (int i = 1; i < n - 1; ++i) {
            indices.insert(indices.end(), {i, i, i});
        }
        indices.insert(indices.end(), {n - 1, n - 1});
    } else {
        // Quadratic pieces, each flat at one end: for an odd count the middle
        // point is flat on both sides.
        indices = {0};
        const bool odd = (n % 2) == 1;
        const int middle = (n - 1) / 2;
        for (int i = 1; i < n - 1; ++i) {
            indices.insert(indices.end(), {i, i});
            // The third copy switches the flat end: five points give {0, 1, 1, 2, 2, 2, 3, 3, 4},
            // flat where pieces end before the middle and where they begin after it. Four points
            // give {0, 1, 1, 2, 2, 3, 3}, with the last index doubled instead.
            if (odd && i == middle) {
                indices.push_back(i);
            }
        }
        indices.push_back(n - 1);
        if (!odd) {
            indices.push_back(n - 1);
        }
    }
    law = HevKrMakeRef<KrxNurbsBlendLaw>(indices, LawKnots(order, inner, length));
}

// The outputs count only when this returns true: the law is checked last, after point and
// direction may have been written.
bool HevKrTopFilletOperator::EvaluateRadiusLaw(double x, Krx3DPoint& point, Krx3DVector& direction,
                                               Krx3DVector& tangent, double& radius) const {
    // The negated comparisons also turn away a NaN x.
    if (!spineWire || radiusLawParameters.size() < 2 || !(x >= radiusLawParameters.front()) ||
        !(x <= radiusLawParameters.back())) {
        return false;
    }
    const double length = spineWire->GetEndParameter();
    const double s = x * length;
    double p[3] = {0.0, 0.0, 0.0};
    double d1[3] = {0.0, 0.0, 0.0};
    double d2[3] = {0.0, 0.0, 0.0};
    spineWire->Evaluate(s, p, d1, d2);
    point = Krx3DPoint(p);

    auto* result = dynamic_cast<HevKrTopBody*>(filletResult.Get());
    bool towardsSurface = false;
    bool flipRules = true;
    if (result == nullptr) {
        Krx3DVector t(d1);
        if (t.Length() > 0.0) {
            t.Normalize();
        } else {
            t = Krx3DVector(1.0, 0.0, 0.0);
        }
        tangent = t;
        double normal[3] = {0.0, 0.0, 0.0};
        PrincipalNormalFromDerivatives(d1, d2, normal);
        direction = Krx3DVector(normal);
        if (direction.Length() > 0.0) {
            direction.Normalize();
        }
    } else {
        if (spineSource == 2) {
            HevKrRefPtr<HevKrTopFace> face;
            std::pair<double, double> uv{0.0, 0.0};
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (result->ClosestFace(point, face, &uv) >= 0.0 && face && face->GetTrimmedSurface(surface, true) &&
                surface) {
                double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
                surface->GetDomain(u0, u1, v0, v1);
                // Aims at the middle of the fillet's section at the closest face's u. This
                // direction is measured from the spine to the surface itself, so the orientation
                // flips below must not touch it.
                const double at[2] = {uv.first, 0.5 * (v0 + v1)};
                Krx3DPoint onSurface;
                surface->EvaluatePointTo(at, onSurface);
                Krx3DVector towards = onSurface - point;
                if (towards.Length() > 0.0) {
                    towards.Normalize();
                }
                direction = towards;
                towardsSurface = true;
                flipRules = false;
            }
        }
        if (!towardsSurface) {
            HevKrRefPtr<HevKrTopBody> body(result);
            HevKrTopDistMinOperator distance(point, body, journal.Get());
            if (distance.Execute()) {
                Krx3DVector normal;
                distance.GetNormal(normal);
                direction = -normal;
            }
        }
    }
    if (flipRules) {
        // The two flips are independent and cancel when both apply. TrimResult sets the side read
        // here.
        if (resultTrimmed && trimmedResultSide == -1) {
            direction = -direction;
        }
        if (resultOrientation == -1) {
            direction = -direction;
        }
    }

    HevKrRefPtr<KrxNurbsBlendLaw> law;
    BuildRadiusLaw(law, length);
    // Evaluate writes into a buffer sized by radiusLawValues, so the law must have exactly as many
    // weights as there are values.
    if (!law || law->GetWeightCount() != static_cast<int>(radiusLawValues.size())) {
        return false;
    }
    std::vector<double> weights(radiusLawValues.size());
    law->Evaluate(s, true, weights.data());
    double sum = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // With type 0, values 2, 4, 6 and s midway between the last two points, the weights 0,
        // 0.5, 0.5 give 5.
        sum += weights[i] * radiusLawValues[i];
    }
    radius = sum;
    return true;
}
