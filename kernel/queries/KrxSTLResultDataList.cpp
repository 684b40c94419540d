/*
 * Copies result records into and out of a keyed list, and finds, adds and drops such lists in a
 * mesh model's store. Storing and finding share one linear search on the key pair, so StoreResult
 * adds a pair only once. Objects travel apart from the values and indices and attach only to a
 * list that already exists, so StoreResult has to come before StoreResultObjects.
 */
#include "kernel/queries/KrxSTLResultDataList.h"

#include <algorithm>

#include "kernel/queries/KrxSTLModel.h"

void KrxSTLResultDataList::Set(std::int32_t key1, std::int32_t key2, const std::vector<std::int32_t>& indices,
                               const std::vector<double>& values) {
    m_key1 = key1;
    m_key2 = key2;
    m_indices = indices;
    m_values = values;
}

void KrxSTLResultDataList::Get(std::int32_t& key1, std::int32_t& key2, std::vector<std::int32_t>& indices,
                               std::vector<double>& values) const {
    key1 = m_key1;
    key2 = m_key2;
    indices = m_indices;
    values = m_values;
}

void KrxSTLResultDataList::SetObjects(const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) {
    // A copy first: the caller may hand in this list's own vector.
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> copy(objects);
    // The swap puts the new objects in place first; the old references are released when the local
    // vector goes out of scope.
    m_objects.swap(copy);
}

void KrxSTLResultDataList::GetObjects(std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) const {
    objects = m_objects;
}

// ---- the model's store of result lists

KrxSTLResultDataList* KrxSTLModel::FindResultList(std::int32_t key1, std::int32_t key2) const {
    // Null entries are skipped. The returned pointer adds no reference, so it must not outlive the
    // store's own entry.
    for (const HevKrRefPtr<KrxSTLResultDataList>& list : m_results) {
        if (list && list->HasKeys(key1, key2)) return list.Get();
    }
    return nullptr;
}

void KrxSTLModel::StoreResult(std::int32_t key1, std::int32_t key2, const std::vector<double>& values,
                              const std::vector<std::int32_t>& indices) {
    // An existing list is refilled in place, so objects attached to it earlier stay with it.
    if (KrxSTLResultDataList* list = FindResultList(key1, key2)) {
        list->Set(key1, key2, indices, values);
        return;
    }
    auto list = HevKrMakeRef<KrxSTLResultDataList>();
    list->Set(key1, key2, indices, values);
    m_results.push_back(list);
}

bool KrxSTLModel::FindResult(std::int32_t key1, std::int32_t key2, std::vector<double>& values,
                             std::vector<std::int32_t>& indices) const {
    const KrxSTLResultDataList* list = FindResultList(key1, key2);
    // On a miss both output vectors keep what the caller had in them.
    if (list == nullptr) return false;
    std::int32_t k1 = 0, k2 = 0;
    list->Get(k1, k2, indices, values);
    return true;
}

bool KrxSTLModel::FindResultObjects(std::int32_t key1, std::int32_t key2,
                                    std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) const {
    const KrxSTLResultDataList* list = FindResultList(key1, key2);
    if (list == nullptr) return false;
    list->GetObjects(objects);
    return true;
}

bool KrxSTLModel::StoreResultObjects(std::int32_t key1, std::int32_t key2,
                                     const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) {
    KrxSTLResultDataList* list = FindResultList(key1, key2);
    if (list == nullptr) return false;
    list->SetObjects(objects);
    return true;
}

void KrxSTLModel::RemoveResults(std::int32_t key2) {
    // A negative key2 empties the whole store, whatever the keys of its lists.
    if (key2 < 0) {
        m_results.clear();
        return;
    }
    m_results.erase(std::remove_if(m_results.begin(), m_results.end(),
                                   [key2](const HevKrRefPtr<KrxSTLResultDataList>& list) {
                                       return !list || list->GetKey2() == key2;
                                   }),
                    m_results.end());
}
