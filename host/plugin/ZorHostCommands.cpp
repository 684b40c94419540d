/*
 * Builds the host command objects from their table rows and decides what runs when one of them is
 * executed or toggled. A row marked as a tool goes to the tool starter; any other command looks up
 * its body by English name in a process-wide map, and toggles have a second map of the same shape.
 * The maps are read at the moment of the call, so a body may be installed, replaced or removed
 * before or after the command object is built.
 */
#include "host/plugin/ZorHostCommands.h"

#include <map>

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorToolCommandStart.h"

std::u16string ZorTranslateCommandText(const char* text) {
    HevKrString translated;
    TranslateText(translated, HevKrTranslationContexts::ZorTranslateCommand, text);
    return Utf8ToStdWString(translated);
}

namespace {
// Turns each byte into one UTF-16 unit, which is right for ASCII only; the pointer must not be
// null. The cast to unsigned char keeps a byte above 127 from being sign-extended.
std::u16string Widen(const char* ascii) {
    std::u16string wide;
    for (const char* p = ascii; *p != '\0'; ++p) {
        wide.push_back(static_cast<unsigned char>(*p));
    }
    return wide;
}
}  // namespace

// The row is kept by reference and must outlive the command; the generated classes pass a
// function-local static. The base class gets a name translated from the English name, while
// TranslatedName() translates the display key.
ZorTableCommand::ZorTableCommand(const ZorHostCommandRow& row)
    : ZorBaseCommand(Widen(row.englishName), ZorTranslateCommandText(row.englishName)), m_row(row) {}

namespace {
// Created on first use, so a body can be installed even while other files' static objects are
// still being built.
std::map<std::string, ZorCommandBody>& Bodies() {
    static std::map<std::string, ZorCommandBody> bodies;
    return bodies;
}
}  // namespace

void ZorSetCommandBody(const std::string& englishName, ZorCommandBody body) {
    if (body) {
        Bodies()[englishName] = std::move(body);
    } else {
        Bodies().erase(englishName);
    }
}

// --- toggle body ---
namespace {
std::map<std::string, std::function<void()>>& Toggles() {
    static std::map<std::string, std::function<void()>> toggles;
    return toggles;
}
}  // namespace

void ZorSetCommandToggle(const std::string& englishName, std::function<void()> toggle) {
    if (toggle) {
        Toggles()[englishName] = std::move(toggle);
    } else {
        Toggles().erase(englishName);
    }
}

void ZorTableCommand::Toggle() {
    auto toggle = Toggles().find(m_row.englishName);
    if (toggle != Toggles().end()) {
        // Runs a copy, because a toggle may replace or remove its own entry while it runs.
        const std::function<void()> run = toggle->second;
        run();
    }
}
// --- end toggle body ---

CRhinoCommand::result ZorTableCommand::ExecuteCommand(const CRhinoCommandContext& context) {
    // The tool test comes first, so a body installed under a tool's English name is not reached.
    if (m_row.tool) {
        return ZorStartToolCommand(EnglishName(), m_row.messageGroup, m_row.labelKey);
    }
    auto body = Bodies().find(m_row.englishName);
    if (body != Bodies().end()) {
        // A copy: a body may install bodies.
        const ZorCommandBody run = body->second;
        return run(context);
    }
    return ZorCommandNotAvailable(EnglishName());
}

#define ZOR_TOOL true
#define ZOR_SERVICE false
// The body argument fills the row's tool flag. The row is a static inside TableRow(), so it is
// complete when the constructor hands it to the base class.
#define ZOR_DEFINE_HOST_COMMAND(Class, english, key, category, body, group, label, icon, toggle) \
    const ZorHostCommandRow& Class::TableRow() {                                                 \
        static const ZorHostCommandRow row{english, key, category, body, group, label, icon, toggle}; \
        return row;                                                                              \
    }                                                                                            \
    Class::Class() : ZorTableCommand(TableRow()) {}                                              \
    std::u16string Class::TranslatedName() const {                                              \
        static const std::u16string name = ZorTranslateCommandText(key);                         \
        return name;                                                                             \
    }
ZOR_HOST_COMMANDS(ZOR_DEFINE_HOST_COMMAND)
#undef ZOR_DEFINE_HOST_COMMAND
