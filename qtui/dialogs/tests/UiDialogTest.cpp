/*
 * Drives a real dialog over a small parameter model and checks what it shows, reports and stores.
 * A Tool builds the model and the description a dialog is made from, a Presenter logs the calls
 * coming back, and CmdDlgTest adds a named form with a tree for the tests on settings and help.
 * Each test calls UiDialogApp() before it makes a widget. The global options, the settings file
 * and the installed help service are shared by the whole process, so tests clear or reset what
 * they depend on.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>
#include <QTimerEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testing/OrvaneQtTestSettings.h"

#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/widgets/DlgParameterVariants.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

// Builds the application on the first call and returns the same one afterwards. It is never
// deleted, so it outlives every widget of the tests.
QApplication& UiDialogApp()
{
    // QApplication keeps references to argc and argv for its whole life, so these have to be
    // static.
    static int argc = 1;
    static char name[] = "qtui_dialogs_tests";
    static char* argv[] = {name, nullptr};
    // The platform plug-in is chosen while QApplication is constructed, so the variable must be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        // A default-constructed QSettings derives its file from these two names, so they are set
        // before any test opens one.
        QCoreApplication::setOrganizationName("OrvaneTest");
        QCoreApplication::setApplicationName("qtui_dialogs_tests");
        // Settings go to a test folder of this process, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        UseProcessOwnSettingsFolder();
        return a;
    }();
    return *app;
}

using ZorUiQt::UiDialog;

// Records what the dialog reports.
class Presenter : public HevKrUiDlgPresenterInterface {
public:
    // Kept in order and compared as a whole, so a missing, repeated or unexpected call fails a
    // test.
    std::vector<std::string> calls;
    // A close is refused until a test sets this.
    bool mayClose = false;
    void OnOk() override { calls.push_back("ok"); }
    void OnApply() override { calls.push_back("apply"); }
    void OnCancel() override { calls.push_back("cancel"); }
    void OnPreview() override { calls.push_back("preview"); }
    bool QueryClose() override
    {
        // Logged even when the answer is no, so a refused close can be told from one that never
        // asked.
        calls.push_back("query");
        return mayClose;
    }
};

// A tool's dialog model with its parameter group.
struct Tool {
    HevKrRefPtr<HevKrParUI> group;
    HevKrRefPtr<HevKrUIDialog> dialog;

    Tool()
    {
        const HevKrWString name(u"ToolGroup");
        group = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        // The dialog model is made over the still empty group; tests fill the group afterwards
        // through add().
        dialog = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
    }
    // Adds to the tool's group unless another list is given. The returned pointer owns nothing:
    // the local reference ends with the call, so it is good only while the list holds the value.
    HevKrParUIValue* add(const char16_t* name, int kind, HevKrParList* list = nullptr)
    {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        (list ? list : group.Get())->AddParameter(v);
        return v.Get();
    }
    HevKrParUIValue* value(const char16_t* name) { return group->GetUIValue(HevKrWString(name)).Get(); }
    // The description borrows what it points to: the title's characters and the dialog model. The
    // Tool therefore has to outlive it. Lengths count characters without the terminator, so
    // u"Blend" gives 5.
    HevKrUiDlgDescription description(int buttons, const char16_t* title = u"Blend")
    {
        HevKrUiDlgDescription d;
        d.name = "ZorBlend";
        d.nameLength = 8;
        d.title = title;
        d.titleLength = int(std::char_traits<char16_t>::length(title));
        d.dialog = dialog.Get();
        d.buttons = buttons;
        return d;
    }
};

// A derived dialog as the creators make them: a form named by the class.
class CmdDlgTest : public UiDialog {
public:
    // Owned by the form through Qt's parent chain; the tests only borrow it.
    QTreeView* tree = nullptr;
    CmdDlgTest(const HevKrUiDlgDescription* d, HevKrUiDlgPresenterInterface* p, QWidget* parent = nullptr)
        : UiDialog(d, p, parent)
    {
        auto* form = new QWidget;
        // This name is what the tests later meet as the dialog's own object name, as the settings
        // prefix dialogs/CmdDlgTest/ and as the help topic.
        form->setObjectName("CmdDlgTest");
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(new QLabel("Radius"));
        tree = new QTreeView;
        // The header's settings key is built from this name: treeViewTest_state.
        tree->setObjectName("treeViewTest");
        layout->addWidget(tree);
        setContentWidget(form);
        collectTreeViews(form);
    }
};

// The overloads are picked by the literal: true goes here, 0.9 to the one below. An int literal
// would be ambiguous and not compile. The options belong to the process, so a value set in one
// test is still there in the next.
void SetOption(const char16_t* name, bool value) { HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name))->SetBool(value); }

void SetOption(const char16_t* name, double value)
{
    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name))->SetDouble(value);
}

TEST(UiDialog, ButtonsAndTheDefaultFollowTheFlags)
{
    UiDialogApp();
    Tool tool;
    struct Case {
        int flags;
        bool ok, apply, preview, cancel;
        const char* defaultButton;
    };
    // The flags are bits: 1 is OK, 2 Cancel, 4 Apply, 8 Preview and 16 Close. So 13 = 1 + 4 + 8
    // gives OK, Apply and Preview without Cancel. Preview takes the default before Apply, and
    // Apply before OK.
    const Case cases[] = {
        {3, true, false, false, true, "ok"},
        {13, true, true, true, false, "preview"},
        {5, true, true, false, false, "apply"},
        {16, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        Presenter presenter;
        HevKrUiDlgDescription d = tool.description(c.flags);
        UiDialog dialog(&d, &presenter, nullptr);
        EXPECT_EQ(dialog.okButton() != nullptr, c.ok) << c.flags;
        EXPECT_EQ(dialog.applyButton() != nullptr, c.apply) << c.flags;
        EXPECT_EQ(dialog.previewButton() != nullptr, c.preview) << c.flags;
        EXPECT_EQ(dialog.cancelButton() != nullptr, c.cancel) << c.flags;
        QPushButton* expected = std::string(c.defaultButton) == "ok"        ? dialog.okButton()
                                : std::string(c.defaultButton) == "apply"   ? dialog.applyButton()
                                : std::string(c.defaultButton) == "preview" ? dialog.previewButton()
                                                                            : nullptr;
        // Goes over every button in the box, so Close is covered too. For 16 the expected button
        // is null, and none may be the default.
        for (QPushButton* b : dialog.buttonBox()->findChildren<QPushButton*>())
            EXPECT_EQ(b->isDefault(), b == expected) << c.flags << " " << b->text().toStdString();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Blend"));
    }
}

TEST(UiDialog, ButtonsReportToThePresenter)
{
    UiDialogApp();
    Tool tool;
    Presenter presenter;
    HevKrUiDlgDescription d = tool.description(1 | 2 | 4 | 8 | 16);
    UiDialog dialog(&d, &presenter, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.previewButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
    // The fifth entry belongs to the Close button, which reports "ok" and has no call of its own.
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"ok", "apply", "preview", "cancel", "ok"}));

    presenter.calls.clear();
    // Escape counts as Cancel and does not go through QueryClose().
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"cancel"});

    // The title bar's close asks the presenter, who keeps it open here.
    dialog.show();
    presenter.calls.clear();
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"query"});
    // Only the presenter's answer changes between the two closes, so the result follows from it
    // alone.
    presenter.mayClose = true;
    EXPECT_TRUE(dialog.close());
}

TEST(UiDialog, EnablingButtonsThatExist)
{
    UiDialogApp();
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1 | 8);
    // A dialog can be made without a presenter.
    UiDialog dialog(&d, nullptr, nullptr);
    dialog.EnableOk(false);
    dialog.EnablePreview(false);
    // Flags 1 | 8 make no Apply button, so this call has to pass without one.
    dialog.EnableApply(false);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.previewButton()->isEnabled());
    dialog.EnableOk(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.SetEnabled(false);
    EXPECT_FALSE(dialog.isEnabled());
    // The interfaces answer through Qt's cast as well.
    EXPECT_EQ(qobject_cast<HevKrUiDlgInterface*>(&dialog), static_cast<HevKrUiDlgInterface*>(&dialog));
    EXPECT_NE(dialog.qt_metacast("OrvaneDialogDebugHelperGetter"), nullptr);
    // Answering the cast above does not mean there is a helper: the getter returns null here.
    EXPECT_EQ(dialog.GetDebugHelper(), nullptr);
}

TEST(UiDialog, ToolButtonsComeWithTheirFlagsAndParameters)
{
    UiDialogApp();
    {
        Tool bare;
        // The flags 32, 64 and 128 ask for the switch, the trash can and the variants button. The
        // first two appear even though the tool has no parameters at all.
        HevKrUiDlgDescription d = bare.description(1 | 32 | 64 | 128);
        UiDialog dialog(&d, nullptr, nullptr);
        EXPECT_NE(dialog.parametricSwitch(), nullptr);
        EXPECT_NE(dialog.removeMorphingButton(), nullptr);
        // No variant-control list: no variants button.
        EXPECT_EQ(dialog.variantsButton(), nullptr);
        EXPECT_EQ(dialog.restoreDefaultsButton(), nullptr);
        EXPECT_EQ(dialog.findChild<DlgParameterVariants*>(), nullptr);
        // The switch and the trash can are inert without their parameters.
        EXPECT_EQ(ZorUiQt::unboundBindings(&dialog).size(), 2);
    }
    Tool tool;
    tool.add(u"CreateFeature", HevKrParKindInt)->SetInt(3);
    tool.add(u"RemoveMorphing", HevKrParKindBool)->SetBool(false);
    tool.add(u"FeatureVisible", HevKrParKindBool)->SetBool(true);
    tool.add(u"RestoreDefaults", HevKrParKindBool)->SetBool(false);
    tool.add(u"ImportAction", HevKrParKindBool)->SetBool(false);
    tool.add(u"ExportAction", HevKrParKindBool)->SetBool(false);
    tool.add(u"DlgControl", HevKrParKindBool)->SetBool(false);
    const HevKrWString listName(u"ParVarCtl");
    auto variants = HevKrMakeRef<HevKrParUI>(listName.GetData(), listName.GetLength());
    // The variant parameters live in a list nested in the tool's group, so add() gets that list as
    // its third argument below.
    tool.group->AddParameter(variants);
    tool.add(u"ShowDialog", HevKrParKindBool, variants.Get())->SetBool(false);
    tool.add(u"FileNameList", HevKrParKindWStrings, variants.Get());
    tool.add(u"ShowFileList", HevKrParKindBools, variants.Get());
    tool.add(u"DeleteFileList", HevKrParKindBools, variants.Get());
    tool.add(u"ListModification", HevKrParKindInt, variants.Get());
    tool.add(u"WorkingObject", HevKrParKindInt, variants.Get());
    tool.add(u"ExplicitObject", HevKrParKindInt, variants.Get());
    for (const char16_t* flag : {u"LoadSelectedFile", u"CreateNewFile", u"SaveAsSelectedFile", u"DeleteMarkedFiles"})
        tool.add(flag, HevKrParKindBool, variants.Get())->SetBool(false);
    // All parameters are in place before the group is locked and the first dialog is built over
    // it.
    tool.group->Lock();

    // The same full model with flag 1 alone: having the parameters does not bring the switch, the
    // trash can or the variants button, which need their flags as well.
    HevKrUiDlgDescription none = tool.description(1);
    UiDialog plain(&none, nullptr, nullptr);
    EXPECT_EQ(plain.parametricSwitch(), nullptr);
    EXPECT_EQ(plain.removeMorphingButton(), nullptr);
    EXPECT_EQ(plain.variantsButton(), nullptr);
    // These come with their parameters alone.
    EXPECT_NE(plain.restoreDefaultsButton(), nullptr);
    EXPECT_NE(plain.findChild<ZorUiQt::ZorToggleIcon*>(), nullptr);

    HevKrUiDlgDescription d = tool.description(1 | 32 | 64 | 128);
    UiDialog dialog(&d, nullptr, nullptr);
    dialog.show();
    // The bare tool left two widgets unbound; with every parameter present none is left.
    EXPECT_EQ(ZorUiQt::unboundBindings(&dialog), QStringList());
    auto* sw = qobject_cast<ZorUiQt::ZorSwitchButton*>(dialog.parametricSwitch());
    ASSERT_NE(sw, nullptr);
    // The switch starts at the parameter's value, 3, and one click writes the next one, 4, back to
    // the model.
    EXPECT_EQ(sw->currentData(), QVariant(3));
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_EQ(tool.value(u"CreateFeature")->GetInt(), 4);

    QTest::mouseClick(dialog.removeMorphingButton(), Qt::LeftButton);
    EXPECT_TRUE(tool.value(u"RemoveMorphing")->GetBool());
    QTest::mouseClick(dialog.restoreDefaultsButton(), Qt::LeftButton);
    EXPECT_TRUE(tool.value(u"RestoreDefaults")->GetBool());

    ASSERT_NE(dialog.variantsButton(), nullptr);
    EXPECT_TRUE(dialog.variantsButton()->isCheckable());
    // The click sets ShowDialog in the nested list but does not show the window, which already
    // exists as a hidden child of the dialog. It comes up only after DlgControl's visibility has
    // gone off and on again.
    QTest::mouseClick(dialog.variantsButton(), Qt::LeftButton);
    EXPECT_TRUE(variants->GetUIValue(HevKrWString(u"ShowDialog"))->GetBool());
    auto* window = dialog.findChild<DlgParameterVariants*>();
    ASSERT_NE(window, nullptr);
    // The title is the dialog's own, "Blend", with " Variants" added.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Blend Variants"));
    EXPECT_FALSE(window->isVisible());
    tool.value(u"DlgControl")->SetVisible(false);
    tool.value(u"DlgControl")->SetVisible(true);
    EXPECT_TRUE(window->isVisible());

    // Import and Export are text buttons flipping their booleans.
    for (const char* text : {"Import", "Export"}) {
        QAbstractButton* button = nullptr;
        // These buttons have no accessor, so they are found by their text; a missing one stays
        // null and ends the test at the ASSERT.
        for (QAbstractButton* b : dialog.buttonBox()->findChildren<QAbstractButton*>())
            if (b->text() == text) button = b;
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(tool.value(u"ImportAction")->GetBool());
    EXPECT_TRUE(tool.value(u"ExportAction")->GetBool());
}

// Sends the dialog one tick of its fading timer.
void Tick(UiDialog& dialog)
{
    // The event is delivered synchronously, so ticks can be counted without waiting for real time.
    // The id is read at each call because a restarted timer may get another one.
    QTimerEvent tick(dialog.fadingTimerId());
    QApplication::sendEvent(&dialog, &tick);
}

TEST(UiDialog, FadesTickByTickDownToTheMinimum)
{
    UiDialogApp();
    // Set before the dialog is made, which is expected to hold this minimum right after
    // construction.
    SetOption(u"FadingMinimum", 0.9);
    SetOption(u"Fading", true);
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1);
    UiDialog dialog(&d, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(dialog.fadingMinimum(), 0.9);
    dialog.show();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&dialog, &leave);
    // A precondition of the fade: the pointer leaves a window that is not active.
    ASSERT_FALSE(dialog.isActiveWindow());
    ASSERT_NE(dialog.fadingTimerId(), -1);
    // Each tick takes 0.025 off what the window reports (kept in 1/255 steps).
    double previous = dialog.windowOpacity();
    int ticks = 0;
    // The timer stops itself at the minimum, which ends the loop; the limit of 100 keeps a timer
    // that never stops from hanging the test.
    while (dialog.fadingTimerId() != -1 && ticks < 100) {
        Tick(dialog);
        ++ticks;
        // The last tick is left out because it ends at the minimum, not necessarily a full step
        // lower.
        if (dialog.fadingTimerId() != -1) {
            EXPECT_NEAR(dialog.windowOpacity(), previous - 0.025, 1.0 / 255);
        }
        previous = dialog.windowOpacity();
    }
    // From 1.0 the opacity goes to about 0.975, 0.95 and 0.925, and the fourth tick reaches 0.9.
    EXPECT_EQ(ticks, 4);
    EXPECT_NEAR(dialog.windowOpacity(), 0.9, 1.0 / 255);
    EXPECT_GE(dialog.windowOpacity(), 0.9 - 1.0 / 255);

    // Entering stops it at once.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.fadingTimerId(), -1);
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);

    // Switching fading off while faded gives full opacity back.
    QApplication::sendEvent(&dialog, &leave);
    Tick(dialog);
    EXPECT_LT(dialog.windowOpacity(), 1.0);
    // The open dialog reacts to the option itself: no event is sent between this line and the
    // checks. A later leave must not start the timer again.
    SetOption(u"Fading", false);
    EXPECT_EQ(dialog.fadingTimerId(), -1);
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
    QApplication::sendEvent(&dialog, &leave);
    EXPECT_EQ(dialog.fadingTimerId(), -1);
}

TEST(UiDialog, FadingMinimumsBelowZeroAndFromOne)
{
    UiDialogApp();
    SetOption(u"Fading", true);
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1);
    struct Case {
        double option;
        double stored;
        bool fades;
    };
    // Zero and negative minimums are stored as 0.01, so the dialog never fades out completely. 0.5
    // is kept. 1.0 and 7.0 are kept as given, not cut to 1.0, but start no timer, as a fade down
    // from full opacity has nowhere to go.
    for (const Case& c : {Case{0.0, 0.01, true}, Case{-3.0, 0.01, true}, Case{0.5, 0.5, true}, Case{1.0, 1.0, false},
                          Case{7.0, 7.0, false}}) {
        SetOption(u"FadingMinimum", c.option);
        UiDialog dialog(&d, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(dialog.fadingMinimum(), c.stored) << c.option;
        dialog.show();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&dialog, &leave);
        ASSERT_FALSE(dialog.isActiveWindow());
        EXPECT_EQ(dialog.fadingTimerId() != -1, c.fades) << c.option;
    }
    // The options outlive the test, so fading is switched off for the tests that run after it.
    SetOption(u"Fading", false);
    SetOption(u"FadingMinimum", 0.2);
}

TEST(UiDialog, GeometryAndHeadersAreStoredUnderTheDialogsName)
{
    UiDialogApp();
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1);
    // Removing a group's key removes everything below it, so values from earlier tests cannot
    // satisfy the checks.
    QSettings().remove("dialogs/CmdDlgTest");
    QStandardItemModel model(2, 3);
    {
        CmdDlgTest dialog(&d, nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("CmdDlgTest"));
        EXPECT_EQ(dialog.settingsPrefix(), QStringLiteral("dialogs/CmdDlgTest/"));
        dialog.tree->setModel(&model);
        // A stretched last section would take its width from the view and not from the header's
        // stored state.
        dialog.tree->header()->setStretchLastSection(false);
        dialog.SetVisible(true);
        dialog.setGeometry(30, 40, 420, 330);
        dialog.tree->header()->resizeSection(0, 77);
        dialog.tree->header()->resizeSection(1, 88);
        dialog.SetVisible(false);
        // Hiding a hidden dialog stores nothing more.
        QSettings().remove("dialogs/CmdDlgTest/geometry");
        dialog.SetVisible(false);
        EXPECT_FALSE(QSettings().contains("dialogs/CmdDlgTest/geometry"));
        // The geometry key was removed above; this further round of showing and hiding writes it
        // again for the second dialog to read.
        dialog.SetVisible(true);
        dialog.SetVisible(false);
    }
    QSettings settings;
    EXPECT_TRUE(settings.contains("dialogs/CmdDlgTest/geometry"));
    EXPECT_TRUE(settings.contains("dialogs/CmdDlgTest/treeViewTest_state"));
    EXPECT_FALSE(settings.contains("dialogs/CmdDlgTest/state"));

    CmdDlgTest again(&d, nullptr);
    again.tree->setModel(&model);
    again.tree->header()->setStretchLastSection(false);
    // A Fixed section keeps its mode and width whatever was stored.
    again.tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The stored width of this section is 88. Keeping 50 while section 0 takes its stored 77 shows
    // that the restore ran and passed over the Fixed section only.
    again.tree->header()->resizeSection(1, 50);
    again.SetVisible(true);
    EXPECT_EQ(again.geometry().size(), QSize(420, 330));
    EXPECT_EQ(again.tree->header()->sectionSize(0), 77);
    EXPECT_EQ(again.tree->header()->sectionSize(1), 50);
    EXPECT_EQ(again.tree->header()->sectionResizeMode(1), QHeaderView::Fixed);
}

// The settings file is replaced (and flushed to disk) whenever a value in it
// changes: closing the dialog as it was opened leaves the file alone, while a
// moved dialog or a moved header is stored as before.
TEST(UiDialog, AnUnchangedStateLeavesTheSettingsFileAlone)
{
    UiDialogApp();
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1);
    QSettings().remove("dialogs/CmdDlgTest");
    QStandardItemModel model(2, 3);
    // Inode and size together identify the file: replacing it gives a new inode even when the
    // contents have the same length.
    const auto fileIdentity = [] {
        const QString file = QSettings().fileName();
        struct stat st {};
        EXPECT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0) << file.toStdString();
        return std::pair<ino_t, off_t>(st.st_ino, st.st_size);
    };
    CmdDlgTest dialog(&d, nullptr);
    dialog.tree->setModel(&model);
    dialog.tree->header()->setStretchLastSection(false);
    dialog.SetVisible(true);
    dialog.setGeometry(30, 40, 420, 330);
    dialog.SetVisible(false);
    // QSettings writes lazily; without the sync the file on disk could still lag behind the stored
    // values.
    QSettings().sync();
    const auto stored = fileIdentity();
    const QByteArray geometry = QSettings().value("dialogs/CmdDlgTest/geometry").toByteArray();
    EXPECT_EQ(geometry, dialog.saveGeometry());

    // A second round shows that restoring the state did not itself shift it, which would cause a
    // write on the next hide.
    for (int round = 0; round < 2; ++round) {
        dialog.SetVisible(true);
        dialog.SetVisible(false);
        QSettings().sync();
        EXPECT_EQ(fileIdentity(), stored) << "round " << round;
    }

    dialog.SetVisible(true);
    dialog.setGeometry(30, 40, 380, 300);
    dialog.tree->header()->resizeSection(0, 91);
    dialog.SetVisible(false);
    QSettings().sync();
    // Only the inode is compared, since changed values can take up just as many bytes as the old
    // ones.
    EXPECT_NE(fileIdentity().first, stored.first);
    CmdDlgTest again(&d, nullptr);
    again.tree->setModel(&model);
    again.tree->header()->setStretchLastSection(false);
    again.SetVisible(true);
    EXPECT_EQ(again.geometry().size(), QSize(380, 300));
    EXPECT_EQ(again.tree->header()->sectionSize(0), 91);
    again.SetVisible(false);
}

TEST(UiDialog, GarbageSettingsRestoreNothingAndOffScreenMovesHome)
{
    UiDialogApp();
    Tool tool;
    HevKrUiDlgDescription d = tool.description(1);
    QSettings settings;
    settings.setValue("dialogs/CmdDlgTest/geometry", QByteArray("\x01\x02garbage", 9));
    settings.setValue("dialogs/CmdDlgTest/treeViewTest_state", QByteArray(1000, '\xff'));
    settings.sync();
    CmdDlgTest dialog(&d, nullptr);
    QStandardItemModel model(1, 2);
    dialog.tree->setModel(&model);
    dialog.SetVisible(true);
    EXPECT_TRUE(dialog.isVisible());
    // The unreadable header state must leave the model's two columns as they are.
    EXPECT_EQ(dialog.tree->header()->count(), 2);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Well past the right and bottom edges, so no part of the dialog is left on the primary
    // screen.
    dialog.move(screen.right() + 5000, screen.bottom() + 5000);
    dialog.ensureDialogIsOnValidScreen();
    EXPECT_EQ(dialog.pos(), QPoint(0, 0));
    // The counterpart: a position that is on the screen must not be touched.
    dialog.move(10, 10);
    dialog.ensureDialogIsOnValidScreen();
    EXPECT_EQ(dialog.pos(), QPoint(10, 10));
    QSettings().remove("dialogs/CmdDlgTest");
}

// Stands in for the help service. It knows no anchors and writes each request down as topic, "#"
// and anchor.
class RecordingHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    bool hasAnchor(const QString&, const QString&) const override { return false; }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

TEST(UiDialog, F1OpensTheTopicOfTheDialogsClass)
{
    UiDialogApp();
    RecordingHelp help;
    // The service is held by pointer and this one lives on the stack, so the previous one has to
    // be installed again before the test returns.
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    Tool tool;
    Presenter presenter;
    HevKrUiDlgDescription d = tool.description(1);
    CmdDlgTest dialog(&d, &presenter);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    // Nothing follows the "#": the key opens the page as a whole, without an anchor. The presenter
    // hears nothing of it.
    EXPECT_EQ(help.shown, QStringList{"CmdDlgTest#"});
    EXPECT_TRUE(presenter.calls.empty());
    ZorUiQt::ParameterHelpService::install(previous);
}

TEST(UiDialog, ReleaseCutsThePresenterHidesAndDeletesLater)
{
    UiDialogApp();
    Tool tool;
    Presenter presenter;
    HevKrUiDlgDescription d = tool.description(1 | 2);
    QSettings().remove("dialogs/CmdDlgTest");
    // Made with new because releasing it ends in its deletion; a dialog on the stack would be
    // destroyed twice.
    auto* dialog = new CmdDlgTest(&d, &presenter);
    // QPointer turns null when the object is destroyed, which lets the test tell hidden from
    // deleted.
    QPointer<UiDialog> guard = dialog;
    dialog->SetVisible(true);
    ReleaseUiDlgInterface(dialog);
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(guard->isVisible());
    // Hidden without storing.
    EXPECT_FALSE(QSettings().contains("dialogs/CmdDlgTest/geometry"));
    // Between release and deletion the button can still be clicked, but the click no longer
    // reaches the presenter.
    QTest::mouseClick(guard->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(presenter.calls.empty());
    // No event loop runs here, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

}  // namespace
