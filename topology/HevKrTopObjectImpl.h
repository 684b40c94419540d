// Implementation objects behind the topology handles: the common base, the
// cell base (faces, edges, vertices) and the domain base (wires).
//
// An implementation holds host (openNURBS) objects through shared
// references, so a face, edge or vertex taken out of a brep keeps the whole
// brep alive while any of them is referenced. Implementations are counted
// (HevKrBaseUnknown) and shared by handles; handles compare equal when they
// share one. Every implementation answers valid, never modified, never
// locked.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class HevKrConfig;
class Krx3DBox;

class HevKrTopObjectImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopObjectImpl, HevKrBaseUnknown)

    HevKrTopObjectImpl();
    ~HevKrTopObjectImpl() override;
    HevKrTopObjectImpl(const HevKrTopObjectImpl&) = delete;
    HevKrTopObjectImpl& operator=(const HevKrTopObjectImpl&) = delete;

    virtual bool IsValid() const { return true; }
    virtual bool IsModified() const { return false; }
    virtual void SetModified(bool /*flag*/) {}
    virtual void Refresh() {}
    // The held object (shared holder, count raised); empty when none.
    virtual GeometryRef<ON_Object> GetONObject() const = 0;
    // Keeps the object when it fits this kind; false otherwise.
    virtual bool SetONObject(const GeometryRef<ON_Object>& object) = 0;
    // Exactly one entry: what GetONObject answers (even when empty).
    virtual std::vector<GeometryRef<ON_Object>> GetONObjects() const;

    bool IsLocked() const { return false; }

    // The held configuration (reference added), null until set.
    HevKrRefPtr<HevKrConfig> GetConfig() const;
    // Copies the held configuration into the slot (old slot value released).
    void GetConfig(HevKrRefPtr<HevKrConfig>& slot) const;
    // Replaces the held configuration (old released, new referenced).
    void SetConfig(HevKrConfig* config);

    // Whether both GetONObject results point to the same object; two empty
    // results count as the same. False for a null other.
    bool HasSameONObject(const HevKrTopObjectImpl* other) const;

private:
    HevKrConfig* m_config = nullptr;
};

class HevKrTopCellImpl : public HevKrTopObjectImpl {
    HEVKR_DECLARE_CLASS(HevKrTopCellImpl, HevKrTopObjectImpl)

    HevKrTopCellImpl() = default;

    // Left unchanged here; faces fill it.
    virtual void GetBoundingBox(Krx3DBox& /*box*/) const {}

    // True only when both objects are present and the very same object.
    bool HasSameONObject(const HevKrTopObjectImpl* other) const;

    // Hooks behind the cell handle, all with fixed answers.
    int GetNumber() const { return -1; }
    bool AcceptsNumber(int /*number*/) const { return true; }
    void JournalHook() const {}
    // Empties the list; there are no sub-cells to supply.
    void GetCells(std::vector<HevKrRefPtr<HevKrTopCellImpl>>& cells) const { cells.clear(); }
};

class HevKrTopDomainImpl : public HevKrTopObjectImpl {
    HEVKR_DECLARE_CLASS(HevKrTopDomainImpl, HevKrTopObjectImpl)

    HevKrTopDomainImpl() = default;

    // The domain comparison: domains are never the same unless they are the
    // very same implementation (which the handle tests before asking).
    virtual bool ReservedFalseQuery(const HevKrTopDomainImpl* /*other*/ = nullptr) const { return false; }
    // The domain box operation: leaves the box unchanged.
    virtual void ReservedAction(Krx3DBox* /*box*/ = nullptr) const {}

    // -1 for any cell.
    int IndexOfCell(const HevKrTopCellImpl* /*cell*/) const { return -1; }
    // The two hook queries behind the domain handle: false.
    bool HookQuery16() const { return false; }
    bool HookQuery17() const { return false; }
    // Supplies no cell: the slot is left as it was.
    void GetCell(int /*number*/, HevKrRefPtr<HevKrTopCellImpl>& /*cell*/) const {}
    int IntHook() const { return 0; }
};
