// The Qt action of one named UI command: menus, tool bars and command bars
// show it, triggering it runs the command. It keeps no state of its own:
// caption, icon, shortcuts and the checkable, checked, enabled and visible
// flags are the command's, copied at construction and on every event the
// command publishes. Two dynamic properties let the widget kit drag the
// action: "DragMimeData" (the command's path) and "DragEnabled" (the UI
// switch "DragActionEnabled").
#pragma once

#include <QAction>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrUiCommand.h"

// The subscriber half of the action; follows "DragActionEnabled".
class ZorQActionBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ZorQActionBase, HevKrEventSubscriber)
    ZorQActionBase() = default;
    virtual void updateDragEnabled(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
};

class ZorQAction : public QAction, public ZorQActionBase {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(ZorQAction, ZorQActionBase)

    // The command may be empty: the action then has no text, icon or path,
    // and triggering it does nothing.
    ZorQAction(HevKrRefPtr<HevKrUiCommand> command, QObject* parent);
    ~ZorQAction() override;

    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;
    void updateDragEnabled(HevKrEvent& event, HevKrEventSender& sender, int code) override;

    // Copies shortcuts, caption, flags and icon from the command.
    void updateFromCommand();
    const HevKrRefPtr<HevKrUiCommand>& command() const { return m_command; }

    // The icon of a command's icon path: a path ending in ".svg" (exactly
    // so) is read and drawn by the kit's SVG engine, any other is added as
    // an image file; an empty path gives an empty icon.
    static QIcon iconForPath(const QString& path);

private slots:
    void commandTriggerd();
    void syncChecked();

private:
    void setDragEnabledFromOption();

    HevKrRefPtr<HevKrUiCommand> m_command;
};
