// Cross-check of our curve evaluation against an independent implementation
// (OpenCASCADE's Geom_BSplineCurve): random polynomial and rational curves
// of orders 2 to 8 with interior knots of every multiplicity, several forms
// per family, clamped and periodic, in space and in the plane; points and
// first to third derivatives.
//
// Away from knots both sides pick the same span. At a knot our side flag
// selects the left (set) or the right (clear) limit, while the peer picks
// its own span; there the peer is evaluated on the span our flag selects
// (its local evaluation between two given knots). The same local evaluation
// gives the end spans' polynomials continued beyond the domain, which our
// continued extension mode must reproduce.
//
// Tolerance: 1e-10 relative to the magnitude of the quantity, with the
// floor max(1, mean magnitude of that derivative over the curve), so that a
// derivative passing near zero is judged on the scale of the curve.
#include "kernel/curves/tests/PeerCurveSupport.h"

#include <gtest/gtest.h>

#include <Geom2d_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRelTol = 1e-10;
constexpr int kMaxReportedFailures = 12;

// Point and three derivatives of one form, 3 values each.
struct PeerCurveCheckJet {
    double v[4][3] = {};
};

PeerCurveCheckJet FromPeer(const gp_Pnt& p, const gp_Vec& d1, const gp_Vec& d2, const gp_Vec& d3) {
    PeerCurveCheckJet j;
    const double src[4][3] = {{p.X(), p.Y(), p.Z()}, {d1.X(), d1.Y(), d1.Z()}, {d2.X(), d2.Y(), d2.Z()},
                              {d3.X(), d3.Y(), d3.Z()}};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) {
            j.v[k][c] = src[k][c];
        }
    }
    return j;
}

double Norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double Dist3(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Norm3(d);
}

std::string Describe(const PeerCurves::CurveData& c) {
    std::ostringstream s;
    s.precision(17);
    s << "order " << c.order << (c.rational ? " rational" : " polynomial") << ", forms " << c.forms
      << "\n  knots:";
    for (std::size_t i = 0; i < c.knots.size(); ++i) {
        s << " " << c.knots[i] << "(" << c.mults[i] << ")";
    }
    s << "\n  poles (x y z w) by control point, form:";
    const std::size_t entries = c.weights.size();
    for (std::size_t e = 0; e < entries; ++e) {
        s << "\n    [" << e / c.forms << "," << e % c.forms << "] " << c.poles[3 * e] << " " << c.poles[3 * e + 1]
          << " " << c.poles[3 * e + 2] << " " << c.weights[e];
    }
    return s.str();
}

// One curve family with its peers (one per form) and the comparison scale.
class CheckedCurve {
public:
    CheckedCurve(std::string name, PeerCurves::CurveData data)
        : m_name(std::move(name)), m_data(std::move(data)), m_ours(PeerCurves::MakeOurs(m_data)) {
        const KrxKnotVector& kv = m_ours.GetKnotVectorConst();
        for (int f = 0; f < m_data.forms; ++f) {
            m_peers.push_back(PeerCurves::MakePeer(m_data, kv, f));
        }
        if (m_data.rational) {
            // The weight function of each form as a polynomial peer curve
            // (poles (w, 0, 0)): tells where a continued span's weight stays
            // positive.
            PeerCurves::CurveData weights = m_data;
            weights.rational = false;
            for (std::size_t e = 0; e < weights.weights.size(); ++e) {
                weights.poles[3 * e] = m_data.weights[e];
                weights.poles[3 * e + 1] = 0.0;
                weights.poles[3 * e + 2] = 0.0;
                weights.weights[e] = 1.0;
            }
            for (int f = 0; f < m_data.forms; ++f) {
                m_weightPeers.push_back(PeerCurves::MakePeer(weights, kv, f));
            }
        }
        // Mean magnitude of each order over a regular sample of the domain.
        const double a = kv.GetFirstKnot();
        const double b = kv.GetLastKnot();
        const int samples = 64;
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        for (int s = 0; s < samples; ++s) {
            const double t = a + (b - a) * (s + 0.5) / samples;
            for (const auto& peer : m_peers) {
                gp_Pnt p;
                gp_Vec d1, d2, d3;
                peer->D3(t, p, d1, d2, d3);
                const PeerCurveCheckJet j = FromPeer(p, d1, d2, d3);
                for (int k = 0; k < 4; ++k) {
                    sum[k] += Norm3(j.v[k]);
                }
            }
        }
        for (int k = 0; k < 4; ++k) {
            m_floor[k] = std::max(1.0, sum[k] / (samples * m_data.forms));
        }
    }

    const KrxNurbsMonoForm& Ours() const { return m_ours; }
    KrxNurbsMonoForm& Ours() { return m_ours; }
    const KrxKnotVector& Knots() const { return m_ours.GetKnotVectorConst(); }
    const Handle(Geom_BSplineCurve) & Peer(int form) const { return m_peers[static_cast<std::size_t>(form)]; }
    int Forms() const { return m_data.forms; }
    // Weight of a form on the given span's polynomial at t (1 when
    // polynomial).
    double WeightOnSpan(int form, double t, int span) const {
        if (!m_data.rational) {
            return 1.0;
        }
        gp_Pnt p;
        m_weightPeers[static_cast<std::size_t>(form)]->LocalD0(t, span + 1, span + 2, p);
        return p.X();
    }
    double SmallestWeight() const {
        return *std::min_element(m_data.weights.begin(), m_data.weights.end());
    }

    // Checks `orders` + 1 leading entries of ours against the peer's jet;
    // reports the curve data with the first failures.
    void Check(const char* what, double t, int form, const PeerCurveCheckJet& ours, const PeerCurveCheckJet& peer, int orders) {
        for (int k = 0; k <= orders; ++k) {
            const double err = Dist3(ours.v[k], peer.v[k]);
            const double tol = kRelTol * std::max(Norm3(peer.v[k]), m_floor[k]);
            if (err <= tol) {
                continue;
            }
            ++m_failures;
            if (m_failures > kMaxReportedFailures) {
                continue;
            }
            char line[512];
            std::snprintf(line, sizeof line,
                          "%s: %s, t = %.17g, form %d, order %d: ours (%.17g, %.17g, %.17g), peer (%.17g, "
                          "%.17g, %.17g), error %.3g > tolerance %.3g",
                          m_name.c_str(), what, t, form, k, ours.v[k][0], ours.v[k][1], ours.v[k][2], peer.v[k][0],
                          peer.v[k][1], peer.v[k][2], err, tol);
            ADD_FAILURE() << line << (m_failures == 1 ? "\n" + Describe(m_data) : std::string());
        }
    }

    int Failures() const { return m_failures; }

private:
    std::string m_name;
    PeerCurves::CurveData m_data;
    KrxNurbsMonoForm m_ours;
    std::vector<Handle(Geom_BSplineCurve)> m_peers;
    std::vector<Handle(Geom_BSplineCurve)> m_weightPeers;
    double m_floor[4] = {1.0, 1.0, 1.0, 1.0};
    int m_failures = 0;
};

// Our jets of all forms through the all-forms evaluator, asking for
// `orders` derivatives (0 .. 3).
std::vector<PeerCurveCheckJet> OursAllForms(const KrxNurbsMonoForm& f, double t, bool side, int orders) {
    const int forms = f.GetNumberOfForms();
    std::vector<double> buffer(static_cast<std::size_t>(4 * 3 * forms), 0.0);
    double* out[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k <= orders; ++k) {
        out[k] = buffer.data() + k * 3 * forms;
    }
    f.EvaluateFormsRaw(t, side, out[0], out[1], out[2], out[3]);
    std::vector<PeerCurveCheckJet> jets(static_cast<std::size_t>(forms));
    for (int form = 0; form < forms; ++form) {
        for (int k = 0; k <= orders; ++k) {
            for (int c = 0; c < 3; ++c) {
                jets[static_cast<std::size_t>(form)].v[k][c] = out[k][3 * form + c];
            }
        }
    }
    return jets;
}

// Our jet of one form through the one-form evaluator.
PeerCurveCheckJet OursOneForm(const KrxNurbsMonoForm& f, double t, bool side, int form, int orders) {
    PeerCurveCheckJet j;
    double* out[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k <= orders; ++k) {
        out[k] = j.v[k];
    }
    f.EvaluateFormRaw(t, side, form, out[0], out[1], out[2], out[3]);
    return j;
}

PeerCurveCheckJet PeerGlobal(const Handle(Geom_BSplineCurve) & peer, double t) {
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    peer->D3(t, p, d1, d2, d3);
    return FromPeer(p, d1, d2, d3);
}

// The peer on the span between distinct knots `span` and `span + 1`
// (0-based, ours), whatever the parameter.
PeerCurveCheckJet PeerOnSpan(const Handle(Geom_BSplineCurve) & peer, double t, int span) {
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    peer->LocalD3(t, span + 1, span + 2, p, d1, d2, d3);
    return FromPeer(p, d1, d2, d3);
}

// The peer's point alone and with one and two derivatives, through its own
// entry points for each count (jet entries above the count are unused).
PeerCurveCheckJet PeerGlobalUpTo(const Handle(Geom_BSplineCurve) & peer, double t, int orders) {
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    switch (orders) {
        case 0:
            peer->D0(t, p);
            break;
        case 1:
            peer->D1(t, p, d1);
            break;
        case 2:
            peer->D2(t, p, d1, d2);
            break;
        default:
            peer->D3(t, p, d1, d2, d3);
            break;
    }
    return FromPeer(p, d1, d2, d3);
}

struct FamilyCase {
    int order;
    int forcedMultiplicity;
    bool rational;
    int forms;
    unsigned seed;
};

// Every order 2 .. 8 with one interior knot of every multiplicity
// 1 .. order - 1 (the others random), polynomial and rational, one to three
// forms.
std::vector<FamilyCase> AllCases() {
    std::vector<FamilyCase> cases;
    unsigned seed = 20261216u;
    for (int order = 2; order <= 8; ++order) {
        for (int m = 1; m <= order - 1; ++m) {
            for (int rational = 0; rational < 2; ++rational) {
                const int forms = 1 + static_cast<int>((order + m + rational) % 3);
                cases.push_back({order, m, rational != 0, forms, seed++});
            }
        }
    }
    return cases;
}

CheckedCurve MakeCase(const FamilyCase& fc) {
    std::mt19937 gen(fc.seed);
    std::uniform_int_distribution<int> inner(2, 6);
    PeerCurves::RandomCurveOptions o;
    o.order = fc.order;
    o.innerKnots = inner(gen);
    o.forcedMultiplicity = fc.forcedMultiplicity;
    o.forms = fc.forms;
    o.rational = fc.rational;
    char name[96];
    std::snprintf(name, sizeof name, "order %d, multiplicity %d, %s, %d form(s), seed %u", fc.order,
                  fc.forcedMultiplicity, fc.rational ? "rational" : "polynomial", fc.forms, fc.seed);
    return CheckedCurve(name, PeerCurves::MakeRandomCurve(gen, o));
}

// Distance from t to the nearest distinct knot.
double DistanceToKnots(const KrxKnotVector& kv, double t) {
    double d = HUGE_VAL;
    for (double k : kv.GetKnots()) {
        d = std::min(d, std::fabs(t - k));
    }
    return d;
}

// Random parameters inside the domain, at least `gap` away from every knot.
std::vector<double> RandomParameters(const KrxKnotVector& kv, unsigned seed, int count, double gap) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(kv.GetFirstKnot(), kv.GetLastKnot());
    std::vector<double> ts;
    while (static_cast<int>(ts.size()) < count) {
        const double t = dist(gen);
        if (DistanceToKnots(kv, t) >= gap) {
            ts.push_back(t);
        }
    }
    return ts;
}

}  // namespace

// The peer builds every case (no construction error), and both sides agree
// on the domain and the number of control points.
TEST(PeerCurveCheck, PeerAcceptsTheSameData) {
    for (const FamilyCase& fc : AllCases()) {
        const CheckedCurve c = MakeCase(fc);
        const KrxKnotVector& kv = c.Knots();
        for (int f = 0; f < c.Forms(); ++f) {
            EXPECT_EQ(c.Peer(f)->NbPoles(), kv.GetNumberOfControlPoints());
            EXPECT_EQ(c.Peer(f)->Degree(), fc.order - 1);
            EXPECT_DOUBLE_EQ(c.Peer(f)->FirstParameter(), kv.GetFirstKnot());
            EXPECT_DOUBLE_EQ(c.Peer(f)->LastParameter(), kv.GetLastKnot());
            EXPECT_EQ(c.Peer(f)->IsRational() == Standard_True, fc.rational);
        }
    }
}

// Random parameters away from knots: both evaluators of ours, asked for the
// point alone and with one, two and three derivatives, against the peer's
// D0 .. D3. Both domain ends are included (one-sided there on both sides).
TEST(PeerCurveCheck, RandomParametersAwayFromKnots) {
    for (const FamilyCase& fc : AllCases()) {
        CheckedCurve c = MakeCase(fc);
        const KrxKnotVector& kv = c.Knots();
        std::vector<double> ts = RandomParameters(kv, fc.seed * 7u + 1u, 40, 1e-6);
        ts.push_back(kv.GetFirstKnot());
        ts.push_back(kv.GetLastKnot());
        for (double t : ts) {
            for (int orders = 0; orders <= 3; ++orders) {
                const std::vector<PeerCurveCheckJet> all = OursAllForms(c.Ours(), t, true, orders);
                for (int f = 0; f < c.Forms(); ++f) {
                    const PeerCurveCheckJet peer = PeerGlobalUpTo(c.Peer(f), t, orders);
                    c.Check("all forms", t, f, all[static_cast<std::size_t>(f)], peer, orders);
                    c.Check("one form", t, f, OursOneForm(c.Ours(), t, true, f, orders), peer, orders);
                }
            }
        }
        EXPECT_EQ(c.Failures(), 0) << "case seed " << fc.seed;
    }
}

// The curve interface's evaluator (side flag set) on one-form families
// agrees with the peer as well.
TEST(PeerCurveCheck, CurveInterfaceEvaluate) {
    for (const FamilyCase& fc : AllCases()) {
        FamilyCase one = fc;
        one.forms = 1;
        CheckedCurve c = MakeCase(one);
        const KrxCurve& curve = c.Ours();
        for (double t : RandomParameters(c.Knots(), fc.seed * 13u + 5u, 20, 1e-6)) {
            PeerCurveCheckJet ours;
            curve.Evaluate(t, ours.v[0], ours.v[1], ours.v[2], ours.v[3]);
            c.Check("Evaluate", t, 0, ours, PeerGlobal(c.Peer(0), t), 3);
        }
        EXPECT_EQ(c.Failures(), 0) << "case seed " << fc.seed;
    }
}

// Exact knot parameters: the side flag set gives the span ending at the
// knot (the first span at the start), clear the span starting there (the
// last span at the end); the peer is evaluated on that same span.
TEST(PeerCurveCheck, ExactKnotsOnTheSelectedSpan) {
    for (const FamilyCase& fc : AllCases()) {
        CheckedCurve c = MakeCase(fc);
        const KrxKnotVector& kv = c.Knots();
        const int N = kv.GetNumberOfKnots();
        for (int i = 0; i < N; ++i) {
            const double t = kv.GetKnot(i);
            const int leftSpan = std::max(i - 1, 0);
            const int rightSpan = std::min(i, N - 2);
            for (int sideSet = 0; sideSet < 2; ++sideSet) {
                const bool side = sideSet != 0;
                const int span = side ? leftSpan : rightSpan;
                const std::vector<PeerCurveCheckJet> all = OursAllForms(c.Ours(), t, side, 3);
                for (int f = 0; f < c.Forms(); ++f) {
                    const PeerCurveCheckJet peer = PeerOnSpan(c.Peer(f), t, span);
                    c.Check(side ? "knot, left" : "knot, right", t, f, all[static_cast<std::size_t>(f)], peer, 3);
                    c.Check(side ? "knot, left, one form" : "knot, right, one form", t, f,
                            OursOneForm(c.Ours(), t, side, f, 3), peer, 3);
                }
            }
        }
        EXPECT_EQ(c.Failures(), 0) << "case seed " << fc.seed;
    }
}

// Within the side offset (1e-8) past a knot the side flag still decides the
// span: a parameter a few 1e-9 to the right of a knot with the flag set is
// evaluated on the span to the left (the polynomial continued over that tiny
// distance), and one just to the left with the flag clear on the span to
// the right.
TEST(PeerCurveCheck, SideRuleNearKnots) {
    for (const FamilyCase& fc : AllCases()) {
        CheckedCurve c = MakeCase(fc);
        const KrxKnotVector& kv = c.Knots();
        const int N = kv.GetNumberOfKnots();
        for (int i = 1; i < N - 1; ++i) {
            const double k = kv.GetKnot(i);
            const double after = k + 4e-9;
            const double before = k - 4e-9;
            const std::vector<PeerCurveCheckJet> left = OursAllForms(c.Ours(), after, true, 3);
            const std::vector<PeerCurveCheckJet> right = OursAllForms(c.Ours(), before, false, 3);
            for (int f = 0; f < c.Forms(); ++f) {
                c.Check("just after a knot, left", after, f, left[static_cast<std::size_t>(f)],
                        PeerOnSpan(c.Peer(f), after, i - 1), 3);
                c.Check("just before a knot, right", before, f, right[static_cast<std::size_t>(f)],
                        PeerOnSpan(c.Peer(f), before, i), 3);
            }
        }
        EXPECT_EQ(c.Failures(), 0) << "case seed " << fc.seed;
    }
}

// With the continued extension mode the end spans' polynomials go on beyond
// the domain: the peer's evaluation on the first and last span gives the
// same values there; inside the domain the mode changes nothing.
TEST(PeerCurveCheck, ContinuedEndSpansBeyondTheDomain) {
    for (const FamilyCase& fc : AllCases()) {
        CheckedCurve c = MakeCase(fc);
        c.Ours().SetExtensionMode(1);
        const KrxKnotVector& kv = c.Knots();
        const int N = kv.GetNumberOfKnots();
        const double a = kv.GetFirstKnot();
        const double b = kv.GetLastKnot();
        const double firstSpan = kv.GetKnot(1) - a;
        const double lastSpan = b - kv.GetKnot(N - 2);
        std::mt19937 gen(fc.seed * 3u + 11u);
        std::uniform_real_distribution<double> reach(0.001, 0.2);
        int compared = 0;
        for (int s = 0; s < 8; ++s) {
            const double before = a - reach(gen) * firstSpan;
            const double after = b + reach(gen) * lastSpan;
            const std::vector<PeerCurveCheckJet> atBefore = OursAllForms(c.Ours(), before, true, 3);
            const std::vector<PeerCurveCheckJet> atAfter = OursAllForms(c.Ours(), after, true, 3);
            for (int f = 0; f < c.Forms(); ++f) {
                // Where a continued weight falls towards zero our division
                // floors it at 1e-8 by design; only sane weights compare.
                if (c.WeightOnSpan(f, before, 0) > 0.25 * c.SmallestWeight()) {
                    c.Check("before the start, continued", before, f, atBefore[static_cast<std::size_t>(f)],
                            PeerOnSpan(c.Peer(f), before, 0), 3);
                    ++compared;
                }
                if (c.WeightOnSpan(f, after, N - 2) > 0.25 * c.SmallestWeight()) {
                    c.Check("after the end, continued", after, f, atAfter[static_cast<std::size_t>(f)],
                            PeerOnSpan(c.Peer(f), after, N - 2), 3);
                    ++compared;
                }
            }
        }
        for (double t : RandomParameters(kv, fc.seed * 5u + 3u, 10, 1e-6)) {
            const std::vector<PeerCurveCheckJet> all = OursAllForms(c.Ours(), t, true, 3);
            for (int f = 0; f < c.Forms(); ++f) {
                c.Check("inside, continued mode", t, f, all[static_cast<std::size_t>(f)], PeerGlobal(c.Peer(f), t),
                        3);
            }
        }
        EXPECT_GT(compared, 0) << "case seed " << fc.seed;
        EXPECT_EQ(c.Failures(), 0) << "case seed " << fc.seed;
    }
}

// Long curves with simple knots, swept back and forth and at random: the
// interval search that starts from the last located interval must find the
// same spans as the peer whatever the previous parameter was.
TEST(PeerCurveCheck, LongCurvesAnyEvaluationOrder) {
    for (int order : {3, 4, 6}) {
        for (int rational = 0; rational < 2; ++rational) {
            std::mt19937 gen(777u + static_cast<unsigned>(order * 2 + rational));
            PeerCurves::RandomCurveOptions o;
            o.order = order;
            o.innerKnots = 300;
            o.forcedMultiplicity = -1;
            o.rational = rational != 0;
            o.minGap = 0.01;
            o.maxGap = 0.2;
            CheckedCurve c("long curve", PeerCurves::MakeRandomCurve(gen, o));
            const KrxKnotVector& kv = c.Knots();
            std::vector<double> ts = RandomParameters(kv, 99u + static_cast<unsigned>(order), 400, 1e-6);
            std::vector<double> sweep = ts;
            std::sort(sweep.begin(), sweep.end());
            ts.insert(ts.end(), sweep.begin(), sweep.end());
            ts.insert(ts.end(), sweep.rbegin(), sweep.rend());
            for (double t : ts) {
                const std::vector<PeerCurveCheckJet> all = OursAllForms(c.Ours(), t, true, 3);
                c.Check("long curve", t, 0, all[0], PeerGlobal(c.Peer(0), t), 3);
            }
            EXPECT_EQ(c.Failures(), 0) << "order " << order << (rational ? " rational" : "");
        }
    }
}

// Periodic families (end multiplicity below the order, the same at both
// ends): inside the domain, and one period before and after it, where both
// sides wrap the parameter round.
TEST(PeerCurveCheck, PeriodicFamilies) {
    unsigned seed = 5150u;
    for (int order = 2; order <= 8; ++order) {
        for (int endMult = 1; endMult <= order - 1; ++endMult) {
            for (int rational = 0; rational < 2; ++rational) {
                std::mt19937 gen(++seed);
                PeerCurves::RandomCurveOptions o;
                o.order = order;
                o.innerKnots = order + 2;
                o.endMultiplicity = endMult;
                o.rational = rational != 0;
                o.forms = 1 + static_cast<int>(seed % 2);
                char name[96];
                std::snprintf(name, sizeof name, "periodic, order %d, end multiplicity %d, %s, seed %u", order,
                              endMult, rational ? "rational" : "polynomial", seed);
                CheckedCurve c(name, PeerCurves::MakeRandomCurve(gen, o));
                const KrxKnotVector& kv = c.Knots();
                ASSERT_TRUE(kv.IsPeriodic()) << name;
                ASSERT_TRUE(c.Peer(0)->IsPeriodic()) << name;
                const double period = kv.GetLength();
                for (double t : RandomParameters(kv, seed * 17u, 30, 1e-6)) {
                    for (double shift : {0.0, -period, period}) {
                        const double at = t + shift;
                        const std::vector<PeerCurveCheckJet> all = OursAllForms(c.Ours(), at, true, 3);
                        for (int f = 0; f < c.Forms(); ++f) {
                            const PeerCurveCheckJet peer = PeerGlobal(c.Peer(f), at);
                            c.Check("periodic, all forms", at, f, all[static_cast<std::size_t>(f)], peer, 3);
                            c.Check("periodic, one form", at, f, OursOneForm(c.Ours(), at, true, f, 3), peer, 3);
                        }
                    }
                }
                EXPECT_EQ(c.Failures(), 0) << name;
            }
        }
    }
}

// Plane families (storage dimension 2, or 3 with the weight) against the
// peer's plane curve: random parameters, and the exact knots on the span
// the side flag selects.
TEST(PeerCurveCheck, PlaneFamilies) {
    unsigned seed = 9000u;
    for (int order = 2; order <= 8; ++order) {
        for (int rational = 0; rational < 2; ++rational) {
            std::mt19937 gen(++seed);
            PeerCurves::RandomCurveOptions o;
            o.order = order;
            o.innerKnots = 5;
            o.rational = rational != 0;
            const PeerCurves::CurveData data = PeerCurves::MakeRandomCurve(gen, o);
            const int dim = o.rational ? 3 : 2;
            const std::size_t n = data.weights.size();
            std::vector<double> values(n * static_cast<std::size_t>(dim));
            for (std::size_t e = 0; e < n; ++e) {
                const double w = o.rational ? data.weights[e] : 1.0;
                values[e * dim] = w * data.poles[3 * e];
                values[e * dim + 1] = w * data.poles[3 * e + 1];
                if (o.rational) {
                    values[e * dim + 2] = w;
                }
            }
            const KrxNurbsMonoForm ours(values, PeerCurves::MakeKnotVector(data), dim, 1, o.rational);
            const KrxKnotVector& kv = ours.GetKnotVectorConst();
            const int N = kv.GetNumberOfKnots();
            TColStd_Array1OfReal knots(1, N);
            TColStd_Array1OfInteger mults(1, N);
            for (int i = 0; i < N; ++i) {
                knots.SetValue(i + 1, kv.GetKnot(i));
                mults.SetValue(i + 1, kv.GetMultiplicity(i));
            }
            TColgp_Array1OfPnt2d poles(1, static_cast<int>(n));
            TColStd_Array1OfReal weights(1, static_cast<int>(n));
            for (std::size_t e = 0; e < n; ++e) {
                poles.SetValue(static_cast<int>(e) + 1, gp_Pnt2d(data.poles[3 * e], data.poles[3 * e + 1]));
                weights.SetValue(static_cast<int>(e) + 1, data.weights[e]);
            }
            Handle(Geom2d_BSplineCurve) peer =
                o.rational ? new Geom2d_BSplineCurve(poles, weights, knots, mults, order - 1)
                           : new Geom2d_BSplineCurve(poles, knots, mults, order - 1);

            // (parameter, side, span or -1 for the peer's own choice)
            struct Probe {
                double t;
                bool side;
                int span;
            };
            std::vector<Probe> probes;
            for (double t : RandomParameters(kv, seed * 3u, 30, 1e-6)) {
                probes.push_back({t, true, -1});
            }
            for (int i = 0; i < N; ++i) {
                probes.push_back({kv.GetKnot(i), true, std::max(i - 1, 0)});
                probes.push_back({kv.GetKnot(i), false, std::min(i, N - 2)});
            }
            // Floor of the tolerance: max(1, mean magnitude over the probes).
            double scale[4] = {0.0, 0.0, 0.0, 0.0};
            for (const Probe& pr : probes) {
                gp_Pnt2d p;
                gp_Vec2d d1, d2, d3;
                peer->D3(pr.t, p, d1, d2, d3);
                const double m[4] = {std::hypot(p.X(), p.Y()), d1.Magnitude(), d2.Magnitude(), d3.Magnitude()};
                for (int k = 0; k < 4; ++k) {
                    scale[k] += m[k] / static_cast<double>(probes.size());
                }
            }
            for (double& v : scale) {
                v = std::max(v, 1.0);
            }
            int failures = 0;
            for (const Probe& pr : probes) {
                gp_Pnt2d p;
                gp_Vec2d d1, d2, d3;
                if (pr.span < 0) {
                    peer->D3(pr.t, p, d1, d2, d3);
                } else {
                    peer->LocalD3(pr.t, pr.span + 1, pr.span + 2, p, d1, d2, d3);
                }
                const double expected[4][2] = {
                    {p.X(), p.Y()}, {d1.X(), d1.Y()}, {d2.X(), d2.Y()}, {d3.X(), d3.Y()}};
                double got[4][2] = {};
                ours.EvaluateFormsRaw(pr.t, pr.side, got[0], got[1], got[2], got[3]);
                for (int k = 0; k < 4; ++k) {
                    const double err = std::hypot(got[k][0] - expected[k][0], got[k][1] - expected[k][1]);
                    const double tol =
                        kRelTol * std::max(std::hypot(expected[k][0], expected[k][1]), scale[k]);
                    if (err > tol && ++failures <= kMaxReportedFailures) {
                        ADD_FAILURE() << "plane, order " << order << (o.rational ? " rational" : "") << ", seed "
                                      << seed << ", t = " << pr.t << (pr.side ? " left" : " right") << ", order "
                                      << k << ": ours (" << got[k][0] << ", " << got[k][1] << "), peer ("
                                      << expected[k][0] << ", " << expected[k][1] << ")\n"
                                      << Describe(data);
                    }
                }
            }
            EXPECT_EQ(failures, 0);
        }
    }
}
