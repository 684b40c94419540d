// Support of the tests that run a command with the full Qt dialog factory
// installed: the Qt application, a recorder of the names a dialog could not
// bind, the Qt dialog behind a command's presenter, a fixture on the
// commands' stand-in document that ends every command and deletes what the
// factory released (and one that also holds the running command and reads
// its dialog's parameters), dialogs made over groups written by hand, a
// feature creator of real operators for one test, a table cell's centre
// and the golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"

namespace QtDialogCommandTest {

// Whether the dialog's help page (the source the help collection is built
// from) has an anchor for the parameter, so F1 on its widget lands there.
inline bool HelpPageHasAnchor(const char* dialog, const char16_t* name)
{
    QFile page(QStringLiteral(QTUI_DIALOGS_HELP_PAGES "/") + QString::fromLatin1(dialog) + QStringLiteral(".html"));
    if (!page.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(page.readAll());
    return text.contains(QStringLiteral("<a name=\"") + QString::fromUtf16(name) + QStringLiteral("\">"));
}

inline QApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "qtui_dialogs_command_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct MissingReport {
    std::string dialog;
    std::string name;
    std::string problem;
};

// The reports of every dialog made while a fixture runs.
inline std::vector<MissingReport>& MissingReports()
{
    static std::vector<MissingReport> reports;
    return reports;
}

// The Qt dialog behind a command's dialog, or null.
template <class Dialog>
Dialog* QtDialogOf(HevKrUIDialog* dialog)
{
    auto* model = dynamic_cast<HevKrUIDialogModel*>(dialog);
    if (model == nullptr || model->GetPresenter() == nullptr) return nullptr;
    auto* window = dynamic_cast<RynFactoryDialogWindow*>(model->GetPresenter()->GetInterface());
    return window != nullptr ? dynamic_cast<Dialog*>(window->GetDialog()) : nullptr;
}

// The parameter group of a command's dialog model, or null.
inline HevKrParUI* GroupOf(HevKrUIDialog* dialog)
{
    auto* model = dynamic_cast<HevKrUIDialogModel*>(dialog);
    return model != nullptr ? model->GetGroup() : nullptr;
}

// The value parameter of the name in that group, or null.
inline HevKrParUIValue* ValueOf(HevKrUIDialog* dialog, const char16_t* name)
{
    HevKrParUI* group = GroupOf(dialog);
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get())
                            : nullptr;
}

// A name a dialog binds and the parameter kind its binding needs.
struct BoundKind {
    const char16_t* name;
    int kind;
};

// How often each name was reported; every report comes from the dialog of
// the name.
inline std::map<std::string, int> ReportedNames(const std::string& dialog)
{
    std::map<std::string, int> reported;
    for (const MissingReport& report : MissingReports()) {
        EXPECT_EQ(report.dialog, dialog);
        ++reported[report.name];
    }
    return reported;
}

// A copy of the group under the name and code given, each parameter cloned
// but the skipped ones.
inline HevKrRefPtr<HevKrParUI> CopyOfGroup(HevKrParUI& group, const char16_t* name, int code,
                                           const std::set<std::u16string>& skipped = {})
{
    auto copy = HevKrMakeRef<HevKrParUI>(name, code);
    for (int i = 0; i < group.GetChildCount(); ++i) {
        HevKrParBase* child = group.GetChildAt(i);
        const HevKrWString& childName = child->GetName();
        if (skipped.count(std::u16string(childName.GetData(), childName.GetLength()))) continue;
        HevKrRefPtr<HevKrParBase> made;
        child->Clone(made, 0);
        EXPECT_TRUE(copy->AddParameter(made))
            << QString::fromUtf16(childName.GetData(), childName.GetLength()).toStdString();
    }
    return copy;
}

// Every name is in the group of the command's dialog with its kind, no
// dialog reported a name it could not bind, and the Qt dialog left no
// binding unbound.
inline void ExpectBoundKinds(HevKrUIDialog* dialog, const QWidget* qt, std::initializer_list<BoundKind> names)
{
    for (const BoundKind& bound : names) {
        const std::string name = QString::fromUtf16(bound.name).toStdString();
        HevKrParUIValue* value = ValueOf(dialog, bound.name);
        if (value == nullptr) {
            ADD_FAILURE() << name << " is not in the group";
            continue;
        }
        EXPECT_EQ(value->GetKind(), bound.kind) << name;
    }
    for (const MissingReport& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

// Where a click on the table cell lands, in the view's viewport.
inline QPoint CellCentre(const QAbstractItemView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// The picture against the golden file, by the common rule: what is wrong,
// empty when it matches. With ORVANE_UPDATE_GOLDENS set (by hand only) the
// picture is written as the new golden instead.
inline std::string GoldenProblem(const QImage& picture, const QString& golden, const QString& name)
{
    if (qEnvironmentVariableIsSet("ORVANE_UPDATE_GOLDENS")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        return picture.save(golden) ? std::string() : "cannot write " + golden.toStdString();
    }
    return orvane_golden::CheckAgainstGolden(picture, golden, name);
}

// Dialogs the factory made over groups written by hand, with the models
// and descriptions they point to. Released, the dialogs go first (what they
// handed to the event loop with them), then their models.
class HandDialogs {
public:
    HandDialogs() = default;
    HandDialogs(const HandDialogs&) = delete;
    HandDialogs& operator=(const HandDialogs&) = delete;
    ~HandDialogs() { Release(); }

    // The dialog registered under the name, over the group, with the
    // buttons given.
    QWidget* Open(HevKrUiDlgFactory& factory, const char* name, HevKrParUI* group, int buttons)
    {
        models.push_back(HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group)));
        descriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        descriptions.back()->dialog = models.back().Get();
        descriptions.back()->buttons = buttons;
        handles.push_back(factory.CreateDialog(name, descriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<QWidget*>(handles.back().get());
    }

    void Release()
    {
        handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        models.clear();
        descriptions.clear();
    }

    std::vector<HevKrRefPtr<HevKrUIDialog>> models;
    std::vector<std::unique_ptr<HevKrUiDlgDescription>> descriptions;
    std::vector<HevKrUiDlgHandle> handles;
};

// A feature creator that makes the real operators of its rows (with their
// parameter lists, which the controllers link), installed while the object
// lives; the creator installed before comes back.
class OperatorCreator {
public:
    explicit OperatorCreator(std::vector<FeatureCommandTest::TypeRow> rows)
        : OperatorCreator(HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::move(rows)))
    {
    }
    // A creator of the test's own.
    explicit OperatorCreator(const HevKrRefPtr<HevKrFeatureCreator>& creator)
        : m_before(HevKrFeatureManager::Instance().GetFeatureCreator())
    {
        HevKrFeatureManager::Instance().SetFeatureCreator(creator);
    }
    OperatorCreator(const OperatorCreator&) = delete;
    OperatorCreator& operator=(const OperatorCreator&) = delete;
    ~OperatorCreator() { HevKrFeatureManager::Instance().SetFeatureCreator(m_before); }

private:
    HevKrRefPtr<HevKrFeatureCreator> m_before;
};

class QtDialogFixture : public CommandTest::CommandFixture {
protected:
    void SetUp() override
    {
        QtApp();
        // Dialog geometry and state are stored per process: tests of other
        // dialogs run beside this one. What an earlier test stored (a size
        // a golden picture gave) must not reach this one's dialogs.
        UseProcessOwnSettingsFolder();
        QSettings().remove(QStringLiteral("dialogs"));
        CommandFixture::SetUp();
        SetNlsFolder(std::filesystem::path(QTUI_DIALOGS_NLS_FOLDER));
        zh::ResetInputState();
        MissingReports().clear();
        ZorUiQt::setCmdDlgMissingParameterReporter([](const QString& d, const QString& n, const QString& p) {
            MissingReports().push_back({d.toStdString(), n.toStdString(), p.toStdString()});
        });
        m_factory = std::make_shared<UiDlgFactoryQt>();
    }
    void TearDown() override
    {
        CommandFixture::TearDown();
        zh::ResetInputState();
        // Released dialogs go on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZorUiQt::setCmdDlgMissingParameterReporter({});
        RestoreFeatureCreator();
    }

    // A feature creator of the rows' real operators until the test ends.
    void UseOperators(std::vector<FeatureCommandTest::TypeRow> rows)
    {
        m_operators = std::make_unique<OperatorCreator>(std::move(rows));
    }
    void UseFeatureCreator(const HevKrRefPtr<HevKrFeatureCreator>& creator)
    {
        m_operators = std::make_unique<OperatorCreator>(creator);
    }
    // The creator installed before UseOperators back (the tear-down does it
    // last unless the test does it sooner).
    void RestoreFeatureCreator() { m_operators.reset(); }

    // Starts the command made by make(factory) under the name.
    template <class Command>
    HevKrRefPtr<Command> StartWith(const char16_t* name, std::shared_ptr<HevKrUiDlgFactory> factory)
    {
        HevKrRefPtr<Command> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory] {
            made = HevKrMakeRef<Command>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

    std::shared_ptr<UiDlgFactoryQt> m_factory;

private:
    std::unique_ptr<OperatorCreator> m_operators;
};

// The fixture of a test that runs one command of the class at a time: the
// command held, its dialog's group and the values in it.
template <class Command>
class QtCommandDialogFixture : public QtDialogFixture {
protected:
    HevKrParUI* Group() const { return m_command ? GroupOf(m_command->GetDialog()) : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return m_command ? ValueOf(m_command->GetDialog(), name) : nullptr;
    }

    HevKrRefPtr<Command> m_command;
};

// The fixture of a test of one command's dialog: started through the
// command, or made by the factory over a group of the test's own.
template <class Command, class Dialog>
class QtOneDialogFixture : public QtCommandDialogFixture<Command> {
protected:
    QtOneDialogFixture(const char16_t* command, const char* dialog, int buttons)
        : m_commandName(command), m_dialogName(dialog), m_buttons(buttons)
    {
    }
    void TearDown() override
    {
        m_hand.Release();
        QtCommandDialogFixture<Command>::TearDown();
    }

    Dialog* Start()
    {
        this->m_command = this->template StartWith<Command>(m_commandName, this->m_factory);
        return this->m_command ? QtDialogOf<Dialog>(this->m_command->GetDialog()) : nullptr;
    }
    // A dialog of the factory on a group of the test's own.
    Dialog* MakeOn(HevKrParUI* group)
    {
        return dynamic_cast<Dialog*>(m_hand.Open(*this->m_factory, m_dialogName, group, m_buttons));
    }

    HandDialogs m_hand;

private:
    const char16_t* m_commandName;
    const char* m_dialogName;
    int m_buttons;
};

// The fixture of a test that runs the commands of several dialogs, one at
// a time, and makes the dialogs over groups written by hand too.
class QtOperatorCommandsFixture : public QtDialogFixture {
protected:
    void TearDown() override
    {
        m_hand.Release();
        m_command = HevKrRefPtr<HevKrCommand>();
        QtDialogFixture::TearDown();
    }

    // Starts the command under the name; answers its Qt dialog of the
    // class, or null.
    template <class Command, class Dialog>
    Dialog* Open(const char16_t* name)
    {
        m_command = StartWith<Command>(name, m_factory);
        return m_command ? QtDialogOf<Dialog>(m_command->GetDialog()) : nullptr;
    }
    void EndCommand(const char16_t* name)
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), true);
        zh::App::RunIdle();
    }
    HevKrParUI* Group() const { return GroupOf(m_command->GetDialog()); }
    HevKrParUIValue* Value(const char16_t* name) const { return ValueOf(m_command->GetDialog(), name); }

    // A dialog of the name over a group written by hand.
    QWidget* OpenOver(const char* name, HevKrParUI* group) { return m_hand.Open(*m_factory, name, group, 0x67); }

    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        return qt->findChild<W*>(QString::fromLatin1(name));
    }

    HevKrRefPtr<HevKrCommand> m_command;
    HandDialogs m_hand;
};

}  // namespace QtDialogCommandTest
