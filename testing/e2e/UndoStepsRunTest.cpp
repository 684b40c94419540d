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

#include <algorithm>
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

// An act in the feature manager made while another command's dialog is open
// beside it: the offset previewing in its dialog, an object hidden in the
// manager (its dialog target, as a click in the manager reaches it), then the
// offset's OK. The act is a step of its own and the offset one step after
// it: one undo takes back the offset and leaves the object hidden, a second
// gives the start model back, and two redos the end model, object by object.
[[noreturn]] void BesideDialogChild(int row)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-undo-beside-", "parametric-inputs.zh3dm",
                                                   "--parametric-inputs");
    if (!doc) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    report.Check(orvane_e2e::E2ePlay("!ZorFeatureManager\n", "manager.zhm", nullptr), "the manager did not open");
    zh::DialogTarget* manager = zh::InnermostDialogTarget();
    report.Check(manager != nullptr, "the manager shows no dialog");
    if (manager == nullptr) orvane_e2e::E2eFinish(report);
    const orvane_e2e::UsState start = orvane_e2e::UsTake(*doc);
    const int records = doc->UndoRecordCount();
    report.Check(orvane_e2e::E2ePlay("!ZorOffset\npick Hood face 0 at 50,30,7\nenter\nset Offset=4\n", "offset.zhm",
                                     nullptr),
                 "the offset's dialog did not take its inputs:\n" + orvane_e2e::E2eLogSince(0));
    report.Check(zh::InnermostDialogTarget() != manager, "the offset shows no dialog of its own");
    auto set = [&](const std::string& name, const std::string& value) {
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "manager";
        item.name = name;
        item.value = value;
        return manager->OnDialogItem(item);
    };
    const std::string r = std::to_string(row);
    report.Check(set("ActionObject", r) && set("ObjectVisibilityList[" + r + "]", "1"),
                 "the manager refused the visibility change of row " + r);
    const orvane_e2e::UsState hidden = orvane_e2e::UsTake(*doc);
    report.Check(orvane_e2e::E2ePlay("dialog OK\n", "offset-ok.zhm", nullptr), "the offset's OK failed");
    const orvane_e2e::UsState end = orvane_e2e::UsTake(*doc);
    report.Check(doc->UndoRecordCount() == records + 2,
                 "the act and the offset left " + std::to_string(doc->UndoRecordCount() - records) + " steps, not 2");
    // The objects the act changed: those whose bytes it changed beside the
    // preview.
    std::vector<std::string> acted;
    for (const auto& [id, bytes] : start.objects) {
        const auto found = hidden.objects.find(id);
        if (found != hidden.objects.end() && found->second != bytes) acted.push_back(id);
    }
    report.Check(!acted.empty(), "the manager's act changed no object");
    orvane_e2e::E2ePlay("!_Undo\n", "undo.zhm", nullptr);
    const orvane_e2e::UsState once = orvane_e2e::UsTake(*doc);
    for (const std::string& id : acted) {
        const auto a = once.objects.find(id), h = hidden.objects.find(id);
        report.Check(a != once.objects.end() && h != hidden.objects.end() && a->second == h->second,
                     "one undo took back the manager's act on " + id);
    }
    for (const auto& [id, bytes] : once.objects) {
        const bool wasActed = std::find(acted.begin(), acted.end(), id) != acted.end();
        const auto s0 = start.objects.find(id);
        report.Check(s0 != start.objects.end(), "one undo left the object " + id + " that the offset made");
        if (!wasActed && s0 != start.objects.end())
            report.Check(s0->second == bytes, "one undo left " + id + " as the offset had it");
    }
    orvane_e2e::E2ePlay("!_Undo\n", "undo.zhm", nullptr);
    report.Check(orvane_e2e::UsTake(*doc) == start,
                 "two undos do not give the start:" + orvane_e2e::UsDifference(orvane_e2e::UsTake(*doc), start));
    orvane_e2e::E2ePlay("!_Redo\n!_Redo\n", "redo.zhm", nullptr);
    report.Check(orvane_e2e::UsTake(*doc) == end,
                 "two redos do not give the end:" + orvane_e2e::UsDifference(orvane_e2e::UsTake(*doc), end));
    orvane_e2e::E2ePlay("dialog Close\n", "close.zhm", nullptr);
    orvane_e2e::E2eFinish(report);
}

class UndoStepBesideADialog : public ::testing::TestWithParam<int> {};

TEST_P(UndoStepBesideADialog, AnActInTheManagerIsAStepOfItsOwnBesideAnotherCommandsDialog)
{
    EXPECT_EXIT(BesideDialogChild(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, UndoStepBesideADialog, ::testing::Values(0, 2, 5));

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
