// Walks the feature inputs of a parameter list: its own inputs, those of its
// sub-lists and those of the elements of its arrays (array prototypes are
// templates, not inputs).
#pragma once

#include "framework/HevKrParList.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

namespace HevKrFeatureInputWalk {

// A list that contains itself must not make the walk recurse without end.
constexpr int kMaxDepth = 64;

template <class F>
void ForEachFeatureInput(const HevKrParList* list, const F& f, int depth = 0) {
    if (list == nullptr || depth > kMaxDepth) {
        return;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrRefPtr<HevKrParBase> child(list->GetChildAt(i));
        if (!child) {
            continue;
        }
        if (auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get())) {
            f(input);
        } else if (auto* sub = dynamic_cast<HevKrParList*>(child.Get())) {
            ForEachFeatureInput(sub, f, depth + 1);
        } else if (auto* array = dynamic_cast<HevKrParArray*>(child.Get())) {
            for (int e = 0; e < array->GetCount(); ++e) {
                HevKrRefPtr<HevKrParList> element;
                if (array->GetElement(e, element)) {
                    ForEachFeatureInput(element.Get(), f, depth + 1);
                }
            }
        }
    }
}

}  // namespace HevKrFeatureInputWalk
