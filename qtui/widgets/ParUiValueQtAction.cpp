/*
 * Carries traffic both ways between a QAction and its boolean parameter: listener calls bring
 * visible and enabled changes in, and the triggered signal sends a flip out. Both directions test
 * the weak m_parameter first, so once the parameter is gone the action stays as it last was.
 */
#include "qtui/widgets/ParUiValueQtAction.h"

ParUiValueQtAction::ParUiValueQtAction(HevKrParUIValue* parameter, QObject* parent) : QAction(parent)
{
    if (parameter) {
        namespace E = HevKrEventParUIValue;
        parameter->AddListener(this, E::ValueChanged(), &ParUiValueQtActionBase::onValueChanged, 0);
        parameter->AddListener(this, E::VisibleChanged(), &ParUiValueQtActionBase::onVisibleChanged, 0);
        parameter->AddListener(this, E::EnabledChanged(), &ParUiValueQtActionBase::onEnabledChanged, 0);
    }
    m_parameter = parameter;
    connect(this, &QAction::triggered, this, &ParUiValueQtAction::actionTriggered);
}

ParUiValueQtAction::~ParUiValueQtAction()
{
    m_parameter = nullptr;
    // Unlinking here, while the overrides still exist, keeps a late event from reaching the base's
    // pure virtual handlers.
    UnsubscribeAll();
}

void ParUiValueQtAction::actionTriggered()
{
    if (!m_parameter) return;
    // The update publishes into listeners that may drop the last other
    // reference to the parameter.
    HevKrRefPtr<HevKrParUIValue> held(m_parameter.Get());
    // The new state comes from the parameter itself; the checked flag that triggered carries is
    // not used.
    held->SetBool(!held->GetBool(), 0, false);
    held->UpdateDependencies(held->GetFirstId(), true);
}

void ParUiValueQtAction::onValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {}

void ParUiValueQtAction::onVisibleChanged(HevKrEventParUIValue::VisibleChanged&, HevKrEventSender&, int)
{
    if (m_parameter) setVisible(m_parameter->IsVisible());
}

void ParUiValueQtAction::onEnabledChanged(HevKrEventParUIValue::EnabledChanged&, HevKrEventSender&, int)
{
    if (m_parameter) setEnabled(m_parameter->IsEnabled());
}
