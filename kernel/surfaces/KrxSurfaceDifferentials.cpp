/*
 * Works out tangent-plane and curvature quantities at one surface point from partial derivatives
 * passed in; no surface is evaluated here and nothing is kept between calls. The public overloads
 * unpack the direction into (a, b) and their vectors into raw coordinate pointers, then hand over
 * to shared cores, so the std::vector and Krx3DVector forms give the same numbers. The curvature
 * cores first build the normal from Su x Sv, then the derivatives along (a, b), and finally divide
 * by powers of D1.D1. The principal curvatures come instead from the coefficients of the two
 * fundamental forms, through a quadratic in the direction. Degenerate input is met with length
 * thresholds and fallback values, not with an error code.
 */
#include "kernel/surfaces/KrxSurfaceDifferentials.h"

#include <cmath>

#include "kernel/primitives/KrxVec3.h"

namespace {

// Normalises v in place when its length exceeds 1e-8; returns the length.
double NormalizeAbove1e8(double* v) {
    // The length is taken before scaling, so a caller can still judge from the return value how
    // degenerate v was after v itself has become a unit vector.
    const double len = Vec3Length(v);
    if (len > 1e-8) {
        Vec3ScaleInPlace(v, 1.0 / len);
    }
    return len;
}

void Directional1(double a, double b, const double* Su, const double* Sv, double* D1) {
    Vec3Combine2(a, Su, b, Sv, D1);
}

// The factor 2ab counts the mixed derivative twice (uv and vu). For (a, b) = (1, 2) the weights
// are 1, 4 and 4. The direction is constant along the path, a straight line in the parameter
// plane, so no first-derivative term appears.
void Directional2(double a, double b, const double* Suu, const double* Suv, const double* Svv, double* D2) {
    Vec3Combine3(a * a, Suu, 2.0 * a * b, Suv, b * b, Svv, D2);
}

// Binomial weights of the third derivative along a fixed direction: for (a, b) = (1, 2) they are
// 1, 6, 12 and 8.
void Directional3(double a, double b, const double* Suuu, const double* Suuv, const double* Suvv,
                  const double* Svvv, double* D3) {
    Vec3Combine4(a * a * a, Suuu, 3.0 * a * a * b, Suuv, 3.0 * a * b * b, Suvv, b * b * b, Svvv, D3);
}

double NormalCurvatureCore(double a, double b, const double* Su, const double* Sv, const double* Suu,
                           const double* Suv, const double* Svv, double* n) {
    // The sign of the result follows this normal, so exchanging u and v flips it. The normal is
    // written before the second derivatives are read, so n must not share storage with an input.
    Vec3Cross(Su, Sv, n);
    NormalizeAbove1e8(n);
    double D1[3];
    double D2[3];
    Directional1(a, b, Su, Sv, D1);
    Directional2(a, b, Suu, Suv, Svv, D2);
    const double d = Vec3Dot(D1, D1);
    // Both n.D2 and D1.D1 grow with the square of the direction's length, so the quotient does not
    // depend on how long (a, b) is, as long as D1.D1 stays above the threshold.
    return d > 1e-15 ? Vec3Dot(n, D2) / d : 0.0;
}

double NormalCurvatureDerivativesCore(double a, double b, const double* Su, const double* Sv, const double* Suu,
                                      const double* Suv, const double* Svv, const double* Suuu,
                                      const double* Suuv, const double* Suvv, const double* Svvv, double* n,
                                      double& rate, double& rateArc, double& third) {
    Krx3DVector vn;
    Krx3DVector nu;
    Krx3DVector nv;
    UnitNormalDerivatives(Krx3DVector(Su), Krx3DVector(Sv), Krx3DVector(Suu), Krx3DVector(Suv), Krx3DVector(Svv),
                          vn, nu, nv);
    // Copied before the zero-direction test, so the caller gets the normal even when the curvature
    // and all rates come back as 0.
    Vec3Copy(vn.GetData(), n);
    double dn[3];
    double D1[3];
    double D2[3];
    double D3[3];
    // Chain rule: the change of the unit normal along the direction is a nu + b nv.
    Vec3Combine2(a, nu.GetData(), b, nv.GetData(), dn);
    Directional1(a, b, Su, Sv, D1);
    Directional2(a, b, Suu, Suv, Svv, D2);
    Directional3(a, b, Suuu, Suuv, Suvv, Svvv, D3);
    const double d = Vec3Dot(D1, D1);
    // Written as a negated comparison so that a NaN in d also takes this branch and yields zeros.
    if (!(d > 1e-15)) {
        // A zero direction has no curvature and no rates.
        rate = 0.0;
        rateArc = 0.0;
        third = 0.0;
        return 0.0;
    }
    const double kn = Vec3Dot(n, D2) / d;
    const double d12 = Vec3Dot(D1, D2);
    const double sd = std::sqrt(d);
    // Quotient rule on (n.D2)/d, where the derivative of d is 2 D1.D2. With d = 4, n.D2 = 2, D1.D2
    // = 1, dn.D2 = 1 and n.D3 = 3, kn is 0.5, the rate is (1 + 3 - 1) / 4 = 0.75 and the rate per
    // arc length 0.375. Doubling (a, b) doubles the first rate but leaves the second unchanged.
    rate = (Vec3Dot(dn, D2) + Vec3Dot(n, D3) - 2.0 * kn * d12) / d;
    rateArc = rate / sd;
    // The component along n of the curve's third derivative by arc length. The normal is held
    // fixed here, hence no dn term, and the factor 3 comes from changing the parameter to arc
    // length. With the numbers above it is (3 - 1.5) / 8 = 0.1875.
    third = (Vec3Dot(n, D3) - 3.0 * kn * d12) / (d * sd);
    return kn;
}

// Second fundamental form over the first. The length and sign of (du, dv) cancel, so a root of the
// principal-direction quadratic can be used at any scale, but it must not be the zero vector.
double CurvatureOfDirection(double du, double dv, double E, double F, double G, double L, double M, double N) {
    return (L * du * du + 2.0 * M * du * dv + N * dv * dv) / (E * du * du + 2.0 * F * du * dv + G * dv * dv);
}

}  // namespace

void UnitNormalDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& Suu,
                           const Krx3DVector& Suv, const Krx3DVector& Svv, Krx3DVector& n, Krx3DVector& nu,
                           Krx3DVector& nv) {
    double w[3];
    Vec3Cross(Su.GetData(), Sv.GetData(), w);
    const double l = Vec3Length(w);
    const bool divide = l > 1e-8;
    if (divide) {
        Vec3ScaleInPlace(w, 1.0 / l);
    }
    double wu[3];
    double wv[3];
    double t[3];
    Vec3Cross(Suu.GetData(), Sv.GetData(), wu);
    Vec3Cross(Su.GetData(), Suv.GetData(), t);
    Vec3AddInPlace(wu, t);
    Vec3Cross(Su.GetData(), Svv.GetData(), wv);
    Vec3Cross(Suv.GetData(), Sv.GetData(), t);
    Vec3AddInPlace(wv, t);
    // A unit vector can only change at right angles to itself, so the part of wu and wv along w is
    // removed. This relies on w having been normalised above; the division by l then turns the
    // change of the raw cross product into that of the unit normal.
    Vec3SubtractScaledInPlace(wu, Vec3Dot(w, wu), w);
    Vec3SubtractScaledInPlace(wv, Vec3Dot(w, wv), w);
    if (divide) {
        Vec3ScaleInPlace(wu, 1.0 / l);
        Vec3ScaleInPlace(wv, 1.0 / l);
    }
    // Outputs are written only after every input has been read, so n, nu or nv may be the same
    // object as one of the inputs.
    n.SetCoordinates(w);
    nu.SetCoordinates(wu);
    nv.SetCoordinates(wv);
}

// The product is formed in a local array, so out may be a or b itself. Parallel or zero inputs
// leave a vector of length near zero, not a unit one.
void UnitCrossProduct(const Krx3DVector& a, const Krx3DVector& b, Krx3DVector& out) {
    double c[3];
    Vec3Cross(a.GetData(), b.GetData(), c);
    NormalizeAbove1e8(c);
    out.SetCoordinates(c);
}

double NormalCurvatureFromDerivatives(const Krx2DVector& direction, const std::vector<double>& Su,
                                      const std::vector<double>& Sv, const std::vector<double>& Suu,
                                      const std::vector<double>& Suv, const std::vector<double>& Svv,
                                      Krx3DVector& normal) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    // Only pointers are passed on and no size is checked, so each vector must hold at least three
    // coordinates.
    return NormalCurvatureCore(a, b, Su.data(), Sv.data(), Suu.data(), Suv.data(), Svv.data(), normal.GetData());
}

double NormalCurvatureFromDerivatives(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                      const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                      Krx3DVector& normal) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    return NormalCurvatureCore(a, b, Su.GetData(), Sv.GetData(), Suu.GetData(), Suv.GetData(), Svv.GetData(),
                               normal.GetData());
}

// As with the simpler overload above, every vector must supply three coordinates; the sizes are
// not compared.
double NormalCurvatureDerivativesFromDerivatives(const Krx2DVector& direction, const std::vector<double>& Su,
                                                 const std::vector<double>& Sv, const std::vector<double>& Suu,
                                                 const std::vector<double>& Suv, const std::vector<double>& Svv,
                                                 const std::vector<double>& Suuu, const std::vector<double>& Suuv,
                                                 const std::vector<double>& Suvv, const std::vector<double>& Svvv,
                                                 Krx3DVector& normal, double& ratePerParameter,
                                                 double& ratePerArcLength, double& thirdOrderTerm) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    return NormalCurvatureDerivativesCore(a, b, Su.data(), Sv.data(), Suu.data(), Suv.data(), Svv.data(),
                                          Suuu.data(), Suuv.data(), Suvv.data(), Svvv.data(), normal.GetData(),
                                          ratePerParameter, ratePerArcLength, thirdOrderTerm);
}

double NormalCurvatureDerivativesFromDerivatives(const Krx2DVector& direction, const Krx3DVector& Su,
                                                 const Krx3DVector& Sv, const Krx3DVector& Suu,
                                                 const Krx3DVector& Suv, const Krx3DVector& Svv,
                                                 const Krx3DVector& Suuu, const Krx3DVector& Suuv,
                                                 const Krx3DVector& Suvv, const Krx3DVector& Svvv,
                                                 Krx3DVector& normal, double& ratePerParameter,
                                                 double& ratePerArcLength, double& thirdOrderTerm) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    return NormalCurvatureDerivativesCore(a, b, Su.GetData(), Sv.GetData(), Suu.GetData(), Suv.GetData(),
                                          Svv.GetData(), Suuu.GetData(), Suuv.GetData(), Suvv.GetData(),
                                          Svvv.GetData(), normal.GetData(), ratePerParameter, ratePerArcLength,
                                          thirdOrderTerm);
}

void PrincipalCurvaturesFromDerivatives(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                                        const double* Svv, Krx2DDirection& first, double& k1,
                                        Krx2DDirection& second, double& k2) {
    k1 = 0.0;
    k2 = 0.0;
    double w[3];
    Vec3Cross(Su, Sv, w);
    // Besides rejecting a missing normal, this protects the divisions below: a cross product of
    // non-zero length means that Su and Sv are both non-zero, so E and G are too. The direction
    // outputs keep their previous values on this return.
    if (NormalizeAbove1e8(w) < 1e-8) {
        return;
    }
    const double E = Vec3Dot(Su, Su);
    const double F = Vec3Dot(Su, Sv);
    const double G = Vec3Dot(Sv, Sv);
    const double L = Vec3Dot(w, Suu);
    const double M = Vec3Dot(w, Suv);
    const double N = Vec3Dot(w, Svv);
    // With F and M both negligible the two forms are diagonal and the parameter directions are
    // already principal. On a cylinder of radius 2 with u as the angle, E = 4 and |L| = 2, so k1
    // is 0.5 in size, while the straight v direction gives k2 = 0.
    if (std::fabs(F) < 1e-8 && std::fabs(M) < 1e-8) {
        first.Set(1.0, 0.0);
        k1 = L / E;
        second.Set(0.0, 1.0);
        k2 = N / G;
        return;
    }
    // Principal directions solve q du^2 + p du dv + r dv^2 = 0.
    const double p = L * G - N * E;
    const double q = L * F - M * E;
    const double r = M * G - N * F;
    // In exact arithmetic this is never negative, because the first fundamental form is positive
    // definite. Values slightly below zero are rounding and are clamped, so that the square root
    // does not become NaN.
    double disc = p * p - 4.0 * r * q;
    if (disc < -1e-8) {
        return;
    }
    if (disc < 0.0) {
        disc = 0.0;
    }
    const double s = std::sqrt(disc);
    // Each root has two equivalent forms, (-p -+ s, 2q) and (2r, -p +- s).
    // The first vanishes when q does (an iso-direction is principal while F
    // is not small); the second form then still gives the direction, so the
    // longer of the two is taken, oriented like the first.
    auto pick = [](double ax, double ay, double bx, double by, Krx2DDirection& out) {
        // Example with E = G = 1, F = 0.5, L = 2, M = 1, N = 0: p = 2, q = 0, r = 1 and s = 2. For
        // the second root the first form is (0, 0) and the other (2, -4), so (2, -4) is taken.
        if (bx * bx + by * by > ax * ax + ay * ay) {
            // Without the flip, the sign of the direction could change merely because the other
            // form became the longer one.
            if (ax * bx + ay * by < 0.0) {
                bx = -bx;
                by = -by;
            }
            out.Set(bx, by);
        } else {
            out.Set(ax, ay);
        }
    };
    // The signs of s must stay paired as written: (-p - s)(s - p) equals 4rq, which is what makes
    // the two forms parallel. For E = G = 1, F = 0, L = N = 0, M = 1 we get p = 0, q = -1, r = 1,
    // s = 2, hence (-2, -2) with k1 = 1 and (2, -2) with k2 = -1.
    pick(-p - s, 2.0 * q, 2.0 * r, s - p, first);
    pick(s - p, 2.0 * q, 2.0 * r, -p - s, second);
    k1 = CurvatureOfDirection(first.GetX(), first.GetY(), E, F, G, L, M, N);
    k2 = CurvatureOfDirection(second.GetX(), second.GetY(), E, F, G, L, M, N);
}

void PrincipalCurvaturesFromDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& Suu,
                                        const Krx3DVector& Suv, const Krx3DVector& Svv, Krx2DDirection& first,
                                        double& k1, Krx2DDirection& second, double& k2) {
    PrincipalCurvaturesFromDerivatives(Su.GetData(), Sv.GetData(), Suu.GetData(), Suv.GetData(), Svv.GetData(),
                                       first, k1, second, k2);
}

void ParameterDirectionFromDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& tangent,
                                       Krx2DDirection& out) {
    const double E = Su.Dot(Su);
    const double F = Su.Dot(Sv);
    const double G = Sv.Dot(Sv);
    const double d1 = tangent.Dot(Su);
    const double d2 = tangent.Dot(Sv);
    // E G - F^2 is the squared length of Su x Sv, so the threshold below corresponds to a cross
    // product of length 1e-6. The absolute value matters only when rounding makes the difference
    // negative.
    const double g = std::fabs(G * E - F * F);
    if (g > 1e-12) {
        // Cramer's rule on the two equations obtained by dotting du Su + dv Sv with Su and with
        // Sv. For Su = (2, 0, 0), Sv = (0, 1, 0) and tangent (2, 3, 5), E = 4, F = 0, G = 1, d1 =
        // 4, d2 = 3 and g = 4, which gives (1, 3); the normal part 5 drops out.
        out.Set((d1 * G - d2 * F) / g, (d2 * E - d1 * F) / g);
    } else {
        out.Set(1.0, 0.0);
    }
}

void DirectionalDerivativesUpToThird(const Krx2DVector& direction, const std::vector<double>& Su,
                                     const std::vector<double>& Sv, const std::vector<double>& Suu,
                                     const std::vector<double>& Suv, const std::vector<double>& Svv,
                                     const std::vector<double>& Suuu, const std::vector<double>& Suuv,
                                     const std::vector<double>& Suvv, const std::vector<double>& Svvv,
                                     std::vector<double>& D1, std::vector<double>& D2, std::vector<double>& D3) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    // The other inputs are indexed up to this length without a check, so each must be at least as
    // long as Su. Extra entries are ignored, and an empty Su gives empty outputs.
    const std::size_t n = Su.size();
    D1.resize(n);
    D2.resize(n);
    D3.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        D1[i] = a * Su[i] + b * Sv[i];
        D2[i] = a * a * Suu[i] + 2.0 * a * b * Suv[i] + b * b * Svv[i];
        D3[i] = a * a * a * Suuu[i] + 3.0 * a * a * b * Suuv[i] + 3.0 * a * b * b * Suvv[i] + b * b * b * Svvv[i];
    }
}

void DirectionalDerivativesUpToSecond(const Krx2DVector& direction, const std::vector<double>& Su,
                                      const std::vector<double>& Sv, const std::vector<double>& Suu,
                                      const std::vector<double>& Suv, const std::vector<double>& Svv,
                                      std::vector<double>& D1, std::vector<double>& D2) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    // The same length rule holds here: Suu, Suv, Svv and Sv must not be shorter than Su.
    const std::size_t n = Su.size();
    D1.resize(n);
    D2.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        D1[i] = a * Su[i] + b * Sv[i];
        D2[i] = a * a * Suu[i] + 2.0 * a * b * Suv[i] + b * b * Svv[i];
    }
}

void DirectionalDerivativeFirst(const Krx2DVector& direction, const std::vector<double>& Su,
                                const std::vector<double>& Sv, std::vector<double>& D1) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    const std::size_t n = Su.size();
    D1.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        D1[i] = a * Su[i] + b * Sv[i];
    }
}

void DirectionalDerivativesUpToThirdTo(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                       const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                       const Krx3DVector& Suuu, const Krx3DVector& Suuv, const Krx3DVector& Suvv,
                                       const Krx3DVector& Svvv, Krx3DVector& D1, Krx3DVector& D2,
                                       Krx3DVector& D3) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    // Results go straight into the outputs' storage, one order after another. D1 must therefore
    // not be the same object as a second or third derivative, nor D2 the same as a third one,
    // since those are read later.
    Directional1(a, b, Su.GetData(), Sv.GetData(), D1.GetData());
    Directional2(a, b, Suu.GetData(), Suv.GetData(), Svv.GetData(), D2.GetData());
    Directional3(a, b, Suuu.GetData(), Suuv.GetData(), Suvv.GetData(), Svvv.GetData(), D3.GetData());
}

void DirectionalDerivativesUpToSecondTo(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                        const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                        Krx3DVector& D1, Krx3DVector& D2) {
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    Directional1(a, b, Su.GetData(), Sv.GetData(), D1.GetData());
    Directional2(a, b, Suu.GetData(), Suv.GetData(), Svv.GetData(), D2.GetData());
}
