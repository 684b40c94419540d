// What the fillet's end-to-end runs share: the one fillet definition, the
// ids of the messages the plug-in publishes, the options of a designer who
// edits features by a double click, the queued messages, the start of a
// run on a stored model and the check of its update, the double click that
// starts an edit, the fillet command an edit started and the folder a
// failed comparison writes its actual text into.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace orvane_e2e {

// The ids of the messages the plug-in publishes (offscreen they go to the
// command line, not to message boxes).
class E2eMessageRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(E2eMessageRecorder, HevKrEventSubscriber)
    E2eMessageRecorder()
    {
        Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &E2eMessageRecorder::OnMessages, 0);
    }
    ~E2eMessageRecorder() override { UnsubscribeAll(); }
    void OnMessages(HevKrEvent& event, HevKrEventSender&, int)
    {
        for (const auto& m : static_cast<HevKrErrorMessageEvent&>(event).GetMessages()) {
            if (m && m->GetId()) ids.push_back(m->GetId());
        }
    }
    int Count(const char* id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), std::string(id))); }
    std::vector<std::string> ids;
};

// The fillet command an edit started, when one runs.
inline HevKrRefPtr<RynFilletCmd> E2eRunningFillet()
{
    HevKrRefPtr<RynFilletCmd> command;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        if (auto* fillet = dynamic_cast<RynFilletCmd*>(running.Get())) command = HevKrRefPtr<RynFilletCmd>(fillet);
    }
    return command;
}

// The feature manager's one definition when it is a "HevKrXFillet" of
// status 0, each miss a fault under the label; null without exactly one.
inline HevKrFeatureDefinition* E2eOnlyFilletDefinition(const std::string& when, E2eReport& report)
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    report.Check(definitions.size() == 1, when + ": " + std::to_string(definitions.size()) + " definitions");
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    if (!d) return nullptr;
    report.Check(d->GetTypeName() == HevKrWString(u"HevKrXFillet"), when + ": not a HevKrXFillet");
    report.Check(d->GetStatus() == 0, when + ": status " + std::to_string(d->GetStatus()));
    return d;
}

// The designer works with parametric features (the creation mode's option,
// 2), as zorhost's runs write it in the global options; a missing option is
// a fault of the run.
inline void E2eParametricFeatures(E2eReport& report)
{
    HevKrRefPtr<HevKrParUIValue> creationMode =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    report.Check(static_cast<bool>(creationMode), "no feature creation mode option");
    if (creationMode) creationMode->SetInt(2);
}

// Parametric features, and a feature edited by a double click on it; a
// missing option is a fault of the run.
inline void E2eParametricFeaturesWithDoubleClick(E2eReport& report)
{
    E2eParametricFeatures(report);
    HevKrRefPtr<HevKrParUIValue> editing =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableEditFeatureDoubleClick"));
    report.Check(static_cast<bool>(editing), "no double-click editing option");
    if (editing) editing->SetBool(true);
}

// The ids of the messages queued in the plug-in's message handler, "[id]"
// each, in their order.
inline std::string E2eQueuedMessageIds()
{
    std::string queued;
    for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i)
        queued += "[" + std::string(HevKrErrorMsgHandler::Instance()->GetMessage(i)->GetId()) + "]";
    return queued;
}

// The update of the stored features ran in the document the macro opened,
// as one undo step after the `steps` the document had.
inline void E2eCheckUpdateInOneStep(const CRhinoDoc& doc, const CRhinoDoc* opened, int steps, E2eReport& report)
{
    report.Check(&doc == opened, "the update changed the document");
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the update left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
}

// The start of a child whose macro opens the stored model itself: a fresh
// folder <temp>/<name><pid> with the model file written there by the
// writer's flag, the plug-in loaded with parametric features edited by a
// double click, screenshots into shots/ and no message queued. A failure
// finishes the child.
inline void E2eStartForStoredModel(ZorPlugIn& plugIn, E2eReport& report, const std::string& name, const char* flag,
                                   const char* modelFile)
{
    const std::filesystem::path work = E2eFreshFolder(name);
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {flag, QString::fromStdString((work / modelFile).string())});
        report.Check(writer.waitForFinished(120000) && writer.exitCode() == 0, "the model writer failed");
    }
    if (!report.text.empty()) E2eFinish(report);
    E2eLoadPlugIn(plugIn, report);
    E2eParametricFeaturesWithDoubleClick(report);
    zh::SetScreenshotFolder((work / "shots").string());
    if (!report.text.empty()) E2eFinish(report);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

// A double click at the view's pixel (x, y), as a person makes it, played
// as the macro `source`: the click logs nothing.
inline void E2eDoubleClickAt(int x, int y, const std::string& source, E2eReport& report)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const std::size_t from = zh::InputLog().size();
    report.Check(E2ePlay("mouse dbl left " + at + "\nmouse up left " + at + "\n", source, nullptr),
                 "the double click logged:\n" + E2eLogSince(from));
}

// A double click at the view's pixel (x, y), as a person makes it: the
// click logs nothing and starts the edit of a fillet.
inline void E2eDoubleClickStartsAnEdit(int x, int y, E2eReport& report)
{
    E2eDoubleClickAt(x, y, "dbl.zhm", report);
    const HevKrRefPtr<RynFilletCmd> command = E2eRunningFillet();
    report.Check(command && command->IsEditMode(), "the double click started no fillet edit");
}

// Where a failed comparison leaves the actual text: ORVANE_E2E_OUT when set.
inline std::filesystem::path E2eOutFolder()
{
    const char* out = std::getenv("ORVANE_E2E_OUT");
    return out && *out ? std::filesystem::path(out) : std::filesystem::path(ORVANE_E2E_OUT_DIR);
}

}  // namespace orvane_e2e
