/*
 * Sorts the plug-in's command list into six category records, one item per listed command with its
 * partner as the second entry. The order of items within a category is the order of the command
 * list. Entries look up their UI commands by path, so the UI command table has to be filled first
 * for them to be found.
 */
#include "qtui/app/ZorCreateCmdCatList.h"

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "interaction/commands/HevKrUserQuestions.h"

namespace {

std::string LowBytes(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        out.push_back(static_cast<char>(unit & 0xFF));
    }
    return out;
}

ZorCreateCmdCatList::Entry EntryOf(const ZorBaseCommand& command) {
    ZorCreateCmdCatList::Entry entry;
    entry.path = command.CategoryPath();
    entry.command = HevKrUiCommandList::GetInstance().FindCommand(entry.path);
    entry.name = LowBytes(command.EnglishCommandName());
    return entry;
}

}  // namespace

ZorCreateCmdCatList::ZorCreateCmdCatList() {
    // Built in the order 0, 1, 2, 4, 3, 5, kept in the order 0, 1, 3, 4, 5, 2.
    const int built[] = {0, 1, 2, 4, 3, 5};
    std::vector<Category> records;
    for (int category : built) {
        Category record;
        record.category = category;
        record.displayName = GetCommandCategoryName(category);
        records.push_back(std::move(record));
    }
    // Returns a pointer into records, which stays valid because the vector no longer grows after
    // the loop above.
    const auto recordOf = [&records](int category) -> Category* {
        for (Category& record : records) {
            if (record.category == category) {
                return &record;
            }
        }
        return nullptr;
    };
    for (ZorBaseCommand* command : ZorCommandList()) {
        Category* record = recordOf(command->CommandCategory());
        // A command whose category lies outside 0 to 5 is left out.
        if (record == nullptr) {
            continue;
        }
        Item item;
        item.path = command->CategoryPath();
        item.first = EntryOf(*command);
        if (const ZorBaseCommand* partner = command->GetPartner()) {
            item.second = EntryOf(*partner);
        }
        record->items.push_back(std::move(item));
    }
    // The toggle is a UI command without a host command behind it, so it cannot come in through
    // GetPartner and is attached to the Highlights item by path; its name stays empty.
    const char* togglePath = "zorCmd/analyses/toggleHighlights";
    const HevKrRefPtr<HevKrUiCommand> toggle = HevKrUiCommandList::GetInstance().FindCommand(togglePath);
    if (Category* analyses = recordOf(5)) {
        for (Item& item : analyses->items) {
            if (item.path == "zorCmd/analyses/Highlights") {
                item.second = Entry{toggle, togglePath, std::string()};
                break;
            }
        }
    }
    for (int category : {0, 1, 3, 4, 5, 2}) {
        // The lookup cannot fail, since these six codes are the ones built above. Each record is
        // moved out once, and a moved-from record keeps its integer code, so later lookups still
        // work.
        m_categories.push_back(std::move(*recordOf(category)));
    }
}
