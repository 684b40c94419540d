/*
 * Measures one input object against each reference and shows the distances as toothed graphs with
 * optional labels for the least and greatest. ComputeResults forms the pairs, ComputePairResult
 * has ComputeGraphs collect polylines and running extremes, and the outcome is stored as marks on
 * a result curve. UpdateDisplay draws from the stored results without measuring, so a colour,
 * scale or label change needs no new computation. ComputeExtremes folds the marks of the visible
 * results into the members the label methods read. UpdateResult repeats the pair computation but
 * refills an existing result in place.
 */
#include "features/other/RynDeviationOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrDistancePolylines.h"
#include "analysis/computations/HevKrLeastDistance.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrDisplayable.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

#include <string>

namespace {

constexpr const char16_t* kDeviationType = u"HevKrDeviation";
// Where the running extremes of a pair start: any measured sample narrows them.
constexpr double kDeviationRunningMinimum = 999999.99;
// Negative because no distance can be: a maximum still below 0.0 after sampling tells
// ComputePairResult that nothing was measured.
constexpr double kDeviationRunningMaximum = -1.0;
// ComputeExtremes uses this with both signs: the minimum starts at plus, the maximum at minus this
// value, so the first pair of ordinary marks replaces both.
constexpr double kNoDeviationExtreme = 99999999.99;
// The tolerance of the crossing search of a curve with a surface.
constexpr double kDeviationCrossingTolerance = 0.001;

void AddDeviationParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    f.AddFeatureInput(list, u"Input", kInput, false, false, false, false);
    f.AddFeatureInput(list, u"Reference", kInput, false, false, false, false);
    f.AddFeatureInput(list, u"SwapInput", kInput, false, false, false, false);
    f.AddBoolParameter(list, u"IndColor", kInput, false);
    // The same yellow is handed to OptionColor in ApplyGlobalDeviationColor and UpdateDisplay;
    // change them together.
    const int yellow[3] = {255, 255, 0};
    f.AddIntArrayParameter(list, u"DeviationColor", kInput, 3, yellow);
    f.AddIntArrayParameter(list, u"IndividualColor", kInput, 3, yellow);
    // Both default counts lie within the limits 5 and 100 that ComputePairResult passes when it
    // reads them.
    f.AddIntParameter(list, u"NumberPoints", kInput, 10);
    f.AddIntParameter(list, u"NumberGraphs", kInput, 10);
    // ComputeGraphs makes one sampling pass for each direction switched on. With both off there
    // are no polylines, and the pair gives no result.
    f.AddBoolParameter(list, u"DirectionU", kInput, true);
    f.AddBoolParameter(list, u"DirectionV", kInput, false);
    f.AddBoolParameter(list, u"NormalDirection", kInput, false);
    f.AddDoubleParameter(list, u"ScalingFactor", kInput, 1.0);
    f.AddIntParameter(list, u"DisplayMode", kInput, 2);
    f.AddBoolParameter(list, u"ShowMin", kInput, false);
    f.AddBoolParameter(list, u"ShowMax", kInput, false);
}

// ComputeGraphs handles kind 1 as a curve and kind 2 as a surface. Null and anything that is not a
// body answer -1: two such objects still take the surface-to-surface path, while a curve against
// one gets no exact search and keeps its sampled minimum.
int DeviationBodyKind(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
    return body ? body->GetDimensionKind() : -1;
}

}  // namespace

// The display manager is made in the initialiser list because UpdateDisplay uses it without a null
// test, and the colour subscription set up below can trigger a display.
RynDeviationOperator::RynDeviationOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    // The call is made for what it registers; the list it hands back is dropped at the end of the
    // constructor.
    CreateParameterList(registered);
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_deviationColorOption = options->GetOption(HevKrWString(u"GlobalColorDeviation"));
    }
    // Without the option there is no subscription, and the colour lookups receive a null option
    // together with the yellow fallback.
    if (m_deviationColorOption) {
        Subscribe(m_deviationColorOption.Get(), HevKrEventParUIValue::ValueChanged(),
                  &RynDeviationOperator::OnGlobalColorOption, 0);
    }
}

RynDeviationOperator::~RynDeviationOperator() {
    // Unsubscribing comes first: a colour event arriving after the display manager is released
    // would run UpdateDisplay on a null reference.
    UnsubscribeAll();
    m_deviationColorOption.Reset();
    m_displayManager.Reset();
}

void RynDeviationOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

void RynDeviationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kDeviationType, AddDeviationParameters, out,
                                                    u"RynDeviationOperator");
}

HevKrWString RynDeviationOperator::GetFeatureType() const { return HevKrWString(kDeviationType); }

HevKrFeatureInput* RynDeviationOperator::FindInput(const char16_t* name) const {
    return HevKrFindFeatureInput(GetParameterList(), name);
}

// ------------------------------------------------------------ analysis

int RynDeviationOperator::ComputeResults(int mode) {
    // A nonzero answer ends the run here, before the clearing, measuring and display below.
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    if (answer != 0) return answer;
    // The base version is called by name because the override would also redraw, and the single
    // UpdateDisplay at the end already covers that.
    HevKrAnalysisOperator::ClearResults();
    HevKrFeatureInput* input = FindInput(u"Input");
    HevKrFeatureInput* reference = FindInput(u"Reference");
    // Two flags keep "nothing was given" apart from "nothing was found". With no reference, asked
    // stays false and the note is quiet; with three references of which one measures, both are
    // true and it is quiet again.
    bool asked = false, measured = false;
    if (input && reference) {
        const std::vector<HevKrRefPtr<HevKrFeatureInfo>> inputs = input->GetFeatureInfos(false, true);
        // Only the first input takes part; further ones in the list are ignored.
        if (!inputs.empty() && inputs.front()) {
            for (const HevKrRefPtr<HevKrFeatureInfo>& other : reference->GetFeatureInfos(false, true)) {
                if (!other) continue;
                asked = true;
                if (HevKrRefPtr<HevKrAnalysisResultCurve> result = ComputePairResult(inputs.front().Get(), other.Get())) {
                    AddResult(ResultRef(result.Get()));
                    measured = true;
                }
            }
        }
    }
    // An object and references given, and not one sample found its foot:
    // the command line says so instead of showing nothing.
    if (asked && !measured) {
        m_note.Say("NothingMeasured", "ZorDeviationDlgWnd");
    } else {
        m_note.Quiet();
    }
    UpdateDisplay();
    return 0;
}

HevKrRefPtr<HevKrAnalysisResultCurve> RynDeviationOperator::ComputePairResult(const HevKrFeatureInfo* input,
                                                                             const HevKrFeatureInfo* reference) {
    HevKrParList* list = GetParameterList();
    if (!list || !input || !reference) return nullptr;
    // One visible partner is enough for a measurement, in line with GetResultVisibility, which
    // keeps a hidden item's result while another item is shown.
    if (!input->IsVisible() && !reference->IsVisible()) return nullptr;
    GraphSettings settings;
    // The dialog's range bounds what a stored analysis asks for (it keeps
    // both counts equal).
    settings.graphs = RynAnalysisSupport::BoundedCount(*list, u"NumberGraphs", 5, 100, "ZorDeviationDlgWnd");
    settings.points = RynAnalysisSupport::BoundedCount(*list, u"NumberPoints", 5, 100, "ZorDeviationDlgWnd");
    settings.directionU = list->GetBool(u"DirectionU");
    settings.directionV = list->GetBool(u"DirectionV");
    settings.normalDirection = list->GetBool(u"NormalDirection");
    settings.showMin = list->GetBool(u"ShowMin");
    // The start values are deliberately crossed, minimum above maximum. Both directions narrow the
    // same four variables, so the V pass continues from what the U pass found.
    double minValue = kDeviationRunningMinimum, maxValue = kDeviationRunningMaximum;
    Krx3DPoint minPoint, maxPoint;
    TopObjectList bases, tips;
    ComputeGraphs(input, reference, settings, bases, tips, minValue, minPoint, maxValue, maxPoint);
    // Polylines without a measured sample (every foot missed) are no
    // result: their extremes would be the running bounds, not distances.
    if (bases.empty() || maxValue < 0.0) return nullptr;
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    result->SetObject(input);
    result->SetSecondObject(reference);
    result->AddTopObjects(bases);
    result->AddGraph(bases, tips);
    // Teeth along a curve are drawn without the curve under them.
    if (input->GetObjectType() == 1) result->SetFirstDisplayFlag(false);
    // The minimum is the first mark and the maximum the second; UpdateResult and ComputeExtremes
    // read them back in that order.
    result->SetMarks(minValue, minPoint, maxValue, maxPoint);
    return result;
}

void RynDeviationOperator::ComputeGraphs(const HevKrFeatureInfo* input, const HevKrFeatureInfo* reference,
                                         const GraphSettings& settings, TopObjectList& bases, TopObjectList& tips,
                                         double& minValue, Krx3DPoint& minPoint, double& maxValue,
                                         Krx3DPoint& maxPoint) {
    if (!input || !reference) return;
    HevKrRefPtr<HevKrTopObject> inputTop = input->GetTopObject();
    HevKrRefPtr<HevKrTopObject> referenceTop = reference->GetTopObject();
    if (!inputTop || !referenceTop) return;
    // Pass 0 is U and pass 1 is V. Polylines of V are appended after those of U, so one result can
    // hold both sets.
    for (int direction = 0; direction < 2; ++direction) {
        if (!(direction == 0 ? settings.directionU : settings.directionV)) continue;
        HevKrTopObjectList samples, feet;
        // Mind the argument order: here each point precedes its value, whereas this method's own
        // parameters put the value first.
        if (ComputeDistancePolylines(inputTop.Get(), referenceTop.Get(), settings.graphs, settings.points, direction,
                                     settings.normalDirection, samples, feet, minPoint, minValue, maxPoint,
                                     maxValue) &&
            !samples.empty()) {
            // Samples and feet are appended together or not at all, so that bases and tips stay
            // matching lists for AddGraph.
            bases.insert(bases.end(), samples.begin(), samples.end());
            tips.insert(tips.end(), feet.begin(), feet.end());
        }
    }
    // The least distance is taken whether or not "Min" is shown now: the
    // label may be switched on later without a new measurement.
    const int inputKind = DeviationBodyKind(inputTop);
    const int referenceKind = DeviationBodyKind(referenceTop);
    if (inputKind != 1 && referenceKind != 1) {
        // Two surfaces: the least distance between them (0 where they
        // cross), not the least of the samples, which lie on iso-curves
        // that may all pass beside the crossing.
        Krx3DPoint at;
        double least = 0.0;
        // An equal distance also wins, which moves the label to the exact location. With a best
        // sample of 0.25 and surfaces that cross, least is 0.0 and replaces it. Should no sample
        // have been measured, the minimum may still drop here, but the maximum stays at -1.0 and
        // the caller discards the pair.
        if (LeastDistanceBetweenSurfaces(inputTop, referenceTop, at, least) && least <= minValue) {
            minValue = least;
            minPoint = at;
        }
        return;
    }
    if (inputKind == 1 && referenceKind == 1) {
        HevKrTopDistMinOperator closest(inputTop, referenceTop, GetJournal().Get());
        // On success the closest points replace the sampled minimum: (0,0,0) on the input and
        // (3,4,0) on the reference give 5. On failure the sampled value stays.
        if (closest.Execute()) {
            Krx3DPoint onInput, onReference;
            Krx3DVector firstTangent, secondTangent;
            closest.GetClosestPoints(onInput, onReference, firstTangent, secondTangent);
            minPoint = onInput;
            minValue = onInput.DistanceTo(onReference);
        }
    } else if (inputKind == 2 || referenceKind == 2) {
        // The crossing search takes the curve first, whichever of the two
        // is the input: a point where they meet lies on both.
        const bool curveFirst = inputKind == 1;
        // For a surface input and a curve reference curveFirst is false, so the reference is
        // passed first and the input second.
        HevKrTopIntersectBodyAtBody crossing(curveFirst ? inputTop : referenceTop,
                                             curveFirst ? referenceTop : inputTop, kDeviationCrossingTolerance,
                                             GetJournal().Get());
        HevKrRefPtr<HevKrTopObject> first;
        if (crossing.Execute()) crossing.GetResult(first);
        // Each stage may come up empty: no result, a result that is not a body, or a body without
        // vertices. All of them leave vertex null and the sampled minimum in force.
        auto* body = first ? dynamic_cast<HevKrTopBody*>(first.Get()) : nullptr;
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        if (body) body->GetVertices(vertices);
        auto* vertex = vertices.empty() ? nullptr : dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
        // Only the first vertex is used, so with several crossings one of them carries the label.
        // The distance is set to exactly 0.0 rather than computed, since the point counts as lying
        // on both objects.
        if (vertex) {
            vertex->GetPoint(minPoint);
            minValue = 0.0;
        }
    }
}

void RynDeviationOperator::ClearResults() {
    // The results must go before the redraw, which would otherwise draw them again.
    HevKrAnalysisOperator::ClearResults();
    m_extremesValid = false;
    UpdateDisplay();
}

bool RynDeviationOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    if (!object) return false;
    for (const char16_t* name : {u"Input", u"Reference"}) {
        HevKrFeatureInput* input = FindInput(name);
        if (input && input->IsReferenced(object)) return true;
    }
    return false;
}

HevKrWString RynDeviationOperator::GetColorParameterName() { return HevKrWString(u"DeviationColor"); }

bool RynDeviationOperator::GetResultVisibility(const HevKrFeatureInfo* object, bool visible) {
    if (visible) return true;
    if (!AcceptsObject(object)) return false;
    // The visible item may be in either list: with the input hidden and one reference shown, a
    // question about the input is answered with true.
    for (const char16_t* name : {u"Input", u"Reference"}) {
        HevKrFeatureInput* input = FindInput(name);
        if (!input) continue;
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
            if (info && info->IsVisible()) return true;
        }
    }
    return false;
}

void RynDeviationOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                        bool bySecondObject) {
    auto* existing = dynamic_cast<HevKrAnalysisResultCurve*>(result);
    if (!existing) return;
    HevKrRefPtr<HevKrFeatureInfo> updated = MakeResultReference(result, newObject, bySecondObject);
    // The flag tells which side of the pair was modified; the other side is taken from the stored
    // result.
    HevKrRefPtr<HevKrFeatureInfo> input = bySecondObject ? existing->GetObject() : updated;
    HevKrRefPtr<HevKrFeatureInfo> reference = bySecondObject ? updated : existing->GetSecondObject();
    // The new measurement goes into a separate result, so the existing one is not touched until
    // the computation has ended.
    HevKrRefPtr<HevKrAnalysisResultCurve> fresh = ComputePairResult(input.Get(), reference.Get());
    // The result keeps its place and display id; only its content follows.
    if (fresh) {
        existing->SetTopObjects(fresh->GetTopObjectList());
        TopObjectList bases, tips;
        fresh->GetGraph(bases, tips);
        existing->SetGraph(bases, tips);
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        fresh->GetFirstMark(minValue, minPoint);
        fresh->GetSecondMark(maxValue, maxPoint);
        existing->SetMarks(minValue, minPoint, maxValue, maxPoint);
    } else {
        // A pair that no longer measures is emptied, not removed, so a later update can fill the
        // same result again.
        existing->SetTopObjects(TopObjectList());
        TopObjectList bases, tips;
        if (existing->GetGraph(bases, tips)) existing->SetGraph(TopObjectList(), TopObjectList());
        existing->ClearMarks();
    }
    // Set in both cases, because the next update reads the unchanged side of the pair from here.
    existing->SetObject(input.Get());
    existing->SetSecondObject(reference.Get());
}

// ------------------------------------------------------------ display

void RynDeviationOperator::ApplyGlobalDeviationColor() {
    const HevKrColor global = RynAnalysisSupport::OptionColor(m_deviationColorOption.Get(), HevKrColor(255, 255, 0));
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"DeviationColor", global);
}

void RynDeviationOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    // Must run before DeviationColor is read below, so that own reflects whatever this call
    // stored.
    ApplyGlobalDeviationColor();
    // Drawn items and label texts are dropped together, which keeps GetLabels in step with the
    // screen.
    m_displayManager->ClearDisplay();
    m_labels.clear();
    const int style = list->GetInt(u"DisplayMode");
    const double scale = list->GetDouble(u"ScalingFactor");
    const bool showMin = list->GetBool(u"ShowMin");
    const bool showMax = list->GetBool(u"ShowMax");
    const bool individual = list->GetBool(u"IndColor");
    const HevKrColor own = RynAnalysisSupport::ListColor(*list, u"DeviationColor");
    const HevKrColor global = RynAnalysisSupport::OptionColor(m_deviationColorOption.Get(), HevKrColor(255, 255, 0));
    // Extremes of results no longer shown would label nothing: they go with
    // every display and come back with the results shown.
    m_extremesValid = false;
    bool displayed = false;
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        if (!curve) continue;
        curve->SetGraphScale(scale);
        curve->SetDisplayStyle(style);
        // The parameter list's colour applies only with IndColor on; otherwise the global option
        // decides.
        curve->SetColor(individual ? own : global);
        const HevKrRefPtr<HevKrFeatureInfo>& second = curve->GetSecondObject();
        // Teeth to a curve show their tip polyline only when scaled.
        if (second && second->GetObjectType() == 1) curve->SetSecondDisplayFlag(scale != 1.0);
        // The display was cleared above, so each pass stores a new id on the result.
        curve->SetDisplayId(m_displayManager->AddAnalysisCurve(curve));
        displayed = true;
    }
    if (displayed) {
        ComputeExtremes();
        if (m_extremesValid) {
            if (showMin) ShowMinLabel();
            if (showMax) ShowMaxLabel();
        }
    }
    // Redrawn even when no curve was added, so that items cleared above vanish from the screen.
    m_displayManager->RedrawDisplay();
}

void RynDeviationOperator::ComputeExtremes() {
    m_extremesValid = false;
    m_minValue = kNoDeviationExtreme;
    m_maxValue = -kNoDeviationExtreme;
    // Minimum and maximum may come from different pairs: marks 0.2 to 1.5 and 0.1 to 0.9 combine
    // to 0.1 and 1.5, each with its own point.
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        if (!curve || !curve->GetFirstMark(minValue, minPoint) || !curve->GetSecondMark(maxValue, maxPoint)) continue;
        // A curve that measured nothing keeps its marks' starting values
        // (the least above the greatest): no extreme to show.
        if (minValue > maxValue) continue;
        // The comparison is strict, so among equal values the earliest result keeps the label.
        if (minValue < m_minValue) {
            m_minValue = minValue;
            m_minPoint = minPoint;
        }
        if (maxValue > m_maxValue) {
            m_maxValue = maxValue;
            m_maxPoint = maxPoint;
        }
        m_extremesValid = true;
    }
}

void RynDeviationOperator::AddLabel(const char* prefix, double value, const Krx3DPoint& at) {
    // Four decimals are written: 1.23456 after the prefix "Min: " becomes "Min: 1.2346".
    const HevKrString text((std::string(prefix) + HevKrFormatC("%6.4f", value)).c_str());
    HevKrDisplayableText label(at, text);
    label.SetScreenOffset(20, -35);
    label.SetLeaderLine(true);
    m_displayManager->AddDisplayable(&label);
    HevKrDisplayablePoint marker(at);
    m_displayManager->AddDisplayable(&marker);
    m_labels.push_back(text);
}

void RynDeviationOperator::ShowMinLabel() { AddLabel("Min: ", m_minValue, m_minPoint); }

void RynDeviationOperator::ShowMaxLabel() { AddLabel("Max: ", m_maxValue, m_maxPoint); }

void RynDeviationOperator::OnGlobalAnalysisColorChanged() {
    // The display comes first because it passes the new global colour on to the parameter list
    // before the change is published.
    UpdateDisplay();
    PublishColorChange();
}

// A base name "Dev" with 10 points gives "Dev#10". The stored count is used as it is, without the
// limits applied when measuring.
HevKrWString RynDeviationOperator::GetDeviationName(const HevKrWString& baseName) {
    HevKrWString name = baseName;
    name += HevKrWString(u"#");
    name += HevKrWString(GetParameterList() ? GetParameterList()->GetInt(u"NumberPoints") : 10);
    return name;
}
