// The feature representation: result codes and the flags that tell the
// dialogs, saving and keeping results in the host document, the domain check,
// the variant cache, the command's remembered state, splitting, and the
// representation table of the model access.
#include "model/features/tests/FeatureRepTestSupport.h"

#include "framework/HevKrException.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/HevKrRecoveryModelAccess.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParSettings.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <algorithm>
#include <map>
#include <random>

namespace {

// The tests drive a HevKrFeatureRep with an operator whose answers they set, then read back the
// code from BuildResult, the flags in the parameter list, and the document's live objects and undo
// records. NewRep gives operator and representation one shared parameter list, so a value set
// through the operator reaches the build, and flags written by the build show on both sides. The
// operator's default result is a line as long as "Width", so a curve's length tells which build
// made it. The variant tests add a settings maker, and the table tests at the end run without the
// document fixture.
class FeatureRep : public RepTest::RepFixture {};

// ---------------------------------------------------------------- result codes

struct CodeCase {
    const char* name;
    int operatorCode;   // what Execute answers
    bool hasInputs;
    int expected;       // what BuildResult answers
    // Kept apart from saved because the two can differ: operator code 7 leaves the flag true
    // although no object is added.
    bool resultExists;  // "ResultExists" afterwards
    bool saved;         // a new host object holds the result
    const char* message;
};

TEST_F(FeatureRep, BuildAnswersTheCodeAndTellsTheDialogsWhetherAResultExists) {
    // Codes 3 and 4 clear "ResultExists", while 7 passes through unchanged and leaves it set. The
    // last row has operator code 0, which would succeed if Execute ran, so its 3 can only come
    // from the check of the inputs.
    const CodeCase cases[] = {
        {"success", 0, true, 0, true, true, nullptr},
        {"failure", 3, true, 3, false, false, nullptr},
        {"nothing built", 4, true, 4, false, false, nullptr},
        {"operator's own code", 7, true, 7, true, false, nullptr},
        {"inputs missing", 0, false, 3, false, false, "FeatureInputNotSufficient"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The message handler is a singleton, so a message queued by one row would otherwise still
        // be there when the next row looks for its own.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RepTest::RepOperator> op;
        auto rep = NewRep(op);
        op->code = c.operatorCode;
        op->hasInputs = c.hasInputs;
        // Counted anew for each row, because a result saved by an earlier row stays in the
        // document.
        const int before = RepTest::LiveObjectCount();

        EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), c.expected);
        HevKrParList* list = rep->GetParameterList();
        EXPECT_EQ(list->GetInt(u"TransactionSuccess"), c.expected);
        EXPECT_EQ(list->GetBool(u"ResultExists"), c.resultExists);
        EXPECT_EQ(RepTest::LiveObjectCount(), before + (c.saved ? 1 : 0));
        if (c.saved) {
            ASSERT_TRUE(rep->GetResultInfo());
            EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 1.0);
        } else {
            // Both outcomes are accepted: no result info at all, or one whose object is deleted.
            EXPECT_FALSE(rep->GetResultInfo() && !rep->GetResultInfo()->IsDeleted());
        }
        if (c.message != nullptr) {
            EXPECT_TRUE(RepTest::HasMessage(c.message, HevKrMessageError));
        }
    }
}

// Save type 4 is the recovery rebuild. It writes its outcome to "InitFromRecover" and reaches
// Execute as mode 2, so the save type and the operator's mode are different numbers here.
TEST_F(FeatureRep, RecoveryRebuildTellsWhetherItSucceeded) {
    for (const int operatorCode : {0, 3}) {
        SCOPED_TRACE(operatorCode);
        HevKrRefPtr<RepTest::RepOperator> op;
        auto rep = NewRep(op);
        op->code = operatorCode;
        // The flag starts as the opposite of what is expected: false before the build that
        // succeeds, true before the one that fails. A build that never wrote it would fail in both
        // rounds.
        op->GetParameterList()->SetBool(u"InitFromRecover", operatorCode != 0);
        const int count = RepTest::LiveObjectCount();
        EXPECT_EQ(rep->BuildResult(4, false, false, nullptr), operatorCode);
        EXPECT_EQ(op->GetParameterList()->GetBool(u"InitFromRecover"), operatorCode == 0);
        EXPECT_EQ(op->modes.back(), 2) << "recovery rebuilds through the final build";
        EXPECT_EQ(RepTest::LiveObjectCount(), count + (operatorCode == 0 ? 1 : 0));
        EXPECT_FALSE(Doc()->UndoRecordingIsActive()) << "save type 4 opens no record";
    }
}

TEST_F(FeatureRep, BuildWithoutOperatorAnswersNothingBuilt) {
    // This operator only lends its parameter list and is never given to the representation, which
    // is why its build count must stay 0.
    auto op = HevKrMakeRef<RepTest::RepOperator>();
    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
    rep->SetParameterList(op->GetParameterList());
    // Both flags are preset to success, so the 4 and the false read afterwards must have been
    // written by the build.
    op->GetParameterList()->SetInt(u"TransactionSuccess", 0);
    op->GetParameterList()->SetBool(u"ResultExists", true);

    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 4);
    EXPECT_EQ(rep->GetParameterList()->GetInt(u"TransactionSuccess"), 4);
    EXPECT_FALSE(rep->GetParameterList()->GetBool(u"ResultExists"));
    EXPECT_EQ(op->builds, 0);
}

TEST_F(FeatureRep, SavedResultIsNamedFromThePrefixAndRebuildsReplaceItInPlace) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrFeatureInfo> first = rep->GetResultInfo();
    ASSERT_TRUE(first && first->GetObject());
    const std::u16string name(first->GetObject()->Attributes().Name().Array());
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test; whatever follows the prefix in the name is left open.
    EXPECT_EQ(name.rfind(u"Rib", 0), 0u) << "named from \"FeaturePrefix\"";
    EXPECT_EQ(rep->GetDocument()->GetResultNamePrefix().GetLength(), 0) << "the prefix is set back";
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Create Feature"));

    // The count already includes the first result. A rebuild that added an object instead of
    // replacing the old one would make it one higher.
    const int count = RepTest::LiveObjectCount();
    op->GetParameterList()->SetDouble(u"Width", 2.5);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count) << "the result object is replaced, not added";
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 2.5);
}

TEST_F(FeatureRep, FailedRebuildKeepsThePreviousResultInTheDocument) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrFeatureInfo> before = rep->GetResultInfo();
    const int count = RepTest::LiveObjectCount();

    // The new width would give a line of length 4 if the failed build reached the document. The
    // length of 1.0 read below shows that the earlier geometry is still in place.
    op->GetParameterList()->SetDouble(u"Width", 4.0);
    op->code = 3;
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 3);
    EXPECT_EQ(rep->GetResultInfo(), before);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 1.0);
}

// An operator that declines to execute is not a failure: the answer is 0, where missing inputs
// answer 3. Code 0 therefore does not prove that a result was built, and a caller has to look at
// the result info as well.
TEST_F(FeatureRep, CanExecuteFalseAnswersSuccessAndSavesNothing) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    op->canExecute = false;
    const int count = RepTest::LiveObjectCount();
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    EXPECT_EQ(op->builds, 0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
    EXPECT_FALSE(rep->GetResultInfo());
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
}

// An update over inputs whose B-reps were found invalid must not pass off
// the operator's previous result as the updated one.
TEST_F(FeatureRep, UpdateOverInvalidInputBrepsFailsWithItsMessage) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrFeatureInfo> before = rep->GetResultInfo();
    const int builds = op->builds;
    // Flag and count are both needed for the refusal. The flag stays on for the rest of the test
    // and only the count is taken back to 0, which is what lets the second update through.
    op->input->SetInvalidBrepCheck(true);
    op->input->SetUnresolvedCount(2);

    // The two false arguments ask the build neither to begin nor to end an undo record.
    EXPECT_EQ(rep->BuildResult(3, false, false, nullptr), 3);
    EXPECT_TRUE(RepTest::HasMessage("InvalidBrepsInFeatureInputs", HevKrMessageError));
    EXPECT_EQ(op->builds, builds) << "the operator is not run";
    EXPECT_FALSE(rep->GetParameterList()->GetBool(u"ResultExists"));
    EXPECT_EQ(rep->GetResultInfo(), before);
    EXPECT_EQ(op->input->GetUnresolvedCount(), 0) << "the count is taken once";

    // Counted once: the next update builds.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(rep->BuildResult(3, false, false, nullptr), 0);
    EXPECT_EQ(op->builds, builds + 1);
    EXPECT_EQ(op->modes.back(), 3);
}

// The first argument says whether inputs without the check flag count too, and the second whether
// counted inputs are set back to 0. The sum also takes in inputs of nested lists: 2 from the outer
// input and 5 from the inner one give 7.
TEST_F(FeatureRep, CountInvalidBrepsHonoursTheCheckFlagAndReset) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    auto nested = HevKrMakeRef<HevKrParList>(HevKrWString(u"Nested"));
    auto inner = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Inner"), HevKrParKindFeatureInput, 1, false, true);
    nested->AddParameter(inner);
    op->GetParameterList()->AddList(nested);
    op->input->SetUnresolvedCount(2);
    op->input->SetInvalidBrepCheck(true);
    inner->SetUnresolvedCount(5);

    EXPECT_EQ(rep->CountInvalidBreps(true, false), 7);
    EXPECT_EQ(rep->CountInvalidBreps(false, false), 2) << "only inputs with the check flag";
    // The resetting call comes last because it changes the counts the two calls before it rely on.
    EXPECT_EQ(rep->CountInvalidBreps(false, true), 2);
    EXPECT_EQ(op->input->GetUnresolvedCount(), 0);
    EXPECT_EQ(inner->GetUnresolvedCount(), 5) << "an input not counted is not reset";
}

TEST_F(FeatureRep, CheckInputsAsksOnlyInputsWithAReferenceMode) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    CRhinoObject* live = AddSegment(0.0);
    CRhinoObject* doomed = AddSegment(1.0);
    op->input->SetFeatureInfos({Ref(live), Ref(doomed)});
    // Deleted only after the input holds its reference, so the input is left with one live and one
    // dead reference.
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(doomed)));

    EXPECT_TRUE(rep->CheckInputs()) << "mode 0 asks for no check";
    op->input->SetReferenceMode(2);
    EXPECT_FALSE(rep->CheckInputs());
    // The mode stays at 2 and only the dead reference goes, so the answer turning true again is
    // due to the references alone.
    op->input->SetFeatureInfos({Ref(live)});
    EXPECT_TRUE(rep->CheckInputs());
}

// A restarted command whose inputs are not back yet builds nothing: no
// message, but no success either.
TEST_F(FeatureRep, MissingInputsDuringARestartAnswerNothingBuiltWithoutMessage) {
    auto access = HevKrMakeRef<HevKrModelAccess>(m_part);
    auto entry = HevKrMakeRef<HevKrInterruptModelAccessData>();
    // A restartable entry in the store is what makes the restart count as active. Without it the
    // same missing inputs answer 3 with "FeatureInputNotSufficient", as in the table of result
    // codes.
    entry->restartable = true;
    access->GetInterruptStore().Append(entry);
    ASSERT_TRUE(HevKrModelAccess::IsRestartActive());

    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    op->hasInputs = false;
    const int count = RepTest::LiveObjectCount();
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 4);
    EXPECT_FALSE(rep->GetParameterList()->GetBool(u"ResultExists"));
    EXPECT_EQ(rep->GetParameterList()->GetInt(u"TransactionSuccess"), 4);
    EXPECT_EQ(RepTest::QueuedMessageCount(), 0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
    EXPECT_EQ(op->builds, 0);

    // IsRestartActive is a static query, not tied to one representation, so the entry is taken out
    // before the test ends.
    access->GetInterruptStore().Clear();
}

// ---------------------------------------------------------------- domains

struct DomainCase {
    // Passed to BuildResult as its first argument, the save type.
    int mode;
    int expected;
    int messageKind;  // 0: none
    bool saved;
};

TEST_F(FeatureRep, ResultWithTooManyDomainsIsRefusedOrWarnedByMode) {
    // The same two-shell result meets the limit of 1 under four save types. Types 3 and 2 refuse
    // it with an error and code 3, type 0 saves it with a warning, and type 1 saves it without a
    // message.
    const DomainCase cases[] = {
        {3, 3, HevKrMessageError, false},
        {2, 3, HevKrMessageError, false},
        {0, 0, HevKrMessageWarning, true},
        {1, 0, 0, true},
    };
    for (const DomainCase& c : cases) {
        SCOPED_TRACE(c.mode);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RepTest::RepOperator> op;
        auto rep = NewRep(op);
        op->GetParameterList()->SetInt(u"MaxResultDomains", 1);
        op->shape = RepTest::TwoBoxBody();
        const int count = RepTest::LiveObjectCount();

        EXPECT_EQ(rep->BuildResult(c.mode, true, true, nullptr), c.expected);
        if (c.messageKind != 0) {
            EXPECT_TRUE(RepTest::HasMessage("ToManyDomains", c.messageKind));
        } else {
            EXPECT_EQ(RepTest::QueuedMessageCount(), 0);
        }
        // A refused result must not stay behind in the representation either, so the topology is
        // checked as well as the document.
        EXPECT_EQ(static_cast<bool>(rep->GetResultTopology()), c.saved) << "the result cell";
        EXPECT_EQ(RepTest::LiveObjectCount(), count + (c.saved ? 1 : 0));
        // A record left open by one save type would carry over into the next row, so it is closed
        // here by its serial number.
        if (Doc()->UndoRecordingIsActive()) {
            Doc()->EndUndoRecord(Doc()->CurrentUndoRecordSerialNumber());
        }
    }
}

// One box is a single shell, which just meets the limit of 1. Save type 3 is one of the two that
// refuse a result over the limit, so a wrong count would show as code 3.
TEST_F(FeatureRep, ConnectedResultPassesTheDomainCheck) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    op->GetParameterList()->SetInt(u"MaxResultDomains", 1);
    op->shape = RepTest::BoxBody();
    EXPECT_EQ(rep->BuildResult(3, false, false, nullptr), 0);
    EXPECT_EQ(RepTest::QueuedMessageCount(), 0);
    EXPECT_TRUE(rep->GetResultTopology());
}

// ---------------------------------------------------------------- variants

// Settings of a parameter list whose variants set "Width".
class WidthSettings : public HevKrParSettings {
public:
    WidthSettings(HevKrParList* list, const std::map<std::u16string, double>& widths)
        : HevKrParSettings(list), m_widths(widths) {}
    // An unknown name returns false before anything is written, so the list keeps the width it
    // had. A known one overwrites "Width": "narrow" sets 0.5.
    bool LoadVariant(const HevKrWString& fileName) override {
        auto found = m_widths.find(fileName.ToStdWString());
        if (found == m_widths.end()) {
            return false;
        }
        GetList()->SetDouble(u"Width", found->second);
        return true;
    }

private:
    std::map<std::u16string, double> m_widths;
};

class FeatureRepVariants : public FeatureRep {
protected:
    void SetUp() override {
        FeatureRep::SetUp();
        // The maker is static and not bound to a fixture, so it serves every parameter list until
        // it is replaced. The widths it hands out are the ones the variant tests expect: 0.5 and
        // 3.0.
        HevKrParSettings::SetMaker([](HevKrParList* list) {
            return HevKrRefPtr<HevKrParSettings>::Adopt(
                new WidthSettings(list, {{u"narrow", 0.5}, {u"wide", 3.0}}));
        });
    }
    void TearDown() override {
        // Without this the width settings would still be made for lists in tests that run later.
        HevKrParSettings::SetMaker(nullptr);
        FeatureRep::TearDown();
    }

    // Sets both entries the variant builds depend on, the switch and the list of names. Names may
    // repeat, and their order is the order in which the variants are built.
    static void UseVariants(RepTest::RepOperator* op, const std::vector<HevKrWString>& names) {
        op->GetParameterList()->SetBool(u"UseVariants", true);
        op->GetParameterList()->GetValue(u"VariantFileList")->SetWStrings(names);
    }

    // Returns -1 for a name not in the cache, an item without a result and a result that is not a
    // curve. No real length is negative, so these cases cannot be mistaken for a match.
    static double CachedLength(const HevKrFeatureRep& rep, const char16_t* name) {
        auto found = rep.GetVariantCache().find(HevKrWString(name));
        if (found == rep.GetVariantCache().end() || !found->second->GetResult()) {
            return -1.0;
        }
        // The reference is kept in a local so that geometry it owns outlives the bare curve
        // pointer read below.
        GeometryRef<ON_Object> object = GetONObjectOf(found->second->GetResult().Get());
        const auto* curve = dynamic_cast<const ON_Curve*>(object.object);
        return curve != nullptr ? curve->PointAtStart().DistanceTo(curve->PointAtEnd()) : -1.0;
    }
};

TEST_F(FeatureRepVariants, EqualNamesShareOneCacheItemAndTheOwnValuesComeBack) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    UseVariants(op.Get(), {u"narrow", u"wide", u"narrow"});
    rep->BuildResult(0, true, true, nullptr);

    ASSERT_EQ(rep->GetVariantCache().size(), 2u);
    // The trace of the three names: the feature's own build runs at 1.0, "narrow" at 0.5 and
    // "wide" at 3.0. The second "narrow" finds the item made by the first and runs nothing.
    EXPECT_EQ(op->widths, (std::vector<double>{1.0, 0.5, 3.0})) << "own build, then each variant once";
    EXPECT_DOUBLE_EQ(CachedLength(*rep, u"narrow"), 0.5);
    EXPECT_DOUBLE_EQ(CachedLength(*rep, u"wide"), 3.0);
    for (const auto& entry : rep->GetVariantCache()) {
        EXPECT_FALSE(entry.second->IsDirty());
    }
    // Loading a variant writes into the same list the feature uses. If the value were not put
    // back, the feature would be left with 3.0 from the last variant loaded.
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(u"Width"), 1.0) << "the feature's own value is back";

    // Clean variants are taken from the cache.
    op->widths.clear();
    rep->BuildResult(0, true, true, nullptr);
    // The feature's own build runs again on each call; only the variants are spared by the cache.
    EXPECT_EQ(op->widths, (std::vector<double>{1.0}));
}

TEST_F(FeatureRepVariants, CopyIntoAnInputMakesEveryVariantDirty) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    UseVariants(op.Get(), {u"narrow", u"wide"});
    rep->BuildResult(0, true, true, nullptr);
    ASSERT_EQ(rep->GetVariantCache().size(), 2u);

    auto other = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
    other->SetFeatureInfos({Ref(AddSegment(5.0))});
    // Variant results depend on the inputs as well as on their own values, so new input contents
    // make each cached result out of date. Items stay in the cache and are only marked; the next
    // build renews them.
    op->input->AssignFrom(other.Get());
    for (const auto& entry : rep->GetVariantCache()) {
        EXPECT_TRUE(entry.second->IsDirty());
    }

    op->widths.clear();
    rep->BuildResult(0, true, true, nullptr);
    EXPECT_EQ(op->widths, (std::vector<double>{1.0, 0.5, 3.0})) << "every variant is built again";
    for (const auto& entry : rep->GetVariantCache()) {
        EXPECT_FALSE(entry.second->IsDirty());
    }
}

TEST_F(FeatureRepVariants, VariantThatCannotBeLoadedIsNotBuiltNorCached) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    // The name that cannot be loaded comes first on purpose of the check: the list still holds 1.0
    // then, so building it anyway would show as a second 1.0 in the widths.
    UseVariants(op.Get(), {u"missing", u"wide"});
    rep->BuildResult(0, true, true, nullptr);
    EXPECT_EQ(op->widths, (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(rep->GetVariantCache().count(HevKrWString(u"missing")), 0u);
    EXPECT_EQ(rep->GetVariantCache().count(HevKrWString(u"wide")), 1u);
}

// The feature's own result and its variants' results are assembled into
// the feature's result: the build succeeds and the result holds them all.
TEST_F(FeatureRepVariants, VariantResultsAreAssembledIntoTheResult) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    UseVariants(op.Get(), {u"narrow", u"wide"});
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrTopObject> result = rep->GetResultTopology();
    ASSERT_TRUE(result);
    // The static_cast below is not checked at run time, so the type has to be established first
    // and the test must stop if it is wrong.
    ASSERT_TRUE(result->IsA(HevKrTopBody::StaticTypeDescriptor()));
    const auto* body = static_cast<const HevKrTopBody*>(result.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    // An assertion that ends the test, because the lengths are read by index 0 to 2 further down.
    ASSERT_EQ(edges.size(), 3u);
    // One edge per build, of the widths built (1, 0.5, 3).
    std::vector<double> lengths;
    for (const auto& edge : edges) {
        Krx3DPoint start;
        Krx3DPoint end;
        edge->GetEndPoints(start, end);
        lengths.push_back(start.DistanceTo(end));
    }
    // Sorting makes the comparison independent of the order in which the body lists its edges.
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(lengths[0], 0.5, 1e-9);
    EXPECT_NEAR(lengths[1], 1.0, 1e-9);
    EXPECT_NEAR(lengths[2], 3.0, 1e-9);
}

// Variants are built only after the feature's own build has succeeded. The single build counted is
// the failed one, and no cache item is made for "narrow".
TEST_F(FeatureRepVariants, FailedOwnBuildBuildsNoVariants) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    UseVariants(op.Get(), {u"narrow"});
    op->code = 3;
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 3);
    EXPECT_EQ(op->builds, 1);
    EXPECT_TRUE(rep->GetVariantCache().empty());
}

// ---------------------------------------------------------------- command state

TEST_F(FeatureRep, SetResultInfoWithAnEmptyReferenceKeepsThePreviousOne) {
    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
    auto first = Ref(AddSegment(0.0));
    auto second = Ref(AddSegment(1.0));
    rep->SetResultInfo(first);
    EXPECT_EQ(rep->GetResultInfo(), first);
    EXPECT_FALSE(rep->GetPreviousResultInfo());

    // Clearing moves the current reference into the previous slot: first goes there now, and
    // second does after the next pair of calls. Setting a reference that has an object empties
    // that slot.
    rep->SetResultInfo(nullptr);
    EXPECT_FALSE(rep->GetResultInfo());
    EXPECT_EQ(rep->GetPreviousResultInfo(), first);

    auto empty = HevKrMakeRef<HevKrFeatureInfo>();
    rep->SetResultInfo(second);
    rep->SetResultInfo(empty);
    EXPECT_EQ(rep->GetPreviousResultInfo(), second) << "a reference to no object counts as empty";

    rep->SetResultInfo(first);
    EXPECT_FALSE(rep->GetPreviousResultInfo()) << "a real reference drops the previous one";
}

TEST_F(FeatureRep, RestoreOfACancelledCommandPutsGeometryAndParametersBack) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrFeatureInfo> result = rep->GetResultInfo();
    ASSERT_DOUBLE_EQ(RepTest::CurveLength(result.Get()), 1.0);

    // The command starts, changes the width and builds.
    rep->RememberState(nullptr);
    op->GetParameterList()->SetDouble(u"Width", 6.0);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    ASSERT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 6.0);
    const int count = RepTest::LiveObjectCount();

    // Cancelled.
    rep->Restore(nullptr, true);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 1.0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Restore Feature"));
    ASSERT_NE(op->GetParameterList(), nullptr);
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(u"Width"), 1.0);
    // After the restore the operator works on the saved list object itself. A list pointer fetched
    // before Restore may therefore no longer be the one in use and should be fetched again.
    EXPECT_EQ(op->GetParameterList(), rep->GetSavedParameters().Get());
}

TEST_F(FeatureRep, RestoreWithoutRememberedStateChangesNothing) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    // Compared after the call to show that a Restore with nothing remembered does not even add an
    // empty record to the undo history.
    const unsigned int records = static_cast<unsigned int>(Doc()->UndoRecordCount());
    rep->Restore(nullptr, true);
    EXPECT_EQ(static_cast<unsigned int>(Doc()->UndoRecordCount()), records);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 1.0);
}

TEST_F(FeatureRep, StartFromInterruptSetsTheListsEntries) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    rep->StartFromInterrupt(HevKrWString(u"Curves"));
    EXPECT_TRUE(op->GetParameterList()->GetBool(u"StartFromInterrupt"));
    EXPECT_EQ(op->GetParameterList()->GetWString(u"StartFromInterruptSelName"), HevKrWString(u"Curves"));
}

// NewRep sets the list first and the operator second. Here only the operator is given, and the
// representation must take over that operator's list and collect its feature inputs from it.
TEST_F(FeatureRep, OperatorGivenBeforeItsListKeepsTheList) {
    auto op = HevKrMakeRef<RepTest::RepOperator>();
    HevKrParList* list = op->GetParameterList();
    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
    rep->SetOperator(op.Get());
    EXPECT_EQ(op->GetParameterList(), list);
    EXPECT_EQ(rep->GetParameterList(), list);
    ASSERT_EQ(rep->GetInputList().size(), 1u);
    EXPECT_EQ(rep->GetInputList()[0], op->input);
}

TEST_F(FeatureRep, OperatorThrowingInsideABuildFailsAndClosesTheRecord) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    // Execute counts the call and then throws, so the exception leaves the operator in the middle
    // of a build. BuildResult turns it into code 3 and does not pass it on.
    op->raise = true;
    const int count = RepTest::LiveObjectCount();
    m_part->BeginUndoRecord(HevKrWString(u"Outer"), false);  // the record the build is asked to end
    // With false and true the build begins no record but is asked to end the open one. It must do
    // so on the failure path too, or the outer record would stay open.
    EXPECT_EQ(rep->BuildResult(0, false, true, nullptr), 3);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_FALSE(rep->GetParameterList()->GetBool(u"ResultExists"));
    EXPECT_EQ(rep->GetParameterList()->GetInt(u"TransactionSuccess"), 3);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);

    op->raise = false;
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0) << "the representation builds again";
}

// ---------------------------------------------------------------- splitting

TEST_F(FeatureRep, SplitResultReplacesEachSplitObjectInOneRecord) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    CRhinoObject* a = AddSegment(0.0);
    CRhinoObject* b = AddSegment(1.0);
    auto refA = Ref(a);
    auto refB = Ref(b);
    refB->SetVisible(false);
    // References and new pieces are matched by position, in two separate groups. Here refA
    // receives the line of length 2 and refB the one of length 3, and both changes share one undo
    // record.
    op->splitReferences1 = {refA};
    op->splitObjects1 = {RepTest::LineBody(2.0)};
    op->splitReferences2 = {refB};
    op->splitObjects2 = {RepTest::LineBody(3.0, 5.0)};
    const int records = Doc()->UndoRecordCount();

    EXPECT_TRUE(rep->SplitResult(true, true));
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(refA.Get()), 2.0);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(refB.Get()), 3.0);
    EXPECT_TRUE(refB->IsVisible()) << "a replaced object is shown";
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"SplitResult"));
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
}

TEST_F(FeatureRep, SplitResultLeavesFeatureResultsAndEmptyListsAlone) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    EXPECT_FALSE(rep->SplitResult(true, true)) << "nothing to split";

    CRhinoObject* input = AddSegment(0.0);
    CRhinoObject* result = AddSegment(1.0);
    // Makes the second segment the result of another feature. Such an object is skipped even
    // though a piece is supplied for it, so its length stays 1 and does not become 7.
    MakeFeature("fed", input, result);
    op->splitReferences1 = {Ref(result)};
    op->splitObjects1 = {RepTest::LineBody(7.0)};
    EXPECT_FALSE(rep->SplitResult(true, true));
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(Ref(result).Get()), 1.0);
}

// A caller told "nothing replaced" closes nothing, so the record is not left
// open; and a record the caller opened before is not the call's to close.
TEST_F(FeatureRep, SplitResultClosesOnlyTheRecordItOpened) {
    HevKrRefPtr<RepTest::RepOperator> op;
    auto rep = NewRep(op);
    auto refA = Ref(AddSegment(0.0));
    op->splitReferences1 = {refA};
    // An empty piece for a real reference: a record may be begun, but nothing is replaced.
    op->splitObjects1 = {HevKrRefPtr<HevKrTopObject>()};
    const int records = Doc()->UndoRecordCount();
    // The call is asked to begin a record and leave it open for the caller. As it answers false,
    // it must close the record itself, and the undo count shows that no empty record is kept.
    EXPECT_FALSE(rep->SplitResult(true, false)) << "no new geometry for the piece";
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(refA.Get()), 1.0);

    op->splitObjects1 = {RepTest::LineBody(2.0)};
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    ASSERT_TRUE(document);
    // Now the caller's record is open before the split. The split joins it, so although it is
    // asked to begin and end a record, the open count stays 1 and the history gains one entry,
    // named "Outer".
    document->BeginUndoRecord(HevKrWString(u"Outer"), false);
    ASSERT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1);
    EXPECT_TRUE(rep->SplitResult(true, true));
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1) << "the outer record stays open";
    document->EndUndoRecord();
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Outer"));
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(refA.Get()), 2.0);
}

// ---------------------------------------------------------------- table

TEST(FeatureRepTable, KeysStayAscendingAndAreFoundWhateverTheInsertionOrder) {
    std::vector<HevKrRefPtr<HevKrFeatureRep>> reps;
    for (int i = 0; i < 6; ++i) {
        reps.push_back(HevKrMakeRef<HevKrFeatureRep>(HevKrMakeRef<HevKrFeature>().Get(), nullptr));
    }
    // The fixed seed yields the same random numbers on every run, so a failing insertion order can
    // be repeated with the same standard library.
    std::mt19937 random(20261217);
    for (int round = 0; round < 24; ++round) {
        std::vector<HevKrRefPtr<HevKrFeatureRep>> order = reps;
        std::shuffle(order.begin(), order.end(), random);
        HevKrFeatureRepTable table;
        for (std::size_t n = 0; n < order.size(); ++n) {
            ASSERT_TRUE(table.Insert(order[n]));
            // Every size crosses the linear/bisection boundary in turn.
            for (std::size_t k = 0; k <= n; ++k) {
                EXPECT_EQ(table.Find(order[k]->GetFeatureId()), order[k].Get());
            }
        }
        for (std::size_t i = 1; i < table.GetCount(); ++i) {
            // Neighbours are compared by the feature's own serial order, which the lookup depends
            // on.
            EXPECT_TRUE(HevKrFeature::IsSerialBefore(table.GetAt(i - 1).key, table.GetAt(i).key));
        }
        EXPECT_FALSE(table.Insert(order[0])) << "a key present is refused";
        EXPECT_EQ(table.GetCount(), 6u);
    }
}

TEST(FeatureRepTable, RemovalShiftsTheRestAndTheIteratorWalksInKeyOrder) {
    std::vector<HevKrRefPtr<HevKrFeatureRep>> reps;
    HevKrFeatureRepTable table(2, 3);
    HevKrFeatureRepTable::Iterator empty(table);
    // On an empty table Reset answers false and Current gives null, so a caller must test the
    // answer before using the current entry.
    EXPECT_FALSE(empty.Reset());
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.Current(), nullptr);

    for (int i = 0; i < 7; ++i) {
        reps.push_back(HevKrMakeRef<HevKrFeatureRep>(HevKrMakeRef<HevKrFeature>().Get(), nullptr));
        ASSERT_TRUE(table.Insert(reps.back()));
        // Seven insertions into a table made with 2 and 3 force it to grow, and the capacity must
        // have kept up after each one.
        EXPECT_GE(table.GetCapacity(), table.GetCount());
    }
    EXPECT_FALSE(table.Insert(nullptr));
    EXPECT_TRUE(table.Remove(reps[3]->GetFeatureId()));
    // Removing the same key twice answers false the second time and takes no neighbour with it, as
    // the walk below confirms.
    EXPECT_FALSE(table.Remove(reps[3]->GetFeatureId()));
    EXPECT_EQ(table.Find(reps[3]->GetFeatureId()), nullptr);

    std::vector<HevKrFeatureRep*> walked;
    HevKrFeatureRepTable::Iterator it(table);
    // Reset and Advance both answer whether there is a current entry, so the loop body reads
    // Current only while one exists.
    for (bool more = it.Reset(); more; more = it.Advance()) {
        walked.push_back(it.Current()->rep.Get());
    }
    const std::vector<HevKrFeatureRep*> expected = {reps[0].Get(), reps[1].Get(), reps[2].Get(),
                                                    reps[4].Get(), reps[5].Get(), reps[6].Get()};
    EXPECT_EQ(walked, expected);

    // Taken just before the table is cleared, so the drop by exactly one is the table's own
    // reference. The vector still holds the representation, which keeps it valid for the second
    // count.
    const int owners = reps[0]->GetRefCount();
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(reps[0]->GetRefCount(), owners - 1) << "clearing releases the table's references";
}

}  // namespace
