// Joins a list of topology objects into one: curve segments into connected
// wires, surface bodies into one joined body. Objects without a body
// implementation are skipped.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

// The joining comes later; until then the operator has no implementation,
// its run fails and it answers no result.
class HevKrTopAssembleOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopAssembleOperator, HevKrTopOperator)

public:
    // The journal may be null (no history recorded).
    HevKrTopAssembleOperator(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, HevKrJournal* journal);
    ~HevKrTopAssembleOperator() override;

    // Stores a boolean option on the implementation before the run; nothing
    // without an implementation.
    void SetFlag(bool flag);
    // Joins the objects; false when the join fails or cannot be made.
    bool Execute() override;
    // The joined object; empty on failure (whatever `out` held is released).
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    std::vector<HevKrRefPtr<HevKrTopObject>> m_objects;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopObject> m_result;
};
