// Gauss-Legendre rules and adaptive integration.
//
// The rules are computed once from the Legendre polynomials: the roots of
// P_n by Newton's method started at the asymptotic estimate
// cos(pi (i - 1/4) / (n + 1/2)), with P_n and P_n' from the three-term
// recurrence, and the weights 2 / ((1 - x^2) P_n'(x)^2).
#include "kernel/queries/KrxIntegration.h"

#include <cmath>

namespace {

// Each rule has its own row, indexed directly by its point count, hence the kMaxRule + 1 rows. In
// row n the first n entries are filled.
constexpr int kMaxRule = 64;

// P_n(x) and P_n'(x) by the three-term recurrence (n >= 1, |x| < 1).
void Legendre(int n, double x, double& p, double& dp) {
    double p0 = 1.0;
    double p1 = x;
    for (int k = 2; k <= n; ++k) {
        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = p2;
    }
    p = p1;
    // After the loop p0 holds P_(n-1), which the derivative identity needs. The division is why
    // |x| must stay below 1. For n = 1 the loop does not run and the quotient is (x * x - 1) / (x
    // * x - 1) = 1, the slope of P_1.
    dp = n * (x * p1 - p0) / (x * x - 1.0);
}

struct GaussTables {
    double nodes[kMaxRule + 1][kMaxRule];
    double weights[kMaxRule + 1][kMaxRule];

    GaussTables() {
        const double pi = std::acos(-1.0);
        for (int n = 1; n <= kMaxRule; ++n) {
            // Roots come in pairs +-x; the middle one of an odd rule is 0.
            for (int i = 0; i < (n + 1) / 2; ++i) {
                // i counts from 0 here, so i + 0.75 is the i - 1/4 of the usual one-based
                // estimate. i = 0 starts at the largest root: for n = 2 the start is cos(0.3 pi) =
                // 0.588, and Newton moves it to 0.57735.
                double x = std::cos(pi * (i + 0.75) / (n + 0.5));
                double p = 0.0;
                double dp = 1.0;
                for (int iteration = 0; iteration < 100; ++iteration) {
                    Legendre(n, x, p, dp);
                    const double dx = p / dp;
                    x -= dx;
                    if (std::fabs(dx) < 1e-16) {
                        break;
                    }
                }
                // The loop leaves dp at the x before the last step, so it is evaluated once more
                // at the final root for the weight.
                Legendre(n, x, p, dp);
                const double w = 2.0 / ((1.0 - x * x) * dp * dp);
                // Since i = 0 is the outermost root, writing -x from the front and x from the back
                // leaves each row ascending. For the middle root of an odd rule both writes hit
                // the same slot.
                nodes[n][i] = -x;
                nodes[n][n - 1 - i] = x;
                weights[n][i] = w;
                weights[n][n - 1 - i] = w;
            }
            if (n % 2 == 1) {
                // Newton leaves a rounding residue around the middle root, and the last write
                // above keeps its sign. An exact 0 makes the odd rules sample the true midpoint.
                nodes[n][n / 2] = 0.0;
            }
        }
    }
};

const GaussTables& Tables() {
    // Built on the first call and kept for the rest of the program, so the row pointers handed out
    // by GaussLegendreRule stay valid and must not be freed.
    static const GaussTables tables;
    return tables;
}

bool IsSupportedBaseRule(int n) {
    switch (n) {
    case 2: case 3: case 4: case 6: case 8: case 10: case 16: case 19: case 20: case 32:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool GaussLegendreRule(int n, const double*& nodes, const double*& weights) {
    // On failure the two output pointers are left as they were.
    if (n < 1 || n > kMaxRule) {
        return false;
    }
    const GaussTables& tables = Tables();
    nodes = tables.nodes[n];
    weights = tables.weights[n];
    return true;
}

void KrxIntegration::SetBaseRule(int points) { m_basePoints = IsSupportedBaseRule(points) ? points : 8; }

double KrxIntegration::GaussLegendre(double a, double b, int points) {
    const double* x = nullptr;
    const double* w = nullptr;
    if (!GaussLegendreRule(points, x, w)) {
        // points is also the bound of the loop below, so it has to follow the fallback to the
        // 8-point row.
        GaussLegendreRule(8, x, w);
        points = 8;
    }
    // The nodes live on [-1, 1] and are mapped to mid + half * x, and the sum is scaled by half.
    // On [0, 4] the lower 2-point node -0.577 is sampled at 0.845. With b < a half is negative, so
    // the integral changes sign.
    const double half = 0.5 * (b - a);
    const double mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < points; ++i) {
        sum += w[i] * Integrand(mid + half * x[i]);
    }
    return sum * half;
}

double KrxIntegration::Simpson(double a, double b, int mode) {
    if (mode == 1) {
        const double h = 0.5 * (b - a);
        return (Integrand(a) + 4.0 * Integrand(a + h) + Integrand(b)) * h / 3.0;
    }
    const double h = 0.25 * (b - a);
    return (Integrand(a) + 4.0 * Integrand(a + h) + 2.0 * Integrand(a + 2.0 * h) + 4.0 * Integrand(a + 3.0 * h) +
            Integrand(b)) *
           h / 3.0;
}

double KrxIntegration::BaseRule(double a, double b) {
    if (m_mode != 0) {
        return Simpson(a, b, m_mode);
    }
    return GaussLegendre(a, b, m_basePoints);
}

double KrxIntegration::PieceStart(double a, double b, int k, int parts) {
    // The end of one piece is computed by the same expression as the start of the next, so pieces
    // meet without gap or overlap. Returning b itself keeps the last piece from missing it by
    // rounding.
    return k >= parts ? b : a + k * ((b - a) / parts);
}

double KrxIntegration::Integrate(double a, double b) {
    // This first ladder uses Gauss rules whatever the mode and base rule are; those apply once the
    // interval is split. It costs at most 3 + 4 + 6 + 8 = 21 evaluations.
    const double g3 = GaussLegendre(a, b, 3);
    const double g4 = GaussLegendre(a, b, 4);
    if (std::fabs(g4 - g3) < m_tolerance) {
        return g4;
    }
    const double g6 = GaussLegendre(a, b, 6);
    if (std::fabs(g6 - g4) < m_tolerance) {
        return g6;
    }
    const double g8 = GaussLegendre(a, b, 8);
    if (std::fabs(g8 - g6) < m_tolerance) {
        return g8;
    }
    double previous = g6;
    double sum = g8;
    int parts = 1;
    // Parts double on each level, so the default limit of 14 ends at 16384 parts. When the limit
    // is reached the last sum is returned without any sign that it did not settle; a limit of 0
    // returns the 8-point value.
    for (int level = 0; level < m_levels; ++level) {
        parts *= 2;
        sum = 0.0;
        for (int k = 0; k < parts; ++k) {
            sum += BaseRule(PieceStart(a, b, k, parts), PieceStart(a, b, k + 1, parts));
        }
        if (std::fabs(sum - previous) <= m_tolerance) {
            break;
        }
        previous = sum;
    }
    return sum;
}

double KrxIntegration::IntegrateOverBreaks(const std::vector<double>& breaks, std::vector<double>* spans) {
    const int n = static_cast<int>(breaks.size());
    const int spanCount = n > 1 ? n - 1 : 0;
    if (spans != nullptr) {
        // Sized and zeroed before the early returns, so the caller gets one entry per span on each
        // path.
        spans->assign(static_cast<std::size_t>(spanCount), 0.0);
    }
    if (spanCount == 0) {
        return 0.0;
    }
    const double whole = BaseRule(breaks[0], breaks[n - 1]);
    if (std::fabs(whole) <= m_tolerance) {
        return whole;
    }
    std::vector<double> local(static_cast<std::size_t>(spanCount), 0.0);
    double previous = whole;
    double total = whole;
    // With one span, a first pass of one part would repeat the whole-range value and agree with it
    // at once, proving nothing. Several spans already differ from the whole-range rule with one
    // part each.
    int parts = spanCount == 1 ? 2 : 1;
    for (int pass = 0; pass < m_levels; ++pass) {
        total = 0.0;
        for (int s = 0; s < spanCount; ++s) {
            const double a = breaks[s];
            const double b = breaks[s + 1];
            double sum = 0.0;
            for (int k = 0; k < parts; ++k) {
                sum += BaseRule(PieceStart(a, b, k, parts), PieceStart(a, b, k + 1, parts));
            }
            // Overwritten on each pass, so after the loop the span values are those that add up to
            // the returned total.
            local[s] = sum;
            total += sum;
        }
        // Agreement is judged on the total, not span by span.
        if (std::fabs(total - previous) <= m_tolerance) {
            break;
        }
        previous = total;
        parts *= 2;
    }
    if (spans != nullptr) {
        *spans = local;
    }
    return total;
}
