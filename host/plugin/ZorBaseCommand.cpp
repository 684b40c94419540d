/*
 * Builds a host command in two stages: the public constructor asks the installed strategy for both
 * host names and the id, and the private one passes them to the host base and enters the object in
 * the command list. The list, the strategy and the dialog factory sit in function-local statics
 * made on first use, so no start-up order between source files matters. A strategy must be
 * installed before the first command is built.
 */
#include "host/plugin/ZorBaseCommand.h"

#include <algorithm>
#include <stdexcept>

namespace {

// First touched inside a command's constructor at the latest, so a command with static storage
// finishes construction later and is destroyed before the list its destructor still needs.
std::vector<ZorBaseCommand*>& CommandListCell() {
    static std::vector<ZorBaseCommand*> list;
    return list;
}

std::unique_ptr<ZorCommandNameStrategy>& StrategyCell() {
    static std::unique_ptr<ZorCommandNameStrategy> strategy;
    return strategy;
}

std::shared_ptr<HevKrUiDlgFactory>& DialogFactoryCell() {
    static std::shared_ptr<HevKrUiDlgFactory> factory;
    return factory;
}

void RemoveFirst(ZorBaseCommand* command) {
    auto& list = CommandListCell();
    const auto it = std::find(list.begin(), list.end(), command);
    if (it != list.end()) {
        list.erase(it);
    }
}

const char* const kCategoryWords[] = {"other", "other", "tools", "surfaces", "curves", "analyses"};

}  // namespace

// The host names and id, computed before the host base is built (the host
// takes them in its constructor).
struct ZorBaseCommand::Names {
    std::u16string name;
    std::u16string localName;
    ON_UUID id;
};

namespace {
ZorCommandNameStrategy& RequireStrategy() {
    ZorCommandNameStrategy* strategy = StrategyCell().get();
    if (strategy == nullptr) {
        // A command built before the registration installed the strategy is
        // a programming error, not a user's.
        throw std::logic_error("host command built without a command-name strategy");
    }
    return *strategy;
}
}  // namespace

// The name is copied, not moved, into the delegated call: the order in which the arguments are
// evaluated is not fixed, and the lambda still reads it.
ZorBaseCommand::ZorBaseCommand(std::u16string englishName, std::u16string translatedName)
    : ZorBaseCommand(englishName, [&] {
          ZorCommandNameStrategy& strategy = RequireStrategy();
          Names names;
          names.name = strategy.CommandName(englishName);
          names.localName = strategy.CommandName(translatedName);
          names.id = strategy.CommandUuid(englishName);
          return names;
      }()) {}

ZorBaseCommand::ZorBaseCommand(std::u16string englishName, Names names)
    : CRhinoCommand(ON_wString(names.name), names.id, ON_wString(names.localName)),
      m_englishName(std::move(englishName)) {
    // The derived class is not built yet here, so a reader of the list may ask for the category
    // and the other virtuals only once construction has ended.
    CommandListCell().push_back(this);
}

ZorBaseCommand::~ZorBaseCommand() {
    RemoveFirst(this);
    // The partner would otherwise keep a pointer to a destroyed command.
    if (m_partner != nullptr && m_partner->m_partner == this) {
        m_partner->m_partner = nullptr;
    }
}

CRhinoCommand::result ZorBaseCommand::RunCommand(const CRhinoCommandContext& context) { return ExecuteCommand(context); }

const char* ZorBaseCommand::IconPath() const { return nullptr; }
void ZorBaseCommand::Toggle() {}
bool ZorBaseCommand::IsToggle() const { return false; }

std::string ZorBaseCommand::PlainEnglishName() const {
    std::string plain;
    plain.reserve(m_englishName.size());
    for (const char16_t unit : m_englishName) {
        // U+00E9 gives the single byte 0xE9, not its two UTF-8 bytes.
        plain.push_back(static_cast<char>(unit & 0xFF));
    }
    return plain;
}

std::string ZorBaseCommand::CategoryPath() const {
    const char* word = CommandCategoryWord(CommandCategory());
    // Category 5 with the name Highlights gives zorCmd/analyses/Highlights; a code outside 0 to 5
    // leaves the middle part empty.
    return std::string("zorCmd/") + (word != nullptr ? word : "") + "/" + PlainEnglishName();
}

void ZorBaseCommand::LinkCommand(ZorBaseCommand* partner) {
    if (partner == nullptr || partner == this) {
        return;
    }
    m_partner = partner;
    partner->m_partner = this;
    // A walk over the list then meets the pair once and reaches the second command through
    // GetPartner.
    RemoveFirst(partner);
}

const char* CommandCategoryWord(int code, std::size_t* length) {
    if (code < 0 || code > 5) {
        if (length != nullptr) {
            *length = 0;
        }
        return nullptr;
    }
    if (length != nullptr) {
        *length = std::char_traits<char>::length(kCategoryWords[code]);
    }
    return kCategoryWords[code];
}

const std::vector<ZorBaseCommand*>& ZorCommandList() { return CommandListCell(); }

void SetCommandNameStrategy(ZorCommandNameStrategy* strategy) {
    auto& cell = StrategyCell();
    // Resetting to the pointer already held would delete the strategy and keep a dangling pointer.
    if (cell.get() == strategy) {
        return;
    }
    cell.reset(strategy);
}

ZorCommandNameStrategy* GetCommandNameStrategy() { return StrategyCell().get(); }

void SetCommandDialogFactory(std::shared_ptr<HevKrUiDlgFactory> factory) { DialogFactoryCell() = std::move(factory); }

std::shared_ptr<HevKrUiDlgFactory> GetCommandDialogFactory() { return DialogFactoryCell(); }
