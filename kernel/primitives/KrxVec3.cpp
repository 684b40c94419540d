#include "kernel/primitives/KrxVec3.h"

#include <cstdio>

#include "framework/HevKrString.h"

namespace {

// Householder reflection x ↦ x − β·(h·x)·h with h = (1, h1, h2), mapping a
// chosen vector onto (e, 0, 0).
struct Reflection3 {
    double h1;
    double h2;
    double beta;

    void Apply(const double* x, double* out) const {
        const double f = beta * (x[0] + h1 * x[1] + h2 * x[2]);
        out[0] = x[0] - f;
        out[1] = x[1] - f * h1;
        out[2] = x[2] - f * h2;
    }
};

// The same in two components: (x, y) ↦ (x, y) − β·(h·(x, y))·h with h = (1, h1).
struct Reflection2 {
    double h1;
    double beta;

    void Apply(double x, double y, double& outX, double& outY) const {
        const double f = beta * (x + h1 * y);
        outX = x - f;
        outY = y - f * h1;
    }
};

// The two reflections that triangularise the 3x2 matrix [u v]:
// u ↦ (e, 0, 0), v ↦ (vx, w, 0).
struct PlaneFactor {
    Reflection3 first;
    Reflection2 second;
    double e;
    double vx;
    double w;

    bool Build(const double* u, const double* v) {
        e = Vec3Length(u);
        if (e < 1e-12) {
            return false;
        }
        // The sign is taken opposite to the leading component so that the
        // reflection vector cannot cancel.
        if (!(u[0] < 0.0)) {
            e = -e;
        }
        const double alpha = u[0] - e;
        first = Reflection3{u[1] / alpha, u[2] / alpha, -alpha / e};

        double vr[3];
        first.Apply(v, vr);
        vx = vr[0];
        w = std::sqrt(vr[1] * vr[1] + vr[2] * vr[2]);
        if (w < 1e-12) {
            return false;  // v is parallel to u
        }
        if (!(vr[1] < 0.0)) {
            w = -w;
        }
        const double alpha2 = vr[1] - w;
        second = Reflection2{vr[2] / alpha2, -alpha2 / w};
        return true;
    }

    void Solve(const double* p, double* out) const {
        double pr[3];
        first.Apply(p, pr);
        double y = 0.0;
        double z = 0.0;
        second.Apply(pr[1], pr[2], y, z);
        const double t = y / w;
        out[0] = (pr[0] - vx * t) / e;
        out[1] = t;
    }
};

}  // namespace

bool Vec3SolveBasis3(const double* a, const double* b, const double* c, const double* d, double* out) {
    double cd[3];
    Vec3Cross(c, d, cd);
    const double det = Vec3Dot(b, cd);
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    double ad[3];
    double ca[3];
    Vec3Cross(a, d, ad);
    Vec3Cross(c, a, ca);
    out[0] = Vec3Dot(a, cd) / det;
    out[1] = Vec3Dot(b, ad) / det;
    out[2] = Vec3Dot(b, ca) / det;
    return true;
}

bool Vec3SolveBasis3Last2(const double* a, const double* b, const double* c, const double* d, double* out) {
    double all[3];
    if (!Vec3SolveBasis3(a, b, c, d, all)) {
        return false;
    }
    out[0] = all[1];
    out[1] = all[2];
    return true;
}

bool Vec3ReciprocalBasis(const double* a, const double* b, const double* c, double* outA, double* outB,
                         double* outC) {
    // The determinant comes from the first output asked for; its cross
    // product is written before the division, so a failure leaves it there.
    double det = 0.0;
    bool haveDet = false;
    auto fill = [&](const double* first, const double* second, const double* partner, double* out) {
        Vec3Cross(first, second, out);
        if (!haveDet) {
            det = Vec3Dot(partner, out);
            haveDet = true;
            if (std::fabs(det) < 1e-12) {
                return false;
            }
        }
        const double f = 1.0 / det;
        Vec3ScaleInPlace(out, f);
        return true;
    };
    if (outA != nullptr && !fill(b, c, a, outA)) {
        return false;
    }
    if (outB != nullptr && !fill(c, a, b, outB)) {
        return false;
    }
    if (outC != nullptr && !fill(a, b, c, outC)) {
        return false;
    }
    return true;
}

bool Vec3SolveLeastSquares2(const double* p, const double* u, const double* v, double* out) {
    PlaneFactor factor;
    if (!factor.Build(u, v)) {
        return false;
    }
    factor.Solve(p, out);
    return true;
}

bool Vec3PseudoInverse2(const double* u, const double* v, double* out1, double* out2) {
    PlaneFactor factor;
    if (!factor.Build(u, v)) {
        return false;
    }
    // The solve is linear in p: its rows are the solutions for the unit axes.
    static const double axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int k = 0; k < 3; ++k) {
        double st[2];
        factor.Solve(axes[k], st);
        out1[k] = st[0];
        out2[k] = st[1];
    }
    return true;
}

bool Vec3InPlanePerpendicular(double a, const double* u, double b, const double* v, double* out) {
    double w[3];
    Vec3Combine2(a, u, b, v, w);
    double n[3];
    Vec3Cross(u, v, n);
    double q[3];
    Vec3Cross(n, w, q);
    if (!Vec3Normalize(q)) {
        return false;
    }
    return Vec3SolveLeastSquares2(q, u, v, out);
}

bool Vec3PlanePairPoint(const double* p1, const double* n, const double* p2, const double* d, double* out) {
    // Reflect d into the frame where n is the first axis; n is taken as unit.
    const double e = n[0] < 0.0 ? 1.0 : -1.0;
    const double alpha = n[0] - e;
    const Reflection3 reflection{n[1] / alpha, n[2] / alpha, -alpha / e};
    double dr[3];
    reflection.Apply(d, dr);
    if (std::sqrt(dr[1] * dr[1] + dr[2] * dr[2]) < 1e-12) {
        // Parallel planes: the same plane or none in common.
        if (std::fabs(Vec3DotDifference(n, p1, p2)) > 1e-12) {
            return false;
        }
        Vec3MidPoint(p1, p2, out);
        return true;
    }

    // The meeting line: direction l = n × d, point x0 on both planes with
    // l·x0 = l·p1.
    double l[3];
    Vec3Cross(n, d, l);
    const double ll = Vec3SquaredLength(l);
    const double h1 = Vec3Dot(n, p1);
    const double h2 = Vec3Dot(d, p2);
    const double h3 = Vec3Dot(l, p1);
    double dl[3];
    double ln[3];
    Vec3Cross(d, l, dl);
    Vec3Cross(l, n, ln);
    double x0[3];
    Vec3Combine3(h1 / ll, dl, h2 / ll, ln, h3 / ll, l, x0);

    double c1[3];
    double c2[3];
    Vec3AddScaled(x0, Vec3DotDifference(l, p1, x0) / ll, l, c1);
    Vec3AddScaled(x0, Vec3DotDifference(l, p2, x0) / ll, l, c2);

    const double far1 = std::fabs(Vec3DotDifference(d, p1, p2));  // p1 from plane 2 (d not normalised)
    const double far2 = std::fabs(Vec3DotDifference(n, p2, p1));  // p2 from plane 1
    if (far1 < 1e-12 && far2 < 1e-12) {
        Vec3MidPoint(p1, p2, out);
        return true;
    }
    Vec3Lerp(c1, far1 / (far1 + far2), c2, out);
    return true;
}

bool Vec3OrthonormalPair(const double* n, double* out1, double* out2) {
    const double len = Vec3Length(n);
    if (len < 1e-12) {
        return false;
    }
    const double u[3] = {n[0] / len, n[1] / len, n[2] / len};
    Vec3OrthonormalPairOfUnit(u, out1, out2);
    return true;
}

void Vec3OrthonormalPairOfUnit(const double* n, double* out1, double* out2) {
    const double x = n[0];
    const double y = n[1];
    const double z = n[2];
    // Two columns of the reflection exchanging n with ±x; the split keeps the
    // divisor away from 0.
    if (x > 0.001) {
        const double k = 1.0 / (1.0 + x);
        Vec3Set(-y, 1.0 - y * y * k, -y * z * k, out1);
        Vec3Set(-z, -y * z * k, 1.0 - z * z * k, out2);
    } else {
        const double k = 1.0 / (x - 1.0);
        Vec3Set(z, y * z * k, 1.0 + z * z * k, out1);
        Vec3Set(y, 1.0 + y * y * k, y * z * k, out2);
    }
}

void Vec3Print(const double* a, const char* label) {
    // The number texts never depend on the process locale.
    HevKrString text("\n  ");
    for (int i = 0; i < 3; ++i) {
        text += HevKrString(a[i], "%12f");
        text += "  ";
    }
    text += label != nullptr ? label : "";
    std::fputs(text.GetData(), stdout);
}
