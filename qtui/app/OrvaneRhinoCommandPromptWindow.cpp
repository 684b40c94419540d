#include "qtui/app/OrvaneRhinoCommandPromptWindow.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSize>
#include <QSizeGrip>
#include <QSizePolicy>
#include <QStringList>
#include <QTimerEvent>
#include <QVariant>

#include <string>

#include "qtui/app/OrvaneFloatingSettings.h"
#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"

namespace {

constexpr int kPromptPollMs = 500;
constexpr int kPromptDefaultWidth = 400;
constexpr int kPromptDefaultHeight = 50;

QString PromptQString(const ON_wString& text) {
    return QString::fromUtf16(text.Array(), text.Length());
}

QString PromptSizeKey(const QString& prefix) { return prefix + QStringLiteral("size"); }

// The host keeps one capture for the process. A workbench left and entered
// again builds its new window before the old one is deleted (deletion waits
// a turn of the event loop): the capture is switched on by the first live
// window and off only when the last one goes, so the old window's end does
// not silence the new one.
int& LivePromptWindows() {
    static int count = 0;
    return count;
}

}  // namespace

QString OrvaneRhinoCommandPromptWindow::noPromptText() {
    return QStringLiteral("Error, cant get command prompt");
}

OrvaneRhinoCommandPromptWindow::OrvaneRhinoCommandPromptWindow(QWidget* parent)
    : OrvaneFloatingDialog(QCoreApplication::translate("QObject", "zorhost Command Prompt"),
                           QStringLiteral("OrvaneRhinoCmdPrompt"), QPointF(15, 15), 2, parent) {
    // The command's events arrive at OnEvent.
    m_command = HevKrUiCommandList::GetInstance().FindCommand(kCommandPath);
    if (m_command) {
        m_command->GetSubscriberEntry(this);
    }

    m_history = new QPlainTextEdit(this);
    m_history->setReadOnly(true);
    m_history->setFocusPolicy(Qt::NoFocus);
    QSizePolicy historyPolicy = m_history->sizePolicy();
    historyPolicy.setVerticalStretch(1);
    m_history->setSizePolicy(historyPolicy);
    connect(m_history->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { historyScrolled(value); });
    addContentWidget(m_history);

    if (LivePromptWindows()++ == 0) {
        RhinoApp().CaptureCommandWindowPrint(true);
    }

    m_promptLabel = new QLabel(this);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->hide();
    addContentWidget(m_promptLabel);

    auto* row = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_sizeGrip = new QSizeGrip(this);
    row->addWidget(m_input);
    row->addWidget(m_sizeGrip);
    ZorUiQt::ZorMoveHandleWidget* handle = moveHandle();
    m_sizeGrip->setVisible(handle != nullptr && !handle->isLocked());
    if (handle != nullptr) {
        connect(handle, &ZorUiQt::ZorMoveHandleWidget::unlockedChanged, m_sizeGrip, &QWidget::setVisible);
    }
    connect(m_input, &QLineEdit::returnPressed, this, [this] { submit(); });
    addContentLayout(row);

    // The names known now: commands registered later are not offered.
    ON_ClassArray<ON_wString> names;
    RhinoApp().CommandManager().GetCommandNames(names, false, true);
    QStringList commandNames;
    commandNames.reserve(names.Count());
    for (int i = 0; i < names.Count(); ++i) {
        commandNames.append(PromptQString(names[i]));
    }
    m_completer = new QCompleter(commandNames, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_input->setCompleter(m_completer);

    m_history->setFocusProxy(m_input);
    setFocusProxy(m_input);
    m_input->setFocus(Qt::OtherFocusReason);
    resize(kPromptDefaultWidth, kPromptDefaultHeight);
}

OrvaneRhinoCommandPromptWindow::~OrvaneRhinoCommandPromptWindow() {
    if (--LivePromptWindows() == 0) {
        RhinoApp().CaptureCommandWindowPrint(false);
    }
    UnsubscribeAll();
    m_command = nullptr;
}

void OrvaneRhinoCommandPromptWindow::poll() {
    m_updating = true;
    ON_ClassArray<ON_wString> captured;
    RhinoApp().CommandWindowCapturedStrings(captured, true);
    if (captured.Count() > 0) {
        // One append for the whole batch: each text its own paragraph, and
        // the document grows by what came, whatever it holds already.
        QString batch;
        for (int i = 0; i < captured.Count(); ++i) {
            if (i > 0) {
                batch.append(QLatin1Char('\n'));
            }
            batch.append(PromptQString(captured[i]).trimmed());
        }
        m_history->appendPlainText(batch);
    }

    if (RhinoApp().InCommand(false) < 1) {
        if (m_input->completer() != m_completer) {
            m_input->setCompleter(m_completer);
        }
        m_promptLabel->hide();
    } else {
        if (m_input->completer() != nullptr) {
            m_input->setCompleter(nullptr);
        }
        m_promptLabel->show();
        ON_wString prompt;
        m_promptLabel->setText(RhinoApp().GetCommandPrompt(prompt) ? PromptQString(prompt) : noPromptText());
    }

    if (m_followOutput) {
        QScrollBar* bar = m_history->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    m_updating = false;
}

void OrvaneRhinoCommandPromptWindow::historyScrolled(int value) {
    if (m_updating) {
        return;
    }
    m_followOutput = value == m_history->verticalScrollBar()->maximum();
}

void OrvaneRhinoCommandPromptWindow::submit() {
    const QString text = m_input->text();
    m_input->clear();
    m_completer->popup()->hide();
    // What the user typed is a script by intent: it goes to the host as it
    // stands, as on the host's own command line.
    const std::u16string script = text.toStdU16String();
    RhinoApp().RunScript(0, script.c_str(), 1);
}

void OrvaneRhinoCommandPromptWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) {
        poll();
        return;
    }
    OrvaneFloatingDialog::timerEvent(event);
}

void OrvaneRhinoCommandPromptWindow::showEvent(QShowEvent* event) {
    OrvaneFloatingDialog::showEvent(event);
    // A show the window system makes on its own (the main window restored
    // from its icon) changes nothing the user chose.
    if (event->spontaneous()) {
        return;
    }
    if (m_command) {
        m_command->SetChecked(true);
    }
    if (m_timerId == -1) {
        m_timerId = startTimer(kPromptPollMs);
    }
}

void OrvaneRhinoCommandPromptWindow::hideEvent(QHideEvent* event) {
    OrvaneFloatingDialog::hideEvent(event);
    // Minimising the main window hides its tool windows for a while: the
    // command keeps its check, so the window comes back with the main one.
    if (event->spontaneous()) {
        return;
    }
    if (m_command) {
        m_command->SetChecked(false);
    }
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void OrvaneRhinoCommandPromptWindow::OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) {
    if (event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor()) || !m_command) {
        return;
    }
    const bool checked = m_command->IsChecked();
    setVisible(checked);
    if (checked) {
        raise();
        activateWindow();
        m_input->setFocus(Qt::OtherFocusReason);
    }
}

void OrvaneRhinoCommandPromptWindow::readConfig() {
    OrvaneFloatingDialog::readConfig();
    if (objectName().isEmpty()) {
        return;
    }
    const QVariant stored = QSettings().value(PromptSizeKey(settingsPrefix()));
    // Nothing stored, or no size (an edited store): the window keeps the
    // size it has.
    if (stored.userType() != QMetaType::QSize) {
        return;
    }
    const QSize size = stored.toSize();
    if (size.isValid() && !size.isEmpty()) {
        resize(size);
    }
}

void OrvaneRhinoCommandPromptWindow::writeConfig() {
    OrvaneFloatingDialog::writeConfig();
    if (objectName().isEmpty()) {
        return;
    }
    QSettings settings;
    OrvaneFloatingSettings::writeValue(settings, PromptSizeKey(settingsPrefix()), size());
}

void OrvaneRhinoCommandPromptWindow::resetAll() {
    OrvaneFloatingDialog::resetAll();
    resize(kPromptDefaultWidth, kPromptDefaultHeight);
}
