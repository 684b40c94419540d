// What the tests of the connection-check and data-check tools share: the
// shipped message folder, an analysis creator that edits every stored
// analysis with one command, and the UI command the starter runs for it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneMessageLines.h"

namespace analysis_tools_test {

// The message folder the plug-in ships for the language: the names the
// tools compose and the titles they show are checked against the texts a
// user reads.
inline std::filesystem::path ShippedMessages(const char* language = "english") {
    return orvane_test::NlsFolder() / language;
}

// Every analysis type is edited by the command of that name.
class OneCommandCreator : public HevKrAnalysisCreator {
public:
    explicit OneCommandCreator(const char16_t* command) : m_command(command) {}
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>();
    }
    int GetTypeCode(const HevKrWString&) override { return 1; }
    HevKrWString GetCommandName(const HevKrWString&) override { return m_command; }
    HevKrWString GetTypeName(int) override { return HevKrWString(); }
    int GetFlag(const HevKrWString&) override { return 1; }

private:
    HevKrWString m_command;
};

// A UI command that starts what it is given through the starter.
class StartingUiCommand : public HevKrUiCommand {
public:
    explicit StartingUiCommand(std::function<bool()> start) : m_start(std::move(start)) {}
    bool DoExecute() override { return m_start(); }

private:
    std::function<bool()> m_start;
};

}  // namespace analysis_tools_test
