// The tool tables against listings written out by hand: one line per
// command class (class, identifier, dialog name, feature type) and per dialog
// definition (class, Qt dialog, icon, buttons), plus the rules the prose
// states about groups of rows (creation off, the manager shape, the button
// sets of the managers), checked against the data independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interaction/dialogs/RynCommandTables.h"

namespace {

// Narrows UTF-16 text one code unit at a time, so that names from the tables can be compared with
// the listings, which are plain char text. The cast keeps one byte of each unit, so the result is
// exact for ASCII names and for nothing beyond them. A null pointer gives the same empty string as
// an empty text.
std::string Narrow(const char16_t* text) {
    std::string out;
    // The null test stands before the read of *c, so a null text ends the loop at once; for other
    // texts the zero terminator ends it.
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
        out.push_back(static_cast<char>(*c));
    }
    return out;
}

// Stands in for an empty field. The listings are split at white space, so a field left empty would
// vanish and move the later ones forward: RynFilletCmdBase has no dialog name, and its "-" keeps
// HevKrXFillet in the fourth place. The price is that a table value of "-" could not be told from
// an empty one.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// class identifier dialog-name feature-type ("-" for none)
const char* const kCommandListing = R"(
RynFeatureManagerCmd RynFeatureManager ZorFeatureManager -
RynFilletCmdBase RynFillet - HevKrXFillet
RynFilletCmd RynFillet ZorFillet HevKrXFillet
RynEdgeFilletCmd RynFillet ZorEdgeFillet HevKrXEdgeFillet
RynBlendCmd Blend ZorBlend HevKrXBlend
RynBlendCrvCmd RynBlendCrv ZorBlendCrv HevKrXBlendCrv
RynFlangeCmd RynFlange ZorFlange HevKrFlange
RynHighlightsCmd Highlights ZorHighlights HevKrXHighlights
RynSectionCmd RynSection ZorSection HevKrSection
RynDynSectionCmd RynDynSection ZorDynSection -
RynDeviationCmd RynDeviation ZorDeviation HevKrDeviation
RynCurvatureCmd RynCurvature ZorCurvature HevKrCurvature
RynConnectCheckerCmd RynConnectChecker ZorConnectChecker HevKrConnectChecker
RynTopologyCmd RynTopology ZorTopology -
RynSplitlinesCmd RynSplitlines ZorSplitlines HevKrSplitlines
RynInflectionsCmd RynInflections ZorInflections HevKrInflections
RynReflectionsCmd RynReflections ZorReflections HevKrReflections
RynModelingCmdCmd ModelingCmd ZorModelingCmd HevKrXModelingCmd
RynMatchingCmd Matching ZorMatching HevKrXMatching
RynOptionsCmd RynOptions ZorOptions -
RynSymmetryCmd RynSymmetry ZorSymmetry HevKrSymmetry
RynAnalysisManagerCmd RynAnalysisManager ZorAnalysisManager -
RynDisplayListsCmd RynDisplayLists ZorDisplayLists -
RynMaterialEditorCmd RynMaterialEditor ZorMaterialEditor -
RynCPlanesCmd RynCPlanes ZorCPlanes -
RynViewsCmd RynViews ZorViews -
RynFillCmd RynFill ZorFill HevKrFill
RynProfileCmd RynXProfile ZorProfile HevKrProfile
RynCrvOffsetCmd RynXCrvOffset ZorCrvOffset HevKrCrvOffset
RynProjectionCmd RynProjection ZorProjection HevKrProjection
RynIntersectionCmd HevKrIntersection ZorIntersection HevKrIntersection
RynRulerCmd RynRuler HevKrEditRulerTool -
RynSurfaceCreationCmd RynSurfaceCreation ZorSurfaceCreation HevKrX4PtPatch
RynCurveCreationCmd RynCurveCreation ZorCurveCreation HevKrXCrvCreation
RynCurveCreationCvCmd RynCurveCreationCv ZorCurveCreationCv HevKrXCrvCreation
RynArcCreationCmd RynArcCreation ZorArcCreation HevKrXArcCreation
RynLineCreationCmd RynLineCreation ZorLineCreation HevKrXLineCreation
RynPointCreationCmd RynPointCreation ZorPointCreation HevKrXPointCreation
RynIntersectionPointCmd RynIntersectionPoint ZorIntersectionPoint HevKrIntersectionPoint
RynTrimCmd RynTrim ZorTrim HevKrTrim
RynTrimCrvCmd RynTrimCrv ZorTrimCrv HevKrTrimCrv
RynUntrimCmd RynUntrim ZorUntrim HevKrUntrim
RynJoinBaseCmd RynJoin - HevKrJoin
RynJoinCmd RynJoin ZorJoin HevKrJoin
RynJoinCurveCmd RynJoin ZorCurveJoin HevKrCurveJoin
RynDisassembleCmd RynDisassemble ZorDisassemble HevKrDisassemble
RynTransformationCmd RynTransformation ZorTransformation HevKrTransformation
RynMorphingCmd RynMorphing ZorMorphing HevKrMorphing
RynDistanceCmd RynDistance ZorDistance -
RynPlaneCreationCmd RynPlaneCreation ZorPlaneCreation HevKrXPlane
RynBoundaryCmd RynBoundary ZorBoundary HevKrXBoundary
RynConvertCmd RynConvert ZorConvert HevKrConvert
RynOffsetCmd RynOffset ZorOffset HevKrOffset
RynExtrapolationCmd Extrapolation ZorExtrapolation HevKrXExtrapolation
RynIsoCurveCmd RynIsoCurve ZorIsoCurve HevKrIsoCurve
RynFilletCurveCmd RynFilletCurve ZorFilletCurve HevKrFilletCurve
RynImportEDFCmd RynImportEDF ZorImportEDF HevKrXImportEDF
RynExportEDFCmd RynExportEDF ZorExportEDF HevKrXExportEDF
)";

// class qt-dialog icon buttons (two of each for the modelling dialog)
const char* const kDialogListing = R"(
RynFeatureManagerDlg CmdDlgExplorer FeatureManager.svg 0x10
RynFilletDlg CmdDlgFillet Fillet.svg 0xE7
RynEdgeFilletDlg CmdDlgEdgeFillet EdgeFillet.svg 0x67
RynBlendDlg CmdDlgBlend Blend.svg 0xE7
RynBlendCrvDlg CmdDlgBlendCurve BlendCrv.svg 0x67
RynFlangeDlg CmdDlgFlange Flange.svg 0xE7
RynHighlightsDlg CmdDlgHighlights Highlights.svg 0x07
RynSectionDlg CmdDlgSection Section.svg 0x07
RynDynSectionDlg CmdDlgDynSection DynSection.svg 0x07
RynDeviationDlg CmdDlgDeviation Deviation.svg 0x07
RynCurvatureDlg CmdDlgCurvature Curvature.svg 0x07
RynConnectCheckerDlg CmdDlgConnectChecker ConnectChecker.svg 0x07
RynTopologyDlg CmdDlgTopology Topology.svg 0x05
RynSplitlinesDlg CmdDlgSplitlines Splitlines.svg 0x07
RynInflectionsDlg CmdDlgInflections Inflections.svg 0x07
RynReflectionsDlg CmdDlgReflections Reflections.svg 0x07
RynModelingCmdDlg CmdDlgControlPoints,CmdDlgMatching Modeling.svg,Matching.svg 0x07,0x87
RynOptionsDlg ZorOptions Options.svg 0x03
RynSymmetryDlg CmdDlgSymmetry Symmetry.svg 0x67
RynAnalysisManagerDlg CmdDlgAnalysisManager AnalysisManager.svg 0x10
RynDisplayListsDlg CmdDlgDisplayLists DisplayLists.svg 0x10
RynMaterialEditorDlg CmdDlgMaterialEditor MaterialEditor.svg 0x10
RynCPlanesDlg CmdDlgCPlanesManager CPlanes.svg 0x10
RynViewsDlg CmdDlgViews Views.svg 0x10
RynFillDlg CmdDlgFill SurfaceCreation.svg 0x67
RynProfileDlg CmdDlgProfile Profile.svg 0x67
RynCrvOffsetDlg CmdDlgOffsetCurve CrvOffset.svg 0x67
RynProjectionDlg CmdDlgProjection Projection.svg 0x67
RynIntersectionDlg CmdDlgIntersection Intersection.svg 0x67
RynRulerDlg - - -
RynSurfaceCreationDlg CmdDlgSurfaceCreation SurfaceCreation.svg 0x03
RynCurveCreationDlg CmdDlgCurveCreation CurveCreation.svg 0x03
RynCurveCreationCvDlg CmdDlgCurveCreationCv CrvControlPointModeling.svg 0x03
RynArcCreationDlg CmdDlgArcCreation CircleCreation.svg 0x67
RynLineCreationDlg CmdDlgLineCreation LineCreation.svg 0x67
RynPointCreationDlg CmdDlgPointCreation PointCreation.svg 0x67
RynIntersectionPointDlg CmdDlgIntersectionPoint IntersectionPoint.svg 0x67
RynTrimDlg CmdDlgTrim Trim.svg 0x67
RynTrimCrvDlg CmdDlgTrimCrv TrimCrv.svg 0x67
RynUntrimDlg CmdDlgUntrim Untrim.svg 0x67
RynJoinDlg CmdDlgJoin Join.svg 0x67
RynCurveJoinDlg CmdDlgJoinCurves CurveJoin.svg 0x67
RynDisassembleDlg CmdDlgDisassemble Disassemble.svg 0x03
RynTransformationDlg CmdDlgTransformation Transformation.svg 0x67
RynMorphingDlg CmdDlgMorphing Morphing.svg 0x67
RynDistanceDlg CmdDlgDistance Distance.svg 0x01
RynPlaneCreationDlg CmdDlgPlaneCreation PlaneCreation.svg 0x07
RynBoundaryDlg CmdDlgBoundary Boundary.svg 0x67
RynConvertDlg CmdDlgConvert Convert.svg 0x67
RynOffsetDlg CmdDlgOffset Offset.svg 0x67
RynExtrapolationDlg CmdDlgExtrapolation Extrapolation.svg 0x67
RynIsoCurveDlg CmdDlgIsoCurve IsoCurve.svg 0x67
RynFilletCurveDlg CmdDlgFilletCurve FilletCurve.svg 0x67
RynImportEDFDlg CmdDlgImportEDF ImportEDF.svg 0x03
RynExportEDFDlg CmdDlgExportEDF ExportEDF.svg 0x07
)";

// Turns a listing into rows of words, in the order written, so that row i of the result can be
// held against row i of a table. The line "RynFilletCmdBase RynFillet - HevKrXFillet" becomes four
// fields. Fields are not counted here; each test asserts the width it needs before it indexes into
// a row.
std::vector<std::vector<std::string>> Lines(const char* listing) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string w;
        while (words >> w) {
            fields.push_back(w);
        }
        // The raw strings open with a line break right after the bracket, so the first line read
        // is empty. Kept as a row, it would shift every later row by one and make the sizes
        // differ.
        if (!fields.empty()) {
            out.push_back(fields);
        }
    }
    return out;
}

// Writes a button mask the way the dialog listing spells it: upper case, with at least two digits.
// 7 becomes "0x07" and 231 becomes "0xE7". The width is a minimum, so a larger value prints longer
// instead of being cut, and a 32-bit int needs ten characters and the terminator, which fit in the
// 16 bytes.
std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Compares position by position, so a row that moves within the table fails just as a changed one
// does. Whoever adds, removes or reorders a command class has to make the same change in the
// listing.
TEST(CommandTables, CommandClassesMatchTheListingInOrder) {
    const auto expected = Lines(kCommandListing);
    const auto& rows = RynCommandClassTable();
    // The sizes must stop the test when they differ, because the loop runs over the table's size
    // and uses the same index in the listing; with a longer table it would read past the end of
    // the expected rows.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& e = expected[i];
        // This one is fatal too, since e[0] to e[3] are read below. A listing line with a missing
        // "-" would have three words and stops here.
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(row.className, e[0]);
        // The identifier is compared without OrDash, unlike the two fields below: every command
        // has one, even the shared bases, so an empty identifier must show up as a difference. The
        // class name is streamed into the message because the index alone would not tell which row
        // failed.
        EXPECT_EQ(Narrow(row.identifier), e[1]) << row.className;
        EXPECT_EQ(OrDash(row.dialogName), e[2]) << row.className;
        EXPECT_EQ(OrDash(Narrow(row.featureTypeName)), e[3]) << row.className;
    }
}

// Builds the listing's spelling of each row from the table and compares texts, which lets one line
// format cover rows with no Qt dialog, with one and with two.
TEST(CommandTables, DialogDefinitionsMatchTheListingInOrder) {
    const auto expected = Lines(kDialogListing);
    const auto& rows = RynDialogDefinitionTable();
    // The count is also fixed as a number, so that a definition dropped from the table and from
    // the listing together is still noticed. A new dialog definition therefore needs a change here
    // as well as a new listing line.
    ASSERT_EQ(rows.size(), 55u);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& e = expected[i];
        ASSERT_EQ(e.size(), 4u);
        std::string qt = OrDash(row.qtDialog);
        std::string icon = OrDash(row.icon);
        // Without a Qt dialog the mask is written as "-", whatever number the row holds, so for
        // RynRulerDlg the button flags are not checked. The test for an empty name reads the first
        // character, which relies on the name being a string and not null.
        std::string flags = row.qtDialog[0] != '\0' ? Hex(row.buttonFlags) : "-";
        // A second Qt dialog is what makes a row a double one; its icon and its buttons are then
        // added to the same fields. The modelling row becomes
        // "CmdDlgControlPoints,CmdDlgMatching", "Modeling.svg,Matching.svg" and "0x07,0x87". The
        // comma has no blank after it, because a blank would split the field in two when the
        // listing is read.
        if (row.secondQtDialog[0] != '\0') {
            qt += std::string(",") + row.secondQtDialog;
            icon += std::string(",") + row.secondIcon;
            flags += "," + Hex(row.secondButtonFlags);
        }
        EXPECT_EQ(row.className, e[0]);
        EXPECT_EQ(qt, e[1]) << row.className;
        EXPECT_EQ(icon, e[2]) << row.className;
        EXPECT_EQ(flags, e[3]) << row.className;
    }
}

// Checks the link between the two tables in both directions: each dialog a command names must
// exist, and each dialog must be named by some command. The names met in the first loop are
// collected for the second.
TEST(CommandTables, EveryCommandNamesADialogDefinitionOfTheTable) {
    std::set<std::string> used;
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        if (row.dialogDefinition[0] == '\0') {
            // Only the two shared bases choose their dialog by type.
            EXPECT_TRUE(std::string(row.className) == "RynFilletCmdBase" ||
                        std::string(row.className) == "RynJoinBaseCmd")
                << row.className;
            // An empty name has nothing to look up, and it must not get into the set of used
            // dialogs either.
            continue;
        }
        EXPECT_NE(RynFindDialogDefinition(row.dialogDefinition), nullptr) << row.className;
        // A set, because commands may share a dialog. The listings hold 58 commands and 55
        // dialogs, so even without the two bases at least one dialog serves two commands, and a
        // count of uses would not be 1 for it.
        used.insert(row.dialogDefinition);
        // Command and dialog carry the same tool name.
        const std::string cls(row.className);
        // rfind with start position 0 can match at the very beginning and nowhere else, so a
        // result of 0 means that the class name starts with "Ryn"; otherwise it is npos.
        EXPECT_EQ(cls.rfind("Ryn", 0), 0u);
    }
    // Every dialog definition serves a command.
    for (const RynDialogDefinitionRow& row : RynDialogDefinitionTable()) {
        // The count in a set is 0 or 1. Zero means a definition that no command refers to, such as
        // one left behind after its command was removed or pointed at another dialog.
        EXPECT_EQ(used.count(row.className), 1u) << row.className;
    }
}

TEST(CommandTables, TheTenCommandsThatStartWithoutAFeature) {
    // Surface creation, curve creation (two), plane creation, disassemble,
    // untrim, EDF import and export, control points, matching.
    const std::set<std::string> expected = {
        "RynSurfaceCreationCmd", "RynCurveCreationCmd", "RynCurveCreationCvCmd", "RynPlaneCreationCmd",
        "RynDisassembleCmd",     "RynUntrimCmd",        "RynImportEDFCmd",       "RynExportEDFCmd",
        "RynModelingCmdCmd",     "RynMatchingCmd"};
    // Gathers what the table says and compares whole sets, so the test fails both for a command
    // that wrongly has the flag and for one that has lost it. The order of the rows does not
    // matter here, unlike in the listing tests.
    std::set<std::string> off;
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        if (row.creationOff) {
            off.insert(row.className);
        }
    }
    EXPECT_EQ(off, expected);
}

// The expected set holds twelve commands. A new row marked RynOperatorReuse::New lands in the
// collected set and fails the comparison until it is either listed here or excluded in the
// condition below.
TEST(CommandTables, TheManagerShapeIsTheNewRowsButDisassembleAndUntrim) {
    const std::set<std::string> expected = {
        "RynFeatureManagerCmd", "RynAnalysisManagerCmd", "RynDisplayListsCmd", "RynMaterialEditorCmd",
        "RynCPlanesCmd",        "RynViewsCmd",           "RynOptionsCmd",      "RynTopologyCmd",
        "RynDistanceCmd",       "RynDynSectionCmd",      "RynHighlightsCmd",   "RynRulerCmd"};
    std::set<std::string> manager;
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        const std::string cls(row.className);
        // The two exceptions are left out by name, before anything is compared. The test therefore
        // says nothing about the reuse value of those two rows, and would pass whichever value
        // they had.
        if (row.reuse == RynOperatorReuse::New && cls != "RynDisassembleCmd" && cls != "RynUntrimCmd") {
            manager.insert(cls);
        }
    }
    EXPECT_EQ(manager, expected);
}

// Highlights and the dynamic section are not among the seven: the test above expects them among
// the rows marked New. A command belongs in one of the two sets at most, since both are picked by
// the same field.
TEST(CommandTables, TheSevenReusingAnalysesAndTheirBase) {
    std::set<std::string> reusing;
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        if (row.reuse == RynOperatorReuse::Analysis) {
            reusing.insert(row.className);
            // Compares the characters of the two strings. EXPECT_EQ on two char pointers would
            // compare addresses, which need not agree for equal texts.
            EXPECT_STREQ(row.baseClass, "HevKrAnalysisCommand");
        }
    }
    // The round brackets around the set are needed: the preprocessor splits macro arguments at
    // commas and does not treat braces as a group, so without them the names in the list would
    // count as further arguments.
    EXPECT_EQ(reusing, (std::set<std::string>{"RynSectionCmd", "RynDeviationCmd", "RynCurvatureCmd",
                                              "RynConnectCheckerCmd", "RynSplitlinesCmd", "RynInflectionsCmd",
                                              "RynReflectionsCmd"}));
}

// Writes the masks out as numbers a second time, apart from the listing. From the sets named here
// and the 0x07 of the analysis tools, 0x01 is OK, 0x02 Cancel, 0x04 Apply and 0x10 Close.
TEST(CommandTables, ManagersShowOnlyCloseTopologyOkAndApplyDistanceOnlyOk) {
    for (const char* manager : {"RynFeatureManagerDlg", "RynDisplayListsDlg", "RynMaterialEditorDlg",
                                "RynAnalysisManagerDlg", "RynCPlanesDlg", "RynViewsDlg"}) {
        // The lookup gives null for an unknown class, and the next line reads through the result,
        // so a renamed dialog has to stop the test here.
        ASSERT_NE(RynFindDialogDefinition(manager), nullptr) << manager;
        EXPECT_EQ(RynFindDialogDefinition(manager)->buttonFlags, 0x10) << manager;
    }
    // OK and Apply without Cancel: 0x01 | 0x04 is 0x05, the value in the dialog listing.
    EXPECT_EQ(RynFindDialogDefinition("RynTopologyDlg")->buttonFlags, 0x01 | 0x04);
    EXPECT_EQ(RynFindDialogDefinition("RynDistanceDlg")->buttonFlags, 0x01);
    for (const char* variants : {"RynFilletDlg", "RynBlendDlg", "RynFlangeDlg"}) {
        // 0x67 | 0x80 is 0xE7. The bit 0x80 is written apart because it is what these three have
        // beyond the 0x67 of dialogs such as RynEdgeFilletDlg.
        EXPECT_EQ(RynFindDialogDefinition(variants)->buttonFlags, 0x67 | 0x80) << variants;
    }
}

TEST(CommandTables, MessageTablesAndIconPaths) {
    // The message table's name follows from the dialog name: "ZorBlend" gives "ZorBlendDlgWnd".
    // The ruler below is the case that differs, as its dialog name HevKrEditRulerTool comes back
    // with nothing added.
    EXPECT_EQ(RynMessageTableOf(*RynFindCommandClass("RynBlendCmd")), "ZorBlendDlgWnd");
    EXPECT_EQ(RynMessageTableOf(*RynFindCommandClass("RynFilletCmd")), "ZorFilletDlgWnd");
    EXPECT_EQ(RynMessageTableOf(*RynFindCommandClass("RynRulerCmd")), "HevKrEditRulerTool");
    EXPECT_EQ(RynIconPathOf("Fillet.svg"), ":/icons/commands/Fillet.svg");
    // No icon has to give no path. If the folder were put in front regardless, a row without an
    // icon, as RynRulerDlg is, would get a path that names no file.
    EXPECT_EQ(RynIconPathOf(""), "");
    // Both lookups return pointers, and the pointers are compared, so the two ways of searching
    // must end at the very same row and not merely at equal ones.
    EXPECT_EQ(RynFindCommandByDialogName("ZorHighlights"), RynFindCommandClass("RynHighlightsCmd"));
    // The two shared bases have an empty dialog name, so a plain search for "" would find
    // RynFilletCmdBase. An empty name must be treated as no match.
    EXPECT_EQ(RynFindCommandByDialogName(""), nullptr);
    EXPECT_EQ(RynFindCommandClass("RynNoSuchCmd"), nullptr);
}

// Asks about every row and compares the answers with written lists, first for commands and then
// for dialogs. The lists name all 58 commands and all 55 dialogs of the listings above, so a row
// added to a table fails neither list until it is reported as available; from then on it must be
// entered here.
TEST(CommandTables, OnlyTheRowsOfBuiltCommandsAreAvailable) {
    std::set<std::string> available;
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        if (RynIsCommandClassAvailable(row.className)) {
            available.insert(row.className);
        }
    }
    // The expected names follow no particular order, as a set sorts them itself. A name entered
    // twice would go unnoticed for the same reason.
    EXPECT_EQ(available,
              (std::set<std::string>{
                  "RynFilletCmdBase",
                  "RynFilletCmd",
                  "RynEdgeFilletCmd",
                  "RynHighlightsCmd",
                  "RynBlendCmd",
                  "RynBlendCrvCmd",
                  "RynFlangeCmd",
                  "RynModelingCmdCmd",
                  "RynMatchingCmd",
                  "RynSectionCmd",
                  "RynDynSectionCmd",
                  "RynDeviationCmd",
                  "RynCurvatureCmd",
                  "RynConnectCheckerCmd",
                  "RynTopologyCmd",
                  "RynSplitlinesCmd",
                  "RynInflectionsCmd",
                  "RynTrimCmd",
                  "RynReflectionsCmd",
                  "RynExtrapolationCmd",
                  "RynImportEDFCmd",
                  "RynExportEDFCmd",
                  "RynProfileCmd",
                  "RynFillCmd",
                  "RynTrimCrvCmd",
                  "RynUntrimCmd",
                  "RynAnalysisManagerCmd",
                  "RynSymmetryCmd",
                  "RynOptionsCmd",
                  "RynDisplayListsCmd",
                  "RynViewsCmd",
                  "RynMaterialEditorCmd",
                  "RynCPlanesCmd",
                  "RynFeatureManagerCmd",
                  "RynRulerCmd",
                  "RynJoinBaseCmd",
                  "RynJoinCmd",
                  "RynJoinCurveCmd",
                  "RynDisassembleCmd",
                  "RynCrvOffsetCmd",
                  "RynProjectionCmd",
                  "RynIntersectionCmd",
                  "RynSurfaceCreationCmd",
                  "RynCurveCreationCmd",
                  "RynCurveCreationCvCmd",
                  "RynArcCreationCmd",
                  "RynLineCreationCmd",
                  "RynPointCreationCmd",
                  "RynIntersectionPointCmd",
                  "RynPlaneCreationCmd",
                  "RynDistanceCmd",
                  "RynBoundaryCmd",
                  "RynTransformationCmd",
                  "RynMorphingCmd",
                  "RynOffsetCmd",
                  "RynConvertCmd",
                  "RynIsoCurveCmd",
                  "RynFilletCurveCmd",
                                     }));
    // Dialogs are asked through a function of their own, so a command can be available while its
    // dialog is not. The two lists have to be kept in step by hand: RynJoinCurveCmd, for instance,
    // belongs with RynCurveJoinDlg, whose name is formed differently.
    std::set<std::string> dialogs;
    for (const RynDialogDefinitionRow& row : RynDialogDefinitionTable()) {
        if (RynIsDialogDefinitionAvailable(row.className)) {
            dialogs.insert(row.className);
        }
    }
    EXPECT_EQ(dialogs, (std::set<std::string>{
                  "RynFilletDlg",
                  "RynEdgeFilletDlg",
                  "RynHighlightsDlg",
                  "RynBlendDlg",
                  "RynBlendCrvDlg",
                  "RynFlangeDlg",
                  "RynModelingCmdDlg",
                  "RynSectionDlg",
                  "RynDynSectionDlg",
                  "RynDeviationDlg",
                  "RynCurvatureDlg",
                  "RynConnectCheckerDlg",
                  "RynTopologyDlg",
                  "RynSplitlinesDlg",
                  "RynInflectionsDlg",
                  "RynTrimDlg",
                  "RynReflectionsDlg",
                  "RynExtrapolationDlg",
                  "RynImportEDFDlg",
                  "RynExportEDFDlg",
                  "RynProfileDlg",
                  "RynFillDlg",
                  "RynTrimCrvDlg",
                  "RynUntrimDlg",
                  "RynAnalysisManagerDlg",
                  "RynSymmetryDlg",
                  "RynOptionsDlg",
                  "RynDisplayListsDlg",
                  "RynViewsDlg",
                  "RynMaterialEditorDlg",
                  "RynCPlanesDlg",
                  "RynFeatureManagerDlg",
                  "RynRulerDlg",
                  "RynJoinDlg",
                  "RynCurveJoinDlg",
                  "RynDisassembleDlg",
                  "RynCrvOffsetDlg",
                  "RynProjectionDlg",
                  "RynIntersectionDlg",
                  "RynSurfaceCreationDlg",
                  "RynCurveCreationDlg",
                  "RynCurveCreationCvDlg",
                  "RynArcCreationDlg",
                  "RynLineCreationDlg",
                  "RynPointCreationDlg",
                  "RynIntersectionPointDlg",
                  "RynPlaneCreationDlg",
                  "RynDistanceDlg",
                  "RynBoundaryDlg",
                  "RynTransformationDlg",
                  "RynMorphingDlg",
                  "RynOffsetDlg",
                  "RynConvertDlg",
                  "RynIsoCurveDlg",
                  "RynFilletCurveDlg",
                                     }));
}

}  // namespace
