// The feature and analysis type tables behind the creators.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "features/other/RynFeatureManagerOperator.h"
#include "features/other/RynHighlightsKept.h"
#include "features/other/RynJoinOperator.h"
#include "features/other/RynSectionOperator.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/surface/RynBlendOperator.h"
#include "features/surface/RynFilletOperator.h"
#include "features/surface/RynModelingCmdOperator.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/features/HevKrBuildOperator.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"

namespace {
// The text ends at its first zero, so a name with a zero inside cannot be written this way; the
// test that needs one passes the length to the constructor.
HevKrWString W(const char16_t* text) { return HevKrWString(text); }
}  // namespace

// Goes from code to name and back for both tables through the same loop. Codes start at 1, because
// 0 is the answer for an unknown name.
TEST(TypeTables, CodesAreAOneToOneMapOfTheNames) {
    RynFeatureCreator features;
    RynAnalysisCreator analyses;
    const struct {
        int last;
        std::function<HevKrWString(int)> name;
        std::function<int(const HevKrWString&)> code;
    } tables[] = {
        {30, [&](int c) { return features.GetTypeName(c); }, [&](const HevKrWString& n) { return features.GetTypeCode(n); }},
        {8, [&](int c) { return analyses.GetTypeName(c); }, [&](const HevKrWString& n) { return analyses.GetTypeCode(n); }},
    };
    for (const auto& table : tables) {
        std::set<std::u16string> names;
        for (int code = 1; code <= table.last; ++code) {
            const HevKrWString name = table.name(code);
            EXPECT_GT(name.GetLength(), 0) << code;
            EXPECT_EQ(table.code(name), code);
            names.insert(name.ToStdWString());
        }
        // A set drops duplicates, so two codes sharing one name would make it smaller than the
        // number of codes.
        EXPECT_EQ(names.size(), static_cast<std::size_t>(table.last));
        // Outside the codes: no name.
        for (int code : {0, -1, table.last + 1, 31}) {
            // In the feature table the last two probes are both 31. In the analysis table they are
            // 9 and 31, so a code just past the end and one far past it are both refused.
            EXPECT_EQ(table.name(code).GetLength(), 0) << code;
        }
    }
}

TEST(TypeTables, FeatureRowsAnswerTheirCommandAndFlag) {
    RynFeatureCreator creator;
    // The command cannot be worked out from the type by one rule: HevKrXFillet drops its X,
    // HevKrXModelingCmd also loses its ending, and the curve offset starts with Ryn. Renaming a
    // type therefore means checking its row by hand.
    const struct {
        const char16_t* type;
        int code;
        const char16_t* command;
        int flag;
    } cases[] = {
        {u"HevKrFlange", 1, u"ZorFlange", 1},
        {u"HevKrFlangeNew", 2, u"ZorFlangeNew", 1},
        {u"HevKrXFillet", 3, u"ZorFillet", 1},
        {u"HevKrXModelingCmd", 9, u"ZorModeling", 0},
        {u"HevKrXEdgeFillet", 10, u"ZorEdgeFillet", 1},
        {u"HevKrAdapter", 12, u"ZorAdapter", 1},
        {u"RynXCrvOffset", 15, u"ZorCrvOffset", 1},
        {u"HevKrCurveJoin", 21, u"ZorCurveJoin", 1},
        {u"HevKrXExtrapolation", 30, u"ZorExtrapolation", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(creator.GetTypeCode(W(c.type)), c.code);
        EXPECT_EQ(creator.GetCommandName(W(c.type)), W(c.command));
        EXPECT_EQ(creator.GetFlag(W(c.type)), c.flag);
    }
    // This getter must name the same command as row 9 above, so the two have to change together.
    EXPECT_EQ(creator.GetModelingCommandName(), W(u"ZorModeling"));
}

TEST(TypeTables, AnalysisRowsAreAllManaged) {
    RynAnalysisCreator creator;
    // Stops at 7 because the highlight type, code 8, breaks the naming rule checked below: its
    // command is ZorHighlights, without the X of the type name.
    for (int code = 1; code <= 7; ++code) {
        const HevKrWString name = creator.GetTypeName(code);
        EXPECT_EQ(creator.GetFlag(name), 1);
        // The command is "Zor" and the type name without "HevKr".
        EXPECT_EQ(creator.GetCommandName(name), W(u"Zor") + name.Mid(5));
    }
}

TEST(TypeTables, NamesCompareExactly) {
    RynFeatureCreator features;
    RynAnalysisCreator analyses;
    // The near misses differ from HevKrXFillet in case, by a space at either end or by a lost last
    // letter; the empty name is tried as well. A lookup that trimmed, folded case or matched
    // prefixes would accept one of them.
    for (const char16_t* near : {u"hevkrxfillet", u"HevKrXFillet ", u"HevKrXFille", u" HevKrXFillet", u"", u"HEVKRXFILLET"}) {
        EXPECT_EQ(features.GetTypeCode(W(near)), 0);
        EXPECT_EQ(features.GetCommandName(W(near)).GetLength(), 0);
        // A flag of 0 does not by itself mean an unknown name, since HevKrXModelingCmd is a known
        // type with flag 0. Use the type code to tell them apart.
        EXPECT_EQ(features.GetFlag(W(near)), 0);
        EXPECT_FALSE(features.CreateOperator(W(near)));
    }
    // A name with a zero inside is not the shorter name.
    EXPECT_EQ(features.GetTypeCode(HevKrWString(u"HevKrTrim\0x", 11)), 0);
    EXPECT_EQ(analyses.GetTypeCode(W(u"HevKrsection")), 0);
    // A feature name is no analysis name and the other way round.
    EXPECT_EQ(analyses.GetTypeCode(W(u"HevKrXFillet")), 0);
    EXPECT_EQ(features.GetTypeCode(W(u"HevKrSection")), 0);
}

TEST(TypeTables, OperatorsNotInThisBuildAreNull) {
    RynFeatureCreator features;
    RynAnalysisCreator analyses;
    // The codes whose operators are built; every other row answers null.
    const std::set<int> built = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    for (int code = 1; code <= 30; ++code) {
        const HevKrWString name = features.GetTypeName(code);
        HevKrRefPtr<HevKrBuildOperator> op = features.CreateOperator(name);
        // The comparison works both ways: a listed code without an operator fails, and so does an
        // operator whose code is not listed. A change to what the creator builds needs the same
        // change in the set.
        EXPECT_EQ(static_cast<bool>(op), built.count(code) == 1) << code;
        if (op) {
            // The operator reports the stored type and holds its own list.
            EXPECT_EQ(op->GetFeatureType(), name) << code;
            // An assertion, because the list is needed next; a failure here ends the whole test
            // and the remaining codes are not tried.
            ASSERT_NE(op->GetParameterList(), nullptr) << code;
            // The temporary operator lives until the end of this statement and op is still held,
            // so both lists exist while their addresses are compared. Equal addresses would mean a
            // shared list, not reused memory.
            EXPECT_NE(op->GetParameterList(), features.CreateOperator(name)->GetParameterList());
        }
    }
    // Every analysis row makes its operator.
    const std::set<int> analysesBuilt = {1, 2, 3, 4, 5, 6, 7};
    // The highlight analysis, code 8, is left to a test of its own.
    for (int code = 1; code <= 7; ++code) {
        const HevKrWString name = analyses.GetTypeName(code);
        HevKrRefPtr<HevKrBuildOperator> op = analyses.CreateOperator(name);
        EXPECT_EQ(static_cast<bool>(op), analysesBuilt.count(code) == 1) << code;
        if (op) {
            EXPECT_EQ(op->GetFeatureType(), name) << code;
            ASSERT_NE(op->GetParameterList(), nullptr) << code;
            EXPECT_NE(op->GetParameterList(), analyses.CreateOperator(name)->GetParameterList()) << code;
        }
    }
}

TEST(TypeTables, SectionRowMakesTheSectionAnalysisWithItsOwnList) {
    RynAnalysisCreator analyses;
    HevKrRefPtr<HevKrBuildOperator> first = analyses.CreateOperator(W(u"HevKrSection"));
    HevKrRefPtr<HevKrBuildOperator> second = analyses.CreateOperator(W(u"HevKrSection"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    ASSERT_TRUE(HevKrIsA<RynSectionOperator>(first.Get()));
    // The analysis manager takes only analysis operators.
    EXPECT_TRUE(HevKrIsA<HevKrAnalysisOperator>(first.Get()));
    // Plain pointers into the two operators; first and second must stay in scope for as long as a
    // and b are used.
    HevKrParList* a = first->GetParameterList();
    HevKrParList* b = second->GetParameterList();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    // Template defaults, and a change to one list leaves the other alone.
    EXPECT_EQ(a->GetInt(W(u"Number")), 1);
    EXPECT_TRUE(a->GetBool(W(u"InputAll")));
    // 12 differs from the default 1, so a list shared behind two separate objects would show up in
    // b.
    a->SetInt(W(u"Number"), 12);
    EXPECT_EQ(b->GetInt(W(u"Number")), 1);
}

TEST(TypeTables, TheExplorerHasNoAnalysisRow) {
    // Its command makes it directly; its type names are not stored analysis
    // types.
    RynAnalysisCreator analyses;
    RynFeatureCreator features;
    // The operator can be made directly and reports a type, yet neither creator knows that type.
    // The loop also tries the spelling with the HevKr prefix, which the stored types mostly carry.
    EXPECT_EQ(RynFeatureManagerOperator().GetFeatureType(), W(u"ZorFeatureManager"));
    for (const HevKrWString& type : {W(u"ZorFeatureManager"), W(u"HevKrFeatureManager")}) {
        EXPECT_EQ(analyses.GetTypeCode(type), 0);
        EXPECT_FALSE(analyses.CreateOperator(type));
        EXPECT_FALSE(features.CreateOperator(type));
    }
}

// The highlight-line tool's shading is kept as a stored analysis of the
// tool's own list, so that a model read back shows it again.
TEST(TypeTables, TheHighlightShadingIsAStoredAnalysisOfTheToolsList) {
    RynAnalysisCreator analyses;
    RynFeatureCreator features;
    const HevKrWString type = W(u"HevKrXHighlights");
    // The last code of the analysis table, one past the range that the loops over the other
    // analyses cover.
    EXPECT_EQ(analyses.GetTypeCode(type), 8);
    EXPECT_EQ(analyses.GetCommandName(type), W(u"ZorHighlights"));
    const HevKrRefPtr<HevKrBuildOperator> op = analyses.CreateOperator(type);
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<RynHighlightsAnalysisOperator>(op.Get()));
    ASSERT_NE(op->GetParameterList(), nullptr);
    // The list carries the analysis type as its name, so a list taken from the tool has to be
    // named HevKrXHighlights and not after the command.
    EXPECT_EQ(op->GetParameterList()->GetName(), type);
    // Only the presence of the two parameters is checked, so their defaults may change without
    // breaking this test.
    EXPECT_TRUE(op->GetParameterList()->FindParameter(W(u"ShadingType")));
    EXPECT_TRUE(op->GetParameterList()->FindParameter(W(u"Surface")));
    EXPECT_FALSE(features.CreateOperator(type));
}

// Both fillet types make the same operator class. What separates them is FilletCmdType in the
// parameter list, 0 for HevKrXFillet and 1 for HevKrXEdgeFillet, so the creator has to set it when
// it makes the operator.
TEST(TypeTables, FilletRowsMakeTheFilletOfTheirMode) {
    RynFeatureCreator features;
    const struct {
        const char16_t* type;
        int commandType;
    } cases[] = {{u"HevKrXFillet", 0}, {u"HevKrXEdgeFillet", 1}};
    for (const auto& c : cases) {
        HevKrRefPtr<HevKrBuildOperator> op = features.CreateOperator(W(c.type));
        ASSERT_TRUE(op);
        EXPECT_TRUE(HevKrIsA<RynFilletOperator220>(op.Get()));
        EXPECT_EQ(op->GetParameterList()->GetInt(W(u"FilletCmdType")), c.commandType);
    }
    EXPECT_TRUE(HevKrIsA<RynBlendOperator>(features.CreateOperator(W(u"HevKrXBlend")).Get()));
    // Control-point modelling edits host objects: a datum operator.
    HevKrRefPtr<HevKrBuildOperator> modeling = features.CreateOperator(W(u"HevKrXModelingCmd"));
    EXPECT_TRUE(HevKrIsA<RynModelingCmdOperator>(modeling.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrDatumOperator>(modeling.Get()));
    // The name with the other prefix is no feature type.
    EXPECT_FALSE(features.CreateOperator(W(u"HevKrXCrvOffset")));
    // The curve offset is stored as RynXCrvOffset, code 15, so the HevKr spelling must stay
    // unknown.
    EXPECT_EQ(features.GetTypeCode(W(u"HevKrXCrvOffset")), 0);
}

TEST(TypeTables, TheCurveTrimAndTheJoinRowsMakeTheirOperatorsTheUntrimHasNone) {
    RynFeatureCreator features;
    EXPECT_EQ(features.GetTypeCode(W(u"HevKrTrimCrv")), 19);
    EXPECT_TRUE(HevKrIsA<RynTrimCrvOperator>(features.CreateOperator(W(u"HevKrTrimCrv")).Get()));
    const struct {
        const char16_t* type;
        int code;
        bool curves;
    } joins[] = {{u"HevKrJoin", 20, false}, {u"HevKrCurveJoin", 21, true}};
    for (const auto& j : joins) {
        EXPECT_EQ(features.GetTypeCode(W(j.type)), j.code);
        HevKrRefPtr<HevKrBuildOperator> op = features.CreateOperator(W(j.type));
        // The cast gives null both for a missing operator and for one of another class, so the
        // single assertion below covers both cases.
        auto* join = dynamic_cast<RynJoinOperator*>(op.Get());
        ASSERT_NE(join, nullptr);
        // One class serves both rows and the type name decides its mode: HevKrJoin must give false
        // and HevKrCurveJoin true.
        EXPECT_EQ(join->IsCurveMode(), j.curves);
    }
    // The untrim and the disassembly change objects and are not stored.
    for (const char16_t* type : {u"HevKrUntrim", u"HevKrDisassemble"}) {
        EXPECT_EQ(features.GetTypeCode(W(type)), 0);
        EXPECT_FALSE(features.CreateOperator(W(type)));
    }
}

TEST(TypeTables, EveryCommandButTwoIsARegisteredHostCommand) {
    ::unsetenv("ORVANE_LIGHT");
    // The id is set before the commands are registered; keep this order, as registration belongs
    // to the plug-in that the id names.
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    RynFeatureCreator features;
    RynAnalysisCreator analyses;
    // The missing names are collected and compared as a whole. The test thus fails when another
    // command goes missing, and also when one of the two expected names becomes registered.
    std::set<std::u16string> missing;
    for (int code = 1; code <= 30; ++code) {
        const HevKrWString command = features.GetCommandName(features.GetTypeName(code));
        if (RhinoApp().CommandManager().FindCommand(command.ToStdWString().c_str()) == nullptr) {
            missing.insert(command.ToStdWString());
        }
    }
    for (int code = 1; code <= 7; ++code) {
        const HevKrWString command = analyses.GetCommandName(analyses.GetTypeName(code));
        // No exceptions are allowed here: each of the seven analysis commands must be found.
        EXPECT_NE(RhinoApp().CommandManager().FindCommand(command.ToStdWString().c_str()), nullptr);
    }
    EXPECT_EQ(missing, (std::set<std::u16string>{u"ZorAdapter", u"ZorFlangeNew"}));
    // Running one of them finds no such command.
    zh::App::ClearPrintedTexts();
    // An unregistered command gives the result "nothing" and a printed message instead of a
    // failure code. The texts were cleared just before, so the last one must come from this call.
    EXPECT_EQ(zh::RunCommandByName(u"ZorAdapter"), CRhinoCommand::nothing);
    ASSERT_FALSE(zh::App::PrintedTexts().empty());
    EXPECT_EQ(zh::App::PrintedTexts().back(), u"Unknown command: ZorAdapter\n");
}
