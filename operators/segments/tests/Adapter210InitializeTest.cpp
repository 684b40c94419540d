// Working elements and their supports: the contact rule (closer than
// 0.001), the nearest support when nothing touches, the usage counts that
// spread ambiguous choices, and the refresh without rebuilding.
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace adapter210_initialize_test {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;

ObjectRef Patch(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01, const Krx3DPoint& c11) {
    return ObjectRef(UtilityTest::SurfaceBody(UtilityTest::Bilinear(c00, c10, c01, c11)).Get());
}

HevKrRefPtr<HevKrTopAdapterElement> CurveElement(HevKrConfig* config, const Krx3DPoint& a, const Krx3DPoint& b) {
    HevKrRefPtr<HevKrTopAdapterElement> e;
    CreateTopAdapterElement(e, config);
    e->SetFilletFace(ObjectRef(UtilityTest::PolylineBody({a, b}).Get()), 0);
    e->SetTrimParameters(0.25, 0.75, 0, 0);
    return e;
}

// A curve from (0,0,0) to (10,0,0): the plane z = 0.001 lies exactly 0.001
// from both ends (no contact), the plane x = 10 holds the end. The start
// takes its nearest support, the end its contact.
TEST(Adapter210InitializeTest, ContactsAndTheNearestSupport) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    const ObjectList supports{Patch(Krx3DPoint(-50, -50, 0.001), Krx3DPoint(50, -50, 0.001),
                                    Krx3DPoint(-50, 50, 0.001), Krx3DPoint(50, 50, 0.001)),
                              Patch(Krx3DPoint(10, -50, -50), Krx3DPoint(10, 50, -50), Krx3DPoint(10, -50, 50),
                                    Krx3DPoint(10, 50, 50))};
    op.SetSupports(supports, {1, 2}, 1, 0);
    op.SetElements({CurveElement(config.Get(), Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0))}, 1);
    ASSERT_TRUE(op.Initialize(true));
    ASSERT_EQ(op.GetElements().size(), 1u);
    int start = -9, end = -9;
    op.GetWorkingSupports(0, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    ObjectRef s1, s2;
    int c1 = 0, i1 = 0, c2 = 0, i2 = 0;
    double t1 = 0, d1 = 0, t2 = 0, d2 = 0;
    op.GetElements()[0]->GetSideData(s1, c1, i1, t1, d1, s2, c2, i2, t2, d2);
    EXPECT_NEAR(d1, 0.001, 1e-9);
    EXPECT_NEAR(d2, 0.0, 1e-9);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 2);
}

// Three curves each starting on the edge where planes A (z = 0) and B
// (y = 0) meet, each ending on its own small patch: the starts have the two
// candidates A, B and take them in turn by usage, A, B, A.
TEST(Adapter210InitializeTest, UsageSpreadsTheChoice) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    ObjectList supports{
        Patch(Krx3DPoint(-100, -100, 0), Krx3DPoint(100, -100, 0), Krx3DPoint(-100, 100, 0), Krx3DPoint(100, 100, 0)),
        Patch(Krx3DPoint(-100, 0, -100), Krx3DPoint(100, 0, -100), Krx3DPoint(-100, 0, 100),
              Krx3DPoint(100, 0, 100))};
    HevKrTopAdapterOperator::ElementList elements;
    for (int k = 0; k < 3; ++k) {
        const double x = 20.0 * k;
        supports.push_back(Patch(Krx3DPoint(x - 1, 4, 5), Krx3DPoint(x + 1, 4, 5), Krx3DPoint(x - 1, 6, 5),
                                 Krx3DPoint(x + 1, 6, 5)));
        elements.push_back(CurveElement(config.Get(), Krx3DPoint(x, 0, 0), Krx3DPoint(x, 5, 5)));
    }
    op.SetSupports(supports, std::vector<int>(supports.size(), 1), 1, 0);
    op.SetElements(elements, 1);
    ASSERT_TRUE(op.Initialize(true));
    ASSERT_EQ(op.GetElements().size(), 3u);
    const int expectedStart[3] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
        int start = -9, end = -9;
        op.GetWorkingSupports(k, start, end);
        EXPECT_EQ(start, expectedStart[k]) << k;
        EXPECT_EQ(end, 2 + k) << k;
    }

    // Without force, an initialised operator only takes over the relimit
    // positions, snap flags and tensions of its input elements.
    const auto first = op.GetElements()[0];
    elements[0]->SetTrimParameters(0.1, 0.9, 1, 0);
    elements[0]->SetTensions(2.0, 3.0);
    ASSERT_TRUE(op.Initialize(false));
    EXPECT_EQ(op.GetElements()[0].Get(), first.Get());
    double t1 = 0, t2 = 0, a = 0, b = 0;
    int s1 = 0, s2 = 0;
    op.GetElements()[0]->GetTrimParameters(t1, t2, s1, s2);
    op.GetElements()[0]->GetTensions(a, b);
    EXPECT_EQ(t1, 0.1);
    EXPECT_EQ(t2, 0.9);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(a, 2.0);
    EXPECT_EQ(b, 3.0);
}

// Input elements without a body, or with a body that is neither curves nor
// surfaces, give no working element; no input at all answers false.
TEST(Adapter210InitializeTest, ElementsWithoutUsableBodies) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    EXPECT_FALSE(op.Initialize(true));
    HevKrRefPtr<HevKrTopAdapterElement> empty;
    CreateTopAdapterElement(empty, config.Get());
    HevKrRefPtr<HevKrTopAdapterElement> point;
    CreateTopAdapterElement(point, config.Get());
    point->SetFilletFace(
        ObjectRef(GetBoundTopFactory(nullptr)->CreateBodyFromPoint(nullptr, Krx3DPoint(1, 2, 3)).Get()),
        0);
    op.SetElements({empty, point, HevKrRefPtr<HevKrTopAdapterElement>()}, 1);
    EXPECT_TRUE(op.Initialize(true));
    EXPECT_TRUE(op.GetElements().empty());
    unsigned char notImplemented = 1;
    EXPECT_TRUE(op.Run(notImplemented));
    EXPECT_FALSE(op.GetResult());
}

// An element whose ends both touch the supports A (z = 0) and B (y = 0)
// takes them by where its neighbours' relimit points on A and B lie: when
// the joins from its ends to those points cross, the start takes B.
TEST(Adapter210InitializeTest, CrossingJoinsSwapTheAmbiguousSupports) {
    struct Case {
        const char* name;
        Krx3DPoint onA, onB;  // the neighbours' starts, on A only and on B only
        int start, end;
    };
    const Case cases[] = {{"apart", Krx3DPoint(-5, 5, 0), Krx3DPoint(15, 0, 5), 0, 1},
                          {"crossing", Krx3DPoint(15, 5, 0), Krx3DPoint(-5, 0, 5), 1, 0}};
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
        HevKrTopAdapterOperator210 op(config.Get());
        const Krx3DPoint endA(c.onA[0], 20, 10), endB(c.onB[0], -20, 10);
        auto patchAt = [](const Krx3DPoint& p) {
            return Patch(Krx3DPoint(p[0] - 1, p[1] - 1, p[2]), Krx3DPoint(p[0] + 1, p[1] - 1, p[2]),
                         Krx3DPoint(p[0] - 1, p[1] + 1, p[2]), Krx3DPoint(p[0] + 1, p[1] + 1, p[2]));
        };
        const ObjectList supports{Patch(Krx3DPoint(-100, -100, 0), Krx3DPoint(100, -100, 0),
                                        Krx3DPoint(-100, 100, 0), Krx3DPoint(100, 100, 0)),
                                  Patch(Krx3DPoint(-100, 0, -100), Krx3DPoint(100, 0, -100),
                                        Krx3DPoint(-100, 0, 100), Krx3DPoint(100, 0, 100)),
                                  patchAt(endA), patchAt(endB)};
        op.SetSupports(supports, {1, 1, 1, 1}, 1, 0);
        op.SetElements({CurveElement(config.Get(), Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)),
                        CurveElement(config.Get(), c.onA, endA), CurveElement(config.Get(), c.onB, endB)},
                       1);
        ASSERT_TRUE(op.Initialize(true)) << c.name;
        int start = -9, end = -9;
        op.GetWorkingSupports(1, start, end);
        EXPECT_EQ(start, 0) << c.name;
        op.GetWorkingSupports(2, start, end);
        EXPECT_EQ(start, 1) << c.name;
        op.GetWorkingSupports(0, start, end);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
}

}  // namespace adapter210_initialize_test
