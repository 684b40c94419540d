// What the tests of the connection-check and data-check tools share: a
// message folder written for the test (so the names the tools compose are
// checked against texts the test knows), an analysis creator that edits
// every stored analysis with one command, and the UI command the starter
// runs for it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include <unistd.h>

#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"

namespace analysis_tools_test {

// Tables of key -> text, written as message files into a fresh folder of
// this process (test programs run side by side).
inline std::filesystem::path WriteMessages(const std::string& folderName,
                                           const std::map<std::string, std::map<std::string, std::string>>& tables) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& table : tables) {
        std::ofstream out(folder / (table.first + ".ZorNls"));
        out << "Messages of the test\n\n";
        for (const auto& entry : table.second) {
            out << entry.first << " = \"" << entry.second << "\"\n";
        }
    }
    return folder;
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
