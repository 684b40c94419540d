/*
 * Measures how well neighbouring pieces meet and draws the result into the viewport.
 * DrawConnectionLabels reads the tolerances once, then passes a B-rep to the edge path and a curve
 * to the joint path. The edge path samples one trim's curve, projects each sample onto the other
 * trim's curve and keeps four measures in slots 0 to 3: gap, normal angle, curvature difference,
 * and slope angle of the curvature rates. Tolerances, formats, colours and maxima share that slot
 * order. Edge labels wait until all edges are measured, because the choice depends on the overall
 * maxima; joints are labelled at once.
 */
#include "analysis/display/HevKrConnectionLabels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
// Both ends of the curve are sampled, so 40 samples give 39 drawn segments. The step divides by
// kSamples - 1, so the value has to stay above 1.
constexpr int kSamples = 40;

const ON_Color kOk(0, 255, 0);
const ON_Color kPosition(255, 0, 0);
const ON_Color kTangency(255, 255, 0);
const ON_Color kCurvature(0, 128, 225);
const ON_Color kVariation(0, 255, 255);

ON_3dPoint P3(const double* p) { return ON_3dPoint(p[0], p[1], p[2]); }
ON_3dVector V3(const double* p) { return ON_3dVector(p[0], p[1], p[2]); }

// The vectors come in by value because Unitize changes them. A vector without a direction yields
// 0, which reads as no deviation.
double AngleDegrees(ON_3dVector a, ON_3dVector b) {
    if (!a.Unitize() || !b.Unitize()) {
        return 0.0;
    }
    // Rounding can push the product of two unit vectors slightly past 1, where acos returns NaN,
    // so it is clamped first.
    const double c = std::max(-1.0, std::min(1.0, a * b));
    return std::acos(c) * kDegrees;
}

ON_wString Text(const char* format, double value) { return ON_wString(HevKrFormatC(format, value).c_str()); }

// A label on a backing that keeps it legible over the model's lines and any
// background.
void DrawLabel(CRhinoDisplayPipeline& pipeline, const ON_wString& text, const ON_Color& color, const ON_2dPoint& at,
               bool middle, int height, const char16_t* font) {
    zh::Draw2dTextOnBacking(pipeline, text, color, zh::LegibleBacking(color), at, middle, height, font);
}

// Curvature of a curve and its derivative by arc length from the first three
// derivatives.
void CurvatureAndDerivative(const ON_3dVector& d1, const ON_3dVector& d2, const ON_3dVector& d3, double& k,
                            double& dk) {
    const double speed = d1.Length();
    const ON_3dVector c = ON_CrossProduct(d1, d2);
    const double cl = c.Length();
    if (speed <= 0.0) {
        k = 0.0;
        dk = 0.0;
        return;
    }
    // Curvature is |d1 x d2| / |d1|^3. For a circle of radius 5 with d1 = (5, 0, 0) and d2 = (0,
    // 5, 0) that is 25 / 125 = 0.2.
    const double s3 = speed * speed * speed;
    k = cl / s3;
    // The length of the cross product is a divisor below, so a straight spot leaves here with a
    // rate of 0.
    if (cl <= 0.0) {
        dk = 0.0;
        return;
    }
    // The derivative of d1 x d2 is d1 x d3, since d2 x d2 vanishes; its component along c is the
    // rate of the length. The quotient rule then gives the rate by parameter, and the last
    // division by speed turns it into a rate by arc length.
    const double dcl = (c * ON_CrossProduct(d1, d3)) / cl;
    const double dspeed = (d1 * d2) / speed;
    const double dkdt = (dcl * s3 - cl * 3.0 * speed * speed * dspeed) / (s3 * s3);
    dk = dkdt / speed;
}

// The trim's curve on its face, else the kernel curve (tolerance 0.001).
void TrimCurve(HevKrTopEdge& edge, HevKrTopFace* face, HevKrRefPtr<KrxCurve>& out) {
    if (face != nullptr && edge.GetPCurveOnFaceHandle(out, face) && out) {
        return;
    }
    // Clears whatever the failed attempt left in out, so that a null handle after the fallback
    // means neither source gave a curve; the caller tests for that.
    out.Reset();
    edge.GetKernelCurve(out, true);
}

// The largest value of each measure along one edge and the place where it occurred. Starting at -1
// lets the first projected sample win even with a deviation of 0, so that point is set together
// with value.
struct EdgeMaxima {
    std::array<double, 4> value{-1.0, -1.0, -1.0, -1.0};
    std::array<ON_3dPoint, 4> point;
};

// The measures at one parameter of the first trim's curve; false when the
// projection onto the second fails. foot carries the start in and the foot
// parameter out.
struct EdgeProbe {
    HevKrRefPtr<KrxCurve> first;
    HevKrRefPtr<KrxCurve> second;
    HevKrRefPtr<HevKrTopEdge> edge0;
    HevKrRefPtr<HevKrTopEdge> edge1;
    HevKrRefPtr<HevKrTopFace> face0;
    HevKrRefPtr<HevKrTopFace> face1;
    // Borrowed from the B-rep, which has to outlive the probe.
    const ON_Surface* surface0 = nullptr;
    const ON_Surface* surface1 = nullptr;
    // Filled from level 2 upwards; while either is null, Curvatures returns false and the
    // curvature measures stay 0.
    HevKrRefPtr<KrxNurbsDiPar> kernel0;
    HevKrRefPtr<KrxNurbsDiPar> kernel1;
    KrxNormalProjOnCrv* projector = nullptr;

    // Surface normal, and the normal curvature along the direction, at the
    // point the trim maps t to on the face.
    bool FaceNormal(const HevKrTopEdge& edge, const HevKrTopFace& face, const ON_Surface& surface, double t,
                    ON_3dVector& normal, double& u, double& v) const {
        Krx2DPoint uv;
        edge.EvaluateOnFace(t, &face, uv);
        u = uv.GetX();
        v = uv.GetY();
        ON_3dPoint p;
        // A normal of length 0, as at a collapsed side of a surface, gives no direction to compare
        // and counts as a failure.
        return surface.EvNormal(u, v, p, normal) && normal.IsValid() && normal.Length() > 0.0;
    }

    // The normal curvatures of both kernel surfaces along D = tangent x N0,
    // and their rates by arc length, at parameter t of the first curve and
    // the foot parameter of the second; false without both kernel surfaces
    // or normals.
    bool Curvatures(double t, double foot, const ON_3dVector& tangent, double k[2], double dk[2],
                    bool& opposed) const {
        if (!kernel0 || !kernel1) {
            return false;
        }
        ON_3dVector n0, n1;
        double u0, v0, u1, v1;
        if (!FaceNormal(*edge0, *face0, *surface0, t, n0, u0, v0) ||
            !FaceNormal(*edge1, *face1, *surface1, foot, n1, u1, v1)) {
            return false;
        }
        // Normal curvature changes sign with the normal, so the caller has to know when the two
        // faces point to opposite sides.
        opposed = n0 * n1 < 0.0;
        // This direction lies in the first face's tangent plane and runs across the edge: tangent
        // (1, 0, 0) and normal (0, 0, 1) give (0, -1, 0). Both surfaces are measured along this
        // same vector, which makes the two curvatures comparable.
        const ON_3dVector d = ON_CrossProduct(tangent, n0);
        const Krx3DVector direction(d.x, d.y, d.z);
        const double uv0[2] = {u0, v0};
        const double uv1[2] = {u1, v1};
        Krx2DDirection p0, p1;
        kernel0->ParameterDirectionOfTangent(uv0, direction, p0);
        kernel1->ParameterDirectionOfTangent(uv1, direction, p1);
        k[0] = kernel0->NormalCurvatureInDirection(uv0, p0, nullptr, &dk[0]);
        k[1] = kernel1->NormalCurvatureInDirection(uv1, p1, nullptr, &dk[1]);
        // An infinite value would remain the maximum for good and NaN would fail every comparison,
        // so neither is let through.
        return std::isfinite(k[0]) && std::isfinite(k[1]) && std::isfinite(dk[0]) && std::isfinite(dk[1]);
    }
};

void DrawEdgeLabels(CRhinoDisplayPipeline& pipeline, const ON_Brep& brep, int level,
                    const HevKrConnectionTolerances& tol) {
    std::vector<EdgeMaxima> stored;
    std::array<double, 4> overall{0.0, 0.0, 0.0, 0.0};
    // Indices into stored, not edge numbers of the B-rep: if edge 1 is skipped, edge 2 is found at
    // index 1. A -1 says that no sample has exceeded 0 yet.
    std::array<int, 4> overallEdge{-1, -1, -1, -1};
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = brep.Edge(ei);
        if (edge == nullptr || edge->TrimCount() != 2) {
            continue;
        }
        const ON_BrepTrim* trims[2] = {edge->Trim(0), edge->Trim(1)};
        if (trims[0] == nullptr || trims[1] == nullptr || trims[0]->Face() == nullptr ||
            trims[1]->Face() == nullptr) {
            continue;
        }
        EdgeProbe probe;
        // The handles take non-const pointers, hence the casts; NotOwned leaves the trims and
        // faces with the B-rep.
        probe.edge0 = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::NotOwned(const_cast<ON_BrepTrim*>(trims[0])));
        probe.edge1 = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::NotOwned(const_cast<ON_BrepTrim*>(trims[1])));
        if (!probe.edge0 || !probe.edge1) {
            continue;
        }
        probe.face0 = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::NotOwned(const_cast<ON_BrepFace*>(trims[0]->Face())));
        probe.face1 = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::NotOwned(const_cast<ON_BrepFace*>(trims[1]->Face())));
        // Each side's own curve: the trim on its face's surface. The kernel
        // curve of a trim handle is the shared edge curve, the same on both
        // sides, which would hide every gap between the faces.
        TrimCurve(*probe.edge0, probe.face0.Get(), probe.first);
        TrimCurve(*probe.edge1, probe.face1.Get(), probe.second);
        if (!probe.first || !probe.second) {
            continue;
        }
        probe.surface0 = trims[0]->Face();
        probe.surface1 = trims[1]->Face();
        const bool haveFaces = probe.face0 && probe.face1;
        if (haveFaces && level >= 2) {
            probe.face0->GetSurfaceCached(probe.kernel0, true);
            probe.face1->GetSurfaceCached(probe.kernel1, true);
        }

        KrxNormalProjOnCrv projector(probe.second);
        probe.projector = &projector;
        double s = 0.0, e = 0.0;
        probe.first->GetDomain(s, e);
        EdgeMaxima maxima;
        ON_3dPoint previous;
        double foot = 0.0;
        bool footKnown = false;
        for (int j = 0; j < kSamples; ++j) {
            // The first sample falls on s and the last on e, since j / (kSamples - 1) runs from 0
            // to 39 / 39.
            const double t = s + j * (e - s) / (kSamples - 1);
            double p[3], d1[3];
            probe.first->Evaluate(t, p, d1);
            const ON_3dPoint P = P3(p);
            const ON_3dVector tangent = V3(d1);
            const Krx3DPoint kp(p[0], p[1], p[2]);
            // Neighbouring samples have neighbouring feet, so once one projection has succeeded
            // the next one starts from the foot it found.
            bool projected = footKnown ? projector.ProjectPointFrom(kp, foot) : projector.ProjectPoint(kp, foot);
            if (projected) {
                footKnown = true;
                double q[3];
                probe.second->Evaluate(foot, q);
                // Measures that are not taken, because of the level or a failed evaluation, stay 0
                // and so cannot exceed a positive tolerance or change the colour.
                std::array<double, 4> g{P.DistanceTo(P3(q)), 0.0, 0.0, 0.0};
                if (level >= 1 && haveFaces) {
                    ON_3dVector n0, n1;
                    double u, v;
                    if (probe.FaceNormal(*probe.edge0, *probe.face0, *probe.surface0, t, n0, u, v) &&
                        probe.FaceNormal(*probe.edge1, *probe.face1, *probe.surface1, foot, n1, u, v)) {
                        // Faces may be oriented either way, so the second normal is turned to the
                        // side of the first. Opposite normals on a smooth joint read 0 instead of
                        // 180 degrees, and normals 120 degrees apart read 60; the angle never
                        // exceeds 90.
                        if (n0 * n1 < 0.0) {
                            n1 = -n1;
                        }
                        g[1] = AngleDegrees(n0, n1);
                    }
                }
                if (level >= 2 && haveFaces) {
                    double k[2], dk[2];
                    bool opposed = false;
                    if (probe.Curvatures(t, foot, tangent, k, dk, opposed)) {
                        g[2] = 100.0 * CurvatureDifference(k[0], k[1]);
                        if (level >= 3) {
                            // Brings the second rate to the orientation of the first normal before
                            // the slopes are compared.
                            if (opposed) {
                                dk[1] = -dk[1];
                            }
                            g[3] = AcuteAngleBetweenSlopes(dk[0], dk[1]) * kDegrees;
                        }
                    }
                }
                for (int m = 0; m < 4; ++m) {
                    // The strict comparison keeps the first of several equal maxima.
                    if (g[m] > maxima.value[m]) {
                        maxima.value[m] = g[m];
                        maxima.point[m] = P;
                    }
                    if (g[m] > overall[m]) {
                        overall[m] = g[m];
                        // The edge is appended after its last sample, so the present size is the
                        // index it will get. Nothing between here and push_back may skip the
                        // append.
                        overallEdge[m] = static_cast<int>(stored.size());
                    }
                }
                // The segment that ends at this sample takes the colour of this sample; sample 0
                // only provides a start. The tests run from position to variation, so the
                // lowest-order defect decides: a gap above tolerance shows red whatever the angle
                // is.
                if (j > 0) {
                    ON_Color color = kOk;
                    if (g[0] > tol.point) {
                        color = kPosition;
                    } else if (g[1] > tol.normal) {
                        color = kTangency;
                    } else if (g[2] > tol.curvature) {
                        color = kCurvature;
                    } else if (g[3] > tol.curvatureVariation) {
                        color = kVariation;
                    }
                    pipeline.DrawLine(previous, P, color, 2);
                }
            }
            // Advances even when the projection failed, so a failure leaves a hole in the drawn
            // edge instead of a line bridging it.
            previous = P;
        }
        stored.push_back(maxima);
    }
    if (stored.empty()) {
        return;
    }
    // An edge whose overall maximum stayed 0 is still the first stored one.
    for (int m = 0; m < 4; ++m) {
        if (overallEdge[m] < 0) {
            overallEdge[m] = 0;
        }
    }
    const double tolerances[4] = {tol.point, tol.normal, tol.curvature, tol.curvatureVariation};
    const char* formats[4] = {"%6.3f mm", "%6.2f deg", "%6.2f", "%6.2f deg"};
    const ON_Color colors[4] = {kPosition, kTangency, kCurvature, kVariation};
    const double shift[4] = {-10.0, 10.0, -10.0, 10.0};  // screen y grows downwards
    const bool depth = pipeline.DepthTestingEnabled();
    pipeline.EnableDepthTesting(false);
    for (int m = 0; m <= std::min(level, 3); ++m) {
        // A measure below the checked level, or one that is within tolerance everywhere, gets one
        // label, at its worst edge. Otherwise every edge above tolerance is labelled. With gaps of
        // 0.05 and 0.02 and a tolerance of 0.01, level 0 labels both, level 1 only the 0.05.
        const bool onlyWorst = tolerances[m] >= overall[m] || (m < 3 && level > m);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const bool worst = static_cast<int>(i) == overallEdge[m];
            const double value = stored[i].value[m];
            if (onlyWorst ? !worst : !(value > tolerances[m])) {
                continue;
            }
            ON_2dPoint at = ScreenPosition(pipeline.VP(), stored[i].point[m]);
            at.y += shift[m];
            DrawLabel(pipeline, Text(formats[m], value), value > tolerances[m] ? colors[m] : kOk, at, true,
                                worst ? 20 : 16, u"Arial");
        }
    }
    pipeline.EnableDepthTesting(depth);
}

void DrawJointLabels(CRhinoDisplayPipeline& pipeline, const ON_Curve& curve, int level,
                     const HevKrConnectionTolerances& tol) {
    HevKrRefPtr<HevKrTopBody> body =
        MakeBodyFromObject(GeometryRef<ON_Object>::NotOwned(const_cast<ON_Curve*>(&curve)));
    if (!body) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<KrxCurve> c;
        // A piece without a kernel curve still takes its place as a null entry. Leaving it out
        // would make its two neighbours look adjacent and label a joint that does not exist.
        if (edge) {
            edge->GetKernelCurve(c, true);
        }
        curves.push_back(c);
    }
    if (curves.size() < 2) {
        return;
    }
    auto endPoint = [](const HevKrRefPtr<KrxCurve>& c, bool atEnd, double* p, double* d1, double* d2, double* d3) {
        double s = 0.0, e = 0.0;
        c->GetDomain(s, e);
        c->Evaluate(atEnd ? e : s, p, d1, d2, d3);
    };
    // When the chain's end lies within 1.0 of its start, the first curve is appended again, so the
    // closing joint is handled by the loop below: 4 pieces become 5 entries and 4 joints. The
    // limit is separate from the point tolerance, so a closing gap of 0.3 is still labelled. The
    // arrays x, y and z only receive derivatives that are not needed here.
    if (curves.front() && curves.back()) {
        double a[3], b[3], x[3], y[3], z[3];
        endPoint(curves.back(), true, a, x, y, z);
        endPoint(curves.front(), false, b, x, y, z);
        if (P3(a).DistanceTo(P3(b)) < 1.0) {
            curves.push_back(curves.front());
        }
    }
    for (std::size_t i = 0; i + 1 < curves.size(); ++i) {
        if (!curves[i] || !curves[i + 1]) {
            continue;
        }
        double pa[3], da1[3], da2[3], da3[3], pb[3], db1[3], db2[3], db3[3];
        endPoint(curves[i], true, pa, da1, da2, da3);
        endPoint(curves[i + 1], false, pb, db1, db2, db3);
        const double g0 = P3(pa).DistanceTo(P3(pb));
        ON_3dVector ta = V3(da1);
        ON_3dVector tb = V3(db1);
        // Pieces may run against each other, so the second tangent is turned to the side of the
        // first and the angle stays within 0 to 90 degrees.
        if (ta * tb < 0.0) {
            tb = -tb;
        }
        // The labels surround the joint on screen: gap upper left, angle upper right, curvature
        // lower left, variation lower right. The different offsets keep them apart.
        const ON_2dPoint s = ScreenPosition(pipeline.VP(), P3(pa));
        DrawLabel(pipeline, Text("%6.3f mm", g0), g0 > tol.point ? kPosition : kOk, ON_2dPoint(s.x - 45, s.y - 10),
                            true, 16, u"Arial");
        if (level >= 1) {
            const double g1 = AngleDegrees(ta, tb);
            DrawLabel(pipeline, Text("%6.2f deg", g1), g1 > tol.normal ? kTangency : kOk,
                                ON_2dPoint(s.x + 40, s.y - 8), true, 16, u"Arial");
        }
        if (level >= 2) {
            // These curvatures are lengths and carry no sign, so the two sides of an S-bend with
            // equal radii give equal values.
            double ka, dka, kb, dkb;
            CurvatureAndDerivative(V3(da1), V3(da2), V3(da3), ka, dka);
            CurvatureAndDerivative(V3(db1), V3(db2), V3(db3), kb, dkb);
            const double g2 = 100.0 * CurvatureDifference(ka, kb);
            DrawLabel(pipeline, Text("%6.3f", g2), g2 > tol.curvature ? kCurvature : kOk,
                                ON_2dPoint(s.x - 45, s.y + 10), true, 16, u"Arial");
            if (level >= 3) {
                const double g3 = AcuteAngleBetweenSlopes(dka, dkb) * kDegrees;
                DrawLabel(pipeline, Text("%6.2f deg", g3), g3 > tol.curvatureVariation ? kVariation : kOk,
                                    ON_2dPoint(s.x + 40, s.y + 12), true, 16, u"Arial");
            }
        }
    }
}

}  // namespace

HevKrConnectionTolerances HevKrConnectionTolerances::Read() {
    HevKrConnectionTolerances t;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return t;
    }
    // Each option is read into this variable first, so a lookup that fails leaves the default in t
    // untouched.
    double value = 0.0;
    if (options->GetDouble(u"PointTolerance", value)) {
        t.point = value;
    }
    if (options->GetDouble(u"NewNormalTolerance", value)) {
        // Stored in radians but compared and shown in degrees: 0.01 becomes about 0.573.
        t.normal = value * kDegrees;
    }
    if (options->GetDouble(u"CurvatureContTolerance", value)) {
        t.curvature = value;
    }
    if (options->GetDouble(u"G3ContTolerance", value)) {
        t.curvatureVariation = value * kDegrees;
    }
    return t;
}

void DrawConnectionLabels(CRhinoDisplayPipeline& pipeline, const ON_Brep* brep, const ON_Curve* curve, int level) {
    const HevKrConnectionTolerances tol = HevKrConnectionTolerances::Read();
    pipeline.SetDepthMode(-1);
    if (brep != nullptr) {
        DrawEdgeLabels(pipeline, *brep, level, tol);
    }
    if (curve != nullptr) {
        DrawJointLabels(pipeline, *curve, level, tol);
    }
}
