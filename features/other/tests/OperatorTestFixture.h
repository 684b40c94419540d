// Test support of the feature operators: a fresh stand-in document and a
// fresh operator of the type, with its own parameter list, for each test,
// and the operator's inputs set by name.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <gtest/gtest.h>

namespace operator_test_support {

template <class Op>
class OperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        Fresh();
    }
    void TearDown() override { op.Reset(); }

    // The messages cleared, and a new operator with a new list.
    void Fresh() {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<Op>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }

    HevKrFeatureInput* Input(const char16_t* name) { return HevKrFindFeatureInput(op->GetParameterList(), name); }
    // The input references the whole object alone.
    void SetInput(const char16_t* name, const CRhinoObject* object) {
        Input(name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    HevKrRefPtr<Op> op;
};

}  // namespace operator_test_support
