/*
 * Turns faces and edges into separate bodies on non-periodic or trimmed geometry and joins them
 * back into one body. SplitPeriodicFacesAndEdges and RebuildFacesWithInexactTrims both collect a
 * list of pieces, with unaffected cells copied as they are, and hand it to the same join. The join
 * counts as a success only when exactly one body comes out. On failure the first function leaves
 * its output empty, while the second falls back to the input body.
 */
#include "operators/base/HevKrSupportPreparation.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Limit for the gap between trims and vertices in RebuildFacesWithInexactTrims; a face below it is
// kept.
const double kFaceTolerance = 0.01;

// The pieces joined into one body (tolerances 0.1 and 0.01); null when the
// join fails or gives more than one piece.
HevKrRefPtr<HevKrTopBody> JoinPieces(const std::vector<HevKrRefPtr<HevKrTopBody>>& pieces) {
    if (pieces.empty()) return nullptr;
    // A single piece needs no join and is handed back through the same reference, not as a copy.
    if (pieces.size() == 1) return pieces.front();
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(pieces.begin(), pieces.end());
    HevKrTopAssembleOperator assemble(objects, nullptr);
    assemble.SetTolerances(0.1, 0.01);
    if (!assemble.Execute()) return nullptr;
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    if (count != 1) return nullptr;
    HevKrRefPtr<HevKrTopBody> body;
    body = result;
    return body;
}

}  // namespace

void MakeSurfaceBodiesByFitting(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                                bool splitFlag) {
    // Cleared before the early returns, so a missing face or host face yields an empty vector and
    // not the pieces of an earlier call.
    out.clear();
    if (!face) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(face.Get());
    GeometryRef<ON_BrepFace> host = GetONBrepFaceOf(face.Get());
    if (!host) return;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    // Only the underlying surface goes into the pieces; the trims of the face are not passed on.
    ONNurbsSurfaceToNonPeriodicDiPars(host->SurfaceOf(), surfaces, splitFlag);
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    for (const auto& s : surfaces) {
        HevKrRefPtr<HevKrTopBody> b = factory->CreateBodyFromSurface(config.Get(), s, 1);
        if (b) out.push_back(b);
    }
}

void MakeCurveBodiesByFitting(const HevKrRefPtr<HevKrTopEdge>& edge, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                              bool splitFlag) {
    out.clear();
    if (!edge) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(edge.Get());
    GeometryRef<ON_Curve> host = GetEdgeONCurve(edge.Get());
    const ON_NurbsCurve* nurbs = host ? ON_NurbsCurve::Cast(host.Get()) : nullptr;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    // splitFlag reaches only the NURBS conversion. Any other host curve takes the general
    // conversion with tolerance 0.001, and without a host curve the result stays empty.
    if (nurbs != nullptr) {
        ONNurbsCurveToNonPeriodicForms(nurbs, curves, splitFlag);
    } else if (host) {
        ONCurveToKernelCurves(host.Get(), curves, true, 0, 0.001);
    }
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    for (const auto& c : curves) {
        HevKrRefPtr<HevKrTopBody> b = factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(c), false);
        if (b) out.push_back(b);
    }
}

bool SplitPeriodicFacesAndEdges(const HevKrRefPtr<HevKrTopBody>& body, HevKrRefPtr<HevKrTopBody>& out,
                                bool splitFlag) {
    out.Reset();
    if (!body) return false;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> modes;
    body->GetFaces(faces, &modes);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    bool periodic = false;
    // Edges are looked at only in a body without faces. Otherwise the edge list stays empty and
    // the edge loop further down does nothing.
    if (!faces.empty()) {
        for (const auto& f : faces) periodic = periodic || (f && f->IsPeriodic());
    } else {
        body->GetEdgesWithSenses(edges, 0);
        for (const auto& e : edges) periodic = periodic || (e && e->IsPeriodic());
    }
    // Returning before any piece is built leaves the output empty, so the caller has to go on with
    // its own body.
    if (!periodic) return false;

    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]) continue;
        if (!faces[i]->IsPeriodic()) {
            // A face that is not periodic still has to become a piece, or it would be absent from
            // the joined body. Its mode is found by index, with 1 used when the list is shorter.
            HevKrRefPtr<HevKrTopBody> copy =
                factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(faces[i]), i < modes.size() ? modes[i] : 1);
            if (copy) pieces.push_back(copy);
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopBody>> parts;
        // One periodic face may give several pieces, so they are collected separately: the call
        // clears the vector it is given and would erase the pieces gathered so far.
        MakeSurfaceBodiesByFitting(faces[i], parts, splitFlag);
        pieces.insert(pieces.end(), parts.begin(), parts.end());
    }
    for (const auto& e : edges) {
        if (!e) continue;
        if (!e->IsPeriodic()) {
            HevKrRefPtr<HevKrTopBody> copy = CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(e));
            if (copy) pieces.push_back(copy);
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopBody>> parts;
        MakeCurveBodiesByFitting(e, parts, splitFlag);
        pieces.insert(pieces.end(), parts.begin(), parts.end());
    }
    out = JoinPieces(pieces);
    return static_cast<bool>(out);
}

HevKrRefPtr<HevKrTopBody>& RebuildFacesWithInexactTrims(HevKrRefPtr<HevKrTopBody>& out, HevKrJournal* /*journal*/,
                                                        HevKrConfig* config, const HevKrRefPtr<HevKrTopBody>& body,
                                                        int /*mode*/, double /*tolerance*/) {
    // The output starts as the input body, so each early return and a failed join already give the
    // right fallback.
    out = body;
    if (!body) return out;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> modes;
    body->GetFaces(faces, &modes);
    int treated = 0;
    for (auto& face : faces) {
        if (!face || face->IsTrimGapBelow(kFaceTolerance)) continue;
        // Counts the faces that need treatment, even when the rebuild then fails. Such a face
        // keeps its old form and still goes into the join.
        ++treated;
        HevKrRefPtr<KrxNurbsDiPar> trimmed;
        face->GetTrimmedSurface(trimmed, true);
        if (!trimmed) continue;
        HevKrRefPtr<HevKrTopFace> rebuilt = factory->CreateFaceOnSurface(config, face.Get(), trimmed, 1);
        // Replacing the face in its own slot keeps the indices of faces and modes in step for the
        // loop below.
        if (rebuilt) face = rebuilt;
    }
    // When no face needed treatment the input body itself is returned, without a round of copying
    // and joining.
    if (treated == 0) return out;
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]) continue;
        HevKrRefPtr<HevKrTopBody> copy =
            factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(faces[i]), i < modes.size() ? modes[i] : 1);
        if (copy) pieces.push_back(copy);
    }
    HevKrRefPtr<HevKrTopBody> joined = JoinPieces(pieces);
    if (joined) out = joined;
    return out;
}
