// The transformation dialog made by the full factory when the real
// transformation command starts, over its real controller: the form as
// written by hand below (names, classes, captions, policies, rows, keyboard
// order), every bound name in the controller's group, each binding both
// ways, the direction's ways without the surface normal, help, stored
// geometry, the German texts, the picture, and what a group that lacks a
// name or holds it with another kind does to the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "features/other/RynTransformationOperator.h"
#include "interaction/dialogs/RynTransformationCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "model/document/HevKrFeatureManager.h"
#include "qtui/dialogs/CmdDlgTransformation.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtWhatsThisCheck.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;

// The bindings in the order the dialog makes them.
const DialogTable& TransformationTable()
{
    static const DialogTable table = {
        "CmdDlgTransformation",
        u"RynTransformation",
        {
            {u"Input", "selectionBoxGeometry", Need::Selection, Kind::Selection},
            {u"Origin", "selectionBoxPlane", Need::Selection, Kind::Selection},
            {u"Target", "selectionBoxTargetPlane", Need::Selection, Kind::Selection},
            {u"UseTemporaryPlane", "toolButtonUseTemporaryPlane", Need::Bool, Kind::ToolCheck},
            {u"Direction", "selectionBoxDirection", Need::Direction, Kind::Direction},
            {u"Distance", "doubleSpinBoxDistance", Need::Double, Kind::Double},
            {u"Scale", "checkButtonScale", Need::Bool, Kind::Check},
            {u"ScaleFactor", "doubleSpinBoxScaleFactor", Need::Double, Kind::Double},
            {u"ModifyInput", "checkButtonMove", Need::Bool, Kind::Check},
        }};
    return table;
}

// A widget of the form: its class, caption and tool tip.
struct TransformationWidget {
    const char* name;
    const char* className;
    const char* caption;  // null: none
    const char* toolTip;  // null: none
};

const std::vector<TransformationWidget>& TransformationWidgets()
{
    static const std::vector<TransformationWidget> widgets = {
        {"label", "ZorUiQt::ZorLabel", "Input", nullptr},
        {"selectionBoxGeometry", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"label_2", "ZorUiQt::ZorLabel", "Origin", nullptr},
        {"selectionBoxPlane", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"toolButtonUseTemporaryPlane", "ZorUiQt::ZorToolButton", nullptr, "Use temporary plane"},
        {"label_5", "ZorUiQt::ZorLabel", "Target", nullptr},
        {"selectionBoxTargetPlane", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"label_4", "ZorUiQt::ZorLabel", "Direction", nullptr},
        {"selectionBoxDirection", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"labelRadiusText2", "ZorUiQt::ZorLabel", "Distance", nullptr},
        {"doubleSpinBoxDistance", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"checkButtonScale", "ZorUiQt::ZorCheckButton", "Scale", nullptr},
        {"doubleSpinBoxScaleFactor", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"checkButtonMove", "ZorUiQt::ZorCheckButton", "Move", nullptr},
    };
    return widgets;
}

class QtTransformationDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynTransformationCmd> {
protected:
    void SetUp() override
    {
        QtCommandDialogFixture::SetUp();
        // A new transformation gets its operator from the feature creator.
        HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<FeatureCommandTest::TypesCreator>(
            std::vector<FeatureCommandTest::TypeRow>{{u"HevKrTransformation", 22, u"ZorTransformation",
                                                      FeatureCommandTest::MakeOperator<RynTransformationOperator>}}));
    }
    void TearDown() override
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"ZorTransformation"), false);
        m_command.Reset();
        zh::App::RunIdle();
        HevKrFeatureManager::Instance().SetFeatureCreator(HevKrRefPtr<HevKrFeatureCreator>());
        QtDialogFixture::TearDown();
    }

    CmdDlgTransformation* Open()
    {
        m_command = StartWith<RynTransformationCmd>(u"ZorTransformation", m_factory);
        if (!m_command) return nullptr;
        return QtDialogCommandTest::QtDialogOf<CmdDlgTransformation>(m_command->GetDialog());
    }

    // A dialog over a group written by hand from the table, without the
    // names given (and with the kinds given instead of the table's).
    struct HandDialog {
        std::unique_ptr<CmdDlgHand::HandGroup> group;
        HevKrRefPtr<HevKrUIDialog> model;
        std::unique_ptr<HevKrUiDlgDescription> description;
        HevKrUiDlgHandle handle{nullptr, nullptr};
        QWidget* qt = nullptr;
    };
    HandDialog OpenHand(const std::u16string& without, const std::u16string& mistyped = std::u16string())
    {
        HandDialog d;
        d.group = std::make_unique<CmdDlgHand::HandGroup>(u"RynTransformation");
        for (const CmdDlgBindings::Row& row : TransformationTable().rows) {
            if (row.name == without) continue;
            if (row.name == mistyped) {
                d.group->AddValue(row.name, HevKrParKindWString);
            } else if (row.need == Need::Selection) {
                d.group->AddSelection(row.name);
            } else if (row.need == Need::Direction) {
                d.group->AddValue(row.name, HevKrParKindFrame);
                d.group->AddDirectionCompanions(row.name);
            } else {
                d.group->AddValue(row.name, CmdDlgBindings::KindOf(row.need));
            }
        }
        d.model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(d.group->Group()));
        d.description = std::make_unique<HevKrUiDlgDescription>();
        d.description->dialog = d.model.Get();
        d.description->buttons = 3;
        d.handle = m_factory->CreateDialog("CmdDlgTransformation", d.description.get(), nullptr, nullptr);
        d.qt = dynamic_cast<QWidget*>(d.handle.get());
        return d;
    }
};

TEST_F(QtTransformationDialogTest, TheCommandShowsTheFormItsDesignGives)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgTransformation\" and the full registry makes it";
    EXPECT_EQ(qt->objectName(), "CmdDlgTransformation");
    QWidget* content = qt->findChild<QWidget*>("CmdDlgTransformation");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    for (const TransformationWidget& w : TransformationWidgets()) {
        auto* widget = qt->findChild<QWidget*>(w.name);
        ASSERT_NE(widget, nullptr) << w.name;
        EXPECT_STREQ(widget->metaObject()->className(), w.className) << w.name;
        if (w.caption != nullptr) {
            EXPECT_EQ(widget->property("text").toString(), w.caption) << w.name;
        }
        if (w.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip(), w.toolTip) << w.name;
        }
    }
    // The policies the design gives.
    const auto policy = [qt](const char* name) { return qt->findChild<QWidget*>(name)->sizePolicy(); };
    EXPECT_EQ(policy("selectionBoxGeometry").horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(policy("selectionBoxGeometry").verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(policy("selectionBoxGeometry").verticalStretch(), 1);
    EXPECT_EQ(policy("toolButtonUseTemporaryPlane").horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(policy("toolButtonUseTemporaryPlane").verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(policy("checkButtonScale").horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(policy("checkButtonScale").verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(qt->findChild<QWidget*>("checkButtonScale")->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxGeometry")->minVisibleItems(), 4);
    EXPECT_FALSE(qt->findChild<QAbstractButton*>("toolButtonUseTemporaryPlane")->icon().isNull());

    // The rows: labels left, fields right, the move button over both.
    auto* form = qobject_cast<QFormLayout*>(content->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "formLayout");
    CmdDlgHand::ExpectFormRows(form,
                               {{0, "label", "selectionBoxGeometry"},
                                {1, "label_2", "horizontalLayout_5"},
                                {2, "label_5", "selectionBoxTargetPlane"},
                                {3, "label_4", "selectionBoxDirection"},
                                {4, "labelRadiusText2", "doubleSpinBoxDistance"},
                                {5, "checkButtonScale", "doubleSpinBoxScaleFactor"},
                                {6, nullptr, nullptr, "horizontalLayout_3"}},
                               7);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayout_5")),
              QStringList({"selectionBoxPlane", "toolButtonUseTemporaryPlane"}));
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayout_3")),
              QStringList({"checkButtonMove"}));

    // The form sets no tab order: "Move" is made before the scale row, so
    // the keyboard reaches it first. (The temporary plane and the factor
    // enabled, as the controller has them once objects are picked and
    // "Scale" is on.)
    Value(u"UseTemporaryPlane")->SetEnabled(true);
    Value(u"ScaleFactor")->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"selectionBoxGeometry", "selectionBoxPlane", "toolButtonUseTemporaryPlane", "selectionBoxTargetPlane",
             "selectionBoxDirection", "doubleSpinBoxDistance", "checkButtonMove", "checkButtonScale",
             "doubleSpinBoxScaleFactor"});
}

TEST_F(QtTransformationDialogTest, EveryBoundNameResolvesAndFollowsItsParameterBothWays)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(CmdDlgBindings::Utf8(Group()->GetName()), "RynTransformation");
    QtDialogTableChecks::ExpectTableResolves(*Group(), qt, TransformationTable());
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*Group(), qt, TransformationTable());
    // The temporary plane's button is checked apart: the controller keeps it
    // off until something is picked.
    QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, TransformationTable(), {"toolButtonUseTemporaryPlane"});
    // Each selection list shows the controller's own input.
    for (const CmdDlgBindings::Row& row : TransformationTable().rows) {
        if (row.need != Need::Selection) continue;
        HevKrRefPtr<HevKrParBase> input = Group()->FindParameter(HevKrWString(row.name));
        ASSERT_TRUE(input) << row.widget;
        const SelInfoQtProxy* bound = nullptr;
        for (SelInfoQtProxy* proxy : qt->findChildren<SelInfoQtProxy*>(QString(), Qt::FindDirectChildrenOnly))
            if (proxy->input() == input.Get()) bound = proxy;
        ASSERT_NE(bound, nullptr) << row.widget;
        EXPECT_EQ(qt->findChild<ZorUiQt::ZorSelectionBox*>(row.widget)->model(),
                  static_cast<QAbstractItemModel*>(bound->model()))
            << row.widget;
    }
}

// The direction's menu offers the ways to give it, the surface normal not
// among them.
TEST_F(QtTransformationDialogTest, TheDirectionOffersNoSurfaceNormal)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    const QList<GeoSelQtProxy*> proxies = qt->findChildren<GeoSelQtProxy*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(proxies.size(), 1);
    EXPECT_EQ(qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxDirection")->model(),
              static_cast<QAbstractItemModel*>(proxies.front()->model()));
    QStringList texts;
    for (QAction* action : proxies.front()->menu()->actions()) texts << action->text();
    EXPECT_EQ(texts, QStringList({"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane",
                                  "View Normal"}));
}

// The temporary plane's button is a checkable tool button whose checked
// state is "UseTemporaryPlane": the controller's change checks and unchecks
// it without a report, and a click, once the controller enables the button,
// writes and reports the value. A click on "Move" makes the controller turn
// the result into a plain object ("CreateFeature" 2).
TEST_F(QtTransformationDialogTest, TheTemporaryPlaneAndTheMoveButtonReachTheController)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* temporary = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonUseTemporaryPlane");
    HevKrParUIValue* value = Value(u"UseTemporaryPlane");
    ASSERT_NE(temporary, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(temporary->isCheckable());
    EXPECT_FALSE(temporary->isEnabled()) << "nothing is picked yet";
    QtDialogTableChecks::ReportCounter reports(value);
    value->SetBool(true);
    EXPECT_TRUE(temporary->isChecked());
    value->SetBool(false);
    EXPECT_FALSE(temporary->isChecked());
    EXPECT_EQ(reports.count, 0);
    for (const bool expected : {true, false}) {
        // As the controller enables it once objects are picked.
        value->SetEnabled(true);
        QtDialogTableChecks::ClickButton(temporary);
        EXPECT_EQ(value->GetBool(), expected);
        EXPECT_EQ(temporary->isChecked(), expected);
    }
    EXPECT_EQ(reports.count, 2);

    auto* move = qt->findChild<QAbstractButton*>("checkButtonMove");
    HevKrParUIValue* modify = Value(u"ModifyInput");
    HevKrParUIValue* mode = Value(u"CreateFeature");
    ASSERT_NE(move, nullptr);
    ASSERT_NE(modify, nullptr);
    ASSERT_NE(mode, nullptr);
    modify->SetBool(false);
    mode->SetInt(0);
    QtDialogTableChecks::ClickButton(move);
    EXPECT_TRUE(modify->GetBool());
    EXPECT_EQ(mode->GetInt(), 2) << "the controller heard of it";
}

// The spin boxes take range and unit from their parameters (the form sets
// none): the distance symmetric about 0 and in the unit it publishes, the
// scale factor between 0.01 and 100. A value outside the range from the
// controller is shown clamped and not written back.
TEST_F(QtTransformationDialogTest, TheSpinBoxesTakeRangeAndUnitFromTheirParameters)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* distance = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxDistance");
    auto* factor = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxScaleFactor");
    ASSERT_NE(distance, nullptr);
    ASSERT_NE(factor, nullptr);
    HevKrParUIValue* distanceValue = Value(u"Distance");
    HevKrParUIValue* factorValue = Value(u"ScaleFactor");
    ASSERT_NE(distanceValue, nullptr);
    ASSERT_NE(factorValue, nullptr);

    // The distance carries the unit its parameter publishes: the
    // operator's distance has none, a length shows " mm".
    EXPECT_EQ(distanceValue->GetMagnitude(), 0);
    EXPECT_TRUE(distance->suffix().isEmpty());
    distanceValue->SetMagnitude(4);
    distanceValue->OnMagnitudeChanged();
    EXPECT_EQ(distance->suffix(), " mm");
    EXPECT_DOUBLE_EQ(distance->minimum(), -distanceValue->GetMaximum());
    EXPECT_DOUBLE_EQ(distance->maximum(), distanceValue->GetMaximum());
    EXPECT_DOUBLE_EQ(factor->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(factor->maximum(), 100.0);
    EXPECT_DOUBLE_EQ(factor->value(), factorValue->GetDouble()) << "shown at once";
    EXPECT_DOUBLE_EQ(distance->value(), distanceValue->GetDouble()) << "shown at once";

    // Beyond the published range: the box shows its end, the parameter
    // keeps what the controller wrote.
    factorValue->SetDouble(500.0, 0, false);
    EXPECT_DOUBLE_EQ(factor->value(), 100.0);
    EXPECT_DOUBLE_EQ(factorValue->GetDouble(), 500.0) << "the clamp was not written back";
}

// F1 opens "CmdDlgTransformation" and the geometry is stored under
// "dialogs/CmdDlgTransformation".
TEST_F(QtTransformationDialogTest, HelpAndGeometryGoByTheClassName)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgTransformation");
}

// What's-This on each bound widget opens "CmdDlgTransformation" at the
// parameter's name; the direction's box at its pick input's.
TEST_F(QtTransformationDialogTest, WhatsThisOnEachWidgetOpensItsParametersAnchor)
{
    QtWhatsThisCheck::ExpectWhatsThisOpensEachAnchor(TransformationTable(), [this]() -> QWidget* { return Open(); });
}

// The same in the help window over the built collection: the anchors exist
// (the direction's pick input among them), and each widget's tool tip is the
// paragraph under its anchor once the dialog is shown.
TEST_F(QtTransformationDialogTest, WhatsThisOpensTheParagraphInTheHelpWindowWhichIsTheToolTip)
{
    QtHelpCollectionCheck::ExpectWhatsThisAndToolTipsFromThePage(TransformationTable(),
                                                                 [this]() -> QWidget* { return Open(); });
}

// A group without one name, for every name in turn: only that name's
// widget is disabled and the name reported once; the others stay bound. A
// value of another kind counts as missing. No crash.
TEST_F(QtTransformationDialogTest, AMissingOrMistypedNameDisablesOnlyItsWidget)
{
    for (const CmdDlgBindings::Row& missing : TransformationTable().rows) {
        for (const bool mistyped : {false, true}) {
            if (mistyped && missing.need == Need::Selection) continue;
            const std::string where = CmdDlgBindings::Utf8(missing.name) + (mistyped ? " mistyped" : " missing");
            MissingReports().clear();
            HandDialog d = mistyped ? OpenHand(std::u16string(), missing.name) : OpenHand(missing.name);
            ASSERT_NE(d.qt, nullptr) << where;
            ASSERT_EQ(MissingReports().size(), 1u) << where;
            EXPECT_EQ(MissingReports().front().dialog, "CmdDlgTransformation") << where;
            EXPECT_EQ(MissingReports().front().name, CmdDlgBindings::Utf8(missing.name)) << where;
            for (const CmdDlgBindings::Row& row : TransformationTable().rows) {
                auto* widget = d.qt->findChild<QWidget*>(row.widget);
                ASSERT_NE(widget, nullptr) << row.widget;
                EXPECT_EQ(widget->isEnabled(), row.name != missing.name) << where << ": " << row.widget;
            }
            // The others still work.
            if (missing.name != std::u16string(u"ScaleFactor")) {
                auto* factor = d.qt->findChild<QDoubleSpinBox*>("doubleSpinBoxScaleFactor");
                factor->setValue(factor->value() + 1.0);
                EXPECT_DOUBLE_EQ(d.group->Value(u"ScaleFactor")->GetDouble(), factor->value()) << where;
            }
            d.handle.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The controller's group goes before the dialog; the dialog goes while a
// value it shows is being published.
TEST_F(QtTransformationDialogTest, TheGroupGoingFirstOrTheDialogGoingMidChangeIsHarmless)
{
    {
        HandDialog d = OpenHand(std::u16string());
        ASSERT_NE(d.qt, nullptr);
        d.model.Reset();
        d.description->dialog = nullptr;
        d.group.reset();
        d.handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        HandDialog d = OpenHand(std::u16string());
        ASSERT_NE(d.qt, nullptr);
        auto* box = d.qt->findChild<QDoubleSpinBox*>("doubleSpinBoxDistance");
        ASSERT_NE(box, nullptr);
        QWidget* qt = d.qt;
        QObject::connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), qt, [qt] { qt->deleteLater(); });
        HevKrParUIValue* value = d.group->Value(u"Distance");
        value->SetDouble(4.0);
        d.handle.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        value->SetDouble(5.0);
        EXPECT_DOUBLE_EQ(value->GetDouble(), 5.0);
    }
}

TEST_F(QtTransformationDialogTest, TheTextsComeInGermanFromTheDialogsContext)
{
    CmdDlgTransformation* qt = QtGermanCatalogue::MadeInGerman([this] { return Open(); });
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->findChild<QWidget*>("label")->property("text").toString(), "Eingabe");
    EXPECT_EQ(qt->findChild<QWidget*>("checkButtonMove")->property("text").toString(), "Verschieben");
    EXPECT_EQ(qt->findChild<QWidget*>("toolButtonUseTemporaryPlane")->toolTip(),
              QString::fromUtf8("Temporäre Ebene verwenden"));
}

TEST_F(QtTransformationDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgTransformation* qt = Open();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgTransformation", QSize(260, 360));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(TransformationDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(TransformationTable());
}

}  // namespace
