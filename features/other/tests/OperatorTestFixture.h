// Test support of the feature operators: a fresh stand-in document and a
// fresh operator of the type, with its own parameter list, for each test,
// the operator's inputs set by name, and the check of its template.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace operator_test_support {

// Gives the operator a new list of its template; that list.
inline HevKrRefPtr<HevKrParList> WithOwnList(HevKrBuildOperator& op) {
    HevKrRefPtr<HevKrParList> list;
    op.CreateParameterList(list);
    op.SetParameterList(list);
    return list;
}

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
        WithOwnList(*op);
    }

    HevKrFeatureInput* Input(const char16_t* name) { return HevKrFindFeatureInput(op->GetParameterList(), name); }
    // The input references the whole object alone.
    void SetInput(const char16_t* name, const CRhinoObject* object) {
        Input(name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    HevKrRefPtr<Op> op;
};

// The whole surface of the object's single face; empty when the object is
// no body of exactly one face.
inline HevKrRefPtr<KrxNurbsDiPar> SingleFaceSurface(const HevKrTopObject* object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) return HevKrRefPtr<KrxNurbsDiPar>();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1) return HevKrRefPtr<KrxNurbsDiPar>();
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces.front()->GetSurface(surface, true);
    return surface;
}

// A parameter an operator's template holds: its name, kind and persist mode.
struct TemplateRow {
    const char16_t* name;
    int kind;
    int persist;
};

// Every row's parameter is in the list with its kind and persist mode; each
// one missing is reported.
inline void ExpectTemplateRows(const HevKrParList& list, const std::vector<TemplateRow>& rows) {
    for (const TemplateRow& row : rows) {
        const std::string name = ToUtf8StdString(HevKrWString(row.name));
        HevKrRefPtr<HevKrParBase> found;
        list.FindChild(HevKrWString(row.name), found);
        EXPECT_TRUE(found) << name;
        if (!found) continue;
        EXPECT_EQ(found->GetKind(), row.kind) << name;
        EXPECT_EQ(found->GetPersistMode(), row.persist) << name;
    }
}

}  // namespace operator_test_support
