#include "qtui/dialogs/CmdDlgMorphing.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgMorphing.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgMorphing", CmdDlgMorphing);

using namespace ZorUiQt;

CmdDlgMorphing::CmdDlgMorphing(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgMorphing)
{
    setUpContent(*m_form);

    Ui::CmdDlgMorphing& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Geometry", f.selectionBoxInput, this);
    bind.check(u"KeepRadii", f.checkButtonKeepRadii);
    bind.check(u"ModifyInput", f.checkButtonMove);
    bind.combo(u"ModifyType", f.comboBoxMove, {{0, "Pure Inputs"}, {1, "Including Parents"}});
    find.selection(u"AnaGeometry", f.selectionBoxReference, this);
    find.selection(u"RefGeometry", f.selectionBoxTarget, this);
    // Three independent switches, each the face of its own parameter.
    bind.check(u"XType", f.checkButtonDirectionX);
    bind.check(u"YType", f.checkButtonDirectionY);
    bind.check(u"ZType", f.checkButtonDirectionZ);
    bind.check(u"SwitchUV", f.checkButtonSwitchUV);
    find.selection(u"AnaGeoGuide", f.selectionBoxMappingReference, this);
    find.selection(u"RefGeoGuide", f.selectionBoxMappingTarget, this);
    // Plain check boxes: no parameter help.
    bindPlainCheckBox(find.value(u"Translate", CmdDlgKind::Bool, {f.checkButtonTranslate}), this,
                      f.checkButtonTranslate);
    bindPlainCheckBox(find.value(u"Transform", CmdDlgKind::Bool, {f.checkButtonTransform}), this,
                      f.checkButtonTransform);
}

CmdDlgMorphing::~CmdDlgMorphing() { delete m_form; }
