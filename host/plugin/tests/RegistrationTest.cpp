// Command registration in both modes, checked against the command table
// typed out here: the host sees 71 (reduced: 24) commands named "Zor" + the
// English name, the pairs are linked at their points, and the plug-in's own
// list holds 63 (reduced: 22).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "host/plugin/ZorCommandNameStrategy.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"

namespace {

// Compares what RegisterCommands leaves in the host with a table of expected rows, in full and in
// reduced mode. CheckRegistration derives the expected names, own list and pairs from the rows,
// then walks the host's commands and returns every mismatch as text. The full mode is checked in
// the test process. Reduced registrations run in child processes that set ORVANE_LIGHT first,
// because registered commands stay for the life of a process. The child hands its report to
// FinishChild, and the parent sees only the exit code.
struct Row {
    const char16_t* name;
    int reduced;           // position in the reduced list, 0 when absent
    const char16_t* linkedFirst;  // for the second of a pair: the first
};

// The registration table: rows in full order.
const std::vector<Row>& Table() {
    // CheckRegistration keeps pointers to these rows, which stay valid because the vector is
    // static and const.
    static const std::vector<Row> rows = {
        {u"Modeling", 1, nullptr},        {u"Matching", 2, nullptr},        {u"Blend", 3, nullptr},
        {u"Flange", 4, nullptr},          {u"Fillet", 5, nullptr},          {u"EdgeFillet", 0, u"Fillet"},
        {u"Profile", 0, nullptr},         {u"Extrapolation", 0, nullptr},   {u"Offset", 0, nullptr},
        {u"SurfaceCreation", 0, nullptr}, {u"Fill", 0, u"SurfaceCreation"}, {u"Trim", 0, nullptr},
        {u"Untrim", 0, u"Trim"},          {u"Symmetry", 0, nullptr},        {u"Transformation", 0, nullptr},
        {u"Morphing", 0, nullptr},        {u"Convert", 6, nullptr},         {u"Join", 0, nullptr},
        {u"Disassemble", 0, u"Join"},     {u"IsoCurve", 0, nullptr},        {u"BlendCrv", 0, nullptr},
        {u"FilletCurve", 0, nullptr},     {u"Intersection", 0, nullptr},    {u"Projection", 0, nullptr},
        {u"CrvOffset", 0, nullptr},       {u"CurveCreation", 0, nullptr},   {u"CurveCreationCv", 0, u"CurveCreation"},
        {u"TrimCrv", 0, nullptr},         {u"PointCreation", 0, nullptr},   {u"IntersectionPoint", 0, nullptr},
        {u"ArcCreation", 0, nullptr},     {u"Boundary", 0, nullptr},        {u"CurveJoin", 0, nullptr},
        {u"AnalysisManager", 7, nullptr}, {u"Highlights", 8, nullptr},      {u"Section", 9, nullptr},
        {u"DynSection", 10, u"Section"},  {u"Curvature", 11, nullptr},      {u"Splitlines", 12, nullptr},
        {u"Inflections", 13, nullptr},    {u"Reflections", 14, nullptr},    {u"ConnectChecker", 15, nullptr},
        {u"Topology", 16, nullptr},       {u"Deviation", 17, nullptr},      {u"Distance", 18, u"Deviation"},
        {u"Ruler", 0, nullptr},           {u"FeatureManager", 0, nullptr},  {u"DisplayLists", 0, nullptr},
        {u"Views", 0, nullptr},           {u"EditCurve", 0, nullptr},       {u"Selection", 0, u"EditCurve"},
        {u"LineCreation", 0, nullptr},    {u"PlaneCreation", 0, nullptr},   {u"CPlanes", 0, nullptr},
        {u"MaterialEditor", 0, nullptr},  {u"Options", 19, nullptr},        {u"Help", 20, nullptr},
        {u"Orvane", 0, nullptr},          {u"Update", 0, nullptr},          {u"UpdateAll", 0, nullptr},
        {u"UpdateLevel", 0, nullptr},     {u"VisSymmetry", 0, nullptr},     {u"ViewScale", 0, nullptr},
        {u"ViewUnScale", 0, nullptr},     {u"Dockbar", 0, nullptr},         {u"GenerateToolbars", 21, nullptr},
        {u"UndoRedoToggle", 22, nullptr}, {u"StartCommand", 23, nullptr},   {u"About", 24, nullptr},
        {u"ImportEDF", 0, nullptr},       {u"ExportEDF", 0, nullptr},
    };
    return rows;
}

// The plug-in's commands the host holds, in registration order.
std::vector<ZorBaseCommand*> RegistrationHostCommands() {
    std::vector<ZorBaseCommand*> commands;
    for (CRhinoCommand* command : zh::CommandList()) {
        // Commands of other classes, and own ones that say they are outside the command table, are
        // left out, so they affect neither the counts nor the order.
        if (auto* own = dynamic_cast<ZorBaseCommand*>(command); own != nullptr && own->IsInCommandTable()) {
            commands.push_back(own);
        }
    }
    return commands;
}

// Keeps the order, so comparing two name lists checks the sequence as well as the membership.
std::vector<std::u16string> Names(const std::vector<ZorBaseCommand*>& commands) {
    std::vector<std::u16string> names;
    for (const ZorBaseCommand* command : commands) {
        names.push_back(command->EnglishName());
    }
    return names;
}

std::string RegistrationNarrow(const std::u16string& text) { return ON_wString(text).ToUtf8(); }

// Everything a registration must show, as a report (empty when right).
std::string CheckRegistration(bool reduced) {
    std::string report;
    // Each mismatch adds a line and the check goes on, so one run shows them all. Returning text
    // instead of asserting lets the same check serve the test process and the children.
    const auto fail = [&report](const std::string& what) { report += what + "\n"; };

    std::vector<std::u16string> registered;
    std::vector<std::u16string> own;
    std::vector<const Row*> pairs;
    if (!reduced) {
        for (const Row& row : Table()) {
            registered.push_back(row.name);
            // The second command of a pair is registered with the host but is not in the plug-in's
            // own list. Eight rows name a first command, so 71 registered commands give 63 own
            // ones.
            if (row.linkedFirst == nullptr) {
                own.push_back(row.name);
            } else {
                pairs.push_back(&row);
            }
        }
    } else {
        // Slot 0 stays unused so that positions 1 to 24 index directly. The table must use each of
        // these positions exactly once: a gap would leave a null pointer for the loop below, and a
        // repeated position would overwrite the earlier row.
        std::vector<const Row*> byReduced(25, nullptr);
        for (const Row& row : Table()) {
            if (row.reduced > 0) {
                byReduced[row.reduced] = &row;
            }
        }
        for (int i = 1; i <= 24; ++i) {
            registered.push_back(byReduced[i]->name);
            // Only DynSection and Distance are second commands here, which leaves 22 of the 24 for
            // the own list.
            if (byReduced[i]->linkedFirst == nullptr) {
                own.push_back(byReduced[i]->name);
            } else {
                pairs.push_back(byReduced[i]);
            }
        }
    }

    const std::vector<ZorBaseCommand*> host = RegistrationHostCommands();
    // The message gives only the counts; when they are equal, a name or the order differs.
    if (Names(host) != registered) {
        fail("registered commands differ: " + std::to_string(host.size()) + " instead of " +
             std::to_string(registered.size()));
    }
    if (Names(ZorCommandList()) != own) {
        fail("own list differs: " + std::to_string(ZorCommandList().size()) + " instead of " +
             std::to_string(own.size()));
    }
    for (const ZorBaseCommand* command : host) {
        const std::u16string hostName = u"Zor" + command->EnglishName();
        if (std::u16string(command->EnglishCommandName()) != hostName) {
            fail("host name of " + RegistrationNarrow(command->EnglishName()));
        }
        // Compares addresses: the host must return this very command object, not just one of the
        // same name.
        if (RhinoApp().CommandManager().FindCommand(hostName.c_str()) != command) {
            fail("host does not find " + RegistrationNarrow(hostName));
        }
        // The expected id comes from the plug-in's GUID and the English name alone, so the mode
        // has no part in it.
        if (!(command->CommandUUID() == ZorNameBasedUuid(ON_UuidFromString(kZorPlugInGuid), command->EnglishName()))) {
            fail("id of " + RegistrationNarrow(command->EnglishName()));
        }
        const ZorBaseCommand* partner = command->GetPartner();
        bool expectPartner = false;
        for (const Row* pair : pairs) {
            // The link is checked from both ends: Untrim must point to Trim, and Trim back to
            // Untrim.
            if (command->EnglishName() == pair->name || command->EnglishName() == pair->linkedFirst) {
                expectPartner = true;
                const std::u16string other =
                    command->EnglishName() == pair->name ? pair->linkedFirst : pair->name;
                if (partner == nullptr || partner->EnglishName() != other) {
                    fail("partner of " + RegistrationNarrow(command->EnglishName()));
                }
            }
        }
        // Catches links to commands the mode leaves out. In reduced mode EdgeFillet is absent, so
        // its pair is not in the list and Fillet must have no partner.
        if (!expectPartner && partner != nullptr) {
            fail("unexpected partner of " + RegistrationNarrow(command->EnglishName()));
        }
    }
    const bool modes = HevKrDisplayManagerAttributes::GetInstance().AreDisplayModesSetUp();
    // The modes must be set up exactly when the mode is not reduced, so equal flags are wrong in
    // both directions.
    if (modes == reduced) {
        fail(reduced ? "display modes set up in reduced mode" : "display modes not set up");
    }
    return report;
}

}  // namespace

TEST(Registration, FullModeMatchesTheCommandTable) {
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    // The counts are written as numbers besides the table check, so a row lost from both the table
    // and the registration still fails.
    EXPECT_EQ(RegistrationHostCommands().size(), 71u);
    EXPECT_EQ(ZorCommandList().size(), 63u);
    EXPECT_EQ(CheckRegistration(false), "");
    // A second registration builds nothing new.
    RegisterCommands();
    EXPECT_EQ(RegistrationHostCommands().size(), 71u);
    EXPECT_EQ(ZorCommandList().size(), 63u);
}

// Meant to run only inside EXPECT_EXIT: it changes the environment and ends the process through
// FinishChild.
[[noreturn]] void ReducedRegistrationChild() {
    ::setenv("ORVANE_LIGHT", "", 1);
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    std::string report = CheckRegistration(true);
    // Wrong counts make the report non-empty even if the table check found nothing.
    if (RegistrationHostCommands().size() != 24 || ZorCommandList().size() != 22) {
        report += "counts " + std::to_string(RegistrationHostCommands().size()) + "/" + std::to_string(ZorCommandList().size());
    }
    PlugInTest::FinishChild(report);
}

[[noreturn]] void ReducedFilletIdChild() {
    ::setenv("ORVANE_LIGHT", "1", 1);
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    const CRhinoCommand* fillet = RhinoApp().CommandManager().FindCommand(u"ZorFillet");
    // The null test comes first, so a missing command ends as a failed report and not as a crash.
    const bool right =
        fillet != nullptr && PlugInTest::UuidText(fillet->CommandUUID()) == "3D75E073-7EAB-3DDA-8C90-88AEDDB3F3F2";
    PlugInTest::FinishChild(right ? "" : "ZorFillet missing or with another id");
}

TEST(Registration, ReducedModeMatchesTheCommandTable) {
    PlugInTest::UseFreshChildren();
    // The registration happens in the child, so this process keeps its own commands and
    // environment.
    EXPECT_EXIT(ReducedRegistrationChild(), ::testing::ExitedWithCode(0), "");
}

TEST(Registration, IdsAreTheSameInBothModes) {
    // The reduced mode's id of a command present in both is the full mode's.
    PlugInTest::UseFreshChildren();
    // The child and the code below compare with the same literal id, so the two modes are shown to
    // agree without passing an id between processes.
    EXPECT_EXIT(ReducedFilletIdChild(), ::testing::ExitedWithCode(0), "");
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    // Registers for itself, so the test also works when run alone; after the full mode test the
    // call adds nothing.
    RegisterCommands();
    const CRhinoCommand* fillet = RhinoApp().CommandManager().FindCommand(u"ZorFillet");
    ASSERT_NE(fillet, nullptr);
    EXPECT_EQ(PlugInTest::UuidText(fillet->CommandUUID()), "3D75E073-7EAB-3DDA-8C90-88AEDDB3F3F2");
}
