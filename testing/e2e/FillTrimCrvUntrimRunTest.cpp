// The plate trimmed by a curve, a fill of four boundary curves, a curve trim
// of two crossing curves and an untrim of a plate with a hole, as a designer
// makes them, played headless from testing/macros/fill-trimcrv-untrim.zhm on
// construction.zh3dm; each undone and redone; the model saved and reopened;
// the reopened fill edited by a double click on it. The plug-in is linked
// into the program, so the checks read the document and the feature manager
// directly. The run is a child process: the plug-in loads once per process.
//
// Measured apart from the features' code:
//   - the trim keeps one untrimmed face right of "CutCurve": every sample of
//     the curve inside the plate lies on the face's boundary within the
//     trim's reported deviation, and OpenCASCADE's area of the face is the
//     area right of the cubic (its y runs linearly, so Simpson's rule
//     integrates 100 - x(t) exactly) within the deviation along the cut;
//   - the fill's boundary edges lie on the four sides within its
//     "Tolerance" (100 samples per edge, the kernel's global closest point);
//   - the curve trim keeps the two picked pieces, each from its start to the
//     crossing point (found apart by a closest-point search of the two
//     original cubics), joined there into one curve;
//   - the untrimmed plate is the whole square: one loop, OpenCASCADE's area
//     10000.
// Every object's bytes around each undo and redo, one undo step per
// command; after the reopen the features come back through the plug-in's
// feature creator with the values they were saved with, and a second save
// writes the file's bytes again; the fill's edit to "Tolerance" 0.005 is
// one undo step, which one !_Undo takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/other/RynFillOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/other/RynTrimOperator.h"
#include "host/plugin/RynCreators.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneConstructionModel.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eOcctFaceArea.h"
#include "testing/e2e/E2ePipeRun.h"
#include "testing/e2e/E2eRun.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eDefinitionsOf;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eInputNames;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eOneUpToDate;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;
using CL = orvane_demo::ConstructionLayout;

// The one definition of the class, of status 0; null (a fault) otherwise.
template <class Operator>
HevKrFeatureDefinition* FtuOnly(const std::string& what, const std::string& when, E2eReport& report)
{
    return E2eOneUpToDate(E2eDefinitionsOf<Operator>(), what, when, report);
}

const CRhinoObject* FtuNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

// The values a reopened definition must give back as saved.
struct FtuValues {
    std::vector<const char16_t*> ints, bools, doubles, inputs;
};
const FtuValues kFtuTrimValues{{u"ProjectionType"},
                               {u"OtherSide", u"Reapproximation", u"Split", u"TrimReference"},
                               {u"DeviationSurface"},
                               {u"Surface", u"Reference"}};
const FtuValues kFtuFillValues{
    {u"Continuity", u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}, {}, {u"Tolerance"}, {u"Curves"}};
const FtuValues kFtuTrimCrvValues{{},
                                  {u"TrimCrvInvertInput", u"TrimCrvInvertReference", u"TrimCrvTrimReference",
                                   u"TrimCrvSplit", u"TrimCrvExtrapolate", u"TrimCrvMinimumDistance"},
                                  {},
                                  {u"TrimCrvInputCrv", u"TrimCrvReference"}};

std::string FtuRead(HevKrFeatureDefinition* d, const FtuValues& names)
{
    HevKrParList* list = d ? d->GetParameterList() : nullptr;
    if (!list) return "(none)";
    std::string out;
    char text[64];
    for (const char16_t* n : names.ints) out += " " + zh::Utf16ToUtf8(n) + "=" + std::to_string(list->GetInt(HevKrWString(n)));
    for (const char16_t* n : names.bools) out += " " + zh::Utf16ToUtf8(n) + "=" + (list->GetBool(HevKrWString(n)) ? "1" : "0");
    for (const char16_t* n : names.doubles) {
        std::snprintf(text, sizeof text, "%.17g", list->GetDouble(HevKrWString(n)));
        out += " " + zh::Utf16ToUtf8(n) + "=" + text;
    }
    for (const char16_t* n : names.inputs) out += " " + zh::Utf16ToUtf8(n) + "=" + E2eInputNames(*d, n);
    return out;
}

// The distance from the point to the nearest of the brep's edges (each
// edge's curve over its own domain, the global closest point).
double FtuDistanceToEdges(const ON_Brep& brep, const ON_3dPoint& p)
{
    double best = 1e300;
    for (int e = 0; e < brep.m_E.Count(); ++e) {
        const ON_Curve* c = brep.m_E[e].EdgeCurveOf();
        double t = 0.0;
        if (c && c->GetClosestPoint(p, &t)) best = std::min(best, p.DistanceTo(c->PointAt(t)));
    }
    return best;
}

double FtuDistanceToCurve(const ON_Curve& c, const ON_3dPoint& p)
{
    double t = 0.0;
    return c.GetClosestPoint(p, &t) ? p.DistanceTo(c.PointAt(t)) : 1e300;
}

// The cut curve's Bezier polynomial, from the layout's control points.
ON_3dPoint FtuCutPoint(double t)
{
    const double s = 1.0 - t;
    const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    ON_3dPoint p(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        p.x += b[i] * CL::kCutCurve[i][0];
        p.y += b[i] * CL::kCutCurve[i][1];
    }
    return p;
}

// Whether a message of that id has been posted (and not yet cleared).
bool FtuPosted(const char* id)
{
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() != nullptr && std::string(message->GetId()) == id) return true;
    }
    return false;
}

// The trim: the plate by CutCurve, one untrimmed face right of the curve.
void FtuCheckTrim(const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d = FtuOnly<RynTrimOperator>("trim", when, report);
    if (!d) return;
    report.Check(E2eInputNames(*d, u"Surface") == "[Plate]", when + ": the trim's surface is " +
                                                             E2eInputNames(*d, u"Surface"));
    report.Check(E2eInputNames(*d, u"Reference") == "[CutCurve]", when + ": the trim's reference is " +
                                                                  E2eInputNames(*d, u"Reference"));
    HevKrParList* list = d->GetParameterList();
    report.Check(list && list->GetBool(HevKrWString(u"Reapproximation")), when + ": the trim does not rebuild");
    report.Check(!FtuPosted("ApproximationFailed") && !FtuPosted("TrimOperationFailed"),
                 when + ": the trim posted that it failed");
    const double deviation = list ? list->GetDouble(HevKrWString(u"DeviationSurface")) : 0.0;
    const CRhinoObject* o = E2eResultObject(d);
    const ON_Brep* body = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    report.Check(body && body->IsValid() && body->m_F.Count() == 1, when + ": the trim has no valid one-face result");
    if (!body || body->m_F.Count() != 1) return;
    HevKrRefPtr<HevKrTopObject> top = HevKrFeatureInfo::FromObject(o)->GetTopObject();
    auto* topBody = dynamic_cast<HevKrTopBody*>(top.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (topBody) topBody->GetFaces(faces);
    report.Check(faces.size() == 1 && faces[0]->IsUntrimmed(true, 1e-9), when + ": the kept piece is not untrimmed");
    // y runs linearly along the cubic, from -10 at t = 0 to 110 at t = 1.
    const double t0 = 10.0 / 120.0, t1 = 110.0 / 120.0, dy = 120.0;
    double farthest = 0.0;
    for (int i = 0; i <= 100; ++i)
        farthest = std::max(farthest, FtuDistanceToEdges(*body, FtuCutPoint(t0 + (t1 - t0) * i / 100.0)));
    double right = 0.0;
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
        const double w = i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0);
        right += w * (CL::kPlateSize - FtuCutPoint(t0 + (t1 - t0) * i / n).x) * dy;
    }
    right *= (t1 - t0) / n / 3.0;
    std::string why;
    const double area = orvane_e2e::E2eOcctFaceArea(*body, 0, &why);
    char line[240];
    std::snprintf(line, sizeof line, "%s: trim deviation %.3g, cut within %.3g of the edges, area %.6f of %.6f\n",
                  when.c_str(), deviation, farthest, area, right);
    figures += line;
    report.Check(deviation > 0.0 && deviation < 1.0, when + ": the trim's deviation is " + std::to_string(deviation));
    report.Check(farthest <= deviation + 1e-6, when + ": the cut lies " + std::to_string(farthest) +
                                                   " from the kept face's boundary");
    // The rebuilt side may stray by the deviation along the cut (about 105).
    report.Check(std::fabs(area - right) <= 110.0 * deviation + 1e-6,
                 when + ": the kept area is " + std::to_string(area) + ", right of the curve " + std::to_string(right) +
                     " " + why);
}

// The fill: its boundary edges on the four sides within "Tolerance".
void FtuCheckFill(const CRhinoDoc& doc, int continuity1, const std::string& when, E2eReport& report,
                  std::string& figures)
{
    HevKrFeatureDefinition* d = FtuOnly<RynFillOperator>("fill", when, report);
    if (!d) return;
    report.Check(E2eInputNames(*d, u"Curves") == "[FillSide1][FillSide2][FillSide3][FillSide4]",
                 when + ": the fill's curves are " + E2eInputNames(*d, u"Curves"));
    HevKrParList* list = d->GetParameterList();
    report.Check(list && list->GetInt(HevKrWString(u"Continuity1")) == continuity1,
                 when + ": Continuity1 is not " + std::to_string(continuity1));
    const double tolerance = list ? list->GetDouble(HevKrWString(u"Tolerance")) : 0.0;
    const CRhinoObject* o = E2eResultObject(d);
    const ON_Brep* body = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    report.Check(body && body->IsValid() && body->m_F.Count() == 1, when + ": the fill has no valid one-face result");
    if (!body) return;
    std::vector<const ON_Curve*> sides;
    for (const char16_t* name : {u"FillSide1", u"FillSide2", u"FillSide3", u"FillSide4"}) {
        const CRhinoObject* side = FtuNamed(doc, name);
        const ON_Curve* c = side ? ON_Curve::Cast(side->Geometry()) : nullptr;
        report.Check(c != nullptr, when + ": no curve " + zh::Utf16ToUtf8(name));
        if (c) sides.push_back(c);
    }
    if (sides.size() != 4) return;
    double farthest = 0.0;
    int samples = 0;
    for (int e = 0; e < body->m_E.Count(); ++e) {
        const ON_Curve* c = body->m_E[e].EdgeCurveOf();
        if (!c) continue;
        const ON_Interval dom = c->Domain();
        for (int i = 0; i < 100; ++i) {
            const ON_3dPoint p = c->PointAt(dom.ParameterAt(i / 99.0));
            double nearest = 1e300;
            for (const ON_Curve* s : sides) nearest = std::min(nearest, FtuDistanceToCurve(*s, p));
            farthest = std::max(farthest, nearest);
            ++samples;
        }
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s: fill boundary within %.3g of the sides over %d samples (Tolerance %g)\n",
                  when.c_str(), farthest, samples, tolerance);
    figures += line;
    report.Check(samples == 400, when + ": the fill has " + std::to_string(samples / 100) + " boundary edges");
    report.Check(farthest <= tolerance, when + ": the fill's boundary lies " + std::to_string(farthest) +
                                            " off its sides, Tolerance " + std::to_string(tolerance));
}

// The crossing of the two original cubics: a closest-point search of CrossB
// from samples of CrossA, refined by golden sections; the point and its
// parameter on each.
struct FtuCrossingPoint {
    ON_3dPoint point{0, 0, 0};
    double onA = 0.0, onB = 0.0, gap = 1e300;
};

FtuCrossingPoint FtuCrossing(const ON_Curve& a, const ON_Curve& b)
{
    const ON_Interval dom = a.Domain();
    auto gap = [&](double s) { return FtuDistanceToCurve(b, a.PointAt(s)); };
    double best = dom.Min(), least = 1e300;
    for (int i = 0; i <= 400; ++i) {
        const double s = dom.ParameterAt(i / 400.0);
        const double g = gap(s);
        if (g < least) least = g, best = s;
    }
    double lo = std::max(dom.Min(), best - dom.Length() / 400.0), hi = std::min(dom.Max(), best + dom.Length() / 400.0);
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 100; ++k) {
        const double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
        if (gap(x1) < gap(x2)) hi = x2; else lo = x1;
    }
    FtuCrossingPoint c;
    c.onA = 0.5 * (lo + hi);
    c.point = a.PointAt(c.onA);
    c.gap = gap(c.onA);
    b.GetClosestPoint(c.point, &c.onB);
    return c;
}

// The curve trim: the two picked pieces (each from its curve's start, where
// it was picked) up to the crossing, kept as one curve through the crossing:
// its ends are the two starts, the crossing lies on it, and every sample of
// it lies on CrossA or CrossB at a parameter before the crossing's.
void FtuCheckTrimCrv(const ON_Curve& crossA, const ON_Curve& crossB,
                     const FtuCrossingPoint& crossing, const std::string& when, E2eReport& report,
                     std::string& figures)
{
    HevKrFeatureDefinition* d = FtuOnly<RynTrimCrvOperator>("curve trim", when, report);
    if (!d) return;
    report.Check(E2eInputNames(*d, u"TrimCrvInputCrv") == "[CrossA]" &&
                     E2eInputNames(*d, u"TrimCrvReference") == "[CrossB]",
                 when + ": the curve trim's inputs are " + E2eInputNames(*d, u"TrimCrvInputCrv") +
                     E2eInputNames(*d, u"TrimCrvReference"));
    const CRhinoObject* o = E2eResultObject(d);
    const ON_Curve* kept = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    report.Check(kept != nullptr && kept->IsValid(), when + ": the curve trim's result is no valid curve");
    if (!kept) return;
    const ON_3dPoint startA = crossA.PointAtStart(), startB = crossB.PointAtStart();
    const ON_3dPoint e0 = kept->PointAtStart(), e1 = kept->PointAtEnd();
    const double ends = std::min(std::max(e0.DistanceTo(startA), e1.DistanceTo(startB)),
                                 std::max(e0.DistanceTo(startB), e1.DistanceTo(startA)));
    const double through = FtuDistanceToCurve(*kept, crossing.point);
    double off = 0.0, beyond = 0.0;
    const ON_Interval dom = kept->Domain();
    for (int i = 0; i <= 200; ++i) {
        const ON_3dPoint p = kept->PointAt(dom.ParameterAt(i / 200.0));
        double ta = 0.0, tb = 0.0;
        crossA.GetClosestPoint(p, &ta);
        crossB.GetClosestPoint(p, &tb);
        const double da = p.DistanceTo(crossA.PointAt(ta)), db = p.DistanceTo(crossB.PointAt(tb));
        off = std::max(off, std::min(da, db));
        beyond = std::max(beyond, da <= db ? ta - crossing.onA : tb - crossing.onB);
    }
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s: crossing (%.6f, %.6f) (gap %.2g), kept ends within %.2g of the starts, through the crossing "
                  "within %.2g, on the curves within %.2g, %.2g beyond the crossing\n",
                  when.c_str(), crossing.point.x, crossing.point.y, crossing.gap, ends, through, off, beyond);
    figures += line;
    report.Check(ends <= 1e-6, when + ": the kept curve does not run between the picked pieces' starts");
    report.Check(through <= 1e-3, when + ": the kept curve passes " + std::to_string(through) + " from the crossing");
    report.Check(off <= 1e-6, when + ": the kept curve strays " + std::to_string(off) + " off the crossing curves");
    report.Check(beyond <= 1e-4, when + ": the kept curve runs on beyond the crossing");
}

// The untrimmed plate: one face, one loop, the whole square.
void FtuCheckUntrim(const CRhinoDoc& doc, bool untrimmed, const std::string& when, E2eReport& report,
                    std::string& figures)
{
    const CRhinoObject* o = FtuNamed(doc, u"HolePlate");
    const ON_Brep* b = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    report.Check(b && b->IsValid() && b->m_F.Count() == 1, when + ": HolePlate is not one valid face");
    if (!b || b->m_F.Count() != 1) return;
    std::string why;
    const double area = orvane_e2e::E2eOcctFaceArea(*b, 0, &why);
    char line[160];
    std::snprintf(line, sizeof line, "%s: HolePlate %d loops, area %.9f\n", when.c_str(), b->m_L.Count(), area);
    figures += line;
    const double whole = CL::kPlateSize * CL::kPlateSize;
    const double expected = untrimmed ? whole : whole - M_PI * CL::kHoleRadius * CL::kHoleRadius;
    report.Check(b->m_L.Count() == (untrimmed ? 1 : 2), when + ": HolePlate has " + std::to_string(b->m_L.Count()) +
                                                          " loops");
    report.Check(std::fabs(area - expected) <= 1e-3 * (untrimmed ? 1e-3 : 1.0),
                 when + ": HolePlate's area is " + std::to_string(area) + ", not " + std::to_string(expected) + " " + why);
}

// The running command whose list has the parameter.
HevKrRefPtr<HevKrCommand> FtuRunningWith(const char16_t* parameter)
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrParList* list = running ? running->GetParameterList() : nullptr;
        if (list && list->FindParameter(HevKrWString(parameter))) return running;
    }
    return HevKrRefPtr<HevKrCommand>();
}

// The reopened fill edited by a double click on it: "Tolerance" 0.005 and OK
// in one undo step; one undo gives back the bytes and the value before.
// (Its sides are plain curves, with no face to be tangent to: a tangency
// asked there would be refused.)
void FtuEditTheFill(CRhinoDoc& doc, E2eReport& report, std::string& figures)
{
    doc.UnselectAll();
    const std::vector<HevKrFeatureDefinition*> found = E2eDefinitionsOf<RynFillOperator>();
    const CRhinoObject* fill = found.size() == 1 ? E2eResultObject(found[0]) : nullptr;
    const ON_Brep* brep = fill ? ON_Brep::Cast(fill->Geometry()) : nullptr;
    int x = 0, y = 0;
    bool seen = false;
    if (brep && doc.ActiveView()) {
        orvane_e2e::E2eZoomInOn(*doc.ActiveView(), brep->BoundingBox(), 300.0);
        const ON_Viewport& vp = doc.ActiveView()->ActiveViewport().VP();
        const orvane_e2e::E2eViewPixels pixels(vp);
        seen = pixels.projects &&
               orvane_e2e::E2eFacingPixel(
                   vp, *brep, [](const ON_Surface&) { return true; },
                   [&](const ON_3dPoint& p, int& px, int& py) { return pixels.Pixel(p, px, py); }, x, y);
    }
    report.Check(seen, "no pixel of the view shows the reopened fill");
    if (!seen) return;
    const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(doc);
    const int steps = doc.UndoRecordCount();
    orvane_e2e::E2eDoubleClickAt(x, y, "fill-edit.zhm", report);
    HevKrRefPtr<HevKrCommand> command = FtuRunningWith(u"Continuity1");
    report.Check(static_cast<bool>(command), "the double click on the fill started no fill edit");
    if (!command) return;
    report.Check(command->GetParameterList()->GetInt(HevKrWString(u"Continuity1")) == 0,
                 "the edit does not show Continuity1 0");
    const double tolerance = command->GetParameterList()->GetDouble(HevKrWString(u"Tolerance"));
    size_t from = zh::InputLog().size();
    report.Check(E2ePlay("set Tolerance=0.005\ndialog OK\n", "fill-edit.zhm", nullptr),
                 "the edit logged:\n" + E2eLogSince(from));
    report.Check(!FtuRunningWith(u"Continuity1"), "the fill command still runs after OK");
    FtuCheckFill(doc, 0, "after the edit", report, figures);
    const std::vector<HevKrFeatureDefinition*> edited = E2eDefinitionsOf<RynFillOperator>();
    report.Check(edited.size() == 1 && edited[0]->GetParameterList()->GetDouble(HevKrWString(u"Tolerance")) == 0.005,
                 "the edit does not keep Tolerance 0.005");
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the edit left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
    report.Check(E2ePlay("!_Undo\n", "fill-edit.zhm", nullptr), "the undo of the edit logged");
    report.Check(orvane_test::ObjectBytes(doc) == beforeEdit, "one undo does not give back the bytes before the edit");
    const std::vector<HevKrFeatureDefinition*> back = E2eDefinitionsOf<RynFillOperator>();
    report.Check(back.size() == 1 && back[0]->GetParameterList()->GetDouble(HevKrWString(u"Tolerance")) == tolerance,
                 "one undo does not give back the tolerance before the edit");
}

[[noreturn]] void FillTrimCrvUntrimRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-fill-trimcrv-untrim-",
                                                      "construction.zh3dm", "--construction");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeaturesWithDoubleClick(report);
    if (!report.text.empty()) E2eFinish(report);

    // The crossing of the originals, found before anything is trimmed.
    std::unique_ptr<ON_Curve> crossA, crossB;
    {
        const CRhinoObject* a = FtuNamed(*opened, u"CrossA");
        const CRhinoObject* b = FtuNamed(*opened, u"CrossB");
        const ON_Curve* ca = a ? ON_Curve::Cast(a->Geometry()) : nullptr;
        const ON_Curve* cb = b ? ON_Curve::Cast(b->Geometry()) : nullptr;
        report.Check(ca && cb, "no crossing curves in the model");
        if (!ca || !cb) E2eFinish(report);
        crossA.reset(ca->DuplicateCurve());
        crossB.reset(cb->DuplicateCurve());
    }
    const FtuCrossingPoint crossing = FtuCrossing(*crossA, *crossB);
    std::string openedFigures;
    FtuCheckUntrim(*opened, false, "as opened", report, openedFigures);

    std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened), after, beforeSave;
    std::string savedTrim, savedFill, savedTrimCrv, figures, step;
    int steps = opened->UndoRecordCount();
    CRhinoDoc* reopened = nullptr;
    auto checkStep = [&](CRhinoDoc& d, const std::string& when) {
        if (step == "trim") FtuCheckTrim(when, report, figures);
        if (step == "fill") FtuCheckFill(d, 0, when, report, figures);
        if (step == "trimcrv") FtuCheckTrimCrv(*crossA, *crossB, crossing, when, report, figures);
        if (step == "untrim") FtuCheckUntrim(d, true, when, report, figures);
    };
    const std::map<std::string, std::string> kSteps = {{"screenshot plate-cut-by-curve", "trim"},
                                                       {"screenshot fill-four-sides", "fill"},
                                                       {"screenshot crossing-curves-trimmed", "trimcrv"},
                                                       {"screenshot hole-plate-untrimmed", "untrim"}};
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_FILL_TRIMCRV_UNTRIM_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "fill-trimcrv-untrim.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        const auto shot = kSteps.find(what);
        if (shot != kSteps.end()) {
            step = shot->second;
            after = orvane_test::ObjectBytes(*d);
            report.Check(d == opened, "the " + step + " left the document");
            report.Check(d->UndoRecordCount() == steps + 1,
                         "the " + step + " left " + std::to_string(d->UndoRecordCount() - steps) + " undo steps");
            report.Check(after != before, "the " + step + " changed no object");
            checkStep(*d, "after the " + step);
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == before,
                         "one undo of the " + step + " does not give back every object's bytes");
            if (step == "trim") report.Check(E2eDefinitionsOf<RynTrimOperator>().empty(), "the undo leaves the trim");
            if (step == "fill") report.Check(E2eDefinitionsOf<RynFillOperator>().empty(), "the undo leaves the fill");
            if (step == "trimcrv")
                report.Check(E2eDefinitionsOf<RynTrimCrvOperator>().empty(), "the undo leaves the curve trim");
            if (step == "untrim") FtuCheckUntrim(*d, false, "after the undo of the untrim", report, figures);
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == after,
                         "one redo of the " + step + " does not bring back the ids and bytes");
            checkStep(*d, "after the redo of the " + step);
            before = after;
            steps = d->UndoRecordCount();
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
            savedTrim = FtuRead(FtuOnly<RynTrimOperator>("trim", "at the save", report), kFtuTrimValues);
            savedFill = FtuRead(FtuOnly<RynFillOperator>("fill", "at the save", report), kFtuFillValues);
            savedTrimCrv = FtuRead(FtuOnly<RynTrimCrvOperator>("curve trim", "at the save", report), kFtuTrimCrvValues);
        } else if (what == "!_Open construction-filled.zh3dm") {
            reopened = d;
        }
    });
    orvane_e2e::E2eCheckPlayedAndReopened(clean, logStart, opened, reopened, report);

    // The reopened document: as saved, the features made again by the
    // plug-in's feature creator with their saved values; a second save
    // writes the file's bytes.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    report.Check(dynamic_cast<RynFeatureCreator*>(HevKrFeatureManager::Instance().GetFeatureCreator().Get()) != nullptr,
                 "the feature manager's creator is not the plug-in's");
    const std::string trimNow = FtuRead(FtuOnly<RynTrimOperator>("trim", "after the reopen", report), kFtuTrimValues);
    const std::string fillNow = FtuRead(FtuOnly<RynFillOperator>("fill", "after the reopen", report), kFtuFillValues);
    const std::string trimCrvNow =
        FtuRead(FtuOnly<RynTrimCrvOperator>("curve trim", "after the reopen", report), kFtuTrimCrvValues);
    report.Check(trimNow == savedTrim, "the reopened trim holds" + trimNow + ", saved" + savedTrim);
    report.Check(fillNow == savedFill, "the reopened fill holds" + fillNow + ", saved" + savedFill);
    report.Check(trimCrvNow == savedTrimCrv, "the reopened curve trim holds" + trimCrvNow + ", saved" + savedTrimCrv);
    FtuCheckTrim("after the reopen", report, figures);
    FtuCheckFill(*reopened, 0, "after the reopen", report, figures);
    FtuCheckTrimCrv(*crossA, *crossB, crossing, "after the reopen", report, figures);
    FtuCheckUntrim(*reopened, true, "after the reopen", report, figures);
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "construction-filled.zh3dm", report);
    if (report.text.empty()) FtuEditTheFill(*reopened, report, figures);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"plate-cut-by-curve", "fill-four-sides", "crossing-curves-trimmed",
                                     "hole-plate-untrimmed", "fill-trimcrv-untrim-reopened"},
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

TEST(FillTrimCrvUntrimRun, TheMacroTrimsFillsTrimsCurvesUntrimsUndoesReopensAndEditsTheFill)
{
    EXPECT_EXIT(FillTrimCrvUntrimRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
