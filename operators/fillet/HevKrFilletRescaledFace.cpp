/*
 * Moves a face to new surface parameters by swapping the surface under a copy of it, leaving the
 * source face as it was. The own NURBS surface is first cut to the trimmed surface's domain if
 * that is smaller, then compared with it in order, control point count and domain. Only after
 * these checks is the face copied, put onto the cut, and then onto the rescaled surface, which
 * carries the trims along. A failed step returns null.
 */
#include "operators/fillet/HevKrFilletRescaledFace.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

HevKrRefPtr<HevKrTopFace> FaceOnRescaledOwnSurface(HevKrTopFactory& factory, const HevKrTopFace& face,
                                                   const KrxNurbsDiPar& trimmed, double u0, double u1, double v0,
                                                   double v1, const ON_BrepFaceCopies* copies) {
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    const GeometryRef<ON_BrepFace> source = impl != nullptr ? impl->GetFace() : GeometryRef<ON_BrepFace>();
    const ON_NurbsSurface* own = source ? dynamic_cast<const ON_NurbsSurface*>(source->SurfaceOf()) : nullptr;
    if (own == nullptr) return nullptr;
    // The trimmed surface is the face's own surface cut to the box of its
    // trims: the same cut of the own surface carries the trims at the same
    // parameters, so they follow the affine change from that box exactly.
    double t[4] = {0.0, 0.0, 0.0, 0.0};
    trimmed.GetDomain(t[0], t[1], t[2], t[3]);
    std::unique_ptr<ON_NurbsSurface> part;
    for (int k = 0; k < 2; ++k) {
        const ON_Interval d = own->Domain(k);
        // The tolerance grows with the domain's size: [0, 500] gives 5e-10, while small domains
        // keep 1e-12.
        const double match = 1e-12 * std::max(1.0, std::fabs(d[0]) + std::fabs(d[1]));
        if (std::fabs(d[0] - t[2 * k]) <= match && std::fabs(d[1] - t[2 * k + 1]) <= match) continue;
        if (!(t[2 * k] >= d[0] - match && t[2 * k + 1] <= d[1] + match && t[2 * k] < t[2 * k + 1])) return nullptr;
        if (!part) part.reset(new ON_NurbsSurface(*own));
        // Clamped because the test above lets the box stick out of the domain by rounding.
        const ON_Interval sub(std::max(t[2 * k], d[0]), std::min(t[2 * k + 1], d[1]));
        if (!part->Trim(k, sub)) return nullptr;
    }
    // This stays usable after part.release() below, since the copied brep then owns the same
    // surface object.
    const ON_NurbsSurface& form = part ? *part : *own;
    if (form.Order(0) != trimmed.GetOrderU() || form.Order(1) != trimmed.GetOrderV() ||
        form.CVCount(0) != trimmed.GetNumberOfControlPointsU() ||
        form.CVCount(1) != trimmed.GetNumberOfControlPointsV()) {
        return nullptr;
    }
    for (int k = 0; k < 2; ++k) {
        const ON_Interval d = form.Domain(k);
        const double match = 1e-12 * std::max(1.0, std::fabs(d[0]) + std::fabs(d[1]));
        if (!(std::fabs(d[0] - t[2 * k]) <= match) || !(std::fabs(d[1] - t[2 * k + 1]) <= match)) return nullptr;
    }
    GeometryRef<ON_Brep> copy;
    CopyFaceAsBrep(copy, source, source->m_bRev ? -1 : 1, copies);
    ON_BrepFace* moved = copy ? copy->Face(0) : nullptr;
    if (moved == nullptr) return nullptr;
    if (part) {
        // First onto the cut at unchanged parameters, then rescaled from it.
        const int partIndex = copy->AddSurface(part.release());
        // False leaves the trims' parameters alone; the change at the end passes true, so the
        // trims are mapped: from [0.2, 0.7] to [0, 50], 0.45 becomes 25.
        if (partIndex < 0 || !moved->ChangeSurface(partIndex, false)) return nullptr;
    }
    ON_NurbsSurface* rescaled = new ON_NurbsSurface(form);
    if (!rescaled->SetDomain(0, u0, u1) || !rescaled->SetDomain(1, v0, v1)) {
        // The brep takes ownership only in AddSurface, so a failure before that has to free the
        // surface here.
        delete rescaled;
        return nullptr;
    }
    const int index = copy->AddSurface(rescaled);
    if (index < 0 || !moved->ChangeSurface(index, true) || !copy->Compact()) return nullptr;
    // Compact drops the surfaces no longer used and may rearrange the brep's arrays, so the face
    // is fetched again.
    moved = copy->Face(0);
    if (moved == nullptr || !copy->IsValid()) return nullptr;
    HevKrRefPtr<HevKrTopFaceImpl> made =
        HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>::Share(moved, copy)));
    return factory.WrapFace(made);
}
