// The host command classes (their fixed values: ZorHostCommandTable.h).
//
// A tool command's body hands its tool to the command starter and answers
// success; a command whose tool, or whose own body, is not offered yet
// answers failure with "<English name>: not available yet"
// (ZorToolCommandStart.h). The display name is translated once, at its first
// use, and kept for the life of the process.
#pragma once

#include <functional>
#include <string>

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorHostCommandTable.h"

struct ZorHostCommandRow {
    const char* englishName;
    const char* displayKey;
    int category;
    bool tool;
    const char* messageGroup;
    const char* labelKey;
    const char* iconPath;
    bool toggle;
};

class ZorTableCommand : public ZorBaseCommand {
public:
    explicit ZorTableCommand(const ZorHostCommandRow& row);

    int CommandCategory() const override { return m_row.category; }
    const char* IconPath() const override { return m_row.iconPath; }
    result ExecuteCommand(const CRhinoCommandContext& context) override;
    bool IsToggle() const override { return m_row.toggle; }
    // --- toggle body ---
    // Runs the toggle installed under the English name (nothing without one).
    void Toggle() override;
    // --- end toggle body ---

    const ZorHostCommandRow& Row() const { return m_row; }

private:
    const ZorHostCommandRow& m_row;
};

// The body of a host command that is not a tool, by English name; without
// one the command answers that it is not available yet. An empty body
// removes it.
using ZorCommandBody = std::function<CRhinoCommand::result(const CRhinoCommandContext&)>;
void ZorSetCommandBody(const std::string& englishName, ZorCommandBody body);
// --- toggle body ---
// What a toggling command does when toggled, by English name; an empty
// function removes it.
void ZorSetCommandToggle(const std::string& englishName, std::function<void()> toggle);
// --- end toggle body ---

// The wide translation of the text in the host command context.
std::u16string ZorTranslateCommandText(const char* text);

#define ZOR_DECLARE_HOST_COMMAND(Class, ...)                  \
    class Class final : public ZorTableCommand {              \
    public:                                                   \
        static const ZorHostCommandRow& TableRow();           \
        Class();                                              \
        std::u16string TranslatedName() const override;       \
    };
ZOR_HOST_COMMANDS(ZOR_DECLARE_HOST_COMMAND)
#undef ZOR_DECLARE_HOST_COMMAND

// The process's one object of the command class, built on the first call
// (and so registered with the host then); destroyed when the library goes.
template <class Command>
Command& ZorCommandObject() {
    static Command command;
    return command;
}
