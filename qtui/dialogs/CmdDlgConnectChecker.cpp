#include "qtui/dialogs/CmdDlgConnectChecker.h"

#include <array>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLocale>
#include <QLabel>
#include <QWidget>

#include "framework/HevKrEvent.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgConnectChecker.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgConnectChecker", CmdDlgConnectChecker);

using namespace ZorUiQt;

CmdDlgConnectChecker::CmdDlgConnectChecker(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgConnectChecker)
{
    setUpContent(*m_form);

    Ui::CmdDlgConnectChecker& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxInput, this);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    bindSpinBox(bind.proxy(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), f.spinBoxNoPoints);
    bind.check(u"DisplayOption", f.checkButtonDisplay);
    bindPlainCheckBox(find.value(u"CombDisplay", K::Bool, {f.checkButtonComb}), this, f.checkButtonComb);
    bind.spin(u"MaxGap", f.doubleSpinBoxMaxGap);

    // "Multiple" is down while the check is not limited to one level, and
    // the continuity buttons then show every level up to the chosen one.
    // The inversion comes after the first push, so the value is pushed
    // once more for the inverted button and the continuity buttons.
    ParUiValueQtProxy* one = bindToolButtonToggle(
        find.value(u"OneContinuity", K::Bool, {f.checkButtonOneContinuity}), this, f.checkButtonOneContinuity);
    f.checkButtonOneContinuity->setInverted(true);
    connect(one, qOverload<bool>(&ParUiValueQtProxy::valueChanged), f.continuityButtons,
            &ZorContinuityButtons::setExclusiveCont);
    {
        HevKrEvent event;
        HevKrEventSender sender;
        one->onValueChanged(event, sender, 0);
    }

    // A figure the check did not measure is not a number: the row then
    // reads "not measured" instead of four numbers, and G2, where every
    // curvature was flat within the null value, reads the absolute
    // difference of the curvatures. Connected after each label's own
    // binding, so that the text is set after the number.
    std::array<ZorLabel*, 4> labels{};
    std::array<ParUiValueQtProxy*, 4> proxies{};
    int level = 0;
    for (const char16_t* name :
         {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation", u"ResultG3Deviation"}) {
        labels[level] = f.resultFrame->addResult(name);
        proxies[level] = bind.proxy(name, K::Double, {labels[level]});
        bindLabelNumber(proxies[level], labels[level]);
        ++level;
    }
    ParUiValueQtProxy* absolute = bind.proxy(u"ResultCurvatureAbsolute", K::Double, {});
    const auto valueOf = [](const ParUiValueQtProxy* proxy) {
        return proxy->parameter() ? proxy->parameter()->GetDouble() : std::numeric_limits<double>::quiet_NaN();
    };
    const auto showUnmeasured = [labels, proxies, absolute, valueOf] {
        const QString notMeasured = QCoreApplication::translate("CmdDlgConnectChecker", "not measured");
        const bool nothing = std::isnan(valueOf(proxies[0]));
        const double flat = valueOf(absolute);
        for (int k = 0; k < 4; ++k) {
            if (!std::isnan(valueOf(proxies[k]))) continue;
            if (nothing) {
                labels[k]->setText(k == 0 ? notMeasured : QString());
                labels[k]->setToolTip(notMeasured);
            } else if (k == 2 && std::isfinite(flat)) {
                // In the application's locale, as the dialog's fields.
                QLocale locale;
                locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
                const QString text = locale.toString(flat, 'g', 2) + QStringLiteral(" /mm");
                labels[k]->setText(text);
                labels[k]->setToolTip(text);
            }
        }
    };
    for (ParUiValueQtProxy* proxy : {proxies[0], proxies[1], proxies[2], proxies[3], absolute}) {
        connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), this, showUnmeasured);
    }
    showUnmeasured();

    bind.spin(u"G0Tolerance", f.spinBoxG0Tolerance);
    bind.spin(u"G1Tolerance", f.spinBoxG1Tolerance);
    bind.spin(u"G2Tolerance", f.spinBoxG2Tolerance);
    bind.spin(u"G3Tolerance", f.spinBoxG3Tolerance);
    // A command: each click inverts the value, and the controller fetches
    // the global tolerances on the change.
    bind.click(u"GetTolerances", f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgConnectChecker::~CmdDlgConnectChecker() { delete m_form; }
