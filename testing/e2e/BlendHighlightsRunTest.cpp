// The blend between two plates judged with highlight stripes, played
// headless from testing/macros/blend-highlights.zhm on blend-plates.zh3dm
// (two plates 30 degrees apart, their near edges 20 apart, and the blend the
// operator made between them): the three objects preselected, the stripes at
// density 50 and 25, the analysis undone and redone, the model saved and
// reopened with its ids and bytes. Each run is a child process: the plug-in
// loads once per process.
//
// Without goldens: the stripes meet across a tangent-continuous rail, so the
// highlight mapping (the texture coordinates of the shaded meshes) at 50
// points of each rail, interpolated on the plate's mesh and on the blend's,
// agrees within 1e-3. A model whose blend meets the first plate in position
// only must fail that check on that rail: the check can fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRailStripes.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

// The plates of blend-plates.zh3dm: rail 1 is x = 0, z = 0 (Plate1's near
// edge), rail 2 x = 20, z = 0 (Plate2's), both along y over [0, 60].
constexpr double kBhlWidth = 60.0;
constexpr double kBhlGap = 20.0;
constexpr double kBhlMappingTolerance = 1e-3;

// The child's start: a fresh folder, the model written there with the
// writer's flag, the plug-in loaded, the model opened.
CRhinoDoc* BhlStart(E2eToolsPlugIn& plugIn, E2eReport& report, const char* flag)
{
    return orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-blend-", "blend-plates.zh3dm", flag);
}

// The angle (degrees) between the normals of the plate's and the blend's
// first surfaces at the rail's middle, signs as the surfaces give them: what
// a broken mapping is first looked for in.
std::string BhlNormalsAtRail(const CRhinoDoc& doc, const std::string& plate, double x)
{
    const ON_Surface* plateSurface = nullptr;
    const ON_Brep* blend = nullptr;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (!brep || brep->m_S.Count() == 0) continue;
        if (o->Attributes().Name().ToUtf8() == plate) plateSurface = brep->m_S[0];
        if (o->Attributes().Name().ToUtf8() == "Blend") blend = brep;
    }
    if (!plateSurface || !blend) return "no plate or blend";
    const ON_3dPoint middle(x, 0.5 * kBhlWidth, 0.0);
    double u = 0, v = 0, best = 1e300;
    ON_3dVector blendNormal;
    for (int s = 0; s < blend->m_S.Count(); ++s) {
        double a = 0, b = 0;
        if (!blend->m_S[s]->GetClosestPoint(middle, &a, &b)) continue;
        const double d = blend->m_S[s]->PointAt(a, b).DistanceTo(middle);
        if (d < best) {
            best = d;
            blendNormal = blend->m_S[s]->NormalAt(a, b);
        }
    }
    plateSurface->GetClosestPoint(middle, &u, &v);
    const ON_3dVector plateNormal = plateSurface->NormalAt(u, v);
    const double c = std::max(-1.0, std::min(1.0, plateNormal * blendNormal));
    return "normals " + std::to_string(std::acos(c) * 180.0 / ON_PI) + " degrees apart, blend " +
           std::to_string(best) + " from the rail";
}

enum class BhlChecks { Goldens, PositionOnly };

[[noreturn]] void BhlRunChild(BhlChecks checks)
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = BhlStart(plugIn, report, checks == BhlChecks::Goldens ? "--blend-plates" : "--blend-plates-c0");
    if (!doc) E2eFinish(report);
    const unsigned int docSerial = doc->RuntimeSerialNumber();
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    report.Check(opened.size() == 3, "the model holds " + std::to_string(opened.size()) + " objects");
    std::map<std::string, std::string> beforeSave;
    double gap1 = -1.0, gap2 = -1.0;
    std::string normals1, normals2;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_BLEND_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "blend-highlights.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot blend50") {
            const auto meshes = orvane_e2e::E2eShadedMeshes(*d->ActiveView());
            const CRhinoObject* blend = orvane_e2e::E2eNamedObject(*d, "Blend");
            gap1 = orvane_e2e::E2eRailMappingGap(meshes, orvane_e2e::E2eNamedObject(*d, "Plate1"), blend, 0.0, kBhlWidth);
            gap2 = orvane_e2e::E2eRailMappingGap(meshes, orvane_e2e::E2eNamedObject(*d, "Plate2"), blend, kBhlGap,
                                                 kBhlWidth);
            normals1 = BhlNormalsAtRail(*d, "Plate1", 0.0);
            normals2 = BhlNormalsAtRail(*d, "Plate2", kBhlGap);
        } else if (what == "!_Undo" || what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == opened, what + " of the analysis changed the objects");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(gap1 >= 0.0 && gap2 >= 0.0,
                 "a rail point has no shaded mesh on one side: " + std::to_string(gap1) + ", " + std::to_string(gap2));
    if (checks == BhlChecks::Goldens) {
        report.Check(gap1 <= kBhlMappingTolerance, "the stripes break across rail 1 by " + std::to_string(gap1) +
                                                         " (" + normals1 + ")");
        report.Check(gap2 <= kBhlMappingTolerance, "the stripes break across rail 2 by " + std::to_string(gap2) +
                                                         " (" + normals2 + ")");
        // The screenshots against their goldens; new goldens only by hand
        // (scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS).
        const bool update = std::getenv("ORVANE_UPDATE_GOLDENS") != nullptr;
        for (const char* name : {"blend50", "blend25"}) {
            const fs::path shot = fs::current_path() / "shots" / (std::string(name) + ".txt");
            const fs::path golden = fs::path(ORVANE_E2E_GOLDEN_DIR) / (std::string(name) + ".txt");
            const std::string actual = E2eReadFile(shot);
            report.Check(!actual.empty(), std::string("no screenshot ") + name);
            if (update) {
                fs::create_directories(golden.parent_path());
                std::ofstream(golden, std::ios::binary) << actual;
                continue;
            }
            const std::string difference = orvane_e2e::E2eGoldenTextDifference(actual, E2eReadFile(golden));
            report.Check(difference.empty(), std::string(name) + " differs from " + golden.string() + " at " + difference);
        }
    } else {
        // Position only at Plate1: the stripes break there, and only there.
        report.Check(gap1 > kBhlMappingTolerance,
                     "the check does not see the position-only rail: the mapping differs by " + std::to_string(gap1));
        report.Check(gap2 <= kBhlMappingTolerance, "the stripes break across rail 2 by " + std::to_string(gap2) +
                                                         " (" + normals2 + ")");
    }
    // After the reopen: the three objects with their ids and bytes.
    orvane_e2e::E2eCheckReopened(docSerial, beforeSave, opened, report);
    E2eFinish(report);
}

TEST(BlendHighlightsRun, TheStripesMeetAcrossBothRailsAndTheModelKeepsItsObjects)
{
    EXPECT_EXIT(BhlRunChild(BhlChecks::Goldens), ::testing::ExitedWithCode(0), "");
}

TEST(BlendHighlightsRun, PositionOnlyAtOnePlateBreaksTheStripesThere)
{
    EXPECT_EXIT(BhlRunChild(BhlChecks::PositionOnly), ::testing::ExitedWithCode(0), "");
}

}  // namespace
