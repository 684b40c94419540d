// A journal for tests that keeps what it is told: every relation, and the
// bodies reported as replaced as a whole.
#pragma once

#include <utility>
#include <vector>

#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

class KeepingJournal : public HevKrJournal {
public:
    struct Entry {
        bool flag;
        ObjectList inputs, results;
    };
    void Record(bool flag, const ObjectList& inputs, const ObjectList& results, int tag) override {
        (void)tag;
        entries.push_back({flag, inputs, results});
    }
    void RecordReplaced(const HevKrRefPtr<HevKrTopBody>& oldBody, const HevKrRefPtr<HevKrTopBody>& newBody,
                        bool flag) override {
        (void)flag;
        replaced.emplace_back(oldBody, newBody);
    }
    std::vector<Entry> entries;
    std::vector<std::pair<HevKrRefPtr<HevKrTopBody>, HevKrRefPtr<HevKrTopBody>>> replaced;
};
