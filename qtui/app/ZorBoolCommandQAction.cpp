/*
 * Copies the option's state and caption into the action first and connects toggled() only
 * afterwards, so construction does not write back to the option; later toggles, by the user or by
 * code, do.
 */
#include "qtui/app/ZorBoolCommandQAction.h"

#include <QString>

#include "interaction/commands/HevKrUiBoolOption.h"

ZorBoolCommandQAction::ZorBoolCommandQAction(std::unique_ptr<HevKrUiBoolOption> option, QObject* parent)
    : QAction(parent), m_option(std::move(option))
{
    setCheckable(true);
    if (m_option) {
        setChecked(m_option->GetValue());
        setText(QString::fromStdString(m_option->Caption()));
    }
    connect(this, &QAction::toggled, this, &ZorBoolCommandQAction::commandTriggerd);
}

ZorBoolCommandQAction::~ZorBoolCommandQAction() = default;

void ZorBoolCommandQAction::commandTriggerd(bool checked)
{
    if (m_option) {
        m_option->SetValue(checked);
    }
}
