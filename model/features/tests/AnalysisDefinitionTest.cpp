/*
 * Checks how an analysis definition works with its operator: serial numbers, taking over inputs
 * and parameters, updating, forwarding of events, colour and results. The tests mostly build a
 * definition around a SectionOperator, whose counters show whether a call reached it or was
 * stopped in the definition. Status values carry much of the checking: 0 is expected after a
 * computation, 1 when the inputs changed without one, and 2 makes Update refuse. Several tests end
 * with a definition without operator, to fix what its calls answer then.
 */
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/tests/AnalysisTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class AnalysisDefinitionTest : public FeatureTreeTest::FeatureTreeFixture {};

TEST_F(AnalysisDefinitionTest, SerialNumbersHaveTheirOwnCounter) {
    auto first = HevKrMakeRef<HevKrAnalysisDefinition>();
    // Feature definitions count on their own.
    auto feature = HevKrMakeRef<HevKrFeatureDefinition>();
    auto another = HevKrMakeRef<HevKrFeatureDefinition>();
    auto second = HevKrMakeRef<HevKrAnalysisDefinition>();
    // If the two feature definitions made in between used the same counter, the difference would
    // be 3 instead of 1.
    EXPECT_EQ(second->GetSerialNumber(), first->GetSerialNumber() + 1);
    EXPECT_EQ(HevKrAnalysisDefinition::GetSerialCounter(), static_cast<std::uint32_t>(second->GetSerialNumber()));

    // A stored number raises the counter; a smaller one leaves it.
    const std::int32_t stored = second->GetSerialNumber() + 40;
    EXPECT_TRUE(first->SetSerialNumber(stored));
    EXPECT_EQ(first->GetSerialNumber(), stored);
    EXPECT_TRUE(second->SetSerialNumber(1));
    // If first began at n, stored is n + 41. Giving second the number 1 does not lower the
    // counter, so the next definition gets n + 42.
    EXPECT_EQ(HevKrMakeRef<HevKrAnalysisDefinition>()->GetSerialNumber(), stored + 1);
    EXPECT_TRUE(first->IsSame(HevKrMakeRef<HevKrAnalysisDefinition>().Get()) == false);
    auto twin = HevKrMakeRef<HevKrAnalysisDefinition>();
    ASSERT_TRUE(twin->SetSerialNumber(stored));
    // Two separate objects count as the same once they carry the same serial number.
    EXPECT_TRUE(first->IsSame(twin.Get()));
    EXPECT_TRUE(first->IsSameDefinition(twin.Get()));
    EXPECT_NE(feature->GetSerialNumber(), 0);
    EXPECT_NE(another.Get(), nullptr);
}

TEST_F(AnalysisDefinitionTest, StoredSerialNumbersThatWouldWrapTheCounterAreRefused) {
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    const std::int32_t own = definition->GetSerialNumber();
    const std::uint32_t counter = HevKrAnalysisDefinition::GetSerialCounter();
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied. A refused number must leave both the definition's own number
    // and the shared counter alone.
    for (std::int32_t bad : {0, -1, -2147483647 - 1, HevKrAnalysisDefinition::kMaxStoredSerial + 1, 2147483647}) {
        EXPECT_FALSE(definition->SetSerialNumber(bad)) << bad;
        EXPECT_EQ(definition->GetSerialNumber(), own) << bad;
        EXPECT_EQ(HevKrAnalysisDefinition::GetSerialCounter(), counter) << bad;
    }
    // New definitions still get fresh positive numbers.
    EXPECT_GT(HevKrMakeRef<HevKrAnalysisDefinition>()->GetSerialNumber(), own);
}

TEST_F(AnalysisDefinitionTest, InitKeepsANameAndPrepareHandsTheInputsOver) {
    CRhinoObject* point = AddPoint(1, 0, 0);
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->SetName(HevKrWString(u"Kept"));
    definition->SetStatus(2);
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    op->input->SetSingleFeatureInfo(Ref(point).Get());
    // The empty name passed here must not overwrite "Kept", while the type name is taken and the
    // status goes from 2 back to 0.
    definition->Init(op, HevKrWString(), HevKrWString(u"Section"));
    EXPECT_EQ(definition->GetName(), HevKrWString(u"Kept"));
    EXPECT_EQ(definition->GetTypeName(), HevKrWString(u"Section"));
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_TRUE(definition->IsVisible());

    definition->PrepareOperator();
    const HevKrBuildOperator::InputList inputs = op->GetObjectList();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Get(), op->input.Get());

    // A new list is taken and computed.
    auto list = HevKrMakeRef<AnalysisTest::SectionOperator>()->GetParameterListCell();
    const int computes = op->computes;
    // Set to 1 first, so that the 0 checked below can come only from the computation
    // SetParameterList starts.
    definition->SetStatus(1);
    definition->SetParameterList(list);
    EXPECT_EQ(op->GetParameterList(), list.Get());
    EXPECT_EQ(op->computes, computes + 1);
    EXPECT_EQ(op->lastMode, 3);
    EXPECT_EQ(definition->GetStatus(), 0);
}

TEST_F(AnalysisDefinitionTest, UpdateWaitsWhileHiddenAndIsRefusedInEdit) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    auto definition = AnalysisTest::MakeSection({Ref(a)});
    AnalysisTest::SectionOperator* op = AnalysisTest::Section(definition);
    ASSERT_TRUE(definition->Execute(3));
    // One record saying that a was replaced by b; the section's input refers to a, so the record
    // concerns it.
    const HevKrModificationList records{HevKrModificationInfo(HevKrModReplaced, Ref(a), Ref(b))};

    definition->SetVisible(false, true);
    EXPECT_FALSE(definition->Execute(3)) << "a hidden analysis computes nothing";
    const int displays = op->displays;
    // While hidden, Update succeeds but only marks the analysis with status 1, leaving the
    // computation for later.
    EXPECT_TRUE(definition->Update(records, 3));
    EXPECT_EQ(definition->GetStatus(), 1);
    EXPECT_EQ(op->displays, displays) << "the operator was not asked";

    definition->SetVisible(true, true);
    definition->SetStatus(2);
    // The refusal must keep status 2. The count of 0 also confirms that the hidden Update above
    // did not reach the operator.
    EXPECT_FALSE(definition->Update(records, 3));
    EXPECT_EQ(definition->GetStatus(), 2);
    EXPECT_EQ(op->updates, 0);

    definition->SetStatus(1);
    EXPECT_TRUE(definition->Update(records, 3));
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_EQ(op->updates, 1);

    // Without operator: nothing to compute, nothing to update.
    auto empty = HevKrMakeRef<HevKrAnalysisDefinition>();
    // Having nothing to compute counts as success for Execute, whereas Update and
    // ApplyModifications answer false.
    EXPECT_TRUE(empty->Execute(3));
    EXPECT_FALSE(empty->Update(records, 3));
    EXPECT_FALSE(empty->ApplyModifications(records));
    empty->SetVisible(false, true);
    EXPECT_TRUE(empty->IsVisible()) << "without operator nothing changes";
}

TEST_F(AnalysisDefinitionTest, ApplyModificationsMarksTheAnalysisWhenItsInputsMoved) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    CRhinoObject* c = AddPoint(3, 0, 0);
    auto definition = AnalysisTest::MakeSection({Ref(a)});
    // The input refers to a, so replacing b by c does not touch it and the status stays 0.
    EXPECT_FALSE(definition->ApplyModifications({HevKrModificationInfo(HevKrModReplaced, Ref(b), Ref(c))}));
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_TRUE(definition->ApplyModifications({HevKrModificationInfo(HevKrModReplaced, Ref(a), Ref(b))}));
    EXPECT_EQ(definition->GetStatus(), 1);
    EXPECT_TRUE(AnalysisTest::Section(definition)->input->IsReferenced(Ref(b).Get())) << "the input follows the replacement";
}

TEST_F(AnalysisDefinitionTest, ColourAndVisibilityChangesAreForwardedOnce) {
    auto definition = AnalysisTest::MakeSection({Ref(AddPoint(1, 0, 0))});
    AnalysisTest::SectionOperator* op = AnalysisTest::Section(definition);
    AnalysisTest::EventLog log;
    log.ListenTo(definition.Get());

    op->PublishColorChange();
    EXPECT_EQ(log.lines, (Lines{"C"}));

    // A "FeatureVisible" write that leaves the visibility as it is.
    log.lines.clear();
    // The operator is visible already, so computing after this write must not tell listeners
    // anything.
    op->SetVisible(true);
    op->ComputeResults(3);
    EXPECT_TRUE(log.lines.empty());

    // Hidden through the parameter: the definition follows and tells.
    op->SetVisible(false);
    op->ComputeResults(3);
    EXPECT_EQ(log.lines, (Lines{"V"}));
    EXPECT_FALSE(definition->IsVisible());

    // Hidden through the definition: the flag is already taken, nothing
    // more is told.
    log.lines.clear();
    definition->SetVisible(true, true);
    definition->SetVisible(false, true);
    EXPECT_TRUE(log.lines.empty());

    // A definition that took another operator no longer forwards the first.
    auto replacement = HevKrMakeRef<AnalysisTest::SectionOperator>();
    // Held here because Init replaces the definition's operator; the reference keeps the first one
    // alive to publish once more.
    HevKrRefPtr<HevKrAnalysisOperator> first = definition->GetOperator();
    definition->Init(replacement, HevKrWString(), HevKrWString(u"Section"));
    first->PublishColorChange();
    EXPECT_TRUE(log.lines.empty());
    replacement->PublishColorChange();
    EXPECT_EQ(log.lines, (Lines{"C"}));
}

TEST_F(AnalysisDefinitionTest, ColourGoesThroughTheOperator) {
    auto definition = AnalysisTest::MakeSection({});
    HevKrColor color;
    definition->GetColor(color);
    // This is the colour the section operator starts with, read through the definition.
    EXPECT_EQ(color, HevKrColor(255, 0, 0));
    definition->SetColor(HevKrColor(3, 4, 5));
    definition->GetColor(color);
    EXPECT_EQ(color, HevKrColor(3, 4, 5));
    EXPECT_EQ(AnalysisTest::Section(definition)->GetColor(), HevKrColor(3, 4, 5));

    auto empty = HevKrMakeRef<HevKrAnalysisDefinition>();
    // Preset to another colour, so the check shows that GetColor writes the default colour and
    // does not leave the argument as it was.
    color = HevKrColor(9, 9, 9);
    empty->GetColor(color);
    EXPECT_EQ(color, HevKrColor());
    empty->SetColor(HevKrColor(1, 1, 1));
}

TEST_F(AnalysisDefinitionTest, ResultsAreSharedAndHiddenOnesLeftOutOnRequest) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    auto definition = AnalysisTest::MakeSection({Ref(a), Ref(b)});
    ASSERT_TRUE(definition->Execute(3));
    HevKrAnalysisDefinition::ResultList results;
    definition->GetResults(results, true);
    ASSERT_EQ(results.size(), 2u);
    // Comparing pointers shows that the list holds the operator's own result objects and not
    // copies.
    EXPECT_EQ(results[0].Get(), AnalysisTest::Section(definition)->GetResults()[0].Get());

    // Hidden without recomputing: the operator still holds its results.
    definition->SetVisible(false, false);
    // The list still holds two results from the call above, so finding it empty also shows that
    // GetResults replaces the old content.
    definition->GetResults(results, true);
    EXPECT_TRUE(results.empty());
    definition->GetResults(results, false);
    EXPECT_EQ(results.size(), 2u);

    // Starts with one entry, so the empty list afterwards shows that it is cleared even without an
    // operator.
    HevKrAnalysisDefinition::ResultList none{results[0]};
    HevKrMakeRef<HevKrAnalysisDefinition>()->GetResults(none, false);
    EXPECT_TRUE(none.empty());
}

}  // namespace
