// What zorhost's macro runs in a window share: the run's fresh folder, the
// listener that looks at what each item did when the next one comes, and
// for the highlight runs the model written by the model writer and the play
// of the macro that judges every undo and redo of the analysis against the
// objects' bytes as opened and checks that the saved model reopens with its
// ids and bytes.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostRailStripes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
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
    // The dialogs' own settings in the run's folder too (see ZwrPrepareWindowRun).
    if (!QDir().mkpath(folder + "/config")) return false;
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/config");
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

// The command dialogs showing now, as windows or in their panels beside
// the views.
inline std::vector<QWidget*> ZmrShownCommandDialogs()
{
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible() && w->objectName().startsWith(QStringLiteral("CmdDlg"))) shown.push_back(w);
    }
    return shown;
}

// Writes the macro file `macro` with `tail` after it into `script`, for a
// run that does more after the macro's own items.
inline void ZmrWriteScriptWithTail(const char* macro, const std::string& script, const char* tail)
{
    std::ifstream in(macro, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    text += tail;
    std::ofstream(script, std::ios::binary) << text;
}

// A double click of the left button at the view's pixel, as a person makes
// it, each item run at the top level with the idle work after it.
inline void ZmrDoubleClickAt(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const zh::MacroParseResult click = zh::ParseMacro("mouse dbl left " + at + "\nmouse up left " + at + "\n", "dbl");
    for (const zh::InputItem& c : click.items) {
        zh::RunTopLevelItem(c);
        zh::App::RunIdle();
    }
}

// Whether writing the document again gives the bytes of the saved file.
inline bool ZmrWritesTheSavedBytes(CRhinoDoc& doc, const char* saved)
{
    std::vector<std::uint8_t> again;
    std::ifstream in(saved, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    return zh::WriteDocumentBytes(doc, again) && !file.empty() && std::string(again.begin(), again.end()) == file;
}

// The check after the undo of the macro's line `line`: every object's
// bytes as `before` holds them.
inline std::function<void(CRhinoDoc&)> ZmrUndoCheck(const std::map<std::string, std::string>& before, int line,
                                                    std::vector<std::string>& faults)
{
    return [&before, line, &faults](CRhinoDoc& d) {
        if (orvane_test::ObjectBytes(d) != before)
            faults.push_back("the undo of line " + std::to_string(line) + " does not give back every object's bytes");
    };
}

// The check after the redo of the macro's line `line`: every object's
// bytes as `after` holds them; then they are what the next undo gives back.
inline std::function<void(CRhinoDoc&)> ZmrRedoCheck(std::map<std::string, std::string>& before,
                                                    const std::map<std::string, std::string>& after, int line,
                                                    std::vector<std::string>& faults)
{
    return [&before, &after, line, &faults](CRhinoDoc& d) {
        if (orvane_test::ObjectBytes(d) != after)
            faults.push_back("the redo of line " + std::to_string(line) + " does not bring the ids and bytes back");
        before = after;
    };
}

// The check after the open of the saved file `saved` from the document
// `doc`: a new document (`reopened` tells) with the ids and bytes of
// `beforeSave`, judged by `also` (when given), that writes the saved file's
// bytes again.
inline std::function<void(CRhinoDoc&)> ZmrReopenCheck(const CRhinoDoc& doc,
                                                      const std::map<std::string, std::string>& beforeSave,
                                                      const char* saved, bool& reopened,
                                                      std::vector<std::string>& faults,
                                                      std::function<void(CRhinoDoc&)> also = nullptr)
{
    return [&beforeSave, saved, &reopened, &faults, also, serial = doc.RuntimeSerialNumber()](CRhinoDoc& d) {
        reopened = d.RuntimeSerialNumber() != serial;
        if (!reopened) faults.push_back("the model was not opened as a new document");
        if (orvane_test::ObjectBytes(d) != beforeSave)
            faults.push_back("the reopened objects' ids or bytes differ from the saved ones");
        if (also) also(d);
        if (!ZmrWritesTheSavedBytes(d, saved)) faults.push_back("save, open and save again do not give the same bytes");
    };
}

// Plays the started host's macro that builds the stored features by
// "!ZorUpdateAll", saves the model and reopens it as `reopenedModel` (the
// start of the open's line). `onItem` (when given) hears every item first;
// `afterUpdate` and `afterReopen` judge the document once the update and
// the reopen have run. The reopened objects must have the ids and bytes of
// the save. Sets the run's `updated`, `reopened` and `exitCode`; what fails
// goes into its `faults`.
template <class Run>
void ZmrPlayUpdateAndReopen(zorhost::Host& host, Run& run, const std::string& reopenedModel,
                            const std::function<void(CRhinoDoc&, const std::string&)>& onItem,
                            const std::function<void(CRhinoDoc&)>& afterUpdate,
                            const std::function<void(CRhinoDoc&)>& afterReopen)
{
    std::map<std::string, std::string> beforeSave;
    std::function<void(CRhinoDoc&)> pending;
    ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem&, const std::string& what) {
        if (onItem) onItem(*doc, what);
        if (what == "!ZorUpdateAll") {
            pending = [&](CRhinoDoc& d) {
                run.updated = true;
                afterUpdate(d);
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open " + reopenedModel, 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    run.faults.push_back("the reopened objects' ids or bytes differ from the saved ones");
                afterReopen(d);
            };
        }
    });
    run.exitCode = host.Exec();
    ZmrStopListening(pending);
    if (!run.updated) run.faults.push_back("the update did not run");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
}

}  // namespace zorhost_test
