// A real command over a test feature and operator, started through the
// command starter, with the vocabulary of the model-access tests: activate,
// build a step, local undo and redo, cancel, end, release. Every call goes
// through the command's own operations and its controller's events; only
// the dialog's request for another command (the dialog model's part) is
// made here.
#pragma once

#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "testing/OrvaneModelAccessSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ModelAccessTest {

// The command: the test's feature and operator, no preview display. It keeps
// the other running commands (each test runs its commands side by side).
// A recovery or restart start makes the initial transaction in that mode
// once the operator is prepared, before the base would make it plainly.
class RunnerCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS_NAMED(RunnerCommand, HevKrCommand, "RunnerCommand")
public:
    RunnerCommand(const HevKrRefPtr<HevKrFeature>& feature, const HevKrRefPtr<HevKrBuildOperator>& op,
                  bool newFeature, int mode, bool freeze)
        : HevKrCommand(HevKrWString(u"Runner"), true), m_mode(mode), m_freeze(freeze) {
        m_keepsOtherCommands = 1;
        SetBuildOperator(op);
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        FeatureCell() = feature;
        m_createdFeature = newFeature;
        DialogCell() = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        Connect();
    }
    // The restart or recovery start that froze the store keeps it frozen
    // after the command's own initial transaction call.
    void Activate() override {
        HevKrCommand::Activate();
        if (m_freeze && GetModelAccess() != nullptr) {
            GetModelAccess()->GetRecoveryStore().SetFrozen(true);
        }
    }
    void OnOperatorPrepared() override {
        if ((m_mode != 0 || m_freeze) && GetModelAccess() != nullptr) {
            GetModelAccess()->CreateInitialTransaction(m_mode, m_freeze, GetId(), FeatureRepCell(),
                                                       m_createdFeature);
        }
    }

private:
    int m_mode;
    bool m_freeze;
};

class CommandRunner {
public:
    // The feature is taken by reference to the caller's holder and the
    // operator read only here, so that a feature made in the same call
    // expression (which fills that holder) is made first.
    template <class Operator>
    CommandRunner(const HevKrRefPtr<HevKrFeature>& feature, const HevKrRefPtr<Operator>& op)
        : m_feature(feature), m_op(op.Get()) {}

    // Starts the command on the current document (the one the test's
    // handle denotes).
    void Activate(const HevKrRefPtr<HevKrPartDocument>& /*document*/, bool newFeature, int mode = 0,
                  bool freeze = false) {
        // A name of its own per command: the runners of a test run side by
        // side.
        static int counter = 0;
        const int number = counter++;
        const std::u16string name = u"Runner" + std::u16string(1, static_cast<char16_t>(u'A' + number % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + number / 26 % 26));
        m_name = HevKrWString(name.c_str());
        HevKrRefPtr<HevKrFeature> feature = m_feature;
        HevKrRefPtr<HevKrBuildOperator> op = m_op;
        HevKrRefPtr<RunnerCommand>& made = m_command;
        class Creator : public HevKrCommandCreator {
        public:
            Creator(const HevKrWString& name, std::function<HevKrRefPtr<HevKrCommand>()> make)
                : HevKrCommandCreator(name, HevKrWString(u"Command")), m_make(std::move(make)) {}
            HevKrRefPtr<HevKrCommand> Create() override { return m_make(); }

        private:
            std::function<HevKrRefPtr<HevKrCommand>()> m_make;
        };
        auto creator = std::make_unique<Creator>(m_name, [&made, feature, op, newFeature, mode, freeze] {
            made = HevKrMakeRef<RunnerCommand>(feature, op, newFeature, mode, freeze);
            return HevKrRefPtr<HevKrCommand>(made);
        });
        ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        ASSERT_TRUE(m_command);
        m_access = m_command->GetModelAccess();
        ASSERT_NE(m_access, nullptr);
        m_rep = HevKrRefPtr<HevKrFeatureRep>(m_command->GetFeatureRep());
        ASSERT_TRUE(m_rep);
    }

    // One step: the command's transaction begun (or the open one reused),
    // its build, the transaction closed; aborted when the build failed.
    bool Build(const char16_t* name = u"Apply", int mode = 0) {
        const HevKrWString text(name);
        if (!m_command->BeginCommandTransaction(text)) {
            return false;
        }
        const bool built = m_command->BuildInTransaction(mode, text, true, true, true);
        if (built) {
            m_command->EndCommandTransaction(true, false);
        } else {
            m_command->AbortCommandTransaction();
        }
        return built;
    }

    // Local undo and redo through the controller's events; true when a
    // transaction was restored.
    bool Undo() { return Restore(false); }
    bool Redo() { return Restore(true); }

    // The dialog asks for another feature-creating command.
    bool RequestOtherCommand(const char* commandName) {
        const bool recorded = HevKrModelAccess::RecordInterruption();
        if (m_access) {
            m_access->PublishCreateFeatureCommand(HevKrString(commandName), true);
        }
        return recorded;
    }

    // The command is cancelled (the controller's cancel event), then ends
    // as a cancelled command. Answers whether a recovery save is offered.
    // The command saves its own result under its list's name: the
    // arguments, which a hand-made cancel had to give, only say what the
    // test expects it to pass.
    bool Cancel(const HevKrRefPtr<HevKrFeatureInfo>& /*result*/ = HevKrRefPtr<HevKrFeatureInfo>(),
                const HevKrWString& /*name*/ = HevKrWString(), bool /*newFeature*/ = true) {
        Impl()->PublishCancel(0);
        m_command->End(true);
        return m_access && m_access->GetRecoveryStore().IsEnabled();
    }

    void End(bool cancelled) { m_command->End(cancelled); }

    // The command object goes; what it queued runs.
    void Release() {
        if (m_command && HevKrCommandStarter::Instance().FindCommand(m_name)) {
            m_command->End(true);
        }
        m_command.Reset();
        m_rep.Reset();
        m_access = nullptr;
        zh::App::RunIdle();
    }

    HevKrParList* List() const { return m_rep ? m_rep->GetParameterList() : m_op->GetParameterList(); }
    // The access stays the process' instance; the runner does not hold it,
    // so that it is cleaned when the last command lets go of it.
    HevKrRefPtr<HevKrModelAccess> Access() const { return HevKrRefPtr<HevKrModelAccess>(m_access); }
    // The name the starter gave the command.
    std::string Name() const { return Narrow(m_name); }
    const HevKrRefPtr<HevKrFeatureRep>& Rep() const { return m_rep; }
    int Id() const { return m_command ? m_command->GetId() : 0; }
    const HevKrRefPtr<RunnerCommand>& Command() const { return m_command; }

private:
    HevKrCmdCtrlBaseImpl* Impl() const { return m_command->GetController()->GetImplementation()->Get(); }
    bool Restore(bool redo) {
        const int before = m_access->GetCurrentTan();
        if (redo) {
            Impl()->PublishLocalRedo(0);
        } else {
            Impl()->PublishLocalUndo(0);
        }
        return m_access->GetCurrentTan() != before;
    }

    HevKrRefPtr<HevKrFeature> m_feature;
    HevKrRefPtr<HevKrBuildOperator> m_op;
    HevKrWString m_name;
    HevKrRefPtr<RunnerCommand> m_command;
    HevKrModelAccess* m_access = nullptr;
    HevKrRefPtr<HevKrFeatureRep> m_rep;
};

}  // namespace ModelAccessTest
