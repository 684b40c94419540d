// What zorhost's macro runs in a window share: the run's fresh folder, the
// listener that looks at what each item did when the next one comes, and
// for the highlight runs the model written by the model writer and the play
// of the macro that judges every undo and redo of the analysis against the
// objects' bytes as opened and checks that the saved model reopens with its
// ids and bytes.
#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostRailStripes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "zorhost/Host.h"

namespace zorhost_test {

// The run's folder: a fresh temporary one with shots/ and appdata/
// (APPDATA points there). False when it cannot be made.
inline bool ZmrPrepareFolder(QTemporaryDir& dir, QString& folder)
{
    if (!dir.isValid()) return false;
    folder = dir.path();
    if (!QDir().mkpath(folder + "/shots") || !QDir().mkpath(folder + "/appdata/ZorSettings")) return false;
    qputenv("APPDATA", (folder + "/appdata").toUtf8());
    return true;
}

// The projection of the active view, as a screenshot now takes it, noted
// into `into` (left as it was without a view).
inline void ZmrNoteActiveProjection(ZrsProjection& into)
{
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view) into = ZrsNoteProjection(view->ActiveViewport().VP());
}

// Listens to the macro's items. The listener hears each item before it
// runs, so what an item did is looked at when the next one comes: with a
// document, the check the previous item left in `pending` is run and
// cleared first, then `onItem` hears the item (and how the macro writes it)
// with the document, never null.
inline void ZmrListen(std::function<void(CRhinoDoc&)>& pending,
                      std::function<void(CRhinoDoc*, const zh::InputItem&, const std::string&)> onItem)
{
    zh::SetMacroItemListener([&pending, onItem](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (!doc) return;
        if (pending) {
            const std::function<void(CRhinoDoc&)> check = pending;
            pending = nullptr;
            check(*doc);
        }
        onItem(doc, item, zh::WriteMacroItem(item));
    });
}

// Stops listening once the run has ended; a check still pending is run on
// the active document.
inline void ZmrStopListening(std::function<void(CRhinoDoc&)>& pending)
{
    zh::SetMacroItemListener(nullptr);
    if (pending && RhinoApp().ActiveDoc()) pending(*RhinoApp().ActiveDoc());
}

// Plays the started host's macro to its end and stops listening (a check
// still pending runs); each line the host logged from `logged` on is a
// fault. Answers the exit code.
template <class Fault>
int ZmrPlayToEnd(zorhost::Host& host, std::function<void(CRhinoDoc&)>& pending, std::size_t logged, const Fault& fault)
{
    const int exitCode = host.Exec();
    ZmrStopListening(pending);
    for (std::size_t i = logged; i < zh::InputLog().size(); ++i) fault("logged: " + zh::InputLog()[i]);
    return exitCode;
}

// Plays the macro of the options in zorhost and answers its exit code. The
// listener tells `onItem` (when given) each item, as the macro writes it,
// before it runs (with the document as the previous items left it). On the way: an undo or
// redo must leave the objects' bytes as they were opened (judged when the
// next item comes, or when the run has ended), the macro must reopen the
// model, and the reopened document must hold `objectCount` objects with the
// ids and bytes they had before the save and when opened. What fails goes
// into `faults`. A host that does not start is only answered by its code.
inline int ZmrPlayMacro(const zorhost::HostOptions& options, std::size_t objectCount,
                        std::vector<std::string>& faults,
                        const std::function<void(CRhinoDoc&, const std::string&)>& onItem = nullptr)
{
    zorhost::Host host(*qApp, options);
    if (!host.Start()) return host.Exec();
    std::map<std::string, std::string> opened, beforeSave;
    bool reopened = false;
    std::function<void(CRhinoDoc&)> pending;
    ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem&, const std::string& what) {
        if (opened.empty()) opened = orvane_test::ObjectBytes(*doc);
        if (onItem) onItem(*doc, what);
        if (what == "!_Undo" || what == "!_Redo") {
            pending = [&, what](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != opened) faults.push_back(what + " of the analysis changed the objects");
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = true;
        }
    });
    const int exitCode = host.Exec();
    ZmrStopListening(pending);
    if (!reopened) faults.push_back("the macro did not reopen the model");
    if (RhinoApp().ActiveDoc()) {
        const std::map<std::string, std::string> now = orvane_test::ObjectBytes(*RhinoApp().ActiveDoc());
        if (now.size() != objectCount || now != beforeSave || now != opened)
            faults.push_back("the reopened objects' ids or bytes differ");
    }
    host.Shutdown();
    return exitCode;
}

// Writes the model file `model` into the folder with the model writer's
// flag and answers `runTheMacro(folder)`, called with the folder as the
// current one. A writer that fails gives a run with only that fault.
template <class Run, class RunTheMacro>
Run ZmrWriteAndPlay(const QString& folder, const char* model, const char* flag, RunTheMacro runTheMacro)
{
    const std::string path = (folder + "/" + model).toStdString();
    if (std::system((std::string(ZH_WRITE_DEMO) + " " + flag + " '" + path + "' >/dev/null").c_str()) != 0) {
        Run failed;
        failed.faults.push_back(std::string("the model writer failed with ") + flag);
        return failed;
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    Run run = runTheMacro(folder);
    QDir::setCurrent(before);
    return run;
}

}  // namespace zorhost_test
