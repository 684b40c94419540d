/*
 * Shows a command history, a prompt and an edit line, and turns typed lines into either input for
 * a waiting prompt or a script to run. Return leads to Submit, which asks the driver whether any
 * loop waits: if so the line is delivered as an input item, otherwise it runs as a command. Text
 * flows back through Refresh, which copies newly printed texts into the history and recomputes the
 * prompt, driven by a timer, by the driver's wait notification and by direct calls. The count of
 * texts already copied and the position in the recalled lines are the state kept between calls.
 */
#include "zorhost/CommandLine.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "zorhost/QtInputDriver.h"

namespace zorhost {

namespace {

// Removes only the leading marks, in any mix: "'_-Line" becomes "Line", and a name made of marks
// alone becomes empty.
QString StripMarks(QString name)
{
    int i = 0;
    while (i < name.size() && (name[i] == '!' || name[i] == '_' || name[i] == '-' || name[i] == '\'')) ++i;
    return name.mid(i);
}

}  // namespace

CommandLine::CommandLine(QtInputDriver& driver, QWidget* parent) : QWidget(parent), m_driver(driver)
{
    setObjectName("commandLine");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName("commandHistory");
    m_history->setReadOnly(true);
    // Bounds memory use in long sessions; the oldest blocks are dropped first.
    m_history->setMaximumBlockCount(2000);
    m_history->setFixedHeight(90);
    auto* row = new QHBoxLayout;
    m_prompt = new QLabel(this);
    m_prompt->setObjectName("commandPrompt");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("commandEdit");
    m_names = new QStringListModel(this);
    m_completer = new QCompleter(m_names, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::InlineCompletion);
    m_edit->setCompleter(m_completer);
    // Key presses go to the edit, not to this widget, so Escape, Up and Down have to be caught by
    // a filter.
    m_edit->installEventFilter(this);
    row->addWidget(m_prompt);
    row->addWidget(m_edit, 1);
    layout->addWidget(m_history);
    layout->addLayout(row);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        const QString line = m_edit->text();
        // Copied and cleared before Submit, since a command may run inside that call and the edit
        // must already be free for the next line.
        m_edit->clear();
        Submit(line);
    });
    // Printing happens anywhere (commands, the plug-in); the history follows.
    m_poll = new QTimer(this);
    m_poll->setInterval(50);
    connect(m_poll, &QTimer::timeout, this, &CommandLine::Refresh);
    m_poll->start();
    driver.SetWaitChanged([this] { Refresh(); });
    // The history starts with this window.
    m_printed = zh::App::PrintedTexts().size();
    Refresh();
}

QString CommandLine::Prompt() const { return m_prompt->text(); }

// Replaces the whole list. The constructor leaves it empty, so completion offers nothing until
// this is called, and it must be called again when the set of commands changes.
void CommandLine::UpdateCompletion()
{
    ON_ClassArray<ON_wString> names;
    RhinoApp().CommandManager().GetCommandNames(names);
    QStringList list;
    for (int i = 0; i < names.Count(); ++i) list << QString::fromStdU16String(names[i].Str());
    m_names->setStringList(list);
}

void CommandLine::Message(const QString& text)
{
    m_history->appendPlainText(text);
}

void CommandLine::Refresh()
{
    const auto& printed = zh::App::PrintedTexts();
    // A list shorter than the count already copied means it was reset, so copying restarts from
    // its beginning.
    if (m_printed > printed.size()) m_printed = 0;
    for (; m_printed < printed.size(); ++m_printed) {
        QString t = QString::fromStdU16String(printed[m_printed]);
        while (t.endsWith('\n')) t.chop(1);
        // Appending starts a new block by itself, so trailing newlines were cut to avoid blank
        // lines after each text.
        m_history->appendPlainText(t);
    }
    ON_wString prompt;
    if (RhinoApp().GetCommandPrompt(prompt) && !prompt.IsEmpty()) {
        // While a getter waits, its own prompt replaces the plain one because it also includes the
        // options.
        if (const CRhinoGet* getter = zh::InnermostWaitingGetter()) prompt = getter->PromptWithOptions();
        m_prompt->setText(QString::fromStdU16String(prompt.Str()) + ":");
    } else {
        // Without a prompt text the label still tells the two states apart: a waiting loop takes
        // the next line as input, otherwise it is a command.
        m_prompt->setText(m_driver.WaitingLoops() > 0 ? QStringLiteral("Input:") : QStringLiteral("Command:"));
    }
}

void CommandLine::Escape()
{
    zh::InputItem cancel;
    cancel.kind = zh::InputKind::Cancel;
    cancel.key = VK_ESCAPE;
    cancel.source = "Escape";
    m_driver.Deliver(cancel);
    Refresh();
}

// Every path ends by emitting LineHandled, including refused and empty lines, so a listener can
// count on one signal per call.
void CommandLine::Submit(const QString& typed)
{
    const QByteArray utf8 = typed.toUtf8();
    // The limit counts UTF-8 bytes before trimming, so "é" counts as two and surrounding spaces
    // count too. A refused line is not kept for recall.
    if (utf8.size() > kMaxTypedLineBytes) {
        Message(QStringLiteral("The line is too long (%1 bytes; at most %2); nothing was run.")
                    .arg(utf8.size())
                    .arg(kMaxTypedLineBytes));
        emit LineHandled();
        return;
    }
    const QString line = typed.trimmed();
    if (!line.isEmpty()) {
        // Only immediate repeats are skipped: A, A is kept once, but A, B, A keeps all three.
        if (m_typed.isEmpty() || m_typed.last() != line) m_typed << line;
    }
    m_recall = -1;
    // This branch must come before running anything, so that an answer to a prompt is not taken
    // for a new command.
    if (m_driver.WaitingLoops() > 0) {
        zh::InputItem item;
        item.source = "command line";
        if (line.isEmpty()) {
            item.kind = zh::InputKind::Enter;
        } else if (line == "!") {
            item.kind = zh::InputKind::Cancel;
        } else {
            const QString first = line.section(' ', 0, 0, QString::SectionSkipEmpty);
            const std::u16string name = StripMarks(first).toStdU16String();
            // Only the first word is looked up, without its marks: "_Line 1" is refused if Line is
            // a command. The waiting prompt receives nothing and keeps waiting.
            if (!name.empty() && RhinoApp().CommandManager().FindCommand(name.c_str())) {
                Message(QStringLiteral("A prompt waits: the command %1 is not run.").arg(first));
                emit LineHandled();
                return;
            }
            item.kind = zh::InputKind::Token;
            item.text = line.toStdString();
        }
        // Echoed before delivery, because the delivered item can change the prompt the line
        // answered.
        m_history->appendPlainText(m_prompt->text() + " " + line);
        m_driver.Deliver(item);
        emit LineHandled();
        return;
    }
    if (line.isEmpty()) {
        emit LineHandled();
        return;
    }
    m_history->appendPlainText(m_prompt->text() + " " + line);
    // A command may ask for input while this call is still active; lines typed then enter Submit
    // again and take the waiting branch.
    RhinoApp().RunScript(line.toStdU16String().c_str());
    // Input typed for prompts that never came is not kept for the next command.
    if (m_driver.WaitingLoops() == 0) {
        if (const int dropped = m_driver.DropTypedAhead()) {
            Message(QStringLiteral("%1 typed line(s) no prompt asked for were dropped.").arg(dropped));
        }
    }
    // Shows the command's output and the new prompt at once instead of at the next timer tick,
    // before listeners hear that the line is done.
    Refresh();
    emit LineHandled();
}

// Returning true consumes the key, so the edit does not also act on it. Up and Down are passed on
// while no line has been recorded.
bool CommandLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Escape();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !m_typed.isEmpty()) {
            if (key->key() == Qt::Key_Up) {
                // -1 means no line is recalled, so the first Up takes the newest. With three
                // lines, repeated Up gives 2, 1, 0 and then stays at 0.
                m_recall = m_recall < 0 ? m_typed.size() - 1 : qMax(0, m_recall - 1);
            } else if (m_recall >= 0) {
                // Moving past the newest line returns to -1, which empties the edit: with three
                // lines, Down from 1 gives 2, then -1.
                m_recall = m_recall + 1 >= m_typed.size() ? -1 : m_recall + 1;
            }
            m_edit->setText(m_recall < 0 ? QString() : m_typed[m_recall]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zorhost
