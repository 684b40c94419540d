// Keys typed in a view while the plug-in's selection waits reach its key
// picking through the plug-in's message filter, in zorhost with the real
// plug-in: the fillet between the demo's floor and post made with the mouse
// resting over each surface, a letter key picking it and Enter ending each
// selection, then OK. The fillet's surface inputs take surfaces only, so the
// edge key G picks nothing there and the surface key F picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrvaneFilletChild.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"

namespace {

[[noreturn]] void KeyPickChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        report.Check(zhtest::DocumentBreps(run.Doc()).size() == 2, "the floor and the post");
        std::vector<std::string> prompts;
        const auto asked = [&](const std::string& before) {
            return run.Waiting() && run.Prompt() != before;
        };
        run.Run("ZorFillet",
                zhtest::Steps({{{"the first surface asked for",
                  [&] {
                      if (!asked("")) return false;
                      prompts.push_back(run.Prompt());
                      run.Hover(zhtest::FloorPoint());
                      run.Key(Qt::Key_G);
                      return true;
                  }},
                 {"G over the floor",
                  [&] {
                      // An edge is no surface: nothing was picked, the same
                      // selection still waits.
                      report.Check(run.Waiting() && run.Prompt() == prompts[0],
                                   "G picks nothing for a surface input: " + run.Prompt());
                      run.Key(Qt::Key_F);
                      return true;
                  }},
                 {"F over the floor",
                  [&] {
                      report.Check(run.Waiting(), "the first selection waits for more after F");
                      run.Key(Qt::Key_Return);
                      return true;
                  }}},
                 zhtest::PickSurface(run, prompts, "second", zhtest::PostPoint(), "post", zhtest::PickBy::ViewKeys),
                 {zhtest::PressWhenDone(run, report, "both surfaces given: the dialog waits for OK", "OK")}}));
        report.Check(prompts.size() == 2 && prompts[0] != prompts[1], "two selections, each with its prompt");
        const int rings = zhtest::FilletRings(run.Doc());
        report.Check(rings == 1, "one fillet made round the post (" + std::to_string(rings) + ")");
    }
    report.Finish();
}

TEST(OrvaneKeyPick, LetterKeysPickAndEnterEndsEachSelectionOfTheFillet) { zhtest::ExpectFilletChildPasses(KeyPickChild); }

// Enter and Escape typed in the view answer the waiting prompt as on the
// command line, with the mouse resting over the view: a click picks the
// floor and Enter ends that pick; Escape over the post ends the next pick
// without picking the post under the cursor, so no fillet is previewed.
[[noreturn]] void ViewEnterEscapeChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        std::vector<std::string> prompts;
        run.Run("ZorFillet",
                {{"the first surface asked for",
                  [&] {
                      if (!run.Waiting()) return false;
                      prompts.push_back(run.Prompt());
                      run.Click(zhtest::FloorPoint());
                      return true;
                  }},
                 {"a click on the floor",
                  [&] {
                      report.Check(run.Waiting() && run.Prompt() == prompts[0],
                                   "the first selection waits for more after the click: " + run.Prompt());
                      run.Key(Qt::Key_Return);
                      return true;
                  }},
                 {"Enter in the view: the second surface asked for",
                  [&] {
                      if (!run.Waiting() || run.Prompt() == prompts[0]) return false;
                      run.Hover(zhtest::PostPoint());
                      run.Key(Qt::Key_Escape);
                      return true;
                  }},
                 {"Escape in the view ends the pick",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(zhtest::DocumentBreps(run.Doc()).size() == 2,
                                   "Escape picked nothing: no fillet previewed");
                      report.Check(zh::RunMacro("dialog Cancel\n", "test"), "dialog Cancel taken");
                      return true;
                  }}});
        report.Check(zhtest::DocumentBreps(run.Doc()).size() == 2, "after Cancel the floor and the post alone");
        // As before the command: the floor the click picked is no longer
        // drawn highlighted.
        for (const CRhinoObject* object : zhtest::DocumentBreps(run.Doc())) {
            report.Check(object->IsVisible() && object->IsHighlighted(true) == 0,
                         "after Cancel " + object->Attributes().Name().ToUtf8() + " shows, not highlighted");
        }
    }
    report.Finish();
}

TEST(OrvaneKeyPick, EnterAndEscapeTypedInTheViewEndAndCancelThePick)
{
    zhtest::ExpectFilletChildPasses(ViewEnterEscapeChild);
}

}  // namespace
