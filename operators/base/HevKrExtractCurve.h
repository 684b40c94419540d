// The handle through which the surface-from-curves and profile operators
// extract one NURBS curve from a chain of edges: it owns the extraction
// implementation and forwards to it. Without an implementation every getter
// answers its neutral value (false, null, -1.0) and every setter is ignored.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrOperator.h"
#include "operators/surfaces/HevKrExtractNurbsCurve.h"

class HevKrExtractCurve : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrExtractCurve, HevKrOperator)
public:
    // Creates the revision-140 extraction with the configuration.
    explicit HevKrExtractCurve(HevKrConfig* config);
    // Over the given implementation (null: none, as after a failed creation).
    HevKrExtractCurve(HevKrConfig* config, HevKrExtractNurbsCurve* implementation);
    ~HevKrExtractCurve() override;
    HevKrExtractCurve(const HevKrExtractCurve&) = delete;
    HevKrExtractCurve& operator=(const HevKrExtractCurve&) = delete;

    // Extraction of the input at position 0.
    bool Execute() override;

    bool ExecuteAt(int input);
    // Knot preparation over all inputs (at least two).
    bool ExecuteAll();
    // Run operations the implementation does not offer: false.
    bool ExecuteForms(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& a,
                      const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& b, const std::vector<double>& recordA,
                      std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out, std::vector<double>& recordB);
    bool ExecuteWith(const std::vector<double>& record, HevKrRefPtr<KrxNurbsMonoForm>& out);

    void AddInput(HevKrTopBody* input, int flag);
    void SetInput(HevKrTopBody* input, int flag);
    void SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs);
    void SetSupport(HevKrBaseUnknown* support);
    // Asks every following extraction for the curve on the support as well
    // (see GetPCurve); without a support the request has no effect.
    void SetWithPCurve(bool value) { m_withPCurve = value; }
    void SetFitSettings(double tolerance, double smoothing, int count, int limit);
    void SetChainFlag(bool value);
    void SetOrder(int order);
    void SetKeepOrder(bool value);
    void Reset();

    void GetCurve(HevKrRefPtr<KrxNurbsMonoForm>& out) const;
    // The extracted curve as a curve on its support, when one was asked for
    // and made: the straight parameter line V = 0 of a narrow strip along
    // the curve (BuildCurveOnSupport). Otherwise the implementation's own
    // curve on a surface (none so far).
    void GetPCurve(HevKrRefPtr<KrxNurbsPCurve>& out) const;
    void GetWire(HevKrRefPtr<HevKrTopWire>& out);
    void GetWireKnotVector(HevKrRefPtr<KrxKnotVector>& out);
    void EvaluateWire(double t, double* point, double* first);
    void EvaluateWireSided(double t, bool side, double* point, double* first);
    void GetOrders(std::vector<int>& out) const;
    void GetJoinParameters(std::vector<double>& out) const;
    void GetInputs(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const;
    double GetDeviation() const;
    bool IsClosed() const;
    bool GetRunFlag() const;

    HevKrExtractNurbsCurve* GetImplementation() const { return m_holder ? m_holder->Get() : nullptr; }

    // The curve C (polynomial, three-dimensional) as a curve on the support
    // (a body of faces, or one face): a strip S over C's knots and order in
    // U, of order 2 in V over [0, w], with S(u, 0) = C(u) and S(u, w) fitted
    // through C(u) + w unit(N(u) x T(u)) at samples of every span (N the
    // support's unit normal at the foot of C(u), T the unit tangent of C),
    // so that along V = 0 the strip's normal is the support's and its
    // tangent plane the support's; out is the order-2 line from
    // (first knot, 0) to (last knot, 0) on S. w is 1 % of C's length, at
    // least 0.1. False and out empty when a foot is missing or lies farther
    // than the tolerance (at least 0.001) from the curve, the curve runs
    // along the normal, or the far row cannot be fitted within the tolerance.
    static bool BuildCurveOnSupport(HevKrConfig* config, const KrxNurbsMonoForm& curve, HevKrBaseUnknown* support,
                                    double tolerance, HevKrRefPtr<KrxNurbsPCurve>& out);

private:
    // After a successful extraction: the curve on the support when asked for.
    void UpdateCurveOnSupport();

    std::unique_ptr<HevKrRefPtr<HevKrExtractNurbsCurve>> m_holder;
    HevKrRefPtr<HevKrConfig> m_config;
    bool m_withPCurve = false;
    HevKrRefPtr<HevKrBaseUnknown> m_support;
    HevKrRefPtr<KrxNurbsPCurve> m_curveOnSupport;
};
