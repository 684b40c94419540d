/*
 * Exercises a parameter factory through gtest: its registry of named list templates, the adders
 * that append values, inputs, sub-lists and arrays to a list, and its list copy operations. Data
 * mostly flows one way: a list is built with adders, registered under its name, which locks it,
 * and then copied by name into working lists that can be changed freely. The factory itself keeps
 * the position of a template walk, so FirstTemplate has to come before a run of NextTemplate
 * calls. Most tests build a private empty factory, while the last three use the process-wide
 * instance and share whatever is registered there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrSpecInput.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

namespace {

using ListRef = HevKrRefPtr<HevKrParList>;

// Makes a bare list straight from its constructor, so it holds no children until an adder is
// called on it. The persist mode defaults to 1, which later tests rely on when they compare a
// template's mode with that of its copy.
ListRef MakeList(const char16_t* name, int persistMode = 1) {
    const HevKrWString text(name);
    return ListRef::Adopt(new HevKrParList(text.GetData(), text.GetLength(), HevKrParKindList, persistMode, true));
}

// The false argument gives a factory with no templates, as the registry walk test confirms. Each
// caller then registers just the names it needs, and nothing leaks from one test into another.
HevKrRefPtr<HevKrParFactory> EmptyFactory() {
    return HevKrRefPtr<HevKrParFactory>::Adopt(new HevKrParFactory(false));
}

// Returns null when the name isn't found as a value. The local reference is gone on return, so the
// raw pointer is usable only while the list, or another holder, keeps the value alive.
HevKrParValue* ParFactoryValue(const ListRef& list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(HevKrWString(name), value);
    return value.Get();
}

// Keeps the low byte of each 16-bit unit, which is exact for ASCII names but loses anything above
// 255. It serves for failure messages and for one comparison with "0".
std::string ParFactoryNarrow(const HevKrWString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<char>(text.GetData()[i]));
    }
    return out;
}

// A small template: an int, a double with magnitude, a point and a sub-list.
ListRef MakeTemplate(HevKrParFactory& factory, const char16_t* name) {
    // The children must be added before the list is registered, because a locked list takes no
    // more.
    ListRef list = MakeList(name);
    factory.AddIntParameter(list, u"Order", 1, 6);
    factory.AddDoubleParameter(list, u"Tolerance", 1, 0.01, 4);
    factory.AddPointParameter(list, u"Origin", 1, 1.0, 2.0, 3.0);
    ListRef sub;
    // The sub-list is attached to its parent here and filled afterwards. Flag therefore lives in
    // Inner and not in the outer list, which lets other tests check that locking, copying and
    // lookup by name reach one level down.
    factory.CreateSubList(sub, list, u"Inner", 1, false);
    factory.AddBoolParameter(sub, u"Flag", 1, true);
    return list;
}

}  // namespace

// ---------------------------------------------------------------- registry

TEST(ParFactory, RegisterLocksTheTemplateAndItsSubListsAndRefusesDuplicates) {
    auto factory = EmptyFactory();
    ListRef first = MakeTemplate(*factory, u"Shape");
    // Registration has to succeed before the lock checks mean anything, hence the ASSERT. The lock
    // goes down into Inner as well, which stops a sub-list from being changed behind the
    // template's back.
    ASSERT_TRUE(factory->RegisterTemplate(first));
    EXPECT_TRUE(factory->HasTemplate(u"Shape"));
    EXPECT_TRUE(first->IsLocked());
    ListRef inner;
    first->FindChildList(u"Inner", inner);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->IsLocked());

    // A second list with the name of a registered one is refused: the call returns false, leaves
    // the newcomer unlocked and keeps the first list as the registered object, so the count stays
    // at 1.
    ListRef second = MakeTemplate(*factory, u"Shape");
    EXPECT_FALSE(factory->RegisterTemplate(second));
    EXPECT_FALSE(second->IsLocked());
    EXPECT_EQ(factory->GetTemplateCount(), 1);
    EXPECT_EQ(factory->FirstTemplate().Get(), first.Get());

    // An empty reference is refused by the return value alone, and an empty name is simply
    // reported as not registered.
    EXPECT_FALSE(factory->RegisterTemplate(ListRef()));
    EXPECT_FALSE(factory->HasTemplate(u"Missing"));
    EXPECT_FALSE(factory->HasTemplate(HevKrWString()));
}

TEST(ParFactory, AnAdderOnARegisteredTemplateAddsNothing) {
    auto factory = EmptyFactory();
    ListRef shape = MakeTemplate(*factory, u"Shape");
    ASSERT_TRUE(factory->RegisterTemplate(shape));
    // Taken after registration, so it is the number the locked list must still have once six
    // different adders have been tried on it.
    const int count = shape->GetChildCount();
    factory->AddIntParameter(shape, u"Late", 1, 3);
    factory->AddBoolParameter(shape, u"LateBool", 1, true);
    factory->AddFrameParameter(shape, u"LateFrame", 1);
    factory->AddFeatureInput(shape, u"LateInput", 1, false, false, false, true);
    ListRef sub;
    // Unlike the other adders, this one has an output, so the caller gets a usable list even
    // though the locked parent refuses to take it.
    factory->CreateSubList(sub, shape, u"LateList", 1, false);
    factory->AddCouplingArray(shape, u"LateArray", 1);
    EXPECT_EQ(shape->GetChildCount(), count);
    EXPECT_FALSE(shape->FindParameter(u"Late"));
    EXPECT_FALSE(shape->FindParameter(u"LateList"));
    // The refused sub-list is still handed out, but belongs to nobody.
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetParent(), nullptr);

    // The sub-list was locked together with its parent, so adding to it directly has no effect
    // either.
    ListRef inner;
    shape->FindChildList(u"Inner", inner);
    const int innerCount = inner->GetChildCount();
    factory->AddIntParameter(inner, u"Late", 1, 3);
    EXPECT_EQ(inner->GetChildCount(), innerCount);
}

TEST(ParFactory, RegistryWalksInCodeUnitOrderAndGrowsPastTen) {
    auto factory = EmptyFactory();
    // Both calls return an empty reference on an empty registry, and NextTemplate may be called
    // without a walk in progress.
    EXPECT_FALSE(factory->FirstTemplate());
    EXPECT_FALSE(factory->NextTemplate());

    std::vector<std::u16string> names = {u"b",  u"Approximation1_2", u"a", u"Approximation", u"Z", u"_x", u"0"};
    for (int i = 0; i < 20; ++i) {
        // Since 7 and 20 share no factor, (i * 7) % 20 takes each value from 0 to 19 once. That
        // gives TemplateA to TemplateT without duplicates but out of order: i = 0, 1, 2, 3 yields
        // A, H, O, B. With the seven names above, 27 templates are registered.
        names.push_back(u"Template" + std::u16string(1, static_cast<char16_t>(u'A' + (i * 7) % 20)));
    }
    for (const auto& name : names) {
        ASSERT_TRUE(factory->RegisterTemplate(MakeList(name.c_str()))) << ParFactoryNarrow(HevKrWString(name.c_str()));
    }
    EXPECT_EQ(factory->GetTemplateCount(), static_cast<int>(names.size()));

    // Independent order: by unsigned 16-bit code unit, a prefix first.
    std::vector<std::u16string> expected = names;
    // Comparing std::u16string goes unit by unit on unsigned 16-bit values, so the expected order
    // is "0", "Approximation", "Approximation1_2", TemplateA to TemplateT, "Z", "_x", "a", "b".
    std::sort(expected.begin(), expected.end());
    std::vector<std::u16string> walked;
    // FirstTemplate rewinds the position held in the factory and NextTemplate moves it on. The
    // empty reference after the last template ends the loop, and asking once more below still
    // gives an empty one.
    for (ListRef t = factory->FirstTemplate(); t; t = factory->NextTemplate()) {
        walked.emplace_back(t->GetName().GetData(), t->GetName().GetLength());
    }
    EXPECT_EQ(walked, expected);
    EXPECT_FALSE(factory->NextTemplate());
    // "Z" before "a", "Approximation" before "Approximation1_2".
    auto at = [&](const char16_t* n) { return std::find(walked.begin(), walked.end(), n) - walked.begin(); };
    EXPECT_LT(at(u"Z"), at(u"a"));
    EXPECT_LT(at(u"Approximation"), at(u"Approximation1_2"));
    // A new walk starts again from the first.
    EXPECT_EQ(ParFactoryNarrow(factory->FirstTemplate()->GetName()), "0");
}

TEST(ParFactory, TwoCopiesOfOneTemplateAreIndependent) {
    auto factory = EmptyFactory();
    ListRef shape = MakeTemplate(*factory, u"Shape");
    ASSERT_TRUE(factory->RegisterTemplate(shape));

    ListRef a;
    ListRef b;
    // Each call makes a new list from the locked template. The copies keep its name, child count
    // and first id, while the second id differs for each object, so the first id tells what a list
    // was made from and the second tells which one it is.
    ASSERT_TRUE(factory->CreateFromTemplate(u"Shape", a));
    ASSERT_TRUE(factory->CreateFromTemplate(u"Shape", b));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a.Get(), shape.Get());
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetChildCount(), shape->GetChildCount());
    EXPECT_EQ(a->GetFirstId(), shape->GetFirstId());
    EXPECT_NE(a->GetSecondId(), b->GetSecondId());
    EXPECT_NE(a->GetSecondId(), shape->GetSecondId());

    // The loop covers an int, a double with a magnitude and a point, so that a scalar and a
    // multi-number value are both compared with the template.
    for (const char16_t* name : {u"Order", u"Tolerance", u"Origin"}) {
        HevKrParValue* t = ParFactoryValue(shape, name);
        HevKrParValue* va = ParFactoryValue(a, name);
        HevKrParValue* vb = ParFactoryValue(b, name);
        ASSERT_TRUE(t && va && vb);
        // Plain values, linked to the template value they came from.
        EXPECT_FALSE(HevKrIsA<HevKrParUIValue>(va));
        // The link is to the very value object inside the template, not to an equal one, which is
        // why pointers are compared.
        EXPECT_EQ(va->GetSource(), t);
        EXPECT_EQ(va->GetKind(), t->GetKind());
        EXPECT_EQ(va->GetMagnitude(), t->GetMagnitude());
        EXPECT_FALSE(va->Differs(t));
        EXPECT_FALSE(vb->Differs(t));
        EXPECT_EQ(va->GetFirstId(), t->GetFirstId());
        EXPECT_NE(va->GetSecondId(), vb->GetSecondId());
        EXPECT_NE(va->GetSecondId(), t->GetSecondId());
        // Only the presence of a default is compared here. The reset at the end of the test shows
        // that the default also carries the right value.
        EXPECT_EQ(bool(va->GetDefault()), bool(t->GetDefault()));
    }

    // The changes go to the first copy alone: Order from 6 to 9, the second number of Origin from
    // 2.0 to -5.0, and Flag to false. The other copy and the template must still show 6, 2.0 and
    // true, which fails if any storage is shared.
    ParFactoryValue(a, u"Order")->SetInt(9);
    ParFactoryValue(a, u"Origin")->SetDoubleAt(-5.0, 1);
    // Flag sits in the sub-list Inner, yet it is set and read through the outer list, so lookup by
    // name also searches sub-lists.
    a->SetBool(u"Flag", false);
    EXPECT_EQ(ParFactoryValue(b, u"Order")->GetInt(), 6);
    EXPECT_EQ(ParFactoryValue(shape, u"Order")->GetInt(), 6);
    EXPECT_EQ(ParFactoryValue(b, u"Origin")->GetDoubleAt(1), 2.0);
    EXPECT_EQ(ParFactoryValue(shape, u"Origin")->GetDoubleAt(1), 2.0);
    EXPECT_TRUE(b->GetBool(u"Flag"));
    EXPECT_TRUE(shape->GetBool(u"Flag"));
    // The copy resets to the template's default.
    a->ResetToDefault(false);
    EXPECT_EQ(ParFactoryValue(a, u"Order")->GetInt(), 6);
}

TEST(ParFactory, CopyOfAnUnregisteredNameIsEmptyAndReportsFalse) {
    auto factory = EmptyFactory();
    ASSERT_TRUE(factory->RegisterTemplate(MakeTemplate(*factory, u"Shape")));
    ListRef out = MakeList(u"Previous");
    // Watches the list without keeping it alive. The variable out holds the only counted
    // reference, so the pointer turning null proves that the failed copy cleared its output and
    // the old list was destroyed.
    HevKrSubscriberPtr<HevKrParList> watch(out.Get());
    // "Shap" is a prefix of the registered "Shape", so this also shows that a name has to match in
    // full.
    EXPECT_FALSE(factory->CreateFromTemplate(u"Shap", out));
    EXPECT_FALSE(out);
    EXPECT_EQ(watch.Get(), nullptr);  // the previous list was released
    EXPECT_FALSE(factory->CreateFromTemplate(HevKrWString(), out));
    EXPECT_FALSE(out);

    // Adders that copy a missing template add nothing.
    ListRef list = MakeList(u"Feature");
    // This factory knows only "Shape", so the templates that these four adders copy from cannot be
    // found. They then leave the list unchanged, with no half-made array or empty sub-list in it.
    factory->AddMatchingParameter(list, 1);
    factory->AddMatchingArray(list, u"Matchings", 1);
    factory->AddNurbsCurveArray(list, u"Curves", 1);
    factory->AddApproximation(list, 1, true);
    EXPECT_EQ(list->GetChildCount(), 0);
}

// ---------------------------------------------------------------- value adders

namespace {

// One row of the adder table: a call that must append a single value named "v", and what that
// value must look like. In the rows below, geometryType is 0 exactly when free is true; the bound
// adders give a non-zero type and a value that isn't free. The updateMode is 3 where the call
// passes a true flag last, otherwise 2.
struct AdderCase {
    const char* label;
    std::function<void(HevKrParFactory&, const ListRef&)> add;
    int kind;
    int geometryType;
    bool free;
    int updateMode;
    std::vector<double> numbers;  // expected double vector
};

// Passed as a double's initial value in the scalar test, to check that a NaN is stored and not
// replaced.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(ParFactory, GeometricAddersMakeTheirKindsLayoutsAndBindings) {
    const Krx3DPoint p(1.0, 2.0, 3.0);
    // Directions are normalised when made: the length is sqrt(0 + 9 + 16) = 5, so 3 / 5 = 0.6 and
    // 4 / 5 = 0.8 are the numbers the rows expect.
    const Krx3DDirection d(0.0, 3.0, 4.0);     // unit (0, 0.6, 0.8)
    const Krx3DDirection n(0.0, 0.0, 2.0);     // unit (0, 0, 1)
    const Krx3DDirection x(1.0, 0.0, 0.0);
    const double pts[6] = {0, 1, 2, 3, 4, 5};
    // Compound values are stored flat in argument order: an axis is a point then a direction, an
    // orientation is two directions, and a frame is two directions then a point, so n, x and p
    // give 0 0 1, 1 0 0, 1 2 3. Curve and surface points are counted in triples, so a count of 2
    // takes six numbers, while a double array counts single numbers. A zero or negative count, or
    // a null pointer, gives an empty vector. Lambdas that capture by reference use the locals
    // above, which outlive the table.
    const std::vector<AdderCase> cases = {
        {"point seeded", [](HevKrParFactory& f, const ListRef& l) { f.AddPointParameter(l, u"v", 1); }, 7, 0, true, 2,
         {0, 0, 0}},
        {"point", [&](HevKrParFactory& f, const ListRef& l) { f.AddPointParameter(l, u"v", 1, p); }, 7, 0, true, 2,
         {1, 2, 3}},
        {"point xyz", [](HevKrParFactory& f, const ListRef& l) { f.AddPointParameter(l, u"v", 1, -1, 0.5, 7); }, 7, 0,
         true, 2, {-1, 0.5, 7}},
        {"bound point", [](HevKrParFactory& f, const ListRef& l) { f.AddBoundPointParameter(l, u"v", 1); }, 7, 1,
         false, 2, {0, 0, 0}},
        {"bound point xyz",
         [](HevKrParFactory& f, const ListRef& l) { f.AddBoundPointParameter(l, u"v", 1, 4, 5, 6); }, 7, 1, false, 2,
         {4, 5, 6}},
        {"direction", [](HevKrParFactory& f, const ListRef& l) { f.AddDirectionParameter(l, u"v", 1, 0, 1, 0); }, 9, 0,
         true, 2, {0, 1, 0}},
        {"axis", [](HevKrParFactory& f, const ListRef& l) { f.AddAxisParameter(l, u"v", 1); }, 10, 0, true, 2, {}},
        {"axis given", [&](HevKrParFactory& f, const ListRef& l) { f.AddAxisParameter(l, u"v", 1, p, d, true); }, 10,
         0, true, 3, {1, 2, 3, 0, 0.6, 0.8}},
        {"bound axis", [](HevKrParFactory& f, const ListRef& l) { f.AddBoundAxisParameter(l, u"v", 1); }, 10, 4, false,
         2, {}},
        {"bound axis given",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddBoundAxisParameter(l, u"v", 1, p, d); }, 10, 4, false, 2,
         {1, 2, 3, 0, 0.6, 0.8}},
        {"orientation", [](HevKrParFactory& f, const ListRef& l) { f.AddOrientationParameter(l, u"v", 1); }, 11, 0,
         true, 2, {0, 0, 1, 1, 0, 0}},
        {"orientation given",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddOrientationParameter(l, u"v", 1, d, x); }, 11, 0, true, 2,
         {0, 0.6, 0.8, 1, 0, 0}},
        {"bound orientation",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddBoundOrientationParameter(l, u"v", 1, x, d); }, 11, 7,
         false, 2, {1, 0, 0, 0, 0.6, 0.8}},
        {"point direction value",
         [](HevKrParFactory& f, const ListRef& l) { f.AddPointDirectionValueParameter(l, u"v", 1); }, 12, 0, true, 2,
         {}},
        {"bound point direction value",
         [](HevKrParFactory& f, const ListRef& l) { f.AddBoundPointDirectionValueParameter(l, u"v", 1, true); }, 12,
         2, false, 3, {}},
        {"position data", [](HevKrParFactory& f, const ListRef& l) { f.AddPositionDataParameter(l, u"v", 1, true); },
         13, 0, true, 3, {}},
        {"frame", [](HevKrParFactory& f, const ListRef& l) { f.AddFrameParameter(l, u"v", 1, true); }, 14, 0, true, 3,
         {0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"frame given", [&](HevKrParFactory& f, const ListRef& l) { f.AddFrameParameter(l, u"v", 1, n, x, p); }, 14, 0,
         true, 2, {0, 0, 1, 1, 0, 0, 1, 2, 3}},
        {"bound frame 3", [](HevKrParFactory& f, const ListRef& l) { f.AddBoundFrame3Parameter(l, u"v", 1, true); },
         14, 3, false, 3, {0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"bound frame 6", [&](HevKrParFactory& f, const ListRef& l) { f.AddBoundFrame6Parameter(l, u"v", 1, x, d, p); },
         14, 6, false, 2, {1, 0, 0, 0, 0.6, 0.8, 1, 2, 3}},
        {"bound frame 8", [](HevKrParFactory& f, const ListRef& l) { f.AddBoundFrame8Parameter(l, u"v", 1); }, 14, 8,
         false, 2, {0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"curve points", [&](HevKrParFactory& f, const ListRef& l) { f.AddCurvePointsParameter(l, u"v", 1, 2, pts); },
         15, 0, true, 2, {0, 1, 2, 3, 4, 5}},
        {"curve points none", [](HevKrParFactory& f, const ListRef& l) { f.AddCurvePointsParameter(l, u"v", 1); }, 15,
         0, true, 2, {}},
        {"curve points negative count",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddCurvePointsParameter(l, u"v", 1, -4, pts); }, 15, 0, true, 2,
         {}},
        {"curve points without numbers",
         [](HevKrParFactory& f, const ListRef& l) { f.AddCurvePointsParameter(l, u"v", 1, 3, nullptr); }, 15, 0, true,
         2, {}},
        {"surface points",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddSurfacePointsParameter(l, u"v", 1, 1, pts + 3); }, 16, 0,
         true, 2, {3, 4, 5}},
        {"double array", [](HevKrParFactory& f, const ListRef& l) { f.AddDoubleArrayParameter(l, u"v", 1, true); }, 20,
         0, true, 3, {}},
        {"double array given",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddDoubleArrayParameter(l, u"v", 1, 4, pts, false); }, 20, 0,
         true, 2, {0, 1, 2, 3}},
        {"double array zero count",
         [&](HevKrParFactory& f, const ListRef& l) { f.AddDoubleArrayParameter(l, u"v", 1, 0, pts, true); }, 20, 0,
         true, 3, {}},
    };
    const auto holder = EmptyFactory();
    // A plain reference for the table's callbacks. The holder keeps the factory alive until the
    // test ends.
    HevKrParFactory& factory = *holder;
    for (const AdderCase& c : cases) {
        // Adds the row's label to a failure message, since the same checks run for each row and a
        // line number alone wouldn't tell which adder failed.
        SCOPED_TRACE(c.label);
        ListRef list = MakeList(u"L");
        // A fresh list for each row lets them reuse the name "v" and makes a child count of
        // exactly 1 a valid check.
        c.add(factory, list);
        ASSERT_EQ(list->GetChildCount(), 1);
        HevKrParValue* v = ParFactoryValue(list, u"v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetKind(), c.kind);
        EXPECT_EQ(v->GetGeometryType(), c.geometryType);
        EXPECT_EQ(v->IsFree(), c.free);
        EXPECT_EQ(v->GetUpdateMode(), c.updateMode);
        EXPECT_EQ(v->GetPersistMode(), 1);
        EXPECT_EQ(v->GetMagnitude(), 0);
        EXPECT_NE(v->GetFirstId(), 0);
        EXPECT_NE(v->GetSecondId(), 0);
        EXPECT_EQ(v->GetParent(), list.Get());
        const std::vector<double>& got = v->GetDoubles();
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // size of the first.
        ASSERT_EQ(got.size(), c.numbers.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The small tolerance allows for rounding in the normalised directions; the other
            // numbers are stored as given.
            EXPECT_NEAR(got[i], c.numbers[i], 1e-15) << i;
        }
    }
}

TEST(ParFactory, ScalarAddersSetValueDefaultMagnitudeAndFlags) {
    auto factory = EmptyFactory();
    ListRef list = MakeList(u"L");
    // The values are chosen to differ from what an untouched bool or int would hold, and the flags
    // vary between calls, so a flag wired to the wrong property shows up in the checks below.
    factory->AddBoolParameter(list, u"b", 2, true, 0, true, true, true);
    factory->AddIntParameter(list, u"i", 0, -1, 0, false, true, false);
    factory->AddDoubleParameter(list, u"angle", 1, 0.017453292519943295, 5);
    factory->AddDoubleParameter(list, u"nan", 1, kNaN, 3, true, false, false);
    // A narrow literal is accepted here and must end up as the same 16-bit string that the wide
    // form gives, as the comparison with u"plain" checks.
    factory->AddStringParameter(list, u"s", 0, "plain");
    factory->AddStringParameter(list, u"w", 0, HevKrWString(u"\u00e4nderung"), true, false);

    HevKrParValue* b = ParFactoryValue(list, u"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetKind(), HevKrParKindBool);
    EXPECT_TRUE(b->GetBool());
    EXPECT_EQ(b->GetPersistMode(), 2);
    EXPECT_EQ(b->GetUpdateMode(), 3);
    ASSERT_TRUE(b->GetDefault());
    // Changing the value must not touch the stored default: after the switch to false, the restore
    // succeeds and brings true back.
    b->SetBool(false);
    EXPECT_TRUE(b->RestoreDefault());
    EXPECT_TRUE(b->GetBool());

    HevKrParValue* i = ParFactoryValue(list, u"i");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->GetInt(), -1);
    EXPECT_FALSE(i->IsFree());
    EXPECT_FALSE(i->GetDefault());  // without default: a reset leaves the value
    i->SetInt(4);
    EXPECT_FALSE(i->RestoreDefault());
    EXPECT_EQ(i->GetInt(), 4);

    HevKrParValue* angle = ParFactoryValue(list, u"angle");
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->GetKind(), HevKrParKindDouble);
    EXPECT_EQ(angle->GetMagnitude(), 5);
    // Compared exactly, because the number must be stored as given, with no scaling by its
    // magnitude and no rounding.
    EXPECT_EQ(angle->GetDouble(), 0.017453292519943295);
    EXPECT_EQ(angle->GetUpdateMode(), 2);
    ASSERT_TRUE(angle->GetDefault());
    EXPECT_EQ(angle->GetDefault()->GetDouble(), 0.017453292519943295);

    HevKrParValue* nan = ParFactoryValue(list, u"nan");
    ASSERT_NE(nan, nullptr);
    // NaN is unequal to itself, so an ordinary equality check could never pass.
    EXPECT_TRUE(std::isnan(nan->GetDouble()));

    HevKrParValue* s = ParFactoryValue(list, u"s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), HevKrParKindWString);
    EXPECT_EQ(s->GetWString(), HevKrWString(u"plain"));
    EXPECT_TRUE(s->GetDefault());
    HevKrParValue* w = ParFactoryValue(list, u"w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWString(), HevKrWString(u"\u00e4nderung"));
    EXPECT_FALSE(w->GetDefault());
    EXPECT_EQ(w->GetUpdateMode(), 3);
}

TEST(ParFactory, VectorAddersStoreTheirElements) {
    auto factory = EmptyFactory();
    ListRef list = MakeList(u"L");
    const bool bools[3] = {true, false, true};
    // Includes a negative number, zero and the largest 32-bit int, so a narrower or unsigned store
    // would change an element.
    const int ints[4] = {7, -2, 0, 2147483647};
    factory->AddIntPairParameter(list, u"pair", 1, 3, -8);
    factory->AddBoolArrayParameter(list, u"bools", 1, 3, bools, true);
    factory->AddBoolArrayParameter(list, u"noBools", 1);
    factory->AddIntArrayParameter(list, u"ints", 1, 4, ints);
    // A negative count gives an empty array even though a valid pointer is passed, so the numbers
    // are never read.
    factory->AddIntArrayParameter(list, u"noInts", 1, -1, ints);
    factory->AddStringListParameter(list, u"strings", 1);
    factory->AddTextListParameter(list, u"texts", 1);
    factory->AddIconListParameter(list, u"icons", 1);

    HevKrParValue* pair = ParFactoryValue(list, u"pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetKind(), 17);
    EXPECT_EQ(pair->GetInts(), (std::vector<std::int32_t>{3, -8}));
    HevKrParValue* b = ParFactoryValue(list, u"bools");
    EXPECT_EQ(b->GetKind(), 18);
    // Bools share the integer storage, as 1 and 0, and are read back through GetInts.
    EXPECT_EQ(b->GetInts(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(b->GetUpdateMode(), 3);
    EXPECT_TRUE(ParFactoryValue(list, u"noBools")->GetInts().empty());
    EXPECT_EQ(ParFactoryValue(list, u"ints")->GetInts(), (std::vector<std::int32_t>{7, -2, 0, 2147483647}));
    EXPECT_EQ(ParFactoryValue(list, u"ints")->GetKind(), 19);
    EXPECT_TRUE(ParFactoryValue(list, u"noInts")->GetInts().empty());
    EXPECT_EQ(ParFactoryValue(list, u"strings")->GetKind(), 23);
    EXPECT_EQ(ParFactoryValue(list, u"texts")->GetKind(), 24);
    EXPECT_EQ(ParFactoryValue(list, u"icons")->GetKind(), 42);
    // An icon list has its own kind, 42, but its category is 23, the same number as the kind of
    // the string list above.
    EXPECT_EQ(ParFactoryValue(list, u"icons")->GetCategory(), 23);
}

TEST(ParFactory, EmptyListReferencesAreHarmless) {
    auto factory = EmptyFactory();
    // Adders receive an empty reference here and must return without touching it.
    // CreateBoolParameter takes a raw pointer instead and answers null with an empty result.
    ListRef none;
    factory->AddBoolParameter(none, u"b", 0, true);
    factory->AddStandardEntries(none, 1);
    EXPECT_FALSE(factory->CreateBoolParameter(nullptr, u"b", 0, true));
    factory->AddIntParameter(none, u"i", 0, 1);
    factory->AddFrameParameter(none, u"f", 0);
    factory->AddFeatureInput(none, u"in", 0, false, false, false, true);
    factory->AddOvercrowningParameters(none, 1);
    factory->AddApproximation(none, 1, false);
    factory->AddCouplingArray(none, u"a", 1);
    ListRef out;
    // As with a locked parent, the sub-list is still made and handed out, only without a parent.
    // Its update mode is 3 because the last argument is true.
    factory->CreateSubList(out, none, u"Sub", 1, true);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetParent(), nullptr);
    EXPECT_EQ(out->GetUpdateMode(), 3);
}

TEST(ParFactory, CreateBoolParameterReturnsTheValueItAppended) {
    auto factory = EmptyFactory();
    ListRef list = MakeList(u"L");
    HevKrRefPtr<HevKrParValue> value = factory->CreateBoolParameter(list.Get(), u"Shown", 1, true, 0, true, true);
    ASSERT_TRUE(value);
    // The result is compared by address: the caller receives the object that is in the list, not a
    // copy, so later changes through it show in the list.
    EXPECT_EQ(ParFactoryValue(list, u"Shown"), value.Get());
    EXPECT_TRUE(value->GetBool());
    EXPECT_EQ(value->GetUpdateMode(), 3);
}

// ---------------------------------------------------------------- lists, inputs, copies

TEST(ParFactory, CreateListMakesATypedListAndCreateSubListAnUntypedOne) {
    auto factory = EmptyFactory();
    ListRef list;
    // Besides making the list, this stores the last two arguments as the string entries
    // FeatureName and RootFeatureName. They take the list's persist mode, here 0, and the list
    // stays unlocked so that adders can go on filling it.
    factory->CreateList(list, u"HevKrXThing", 0, u"HevKrXThing", u"HevKrFeature");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetKind(), HevKrParKindList);
    EXPECT_EQ(list->GetPersistMode(), 0);
    EXPECT_NE(list->GetFirstId(), 0);
    EXPECT_EQ(list->GetWString(u"FeatureName"), HevKrWString(u"HevKrXThing"));
    EXPECT_EQ(list->GetWString(u"RootFeatureName"), HevKrWString(u"HevKrFeature"));
    EXPECT_EQ(ParFactoryValue(list, u"FeatureName")->GetPersistMode(), 0);
    EXPECT_FALSE(list->IsLocked());

    ListRef sub;
    factory->CreateSubList(sub, list, u"Options", 1, true);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetParent(), list.Get());
    EXPECT_EQ(sub->GetKind(), HevKrParKindList);
    EXPECT_EQ(sub->GetUpdateMode(), 3);
    EXPECT_EQ(sub->GetPersistMode(), 1);
    EXPECT_EQ(sub->GetChildCount(), 0);
    // Passes when the lookup finds nothing, or finds an entry that belongs to another list. What
    // must not happen is that the sub-list itself holds a FeatureName.
    EXPECT_FALSE(sub->FindParameter(u"FeatureName").Get() != nullptr &&
                 sub->FindParameter(u"FeatureName")->GetParent() == sub.Get());
    ListRef plain;
    factory->CreateSubList(plain, list, u"Plain", 1, false);
    EXPECT_EQ(plain->GetUpdateMode(), 2);
}

TEST(ParFactory, FeatureInputAndOvercrowningAdders) {
    auto factory = EmptyFactory();
    ListRef list = MakeList(u"L");
    // The two inputs are given opposite flags, so each property is seen in both states. The last
    // argument decides whether the feature collects the input: false for Faces, true for Edges.
    factory->AddFeatureInput(list, u"Faces", 2, true, true, true, false);
    factory->AddFeatureInput(list, u"Edges", 1, false, false, false, true);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(u"Faces", found);
    // The lookup returns the base type, and the cast gives null for anything that isn't a feature
    // input, so the ASSERT also checks the type.
    auto* faces = dynamic_cast<HevKrFeatureInput*>(found.Get());
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->GetKind(), HevKrParKindFeatureInput);
    EXPECT_EQ(faces->GetPersistMode(), 2);
    EXPECT_EQ(faces->GetUpdateMode(), 3);
    EXPECT_TRUE(faces->GetCreationOption());
    EXPECT_FALSE(faces->IsCollectedByFeature());
    EXPECT_NE(faces->GetSecondId(), 0);
    list->FindChild(u"Edges", found);
    auto* edges = dynamic_cast<HevKrFeatureInput*>(found.Get());
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->GetUpdateMode(), 2);
    EXPECT_FALSE(edges->GetCreationOption());
    EXPECT_TRUE(edges->IsCollectedByFeature());

    ListRef over = MakeList(u"O");
    // One call appends a fixed group of five values, and the persist mode of 2 is passed on to
    // each of them.
    factory->AddOvercrowningParameters(over, 2);
    ASSERT_EQ(over->GetChildCount(), 5);
    struct Expect {
        const char16_t* name;
        int kind;
        double value;
        int magnitude;
    };
    for (const Expect& e : {Expect{u"OvercrowningChecked", 0, 0.0, 0}, Expect{u"OvercrowningLengthEqual", 0, 1.0, 0},
                            Expect{u"OvercrowningLength", 3, 1.0, 3}, Expect{u"OvercrowningLength2", 3, 1.0, 3},
                            Expect{u"OvercrowningType", 1, 1.0, 0}}) {
        HevKrParValue* v = ParFactoryValue(over, e.name);
        ASSERT_NE(v, nullptr) << ParFactoryNarrow(HevKrWString(e.name));
        EXPECT_EQ(v->GetKind(), e.kind);
        EXPECT_EQ(v->GetUpdateMode(), 3);
        EXPECT_EQ(v->GetPersistMode(), 2);
        EXPECT_EQ(v->GetMagnitude(), e.magnitude);
        // Folds a bool, int or double into one double so that a single table can hold the expected
        // values. Bools and 32-bit ints convert exactly, so comparing for equality is sound.
        const double got = e.kind == 0 ? (v->GetBool() ? 1.0 : 0.0) : e.kind == 1 ? v->GetInt() : v->GetDouble();
        EXPECT_EQ(got, e.value);
    }

    factory->AddFeatureVisible(list);
    HevKrParValue* visible = ParFactoryValue(list, u"FeatureVisible");
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(visible->GetBool());
    EXPECT_EQ(visible->GetPersistMode(), 0);
    EXPECT_TRUE(visible->GetDefault());
}

TEST(ParFactory, SubListAddersCopyTheirTemplateWithTheGivenPersistMode) {
    auto factory = EmptyFactory();
    ListRef newForm = MakeList(u"Approximation1_2");
    factory->AddIntParameter(newForm, u"ApproxOrder", 1, 6);
    ListRef oldForm = MakeList(u"Approximation");
    factory->AddIntParameter(oldForm, u"ApproxOrder", 1, 6);
    // Only the older form has this entry, so finding it or not in a copy tells which of the two
    // templates was used.
    factory->AddDoubleParameter(oldForm, u"NewNormalTolerance", 1, 0.00872664626, 5);
    ASSERT_TRUE(factory->RegisterTemplate(newForm));
    ASSERT_TRUE(factory->RegisterTemplate(oldForm));

    ListRef a = MakeList(u"A");
    // True picks the template "Approximation1_2" and false picks "Approximation". The persist mode
    // is set on the copy alone: the copy has 0 here while the template keeps its 1.
    factory->AddApproximation(a, 0, true);
    ListRef copy;
    a->FindChildList(u"Approximation1_2", copy);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), newForm.Get());
    EXPECT_EQ(copy->GetPersistMode(), 0);
    EXPECT_EQ(newForm->GetPersistMode(), 1);
    EXPECT_FALSE(copy->FindParameter(u"NewNormalTolerance"));
    EXPECT_EQ(a->GetSubListCount(), 1);

    ListRef b = MakeList(u"B");
    factory->AddApproximation(b, 2, false);
    b->FindChildList(u"Approximation", copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPersistMode(), 2);
    EXPECT_TRUE(copy->FindParameter(u"NewNormalTolerance"));
}

TEST(ParFactory, SharedPrototypeArraysShareOneSubListPrivateOnesAddNone) {
    auto factory = EmptyFactory();
    for (const char16_t* name : {u"CouplingParameter", u"NurbsCurve"}) {
        ListRef t = MakeList(name);
        factory->AddIntParameter(t, u"Order", 1, 4);
        ASSERT_TRUE(factory->RegisterTemplate(t));
    }
    ListRef list = MakeList(u"Feature");
    // The first call finds no CouplingParameter in the list, so it copies the template in as a
    // sub-list. The second finds that one and points its array at it, so two arrays go with one
    // sub-list, and the 2 passed here doesn't alter the sub-list's mode of 0.
    factory->AddCouplingArray(list, u"CouplingsA", 0);
    factory->AddCouplingArray(list, u"CouplingsB", 2);
    EXPECT_EQ(list->GetSubListCount(), 1);
    EXPECT_EQ(list->GetArrayCount(), 2);
    ListRef shared;
    list->FindChildList(u"CouplingParameter", shared);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->GetPersistMode(), 0);  // the first array's persist mode made it
    auto* a = dynamic_cast<HevKrParArray*>(list->GetArrayAt(0));
    auto* b = dynamic_cast<HevKrParArray*>(list->GetArrayAt(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetPrototypeParameter(), shared.Get());
    EXPECT_EQ(b->GetPrototypeParameter(), shared.Get());
    EXPECT_EQ(a->GetPersistMode(), 0);  // from the prototype

    // This array owns its prototype instead of placing it in the list, so the array count rises to
    // 3 while the sub-list count stays at 1. The prototype therefore carries the mode given here,
    // 2.
    factory->AddNurbsCurveArray(list, u"Curves", 2);
    EXPECT_EQ(list->GetSubListCount(), 1);
    EXPECT_EQ(list->GetArrayCount(), 3);
    auto* curves = dynamic_cast<HevKrParArray*>(list->GetArrayAt(2));
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->GetName(), HevKrWString(u"Curves"));
    ASSERT_NE(curves->GetPrototypeParameter(), nullptr);
    EXPECT_EQ(curves->GetPrototypeParameter()->GetName(), HevKrWString(u"NurbsCurve"));
    EXPECT_EQ(curves->GetPrototypeParameter()->GetPersistMode(), 2);
    EXPECT_EQ(curves->GetPersistMode(), 2);
    // Elements are made from the private prototype.
    curves->AddElement(-1, -1, false);
    ListRef element;
    // Adding to an empty array puts the new element at index 0. Its Order of 4 came from the
    // template by way of the prototype.
    ASSERT_TRUE(curves->GetElement(0, element));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetInt(u"Order"), 4);
}

TEST(ParFactory, ListCopyOperations) {
    auto factory = EmptyFactory();
    ListRef source = MakeTemplate(*factory, u"Shape");
    // Moves Order away from its initial 6, so a clone showing 11 must have copied the current
    // value and not the default.
    ParFactoryValue(source, u"Order")->SetInt(11);

    ListRef clone;
    // The two ways of copying differ in identity: CloneList gives the copy a second id of its own,
    // while CreateListClone keeps that of the source. Both return a separate object with the same
    // values.
    factory->CloneList(clone, source);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.Get(), source.Get());
    EXPECT_EQ(clone->GetInt(u"Order"), 11);
    EXPECT_NE(clone->GetSecondId(), source->GetSecondId());

    ListRef plain;
    factory->CreateListClone(plain, source);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetSecondId(), source->GetSecondId());
    EXPECT_EQ(plain->GetInt(u"Order"), 11);

    // A source that is not a list clears the output.
    HevKrRefPtr<HevKrParBase> value(ParFactoryValue(source, u"Order"));
    factory->CloneList(clone, value);
    EXPECT_FALSE(clone);
    factory->CreateListClone(plain, value);
    EXPECT_FALSE(plain);

    ListRef target;
    factory->CloneList(target, source);
    // The target was cloned while Order was 11, so reading 12 after the assignment shows that it
    // overwrites the contents of an existing list.
    ParFactoryValue(source, u"Order")->SetInt(12);
    factory->AssignList(target, source);
    EXPECT_EQ(target->GetInt(u"Order"), 12);
    // With either side empty the assignment does nothing, so the target still shows 12.
    factory->AssignList(target, ListRef());
    factory->AssignList(ListRef(), source);
    EXPECT_EQ(target->GetInt(u"Order"), 12);

    HevKrRefPtr<HevKrParBase> from(ParFactoryValue(source, u"Tolerance"));
    HevKrRefPtr<HevKrParBase> to(ParFactoryValue(target, u"Tolerance"));
    // Changed after the reference was taken; the assignment reads the source at the time of the
    // call, so the target goes from 0.01 to 0.5.
    ParFactoryValue(source, u"Tolerance")->SetDouble(0.5);
    factory->AssignParameter(to, from);
    EXPECT_EQ(ParFactoryValue(target, u"Tolerance")->GetDouble(), 0.5);
    factory->AssignParameter(to, HevKrRefPtr<HevKrParBase>());
    EXPECT_EQ(ParFactoryValue(target, u"Tolerance")->GetDouble(), 0.5);
}

// Instance hands out the same object each time, so templates registered through it, and the
// position of a walk, are shared by everything in the process.
TEST(ParFactory, TheSingleFactoryIsOneObject) {
    HevKrParFactory& a = HevKrParFactory::Instance();
    HevKrParFactory& b = HevKrParFactory::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(HevKrIsA<HevKrParFactory>(&a));
    EXPECT_EQ(std::string(a.GetTypeDescriptor()->name), "HevKrParFactory");
}

// ---------------------------------------------------------------- the shared templates

TEST(ParFactory, TheSingleFactoryHoldsTheSharedTemplatesLockedAndInKeyOrder) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    const std::vector<std::u16string> shared = {
        u"HevKrFeature",        u"Approximation1_2",    u"Approximation",       u"CouplingParameter",
        u"FlangeToolParameter", u"AdapterFilletParameter", u"AdapterSupportParameter", u"SmoothingParameter",
        u"SmoothingTool",       u"SurfaceCreationTool", u"SplitTool",           u"CrvMatchingParameter",
        u"MatchingParameter",   u"NurbsSurface",        u"NurbsCurve",          u"ModifiedEdgeInfo",
        u"UntrimParameter",     u"UntrimTool",          u"ModifiedCellInfo",    u"DisplayListParameter",
        u"HFillEdgeParameter",  u"PointToolParameter",  u"WorkPlaneParameter",  u"ProgressTask"};
    // Names are checked one at a time so that a failure tells which template is absent.
    for (const auto& name : shared) {
        EXPECT_TRUE(factory.HasTemplate(HevKrWString(name.c_str()))) << ParFactoryNarrow(HevKrWString(name.c_str()));
    }
    std::vector<std::u16string> walked;
    for (ListRef t = factory.FirstTemplate(); t; t = factory.NextTemplate()) {
        EXPECT_TRUE(t->IsLocked());
        walked.emplace_back(t->GetName().GetData(), t->GetName().GetLength());
    }
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    for (const auto& name : shared) {
        // Each shared name must turn up exactly once. The length of the walk isn't compared,
        // because other code may register templates in the same instance, as the last test does.
        EXPECT_EQ(std::count(walked.begin(), walked.end(), name), 1);
    }

    // The base feature template carries the special input after the entries.
    ListRef feature;
    ASSERT_TRUE(factory.CreateFromTemplate(u"HevKrFeature", feature));
    HevKrRefPtr<HevKrParBase> special;
    feature->FindChild(u"BRepFeatures", special);
    ASSERT_TRUE(special);
    EXPECT_TRUE(HevKrIsA<HevKrSpecInput>(special.Get()));
    EXPECT_EQ(special->GetKind(), 28);
    EXPECT_EQ(special->GetPersistMode(), 2);
    // Comes to 45, one more than the 44 children that CreateList gives a new feature list in the
    // next test. The extra one is the special input.
    EXPECT_EQ(feature->GetChildCount(), 2 + 42 + 1);
}

TEST(ParFactory, ABuildOperatorRegistersItsTemplateOnceAndWorksOnCopies) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    // A name used by this test alone, as the registration stays in the shared instance after the
    // test has finished.
    const HevKrWString type(u"HevKrXFactoryTestFeature");
    ListRef working[2];
    for (ListRef& list : working) {
        // The first pass builds and registers the template; the second finds it and goes straight
        // to copying. The check is needed because registering the same name again is refused, and
        // it also covers a repeated run in one process, where even the first pass skips the block.
        if (!factory.HasTemplate(type)) {
            factory.CreateList(list, type, 1, type, u"HevKrFeature");
            ASSERT_EQ(list->GetChildCount(), 2 + 42);
            // Everything that belongs to the template has to be added before RegisterTemplate,
            // since adders do nothing on a locked list.
            factory.AddDoubleParameter(list, u"Radius", 1, 5.0, 4);
            factory.AddFeatureInput(list, u"Edges", 1, false, false, false, true);
            factory.AddApproximation(list, 1, true);
            ASSERT_TRUE(factory.RegisterTemplate(list));
        }
        // Replaces the reference to the locked template with a fresh copy. Without this step, the
        // first pass would leave the caller holding the template itself, which can't be extended.
        ASSERT_TRUE(factory.CreateFromTemplate(type, list));
    }
    ASSERT_TRUE(working[0] && working[1]);
    EXPECT_NE(working[0].Get(), working[1].Get());
    EXPECT_EQ(working[0]->GetChildCount(), working[1]->GetChildCount());
    EXPECT_EQ(working[0]->GetWString(u"FeatureName"), type);
    // The factory's shared Approximation1_2 template supplies this entry, and it is found inside
    // that sub-list through the outer list.
    EXPECT_EQ(working[0]->GetInt(u"ApproxOrder"), 6);
    working[0]->SetDouble(u"Radius", 2.0);
    EXPECT_EQ(working[1]->GetDouble(u"Radius"), 5.0);
    ListRef registered;
    // Fetches the registered object itself by walking and comparing names, as CreateFromTemplate
    // would only give another copy. The loop runs on to the end, which is harmless because names
    // are unique.
    for (ListRef t = factory.FirstTemplate(); t; t = factory.NextTemplate()) {
        if (t->GetName() == type) {
            registered = t;
        }
    }
    ASSERT_TRUE(registered);
    // The radius was set to 2.0 in one working copy, so 5.0 here shows that the template kept its
    // value for later copies.
    EXPECT_EQ(registered->GetDouble(u"Radius"), 5.0);
    EXPECT_NE(registered.Get(), working[0].Get());
}
