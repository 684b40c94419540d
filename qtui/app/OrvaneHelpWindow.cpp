/*
 * Builds a window over a Qt help collection and answers questions about its pages. The constructor
 * makes the navigation and browser only if the engine sets up and holds documentation; otherwise a
 * label with the error fills the window and m_engine, m_browser and m_content stay null, which
 * later methods test for. Contents, index, search and openTopic all end in the browser's
 * setSource, and the browser fetches its bytes from the engine through loadResource. Anchor
 * questions go past the browser: they read the page from the engine and keep its scanned anchors
 * by topic.
 */
#include "qtui/app/OrvaneHelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/HevKrTrace.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/ZorQAction.h"
#include "qtui/app/ZorQtApplication.h"

namespace {

const char* const kCollection = "Resources/help/ORVANE.qhc";
const char* const kPrefix = "qthelp://orvane/doc/";
const char* const kGeometryKey = "HelpWindow/geometry";
const int kFirstShowWidth = 900;
const int kFirstShowHeight = 640;

// Tests each screen's own rectangle, so a point in a gap between screens of unequal size counts as
// off screen.
bool onSomeScreen(const QPoint& point) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- browser

HelpBrowser::HelpBrowser(QHelpEngineCore* engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine) {}

// Types 0 to 3 are Qt's unknown, HTML, image and style sheet resources; other types get an empty
// array. A relative name is resolved against the page on show, because the engine finds files by
// full URL: "img/a.png" on the page "Welcome.html" is looked up beside that page.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    QByteArray bytes;
    if (type >= 0 && type <= 3 && m_engine) {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        bytes = m_engine->fileData(url);
        // Only HTML is rewritten; image bytes must reach the browser unchanged.
        if (type == QTextDocument::HtmlResource) {
            bytes = stripImageSizes(bytes);
        }
    }
    return QVariant(bytes);
}

void HelpBrowser::printPage() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Cancelling the dialog prints nothing: the printer it leaves may be a
    // file the user did not confirm.
    if (dialog.exec() == QDialog::Accepted) {
        document()->print(&printer);
    }
}

// ---- window

OrvaneHelpWindow& OrvaneHelpWindow::GetInstance() {
    // The lambda runs once, on the first call. The application object must exist before a widget
    // is constructed, hence the order. The static is a pointer, so no window destructor runs
    // during the process's static teardown.
    static OrvaneHelpWindow* window = [] {
        EnsureQtApplication();
        return new OrvaneHelpWindow(CollectionFile());
    }();
    return *window;
}

QString OrvaneHelpWindow::CollectionFile() {
    const std::u16string& plugIn = GetPlugInFolder();
    QString folder = plugIn.empty() ? QCoreApplication::applicationDirPath()
                                    : QString::fromUtf16(plugIn.data(), static_cast<int>(plugIn.size()));
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(folder).filePath(QString::fromLatin1(kCollection));
}

// Topic "Box" with anchor "Size" gives the prefix followed by "Box.html#Size"; an empty anchor
// leaves out the '#' as well.
QUrl OrvaneHelpWindow::pageUrl(const QString& topic, const QString& anchor) {
    QString url = QString::fromLatin1(kPrefix) + topic + QStringLiteral(".html");
    if (!anchor.isEmpty()) {
        url += QLatin1Char('#') + anchor;
    }
    return QUrl(url);
}

OrvaneHelpWindow::OrvaneHelpWindow(const QString& collectionFile) : QMainWindow(nullptr) {
    setWindowTitle(tr("Orvane Help"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ui/orvane_logo.svg")));
    // The result shows in m_engine, which stays null when there is no such file.
    openCollection(collectionFile);
    bool ready = false;
    if (m_engine != nullptr) {
        // The settings come before setupData, which opens the collection: read-only, and without
        // saving the chosen filter into it.
        m_engine->setProperty("_q_readonly", true);
        m_engine->setAutoSaveFilter(false);
        // The first call creates the search engine. Made before setupData, it already listens when
        // the setup finishes and can index the documents.
        m_engine->searchEngine();
        ready = m_engine->setupData();
        // A file that is no collection opens without error but holds no
        // documentation: it is refused like a broken one.
        if (ready && m_engine->registeredDocumentations().isEmpty()) {
            ready = false;
        }
    }
    if (ready) {
        auto* splitter = new QSplitter(this);
        setCentralWidget(splitter);
        m_tabs = new QTabWidget(splitter);
        splitter->addWidget(m_tabs);
        m_browser = new HelpBrowser(m_engine, splitter);
        splitter->addWidget(m_browser);
        connect(m_browser, &QTextBrowser::sourceChanged, this, &OrvaneHelpWindow::updateWidgetsIndex);
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        buildMenus();

        m_content = m_engine->contentWidget();
        m_tabs->addTab(m_content, tr("Content"));
        connect(m_content, &QHelpContentWidget::clicked, this, &OrvaneHelpWindow::onContentClicked);
        // Every page lies under "Welcome": the tree opens with its pages
        // shown, not one closed row. The model is filled in the background.
        QHelpContentWidget* content = m_content;
        connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, content,
                [content] { content->expandToDepth(0); });
        // Covers contents that were finished before the connection above was made, whose signal
        // would have been missed.
        if (!m_engine->contentModel()->isCreatingContents()) content->expandToDepth(0);

        auto* indexTab = new QWidget();
        auto* indexLayout = new QVBoxLayout(indexTab);
        auto* filterRow = new QHBoxLayout();
        filterRow->addWidget(new QLabel(tr("Filter:")));
        auto* filter = new QLineEdit();
        filterRow->addWidget(filter);
        indexLayout->addLayout(filterRow);
        QHelpIndexWidget* index = m_engine->indexWidget();
        indexLayout->addWidget(index);
        connect(filter, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_engine->indexModel()->filter(text, QString()); });
        connect(index, &QHelpIndexWidget::documentActivated, m_browser,
                [this](const QHelpLink& document, const QString&) { m_browser->setSource(document.url); });
        // One click is enough: for an entry with a single page this emits documentActivated, and
        // the connection above loads that page.
        connect(index, &QAbstractItemView::clicked, index, [index] { index->activateCurrentItem(); });
        m_tabs->addTab(indexTab, tr("Index"));

        if (QHelpSearchEngine* search = m_engine->searchEngine()) {
            auto* searchTab = new QWidget();
            auto* searchLayout = new QVBoxLayout(searchTab);
            searchLayout->addWidget(search->queryWidget());
            searchLayout->addWidget(search->resultWidget());
            // The query widget only announces that a search is wanted; its input has to be handed
            // to the engine here.
            connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
                    [search] { search->search(search->queryWidget()->searchInput()); });
            connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, m_browser,
                    [this](const QUrl& link) { m_browser->setSource(link); });
            m_tabs->addTab(searchTab, tr("Search"));
        }

        const QUrl welcome = pageUrl(QStringLiteral("Welcome"), QString());
        // The engine returns no bytes for a page it does not hold; the browser then starts blank.
        if (!m_engine->fileData(welcome).isEmpty()) {
            qDebug() << "help page" << welcome.toString();
            m_browser->setSource(welcome);
        }
    } else {
        QString error = tr("Cannot find help file.");
        if (m_engine != nullptr) {
            // An empty error here means that setup succeeded but no documentation was registered.
            // The text is fetched before the engine is deleted, and the null pointer then marks
            // this as the error window.
            error = m_engine->error().isEmpty() ? tr("The help file holds no pages.") : m_engine->error();
            delete m_engine;
            m_engine = nullptr;
        }
        auto* label = new QLabel(error, this);
        label->setObjectName(QStringLiteral("HelpError"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setCentralWidget(label);
    }
}

OrvaneHelpWindow::~OrvaneHelpWindow() {
    // The browser and the engine's widgets go with the window first.
    delete centralWidget();
    delete m_engine;
}

// True means only that the file exists and an engine was made for it; whether it is a usable
// collection shows in setupData. On false m_engine is left as it was.
bool OrvaneHelpWindow::openCollection(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        qDebug() << "check help file on:" << path;
        return false;
    }
    qDebug() << "found help file on:" << path;
    delete m_engine;
    m_engine = new QHelpEngine(path);
    return true;
}

// Needs m_browser, the receiver of the print action, so it runs after the browser is made.
void OrvaneHelpWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Print page"), m_browser, &HelpBrowser::printPage);
    file->addSeparator();
    // Quit only hides the window: it keeps its page for the next show, and hideEvent stores its
    // geometry.
    file->addAction(tr("&Quit"), this, &QWidget::hide);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
#ifndef ORVANE_HELP_VIEWER
    // Where the command is not found, the separator and the entry are both left out.
    if (HevKrRefPtr<HevKrUiCommand> about = HevKrUiCommandList::GetInstance().FindCommand("help/aboutOrvane")) {
        help->addSeparator();
        help->addAction(new ZorQAction(about, help));
    }
#endif
    QAction* aboutQt = help->addAction(tr("About &Qt"), qApp, &QApplication::aboutQt);
    aboutQt->setStatusTip(tr("Show the Qt library's About box"));
}

// The window comes to the front before anything is tested, so the user sees the error label even
// when the result is false. An empty topic succeeds and keeps the current page, whatever the
// anchor.
bool OrvaneHelpWindow::showHelp(const QString& topic, const QString& anchor) {
    show();
    raise();
    activateWindow();
    if (m_engine == nullptr) {
        return false;
    }
    if (topic.isEmpty()) {
        return true;
    }
    return openTopic(topic, anchor);
}

bool OrvaneHelpWindow::openTopic(const QString& topic, const QString& anchor) {
    // The browser is made only over a working engine, so this test covers the use of m_engine
    // below.
    if (m_browser == nullptr) {
        return false;
    }
    const QUrl url = pageUrl(topic, anchor);
    // Asked before setSource, so an unknown topic leaves the current page on show.
    if (m_engine->fileData(url).isEmpty()) {
        return false;
    }
    qDebug() << "help page" << url.toString();
    m_browser->setSource(url);
    return true;
}

// Scans a page on the first question about its topic and answers later ones from m_anchorCache. A
// page without anchors is stored as an empty map, but a missing page is not stored and is looked
// up again each time. The pointer leads into the cache; both callers use it at once and do not
// keep it.
const OrvaneHelpWindow::AnchorMap* OrvaneHelpWindow::anchors(const QString& topic) {
    auto it = m_anchorCache.constFind(topic);
    if (it != m_anchorCache.constEnd()) {
        return &it.value();
    }
    if (m_engine == nullptr) {
        return nullptr;
    }
    const QByteArray page = m_engine->fileData(pageUrl(topic, QString()));
    if (page.isEmpty()) {
        return nullptr;
    }
    return &m_anchorCache.insert(topic, scanAnchors(page)).value();
}

bool OrvaneHelpWindow::hasAnchor(const QString& topic, const QString& anchor) {
    const AnchorMap* map = anchors(topic);
    return map != nullptr && map->contains(anchor);
}

// Empty for an unknown topic, an unknown anchor and an anchor without paragraph text alike;
// hasAnchor tells these apart.
QString OrvaneHelpWindow::anchorText(const QString& topic, const QString& anchor) {
    const AnchorMap* map = anchors(topic);
    return map != nullptr ? map->value(anchor) : QString();
}

// Moves the contents tree to the page the browser has opened. Setting the current index emits no
// clicked signal, so onContentClicked does not load the page again. A page outside the contents
// leaves the selection alone.
void OrvaneHelpWindow::updateWidgetsIndex(const QUrl& helpUrl) {
    if (m_content == nullptr) {
        return;
    }
    const QModelIndex index = m_content->indexOf(helpUrl);
    if (index.isValid()) {
        m_content->setCurrentIndex(index);
    }
}

void OrvaneHelpWindow::onContentClicked(const QModelIndex& index) {
    if (m_browser == nullptr || m_engine == nullptr) {
        return;
    }
    if (QHelpContentItem* item = m_engine->contentModel()->contentItemAt(index)) {
        m_browser->setSource(item->url());
    }
}

// Runs on every show, so it also brings back what hideEvent stored earlier in the same session.
// With nothing stored the byte array is empty and restoreGeometry returns false.
void OrvaneHelpWindow::showEvent(QShowEvent* event) {
    QSettings settings;
    if (restoreGeometry(settings.value(QString::fromLatin1(kGeometryKey)).toByteArray())) {
        const QRect frame = frameGeometry();
        // Both corners must lie on a screen, though not the same one; otherwise the window goes to
        // the origin and keeps its size.
        if (!onSomeScreen(frame.topLeft()) || !onSomeScreen(frame.bottomRight())) {
            move(0, 0);
        }
    } else if (!testAttribute(Qt::WA_Resized)) {
        // Nothing stored and no size given: the first show gets a size to
        // read a page at (the layout's own is a narrow strip), within the
        // screen.
        QSize readable(kFirstShowWidth, kFirstShowHeight);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            readable = readable.boundedTo(screen->availableGeometry().size());
        }
        // With 800 x 600 available, 900 x 640 has become 800 x 600; the minimum size hint is
        // applied last and wins over the screen limit.
        resize(readable.expandedTo(minimumSizeHint()));
        // In the middle of the screen, not over the corner where the
        // workbench's menus and tools begin.
        if (screen != nullptr) {
            // size() is read after the resize. A 900 x 640 window in an available area of 1920 x
            // 1040 at the origin lands at 510, 200.
            QRect placed(QPoint(0, 0), size());
            placed.moveCenter(screen->availableGeometry().center());
            move(placed.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void OrvaneHelpWindow::hideEvent(QHideEvent* event) {
    QSettings settings;
    settings.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
    QMainWindow::hideEvent(event);
}

void ShowHelpTopic(const char* topic, const char* anchor) {
    OrvaneHelpWindow::GetInstance().showHelp(QString::fromUtf8(topic != nullptr ? topic : ""),
                                             QString::fromUtf8(anchor != nullptr ? anchor : ""));
}

// The QPointer turns null if the given window is deleted, and calls then go to the process's
// window. That one is created on first need, even by a mere hasAnchor.
OrvaneHelpWindow& OrvaneHelpService::window() const {
    return m_window ? *m_window : OrvaneHelpWindow::GetInstance();
}

bool OrvaneHelpService::hasAnchor(const QString& topic, const QString& anchor) const {
    return window().hasAnchor(topic, anchor);
}

QString OrvaneHelpService::anchorText(const QString& topic, const QString& anchor) const {
    return window().anchorText(topic, anchor);
}

void OrvaneHelpService::showHelp(const QString& topic, const QString& anchor) { window().showHelp(topic, anchor); }

void InstallHelpWindowService() {
    // Static because its address is handed out and must stay valid after the return. Installing
    // creates no help window yet.
    static OrvaneHelpService service;
    ZorUiQt::ParameterHelpService::install(&service);
}
