// The poly tool lets go of everything it made: once the tool and its dialog
// list are disconnected and released, the polygon drawable of its point handle is held by
// nobody else (its group drawable no longer holds it as its parent) and has
// left the process-wide list of polygons.
#include <gtest/gtest.h>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/tools/HevKrUIBase.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace {

bool PolyLifetimeRegistered(const HevKrUI3DPolyHandleRep* rep) {
    for (const auto& p : HevKrUI3DPolyHandleRep::RegisteredPolygons()) {
        if (p.Get() == rep) {
            return true;
        }
    }
    return false;
}

TEST(PolyToolLifetime, ReleasingTheToolLeavesItsPolygonDrawableHeldOnlyByTheTest) {
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined polygon" : "curve polygon");
        HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        HevKrRefPtr<HevKrUI3DPolyTool> tool =
            HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, joined);
        root->AddChild(tool.Get());
        tool->SetPoints({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 1, 1), Krx3DPoint(5, 0, 0)});
        ASSERT_NE(tool->GetPolyHandle(), nullptr);
        HevKrRefPtr<HevKrUI3DPolyHandleRep> rep(tool->GetPolyHandle()->GetPolyRep());
        ASSERT_TRUE(rep);
        EXPECT_TRUE(PolyLifetimeRegistered(rep.Get()));

        tool->Disconnect();
        root->Disconnect();
        tool.Reset();
        root.Reset();
        EXPECT_FALSE(PolyLifetimeRegistered(rep.Get()));
        EXPECT_EQ(rep->GetRefCount(), 1) << "something the tool made still holds the polygon drawable";
    }
}

}  // namespace
