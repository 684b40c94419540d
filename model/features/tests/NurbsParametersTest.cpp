#include "model/features/HevKrNurbsParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParTemplatesBuild.h"

namespace {

HevKrRefPtr<HevKrParList> FromTemplate(const char16_t* name) {
    HevKrRefPtr<HevKrParList> list;
    HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(name), list);
    return list;
}

HevKrRefPtr<HevKrParValue> Value(const HevKrRefPtr<HevKrParList>& list, const char16_t* key) {
    HevKrRefPtr<HevKrParValue> v;
    list->FindValue(HevKrWString(key), v);
    return v;
}

// Expanded knot sequence of distinct knots and multiplicities.
std::vector<double> Expand(const std::vector<double>& knots, const std::vector<std::int32_t>& multis) {
    std::vector<double> out;
    for (std::size_t k = 0; k < knots.size(); ++k) {
        out.insert(out.end(), multis[k], knots[k]);
    }
    return out;
}

// Cox-de Boor recursion, written independently of the kernel: all basis
// functions of the given order at an interior parameter t.
std::vector<double> Basis(const std::vector<double>& U, int order, double t) {
    const int m = static_cast<int>(U.size());
    std::vector<double> N(m - 1, 0.0);
    for (int i = 0; i + 1 < m; ++i) {
        N[i] = (U[i] <= t && t < U[i + 1]) ? 1.0 : 0.0;
    }
    for (int k = 2; k <= order; ++k) {
        for (int i = 0; i + k < m; ++i) {
            double a = 0.0, b = 0.0;
            if (U[i + k - 1] > U[i]) a = (t - U[i]) / (U[i + k - 1] - U[i]) * N[i];
            if (U[i + k] > U[i + 1]) b = (U[i + k] - t) / (U[i + k] - U[i + 1]) * N[i + 1];
            N[i] = a + b;
        }
    }
    N.resize(m - order);
    return N;
}

// Evaluates the surface held by the list's keys with the independent basis.
void EvaluateStoredSurface(const HevKrRefPtr<HevKrParList>& list, double u, double v, double* out) {
    const auto order = Value(list, u"NurbsSrfOrder");
    const std::vector<double> Uk = Expand(Value(list, u"NurbsSrfUKnots")->GetDoubles(),
                                          Value(list, u"NurbsSrfUMultis")->GetInts());
    const std::vector<double> Vk = Expand(Value(list, u"NurbsSrfVKnots")->GetDoubles(),
                                          Value(list, u"NurbsSrfVMultis")->GetInts());
    const std::vector<double> Nu = Basis(Uk, order->GetIntAt(0), u);
    const std::vector<double> Nv = Basis(Vk, order->GetIntAt(1), v);
    const std::vector<double>& P = Value(list, u"NurbsSrfCtrlPoints")->GetDoubles();
    out[0] = out[1] = out[2] = 0.0;
    for (std::size_t i = 0; i < Nu.size(); ++i) {
        for (std::size_t j = 0; j < Nv.size(); ++j) {
            for (int c = 0; c < 3; ++c) {
                out[c] += Nu[i] * Nv[j] * P[3 * (i * Nv.size() + j) + c];
            }
        }
    }
}

KrxNurbsDiPar MakeSurface(int orderU, int orderV, const std::vector<double>& uKnots, const std::vector<int>& uMultis,
                          const std::vector<double>& vKnots, const std::vector<int>& vMultis, std::mt19937& rng) {
    const KrxKnotVector ku(orderU, int(uKnots.size()), uKnots.data(), uMultis.data());
    const KrxKnotVector kv(orderV, int(vKnots.size()), vKnots.data(), vMultis.data());
    std::uniform_real_distribution<double> d(-0.3, 0.3);
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            net.push_back(i + d(rng));
            net.push_back(j + d(rng));
            net.push_back(d(rng) * 3);
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

// A 4 x 5 net: U order 3 with one inner knot, V order 4 with one inner knot.
KrxNurbsDiPar Surface4x5(std::mt19937& rng) {
    return MakeSurface(3, 4, {0.0, 0.4, 1.0}, {3, 1, 3}, {-1.0, 0.5, 2.0}, {4, 1, 4}, rng);
}

HevKrRefPtr<KrxNurbsMonoForm> MakeCurve(int dimension, std::mt19937& rng) {
    const double knots[] = {0.0, 0.3, 0.7, 1.5};
    const int multis[] = {4, 1, 2, 4};
    const KrxKnotVector kv(4, 4, knots, multis);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> values;
    for (int j = 0; j < kv.GetNumberOfControlPoints() * dimension; ++j) {
        values.push_back(0.2 + 0.6 * (d(rng) + 1.0) / 2.0);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, dimension, 1, false));
}

// A curve list built key by key, leaving one key out.
HevKrRefPtr<HevKrParList> CurveListWithout(const std::u16string& omitted) {
    HevKrParFactory& f = HevKrParFactory::Instance();
    auto list = HevKrParTemplatesBuild::MakeList(u"NurbsCurve", 1);
    auto add = [&](const char16_t* key, const std::function<void()>& fn) {
        if (omitted != key) fn();
    };
    const double points[] = {0, 0, 0, 1, 2, 0, 3, 1, 1};
    const double knots[] = {0.0, 1.0};
    const int multis[] = {3, 3};
    const bool fix[] = {false, false, false};
    add(u"NurbsCrvOrder", [&] { f.AddIntParameter(list, u"NurbsCrvOrder", 1, 3); });
    add(u"NurbsCrvRational", [&] { f.AddBoolParameter(list, u"NurbsCrvRational", 1, false); });
    add(u"NurbsCrvCtrlPoints", [&] { f.AddCurvePointsParameter(list, u"NurbsCrvCtrlPoints", 1, 3, points); });
    add(u"NurbsCrvKnots", [&] { f.AddDoubleArrayParameter(list, u"NurbsCrvKnots", 1, 2, knots); });
    add(u"NurbsCrvMultis", [&] { f.AddIntArrayParameter(list, u"NurbsCrvMultis", 1, 2, multis); });
    add(u"NurbsCrvFixSel", [&] { f.AddBoolArrayParameter(list, u"NurbsCrvFixSel", 0, 3, fix); });
    add(u"CurveType", [&] { f.AddIntParameter(list, u"CurveType", 1, 1); });
    return list;
}

TEST(NurbsParameters, SurfaceWritesCountsNumbersAndFixFlags) {
    std::mt19937 rng(11);
    KrxNurbsDiPar s = Surface4x5(rng);
    auto list = FromTemplate(u"NurbsSurface");
    ASSERT_TRUE(list);
    HevKrParNurbsDiParAccess access(list);
    ASSERT_TRUE(access.SetSurface(s, false)) << access.GetLastError();
    EXPECT_EQ(Value(list, u"NurbsSrfNumberCtrlPoints")->GetInts(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(Value(list, u"NurbsSrfCtrlPoints")->CountDoubles(), 60);
    std::vector<bool> flags;
    access.GetFixSelection(flags);
    EXPECT_EQ(flags, std::vector<bool>(20, false));

    // Point (i, j) sits at 3 (i nV + j), and the flat getter agrees.
    Krx3DPoint expected, got;
    s.GetControlPoint(2, 3, expected);
    access.GetControlPoint(2 * 5 + 3, got);
    EXPECT_EQ(got.DistanceTo(expected), 0.0);
    Krx3DPoint untouched(7, 8, 9);
    access.GetControlPoint(20, untouched);
    access.GetControlPoint(-1, untouched);
    EXPECT_EQ(untouched.DistanceTo(Krx3DPoint(7, 8, 9)), 0.0);

    // Writing a net of the same size again keeps the editing flags.
    flags[3] = flags[17] = true;
    access.SetFixSelection(flags);
    ASSERT_TRUE(access.SetSurface(s, false));
    EXPECT_EQ(access.CountFixedPoints(), 2);
}

TEST(NurbsParameters, SurfaceReadsBackEqual) {
    std::mt19937 rng(5);
    const KrxNurbsDiPar s = MakeSurface(4, 2, {0.0, 0.25, 0.5, 1.0}, {4, 2, 1, 4}, {0.0, 3.0, 4.0}, {2, 1, 2}, rng);
    KrxNurbsDiPar written(s);
    auto list = FromTemplate(u"NurbsSurface");
    HevKrParNurbsDiParAccess access(list);
    ASSERT_TRUE(access.SetSurface(written, true));  // modelling type 0: untouched
    HevKrRefPtr<KrxNurbsDiPar> back;
    ASSERT_TRUE(access.GetSurface(back)) << access.GetLastError();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetOrderU(), s.GetOrderU());
    EXPECT_EQ(back->GetOrderV(), s.GetOrderV());
    EXPECT_FALSE(back->IsRational());
    for (int dir = 0; dir < 2; ++dir) {
        const KrxKnotVector& a = dir ? s.GetKnotVectorV() : s.GetKnotVectorU();
        const KrxKnotVector& b = dir ? back->GetKnotVectorV() : back->GetKnotVectorU();
        ASSERT_EQ(a.GetNumberOfKnots(), b.GetNumberOfKnots());
        for (int k = 0; k < a.GetNumberOfKnots(); ++k) {
            EXPECT_EQ(a.GetKnots()[k], b.GetKnots()[k]);
            EXPECT_EQ(a.GetMultiplicity(k), b.GetMultiplicity(k));
        }
    }
    ASSERT_EQ(back->GetNumberOfControlPointsU(), s.GetNumberOfControlPointsU());
    ASSERT_EQ(back->GetNumberOfControlPointsV(), s.GetNumberOfControlPointsV());
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p, q;
            s.GetControlPoint(i, j, p);
            back->GetControlPoint(i, j, q);
            EXPECT_EQ(p.DistanceTo(q), 0.0);
        }
    }
    // The stored keys, evaluated with an independent basis, give the points
    // of the original surface.
    std::vector<double> S;
    for (double u : {0.03, 0.3, 0.61, 0.97}) {
        for (double v : {0.1, 2.5, 3.2, 3.9}) {
            const double uv[2] = {u, v};
            s.EvaluatePoint(uv, S);
            double ref[3];
            EvaluateStoredSurface(list, u, v, ref);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(S[c], ref[c], 1e-12);
        }
    }
}

TEST(NurbsParameters, PointModeReplacesNetBySurfacePointsAtGreville) {
    std::mt19937 rng(9);
    const KrxNurbsDiPar original = Surface4x5(rng);
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        KrxNurbsDiPar s(original);
        auto list = FromTemplate(u"NurbsSurface");
        Value(list, u"NurbsSrfModellingType")->SetInt(type);
        HevKrParNurbsDiParAccess access(list);
        ASSERT_TRUE(access.SetSurface(s, true));
        // Greville abscissae from the expanded knots: the mean of the order - 1
        // knots after the point's first knot.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 5; ++j) {
                Krx3DPoint now, before;
                s.GetControlPoint(i, j, now);
                original.GetControlPoint(i, j, before);
                if (type == 0) {
                    EXPECT_EQ(now.DistanceTo(before), 0.0);
                    continue;
                }
                const std::vector<double> U = Expand({0.0, 0.4, 1.0}, {3, 1, 3});
                const std::vector<double> V = Expand({-1.0, 0.5, 2.0}, {4, 1, 4});
                const double u = (U[i + 1] + U[i + 2]) / 2.0;
                const double v = (V[j + 1] + V[j + 2] + V[j + 3]) / 3.0;
                const double uv[2] = {u, v};
                std::vector<double> S;
                original.EvaluatePoint(uv, S);
                EXPECT_NEAR(now.DistanceTo(Krx3DPoint(S[0], S[1], S[2])), 0.0, 1e-12);
                Krx3DPoint stored;
                access.GetControlPoint(i * 5 + j, stored);
                EXPECT_EQ(stored.DistanceTo(now), 0.0);
            }
        }
    }
}

TEST(NurbsParameters, RationalSurfaceIsRefusedAndListKept) {
    const double knots[] = {0.0, 1.0};
    const int multis[] = {2, 2};
    const KrxKnotVector k(2, 2, knots, multis);
    const std::vector<double> net = {0, 0, 0, 1, 0, 2, 0, 2, 2, 2, 2, 2, 1, 1, 1, 1};
    KrxNurbsDiPar s(net, k, k, 4, true);
    auto list = FromTemplate(u"NurbsSurface");
    const std::vector<double> before = Value(list, u"NurbsSrfCtrlPoints")->GetDoubles();
    HevKrParNurbsDiParAccess access(list);
    EXPECT_FALSE(access.SetSurface(s, false));
    EXPECT_NE(access.GetLastError().find("rational"), std::string::npos);
    EXPECT_EQ(Value(list, u"NurbsSrfCtrlPoints")->GetDoubles(), before);
    EXPECT_EQ(Value(list, u"NurbsSrfNumberCtrlPoints")->GetInts(), (std::vector<std::int32_t>{2, 3}));

    // A list flagged rational holds no weights: reading it is refused.
    Value(list, u"NurbsSrfRational")->SetBool(true);
    HevKrRefPtr<KrxNurbsDiPar> out;
    EXPECT_FALSE(access.GetSurface(out));
    EXPECT_FALSE(out);
}

TEST(NurbsParameters, DamagedSurfaceListsFailCleanly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(const HevKrRefPtr<HevKrParList>&)> damage;
    };
    const std::vector<Case> cases = {
        {"too few control numbers", [](auto& l) { Value(l, u"NurbsSrfCtrlPoints")->EditDoubles().pop_back(); }},
        {"knots against multiplicities", [](auto& l) { Value(l, u"NurbsSrfUMultis")->SetInts(std::vector<std::int32_t>{2}); }},
        {"multiplicity above order", [](auto& l) { Value(l, u"NurbsSrfVMultis")->SetInts(std::vector<std::int32_t>{9, 3}); }},
        {"zero order", [](auto& l) { Value(l, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{0, 3}); }},
        {"one order only", [](auto& l) { Value(l, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{2}); }},
        {"huge order", [](auto& l) { Value(l, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{2, 1 << 30}); }},
        {"NaN knot", [nan](auto& l) { Value(l, u"NurbsSrfUKnots")->SetDoubles(std::vector<double>{0.0, nan}); }},
        {"inf point", [](auto& l) { Value(l, u"NurbsSrfCtrlPoints")->SetDoubleAt(HUGE_VAL, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = FromTemplate(u"NurbsSurface");
        c.damage(list);
        HevKrParNurbsDiParAccess access(list);
        HevKrRefPtr<KrxNurbsDiPar> out = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
        KrxNurbsDiPar* kept = out.Get();
        EXPECT_FALSE(access.GetSurface(out));
        EXPECT_FALSE(access.GetLastError().empty());
        EXPECT_EQ(out.Get(), kept);
    }
    // The undamaged template reads.
    HevKrParNurbsDiParAccess ok(FromTemplate(u"NurbsSurface"));
    HevKrRefPtr<KrxNurbsDiPar> out;
    EXPECT_TRUE(ok.GetSurface(out)) << ok.GetLastError();
}

TEST(NurbsParameters, MissingKeysFailOrAnswerDefaults) {
    auto empty = HevKrParTemplatesBuild::MakeList(u"Empty", 1);
    HevKrParNurbsDiParAccess surface(empty);
    HevKrRefPtr<KrxNurbsDiPar> out;
    EXPECT_FALSE(surface.GetSurface(out));
    std::mt19937 rng(1);
    KrxNurbsDiPar s = Surface4x5(rng);
    EXPECT_FALSE(surface.SetSurface(s, true));
    EXPECT_FALSE(surface.GetLastError().empty());
    int i = 5, j = 5;
    surface.GetCurrentPosition(i, j);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(j, -1);
    EXPECT_FALSE(surface.GetExtrapolationMode());
    EXPECT_EQ(surface.GetFixRow(2), 0);
    EXPECT_EQ(surface.GetModellingType(), 0);
    EXPECT_EQ(surface.CountFixedPoints(), 0);
    int ou = 3, ov = 3;
    surface.GetSimulatedOrders(ou, ov);
    EXPECT_EQ(ou, 0);
    EXPECT_EQ(surface.GetTopCADId(), 0);
    surface.SetFixRow(1, 4);  // nothing to set: no crash
    HevKrParNurbsDiParAccess unbound(HevKrRefPtr<HevKrParList>{});
    EXPECT_FALSE(unbound.GetSurface(out));

    for (const char16_t* key : {u"NurbsCrvOrder", u"NurbsCrvKnots", u"NurbsCrvMultis", u"NurbsCrvCtrlPoints",
                                u"NurbsCrvRational"}) {
        HevKrParCurveAccess curve(CurveListWithout(key));
        HevKrRefPtr<KrxCurve> c;
        EXPECT_FALSE(curve.GetCurve(c));
        EXPECT_FALSE(c);
        EXPECT_FALSE(curve.GetLastError().empty());
    }
    HevKrParCurveAccess curve(CurveListWithout(u"NurbsCrvFixSel"));
    EXPECT_EQ(curve.GetCurrentPosition(), -1);
    EXPECT_EQ(curve.GetFixEnd(1), 0);
    std::mt19937 rng2(2);
    auto c = MakeCurve(3, rng2);
    const KrxNurbsMonoForm before(*c);
    EXPECT_FALSE(curve.SetNurbsCurve(*c, false, true));
    EXPECT_TRUE(*c == before);
}

TEST(NurbsParameters, CurveWithoutTypeReadsAsNurbsCurve) {
    HevKrParCurveAccess access(CurveListWithout(u"CurveType"));
    HevKrRefPtr<KrxCurve> c;
    ASSERT_TRUE(access.GetCurve(c)) << access.GetLastError();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetKind(), 1);
    // Order 3 Bezier through (0,0,0), (1,2,0), (3,1,1): midpoint by de Casteljau.
    double p[3];
    c->Evaluate(0.5, p);
    EXPECT_NEAR(p[0], 0.25 * 0 + 0.5 * 1 + 0.25 * 3, 1e-12);
    EXPECT_NEAR(p[1], 0.5 * 2 + 0.25 * 1, 1e-12);
    EXPECT_NEAR(p[2], 0.25, 1e-12);
}

TEST(NurbsParameters, CurveReadsBackEqual) {
    std::mt19937 rng(3);
    const auto original = MakeCurve(3, rng);
    KrxNurbsMonoForm written(*original);
    auto list = FromTemplate(u"NurbsCurve");
    HevKrParCurveAccess access(list);
    ASSERT_TRUE(access.SetNurbsCurve(written, true, true)) << access.GetLastError();
    EXPECT_EQ(Value(list, u"NurbsCrvCtrlPoints")->CountDoubles(), 3 * original->GetNumberOfControlPoints());
    std::vector<bool> flags;
    access.GetFixSelection(flags);
    EXPECT_EQ(flags, std::vector<bool>(original->GetNumberOfControlPoints(), false));
    HevKrRefPtr<KrxCurve> back;
    ASSERT_TRUE(access.GetCurve(back));
    ASSERT_EQ(back->GetKind(), 1);
    const auto& b = static_cast<const KrxNurbsMonoForm&>(*back);
    EXPECT_EQ(b.GetOrder(), original->GetOrder());
    const KrxKnotVector& ka = original->GetKnotVectorConst();
    const KrxKnotVector& kb = b.GetKnotVectorConst();
    ASSERT_EQ(ka.GetNumberOfKnots(), kb.GetNumberOfKnots());
    for (int k = 0; k < ka.GetNumberOfKnots(); ++k) {
        EXPECT_EQ(ka.GetKnots()[k], kb.GetKnots()[k]);
        EXPECT_EQ(ka.GetMultiplicity(k), kb.GetMultiplicity(k));
    }
    ASSERT_EQ(b.GetNumberOfControlPoints(), original->GetNumberOfControlPoints());
    for (int j = 0; j < b.GetNumberOfControlPoints(); ++j) {
        Krx3DPoint p, q;
        original->GetControlPoint(0, j, p);
        b.GetControlPoint(0, j, q);
        EXPECT_EQ(p.DistanceTo(q), 0.0);
    }
    for (double t : {0.0, 0.2, 0.3, 0.9, 1.5}) {
        double p[3], q[3];
        original->Evaluate(t, p);
        back->Evaluate(t, q);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], q[c], 1e-12);
    }
}

TEST(NurbsParameters, CurvePointModeStoresChordLengthParameters) {
    std::mt19937 rng(4);
    const auto original = MakeCurve(3, rng);
    KrxNurbsMonoForm c(*original);
    auto list = FromTemplate(u"NurbsCurve");
    Value(list, u"NurbsCrvModellingType")->SetInt(1);
    HevKrParCurveAccess access(list);
    ASSERT_TRUE(access.SetNurbsCurve(c, false, true));
    const int n = c.GetNumberOfControlPoints();
    // The template's two parameters do not fit: Greville parameters were
    // used, and the new polygon lies on the original curve.
    const std::vector<double> U = Expand({0.0, 0.3, 0.7, 1.5}, {4, 1, 2, 4});
    std::vector<Krx3DPoint> pts;
    for (int j = 0; j < n; ++j) {
        const double g = (U[j + 1] + U[j + 2] + U[j + 3]) / 3.0;
        double p[3];
        original->Evaluate(g, p);
        Krx3DPoint now;
        c.GetControlPoint(0, j, now);
        EXPECT_NEAR(now.DistanceTo(Krx3DPoint(p)), 0.0, 1e-12);
        pts.push_back(now);
    }
    std::vector<double> params;
    access.GetParametrization(params);
    ASSERT_EQ(int(params.size()), n);
    double total = 0.0;
    for (int j = 1; j < n; ++j) total += pts[j].DistanceTo(pts[j - 1]);
    double run = 0.0;
    for (int j = 0; j < n; ++j) {
        if (j > 0) run += pts[j].DistanceTo(pts[j - 1]);
        EXPECT_NEAR(params[j], 1.5 * run / total, 1e-12);
    }
}

TEST(NurbsParameters, ChordLengthParametrization) {
    auto list = FromTemplate(u"NurbsCurve");
    HevKrParCurveAccess access(list);
    std::vector<double> t;
    access.SetParametrization(0.0, 1.0, {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(3, 0, 0)});
    access.GetParametrization(t);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_NEAR(t[1], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(t[2], 1.0);
    access.SetParametrization(2.0, 5.0, {Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1)});
    access.GetParametrization(t);
    EXPECT_EQ(t, (std::vector<double>{0.0, 0.0}));
}

TEST(NurbsParameters, KnotsKeepMinimalSpacing) {
    auto list = FromTemplate(u"NurbsCurve");
    Value(list, u"NurbsCrvKnots")->SetDoubles(std::vector<double>{0.0, 0.0004, 1.0});
    Value(list, u"NurbsCrvMultis")->SetInts(std::vector<std::int32_t>{2, 1, 2});
    Value(list, u"NurbsCrvCtrlPoints")->SetDoubles(std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0});
    HevKrParCurveAccess access(list);
    HevKrRefPtr<KrxCurve> c;
    ASSERT_TRUE(access.GetCurve(c)) << access.GetLastError();
    const KrxKnotVector& k = static_cast<const KrxNurbsMonoForm&>(*c).GetKnotVectorConst();
    ASSERT_EQ(k.GetNumberOfKnots(), 3);
    EXPECT_NEAR(k.GetKnots()[1] - k.GetKnots()[0], 0.001, 1e-15);
}

TEST(NurbsParameters, DamagedCurveListsFailCleanly) {
    struct Case {
        const char* what;
        std::function<void(const HevKrRefPtr<HevKrParList>&)> damage;
    };
    const std::vector<Case> cases = {
        {"rational flag without weights", [](auto& l) { Value(l, u"NurbsCrvRational")->SetBool(true); }},
        {"control numbers of a rational list", [](auto& l) { Value(l, u"NurbsCrvCtrlPoints")->SetDoubles(std::vector<double>{0, 0, 0, 1, 1, 1, 1, 1}); }},
        {"multiplicity sum too small", [](auto& l) { Value(l, u"NurbsCrvMultis")->SetInts(std::vector<std::int32_t>{1, 1}); }},
        {"negative multiplicity", [](auto& l) { Value(l, u"NurbsCrvMultis")->SetInts(std::vector<std::int32_t>{-2, 2}); }},
        {"single knot", [](auto& l) { Value(l, u"NurbsCrvKnots")->SetDoubles(std::vector<double>{0.0}); }},
        {"unknown curve type", [](auto& l) { Value(l, u"CurveType")->SetInt(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = FromTemplate(u"NurbsCurve");
        c.damage(list);
        HevKrParCurveAccess access(list);
        HevKrRefPtr<KrxCurve> out;
        EXPECT_FALSE(access.GetCurve(out));
        EXPECT_FALSE(out);
        EXPECT_FALSE(access.GetLastError().empty());
    }
}

TEST(NurbsParameters, CurveOnSurfaceRoundTrip) {
    std::mt19937 rng(8);
    const KrxNurbsDiPar surface = Surface4x5(rng);
    // A parameter-space curve inside [0, 1] x [-1, 2].
    const double knots[] = {0.0, 1.0};
    const int multis[] = {3, 3};
    const KrxKnotVector kv(3, 2, knots, multis);
    const std::vector<double> uv = {0.1, -0.8, 0.5, 0.9, 0.9, 1.7};
    const KrxNurbsMonoForm pc(uv, kv, 2, 1, false);
    const KrxNurbsPCurve curve(pc, surface);

    auto list = FromTemplate(u"NurbsCurve");
    HevKrParCurveAccess access(list);
    HevKrRefPtr<KrxCurve> out = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm());
    Value(list, u"CurveType")->SetInt(2);
    Value(list, u"NurbsCrvCtrlPoints")->SetDoubles(std::vector<double>{0, 0, 1, 1});
    EXPECT_FALSE(access.GetCurve(out));  // no support surface: the cell is emptied
    EXPECT_FALSE(out);
    // A template's surface becomes the support and the attached object.
    ASSERT_TRUE(access.GetCurveOnSurface(out, &curve)) << access.GetLastError();
    ASSERT_TRUE(list->GetAttachedObject());
    EXPECT_TRUE(list->GetAttachedObject()->IsA(KrxNurbsDiPar::StaticTypeDescriptor()));
    EXPECT_NE(list->GetAttachedObject().Get(), static_cast<HevKrBaseUnknown*>(curve.GetSurfacePtr()));
    list->SetAttachedObject(HevKrRefPtr<HevKrBaseUnknown>());

    ASSERT_TRUE(access.SetCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(curve)), true))
        << access.GetLastError();
    EXPECT_EQ(Value(list, u"NurbsCrvCtrlPoints")->GetDoubles(), uv);
    EXPECT_EQ(Value(list, u"CurveType")->GetInt(), 2);
    ASSERT_TRUE(access.GetCurve(out)) << access.GetLastError();
    ASSERT_EQ(out->GetKind(), 2);
    for (double t : {0.0, 0.25, 0.6, 1.0}) {
        // Independent composition: the parameter curve is a quadratic Bezier.
        const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
        const double w[2] = {b0 * uv[0] + b1 * uv[2] + b2 * uv[4], b0 * uv[1] + b1 * uv[3] + b2 * uv[5]};
        std::vector<double> S;
        surface.EvaluatePoint(w, S);
        double p[3];
        out->Evaluate(t, p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], S[c], 1e-10);
    }
}

TEST(NurbsParameters, KeysFoundThroughContainingList) {
    auto outer = HevKrParTemplatesBuild::MakeList(u"Operator", 1);
    auto inner = FromTemplate(u"NurbsSurface");
    outer->AddParameter(inner);
    std::mt19937 rng(6);
    KrxNurbsDiPar s = Surface4x5(rng);
    HevKrParNurbsDiParAccess access(outer);
    ASSERT_TRUE(access.SetSurface(s, false)) << access.GetLastError();
    EXPECT_EQ(Value(inner, u"NurbsSrfCtrlPoints")->CountDoubles(), 60);
    access.SetCurrentPosition(2, 4);
    int i = 0, j = 0;
    HevKrParNurbsDiParAccess(inner).GetCurrentPosition(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 4);
}

}  // namespace
