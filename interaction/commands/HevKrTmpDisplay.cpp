#include "interaction/commands/HevKrTmpDisplay.h"

#include <algorithm>
#include <cmath>

#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIDlgUnit.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/HevKrTmpDataGeometry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// A polyline of display style 3 holds (foot, tip) pairs of a comb drawn with
// its display scale: each tip is drawn at foot + (tip - foot) x scale; as
// segments the spikes, connected the line through the drawn tips (the comb's
// outline). Anything else (an odd count, a scale not positive and finite)
// is drawn as it stands.
std::vector<double> TmpDisplayScaledComb(const std::vector<double>& pairs, bool segments, double scale) {
    const std::size_t points = pairs.size() / 3;
    if (points < 2 || points % 2 != 0 || pairs.size() % 3 != 0 || !(scale > 0.0) || !std::isfinite(scale)) {
        return pairs;
    }
    std::vector<double> out;
    out.reserve(segments ? pairs.size() : pairs.size() / 2);
    for (std::size_t k = 0; k < points; k += 2) {
        const double* foot = &pairs[3 * k];
        const double* tip = &pairs[3 * (k + 1)];
        if (segments) {
            out.insert(out.end(), foot, foot + 3);
        }
        for (int c = 0; c < 3; ++c) {
            out.push_back(foot[c] + (tip[c] - foot[c]) * scale);
        }
    }
    return out;
}

}  // namespace

namespace {

constexpr int kPalette[17][3] = {{22, 233, 55},   {233, 23, 33},   {0, 128, 192},   {223, 223, 223}, {129, 192, 232},
                                 {255, 128, 255}, {242, 162, 87},  {128, 255, 255}, {211, 178, 125}, {44, 44, 44},
                                 {255, 255, 128}, {128, 0, 0},     {0, 128, 0},     {128, 128, 128}, {191, 205, 144},
                                 {255, 128, 128}, {0, 102, 255}};

// The built elements carry no state value or selected mark of their own:
// the defaults of the element record stand for them.
constexpr int kElementState = 6;
constexpr bool kElementSelected = false;

void Append(std::vector<double>& list, const Krx3DPoint& p) {
    list.push_back(p.GetX());
    list.push_back(p.GetY());
    list.push_back(p.GetZ());
}

// x, y, z of a curve point (a curve of fewer dimensions gets zeros).
Krx3DPoint EvaluateCurve(const KrxCurve& curve, double t) {
    const int dimension = std::max(curve.GetDimension(), 3);
    std::vector<double> value(static_cast<size_t>(dimension), 0.0);
    curve.Evaluate(t, value.data());
    return Krx3DPoint(value[0], value[1], value[2]);
}

Krx3DPoint EvaluateSurface(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> s;
    surface.EvaluatePoint(uv, s);
    s.resize(std::max<size_t>(s.size(), 3), 0.0);
    return Krx3DPoint(s[0], s[1], s[2]);
}

// The distinct knots strictly inside the vector (indices 1 to count - 2).
std::vector<double> InnerKnots(const KrxKnotVector& knots) {
    std::vector<double> inner;
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        inner.push_back(knots.GetKnot(i));
    }
    return inner;
}

Krx3DVector TextDirection(const HevKrTmpDataText& text) {
    switch (text.GetKind()) {
        case 0:
            return Krx3DVector(-1, 0, 0);
        case 2:
            return Krx3DVector(0, -1, 0);
        case 3:
            return Krx3DVector(0, 1, 0);
        case 4:
            return Krx3DVector(0, 0, 1);
        case 5:
            return Krx3DVector(0, 0, -1);
        case 6:
            return text.GetDirection();
        default:
            return Krx3DVector(1, 0, 0);
    }
}

}  // namespace

// ---- preview elements

HevKrTmpDispElement::HevKrTmpDispElement(HevKrTmpDisplay& display) {
    const HevKrRefPtr<HevKrUI3DToolCont> toolContainer = display.GetToolContainer();
    m_representation =
        HevKrMakeRef<HevKrUI3DHandleRep>(toolContainer.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    m_representation->SetHighlight(0, 0);
}

HevKrTmpDispElement::~HevKrTmpDispElement() { ReleaseRepresentation(); }

void HevKrTmpDispElement::ReleaseRepresentation() {
    if (m_representation) {
        m_representation->RemoveDrawables();
        m_representation.Reset();
    }
}

void HevKrTmpDispElement::SetName(const HevKrString& name) {
    if (m_representation) {
        m_representation->SetName(name);
    }
}

void HevKrTmpDispElement::SetColor(int red, int green, int blue) {
    if (m_representation) {
        m_representation->SetColor(red, green, blue);
    }
}

void HevKrTmpDispElement::SetSelected(bool selected) {
    if (m_representation) {
        m_representation->SetSelected(selected, 0);
    }
}

void HevKrTmpDispElement::SetLinePattern(int code) {
    if (m_representation) {
        m_representation->SetLinePattern(code);
    }
}

void HevKrTmpDispElement::SetLineWidth(int width) {
    if (m_representation) {
        m_representation->SetLineWidth(width);
    }
}

void HevKrTmpDispElement::ResetTransform(int state) {
    if (m_representation) {
        m_representation->ResetTransform(state);
    }
}

void HevKrTmpDispElement::ReleaseImplementation() {
    if (m_representation) {
        m_representation->ReleaseImplementation();
    }
}

HevKrTmpDispPoint::HevKrTmpDispPoint(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {
    m_representation->AddPoint(Krx3DPoint(100, 0, 0));
}

void HevKrTmpDispPoint::SetPoint(const Krx3DPoint& point) { m_representation->SetPointAt(0, point); }

HevKrTmpDispText::HevKrTmpDispText(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {
    const HevKrWString empty;
    m_representation->AddTextLine(Krx3DPoint(100, 0, 0), Krx3DVector(0, 0, 1), HevKrString(), true, true, &empty,
                                  1.0);
}

void HevKrTmpDispText::SetText(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& key,
                               bool outline, bool second, double size) {
    m_representation->SetTextHeight(size);
    m_representation->SetTextLineAt(0, anchor, direction, key, outline, second, nullptr, 1.0);
}

void HevKrTmpDispText::SetWideText(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrWString& text,
                                   bool outline, bool second, double size) {
    m_representation->SetTextHeight(size);
    m_representation->SetTextLineAt(0, anchor, direction, HevKrString(), outline, second, &text, 1.0);
}

void HevKrTmpDispText::SetNumber(const Krx3DPoint& anchor, const Krx3DVector& direction, double value, int unitKind,
                                 bool outline, bool second, double size) {
    HevKrWString formatted;
    HevKrUIDlgUnit::FormatValue(unitKind, value, formatted);
    HevKrWString text(u" ");
    text += formatted;
    SetWideText(anchor, direction, text, outline, second, size);
}

HevKrTmpDispLine::HevKrTmpDispLine(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {
    m_representation->AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 50, 0));
}

void HevKrTmpDispLine::SetLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    m_representation->SetLineAt(0, start, end);
}

HevKrTmpDispPolyLine::HevKrTmpDispPolyLine(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {}

void HevKrTmpDispPolyLine::SetPolyline(const std::vector<double>& coordinates, bool pairs, int mode) {
    m_representation->ClearDrawables();
    if (mode == 3 || mode == 0 || mode == 2) {
        m_representation->AddPolylines(coordinates, pairs);
    }
    if (mode == 1 || mode == 2) {
        m_representation->AddPointMarkers(coordinates);
    }
}

HevKrTmpDispMulti::HevKrTmpDispMulti(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {}

void HevKrTmpDispMulti::ApplyColorOverride() {
    if (m_red < 0) {
        m_representation->ClearColorOverride();
    } else {
        m_representation->SetColorOverride(m_red, m_green, m_blue);
    }
}

void HevKrTmpDispMulti::AddSegments(const std::vector<double>& coordinates, bool pairs) {
    ApplyColorOverride();
    if (m_patternOn) {
        m_representation->SetPatternOverride(m_pattern);
    } else {
        m_representation->ClearPatternOverride();
    }
    m_representation->AddPolylines(coordinates, pairs);
}

void HevKrTmpDispMulti::AddPointMarkers(const std::vector<double>& coordinates) {
    ApplyColorOverride();
    m_representation->ClearPatternOverride();
    m_representation->AddPointMarkers(coordinates);
}

void HevKrTmpDispMulti::ClearDrawables() { m_representation->ClearDrawables(); }

void HevKrTmpDispMulti::SetColorOverride(int red, int green, int blue) {
    m_red = red;
    m_green = green;
    m_blue = blue;
}

void HevKrTmpDispMulti::ResetColorOverride() { m_red = m_green = m_blue = -1; }

void HevKrTmpDispMulti::SetLinePatternOverride(int code) {
    m_pattern = code;
    m_patternOn = true;
}

void HevKrTmpDispMulti::ClearLinePatternOverride() { m_patternOn = false; }

HevKrTmpDispArrow::HevKrTmpDispArrow(HevKrTmpDisplay& display) : HevKrTmpDispElement(display) {
    m_representation->AddArrow(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), 10.0, 0.3);
}

void HevKrTmpDispArrow::SetArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    m_representation->SetArrowAt(0, point, direction, length, 0.3);
}

// ---- the display

HevKrTmpDisplay::HevKrTmpDisplay(HevKrTmpDataContainer* container)
    : m_toolContainer(HevKrMakeRef<HevKrUI3DToolCont>(0, true)),
      m_container(container != nullptr ? container : HevKrTmpDataContainer::GetInstance()) {
    m_elements.reserve(200);
    for (int i = 0; i < 17; ++i) {
        m_red[i] = kPalette[i][0];
        m_green[i] = kPalette[i][1];
        m_blue[i] = kPalette[i][2];
    }
    if (m_container) {
        Subscribe(m_container.Get(), HevKrParModifyEvent(false, -1), &HevKrTmpDisplay::OnContainerModified, 0);
        m_container->SetDisplayCount(m_container->GetDisplayCount() + 1);
    }
}

HevKrTmpDisplay::~HevKrTmpDisplay() {
    // An owner that forgot to disconnect still leaves the container counted
    // right and without a link to a dead display.
    if (m_connected && m_container) {
        m_container->SetDisplayCount(std::max(0, m_container->GetDisplayCount() - 1));
        Unsubscribe(m_container.Get());
    }
    m_elements.clear();
}

void HevKrTmpDisplay::Disconnect() {
    if (m_connected && m_container) {
        HevKrTmpDataContainer* container = m_container.Get();
        const int count = container->GetDisplayCount();
        container->SetDisplayCount(std::max(0, count - 1));
        Unsubscribe(container);
        if (count == 1) {
            container->ReleaseAllListeners();
        }
    }
    m_connected = false;
    Clear();
}

void HevKrTmpDisplay::ReleaseImplementations() {
    for (const auto& element : m_elements) {
        element->ReleaseImplementation();
    }
}

void HevKrTmpDisplay::Clear() {
    std::vector<HevKrRefPtr<HevKrTmpDispElement>> elements;
    elements.swap(m_elements);
    for (const auto& element : elements) {
        element->ReleaseRepresentation();
    }
    elements.clear();
    m_elements.reserve(200);
    m_toolContainer->ResetBounds();
    m_toolContainer->Redraw();
}

HevKrRefPtr<HevKrUI3DToolCont> HevKrTmpDisplay::GetToolContainer() const { return m_toolContainer; }

HevKrTmpDispElement* HevKrTmpDisplay::GetElementAt(int index) const {
    if (index < 0 || index >= GetElementCount()) {
        return nullptr;
    }
    return m_elements[static_cast<size_t>(index)].Get();
}

bool HevKrTmpDisplay::ResolveColor(int value, int& red, int& green, int& blue) const {
    if (value >= 0 && value <= 16) {
        red = m_red[value];
        green = m_green[value];
        blue = m_blue[value];
        return true;
    }
    if (value >= 256) {
        red = ((value - 256) >> 16) & 255;
        green = ((value >> 8) - 1) & 255;
        blue = value & 255;
        return true;
    }
    return false;
}

bool HevKrTmpDisplay::Shows(const HevKrTmpDataElement& element) const {
    return element.IsVisible() && (element.GetGroup() == m_group || element.GetGroup() < 0);
}

void HevKrTmpDisplay::OnContainerModified(HevKrParModifyEvent&, HevKrEventSender&, int) {
    if (!m_container) {
        return;
    }
    const HevKrRefPtr<HevKrTmpDisplay> keep(this);
    const int current = m_container->GetCurrentGroup();
    if (current >= 0 && current != m_group) {
        return;  // another owner's change
    }
    if (m_container->IsModified() || !UpdateInPlace()) {
        Rebuild();
    }
    m_toolContainer->Redraw();
}

void HevKrTmpDisplay::Rebuild() {
    Clear();
    HevKrTmpDataContainer* container = m_container.Get();
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (!element || !Shows(*element)) {
            continue;
        }
        HevKrRefPtr<HevKrTmpDispElement> preview;
        if (BuildElement(element.Get(), preview, true) && preview) {
            m_elements.push_back(preview);
        }
    }
}

// The shown container elements and the preview elements must match one to
// one, kind for kind; when they do not, the caller rebuilds.
bool HevKrTmpDisplay::UpdateInPlace() {
    HevKrTmpDataContainer* container = m_container.Get();
    int next = 0;
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (!element || !Shows(*element)) {
            continue;
        }
        if (next >= GetElementCount()) {
            return false;
        }
        HevKrRefPtr<HevKrTmpDispElement>& preview = m_elements[static_cast<size_t>(next++)];
        if (!BuildElement(element.Get(), preview, false)) {
            return false;
        }
    }
    return next == GetElementCount();
}

bool HevKrTmpDisplay::BuildElement(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview,
                                   bool create) {
    if (element == nullptr) {
        return false;
    }
    HevKrUI3DToolCont& bounds = *m_toolContainer;
    if (auto* line = dynamic_cast<HevKrTmpDataLine*>(element)) {
        if (create) {
            preview = HevKrMakeRef<HevKrTmpDispLine>(*this);
        }
        auto* shown = dynamic_cast<HevKrTmpDispLine*>(preview.Get());
        if (shown == nullptr) {
            return false;
        }
        Krx3DPoint start, end;
        line->GetPoints(start, end);
        shown->SetLine(start, end);
        const Krx3DPoint middle((start.GetX() + end.GetX()) / 2, (start.GetY() + end.GetY()) / 2,
                                (start.GetZ() + end.GetZ()) / 2);
        bounds.ExtendBounds(middle, start.DistanceTo(end), 0.0);
    } else if (auto* arrow = dynamic_cast<HevKrTmpDataArrow*>(element)) {
        if (create) {
            preview = HevKrMakeRef<HevKrTmpDispArrow>(*this);
        }
        auto* shown = dynamic_cast<HevKrTmpDispArrow*>(preview.Get());
        if (shown == nullptr) {
            return false;
        }
        shown->SetArrow(arrow->GetPoint(), arrow->GetDirection(), arrow->GetLength());
        bounds.ExtendBounds(arrow->GetPoint(), arrow->GetLength(), arrow->GetLength());
    } else if (auto* point = dynamic_cast<HevKrTmpDataPoint*>(element)) {
        if (create) {
            preview = HevKrMakeRef<HevKrTmpDispPoint>(*this);
        }
        auto* shown = dynamic_cast<HevKrTmpDispPoint*>(preview.Get());
        if (shown == nullptr) {
            return false;
        }
        shown->ResetTransform(kElementState);
        shown->SetPoint(point->GetPoint());
        bounds.ExtendBounds(point->GetPoint(), 10.0, 0.0);
    } else if (auto* polyline = dynamic_cast<HevKrTmpDataPolyLine*>(element)) {
        if (create) {
            preview = HevKrMakeRef<HevKrTmpDispPolyLine>(*this);
        }
        auto* shown = dynamic_cast<HevKrTmpDispPolyLine*>(preview.Get());
        if (shown == nullptr) {
            return false;
        }
        shown->ResetTransform(kElementState);
        std::vector<double> coordinates;
        polyline->GetCoordinates(coordinates);
        if (polyline->GetMode() == 3) {
            coordinates = TmpDisplayScaledComb(coordinates, polyline->GetSegments() != 0, polyline->GetFactor());
        }
        shown->SetPolyline(coordinates, polyline->GetSegments() != 0, polyline->GetMode());
        RegisterBounds(coordinates);
    } else if (auto* text = dynamic_cast<HevKrTmpDataText*>(element)) {
        if (create) {
            preview = HevKrMakeRef<HevKrTmpDispText>(*this);
        }
        auto* shown = dynamic_cast<HevKrTmpDispText*>(preview.Get());
        if (shown == nullptr) {
            return false;
        }
        shown->SetName(text->GetName());
        const Krx3DPoint anchor = text->GetPosition();
        const Krx3DVector direction = TextDirection(*text);
        // The text can be picked at its anchor unless the element says not.
        const bool second = !text->HasLeaderLine();
        if (text->IsNumber()) {
            double value = 0.0;
            int unitKind = 0;
            text->GetNumber(value, unitKind);
            shown->SetNumber(anchor, direction, value, unitKind, text->IsFramed(), second, text->GetSize());
        } else if (text->GetWideText().GetLength() > 0) {
            shown->SetWideText(anchor, direction, text->GetWideText(), text->IsFramed(),
                               text->GetSize() > 0 ? second : false, text->GetSize());
        } else {
            shown->SetText(anchor, direction, text->GetText(), text->IsFramed(), text->GetSize() > 0 ? second : false,
                           text->GetSize());
        }
        bounds.ExtendBounds(anchor, 10.0, 0.0);
    } else if (dynamic_cast<HevKrTmpDataDiPar*>(element) != nullptr) {
        if (!BuildSurface(element, preview, create)) {
            return false;
        }
    } else if (dynamic_cast<HevKrTmpDataCurve*>(element) != nullptr) {
        if (!BuildCurve(element, preview, create)) {
            return false;
        }
    } else {
        return false;
    }

    int red = 0, green = 0, blue = 0;
    if (ResolveColor(element->color, red, green, blue)) {
        preview->SetColor(red, green, blue);
    }
    if (element->lineWidth >= 1 && element->lineWidth <= 55) {
        preview->SetLineWidth(element->lineWidth);
    }
    preview->SetLinePattern(element->linePattern);
    preview->SetSelected(kElementSelected);
    return true;
}

HevKrTmpDispMulti* HevKrTmpDisplay::MultiFor(HevKrRefPtr<HevKrTmpDispElement>& preview, bool create) {
    if (create) {
        preview = HevKrMakeRef<HevKrTmpDispMulti>(*this);
        return static_cast<HevKrTmpDispMulti*>(preview.Get());
    }
    auto* multi = dynamic_cast<HevKrTmpDispMulti*>(preview.Get());
    if (multi != nullptr) {
        multi->ClearDrawables();
        multi->ResetColorOverride();
        multi->ClearLinePatternOverride();
    }
    return multi;
}

void HevKrTmpDisplay::ApplyMultiColor(HevKrTmpDispMulti& multi, int value) {
    int red = 0, green = 0, blue = 0;
    if (ResolveColor(value, red, green, blue)) {
        multi.SetColorOverride(red, green, blue);
    }
}

void HevKrTmpDisplay::SampleCurve(KrxCurve* curve, int fine, std::vector<double>& out) {
    if (curve == nullptr || curve->GetKnotVector() == nullptr) {
        return;
    }
    std::vector<double> parameters;
    curve->GetKnotVector()->GetSampleParameters(parameters, fine >= 1 ? 1 : 0, true, 0, 0);
    out.reserve(out.size() + 3 * parameters.size());
    for (const double t : parameters) {
        Append(out, EvaluateCurve(*curve, t));
    }
}

void HevKrTmpDisplay::RegisterBounds(const std::vector<double>& coordinates) {
    const size_t count = coordinates.size() / 3;
    if (count == 0) {
        return;
    }
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            sum[k] += coordinates[3 * i + static_cast<size_t>(k)];
        }
    }
    const Krx3DPoint centre(sum[0] / count, sum[1] / count, sum[2] / count);
    double radius = 1.0;
    for (size_t i = 0; i < count; ++i) {
        radius = std::max(radius, centre.DistanceTo(Krx3DPoint(&coordinates[3 * i])));
    }
    m_toolContainer->ExtendBounds(centre, radius, 0.0);
}

bool HevKrTmpDisplay::BuildCurve(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview,
                                 bool create) {
    auto* data = dynamic_cast<HevKrTmpDataCurve*>(element);
    if (data == nullptr) {
        return false;
    }
    HevKrTmpDispMulti* multi = MultiFor(preview, create);
    if (multi == nullptr) {
        return false;
    }
    multi->SetLineWidth(data->lineWidth);
    int curveColor = 0, knotColor = 0, polygonColor = 0, pointColor = 0;
    data->GetColors(curveColor, knotColor, polygonColor, pointColor);
    const HevKrRefPtr<KrxCurve> curve = HevKrRefPtr<KrxCurve>::Adopt(data->GetCurve());
    if (!curve) {
        return true;  // nothing to show: the element stays, empty
    }

    bool polygonDrawn = false;
    if (polygonColor >= 0) {
        std::vector<double> polygon;
        polygon.reserve(100);
        bool known = true;
        if (auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get())) {
            for (int i = 0; i < form->GetNumberOfControlPoints(); ++i) {
                for (int f = 0; f < form->GetNumberOfForms(); ++f) {
                    Krx3DPoint p;
                    form->GetControlPoint(f, i, p);
                    Append(polygon, p);
                }
            }
        } else if (auto* pcurve = dynamic_cast<KrxNurbsPCurve*>(curve.Get())) {
            KrxNurbsMonoForm* parameterCurve = pcurve->GetParameterCurvePtr();
            KrxNurbsDiPar* surface = pcurve->GetSurfacePtr();
            if (parameterCurve != nullptr && surface != nullptr) {
                polygon.reserve(150);
                for (int i = 0; i < parameterCurve->GetNumberOfControlPoints(); ++i) {
                    double uv[4] = {0, 0, 0, 0};
                    parameterCurve->GetControlPointRaw(0, i, uv);
                    Append(polygon, EvaluateSurface(*surface, uv[0], uv[1]));
                }
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        if (known) {
            RegisterBounds(polygon);
            ApplyMultiColor(*multi, polygonColor);
            multi->AddSegments(polygon);
            multi->ResetTransform(data->stateFlag ? 4 : 6);
            if (pointColor >= 0) {
                ApplyMultiColor(*multi, pointColor);
                multi->AddPointMarkers(polygon);
            }
            polygonDrawn = true;
        }
    }
    if (curveColor > 0) {
        ApplyMultiColor(*multi, curveColor);
        std::vector<double> samples;
        SampleCurve(curve.Get(), data->sampleFlag, samples);
        if (!polygonDrawn) {
            RegisterBounds(samples);
        }
        multi->AddSegments(samples);
    }
    if (knotColor >= 0 && curve->GetKnotVector() != nullptr) {
        ApplyMultiColor(*multi, knotColor);
        std::vector<double> knots;
        knots.reserve(100);
        for (const double t : InnerKnots(*curve->GetKnotVector())) {
            Append(knots, EvaluateCurve(*curve, t));
        }
        multi->AddPointMarkers(knots);
    }
    return true;
}

bool HevKrTmpDisplay::BuildSurface(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview,
                                   bool create) {
    auto* data = dynamic_cast<HevKrTmpDataDiPar*>(element);
    if (data == nullptr) {
        return false;
    }
    HevKrTmpDispMulti* multi = MultiFor(preview, create);
    if (multi == nullptr) {
        return false;
    }
    multi->SetLineWidth(data->lineWidth);
    int boundaryColor = 0, knotLineColor = 0, netColor = 0, isoColor = 0, pointColor = 0, uBoundaryColor = 0;
    data->GetColors(boundaryColor, knotLineColor, netColor, isoColor, pointColor, uBoundaryColor);
    const HevKrRefPtr<KrxNurbsDiPar> surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(data->GetSurface());
    if (!surface) {
        return true;
    }
    // Samples of the iso-curve at t (fixedU: at a U parameter); false when
    // the surface gives none.
    auto isoSamples = [&](double t, bool fixedU, std::vector<double>& samples) {
        const HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(t, fixedU));
        if (!iso) {
            return false;
        }
        SampleCurve(iso.Get(), data->sampleFlag, samples);
        return true;
    };

    bool netDrawn = false;
    if (netColor >= 0) {
        const int nU = surface->GetNumberOfControlPointsU();
        const int nV = surface->GetNumberOfControlPointsV();
        std::vector<double> all;
        std::vector<std::vector<double>> columns(static_cast<size_t>(std::max(nV, 0)));
        std::vector<std::vector<double>> rows(static_cast<size_t>(std::max(nU, 0)));
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                Krx3DPoint p;
                surface->GetControlPoint(i, j, p);
                Append(all, p);
                Append(columns[static_cast<size_t>(j)], p);
                Append(rows[static_cast<size_t>(i)], p);
            }
        }
        RegisterBounds(all);
        ApplyMultiColor(*multi, netColor);
        for (const auto& column : columns) {
            multi->AddSegments(column);
        }
        for (const auto& row : rows) {
            multi->AddSegments(row);
        }
        multi->ResetTransform(data->stateFlag ? 4 : 6);
        if (pointColor >= 0) {
            ApplyMultiColor(*multi, pointColor);
            multi->AddPointMarkers(all);
        }
        netDrawn = true;
    }

    if (boundaryColor > 0) {
        double umin = 0, umax = 0, vmin = 0, vmax = 0;
        surface->GetDomain(umin, umax, vmin, vmax);
        const struct {
            double t;
            bool fixedU;
        } boundaries[4] = {{umin, true}, {umax, true}, {vmin, false}, {vmax, false}};
        for (int b = 0; b < 4; ++b) {
            std::vector<double> samples;
            if (!isoSamples(boundaries[b].t, boundaries[b].fixedU, samples)) {
                continue;
            }
            if (!netDrawn) {
                RegisterBounds(samples);
            }
            const int color = boundaries[b].fixedU && uBoundaryColor >= 0 ? uBoundaryColor : boundaryColor;
            ApplyMultiColor(*multi, color);
            multi->AddSegments(samples);
            if (data->orientationMarks && (b == 0 || b == 2)) {
                std::vector<double> mark;
                if (b == 0) {
                    Append(mark, EvaluateSurface(*surface, umin, (vmin + vmax) / 2));
                    Append(mark, EvaluateSurface(*surface, 0.9 * umin + 0.1 * umax, 0.75 * vmin + 0.25 * vmax));
                } else {
                    Append(mark, EvaluateSurface(*surface, (umin + umax) / 2, vmin));
                    Append(mark, EvaluateSurface(*surface, 0.75 * umin + 0.25 * umax, 0.9 * vmin + 0.1 * vmax));
                }
                multi->AddSegments(mark);
            }
        }
    }

    if (knotLineColor >= 0) {
        ApplyMultiColor(*multi, knotLineColor);
        for (const double u : InnerKnots(surface->GetKnotVectorU())) {
            std::vector<double> samples;
            if (isoSamples(u, true, samples)) {
                multi->AddSegments(samples);
            }
        }
        for (const double v : InnerKnots(surface->GetKnotVectorV())) {
            std::vector<double> samples;
            if (isoSamples(v, false, samples)) {
                multi->AddSegments(samples);
            }
        }
    }

    if (isoColor >= 0 && (data->isoLineCount > 0 || data->isoLineCount == -1)) {
        ApplyMultiColor(*multi, isoColor);
        multi->SetLinePatternOverride(6);  // dotted
        const int n = data->isoLineCount;
        auto isoLines = [&](const KrxKnotVector& knots, bool fixedU) {
            std::vector<double> parameters;
            if (n > 0) {
                for (int i = 0; i + 1 < knots.GetNumberOfKnots(); ++i) {
                    const double a = knots.GetKnot(i);
                    const double b = knots.GetKnot(i + 1);
                    for (int j = 0; j < n; ++j) {
                        parameters.push_back(a + (j + 1.0) / (n + 1.0) * (b - a));
                    }
                }
            } else {
                for (int i = 0; i <= knots.GetNumberOfControlPoints() - 2; ++i) {
                    parameters.push_back(knots.GetGrevilleAbscissa(i));
                }
            }
            for (const double t : parameters) {
                std::vector<double> samples;
                if (isoSamples(t, fixedU, samples)) {
                    multi->AddSegments(samples);
                }
            }
        };
        isoLines(surface->GetKnotVectorU(), true);
        isoLines(surface->GetKnotVectorV(), false);
    }
    return true;
}
