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
    void SetFitSettings(double tolerance, double smoothing, int count, int limit);
    void SetChainFlag(bool value);
    void SetOrder(int order);
    void SetKeepOrder(bool value);
    void Reset();

    void GetCurve(HevKrRefPtr<KrxNurbsMonoForm>& out) const;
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

private:
    std::unique_ptr<HevKrRefPtr<HevKrExtractNurbsCurve>> m_holder;
    HevKrRefPtr<HevKrConfig> m_config;
};
