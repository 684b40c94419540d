// Test support of the feature commands started as the host starts them:
// the shipped message tables, and a command fixture that starts a command
// of a table row through the command starter, ends it, and finds its
// dialog and headless window.
#pragma once

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeatureDefinition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace FeatureCommandTest {

// The shipped message tables of that language ("english", "german").
inline std::filesystem::path Messages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

class Fixture : public CommandTest::CommandFixture {
protected:
    void TearDown() override {
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }

    // Starts the command make gives under the name; the command made.
    HevKrRefPtr<HevKrCommand> StartNamed(const char16_t* name, const std::function<HevKrRefPtr<HevKrCommand>()>& make) {
        HevKrRefPtr<HevKrCommand> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, make] {
            made = make();
            return made;
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Ends the command of the name (as OK does) and runs what it queued.
    static void EndNamed(const char16_t* name) {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), true);
        zh::App::RunIdle();
    }
    // The same for the command of a table row (its commandName and make).
    template <class Case>
    HevKrRefPtr<HevKrCommand> Start(const Case& c, std::shared_ptr<HevKrUiDlgFactory> factory) {
        return StartNamed(c.commandName, [&c, factory] { return c.make(factory); });
    }
    template <class Case>
    static void End(const Case& c) {
        EndNamed(c.commandName);
    }

    static HevKrUIDialogModel* DialogOf(const HevKrRefPtr<HevKrCommand>& command) {
        return command ? dynamic_cast<HevKrUIDialogModel*>(command->GetDialog()) : nullptr;
    }
    static HevKrUiDlgHeadless* WindowOf(HevKrUIDialogModel* dialog) {
        return dialog != nullptr ? dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface()) : nullptr;
    }
};

}  // namespace FeatureCommandTest
