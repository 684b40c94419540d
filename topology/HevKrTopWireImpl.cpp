/*
 * Holds a chain of host curves beside a list of senses, paired by index, and answers questions
 * about the chain from them. Both lists are filled only by the constructors, which do not compare
 * their lengths, so each method settles for itself what a mismatch means. GetONObject joins the
 * curves and applies the senses to the geometry, while GetEdges hands the senses on next to the
 * edges. ClosestPoint, GetEndPoints and DisplayTmp read the curves as stored, in their own
 * direction.
 */
#include "topology/HevKrTopWireImpl.h"

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopEdgeImpl.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <memory>

HevKrTopWireImpl::HevKrTopWireImpl() = default;

HevKrTopWireImpl::HevKrTopWireImpl(std::vector<GeometryRef<ON_Curve>>&& curves, const std::vector<int>& senses,
                                   double tolerance)
    : m_curves(std::move(curves)), m_senses(senses), m_tolerance(tolerance) {}

HevKrTopWireImpl::HevKrTopWireImpl(const std::vector<GeometryRef<ON_Curve>>& curves, const std::vector<int>& senses,
                                   double tolerance)
    : m_curves(curves), m_senses(senses), m_tolerance(tolerance) {}

HevKrTopWireImpl::~HevKrTopWireImpl() = default;

GeometryRef<ON_Object> HevKrTopWireImpl::GetONObject() const {
    if (m_curves.empty()) {
        return GeometryRef<ON_Object>();
    }
    // A lone curve is returned before the senses are read, so the result has the curve's own
    // direction even with a sense of -1.
    if (m_curves.size() == 1) {
        return GeometryRef<ON_Object>(m_curves.front());
    }
    GeometryRef<ON_PolyCurve> joined = MakePolyCurveRef(static_cast<int>(m_curves.size()));
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        const ON_Curve* curve = m_curves[i].object;
        if (curve == nullptr) {
            // A null curve adds no segment, so a segment's index in the joined curve can be lower
            // than its index in m_curves.
            continue;
        }
        // A curve used against its direction is replaced by a reversed copy
        // made through the kernel; when that fails it is used as it is.
        std::unique_ptr<ON_Curve> reversed;
        // Only an exact -1 reverses, and a curve beyond the end of the senses runs forward: with
        // three curves and senses {1, -1}, the second is reversed and the third goes in as it is.
        if (i < m_senses.size() && m_senses[i] == -1) {
            HevKrRefPtr<KrxNurbsMonoForm> form;
            ONCurveToKernelCurve(curve, form, true, nullptr, 0, 0.001, 0, false);
            if (form) {
                form->Reverse();
                reversed.reset(KernelCurveToONNurbsCurve(form.Get()));
            }
        }
        const ON_Curve* used = reversed ? reversed.get() : curve;
        // The poly curve takes ownership of what is appended, so it needs its own duplicate: the
        // original belongs to its holder, and the reversed copy is deleted at the end of this
        // pass.
        joined->Append(used->DuplicateCurve());
    }
    return GeometryRef<ON_Object>(std::move(joined));
}

bool HevKrTopWireImpl::SetONObject(const GeometryRef<ON_Object>& /*object*/) {
    return false;
}

void HevKrTopWireImpl::DisplayTmp(int colour, int mode) const {
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        // With colour -1, three curves are shown with 0, 1 and 2.
        DisplayONCurveTmp(m_curves[i].object, colour < 0 ? static_cast<int>(i) : colour, mode);
    }
}

double HevKrTopWireImpl::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* first) const {
    // Distances are not negative, so -1 can only mean that no curve has answered yet.
    double best = -1.0;
    const ON_3dPoint p(point.GetX(), point.GetY(), point.GetZ());
    for (const GeometryRef<ON_Curve>& ref : m_curves) {
        const ON_Curve* curve = ref.object;
        double t = 0.0;
        if (curve == nullptr || !curve->GetClosestPoint(p, &t)) {
            continue;
        }
        ON_3dPoint q;
        ON_3dVector d1;
        if (!curve->Ev1Der(t, q, d1)) {
            continue;
        }
        const double d = p.DistanceTo(q);
        // The foot and derivative are written together with the new best, so they belong to the
        // same curve. For distances 3, 2, 2 they come from the second curve, and if no curve
        // answers they keep the caller's values.
        if (best < 0.0 || d < best) {
            best = d;
            if (foot != nullptr) {
                foot->Set(q.x, q.y, q.z);
            }
            if (first != nullptr) {
                first->Set(d1.x, d1.y, d1.z);
            }
        }
    }
    return best;
}

void HevKrTopWireImpl::GetEdges(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges, std::vector<int>& senses) const {
    edges.clear();
    senses.clear();
    // Senses and curves go in pairs: a wire whose senses do not match its
    // curves one to one has no edges (the joined curve tolerates fewer senses).
    if (m_senses.size() != m_curves.size()) {
        return;
    }
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        const GeometryRef<ON_Curve>& curve = m_curves[i];
        // The cast also gives null for a null curve, which then takes the other branch and still
        // gets an edge.
        if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve.object)) {
            for (int s = 0; s < poly->Count(); ++s) {
                ON_Curve* segment = poly->SegmentCurve(s);
                if (segment == nullptr) {
                    continue;
                }
                // The segment belongs to the poly curve, so the edge's holder shares the poly
                // curve's reference to keep the segment alive.
                edges.push_back(HevKrMakeRef<HevKrTopEdgeImpl>(
                    GeometryRef<ON_Object>(GeometryRef<ON_Curve>::Share(segment, curve))));
                // Pushed once per edge to keep both lists parallel: a poly curve of three segments
                // with sense -1, then a line with sense 1, gives -1, -1, -1, 1.
                senses.push_back(m_senses[i]);
            }
        } else {
            edges.push_back(HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(curve)));
            senses.push_back(m_senses[i]);
        }
    }
}

void HevKrTopWireImpl::GetEdges(const HevKrTopBodyImpl* /*body*/, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges,
                                std::vector<int>& senses) const {
    GetEdges(edges, senses);
}

void HevKrTopWireImpl::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent,
                                    Krx3DVector* endTangent) const {
    if (m_curves.empty()) {
        // The outputs keep whatever the caller put in them.
        return;
    }
    Krx3DPoint unusedEnd;
    Krx3DPoint unusedStart;
    GetCurveEndPointsAndTangents(m_curves.front().object, start, unusedEnd, startTangent, nullptr);
    GetCurveEndPointsAndTangents(m_curves.back().object, unusedStart, end, nullptr, endTangent);
}
