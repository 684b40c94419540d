/*
 * Ties the section form to its parameters in one pass of the constructor. A single binder handles
 * switches, numbers, clicks and combo boxes, while the reference pick list goes through the lookup
 * itself. Nothing is computed here.
 */
#include "qtui/dialogs/CmdDlgDynSection.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgDynSection.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDynSection", CmdDlgDynSection);

using namespace ZorUiQt;

CmdDlgDynSection::CmdDlgDynSection(const HevKrUiDlgDescription* description,
                                   HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgDynSection)
{
    setUpContent(*m_form);

    Ui::CmdDlgDynSection& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    // The axis buttons are three separate boolean parameters, not one integer choice as with radio
    // buttons. Nothing in this dialog makes them exclude one another.
    bind.check(u"XType", f.checkButtonSectionX);
    bind.check(u"YType", f.checkButtonSectionY);
    bind.check(u"ZType", f.checkButtonSectionZ);
    bind.spin(u"ScalingFactor", f.doubleSpinBoxScale);
    bind.check(u"ShowAddOn", f.checkButtonShow);
    bind.check(u"Invert", f.checkButtonInvert);
    bind.check(u"Clipping", f.checkButtonClipping);
    // The push buttons hold no value: each click toggles the boolean, and
    // the controller acts on the change.
    bind.click(u"SuggestScale", f.pushButtonAutoScale);
    bind.click(u"SaveDefinition", f.pushButtonSaveDefinition);
    // The items exist before the binding publishes the value, so the
    // current value selects its item at once.
    bind.combo(u"AddOnMode", f.comboBoxAddOnMode, {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}});
    // The number in each pair is what the parameter holds, independent of the position in the
    // list: a value of 2 shows "Regular". Entries may be moved, but their numbers must stay.
    bind.combo(u"DisplayMode", f.comboBoxDisplayMode, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});
    find.selection(u"SelectScanReference", f.selectionBoxReference, this);
    adjustSize();
}

CmdDlgDynSection::~CmdDlgDynSection() { delete m_form; }
