#include "framework/HevKrGlobalOptions.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValueStorage.h"

namespace {

constexpr int kOptionMarker = 2;

const char16_t kRootName[] = u"GlobalOptions";
const char16_t kCompassEditPoints[] = u"CompassEditPoints";

int WideLength(const char16_t* text) {
    int length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Copies the source's value into the target with the getter and setter of
// the option's kind. Only bool, int, double and the int and double lists are
// exchanged with the options; texts, string lists, bool lists and the
// geometric kinds leave the target as it is (the dialogs that bind values to
// options rely on texts not being copied). The source must hold the value of
// that kind: a value of another alternative would read as false, 0 or empty
// and overwrite the target with it.
void CopyValueByKind(const HevKrParValue& source, HevKrParValue& target, int kind) {
    const HevKrParValueStorage& held = source.GetStorage();
    switch (kind) {
        case HevKrParKindBool:
            if (held.Holds(HevKrParAltBool)) {
                target.SetBool(source.GetBool());
            }
            break;
        case HevKrParKindInt:
            if (held.Holds(HevKrParAltInt)) {
                target.SetInt(source.GetInt());
            }
            break;
        case HevKrParKindDouble:
            if (held.Holds(HevKrParAltDouble)) {
                target.SetDouble(source.GetDouble());
            }
            break;
        case HevKrParKindInts:
            if (held.Holds(HevKrParAltInts)) {
                target.SetInts(source.GetInts());
            }
            break;
        case HevKrParKindDoubles:
            if (held.Holds(HevKrParAltDoubles)) {
                target.SetDoubles(source.GetDoubles());
            }
            break;
        default:
            break;
    }
}

// The option of that key when it is of that kind; null for a null key, an
// unknown key or an option of another kind.
HevKrRefPtr<HevKrParUIValue> OptionOfKind(const HevKrGlobalOptions& options, const char16_t* key, int kind) {
    if (key == nullptr) {
        return HevKrRefPtr<HevKrParUIValue>();
    }
    HevKrRefPtr<HevKrParUIValue> option = options.GetOption(key, WideLength(key));
    if (!option || option->GetKind() != kind) {
        return HevKrRefPtr<HevKrParUIValue>();
    }
    return option;
}

}  // namespace

HevKrGlobalOptions::HevKrGlobalOptions() {
    m_root = HevKrRefPtr<HevKrParList>::Adopt(
        new HevKrParList(kRootName, WideLength(kRootName), HevKrParKindList));
    AddTableOptions();
    m_root->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(kCompassEditPoints), HevKrParKindCurvePoints));
    m_root->CloseForAdding();
}

HevKrGlobalOptions::~HevKrGlobalOptions() = default;

HevKrRefPtr<HevKrGlobalOptions>& HevKrGlobalOptions::Instance() {
    // The language makes the first initialisation of a local static
    // thread-safe; the holder is emptied when the library is unloaded.
    static HevKrRefPtr<HevKrGlobalOptions> instance = HevKrMakeRef<HevKrGlobalOptions>();
    return instance;
}

HevKrRefPtr<HevKrParList> HevKrGlobalOptions::GetRootList() const {
    return m_root;
}

HevKrRefPtr<HevKrParUIValue> HevKrGlobalOptions::GetOption(const char16_t* key, int length) const {
    HevKrRefPtr<HevKrParUIValue> option;
    if (key == nullptr || length <= 0) {
        return option;
    }
    m_root->FindUIValue(HevKrWString(key, length), option);
    return option;
}

HevKrRefPtr<HevKrParUIValue> HevKrGlobalOptions::GetOption(const HevKrWString& key) const {
    return GetOption(key.GetData(), key.GetLength());
}

HevKrRefPtr<HevKrParList> HevKrGlobalOptions::GetOptionGroup(const char16_t* name, int length) const {
    HevKrRefPtr<HevKrParList> group;
    if (name == nullptr || length <= 0) {
        return group;
    }
    m_root->FindList(HevKrWString(name, length), group);
    return group;
}

HevKrRefPtr<HevKrParList> HevKrGlobalOptions::GetOptionGroup(const HevKrWString& name) const {
    return GetOptionGroup(name.GetData(), name.GetLength());
}

int HevKrGlobalOptions::GetFeatureCreationMode() const {
    int mode = 0;
    GetInt(u"HevKrFeatureCreationMode", mode);
    return mode;
}

bool HevKrGlobalOptions::IsUpdateAll() const {
    bool updateAll = false;
    GetBool(u"UpdateAll", updateAll);
    return updateAll;
}

bool HevKrGlobalOptions::GetInt(const char16_t* key, int& result) const {
    const HevKrRefPtr<HevKrParUIValue> option = OptionOfKind(*this, key, HevKrParKindInt);
    if (!option) {
        return false;
    }
    result = option->GetInt();
    return true;
}

bool HevKrGlobalOptions::GetDouble(const char16_t* key, double& result) const {
    const HevKrRefPtr<HevKrParUIValue> option = OptionOfKind(*this, key, HevKrParKindDouble);
    if (!option) {
        return false;
    }
    result = option->GetDouble();
    return true;
}

bool HevKrGlobalOptions::GetBool(const char16_t* key, bool& result) const {
    const HevKrRefPtr<HevKrParUIValue> option = OptionOfKind(*this, key, HevKrParKindBool);
    if (!option) {
        return false;
    }
    result = option->GetBool();
    return true;
}

HevKrRefPtr<HevKrParValue> HevKrGlobalOptions::FindOptionFor(const HevKrRefPtr<HevKrParValue>& parameter) const {
    HevKrRefPtr<HevKrParValue> option;
    if (!parameter || parameter->GetName().GetLength() == 0) {
        return option;
    }
    m_root->FindValue(parameter->GetName(), option);
    return option;
}

HevKrRefPtr<HevKrParValue> HevKrGlobalOptions::FindOptionForLink(
    const HevKrRefPtr<HevKrParUIValue>& parameter) const {
    HevKrRefPtr<HevKrParValue> option;
    if (!parameter || parameter->GetOptionLinkName().GetLength() == 0) {
        return option;
    }
    m_root->FindValue(parameter->GetOptionLinkName(), option);
    return option;
}

void HevKrGlobalOptions::StoreParameterInOption(const HevKrRefPtr<HevKrParValue>& parameter) {
    const HevKrRefPtr<HevKrParValue> option = FindOptionFor(parameter);
    if (!option || option.Get() == parameter.Get()) {
        return;
    }
    CopyValueByKind(*parameter, *option, option->GetKind());
}

void HevKrGlobalOptions::LoadOptionIntoParameter(const HevKrRefPtr<HevKrParValue>& parameter) {
    const HevKrRefPtr<HevKrParUIValue> uiParameter = parameter;
    const HevKrRefPtr<HevKrParValue> option = FindOptionForLink(uiParameter);
    if (!option || option.Get() == parameter.Get()) {
        return;
    }
    CopyValueByKind(*option, *uiParameter, option->GetKind());
}

bool HevKrGlobalOptions::ImportValuesOnce(const HevKrRefPtr<HevKrParList>& list) {
    if (m_imported || !list) {
        return false;
    }
    ImportList(list.Get());
    m_imported = true;
    return true;
}

void HevKrGlobalOptions::ImportList(const HevKrParList* list) {
    for (int i = 0; i < list->GetChildCount(); ++i) {
        // Held while its value is copied: listeners run inside the setters.
        const HevKrRefPtr<HevKrParBase> child(list->GetChildAt(i));
        if (!child) {
            continue;
        }
        if (const auto* subList = dynamic_cast<const HevKrParList*>(child.Get())) {
            ImportList(subList);
            continue;
        }
        const HevKrRefPtr<HevKrParValue> value = child;
        const HevKrRefPtr<HevKrParValue> option = FindOptionFor(value);
        if (value && option && option.Get() != value.Get()) {
            CopyValueByKind(*value, *option, option->GetKind());
        }
    }
}

void HevKrGlobalOptions::PublishModified(bool force) {
    if (!force && !m_root->IsModified()) {
        return;
    }
    // A handler may drop the last other reference to the options; they must
    // outlive the clearing that follows the publication.
    const HevKrRefPtr<HevKrGlobalOptions> self(this);
    HevKrParModifyEvent event(false, -1);
    Publish(event, 0);
    m_root->ClearModified();
}

void HevKrGlobalOptions::PublishRestoreDefaults() {
    HevKrUIRestoreDefaultsEvent event;
    Publish(event, 0);
}

// ---- construction ----

HevKrRefPtr<HevKrParUIValue> HevKrGlobalOptions::MakeOption(const HevKrWString& key, int kind) {
    HevKrRefPtr<HevKrParUIValue> option = HevKrMakeRef<HevKrParUIValue>(key, kind);
    option->SetOptionMarker(kOptionMarker);
    return option;
}

bool HevKrGlobalOptions::AddToList(HevKrParList* list, const HevKrRefPtr<HevKrParUIValue>& option) {
    return list != nullptr && list->AddParameter(option);
}

bool HevKrGlobalOptions::AddBoolOption(HevKrParList* list, const HevKrWString& key, bool value, bool storedDefault) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindBool);
    if (storedDefault) {
        option->SetBoolAndDefault(value);
    } else {
        option->SetBool(value);
    }
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddIntOption(HevKrParList* list, const HevKrWString& key, int value, bool storedDefault) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindInt);
    if (storedDefault) {
        option->SetIntAndDefault(value);
    } else {
        option->SetInt(value);
    }
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddDoubleOption(HevKrParList* list, const HevKrWString& key, double value,
                                         bool storedDefault) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindDouble);
    if (storedDefault) {
        option->SetDoubleAndDefault(value);
    } else {
        option->SetDouble(value);
    }
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddTextOption(HevKrParList* list, const HevKrWString& key, const char* value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindString);
    option->SetString(HevKrString(value));
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddWideTextOption(HevKrParList* list, const HevKrWString& key, const char16_t* value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindWString);
    option->SetWString(HevKrWString(value));
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddIntListOption(HevKrParList* list, const HevKrWString& key,
                                          const std::vector<int>& value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindInts);
    option->SetInts(value);
    option->StoreAsDefault();
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddDoubleListOption(HevKrParList* list, const HevKrWString& key,
                                             const std::vector<double>& value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindDoubles);
    option->SetDoubles(value);
    option->StoreAsDefault();
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddStringListOption(HevKrParList* list, const HevKrWString& key,
                                             const std::vector<std::string>& value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindStdStrings);
    option->SetStdStrings(value);
    option->StoreAsDefault();
    return AddToList(list, option);
}

bool HevKrGlobalOptions::AddWideTextListOption(HevKrParList* list, const HevKrWString& key,
                                               const std::vector<HevKrWString>& value) {
    const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindWStrings);
    option->SetWStrings(value);
    option->StoreAsDefault();
    return AddToList(list, option);
}

HevKrRefPtr<HevKrParUIValue> HevKrGlobalOptions::AddOption(HevKrParList* list, const HevKrWString& key, int kind) {
    HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, kind);
    if (!AddToList(list, option)) {
        option.Reset();
    }
    return option;
}

HevKrRefPtr<HevKrParList> HevKrGlobalOptions::AddOptionGroup(const HevKrWString& name) {
    HevKrRefPtr<HevKrParList> group =
        HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(name.GetData(), name.GetLength(), HevKrParKindList));
    if (!m_root->AddList(group)) {
        group.Reset();
    }
    return group;
}
