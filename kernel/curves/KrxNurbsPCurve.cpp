// Curve on surface: construction, evaluation by the chain rule, the surface
// frame, split, debug display and the text-dump block.
#include "kernel/curves/KrxNurbsPCurve.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const char* const kKey = "KrxNurbsPCurve";
const char* const kEndKey = "End Of KrxNurbsPCurve";

// A knot is crossed when the parameter lies within this distance of it.
constexpr double kKnotTolerance = 1e-6;

void Combine2(double* out, double a, const double* A, double b, const double* B) {
    for (int k = 0; k < 3; ++k) {
        out[k] = a * A[k] + b * B[k];
    }
}

void AddScaled(double* out, double s, const double* A) {
    for (int k = 0; k < 3; ++k) {
        out[k] += s * A[k];
    }
}

// The side for one parameter direction: on an inner knot, the side the
// curve comes from.
bool SideForKnots(const KrxKnotVector& knots, double value, double derivative, bool side) {
    const int n = knots.GetNumberOfKnots();
    for (int i = 1; i < n - 1; ++i) {
        const double k = knots.GetKnot(i);
        if (value < k - kKnotTolerance) {
            break;
        }
        if (value <= k + kKnotTolerance) {
            return derivative < 0.0 ? !side : side;
        }
    }
    return side;
}

// Three values that are not a number (nothing for a null array).
void FillNotANumber(double* out) {
    if (out != nullptr) {
        out[0] = out[1] = out[2] = std::numeric_limits<double>::quiet_NaN();
    }
}

std::string ReadOneLine(HevKrFile& file) {
    HevKrString piece;
    const int length = file.ReadLine(piece);
    // A last line without a line end comes back with a negative length.
    if (length == 0 || piece.GetData() == nullptr) {
        return std::string();
    }
    return std::string(piece.GetData(), static_cast<std::size_t>(piece.GetLength()));
}

}  // namespace

void ComposeCurveOnSurfaceDerivatives(double* d1, const double* duv, const double* Su, const double* Sv,
                                      double* d2, const double* d2uv, const double* Suu, const double* Suv,
                                      const double* Svv, double* d3, const double* d3uv, const double* Suuu,
                                      const double* Suuv, const double* Suvv, const double* Svvv) {
    const double u1 = duv[0];
    const double v1 = duv[1];
    Combine2(d1, u1, Su, v1, Sv);
    if (d2 != nullptr) {
        Combine2(d2, d2uv[0], Su, d2uv[1], Sv);
        AddScaled(d2, u1 * u1, Suu);
        AddScaled(d2, 2.0 * u1 * v1, Suv);
        AddScaled(d2, v1 * v1, Svv);
    }
    if (d3 != nullptr) {
        const double u2 = d2uv[0];
        const double v2 = d2uv[1];
        Combine2(d3, d3uv[0], Su, d3uv[1], Sv);
        AddScaled(d3, 3.0 * u1 * u2, Suu);
        AddScaled(d3, 3.0 * (u2 * v1 + u1 * v2), Suv);
        AddScaled(d3, 3.0 * v1 * v2, Svv);
        AddScaled(d3, u1 * u1 * u1, Suuu);
        AddScaled(d3, 3.0 * u1 * u1 * v1, Suuv);
        AddScaled(d3, 3.0 * u1 * v1 * v1, Suvv);
        AddScaled(d3, v1 * v1 * v1, Svvv);
    }
}

// ---- construction

KrxNurbsPCurve::KrxNurbsPCurve(const KrxNurbsPCurve& other)
    : KrxCurve(other), m_parameterCurve(other.m_parameterCurve), m_surface(other.m_surface) {
    if (m_parameterCurve != nullptr) {
        m_parameterCurve->AddRef();
    }
    if (m_surface != nullptr) {
        m_surface->AddRef();
    }
}

KrxNurbsPCurve::KrxNurbsPCurve(const KrxNurbsMonoForm& parameterCurve, const KrxNurbsDiPar& surface)
    : m_parameterCurve(new KrxNurbsMonoForm(parameterCurve)), m_surface(new KrxNurbsDiPar(surface, true)) {}

KrxNurbsPCurve::KrxNurbsPCurve(const KrxNurbsMonoForm& parameterCurve, KrxNurbsDiPar* surface)
    : m_parameterCurve(new KrxNurbsMonoForm(parameterCurve)), m_surface(surface) {
    if (m_surface != nullptr) {
        m_surface->AddRef();
    }
}

KrxNurbsPCurve::KrxNurbsPCurve(KrxNurbsMonoForm* parameterCurve, KrxNurbsDiPar* surface)
    : m_parameterCurve(parameterCurve), m_surface(surface) {
    if (m_parameterCurve != nullptr) {
        m_parameterCurve->AddRef();
    }
    if (m_surface != nullptr) {
        m_surface->AddRef();
    }
}

KrxNurbsPCurve::KrxNurbsPCurve(const double* coordinates, const KrxKnotVector& knots, const KrxNurbsDiPar& surface)
    : m_parameterCurve(new KrxNurbsMonoForm(coordinates, knots, 2, 1, false)),
      m_surface(new KrxNurbsDiPar(surface, true)) {}

KrxNurbsPCurve::KrxNurbsPCurve() : m_surface(new KrxNurbsDiPar()) {
    const double segment[4] = {0.0, 0.0, 1.0, 1.0};
    m_parameterCurve = new KrxNurbsMonoForm(segment, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
}

KrxNurbsPCurve::~KrxNurbsPCurve() {
    if (m_surface != nullptr) {
        m_surface->Release();
    }
    if (m_parameterCurve != nullptr) {
        m_parameterCurve->Release();
    }
}

HevKrRefPtr<KrxNurbsMonoForm> KrxNurbsPCurve::GetParameterCurve() const {
    return HevKrRefPtr<KrxNurbsMonoForm>(m_parameterCurve);
}

HevKrRefPtr<KrxNurbsDiPar> KrxNurbsPCurve::GetSurface() const { return HevKrRefPtr<KrxNurbsDiPar>(m_surface); }

// ---- KrxCurve

void KrxNurbsPCurve::Evaluate(double t, double* point, double* d1, double* d2, double* d3) const {
    EvaluateSided(t, true, point, d1, d2, d3);
}

void KrxNurbsPCurve::SetExtrapolation(int flag) {
    m_parameterCurve->SetExtrapolation(flag);
    if (m_surface != nullptr) {
        m_surface->SetExtrapolation(flag != 0);
    }
}

void KrxNurbsPCurve::SetExtensionMode(int mode) { m_parameterCurve->SetExtensionMode(mode); }

KrxKnotVector* KrxNurbsPCurve::GetKnotVector() { return m_parameterCurve->GetKnotVector(); }

double KrxNurbsPCurve::GetStartParameter() const { return m_parameterCurve->GetStartParameter(); }

double KrxNurbsPCurve::GetEndParameter() const { return m_parameterCurve->GetEndParameter(); }

KrxCurve*& KrxNurbsPCurve::Clone(KrxCurve*& out) const {
    KrxCurve* copy = new KrxNurbsPCurve(*this);
    if (out != nullptr) {
        out->Release();
    }
    out = copy;
    return out;
}

void KrxNurbsPCurve::GetMidPoint(Krx3DPoint& point) const {
    Evaluate(0.5 * (GetStartParameter() + GetEndParameter()), point.GetData());
}

void KrxNurbsPCurve::Reverse() {
    DropSpanBounds();
    m_parameterCurve->Reverse();
}

void KrxNurbsPCurve::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    DropSpanBounds();
    if (m_surface != nullptr) {
        m_surface->Transform(matrix, translation);
    }
}

void KrxNurbsPCurve::Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) {
    DropSpanBounds();
    if (m_surface != nullptr) {
        m_surface->Scale(centre, factor, direction);
    }
}

void KrxNurbsPCurve::SetDomain(double, double) {}

int KrxNurbsPCurve::Split(double t, bool keepEnd, KrxCurve*& out) {
    DropSpanBounds();
    KrxCurve* part = nullptr;
    const int result = m_parameterCurve->Split(t, keepEnd, part);
    if (part != nullptr && HevKrIsA<KrxNurbsMonoForm>(part)) {
        KrxCurve* piece = new KrxNurbsPCurve(*static_cast<KrxNurbsMonoForm*>(part), *m_surface);
        if (out != nullptr) {
            out->Release();
        }
        out = piece;
    }
    if (part != nullptr) {
        part->Release();
    }
    return result;
}

// ---- evaluation

bool KrxNurbsPCurve::IsParameterInDomain(double t, double tolerance) const {
    return m_parameterCurve->IsParameterInDomain(t, tolerance);
}

void KrxNurbsPCurve::EvaluateParameterCurve(double t, bool side, double* uv, double* duv, double* d2uv,
                                            double* d3uv) const {
    m_parameterCurve->EvaluateFormRaw(t, side, 0, uv, duv, d2uv, d3uv);
}

void KrxNurbsPCurve::GetSurfaceSides(const double* uv, const double* duv, bool side, bool& sideU,
                                     bool& sideV) const {
    sideU = SideForKnots(m_surface->GetKnotVectorU(), uv[0], duv[0], side);
    sideV = SideForKnots(m_surface->GetKnotVectorV(), uv[1], duv[1], side);
}

void KrxNurbsPCurve::EvaluateSided(double t, bool side, double* point, double* d1, double* d2, double* d3) const {
    const int k = d1 == nullptr ? 0 : (d2 == nullptr ? 1 : (d3 == nullptr ? 2 : 3));
    // No point answers a parameter that is not a number: every output is
    // not a number either (the parameter curve would locate it somewhere
    // and give a plausible point).
    if (std::isnan(t)) {
        double* outputs[4] = {point, d1, d2, d3};
        for (int i = 0; i <= k; ++i) {
            FillNotANumber(outputs[i]);
        }
        return;
    }
    double uv[2];
    double duv[2] = {0.0, 0.0};
    double d2uv[2] = {0.0, 0.0};
    double d3uv[2] = {0.0, 0.0};
    EvaluateParameterCurve(t, side, uv, duv, k >= 2 ? d2uv : nullptr, k >= 3 ? d3uv : nullptr);
    bool sideU = side;
    bool sideV = side;
    GetSurfaceSides(uv, duv, side, sideU, sideV);
    double S[3];
    double D[9][3];
    double* arrays[9] = {nullptr};
    const int count = k == 0 ? 0 : (k == 1 ? 2 : (k == 2 ? 5 : 9));
    for (int i = 0; i < count; ++i) {
        arrays[i] = D[i];
    }
    m_surface->EvaluateRaw(uv, sideU, sideV, S, arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5],
                           arrays[6], arrays[7], arrays[8]);
    Vec3Copy(S, point);
    if (k >= 1) {
        ComposeCurveOnSurfaceDerivatives(d1, duv, D[0], D[1], k >= 2 ? d2 : nullptr, d2uv, D[2], D[3], D[4],
                                         k >= 3 ? d3 : nullptr, d3uv, D[5], D[6], D[7], D[8]);
    }
}

bool KrxNurbsPCurve::EvaluateWithSurfaceFrame(double t, bool side, double* point, double* normal, double* d1,
                                              double* dN, double* d2, double* d2N, double* d3) const {
    // Outputs honoured together: d2 with dN, d2N with d1, dN and d2, d3 with d2N.
    const bool wantDN = dN != nullptr && d1 != nullptr;
    const bool wantD2 = wantDN && d2 != nullptr;
    const bool wantD2N = wantD2 && d2N != nullptr;
    const bool wantD3 = wantD2N && d3 != nullptr;
    if (std::isnan(t)) {
        // Nothing to evaluate: every asked output is not a number, and the
        // answer is a failure.
        double* outputs[7] = {point, normal, d1, wantDN ? dN : nullptr, wantD2 ? d2 : nullptr,
                              wantD2N ? d2N : nullptr, wantD3 ? d3 : nullptr};
        for (double* output : outputs) {
            FillNotANumber(output);
        }
        return false;
    }
    double uv[2];
    double duv[2] = {0.0, 0.0};
    double d2uv[2] = {0.0, 0.0};
    double d3uv[2] = {0.0, 0.0};
    EvaluateParameterCurve(t, true, uv, duv, (wantD2 || wantD2N) ? d2uv : nullptr, wantD3 ? d3uv : nullptr);
    bool sideU = side;
    bool sideV = side;
    GetSurfaceSides(uv, duv, side, sideU, sideV);
    if (!wantDN) {
        double S[3];
        double Su[3];
        double Sv[3];
        m_surface->EvaluateRaw(uv, sideU, sideV, S, Su, Sv);
        Vec3Copy(S, point);
        if (d1 != nullptr) {
            ComposeCurveOnSurfaceDerivatives(d1, duv, Su, Sv);
        }
        double cross[3];
        Vec3Cross(Su, Sv, cross);
        const bool ok = Vec3Length(cross) >= 1e-12;
        Vec3UnitCross(Su, Sv, normal);
        return ok;
    }
    double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3];
    double Suu[3], Suv[3], Svv[3], Nuu[3], Nuv[3], Nvv[3];
    double Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    const bool ok = m_surface->EvaluateNormalDerivativesSided(
        uv, sideU, sideV, S, N, Su, Sv, Nu, Nv, wantD2 ? Suu : nullptr, wantD2 ? Suv : nullptr,
        wantD2 ? Svv : nullptr, wantD2N ? Nuu : nullptr, wantD2N ? Nuv : nullptr, wantD2N ? Nvv : nullptr,
        wantD3 ? Suuu : nullptr, wantD3 ? Suuv : nullptr, wantD3 ? Suvv : nullptr, wantD3 ? Svvv : nullptr);
    Vec3Copy(S, point);
    Vec3Copy(N, normal);
    ComposeCurveOnSurfaceDerivatives(d1, duv, Su, Sv, wantD2 ? d2 : nullptr, d2uv, Suu, Suv, Svv,
                                     wantD3 ? d3 : nullptr, d3uv, Suuu, Suuv, Suvv, Svvv);
    ComposeCurveOnSurfaceDerivatives(dN, duv, Nu, Nv, wantD2N ? d2N : nullptr, d2uv, Nuu, Nuv, Nvv);
    return ok;
}

bool KrxNurbsPCurve::EvaluateWithSurfaceFrameLeft(double t, double* point, double* normal, double* d1, double* dN,
                                                  double* d2, double* d2N, double* d3) const {
    return EvaluateWithSurfaceFrame(t, true, point, normal, d1, dN, d2, d2N, d3);
}

bool KrxNurbsPCurve::EvaluateWithSurfaceFrameRight(double t, double* point, double* normal, double* d1,
                                                   double* dN, double* d2, double* d2N, double* d3) const {
    return EvaluateWithSurfaceFrame(t, false, point, normal, d1, dN, d2, d2N, d3);
}

void KrxNurbsPCurve::GetEndPoints(Krx3DPoint& startPoint, Krx3DPoint& endPoint) const {
    double normal[3];
    EvaluateWithSurfaceFrame(GetStartParameter(), true, startPoint.GetData(), normal);
    EvaluateWithSurfaceFrame(GetEndParameter(), true, endPoint.GetData(), normal);
}

void KrxNurbsPCurve::GetEndPointsAndNormals(Krx3DPoint& startPoint, Krx3DVector& startNormal, Krx3DPoint& endPoint,
                                            Krx3DVector& endNormal) const {
    EvaluateWithSurfaceFrame(GetStartParameter(), true, startPoint.GetData(), startNormal.GetData());
    EvaluateWithSurfaceFrame(GetEndParameter(), true, endPoint.GetData(), endNormal.GetData());
}

// ---- debug display

void KrxNurbsPCurve::DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify,
                                bool markStyle, int controlPointColour, bool label) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (curveColour >= 0) {
        KrxKnotVector knots(m_parameterCurve->GetKnotVectorConst());
        std::vector<double> samples;
        knots.GetSampleParameters(samples, level, true, 0, 0);
        std::vector<double> coordinates;
        double p[3];
        for (double s : samples) {
            Evaluate(s, p);
            coordinates.insert(coordinates.end(), p, p + 3);
        }
        if (label && samples.size() >= 2) {
            auto mark = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(coordinates.data() + 3));
            mark->color = curveColour;
            container->AddElement(mark);
        }
        if (!samples.empty()) {
            auto polyline = HevKrMakeRef<HevKrTmpDataPolyLine>(coordinates, 0, 0, 1.0);
            polyline->color = curveColour;
            container->AddElement(polyline);
        }
    }
    const int n = m_parameterCurve->GetNumberOfControlPoints();
    if (controlColour >= 0 && m_surface != nullptr && n > 0) {
        std::vector<double> stored(static_cast<std::size_t>(std::max(2, m_parameterCurve->GetStorageDimension())));
        std::vector<double> image;
        std::vector<double> coordinates;
        for (int i = 0; i < n; ++i) {
            m_parameterCurve->GetControlPointRaw(0, i, stored.data());
            m_surface->EvaluatePoint(stored.data(), image);
            if (image.size() < 3) {
                image.resize(3, 0.0);
            }
            auto element = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(image.data()));
            element->color = controlPointColour;
            if (markStyle) {
                element->pointStyle = 4;
            }
            container->AddElement(element);
            coordinates.insert(coordinates.end(), image.begin(), image.begin() + 3);
        }
        auto polyline = HevKrMakeRef<HevKrTmpDataPolyLine>(coordinates, 0, 0, 1.0);
        polyline->color = controlColour;
        container->AddElement(polyline);
    }
    if (knotColour >= 0) {
        KrxKnotVector knots(m_parameterCurve->GetKnotVectorConst());
        double p[3];
        for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
            Evaluate(knots.GetKnot(i), p);
            auto element = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(p));
            element->color = knotColour;
            container->AddElement(element);
        }
    }
    if (notify) {
        container->NotifyModified();
    }
}

// ---- text dump

void KrxNurbsPCurve::Write(HevKrFile& file) const {
    file.WriteLine(kKey);
    m_parameterCurve->Write(file);
    m_surface->WriteDump(file);
    file.WriteLine(kEndKey);
}

bool KrxNurbsPCurve::Read(HevKrFile& file, bool readHeader) {
    if (readHeader && ReadOneLine(file) != kKey) {
        return false;
    }
    // Both parts are read into new objects: a damaged block (or a nested
    // curve that is no 2-D curve of one form, which the evaluators could not
    // use without reading past their buffers) leaves this curve as it was.
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrMakeRef<KrxNurbsMonoForm>();
    if (!curve->Read(file, true)) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>();
    if (!surface->ReadDump(file)) {
        return false;
    }
    // The end line closes the block. Without it the block was cut short,
    // possibly inside the last value, which would then read as another
    // number: such a block is refused.
    if (ReadOneLine(file) != kEndKey) {
        return false;
    }
    if (curve->GetDimension() != 2 || curve->GetNumberOfForms() != 1 || curve->GetNumberOfControlPoints() < 1) {
        return false;
    }
    // The evaluators work on points in space: the surface must give three
    // coordinates (three stored values, or four with the weight of a
    // rational surface). Any other surface would be evaluated into
    // three-value arrays past their end or leave coordinates unset.
    if (surface->GetDimension() != 3 || surface->GetStorageDimension() != (surface->IsRational() ? 4 : 3)) {
        return false;
    }
    curve->AddRef();
    surface->AddRef();
    m_parameterCurve->Release();
    m_surface->Release();
    m_parameterCurve = curve.Get();
    m_surface = surface.Get();
    return true;
}
