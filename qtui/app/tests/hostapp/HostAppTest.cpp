// The host program owns the QApplication (as zorhost does): the plug-in's
// start reuses it and still applies names, style, style sheet and locale.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include <gtest/gtest.h>

#include "framework/HevKrTrace.h"
#include "qtui/app/ZorQtApplication.h"

namespace {

QApplication& HostApp()
{
    static int argc = 1;
    static char name[] = "zorhost";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(HostApplication, IsReusedAndStillConfigured)
{
    HostApp();
    SetPlugInFolder(u"/opt/orvane/plugin/");
    qputenv("PATH", "/usr/bin:/bin");
    const QStringList libraryPaths = QCoreApplication::libraryPaths();

    EXPECT_EQ(CreateQtApplication(), nullptr);
    qunsetenv("ZOR_LOAD_L18N");
    InitQtEventWatcherHolder holder;
    InitQtApplication(holder);

    EXPECT_EQ(CreatedQtApplication(), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), &HostApp());
    // Nothing of the creation ran: no library path, no PATH change.
    EXPECT_EQ(qgetenv("PATH"), QByteArray("/usr/bin:/bin"));
    EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
    // The rest of the start did.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Orvane"));
    // The style sheet wraps the style; its standard palette is Fusion's.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(QApplication::style()->standardPalette().color(QPalette::Window),
              fusion->standardPalette().color(QPalette::Window));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_NE(holder.Watcher(), nullptr);
}

}  // namespace

// Under LeakSanitizer: fontconfig (reached through Qt's font database) keeps
// allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
