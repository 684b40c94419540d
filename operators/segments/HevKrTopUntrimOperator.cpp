#include "operators/segments/HevKrTopUntrimOperator.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrAdapterRoutines.h"
#include "operators/profile/HevKrTopUntrimOperatorImpl.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "operators/surfaces/HevKrTopDesignEdgeJournal.h"
#include "operators/surfaces/HevKrFindNearestSide.h"
#include "operators/surfaces/HevKrHFillTopOperator305.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>
#include <limits>

namespace {

// How far an untrim or keep edge may lie from the face's surface: the
// tolerance of the edge-based untrim.
constexpr double kOnSurfaceTolerance = 0.01;

// The fill's settings: first run, relimited rerun, rerun on the face.
constexpr double kFillTolerance = 0.001;
constexpr double kFillAngle = 0.001745329252;         // 0.1 degree
constexpr double kFillRetryTolerance = 0.01;
constexpr double kFillRetryAngle = 0.00872664626;     // 0.5 degree
constexpr double kFillCurvatureTolerance = 0.1;
constexpr double kFillFourthTolerance = 0.1;
constexpr int kFillNoJoinStatus = 2;
constexpr int kFillNoPatchStatus = 9;

// Joining the edges of a side.
constexpr double kJoinTolerance = 0.01;
constexpr double kJoinSecondTolerance = 0.001;
// Filing the edges under the sides of the domain: the squared (u, v)
// distance within which end points coincide.
constexpr double kSideEndTolerance = 1e-8;
// Splitting the joined boundary loop at its corners.
constexpr double kCornerAngle = 0.00872664626;  // 0.5 degree
constexpr double kCornerDistance = 0.01;

HevKrRefPtr<HevKrTopFace> OnlyFaceOf(HevKrTopFactory* factory, const HevKrRefPtr<HevKrTopObject>& object) {
    if (!object) {
        return nullptr;
    }
    if (HevKrRefPtr<HevKrTopFace> face = object) {
        return face;
    }
    HevKrRefPtr<HevKrTopBody> body = object;
    if (!body) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    factory->GetFaces(body, faces);
    return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
}

// The object's only face into `result`; false, `result` untouched, when it
// has none or several.
bool TakeOnlyFace(HevKrTopFactory* factory, const HevKrRefPtr<HevKrTopObject>& object,
                  HevKrRefPtr<HevKrTopFace>& result) {
    HevKrRefPtr<HevKrTopFace> face = OnlyFaceOf(factory, object);
    if (!face) {
        return false;
    }
    result = face;
    return true;
}

HevKrRefPtr<HevKrTopObject> EdgeBody(HevKrTopFactory* factory, const HevKrRefPtr<HevKrTopEdge>& edge) {
    return HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge), 1));
}

// One body of the edges, joined; null when they do not join.
HevKrRefPtr<HevKrTopObject> JoinEdges(HevKrTopFactory* factory, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const auto& edge : edges) {
        if (HevKrRefPtr<HevKrTopObject> body = EdgeBody(factory, edge)) {
            bodies.push_back(body);
        }
    }
    if (bodies.empty()) {
        return nullptr;
    }
    if (bodies.size() == 1) {
        return bodies[0];
    }
    HevKrTopAssembleOperator assemble(bodies, nullptr);
    assemble.SetTolerances(kJoinTolerance, kJoinSecondTolerance);
    HevKrRefPtr<HevKrTopObject> joined;
    if (assemble.Execute()) {
        assemble.GetResult(joined);
    }
    return joined;
}

// The edges of a face filed under the four sides of the surface by a
// design-edge journal; false (sides untouched) when an edge gets no side or
// a side no edge. Otherwise the sides are handed out in side order, one
// body each (the edges of a side joined), up to the first side whose edges
// do not join.
bool FileEdgesBySides(HevKrTopFactory* factory, HevKrTopFace* face, KrxNurbsDiPar* surface,
                      const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                      std::vector<HevKrRefPtr<HevKrTopObject>>& sides) {
    if (surface == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> filed[4];
    {
        HevKrTopDesignEdgeJournal journal;
        journal.SetInputEdgesAndResultSurface(edges, face, surface);
        journal.UpdateRelations(false, kSideEndTolerance);
        for (const auto& edge : edges) {
            const int side = journal.GetRelatedEdgeNb(edge.Get());
            if (side < 0 || side > 3) {
                return false;
            }
            filed[side].push_back(edge);
        }
    }
    for (const auto& side : filed) {
        if (side.empty()) {
            return false;
        }
    }
    sides.clear();
    for (const auto& side : filed) {
        HevKrRefPtr<HevKrTopObject> body = JoinEdges(factory, side);
        if (!body) {
            break;
        }
        sides.push_back(body);
    }
    return true;
}

bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

HevKrTopUntrimOperator::HevKrTopUntrimOperator(HevKrConfig* config, bool alternative)
    : m_config(config), m_alternative(alternative) {}

HevKrTopUntrimOperator::~HevKrTopUntrimOperator() = default;

void HevKrTopUntrimOperator::SetFace(HevKrTopFace* face) { m_face = face; }

void HevKrTopUntrimOperator::SetUntrimEdge(HevKrTopEdge* edge, int sense) {
    m_untrimEdges.assign(1, HevKrRefPtr<HevKrTopEdge>(edge));
    m_senses.assign(1, sense);
}

void HevKrTopUntrimOperator::SetEdges(const std::vector<HevKrRefPtr<HevKrTopEdge>>& untrimEdges,
                                      const std::vector<int>& senses,
                                      const std::vector<HevKrRefPtr<HevKrTopEdge>>& keepEdges) {
    m_untrimEdges = untrimEdges;
    m_senses.assign(untrimEdges.size(), 0);
    for (std::size_t i = 0; i < untrimEdges.size() && i < senses.size(); ++i) {
        m_senses[i] = senses[i];
    }
    m_keepEdges = keepEdges;
}

bool HevKrTopUntrimOperator::Execute() {
    if (!m_face) {
        return false;
    }
    // Nothing to give a larger extent to: a face without area (or whose
    // area cannot be measured).
    const double area = m_face->GetArea();
    if (!(area > 0.0) || !std::isfinite(area)) {
        return false;
    }
    if (!EdgesLieOnFace()) {
        return false;
    }
    const bool alongEdges = !m_untrimEdges.empty() || (modeFlags & kUntrimAlongEdges) != 0;
    const bool keep = !m_keepEdges.empty() || (modeFlags & kRetrimToEdges) != 0;
    const bool variant = (modeFlags & kWholeVariant) != 0;
    const bool wholeOrFill = (modeFlags & kWholeOrFill) != 0;
    if (!alongEdges && !keep) {
        return false;
    }
    if (!alongEdges) {
        return RetrimToEdges();
    }
    if (keep) {
        if (!wholeOrFill) {
            if (!m_untrimEdges.empty() || !m_keepEdges.empty()) {
                return UntrimAlongEdges(true, variant);
            }
            return UntrimToWholeSurface(variant);
        }
        if (variant && IsSurfaceFace()) {
            return UntrimToWholeSurface(true);
        }
        return FillUntrim();
    }
    if (!wholeOrFill) {
        return UntrimAlongEdges(false, variant);
    }
    if (IsSurfaceFace()) {
        return UntrimAlongEdges(false, true);
    }
    return FillUntrim();
}

void HevKrTopUntrimOperator::EnsureImpl() {
    if (!m_impl) {
        m_impl = HevKrMakeRef<HevKrTopUntrimOperatorImpl>();
    }
}

bool HevKrTopUntrimOperator::EdgesLieOnFace() {
    if (m_untrimEdges.empty() && m_keepEdges.empty()) {
        return true;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    m_face->GetSurface(surface, true);
    if (!surface) {
        return false;
    }
    auto onSurface = [&surface](const Krx3DPoint& point) {
        if (!IsFinite(point)) {
            return false;
        }
        double uv[2] = {0.0, 0.0};
        const double d = surface->ClosestPoint(point, uv, false);
        return d >= 0.0 && d <= kOnSurfaceTolerance;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto* list : {&m_untrimEdges, &m_keepEdges}) {
        for (const HevKrRefPtr<HevKrTopEdge>& edge : *list) {
            if (!edge) {
                return false;
            }
            double t0 = nan;
            double t1 = nan;
            edge->GetDomain(t0, t1);
            if (!std::isfinite(t0) || !std::isfinite(t1)) {
                return false;
            }
            for (double t : {t0, 0.5 * (t0 + t1), t1}) {
                Krx3DPoint point(nan, nan, nan);
                edge->Evaluate(t, point);
                if (!onSurface(point)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool HevKrTopUntrimOperator::UntrimAlongEdges(bool withKeep, bool variant) {
    EnsureImpl();
    if (m_face->IsUntrimmed(true, kOnSurfaceTolerance) && m_untrimEdges.empty()) {
        return UntrimToWholeSurface(variant);
    }
    // The implementation is asked once per untrim edge, each time with the
    // face the previous edge gave; without untrim edges once for the face.
    // It takes the face alone: the senses, the keep edges (withKeep) and the
    // variant have no say in what it answers.
    (void)withKeep;
    HevKrRefPtr<HevKrTopObject> current(m_face.Get());
    HevKrRefPtr<HevKrTopObject> last;
    if (m_untrimEdges.empty()) {
        m_impl->UntrimFaceApproximated(last);
    }
    for (std::size_t i = 0; i < m_untrimEdges.size(); ++i) {
        last.Reset();
        if (m_alternative) {
            if (m_impl->UntrimGeometric(current.Get())) {
                m_impl->GetResult(last);
            }
        } else {
            m_impl->UntrimFace(current.Get(), last);
        }
        if (last && i + 1 < m_untrimEdges.size()) {
            current = last;
        }
    }
    return TakeOnlyFace(GetTopFactoryFor(m_face.Get()).Get(), last, result);
}

bool HevKrTopUntrimOperator::UntrimToWholeSurface(bool variant) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (variant) {
        m_face->GetTrimmedSurface(surface, true);
    } else {
        m_face->GetSurface(surface, true);
    }
    if (!surface) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_face.Get());
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), surface, 1);
    return TakeOnlyFace(factory.Get(), body, result);
}

bool HevKrTopUntrimOperator::RetrimToEdges() {
    EnsureImpl();
    // The implementation's run is its re-trim; it hands back no face here.
    HevKrRefPtr<HevKrTopObject> retrimmed;
    if (m_impl->Run()) {
        m_impl->GetResult(retrimmed);
    }
    return TakeOnlyFace(GetTopFactoryFor(m_face.Get()).Get(), retrimmed, result);
}

bool HevKrTopUntrimOperator::IsSurfaceFace() {
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    m_face->GetTrimmedSurface(trimmed, true);
    if (!trimmed) {
        return false;
    }
    HevKrRefPtr<HevKrTopFace> onSurface =
        GetTopFactoryFor(m_face.Get())->CreateFaceOnSurface(m_config.Get(), m_face.Get(), trimmed, 1);
    return onSurface && onSurface->IsUntrimmed(true, kFillTolerance);
}

void HevKrTopUntrimOperator::FindFourSides(std::vector<HevKrRefPtr<HevKrTopObject>>& sides) {
    sides.clear();
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_face.Get());
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    m_face->GetTrimmedSurface(trimmed, true);
    HevKrRefPtr<HevKrTopFace> onSurface;
    if (trimmed) {
        onSurface = factory->CreateFaceOnSurface(m_config.Get(), m_face.Get(), trimmed, 1);
    }
    if (!onSurface) {
        onSurface = m_face;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    factory->GetFaceEdges(onSurface.Get(), edges, 0);
    if (edges.size() < 4) {
        return;
    }
    if (edges.size() == 4) {
        for (const auto& edge : edges) {
            HevKrRefPtr<HevKrTopObject> body = EdgeBody(factory.Get(), edge);
            if (!body) {
                sides.clear();
                return;
            }
            sides.push_back(body);
        }
        return;
    }
    // More edges than sides: first each edge is given a side of the surface
    // domain by the end points of its trim; every edge must get one and
    // every side at least one edge.
    if (FileEdgesBySides(factory.Get(), onSurface.Get(), trimmed.Get(), edges, sides)) {
        return;
    }
    // Otherwise the joined loop split at its corners.
    if (HevKrRefPtr<HevKrTopBody> loop = JoinEdges(factory.Get(), edges)) {
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
        SplitWireAtCorners(loop.Get(), pieces, kCornerAngle, kCornerDistance);
        if (pieces.size() == 4) {
            for (const auto& piece : pieces) {
                sides.push_back(HevKrRefPtr<HevKrTopObject>(piece));
            }
            return;
        }
    }
    // Otherwise each edge is filed under the side of the surface nearest to it.
    std::vector<HevKrRefPtr<HevKrTopEdge>> filed[4];
    for (const auto& edge : edges) {
        const int side = FindNearestSide(trimmed.Get(), edge.Get());
        if (side >= 0 && side < 4) {
            filed[side].push_back(edge);
        }
    }
    for (const auto& side : filed) {
        if (side.empty()) {
            break;
        }
        HevKrRefPtr<HevKrTopObject> body = JoinEdges(factory.Get(), side);
        if (!body) {
            break;
        }
        sides.push_back(body);
    }
}

bool HevKrTopUntrimOperator::FillUntrim() {
    HevKrRefPtr<HevKrHFillTopOperator> fill = CreateHFillTopOperator(m_config.Get());
    if (!fill) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> sides;
    FindFourSides(sides);
    if (sides.size() != 4) {
        return false;
    }
    const std::vector<int> tangent(4, 1);
    fill->SetInput(tangent, sides, std::vector<HevKrRefPtr<HevKrTopObject>>(4), 1);
    fill->SetTolerances(kFillTolerance, kFillAngle, kFillCurvatureTolerance, kFillFourthTolerance);

    // Points of the face away from its boundary pull the patch onto the face.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_face.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> boundaryEdges;
    factory->GetFaceEdges(m_face.Get(), boundaryEdges, 0);
    HevKrRefPtr<HevKrTopObject> boundary = JoinEdges(factory.Get(), boundaryEdges);
    std::vector<Krx3DPoint> points;
    fill->CollectFacePoints(m_face.Get(), boundary.Get(), 0.2, 1.0, 10.0, points);
    fill->SetPoints(points);
    fill->SetJournal(nullptr);

    int status = fill->Run();
    if (status == kFillNoJoinStatus) {
        fill->relimitMode = true;
        fill->SetTolerances(kFillRetryTolerance, kFillRetryAngle, kFillCurvatureTolerance, kFillFourthTolerance);
        status = fill->Run();
    }
    if (status == kFillNoPatchStatus) {
        fill->ClearPoints();
        fill->SetTolerances(kFillRetryTolerance, kFillRetryAngle, kFillCurvatureTolerance, kFillFourthTolerance);
        HevKrRefPtr<HevKrTopObject> support(factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(m_face), 1));
        fill->SetInput(tangent, sides, std::vector<HevKrRefPtr<HevKrTopObject>>(4, support), 1);
        if (fill->Run() == kFillNoPatchStatus) {
            return false;
        }
    }
    HevKrRefPtr<HevKrTopObject> patch;
    fill->GetResult(patch);
    HevKrRefPtr<HevKrTopBody> body = patch;
    if (!body) {
        return false;
    }
    return TakeOnlyFace(factory.Get(), body, result);
}

void CreateTopUntrimOperator(HevKrRefPtr<HevKrTopUntrimOperator>& holder, HevKrConfig* config, bool alternative) {
    holder = HevKrRefPtr<HevKrTopUntrimOperator>::Adopt(new HevKrTopUntrimOperator(config, alternative));
}
