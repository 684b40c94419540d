/*
 * Computes curvature combs for breps and curves as pairs of polylines, a base on the geometry and
 * a tip line joining the tooth ends, and can add mirrored copies and wrap the pairs as bodies.
 * ComputeCurvatureCombs drives the whole path: ComputeCombsOfObjects runs the engine on each input
 * through ComputeCombsOfObject and measures the teeth, then the pairs are mirrored and converted.
 * Entry i of the base list belongs to entry i of the tip list everywhere, so each step adds or
 * drops both together. A tip line may hold more points than its base, in which case every
 * stride-th point is a tooth end.
 */
#include "analysis/computations/HevKrCurvatureCombGeometry.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include "analysis/computations/Curvature_Comb.h"
#include "operators/base/HevKrSharedGeometry.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

// Finite and set: a failed evaluation leaves the unset point, which is finite but no point.
bool CombGeometryFinite(const ON_3dPoint& p) { return p.IsValid(); }

// Takes over the engine's polylines as shared curves (finite tooth points only) and frees them.
void CombGeometryTakePolylines(Curvature_Comb& engine, SharedPolylineList& bases, SharedPolylineList& tips)
{
    ON_SimpleArray<ON_Polyline*> b, c;
    if (!engine.GetPolylines(b, c)) return;
    for (int i = 0; i < b.Count(); ++i) {
        ON_3dPointArray base, tip;
        // Tooth j ends at tip point j * stride: with three base points and a stride of 4 the ends
        // are tip points 0, 4 and 8. A missing polyline leaves n at 0, so neither pointer is read
        // below.
        const int stride = b[i] != nullptr && c[i] != nullptr ? CombToothStride(b[i]->Count(), c[i]->Count()) : 1;
        const int n = b[i] != nullptr && c[i] != nullptr
                          ? (stride > 1 ? b[i]->Count() : std::min(b[i]->Count(), c[i]->Count()))
                          : 0;
        bool envelopeFinite = stride > 1;
        for (int j = 0; envelopeFinite && j < c[i]->Count(); ++j) envelopeFinite = CombGeometryFinite((*c[i])[j]);
        base.Reserve(n);
        tip.Reserve(n);
        for (int j = 0; j < n; ++j) {
            if (!CombGeometryFinite((*b[i])[j]) || !CombGeometryFinite((*c[i])[j * stride])) continue;
            base.Append((*b[i])[j]);
            // A finite envelope is not copied here, because its points between the teeth are
            // needed too; it is added after the loop.
            if (!envelopeFinite) tip.Append((*c[i])[j * stride]);
        }
        // The envelope whole when every point of it is finite and no tooth
        // was dropped; else the teeth alone.
        if (envelopeFinite && base.Count() == n) {
            for (int j = 0; j < c[i]->Count(); ++j) tip.Append((*c[i])[j]);
        } else if (envelopeFinite) {
            // The whole envelope is finite here, so a tooth can only have been dropped for its
            // base point. Testing the base alone therefore picks the same teeth as the loop above
            // and keeps base and tip equal in number.
            for (int j = 0; j < n; ++j) {
                if (CombGeometryFinite((*b[i])[j])) tip.Append((*c[i])[j * stride]);
            }
        }
        const bool emptied = n > 0 && base.Count() == 0;
        delete b[i];
        delete c[i];
        // A comb whose teeth were all dropped is left out of both lists, after its polylines have
        // been freed.
        if (emptied) continue;
        bases.push_back(MakeSharedPolylineCurve(base));
        tips.push_back(MakeSharedPolylineCurve(tip));
    }
}

// Finds the shortest and longest tooth and the base point of each; between equal lengths the first
// one found stays. It starts afresh on every call, so the lists must hold all combs that are to
// count. With no tooth to measure, the minimum stays at plus infinity and the maximum at minus
// infinity.
void CombGeometryExtremes(const SharedPolylineList& bases, const SharedPolylineList& tips, CombExtremes& extremes)
{
    extremes.minimum = std::numeric_limits<double>::infinity();
    extremes.maximum = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < bases.size() && i < tips.size(); ++i) {
        if (!bases[i] || !tips[i]) continue;
        const ON_Polyline& b = bases[i]->m_pline;
        const ON_Polyline& t = tips[i]->m_pline;
        const int stride = CombToothStride(b.Count(), t.Count());
        for (int j = 0; j < b.Count() && j * stride < t.Count(); ++j) {
            const double d = b[j].DistanceTo(t[j * stride]);
            if (d > extremes.maximum) {
                extremes.maximum = d;
                extremes.maxX = b[j].x;
                extremes.maxY = b[j].y;
                extremes.maxZ = b[j].z;
            }
            if (d < extremes.minimum) {
                extremes.minimum = d;
                extremes.minX = b[j].x;
                extremes.minY = b[j].y;
                extremes.minZ = b[j].z;
            }
        }
    }
}

}  // namespace

bool ComputeCombsOfObject(const GeometryRef<ON_Object>& object, int componentMode, int radiusSelector, int isoCount,
                          int samples, int isoDirection, SharedPolylineList& bases, SharedPolylineList& tips)
{
    if (!object) return false;
    const bool radiusMode = radiusSelector == 1;
    // The lists may already hold combs of other objects, so success is judged by growth and not by
    // the lists being non-empty.
    const size_t before = bases.size();
    if (const GeometryRef<ON_Brep> brep = CastSharedToBrep(object)) {
        for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
            ON_BrepFace* face = brep->Face(fi);
            if (face == nullptr) continue;
            Curvature_Comb engine;
            // The face is part of the brep and has no lifetime of its own, so the shared reference
            // is made from both.
            engine.SetSurface(GeometryRef<ON_Surface>::Share(face, brep));
            engine.m_componentMode = componentMode;
            engine.SetSamples(samples);
            engine.SetIsoCount(isoCount);
            engine.SetIsoDirection(isoDirection != 0);
            engine.SetRadiusMode(radiusMode);
            if (engine.Compute()) CombGeometryTakePolylines(engine, bases, tips);
        }
    } else if (const GeometryRef<ON_Curve> curve = CastSharedToCurve(object)) {
        Curvature_Comb engine;
        engine.SetCurve(curve);
        engine.m_componentMode = componentMode;
        // A curve has no isocurves to choose from, so the caller's count and direction are not
        // used.
        engine.SetIsoCount(1);
        engine.SetSamples(samples);
        engine.SetRadiusMode(radiusMode);
        if (engine.Compute()) CombGeometryTakePolylines(engine, bases, tips);
    }
    return bases.size() > before;
}

bool ComputeCombsOfObjects(const HevKrTopObjectList& inputs, int componentMode, int radiusSelector, int isoCount,
                           int samples, int isoDirection, SharedPolylineList& list1, SharedPolylineList& list2,
                           CombExtremes& extremes)
{
    list1.clear();
    list2.clear();
    for (const HevKrRefPtr<HevKrTopObject>& input : inputs) {
        if (!input) continue;
        SharedPolylineList bases, tips;
        if (!ComputeCombsOfObject(GetONObjectOf(input.Get()), componentMode, radiusSelector, isoCount, samples,
                                  isoDirection, bases, tips))
            continue;
        for (size_t i = 0; i < bases.size() && i < tips.size(); ++i) {
            list1.push_back(bases[i]);
            list2.push_back(tips[i]);
        }
        // The extremes are taken over everything gathered so far, since measuring only the new
        // combs would discard the earlier inputs. When no input yields a comb, the caller's
        // extremes stay untouched.
        if (!list1.empty()) CombGeometryExtremes(list1, list2, extremes);
    }
    return true;
}

// Transforms copies and leaves the input curves as they are. The output lists must not be the
// input lists, because they are emptied before the inputs are read.
void TransformCombPairs(const SharedPolylineList& bases, const SharedPolylineList& tips, const ON_Xform& xform,
                        SharedPolylineList& baseCopies, SharedPolylineList& tipCopies)
{
    baseCopies.clear();
    tipCopies.clear();
    for (size_t i = 0; i < bases.size() && i < tips.size(); ++i) {
        if (!bases[i] || !tips[i]) continue;
        GeometryRef<ON_PolylineCurve> base = MakeSharedPolylineCurveCopy(*bases[i]);
        GeometryRef<ON_PolylineCurve> tip = MakeSharedPolylineCurveCopy(*tips[i]);
        // If either half fails, the whole pair is skipped, so the copies may be fewer than the
        // inputs but stay paired.
        if (!base || !tip || !base->Transform(xform) || !tip->Transform(xform)) continue;
        baseCopies.push_back(base);
        tipCopies.push_back(tip);
    }
}

bool ComputeCurvatureCombs(const HevKrTopObjectList& inputs, int componentMode, int radiusSelector, int isoCount,
                           int samples, int isoDirection, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                           HevKrTopObjectList& list1, HevKrTopObjectList& list2, CombExtremes& extremes)
{
    SharedPolylineList bases, tips;
    ComputeCombsOfObjects(inputs, componentMode, radiusSelector, isoCount, samples, isoDirection, bases, tips,
                          extremes);
    // The extremes are already settled at this point: a reflection keeps lengths, and the reported
    // positions stay on the unmirrored combs.
    if (mirrorOn) {
        ON_Xform mirror;
        if (MirrorOfPlane(mirrorPlane, mirror)) {
            // Separate lists are needed because TransformCombPairs clears its outputs. Two pairs
            // become four, the mirrored ones after the originals; if no mirror can be made from
            // the plane, the originals go on alone.
            SharedPolylineList mirroredBases, mirroredTips;
            TransformCombPairs(bases, tips, mirror, mirroredBases, mirroredTips);
            for (size_t i = 0; i < mirroredBases.size(); ++i) {
                bases.push_back(mirroredBases[i]);
                tips.push_back(mirroredTips[i]);
            }
        }
    }
    // Bodies are appended to whatever the caller's lists already hold; unlike the polyline lists,
    // these are not cleared first.
    for (size_t i = 0; i < bases.size() && i < tips.size(); ++i) {
        if (!bases[i] || !tips[i]) continue;
        HevKrRefPtr<HevKrTopBody> base = MakeBodyFromObject(GeometryRef<ON_Object>(bases[i]));
        HevKrRefPtr<HevKrTopBody> tip = MakeBodyFromObject(GeometryRef<ON_Object>(tips[i]));
        // Both or neither, so that the two lists stay paired.
        if (!base || !tip) continue;
        list1.push_back(base);
        list2.push_back(tip);
    }
    return true;
}
