// Helpers shared by the selection agent's tests, headless and under the
// event-loop driver.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace HostSelectionTest {

// Takes "set" items while a getter waits: each name runs the action the test
// gave it, with the value.
class SetItemDriver : public zh::DialogTarget {
public:
    SetItemDriver() { zh::RegisterDialogTarget(this); }
    ~SetItemDriver() override { zh::UnregisterDialogTarget(this); }
    SetItemDriver(const SetItemDriver&) = delete;
    SetItemDriver& operator=(const SetItemDriver&) = delete;
    bool OnDialogItem(const zh::InputItem& item) override {
        auto it = actions.find(item.name);
        if (item.kind != zh::InputKind::Set || it == actions.end()) {
            return false;
        }
        it->second(item.value);
        return true;
    }
    std::map<std::string, std::function<void(const std::string&)>> actions;
};

// Whether item `index` of the input names the object with the component of
// the type (any component for the invalid type).
inline bool ItemIs(const HevKrParUISelInfo& in, int index, const CRhinoObject* object, int type, int component) {
    const HevKrFeatureInfo* info = in.GetBRepAccess(index)->GetFeatureInfo();
    if (info == nullptr || info->GetImplPtr() == nullptr ||
        info->GetRuntimeSerialNumber() != static_cast<int>(object->RuntimeSerialNumber())) {
        return false;
    }
    const ON_COMPONENT_INDEX ci = info->GetImplPtr()->GetComponentIndex();
    return ci.m_type == type && (type == ON_COMPONENT_INDEX::invalid_type || ci.m_index == component);
}

}  // namespace HostSelectionTest
