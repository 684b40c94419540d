// The position handle's two directions: a typed value moves the handle (and
// is stored again only when it moved, except for the kinds that carry more
// than a point), and an edit writes the position, letting go of the object
// the value followed when the user holds Ctrl.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DPositionHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"

namespace {

struct PositionHandleDialog {
    explicit PositionHandleDialog(int kind, int referenceKind = 0) {
        // A recording host side keeps the handle's frame.
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Position"), kind, true, false, false, referenceKind);
        if (kind == HevKrParKindFrame) {
            value->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});  // normal, X axis, origin
        } else {
            value->SetDoubles({0.0, 0.0, 0.0});
        }
        group->AddParameter(value);
        tool->Bind(group.Get());
        handle = HevKrMakeRef<HevKrUI3DPositionHandle>(tool.Get(), HevKrString("Position"), nullptr,
                                                        HevKrWString(u"Position"), false, true, false);
        handle->UpdateFromValue(value.Get());
    }
    ~PositionHandleDialog() {
        tool->Disconnect();
        HevKrUI3DHandle::SetHostMaker(nullptr);
    }
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParUIValue> value;
    HevKrRefPtr<HevKrUI3DTool> tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    HevKrRefPtr<HevKrUI3DPositionHandle> handle;
};

double PositionHandleGap(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

TEST(PositionHandle, ATinyTypedMoveIsStoredAgainOnlyForKindsCarryingMoreThanAPoint) {
    struct Row {
        int kind;
        bool storedAgain;
    };
    for (const Row& row : {Row{HevKrParKindPoint, false}, Row{HevKrParKindFrame, true}}) {
        PositionHandleDialog d(row.kind);
        const Krx3DPoint tiny(0.0005, 0.0, 0.0);
        if (row.kind == HevKrParKindFrame) {
            d.value->SetDoubles({0, 0, 1, 1, 0, 0, tiny.GetX(), 0, 0});
        } else {
            d.value->SetDoubles({tiny.GetX(), 0, 0});
        }
        d.handle->UpdateFromValue(d.value.Get());
        EXPECT_EQ(PositionHandleGap(d.handle->GetPosition(), tiny), 0.0) << row.kind;
        EXPECT_EQ(PositionHandleGap(d.handle->GetStoredPosition(), tiny) == 0.0, row.storedAgain) << row.kind;

        // A move beyond the tolerance is stored for every kind.
        const Krx3DPoint far(0.5, -2.0, 1.0);
        if (row.kind == HevKrParKindFrame) {
            d.value->SetDoubles({0, 0, 1, 1, 0, 0, far.GetX(), far.GetY(), far.GetZ()});
        } else {
            d.value->SetDoubles({far.GetX(), far.GetY(), far.GetZ()});
        }
        d.handle->UpdateFromValue(d.value.Get());
        EXPECT_EQ(PositionHandleGap(d.handle->GetStoredPosition(), far), 0.0) << row.kind;
    }
}

TEST(PositionHandle, AFrameValueGivesTheHandleItsAxesAtThePosition) {
    PositionHandleDialog d(HevKrParKindFrame);
    // Normal along world X, X axis along world Y, at (1, 2, 3).
    d.value->SetDoubles({1, 0, 0, 0, 1, 0, 1, 2, 3});
    d.handle->UpdateFromValue(d.value.Get());
    ASSERT_TRUE(d.handle->HasOwnFrame());
    Krx3DAxis frame;
    d.handle->GetAxis(frame);
    Krx3DPoint o;
    Krx3DVector x, y, z;
    frame.GetOrigin(o);
    frame.GetAxes(x, y, z);
    EXPECT_EQ(PositionHandleGap(o, Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_LT((z - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    EXPECT_LT((x - Krx3DVector(0, 1, 0)).Length(), 1e-15);
    EXPECT_NEAR(x.Cross(y).Dot(z), 1.0, 1e-15);
}

TEST(PositionHandle, AnEditWritesTheFramesOriginWithOrWithoutCtrlForEveryReferenceKind) {
    // 1: a curve; 8: a point object. No object is found under a position in
    // this system, and a value without a datum cannot be bound: what the
    // edit must do in every case is write and store the position.
    for (int referenceKind : {0, 1, 8}) {
        for (int modifiers : {0, 1}) {
            PositionHandleDialog d(HevKrParKindPoint, referenceKind);
            d.handle->SetAxis(Krx3DAxis(Krx3DPoint(4, 5, 6)));
            HevKrUI3DEditState edit;
            edit.state = 2;
            edit.modifiers = modifiers;
            d.handle->NotifyEditState(edit);
            EXPECT_EQ(d.value->GetDoubles(), (std::vector<double>{4, 5, 6})) << referenceKind << " " << modifiers;
            EXPECT_EQ(PositionHandleGap(d.handle->GetStoredPosition(), Krx3DPoint(4, 5, 6)), 0.0);
            EXPECT_FALSE(d.handle->IsOnObject());
        }
    }
}

TEST(PositionHandle, HidingThePositionSettingHidesTheWholeTool) {
    PositionHandleDialog d(HevKrParKindPoint);
    d.tool->Show(true);
    d.value->SetVisible(false);
    d.handle->UpdateVisible(d.value.Get());
    EXPECT_FALSE(d.tool->IsVisible());
    d.value->SetVisible(true);
    d.handle->UpdateVisible(d.value.Get());
    EXPECT_TRUE(d.tool->IsVisible());
}

}  // namespace
