// The edge handle: one edge of a body (a brep edge, a trim or a free curve).
//
// Questions go to the edge implementation. The handle adds a cached
// framework curve through which the edge's kernel curve is fitted once and
// then handed out as the same object on every later call (fitting is the
// costly step and the kernel curve the handle's most used answer).
//
// Without implementation (or with one of another kind) every operation
// answers its neutral value: -1, false, nothing, or outputs left as they
// were. Nothing is reported or thrown.
#pragma once

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrCurve;
class HevKrTopBody;
class HevKrTopEdgeImpl;
class HevKrTopFace;
class HevKrTopVertex;
class KrxCurve;
class KrxNurbsPCurve;

class HevKrTopEdge : public HevKrTopCell {
    HEVKR_DECLARE_CLASS(HevKrTopEdge, HevKrTopCell)
public:
    // No implementation, empty curve cell.
    HevKrTopEdge();
    // Over an edge implementation (a reference is added; the caller keeps
    // its own). Tag 1 when it is not null; the implementation's cached curve
    // implementation, when it has one, becomes the cached framework curve.
    explicit HevKrTopEdge(HevKrTopEdgeImpl* impl);
    // From another cell: when its implementation is an edge implementation,
    // a new empty edge implementation (keeping only the construction flag)
    // and a framework curve over the other's cached curve implementation.
    // Tag stays -1.
    HevKrTopEdge(HevKrTopObject* object, HevKrTopCell* other, bool flag);
    ~HevKrTopEdge() override;

    // The edge implementation (no reference added); null when none or of
    // another kind.
    HevKrTopEdgeImpl* GetEdgeImpl() const;

    // ---- virtual operations added, in this order
    // Point (and derivatives asked for) at the edge parameter t.
    virtual void Evaluate(double t, Krx3DPoint& point, Krx3DVector* first = nullptr, Krx3DVector* second = nullptr);
    // The kernel curve (or, failing that, the curve on the first face) in the
    // temporary debug display.
    virtual void DisplayTmp(int colour, int a, int b, int c);
    // The implementation supplies no edge for either face: both outputs end
    // null. The face handles are taken by value; their references belong to
    // the by-value arguments and nothing else is released.
    virtual void GetCurvesOnFaces(HevKrRefPtr<HevKrTopFace> faceA, HevKrRefPtr<HevKrTopFace> faceB,
                                  HevKrRefPtr<HevKrTopEdge>& edgeA, HevKrRefPtr<HevKrTopEdge>& edgeB);

    // ---- geometry
    // -1 without implementation, without curve or when the search fails.
    double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot = nullptr, Krx3DVector* tangent = nullptr) const;
    // The same for a foot nearer than reach (> 0) only: the parts of the
    // curve that cannot come that near are not searched. -1 as above, and
    // when no point of the edge lies nearer than reach.
    double ClosestPointWithin(const Krx3DPoint& point, double reach) const;
    // The distance with the foot's parameter t on the edge's curve: searched
    // over the whole edge (local false), or by Newton's method from t (local
    // true: a local minimum, an end of an open edge included, or -1 where it
    // does not settle quickly).
    double FollowClosestPoint(const Krx3DPoint& point, double& t, bool local) const;
    void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent = nullptr,
                      Krx3DVector* endTangent = nullptr) const;
    void GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent = nullptr) const;
    void GetDomain(double& start, double& end) const;
    // -1 without implementation, without curve or when the host fails.
    double GetLength() const;
    bool IsPeriodic() const;
    // The (u, v) point of the edge's trim on the face at t; untouched
    // without face, implementation or trim.
    void EvaluateOnFace(double t, const HevKrTopFace* face, Krx2DPoint& uv) const;
    // Emptied first; three doubles per defining point of a polyline or line.
    void GetPolylinePoints(std::vector<double>& points) const;
    // A new framework curve over a new curve implementation of the host
    // curve (replacing what `out` held); untouched without implementation.
    void GetCurve(HevKrRefPtr<HevKrCurve>& out) const;

    // ---- kernel curves and curves on faces
    // The edge's kernel curve. Fitted once within the tolerance: a later call
    // hands out the same object. Null when none could be made; untouched
    // without implementation and cached curve.
    void GetKernelCurve(HevKrRefPtr<KrxCurve>& out, bool rationalAllowed, bool flag = false, int value = 0,
                        double tolerance = 0.001, bool flagB = false);
    // The edge's curve as the curve on a surface it is, for an edge made
    // from a curve on a surface (not a trim of a face); false otherwise.
    bool GetCurveOnSurface(HevKrRefPtr<KrxNurbsPCurve>& out) const;
    // GetPCurveOnFace without body; whether the out curve is set.
    bool GetPCurve(HevKrRefPtr<KrxCurve>& out, bool rationalAllowed, bool tryOnFace, bool flag = false,
                   int value = 0, double tolerance = 0.001);
    // A curve on the edge's first face when asked and possible, else the
    // fitted kernel curve; whether the out curve is set.
    bool GetPCurveOnFace(HevKrRefPtr<KrxCurve>& out, const HevKrTopBody* body, bool rationalAllowed,
                         bool tryOnFace, bool flag = false, int value = 0, double tolerance = 0.001);
    // The edge's trim on that face as a curve on the face's surface; true
    // when the curve was made.
    bool GetPCurveOnFaceHandle(HevKrRefPtr<KrxCurve>& out, HevKrTopFace* face, bool flag = false);
    // The face's curve or the kernel curve; whether the out curve is set.
    bool GetCurveOnFaceHandle(HevKrRefPtr<KrxCurve>& out, HevKrTopFace* face, bool rationalAllowed,
                              bool tryOnFace, bool flag = false, int value = 0, double tolerance = 0.001);
    // The trim on the edge's first face as a curve on its surface; true when
    // the curve was made.
    bool GetPCurveOnBody(HevKrRefPtr<KrxCurve>& out, const HevKrTopBody* body, bool flag = false);

    // ---- vertices and faces
    // Each output written only when that vertex exists.
    void GetVertices(HevKrRefPtr<HevKrTopVertex>& start, HevKrRefPtr<HevKrTopVertex>& end) const;
    // The tangent at the end of the edge nearer to the vertex (the start
    // only when strictly nearer); false when the vertex is not an end.
    bool GetTangentAtVertex(const HevKrTopVertex* vertex, Krx3DVector& tangent) const;
    // Emptied first; with a body, one face per trim of the edge (a seam
    // face twice).
    void GetFaces(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const;

    // ---- other operations
    bool AttachFace(const HevKrTopFace* face, int unused = 0);
    bool GetMarker() const;
    bool TestFace(const HevKrTopFace* face) const;
    bool TestFaces(const HevKrTopFace* a, const HevKrTopFace* b) const;
    bool IsSameGeometry(const HevKrTopEdge* other) const;
    void NotifyHook(int value);
    void ActionHook();

    // The cached framework curve (no reference added); null when none.
    HevKrCurve* GetCachedCurve() const;

private:
    HevKrRefPtr<HevKrCurve>* m_curveCell;
};
