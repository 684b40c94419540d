#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSubFeatIterator.h"
#include "platform/host/document/rhinoSdk.h"

#include <gtest/gtest.h>

namespace {

TEST(SubFeatIteratorTest, TheHostHasNoSubFeatures) {
    CRhinoDoc* doc = zh::App::NewDocument();
    CRhinoObject* point = doc->AddPointObject(ON_3dPoint(1, 2, 3));
    ASSERT_NE(point, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> object = HevKrFeatureInfo::FromObject(point);

    HevKrSubFeatIterator iterator(*object);
    HevKrFeatureInfo element;
    EXPECT_FALSE(iterator.Next(element));
    EXPECT_FALSE(element.IsValid());

    // The given reference stays as it was.
    HevKrFeatureInfo kept(*object);
    EXPECT_FALSE(iterator.Next(kept));
    EXPECT_TRUE(kept == *object);
}

TEST(SubFeatIteratorTest, EmptyReferencesEndAtOnce) {
    HevKrFeatureInfo empty;
    HevKrSubFeatIterator overEmpty(empty);
    HevKrFeatureInfo element;
    EXPECT_FALSE(overEmpty.Next(element));

    HevKrFeatureInfo withoutImpl(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    HevKrSubFeatIterator overNone(withoutImpl);
    EXPECT_FALSE(overNone.Next(element));
    EXPECT_FALSE(overEmpty.Next(withoutImpl));
}

}  // namespace
