// The reflection lines as a designer runs them, headless on
// analysis-patches.zh3dm: the sphere patch preselected, `!ZorReflections`,
// the top light plane chosen, five light lines 20 apart, the eye moved out
// in front of the patch and above it (from the preset's place the patch
// mirrors no light line), OK. The analysis is kept under the top plane's
// name with the preset's plane, and every
// point of its lines obeys the law of reflection on the OpenCASCADE twin of
// the sphere: the eye's ray mirrored about the twin's normal meets the
// light plane on one of the five lines. A count beyond the dialog's range
// is refused and leaves the kept count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/other/RynReflectionsOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneReflectionLaw.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "topology/HevKrTopEdge.h"

namespace {

using orvane_e2e::E2eReport;

RynReflectionsOperator* ArrStoredReflections(std::string* name)
{
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a && a->GetTypeName() == HevKrWString(u"HevKrReflections")) {
            if (name) *name = std::string(HevKrString(a->GetName()).GetData());
            return dynamic_cast<RynReflectionsOperator*>(a->GetOperator().Get());
        }
    }
    return nullptr;
}

[[noreturn]] void ReflectionsRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-reflections-");
    if (!doc) orvane_e2e::E2eFinish(report);
    const size_t logStart = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(
        "select Sphere\n!ZorReflections\nset PlaneType=2\nset Number=5\nset Distance=20\nset EyeX=1000\n"
        "set EyeY=0\nset EyeZ=520\ndialog OK\n",
        "reflections.zhm", nullptr);
    report.Check(clean, "the run logged messages:\n" + orvane_e2e::E2eLogSince(logStart));

    std::string name;
    RynReflectionsOperator* op = ArrStoredReflections(&name);
    report.Check(op != nullptr, "no reflection analysis kept after OK");
    if (!op) orvane_e2e::E2eFinish(report);
    report.Check(name.rfind("Top-", 0) == 0, "the analysis is named \"" + name + "\", not after the top plane");
    HevKrParList* list = op->GetParameterList();
    report.Check(list->GetInt(u"Number") == 5 && list->GetInt(u"PlaneType") == 2,
                 "the kept analysis holds Number " + std::to_string(list->GetInt(u"Number")) + ", PlaneType " +
                     std::to_string(list->GetInt(u"PlaneType")));

    // The light as kept: the top preset's plane, read from the list.
    HevKrParValueAccess plane(list, HevKrWString(u"LightPlane"));
    plane.Refresh();
    const OrvaneReflectionLaw::Light light{
        gp_Pnt(plane.GetCached(6), plane.GetCached(7), plane.GetCached(8)),
        OrvaneReflectionLaw::V3(plane.GetCached(0), plane.GetCached(1), plane.GetCached(2)),
        OrvaneReflectionLaw::V3(plane.GetCached(3), plane.GetCached(4), plane.GetCached(5)),
        gp_Pnt(list->GetDouble(u"EyeX"), list->GetDouble(u"EyeY"), list->GetDouble(u"EyeZ")),
        list->GetInt(u"Number"),
        list->GetDouble(u"Distance")};
    report.Check(std::fabs(light.origin.Z() - 2000.0) < 1e-9 && std::fabs(std::fabs(light.normal.Z()) - 1.0) < 1e-12,
                 "the light plane is not the top preset's plane z = 2000");
    const double tolerance = list->GetDouble(u"Tolerance");

    const Handle(Geom_BSplineSurface) twin = orvane_e2e::E2eSurfaceTwinOf(*doc, "Sphere");
    report.Check(!twin.IsNull(), "the sphere has no twin");
    int points = 0, lawful = 0;
    std::string worst;
    for (const HevKrAnalysisOperator::ResultRef& result : op->GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve || twin.IsNull()) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            if (body) body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
                    const OrvaneReflectionLaw::PointCheck check =
                        OrvaneReflectionLaw::CheckPoint(twin, light, Krx3DPoint(xyz[i], xyz[i + 1], xyz[i + 2]), tolerance);
                    ++points;
                    const bool ok = check.onSurface && (check.hits ? check.line >= 0 &&
                                                                         check.surfaceDistance <= tolerance
                                                                   : check.atCut);
                    if (ok) {
                        ++lawful;
                    } else if (worst.empty()) {
                        worst = std::to_string(xyz[i]) + ", " + std::to_string(xyz[i + 1]) + ", " +
                                std::to_string(xyz[i + 2]);
                    }
                }
            }
        }
    }
    report.Check(points > 0, "the sphere shows no reflection line (" + std::to_string(op->GetResults().size()) +
                                 " results, " + std::to_string(op->GetTraceCurves().size()) + " traced)");
    report.Check(lawful == points, std::to_string(points - lawful) + " of " + std::to_string(points) +
                                       " points break the law of reflection, the first at " + worst);

    // Beyond the dialog's range: refused (the macro logs it), the count kept.
    const size_t refusedStart = zh::InputLog().size();
    orvane_e2e::E2ePlay("select Sphere\n!ZorReflections\nset Number=11\ndialog Cancel\n", "refused.zhm", nullptr);
    report.Check(zh::InputLog().size() > refusedStart, "Number=11 was taken without a word");
    op = ArrStoredReflections(nullptr);
    report.Check(op && op->GetParameterList()->GetInt(u"Number") == 5, "the kept count changed");
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesReflectionsRun, TheTopLightPlanesFiveLinesOnTheSphereObeyTheLawOfReflection)
{
    EXPECT_EXIT(ReflectionsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
