// Keys typed in a view while the plug-in's selection waits reach its key
// picking through the plug-in's message filter, in zorhost with the real
// plug-in: the fillet between the demo's floor and post made with the mouse
// resting over each surface, a letter key picking it and Enter ending each
// selection, then OK. The fillet's surface inputs take surfaces only, so the
// edge key G picks nothing there and the surface key F picks. The test runs
// zorhost's window code and the plug-in in a child process of its own
// (offscreen): the plug-in loads once per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/win/win_api.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"

namespace {

// The demo's post: radius 20 about the z axis, standing on the floor z = 0;
// the fillet's radius 5 at the default continuity meets the floor at
// R + 1.5 r and the post at 1.5 r above the floor.
constexpr double kKpPostRadius = 20.0;
constexpr double kKpRadius = 5.0;
constexpr double kKpContactRatio = 1.5;

// The pixel of a world point in the view.
QPoint KpPixel(CRhinoView& view, const ON_3dPoint& p)
{
    ON_Xform w2s;
    view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    const ON_3dPoint s = w2s * p;
    return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
}

std::set<const CRhinoObject*> KpBreps(CRhinoDoc& doc)
{
    std::set<const CRhinoObject*> out;
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && ON_Brep::Cast(object->Geometry()) != nullptr) out.insert(object);
    }
    return out;
}

[[noreturn]] void KeyPickChild(const QString& model)
{
    QTemporaryDir settings;
    setenv("APPDATA", settings.path().toUtf8().constData(), 1);
    unsetenv("ORVANE_LIGHT");
    zhtest::ChildReport report;
    {
        zorhost::HostOptions options;
        options.plugin = ZH_ORVANE_PLUGIN;
        options.model = model.toStdString();
        options.width = 1000;
        options.height = 800;
        zorhost::Host host(*qApp, options);
        if (!host.Start() || host.LoadFailed()) {
            std::fprintf(stderr, "zorhost did not start with the plug-in\n");
            std::_Exit(1);
        }
        host.Window()->show();
        QApplication::processEvents();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        QWidget* top = host.Window()->ViewArea()->findChild<QWidget*>("Top");
        if (doc == nullptr || top == nullptr) {
            std::fprintf(stderr, "no document or no Top view\n");
            std::_Exit(1);
        }
        // A first click in an empty corner makes Top the active view; then
        // it looks from the front and above, so that the floor in front of
        // the post and the post's front both face it.
        QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        top->repaint();
        QApplication::processEvents();
        CRhinoView* view = RhinoApp().ActiveView();
        if (view == nullptr) {
            std::fprintf(stderr, "no active view\n");
            std::_Exit(1);
        }
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(ON::parallel_view);
        vp.SetCameraLocation(ON_3dPoint(0, -300, 300));
        vp.SetCameraDirection(ON_3dVector(0, 1, -1));
        vp.SetCameraUp(ON_3dVector(0, 1, 1));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        vp.SetFrustum(-80 * aspect, 80 * aspect, -80, 80, 1, 2000);
        view->ActiveViewport().SetVP(vp, true);
        top->repaint();
        QApplication::processEvents();

        report.Check(KpBreps(*doc).size() == 2, "the floor and the post");
        const ON_3dPoint onFloor(0, -45, 0);
        const ON_3dPoint onPost(0, -kKpPostRadius, 35);

        // What the person does, step by step, each once the step before has
        // been taken in; a key a quarter of a second after the one before
        // (a key held within 0.2 s is its auto-repeat).
        zorhost::QtInputDriver& driver = host.Driver();
        std::vector<std::string> prompts;
        int step = 0;
        bool done = false;
        QElapsedTimer since;
        since.start();
        const auto waiting = [&driver] { return driver.WaitingLoops() >= 1; };
        const auto prompt = [&host] {
            host.Window()->Commands()->Refresh();
            return host.Window()->Commands()->Prompt().toStdString();
        };
        const auto key = [top](Qt::Key k) { QTest::keyClick(top, k); };
        const auto hover = [&](const ON_3dPoint& p) {
            const QPoint at = KpPixel(*RhinoApp().ActiveView(), p);
            report.Check(top->rect().contains(at), "the point shows in the view");
            QTest::mouseMove(top, at);
        };
        // A step that never comes ends the run: every waiting getter gives
        // up, so the command returns and the child reports.
        const auto abandon = [&](const std::string& why) {
            report.Check(false, why);
            done = true;
            driver.CloseAll();
        };
        QTimer ticker;
        ticker.setInterval(250);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            switch (step) {
            case 0:  // the first surface asked for
                if (!waiting()) {
                    if (since.elapsed() > 20000) abandon("no selection started");
                    return;
                }
                prompts.push_back(prompt());
                hover(onFloor);
                key(Qt::Key_G);
                break;
            case 1:
                // An edge is no surface: nothing was picked, the same
                // selection still waits.
                report.Check(waiting() && prompt() == prompts[0], "G picks nothing for a surface input: " + prompt());
                key(Qt::Key_F);
                break;
            case 2:
                report.Check(waiting(), "the first selection waits for more after F");
                key(Qt::Key_Return);
                break;
            case 3:  // the second surface asked for
                if (!waiting() || prompt() == prompts[0]) {
                    if (since.elapsed() > 20000) abandon("the second selection never came: " + prompt());
                    return;
                }
                prompts.push_back(prompt());
                hover(onPost);
                key(Qt::Key_F);
                break;
            case 4:
                key(Qt::Key_Return);
                break;
            case 5:  // both surfaces given: the dialog waits for OK
                if (waiting()) {
                    if (since.elapsed() > 20000) abandon("a selection still waits after the second Enter: " + prompt());
                    return;
                }
                report.Check(zh::RunMacro("dialog OK\n", "test"), "dialog OK taken");
                done = true;
                break;
            default:
                done = true;
                return;
            }
            ++step;
        });
        ticker.start();
        host.Window()->Commands()->Submit("ZorFillet");
        while (!done && since.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ticker.stop();
        report.Check(done, "the steps ended, at step " + std::to_string(step));
        report.Check(prompts.size() == 2 && prompts[0] != prompts[1], "two selections, each with its prompt");

        // The fillet: one object all of whose mesh points lie in the ring
        // between the contact circles, going all round the post (the
        // trimmed supports, replaced in place, reach beyond it).
        int inRing = 0;
        const double tol = 0.02;
        for (const CRhinoObject* object : KpBreps(*doc)) {
            const ON_BoundingBox box = object->Geometry()->BoundingBox();
            if (!box.IsValid() || box.m_max.z > kKpContactRatio * kKpRadius + 1.0) continue;
            ON_MeshParameters mp;
            mp.m_tolerance = 0.01;
            const_cast<CRhinoObject*>(object)->CreateMeshes(ON::analysis_mesh, mp, false);
            ON_SimpleArray<const ON_Mesh*> meshes;
            object->GetMeshes(ON::analysis_mesh, meshes);
            int points = 0;
            bool ring = meshes.Count() > 0;
            ON_BoundingBox reach;
            for (int m = 0; m < meshes.Count(); ++m) {
                for (int i = 0; i < meshes[m]->m_V.Count(); ++i) {
                    const ON_3fPoint& p = meshes[m]->m_V[i];
                    const double radial = std::hypot(p.x, p.y);
                    ring = ring && radial > kKpPostRadius - tol && radial < kKpPostRadius + kKpContactRatio * kKpRadius + tol &&
                           p.z > -tol && p.z < kKpContactRatio * kKpRadius + tol;
                    reach.Set(ON_3dPoint(p.x, p.y, p.z), true);
                    ++points;
                }
            }
            inRing += ring && points > 0 && reach.m_min.x < -kKpPostRadius && reach.m_max.x > kKpPostRadius &&
                      reach.m_min.y < -kKpPostRadius && reach.m_max.y > kKpPostRadius;
        }
        report.Check(inRing == 1, "one fillet made round the post (" + std::to_string(inRing) + ")");
        host.Shutdown();
    }
    report.Finish();
}

TEST(OrvaneKeyPick, LetterKeysPickAndEnterEndsEachSelectionOfTheFillet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.path() + "/post-on-floor.zh3dm";
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, {"--post-on-floor", model});
    ASSERT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0) << "the demo writer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(KeyPickChild(model), ::testing::ExitedWithCode(0), "");
}

}  // namespace
