// How the 3D tool bound to a UI value looks and which of its handles it
// offers. The record only holds data and a changed flag; the owning UI value
// decides when the change is published and clears the flag afterwards.
#pragma once

#include <cstdint>

#include "framework/HevKrParUIAttrInterface.h"

class HevKrParUIValue;

class HevKrParUIToolAttr : public HevKrParUIAttrInterface {
    HEVKR_DECLARE_CLASS(HevKrParUIToolAttr, HevKrParUIAttrInterface)

    // Defaults, then the colour of the "UI3DToolColor" option when it exists.
    HevKrParUIToolAttr();
    ~HevKrParUIToolAttr() override;

    // Copies every field from another tool record and marks changed.
    void Assign(const HevKrParUIAttrInterface* other) override;

    bool IsOrientationFixed() const { return m_orientationFixed; }
    bool IsPositionFixed() const { return m_positionFixed; }
    bool IsXFixed() const { return m_xFixed; }
    bool IsYFixed() const { return m_yFixed; }
    bool IsZFixed() const { return m_zFixed; }
    bool GetSpareSwitch() const { return m_spareSwitch; }
    bool IsGeometrySnapping() const { return m_geometrySnapping; }
    int GetPlaneSelectionMode() const { return m_planeSelectionMode; }
    int GetPlaneToolMode() const { return m_planeToolMode; }
    void GetColor(int& red, int& green, int& blue) const;

    // Also sets the plane selection mode (1 when on, 2 when off), which by
    // itself marks nothing.
    void SetOrientationFixed(bool on);
    void SetPositionFixed(bool on);
    void SetXFixed(bool on);
    void SetYFixed(bool on);
    void SetZFixed(bool on);
    void SetGeometrySnapping(bool on);
    void SetSpareSwitch(bool on);
    void SetPlaneSelectionMode(int mode);
    // A non-zero mode marks changed even when it is the stored one.
    void SetPlaneToolMode(int mode);
    // force marks changed even with an identical colour.
    void SetColor(int red, int green, int blue, bool force);
    // Takes the colour from the "UI3DToolColor" option (three integers);
    // without a usable option nothing changes.
    void ReadColorOption();
    void ResetColor() { ReadColorOption(); }

    // The tool record of a UI value; null when it has none.
    static HevKrParUIToolAttr* Of(const HevKrParUIValue& value);

private:
    void StoreSwitch(bool& field, bool on);

    bool m_orientationFixed = false;
    bool m_positionFixed = false;
    bool m_xFixed = false;
    bool m_yFixed = false;
    bool m_zFixed = false;
    bool m_spareSwitch = true;
    bool m_geometrySnapping = true;
    std::int32_t m_planeSelectionMode = 2;
    std::int32_t m_planeToolMode = 0;
    std::int32_t m_red = 0;
    std::int32_t m_green = 255;
    std::int32_t m_blue = 0;
};

// Makes the UI values create their tool and topology records from now on.
// Linking the record classes installs it already; plug-in start-up calls it
// to be independent of the link order.
void HevKrInstallParUIAttrMaker();
