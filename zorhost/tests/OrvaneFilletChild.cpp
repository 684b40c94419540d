/*
 * Drives a real host window with the plug-in loaded, inside a child process, and turns geometry
 * into mouse clicks and key presses a test can script. ExpectFilletChildPasses writes the model
 * and starts the child; there a FilletChild brings up the host and camera, and Run submits a
 * command while a timer works through the steps. World points reach the widgets through ViewPixel,
 * so picks depend on the camera the constructor set. The document queries then judge the result,
 * and failures gather in the shared ChildReport, except a failed start, which ends the process at
 * once.
 */
#include "OrvaneFilletChild.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"

namespace zhtest {

namespace {

// Leaves through _Exit, so no destructor or exit handler runs on a half-started host. The code 1
// is what makes the parent's ExitedWithCode(0) fail.
[[noreturn]] void StartFailed(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

}  // namespace

// Uses the viewport's transform as it is at the call, so a pixel kept across a camera change would
// be stale. Rounds to the nearest pixel: 12.6 gives 13, where a plain cast would give 12.
QPoint ViewPixel(CRhinoView& view, const ON_3dPoint& p)
{
    ON_Xform w2s;
    view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    const ON_3dPoint s = w2s * p;
    return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
}

// Hidden breps are included, as only deletion is tested; curves drop out because the cast gives
// null. The pointers stay the document's, and callers may compare two sets by identity to find
// what a command added.
std::set<const CRhinoObject*> DocumentBreps(CRhinoDoc& doc)
{
    std::set<const CRhinoObject*> out;
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && ON_Brep::Cast(object->Geometry()) != nullptr) out.insert(object);
    }
    return out;
}

int FilletRings(CRhinoDoc& doc)
{
    int inRing = 0;
    const double tol = 0.02;
    // 20 + 1.5 * 5 = 27.5, the radius of the contact circle on the floor; the height below is 1.5
    // * 5 = 7.5.
    const double outer = kFilletPostRadius + kFilletContactRatio * kFilletRadius;
    const double top = kFilletContactRatio * kFilletRadius;
    for (const CRhinoObject* object : DocumentBreps(doc)) {
        const ON_BoundingBox box = object->Geometry()->BoundingBox();
        // Anything reaching above 7.5 + 1 = 8.5, such as the post, is dropped before the cost of
        // meshing it.
        if (!box.IsValid() || box.m_max.z > top + 1.0) continue;
        ON_MeshParameters mp;
        mp.m_tolerance = 0.01;
        // The table hands out const objects, but meshing stores its result in the object, hence
        // the cast. The mesh tolerance of 0.01 is half of tol, which leaves room for the mesh's
        // deviation in the ring test.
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
                // One vertex outside the ring settles it for the whole object, since ring never
                // turns true again. The trimmed floor fails here by its vertices beyond 27.52.
                ring = ring && radial > kFilletPostRadius - tol && radial < outer + tol && p.z > -tol && p.z < top + tol;
                reach.Set(ON_3dPoint(p.x, p.y, p.z), true);
                ++points;
            }
        }
        // Adds 0 or 1. The extent must pass 20 on both sides in x and y, so a piece covering only
        // a quarter turn, with x from 0 to 27.5, does not count.
        inRing += ring && points > 0 && reach.m_min.x < -kFilletPostRadius && reach.m_max.x > kFilletPostRadius &&
                  reach.m_min.y < -kFilletPostRadius && reach.m_max.y > kFilletPostRadius;
    }
    return inRing;
}

FilletChild::FilletChild(const QString& model, ChildReport& report) : m_report(report)
{
    // The environment and settings paths must be in place before the Host is built, since whatever
    // is read during its start would otherwise come from the user's own folders.
    setenv("APPDATA", m_settings.path().toUtf8().constData(), 1);
    // The dialogs' own settings (where each panel was left, a window's
    // geometry, a list's columns) in the run's folder too: no run sees what
    // another left, and none writes into the settings of the person running
    // the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path() + "/config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path() + "/config");
    // Keeps a value inherited from the calling shell from reaching the plug-in.
    unsetenv("ORVANE_LIGHT");
    zorhost::HostOptions options;
    options.plugin = ZH_ORVANE_PLUGIN;
    options.model = model.toStdString();
    options.width = 1000;
    options.height = 800;
    m_host = std::make_unique<zorhost::Host>(*qApp, options);
    if (!m_host->Start() || m_host->LoadFailed()) StartFailed("zorhost did not start with the plug-in");
    m_host->Window()->show();
    QApplication::processEvents();
    m_doc = RhinoApp().ActiveDoc();
    m_top = m_host->Window()->ViewArea()->findChild<QWidget*>("Top");
    if (m_doc == nullptr || m_top == nullptr) StartFailed("no document or no Top view");
    // A first click in an empty corner makes Top the active view; then it
    // looks from the front and above.
    QTest::mouseClick(m_top, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // Repaints at once rather than at the next event, so the view has drawn before its viewport is
    // read.
    m_top->repaint();
    QApplication::processEvents();
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) StartFailed("no active view");
    // A copy: the camera changes below take effect only with SetVP.
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::parallel_view);
    vp.SetCameraLocation(ON_3dPoint(0, -300, 300));
    // Direction and up must be perpendicular: 0*0 + 1*1 + (-1)*1 = 0. From (0, -300, 300) this
    // looks straight at the origin, about 424 away and so well between the near and far planes of
    // 1 and 2000.
    vp.SetCameraDirection(ON_3dVector(0, 1, -1));
    vp.SetCameraUp(ON_3dVector(0, 1, 1));
    double aspect = 1.0;
    vp.GetScreenPortAspect(aspect);
    // Shows 160 units vertically and 160 * aspect horizontally, so that circles are not stretched
    // in a window that is not square.
    vp.SetFrustum(-80 * aspect, 80 * aspect, -80, 80, 1, 2000);
    view->ActiveViewport().SetVP(vp, true);
    m_top->repaint();
    QApplication::processEvents();
}

// The host is shut down while all members still exist. Members then go in reverse order of
// declaration, so the settings folder outlives the host.
FilletChild::~FilletChild() { m_host->Shutdown(); }

bool FilletChild::Waiting() { return m_host->Driver().WaitingLoops() >= 1; }

std::string FilletChild::Prompt()
{
    // Refreshed first, so that the prompt read is the current one; PickSurface relies on this to
    // tell one pick from the next.
    m_host->Window()->Commands()->Refresh();
    return m_host->Window()->Commands()->Prompt().toStdString();
}

std::string FilletChild::Typed()
{
    auto* typing = m_host->Window()->Commands()->findChild<QLineEdit*>();
    return typing != nullptr ? typing->text().toStdString() : "<no command line>";
}

void FilletChild::Key(Qt::Key key) { QTest::keyClick(m_top, key); }

void FilletChild::Type(Qt::Key key)
{
    auto* typing = m_host->Window()->Commands()->findChild<QLineEdit*>();
    m_report.Check(typing != nullptr, "the command line takes typing");
    if (typing != nullptr) QTest::keyClick(typing, key);
}

void FilletChild::Hover(const ON_3dPoint& p)
{
    const QPoint at = ViewPixel(*RhinoApp().ActiveView(), p);
    // A point outside the view is reported, yet the mouse event is still sent, so the run goes on
    // to its own end.
    m_report.Check(m_top->rect().contains(at), "the point shows in the view");
    QTest::mouseMove(m_top, at);
}

void FilletChild::Click(const ON_3dPoint& p)
{
    // Moves the mouse there first, as a person would, which also brings the check that the point
    // is in the view.
    Hover(p);
    QTest::mouseClick(m_top, Qt::LeftButton, Qt::NoModifier, ViewPixel(*RhinoApp().ActiveView(), p));
}

// The steps run from a timer because Submit may not return while a getter waits in its own event
// loop; the timer still fires inside that loop. Steps that remain after Submit returns are served
// by the loop below it.
bool FilletChild::Run(const QString& command, const std::vector<Step>& steps)
{
    size_t step = 0;
    bool failed = false;
    QElapsedTimer since;
    QElapsedTimer total;
    since.start();
    total.start();
    QTimer ticker;
    ticker.setInterval(250);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (failed || step >= steps.size()) return;
        if (steps[step].take()) {
            ++step;
            // Each step has its own 20 s, counted from when the one before was done.
            since.restart();
        } else if (since.elapsed() > 20000) {
            // A step that never comes ends the run: every waiting getter
            // gives up, so the command returns.
            m_report.Check(false, "the step \"" + steps[step].name + "\" never came; prompt: " + Prompt());
            failed = true;
            m_host->Driver().CloseAll();
        }
    });
    ticker.start();
    m_host->Window()->Commands()->Submit(command);
    // The minute counts from before Submit but is tested only here, once Submit has returned;
    // while it is still running, the limit per step applies.
    while (!failed && step < steps.size() && total.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Stopped before the closing below, whose event handling could otherwise set off another step.
    ticker.stop();
    if (!failed && step < steps.size()) {
        m_report.Check(false, "the steps did not end within a minute, at \"" + steps[step].name + "\"");
        failed = true;
    }
    // A getter left waiting after the last step is closed without making the run fail; the events
    // processed next let it unwind.
    if (Waiting()) m_host->Driver().CloseAll();
    QApplication::processEvents();
    return !failed;
}

// Takes the first match in table order, hidden objects included; the name must match exactly.
const CRhinoObject* NamedObject(CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && object->Attributes().Name().ToUtf8() == name) return object;
    }
    return nullptr;
}

bool NamedShown(CRhinoDoc& doc, const char* name)
{
    const CRhinoObject* object = NamedObject(doc, name);
    return object != nullptr && object->IsVisible();
}

void CheckSupportsAsBefore(CRhinoDoc& doc, ChildReport& report)
{
    // The count of two rules out a leftover brep, and the names rule out that one of the supports
    // was swapped for something else.
    report.Check(DocumentBreps(doc).size() == 2 && NamedObject(doc, "Floor") != nullptr &&
                     NamedObject(doc, "Post") != nullptr,
                 "after Cancel the floor and the post, and nothing else");
    report.Check(NamedShown(doc, "Floor"), "after Cancel the floor shows");
    report.Check(NamedShown(doc, "Post"), "after Cancel the post shows");
}

// Visibility is not looked at, so callers that need a shown box test it themselves. The first
// widget of that name decides: if it is no item view, the answer is null.
QAbstractItemView* DialogBox(const char* name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String(name)) return qobject_cast<QAbstractItemView*>(w);
    }
    return nullptr;
}

void ClickBoxLater(ChildReport& report, const char* name)
{
    QAbstractItemView* box = DialogBox(name);
    report.Check(box != nullptr && box->isVisible(), std::string("the box ") + name + " shows");
    if (box == nullptr) return;
    // With the box as context object, the click is dropped if the box is destroyed before the
    // timer fires.
    QTimer::singleShot(0, box, [box] {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->viewport()->rect().center());
        // The events of the next moments are handled before the pick the
        // click ended has unwound, as on a loaded machine: the idle call
        // the click asked for then comes while that pick still waits, and
        // the new pick must start all the same.
        QElapsedTimer moment;
        moment.start();
        while (moment.elapsed() < 5) QApplication::processEvents();
    });
}

// The steps keep references to run and prompts, so both must outlive them; the point and the
// strings are copied.
std::vector<FilletChild::Step> PickSurface(FilletChild& run, std::vector<std::string>& prompts, const char* nth,
                                           const ON_3dPoint& over, const char* what, PickBy by)
{
    const auto enter = [&run, by] {
        if (by == PickBy::TypedKeys) {
            run.Type(Qt::Key_Return);
        } else {
            run.Key(Qt::Key_Return);
        }
        return true;
    };
    const auto pick = [&run, &prompts, over, by] {
        // After the first pick's Enter its prompt may still show for a while. Waiting for a
        // different one keeps the second pick from landing in the first selection.
        if (!run.Waiting() || (!prompts.empty() && run.Prompt() == prompts.back())) return false;
        prompts.push_back(run.Prompt());
        if (by == PickBy::Click) {
            run.Click(over);
            return true;
        }
        // F acts on what lies under the mouse, so the mouse has to be there before the key.
        run.Hover(over);
        if (by == PickBy::TypedKeys) {
            run.Type(Qt::Key_F);
        } else {
            run.Key(Qt::Key_F);
        }
        return true;
    };
    const std::string picked = by == PickBy::Click ? std::string("the ") + what + " clicked"
                                                   : std::string("F over the ") + what;
    return {{std::string("the ") + nth + " surface asked for", pick}, {picked, enter}};
}

std::vector<FilletChild::Step> PickFloorAndPost(FilletChild& run, std::vector<std::string>& prompts, PickBy by)
{
    // Both picks share prompts, which is how the second recognises the first one's prompt; after a
    // full run two entries have been added.
    return Steps({PickSurface(run, prompts, "first", FloorPoint(), "floor", by),
                  PickSurface(run, prompts, "second", PostPoint(), "post", by)});
}

FilletChild::Step PressWhenDone(FilletChild& run, ChildReport& report, const std::string& name, const char* button)
{
    // The button pointer is kept until the step runs, so pass a literal. "OK" gives the macro
    // "dialog OK" with a line end; a refused macro is reported, but the step still counts as done.
    return {name, [&run, &report, button] {
                if (run.Waiting()) return false;
                const std::string macro = std::string("dialog ") + button + "\n";
                report.Check(zh::RunMacro(macro, "test"), std::string("dialog ") + button + " taken");
                return true;
            }};
}

std::vector<FilletChild::Step> Steps(std::initializer_list<std::vector<FilletChild::Step>> parts)
{
    std::vector<FilletChild::Step> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

void ExpectFilletChildPasses(void (*child)(const QString& model))
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.path() + "/post-on-floor.zh3dm";
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, {"--post-on-floor", model});
    ASSERT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0) << "the demo writer";
    // In this style the child starts the test program afresh and runs the test up to the
    // EXPECT_EXIT, so the host never starts in a forked copy of a process with threads. The child
    // therefore writes a model of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child function must end the process itself; merely returning counts as a failure.
    EXPECT_EXIT(child(model), ::testing::ExitedWithCode(0), "");
}

}  // namespace zhtest
