/*
 * Looks up the faces that the body reports for an edge and reads the order from the first one's
 * surface, so the first face in the list decides for an edge shared by several.
 */
#include "operators/base/HevKrEdgeSurfaceOrder.h"

#include <algorithm>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

int GetEdgeSurfaceOrder(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopEdge>& edge) {
    if (!body || !edge) return -1;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFacesOfEdge(edge.Get(), faces);
    if (faces.empty() || !faces.front()) return -1;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces.front()->GetSurface(surface, true);
    if (!surface) return -1;
    // Left at -1 when no direction is set, which leads to the larger order: 3 and 5 give 5.
    int direction = -1;
    faces.front()->GetIsoDirectionOfEdge(edge.Get(), &direction, nullptr, 0.001);
    if (direction == 0) return surface->GetOrderU();
    if (direction == 1) return surface->GetOrderV();
    return std::max(surface->GetOrderU(), surface->GetOrderV());
}
