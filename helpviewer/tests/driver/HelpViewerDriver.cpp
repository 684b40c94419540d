// Drives a running help viewer the way a person would, for the viewer's
// tests: loaded into the program before it starts (LD_PRELOAD), it waits for
// the help window and plays the steps of ORVANE_VIEWER_STEPS (separated by
// ';'), writing what it sees to standard output as "drv <what> <value>"
// lines. The program itself is the shipped one, unchanged.
//
// Steps:
//   start                the window shown; its title, icon, page or message
//   size [W H]           the window resized; its size
//   index TEXT           TEXT typed into the index filter; the listed keywords
//   activate KEYWORD     the keyword's row clicked; the page shown
//   search WORD          WORD typed into the search tab and Return pressed;
//                        the hits' links in their order (no word: Return in
//                        the empty field)
//   open-hit N           the N-th hit's link clicked (1 first); the page shown
//   contents TITLE       the content item of that title clicked; the page shown
//   current              the title of the content tree's current item
//   shot FILE            the window's picture into FILE (PNG)
//   env                  PATH and the library paths as the program sees them
//   menu TEXT            the menu entry of that text chosen
//   close                the window closed, as its close button does
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "qtui/app/OrvaneHelpWindow.h"

namespace {

void Say(const QString& what, const QString& value) {
    std::printf("drv %s %s\n", what.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

// Waits for the condition; a wait that runs out is said, so the test sees it.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds, const char* what) {
    if (QTest::qWaitFor(condition, milliseconds)) return true;
    Say(QStringLiteral("error"), QStringLiteral("timed out waiting for ") + QLatin1String(what));
    return false;
}

OrvaneHelpWindow* FindWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qstrcmp(top->metaObject()->className(), "OrvaneHelpWindow") == 0) {
            // The class's accessors are inline: the layout of the header is
            // all this needs of the program.
            return static_cast<OrvaneHelpWindow*>(top);
        }
    }
    return nullptr;
}

QString Source(OrvaneHelpWindow* window) {
    return window->browser() != nullptr ? window->browser()->source().toString() : QString();
}

void ClickTab(OrvaneHelpWindow* window, const QString& title) {
    QTabWidget* tabs = window->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == title) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
        }
    }
    QTest::qWait(20);
}

void ClickRow(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(50);
}

void Start(OrvaneHelpWindow* window) {
    if (!QTest::qWaitForWindowExposed(window, 5000)) Say(QStringLiteral("error"), QStringLiteral("window not exposed"));
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    Say(QStringLiteral("shown-ns"),
        QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
    Say(QStringLiteral("visible"), window->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    Say(QStringLiteral("title"), window->windowTitle());
    // The icon comes from the Qt resources the program carries.
    Say(QStringLiteral("icon"), window->windowIcon().pixmap(32, 32).isNull() ? QStringLiteral("0") : QStringLiteral("1"));
    if (auto* label = qobject_cast<QLabel*>(window->centralWidget())) {
        Say(QStringLiteral("message"), label->text());
    }
    Say(QStringLiteral("source"), Source(window));
    if (window->browser() != nullptr) {
        Say(QStringLiteral("first-line"), window->browser()->document()->firstBlock().text());
    }
}

void Index(OrvaneHelpWindow* window, const QString& text) {
    QHelpIndexModel* model = window->engine()->indexModel();
    WaitFor([&] { return !model->isCreatingIndex() && model->rowCount() > 0; }, 10000, "the index");
    ClickTab(window, QStringLiteral("Index"));
    QHelpIndexWidget* list = window->engine()->indexWidget();
    auto* filter = list->parentWidget()->findChild<QLineEdit*>();
    filter->setFocus();
    QTest::keyClicks(filter, text);
    QTest::qWait(50);
    for (int row = 0; row < model->rowCount(); ++row) {
        Say(QStringLiteral("index-row"), model->data(model->index(row, 0), Qt::DisplayRole).toString());
    }
}

void Activate(OrvaneHelpWindow* window, const QString& keyword) {
    QHelpIndexWidget* list = window->engine()->indexWidget();
    QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, Qt::DisplayRole).toString() == keyword) {
            ClickRow(list, index);
            break;
        }
    }
    Say(QStringLiteral("source"), Source(window));
}

QTextBrowser* ResultBrowser(OrvaneHelpWindow* window) {
    return window->engine()->searchEngine()->resultWidget()->findChild<QTextBrowser*>();
}

// The links of the result list in their order, each with the position of its
// first character.
QList<QPair<QString, int>> ResultLinks(QTextBrowser* browser) {
    QList<QPair<QString, int>> links;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().anchorHref();
            if (!href.isEmpty() && (links.isEmpty() || links.last().first != href)) {
                links.append({href, fragment.position()});
            }
        }
    }
    return links;
}

void Search(OrvaneHelpWindow* window, const QString& word) {
    ClickTab(window, QStringLiteral("Search"));
    QHelpSearchEngine* search = window->engine()->searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    auto* input = query->findChild<QLineEdit*>();
    input->setFocus();
    input->clear();
    QTest::keyClicks(input, word);
    // The first search of a fresh collection may come while the pages are
    // still being indexed: it is asked again until the index answers.
    int hits = 0;
    if (word.isEmpty()) {
        // Nothing to search for: Return once, and what the tab shows then.
        QTest::keyClick(input, Qt::Key_Return);
        QTest::qWait(300);
    }
    for (int attempt = 0; attempt < 40 && hits == 0 && !word.isEmpty(); ++attempt) {
        bool finished = false;
        auto connection = QObject::connect(search, &QHelpSearchEngine::searchingFinished,
                                           [&](int count) { finished = true; hits = count; });
        QTest::keyClick(input, Qt::Key_Return);
        WaitFor([&] { return finished; }, 5000, "the search");
        QObject::disconnect(connection);
        if (hits == 0) QTest::qWait(250);
    }
    QTest::qWait(50);
    Say(QStringLiteral("hits"), QString::number(hits));
    for (const auto& link : ResultLinks(ResultBrowser(window))) Say(QStringLiteral("hit"), link.first);
}

void OpenHit(OrvaneHelpWindow* window, int n) {
    QTextBrowser* browser = ResultBrowser(window);
    const auto links = ResultLinks(browser);
    if (n >= 1 && n <= links.size()) {
        QTextCursor cursor(browser->document());
        cursor.setPosition(links[n - 1].second + 1);
        const QRect rect = browser->cursorRect(cursor);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center() - QPoint(2, 0));
        QTest::qWait(50);
    }
    Say(QStringLiteral("source"), Source(window));
}

QHelpContentWidget* Contents(OrvaneHelpWindow* window) {
    QHelpContentModel* model = window->engine()->contentModel();
    WaitFor([&] { return !model->isCreatingContents() && model->rowCount() > 0; }, 10000, "the contents");
    return window->engine()->contentWidget();
}

QModelIndex FindTitle(QAbstractItemModel* model, const QModelIndex& parent, const QString& title) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->data(index, Qt::DisplayRole).toString() == title) return index;
        const QModelIndex below = FindTitle(model, index, title);
        if (below.isValid()) return below;
    }
    return QModelIndex();
}

void ClickContent(OrvaneHelpWindow* window, const QString& title) {
    ClickTab(window, QStringLiteral("Content"));
    QHelpContentWidget* tree = Contents(window);
    const QModelIndex index = FindTitle(tree->model(), QModelIndex(), title);
    if (index.isValid()) {
        tree->expand(index.parent());
        ClickRow(tree, index);
    }
    Say(QStringLiteral("source"), Source(window));
}

void Current(OrvaneHelpWindow* window) {
    QHelpContentWidget* tree = Contents(window);
    QTest::qWait(20);
    Say(QStringLiteral("current"), tree->model()->data(tree->currentIndex(), Qt::DisplayRole).toString());
}

void RunSteps() {
    OrvaneHelpWindow* window = nullptr;
    WaitFor([&] { return (window = FindWindow()) != nullptr && window->isVisible(); }, 10000, "the help window");
    if (window == nullptr) {
        Say(QStringLiteral("error"), QStringLiteral("no help window"));
        QCoreApplication::exit(3);
        return;
    }
    const QStringList steps = QString::fromUtf8(qgetenv("ORVANE_VIEWER_STEPS")).split(QLatin1Char(';'));
    for (const QString& step : steps) {
        const QString name = step.section(QLatin1Char(' '), 0, 0).trimmed();
        const QString rest = step.section(QLatin1Char(' '), 1).trimmed();
        const bool browsing = window->engine() != nullptr;
        if (name == QLatin1String("start")) {
            Start(window);
        } else if (name == QLatin1String("size")) {
            if (!rest.isEmpty()) {
                window->resize(rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1, 1).toInt());
                QTest::qWait(100);
            }
            Say(QStringLiteral("size"), QStringLiteral("%1 %2").arg(window->width()).arg(window->height()));
        } else if (name == QLatin1String("index") && browsing) {
            Index(window, rest);
        } else if (name == QLatin1String("activate") && browsing) {
            Activate(window, rest);
        } else if (name == QLatin1String("search") && browsing) {
            Search(window, rest);
        } else if (name == QLatin1String("open-hit") && browsing) {
            OpenHit(window, rest.toInt());
        } else if (name == QLatin1String("contents") && browsing) {
            ClickContent(window, rest);
        } else if (name == QLatin1String("current") && browsing) {
            Current(window);
        } else if (name == QLatin1String("shot")) {
            QTest::qWait(200);
            // Scrolled to the top, so the picture does not hang on where a
            // click left the view.
            if (window->browser() != nullptr) window->browser()->verticalScrollBar()->setValue(0);
            Say(QStringLiteral("shot"), window->grab().save(rest, "PNG") ? rest : QString());
        } else if (name == QLatin1String("env")) {
            Say(QStringLiteral("path"), QString::fromLocal8Bit(qgetenv("PATH")));
            for (const QString& path : QCoreApplication::libraryPaths()) Say(QStringLiteral("library-path"), path);
        } else if (name == QLatin1String("menu")) {
            for (QAction* action : window->findChildren<QAction*>()) {
                if (action->text() == rest) {
                    action->trigger();
                    break;
                }
            }
        } else if (name == QLatin1String("close")) {
            window->close();
        } else if (!name.isEmpty()) {
            Say(QStringLiteral("error"), QStringLiteral("step not run: ") + step);
        }
    }
}

void StartDriver() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &RunSteps, Qt::QueuedConnection);
}

__attribute__((constructor)) void InstallDriver() {
    if (std::getenv("ORVANE_VIEWER_STEPS") != nullptr) qAddPreRoutine(&StartDriver);
}

}  // namespace
