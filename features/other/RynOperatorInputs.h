// The inputs of a construction operator as topology bodies: looked up in the
// operator's input table (the feature definition fills it before a build)
// and, failing that, in its own list (the dialog's services and the first
// build of a command run without a table). A reference whose object is gone
// gives nothing, so that a build over a deleted input fails instead of
// building from stale topology.
#pragma once

#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"

namespace ryn_inputs {

inline HevKrFeatureInput* FindInput(const HevKrBuildOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found = op.GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(op.GetParameterList(), name);
}

// The input's objects as one body (several objects are assembled); empty
// without references or when nothing valid comes of them.
inline HevKrRefPtr<HevKrTopBody> InputBody(HevKrBuildOperator& op, const char16_t* name) {
    HevKrFeatureInput* input = FindInput(op, name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) return HevKrRefPtr<HevKrTopBody>();
    // The input may still hold the topology of an object that was deleted
    // since it was picked.
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (info && info->IsDeleted()) return HevKrRefPtr<HevKrTopBody>();
    }
    input->SetAssembleMultiple(true);
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    if (!object || !object->IsValid()) {
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    if (!object || !object->IsValid() || !HevKrIsA<HevKrTopBody>(object.Get())) return HevKrRefPtr<HevKrTopBody>();
    object->SetConfig(op.GetConfig().Get());
    return HevKrRefPtr<HevKrTopBody>(static_cast<HevKrTopBody*>(object.Get()));
}

inline int InputCount(const HevKrBuildOperator& op, const char16_t* name) {
    const HevKrFeatureInput* input = FindInput(op, name);
    return input != nullptr ? input->GetBRepAccessCount() : 0;
}

}  // namespace ryn_inputs
