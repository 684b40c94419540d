// Layers of the active document: the tree by parent ids, deletion with
// sublayers, the visibility rules, the layer walk, and the part iterator's
// layer filter on a document with objects on nested layers.
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrLayerImpl.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "platform/host/document/rhinoSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Records the order in which the host deletes layers.
class DeletedLayers : public CRhinoEventWatcher {
public:
    DeletedLayers() {
        Register();
        Enable(true);
    }
    ~DeletedLayers() override { UnRegister(); }
    void LayerTableEvent(layer_event event, const CRhinoLayerTable&, int index, const ON_Layer*) override {
        if (event == layer_deleted) {
            order.push_back(index);
        }
    }
    std::vector<int> order;
};

// The tree (indices of a fresh document; 0 is "Default"):
//   top (1) -> mid (2) -> deep (3), deep2 (4)
//           -> side (5)
//   other (6)
class LayerTree : public ::testing::Test {
protected:
    void SetUp() override {
        doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        top = HevKrLayer::AddLayer();
        mid = HevKrLayer::AddSubLayer(top);
        deep = HevKrLayer::AddSubLayer(mid);
        deep2 = HevKrLayer::AddSubLayer(mid);
        side = HevKrLayer::AddSubLayer(top);
        other = HevKrLayer::AddLayer();
        ASSERT_EQ(std::vector<int>({top, mid, deep, deep2, side, other}), std::vector<int>({1, 2, 3, 4, 5, 6}));
    }

    HevKrRefPtr<HevKrLayer> Layer(int index) {
        return HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(index, &doc->LayerTable()));
    }

    // Whether an object on the layer would be seen.
    bool ObjectsShown(int index) const { return doc->LayerTable().IsLayerChainVisible(index); }

    CRhinoDoc* doc = nullptr;
    int top = -1, mid = -1, deep = -1, deep2 = -1, side = -1, other = -1;
};

std::vector<int> Indices(const std::vector<HevKrRefPtr<HevKrLayer>>& layers) {
    std::vector<int> out;
    for (const auto& layer : layers) {
        out.push_back(layer->GetIndex());
    }
    return out;
}

TEST_F(LayerTree, ChildrenParentsAndContainment) {
    // Independent check of the tree: the parent ids as the table holds them.
    const CRhinoLayerTable& table = doc->LayerTable();
    EXPECT_EQ(table[mid].ParentId(), table[top].Id());
    EXPECT_EQ(table[deep].ParentId(), table[mid].Id());

    std::vector<HevKrRefPtr<HevKrLayer>> children;
    children.push_back(Layer(other));
    // Appends to what the list holds and answers the total.
    EXPECT_EQ(Layer(top)->GetChildren(children), 3);
    EXPECT_EQ(Indices(children), std::vector<int>({other, mid, side}));
    children.clear();
    EXPECT_EQ(Layer(deep)->GetChildren(children), 0);

    EXPECT_TRUE(Layer(mid)->HasParent());
    EXPECT_FALSE(Layer(top)->HasParent());
    EXPECT_EQ(Layer(deep)->GetImpl()->GetParentIndex(), mid);

    struct Case {
        int layer, index;
        bool contains;
    };
    const Case cases[] = {{top, deep, true},  {top, top, true},   {top, side, true},   {mid, top, false},
                          {mid, side, false}, {deep, mid, false}, {top, other, false}, {other, top, false},
                          {top, -1, false},   {top, 99, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layer(c.layer)->Contains(c.index), c.contains) << c.layer << " " << c.index;
    }

    // Current layer.
    EXPECT_EQ(HevKrLayer::GetCurrentIndex(), 0);
    EXPECT_FALSE(Layer(top)->ContainsCurrent());
    EXPECT_TRUE(Layer(deep)->MakeCurrent());
    EXPECT_TRUE(Layer(deep)->IsCurrent());
    EXPECT_TRUE(Layer(top)->ContainsCurrent());
    EXPECT_FALSE(Layer(side)->ContainsCurrent());

    // A sublayer of nothing.
    EXPECT_EQ(HevKrLayer::AddSubLayer(99), -1);
    EXPECT_EQ(HevKrLayer::AddSubLayer(-1), -1);
}

TEST_F(LayerTree, DeletionTakesTheSublayersDeepestFirst) {
    DeletedLayers deleted;
    EXPECT_TRUE(HevKrLayer::DeleteLayer(top));
    // Children before their parent, depth first in table order.
    EXPECT_EQ(deleted.order, std::vector<int>({deep, deep2, mid, side, top}));
    for (int index : {top, mid, deep, deep2, side}) {
        EXPECT_TRUE(doc->LayerTable()[index].IsDeleted()) << index;
    }
    EXPECT_FALSE(doc->LayerTable()[other].IsDeleted());
    EXPECT_FALSE(HevKrLayer::DeleteLayer(top));
    EXPECT_FALSE(HevKrLayer::DeleteLayer(99));
}

TEST_F(LayerTree, DeletionAnswersTheHostsAnswerForTheLayerItself) {
    // An object on the top layer: the host refuses that layer, while the
    // sublayers below it go.
    ON_3dmObjectAttributes attributes;
    attributes.m_layer_index = top;
    ASSERT_NE(doc->AddPointObject(ON_3dPoint(0, 0, 0), &attributes), nullptr);
    EXPECT_FALSE(HevKrLayer::DeleteLayer(top));
    EXPECT_FALSE(doc->LayerTable()[top].IsDeleted());
    EXPECT_TRUE(doc->LayerTable()[deep].IsDeleted());
    EXPECT_TRUE(doc->LayerTable()[side].IsDeleted());
}

TEST_F(LayerTree, VisibilityRules) {
    // Hiding the top hides everything below in the tree.
    Layer(top)->SetVisible(false);
    EXPECT_FALSE(Layer(top)->IsVisible());
    EXPECT_FALSE(Layer(deep)->IsVisibleInTree());
    EXPECT_TRUE(Layer(deep)->IsVisible());
    EXPECT_FALSE(ObjectsShown(deep));

    // Hiding a sublayer of a hidden parent only records it.
    const bool currentBefore = doc->LayerTable()[mid].IsVisible();
    Layer(mid)->SetVisible(false);
    EXPECT_EQ(doc->LayerTable()[mid].IsVisible(), currentBefore);
    EXPECT_FALSE(doc->LayerTable()[mid].PersistentVisibility());
    EXPECT_FALSE(Layer(mid)->IsVisible());

    // Showing the parent keeps the sublayer hidden, and what is below it.
    Layer(top)->SetVisible(true);
    EXPECT_TRUE(Layer(top)->IsVisibleInTree());
    EXPECT_FALSE(Layer(mid)->IsVisibleInTree());
    EXPECT_FALSE(Layer(deep)->IsVisibleInTree());
    EXPECT_FALSE(ObjectsShown(mid));
    EXPECT_FALSE(ObjectsShown(deep));
    EXPECT_TRUE(Layer(side)->IsVisibleInTree());
    EXPECT_TRUE(ObjectsShown(side));

    // Showing the sublayer under a visible parent shows it at once.
    Layer(mid)->SetVisible(true);
    EXPECT_TRUE(Layer(mid)->IsVisibleInTree());
    EXPECT_TRUE(Layer(deep)->IsVisibleInTree());
    EXPECT_TRUE(ObjectsShown(deep));

    // A sublayer hidden under a visible parent is hidden at once.
    Layer(deep2)->SetVisible(false);
    EXPECT_FALSE(ObjectsShown(deep2));
    EXPECT_TRUE(ObjectsShown(deep));

    // The same answers as an independent walk up the parent ids.
    for (int index : {top, mid, deep, deep2, side, other}) {
        bool expected = true;
        for (int at = index; at >= 0; at = Layer(at)->GetImpl()->GetParentIndex()) {
            expected = expected && Layer(at)->IsVisible();
        }
        EXPECT_EQ(Layer(index)->IsVisibleInTree(), expected) << index;
    }
}

TEST_F(LayerTree, NamesColoursAndCopies) {
    auto layer = Layer(mid);
    layer->SetName(HevKrWString(u"Middle"));
    int length = -1;
    const char16_t* text = layer->GetName(length);
    EXPECT_EQ(std::u16string(text, static_cast<size_t>(length)), u"Middle");
    EXPECT_EQ(doc->LayerTable()[mid].Name().Str(), u"Middle");
    layer->SetColor(HevKrColor(10, 20, 30));
    EXPECT_EQ(doc->LayerTable()[mid].Color().Green(), 20);
    EXPECT_EQ(layer->GetColor().GetBlue(), 30);

    HevKrLayer copy(*layer);
    EXPECT_NE(copy.GetImpl(), layer->GetImpl());
    EXPECT_EQ(copy.GetIndex(), mid);
    EXPECT_EQ(copy.GetName().ToStdWString(), u"Middle");

    HevKrLayer none(static_cast<HevKrLayerImpl*>(nullptr));
    EXPECT_EQ(none.GetIndex(), -1);
    EXPECT_EQ(none.GetName(length), std::u16string(u""));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(none.IsVisible());
    EXPECT_FALSE(none.Contains(-1));
}

TEST_F(LayerTree, WalkSkipsDeletedLayersAndRestarts) {
    ASSERT_TRUE(HevKrLayer::DeleteLayer(mid));
    HevKrRefPtr<HevKrPartDocument> part = HevKrPartDocument::GetCurrent();
    HevKrLayerIterator it(part.Get());
    std::vector<int> seen;
    for (auto layer = it.First(); layer; layer = it.Next()) {
        seen.push_back(layer->GetIndex());
    }
    EXPECT_EQ(seen, std::vector<int>({0, top, side, other}));
    EXPECT_FALSE(it.Next());
    auto again = it.First();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetIndex(), 0);

    HevKrPartDocument none(static_cast<HevKrPartDocumentImpl*>(nullptr));
    HevKrLayerIterator empty(&none);
    EXPECT_FALSE(empty.First());

    // The document closed under the walk: it ends.
    HevKrLayerIterator stale(part.Get());
    ASSERT_TRUE(stale.First());
    zh::App::NewDocument();
    EXPECT_FALSE(stale.Next());
    EXPECT_FALSE(stale.First());
}

TEST_F(LayerTree, PartIteratorLayerFilterTakesSublayersAtAnyDepth) {
    // One object per layer, and one hidden object on the deepest layer.
    std::vector<std::pair<const CRhinoObject*, int>> placed;
    for (int layer : {0, top, mid, deep, deep2, side, other}) {
        ON_3dmObjectAttributes attributes;
        attributes.m_layer_index = layer;
        placed.emplace_back(doc->AddPointObject(ON_3dPoint(layer, 0, 0), &attributes), layer);
    }
    ON_3dmObjectAttributes hidden;
    hidden.m_layer_index = deep;
    hidden.SetVisible(false);
    placed.emplace_back(doc->AddPointObject(ON_3dPoint(9, 9, 9), &hidden), deep);

    HevKrRefPtr<HevKrPartDocument> part = HevKrPartDocument::GetCurrent();
    for (int filter : {top, mid, deep, other}) {
        SCOPED_TRACE(filter);
        // Expected independently: the layers whose chain of parents reaches
        // the filter layer.
        std::set<const CRhinoObject*> expected;
        for (const auto& [object, layer] : placed) {
            bool below = false;
            for (int at = layer; at >= 0 && !below; at = Layer(at)->GetImpl()->GetParentIndex()) {
                below = at == filter;
            }
            if (below) {
                expected.insert(object);
            }
        }
        HevKrPartIterator it(part);
        it.Reset(false, false);
        it.SetLayer(filter);
        std::set<const CRhinoObject*> got;
        HevKrFeatureInfo info;
        for (bool more = it.GetFirst(info); more; more = it.GetNext(info)) {
            got.insert(info.GetObject());
        }
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
