// How a command starts a new feature's operator: the operator makes a new
// parameter list, which the command's list cell and the operator then both
// hold (the dialog definition reads the list through the cell).
#pragma once

#include "framework/HevKrParList.h"
#include "model/features/HevKrBuildOperator.h"

inline void RynGiveNewParameterList(HevKrBuildOperator& op, HevKrRefPtr<HevKrParList>& cell) {
    HevKrRefPtr<HevKrParList> list;
    op.CreateParameterList(list);
    cell = list;
    op.SetParameterList(cell);
}
