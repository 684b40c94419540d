/*
 * Matches two faces onto one shared reference, each with its own matching operator. Run turns the
 * mode into a reference kind and two continuities, builds the reference, and sends each side
 * through MatchSide, which stores the matched surface. For crossing faces PrepareCrossingFaces
 * comes first and supplies trimmed faces and edges, which take the place of the given ones side by
 * side. Inputs and settings have to be in place before Run, and the outcome is read through
 * GetResults, since the return value of Run tells nothing.
 */
#include "operators/surfaces/HevKrMatchBothOperator.h"

#include <algorithm>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrFaceBoundaryQueries.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "operators/surfaces/HevKrTopInternalReference.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

// Distances below this put a point on a face's boundary.
constexpr double kMatchBothOnBoundary = 0.001;

// Null for an empty handle as well as for an object that is not a body, so one test after the call
// covers a failed step and a wrong kind of object.
HevKrTopBody* MatchBothBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// The piece of face Y's section by the plane through the foot of P on face X
// (normal: the direction there) that leads away from the crossing curve's
// middle M. Empty when the plane does not cut face Y.
HevKrRefPtr<HevKrTopObject> MatchBothLimitingCurve(const Krx3DPoint& p, const HevKrTopBody& x,
                                                   const HevKrRefPtr<HevKrTopObject>& y, const Krx3DPoint& m) {
    Krx3DPoint foot = p;
    Krx3DVector direction;
    // A negative distance means that no closest point was found. The negated comparison also turns
    // away a direction of length zero or NaN, which could not serve as a plane normal.
    if (x.ClosestPoint(p, &foot, &direction, 0.0) < 0.0 || !(direction.Length() > 0.0)) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    HevKrTopSectionOperator cut(KrxMatPlane(foot, direction), y, nullptr);
    HevKrRefPtr<HevKrTopObject> section;
    if (!cut.Execute()) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    cut.GetResult(section);
    const HevKrTopBody* sectionBody = MatchBothBody(section);
    if (sectionBody == nullptr) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    // The value that stays when the section's wire cannot be parametrised or one of the two
    // parameters is not found.
    int selector = 1;
    HevKrRefPtr<KrxWire> wire;
    sectionBody->GetOrientedEdgeWire(wire);
    if (wire && wire->BuildFullParametrisation(false, true)) {
        const double mv[3] = {m[0], m[1], m[2]};
        const double fv[3] = {foot[0], foot[1], foot[2]};
        double tM = 0.0;
        double tF = 0.0;
        if (wire->ClosestParameter(mv, tM) && wire->ClosestParameter(fv, tF)) {
            // Compares where the foot and the middle lie along the section, to keep the part on
            // the foot's far side from the middle. A foot at 0.2 with the middle at 0.7 gives 1, a
            // foot at 0.9 gives 0, and equal parameters give 1.
            selector = tF <= tM ? 1 : 0;
        }
    }
    HevKrTopTrimWireAtPoint trim(section.Get(), foot, selector == 1, nullptr);
    HevKrRefPtr<HevKrTopObject> piece;
    if (trim.Execute()) {
        trim.GetResult(piece);
    }
    return piece;
}

}  // namespace

HevKrMatchBothOperator::HevKrMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

HevKrMatchBothOperator::~HevKrMatchBothOperator() = default;

// Only stores the handles. Results of an earlier run stay readable until the next Run replaces
// them.
void HevKrMatchBothOperator::SetInput(const HevKrRefPtr<HevKrTopObject>& edge1,
                                      const HevKrRefPtr<HevKrTopObject>& face1,
                                      const HevKrRefPtr<HevKrTopObject>& edge2,
                                      const HevKrRefPtr<HevKrTopObject>& face2) {
    m_edge1 = edge1;
    m_face1 = face1;
    m_edge2 = edge2;
    m_face2 = face2;
}

// Keeps the mode as given, so GetMode may return a value below 0; the limit is applied inside Run.
void HevKrMatchBothOperator::SetMode(int mode) { m_mode = mode; }

void HevKrMatchBothOperator::SetContinuity(int continuity) { m_continuity = continuity; }

void HevKrMatchBothOperator::SetParameterFlags(int parameterFlag, int reserved) {
    m_parameterFlag = parameterFlag;
    m_reserved = reserved;
}

// Reaches the matchings only when they run with a continuity above 0. Mode 3 and modes above 4
// match with 0 and therefore ignore both values.
void HevKrMatchBothOperator::SetEdgeContinuities(int first, int second) {
    m_edgeContinuity1 = first;
    m_edgeContinuity2 = second;
}

// Made anew for each side, so that fields set for one matching do not carry over into the next.
// The result may be empty, and the callers test for that.
HevKrRefPtr<HevKrMatchingOperator> HevKrMatchBothOperator::CreateSideMatching() {
    return CreateMatchingOperator(m_config.Get());
}

HevKrRefPtr<HevKrTopInternalReference> HevKrMatchBothOperator::CreateReference() {
    HevKrRefPtr<HevKrTopInternalReference> reference;
    CreateInternalReference(reference, m_config);
    return reference;
}

bool HevKrMatchBothOperator::Run() {
    // Only the faces are tested here; the edges go on to the reference and the matchings as they
    // are.
    if (!m_face1 || !m_face2) {
        return false;
    }
    // Modes below 0 are used by no caller: they run as mode 0.
    const int mode = std::max(m_mode, 0);
    const int continuity = std::min(m_continuity, 3);

    HevKrRefPtr<HevKrTopObject> newFaces[2];
    HevKrRefPtr<HevKrTopObject> newEdges[2];
    // Leaves before anything is written to m_result1 or m_result2. Once the crossing is found, a
    // later failure shows only as empty entries in the two arrays.
    if (mode == 4 && !PrepareCrossingFaces(newFaces, newEdges)) {
        return false;
    }

    // The mode table: reference kind and continuity, matching continuity.
    int kind = 1;
    int referenceContinuity = continuity;
    int matchingContinuity = continuity;
    int blendOption = m_blendOption;
    bool withReference = true;
    switch (mode) {
        case 0:
        // Mode 4 builds the same reference kind as mode 0; the difference lies in the faces and
        // edges handed to it.
        case 4:
            kind = 1;
            break;
        case 1:
            kind = 2;
            break;
        case 2:
            kind = 3;
            break;
        // Here the reference carries the continuity and the sides only meet it in position. A
        // continuity of 0 gives a reference of 1 and a matching of 0; a continuity of 2 gives 2
        // and 0.
        case 3:
            kind = 0;
            referenceContinuity = std::max(continuity, 1);
            matchingContinuity = 0;
            blendOption = -1;
            break;
        // Without a reference both sides are matched with an empty reference curve and surface.
        default:
            withReference = false;
            matchingContinuity = 0;
            break;
    }

    // The reference gets either the four new objects or the four given ones, so it is not built
    // between a trimmed face on one side and an untrimmed one on the other.
    const bool allNew = newFaces[0] && newFaces[1] && newEdges[0] && newEdges[1];
    HevKrRefPtr<HevKrTopObject> edges[2] = {m_edge1, m_edge2};
    HevKrRefPtr<HevKrTopObject> faces[2] = {m_face1, m_face2};
    HevKrRefPtr<HevKrTopObject> referenceSurface;
    HevKrRefPtr<HevKrTopObject> referenceCurve;
    if (withReference) {
        HevKrRefPtr<HevKrTopInternalReference> reference = CreateReference();
        if (reference) {
            if (allNew) {
                reference->SetInputs(newEdges[0], newFaces[0], newEdges[1], newFaces[1]);
            } else {
                reference->SetInputs(m_edge1, m_face1, m_edge2, m_face2);
            }
            reference->SetMode(kind, referenceContinuity);
            // The return value is not looked at: what counts is whether GetResults fills the two
            // handles, and they are passed on even when empty.
            reference->Execute();
            reference->GetResults(referenceSurface, referenceCurve);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // Face and edge are exchanged together, because the edge has to be a boundary of the very
        // surface it is matched on. A side with a missing half keeps the given pair.
        if (newFaces[side] && newEdges[side]) {
            faces[side] = newFaces[side];
            edges[side] = newEdges[side];
        }
    }

    // Side 1.
    HevKrRefPtr<HevKrMatchingOperator> first = CreateSideMatching();
    if (first) {
        // The result is replaced whenever a matching operator exists, also by an empty one;
        // without an operator the earlier result stays.
        MatchSide(*first, edges[0], faces[0], referenceCurve, referenceSurface, matchingContinuity, blendOption,
                  m_edgeContinuity1, m_edgeContinuity2, m_result1);
    }
    // Side 2, with the edge continuities swapped when the two given edges
    // run in opposite directions.
    HevKrRefPtr<HevKrMatchingOperator> second = CreateSideMatching();
    if (second) {
        int edgeContinuity1 = m_edgeContinuity1;
        int edgeContinuity2 = m_edgeContinuity2;
        // Equal values make a swap pointless, and at continuity 0 MatchSide does not pass them on,
        // so the orientation is worked out only when it matters.
        if (edgeContinuity1 != edgeContinuity2 && matchingContinuity > 0) {
            int orientation = 1;
            // Asks about the edges given by the caller, also when trimmed edges are matched. The
            // orientation stays 1 when it cannot be determined, so there is no swap then. With -1,
            // continuities 0 and 2 reach side 2 as 2 and 0.
            second->GetEdgeOrientation(m_edge1.Get(), m_edge2.Get(), orientation);
            if (orientation == -1) {
                std::swap(edgeContinuity1, edgeContinuity2);
            }
        }
        MatchSide(*second, edges[1], faces[1], referenceCurve, referenceSurface, matchingContinuity, blendOption,
                  edgeContinuity1, edgeContinuity2, m_result2);
    }
    return false;
}

// Fills in the operator completely before Run, because Run is the moment its fields are copied
// into the solver.
void HevKrMatchBothOperator::MatchSide(HevKrMatchingOperator& matching, const HevKrRefPtr<HevKrTopObject>& edge,
                                       const HevKrRefPtr<HevKrTopObject>& face,
                                       const HevKrRefPtr<HevKrTopObject>& referenceCurve,
                                       const HevKrRefPtr<HevKrTopObject>& referenceSurface, int continuity,
                                       int blendOption, int edgeContinuity1, int edgeContinuity2,
                                       HevKrRefPtr<KrxNurbsDiPar>& result) {
    matching.SetSurfaceFlag(m_surfaceFlag);
    matching.SetInput(edge.Get(), face.Get(), referenceCurve.Get(), referenceSurface.Get());
    matching.BlendOption = blendOption;
    matching.ParamFlag = m_parameterFlag;
    matching.Continuity = continuity;
    // With this flag set, a matching at continuity 2 would switch on KeepPosition and KeepTangent
    // by itself.
    matching.MatchMaxContinuity = false;
    if (continuity > 0) {
        matching.SetEdgeModes(edgeContinuity1, edgeContinuity2);
    }
    matching.Run();
    // Taken whatever Run answered. A matching that ends outside its tolerances returns false but
    // still holds its best surface, and that surface becomes the result here.
    result = matching.GetResult();
}

bool HevKrMatchBothOperator::PrepareCrossingFaces(HevKrRefPtr<HevKrTopObject> newFaces[2],
                                                  HevKrRefPtr<HevKrTopObject> newEdges[2]) {
    // The curve where the two faces cross.
    HevKrTopSectionOperator section(m_face1, m_face2, nullptr);
    HevKrRefPtr<HevKrTopObject> crossing;
    if (section.Execute()) {
        section.GetResult(crossing);
    }
    const HevKrTopBody* crossingBody = MatchBothBody(crossing);
    const HevKrTopBody* face1 = MatchBothBody(m_face1);
    const HevKrTopBody* face2 = MatchBothBody(m_face2);
    // The only way to answer false. From here on each side can fail by itself, which leaves its
    // entries empty or merely trimmed.
    if (crossingBody == nullptr || face1 == nullptr || face2 == nullptr) {
        return false;
    }
    Krx3DPoint start, end, middle;
    Krx3DVector tangent, middleDirection;
    crossingBody->GetEndPoints(start, end, &tangent);
    // The middle of the chord is the starting value; GetMidPoint then works on the same variable.
    // The middle later picks the boundary curve that belongs to the crossing.
    middle = start + (end - start) * 0.5;
    crossingBody->GetMidPoint(middle, middleDirection);
    const double d1S = face1->DistanceToPoint(start, 0.0);
    const double d1E = face1->DistanceToPoint(end, 0.0);
    const double d2S = face2->DistanceToPoint(start, 0.0);
    const double d2E = face2->DistanceToPoint(end, 0.0);

    // Where an end of the crossing lies on the boundary of one face only, a
    // limiting curve on the other face carries it on to that face's border.
    const auto limiting = [&](const Krx3DPoint& p, double d1, double d2) {
        // With distances 0.0002 to face 1 and 0.5 to face 2, the plane is set up on face 1 and
        // cuts face 2. When both distances are below the limit, or both above it, the end needs no
        // limiting curve.
        if (d1 < kMatchBothOnBoundary && d2 > kMatchBothOnBoundary) {
            return MatchBothLimitingCurve(p, *face1, m_face2, middle);
        }
        if (d2 < kMatchBothOnBoundary && d1 > kMatchBothOnBoundary) {
            return MatchBothLimitingCurve(p, *face2, m_face1, middle);
        }
        return HevKrRefPtr<HevKrTopObject>();
    };
    const HevKrRefPtr<HevKrTopObject> limitStart = limiting(start, d1S, d2S);
    const HevKrRefPtr<HevKrTopObject> limitEnd = limiting(end, d1E, d2E);
    HevKrRefPtr<HevKrTopObject> cutWire;
    if (limitStart || limitEnd) {
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces = {crossing};
        if (limitStart) {
            pieces.push_back(limitStart);
        }
        if (limitEnd) {
            pieces.push_back(limitEnd);
        }
        HevKrTopAssembleOperator assemble(pieces, nullptr);
        assemble.SetTolerances(0.01, 0.001);
        if (assemble.Execute()) {
            assemble.GetResult(cutWire);
        }
    }
    // Falls back to the bare crossing when there was nothing to extend or the pieces could not be
    // assembled.
    const HevKrRefPtr<HevKrTopObject> referenceCurve = cutWire ? cutWire : crossing;

    // Each face trimmed back to the cut wire, then matched onto it.
    const HevKrRefPtr<HevKrTopObject> faces[2] = {m_face1, m_face2};
    const HevKrRefPtr<HevKrTopObject> edges[2] = {m_edge1, m_edge2};
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(m_face1.Get());
    // Without a cut wire no side is trimmed: both arrays stay empty and Run goes on with the given
    // faces and edges.
    for (int side = 0; side < 2 && cutWire; ++side) {
        const HevKrTopBody* edge = MatchBothBody(edges[side]);
        const HevKrRefPtr<HevKrTopBody> faceBody(MatchBothBody(faces[side]));
        const HevKrRefPtr<HevKrTopBody> wireBody(MatchBothBody(cutWire));
        if (edge == nullptr || !faceBody || !wireBody) {
            continue;
        }
        Krx3DPoint foot = start;
        edge->ClosestPoint(start, &foot, nullptr, 0.0);
        // Points from the face's own edge to the crossing. Its cross product with the crossing's
        // tangent tells the trim on which side the edge lies: offset (0,1,0) and tangent (1,0,0)
        // give (0,0,-1), and an edge on the opposite side gives (0,0,1).
        const Krx3DVector offset = start - foot;
        HevKrTopTrimBodyAtWire trim(faceBody, wireBody, nullptr, m_config.Get(), true, false, false);
        trim.SetSidePoint(start, offset.Cross(tangent), 0);
        HevKrRefPtr<HevKrTopObject> trimmed;
        if (trim.Execute()) {
            trim.GetResult(trimmed);
        }
        const HevKrTopBody* trimmedBody = MatchBothBody(trimmed);
        if (trimmedBody == nullptr) {
            continue;
        }
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> before;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> after;
        faceBody->GetSurfaces(before);
        trimmedBody->GetSurfaces(after);
        if (before.empty() || after.empty() || !before[0] || !after[0]) {
            continue;
        }
        double u0, u1, v0, v1;
        before[0]->GetDomain(u0, u1, v0, v1);
        // Works on a copy, so the trimmed body's own surface keeps its domain. The copy gets the
        // domain of the untrimmed surface, so the face has the same parameter range as before the
        // trim.
        HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>(*after[0]);
        surface->SetDomain(u0, u1, v0, v1);
        newFaces[side] = factory->CreateBodyFromSurface(m_config.Get(), surface, 1);
        // Trimming gives the face a new border, so the edge to match is looked up again as the
        // boundary nearest to the crossing's middle.
        newEdges[side] = NearestBoundaryCurve(surface, middle);
    }
    for (int side = 0; side < 2; ++side) {
        if (!newFaces[side] || !newEdges[side] || !referenceCurve) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> matchedFace;
        HevKrRefPtr<HevKrTopBody> matchedEdge;
        // The outputs are separate handles that are copied back only on success; a side that
        // cannot be matched keeps its trimmed face and edge.
        if (MatchFaceToReference(newEdges[side], newFaces[side], referenceCurve, middle, matchedFace, matchedEdge)) {
            newFaces[side] = matchedFace;
            newEdges[side] = matchedEdge;
        }
    }
    return true;
}

void HevKrMatchBothOperator::Reserved() {}

void HevKrMatchBothOperator::GetResults(HevKrRefPtr<KrxNurbsDiPar>& result1, HevKrRefPtr<KrxNurbsDiPar>& result2) {
    result1 = m_result1;
    result2 = m_result2;
}

bool HevKrMatchBothOperator::MatchFaceToReference(const HevKrRefPtr<HevKrTopObject>& edge,
                                                  const HevKrRefPtr<HevKrTopObject>& face,
                                                  const HevKrRefPtr<HevKrTopObject>& referenceCurve,
                                                  const Krx3DPoint& point, HevKrRefPtr<HevKrTopBody>& matchedFace,
                                                  HevKrRefPtr<HevKrTopBody>& matchedEdge) {
    matchedFace.Reset();
    matchedEdge.Reset();
    HevKrRefPtr<HevKrMatchingOperator> matching = CreateSideMatching();
    if (!matching) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> result;
    // Passes no reference surface, since continuity 0 asks for position only. For the same reason
    // the two edge continuities of 0 are not handed on.
    MatchSide(*matching, edge, face, referenceCurve, HevKrRefPtr<HevKrTopObject>(), 0, m_blendOption, 0, 0, result);
    if (!result) {
        return false;
    }
    matchedFace = GetBoundTopFactory(face.Get())->CreateBodyFromSurface(m_config.Get(), result, 1);
    matchedEdge = NearestBoundaryCurve(result, point);
    // Face and edge are given out as a pair or not at all, so a caller can use both after a true
    // answer.
    if (!matchedFace || !matchedEdge) {
        matchedFace.Reset();
        matchedEdge.Reset();
        return false;
    }
    return true;
}

HevKrRefPtr<HevKrTopBody> HevKrMatchBothOperator::NearestBoundaryCurve(const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                                       const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopBody> curve;
    if (surface) {
        GetNearestBoundaryCurve(m_config.Get(), surface, point, curve, nullptr);
    }
    return curve;
}

HevKrRefPtr<HevKrMatchBothOperator> CreateMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config) {
    if (!config) {
        return HevKrRefPtr<HevKrMatchBothOperator>();
    }
    // Adopt takes over the reference that the new object starts with, without adding another.
    return HevKrRefPtr<HevKrMatchBothOperator>::Adopt(new HevKrMatchBothOperator(config));
}
