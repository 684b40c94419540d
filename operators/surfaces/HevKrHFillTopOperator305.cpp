// The fill operator revision in force: SetInput with boundary projection.
#include "operators/surfaces/HevKrHFillTopOperator305.h"

#include <algorithm>
#include <cmath>

#include "kernel/queries/KrxPlaneFromPoints.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Gives null both for a null object and for an object that is not a body, so the callers below
// need one null test for either case.
HevKrTopBody* RevisionBody(HevKrTopObject* object) { return dynamic_cast<HevKrTopBody*>(object); }

// Whether the boundary is a single edge that is one of the support's edges.
bool LiesOnSupport(HevKrTopBody* boundary, HevKrTopBody* support) {
    if (boundary == nullptr || support == nullptr) return false;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    boundary->GetEdgesWithSenses(edges, 0);
    // A boundary of several edges counts as not lying on the support, even when each of its edges
    // belongs to the support. It then goes through the projection like a free curve.
    if (edges.size() != 1 || !edges[0]) return false;
    std::vector<HevKrRefPtr<HevKrTopEdge>> supportEdges;
    support->GetEdges(supportEdges);
    for (const HevKrRefPtr<HevKrTopEdge>& e : supportEdges) {
        // A shared edge object is recognised by its pointer alone; IsEqual is asked only for a
        // different object.
        if (e && (e.Get() == edges[0].Get() || edges[0]->IsEqual(e.Get()))) return true;
    }
    return false;
}

// True when all points lie within a tiny distance of one line.
bool Collinear(const std::vector<Krx3DPoint>& points) {
    std::size_t far = 0;
    double farthest = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double d = points[i].DistanceTo(points[0]);
        if (d > farthest) {
            farthest = d;
            far = i;
        }
    }
    // Covers the empty list, a single point and points that all coincide. It has to come before
    // the axis is built, because points[0] does not exist in an empty list and the division below
    // needs a length above zero.
    if (farthest <= 0.0) return true;
    const Krx3DVector axis(points[far][0] - points[0][0], points[far][1] - points[0][1], points[far][2] - points[0][2]);
    for (const Krx3DPoint& p : points) {
        const Krx3DVector r(p[0] - points[0][0], p[1] - points[0][1], p[2] - points[0][2]);
        // The cross product's length divided by the axis length is the point's distance from the
        // line. The limit is 1e-9 up to an extent of 1 and grows with the extent beyond that: with
        // an axis of length 1000 it is 1e-6, so a point 0.001 off the line gives 1 / 1000 = 0.001
        // and the points are not collinear.
        if (r.Cross(axis).Length() / farthest > 1e-9 * std::max(1.0, farthest)) return false;
    }
    return true;
}

}  // namespace

HevKrHFillTopOperator305::HevKrHFillTopOperator305(HevKrConfig* config) : HevKrHFillTopOperator(config) {}

HevKrHFillTopOperator305::~HevKrHFillTopOperator305() = default;

// Reads m_meshes, so meshes have to be set before this call: they decide both whether a plane is
// fitted and what the boundaries are projected onto. One direction serves all boundaries of the
// call.
void HevKrHFillTopOperator305::SetInput(const std::vector<int>& continuities,
                                        const std::vector<HevKrRefPtr<HevKrTopObject>>& inputs,
                                        const std::vector<HevKrRefPtr<HevKrTopObject>>& supports, int project) {
    // The continuities, and fresh lists.
    m_continuities.clear();
    for (int c : continuities) m_continuities.push_back(std::min(c, 2));
    m_inputs.clear();
    m_supports.clear();
    // Back to the defaults first, so that a plane found by an earlier call does not survive one
    // that finds none. Without meshes these defaults are also what the projection onto a support
    // receives.
    m_noPlane = true;
    m_direction[0] = 1.0;
    m_direction[1] = 0.0;
    m_direction[2] = 0.0;
    // The projection direction onto a mesh: the normal of the plane
    // through the distinct boundary end points.
    if (!m_meshes.empty()) {
        std::vector<Krx3DPoint> points;
        for (const HevKrRefPtr<HevKrTopObject>& input : inputs) {
            HevKrTopBody* body = RevisionBody(input.Get());
            if (body == nullptr) continue;
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdges(edges);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                if (!edge) continue;
                Krx3DPoint ends[2];
                edge->GetEndPoints(ends[0], ends[1]);
                for (const Krx3DPoint& p : ends) {
                    // Compares the coordinates exactly. Four edges closing a loop with identical
                    // corners give eight ends but only four points; corners that differ by
                    // rounding are both kept.
                    const bool known = std::any_of(points.begin(), points.end(), [&](const Krx3DPoint& q) {
                        return q[0] == p[0] && q[1] == p[1] && q[2] == p[2];
                    });
                    if (!known) points.push_back(p);
                }
            }
        }
        if (points.size() >= 3 && !Collinear(points)) {
            KrxPlaneFromPoints fit(points);
            if (fit.Execute()) {
                Krx3DVector normal;
                fit.plane.GetNormal(normal);
                const double length = normal.Length();
                // A normal of zero or non-finite length cannot be scaled to unit length; m_noPlane
                // then stays true and the default direction stays.
                if (length > 0.0 && std::isfinite(length)) {
                    for (int c = 0; c < 3; ++c) m_direction[c] = normal[c] / length;
                    m_noPlane = false;
                }
            }
        }
    }
    // Each boundary, projected where it should be.
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        const HevKrRefPtr<HevKrTopObject>& boundary = inputs[j];
        // Stored before any test that may skip the projection. This keeps m_inputs and m_supports
        // parallel to the given list, empty boundaries included, and makes m_inputs.back() the
        // entry that the projection may replace.
        m_inputs.push_back(boundary);
        HevKrRefPtr<HevKrTopObject> support = j < supports.size() ? supports[j] : HevKrRefPtr<HevKrTopObject>();
        m_supports.push_back(support);
        // The lists may be shorter than the inputs: a missing support is empty and a missing
        // continuity counts as 0, which asks for no projection onto a support.
        const int continuity = j < m_continuities.size() ? m_continuities[j] : 0;
        const bool onSupport = LiesOnSupport(RevisionBody(boundary.Get()), RevisionBody(support.Get()));
        const bool needsProjecting = support && continuity >= 1 && !onSupport;
        // With meshes set, support and continuity do not matter: each boundary present is
        // projected as long as project is not 0.
        if (!boundary || project == 0 || !(needsProjecting || !m_meshes.empty())) continue;
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, m_config.Get());
        if (!projection) continue;
        const Krx3DDirection direction(m_direction[0], m_direction[1], m_direction[2]);
        if (!m_meshes.empty()) {
            // Onto the first mesh, traced edge by edge; a boundary whose
            // projection gives nothing is kept as it is.
            projection->SetInput(boundary.Get(), nullptr, nullptr);
            projection->SetMesh(m_meshes.front().Get());
            projection->SetProjectionMode(m_noPlane, true, direction, true, 1, 4, true);
            projection->SetDisplayTangentDeviation(false, false);
            projection->SetFacetParameters(10, 3, 2.0);
            // Hands the operator's own tolerances back unchanged. The one value set here is the
            // eighth, false for a mesh and true for a support in the other branch.
            projection->SetTolerances(projection->GetApproximationTolerance(),
                                      projection->GetSurfaceDeviationTolerance(), projection->GetSegmentTolerance(),
                                      projection->GetNormalTolerance(), projection->GetInitialAngleTolerance(),
                                      projection->GetSmoothingFactor(), projection->GetAdaptTangents(), false,
                                      projection->GetLastToleranceFlag());
        } else {
            // Onto the support face by face: the projection operator's
            // tracing is its only way that hands out a curve for a normal
            // projection onto faces (edge by edge it collects nothing), so
            // the tracing is asked for.
            projection->SetInput(boundary.Get(), support.Get(), nullptr);
            projection->SetProjectionMode(m_noPlane, true, direction, true, 1, 6, true);
            projection->SetDisplayTangentDeviation(false, false);
            projection->SetTolerances(projection->GetApproximationTolerance(),
                                      projection->GetSurfaceDeviationTolerance(), projection->GetSegmentTolerance(),
                                      projection->GetNormalTolerance(), projection->GetInitialAngleTolerance(),
                                      projection->GetSmoothingFactor(), projection->GetAdaptTangents(), true,
                                      projection->GetLastToleranceFlag());
        }
        HevKrRefPtr<HevKrTopObject> projected;
        // The boundary is replaced only when the run succeeds and also delivers an object.
        if (projection->Run(projected) && projected) m_inputs.back() = projected;
    }
}

HevKrRefPtr<HevKrHFillTopOperator> CreateHFillTopOperator(HevKrConfig* config) {
    return HevKrRefPtr<HevKrHFillTopOperator>::Adopt(new HevKrHFillTopOperator305(config));
}
