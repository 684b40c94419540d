#include "interaction/commands/HevKrParOptionSettings.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"

HevKrParOptionSettings::HevKrParOptionSettings(const HevKrRefPtr<HevKrParList>& list) : m_list(list) {}

HevKrParOptionSettings::~HevKrParOptionSettings() = default;

void HevKrParOptionSettings::LoadOptions() {
    if (m_list) {
        LoadList(*m_list);
    }
}

void HevKrParOptionSettings::LoadList(const HevKrParList& list) {
    for (int i = 0; i < list.GetChildCount(); ++i) {
        // Held while it loads: listeners run inside the setters.
        const HevKrRefPtr<HevKrParBase> child(list.GetChildAt(i));
        if (!child) {
            continue;
        }
        if (const auto* subList = dynamic_cast<const HevKrParList*>(child.Get())) {
            LoadList(*subList);
        } else if (auto* value = dynamic_cast<HevKrParUIValue*>(child.Get())) {
            if (value->GetOptionLinkFlag()) {
                LoadOption(*value);
            }
        }
    }
}

void HevKrParOptionSettings::LoadOption(HevKrParUIValue& value) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options) {
        options->LoadOptionIntoParameter(HevKrRefPtr<HevKrParValue>(&value));
    }
}
