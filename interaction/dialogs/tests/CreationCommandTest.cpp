// The creation commands (surface from points, curve through points, curve
// from control points, circle, line, point) started as a host command starts
// them, over their real operators, on the headless dialog window: what each
// makes (operator and mode, dialog, controller, group, Qt form, icon,
// buttons, creation switched off or not), the direction tools of their
// builders, the take-over of an edited curve, and what OK leaves: the
// geometry measured on the result, one undo step, and nothing at all for a
// line between coincident points or a circle through collinear points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynCurveCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "features/other/RynSurfaceCreationOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIArcCreationCtrl.h"
#include "interaction/controllers/RynUICurveCreationCtrl.h"
#include "interaction/controllers/RynUILineCreationCtrl.h"
#include "interaction/dialogs/RynCreationCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// The creator rows of the point, line and circle features.
HevKrRefPtr<HevKrFeatureCreator> CreationTestCreator() {
    using FeatureCommandTest::MakeOperator;
    // Rows exist for the three commands whose case below has creationOff false. The surface and
    // curve operators have none, which fits the surface test's expectation that OK leaves no
    // feature behind, just geometry.
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrXPointCreation", 24, u"ZorPointCreation", MakeOperator<RynPointCreationOperator>},
        {u"HevKrXLineCreation", 26, u"ZorLineCreation", MakeOperator<RynLineCreationOperator>},
        {u"HevKrXArcCreation", 27, u"ZorArcCreation", MakeOperator<RynArcCreationOperator>},
    });
}

// One row per command, holding what the first two tests expect of it. Rows are filled by position,
// so a new field in the middle shifts the values that follow it in the whole table.
struct CrcCase {
    // Names the case in failure traces and is also the key CrcCaseOf searches for, so it has to be
    // unique within the table.
    const char* what;
    // Tests pass this name to the command starter's FindCommand to see whether the command is
    // still running.
    const char16_t* commandName;
    const char* dialogName;
    const char* messageTable;
    const char* qtName;
    const char* icon;
    const char16_t* groupName;
    int buttons;
    // Has to agree with buttons: 0x03 & 0x64 is 0, so creation is off; 0x67 & 0x64 is 0x64, so it
    // is on.
    bool creationOff;
    const char16_t* directionValue;  // the direction tool's value; null: no tool
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    // The expected classes are stored as predicates because a type cannot be a table value; where
    // the class alone does not decide, the predicate also checks the mode.
    std::function<bool(HevKrBuildOperator*)> isOperator;
    std::function<bool(HevKrUIDialogModel*)> isDialog;
    std::function<bool(HevKrUIControl*)> isController;
};

// Wraps construction of a concrete command in a function returning the base reference, so that
// commands of different classes fit one table. The temporary reference made inside lives until the
// end of the return expression, by which time the base reference already exists.
template <class Command>
std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> CrcMake() {
    return [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(f).Get()); };
}

// Also false for a null operator or one of another class, since the cast then gives null. Both
// curve commands use the same operator class, so the mode is what tells them apart: 0 through
// points, 1 from control points.
bool CurveOfMode(HevKrBuildOperator* op, int mode) {
    auto* curve = dynamic_cast<RynCurveCreationOperator*>(op);
    return curve != nullptr && curve->GetMode() == mode;
}

// The two curve rows share operator class, controller class and group name; they differ in mode,
// dialog class, form, icon and message table. A check on the shared values alone would therefore
// not notice one curve command standing in for the other.
std::vector<CrcCase> CrcCases() {
    return {
        {"surface", u"SurfaceCreation", "ZorSurfaceCreation", "ZorSurfaceCreationDlgWnd", "CmdDlgSurfaceCreation",
         ":/icons/commands/SurfaceCreation.svg", u"RynSurfaceCreationCmd", 0x03, true, nullptr,
         CrcMake<RynSurfaceCreationCmd>(), [](HevKrBuildOperator* op) { return HevKrIsA<RynSurfaceCreationOperator>(op); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynSurfaceCreationDlg>(d); },
         [](HevKrUIControl* c) { return HevKrIsA<RynUISurfaceCreationCtrl>(c); }},
        {"curve", u"CurveCreation", "ZorCurveCreation", "ZorCurveCreationDlgWnd", "CmdDlgCurveCreation",
         ":/icons/commands/CurveCreation.svg", u"RynCurveCreationCmd", 0x03, true, u"Direction",
         CrcMake<RynCurveCreationCmd>(), [](HevKrBuildOperator* op) { return CurveOfMode(op, 0); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynCurveCreationDlg>(d); },
         [](HevKrUIControl* c) {
             // The class is shared with the control-point command, so the mode has to be checked
             // as well.
             auto* curve = dynamic_cast<RynUICurveCreationCtrl*>(c);
             return curve != nullptr && curve->GetMode() == 0;
         }},
        {"control-point curve", u"CurveCreationCv", "ZorCurveCreationCv", "ZorCurveCreationCvDlgWnd",
         "CmdDlgCurveCreationCv", ":/icons/commands/CrvControlPointModeling.svg", u"RynCurveCreationCmd", 0x03, true,
         u"Direction", CrcMake<RynCurveCreationCvCmd>(), [](HevKrBuildOperator* op) { return CurveOfMode(op, 1); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynCurveCreationCvDlg>(d); },
         [](HevKrUIControl* c) {
             auto* curve = dynamic_cast<RynUICurveCreationCtrl*>(c);
             // The point limit is set on the controller and is checked for this command alone; 16
             // agrees with the key Select2To16Points in its message table.
             return curve != nullptr && curve->GetMode() == 1 && curve->GetPointLimit() == 16;
         }},
        {"circle", u"ArcCreation", "ZorArcCreation", "ZorArcCreationDlgWnd", "CmdDlgArcCreation",
         ":/icons/commands/CircleCreation.svg", u"RynArcCreation", 0x67, false, u"CircleNormal",
         CrcMake<RynArcCreationCmd>(), [](HevKrBuildOperator* op) { return HevKrIsA<RynArcCreationOperator>(op); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynArcCreationDlg>(d); },
         [](HevKrUIControl* c) { return HevKrIsA<RynUIArcCreationCtrl>(c); }},
        {"line", u"LineCreation", "ZorLineCreation", "ZorLineCreationDlgWnd", "CmdDlgLineCreation",
         ":/icons/commands/LineCreation.svg", u"RynLineCreationCmd", 0x67, false, u"Direction",
         CrcMake<RynLineCreationCmd>(), [](HevKrBuildOperator* op) { return HevKrIsA<RynLineCreationOperator>(op); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynLineCreationDlg>(d); },
         [](HevKrUIControl* c) { return HevKrIsA<RynUILineCreationCtrl>(c); }},
        {"point", u"PointCreation", "ZorPointCreation", "ZorPointCreationDlgWnd", "CmdDlgPointCreation",
         ":/icons/commands/PointCreation.svg", u"RynPointCreationCmd", 0x67, false, nullptr,
         CrcMake<RynPointCreationCmd>(), [](HevKrBuildOperator* op) { return HevKrIsA<RynPointCreationOperator>(op); },
         [](HevKrUIDialogModel* d) { return HevKrIsA<RynPointCreationDlg>(d); },
         [](HevKrUIControl* c) { return HevKrIsA<RynUIPointCreationCtrl>(c); }},
    };
}

// The table is static, so the references the tests hold stay valid after the call. A name that
// matches no row gives the first one, the surface case, so the argument has to be spelled exactly
// as in the table.
const CrcCase& CrcCaseOf(const char* what) {
    static const std::vector<CrcCase> cases = CrcCases();
    for (const CrcCase& c : cases) {
        // Compares the text; comparing the two char pointers would depend on whether equal
        // literals share storage.
        if (std::string(c.what) == what) return c;
    }
    return cases.front();
}

// The tests on results share one sequence: Open gives command, dialog and headless window, picks
// are written into the dialog's group, a button is pressed, and the document is then compared with
// counts taken before the picks.
class CreationCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    // Passes the creator above to the base fixture in place of a default set-up, so the point,
    // line and circle operators are known before a command is started.
    void SetUp() override { SetUpFeatures(CreationTestCreator()); }

    // A pick as the selection agent writes it: an object (none for a typed
    // point) with the place it was picked at, then the group's change.
    static void Pick(HevKrParUI* group, const char16_t* name, const CRhinoObject* object, const ON_3dPoint& at) {
        // A failed ASSERT returns from this helper alone, not from the calling test, which then
        // goes on without the pick. ASSERT also needs a function returning void.
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(name)).Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // With a null object the access carries a place but no feature info, which is how a typed
        // point is told from a pick on geometry.
        if (object != nullptr) item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(Krx3DPoint(at.x, at.y, at.z), false, false, -1);
        // The access has to be in the input before the change is posted, because whoever handles
        // the change reads the input at that moment.
        input->AddBRepAccess(item.Get());
        // Handling the change can lead to the command being closed, so this reference keeps the
        // group alive until the call has returned.
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PostUIChange(input, 0, 0, 0, false);
    }
    // Sends a button press to the window as a dialog item and returns whether the window took it.
    // Idle work is run before returning, so callers can check the command and document at once.
    // The answer is stored first, and the window is not touched after the idle run, which may
    // close it.
    static bool Press(HevKrUiDlgHeadless* window, const std::string& button) {
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = button;
        const bool taken = window->OnDialogItem(item);
        zh::App::RunIdle();
        return taken;
    }
    // Counts what the iterator's normal mode delivers. The tests compare it with an earlier count,
    // so objects already in the document do not matter.
    int LiveObjects() const {
        int live = 0;
        CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
        for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) ++live;
        return live;
    }
    // The curve of the only feature's result; null without one.
    static const ON_Curve* ResultCurve() {
        // Two features are refused just like none, so a command that created a surplus feature
        // also fails the caller's null check.
        if (HevKrFeatureManager::Instance().GetFeatureCount() != 1) return nullptr;
        HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
        if (!made->GetResult() || !made->GetResult()->GetObject()) return nullptr;
        const ON_Geometry* g = made->GetResult()->GetObject()->Geometry();
        // The result may be stored as a curve or as a brep that carries the curve; in the second
        // case the first 3D curve is taken, and a brep without one gives null. The pointer is
        // borrowed from the document object, so callers have to finish with it before they undo.
        if (const ON_Curve* curve = ON_Curve::Cast(g)) return curve;
        if (const ON_Brep* brep = ON_Brep::Cast(g)) return brep->m_C3.Count() > 0 ? brep->m_C3[0] : nullptr;
        return nullptr;
    }
};

TEST_F(CreationCommandTest, EachCommandMakesItsOperatorDialogControllerAndButtons) {
    for (const CrcCase& c : CrcCases()) {
        SCOPED_TRACE(c.what);
        // A new factory for each case, so the request examined below can only be this command's
        // own.
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
        HevKrRefPtr<HevKrCommand> command = Start(c, factory);
        ASSERT_TRUE(command);
        EXPECT_TRUE(c.isOperator(command->GetBuildOperator()));
        // Command and operator have to work on one shared list; with two, values set through the
        // command would not reach the build.
        EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isDialog(dialog));
        EXPECT_TRUE(c.isController(dialog->GetController()));
        EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(c.groupName));
        FeatureCommandTest::ExpectTitle(command, c.messageTable);
        // 0x03: OK and Cancel; no Apply (0x04), creation-mode switch (0x20)
        // or remove-morphing button (0x40).
        ASSERT_TRUE(FeatureCommandTest::ExpectOneRequest(*factory, c.qtName, c.dialogName, c.messageTable,
                                                          c.icon, c.buttons));
        // 0x64 combines 0x04, 0x20 and 0x40. The mask 0x67 contains these bits and 0x03 contains
        // none of them, so the recorded buttons have to match the row's creationOff.
        EXPECT_EQ((factory->requests.front().buttons & 0x64) == 0, c.creationOff);
        EXPECT_NE(WindowOf(dialog), nullptr) << "no Qt form yet: the headless window";
        if (c.creationOff) {
            // The switch is read in the command's list and in the dialog's group, since OK must
            // not find creation turned on in either of them.
            EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), 0);
            EXPECT_EQ(dialog->GetGroup()->GetInt(HevKrWString(u"CreateFeature")), 0);
        }
        // Closes this command before the next case starts. A failed ASSERT above leaves the whole
        // test, so later rows are then not run.
        End(c);
    }
}

TEST_F(CreationCommandTest, TheBuildersMakeTheDirectionToolsOfTheirRows) {
    for (const CrcCase& c : CrcCases()) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrCommand> command = Start(c, nullptr);
        ASSERT_TRUE(command);
        // The cast also checks that the dialog derives from the common creation base, whose
        // element list is walked below.
        auto* dialog = dynamic_cast<RynCreationDlgBase*>(DialogOf(command));
        ASSERT_NE(dialog, nullptr);
        int tools = 0;
        HevKrUI3DPlaneTool* plane = nullptr;
        for (int i = 0; i < dialog->GetElements()->GetChildCount(); ++i) {
            HevKrUIBase* child = dialog->GetElements()->GetChildAt(i);
            // Counts 3D tools of whatever kind, while plane remembers the last plane tool.
            // Together they show that there is one tool and that a plane tool exists.
            if (HevKrIsA<HevKrUI3DTool>(child)) ++tools;
            if (auto* p = dynamic_cast<HevKrUI3DPlaneTool*>(child)) plane = p;
        }
        if (c.directionValue == nullptr) {
            // Applies to the surface and point rows, whose directionValue is null.
            EXPECT_EQ(tools, 0) << "no 3D tool";
        } else {
            EXPECT_EQ(tools, 1);
            ASSERT_NE(plane, nullptr);
            EXPECT_EQ(plane->GetName(), HevKrString("DirectionTool"));
            EXPECT_EQ(plane->GetFrameParameter(), HevKrWString(c.directionValue));
            // The row's size 20, unless the gumball size option sets another.
            double size = 20.0;
            if (HevKrRefPtr<HevKrParUIValue> option =
                    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GumballSize"))) {
                // An option that is missing, zero or negative leaves the size at 20; an option of
                // 35 would make 35 the expected size.
                if (option->GetDouble() > 0.0) size = option->GetDouble();
            }
            EXPECT_EQ(plane->GetSize(), size);
            // The tool refers to its value by name, so a parameter of that name has to exist in
            // the dialog's group.
            EXPECT_TRUE(dialog->GetGroup()->FindParameter(HevKrWString(c.directionValue)));
        }
        // The pointer comparison shows that the dialog holds the very tool found among its
        // elements and not a second one. For dialogs of other classes the cast gives null and the
        // check is skipped.
        if (auto* arc = dynamic_cast<RynArcCreationDlg*>(dialog)) {
            EXPECT_EQ(arc->GetDirectionTool(), plane) << "held by the circle's dialog";
        }
        if (auto* line = dynamic_cast<RynLineCreationDlg*>(dialog)) {
            EXPECT_EQ(line->GetDirectionTool(), plane) << "held by the line's dialog";
        }
        End(c);
    }
}

TEST_F(CreationCommandTest, TheCurveThroughPointsCommandKeepsTheModeOfAnEditedControlPointCurve) {
    // Mode 1 differs from the mode 0 the tested command makes by itself, so the mode found later
    // shows which operator is in use.
    auto stored = HevKrMakeRef<RynCurveCreationOperator>(1);
    HevKrRefPtr<HevKrParList> list;
    // The stored operator gets a parameter list of its own first, as the command reads
    // CreateFeature from the list after taking the operator over.
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"C"), HevKrWString(u"HevKrXCrvCreation"));
    // Has to happen before Start, because the command takes its operator from the edited
    // definition while it is being started.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    const CrcCase& curve = CrcCaseOf("curve");
    HevKrRefPtr<HevKrCommand> command = Start(curve, nullptr);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetBuildOperator(), stored.Get()) << "taken over";
    EXPECT_TRUE(CurveOfMode(command->GetBuildOperator(), 1)) << "its control-point mode kept";
    EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), 0);
    End(curve);
    // The starter is a single shared instance, so the definition has to be cleared; left in place,
    // it would be offered to the next command started here and in later tests.
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    // A new command makes its own mode.
    HevKrRefPtr<HevKrCommand> fresh = Start(curve, nullptr);
    ASSERT_TRUE(fresh);
    // The local reference still holds the stored operator, so a new operator cannot occupy the
    // same address and the pointer comparison is reliable.
    EXPECT_NE(fresh->GetBuildOperator(), stored.Get());
    EXPECT_TRUE(CurveOfMode(fresh->GetBuildOperator(), 0));
    End(curve);
}

TEST_F(CreationCommandTest, ALineThroughTwoTypedPointsHasTheirDistanceAsLength) {
    const CrcCase& line = CrcCaseOf("line");
    auto [command, dialog, window] = Open(line, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    // Both counts are taken after Open, so nothing that opening the command does is counted as
    // part of the result.
    const int records = Doc()->UndoRecordCount();
    const int before = LiveObjects();
    const ON_3dPoint a(1, -2, 3.5);
    const ON_3dPoint b(-4, 7, 0.25);
    Pick(dialog->GetGroup(), u"SelectionPoint1", nullptr, a);
    Pick(dialog->GetGroup(), u"SelectionPoint2", nullptr, b);
    EXPECT_TRUE(Press(window, "OK"));
    End(line);
    const ON_Curve* curve = ResultCurve();
    ASSERT_NE(curve, nullptr);
    // Start and end are compared separately, so a line running from the second point to the first
    // would fail although its length is right.
    EXPECT_NEAR(curve->PointAtStart().DistanceTo(a), 0.0, 1e-9);
    EXPECT_NEAR(curve->PointAtEnd().DistanceTo(b), 0.0, 1e-9);
    double length = 0.0;
    ASSERT_TRUE(curve->GetLength(&length));
    // The differences are -5, 9 and -3.25, so the length is the root of 25 + 81 + 10.5625 =
    // 116.5625, about 10.796.
    EXPECT_NEAR(length, a.DistanceTo(b), 1e-9);
    EXPECT_EQ(LiveObjects(), before + 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    // A single undo has to remove both the feature and its object, which ties in with the one
    // record counted above.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(CreationCommandTest, CoincidentPointsForALineMakeNothing) {
    const CrcCase& line = CrcCaseOf("line");
    auto [command, dialog, window] = Open(line, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    const int before = LiveObjects();
    Pick(dialog->GetGroup(), u"SelectionPoint1", nullptr, ON_3dPoint(5, 5, 5));
    // The points lie 0.0002 apart in z, so they are refused for being nearly coincident; a test
    // for exact equality would let them through.
    Pick(dialog->GetGroup(), u"SelectionPoint2", nullptr, ON_3dPoint(5, 5, 5.0002));
    // Pick does not run idle work itself, so this is needed before the enabled flags are read.
    zh::App::RunIdle();
    EXPECT_FALSE(dialog->GetGroup()->okEnabled);
    EXPECT_FALSE(dialog->GetGroup()->previewEnabled);
    // OK is not offered: the user can only cancel, which takes back what
    // the first point built.
    Press(window, "OK");
    // The return value of the OK press is ignored on purpose of this check: what counts is that
    // the command is still registered, so Cancel has something to close.
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(line.commandName))) << "still open";
    Press(window, "Cancel");
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(LiveObjects(), before);
    // The refusal has to be reported to the user, not just shown by a disabled OK; the fixture
    // collects the ids of the messages shown.
    EXPECT_NE(std::find(m_shown->ids.begin(), m_shown->ids.end(), std::string("PointsCoincide")), m_shown->ids.end());
}

TEST_F(CreationCommandTest, ACircleThroughThreePointsOfACircleOfRadiusSevenHasRadiusSeven) {
    const CrcCase& arc = CrcCaseOf("circle");
    auto [command, dialog, window] = Open(arc, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    // In a tilted plane about (3, -1, 2).
    const ON_3dPoint centre(3, -1, 2);
    // The vector (1, 2, 0) has length sqrt(5), so x is a unit vector.
    const ON_3dVector x = ON_3dVector(1, 2, 0) / std::sqrt(5.0);
    ON_3dVector y = ON_CrossProduct(ON_3dVector(1, -1, 3), x);
    // The cross product is perpendicular to x but not of unit length: it is (-6, 3, 3) / sqrt(5),
    // about 3.29 long. Without this step the points would lie on an ellipse, and the radius check
    // would be meaningless.
    y.Unitize();
    const ON_3dVector normal = ON_CrossProduct(x, y);
    // Gives the point at angle t, in radians, on the circle of radius 7 about centre in the plane
    // of x and y.
    const auto on = [&](double t) { return centre + 7.0 * (std::cos(t) * x + std::sin(t) * y); };
    Pick(dialog->GetGroup(), u"CirclePoint1", nullptr, on(0.2));
    Pick(dialog->GetGroup(), u"CirclePoint2", nullptr, on(1.9));
    Pick(dialog->GetGroup(), u"CirclePoint3", nullptr, on(4.0));
    EXPECT_TRUE(Press(window, "OK"));
    End(arc);
    const ON_Curve* curve = ResultCurve();
    ASSERT_NE(curve, nullptr);
    const ON_Interval domain = curve->Domain();
    double worst = 0.0;
    // Takes 201 samples from one end of the domain to the other. Measuring points works for
    // whatever curve class the result has, where reading a stored radius would not.
    for (int i = 0; i <= 200; ++i) {
        const ON_3dPoint p = curve->PointAt(domain.ParameterAt(i / 200.0));
        worst = std::max(worst, std::fabs(p.DistanceTo(centre) - 7.0));
        // The product of two vectors is their dot product; since normal has unit length, this is
        // the signed distance from the plane.
        EXPECT_NEAR((p - centre) * normal, 0.0, 1e-6) << "in the circle's plane";
    }
    EXPECT_LT(worst, 1e-3) << "the radius measured on the result";
    // An arc of radius 7 would pass the sampling as well; being closed is what shows that the full
    // circle was made.
    EXPECT_TRUE(curve->IsClosed());
}

TEST_F(CreationCommandTest, ACircleThroughThreeCollinearPointsMakesNothing) {
    const CrcCase& arc = CrcCaseOf("circle");
    auto [command, dialog, window] = Open(arc, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    const int before = LiveObjects();
    Pick(dialog->GetGroup(), u"CirclePoint1", nullptr, ON_3dPoint(0, 0, 0));
    Pick(dialog->GetGroup(), u"CirclePoint2", nullptr, ON_3dPoint(2, 1, 0));
    // The third point is three times the second, so the points are distinct yet on one line
    // through the origin. The refusal thus comes from their being collinear, not from two of them
    // coinciding.
    Pick(dialog->GetGroup(), u"CirclePoint3", nullptr, ON_3dPoint(6, 3, 0));
    zh::App::RunIdle();
    EXPECT_FALSE(dialog->GetGroup()->okEnabled);
    // The refused OK ends the command as a cancel does: nothing of what the
    // picks built stays.
    Press(window, "OK");
    zh::App::RunIdle();
    // Differs from the line between coincident points, where the command survives a press of OK
    // and has to be cancelled.
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(arc.commandName))) << "still open";
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_NE(std::find(m_shown->ids.begin(), m_shown->ids.end(), std::string("PointsFixNoCircle")),
              m_shown->ids.end());
}

TEST_F(CreationCommandTest, APointPickedNearACurvesStartIsItsStart) {
    const CrcCase& point = CrcCaseOf("point");
    CRhinoObject* curve = AddLine(ON_3dPoint(2, 3, 4), ON_3dPoint(12, 3, 4));
    auto [command, dialog, window] = Open(point, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    // The pick lies 0.0006 from the line's start at (2, 3, 4), close to it but not on it.
    Pick(dialog->GetGroup(), u"Input", curve, ON_3dPoint(2.0006, 3, 4));
    // Read before OK is pressed: the pick alone has to set the type.
    EXPECT_EQ(dialog->GetGroup()->GetInt(HevKrWString(u"Type")), 2);
    EXPECT_TRUE(Press(window, "OK"));
    End(point);
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
    ASSERT_TRUE(made->GetResult() && made->GetResult()->GetObject());
    const ON_Point* result = ON_Point::Cast(made->GetResult()->GetObject()->Geometry());
    ASSERT_NE(result, nullptr);
    // The limit of 1e-9 is far below the pick's offset of 0.0006, so a point left at the picked
    // place would fail.
    EXPECT_LT(result->point.DistanceTo(ON_3dPoint(2, 3, 4)), 1e-9) << "the start itself, not the pick";
}

TEST_F(CreationCommandTest, TheSurfaceFromFourPickedCornersIsBuiltOnceAndKeptByOk) {
    const CrcCase& surface = CrcCaseOf("surface");
    auto [command, dialog, window] = Open(surface, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    const ON_3dPoint corners[] = {{-3, -2, 1}, {4, -2, 1}, {4, 3, 1}, {-3, 3, 1}};
    std::vector<CRhinoObject*> points;
    for (const ON_3dPoint& p : corners) points.push_back(Doc()->AddPointObject(p));
    // Counted after the four corner points were added, so one more object at the end means the
    // points are still there and just the surface is new.
    const int before = LiveObjects();
    const int records = Doc()->UndoRecordCount();
    // The four picks of one completed selection, then its one change.
    auto* input = dynamic_cast<HevKrFeatureInput*>(dialog->GetGroup()->FindParameter(HevKrWString(u"SelectedPoints1")).Get());
    ASSERT_NE(input, nullptr);
    // The shared Pick helper is not used because it posts a change with each pick; here the four
    // accesses go in first and a single change follows.
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(points[i]).Get());
        item->SetPickPoint(Krx3DPoint(corners[i].x, corners[i].y, corners[i].z), false, false, -1);
        input->AddBRepAccess(item.Get());
    }
    {
        HevKrRefPtr<HevKrParUI> hold(dialog->GetGroup());
        hold->PostUIChange(input, 0, 0, 0, false);
    }
    zh::App::RunIdle();
    // The command may already have finished by itself during the idle run. OK is pressed only if
    // it is still registered, as the window of a closed command must not be used.
    if (HevKrCommandStarter::Instance().FindCommand(HevKrWString(surface.commandName))) {
        EXPECT_TRUE(Press(window, "OK"));
    }
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(surface.commandName)));
    EXPECT_EQ(std::find(m_shown->ids.begin(), m_shown->ids.end(), std::string("ResultCreationFailed")), m_shown->ids.end())
        << "OK does not build again from the consumed picks";
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0) << "plain geometry";
    ASSERT_EQ(LiveObjects(), before + 1);
    const CRhinoObject* made = nullptr;
    CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
    // Keeps the last object delivered as the new one. The box check below guards this choice: a
    // corner point has a box without extent and cannot match both limits.
    for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) made = o;
    ASSERT_TRUE(made != nullptr && made->Geometry() != nullptr);
    const ON_BoundingBox box = made->Geometry()->BoundingBox();
    // The corners span x from -3 to 4 and y from -2 to 3 at z = 1, so the box is 7 by 5 and flat.
    EXPECT_LT(box.m_min.DistanceTo(ON_3dPoint(-3, -2, 1)), 1e-9);
    EXPECT_LT(box.m_max.DistanceTo(ON_3dPoint(4, 3, 1)), 1e-9);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
}

TEST_F(CreationCommandTest, APickRunCancelledBeforeItsFirstCornerEndsSilentlyAndChangesNothing) {
    // Escape at the first prompt: the selection ends with no corner, its
    // change reaches the controller, and the command is closed as OK or
    // Cancel would close it. Nothing is built and no box is shown.
    for (const char* button : {"OK", "Cancel"}) {
        SCOPED_TRACE(button);
        const CrcCase& surface = CrcCaseOf("surface");
        auto [command, dialog, window] = Open(surface, nullptr);
        ASSERT_TRUE(command);
        ASSERT_NE(window, nullptr);
        const int before = LiveObjects();
        const int records = Doc()->UndoRecordCount();
        // The input is looked up but gets no access, so the change posted below reports an empty
        // selection.
        auto* input =
            dynamic_cast<HevKrFeatureInput*>(dialog->GetGroup()->FindParameter(HevKrWString(u"SelectedPoints1")).Get());
        ASSERT_NE(input, nullptr);
        {
            HevKrRefPtr<HevKrParUI> hold(dialog->GetGroup());
            hold->PostUIChange(input, 0, 0, 0, false);
        }
        zh::App::RunIdle();
        if (HevKrCommandStarter::Instance().FindCommand(HevKrWString(surface.commandName))) {
            EXPECT_TRUE(Press(window, button));
        }
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(surface.commandName)));
        // The conditional is needed because front() on an empty list is undefined.
        EXPECT_TRUE(m_shown->ids.empty()) << "first message: " << (m_shown->ids.empty() ? "" : m_shown->ids.front());
        EXPECT_EQ(LiveObjects(), before);
        // Not even an empty undo record may be left, or the user's next undo would seem to do
        // nothing.
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
        // A message recorded in the OK round would otherwise be reported again in the Cancel
        // round.
        m_shown->ids.clear();
    }
}

TEST_F(CreationCommandTest, TheMessagesExistInEnglishAndGerman) {
    // The keys include the two refusal messages, PointsCoincide and PointsFixNoCircle, that the
    // tests above expect to be shown.
    const struct {
        const char* table;
        std::vector<const char*> keys;
    } tables[] = {
        {"ZorSurfaceCreationDlgWnd", {"Command", "Select2To4Points"}},
        {"ZorCurveCreationDlgWnd", {"Command", "Select2To16Points"}},
        {"ZorCurveCreationCvDlgWnd", {"Command", "Select2To16Points"}},
        {"ZorArcCreationDlgWnd",
         {"Command", "CenterPointSelection", "Point2Selection", "Point3Selection", "SupportSelection",
          "PointsFixNoCircle"}},
        {"ZorLineCreationDlgWnd", {"Command", "SelectionPoint1", "SelectionPoint2", "PointsCoincide"}},
        {"ZorPointCreationDlgWnd", {"Command", "Input"}},
    };
    for (const char* language : {"english", "german"}) {
        // The folder has to be switched before the lookups, as GetNlsText is not told the
        // language.
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const auto& t : tables) {
            for (const char* key : t.keys) {
                // Declared anew for each key, so text from an earlier lookup cannot satisfy the
                // length check.
                HevKrWString text;
                EXPECT_TRUE(GetNlsText(t.table, key, text)) << language << " " << t.table << " " << key;
                EXPECT_GT(text.GetLength(), 0) << language << " " << t.table << " " << key;
            }
        }
    }
}

}  // namespace
