// Hold curves of the supports: each hold curve as curves on the faces of
// its support (taken from the support's own edges, else traced onto it),
// with the faces, their surfaces and orientations; and the fillet curves
// handed back to the feature.
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/profile/HevKrTopProjectCurveTracing.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Two holders count as the same curve when they hold one and the same object, two empty holders
// included, or when the first is a topology cell whose HasSameImpl accepts the second. An empty
// holder never matches a filled one: either the cast of null fails or the test on b does.
bool SameCurve(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    if (a.Get() == b.Get()) {
        return true;
    }
    const auto* cell = dynamic_cast<const HevKrTopCell*>(a.Get());
    return cell != nullptr && b && cell->HasSameImpl(b.Get());
}

}  // namespace

// A side is rebuilt only when its hold curve differs from the stored one, so a repeated call with
// the same curves keeps the derived lists. PrepareHoldCurveData reads support1 and support2, which
// are not set here, so they must be in place before the call.
void HevKrTopFilletOperator::SetSupports(const ObjectHolder& curve1, const ObjectHolder& curve2) {
    if (!SameCurve(holdCurve1, curve1)) {
        holdCurve1 = curve1;
        PrepareHoldCurveData(holdCurve1, support1, holdCurve1PCurves, support1FaceSurfaces, support1FaceSenses,
                             support1Faces, support1FaceSigns, holdCurve1Edges);
    }
    if (!SameCurve(holdCurve2, curve2)) {
        holdCurve2 = curve2;
        PrepareHoldCurveData(holdCurve2, support2, holdCurve2PCurves, support2FaceSurfaces, support2FaceSenses,
                             support2Faces, support2FaceSigns, holdCurve2Edges);
    }
}

// Pcurves, surfaces, edges and faces grow together, one entry for each piece of curve on a face,
// so index i means the same piece in all of them. An edge traced into three curves gives three
// entries and is itself listed three times. The last loop brings the signs and senses to the same
// length.
void HevKrTopFilletOperator::PrepareHoldCurveData(const ObjectHolder& holdCurve, const ObjectHolder& support,
                                                  std::vector<HevKrRefPtr<KrxNurbsPCurve>>& pcurves,
                                                  std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                                  std::vector<int>& faceSenses, ObjectList& faces,
                                                  std::vector<int>& faceSigns, ObjectList& edges) {
    // Clearing comes before the casts, so a holder that is empty or not a body leaves six empty
    // lists instead of the data of the previous curve.
    pcurves.clear();
    surfaces.clear();
    faceSenses.clear();
    faces.clear();
    faceSigns.clear();
    edges.clear();
    auto* curveBody = dynamic_cast<HevKrTopBody*>(holdCurve.Get());
    auto* supportBody = dynamic_cast<HevKrTopBody*>(support.Get());
    if (curveBody == nullptr || supportBody == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> curveEdges;
    curveBody->GetEdges(curveEdges);
    for (const auto& edge : curveEdges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<KrxCurve> onFace;
        if (edge->GetPCurveOnBody(onFace, supportBody) && onFace) {
            // Only a successful conversion reaches the continue below; a curve of another kind
            // falls through to the tracing.
            HevKrRefPtr<KrxNurbsPCurve> pcurve(onFace);
            if (pcurve) {
                Krx3DPoint middle;
                pcurve->GetMidPoint(middle);
                HevKrRefPtr<HevKrTopFace> face;
                // The face is looked up from the middle of the curve, since an end point may be a
                // vertex shared by several faces.
                supportBody->ClosestFace(middle, face);
                pcurves.push_back(pcurve);
                surfaces.push_back(pcurve->GetSurface());
                edges.push_back(HevKrRefPtr<HevKrTopObject>(edge));
                faces.push_back(HevKrRefPtr<HevKrTopObject>(face));
                continue;
            }
        }
        // Not an edge of the support: traced onto it face by face.
        HevKrTopProjectCurveTracing tracing(config.Get());
        tracing.SetInput(edge.Get(), supportBody, journal.Get());
        tracing.SetTolerances(approxTolerance, segmentTolerance, transitionTolerance, 0.1, false, true);
        tracing.SetProjectionMode(true, Krx3DDirection(1.0, 0.0, 0.0), 6, 1, true);
        tracing.FineTolerance = 0.001;
        tracing.Trace();
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        std::vector<HevKrRefPtr<HevKrTopFace>> tracedFaces;
        tracing.GetCurves(curves);
        tracing.GetFaces(tracedFaces);
        for (std::size_t j = 0; j < curves.size(); ++j) {
            HevKrRefPtr<KrxNurbsPCurve> pcurve(curves[j]);
            // A skipped curve adds to none of the lists, while j still advances, so tracedFaces[j]
            // keeps its match with curves[j].
            if (!pcurve) {
                continue;
            }
            pcurves.push_back(pcurve);
            surfaces.push_back(pcurve->GetSurface());
            edges.push_back(HevKrRefPtr<HevKrTopObject>(edge));
            // When there are fewer faces than curves, an empty holder keeps the lists aligned; the
            // loop below then gives that entry sign 1 and sense 1.
            faces.push_back(j < tracedFaces.size() ? HevKrRefPtr<HevKrTopObject>(tracedFaces[j]) : nullptr);
        }
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        int sign = 1;
        int sense = 1;
        auto* face = dynamic_cast<HevKrTopFace*>(faces[i].Get());
        if (face != nullptr) {
            Krx3DPoint middle;
            Krx3DVector normal;
            face->GetMidPoint(middle, true, &normal);
            Krx3DVector supportNormal;
            supportBody->ClosestPoint(middle, nullptr, &supportNormal, 0.0);
            // The sign tells whether the face's normal opposes the normal of the support body at
            // the same point.
            if (normal.Dot(supportNormal) < 0.0) {
                sign = -1;
            }
            if (i < surfaces.size() && surfaces[i]) {
                // The normal is first turned to the body's side, so the sense compares the surface
                // with the support, not with the face. With face normal (0,0,1), support normal
                // (0,0,-1) and surface normal (0,0,1), the sign is -1, the normal becomes (0,0,-1)
                // and the sense is -1.
                if (sign == -1) {
                    normal = -normal;
                }
                double uv[2] = {0.0, 0.0};
                surfaces[i]->ClosestPoint(middle, uv, false);
                Krx3DPoint onSurface;
                Krx3DVector surfaceNormal;
                surfaces[i]->EvaluatePointNormalTo(uv, onSurface, surfaceNormal);
                sense = normal.Dot(surfaceNormal) < 0.0 ? -1 : 1;
            }
        }
        faceSigns.push_back(sign);
        faceSenses.push_back(sense);
    }
}

// Works on copies of the trim wire holders, so a reversal replaces only what is handed out and the
// stored wires stay as they are.
void HevKrTopFilletOperator::GetSupports(ObjectHolder& out1, ObjectHolder& out2, bool reorient) {
    ObjectHolder curve1 = support1TrimWire;
    ObjectHolder curve2 = support2TrimWire;
    if (reorient) {
        auto reverseAgainst = [this](ObjectHolder& curve, const ObjectHolder& input, const Krx3DPoint& keepPoint,
                                     const Krx3DVector& keepDirection) {
            auto* inputBody = dynamic_cast<HevKrTopBody*>(input.Get());
            HevKrRefPtr<HevKrTopBody> curveBody(curve);
            if (inputBody == nullptr || !curveBody) {
                return;
            }
            Krx3DVector normal;
            inputBody->ClosestPoint(keepPoint, nullptr, &normal, 0.0);
            // The wire is reversed when the support's normal at the keep point opposes the keep
            // direction: (0,0,1) against (0,0,-1) gives -1 and reverses, while a right angle gives
            // 0 and does not.
            if (normal.Dot(keepDirection) < 0.0) {
                HevKrRefPtr<HevKrTopBody> reversed;
                MakeReversedWireBody(reversed, curveBody, assembleTolerance, 0, true);
                // If no reversed body comes back, the wire goes out in its present direction.
                if (reversed) {
                    curve = HevKrRefPtr<HevKrTopObject>(reversed);
                }
            }
        };
        reverseAgainst(curve1, support1Input, support1KeepPoint, support1KeepDirection);
        reverseAgainst(curve2, support2Input, support2KeepPoint, support2KeepDirection);
    }
    // With only the second hold curve set, the outputs change places so that out1 belongs to the
    // side with the hold curve. This comes after the reversal, which needs each wire still paired
    // with its own input.
    if (!holdCurve1 && holdCurve2) {
        out1 = curve2;
        out2 = curve1;
    } else {
        out1 = curve1;
        out2 = curve2;
    }
}
