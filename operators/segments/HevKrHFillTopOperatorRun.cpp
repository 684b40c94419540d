// The fill operator's run: loop, patch, count search, codes and journal.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/blends/Krx4SideBlend.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "operators/surfaces/HevKrFillChainOrdering.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The blend's highest order: a count beyond it is not computed.
constexpr int kMaxSingleSpanCount = Krx4SideBlend::kMaxOrder;

// Distinct knots of the patch in U plus those in V.
int DistinctKnotSum(const KrxNurbsDiPar& patch, int* u = nullptr, int* v = nullptr) {
    const int ku = patch.GetKnotVectorU().GetNumberOfKnots();
    const int kv = patch.GetKnotVectorV().GetNumberOfKnots();
    if (u) *u = ku;
    if (v) *v = kv;
    return ku + kv;
}

}  // namespace

int HevKrHFillTopOperator::SearchControlPointCounts(Krx4SideBlend& blend, HevKrRefPtr<KrxNurbsDiPar>& working,
                                                    int& outCode) {
    const int firstU = m_searchU ? 4 : m_countU, lastU = m_searchU ? 16 : m_countU;
    const int firstV = m_searchV ? 4 : m_countV, lastV = m_searchV ? 16 : m_countV;
    int taken = 0;
    bool success = false;
    int best = std::numeric_limits<int>::max();
    outCode = 0;
    for (int cu = firstU; cu <= lastU; ++cu) {
        for (int cv = firstV; cv <= lastV; ++cv) {
            blend.SetOrders(cu, cv);
            HevKrRefPtr<KrxNurbsDiPar> fresh = HevKrMakeRef<KrxNurbsDiPar>();
            int code = 0;
            const int result = blend.Compute(*fresh, &code);
            const bool last = cu == lastU && cv == lastV;
            if (result == 1) {
                int ku = 0, kv = 0;
                const int sum = DistinctKnotSum(*fresh, &ku, &kv);
                if (sum < best) {
                    working = fresh;
                    TakeBlendBorder(blend);
                    m_chosenU = cu;
                    m_chosenV = cv;
                    outCode = code;
                    taken = result;
                    success = true;
                    best = sum;
                    if (ku == 2 && kv == 2) return taken;
                }
            } else if (!success && last) {
                working = fresh;
                TakeBlendBorder(blend);
                taken = result;
                outCode = code;
                m_chosenU = cu;
                m_chosenV = cv;
            }
        }
    }
    return taken;
}

int HevKrHFillTopOperator::Run() {
    // Every run starts from the stored inputs and replaces all results.
    ReleaseResults();
    m_edgeCurves.clear();
    for (Krx4SideBlendHeldBorder& border : m_blendBorderCurves) border.Clear();
    // Counts the blend cannot compute are refused before anything is built
    // for them; the warning says why.
    const auto outOfReach = [](int count) { return count < 1 || count > kMaxSingleSpanCount; };
    if ((!m_searchU && outOfReach(m_countU)) || (!m_searchV && outOfReach(m_countV))) {
        m_status = 9;
        m_warning = kCountsOutOfReach;
        m_spansU = 0;
        m_spansV = 0;
        return m_status;
    }
    // The meshes stay alive for the whole run whatever their other owners do.
    const std::vector<HevKrRefPtr<KrxSTLModel>> meshesHeld = m_meshes;
    // Joinability of the effective edges.
    if (!IsBoundaryJoinable(1)) {
        m_status = m_meshes.empty() ? 2 : 8;
        return m_status;
    }
    // The edge records of this run are those the joinability check has
    // just collected (collecting them again gives the same records: the
    // join tolerance they may lower is already at its lowest).
    // Sides.
    bool byInput = false;
    if (sidesByInput && m_inputs.size() == 4) {
        byInput = true;
    } else if (FindCornerSides(m_records) == 4) {
        byInput = false;
    } else if (m_inputs.size() == 4) {
        sidesByInput = true;
        byInput = true;
    } else {
        m_status = 5;
        return m_status;
    }
    // Four side wires in a closed loop. Fewer than four wires can never
    // make a four-sided patch: that is reported as a loop that does not
    // close, never as a built patch.
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> sideContinuities;
    const int count = BuildSideWires(byInput, m_records, wires, sideContinuities);
    if (count != 4 || m_status != 0) {
        if (m_status == 0) m_status = 2;
        return m_status;
    }
    // The blend.
    KrxWire* loop[4] = {wires[0].Get(), wires[1].Get(), wires[2].Get(), wires[3].Get()};
    Krx4SideBlend blend(loop, sideContinuities.data(), m_config.Get());
    blend.SetTolerances(m_blendTolerance, m_angleTolerance, m_curvatureTolerance, m_fourthTolerance, 0.2, 1.0);
    blend.stageControl = m_smoothingFactor;
    blend.SetKeepExact(m_knotFlags[0], m_knotFlags[1], m_knotFlags[2], m_knotFlags[3], m_knotFlags[4],
                       m_knotFlags[5]);
    blend.keepBestIterate = m_smoothingGuard;
    blend.finalPass = !(bezierConversion && !m_searchU && !m_searchV);
    // The count search.
    HevKrRefPtr<KrxNurbsDiPar> working;
    int outCode = 0;
    int result = SearchControlPointCounts(blend, working, outCode);
    // Bezier conversion after a search: once more at the chosen counts
    // without the final stage.
    if (bezierConversion && (m_searchU || m_searchV)) {
        blend.finalPass = false;
        blend.SetOrders(m_chosenU, m_chosenV);
        HevKrRefPtr<KrxNurbsDiPar> again = HevKrMakeRef<KrxNurbsDiPar>();
        result = blend.Compute(*again, &outCode);
        working = again;
        TakeBlendBorder(blend);
    }
    // An acceptable patch.
    if (result <= 0 || !working || !working->CheckControlPoints()) {
        m_status = 9;
        if (result == Krx4SideBlend::kOrdersOutOfReach) m_warning = kCountsOutOfReach;
        m_spansU = 0;
        m_spansV = 0;
        return m_status;
    }
    // The first patch and its lift points.
    m_resultSurface = HevKrMakeRef<KrxNurbsDiPar>();
    m_resultSurface->CopyFrom(*working);
    AddLiftPoints();
    // Minimum point distance from the corner control points' diagonals.
    {
        const int nu = working->GetNumberOfControlPointsU(), nv = working->GetNumberOfControlPointsV();
        auto corner = [&](int i, int j) {
            Krx3DPoint p;
            working->GetControlPoint(i, j, p);
            return p;
        };
        const double d1 = corner(0, 0).DistanceTo(corner(nu - 1, nv - 1));
        const double d2 = corner(nu - 1, 0).DistanceTo(corner(0, nv - 1));
        m_minimumPointDistance = std::min(1.0, 0.1 * std::max(d1, d2));
    }
    // Reference and mesh points.
    CollectReferencePoints(m_records);
    // Compute again with the interior points.
    if (m_interiorPoints.GetRowCount() > 0) {
        if (m_interiorDirections.GetRowCount() == m_interiorPoints.GetRowCount()) {
            blend.SetInteriorPointsAndNormals(m_interiorPoints, m_interiorDirections);
        } else {
            blend.SetInteriorPoints(m_interiorPoints);
        }
        HevKrRefPtr<KrxNurbsDiPar> withPoints = HevKrMakeRef<KrxNurbsDiPar>();
        int unusedCode = 0;
        result = blend.Compute(*withPoints, &unusedCode);
        if (result <= 0) {
            m_status = 9;
            m_spansU = 0;
            m_spansV = 0;
            return m_status;
        }
        working = withPoints;
        TakeBlendBorder(blend);
        m_pointDeviation = blend.GetInteriorPointError();
        m_pointNormalDeviation = blend.GetInteriorNormalError();
    }
    // Codes.
    if (result == 2) m_status = 3;
    if (result == 3) m_status = 4;
    if (outCode >= 1 && outCode <= 3) {
        m_warning = outCode + 1;
    } else {
        const int order = std::max(working->GetKnotVectorU().GetOrder(), working->GetKnotVectorV().GetOrder());
        const bool checkU = m_controlPolygonCheck == 1 || m_controlPolygonCheck == 3;
        const bool checkV = m_controlPolygonCheck == 2 || m_controlPolygonCheck == 3;
        if ((checkU && !working->CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, order)) ||
            (checkV && !working->CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, order))) {
            m_warning = 1;
        }
    }
    // Spans and the result body.
    m_spansU = working->GetKnotVectorU().GetNumberOfKnots() - 1;
    m_spansV = working->GetKnotVectorV().GetNumberOfKnots() - 1;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    m_result = factory->CreateBodyFromSurfacePtr(m_config.Get(), working.Get(), 1);
    // The patch is measured as built, before any conversion into pieces.
    const HevKrRefPtr<HevKrTopObject> built = m_result;
    {
        double u0, u1, v0, v1;
        working->GetDomain(u0, u1, v0, v1);
        const double corners[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
        for (int k = 0; k < 4; ++k) {
            if (blend.GetCornerDefect(k) > blend.GetAngleTolerance()) {
                Krx3DPoint p;
                Krx3DVector normal;
                working->EvaluatePointNormalTo(corners[k], p, normal);
                m_contradictedCorners.push_back(p);
            }
        }
    }
    if (bezierConversion && m_spansU + m_spansV > 2 && m_result) {
        HevKrRefPtr<HevKrConvertBezierTopOperator> convert;
        CreateConvertBezierTopOperator(convert, m_config.Get());
        if (convert) {
            convert->journal = m_journal;
            convert->input = m_result;
            convert->splitFlag = false;
            HevKrRefPtr<HevKrTopObject> converted;
            convert->Run(converted);
            m_result = converted;
            m_spansU = 1;
            m_spansV = 1;
        }
    }
    // The figures are the patch's own, side by side against the inputs as
    // given (every mode), the global ones their maxima; a patch outside its
    // tolerances is reported as such.
    double measuredPosition = 0.0, measuredTangent = 0.0, measuredCurvature = 0.0;
    if (!Krx4SideBlend::benchmarkWithoutFigures) {
        // The face holds the clamped patch as it is: the patch is measured
        // in its place rather than converted back from the face.
        auto isClamped = [](const KrxKnotVector& k) {
            const int last = k.GetNumberOfKnots() - 1;
            return !k.IsPeriodic() && last > 0 && k.GetMultiplicity(0) >= k.GetOrder() &&
                   k.GetMultiplicity(last) >= k.GetOrder();
        };
        const bool clamped = isClamped(working->GetKnotVectorU()) && isClamped(working->GetKnotVectorV());
        MeasureSideContinuity(m_records, built.Get(), measuredTangent, measuredCurvature, m_sidePosition,
                              m_sideTangent, m_sideCurvature, &measuredPosition, m_blendBorder,
                              clamped && m_result ? working.Get() : nullptr);
    }
    m_positionDeviation = measuredPosition;
    m_tangentDeviation = measuredTangent;
    m_curvatureDeviation = measuredCurvature;
    const bool met = m_positionDeviation < m_blendTolerance && m_tangentDeviation < m_angleTolerance &&
                     m_curvatureDeviation < m_curvatureTolerance;
    if (m_status == 0 && !met) {
        m_status = blend.GetCornerDefect() > blend.GetAngleTolerance() ? 4 : 3;
    }
    RecordJournal(m_records);
    return m_status;
}

void HevKrHFillTopOperator::RecordJournal(const std::vector<HevKrHFillEdgeInfo>& records) {
    HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(m_result.Get());
    if (!m_journal || body == nullptr || body->GetNumberOfFaces() != 1) return;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.empty() || !faces[0]) return;
    std::vector<HevKrRefPtr<HevKrTopEdge>> faceEdges;
    GetBoundTopFactory(nullptr)->GetFaceEdges(faces[0].Get(), faceEdges, 0);
    const bool byInput = sidesByInput && m_inputs.size() == 4;
    HevKrJournal::ObjectList all;
    int index = 0;
    for (int side = 0; side < 4; ++side) {
        HevKrJournal::ObjectList inputs;
        for (const HevKrHFillEdgeInfo& record : records) {
            if ((byInput ? record.inputIndex : record.sideIndex) == side && record.edge) inputs.push_back(record.edge);
        }
        all.insert(all.end(), inputs.begin(), inputs.end());
        const int faceEdge = 3 - side;
        if (inputs.empty() || faceEdge >= static_cast<int>(faceEdges.size()) || !faceEdges[faceEdge]) continue;
        m_journal->Record(false, inputs, HevKrJournal::ObjectList{faceEdges[faceEdge]}, index++);
    }
    m_journal->Record(false, all, HevKrJournal::ObjectList{faces[0]}, index);
}

bool HevKrHFillTopOperator::HasTwoCorners(std::vector<HevKrRefPtr<HevKrTopObject>>& boundaries,
                                          std::vector<HevKrRefPtr<HevKrTopObject>>& supports) const {
    boundaries = m_relimitedBoundaries;
    supports = m_supports;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    for (const HevKrRefPtr<HevKrTopObject>& boundary : m_relimitedBoundaries) {
        HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(boundary.Get());
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> own;
        body->GetEdgesWithSenses(own, 0);
        edges.insert(edges.end(), own.begin(), own.end());
    }
    // Chain the edges by nearest free ends within the distance tolerance,
    // then classify the junctions of the chain in that order.
    std::vector<int> chain;
    if (!OrderEdgeChain(m_tolerance, chain, edges)) return false;
    HevKrEdgeList ordered;
    ReorderByIndices(ordered, edges, chain);
    return IsTwoCornerChain(MakeJunctionTolerances(m_tolerance, m_angleTolerance), ordered);
}
