// Support of the tests that run a command with the full Qt dialog factory
// installed: the Qt application, a recorder of the names a dialog could not
// bind, the Qt dialog behind a command's presenter, and a fixture on the
// commands' stand-in document that ends every command and deletes what the
// factory released.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/win/win_api.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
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

class QtDialogFixture : public CommandTest::CommandFixture {
protected:
    void SetUp() override
    {
        QtApp();
        // Dialog geometry and state are stored per process: tests of other
        // dialogs run beside this one.
        UseProcessOwnSettingsFolder();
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
    }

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
};

}  // namespace QtDialogCommandTest
