/*
 * Cuts the analysed objects with a set of planes and shows the cut curves, on request with combs
 * and labels for their extreme values. ComputeResults lays out m_planes, CreateResult cuts one
 * object with each of them through SectionObject, and UpdateDisplay draws the results and reduces
 * their marks to one smallest and one largest value. m_planes and m_analysisBox are shared by
 * these steps: CreateResult widens the box and lays the planes out again when an object reaches
 * beyond it. The settings are read from the parameter list by name at each step, so the planes
 * have to be recomputed after the list has changed.
 */
#include "features/other/RynSectionOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "operators/base/HevKrSectionGeometry.h"
#include "features/surface/RynCurveThroughPoints.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/curves/KrxCurve.h"
#include "model/document/HevKrDisplayable.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSectionMessages = "ZorSectionDlgWnd";

constexpr const char16_t* kTypeName = u"HevKrSection";
// Start value for the search in ComputeExtremes, positive for the minimum and negated for the
// maximum, so that the first ordinary mark replaces both.
constexpr double kNoMinimum = 99999999.99;

// The callback that fills the template. The methods below look these names up as strings, so a
// name changed here has to change there too.
void AddSectionParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Input", kInput, false, false, false, false);
    f.AddBoolParameter(list, u"InputAll", kInput, true);
    f.AddBoolParameter(list, u"Hidden", kInput, false);
    f.AddFeatureInput(list, u"SelectPosition", kInput, false, false, false, false);
    f.AddFeatureInput(list, u"Position1", kInput, false, false, false, false);
    f.AddFeatureInput(list, u"Position2", kInput, false, false, false, false);
    f.AddFeatureInput(list, u"Position3", kInput, false, false, false, false);
    f.AddBoolParameter(list, u"TrueSection", kInput, false);
    f.AddBoolParameter(list, u"IndColor", kInput, false);
    const int yellow[3] = {255, 255, 0};
    f.AddIntArrayParameter(list, u"SectionColor", kInput, 3, yellow);
    f.AddIntArrayParameter(list, u"IndividualColor", kInput, 3, yellow);
    f.AddBoolParameter(list, u"XType", kInput, true);
    f.AddBoolParameter(list, u"YType", kInput, false);
    f.AddBoolParameter(list, u"ZType", kInput, false);
    // Chooses the layout in ComputePlanes and AppendAxisPlanes. 0 spreads "Number" planes over the
    // box, 2 puts one plane at "Position", 3 follows "Direction" or the guide curves, and other
    // values put planes at multiples of the axis distance.
    f.AddIntParameter(list, u"SectionType", kInput, 0);
    f.AddIntParameter(list, u"Number", kInput, 1);
    f.AddDoubleParameter(list, u"XDistance", kInput, 100.0, kLength);
    f.AddDoubleParameter(list, u"YDistance", kInput, 100.0, kLength);
    f.AddDoubleParameter(list, u"ZDistance", kInput, 100.0, kLength);
    f.AddDoubleParameter(list, u"Distance", kInput, 100.0, kLength);
    f.AddDoubleParameter(list, u"Position", kInput, 0.0);
    f.AddBoolParameter(list, u"ShowAddOn", kInput, false);
    // 0 is the curvature comb, 1 the radius comb and 2 the comb against the scan reference. The
    // label methods and the choice of the scaling factor depend on these values.
    f.AddIntParameter(list, u"AddOnMode", kInput, 0);
    f.AddBoolParameter(list, u"SuggestScale", kInput, false);
    // The display draws with this factor. A suggested scale is stored here and also in the factor
    // of its own comb kind, one of the next two.
    f.AddDoubleParameter(list, u"ScalingFactor", kInput, 1000.0);
    f.AddDoubleParameter(list, u"RadiusScalingFactor", kInput, 1.0);
    f.AddDoubleParameter(list, u"CurvatureScalingFactor", kInput, 1000.0);
    f.AddDoubleParameter(list, u"ScanScaling", kInput, 1.0);
    f.AddFeatureInput(list, u"SelectScanReference", kInput, false, false, false, false);
    f.AddFrameParameter(list, u"Direction", kInput, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddBoolParameter(list, u"Clipping", kInput, false);
    f.AddBoolParameter(list, u"RunCreateCurves", kInput, false);
    f.AddIntParameter(list, u"DisplayMode", kInput, 2);
    f.AddBoolParameter(list, u"Invert", kInput, false);
}

// The colour of a global option of three ints; fallback when missing.
HevKrColor OptionColor(const char16_t* key, const HevKrColor& fallback) {
    // The option is looked up at each call, so a redraw takes the current colour without a cached
    // copy to refresh. Both the options and the single option may be null.
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    HevKrRefPtr<HevKrParUIValue> option = options ? options->GetOption(HevKrWString(key)) : nullptr;
    return RynAnalysisSupport::OptionColor(option.Get(), fallback);
}

// Rounding half away from zero.
int RoundHalfAway(double value) { return static_cast<int>(value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5)); }

}  // namespace

RynSectionOperator::RynSectionOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    // Agrees with the default of "InputAll". A list with another value takes effect through
    // UpdateInputMode.
    SetAllObjectsOfKind(true);
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    // The list is dropped at the end of the constructor; the call is made so that the template is
    // registered.
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_sectionColorOption = options->GetOption(HevKrWString(u"GlobalColorSections"));
        m_sectionMeshColorOption = options->GetOption(HevKrWString(u"GlobalColorSectionsMesh"));
    }
    // Both colours lead to the same handler. An option that was not found is null and gets no
    // subscription.
    for (const HevKrRefPtr<HevKrParUIValue>& option : {m_sectionColorOption, m_sectionMeshColorOption}) {
        if (option) {
            Subscribe(option.Get(), HevKrEventParUIValue::ValueChanged(), &RynSectionOperator::OnGlobalColorOption, 0);
        }
    }
}

// The subscriptions call a member function of this object, so they have to end before it does.
RynSectionOperator::~RynSectionOperator() { UnsubscribeAll(); }

void RynSectionOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

void RynSectionOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kTypeName, AddSectionParameters, out, u"RynSectionOperator");
}

HevKrWString RynSectionOperator::GetFeatureType() const { return HevKrWString(kTypeName); }

HevKrFeatureInput* RynSectionOperator::FindInput(const char16_t* name) const {
    return HevKrFindFeatureInput(GetParameterList(), name);
}

// ------------------------------------------------------------ analysis

int RynSectionOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    if (answer != 0) return answer;
    // The base version is named because the override would also update the display, which is done
    // once, further down.
    HevKrAnalysisOperator::ClearResults();
    // Has to come before the first CreateResult, which cuts with whatever m_planes holds at that
    // moment.
    ComputePlanes();
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    if (IsAllObjectsOfKind()) {
        HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
        iterator.Reset(false, false);
        auto info = HevKrMakeRef<HevKrFeatureInfo>();
        for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
            // Each entry is a copy of its own, since the iterator writes the next object into the
            // same info. No kind or visibility is checked here: CreateResult turns away what is
            // not to be cut.
            objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(*info));
        }
    } else if (HevKrFeatureInput* input = FindInput(u"Input")) {
        input->GetFeatureInfos(objects, false, true);
    }
    // Lowered before the objects are cut. SectionObject raises it for each piece without a comb,
    // and the note is quieted only if it is still down after the last object.
    m_combMissed = false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        // Null stands for an object that is of another kind, hidden, without topology or missed by
        // all planes; none of these gets an entry.
        if (ResultRef result = CreateResult(object.Get(), false)) AddResult(result);
    }
    // Every piece combed: what was said about pieces without a comb is past.
    if (!m_combMissed) m_note.Quiet();
    UpdateDisplay();
    HevKrParList* list = GetParameterList();
    if (list && list->GetBool(u"RunCreateCurves")) {
        for (const ResultRef& result : GetResults()) {
            auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
            // The sections of mesh objects are shown but give no document curves.
            if (!curve || (result->GetObject() && result->GetObject()->IsMesh())) continue;
            CreateDocumentCurves(curve->GetTopObjectList());
        }
        // The request is taken back once it is served; left on, the next run would create the same
        // curves again.
        list->SetBool(u"RunCreateCurves", false);
        list->PublishModify();
    }
    return 0;
}

void RynSectionOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    // UpdateDisplay does not call ComputeExtremes when there are no results, so the extremes of
    // the removed ones have to be invalidated here.
    m_extremesValid = false;
    UpdateDisplay();
}

bool RynSectionOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    // In this mode the object is not looked at, so even null is accepted.
    if (IsAllObjectsOfKind()) return true;
    HevKrFeatureInput* input = FindInput(u"Input");
    return input && object && input->IsReferenced(object);
}

void RynSectionOperator::UpdateInputMode() {
    // Without a list the mode stays as it is. This has to run after "InputAll" changes, because
    // the loops over the objects ask the operator's mode and not the list.
    if (GetParameterList()) SetAllObjectsOfKind(GetParameterList()->GetBool(u"InputAll"));
}

HevKrWString RynSectionOperator::GetColorParameterName() { return HevKrWString(u"SectionColor"); }

bool RynSectionOperator::GetResultVisibility(const HevKrFeatureInfo* object, bool visible) {
    // The cases narrow down in order. An object outside the input list follows "Hidden" alone, and
    // a referenced object that is visible is shown. What is left is shown if it is a mesh, and
    // otherwise follows "Hidden". With "Hidden" off, a hidden mesh therefore gives true and a
    // hidden surface false.
    if (visible) return true;
    const bool hidden = GetParameterList() && GetParameterList()->GetBool(u"Hidden");
    if (!IsAllObjectsOfKind()) {
        HevKrFeatureInput* input = FindInput(u"Input");
        if (!input || !object || !input->IsReferenced(object)) return hidden;
        if (object->IsVisible()) return true;
    }
    if (object) {
        HevKrRefPtr<HevKrTopObject> top = object->GetTopObject();
        auto* body = top ? dynamic_cast<HevKrTopBody*>(top.Get()) : nullptr;
        if (body && body->IsMesh()) return true;
    }
    return hidden;
}

HevKrAnalysisOperator::ResultRef RynSectionOperator::CreateResult(const HevKrFeatureInfo* object, bool) {
    HevKrParList* list = GetParameterList();
    if (!object || !list || object->GetObjectType() != 2) return nullptr;
    // A hidden object is cut only if it is a mesh or if "Hidden" is on, in line with
    // GetResultVisibility.
    if (!object->IsVisible() && !object->IsMesh() && !list->GetBool(u"Hidden")) return nullptr;
    HevKrRefPtr<HevKrTopObject> top = object->GetTopObject();
    if (!top) return nullptr;
    Krx3DBox box;
    top->GetBoundingBox(box);
    if (!box.IsEmpty()) {
        Krx3DPoint lo, hi, boxLo, boxHi;
        box.GetMin(lo);
        box.GetMax(hi);
        m_analysisBox.GetMin(boxLo);
        m_analysisBox.GetMax(boxHi);
        // An empty analysis box counts as exceeded, so the first object with an extent sets it.
        // Otherwise one side is enough: with a box from 0 to 100 in x, an object reaching 120 is
        // outside.
        bool outside = m_analysisBox.IsEmpty();
        for (int i = 0; i < 3 && !outside; ++i) {
            outside = lo[i] < boxLo[i] || hi[i] > boxHi[i];
        }
        if (outside) {
            // Done before the loop over m_planes, since ComputePlanes clears and refills that
            // vector. In section type 3 ComputePlanes returns before it measures the box, so this
            // union is what gives UpdateDisplay a diagonal for the suggested scale.
            m_analysisBox.Union(box);
            ComputePlanes();
        }
    }
    const int mode = list->GetInt(u"AddOnMode");
    const bool showAddOn = list->GetBool(u"ShowAddOn");
    HevKrRefPtr<HevKrTopObject> scan;
    if (showAddOn && mode == 2) {
        HevKrFeatureInput* reference = FindInput(u"SelectScanReference");
        // Only the first item of the reference is used. Without one, scan stays null and the
        // section is made all the same.
        if (reference && reference->GetBRepAccessCount() > 0) scan = reference->GetTopObject(0);
    }
    HevKrRefPtr<HevKrSectionAnalysisResultCurve> result;
    for (const KrxMatPlane& plane : m_planes) {
        // Fresh for each plane: SectionObject appends to the vectors and sets the values only when
        // there is a comb.
        std::vector<HevKrRefPtr<HevKrTopObject>> curves, bases, tips;
        bool meshFlag = false, hasExtremes = false;
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        SectionObject(plane, top, scan.Get(), showAddOn, mode, curves, bases, tips, meshFlag, minValue, minPoint,
                      maxValue, maxPoint, hasExtremes);
        if (curves.empty()) continue;
        // Created with the first plane that cuts the object, so an object missed by all planes
        // returns null. The mesh flag of that first cut holds for the whole result.
        if (!result) {
            result = HevKrMakeRef<HevKrSectionAnalysisResultCurve>();
            result->SetObject(object);
            result->isMeshSection = meshFlag;
        }
        result->AddTopObjects(curves);
        result->SetFirstDisplayFlag(true);
        if (showAddOn && !tips.empty()) {
            // In mode 2 the comb stands on the bases returned with it, in the other modes on the
            // section curves themselves.
            result->AddGraph(mode == 2 ? bases : curves, tips);
            if (hasExtremes) {
                double oldMin = 0.0, oldMax = 0.0;
                Krx3DPoint oldMinPoint, oldMaxPoint;
                // The marks of the earlier planes are merged with those of this one. Old marks 0.2
                // and 5 with new ones 0.1 and 4 give 0.1 and 5. Each value takes its point along,
                // and on a tie the earlier point stays.
                if (result->GetFirstMark(oldMin, oldMinPoint) && result->GetSecondMark(oldMax, oldMaxPoint)) {
                    if (oldMin <= minValue) {
                        minValue = oldMin;
                        minPoint = oldMinPoint;
                    }
                    if (oldMax >= maxValue) {
                        maxValue = oldMax;
                        maxPoint = oldMaxPoint;
                    }
                }
                result->SetMarks(minValue, minPoint, maxValue, maxPoint);
            }
        }
    }
    return result;
}

void RynSectionOperator::SectionObject(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopObject>& object,
                                       const HevKrTopObject* scanReference, bool showAddOn, int addOnMode,
                                       std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                                       std::vector<HevKrRefPtr<HevKrTopObject>>& combBases,
                                       std::vector<HevKrRefPtr<HevKrTopObject>>& combTips, bool& meshFlag,
                                       double& minValue, Krx3DPoint& minPoint, double& maxValue,
                                       Krx3DPoint& maxPoint, bool& hasExtremes) {
    // Cuts one object with one plane and appends to the caller's vectors. The extremes are
    // overwritten rather than merged, and only if comb bases were made; combining them over
    // several planes is left to CreateResult.
    std::vector<unsigned char> meshFlags;
    HevKrTopObjectList bases, tips;
    CombExtremes extremes;
    std::vector<SectionCombMiss> misses;
    const HevKrTopObjectList made =
        ComputeSectionCurves({object}, plane, meshFlags, showAddOn, addOnMode, scanReference, GetSymmetryMode() != 0,
                             GetSymmetryPlane(), bases, tips, extremes, &misses);
    // A piece shown without its comb is said, with where it runs and why.
    for (const SectionCombMiss& miss : misses) {
        // The last text also covers any reason not tested before it.
        const char* reason = miss.reason == SectionCombMiss::kNoNurbsForm ? "CombNoNurbsForm"
                             : miss.reason == SectionCombMiss::kNoNormal  ? "CombNoNormal"
                             : miss.reason == SectionCombMiss::kNoMeshHit ? "CombNoMeshHit"
                                                                          : "CombTooFewPoints";
        HevKrWString why;
        FormatNlsText(HevKrString(kSectionMessages), HevKrString(reason), nullptr, 0, why);
        const auto point = [](const ON_3dPoint& p) {
            return HevKrWString(p.x, "%.3f") + HevKrWString(u", ") + HevKrWString(p.y, "%.3f") + HevKrWString(u", ") +
                   HevKrWString(p.z, "%.3f");
        };
        m_note.Say("CombMissing", kSectionMessages, {point(miss.start), point(miss.end), why});
        // Keeps ComputeResults from quieting the note that was just given.
        m_combMissed = true;
    }
    // The plane gave no curve. The outputs stay untouched, and CreateResult goes on to the next
    // plane on seeing an empty vector.
    if (made.empty()) return;
    curves.insert(curves.end(), made.begin(), made.end());
    // Only one object is handed over, so the first flag speaks for all of its curves.
    meshFlag = !meshFlags.empty() && meshFlags.front() != 0;
    if (!bases.empty()) {
        combBases.insert(combBases.end(), bases.begin(), bases.end());
        combTips.insert(combTips.end(), tips.begin(), tips.end());
        minValue = extremes.minimum;
        minPoint = Krx3DPoint(extremes.minX, extremes.minY, extremes.minZ);
        maxValue = extremes.maximum;
        maxPoint = Krx3DPoint(extremes.maxX, extremes.maxY, extremes.maxZ);
        hasExtremes = true;
    }
}

void RynSectionOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                      bool bySecondObject) {
    auto* existing = dynamic_cast<HevKrAnalysisResultCurve*>(result);
    if (!existing) return;
    HevKrRefPtr<HevKrFeatureInfo> reference = MakeResultReference(result, newObject, bySecondObject);
    // The object is cut anew with the present m_planes, which are laid out again only if it
    // exceeds the analysis box. A null answer, for example for an object moved clear of all
    // planes, leaves the existing result without curves instead of removing it.
    ResultRef made = CreateResult(reference.Get(), false);
    auto* fresh = made ? dynamic_cast<HevKrAnalysisResultCurve*>(made.Get()) : nullptr;
    // The result keeps its place and display id; only its content follows.
    existing->SetTopObjects(fresh ? fresh->GetTopObjectList() : HevKrAnalysisResultCurve::TopObjectList());
    if (fresh && fresh->HasGraph()) {
        HevKrAnalysisResultCurve::TopObjectList bases, tips;
        fresh->GetGraph(bases, tips);
        existing->SetGraph(bases, tips);
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        if (fresh->GetFirstMark(minValue, minPoint) && fresh->GetSecondMark(maxValue, maxPoint)) {
            existing->SetMarks(minValue, minPoint, maxValue, maxPoint);
        }
    }
    existing->SetObject(reference.Get());
}

// ------------------------------------------------------------ plane layout

Krx3DBox RynSectionOperator::GetAnalysedObjectsBox() {
    Krx3DBox box;
    // Objects without topology are passed over, so one of them does not spoil the box of the
    // others.
    auto add = [&box](const HevKrRefPtr<HevKrTopObject>& top) {
        if (!top) return;
        Krx3DBox one;
        top->GetBoundingBox(one);
        box.Union(one);
    };
    if (IsAllObjectsOfKind()) {
        HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
        iterator.Reset(false, false);
        HevKrFeatureInfo info;
        for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
            // Here hidden objects do not stretch the layout, whereas the objects of the input list
            // count whether visible or not.
            if (info.GetObjectType() == 2 && info.IsVisible()) add(info.GetTopObject());
        }
    } else if (HevKrFeatureInput* input = FindInput(u"Input")) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
            if (info) add(info->GetTopObject());
        }
    }
    return box;
}

// Turns the section type into positions on one axis and then into planes across it. Only the
// coordinate on that axis is set in the origin, because any point of a plane can serve as its
// origin. The parameter list is not tested for null here; ComputePlanes has done that.
void RynSectionOperator::AppendAxisPlanes(const Krx3DVector& axis, int coordinate, double distance,
                                          int sectionType, const Krx3DPoint& lo, const Krx3DPoint& hi) {
    HevKrParList* list = GetParameterList();
    std::vector<double> values;
    const double a = lo[coordinate];
    const double b = hi[coordinate];
    if (sectionType == 0) {
        const int n = std::min(list->GetInt(u"Number"), kMaxPlanesPerAxis);
        // Dividing by n + 1 keeps the planes off both ends of the box, where they would only touch
        // the objects. A box from 0 to 100 with 4 planes gives a step of 20 and the positions 20,
        // 40, 60 and 80. For a count of 0 or less the loop does not run.
        const double step = (b - a) / (n + 1);
        for (int k = 1; k <= n; ++k) values.push_back(a + k * step);
    } else if (sectionType == 2) {
        values.push_back(list->GetDouble(u"Position"));
    } else {
        // Written as a negation so that a distance that is not a number is refused together with 0
        // and negative ones.
        if (!(distance > 0.0)) return;
        // The positions are multiples of the distance counted from the world origin, so they stay
        // put when the box grows. For a box from -250 to 130 and a distance of 100, start is -200,
        // end is 100 and count is 300 / 100 + 1 = 4: -200, -100, 0 and 100. Truncation goes
        // towards zero, so a box starting at 50 begins with a plane at 0, in front of it.
        const double start = std::trunc(a / distance) * distance;
        const double end = std::trunc(b / distance) * distance;
        const double count = std::trunc(std::trunc(end - start) / distance) + 1.0;
        // A very small distance can push the quotient to infinity, and converting that to int is
        // undefined. For the same reason the limit is applied to the double, before the cast.
        if (!std::isfinite(count)) return;
        const int n = static_cast<int>(std::min<double>(count, kMaxPlanesPerAxis));
        for (int k = 0; k < n; ++k) values.push_back(start + k * distance);
    }
    for (double v : values) {
        if (!std::isfinite(v)) continue;  // a position that is not a number cuts nothing
        KrxMatPlane plane;
        plane.SetNormal(axis);
        Krx3DPoint origin(0.0, 0.0, 0.0);
        origin[coordinate] = v;
        plane.SetOrigin(origin);
        m_planes.push_back(plane);
    }
}

// Puts n planes across each edge of the guide curves, so two edges with n = 3 give six planes.
// Returns false if it added none, and ComputePlanes then falls back to the row along "Direction".
bool RynSectionOperator::AppendGuidePlanes(const KrxMatPlane& start) {
    HevKrFeatureInput* guides = FindInput(u"Position1");
    const int n = std::min(GetParameterList()->GetInt(u"Number"), kMaxPlanesPerAxis);
    if (!guides || n < 1) return false;
    // One plane is reused for all positions. Its origin and normal are replaced each time;
    // whatever else the plane holds stays that of the start plane.
    KrxMatPlane working = start;
    const std::size_t before = m_planes.size();
    for (int i = 0; i < guides->GetBRepAccessCount(); ++i) {
        HevKrRefPtr<HevKrTopObject> top = guides->GetTopObject(i);
        auto* body = top ? dynamic_cast<HevKrTopBody*>(top.Get()) : nullptr;
        // Only curves guide: a surface's boundary edges are no guide.
        if (!body || body->GetDimensionKind() != 1) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            if (edge) edge->GetKernelCurve(curve, true);
            if (!curve) continue;
            const double t0 = curve->GetStartParameter();
            const double t1 = curve->GetEndParameter();
            for (int k = 0; k < n; ++k) {
                // A single plane goes to the middle of the parameter range, which also avoids
                // dividing by n - 1 = 0. Otherwise both ends are included: n = 3 over the range 0
                // to 2 gives 0, 1 and 2. The steps are equal in the parameter, not necessarily in
                // length along the curve.
                const double t = n == 1 ? t0 + (t1 - t0) / 2.0 : t0 + k * (t1 - t0) / (n - 1);
                double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
                curve->Evaluate(t, p, d);
                working.SetOrigin(Krx3DPoint(p[0], p[1], p[2]));
                // The derivative points along the curve, so as the normal it sets the plane square
                // to the guide at that point.
                working.SetNormal(Krx3DVector(d[0], d[1], d[2]));
                m_planes.push_back(working);
            }
        }
    }
    return m_planes.size() > before;
}

void RynSectionOperator::ComputePlanes() {
    // Cleared before the first return, so that no path leaves planes or extremes of an earlier
    // layout behind.
    m_planes.clear();
    m_extremesValid = false;
    HevKrParList* list = GetParameterList();
    if (!list) return;
    const int sectionType = list->GetInt(u"SectionType");
    if (sectionType == 3) {
        const KrxMatPlane direction = HevKrParValueAccess(list, HevKrWString(u"Direction")).GetPlane();
        // The guide curves come first, but only with "TrueSection" on. If they give no plane, the
        // row along "Direction" is laid out instead.
        if (list->GetBool(u"TrueSection") && AppendGuidePlanes(direction)) return;
        const int n = std::min(list->GetInt(u"Number"), kMaxPlanesPerAxis);
        const double d = list->GetDouble(u"Distance");
        if (n < 1 || !std::isfinite(d)) return;
        Krx3DPoint o;
        Krx3DVector normal;
        direction.GetOrigin(o);
        direction.GetNormal(normal);
        for (int k = 0; k < n; ++k) {
            // Centres the row on the origin of the plane: 3 planes 100 apart lie at -100, 0 and
            // 100, and 2 planes at -50 and 50.
            const double along = k * d - (n - 1) * d * 0.5;
            KrxMatPlane plane = direction;
            plane.SetOrigin(Krx3DPoint(o[0] + along * normal[0], o[1] + along * normal[1], o[2] + along * normal[2]));
            m_planes.push_back(plane);
        }
        // Section type 3 ends here, so neither the axis switches nor the mirroring below apply to
        // it, and the box is not measured.
        return;
    }
    m_analysisBox = GetAnalysedObjectsBox();
    Krx3DPoint lo, hi;
    m_analysisBox.GetMin(lo);
    m_analysisBox.GetMax(hi);
    // The corners of an empty box are not used. With both at the origin, the even spread puts its
    // planes at 0.
    if (m_analysisBox.IsEmpty()) lo = hi = Krx3DPoint(0.0, 0.0, 0.0);
    const char16_t* flags[3] = {u"XType", u"YType", u"ZType"};
    const char16_t* distances[3] = {u"XDistance", u"YDistance", u"ZDistance"};
    for (int c = 0; c < 3; ++c) {
        // The three switches are independent: with two of them on, the planes of both axes are
        // laid out one after the other.
        if (!list->GetBool(flags[c])) continue;
        Krx3DVector axis(0.0, 0.0, 0.0);
        axis[c] = 1.0;
        AppendAxisPlanes(axis, c, list->GetDouble(distances[c]), sectionType, lo, hi);
    }
    if (GetSymmetryMode() != 0) {
        // The count is taken before the loop because the copies go into the same vector; otherwise
        // they would be mirrored in their turn.
        const std::size_t count = m_planes.size();
        for (std::size_t i = 0; i < count; ++i) {
            Krx3DPoint o, p;
            m_planes[i].GetOrigin(o);
            GetSymmetryPlane().ProjectPoint(o, p);
            // p is the foot of the origin on the symmetry plane, and the mirror image lies as far
            // behind it. For the symmetry plane x = 0 and an origin (30, 0, 0), p is (0, 0, 0) and
            // the image (-30, 0, 0).
            const Krx3DPoint mirrored(2.0 * p[0] - o[0], 2.0 * p[1] - o[1], 2.0 * p[2] - o[2]);
            // An origin on the symmetry plane is its own image and must not be added twice. With
            // symmetry at x = 0 this holds for a Y plane at 50, whose origin is (0, 50, 0).
            if (mirrored.DistanceTo(o) > 1e-15) {
                // Taken by value, as push_back may move the elements of the vector. The normal is
                // kept as it is.
                KrxMatPlane copy = m_planes[i];
                copy.SetOrigin(mirrored);
                m_planes.push_back(copy);
            }
        }
    }
}

bool RynSectionOperator::GetSinglePlane(KrxMatPlane& out) {
    // Lays the planes out afresh, so m_planes is replaced by this query too. With no plane or
    // several, out stays as it was.
    ComputePlanes();
    if (m_planes.size() != 1) return false;
    out = m_planes.front();
    return true;
}

// ------------------------------------------------------------ display

void RynSectionOperator::ApplyGlobalSectionColor() {
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"SectionColor",
                                         OptionColor(u"GlobalColorSections", HevKrColor(255, 255, 0)));
}

void RynSectionOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    ApplyGlobalSectionColor();
    m_displayManager->ClearDisplay();
    // Holds the texts of the labels on the display, so the two are emptied together.
    m_labels.clear();
    const int style = list->GetInt(u"DisplayMode");
    const double scale = list->GetDouble(u"ScalingFactor");
    const int mode = list->GetInt(u"AddOnMode");
    const bool suggest = list->GetBool(u"SuggestScale");
    // The comb against the scan is not inverted, whatever "Invert" says.
    const bool invert = mode != 2 && list->GetBool(u"Invert");
    const bool individual = list->GetBool(u"IndColor");
    const HevKrColor own = RynAnalysisSupport::ListColor(*list, u"SectionColor");
    const HevKrColor global = OptionColor(u"GlobalColorSections", HevKrColor(255, 255, 0));
    const HevKrColor mesh = OptionColor(u"GlobalColorSectionsMesh", HevKrColor(255, 0, 0));
    // Stays false when all results are hidden; the labels are then left out, as there is nothing
    // on the display to belong to them.
    bool displayed = false;
    for (const ResultRef& result : GetResults()) {
        if (!result || !result->IsVisible()) continue;
        displayed = true;
        auto* section = dynamic_cast<HevKrSectionAnalysisResultCurve*>(result.Get());
        if (!section) continue;
        section->SetGraphSetting(invert);
        section->SetGraphScale(scale);
        section->SetDisplayStyle(style);
        // A mesh section takes the mesh colour even with "IndColor" on.
        section->SetColor(section->isMeshSection ? mesh : individual ? own : global);
        section->SetDisplayId(m_displayManager->AddAnalysisCurve(section));
    }
    if (!GetResults().empty() && displayed) {
        ComputeExtremes();
        if (m_extremesValid) {
            if (!suggest) {
                if (mode == 2) {
                    ShowMaxDistanceLabel();
                } else {
                    ShowMinRadiusLabel(mode);
                    ShowMaxRadiusLabel(mode);
                }
            } else if (mode == 2) {
                ShowMaxDistanceLabel();
            } else if (m_maxValue > 0.0) {
                // A largest comb value of 0 (only straight sections) gives no
                // scale: the request waits and the factor stays.
                Krx3DPoint lo, hi;
                m_analysisBox.GetMin(lo);
                m_analysisBox.GetMax(hi);
                // Chosen so that the largest value times the factor is a tenth of the box
                // diagonal: a diagonal of 500 and a value of 0.05 give 1000, and 0.05 * 1000 is
                // 50. Values above 1000 count as 1000, which keeps the factor from shrinking
                // further.
                const double s = 0.1 * lo.DistanceTo(hi) / std::min(1000.0, m_maxValue);
                list->SetDouble(mode == 1 ? u"RadiusScalingFactor" : u"CurvatureScalingFactor", s);
                list->SetDouble(u"ScalingFactor", s);
                // Has to be off before UpdateDisplay calls itself, or the recursion would not end.
                // The second pass draws with the new factor and adds the labels, and the return
                // leaves the final redraw to it.
                list->SetBool(u"SuggestScale", false);
                list->PublishModify();
                UpdateDisplay();
                return;
            } else {
                ShowMinRadiusLabel(mode);
                ShowMaxRadiusLabel(mode);
            }
        }
    }
    m_displayManager->RedrawDisplay();
}

void RynSectionOperator::ComputeExtremes() {
    // The result is valid only if at least one visible curve has both marks. Otherwise the two
    // values keep their start values, so callers have to check the flag first.
    m_extremesValid = false;
    m_minValue = kNoMinimum;
    m_maxValue = -kNoMinimum;
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        double minValue = 0.0, maxValue = 0.0;
        Krx3DPoint minPoint, maxPoint;
        if (!curve || !curve->GetFirstMark(minValue, minPoint) || !curve->GetSecondMark(maxValue, maxPoint)) continue;
        // The strict comparison keeps the point of the first result when several share the same
        // extreme.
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

// Puts the text beside the point, with a leader line and a marker at the point itself. The text is
// also kept in m_labels until the next UpdateDisplay.
void RynSectionOperator::AddLabel(const char* prefix, const char* format, double value, const Krx3DPoint& at) {
    const HevKrString text((std::string(prefix) + RynAnalysisSupport::RadiusLabelText(format, value)).c_str());
    HevKrDisplayableText label(at, text);
    label.SetScreenOffset(20, -35);
    label.SetLeaderLine(true);
    m_displayManager->AddDisplayable(&label);
    HevKrDisplayablePoint marker(at);
    m_displayManager->AddDisplayable(&marker);
    m_labels.push_back(text);
}

void RynSectionOperator::ShowMinRadiusLabel(int mode) {
    // In mode 0 the marks are curvatures, and the radius is the reciprocal: a curvature of 0.02 is
    // a radius of 50. The smallest radius therefore lies at the largest value. In mode 1 it lies
    // at the smallest value, and other modes get no label.
    if (mode == 0) {
        AddLabel("Min R: ", "%7.2f", RynAnalysisSupport::RadiusOfCurvature(m_maxValue), m_maxPoint);
    } else if (mode == 1) {
        AddLabel("Min R: ", "%7.2f", RynAnalysisSupport::RadiusOfRadiusComb(m_minValue, m_maxValue), m_minPoint);
    }
}

void RynSectionOperator::ShowMaxRadiusLabel(int mode) {
    // The counterpart of ShowMinRadiusLabel with the points exchanged: the flattest place has the
    // smallest curvature in mode 0 and the largest comb value in mode 1. Both methods hand
    // RadiusOfRadiusComb the largest value as its second argument, so the two labels are worked
    // out against the same figure.
    if (mode == 0) {
        AddLabel("Max R: ", "%7.2f", RynAnalysisSupport::RadiusOfCurvature(m_minValue), m_minPoint);
    } else if (mode == 1) {
        AddLabel("Max R: ", "%7.2f", RynAnalysisSupport::RadiusOfRadiusComb(m_maxValue, m_maxValue), m_maxPoint);
    }
}

// The values of mode 2 are distances already, so they are shown without conversion.
void RynSectionOperator::ShowMaxDistanceLabel() { AddLabel("Max D: ", "%5.3f", m_maxValue, m_maxPoint); }

void RynSectionOperator::OnGlobalAnalysisColorChanged() {
    // Redrawn before the change is published, so that the display already shows the new colour
    // when others react to it.
    UpdateDisplay();
    PublishColorChange();
}

// ------------------------------------------------------------ curves and names

void RynSectionOperator::CreateDocumentCurves(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves) {
    for (const HevKrRefPtr<HevKrTopObject>& object : curves) {
        auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
        if (!body) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            std::vector<double> coordinates;
            edge->GetPolylinePoints(coordinates);
            std::vector<Krx3DPoint> points;
            // The coordinates come as one flat row of x, y and z: 9 numbers give the points at i =
            // 0, 3 and 6. The bound i + 2 keeps an incomplete triple at the end from being read.
            for (std::size_t i = 0; i + 2 < coordinates.size(); i += 3) {
                points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
            }
            HevKrRefPtr<HevKrTopObject> fitted;
            HevKrRefPtr<KrxCurve> curve;
            // The section edge is only known as points here, so a smooth curve is fitted through
            // them before the conversion. A failed fit or conversion drops this one edge, and the
            // others are still made.
            FitCurveThroughPoints(fitted, points, nullptr, curve, 6, 0.0001, 0.0, false, true);
            if (!fitted) continue;
            // Bezier form (splitting mode) at order 6 without smoothing.
            HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
            CreateConvertBezierTopOperator(converter, HevKrMakeRef<HevKrConfig>().Get());
            if (!converter) continue;
            converter->input = fitted;
            converter->splitFlag = true;
            converter->orderU = 6;
            converter->orderV = 6;
            converter->smoothingFactorU = 0.0;
            converter->smoothingFactorV = 0.0;
            HevKrRefPtr<HevKrTopObject> converted;
            if (!converter->Run(converted)) continue;
            HevKrRefPtr<HevKrFeatureInfo> created;
            CreateFreeform(created, converted, false);
        }
    }
}

// Splits the name into what stands before and after the base name. With "XType" on: 5 evenly
// spread planes give "X-" and "#5", a distance of 100 gives "X-" and "100mm", and a position of
// 12.5 gives "X-" and "@13". Section type 3 gives "Plane" and an empty value part, and without a
// list both parts are empty.
void RynSectionOperator::GetSectionNameParts(HevKrWString& typePart, HevKrWString& valuePart) {
    typePart = HevKrWString();
    valuePart = HevKrWString();
    HevKrParList* list = GetParameterList();
    if (!list) return;
    const int sectionType = list->GetInt(u"SectionType");
    if (sectionType == 3) {
        typePart = HevKrWString(u"Plane");
        return;
    }
    // The first axis switched on gives the letter, in the order X, Y, Z, even if planes are laid
    // out along several.
    if (list->GetBool(u"XType")) {
        typePart = HevKrWString(u"X");
    } else if (list->GetBool(u"YType")) {
        typePart = HevKrWString(u"Y");
    } else if (list->GetBool(u"ZType")) {
        typePart = HevKrWString(u"Z");
    }
    typePart += HevKrWString(u"-");
    if (sectionType == 0) {
        valuePart = HevKrWString(u"#");
        valuePart += HevKrWString(list->GetInt(u"Number"));
    } else if (sectionType == 1) {
        valuePart = HevKrWString(RoundHalfAway(list->GetDouble(u"XDistance")));
        valuePart += HevKrWString(u"mm");
    } else {
        valuePart = HevKrWString(u"@");
        valuePart += HevKrWString(RoundHalfAway(list->GetDouble(u"Position")));
    }
}

HevKrWString RynSectionOperator::GetSectionName(const HevKrWString& baseName) {
    // With the base name "Section" and 5 planes across X this gives "X-Section#5".
    HevKrWString typePart, valuePart;
    GetSectionNameParts(typePart, valuePart);
    HevKrWString name = typePart;
    name += baseName;
    name += valuePart;
    return name;
}

// Makes a second operator with the settings of this one but with section type 3, whose planes
// depend on "Direction" or the guide curves and not on the box of the model. Returns null if no
// parameter list could be made.
HevKrRefPtr<HevKrAnalysisDefinition> RynSectionOperator::CreateFixedSectionDefinition() {
    auto op = HevKrMakeRef<RynSectionOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    if (!list) return nullptr;
    op->SetParameterList(list);
    // Takes over the present settings. It has to precede the two changes below, which it would
    // otherwise overwrite.
    if (GetParameterList()) HevKrParFactory::Instance().AssignList(list, GetParameterListCell());
    list->SetBool(u"XType", false);
    list->SetInt(u"SectionType", 3);
    // The constructor has switched the new operator to all objects, while the "InputAll" taken
    // over may say otherwise, so the mode is set again from the list.
    op->UpdateInputMode();
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->Init(op, HevKrWString(u"Section"), HevKrWString(kTypeName));
    return definition;
}
