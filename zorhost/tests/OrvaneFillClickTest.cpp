// The fill as a person makes it in zorhost with the real plug-in: four lines
// of a square above the floor clicked in the view one after the other. While
// the picks wait for Enter the dialog's "Curves" box lists the four lines and
// its OK button is enabled; a click on OK makes the fill. Made once more with
// Enter typed before OK, the fill's surface is the same NURBS (orders, knots,
// control points and weights).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "OrvaneFilletChild.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

// The square's corners: above the floor (z = 0), in front of the post.
const ON_3dPoint kFcCorners[4] = {{-30, -75, 10}, {30, -75, 10}, {30, -35, 10}, {-30, -35, 10}};

std::string FcRows(const char* name)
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

QPushButton* FcOkButton()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* button = qobject_cast<QPushButton*>(w);
        if (button != nullptr && button->isVisible() && button->text() == QLatin1String("OK")) return button;
    }
    return nullptr;
}

// The NURBS of the one brep made since, as text; empty unless exactly one.
std::string FcMade(CRhinoDoc& doc, const std::set<const CRhinoObject*>& before)
{
    std::string out;
    int made = 0;
    for (const CRhinoObject* o : zhtest::DocumentBreps(doc)) {
        if (before.count(o) > 0) continue;
        ++made;
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        ON_NurbsSurface s;
        if (brep == nullptr || brep->m_F.Count() != 1 || !brep->m_F[0].GetNurbForm(s)) return std::string();
        char text[160];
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
    }
    return made == 1 ? out : std::string();
}

[[noreturn]] void FillClickChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        for (int k = 0; k < 4; ++k) {
            ON_3dmObjectAttributes attributes;
            attributes.SetName(ON_wString(("Side" + std::to_string(k + 1)).c_str()), true);
            run.Doc().AddCurveObject(ON_LineCurve(kFcCorners[k], kFcCorners[(k + 1) % 4]), &attributes);
        }
        std::string surfaces[2];
        for (int pass = 0; pass < 2; ++pass) {
            const bool enterFirst = pass == 1;
            const std::set<const CRhinoObject*> before = zhtest::DocumentBreps(run.Doc());
            std::vector<zhtest::FilletChild::Step> steps;
            for (int k = 0; k < 4; ++k) {
                const ON_3dPoint middle = 0.5 * (kFcCorners[k] + kFcCorners[(k + 1) % 4]);
                steps.push_back({"side " + std::to_string(k + 1) + " clicked", [&run, middle] {
                                     if (!run.Waiting()) return false;
                                     run.Click(middle);
                                     return true;
                                 }});
            }
            steps.push_back({"the four picks waiting", [&, enterFirst] {
                                 if (FcRows("selectionBoxCurves") != "Side1 | Side2 | Side3 | Side4") return false;
                                 QPushButton* ok = FcOkButton();
                                 report.Check(ok != nullptr && ok->isEnabled(),
                                              "OK is not offered while the four picks wait");
                                 if (enterFirst) {
                                     run.Type(Qt::Key_Return);
                                 }
                                 return true;
                             }});
            steps.push_back({"OK clicked", [&, enterFirst] {
                                 // Without Enter the picks still wait; after it none does.
                                 if (run.Waiting() == enterFirst) return false;
                                 QPushButton* ok = FcOkButton();
                                 if (ok == nullptr || !ok->isEnabled()) return false;
                                 QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
                                 return true;
                             }});
            steps.push_back({"the fill made", [&] { return !run.Waiting() && FcOkButton() == nullptr; }});
            report.Check(run.Run(QStringLiteral("ZorFill"), steps),
                         enterFirst ? "the fill with Enter before OK did not run through"
                                    : "the fill with OK before Enter did not run through");
            surfaces[pass] = FcMade(run.Doc(), before);
            report.Check(!surfaces[pass].empty(), enterFirst ? "Enter and OK made no one fill"
                                                             : "OK before Enter made no one fill");
        }
        report.Check(surfaces[0] == surfaces[1],
                     "OK before Enter made another surface than Enter and OK:\n" + surfaces[0] + "---\n" + surfaces[1]);
    }
    report.Finish();
}

TEST(OrvaneFillClick, OkClickedWhileThePicksWaitMakesTheFillOfEnterAndOk)
{
    zhtest::ExpectFilletChildPasses(FillClickChild);
}

}  // namespace
