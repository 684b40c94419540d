// A keyed record of results attached to a triangle mesh model: two integer
// keys, a sequence of 8-byte values, a sequence of indices and a sequence of
// reference-counted objects. The model keeps a store of such lists, one per
// key pair (KrxSTLModel::StoreResult and its companions); what the values,
// indices and objects stand for is up to whoever stores them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrBaseUnknown.h"

class KrxSTLResultDataList : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLResultDataList, HevKrBaseUnknown)
public:
    // Empty vectors; whoever creates a list sets both keys with Set.
    KrxSTLResultDataList() = default;
    ~KrxSTLResultDataList() override = default;

    // Replaces both keys and both vectors.
    void Set(std::int32_t key1, std::int32_t key2, const std::vector<std::int32_t>& indices,
             const std::vector<double>& values);
    // Copies the keys and both vectors out.
    void Get(std::int32_t& key1, std::int32_t& key2, std::vector<std::int32_t>& indices,
             std::vector<double>& values) const;
    // Replaces or copies out the objects; every copy holds its own references.
    void SetObjects(const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects);
    void GetObjects(std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) const;

    std::int32_t GetKey1() const { return m_key1; }
    std::int32_t GetKey2() const { return m_key2; }
    bool HasKeys(std::int32_t key1, std::int32_t key2) const { return m_key1 == key1 && m_key2 == key2; }

private:
    std::vector<double> m_values;
    std::vector<std::int32_t> m_indices;
    std::int32_t m_key1 = 0;
    std::int32_t m_key2 = 0;
    // Released with the list.
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> m_objects;
};
