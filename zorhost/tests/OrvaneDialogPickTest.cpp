// A click on a selection box of the plug-in's Qt fillet dialog starts that
// input's pick over, in zorhost with the real plug-in: the box empties, the
// input's prompt comes back and the next pick in the view lands in it. The
// dialog's widgets are found by their object names (the plug-in's own types
// are not this program's), read through Qt's item views.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "OrvaneFilletChild.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"

namespace {

// What the box lists, a row each, joined by " | "; "<no box>" without one.
std::string DpRows(const char* name)
{
    QAbstractItemView* box = zhtest::DialogBox(name);
    if (box == nullptr || box->model() == nullptr) return "<no box>";
    std::string out;
    for (int r = 0; r < box->model()->rowCount(); ++r) {
        if (r > 0) out += " | ";
        out += box->model()->data(box->model()->index(r, 0)).toString().toStdString();
    }
    return out;
}

bool DpActive(const char* name)
{
    QAbstractItemView* box = zhtest::DialogBox(name);
    return box != nullptr && box->property("selectionActive").toBool();
}

// Brings the page of the dialog's tabs that holds the widget to the front,
// as a click on its tab does.
void DpShowPageOf(zhtest::ChildReport& report, const char* name)
{
    QWidget* widget = zhtest::DialogBox(name);
    QTabWidget* tabs = nullptr;
    for (QWidget* up = widget; up != nullptr && tabs == nullptr; up = up->parentWidget()) {
        tabs = qobject_cast<QTabWidget*>(up->parentWidget());
    }
    int index = -1;
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
        if (tabs->widget(i) == widget || tabs->widget(i)->isAncestorOf(widget)) index = i;
    }
    report.Check(index >= 0, std::string("a tab page holds ") + name);
    if (index < 0) return;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    report.Check(tabs->currentIndex() == index, "the click on the tab shows its page");
}

// The index of the brep edge both of whose ends are nearest the point's
// line along x: the floor's front edge for a point on it.
int DpEdgeThrough(const CRhinoObject* object, const ON_3dPoint& p)
{
    const ON_Brep* brep = object != nullptr ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (brep == nullptr) return -1;
    int best = -1;
    double nearest = std::numeric_limits<double>::max();
    for (int i = 0; i < brep->m_E.Count(); ++i) {
        const ON_BrepEdge& edge = brep->m_E[i];
        if (edge.m_vi[0] < 0 || edge.m_vi[1] < 0) continue;
        const ON_3dPoint a = brep->m_V[edge.m_vi[0]].Point();
        const ON_3dPoint b = brep->m_V[edge.m_vi[1]].Point();
        const double off = std::hypot(a.y - p.y, a.z - p.z) + std::hypot(b.y - p.y, b.z - p.z);
        if (off < nearest) {
            nearest = off;
            best = i;
        }
    }
    return nearest < 1e-6 ? best : -1;
}

[[noreturn]] void SurfaceBoxChild(const QString& model)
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
                      run.Hover(zhtest::FloorPoint());
                      run.Type(Qt::Key_F);
                      return true;
                  }},
                 {"F over the floor",
                  [&] {
                      report.Check(DpRows("selectionSurface1") == "Floor",
                                   "the Surface1 box lists the floor: " + DpRows("selectionSurface1"));
                      report.Check(run.Typed().empty(),
                                   "the F the pick took is not typed into the command line too: " + run.Typed());
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 {"the second surface asked for",
                  [&] {
                      if (!run.Waiting() || run.Prompt() == prompts[0]) return false;
                      prompts.push_back(run.Prompt());
                      // The person changes their mind about the first
                      // surface: a click on its box.
                      zhtest::ClickBoxLater(report, "selectionSurface1");
                      return true;
                  }},
                 {"the first surface asked for again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != prompts[0]) return false;
                      report.Check(DpRows("selectionSurface1") == "No Selection",
                                   "the click emptied the Surface1 box: " + DpRows("selectionSurface1"));
                      report.Check(DpActive("selectionSurface1"), "the Surface1 box shows it is being picked");
                      // This time the floor is picked with a click, and Enter
                      // ends the pick.
                      run.Click(zhtest::FloorPoint());
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 {"the second surface asked for again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != prompts[1]) return false;
                      report.Check(DpRows("selectionSurface1") == "Floor",
                                   "the click put the floor back into Surface1: " + DpRows("selectionSurface1"));
                      run.Hover(zhtest::PostPoint());
                      run.Type(Qt::Key_F);
                      return true;
                  }},
                 {"F over the post",
                  [&] {
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 {"both surfaces given: the dialog waits for OK",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(DpRows("selectionSurface1") == "Floor" && DpRows("selectionSurface2") == "Post",
                                   "the boxes list floor and post: " + DpRows("selectionSurface1") + ", " +
                                       DpRows("selectionSurface2"));
                      report.Check(zh::RunMacro("dialog OK\n", "test"), "dialog OK taken");
                      return true;
                  }}});
        report.Check(prompts.size() == 2 && prompts[0] != prompts[1], "two selections, each with its prompt");
        const int rings = zhtest::FilletRings(run.Doc());
        report.Check(rings == 1, "one fillet made round the post (" + std::to_string(rings) + ")");
    }
    report.Finish();
}

TEST(OrvaneDialogPick, AClickOnTheSurfaceBoxStartsItsPickOverAndTheFilletTakesTheNewPick)
{
    zhtest::ExpectFilletChildPasses(SurfaceBoxChild);
}

// With both supports given the dialog shows the fillet and waits for OK; a
// click on the Surface1 box then asks for the first surface again; Escape
// ends that pick and Cancel the command.
[[noreturn]] void BothGivenChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        std::vector<std::string> prompts;
        run.Run("ZorFillet",
                zhtest::Steps({zhtest::PickFloorAndPost(run, prompts, zhtest::PickBy::TypedKeys),
                               {
                 {"both surfaces given",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(DpRows("selectionSurface1") == "Floor" && !DpActive("selectionSurface1"),
                                   "Surface1 holds the floor: " + DpRows("selectionSurface1"));
                      zhtest::ClickBoxLater(report, "selectionSurface1");
                      return true;
                  }},
                 {"the first surface asked for again",
                  [&] {
                      if (!run.Waiting()) return false;
                      report.Check(run.Prompt() == prompts[0], "the first surface's prompt: " + run.Prompt());
                      report.Check(DpRows("selectionSurface1") == "No Selection" && DpActive("selectionSurface1"),
                                   "the Surface1 box is emptied and picked: " + DpRows("selectionSurface1"));
                      report.Check(DpRows("selectionSurface2") == "Post", "Surface2 keeps the post");
                      run.Type(Qt::Key_Escape);
                      return true;
                  }},
                 zhtest::PressWhenDone(run, report, "Escape ends the pick", "Cancel")}}));
        // Cancelled: the fillet's preview is gone, and both supports its
        // trim hid are shown again: the post, still held by Surface2, and the
        // floor, which the click took out of Surface1.
        zhtest::CheckSupportsAsBefore(run.Doc(), report);
    }
    report.Finish();
}

TEST(OrvaneDialogPick, WithBothSupportsGivenAClickOnTheSurfaceBoxAsksForItAgain)
{
    zhtest::ExpectFilletChildPasses(BothGivenChild);
}

// The preview hides both supports (the fillet trims them). A click on the
// Surface1 box to pick the first surface anew brings the floor back into
// view, while the post, still held by Surface2, stays hidden; a click on the
// floor picks it, and OK makes the fillet from the new pick.
[[noreturn]] void RepickAfterPreviewChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        const auto shown = [&](const char* name) { return zhtest::NamedShown(run.Doc(), name); };
        std::vector<std::string> prompts;
        run.Run("ZorFillet",
                zhtest::Steps({zhtest::PickFloorAndPost(run, prompts, zhtest::PickBy::TypedKeys),
                               {
                 {"both surfaces given: the preview shows",
                  [&] {
                      if (run.Waiting()) return false;
                      report.Check(!shown("Floor") && !shown("Post"), "the preview hides both supports");
                      zhtest::ClickBoxLater(report, "selectionSurface1");
                      return true;
                  }},
                 {"the first surface asked for again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != prompts[0]) return false;
                      report.Check(shown("Floor"), "the floor shows again while it is picked anew");
                      report.Check(!shown("Post"), "the post, still in Surface2, stays hidden");
                      run.Click(zhtest::FloorPoint());
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 {"the floor picked again",
                  [&] {
                      if (!run.Waiting() || run.Prompt() != prompts[1]) return false;
                      report.Check(DpRows("selectionSurface1") == "Floor",
                                   "the click put the floor back into Surface1: " + DpRows("selectionSurface1"));
                      report.Check(DpRows("selectionSurface2") == "Post", "Surface2 keeps the post: " +
                                                                               DpRows("selectionSurface2"));
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 zhtest::PressWhenDone(run, report, "both surfaces given again: the dialog waits for OK", "OK")}}));
        const int rings = zhtest::FilletRings(run.Doc());
        report.Check(rings == 1, "one fillet made round the post (" + std::to_string(rings) + ")");
    }
    report.Finish();
}

TEST(OrvaneDialogPick, AfterThePreviewASupportPickedAnewShowsAndTakesTheNewPick)
{
    zhtest::ExpectFilletChildPasses(RepickAfterPreviewChild);
}

[[noreturn]] void HoldCurveBoxChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        const ON_3dPoint onFrontEdge(0, -100, 0);
        const int edge = DpEdgeThrough(zhtest::NamedObject(run.Doc(), "Floor"), onFrontEdge);
        report.Check(edge >= 0, "the floor has an edge along y = -100");
        const std::string edgeRow = "Floor/" + std::to_string(edge);
        std::string surfacePrompt;
        std::string holdPrompt;
        run.Run("ZorFillet",
                {{"the first surface asked for",
                  [&] {
                      if (!run.Waiting()) return false;
                      surfacePrompt = run.Prompt();
                      // The hold curves are on the dialog's second page.
                      report.Check(zhtest::DialogBox("selectionCurve1") != nullptr && !zhtest::DialogBox("selectionCurve1")->isVisible(),
                                   "the hold curve box waits on another page");
                      DpShowPageOf(report, "selectionCurve1");
                      return true;
                  }},
                 {"the hold curve page shown",
                  [&] {
                      report.Check(DpRows("selectionCurve1") == "No Selection",
                                   "no hold curve yet: " + DpRows("selectionCurve1"));
                      zhtest::ClickBoxLater(report, "selectionCurve1");
                      return true;
                  }},
                 {"the hold curve asked for",
                  [&] {
                      if (!run.Waiting() || run.Prompt() == surfacePrompt) return false;
                      holdPrompt = run.Prompt();
                      report.Check(DpActive("selectionCurve1"), "the hold curve box shows it is being picked");
                      report.Check(!DpActive("selectionSurface1"), "Surface1 is no longer picked");
                      run.Hover(onFrontEdge);
                      run.Type(Qt::Key_G);
                      return true;
                  }},
                 {"G over the floor's front edge",
                  [&] {
                      report.Check(DpRows("selectionCurve1") == edgeRow,
                                   "G picked the floor's front edge (" + edgeRow + "): " + DpRows("selectionCurve1"));
                      // A hold curve takes one edge: the input is complete at
                      // once and the next edge input is asked for.
                      report.Check(!DpActive("selectionCurve1"), "the hold curve is picked");
                      if (!run.Waiting() || run.Prompt() == holdPrompt) return false;
                      report.Check(DpActive("selectionCurve2"), "the second hold curve is asked for");
                      run.Type(Qt::Key_Return);
                      return true;
                  }},
                 {"Enter with no edge picked ends the picking",
                  [&] {
                      // The second hold curve is not required: Enter alone
                      // ends its pick and leaves it empty.
                      if (run.Waiting()) return false;
                      report.Check(DpRows("selectionCurve1") == edgeRow,
                                   "the hold curve stays: " + DpRows("selectionCurve1"));
                      report.Check(DpRows("selectionCurve2") == "No Selection",
                                   "the second hold curve stays empty: " + DpRows("selectionCurve2"));
                      report.Check(zh::RunMacro("dialog Cancel\n", "test"), "dialog Cancel taken");
                      return true;
                  }}});
        // Cancelled: the supports as they were, nothing made.
        zhtest::CheckSupportsAsBefore(run.Doc(), report);
    }
    report.Finish();
}

TEST(OrvaneDialogPick, TheHoldCurveBoxOnItsPageTakesAnEdgePickedWithG)
{
    zhtest::ExpectFilletChildPasses(HoldCurveBoxChild);
}

}  // namespace
