// The trace from a point of a feature's result back to the input that lies
// there, through the features that fed each other.
#include "model/document/tests/FeatureTreeSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

class FindInputAtTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        bb = box.brep->BoundingBox();
    }
    // The test box, moved along x.
    const CRhinoObject* AddBoxAt(double dx) {
        ON_Brep moved(*box.brep);
        moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(dx, 0, 0)));
        return Doc()->AddBrepObject(moved);
    }
    // One object made of the box and the box moved along x.
    const CRhinoObject* AddTwoBoxes(double dx) {
        ON_Brep both(*box.brep);
        ON_Brep moved(*box.brep);
        moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(dx, 0, 0)));
        both.Append(moved);
        return Doc()->AddBrepObject(both);
    }
    // The point on top of the box at x offset dx, with the vertical line
    // through it.
    Krx3DPoint Top(double dx) const {
        const ON_3dPoint c = bb.Center();
        return Krx3DPoint(c.x + dx, c.y, bb.m_max.z);
    }
    static Krx3DLine Down(const Krx3DPoint& p) {
        return Krx3DLine(Krx3DPoint(p.GetX(), p.GetY(), p.GetZ() + 50.0), Krx3DPoint(p.GetX(), p.GetY(), p.GetZ() - 50.0));
    }

    OrvaneTestBreps::Twins box;
    ON_BoundingBox bb;
};

TEST_F(FindInputAtTest, TracesThroughTwoFeaturesToThePlainInputUnderThePoint) {
    // X is hidden by A, whose result (at X's place) is hidden by B; B's
    // result has a second box at x = 10 that no input lies under.
    const CRhinoObject* x = AddBoxAt(0.0);
    auto a = MakeFeature("A", x, AddBoxAt(0.0), true);
    auto b = MakeFeature("B", Live(a), AddTwoBoxes(10.0), true);
    ASSERT_NE(Live(b), nullptr);

    HevKrRefPtr<HevKrFeatureInfo> reference = b->GetResult();
    EXPECT_EQ(Manager().FindInputAt(b.Get(), reference, Top(0.0), Down(Top(0.0))), nullptr);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetObject(), x);

    // On the second box nothing lies under the point: B itself, the
    // reference unchanged.
    reference = b->GetResult();
    EXPECT_EQ(Manager().FindInputAt(b.Get(), reference, Top(10.0), Down(Top(10.0))), b.Get());
    EXPECT_EQ(reference->GetObject(), Live(b));

    // A point on no part of the result stops at once.
    reference = b->GetResult();
    const Krx3DPoint off(0.0, 0.0, bb.m_max.z + 5.0);
    EXPECT_EQ(Manager().FindInputAt(b.Get(), reference, off, Down(off)), b.Get());
    EXPECT_EQ(reference->GetObject(), Live(b));
}

TEST_F(FindInputAtTest, StopsAtAFeatureWhoseInputIsShownAndRefusesEmptyArguments) {
    // A's input is not hidden: the trace does not descend into it.
    const CRhinoObject* x = AddBoxAt(0.0);
    auto a = MakeFeature("A", x, AddBoxAt(0.0), false);
    auto b = MakeFeature("B", Live(a), AddBoxAt(0.0), true);
    HevKrRefPtr<HevKrFeatureInfo> reference = b->GetResult();
    EXPECT_EQ(Manager().FindInputAt(b.Get(), reference, Top(0.0), Down(Top(0.0))), a.Get());
    EXPECT_EQ(reference->GetObject(), Live(a));

    HevKrRefPtr<HevKrFeatureInfo> none;
    EXPECT_EQ(Manager().FindInputAt(b.Get(), none, Top(0.0), Down(Top(0.0))), nullptr);
    EXPECT_FALSE(none);
    reference = b->GetResult();
    EXPECT_EQ(Manager().FindInputAt(nullptr, reference, Top(0.0), Down(Top(0.0))), nullptr);
    EXPECT_EQ(reference->GetObject(), Live(b));
}

TEST_F(FindInputAtTest, AChainLongerThanFiftyFeaturesStopsAfterFiftySteps) {
    // 60 features each hiding the one before, all at one place.
    const CRhinoObject* previous = AddBoxAt(0.0);
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> chain;
    for (int i = 0; i < 60; ++i) {
        chain.push_back(MakeFeature("F" + std::to_string(i), previous, AddBoxAt(0.0), true));
        previous = Live(chain.back());
        ASSERT_NE(previous, nullptr);
    }
    HevKrRefPtr<HevKrFeatureInfo> reference = chain.back()->GetResult();
    // Fifty steps down from F59 reach F9; its result, found as F10's input,
    // is the last reference.
    EXPECT_EQ(Manager().FindInputAt(chain.back().Get(), reference, Top(0.0), Down(Top(0.0))), chain[9].Get());
    EXPECT_EQ(reference->GetObject(), Live(chain[9]));
}

}  // namespace
