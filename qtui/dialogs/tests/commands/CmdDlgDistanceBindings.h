// The distance dialog's one binding and the items of its combo box as value
// and text, written out by hand. Kept apart so the table can be checked
// against the real group "RynDistance" once its controller exists, as well
// as against a group made in a test.
#pragma once

#include <utility>
#include <vector>

#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"

namespace QtDialogCommandTest {

inline const std::vector<DialogBinding>& DistanceBindings()
{
    static const std::vector<DialogBinding> table = {
        {u"DistanceType", "comboBoxType", BindingNeed::Int},
    };
    return table;
}

// The items of "comboBoxType": value and text.
inline const std::vector<std::pair<int, const char*>>& DistanceTypeItems()
{
    static const std::vector<std::pair<int, const char*>> items = {{0, "2 Points"}, {1, "Point + Object"}};
    return items;
}

}  // namespace QtDialogCommandTest
