#include "operators/fillet/HevKrFilletRescaledFace.h"

#include <algorithm>
#include <cmath>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

HevKrRefPtr<HevKrTopFace> FaceOnRescaledOwnSurface(HevKrTopFactory& factory, const HevKrTopFace& face,
                                                   const KrxNurbsDiPar& trimmed, double u0, double u1, double v0,
                                                   double v1) {
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    const GeometryRef<ON_BrepFace> source = impl != nullptr ? impl->GetFace() : GeometryRef<ON_BrepFace>();
    const ON_NurbsSurface* own = source ? dynamic_cast<const ON_NurbsSurface*>(source->SurfaceOf()) : nullptr;
    if (own == nullptr || own->Order(0) != trimmed.GetOrderU() || own->Order(1) != trimmed.GetOrderV() ||
        own->CVCount(0) != trimmed.GetNumberOfControlPointsU() ||
        own->CVCount(1) != trimmed.GetNumberOfControlPointsV()) {
        return nullptr;
    }
    double t[4] = {0.0, 0.0, 0.0, 0.0};
    trimmed.GetDomain(t[0], t[1], t[2], t[3]);
    for (int k = 0; k < 2; ++k) {
        const ON_Interval d = own->Domain(k);
        const double match = 1e-12 * std::max(1.0, std::fabs(d[0]) + std::fabs(d[1]));
        if (!(std::fabs(d[0] - t[2 * k]) <= match) || !(std::fabs(d[1] - t[2 * k + 1]) <= match)) return nullptr;
    }
    GeometryRef<ON_Brep> copy;
    CopyFaceAsBrep(copy, source, source->m_bRev ? -1 : 1);
    ON_BrepFace* moved = copy ? copy->Face(0) : nullptr;
    if (moved == nullptr) return nullptr;
    ON_NurbsSurface* rescaled = own->Duplicate();
    if (!rescaled->SetDomain(0, u0, u1) || !rescaled->SetDomain(1, v0, v1)) {
        delete rescaled;
        return nullptr;
    }
    const int index = copy->AddSurface(rescaled);
    if (index < 0 || !moved->ChangeSurface(index, true) || !copy->Compact()) return nullptr;
    moved = copy->Face(0);
    if (moved == nullptr || !copy->IsValid()) return nullptr;
    HevKrRefPtr<HevKrTopFaceImpl> made =
        HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>::Share(moved, copy)));
    return factory.WrapFace(made);
}
