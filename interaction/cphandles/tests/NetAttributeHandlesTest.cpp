// The net attribute handles under a stand-in control-net tool: each passes
// its parameter's values to the tool (an unknown law or coordinate mode
// passes the previous one again), the size handle writes the tool's counts
// back, and handles without a tool or without a parameter change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"

namespace {

// Records every call the handles make on their tool.
class AttrTestMeshTool : public HevKrUI3DTool, public HevKrUI3DMeshToolLink {
    HEVKR_DECLARE_CLASS(AttrTestMeshTool, HevKrUI3DTool)
    AttrTestMeshTool() : HevKrUI3DTool(HevKrString("Mesh"), 0, 0) {}
    void SetNetSize(int rows, int columns) override {
        calls.push_back("size " + std::to_string(rows) + " " + std::to_string(columns));
    }
    void RefreshNetOptions() override { calls.push_back("options"); }
    void SetLaw(bool along, int law) override {
        calls.push_back(std::string(along ? "along " : "across ") + std::to_string(law));
    }
    void SetOrderHandlesVisible(bool on) override { calls.push_back(on ? "order on" : "order off"); }
    void SetMoveMode(int mode) override {
        calls.push_back("mode " + std::to_string(mode));
        HevKrUI3DTool::SetMoveMode(mode);
    }
    std::vector<std::string> calls;
};

// A 3D tool that is no control-net tool.
class AttrTestPlainTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(AttrTestPlainTool, HevKrUI3DTool)
    AttrTestPlainTool() : HevKrUI3DTool(HevKrString("Plain"), 0, 0) {}
};

class NetAttributeHandles : public ::testing::Test {
protected:
    void SetUp() override {
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        size = Add(u"NurbsSrfNumberCtrlPoints", HevKrParKindInts);
        size->SetInts(std::vector<std::int32_t>{4, 5});
        along = Add(u"MeshModeAlong", HevKrParKindInt);
        across = Add(u"MeshModeAcross", HevKrParKindInt);
        coor = Add(u"MeshCoorMode", HevKrParKindInt);
        order = Add(u"MeshOrderVisible", HevKrParKindBool);
        tool = HevKrMakeRef<AttrTestMeshTool>();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    void TearDown() override {
        root->Disconnect();
        tool.Reset();
    }
    HevKrRefPtr<HevKrParUIValue> Add(const char16_t* name, int kind) {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        group->AddParameter(v);
        return v;
    }
    // The tool under the dialog's root, bound to the group.
    void Attach() {
        root->AddChild(tool.Get());
        root->Connect(group.Get());
    }
    void Route(HevKrParUIValue* value) { root->RouteParModify(value); }

    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> size, along, across, coor, order;
    HevKrRefPtr<AttrTestMeshTool> tool;
    HevKrRefPtr<HevKrUIList> root;
};

TEST_F(NetAttributeHandles, KindCodesAndTypeRecords) {
    const auto s = HevKrMakeRef<HevKrUI3DMeshSizeHandle>(tool.Get(), HevKrString("AMeshSize"), HevKrWString());
    const auto m = HevKrMakeRef<HevKrUI3DMeshModeHandle>(tool.Get(), HevKrString("AMeshModeAlong"),
                                                         HevKrWString(u"MeshModeAlong"), true);
    const auto o = HevKrMakeRef<HevKrUI3DMeshOrderHandle>(tool.Get(), HevKrString("AMeshOrder"),
                                                          HevKrWString(u"MeshOrderVisible"));
    const auto c = HevKrMakeRef<HevKrUI3DMeshCoorHandle>(tool.Get(), HevKrString("AMeshCoorMode"),
                                                         HevKrWString(u"MeshCoorMode"));
    EXPECT_EQ(s->GetKind(), 30);
    EXPECT_EQ(m->GetKind(), 31);
    EXPECT_EQ(o->GetKind(), 32);
    EXPECT_EQ(c->GetKind(), 33);
    EXPECT_EQ(std::string(s->GetTypeDescriptor()->name), "HevKrUI3DMeshSizeHandle");
    EXPECT_TRUE(c->IsA(HevKrUI3DHandle::StaticTypeDescriptor()));
    // The base bodies stay: no mesh point handle, no drawable.
    EXPECT_FALSE(m->IsMeshPointHandle());
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    o->GetRep(rep);
    EXPECT_FALSE(rep);
    // Initial values of the table.
    EXPECT_EQ(s->GetFirstCount(), 0);
    EXPECT_EQ(s->GetSecondCount(), 0);
    EXPECT_EQ(m->GetLaw(), 1);
    EXPECT_TRUE(m->IsAlong());
    EXPECT_EQ(c->GetMode(), 0);
    for (HevKrUI3DHandle* h : {static_cast<HevKrUI3DHandle*>(s.Get()), static_cast<HevKrUI3DHandle*>(m.Get()),
                               static_cast<HevKrUI3DHandle*>(o.Get()), static_cast<HevKrUI3DHandle*>(c.Get())}) {
        h->Disconnect();
    }
}

// Law values: accepted ones are stored, 6 and -1 pass the previous law again.
TEST_F(NetAttributeHandles, LawsOutsideZeroToFiveKeepThePreviousLaw) {
    const auto a = HevKrMakeRef<HevKrUI3DMeshModeHandle>(tool.Get(), HevKrString("AMeshModeAlong"),
                                                         HevKrWString(u"MeshModeAlong"), true);
    const auto b = HevKrMakeRef<HevKrUI3DMeshModeHandle>(tool.Get(), HevKrString("AMeshModeAcross"),
                                                         HevKrWString(u"MeshModeAcross"), false);
    Attach();
    struct Row {
        HevKrParUIValue* value;
        int written;
        const char* call;
    };
    const std::vector<Row> rows = {
        {along.Get(), 6, "along 1"},   {along.Get(), -1, "along 1"}, {along.Get(), 4, "along 4"},
        {along.Get(), 6, "along 4"},   {along.Get(), 0, "along 0"},  {along.Get(), 5, "along 5"},
        {across.Get(), -1, "across 1"}, {across.Get(), 3, "across 3"}, {across.Get(), 2147483647, "across 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + " from " + std::to_string(row.written));
        tool->calls.clear();
        row.value->SetInt(row.written);
        Route(row.value);
        EXPECT_EQ(tool->calls, (std::vector<std::string>{row.call}));
    }
    EXPECT_EQ(a->GetLaw(), 5);
    EXPECT_EQ(b->GetLaw(), 3);
}

// Coordinate modes 0 to 11 reach the tool's move mode; 12, 13 and -1 give the
// previous mode again.
TEST_F(NetAttributeHandles, CoordinateModesAboveElevenKeepThePreviousMode) {
    const auto c = HevKrMakeRef<HevKrUI3DMeshCoorHandle>(tool.Get(), HevKrString("AMeshCoorMode"),
                                                         HevKrWString(u"MeshCoorMode"));
    Attach();
    const std::vector<std::pair<int, int>> rows = {{12, 0}, {11, 11}, {13, 11}, {-1, 11}, {5, 5}, {0, 0}, {12, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        tool->calls.clear();
        coor->SetInt(row.first);
        Route(coor.Get());
        EXPECT_EQ(tool->calls, (std::vector<std::string>{"mode " + std::to_string(row.second)}));
        EXPECT_EQ(tool->GetMoveMode(), row.second);
    }
    EXPECT_EQ(c->GetMode(), 0);
}

TEST_F(NetAttributeHandles, OrderSwitchShowsAndHidesTheOrderHandles) {
    const auto o = HevKrMakeRef<HevKrUI3DMeshOrderHandle>(tool.Get(), HevKrString("AMeshOrder"),
                                                          HevKrWString(u"MeshOrderVisible"));
    Attach();
    tool->calls.clear();
    order->SetBool(true);
    Route(order.Get());
    order->SetBool(false);
    Route(order.Get());
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"order on", "order off"}));
}

// In array mode the size handle is bound: a value gives the tool the counts
// and the option refresh, a reload only the counts, and an edit state writes
// the handle's counts back as a two-element int vector.
TEST_F(NetAttributeHandles, SizeHandleInArrayModeReadsAndWritesTheCounts) {
    const auto s = HevKrMakeRef<HevKrUI3DMeshSizeHandle>(tool.Get(), HevKrString("AMeshSize"),
                                                         HevKrWString(u"NurbsSrfNumberCtrlPoints"));
    Attach();
    tool->calls.clear();
    size->SetInts(std::vector<std::int32_t>{6, 3});
    Route(size.Get());
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"size 6 3", "options"}));
    EXPECT_EQ(s->GetFirstCount(), 6);
    EXPECT_EQ(s->GetSecondCount(), 3);

    // The tool changed the net itself: the reload gives no option refresh.
    size->SetInts(std::vector<std::int32_t>{7, 2}, 0, false);
    tool->calls.clear();
    s->ReloadFromParameter();
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"size 7 2"}));

    s->SetCounts(9, 8);
    HevKrUI3DEditState edit;
    edit.state = 3;
    s->NotifyEditState(edit);
    EXPECT_EQ(size->GetInts(), (std::vector<std::int32_t>{9, 8}));
}

// Outside array mode the size handle has no parameter: its edit state and
// reload change nothing, and no value reaches the tool.
TEST_F(NetAttributeHandles, SizeHandleOutsideArrayModeChangesNothing) {
    const auto s = HevKrMakeRef<HevKrUI3DMeshSizeHandle>(tool.Get(), HevKrString("AMeshSize"), HevKrWString());
    Attach();
    tool->calls.clear();
    s->SetCounts(9, 8);
    HevKrUI3DEditState edit;
    edit.state = 1;
    s->NotifyEditState(edit);
    s->ReloadFromParameter();
    Route(size.Get());
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_EQ(size->GetInts(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(s->GetFirstCount(), 9);
}

// Under a parent that is no control-net tool, and after disconnection, the
// handles ignore their values.
TEST_F(NetAttributeHandles, WithoutAToolValuesAreIgnored) {
    const auto plain = HevKrMakeRef<AttrTestPlainTool>();
    const auto lost = HevKrMakeRef<HevKrUI3DMeshModeHandle>(plain.Get(), HevKrString("AMeshModeAlong"),
                                                            HevKrWString(u"MeshModeAlong"), true);
    const auto lostSize = HevKrMakeRef<HevKrUI3DMeshSizeHandle>(plain.Get(), HevKrString("AMeshSize"),
                                                                HevKrWString(u"NurbsSrfNumberCtrlPoints"));
    EXPECT_EQ(lost->GetMeshTool(), nullptr);
    root->AddChild(plain.Get());
    const auto c = HevKrMakeRef<HevKrUI3DMeshCoorHandle>(tool.Get(), HevKrString("AMeshCoorMode"),
                                                         HevKrWString(u"MeshCoorMode"));
    Attach();
    along->SetInt(3);
    Route(along.Get());
    EXPECT_EQ(lost->GetLaw(), 1);
    size->SetInts(std::vector<std::int32_t>{2, 2});
    Route(size.Get());
    EXPECT_EQ(lostSize->GetFirstCount(), 0);
    // Bound, but without a tool, the size handle still writes its counts.
    lostSize->SetCounts(3, 3);
    HevKrUI3DEditState edit;
    edit.state = 3;
    lostSize->NotifyEditState(edit);
    EXPECT_EQ(size->GetInts(), (std::vector<std::int32_t>{3, 3}));

    ASSERT_NE(c->GetMeshTool(), nullptr);
    c->Disconnect();
    EXPECT_EQ(c->GetMeshTool(), nullptr);
    tool->calls.clear();
    coor->SetInt(4);
    c->UpdateFromValue(coor.Get());
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_EQ(c->GetMode(), 0);
}

// The handles hold their tool until they are disconnected, and leave no
// live handle behind.
TEST_F(NetAttributeHandles, DisconnectionLetsGoOfTheTool) {
    const int before = HevKrUI3DHandle::GetLiveCount();
    {
        auto t = HevKrMakeRef<AttrTestMeshTool>();
        auto h = HevKrMakeRef<HevKrUI3DMeshOrderHandle>(t.Get(), HevKrString("AMeshOrder"),
                                                        HevKrWString(u"MeshOrderVisible"));
        EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), before + 1);
        t->Disconnect();
        h->Disconnect();
    }
    EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), before);
}

}  // namespace
