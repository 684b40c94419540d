/*
 * Checks how a selection input of a dialog is shown and driven through Qt: the list model with one
 * row per pick, the direction model with its single row, and the proxies that join such a model to
 * a selection box and its context menu. A fixture builds a dialog list, an input and a document
 * with objects to pick; recording listeners and a recording request then show what a click or a
 * menu entry set off. Tests that count events reset the counter just before the step they measure.
 * Several tests drop the last references to a parameter while its model or proxy lives on, to
 * prove that these do not keep it alive and cope with its loss.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "qtui/widgets/SelInfoFilterCheckBox.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Counts deliveries without looking at the event, so what the number means depends on the
// prototype it was registered with.
class UpdateCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(SelInfoTestUpdateCounter, HevKrEventSubscriber)
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// A command's selection request that notes each input asked to become the
// current one and how many picks it held at that moment; the answer is the
// request's own.
class RecordingRequest : public HevKrParUISelReq {
public:
    // The count is taken before the base class runs, so it tells whether the picks were removed
    // before or after the request was asked. A null input is noted as -1, which no real count can
    // equal.
    bool RequestCurrent(HevKrParUISelInfo* input) override
    {
        asked.push_back(input);
        picksWhenAsked.push_back(input ? input->GetBRepAccessCount() : -1);
        return HevKrParUISelReq::RequestCurrent(input);
    }
    std::vector<HevKrParUISelInfo*> asked;
    std::vector<int> picksWhenAsked;
};

// The select events published on the dialog list: the id each names and the
// code it was published with.
class SelectLog : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(SelInfoTestSelectLog, HevKrEventSubscriber)
    void OnSelect(HevKrEvent& event, HevKrEventSender&, int code)
    {
        // Each entry is the parameter id first and the publishing code second; an event of another
        // type leaves no trace.
        if (auto* select = dynamic_cast<HevKrSelectEvent*>(&event)) events.push_back({select->parameterId, code});
    }
    std::vector<std::pair<int, int>> events;
};

// A dialog list holding one selection input, and a document with a few
// objects to pick.
class SelectionFixture : public ::testing::Test {
protected:
    // The input is added before the dialog is locked, and the listeners join after that. The
    // objects alternate between curve and point, so the first two picks already cover both types.
    void SetUp() override
    {
        WidgetsTestApp();
        const HevKrWString name(u"Dialog");
        dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Rails"), HevKrParKindFeatureInput, true);
        dialog->AddParameter(input);
        dialog->Lock();
        // Code 0 is only what the listener registers with; UpdateCounter ignores the code it is
        // handed.
        dialog->AddListener(&updates, HevKrParUIUpdateDepFromUI(), &UpdateCounter::OnAny, 0);
        doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        objects.push_back(doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
        objects.push_back(doc->AddPointObject(ON_3dPoint(1, 2, 3)));
        objects.push_back(doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 5, 0), ON_3dPoint(0, 9, 0))));
        objects.push_back(doc->AddPointObject(ON_3dPoint(4, 4, 4)));
        dialog->AddListener(&selects, HevKrSelectEvent(), &SelectLog::OnSelect, 0);
    }
    // The input joins a command's selection request, as its controller
    // links it.
    void linkRequest()
    {
        // Tests call this only when they need a request. Without it `request` stays null, which is
        // the state WithoutALinkedRequestNoPickStarts begins with.
        request = HevKrMakeRef<RecordingRequest>();
        request->AddInput(input.Get());
    }
    void TearDown() override
    {
        // Null when a test never linked a request or has already let it go.
        if (request) request->ClearRequest();
    }
    // One pick asked of the request for the input and one select event with
    // the input's first id published at once.
    void expectOnePickStarted(int picksWhenAsked)
    {
        // The recorded lists grow over the whole test and are not cleared, so this check holds
        // only for the first pick of a test and needs linkRequest() before it. An ASSERT that
        // fails here leaves this helper, not the calling test.
        ASSERT_EQ(request->asked.size(), 1u);
        EXPECT_EQ(request->asked[0], input.Get());
        EXPECT_EQ(request->picksWhenAsked[0], picksWhenAsked);
        EXPECT_EQ(request->GetCurrentInput(), input.Get());
        ASSERT_EQ(selects.events.size(), 1u);
        // Both halves carry the same id: the event names the input, and it was published under
        // that id as its code.
        EXPECT_EQ(selects.events[0], std::make_pair(input->GetFirstId(), input->GetFirstId()));
        EXPECT_EQ(dialog->GetPendingSelectEvent(), nullptr);
    }

    void pick(int count)
    {
        // Takes the first `count` objects in document order, so row r of the model belongs to
        // objects[r]. The count must not exceed the four objects that SetUp creates. Picks are
        // added to those already there; nothing is cleared first.
        for (int i = 0; i < count; ++i) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(objects[i]).Get());
            ASSERT_TRUE(input->AddBRepAccess(item.Get()));
        }
    }
    // What the host shows for the object, asked of the reference itself.
    QString nameOf(int i) const
    {
        const HevKrWString text = HevKrFeatureInfo::FromObject(objects[i])->GetDisplayName().text;
        return QString::fromUtf16(text.GetData(), text.GetLength());
    }

    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUISelInfo> input;
    UpdateCounter updates;
    SelectLog selects;
    HevKrRefPtr<RecordingRequest> request;
    // Set by SetUp and not released by the fixture; the object pointers below it come from this
    // document.
    CRhinoDoc* doc = nullptr;
    std::vector<CRhinoObject*> objects;
};

QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    return texts;
}

}  // namespace

// ---- the list of picks ----

TEST_F(SelectionFixture, PlaceholderRowsSayWhyNothingIsPicked)
{
    // The states are switched on one after the other and none is taken back, so the test also
    // fixes their rank: a text of the input's own beats "Implicit", which beats "Implicit Plane",
    // which beats "No Selection".
    SelInfoQtModel model(input.Get(), nullptr);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0)).toString(), "No Selection");
    input->SetImplicitPlane(true);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Implicit Plane");
    input->SetImplicit(true);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Implicit");
    input->SetEmptyText("L\xc3\xa4nge");
    EXPECT_EQ(model.data(model.index(0)).toString(), QString::fromUtf8("Länge"));
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());

    // A model without an input has no rows at all, unlike one with an empty input, which has one
    // placeholder row. It still answers data() with a text, so that check comes before any look at
    // the row.
    SelInfoQtModel none(nullptr, nullptr);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.data(none.index(0), Qt::ToolTipRole).toString(), "uninitialized");
}

TEST_F(SelectionFixture, OneRowPerPickNamedAsTheHostNamesTheObject)
{
    SelInfoQtModel model(input.Get(), nullptr);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    pick(3);
    // Each pick must reset the model at least once; more resets are allowed, since only the final
    // rows matter.
    EXPECT_GE(resets.count(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(nameOf(r).isEmpty());
        EXPECT_EQ(model.data(model.index(r)).toString(), nameOf(r)) << r;
    }
    // Rows just past either end give an invalid variant and no placeholder, because the input does
    // hold picks.
    EXPECT_FALSE(model.data(model.index(3)).isValid());
    EXPECT_FALSE(model.data(model.index(-1)).isValid());
    EXPECT_TRUE(model.pickText(7).isEmpty());

    // The input goes away: no rows, nothing read from freed memory.
    dialog = nullptr;
    // The dialog was given the input too, so both references have to be dropped before the input
    // can go.
    input = nullptr;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.data(model.index(0)).toString(), "uninitialized");
}

// ---- the direction row ----

struct Direction {
    HevKrRefPtr<HevKrParUI> control;
    HevKrRefPtr<HevKrParUIValue> value;
    HevKrRefPtr<HevKrParUIValue> isNormal;
    HevKrRefPtr<HevKrParUISelInfo> input;

    Direction()
    {
        const HevKrWString name(u"DirGeoCtl");
        control = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Dir"), 20);
        isNormal = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"IsNormal"), 0);
        input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Dir_Sel"), HevKrParKindFeatureInput, true);
        isNormal->SetBool(false);
        control->AddParameter(isNormal);
        control->Lock();
    }
    void set(int kind, const std::vector<double>& numbers)
    {
        // The kind goes in before the numbers, because SetDoubles makes the model reset and
        // whoever reads it then must find the matching kind.
        value->SetDisplayHint(kind);
        value->SetDoubles(numbers, 0, true);
    }
};

TEST(GeoSelQtModel, AxesWithinOneHundredthOfADegree)
{
    WidgetsTestApp();
    Direction d;
    GeoSelQtModel model(d.value.Get(), d.input.Get(), d.control.Get(), nullptr);
    ASSERT_EQ(model.rowCount(), 1);
    // Tilts of the X axis towards Y, judged by the angle computed here.
    for (double y : {0.0, 0.0001, 0.00017, 0.00018, 0.001, 0.5}) {
        d.set(6, {1.0, y, 0.0});
        const double degrees = std::acos(1.0 / std::sqrt(1.0 + y * y)) * 180.0 / M_PI;
        EXPECT_EQ(model.data(model.index(0)).toString(), degrees < 0.01 ? "Model X" : "Components") << y;
    }
    struct Case {
        int kind;
        std::vector<double> numbers;
        const char* text;
    };
    // With kind 6 the three numbers are the direction itself, and its length does not matter: (0,
    // 3, 0) is Y. With kind 4 the direction is the second triple: {0, 0, 1, 1, 0, 0} gives X,
    // where the first triple would have given Z.
    const std::vector<Case> cases = {
        {6, {0.0, 3.0, 0.0}, "Model Y"},
        {6, {0.0, 0.0, 0.2}, "Model Z"},
        {6, {-1.0, 0.0, 0.0}, "Components"},  // opposite is not the axis
        {6, {0.0, 0.0, -1.0}, "Components"},  // no construction plane is current
        {6, {0.0, 0.0, 0.0}, "Model X"},      // no direction: the default
        {4, {9.0, 9.0, 9.0, 0.0, 0.0, 5.0}, "Model Z"},
        {4, {0.0, 0.0, 1.0, 1.0, 0.0, 0.0}, "Model X"},
        {7, {0.0, 0.0, 1.0}, "Model X"},  // unknown kind keeps the default
    };
    for (const Case& c : cases) {
        d.set(c.kind, c.numbers);
        EXPECT_EQ(model.data(model.index(0)).toString(), c.text) << c.kind << " " << c.numbers.size();
    }
    // The row carries text only and offers no icon.
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());
}

// A frame whose display hint holds its storage flag (2) shows the
// direction of its normal; an axis of that hint the direction after its
// point.
TEST(GeoSelQtModel, AValueWhoseHintIsItsStorageFlagShowsItsOwnKindsDirection)
{
    WidgetsTestApp();
    Direction d;
    // In the frame the normal is the first triple: (0, 0, 1) gives Z, while the second would give
    // X and the third "Components". In the axis it is the second triple, (0, 1, 0), that decides;
    // the point (4, 4, 4) comes first.
    for (const auto& [kind, numbers, text] :
         {std::tuple<int, std::vector<double>, const char*>{HevKrParKindFrame, {0, 0, 1, 1, 0, 0, 5, 5, 5}, "Model Z"},
          {HevKrParKindAxis, {4, 4, 4, 0, 1, 0}, "Model Y"}}) {
        // The value is replaced in each round, so the model is built anew after it; the model of
        // the last round was bound to the old value.
        d.value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Dir"), kind);
        d.value->SetDisplayHint(2);
        d.value->SetDoubles(numbers, 0, true);
        GeoSelQtModel model(d.value.Get(), d.input.Get(), d.control.Get(), nullptr);
        EXPECT_EQ(model.data(model.index(0)).toString(), text) << kind;
    }
}

TEST(GeoSelQtModel, NormalWinsAndMissingPartsShowUninitialized)
{
    WidgetsTestApp();
    Direction d;
    GeoSelQtModel model(d.value.Get(), d.input.Get(), d.control.Get(), nullptr);
    d.set(6, {0.0, 1.0, 0.0});
    // The numbers still point along Y here, so "Normal" shows that the flag is looked at before
    // them. Switching it off brings the axis name back.
    d.isNormal->SetBool(true);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Normal");
    d.isNormal->SetBool(false);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Model Y");

    // A missing control is enough for "uninitialized", even though the value and the input are
    // both there.
    GeoSelQtModel noControl(d.value.Get(), d.input.Get(), nullptr, nullptr);
    EXPECT_EQ(noControl.data(noControl.index(0)).toString(), "uninitialized");
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    d.value->SetDoubles({0.0, 0.0, 1.0}, 0, true);
    EXPECT_GE(resets.count(), 1);
    // Nothing else holds this value, so it is destroyed here and the model has to notice.
    d.value = nullptr;
    EXPECT_EQ(model.data(model.index(0)).toString(), "uninitialized");
}

// The box of a direction is picked from its own menu: a click on it leaves
// the pick alone and asks nothing of the input's selection request.
TEST(GeoSelQtProxy, AClickOnTheBoxStartsNoPick)
{
    WidgetsTestApp();
    Direction d;
    d.set(6, {1.0, 0.0, 0.0});
    const HevKrWString name(u"Dialog");
    auto dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
    // The proxy below is given just the dialog and the name "Dir", so the parameters must be in
    // the dialog before it is built.
    ASSERT_TRUE(dialog->AddParameter(d.input));
    ASSERT_TRUE(dialog->AddParameter(d.value));
    ASSERT_TRUE(dialog->AddParameter(d.control));
    dialog->Lock();
    SelectLog selects;
    dialog->AddListener(&selects, HevKrSelectEvent(), &SelectLog::OnSelect, 0);
    auto request = HevKrMakeRef<RecordingRequest>();
    request->AddInput(d.input.Get());
    auto* box = new ZorUiQt::ZorSelectionBox;
    // The box belongs to this pointer. The proxy is declared later and is therefore destroyed
    // first, while its box still exists.
    std::unique_ptr<QWidget> window(box);
    GeoSelQtProxy proxy(dialog.Get(), HevKrWString(u"Dir"), false, nullptr);
    proxy.attachView(box);
    box->resize(200, 100);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QString shown = box->model()->data(box->model()->index(0, 0)).toString();
    // An item view takes its mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click lands on the middle of the row.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(box->model()->index(0, 0)).center());
    EXPECT_TRUE(request->asked.empty());
    EXPECT_TRUE(selects.events.empty());
    EXPECT_EQ(box->model()->data(box->model()->index(0, 0)).toString(), shown);
    // Ends the link to the input by hand, as this test has no fixture whose TearDown would do it.
    request->ClearRequest();
}

// ---- the proxy and its box ----

TEST_F(SelectionFixture, SingleObjectInputGetsOnlyTheTypeList)
{
    // The second argument is the largest number of picks. With a maximum of 1 there is nothing to
    // add to or to clear as a whole, so those two actions are not even created and their getters
    // return null.
    ASSERT_TRUE(input->SetSelectionMode(1, 1, false, 0, false, false));
    SelInfoQtProxy proxy(input.Get(), nullptr);
    ASSERT_NE(proxy.menu(), nullptr);
    EXPECT_EQ(actionTexts(proxy.menu()), QStringList{"Types"});
    EXPECT_EQ(proxy.addSelectionAction(), nullptr);
    EXPECT_EQ(proxy.removeAllAction(), nullptr);
}

TEST_F(SelectionFixture, TypeListShowsAcceptedTypesWithTheirKeys)
{
    ASSERT_TRUE(input->SetAllowedType(3));  // curves take segments too
    SelInfoQtProxy proxy(input.Get(), nullptr);
    ASSERT_NE(proxy.menu(), nullptr);
    // The type list is the last entry of the menu, after the selection entries that an input for
    // several objects gets.
    QMenu* types = proxy.menu()->actions().last()->menu();
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->title(), "Types");
    // value(0) gives null for an empty list, where at(0) would assert, so a missing entry fails
    // the check below and not the whole run.
    auto* action = qobject_cast<QWidgetAction*>(types->actions().value(0));
    ASSERT_NE(action, nullptr);
    QStringList labels;
    for (QLabel* label : action->defaultWidget()->findChildren<QLabel*>()) labels << label->text();
    // The labels come in pairs, a type name and then its key. Accepting type 3 alone already lists
    // two pairs.
    EXPECT_EQ(labels, (QStringList{"Segment", "A", "Curve", "K"}));
}

// A type check box wired to the proxy switches its type in the input's
// accepted set, whatever else the set holds.
TEST_F(SelectionFixture, TypeCheckBoxesSwitchTheirTypeInTheAcceptedSet)
{
    ASSERT_TRUE(input->SetAllowedType(6));
    SelInfoQtProxy proxy(input.Get(), nullptr);
    FilterCheckBox edges("Edge", 4);
    QSignalSpy spy(&edges, &FilterCheckBox::filterChanged);
    // A connection by signature text is resolved only at run time, so the result is asserted: a
    // changed signal or slot would otherwise leave the box silently unwired.
    ASSERT_TRUE(QObject::connect(&edges, SIGNAL(filterChanged(bool, int)), &proxy, SLOT(filterChanged(bool, int))));

    // The signal carries the new state first and the type second, here (true, 4). The input then
    // accepts 4 in addition to 6, so the switch extends the set and does not replace it.
    edges.setFilter(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 4);
    EXPECT_TRUE(input->IsAllowedType(4));
    EXPECT_TRUE(input->IsAllowedType(6));

    edges.setFilter(false);
    EXPECT_FALSE(input->IsAllowedType(4));
    EXPECT_TRUE(input->IsAllowedType(6));
}

// Without an input the proxy ignores the type switches.
TEST(SelInfoQtProxyWithoutInput, IgnoresTypeSwitches)
{
    WidgetsTestApp();
    SelInfoQtProxy proxy(nullptr, nullptr);
    FilterCheckBox points("Point", 1);
    ASSERT_TRUE(QObject::connect(&points, SIGNAL(filterChanged(bool, int)), &proxy, SLOT(filterChanged(bool, int))));
    // The slot must return without touching an input. No menu appears afterwards either.
    points.setFilter(true);
    EXPECT_EQ(proxy.menu(), nullptr);
}

TEST_F(SelectionFixture, MenuEntriesFollowTheCountsAndTheRowUnderTheCursor)
{
    struct Case {
        int maximum;
        int picks;
        bool add;
    };
    // Adding is possible while the maximum is 0, meaning no limit, or the picks are fewer than the
    // maximum. So 3 of 3 is closed, 2 of 3 is open, 4 without a limit is open, and 3 with a
    // maximum of 2 is closed.
    for (const Case c : {Case{3, 3, false}, Case{3, 2, true}, Case{0, 4, true}, Case{2, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.maximum << " with " << c.picks);
        input->RemoveAllBRepAccesses();
        // The limit from the round before is lifted while picks are added and the new one set
        // afterwards. That is how the last case comes to hold 3 picks with a maximum of 2.
        ASSERT_TRUE(input->SetSelectionMode(0, 0, false, 0, false, false));
        pick(c.picks);
        ASSERT_TRUE(input->SetSelectionMode(1, c.maximum, false, 0, false, false));
        auto* box = new ZorUiQt::ZorSelectionBox;
        std::unique_ptr<QWidget> window(box);
        box->setOptVisibleItems(10);
        SelInfoQtProxy proxy(input.Get(), nullptr);
        proxy.attachToBox(box);
        box->resize(200, 300);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));

        const QRect first = box->visualRect(proxy.model()->index(0));
        // The position decides which row the menu is about, and the states of the entries are set
        // by this call. It must come before they are checked.
        proxy.prepareContextMenu(box, first.center());
        EXPECT_EQ(proxy.addSelectionAction()->isEnabled(), c.add);
        EXPECT_TRUE(proxy.removeSelectionAction()->isEnabled());
        EXPECT_TRUE(proxy.removeAllAction()->isEnabled());
        EXPECT_TRUE(proxy.editObjectAction()->isEnabled());

        // Below the last row.
        proxy.prepareContextMenu(box, QPoint(5, box->viewport()->height() - 2));
        EXPECT_FALSE(proxy.removeSelectionAction()->isEnabled());
        EXPECT_TRUE(proxy.removeAllAction()->isEnabled());
    }
}

TEST_F(SelectionFixture, RemoveEntriesActOnTheRowAndUpdateOnce)
{
    pick(3);
    linkRequest();
    auto* box = new ZorUiQt::ZorSelectionBox;
    std::unique_ptr<QWidget> window(box);
    SelInfoQtProxy proxy(input.Get(), nullptr);
    proxy.attachToBox(box);
    box->resize(200, 300);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QString third = proxy.model()->data(proxy.model()->index(2)).toString();

    // Preparing the menu also settles which row the remove entry acts on, here row 1, the middle
    // one of three picks.
    proxy.prepareContextMenu(box, box->visualRect(proxy.model()->index(1)).center());
    updates.count = 0;
    proxy.removeSelectionAction()->trigger();
    EXPECT_EQ(updates.count, 1);
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    // The pick that was third has moved up into the gap, which shows that row 1 was removed and
    // not the last one.
    EXPECT_EQ(proxy.model()->data(proxy.model()->index(1)).toString(), third);

    updates.count = 0;
    proxy.addSelectionAction()->trigger();
    // The picks stay; the next pick adds to them.
    expectOnePickStarted(2);
    EXPECT_TRUE(input->IsAddRequested());
    EXPECT_EQ(input->GetBRepAccessCount(), 2);
    // Asking for more picks changes no value yet, so no update goes out.
    EXPECT_EQ(updates.count, 0);

    proxy.removeAllAction()->trigger();
    // Two picks go in one step with one update, not one update per pick.
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_EQ(proxy.model()->data(proxy.model()->index(0)).toString(), "No Selection");
}

TEST_F(SelectionFixture, ClickOnAFilledBoxEmptiesItAndStartsOnePick)
{
    pick(2);
    linkRequest();
    auto* box = new ZorUiQt::ZorSelectionBox;
    std::unique_ptr<QWidget> window(box);
    QObject dialogWindow;
    dialogWindow.setObjectName("FilletDialog");
    // The proxy is a child of dialogWindow, which is declared after the box and so is destroyed
    // before it.
    auto* proxy = new SelInfoQtProxy(input.Get(), &dialogWindow);
    proxy->attachToBox(box);
    box->resize(200, 300);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));

    updates.count = 0;
    // The click hits row 1, yet the whole input is emptied: the row does not matter for a click.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(proxy->model()->index(1)).center());
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    // Emptied before the pick was asked for.
    expectOnePickStarted(0);
    EXPECT_EQ(updates.count, 1);
    // This sets a click apart from the "add" entry, which keeps the picks and raises this flag.
    EXPECT_FALSE(input->IsAddRequested());

    // A second click while the input is current already: the request says
    // so, and the pick is started all the same.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Both counts run on from the first click, hence 2. The code of the second event is left
    // unchecked.
    EXPECT_EQ(request->asked.size(), 2u);
    ASSERT_EQ(selects.events.size(), 2u);
    EXPECT_EQ(selects.events[1].first, input->GetFirstId());

    // The box follows the input's states.
    input->SetActive(true);
    EXPECT_TRUE(box->selectionActive());
    input->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    input->SetVisible(false);
    EXPECT_FALSE(box->isVisible());

    // The input goes away: clicks go nowhere.
    request->ClearRequest();
    // The request, the dialog and the fixture all refer to the input, so all of these references
    // are let go.
    request = nullptr;
    dialog = nullptr;
    input = nullptr;
    // The state checks above left the box hidden and disabled, and a disabled widget ignores
    // clicks. It is switched on again so that the click really reaches the proxy.
    box->setVisible(true);
    box->setEnabled(true);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(selects.events.size(), 2u);
    EXPECT_EQ(proxy->model()->rowCount(), 0);
}

TEST_F(SelectionFixture, WithoutALinkedRequestNoPickStarts)
{
    pick(2);
    auto* box = new ZorUiQt::ZorSelectionBox;
    std::unique_ptr<QWidget> window(box);
    SelInfoQtProxy proxy(input.Get(), nullptr);
    proxy.attachToBox(box);
    box->resize(200, 300);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));

    // "Add Selection" keeps the picks and only notes the wish to add.
    proxy.prepareContextMenu(box, QPoint(5, 5));
    proxy.addSelectionAction()->trigger();
    EXPECT_TRUE(input->IsAddRequested());
    EXPECT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_TRUE(selects.events.empty());

    // A click still empties the box; nothing is asked to pick.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_TRUE(selects.events.empty());

    // A request that was linked and has gone: the same.
    linkRequest();
    // The request is cleared before its last reference goes, which leaves the input in the same
    // state as if it had never been linked.
    request->ClearRequest();
    request = nullptr;
    pick(1);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The click has already emptied the input, and this entry adds nothing by itself, so the count
    // below stays 0.
    proxy.addSelectionAction()->trigger();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_TRUE(selects.events.empty());
}

TEST_F(SelectionFixture, MissingInputGivesAnInertBox)
{
    QObject owner;
    // With no dialog to look the name up in, the function still returns a proxy, so callers can
    // attach a box without a null check.
    SelInfoQtProxy* proxy = createSelInfoQtProxy(nullptr, HevKrWString(u"Rails"), &owner);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->input(), nullptr);
    EXPECT_EQ(proxy->menu(), nullptr);
    auto* box = new ZorUiQt::ZorSelectionBox;
    std::unique_ptr<QWidget> window(box);
    proxy->attachToBox(box);
    box->show();
    QSignalSpy active(proxy, &SelInfoQtProxy::activeSelectionChanged);
    // A refresh without an input must not report a change of the active state, which the spy would
    // count.
    proxy->refresh();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(active.count(), 0);
    EXPECT_TRUE(selects.events.empty());
    EXPECT_EQ(box->model()->rowCount(), 0);
}
