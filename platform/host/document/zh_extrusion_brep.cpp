// Stands in for the host SDK: ON_Extrusion::BrepForm. It lives here, above the
// B-rep module, because the geometry module cannot make B-reps.
#include <memory>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_extrusion.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

ON_Brep* ON_Extrusion::BrepForm(ON_Brep* brep) const
{
    if (!IsValid()) return nullptr;
    std::unique_ptr<ON_NurbsCurve> bottom(m_profile->NurbsCurve());
    if (!bottom) return nullptr;
    std::unique_ptr<ON_NurbsCurve> top(bottom->Duplicate());
    if (!top->Transform(ON_Xform::TranslationTransformation(m_path))) return nullptr;
    ON_Surface* wall = ON_NurbsSurface::CreateRuledSurface(*bottom, *top);
    if (!wall) return nullptr;
    ON_Brep* made = ON_Brep::Create(wall);  // owns (or deletes) the surface
    if (!made) return nullptr;
    if (brep) {
        *brep = *made;
        delete made;
        return brep;
    }
    return made;
}
