// Makes the 3D tools a dialog definition lists among its builder elements:
// the action, tension, selection, plane and order tools, bound to the
// group's values by name, under the dialog's element root. Rows of other
// classes are made by their definitions or not yet at all (the tension tool
// of a tool array, which the array clones).
#pragma once

#include <string>
#include <vector>

#include "interaction/dialogs/RynFilletDlg.h"

class HevKrUIList;

// The tools made, in the rows' order.
std::vector<HevKrRefPtr<HevKrUIBase>> RynMakeDialogTools(HevKrUIList& root,
                                                         const std::vector<RynBuilderElement>& elements,
                                                         const std::string& messageTable);
