// The options controller over a fresh options operator in a headless
// dialog, as the options dialog definition assembles it; the global options
// it edits, and the questions it asks answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/other/RynOptionsOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace options_test {

// Plain UI commands under the paths for the length of a test: a key or a
// radial slot takes only a text that names a command. Paths that already
// have one keep it.
class ScopedUiCommands {
public:
    explicit ScopedUiCommands(std::vector<std::string> paths) {
        HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
        for (std::string& path : paths) {
            if (registry.FindCommand(path)) {
                continue;
            }
            registry.AddCommand(path, HevKrMakeRef<HevKrUiCommand>(path));
            m_added.push_back(std::move(path));
        }
    }
    ~ScopedUiCommands() {
        for (const std::string& path : m_added) {
            HevKrUiCommandList::GetInstance().RemoveCommand(path);
        }
    }
    ScopedUiCommands(const ScopedUiCommands&) = delete;
    ScopedUiCommands& operator=(const ScopedUiCommands&) = delete;

private:
    std::vector<std::string> m_added;
};

inline HevKrWString W(const char16_t* text) { return HevKrWString(text); }
inline std::string N(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

inline HevKrRefPtr<HevKrParUIValue> Global(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(W(name));
}

// The options controller writes the process-wide options at once, so each
// test starts from, and gives back, the options as it found them: the test
// programs may run many tests in one process.
class OptionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const HevKrRefPtr<HevKrParList> root = HevKrGlobalOptions::Instance()->GetRootList();
        ASSERT_TRUE(root);
        root->Clone(m_savedOptions, HevKrParCloneAsUI);
        ASSERT_TRUE(m_savedOptions);
    }
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        m_control.Reset();
        m_dialog.Reset();
        if (m_savedOptions) {
            HevKrGlobalOptions::Instance()->GetRootList()->CopyValueFrom(m_savedOptions.Get(), true);
        }
    }
    HevKrRefPtr<HevKrParBase> m_savedOptions;
    // The controller made and initialised (code -1), unless told not to.
    void Make(bool initialise = true) {
        m_op = HevKrMakeRef<RynOptionsOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorOptions"), W(u"Options"), false);
        m_control = HevKrMakeRef<RynUIOptionsCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorOptionsDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        if (initialise) {
            controller_dialog_test::PostSetUp(Group());
            ASSERT_TRUE(m_control->IsInitialised());
        }
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return Value(W(name)); }
    HevKrParUIValue* Value(const HevKrWString& name) const { return Group()->GetUIValue(name).Get(); }
    // A change as the dialog sends it, after the value is set.
    void Changed(const char16_t* name) { Changed(W(name)); }
    void Changed(const HevKrWString& name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(name);
        ASSERT_TRUE(parameter);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(W(name), value);
        Changed(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(W(name), value);
        Changed(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(W(name), value);
        Changed(name);
    }
    void Press(const char16_t* name) { SetBool(name, !Group()->GetBool(W(name))); }

    HevKrRefPtr<RynOptionsOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIOptionsCtrl> m_control;
};

}  // namespace options_test
