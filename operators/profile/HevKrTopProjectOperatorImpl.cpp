#include "operators/profile/HevKrTopProjectOperatorImpl.h"

#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopWireImpl.h"

HevKrTopProjectOperatorImpl::HevKrTopProjectOperatorImpl(HevKrTopBodyImpl* curves, HevKrTopBodyImpl* support,
                                                         HevKrJournalImpl* journal, bool normal,
                                                         const Krx3DDirection& direction)
    : m_curves(curves), m_support(support), m_journal(journal), m_normal(normal), m_direction(direction) {}

HevKrTopProjectOperatorImpl::HevKrTopProjectOperatorImpl(const Krx3DPoint& point, bool normal,
                                                         const Krx3DDirection& direction)
    : m_normal(normal), m_pointMode(true), m_direction(direction), m_point(point) {}

HevKrTopProjectOperatorImpl::~HevKrTopProjectOperatorImpl() = default;

HevKrTopBodyImpl* HevKrTopProjectOperatorImpl::GetResultAt(int index) const {
    if (index < 0 || index >= GetResultCount()) return nullptr;
    return m_results[static_cast<std::size_t>(index)].Get();
}

void HevKrTopProjectOperatorImpl::SetPoint(const Krx3DPoint& point) {
    m_point = point;
    m_pointMode = true;
}

void HevKrTopProjectOperatorImpl::ReleaseResult() {
    m_result.Reset();
    m_distance = 1e30;
}

bool HevKrTopProjectOperatorImpl::Execute() {
    m_results.clear();
    if (m_normal) return false;
    if (m_pointMode || !m_curves || !m_support) return false;
    const double dx = m_direction.GetX();
    const double dy = m_direction.GetY();
    const double dz = m_direction.GetZ();
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return false;
    if (dx * dx + dy * dy + dz * dz < 1e-24) return false;

    GeometryRef<ON_Brep> brep = m_support->GetBrep();
    if (!brep) return false;
    std::vector<GeometryRef<ON_Curve>> curves;
    for (const GeometryRef<ON_Object>& object : m_curves->GetObjects()) {
        GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(object);
        if (curve) curves.push_back(curve);
    }
    for (const HevKrRefPtr<HevKrTopWireImpl>& wire : m_curves->GetWires()) {
        if (!wire) continue;
        for (const GeometryRef<ON_Curve>& curve : wire->GetCurves())
            if (curve) curves.push_back(curve);
    }
    if (curves.empty()) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_curves.Get(), false);
    if (!factory) return false;

    std::vector<GeometryRef<ON_Curve>> projected;
    ON_SimpleArray<int> brepIndices;
    ON_SimpleArray<int> curveIndices;
    if (!ProjectCurvesToBreps({brep}, curves, ON_3dVector(dx, dy, dz), projected, brepIndices, curveIndices,
                              kTolerance))
        return false;
    for (const GeometryRef<ON_Curve>& curve : projected) {
        if (!curve) continue;
        HevKrRefPtr<HevKrTopBodyImpl> body;
        CreateBodyImplFromHolder(factory.Get(), body, curve);
        if (body) m_results.push_back(body);
    }
    return !m_results.empty();
}
