// Picks waiting for Enter, played headless on construction.zh3dm with the
// plug-in and its Qt dialogs linked in: while the curves of a fill are
// picked and Enter is not given yet, the dialog's "Curves" box lists them
// as it does after Enter and OK is offered; OK given then makes the surface
// that Enter followed by OK makes. Each member of the table picks the four
// sides in its own order and is played twice, once with Enter before OK and
// once without; the two surfaces' control points, weights and knots must be
// equal. A cancel while picks wait leaves the box empty and the model as it
// was. The surface and curve joins, whose boxes take several picks too,
// make with OK before Enter what they make after Enter. The run is a child
// process: the plug-in loads once per process.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynFillOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include <map>
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eDefinitionsOf;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;

// The rows of the visible item view of that name, joined by " | ".
std::string PwBoxRows(const char* name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<QAbstractItemView*>(w);
        if (box == nullptr || box->objectName() != QLatin1String(name) || box->model() == nullptr ||
            !box->isVisible())
            continue;
        std::string out;
        for (int r = 0; r < box->model()->rowCount(); ++r) {
            if (r > 0) out += " | ";
            out += box->model()->data(box->model()->index(r, 0)).toString().toStdString();
        }
        return out;
    }
    return "<no box>";
}

// Whether a visible button reading "OK" is enabled; "<no OK>" without one.
std::string PwOkState()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* button = qobject_cast<QPushButton*>(w);
        if (button != nullptr && button->isVisible() && button->text() == QLatin1String("OK")) return button->isEnabled() ? "on" : "off";
    }
    return "<no OK>";
}

// The fill's surface: its knots, control points and weights, as text.
std::string PwFillSurface(E2eReport& report, const std::string& when)
{
    const std::vector<HevKrFeatureDefinition*> fills = E2eDefinitionsOf<RynFillOperator>();
    report.Check(fills.size() == 1, when + ": " + std::to_string(fills.size()) + " fills instead of one");
    if (fills.size() != 1) return std::string();
    const CRhinoObject* o = E2eResultObject(fills[0]);
    const ON_Brep* brep = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    report.Check(brep && brep->m_F.Count() == 1, when + ": the fill has no one-face result");
    if (!brep || brep->m_F.Count() != 1) return std::string();
    ON_NurbsSurface s;
    report.Check(brep->m_F[0].GetNurbForm(s) != 0, when + ": the fill's face has no NURBS form");
    std::string out;
    char text[128];
    for (int dir = 0; dir < 2; ++dir) {
        out += "order " + std::to_string(s.Order(dir)) + " knots";
        for (int k = 0; k < s.KnotCount(dir); ++k) {
            std::snprintf(text, sizeof text, " %.17g", s.Knot(dir, k));
            out += text;
        }
        out += "\n";
    }
    for (int i = 0; i < s.CVCount(0); ++i) {
        for (int j = 0; j < s.CVCount(1); ++j) {
            ON_4dPoint p;
            s.GetCV(i, j, p);
            std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g\n", p.x, p.y, p.z, p.w);
            out += text;
        }
    }
    return out;
}

std::string PwPicks(const std::vector<int>& order)
{
    std::string out;
    for (int side : order) out += "pick FillSide" + std::to_string(side) + "\n";
    return out;
}

[[noreturn]] void PicksWaitingRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-picks-waiting-",
                                                   "construction.zh3dm", "--construction");
    if (!doc) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);

    // What the box and OK show when each item is handed out, recorded for
    // the "dialog OK" and "!" items, which come while the picks wait.
    std::vector<std::string> seen;
    zh::SetMacroItemListener([&seen](const zh::InputItem& item) {
        if (item.kind == zh::InputKind::Dialog || item.kind == zh::InputKind::Cancel)
            seen.push_back(PwBoxRows("selectionBoxCurves") + " / OK " + PwOkState());
    });

    const std::vector<std::vector<int>> orders = {{1, 2, 3, 4}, {3, 4, 1, 2}, {2, 1, 4, 3}};
    for (const std::vector<int>& order : orders) {
        std::string name;
        for (int side : order) name += std::to_string(side);
        const std::string picks = PwPicks(order);
        // With Enter first, as before.
        seen.clear();
        zh::RunMacro("!ZorFill\n" + picks + "enter\ndialog OK\n", "enter-" + name);
        const std::string withEnter = PwFillSurface(report, "order " + name + " with Enter");
        zh::RunMacro("!_Undo\n", "undo");
        // OK while the four picks wait.
        seen.clear();
        const std::size_t logStart = zh::InputLog().size();
        const bool clean = zh::RunMacro("!ZorFill\n" + picks + "dialog OK\n", "ok-" + name);
        report.Check(clean, "order " + name + ": OK before Enter was refused or logged: " +
                               orvane_e2e::E2eLogSince(logStart));
        std::string expected;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0) expected += " | ";
            expected += "FillSide" + std::to_string(order[k]);
        }
        report.Check(!seen.empty() && seen.front() == expected + " / OK on",
                     "order " + name + ": while the picks wait the box and OK show " +
                         (seen.empty() ? std::string("nothing") : seen.front()) + " instead of " + expected +
                         " / OK on");
        const std::string withoutEnter = PwFillSurface(report, "order " + name + " with OK before Enter");
        report.Check(!withEnter.empty() && withEnter == withoutEnter,
                     "order " + name + ": OK before Enter made another surface:\n" + withEnter + "---\n" +
                         withoutEnter);
        zh::RunMacro("!_Undo\n", "undo");
        report.Check(orvane_test::ObjectBytes(*doc) == opened, "order " + name + ": the undo does not give the model back");
    }

    // Other dialogs whose boxes take several picks: the surface join and
    // the curve join give with OK before Enter the objects they give after
    // Enter, byte for byte but for their new ids.
    struct Other {
        const char* name;
        const char* picks;
        const char* settings;
    };
    const Other others[] = {
        {"surface join", "!ZorJoin\npick JoinLeft\npick JoinRight\n", "set CreateFeature=2\nset RemoveInput=1\n"},
        {"curve join", "!ZorCurveJoin\npick CurveA\npick CurveB\n", "set CreateFeature=2\n"},
    };
    auto named = [](const char* name) {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(name), true);
        return attributes;
    };
    for (int k = 0; k < 2; ++k) {
        ON_NurbsSurface square(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; ++dir)
            for (int i = 0; i < 2; ++i) square.SetKnot(dir, i, static_cast<double>(i));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) square.SetCV(i, j, ON_3dPoint(500.0 + 10.0 * (k + i), 10.0 * j, 0.0));
        ON_Brep brep;
        brep.NewFace(square);
        const ON_3dmObjectAttributes attributes = named(k == 0 ? "JoinLeft" : "JoinRight");
        doc->AddBrepObject(brep, &attributes);
    }
    const ON_3dmObjectAttributes a = named("CurveA"), b = named("CurveB");
    doc->AddCurveObject(ON_LineCurve(ON_3dPoint(500, 50, 0), ON_3dPoint(510, 50, 0)), &a);
    doc->AddCurveObject(ON_LineCurve(ON_3dPoint(510, 50, 0), ON_3dPoint(510, 60, 0)), &b);
    const std::map<std::string, std::string> withInputs = orvane_test::ObjectBytes(*doc);
    auto made = [&](const std::map<std::string, std::string>& before) {
        std::vector<std::string> out;
        for (const auto& [id, bytes] : orvane_test::ObjectBytes(*doc)) {
            if (before.count(id) == 0) out.push_back(bytes.substr(20));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Other& o : others) {
        const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*doc);
        zh::RunMacro(std::string(o.picks) + "enter\n" + o.settings + "dialog OK\n", std::string("enter-") + o.name);
        const std::vector<std::string> withEnter = made(before);
        zh::RunMacro("!_Undo\n", "undo");
        seen.clear();
        const std::size_t logStart = zh::InputLog().size();
        const bool clean = zh::RunMacro(std::string(o.picks) + o.settings + "dialog OK\n", std::string("ok-") + o.name);
        report.Check(clean, std::string(o.name) + ": OK before Enter was refused or logged: " +
                                orvane_e2e::E2eLogSince(logStart));
        const std::vector<std::string> withoutEnter = made(before);
        report.Check(!withEnter.empty() && withEnter == withoutEnter,
                     std::string(o.name) + ": OK before Enter made " + std::to_string(withoutEnter.size()) +
                         " objects, Enter and OK " + std::to_string(withEnter.size()) + ", or other ones");
        zh::RunMacro("!_Undo\n", "undo");
        report.Check(orvane_test::ObjectBytes(*doc) == withInputs,
                     std::string(o.name) + ": the undo does not give the model back");
    }

    // Escape while two picks wait: the box lists them, then the command
    // ends and leaves nothing.
    seen.clear();
    zh::RunMacro("!ZorFill\npick FillSide1\npick FillSide2\n!\n!\n", "cancelled");
    report.Check(!seen.empty() && seen.front().rfind("FillSide1 | FillSide2 / ", 0) == 0,
                 "two picks waiting: the box shows " + (seen.empty() ? std::string("nothing") : seen.front()));
    report.Check(E2eDefinitionsOf<RynFillOperator>().empty(), "the cancelled fill left a feature");
    report.Check(orvane_test::ObjectBytes(*doc) == withInputs, "the cancelled fill changed the model");
    zh::SetMacroItemListener(nullptr);
    E2eFinish(report);
}

TEST(PicksWaitingRun, OkWhilePicksWaitShowsThemAndMakesTheSurfaceOfEnterThenOk)
{
    EXPECT_EXIT(PicksWaitingRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
