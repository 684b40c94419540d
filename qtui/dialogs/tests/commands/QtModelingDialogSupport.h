// Support of the tests of the control-point modelling and matching dialogs:
// a fixture that runs either command with a chosen Qt dialog factory over
// the real controller's group "RynModelingCmd", reads and writes the
// group's values, and ends whatever command is left when a test is over.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <string>

#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace QtDialogCommandTest {

class QtModelingDialogFixture : public QtDialogFixture {
protected:
    void TearDown() override
    {
        // A name the dialog could not bind fails any test that made it.
        ExpectNoMissingReports();
        // No question may hold a cancel up.
        if (m_dialog != nullptr)
            if (HevKrParUIValue* check = Value(u"LocSecurityCheck")) check->SetBool(false);
        for (const char16_t* name : {u"Modeling", u"Matching"})
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), true);
        zh::App::RunIdle();
        m_dialog = nullptr;
        m_command = HevKrRefPtr<HevKrCommand>();
        QtDialogFixture::TearDown();
    }

    // Starts the modelling ("Modeling") or the matching ("Matching")
    // command with the factory; answers its Qt dialog of the class, or null.
    template <class Dialog>
    Dialog* Open(bool matching, std::shared_ptr<HevKrUiDlgFactory> factory)
    {
        if (matching)
            m_command = StartWith<RynMatchingCmd>(u"Matching", std::move(factory));
        else
            m_command = StartWith<RynModelingCmdCmd>(u"Modeling", std::move(factory));
        if (!m_command) return nullptr;
        m_dialog = dynamic_cast<RynModelingCmdDlg*>(m_command->GetDialog());
        return QtDialogOf<Dialog>(m_command->GetDialog());
    }

    HevKrParUI* Group() const { return m_dialog != nullptr ? m_dialog->GetGroup() : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        if (Group() == nullptr) return nullptr;
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
    }
    int Int(const char16_t* name) const
    {
        HevKrParUIValue* value = Value(name);
        return value != nullptr ? value->GetInt() : -12345;
    }
    // Written as the controller's own code writes it: the dialog hears of
    // it through the parameter's change event.
    void SetInt(const char16_t* name, int v) const
    {
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr) << QString::fromUtf16(name).toStdString();
        value->SetInt(v);
    }
    void SetBool(const char16_t* name, bool v) const
    {
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr) << QString::fromUtf16(name).toStdString();
        value->SetBool(v);
    }

    // Fails the test on every name a dialog reported as missing.
    static void ExpectNoMissingReports()
    {
        for (const auto& report : MissingReports())
            ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    }

    // A click as a person makes it, on an enabled button: a check box on
    // its indicator (only the indicator and the text take clicks), any
    // other button in its middle.
    static void Click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        const QRect area = button->rect();
        const QPoint at = qobject_cast<QCheckBox*>(button) != nullptr ? QPoint(qMin(8, area.width() / 2), area.center().y())
                                                                       : area.center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Picks the row of the combo box as a person does from its list.
    static void Choose(QComboBox* box, int row)
    {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        box->setCurrentIndex(row);
    }

    HevKrRefPtr<HevKrCommand> m_command;
    RynModelingCmdDlg* m_dialog = nullptr;
};

}  // namespace QtDialogCommandTest
