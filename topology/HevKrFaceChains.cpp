#include "topology/HevKrFaceChains.h"

#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONApproxConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// The matching point of a join is searched on the second trim above this gap.
constexpr double kMatchGap = 0.001;
// Relative parameter extent above which a trim is not a parameter line.
constexpr double kIsoExtent = 0.001;

Krx3DVector ToVector(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }

// The trim of the edge on the face (the last one in trim order).
const ON_BrepTrim* TrimOnFace(const ON_BrepEdge* edge, const ON_BrepFace* face) {
    const ON_BrepTrim* found = nullptr;
    for (int i = 0; i < edge->TrimCount(); ++i) {
        const ON_BrepTrim* trim = edge->Trim(i);
        if (trim != nullptr && trim->Face() == face) {
            found = trim;
        }
    }
    return found;
}

void FaceDomain(const ON_BrepFace* face, double domain[4]) {
    const ON_Interval u = face->Domain(0);
    const ON_Interval v = face->Domain(1);
    domain[0] = u[0];
    domain[1] = u[1];
    domain[2] = v[0];
    domain[3] = v[1];
}

// Whether the trim is not a parameter line of its face.
bool IsOblique(const ON_BrepFace* face, const ON_BrepTrim* trim) {
    double domain[4];
    FaceDomain(face, domain);
    double uExtent = domain[1] - domain[0];
    double vExtent = domain[3] - domain[2];
    if (!(uExtent > 0.001)) {
        uExtent = 1.0;
    }
    if (!(vExtent > 0.001)) {
        vExtent = 1.0;
    }
    const ON_BoundingBox& box = trim->m_pbox;
    const double du = (box.m_max.x - box.m_min.x) / uExtent;
    const double dv = (box.m_max.y - box.m_min.y) / vExtent;
    return dv > kIsoExtent && du > kIsoExtent;
}

bool SurfacePoint(const ON_BrepFace* face, const ON_BrepTrim* trim, double t, ON_3dPoint& point) {
    const ON_3dPoint uv = trim->PointAt(t);
    return face->EvPoint(uv.x, uv.y, point);
}

double EdgeLength(const ON_BrepEdge* edge) {
    double length = 0.0;
    if (edge == nullptr || !edge->GetLength(&length, 1e-8)) {
        return 0.0;
    }
    return length;
}

// One adjacency: two faces across one edge.
struct Record {
    const ON_BrepFace* first;
    const ON_BrepFace* second;
    GeometryRef<ON_BrepEdge> edge;
};

int FindRecordWithFirst(const std::vector<Record>& records, const ON_BrepFace* face, std::size_t from = 0) {
    for (std::size_t i = from; i < records.size(); ++i) {
        if (records[i].first == face) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindRecordWithSecond(const std::vector<Record>& records, const ON_BrepFace* face) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].second == face) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindRecordWithEdge(const std::vector<Record>& records, const ON_BrepEdge* edge) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].edge.Get() == edge) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// First derivative of the edge at the vertex, pointing away from it.
bool DerivativeAwayFrom(const ON_BrepEdge* edge, int vertexIndex, Krx3DVector& out) {
    const ON_Interval domain = edge->Domain();
    ON_3dPoint p;
    ON_3dVector d;
    const bool atStart = edge->m_vi[0] == vertexIndex;
    if (!edge->Ev1Der(atStart ? domain[0] : domain[1], p, d)) {
        return false;
    }
    out = atStart ? ToVector(d) : -ToVector(d);
    return true;
}

// Whether the record's edge points against both other recorded edges at one
// of its vertices where exactly three edges meet.
bool IsBranch(const ON_Brep* brep, const std::vector<Record>& records, std::size_t index) {
    const ON_BrepEdge* edge = records[index].edge.Get();
    for (int end = 0; end < 2; ++end) {
        const int vi = edge->m_vi[end];
        const ON_BrepVertex* vertex = brep->Vertex(vi);
        if (vertex == nullptr || vertex->EdgeCount() != 3) {
            continue;
        }
        std::vector<const ON_BrepEdge*> others;
        for (int k = 0; k < vertex->EdgeCount(); ++k) {
            const ON_BrepEdge* other = brep->Edge(vertex->m_ei[k]);
            if (other != nullptr && other != edge) {
                others.push_back(other);
            }
        }
        if (others.size() != 2 || FindRecordWithEdge(records, others[0]) < 0 ||
            FindRecordWithEdge(records, others[1]) < 0) {
            continue;
        }
        Krx3DVector mine, a, b;
        if (!DerivativeAwayFrom(edge, vi, mine) || !DerivativeAwayFrom(others[0], vi, a) ||
            !DerivativeAwayFrom(others[1], vi, b)) {
            continue;
        }
        if (mine.Dot(a) < 0.0 && mine.Dot(b) < 0.0) {
            return true;
        }
    }
    return false;
}

// Join values of one classified pair.
struct Join {
    int orientation1 = 1;
    int orientation2 = 1;
    int continuityClass = 0;
    int direction1 = 1;
    int direction2 = 1;
    int iso = 0;
};

struct Tolerances {
    double distance;
    double angle;
    double third;
    int sideMode;
    bool flag;
};

Join Classify(const ON_BrepFace* a, const ON_BrepFace* b, const ON_BrepEdge* edge, const Tolerances& tol,
              int directionA, int directionB) {
    Join join;
    // Direction flags are left as they were when the join cannot be classified.
    join.direction1 = directionA;
    join.direction2 = directionB;
    ClassifyEdgeContinuity(a, b, edge, join.orientation1, join.orientation2, join.continuityClass, join.direction1,
                           join.direction2, join.iso, tol.flag, tol.distance, tol.angle, tol.third, tol.sideMode, 2);
    return join;
}

int LoneFaceDirection(const ON_Surface* surface) {
    const int first = surface->Degree(0) + 1;
    const int second = surface->Degree(1) + 1;
    const double tolerance = std::ldexp(1.0, -32);
    const bool quadric = surface->IsSphere(tolerance) || surface->IsCylinder(tolerance) ||
                         surface->IsCone(tolerance) || surface->IsTorus(tolerance);
    if ((first == 2 && second > first) || (first <= 1 && (second > 1 || quadric))) {
        return 0;
    }
    return 1;
}

}  // namespace

int GetTrimDomainSide(const double domain[4], const ON_BrepTrim* trim, int& directionFlag, int) {
    if (trim == nullptr || domain == nullptr) {
        return -2;
    }
    const ON_BoundingBox& box = trim->m_pbox;
    const double corners[4][2] = {
        {domain[0], domain[2]}, {domain[1], domain[2]}, {domain[1], domain[3]}, {domain[0], domain[3]}};
    double distance[4];
    for (int i = 0; i < 4; ++i) {
        const double toMin = std::hypot(corners[i][0] - box.m_min.x, corners[i][1] - box.m_min.y);
        const double toMax = std::hypot(corners[i][0] - box.m_max.x, corners[i][1] - box.m_max.y);
        distance[i] = std::min(toMin, toMax);
    }
    // Sides in order: V start, U start, U end, V end; ties go to the earlier.
    const double scores[4] = {distance[0] + distance[1], distance[0] + distance[3], distance[1] + distance[2],
                              distance[2] + distance[3]};
    static const int flags[4] = {0, 1, 1, 0};
    static const int sides[4] = {-1, -1, 1, 1};
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (scores[i] < scores[best]) {
            best = i;
        }
    }
    directionFlag = flags[best];
    return sides[best];
}

int ClassifyEdgeContinuity(const ON_BrepFace* face1, const ON_BrepFace* face2, const ON_BrepEdge* edge,
                           int& orientation1, int& orientation2, int& continuityClass, int& directionFlag1,
                           int& directionFlag2, int& isoFlags, bool, double distanceTolerance,
                           double angleTolerance, double thirdTolerance, int sideMode, int samples) {
    orientation1 = 1;
    orientation2 = 1;
    continuityClass = 0;
    isoFlags = 0;
    if (edge == nullptr || face1 == nullptr || face2 == nullptr) {
        return 1;
    }
    const ON_BrepTrim* t1 = TrimOnFace(edge, face1);
    const ON_BrepTrim* t2 = TrimOnFace(edge, face2);
    // A trim without its 2-D curve cannot be followed: as good as missing.
    if (t1 == nullptr || t2 == nullptr || t1->TrimCurveOf() == nullptr || t2->TrimCurveOf() == nullptr) {
        return 1;
    }
    isoFlags = (IsOblique(face1, t1) ? 1 : 0) + (IsOblique(face2, t2) ? 2 : 0);
    const ON_Surface* surface2 = face2->SurfaceOf();
    if (face1->SurfaceOf() == nullptr || surface2 == nullptr) {
        return 1;
    }
    double domain1[4];
    double domain2[4];
    FaceDomain(face1, domain1);
    FaceDomain(face2, domain2);
    orientation1 = GetTrimDomainSide(domain1, t1, directionFlag1, sideMode);
    orientation2 = -GetTrimDomainSide(domain2, t2, directionFlag2, sideMode);

    const int n = std::max(samples, 2);
    const ON_Interval d1 = t1->Domain();
    const ON_Interval d2 = t2->Domain();
    HevKrRefPtr<KrxNurbsPCurve> pcurve;
    bool pcurveTried = false;
    double largestGap = 0.0;
    double largestAngle = 0.0;
    for (int i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / (n - 1);
        const double s = (1.0 - f) * d1[0] + f * d1[1];
        // The second trim runs against the first.
        double r = (1.0 - f) * d2[1] + f * d2[0];
        ON_3dPoint a;
        ON_3dPoint b;
        if (!SurfacePoint(face1, t1, s, a) || !SurfacePoint(face2, t2, r, b)) {
            continue;
        }
        double gap = a.DistanceTo(b);
        if (gap > kMatchGap) {
            if (!pcurveTried) {
                pcurveTried = true;
                const ON_Curve* c2 = t2->TrimCurveOf();
                const ON_Interval real = t2->ProxyCurveDomain();
                pcurve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
                    ONCurvesToPCurve(c2, surface2, &real, true, nullptr, nullptr, true));
            }
            if (pcurve) {
                double foot = t2->RealCurveParameter(r);
                const double distance = PointCurveDistance(pcurve.Get(), Krx3DPoint(a.x, a.y, a.z), foot, true, 0.0);
                if (distance >= 0.0) {
                    gap = distance;
                    r = t2->ThisCurveParameter(foot);
                }
            }
        }
        ON_3dVector tangent;
        ON_3dVector into1;
        ON_3dVector into2;
        if (t1->Get3dVectorIntoFace(s, &tangent, &into1) && t2->Get3dVectorIntoFace(r, &tangent, &into2)) {
            largestAngle = std::max(largestAngle, ToVector(into1).LineAngleTo(ToVector(into2)));
        }
        largestGap = std::max(largestGap, gap);
    }
    if (largestGap > distanceTolerance) {
        continuityClass = -1;
    } else if (largestAngle > angleTolerance) {
        continuityClass = 0;
    } else {
        continuityClass = thirdTolerance < 1.0 ? 2 : 3;
    }
    return 0;
}

void MeasureEdgeGapAndAngle(const ON_Surface* surface1, const ON_Surface* surface2, const ON_Curve* curve,
                            double& gap, double& angle, double& third) {
    gap = -1.0;
    angle = -1.0;
    third = -1.0;
    if (surface1 == nullptr || surface2 == nullptr || curve == nullptr) {
        return;
    }
    const ON_Interval domain = curve->Domain();
    for (int i = 0; i <= 4; ++i) {
        const double t = domain[0] + i / 4.0 * (domain[1] - domain[0]);
        const ON_3dPoint p = curve->PointAt(t);
        double u1 = 0.0, v1 = 0.0, u2 = 0.0, v2 = 0.0;
        if (!surface1->GetClosestPoint(p, &u1, &v1) || !surface2->GetClosestPoint(p, &u2, &v2)) {
            continue;
        }
        ON_3dPoint p1, p2;
        ON_3dVector n1, n2;
        if (!surface1->EvNormal(u1, v1, p1, n1) || !surface2->EvNormal(u2, v2, p2, n2)) {
            continue;
        }
        gap = std::max(gap, p1.DistanceTo(p2));
        angle = std::max(angle, ToVector(n1).LineAngleTo(ToVector(n2)));
    }
}

void GetCreaseEdges(const GeometryRef<ON_Brep>& brep, std::vector<GeometryRef<ON_BrepEdge>>& out, double gapBound,
                    double angleBound) {
    out.clear();
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    GetBrepEdges(brep, edges);
    for (GeometryRef<ON_BrepEdge>& edge : edges) {
        if (edge->TrimCount() != 2 || edge->Trim(0) == nullptr || edge->Trim(1) == nullptr) {
            continue;
        }
        const ON_BrepFace* f1 = edge->Trim(0)->Face();
        const ON_BrepFace* f2 = edge->Trim(1)->Face();
        if (f1 == nullptr || f2 == nullptr || edge->EdgeCurveOf() == nullptr) {
            continue;
        }
        double gap = -1.0, angle = -1.0, third = -1.0;
        MeasureEdgeGapAndAngle(f1, f2, edge.Get(), gap, angle, third);
        // Strict on both sides: an edge at either bound is not a crease.
        if (gap >= 0.0 && gap < gapBound && angle > angleBound) {
            out.push_back(std::move(edge));
        }
    }
}

void GetFaceChain(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& inputFaces,
                  std::vector<GeometryRef<ON_BrepFace>>& faces, std::vector<GeometryRef<ON_Surface>>& surfaces,
                  std::vector<int>& orientations, std::vector<int>& continuityClasses,
                  std::vector<int>& directionFlags, bool& closed, std::vector<int>& isoFlags, bool flag,
                  double distanceTolerance, double angleTolerance, double thirdTolerance, int sideMode, int) {
    faces.clear();
    surfaces.clear();
    orientations.clear();
    continuityClasses.clear();
    directionFlags.clear();
    isoFlags.clear();
    closed = false;
    if (!brep) {
        return;
    }
    const Tolerances tol{distanceTolerance, angleTolerance, thirdTolerance, sideMode, flag};

    std::vector<GeometryRef<ON_BrepFace>> faceList;
    const bool fromBrep = inputFaces.empty();
    if (fromBrep) {
        GetBrepFaces(brep, faceList);
    } else {
        faceList = inputFaces;
    }
    // The outputs share the brep's node.
    auto faceRef = [&](const ON_BrepFace* face) {
        return GeometryRef<ON_BrepFace>::Share(const_cast<ON_BrepFace*>(face), brep);
    };
    auto surfaceRef = [&](const ON_BrepFace* face) {
        return GeometryRef<ON_Surface>::Share(const_cast<ON_Surface*>(face->SurfaceOf()), brep);
    };

    if (faceList.size() == 1) {
        const ON_BrepFace* face = faceList[0].Get();
        if (face != nullptr && face->SurfaceOf() != nullptr) {
            faces.push_back(faceRef(face));
            surfaces.push_back(surfaceRef(face));
            orientations.push_back(1);
            directionFlags.push_back(LoneFaceDirection(face->SurfaceOf()));
        }
        return;
    }

    // Adjacency records, one per pair of faces (the longer shared edge).
    std::vector<Record> records;
    {
        std::vector<GeometryRef<ON_BrepEdge>> edges;
        GetBrepEdges(brep, edges);
        for (GeometryRef<ON_BrepEdge>& edge : edges) {
            if (edge->TrimCount() != 2 || edge->Trim(0) == nullptr || edge->Trim(1) == nullptr) {
                continue;
            }
            const ON_BrepFace* f1 = edge->Trim(0)->Face();
            const ON_BrepFace* f2 = edge->Trim(1)->Face();
            // A trim outside any face (no loop) joins nothing.
            if (f1 == nullptr || f2 == nullptr) {
                continue;
            }
            const int withFirst = FindRecordWithFirst(records, f1);
            const int withSecond = FindRecordWithSecond(records, f2);
            if (withFirst >= 0 && withFirst == withSecond) {
                Record& record = records[static_cast<std::size_t>(withFirst)];
                if (EdgeLength(edge.Get()) > EdgeLength(record.edge.Get())) {
                    record.edge = std::move(edge);
                }
            } else {
                records.push_back(Record{f1, f2, std::move(edge)});
            }
        }
    }
    // Branch pruning.
    for (std::size_t i = 0; i < records.size();) {
        if (IsBranch(brep.Get(), records, i)) {
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Chain ends: faces of the list named by exactly one record.
    bool hasEnd = false;
    for (const GeometryRef<ON_BrepFace>& face : faceList) {
        int count = 0;
        for (const Record& record : records) {
            count += (record.first == face.Get() ? 1 : 0) + (record.second == face.Get() ? 1 : 0);
        }
        if (count == 1) {
            hasEnd = true;
        }
    }
    if (records.empty()) {
        if (!fromBrep) {
            for (const GeometryRef<ON_BrepFace>& face : faceList) {
                if (!face || face->SurfaceOf() == nullptr) {
                    continue;
                }
                faces.push_back(faceRef(face.Get()));
                surfaces.push_back(surfaceRef(face.Get()));
                orientations.push_back(1);
                directionFlags.push_back(1);
                isoFlags.push_back(1);
                continuityClasses.push_back(-1);
            }
        }
        return;
    }

    // Start at the first record; a ring is cut open at a record of its head.
    const ON_BrepFace* head = records[0].first;
    GeometryRef<ON_BrepEdge> closingEdge;
    if (!hasEnd) {
        closed = true;
        int cut = -1;
        for (std::size_t i = records.size(); i-- > 1;) {
            if (records[i].first == head) {
                cut = static_cast<int>(i);
                break;
            }
        }
        if (cut < 0) {
            cut = FindRecordWithSecond(records, head);
        }
        if (cut >= 0) {
            closingEdge = records[static_cast<std::size_t>(cut)].edge;
            records.erase(records.begin() + cut);
        }
    }
    const ON_BrepFace* tail = records[0].second;
    const ON_BrepFace* firstTail = tail;
    {
        const Join join = Classify(head, tail, records[0].edge.Get(), tol, 1, 1);
        if (head->SurfaceOf() != nullptr) {
            faces.push_back(faceRef(head));
            surfaces.push_back(surfaceRef(head));
            orientations.push_back(join.orientation1);
            directionFlags.push_back(join.direction1);
        }
        if (tail->SurfaceOf() != nullptr) {
            faces.push_back(faceRef(tail));
            surfaces.push_back(surfaceRef(tail));
            orientations.push_back(join.orientation2);
            directionFlags.push_back(join.direction2);
        }
        continuityClasses.push_back(join.continuityClass);
        isoFlags.push_back(join.iso);
        records.erase(records.begin());
    }

    // Grow at the tail.
    const ON_BrepFace* beforeTail = head;
    while (!records.empty()) {
        int index = FindRecordWithFirst(records, tail);
        const ON_BrepFace* partner = nullptr;
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].second;
        } else {
            index = FindRecordWithSecond(records, tail);
            if (index < 0) {
                break;
            }
            partner = records[static_cast<std::size_t>(index)].first;
        }
        if (partner != nullptr && partner != beforeTail) {
            const Join join = Classify(tail, partner, records[static_cast<std::size_t>(index)].edge.Get(), tol, 1, 1);
            if (partner->SurfaceOf() != nullptr) {
                faces.push_back(faceRef(partner));
                surfaces.push_back(surfaceRef(partner));
                orientations.push_back(join.orientation2);
                continuityClasses.push_back(join.continuityClass);
                isoFlags.push_back(join.iso);
                directionFlags.push_back(join.direction2);
            }
            beforeTail = tail;
            tail = partner;
        }
        records.erase(records.begin() + index);
    }

    // Grow at the head.
    // The face after the head is the tail of the first join.
    const ON_BrepFace* afterHead = firstTail;
    while (!records.empty()) {
        int index = FindRecordWithFirst(records, head);
        const ON_BrepFace* partner = nullptr;
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].second;
        } else {
            index = FindRecordWithSecond(records, head);
            if (index < 0) {
                break;
            }
            partner = records[static_cast<std::size_t>(index)].first;
        }
        if (partner != nullptr && partner != afterHead) {
            const Join join = Classify(partner, head, records[static_cast<std::size_t>(index)].edge.Get(), tol, 1, 1);
            if (partner->SurfaceOf() != nullptr) {
                faces.insert(faces.begin(), faceRef(partner));
                surfaces.insert(surfaces.begin(), surfaceRef(partner));
                orientations.insert(orientations.begin(), join.orientation1);
                continuityClasses.insert(continuityClasses.begin(), join.continuityClass);
                isoFlags.insert(isoFlags.begin(), join.iso);
                directionFlags.insert(directionFlags.begin(), join.direction1);
            }
            afterHead = head;
            head = partner;
        }
        records.erase(records.begin() + index);
    }

    // The join that closes a ring.
    if (closingEdge && !faces.empty()) {
        const Join join = Classify(faces.back().Get(), faces.front().Get(), closingEdge.Get(), tol, 1, 1);
        continuityClasses.push_back(join.continuityClass);
        isoFlags.push_back(join.iso);
    }
}
