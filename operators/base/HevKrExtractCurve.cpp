/*
 * Passes settings and requests on to an extraction implementation and adds one result of its own,
 * the curve on the support. Inputs, support and fit settings belong before ExecuteAt, which runs
 * the implementation and then derives the support curve from its output. Most getters read the
 * implementation directly, while GetPCurve prefers the derived curve held here.
 */
#include "operators/base/HevKrExtractCurve.h"

HevKrExtractCurve::HevKrExtractCurve(HevKrConfig* config)
    : m_holder(new HevKrRefPtr<HevKrExtractNurbsCurve>()), m_config(config) {
    *m_holder = HevKrMakeRef<HevKrExtractNurbsCurve140>(config);
}

HevKrExtractCurve::HevKrExtractCurve(HevKrConfig* config, HevKrExtractNurbsCurve* implementation)
    : m_holder(new HevKrRefPtr<HevKrExtractNurbsCurve>(implementation)), m_config(config) {}

HevKrExtractCurve::~HevKrExtractCurve() = default;

bool HevKrExtractCurve::Execute() { return ExecuteAt(0); }

bool HevKrExtractCurve::ExecuteAt(int input) {
    // Dropped before the run, so that after a failed extraction GetPCurve cannot return the curve
    // of an earlier one.
    m_curveOnSupport.Reset();
    HevKrExtractNurbsCurve* impl = GetImplementation();
    if (impl == nullptr || !impl->ExtractCurve(input)) return false;
    // Its outcome is not reported: true speaks for the extraction alone, even when no support
    // curve could be built.
    UpdateCurveOnSupport();
    return true;
}

// Leaves m_curveOnSupport alone, so a support curve for the current inputs still needs an
// ExecuteAt.
bool HevKrExtractCurve::ExecuteAll() {
    HevKrExtractNurbsCurve* impl = GetImplementation();
    return impl != nullptr && impl->PrepareCompatibleKnots();
}

bool HevKrExtractCurve::ExecuteForms(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>&,
                                     const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>&, const std::vector<double>&,
                                     std::vector<HevKrRefPtr<KrxNurbsMonoForm>>&, std::vector<double>&) {
    return false;
}

bool HevKrExtractCurve::ExecuteWith(const std::vector<double>&, HevKrRefPtr<KrxNurbsMonoForm>&) { return false; }

void HevKrExtractCurve::AddInput(HevKrTopBody* input, int flag) {
    // Any nonzero flag counts as true, so 1 and -5 mean the same.
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->AddInput(input, flag != 0);
}

void HevKrExtractCurve::SetInput(HevKrTopBody* input, int flag) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetInput(input, flag != 0);
}

void HevKrExtractCurve::SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetInputs(inputs);
}

void HevKrExtractCurve::SetSupport(HevKrBaseUnknown* support) {
    // Kept here as well as passed on, because UpdateCurveOnSupport needs it after the extraction.
    // A curve built on the previous support stays until the next ExecuteAt or Reset.
    m_support = support;
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetReference(support);
}

void HevKrExtractCurve::SetFitSettings(double tolerance, double smoothing, int count, int limit) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetFitParameters(tolerance, smoothing, count, limit);
}

void HevKrExtractCurve::SetChainFlag(bool value) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetStripFlag(value);
}

void HevKrExtractCurve::SetOrder(int order) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetTargetOrder(order);
}

void HevKrExtractCurve::SetKeepOrder(bool value) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->SetKeepSingleSpanOrder(value);
}

void HevKrExtractCurve::Reset() {
    // The support and the request for a support curve survive, so the next successful ExecuteAt
    // tries to build one again.
    m_curveOnSupport.Reset();
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->ResetCompatibility();
}

void HevKrExtractCurve::GetCurve(HevKrRefPtr<KrxNurbsMonoForm>& out) const {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->GetCurve(out);
}

void HevKrExtractCurve::GetPCurve(HevKrRefPtr<KrxNurbsPCurve>& out) const {
    if (m_curveOnSupport) {
        out = m_curveOnSupport;
        return;
    }
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->GetCurveOnSurface(out);
}

void HevKrExtractCurve::GetWire(HevKrRefPtr<HevKrTopWire>& out) {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) impl->GetWire(out);
}

void HevKrExtractCurve::GetWireKnotVector(HevKrRefPtr<KrxKnotVector>& out) {
    // Cleared first, so that a missing wire yields null and not the caller's old knot vector.
    out.Reset();
    HevKrRefPtr<HevKrTopWire> wire;
    GetWire(wire);
    if (wire) wire->GetKnotVector(out);
}

// Fetches the wire again on each call. Without a wire, point and first are not written, so the
// caller should preset them.
void HevKrExtractCurve::EvaluateWire(double t, double* point, double* first) {
    HevKrRefPtr<HevKrTopWire> wire;
    GetWire(wire);
    if (wire) wire->Evaluate(t, point, first, nullptr, nullptr);
}

void HevKrExtractCurve::EvaluateWireSided(double t, bool side, double* point, double* first) {
    HevKrRefPtr<HevKrTopWire> wire;
    GetWire(wire);
    if (wire) wire->EvaluateSided(t, side, point, first, nullptr, nullptr);
}

void HevKrExtractCurve::GetOrders(std::vector<int>& out) const {
    // Without an implementation out keeps its old contents, so pass in an empty vector.
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) out = impl->GetEdgeOrders();
}

void HevKrExtractCurve::GetJoinParameters(std::vector<double>& out) const {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) out = impl->GetJoinParameters();
}

void HevKrExtractCurve::GetInputs(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const {
    if (HevKrExtractNurbsCurve* impl = GetImplementation()) out = impl->GetInputs();
}

double HevKrExtractCurve::GetDeviation() const {
    HevKrExtractNurbsCurve* impl = GetImplementation();
    // Check for the negative value before comparing with a tolerance, since -1.0 would pass as a
    // small deviation.
    return impl != nullptr ? impl->GetMaxDeviation() : -1.0;
}

bool HevKrExtractCurve::IsClosed() const {
    HevKrExtractNurbsCurve* impl = GetImplementation();
    return impl != nullptr && impl->IsClosed();
}

bool HevKrExtractCurve::GetRunFlag() const {
    HevKrExtractNurbsCurve* impl = GetImplementation();
    // The flag tells whether the implementation reports changed knot vectors, not whether an
    // extraction has run.
    return impl != nullptr && impl->KnotVectorsChanged();
}
