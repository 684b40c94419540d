// Evaluation at a low derivative level gives exactly the values of the full
// evaluation: the point and the first and second derivatives of a curve
// family do not depend on how many higher derivatives a caller asks for, for
// every order, value count, rational or not, clamped or periodic, side flag
// and parameter (interior, on and next to knots). The interval search under
// it finds the interval of a linear scan for every bracket size.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct FamilyKind {
    int dimension;  // storage dimension (weight included)
    int forms;
    bool rational;
};

// Random control values on a knot vector with a double knot, a knot of
// multiplicity order - 1 and simple knots; periodic when the end
// multiplicity is below the order.
KrxNurbsMonoForm NurbsEvaluationLevelsRandomFamily(int order, bool periodic, const FamilyKind& kind, std::mt19937& random) {
    const int end = periodic ? std::max(order - 1, 1) : order;
    const int joint = std::max(order - 1, 1);
    const std::vector<double> knots = {0.0, 0.4, 0.9, 1.3, 1.7, 2.0};
    const std::vector<int> mults = {end, 1, joint, std::min(2, joint), 1, end};
    KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), mults.data());
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::uniform_real_distribution<double> weight(0.4, 2.5);
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> values(static_cast<std::size_t>(n * kind.forms * kind.dimension));
    for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(kind.dimension)) {
        const double w = kind.rational ? weight(random) : 1.0;
        for (int c = 0; c < kind.dimension; ++c) {
            values[at + static_cast<std::size_t>(c)] = value(random) * w;
        }
        if (kind.rational) {
            values[at + static_cast<std::size_t>(kind.dimension - 1)] = w;
        }
    }
    return KrxNurbsMonoForm(values, kv, kind.dimension, kind.forms, kind.rational);
}

// Point and derivatives up to `level` (at most 3) of all forms, the arrays
// beyond it not given.
std::vector<double> EvaluateAtLevel(const KrxNurbsMonoForm& curve, double t, bool side, int level) {
    const int size = curve.GetNumberOfForms() * curve.GetDimension();
    std::vector<double> values(static_cast<std::size_t>(4 * size), -123.0);
    double* a[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= level; ++j) {
        a[j] = &values[static_cast<std::size_t>(j * size)];
    }
    curve.EvaluateFormsRaw(t, side, a[0], a[1], a[2], a[3]);
    values.resize(static_cast<std::size_t>((level + 1) * size));
    return values;
}

}  // namespace

TEST(NurbsEvaluationLevels, LowLevelsGiveTheValuesOfTheFullEvaluation) {
    // Three or four values in all take the short path; the others are
    // checked alongside.
    const FamilyKind kinds[] = {{3, 1, false}, {4, 1, false}, {3, 1, true}, {4, 1, true},
                                {1, 3, false}, {2, 2, false}, {2, 2, true}, {5, 1, true}};
    std::mt19937 random(77);
    std::uniform_real_distribution<double> inside(0.0, 2.0);
    const double onKnots[] = {0.0, 0.4, 0.9, 1.3, 2.0, 0.9 - 1e-9, 0.9 + 1e-9, 1.3 + 1e-7};
    for (int order = 1; order <= 10; ++order) {
        for (const bool periodic : {false, true}) {
            if (periodic && order < 2) {
                continue;
            }
            for (const FamilyKind& kind : kinds) {
                const KrxNurbsMonoForm curve = NurbsEvaluationLevelsRandomFamily(order, periodic, kind, random);
                std::vector<double> parameters(std::begin(onKnots), std::end(onKnots));
                for (int i = 0; i < 12; ++i) {
                    parameters.push_back(inside(random));
                }
                if (periodic) {
                    parameters.push_back(-0.7);
                    parameters.push_back(2.6);
                }
                for (const double t : parameters) {
                    for (const bool side : {true, false}) {
                        const std::vector<double> full = EvaluateAtLevel(curve, t, side, 3);
                        for (int level = 0; level <= 2; ++level) {
                            const std::vector<double> low = EvaluateAtLevel(curve, t, side, level);
                            const std::string where = "order " + std::to_string(order) +
                                                      (periodic ? " periodic" : " clamped") + " dim " +
                                                      std::to_string(kind.dimension) + " forms " +
                                                      std::to_string(kind.forms) +
                                                      (kind.rational ? " rational" : "") + " t " +
                                                      std::to_string(t) + " level " + std::to_string(level);
                            ASSERT_LE(low.size(), full.size()) << where;
                            for (std::size_t i = 0; i < low.size(); ++i) {
                                ASSERT_EQ(low[i], full[i]) << where << " value " << i;
                            }
                        }
                    }
                }
            }
        }
    }
}

// The single-point evaluator of the curve interface gives the family's
// values for a rational 3-D curve: point, first and second derivative.
TEST(NurbsEvaluationLevels, CurveEvaluateMatchesTheFamilyEvaluation) {
    std::mt19937 random(5);
    for (int order = 2; order <= 8; ++order) {
        const KrxNurbsMonoForm curve = NurbsEvaluationLevelsRandomFamily(order, false, {4, 1, true}, random);
        const KrxCurve& asCurve = curve;
        for (double t = 0.0; t <= 2.0; t += 0.0625) {
            double p[3];
            double d1[3];
            double d2[3];
            asCurve.Evaluate(t, p, d1, d2);
            const std::vector<double> full = EvaluateAtLevel(curve, t, true, 3);
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(p[c], full[static_cast<std::size_t>(c)]);
                ASSERT_EQ(d1[c], full[static_cast<std::size_t>(3 + c)]);
                ASSERT_EQ(d2[c], full[static_cast<std::size_t>(6 + c)]);
            }
        }
    }
}

// The bisection halves its bracket two steps at a time while it can: every
// knot count from the smallest on (odd and even bracket sizes at each step)
// locates the interval a linear scan finds, on, next to and between knots
// and outside the domain.
TEST(NurbsEvaluationLevels, IntervalSearchMatchesALinearScanForEveryKnotCount) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> gap(0.05, 1.0);
    for (int distinct = 2; distinct <= 70; ++distinct) {
        std::vector<double> knots;
        std::vector<int> mults;
        double x = -1.0;
        for (int i = 0; i < distinct; ++i) {
            knots.push_back(x);
            mults.push_back(i == 0 || i == distinct - 1 ? 4 : 1);
            x += gap(random);
        }
        const KrxKnotVector kv(4, distinct, knots.data(), mults.data());
        std::vector<double> parameters = {knots.front() - 3.0, knots.back() + 3.0};
        for (int i = 0; i < distinct; ++i) {
            for (double d : {0.0, 1e-9, -1e-9, 1e-7, -1e-7}) {
                parameters.push_back(knots[static_cast<std::size_t>(i)] + d);
            }
            if (i + 1 < distinct) {
                const std::size_t at = static_cast<std::size_t>(i);
                parameters.push_back(0.5 * (knots[at] + knots[at + 1]));
            }
        }
        for (double t : parameters) {
            for (bool side : {true, false}) {
                const double e = side ? t - KrxKnotVector::kSideOffset : t + KrxKnotVector::kSideOffset;
                int expected = 0;
                for (int i = 1; i < distinct - 1; ++i) {
                    if (knots[static_cast<std::size_t>(i)] <= e) {
                        expected = i;
                    }
                }
                // Far from the remembered interval, so that the bisection runs.
                const int away = expected < distinct / 2 ? distinct - 2 : 0;
                kv.LocateKnotInterval(0.5 * (knots[static_cast<std::size_t>(away)] +
                                             knots[static_cast<std::size_t>(away + 1)]),
                                      true, nullptr);
                ASSERT_EQ(kv.LocateKnotInterval(t, side, nullptr), expected)
                    << distinct << " knots, t " << t << ", side " << side;
            }
        }
    }
}
