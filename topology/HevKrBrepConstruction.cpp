/*
 * Builds topology objects (bodies, faces, edges, vertices, wires) over host geometry, and puts
 * trimmed faces onto new surfaces. Most of the work rests on one idea: a face is first built on a
 * flat plane whose x and y are the surface's parameters, with its trims as plane curves, and the
 * plane is then exchanged for the real surface. When a face moves to another surface, several
 * strategies are tried in turn, each answering an empty brep to pass on to the next. Host objects
 * are held by counted references, while raw curves belong to whoever made them until a brep takes
 * them.
 */
#include "topology/HevKrBrepConstruction.h"

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <memory>

namespace {

// Largest trim-to-vertex gap of the source face for which the face is
// rebuilt in parameter space or retrimmed by the host.
constexpr double kSourceGapBound = 0.01;
// Largest difference of a domain end for the parameter-plane rebuild.
constexpr double kDomainMatch = 0.001;
// Used for the edges rebuilt after the surface exchange; a hundred times finer than the gap
// accepted in a source face.
constexpr double kRebuildTolerance = 1e-4;
constexpr double kRetrimTolerance = 0.01;
constexpr double kFittingTolerance = 0.001;
constexpr double kFenceTrimTolerance = 0.001;
constexpr double kFenceJoinTolerance = 0.02;
constexpr double kFenceHalfHeight = 1.0;

// A plain copy of the trim's 2-D curve over the trim's own domain and
// direction; null when it cannot be made.
ON_Curve* TrimCurveCopy(const ON_BrepTrim* trim) {
    const ON_Curve* real = trim->TrimCurveOf();
    if (real == nullptr) {
        return nullptr;
    }
    // The stored curve equals the trim only if the trim uses it unreversed, over its whole domain
    // and with the same parameters. A trim that uses [1, 3] of a curve on [0, 4] fails this, and
    // copying the stored curve would give it the wrong ends.
    if (!trim->ProxyCurveIsReversed() && trim->ProxyCurveDomain() == real->Domain() &&
        trim->Domain() == real->Domain()) {
        if (ON_Curve* copy = real->DuplicateCurve()) {
            return copy;
        }
    }
    // The trim views part of its curve: take the trim's own NURBS form.
    auto nurbs = std::make_unique<ON_NurbsCurve>();
    // GetNurbForm answers 0 on failure. Both positive answers are accepted, including the one for
    // the same shape with a different parametrization.
    if (trim->GetNurbForm(*nurbs) <= 0) {
        return nullptr;
    }
    return nurbs.release();
}

// The same raised to dimension 3 (z = 0); null when it cannot be made.
ON_Curve* TrimCurveAs3d(const ON_BrepTrim* trim) {
    std::unique_ptr<ON_Curve> copy(TrimCurveCopy(trim));
    // Some curve types cannot change their dimension. The copy is then freed by its pointer and
    // the trim's NURBS form is raised instead.
    if (copy && copy->ChangeDimension(3)) {
        return copy.release();
    }
    auto nurbs = std::make_unique<ON_NurbsCurve>();
    if (trim->GetNurbForm(*nurbs) <= 0 || !nurbs->ChangeDimension(3)) {
        return nullptr;
    }
    return nurbs.release();
}

// A new plane surface whose parameters are world x and y over the surface's domain.
ON_PlaneSurface* NewParameterPlane(const ON_Surface& surface) {
    // Parameters and world coordinates coincide here: the trim point (0.3, 2) lies at (0.3, 2, 0).
    // That is why a trim curve raised to z = 0 can bound a face on this plane. The `true` makes
    // the plane's domain follow its extents, without which the two would differ.
    auto plane = std::make_unique<ON_PlaneSurface>(ON_Plane::World_xy);
    if (!plane->SetExtents(0, surface.Domain(0), true) || !plane->SetExtents(1, surface.Domain(1), true)) {
        return nullptr;
    }
    return plane.release();
}

// A new brep (owning reference) with one face on the parameter plane of
// `surface`; empty when the plane cannot be made.
GeometryRef<ON_Brep> NewParameterPlaneBrep(const ON_Surface& surface, int& faceIndex) {
    ON_PlaneSurface* plane = NewParameterPlane(surface);
    if (plane == nullptr) {
        return GeometryRef<ON_Brep>();
    }
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(ON_Brep::New());
    // The brep owns the plane from here on, so it must not be deleted separately. On the failure
    // return above, faceIndex keeps the caller's value.
    const int si = brep->AddSurface(plane);
    ON_BrepFace& face = brep->NewFace(si);
    face.DestroyRuntimeCache(true);
    faceIndex = face.m_face_index;
    return brep;
}

// Adds the loop made from the curves (the brep takes them on success,
// they are deleted otherwise).
bool AddPlanarLoop(ON_Brep& brep, int faceIndex, ON_BrepLoop::TYPE type, ON_SimpleArray<ON_Curve*>& curves) {
    if (curves.Count() == 0) {
        return false;
    }
    // The last argument tells the brep to take the curves themselves, not duplicates. After
    // success the caller must neither delete nor change them.
    if (brep.NewPlanarFaceLoop(faceIndex, type, curves, false)) {
        return true;
    }
    for (int i = 0; i < curves.Count(); ++i) {
        delete curves[i];
    }
    // Emptied so that the caller's array is not left with pointers to deleted curves.
    curves.Empty();
    return false;
}

// The loops of a face, outer first, each with the type it gets on the new face.
std::vector<std::pair<const ON_BrepLoop*, ON_BrepLoop::TYPE>> LoopsOuterFirst(const ON_BrepFace& face) {
    std::vector<std::pair<const ON_BrepLoop*, ON_BrepLoop::TYPE>> loops;
    // The type is decided by comparison with the outer loop, not read from each loop. Loops stored
    // as hole, outer come back as outer, hole; without an outer loop they all come back as inner.
    const ON_BrepLoop* outer = face.OuterLoop();
    if (outer != nullptr) {
        loops.emplace_back(outer, ON_BrepLoop::outer);
    }
    for (int i = 0; i < face.LoopCount(); ++i) {
        const ON_BrepLoop* loop = face.Loop(i);
        if (loop != nullptr && loop != outer) {
            loops.emplace_back(loop, ON_BrepLoop::inner);
        }
    }
    return loops;
}

// Gives the parameter-plane face a copy of the target surface and finishes
// the brep; face 0 is the result.
void FinishOnSurface(ON_Brep& brep, int faceIndex, const ON_Surface& target, int mode) {
    const int si = brep.AddSurface(target.DuplicateSurface());
    ON_BrepFace* face = brep.Face(faceIndex);
    // The trims keep their parameter curves, which are valid on the target because the plane had
    // the same parameters. The edges still lie in the flat plane at this point, so RebuildEdges
    // has to follow to bring them onto the new surface.
    face->ChangeSurface(si);
    if (mode == -1) {
        face->m_bRev = true;
    }
    brep.RebuildEdges(*face, kRebuildTolerance, true, true);
    brep.SetTolerancesBoxesAndFlags(true, true, true, true, true, true, true, true);
    // Compacting removes the parameter plane, which no face uses any more. It comes last because
    // it can renumber the brep's parts, after which faceIndex and si may no longer fit.
    brep.Compact();
}

// The kernel curve of a trim's parameter curve (2-D), or null.
HevKrRefPtr<KrxNurbsMonoForm> FitTrimCurve(const ON_BrepTrim* trim) {
    HevKrRefPtr<KrxNurbsMonoForm> form;
    std::unique_ptr<ON_Curve> plain(TrimCurveCopy(trim));
    if (plain) {
        ONCurveToKernelCurve(plain.get(), form, true, nullptr, 0, kFittingTolerance, 0, true);
    }
    // A form of another dimension cannot serve as a curve in (u, v), so it is treated like a
    // failed conversion.
    if (form && form->GetDimension() != 2) {
        form = nullptr;
    }
    return form;
}

// The normal projection of the curve onto the surface as a curve in the
// surface's parameter space; null when the projection fails.
HevKrRefPtr<KrxNurbsMonoForm> ProjectToParameterSpace(KrxNurbsDiPar* surface, KrxCurve* curve) {
    HevKrRefPtr<KrxProjection> projection =
        HevKrRefPtr<KrxProjection>::Adopt(new KrxProjection(surface, curve, true));
    projection->SetModes(true, true, false);
    if (!projection->Compute()) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    return projection->GetResult();
}

// A parameter-space kernel curve as a host curve raised to dimension 3, or null.
ON_Curve* ParameterCurveAs3d(const KrxCurve* curve) {
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve));
    if (!host) {
        return nullptr;
    }
    std::unique_ptr<ON_Curve> copy(host->DuplicateCurve());
    // The curve must be in surface parameters, not in space: raised to z = 0 it is meant for the
    // plane of NewParameterPlane.
    if (!copy || !copy->ChangeDimension(3)) {
        return nullptr;
    }
    return copy.release();
}

// The edge's curve in kernel pieces appended to the wire, along the trim
// when `forward`, else last to first with each piece reversed.
void AppendEdgePieces(const ON_BrepEdge* edge, bool forward, KrxWire& wire) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
    ONCurveToKernelCurves(edge, pieces, true, 0, kFittingTolerance);
    if (forward) {
        for (const auto& piece : pieces) {
            wire.InsertCurve(HevKrRefPtr<KrxCurve>(piece), wire.GetCurveCount(), true);
        }
        return;
    }
    // Reversing the order as well as each piece keeps the ends joined: pieces A, B, C become C, B,
    // A, each running backwards, so the end of one still meets the start of the next.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        (*it)->Reverse();
        wire.InsertCurve(HevKrRefPtr<KrxCurve>(*it), wire.GetCurveCount(), true);
    }
}

void WrapFace(HevKrRefPtr<HevKrTopFaceImpl>& out, const GeometryRef<ON_Brep>& brep) {
    ON_BrepFace* face = brep ? brep->Face(0) : nullptr;
    if (face == nullptr) {
        // The output is left as it was, so a caller that needs null on failure has to clear it
        // first.
        return;
    }
    // The face is shared together with its brep, because a face lives inside the brep and would
    // dangle once the brep was released.
    out = HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>::Share(face, brep)));
}

// Strategy: rebuild the face in the parameter plane of the new surface with
// the source trims unchanged (the domains agree).
GeometryRef<ON_Brep> RebuildInParameterPlane(const ON_BrepFace& source, const ON_NurbsSurface& target,
                                             const double domain[4]) {
    const ON_Surface* old = source.SurfaceOf();
    if (old == nullptr) {
        return GeometryRef<ON_Brep>();
    }
    const ON_Interval du = old->Domain(0);
    const ON_Interval dv = old->Domain(1);
    // The domain array holds u start, u end, v start, v end. Each end is compared by absolute
    // difference: an end of 1.0005 against 1 passes, 1.002 does not. Without this match the old
    // trim curves would land elsewhere on the new surface.
    if (std::fabs(du[0] - domain[0]) > kDomainMatch || std::fabs(du[1] - domain[1]) > kDomainMatch ||
        std::fabs(dv[0] - domain[2]) > kDomainMatch || std::fabs(dv[1] - domain[3]) > kDomainMatch) {
        return GeometryRef<ON_Brep>();
    }
    int faceIndex = -1;
    GeometryRef<ON_Brep> brep = NewParameterPlaneBrep(target, faceIndex);
    if (!brep) {
        return brep;
    }
    int made = 0;
    for (const auto& entry : LoopsOuterFirst(source)) {
        ON_SimpleArray<ON_Curve*> curves;
        for (int i = 0; i < entry.first->TrimCount(); ++i) {
            const ON_BrepTrim* trim = entry.first->Trim(i);
            ON_Curve* curve = trim != nullptr ? TrimCurveAs3d(trim) : nullptr;
            if (curve != nullptr) {
                curves.Append(curve);
            }
        }
        if (AddPlanarLoop(*brep, faceIndex, entry.second, curves)) {
            ++made;
        }
    }
    // One finished loop is enough to keep the result. Only when there is none does the empty brep
    // send the caller on to its next strategy.
    if (made == 0) {
        return GeometryRef<ON_Brep>();
    }
    FinishOnSurface(*brep, faceIndex, target, 1);
    return brep;
}

// Strategy: project every trim (as a curve on the old surface) onto the new
// surface and rebuild the loops in its parameter plane.
GeometryRef<ON_Brep> ProjectTrims(const ON_BrepFace& source, const ON_NurbsSurface& target, KrxNurbsDiPar* kernel) {
    HevKrRefPtr<KrxNurbsDiPar> old;
    // The old surface is needed in kernel form because the trims are read as curves lying on it.
    // `kernel` and `target` must describe the same surface: the projected curves are in the
    // parameters of the first, the plane in those of the second.
    ONSurfaceToDiPar(source.SurfaceOf(), old, nullptr, nullptr, true, false);
    if (!old) {
        return GeometryRef<ON_Brep>();
    }
    int faceIndex = -1;
    GeometryRef<ON_Brep> brep = NewParameterPlaneBrep(target, faceIndex);
    if (!brep) {
        return brep;
    }
    int made = 0;
    for (const auto& entry : LoopsOuterFirst(source)) {
        ON_SimpleArray<ON_Curve*> curves;
        for (int i = 0; i < entry.first->TrimCount(); ++i) {
            const ON_BrepTrim* trim = entry.first->Trim(i);
            if (trim == nullptr) {
                continue;
            }
            HevKrRefPtr<KrxNurbsMonoForm> form = FitTrimCurve(trim);
            if (!form) {
                continue;
            }
            // The 2-D trim curve together with the old surface gives a curve in space. Projecting
            // that onto the new surface gives fresh parameters, so the two domains need not agree
            // here, unlike in RebuildInParameterPlane.
            HevKrRefPtr<KrxNurbsPCurve> onOld =
                HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*form, old.Get()));
            HevKrRefPtr<KrxNurbsMonoForm> projected = ProjectToParameterSpace(kernel, onOld.Get());
            ON_Curve* curve = projected ? ParameterCurveAs3d(projected.Get()) : nullptr;
            if (curve != nullptr) {
                curves.Append(curve);
            }
        }
        if (AddPlanarLoop(*brep, faceIndex, entry.second, curves)) {
            ++made;
        }
    }
    if (made == 0) {
        return GeometryRef<ON_Brep>();
    }
    FinishOnSurface(*brep, faceIndex, target, 1);
    return brep;
}

// Strategy: the untrimmed face on the new surface cut by fences raised along
// the old edges, loop by loop. Empty only when the working brep cannot be made.
GeometryRef<ON_Brep> CutWithFences(const ON_BrepFace& source, const ON_NurbsSurface& target, int sign) {
    const int w = source.m_bRev ? -1 : 1;
    ON_Brep* start = nullptr;
    CreateSurfaceFaceBrep(start, &target, w);
    // The brep may also come back without a face. Until the owning reference below takes it over,
    // it has to be deleted by hand.
    if (start == nullptr || start->FaceCount() == 0) {
        delete start;
        return GeometryRef<ON_Brep>();
    }
    GeometryRef<ON_Brep> working = GeometryRef<ON_Brep>::Owning(start);
    for (int li = 0; li < source.LoopCount(); ++li) {
        const ON_BrepLoop* loop = source.Loop(li);
        if (loop == nullptr) {
            continue;
        }
        HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
            if (edge == nullptr) {
                continue;
            }
            // A reversed face and a reversed trim cancel out. With w = 1 an unreversed trim runs
            // forward and a reversed one backward; with w = -1 it is the other way round.
            const bool forward = (w == 1) != trim->m_bRev3d;
            AppendEdgePieces(edge, forward, *wire);
        }
        // When the new surface faces against the old one, the wire is turned so that its direction
        // relative to the surface stays the same.
        if (sign == -1) {
            wire->Reverse();
        }
        GeometryRef<ON_Brep> cut;
        TrimBrepByWire(working.Get(), wire.Get(), cut, kFenceTrimTolerance, kFenceJoinTolerance, kFenceHalfHeight);
        // If the cut gives nothing new, the working brep stays as it is and the next loop is tried
        // on it, so a failed loop does not lose the earlier cuts.
        if (cut && cut.Get() != working.Get()) {
            // The replaced working brep is released here.
            working = std::move(cut);
        }
    }
    return working;
}

// The object of a body implementation cast to a brep (shared), or empty.
GeometryRef<ON_Brep> BodyBrep(HevKrTopBodyImpl* body) {
    if (body == nullptr) {
        return GeometryRef<ON_Brep>();
    }
    return CastGeometryRef<ON_Brep>(body->GetONObject());
}

}  // namespace

// Tries the strategies from the most faithful to the most tolerant: old trims unchanged, the
// host's retrim, projected trims, then cutting with fences. Each runs only while the result is
// still empty. The first two also need small gaps between trims and vertices in the source, and
// skipParameterPlane leaves out the first alone. The output is cleared at the start, so an early
// return leaves it null.
void CreateFaceImplOnSurface(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopFaceImpl>& out,
                             const void* /*unused*/, HevKrTopFaceImpl* source,
                             const HevKrRefPtr<KrxNurbsDiPar>& surface, int /*unusedInt*/, bool skipParameterPlane) {
    out = nullptr;
    if (source == nullptr || !surface) {
        return;
    }
    GeometryRef<ON_NurbsSurface> target = DiParToONNurbsSurface(surface.Get());
    if (!target) {
        return;
    }
    double domain[4] = {0.0, 0.0, 0.0, 0.0};
    surface->GetDomain(domain[0], domain[1], domain[2], domain[3]);
    GeometryRef<ON_BrepFace> face = CastGeometryRef<ON_BrepFace>(source->GetONObject());
    if (!face) {
        return;
    }
    int sign = 1;
    if (const ON_Surface* old = face->SurfaceOf()) {
        Krx3DPoint p0;
        Krx3DPoint p1;
        Krx3DVector d0(0.0, 0.0, 0.0);
        Krx3DVector d1(0.0, 0.0, 0.0);
        GetRepresentativePointAndDirection(old, p0, d0);
        GetRepresentativePointAndDirection(target.Get(), p1, d1);
        // A negative product means opposed directions; a product of 0 still counts as the same
        // side. Only CutWithFences uses the sign.
        if (d0.Dot(d1) < 0.0) {
            sign = -1;
        }
    }
    // The one-face copy owns its brep and keeps the source alive.
    GeometryRef<ON_Brep> copy;
    CopyFaceAsBrep(copy, face, face->m_bRev ? -1 : 1);
    const ON_BrepFace* g = copy ? copy->Face(0) : nullptr;
    if (g == nullptr) {
        return;
    }
    GeometryRef<ON_Brep> result;
    // A gap of 0.005 allows the first two strategies; with 0.02 the work goes straight to
    // ProjectTrims.
    const bool smallGaps = GetFaceTrimVertexGap(g) <= kSourceGapBound;
    if (smallGaps && !skipParameterPlane) {
        result = RebuildInParameterPlane(*g, *target, domain);
    }
    if (!result && smallGaps) {
        // The host's retrim hands over a new brep: owned by its reference.
        result = GeometryRef<ON_Brep>::Owning(RhinoRetrimSurface(*g, *target, kRetrimTolerance));
        // A brep without a face counts as a failure. Kept, it would stop the later strategies and
        // leave the output null.
        if (result && result->Face(0) == nullptr) {
            result.Reset();
        }
    }
    if (!result) {
        result = ProjectTrims(*g, *target, surface.Get());
    }
    if (!result) {
        result = CutWithFences(*g, *target, sign);
    }
    if (!result) {
        // The last resort is the copied face on its old surface. A non-null output therefore does
        // not prove that the face lies on the new surface.
        result = copy;
    }
    WrapFace(out, result);
}

namespace {

// The wire's curves as parameter-plane curves of `surface` (z = 0), appended
// to `curves`; false, with nothing appended, when one of them cannot be
// brought there.
bool AppendParameterCurves(KrxNurbsDiPar* surface, const KrxWire& wire, ON_SimpleArray<ON_Curve*>& curves) {
    ON_SimpleArray<ON_Curve*> made;
    bool failed = false;
    for (int i = 0; i < wire.GetCurveCount() && !failed; ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire.GetCurve(curve, i);
        HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
        // The parameter curve is taken as it is, without projection, so the surface under the
        // wire's curve must share the parameters of `surface`. A curve of a kind other than these
        // two fails the whole wire.
        if (curve && curve->GetKind() == KrxCurve::kPCurve) {
            parameterCurve = static_cast<KrxNurbsPCurve*>(curve.Get())->GetParameterCurve();
        } else if (curve && curve->GetKind() == KrxCurve::kMonoForm) {
            parameterCurve = ProjectToParameterSpace(surface, curve.Get());
        }
        ON_Curve* host = parameterCurve ? ParameterCurveAs3d(parameterCurve.Get()) : nullptr;
        if (host == nullptr) {
            failed = true;
        } else {
            made.Append(host);
        }
    }
    // The curves made so far belong to this function until they are appended, so they are deleted
    // here and the caller's array stays unchanged.
    if (failed) {
        for (int i = 0; i < made.Count(); ++i) {
            delete made[i];
        }
        return false;
    }
    // Only pointers move over. The local array frees its own storage but not the curves, which now
    // belong to the caller. An empty wire also answers true, and AddPlanarLoop then refuses the
    // empty array.
    curves.Append(made.Count(), made.Array());
    return true;
}

// Copies of the loop's trim curves raised to the parameter plane; false,
// with nothing appended, when one cannot be copied.
bool AppendLoopCurves(const ON_BrepLoop& loop, ON_SimpleArray<ON_Curve*>& curves) {
    ON_SimpleArray<ON_Curve*> made;
    for (int i = 0; i < loop.TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop.Trim(i);
        ON_Curve* copy = trim != nullptr ? TrimCurveAs3d(trim) : nullptr;
        if (copy == nullptr) {
            for (int k = 0; k < made.Count(); ++k) {
                delete made[k];
            }
            return false;
        }
        made.Append(copy);
    }
    curves.Append(made.Count(), made.Array());
    // A loop without trims answers false here, whereas AppendParameterCurves answers true for an
    // empty wire.
    return made.Count() > 0;
}

}  // namespace

void CreateFaceBodyImplFromWire(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                const void* /*unused*/, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                const HevKrRefPtr<KrxWire>& wire, int mode) {
    out = nullptr;
    if (!wire) {
        return;
    }
    // With no source and no holes, the wire becomes the only boundary of the face.
    CreateFaceBodyImplFromWires(factory, out, surface, wire, {}, nullptr, {}, mode);
}

void CreateFaceBodyImplFromWires(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                 const HevKrRefPtr<KrxNurbsDiPar>& surface, const HevKrRefPtr<KrxWire>& outer,
                                 const std::vector<HevKrRefPtr<KrxWire>>& holes, const ON_BrepFace* source,
                                 const std::vector<int>& sourceHoles, int mode) {
    out = nullptr;
    // The outer boundary comes from the wire or from the source face, so one of the two must be
    // given.
    if (!surface || (!outer && source == nullptr)) {
        return;
    }
    GeometryRef<ON_NurbsSurface> target = DiParToONNurbsSurface(surface.Get());
    if (!target) {
        return;
    }
    // The source's trims are taken over as they are: its surface must have
    // the same parameters.
    if (source != nullptr) {
        const ON_Surface* old = source->SurfaceOf();
        double domain[4] = {0.0, 0.0, 0.0, 0.0};
        surface->GetDomain(domain[0], domain[1], domain[2], domain[3]);
        // Same limits as in RebuildInParameterPlane, but there is no other strategy to turn to: a
        // domain that differs by more than the limit leaves the output null. This holds even when
        // the source supplies only holes.
        if (old == nullptr || std::fabs(old->Domain(0)[0] - domain[0]) > kDomainMatch ||
            std::fabs(old->Domain(0)[1] - domain[1]) > kDomainMatch ||
            std::fabs(old->Domain(1)[0] - domain[2]) > kDomainMatch ||
            std::fabs(old->Domain(1)[1] - domain[3]) > kDomainMatch) {
            return;
        }
    }
    int faceIndex = -1;
    GeometryRef<ON_Brep> brep = NewParameterPlaneBrep(*target, faceIndex);
    if (!brep) {
        return;
    }
    // Outer loop first, then the holes.
    ON_SimpleArray<ON_Curve*> curves;
    // A given wire takes precedence over the source's outer loop; the source may still provide
    // holes below.
    if (outer) {
        if (!AppendParameterCurves(surface.Get(), *outer, curves)) {
            return;
        }
    } else {
        const ON_BrepLoop* loop = source->OuterLoop();
        if (loop == nullptr || !AppendLoopCurves(*loop, curves)) {
            return;
        }
    }
    if (!AddPlanarLoop(*brep, faceIndex, ON_BrepLoop::outer, curves)) {
        return;
    }
    for (const auto& hole : holes) {
        ON_SimpleArray<ON_Curve*> holeCurves;
        // A single hole that fails gives up the whole body, so a caller never gets a face with a
        // hole silently filled. The unfinished brep is released by its reference.
        if (!hole || !AppendParameterCurves(surface.Get(), *hole, holeCurves) ||
            !AddPlanarLoop(*brep, faceIndex, ON_BrepLoop::inner, holeCurves)) {
            return;
        }
    }
    for (int index : sourceHoles) {
        const ON_BrepLoop* loop = source != nullptr ? source->Loop(index) : nullptr;
        ON_SimpleArray<ON_Curve*> holeCurves;
        // An index outside the source's loops, the index of its outer loop, or any index without a
        // source is refused. The outer loop already bounds the face and cannot also be a hole.
        if (loop == nullptr || loop == source->OuterLoop() || !AppendLoopCurves(*loop, holeCurves) ||
            !AddPlanarLoop(*brep, faceIndex, ON_BrepLoop::inner, holeCurves)) {
            return;
        }
    }
    FinishOnSurface(*brep, faceIndex, *target, mode);
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(brep)));
}

void CreateSurfaceFaceBrep(ON_Brep*& out, const ON_Surface* surface, int mode) {
    out = nullptr;
    std::unique_ptr<ON_Brep> brep(ON_Brep::New());
    // Without a surface the output is an empty brep, not null, which is why CutWithFences also
    // tests the face count.
    if (surface != nullptr) {
        try {
            // NewFace works on a copy of the surface, so the argument stays the caller's and may
            // be released afterwards.
            ON_BrepFace* face = brep->NewFace(*surface);
            if (face == nullptr) {
                return;
            }
            face->m_bRev = mode == -1;
        } catch (...) {
            // On a failure the brep is freed by its pointer and the output stays null. After
            // success the caller owns the raw brep.
            return;
        }
    }
    out = brep.release();
}

void CreateFaceImpls(const std::vector<GeometryRef<ON_BrepFace>>& faces,
                     std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& out) {
    out.clear();
    for (const auto& face : faces) {
        // Empty references are left out, so positions can shift: a list of face, empty, face gives
        // two results, the second from position 2.
        if (face) {
            out.push_back(HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>(face))));
        }
    }
}

namespace {

// The body gets its own reference to the geometry, widened to the common base type, so one
// template serves brep, mesh, curve and point alike.
template <class T>
void BodyOverHolder(HevKrRefPtr<HevKrTopBodyImpl>& out, const GeometryRef<T>& holder) {
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(holder)));
}

}  // namespace

void CreateBodyImplFromHolder(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Brep>& holder) {
    BodyOverHolder(out, holder);
}

void CreateBodyImplFromHolder(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Mesh>& holder) {
    BodyOverHolder(out, holder);
}

void CreateBodyImplFromHolder(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Curve>& holder) {
    BodyOverHolder(out, holder);
}

void CreateBodyImplFromHolder(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Point>& holder) {
    BodyOverHolder(out, holder);
}

void CreateEdgeImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopEdgeImpl>& out,
                    const GeometryRef<ON_Curve>& holder) {
    // The held object is a plain curve here, but a brep edge in GetVertexEdgeImpls and a trim in
    // GetFaceEdgeImpls. Code that casts an edge's object has to reckon with each of them.
    out = HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(new HevKrTopEdgeImpl(GeometryRef<ON_Object>(holder)));
}

void CreateFaceImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopFaceImpl>& out,
                    const GeometryRef<ON_BrepFace>& holder) {
    // Whatever the output held is released, so a reused slot leaks nothing.
    out = HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>(holder)));
}

void CreateVertexImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopVertexImpl>& out,
                      const GeometryRef<ON_BrepVertex>& holder) {
    out = HevKrRefPtr<HevKrTopVertexImpl>::Adopt(new HevKrTopVertexImpl(holder));
}

void CreateWireImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopWireImpl>& out,
                    const std::vector<GeometryRef<ON_Curve>>& curves, const std::vector<int>& orientations,
                    double tolerance) {
    out = HevKrRefPtr<HevKrTopWireImpl>::Adopt(new HevKrTopWireImpl(curves, orientations, tolerance));
}

void SplitIntoFaceBodyImpls(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) {
    out.clear();
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(body, false);
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    std::vector<int> senses;
    // Faces and senses are filled side by side, so index i below means the same face in both. A
    // body that is not a brep yields no faces, and the output stays empty.
    GetBodyFaceImpls(body, faces, &senses);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        HevKrRefPtr<HevKrTopBodyImpl> part;
        CreateBodyImplFromCell(factory.Get(), part, faces[i].Get(), senses[i]);
        // A face for which no body could be made is skipped, so the results need not line up with
        // the face numbers.
        if (part) {
            out.push_back(std::move(part));
        }
    }
}

void GetVertexEdgeImpls(HevKrTopVertexImpl* vertex, HevKrTopBodyImpl* body, int value,
                        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out) {
    if (vertex == nullptr || body == nullptr) {
        return;
    }
    GeometryRef<ON_BrepVertex> hostVertex = CastGeometryRef<ON_BrepVertex>(vertex->GetONObject());
    GeometryRef<ON_Brep> brep = body->GetBrep();
    if (!hostVertex || !brep) {
        return;
    }
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    // Found edges are added to what the output already holds, since it is not cleared here, and
    // each one carries the given value.
    GetVertexEdges(hostVertex.Get(), brep, edges);
    for (const auto& edge : edges) {
        out.push_back(HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(new HevKrTopEdgeImpl(GeometryRef<ON_Object>(edge), value)));
    }
}

void GetBodyEdgeImpls(HevKrTopBodyImpl* body, const void* /*unused*/, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out,
                      bool skipBreps) {
    if (body == nullptr) {
        return;
    }
    // With skipBreps set, a brep contributes nothing and only bodies over other geometry add their
    // edges.
    if (skipBreps && BodyBrep(body)) {
        return;
    }
    body->AppendEdges(out);
}

void GetFaceEdgeImpls(HevKrTopFaceImpl* face, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out) {
    if (face == nullptr) {
        return;
    }
    GeometryRef<ON_BrepFace> hostFace = CastGeometryRef<ON_BrepFace>(face->GetONObject());
    if (!hostFace) {
        return;
    }
    std::vector<GeometryRef<ON_BrepTrim>> trims;
    // The results stand for trims, not distinct edges. An edge that bounds the face twice, like
    // the seam of a cylinder, can therefore appear twice.
    GetFaceLoopTrims(hostFace, trims, kAllLoops);
    for (const auto& trim : trims) {
        out.push_back(HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(new HevKrTopEdgeImpl(GeometryRef<ON_Object>(trim))));
    }
}

void GetBodyFaceImpls(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& out,
                      std::vector<int>* senses) {
    GeometryRef<ON_Brep> brep = BodyBrep(body);
    if (!brep) {
        return;
    }
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<int> faceSenses;
    GetBrepFaces(brep, faces, &faceSenses);
    // Both outputs are appended to, not cleared. They line up by index only if they had the same
    // length before the call.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out.push_back(HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(std::move(faces[i]))));
        if (senses != nullptr) {
            senses->push_back(faceSenses[i]);
        }
    }
}

void LoopToWire(const ON_BrepLoop* loop, HevKrRefPtr<KrxWire>& out) {
    out = nullptr;
    if (loop == nullptr) {
        return;
    }
    out = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
        // A trim at a singular point, such as the pole of a sphere, has no edge and adds nothing.
        // A loop without any edge gives an empty wire, while a null loop gives null.
        if (edge != nullptr) {
            // Only the trim's own reversal counts here; whether the face is reversed is not
            // considered, unlike in CutWithFences.
            AppendEdgePieces(edge, !trim->m_bRev3d, *out);
        }
    }
}

void TrimToPCurve(const ON_BrepTrim* trim, HevKrRefPtr<KrxNurbsPCurve>& out) {
    if (trim == nullptr || trim->SurfaceOf() == nullptr) {
        // On failure the output keeps its earlier value, unlike in LoopToWire, so a caller reusing
        // a variable has to clear it first.
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    ONSurfaceToDiPar(trim->SurfaceOf(), surface, nullptr, nullptr, true, false);
    HevKrRefPtr<KrxNurbsMonoForm> form = FitTrimCurve(trim);
    if (!surface || !form) {
        return;
    }
    out = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*form, surface.Get()));
}
