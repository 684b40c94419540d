/*
 * Marks where curvature changes sign: as traced lines on surface-like objects, as points on the
 * curves of other bodies. ComputeResults empties the previous state, has results added for the
 * input and then passes on the curves gathered on the way. CreateResult does the work for one
 * object and appends to m_traceCurves, the list that curve creation reads, so the results must
 * come first. Colour takes a separate path: a change of the global option reaches UpdateDisplay,
 * which stores the colour in the parameter list and shows the results again.
 */
#include "features/other/RynInflectionsOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrTracedLinePolylines.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/queries/KrxInflectionPoints.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the feature type and as the name the parameter list is created under, so the two
// cannot drift apart.
constexpr const char16_t* kInflTypeName = u"HevKrInflections";
constexpr const char16_t* kInflGlobalColor = u"GlobalColorInflections";
constexpr int kInflTraceOrder = 6;
constexpr double kInflZeroTolerance = 1e-6;

// The orange default is the same 255, 128, 0 that GetDisplayColor falls back on; change both
// together. "RunCreateCurves" is the one entry added with 0 in place of kStored.
void AddInflectionParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kLength = 4;
    const int orange[3] = {255, 128, 0};
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddDoubleParameter(list, u"Tolerance", kStored, 0.01, kLength);
    f.AddBoolParameter(list, u"IndColor", kStored, false);
    f.AddIntArrayParameter(list, u"DisplayColor", kStored, 3, orange);
    f.AddIntArrayParameter(list, u"IndividualColor", kStored, 3, orange);
    f.AddBoolParameter(list, u"RunCreateCurves", 0, false);
}

}  // namespace

RynInflectionsOperator::RynInflectionsOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
    // Without options m_globalColor stays null: nothing is subscribed, and GetDisplayColor then
    // passes a null option along with its orange fallback.
    if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_globalColor = options->GetOption(HevKrWString(kInflGlobalColor));
    }
    if (m_globalColor) {
        Subscribe(m_globalColor.Get(), HevKrEventParUIValue::ValueChanged(),
                  &RynInflectionsOperator::OnGlobalColorOption, 0);
    }
}

// The handler is a member of this object, so the subscription has to end before the members are
// destroyed.
RynInflectionsOperator::~RynInflectionsOperator() { UnsubscribeAll(); }

void RynInflectionsOperator::OnGlobalColorOption(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OnGlobalAnalysisColorChanged();
}

// UpdateDisplay runs first: with "IndColor" off it writes the new colour into "DisplayColor", so a
// listener that reads the list on the published change finds the current value. With "IndColor" on
// the shown colour stays, but the change is still published.
void RynInflectionsOperator::OnGlobalAnalysisColorChanged() {
    UpdateDisplay();
    PublishColorChange();
}

void RynInflectionsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kInflTypeName, AddInflectionParameters, out,
                                                    u"RynInflectionsOperator");
}

HevKrWString RynInflectionsOperator::GetFeatureType() const { return HevKrWString(kInflTypeName); }

HevKrWString RynInflectionsOperator::GetColorParameterName() { return HevKrWString(u"DisplayColor"); }

void RynInflectionsOperator::ClearTemporaryPoints() {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) container->Clear(true, false);
}

// ------------------------------------------------------------ analysis

int RynInflectionsOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    // A non-zero answer from the base class is handed on before anything is cleared here.
    if (answer != 0) return answer;
    // The base version is called by name because the override would also refresh the display; here
    // that happens once, at the end, with the new results.
    HevKrAnalysisOperator::ClearResults();
    ClearTemporaryPoints();
    m_traceCurves.clear();
    RynAnalysisSupport::AddInputResults(*this);
    // CreateResult fills m_traceCurves, so the list is cleared before this step and read only
    // after it.
    RynAnalysisSupport::CreateRequestedCurves(*this, m_traceCurves);
    UpdateDisplay();
    return 0;
}

// The temporary points of curves stay until the next update.
void RynInflectionsOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    UpdateDisplay();
}

bool RynInflectionsOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    return RynAnalysisSupport::InputHolds(GetParameterList(), object);
}

// Lines are appended, so what out already holds is kept. Nothing is added without a factory, a
// parameter list or a finite tolerance. One functional and one tracer serve all objects; those
// that are not bodies are skipped.
void RynInflectionsOperator::TraceInflectionLines(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                                  BodyList& out) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrParList* list = GetParameterList();
    if (!factory || !list) return;
    const double tolerance = list->GetDouble(u"Tolerance");
    if (!std::isfinite(tolerance)) return;
    // The normal curvature along the first parameter direction; its zero
    // lines are the inflection lines.
    auto functional = HevKrMakeRef<HevKrCurvatureFunctional>(4, Krx3DVector(1, 0, 0), 0.0);
    functional->SetLevels(1, 1.0);
    auto tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, kInflTraceOrder, kInflZeroTolerance);
    // The functional is passed as a bare pointer; being declared before the tracer, its local
    // reference is released after the tracer's.
    tracer->SetFunctional(functional.Get());
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(object.Get()));
        if (!body) continue;
        RynAnalysisSupport::TraceFaceLines(*factory, body, *functional, *tracer, false, out);
    }
}

// Null comes back only for a null object. Otherwise the result has at least its object and colour,
// even when no shape could be made or nothing was found.
HevKrAnalysisOperator::ResultRef RynInflectionsOperator::CreateResult(const HevKrFeatureInfo* object, bool) {
    if (!object) return nullptr;
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    result->SetObject(object);
    const HevKrColor color = GetDisplayColor();
    result->SetColor(color);
    HevKrRefPtr<HevKrTopObject> top;
    if (!GetParameterList() || !object->MakeTopObject(top)) return result;

    if (object->GetObjectType() == 2) {
        BodyList lines;
        TraceInflectionLines({top}, lines);
        HevKrTopObjectList polylines;
        if (TracedLinesToBodies(lines, GetSymmetryMode() != 0, GetSymmetryPlane(), polylines)) {
            result->SetTopObjects(polylines);
            result->AddGraph(polylines, polylines);
            // The traced lines are kept, not the polylines, which may include copies mirrored by
            // the symmetry plane.
            m_traceCurves.insert(m_traceCurves.end(), lines.begin(), lines.end());
        }
        return result;
    }

    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    HevKrRefPtr<KrxWire> wire;
    if (body) body->GetOrientedEdgeWire(wire);
    if (!wire) return result;
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    bool shown = false;
    for (KrxCurve* curve : wire->GetCurves()) {
        auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(curve);
        std::vector<double> parameters;
        // A curve of another kind, a failed search or an empty answer skips just this curve; the
        // rest of the wire is still searched.
        if (!nurbs || !GetInflectionPoints(nurbs, parameters) || parameters.empty()) continue;
        // Components are capped at 255 before packing: 300 becomes 255, while 128 stays as it is.
        const int packed = MakeTmpDataColor(std::min(color.GetRed(), 255), std::min(color.GetGreen(), 255),
                                            std::min(color.GetBlue(), 255));
        for (double t : parameters) {
            double xyz[3] = {0.0, 0.0, 0.0};
            nurbs->Evaluate(t, xyz);
            const Krx3DPoint point(xyz[0], xyz[1], xyz[2]);
            point.ShowTmp(packed);
            shown = true;
            // The point is already on display here; without a factory it merely gets no marker
            // body in m_traceCurves.
            if (factory) {
                if (HevKrRefPtr<HevKrTopBody> marker = factory->CreateBodyFromPoint(nullptr, point)) {
                    m_traceCurves.push_back(marker);
                }
            }
        }
    }
    // One notification covers the points of all curves, and none is sent when no point was shown.
    if (shown && container) container->NotifyModified();
    return result;
}

void RynInflectionsOperator::UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject,
                                          bool bySecondObject) {
    // A null result or one of another kind leaves before the temporary points are touched.
    if (!dynamic_cast<HevKrAnalysisResultCurve*>(result)) return;
    ClearTemporaryPoints();
    ResultRef made;
    RynAnalysisSupport::RefreshCurveResult(*this, result, newObject, bySecondObject, made);
}

// ------------------------------------------------------------ display

HevKrColor RynInflectionsOperator::GetDisplayColor() {
    HevKrParList* list = GetParameterList();
    // With "IndColor" on, the list's own colour wins whatever the global option says; with it off,
    // or without a list, the option decides.
    if (list && list->GetBool(u"IndColor")) return RynAnalysisSupport::ListColor(*list, u"DisplayColor");
    return RynAnalysisSupport::OptionColor(m_globalColor.Get(), HevKrColor(255, 128, 0));
}

void RynInflectionsOperator::ApplyGlobalInflectionsColor() {
    RynAnalysisSupport::StoreGlobalColor(GetParameterList(), u"DisplayColor", GetDisplayColor());
}

// With "IndColor" off the stored "DisplayColor" is overwritten by the global colour on each
// refresh, so it matches what is shown. ClearResults relies on this call to pass the emptied
// results to the display.
void RynInflectionsOperator::UpdateDisplay() {
    HevKrParList* list = GetParameterList();
    if (!list) return;
    if (!list->GetBool(u"IndColor")) ApplyGlobalInflectionsColor();
    RynAnalysisSupport::ShowCurves(*m_displayManager, GetResults(), GetDisplayColor());
}
