// A curve family made of the rows of a surface's control net: the outer forms
// are the surface's boundary iso-curves, every inner row set rebuilds the
// surface, in both directions, reversed or not, with rational weights kept as
// weights or as a plain last coordinate.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name only serves the failure traces, which would otherwise not tell which surface was at
// work.
struct Shape {
    std::string name;
    KrxNurbsDiPar surface;
};

std::vector<Shape> Shapes() {
    const double centre[3] = {0.5, -1.0, 2.0};
    return {{"wavy bicubic", SurfaceShapes::WavyBicubic()},
            {"uneven rational", SurfaceShapes::UnevenRational()},
            {"sphere octant", SurfaceShapes::SphereOctant(1.5, centre)}};
}

// The buffer has GetDimension entries, so the result is the geometric point without a weight, also
// for a rational surface.
std::vector<double> SurfacePoint(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> p(static_cast<std::size_t>(s.GetDimension()), 0.0);
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, true, true, p.data());
    return p;
}

void ExpectSamePoint(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
    // Stops this helper on a size mismatch, before the loop could read past the shorter vector.
    // Being an ASSERT inside a function, it does not end the calling test.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k], b[k], tolerance) << "coordinate " << k;
    }
}

}  // namespace

TEST(NurbsFromSurface, OuterFormsAreTheBoundaryIsoCurves) {
    for (const Shape& shape : Shapes()) {
        const KrxNurbsDiPar& s = shape.surface;
        for (int direction : {0, 1}) {
            for (bool reverse : {false, true}) {
                SCOPED_TRACE(shape.name + " direction " + std::to_string(direction) +
                             (reverse ? " reversed" : ""));
                // Direction 1 makes forms that run along v, one for each control row in u;
                // direction 0 swaps the roles. The last argument false keeps the weights as
                // weights, so the family is rational exactly when the surface is.
                const KrxNurbsMonoForm f(s, direction, reverse, false);
                const bool alongV = direction == 1;
                const double a = alongV ? s.GetStartV() : s.GetStartU();
                const double b = alongV ? s.GetEndV() : s.GetEndU();
                // The two boundaries lie at the ends of the other parameter, the one that numbers
                // the forms.
                const double crossStart = alongV ? s.GetStartU() : s.GetStartV();
                const double crossEnd = alongV ? s.GetEndU() : s.GetEndV();
                EXPECT_EQ(f.GetNumberOfForms(),
                          alongV ? s.GetNumberOfControlPointsU() : s.GetNumberOfControlPointsV());
                EXPECT_EQ(f.GetNumberOfControlPoints(),
                          alongV ? s.GetNumberOfControlPointsV() : s.GetNumberOfControlPointsU());
                EXPECT_EQ(f.IsRational(), s.IsRational());
                EXPECT_EQ(f.GetDimension(), s.GetDimension());
                EXPECT_NEAR(f.GetStartParameter(), a, 1e-12);
                EXPECT_NEAR(f.GetEndParameter(), b, 1e-12);
                for (int k = 0; k <= 10; ++k) {
                    const double t = a + (b - a) * k / 10.0;
                    // A reversed form runs the other way over the same domain.
                    const double along = reverse ? a + b - t : t;
                    std::vector<double> first, last;
                    // A single control row is the boundary curve because the surface's knots
                    // across are clamped at their ends. Inner rows generally do not lie on the
                    // surface, so only the first and last form are compared.
                    f.EvaluateForm(t, 0, first);
                    f.EvaluateForm(t, f.GetNumberOfForms() - 1, last);
                    ExpectSamePoint(first, alongV ? SurfacePoint(s, crossStart, along)
                                                  : SurfacePoint(s, along, crossStart),
                                    1e-12);
                    ExpectSamePoint(last, alongV ? SurfacePoint(s, crossEnd, along) : SurfacePoint(s, along, crossEnd),
                                    1e-12);
                }
            }
        }
    }
}

// The forms evaluated at one parameter are the control points of the
// iso-curve there (homogeneous when the weights are kept as a coordinate):
// that curve, on the other knot vector, passes through the surface's points.
TEST(NurbsFromSurface, RowsAtOneParameterRebuildTheIsoCurve) {
    for (const Shape& shape : Shapes()) {
        const KrxNurbsDiPar& s = shape.surface;
        for (int direction : {0, 1}) {
            SCOPED_TRACE(shape.name + " direction " + std::to_string(direction));
            // The last argument true turns the weight into an ordinary last coordinate. The family
            // is then polynomial, and evaluating it combines the homogeneous values linearly
            // without dividing.
            const KrxNurbsMonoForm f(s, direction, false, true);
            EXPECT_FALSE(f.IsRational());
            const int storage = s.GetStorageDimension();
            EXPECT_EQ(f.GetDimension(), storage);
            const bool alongV = direction == 1;
            // The knot vector of the direction that the forms do not run along; it has one control
            // point for each form.
            const KrxKnotVector& across = alongV ? s.GetKnotVectorU() : s.GetKnotVectorV();
            for (double fa : {0.13, 0.5, 0.92}) {
                const double t = f.GetStartParameter() + fa * (f.GetEndParameter() - f.GetStartParameter());
                std::vector<double> rows(static_cast<std::size_t>(f.GetNumberOfForms() * storage), 0.0);
                // The forms are written one after the other, each with its storage coordinates.
                // That is also the layout of a family with one form, so rows can serve directly as
                // control values.
                f.EvaluateFormsRaw(t, true, rows.data());
                // Here the last coordinate becomes a weight again for a rational surface, and the
                // division happens once, in Evaluate. Dividing the rows beforehand would lose the
                // weights and give another curve.
                const KrxNurbsMonoForm iso(rows, across, storage, 1, s.IsRational());
                // The fractions 0 and 1 include the ends of the domain, where evaluation meets the
                // last knot.
                for (double fc : {0.0, 0.29, 0.64, 1.0}) {
                    const double c = across.GetFirstKnot() + fc * (across.GetLastKnot() - across.GetFirstKnot());
                    std::vector<double> p(static_cast<std::size_t>(iso.GetDimension()), 0.0);
                    iso.Evaluate(c, p.data());
                    // c is the parameter across and t the one along the forms, so they change
                    // places with the direction.
                    ExpectSamePoint(p, alongV ? SurfacePoint(s, c, t) : SurfacePoint(s, t, c), 1e-12);
                }
            }
        }
    }
}

TEST(NurbsFromSurface, ReversedAlongVStartsAtTheLastPointOfTheFirstURow) {
    const KrxNurbsDiPar s = SurfaceShapes::UnevenRational();
    const KrxNurbsMonoForm f(s, 1, true, false);
    EXPECT_EQ(f.GetNumberOfForms(), s.GetNumberOfControlPointsU());
    // The flag true builds the mirrored knot vector, against which the family's own knots are
    // compared.
    const KrxKnotVector reversed(s.GetKnotVectorV(), true);
    EXPECT_FALSE(f.GetKnotVectorConst().IsDifferent(reversed));
    const int last = s.GetNumberOfControlPointsV() - 1;
    for (int k = 0; k < s.GetStorageDimension(); ++k) {
        // The family's array is indexed by point, form, coordinate and the surface's by u, v,
        // coordinate. Reversal puts the last v point first, and as the values are only moved, not
        // computed, they must match exactly.
        EXPECT_EQ(f.GetControlArray().Get(0, 0, k), s.GetControlArray().Get(0, last, k));
    }
}

TEST(NurbsFromSurface, AnyOtherDirectionMeansU) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const KrxNurbsMonoForm u(s, 0, false, false);
    // Only 1 selects v; negative and larger values fall back to u and are not refused.
    for (int direction : {-1, 2, 7}) {
        const KrxNurbsMonoForm other(s, direction, false, false);
        EXPECT_TRUE(other == u) << direction;
    }
}
