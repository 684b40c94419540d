// A Qt blend dialog made by the full factory on the group of a new blend
// controller, for the tests of the blend's Qt dialog.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgBlend.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace QtDialogCommandTest {

class QtBlendDialogFixture : public QtDialogFixture {
protected:
    // A new blend operator with its list, the controller over it and a
    // dialog model on the controller's group.
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        m_operator = HevKrMakeRef<RynBlendOperator>();
        m_operator->CreateParameterList(m_operatorList);
        ASSERT_TRUE(m_operatorList);
        m_operator->SetParameterList(m_operatorList);
        m_control = HevKrMakeRef<RynUIBlendCtrl>(m_operatorList.Get(), false);
        m_model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(Group()));
    }
    void TearDown() override
    {
        ReleaseDialogs();
        QtDialogFixture::TearDown();
    }

    // The dialogs deleted, then the model and the controller let go.
    void ReleaseDialogs()
    {
        m_handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_model = HevKrRefPtr<HevKrUIDialog>();
        if (m_control) m_control->ReleaseParameterList();
        m_control = HevKrRefPtr<RynUIBlendCtrl>();
    }

    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
    }

    // A new blend dialog on the model (the fixture's by default), made by
    // the full factory.
    CmdDlgBlend* Open(HevKrUIDialog* model = nullptr)
    {
        m_description = HevKrUiDlgDescription();
        m_description.dialog = model != nullptr ? model : m_model.Get();
        m_description.buttons = 0xE7;
        m_handles.push_back(m_factory->CreateDialog("CmdDlgBlend", &m_description, nullptr, nullptr));
        return dynamic_cast<CmdDlgBlend*>(m_handles.back().get());
    }

    HevKrRefPtr<RynBlendOperator> m_operator;
    HevKrRefPtr<HevKrParList> m_operatorList;
    HevKrRefPtr<RynUIBlendCtrl> m_control;
    HevKrRefPtr<HevKrUIDialog> m_model;
    HevKrUiDlgDescription m_description;
    std::vector<HevKrUiDlgHandle> m_handles;
};

}  // namespace QtDialogCommandTest
