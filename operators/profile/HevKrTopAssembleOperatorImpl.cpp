#include "operators/profile/HevKrTopAssembleOperatorImpl.h"

#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_geometry.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kFar = 1e59;

// A stand-alone 3-D copy of an edge's curve, so that the chain does not keep
// the input's brep alive nor edit it.
GeometryRef<ON_Curve> CopyOfEdgeCurve(const ON_BrepEdge& edge) {
    ON_NurbsCurve* nurbs = edge.NurbsCurve();
    return GeometryRef<ON_Curve>::Owning(nurbs);
}

// The curve an input object stands for in a chain: an edge (or a trim, by
// its edge) as a copy of its 3-D curve, any other curve as it is (shared).
GeometryRef<ON_Curve> ChainCurveOf(const GeometryRef<ON_Object>& object) {
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object.object)) {
        const ON_BrepEdge* edge = trim->Edge();
        return edge != nullptr ? CopyOfEdgeCurve(*edge) : GeometryRef<ON_Curve>();
    }
    if (const ON_BrepEdge* edge = ON_BrepEdge::Cast(object.object)) {
        return CopyOfEdgeCurve(*edge);
    }
    if (ON_Curve* curve = ON_Curve::Cast(object.object)) {
        return GeometryRef<ON_Curve>::Share(curve, object);
    }
    return GeometryRef<ON_Curve>();
}

GeometryRef<ON_Object> CopyOfObject(const GeometryRef<ON_Object>& object) {
    if (object.IsEmpty()) {
        return GeometryRef<ON_Object>();
    }
    if (const ON_Brep* brep = ON_Brep::Cast(object.object)) {
        return GeometryRef<ON_Object>::Owning(new ON_Brep(*brep));
    }
    if (const ON_BrepEdge* edge = ON_BrepEdge::Cast(object.object)) {
        return GeometryRef<ON_Object>(CopyOfEdgeCurve(*edge));
    }
    if (ON_Object* copy = object->Duplicate()) {
        return GeometryRef<ON_Object>::Owning(copy);
    }
    // Nothing to copy it with: share it. The combined body never edits its
    // objects in place, so the input stays as it was.
    return object;
}

// What a body holds: its objects, then every curve of every wire (a body
// of several wires hands out only its first one as its objects).
std::vector<GeometryRef<ON_Object>> ObjectsOf(const HevKrTopBodyImpl& body) {
    std::vector<GeometryRef<ON_Object>> objects = body.GetObjects();
    for (const auto& wire : body.GetWires()) {
        if (!wire) {
            continue;
        }
        for (const GeometryRef<ON_Curve>& curve : wire->GetCurves()) {
            objects.emplace_back(curve);
        }
    }
    return objects;
}

double CurveLength(const ON_Curve& curve, bool& ok) {
    double length = 0.0;
    ok = curve.GetLength(&length, 1e-8) && std::isfinite(length);
    return ok ? length : 0.0;
}

// ---- face orientation helpers

bool OrientedNormal(const ON_BrepFace& face, double u, double v, ON_3dVector& normal) {
    ON_3dPoint point;
    if (!face.EvNormal(u, v, point, normal)) {
        return false;
    }
    if (face.m_bRev) {
        normal = -normal;
    }
    return true;
}

// The middle of the face's surface domain and the oriented normal there.
bool FaceRepresentative(const ON_BrepFace& face, ON_3dPoint& point, ON_3dVector& normal) {
    const double u = face.Domain(0).Mid();
    const double v = face.Domain(1).Mid();
    point = face.PointAt(u, v);
    return OrientedNormal(face, u, v, normal);
}

bool BrepRepresentative(const ON_Brep& brep, ON_3dPoint& point, ON_3dVector& normal) {
    std::vector<const ON_BrepFace*> faces;
    for (int i = 0; i < brep.FaceCount(); ++i) {
        const ON_BrepFace* face = brep.Face(i);
        if (face != nullptr && face->m_face_index >= 0) {
            faces.push_back(face);
        }
    }
    return !faces.empty() && FaceRepresentative(*faces[faces.size() / 2], point, normal);
}

// Closest point of a brep with the oriented normal of the face there.
double ClosestWithNormal(const ON_Brep& brep, const ON_3dPoint& point, ON_3dVector& normal) {
    ON_COMPONENT_INDEX ci;
    double s = 0.0;
    double t = 0.0;
    ON_3dPoint q;
    if (!RhinoBrepClosestPoint(brep, point, &ci, &s, &t, &q, 0.0)) {
        return -1.0;
    }
    const ON_BrepFace* face = nullptr;
    double u = s;
    double v = t;
    if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
        face = brep.Face(ci.m_index);
    } else {
        // On an edge or vertex: the face that holds the nearest point.
        double best = -1.0;
        for (int i = 0; i < brep.FaceCount(); ++i) {
            const ON_BrepFace* candidate = brep.Face(i);
            double cu = 0.0;
            double cv = 0.0;
            if (candidate == nullptr || !candidate->GetClosestPoint(q, &cu, &cv)) {
                continue;
            }
            const double d = q.DistanceTo(candidate->PointAt(cu, cv));
            if (best < 0.0 || d < best) {
                best = d;
                face = candidate;
                u = cu;
                v = cv;
            }
        }
    }
    if (face == nullptr || !OrientedNormal(*face, u, v, normal)) {
        return -1.0;
    }
    return point.DistanceTo(q);
}

// The oriented normal of the input brep nearest to the face's
// representative point. With as many joined faces as inputs the inputs'
// representative points are compared, else their closest points.
bool NearestInputNormal(const ON_Brep& joined, const std::vector<const ON_Brep*>& inputs,
                        const ON_3dPoint& point, ON_3dVector& normal) {
    double best = -1.0;
    const bool faceCountsMatch = joined.FaceCount() == static_cast<int>(inputs.size());
    for (const ON_Brep* input : inputs) {
        if (input == nullptr) {
            continue;
        }
        ON_3dPoint q;
        ON_3dVector n;
        double d = -1.0;
        if (faceCountsMatch) {
            if (BrepRepresentative(*input, q, n)) {
                d = point.DistanceTo(q);
            }
        } else {
            d = ClosestWithNormal(*input, point, n);
        }
        if (d >= 0.0 && (best < 0.0 || d < best)) {
            best = d;
            normal = n;
        }
    }
    return best >= 0.0;
}

void OrientByNearestInput(ON_Brep& joined, ON_BrepFace& face, const std::vector<const ON_Brep*>& inputs) {
    ON_3dPoint point;
    ON_3dVector normal;
    ON_3dVector inputNormal;
    if (FaceRepresentative(face, point, normal) && NearestInputNormal(joined, inputs, point, inputNormal) &&
        ON_DotProduct(inputNormal, normal) < 0.0) {
        face.m_bRev = !face.m_bRev;
    }
}

double EdgeLength(const ON_BrepEdge& edge) {
    bool ok = false;
    return CurveLength(edge, ok);
}

std::vector<const ON_BrepEdge*> FaceEdges(const ON_Brep& brep, const ON_BrepFace& face) {
    std::vector<const ON_BrepEdge*> edges;
    for (int li = 0; li < face.LoopCount(); ++li) {
        const ON_BrepLoop* loop = face.Loop(li);
        if (loop == nullptr) {
            continue;
        }
        for (int lti = 0; lti < loop->TrimCount(); ++lti) {
            const ON_BrepTrim* trim = loop->Trim(lti);
            const ON_BrepEdge* edge = trim != nullptr ? brep.Edge(trim->m_ei) : nullptr;
            if (edge != nullptr) {
                edges.push_back(edge);
            }
        }
    }
    return edges;
}

// The trim's middle in its face's parameters, and its 3-D direction there.
bool TrimMiddle(const ON_BrepTrim& trim, double& u, double& v, ON_3dVector& direction) {
    const ON_Interval domain = trim.Domain();
    const ON_3dPoint uv = trim.PointAt(domain.Mid());
    u = uv.x;
    v = uv.y;
    const ON_BrepEdge* edge = trim.Edge();
    if (edge == nullptr) {
        return false;
    }
    const ON_Interval edgeDomain = edge->Domain();
    direction = edge->TangentAt(edgeDomain.Mid());
    if (trim.m_bRev3d) {
        direction = -direction;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the run

HevKrTopAssembleOperatorImpl::HevKrTopAssembleOperatorImpl(const BodyImplList& inputs, HevKrJournalImpl* journal)
    : m_inputs(inputs), m_journal(journal) {}

HevKrTopAssembleOperatorImpl::~HevKrTopAssembleOperatorImpl() = default;

void HevKrTopAssembleOperatorImpl::SetTolerances(double joinTolerance, double secondTolerance) {
    m_joinTolerance = joinTolerance;
    m_secondTolerance = secondTolerance;
}

void HevKrTopAssembleOperatorImpl::SetJournal(HevKrJournalImpl* journal) { m_journal = journal; }

void HevKrTopAssembleOperatorImpl::GetResultInfo(HevKrRefPtr<HevKrTopBodyImpl>& result, int& count, int& status,
                                                 bool& flag, double& tolerance) const {
    result = m_result;
    count = m_count;
    status = m_status;
    flag = m_reportedFlag;
    tolerance = m_reportedTolerance;
}

bool HevKrTopAssembleOperatorImpl::Run() {
    m_result.Reset();
    if (m_inputs.empty()) {
        m_count = 1;
        m_status = kStatusJoined;
        return false;
    }
    // A NaN tolerance would chain nothing and join nothing: no run.
    if (std::isnan(m_joinTolerance)) {
        m_count = 0;
        m_status = kStatusNone;
        return false;
    }

    std::vector<GeometryRef<ON_Brep>> breps;
    std::vector<GeometryRef<ON_Curve>> curves;
    bool brepsOnly = true;
    bool curvesOnly = true;
    int bodies = 0;
    for (const auto& input : m_inputs) {
        if (!input) {
            continue;
        }
        ++bodies;
        for (const GeometryRef<ON_Object>& object : ObjectsOf(*input)) {
            if (object.IsEmpty()) {
                continue;
            }
            if (ON_Brep* brep = ON_Brep::Cast(object.object)) {
                breps.push_back(GeometryRef<ON_Brep>::Share(brep, object));
                curvesOnly = false;
                continue;
            }
            brepsOnly = false;
            GeometryRef<ON_Curve> curve = ChainCurveOf(object);
            if (curve) {
                curves.push_back(std::move(curve));
            } else {
                curvesOnly = false;
            }
        }
    }

    if (!brepsOnly) {
        if (curvesOnly && !curves.empty()) {
            return ChainCurves(curves);
        }
        CombineWithoutJoining();
        return false;
    }
    if (breps.empty()) {
        // Only empty bodies: nothing to join, nothing to hand out.
        m_count = 0;
        m_status = kStatusNone;
        return false;
    }
    if (bodies == 1) {
        for (const auto& input : m_inputs) {
            if (input) {
                m_result = input;
                break;
            }
        }
        m_count = 1;
        m_status = kStatusJoined;
        return true;
    }
    if (JoinBreps(breps)) {
        return true;
    }
    CombineWithoutJoining();
    return false;
}

bool HevKrTopAssembleOperatorImpl::ChainCurves(std::vector<GeometryRef<ON_Curve>>& pool) {
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    const bool closeEverything = m_joinTolerance < 0.0;
    while (!pool.empty()) {
        // The longest curve starts the chain; the earliest of equal ones wins.
        std::size_t longest = 0;
        double longestLength = 0.0;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            bool ok = false;
            const double length = CurveLength(*pool[i], ok);
            if (i == 0) {
                longestLength = length;
            } else if (ok && length > longestLength) {
                longestLength = length;
                longest = i;
            }
        }
        std::vector<GeometryRef<ON_Curve>> chain{pool[longest]};
        std::vector<int> senses{1};
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(longest));

        while (!pool.empty()) {
            const ON_3dPoint chainStart = senses.front() > 0 ? chain.front()->PointAtStart() : chain.front()->PointAtEnd();
            const ON_3dPoint chainEnd = senses.back() > 0 ? chain.back()->PointAtEnd() : chain.back()->PointAtStart();
            double best = kFar;
            std::size_t bestIndex = 0;
            bool prepend = false;
            int sense = 1;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                const ON_3dPoint start = pool[i]->PointAtStart();
                const ON_3dPoint end = pool[i]->PointAtEnd();
                const struct {
                    double distance;
                    bool prepend;
                    int sense;
                } candidates[4] = {{start.DistanceTo(chainStart), true, -1},
                                   {start.DistanceTo(chainEnd), false, 1},
                                   {end.DistanceTo(chainStart), true, 1},
                                   {end.DistanceTo(chainEnd), false, -1}};
                for (const auto& candidate : candidates) {
                    if (candidate.distance < best) {
                        best = candidate.distance;
                        bestIndex = i;
                        prepend = candidate.prepend;
                        sense = candidate.sense;
                    }
                }
            }
            if (!(closeEverything || best < m_joinTolerance)) {
                break;
            }
            if (prepend) {
                chain.insert(chain.begin(), pool[bestIndex]);
                senses.insert(senses.begin(), sense);
            } else {
                chain.push_back(pool[bestIndex]);
                senses.push_back(sense);
            }
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(bestIndex));
        }
        wires.push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(chain), senses, m_joinTolerance));
    }
    m_count = static_cast<int>(wires.size());
    m_result = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    m_status = kStatusJoined;
    return true;
}

bool HevKrTopAssembleOperatorImpl::JoinBreps(const std::vector<GeometryRef<ON_Brep>>& breps) {
    // The host joins copies; the inputs are never handed to it.
    ON_Brep* joined = JoinBrepCopies(breps, m_joinTolerance);
    if (joined == nullptr) {
        return false;
    }
    std::vector<const ON_Brep*> inputs;
    inputs.reserve(breps.size());
    for (const auto& brep : breps) {
        inputs.push_back(brep.object);
    }
    OrientJoinedFaces(*joined, inputs, m_joinTolerance);
    m_result = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(joined));
    m_count = 1;
    m_status = kStatusJoined;
    return true;
}

void HevKrTopAssembleOperatorImpl::CombineWithoutJoining() {
    auto combined = HevKrMakeRef<HevKrTopBodyImpl>();
    ON_Brep* brepSoFar = nullptr;
    for (const auto& input : m_inputs) {
        if (!input) {
            continue;
        }
        for (const GeometryRef<ON_Object>& object : ObjectsOf(*input)) {
            if (object.IsEmpty()) {
                continue;
            }
            const ON_Brep* brep = ON_Brep::Cast(object.object);
            if (brep != nullptr && brepSoFar != nullptr) {
                brepSoFar->Append(*brep);
                continue;
            }
            GeometryRef<ON_Object> copy = CopyOfObject(object);
            if (brep != nullptr) {
                brepSoFar = ON_Brep::Cast(copy.object);
            }
            combined->AddONObject(copy);
        }
    }
    m_result = combined->GetObjects().empty() ? HevKrRefPtr<HevKrTopBodyImpl>() : combined;
    m_count = 1;
    m_status = kStatusCombinedNotJoined;
}

// ---------------------------------------------------------------- orientation

void OrientJoinedFaces(ON_Brep& joined, const std::vector<const ON_Brep*>& inputs, double joinTolerance) {
    const double bound = std::min(0.01, joinTolerance);

    std::vector<int> connected;
    std::vector<int> isolated;
    for (int fi = 0; fi < joined.FaceCount(); ++fi) {
        const ON_BrepFace* face = joined.Face(fi);
        if (face == nullptr || face->m_face_index < 0) {
            continue;
        }
        bool isConnected = false;
        for (const ON_BrepEdge* edge : FaceEdges(joined, *face)) {
            if (edge->TrimCount() > 1 && EdgeLength(*edge) > bound) {
                isConnected = true;
                break;
            }
        }
        (isConnected ? connected : isolated).push_back(fi);
    }

    if (connected.empty() && isolated.size() > 1) {
        const int seed = isolated.front();
        isolated.erase(isolated.begin());
        connected.push_back(seed);
        OrientByNearestInput(joined, *joined.Face(seed), inputs);
    }

    for (int ei = 0; ei < joined.EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = joined.Edge(ei);
        if (edge == nullptr || edge->TrimCount() != 2) {
            continue;
        }
        const ON_BrepTrim* trims[2] = {edge->Trim(0), edge->Trim(1)};
        ON_BrepFace* faces[2] = {nullptr, nullptr};
        ON_3dVector normals[2];
        ON_3dVector crosses[2];
        bool ok = true;
        for (int k = 0; k < 2 && ok; ++k) {
            faces[k] = trims[k] != nullptr ? trims[k]->Face() : nullptr;
            double u = 0.0;
            double v = 0.0;
            ON_3dVector direction;
            ON_3dPoint point;
            ok = faces[k] != nullptr && TrimMiddle(*trims[k], u, v, direction) &&
                 faces[k]->EvNormal(u, v, point, normals[k]);
            if (ok) {
                crosses[k] = ON_CrossProduct(normals[k], direction);
                if (faces[k]->m_bRev) {
                    normals[k] = -normals[k];
                }
            }
        }
        if (!ok || faces[0] == faces[1]) {
            continue;
        }
        if (ON_DotProduct(normals[0], normals[1]) < 0.0 && ON_DotProduct(crosses[0], crosses[1]) < 0.0) {
            OrientByNearestInput(joined, *faces[0], inputs);
            OrientByNearestInput(joined, *faces[1], inputs);
        }
    }

    for (const int fi : isolated) {
        ON_BrepFace* face = joined.Face(fi);
        bool toggled = false;
        for (const ON_BrepEdge* edge : FaceEdges(joined, *face)) {
            if (toggled) {
                break;
            }
            if (EdgeLength(*edge) <= bound || edge->TrimCount() == 0) {
                continue;
            }
            const ON_3dPoint edgePoint = edge->PointAt(edge->Domain().Mid());
            const ON_BrepTrim* trim = edge->Trim(0);
            double u = 0.0;
            double v = 0.0;
            ON_3dVector direction;
            ON_3dVector normal;
            if (trim == nullptr || !TrimMiddle(*trim, u, v, direction) || !OrientedNormal(*face, u, v, normal)) {
                continue;
            }
            double nearest = -1.0;
            ON_3dVector nearestNormal;
            for (const int ci : connected) {
                const ON_BrepFace* other = joined.Face(ci);
                double cu = 0.0;
                double cv = 0.0;
                ON_3dVector otherNormal;
                if (!other->GetClosestPoint(edgePoint, &cu, &cv) || !OrientedNormal(*other, cu, cv, otherNormal)) {
                    continue;
                }
                const double d = edgePoint.DistanceTo(other->PointAt(cu, cv));
                if (nearest < 0.0 || d < nearest) {
                    nearest = d;
                    nearestNormal = otherNormal;
                }
            }
            if (nearest >= 0.0 && nearest < bound && ON_DotProduct(normal, nearestNormal) < 0.0) {
                face->m_bRev = !face->m_bRev;
                toggled = true;
            }
        }
    }
}
