/*
 * Decides which host commands exist and in which order. RegisterCommands installs the naming
 * strategy, then the command bodies, then builds the command objects of the chosen mode; each
 * object enters the plug-in's list from its constructor, so the order of the calls below is the
 * order of that list. Linking a pair afterwards takes its second command out again. The list feeds
 * both the UI command table and the category list, so this must run before either is built.
 */
#include "host/plugin/ZorCommandRegistration.h"

#include "host/plugin/ZorChangeWorkbench.h"
#include "host/plugin/ZorPickCommands.h"
#include "host/plugin/ZorProgramCommands.h"
#include "host/plugin/ZorToggleCommands.h"
#include "host/plugin/ZorUpdateCommands.h"
#include "host/plugin/ZorViewCommands.h"
#include "host/plugin/ZorVisSymmetryCommand.h"

#include <cstdlib>

#include "host/plugin/ZorCommandNameStrategy.h"
#include "host/plugin/ZorHostCommands.h"
#include "model/document/HevKrDisplayManagerAttributes.h"

// The value itself is not looked at: ORVANE_LIGHT=0 selects the reduced mode too.
bool ZorIsLightMode() { return std::getenv("ORVANE_LIGHT") != nullptr; }

void RegisterCommands() {
    // Must come first, since a command constructor throws without a strategy. The cell takes
    // ownership of the new object; commands copy their names and id from it and keep no pointer to
    // it.
    SetCommandNameStrategy(new ZorBaseCommandNameStrategy());
    // The bodies of the update commands and their UI commands.
    ZorInstallUpdateCommands();
    ZorInstallViewCommands();
    ZorInstallToggleCommands();
    ZorInstallPickCommands();
    ZorInstallVisSymmetryCommand();
    ZorInstallProgramCommands();
    if (ZorIsLightMode()) {
        RegisterLiteCommands();
        return;
    }
    RegisterFullCommands();
    // Has to happen before the UI command table is built, because the table adds the Orvane
    // display mode commands only when the modes are set up.
    HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
}

namespace {
// Asks for both objects by type, so a pair is written without holding references. First stays in
// the list and Second leaves it; swapping the two arguments would change which one is listed.
template <class First, class Second>
void Link() {
    ZorCommandObject<First>().LinkCommand(&ZorCommandObject<Second>());
}
}  // namespace

// Moving a line here moves the command within its category wherever the list is shown.
void RegisterFullCommands() {
    ZorCommandObject<ZorModelingCmd>();
    ZorCommandObject<ZorMatchingCmd>();
    ZorCommandObject<ZorBlendCmd>();
    ZorCommandObject<ZorFlangeCmd>();
    ZorCommandObject<ZorFilletCmd>();
    ZorCommandObject<ZorEdgeFilletCmd>();
    ZorCommandObject<ZorProfileCmd>();
    ZorCommandObject<ZorExtrapolationCmd>();
    ZorCommandObject<ZorOffsetCmd>();
    ZorCommandObject<ZorSurfaceCreationCmd>();
    ZorCommandObject<ZorFillCmd>();
    ZorCommandObject<ZorTrimCmd>();
    ZorCommandObject<ZorUntrimCmd>();
    ZorCommandObject<ZorSymmetryCmd>();
    ZorCommandObject<ZorTransformationCmd>();
    ZorCommandObject<ZorMorphingCmd>();
    ZorCommandObject<ZorConvertCmd>();
    ZorCommandObject<ZorJoinCmd>();
    ZorCommandObject<ZorDisassembleCmd>();
    // The four links take one command each out of the 19 built so far, which leaves 15 in the
    // list.
    Link<ZorFilletCmd, ZorEdgeFilletCmd>();
    Link<ZorSurfaceCreationCmd, ZorFillCmd>();
    Link<ZorTrimCmd, ZorUntrimCmd>();
    Link<ZorJoinCmd, ZorDisassembleCmd>();
    ZorCommandObject<ZorIsoCurveCmd>();
    ZorCommandObject<ZorBlendCrvCmd>();
    ZorCommandObject<ZorFilletCurveCmd>();
    ZorCommandObject<ZorIntersectionCmd>();
    ZorCommandObject<ZorProjectionCmd>();
    ZorCommandObject<ZorCrvOffsetCmd>();
    ZorCommandObject<ZorCurveCreationCmd>();
    ZorCommandObject<ZorCurveCreationCvCmd>();
    ZorCommandObject<ZorTrimCrvCmd>();
    ZorCommandObject<ZorPointCreationCmd>();
    ZorCommandObject<ZorIntersectionPointCmd>();
    ZorCommandObject<ZorArcCreationCmd>();
    ZorCommandObject<ZorBoundaryCmd>();
    ZorCommandObject<ZorCurveJoinCmd>();
    // Of the 14 commands since the last links 13 stay, so the list now holds 28.
    Link<ZorCurveCreationCmd, ZorCurveCreationCvCmd>();
    ZorCommandObject<ZorAnalysisManagerCmd>();
    ZorCommandObject<ZorHighlightsCmd>();
    ZorCommandObject<ZorSectionCmd>();
    ZorCommandObject<ZorDynSectionCmd>();
    ZorCommandObject<ZorCurvatureCmd>();
    ZorCommandObject<ZorSplitlinesCmd>();
    ZorCommandObject<ZorInflectionsCmd>();
    ZorCommandObject<ZorReflectionsCmd>();
    ZorCommandObject<ZorConnectCheckerCmd>();
    ZorCommandObject<ZorTopologyCmd>();
    ZorCommandObject<ZorDeviationCmd>();
    ZorCommandObject<ZorDistanceCmd>();
    ZorCommandObject<ZorRulerCmd>();
    // These two links leave 11 of the 13 commands of this block, 39 in all.
    Link<ZorSectionCmd, ZorDynSectionCmd>();
    Link<ZorDeviationCmd, ZorDistanceCmd>();
    ZorCommandObject<ZorFeatureManagerCmd>();
    ZorCommandObject<ZorDisplayListsCmd>();
    ZorCommandObject<ZorViewsCmd>();
    ZorCommandObject<ZorEditCurveCmd>();
    ZorCommandObject<ZorSelectionCmd>();
    ZorCommandObject<ZorLineCreationCmd>();
    ZorCommandObject<ZorPlaneCreationCmd>();
    ZorCommandObject<ZorCPlanesCmd>();
    ZorCommandObject<ZorMaterialEditorCmd>();
    // Eight of the nine commands of this block stay, 47 in all; the 16 unlinked ones that follow
    // bring the list to 63.
    Link<ZorEditCurveCmd, ZorSelectionCmd>();
    ZorCommandObject<ZorOptionsCmd>();
    ZorCommandObject<ZorHelpCmd>();
    ZorCommandObject<ZorChangeWorkbenchCmd>();
    // The switch's UI command comes with its host command.
    ZorInstallWorkbenchSwitch();
    ZorCommandObject<ZorUpdateCmd>();
    ZorCommandObject<ZorUpdateAllCmd>();
    ZorCommandObject<ZorUpdateLevelCmd>();
    ZorCommandObject<ZorVisSymmetryCmd>();
    ZorCommandObject<CCommandZorViewScale>();
    ZorCommandObject<CCommandZorViewUnScale>();
    ZorCommandObject<CCommandZorDockbar>();
    ZorCommandObject<ZorGenerateToolbarsCmd>();
    ZorCommandObject<CCommandZorUndoRedoToggle>();
    ZorCommandObject<ZorStartUiCommandCmd>();
    ZorCommandObject<ZorAboutCmd>();
    ZorCommandObject<ZorImportEDFCmd>();
    ZorCommandObject<ZorExportEDFCmd>();
}

// A subset of the full mode in the same relative order. ZorFilletCmd comes without
// ZorEdgeFilletCmd here, so it is not linked and has no partner. The workbench switch is not
// installed, so this mode does not register program/changeWorkbench.
void RegisterLiteCommands() {
    ZorCommandObject<ZorModelingCmd>();
    ZorCommandObject<ZorMatchingCmd>();
    ZorCommandObject<ZorBlendCmd>();
    ZorCommandObject<ZorFlangeCmd>();
    ZorCommandObject<ZorFilletCmd>();
    ZorCommandObject<ZorConvertCmd>();
    ZorCommandObject<ZorAnalysisManagerCmd>();
    ZorCommandObject<ZorHighlightsCmd>();
    ZorCommandObject<ZorSectionCmd>();
    ZorCommandObject<ZorDynSectionCmd>();
    ZorCommandObject<ZorCurvatureCmd>();
    ZorCommandObject<ZorSplitlinesCmd>();
    ZorCommandObject<ZorInflectionsCmd>();
    ZorCommandObject<ZorReflectionsCmd>();
    ZorCommandObject<ZorConnectCheckerCmd>();
    ZorCommandObject<ZorTopologyCmd>();
    ZorCommandObject<ZorDeviationCmd>();
    ZorCommandObject<ZorDistanceCmd>();
    // Of the 18 commands above 16 stay in the list; the six below make it 22.
    Link<ZorSectionCmd, ZorDynSectionCmd>();
    Link<ZorDeviationCmd, ZorDistanceCmd>();
    ZorCommandObject<ZorOptionsCmd>();
    ZorCommandObject<ZorHelpCmd>();
    ZorCommandObject<ZorGenerateToolbarsCmd>();
    ZorCommandObject<CCommandZorUndoRedoToggle>();
    ZorCommandObject<ZorStartUiCommandCmd>();
    ZorCommandObject<ZorAboutCmd>();
}
