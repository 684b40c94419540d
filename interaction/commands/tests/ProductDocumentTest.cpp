// The host's one product: any two product handles are the same product, and
// it holds every real object.
#include <gtest/gtest.h>

#include "interaction/commands/HevKrProductDocument.h"
#include "model/document/HevKrFeatureInfo.h"

namespace {

// Checks product identity and containment on handles that each wrap a newly made implementation,
// so equality cannot come from a shared pointer, and sets them against handles wrapping null.
HevKrProductDocument MakeProduct() {
    return HevKrProductDocument(HevKrMakeRef<HevKrProductDocumentImpl>());
}

TEST(ProductDocument, AnyTwoHandlesAreTheSameProduct) {
    const HevKrProductDocument a = MakeProduct();
    const HevKrProductDocument b = MakeProduct();
    EXPECT_TRUE(a.IsSameAs(b));
    EXPECT_FALSE(a.Differs(b));
    EXPECT_EQ(a.GetName().GetLength(), 0);
    // A handle on a null implementation is the exception: it differs from a real product, yet is
    // the same as itself.
    const HevKrProductDocument none{HevKrRefPtr<HevKrProductDocumentImpl>()};
    EXPECT_TRUE(a.Differs(none));
    EXPECT_TRUE(none.IsSameAs(none));
}

TEST(ProductDocument, HoldsEveryRealObject) {
    const HevKrProductDocument product = MakeProduct();
    // A null object is refused even by a real product.
    EXPECT_FALSE(product.Contains(HevKrRefPtr<HevKrFeatureInfo>(), 0, 0));
    const HevKrRefPtr<HevKrFeatureInfo> object =
        HevKrMakeRef<HevKrFeatureInfo>(HevKrMakeRef<HevKrFeatureInfoImpl>());
    EXPECT_TRUE(product.Contains(object, 0, 0));
    // The object accepted above is refused here, so both sides must be non-null.
    const HevKrProductDocument none{HevKrRefPtr<HevKrProductDocumentImpl>()};
    EXPECT_FALSE(none.Contains(object, 0, 0));
}

}  // namespace
