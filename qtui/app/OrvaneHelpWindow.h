// The help window: the product's help collection in a top-level window,
// navigation (content, index, search) beside a browser of the pages. One
// window per process. Dialogs open their page on F1 and the parameter
// widgets open the paragraph of their parameter on What's This; the widgets
// also read that paragraph for their tool tips.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class QHelpEngine;
class QHelpEngineCore;
class QTabWidget;
class QHelpContentWidget;

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngineCore* engine, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

    // The page with the width and height taken out of every image but the
    // fixed-size icons, so pictures show at their natural size.
    static QByteArray stripImageSizes(const QByteArray& page);
    // Whether the tag's first src attribute names a fixed-size icon.
    static bool isFixedSizeIcon(const QByteArray& tag);
    static const QSet<QString>& fixedSizeHelpIcons();

public slots:
    void printPage();

private:
    QPointer<QHelpEngineCore> m_engine;
};

class OrvaneHelpWindow : public QMainWindow {
    Q_OBJECT
public:
    using AnchorMap = QMap<QString, QString>;

    // The one window, made on first use over the collection in the folder
    // of this deliverable.
    static OrvaneHelpWindow& GetInstance();
    // A window over the collection file at the path (a missing file gives
    // the window that says so).
    explicit OrvaneHelpWindow(const QString& collectionFile);
    ~OrvaneHelpWindow() override;

    // The collection of this deliverable: "Resources/help/ORVANE.qhc" in the
    // plug-in's folder, or in the program's when no plug-in folder is known.
    // Only there: a file planted in the working folder or on PATH is never
    // opened.
    static QString CollectionFile();

    bool showHelp(const QString& topic, const QString& anchor);
    bool openTopic(const QString& topic, const QString& anchor);
    bool hasAnchor(const QString& topic, const QString& anchor);
    QString anchorText(const QString& topic, const QString& anchor);

    static QUrl pageUrl(const QString& topic, const QString& anchor);
    // The anchors of a page and the text of the paragraph after each (tags
    // removed; the paragraph ends at its close or where the next one opens,
    // and has no text without a close after it); the first of equal names
    // wins. Linear in the page's size.
    static AnchorMap scanAnchors(const QByteArray& page);

    HelpBrowser* browser() const { return m_browser; }
    QHelpEngine* engine() const { return m_engine; }
    QTabWidget* tabs() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void updateWidgetsIndex(const QUrl& helpUrl);
    void onContentClicked(const QModelIndex& index);

private:
    bool openCollection(const QString& path);
    void buildMenus();
    const AnchorMap* anchors(const QString& topic);

    QHelpEngine* m_engine = nullptr;
    QMap<QString, AnchorMap> m_anchorCache;
    HelpBrowser* m_browser = nullptr;
    QHelpContentWidget* m_content = nullptr;
    QTabWidget* m_tabs = nullptr;
};

#include "qtui/widgets/ZorParameterHelp.h"

// The widget kit's help (What's This, tool tips, F1) through a help window:
// the given one, or the process's one when none is given.
class OrvaneHelpService : public ZorUiQt::ParameterHelpService {
public:
    explicit OrvaneHelpService(OrvaneHelpWindow* window = nullptr) : m_window(window) {}
    bool hasAnchor(const QString& topic, const QString& anchor) const override;
    QString anchorText(const QString& topic, const QString& anchor) const override;
    void showHelp(const QString& topic, const QString& anchor) override;

private:
    OrvaneHelpWindow& window() const;
    QPointer<OrvaneHelpWindow> m_window;
};

// Installs the process's help window as the widget kit's help.
void InstallHelpWindowService();

// Opens the help window at a topic and anchor; null stands for empty.
void ShowHelpTopic(const char* topic, const char* anchor);
