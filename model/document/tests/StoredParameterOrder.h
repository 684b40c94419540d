// A check shared by the tests of operators that declare their template
// themselves: the named parameters stand in the list in the given order, each
// of its kind and stored with the document.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"

#include <gtest/gtest.h>

#include <vector>

struct ExpectedParameter {
    const char16_t* name;
    int kind;
};

// Call through ASSERT_NO_FATAL_FAILURE: a missing name ends the check.
inline void ExpectStoredParametersInOrder(const HevKrParList& list, const std::vector<ExpectedParameter>& expected) {
    int previous = -1;
    for (const ExpectedParameter& e : expected) {
        int position = -1;
        for (int i = 0; i < list.GetChildCount(); ++i) {
            if (list.GetChildAt(i)->GetName() == HevKrWString(e.name)) {
                position = i;
                break;
            }
        }
        ASSERT_GE(position, 0) << HevKrString(HevKrWString(e.name)).ToStdString();
        EXPECT_GT(position, previous);
        previous = position;
        const HevKrParBase* parameter = list.GetChildAt(position);
        EXPECT_EQ(parameter->GetKind(), e.kind);
        EXPECT_NE(parameter->GetPersistMode(), 0);
    }
}
