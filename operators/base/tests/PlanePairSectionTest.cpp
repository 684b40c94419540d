// The two-plane section object built and released in its owner's storage:
// its defaults, its contents released with it (edge references balanced), a
// second release through the owner doing nothing, and the Bezier converter,
// which holds one from its construction to its destruction and leaves its
// lists empty through a run.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrPlanePairSection.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace plane_pair_section_test {

// An owner as the converter is one: storage of its own, the section built
// with it, and a release that may come before its destruction.
struct SectionOwner {
    HevKrPlanePairSectionStorage storage;
    HevKrPlanePairSection* section = nullptr;
    SectionOwner() : section(ConstructPlanePairSection(storage)) {}
    ~SectionOwner() { DestroyPlanePairSection(section); }
    void Release() { DestroyPlanePairSection(section); }
};

void ExpectDefaultPlane(const KrxMatPlane& plane) {
    const KrxMatPlane standard;
    Krx3DPoint o, so;
    Krx3DVector x, y, sx, sy;
    plane.GetOrigin(o);
    plane.GetAxes(x, y);
    standard.GetOrigin(so);
    standard.GetAxes(sx, sy);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(o[k], so[k]);
        EXPECT_EQ(x[k], sx[k]);
        EXPECT_EQ(y[k], sy[k]);
    }
}

void ExpectFresh(const HevKrPlanePairSection& s) {
    EXPECT_TRUE(s._edges.empty());
    EXPECT_TRUE(s._planeCurveAssociation.empty());
    EXPECT_TRUE(s._startPlaneIntersections.empty());
    EXPECT_TRUE(s._endPlaneIntersections.empty());
    EXPECT_EQ(s._tolerance, 1e-12);
    EXPECT_EQ(s._firstGroup, 0);
    EXPECT_EQ(s._lastGroup, 0);
    ExpectDefaultPlane(s._intersectionPlaneStart);
    ExpectDefaultPlane(s._intersectionPlaneEnd);
}

// The edges of a polyline, whose references the tests count.
std::vector<HevKrRefPtr<HevKrTopEdge>> PolylineEdges() {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges;
}

void FillSection(HevKrPlanePairSection& s, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    s._edges = edges;
    s._planeCurveAssociation = {{0}, {1}};
    s._startPlaneIntersections.emplace_back(true, false, 0, 0.5, Krx3DPoint(0.5, 0, 0), Krx3DVector(1, 0, 0));
    s._endPlaneIntersections.emplace_back(false, true, 1, 0.0, Krx3DPoint(), Krx3DVector());
}

TEST(PlanePairSection, IsBuiltInItsOwnersStorageAndReleasedTherewithItsContents) {
    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = PolylineEdges();
    ASSERT_EQ(edges.size(), 2u);
    const int before = edges[0]->GetRefCount();
    {
        SectionOwner owner;
        ASSERT_NE(owner.section, nullptr);
        EXPECT_EQ(static_cast<void*>(owner.section), static_cast<void*>(owner.storage.bytes));
        ExpectFresh(*owner.section);
        FillSection(*owner.section, edges);
        EXPECT_EQ(edges[0]->GetRefCount(), before + 1);
        owner.Release();
        EXPECT_EQ(owner.section, nullptr);
        EXPECT_EQ(edges[0]->GetRefCount(), before);
        // Released again, now and by the owner's destruction: nothing more.
        owner.Release();
        EXPECT_EQ(owner.section, nullptr);
    }
    EXPECT_EQ(edges[0]->GetRefCount(), before);
    // The same storage takes a fresh section after a release.
    SectionOwner reused;
    FillSection(*reused.section, edges);
    reused.Release();
    reused.section = ConstructPlanePairSection(reused.storage);
    ExpectFresh(*reused.section);
}

TEST(PlanePairSection, TheBezierConverterHoldsOneForItsLifetime) {
    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = PolylineEdges();
    ASSERT_EQ(edges.size(), 2u);
    const int before = edges[0]->GetRefCount();
    {
        HevKrRefPtr<HevKrConvertBezierTopOperator> op;
        CreateConvertBezierTopOperator(op, nullptr);
        ASSERT_TRUE(op);
        HevKrPlanePairSection* section = op->GetPlanePairSection();
        ASSERT_NE(section, nullptr);
        ExpectFresh(*section);
        // A run converts without touching the section.
        op->input = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 1}));
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        EXPECT_TRUE(result);
        EXPECT_EQ(op->GetPlanePairSection(), section);
        ExpectFresh(*section);
        section->_edges = edges;
        EXPECT_EQ(edges[0]->GetRefCount(), before + 1);
    }
    // The converter went and released its section's edges with it.
    EXPECT_EQ(edges[0]->GetRefCount(), before);
}

}  // namespace plane_pair_section_test
