/*
 * Turns a named operator input into a point in stages: the input is found, its topology object
 * fetched and viewed as a body, and a vertex or the pick point read from it.
 */
#include "features/other/RynCreationSupport.h"

#include "framework/HevKrConfig.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>
#include <vector>

namespace RynCreation {

HevKrFeatureInput* FindInput(const HevKrBuildOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found = op.GetInputTable().Find(HevKrWString(name));
    // An entry of another type under this name does not end the search; the parameter list is
    // still asked.
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(op.GetParameterList(), name);
}

HevKrRefPtr<HevKrTopObject> InputTopObject(HevKrConfig* config, HevKrFeatureInput* input) {
    HevKrRefPtr<HevKrTopObject> out;
    if (input == nullptr || input->GetBRepAccessCount() == 0) return out;
    out = input->GetTopObject(0);
    // A stale object gets one restore and one new fetch, whose answer is not tested again and may
    // be null.
    if (out && !out->IsValid()) {
        input->RestoreBReps();
        out = input->GetTopObject(0);
    }
    if (out && config != nullptr) out->SetConfig(config);
    return out;
}

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    // The pointer is borrowed, so the caller must keep its reference while using the body.
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

bool FirstVertexLocation(const HevKrTopBody& body, Krx3DPoint& out) {
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body.GetVertices(vertices);
    for (const HevKrRefPtr<HevKrTopCell>& cell : vertices) {
        if (const auto* vertex = dynamic_cast<const HevKrTopVertex*>(cell.Get())) {
            vertex->GetPoint(out);
            return true;
        }
    }
    return false;
}

bool InputPoint(HevKrConfig* config, HevKrFeatureInput* input, Krx3DPoint& out) {
    if (input == nullptr || input->GetBRepAccessCount() == 0) return false;
    HevKrRefPtr<HevKrTopObject> object = InputTopObject(config, input);
    const HevKrTopBody* body = AsBody(object);
    // Meshes, curves, surfaces and a missing body all fall through to the pick point.
    if (body != nullptr && !body->IsMesh() && body->GetDimensionKind() == 0) {
        return FirstVertexLocation(*body, out);
    }
    return input->GetPickPoint(out, 0);
}

bool IsFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

}  // namespace RynCreation
