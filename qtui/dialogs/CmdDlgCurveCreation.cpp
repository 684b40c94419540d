/*
 * Sets up two dialogs that share most of their parameters. Each constructor fills its form,
 * creates a lookup and runs the same binding template; the first one binds "Order" beforehand.
 */
#include "qtui/dialogs/CmdDlgCurveCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

#include "ui_CmdDlgCurveCreation.h"
#include "ui_CmdDlgCurveCreationCv.h"
ZOR_REGISTER_UI_DIALOG("CmdDlgCurveCreation", CmdDlgCurveCreation);
ZOR_REGISTER_UI_DIALOG("CmdDlgCurveCreationCv", CmdDlgCurveCreationCv);

using namespace ZorUiQt;

namespace {

// The bindings both dialogs make, in the order they make them, after the
// order the curve through points binds first.
template <class Form>
void bindCurveCreation(Form& f, CmdDlgParameterLookup& find, QWidget* dialog)
{
    // The form type is a template parameter because the two generated form classes have no common
    // base. A form passed in must have widgets with these five member names, or the template does
    // not compile.
    const CmdDlgBinder binder(find, dialog);
    binder.check(u"Extrude", f.checkButtonExtrude);
    binder.spin(u"Length", f.doubleSpinBoxLength);
    binder.check(u"Repeat", f.checkButtonRepeat);
    binder.toggle(u"Connect", f.checkButtonConnect);
    binder.toggle(u"Lines", f.checkButtonLines);
}

}  // namespace

CmdDlgCurveCreation::CmdDlgCurveCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgCurveCreation)
{
    setUpContent(*m_form);
    CmdDlgParameterLookup find(objectName(), description);
    // No range of its own: "Order" gives it.
    bindSpinBox(new ParUiValueQtProxy(find.value(u"Order", CmdDlgKind::Int, {m_form->spinBoxOrder}), this),
                m_form->spinBoxOrder);
    // Runs after "Order" is bound, and uses the same lookup, so all names of this dialog are
    // resolved through one object.
    bindCurveCreation(*m_form, find, this);
    adjustSize();
}

CmdDlgCurveCreation::~CmdDlgCurveCreation() { delete m_form; }

CmdDlgCurveCreationCv::CmdDlgCurveCreationCv(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent),
      m_form(new Ui::CmdDlgCurveCreationCv)
{
    setUpContent(*m_form);
    CmdDlgParameterLookup find(objectName(), description);
    // This form goes straight to the shared bindings. A parameter added to the template appears in
    // both dialogs, so one meant for a single dialog belongs in that dialog's constructor.
    bindCurveCreation(*m_form, find, this);
    adjustSize();
}

CmdDlgCurveCreationCv::~CmdDlgCurveCreationCv() { delete m_form; }
