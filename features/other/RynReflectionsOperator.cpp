#include "features/other/RynReflectionsOperator.h"

#include <algorithm>

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrTracedLinePolylines.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopSymmetryOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

constexpr int kMostLightLines = 1000;


constexpr const char16_t* kReflTypeName = u"HevKrReflections";
constexpr const char16_t* kReflGlobalColor = u"GlobalColorReflections";
constexpr int kReflTraceOrder = 6;
constexpr double kReflZeroTolerance = 1e-6;

void AddReflectionParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kLength = 4;
    const int orange[3] = {255, 128, 0};
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddFrameParameter(list, u"LightPlane", kStored, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddIntParameter(list, u"PlaneType", kStored, 3);
    f.AddDoubleParameter(list, u"EyeX", kStored, -1000.0);
    f.AddDoubleParameter(list, u"EyeY", kStored, -1000.0);
    f.AddDoubleParameter(list, u"EyeZ", kStored, 1750.0);
    f.AddIntParameter(list, u"Number", kStored, 1);
    f.AddDoubleParameter(list, u"Distance", kStored, 100.0, kLength);
    f.AddDoubleParameter(list, u"Tolerance", kStored, 0.01, kLength);
    f.AddBoolParameter(list, u"IndColor", kStored, false);
    f.AddIntArrayParameter(list, u"DisplayColor", kStored, 3, orange);
    f.AddIntArrayParameter(list, u"IndividualColor", kStored, 3, orange);
    f.AddBoolParameter(list, u"RunCreateCurves", 0, false);
}

bool AllFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

RynReflectionsOperator::RynReflectionsOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_globalColor = options->GetOption(HevKrWString(kReflGlobalColor));
    }
    if (m_globalColor) {
        Subscribe(m_globalColor.Get(), HevKrEventParUIValue::ValueChanged(),
                  &RynReflectionsOperator::OnGlobalColorOption, 0);
    }
}

RynReflectionsOperator::~RynReflectionsOperator() { UnsubscribeAll(); }

void RynReflectionsOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

void RynReflectionsOperator::OnGlobalAnalysisColorChanged() {
    UpdateDisplay();
    PublishColorChange();
}

void RynReflectionsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kReflTypeName, AddReflectionParameters, out,
                                                    u"RynReflectionsOperator");
}

HevKrWString RynReflectionsOperator::GetFeatureType() const { return HevKrWString(kReflTypeName); }

HevKrWString RynReflectionsOperator::GetColorParameterName() { return HevKrWString(u"DisplayColor"); }

// ------------------------------------------------------------ analysis

int RynReflectionsOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    if (answer != 0) return answer;
    HevKrAnalysisOperator::ClearResults();
    m_traceCurves.clear();
    RynAnalysisSupport::AddInputResults(*this);
    RynAnalysisSupport::CreateRequestedCurves(*this, m_traceCurves);
    UpdateDisplay();
    return 0;
}

void RynReflectionsOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    UpdateDisplay();
}

bool RynReflectionsOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    return RynAnalysisSupport::InputHolds(GetParameterList(), object);
}

void RynReflectionsOperator::TraceBodyReflections(const HevKrRefPtr<HevKrTopBody>& body,
                                                  HevKrReflectionFunctional* functional, double tolerance,
                                                  BodyList& out) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!body || !functional || !factory) return;
    auto tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, kReflTraceOrder, kReflZeroTolerance);
    tracer->SetFunctional(functional);
    // The first line is always traced; the count limits the others.
    RynAnalysisSupport::TraceFaceLines(*factory, body, *functional, *tracer, true, out);
}

HevKrAnalysisOperator::ResultRef RynReflectionsOperator::CreateResult(const HevKrFeatureInfo* object, bool) {
    if (!object) return nullptr;
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    result->SetObject(object);
    result->SetColor(GetDisplayColor());
    result->SetSecondDisplayFlag(false);
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopObject> top;
    if (!list || !object->MakeTopObject(top)) return result;
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (!body) return result;

    // The plane's numbers as stored: normal, X direction, origin.
    HevKrParValueAccess plane(list, HevKrWString(u"LightPlane"));
    if (!plane.IsValid()) return result;
    plane.Refresh();
    const Krx3DVector normal(plane.GetCached(0), plane.GetCached(1), plane.GetCached(2));
    const Krx3DVector x(plane.GetCached(3), plane.GetCached(4), plane.GetCached(5));
    const Krx3DPoint origin(plane.GetCached(6), plane.GetCached(7), plane.GetCached(8));
    const Krx3DVector y = normal.Cross(x);
    const Krx3DPoint eye(list->GetDouble(u"EyeX"), list->GetDouble(u"EyeY"), list->GetDouble(u"EyeZ"));
    // The dialog offers up to 10 lines; a stored list may hold any count, and
    // one tracing run per line would make a count read from a damaged file a
    // hang. A thousand lines is far beyond any use.
    const int number = std::min(list->GetInt(u"Number"), kMostLightLines);
    const double distance = list->GetDouble(u"Distance");
    const double tolerance = list->GetDouble(u"Tolerance");
    // Numbers that cannot place a light line, an eye or a tolerance trace
    // nothing: the tracer would only chase not-a-number values.
    if (!AllFinite(normal) || !AllFinite(x) || !AllFinite(Krx3DVector(origin[0], origin[1], origin[2])) ||
        !AllFinite(Krx3DVector(eye[0], eye[1], eye[2])) || !std::isfinite(distance) || !std::isfinite(tolerance) ||
        tolerance <= 0.0 || y.Length() == 0.0) {
        return result;
    }

    auto functional = HevKrMakeRef<HevKrReflectionFunctional>(x, origin, y, eye);
    // Light lines 0 apart all coincide with the first: tracing it again would
    // only repeat its curves (and make each document curve several times).
    functional->SetLevels(distance == 0.0 ? 1 : number, distance);

    BodyList lines;
    TraceBodyReflections(HevKrRefPtr<HevKrTopBody>(body), functional.Get(), tolerance, lines);
    m_traceCurves.insert(m_traceCurves.end(), lines.begin(), lines.end());
    // The mirrored half is the body mirrored at the symmetry plane, traced
    // for the same eye and light plane (neither is symmetric, so the lines
    // are traced, not mirrored). Those lines are shown, never made document
    // curves.
    if (GetSymmetryMode() != 0) {
        if (HevKrRefPtr<HevKrTopBody> mirrored = RynAnalysisSupport::MirroredBody(top, GetSymmetryPlane())) {
            TraceBodyReflections(mirrored, functional.Get(), tolerance, lines);
        }
    }

    HevKrTopObjectList polylines;
    if (TracedLinesToBodies(lines, false, GetSymmetryPlane(), polylines) && !polylines.empty()) {
        result->SetTopObjects(polylines);
        result->AddGraph(polylines, polylines);
    }
    return result;
}

void RynReflectionsOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                          bool bySecondObject) {
    ResultRef made;
    RynAnalysisSupport::RefreshCurveResult(*this, result, newObject, bySecondObject, made);
}

// ------------------------------------------------------------ display

HevKrColor RynReflectionsOperator::GetDisplayColor() {
    HevKrParList* list = GetParameterList();
    if (list && list->GetBool(u"IndColor")) return RynAnalysisSupport::ListColor(*list, u"DisplayColor");
    return RynAnalysisSupport::OptionColor(m_globalColor.Get(), HevKrColor(255, 128, 0));
}

void RynReflectionsOperator::SyncGlobalColor() {
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"DisplayColor", GetDisplayColor());
}

void RynReflectionsOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    if (!list->GetBool(u"IndColor")) SyncGlobalColor();
    RynAnalysisSupport::ShowCurves(*m_displayManager, GetResults(), GetDisplayColor());
}

HevKrWString RynReflectionsOperator::MakeAnalysisName(const HevKrWString& baseName) {
    const HevKrParList* list = GetParameterList();
    const int type = list && list->FindParameter(HevKrWString(u"PlaneType")) ? list->GetInt(u"PlaneType") : -1;
    const char16_t* prefix = u"Plane-";
    switch (type) {
        case 0: prefix = u"Front-"; break;
        case 1: prefix = u"Side-"; break;
        case 2: prefix = u"Top-"; break;
        default: break;
    }
    return HevKrWString(prefix) + baseName;
}
