// The built tools reach the host commands: "Fillet", "EdgeFillet",
// "Highlights", "Blend", "BlendCrv", "Flange", "Modeling", "Matching" and the
// analyses ("Section", "DynSection", "Deviation", "Curvature",
// "ConnectChecker", "Topology", "Splitlines", "Inflections", "Reflections"),
// the features "Trim", "Extrapolation" and "Profile", the exchange
// commands "ImportEDF" and "ExportEDF", the fill "Fill" and the symmetry "Symmetry" are offered to the tool launcher and
// commands "ImportEDF" and "ExportEDF", the fill "Fill" and the material editor "MaterialEditor" are offered to the tool launcher and
// commands "ImportEDF" and "ExportEDF", the fill "Fill" and the explorer
// "FeatureManager" and the 3D ruler "Ruler" are offered to the tool launcher and
// start their command objects through the starter; every other tool stays "not available" and starts nothing.
#include <gtest/gtest.h>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolCommands.h"
#include "host/plugin/ZorToolLauncher.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynBlendCmd.h"
#include "interaction/dialogs/RynRulerCmd.h"
#include "interaction/dialogs/RynCrvOffsetCmd.h"
#include "interaction/dialogs/RynProjectionCmd.h"
#include "interaction/dialogs/RynIntersectionCmd.h"
#include "interaction/dialogs/RynCreationCmd.h"
#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/RynCurvatureCmd.h"
#include "interaction/dialogs/RynDeviationCmd.h"
#include "interaction/dialogs/RynExtrapolationCmd.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynFeatureManagerCmd.h"
#include "interaction/dialogs/RynFillCmd.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFlangeCmd.h"
#include "interaction/dialogs/RynEDFCmd.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/RynInflectionsCmd.h"
#include "interaction/dialogs/RynMaterialEditorCmd.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynProfileCmd.h"
#include "interaction/dialogs/RynReflectionsCmd.h"
#include "interaction/dialogs/RynSectionCmd.h"
#include "interaction/dialogs/RynSplitlinesCmd.h"
#include "interaction/dialogs/RynSymmetryCmd.h"
#include "interaction/dialogs/RynTopologyCmd.h"
#include "interaction/dialogs/RynTrimCmd.h"
#include "interaction/dialogs/RynTrimCrvCmd.h"
#include "interaction/dialogs/RynUntrimCmd.h"
#include "interaction/dialogs/RynAnalysisManagerCmd.h"
#include "interaction/dialogs/RynOptionsCmd.h"
#include "interaction/dialogs/RynDisplayListsCmd.h"
#include "interaction/dialogs/RynViewsCmd.h"
#include "interaction/dialogs/RynCPlanesCmd.h"
#include "interaction/dialogs/RynJoinCmd.h"
#include "interaction/dialogs/RynDisassembleCmd.h"
#include "interaction/dialogs/RynIntersectionPointCmd.h"
#include "interaction/dialogs/RynPlaneCreationCmd.h"
#include "interaction/dialogs/RynDistanceCmd.h"
#include "interaction/dialogs/RynBoundaryCmd.h"
#include "interaction/dialogs/RynOffsetCmd.h"
#include "interaction/dialogs/RynConvertCmd.h"
#include "interaction/dialogs/RynIsoCurveCmd.h"
#include "interaction/dialogs/RynFilletCurveCmd.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"
#include "interaction/dialogs/RynTransformationCmd.h"
#include "interaction/dialogs/RynMorphingCmd.h"

namespace {

// The order counts: the list returned by ZorRegisterToolCommands is compared with this one element
// by element, so a newly offered tool needs its name here at the same position. TearDown walks the
// same list to withdraw the creators, so a name left out here would also stay registered for the
// tests that follow.
const char16_t* const kToolNames[] = {
    u"Fillet",
    u"EdgeFillet",
    u"Highlights",
    u"Blend",
    u"BlendCrv",
    u"Flange",
    u"Modeling",
    u"Matching",
    u"Section",
    u"DynSection",
    u"Deviation",
    u"Curvature",
    u"ConnectChecker",
    u"Topology",
    u"Splitlines",
    u"Inflections",
    u"Trim",
    u"Reflections",
    u"Extrapolation",
    u"Profile",
    u"ImportEDF",
    u"ExportEDF",
    u"Fill",
    u"TrimCrv",
    u"Untrim",
    u"AnalysisManager",
    u"Symmetry",
    u"Options",
    u"DisplayLists",
    u"Views",
    u"MaterialEditor",
    u"CPlanes",
    u"FeatureManager",
    u"Ruler",
    u"Join",
    u"CurveJoin",
    u"Disassemble",
    u"CrvOffset",
    u"Projection",
    u"Intersection",
    u"SurfaceCreation",
    u"CurveCreation",
    u"CurveCreationCv",
    u"ArcCreation",
    u"LineCreation",
    u"PointCreation",
    u"IntersectionPoint",
    u"PlaneCreation",
    u"Distance",
    u"Boundary",
    u"Transformation",
    u"Morphing",
    u"Offset",
    u"Convert",
    u"IsoCurve",
    u"FilletCurve",
};

// Withdraws after each test what ZorRegisterToolCommands has put in. The registrations outlive the
// fixture object, and names already offered are not returned a second time, so creators left
// behind would shorten the list that the next registration returns and make the result depend on
// the order of the tests.
class ToolCommandsTest : public CommandTest::CommandFixture {
protected:
    void TearDown() override {
        // The override has to call the base version itself, as C++ does not do so for a virtual
        // function. It goes first, while the creators and the shading state are still there.
        CommandFixture::TearDown();
        for (const char16_t* name : kToolNames) {
            // Runs for each name whether or not the test got as far as registering it, so a test
            // that was stopped early by an ASSERT is cleaned up in the same way as a complete one.
            UnregisterToolCreator(name);
        }
        // The highlight tool left its entry in the shading state.
        HevKrGlobalShadingInfo::DestroyInstance();
    }
};

// Checks the registration first and then takes each tool through one round: launch, look up by
// name, check the class, end. It calls the launcher function directly; the way through the host's
// command names has a test of its own further down.
TEST_F(ToolCommandsTest, TheBuiltToolsStartTheirCommandObjects) {
    const std::vector<std::u16string> offered = ZorRegisterToolCommands();
    // Number, spelling and order are checked at once. A tool that is offered but not listed fails
    // here, and so does one that is listed but not offered.
    EXPECT_EQ(offered, std::vector<std::u16string>(std::begin(kToolNames), std::end(kToolNames)));
    // Offering twice keeps the first offers.
    EXPECT_TRUE(ZorRegisterToolCommands().empty());

    // Pairs each tool name with a check of its command class. Unlike in kToolNames the order is
    // free, because each row is looked up by its name: Reflections stands before Trim here and
    // after it there. A tool without a row is still covered by the comparison above, but neither
    // its start nor its class is checked in this test.
    const struct {
        // The same text serves twice, as the name to launch and as the name under which the
        // starter knows the running command.
        const char16_t* name;
        // A plain function pointer is enough because the lambdas capture nothing. The class is a
        // template argument of HevKrIsA and cannot be stored as a value in the row, so each row
        // brings its own small function.
        bool (*isRight)(const HevKrCommand*);
    } tools[] = {
        {u"Fillet", [](const HevKrCommand* c) { return HevKrIsA<RynFilletCmd>(c); }},
        {u"EdgeFillet", [](const HevKrCommand* c) { return HevKrIsA<RynEdgeFilletCmd>(c); }},
        {u"Highlights", [](const HevKrCommand* c) { return HevKrIsA<RynHighlightsCmd>(c); }},
        {u"Blend", [](const HevKrCommand* c) { return HevKrIsA<RynBlendCmd>(c); }},
        {u"BlendCrv", [](const HevKrCommand* c) { return HevKrIsA<RynBlendCrvCmd>(c); }},
        {u"Flange", [](const HevKrCommand* c) { return HevKrIsA<RynFlangeCmd>(c); }},
        {u"Modeling", [](const HevKrCommand* c) { return HevKrIsA<RynModelingCmdCmd>(c); }},
        {u"Matching", [](const HevKrCommand* c) { return HevKrIsA<RynMatchingCmd>(c); }},
        {u"Section", [](const HevKrCommand* c) { return HevKrIsA<RynSectionCmd>(c); }},
        {u"DynSection", [](const HevKrCommand* c) { return HevKrIsA<RynDynSectionCmd>(c); }},
        {u"Deviation", [](const HevKrCommand* c) { return HevKrIsA<RynDeviationCmd>(c); }},
        {u"Curvature", [](const HevKrCommand* c) { return HevKrIsA<RynCurvatureCmd>(c); }},
        {u"ConnectChecker", [](const HevKrCommand* c) { return HevKrIsA<RynConnectCheckerCmd>(c); }},
        {u"Topology", [](const HevKrCommand* c) { return HevKrIsA<RynTopologyCmd>(c); }},
        {u"Splitlines", [](const HevKrCommand* c) { return HevKrIsA<RynSplitlinesCmd>(c); }},
        {u"Inflections", [](const HevKrCommand* c) { return HevKrIsA<RynInflectionsCmd>(c); }},
        {u"Reflections", [](const HevKrCommand* c) { return HevKrIsA<RynReflectionsCmd>(c); }},
        {u"Trim", [](const HevKrCommand* c) { return HevKrIsA<RynTrimCmd>(c); }},
        {u"Extrapolation", [](const HevKrCommand* c) { return HevKrIsA<RynExtrapolationCmd>(c); }},
        {u"Profile", [](const HevKrCommand* c) { return HevKrIsA<RynProfileCmd>(c); }},
        {u"ImportEDF", [](const HevKrCommand* c) { return HevKrIsA<RynImportEDFCmd>(c); }},
        {u"ExportEDF", [](const HevKrCommand* c) { return HevKrIsA<RynExportEDFCmd>(c); }},
        {u"Fill", [](const HevKrCommand* c) { return HevKrIsA<RynFillCmd>(c); }},
        {u"TrimCrv", [](const HevKrCommand* c) { return HevKrIsA<RynTrimCrvCmd>(c); }},
        {u"Untrim", [](const HevKrCommand* c) { return HevKrIsA<RynUntrimCmd>(c); }},
        {u"AnalysisManager", [](const HevKrCommand* c) { return HevKrIsA<RynAnalysisManagerCmd>(c); }},
        {u"Symmetry", [](const HevKrCommand* c) { return HevKrIsA<RynSymmetryCmd>(c); }},
        {u"Options", [](const HevKrCommand* c) { return HevKrIsA<RynOptionsCmd>(c); }},
        {u"DisplayLists", [](const HevKrCommand* c) { return HevKrIsA<RynDisplayListsCmd>(c); }},
        {u"Views", [](const HevKrCommand* c) { return HevKrIsA<RynViewsCmd>(c); }},
        {u"MaterialEditor", [](const HevKrCommand* c) { return HevKrIsA<RynMaterialEditorCmd>(c); }},
        {u"CPlanes", [](const HevKrCommand* c) { return HevKrIsA<RynCPlanesCmd>(c); }},
        {u"FeatureManager", [](const HevKrCommand* c) { return HevKrIsA<RynFeatureManagerCmd>(c); }},
        {u"Ruler", [](const HevKrCommand* c) { return HevKrIsA<RynRulerCmd>(c); }},
        {u"Join", [](const HevKrCommand* c) { return HevKrIsA<RynJoinCmd>(c); }},
        {u"CurveJoin", [](const HevKrCommand* c) { return HevKrIsA<RynJoinCurveCmd>(c); }},
        {u"Disassemble", [](const HevKrCommand* c) { return HevKrIsA<RynDisassembleCmd>(c); }},
        {u"CrvOffset", [](const HevKrCommand* c) { return HevKrIsA<RynCrvOffsetCmd>(c); }},
        {u"Projection", [](const HevKrCommand* c) { return HevKrIsA<RynProjectionCmd>(c); }},
        {u"Intersection", [](const HevKrCommand* c) { return HevKrIsA<RynIntersectionCmd>(c); }},
        {u"SurfaceCreation", [](const HevKrCommand* c) { return HevKrIsA<RynSurfaceCreationCmd>(c); }},
        {u"CurveCreation", [](const HevKrCommand* c) { return HevKrIsA<RynCurveCreationCmd>(c); }},
        {u"CurveCreationCv", [](const HevKrCommand* c) { return HevKrIsA<RynCurveCreationCvCmd>(c); }},
        {u"ArcCreation", [](const HevKrCommand* c) { return HevKrIsA<RynArcCreationCmd>(c); }},
        {u"LineCreation", [](const HevKrCommand* c) { return HevKrIsA<RynLineCreationCmd>(c); }},
        {u"PointCreation", [](const HevKrCommand* c) { return HevKrIsA<RynPointCreationCmd>(c); }},
        {u"IntersectionPoint", [](const HevKrCommand* c) { return HevKrIsA<RynIntersectionPointCmd>(c); }},
        {u"PlaneCreation", [](const HevKrCommand* c) { return HevKrIsA<RynPlaneCreationCmd>(c); }},
        {u"Distance", [](const HevKrCommand* c) { return HevKrIsA<RynDistanceCmd>(c); }},
        {u"Boundary", [](const HevKrCommand* c) { return HevKrIsA<RynBoundaryCmd>(c); }},
        {u"Transformation", [](const HevKrCommand* c) { return HevKrIsA<RynTransformationCmd>(c); }},
        {u"Morphing", [](const HevKrCommand* c) { return HevKrIsA<RynMorphingCmd>(c); }},
        {u"Offset", [](const HevKrCommand* c) { return HevKrIsA<RynOffsetCmd>(c); }},
        {u"Convert", [](const HevKrCommand* c) { return HevKrIsA<RynConvertCmd>(c); }},
        {u"IsoCurve", [](const HevKrCommand* c) { return HevKrIsA<RynIsoCurveCmd>(c); }},
        {u"FilletCurve", [](const HevKrCommand* c) { return HevKrIsA<RynFilletCurveCmd>(c); }},
    };
    // One tool at a time: each is ended before the next is launched, so the lookup by name does
    // not depend on what several running tools would do to each other.
    for (const auto& tool : tools) {
        // An ASSERT, because without a start there is no command to look at. It leaves the whole
        // test, so the tools behind the failing one are not tried in that run.
        ASSERT_TRUE(ZorLaunchTool(tool.name, HevKrWString(u"label"), nullptr));
        // A true result from the launch does not tell which object was made, so the starter is
        // asked for the command that is now running under this name.
        const HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(HevKrWString(tool.name));
        // Has to come before the class check, which is given the bare pointer and should not be
        // handed a null one.
        ASSERT_TRUE(running);
        // An EXPECT, so the loop goes on after a wrong class and one run shows all the tools that
        // are mapped wrongly. A mix-up of close relatives is caught too: EdgeFillet has to give a
        // RynEdgeFilletCmd, not a RynFilletCmd.
        EXPECT_TRUE(tool.isRight(running.Get()));
        // Ended under the name it was started with. The reference in "running" lasts until the end
        // of this round, so it is still held during the idle pass below.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(tool.name), true);
        // Gives idle work a turn after the end of this tool and before the launch of the next.
        zh::App::RunIdle();
    }
}

// The counterpart of the test above. It walks the table of command classes and not kToolNames, so
// a row added to that table is covered here without a change to this test.
TEST_F(ToolCommandsTest, EveryOtherRowIsNotAvailable) {
    // The built tools are offered first, otherwise the test would say little: with no creators at
    // all, each name would be missing anyway. The returned list is not needed here.
    ZorRegisterToolCommands();
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        const std::string dialog(row.dialogName);
        // Passes over two kinds of rows: classes that are available, and dialog names from which
        // nothing would remain. The length check also keeps begin() + 3 inside the string.
        // "ZorAbc" leaves "Abc", while "Zor" with its three characters is skipped. The prefix is
        // cut by length and not compared. The copy into UTF-16 takes character by character, which
        // is right for ASCII names.
        if (RynIsCommandClassAvailable(row.className) || dialog.size() <= 3) {
            continue;
        }
        // The tool's English name is its dialog name without "Zor".
        const std::u16string english(dialog.begin() + 3, dialog.end());
        // The name must have no creator, and below the launch must be refused as well. Both
        // messages carry the class name, since the loop goes on after a failure and the row could
        // not be told otherwise.
        EXPECT_FALSE(HasToolCreator(english)) << row.className;
        EXPECT_FALSE(ZorLaunchTool(english, HevKrWString(u"label"), nullptr)) << row.className;
    }
    // One check after the loop is enough: nothing in this test ends a command, so one started by
    // mistake for some row would still be listed here.
    EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
}

// Takes the whole way that a typed command takes: the host runs it by name, and afterwards the
// matching tool has to be found in the starter. The test above that launches the tools directly
// leaves out the host's part.
TEST_F(ToolCommandsTest, TheHostCommandsOfTheBuiltToolsStartTheirCommands) {
    // The plug-in's id is set before the commands are registered, the same order as in the fixture
    // of the toggle tests.
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorRegisterToolCommands();
    // The direct launches above work without this call. Here the commands start from the host's
    // side, so the launcher is installed first, after the tools have been offered.
    ZorInstallToolLauncher();
    const struct {
        // The name on the host's side, with the prefix "Zor"; the field below it holds the tool's
        // name without the prefix. Both are written out and not derived from each other, so a slip
        // in either shows up. Some tools, such as Fillet and Ruler, have no row in this table and
        // are started only by the direct test.
        const char16_t* command;
        const char16_t* name;
        bool (*isRight)(const HevKrCommand*);
    } commands[] = {
        {u"ZorModeling", u"Modeling", [](const HevKrCommand* c) { return HevKrIsA<RynModelingCmdCmd>(c); }},
        {u"ZorMatching", u"Matching", [](const HevKrCommand* c) { return HevKrIsA<RynMatchingCmd>(c); }},
        {u"ZorSection", u"Section", [](const HevKrCommand* c) { return HevKrIsA<RynSectionCmd>(c); }},
        {u"ZorDynSection", u"DynSection", [](const HevKrCommand* c) { return HevKrIsA<RynDynSectionCmd>(c); }},
        {u"ZorDeviation", u"Deviation", [](const HevKrCommand* c) { return HevKrIsA<RynDeviationCmd>(c); }},
        {u"ZorCurvature", u"Curvature", [](const HevKrCommand* c) { return HevKrIsA<RynCurvatureCmd>(c); }},
        {u"ZorConnectChecker", u"ConnectChecker",
         [](const HevKrCommand* c) { return HevKrIsA<RynConnectCheckerCmd>(c); }},
        {u"ZorTopology", u"Topology", [](const HevKrCommand* c) { return HevKrIsA<RynTopologyCmd>(c); }},
        {u"ZorSplitlines", u"Splitlines", [](const HevKrCommand* c) { return HevKrIsA<RynSplitlinesCmd>(c); }},
        {u"ZorInflections", u"Inflections", [](const HevKrCommand* c) { return HevKrIsA<RynInflectionsCmd>(c); }},
        {u"ZorTrim", u"Trim", [](const HevKrCommand* c) { return HevKrIsA<RynTrimCmd>(c); }},
        {u"ZorReflections", u"Reflections", [](const HevKrCommand* c) { return HevKrIsA<RynReflectionsCmd>(c); }},
        {u"ZorExtrapolation", u"Extrapolation",
         [](const HevKrCommand* c) { return HevKrIsA<RynExtrapolationCmd>(c); }},
        {u"ZorProfile", u"Profile", [](const HevKrCommand* c) { return HevKrIsA<RynProfileCmd>(c); }},
        {u"ZorImportEDF", u"ImportEDF", [](const HevKrCommand* c) { return HevKrIsA<RynImportEDFCmd>(c); }},
        {u"ZorExportEDF", u"ExportEDF", [](const HevKrCommand* c) { return HevKrIsA<RynExportEDFCmd>(c); }},
        {u"ZorFill", u"Fill", [](const HevKrCommand* c) { return HevKrIsA<RynFillCmd>(c); }},
        {u"ZorTrimCrv", u"TrimCrv", [](const HevKrCommand* c) { return HevKrIsA<RynTrimCrvCmd>(c); }},
        {u"ZorUntrim", u"Untrim", [](const HevKrCommand* c) { return HevKrIsA<RynUntrimCmd>(c); }},
        {u"ZorAnalysisManager", u"AnalysisManager",
         [](const HevKrCommand* c) { return HevKrIsA<RynAnalysisManagerCmd>(c); }},
        {u"ZorSymmetry", u"Symmetry", [](const HevKrCommand* c) { return HevKrIsA<RynSymmetryCmd>(c); }},
        {u"ZorOptions", u"Options", [](const HevKrCommand* c) { return HevKrIsA<RynOptionsCmd>(c); }},
        {u"ZorDisplayLists", u"DisplayLists",
         [](const HevKrCommand* c) { return HevKrIsA<RynDisplayListsCmd>(c); }},
        {u"ZorViews", u"Views", [](const HevKrCommand* c) { return HevKrIsA<RynViewsCmd>(c); }},
        {u"ZorMaterialEditor", u"MaterialEditor",
         [](const HevKrCommand* c) { return HevKrIsA<RynMaterialEditorCmd>(c); }},
        {u"ZorCPlanes", u"CPlanes", [](const HevKrCommand* c) { return HevKrIsA<RynCPlanesCmd>(c); }},
        {u"ZorFeatureManager", u"FeatureManager",
         [](const HevKrCommand* c) { return HevKrIsA<RynFeatureManagerCmd>(c); }},
        {u"ZorJoin", u"Join", [](const HevKrCommand* c) { return HevKrIsA<RynJoinCmd>(c); }},
        {u"ZorCurveJoin", u"CurveJoin", [](const HevKrCommand* c) { return HevKrIsA<RynJoinCurveCmd>(c); }},
        {u"ZorDisassemble", u"Disassemble", [](const HevKrCommand* c) { return HevKrIsA<RynDisassembleCmd>(c); }},
        {u"ZorCrvOffset", u"CrvOffset", [](const HevKrCommand* c) { return HevKrIsA<RynCrvOffsetCmd>(c); }},
        {u"ZorProjection", u"Projection", [](const HevKrCommand* c) { return HevKrIsA<RynProjectionCmd>(c); }},
        {u"ZorIntersection", u"Intersection",
         [](const HevKrCommand* c) { return HevKrIsA<RynIntersectionCmd>(c); }},
        {u"ZorSurfaceCreation", u"SurfaceCreation", [](const HevKrCommand* c) { return HevKrIsA<RynSurfaceCreationCmd>(c); }},
        {u"ZorCurveCreation", u"CurveCreation", [](const HevKrCommand* c) { return HevKrIsA<RynCurveCreationCmd>(c); }},
        {u"ZorCurveCreationCv", u"CurveCreationCv", [](const HevKrCommand* c) { return HevKrIsA<RynCurveCreationCvCmd>(c); }},
        {u"ZorArcCreation", u"ArcCreation", [](const HevKrCommand* c) { return HevKrIsA<RynArcCreationCmd>(c); }},
        {u"ZorLineCreation", u"LineCreation", [](const HevKrCommand* c) { return HevKrIsA<RynLineCreationCmd>(c); }},
        {u"ZorPointCreation", u"PointCreation", [](const HevKrCommand* c) { return HevKrIsA<RynPointCreationCmd>(c); }},
        {u"ZorIntersectionPoint", u"IntersectionPoint", [](const HevKrCommand* c) { return HevKrIsA<RynIntersectionPointCmd>(c); }},
        {u"ZorPlaneCreation", u"PlaneCreation", [](const HevKrCommand* c) { return HevKrIsA<RynPlaneCreationCmd>(c); }},
        {u"ZorDistance", u"Distance", [](const HevKrCommand* c) { return HevKrIsA<RynDistanceCmd>(c); }},
        {u"ZorBoundary", u"Boundary", [](const HevKrCommand* c) { return HevKrIsA<RynBoundaryCmd>(c); }},
        {u"ZorTransformation", u"Transformation",
         [](const HevKrCommand* c) { return HevKrIsA<RynTransformationCmd>(c); }},
        {u"ZorMorphing", u"Morphing", [](const HevKrCommand* c) { return HevKrIsA<RynMorphingCmd>(c); }},
        {u"ZorOffset", u"Offset", [](const HevKrCommand* c) { return HevKrIsA<RynOffsetCmd>(c); }},
        {u"ZorConvert", u"Convert", [](const HevKrCommand* c) { return HevKrIsA<RynConvertCmd>(c); }},
        {u"ZorIsoCurve", u"IsoCurve", [](const HevKrCommand* c) { return HevKrIsA<RynIsoCurveCmd>(c); }},
        {u"ZorFilletCurve", u"FilletCurve", [](const HevKrCommand* c) { return HevKrIsA<RynFilletCurveCmd>(c); }},
    };
    for (const auto& c : commands) {
        // Emptied for each command, so that the texts looked at below come from this run and not
        // from the tool before it.
        zh::App::ClearPrintedTexts();
        // An EXPECT here and an ASSERT on the lookup: a wrong result is noted and the test goes
        // on, but without a running command it stops.
        EXPECT_EQ(zh::RunCommandByName(c.command), CRhinoCommand::success);
        // Looked up by the tool's name, not by the host's command name: after "ZorTrim" the
        // starter is asked for "Trim".
        const HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(HevKrWString(c.name));
        ASSERT_TRUE(running);
        EXPECT_TRUE(c.isRight(running.Get()));
        // The result alone is not relied on. The printed lines are searched as well, so a command
        // that reports success but tells the user that the tool is missing still fails.
        for (const std::u16string& printed : zh::App::PrintedTexts()) {
            // Here npos is the good case: the phrase does not occur anywhere in the line. The text
            // is narrowed character by character for the failure message, which keeps ASCII
            // readable.
            EXPECT_EQ(printed.find(u"not available yet"), std::u16string::npos)
                << std::string(printed.begin(), printed.end());
        }
        // Takes the tool's name again and leaves the starter free for the next row, followed by an
        // idle pass as in the direct test.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(c.name), true);
        zh::App::RunIdle();
    }
    // Undoes the installation in the test body, because TearDown withdraws the creators but does
    // not touch the launcher.
    ZorRemoveToolLauncher();
}

}  // namespace
