// Small pieces the analysis operators of this folder share: building their
// parameter list, finding a feature input in it, the display colour taken
// from a global option or from the list, drawing the shown curve results and
// carrying a recomputed curve result's content over to the result that keeps
// its place, and the steps every analysis over the "Input" objects repeats:
// one result per object, the object test, the document curves asked for by
// "RunCreateCurves" and the tracing of lines over a body's faces.
#pragma once

#include <string>

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrTopSymmetryOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cstdint>
#include <vector>

// The host's command line (model/document/HevKrHostUtilities.h, which this
// header does not pull into every analysis operator).
void PrintToCommandLine(const HevKrWString& text);

namespace RynAnalysisSupport {

// A radius label's figure in the printf format: a radius that is infinite
// (a flat or nearly flat place, curvature at most 1e-4) reads "∞" in the
// format's width, never a number.
std::string RadiusLabelText(const char* format, double radius);
// The radius of a curvature: infinite where it is flat (at most 1e-4).
double RadiusOfCurvature(double curvature);
// A radius of a radius comb, whose largest tooth is given: a flat place has
// the tooth 0, so with every tooth 0 no radius is finite.
double RadiusOfRadiusComb(double radius, double largest);

// A count of the analysis's list as it was stored (a file, a macro): brought
// into the dialog's range [low, high] when it lies outside, the list keeping
// the value used, with the line "ValueOutOfRange" of the analysis's message
// group on the command line naming the entry, the stored and the used value
// (a line, not a box: an update asks the user nothing).
int BoundedCount(HevKrParList& list, const char16_t* name, int low, int high, const char* group);

// Says on the command line why an analysis shows nothing, or what of it it
// could not show: the message key of the group with its arguments ("/P01",
// ...). An analysis is computed again at every change of its dialog; each
// text is said once, until the analysis has nothing more to say (Quiet).
class CommandLineNote {
public:
    void Say(const char* key, const char* group, const std::vector<HevKrWString>& arguments = {}) {
        HevKrWString text;
        FormatNlsText(HevKrString(group), HevKrString(key), arguments.data(), static_cast<int>(arguments.size()),
                      text);
        for (const HevKrWString& said : m_said) {
            if (said == text) return;
        }
        PrintToCommandLine(text);
        m_said.push_back(text);
    }
    void Quiet() { m_said.clear(); }

private:
    std::vector<HevKrWString> m_said;
};

using AddParameters = void (*)(HevKrParFactory&, const HevKrRefPtr<HevKrParList>&);

// The parameter list of an analysis feature of type: the visibility first,
// then the operator's own parameters.
inline void CreateAnalysisParameterList(const char16_t* type, AddParameters add, HevKrRefPtr<HevKrParList>& out,
                                        const char16_t* className) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(
        HevKrWString(type),
        [add](HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list) {
            factory.AddFeatureVisible(list);
            add(factory, list);
        },
        out, HevKrWString(className));
}

// The colour of a global option of three ints; fallback when the option is
// missing or holds fewer.
inline HevKrColor OptionColor(const HevKrParUIValue* option, const HevKrColor& fallback) {
    if (!option || option->GetInts().size() < 3) return fallback;
    const std::vector<std::int32_t>& c = option->GetInts();
    return HevKrColor(c[0], c[1], c[2]);
}

// The colour kept in the three ints of key.
inline HevKrColor ListColor(HevKrParList& list, const char16_t* key) {
    return HevKrColor(list.GetIntAt(key, 0), list.GetIntAt(key, 1), list.GetIntAt(key, 2));
}

// Unless the object shows its own colour ("IndColor"), the colour parameter
// key follows the global colour, so the dialog shows what is drawn.
inline void StoreGlobalColor(HevKrParList* list, const char16_t* key, const HevKrColor& global) {
    if (!list || list->GetBool(u"IndColor")) return;
    list->SetIntAt(key, 0, global.GetRed());
    list->SetIntAt(key, 1, global.GetGreen());
    list->SetIntAt(key, 2, global.GetBlue());
    list->PublishModify();
}

// The curve behind a result that is shown; null for a hidden result or one
// of another kind.
inline HevKrAnalysisResultCurve* VisibleCurve(HevKrAnalysisResult* result) {
    return result && result->IsVisible() ? dynamic_cast<HevKrAnalysisResultCurve*>(result) : nullptr;
}

// Draws the shown curve results anew, all in one colour.
template <class Results>
void ShowCurves(HevKrDisplayManager& display, const Results& results, const HevKrColor& colour) {
    display.ClearDisplay();
    for (const auto& result : results) {
        HevKrAnalysisResultCurve* curve = VisibleCurve(result.Get());
        if (!curve) continue;
        curve->SetColor(colour);
        curve->SetDisplayId(display.AddAnalysisCurve(curve));
    }
    display.RedrawDisplay();
}

// The lines and the graph of a recomputed result go to the one that keeps
// its place and display id; a result without a graph leaves the old graph.
inline void TakeCurveContent(HevKrAnalysisResultCurve& existing, HevKrAnalysisResultCurve& fresh) {
    existing.SetTopObjects(fresh.GetTopObjectList());
    HevKrAnalysisResultCurve::TopObjectList bases, tips;
    if (fresh.GetGraph(bases, tips)) existing.SetGraph(bases, tips);
}

// Whether object is one of the references of the list's "Input".
inline bool InputHolds(const HevKrParList* list, const HevKrFeatureInfo* object) {
    HevKrFeatureInput* input = HevKrFindFeatureInput(list, u"Input");
    if (!input || !object) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (info && (info.Get() == object || info->IsSameObject(object))) return true;
    }
    return false;
}

// One result of the operator per object of its "Input".
// The object mirrored at the plane, as the mirrored half of a display
// traces it; empty when there is nothing to mirror or no body comes out.
inline HevKrRefPtr<HevKrTopBody> MirroredBody(const HevKrRefPtr<HevKrTopObject>& object, const KrxMatPlane& plane) {
    HevKrTopSymmetryParameter mirror;
    mirror.m_input = object;
    mirror.m_plane = plane;
    HevKrTopSymmetryOperator symmetry;
    if (symmetry.Run(mirror) >= HevKrTopSymmetryParameter::kNothingToMirror) return HevKrRefPtr<HevKrTopBody>();
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(mirror.m_result.Get()));
}

template <class Operator>
void AddInputResults(Operator& op) {
    if (HevKrFeatureInput* input = HevKrFindFeatureInput(op.GetParameterList(), u"Input")) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : input->GetFeatureInfos(false, true)) {
            if (typename Operator::ResultRef result = op.CreateResult(object.Get(), false)) op.AddResult(result);
        }
    }
}

// When "RunCreateCurves" asks for it, one document curve per traced line;
// the request is then reset, so the curves are made once.
template <class Operator, class Bodies>
void CreateRequestedCurves(Operator& op, const Bodies& lines) {
    HevKrParList* list = op.GetParameterList();
    if (!list || !list->GetBool(u"RunCreateCurves")) return;
    for (const HevKrRefPtr<HevKrTopBody>& body : lines) {
        HevKrRefPtr<HevKrFeatureInfo> created;
        op.CreateFreeform(created, HevKrRefPtr<HevKrTopObject>(body.Get()), false);
    }
    list->SetBool(u"RunCreateCurves", false);
    list->PublishModify();
}

// A recomputed result for the (new) object goes into the result that keeps
// its place; the fresh result, or null when result is not a curve result or
// nothing was made.
template <class Operator>
HevKrAnalysisResultCurve* RefreshCurveResult(Operator& op, HevKrAnalysisResult* result,
                                              const HevKrFeatureInfo* newObject, bool bySecondObject,
                                              typename Operator::ResultRef& made) {
    auto* existing = dynamic_cast<HevKrAnalysisResultCurve*>(result);
    if (!existing) return nullptr;
    HevKrRefPtr<HevKrFeatureInfo> reference = op.MakeResultReference(result, newObject, bySecondObject);
    made = op.CreateResult(reference.Get(), false);
    auto* fresh = made ? dynamic_cast<HevKrAnalysisResultCurve*>(made.Get()) : nullptr;
    if (!fresh) return nullptr;
    TakeCurveContent(*existing, *fresh);
    existing->SetObject(reference.Get());
    return fresh;
}

// Runs the tracer over every face of the body for every level of its
// functional and appends the valid line bodies to out. With firstAlways the
// first level is traced even when the functional's start reports nothing
// more to do; otherwise such a face is skipped.
template <class Bodies>
void TraceFaceLines(HevKrTopFactory& factory, const HevKrRefPtr<HevKrTopBody>& body,
                    HevKrCrvTraceFunctional& functional, HevKrCurveTracer& tracer, bool firstAlways, Bodies& out) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    factory.GetFaces(body, faces, &senses);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (!functional.Begin() && !firstAlways) continue;
        do {
            tracer.Run(faces[f].Get(), f < senses.size() ? senses[f] : 1);
            for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : tracer.GetCurves()) {
                if (!curve) continue;
                HevKrRefPtr<HevKrTopBody> line =
                    factory.CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve.Get()), false);
                if (line && line->IsValid()) out.push_back(line);
            }
        } while (functional.Next());
    }
}

}  // namespace RynAnalysisSupport
