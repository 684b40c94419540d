// Test support for the commands: a stub operator (the shared copy operator
// with the values the command base writes), a dialog double that records what
// the command asks of it and takes "dialog" and "set" items of the macro
// host, a stub command and its creator, doubles of the selection agent, the
// view controller and the feature display, and a fixture with a fresh
// stand-in document and a starter that runs nothing.
#pragma once

#include "framework/HevKrCommandStack.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrTransaction.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeatureRep.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneTestFeatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CommandTest {

// The copy operator with the values the command base reads and writes.
class StubOperator : public FeatureTreeTest::CopyOperator {
    HEVKR_DECLARE_CLASS(StubOperator, FeatureTreeTest::CopyOperator)
    explicit StubOperator(std::string tag = "stub") : CopyOperator(std::move(tag)) {
        HevKrParList* list = GetParameterList();
        auto task = HevKrMakeRef<HevKrParValue>(HevKrWString(u"TaskState"), HevKrParKindInt);
        list->AddParameter(task);
        auto toggle = HevKrMakeRef<HevKrParValue>(HevKrWString(u"UndoRedoToggle"), HevKrParKindBool);
        list->AddParameter(toggle);
        auto key = HevKrMakeRef<HevKrParValue>(HevKrWString(u"FeatureConfigKey"), HevKrParKindInt);
        list->AddParameter(key);
    }
    // The feature type the test feature creator knows.
    HevKrWString GetFeatureType() const override { return HevKrWString(u"Copy"); }
};

// The presenter side of a dialog: records what the command asks and turns
// the macro host's "dialog" items into the dialog's action events and "set"
// items into parameter values.
class DialogDouble : public HevKrUIDialog, public zh::DialogTarget {
    HEVKR_DECLARE_CLASS(DialogDouble, HevKrUIDialog)
    explicit DialogDouble(const HevKrRefPtr<HevKrParList>& parameters) : HevKrUIDialog(parameters) {
        zh::RegisterDialogTarget(this);
    }
    ~DialogDouble() override { zh::UnregisterDialogTarget(this); }

    void Disconnect() override {
        HevKrUIDialog::Disconnect();
        zh::UnregisterDialogTarget(this);
    }
    bool ValidateSelection() override {
        ++validations;
        return true;
    }

    // The dialog's own buttons: step kind 0, task state 0, build kind 2.
    void PressApply() {
        HevKrUIApplyEvent event;
        Publish(event, 0);
    }
    // The build the dialog runs by itself once its inputs are complete: a
    // preview to the designer, on the Apply path.
    void PressImplicitApply() {
        HevKrUIApplyEvent event;
        event.implicitAction = true;
        Publish(event, 0);
    }
    void PressOK() {
        HevKrUIOKEvent event;
        Publish(event, 0);
    }
    void PressPreview(int taskState) {
        HevKrUIPreviewEvent event;
        event.taskState = taskState;
        Publish(event, 0);
    }
    void PressCancel() { Publish(HevKrUICancelEvent(), 0); }
    void Close() { Publish(HevKrUIDlgCloseEvent(), 0); }

    bool OnDialogItem(const zh::InputItem& item) override {
        HevKrRefPtr<HevKrUIDialog> held(this);
        if (item.kind == zh::InputKind::Dialog) {
            if (item.name == "Apply") {
                PressApply();
            } else if (item.name == "OK") {
                PressOK();
            } else if (item.name == "Preview") {
                PressPreview(0);
            } else if (item.name == "Cancel") {
                PressCancel();
            } else if (item.name == "Close") {
                Close();
            } else {
                return false;
            }
            return true;
        }
        if (item.kind == zh::InputKind::Set && GetParameterList() != nullptr) {
            HevKrRefPtr<HevKrParValue> value;
            GetParameterList()->FindValue(HevKrWString(item.name.c_str()), value, -1);
            if (!value || value->GetKind() != HevKrParKindDouble) {
                return false;
            }
            double number = 0;
            if (!zh::ParseMacroNumber(item.value, number)) {
                return false;
            }
            value->SetDouble(number);
            return true;
        }
        return false;
    }

    int validations = 0;
};

// A feature command over an operator (the stub operator by default).
class StubCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(StubCommand, HevKrCommand)
    explicit StubCommand(const HevKrRefPtr<FeatureTreeTest::CopyOperator>& op, bool analysis = false)
        : HevKrCommand(HevKrWString(u"Stub")), analysisCommand(analysis) {
        if (analysis) {
            m_keepsOtherCommands = 1;
            m_usesTransactions = false;
        }
        SetBuildOperator(op);
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<DialogDouble>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        DialogCell() = dialog;
        Connect();
    }
    bool IsAnalysisCommand() const override { return analysisCommand; }
    void Activate() override {
        ++activations;
        HevKrCommand::Activate();
    }
    void End(bool cancelled) override {
        endFlags.push_back(cancelled);
        HevKrCommand::End(cancelled);
    }
    void Cancel() override {
        ++cancels;
        HevKrCommand::Cancel();
    }

    HevKrRefPtr<DialogDouble> dialog;
    bool analysisCommand;
    int activations = 0;
    int cancels = 0;
    std::vector<bool> endFlags;  // every End call, also ignored ones
};

// Makes stub commands over operators the test gives it (one per start).
class StubCreator : public HevKrCommandCreator {
public:
    using Make = std::function<HevKrRefPtr<HevKrCommand>()>;
    StubCreator(const char16_t* name, Make make, int* deleted = nullptr)
        : HevKrCommandCreator(HevKrWString(name), HevKrWString(u"Command")), m_make(std::move(make)),
          m_deleted(deleted) {}
    ~StubCreator() override {
        if (m_deleted != nullptr) {
            ++*m_deleted;
        }
    }
    HevKrRefPtr<HevKrCommand> Create() override { return m_make ? m_make() : HevKrRefPtr<HevKrCommand>(); }

private:
    Make m_make;
    int* m_deleted;
};

// Starts and ends selections as told.
class SelectionAgentDouble : public HevKrSelectionAgentImpl {
    HEVKR_DECLARE_CLASS(SelectionAgentDouble, HevKrSelectionAgentImpl)
    bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed,
                        HevKrSelectionAgent*) override {
        ++starts;
        lastOfferUsed = offerUsed;
        m_input = input;
        running = startAnswer;
        return startAnswer;
    }
    bool EndSelection(bool) override {
        ++ends;
        const bool was = running;
        running = false;
        m_input.Reset();
        return was;
    }
    bool startAnswer = true;
    bool running = false;
    bool lastOfferUsed = false;
    int starts = 0;
    int ends = 0;
};

class ViewControllerDouble : public HevKrViewController {
public:
    ViewControllerDouble() : HevKrViewController(NoGroup{}) {}
    void ShowCurves() override { calls.push_back("curves"); }
    void ShowSurfaces() override { calls.push_back("surfaces"); }
    std::vector<std::string> calls;
};

// Names of the host objects, for failure messages.
inline int LiveObjectCount(const CRhinoDoc* doc) {
    int count = 0;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted()) {
            ++count;
        }
    }
    return count;
}

class CommandFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        HevKrModelAccess::ReleaseInstance();
        StandInDocumentTest::SetUp();
        HevKrDocumentEventWatcher::Instance().Start();
        HevKrFeatureManager::Instance().SubscribeToWatcher();
        HevKrCommandStarter::Instance().Reset();
        EmptyCommandStack();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<FeatureTreeTest::TestCreator>());
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
        m_agents.clear();
        HevKrSelectionAgentImpl::SetMaker([this] {
            auto agent = HevKrMakeRef<SelectionAgentDouble>();
            m_agents.push_back(agent);
            return HevKrRefPtr<HevKrSelectionAgentImpl>(agent);
        });
        HevKrViewController::SetInstance(&m_view);
        m_input = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    }
    void TearDown() override {
        // Every running command ends; what they queued runs.
        for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
            HevKrCommandStarter::Instance().EndCommand(name, true);
        }
        zh::App::RunIdle();
        HevKrCommandStarter::Instance().Reset();
        EmptyCommandStack();
        HevKrSelectionAgentImpl::SetMaker(nullptr);
        HevKrViewController::SetInstance(nullptr);
        HevKrFeatDispProperties::SetMaker(nullptr);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        HevKrFeatureManager::Instance().SetFeatureCreator(HevKrRefPtr<HevKrFeatureCreator>());
        HevKrModelAccess::ReleaseInstance();
    }

    // The stack of nested commands is the process's. An entry a test started
    // and left takes the next command made as its own and keeps it (and its
    // controller, still listening to the keyboard) after that command ended.
    static void EmptyCommandStack() {
        HevKrCommandStack* stack = HevKrCommandStack::Instance();
        stack->RequestClear();
        stack->EndCommand(true, false);
    }

    // A stub operator reading the input line.
    HevKrRefPtr<StubOperator> MakeOperator() {
        auto op = HevKrMakeRef<StubOperator>();
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        return op;
    }

    // Starts a stub command over a new stub operator under the name.
    HevKrRefPtr<StubCommand> Start(const char16_t* name = u"Stub", bool analysis = false) {
        HevKrRefPtr<StubCommand> made;
        auto op = MakeOperator();
        auto creator = std::make_unique<StubCreator>(name, [&made, op, analysis] {
            made = HevKrMakeRef<StubCommand>(op, analysis);
            return HevKrRefPtr<HevKrCommand>(made);
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

    SelectionAgentDouble* AgentOf(const HevKrCommand& command) const {
        const HevKrRefPtr<HevKrCmdCtrlBase>& controller = command.GetController();
        if (!controller) {
            return nullptr;
        }
        HevKrSelectionAgentImpl* impl = controller->GetSelectionAgent()->GetImplementationCell()->Get();
        return HevKrIsA<SelectionAgentDouble>(impl) ? static_cast<SelectionAgentDouble*>(impl) : nullptr;
    }

    CRhinoObject* m_input = nullptr;
    ViewControllerDouble m_view;
    std::vector<HevKrRefPtr<SelectionAgentDouble>> m_agents;
};

}  // namespace CommandTest
