// The host's language through the plug-in's start: the German catalogues it
// installs stay for the life of the process, so this runs in a program of its
// own, and the English tests of the application never meet them.
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include "qtui/app/tests/QtUiTestApp.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorQtApplication.h"

namespace {

TEST(QtApplication, HostLanguageTranslationsWhenAskedFor)
{
    EnsureTestApp();
    qputenv("ZOR_LOAD_L18N", "1");
    SetHostLanguage(1031);
    LanguageChangeCounter counter;
    qApp->installEventFilter(&counter);
    MessageLog log;
    InitQtEventWatcherHolder holder;
    InitQtApplication(holder);
    qApp->removeEventFilter(&counter);
    qunsetenv("ZOR_LOAD_L18N");
    SetHostLanguage(1033);

    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_GE(counter.count, 1);
    EXPECT_EQ(QCoreApplication::translate("AboutDialog", "Build day"), QStringLiteral("Erstellungstag"));
    {
        // The About dialog's title and form texts, each in its own context.
        ZorUiQt::AboutDialog about{RynVersionInfo()};
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8("Über Orvane"));
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("label_7"))->text(), QStringLiteral("Erstellungstag"));
    }
    // Only catalogues that were not found are warned about; ours was.
    for (const QString& m : log.messages) {
        if (!m.startsWith(QStringLiteral("Could not load language file:"))) continue;
        EXPECT_FALSE(m.contains(QStringLiteral("orvane"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("qt"))) << m.toStdString();
    }
}

}  // namespace
