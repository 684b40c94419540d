#include "qtui/dialogs/CmdDlgBlendCurve.h"

#include <QGroupBox>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgBlendCurve.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgBlendCurve", CmdDlgBlendCurve);

using namespace ZorUiQt;

namespace {

// A widget inside a checkable group box stays disabled while the box is
// unchecked, also when its own parameter enables it (the binding enables
// it after the box disabled it, and the controller may enable it later).
// The widget is disabled the way the box disables its children, so checking
// the box enables it again.
void keepInsideCheckedBox(QGroupBox* box, ParUiValueQtProxy* proxy, QWidget* widget)
{
    const auto follow = [box, widget] {
        if (!box->isCheckable() || box->isChecked() || !widget->isEnabled()) return;
        widget->setEnabled(false);
        widget->setAttribute(Qt::WA_ForceDisabled, false);
    };
    QObject::connect(proxy, &ParUiValueQtProxy::setWidgetEnabled, widget, follow);
    follow();
}

}  // namespace

CmdDlgBlendCurve::CmdDlgBlendCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgBlendCurve)
{
    setUpContent(*m_form);

    Ui::CmdDlgBlendCurve& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    find.selection(u"BlendCrvInput1", f.selectionBoxCurve1, this);
    find.selection(u"BlendCrvInput2", f.selectionBoxCurve2, this);
    find.selection(u"Support1Input", f.selectionBoxSupport, this);
    bindToolButtonToggle(find.value(u"TrimBlendCrv1", K::Bool, {f.toolButtonTrimCurve1}), this,
                         f.toolButtonTrimCurve1);
    bindToolButtonToggle(find.value(u"TrimBlendCrv2", K::Bool, {f.toolButtonTrimCurve2}), this,
                         f.toolButtonTrimCurve2);
    bindToolButtonToggle(find.value(u"IndividualContinuities", K::Bool, {f.toolButtonIndividualContinuities}), this,
                         f.toolButtonIndividualContinuities);
    bindContinuityButtons(proxyOn(u"BlendCrvEdgeCond1", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"BlendCrvEdgeCond2", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    bindDoubleSpinBox(proxyOn(u"TensionFactor1", K::Double, {f.spinBoxTension1}), f.spinBoxTension1);
    bindDoubleSpinBox(proxyOn(u"TensionFactor2", K::Double, {f.spinBoxTension2}), f.spinBoxTension2);

    // The group box's check is the parameter; unchecked, the box disables
    // the overcrowning widgets inside it, as a checkable group box does. It
    // carries no help of its own.
    QGroupBox* overcrowning = f.groupBoxOvercrowning;
    ParUiValueQtProxy* checked = proxyOn(u"OvercrowningChecked", K::Bool, {overcrowning});
    connect(overcrowning, &QGroupBox::toggled, checked, qOverload<bool>(&ParUiValueQtProxy::setValue));
    connect(checked, qOverload<bool>(&ParUiValueQtProxy::valueChanged), overcrowning, &QGroupBox::setChecked);
    checked->connectWidgetState(overcrowning);
    overcrowning->setCheckable(true);
    checked->updateWidget();

    ParUiValueQtProxy* length = proxyOn(u"OvercrowningLength", K::Double, {f.spinBoxOvercrowningValue});
    bindDoubleSpinBox(length, f.spinBoxOvercrowningValue);
    ParUiValueQtProxy* invert = bindClickToToggle(
        find.value(u"OvercrowningInvert", K::Bool, {f.buttonOvercrowningSwtichValue}), this,
        f.buttonOvercrowningSwtichValue);
    addCmdDlgComboItems(*metaObject(), f.comboBoxOvercrowningType, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    ParUiValueQtProxy* type = bindComboBoxInt(find.value(u"OvercrowningType", K::Int, {f.comboBoxOvercrowningType}),
                                              this, f.comboBoxOvercrowningType);
    keepInsideCheckedBox(overcrowning, length, f.spinBoxOvercrowningValue);
    keepInsideCheckedBox(overcrowning, invert, f.buttonOvercrowningSwtichValue);
    keepInsideCheckedBox(overcrowning, type, f.comboBoxOvercrowningType);
}

CmdDlgBlendCurve::~CmdDlgBlendCurve() { delete m_form; }
