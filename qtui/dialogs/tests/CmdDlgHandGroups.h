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
    // The group of the ways to give the direction, as its controller makes
    // it, and the direction's pick input, as its 3D plane tool adds it.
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

    // Every row's widget exists, enabled and not forced off by its binding.
    void ExpectRowsBound(const QWidget* dialog, const std::vector<Binding>& rows)
    {
        for (const Binding& row : rows) {
            if (row.widget == nullptr) continue;
            auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(row.widget));
            ASSERT_NE(widget, nullptr) << row.widget;
            EXPECT_FALSE(widget->testAttribute(Qt::WA_ForceDisabled)) << row.widget;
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
