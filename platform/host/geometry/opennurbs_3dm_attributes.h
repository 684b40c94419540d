// Stands in for the host SDK: ON_3dmObjectAttributes, the attributes the
// document keeps with each object (name, visible flag, mode, layer, material).
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_3dmObjectAttributes : public ON_Object {
    ON_OBJECT_DECLARE(ON_3dmObjectAttributes)
public:
    ON_3dmObjectAttributes() = default;

    ON_3dmObjectAttributes* Duplicate() const override { return new ON_3dmObjectAttributes(*this); }
    // Every field equal (user data is not compared).
    bool operator==(const ON_3dmObjectAttributes& other) const;
    bool operator!=(const ON_3dmObjectAttributes& other) const { return !(*this == other); }
    void Default() { *this = ON_3dmObjectAttributes(); }

    // A valid name has no control characters (below U+0020, U+007F), no
    // unpaired surrogates and no leading or trailing white space. An invalid
    // name is refused (false, name unchanged), unless bFixInvalidName: then
    // white space at the ends is removed, every other offending character
    // becomes '_', and the result is stored. The empty name is valid.
    bool SetName(const ON_wString& name, bool bFixInvalidName);
    const ON_wString& Name() const { return m_name; }
    static bool IsValidName(const ON_wString& name);

    // The visible flag alone (the document also asks the layer).
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }

    ON::object_mode Mode() const { return m_mode; }
    // False for a value that is not a mode.
    bool SetMode(ON::object_mode mode);

    ON::object_material_source MaterialSource() const { return m_material_source; }
    void SetMaterialSource(ON::object_material_source source) { m_material_source = source; }

    ON_wString m_name;
    int m_layer_index = 0;
    int m_material_index = -1;
    // Isocurves drawn per span of each surface direction (the display draws
    // none for 0, and -1 asks for the edges only). Held in memory only: the
    // document file does not carry it.
    int m_wire_density = 1;

private:
    bool m_bVisible = true;
    ON::object_mode m_mode = ON::normal_object;
    ON::object_material_source m_material_source = ON::material_from_layer;
};
