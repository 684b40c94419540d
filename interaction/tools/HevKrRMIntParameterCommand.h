// The command of a radial-menu item that sets an integer value of a dialog
// to a fixed number, as a user's pick in the dialog would: the value
// written, its modification published, then the dialog's dependency update
// from the user interface, so the dialog's controller reacts.
#pragma once

#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUiCommand.h"

class HevKrUIDialogModel;

class HevKrRMIntParameterCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(HevKrRMIntParameterCommand, HevKrUiCommand)
    // Looks the dialog's value of that name up once; without one (no dialog,
    // no such value, not a single value) the command does nothing. The label
    // is the text the menu shows, the icon the picture it shows (may be
    // empty: the label is then drawn).
    HevKrRMIntParameterCommand(HevKrUIDialogModel* dialog, const HevKrWString& parameterName, int value,
                               const std::string& label, const std::string& icon);
    ~HevKrRMIntParameterCommand() override;

    // Sets the value while it lives; false once it has gone (or never was).
    bool DoExecute() override;

    HevKrParValue* GetParameter() const { return m_parameter.Get(); }
    int GetValue() const { return m_value; }

private:
    // Weak: the dialog's values go with the dialog, the menu may stay.
    HevKrSubscriberPtr<HevKrParValue> m_parameter;
    int m_value;
};
