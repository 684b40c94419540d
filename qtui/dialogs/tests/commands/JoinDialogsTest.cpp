// The three pick list dialogs, each made by the full factory when its real
// command starts, over its real controller: the surface join
// ("CmdDlgJoin"), the curve join ("CmdDlgJoinCurves", the same controller
// with the curve type) and the disassembly ("CmdDlgDisassemble"). Their
// forms as written by hand below, every bound name in the controller's
// group, the check button both ways, help, stored geometry, the German
// texts, the pictures, and what a group that lacks a name or holds it with
// another kind does to the dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

#include "interaction/dialogs/RynDisassembleCmd.h"
#include "interaction/dialogs/RynJoinCmd.h"
#include "qtui/dialogs/CmdDlgDisassemble.h"
#include "qtui/dialogs/CmdDlgJoin.h"
#include "qtui/dialogs/CmdDlgJoinCurves.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtWhatsThisCheck.h"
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

// One dialog as its design gives it, and the command that asks for it.
struct PickListCase {
    DialogTable table;     // the selection first, then the check button
    const char* title;     // the form's own window title
    const char* caption;   // the check button's caption
    const char* german;    // and its German text
    const char* label;     // the list's caption: its object name,
    const char* listCaption;  // what it says
    const char* listGerman;   // and its German text
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> start;
};

const char* BoxOf(const PickListCase& c) { return c.table.rows[0].widget; }
const char* ButtonOf(const PickListCase& c) { return c.table.rows[1].widget; }
const char16_t* CheckNameOf(const PickListCase& c) { return c.table.rows[1].name; }

class QtJoinDialogsTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        End();
        QtDialogFixture::TearDown();
    }

    template <class Command>
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> Starter(const char16_t* name)
    {
        return [this, name](std::shared_ptr<HevKrUiDlgFactory> factory) {
            return HevKrRefPtr<HevKrCommand>(StartWith<Command>(name, factory).Get());
        };
    }

    std::vector<PickListCase> Cases()
    {
        return {
            {{"CmdDlgJoin",
              u"RynJoin",
              {{u"Surfaces", "selectionBoxSurfaces", Need::Selection, Kind::Selection},
               {u"RemoveInput", "checkButtonRemoveInput", Need::Bool, Kind::Check}}},
             "Orvane Join",
             "Remove Input",
             "Eingabe entfernen",
             "labelSurfaces",
             "Surfaces",
             "Flächen",
             Starter<RynJoinCmd>(u"ZorJoin")},
            {{"CmdDlgJoinCurves",
              u"RynJoin",
              {{u"Curves", "selectionBoxCurves", Need::Selection, Kind::Selection},
               {u"RemoveInput", "checkButtonRemoveInput", Need::Bool, Kind::Check}}},
             "Orvane Join Curves",
             "Remove Input",
             "Eingabe entfernen",
             "labelCurves",
             "Curves",
             "Kurven",
             Starter<RynJoinCurveCmd>(u"ZorCurveJoin")},
            {{"CmdDlgDisassemble",
              u"RynDisassemble",
              {{u"Input", "selectionBoxJoin", Need::Selection, Kind::Selection},
               {u"KeepInput", "checkButtonKeepInput", Need::Bool, Kind::Check}}},
             "Form",
             "Keep Input",
             "Eingabe behalten",
             "labelInput",
             "Objects",
             "Objekte",
             Starter<RynDisassembleCmd>(u"ZorDisassemble")},
        };
    }

    // Starts the case's command with the Qt factory: its Qt dialog.
    ZorUiQt::UiDialog* Open(const PickListCase& c)
    {
        m_command = c.start(m_factory);
        if (!m_command) return nullptr;
        return QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(m_command->GetDialog());
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return QtDialogCommandTest::ValueOf(m_command->GetDialog(), name);
    }
    HevKrParUI* Group() const { return QtDialogCommandTest::GroupOf(m_command->GetDialog()); }
    void End()
    {
        for (const char16_t* name : {u"ZorJoin", u"ZorCurveJoin", u"ZorDisassemble"})
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), false);
        m_command.Reset();
        zh::App::RunIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HevKrRefPtr<HevKrCommand> m_command;
};

// Each command asks the full registry for its dialog by its class name; the
// form is a vertical layout of the list's caption, the selection list (room
// for four rows) and the check button with its caption.
TEST_F(QtJoinDialogsTest, EachCommandShowsItsFormOfACaptionedListAboveACheckButton)
{
    for (const PickListCase& c : Cases()) {
        SCOPED_TRACE(c.table.dialog);
        ZorUiQt::UiDialog* qt = Open(c);
        ASSERT_NE(qt, nullptr) << "the full registry makes " << c.table.dialog;
        EXPECT_STREQ(qt->metaObject()->className(), c.table.dialog);
        EXPECT_EQ(qt->objectName(), c.table.dialog);
        QWidget* content = qt->findChild<QWidget*>(c.table.dialog);
        ASSERT_NE(content, nullptr) << "the form widget carries the class name";
        EXPECT_EQ(content->windowTitle(), c.title);
        auto* layout = qobject_cast<QVBoxLayout*>(content->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->objectName(), "verticalLayout");
        EXPECT_EQ(CmdDlgHand::LayoutItems(layout), QStringList({c.label, BoxOf(c), ButtonOf(c)}));
        auto* caption = qt->findChild<ZorUiQt::ZorLabel*>(c.label);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), c.listCaption) << "it says what the list holds";
        EXPECT_EQ(caption->buddy(), qt->findChild<QWidget*>(BoxOf(c)));
        auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>(BoxOf(c));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->metaObject()->className(), "ZorUiQt::ZorSelectionBox");
        EXPECT_EQ(box->minVisibleItems(), 4);
        // The list shows four rows before anything is picked.
        EXPECT_GE(box->sizeHint().height(), box->heightForRows(4));
        auto* button = qt->findChild<ZorUiQt::ZorCheckButton*>(ButtonOf(c));
        ASSERT_NE(button, nullptr);
        EXPECT_STREQ(button->metaObject()->className(), "ZorUiQt::ZorCheckButton");
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_TRUE(button->toolTip().isEmpty());
        // The keyboard goes from the list to the button.
        QtDialogTableChecks::ExpectFocusOrder(qt, {BoxOf(c), ButtonOf(c)});
        End();
    }
}

// Every name each dialog binds is in its controller's group with the class
// its binding needs, nothing was reported and nothing left unbound; each
// widget shows its parameter at once and follows it both ways.
TEST_F(QtJoinDialogsTest, EveryBoundNameResolvesAndFollowsItsParameterBothWays)
{
    for (const PickListCase& c : Cases()) {
        SCOPED_TRACE(c.table.dialog);
        MissingReports().clear();
        ZorUiQt::UiDialog* qt = Open(c);
        ASSERT_NE(qt, nullptr);
        ASSERT_NE(Group(), nullptr);
        EXPECT_EQ(CmdDlgBindings::Utf8(Group()->GetName()), CmdDlgBindings::Utf8(c.table.group));
        QtDialogTableChecks::ExpectTableResolves(*Group(), qt, c.table);
        QtDialogTableChecks::ExpectShowsStateWithoutEvent(*Group(), qt, c.table);
        QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, c.table);
        // The list shows the controller's own input.
        HevKrRefPtr<HevKrParBase> input = Group()->FindParameter(HevKrWString(c.table.rows[0].name));
        ASSERT_TRUE(input);
        const SelInfoQtProxy* bound = nullptr;
        for (SelInfoQtProxy* proxy : qt->findChildren<SelInfoQtProxy*>(QString(), Qt::FindDirectChildrenOnly))
            if (proxy->input() == input.Get()) bound = proxy;
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(qt->findChild<ZorUiQt::ZorSelectionBox*>(BoxOf(c))->model(),
                  static_cast<QAbstractItemModel*>(bound->model()));
        End();
    }
}

// The join's controller hears a click on "Remove Input" and makes the
// result a plain object ("CreateFeature" 2); showing the controller's value
// writes nothing back.
TEST_F(QtJoinDialogsTest, TheJoinsControllerAnswersTheRemoveInputButton)
{
    for (const PickListCase& c : Cases()) {
        if (c.table.group != std::u16string(u"RynJoin")) continue;
        SCOPED_TRACE(c.table.dialog);
        ZorUiQt::UiDialog* qt = Open(c);
        ASSERT_NE(qt, nullptr);
        qt->show();
        QCoreApplication::processEvents();
        auto* button = qt->findChild<QAbstractButton*>(ButtonOf(c));
        HevKrParUIValue* value = Value(CheckNameOf(c));
        HevKrParUIValue* mode = Value(u"CreateFeature");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(value, nullptr);
        ASSERT_NE(mode, nullptr);
        value->SetBool(false);
        mode->SetInt(0);
        value->SetBool(true);
        value->SetBool(false);
        EXPECT_EQ(mode->GetInt(), 0) << "showing the value wrote nothing back";
        QtDialogTableChecks::ClickButton(button);
        EXPECT_TRUE(value->GetBool());
        EXPECT_EQ(mode->GetInt(), 2) << "the controller heard of the change";
        End();
    }
}

// "KeepInput" false shows the button unchecked from the start; "RemoveInput"
// true shows it checked from the start: no event needed.
TEST_F(QtJoinDialogsTest, TheButtonShowsTheStoredValueRightAfterConstruction)
{
    for (const PickListCase& c : Cases()) {
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(std::string(c.table.dialog) + (stored ? " true" : " false"));
            // A dialog made over the running command's group after the
            // value was set, so only the construction can show it.
            ASSERT_NE(Open(c), nullptr);
            HevKrParUIValue* value = Value(CheckNameOf(c));
            ASSERT_NE(value, nullptr);
            if (c.table.group == std::u16string(u"RynJoin") && stored) Value(u"CreateFeature")->SetInt(2);
            value->SetBool(stored);
            HevKrUiDlgDescription description;
            description.dialog = m_command->GetDialog();
            description.buttons = 3;
            HevKrUiDlgHandle handle = m_factory->CreateDialog(c.table.dialog, &description, nullptr, nullptr);
            auto* qt = dynamic_cast<QWidget*>(handle.get());
            ASSERT_NE(qt, nullptr);
            auto* button = qt->findChild<ZorUiQt::ZorCheckButton*>(ButtonOf(c));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isChecked(), stored);
            EXPECT_EQ(value->GetBool(), stored) << "the binding wrote nothing";
            handle.reset();
            End();
        }
    }
}

// F1 opens the dialog's class name ("CmdDlgJoinCurves"), What's-This on the
// check button its parameter's anchor, and the geometry is stored under
// "dialogs/" and the class name.
TEST_F(QtJoinDialogsTest, HelpAndGeometryGoByTheClassName)
{
    for (const PickListCase& c : Cases()) {
        SCOPED_TRACE(c.table.dialog);
        ZorUiQt::UiDialog* qt = Open(c);
        ASSERT_NE(qt, nullptr);
        CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, c.table.dialog);
        auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>(ButtonOf(c)));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpTopic(), c.table.dialog);
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(CheckNameOf(c)));
        End();
    }
}

// What's-This on the list and on the check button opens the dialog's topic
// at the parameter's name.
TEST_F(QtJoinDialogsTest, WhatsThisOnEachWidgetOpensItsParametersAnchor)
{
    for (const PickListCase& c : Cases()) {
        SCOPED_TRACE(c.table.dialog);
        QtWhatsThisCheck::ExpectWhatsThisOpensEachAnchor(c.table, [this, &c]() -> QWidget* { return Open(c); });
        End();
    }
}

// A group that lacks the check button's name, or holds it as another kind:
// the button is disabled, the name reported once, the list still bound. A
// group without the list's input: the list disabled and reported, the button
// working. No crash either way.
TEST_F(QtJoinDialogsTest, AMissingOrMistypedNameDisablesOnlyItsWidget)
{
    for (const PickListCase& c : Cases()) {
        const char16_t* listName = c.table.rows[0].name;
        const char16_t* checkName = CheckNameOf(c);
        struct Variant {
            const char* what;
            bool withList;
            int checkKind;  // HevKrParKindUntyped: no entry
        };
        for (const Variant& v : {Variant{"no check name", true, HevKrParKindUntyped},
                                 Variant{"check name as a double", true, HevKrParKindDouble},
                                 Variant{"no list input", false, HevKrParKindBool}}) {
            SCOPED_TRACE(std::string(c.table.dialog) + ": " + v.what);
            MissingReports().clear();
            CmdDlgHand::HandGroup group(c.table.group);
            if (v.withList) group.AddSelection(listName);
            HevKrParUIValue* value = v.checkKind != HevKrParKindUntyped ? group.AddValue(checkName, v.checkKind) : nullptr;
            auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
            HevKrUiDlgDescription description;
            description.dialog = model.Get();
            description.buttons = 3;
            HevKrUiDlgHandle handle = m_factory->CreateDialog(c.table.dialog, &description, nullptr, nullptr);
            auto* qt = dynamic_cast<QWidget*>(handle.get());
            ASSERT_NE(qt, nullptr);
            const std::string missing = CmdDlgBindings::Utf8(v.withList ? checkName : listName);
            ASSERT_EQ(MissingReports().size(), 1u);
            EXPECT_EQ(MissingReports().front().dialog, c.table.dialog);
            EXPECT_EQ(MissingReports().front().name, missing);
            auto* box = qt->findChild<QWidget*>(BoxOf(c));
            auto* button = qt->findChild<QAbstractButton*>(ButtonOf(c));
            ASSERT_NE(box, nullptr);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(box->isEnabled(), v.withList);
            EXPECT_EQ(button->isEnabled(), !v.withList);
            if (!v.withList) {
                const bool before = value->GetBool();
                button->click();
                EXPECT_EQ(value->GetBool(), !before) << "the other widget still works";
            } else if (value != nullptr) {
                const double before = value->GetDouble();
                button->click();
                EXPECT_EQ(value->GetDouble(), before) << "a value of another kind is not written";
            }
            handle.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The controller's group goes before the dialog: the dialog then goes
// without touching it; and a dialog released while its boolean changes.
TEST_F(QtJoinDialogsTest, TheGroupGoingFirstOrTheDialogGoingMidChangeIsHarmless)
{
    const PickListCase c = Cases()[1];
    {
        auto group = std::make_unique<CmdDlgHand::HandGroup>(c.table.group);
        group->AddSelection(u"Curves");
        group->AddValue(u"RemoveInput", HevKrParKindBool);
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group->Group()));
        HevKrUiDlgDescription description;
        description.dialog = model.Get();
        HevKrUiDlgHandle handle = m_factory->CreateDialog(c.table.dialog, &description, nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
        model.Reset();
        group.reset();
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        CmdDlgHand::HandGroup group(c.table.group);
        group.AddSelection(u"Curves");
        HevKrParUIValue* value = group.AddValue(u"RemoveInput", HevKrParKindBool);
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
        HevKrUiDlgDescription description;
        description.dialog = model.Get();
        HevKrUiDlgHandle handle = m_factory->CreateDialog(c.table.dialog, &description, nullptr, nullptr);
        auto* qt = dynamic_cast<QWidget*>(handle.get());
        ASSERT_NE(qt, nullptr);
        auto* button = qt->findChild<QAbstractButton*>(ButtonOf(c));
        ASSERT_NE(button, nullptr);
        // The dialog goes on the next turn of the event loop while the
        // value it shows is still being published.
        QObject::connect(button, &QAbstractButton::toggled, qt, [qt] { qt->deleteLater(); });
        value->SetBool(true);
        handle.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        value->SetBool(false);
        EXPECT_FALSE(value->GetBool());
    }
}

// The German catalogue gives the captions in each dialog's own context.
TEST_F(QtJoinDialogsTest, TheCaptionsComeInGermanFromEachDialogsContext)
{
    {
        QtGermanCatalogue::ShippedCatalogue german;
        ASSERT_TRUE(german.installed());
        for (const PickListCase& c : Cases()) {
            EXPECT_EQ(german.translator().translate(c.table.dialog, c.caption), QString::fromUtf8(c.german))
                << c.table.dialog;
            EXPECT_EQ(german.translator().translate(c.table.dialog, c.listCaption), QString::fromUtf8(c.listGerman))
                << c.table.dialog;
        }
        for (const PickListCase& c : Cases()) {
            SCOPED_TRACE(c.table.dialog);
            ZorUiQt::UiDialog* qt = Open(c);
            ASSERT_NE(qt, nullptr);
            EXPECT_EQ(qt->findChild<QAbstractButton*>(ButtonOf(c))->text(), QString::fromUtf8(c.german));
            EXPECT_EQ(qt->findChild<ZorUiQt::ZorLabel*>(c.label)->text(), QString::fromUtf8(c.listGerman));
            End();
        }
    }
    // Without the catalogue the source texts show.
    ZorUiQt::UiDialog* qt = Open(Cases()[0]);
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->findChild<QAbstractButton*>("checkButtonRemoveInput")->text(), "Remove Input");
}

// Each dialog at a fixed size and font against its golden picture (written
// by hand only, with ORVANE_UPDATE_GOLDENS=1).
TEST_F(QtJoinDialogsTest, EachDialogLooksAsItsGoldenPicture)
{
    for (const PickListCase& c : Cases()) {
        SCOPED_TRACE(c.table.dialog);
        ZorUiQt::UiDialog* qt = Open(c);
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectDialogGolden(qt, c.table.dialog, QSize(220, 200));
        End();
    }
}

}  // namespace
