// A curve lying on a NURBS surface: a two-dimensional curve family in the
// surface's (u, v) parameter space, seen as the space curve
// t -> S(u(t), v(t)). Kernel curve kind 2.
//
// The 2-D curve and the surface are held by reference count and may be
// shared with other holders (copies, clones, the topology): operations that
// change either of them are visible to every holder. Evaluation writes the
// caches of both, so a curve on surface (and everything sharing its parts)
// is used by one thread at a time.
#pragma once

#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx2D.h"

#include <memory>

class KrxNurbsMonoForm;
class KrxNurbsDiPar;
class KrxKnotVector;
class KrxCurveSpanBounds;

class KrxNurbsPCurve : public KrxCurve {
    HEVKR_DECLARE_CLASS(KrxNurbsPCurve, KrxCurve)
public:
    // Shares the other's 2-D curve and surface.
    KrxNurbsPCurve(const KrxNurbsPCurve& other);
    // New copies of both.
    KrxNurbsPCurve(const KrxNurbsMonoForm& parameterCurve, const KrxNurbsDiPar& surface);
    // A copy of the 2-D curve; the surface is shared.
    KrxNurbsPCurve(const KrxNurbsMonoForm& parameterCurve, KrxNurbsDiPar* surface);
    // Shares both.
    KrxNurbsPCurve(KrxNurbsMonoForm* parameterCurve, KrxNurbsDiPar* surface);
    // A polynomial 2-D curve from (u, v) pairs on the knot vector and a copy
    // of the surface.
    KrxNurbsPCurve(const double* coordinates, const KrxKnotVector& knots, const KrxNurbsDiPar& surface);
    // The default surface and the segment (0, 0) - (1, 1) of its parameters.
    KrxNurbsPCurve();
    ~KrxNurbsPCurve() override;

    // ---- KrxCurve
    void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const override;
    void SetExtrapolation(int flag) override;
    void SetExtensionMode(int mode) override;
    KrxKnotVector* GetKnotVector() override;
    double GetStartParameter() const override;
    double GetEndParameter() const override;
    // A new curve on surface sharing this one's 2-D curve and surface.
    KrxCurve*& Clone(KrxCurve*& out) const override;
    int GetKind() const override { return 2; }
    int GetDimension() const override { return 3; }
    void GetMidPoint(Krx3DPoint& point) const override;
    void Reverse() override;
    void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) override;
    void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) override;
    void SetDomain(double a, double b) override;
    // The shared 2-D curve keeps one side; out receives a new curve on
    // surface of the other side on a copy of the surface.
    int Split(double t, bool keepEnd, KrxCurve*& out) override;
    void DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify, bool markStyle,
                    int controlPointColour, bool label) override;
    // The "KrxNurbsPCurve" block: the 2-D curve's block, the surface's block,
    // the end line.
    void Write(HevKrFile& file) const override;
    // Reads a block written by Write. Both nested blocks are read into new
    // objects first; only when both are sound (the 2-D curve has geometric
    // dimension 2 and one form, the surface gives points in space: storage
    // dimension 3, or 4 when rational) and the end line closes the block do they
    // replace this curve's parts. False, curve unchanged, otherwise.
    bool Read(HevKrFile& file, bool readHeader) override;

    // ---- own virtual operations
    // 1 / -1: the whole constant-v line in increasing / decreasing u; 2 / -2
    // the whole constant-u line; 0 otherwise. iso receives the constant
    // parameter once the curve is found constant in one direction.
    virtual int IsIsoParametric(double& iso) const;
    virtual bool IsParameterInDomain(double t, double tolerance) const;
    virtual bool IsValid(bool skipShapeCheck) const;

    // ---- parts
    KrxNurbsMonoForm* GetParameterCurvePtr() const { return m_parameterCurve; }
    KrxNurbsDiPar* GetSurfacePtr() const { return m_surface; }
    HevKrRefPtr<KrxNurbsMonoForm> GetParameterCurve() const;
    HevKrRefPtr<KrxNurbsDiPar> GetSurface() const;

    // ---- evaluation
    // (u, v) and its derivatives from the 2-D curve (form 0; two values each).
    void EvaluateParameterCurve(double t, bool side, double* uv, double* duv = nullptr, double* d2uv = nullptr,
                                double* d3uv = nullptr) const;
    // Side flags for the surface: at a surface knot the limit is taken from
    // the side the curve comes from.
    void GetSurfaceSides(const double* uv, const double* duv, bool side, bool& sideU, bool& sideV) const;
    // A parameter that is not a number gives outputs that are not numbers.
    void EvaluateSided(double t, bool side, double* point, double* d1 = nullptr, double* d2 = nullptr,
                       double* d3 = nullptr) const;
    // Point and unit surface normal, the curve derivatives and the normal's
    // derivatives along the curve (see the cpp for which outputs go
    // together). False where no normal can be formed, and for a parameter
    // that is not a number (the outputs then are not numbers either).
    bool EvaluateWithSurfaceFrame(double t, bool side, double* point, double* normal, double* d1 = nullptr,
                                  double* dN = nullptr, double* d2 = nullptr, double* d2N = nullptr,
                                  double* d3 = nullptr) const;
    bool EvaluateWithSurfaceFrameLeft(double t, double* point, double* normal, double* d1 = nullptr,
                                      double* dN = nullptr, double* d2 = nullptr, double* d2N = nullptr,
                                      double* d3 = nullptr) const;
    // EvaluateWithSurfaceFrame with the side flag clear (the surface's
    // limits from the right at its knots).
    bool EvaluateWithSurfaceFrameRight(double t, double* point, double* normal, double* d1 = nullptr,
                                       double* dN = nullptr, double* d2 = nullptr, double* d2N = nullptr,
                                       double* d3 = nullptr) const;
    // ---- surface data along the curve (KrxNurbsPCurveSurfaceData.cpp)
    // Point, unit surface normal, the surface's curvature tensor (block6: six
    // values xx, xy, yy, xz, yz, zz) and, in the extended forms, the
    // derivatives of its shape operator (block8, see
    // KrxNurbsDiPar::EvaluateNormalDataExtended); the curve derivatives by the
    // chain rule, d2 and d3 only together with d1. Every output but point and
    // normal may be null. False where the surface gives no normal, and in
    // the extended forms where it refuses block8 (collapsed edge or pole):
    // point, normal and blocks are then as the surface left them and the
    // curve derivatives are not written. The Right forms evaluate with side
    // 1 and surface side flags 1, 1 without adjusting them at surface knots.
    bool EvaluateSurfaceData(double t, bool side, double* point, double* normal, double* block6,
                             double* d1 = nullptr, double* d2 = nullptr) const;
    bool EvaluateSurfaceDataRight(double t, double* point, double* normal, double* block6, double* d1 = nullptr,
                                  double* d2 = nullptr) const;
    bool EvaluateSurfaceDataExtended(double t, bool side, double* point, double* normal, double* block6,
                                     double* block8, double* d1 = nullptr, double* d2 = nullptr,
                                     double* d3 = nullptr) const;
    bool EvaluateSurfaceDataExtendedRight(double t, double* point, double* normal, double* block6, double* block8,
                                          double* d1 = nullptr, double* d2 = nullptr, double* d3 = nullptr) const;

    void GetEndPoints(Krx3DPoint& startPoint, Krx3DPoint& endPoint) const;
    void GetEndPointsAndNormals(Krx3DPoint& startPoint, Krx3DVector& startNormal, Krx3DPoint& endPoint,
                                Krx3DVector& endNormal) const;

    // ---- curvature and parameter-space queries
    // Normal curvature of the surface at the curve point in the direction of
    // the unit vector, and its derivative. False at degenerate points
    // (outputs unchanged); throws HevKrException when the direction's image
    // has a squared length below 1e-15 without being 0.
    bool NormalCurvatureInDirection(double t, const Krx3DVector& direction, double& curvature,
                                    double* derivative) const;
    // II(x, x) of a vector x carried along the curve, and its derivative by
    // t given dx/dt. False at a degenerate metric.
    bool EvaluateSecondFormAlongCurve(double t, const Krx3DVector& vector, const Krx3DVector& vectorDerivative,
                                      double& value, double& derivative) const;
    void GetParameterControlPoint(int form, int index, Krx2DPoint& out) const;
    void SetParameterControlPoint(int form, int index, const double* values);
    // 0 u, 1 v: the direction in which the curve's parameter range is
    // relatively narrowest; nearStart tells whether it lies nearer the start.
    int GetDominantDirection(bool* nearStart) const;
    bool GetSurfaceDomain(double& uStart, double& uEnd, double& vStart, double& vEnd) const;
    // Maps the surface's domain onto [a, b] x [c, d] and the 2-D control
    // points with it, so the space curve stays the same.
    void SetSurfaceDomain(double a, double b, double c, double d);
    void NormalizeSurfaceDomain();
    // Sets the surface domain to [0, Lu] x [0, Lv], the lengths of the two
    // iso-curves through the surface point closest to the given point.
    // False, nothing changed, without a surface or with a range of 0.001 or
    // less.
    bool ReparametriseSurfaceByIsoLengths(const Krx3DPoint& point);

    // Span bounds for the nearest-point search, built on first use and
    // rebuilt when the 2-D curve or the shared surface has been edited since.
    std::shared_ptr<const KrxCurveSpanBounds> GetSpanBounds() const;
    void DropSpanBounds() const;

private:
    KrxNurbsMonoForm* m_parameterCurve = nullptr;
    KrxNurbsDiPar* m_surface = nullptr;
    mutable std::shared_ptr<const KrxCurveSpanBounds> m_spanBounds;
};

// Chain rule of a curve on surface: d1 from duv, Su, Sv always; d2 and d3
// each when its output is given (three-value arrays, two values for duv).
void ComposeCurveOnSurfaceDerivatives(double* d1, const double* duv, const double* Su, const double* Sv,
                                      double* d2 = nullptr, const double* d2uv = nullptr, const double* Suu = nullptr,
                                      const double* Suv = nullptr, const double* Svv = nullptr,
                                      double* d3 = nullptr, const double* d3uv = nullptr,
                                      const double* Suuu = nullptr, const double* Suuv = nullptr,
                                      const double* Suvv = nullptr, const double* Svvv = nullptr);

// Largest absolute normal curvature in the curve's own direction over
// 2 max(nU, nV) - 1 samples; its point into `point`. -1 with no sample.
double FindMaxNormalCurvaturePoint(const KrxNurbsPCurve& curve, Krx3DPoint& point);

// Largest absolute curvature of the curve in space over 10 max(order,
// number of control points) - 1 samples from its start to its end, the
// point where it lies into `point`; -1 with no sample of a regular point.
double MaxCurvatureAlongPCurve(const KrxNurbsPCurve& curve, Krx3DPoint& point);
