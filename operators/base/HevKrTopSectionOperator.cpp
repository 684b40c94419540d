#include "operators/base/HevKrTopSectionOperator.h"

#include "operators/base/HevKrSectionServices.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopIntersectBodyAtBodyImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kMeetDistance = 0.001;
constexpr double kHalfDegree = 0.00872664626;
constexpr double kFitTolerance = 0.01;
constexpr int kFitHighestOrder = 6;

int DimensionKind(const HevKrTopObject* object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    return body != nullptr ? body->GetDimensionKind() : 0;
}

HevKrRefPtr<KrxWire> WireOf(const HevKrTopObject* object) {
    HevKrRefPtr<KrxWire> wire;
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object)) {
        body->GetOrientedEdgeWire(wire);
    }
    return wire;
}

bool IsFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

// Joins pieces with default tolerances; the joined body or null.
HevKrRefPtr<HevKrTopObject> Joined(const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces) {
    HevKrRefPtr<HevKrTopObject> joined;
    if (pieces.empty()) {
        return joined;
    }
    HevKrTopAssembleOperator assemble(pieces, nullptr);
    if (assemble.Execute()) {
        assemble.GetResult(joined);
    }
    return joined;
}

}  // namespace

HevKrTopSectionOperator::HevKrTopSectionOperator(const HevKrRefPtr<HevKrTopObject>& first,
                                                 const HevKrRefPtr<HevKrTopObject>& cut, HevKrJournal* /*journal*/)
    : m_first(first), m_cut(cut) {}

HevKrTopSectionOperator::HevKrTopSectionOperator(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopObject>& cut,
                                                 HevKrJournal* /*journal*/)
    : m_cut(cut), m_plane(plane), m_planeMode(true) {}

HevKrTopSectionOperator::~HevKrTopSectionOperator() = default;

bool HevKrTopSectionOperator::Execute() {
    m_result.Reset();
    if (DimensionKind(m_cut.Get()) == 1) {
        // Degenerate curves make the kernel's searches throw: no points then.
        try {
            return CutCurves();
        } catch (const HevKrException&) {
            m_result.Reset();
            return false;
        }
    }
    if (!m_planeMode) {
        if (DimensionKind(m_first.Get()) == 2 && DimensionKind(m_cut.Get()) == 2) {
            return CrossSurfaces();
        }
        return false;
    }
    return CutSurface();
}

bool HevKrTopSectionOperator::CrossSurfaces() {
    const auto* first = dynamic_cast<const HevKrTopBody*>(m_first.Get());
    const auto* cut = dynamic_cast<const HevKrTopBody*>(m_cut.Get());
    HevKrTopIntersectBodyAtBodyImpl crossing(first->GetBodyImpl(), cut->GetBodyImpl(), kMeetDistance, nullptr);
    if (!crossing.Run()) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> curves;
    crossing.GetResults(curves);
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (const HevKrRefPtr<HevKrTopBodyImpl>& curve : curves) {
        if (curve) {
            pieces.push_back(HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>(curve.Get())));
        }
    }
    m_result = Joined(pieces);
    return static_cast<bool>(m_result);
}

bool HevKrTopSectionOperator::CutCurves() {
    HevKrRefPtr<KrxWire> cutWire = WireOf(m_cut.Get());
    if (!cutWire) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    if (m_planeMode) {
        WirePlaneSectionPoints(cutWire.Get(), m_plane, points);
    } else if (DimensionKind(m_first.Get()) == 1) {
        HevKrRefPtr<KrxWire> firstWire = WireOf(m_first.Get());
        KrxWireContacts contacts;
        if (firstWire && WireWireDistance(firstWire.Get(), cutWire.Get(), contacts, kMeetDistance, false, 0.0, 0.0,
                                          kHalfDegree) >= 0.0) {
            const std::size_t n = contacts.measures.size();
            for (std::size_t i = 0; i < n && i < contacts.curves1.size() && i < contacts.curves2.size(); ++i) {
                // The pair is measured by the points themselves: the search
                // may rank pairs by squared distances.
                Krx3DPoint onFirst;
                Krx3DPoint onCut;
                firstWire->EvaluateCurve(contacts.parameters1[i], contacts.curves1[i], onFirst.GetData());
                cutWire->EvaluateCurve(contacts.parameters2[i], contacts.curves2[i], onCut.GetData());
                if (onFirst.DistanceTo(onCut) > kMeetDistance) {
                    break;
                }
                points.push_back(onCut);
            }
        }
    }
    // The point bodies are made by a factory implementation of our own, so
    // that the result does not hang on an earlier binding of the global one.
    HevKrRefPtr<HevKrTopFactoryImpl> factory = HevKrMakeRef<HevKrTopFactoryImpl>();
    HevKrRefPtr<HevKrTopBodyImpl> gathered;
    for (const Krx3DPoint& point : points) {
        if (!IsFinite(point)) {
            continue;
        }
        HevKrRefPtr<HevKrTopBodyImpl> pointBody;
        CreatePointBodyImpl(factory.Get(), pointBody, point);
        if (!pointBody || pointBody->GetObjects().empty()) {
            continue;
        }
        if (!gathered) {
            gathered = pointBody;
        } else {
            gathered->AddONObject(pointBody->GetObjects().front());
        }
    }
    if (gathered) {
        m_result = HevKrMakeRef<HevKrTopBody>(gathered.Get());
    }
    return static_cast<bool>(m_result);
}

bool HevKrTopSectionOperator::CutSurface() {
    if (!m_cut) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    ComputePlaneSections(pieces, {m_cut}, m_plane);
    m_result = Joined(pieces);
    return static_cast<bool>(m_result);
}

void HevKrTopSectionOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) { result = m_result; }

void HevKrTopSectionOperator::ComputeFittedSection(HevKrRefPtr<HevKrTopObject>& result) {
    if (!m_result) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    FitSectionCurves(curves, m_result.Get(), m_cut.Get(), m_plane, kFitTolerance, kFitHighestOrder);
    HevKrRefPtr<HevKrTopObject> joined = Joined(curves);
    if (joined) {
        result = joined;
    }
}

bool HevKrTopSectionOperator::GetCurveSurfacePoint(Krx3DPoint& point) const {
    if (DimensionKind(m_first.Get()) != 1 || DimensionKind(m_cut.Get()) != 2) {
        return false;
    }
    return IntersectCurveWithBody(m_first.Get(), m_cut.Get(), point);
}
