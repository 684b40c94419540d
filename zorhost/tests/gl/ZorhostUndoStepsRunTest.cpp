// zorhost's window code and the plug-in in this process play, under
// xvfb-run, the undo-steps macro (testing/macros/undo-steps.zhm) on the
// wedge of labels.zh3dm and then random sequences of commands, edits,
// moves, deletions and visibility changes (and the edit of a hidden result) in the feature manager and
// sessions with nothing done on parametric-inputs.zh3dm, each sequence
// followed by as many undos and redos as it made changes. At the start of
// each item the listener judges the step that ended (E2eUndoSteps.h): one
// undo step for each change, none for an empty session; every undo gives
// the saved state before it object by object (with the features' data),
// every redo the one after; after the redos the document writes the bytes
// the steps left. Without a display it fails.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eUndoSteps.h"
#include "zorhost/Host.h"

namespace {

using orvane_e2e::UsJudge;
using orvane_e2e::UsStep;

struct ZusRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
};

// One piece of the macro, from a command line to the next: a step of a
// sequence, an undo, a redo or the open of the next model.
struct ZusPiece {
    enum Kind { Step, Undo, Redo, Open } kind = Step;
    std::size_t judge = 0;
    std::size_t step = 0;
    std::string macro;
};

std::string ZusReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ZusRun ZusPlay(const QString& folder)
{
    ZusRun run;
    std::vector<std::vector<UsStep>> sequences = {orvane_e2e::UsStepsOfMacro(ZusReadFile(ZH_UNDO_STEPS_MACRO))};
    std::vector<std::string> names = {"the wedge"};
    sequences.push_back(orvane_e2e::UsHiddenResultEdit());
    names.push_back("the hidden offset");
    for (unsigned seed : {11u, 12u, 13u}) {
        sequences.push_back(orvane_e2e::UsRandomSequence(seed, 10));
        names.push_back("seed " + std::to_string(seed));
    }
    std::vector<UsJudge> judges;
    std::vector<ZusPiece> pieces;
    for (std::size_t j = 0; j < sequences.size(); ++j) {
        judges.emplace_back(names[j], sequences[j]);
        if (j > 0) pieces.push_back({ZusPiece::Open, j, 0, "!_Open parametric-inputs.zh3dm\n"});
        for (std::size_t i = 0; i < sequences[j].size(); ++i)
            pieces.push_back({ZusPiece::Step, j, i, sequences[j][i].macro});
        std::size_t changes = 0;
        for (const UsStep& s : sequences[j]) changes += s.changes ? 1 : 0;
        for (std::size_t k = 0; k < changes; ++k) pieces.push_back({ZusPiece::Undo, j, 0, "!_Undo\n"});
        for (std::size_t k = 0; k < changes; ++k) pieces.push_back({ZusPiece::Redo, j, 0, "!_Redo\n"});
    }
    std::string macro;
    for (const ZusPiece& p : pieces) macro += p.macro;
    const std::string script = (folder + "/undo-steps-run.zhm").toStdString();
    std::ofstream(script, std::ios::binary) << macro;

    const auto host = zorhost_test::ZwrStartHost(zorhost_test::ZwrRunOptions(folder, "labels.zh3dm", script),
                                                 run.exitCode);
    if (!host) return run;
    // The piece that runs now (-1 before the first command line).
    long now = -1;
    // The piece has ended: the judge hears it with the document it left.
    auto ended = [&](CRhinoDoc& doc, const ZusPiece& p) {
        UsJudge& judge = judges[p.judge];
        if (p.kind == ZusPiece::Step) {
            judge.Forward(doc, p.step);
            if (p.step + 1 == sequences[p.judge].size()) judge.EndForward(doc);
        } else if (p.kind == ZusPiece::Undo) {
            judge.Back(doc);
        } else if (p.kind == ZusPiece::Redo) {
            judge.Again(doc);
        }
    };
    // The piece begins: the first step of a sequence starts its judge.
    auto begins = [&](CRhinoDoc& doc, const ZusPiece& p) {
        if (p.kind == ZusPiece::Step && p.step == 0) judges[p.judge].Start(doc);
    };
    const std::size_t logged = zh::InputLog().size();
    zh::SetMacroItemListener([&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        const std::string text = zh::WriteMacroItem(item);
        if (!doc || text.size() < 2 || text[0] != '!') return;
        if (now >= 0) {
            const ZusPiece& p = pieces[static_cast<std::size_t>(now)];
            ended(*doc, p);
            // The last redo of a sequence ends its walk.
            if (p.kind == ZusPiece::Redo && pieces[static_cast<std::size_t>(now) + 1].kind != ZusPiece::Redo)
                judges[p.judge].Finish(*doc);
        }
        ++now;
        if (static_cast<std::size_t>(now) < pieces.size()) begins(*doc, pieces[static_cast<std::size_t>(now)]);
    });
    run.exitCode = host->Exec();
    zh::SetMacroItemListener(nullptr);
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc(); doc && now >= 0) {
        const ZusPiece& p = pieces[static_cast<std::size_t>(now)];
        ended(*doc, p);
        judges[p.judge].Finish(*doc);
    }
    if (now + 1 != static_cast<long>(pieces.size()))
        run.faults.push_back("the macro ran " + std::to_string(now + 1) + " of its " + std::to_string(pieces.size()) +
                             " pieces");
    for (std::size_t i = logged; i < zh::InputLog().size(); ++i) run.faults.push_back("logged: " + zh::InputLog()[i]);
    host->Shutdown();
    for (const UsJudge& judge : judges) {
        run.faults.insert(run.faults.end(), judge.Faults().begin(), judge.Faults().end());
        run.figures += judge.Figures();
    }
    return run;
}

TEST(ZorhostUndoStepsRun, EveryCommandAndEveryEditInTheFeatureManagerIsOneUndoStepInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--labels", "labels.zh3dm"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--parametric-inputs", "parametric-inputs.zh3dm"));
    ZusRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZusPlay, run));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
