#include "zorhost/Host.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "framework/HevKrUserFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_message_box.h"
#include "platform/host/ui/zh_file_formats.h"
#include "platform/host/ui/zh_pick.h"
#include "platform/win/win_api.h"
#include "zorhost/CommandLine.h"
#include "zorhost/HostEventFilter.h"
#include "zorhost/MainWindow.h"
#include "zorhost/OpenProgress.h"
#include "zorhost/QtInputDriver.h"
#include "zorhost/ToolDialogKey.h"
#include "zorhost/ViewPrinter.h"
#include "zorhost/ViewArea.h"
#include "zorhost/WindowBackend.h"
#include "zorhost/views/ViewPanel.h"

namespace zorhost {

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Whether a modal box can reach a person: not on a platform without a screen.
bool ModalBoxesShown()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The request as a modal Qt box; answers the button pressed (the default
// button when the box is closed otherwise).
zh::BoxButton ShowQtMessageBox(QWidget* parent, const zh::MessageBoxRequest& request)
{
    const std::pair<zh::BoxButton, QMessageBox::StandardButton> kButtons[] = {
        {zh::BoxButton::OK, QMessageBox::Ok},       {zh::BoxButton::Cancel, QMessageBox::Cancel},
        {zh::BoxButton::Yes, QMessageBox::Yes},     {zh::BoxButton::No, QMessageBox::No},
        {zh::BoxButton::Retry, QMessageBox::Retry}, {zh::BoxButton::Abort, QMessageBox::Abort},
        {zh::BoxButton::Ignore, QMessageBox::Ignore}};
    const QMessageBox::Icon icon = request.icon == zh::BoxIcon::Warning    ? QMessageBox::Warning
                                   : request.icon == zh::BoxIcon::Critical ? QMessageBox::Critical
                                   : request.icon == zh::BoxIcon::Question ? QMessageBox::Question
                                                                           : QMessageBox::Information;
    QMessageBox box(icon, QString::fromStdString(request.title), QString::fromStdString(request.text),
                    QMessageBox::NoButton, parent);
    const zh::BoxButton fallback = zh::DefaultBoxButton(request);
    const std::vector<zh::BoxButton> offered =
        request.buttons.empty() ? std::vector<zh::BoxButton>{zh::BoxButton::OK} : request.buttons;
    for (zh::BoxButton b : offered) {
        for (const auto& [ours, qt] : kButtons) {
            if (ours != b) continue;
            box.addButton(qt);
            if (b == fallback) box.setDefaultButton(qt);
        }
    }
    box.exec();
    for (const auto& [ours, qt] : kButtons) {
        if (box.clickedButton() && box.standardButton(box.clickedButton()) == qt) return ours;
    }
    return fallback;
}

}  // namespace

Host::Host(QApplication& app, const HostOptions& options, std::chrono::steady_clock::time_point processStart)
    : m_app(app), m_options(options), m_start(processStart)
{
    m_qtStart = Seconds(m_start, std::chrono::steady_clock::now());
    m_driver = std::make_unique<QtInputDriver>();
    // Getters wait in zorhost's loops from now on.
    m_driverScope = std::make_unique<zh::InputDriverScope>(*m_driver);
    m_filter = std::make_unique<HostEventFilter>();
}

Host::~Host() { Shutdown(); }

std::string Host::PlugInPath() const
{
    if (m_options.noPlugin) return std::string();
    if (!m_options.plugin.empty()) return m_options.plugin;
    return (QCoreApplication::applicationDirPath() + "/ZorPlugin.so").toStdString();
}

void Host::Report(const std::string& message)
{
    std::cerr << "zorhost: " << message << std::endl;
    if (m_window) m_window->Commands()->Message(QString::fromStdString(message));
}

void Host::EchoPlugInPrints(size_t from)
{
    // What a plug-in prints while it loads or unloads (a trace file or a
    // settings file it cannot write) also goes to the error output: without
    // a window, or after it closed, nobody would read it otherwise.
    const auto& printed = zh::App::PrintedTexts();
    for (size_t i = from; i < printed.size(); ++i) {
        std::string text = zh::Utf16ToUtf8(printed[i]);
        if (!text.empty() && text.back() != '\n') text += '\n';
        std::cerr << "zorhost: plug-in: " << text;
    }
    std::cerr.flush();
}

void Host::EchoPrintedTexts(size_t from)
{
    const auto& printed = zh::App::PrintedTexts();
    for (size_t i = from; i < printed.size(); ++i) std::cout << zh::Utf16ToUtf8(printed[i]);
    std::cout.flush();
}

void Host::StartTimeLimit()
{
    if (m_options.timeLimit <= 0.0 || m_watch.joinable()) return;
    const auto limit = std::chrono::duration<double>(m_options.timeLimit);
    const double seconds = m_options.timeLimit;
    m_watch = std::thread([this, limit, seconds] {
        std::unique_lock<std::mutex> lock(m_watchMutex);
        // The limit counts from the start of the process, not of the window:
        // what ran before (the script's check, Qt's start) is inside it.
        const auto deadline = m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
        if (m_watchStop.wait_until(lock, deadline, [this] { return m_watchStopped; })) return;
        // What it waited in tells a hanging script from a slow one.
        const std::string waiting = zh::WaitingIn();
        std::fprintf(stderr, "zorhost: the time limit of %g seconds ran out, waiting in %s\n", seconds,
                     waiting.c_str());
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(kExitLoadOrScriptFailure);
    });
}

void Host::StopTimeLimit()
{
    if (!m_watch.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        m_watchStopped = true;
    }
    m_watchStop.notify_all();
    m_watch.join();
}

QImage Host::ActiveViewPicture(std::string& why)
{
    ViewPanel* panel = m_window ? m_window->findChild<ViewPanel*>() : nullptr;
    CRhinoView* view = RhinoApp().ActiveView();
    if (!panel || !view) {
        why = "no view to take";
        return QImage();
    }
    const ON_wString& viewName = view->ActiveViewport().Name();
    const QString wanted = QString::fromUtf16(viewName.Array(), viewName.Length());
    QImage shot;
    for (int i = 0; i < 4; ++i) {
        QWidget* widget = panel->ViewWidget(i);
        if (widget && widget->objectName() == wanted) {
            // What the script changed is drawn before the grab.
            panel->RedrawViews();
            shot = panel->GrabView(i);
            break;
        }
    }
    if (shot.isNull()) why = "the active view \"" + wanted.toStdString() + "\" has no picture";
    return shot;
}

bool Host::TakeViewScreenshot(const std::string& name, std::string& why)
{
    if (m_options.screenshotDir.empty()) {
        why = "no --screenshot-dir given; dropped";
        return false;
    }
    const QImage shot = ActiveViewPicture(why);
    if (shot.isNull()) return false;
    const QString target = QDir(QString::fromStdString(m_options.screenshotDir)).filePath(QString::fromStdString(name) + ".png");
    if (!shot.save(target, "PNG")) {
        why = "cannot write \"" + target.toStdString() + "\"";
        return false;
    }
    return true;
}

QImage Host::SettledScreen(QScreen& screen)
{
    // A script runs outside Qt's loop: a window it showed, or handed from
    // one parent to another, is drawn only once the window system has
    // exposed it and its paint events are handled, and how long that takes
    // depends on the machine (user input waits, as it does while a script
    // pauses). So: wait, within a bound, until every shown window is
    // exposed; paint them all now; then grab until two grabs in a row agree.
    const auto pump = [] {
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto unexposed = [] {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible() && !w->isExposed()) return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    pump();
    while (unexposed() && clock.elapsed() < 1500) {
        QThread::msleep(5);
        pump();
    }
    if (m_window) m_window->Commands()->Refresh();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) w->repaint();
    }
    if (ViewPanel* panel = m_window ? m_window->findChild<ViewPanel*>() : nullptr) panel->RedrawViews();
    pump();
    pump();
    QImage previous = screen.grabWindow(0).toImage();
    for (int i = 0; i < 20 && !previous.isNull(); ++i) {
        QThread::msleep(10);
        pump();
        QImage next = screen.grabWindow(0).toImage();
        if (next == previous) break;
        previous = std::move(next);
    }
    return previous;
}

bool Host::TakeScreenScreenshot(const std::string& name, std::string& why)
{
    if (m_options.screenshotDir.empty()) {
        why = "no --screenshot-dir given; dropped";
        return false;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        why = "no screen to take";
        return false;
    }
    const QImage shot = SettledScreen(*screen);
    if (shot.isNull()) {
        why = "the screen gives no picture (platform \"" + QGuiApplication::platformName().toStdString() + "\")";
        return false;
    }
    const QString target =
        QDir(QString::fromStdString(m_options.screenshotDir)).filePath(QString::fromStdString(name) + ".png");
    if (!shot.save(target, "PNG")) {
        why = "cannot write \"" + target.toStdString() + "\"";
        return false;
    }
    return true;
}

void Host::PauseBeforeScriptItem()
{
    if (!m_window || !m_window->isVisible()) return;
    m_window->Commands()->Refresh();
    if (ViewPanel* panel = m_window->findChild<ViewPanel*>()) panel->RedrawViews();
    // Clicks and keys wait until the script has ended: they would reach
    // the command the script is driving.
    QEventLoop wait;
    QTimer::singleShot(static_cast<int>(m_options.scriptPause * 1000.0), &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void Host::ApplyHostLanguage()
{
    // The language the plug-in reads when it loads: --language, else the
    // profile's [Appearance] LanguageIdentifier, else the settings' own
    // (English). Only this one entry is taken from the profile.
    unsigned language = m_options.language;
    if (language == 0) {
        CRhinoIniProfileContext profile;
        ON_wString text;
        if (profile.LoadProfileString(u"Appearance", u"LanguageIdentifier", text)) {
            const std::string digits = text.ToUtf8();
            char* end = nullptr;
            const unsigned long id = std::strtoul(digits.c_str(), &end, 10);
            if (!digits.empty() && end != nullptr && *end == '\0' && id >= 1 && id <= 0xFFFF) {
                language = static_cast<unsigned>(id);
            } else {
                Report("the profile's language \"" + HevKrPrintableName(digits) +
                       "\" is no language identifier; the host stays in its own language");
            }
        }
    }
    if (language == 0) return;
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = language;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

bool Host::Start()
{
    StartTimeLimit();
    if (m_options.scriptPause > 0.0) {
        zh::SetMacroItemListener([this](const zh::InputItem&) { PauseBeforeScriptItem(); });
    }
    if (!m_options.screenshotDir.empty()) {
        zh::SetScreenshotHandler([this](const std::string& name, std::string& why) {
            return TakeViewScreenshot(name, why);
        });
        zh::SetScreenScreenshotHandler([this](const std::string& name, std::string& why) {
            return TakeScreenScreenshot(name, why);
        });
    }
    // Print puts the active view, as drawn, on paper.
    zh::SetViewPrinter([this](CRhinoView&, const std::string& path, std::string& why) {
        const QImage picture = ActiveViewPicture(why);
        return !picture.isNull() && PrintPictureToPdf(picture, path, why);
    });
    m_window = new MainWindow(*m_driver);
    m_window->resize(m_options.width, m_options.height);
    m_windowBackend = std::make_unique<WindowBackend>();
    m_filter->SetViewArea(m_window->ViewArea());
    m_filter->SetContextMenuHandler([this](const QPoint& at) {
        if (m_window) m_window->PopupViewContextMenu(at);
    });
    // A left click in a view while an object getter waits answers it as a
    // pick item: what lies under the cursor in that view.
    m_filter->SetLeftClickHandler([this](QWidget* widget, const QPoint& at) {
        if (!widget || !dynamic_cast<CRhinoGetObject*>(zh::InnermostWaitingGetter())) return;
        CRhinoView* view = RhinoApp().ActiveView();
        if (!view) return;
        const ON_wString& name = view->ActiveViewport().Name();
        if (widget->objectName() != QString::fromUtf16(name.Array(), name.Length())) return;
        zh::InputItem item;
        if (zh::PickItemAt(*view, at.x(), at.y(), item)) m_driver->Deliver(item);
    });
    // Enter or Escape typed in a view that the plug-in left answers the
    // waiting prompt as on the command line: Enter ends a pick, Escape
    // cancels it.
    m_filter->SetViewKeyHandler([this](bool enter) {
        zh::InputItem item;
        item.kind = enter ? zh::InputKind::Enter : zh::InputKind::Cancel;
        item.key = enter ? VK_RETURN : VK_ESCAPE;
        item.source = enter ? "Enter in a view" : "Escape in a view";
        const bool taken = m_driver->Answer(item);
        if (taken && m_window) m_window->Commands()->Refresh();
        return taken;
    });
    m_filter->SetAnswerCounter([this] { return m_driver->Answers(); });
    m_driver->SetWaitEnded([this] {
        if (m_filter) m_filter->WaitEnded();
    });
    m_app.installEventFilter(m_filter.get());
    QObject::connect(m_window->Commands(), &CommandLine::LineHandled, m_filter.get(),
                     [this] { m_filter->RequestIdle(); });
    QObject::connect(m_window, &MainWindow::MenuUsed, m_filter.get(), [this] { m_filter->RequestIdle(); });
    // The host's Exit command closes the window as its close button does
    // (queued: the script that asked returns first).
    zh::SetQuitHandler([this] {
        if (m_window) QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
    });
    // A function key pressed while one of zorhost's windows other than the
    // main window has the keyboard (a tool dialog) goes to that window first,
    // as a person's does: the dialog's F1 opens its help page. A key the
    // window does not take goes on to the views.
    zh::SetKeyWindowDeliverer([this](int key, bool shift, bool ctrl, bool alt) {
        return zorhost::DeliverFunctionKeyToToolDialog(key, shift, ctrl, alt, m_window);
    });
    // The host's own boxes (a damaged file that Open refuses) for a person:
    // none without a screen, where nobody could answer one.
    zh::SetHostMessageBox([this](const zh::MessageBoxRequest& request) {
        return ModalBoxesShown() ? ShowQtMessageBox(m_window, request) : zh::DefaultBoxButton(request);
    });
    m_openProgress = std::make_unique<OpenProgress>(m_window);
    m_openProgress->SetHistoryOnly(!ModalBoxesShown());
    zh::App::SetOpenProgress([this](const std::u16string& path, double fraction, bool canStop) {
        return m_openProgress->Tell(path, fraction, canStop);
    });
    zh::SetFileNameAsker([this](bool forSaving, std::string& path) {
        // Without a screen nobody could answer a modal dialog: the run would
        // hang. The command cancels instead.
        const QString platform = QGuiApplication::platformName();
        if (platform == "offscreen" || platform == "minimal") {
            Report("no file dialog without a screen; give the file name in the script");
            return false;
        }
        const QString filter = QStringLiteral("Models (*.zh3dm);;All files (*)");
        const QString chosen = forSaving ? QFileDialog::getSaveFileName(m_window, "Save As", QString(), filter)
                                         : QFileDialog::getOpenFileName(m_window, "Open", QString(), filter);
        // The name as the system's bytes: a name that is not UTF-8 opens
        // the file it names.
        path = QFile::encodeName(chosen).toStdString();
        return !chosen.isEmpty();
    });

    ApplyHostLanguage();
    const std::string plugin = PlugInPath();
    if (!plugin.empty()) {
        const size_t printedBefore = zh::App::PrintedTexts().size();
        const zh::LoadedPlugIn& l = zh::LoadPlugInLibrary(plugin);
        EchoPlugInPrints(printedBefore);
        m_dlopen = l.dlopenSeconds;
        m_onLoad = l.onLoadSeconds;
        if (!l.loaded) {
            m_loadFailed = true;
            Report(l.error + "; zorhost runs without it");
        }
    }
    if (!m_options.model.empty()) {
        const auto t0 = std::chrono::steady_clock::now();
        zh::DocumentFileReport report;
        // The name is the command line's bytes, shown escaped.
        const std::string shown = HevKrPrintableName(m_options.model);
        const size_t printedBefore = zh::App::PrintedTexts().size();
        m_openProgress->SetHistoryOnly(!m_options.script.empty() || !ModalBoxesShown());
        const bool ok = zh::App::OpenDocumentFile(zh::PathToUtf16(m_options.model), &report) != nullptr;
        m_openProgress->SetHistoryOnly(!ModalBoxesShown());
        // The open's progress lines also go to the standard output, as those
        // of an open in a macro do.
        EchoPrintedTexts(printedBefore);
        m_documentRead = Seconds(t0, std::chrono::steady_clock::now());
        if (report.cancelled) {
            m_loadFailed = true;
            Report("opening \"" + shown + "\" was cancelled; the open model is unchanged");
        } else if (!ok) {
            for (const std::string& m : report.messages) Report(shown + ": " + m);
            // A person is asked whether to open what a damaged file holds as
            // a new, unnamed document; a scripted run (or one without a
            // screen) keeps the empty document and fails.
            if (report.refused || !m_options.script.empty() || !ModalBoxesShown() ||
                !zh::OpenDocumentFileAsking(m_options.model)) {
                m_loadFailed = true;
                Report("\"" + shown + "\" cannot be opened; the document is left as it was");
            }
        }
    }
    m_window->Commands()->UpdateCompletion();
    m_window->Commands()->Refresh();

    if (m_options.listCommands) {
        ON_ClassArray<ON_wString> names;
        RhinoApp().CommandManager().GetCommandNames(names);
        for (int i = 0; i < names.Count(); ++i) {
            const CRhinoCommand* c = RhinoApp().CommandManager().FindCommand(names[i].Array());
            char id[37] = {};
            if (c) ON_UuidToString(c->CommandUUID(), id);
            std::cout << zh::Utf16ToUtf8(names[i].Str()) << ' ' << id << '\n';
        }
        std::cout.flush();
        m_exitCode = m_loadFailed ? kExitLoadOrScriptFailure : kExitOk;
        return false;
    }
    if (m_loadFailed) m_exitCode = kExitLoadOrScriptFailure;
    m_window->show();
    // The first frame: once the shown window's events are handled.
    QTimer::singleShot(0, m_window, [this] { AfterFirstFrame(); });
    m_filter->RequestIdle();
    return true;
}

void Host::AfterFirstFrame()
{
    if (m_firstFrameDone) return;
    m_firstFrameDone = true;
    m_window->repaint();
    const double firstFrame = Seconds(m_start, std::chrono::steady_clock::now());
    if (m_options.timing) {
        std::printf("timing qt_start %.6f\n", m_qtStart);
        std::printf("timing dlopen %.6f\n", m_dlopen);
        std::printf("timing on_load %.6f\n", m_onLoad);
        std::printf("timing document_read %.6f\n", m_documentRead);
        std::printf("timing first_frame %.6f\n", firstFrame);
        std::fflush(stdout);
    }
    bool quit = false;
    if (!m_options.script.empty()) {
        if (!RunScriptFile()) m_exitCode = kExitLoadOrScriptFailure;
        quit = m_options.exitAfterScript;
    }
    if (!m_options.screenshot.empty() && m_window) {
        m_window->Commands()->Refresh();
        const QImage shot = GrabWindow(m_window);
        if (shot.isNull() || !shot.save(QString::fromStdString(m_options.screenshot), "PNG")) {
            Report("the screenshot \"" + m_options.screenshot + "\" cannot be written");
            m_exitCode = kExitBadOptions;
        }
        quit = true;
    }
    if (m_options.timing && m_options.script.empty() && m_options.screenshot.empty()) quit = true;
    if (quit && m_window) {
        m_window->CloseWithoutQuestion();
        // Windows the plug-in left open (the About box, the help window, a
        // workbench) would keep the program running: the run ends here.
        m_app.quit();
    }
}

bool Host::RunScriptFile()
{
    const size_t printedBefore = zh::App::PrintedTexts().size();
    const bool ok = zh::RunMacroFile(m_options.script);
    // What the script printed also goes to the standard output, so a run
    // without a window can be read.
    EchoPrintedTexts(printedBefore);
    if (m_window) m_window->Commands()->Refresh();
    if (!ok) Report("the script \"" + HevKrPrintableName(m_options.script) + "\" failed (see the messages above)");
    return ok;
}

int Host::Exec()
{
    m_app.exec();
    return m_exitCode;
}

void Host::Shutdown()
{
    if (m_shutDown) return;
    m_shutDown = true;
    StopTimeLimit();
    if (!m_options.screenshotDir.empty()) {
        zh::SetScreenshotHandler(nullptr);
        zh::SetScreenScreenshotHandler(nullptr);
    }
    zh::SetViewPrinter(nullptr);
    if (m_options.scriptPause > 0.0) zh::SetMacroItemListener(nullptr);
    if (m_driver) m_driver->CloseAll();
    zh::SetFileNameAsker(nullptr);
    zh::App::SetOpenProgress(nullptr);
    m_openProgress.reset();
    zh::SetHostMessageBox(nullptr);
    zh::SetKeyWindowDeliverer(nullptr);
    zh::SetQuitHandler(nullptr);
    m_driverScope.reset();
    // Closing the document: the plug-ins still see its close.
    zh::App::NewDocument();
    const size_t printedBefore = zh::App::PrintedTexts().size();
    zh::UnloadPlugIns();
    EchoPlugInPrints(printedBefore);
    m_app.removeEventFilter(m_filter.get());
    m_windowBackend.reset();
    // The window and every widget in it, the plug-in's included.
    delete m_window;
    m_window = nullptr;
    // Widgets the plug-in made without a parent. The list also holds windows
    // that have a parent (a dialog over a parentless widget), in no set
    // order: those go with their parent. A widget deleted by another one's
    // destructor (an owner of its own) is not deleted again.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget()) windows.append(w);
    }
    for (const QPointer<QWidget>& w : windows) delete w.data();
}

int RunZorhost(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // Qt's own options (-platform ...) are Qt's; ours start with "--".
    HostOptions options;
    std::string error;
    std::vector<std::string> ours;
    // Qt sees only its own options: it would also act on ours ("--plugin"
    // reads to Qt as its "-plugin").
    std::vector<char*> qtArgs = {argv[0]};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-' && a[1] != '-' && a != "-h") {
            qtArgs.push_back(argv[i + 1]);
            if (i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0) {
                qtArgs.push_back(argv[i + 2]);
                ++i;
            }
            continue;
        }
        ours.push_back(a);
    }
    qtArgs.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgs.size()) - 1;
    if (!ParseHostOptions(ours, options, error)) {
        std::cerr << "zorhost: " << error << "\n" << UsageText();
        return kExitBadOptions;
    }
    if (options.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    if (!options.script.empty()) {
        // Checked without waiting, before anything else starts: a pipe
        // nobody writes to would hold the run before its time limit runs.
        const std::string shown = HevKrPrintableName(options.script);
        std::string why;
        HevKrUserFileCode refusal = HevKrUserFileCode::Read;
        if (!HevKrCheckUserFile(options.script, UINT64_MAX, "macro file", why, &refusal)) {
            if (refusal == HevKrUserFileCode::Folder) {
                std::cerr << "zorhost: the script \"" << shown << "\" is a folder, not a macro file\n";
            } else if (refusal == HevKrUserFileCode::NotRegular) {
                std::cerr << "zorhost: the script \"" << shown << "\" is not a regular file (a device, pipe or socket)\n";
            } else {
                std::cerr << "zorhost: the script \"" << shown << "\" cannot be read (" << why << ")\n";
            }
            return kExitLoadOrScriptFailure;
        }
    }
    int code = kExitOk;
    {
        QApplication app(qtArgc, qtArgs.data());
        QApplication::setApplicationName("zorhost");
        Host host(app, options, start);
        code = host.Start() ? host.Exec() : host.ExitCode();
        host.Shutdown();
    }
    return code;
}

}  // namespace zorhost
