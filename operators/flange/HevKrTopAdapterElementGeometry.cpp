/*
 * Answers geometric questions about one fillet strip from the element's stored faces, edges,
 * parameters and tolerances. The trim parameters are turned into points on the trim edges, and
 * those points feed the corner query and the relimit that yields the limiting edges. The cut face
 * and cut index held in the element decide what a merge with a neighbouring element assembles.
 * Strip faces are reached through their index, with the sign and cross direction lists running
 * parallel to them. Single faces and edges are wrapped as bodies of one cell before they are
 * assembled or handed out. The two static helpers at the end work on surfaces and curves passed in
 * and use no element state.
 */
#include "operators/flange/HevKrTopAdapterElement.h"
#include "operators/flange/HevKrTopAdapterObjects.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// The point at the fraction of a trim edge's oriented wire; false for a
// missing edge, a fraction outside [0, 1] or one that is not a number.
bool AdapterPointOnEdge(const HevKrRefPtr<HevKrTopObject>& edge, double fraction, Krx3DPoint& point) {
    if (!(fraction >= 0.0 && fraction <= 1.0)) {
        return false;
    }
    return AdapterWirePoint(edge, fraction, point);
}

// A body of one cell of a face's topology, made by the factory bound to it.
HevKrRefPtr<HevKrTopBody> AdapterCellBody(const HevKrTopObject* owner, const HevKrRefPtr<HevKrTopCell>& cell,
                                          int sense) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(owner);
    if (!factory || !cell) {
        return HevKrRefPtr<HevKrTopBody>();
    }
    return factory->CreateBodyFromFaceRef(cell, sense);
}

}  // namespace

// Runs in three steps: pick a strip face, project the point onto its surface, then take the iso
// curve through the foot point. The curve, direction and end outputs are written after the last
// check that can fail, so a false result leaves them as they were.
bool HevKrTopAdapterElement::GetCrossSection(const Krx3DPoint& point, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                             Krx3DVector& direction, Krx3DPoint& startPoint,
                                             Krx3DVector& startNormal, Krx3DPoint& endPoint, Krx3DVector& endNormal,
                                             int& stripIndex) const {
    // An empty strip or an index outside it is rejected before any use.
    if (m_stripFaces.empty() || stripIndex >= static_cast<int>(m_stripFaces.size())) {
        return false;
    }
    int index = stripIndex;
    if (index < 0) {
        // Faces that are missing or whose distance computation fails are skipped. On equal
        // distances the lower index wins, because a later face must be strictly nearer.
        double best = -1.0;
        for (std::size_t i = 0; i < m_stripFaces.size(); ++i) {
            HevKrRefPtr<HevKrTopFace> face = AdapterFirstFace(m_stripFaces[i]);
            if (!face) {
                continue;
            }
            HevKrTopDistMinOperator distance(point, face, nullptr);
            if (!distance.Execute()) {
                continue;
            }
            const double d = distance.GetDistance();
            if (d >= 0.0 && (index < 0 || d < best)) {
                best = d;
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            return false;
        }
        // Written back before the projection and the iso curve are tried, so the found index can
        // reach the caller even when the method then returns false. Passing it in again skips the
        // search.
        stripIndex = index;
    }
    HevKrRefPtr<HevKrTopFace> face = AdapterFirstFace(m_stripFaces[index]);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face || !face->GetTrimmedSurface(surface, true) || !surface) {
        return false;
    }
    // The projection starts from the middle of the surface domain, and uv then holds the foot
    // point that fixes the iso line.
    double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()),
                    0.5 * (surface->GetStartV() + surface->GetEndV())};
    KrxNormalProjOnSurf projection(point, surface.Get());
    if (!projection.ProjectPoint(point, uv)) {
        return false;
    }
    // The parallel lists may be shorter than the strip; a missing entry counts as 1 for both sign
    // and cross direction.
    const int cross = index < static_cast<int>(m_stripCrossDirections.size()) ? m_stripCrossDirections[index] : 1;
    const int sign = index < static_cast<int>(m_stripSigns.size()) ? m_stripSigns[index] : 1;
    // With cross direction 1 the section is the line U = constant running in V, so the strip
    // itself runs in U. With another value the roles of U and V swap.
    const bool fixedU = cross == 1;
    HevKrRefPtr<KrxNurbsMonoForm> iso =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(fixedU ? uv[0] : uv[1], fixedU));
    if (!iso) {
        return false;
    }
    const double c0 = iso->GetStartParameter(), c1 = iso->GetEndParameter();
    // For a fixed U of 0.3 and a curve range of 0 to 1, the middle is (0.3, 0.5) and the ends are
    // (0.3, 0) and (0.3, 1).
    const double middle[2] = {fixedU ? uv[0] : 0.5 * (c0 + c1), fixedU ? 0.5 * (c0 + c1) : uv[1]};
    const double start[2] = {fixedU ? uv[0] : c0, fixedU ? c0 : uv[1]};
    const double end[2] = {fixedU ? uv[0] : c1, fixedU ? c1 : uv[1]};
    double S[3], Su[3], Sv[3];
    surface->EvaluateRaw(middle, false, false, S, Su, Sv);
    // The running direction is the derivative across the section, taken at the section's middle
    // and not at the projected point. A strip sign of -1 reverses it.
    Krx3DVector running = fixedU ? Krx3DVector(Su[0], Su[1], Su[2]) : Krx3DVector(Sv[0], Sv[1], Sv[2]);
    running.Normalize();
    direction = sign == -1 ? -running : running;
    surface->EvaluatePointNormalTo(start, startPoint, startNormal);
    surface->EvaluatePointNormalTo(end, endPoint, endNormal);
    curve = iso;
    return true;
}

// The return value is the verdict on the two kept ranges, not on the assembly: it can be true
// while no merged face was produced, for instance when a cut index is invalid. Callers need to
// test the face handle too.
bool HevKrTopAdapterElement::MergeWith(const HevKrTopAdapterElement* other, ObjectRef& mergedFace, ObjectRef& edge1,
                                       ObjectRef& edge2) {
    if (other == nullptr || !m_filletFace || !HevKrAdapterSameObject(m_filletFace.Get(), other->m_filletFace.Get())) {
        return false;
    }
    // The limit that faces the other element: the smaller trim parameter when the orientation is
    // set, the larger one otherwise. Parameters 0.2 and 0.3 give 0.2 or 0.3.
    const double c = m_orientation ? std::min(m_trimParameter1, m_trimParameter2)
                                   : std::max(m_trimParameter1, m_trimParameter2);
    double f = other->m_orientation ? std::min(other->m_trimParameter1, other->m_trimParameter2)
                                    : std::max(other->m_trimParameter1, other->m_trimParameter2);
    // A strip end at 1 on cut face 0 is counted as 0. With c = 0.4 on an oriented element, the
    // test 0.4 > 1 would fail, while 0.4 > 0 lets the two count as apart.
    if (!other->m_orientation && other->m_stripFlag && std::fabs(1.0 - f) < 1e-8 && other->m_cutFaceIndex == 0) {
        f = 0.0;
    }
    // The oriented element's limit must lie strictly above that of the unoriented one: 0.7 against
    // 0.3 is apart, 0.3 against 0.7 or two equal limits are not. The next line also demands
    // opposite orientations and different cut faces.
    const bool apart = m_orientation ? c > f : f > c;
    const bool merged = m_orientation != other->m_orientation && apart && m_cutFaceIndex != other->m_cutFaceIndex;
    const int stripSize = static_cast<int>(m_stripFaces.size());
    // The merge names strip faces by the cut indices: an element that was
    // never cut (index -1) or whose index lies outside its strip is rejected
    // before any face is looked up.
    const bool indicesValid = m_cutFaceIndex >= 0 && m_cutFaceIndex < stripSize && other->m_cutFaceIndex >= 0 &&
                              other->m_cutFaceIndex < stripSize;
    if (merged && indicesValid) {
        ObjectList pieces;
        if (m_cutFace) {
            pieces.push_back(m_cutFace);
        }
        if (other->m_cutFace) {
            pieces.push_back(other->m_cutFace);
        }
        const int lo = std::min(m_cutFaceIndex, other->m_cutFaceIndex);
        const int hi = std::max(m_cutFaceIndex, other->m_cutFaceIndex);
        // Only the faces strictly between the two cuts go in whole, since the cut faces at both
        // ends are represented by the pieces added above. Cut indices 1 and 4 add faces 2 and 3;
        // neighbouring indices add none.
        for (int i = lo + 1; i < hi; ++i) {
            HevKrRefPtr<HevKrTopFace> face = AdapterFirstFace(m_stripFaces[i]);
            const int sign = i < static_cast<int>(m_stripSigns.size()) ? m_stripSigns[i] : 1;
            HevKrRefPtr<HevKrTopCell> cell;
            cell = face;
            HevKrRefPtr<HevKrTopBody> body = AdapterCellBody(face.Get(), cell, sign);
            if (body) {
                pieces.emplace_back(body.Get());
            }
        }
        // A single piece is passed on as it is, without assembling. With no piece at all the
        // merged face keeps the value the caller passed in.
        if (pieces.size() > 1) {
            HevKrTopAssembleOperator assemble(pieces, m_journal.Get());
            assemble.SetTolerances(m_assembleTolerance, 0.001);
            assemble.Execute();
            assemble.GetResult(mergedFace);
        } else if (pieces.size() == 1) {
            mergedFace = pieces.front();
        }
    }
    // This depends on the face handle and not on the verdict, so a face already held by the
    // caller's handle is processed as well. This element's own cut face supplies the reference
    // sign and cross direction, and the edges are written only if the extraction succeeds.
    if (mergedFace && m_cutFaceIndex >= 0 && m_cutFaceIndex < stripSize) {
        HevKrExtractGeometry extraction(m_config.Get());
        HevKrRefPtr<HevKrTopBody> body;
        body = mergedFace;
        extraction.SetBody(body.Get());
        HevKrRefPtr<HevKrTopFace> reference = AdapterFirstFace(m_stripFaces[m_cutFaceIndex]);
        const int sign = m_cutFaceIndex < static_cast<int>(m_stripSigns.size()) ? m_stripSigns[m_cutFaceIndex] : 1;
        const int cross = m_cutFaceIndex < static_cast<int>(m_stripCrossDirections.size())
                              ? m_stripCrossDirections[m_cutFaceIndex]
                              : 1;
        extraction.SetReferenceFace(reference.Get(), sign, cross);
        extraction.SetChainMode(1);
        extraction.SetJournal(m_journal.Get());
        extraction.SetTolerances(m_positionTolerance, m_normalTolerance, m_curvatureTolerance, m_assembleTolerance);
        if (extraction.Run()) {
            HevKrRefPtr<HevKrTopBody> first, second;
            extraction.GetSideCurves(first, second);
            edge1 = ObjectRef(first.Get());
            edge2 = ObjectRef(second.Get());
        }
    }
    return merged;
}

bool HevKrTopAdapterElement::ComputeTrimPoints() {
    if (m_dimensionKind < 2) {
        return false;
    }
    // Both trim edges and both positions must be usable before either
    // corner moves.
    Krx3DPoint first, second;
    if (!AdapterPointOnEdge(m_trimEdge1, m_trimParameter1, first) ||
        !AdapterPointOnEdge(m_trimEdge2, m_trimParameter2, second)) {
        return false;
    }
    // Corners and side points are set together, so both pairs name the same positions after a
    // successful call.
    m_startCorner = m_sidePoint1 = first;
    m_endCorner = m_sidePoint2 = second;
    return true;
}

// Kind 1 returns the stored side points directly. Other kinds recompute the corners first, which
// is why the method is not const; if that computation fails, the corner stored earlier is
// returned.
void HevKrTopAdapterElement::GetCorner(bool start, Krx3DPoint& point) {
    if (m_dimensionKind == 1) {
        point = start ? m_sidePoint1 : m_sidePoint2;
        return;
    }
    ComputeTrimPoints();
    point = start ? m_startCorner : m_endCorner;
}

// Kind 1 leaves all four handles untouched. If a trim edge is missing, the two edge handles are
// still overwritten, possibly with null, but the limits keep their old values.
void HevKrTopAdapterElement::GetLimitingEdges(ObjectRef& edge1, ObjectRef& edge2, ObjectRef& limit1,
                                              ObjectRef& limit2) {
    if (m_dimensionKind == 1) {
        return;
    }
    edge1 = m_trimEdge1;
    edge2 = m_trimEdge2;
    if (!m_trimEdge1 || !m_trimEdge2) {
        // Without trim edges there is nothing to limit.
        return;
    }
    // The relimit runs only while one of the relimited edges is missing, so later calls reuse its
    // result. The trim points are refreshed first, so that the corners match the current trim
    // parameters when it starts.
    if (!m_relimitedTrimEdge1 || !m_relimitedTrimEdge2) {
        ComputeTrimPoints();
        ObjectRef scratch1, scratch2;
        int option = 6;
        Relimit(scratch1, scratch2, option, nullptr);
    }
    // Each side falls back to its uncut trim edge on its own, which also covers a relimit that
    // produced nothing, such as the base version.
    limit1 = m_relimitedTrimEdge1 ? m_relimitedTrimEdge1 : m_trimEdge1;
    limit2 = m_relimitedTrimEdge2 ? m_relimitedTrimEdge2 : m_trimEdge2;
}

// Only the first strip face is used, and only its outer loop, so holes do not appear in the
// result. The body handle is cleared first and stays null if there is no face or no usable edge.
void HevKrTopAdapterElement::GetOuterBoundary(ObjectRef& body) const {
    body.Reset();
    if (m_stripFaces.empty()) {
        return;
    }
    HevKrRefPtr<HevKrTopFace> face = AdapterFirstFace(m_stripFaces.front());
    if (!face) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    face->GetOuterLoopEdgesAndSenses(edges, senses);
    ObjectList pieces;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        HevKrRefPtr<HevKrTopCell> cell;
        cell = edges[i];
        HevKrRefPtr<HevKrTopBody> piece = AdapterCellBody(face.Get(), cell, i < senses.size() ? senses[i] : 1);
        if (piece) {
            pieces.emplace_back(piece.Get());
        }
    }
    if (pieces.size() == 1) {
        body = pieces.front();
    } else if (pieces.size() > 1) {
        HevKrTopAssembleOperator assemble(pieces, m_journal.Get());
        assemble.SetTolerances(m_assembleTolerance, 0.001);
        assemble.SetMode(true);
        assemble.Execute();
        assemble.GetResult(body);
    }
}

// Collects the faces of the fillet body that are not in the strip, each as a body of its own with
// its sense in the fillet body. If the fillet object is not a body the list comes back empty.
void HevKrTopAdapterElement::GetOtherFaces(ObjectList& faces) const {
    faces.clear();
    const auto* body = dynamic_cast<const HevKrTopBody*>(m_filletFace.Get());
    if (body == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> all;
    std::vector<int> senses;
    body->GetFaces(all, &senses);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i]) {
            continue;
        }
        bool inStrip = false;
        for (const ObjectRef& strip : m_stripFaces) {
            HevKrRefPtr<HevKrTopFace> stripFace = AdapterFirstFace(strip);
            if (stripFace && HevKrAdapterSameObject(stripFace.Get(), all[i].Get())) {
                inStrip = true;
                break;
            }
        }
        if (inStrip) {
            continue;
        }
        HevKrRefPtr<HevKrTopCell> cell;
        cell = all[i];
        HevKrRefPtr<HevKrTopBody> piece = AdapterCellBody(all[i].Get(), cell, i < senses.size() ? senses[i] : 1);
        if (piece) {
            faces.emplace_back(piece.Get());
        }
    }
}

namespace {

// The value 1e30 stands for "far away" and is returned for a non-body, a failed computation or a
// negative distance, so callers can take minima without a separate error path.
double AdapterPointBodyDistance(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopBody> body;
    body = object;
    if (!body) {
        return 1e30;
    }
    HevKrTopDistMinOperator distance(point, body, nullptr);
    if (!distance.Execute()) {
        return 1e30;
    }
    const double d = distance.GetDistance();
    return d >= 0.0 ? d : 1e30;
}

}  // namespace

// The results are flags rather than distances: 0.0 for a point nearer than the threshold, 1e30
// otherwise. With a threshold of 0.1, distances 0.04 and 0.1 give 0.0 and 1e30. The fillet face is
// measured only when neither side support is set.
void HevKrTopAdapterElement::GetSupportProximity(const Krx3DPoint& point1, const Krx3DPoint& point2,
                                                 double threshold, double& value1, double& value2) const {
    value1 = value2 = 1e30;
    double near1 = 1e30, near2 = 1e30;
    if (!m_sideSupport1 && !m_sideSupport2) {
        if (!m_filletFace) {
            return;
        }
        near1 = AdapterPointBodyDistance(point1, m_filletFace);
        near2 = AdapterPointBodyDistance(point2, m_filletFace);
    } else {
        // Each point against both side supports; an unset one is far away.
        for (const ObjectRef* support : {&m_sideSupport1, &m_sideSupport2}) {
            if (*support) {
                near1 = std::min(near1, AdapterPointBodyDistance(point1, *support));
                near2 = std::min(near2, AdapterPointBodyDistance(point2, *support));
            }
        }
    }
    if (near1 < threshold) {
        value1 = 0.0;
    }
    if (near2 < threshold) {
        value2 = 0.0;
    }
}

double HevKrTopAdapterElement::ApproximateIsoLength(const KrxNurbsDiPar* surface, bool alongV, double fixedParameter,
                                                    double a, double b) {
    if (surface == nullptr) {
        return 0.0;
    }
    const double lo = std::min(a, b), hi = std::max(a, b);
    double length = 0.0;
    Krx3DPoint previous;
    for (int k = 0; k < 4; ++k) {
        // For a range of 0 to 3 the samples lie at 0, 1, 2 and 3, giving three chords. Their sum
        // cannot exceed the true length and falls short of it on curved lines.
        const double t = lo + (hi - lo) * k / 3.0;
        const double uv[2] = {alongV ? fixedParameter : t, alongV ? t : fixedParameter};
        std::vector<double> S;
        surface->EvaluatePoint(uv, S);
        const Krx3DPoint p(S.size() > 0 ? S[0] : 0.0, S.size() > 1 ? S[1] : 0.0, S.size() > 2 ? S[2] : 0.0);
        if (k > 0) {
            length += (p - previous).Length();
        }
        previous = p;
    }
    return length;
}

// Works on the end control point and its neighbour in parameter space: the end is moved to the
// boundary near the target, then the neighbour is placed along the tangent's parameter direction.
// At a clamped end the curve leaves along the line joining these two points.
void HevKrTopAdapterElement::AdjustPCurveEnd(bool atStart, bool acrossU, int order, KrxNurbsPCurve* curve,
                                             const Krx3DPoint& target, const Krx3DVector& tangent) {
    if (curve == nullptr) {
        return;
    }
    KrxNurbsDiPar* surface = curve->GetSurfacePtr();
    KrxNurbsMonoForm* parameterCurve = curve->GetParameterCurvePtr();
    if (surface == nullptr || parameterCurve == nullptr) {
        return;
    }
    // Elevation has to come before the control points are counted, because it adds points and so
    // changes the index of the last one.
    if (parameterCurve->GetOrder() < order) {
        parameterCurve->ElevateOrder(order - parameterCurve->GetOrder());
    }
    const int n = parameterCurve->GetNumberOfControlPoints();
    if (n < 2) {
        return;
    }
    // With five control points the pair is 0 and 1 at the start, 4 and 3 at the end.
    const int g = atStart ? 0 : n - 1;
    const int f = atStart ? 1 : n - 2;
    // Parameter curves are plane polynomial curves: their stored values are
    // (u, v).
    std::vector<double> c0, c1;
    parameterCurve->GetControlPoint(0, g, c0);
    parameterCurve->GetControlPoint(0, f, c1);
    if (c0.size() < 2 || c1.size() < 2) {
        return;
    }
    double P0[2] = {c0[0], c0[1]};
    const double P1[2] = {c1[0], c1[1]};
    // The values are taken by copy, so components after the first two are written back unchanged.
    auto store = [&](int index, std::vector<double> values, const double* uv) {
        values[0] = uv[0];
        values[1] = uv[1];
        parameterCurve->SetControlPoint(0, index, values);
    };
    const double uMin = surface->GetStartU(), uMax = surface->GetEndU();
    const double vMin = surface->GetStartV(), vMax = surface->GetEndV();
    // Side codes of the boundary search: 0 V start, 1 U start, 2 V end, 3 U end.
    int side = 0;
    double normal[2] = {0.0, 0.0};
    double span = 0.0;
    // The boundary is the one nearer to the current end point, and the normal points from it into
    // the domain. For U from 0 to 4 and an end at 3.9, this gives side 3, normal (-1, 0) and a
    // span of 2.
    if (acrossU) {
        const bool nearStart = std::fabs(P0[0] - uMin) < std::fabs(P0[0] - uMax);
        side = nearStart ? 1 : 3;
        normal[0] = nearStart ? 1.0 : -1.0;
        span = 0.5 * (uMax - uMin);
    } else {
        const bool nearStart = std::fabs(P0[1] - vMin) < std::fabs(P0[1] - vMax);
        side = nearStart ? 0 : 2;
        normal[1] = nearStart ? 1.0 : -1.0;
        span = 0.5 * (vMax - vMin);
    }
    double found[2] = {P0[0], P0[1]};
    if (PointBoundaryDistance(side, surface, target, found, 1) >= 0.0) {
        P0[0] = found[0];
        P0[1] = found[1];
        // The control point is stored only if the found position lies in the domain, but P0 keeps
        // that position either way and the steps below measure from it.
        if (surface->IsInDomain(P0, 0.001)) {
            store(g, c0, P0);
        }
    }
    Krx2DDirection D;
    surface->ParameterDirectionOfTangent(P0, tangent, D);
    const double dx = D.GetX(), dy = D.GetY();
    const double dl = std::hypot(dx, dy);
    // Written as a negation so that a length that is not a number also stops here. The neighbour
    // then stays in place, though the end point may already have moved.
    if (!(dl > 0.0)) {
        return;
    }
    const double ux = dx / dl, uy = dy / dl;
    const double lx = P1[0] - P0[0], ly = P1[1] - P0[1];
    const double o = std::hypot(lx, ly);
    // V: unit direction from P0 to the foot of P1 on the line along D.
    const double along = lx * ux + ly * uy;
    double vx = along >= 0.0 ? ux : -ux, vy = along >= 0.0 ? uy : -uy;
    // Pointing into the domain takes precedence over keeping to the side where the neighbour lay.
    if (vx * normal[0] + vy * normal[1] < 0.0) {
        vx = -vx;
        vy = -vy;
    }
    const double across = acrossU ? vx : vy;
    const double B = std::fabs(across * o);
    // The old distance between the two points is kept unless it would carry the neighbour past
    // half the domain. With o = 3, across = 0.8 and span = 2, B is 2.4 and the step shrinks to
    // 2.5, which moves exactly 2 across.
    const double step = span < B ? o * span / B : o;
    double P[2] = {P0[0] + step * vx, P0[1] + step * vy};
    if (surface->IsInDomain(P, 0.001)) {
        store(f, c1, P);
        return;
    }
    const double clamped[2] = {std::min(std::max(P[0], uMin), uMax), std::min(std::max(P[1], vMin), vMax)};
    const double oldAlong = std::fabs(lx * vx + ly * vy);
    const double newAlong = std::fabs((clamped[0] - P0[0]) * vx + (clamped[1] - P0[1]) * vy);
    // Clamping can bend the point off the tangent line, so the clamped position is accepted only
    // if it lies closer along the direction than the old neighbour did; otherwise the neighbour is
    // left alone.
    if (oldAlong > newAlong) {
        store(f, c1, clamped);
    }
}
