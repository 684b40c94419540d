/*
 * Intersects two bodies by handing their host geometry to the host's intersection functions and
 * wrapping what comes back as new bodies. Run fetches the host object behind each body, picks a
 * branch by the types it finds and fills m_results, which GetResults then copies out. The pair is
 * ordered: a brep first and a curve second fits neither branch, so that run fails.
 */
#include "operators/profile/HevKrTopIntersectBodyAtBodyImpl.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopFactoryImpl.h"

HevKrTopIntersectBodyAtBodyImpl::HevKrTopIntersectBodyAtBodyImpl(HevKrTopBodyImpl* first, HevKrTopBodyImpl* second,
                                                                 double tolerance, HevKrJournalImpl* journal)
    : m_first(first), m_second(second), m_tolerance(tolerance), m_journal(journal) {}

HevKrTopIntersectBodyAtBodyImpl::~HevKrTopIntersectBodyAtBodyImpl() = default;

bool HevKrTopIntersectBodyAtBodyImpl::Run() {
    // Cleared before the checks, so a failed run leaves an empty list and not the bodies of the
    // run before.
    m_results.clear();
    if (!m_first || !m_second) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_first.Get(), false);
    if (!factory) return false;
    GeometryRef<ON_Object> a = GetONObjectOf(m_first.Get());
    GeometryRef<ON_Object> b = GetONObjectOf(m_second.Get());
    GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(a);
    GeometryRef<ON_Brep> brepA = CastGeometryRef<ON_Brep>(a);
    GeometryRef<ON_Brep> brepB = CastGeometryRef<ON_Brep>(b);
    if (curve && brepB) {
        ON_SimpleArray<ON_Curve*> overlaps;
        ON_3dPointArray points;
        const bool ok = RhinoCurveBrepIntersect(*curve.Get(), *brepB.Get(), m_tolerance, overlaps, points);
        // The overlap curves come back as raw pointers and are freed before ok is tested, so a
        // failed call frees them too.
        for (int i = 0; i < overlaps.Count(); ++i) delete overlaps[i];
        if (!ok) return false;
        for (int i = 0; i < points.Count(); ++i) {
            HevKrRefPtr<HevKrTopBodyImpl> body;
            CreatePointBodyImpl(factory.Get(), body, Krx3DPoint(points[i].x, points[i].y, points[i].z));
            if (body) m_results.push_back(body);
        }
        return !m_results.empty();
    }
    if (brepA && brepB) {
        ON_SimpleArray<ON_Curve*> curves;
        const bool ok = m_surfacePath ? RhinoIntersectSurfaces(*brepA.Get(), *brepB.Get(), m_tolerance, curves)
                                      : RhinoIntersectBreps(*brepA.Get(), *brepB.Get(), m_tolerance, curves);
        if (!ok) {
            for (int i = 0; i < curves.Count(); ++i) delete curves[i];
            return false;
        }
        for (int i = 0; i < curves.Count(); ++i) {
            if (curves[i] == nullptr) continue;
            HevKrRefPtr<HevKrTopBodyImpl> body;
            // The owning holder takes over the host curve, which is why this loop deletes nothing
            // while the failure branch above has to.
            CreateBodyImplFromHolder(factory.Get(), body, GeometryRef<ON_Curve>::Owning(curves[i]));
            if (body) m_results.push_back(body);
        }
        return !m_results.empty();
    }
    return false;
}

void HevKrTopIntersectBodyAtBodyImpl::GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const {
    if (&out == &m_results) return;
    out = m_results;
}
