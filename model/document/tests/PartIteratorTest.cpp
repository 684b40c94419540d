#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/HevKrPartIteratorImpl.h"
#include "model/document/tests/StandInDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// A document with objects of every kind the walk filters by, in several
// states and on a small layer tree:
//   0 Default, 1 Parent, 2 Child (of Parent), 3 Grandchild (of Child), 4 Other.
class PartIteratorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        CRhinoLayerTable& layers = Doc()->LayerTable();
        ON_Layer parent;
        m_parent = layers.AddLayer(parent);
        ON_Layer child;
        child.SetParentLayerId(parent.Id());
        m_child = layers.AddLayer(child);
        ON_Layer grandchild;
        grandchild.SetParentLayerId(child.Id());
        m_grandchild = layers.AddLayer(grandchild);
        ON_Layer other;
        m_other = layers.AddLayer(other);
        ASSERT_GE(m_grandchild, 0);
        ASSERT_GE(m_other, 0);

        const ON_3dmObjectAttributes onParent = Attributes(true, m_parent);
        const ON_3dmObjectAttributes onChild = Attributes(true, m_child);
        const ON_3dmObjectAttributes onGrandchild = Attributes(true, m_grandchild);
        const ON_3dmObjectAttributes onOther = Attributes(true, m_other);
        const ON_3dmObjectAttributes hidden = Attributes(false, m_child);
        const ON_3dmObjectAttributes locked = Attributes(true, 0, ON::locked_object);

        AddPoint(0, 0, 0);
        AddPoint(1, 0, 0, &onOther);
        AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), &onParent);
        AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0), &hidden);
        AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1), &locked);
        CRhinoObject* selected = AddBox(&onChild);
        AddBox(&onGrandchild);
        AddMesh(&onParent);
        ASSERT_NE(selected, nullptr);
        ASSERT_GT(selected->Select(true), 0);
    }

    // The objects of the document's table that pass the test, counted
    // directly from the objects' own state.
    int Expected(const std::function<bool(const CRhinoObject&)>& passes) const {
        int count = 0;
        for (const CRhinoObject* object : Doc()->ObjectTable()) {
            if (passes(*object)) {
                ++count;
            }
        }
        return count;
    }

    static bool NotHidden(const CRhinoObject& o) { return !o.IsHidden(); }

    // Walks with GetFirst/GetNext, checking every reference handed out.
    static int Walk(HevKrPartIteratorImpl& iterator, std::vector<const CRhinoObject*>* seen = nullptr) {
        auto reference = HevKrMakeRef<HevKrFeatureInfoImpl>();
        int count = 0;
        for (bool more = iterator.GetFirst(reference.Get()); more; more = iterator.GetNext(reference.Get())) {
            ++count;
            if (seen != nullptr) {
                seen->push_back(reference->GetObject());
            }
            if (count > 1000) {
                break;
            }
        }
        return count;
    }

    HevKrRefPtr<HevKrPartDocumentImpl> Document() const { return HevKrMakeRef<HevKrPartDocumentImpl>(Doc()); }

    int m_parent = -1;
    int m_child = -1;
    int m_grandchild = -1;
    int m_other = -1;
};

TEST_F(PartIteratorTest, CountsPerFilter) {
    HevKrPartIteratorImpl iterator(Document().Get());
    ASSERT_TRUE(iterator.HasHostIterator());

    // Made on the document: normal and locked objects.
    EXPECT_EQ(Walk(iterator), Expected(NotHidden));
    EXPECT_EQ(Walk(iterator), 7);

    iterator.Reset(false, false);  // hidden objects too
    EXPECT_EQ(Walk(iterator), Expected([](const CRhinoObject&) { return true; }));

    iterator.Reset(true, false);
    EXPECT_EQ(Walk(iterator), Expected([](const CRhinoObject& o) { return o.IsVisible(); }));

    iterator.Reset(false, true);
    EXPECT_EQ(Walk(iterator), Expected([](const CRhinoObject& o) { return o.IsSelected() != 0; }));
    EXPECT_EQ(Walk(iterator), 1);

    struct TypeCase {
        unsigned int mask;
        unsigned int types;
    };
    const TypeCase types[] = {{4u, ON::curve_object},
                              {16u, ON::brep_object},
                              {32u, ON::mesh_object},
                              {16u | 4u, ON::brep_object | ON::curve_object},
                              {16u | 4u | 32u, ON::brep_object | ON::curve_object | ON::mesh_object}};
    for (const TypeCase& c : types) {
        iterator.Reset(false, false);
        iterator.SetObjectFilter(c.mask);
        EXPECT_EQ(Walk(iterator), Expected([&](const CRhinoObject& o) {
                      return (static_cast<unsigned int>(o.ObjectType()) & c.types) != 0;
                  }))
            << c.mask;
    }
}

TEST_F(PartIteratorTest, LayerFilterTakesSublayersAtAnyDepth) {
    HevKrPartIteratorImpl iterator(Document().Get());
    iterator.Reset(false, false);
    struct LayerCase {
        int layer;
        std::set<int> layers;
    };
    const LayerCase cases[] = {{m_parent, {m_parent, m_child, m_grandchild}},
                               {m_child, {m_child, m_grandchild}},
                               {m_grandchild, {m_grandchild}},
                               {m_other, {m_other}},
                               {0, {0}},
                               {99, {}},
                               {-1, {}}};
    for (const LayerCase& c : cases) {
        iterator.SetLayerFilter(c.layer);
        std::vector<const CRhinoObject*> seen;
        EXPECT_EQ(Walk(iterator, &seen), Expected([&](const CRhinoObject& o) {
                      return c.layers.count(o.Attributes().m_layer_index) != 0;
                  }))
            << c.layer;
        for (const CRhinoObject* o : seen) {
            EXPECT_EQ(c.layers.count(o->Attributes().m_layer_index), 1u);
        }
    }
}

TEST_F(PartIteratorTest, WalkEndsAndStartsAgain) {
    HevKrPartIteratorImpl iterator(Document().Get());
    iterator.SetObjectFilter(4u);
    auto reference = HevKrMakeRef<HevKrFeatureInfoImpl>();

    // GetNext before anything was handed out gives the first object.
    ASSERT_TRUE(iterator.GetNext(reference.Get()));
    const CRhinoObject* first = reference->GetObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ObjectType(), ON::curve_object);
    int count = 1;
    while (iterator.GetNext(reference.Get())) {
        EXPECT_EQ(reference->GetObject()->ObjectType(), ON::curve_object);
        ++count;
    }
    EXPECT_EQ(count, 2);  // the hidden curve is not walked
    // At the end the reference keeps the last object.
    EXPECT_NE(reference->GetObject(), first);
    EXPECT_FALSE(iterator.GetNext(reference.Get()));
    ASSERT_TRUE(iterator.GetFirst(reference.Get()));
    EXPECT_EQ(reference->GetObject(), first);
    EXPECT_TRUE(*reference == *HevKrFeatureInfo::FromObject(first)->GetImplPtr());

    // A restart by a filter change.
    iterator.SetObjectFilter(32u);
    ASSERT_TRUE(iterator.GetNext(reference.Get()));
    EXPECT_EQ(reference->GetObject()->ObjectType(), ON::mesh_object);
}

TEST_F(PartIteratorTest, WithoutDocumentNothingIsWalked) {
    HevKrPartIteratorImpl none(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr).Get());
    EXPECT_FALSE(none.HasHostIterator());
    none.Reset(false, false);
    none.SetObjectFilter(4u);
    none.SetLayerFilter(0);
    EXPECT_EQ(Walk(none), 0);

    HevKrPartIteratorImpl null(nullptr);
    EXPECT_EQ(Walk(null), 0);

    HevKrPartIteratorImpl iterator(Document().Get());
    EXPECT_FALSE(iterator.GetFirst(nullptr));
    EXPECT_FALSE(iterator.GetNext(nullptr));
}

TEST_F(PartIteratorTest, ClosedDocumentGivesAnEmptyWalk) {
    HevKrPartIteratorImpl iterator(Document().Get());
    HevKrPartIteratorImpl remade(Document().Get());
    CRhinoDoc* next = zh::App::NewDocument();
    ASSERT_NE(next->AddPointObject(ON_3dPoint(0, 0, 0)), nullptr);
    EXPECT_EQ(Walk(iterator), 0);
    // A remade walk stays on its own (now closed) document.
    remade.Reset(false, false);
    EXPECT_EQ(Walk(remade), 0);
}

}  // namespace
