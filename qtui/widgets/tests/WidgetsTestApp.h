// The one application object of the widget tests, made on first use; the
// widgets draw offscreen unless the environment names a platform.
#pragma once

#include <QApplication>

inline QApplication& WidgetsTestApp()
{
    static int argc = 1;
    static char name[] = "qtui_widgets_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
