// The display properties of a feature's host object: visibility read and
// set through the host document, the fixed answers of the other
// properties, and nothing without a host object.
#include <gtest/gtest.h>

#include "host/services/HevKrSpecialMaterialImpl.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

TEST(FeatDispProperties, VisibilityGoesThroughTheDocumentEvenWhenUnchanged) {
    zh::App::NewDocument();
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    CRhinoObject* object = doc->AddPointObject(ON_3dPoint(1, 2, 3));
    ASSERT_NE(object, nullptr);
    HevKrInstallShadingHost();
    const auto properties = HevKrMakeRef<HevKrFeatDispProperties>(HevKrFeatureInfo::FromObject(object));
    bool visible = false;
    ASSERT_TRUE(properties->GetVisible(visible));
    EXPECT_TRUE(visible);
    doc->SetModifiedFlag(false);
    // The same visibility: the document still takes the change.
    EXPECT_TRUE(properties->SetVisible(true));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(object->Attributes().IsVisible());
    EXPECT_TRUE(properties->SetVisible(false));
    EXPECT_FALSE(object->Attributes().IsVisible());
    ASSERT_TRUE(properties->GetVisible(visible));
    EXPECT_FALSE(visible);
    // The other properties answer fixed values and change nothing.
    int value = 42;
    EXPECT_FALSE(properties->GetDisplayValue(value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(properties->SetDisplayValue(1, 2, 3));
    EXPECT_TRUE(properties->TakeFrom(*properties));
    EXPECT_FALSE(object->Attributes().IsVisible());

    // Without a host object: false, the out value untouched, no change.
    const auto none = HevKrMakeRef<HevKrFeatDispProperties>(HevKrRefPtr<HevKrFeatureInfo>());
    visible = true;
    EXPECT_FALSE(none->GetVisible(visible));
    EXPECT_TRUE(visible);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(none->SetVisible(true));
    EXPECT_FALSE(doc->IsModified());
    // An object that left the document has no host object any more.
    const auto gone = HevKrMakeRef<HevKrFeatDispProperties>(HevKrFeatureInfo::FromObject(object));
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(object)));
    EXPECT_FALSE(gone->SetVisible(true));
    HevKrUninstallShadingHost();
}

}  // namespace
