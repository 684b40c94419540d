// The fillet feature's operator: its parameter template, the type code handed
// to the topology operator, the radius law and the radius tools, the input
// tests, the trims of the supports and the build's answers when it cannot
// build.
#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the fillet operator through its parameter list. A helper makes an operator with its own
// list, a test changes named values or puts document objects on the inputs, calls the operator,
// and reads back the list, the answer or the queued messages. A build needs its list, a journal
// and CreateTopOperator before Execute. The radius tools are elements of one array, addressed by
// index, and the radius law is gathered from them and the two end radii. The message queue is one
// shared instance, so the document fixture empties it around its tests.
HevKrRefPtr<HevKrParList> ListOf(RynFilletOperator& op) {
    HevKrRefPtr<HevKrParList> list;
    op.CreateParameterList(list);
    op.SetParameterList(list);
    return list;
}

// The reference ListOf hands back is dropped here, so the operator has to keep its own hold on the
// list; later calls of GetParameterList rely on that.
HevKrRefPtr<RynFilletOperator220> MakeWithList(int mode) {
    HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(mode);
    ListOf(*op);
    return op;
}

// The reference starts empty and FindValue's own answer is dropped, so a caller not sure of a name
// has to test the reference before using it, as the loop over the defaults does.
HevKrRefPtr<HevKrParValue> Value(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    list->FindValue(HevKrWString(name), value);
    return value;
}

// Reads the queue without emptying it, so a second build in the same test adds to what the first
// one posted unless ClearMessages is called in between. The ids are copied into strings of their
// own and outlive such a clearing.
std::vector<std::string> FilletOperatorQueuedIds() {
    std::vector<std::string> ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        ids.emplace_back(handler->GetMessage(i)->GetId());
    }
    return ids;
}

// A count rather than a yes or no, so that an expected 1 fails both when the message was not
// posted and when it was posted twice.
int FilletOperatorCountOf(const std::vector<std::string>& ids, const std::string& id) {
    int n = 0;
    for (const std::string& each : ids) {
        n += each == id ? 1 : 0;
    }
    return n;
}

// Of the three modes only 1 gives the edge fillet. Mode 7 shows the fallback: it gets the same
// type name and command type as mode 0 instead of being refused.
TEST(FilletTemplate, TypeNameAndCommandTypeFollowTheMode) {
    struct Case {
        int mode;
        const char16_t* type;
        int commandType;
    } cases[] = {{0, u"HevKrXFillet", 0}, {1, u"HevKrXEdgeFillet", 1}, {7, u"HevKrXFillet", 0}};
    for (const Case& c : cases) {
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(c.mode);
        EXPECT_TRUE(op->GetFeatureType() == HevKrWString(c.type)) << c.mode;
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"FilletCmdType")), c.commandType) << c.mode;
        EXPECT_TRUE(op->IsNoBezierResult());
        EXPECT_TRUE(HevKrIsA<RynFilletOperator>(op.Get()));
    }
}

TEST(FilletTemplate, OneTemplatePerTypeAndIndependentCopies) {
    HevKrRefPtr<RynFilletOperator220> first = MakeWithList(0);
    HevKrRefPtr<RynFilletOperator220> second = MakeWithList(0);
    const HevKrParList* a = first->GetParameterList();
    const HevKrParList* b = second->GetParameterList();
    ASSERT_NE(a, b);
    // Has to hold before the loop, which runs to the first list's count but indexes both lists.
    ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
    for (int i = 0; i < a->GetChildCount(); ++i) {
        EXPECT_TRUE(a->GetChildAt(i)->GetName() == b->GetChildAt(i)->GetName()) << i;
    }
    // A change of one copy leaves the other and the template alone.
    first->GetParameterList()->SetDouble(HevKrWString(u"Radius"), 9.0);
    EXPECT_DOUBLE_EQ(b->GetDouble(HevKrWString(u"Radius")), 5.0);
    // The template is not read directly. A third list made after the change takes its place: 9.0
    // here would mean the change had reached the template through the first copy.
    EXPECT_DOUBLE_EQ(MakeWithList(0)->GetParameterList()->GetDouble(HevKrWString(u"Radius")), 5.0);
}

TEST(FilletTemplate, DefaultsRolesAndMagnitudes) {
    HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
    const HevKrParList* list = op->GetParameterList();
    struct Case {
        const char16_t* name;
        double value;
        int magnitude;
        // Compared with GetPersistMode: the settings in the table expect 1, the two measured
        // deviations 2, and CommandStatus further down expects 0.
        int role;
    } doubles[] = {{u"Radius", 5.0, 4, 1},          {u"Radius2", 5.0, 0, 1},
                   {u"ChordalRadius", 5.0, 0, 1},   {u"MinimumCrossRadius", 1.2, 0, 1},
                   {u"FormFactor", 1.0, 3, 1},      {u"ResultNormalDeviation", 0.0, 5, 2},
                   {u"ResultCurvatureDeviation", 0.0, 6, 2}, {u"SharpEdgeTolerance", 0.00872664626, 0, 1}};
    for (const Case& c : doubles) {
        HevKrRefPtr<HevKrParValue> value = Value(list, c.name);
        ASSERT_TRUE(value) << HevKrString(HevKrWString(c.name)).GetData();
        EXPECT_DOUBLE_EQ(value->GetDouble(), c.value);
        EXPECT_EQ(value->GetMagnitude(), c.magnitude);
        EXPECT_EQ(value->GetPersistMode(), c.role);
    }
    // The start value -1 lets later tests tell whether a build wrote this entry: failed builds
    // with Execute(0) or Execute(1) leave 0 there, while a failed Execute(3) leaves the -1
    // standing.
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), -1);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrderBackUp")), -1);
    EXPECT_EQ(list->GetInt(HevKrWString(u"CommandStatus")), -1);
    EXPECT_EQ(Value(list, u"CommandStatus")->GetPersistMode(), 0);
    EXPECT_TRUE(list->GetBool(HevKrWString(u"ParamterCorrection")));
    EXPECT_TRUE(list->GetWString(HevKrWString(u"RadiusText")) == HevKrWString(u"Radius "));
    // The common groups: overcrowning, approximation and the tool array.
    EXPECT_TRUE(Value(list, u"OvercrowningLength"));
    EXPECT_TRUE(Value(list, u"ApproxTolerance"));
    HevKrRefPtr<HevKrParBase> tools;
    list->FindChild(HevKrWString(u"FilletToolParArray"), tools);
    ASSERT_TRUE(tools);
    // FindChild hands back the base type, so finding the name does not prove the kind; the tool
    // functions need a real array behind it.
    EXPECT_TRUE(HevKrIsA<HevKrParArray>(tools.Get()));
    const std::vector<double>& dir3 = Value(list, u"FilletInvPosDir3")->GetDoubles();
    ASSERT_EQ(dir3.size(), 6u);
    EXPECT_EQ(dir3[3], 1.0);
}

// Without hold curves the code adds up from two parts: 1 for a radius that varies and 2 for a
// chordal radius. So 5.0 to 5.002 gives 1, and the same radii with the chord give 2 + 1 = 3.
TEST(FilletTypeCode, RadiusDifferencesChordAndHoldCurves) {
    struct Case {
        // Hold curves override the other parts: the last case also has the chord, a spine and
        // radii from 5 to 9, yet expects 4, not 4 + 3.
        bool hold;
        bool chordal;
        bool spine;
        // The radii are compared with a tolerance: a difference of 0.0005 still counts as
        // constant, 0.002 as varying. A change here must keep the limit between those two.
        double r1;
        double r2;
        // The end radii alone do not decide. With 5.0 at both ends, a law of 5, 6, 5 still counts
        // as varying because of its middle value.
        std::vector<double> law;
        int expected;
    } cases[] = {
        {false, false, false, 5.0, 5.0005, {5.0, 5.0005}, 0}, {false, false, false, 5.0, 5.002, {5.0, 5.002}, 1},
        {false, true, false, 5.0, 5.0005, {5.0, 5.0005}, 2},  {false, true, false, 5.0, 5.002, {5.0, 5.002}, 3},
        {false, false, true, 5.0, 5.0, {5.0, 5.0}, 1},        {false, false, false, 5.0, 5.0, {5.0, 6.0, 5.0}, 1},
        {true, true, true, 5.0, 9.0, {5.0, 9.0}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RynFilletOperator::ComputeTypeCode(c.hold, c.chordal, c.spine, c.r1, c.r2, c.law), c.expected)
            << c.r2 << " " << c.chordal;
    }
}

// The pointer does not own the array, and the helpers use it unchecked. It fits operators from
// MakeWithList, whose list holds the array, but not one with a bare list.
HevKrParArray* Tools(RynFilletOperator& op) { return op.FindToolArray(); }

// The tool goes to the end of the array and is filled through the last index, so tests that
// address tools by index add them in rising parameter order. A failed assertion leaves only this
// helper, and the test runs on.
void AddTool(RynFilletOperator& op, double parameter, double radius) {
    HevKrParArray* array = Tools(op);
    array->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(array->GetElement(array->GetCount() - 1, element));
    element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), parameter);
    element->SetDouble(HevKrWString(u"FlangeToolLength"), radius);
    HevKrRefPtr<HevKrParValue> position;
    element->FindChildValue(HevKrWString(u"FilletToolPosition"), position);
    if (position) {
        // Unbound, the tool keeps the parameter set above. A bound position would make
        // GetRadiusLaw work the parameter out from the handle's point, which has not been placed
        // here.
        position->SetUnbound(true);
    }
}

double ToolParameter(RynFilletOperator& op, int index) {
    HevKrRefPtr<HevKrParList> element;
    Tools(op)->GetElement(index, element);
    return element->GetDouble(HevKrWString(u"FlangeToolChordalParameter"));
}

TEST(FilletRadiusLaw, EndsToolsAndFormFactor) {
    HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Radius2"), 8.0);
    std::vector<double> p;
    std::vector<double> r;
    op->GetRadiusLaw(p, r);
    EXPECT_EQ(p, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(r, (std::vector<double>{5.0, 8.0}));

    AddTool(*op, 0.4, 6.0);
    list->SetBool(HevKrWString(u"FormMode"), true);
    list->SetDouble(HevKrWString(u"FormFactor"), 2.0);
    // The same two vectors are passed again, so GetRadiusLaw has to replace their contents: three
    // entries are expected, not five. The ends become 5 * 2 = 10 and 8 * 2 = 16.
    op->GetRadiusLaw(p, r);
    // The ends follow the form factor, the tool's radius does not.
    EXPECT_EQ(p, (std::vector<double>{0.0, 0.4, 1.0}));
    EXPECT_EQ(r, (std::vector<double>{10.0, 6.0, 16.0}));
    // A chord given directly is not scaled.
    list->SetBool(HevKrWString(u"ChordalMode"), true);
    // FormMode is still on and FormFactor still 2, so the ends going back to 5 and 8 come from the
    // chordal settings alone.
    list->SetInt(HevKrWString(u"ChordalType"), 0);
    op->GetRadiusLaw(p, r);
    EXPECT_EQ(r, (std::vector<double>{5.0, 6.0, 8.0}));
}

class FilletDocumentTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that anything it posts is cleared too; the tests below
        // compare exact message counts.
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    // Replaces whatever the input held with this one object. Fatal assertions need a void function
    // and leave only that function, so a wrong input name is reported but the test goes on.
    static void Reference(RynFilletOperator& op, const char16_t* input, const CRhinoObject* object) {
        HevKrFeatureInput* in = op.FindInput(input);
        ASSERT_NE(in, nullptr);
        in->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // An operator whose spine runs along x from 0 to 10, radius 5 at the
    // start and 8 at the end.
    HevKrRefPtr<RynFilletOperator220> WithSpine() {
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
        Reference(*op, u"SpineCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
        op->CreateTopOperator();
        // No build runs here, so the spine and the law are handed to the topology operator
        // directly. It has to exist by then, hence CreateTopOperator first.
        op->GetTopFilletOperator()->SetInput(op->InputObject(u"SpineCurve"));
        op->GetTopFilletOperator()->SetRadiusLaw({0.0, 1.0}, {5.0, 8.0});
        // Keeps the list in step with the law given above: Radius stays at its default 5, so both
        // describe 5 at the start and 8 at the end.
        op->GetParameterList()->SetDouble(HevKrWString(u"Radius2"), 8.0);
        return op;
    }
};

TEST_F(FilletDocumentTest, InsertToolTakesTheLawsRadiusInTheMiddle) {
    HevKrRefPtr<RynFilletOperator220> op = WithSpine();
    ASSERT_TRUE(op->GetTopFilletOperator()->spineWire);
    // With no tools yet, interval 0 is the whole spine. The answer is the number of tools
    // afterwards, and the new one lands halfway, at 0.5.
    EXPECT_EQ(op->InsertTool(0), 1);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(Tools(*op)->GetElement(0, element));
    EXPECT_DOUBLE_EQ(element->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), 0.5);
    const double radius = element->GetDouble(HevKrWString(u"FlangeToolLength"));
    // Only the bounds are checked, so the test does not fix how the law blends between its ends; a
    // plain linear 6.5 is not required.
    EXPECT_GT(radius, 5.0);
    EXPECT_LT(radius, 8.0);
    // The handle sits on the spine's middle.
    HevKrRefPtr<HevKrParValue> position;
    element->FindChildValue(HevKrWString(u"FilletToolPosition"), position);
    ASSERT_TRUE(position);
    ASSERT_GE(position->GetDoubles().size(), 3u);
    EXPECT_NEAR(position->GetDoubles()[0], 5.0, 1e-9);
    EXPECT_NEAR(position->GetDoubles()[1], 0.0, 1e-9);
    // The law now passes through the tool, so it stays continuous there.
    std::vector<double> p;
    std::vector<double> r;
    position->SetUnbound(true);
    op->GetRadiusLaw(p, r);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(r[1], radius);
}

TEST_F(FilletDocumentTest, NoInsertIntoAShortInterval) {
    HevKrRefPtr<RynFilletOperator220> op = WithSpine();
    AddTool(*op, 0.3, 6.0);
    AddTool(*op, 0.3015, 6.0);
    // Interval 1 lies between the two tools and is only 0.0015 long, so nothing is inserted and
    // the count stays 2. Index 1 still holding 0.3015 shows that nothing slipped in between.
    EXPECT_EQ(op->InsertTool(1), 2);
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 1), 0.3015);
    // Out of range asks insert nothing either.
    EXPECT_EQ(op->InsertTool(-1), 2);
    // Two tools cut the spine into intervals 0 to 2, so 3 is the first index past them.
    EXPECT_EQ(op->InsertTool(3), 2);
}

TEST_F(FilletDocumentTest, DraggedPastANeighbourSnapsBack) {
    HevKrRefPtr<RynFilletOperator220> op = WithSpine();
    AddTool(*op, 0.3, 6.0);
    AddTool(*op, 0.6, 6.0);
    // The first handle dragged to x = 8, beyond its neighbour at 0.6.
    HevKrRefPtr<HevKrParList> element;
    Tools(*op)->GetElement(0, element);
    HevKrRefPtr<HevKrParValue> position;
    element->FindChildValue(HevKrWString(u"FilletToolPosition"), position);
    // The first three numbers are the handle's point. On the spine of length 10, x = 8 means
    // parameter 0.8, past the neighbour at 0.6, so MoveTool refuses and puts the handle back at
    // 0.3 * 10 = 3.
    position->SetDoubles(std::vector<double>{8.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0});
    EXPECT_FALSE(op->MoveTool(0));
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 0), 0.3);
    EXPECT_NEAR(position->GetDoubles()[0], 3.0, 1e-9);
    // Inside the neighbours it takes the new parameter.
    position->SetDoubles(std::vector<double>{4.5, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0});
    EXPECT_TRUE(op->MoveTool(0));
    EXPECT_NEAR(ToolParameter(*op, 0), 0.45, 1e-9);
}

TEST_F(FilletDocumentTest, RemoveAllOneOrNone) {
    HevKrRefPtr<RynFilletOperator220> op = WithSpine();
    EXPECT_EQ(op->RemoveTool(-1), 0);
    for (double t : {0.2, 0.5, 0.8}) {
        AddTool(*op, t, 6.0);
    }
    // An index past the end removes nothing and the count is returned unchanged. Removing index 1
    // then takes out 0.5, and 0.8 moves down into its place; -1 removes whatever is left.
    EXPECT_EQ(op->RemoveTool(5), 3);
    EXPECT_EQ(op->RemoveTool(1), 2);
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 1), 0.8);
    EXPECT_EQ(op->RemoveTool(-1), 0);
}

TEST_F(FilletDocumentTest, ABoundToolTakesItsParameterFromItsPosition) {
    HevKrRefPtr<RynFilletOperator220> op = WithSpine();
    AddTool(*op, 0.5, 6.0);
    HevKrRefPtr<HevKrParList> element;
    Tools(*op)->GetElement(0, element);
    HevKrRefPtr<HevKrParValue> position;
    element->FindChildValue(HevKrWString(u"FilletToolPosition"), position);
    // Tied to a referenced object, which moved the handle to x = 2 (off
    // the spine by 1).
    position->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrFeatureInfo::FromObject(AddPoint(2, 1, 0))), false);
    ASSERT_FALSE(position->IsUnbound());
    position->SetDoubles(std::vector<double>{2.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0});
    std::vector<double> p;
    std::vector<double> r;
    op->GetRadiusLaw(p, r);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[1], 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(r[1], 6.0);
    // GetRadiusLaw is more than a read: for a bound tool it writes the parameter found from the
    // position back into the list, here 0.2 over the stored 0.5.
    EXPECT_NEAR(ToolParameter(*op, 0), 0.2, 1e-9);
    // An unbound position keeps the stored parameter.
    position->SetUnbound(true);
    // x = 8 would mean 0.8, so the 0.2 expected below can only be the parameter stored by the
    // earlier call.
    position->SetDoubles(std::vector<double>{8.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0});
    op->GetRadiusLaw(p, r);
    EXPECT_NEAR(p[1], 0.2, 1e-9);
}

TEST_F(FilletDocumentTest, AListWithoutTheFilletsEntriesBuildsNothing) {
    // A stored list that lost its entries: no radius, no tools, no inputs of
    // the right kind. The build answers 3 and changes nothing.
    HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrXFillet"));
    // "Surface1" as a number instead of an input.
    list->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Surface1"), HevKrParKindDouble));
    op->SetParameterList(list);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    EXPECT_FALSE(op->HasRequiredInputs());
    // The two 3s are unrelated: the argument is the update mode, the answer says that nothing was
    // built. The next line gets the same answer in mode 0.
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(op->InsertTool(0), 0);
    EXPECT_EQ(op->RemoveTool(-1), 0);
    EXPECT_FALSE(op->MoveTool(0));
    std::vector<double> p;
    std::vector<double> r;
    // Only has to return without the radius entries or the tool array; what it puts into the
    // vectors is not checked.
    op->GetRadiusLaw(p, r);
    EXPECT_FALSE(op->HasValidRadiusSettings());
}

TEST_F(FilletDocumentTest, RequiredInputsOfSurfaceAndEdgeFillet) {
    const CRhinoObject* a = AddBox();
    const CRhinoObject* b = AddBox();
    struct Case {
        int mode;
        bool first;
        bool second;
        // Sets a third support and a hold curve, to show that neither stands in for a required
        // support: the cases with extras are refused by both rules.
        bool extras;
        bool base;
        bool revision;
    } cases[] = {
        {0, true, true, false, true, true},   {0, true, false, true, false, false},
        {0, false, true, true, false, false}, {1, true, false, false, false, true},
        {1, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(c.mode);
        if (c.first) {
            Reference(*op, u"Surface1", a);
        }
        if (c.second) {
            Reference(*op, u"Surface2", b);
        }
        if (c.extras) {
            Reference(*op, u"Surface3", b);
            Reference(*op, u"HoldCurve1", a);
        }
        // The qualified call runs the base class's rule, the next line the derived class's. They
        // differ for an edge fillet with one support: the base refuses it, the derived class
        // accepts it.
        EXPECT_EQ(op->RynFilletOperator::HasRequiredInputs(), c.base) << c.mode << c.first << c.second;
        EXPECT_EQ(op->HasRequiredInputs(), c.revision) << c.mode << c.first << c.second;
    }
}

TEST_F(FilletDocumentTest, SkippedBuildAnswers3AndReportsInUpdateMode) {
    // This is the mode passed to Execute; the operator itself is a surface fillet in both passes.
    for (int mode : {0, 3}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        op->CreateTopOperator();
        EXPECT_EQ(op->Execute(mode), 3);
        EXPECT_FALSE(op->GetResult());
        if (mode == 3) {
            EXPECT_EQ(FilletOperatorCountOf(FilletOperatorQueuedIds(), "InternalError"), 1);
            EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), -1);
        } else {
            EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), 0);
        }
    }
}

TEST_F(FilletDocumentTest, ADeletedSupportIsAnInternalErrorOnUpdate) {
    HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
    const CRhinoObject* first = AddBox();
    Reference(*op, u"Surface1", first);
    Reference(*op, u"Surface2", AddBox());
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    // Deleted only after both inputs were set, so the build meets a reference whose object is
    // gone, not an empty input.
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(first)));
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(FilletOperatorCountOf(FilletOperatorQueuedIds(), "InternalError"), 1);
    EXPECT_EQ(FilletOperatorQueuedIds().size(), 1u);
    // The list keeps the reference, so that an undo of the deletion can
    // bring the fillet back.
    EXPECT_EQ(op->GetInputCountOf(u"Surface1"), 1);
}

TEST_F(FilletDocumentTest, ThirdSupportForcesTangentContinuityWithAWarning) {
    HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
    Reference(*op, u"Surface1", AddBox());
    Reference(*op, u"Surface2", AddBox());
    Reference(*op, u"Surface3", AddBox());
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    // The warning does not end the build: it goes on with the changed continuity and then fails
    // for these boxes, which posts the second message. The forced values are written into the list
    // itself, where the caller sees them.
    EXPECT_EQ(op->Execute(1), 3);
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"Continuity")), 1);
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"Continuity2")), 1);
    const std::vector<std::string> ids = FilletOperatorQueuedIds();
    EXPECT_EQ(FilletOperatorCountOf(ids, "TriTangentFilletWrongContinuity"), 1);
    EXPECT_EQ(FilletOperatorCountOf(ids, "TriTangentFilletNotPossible"), 1);
}

TEST_F(FilletDocumentTest, BuildWithoutResultPostsWhatFailed) {
    // An edge fillet with one support and a surface fillet with two: the
    // run gives nothing, so the build reports the edge fillet impossible or
    // the run's own reason (two boxes apart: no ball touches both), one box
    // each, and answers 3.
    struct Case {
        int mode;
        bool second;
        const char* message;
    } cases[] = {{1, false, "EdgeFilletNotPossible"}, {0, true, "FilletNoBallBetweenSupports"}};
    for (const Case& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(c.mode);
        Reference(*op, u"Surface1", AddBox());
        if (c.second) {
            Reference(*op, u"Surface2", AddBox());
        }
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        op->CreateTopOperator();
        EXPECT_EQ(op->Execute(1), 3);
        EXPECT_EQ(FilletOperatorCountOf(FilletOperatorQueuedIds(), c.message), 1) << c.message;
        // Together with the count above, this proves that the expected message is the only one,
        // with no general error posted beside it.
        EXPECT_EQ(FilletOperatorQueuedIds().size(), 1u) << c.message;
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), 0);
    }
}

TEST_F(FilletDocumentTest, TrimDisplayFollowsTheTrimmedSides) {
    struct Case {
        // 1 marks the first side, 2 the second and 3 both; the third support follows only when
        // both are done. -1 marks none, so it must not be tested as a set of bits, where it would
        // match both sides.
        int done;
        // Suppresses the display only together with option 1. With option 0 the sides still follow
        // the trim value, and option 1 without it still shows side 1.
        bool modify;
        int option;
        bool s1;
        bool s2;
        bool s3;
    } cases[] = {
        {2, false, 0, false, true, false}, {3, false, 0, true, true, true}, {1, false, 1, true, false, false},
        {3, true, 1, false, false, false}, {3, true, 0, true, true, true},  {-1, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<RynFilletOperator220> op = MakeWithList(0);
        Reference(*op, u"Surface1", AddBox());
        Reference(*op, u"Surface2", AddBox());
        Reference(*op, u"Surface3", AddBox());
        HevKrParList* list = op->GetParameterList();
        // Set by hand because no build runs here. ApplyTrim takes the trimmed sides and the modify
        // flag from the list, so both have to be there before the call.
        list->SetInt(HevKrWString(u"ResultTrimDone"), c.done);
        list->SetBool(HevKrWString(u"ModifyReferences"), c.modify);
        op->ApplyTrim(c.option);
        EXPECT_EQ(op->FindInput(u"Surface1")->IsHighlighted(), c.s1) << c.done << c.modify << c.option;
        EXPECT_EQ(op->FindInput(u"Surface2")->IsHighlighted(), c.s2) << c.done << c.modify << c.option;
        EXPECT_EQ(op->FindInput(u"Surface3")->IsHighlighted(), c.s3) << c.done << c.modify << c.option;
    }
}

}  // namespace
