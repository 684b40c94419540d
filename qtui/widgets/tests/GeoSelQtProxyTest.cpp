// The proxy of a direction input: the menu of its choices made from the
// direction's base name, the bound view following the selection input, the
// menu opened at the cursor, and the inputs and choices it goes without.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtAction.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

HevKrRefPtr<HevKrParUI> GeoSelGroup(const char16_t* name)
{
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParUI>(text.GetData(), text.GetLength());
}

// A dialog's parameters with one direction of the base name: its value,
// its selection input and its choices group. The choices named in
// choiceNames are boolean values; those from "SetCPlane" on sit in a
// sub-group of the choices, as a direction context may file them.
struct GeoSelDirection {
    HevKrRefPtr<HevKrParUI> dialog = GeoSelGroup(u"Dialog");
    HevKrRefPtr<HevKrParUI> choices;
    HevKrRefPtr<HevKrParUISelInfo> input;
    HevKrRefPtr<HevKrParUIValue> value;
    std::map<std::u16string, HevKrRefPtr<HevKrParUIValue>> choice;

    GeoSelDirection(const std::u16string& base, const std::vector<std::u16string>& choiceNames, bool withInput = true)
    {
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(base.c_str()), HevKrParKindFrame);
        dialog->AddParameter(value);
        if (withInput) {
            input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString((base + u"_Sel").c_str()), HevKrParKindFeatureInput,
                                                    true);
            dialog->AddParameter(input);
        }
        choices = GeoSelGroup((base + u"GeoCtl").c_str());
        auto planes = GeoSelGroup(u"Planes");
        bool inPlanes = false;
        for (const std::u16string& name : choiceNames) {
            inPlanes = inPlanes || name == u"SetCPlane";
            auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name.c_str()), HevKrParKindBool);
            v->SetBool(false);
            (inPlanes ? planes : choices)->AddParameter(v);
            choice[name] = v;
        }
        planes->Lock();
        choices->AddParameter(planes);
        choices->Lock();
        dialog->AddParameter(choices);
        dialog->Lock();
    }
};

const std::vector<std::u16string> kAllChoices = {u"EditComponents", u"SetX",  u"SetY",     u"SetZ",
                                                 u"SetCPlane",      u"SetV", u"SetNormal"};

QStringList GeoSelCaptions(const QMenu* menu)
{
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text();
    return captions;
}

HevKrParUIValue* GeoSelBoundTo(QAction* action)
{
    auto* bound = dynamic_cast<ParUiValueQtAction*>(action);
    return bound ? bound->parameter() : nullptr;
}

TEST(GeoSelQtProxyMenu, SixEntriesForADirectionAndSevenWithTheSurfaceNormal)
{
    WidgetsTestApp();
    GeoSelDirection d(u"Direction", kAllChoices);
    const QStringList six = {"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane", "View Normal"};
    const std::vector<std::u16string> sixNames(kAllChoices.begin(), kAllChoices.end() - 1);

    GeoSelQtProxy plain(d.dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    ASSERT_NE(plain.menu(), nullptr);
    EXPECT_EQ(GeoSelCaptions(plain.menu()), six);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(GeoSelBoundTo(plain.menu()->actions()[k]), d.choice[sixNames[k]].Get()) << k;

    GeoSelQtProxy withNormal(d.dialog.Get(), HevKrWString(u"Direction"), true, nullptr);
    EXPECT_EQ(GeoSelCaptions(withNormal.menu()), QStringList(six) << "Surface Normal");
    EXPECT_EQ(GeoSelBoundTo(withNormal.menu()->actions().back()), d.choice[u"SetNormal"].Get());
    EXPECT_EQ(withNormal.input(), d.input.Get());

    // An entry chooses its own parameter and no other.
    withNormal.menu()->actions()[2]->trigger();  // "Model Y"
    for (const std::u16string& name : kAllChoices)
        EXPECT_EQ(d.choice[name]->GetBool(), name == u"SetY") << std::string(name.begin(), name.end());
}

// The direction context made without its normal option has no "SetNormal":
// the entry is there with its caption and drives nothing.
TEST(GeoSelQtProxyMenu, AChoiceTheGroupLacksGivesAnEntryBoundToNothing)
{
    WidgetsTestApp();
    GeoSelDirection d(u"Direction", {u"EditComponents", u"SetX", u"SetY", u"SetZ", u"SetCPlane", u"SetV"});
    GeoSelQtProxy proxy(d.dialog.Get(), HevKrWString(u"Direction"), true, nullptr);
    const QList<QAction*> actions = proxy.menu()->actions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions.back()->text(), "Surface Normal");
    EXPECT_EQ(GeoSelBoundTo(actions.back()), nullptr);
    EXPECT_EQ(GeoSelBoundTo(actions[5]), d.choice[u"SetV"].Get());
    actions.back()->trigger();
    for (const auto& [name, v] : d.choice) EXPECT_FALSE(v->GetBool()) << std::string(name.begin(), name.end());

    // Another base name finds nothing of this direction: no choices group,
    // nothing to offer.
    GeoSelQtProxy other(d.dialog.Get(), HevKrWString(u"InputDirection"), true, nullptr);
    EXPECT_TRUE(other.menu()->actions().isEmpty());
    EXPECT_EQ(other.input(), nullptr);
}

class GeoSelQtProxyViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetsTestApp();
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        auto* layout = new QVBoxLayout(window.get());
        box = new ZorUiQt::ZorSelectionBox(window.get());
        layout->addWidget(box);
    }
    void show()
    {
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    ZorUiQt::ZorSelectionBox* box = nullptr;
};

TEST_F(GeoSelQtProxyViewTest, HidingOrDisablingTheSelectionInputHidesOrDisablesTheView)
{
    GeoSelDirection d(u"Direction", kAllChoices);
    GeoSelQtProxy proxy(d.dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    proxy.attachView(box);
    show();
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(box->isEnabled());

    d.input->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isVisible());
    d.input->SetVisible(false);
    EXPECT_FALSE(box->isVisible());
    d.input->SetVisible(true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    d.input->SetEnabled(true);
    EXPECT_TRUE(box->isEnabled());

    // The active look follows the input collecting picks.
    d.input->SetActive(true);
    EXPECT_TRUE(box->selectionActive());
    d.input->SetActive(false);
    EXPECT_FALSE(box->selectionActive());
}

// A view bound to an input that is hidden already starts hidden.
TEST_F(GeoSelQtProxyViewTest, AViewBoundToAHiddenInputStartsHidden)
{
    GeoSelDirection d(u"Direction", kAllChoices);
    d.input->SetVisible(false);
    GeoSelQtProxy proxy(d.dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    proxy.attachView(box);
    show();
    EXPECT_FALSE(box->isVisible());
}

// The menu opens where the cursor is, wherever in the view the right button
// went down.
TEST_F(GeoSelQtProxyViewTest, ARightClickOpensTheMenuAtTheCursor)
{
    GeoSelDirection d(u"Direction", kAllChoices);
    GeoSelQtProxy proxy(d.dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    proxy.attachView(box);
    show();
    const QPoint cursor(140, 90);
    QCursor::setPos(cursor);
    ASSERT_EQ(QCursor::pos(), cursor);
    const QPoint clicked(5, 5);
    ASSERT_NE(box->viewport()->mapToGlobal(clicked), cursor);

    bool shown = false;
    QPoint at;
    QMenu* menu = proxy.menu();
    // Read the open menu, then close it: that ends the menu's own loop.
    QTimer::singleShot(0, menu, [&] {
        shown = menu->isVisible() && QApplication::activePopupWidget() == menu;
        at = menu->pos();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, clicked, box->viewport()->mapToGlobal(clicked));
    QApplication::sendEvent(box->viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(at, cursor);
    EXPECT_FALSE(menu->isVisible());
    for (const auto& [name, v] : d.choice) EXPECT_FALSE(v->GetBool());
}

// Without its selection input the proxy still lists the direction and
// offers its choices, and sends no states: the view keeps its own.
TEST_F(GeoSelQtProxyViewTest, WithoutASelectionInputTheMenuIsBuiltAndNoStatesAreSent)
{
    GeoSelDirection d(u"Direction", kAllChoices, false);
    GeoSelQtProxy proxy(d.dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    EXPECT_EQ(proxy.input(), nullptr);
    ASSERT_NE(proxy.model(), nullptr);
    EXPECT_EQ(proxy.model()->rowCount(), 1);
    EXPECT_EQ(proxy.menu()->actions().size(), 6);
    QSignalSpy active(&proxy, &GeoSelQtProxy::activeSelectionChanged);
    QSignalSpy visible(&proxy, &GeoSelQtProxy::setWidgetVisible);
    QSignalSpy enabled(&proxy, &GeoSelQtProxy::setWidgetEnabled);
    box->setEnabled(false);
    proxy.attachView(box);
    show();
    EXPECT_EQ(active.count() + visible.count() + enabled.count(), 0);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isVisible());
}

// The selection input ends before the proxy: its invalidation drops it, and
// the proxy goes later without touching it.
TEST_F(GeoSelQtProxyViewTest, TheSelectionInputMayEndFirst)
{
    auto d = std::make_unique<GeoSelDirection>(u"Direction", kAllChoices);
    auto proxy = std::make_unique<GeoSelQtProxy>(d->dialog.Get(), HevKrWString(u"Direction"), false, nullptr);
    proxy->attachView(box);
    ASSERT_EQ(proxy->input(), d->input.Get());
    d.reset();
    EXPECT_EQ(proxy->input(), nullptr);
    proxy.reset();
}

}  // namespace
