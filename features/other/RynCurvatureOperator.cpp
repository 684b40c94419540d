/*
 * Turns curvature combs into one curve result per analysed object and draws them with labels for
 * the smallest and largest radius. ComputeObjectCombs collects comb bases, tips and extremes, and
 * CreateResult stores them on a result, the extremes as its two marks. UpdateDisplay works from
 * the stored results alone: it sets scale, style and colour, reads the marks back through
 * ComputeExtremes and places the labels. A change of the global colour option arrives as an event
 * and ends in the same redraw. m_extremesValid drops whenever the results are cleared and comes
 * back with the next redraw that shows a curve.
 */
#include "features/other/RynCurvatureOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrCurvatureCombGeometry.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrDisplayable.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char16_t* kCurvatureTypeName = u"HevKrCurvature";
constexpr const char* kCurvatureMessages = "ZorCurvatureDlgWnd";
// Start value of the search for the smallest mark in ComputeExtremes and, negated, for the
// largest. Only marks strictly inside this range on both sides can replace the start values.
constexpr double kCurvatureNoMinimum = 99999999.99;
// The largest comb value the scale suggestion divides by.
constexpr double kCurvatureLargestScaled = 1000.0;

void AddCurvatureParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddIntParameter(list, u"Type", kStored, 3);
    f.AddBoolParameter(list, u"IndColor", kStored, false);
    const int yellow[3] = {255, 255, 0};
    f.AddIntArrayParameter(list, u"CurvatureColor", kStored, 3, yellow);
    f.AddIntArrayParameter(list, u"IndividualColor", kStored, 3, yellow);
    f.AddIntParameter(list, u"NumberPoints", kStored, 10);
    f.AddIntParameter(list, u"NumberGraphs", kStored, 3);
    f.AddBoolParameter(list, u"DirectionU", kStored, true);
    f.AddBoolParameter(list, u"DirectionV", kStored, false);
    f.AddIntParameter(list, u"AddOnMode", kStored, 0);
    f.AddBoolParameter(list, u"SuggestScale", kStored, false);
    // UpdateDisplay draws with this factor alone. The two below receive a suggested scale beside
    // it, one for "AddOnMode" 1 and the other for the remaining modes.
    f.AddDoubleParameter(list, u"ScalingFactor", kStored, 1000.0);
    f.AddDoubleParameter(list, u"RadiusScalingFactor", kStored, 1.0);
    f.AddDoubleParameter(list, u"CurvatureScalingFactor", kStored, 1000.0);
    f.AddIntParameter(list, u"DisplayMode", kStored, 2);
    f.AddBoolParameter(list, u"Invert", kStored, false);
}

}  // namespace

// The display manager has to exist before the body runs, because UpdateDisplay uses it without a
// null check.
RynCurvatureOperator::RynCurvatureOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptReplacements(true);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_globalColor = options->GetOption(HevKrWString(u"GlobalColorCurvatures"));
    }
    // An option that was not found leaves nothing to listen to, so no handler is installed.
    if (m_globalColor) {
        Subscribe(m_globalColor.Get(), HevKrEventParUIValue::ValueChanged(), &RynCurvatureOperator::OnGlobalColorOption,
                  0);
    }
}

// The handler is a member of this object, so it has to be unsubscribed before the members go; a
// later option change would otherwise call into a destroyed operator.
RynCurvatureOperator::~RynCurvatureOperator() { UnsubscribeAll(); }

void RynCurvatureOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

void RynCurvatureOperator::OnGlobalAnalysisColorChanged() {
    // The redraw comes first because it runs ApplyGlobalCurvatureColor, so the parameter list is
    // brought up to date before the change is published.
    UpdateDisplay();
    PublishColorChange();
}

void RynCurvatureOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kCurvatureTypeName, AddCurvatureParameters, out,
                                                    u"RynCurvatureOperator");
}

HevKrWString RynCurvatureOperator::GetFeatureType() const { return HevKrWString(kCurvatureTypeName); }

HevKrWString RynCurvatureOperator::GetColorParameterName() { return HevKrWString(u"CurvatureColor"); }

// ------------------------------------------------------------ analysis

int RynCurvatureOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    // An answer other than 0 from the base ends the build here, before the present results are
    // cleared.
    if (answer != 0) return answer;
    // The base version is called by name: the override in this class would also redraw, and the
    // display is to be refreshed just once, after the new results are in.
    HevKrAnalysisOperator::ClearResults();
    m_extremesValid = false;
    RynAnalysisSupport::AddInputResults(*this);
    UpdateDisplay();
    return 0;
}

// Redraws at once, so that combs and labels of the dropped results leave the display as well. The
// analysed box is kept.
void RynCurvatureOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    m_extremesValid = false;
    UpdateDisplay();
}

bool RynCurvatureOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    return RynAnalysisSupport::InputHolds(GetParameterList(), object);
}

// Runs U (0) and then V (1) and appends both to the same lists, which are not emptied here, so
// callers pass them in empty. The extremes are written only when a direction makes combs; on false
// from empty lists they are as the caller set them.
bool RynCurvatureOperator::ComputeObjectCombs(const HevKrRefPtr<HevKrTopObject>& object,
                                              HevKrAnalysisResultCurve::TopObjectList& bases,
                                              HevKrAnalysisResultCurve::TopObjectList& tips, double& minValue,
                                              Krx3DPoint& minPoint, double& maxValue, Krx3DPoint& maxPoint) {
    HevKrParList* list = GetParameterList();
    if (!list || !object) return false;
    const int type = list->GetInt(u"Type");
    const int addOn = list->GetInt(u"AddOnMode");
    // The dialog's ranges bound what a stored analysis asks for.
    const int graphs = RynAnalysisSupport::BoundedCount(*list, u"NumberGraphs", 1, 100, kCurvatureMessages);
    const int points = RynAnalysisSupport::BoundedCount(*list, u"NumberPoints", 5, 100, kCurvatureMessages);
    const bool directions[2] = {list->GetBool(u"DirectionU"), list->GetBool(u"DirectionV")};
    for (int direction = 0; direction < 2; ++direction) {
        if (!directions[direction]) continue;
        HevKrTopObjectList madeBases, madeTips;
        CombExtremes extremes;
        ComputeCurvatureCombs({object}, type, addOn, graphs, points, direction, GetSymmetryMode() != 0,
                              GetSymmetryPlane(), madeBases, madeTips, extremes);
        // Skipping here keeps an empty direction from overwriting good extremes: when U makes
        // combs and V none, the values of U stand.
        if (madeBases.empty()) continue;
        bases.insert(bases.end(), madeBases.begin(), madeBases.end());
        tips.insert(tips.end(), madeTips.begin(), madeTips.end());
        // The extremes are those of the last direction that made combs.
        minValue = extremes.minimum;
        minPoint = Krx3DPoint(extremes.minX, extremes.minY, extremes.minZ);
        maxValue = extremes.maximum;
        maxPoint = Krx3DPoint(extremes.maxX, extremes.maxY, extremes.maxZ);
    }
    // With both directions switched off the loop adds nothing, so the object counts as having no
    // comb.
    return !bases.empty();
}

// Null means that the object gives no topology or no comb in the chosen directions. The second
// argument has no influence on the result.
HevKrAnalysisOperator::ResultRef RynCurvatureOperator::CreateResult(const HevKrFeatureInfo* object, bool) {
    if (!object) return nullptr;
    HevKrRefPtr<HevKrTopObject> top;
    if (!object->MakeTopObject(top) || !top) return nullptr;
    Krx3DBox box;
    top->GetBoundingBox(box);
    if (!box.IsEmpty()) m_analysisBox.Union(box);  // the analysed box only grows
    HevKrAnalysisResultCurve::TopObjectList bases, tips;
    double minValue = 0.0, maxValue = 0.0;
    Krx3DPoint minPoint, maxPoint;
    if (!ComputeObjectCombs(top, bases, tips, minValue, minPoint, maxValue, maxPoint)) return nullptr;
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    result->SetObject(object);
    result->AddTopObjects(bases);
    // The bases go in twice: above as objects of the result, here as the feet of the comb whose
    // ends are the tips.
    result->AddGraph(bases, tips);
    // A curve carries its comb itself: the bases are not drawn again.
    if (object->GetObjectType() == 1) result->SetFirstDisplayFlag(false);
    // The first mark is the smallest value and the second the largest. ComputeExtremes and
    // UpdateResult read them back in this order.
    result->SetMarks(minValue, minPoint, maxValue, maxPoint);
    return result;
}

void RynCurvatureOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                        bool bySecondObject) {
    // Declared at this level so that whatever the helper stores in it lives as long as the bare
    // pointer taken below.
    ResultRef made;
    HevKrAnalysisResultCurve* fresh =
        RynAnalysisSupport::RefreshCurveResult(*this, result, newObject, bySecondObject, made);
    if (!fresh) return;
    // A fresh result is made only for a curve result.
    auto* existing = static_cast<HevKrAnalysisResultCurve*>(result);
    double minValue = 0.0, maxValue = 0.0;
    Krx3DPoint minPoint, maxPoint;
    // The marks are replaced as a pair or not at all. Nothing is redrawn here; the labels follow
    // with the next UpdateDisplay.
    if (fresh->GetFirstMark(minValue, minPoint) && fresh->GetSecondMark(maxValue, maxPoint)) {
        existing->SetMarks(minValue, minPoint, maxValue, maxPoint);
    }
}

// ------------------------------------------------------------ display

void RynCurvatureOperator::ApplyGlobalCurvatureColor() {
    const HevKrColor global = RynAnalysisSupport::OptionColor(m_globalColor.Get(), HevKrColor(255, 255, 0));
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"CurvatureColor", global);
}

void RynCurvatureOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    // Has to run before "CurvatureColor" is read below, since it may store the global colour
    // there.
    ApplyGlobalCurvatureColor();
    m_displayManager->ClearDisplay();
    m_labels.clear();
    const int style = list->GetInt(u"DisplayMode");
    const double scale = list->GetDouble(u"ScalingFactor");
    const int mode = list->GetInt(u"AddOnMode");
    const bool suggest = list->GetBool(u"SuggestScale");
    const bool invert = list->GetBool(u"Invert");
    const bool individual = list->GetBool(u"IndColor");
    const HevKrColor own = RynAnalysisSupport::ListColor(*list, u"CurvatureColor");
    const HevKrColor color =
        individual ? own : RynAnalysisSupport::OptionColor(m_globalColor.Get(), HevKrColor(255, 255, 0));
    bool shown = false;
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        if (!curve) continue;
        curve->SetGraphSetting(invert);
        curve->SetGraphScale(scale);
        curve->SetDisplayStyle(style);
        curve->SetColor(color);
        curve->SetDisplayId(m_displayManager->AddAnalysisCurve(curve));
        shown = true;
    }
    // Hidden curves do not count towards the extremes. With none shown this is skipped and
    // m_extremesValid may still be true from an earlier pass, which is why the next condition
    // tests shown too.
    if (shown) ComputeExtremes();
    if (!GetResults().empty() && m_extremesValid && shown) {
        // Straight combs only (largest value 0) give no scale: the request
        // waits and the factor stays.
        if (suggest && m_maxValue > 0.0) {
            Krx3DPoint lo, hi;
            m_analysisBox.GetMin(lo);
            m_analysisBox.GetMax(hi);
            // The largest comb value times the factor gives a tenth of the box diagonal. With a
            // diagonal of 200 and a largest value of 0.05 the factor is 20 / 0.05 = 400; a largest
            // value of 4000 is cut to 1000 and gives 0.02.
            const double s = 0.1 * lo.DistanceTo(hi) / std::min(kCurvatureLargestScaled, m_maxValue);
            list->SetDouble(mode == 1 ? u"RadiusScalingFactor" : u"CurvatureScalingFactor", s);
            list->SetDouble(u"ScalingFactor", s);
            // Switched off before the change is published and the display rebuilt: a nested redraw
            // that still found the request would suggest again and recurse without end.
            list->SetBool(u"SuggestScale", false);
            list->PublishModify();
            UpdateDisplay();
            // The nested call has already drawn curves and labels at the new scale; going on would
            // add the labels twice.
            return;
        }
        ShowMinRadiusLabel(mode);
        ShowMaxRadiusLabel(mode);
    }
    m_displayManager->RedrawDisplay();
}

void RynCurvatureOperator::ComputeExtremes() {
    m_minValue = kCurvatureNoMinimum;
    m_maxValue = -kCurvatureNoMinimum;
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        if (!curve || !curve->GetFirstMark(minValue, minPoint) || !curve->GetSecondMark(maxValue, maxPoint)) continue;
        // The strict comparison lets the first result keep its point when several share the same
        // value.
        if (minValue < m_minValue) {
            m_minValue = minValue;
            m_minPoint = minPoint;
        }
        if (maxValue > m_maxValue) {
            m_maxValue = maxValue;
            m_maxPoint = maxPoint;
        }
    }
    m_extremesValid = true;
}

void RynCurvatureOperator::AddLabel(const char* prefix, double value, const Krx3DPoint& at) {
    const HevKrString text((std::string(prefix) + RynAnalysisSupport::RadiusLabelText("%7.2f", value)).c_str());
    HevKrDisplayableText label(at, text);
    label.SetDepthMode(0);
    label.SetScreenOffset(20, -35);
    label.SetLeaderLine(true);
    m_displayManager->AddDisplayable(&label);
    HevKrDisplayablePoint marker(at);
    marker.SetDepthMode(0);
    m_displayManager->AddDisplayable(&marker);
    // Kept in step with the display: UpdateDisplay empties this list together with the display
    // manager, and the "Min R" text is added before "Max R".
    m_labels.push_back(text);
}

// Only the curvature comb (0) and the radius comb (1) have a radius to show:
// any other comb mode gets no label.
void RynCurvatureOperator::ShowMinRadiusLabel(int mode) {
    // Radius is the reciprocal of curvature, so the smallest radius sits where the comb value is
    // largest: a curvature of 0.05 means a radius of 20.
    if (mode == 0) {
        AddLabel("Min R: ", RynAnalysisSupport::RadiusOfCurvature(m_maxValue), m_maxPoint);
    } else if (mode == 1) {
        // A radius comb grows with the radius, so here the smallest value and its own point are
        // taken.
        AddLabel("Min R: ", RynAnalysisSupport::RadiusOfRadiusComb(m_minValue, m_maxValue), m_minPoint);
    }
}

// Mirror image of ShowMinRadiusLabel: the curvature comb uses the smallest value and its point,
// the radius comb the largest.
void RynCurvatureOperator::ShowMaxRadiusLabel(int mode) {
    if (mode == 0) {
        AddLabel("Max R: ", RynAnalysisSupport::RadiusOfCurvature(m_minValue), m_minPoint);
    } else if (mode == 1) {
        AddLabel("Max R: ", RynAnalysisSupport::RadiusOfRadiusComb(m_maxValue, m_maxValue), m_maxPoint);
    }
}

// ------------------------------------------------------------ names

HevKrWString RynCurvatureOperator::GetCurvatureName(const HevKrWString& baseName) {
    HevKrParList* list = GetParameterList();
    const bool u = list && list->GetBool(u"DirectionU");
    const bool v = list && list->GetBool(u"DirectionV");
    // With U and V on, base name "Comb" and 3 graphs the name becomes "UV-Comb#3".
    HevKrWString name(u && v ? u"UV-" : u ? u"U-" : v ? u"V-" : u"");
    name += baseName;
    name += HevKrWString(u"#");
    // Without a parameter list the count falls back to 3, the template's default for
    // "NumberGraphs".
    name += HevKrWString(list ? list->GetInt(u"NumberGraphs") : 3);
    return name;
}
