// The keyboard page of the options dialog: one command path per key of 57,
// for three modifier states, shown through 57 key texts.
#include <iterator>
#include <string>

#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// German keyboard layout, row by row.
const char* const kOptKeyNames[] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Q", "W", "E", "R", "T", "Z", "U", "I", "O", "P", "UE", "Plus",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", "OE", "AE", "Hashtag",
    "SmallerBigger", "Y", "X", "C", "V", "B", "N", "M", "Comma", "Dot", "Minus",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
};
constexpr int kOptKeyCount = 57;
static_assert(sizeof(kOptKeyNames) / sizeof(kOptKeyNames[0]) == kOptKeyCount, "57 keys");

// The keys that carry the default Ctrl commands: free under Ctrl+Shift only.
const char* const kOptCtrlTaken[] = {"Z", "O", "P", "A", "S", "H", "Y", "X", "C", "V", "N", "M"};

bool OptIsIn(const char* key, const char* const* begin, const char* const* end) {
    for (const char* const* k = begin; k != end; ++k) {
        if (std::string(*k) == key) {
            return true;
        }
    }
    return false;
}

// Whether key i may be assigned under the modifier value.
bool OptIsAssignable(int i, int modifier) {
    if (i < 12) {
        return true;  // function keys, always
    }
    if (modifier != 1 && modifier != 2) {
        return false;
    }
    if (i >= 47) {
        return modifier == 2;  // digits: Ctrl only
    }
    if (OptIsIn(kOptKeyNames[i], std::begin(kOptCtrlTaken), std::end(kOptCtrlTaken))) {
        return modifier == 1;
    }
    return true;
}

HevKrWString OptKeyValueName(int i) {
    const std::string key = std::string("FunctionKeyCommand") + kOptKeyNames[i];
    return HevKrWString(key.c_str());
}

const HevKrWString& OptListName(int modifier) {
    static const HevKrWString none(u"KeyboardCommandsModifierNone");
    static const HevKrWString shiftCtrl(u"KeyboardCommandsModifierShiftCtrl");
    static const HevKrWString ctrl(u"KeyboardCommandsModifierCtrl");
    static const HevKrWString empty;
    switch (modifier) {
        case 0:
            return none;
        case 1:
            return shiftCtrl;
        case 2:
            return ctrl;
        default:
            return empty;
    }
}

}  // namespace

const std::vector<const char*>& RynUIOptionsCtrl::GetFunctionKeyNames() {
    static const std::vector<const char*> names(std::begin(kOptKeyNames), std::end(kOptKeyNames));
    return names;
}

HevKrWString RynUIOptionsCtrl::GetFunctionKeyListName() const {
    if (Group() == nullptr) {
        return HevKrWString();
    }
    return OptListName(Group()->GetInt(RynOptionsSupport::W(u"FunctionKeyModifier")));
}

HevKrParUIValue* RynUIOptionsCtrl::FunctionKeyList(HevKrWString& listName) const {
    listName = GetFunctionKeyListName();
    return listName.GetLength() > 0 ? Value(listName) : nullptr;
}

void RynUIOptionsCtrl::LoadFunctionKeyCommands() {
    HevKrWString listName;
    HevKrParUIValue* list = FunctionKeyList(listName);
    if (list == nullptr) {
        return;
    }
    const std::vector<std::string> commands = list->GetStdStrings();
    for (int i = 0; i < kOptKeyCount; ++i) {
        SetTextFromList(OptKeyValueName(i), commands, i);
    }
}

void RynUIOptionsCtrl::StoreFunctionKeyCommands() {
    if (Group() == nullptr) {
        return;
    }
    std::vector<std::string> commands;
    commands.reserve(kOptKeyCount);
    for (int i = 0; i < kOptKeyCount; ++i) {
        commands.push_back(Group()->GetString(OptKeyValueName(i)));
    }
    HevKrWString listName;
    HevKrParUIValue* list = FunctionKeyList(listName);
    if (list == nullptr) {
        return;
    }
    list->SetStdStrings(commands);
    list->PublishModify();
    UpdateGlobalByName(listName);
}

void RynUIOptionsCtrl::EnableFunctionKeys() {
    if (Group() == nullptr) {
        return;
    }
    const int modifier = Group()->GetInt(RynOptionsSupport::W(u"FunctionKeyModifier"));
    for (int i = 0; i < kOptKeyCount; ++i) {
        if (HevKrParUIValue* key = Value(OptKeyValueName(i))) {
            key->SetEnabled(OptIsAssignable(i, modifier));
        }
    }
}

void RynUIOptionsCtrl::RestoreFunctionKeyDefaults() {
    const HevKrWString listName = GetFunctionKeyListName();
    if (listName.GetLength() != 0) {
        RestoreDefaultByName(listName);
    }
    LoadFunctionKeyCommands();
}

bool RynUIOptionsCtrl::RestoreDefaultByName(const HevKrWString& name) {
    ParSyncronizer* sync = FindSynchronizer(name);
    if (sync == nullptr) {
        return false;
    }
    sync->RestoreDefault();
    return true;
}
