// Boundary curves of fitted fillet surfaces on the supports, which the
// supports are trimmed along, and the clearing of transition lists.
#include "operators/fillet/HevKrFilletBoundaryCurves.h"

#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

void ClearTransitionList(std::vector<HevKrTopFilletTransition>& list, bool keepStorage) {
    list.clear();
    if (!keepStorage) {
        std::vector<HevKrTopFilletTransition>().swap(list);
    }
}

void HevKrTopFilletOperator310::ProjectPCurveOntoSupport(const HevKrRefPtr<KrxNurbsPCurve>& curve,
                                                         HevKrTopObject* support,
                                                         HevKrRefPtr<KrxNurbsPCurve>& result) {
    if (!curve || support == nullptr) return;
    result = curve;
    // 1. The curve as a body.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support);
    if (!factory) return;
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromPCurve(config.Get(), curve, false);
    if (!body) return;
    // 2. Normal projection onto the support, as curves on its faces.
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, config.Get());
    if (!projection) return;
    projection->SetInput(body.Get(), support, journal2.Get());
    projection->SetProjectionMode(true, true, Krx3DDirection(1.0, 0.0, 0.0), true, 0, 6, true);
    HevKrRefPtr<HevKrTopObject> projected;
    if (!projection->Run(projected) || !projected || !HevKrIsA<HevKrTopBody>(projected.Get())) return;
    // 3. Exactly one edge with a curve on its face is the result.
    auto* projectedBody = static_cast<HevKrTopBody*>(projected.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    projectedBody->GetEdges(edges);
    if (edges.size() != 1) return;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    edges[0]->GetFaces(projectedBody, faces);
    // A wire result holds the edge without its face: the edge's own curve on
    // the support's face is asked for then.
    HevKrRefPtr<KrxCurve> onFace;
    const bool made = faces.empty() ? edges[0]->GetPCurve(onFace, true, true)
                                    : edges[0]->GetPCurveOnFaceHandle(onFace, faces[0].Get());
    if (!made || !onFace) return;
    if (auto* pcurve = dynamic_cast<KrxNurbsPCurve*>(onFace.Get())) {
        result = pcurve;
    }
}
