// The help window on the collection this project writes
// (Resources/help/src, built into the build's bin folder), and its page
// scans on made-up pages.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "QtUiTestApp.h"
#include "testing/OrvaneQtTestSettings.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApp();
        QStandardPaths::setTestModeEnabled(true);
        UseProcessOwnSettingsFolder();
    }
    static QString Collection() { return QStringLiteral(ORVANE_HELP_COLLECTION); }
};

TEST_F(HelpWindowTest, OpensWelcomeAndTopicsAtTheirAnchors) {
    ASSERT_TRUE(QFile::exists(Collection())) << Collection().toStdString();
    OrvaneHelpWindow window(Collection());
    ASSERT_NE(window.engine(), nullptr);
    ASSERT_NE(window.browser(), nullptr);
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/Welcome.html")));
    EXPECT_TRUE(window.showHelp(QString(), QString()));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/Welcome.html")));
    EXPECT_TRUE(window.browser()->toPlainText().contains(QStringLiteral("Welcome to Orvane")));

    EXPECT_TRUE(window.showHelp(QStringLiteral("CmdDlgFillet"), QString()));
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html")));
    EXPECT_TRUE(window.showHelp(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")));
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html#Radius")));
    // A page that is not in the collection leaves the page as it was.
    EXPECT_FALSE(window.showHelp(QStringLiteral("NoSuchDialog"), QString()));
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html#Radius")));
    // The three navigation tabs.
    ASSERT_NE(window.tabs(), nullptr);
    EXPECT_EQ(window.tabs()->count(), 3);
    EXPECT_STREQ(window.browser()->metaObject()->className(), "HelpBrowser");
    window.hide();
}

// Runs "Print page" of the window's File menu with the print dialog answered
// from a timer: the file edit of the dialog names the PDF file, and the dialog
// is accepted or cancelled. The dialog's own printer is also aimed at the file
// before a cancel, so a print after the cancel would land there.
bool HelpWindowPrintThroughDialog(OrvaneHelpWindow& window, const QString& pdf, bool accept) {
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        dialogSeen = true;
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            name->setText(pdf);
        }
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        accept ? dialog->accept() : dialog->reject();
    });
    QAction* print = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("&Print page")) {
            print = action;
        }
    }
    if (print == nullptr) {
        return false;
    }
    print->trigger();
    return dialogSeen;
}

TEST_F(HelpWindowTest, PrintPageWritesThePageThroughThePrintDialogAndNothingWhenCancelled) {
    ASSERT_TRUE(QFile::exists(Collection()));
    OrvaneHelpWindow window(Collection());
    ASSERT_TRUE(window.showHelp(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    ASSERT_TRUE(HelpWindowPrintThroughDialog(window, pdf, false));
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled dialog printed";

    ASSERT_TRUE(HelpWindowPrintThroughDialog(window, pdf, true));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(16).toStdString();
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // At least one page, with text drawn in a font.
    EXPECT_GE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
    EXPECT_TRUE(bytes.contains("/Font"));
    // A page of this size is more than an empty document.
    QPrinter blank(QPrinter::HighResolution);
    blank.setOutputFormat(QPrinter::PdfFormat);
    const QString emptyPdf = dir.filePath(QStringLiteral("empty.pdf"));
    blank.setOutputFileName(emptyPdf);
    QTextDocument().print(&blank);
    EXPECT_GT(bytes.size(), QFileInfo(emptyPdf).size() + 1000);
    window.hide();
}

TEST_F(HelpWindowTest, AnchorsOfOurPagesAndTheirParagraphs) {
    OrvaneHelpWindow window(Collection());
    EXPECT_TRUE(window.hasAnchor(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")));
    EXPECT_EQ(window.anchorText(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")),
              QStringLiteral("Set the radius of the rolling ball in model units."));
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("CmdDlgFillet"), QStringLiteral("Nothing")));
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("NoSuchDialog"), QStringLiteral("Radius")));
    EXPECT_TRUE(window.anchorText(QStringLiteral("NoSuchDialog"), QStringLiteral("Radius")).isEmpty());
}

TEST_F(HelpWindowTest, PagesShowPicturesAtNaturalSizeButTheFixedIcons) {
    OrvaneHelpWindow window(Collection());
    const QVariant page =
        window.browser()->loadResource(QTextDocument::HtmlResource, QUrl("qthelp://orvane/doc/CmdDlgFillet.html"));
    const QByteArray html = page.toByteArray();
    EXPECT_TRUE(html.contains("<img src=\"img/fillet_section.png\" >"));
    EXPECT_TRUE(html.contains("<img src=\"lib/Ctrl.png\" width=\"28\" height=\"16\">"));
    // Images and relative names come from the collection too.
    window.browser()->setSource(QUrl("qthelp://orvane/doc/CmdDlgFillet.html"));
    EXPECT_FALSE(window.browser()->loadResource(QTextDocument::ImageResource, QUrl("lib/Ctrl.png")).toByteArray().isEmpty());
    EXPECT_TRUE(window.browser()->loadResource(QTextDocument::UserResource, QUrl("lib/Ctrl.png")).toByteArray().isEmpty());
}

TEST_F(HelpWindowTest, ImageSizesAreStrippedByTheTable) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"<p><img src=\"lib/Ctrl.png\" width=\"16\" height=\"16\"></p>",
         "<p><img src=\"lib/Ctrl.png\" width=\"16\" height=\"16\"></p>"},
        {"<img src=\"pics/a.png\" width=\"300\" height=\"200\">", "<img src=\"pics/a.png\" >"},
        // Upper case is not an image tag here.
        {"<IMG SRC=\"pics/a.png\" width=\"300\" height=\"200\">", "<IMG SRC=\"pics/a.png\" width=\"300\" height=\"200\">"},
        // Height before width, or one alone, stays.
        {"<img src=\"a.png\" height=\"2\" width=\"3\">", "<img src=\"a.png\" height=\"2\" width=\"3\">"},
        // An unclosed tag ends the scan with the rest copied.
        {"a<img src=\"b.png\" width=\"1\" height=\"1\" and no end", "a<img src=\"b.png\" width=\"1\" height=\"1\" and no end"},
        {"<img>x<img src=\"c.png\" width=\"5\" height=\"6\"/>y", "<img>x<img src=\"c.png\" />y"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HelpBrowser::stripImageSizes(QByteArray(row.in)), QByteArray(row.out)) << row.in;
    }
    EXPECT_EQ(HelpBrowser::fixedSizeHelpIcons().size(), 14);
}

TEST_F(HelpWindowTest, AnchorScanKeepsTheFirstOfEqualNamesAndEndsOnBrokenPages) {
    const QByteArray page =
        "<a name=\"Radius\"></a><h2>R</h2><p class=\"x\">Set the <b>radius</b>.</p>"
        "<a name=\"Radius\"></a><p>Second.</p>"
        "<a name=\"Last\"></a> no paragraph follows <p unclosed";
    MessageLog log;
    const OrvaneHelpWindow::AnchorMap anchors = OrvaneHelpWindow::scanAnchors(page);
    // The scan writes nothing, per anchor or otherwise.
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join('\n').toStdString();
    EXPECT_EQ(anchors.value(QStringLiteral("Radius")), QStringLiteral("Set the radius."));
    EXPECT_TRUE(anchors.contains(QStringLiteral("Last")));
    EXPECT_TRUE(anchors.value(QStringLiteral("Last")).isEmpty());
    EXPECT_EQ(anchors.size(), 2);
    // A name without its closing quote ends the scan.
    EXPECT_TRUE(OrvaneHelpWindow::scanAnchors("<a name=\"open").isEmpty());
}

TEST_F(HelpWindowTest, AMegabytePageIsScannedInLinearTime) {
    QByteArray unit = "<a name=\"A%1\"></a><p>Text with <b>bold</b> words and <img src=\"x.png\" width=\"3\" height=\"4\">.</p>\n";
    QByteArray page;
    int i = 0;
    while (page.size() < (1 << 20)) {
        page += QByteArray(unit).replace("%1", QByteArray::number(i++));
    }
    QElapsedTimer timer;
    timer.start();
    const OrvaneHelpWindow::AnchorMap anchors = OrvaneHelpWindow::scanAnchors(page);
    const QByteArray stripped = HelpBrowser::stripImageSizes(page);
    EXPECT_EQ(anchors.size(), i);
    EXPECT_FALSE(stripped.contains("width=\"3\""));
    // Generous: a quadratic scan of 1 MB would take minutes.
    EXPECT_LT(timer.elapsed(), 20000);
}

namespace {

// The scan as defined, searching afresh for every anchor: the next "<p"
// after its name, the paragraph's text up to the first "</p>" after it.
OrvaneHelpWindow::AnchorMap ReferenceAnchors(const QByteArray& page) {
    OrvaneHelpWindow::AnchorMap anchors;
    const QByteArray open = "<a name=\"";
    for (int at = page.indexOf(open); at >= 0; at = page.indexOf(open, at + open.size())) {
        const int nameStart = at + open.size();
        const int nameEnd = page.indexOf('"', nameStart);
        if (nameEnd < 0) break;
        const QString name = QString::fromUtf8(page.mid(nameStart, nameEnd - nameStart));
        QString text;
        const int paragraph = page.indexOf("<p", nameEnd);
        const int close = paragraph >= 0 ? page.indexOf("</p>", paragraph) : -1;
        if (close >= 0) {
            QByteArray inner = page.mid(paragraph, close - paragraph);
            QByteArray plain;
            for (int i = 0; i < inner.size(); ++i) {
                if (inner[i] == '<' && inner.indexOf('>', i) >= 0) {
                    i = inner.indexOf('>', i);
                    continue;
                }
                plain += inner[i];
            }
            text = QString::fromUtf8(plain);
        }
        if (!anchors.contains(name)) anchors.insert(name, text);
    }
    return anchors;
}

}  // namespace

// On pages whose paragraphs close before the next opens, the scan gives what
// the plain definition gives: random pages of anchors (some names again),
// headings, paragraphs with inline tags, text between them.
TEST_F(HelpWindowTest, AnchorScanAgreesWithThePlainDefinitionOnOrdinaryPages) {
    std::uint32_t seed = 7;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* pieces[] = {"<h2>Title</h2>", "plain words ", "<p>one <b>bold</b> line</p>", "<p class=\"n\">x</p>",
                            "<br>", "<p><img src=\"a.png\" width=\"2\" height=\"3\"> picture</p>", "\n"};
    for (int round = 0; round < 300; ++round) {
        QByteArray page;
        const int parts = static_cast<int>(next(25));
        for (int k = 0; k < parts; ++k) {
            if (next(3) == 0) {
                page += "<a name=\"N" + QByteArray::number(next(8)) + "\"></a>";
            } else {
                page += pieces[next(sizeof pieces / sizeof pieces[0])];
            }
        }
        SCOPED_TRACE(page.toStdString());
        EXPECT_EQ(OrvaneHelpWindow::scanAnchors(page), ReferenceAnchors(page));
    }
}

// Pages of a megabyte that made the scan quadratic: anchors with no
// paragraph after them, and anchors each opening a paragraph that is closed
// once at the end (each anchor's text then ends where the next paragraph
// opens).
TEST_F(HelpWindowTest, AnchorScanIsLinearOnPagesThatWereQuadratic) {
    QByteArray bare;
    QByteArray nested;
    int n = 0;
    while (bare.size() < (1 << 20)) {
        bare += "<a name=\"B" + QByteArray::number(n) + "\"></a> word ";
        nested += "<a name=\"P" + QByteArray::number(n) + "\"></a><p>text " + QByteArray::number(n) + " ";
        ++n;
    }
    nested += "</p>";
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QElapsedTimer timer;
    timer.start();
    const OrvaneHelpWindow::AnchorMap a = OrvaneHelpWindow::scanAnchors(bare);
    const qint64 bareTime = timer.restart();
    const OrvaneHelpWindow::AnchorMap b = OrvaneHelpWindow::scanAnchors(nested);
    const qint64 nestedTime = timer.elapsed();
    qInstallMessageHandler(previous);
    std::printf("%d anchors: %lld ms without paragraphs, %lld ms in one open paragraph\n", n,
                static_cast<long long>(bareTime), static_cast<long long>(nestedTime));
    EXPECT_EQ(a.size(), n);
    EXPECT_TRUE(a.value(QStringLiteral("B0")).isEmpty());
    EXPECT_EQ(b.size(), n);
    EXPECT_EQ(b.value(QStringLiteral("P0")), QStringLiteral("text 0 "));
    EXPECT_EQ(b.value(QStringLiteral("P%1").arg(n - 1)), QStringLiteral("text %1 ").arg(n - 1));
    // A quadratic scan takes tens of seconds on these; a linear one well under one.
    EXPECT_LT(bareTime, 3000);
    EXPECT_LT(nestedTime, 3000);
}

TEST_F(HelpWindowTest, WithoutACollectionTheWindowSaysSo) {
    QTemporaryDir dir;
    OrvaneHelpWindow missing(dir.filePath(QStringLiteral("Resources/help/ORVANE.qhc")));
    auto* label = qobject_cast<QLabel*>(missing.centralWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Cannot find help file."));
    EXPECT_FALSE(missing.showHelp(QStringLiteral("CmdDlgFillet"), QString()));
    EXPECT_TRUE(missing.isVisible());
    EXPECT_FALSE(missing.hasAnchor(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")));
    missing.hide();

    // A file that is no collection: the engine's own error, no crash.
    const QString garbage = dir.filePath(QStringLiteral("garbage.qhc"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    OrvaneHelpWindow broken(garbage);
    EXPECT_EQ(broken.engine(), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(broken.centralWidget()), nullptr);
    EXPECT_FALSE(broken.showHelp(QString(), QString()));
    broken.hide();
}

TEST_F(HelpWindowTest, TheCollectionIsLookedForOnlyBesideTheDeliverable) {
    // The tests run as a plug-in from their plug-in folder.
    EXPECT_EQ(OrvaneHelpWindow::CollectionFile(), TestPlugInFolder() + QStringLiteral("/Resources/help/ORVANE.qhc"));
    // A collection planted in the working folder or on PATH is not opened.
    QTemporaryDir planted;
    QDir(planted.path()).mkpath(QStringLiteral("Resources/help"));
    QFile::copy(Collection(), planted.filePath(QStringLiteral("Resources/help/ORVANE.qhc")));
    const QString before = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    QDir::setCurrent(planted.path());
    qputenv("PATH", planted.path().toUtf8() + ":" + path);
    EXPECT_FALSE(OrvaneHelpWindow::CollectionFile().startsWith(planted.path()));
    QDir::setCurrent(before);
    qputenv("PATH", path);
}

TEST_F(HelpWindowTest, AGeometryOnALostScreenOpensAtTheOrigin) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        OrvaneHelpWindow window(Collection());
        window.show();
        window.setGeometry(screen.right() + 4000, screen.bottom() + 4000, screen.width() + 400, screen.height() + 300);
        window.hide();
    }
    OrvaneHelpWindow again(Collection());
    again.show();
    EXPECT_EQ(again.pos(), QPoint(0, 0));
    again.hide();
}

// Shown the first time with nothing stored, the window gets a size to read
// at (900 x 640 within the screen); a size given before the show stays.
TEST_F(HelpWindowTest, TheFirstShowIsReadableAndASizeGivenBeforeItStays) {
    QSettings().remove(QStringLiteral("HelpWindow/geometry"));
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    {
        OrvaneHelpWindow window(Collection());
        window.show();
        EXPECT_EQ(window.width(), std::max(std::min(900, available.width()), window.minimumSizeHint().width()));
        EXPECT_EQ(window.height(), std::max(std::min(640, available.height()), window.minimumSizeHint().height()));
        // In the middle of the screen (within its frame's few pixels), not at its corner.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 10);
        window.hide();
    }
    QSettings().remove(QStringLiteral("HelpWindow/geometry"));
    OrvaneHelpWindow sized(Collection());
    sized.resize(420, 300);
    sized.show();
    EXPECT_EQ(sized.size(), QSize(420, 300));
    sized.hide();
}

TEST_F(HelpWindowTest, WidgetHelpReachesTheWindow) {
    OrvaneHelpWindow window(Collection());
    OrvaneHelpService service(&window);
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&service);
    EXPECT_TRUE(ZorUiQt::ParameterHelpService::current()->hasAnchor(QStringLiteral("CmdDlgFillet"),
                                                                     QStringLiteral("Radius")));
    ZorUiQt::ParameterHelpService::current()->showHelp(QStringLiteral("CmdDlgFillet"), QStringLiteral("Trim"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.browser()->source(), QUrl(QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html#Trim")));
    ZorUiQt::ParameterHelpService::install(previous);
    window.hide();
}

}  // namespace
