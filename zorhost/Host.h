// zorhost, the stand-in host program: start-up, plug-in loading, the model,
// the script, the screenshot, and the exit order.
//
// Start: the Qt application, the main window (registered as
// RhinoApp().MainWnd()), the input driver and filter, then the plug-in
// (ZorPlugin.so beside the executable, or --plugin PATH; none with
// --no-plugin), then the model. A plug-in or model that fails is reported and
// zorhost runs without it; the exit code is then 1.
// Exit: the document is closed, the plug-ins unload (OnUnloadPlugIn), the
// windows (with every widget the plug-in gave zorhost) are deleted, then the
// Qt application. The plug-in library is never closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "zorhost/HostOptions.h"

class QApplication;
class QImage;
class QScreen;
namespace zh {
class InputDriverScope;
}

namespace zorhost {

class HostEventFilter;
class MainWindow;
class OpenProgress;
class QtInputDriver;
class WindowBackend;

class Host {
public:
    Host(QApplication& app, const HostOptions& options,
         std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads the plug-in and the model and builds the window; false when the
    // run should end at once (then ExitCode holds the code).
    // Sets the host language from the options or the profile.
    void ApplyHostLanguage();
    bool Start();
    // Runs the Qt event loop until the window closes; answers the exit code.
    int Exec();
    // The exit order: closes the document, unloads the plug-ins, deletes the
    // window. Runs once; the destructor runs it too.
    void Shutdown();

    int ExitCode() const { return m_exitCode; }
    bool LoadFailed() const { return m_loadFailed; }
    MainWindow* Window() const { return m_window; }
    QtInputDriver& Driver() { return *m_driver; }
    HostEventFilter& Filter() { return *m_filter; }
    // The plug-in path this run uses ("" with --no-plugin).
    std::string PlugInPath() const;
    // Runs the --script file now; false when it failed.
    bool RunScriptFile();

    // The active view's pixels for a script's "screenshot <name>" item, as
    // <name>.png in the --screenshot-dir folder; false with the reason.
    bool TakeViewScreenshot(const std::string& name, std::string& why);
    // The primary screen's pixels for "screenshot <name> screen" (every
    // window shown, floating ones too), as <name>.png in the same folder;
    // false with the reason (also where no screen gives pixels, offscreen).
    bool TakeScreenScreenshot(const std::string& name, std::string& why);
    // The active view's pixels as drawn now; null with the reason.
    QImage ActiveViewPicture(std::string& why);
    // The whole screen once what the script changed is drawn and stands still.
    QImage SettledScreen(QScreen& screen);

private:
    void Report(const std::string& message);
    void StartTimeLimit();
    void StopTimeLimit();
    void EchoPlugInPrints(size_t from);
    // The command history's lines from the given one on, to the standard
    // output.
    void EchoPrintedTexts(size_t from);
    void AfterFirstFrame();
    // --script-pause: the window drawn, then a wait without user input.
    void PauseBeforeScriptItem();

    QApplication& m_app;
    HostOptions m_options;
    std::chrono::steady_clock::time_point m_start;
    std::unique_ptr<QtInputDriver> m_driver;
    std::unique_ptr<zh::InputDriverScope> m_driverScope;
    std::unique_ptr<HostEventFilter> m_filter;
    // The host's window functions act on zorhost's widgets while it lives.
    std::unique_ptr<WindowBackend> m_windowBackend;
    MainWindow* m_window = nullptr;
    std::unique_ptr<OpenProgress> m_openProgress;
    int m_exitCode = kExitOk;
    bool m_loadFailed = false;
    bool m_shutDown = false;
    // The --time-limit watch: a thread that ends the process with exit code
    // 1 unless it is stopped first (a hanging script never returns to Qt's
    // loop, so a Qt timer could not fire).
    std::thread m_watch;
    std::mutex m_watchMutex;
    std::condition_variable m_watchStop;
    bool m_watchStopped = false;
    bool m_firstFrameDone = false;
    double m_qtStart = 0;
    double m_dlopen = 0;
    double m_onLoad = 0;
    double m_documentRead = 0;
};

// The program: options, Qt application, Host. Answers the exit code.
int RunZorhost(int argc, char** argv);

}  // namespace zorhost
