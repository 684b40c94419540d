// Support of the tests of the curve-construction and morphing dialogs: a
// fixture whose feature commands get their real operators, the form of a
// dialog compared with a table written by hand (widget classes, captions,
// tool tips, size policies, nothing more in it), and a dialog made over a
// parameter group written in the test, as a controller that lacks a name
// would give it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynMorphingOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "model/document/HevKrFeatureManager.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"

namespace ConstructionDialogs {

// One widget of a form: its object name, its class as Qt names it, its
// caption (null: none to compare; a group box's title, a tolerance frame's
// box title) and its tool tip (null: not compared, "" must be empty).
struct FormWidget {
    const char* name;
    const char* className;
    const char* text = nullptr;
    const char* toolTip = nullptr;
};

// A size policy the form gives a widget: horizontal, vertical and the
// vertical stretch.
struct FormPolicy {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int verticalStretch = 0;
};

inline QString CaptionOf(const QWidget* widget)
{
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    if (auto* frame = qobject_cast<const ZorUiQt::ZorToleranceFrame*>(widget)) return frame->boxTitle();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return widget->windowTitle();
}

// The widgets a form made itself: every named widget below the content
// whose parent is the content or one of the form's group boxes (what a
// kit widget makes inside itself is its own).
inline QStringList FormWidgetNames(const QWidget* content)
{
    QStringList names;
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        const bool formChild = parent == content || (qobject_cast<const QGroupBox*>(parent) != nullptr &&
                                                      parent->parentWidget() == content);
        if (formChild && !widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            names << widget->objectName();
    }
    return names;
}

// The content widget holds exactly the widgets of the table, each of its
// class with its caption and tool tip.
inline void ExpectFormWidgets(const QWidget* content, const std::vector<FormWidget>& widgets)
{
    ASSERT_NE(content, nullptr);
    const std::string form = content->objectName().toStdString();
    std::set<QString> expected;
    for (const FormWidget& w : widgets) {
        expected.insert(QString::fromLatin1(w.name));
        auto* widget = content->findChild<QWidget*>(QString::fromLatin1(w.name));
        ASSERT_NE(widget, nullptr) << form << ": " << w.name;
        EXPECT_STREQ(widget->metaObject()->className(), w.className) << form << ": " << w.name;
        if (w.text != nullptr) {
            EXPECT_EQ(CaptionOf(widget).toStdString(), w.text) << form << ": " << w.name;
        }
        if (w.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip().toStdString(), w.toolTip) << form << ": " << w.name;
        }
    }
    for (const QString& name : FormWidgetNames(content))
        EXPECT_EQ(expected.count(name), 1u) << form << " holds the widget " << name.toStdString()
                                            << " that its form does not name";
}

inline void ExpectPolicies(const QWidget* content, const std::vector<FormPolicy>& policies)
{
    for (const FormPolicy& p : policies) {
        auto* widget = content->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        const QSizePolicy policy = widget->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), p.horizontal) << p.name;
        EXPECT_EQ(policy.verticalPolicy(), p.vertical) << p.name;
        EXPECT_EQ(policy.verticalStretch(), p.verticalStretch) << p.name;
        EXPECT_EQ(policy.horizontalStretch(), 0) << p.name;
    }
}

// The commands of these dialogs run with their own operators, as the
// plug-in's feature creator makes them.
class Fixture : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        using FeatureCommandTest::MakeOperator;
        HevKrFeatureManager::Instance().SetFeatureCreator(
            HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
                {u"RynXCrvOffset", 15, u"ZorCrvOffset", MakeOperator<RynCrvOffsetOperator>},
                {u"HevKrIntersection", 16, u"ZorIntersection", MakeOperator<RynIntersectionOperator>},
                {u"HevKrXProjection", 17, u"ZorProjection", MakeOperator<RynProjectionOperator>},
                {u"HevKrIsoCurve", 5, u"ZorIsoCurve", MakeOperator<RynIsoCurveOperator>},
                {u"HevKrMorphing", 13, u"ZorMorphing", MakeOperator<RynMorphingOperator>},
            }));
    }
    void TearDown() override
    {
        m_command.Reset();
        m_hand.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_handModels.clear();
        m_handDescriptions.clear();
        QtDialogFixture::TearDown();
    }

    // Starts the command under the name with the full Qt factory; its Qt
    // dialog, or null.
    template <class Command, class Dialog>
    Dialog* Open(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        m_command = HevKrRefPtr<HevKrCommand>(command.Get());
        return command ? QtDialogCommandTest::QtDialogOf<Dialog>(command->GetDialog()) : nullptr;
    }
    // The running command's dialog group.
    HevKrParUI* Group() const { return m_command ? QtDialogCommandTest::GroupOf(m_command->GetDialog()) : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return m_command ? QtDialogCommandTest::ValueOf(m_command->GetDialog(), name) : nullptr;
    }

    // The dialog registered under the name, made by the full factory over a
    // group written in the test.
    template <class Dialog>
    Dialog* OpenOver(const char* name, HevKrParUI* group)
    {
        m_handModels.push_back(HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group)));
        m_handDescriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        m_handDescriptions.back()->dialog = m_handModels.back().Get();
        m_handDescriptions.back()->buttons = 0x67;
        m_hand.push_back(m_factory->CreateDialog(name, m_handDescriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<Dialog*>(m_hand.back().get());
    }
    // Lets the dialog made last over a written group go, as its presenter
    // releases it.
    void ReleaseLastOver()
    {
        if (!m_hand.empty()) m_hand.pop_back();
    }

    HevKrRefPtr<HevKrCommand> m_command;

private:
    std::vector<HevKrRefPtr<HevKrUIDialog>> m_handModels;
    std::vector<std::unique_ptr<HevKrUiDlgDescription>> m_handDescriptions;
    std::vector<HevKrUiDlgHandle> m_hand;
};

}  // namespace ConstructionDialogs
