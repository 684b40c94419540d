/*
 * Checks the icon loader, the About dialog and the version record behind it by what they draw or
 * show, not by their internals. The icon tests write small files into a temporary folder, add them
 * to a ZorSvgIcon and sample single pixels of the pixmaps it renders. The About tests fill or
 * default-construct a RynVersionInfo, build the dialog from it and read the child widgets by
 * object name. That dialog also depends on process-wide state, namely the plug-in folder, the
 * default locale and the time zone, so whatever a test changes there must be put back before the
 * next one runs. One test runs git in the source tree, and therefore needs both git and the
 * revision history.
 */
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrTrace.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorSvgIcon.h"

namespace {

// One flat colour in a lossless format lets a caller compare a decoded pixel exactly, wherever it
// samples. QBuffer writes straight into the byte array, so the array is complete once save
// returns.
QByteArray PngBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Only the left half of the view box is painted, so one picture provides both opaque and
// transparent pixels. At 32 px the edge lies at x = 16, at 64 px at x = 32.
const QByteArray kSquareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#ff0000\"/></svg>";

// Returns the full path, ready for addFile. The QFile closes when it goes out of scope, so the
// content is on disk before the caller opens the path. The open is checked with EXPECT because
// ASSERT can't be used in a function that returns a value.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
}

TEST(SvgIcon, DrawsSvgDataAtTheSizeAsked)
{
    EnsureTestApp();
    QTemporaryDir dir;
    ZorSvgIcon icon;
    icon.addFile(Write(dir, QStringLiteral("half.svg"), kSquareSvg));
    for (int size : {10, 32, 64}) {
        const QImage image = icon.icon().pixmap(size, size).toImage();
        // Fatal on purpose: the pixel reads below use coordinates worked out from the size asked,
        // and would fall outside a smaller image.
        ASSERT_EQ(image.size(), QSize(size, size));
        // Left half red, right half transparent beyond the drop shadow (3 px
        // offset and a 2 px blur), at every size.
        EXPECT_EQ(QColor(image.pixel(size / 4, size / 2)), QColor(255, 0, 0)) << size;
        // Offset and blur reach 5 px past the edge, so the sample sits 6 px past it: x = 22 at
        // size 32 and x = 38 at size 64. At size 10 it would be x = 11, outside the image, so the
        // check is skipped there.
        if (size / 2 + 6 < size) {
            EXPECT_EQ(qAlpha(image.pixel(size / 2 + 6, size / 2)), 0) << size;
        }
        // The shadow falls just right of the shape.
        EXPECT_GT(qAlpha(image.pixel(size / 2 + 1, size / 2)), 0) << size;
    }
}

TEST(SvgIcon, DisabledPixmapsAreDerivedAndDiffer)
{
    EnsureTestApp();
    QTemporaryDir dir;
    ZorSvgIcon icon;
    icon.addFile(Write(dir, QStringLiteral("half.svg"), kSquareSvg));
    const QImage normal = icon.icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    ASSERT_FALSE(disabled.isNull());
    EXPECT_EQ(disabled.size(), QSize(16, 16));
    // QImage compares unequal when the formats differ, so without the conversion this would pass
    // even for two identical pictures.
    EXPECT_NE(disabled.convertToFormat(normal.format()), normal);
    // The shape stays (the transparent half beyond the shadow is still
    // transparent), greyed at half opacity.
    EXPECT_EQ(qAlpha(disabled.pixel(15, 8)), 0);
    // The shape covers x = 0 to 7 at this size and its shadow ends around x = 13. Column 2 is
    // therefore well inside the shape, and column 15 above is clear of both.
    const QRgb inside = disabled.pixel(2, 8);
    EXPECT_EQ(qRed(inside), qGreen(inside));
    EXPECT_EQ(qGreen(inside), qBlue(inside));
    // Half of 255 is 127; the tolerance of 2 leaves room for rounding when the pixel is blended
    // and converted.
    EXPECT_NEAR(qAlpha(inside), 127, 2);
}

TEST(SvgIcon, ResourceIconsOfTheProduct)
{
    EnsureTestApp();
    ZorSvgIcon logo;
    logo.addFile(QStringLiteral(":/icons/ui/orvane_logo.svg"));
    EXPECT_FALSE(logo.icon().isNull());
    // A non-null icon only shows that something was added to it. The pixels prove that the
    // resource really draws.
    const QImage image = logo.icon().pixmap(64, 64).toImage();
    // The ring of the logo passes the top centre; the corner stays clear.
    EXPECT_GT(qAlpha(image.pixel(32, 6)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(SvgIcon, MissingOrUnreadablePathGivesAnEmptyIcon)
{
    EnsureTestApp();
    QTemporaryDir dir;
    // Four ways to fail: a resource that doesn't exist, a missing file for each of the two loading
    // routes, and an existing file whose content is not well-formed XML.
    const QString paths[] = {
        QStringLiteral(":/icons/commands/NoSuchCommand.svg"),
        dir.filePath(QStringLiteral("missing.svg")),
        dir.filePath(QStringLiteral("missing.png")),
        Write(dir, QStringLiteral("broken.svg"), "<svg this is not"),
    };
    for (const QString& path : paths) {
        ZorSvgIcon icon;
        icon.addFile(path);
        // The pixmap is tested rather than the icon, because a QIcon can hold an engine and so be
        // non-null while having nothing to draw. Only the icon that was never given a path must be
        // null itself.
        EXPECT_TRUE(icon.icon().pixmap(16, 16).isNull()) << path.toStdString();
    }
    ZorSvgIcon untouched;
    EXPECT_TRUE(untouched.icon().isNull());
}

TEST(SvgIcon, OnlyALowerCaseSvgExtensionIsReadAsSvgData)
{
    EnsureTestApp();
    QTemporaryDir dir;
    // PNG bytes behind a ".svg" name are handed to the SVG engine, which
    // cannot draw them; behind ".png" they go to Qt's own engines.
    ZorSvgIcon svgNamed;
    svgNamed.addFile(Write(dir, QStringLiteral("picture.svg"), PngBytes()));
    EXPECT_TRUE(svgNamed.icon().pixmap(8, 8).isNull());
    ZorSvgIcon pngNamed;
    pngNamed.addFile(Write(dir, QStringLiteral("picture.png"), PngBytes()));
    ASSERT_FALSE(pngNamed.icon().pixmap(8, 8).isNull());
    EXPECT_EQ(QColor(pngNamed.icon().pixmap(8, 8).toImage().pixel(4, 4)), QColor(0, 128, 255));

    // The content of a ".svg" file is read when it is added; a ".SVG" path
    // goes to QIcon::addFile, whose engine reads the file when it draws.
    ZorSvgIcon lower;
    lower.addFile(Write(dir, QStringLiteral("square.svg"), kSquareSvg));
    ZorSvgIcon upper;
    upper.addFile(Write(dir, QStringLiteral("square.SVG"), kSquareSvg));
    // Neither icon has been drawn yet, so no cached pixmap can hide a late read of the file. The
    // two names differ only in case and must be two files, so the temporary folder has to be on a
    // case-sensitive file system; otherwise the second remove would fail.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("square.svg"))));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("square.SVG"))));
    EXPECT_FALSE(lower.icon().pixmap(10, 10).isNull());
    EXPECT_TRUE(upper.icon().pixmap(10, 10).isNull());
}

TEST(SvgIcon, IconsHandedOutKeepTheirPicture)
{
    EnsureTestApp();
    QTemporaryDir dir;
    ZorSvgIcon icon;
    icon.addFile(Write(dir, QStringLiteral("a.svg"), kSquareSvg));
    const QIcon first = icon.icon();
    // The copy in first was taken before this call. Adding another path, even one that doesn't
    // exist, must not reach back into an icon already given to a widget.
    icon.addFile(dir.filePath(QStringLiteral("gone.svg")));
    EXPECT_FALSE(first.pixmap(10, 10).isNull());
}

// ---- About ----

class AboutTest : public ::testing::Test {
protected:
    // The folder and the locale are the process's: the tests after these
    // find the translations in the test plug-in folder.
    void SetUp() override
    {
        EnsureTestApp();
        // Both values are saved before they are overwritten. TearDown also runs after a failed
        // ASSERT in a test body, so they are restored on that path too.
        m_folder = GetPlugInFolder();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fixed path gives the path label a known text to compare with; the elision test
        // replaces it with a longer one.
        SetPlugInFolder(u"/opt/orvane/plugin");
    }
    void TearDown() override
    {
        SetPlugInFolder(m_folder);
        QLocale::setDefault(m_locale);
    }
    template <class T>
    T* Child(QWidget& w, const char* name)
    {
        // The search covers the whole widget tree and matches type and object name together, so
        // renaming a widget in the dialog makes these tests fail here.
        T* child = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

private:
    std::u16string m_folder;
    QLocale m_locale;
};

TEST_F(AboutTest, ShowsProductVersionAndTheFirstEightCharactersOfTheBuildHash)
{
    RynVersionInfo info;
    // A full 40-character hash, its digits in counting order, so a cut at the wrong place or
    // length shows at once.
    info.m_buildHash = u"0123456789abcdef0123456789abcdef01234567";
    ZorUiQt::AboutDialog dialog(info);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(Child<QLabel>(dialog, "labelProductName")->text(), QStringLiteral("Orvane"));
    EXPECT_EQ(Child<QLabel>(dialog, "labelVersionNumber")->text(), QStringLiteral("1.3.4.1"));
    EXPECT_EQ(Child<QLabel>(dialog, "labelVersionHash")->text(), QStringLiteral("01234567"));
    EXPECT_EQ(Child<QLabel>(dialog, "labelPluginPath")->text(), QStringLiteral("/opt/orvane/plugin"));
    EXPECT_TRUE(Child<QLabel>(dialog, "labelVersionHash")->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

TEST_F(AboutTest, ShortOrEmptyTextsShowAsTheyAre)
{
    // The cases sit around the limit of eight: three characters and exactly eight stay whole, nine
    // lose the last one. A null hash must show the same empty text as an empty one.
    const struct {
        const char16_t* hash;
        const char* shown;
    } cases[] = {{u"abc", "abc"}, {u"12345678", "12345678"}, {u"123456789", "12345678"}, {u"", ""}, {nullptr, ""}};
    for (const auto& c : cases) {
        RynVersionInfo info;
        info.m_buildHash = c.hash;
        info.m_version = u"";
        ZorUiQt::AboutDialog dialog(info);
        EXPECT_EQ(Child<QLabel>(dialog, "labelVersionHash")->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(Child<QLabel>(dialog, "labelVersionNumber")->text().isEmpty());
    }
}

TEST_F(AboutTest, BuildDayIsTheUtcDayWhateverTheLocalZone)
{
    // 2022-01-25 22:50 UTC is already the 26th in Tokyo.
    const char* savedTz = std::getenv("TZ");
    // Copied because a later setenv may invalidate the string getenv returned. After that savedTz
    // serves only to tell an unset variable from an empty one.
    const std::string saved = savedTz ? savedTz : "";
    setenv("TZ", "Asia/Tokyo", 1);
    // Makes the C library take up the changed TZ; it is called again after the restore for the
    // same reason.
    tzset();
    RynVersionInfo info;
    // 82200 seconds into the UTC day, which is 22 h 50 min. Tokyo is nine hours ahead, so a dialog
    // using local time would show 07:50 on the 26th.
    info.m_buildTime = 1643151000u;
    ZorUiQt::AboutDialog dialog(info);
    const QString day = Child<QLabel>(dialog, "labelBuildDay")->text();
    if (savedTz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_EQ(day, QStringLiteral("2022-01-25 22:50 UTC"));
    // The same text whatever the language the dialog is shown in.
    for (const char* name : {"de_DE", "en_US", "ja_JP"}) {
        // A default-constructed QLocale copies the current default, here the one SetUp chose, and
        // so can restore it at the end of the round.
        const QLocale before;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        ZorUiQt::AboutDialog again(info);
        EXPECT_EQ(Child<QLabel>(again, "labelBuildDay")->text(), day) << name;
        QLocale::setDefault(before);
    }

}

// What git says for the arguments in the source tree; false when it fails.
bool Git(const QStringList& arguments, QString& out)
{
    QProcess git;
    git.setWorkingDirectory(QStringLiteral(ORVANE_SOURCE_DIR));
    git.start(QStringLiteral("git"), arguments);
    // The order matters: exit status and code mean something only once the process has finished. A
    // git that can't be started, or runs past 30 seconds, fails at the first condition.
    const bool ok = git.waitForFinished(30000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
    out = QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    return ok;
}

// The build day is the commit time of the revision the build is made from
// (the one its build number names): the same for every build of it.
TEST_F(AboutTest, TheBuildDayIsTheCommitTimeOfTheBuildsRevision)
{
    RynVersionInfo info;
    const QString revision = QString::fromUtf16(info.m_buildHash);
    QString committed;
    ASSERT_TRUE(Git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%ct"), revision}, committed))
        << "the build number " << revision.toStdString() << " names no revision of " ORVANE_SOURCE_DIR;
    bool number = false;
    // The %ct format prints the committer time as Unix seconds. Empty or non-numeric output leaves
    // number false, which stops the test before a zero could be compared.
    const std::uint32_t seconds = static_cast<std::uint32_t>(committed.toULongLong(&number));
    ASSERT_TRUE(number) << committed.toStdString();
    EXPECT_EQ(info.m_buildTime, seconds);
    EXPECT_EQ(RynVersionInfo::RynBuildTime(), seconds);
    ZorUiQt::AboutDialog product{info};
    const QString day = Child<QLabel>(product, "labelBuildDay")->text();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    EXPECT_EQ(day, utc.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC"));
}

TEST_F(AboutTest, LongPluginPathIsElidedInTheMiddle)
{
    const QString path = QStringLiteral("/home/someone/a/rather/long/installation/folder/with/many/levels/Orvane/plugin");
    SetPlugInFolder(path.toStdU16String());
    ZorUiQt::AboutDialog dialog{RynVersionInfo()};
    auto* label = dynamic_cast<ZorUiQt::AboutPathLabel*>(Child<QLabel>(dialog, "labelPluginPath"));
    ASSERT_NE(label, nullptr);
    dialog.show();
    // Half the measured width of the full text, so the path can't fit whatever font the machine
    // uses.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(path) / 2);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("plugin"))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // Wide enough: shown whole.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(path) + 20);
    EXPECT_EQ(label->shownText(), path);
}

TEST_F(AboutTest, DocumentTabsListWhatShips)
{
    ZorUiQt::AboutDialog dialog{RynVersionInfo()};
    auto* tabs = Child<QTabWidget>(dialog, "tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Orvane License"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Written Offer"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("OSDF"));

    const QString license = Child<QTextBrowser>(dialog, "licensesBox")->toPlainText();
    const QString offer = Child<QTextBrowser>(dialog, "licensesBoxWrittenOffer")->toPlainText();
    const QString oss = Child<QTextBrowser>(dialog, "licensesBoxThirdParty")->toPlainText();
    EXPECT_TRUE(license.contains(QStringLiteral("Orvane License")));
    EXPECT_TRUE(offer.contains(QStringLiteral("three years")));
    EXPECT_TRUE(offer.contains(QStringLiteral("@")));
    EXPECT_TRUE(oss.contains(QStringLiteral("OSDF (Open Source Declaration File)")));
    for (const char* part : {"Qt 5.15", "LGPL-3.0", "Boost", "BSL-1.0", "Open CASCADE", "LGPL-2.1",
                             "GNU LESSER GENERAL PUBLIC LICENSE", "Boost Software License - Version 1.0"}) {
        EXPECT_TRUE(oss.contains(QString::fromLatin1(part))) << part;
    }
    // Rendered as HTML, not shown as markup.
    EXPECT_FALSE(oss.contains(QStringLiteral("<h1>")));
    // Only what ships is declared.
    for (const char* absent : {"Migration", "ColumnResizer"}) EXPECT_FALSE(oss.contains(QString::fromLatin1(absent))) << absent;
}

TEST_F(AboutTest, OkClosesAndADeleteOnCloseInstanceIsGone)
{
    // Allocated with new because WA_DeleteOnClose makes Qt delete the dialog. The QPointer turns
    // null at that moment, which is what the last check looks at.
    QPointer<ZorUiQt::AboutDialog> dialog = new ZorUiQt::AboutDialog(RynVersionInfo());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    auto* buttons = Child<QDialogButtonBox>(*dialog, "buttonBox");
    QPushButton* aboutQt = nullptr;
    for (QAbstractButton* b : buttons->buttons()) {
        // Found by role, so that the text can then be checked separately.
        if (buttons->buttonRole(b) == QDialogButtonBox::HelpRole) aboutQt = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(aboutQt, nullptr);
    EXPECT_EQ(aboutQt->text(), QStringLiteral("About Qt"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Closing only posts the deletion. No event loop runs in the test, so the deferred delete has
    // to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST(VersionInfo, ProductValues)
{
    RynVersionInfo info;
    EXPECT_EQ(QString::fromUtf16(info.m_version), QStringLiteral("1.3.4.1"));
    EXPECT_EQ(info.m_startTime, 1643109155u);
    // The hash changes with the revision built, so only its presence is checked here; the commit
    // time test above ties it to a real revision.
    EXPECT_FALSE(QString::fromUtf16(info.m_buildHash).isEmpty());
}

}  // namespace
