// Input access shared by the construction operators (intersection curves and
// points, iso-curves, surface offsets): an input is looked up in the
// operator's input table first (the feature definition fills it before a
// build) and then in the operator's own list (a command runs the operator
// without a feature around it).
#pragma once

#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

#include <vector>

inline HevKrFeatureInput* RynConstructionInput(const HevKrBuildOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found = op.GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(op.GetParameterList(), name);
}

// Whether the named input references at least one object.
inline bool RynConstructionHasItems(const HevKrBuildOperator& op, const char16_t* name) {
    const HevKrFeatureInput* input = RynConstructionInput(op, name);
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

// The topology object of the named input's first item (with assemble, of
// all items joined into one); empty without a reference or when the
// referenced object is gone.
inline HevKrRefPtr<HevKrTopObject> RynConstructionTopObject(HevKrBuildOperator& op, const char16_t* name,
                                                            bool assemble = false) {
    HevKrRefPtr<HevKrTopObject> out;
    HevKrFeatureInput* input = RynConstructionInput(op, name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) return out;
    if (assemble) input->SetAssembleMultiple(true);
    out = input->GetTopObject(0);
    if (out && !out->IsValid()) {
        input->RestoreBReps();
        out = input->GetTopObject(0);
    }
    if (out) out->SetConfig(op.GetConfig().Get());
    return out;
}

// The topology objects of every item of the named input, one per item.
inline void RynConstructionTopObjects(HevKrBuildOperator& op, const char16_t* name,
                                      std::vector<HevKrRefPtr<HevKrTopObject>>& out) {
    out.clear();
    HevKrFeatureInput* input = RynConstructionInput(op, name);
    if (input == nullptr) return;
    input->CollectTopObjects(-1, out, false, false, true, false);
    for (HevKrRefPtr<HevKrTopObject>& object : out) {
        if (object) object->SetConfig(op.GetConfig().Get());
    }
}

inline HevKrTopBody* RynConstructionBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
}

inline int RynConstructionKind(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = RynConstructionBody(object);
    return body != nullptr ? body->GetDimensionKind() : -2;
}
