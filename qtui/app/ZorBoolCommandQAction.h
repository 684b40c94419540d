// A checkable action over a named on/off option (an object snap, grid snap):
// checked as the option is when made, and toggling it sets the option.
#pragma once

#include <QAction>

#include <memory>

class HevKrUiBoolOption;

class ZorBoolCommandQAction : public QAction {
    Q_OBJECT
public:
    // Takes the option over; it is deleted with the action. A null option
    // gives an unchecked action that sets nothing.
    ZorBoolCommandQAction(std::unique_ptr<HevKrUiBoolOption> option, QObject* parent);
    ~ZorBoolCommandQAction() override;

    HevKrUiBoolOption* option() const { return m_option.get(); }

private slots:
    void commandTriggerd(bool checked);

private:
    std::unique_ptr<HevKrUiBoolOption> m_option;
};
