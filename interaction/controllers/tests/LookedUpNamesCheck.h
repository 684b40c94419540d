// Every name a controller lists as reached by name is in its group with the
// kind it is used as; a colour (three ints) holds three values.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "framework/HevKrParValue.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "model/parameters/HevKrParUI.h"

inline void ExpectLookedUpNamesIn(HevKrParUI& group, const std::vector<RynLookedUpName>& names) {
    for (const RynLookedUpName& looked : names) {
        const std::string name = QString::fromUtf16(looked.name).toStdString();
        HevKrRefPtr<HevKrParBase> found = group.FindParameter(HevKrWString(looked.name));
        ASSERT_TRUE(found) << "the group has no value named " << name;
        EXPECT_EQ(found->GetKind(), looked.kind) << name;
        if (looked.kind == HevKrParKindInts) {
            auto* value = dynamic_cast<HevKrParValue*>(found.Get());
            ASSERT_NE(value, nullptr) << name;
            EXPECT_EQ(value->GetCount(), 3) << name;
        }
    }
}
