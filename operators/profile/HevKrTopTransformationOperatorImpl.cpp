/*
 * Moves a copy of a body's geometry from a source plane to a target plane and can scale it about
 * the target's origin. Run finds which of four kinds of geometry the body holds, builds the two
 * transforms and hands both to one template that copies, transforms and wraps. The input's
 * geometry is left as it was, and GetResult returns the body of the last successful run.
 */
#include "operators/profile/HevKrTopTransformationOperatorImpl.h"

#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <cmath>
#include <memory>

namespace {

// Copies the object, transforms the copy and wraps it as a new body.
template <class T>
bool TransformCopy(HevKrTopFactoryImpl* factory, const T& object, const ON_Xform& move, const ON_Xform& scale,
                   HevKrRefPtr<HevKrTopBodyImpl>& out) {
    // The move must come before the scale, whose centre is the target origin. With parallel axes,
    // source origin (0,0,0), target origin (10,0,0) and factor 2, the point (1,0,0) moves to
    // (11,0,0) and scales to (12,0,0); the other order would give (2,0,0). The unique_ptr frees
    // the copy if a step fails and releases it only to the new holder.
    std::unique_ptr<T> copy(new T(object));
    if (!copy->Transform(move) || !copy->Transform(scale) || !copy->IsValid()) return false;
    CreateBodyImplFromHolder(factory, out, GeometryRef<T>::Owning(copy.release()));
    return bool(out);
}

bool Finite(const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector x;
    Krx3DVector y;
    plane.GetOrigin(o);
    plane.GetAxes(x, y);
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(o[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) return false;
    }
    return true;
}

}  // namespace

HevKrTopTransformationOperatorImpl::HevKrTopTransformationOperatorImpl(const KrxMatPlane& source,
                                                                       const KrxMatPlane& target, bool scale,
                                                                       double scaleFactor, HevKrTopBodyImpl* input,
                                                                       HevKrJournalImpl* journal)
    : m_input(input), m_journal(journal), m_source(source), m_target(target), m_scale(scale),
      m_scaleFactor(scaleFactor) {}

HevKrTopTransformationOperatorImpl::~HevKrTopTransformationOperatorImpl() = default;

bool HevKrTopTransformationOperatorImpl::Run() {
    if (!m_input) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_input.Get(), false);
    if (!factory) return false;
    const GeometryRef<ON_Object> object = m_input->GetONObject();
    if (!object) return false;
    const ON_Brep* brep = ON_Brep::Cast(object.Get());
    // Each cast is tried only when the earlier ones found nothing, so at most one of the four
    // pointers is set and only one TransformCopy below runs.
    const ON_NurbsCurve* curve = brep ? nullptr : ON_NurbsCurve::Cast(object.Get());
    // A curve of another form (a line, an arc, a polycurve) is moved as its
    // NURBS form: the same curve.
    ON_NurbsCurve nurbsForm;
    if (brep == nullptr && curve == nullptr) {
        const ON_Curve* other = ON_Curve::Cast(object.Get());
        // From here curve may point at the local nurbsForm, which therefore has to outlive the
        // copy made below. GetNurbForm returns 0 when there is no NURBS form, and the object is
        // then refused.
        if (other != nullptr && other->GetNurbForm(nurbsForm) > 0) curve = &nurbsForm;
    }
    const ON_Mesh* mesh = brep || curve ? nullptr : ON_Mesh::Cast(object.Get());
    const ON_Point* point = brep || curve || mesh ? nullptr : ON_Point::Cast(object.Get());
    if (!brep && !curve && !mesh && !point) return false;

    if (!Finite(m_source) || !Finite(m_target)) return false;
    std::unique_ptr<ON_Plane> source(NewONPlaneFromKrxPlane(m_source));
    std::unique_ptr<ON_Plane> target(NewONPlaneFromKrxPlane(m_target));
    if (!source || !target || !source->IsValid() || !target->IsValid()) return false;
    ON_Xform move;
    // Rigid map that carries the source plane's origin and axes onto the target's, so it includes
    // the translation.
    move.Rotation(*source, *target);

    Krx3DPoint centre;
    m_target.GetOrigin(centre);
    // Without the scale flag the stored factor is ignored, so even a stored 0 does no harm. With
    // it, 0 is refused because it would collapse the geometry to a point, while a negative factor
    // passes and mirrors through the centre.
    const double factor = m_scale ? m_scaleFactor : 1.0;
    if (!std::isfinite(factor) || factor == 0.0) return false;
    ON_Xform scale;
    scale.Scale(ON_3dPoint(centre[0], centre[1], centre[2]), factor);

    HevKrRefPtr<HevKrTopBodyImpl> made;
    bool ok = false;
    if (brep) ok = TransformCopy(factory.Get(), *brep, move, scale, made);
    if (curve) ok = TransformCopy(factory.Get(), *curve, move, scale, made);
    if (mesh) ok = TransformCopy(factory.Get(), *mesh, move, scale, made);
    if (point) ok = TransformCopy(factory.Get(), *point, move, scale, made);
    if (!ok) return false;
    // Reached only after success, so a failed run leaves the earlier result in place.
    m_result = made;
    return true;
}

void HevKrTopTransformationOperatorImpl::GetResult(HevKrRefPtr<HevKrTopBodyImpl>& out) const { out = m_result; }
