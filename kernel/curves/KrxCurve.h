// The abstract parametric curve of the geometry kernel. Every algorithm that
// works on an arbitrary curve talks to it through these virtual operations.
// Kinds: 1 curve family (KrxNurbsMonoForm), 2 curve on surface
// (KrxNurbsPCurve), 3 circle (KrxCircle), 4 line (KrxLine).
//
// Curves are created on the heap with one reference and shared by reference;
// an operation that creates a curve hands one reference to the caller.
// Evaluation may write scratch inside the curve (its knot vector's interval
// cache and work arrays), so a curve is evaluated by one thread at a time.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrFile;
class KrxKnotVector;
class Krx3x3Matrix;

class KrxCurve : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxCurve, HevKrBaseUnknown)
public:
    enum Kind { kMonoForm = 1, kPCurve = 2, kCircle = 3, kLine = 4 };

    KrxCurve() = default;
    KrxCurve(const KrxCurve& other) : HevKrBaseUnknown(other) {}
    KrxCurve& operator=(const KrxCurve&) = delete;
    ~KrxCurve() override = default;

    // Point at t and, for each of d1, d2, d3 that is not null, the first,
    // second, third derivative by the parameter; each an array of
    // GetDimension() doubles. A derivative is asked for only together with
    // all lower ones.
    virtual void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                          double* d3 = nullptr) const = 0;
    virtual double GetCurvature(double t) const;
    // Curvature at t; its derivative by the parameter and by arc length.
    virtual double GetCurvatureAndDerivative(double t, double& dKdt, double& dKds) const;
    // (d1 x d2) / |d1|^3; false below |d1| = 1e-12. Throws HevKrException
    // when |d1|^3 is below 1e-15 but |d1| is not below 1e-12.
    virtual bool GetCurvatureBinormal(double t, Krx3DVector& binormal) const;
    // (d1 x d2) x d1, not normalised.
    virtual void GetPrincipalNormal(double t, Krx3DVector& normal) const;
    virtual void SetExtrapolation(int flag) = 0;
    virtual void SetExtensionMode(int mode) = 0;
    // The curve's knot vector, owned by the curve.
    virtual KrxKnotVector* GetKnotVector() = 0;
    virtual double GetStartParameter() const = 0;
    virtual double GetEndParameter() const = 0;
    virtual void GetDomain(double& start, double& end) const;
    virtual double NormalizeParameter(double t) const;
    // out = a new independent copy holding one reference; returns out.
    virtual KrxCurve*& Clone(KrxCurve*& out) const = 0;
    virtual int GetKind() const = 0;
    virtual int GetDimension() const = 0;
    virtual void GetMidPoint(Krx3DPoint& point) const;
    virtual void GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector& tangent) const;
    // Points at start and end; first derivatives there when asked (not null).
    virtual void GetEndPointsAndTangents(Krx3DPoint& startPoint, Krx3DPoint& endPoint, Krx3DVector* startTangent,
                                         Krx3DVector* endTangent) const;
    // Parameter of the nearest point of the curve's domain to the point
    // (the global answer of the normal projection onto curves; t's value on
    // entry is not used). False when that point is an end of the domain with
    // the distance still falling beyond it (t receives the end), and false
    // with t unchanged when no foot is found (a point that is not finite, an
    // empty curve).
    virtual bool ClosestParameter(const Krx3DPoint& point, double& t);
    virtual void Reverse() = 0;
    virtual void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) = 0;
    virtual void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) = 0;
    virtual void SetDomain(double a, double b) = 0;
    // Cuts at t; this curve keeps one side, the other is returned in out
    // (what out held is released first); non-zero on success.
    virtual int Split(double t, bool keepEnd, KrxCurve*& out) = 0;
    virtual void DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify,
                            bool markStyle, int controlPointColour, bool label) = 0;
    virtual void DisplayCurvatureTmp(int colour, double scale, const Krx3DVector& direction, int level);
    // The curve's block of the kernel text dump (nothing in the base).
    virtual void Write(HevKrFile& file) const;
    // Reads the block; with readHeader the key line is read and checked
    // first. True when a block was read and applied (false in the base).
    virtual bool Read(HevKrFile& file, bool readHeader);

    // Smallest radius of curvature over the knot vector's sample parameters
    // (at least minimumSamples of them); its point into `point`. 1e30, point
    // unchanged, when no sample has curvature above 1e-8.
    double GetMinimumCurvatureRadius(Krx3DPoint& point, int minimumSamples);

protected:
    // Evaluates into arrays of at least three doubles (zero beyond the
    // curve's dimension); the first three values are the 3-D ones (of the
    // first form of a family of several).
    void EvaluateThree(double t, double* point, double* d1, double* d2, double* d3) const;
};

// Number of doubles the curve's Evaluate writes into each output array: the
// dimension times the number of forms for a curve family, the dimension for
// every other kind. Buffers handed to Evaluate are sized by it.
int KrxCurveEvaluationWidth(const KrxCurve& curve);

// Curvature functions on three-dimensional derivative arrays.
double CurvatureFromDerivatives(const double* d1, const double* d2);
double CurvatureAndDerivativeFromDerivatives(const double* d1, const double* d2, const double* d3, double& dKdt,
                                             double& dKds);
bool CurvatureBinormalFromDerivatives(const double* d1, const double* d2, double* out);
void PrincipalNormalFromDerivatives(const double* d1, const double* d2, double* out);
