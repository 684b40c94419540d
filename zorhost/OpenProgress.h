// The progress of opening a document file (zh::App::SetOpenProgress) as
// zorhost shows it. A person gets a progress window with Cancel, shown only
// when the open has run longer than the window's minimum duration; Cancel
// stops the open while it can still leave the open model as it was, and is
// taken away once the open document is given up. While a macro runs, or
// without a screen, nobody could answer the window: the progress goes to the
// command history instead, a line "Reading "<file>" <n> %" whenever the open
// passes another tenth, and the open never waits. Whether there is a screen
// is the host's to say (SetHistoryOnly).
#pragma once

#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace zorhost {

class OpenProgress {
public:
    // parent: the window the progress window belongs to (may be null);
    // minimumMs: how long an open runs before the window shows.
    explicit OpenProgress(QWidget* parent = nullptr, int minimumMs = 1000);
    ~OpenProgress();
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // As zh::App::OpenProgress: answers whether the open goes on.
    bool Tell(const std::u16string& path, double fraction, bool canStop);

    // Whether the progress goes to the command history also when no macro
    // runs (no screen, or a model opened for a script run given on the
    // command line).
    void SetHistoryOnly(bool historyOnly) { m_historyOnly = historyOnly; }

    // The progress window of the open running now; null when there is none
    // (no open runs, or its progress goes to the command history).
    QProgressDialog* Window() const { return m_window.get(); }

private:
    void PrintTenths(const std::string& file, double fraction);

    QWidget* m_parent = nullptr;
    int m_minimumMs = 1000;
    std::unique_ptr<QProgressDialog> m_window;
    std::u16string m_path;
    double m_last = -1.0;  // the fraction told last; -1 between opens
    int m_printed = -1;    // the tenth last written to the history
    bool m_cancellable = true;  // the window still offers Cancel
    bool m_historyOnly = false;
};

}  // namespace zorhost
