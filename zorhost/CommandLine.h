// zorhost's command line: the history of what was printed, the prompt, and
// the line a person types into, with completion of command names and the
// typed lines recalled by Up and Down.
//
// A typed line while no getter waits runs as a script (RhinoApp().RunScript).
// While a getter waits, "!" cancels it, an empty line is Enter, a line naming
// a command is refused with a message, and any other text goes to the getter.
// Lines longer than 4096 bytes are refused.
#pragma once

#include <QStringList>
#include <QWidget>

class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStringListModel;
class QTimer;

namespace zorhost {

class QtInputDriver;

constexpr int kMaxTypedLineBytes = 4096;

class CommandLine : public QWidget {
    Q_OBJECT
public:
    CommandLine(QtInputDriver& driver, QWidget* parent = nullptr);

    // Runs a line as if typed and Enter pressed.
    void Submit(const QString& line);
    // Escape: cancels the innermost waiting getter.
    void Escape();
    // Brings the history and prompt up to date.
    void Refresh();
    // Shows a message of the host in the history.
    void Message(const QString& text);

    QLineEdit* Edit() const { return m_edit; }
    QPlainTextEdit* History() const { return m_history; }
    QString Prompt() const;
    // Fills the completer with the command names of the table.
    void UpdateCompletion();

signals:
    // A line was handled (for idle time).
    void LineHandled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtInputDriver& m_driver;
    QPlainTextEdit* m_history;
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QCompleter* m_completer;
    QStringListModel* m_names;
    QTimer* m_poll;
    QStringList m_typed;
    int m_recall = -1;
    size_t m_printed = 0;
};

}  // namespace zorhost
