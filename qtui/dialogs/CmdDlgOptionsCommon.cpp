#include "qtui/dialogs/CmdDlgOptionsCommon.h"

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace ZorUiQt {

void CmdDlgOptionsGroups::bindTolerances(const CmdDlgBinder& bind)
{
    bind.spin(u"ToleranceG0", spinBoxTolG0);
    bind.spin(u"ToleranceG1", spinBoxTolG1);
    bind.spin(u"ToleranceG2", spinBoxTolG2);
    bind.spin(u"ToleranceG3", spinBoxTolG3);
    bind.spin(u"MinimumWidth", spinBoxTolWidth);
}

void CmdDlgOptionsGroups::bindSwitches(const CmdDlgBinder& bind)
{
    bind.check(u"BezierMode", checkButtonMethodsForceBezier);
    bind.check(u"Disassemble", checkButtonMethodsDisassemble);
    bind.check(u"MultipleSelection", checkButtonMethodsMultibleSelection);
    bind.check(u"AllApply", checkButtonAllApply);
    bind.check(u"Fading", checkButtonFading);
    bind.spin(u"FadingMinimum", spinBoxFading);
    bind.spin(u"GumballSize", doubleSpinBoxGumballSize);
}

}  // namespace ZorUiQt
