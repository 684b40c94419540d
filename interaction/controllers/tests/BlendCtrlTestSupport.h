// A blend dialog as the blend dialog definition assembles it (operator,
// dialog model, controller, headless presenter), for the blend controller's
// tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

inline std::string BlendCtrlTestNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

class BlendCtrlTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }

    // The operator's list, the controller over it and the dialog around it;
    // with initialise, the dialog's set-up reaches the controller (-1).
    void Make(bool edit = false, bool initialise = true) {
        m_op = HevKrMakeRef<RynBlendOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorBlend"), HevKrWString(u"Blend"), edit);
        m_control = HevKrMakeRef<RynUIBlendCtrl>(m_list.Get(), edit);
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        if (initialise) {
            controller_dialog_test::PostSetUp(Group());
            ASSERT_TRUE(m_control->IsInitialised());
        }
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const {
        return Group()->FindParameter(HevKrWString(name)).Get();
    }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    HevKrParUISelInfo* Input(const char16_t* name) const { return dynamic_cast<HevKrParUISelInfo*>(Find(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(HevKrWString(name)); }
    void PutInt(const char16_t* name, int value) { Group()->SetInt(HevKrWString(name), value); }
    void PutBool(const char16_t* name, bool value) { Group()->SetBool(HevKrWString(name), value); }
    void PutDouble(const char16_t* name, double value) { Group()->SetDouble(HevKrWString(name), value); }

    HevKrRefPtr<RynBlendOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIBlendCtrl> m_control;
    // The headless window of the dialog (owned by its presenter).
    HevKrUiDlgHeadless* m_window = nullptr;
};

// A blend operator made first, its inputs referred to as a stored blend has
// them, then the dialog assembled round it with the blend's message group
// and set up; for the controller's dispatch and tool tests.
class BlendCtrlOverOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynBlendOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    HevKrParList* OperatorList() const { return m_op->GetParameterList(); }

    // The operator's input of that name refers to the object (as a stored
    // blend has it before its dialog opens).
    void Refer(const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> child;
        OperatorList()->FindChild(HevKrWString(name), child);
        auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get());
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // A dialog as the blend dialog definition assembles it, then set up.
    void Make(bool edit = false) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorBlend"), HevKrWString(u"Blend"), edit);
        m_control = HevKrMakeRef<RynUIBlendCtrl>(OperatorList(), edit);
        m_control->SetMessageGroup(HevKrString("ZorBlendDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
    }

    HevKrRefPtr<RynBlendOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIBlendCtrl> m_control;
};
