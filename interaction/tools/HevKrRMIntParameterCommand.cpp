/*
 * Looks up a dialog's value by name once, at construction, and writes a fixed integer to it each
 * time the command runs.
 */
#include "interaction/tools/HevKrRMIntParameterCommand.h"

#include "interaction/commands/HevKrUIDialogModel.h"

HevKrRMIntParameterCommand::HevKrRMIntParameterCommand(HevKrUIDialogModel* dialog, const HevKrWString& parameterName,
                                                       int value, const std::string& label, const std::string& icon)
    : HevKrUiCommand(label, icon), m_value(value) {
    if (dialog == nullptr || dialog->GetElements() == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    dialog->GetElements()->FindParameter(parameterName, found, -1);
    // A parameter of another type leaves the reference empty, just as a missing one does, and
    // DoExecute then answers false.
    if (auto* parameter = dynamic_cast<HevKrParValue*>(found.Get())) {
        m_parameter = parameter;
    }
}

HevKrRMIntParameterCommand::~HevKrRMIntParameterCommand() = default;

bool HevKrRMIntParameterCommand::DoExecute() {
    if (!m_parameter) {
        return false;
    }
    // The update publishes into listeners that may drop the last other
    // reference to the value (the dialog closing on the change).
    const HevKrRefPtr<HevKrParValue> held(m_parameter.Get());
    // The number is written before anything is published, so listeners already read the new value;
    // the dependency update comes last.
    held->SetInt(m_value);
    held->PublishModify();
    held->UpdateDependencies(held->GetFirstId(), true);
    return true;
}
