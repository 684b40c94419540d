// Every command and every edit in the feature manager is one undo step,
// played headless: the flange on the wedge of labels.zh3dm edited in the
// feature manager (left open while the next command runs), the base offset
// and a session with nothing done; and random sequences of commands, edits,
// moves, deletions and visibility changes in the manager and empty sessions
// on parametric-inputs.zh3dm. After n steps, n undos give every saved state
// back object by object (the features' parameters and measured figures
// included) down to the start, n redos every state up to the end, whose
// document bytes are the ones the steps left (testing/e2e/E2eUndoSteps.h).
// Each case is a child process (the plug-in loads once per process).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/e2e/E2eRun.h"
#include "testing/e2e/E2eUndoSteps.h"

namespace {

using orvane_e2e::E2eReport;
using orvane_e2e::UsJudge;
using orvane_e2e::UsStep;

// Plays the steps, then as many undos and redos as the steps saved states.
void UsPlay(CRhinoDoc& doc, UsJudge& judge, const std::vector<UsStep>& steps, E2eReport& report)
{
    judge.Start(doc);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::size_t from = zh::InputLog().size();
        const bool clean = orvane_e2e::E2ePlay(steps[i].macro, "undo-steps.zhm", nullptr);
        report.Check(clean, "step " + std::to_string(i + 1) + " (" + steps[i].label + ") logged:\n" +
                                orvane_e2e::E2eLogSince(from));
        judge.Forward(doc, i);
    }
    judge.EndForward(doc);
    for (int k = 0; k < judge.Steps(); ++k) {
        orvane_e2e::E2ePlay("!_Undo\n", "undo.zhm", nullptr);
        judge.Back(doc);
    }
    for (int k = 0; k < judge.Steps(); ++k) {
        orvane_e2e::E2ePlay("!_Redo\n", "redo.zhm", nullptr);
        judge.Again(doc);
    }
    judge.Finish(doc);
    for (const std::string& fault : judge.Faults()) report.Check(false, fault);
    std::fprintf(stderr, "%s", judge.Figures().c_str());
}

[[noreturn]] void WedgeChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-undo-steps-", "labels.zh3dm", "--labels");
    if (!doc) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::vector<UsStep> steps = orvane_e2e::UsStepsOfMacro(orvane_e2e::E2eReadFile(ORVANE_E2E_UNDO_STEPS_MACRO));
    report.Check(steps.size() == 6, "the macro holds " + std::to_string(steps.size()) + " steps");
    UsJudge judge("the wedge", steps);
    UsPlay(*doc, judge, steps, report);
    orvane_e2e::E2eFinish(report);
}

TEST(UndoStepsRun, TheFlangeEditedInTheFeatureManagerAndTheNextCommandAreAStepEach)
{
    EXPECT_EXIT(WedgeChild(), ::testing::ExitedWithCode(0), "");
}

// The undo records themselves around the wedge's steps: the edit made in
// the feature manager and the offset run beside it are a record each, in
// that order, with serials that grow; the session that closes the manager
// leaves the newest record as it was (same serial, same name), and an undo
// takes back only the offset's record.
[[noreturn]] void RecordsChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-undo-records-", "labels.zh3dm", "--labels");
    if (!doc) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::vector<UsStep> steps = orvane_e2e::UsStepsOfMacro(orvane_e2e::E2eReadFile(ORVANE_E2E_UNDO_STEPS_MACRO));
    report.Check(steps.size() == 6, "the macro holds " + std::to_string(steps.size()) + " steps");
    if (steps.size() < 4) orvane_e2e::E2eFinish(report);
    std::vector<unsigned int> serials;
    std::vector<std::string> names;
    std::vector<int> counts;
    for (std::size_t i = 0; i < 4; ++i) {
        orvane_e2e::E2ePlay(steps[i].macro, "undo-steps.zhm", nullptr);
        serials.push_back(doc->LastUndoRecordSerialNumber());
        names.push_back(doc->UndoRecordName().ToUtf8());
        counts.push_back(doc->UndoRecordCount());
    }
    report.Check(counts[1] == counts[0] + 1 && counts[2] == counts[1] + 1 && counts[3] == counts[2],
                 "the records counted " + std::to_string(counts[0]) + ", " + std::to_string(counts[1]) + ", " +
                     std::to_string(counts[2]) + ", " + std::to_string(counts[3]));
    report.Check(serials[0] < serials[1] && serials[1] < serials[2], "the records' serials do not grow");
    report.Check(serials[3] == serials[2] && names[3] == names[2],
                 "the session changed the newest record (" + names[2] + " to " + names[3] + ")");
    report.Check(names[2] != names[1], "the offset's record has the edit's name " + names[1]);
    orvane_e2e::E2ePlay("!_Undo\n", "undo.zhm", nullptr);
    report.Check(doc->UndoRecordCount() == counts[1] && doc->LastUndoRecordSerialNumber() == serials[1],
                 "the undo took back more than the offset's record");
    report.Check(doc->RedoRecordCount() == 1, "the undo left " + std::to_string(doc->RedoRecordCount()) +
                                                  " records to redo");
    orvane_e2e::E2eFinish(report);
}

TEST(UndoStepsRun, TheRecordsOfAnEditAnotherCommandAndAnEmptySession)
{
    EXPECT_EXIT(RecordsChild(), ::testing::ExitedWithCode(0), "");
}

// A feature whose result is hidden, edited from the feature manager: the
// showing of the result for the edit and the edit are one step.
[[noreturn]] void HiddenChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-undo-steps-", "parametric-inputs.zh3dm",
                                                   "--parametric-inputs");
    if (!doc) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::vector<UsStep> steps = orvane_e2e::UsHiddenResultEdit();
    UsJudge judge("the hidden offset", steps);
    UsPlay(*doc, judge, steps, report);
    orvane_e2e::E2eFinish(report);
}

TEST(UndoStepsRun, TheEditOfAHiddenResultIsOneStep)
{
    EXPECT_EXIT(HiddenChild(), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void RandomChild(unsigned seed)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-undo-steps-", "parametric-inputs.zh3dm",
                                                   "--parametric-inputs");
    if (!doc) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::vector<UsStep> steps = orvane_e2e::UsRandomSequence(seed, 12);
    UsJudge judge("seed " + std::to_string(seed), steps);
    UsPlay(*doc, judge, steps, report);
    orvane_e2e::E2eFinish(report);
}

class UndoStepsRandom : public ::testing::TestWithParam<unsigned> {};

TEST_P(UndoStepsRandom, NUndosWalkBackThroughEveryStateAndNRedosForward)
{
    EXPECT_EXIT(RandomChild(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoStepsRandom, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
