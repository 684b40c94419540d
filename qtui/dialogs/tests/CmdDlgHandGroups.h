// Parameter groups written by hand for the dialog tests of dialogs whose
// controllers live elsewhere: a group of values, selection inputs and
// direction companions, each of the kind its controller gives it; a dialog
// made from it by the full or reduced Qt dialog factory; and a recorder of
// the names a dialog could not bind.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QStandardPaths>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"
#include "testing/OrvaneQtTestSettings.h"

namespace CmdDlgHand {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "qtui_dialogs_tests";
    static char* argv[] = {name, nullptr};
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        UseProcessOwnSettingsFolder();
        return a;
    }();
    return *app;
}

inline std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// What a binding needs of its name: a selection input, a value of a kind,
// or a direction (a geometric value with its "GeoCtl" group and "_Sel"
// input).
enum class Need { Selection, Bool, Int, Double, Frame, Direction };

struct Binding {
    const char16_t* name;
    const char* widget;  // null: a label the dialog adds at binding time
    Need need;
};

inline int KindOf(Need need)
{
    switch (need) {
        case Need::Bool: return HevKrParKindBool;
        case Need::Int: return HevKrParKindInt;
        case Need::Double: return HevKrParKindDouble;
        case Need::Frame:
        case Need::Direction: return HevKrParKindFrame;
        case Need::Selection: return HevKrParKindFeatureInput;
    }
    return HevKrParKindUntyped;
}

// The geometric kind a direction frame keeps in its display hint.
constexpr int kDirectionFrameHint = 6;

// A dialog group built entry by entry.
// A value a hand group holds: its name and parameter kind.
struct ValueEntry {
    const char16_t* name;
    int kind;
};

class HandGroup {
public:
    explicit HandGroup(const char16_t* name)
        : m_group(HevKrMakeRef<HevKrParUI>(name, int(std::char_traits<char16_t>::length(name))))
    {
    }

    HevKrParUIValue* AddValue(const char16_t* name, int kind)
    {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
        EXPECT_TRUE(m_group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()))) << Utf8(name);
        return value.Get();
    }
    HevKrParUISelInfo* AddSelection(const char16_t* name)
    {
        auto input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(name), HevKrParKindFeatureInput, true);
        EXPECT_TRUE(m_group->AddParameter(HevKrRefPtr<HevKrParBase>(input.Get()))) << Utf8(name);
        return input.Get();
    }
    // The group of the ways to give the direction and the direction's pick
    // input, both as its controller makes them (the pick input comes with
    // the link of the direction frame).
    void AddDirectionCompanions(const char16_t* name)
    {
        const HevKrWString valueName(name);
        auto control = HevKrMakeRef<HevKrGeoSelControl>(valueName + u"GeoCtl");
        EXPECT_TRUE(m_group->AddParameter(HevKrRefPtr<HevKrParBase>(control->GetParameterList())));
        m_controls.push_back(control);
        auto input = HevKrMakeRef<HevKrParUISelInfo>(valueName + u"_Sel", HevKrParKindFeatureInput, true);
        EXPECT_TRUE(m_group->AddParameter(HevKrRefPtr<HevKrParBase>(input.Get())));
    }
    // What every controller's set-up adds and the dialog frame binds: the
    // feature-creation mode and the removal of a morphing.
    void AddDialogFrameValues()
    {
        AddValue(u"CreateFeature", HevKrParKindInt);
        AddValue(u"RemoveMorphing", HevKrParKindBool);
    }
    // One entry per row, of the kind the row asks.
    void Add(const Binding& row)
    {
        if (row.need == Need::Selection) {
            AddSelection(row.name);
            return;
        }
        HevKrParUIValue* value = AddValue(row.name, KindOf(row.need));
        if (row.need == Need::Direction) {
            value->SetDisplayHint(kDirectionFrameHint);
            AddDirectionCompanions(row.name);
        }
    }
    void AddAll(const std::vector<Binding>& rows)
    {
        for (const Binding& row : rows) Add(row);
    }

    HevKrParUI* Group() const { return m_group.Get(); }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return dynamic_cast<HevKrParUIValue*>(m_group->FindParameter(HevKrWString(name)).Get());
    }

private:
    HevKrRefPtr<HevKrParUI> m_group;
    std::vector<HevKrRefPtr<HevKrGeoSelControl>> m_controls;
};

// The object name of what a form row holds in the role (a widget or a
// layout); empty for nothing.
inline QString FormCell(QFormLayout* form, int row, QFormLayout::ItemRole role)
{
    QLayoutItem* item = form->itemAt(row, role);
    if (item == nullptr) return QString();
    if (item->widget() != nullptr) return item->widget()->objectName();
    if (item->layout() != nullptr) return item->layout()->objectName();
    return QStringLiteral("<spacer>");
}

struct FormRow {
    int row;
    const char* label;
    const char* field;
    const char* spanning = nullptr;  // set: the row is one item over both columns
};

inline void ExpectFormRows(QFormLayout* form, const std::vector<FormRow>& rows, int rowCount)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->rowCount(), rowCount) << form->objectName().toStdString();
    for (const FormRow& r : rows) {
        const std::string where = form->objectName().toStdString() + " row " + std::to_string(r.row);
        if (r.spanning != nullptr) {
            EXPECT_EQ(FormCell(form, r.row, QFormLayout::SpanningRole), QString::fromLatin1(r.spanning)) << where;
            continue;
        }
        EXPECT_EQ(FormCell(form, r.row, QFormLayout::LabelRole), QString::fromLatin1(r.label)) << where;
        EXPECT_EQ(FormCell(form, r.row, QFormLayout::FieldRole), QString::fromLatin1(r.field)) << where;
    }
}

// The object names of a layout's items in their order ("<spacer>" for a
// spacer).
inline QStringList LayoutItems(const QLayout* layout)
{
    QStringList names;
    if (layout == nullptr) return names;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr)
            names << item->widget()->objectName();
        else if (item->layout() != nullptr)
            names << item->layout()->objectName();
        else
            names << QStringLiteral("<spacer>");
    }
    return names;
}

// The layout of the name below the dialog.
inline QLayout* NamedLayout(const QWidget* dialog, const char* name)
{
    QLayout* found = dialog->findChild<QLayout*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

struct Report {
    std::string dialog;
    std::string name;
    std::string problem;
};

// Dialogs made from hand-built groups by the Qt factories, every missing
// name recorded; the dialogs are deleted before the groups are let go.
class HandGroupDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        m_reports.clear();
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString& d, const QString& n, const QString& p) {
            m_reports.push_back({d.toStdString(), n.toStdString(), p.toStdString()});
        });
    }
    void TearDown() override
    {
        m_handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_models.clear();
        m_descriptions.clear();
        ZorUiQt::setCmdDlgMissingParameterReporter({});
    }

    // The dialog registered under the name, over the group, made by the
    // full factory (or the reduced one, which falls back to the full
    // registry).
    template <class Dialog>
    Dialog* Open(const char* name, HevKrParUI* group, bool reduced = false)
    {
        m_models.push_back(HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group)));
        m_descriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        m_descriptions.back()->dialog = m_models.back().Get();
        m_descriptions.back()->buttons = 0xE7;
        if (reduced)
            m_handles.push_back(m_lite.CreateDialog(name, m_descriptions.back().get(), nullptr, nullptr));
        else
            m_handles.push_back(m_full.CreateDialog(name, m_descriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<Dialog*>(m_handles.back().get());
    }

    // The dialog of the name over a description without a dialog model:
    // no group at all.
    QWidget* OpenWithoutGroup(const char* name)
    {
        m_descriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        m_descriptions.back()->buttons = 0xE7;
        m_handles.push_back(m_full.CreateDialog(name, m_descriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<QWidget*>(m_handles.back().get());
    }

    template <class W>
    static W* Child(const QWidget* dialog, const char* name)
    {
        W* found = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // No name reported and no binding left without its parameter.
    void ExpectEverythingBound(const QWidget* dialog)
    {
        for (const Report& report : m_reports)
            ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
        const QStringList unbound = ZorUiQt::unboundBindings(dialog);
        EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
    }

    // Every row's widget exists, is not forced off by its binding and, when
    // it carries parameter help, has the dialog's topic and its row's name
    // as anchor: it is bound to that name and no other.
    void ExpectRowsBound(const QWidget* dialog, const std::vector<Binding>& rows)
    {
        for (const Binding& row : rows) {
            if (row.widget == nullptr) continue;
            auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(row.widget));
            ASSERT_NE(widget, nullptr) << row.widget;
            EXPECT_FALSE(widget->testAttribute(Qt::WA_ForceDisabled)) << row.widget;
            const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
            if (help == nullptr) continue;
            EXPECT_EQ(help->helpTopic(), dialog->objectName()) << row.widget;
            // A direction's box takes the help of its pick input.
            const QString anchor = QString::fromUtf16(row.name) +
                                   (row.need == Need::Direction ? QStringLiteral("_Sel") : QString());
            EXPECT_EQ(help->helpAnchor(), anchor) << row.widget;
        }
    }

    std::vector<Report> m_reports;

private:
    UiDlgFactoryQt m_full;
    UiDlgFactoryLiteQt m_lite;
    std::vector<HevKrRefPtr<HevKrUIDialog>> m_models;
    std::vector<std::unique_ptr<HevKrUiDlgDescription>> m_descriptions;
    std::vector<HevKrUiDlgHandle> m_handles;
};

}  // namespace CmdDlgHand
