// zorhost in this process: the window, the command line, nested prompts,
// menus, input and the document, with the test plug-in loaded.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkContextMenu.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_message_box.h"
#include "platform/host/ui/zh_window.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"
#include "platform/win/win_menu.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/HostEventFilter.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"

namespace {

QString History(zorhost::Host& host)
{
    host.Window()->Commands()->Refresh();
    return host.Window()->Commands()->History()->toPlainText();
}

QStringList TraceLines(const QString& path)
{
    return QString::fromUtf8(zhtest::ReadFile(path)).split('\n', Qt::SkipEmptyParts);
}

// Runs f after ms milliseconds, inside whatever loop runs then.
void After(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

// Runs f once, as soon as exactly n prompts wait (polled, so a slow machine
// only makes it later).
void WhenWaiting(zorhost::Host& host, int n, std::function<void()> f)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, &host, n, f] {
        if (host.Driver().WaitingLoops() != n) return;
        timer->stop();
        timer->deleteLater();
        f();
    });
    timer->start();
}

class IdleCounter : public CRhinoIsIdle {
public:
    IdleCounter() : CRhinoIsIdle(ON_UuidFromString("6c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f")) {}
    void Notify(const CRhinoIsIdle::CParameters&) override { ++count; }
    int count = 0;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_trace = m_dir.path() + "/trace.txt";
        setenv("ZH_TEST_PLUGIN_TRACE", m_trace.toUtf8().constData(), 1);
        zorhost::HostOptions options;
        // A fresh copy per test: a new library gives a new plug-in object.
        options.plugin = zhtest::CopyPlugIn("zh_test_plugin", m_dir.path(), "ZorPlugin.so").toStdString();
        options.width = 800;
        options.height = 600;
        m_host = std::make_unique<zorhost::Host>(*qApp, options);
        ASSERT_TRUE(m_host->Start());
        ASSERT_FALSE(m_host->LoadFailed());
    }
    void TearDown() override
    {
        if (m_host) m_host->Shutdown();
        m_host.reset();
        unsetenv("ZH_TEST_PLUGIN_TRACE");
    }
    zorhost::CommandLine& Line() { return *m_host->Window()->Commands(); }

    QTemporaryDir m_dir;
    QString m_trace;
    std::unique_ptr<zorhost::Host> m_host;
};

}  // namespace

TEST_F(HostTest, TheMainWindowIsTheHostsMainWindow)
{
    EXPECT_EQ(zh::WindowWidget(RhinoApp().MainWnd()), static_cast<QWidget*>(m_host->Window()));
    for (const char* view : {"Perspective", "Top", "Front", "Right"}) {
        EXPECT_NE(m_host->Window()->ViewArea()->findChild<QWidget*>(view), nullptr) << view;
    }
}

TEST_F(HostTest, ATypedCommandRunsAndPrintsIntoTheHistory)
{
    Line().Submit("ZhTestHello");
    EXPECT_TRUE(History(*m_host).contains("hello from the test plug-in"));
    Line().Submit("NoSuchCommandAnywhere");
    EXPECT_TRUE(History(*m_host).contains("Unknown command: NoSuchCommandAnywhere"));
}

TEST_F(HostTest, BadTypedInputGetsAMessageAndRunsNothing)
{
    const int before = static_cast<int>(zh::App::PrintedTexts().size());
    Line().Submit(QString(zorhost::kMaxTypedLineBytes + 1, 'x'));
    EXPECT_TRUE(History(*m_host).contains("too long"));
    Line().Submit("");
    Line().Submit("   ");
    Line().Submit(QString::fromUtf8("Zörn\xe2\x82\xac"));
    EXPECT_TRUE(History(*m_host).contains(QString::fromUtf8("Unknown command: Zörn\xe2\x82\xac")));
    // "!" with nothing running is dropped with a message.
    Line().Submit("!");
    EXPECT_TRUE(History(*m_host).contains("no getter waits"));
    EXPECT_GE(static_cast<int>(zh::App::PrintedTexts().size()), before);
    EXPECT_EQ(m_host->Driver().WaitingLoops(), 0);
}

TEST_F(HostTest, TypedTextAnswersTheWaitingPrompt)
{
    bool sawPrompt = false;
    After(20, [&] {
        sawPrompt = Line().Prompt() == "Text to echo:";
        Line().Submit("abc");
    });
    Line().Submit("ZhTestAsk");
    EXPECT_TRUE(sawPrompt);
    EXPECT_TRUE(History(*m_host).contains("echo: abc"));
    EXPECT_EQ(Line().Prompt(), "Command:");
}

TEST_F(HostTest, EscapeAndEnterEndTheWaitingPrompt)
{
    After(20, [&] { QTest::keyClick(Line().Edit(), Qt::Key_Escape); });
    Line().Submit("ZhTestAsk");
    EXPECT_TRUE(History(*m_host).contains("ZhTestAsk cancelled"));
}

TEST_F(HostTest, BangCancelsOnlyTheInnermostPromptAndCommandsAreRefusedWhileOneWaits)
{
    int waitingInner = 0;
    int waitingAfterCancel = 0;
    // The outer prompt waits; F8 makes the plug-in ask a second question
    // inside it; "!" cancels that one only; a typed command is refused; the
    // outer prompt then takes typed text.
    WhenWaiting(*m_host, 1, [&] {
        WhenWaiting(*m_host, 2, [&] {
            waitingInner = m_host->Driver().WaitingLoops();
            RhinoApp().RunScript(u"!");
            WhenWaiting(*m_host, 1, [&] {
                waitingAfterCancel = m_host->Driver().WaitingLoops();
                Line().Submit("ZhTestHello");
                Line().Submit("outer text");
            });
        });
        QTest::keyClick(Line().Edit(), Qt::Key_F8);
    });
    Line().Submit("ZhTestAsk");
    EXPECT_EQ(waitingInner, 2);
    EXPECT_EQ(waitingAfterCancel, 1);
    const QStringList trace = TraceLines(m_trace);
    EXPECT_TRUE(trace.contains("inner cancelled")) << trace.join("|").toStdString();
    EXPECT_TRUE(trace.contains("ask answered outer text")) << trace.join("|").toStdString();
    EXPECT_TRUE(History(*m_host).contains("the command ZhTestHello is not run"));
    EXPECT_FALSE(History(*m_host).contains("hello from the test plug-in"));
}

TEST_F(HostTest, IdleDoesNotRunWhileAPromptWaits)
{
    IdleCounter idle;
    idle.Register();
    idle.Enable(true);
    int duringWait = -1;
    int beforeWait = -1;
    After(20, [&] {
        beforeWait = idle.count;
        m_host->Filter().RequestIdle();
        QTest::qWait(50);
        zh::App::RunIdle();
        duringWait = idle.count;
        Line().Submit("x");
    });
    Line().Submit("ZhTestAsk");
    EXPECT_EQ(duringWait, beforeWait);
    m_host->Filter().RequestIdle();
    QTest::qWait(30);
    EXPECT_GT(idle.count, duringWait);
    idle.Enable(false);
}

// What a click in a plug-in's dialog asks for may wait for the next idle call
// (a selection that starts once the one that was running has ended): a click
// outside the views is followed by one too; moving the mouse is not.
TEST_F(HostTest, AClickOutsideTheViewsIsFollowedByAnIdleCall)
{
    IdleCounter idle;
    idle.Register();
    idle.Enable(true);
    QPushButton dialogButton("OK");
    dialogButton.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogButton));
    QTest::qWait(30);
    const int before = idle.count;
    QTest::mouseMove(&dialogButton, QPoint(3, 3));
    QTest::qWait(30);
    EXPECT_EQ(idle.count, before);
    QTest::mouseClick(&dialogButton, Qt::LeftButton);
    QTest::qWait(30);
    EXPECT_GT(idle.count, before);
    idle.Enable(false);
}

TEST_F(HostTest, ThePlugInsMenuIsInTheMenuBarAndItsItemsReachThePlugIn)
{
    const auto& menus = m_host->Window()->PlugInMenus();
    ASSERT_EQ(menus.size(), 1u);
    QMenu* menu = menus[0];
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Zh Test");
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Say Hello");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isChecked());
    actions[0]->trigger();
    EXPECT_TRUE(History(*m_host).contains("hello from the menu"));
    actions[2]->trigger();
    // The check mark follows the model when the menu is shown again.
    emit menu->aboutToShow();
    actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[2]->isChecked());
    // An id the plug-in does not know is not handled.
    EXPECT_FALSE(zh::DispatchPlugInMenuCommand(zh::PlugInMenuBar().at(0).menu, 999));
}

TEST_F(HostTest, KeysWriteTheKeyTableAndGoToThePlugInFirst)
{
    QLineEdit* edit = Line().Edit();
    edit->setFocus();
    const int takenBefore = m_host->Filter().Taken();
    QTest::keyPress(edit, Qt::Key_F9);
    EXPECT_NE(GetAsyncKeyState(VK_F9) & 0x8000, 0);
    QTest::keyRelease(edit, Qt::Key_F9);
    EXPECT_EQ(GetAsyncKeyState(VK_F9) & 0x8000, 0);
    EXPECT_EQ(m_host->Filter().Taken(), takenBefore + 1);
    EXPECT_TRUE(History(*m_host).contains("F9 taken by the test plug-in"));
    // A key the plug-in leaves reaches the line.
    QTest::keyClick(edit, Qt::Key_Q);
    EXPECT_EQ(edit->text(), "q");
}

// A function key typed into another window than zorhost's (a plug-in's tool
// dialog) is that window's: the plug-in's hook never sees it, the dialog
// does. A macro's key item goes to the one tool dialog shown first and on
// to the views when the dialog does not take it.
class HostTestKeyDialog : public QDialog {
public:
    std::vector<int> keys;
    bool takeF9 = true;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        keys.push_back(e->key());
        if (e->key() == Qt::Key_F9 && takeF9) {
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

TEST_F(HostTest, FunctionKeysTypedIntoAToolDialogAreTheDialogs)
{
    HostTestKeyDialog dialog;
    dialog.show();
    const int takenBefore = m_host->Filter().Taken();
    QTest::keyClick(&dialog, Qt::Key_F9);
    EXPECT_EQ(dialog.keys, std::vector<int>{Qt::Key_F9});
    EXPECT_EQ(m_host->Filter().Taken(), takenBefore);
    EXPECT_FALSE(History(*m_host).contains("F9 taken by the test plug-in"));

    // The macro's F9: the dialog takes it.
    zh::InputItem item;
    item.kind = zh::InputKind::Key;
    item.key = VK_F9;
    EXPECT_TRUE(zh::DeliverInputMessage(item));
    EXPECT_EQ(dialog.keys.size(), 2u);
    EXPECT_FALSE(History(*m_host).contains("F9 taken by the test plug-in"));
    // Left by the dialog, it goes on to the views (which take no keys here:
    // no view hook is registered in this host).
    dialog.takeF9 = false;
    std::string why;
    EXPECT_FALSE(zh::DeliverInputMessage(item, &why));
    EXPECT_EQ(dialog.keys.size(), 3u);
    EXPECT_EQ(why, "no view takes key or mouse input; dropped");
    dialog.hide();
}

TEST_F(HostTest, SaveOpenSaveKeepsThePlugInBlockAndGivesIdenticalFiles)
{
    const QString a = m_dir.path() + "/a.zh3dm";
    const QString b = m_dir.path() + "/b.zh3dm";
    Line().Submit("!_SaveAs \"" + a + "\"");
    Line().Submit("!_Open \"" + a + "\"");
    Line().Submit("!_SaveAs \"" + b + "\"");
    const QByteArray bytesA = zhtest::ReadFile(a);
    ASSERT_FALSE(bytesA.isEmpty());
    EXPECT_EQ(bytesA, zhtest::ReadFile(b));
    EXPECT_TRUE(bytesA.contains("test block"));
    EXPECT_TRUE(TraceLines(m_trace).contains("read document test block"));
}

TEST_F(HostTest, AModelThatIsNoDocumentLeavesTheOpenDocumentAlone)
{
    const QString good = m_dir.path() + "/good.zh3dm";
    Line().Submit("!_SaveAs \"" + good + "\"");
    const CRhinoDoc* before = RhinoApp().ActiveDoc();
    const QString bad = m_dir.path() + "/bad.zh3dm";
    ASSERT_TRUE(zhtest::WriteFile(bad, "not a model at all"));
    Line().Submit("!_Open \"" + bad + "\"");
    EXPECT_EQ(RhinoApp().ActiveDoc(), before);
    EXPECT_EQ(QString::fromStdU16String(RhinoApp().ActiveDoc()->GetPathName().Str()), good);
    // A truncated file leaves it too, and says what the file lacks (without
    // a screen nobody can answer the box: it takes No).
    QByteArray bytes = zhtest::ReadFile(good);
    ASSERT_GT(bytes.size(), 40);
    const QString cut = m_dir.path() + "/cut.zh3dm";
    ASSERT_TRUE(zhtest::WriteFile(cut, bytes.left(bytes.size() - 10)));
    Line().Submit("!_Open \"" + cut + "\"");
    EXPECT_EQ(RhinoApp().ActiveDoc(), before);
    EXPECT_EQ(QString::fromStdU16String(RhinoApp().ActiveDoc()->GetPathName().Str()), good);
    EXPECT_TRUE(History(*m_host).contains(cut + ": file truncated")) << History(*m_host).toStdString();
    EXPECT_TRUE(History(*m_host).contains("does not read whole; the document is left as it was"));
}

TEST_F(HostTest, ExitClosesTheDocumentThenUnloadsThePlugIn)
{
    m_host->Shutdown();
    const QStringList trace = TraceLines(m_trace);
    const int close = trace.lastIndexOf("close document");
    const int unload = trace.indexOf("unload");
    ASSERT_GE(close, 0) << trace.join("|").toStdString();
    ASSERT_GE(unload, 0) << trace.join("|").toStdString();
    EXPECT_LT(close, unload);
    EXPECT_EQ(m_host->Window(), nullptr);
}

TEST_F(HostTest, ExitDeletesParentlessWidgetsAndTheirDialogsOnceEach)
{
    // Parentless widgets as a plug-in leaves them, each with a dialog over
    // it (a window with a parent), and one that deletes another parentless
    // widget of its own (while it lives). Exit deletes every one of them
    // exactly once.
    struct OwningWidget : QWidget {
        QPointer<QWidget> owned = new QWidget;
        ~OwningWidget() override { delete owned.data(); }
    };
    int destroyed = 0;
    int made = 0;
    auto watch = [&](QWidget* w) {
        ++made;
        QObject::connect(w, &QObject::destroyed, [&destroyed] { ++destroyed; });
    };
    for (int i = 0; i < 16; ++i) {
        auto* parentless = new QWidget;
        auto* dialog = new QDialog(parentless);
        watch(parentless);
        watch(dialog);
    }
    auto* owner = new OwningWidget;
    watch(owner);
    watch(owner->owned);
    auto* ownedDialog = new QDialog(owner->owned);
    watch(ownedDialog);
    m_host->Shutdown();
    EXPECT_EQ(destroyed, made);
    for (QWidget* w : QApplication::topLevelWidgets()) ADD_FAILURE() << "left: " << w->metaObject()->className();
}

TEST_F(HostTest, ClosingTheWindowWhileAPromptWaitsCancelsItAndExitsWithZero)
{
    After(20, [&] { Line().Submit("ZhTestAsk"); });
    After(60, [&] {
        EXPECT_EQ(m_host->Driver().WaitingLoops(), 1);
        m_host->Window()->close();
    });
    const int code = m_host->Exec();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(TraceLines(m_trace).contains("ask cancelled"));
    EXPECT_EQ(m_host->Driver().WaitingLoops(), 0);
}

TEST_F(HostTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindowOpen)
{
    using Answer = zorhost::MainWindow::SaveAnswer;
    const QString path = m_dir.path() + "/kept.zh3dm";
    Line().Submit("!_SaveAs \"" + path + "\"");
    ASSERT_TRUE(QFile::remove(path));
    QStringList asked;
    Answer answer = Answer::Cancel;
    m_host->Window()->SetSaveQuestion([&](const QString& name) {
        asked << name;
        return answer;
    });
    RhinoApp().ActiveDoc()->SetModifiedFlag(true);
    EXPECT_FALSE(m_host->Window()->close());
    EXPECT_TRUE(m_host->Window()->isVisible());
    EXPECT_EQ(asked, QStringList{"kept.zh3dm"});
    // Save writes the document under its name, then the window closes.
    answer = Answer::Save;
    EXPECT_TRUE(m_host->Window()->close());
    EXPECT_FALSE(m_host->Window()->isVisible());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(RhinoApp().ActiveDoc()->IsModified());
}

TEST_F(HostTest, DiscardClosesWithoutSavingAndAnUnchangedDocumentIsNotAskedAbout)
{
    using Answer = zorhost::MainWindow::SaveAnswer;
    int asked = 0;
    QString askedName;
    m_host->Window()->SetSaveQuestion([&](const QString& name) {
        ++asked;
        askedName = name;
        return Answer::Discard;
    });
    RhinoApp().ActiveDoc()->SetModifiedFlag(false);
    EXPECT_TRUE(m_host->Window()->close());
    EXPECT_EQ(asked, 0);
    m_host->Window()->show();
    RhinoApp().ActiveDoc()->SetModifiedFlag(true);
    EXPECT_TRUE(m_host->Window()->close());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedName, "Untitled");
    EXPECT_TRUE(RhinoApp().ActiveDoc()->IsModified());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.zh3dm"}).isEmpty());
    // zorhost's own end after a script or a screenshot asks nothing.
    m_host->Window()->show();
    m_host->Window()->CloseWithoutQuestion();
    EXPECT_FALSE(m_host->Window()->isVisible());
    EXPECT_EQ(asked, 1);
}

namespace {

class LocalPlugIn : public CRhinoUtilityPlugIn {
public:
    ON_UUID PlugInID() const override { return ON_UuidFromString("7e8f9a0b-1c2d-4e3f-8a4b-5c6d7e8f9a0b"); }
    const char16_t* PlugInName() const override { return u"Local"; }
    const char16_t* PlugInVersion() const override { return u"1"; }
};

class RepeatExtension : public CRhinoContextMenuExtension {
public:
    explicit RepeatExtension(CRhinoPlugIn& p) : CRhinoContextMenuExtension(p) {}
    bool IsContextMenuSupported(const ON_UUID& c) const override { return c == UUIDViewport; }
    bool AddContextMenuItems(const CRhinoContextMenuContext&, CRhinoPopupMenu& menu) override
    {
        repeat = menu.AddItem(u"Repeat Tool");
        return true;
    }
    void OnContextMenuItemSelected(const CRhinoContextMenuContext&, int id) override { chosen = id; }
    int repeat = -1;
    int chosen = 0;
};

}  // namespace

TEST_F(HostTest, ARightClickInAViewShowsTheExtensionsItemsAndADragDoesNot)
{
    LocalPlugIn plugin;
    RepeatExtension extension(plugin);
    QWidget* top = m_host->Window()->ViewArea()->findChild<QWidget*>("Top");
    ASSERT_NE(top, nullptr);
    QTest::mousePress(top, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(top, Qt::RightButton, Qt::NoModifier, QPoint(21, 21));
    QMenu* menu = m_host->Window()->findChild<QMenu*>("viewContextMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Repeat Tool");
    menu->actions()[0]->trigger();
    EXPECT_EQ(extension.chosen, extension.repeat);
    menu->close();

    // A right drag (view rotation) opens no menu.
    extension.repeat = -1;
    QTest::mousePress(top, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(top, Qt::RightButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_EQ(extension.repeat, -1);
}

// The pointer's own moves over a view become the host's cursor position,
// and the pointer is never pulled back to where an event saw it (it may
// have moved on while the views redrew).
TEST_F(HostTest, ThePointersMovesOverAViewSetTheCursorWithoutMovingThePointer)
{
    QWidget* top = m_host->Window()->ViewArea()->findChild<QWidget*>("Top");
    ASSERT_NE(top, nullptr);
    int followed = 0;
    zh::PointerFollower before = zh::SetPointerFollower([&](int, int) { ++followed; });
    QTest::mouseMove(top, QPoint(37, 41));
    QCoreApplication::processEvents();
    POINT p{0, 0};
    GetCursorPos(&p);
    const QPoint global = top->mapToGlobal(QPoint(37, 41));
    EXPECT_EQ(p.x, global.x());
    EXPECT_EQ(p.y, global.y());
    EXPECT_EQ(followed, 0);
    zh::SetPointerFollower(std::move(before));
}

TEST_F(HostTest, AMacrosLinesShowInTheHistoryAsTypedOnesAndItsBoxesWaitForNoOne)
{
    // Who would answer a box shown now: a person while the window drives
    // the command, the macro while a macro does.
    struct WhoAnswers : CRhinoCommand {
        WhoAnswers() : CRhinoCommand(u"ZhTestWhoAnswers", ON_UuidFromString("7d3b2a19-4c5e-4f6a-9b8c-1d2e3f4a5b6c")) {}
        std::vector<bool> person;
        result RunCommand(const CRhinoCommandContext&) override
        {
            person.push_back(zh::PersonAnswers());
            return success;
        }
    } who;
    Line().Submit("ZhTestWhoAnswers");
    EXPECT_TRUE(zh::RunMacro("_ZhTestHello\n!ZhTestWhoAnswers\n", "history.zhm"));
    EXPECT_EQ(who.person, (std::vector<bool>{true, false}));
    const QString history = History(*m_host);
    const int hello = history.indexOf("Command: _ZhTestHello");
    EXPECT_GE(hello, 0) << history.toStdString();
    EXPECT_GT(history.indexOf("hello from the test plug-in", hello), hello) << history.toStdString();
    EXPECT_GT(history.indexOf("Command: !ZhTestWhoAnswers"), hello) << history.toStdString();
}

namespace {

// The owner window of a popup: hears the chosen id as a command.
class PopupOwner : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

}  // namespace

// A host popup (a tool's context menu) shows as a Qt menu with the popup's
// items, checks and enabled states; a macro's "menu" item answers the next one
// without showing it.
TEST_F(HostTest, AHostPopupShowsAsAQtMenuOrTakesAMacrosChoice)
{
    PopupOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0},
                             CWnd::FromHandle(RhinoApp().MainWnd())));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 0, u"Zero");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, 1, u"One");
    menu.AppendMenu(MF_STRING | MF_DISABLED, 2, u"Two");
    auto track = [&] { return TrackPopupMenu(menu, TPM_RIGHTBUTTON, 40, 50, 0, owner.GetSafeHwnd(), nullptr); };

    // A person chooses "One" by keyboard; then dismisses the next one.
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        bool seen = false;
        After(0, [&] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->objectName(), "hostPopupMenu");
            const QList<QAction*> actions = shown->actions();
            ASSERT_EQ(actions.size(), 4);
            EXPECT_EQ(actions[0]->text(), "Zero");
            EXPECT_TRUE(actions[1]->isSeparator());
            EXPECT_TRUE(actions[2]->isChecked());
            EXPECT_FALSE(actions[3]->isEnabled());
            seen = true;
            if (choose) {
                shown->setActiveAction(actions[2]);
                QTest::keyClick(shown, Qt::Key_Return);
            } else {
                QTest::keyClick(shown, Qt::Key_Escape);
            }
        });
        EXPECT_TRUE(track());
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(owner.commands, std::vector<UINT>{1});

    // A loaded choice answers the next popup once, without a Qt menu.
    ASSERT_TRUE(zh::RunMacro("menu 0\n", "test"));
    EXPECT_TRUE(track());
    EXPECT_EQ(owner.commands, (std::vector<UINT>{1, 0}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
