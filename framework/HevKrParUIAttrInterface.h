// What a UI value needs of the attribute records its 3D tools read (the tool
// record and the topology record). The records themselves belong to the
// model layer; the UI value owns them through this interface and creates them
// through a maker the model layer installs, so the framework depends on
// nothing above it.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrParUIAttrInterface : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParUIAttrInterface, HevKrBaseUnknown)

    HevKrParUIAttrInterface() = default;
    ~HevKrParUIAttrInterface() override = default;
    HevKrParUIAttrInterface(const HevKrParUIAttrInterface&) = delete;
    HevKrParUIAttrInterface& operator=(const HevKrParUIAttrInterface&) = delete;

    // Field-by-field copy from a record of the same class; a record of
    // another class (or none) changes nothing.
    virtual void Assign(const HevKrParUIAttrInterface* other) = 0;

    // The changed flag: set by changes, cleared by the UI value once it has
    // published them. A new record starts changed, so the first publication
    // always reports it.
    bool HasChanges() const { return m_changed; }
    void ClearChanges() { m_changed = false; }

protected:
    void MarkChanged() { m_changed = true; }

private:
    bool m_changed = true;
};

// Makes the two kinds of record. Without an installed maker a UI value holds
// no records (it then answers as a value without attributes).
struct HevKrParUIAttrMaker {
    HevKrParUIAttrInterface* (*newToolAttr)() = nullptr;
    HevKrParUIAttrInterface* (*newTopoAttr)() = nullptr;
};

// Installs the maker the UI values use from now on (a maker with null
// functions removes it).
void HevKrSetParUIAttrMaker(const HevKrParUIAttrMaker& maker);
const HevKrParUIAttrMaker& HevKrGetParUIAttrMaker();
