/*
 * Checks that each GetCurrent call returns a separate wrapper with a separate implementation,
 * while the wrappers still compare as the same document because both refer to the active
 * CRhinoDoc. It also pins the answers of a wrapper whose implementation, or the document behind
 * it, is null.
 */
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdk.h"

#include <gtest/gtest.h>

namespace {

TEST(PartDocumentTest, CurrentIsANewHandleOverTheActiveDocument) {
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrRefPtr<HevKrPartDocument> first = HevKrPartDocument::GetCurrent();
    HevKrRefPtr<HevKrPartDocument> second = HevKrPartDocument::GetCurrent();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first->GetImpl(), second->GetImpl());
    ASSERT_NE(first->GetImpl(), nullptr);
    EXPECT_EQ(first->GetImpl()->GetDocument(), doc);
    EXPECT_EQ(first->GetImpl()->GetDocument(), RhinoApp().ActiveDoc());
    EXPECT_TRUE(first->IsSameDocument(second.Get()));
    EXPECT_FALSE(first->IsOtherDocument(second.Get()));

    // The model name, narrowed.
    const ON_wString& model = doc->ModelName();
    const HevKrString name = first->GetName();
    ASSERT_EQ(name.GetLength(), model.Length());
    // The asserted equal lengths keep the index inside both strings.
    for (int i = 0; i < model.Length(); ++i) {
        EXPECT_EQ(static_cast<char16_t>(name.GetData()[i]), model[i]);
    }
}

TEST(PartDocumentTest, WithoutImplementationOrDocument) {
    HevKrPartDocument none(static_cast<HevKrPartDocumentImpl*>(nullptr));
    EXPECT_EQ(none.GetImpl(), nullptr);
    EXPECT_EQ(none.GetName().GetLength(), 0);
    EXPECT_FALSE(none.IsSameDocument(HevKrPartDocument::GetCurrent().Get()));
    // A wrapper without implementation matches nothing, not even a null argument, whereas two
    // wrappers whose implementations hold no document count as the same below.
    EXPECT_FALSE(none.IsSameDocument(nullptr));

    // An implementation without document: an empty name; two such are the same.
    HevKrPartDocument a(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr));
    HevKrPartDocument b(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr));
    EXPECT_EQ(a.GetName().GetLength(), 0);
    EXPECT_TRUE(a.IsSameDocument(&b));
}

}  // namespace
