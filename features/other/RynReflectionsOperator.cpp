/*
 * Finds, for each input object, the lines in which an eye sees a row of straight light lines
 * mirrored, and shows them as polylines. ComputeResults drives the run: the base decides whether
 * there is one, CreateResult reads the light from the parameter list and traces the body and its
 * mirrored half, and UpdateDisplay draws. The bodies traced without mirroring gather in
 * m_traceCurves, the source of the document curves, so it has to be emptied before the results are
 * added and filled before curves are requested. If no line shows, a command-line note compares
 * where the surfaces reflect the eye with where the light lines lie. A change of the subscribed
 * global colour leads to UpdateDisplay, not to a new trace.
 */
#include "features/other/RynReflectionsOperator.h"

#include <algorithm>

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrReflectionReach.h"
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

// Upper bound that ReadLight puts on the line count: a stored 5000 becomes 1000, while 0 or a
// negative count passes through unchanged.
constexpr int kMostLightLines = 1000;
constexpr const char* kReflMessages = "ZorReflectionsDlgWnd";


constexpr const char16_t* kReflTypeName = u"HevKrReflections";
constexpr const char16_t* kReflGlobalColor = u"GlobalColorReflections";
constexpr int kReflTraceOrder = 6;
constexpr double kReflZeroTolerance = 1e-6;

// The callback that fills the template. ReadLight, GetDisplayColor and MakeAnalysisName look these
// names up as strings, so a name changed here has to change there too. The defaults describe one
// light line along X through the origin, in the plane z = 0, seen by an eye at height 1750.
void AddReflectionParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kLength = 4;
    const int orange[3] = {255, 128, 0};
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddFrameParameter(list, u"LightPlane", kStored, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    // 3 is none of the presets 0 to 2 of MakeAnalysisName, so an untouched list gets the "Plane-"
    // prefix.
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

// std::isfinite refuses infinities as well as not-a-number values, and one such coordinate fails
// the whole vector.
bool AllFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The light as the list holds it: the plane (normal, line direction, offset
// direction, origin), the eye, the lines' count and spacing, the tolerance.
struct ReflLight {
    // y is not stored in the list: ReadLight derives it from the other two. It is not normalised,
    // so code that steps along it by a distance has to divide by its length.
    Krx3DVector normal, x, y;
    Krx3DPoint origin, eye;
    int number = 1;
    double distance = 0.0, tolerance = 0.0;
};

// False for numbers that cannot place a light line, an eye or a tolerance:
// the tracer would only chase not-a-number values.
bool ReadLight(HevKrParList* list, ReflLight& light) {
    // The frame is read as nine numbers in a fixed order: 0 to 2 the normal, 3 to 5 the X
    // direction, 6 to 8 the origin. Refresh stands before the reads because GetCached hands out
    // cached numbers.
    HevKrParValueAccess plane(list, HevKrWString(u"LightPlane"));
    if (!plane.IsValid()) return false;
    plane.Refresh();
    light.normal = Krx3DVector(plane.GetCached(0), plane.GetCached(1), plane.GetCached(2));
    light.x = Krx3DVector(plane.GetCached(3), plane.GetCached(4), plane.GetCached(5));
    light.origin = Krx3DPoint(plane.GetCached(6), plane.GetCached(7), plane.GetCached(8));
    // For the default frame, (0, 0, 1) x (1, 0, 0) gives (0, 1, 0), so further lines advance
    // towards +Y. With the factors swapped they would advance the other way.
    light.y = light.normal.Cross(light.x);
    light.eye = Krx3DPoint(list->GetDouble(u"EyeX"), list->GetDouble(u"EyeY"), list->GetDouble(u"EyeZ"));
    // The dialog offers up to 10 lines; a stored list may hold any count, and
    // one tracing run per line would make a count read from a damaged file a
    // hang. A thousand lines is far beyond any use.
    light.number = std::min(list->GetInt(u"Number"), kMostLightLines);
    light.distance = list->GetDouble(u"Distance");
    light.tolerance = list->GetDouble(u"Tolerance");
    // A zero cross product means that the normal and the X direction are parallel or that one of
    // them is null: there is then no direction to offset the lines in, and
    // SayWhereTheEyeIsReflected would divide by zero. A tolerance of 0 or less is refused too, but
    // a spacing of 0 is accepted and handled in CreateResult.
    return AllFinite(light.normal) && AllFinite(light.x) &&
           AllFinite(Krx3DVector(light.origin[0], light.origin[1], light.origin[2])) &&
           AllFinite(Krx3DVector(light.eye[0], light.eye[1], light.eye[2])) && std::isfinite(light.distance) &&
           std::isfinite(light.tolerance) && light.tolerance > 0.0 && light.y.Length() != 0.0;
}

// One decimal for the coordinates in the note: 12.34 reads "12.3".
HevKrWString ReflNumber(double value) { return HevKrWString(value, "%.1f"); }

}  // namespace

RynReflectionsOperator::RynReflectionsOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    // The list itself is dropped at the end of the constructor; the call is made so that the
    // template is registered.
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
    // Without global options or without this key m_globalColor stays null, nothing is subscribed,
    // and GetDisplayColor relies on its orange fallback.
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_globalColor = options->GetOption(HevKrWString(kReflGlobalColor));
    }
    if (m_globalColor) {
        Subscribe(m_globalColor.Get(), HevKrEventParUIValue::ValueChanged(),
                  &RynReflectionsOperator::OnGlobalColorOption, 0);
    }
}

// The subscription calls a member function of this object, so it has to end before the object
// does.
RynReflectionsOperator::~RynReflectionsOperator() { UnsubscribeAll(); }

void RynReflectionsOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

// The display comes first because UpdateDisplay also stores the new global colour in
// "DisplayColor" while "IndColor" is off. Whoever reacts to PublishColorChange then finds the list
// up to date.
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
    // A nonzero answer of the base is passed on before anything is cleared here.
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    if (answer != 0) return answer;
    // The base version is named on purpose: the override would also update the display, which this
    // run does once, at its end.
    HevKrAnalysisOperator::ClearResults();
    // CreateResult appends to this list. Without the reset, a second run would hand the bodies of
    // the first to CreateRequestedCurves again.
    m_traceCurves.clear();
    RynAnalysisSupport::AddInputResults(*this);
    SayWhereTheEyeIsReflected();
    RynAnalysisSupport::CreateRequestedCurves(*this, m_traceCurves);
    UpdateDisplay();
    return 0;
}

// Collects the bodies of the current results and notes whether any result has a line. One line on
// one surface is enough to quiet the note, and so is a lack of bodies or a light that ReadLight
// refuses.
void RynReflectionsOperator::SayWhereTheEyeIsReflected() {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    bool shown = false;
    for (const ResultRef& result : GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        shown = shown || !curve->GetTopObjectList().empty();
        HevKrRefPtr<HevKrTopObject> top;
        if (curve->GetObject() && curve->GetObject()->MakeTopObject(top)) {
            if (auto* body = dynamic_cast<HevKrTopBody*>(top.Get())) bodies.emplace_back(body);
        }
    }
    ReflLight light;
    if (shown || bodies.empty() || !ReadLight(GetParameterList(), light)) {
        m_note.Quiet();
        return;
    }
    // No line on any surface: where the surfaces show the light plane to the
    // eye, against where its lines lie, so that the plane or the eye can be
    // moved there.
    const ReflectionReach reach = ComputeReflectionReach(bodies, light.origin, light.normal, light.y, light.eye);
    // Without a hit there is no centre to name, so this message goes out without coordinates.
    if (reach.hits == 0) {
        m_note.Say("NoRayReachesThePlane", kReflMessages);
        return;
    }
    const double yl = light.y.Length();
    const Krx3DPoint end = light.origin + light.y * ((std::max(light.number, 1) - 1) * light.distance / yl);
    const auto point = [](const Krx3DPoint& p) {
        return ReflNumber(p[0]) + HevKrWString(u", ") + ReflNumber(p[1]) + HevKrWString(u", ") + ReflNumber(p[2]);
    };
    m_note.Say("NoLineOnTheSurfaces", kReflMessages, {point(reach.centre), point(light.origin), point(end)});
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
    // With any of the three missing, out keeps what it held; CreateResult relies on that when it
    // appends the mirrored half.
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
    // From here on each early exit returns the result without lines rather than null, so an object
    // without topology, without a body or with an unreadable light still has its entry among the
    // results.
    if (!list || !object->MakeTopObject(top)) return result;
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (!body) return result;
    ReflLight light;
    if (!ReadLight(list, light)) return result;
    const double tolerance = light.tolerance;

    auto functional = HevKrMakeRef<HevKrReflectionFunctional>(light.x, light.origin, light.y, light.eye);
    // Light lines 0 apart all coincide with the first: tracing it again would
    // only repeat its curves (and make each document curve several times).
    functional->SetLevels(light.distance == 0.0 ? 1 : light.number, light.distance);

    BodyList lines;
    TraceBodyReflections(HevKrRefPtr<HevKrTopBody>(body), functional.Get(), tolerance, lines);
    // Copied before the mirrored half is traced, because that trace appends to the same vector and
    // the two halves could not be told apart afterwards.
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
    // Both halves are converted together. If nothing was traced, the result stays without curves,
    // which is what SayWhereTheEyeIsReflected looks for.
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

// Meant for "IndColor" off, which UpdateDisplay checks first. With it on, GetDisplayColor returns
// the list's own colour and this would only write that colour back.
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
    // A list without "PlaneType", or no list, counts as -1 and so gets the default prefix. With
    // type 2 the base name "Reflections" becomes "Top-Reflections".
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
