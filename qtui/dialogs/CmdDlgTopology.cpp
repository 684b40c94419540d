/*
 * Connects the switches, limits and result labels of a topology check to their parameters. Each of
 * the limit checks follows one pattern: a switch, a limit or type, and a label that shows a text
 * coming back through a proxy. Two local helpers carry the repeated parts, one for whole-number
 * limits and one for result labels, and the result helper passes each text through ShownCount()
 * before it is seen.
 */
#include "qtui/dialogs/CmdDlgTopology.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgTopology.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTopology", CmdDlgTopology);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
namespace {

// A count as the dialog shows it: "NN", the count of a check that is off,
// as a dash.
QString ShownCount(const QString& value)
{
    // The match is exact, so "NN" becomes the dash while "12", "0" or an empty text pass through
    // unchanged.
    return value == QLatin1String("NN") ? QString::fromUtf8("\xE2\x80\x93") : value;
}

}  // namespace

CmdDlgTopology::CmdDlgTopology(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgTopology)
{
    setUpContent(*m_form);

    Ui::CmdDlgTopology& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto count = [&bind](const char16_t* name, ZorSpinBox* box) {
        bindSpinBox(bind.proxy(name, K::Int, {box}), box);
    };
    // The count as the controller writes it; a switched-off check holds
    // "NN", which shows as a dash (the value stays as it is).
    const auto result = [&bind](const char16_t* name, ZorLabel* label) {
        ParUiValueQtProxy* proxy = bind.proxy(name, K::Text, {label});
        // Called ahead of the connect below on purpose: Qt runs slots in the order they were
        // connected, so the mapped text is written after whatever a connection made here writes.
        bindTextLabel(proxy, label);
        // Without a proxy there is no signal to follow, and connect and updateWidget would work on
        // a null pointer.
        if (!proxy) return;
        // The label is the context object, so the connection ends with the label and the captured
        // pointer is not used after it.
        QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), label,
                         [label](const QString& v) { label->setText(ShownCount(v)); });
        // Refreshes once the mapping is connected; otherwise a label already reading "NN" could
        // keep that text until the next change.
        proxy->updateWidget();
    };

    find.selection(u"Input", f.selectionBoxInput, this);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    bind.check(u"Hidden", f.checkButtonHidden);
    bind.check(u"Order", f.checkButtonOrder);
    count(u"MaxOrder", f.spinBoxMaxOrder);
    result(u"InvalidOrder", f.labelInvalidOrder);
    bind.check(u"Segments", f.checkButtonSegments);
    count(u"MaxSegments", f.spinBoxMaxSegments);
    result(u"InvalidSegments", f.labelInvalidSegments);
    bind.check(u"Edges", f.checkButtonEdges);
    // Goes through spin and not count, because count looks its parameter up as an Int.
    bind.spin(u"MinEdges", f.spinBoxMinEdges);
    result(u"InvalidEdges", f.labelInvalidEdges);
    bind.check(u"Area", f.checkButtonArea);
    bind.spin(u"MinArea", f.spinBoxMinArea);
    result(u"InvalidArea", f.labelInvalidArea);
    bind.check(u"Doubles", f.checkButtonDoubles);
    // Each pair is the parameter value and its text, so a value of 1 shows "All".
    bind.combo(u"TypeDoubles", f.comboBoxTypeDoubles, {{0, "Identical"}, {1, "All"}});
    result(u"InvalidDoubles", f.labelInvalidDoubles);
    bind.check(u"Curves", f.checkButtonCurves);
    bind.check(u"Surfaces", f.checkButtonSurfaces);
    adjustSize();
}

CmdDlgTopology::~CmdDlgTopology() { delete m_form; }
