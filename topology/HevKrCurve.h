// The framework curve: one interface over a kernel curve or a host curve.
// The difference between the two kinds lives in two containers behind one
// abstract container; a curve holds one container for life.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrCurveImpl.h"

#include <vector>

class Krx3DPoint;
class KrxCurve;
class KrxKnotVector;
class KrxMatPlane;
class KrxNurbsMonoForm;

using HevKrDoubleList = std::vector<double>;

// The container operations. Point and vector results are 3 coordinates per
// form; lists are emptied before they are filled.
class HevKrCurveContBase : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurveContBase, HevKrBaseUnknown)
    HevKrCurveContBase() = default;
    ~HevKrCurveContBase() override = default;

    virtual bool HoldsKernelCurve() const = 0;
    virtual bool GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int a, int b,
                                double tolerance) = 0;
    virtual bool GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double value, bool restrict, int a,
                                       int b, int c) = 0;
    virtual bool SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve) = 0;
    virtual void EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const = 0;
    virtual void EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                                   HevKrDoubleList& D3) const = 0;
    virtual void EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1,
                                    HevKrDoubleList& D2) const = 0;
    virtual void EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const = 0;
    virtual void EvaluatePoint(double t, HevKrDoubleList& P) const = 0;
    // Slots no container answers: the outputs are emptied and the answer is false.
    virtual bool ReservedParameterQuery(double t, HevKrDoubleList& out) const;
    virtual bool ReservedPointQuery(const Krx3DPoint& point, HevKrDoubleList& out) const;
    virtual bool ReservedParameterQuery2(double t, HevKrDoubleList& out) const;
    virtual bool ReservedDerivativesQuery(double a, double b, HevKrDoubleList& o1, HevKrDoubleList& o2,
                                          HevKrDoubleList& o3, HevKrDoubleList& o4) const;
    virtual bool IsReversed() const = 0;
    // A new knot vector (one reference) or null.
    virtual KrxKnotVector* GetKnotVector() const = 0;
    virtual void GetKnotVectorValue(KrxKnotVector& out) const = 0;
    virtual double GetStartParameter() const = 0;
    virtual double GetEndParameter() const = 0;
    virtual int GetOrder() const = 0;
    virtual double GetLength(double t0, double t1) const = 0;
    virtual double GetTotalLength() const = 0;
    virtual bool ReservedKnotQuery(double, double) const { return false; }
    virtual bool ReservedQuery(double) const { return false; }
    virtual bool IsRational() const = 0;
};

// Answers from a held kernel curve.
class HevKrCurveContKrx : public HevKrCurveContBase {
    HEVKR_DECLARE_CLASS(HevKrCurveContKrx, HevKrCurveContBase)
    // Holds its own reference to the curve (may be null).
    explicit HevKrCurveContKrx(const HevKrRefPtr<KrxNurbsMonoForm>& curve);
    ~HevKrCurveContKrx() override;

    bool HoldsKernelCurve() const override { return true; }
    bool GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int a, int b,
                        double tolerance) override;
    bool GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double value, bool restrict, int a, int b,
                               int c) override;
    bool SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve) override;
    void EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const override;
    void EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                           HevKrDoubleList& D3) const override;
    void EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2) const override;
    void EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const override;
    void EvaluatePoint(double t, HevKrDoubleList& P) const override;
    bool IsReversed() const override { return false; }
    KrxKnotVector* GetKnotVector() const override;
    void GetKnotVectorValue(KrxKnotVector& out) const override;
    double GetStartParameter() const override;
    double GetEndParameter() const override;
    int GetOrder() const override;
    double GetLength(double t0, double t1) const override;
    double GetTotalLength() const override;
    bool IsRational() const override;

    const HevKrRefPtr<KrxNurbsMonoForm>& GetHeldCurve() const { return m_curve; }

private:
    HevKrRefPtr<KrxNurbsMonoForm> m_curve;
};

// Answers from a host curve implementation.
class HevKrCurveContRHN : public HevKrCurveContBase {
    HEVKR_DECLARE_CLASS(HevKrCurveContRHN, HevKrCurveContBase)
    // Holds its own reference to the implementation (may be null).
    explicit HevKrCurveContRHN(HevKrCurveImpl* impl);
    ~HevKrCurveContRHN() override;

    bool HoldsKernelCurve() const override { return false; }
    bool GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int a, int b,
                        double tolerance) override;
    bool GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double value, bool restrict, int a, int b,
                               int c) override;
    bool SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>&) override { return false; }
    void EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const override;
    void EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                           HevKrDoubleList& D3) const override;
    void EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2) const override;
    void EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const override;
    void EvaluatePoint(double t, HevKrDoubleList& P) const override;
    bool IsReversed() const override;
    KrxKnotVector* GetKnotVector() const override;
    void GetKnotVectorValue(KrxKnotVector& out) const override;
    double GetStartParameter() const override;
    double GetEndParameter() const override;
    int GetOrder() const override;
    double GetLength(double, double) const override { return 0.0; }
    double GetTotalLength() const override;
    bool IsRational() const override { return false; }
    virtual bool IsHostCurve() const { return true; }

    const HevKrRefPtr<HevKrCurveImpl>& GetImpl() const { return m_impl; }

private:
    HevKrRefPtr<HevKrCurveImpl> m_impl;
};

class HevKrCurve : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurve, HevKrBaseUnknown)
    // No container.
    HevKrCurve();
    // Over a host curve implementation (a new host container keeps its own
    // reference; null gives a container without implementation).
    explicit HevKrCurve(HevKrCurveImpl* impl);
    // Over one form of a kernel curve: the form is extracted into a new
    // single-form curve, the given curve is not held. A curve that is not a
    // NURBS curve family, or a form outside it, leaves the container empty.
    HevKrCurve(const KrxCurve* curve, int form);
    HevKrCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve, int form);
    ~HevKrCurve() override;

    HevKrCurve(const HevKrCurve&) = delete;
    HevKrCurve& operator=(const HevKrCurve&) = delete;

    virtual bool ReservedDerivativesQuery(double a, double b, HevKrDoubleList& o1, HevKrDoubleList& o2,
                                          HevKrDoubleList& o3, HevKrDoubleList& o4) const;
    // Start and end points; each written only when the container gives at
    // least 3 coordinates.
    virtual void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end) const;
    virtual bool IsRational() const;
    // Temporary polyline of 10 points over the domain.
    virtual void DisplayTmp(int colour, int unused) const;

    void EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const;
    void EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                           HevKrDoubleList& D3) const;
    void EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2) const;
    void EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const;
    void EvaluatePoint(double t, HevKrDoubleList& P) const;
    bool ReservedParameterQuery(double t, HevKrDoubleList& out) const;
    bool ReservedPointQuery(const Krx3DPoint& point, HevKrDoubleList& out) const;
    bool ReservedParameterQuery2(double t, HevKrDoubleList& out) const;
    bool ReservedQuery(double a) const;
    bool GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int a, int b, double tolerance) const;
    bool GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double value, bool restrict, int a, int b,
                               int c) const;
    bool SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve) const;
    double GetStartParameter() const;
    double GetEndParameter() const;
    bool IsReversed() const;
    double GetTotalLength() const;
    double GetLength(double t0, double t1) const;
    // Orders are reported for kernel curves only; 0 otherwise.
    int GetOrder() const;
    // Released, then set from the container (null when it has none); with
    // `split` cut to the curve's domain where the domain lies strictly
    // inside the knot range. `mode` and `flag` are passed on unread.
    void GetKnotVector(HevKrRefPtr<KrxKnotVector>& out, int mode, bool split, bool flag) const;
    // The order-4 Bezier knot vector on the domain (spacing 0.001), replaced
    // by the container's; with `split` cut to the domain as above.
    void GetKnotVectorValue(KrxKnotVector& out, bool split) const;
    // True when the curve lies in one plane (every sample within 1e-6 of
    // the size of the curve, at least 1e-9, of it): plane takes the origin at
    // the start point, X towards the sample farthest from it and Y on the
    // side of the sample farthest from that chord. A straight or empty
    // curve spans no plane: false, plane unchanged.
    bool GetPlane(KrxMatPlane& plane) const;

    const HevKrRefPtr<HevKrCurveContBase>& GetContainer() const { return m_container; }

private:
    HevKrRefPtr<HevKrCurveContBase> m_container;
};
