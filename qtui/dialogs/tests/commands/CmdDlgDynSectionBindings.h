// The binding table of the dynamic section dialog, written out by hand in
// the order the dialog binds: the rows and their check are those of the
// section dialog's table, over the same group "RynSection".
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgSectionBindings.h"

namespace SectionDialogTables {

inline std::vector<Row> DynSectionDialogRows()
{
    using B = Binding;
    return {
        {u"XType", "checkButtonSectionX", B::Check},
        {u"YType", "checkButtonSectionY", B::Check},
        {u"ZType", "checkButtonSectionZ", B::Check},
        {u"ScalingFactor", "doubleSpinBoxScale", B::Double},
        {u"ShowAddOn", "checkButtonShow", B::Check},
        {u"Invert", "checkButtonInvert", B::Check},
        {u"Clipping", "checkButtonClipping", B::Check},
        {u"SuggestScale", "pushButtonAutoScale", B::Command},
        {u"SaveDefinition", "pushButtonSaveDefinition", B::Command},
        {u"AddOnMode", "comboBoxAddOnMode", B::Combo},
        {u"DisplayMode", "comboBoxDisplayMode", B::Combo},
        {u"SelectScanReference", "selectionBoxReference", B::Selection},
    };
}

inline std::vector<ComboItems> DynSectionDialogCombos()
{
    return {{u"AddOnMode", "comboBoxAddOnMode", AddOnModeItems()},
            {u"DisplayMode", "comboBoxDisplayMode", DisplayModeItems()}};
}

}  // namespace SectionDialogTables
