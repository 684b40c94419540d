/*
 * Turns the edges of bodies into sampled polylines, optionally adds their mirror images, and wraps
 * each curve in a new body. TracedLinesToBodies drives the sequence: sampling comes first,
 * mirroring works on the sampled curves, and the conversion to bodies comes last.
 */
#include "analysis/computations/HevKrTracedLinePolylines.h"

#include <cmath>
#include <utility>

#include "operators/base/HevKrSharedGeometry.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// Both ends of an edge are sampled, so 40 points make 39 steps: a domain from 0 to 3.9 is walked
// in steps of 0.1.
constexpr int kTracedPointsPerEdge = 40;

}  // namespace

bool SampleTracedLines(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, SharedPolylineList& polylines) {
    polylines.clear();
    for (const HevKrRefPtr<HevKrTopBody>& body : inputs) {
        if (!body) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        // One array per body, not per edge: the samples of all its edges run on in edge order into
        // a single polyline.
        ON_3dPointArray points;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) {
                continue;
            }
            double a = 0.0, b = 0.0;
            edge->GetDomain(a, b);
            const double step = (b - a) / (kTracedPointsPerEdge - 1);
            double t = a;
            for (int k = 0; k < kTracedPointsPerEdge; ++k, t += step) {
                Krx3DPoint p;
                edge->Evaluate(t, p);
                // A point with an infinite or NaN coordinate is dropped, and the polyline joins
                // its neighbours directly.
                if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                    points.Append(ON_3dPoint(p[0], p[1], p[2]));
                }
            }
        }
        polylines.push_back(MakeSharedPolylineCurve(points));
    }
    return true;
}

void MirrorPolylineCurves(const SharedPolylineList& polylines, const ON_Xform& transformation,
                          SharedPolylineList& mirrored) {
    mirrored.clear();
    for (const GeometryRef<ON_PolylineCurve>& curve : polylines) {
        if (!curve) {
            continue;
        }
        // Transform changes a curve in place, so it is applied to a copy and the source polylines
        // keep their position.
        GeometryRef<ON_PolylineCurve> copy = MakeSharedPolylineCurveCopy(*curve);
        copy->Transform(transformation);
        mirrored.push_back(std::move(copy));
    }
}

bool TracedLinesToBodies(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, bool mirrorOn,
                         const KrxMatPlane& mirrorPlane, HevKrTopObjectList& out) {
    SharedPolylineList polylines;
    SampleTracedLines(inputs, polylines);
    if (mirrorOn) {
        ON_Xform mirror;
        if (MirrorOfPlane(mirrorPlane, mirror)) {
            // A separate list is needed because appending to `polylines` while walking it would
            // invalidate the iteration. The originals stay in front: two curves become four, the
            // mirrored ones last.
            SharedPolylineList mirrored;
            MirrorPolylineCurves(polylines, mirror, mirrored);
            for (GeometryRef<ON_PolylineCurve>& curve : mirrored) {
                polylines.push_back(std::move(curve));
            }
        }
    }
    for (const GeometryRef<ON_PolylineCurve>& curve : polylines) {
        if (!curve) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(GeometryRef<ON_Object>(curve));
        if (body) {
            out.push_back(body);
        }
    }
    // Bodies are appended to `out`, so entries it held before the call count here too.
    return !out.empty();
}
