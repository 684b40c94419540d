/*
 * Mirrors a UI command in a QAction. State flows from the command to the action: construction and
 * later events both go through updateFromCommand, which copies everything again. User input flows
 * the other way through queued slots, so a click runs the command from the event loop and not
 * inside Qt's own signal. The drag switch is a separate path, fed by a listener on the global
 * option.
 */
#include "qtui/app/ZorQAction.h"

#include "qtui/widgets/ZorUserFile.h"
#include <QFile>
#include <QKeySequence>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrUiController.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"

namespace {

HevKrRefPtr<HevKrParValue> DragOption() {
    return HevKrUiController::GetInstance().GetValue(HevKrWString(u"DragActionEnabled"));
}

}  // namespace

ZorQAction::ZorQAction(HevKrRefPtr<HevKrUiCommand> command, QObject* parent) : QAction(parent) {
    if (HevKrRefPtr<HevKrParValue> option = DragOption()) {
        option->AddListener(this, HevKrEventParUIValue::ValueChanged(), &ZorQActionBase::updateDragEnabled, 0);
    }
    m_command = std::move(command);
    if (m_command) {
        m_command->GetSubscriberEntry(this);
        // Queued, toggled's handler first: QAction flips its own check
        // state before the command has run, and the state shown must be the
        // command's.
        connect(this, &QAction::triggered, this, &ZorQAction::commandTriggerd, Qt::QueuedConnection);
        connect(this, &QAction::toggled, this, &ZorQAction::syncChecked, Qt::QueuedConnection);
        updateFromCommand();
        setProperty("DragMimeData", QString::fromStdString(m_command->GetPath()));
    }
    setDragEnabledFromOption();
    // Setting a dynamic property does not emit changed() by itself, so widgets showing the action
    // are told here.
    emit changed();
}

ZorQAction::~ZorQAction() {
    // Unlinks before QAction's teardown, so no event reaches a half-gone
    // action.
    UnsubscribeAll();
    m_command = nullptr;
}

QIcon ZorQAction::iconForPath(const QString& path) {
    if (path.isEmpty()) {
        return QIcon();
    }
    // The test is case-sensitive: "a.svg" goes to the SVG engine, "a.SVG" to addFile.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseSensitive)) {
        QByteArray svg;
        QString why;
        zorqt::readUserFile(path, zorqt::kMaxIconBytes, "icon", svg, why);
        return QIcon(new ZorGuiSvgIconEngine(svg));
    }
    QIcon icon;
    icon.addFile(path);
    return icon;
}

void ZorQAction::updateFromCommand() {
    if (!m_command) {
        return;
    }
    QList<QKeySequence> keys;
    for (const std::u16string& s : m_command->GetShortcuts()) {
        keys.append(QKeySequence(QString::fromStdU16String(s), QKeySequence::NativeText));
    }
    setShortcuts(keys);
    setText(QString::fromStdString(m_command->GetCaption()));
    // Checkable goes before checked, because a checked state shows only on a checkable action.
    setCheckable(m_command->IsCheckable());
    setChecked(m_command->IsChecked());
    setEnabled(m_command->IsEnabled());
    setVisible(m_command->IsVisible());
    setIcon(iconForPath(QString::fromStdString(m_command->GetIconPath())));
}

void ZorQAction::OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) {
    // An invalidate event leaves the values copied last in place; other events copy them all anew.
    if (event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor())) {
        return;
    }
    updateFromCommand();
}

void ZorQAction::updateDragEnabled(HevKrEvent& /*event*/, HevKrEventSender& /*sender*/, int /*code*/) {
    setDragEnabledFromOption();
    emit changed();
}

void ZorQAction::setDragEnabledFromOption() {
    const HevKrRefPtr<HevKrParValue> option = DragOption();
    setProperty("DragEnabled", option ? option->GetBool() : false);
}

void ZorQAction::commandTriggerd() {
    if (m_command) {
        // The command may drop the registry's reference while it runs.
        HevKrRefPtr<HevKrUiCommand> held = m_command;
        held->Execute();
    }
}

// Puts back the command's state after Qt has flipped its own. If a click turns the action on while
// the command is still off, this turns it off again. That change queues one more call, which finds
// both equal and emits nothing, so the exchange ends.
void ZorQAction::syncChecked() {
    if (m_command) {
        setChecked(m_command->IsChecked());
    }
}
