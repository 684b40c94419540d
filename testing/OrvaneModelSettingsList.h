// The parameter list of the test model operator, shared by the model-access
// tests and the transaction benchmark: the copy operator's list with a
// handful of settings a modelling command keeps or an undo restores, and a
// two-element matching array. Free of the test framework, so that benchmarks
// can build it too.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneTestFeatures.h"

#include <cstdint>
#include <vector>

namespace ModelAccessTest {

// The copy operator's list with a double "Weight" (1), the text "Label", the
// kept "SmoothTolerance" (0.01) and "ConvertMaxOrder" (6), the fix-rows
// vector, the undo-redo toggle (false) and "MatchingParArray" of two elements
// ("MatchContinuity", "MatchWeight").
inline HevKrRefPtr<HevKrParList> MakeModelSettingsList(const char16_t* label,
                                                       const std::vector<std::int32_t>& fixRows) {
    FeatureTreeTest::CopyOperator base;
    HevKrRefPtr<HevKrParList> list(base.GetParameterList());
    auto add = [&list](const char16_t* name, int kind) {
        auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind);
        list->AddParameter(value);
        return value;
    };
    add(u"Weight", HevKrParKindDouble)->SetDouble(1.0);
    add(u"Label", HevKrParKindWString)->SetWString(HevKrWString(label));
    add(u"SmoothTolerance", HevKrParKindDouble)->SetDouble(0.01);
    add(u"ConvertMaxOrder", HevKrParKindInt)->SetInt(6);
    add(u"NurbsSrfFixRows", HevKrParKindInts)->SetInts(fixRows);
    add(u"UndoRedoToggle", HevKrParKindBool)->SetBool(false);
    auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Matching"));
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"MatchContinuity"), HevKrParKindInt));
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"MatchWeight"), HevKrParKindDouble));
    auto array = HevKrMakeRef<HevKrParArray>(HevKrWString(u"MatchingParArray"), HevKrRefPtr<HevKrParBase>(prototype),
                                             true, 0);
    list->AddParameter(array);
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    return list;
}

}  // namespace ModelAccessTest
