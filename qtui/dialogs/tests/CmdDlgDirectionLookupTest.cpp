// The direction binding of the command dialogs' lookup: the value, its
// choices and its pick input found by name; the view's menu offering the
// ways to give the direction, with the surface normal only when asked; and
// the one report of a direction whose value has a kind no direction has.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <memory>

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"

namespace {

using QtDirectionLookupTest = CmdDlgHand::HandGroupDialogFixture;

QStringList DirectionMenuTexts(GeoSelQtProxy* proxy)
{
    QStringList texts;
    for (QAction* action : proxy->menu()->actions()) texts << action->text();
    return texts;
}

TEST_F(QtDirectionLookupTest, TheSurfaceNormalIsOfferedOnlyWhenAsked)
{
    CmdDlgHand::HandGroup group(u"Directions");
    group.Add({u"Direction", nullptr, CmdDlgHand::Need::Direction});
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    QWidget owner;
    owner.setObjectName(QStringLiteral("DirectionOwner"));
    auto* withNormal = new ZorUiQt::ZorSelectionBox(&owner);
    auto* without = new ZorUiQt::ZorSelectionBox(&owner);
    {
        ZorUiQt::CmdDlgParameterLookup find(owner.objectName(), &description);
        GeoSelQtProxy* first = find.direction(u"Direction", withNormal, &owner, true);
        GeoSelQtProxy* second = find.direction(u"Direction", without, &owner, false);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->parent(), &owner);
        EXPECT_EQ(DirectionMenuTexts(first), QStringList({"Edit Components", "Model X", "Model Y", "Model Z",
                                                          "Current Plane", "View Normal", "Surface Normal"}));
        EXPECT_EQ(DirectionMenuTexts(second), QStringList({"Edit Components", "Model X", "Model Y", "Model Z",
                                                           "Current Plane", "View Normal"}));
        // "Surface Normal" chooses the choice "SetNormal".
        HevKrRefPtr<HevKrParUIValue> normal =
            dynamic_cast<HevKrParUI*>(group.Group()->FindParameter(HevKrWString(u"DirectionGeoCtl")).Get())
                ->GetUIValue(HevKrWString(u"SetNormal"));
        ASSERT_TRUE(normal);
        const bool before = normal->GetBool();
        first->menu()->actions().back()->trigger();
        EXPECT_NE(normal->GetBool(), before);
    }
    EXPECT_TRUE(m_reports.empty());
    EXPECT_TRUE(withNormal->isEnabled());
    EXPECT_TRUE(without->isEnabled());
}

// A direction whose value is a number is missing: the box is disabled, the
// menu stays empty and the name is reported once, however often it is
// asked for.
TEST_F(QtDirectionLookupTest, ADirectionOfAnotherKindIsReportedOnceAndItsBoxDisabled)
{
    CmdDlgHand::HandGroup group(u"Directions");
    group.AddValue(u"Direction", HevKrParKindDouble);
    group.AddDirectionCompanions(u"Direction");
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    QWidget owner;
    auto* box = new ZorUiQt::ZorSelectionBox(&owner);
    ZorUiQt::CmdDlgParameterLookup find(QStringLiteral("CmdDlgDirections"), &description);
    GeoSelQtProxy* proxy = find.direction(u"Direction", box, &owner, true);
    find.direction(u"Direction", box, &owner, true);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->menu()->actions().isEmpty());
    EXPECT_FALSE(box->isEnabled());
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].dialog, "CmdDlgDirections");
    EXPECT_EQ(m_reports[0].name, "Direction");
    EXPECT_NE(m_reports[0].problem.find("kind"), std::string::npos) << m_reports[0].problem;
}

}  // namespace
