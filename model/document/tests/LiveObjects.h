// The objects of a stand-in host document that are not deleted, in the
// host's order: what tests count before and after an operation that adds
// results to the document.
#pragma once

#include "platform/host/document/rhinoSdk.h"

#include <vector>

inline std::vector<const CRhinoObject*> LiveObjects(const CRhinoDoc& doc) {
    std::vector<const CRhinoObject*> out;
    CRhinoObjectIterator it(doc, CRhinoObjectIterator::undeleted_objects);
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        out.push_back(object);
    }
    return out;
}
