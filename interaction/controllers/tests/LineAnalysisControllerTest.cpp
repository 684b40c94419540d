// The controllers of the three line analyses (split lines, inflection lines,
// reflection lines) over their operators' lists, on a headless dialog: every
// name they reach exists with the kind it is used as, the group after
// set-up, the selection started when the dialog opens empty, the implicit
// apply that waits for objects, the plane moved onto the picked objects, the
// create-curves request, the colour sync that recomputes nothing, the
// reflection presets, and values outside the ranges refused.
//
// The reflection controller runs over the stand-in of
// ReflectionsTestOperator.h, whose list is written out from the operator's
// table, and once over the analysis's own operator: every name it reaches
// is in that operator's list with its kind, and a change computes lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynReflectionsOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIReflectionsCtrl.h"
#include "interaction/controllers/RynUISplitlinesCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/controllers/tests/ReflectionsTestOperator.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/ui/zh_macro.h"

namespace {

// Runs three line-analysis controllers against real or substitute operators and checks what
// reaches the dialog's group, the operator's list and the operator's display. Open wires one set
// of objects: the operator and the controller share one parameter list, the controller builds its
// group into a headless dialog, and listeners are attached before set-up is posted. Tests then
// drive the controller through Pick, Change or Set and compare group, list and counters before and
// after. Open has to come before the other helpers that read the group, and calling it again
// replaces the previous set, which is how the tests loop over several analyses.
HevKrWString LaW(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which is right for the plain ASCII parameter names used
// here and would garble other text. The result goes into failure messages and traces, while
// lookups take the wide form from LaW.
std::string LaN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// Selects the operator, the controller, the dialog name and the rows of the name table together.
// Several switches below treat reflection lines as their default, so a further kind would silently
// be handled as reflection lines there until it gets its own case.
enum class LaKind { Splitlines, Inflections, Reflections };

const char* LaKindName(LaKind kind) {
    switch (kind) {
        case LaKind::Splitlines: return "split lines";
        case LaKind::Inflections: return "inflection lines";
        default: return "reflection lines";
    }
}

// The tests that loop over all analyses walk this array, so a kind left out of it is not covered
// by them.
constexpr LaKind kLaKinds[] = {LaKind::Splitlines, LaKind::Inflections, LaKind::Reflections};

// The controllers with a count of the implicit applies they ask for.
template <class Base>
class LaCounting : public Base {
public:
    explicit LaCounting(HevKrParList* list) : Base(list) {}
    // Counts the request before passing it on, so the number says how often the controller asked
    // for an apply, whatever the base class then does with it. It is not a number of computations;
    // LaCountingOperator keeps those apart.
    void MarkUndoStep(const char* key) override {
        ++applies;
        Base::MarkUndoStep(key);
    }
    int applies = 0;
};

// The analysis operators with a count of their computations and displays.
template <class Base>
class LaCountingOperator : public Base {
public:
    // The count goes up before the base computes, so a computation that fails or returns early is
    // counted as well.
    int ComputeResults(int mode) override {
        ++computations;
        return Base::ComputeResults(mode);
    }
    void UpdateDisplay() override {
        ++displays;
        Base::UpdateDisplay();
    }
    int computations = 0;
    int displays = 0;
};

// Counts the colour announcements of one operator. Open makes a new one each time and subscribes
// it before set-up is posted, so announcements made during set-up are already in the count; tests
// therefore compare differences instead of absolute numbers.
class LaColourEvents : public HevKrEventSubscriber {
public:
    void On(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Holds one opened analysis at a time. GoogleTest makes a new fixture object for each test, so the
// members start from the defaults below every time, while repeated Open calls inside one test
// reuse the same object.
class LineAnalysisControllerTest : public StandInDocumentTest {
protected:
    // GoogleTest calls this even when a failed ASSERT ended the test body early, so the
    // subscriptions and the dialog are taken down in that case too.
    void TearDown() override { Close(); }

    // Over the operator's own list, or the given one.
    void Open(LaKind kind, const HevKrRefPtr<HevKrParList>& given = {}) {
        // Takes down the previous set first, so its listeners no longer hear anything and the
        // counters read below belong to the new objects alone.
        Close();
        m_kind = kind;
        // The split-lines case relies on this initial value; the two other cases replace it.
        const char* dialogName = "ZorSplitlines";
        switch (kind) {
            case LaKind::Splitlines: {
                auto op = HevKrMakeRef<LaCountingOperator<RynSplitlinesOperator>>();
                // m_op has the common base type, which does not know the counters, so the concrete
                // operator is captured here. The capture is a counted reference: the operator
                // stays alive through this function after Close has reset m_op, until the next
                // Open assigns a new one.
                m_computations = [op] { return op->computations; };
                m_displays = [op] { return op->displays; };
                m_op = HevKrRefPtr<HevKrAnalysisOperator>(op.Get());
                break;
            }
            case LaKind::Inflections: {
                auto op = HevKrMakeRef<LaCountingOperator<RynInflectionsOperator>>();
                m_computations = [op] { return op->computations; };
                m_displays = [op] { return op->displays; };
                m_op = HevKrRefPtr<HevKrAnalysisOperator>(op.Get());
                dialogName = "ZorInflections";
                break;
            }
            case LaKind::Reflections: {
                if (m_realReflections) {
                    auto op = HevKrMakeRef<LaCountingOperator<RynReflectionsOperator>>();
                    m_computations = [op] { return op->computations; };
                    m_displays = [op] { return op->displays; };
                    m_op = HevKrRefPtr<HevKrAnalysisOperator>(op.Get());
                } else {
                    auto op = HevKrMakeRef<reflections_test::ReflectionsTestOperator>();
                    m_computations = [op] { return op->computations; };
                    m_displays = [op] { return op->displays; };
                    m_op = HevKrRefPtr<HevKrAnalysisOperator>(op.Get());
                }
                dialogName = "ZorReflections";
                break;
            }
        }
        // Tests whether a list was handed in, not whether it has entries. A list without any
        // values is still used as given, which the test of damaged lists depends on; only a null
        // reference makes the operator create its own list.
        if (given) {
            m_list = given;
        } else {
            m_op->CreateParameterList(m_list);
        }
        // Operator and controller must work on the same list object, because the tests check that
        // what the controller writes is what the operator finds. The list is therefore settled
        // before the controller is constructed over it.
        m_op->SetParameterList(m_list);
        switch (kind) {
            case LaKind::Splitlines: {
                auto control = HevKrMakeRef<LaCounting<RynUISplitlinesCtrl>>(m_list.Get());
                m_applies = [control] { return control->applies; };
                m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
                break;
            }
            case LaKind::Inflections: {
                auto control = HevKrMakeRef<LaCounting<RynUIInflectionsCtrl>>(m_list.Get());
                m_applies = [control] { return control->applies; };
                m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
                break;
            }
            case LaKind::Reflections: {
                auto control = HevKrMakeRef<LaCounting<RynUIReflectionsCtrl>>(m_list.Get());
                m_applies = [control] { return control->applies; };
                m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
                break;
            }
        }
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString(dialogName), LaW(u"Analysis"), false);
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // Listening starts before set-up is posted, since the selection of an empty dialog is
        // started during set-up. Attached later, the listener would miss that event and
        // SelectionStartsOfInput would return 0.
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        m_colours = HevKrMakeRef<LaColourEvents>();
        m_colours->Subscribe(m_op.Get(), HevKrAnalysisOperator::ColorChangeEvent(), &LaColourEvents::On, 0);
        // Comes last because set-up already sends events and may reach the operator, so the
        // dialog, the operator and both listeners have to be in place.
        controller_dialog_test::PostSetUp(Group());
        // A failed ASSERT returns from Open only, not from the calling test. ASSERT macros also
        // require a function returning void, which is why Open reports no result.
        ASSERT_TRUE(m_control->IsInitialised());
    }
    // May be called at any time, also twice or before the first Open, since each guarded step is
    // skipped for an object that is not there. Listeners are unsubscribed first and the dialog is
    // disconnected before the controller, operator and list are released, so nothing is notified
    // about objects on their way out.
    void Close() {
        if (m_listener) {
            m_listener->UnsubscribeAll();
            m_listener.Reset();
        }
        if (m_colours) {
            m_colours->UnsubscribeAll();
            m_colours.Reset();
        }
        if (m_dialog) {
            m_dialog->Disconnect();
            m_dialog.Reset();
        }
        m_control.Reset();
        m_op.Reset();
        m_list.Reset();
    }

    // The values as the dialog sees them, separate from m_list, which belongs to the operator.
    // Some entries, such as "CreateCurves", exist only here. Valid only after Open, as there is no
    // controller before it.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null both for a name the group lacks and for a parameter of another class, so a test
    // that dereferences the result depends on the name having been built as a plain value.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(LaW(name)).Get());
    }
    // Null when the operator's list has no usable "Input", as with the damaged lists at the end.
    // Pick and SelectionStartsOfInput use the result unchecked and need a properly built group.
    HevKrParUISelInfo* Input() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(LaW(u"Input")).Get());
    }
    // Inflection lines have no plane, yet this returns "Direction" for them; callers leave that
    // kind out before asking.
    const char16_t* PlaneName() const { return m_kind == LaKind::Reflections ? u"LightPlane" : u"Direction"; }
    // Announces a change without making one: a test first writes the value into the group if it
    // wants a new one. Announcing an unchanged value is enough to see whether the controller asks
    // for an apply.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(LaW(name));
        ASSERT_TRUE(parameter) << LaN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    int SelectionStartsOfInput() const {
        int starts = 0;
        for (const DialogTest::CommandListener::Heard& h : m_listener->Of("HevKrUIDlgSelectEvent")) {
            // Adds 1 for each event whose code is the first id of "Input", so selections started
            // for another input, such as the one of the split-line direction, do not count.
            starts += h.code == Input()->GetFirstId();
        }
        return starts;
    }
    // The objects picked into "Input", the first with the pick point when
    // one is given.
    void Pick(const std::vector<const CRhinoObject*>& objects, const Krx3DPoint* pickPoint) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) {
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        Input()->SetFeatureInfos(infos);
        // As the selection agent hands them over: with their topology.
        Input()->RestoreBReps();
        // The pick point belongs to item 0, so the item must exist first, and it has to be in
        // place before the change is announced, because the controller moves its plane in reaction
        // to that change.
        if (pickPoint != nullptr) {
            Input()->SetItemPickPoint(*pickPoint, 0);
        }
        Change(u"Input");
    }
    // A one-face brep over x - 2 .. x + 2, y - 1 .. y + 1 at height z.
    CRhinoObject* AddSquare(double x, double y, double z) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(x, y, z), ON_3dVector(0, 0, 1)));
        // The intervals are measured from the plane's origin, so the face is centred on the given
        // point and its bounding box centre is that same point. The last argument keeps the
        // surface domain equal to the extents.
        surface.SetExtents(0, ON_Interval(-2, 2), true);
        surface.SetExtents(1, ON_Interval(-1, 1), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    KrxMatPlane PlaneOf(HevKrParList* list, const char16_t* name) const {
        HevKrParValueAccess access(list, LaW(name));
        return access.GetPlane();
    }
    // Takes the route of typed input: the text goes through the dialog window, where it is
    // converted and checked against the value's range. The result tells whether the input was
    // accepted, which writing straight into the group cannot show.
    bool Set(const char* name, const std::string& value) {
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.name = name;
        item.value = value;
        return m_window->OnDialogItem(item);
    }

    LaKind m_kind = LaKind::Splitlines;
    // The reflection controller over the analysis's own operator instead of
    // the stand-in.
    bool m_realReflections = false;
    HevKrRefPtr<HevKrAnalysisOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<HevKrUIControl> m_control;
    // A plain pointer returned by Assemble. Each Open sets it anew, so it is meant for use while
    // that dialog is open, not between Close and the next Open.
    HevKrUiDlgHeadless* m_window = nullptr;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
    HevKrRefPtr<LaColourEvents> m_colours;
    // These three are empty until the first Open, and calling an empty std::function throws. They
    // read the counters of the latest controller and operator.
    std::function<int()> m_applies;
    std::function<int()> m_computations;
    std::function<int()> m_displays;
};

// The tolerance is absolute, and the checks do not stop at the first failure, so a wrong point
// reports all of its wrong coordinates at once.
void LaExpectNear(const Krx3DPoint& p, double x, double y, double z) {
    EXPECT_NEAR(p.GetX(), x, 1e-9);
    EXPECT_NEAR(p.GetY(), y, 1e-9);
    EXPECT_NEAR(p.GetZ(), z, 1e-9);
}

void LaExpectNear(const Krx3DVector& v, double x, double y, double z) {
    EXPECT_NEAR(v.GetX(), x, 1e-9);
    EXPECT_NEAR(v.GetY(), y, 1e-9);
    EXPECT_NEAR(v.GetZ(), z, 1e-9);
}

// ---------------------------------------------------------------- names

struct LaName {
    const char16_t* name;
    int kind;
    bool dialogOnly;  // made by the controller, not the operator
};

// Every name a controller links or reaches by name in its reactions, with
// the kind it is used as.
std::vector<LaName> LaNamesOf(LaKind kind) {
    // The rows shared by the three analyses; the branches below append the rest, and inflection
    // lines need nothing more. "CreateCurves" is the dialog's own value, whereas "RunCreateCurves"
    // is the flag that also exists in the operator's list.
    std::vector<LaName> names = {
        {u"Input", HevKrParKindFeatureInput, false},      {u"Tolerance", HevKrParKindDouble, false},
        {u"IndColor", HevKrParKindBool, false},           {u"DisplayColor", HevKrParKindInts, false},
        {u"IndividualColor", HevKrParKindInts, false},    {u"RunCreateCurves", HevKrParKindBool, false},
        {u"FeatureVisible", HevKrParKindBool, false},     {u"CreateCurves", HevKrParKindBool, true},
    };
    if (kind == LaKind::Splitlines) {
        names.push_back({u"Direction", HevKrParKindFrame, false});
        names.push_back({u"Angle", HevKrParKindDouble, false});
        names.push_back({u"DirectionGeoCtl", HevKrParKindList, true});
    } else if (kind == LaKind::Reflections) {
        for (const char16_t* eye : {u"EyeX", u"EyeY", u"EyeZ", u"Distance"}) {
            names.push_back({eye, HevKrParKindDouble, false});
        }
        names.push_back({u"LightPlane", HevKrParKindFrame, false});
        names.push_back({u"PlaneType", HevKrParKindInt, false});
        names.push_back({u"Number", HevKrParKindInt, false});
    }
    return names;
}

const std::vector<const char16_t*>& LaLinkedNames(LaKind kind) {
    switch (kind) {
        case LaKind::Splitlines: return RynUISplitlinesCtrl::GetLinkedNames();
        case LaKind::Inflections: return RynUIInflectionsCtrl::GetLinkedNames();
        default: return RynUIReflectionsCtrl::GetLinkedNames();
    }
}

const std::vector<const char16_t*>& LaDialogNames(LaKind kind) {
    switch (kind) {
        case LaKind::Splitlines: return RynUISplitlinesCtrl::GetDialogNames();
        case LaKind::Inflections: return RynUIInflectionsCtrl::GetDialogNames();
        default: return RynUIReflectionsCtrl::GetDialogNames();
    }
}

// Checks in two directions: each row of the table must exist in the group and, unless it is
// dialog-made, in the operator's list with the same kind, and each name the controller links must
// have a row. A newly linked name therefore needs a row in LaNamesOf as well.
TEST_F(LineAnalysisControllerTest, EveryNameTheControllersReachExistsWithItsKind) {
    for (LaKind kind : kLaKinds) {
        SCOPED_TRACE(LaKindName(kind));
        Open(kind);
        const std::vector<LaName> names = LaNamesOf(kind);
        for (const LaName& n : names) {
            SCOPED_TRACE(LaN(n.name));
            const HevKrRefPtr<HevKrParBase> inGroup = Group()->FindParameter(LaW(n.name));
            ASSERT_TRUE(inGroup) << "the group has no value of that name";
            EXPECT_EQ(inGroup->GetKind(), n.kind);
            // The kind decides the class the controllers cast to: a feature input must be a
            // selection input, and anything else except a list must be a plain dialog value,
            // planes included. Lists are checked by kind alone.
            if (n.kind == HevKrParKindFeatureInput) {
                EXPECT_NE(dynamic_cast<HevKrParUISelInfo*>(inGroup.Get()), nullptr);
            } else if (n.kind != HevKrParKindList) {
                EXPECT_NE(dynamic_cast<HevKrParUIValue*>(inGroup.Get()), nullptr);
            }
            if (!n.dialogOnly) {
                HevKrRefPtr<HevKrParBase> own;
                m_list->FindChild(LaW(n.name), own);
                ASSERT_TRUE(own) << "the operator has no value of that name";
                EXPECT_EQ(own->GetKind(), n.kind);
            }
        }
        // The controller's own lists name nothing beyond the table.
        for (const char16_t* linked : LaLinkedNames(kind)) {
            bool listed = false;
            for (const LaName& n : names) {
                // Compares the text through HevKrWString. Comparing the char16_t pointers would
                // compare addresses, and equal literals need not share one.
                listed = listed || LaW(n.name) == LaW(linked);
            }
            EXPECT_TRUE(listed) << LaN(linked);
        }
        for (const char16_t* own : LaDialogNames(kind)) {
            EXPECT_TRUE(Group()->FindParameter(LaW(own))) << LaN(own);
        }
    }
}

// Over the reflection analysis's own operator: every name the controller
// links or reaches is in the group and, except its own "CreateCurves", in
// the operator's list with the same kind; picking a mirror and changing the
// count computes one line per light line.
TEST_F(LineAnalysisControllerTest, TheReflectionControllerFitsTheReflectionOperatorsOwnList) {
    // Has to be set before Open, which reads it when choosing the operator. It does not leak into
    // other tests, as each gets its own fixture.
    m_realReflections = true;
    Open(LaKind::Reflections);
    // Stops the test if Open picked another operator, since the static_cast further down is valid
    // only for this type.
    ASSERT_TRUE(HevKrIsA<RynReflectionsOperator>(m_op.Get()));
    ExpectLookedUpNamesIn(*Group(), RynUIReflectionsCtrl::GetLookedUpNames());
    for (const RynLookedUpName& looked : RynUIReflectionsCtrl::GetLookedUpNames()) {
        if (LaW(looked.name) == LaW(u"CreateCurves")) continue;
        HevKrRefPtr<HevKrParBase> own;
        m_list->FindChild(LaW(looked.name), own);
        ASSERT_TRUE(own) << "the operator has no " << LaN(looked.name);
        EXPECT_EQ(own->GetKind(), looked.kind) << LaN(looked.name);
    }
    for (const LaName& n : LaNamesOf(LaKind::Reflections)) {
        if (n.dialogOnly) continue;
        HevKrRefPtr<HevKrParBase> own;
        m_list->FindChild(LaW(n.name), own);
        ASSERT_TRUE(own) << "the operator has no " << LaN(n.name);
        EXPECT_EQ(own->GetKind(), n.kind) << LaN(n.name);
    }
    for (const char16_t* linked : RynUIReflectionsCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> own;
        m_list->FindChild(LaW(linked), own);
        EXPECT_TRUE(own) << "the operator has no " << LaN(linked);
    }

    // A flat square under a light plane parallel to it: three lines. The
    // pick moves the free plane onto the square, so the light comes after.
    CRhinoObject* square = AddSquare(0, 0, 0);
    ASSERT_NE(square, nullptr);
    Pick({square}, nullptr);
    KrxMatPlane light;
    light.SetOrigin(Krx3DPoint(0, -0.5, 50));
    light.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    // Written straight into the operator's list with no change announced, so the controller does
    // not react and the plane stays where it is put.
    HevKrParValueAccess(m_list.Get(), LaW(u"LightPlane")).SetPlane(light);
    m_list->SetDouble(u"EyeX", 0.0);
    m_list->SetDouble(u"EyeY", 0.0);
    // The eye lies between the mirror at height 0 and the light plane at 50. Mirrored, the light
    // plane is 90 below the eye, so a light line at y = L shows on the square at y = L * 40 / 90.
    // A line at 1.5 appears at about 0.67, inside the square's range of -1 to 1.
    m_list->SetDouble(u"EyeZ", 40.0);
    m_list->SetDouble(u"Distance", 1.0);
    ASSERT_TRUE(Set("Number", "3"));
    EXPECT_EQ(m_list->GetInt(u"Number"), 3);
    // Runs the operator directly, so the curves counted next come from the plane, eye, distance
    // and count just written.
    m_op->Execute(0);
    auto* op = static_cast<RynReflectionsOperator*>(m_op.Get());
    EXPECT_EQ(op->GetTraceCurves().size(), 3u);
    // Beyond the dialog's range the count stays.
    EXPECT_FALSE(Set("Number", "11"));
    EXPECT_EQ(m_list->GetInt(u"Number"), 3);
}

// ---------------------------------------------------------------- set-up

struct LaRange {
    // One row per value whose limits the set-up test compares. NaN in a bound or step, or 0 as
    // storage, leaves that single comparison out while the others still run.
    LaKind kind;
    const char16_t* name;
    double minimum;  // NaN: not checked
    double maximum;
    double step;
    int storage;  // 0: not checked
};

// NaN equals nothing, itself included, so the test must recognise it with std::isnan and not with
// a comparison.
constexpr double kLaX = NAN;
constexpr double kLaPi = 3.14159265358979323846;

// The angle is in radians: it runs half a turn either way, and its step is pi / 180, which is one
// degree. "Distance" has a lower limit but leaves its maximum unchecked. The limits of "Number", 1
// to 10, are the ones that make typed values of 0 and 11 fail in other tests.
const LaRange kLaRanges[] = {
    {LaKind::Splitlines, u"Angle", -kLaPi, kLaPi, 0.017453292519943295, 2},
    {LaKind::Splitlines, u"Tolerance", 0.001, 1, 0.01, 2},
    {LaKind::Splitlines, u"Direction", kLaX, kLaX, kLaX, 2},
    {LaKind::Inflections, u"Tolerance", 0.001, 1, 0.01, 2},
    {LaKind::Reflections, u"EyeX", -1.0e6, 1.0e6, 1, 0},
    {LaKind::Reflections, u"EyeY", -1.0e6, 1.0e6, 1, 0},
    {LaKind::Reflections, u"EyeZ", -1.0e6, 1.0e6, 1, 0},
    {LaKind::Reflections, u"Number", 1, 10, 1, 2},
    {LaKind::Reflections, u"Distance", 1, kLaX, 100, 2},
    {LaKind::Reflections, u"Tolerance", 0.001, 1, 0.01, 2},
};

TEST_F(LineAnalysisControllerTest, TheGroupAfterSetUp) {
    const struct {
        LaKind kind;
        const char16_t* group;
        std::vector<int> types;
    } cases[] = {
        {LaKind::Splitlines, u"RynSplitlines", {6, 5, 13}},
        {LaKind::Inflections, u"RynInflections", {3, 2, 6, 5, 13}},
        {LaKind::Reflections, u"RynReflections", {6, 5, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LaKindName(c.kind));
        Open(c.kind);
        EXPECT_EQ(Group()->GetName(), LaW(c.group));
        EXPECT_TRUE(Group()->storeSettings);
        for (const LaRange& r : kLaRanges) {
            if (r.kind != c.kind) {
                continue;
            }
            SCOPED_TRACE(LaN(r.name));
            HevKrParUIValue* value = Value(r.name);
            ASSERT_NE(value, nullptr);
            if (!std::isnan(r.minimum)) {
                EXPECT_DOUBLE_EQ(value->GetMinimum(), r.minimum);
            }
            if (!std::isnan(r.maximum)) {
                EXPECT_DOUBLE_EQ(value->GetMaximum(), r.maximum);
            }
            if (!std::isnan(r.step)) {
                EXPECT_DOUBLE_EQ(value->GetStepSize(), r.step);
            }
            if (r.storage != 0) {
                EXPECT_EQ(value->GetDisplayHint(), r.storage);
            }
        }
        HevKrParUISelInfo* input = Input();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPrompt(), LaW(u"SelectInput"));
        EXPECT_EQ(input->GetMinimumCount(), 1);
        EXPECT_EQ(input->GetMaximumCount(), 0);
        EXPECT_EQ(input->GetSelectionKind(), 0);
        // Equal sizes together with the loop below prove that the two sets match: every expected
        // type is allowed, and there is no room for a further one. Inflection lines accept five
        // types, the others three.
        EXPECT_EQ(input->GetAllowedTypes().size(), c.types.size());
        for (int type : c.types) {
            EXPECT_TRUE(input->IsAllowedType(type)) << type;
        }
        EXPECT_TRUE(input->IsItemMarkingOff());
        EXPECT_FALSE(input->GetSelectionFlag());
        EXPECT_TRUE(input->GetShortcutFlag());
        ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
        // The input must also be registered with the controller's selection request; an index
        // below 0 would mean the request does not know it.
        EXPECT_GE(m_control->GetSelectionRequest()->IndexOfInput(input), 0);
        // Tools and the create-curves button wait for objects.
        EXPECT_FALSE(Value(u"CreateCurves")->IsEnabled());
        if (c.kind != LaKind::Inflections) {
            HevKrParUIValue* plane = Value(PlaneName());
            ASSERT_NE(plane, nullptr);
            EXPECT_FALSE(plane->IsVisible());
            EXPECT_NE(plane->GetToolAttrInterface(), nullptr) << "the plane tool reads its attributes";
            EXPECT_NE(plane->GetTopoAttrInterface(), nullptr);
        }
        // Only the plane carries attribute records.
        for (const char16_t* other : {u"Tolerance", u"IndColor", u"DisplayColor"}) {
            EXPECT_EQ(Value(other)->GetToolAttrInterface(), nullptr) << LaN(other);
            EXPECT_EQ(Value(other)->GetTopoAttrInterface(), nullptr) << LaN(other);
        }
    }
}

// Opened with no objects, each dialog starts picking them.
TEST_F(LineAnalysisControllerTest, OpeningWithoutObjectsStartsTheSelection) {
    for (LaKind kind : kLaKinds) {
        SCOPED_TRACE(LaKindName(kind));
        m_listener.Reset();
        Open(kind);
        EXPECT_EQ(SelectionStartsOfInput(), 1);
        EXPECT_EQ(m_applies(), 0);
    }
}

// Changes wait for objects: with none, no apply; with objects every change
// applies once, the pick itself too.
TEST_F(LineAnalysisControllerTest, ChangesApplyOnlyOnceObjectsAreChosen) {
    // The colour values are not listed here because changing them must not apply at all, which the
    // colour test covers. "PlaneType" is left out as well: it applies even before objects are
    // picked, as the preset test shows.
    const struct {
        LaKind kind;
        std::vector<const char16_t*> names;
    } cases[] = {
        {LaKind::Splitlines, {u"Angle", u"Tolerance", u"Direction", u"RunCreateCurves"}},
        {LaKind::Inflections, {u"Tolerance", u"RunCreateCurves"}},
        {LaKind::Reflections, {u"EyeX", u"Number", u"Distance", u"Tolerance", u"LightPlane"}},
    };
    CRhinoObject* square = AddSquare(0, 0, 0);
    ASSERT_NE(square, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(LaKindName(c.kind));
        Open(c.kind);
        for (const char16_t* name : c.names) {
            // The baseline is taken again for each name, so one name that applies too often does
            // not upset the checks of those after it.
            const int before = m_applies();
            Change(name);
            EXPECT_EQ(m_applies(), before) << "without objects: " << LaN(name);
        }
        const Krx3DPoint at(0.5, 0.25, 0);
        const int beforePick = m_applies();
        Pick({square}, &at);
        EXPECT_EQ(m_applies(), beforePick + 1) << "the pick applies";
        EXPECT_TRUE(Value(u"CreateCurves")->IsEnabled());
        if (c.kind != LaKind::Inflections) {
            EXPECT_TRUE(Value(PlaneName())->IsVisible());
        }
        for (const char16_t* name : c.names) {
            const int before = m_applies();
            Change(name);
            EXPECT_EQ(m_applies(), before + 1) << "with objects: " << LaN(name);
        }
        // Emptied again: tools and button wait once more.
        Input()->SetFeatureInfos({});
        Change(u"Input");
        EXPECT_FALSE(Value(u"CreateCurves")->IsEnabled());
        if (c.kind != LaKind::Inflections) {
            EXPECT_FALSE(Value(PlaneName())->IsVisible());
        }
    }
}

// The split-line direction and the free light plane move onto the pick
// point of the first object, or without one onto the centre of the joint
// bounding box of the objects; a preset light plane stays.
TEST_F(LineAnalysisControllerTest, PickingMovesThePlaneOntoTheObjects) {
    CRhinoObject* first = AddSquare(10, 0, 0);   // x 8..12, y -1..1, z 0
    CRhinoObject* second = AddSquare(0, 20, 4);  // x -2..2, y 19..21, z 4
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The joint box of the two squares spans x -2 to 12, y -1 to 21 and z 0 to 4, so its centre is
    // (5, 10, 2). The pick point (11, 0.5, 0) lies on the first square, far enough from that
    // centre to tell the two rules apart.
    const struct {
        const char* what;
        LaKind kind;
        int planeType;  // -1: not set
        bool withPickPoint;
        double expected[3];
    } cases[] = {
        {"split lines, pick point", LaKind::Splitlines, -1, true, {11, 0.5, 0}},
        {"split lines, box centre", LaKind::Splitlines, -1, false, {5, 10, 2}},
        {"free light plane, pick point", LaKind::Reflections, 3, true, {11, 0.5, 0}},
        {"free light plane, box centre", LaKind::Reflections, 3, false, {5, 10, 2}},
        {"front preset stays", LaKind::Reflections, 0, true, {-2000, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.kind);
        if (c.planeType >= 0) {
            // The type is set and announced before the pick, because the reaction to the pick
            // depends on it: type 3 lets the plane move, type 0 keeps the preset's origin at x =
            // -2000.
            Group()->SetInt(LaW(u"PlaneType"), c.planeType);
            Change(u"PlaneType");
        }
        // The normal is remembered before the pick because the plane may only be shifted; the loop
        // below fails if the move also turns it.
        const Krx3DVector normalBefore = [&] {
            Krx3DVector n;
            PlaneOf(Group(), PlaneName()).GetNormal(n);
            return n;
        }();
        const Krx3DPoint at(11, 0.5, 0);
        Pick({first, second}, c.withPickPoint ? &at : nullptr);
        // Both sides are checked, the plane the dialog shows and the one the operator computes
        // with. The cast gives the braced list a single element type, without which it could not
        // be deduced.
        for (HevKrParList* list : {static_cast<HevKrParList*>(Group()), m_list.Get()}) {
            const KrxMatPlane plane = PlaneOf(list, PlaneName());
            Krx3DPoint origin;
            plane.GetOrigin(origin);
            LaExpectNear(origin, c.expected[0], c.expected[1], c.expected[2]);
            Krx3DVector n;
            plane.GetNormal(n);
            LaExpectNear(n, normalBefore.GetX(), normalBefore.GetY(), normalBefore.GetZ());
        }
    }
}

// The split lines' direction is a plane the 3D direction tool edits: linked
// into the group it brings its pick input "Direction_Sel" (which the
// dialog's direction box binds), shut while no objects are chosen and open
// once they are.
TEST_F(LineAnalysisControllerTest, TheDirectionBringsItsPickInputWhichWaitsForObjects) {
    CRhinoObject* square = AddSquare(0, 0, 0);
    ASSERT_NE(square, nullptr);
    Open(LaKind::Splitlines);
    HevKrRefPtr<HevKrParBase> own;
    m_list->FindChild(LaW(u"Direction"), own);
    auto* direction = dynamic_cast<HevKrParValue*>(own.Get());
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->GetGeometryType(), 6) << "edited with the 3D direction tool";
    // The reference in found keeps the input alive while the raw pointer is used, and the same
    // object is looked at before and after the pick, so its enabled state is seen to change.
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(LaW(u"Direction_Sel"));
    auto* pick = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    ASSERT_NE(pick, nullptr) << "the direction's pick input";
    EXPECT_EQ(pick->GetPrompt(), LaW(u"PlaneLineSelection"));
    EXPECT_EQ(pick->GetMinimumCount(), 1);
    EXPECT_EQ(pick->GetMaximumCount(), 1);
    EXPECT_FALSE(pick->IsEnabled());
    Pick({square}, nullptr);
    EXPECT_TRUE(pick->IsEnabled());
    // The other line analyses have no pick input of a direction.
    for (LaKind kind : {LaKind::Inflections, LaKind::Reflections}) {
        Open(kind);
        EXPECT_FALSE(Group()->FindParameter(LaW(u"Direction_Sel"))) << LaKindName(kind);
    }
}

TEST_F(LineAnalysisControllerTest, CreateCurvesAsksTheNextApplyForCurves) {
    CRhinoObject* square = AddSquare(0, 0, 0);
    for (LaKind kind : kLaKinds) {
        SCOPED_TRACE(LaKindName(kind));
        Open(kind);
        Pick({square}, nullptr);
        const int before = m_applies();
        // The flag must be off at first, otherwise finding it on afterwards would prove nothing
        // about the button.
        ASSERT_FALSE(m_list->GetBool(LaW(u"RunCreateCurves")));
        // "CreateCurves" has no counterpart in the operator's list, so the controller has to pass
        // the request on by switching on "RunCreateCurves", in the group and in the operator's
        // list alike.
        Change(u"CreateCurves");
        EXPECT_EQ(m_applies(), before + 1);
        EXPECT_TRUE(Group()->GetBool(LaW(u"RunCreateCurves")));
        EXPECT_TRUE(m_list->GetBool(LaW(u"RunCreateCurves"))) << "the operator consumes it on the apply";
    }
}

// Switching "IndColor" on shows the individual colour, an edited
// "DisplayColor" becomes the individual colour and switches "IndColor" on,
// switching it off brings back the analysis's global colour; every step
// redraws and announces the colour but neither applies nor computes.
TEST_F(LineAnalysisControllerTest, TheColourSyncRecoloursWithoutComputing) {
    const struct {
        LaKind kind;
        const char16_t* option;
    } cases[] = {
        {LaKind::Splitlines, u"GlobalColorSplitlines"},
        {LaKind::Inflections, u"GlobalColorInflections"},
        {LaKind::Reflections, u"GlobalColorReflections"},
    };
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(LaKindName(c.kind));
        HevKrRefPtr<HevKrParUIValue> global = options->GetOption(LaW(c.option));
        ASSERT_TRUE(global);
        // The global options are one shared instance that outlives this test, so the colour is
        // saved here and written back at the end of each round. Up to that point the loop uses
        // EXPECT and not ASSERT; an ASSERT added in between would skip the restore and pass the
        // changed colour on to later tests.
        const std::vector<std::int32_t> saved = global->GetInts();
        // Set before Open, because opening with "IndColor" off is expected to copy this colour
        // into "DisplayColor". Three different channel values also reveal swapped channels.
        global->SetInts(std::vector<std::int32_t>{10, 20, 30});
        Open(c.kind);
        const auto colour = [](HevKrParList* list, const char16_t* name) {
            return std::vector<int>{list->GetIntAt(LaW(name), 0), list->GetIntAt(LaW(name), 1),
                                    list->GetIntAt(LaW(name), 2)};
        };
        EXPECT_EQ(colour(m_list.Get(), u"DisplayColor"), (std::vector<int>{10, 20, 30}))
            << "opening with IndColor off shows the global colour";
        const int applies = m_applies();
        const int computations = m_computations();
        for (int i = 0; i < 3; ++i) {
            Group()->SetIntAt(LaW(u"IndividualColor"), i, 100 + i);
        }
        Group()->SetBool(LaW(u"IndColor"), true);
        int displays = m_displays();
        int events = m_colours->count;
        Change(u"IndColor");
        EXPECT_EQ(colour(Group(), u"DisplayColor"), (std::vector<int>{100, 101, 102}));
        EXPECT_EQ(colour(m_list.Get(), u"DisplayColor"), (std::vector<int>{100, 101, 102}));
        // Redraws are only required to have happened, and several are accepted, while the colour
        // must be announced exactly once.
        EXPECT_GT(m_displays(), displays);
        EXPECT_EQ(m_colours->count, events + 1);

        // Switched off without announcing it, so that the edit of "DisplayColor" alone has to
        // switch it on again. The displayed colour is still 100, 101, 102 and just its first
        // channel changes, which makes the individual colour 7, 101, 102.
        Group()->SetBool(LaW(u"IndColor"), false);
        Group()->SetIntAt(LaW(u"DisplayColor"), 0, 7);
        displays = m_displays();
        events = m_colours->count;
        Change(u"DisplayColor");
        EXPECT_TRUE(Group()->GetBool(LaW(u"IndColor")));
        EXPECT_EQ(colour(Group(), u"IndividualColor"), (std::vector<int>{7, 101, 102}));
        EXPECT_GT(m_displays(), displays);
        EXPECT_EQ(m_colours->count, events + 1);

        Group()->SetBool(LaW(u"IndColor"), false);
        Change(u"IndColor");
        EXPECT_EQ(colour(m_list.Get(), u"DisplayColor"), (std::vector<int>{10, 20, 30}));
        EXPECT_EQ(colour(m_list.Get(), u"IndividualColor"), (std::vector<int>{7, 101, 102}))
            << "switching off copies nothing into the individual colour";

        EXPECT_EQ(m_applies(), applies);
        EXPECT_EQ(m_computations(), computations);
        // The dialog is closed before the saved colour goes back, so the restore does not play
        // into an open analysis.
        Close();
        global->SetInts(saved);
    }
}

// ---------------------------------------------------------------- reflections

TEST_F(LineAnalysisControllerTest, ReflectionPresetsPlaceThePlaneAndTheEye) {
    // Each preset puts the light plane 2000 from the world origin along one axis. The normals do
    // not follow one rule: those of types 0 and 1 point away from the origin, that of type 2
    // points towards it.
    const struct {
        int type;
        double origin[3];
        double normal[3];
        double x[3];
        double eye[3];
    } presets[] = {
        {0, {-2000, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {500, -1200, 0}},
        {1, {0, -2000, 0}, {0, -1, 0}, {0, 0, 1}, {-1200, 0, 500}},
        {2, {0, 0, 2000}, {0, 0, -1}, {1, 0, 0}, {0, -1200, 500}},
    };
    for (const auto& p : presets) {
        SCOPED_TRACE(p.type);
        Open(LaKind::Reflections);
        const int before = m_applies();
        Group()->SetInt(LaW(u"PlaneType"), p.type);
        Change(u"PlaneType");
        // No object has been picked here, and yet the change applies once, unlike the values in
        // the test of changes that wait for objects.
        EXPECT_EQ(m_applies(), before + 1);
        // The operator reads its numbers: normal 0-2, x direction 3-5,
        // origin 6-8.
        HevKrParValueAccess access(m_list.Get(), LaW(u"LightPlane"));
        // GetCached returns the numbers taken over by the last Refresh, so they have to be read in
        // after the change.
        access.Refresh();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(access.GetCached(i), p.normal[i], 1e-12) << i;
            EXPECT_NEAR(access.GetCached(3 + i), p.x[i], 1e-12) << i;
            EXPECT_NEAR(access.GetCached(6 + i), p.origin[i], 1e-12) << i;
        }
        EXPECT_DOUBLE_EQ(m_list->GetDouble(LaW(u"EyeX")), p.eye[0]);
        EXPECT_DOUBLE_EQ(m_list->GetDouble(LaW(u"EyeY")), p.eye[1]);
        EXPECT_DOUBLE_EQ(m_list->GetDouble(LaW(u"EyeZ")), p.eye[2]);
        const HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*Value(u"LightPlane"));
        ASSERT_NE(attributes, nullptr);
        EXPECT_TRUE(attributes->IsXFixed());
        EXPECT_TRUE(attributes->IsYFixed());
        EXPECT_TRUE(attributes->IsOrientationFixed());
        EXPECT_EQ(attributes->GetPlaneSelectionMode(), 1);
        // The preset is the plane the operator builds its light lines in:
        // Y = N x X is the offset direction.
        KrxMatPlane preset;
        double eye[3];
        ASSERT_TRUE(RynUIReflectionsCtrl::GetPreset(p.type, preset, eye));
        Krx3DVector x;
        Krx3DVector y;
        preset.GetXAxis(x);
        preset.GetYAxis(y);
        const Krx3DVector n(p.normal[0], p.normal[1], p.normal[2]);
        // For type 0 the product of (-1, 0, 0) and (0, 0, 1) is (0, 1, 0). Swapping the factors
        // would flip the sign, and the light lines would be laid out the other way.
        const Krx3DVector offset = n.Cross(x);
        LaExpectNear(offset, y.GetX(), y.GetY(), y.GetZ());
    }
}

// A free type changes neither plane nor eye, clears the three flags and
// still applies.
TEST_F(LineAnalysisControllerTest, AFreePlaneTypeLeavesPlaneAndEye) {
    // Presets exist for 0 to 2 only. Besides the free type 3, the numbers 5 and -1 show that any
    // value without a preset is treated the same way.
    for (int type : {3, 5, -1}) {
        SCOPED_TRACE(type);
        Open(LaKind::Reflections);
        // Starts from a preset, so the three flags are on and the plane is in a known place;
        // otherwise their clearing could not be seen.
        Group()->SetInt(LaW(u"PlaneType"), 0);
        Change(u"PlaneType");
        // This value differs from the "EyeX" of all three presets (500, -1200 and 0), so an eye
        // position rewritten by the type change would be noticed.
        Group()->SetDouble(LaW(u"EyeX"), 123);
        HevKrParValueAccess before(m_list.Get(), LaW(u"LightPlane"));
        before.Refresh();
        const int applies = m_applies();
        Group()->SetInt(LaW(u"PlaneType"), type);
        Change(u"PlaneType");
        EXPECT_EQ(m_applies(), applies + 1);
        // A second access object is needed, because refreshing the first would overwrite the
        // numbers it holds for comparison.
        HevKrParValueAccess after(m_list.Get(), LaW(u"LightPlane"));
        after.Refresh();
        for (int i = 0; i < 9; ++i) {
            EXPECT_DOUBLE_EQ(after.GetCached(i), before.GetCached(i)) << i;
        }
        EXPECT_DOUBLE_EQ(m_list->GetDouble(LaW(u"EyeX")), 123);
        const HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*Value(u"LightPlane"));
        ASSERT_NE(attributes, nullptr);
        EXPECT_FALSE(attributes->IsXFixed());
        EXPECT_FALSE(attributes->IsYFixed());
        EXPECT_FALSE(attributes->IsOrientationFixed());
        EXPECT_EQ(attributes->GetPlaneSelectionMode(), 2);
        KrxMatPlane unused;
        double eye[3] = {0, 0, 0};
        EXPECT_FALSE(RynUIReflectionsCtrl::GetPreset(type, unused, eye));
    }
}

// ---------------------------------------------------------------- bad input

// A value typed outside its range is refused and logged; the value and the
// operator's list stay as they were.
TEST_F(LineAnalysisControllerTest, ValuesOutsideTheRangesAreRefused) {
    // Many rejected values lie close to a limit: -3.2 is just below -pi, 11 is one above the
    // highest count and 0.0001 is below the smallest tolerance of 0.001. NaN is a case of its own:
    // it compares false with both limits, so a check that merely asks whether a value is too small
    // or too large would let it through.
    const struct {
        LaKind kind;
        const char* name;
        const char* value;
        bool accepted;
    } cases[] = {
        {LaKind::Splitlines, "Angle", "4", false},
        {LaKind::Splitlines, "Angle", "-3.2", false},
        {LaKind::Splitlines, "Angle", "0.5", true},
        {LaKind::Splitlines, "Tolerance", "0", false},
        {LaKind::Splitlines, "Tolerance", "2", false},
        {LaKind::Splitlines, "Tolerance", "nan", false},
        {LaKind::Inflections, "Tolerance", "0.0001", false},
        {LaKind::Inflections, "Tolerance", "0.5", true},
        {LaKind::Reflections, "Number", "0", false},
        {LaKind::Reflections, "Number", "11", false},
        {LaKind::Reflections, "Number", "1000000000", false},
        {LaKind::Reflections, "Number", "7", true},
        {LaKind::Reflections, "Distance", "0.5", false},
        {LaKind::Reflections, "Distance", "-100", false},
        {LaKind::Reflections, "EyeZ", "2e6", false},
        {LaKind::Reflections, "Tolerance", "1.5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(LaKindName(c.kind)) + " " + c.name + "=" + c.value);
        Open(c.kind);
        const std::u16string name(c.name, c.name + std::strlen(c.name));
        const HevKrWString wide(name.c_str());
        // Whole numbers and doubles are read with different getters, and the integer is widened to
        // double so that one comparison serves both.
        const double before = Value(name.c_str())->GetKind() == HevKrParKindInt ? m_list->GetInt(wide)
                                                                                 : m_list->GetDouble(wide);
        EXPECT_EQ(Set(c.name, c.value), c.accepted);
        const double after =
            Value(name.c_str())->GetKind() == HevKrParKindInt ? m_list->GetInt(wide) : m_list->GetDouble(wide);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(after, std::stod(c.value));
        } else {
            EXPECT_DOUBLE_EQ(after, before);
        }
    }
}

// A stored analysis whose list misses entries or holds some of another
// kind: the controllers build what they find, react to every change without
// failing and leave the values of the wrong kind as they were.
TEST_F(LineAnalysisControllerTest, AListMissingEntriesOrOfOtherKindsChangesNothingWrong) {
    // Adds the value to the list and returns it as well, so that the caller can fill it in the
    // same statement.
    const auto value = [](HevKrParList& list, const char16_t* name, int kind) {
        auto made = HevKrMakeRef<HevKrParValue>(LaW(name), kind);
        list.AddParameter(made);
        return made;
    };
    for (LaKind kind : kLaKinds) {
        for (bool empty : {true, false}) {
            SCOPED_TRACE(std::string(LaKindName(kind)) + (empty ? ", empty list" : ", other kinds"));
            HevKrRefPtr<HevKrParList> list = HevKrUIControl::CreateList(LaW(u"Damaged"));
            if (!empty) {
                // A flag stands where the selection input is expected, so no input can be built
                // from it and Input() has to be null further down, just as for the empty list.
                value(*list, u"Input", HevKrParKindBool);
                value(*list, u"PlaneType", HevKrParKindDouble)->SetDouble(0.5);
                value(*list, u"DisplayColor", HevKrParKindInt)->SetInt(4);
                value(*list, u"Direction", HevKrParKindDouble)->SetDouble(1.5);
                value(*list, u"LightPlane", HevKrParKindDouble)->SetDouble(2.5);
                value(*list, u"Tolerance", HevKrParKindDouble)->SetDouble(std::nan(""));
                value(*list, u"IndColor", HevKrParKindInt)->SetInt(1);
            }
            if (!empty) {
                // Confirms the starting value before the controller sees the list, so a later
                // difference can be put down to opening or reacting.
                ASSERT_EQ(list->GetInt(LaW(u"DisplayColor")), 4);
            }
            Open(kind, list);
            if (!empty) {
                EXPECT_EQ(list->GetInt(LaW(u"DisplayColor")), 4) << "after opening";
            }
            EXPECT_EQ(Input(), nullptr) << "no selection input of that name";
            // The child count is read again on each pass, so the loop stays within the group even
            // if a reaction adds or removes values.
            for (int i = 0; i < Group()->GetChildCount(); ++i) {
                controller_dialog_test::PostChange(Group(), Group()->GetChildAt(i));
            }
            // The controller makes this value itself, so it must be in the group even over an
            // empty list; Change fails the test if it is not.
            Change(u"CreateCurves");
            if (!empty) {
                EXPECT_DOUBLE_EQ(list->GetDouble(LaW(u"PlaneType")), 0.5);
                EXPECT_DOUBLE_EQ(list->GetDouble(LaW(u"Direction")), 1.5);
                EXPECT_DOUBLE_EQ(list->GetDouble(LaW(u"LightPlane")), 2.5);
                EXPECT_EQ(list->GetInt(LaW(u"DisplayColor")), 4);
            }
        }
    }
}

// With an operator of another type the reflection controller still builds
// its group from the list it gets and leaves the operator's display alone.
TEST_F(LineAnalysisControllerTest, TheReflectionControllerOnAnotherOperatorRecoloursNothing) {
    Open(LaKind::Reflections);
    auto other = HevKrMakeRef<LaCountingOperator<RynSplitlinesOperator>>();
    // Replaces the operator after set-up, so the group was built from the reflection list while
    // the controller now faces an operator of another type. The new operator's display count
    // starts at 0 and must still be 0 after the colour switch.
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(other.Get()));
    Group()->SetBool(LaW(u"IndColor"), true);
    Change(u"IndColor");
    EXPECT_EQ(other->displays, 0);
}

}  // namespace
