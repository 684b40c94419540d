/*
 * Traces the lines on a body where the surface normal stands at a set inclination to a pull
 * direction, and displays them as polylines. ComputeResults drives a run: it empties the old
 * state, has the input objects added as results, hands on the traced curves for document curves
 * and redraws last. CreateResult does the work for one object and also appends its unmirrored
 * lines to m_traceCurves, so that list must be emptied before a run and read only after the
 * results are made. The colour comes from the parameter list or from a followed global option,
 * depending on "IndColor".
 */
#include "features/other/RynSplitlinesOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrTracedLinePolylines.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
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

constexpr const char16_t* kSplitTypeName = u"HevKrSplitlines";
constexpr const char16_t* kSplitGlobalColor = u"GlobalColorSplitlines";
// Radians per degree, pi / 180; the next constant is its inverse.
constexpr double kSplitDegree = 0.017453292519943295;
constexpr double kSplitDegreesPerRadian = 57.29577951308232;
constexpr int kSplitTraceOrder = 6;
constexpr double kSplitZeroTolerance = 1e-6;

// The default angle 0 gives the lines where the normal is perpendicular to the pull direction,
// which itself defaults to the z axis. "RunCreateCurves" is the only parameter given 0 in place of
// kStored.
void AddSplitlineParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kLength = 4;
    constexpr int kAngle = 5;
    const int orange[3] = {255, 128, 0};
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    // The pull direction is a plane the 3D direction tool edits (tool code
    // 6), so a dialog linking it also gets its pick input.
    f.AddBoundFrame6Parameter(list, u"Direction", kStored, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddDoubleParameter(list, u"Angle", kStored, 0.0, kAngle);
    f.AddDoubleParameter(list, u"Tolerance", kStored, 0.01, kLength);
    f.AddBoolParameter(list, u"IndColor", kStored, false);
    f.AddIntArrayParameter(list, u"DisplayColor", kStored, 3, orange);
    f.AddIntArrayParameter(list, u"IndividualColor", kStored, 3, orange);
    f.AddBoolParameter(list, u"RunCreateCurves", 0, false);
}

}  // namespace

RynSplitlinesOperator::RynSplitlinesOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    // This reference is local and dropped when the constructor ends; the methods below read
    // GetParameterList() instead.
    CreateParameterList(registered);
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_globalColor = options->GetOption(HevKrWString(kSplitGlobalColor));
    }
    // Without the options object or the option, m_globalColor stays null: nothing is followed and
    // GetDisplayColor passes orange as the fallback.
    if (m_globalColor) {
        Subscribe(m_globalColor.Get(), HevKrEventParUIValue::ValueChanged(), &RynSplitlinesOperator::OnGlobalColorOption,
                  0);
    }
}

// The subscribed handler is a member of this operator, so the subscription has to end before the
// object does.
RynSplitlinesOperator::~RynSplitlinesOperator() { UnsubscribeAll(); }

void RynSplitlinesOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

void RynSplitlinesOperator::OnGlobalAnalysisColorChanged() {
    // Redisplaying comes first because, with "IndColor" off, it also writes the new colour to
    // "DisplayColor"; listeners told afterwards find the list up to date.
    UpdateDisplay();
    PublishColorChange();
}

void RynSplitlinesOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kSplitTypeName, AddSplitlineParameters, out,
                                                    u"RynSplitlinesOperator");
}

HevKrWString RynSplitlinesOperator::GetFeatureType() const { return HevKrWString(kSplitTypeName); }

HevKrWString RynSplitlinesOperator::GetColorParameterName() { return HevKrWString(u"DisplayColor"); }

// ------------------------------------------------------------ analysis

int RynSplitlinesOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    // A nonzero answer from the base ends the run here, before this method clears or redraws
    // anything.
    if (answer != 0) return answer;
    // The base version is called by name because this class's own ClearResults would also redraw,
    // showing an empty display before the new results exist.
    HevKrAnalysisOperator::ClearResults();
    m_traceCurves.clear();
    RynAnalysisSupport::AddInputResults(*this);
    RynAnalysisSupport::CreateRequestedCurves(*this, m_traceCurves);
    UpdateDisplay();
    return 0;
}

void RynSplitlinesOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    // Results are already gone at this point, so the redraw takes their curves off the display.
    // m_traceCurves is not touched here; ComputeResults empties it at the start of the next run.
    UpdateDisplay();
}

bool RynSplitlinesOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    return RynAnalysisSupport::InputHolds(GetParameterList(), object);
}

// Uses a new tracer for each body, while the functional belongs to the caller and can serve
// several bodies. With a null body or functional, or no factory, it returns early and leaves out
// as it was.
void RynSplitlinesOperator::TraceBodySplitLines(const HevKrRefPtr<HevKrTopBody>& body,
                                                HevKrCrvTraceFunctional* functional, double tolerance, int order,
                                                BodyList& out) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!body || !functional || !factory) return;
    auto tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, order, kSplitZeroTolerance);
    tracer->SetFunctional(functional);
    RynAnalysisSupport::TraceFaceLines(*factory, body, *functional, *tracer, false, out);
}

// Returns null only for a null object. An object that yields no body, or a non-finite angle or
// tolerance, still gets a result carrying its object and colour but no curves.
HevKrAnalysisOperator::ResultRef RynSplitlinesOperator::CreateResult(const HevKrFeatureInfo* object, bool) {
    if (!object) return nullptr;
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    result->SetObject(object);
    result->SetColor(GetDisplayColor());
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopObject> top;
    if (!list || !object->MakeTopObject(top)) return result;
    // A plain pointer into the object held by top, which must therefore stay in scope while body
    // is used.
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (!body) return result;

    HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
    Krx3DPoint origin;
    Krx3DDirection d;
    direction.GetPoint(origin);
    direction.GetDirection(d);
    // The angle is stored in radians but taken here as if in degrees; the
    // offset, scaled back by degrees per radian, then equals minus the sine
    // of the angle's value in degrees times 180 / pi, which is minus the
    // angle's value to within 0.0002 percent: the lines run where d.n
    // equals the angle's value.
    const double angle = list->GetDouble(u"Angle");
    const double tolerance = list->GetDouble(u"Tolerance");
    if (!std::isfinite(angle) || !std::isfinite(tolerance)) return result;
    // cos(a + 90 degrees) is -sin(a). For a stored angle of 0.0873 (5 degrees) this is cos(90.0873
    // degrees) = -0.001523, and the scaling by 57.2958 below makes the offset about -0.0873.
    const double threshold = std::cos((angle + 90.0) * kSplitDegree);
    auto functional =
        HevKrMakeRef<HevKrSplitlineFunctional>(Krx3DVector(d), origin, threshold * kSplitDegreesPerRadian);
    functional->SetLevels(1, 1.0);

    BodyList lines;
    TraceBodySplitLines(HevKrRefPtr<HevKrTopBody>(body), functional.Get(), tolerance, kSplitTraceOrder, lines);
    // Copying must happen before the mirrored trace below, which writes to the same list;
    // otherwise mirrored lines would reach the document curves.
    m_traceCurves.insert(m_traceCurves.end(), lines.begin(), lines.end());
    // The mirrored display traces the body mirrored at the symmetry plane
    // with the same functional; those lines are shown, never made document
    // curves.
    if (GetSymmetryMode() != 0) {
        if (HevKrRefPtr<HevKrTopBody> mirrored = RynAnalysisSupport::MirroredBody(top, GetSymmetryPlane())) {
            TraceBodySplitLines(mirrored, functional.Get(), tolerance, kSplitTraceOrder, lines);
        }
    }

    HevKrTopObjectList polylines;
    if (TracedLinesToBodies(lines, false, GetSymmetryPlane(), polylines) && !polylines.empty()) {
        result->SetTopObjects(polylines);
        result->AddGraph(polylines, polylines);
    }
    return result;
}

void RynSplitlinesOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                         bool bySecondObject) {
    ResultRef made;
    RynAnalysisSupport::RefreshCurveResult(*this, result, newObject, bySecondObject, made);
}

// ------------------------------------------------------------ display

HevKrColor RynSplitlinesOperator::GetDisplayColor() {
    // "IndColor" on takes the operator's own "DisplayColor"; off, or with no parameter list, takes
    // the global option.
    HevKrParList* list = GetParameterList();
    if (list && list->GetBool(u"IndColor")) return RynAnalysisSupport::ListColor(*list, u"DisplayColor");
    return RynAnalysisSupport::OptionColor(m_globalColor.Get(), HevKrColor(255, 128, 0));
}

// Meant for "IndColor" off, as UpdateDisplay calls it. With it on, GetDisplayColor reads
// "DisplayColor" itself, so the same colour would just be written back.
void RynSplitlinesOperator::ApplyGlobalSplitlinesColor() {
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"DisplayColor", GetDisplayColor());
}

void RynSplitlinesOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    if (!list->GetBool(u"IndColor")) ApplyGlobalSplitlinesColor();
    RynAnalysisSupport::ShowCurves(*m_displayManager, GetResults(), GetDisplayColor());
}

// Builds axis prefix, base name and angle. With direction (0, 0, 1), base name "Split" and a
// stored angle of 0.0873 the result is "Z-Split  5.0 deg", the gap coming from the padding to five
// characters. A direction parallel to none of the axes gets no prefix, an angle of exactly 0 adds
// no suffix, and without a parameter list the base name comes back alone.
HevKrWString RynSplitlinesOperator::GetSplitlinesName(const HevKrWString& baseName) {
    HevKrWString name;
    HevKrParList* list = GetParameterList();
    if (list) {
        Krx3DDirection d;
        HevKrParValueAccess(list, HevKrWString(u"Direction")).GetDirection(d);
        const Krx3DVector direction(d);
        if (direction.IsParallelTo(Krx3DVector(1, 0, 0))) {
            name = HevKrWString(u"X-");
        } else if (direction.IsParallelTo(Krx3DVector(0, 1, 0))) {
            name = HevKrWString(u"Y-");
        } else if (direction.IsParallelTo(Krx3DVector(0, 0, 1))) {
            name = HevKrWString(u"Z-");
        }
    }
    name += baseName;
    const double angle = list ? list->GetDouble(u"Angle") : 0.0;
    if (angle != 0.0) name += HevKrWString(HevKrFormatC("%5.1f deg", angle * kSplitDegreesPerRadian).c_str());
    return name;
}
