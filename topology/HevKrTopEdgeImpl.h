// Edge implementation: one curve of the topology (a brep edge, a brep trim,
// a segment of a poly curve or any other host curve held by a body). It
// answers evaluation, closest point, domain, ends, length, the adjacent
// faces and vertices, the curve on a face, and the edge's curve in kernel
// form, for which it keeps a framework curve implementation once one had to
// be made.
#pragma once

#include "topology/HevKrTopObjectImpl.h"

#include <vector>

class HevKrCurveImpl;
class HevKrTopFaceImpl;
class HevKrTopVertexImpl;
class Krx2DPoint;
class Krx3DPoint;
class Krx3DVector;
class KrxCurve;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

class HevKrTopEdgeImpl : public HevKrTopCellImpl {
    HEVKR_DECLARE_CLASS(HevKrTopEdgeImpl, HevKrTopCellImpl)

    // Empty: no edge object, no space curve, orientation +1, flags clear.
    HevKrTopEdgeImpl();
    // Over an edge, trim or curve (reference copied); construction flag 1.
    explicit HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object);
    // The same with the given construction flag.
    HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, int constructionFlag);
    // An empty edge implementation that keeps only the flag: nothing of the
    // source is copied (the edge handle made from another cell).
    HevKrTopEdgeImpl(const HevKrTopEdgeImpl* source, int constructionFlag);
    // As over the object with the flag; the second reference is not kept.
    HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, const GeometryRef<ON_Object>& second,
                     int constructionFlag);
    // As over the object with the flag, and the curve implementation becomes
    // the cached curve (reference added).
    HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, HevKrCurveImpl* curve, int constructionFlag);
    ~HevKrTopEdgeImpl() override;

    // A copy of the edge object reference.
    GeometryRef<ON_Object> GetONObject() const override;
    // The object's curve-proxy cast (brep edges and trims pass) becomes the
    // edge object; false, and no object, for anything else. The space curve
    // and the orientation are kept.
    bool SetONObject(const GeometryRef<ON_Object>& object) override;

    const GeometryRef<ON_Object>& GetEdgeObject() const { return m_object; }
    // The 3-D curve of the edge: the object itself when it is 3-D, a 2-D
    // trim's brep edge; empty otherwise.
    const GeometryRef<ON_Object>& GetSpaceCurve() const { return m_spaceCurve; }
    // -1 for a trim that runs against its brep edge, else +1.
    int GetOrientation() const { return m_orientation; }
    int GetConstructionFlag() const { return m_constructionFlag; }
    bool HadCachedCurveAtConstruction() const { return m_cachedAtConstruction; }
    // The cached framework curve implementation (no reference added); null
    // until a kernel curve had to be fitted.
    HevKrCurveImpl* GetCachedCurve() const;

    // Point and the derivatives asked for at t (a parameter of the space
    // curve's domain when there is one). Nothing without curve.
    void Evaluate(double t, Krx3DPoint& point, Krx3DVector* first = nullptr, Krx3DVector* second = nullptr) const;
    // Distance to the nearest point of the edge object; foot point and first
    // derivative there when asked. -1 without object or when the search fails.
    double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot = nullptr, Krx3DVector* tangent = nullptr) const;
    // See HevKrTopEdge::ClosestPointWithin.
    double ClosestPointWithin(const Krx3DPoint& point, double reach) const;
    // See HevKrTopEdge::FollowClosestPoint.
    double FollowClosestPoint(const Krx3DPoint& point, double& t, bool local) const;
    // The cached curve's domain, else the space curve's, else the object's.
    void GetDomain(double& start, double& end) const;
    void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent = nullptr,
                      Krx3DVector* endTangent = nullptr) const;
    void GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent = nullptr) const;
    // -1 without object or when the length fails.
    double GetLength() const;
    bool IsPeriodic() const;
    // The brep edge's trim count; 0 for trims, free curves and empty edges.
    int GetTrimCount() const;
    // Vertex implementations of a brep edge's two vertices; nothing otherwise.
    void GetVertices(HevKrRefPtr<HevKrTopVertexImpl>& start, HevKrRefPtr<HevKrTopVertexImpl>& end) const;
    // One face per trim of the brep edge (a seam face twice), with -1 for a
    // reversed face and +1 otherwise. The lists are emptied first.
    void GetFacesWithSenses(int unused, std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& faces,
                            std::vector<int>* senses = nullptr) const;
    // The (u, v) point of the edge's trim on the face at t; untouched
    // without face or trim.
    void EvaluateOnFace(double t, const HevKrTopFaceImpl* face, Krx2DPoint& uv) const;
    // The edge's trim on the face (the first trim when no face is given) as
    // a kernel curve on the face's surface, reversed when asked and the trim
    // runs against the edge. Nothing is written when no trim fits. Only a
    // NURBS trim converts, unless anyTrimForm: then a trim of another form
    // (a line trim of a planar face) converts by its exact NURBS form.
    void GetPCurveOnFace(HevKrRefPtr<KrxNurbsPCurve>& out, const HevKrTopFaceImpl* face, bool reverse = false,
                         bool anyTrimForm = false) const;
    // Whether the edge's host object is a curve on a surface.
    bool IsCurveOnSurface() const;
    // A new curve implementation over the space curve (not cached); null
    // without space curve.
    void GetCurve(HevKrRefPtr<HevKrCurveImpl>& out) const;
    // The kernel curve: from the cached curve (within 0.001) when there is
    // one, else fitted from the edge object within the tolerance, after which
    // a curve implementation over the object is cached. `curve` receives the
    // cached curve implementation in every case.
    void GetKernelCurve(HevKrRefPtr<HevKrCurveImpl>& curve, HevKrRefPtr<KrxNurbsMonoForm>& kernel,
                        bool keepRational, double tolerance);
    // The kernel curve, or the curve on the face when asked and possible;
    // true when `out` holds a curve.
    bool GetKernelCurveWithOptions(HevKrRefPtr<KrxCurve>& out, const HevKrTopFaceImpl* face,
                                   const HevKrBaseUnknown* further, bool keepRational, bool onFace, double tolerance);
    // Three coordinates per defining point of a polyline, a line (its two
    // ends) or the space curve of a curve on a surface; empty otherwise.
    void GetPolylinePoints(std::vector<double>& points) const;
    bool GetMarker() const { return m_marker; }

    // Hooks behind the edge handle, with fixed answers.
    bool AttachFace(const HevKrTopFaceImpl* /*face*/) const { return false; }
    bool TestFace(const HevKrTopFaceImpl* /*face*/) const { return false; }
    bool TestFaces(const HevKrTopFaceImpl* /*a*/, const HevKrTopFaceImpl* /*b*/) const { return false; }
    bool IsSameGeometry(const HevKrTopEdgeImpl* /*other*/) const { return false; }
    void NotifyHook(int /*value*/) const {}
    void ActionHook() const {}
    // Supplies no edge for either face: both outputs are emptied.
    void GetCurvesOnFaces(const HevKrTopFaceImpl* a, const HevKrTopFaceImpl* b, HevKrRefPtr<HevKrTopEdgeImpl>& edgeA,
                          HevKrRefPtr<HevKrTopEdgeImpl>& edgeB) const;

private:
    void ResolveSpaceCurve();
    // The curve that evaluation reads: the space curve when set, else the object.
    const ON_Curve* EvaluatedCurve() const;

    HevKrRefPtr<HevKrCurveImpl>* m_curveCell;
    GeometryRef<ON_Object> m_object;
    GeometryRef<ON_Object> m_spaceCurve;
    int m_orientation = 1;
    bool m_marker = false;
    bool m_cachedAtConstruction = false;
    int m_constructionFlag = 0;
};
