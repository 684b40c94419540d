/*
 * Fills a form with a single combo box and binds its choice to one integer parameter during
 * construction.
 */
#include "qtui/dialogs/CmdDlgDistance.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgDistance.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDistance", CmdDlgDistance);

using namespace ZorUiQt;

CmdDlgDistance::CmdDlgDistance(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgDistance)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    // The binder is a temporary that lasts only for this statement. The numbers are the stored
    // values: 0 selects "2 Points" and 1 selects "Point + Object".
    CmdDlgBinder(find, this).combo(u"DistanceType", m_form->comboBoxType, {{0, "2 Points"}, {1, "Point + Object"}});
    adjustSize();
}

CmdDlgDistance::~CmdDlgDistance() { delete m_form; }
