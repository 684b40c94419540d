#include "qtui/dialogs/CmdDlgOffset.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgOffset.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgOffset", CmdDlgOffset);

using namespace ZorUiQt;

CmdDlgOffset::CmdDlgOffset(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgOffset)
{
    setUpContent(*m_form);

    Ui::CmdDlgOffset& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxGeometry, this);
    bind.spin(u"Offset", f.doubleSpinBoxOffset);
    bind.check(u"Tolerance", f.checkButtonTolerance);
    bind.spin(u"MaxTolerance", f.doubleSpinBoxTolerance);
    bindSpinBox(bind.proxy(u"MaxOrder", K::Int, {f.spinBoxMaxOrder}), f.spinBoxMaxOrder);
    bind.check(u"ModifyInput", f.checkButtonMove);
    for (const char16_t* name : {u"MinDistance", u"MaxDistance"}) {
        ZorLabel* distance = f.resultFrame->addResult(name);
        bindLabelNumber(bind.proxy(name, K::Double, {distance}), distance);
    }

    // The distances are kept bound, but the frame is not shown.
    f.resultFrame->hide();
    adjustSize();
}

CmdDlgOffset::~CmdDlgOffset() { delete m_form; }
