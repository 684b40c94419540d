// What every operator under the topology operator root promises: without its
// main input it runs to false and hands nothing out, frees what it made, is
// a kind of each of its bases and of nothing beside them, and keeps status 0;
// a successful one hands out a new handle per call over one result.
#include "operators/base/HevKrTopOperator.h"

#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/profile/HevKrTopBoundaryOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtBRep.h"
#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct ShellCase {
    std::string name;
    std::function<HevKrRefPtr<HevKrTopOperator>()> makeWithoutInput;
    const HevKrTypeDescriptor* type;
    // The shell's own contract says it empties the caller's slot when there
    // is no result; every other shell leaves the slot as it was.
    bool clearsSlot;
};

std::vector<ShellCase> Shells() {
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1));
    return {
        {"assemble, no objects",
         [] { return HevKrRefPtr<HevKrTopOperator>(HevKrMakeRef<HevKrTopAssembleOperator>(
                  std::vector<HevKrRefPtr<HevKrTopObject>>{}, nullptr)); },
         &HevKrTopAssembleOperator::StaticTypeDescriptor(), false},
        {"assemble, null objects",
         [] { return HevKrRefPtr<HevKrTopOperator>(HevKrMakeRef<HevKrTopAssembleOperator>(
                  std::vector<HevKrRefPtr<HevKrTopObject>>{nullptr, nullptr}, nullptr)); },
         &HevKrTopAssembleOperator::StaticTypeDescriptor(), false},
        {"section by a plane",
         [plane] { return HevKrRefPtr<HevKrTopOperator>(
                       HevKrMakeRef<HevKrTopSectionOperator>(plane, HevKrRefPtr<HevKrTopObject>(), nullptr)); },
         &HevKrTopSectionOperator::StaticTypeDescriptor(), true},
        {"iso-curve",
         [] { return HevKrRefPtr<HevKrTopOperator>(HevKrMakeRef<HevKrTopIsoCrvOperator>(
                  nullptr, 0.01, std::vector<HevKrRefPtr<HevKrTopObject>>{nullptr}, Krx3DPoint(),
                  Krx3DVector(1, 0, 0), 0)); },
         &HevKrTopIsoCrvOperator::StaticTypeDescriptor(), true},
        {"trim body at brep",
         [] { return HevKrRefPtr<HevKrTopOperator>(
                  HevKrMakeRef<HevKrTopTrimBodyAtBRep>(HevKrRefPtr<HevKrTopBody>(), HevKrRefPtr<HevKrTopBody>())); },
         &HevKrTopTrimBodyAtBRep::StaticTypeDescriptor(), true},
        {"trim wire at edge",
         [] { return HevKrRefPtr<HevKrTopOperator>(HevKrMakeRef<HevKrTopTrimWireAtEdge>(
                  HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>(),
                  nullptr)); },
         &HevKrTopTrimWireAtEdge::StaticTypeDescriptor(), false},
        {"boundary",
         [] { return HevKrRefPtr<HevKrTopOperator>(HevKrMakeRef<HevKrTopBoundaryOperator>(nullptr)); },
         &HevKrTopBoundaryOperator::StaticTypeDescriptor(), false},
    };
}

}  // namespace

TEST(TopOperatorShells, WithoutMainInputNothingRunsNothingIsHandedOutNothingLeaks) {
    const std::vector<ShellCase> cases = Shells();
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A first round makes whatever the process keeps for good (the
        // global factory); the second must give every byte back.
        c.makeWithoutInput();
        OrvaneTesting::AllocationProbe probe;
        {
            HevKrRefPtr<HevKrTopOperator> op = c.makeWithoutInput();
            ASSERT_TRUE(op);
            EXPECT_EQ(op->GetRefCount(), 1);
            EXPECT_FALSE(op->Execute());
            EXPECT_EQ(op->GetStatus(), 0);

            auto sentinel = HevKrMakeRef<HevKrTopBody>();
            HevKrRefPtr<HevKrTopObject> slot = sentinel;
            op->GetResult(slot);
            if (c.clearsSlot) {
                EXPECT_FALSE(slot);
            } else {
                EXPECT_EQ(slot.Get(), sentinel.Get());
            }
            slot.Reset();
            EXPECT_EQ(sentinel->GetRefCount(), 1);
        }
        EXPECT_LE(probe.LiveBytes(), 0);
    }
}

TEST(TopOperatorShells, IsATable) {
    const std::vector<ShellCase> cases = Shells();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        HevKrRefPtr<HevKrTopOperator> op = cases[i].makeWithoutInput();
        EXPECT_TRUE(op->IsA(*cases[i].type));
        EXPECT_TRUE(op->IsA(HevKrTopOperator::StaticTypeDescriptor()));
        EXPECT_TRUE(op->IsA(HevKrOperator::StaticTypeDescriptor()));
        EXPECT_TRUE(op->IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
        EXPECT_STREQ(op->GetTypeDescriptor()->name, cases[i].type->name);
        // A record with the root's name but another length is not the root.
        const HevKrTypeDescriptor almost = HevKrMakeTypeDescriptor("HevKrTopOperator", 15);
        EXPECT_FALSE(op->IsA(almost));
        for (std::size_t j = 0; j < cases.size(); ++j) {
            if (cases[j].type != cases[i].type) {
                EXPECT_FALSE(op->IsA(*cases[j].type)) << cases[j].name;
            }
        }
    }
}

TEST(TopOperatorShells, ResultOnlyAfterARunAndANewHandleEachTime) {
    using OperatorTest::BodyOver;
    using OperatorTest::PlanarFace;
    // Two unit squares sharing the edge x = 1.
    std::vector<HevKrRefPtr<HevKrTopObject>> squares{
        BodyOver(PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1.0, 1.0)),
        BodyOver(PlanarFace(ON_3dPoint(1, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1.0, 1.0))};
    HevKrTopAssembleOperator op(squares, nullptr);
    auto sentinel = HevKrMakeRef<HevKrTopBody>();
    HevKrRefPtr<HevKrTopObject> before = sentinel;
    op.GetResult(before);
    EXPECT_EQ(before.Get(), sentinel.Get());

    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetStatus(), 0);
    HevKrRefPtr<HevKrTopObject> first = sentinel;
    HevKrRefPtr<HevKrTopObject> second;
    op.GetResult(first);
    op.GetResult(second);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first->GetId(), second->GetId());
    const HevKrTopBodyImpl* a = OperatorTest::ImplOf(first.Get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, OperatorTest::ImplOf(second.Get()));
    EXPECT_EQ(OperatorTest::BrepOf(first.Get())->m_F.Count(), 2);
    // The slot's former object was released, and the results outlive the
    // operator's inputs.
    EXPECT_EQ(sentinel->GetRefCount(), 2);  // `sentinel` and `before`
    squares.clear();
    EXPECT_EQ(OperatorTest::BrepOf(second.Get())->m_F.Count(), 2);
}
