// The fixture of the dialog commands started through the command starter
// with a recording dialog factory: the factory made for the Qt dialogs of
// the test, a command of a class started under its name with that factory,
// and a button pressed as the dialog's presenter takes it. The analysis
// variant also installs the shipped messages and leaves the analysis
// manager empty around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"

namespace RecordedCommandTest {

class Fixture : public CommandTest::CommandFixture {
protected:
    // The recording factory that makes these Qt dialogs (called in SetUp).
    void RecordDialogs(std::set<std::string> qtNames) {
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::move(qtNames));
    }
    // Starts a command of the class, made with the recording factory, under
    // the name; the command made (null when the starter made none).
    template <class Command>
    HevKrRefPtr<Command> StartCommand(const char16_t* name) {
        HevKrRefPtr<Command> made;
        auto factory = m_factory;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory] {
            made = HevKrMakeRef<Command>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // The button posted to the command's dialog presenter and what it queued
    // run; whether the presenter took it.
    static bool Press(HevKrCommand& command, HevKrUiDlgButton button) {
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog());
        if (dialog == nullptr || dialog->GetPresenter() == nullptr) {
            return false;
        }
        const bool taken = dialog->GetPresenter()->PostButton(button);
        zh::App::RunIdle();
        return taken;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

class AnalysisFixture : public Fixture {
protected:
    // The shipped English messages, an empty analysis manager and the
    // recording factory for these Qt dialogs.
    void SetUpRecording(std::set<std::string> qtNames) {
        Fixture::SetUp();
        SetNlsFolder(analysis_tools_test::ShippedMessages());
        HevKrAnalysisManager::Instance().Clear();
        RecordDialogs(std::move(qtNames));
    }
    void TearDown() override {
        Fixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
    }
};

}  // namespace RecordedCommandTest
