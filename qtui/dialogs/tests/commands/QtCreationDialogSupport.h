// Support of the tests of the creation dialogs (curve through points, curve
// from control points, circle and line): a fixture that runs their commands
// with the full Qt dialog factory over the feature types of the line and
// the circle, and makes the same dialogs over groups written by hand; the
// form of a dialog written out as a table and walked against the dialog's
// widget tree; and a help service that has every anchor.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "model/document/HevKrFeatureManager.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace QtCreationDialogTest {

// The feature types the line and the circle commands make their operators
// of.
inline HevKrRefPtr<HevKrFeatureCreator> CreationFeatureTypes()
{
    using FeatureCommandTest::MakeOperator;
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrXLineCreation", 26, u"ZorLineCreation", MakeOperator<RynLineCreationOperator>},
        {u"HevKrXArcCreation", 27, u"ZorArcCreation", MakeOperator<RynArcCreationOperator>},
    });
}

class QtCreationDialogFixture : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        // The fixture's own creator goes with its tear-down.
        HevKrFeatureManager::Instance().SetFeatureCreator(CreationFeatureTypes());
    }
    void TearDown() override
    {
        m_command.Reset();
        QtDialogFixture::TearDown();
        // The dialogs over hand groups go before their groups.
        m_handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_models.clear();
        m_descriptions.clear();
    }

    // Starts the command under the name with the full Qt factory; its Qt
    // dialog, or null.
    template <class Command, class Dialog>
    Dialog* Start(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        m_command = HevKrRefPtr<HevKrCommand>(command.Get());
        return m_command ? QtDialogCommandTest::QtDialogOf<Dialog>(m_command->GetDialog()) : nullptr;
    }
    // Ends the running command as its Cancel does.
    void EndRunning()
    {
        if (m_command) m_command->End(true);
        m_command.Reset();
    }
    HevKrParUI* Group() const { return m_command ? QtDialogCommandTest::GroupOf(m_command->GetDialog()) : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return m_command ? QtDialogCommandTest::ValueOf(m_command->GetDialog(), name) : nullptr;
    }

    // The dialog registered under the name, made by the full factory over
    // a group written by hand (no controller behind it).
    template <class Dialog>
    Dialog* OpenOver(const char* name, HevKrParUI* group)
    {
        m_models.push_back(HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group)));
        m_descriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        m_descriptions.back()->dialog = m_models.back().Get();
        m_descriptions.back()->buttons = 0x03;
        m_handles.push_back(m_factory->CreateDialog(name, m_descriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<Dialog*>(m_handles.back().get());
    }

    // Releases the dialog made by OpenOver as its presenter does: hidden,
    // and deleted by the event loop.
    void Release(const QWidget* dialog)
    {
        for (HevKrUiDlgHandle& handle : m_handles)
            if (handle && dynamic_cast<const QWidget*>(handle.get()) == dialog) handle.reset();
    }

    HevKrRefPtr<HevKrCommand> m_command;

private:
    std::vector<HevKrRefPtr<HevKrUIDialog>> m_models;
    std::vector<std::unique_ptr<HevKrUiDlgDescription>> m_descriptions;
    std::vector<HevKrUiDlgHandle> m_handles;
};

// One widget of a form: its object name and class, where it sits (the row
// and role in the form layout; for a widget inside a row's layout, that
// layout's name, whose row and role are given), its caption and tool tip
// (null: one the form does not set, or one its binding shows), the size
// policy Minimum/Expanding when the form gives it, and whether it shows an
// icon.
struct FormWidget {
    const char* name;
    const char* className;
    int row;
    QFormLayout::ItemRole role;
    const char* inLayout;
    const char* text;
    const char* toolTip;
    bool minimumExpanding = false;
    bool icon = false;
};

struct FormLayoutRow {
    const char* name;
    int row;
    QFormLayout::ItemRole role;
};

struct FormTable {
    const char* dialog;
    int rowCount;
    // In the order the form makes them.
    std::vector<FormWidget> widgets;
    std::vector<FormLayoutRow> layouts;
    int spacerRow = -1;  // a vertical spacer 20 x 0, Minimum/Expanding, in the field column
};

inline std::string Where(const FormTable& table, const char* name) { return std::string(table.dialog) + ": " + name; }

// The form below the dialog: the content widget named after the class,
// titled "Form", one form layout "formLayout" with the rows, layouts and
// widgets of the table, its widgets made in the table's order, and no
// widget the table does not name.
inline void ExpectForm(const QWidget* qt, const FormTable& table)
{
    ASSERT_NE(qt, nullptr) << table.dialog;
    auto* content = qt->findChild<QWidget*>(QString::fromLatin1(table.dialog));
    ASSERT_NE(content, nullptr) << table.dialog;
    EXPECT_EQ(content->windowTitle(), QStringLiteral("Form")) << table.dialog;
    auto* form = qobject_cast<QFormLayout*>(content->layout());
    ASSERT_NE(form, nullptr) << table.dialog;
    EXPECT_EQ(form->objectName(), QStringLiteral("formLayout")) << table.dialog;
    EXPECT_EQ(form->rowCount(), table.rowCount) << table.dialog;

    // The form's own widgets in the order they were made.
    QStringList made;
    for (QObject* child : content->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->objectName().startsWith(QStringLiteral("qt_"))) made << widget->objectName();
    }
    QStringList expected;
    for (const FormWidget& w : table.widgets) expected << QString::fromLatin1(w.name);
    EXPECT_EQ(made, expected) << table.dialog;

    for (const FormLayoutRow& l : table.layouts) {
        auto* layout = content->findChild<QLayout*>(QString::fromLatin1(l.name));
        ASSERT_NE(layout, nullptr) << Where(table, l.name);
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::SpanningRole;
        form->getLayoutPosition(layout, &row, &role);
        EXPECT_EQ(row, l.row) << Where(table, l.name);
        EXPECT_EQ(role, l.role) << Where(table, l.name);
    }
    for (const FormWidget& w : table.widgets) {
        auto* widget = content->findChild<QWidget*>(QString::fromLatin1(w.name));
        ASSERT_NE(widget, nullptr) << Where(table, w.name);
        EXPECT_EQ(std::string(widget->metaObject()->className()), std::string(w.className)) << Where(table, w.name);
        if (w.inLayout == nullptr) {
            int row = -1;
            QFormLayout::ItemRole role = QFormLayout::SpanningRole;
            form->getWidgetPosition(widget, &row, &role);
            EXPECT_EQ(row, w.row) << Where(table, w.name);
            EXPECT_EQ(role, w.role) << Where(table, w.name);
        } else {
            auto* layout = content->findChild<QLayout*>(QString::fromLatin1(w.inLayout));
            ASSERT_NE(layout, nullptr) << Where(table, w.inLayout);
            EXPECT_GE(layout->indexOf(widget), 0) << Where(table, w.name) << " in " << w.inLayout;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (w.text != nullptr) {
            EXPECT_EQ(text.toStdString(), std::string(w.text)) << Where(table, w.name);
        }
        if (w.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip().toStdString(), std::string(w.toolTip)) << Where(table, w.name);
        }
        if (w.minimumExpanding) {
            EXPECT_EQ(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum) << Where(table, w.name);
            EXPECT_EQ(widget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << Where(table, w.name);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(!button->icon().isNull(), w.icon) << Where(table, w.name);
        }
    }
    if (table.spacerRow >= 0) {
        QLayoutItem* item = form->itemAt(table.spacerRow, QFormLayout::FieldRole);
        QSpacerItem* spacer = item != nullptr ? item->spacerItem() : nullptr;
        ASSERT_NE(spacer, nullptr) << table.dialog << " row " << table.spacerRow;
        EXPECT_EQ(spacer->sizeHint(), QSize(20, 0)) << table.dialog;
        EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum) << table.dialog;
        EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << table.dialog;
        EXPECT_EQ(form->itemAt(table.spacerRow, QFormLayout::LabelRole), nullptr) << table.dialog;
    }
}

// A help service that has an anchor for every parameter name (none of the
// names of these dialogs holds "_", so an anchor of one value of a
// parameter is not among them) and records what it is asked to show
// ("topic#anchor"); installed for its life.
class EveryAnchorHelp : public ZorUiQt::ParameterHelpService {
public:
    EveryAnchorHelp() : m_previous(install(this)) {}
    ~EveryAnchorHelp() override { install(m_previous); }
    bool hasAnchor(const QString&, const QString& anchor) const override
    {
        return !anchor.isEmpty() && !anchor.contains(QLatin1Char('_'));
    }
    QString anchorText(const QString&, const QString& anchor) const override { return anchor; }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }

    QStringList shown;

private:
    ZorUiQt::ParameterHelpService* m_previous;
};

// What's This on the widget: what the help was asked to show.
inline QStringList WhatsThisOn(QWidget* widget, EveryAnchorHelp& help)
{
    help.shown.clear();
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(widget, &whatsThis);
    return help.shown;
}

}  // namespace QtCreationDialogTest
