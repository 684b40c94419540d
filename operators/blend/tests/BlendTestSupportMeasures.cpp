/*
 * Judges a finished blend by geometry measured on OpenCASCADE shapes. FindBlendFaces first drops
 * the faces that lie on a support, and the faces and compound it returns feed the other measures.
 * MeasureChains links those faces from support 1 to support 2, MeasureChainSection cuts a chain
 * with iso-curves, and the section functions collect the cuts. MeasureRail starts from the rails
 * instead: it finds the foot of each rail point on the blend with NearestOnShape, compares normals
 * and curvatures there, and needs the chains just for the section's peak curvature. No state is
 * kept between calls, so the chains are rebuilt by each function that needs them.
 */
#include "operators/blend/tests/BlendTestSupportMeasures.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace BlendTest {

namespace {

double MeasureDot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point3 MeasureCross(const Point3& a, const Point3& b) {
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
// A zero vector comes back unchanged instead of dividing by zero, so a caller may receive a result
// of length 0.
Point3 MeasureUnit(const Point3& a) {
    const double l = std::sqrt(MeasureDot(a, a));
    return l > 0.0 ? Point3{{a[0] / l, a[1] / l, a[2] / l}} : a;
}
Point3 MeasureOf(const gp_Vec& v) { return {{v.X(), v.Y(), v.Z()}}; }
Point3 MeasureOf(const gp_Pnt& p) { return {{p.X(), p.Y(), p.Z()}}; }

double MeasureDistanceToShape(const TopoDS_Shape& shape, const Point3& p) {
    return NearestOnShape(shape, p).distance;
}

// The point at (u, v) of the face's surface.
Point3 MeasureFacePoint(const TopoDS_Face& face, double u, double v) {
    // BRep_Tool::Surface takes the face's location into account, so the point is in model space.
    // The trimming loops play no part: a (u, v) outside them still gives a point.
    return MeasureOf(BRep_Tool::Surface(face)->Value(u, v));
}

// A blend face with its direction across the blend: the parameter
// direction less aligned with the rails.
struct MeasureFaceInfo {
    TopoDS_Face face;
    // True when v runs from one support to the other and u runs along the rails. At and Iso both
    // branch on it, so their fractions f and s mean the same whichever way a face is parametrised.
    bool acrossIsV = true;
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // The face's point at the fraction f along the blend and s across it.
    Point3 At(double f, double s) const {
        return acrossIsV ? MeasureFacePoint(face, u0 + f * (u1 - u0), v0 + s * (v1 - v0))
                         : MeasureFacePoint(face, u0 + s * (u1 - u0), v0 + f * (v1 - v0));
    }
    // The section curve at the fraction f along the blend. It holds the parameter along the rails
    // fixed, so it is a UIso when the across direction is V; a0 and a1 receive the range of the
    // parameter that still runs, in the face's own direction, not yet turned towards support 2.
    Handle(Geom_Curve) Iso(double f, double& a0, double& a1) const {
        Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        a0 = acrossIsV ? v0 : u0;
        a1 = acrossIsV ? v1 : u1;
        return acrossIsV ? surface->UIso(u0 + f * (u1 - u0)) : surface->VIso(v0 + f * (v1 - v0));
    }
};

// Decides which parameter crosses the blend by comparing both surface derivatives at the face's
// middle with the tangent of rail 1. For a face with u along x and v along y beside a rail along
// y, alongU is 0 and alongV is 1, so the across direction is U.
MeasureFaceInfo MeasureFace(const TopoDS_Face& face, const BlendPair& pair) {
    MeasureFaceInfo info;
    info.face = face;
    BRepTools::UVBounds(face, info.u0, info.u1, info.v0, info.v1);
    const double um = 0.5 * (info.u0 + info.u1), vm = 0.5 * (info.v0 + info.v1);
    const Point3 middle = MeasureFacePoint(face, um, vm);
    // The rail tangent at the rail point nearest to the face's middle.
    double bestT = 0.0, best = std::numeric_limits<double>::max();
    // A coarse search at 101 fractions is enough, since the rail point serves just to pick a
    // tangent direction and no distance is reported from it.
    for (int k = 0; k <= 100; ++k) {
        const Point3 p = RailPoint(pair.side1, k / 100.0);
        const double d = std::hypot(p[0] - middle[0], p[1] - middle[1], p[2] - middle[2]);
        if (d < best) {
            best = d;
            bestT = k / 100.0;
        }
    }
    // The difference is central inside the rail and one-sided at its ends, where the clamp keeps
    // the fraction within [0, 1]: for bestT = 0 it spans 0 to 0.01.
    const Point3 a = RailPoint(pair.side1, std::max(0.0, bestT - 0.01));
    const Point3 b = RailPoint(pair.side1, std::min(1.0, bestT + 0.01));
    const Point3 tangent = MeasureUnit({{b[0] - a[0], b[1] - a[1], b[2] - a[2]}});
    GeomLProp_SLProps props(BRep_Tool::Surface(face), um, vm, 1, 1e-9);
    // The absolute value makes the test independent of whether the parameter runs with the rail or
    // against it. A tie goes to V as the across direction.
    const double alongU = std::abs(MeasureDot(MeasureUnit(MeasureOf(props.D1U())), tangent));
    const double alongV = std::abs(MeasureDot(MeasureUnit(MeasureOf(props.D1V())), tangent));
    info.acrossIsV = alongU >= alongV;
    return info;
}

double MeasureDistance(const Point3& a, const Point3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The faces chained across the blend from support 1 to support 2 (faces
// split across the blend follow each other at a shared boundary); each
// entry with the flag that runs it backwards across.
using MeasureChain = std::vector<std::pair<MeasureFaceInfo, bool>>;

// Builds one chain for each unused face with a cross end at support 1, so faces lying side by side
// along the rail give separate chains. Ends are compared at the fraction 0.5 along, which means
// that faces following each other across the blend must have matching middles on their shared
// boundary to be linked.
std::vector<MeasureChain> MeasureChains(const BlendFaces& blend, const BlendPair& pair) {
    std::vector<MeasureFaceInfo> faces;
    for (const TopoDS_Face& f : blend.faces) faces.push_back(MeasureFace(f, pair));
    std::vector<bool> used(faces.size(), false);
    std::vector<MeasureChain> chains;
    // Much wider than the 1e-3 used to join faces: a blend border may miss its support by the
    // approximation tolerance (0.01 by default in BlendSetup) and must still be recognised as a
    // start or an end.
    const double near = 0.1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const double d0 = MeasureDistanceToShape(pair.side1.twins.shape, faces[i].At(0.5, 0.0));
        const double d1 = MeasureDistanceToShape(pair.side1.twins.shape, faces[i].At(0.5, 1.0));
        if (used[i] || std::min(d0, d1) > near) continue;
        MeasureChain chain;
        // The face is run backwards when its end at s = 1 is the one closer to support 1, so the
        // chain starts at that support.
        bool reversed = d1 < d0;
        std::size_t current = i;
        used[i] = true;
        // Each further pass marks another face as used, so the walk ends after at most as many
        // passes as there are faces.
        for (;;) {
            chain.emplace_back(faces[current], reversed);
            const Point3 end = faces[current].At(0.5, reversed ? 0.0 : 1.0);
            // The end must be at support 2 and away from support 1. Where the supports come within
            // 0.1 of each other, being near support 2 alone would not prove that the blend has
            // been crossed.
            if (MeasureDistanceToShape(pair.side2.twins.shape, end) <= near && chain.size() > 0 &&
                MeasureDistanceToShape(pair.side1.twins.shape, end) > near) {
                break;
            }
            bool found = false;
            for (std::size_t j = 0; j < faces.size() && !found; ++j) {
                if (used[j]) continue;
                for (const bool r : {false, true}) {
                    // Both cross ends of a candidate are tried. A match at s = 1 means that the
                    // face has to be run backwards to continue from the current end.
                    if (MeasureDistance(faces[j].At(0.5, r ? 1.0 : 0.0), end) < 1e-3) {
                        current = j;
                        reversed = r;
                        used[j] = true;
                        found = true;
                        break;
                    }
                }
            }
            // Without a neighbour the chain is kept as it stands, so its last point need not lie
            // on support 2.
            if (!found) break;
        }
        chains.push_back(chain);
    }
    return chains;
}

// The section of a chain at the fraction f along the blend, `samples`
// points per face.
BlendSection MeasureChainSection(const MeasureChain& chain, double f, int samples) {
    BlendSection section;
    for (std::size_t c = 0; c < chain.size(); ++c) {
        const MeasureFaceInfo& info = chain[c].first;
        const bool reversed = chain[c].second;
        double a0 = 0.0, a1 = 1.0;
        Handle(Geom_Curve) iso = info.Iso(f, a0, a1);
        // Later faces skip their first sample, which is the last point of the face before. Two
        // faces with 60 samples give 61 + 60 = 121 points, and the curvature stored at the joint
        // is that of the earlier face.
        for (int j = (c == 0 ? 0 : 1); j <= samples; ++j) {
            const double s = reversed ? 1.0 - double(j) / samples : double(j) / samples;
            GeomLProp_CLProps props(iso, a0 + (a1 - a0) * s, 2, 1e-9);
            section.points.push_back(MeasureOf(props.Value()));
            section.curvatures.push_back(props.Curvature());
        }
        if (c == 0) {
            GeomLProp_CLProps props(iso, reversed ? a1 : a0, 1, 1e-9);
            section.startTangent = MeasureUnit(MeasureOf(props.D1()));
            // The iso-curve's derivative follows the face's parameter, so it is negated on a face
            // run backwards. Both end tangents then point from support 1 towards support 2.
            if (reversed) section.startTangent = {{-section.startTangent[0], -section.startTangent[1], -section.startTangent[2]}};
        }
        if (c + 1 == chain.size()) {
            GeomLProp_CLProps props(iso, reversed ? a0 : a1, 1, 1e-9);
            section.endTangent = MeasureUnit(MeasureOf(props.D1()));
            if (reversed) section.endTangent = {{-section.endTangent[0], -section.endTangent[1], -section.endTangent[2]}};
        }
    }
    if (!section.points.empty()) {
        section.startPoint = section.points.front();
        section.endPoint = section.points.back();
    }
    return section;
}

}  // namespace

// Keeps each face that fits neither support. The supports' twins are the reference, so the result
// may hold trimmed support faces beside the blend or the blend alone.
BlendFaces FindBlendFaces(const TopoDS_Shape& result, const BlendPair& pair) {
    BlendFaces out;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (TopExp_Explorer e(result, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face face = TopoDS::Face(e.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        // Three points inside the face's box: a support face has them all on
        // its support's surface.
        bool onSupport = false;
        // All three points must lie on the same support; points shared out between the two
        // supports do not make a support face. The uneven fractions keep the points off one line,
        // so a blend that touches a support along a curve is not easily mistaken for it.
        for (const BlendSide* side : {&pair.side1, &pair.side2}) {
            bool all = true;
            for (const std::array<double, 2>& f : {std::array<double, 2>{{0.5, 0.5}}, {{0.25, 0.7}}, {{0.8, 0.3}}}) {
                const Point3 p = MeasureFacePoint(face, u0 + f[0] * (u1 - u0), v0 + f[1] * (v1 - v0));
                if (MeasureDistanceToShape(side->twins.shape, p) > 1e-4) {
                    all = false;
                    break;
                }
            }
            onSupport = onSupport || all;
        }
        if (!onSupport) {
            out.faces.push_back(face);
            builder.Add(compound, face);
        }
    }
    out.compound = compound;
    return out;
}

// The distance stays -1 when the shape is null or the search fails. When it succeeds but no face
// can be assigned, the distance is valid and onFace stays false, as for a shape made of a lone
// edge.
BlendFoot NearestOnShape(const TopoDS_Shape& shape, const Point3& point) {
    BlendFoot foot;
    if (shape.IsNull()) {
        return foot;
    }
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(point[0], point[1], point[2])).Shape();
    BRepExtrema_DistShapeShape distance(vertex, shape);
    if (!distance.IsDone() || distance.NbSolution() < 1) {
        return foot;
    }
    foot.distance = distance.Value();
    // Several solutions can share the smallest distance. One inside a face is preferred, because
    // its parameters come straight from the search.
    for (int k = 1; k <= distance.NbSolution(); ++k) {
        if (distance.SupportTypeShape2(k) == BRepExtrema_IsInFace) {
            foot.face = TopoDS::Face(distance.SupportOnShape2(k));
            distance.ParOnFaceS2(k, foot.u, foot.v);
            foot.onFace = true;
            break;
        }
    }
    if (!foot.onFace) {
        // The foot lies on an edge or a vertex: take the nearest face by
        // projecting onto each face.
        double best = std::numeric_limits<double>::max();
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face face = TopoDS::Face(e.Current());
            BRepExtrema_DistShapeShape d(vertex, face);
            // The strict comparison keeps the first of several equally near faces, so a foot on a
            // shared edge is given to the face the explorer meets first.
            if (!d.IsDone() || d.NbSolution() < 1 || d.Value() >= best) {
                continue;
            }
            for (int k = 1; k <= d.NbSolution(); ++k) {
                double u = 0.0, v = 0.0;
                if (d.SupportTypeShape2(k) == BRepExtrema_IsInFace) {
                    d.ParOnFaceS2(k, u, v);
                } else {
                    // The foot lies on the face's edge or vertex: its
                    // parameters by projection on the face's surface.
                    GeomAPI_ProjectPointOnSurf projection(d.PointOnShape2(k), BRep_Tool::Surface(face));
                    // Moving on without touching `best` leaves the way open for another solution
                    // or a later face.
                    if (projection.NbPoints() < 1) continue;
                    projection.LowerDistanceParameters(u, v);
                }
                best = d.Value();
                foot.face = face;
                foot.u = u;
                foot.v = v;
                foot.onFace = true;
                break;
            }
        }
    }
    return foot;
}

// Where the surface has no normal, as at a degenerate point, the result is the zero vector;
// callers that take a dot product with it get 0.
Point3 FaceNormal(const TopoDS_Face& face, double u, double v) {
    GeomLProp_SLProps props(BRep_Tool::Surface(face), u, v, 1, 1e-9);
    if (!props.IsNormalDefined()) {
        return {{0.0, 0.0, 0.0}};
    }
    Point3 n = MeasureOf(gp_Vec(props.Normal()));
    if (face.Orientation() == TopAbs_REVERSED) {
        n = {{-n[0], -n[1], -n[2]}};
    }
    return n;
}

// Second fundamental form over first, for the direction's projection on the tangent plane. The
// sign is positive where the surface bends towards `normal`.
double NormalCurvature(const TopoDS_Face& face, double u, double v, const Point3& direction, const Point3& normal) {
    GeomLProp_SLProps props(BRep_Tool::Surface(face), u, v, 2, 1e-9);
    const Point3 su = MeasureOf(props.D1U());
    const Point3 sv = MeasureOf(props.D1V());
    const Point3 suu = MeasureOf(props.D2U());
    const Point3 svv = MeasureOf(props.D2V());
    const Point3 suv = MeasureOf(props.DUV());
    // d = a Su + b Sv by least squares.
    const double e = MeasureDot(su, su), f = MeasureDot(su, sv), g = MeasureDot(sv, sv);
    const double du = MeasureDot(direction, su), dv = MeasureDot(direction, sv);
    const double det = e * g - f * f;
    // With parallel or vanishing derivatives the tangent plane is undefined, and 0 is returned
    // instead of dividing by the determinant.
    if (std::abs(det) < 1e-300) {
        return 0.0;
    }
    const double a = (du * g - dv * f) / det;
    const double b = (dv * e - du * f) / det;
    Point3 t{};
    Point3 second{};
    for (int k = 0; k < 3; ++k) {
        t[k] = a * su[k] + b * sv[k];
        second[k] = a * a * suu[k] + 2.0 * a * b * suv[k] + b * b * svv[k];
    }
    const double tt = MeasureDot(t, t);
    // Dividing by t·t removes the direction's length. On a cylinder of radius 30 with u as the
    // angle, a direction of length 2 round it gives a = 2/30, a second derivative of 4/30 and tt =
    // 4, hence 1/30.
    return tt > 0.0 ? MeasureDot(second, MeasureUnit(normal)) / tt : 0.0;
}

std::vector<RailStation> MeasureRail(const BlendFaces& blend, const BlendPair& pair, int sideNumber, int stations) {
    std::vector<RailStation> out;
    const BlendSide& side = sideNumber == 1 ? pair.side1 : pair.side2;
    const std::vector<MeasureChain> chains = MeasureChains(blend, pair);
    const TopoDS_Face supportFace = side.twins.faces.front();
    for (int k = 0; k < stations; ++k) {
        RailStation s;
        // Stations sit at the middles of equal steps, so the rail's corners are left out: 10
        // stations run from 0.05 to 0.95.
        s.t = (k + 0.5) / stations;
        const Point3 p = RailPoint(side, s.t);
        const BlendFoot foot = NearestOnShape(blend.compound, p);
        s.distance = foot.distance;
        // The station is still recorded, with its distance, so the result has one entry for each
        // station; angle keeps its -1 as the mark that nothing more was measured.
        if (!foot.onFace) {
            out.push_back(s);
            continue;
        }
        Point3 nSupport = SupportNormal(side, s.t);
        Point3 nBlend = FaceNormal(foot.face, foot.u, foot.v);
        const double cosine = MeasureDot(nSupport, nBlend);
        // Blend and support may be oriented oppositely, so the acute angle is taken. The upper
        // limit of 1 stops rounding from pushing acos out of its domain.
        s.angle = std::acos(std::min(1.0, std::abs(cosine)));
        // Turning the blend's normal to the support's side gives both curvatures the same sign
        // convention; otherwise a smooth joint could show values of opposite sign.
        if (cosine < 0.0) {
            nBlend = {{-nBlend[0], -nBlend[1], -nBlend[2]}};
        }
        // The direction across the rail, in the support's tangent plane,
        // pointing from the support towards the blend.
        const Point3 a = RailPoint(side, std::max(0.0, s.t - 1e-4));
        const Point3 b = RailPoint(side, std::min(1.0, s.t + 1e-4));
        const Point3 tangent = MeasureUnit({{b[0] - a[0], b[1] - a[1], b[2] - a[2]}});
        Point3 across = MeasureUnit(MeasureCross(nSupport, tangent));
        // Turn it to the blend's side: a point of the support a little along
        // it must lie farther from the blend than the rail.
        const std::array<double, 2> uv = side.rail.At(s.t);
        (void)uv;
        // The sign of the cross product depends on how the rail runs: normal +z and tangent +y
        // give -x. For a blend lying towards +x the probe at -x is the farther one, so the
        // direction is turned to +x.
        const Point3 probe{{p[0] + across[0], p[1] + across[1], p[2] + across[2]}};
        const Point3 probeBack{{p[0] - across[0], p[1] - across[1], p[2] - across[2]}};
        if (MeasureDistanceToShape(blend.compound, probe) > MeasureDistanceToShape(blend.compound, probeBack)) {
            across = {{-across[0], -across[1], -across[2]}};
        }
        s.blendCurvature = NormalCurvature(foot.face, foot.u, foot.v, across, nBlend);
        // The support at the rail point, measured on its face.
        const BlendFoot onSupport = NearestOnShape(side.twins.shape, p);
        if (onSupport.onFace) {
            s.supportCurvature = NormalCurvature(onSupport.face, onSupport.u, onSupport.v, across, nSupport);
        }
        // Curvature slope across by finite differences: the blend a step into
        // itself, the support a step into itself (against `across`).
        const double h = 0.2;
        const Point3 inBlend{{p[0] + h * across[0], p[1] + h * across[1], p[2] + h * across[2]}};
        const BlendFoot blendStep = NearestOnShape(blend.compound, inBlend);
        if (blendStep.onFace) {
            Point3 n2 = FaceNormal(blendStep.face, blendStep.u, blendStep.v);
            if (MeasureDot(n2, nBlend) < 0.0) {
                n2 = {{-n2[0], -n2[1], -n2[2]}};
            }
            s.blendCurvatureSlope =
                (NormalCurvature(blendStep.face, blendStep.u, blendStep.v, across, n2) - s.blendCurvature) / h;
        }
        const Point3 inSupport{{p[0] - h * across[0], p[1] - h * across[1], p[2] - h * across[2]}};
        const BlendFoot supportStep = NearestOnShape(side.twins.shape, inSupport);
        if (supportStep.onFace) {
            s.supportCurvatureSlope =
                (s.supportCurvature -
                 NormalCurvature(supportStep.face, supportStep.u, supportStep.v, across, nSupport)) /
                h;
        }
        // The section through the foot: the chain of faces across the blend
        // holding the foot's face, at the foot's fraction along.
        for (const MeasureChain& chain : chains) {
            for (const auto& entry : chain) {
                // IsSame ignores orientation, so the foot's face is recognised even if the search
                // returns it turned round.
                if (!entry.first.face.IsSame(foot.face)) continue;
                const MeasureFaceInfo& info = entry.first;
                // The foot's parameter along the blend, as a fraction of the face's range, selects
                // the section. The clamp below absorbs a foot that rounding puts just outside the
                // range.
                const double f = info.acrossIsV ? (foot.u - info.u0) / (info.u1 - info.u0)
                                                : (foot.v - info.v0) / (info.v1 - info.v0);
                const BlendSection section = MeasureChainSection(chain, std::min(1.0, std::max(0.0, f)), 60);
                for (double k : section.curvatures) s.sectionMaxCurvature = std::max(s.sectionMaxCurvature, k);
            }
        }
        out.push_back(s);
    }
    return out;
}

std::vector<BlendSection> CrossSections(const BlendFaces& blend, const BlendPair& pair, int count, int samples,
                                        bool withEnds) {
    std::vector<BlendSection> out;
    for (const MeasureChain& chain : MeasureChains(blend, pair)) {
        for (int k = 0; k < count; ++k) {
            // For count = 5 the middles are 0.1, 0.3, 0.5, 0.7 and 0.9, and with ends 0, 0.25,
            // 0.5, 0.75 and 1. A single section with ends falls back to 0.5, where count - 1 would
            // divide by zero.
            const double f = withEnds ? (count > 1 ? double(k) / (count - 1) : 0.5) : (k + 0.5) / count;
            out.push_back(MeasureChainSection(chain, f, samples));
        }
    }
    return out;
}

std::vector<BlendSection> CrossSectionsWithEnds(const BlendFaces& blend, const BlendPair& pair, int count,
                                                int samples) {
    std::vector<BlendSection> out;
    // A count below 1 is raised to 1, which still gives the two end sections.
    const int n = std::max(1, count);
    for (const MeasureChain& chain : MeasureChains(blend, pair)) {
        for (int k = 0; k <= n; ++k) {
            out.push_back(MeasureChainSection(chain, static_cast<double>(k) / n, samples));
        }
    }
    return out;
}

std::vector<BlendSection> SectionsAt(const BlendFaces& blend, const BlendPair& pair, double f, int samples) {
    std::vector<BlendSection> out;
    for (const MeasureChain& chain : MeasureChains(blend, pair)) {
        out.push_back(MeasureChainSection(chain, f, samples));
    }
    return out;
}

double BoundaryDistanceFromRail(const BlendFaces& blend, const BlendPair& pair, int sideNumber, int stations) {
    const BlendSide& side = sideNumber == 1 ? pair.side1 : pair.side2;
    if (side.twins.faces.empty()) {
        return -1.0;
    }
    // The rail as an edge of the support's own surface.
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(side.twins.faces.front());
    const Handle(Geom_Curve) iso = side.rail.alongV ? surface->UIso(side.rail.fixed) : surface->VIso(side.rail.fixed);
    // The rail may run from the larger parameter to the smaller, so the limits are put in order
    // for the edge.
    const double a = std::min(side.rail.from, side.rail.to);
    const double b = std::max(side.rail.from, side.rail.to);
    const TopoDS_Shape rail = BRepBuilderAPI_MakeEdge(iso, a, b).Shape();
    double largest = -1.0;
    // Two samples per face are enough, as only the first and last point of each section are read.
    for (const BlendSection& s : CrossSectionsWithEnds(blend, pair, stations, 2)) {
        const Point3& p = sideNumber == 1 ? s.startPoint : s.endPoint;
        // The rail is a bare edge without faces, so just the distance of the foot is meaningful
        // here. With no chains the result stays -1.
        largest = std::max(largest, NearestOnShape(rail, p).distance);
    }
    return largest;
}

double SmallestSectionRadius(const std::vector<BlendSection>& sections) {
    double largest = 0.0;
    for (const BlendSection& s : sections) {
        for (double k : s.curvatures) {
            largest = std::max(largest, k);
        }
    }
    // Sections without any curvature, or no sections at all, give infinity, so a check for a
    // minimum radius passes on a flat blend.
    return largest > 0.0 ? 1.0 / largest : std::numeric_limits<double>::infinity();
}

}  // namespace BlendTest
