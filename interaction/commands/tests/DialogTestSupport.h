// A small dialog for the dialog model and controller tests: a controller
// over a test operator list, the dialog holding it with a presenter whose
// headless window takes the "dialog" items of macros, and a listener that
// records what the dialog tells its command.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "model/parameters/HevKrParUI.h"

namespace DialogTest {

// Bools start off (a fresh bool value reads true).
inline HevKrRefPtr<HevKrParUIValue> MakeValue(const char16_t* name, int kind) {
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
    // Kind 0 is the bool kind here. Every other kind keeps the value it was constructed with, so a
    // caller that needs a number sets it afterwards, as MakeOperatorList does for "Radius".
    if (kind == 0) {
        value->SetBool(false);
    }
    return value;
}

// The operator's list of a test tool: a radius and the overcrowning values.
inline HevKrRefPtr<HevKrParList> MakeOperatorList() {
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorDialogTestOperator"));
    // The one value given a number of its own. TestControl copies it into the dialog's group, so
    // with this list both sides start at 5.0.
    auto radius = MakeValue(u"Radius", 3);
    radius->SetDouble(5.0);
    list->AddParameter(radius);
    list->AddParameter(MakeValue(u"OvercrowningChecked", 0));
    list->AddParameter(MakeValue(u"OvercrowningLengthEqual", 0));
    list->AddParameter(MakeValue(u"OvercrowningLength", 3));
    list->AddParameter(MakeValue(u"OvercrowningLength2", 3));
    list->AddParameter(MakeValue(u"OvercrowningType", 1));
    list->AddParameter(MakeValue(u"MorphingFeature", 0));
    list->AddParameter(MakeValue(u"RemoveMorphing", 0));
    return list;
}

// What a controller's constructor may add before the common values.
class TestControl;
using GroupFiller = std::function<void(TestControl& control, HevKrParUI& group, HevKrParList& operatorList)>;

// Stands in for a tool's controller: it keeps the common handling of the base class, logs each
// change it is told of and then lets the test react.
class TestControl : public HevKrUIControl {
public:
    explicit TestControl(HevKrParList* operatorList, const GroupFiller& fill = nullptr) {
        // The group has to exist before anything else here, since Group() is dereferenced on the
        // next line and by the filler.
        GroupCell() = HevKrMakeRef<HevKrParUI>(u"ZorDialogTest", 13, 26, true);
        Group()->AddParameter(MakeValue(u"Radius", 3));
        Group()->SetDouble(HevKrWString(u"Radius"), operatorList->GetDouble(HevKrWString(u"Radius")));
        // The filler also gets the control itself, so it can link operator values into the group
        // as well as add new ones. It runs before InitDialogParameters, which adds the common
        // values after the tool's own.
        if (fill) {
            fill(*this, *Group(), *operatorList);
        }
        InitDialogParameters(operatorList);
    }

    struct Call {
        bool changed;
        int id;
    };
    void OnParameterChanged(bool changed, int idOrCode) override {
        // Logged before any handling, with the id as it came, so negative codes appear in the log
        // too.
        calls.push_back({changed, idOrCode});
        HevKrRefPtr<HevKrParBase> parameter;
        // A negative number is a code and not a value's id. It is not looked up, and both the
        // common handling and the reaction then get a null parameter.
        if (idOrCode >= 0 && Group() != nullptr) {
            Group()->FindById(idOrCode, parameter, -1);
        }
        HandleCommonParameter(changed, parameter.Get());
        // Runs last, so a reaction sees the group after the common handling and may ask for an
        // undo step from there.
        if (reaction) {
            reaction(changed, idOrCode, parameter.Get());
        }
    }

    std::vector<Call> calls;
    std::function<void(bool, int, HevKrParBase*)> reaction;
    using HevKrUIControl::Group;
};

// Records what the dialog publishes to its command.
class CommandListener : public HevKrEventSubscriber {
public:
    // One flat record for all event types. A field that the event does not carry keeps its
    // default, so a cancel has only its type and code filled.
    struct Heard {
        std::string type;
        int code = 0;
        int mode = 0;
        int buildKind = 0;
        bool firstFlag = false;
        bool secondFlag = false;
        std::u16string name;
    };
    // Apply, OK and Preview share one handler, and Cancel and Select share another, so the type
    // name is what tells the records apart.
    void Listen(HevKrUIDialog* dialog) {
        Subscribe(dialog, HevKrUIApplyEvent(), &CommandListener::OnAction, 0);
        Subscribe(dialog, HevKrUIOKEvent(), &CommandListener::OnAction, 0);
        Subscribe(dialog, HevKrUIPreviewEvent(), &CommandListener::OnAction, 0);
        Subscribe(dialog, HevKrUICancelEvent(), &CommandListener::OnOther, 0);
        Subscribe(dialog, HevKrUIDlgSelectEvent(), &CommandListener::OnOther, 0);
        Subscribe(dialog, HevKrUIUndoStepEvent(), &CommandListener::OnUndoStep, 0);
    }
    void OnAction(HevKrUIActionEvent& event, HevKrEventSender&, int code) {
        Heard h;
        h.type = event.GetTypeDescriptor()->name;
        h.code = code;
        h.mode = event.actionCode;
        h.buildKind = event.actionKind;
        h.firstFlag = event.buildFlag;
        // The second flag is the implicit mark: an Apply that comes from an undo step at the end
        // of a drag has it set.
        h.secondFlag = event.implicitAction;
        // Copied by pointer and length, so the record owns its text and can be read after the
        // event is gone.
        h.name = std::u16string(event.actionName.GetData(), event.actionName.GetLength());
        heard.push_back(h);
    }
    void OnOther(HevKrEvent& event, HevKrEventSender&, int code) {
        Heard h;
        h.type = event.GetTypeDescriptor()->name;
        h.code = code;
        heard.push_back(h);
    }
    void OnUndoStep(HevKrUIUndoStepEvent& event, HevKrEventSender&, int code) {
        Heard h;
        h.type = "HevKrUIUndoStepEvent";
        h.code = code;
        h.firstFlag = event.flag;
        h.name = std::u16string(event.text.GetData(), event.text.GetLength());
        heard.push_back(h);
    }
    // Returns copies in order of arrival, which stay valid after heard is cleared. The name must
    // match exactly; an unknown one gives an empty list, not a failure.
    std::vector<Heard> Of(const std::string& type) const {
        std::vector<Heard> out;
        for (const Heard& h : heard) {
            if (h.type == type) {
                out.push_back(h);
            }
        }
        return out;
    }
    std::vector<Heard> heard;
};

// A dialog as a dialog definition builds it: controller, group, presenter
// (with its headless window), settings, the command's subscription, tools,
// finish.
struct TestDialog {
    HevKrRefPtr<HevKrParList> operatorList;
    HevKrRefPtr<TestControl> control;
    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    // Borrowed from the presenter; this struct never deletes it.
    HevKrUiDlgHeadless* window = nullptr;
    HevKrRefPtr<CommandListener> command;
    HevKrRefPtr<HevKrUIBase> tool;

    explicit TestDialog(bool editMode = false, const GroupFiller& fill = nullptr,
                        const std::function<void(HevKrParUI&)>& beforeLoad = nullptr)
        : operatorList(MakeOperatorList()) {
        dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorDialogTest"), HevKrWString(u"Test"), editMode);
        control = HevKrMakeRef<TestControl>(operatorList.Get(), fill);
        dialog->SetController(control);
        dialog->SetParameterGroup(control->GetParameterList());
        presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        window = HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
        // The last chance to change the group before the settings are loaded over it; controller,
        // group and presenter are already in place.
        if (beforeLoad) {
            beforeLoad(*Group());
        }
        dialog->LoadSettings();
        command = HevKrMakeRef<CommandListener>();
        // Listening starts after LoadSettings, so nothing published during loading is recorded,
        // while anything published by FinishSetup is.
        command->Listen(dialog.Get());
        tool = HevKrMakeRef<HevKrUIBase>(HevKrString("Tool"));
        dialog->GetElements()->AddChild(tool.Get());
        dialog->FinishSetup();
    }
    // The body runs before the members are released, so the dialog disconnects while its
    // controller, presenter and listener still exist.
    ~TestDialog() {
        if (dialog) {
            dialog->Disconnect();
        }
    }
    HevKrParUI* Group() const { return control->Group(); }
    // A change from a widget: the group's UI change of the named value.
    void ChangeFromUI(const char16_t* name, int mode = 0) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(HevKrWString(name), -1);
        // A failed assertion leaves only this helper. The calling test runs on, with the failure
        // recorded.
        ASSERT_TRUE(parameter) << "no value to change";
        // Keeps the group alive through the call, even if a handler lets go of it.
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), mode, 0, 0, false);
    }
};

// Answers questions from a script and records them.
class ScriptedUser : public HevKrUIDlgUserInteractionInterface {
public:
    // The list of questions is borrowed and must outlive this object.
    explicit ScriptedUser(int answer, std::vector<std::u16string>* asked) : m_answer(answer), m_asked(asked) {}
    int AskQuestion(const HevKrWString& question, const HevKrWString&, int kind) override {
        m_asked->push_back(std::u16string(question.GetData(), question.GetLength()));
        // Only the latest kind is kept, while the questions accumulate; -1 means nothing was asked
        // yet.
        lastKind = kind;
        return m_answer;
    }
    int lastKind = -1;

private:
    int m_answer;
    std::vector<std::u16string>* m_asked;
};

// Installs a scripted user for the scope and puts the previous service back.
class ScopedUser {
public:
    // Install hands back the service it replaces, which is held here until the scope ends. Nested
    // scopes therefore unwind in reverse order, each restoring the one outside it.
    ScopedUser(int answer, std::vector<std::u16string>* asked)
        : m_previous(HevKrUIDlgUserInteractionInterface::Install(std::make_unique<ScriptedUser>(answer, asked))) {}
    ~ScopedUser() { HevKrUIDlgUserInteractionInterface::Install(std::move(m_previous)); }

private:
    std::unique_ptr<HevKrUIDlgUserInteractionInterface> m_previous;
};

}  // namespace DialogTest
