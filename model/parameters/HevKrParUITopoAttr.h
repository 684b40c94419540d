// Which topology objects the 3D tool bound to a UI value may snap to, and
// where one of its handles last snapped. The record only holds data and its
// flags; the owning UI value publishes the changes and clears the changed
// flag afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrParUIAttrInterface.h"
#include "topology/HevKrTopObject.h"

class HevKrParUIValue;

class HevKrParUITopoAttr : public HevKrParUIAttrInterface {
    HEVKR_DECLARE_CLASS(HevKrParUITopoAttr, HevKrParUIAttrInterface)

    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Empty lists, the snap at its "nothing snapped" values, both flags set.
    HevKrParUITopoAttr();
    ~HevKrParUITopoAttr() override;

    // Copies both lists (references shared) and every field from another
    // topology record; sets changed and snap changed.
    void Assign(const HevKrParUIAttrInterface* other) override;

    // Copy the list into the caller's list; the objects are shared.
    void GetSnapObjects(ObjectList& out) const { out = m_snapObjects; }
    void GetSecondObjects(ObjectList& out) const { out = m_secondObjects; }
    bool GetSecondObjectsSwitch() const { return m_secondSwitch; }

    // Each marks changed.
    void SetSnapObjects(const ObjectList& objects);
    void SetSnapObject(const HevKrRefPtr<HevKrTopObject>& object);
    void SetSecondObjects(const ObjectList& objects, bool on);

    bool GetFilterSwitch1() const { return m_filterSwitch1; }
    bool GetFilterSwitch2() const { return m_filterSwitch2; }
    void SetFilterSwitch1(bool on) { m_filterSwitch1 = on; }
    void SetFilterSwitch2(bool on) { m_filterSwitch2 = on; }

    // The last snap a handle wrote. The setters set snap changed when the
    // new value differs (a NaN parameter always differs) and never clear it.
    bool IsSnapped() const { return m_snapped; }
    int GetSnapValue1() const { return m_snapValues[0]; }
    int GetSnapValue2() const { return m_snapValues[1]; }
    int GetSnapValue3() const { return m_snapValues[2]; }
    int GetSnapValue4() const { return m_snapValues[3]; }
    double GetSnapParameter1() const { return m_snapParameters[0]; }
    double GetSnapParameter2() const { return m_snapParameters[1]; }
    void SetSnapped(bool on);
    void SetSnapValue1(int value) { StoreSnapValue(0, value); }
    void SetSnapValue2(int value) { StoreSnapValue(1, value); }
    void SetSnapValue3(int value) { StoreSnapValue(2, value); }
    void SetSnapValue4(int value) { StoreSnapValue(3, value); }
    void SetSnapParameter1(double value) { StoreSnapParameter(0, value); }
    void SetSnapParameter2(double value) { StoreSnapParameter(1, value); }

    bool HasSnapChanged() const { return m_snapChanged; }
    void ClearSnapChanged() { m_snapChanged = false; }

    // The topology record of a UI value; null when it has none.
    static HevKrParUITopoAttr* Of(const HevKrParUIValue& value);

private:
    void StoreSnapValue(int index, int value);
    void StoreSnapParameter(int index, double value);

    ObjectList m_snapObjects;
    ObjectList m_secondObjects;
    bool m_secondSwitch = false;
    bool m_filterSwitch1 = false;
    bool m_filterSwitch2 = false;
    bool m_snapped = false;
    std::int32_t m_snapValues[4] = {-1, -1, -1, -1};
    double m_snapParameters[2] = {0.0, 0.0};
    bool m_snapChanged = true;
};
