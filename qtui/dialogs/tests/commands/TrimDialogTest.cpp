// The surface trim's Qt dialog, made by the full factory when the trim
// command starts, over the real controller and operator: its form as
// written out below, every bound name found in the controller's group, both
// ways over each binding, each caption writing the parameter it stands for,
// the two side switches each writing their own, the deviation shown with
// its unit or as no value, the projection by value with its axes never
// translated, help and stored geometry under the class name, its picture,
// and a group lacking a name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFormLayout>
#include <QHelpEvent>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

#include "interaction/dialogs/RynTrimCmd.h"
#include "qtui/dialogs/CmdDlgTrim.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/dialogs/tests/commands/TrimSymmetryDialogSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using TrimKind = CmdDlgBindings::Kind;
using TrimNeed = CmdDlgBindings::Need;
using TrimRole = QFormLayout::ItemRole;

// The bindings in the order the dialog makes them (the result label is
// the one the dialog adds to the result frame).
const CmdDlgBindings::DialogTable& TrimTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgTrim",
        u"RynTrim",
        {
            {u"Surface", "selectionBoxSurface", TrimNeed::Selection, TrimKind::Selection},
            {u"Reference", "selectionBoxReference", TrimNeed::Selection, TrimKind::Selection},
            {u"ProjectCurve", "checkButtonProjectCurve", TrimNeed::Bool, TrimKind::Check},
            {u"OtherSide", "toolButtonOtherSide", TrimNeed::Bool, TrimKind::ToolCheck},
            {u"OtherSideReference", "toolButtonOtherSideReference", TrimNeed::Bool, TrimKind::ToolCheck},
            {u"Reapproximation", "checkButtonTrim", TrimNeed::Bool, TrimKind::Check},
            {u"Split", "checkButtonSplit", TrimNeed::Bool, TrimKind::Check},
            {u"TrimReference", "checkButtonTrimReference", TrimNeed::Bool, TrimKind::Check},
            {u"Extrapolation", "checkButtonExtrapolate", TrimNeed::Bool, TrimKind::Check},
            {u"DeviationSurface", nullptr, TrimNeed::Double, TrimKind::Result},
            {u"ProjectionType", "comboBoxProject", TrimNeed::Int, TrimKind::Combo, 0,
             {{0, "Normal"}, {1, "X"}, {2, "Y"}, {3, "Z"}}},
        },
    };
    return table;
}

// The booleans of the dialog, each checked by one widget.
const char16_t* const kTrimBooleans[] = {u"ProjectCurve", u"OtherSide",     u"OtherSideReference", u"Reapproximation",
                                         u"Split",        u"TrimReference", u"Extrapolation"};

class TrimDialogTest : public TrimSymmetryDialogs::Fixture {
protected:
    CmdDlgTrim* OpenTrim() { return Open<RynTrimCmd, CmdDlgTrim>(u"RynTrim"); }

    // The label the dialog adds to the result frame.
    static ZorUiQt::ZorLabel* DeviationLabel(const QWidget* qt)
    {
        auto* frame = qt->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame");
        if (frame == nullptr) return nullptr;
        const QList<ZorUiQt::ZorLabel*> labels = frame->findChildren<ZorUiQt::ZorLabel*>();
        return labels.size() == 1 ? labels.front() : nullptr;
    }

    // What the controller needs to offer every widget, and the states it
    // would give them then.
    void OfferEveryOption() const
    {
        Value(u"Split")->SetBool(false);
        Value(u"TrimReference")->SetBool(true);
        Value(u"ProjectCurve")->SetBool(true);
        for (const char16_t* name : {u"OtherSide", u"OtherSideReference", u"ProjectionType"})
            Value(name)->SetEnabled(true);
    }

    // Clicks the widget and answers the booleans that changed.
    std::vector<std::string> ChangedByClicking(QAbstractButton* button)
    {
        std::map<std::u16string, bool> before;
        for (const char16_t* name : kTrimBooleans) {
            HevKrParUIValue* value = Value(name);
            value->SetEnabled(true);
            before[name] = value->GetBool();
        }
        QTest::mouseClick(button, Qt::LeftButton);
        std::vector<std::string> changed;
        for (const char16_t* name : kTrimBooleans)
            if (Value(name)->GetBool() != before[name]) changed.push_back(CmdDlgBindings::Utf8(name));
        return changed;
    }
};

TEST_F(TrimDialogTest, TheFormIsTheTrimsForm)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr) << "the trim asks for \"CmdDlgTrim\" and the full registry makes it";
    EXPECT_EQ(qt->objectName(), "CmdDlgTrim");
    auto* content = qt->findChild<QWidget*>("CmdDlgTrim");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Orvane Face");
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Surface"},
        {"selectionBoxSurface", "ZorUiQt::ZorSelectionBox"},
        {"toolButtonOtherSide", "ZorUiQt::ZorToolButton", nullptr, "Other Side"},
        {"checkButtonTrimReference", "ZorUiQt::ZorCheckButton", "Reference"},
        {"selectionBoxReference", "ZorUiQt::ZorSelectionBox"},
        {"toolButtonOtherSideReference", "ZorUiQt::ZorToolButton", nullptr, "Other Side"},
        {"checkButtonProjectCurve", "ZorUiQt::ZorCheckButton", "Project"},
        {"comboBoxProject", "ZorUiQt::ZorComboBoxInt"},
        {"checkButtonSplit", "ZorUiQt::ZorCheckButton", "Split"},
        {"checkButtonExtrapolate", "ZorUiQt::ZorCheckButton", "Extrapolate"},
        {"checkButtonTrim", "ZorUiQt::ZorCheckButton", "Approximate"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", "Deviation"},
    });
    QtFormTable::ExpectOnlyCells(qt, {
        {"formLayout", "label", 0, TrimRole::LabelRole},
        {"formLayout", "widget", 0, TrimRole::FieldRole},
        {"formLayout", "checkButtonTrimReference", 1, TrimRole::LabelRole},
        {"formLayout", "widget_2", 1, TrimRole::FieldRole},
        {"formLayout", "checkButtonProjectCurve", 2, TrimRole::LabelRole},
        {"formLayout", "comboBoxProject", 2, TrimRole::FieldRole},
        {"formLayout", "checkButtonSplit", 3, TrimRole::LabelRole},
        {"formLayout", "checkButtonExtrapolate", 4, TrimRole::LabelRole},
        {"formLayout", "checkButtonTrim", 5, TrimRole::LabelRole},
        {"formLayout", "resultFrame", 6, TrimRole::SpanningRole},
    });
    // Each selection box with its side switch, without margins.
    for (const auto& [holder, box, button] :
         {std::tuple<const char*, const char*, const char*>{"widget", "selectionBoxSurface", "toolButtonOtherSide"},
          {"widget_2", "selectionBoxReference", "toolButtonOtherSideReference"}}) {
        auto* widget = qt->findChild<QWidget*>(holder);
        ASSERT_NE(widget, nullptr) << holder;
        ASSERT_NE(widget->layout(), nullptr) << holder;
        EXPECT_STREQ(widget->layout()->metaObject()->className(), "QHBoxLayout") << holder;
        EXPECT_EQ(widget->layout()->contentsMargins(), QMargins()) << holder;
        QtFormTable::ExpectRowLayouts(qt, {{widget->layout()->objectName().toLatin1().constData(), {box, button}}});
    }
    QtFormTable::ExpectPolicies(qt, {{"widget_2", QSizePolicy::Preferred, QSizePolicy::Expanding, 0, 0}});
    // One icon on both switches.
    auto* side = qt->findChild<QAbstractButton*>("toolButtonOtherSide");
    auto* sideReference = qt->findChild<QAbstractButton*>("toolButtonOtherSideReference");
    EXPECT_FALSE(side->icon().isNull());
    EXPECT_EQ(side->icon().cacheKey(), sideReference->icon().cacheKey());
    EXPECT_NE(DeviationLabel(qt), nullptr) << "the dialog adds one label to the result frame";
    EXPECT_EQ(qt->size(), qt->sizeHint()) << "the dialog takes its size hint";
    // Every widget offered, as the controller offers them: the reference
    // trimmed, the curve projected, no split.
    OfferEveryOption();
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"selectionBoxSurface", "toolButtonOtherSide", "checkButtonTrimReference", "selectionBoxReference",
             "toolButtonOtherSideReference", "checkButtonProjectCurve", "comboBoxProject", "checkButtonSplit",
             "checkButtonExtrapolate", "checkButtonTrim"});
}

TEST_F(TrimDialogTest, EveryBoundNameResolvesAndMirrorsItsParameterBothWays)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    QtDialogTableChecks::ExpectTableResolves(*group, qt, TrimTable());
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*group, qt, TrimTable());
    // The controller offers the reference's side only while the reference
    // is trimmed, the projection's direction only while the curve is
    // projected and the surface's side only without split; those rows run
    // where it offers them.
    const char* const offeredWhenAsked[] = {"toolButtonOtherSide", "toolButtonOtherSideReference", "comboBoxProject"};
    QtDialogTableChecks::ExpectEveryRowBothWays(*group, qt, TrimTable(),
                                                {std::begin(offeredWhenAsked), std::end(offeredWhenAsked)});
    for (const CmdDlgBindings::Row& row : TrimTable().rows) {
        if (row.widget == nullptr || std::find_if(std::begin(offeredWhenAsked), std::end(offeredWhenAsked), [&row](const char* name) {
                                         return std::string(name) == row.widget;
                                     }) == std::end(offeredWhenAsked))
            continue;
        SCOPED_TRACE(row.widget);
        OfferEveryOption();
        QtDialogTableChecks::ExpectRowBothWays(*group, qt, TrimTable(), row);
    }
}

// The captions do not say the parameter's name: each check button found by
// its caption writes the one its caption stands for, and nothing else.
TEST_F(TrimDialogTest, EachCaptionWritesTheParameterItStandsFor)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    const std::pair<const char*, const char*> cases[] = {
        {"Approximate", "Reapproximation"}, {"Reference", "TrimReference"}, {"Project", "ProjectCurve"},
        {"Split", "Split"},                 {"Extrapolate", "Extrapolation"},
    };
    for (const auto& [caption, parameter] : cases) {
        // Split and trimming the reference exclude each other (the
        // controller's rule): every option off first.
        for (const char16_t* name : kTrimBooleans) Value(name)->SetBool(false);
        QAbstractButton* button = nullptr;
        for (auto* candidate : qt->findChildren<ZorUiQt::ZorCheckButton*>())
            if (candidate->text() == caption) button = candidate;
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_EQ(ChangedByClicking(button), std::vector<std::string>{parameter}) << caption;
    }
}

TEST_F(TrimDialogTest, EachOtherSideButtonWritesItsOwnParameterOnly)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    Value(u"OtherSide")->SetBool(false);
    Value(u"OtherSideReference")->SetBool(false);
    for (const auto& [button, parameter] : {std::pair<const char*, const char*>{"toolButtonOtherSide", "OtherSide"},
                                            {"toolButtonOtherSideReference", "OtherSideReference"}}) {
        auto* widget = qt->findChild<QAbstractButton*>(button);
        ASSERT_NE(widget, nullptr) << button;
        EXPECT_EQ(ChangedByClicking(widget), std::vector<std::string>{parameter}) << button;
        EXPECT_TRUE(widget->isChecked()) << button << " is down exactly while its parameter is true";
        EXPECT_TRUE(Value(QString::fromLatin1(parameter).toStdU16String().c_str())->GetBool()) << button;
    }
}

TEST_F(TrimDialogTest, TheDeviationShowsItsNumberOrNoValue)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    ZorUiQt::ZorLabel* label = DeviationLabel(qt);
    HevKrParUIValue* deviation = Value(u"DeviationSurface");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(deviation, nullptr);
    deviation->SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(label->text(), "-");
    EXPECT_EQ(label->toolTip(), "No value");
    deviation->SetDouble(0.25);
    EXPECT_TRUE(label->text().startsWith("0.25")) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(" mm")) << "a length: " << label->text().toStdString();
    EXPECT_NE(label->toolTip(), "No value");
    EXPECT_DOUBLE_EQ(deviation->GetDouble(), 0.25) << "showing a result writes nothing";
}

TEST_F(TrimDialogTest, TheProjectionGoesByValueAndOnlyNormalIsTranslated)
{
    {
        CmdDlgTrim* qt = OpenTrim();
        ASSERT_NE(qt, nullptr);
        auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxProject");
        HevKrParUIValue* type = Value(u"ProjectionType");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(type, nullptr);
        type->SetInt(0);
        EXPECT_EQ(combo->currentText(), "Normal");
        type->SetInt(3);
        EXPECT_EQ(combo->currentText(), "Z");
        // No item for 9: the item shown stays, the value too.
        type->SetInt(9);
        EXPECT_EQ(combo->currentText(), "Z");
        EXPECT_EQ(type->GetInt(), 9);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynTrim"), false);
        zh::App::RunIdle();
    }
    QtGermanCatalogue::ShippedCatalogue german;
    ASSERT_TRUE(german.installed());
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxProject");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4);
    const char* const german_items[] = {"Normale", "X", "Y", "Z"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo->itemText(i), german_items[i]) << i;
        EXPECT_EQ(combo->itemData(i).toInt(), i) << i;
    }
    QtFormTable::ExpectWidgets(qt, {
        {"checkButtonTrim", "ZorUiQt::ZorCheckButton", "Approximieren"},
        {"toolButtonOtherSide", "ZorUiQt::ZorToolButton", nullptr, "Andere Seite"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", "Abweichung"},
    });
}

TEST_F(TrimDialogTest, F1OpensTheClassNameAndTheGeometryIsStoredUnderIt)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgTrim");
}

TEST_F(TrimDialogTest, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(TrimTable());
}

// What's This opens the parameter's paragraph in the help window, and the
// same paragraph is the widget's tool tip: the split's, as the page says.
TEST_F(TrimDialogTest, WhatsThisOpensTheParametersParagraphWhichIsItsToolTip)
{
    CmdDlgTrim* made = nullptr;
    QtHelpCollectionCheck::ExpectWhatsThisAndToolTipsFromThePage(TrimTable(), [&]() -> QWidget* {
        made = OpenTrim();
        return made;
    });
    ASSERT_NE(made, nullptr);
    // Outside the check the window's help is gone again: the tool tip
    // read from it stays.
    auto* split = made->findChild<QWidget*>("checkButtonSplit");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->toolTip(), QStringLiteral("Split the surface along the reference into pieces instead of removing "
                                               "the part on the trimmed side; each piece becomes an object of its own. "
                                               "Not together with trimming the reference."));
}

// Showing the dialog asks the help nothing; a tool tip wanted asks it for
// the widget's paragraph. Without help the form's own tool tip stays.
class TrimCountingHelp : public ZorUiQt::ParameterHelpService {
public:
    mutable int texts = 0;
    bool hasAnchor(const QString&, const QString&) const override { return true; }
    QString anchorText(const QString& topic, const QString& anchor) const override
    {
        ++texts;
        return "Paragraph " + topic + "#" + anchor;
    }
    void showHelp(const QString&, const QString&) override {}
};

TEST_F(TrimDialogTest, ToolTipsAreReadFromTheHelpWhenWanted)
{
    TrimCountingHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    qt->show();
    EXPECT_EQ(help.texts, 0);
    auto* otherSide = qt->findChild<QWidget*>("toolButtonOtherSide");
    auto* otherReference = qt->findChild<QWidget*>("toolButtonOtherSideReference");
    ASSERT_NE(otherSide, nullptr);
    ASSERT_NE(otherReference, nullptr);
    QHelpEvent wanted(QEvent::ToolTip, QPoint(1, 1), otherSide->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(otherSide, &wanted);
    EXPECT_EQ(otherSide->toolTip(), QStringLiteral("Paragraph CmdDlgTrim#OtherSide"));
    EXPECT_GT(help.texts, 0);

    ZorUiQt::ParameterHelpService::install(nullptr);
    QHelpEvent without(QEvent::ToolTip, QPoint(1, 1), otherReference->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(otherReference, &without);
    EXPECT_EQ(otherReference->toolTip(), QStringLiteral("Other Side"));
    qt->hide();
    ZorUiQt::ParameterHelpService::install(previous);
}

TEST_F(TrimDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgTrim* qt = OpenTrim();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgTrim", QSize(280, 360));
}

class TrimHandGroupTest : public CmdDlgHand::HandGroupDialogFixture {};

TEST_F(TrimHandGroupTest, AMissingNameDisablesOnlyItsWidgetAndIsReportedOnce)
{
    TrimSymmetryDialogs::ExpectEachNameMissingInTurn(TrimTable(), m_reports, [this](HevKrParUI* group) {
        return Open<CmdDlgTrim>("CmdDlgTrim", group);
    });
}

}  // namespace
