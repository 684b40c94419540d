#include "model/document/HevKrDocumentEvents.h"

#include "framework/HevKrAskAhead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/document/rhinoSdkObject.h"

HevKrModificationInfo::HevKrModificationInfo(std::int32_t kind, const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                                             const HevKrRefPtr<HevKrFeatureInfo>& newInfo)
    : m_kind(kind), m_old(oldInfo), m_new(newInfo) {}

HevKrModificationInfo::HevKrModificationInfo(const HevKrHostModificationInfo& hostRecord) : m_kind(hostRecord.kind) {
    if (hostRecord.oldInfo) {
        m_old = HevKrRefPtr<HevKrFeatureInfo>::Adopt(new HevKrFeatureInfo(hostRecord.oldInfo));
    }
    if (hostRecord.newInfo) {
        m_new = HevKrRefPtr<HevKrFeatureInfo>::Adopt(new HevKrFeatureInfo(hostRecord.newInfo));
    }
}

bool HevKrModificationInfo::SameReference(const HevKrRefPtr<HevKrFeatureInfo>& a,
                                          const HevKrRefPtr<HevKrFeatureInfo>& b) {
    if (a.Get() == b.Get()) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    return *a == *b;
}

namespace {

// The class of a reference under SameReference: no holder; a holder without
// implementation; an implementation without object; else the host object's
// runtime serial with the component index. Two references are the same
// exactly when their keys are equal, so the compaction can find partners
// through hash tables instead of rescanning the list.
struct ReferenceKey {
    int category = 0;
    unsigned int serial = 0;
    int componentType = 0;
    int componentIndex = 0;

    bool operator==(const ReferenceKey& o) const {
        return category == o.category && serial == o.serial && componentType == o.componentType &&
               componentIndex == o.componentIndex;
    }
};

struct ReferenceKeyHash {
    std::size_t operator()(const ReferenceKey& k) const {
        std::size_t h = std::hash<unsigned int>()(k.serial);
        h = h * 1000003u ^ static_cast<std::size_t>(k.category);
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned int>(k.componentType));
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned int>(k.componentIndex));
        return h;
    }
};

ReferenceKey KeyOf(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    ReferenceKey key;
    if (!reference) {
        return key;
    }
    const HevKrFeatureInfoImpl* impl = reference->GetImplPtr();
    if (impl == nullptr) {
        key.category = 1;
        return key;
    }
    const CRhinoObject* object = impl->GetObject();
    if (object == nullptr) {
        key.category = 2;
        return key;
    }
    key.category = 3;
    key.serial = object->RuntimeSerialNumber();
    key.componentType = static_cast<int>(impl->GetComponentIndex().m_type);
    key.componentIndex = impl->GetComponentIndex().m_index;
    return key;
}

}  // namespace

namespace {

// Lists up to this many records keep their working tables for the next call.
constexpr std::size_t kKeptScratchRecords = 1 << 16;

}  // namespace

bool HevKrCompactModifications(HevKrModificationList& list) {
    if (list.empty()) {
        return false;
    }
    // Every reference is given the number of its class under SameReference,
    // so that partners are found by number instead of by rescanning the list.
    const std::size_t n = list.size();
    // The working tables are kept between calls: an update hands over one
    // list per rebuilt feature, and fresh tables each time cost more in the
    // allocator (which sweeps its free lists on every larger request, in
    // proportion to the heap) than the compaction itself.
    struct Scratch {
        std::vector<int> oldIds, newIds;
        std::vector<std::size_t> oldStart, oldPositions, newStart, newPositions, fill, oldCursor, newCursor;
        std::vector<char> replacedOld, replacingNew;
        std::vector<ReferenceKey> keys;
        std::vector<int> bySerial;
    };
    thread_local Scratch scratch;
    std::vector<int>& oldIds = scratch.oldIds;
    std::vector<int>& newIds = scratch.newIds;
    oldIds.assign(n, 0);
    newIds.assign(n, 0);
    {
        // The references' keys, read once: each read follows the reference
        // to its implementation and its host object.
        std::vector<ReferenceKey>& keys = scratch.keys;
        keys.resize(2 * n);
        const ON_COMPONENT_INDEX whole = ON_COMPONENT_INDEX::UnsetComponentIndex;
        const auto isWhole = [&whole](const ReferenceKey& key) {
            return key.category == 3 && key.componentType == static_cast<int>(whole.m_type) &&
                   key.componentIndex == whole.m_index;
        };
        unsigned int lowest = ~0u;
        unsigned int highest = 0;
        std::size_t others = 0;
        // The references of a large change lie cold by the time it is
        // compacted: while record i is read, those a few records ahead are
        // asked for a level deeper the nearer they are (the reference, its
        // implementation, its host object's serial number), each level read
        // from the one asked for two records before.
        const auto askAhead = [&list, n](std::size_t i) {
            if (i + 6 < n) {
                HevKrAskAhead(list[i + 6].GetOld().Get());
                HevKrAskAhead(list[i + 6].GetNew().Get());
            }
            if (i + 4 < n) {
                for (const HevKrFeatureInfo* reference : {list[i + 4].GetOld().Get(), list[i + 4].GetNew().Get()}) {
                    if (reference != nullptr) {
                        HevKrAskAhead(reference->GetImplPtr());
                    }
                }
            }
            if (i + 2 < n) {
                for (const HevKrFeatureInfo* reference : {list[i + 2].GetOld().Get(), list[i + 2].GetNew().Get()}) {
                    const HevKrFeatureInfoImpl* impl = reference != nullptr ? reference->GetImplPtr() : nullptr;
                    const char* object = impl != nullptr ? reinterpret_cast<const char*>(impl->GetObject()) : nullptr;
                    if (object != nullptr) {
                        // The serial number lies in the object's first line.
                        HevKrAskAhead(object);
                    }
                }
            }
        };
        for (std::size_t i = 0; i < n; ++i) {
            askAhead(i);
            keys[2 * i] = KeyOf(list[i].GetOld());
            keys[2 * i + 1] = KeyOf(list[i].GetNew());
            for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
                if (isWhole(keys[k])) {
                    lowest = std::min(lowest, keys[k].serial);
                    highest = std::max(highest, keys[k].serial);
                } else {
                    ++others;
                }
            }
        }
        // Whole objects, by far the most, numbered through a flat table over
        // their serial numbers when those lie close together (a change's
        // objects were mostly made in one go): looked up in the order they
        // were made instead of scattered over a hash table that outgrows the
        // caches on a large change. The rest, and all of them when the
        // serial numbers lie far apart, through one flat hash table.
        const bool dense = lowest <= highest && highest - lowest <= 4 * n + 64;
        std::vector<int>& bySerial = scratch.bySerial;
        if (dense) {
            bySerial.assign(static_cast<std::size_t>(highest - lowest) + 1, -1);
        }
        struct Slot {
            ReferenceKey key;
            int id = -1;
        };
        const std::size_t hashed = dense ? others : 2 * n;
        std::size_t capacity = 16;
        while (capacity < 2 * hashed) {
            capacity *= 2;
        }
        thread_local std::vector<Slot> table;
        table.assign(capacity, Slot{});
        const std::size_t mask = capacity - 1;
        int next = 0;
        auto idOf = [&](const ReferenceKey& key) {
            if (dense && isWhole(key)) {
                int& id = bySerial[key.serial - lowest];
                if (id < 0) {
                    id = next++;
                }
                return id;
            }
            std::size_t at = (static_cast<std::uint64_t>(ReferenceKeyHash()(key)) * 0x9E3779B97F4A7C15ull >> 20) & mask;
            while (table[at].id >= 0 && !(table[at].key == key)) {
                at = (at + 1) & mask;
            }
            if (table[at].id < 0) {
                table[at].key = key;
                table[at].id = next++;
            }
            return table[at].id;
        };
        for (std::size_t i = 0; i < n; ++i) {
            oldIds[i] = idOf(keys[2 * i]);
            newIds[i] = idOf(keys[2 * i + 1]);
        }
        if (n > kKeptScratchRecords) {
            std::vector<Slot>().swap(table);
            std::vector<ReferenceKey>().swap(keys);
            std::vector<int>().swap(bySerial);
        }
    }
    const std::size_t idCount = 2 * n;

    // A deletion of the old object or an addition of the new object of an
    // earlier replacement belongs to that replacement.
    {
        std::vector<char>& replacedOld = scratch.replacedOld;
        std::vector<char>& replacingNew = scratch.replacingNew;
        replacedOld.assign(idCount, 0);
        replacingNew.assign(idCount, 0);
        for (std::size_t i = 0; i < n; ++i) {
            HevKrModificationInfo& record = list[i];
            if (record.GetKind() == HevKrModReplaced) {
                replacedOld[oldIds[i]] = 1;
                replacingNew[newIds[i]] = 1;
            } else if (record.GetKind() == HevKrModDeleted && replacedOld[oldIds[i]]) {
                record.SetKind(HevKrModDropped);
            } else if (record.GetKind() == HevKrModAdded && replacingNew[newIds[i]]) {
                record.SetKind(HevKrModDropped);
            }
        }
    }

    // Chains of replacements. For each replacement E in list order, the
    // first later replacement F that continues it (F.old is E's new object)
    // or precedes it (F.new is E's old object) is merged into E, and the
    // search starts again after E with E's updated ends. The positions of
    // the replacements are listed per old and per new reference in list
    // order; a listed position counts while it lies after E and its record is
    // still a replacement (its own ends change only once it is E itself).
    {
        // The positions per id, in list order, as one flat array each with
        // the start of every id's run (ids are dense: at most two a record).
        struct Index {
            std::vector<std::size_t>& start;
            std::vector<std::size_t>& positions;
        };
        auto indexBy = [&](const std::vector<int>& ids, Index index) {
            index.start.assign(idCount + 1, 0);
            for (std::size_t i = 0; i < n; ++i) {
                if (list[i].GetKind() == HevKrModReplaced) {
                    ++index.start[static_cast<std::size_t>(ids[i]) + 1];
                }
            }
            for (std::size_t id = 0; id < idCount; ++id) {
                index.start[id + 1] += index.start[id];
            }
            index.positions.resize(index.start[idCount]);
            std::vector<std::size_t>& fill = scratch.fill;
            fill.assign(index.start.begin(), index.start.end() - 1);
            for (std::size_t i = 0; i < n; ++i) {
                if (list[i].GetKind() == HevKrModReplaced) {
                    index.positions[fill[static_cast<std::size_t>(ids[i])]++] = i;
                }
            }
            return index;
        };
        const Index byOld = indexBy(oldIds, Index{scratch.oldStart, scratch.oldPositions});
        const Index byNew = indexBy(newIds, Index{scratch.newStart, scratch.newPositions});
        // A cursor per id, from the start of its run.
        std::vector<std::size_t>& oldCursor = scratch.oldCursor;
        std::vector<std::size_t>& newCursor = scratch.newCursor;
        oldCursor.assign(byOld.start.begin(), byOld.start.end() - 1);
        newCursor.assign(byNew.start.begin(), byNew.start.end() - 1);
        const std::size_t none = static_cast<std::size_t>(-1);
        std::size_t e = 0;
        // The first position listed for the id that still counts; positions
        // that no longer count never count again, so the cursor passes them
        // for good.
        auto first = [&](const Index& index, std::vector<std::size_t>& cursor, int id) {
            const std::size_t end = index.start[static_cast<std::size_t>(id) + 1];
            std::size_t& c = cursor[static_cast<std::size_t>(id)];
            while (c < end && (index.positions[c] <= e || list[index.positions[c]].GetKind() != HevKrModReplaced)) {
                ++c;
            }
            return c < end ? index.positions[c] : none;
        };
        for (; e < n; ++e) {
            HevKrModificationInfo& record = list[e];
            if (record.GetKind() != HevKrModReplaced) {
                continue;
            }
            for (;;) {
                const std::size_t continuing = first(byOld, oldCursor, newIds[e]);
                const std::size_t preceding = first(byNew, newCursor, oldIds[e]);
                if (continuing == none && preceding == none) {
                    break;
                }
                const std::size_t f = continuing < preceding ? continuing : preceding;
                HevKrModificationInfo& later = list[f];
                if (oldIds[f] == newIds[e]) {
                    record.SetNew(later.GetNew());
                    newIds[e] = newIds[f];
                } else {
                    record.SetOld(later.GetOld());
                    oldIds[e] = oldIds[f];
                }
                later.SetKind(HevKrModDropped);
            }
        }
    }

    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i].GetKind() != HevKrModDropped) {
            if (kept != i) {
                list[kept] = std::move(list[i]);
            }
            ++kept;
        }
    }
    list.resize(kept);
    // The tables of a list as large as an import's are not kept for the
    // next: at four slots a record they would stay held, tens of megabytes,
    // long after the import.
    if (n > kKeptScratchRecords) {
        scratch = Scratch();
    }
    return !list.empty();
}
