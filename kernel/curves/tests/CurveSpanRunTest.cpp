// Runs of parameters along a curve family take the basis of their span from
// the family's span cache once a run of parameters has fallen in that span. The
// values must be those of the direct evaluation: each parameter evaluated
// alone on a fresh copy of the family (whose cache is empty, so it takes the
// direct basis) gives the reference. Polynomial and rational families of
// orders 2 to 10, one and two forms, simple and multiple knots, at, beside
// (inside and outside the side rule's strip) and between the knots, both
// sides, the evaluators of all forms with every derivative they give and
// the one-form and continued evaluators beside them;
// in order and shuffled; and after every kind of edit the next parameter is
// answered for the edited family.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/tests/PeerCurveSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRelative = 1e-12;

// The evaluator a run goes through.
enum class Way { AllForms, OneForm, Continued };

struct Values {
    std::vector<double> d[6];
};

// Outputs 0 .. level of the evaluator at t (the one-form evaluator gives up
// to three derivatives of form 0, the others up to five of all forms).
Values Evaluate(const KrxNurbsMonoForm& c, Way way, double t, bool side, int level) {
    const int size = way == Way::OneForm ? c.GetDimension() : c.GetNumberOfForms() * c.GetDimension();
    Values v;
    double* out[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= level; ++j) {
        v.d[j].assign(static_cast<std::size_t>(size), -99.0);
        out[j] = v.d[j].data();
    }
    if (way == Way::OneForm) {
        c.EvaluateFormRaw(t, side, 0, out[0], out[1], out[2], out[3]);
    } else {
        c.EvaluateFormsRaw(t, side, out[0], out[1], out[2], out[3], out[4], out[5]);
    }
    return v;
}

// A fresh copy starts with an empty cache: one parameter on it takes the
// direct basis.
Values Direct(const KrxNurbsMonoForm& c, Way way, double t, bool side, int level) {
    KrxNurbsMonoForm fresh(c);
    if (way == Way::Continued) {
        fresh.SetExtensionMode(1);
    }
    return Evaluate(fresh, way, t, side, level);
}

// At and beside every knot (in the side rule's strip and outside it) and
// between the knots, increasing, inside the domain.
std::vector<double> RunParameters(std::mt19937& gen, const KrxKnotVector& kv) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> ts;
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        const double k = kv.GetKnot(i);
        for (double d : {-1e-5, -3e-8, -1e-9, 0.0, 1e-9, 3e-8, 1e-5}) {
            ts.push_back(k + d);
        }
        if (i + 1 < kv.GetNumberOfKnots()) {
            for (int j = 0; j < 5; ++j) {
                ts.push_back(k + (kv.GetKnot(i + 1) - k) * (0.02 + 0.96 * unit(gen)));
            }
        }
    }
    std::sort(ts.begin(), ts.end());
    std::vector<double> inside;
    for (double t : ts) {
        if (t >= kv.GetFirstKnot() && t <= kv.GetLastKnot()) {
            inside.push_back(t);
        }
    }
    return inside;
}

struct Comparison {
    double worst = 0.0;  // largest difference over the scale of its span
    long differing = 0;  // values not equal bit for bit
    long compared = 0;
};

// Each evaluated value against its reference, relative to the largest
// reference value of the same derivative among the parameters the side rule
// puts in the same span.
void Compare(const KrxKnotVector& knots, const std::vector<double>& ts, bool side, int level,
             const std::vector<Values>& got, const std::vector<Values>& reference, Comparison& result,
             const std::string& label) {
    KrxKnotVector locate(knots);
    std::vector<int> interval(ts.size());
    for (std::size_t i = 0; i < ts.size(); ++i) {
        interval[i] = locate.LocateKnotInterval(ts[i], side, nullptr);
    }
    for (int k = 0; k <= level; ++k) {
        std::vector<double> scale(static_cast<std::size_t>(knots.GetNumberOfKnots()), 1e-300);
        for (std::size_t i = 0; i < ts.size(); ++i) {
            for (double x : reference[i].d[k]) {
                double& s = scale[static_cast<std::size_t>(interval[i])];
                s = std::max(s, std::fabs(x));
            }
        }
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const std::vector<double>& a = got[i].d[k];
            const std::vector<double>& b = reference[i].d[k];
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t q = 0; q < a.size(); ++q) {
                const double e = std::fabs(a[q] - b[q]) / scale[static_cast<std::size_t>(interval[i])];
                if (!(e <= kRelative)) {
                    ADD_FAILURE() << label << " t " << ts[i] << " side " << side << " derivative " << k << " value "
                                  << q << ": " << a[q] << " against " << b[q];
                }
                result.worst = std::max(result.worst, e);
                result.differing += a[q] != b[q] ? 1 : 0;
                ++result.compared;
            }
        }
    }
}

struct Member {
    int order;
    bool rational;
    bool multiple;
    int forms;
};

std::vector<Member> Members() {
    std::vector<Member> members;
    for (int order = 2; order <= 10; ++order) {
        for (bool rational : {false, true}) {
            members.push_back({order, rational, false, 1});
            members.push_back({order, rational, true, order % 2 == 0 ? 2 : 1});
        }
    }
    return members;
}

KrxNurbsMonoForm MakeFamily(std::mt19937& gen, const Member& m) {
    PeerCurves::RandomCurveOptions o;
    o.order = m.order;
    o.innerKnots = 5;
    o.forcedMultiplicity = m.multiple ? std::max(m.order - 1, 1) : -1;
    o.forms = m.forms;
    o.rational = m.rational;
    o.minGap = 0.2;
    o.maxGap = 1.5;
    return PeerCurves::MakeOurs(PeerCurves::MakeRandomCurve(gen, o));
}

std::string Label(const Member& m, Way way, int level) {
    const char* ways[] = {"all forms", "one form", "continued"};
    return "order " + std::to_string(m.order) + (m.rational ? " rational" : "") +
           (m.multiple ? " multiple knots" : "") + " forms " + std::to_string(m.forms) + " " +
           ways[static_cast<int>(way)] + " level " + std::to_string(level);
}

TEST(CurveSpanCache, RunsAlongAFamilyGiveTheDirectValues) {
    std::mt19937 gen(115401u);
    Comparison all;
    for (const Member& m : Members()) {
        const KrxNurbsMonoForm family = MakeFamily(gen, m);
        const std::vector<double> ts = RunParameters(gen, family.GetKnotVectorConst());
        const std::vector<std::pair<Way, int>> ways = {{Way::AllForms, 0}, {Way::AllForms, 1}, {Way::AllForms, 2},
                                                       {Way::AllForms, 5}, {Way::OneForm, 3},  {Way::Continued, 2}};
        for (const auto& [way, level] : ways) {
            for (bool side : {true, false}) {
                KrxNurbsMonoForm run(family);
                if (way == Way::Continued) {
                    run.SetExtensionMode(1);
                }
                std::vector<Values> got;
                std::vector<Values> reference;
                for (double t : ts) {
                    got.push_back(Evaluate(run, way, t, side, level));
                    reference.push_back(Direct(family, way, t, side, level));
                }
                Compare(family.GetKnotVectorConst(), ts, side, level, got, reference, all, Label(m, way, level));
            }
        }
    }
    EXPECT_LE(all.worst, kRelative);
    // The runs did take the cached basis: its values differ from the direct
    // ones in the last bits.
    EXPECT_GT(all.differing, all.compared / 20) << all.compared;
}

// Parameters in any order give the values of the run in increasing order.
TEST(CurveSpanCache, RandomOrderGivesTheValuesOfTheRun) {
    std::mt19937 gen(115402u);
    for (const Member& m : Members()) {
        const KrxNurbsMonoForm family = MakeFamily(gen, m);
        const std::vector<double> ts = RunParameters(gen, family.GetKnotVectorConst());
        std::vector<std::size_t> order(ts.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), gen);
        const int level = 2;
        const KrxNurbsMonoForm inOrder(family);
        const KrxNurbsMonoForm shuffled(family);
        std::vector<Values> sequential;
        for (double t : ts) {
            sequential.push_back(Evaluate(inOrder, Way::AllForms, t, true, level));
        }
        std::vector<Values> random(ts.size());
        for (std::size_t i : order) {
            random[i] = Evaluate(shuffled, Way::AllForms, ts[i], true, level);
        }
        // Pairs of neighbours and repeats, as a Newton iteration asks them.
        std::vector<Values> pairs(ts.size());
        const KrxNurbsMonoForm paired(family);
        for (std::size_t i : order) {
            Evaluate(paired, Way::AllForms, ts[std::min(i + 1, ts.size() - 1)], true, level);
            Evaluate(paired, Way::AllForms, ts[i], true, level);
            pairs[i] = Evaluate(paired, Way::AllForms, ts[i], true, level);
        }
        Comparison c;
        Compare(family.GetKnotVectorConst(), ts, true, level, random, sequential, c, Label(m, Way::AllForms, level));
        Compare(family.GetKnotVectorConst(), ts, true, level, pairs, sequential, c, Label(m, Way::AllForms, level));
        EXPECT_LE(c.worst, kRelative) << Label(m, Way::AllForms, level);
    }
}

// Every edit of a family is seen at the very next parameter, in the span the
// cache held: a cache answering for the knots before the edit would give
// the wrong span or basis there.
TEST(CurveSpanCache, NoAnswerForAnEditedFamily) {
    using Edit = std::function<void(KrxNurbsMonoForm&)>;
    std::mt19937 donorGen(77u);
    const KrxNurbsMonoForm donor = MakeFamily(donorGen, {4, false, false, 1});
    auto middle = [](const KrxNurbsMonoForm& c) {
        const KrxKnotVector& kv = c.GetKnotVectorConst();
        const int i = kv.GetNumberOfKnots() / 2;
        return 0.5 * (kv.GetKnot(i) + kv.GetKnot(i - 1));
    };
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"control point moved",
         [](KrxNurbsMonoForm& c) {
             const int index = c.GetNumberOfControlPoints() / 2;
             std::vector<double> values(static_cast<std::size_t>(c.GetStorageDimension()), 0.0);
             for (int q = 0; q < c.GetStorageDimension(); ++q) {
                 values[static_cast<std::size_t>(q)] = c.GetControlArray().GetData()[index * c.GetNumberOfForms() *
                                                                                         c.GetStorageDimension() + q] +
                                                       (q + 1 == c.GetStorageDimension() && c.IsRational() ? 0.3 : 2.5);
             }
             c.SetControlPointRaw(0, index, values.data());
         }},
        {"knot inserted", [&middle](KrxNurbsMonoForm& c) { c.InsertKnot(middle(c) + 0.0123, 1); }},
        {"order raised", [](KrxNurbsMonoForm& c) { ASSERT_TRUE(c.ElevateOrder(1)); }},
        {"domain moved",
         [](KrxNurbsMonoForm& c) { c.SetDomain(c.GetStartParameter() + 0.01, c.GetEndParameter() + 0.01); }},
        {"reversed", [](KrxNurbsMonoForm& c) { c.Reverse(); }},
        {"domain stretched",
         [](KrxNurbsMonoForm& c) {
             const double a = c.GetStartParameter();
             ASSERT_TRUE(c.SetDomainChecked(a, a + 1.7 * (c.GetEndParameter() - a)));
         }},
        {"assigned", [&donor](KrxNurbsMonoForm& c) { c = donor; }},
    };
    for (bool rational : {false, true}) {
        for (int forms : {1, 2}) {
            for (const auto& edit : edits) {
                std::mt19937 gen(115403u);
                KrxNurbsMonoForm c = MakeFamily(gen, {4, rational, false, forms});
                const double t = middle(c);
                const double h = 1e-3;
                // A run long enough for the span to be held.
                for (int level : {0, 2, 3}) {
                    for (double x : {t - 4 * h, t - 3 * h, t - h, t}) {
                        Evaluate(c, Way::AllForms, x, true, level);
                        Evaluate(c, Way::OneForm, x, true, std::min(level, 3));
                    }
                }
                edit.second(c);
                const std::string label = std::string(edit.first) + (rational ? " rational" : "") + " forms " +
                                          std::to_string(forms);
                for (int level : {0, 2, 3}) {
                    for (Way way : {Way::AllForms, Way::OneForm}) {
                        std::vector<double> ts = {t + h, t + 2 * h, t - 2 * h};
                        for (double& x : ts) {
                            x = std::min(std::max(x, c.GetStartParameter()), c.GetEndParameter());
                        }
                        std::vector<Values> got;
                        std::vector<Values> reference;
                        for (double x : ts) {
                            got.push_back(Evaluate(c, way, x, true, level));
                            reference.push_back(Direct(c, way, x, true, level));
                        }
                        Comparison r;
                        Compare(c.GetKnotVectorConst(), ts, true, level, got, reference, r, label);
                    }
                }
            }
        }
    }
}

}  // namespace
