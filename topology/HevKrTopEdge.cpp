/*
 * Puts an edge handle in front of an edge implementation and wraps the curves, vertices and faces
 * it gets back in handles of their own. Geometry questions first go through GetEdgeImpl, and a
 * null from there turns into the neutral answer. Beside the implementation the handle owns a cell
 * with a framework curve, filled by the constructors and AttachFace from a curve the
 * implementation already caches, or by GetKernelCurve after its first successful fit. Once filled,
 * the cell answers GetKernelCurve ahead of the implementation. The curve-on-face calls go to the
 * implementation instead and leave the cell as it is.
 */
#include "topology/HevKrTopEdge.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

namespace {

// Folds a null handle and a handle without implementation into the same null, so callers need one
// test for both.
HevKrTopFaceImpl* FaceImplOf(const HevKrTopFace* face) { return face != nullptr ? face->GetFaceImpl() : nullptr; }

// Hands the face's cached surface to the curve-on-face operations, making it
// first when none is cached.
void PrepareFaceSurface(HevKrTopFace* face) {
    // Only the yes or no of the lookup matters here; the reference received is dropped when the
    // function returns.
    HevKrRefPtr<KrxNurbsDiPar> cached;
    if (!face->GetCachedSurface(cached)) {
        face->UpdateSurface(false);
    }
}

}  // namespace

// The cell is allocated even when there is no curve, so m_curveCell can be dereferenced without a
// test. An empty cell, not a null cell pointer, means that nothing is cached.
HevKrTopEdge::HevKrTopEdge() : m_curveCell(new HevKrRefPtr<HevKrCurve>()) {}

HevKrTopEdge::HevKrTopEdge(HevKrTopEdgeImpl* impl)
    : HevKrTopCell(HevKrRefPtr<HevKrTopCellImpl>(impl)), m_curveCell(new HevKrRefPtr<HevKrCurve>()) {
    if (impl != nullptr) {
        SetTag(1);
        // Wraps the curve the implementation already has, so the first GetKernelCurve on this
        // handle can be answered from the cell without a new fit.
        if (HevKrCurveImpl* cached = impl->GetCachedCurve()) {
            *m_curveCell = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(cached));
        }
    }
}

HevKrTopEdge::HevKrTopEdge(HevKrTopObject*, HevKrTopCell* other, bool)
    : m_curveCell(new HevKrRefPtr<HevKrCurve>()) {
    HevKrTopCellImpl* otherImpl = other != nullptr ? other->GetCellImpl() : nullptr;
    // When the other cell has no edge implementation, the handle stays as the default constructor
    // leaves it.
    if (!HevKrIsA<HevKrTopEdgeImpl>(otherImpl)) {
        return;
    }
    // The source's geometry reaches the new handle only through the framework curve. The new
    // implementation holds no host object, so Evaluate, GetDomain and GetLength on this handle do
    // not answer from the source's edge.
    const auto* source = static_cast<const HevKrTopEdgeImpl*>(otherImpl);
    *GetImplRef() = HevKrRefPtr<HevKrTopCellImpl>::Adopt(new HevKrTopEdgeImpl(source, 0));
    *m_curveCell = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(source->GetCachedCurve()));
}

// Deleting the cell gives up this handle's reference on the framework curve. Kernel curves handed
// out earlier are held by their callers' own references.
HevKrTopEdge::~HevKrTopEdge() { delete m_curveCell; }

// The base class stores a general cell implementation, so its kind must be tested before the
// static_cast. Since that is done here on every call, the methods below need only a null test.
HevKrTopEdgeImpl* HevKrTopEdge::GetEdgeImpl() const {
    HevKrTopCellImpl* impl = GetCellImpl();
    return HevKrIsA<HevKrTopEdgeImpl>(impl) ? static_cast<HevKrTopEdgeImpl*>(impl) : nullptr;
}

HevKrCurve* HevKrTopEdge::GetCachedCurve() const { return m_curveCell->Get(); }

// ---------------------------------------------------------------- virtual operations

void HevKrTopEdge::Evaluate(double t, Krx3DPoint& point, Krx3DVector* first, Krx3DVector* second) {
    if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
        impl->Evaluate(t, point, first, second);
    }
}

void HevKrTopEdge::DisplayTmp(int colour, int a, int b, int c) {
    HevKrRefPtr<KrxCurve> curve;
    // This can fit the curve and fill the cell, so displaying an edge may change what later calls
    // read.
    GetKernelCurve(curve, true, false, 0, 0.001, false);
    if (!curve) {
        if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
            // The null face lets the implementation use the edge's first trim when it has no
            // cached curve to offer.
            impl->GetKernelCurveWithOptions(curve, nullptr, nullptr, true, true, 0.001);
        }
    }
    if (curve) {
        curve->DisplayTmp(colour, a, b, c, true, false, 0, false);
    }
}

void HevKrTopEdge::GetCurvesOnFaces(HevKrRefPtr<HevKrTopFace> faceA, HevKrRefPtr<HevKrTopFace> faceB,
                                    HevKrRefPtr<HevKrTopEdge>& edgeA, HevKrRefPtr<HevKrTopEdge>& edgeB) {
    // Cleared before the implementation is tested, so the outputs are null even on the early
    // return. GetVertices does the opposite and leaves its outputs alone.
    edgeA.Reset();
    edgeB.Reset();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> implA;
    HevKrRefPtr<HevKrTopEdgeImpl> implB;
    impl->GetCurvesOnFaces(FaceImplOf(faceA.Get()), FaceImplOf(faceB.Get()), implA, implB);
    if (implA) {
        edgeA = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(implA.Get()));
    }
    if (implB) {
        edgeB = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(implB.Get()));
    }
    // faceA and faceB release the references they were given on return.
}

// ---------------------------------------------------------------- geometry

double HevKrTopEdge::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* tangent) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    // A distance cannot be negative, so -1 is distinct from a foot at distance 0. Callers must
    // test for a negative answer before they use foot or tangent.
    return impl != nullptr ? impl->ClosestPoint(point, foot, tangent) : -1.0;
}

double HevKrTopEdge::ClosestPointWithin(const Krx3DPoint& point, double reach) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    return impl != nullptr ? impl->ClosestPointWithin(point, reach) : -1.0;
}

double HevKrTopEdge::FollowClosestPoint(const Krx3DPoint& point, double& t, bool local) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    return impl != nullptr ? impl->FollowClosestPoint(point, t, local) : -1.0;
}

void HevKrTopEdge::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent,
                                Krx3DVector* endTangent) const {
    if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
        impl->GetEndPoints(start, end, startTangent, endTangent);
    }
}

void HevKrTopEdge::GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const {
    if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
        impl->GetMidPointAndTangent(point, tangent);
    }
}

void HevKrTopEdge::GetDomain(double& start, double& end) const {
    if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
        impl->GetDomain(start, end);
    }
}

double HevKrTopEdge::GetLength() const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    return impl != nullptr ? impl->GetLength() : -1.0;
}

bool HevKrTopEdge::IsPeriodic() const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    return impl != nullptr && impl->IsPeriodic();
}

void HevKrTopEdge::EvaluateOnFace(double t, const HevKrTopFace* face, Krx2DPoint& uv) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    HevKrTopFaceImpl* faceImpl = FaceImplOf(face);
    if (impl != nullptr && faceImpl != nullptr) {
        impl->EvaluateOnFace(t, faceImpl, uv);
    }
}

void HevKrTopEdge::GetPolylinePoints(std::vector<double>& points) const {
    // Cleared before the test, so a handle without implementation gives an empty list and not the
    // points of an earlier call.
    points.clear();
    if (HevKrTopEdgeImpl* impl = GetEdgeImpl()) {
        impl->GetPolylinePoints(points);
    }
}

void HevKrTopEdge::GetCurve(HevKrRefPtr<HevKrCurve>& out) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return;
    }
    // The result is not put into the cell: two calls give two framework curves, and GetCachedCurve
    // still returns what it returned before.
    HevKrRefPtr<HevKrCurveImpl> curveImpl;
    impl->GetCurve(curveImpl);
    out = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(curveImpl.Get()));
}

// ---------------------------------------------------------------- kernel curves

void HevKrTopEdge::GetKernelCurve(HevKrRefPtr<KrxCurve>& out, bool rationalAllowed, bool, int, double tolerance,
                                  bool) {
    // The cell is asked first, and rationalAllowed plays no part here: it counts only for a fit by
    // the implementation. A cached curve that gives no kernel form does not end the call but falls
    // through to the implementation.
    if (HevKrCurve* cached = m_curveCell->Get()) {
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        cached->GetKernelCurve(kernel, true, 0, 0, tolerance);
        if (kernel) {
            out = kernel;
            return;
        }
    }
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrCurveImpl> curveImpl;
    HevKrRefPtr<KrxNurbsMonoForm> kernel;
    impl->GetKernelCurve(curveImpl, kernel, rationalAllowed, tolerance);
    // The second call can take another path than the first. The first leaves a curve in the
    // implementation's own cell, so the second asks that curve for its form before it tries the
    // fit again.
    if (curveImpl && !kernel) {
        impl->GetKernelCurve(curveImpl, kernel, rationalAllowed, tolerance);
    }
    out.Reset();
    // Nothing is cached unless both parts are there, so after a failure the next call tries again.
    if (!curveImpl || !kernel) {
        out = kernel;
        return;
    }
    // The framework curve over a kernel curve holds a copy of it: hand out
    // that copy, so that this call and every later one give the same object.
    *m_curveCell = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(kernel, 0));
    HevKrRefPtr<KrxNurbsMonoForm> held;
    (*m_curveCell)->GetKernelCurve(held, true, 0, 0, tolerance);
    if (held) {
        out = held;
    } else {
        // The fit itself still answers when the framework curve yields no copy.
        out = kernel;
    }
}

bool HevKrTopEdge::GetCurveOnSurface(HevKrRefPtr<KrxNurbsPCurve>& out) const {
    out.Reset();
    const HevKrTopEdgeImpl* impl = GetEdgeImpl();
    // The kind is tested first because the implementation's GetPCurveOnFace also answers for trims
    // and brep edges, which must give false here.
    if (impl == nullptr || !impl->IsCurveOnSurface()) {
        return false;
    }
    impl->GetPCurveOnFace(out, nullptr, false);
    return static_cast<bool>(out);
}

bool HevKrTopEdge::GetPCurve(HevKrRefPtr<KrxCurve>& out, bool rationalAllowed, bool tryOnFace, bool flag, int value,
                             double tolerance) {
    return GetPCurveOnFace(out, nullptr, rationalAllowed, tryOnFace, flag, value, tolerance);
}

bool HevKrTopEdge::GetPCurveOnFace(HevKrRefPtr<KrxCurve>& out, const HevKrTopBody* body, bool rationalAllowed,
                                   bool tryOnFace, bool, int, double tolerance) {
    out.Reset();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return false;
    }
    const HevKrBaseUnknown* bodyImpl = nullptr;
    // The body is not searched for a face; what counts is whether its implementation is null.
    // Without one, a kernel form from the implementation's cached curve wins even if tryOnFace is
    // true. With one, that shortcut is skipped and the curve on the first face is tried before the
    // kernel curve.
    if (body != nullptr && body->GetImplCell() != nullptr) {
        bodyImpl = body->GetImplCell()->Get();
    }
    impl->GetKernelCurveWithOptions(out, nullptr, bodyImpl, rationalAllowed, tryOnFace, tolerance);
    return static_cast<bool>(out);
}

bool HevKrTopEdge::GetPCurveOnFaceHandle(HevKrRefPtr<KrxCurve>& out, HevKrTopFace* face, bool) {
    out.Reset();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    HevKrTopFaceImpl* faceImpl = FaceImplOf(face);
    if (impl == nullptr || faceImpl == nullptr) {
        return false;
    }
    PrepareFaceSurface(face);
    HevKrRefPtr<KrxNurbsPCurve> curve;
    // There is no fallback to the kernel curve: a brep edge without a trim on this face leaves
    // curve null, and the answer is false.
    impl->GetPCurveOnFace(curve, faceImpl, false);
    out = curve;
    // Answers whether the curve was made (callers test the answer).
    return static_cast<bool>(out);
}

bool HevKrTopEdge::GetCurveOnFaceHandle(HevKrRefPtr<KrxCurve>& out, HevKrTopFace* face, bool rationalAllowed,
                                        bool tryOnFace, bool, int, double tolerance) {
    out.Reset();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return false;
    }
    HevKrTopFaceImpl* faceImpl = FaceImplOf(face);
    // Unlike in GetPCurveOnFaceHandle, a missing face is no failure. The implementation then gets
    // null and chooses as it does for GetPCurve.
    if (faceImpl != nullptr) {
        PrepareFaceSurface(face);
    }
    impl->GetKernelCurveWithOptions(out, faceImpl, nullptr, rationalAllowed, tryOnFace, tolerance);
    return static_cast<bool>(out);
}

bool HevKrTopEdge::GetPCurveOnBody(HevKrRefPtr<KrxCurve>& out, const HevKrTopBody*, bool) {
    out.Reset();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    if (impl == nullptr) {
        return false;
    }
    HevKrRefPtr<KrxNurbsPCurve> curve;
    // The body is not read. A null face makes the implementation take the first trim of a brep
    // edge, whichever face that trim bounds.
    impl->GetPCurveOnFace(curve, nullptr, false);
    out = curve;
    // Answers whether the curve was made (callers test the answer).
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- vertices and faces

void HevKrTopEdge::GetVertices(HevKrRefPtr<HevKrTopVertex>& start, HevKrRefPtr<HevKrTopVertex>& end) const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    // Only a brep edge has vertices to give; a trim or a free curve leaves both outputs as they
    // were.
    if (impl == nullptr || ON_BrepEdge::Cast(impl->GetEdgeObject().Get()) == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopVertexImpl> first;
    HevKrRefPtr<HevKrTopVertexImpl> second;
    impl->GetVertices(first, second);
    if (first && first->GetBrepVertex()) {
        start = HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(first.Get()));
    }
    if (second && second->GetBrepVertex()) {
        end = HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(second.Get()));
    }
}

bool HevKrTopEdge::GetTangentAtVertex(const HevKrTopVertex* vertex, Krx3DVector& tangent) const {
    if (vertex == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrTopVertex> start;
    HevKrRefPtr<HevKrTopVertex> end;
    GetVertices(start, end);
    // GetVertices makes new handles on every call, so comparing addresses alone would miss a
    // handle the caller got earlier.
    auto matches = [vertex](const HevKrRefPtr<HevKrTopVertex>& candidate) {
        return candidate && (candidate.Get() == vertex || candidate->HasSameImpl(vertex));
    };
    if (!matches(start) && !matches(end)) {
        return false;
    }
    Krx3DPoint p;
    vertex->GetPoint(p);
    Krx3DPoint startPoint, endPoint;
    Krx3DVector startTangent, endTangent;
    GetEndPoints(startPoint, endPoint, &startTangent, &endTangent);
    // The end is chosen by distance, not by which handle matched. Distances 0 and 5 give the start
    // tangent; on a closed edge both are 0, the strict comparison fails and the end tangent is
    // given.
    tangent = (startPoint - p).Length() < (endPoint - p).Length() ? startTangent : endTangent;
    return true;
}

void HevKrTopEdge::GetFaces(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const {
    faces.clear();
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    // The body serves only as a condition: the faces come from the edge's trims and are not
    // filtered by it.
    if (body == nullptr || impl == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> impls;
    std::vector<int> senses;
    impl->GetFacesWithSenses(0, impls, &senses);
    for (auto& faceImpl : impls) {
        // The copy is what gets moved into the new handle, so impls keeps its own reference until
        // the function returns.
        HevKrRefPtr<HevKrTopFaceImpl> taken = faceImpl;
        faces.push_back(HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(taken))));
    }
}

// ---------------------------------------------------------------- other operations

bool HevKrTopEdge::AttachFace(const HevKrTopFace* face, int) {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    HevKrTopFaceImpl* faceImpl = FaceImplOf(face);
    if (impl == nullptr || faceImpl == nullptr) {
        return false;
    }
    impl->AttachFace(faceImpl);
    // The framework curve is made anew over the curve the implementation caches after the call,
    // and later GetKernelCurve calls start from it. If there is none, the cell keeps what it held.
    if (HevKrCurveImpl* cached = impl->GetCachedCurve()) {
        *m_curveCell = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(cached));
    }
    return false;
}

bool HevKrTopEdge::GetMarker() const {
    HevKrTopEdgeImpl* impl = GetEdgeImpl();
    return impl != nullptr && impl->GetMarker();
}

bool HevKrTopEdge::TestFace(const HevKrTopFace*) const { return false; }
bool HevKrTopEdge::TestFaces(const HevKrTopFace*, const HevKrTopFace*) const { return false; }
bool HevKrTopEdge::IsSameGeometry(const HevKrTopEdge*) const { return false; }
void HevKrTopEdge::NotifyHook(int) {}
void HevKrTopEdge::ActionHook() {}
