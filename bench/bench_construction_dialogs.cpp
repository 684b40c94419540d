// The largest construction dialogs, offscreen: the profile, the edge fillet,
// the curve offset, the intersection, the projection and the iso-curve
// dialog, each made by the full Qt dialog factory over the dialog model of
// its running command (the plug-in linked in, the fillet model opened) and
// bound to it (form, icons, item lists and every binding with its first
// push); against a plain form of the same widgets, each bound through the
// widget kit alone to a value of its own kind, made in the same run. The
// release and deletion are left out of both times. Goals: at most twice the
// plain form; the profile dialog under 100 ms.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchCommandMacro.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

struct Case {
    const char* command;  // the macro line that starts it
    const char* dialog;   // the name the factory is asked for
    unsigned buttons;
};

const std::vector<Case> kCases = {
    {"!ZorProfile", "CmdDlgProfile", 0x67},         {"!ZorEdgeFillet", "CmdDlgEdgeFillet", 0x67},
    {"!ZorCrvOffset", "CmdDlgOffsetCurve", 0x67},   {"!ZorIntersection", "CmdDlgIntersection", 0x67},
    {"!ZorProjection", "CmdDlgProjection", 0x67},   {"!ZorIsoCurve", "CmdDlgIsoCurve", 0x67},
};

// Starts the command by its macro line at top level, as a person types it:
// the command stays at its first prompt (a macro run would cancel it when
// its items run out). Answers whether a command runs then.
bool StartCommand(const char* line)
{
    zh::ScriptQueue queue;
    queue.AppendMacro(std::string(line) + "\n", "bench");
    {
        zh::InputDriverScope scope(queue);
        zh::InputItem item;
        while (queue.NextItem(item)) {
            zh::RunTopLevelItem(item);
            zh::App::RunIdle();
        }
    }
    return !HevKrCommandStarter::Instance().GetRunningNames().empty();
}

// A released dialog goes with the next turn of the event loop.
void Dispose(HevKrUiDlgHandle& handle)
{
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the made dialog binds: per bound widget its class and its value's
// kind; the selection boxes apart.
struct Widgets {
    std::vector<std::pair<std::string, int>> values;
    int selections = 0;
    int total = 0;  // every widget of the dialog, its frame and buttons too
};

Widgets WidgetsOf(const QWidget& dialog)
{
    Widgets w;
    for (const ParUiValueQtProxy* proxy : dialog.findChildren<ParUiValueQtProxy*>()) {
        const QObject* bound = proxy->boundObject();
        if (bound == nullptr || proxy->parameter() == nullptr) continue;
        w.values.emplace_back(bound->metaObject()->className(), proxy->parameter()->GetKind());
    }
    w.selections = dialog.findChildren<SelInfoQtProxy*>().size();
    w.total = dialog.findChildren<QWidget*>().size();
    return w;
}

// The plain form: one row per bound widget of the dialog (a label and a kit
// widget of the same class bound to a value of the same kind), the
// selection boxes with their proxies, then labels until it holds as many
// widgets as the whole dialog (its frame, button row and layout holders
// counted).
struct PlainForm {
    explicit PlainForm(const Widgets& widgets) : shape(widgets)
    {
        group = HevKrMakeRef<HevKrParUI>(u"Plain", 5);
        int n = 0;
        for (const auto& [cls, kind] : shape.values) {
            const std::u16string name = u"Value" + std::u16string(1, char16_t(u'A' + n % 26)) + char16_t(u'0' + n / 26);
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name.c_str()), kind, true);
            group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
            values.push_back(value);
            ++n;
        }
        for (int i = 0; i < shape.selections; ++i) {
            auto input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Input"), HevKrParKindFeatureInput, true);
            inputs.push_back(input);
        }
    }

    QWidget* Make() const
    {
        auto* form = new QWidget;
        auto* layout = new QFormLayout(form);
        for (std::size_t i = 0; i < shape.values.size(); ++i) {
            const std::string& cls = shape.values[i].first;
            HevKrParUIValue* value = values[i].Get();
            auto* label = new ZorUiQt::ZorLabel(form);
            label->setText(QStringLiteral("Value"));
            QWidget* field = nullptr;
            if (cls == "ZorUiQt::ZorDoubleSpinBox") {
                auto* spin = new ZorUiQt::ZorDoubleSpinBox(form);
                ZorUiQt::bindDoubleSpinBox(new ParUiValueQtProxy(value, form), spin);
                field = spin;
            } else if (cls == "ZorUiQt::ZorSpinBox") {
                auto* spin = new ZorUiQt::ZorSpinBox(form);
                ZorUiQt::bindSpinBox(new ParUiValueQtProxy(value, form), spin);
                field = spin;
            } else if (cls == "ZorUiQt::ZorComboBoxInt") {
                auto* combo = new ZorUiQt::ZorComboBoxInt(form);
                for (int item = 0; item < 4; ++item) combo->addValueItem(item, QStringLiteral("Item"));
                ZorUiQt::bindComboBoxInt(value, form, combo);
                field = combo;
            } else if (cls == "ZorUiQt::ZorContinuityButtons") {
                auto* buttons = new ZorUiQt::ZorContinuityButtons(form);
                ZorUiQt::bindContinuityButtons(new ParUiValueQtProxy(value, form), buttons);
                field = buttons;
            } else if (cls == "ZorUiQt::ZorToolButton") {
                auto* button = new ZorUiQt::ZorToolButton(form);
                ZorUiQt::bindToolButtonToggle(value, form, button);
                field = button;
            } else if (cls == "ZorUiQt::ZorRadioButton") {
                auto* button = new ZorUiQt::ZorRadioButton(form);
                ZorUiQt::bindRadioButton(new ParUiValueQtProxy(value, form), button);
                field = button;
            } else if (cls == "ZorUiQt::ZorLabel") {
                auto* shown = new ZorUiQt::ZorLabel(form);
                ZorUiQt::bindLabelNumber(new ParUiValueQtProxy(value, form), shown);
                field = shown;
            } else {
                auto* check = new ZorUiQt::ZorCheckButton(form);
                ZorUiQt::bindCheckButton(value, form, check);
                field = check;
            }
            layout->addRow(label, field);
        }
        for (const HevKrRefPtr<HevKrParUISelInfo>& input : inputs) {
            auto* box = new ZorUiQt::ZorSelectionBox(form);
            (new SelInfoQtProxy(input.Get(), form))->attachToBox(box);
            layout->addRow(new ZorUiQt::ZorLabel(form), box);
        }
        while (form->findChildren<QWidget*>().size() < shape.total) layout->addRow(new ZorUiQt::ZorLabel(form));
        return form;
    }

    Widgets shape;
    HevKrRefPtr<HevKrParUI> group;
    std::vector<HevKrRefPtr<HevKrParUIValue>> values;
    std::vector<HevKrRefPtr<HevKrParUISelInfo>> inputs;
};

// The best and median of the runs of make (each made thing disposed of
// outside the time).
template <class Make, class Drop>
bench::Figures Time(int runs, Make make, Drop drop)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = bench::BenchClock::now();
        auto made = make();
        const auto end = bench::BenchClock::now();
        ms.push_back(bench::Milliseconds(start, end));
        drop(made);
    }
    return bench::Summarise(ms);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = bench::PrepareCommandRun("construction-dialogs");
    QApplication app(argc, argv);
    bench::BenchPlugIn plugIn;
    if (!bench::LoadWithParametricFeatures(plugIn, ORVANE_BENCH_RESOURCES)) return 1;
    if (bench::OpenWrittenModel(work, "post-on-floor.zh3dm", orvane_demo::WritePostOnFloorModel) == nullptr) return 1;
    int missing = 0;
    ZorUiQt::setCmdDlgMissingParameterReporter([&missing](const QString& d, const QString& n, const QString& p) {
        std::fprintf(stderr, "%s: missing parameter %s: %s\n", qPrintable(d), qPrintable(n), qPrintable(p));
        ++missing;
    });
    constexpr int kRuns = 30;
    bool allMet = true;
    std::printf("%-20s %8s %8s %8s %8s %7s %s\n", "dialog", "best", "median", "plain", "plain-m", "ratio",
                "bound+selections/widgets");
    for (const Case& c : kCases) {
        if (!StartCommand(c.command)) {
            std::printf("%-20s the command %s does not start\n", c.dialog, c.command);
            allMet = false;
            continue;
        }
        const std::vector<HevKrWString> running = HevKrCommandStarter::Instance().GetRunningNames();
        const HevKrRefPtr<HevKrCommand> command =
            running.empty() ? HevKrRefPtr<HevKrCommand>() : HevKrCommandStarter::Instance().FindCommand(running.back());
        auto* model = command ? dynamic_cast<HevKrUIDialogModel*>(command->GetDialog()) : nullptr;
        if (model == nullptr) {
            std::printf("%-20s no dialog model\n", c.dialog);
            allMet = false;
            continue;
        }
        HevKrUiDlgDescription description;
        description.dialog = model;
        description.buttons = c.buttons;
        UiDlgFactoryQt factory;
        HevKrUiDlgHandle warm = factory.CreateDialog(c.dialog, &description, nullptr, nullptr);
        auto* made = dynamic_cast<QWidget*>(warm.get());
        if (made == nullptr || made->objectName() != QString::fromLatin1(c.dialog)) {
            std::printf("%-20s not registered under its name\n", c.dialog);
            allMet = false;
            Dispose(warm);
            HevKrCommandStarter::Instance().EndCommand(running.back(), true);
            continue;
        }
        const Widgets widgets = WidgetsOf(*made);
        Dispose(warm);
        const int missingBefore = missing;
        const bench::Figures dialog = Time(
            kRuns, [&] { return factory.CreateDialog(c.dialog, &description, nullptr, nullptr); },
            [](HevKrUiDlgHandle& handle) { Dispose(handle); });
        const PlainForm plain(widgets);
        const bench::Figures form = Time(
            kRuns, [&] { return plain.Make(); },
            [](QWidget* w) {
                delete w;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
        const double ratio = form.median > 0.0 ? dialog.median / form.median : 0.0;
        const bool met = ratio <= 2.0 && (std::string(c.dialog) != "CmdDlgProfile" || dialog.median < 100.0) &&
                         missing == missingBefore;
        allMet = allMet && met;
        std::printf("%-20s %8.2f %8.2f %8.2f %8.2f %6.2fx %zu+%d/%d%s\n", c.dialog, dialog.best, dialog.median,
                    form.best, form.median, ratio, widgets.values.size(), widgets.selections, widgets.total,
                    met ? "" : (missing != missingBefore ? "  (names missing)" : "  (goal missed)"));
        HevKrCommandStarter::Instance().EndCommand(running.back(), true);
        zh::App::RunIdle();
    }
    ZorUiQt::setCmdDlgMissingParameterReporter({});
    std::printf("goals (at most 2x the plain form, the profile under 100 ms): %s\n", allMet ? "met" : "not met");
    return 0;
}
