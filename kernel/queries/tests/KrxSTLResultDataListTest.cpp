// The mesh model's store of keyed result lists: one list per key pair,
// replacement in place, removal by the second key or of everything, lookups
// that leave their outputs alone without a match, and the references of the
// stored objects balanced when lists and the model go.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/queries/KrxSTLModel.h"
#include "kernel/queries/KrxSTLResultDataList.h"

namespace stl_result_data_list_test {

// A counted object whose references the tests watch.
class ResultListProbe : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(ResultListProbe, HevKrBaseUnknown)
};

using Objects = std::vector<HevKrRefPtr<HevKrBaseUnknown>>;
using KeyPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

KeyPairs StoredKeys(const KrxSTLModel& model) {
    KeyPairs keys;
    for (const auto& list : model.GetResultLists()) keys.emplace_back(list->GetKey1(), list->GetKey2());
    return keys;
}

TEST(KrxSTLResultDataList, HoldsBothKeysAndVectorsAndCopiesOfItsObjects) {
    auto list = HevKrMakeRef<KrxSTLResultDataList>();
    EXPECT_EQ(std::string(list->GetTypeDescriptor()->name), "KrxSTLResultDataList");
    list->Set(4, -2, {3, 1, 2}, {0.5, -1e300});
    std::int32_t k1 = 0, k2 = 0;
    std::vector<std::int32_t> indices;
    std::vector<double> values;
    list->Get(k1, k2, indices, values);
    EXPECT_EQ(k1, 4);
    EXPECT_EQ(k2, -2);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(values, (std::vector<double>{0.5, -1e300}));

    auto probe = HevKrMakeRef<ResultListProbe>();
    {
        list->SetObjects({HevKrRefPtr<HevKrBaseUnknown>(probe.Get()), HevKrRefPtr<HevKrBaseUnknown>(probe.Get())});
        EXPECT_EQ(probe->GetRefCount(), 3);
        Objects out;
        list->GetObjects(out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].Get(), probe.Get());
        EXPECT_EQ(probe->GetRefCount(), 5);
        // Handing the list its own objects back keeps them.
        list->SetObjects(out);
        out.clear();
        EXPECT_EQ(probe->GetRefCount(), 3);
        list->SetObjects({});
    }
    EXPECT_EQ(probe->GetRefCount(), 1);
}

TEST(KrxSTLResultDataList, StoringTwiceUnderOneKeyPairReplacesTheVectorsAndKeepsTheObjects) {
    auto probe = HevKrMakeRef<ResultListProbe>();
    {
        auto model = HevKrMakeRef<KrxSTLModel>(0, 0);
        model->StoreResult(1, 2, {1.0, 2.0}, {7});
        EXPECT_TRUE(model->StoreResultObjects(1, 2, {HevKrRefPtr<HevKrBaseUnknown>(probe.Get())}));
        model->StoreResult(1, 2, {3.0}, {8, 9});
        ASSERT_EQ(model->GetResultLists().size(), 1u);

        std::vector<double> values;
        std::vector<std::int32_t> indices;
        ASSERT_TRUE(model->FindResult(1, 2, values, indices));
        EXPECT_EQ(values, (std::vector<double>{3.0}));
        EXPECT_EQ(indices, (std::vector<std::int32_t>{8, 9}));
        Objects objects;
        EXPECT_TRUE(model->FindResultObjects(1, 2, objects));
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].Get(), probe.Get());
        objects.clear();

        // The keys are matched as a pair: (2, 1) is another list.
        model->StoreResult(2, 1, {}, {});
        EXPECT_EQ(StoredKeys(*model), (KeyPairs{{1, 2}, {2, 1}}));
        EXPECT_EQ(probe->GetRefCount(), 2);
    }
    // The model released its lists, the lists their objects.
    EXPECT_EQ(probe->GetRefCount(), 1);
}

TEST(KrxSTLResultDataList, WithoutAMatchNothingIsFoundNorStored) {
    auto model = HevKrMakeRef<KrxSTLModel>(0, 0);
    model->StoreResult(1, 2, {1.0}, {1});
    std::vector<double> values{-5.0};
    std::vector<std::int32_t> indices{-5};
    EXPECT_FALSE(model->FindResult(2, 2, values, indices));
    EXPECT_FALSE(model->FindResult(1, 3, values, indices));
    EXPECT_EQ(values, (std::vector<double>{-5.0}));
    EXPECT_EQ(indices, (std::vector<std::int32_t>{-5}));

    auto probe = HevKrMakeRef<ResultListProbe>();
    Objects objects{HevKrRefPtr<HevKrBaseUnknown>(probe.Get())};
    EXPECT_FALSE(model->StoreResultObjects(1, 3, objects));
    EXPECT_EQ(model->GetResultLists().size(), 1u);
    EXPECT_EQ(probe->GetRefCount(), 2);
    EXPECT_FALSE(model->FindResultObjects(9, 9, objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].Get(), probe.Get());
    // A list without objects hands out an empty vector.
    EXPECT_TRUE(model->FindResultObjects(1, 2, objects));
    EXPECT_TRUE(objects.empty());
}

TEST(KrxSTLResultDataList, RemoveResultsByTheSecondKeyOrEverything) {
    const KeyPairs stored{{1, 7}, {2, 8}, {2, 7}, {3, 9}, {1, 8}};
    const struct {
        std::int32_t key2;
        KeyPairs left;
    } cases[] = {
        {7, {{2, 8}, {3, 9}, {1, 8}}},
        {8, {{1, 7}, {2, 7}, {3, 9}}},
        {5, stored},
        {0, stored},
        {-1, {}},
        {-20, {}},
    };
    auto probe = HevKrMakeRef<ResultListProbe>();
    for (const auto& c : cases) {
        auto model = HevKrMakeRef<KrxSTLModel>(0, 0);
        for (const auto& k : stored) {
            model->StoreResult(k.first, k.second, {double(k.first)}, {k.second});
            model->StoreResultObjects(k.first, k.second, {HevKrRefPtr<HevKrBaseUnknown>(probe.Get())});
        }
        model->RemoveResults(c.key2);
        EXPECT_EQ(StoredKeys(*model), c.left) << c.key2;
        // The removed lists released their objects at once.
        EXPECT_EQ(probe->GetRefCount(), 1 + static_cast<int>(c.left.size())) << c.key2;
        // The lists kept still answer with their own vectors.
        for (const auto& k : c.left) {
            std::vector<double> values;
            std::vector<std::int32_t> indices;
            EXPECT_TRUE(model->FindResult(k.first, k.second, values, indices));
            EXPECT_EQ(values, (std::vector<double>{double(k.first)}));
            EXPECT_EQ(indices, (std::vector<std::int32_t>{k.second}));
        }
    }
    EXPECT_EQ(probe->GetRefCount(), 1);
}

}  // namespace stl_result_data_list_test
