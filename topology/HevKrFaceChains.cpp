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
#include <unordered_map>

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
    bool live = true;
};

// The adjacency records with the lookups the chain walk asks for, each in
// constant (amortised) time. Records are appended while the brep's edges are
// read and afterwards only removed (removal keeps the order of the rest), so
// "the first record that names this face" is the first live entry of the
// face's list, found by a cursor that only moves forward. Faces and edges are
// keyed by their index in the brep; a face or edge whose index does not lead
// back to it is keyed through a map.
class Records {
public:
    explicit Records(const ON_Brep& brep)
        : brep_(brep),
          firstAsFirst_(static_cast<std::size_t>(brep.m_F.Count()), -1),
          firstAsSecond_(static_cast<std::size_t>(brep.m_F.Count()), -1),
          edgeRecord_(static_cast<std::size_t>(brep.m_E.Count()), -1) {
        records_.reserve(static_cast<std::size_t>(brep.m_E.Count()));
    }

    // Reading the edges: when the first record whose first face is f1 is
    // also the first whose second face is f2 (nothing is removed yet), the
    // record keeps the longer edge; otherwise a record is appended.
    void Add(const ON_BrepFace* f1, const ON_BrepFace* f2, GeometryRef<ON_BrepEdge> edge) {
        const std::size_t a = AddFaceKey(f1);
        const std::size_t b = AddFaceKey(f2);
        const int withFirst = firstAsFirst_[a];
        if (withFirst >= 0 && withFirst == firstAsSecond_[b]) {
            Record& record = records_[static_cast<std::size_t>(withFirst)];
            if (EdgeLength(edge.Get()) > EdgeLength(record.edge.Get())) {
                SetEdgeRecord(record.edge.Get(), -1);
                SetEdgeRecord(edge.Get(), withFirst);
                record.edge = std::move(edge);
            }
            return;
        }
        const int index = static_cast<int>(records_.size());
        if (withFirst < 0) {
            firstAsFirst_[a] = index;
        }
        if (firstAsSecond_[b] < 0) {
            firstAsSecond_[b] = index;
        }
        SetEdgeRecord(edge.Get(), index);
        records_.push_back(Record{f1, f2, std::move(edge)});
        keys_.push_back({a, b});
    }

    // Ends the reading: lists, per face, the records naming it as first and
    // as second face, in record order.
    void Index() {
        const std::size_t faceCount = firstAsFirst_.size();
        live_ = records_.size();
        asFirst_.Build(faceCount, keys_, true);
        asSecond_.Build(faceCount, keys_, false);
    }

    std::size_t Size() const { return records_.size(); }
    std::size_t LiveCount() const { return live_; }
    const Record& operator[](std::size_t index) const { return records_[index]; }

    void Remove(std::size_t index) {
        Record& record = records_[index];
        if (!record.live) {
            return;
        }
        record.live = false;
        --live_;
        if (EdgeRecord(record.edge.Get()) == static_cast<int>(index)) {
            SetEdgeRecord(record.edge.Get(), -1);
        }
    }

    // Whether a live record holds the edge found at this index of the brep's
    // edges (read without touching the edge while the index keys it).
    bool HasEdgeAt(int index, const ON_BrepEdge* edge) const {
        if (index >= 0 && static_cast<std::size_t>(index) < edgeRecord_.size()) {
            const int record = edgeRecord_[static_cast<std::size_t>(index)];
            if (record >= 0 && records_[static_cast<std::size_t>(record)].edge.Get() == edge) {
                return true;
            }
        }
        // An edge is keyed by its index only where that index leads back to
        // it (the slot of its own place); any other is in the map.
        if (otherEdges_.empty()) {
            return false;
        }
        const auto found = otherEdges_.find(edge);
        return found != otherEdges_.end() && found->second >= 0;
    }

    // The first live record whose first (second) face is the face; -1 when
    // there is none.
    int FirstWithFirst(const ON_BrepFace* face) { return asFirst_.FirstLive(FaceKey(face), records_); }
    int FirstWithSecond(const ON_BrepFace* face) { return asSecond_.FirstLive(FaceKey(face), records_); }

    // The last live record after `after` whose first face is the face; -1
    // when there is none.
    int LastWithFirstAfter(const ON_BrepFace* face, std::size_t after) const {
        return asFirst_.LastLiveAfter(FaceKey(face), after, records_);
    }

    // The first live record; -1 when none is left.
    int Front() {
        while (front_ < records_.size() && !records_[front_].live) {
            ++front_;
        }
        return front_ < records_.size() ? static_cast<int>(front_) : -1;
    }

    // How many live records name the face (a record naming it twice counts
    // twice).
    int CountNaming(const ON_BrepFace* face) const {
        const std::size_t key = FaceKey(face);
        return asFirst_.CountLive(key, records_) + asSecond_.CountLive(key, records_);
    }

private:
    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

    // Record indices grouped by face key, each group in record order, with a
    // cursor per group past its removed front entries.
    struct Lists {
        std::vector<std::size_t> begin;  // per key, and one past the last key
        std::vector<std::size_t> entries;
        std::vector<std::size_t> cursor;

        void Build(std::size_t faceCount, const std::vector<std::pair<std::size_t, std::size_t>>& keys, bool first) {
            std::size_t keyCount = faceCount;
            for (const auto& k : keys) {
                keyCount = std::max(keyCount, (first ? k.first : k.second) + 1);
            }
            begin.assign(keyCount + 1, 0);
            for (const auto& k : keys) {
                ++begin[(first ? k.first : k.second) + 1];
            }
            for (std::size_t i = 0; i < keyCount; ++i) {
                begin[i + 1] += begin[i];
            }
            cursor.assign(begin.begin(), begin.end() - 1);
            entries.resize(keys.size());
            std::vector<std::size_t> fill(cursor);
            for (std::size_t r = 0; r < keys.size(); ++r) {
                entries[fill[first ? keys[r].first : keys[r].second]++] = r;
            }
        }

        int FirstLive(std::size_t key, const std::vector<Record>& records) {
            if (key >= cursor.size()) {
                return -1;
            }
            std::size_t& at = cursor[key];
            while (at < begin[key + 1] && !records[entries[at]].live) {
                ++at;
            }
            return at < begin[key + 1] ? static_cast<int>(entries[at]) : -1;
        }

        int LastLiveAfter(std::size_t key, std::size_t after, const std::vector<Record>& records) const {
            if (key >= cursor.size()) {
                return -1;
            }
            for (std::size_t at = begin[key + 1]; at-- > begin[key];) {
                if (entries[at] <= after) {
                    break;
                }
                if (records[entries[at]].live) {
                    return static_cast<int>(entries[at]);
                }
            }
            return -1;
        }

        int CountLive(std::size_t key, const std::vector<Record>& records) const {
            if (key >= cursor.size()) {
                return 0;
            }
            int count = 0;
            for (std::size_t at = cursor[key]; at < begin[key + 1]; ++at) {
                count += records[entries[at]].live ? 1 : 0;
            }
            return count;
        }
    };

    // The face's key: its index when that leads back to it, else a key past
    // the brep's faces; kNoKey for a face no record names.
    std::size_t FaceKey(const ON_BrepFace* face) const {
        if (face == nullptr) {
            return kNoKey;
        }
        const int index = face->m_face_index;
        if (index >= 0 && index < brep_.m_F.Count() && brep_.Face(index) == face) {
            return static_cast<std::size_t>(index);
        }
        const auto found = otherFaces_.find(face);
        return found != otherFaces_.end() ? found->second : kNoKey;
    }
    // The same, making a key for a face met for the first time.
    std::size_t AddFaceKey(const ON_BrepFace* face) {
        const std::size_t known = FaceKey(face);
        if (known != kNoKey) {
            return known;
        }
        const std::size_t key = firstAsFirst_.size();
        firstAsFirst_.push_back(-1);
        firstAsSecond_.push_back(-1);
        otherFaces_.emplace(face, key);
        return key;
    }

    bool EdgeSlot(const ON_BrepEdge* edge, std::size_t& slot) const {
        const int index = edge->m_edge_index;
        if (index >= 0 && index < brep_.m_E.Count() && brep_.Edge(index) == edge) {
            slot = static_cast<std::size_t>(index);
            return true;
        }
        return false;
    }
    int EdgeRecord(const ON_BrepEdge* edge) const {
        std::size_t slot = 0;
        if (EdgeSlot(edge, slot)) {
            return edgeRecord_[slot];
        }
        const auto found = otherEdges_.find(edge);
        return found != otherEdges_.end() ? found->second : -1;
    }
    void SetEdgeRecord(const ON_BrepEdge* edge, int record) {
        std::size_t slot = 0;
        if (EdgeSlot(edge, slot)) {
            edgeRecord_[slot] = record;
        } else if (record >= 0) {
            otherEdges_[edge] = record;
        } else {
            otherEdges_.erase(edge);
        }
    }

    const ON_Brep& brep_;
    std::vector<Record> records_;
    std::vector<std::pair<std::size_t, std::size_t>> keys_;  // per record: keys of its first and second face
    std::vector<int> firstAsFirst_;
    std::vector<int> firstAsSecond_;
    std::unordered_map<const ON_BrepFace*, std::size_t> otherFaces_;
    // The live record holding each edge (an edge is in one record at most).
    std::vector<int> edgeRecord_;
    std::unordered_map<const ON_BrepEdge*, int> otherEdges_;
    Lists asFirst_;
    Lists asSecond_;
    std::size_t live_ = 0;
    std::size_t front_ = 0;
};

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
bool IsBranch(const ON_Brep* brep, const Records& records, std::size_t index) {
    const ON_BrepEdge* edge = records[index].edge.Get();
    for (int end = 0; end < 2; ++end) {
        const int vi = edge->m_vi[end];
        const ON_BrepVertex* vertex = brep->Vertex(vi);
        if (vertex == nullptr || vertex->EdgeCount() != 3) {
            continue;
        }
        // The vertex's other edges, with their indices (up to three).
        const ON_BrepEdge* others[3];
        int otherIndex[3];
        int count = 0;
        for (int k = 0; k < vertex->EdgeCount(); ++k) {
            const ON_BrepEdge* other = brep->Edge(vertex->m_ei[k]);
            if (other != nullptr && other != edge) {
                others[count] = other;
                otherIndex[count] = vertex->m_ei[k];
                ++count;
            }
        }
        if (count != 2 || !records.HasEdgeAt(otherIndex[0], others[0]) ||
            !records.HasEdgeAt(otherIndex[1], others[1])) {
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
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    GetBrepEdges(brep, edges);
    Records records(*brep);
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
        records.Add(f1, f2, std::move(edge));
    }
    records.Index();
    // Branch pruning, in record order: a removed record no longer counts for
    // the records after it.
    for (std::size_t i = 0; i < records.Size(); ++i) {
        if (IsBranch(brep.Get(), records, i)) {
            records.Remove(i);
        }
    }
    // Chain ends: faces of the list named by exactly one record.
    bool hasEnd = false;
    for (const GeometryRef<ON_BrepFace>& face : faceList) {
        if (records.CountNaming(face.Get()) == 1) {
            hasEnd = true;
            break;
        }
    }
    // No join: the listed faces each alone (none when they came from the brep).
    auto outputUnjoined = [&]() {
        closed = false;
        if (fromBrep) {
            return;
        }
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
    };
    if (records.LiveCount() == 0) {
        outputUnjoined();
        return;
    }

    // Start at the first record; a ring is cut open at a record of its head.
    const ON_BrepFace* head = records[static_cast<std::size_t>(records.Front())].first;
    GeometryRef<ON_BrepEdge> closingEdge;
    if (!hasEnd) {
        closed = true;
        const std::size_t front = static_cast<std::size_t>(records.Front());
        int cut = records.LastWithFirstAfter(head, front);
        if (cut < 0) {
            cut = records.FirstWithSecond(head);
        }
        if (cut >= 0) {
            closingEdge = records[static_cast<std::size_t>(cut)].edge;
            records.Remove(static_cast<std::size_t>(cut));
        }
    }
    const int start = records.Front();
    if (start < 0) {
        // The only record was the seam of the head's own surface, which joins
        // no two faces: as when there is no record at all.
        outputUnjoined();
        return;
    }
    const Record& first = records[static_cast<std::size_t>(start)];
    const ON_BrepFace* tail = first.second;
    const ON_BrepFace* firstTail = tail;
    {
        const Join join = Classify(head, tail, first.edge.Get(), tol, 1, 1);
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
        records.Remove(static_cast<std::size_t>(start));
    }

    // The next record of an end of the chain: the first naming it as first
    // face (the partner is its second face), else the first naming it as
    // second face; -1 when none.
    auto nextRecord = [&](const ON_BrepFace* end, const ON_BrepFace*& partner) {
        int index = records.FirstWithFirst(end);
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].second;
            return index;
        }
        index = records.FirstWithSecond(end);
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].first;
        }
        return index;
    };

    // Grow at the tail.
    const ON_BrepFace* beforeTail = head;
    while (records.LiveCount() > 0) {
        const ON_BrepFace* partner = nullptr;
        const int index = nextRecord(tail, partner);
        if (index < 0) {
            break;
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
        records.Remove(static_cast<std::size_t>(index));
    }

    // Grow at the head. What goes in front of the chain is gathered nearest
    // first and put in front once, reversed.
    std::vector<GeometryRef<ON_BrepFace>> frontFaces;
    std::vector<GeometryRef<ON_Surface>> frontSurfaces;
    std::vector<int> frontOrientations, frontClasses, frontIso, frontDirections;
    // The face after the head is the tail of the first join.
    const ON_BrepFace* afterHead = firstTail;
    while (records.LiveCount() > 0) {
        const ON_BrepFace* partner = nullptr;
        const int index = nextRecord(head, partner);
        if (index < 0) {
            break;
        }
        if (partner != nullptr && partner != afterHead) {
            const Join join = Classify(partner, head, records[static_cast<std::size_t>(index)].edge.Get(), tol, 1, 1);
            if (partner->SurfaceOf() != nullptr) {
                frontFaces.push_back(faceRef(partner));
                frontSurfaces.push_back(surfaceRef(partner));
                frontOrientations.push_back(join.orientation1);
                frontClasses.push_back(join.continuityClass);
                frontIso.push_back(join.iso);
                frontDirections.push_back(join.direction1);
            }
            afterHead = head;
            head = partner;
        }
        records.Remove(static_cast<std::size_t>(index));
    }
    auto prepend = [](auto& list, auto& front) {
        if (front.empty()) {
            return;
        }
        std::reverse(front.begin(), front.end());
        front.insert(front.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list.swap(front);
    };
    prepend(faces, frontFaces);
    prepend(surfaces, frontSurfaces);
    prepend(orientations, frontOrientations);
    prepend(continuityClasses, frontClasses);
    prepend(isoFlags, frontIso);
    prepend(directionFlags, frontDirections);

    // The join that closes a ring.
    if (closingEdge && !faces.empty()) {
        const Join join = Classify(faces.back().Get(), faces.front().Get(), closingEdge.Get(), tol, 1, 1);
        continuityClasses.push_back(join.continuityClass);
        isoFlags.push_back(join.iso);
    }
}
