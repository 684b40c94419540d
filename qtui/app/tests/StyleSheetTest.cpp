#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QtUiTestApp.h"
#include "qtui/app/OrvanePalette.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"
#include "qtui/app/ZorQtResources.h"
#include "qtui/app/ZorRadialMenu.h"
#include "qtui/app/ZorStyleSheetLoader.h"

namespace {

const QString kDarkIni = QStringLiteral(":/StyleSheets/orvanedark.ini");
const QString kBrightIni = QStringLiteral(":/StyleSheets/orvanebright.ini");
const QString kTemplate = QStringLiteral(":/css/orvaneui.css");
const QString kNormal = QStringLiteral(":/css/normalui.css");

struct ReporterRecorder {
    QStringList titles;
    QStringList texts;
    ReporterRecorder()
    {
        ZorUiQt::setFileErrorReporter([this](const QString& title, const QString& text) {
            titles << title;
            texts << text;
        });
    }
    ~ReporterRecorder() { ZorUiQt::setFileErrorReporter(nullptr); }
};

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QStringList Placeholders(const QString& text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\$([A-Za-z0-9_]+)\\$")).globalMatch(text);
    while (it.hasNext()) found << it.next().captured(1);
    found.removeDuplicates();
    return found;
}

TEST(StyleSheetLoader, ReadsUtf8Text)
{
    EnsureTestApp();
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("a.css"), QString::fromUtf8("/* Größe € */\nQWidget {}\n").toUtf8());
    EXPECT_EQ(ZorUiQt::readTextFile(path), QString::fromUtf8("/* Größe € */\nQWidget {}\n"));
}

TEST(StyleSheetLoader, UnreadableFileIsReportedAndGivesNoText)
{
    EnsureTestApp();
    ReporterRecorder recorder;
    const QString missing = QStringLiteral("/nonexistent/folder/missing.css");
    EXPECT_TRUE(ZorUiQt::readTextFile(missing).isEmpty());
    ASSERT_EQ(recorder.titles.size(), 1);
    EXPECT_EQ(recorder.titles[0], QStringLiteral("error"));
    // The message names the file and says why.
    EXPECT_EQ(recorder.texts[0], "cannot open " + missing + ": No such file or directory");
    // A pipe nobody writes to, and a device, in a style sheet's place: refused
    // at once, never read.
    QTemporaryDir dir;
    const QString pipe = dir.path() + "/pipe.css";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(ZorUiQt::readTextFile(path).isEmpty());
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_FALSE(recorder.texts.isEmpty());
        EXPECT_EQ(recorder.texts.last(), "cannot open " + path + ": not a regular file (a device, pipe or socket)");
    }
}

TEST(StyleSheetLoader, UnreadableStyleSheetKeepsTheSheetAndOpensNoModalBox)
{
    EnsureTestApp();
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    // Were a modal box opened here, this would close it and tell.
    bool modalSeen = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalSeen = true;
            modal->close();
        }
    });
    guard.start(50);
    MessageLog log;
    ZorUiQt::applyStyleSheetFile(QStringLiteral(":/css/no_such_sheet.css"));
    ZorUiQt::applyStyleSheetTemplate(QStringLiteral(":/css/no_such_template.css"), kDarkIni);
    EXPECT_FALSE(modalSeen);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    // The default report on the offscreen platform is a warning naming the file.
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("no_such_sheet.css")));
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("error")));
    qApp->setStyleSheet(QString());
}

TEST(StyleSheetLoader, SubstitutesEveryKeyExactlyAndLeavesUnknownPlaceholders)
{
    EnsureTestApp();
    QTemporaryDir dir;
    const QString ini = WriteFile(dir, QStringLiteral("p.ini"),
                                  "color = #323232\nColor=#ffffff\nsize=0.4\n\nunused=#000000\n");
    const QString text = QStringLiteral("a: $color$; b: $color$; c: $Color$; d: $size$; e: $missing$; f: $COLOR$");
    EXPECT_EQ(ZorUiQt::substituteSettings(text, ini),
              QStringLiteral("a: #323232; b: #323232; c: #ffffff; d: 0.4; e: $missing$; f: $COLOR$"));
    // No INI file: the text as it was.
    EXPECT_EQ(ZorUiQt::substituteSettings(text, dir.filePath(QStringLiteral("none.ini"))), text);
}

TEST(StyleSheetFiles, PaletteFilesCoverEveryPlaceholderOfTheTemplate)
{
    EnsureTestApp();
    const QStringList placeholders = Placeholders(ZorUiQt::readTextFile(kTemplate));
    ASSERT_FALSE(placeholders.isEmpty());
    for (const QString& ini : {kDarkIni, kBrightIni}) {
        QSettings settings(ini, QSettings::IniFormat);
        ASSERT_EQ(settings.status(), QSettings::NoError);
        for (const QString& key : placeholders) EXPECT_TRUE(settings.contains(key)) << key.toStdString() << " in " << ini.toStdString();
        // Colours are "#" and six hex digits, the rest decimal numbers.
        for (const QString& key : settings.allKeys()) {
            const QString value = settings.value(key).toString();
            const bool colour = QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(value).hasMatch();
            bool number = false;
            value.toDouble(&number);
            EXPECT_TRUE(colour || number) << key.toStdString() << "=" << value.toStdString();
        }
    }
    EXPECT_TRUE(Placeholders(ZorUiQt::readTextFile(kNormal)).isEmpty());
}

TEST(StyleSheetFiles, DarkPaletteLeavesNoPlaceholderInTheWorkbenchSheet)
{
    EnsureTestApp();
    ZorUiQt::applyStyleSheetTemplate(kTemplate, kDarkIni);
    const QString sheet = qApp->styleSheet();
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(Placeholders(sheet).isEmpty()) << Placeholders(sheet).join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(sheet.contains(QLatin1Char('$')));
    QSettings dark(kDarkIni, QSettings::IniFormat);
    EXPECT_TRUE(sheet.contains(QStringLiteral("qproperty-Background: ") + dark.value(QStringLiteral("backgroundColor")).toString()));
    qApp->setStyleSheet(QString());
}

TEST(StyleSheetFiles, SheetsReachPropertiesThroughQtsStyleEngine)
{
    EnsureTestApp();
    OrvaneIconProperties icons;
    ZorRadialMenu radial;

    ZorUiQt::applyStyleSheetTemplate(kTemplate, kDarkIni);
    icons.ensurePolished();
    radial.ensurePolished();
    EXPECT_DOUBLE_EQ(icons.shadowValue(), 0.4);
    EXPECT_EQ(radial.itemHighlightColor(), QColor(0x19, 0x19, 0x19));

    // Back to the host: the normal sheet's values.
    ZorUiQt::applyStyleSheetFile(kNormal);
    QApplication::style()->unpolish(&icons);
    QApplication::style()->polish(&icons);
    QApplication::style()->unpolish(&radial);
    QApplication::style()->polish(&radial);
    EXPECT_DOUBLE_EQ(icons.shadowValue(), 0.2);
    EXPECT_EQ(radial.itemHighlightColor(), QColor(0xFF, 0x80, 0x00));
    qApp->setStyleSheet(QString());
}

// ---- OrvanePalette ----

const char* const kColourProperties[] = {
    "Background", "WindowText", "Base",  "Text", "Button", "ButtonText", "Highlight", "HighlightedText",
    "Light",      "Midlight",   "Dark",  "Mid",  "Shadow", "HighlightedTextInactive", "HighlightInactive",
};

QColor Distinct(int i)
{
    return QColor(10 + 15 * i, 200 - 11 * i, (37 * i) % 256);
}

TEST(OrvanePalette, AllColoursInOnePassApplyOnceAfterTheEventLoop)
{
    EnsureTestApp();
    const QPalette before = QGuiApplication::palette();
    {
        OrvanePalette palette;
        QSignalSpy applied(qApp, &QGuiApplication::paletteChanged);
        for (int i = 0; i < 15; ++i) palette.setProperty(kColourProperties[i], Distinct(i));
        EXPECT_EQ(applied.count(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(applied.count(), 1);

        const QPalette p = QGuiApplication::palette();
        const QPalette::ColorRole roles[] = {
            QPalette::Window, QPalette::WindowText, QPalette::Base,  QPalette::Text,  QPalette::Button,
            QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText, QPalette::Light,
            QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow,
        };
        for (int i = 0; i < 13; ++i) {
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Disabled}) {
                EXPECT_EQ(p.color(g, roles[i]), Distinct(i)) << kColourProperties[i];
            }
        }
        // The two inactive rows win over the all-group settings.
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::HighlightedText), Distinct(13));
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), Distinct(14));
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), Distinct(6));

        // The same colour again changes nothing.
        palette.setProperty("Background", Distinct(0));
        QCoreApplication::processEvents();
        EXPECT_EQ(applied.count(), 1);
    }
    // Deleting the palette object gives back the colours before it.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Active, QPalette::Window),
              before.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Inactive, QPalette::Highlight),
              before.color(QPalette::Inactive, QPalette::Highlight));
}

TEST(OrvanePalette, StartsFromTheCurrentColours)
{
    EnsureTestApp();
    QWidget target;
    QPalette p = target.palette();
    p.setColor(QPalette::Active, QPalette::Mid, QColor(1, 2, 3));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(4, 5, 6));
    target.setPalette(p);
    OrvanePalette palette(&target);
    EXPECT_EQ(palette.property("Mid").value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(palette.property("HighlightInactive").value<QColor>(), QColor(4, 5, 6));
}

TEST(OrvanePalette, WorkbenchSheetBuildsTheApplicationPalette)
{
    EnsureTestApp();
    const QColor before = QGuiApplication::palette().color(QPalette::Window);
    {
        auto* palette = new OrvanePalette;
        QSignalSpy applied(qApp, &QGuiApplication::paletteChanged);
        ZorUiQt::applyStyleSheetTemplate(kTemplate, kDarkIni);
        // The sheet reaches the palette widget when it is polished.
        palette->ensurePolished();
        QCoreApplication::processEvents();
        EXPECT_EQ(applied.count(), 1);
        const QPalette p = QGuiApplication::palette();
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), QColor(QStringLiteral("#323232")));
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), QColor(QStringLiteral("#ebb246")));
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), QColor(QStringLiteral("#9b7d45")));
        qApp->setStyleSheet(QString());
        delete palette;
    }
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), before);
}

// The contrast ratio of two colours as sRGB relative luminances give it,
// from 1 (alike) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(OrvanePalette, LinksStayReadableOnTheBaseOfEitherSheet)
{
    EnsureTestApp();
    for (const QString& ini : {kDarkIni, kBrightIni}) {
        SCOPED_TRACE(ini.toStdString());
        auto* palette = new OrvanePalette;
        ZorUiQt::applyStyleSheetTemplate(kTemplate, ini);
        palette->ensurePolished();
        QCoreApplication::processEvents();
        const QPalette p = QGuiApplication::palette();
        for (QPalette::ColorRole role : {QPalette::Link, QPalette::LinkVisited}) {
            EXPECT_GE(ContrastRatio(p.color(QPalette::Active, role), p.color(QPalette::Active, QPalette::Base)), 4.5)
                << p.color(QPalette::Active, role).name().toStdString() << " on "
                << p.color(QPalette::Active, QPalette::Base).name().toStdString();
        }
        qApp->setStyleSheet(QString());
        delete palette;
    }
}

TEST(OrvanePalette, TargetedPaletteReachesDescendantsOnly)
{
    EnsureTestApp();
    // The plug-in's start leaves its style sheet on the application, and the
    // sheet sets the palette widget's colours when it is polished: this test
    // sets them itself.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    const QColor appWindow = QGuiApplication::palette().color(QPalette::Window);
    QWidget target;
    auto* child = new QWidget(&target);
    auto* grandChild = new QWidget(child);
    QWidget outsider;
    const QColor oldTargetWindow = target.palette().color(QPalette::Window);
    {
        OrvanePalette palette(&target);
        palette.setProperty("Background", QColor(12, 34, 56));
        QCoreApplication::processEvents();
        EXPECT_EQ(target.palette().color(QPalette::Window), QColor(12, 34, 56));
        EXPECT_EQ(grandChild->palette().color(QPalette::Window), QColor(12, 34, 56));
        EXPECT_EQ(outsider.palette().color(QPalette::Window), appWindow);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), appWindow);
    }
    EXPECT_EQ(target.palette().color(QPalette::Window), oldTargetWindow);
    EXPECT_EQ(grandChild->palette().color(QPalette::Window), oldTargetWindow);
    qApp->setStyleSheet(sheet);
}

TEST(OrvanePalette, DiesQuietlyWithItsTarget)
{
    EnsureTestApp();
    const QColor appWindow = QGuiApplication::palette().color(QPalette::Window);
    auto* target = new QWidget;
    auto* palette = new OrvanePalette(target);
    palette->setProperty("Background", QColor(99, 0, 0));
    QCoreApplication::processEvents();
    delete target;  // takes the palette with it
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), appWindow);
}

// Palette values that name keys: a chain a few keys deep fills in; keys
// naming each other in a cycle, chains deeper than the bound and fills past
// the size bound are refused at once, reported, and the style sheet in force
// stays.
TEST(StyleSheetLoader, KeysNamingKeysAreBoundedInDepthAndSize)
{
    EnsureTestApp();
    QTemporaryDir dir;
    const QString sheet = WriteFile(dir, QStringLiteral("t.css"), "QLabel { color: $a00$; }");
    {
        const QString ini = WriteFile(dir, QStringLiteral("ok.ini"), "a00=$b$ $b$\nb=$c$\nc=#123456\n");
        QString result, error;
        EXPECT_TRUE(ZorUiQt::substituteSettings(QStringLiteral("x: $a00$;"), ini, result, error)) << error.toStdString();
        EXPECT_EQ(result, QStringLiteral("x: #123456 #123456;"));
    }
    // 24 keys, each naming the next twice in 357 bytes: 2^24 copies of the last.
    QByteArray chain;
    for (int i = 0; i < 24; ++i) {
        QByteArray value = QStringLiteral("$a%1$ $a%1$ ").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1();
        value += QByteArray(357 - value.size(), 'x');
        chain += QStringLiteral("a%1=").arg(i, 2, 10, QLatin1Char('0')).toLatin1() + value + "\n";
    }
    chain += "a24=#000000\n";
    // Three keys deep, each naming the next 3000 times: 2.7e10 characters.
    QByteArray wide = "a00=" + QByteArray("$b$").repeated(3000) + "\nb=" + QByteArray("$c$").repeated(3000) +
                      "\nc=" + QByteArray("$d$").repeated(3000) + "\nd=#000000\n";
    // 20000 keys, each naming the next once.
    QByteArray longChain;
    for (int i = 0; i < 20000; ++i) longChain += QStringLiteral("a%1=$a%2$\n").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1();
    const struct {
        const char* name;
        QByteArray ini;
        const char* reason;
    } rows[] = {
        {"chain of 24", chain, "deep"},
        {"chain of 20000", longChain, "deep"},
        {"cycle", "a00=$b$\nb=$c$\nc=$a00$\n", "cycle"},
        {"itself", "a00=x $a00$\n", "cycle"},
        {"wide", wide, "more than"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString ini = WriteFile(dir, QString::fromLatin1(row.name) + QStringLiteral(".ini"), row.ini);
        QString result, error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(ZorUiQt::substituteSettings(QStringLiteral("x: $a00$;"), ini, result, error));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << error.toStdString();
        EXPECT_EQ(result, QStringLiteral("x: $a00$;"));
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        ReporterRecorder reports;
        ZorUiQt::applyStyleSheetTemplate(sheet, ini);
        EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        ASSERT_EQ(reports.texts.size(), 1);
        EXPECT_TRUE(reports.texts[0].contains(QLatin1String(row.reason)));
        EXPECT_TRUE(reports.texts[0].contains(ini));
    }
    qApp->setStyleSheet(QString());
}

}  // namespace

